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
// Its state: the mean in square roots of 11, 11 and 10 bits (as fine as 16 bits of light in the
// dark, a tenth of an 8-bit level in the light), its rule, and ages of 6 bits.
const Field pixel_root[3] = Field[3](Field(0, 0u, 11u), Field(0, 11u, 11u), Field(0, 22u, 10u));
const AgesFields pixel_ages = AgesFields(Field(3, 0u, 6u), Field(2, 21u, 6u));
uvec4 pack_pixel(Pixel p) {
    uvec4 s = uvec4(0u);
    for (int i = 0; i < 3; ++i) put(s, pixel_root[i], uint(floor(sqrt(clamp(p.mean[i], 0.0, 1.0)) * float(most_of(pixel_root[i])) + 0.5)));
    put_rule(s, rule_fields, p.rule);
    put_ages(s, pixel_ages, p.ages);
    return s;
}
Pixel unpack_pixel(uvec4 s) {
    Pixel p;
    for (int i = 0; i < 3; ++i) {
        float root = float(get(s, pixel_root[i])) / float(most_of(pixel_root[i]));
        p.mean[i] = root * root;
    }
    p.rule = get_rule(s, rule_fields);
    p.ages = get_ages(s, pixel_ages);
    return p;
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
