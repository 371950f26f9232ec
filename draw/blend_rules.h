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

// x * y + (x * y >> 8) for 8-bit x and y: m(x, y) before its rounding, at most 65,278.
template <class V>
LIGHTSHOW_SPAN_TARGET inline V unrounded_product(V x, V y) {
    const V t = V(x * y);
    return V(t + (t >> 8));
}

template <class V>
LIGHTSHOW_SPAN_TARGET inline V scale255(V x, V y) {
    return V((unrounded_product(x, y) + 128) >> 8);
}

template <class V>
LIGHTSHOW_SPAN_TARGET inline V at_most_255(V x) {
    return V(x < 255 ? x : 255);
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

// The same from 8-bit channels kept in the top byte of each lane (the bottom byte is dropped).
template <class V>
LIGHTSHOW_SPAN_TARGET inline V pack565_high(V r, V g, V b) {
    return V((r & 0xf800) | ((g >> 5) & 0x07e0) | (b >> 11));
}

// The paint of alpha blending in each channel as over() wants it: m(source, alpha) in the top
// byte and the rounding's 128 below it.
inline uint16_t over_source(uint16_t scaled) { return static_cast<uint16_t>(scaled << 8 | 128); }

// Alpha blending: source * alpha + target * (1 - alpha), with each channel's source given by
// over_source(). The sum never saturates: m(x, y) grows with x and m(255, y) = y, so
// m(s, a) + m(d, 255 - a) <= a + 255 - a; nor does it leave 16 bits before the shift.
template <class V>
LIGHTSHOW_SPAN_TARGET inline V over(V p, V r, V g, V b, V keep) {
    return pack565_high(V(r + unrounded_product(red8(p), keep)), V(g + unrounded_product(green8(p), keep)),
                        V(b + unrounded_product(blue8(p), keep)));
}

// Light blending: source * alpha + target.
template <class V>
LIGHTSHOW_SPAN_TARGET inline V add(V p, V r, V g, V b) {
    return pack565(at_most_255(V(r + red8(p))), at_most_255(V(g + green8(p))), at_most_255(V(b + blue8(p))));
}

}  // namespace
}  // namespace lightshow::blend
