// The abstract effect: every kind draws itself with its current state and then advances by one frame.
#pragma once

namespace lightshow {

struct Show;

class typ {
public:
    virtual ~typ() = default;
    // Draws, then advances one frame; as its very last act it may remove itself from the show's list.
    virtual void update(Show& show) = 0;
};

}  // namespace lightshow
