// The point that circles the screen centre on a swinging spiral, its lines, and the growth of
// the show intensity b and the reversal count.
#pragma once

struct Show;

void place_orbit_point(Show& show);  // ox, oy from angle and radius
void orbit_emission(Show& show);      // the lines of this pass, by the emission table
void orbit_motion(Show& show);        // b, angdiv, angle, radius, reversals
