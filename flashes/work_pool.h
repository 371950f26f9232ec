// A few threads kept for the analyzer's passes over a frame: a frame's work is split into parts,
// and the caller works on them beside the helpers until all are done. Starting threads for every
// frame would cost more than a small frame's work. A frame's rounds come close together, so a
// thread that has finished looks for the next round (and the caller for the last part's end) a
// little while before it sleeps: a sleeping thread takes a while to wake.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lightshow::flashes {

class WorkPool {
public:
    explicit WorkPool(size_t threads);  // the caller's and threads - 1 helpers
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    size_t threads() const { return helpers_.size() + 1; }
    // Runs work(part) for every part in [0, parts), spread over the threads; returns when all are done.
    void run(size_t parts, const std::function<void(size_t)>& work);

private:
    // How long a thread looks before it sleeps: longer than the gaps between a frame's rounds,
    // shorter than a frame.
    static constexpr std::chrono::microseconds look_for{200};
    void help();
    bool take(size_t& part);  // the next part not yet taken, under the lock

    std::mutex lock_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t)>* work_ = nullptr;
    size_t parts_ = 0, taken_ = 0;
    std::atomic<size_t> finished_ = 0;  // written under the lock, looked at without it
    std::atomic<unsigned long> round_ = 0;
    bool closing_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace lightshow::flashes
