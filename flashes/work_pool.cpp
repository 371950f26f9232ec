/*
 * Shares the numbered parts of one job between the caller and the helper threads. run() publishes
 * the job under the lock and raises the round count, by which help() tells new work from old. Both
 * claim parts through take() and work on them unlocked; run() returns once every part is counted
 * finished.
 */
#include "flashes/work_pool.h"

namespace lightshow::flashes {

namespace {

// Looks, giving way to other threads, until `ready` or the while is over.
template <class Ready>
void look_until(Ready ready, std::chrono::microseconds for_at_most) {
    const auto until = std::chrono::steady_clock::now() + for_at_most;
    while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

}  // namespace

WorkPool::WorkPool(size_t threads) {
    for (size_t i = 1; i < threads; ++i) helpers_.emplace_back([this] { help(); });
}

WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set under the lock, so that no helper can miss it between its test and its sleep.
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& t : helpers_) t.join();
}

bool WorkPool::take(size_t& part) {
    if (!work_ || taken_ == parts_) return false;
    part = taken_++;
    return true;
}

void WorkPool::run(size_t parts, const std::function<void(size_t)>& work) {
    std::unique_lock<std::mutex> hold(lock_);
    work_ = &work, parts_ = parts, taken_ = 0, finished_ = 0, ++round_;
    wake_.notify_all();
    for (size_t part; take(part);) {
        hold.unlock();
        work(part);
        hold.lock();
        ++finished_;
    }
    if (finished_ != parts_) {
        hold.unlock();
        look_until([&] { return finished_ == parts; }, look_for);
        hold.lock();
    }
    done_.wait(hold, [&] { return finished_ == parts_; });
    work_ = nullptr;
}

void WorkPool::help() {
    std::unique_lock<std::mutex> hold(lock_);
    // A helper that gets here after a round began sits that round out; the other threads take its
    // parts.
    unsigned long seen = round_;
    for (;;) {
        if (round_ == seen) {
            hold.unlock();
            look_until([&] { return round_ != seen; }, look_for);
            hold.lock();
        }
        wake_.wait(hold, [&] { return closing_ || round_ != seen; });
        if (closing_) return;
        seen = round_;
        for (size_t part; take(part);) {
            // Read under the lock. The job outlives the call below, as run() can't return before
            // this part is counted.
            const auto* work = work_;
            hold.unlock();
            (*work)(part);
            hold.lock();
            if (++finished_ == parts_) done_.notify_one();
        }
    }
}

}  // namespace lightshow::flashes
