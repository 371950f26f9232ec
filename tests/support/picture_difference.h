// Two RGB565 pictures set side by side: how many pixels differ, and the first that does, in words
// a failing check can carry.
#pragma once

#include "draw/picture.h"

#include <cstdio>
#include <string>

namespace lightshow {

struct PictureDifference {
    size_t pixels = 0;
    std::string first;  // "(x, y): 0xWORD, not 0xWORD", top row first

    PictureDifference(const Picture& got, const Picture& want) {
        for (size_t i = 0; i < want.size(); ++i) {
            if (got[i] == want[i]) continue;
            if (!pixels++) {
                char text[96];
                std::snprintf(text, sizeof text, "(%zu, %zu): 0x%04x, not 0x%04x", i % picture_width, i / picture_width,
                              got[i], want[i]);
                first = text;
            }
        }
    }
};

}  // namespace lightshow
