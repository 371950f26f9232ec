#include "runner/frame_loop.h"

#include "effects/object_pass.h"
#include "state/show_clock.h"
#include "timeline/timeline.h"

namespace lightshow {

void compose_pass(Show& show) {
    cue_schedule(show);                // clock before the advance
    object_pass(show);
    show.zeit = advanced(show.zeit);
    timeline_steps(show);              // clock after the advance
    draw_credits(show);
}

}  // namespace lightshow
