#pragma once

struct Show;

// Translucent rectangles of random place and size, drawn straight over the frame.
void opening_flicker(Show& show);  // six black-and-white pairs
void midshow_flicker(Show& show);  // now and then one white, more often as b grows
