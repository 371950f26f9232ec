/*
 * Emits lines from a stored point on each call, then ages the point and moves it.
 */
#include "timeline/timeline.h"

#include "effects/tl.h"
#include "state/show.h"

namespace lightshow {

void burst_point(Show& show) {
    LoopVars& v = show.loop;
    // Integer division thins the lines by one every five calls: age 0 gives 11, ages 1 to 5 give
    // 10, ages 46 to 50 give 1.
    const int32_t lines = (50 - v.burstage) / 5 + 1;
    const auto grey = static_cast<int32_t>(v.grey);
    for (int32_t i = 0; i < lines; ++i)
        tl::Create(show, static_cast<float>(v.burstx), static_cast<float>(v.bursty), grey, grey, grey, 0.0f);
    v.burstage += 1;
    if (v.burstage > 50) {
        v.burstage = 0;
        v.burstx = static_cast<int32_t>(show.rng.U(picture_width));
        v.bursty = static_cast<int32_t>(show.rng.U(picture_height));
    }
}

}  // namespace lightshow
