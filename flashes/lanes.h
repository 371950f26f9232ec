// What the rule of flash_rules.h is written in, so that it is written once for one value (a float,
// a bool for a yes or no) and for a vector of them (four floats, a mask of four lanes): the
// compiler's generic vectors, SSE2 on x86-64, WebAssembly SIMD where it is enabled, plain code
// elsewhere.
#pragma once

#include <cstdint>

namespace lightshow::flashes::lanes {

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));  // all bits of a lane set: yes

inline bool both(bool a, bool b) { return a && b; }
inline bool either(bool a, bool b) { return a || b; }
inline bool none(bool a) { return !a; }
inline float select(bool m, float yes, float no) { return m ? yes : no; }

inline Mask4 both(Mask4 a, Mask4 b) { return a & b; }
inline Mask4 either(Mask4 a, Mask4 b) { return a | b; }
inline Mask4 none(Mask4 a) { return ~a; }
inline Float4 select(Mask4 m, Float4 yes, Float4 no) { return (Float4)(((Mask4)yes & m) | ((Mask4)no & ~m)); }

// A value of the lanes' type, in every lane.
template <class V>
V splat(float v) {
    return V{} + v;
}

}  // namespace lightshow::flashes::lanes
