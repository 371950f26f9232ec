// How llvmpipe blends into the RGB565 picture, written once for one pixel (V = uint16_t) and for
// a vector of them (a GCC/Clang vector of uint16_t lanes): the target's 5- and 6-bit channels
// widened to 8 bits by repeating their top bits, every product of two 8-bit values rounded as
// m(x, y) = (x*y + (x*y >> 8) + 128) >> 8, sums saturated at 255 and each channel cut back to its
// bits by truncation.
//
// The functions have internal linkage: each span kernel's file compiles them for its own
// instruction set (LIGHTSHOW_SPAN_TARGET), and none may stand in for another's.
#pragma once

#include <cstdint>

#ifndef LIGHTSHOW_SPAN_TARGET
#define LIGHTSHOW_SPAN_TARGET
#endif

namespace lightshow::blend {
namespace {

template <class V>
LIGHTSHOW_SPAN_TARGET inline V splat(uint16_t value) {
    return V(V{} + value);
}

template <class V>
LIGHTSHOW_SPAN_TARGET inline V scale255(V x, V y) {
    const V t = V(x * y);  // at most 255 * 255: the sums below stay within 16 bits
    return V((t + (t >> 8) + 128) >> 8);
}

template <class V>
LIGHTSHOW_SPAN_TARGET inline V at_most_255(V x) {
    return V((x | V(0 - (x >> 8))) & 255);  // x is at most 510: x >> 8 is 1 exactly when over
}

template <class V>
LIGHTSHOW_SPAN_TARGET inline V red8(V p) {
    const V c = V(p >> 11);
    return V((c << 3) | (c >> 2));
}
template <class V>
LIGHTSHOW_SPAN_TARGET inline V green8(V p) {
    const V c = V((p >> 5) & 63);
    return V((c << 2) | (c >> 4));
}
template <class V>
LIGHTSHOW_SPAN_TARGET inline V blue8(V p) {
    const V c = V(p & 31);
    return V((c << 3) | (c >> 2));
}

template <class V>
LIGHTSHOW_SPAN_TARGET inline V pack565(V r, V g, V b) {
    return V(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Alpha blending: source * alpha + target * (1 - alpha).
template <class V>
LIGHTSHOW_SPAN_TARGET inline V over(V p, V r, V g, V b, V keep) {
    return pack565(at_most_255(V(r + scale255(red8(p), keep))), at_most_255(V(g + scale255(green8(p), keep))),
                   at_most_255(V(b + scale255(blue8(p), keep))));
}

// Light blending: source * alpha + target.
template <class V>
LIGHTSHOW_SPAN_TARGET inline V add(V p, V r, V g, V b) {
    return pack565(at_most_255(V(r + red8(p))), at_most_255(V(g + green8(p))), at_most_255(V(b + blue8(p))));
}

}  // namespace
}  // namespace lightshow::blend
