// Judging a display's refresh from the intervals of swaps made with vsync requested.
#pragma once

namespace lightshow {

// The refresh period in ms when the intervals are steady at 30 to 300 Hz, so that a present can
// be timed to a refresh; 0 when they are not (vsync ignored, an unsteady or odd display).
double steady_refresh_ms(const double* intervals_ms, int count);

}  // namespace lightshow
