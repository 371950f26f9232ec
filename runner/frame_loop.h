// The frame loop's pass, from the cue schedule to the credits: everything of a frame but its
// present, which the pacing (runner/pacing.h) times to the music.
#pragma once

#include "state/show.h"

namespace lightshow {

// One pass of the frame loop up to its present: cue schedule, object pass, the clock's advance,
// the timeline steps and the credits.
void compose_pass(Show& show);

}  // namespace lightshow
