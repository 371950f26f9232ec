/*
 * Runs the clock-keyed steps of a pass, placing the orbit point before emission reads it and
 * moving it only afterwards.
 */
#include "timeline/timeline.h"

#include "state/show.h"

namespace lightshow {

void timeline_steps(Show& show) {
    const float z = show.zeit;  // after this pass's advance
    place_orbit_point(show);
    if (z > 60000) {
        orbit_emission(show);
        // No flag guards this: each pass whose clock falls strictly inside the window creates the
        // whole grid.
        if (z > 158700 && z < 158717) rectangle_grid(show);
    } else if (z > 53900) {
        orbit_emission(show);
    } else if (z > 12000) {
        burst_point(show);
    }
    if (z > 12000) orbit_motion(show);
    if (z < 12000) opening(show);
    if (z > 129500 && z < 129515) block_grid(show);
    if (z > 12000 && z < 60000) midshow_flicker(show);
}

}  // namespace lightshow
