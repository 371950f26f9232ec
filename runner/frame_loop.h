#pragma once

#include "state/show.h"

namespace lightshow {

// One pass of the frame loop up to its present: cue schedule, object pass, the clock's advance,
// the timeline steps and the credits.
void compose_pass(Show& show);

}  // namespace lightshow
