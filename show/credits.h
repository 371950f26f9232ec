#pragma once

namespace lightshow {

struct Show;

// The two credit lines, drawn over everything once the clock is past 165000.
void draw_credits(Show& show);

}  // namespace lightshow
