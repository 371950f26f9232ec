#pragma once

struct Show;

// First step of every pass: background, blend mode, beat bursts, intensity ramp, closing fade.
void cue_schedule(Show& show);
