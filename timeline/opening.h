#pragma once

struct Show;

// The first twelve seconds: two rows of lines travelling in from the bottom and top edges, and,
// in the last 1.4 seconds, a random grey and the flicker of black and white rectangles.
void opening(Show& show);
