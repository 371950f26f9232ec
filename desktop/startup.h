#pragma once

namespace lightshow {

// Starts the show and runs it to its end. Returns the process exit status.
int run_lightshow();

}  // namespace lightshow
