#pragma once

namespace lightshow {

// Starts the show and runs it to its end. Returns the process exit status. `gentle`: the picture
// through the flash limiter, every pixel held to three flashes a second.
int run_lightshow(bool gentle);

}  // namespace lightshow
