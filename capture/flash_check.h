// lightshow-capture --flashes: the show rendered off screen exactly as drawn (or gently), or any
// video or folder of frames, measured for flashes frame by frame (flashes/analyzer.h).
#pragma once

#include "capture/capture_options.h"

namespace lightshow {

// Writes the report (JSON) and its plot (REPORT.png), and a line on stdout for each second that
// fails; true when none does. Throws std::runtime_error when it cannot.
bool check_flashes(const CaptureOptions& options);

}  // namespace lightshow
