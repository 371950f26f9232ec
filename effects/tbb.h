// Jittering block: a green-blue block that trembles by up to 10 pixels, grows from nothing and
// fades in over many seconds, then stays until the list is emptied.
#pragma once

#include "state/typ.h"

#include <cstdint>

namespace lightshow {

class tbb final : public typ {
public:
    static tbb& Create(Show& show, float x, float y);
    explicit tbb(Show& show);  // draws grun, blau, sizex, sizey, minus in that order
    void update(Show& show) override;

    // Fields in their declared order; the constructor's random draws follow it.
    int32_t grun, blau;
    float x = 0, y = 0;
    float sizex, sizey;
    float scale = 0, alpha = 0;
    float minus;
};

}  // namespace lightshow
