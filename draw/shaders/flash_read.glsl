// Each block's drawn colour, its light as shown last, and whether it would make a transition.
uniform sampler2D drawn;
uniform highp usampler2D last_pixels;  // the show pass's: each pixel's light as shown last frame
layout(location = 0) out uvec4 colour;  // rgb: the mean of its pixels' drawn light
// a: 1 where its light would make a transition; r: 1 where it went over its budget within the last
// second or would now
layout(location = 1) out vec4 turning;
layout(location = 2) out uint light;  // as shown last, in 16 bits
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy), corner = at * 4;
    vec3 d = vec3(0.0);
    float s = 0.0;
    for (int i = 0; i < 16; ++i) {
        ivec2 p = corner + ivec2(i % 4, i / 4);
        d += drawn_linear(texelFetch(drawn, p, 0).rgb);
        s += of16(get(texelFetch(last_pixels, p, 0), rule_fields.last));
    }
    d /= 16.0;
    colour = uvec4(bits16(d), 0u);
    light = bits16(s / 16.0);
    turning = vec4(0.0);
    if (!fresh) {
        Block b = last_block(at, of16(light));
        bvec2 t = transitions(b.rule, aim(b, d));
        turning.a = any(t) ? 1.0 : 0.0;
        turning.r = b.excess < window || over_budget(b.counts, t) ? 1.0 : 0.0;
    }
}
