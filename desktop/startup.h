// The desktop program's start-up: the display, the music decoded in the background, the show run
// to its end, paced by the music; the platform left as it was found.
#pragma once

namespace lightshow {

// Starts the show and runs it to its end. Returns the process exit status. `gentle`: the picture
// through the flash limiter, its flashes held to three a second, area by area.
int run_lightshow(bool gentle);

}  // namespace lightshow
