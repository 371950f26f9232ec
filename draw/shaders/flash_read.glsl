// Each block's drawn colour, its light as shown last, and whether it would make a transition.
// Where the last frame was shown as drawn (LAST_SHOWN_AS_DRAWN), its light is that of the last
// frame's drawn colour; otherwise it is read from the picture shown.
uniform sampler2D drawn;
#ifdef LAST_SHOWN_AS_DRAWN
uniform highp usampler2D last_colour;  // this pass's `colour` of the last frame
#else
uniform sampler2D last_shown;  // the picture as shown last frame
#endif
layout(location = 0) out uvec4 colour;  // rgb: the mean of its pixels' drawn light
// a: 1 where its light would make a transition; g: where the drawn light would; r: 1 where it went
// over its budget within the last second or would now
layout(location = 1) out vec4 turning;
layout(location = 2) out uint light;  // as shown last, in 16 bits
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy), corner = at * 4;
    vec3 d = vec3(0.0), s = vec3(0.0);
    for (int i = 0; i < 16; ++i) {
        ivec2 p = corner + ivec2(i % 4, i / 4);
        d += drawn_linear(texelFetch(drawn, p, 0).rgb);
#ifndef LAST_SHOWN_AS_DRAWN
        s += to_linear(texelFetch(last_shown, p, 0).rgb);
#endif
    }
    d /= 16.0;
    colour = uvec4(bits16(d), 0u);
#ifdef LAST_SHOWN_AS_DRAWN
    light = bits16(luminance(of16(texelFetch(last_colour, at, 0).rgb)));
#else
    light = bits16(luminance(s / 16.0));
#endif
    turning = vec4(0.0);
    if (!fresh) {
        Block b = last_block(at, of16(light));
        turning.a = turns(b.rule, aim(b, d)) ? 1.0 : 0.0;
        turning.g = turns(b.rule, luminance(d)) ? 1.0 : 0.0;
        turning.r = b.excess < window || (turning.a > 0.0 && !has_room(b.ages)) ? 1.0 : 0.0;
    }
}
