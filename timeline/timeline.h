#pragma once

struct Show;

// The steps after the clock's advance: orbiting point, emission, motion, opening, block grid, flicker.
void timeline_steps(Show& show);
