// A show brought to a later moment in one step (a viewing started at #t=61, lightshow --from 61)
// draws exactly what it draws when played to that moment frame by frame: the frames passed over
// keep every object's state though they draw nothing.
#include "runner/show_runner.h"

#include "runner/landmarks.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lightshow;

namespace lightshow {

bool operator==(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool operator==(const Command& a, const Command& b) {
    return a.kind == b.kind && a.blend == b.blend && a.glyphs == b.glyphs && a.opaque == b.opaque &&
           a.clear_colour.r == b.clear_colour.r && a.clear_colour.g == b.clear_colour.g && a.clear_colour.b == b.clear_colour.b &&
           a.first_quad == b.first_quad && a.quads == b.quads;
}

}  // namespace lightshow

TEST(Moment, ABroughtShowDrawsWhatAPlayedOneDraws) {
    // The opening, the first dark phase, lines late in the show when they grow fastest, the
    // credits, the last frame, and a moment past it.
    const long moments[] = {1, dark_phase_frames[0], 9600, credits_frame, last_frame, last_frame + 60};
    ShowRunner played(reference_seed);
    for (const long moment : moments) {
        SCOPED_TRACE(moment);
        while (played.frame() < moment && !played.finished()) played.compose(played.frame() + 1);
        ShowRunner brought(reference_seed);
        brought.compose(moment);
        EXPECT_EQ(brought.frame(), played.frame());
        ASSERT_FALSE(played.batch().commands().empty()) << "the frame played to is drawn";
        EXPECT_TRUE(brought.batch().commands() == played.batch().commands()) << "the same drawing commands";
        EXPECT_TRUE(brought.batch().vertices() == played.batch().vertices()) << "the same geometry";
    }
}

// A seek back replays the show from its seed: a runner restarted after it was brought late into
// the show (its list full of objects, its generator far on) draws what a fresh one draws.
TEST(Moment, ARestartedShowDrawsWhatAFreshOneDraws) {
    const long moments[] = {0, dark_phase_frames[0], 9600};
    ShowRunner restarted(reference_seed);
    for (const long moment : moments) {
        SCOPED_TRACE(moment);
        restarted.compose(credits_frame);
        restarted.restart(reference_seed);
        restarted.compose(moment);
        ShowRunner fresh(reference_seed);
        fresh.compose(moment);
        EXPECT_EQ(restarted.frame(), moment);
        EXPECT_EQ(restarted.seed(), reference_seed);
        EXPECT_TRUE(restarted.batch().commands() == fresh.batch().commands()) << "the same drawing commands";
        EXPECT_TRUE(restarted.batch().vertices() == fresh.batch().vertices()) << "the same geometry";
    }
}
