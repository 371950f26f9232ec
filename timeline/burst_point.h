#pragma once

struct Show;

// From 12000 to 53900: lines from a point that lives 51 frames, 11 lines a frame thinning to 1,
// then jumps to a random place.
void burst_point(Show& show);
