/*
 * Plays a show pass by pass: each one runs its effects, advances the clock, presents, then reports
 * whether to stop.
 */
#include "show/frame_loop.h"

#include "effects/object_pass.h"
#include "show/credits.h"
#include "show/show_clock.h"
#include "timeline/cue_schedule.h"
#include "timeline/timeline.h"

bool run_pass(Show& show, Screen& screen) {
    cue_schedule(show);                // clock before the advance
    object_pass(show);
    show.zeit = advanced(show.zeit);
    timeline_steps(show);              // clock after the advance
    draw_credits(show);
    screen.present();
    return screen.escape_hits() > 0 || past_end(show.zeit);
}

// At least one pass runs, and a null `interrupted` leaves the ending to run_pass.
void run_frame_loop(Show& show, Screen& screen, bool (*interrupted)()) {
    while (!run_pass(show, screen) && !(interrupted && interrupted())) {
    }
}
