// The picture as the gentle mode shows it, pixel by pixel: drawn, or where its block holds, the
// running mean of its drawn colour, which takes the flicker out of it. Each pixel is followed by
// the rule: where held, it makes no more than five transitions in a second, and where its block
// (or group) is over its budget, none; it is held short of them. Blocks' holds are interpolated
// between their centres, so that no edge marks where they meet.
uniform sampler2D drawn;
uniform highp usampler2D last_pixels;  // see `pack_pixel`
uniform sampler2D look;                // the decide pass's, filtered linearly: r the hold, g held now
layout(location = 0) out vec4 shown;
layout(location = 1) out uvec4 pixels;

struct Pixel {
    vec3 mean;   // the running mean of its drawn colour
    Rule rule;   // on its light shown
    Ages ages;   // its transitions
};
// The mean in square roots of 11, 11 and 10 bits: as fine as 16 bits of light in the dark, a
// tenth of an 8-bit level in the light.
const vec3 root_steps = vec3(2047.0, 2047.0, 1023.0);
// (the mean, extreme | from << 16, last | the rule's bits << 16 | the fifth age << 21, the four ages)
uvec4 pack_pixel(Pixel p) {
    uvec3 m = uvec3(floor(sqrt(clamp(p.mean, 0.0, 1.0)) * root_steps + 0.5)), rule = pack_rule(p.rule);
    uvec2 ages = pack_ages(p.ages, 6u);
    return uvec4(m.r | m.g << 11u | m.b << 22u, rule.x, rule.y | rule.z << 16u | ages.y << 21u, ages.x);
}
Pixel unpack_pixel(uvec4 p) {
    vec3 root = vec3((uvec3(p.x) >> uvec3(0u, 11u, 22u)) & uvec3(2047u, 2047u, 1023u)) / root_steps;
    return Pixel(root * root, unpack_rule(uvec3(p.y, p.z & 65535u, (p.z >> 16u) & 31u)), unpack_ages(uvec2(p.w, p.z >> 21u), 6u));
}

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
#ifdef AS_DRAWN  // a tile where nothing holds
    float hold = 0.0, now_held = 0.0;
#else
    vec2 blocks = texture(look, (vec2(at) + 0.5) / vec2(textureSize(look, 0) * 4)).rg;
    float hold = blocks.r, now_held = blocks.g;
#endif
    vec4 code = texelFetch(drawn, at, 0);
    vec3 d = drawn_linear(code.rgb);
    Pixel p;
    if (fresh) {
        p = Pixel(d, rule_from(luminance(d)), no_ages());
    } else {
        p = unpack_pixel(texelFetch(last_pixels, at, 0));
        p.mean = mix(p.mean, d, mean_weight);
    }
    shown = code;
    vec3 linear = d;
    if (hold > 0.0) {
        vec3 now = mix(d, p.mean, hold);
        // Kept short of a transition as far as it holds, once it has made five in the last second.
        float calm = max(has_room(p.ages) ? 0.0 : min(hold * 4.0, 1.0), now_held);
        if (calm > 0.0) {
            vec2 range = calm_range(p.rule);
            now = mix(now, at_luminance(now, clamp(luminance(now), range.x, range.y)), calm);
        }
        shown = vec4(floor(to_srgb(now) * 255.0 + 0.5) / 255.0, 1.0);  // as its 8-bit channels keep it
        linear = to_linear(shown.rgb);
    }
    float l = luminance(linear);
    if (!fresh && turns(p.rule, l)) count(p.ages);
    follow(p.rule, l);
    pixels = pack_pixel(p);
}
