// What the rule of flash_rules.h is written in, so that it is written once for one value (a float,
// a bool for a yes or no) and for a vector of them (floats, and a mask of as many lanes): the
// compiler's generic vectors, SSE2 on x86-64 (AVX2 where chosen at run time), WebAssembly SIMD
// where it is enabled, plain code elsewhere.
#pragma once

#include <algorithm>
#include <cstdint>

namespace lightshow::flashes::lanes {

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));  // all bits of a lane set: yes

inline bool both(bool a, bool b) { return a && b; }
inline bool either(bool a, bool b) { return a || b; }
inline bool none(bool a) { return !a; }
inline float select(bool m, float yes, float no) { return m ? yes : no; }
inline float lower(float a, float b) { return std::min(a, b); }
inline float higher(float a, float b) { return std::max(a, b); }

// The same over lanes, for masks of any width.
template <class M>
M both(M a, M b) {
    return a & b;
}
template <class M>
M either(M a, M b) {
    return a | b;
}
template <class M>
M none(M a) {
    return ~a;
}
template <class M, class V>
V select(M m, V yes, V no) {
    return (V)(((M)yes & m) | ((M)no & ~m));
}
// Lane by lane as std::min and std::max.
template <class V>
V lower(V a, V b) {
    return select(b < a, b, a);
}
template <class V>
V higher(V a, V b) {
    return select(a < b, b, a);
}

// A value of the lanes' type, in every lane.
template <class V>
V splat(float v) {
    return V{} + v;
}

}  // namespace lightshow::flashes::lanes
