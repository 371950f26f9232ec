// What the benches over a stretch of the show are asked: its frames from the command line's FROM
// and TO (seconds; the whole show unless given), and the threads from LP_NUM_THREADS, as the GL
// peer is told.
#pragma once

#include "state/show_clock.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace lightshow {

struct Stretch {
    long from, to;  // frames
};

inline Stretch stretch_asked(int argc, char** argv) {
    return {argc > 1 ? std::atol(argv[1]) * 60 : 0, argc > 2 ? std::atol(argv[2]) * 60 : last_frame + 1};
}

inline size_t threads_asked(int unless_told) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return size_t(std::max(1, threads ? std::atoi(threads) : unless_told));
}

}  // namespace lightshow
