#include "timeline/timeline.h"

#include "show/show.h"

void timeline_steps(Show&) {}
