// The show's reference seed and its landmarks, from runner/landmarks.txt (CMake defines them).
#pragma once

#include <cstdint>

namespace lightshow {

// The seed of the captures, the stills, the benchmarks and the tests: equal seeds, equal frames.
inline constexpr uint64_t reference_seed = LIGHTSHOW_REFERENCE_SEED;
// The frames that begin the four dark phases, and the credits.
inline constexpr long dark_phase_frames[] = {LIGHTSHOW_DARK1_FRAME, LIGHTSHOW_DARK2_FRAME, LIGHTSHOW_DARK3_FRAME,
                                             LIGHTSHOW_DARK4_FRAME};
inline constexpr long credits_frame = LIGHTSHOW_CREDITS_FRAME;

}  // namespace lightshow
