// The desktop program's start-up: the display, the music decoded in the background, the show run
// to its end, paced by the music; the platform left as it was found.
#pragma once

#include "desktop/options.h"

namespace lightshow {

// Starts the show as `options` ask and runs it to its end. Returns the process exit status: 0 at
// the end or Escape, 2 when the screen asked for is not there, 1 on any other failure.
int run_lightshow(const ShowOptions& options);

}  // namespace lightshow
