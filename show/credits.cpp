/*
 * Satisfies the call run_pass makes after timeline_steps, leaving the show unchanged.
 */
#include "show/credits.h"

#include "show/show.h"

void draw_credits(Show&) {}
