/*
 * Runs passes over a show's object list and checks, through a log, which objects are updated, in
 * what order, and when they are destroyed. A Probe logs its updates and its destruction, and can
 * take itself out of the list from inside its own update. A Meddler appends to the list or empties
 * it during a pass, which must end the process in builds with the checks. The log is one vector
 * shared by the whole test program, so the fixture clears it before each test.
 */
#include "state/object_list.h"
#include "state/show.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lightshow;

namespace {

std::vector<std::string> log_;  // "update N", "delete N"

// Updates log themselves; an object given a lifetime removes itself in the update that ends it.
class Probe final : public typ {
public:
    Probe(int id, int life) : id_(id), life_(life) {}
    ~Probe() override { log_.push_back("delete " + std::to_string(id_)); }
    void update(Show& show) override {
        log_.push_back("update " + std::to_string(id_));
        if (--life_ == 0) show.list.remove(this);
    }

private:
    int id_, life_;
};

struct ObjectListTest : ::testing::Test {
    RecordingCanvas canvas;
    ScriptedRandom rng;
    Show show{canvas, rng};
    void SetUp() override { log_.clear(); }
    // A life of -1 counts down away from 0, so such an object does not remove itself in these
    // tests.
    void add(int id, int life = -1) { show.list.append(std::make_unique<Probe>(id, life)); }
};

}  // namespace

TEST_F(ObjectListTest, SelfRemovalKeepsTheNextElementInThePassExactlyOnce) {
    add(1);
    add(2, 1);
    add(3);
    show.list.pass(show);
    EXPECT_EQ(log_, (std::vector<std::string>{"update 1", "update 2", "delete 2", "update 3"}));
    log_.clear();
    show.list.pass(show);
    EXPECT_EQ(log_, (std::vector<std::string>{"update 1", "update 3"}));
    EXPECT_EQ(show.list.size(), 2u);
}

TEST_F(ObjectListTest, EveryObjectLeavingInOnePassEmptiesTheList) {
    for (int i = 0; i < 5; ++i) add(i, 1);
    show.list.pass(show);
    EXPECT_TRUE(show.list.empty());
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "update 4"), 1);
    log_.clear();
    show.list.pass(show);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ObjectListTest, RemoveAllDestroysEveryObjectAndLaterObjectsLiveOn) {
    add(1);
    add(2);
    show.list.remove_all();
    EXPECT_EQ(log_, (std::vector<std::string>{"delete 1", "delete 2"}));
    add(3);
    log_.clear();
    show.list.pass(show);
    EXPECT_EQ(log_, (std::vector<std::string>{"update 3"}));
}

TEST_F(ObjectListTest, OrderIsCreationOrderAcrossManyRemovals) {
    // Lifetimes run from 1 to 7, so each pass removes every object with one remainder of i by 7:
    // the first takes out 0, 7, 14 and so on, 143 in all, and the seventh leaves none.
    for (int i = 0; i < 1000; ++i) add(i, 1 + i % 7);
    for (int frame = 0; frame < 7; ++frame) {
        log_.clear();
        show.list.pass(show);
        // Starts below the first id, 0; the strict comparison also catches an object updated twice
        // in one pass.
        int last = -1;
        for (const auto& e : log_)
            if (e.starts_with("update ")) {
                const int id = std::stoi(e.substr(7));
                EXPECT_GT(id, last);
                last = id;
            }
    }
    EXPECT_TRUE(show.list.empty());
}

namespace {

// Misbehaves in its update, as no effect of the show may.
class Meddler final : public typ {
public:
    explicit Meddler(bool empties) : empties_(empties) {}
    void update(Show& show) override {
        if (empties_) show.list.remove_all();
        else show.list.append(std::make_unique<Meddler>(false));
    }

private:
    bool empties_;
};

}  // namespace

// The developer checks of debug and sanitizer builds (make sanitize-test runs them); a release
// build has none, and no such test.
#ifndef NDEBUG
TEST_F(ObjectListTest, MakingOrEmptyingDuringThePassIsCaught) {
    for (const bool empties : {false, true}) {
        // EXPECT_DEATH runs its statement in a child process, so the Meddler of the round before
        // is still in this list.
        show.list.remove_all();
        show.list.append(std::make_unique<Meddler>(empties));
        EXPECT_DEATH(show.list.pass(show), empties ? "emptied between passes" : "no object is made") << empties;
    }
}
#endif
