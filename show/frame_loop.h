#pragma once

#include "platform/screen.h"
#include "show/show.h"

// One pass of the frame loop; true when the show ends after it.
bool run_pass(Show& show, Screen& screen);

// Runs passes until the show ends, or until `interrupted()` says so after a pass.
void run_frame_loop(Show& show, Screen& screen, bool (*interrupted)() = nullptr);
