#include "timeline/cue_schedule.h"

#include "show/show.h"

void cue_schedule(Show& show) { show.canvas.set_clear_colour(255, 255, 255); }
