// Each group of 4x4 blocks (16x16 pixels, half a degree of the eye) counts its own transitions,
// as the analyzer's local readings do: last frame's shown light followed, and whether this
// frame's drawn light would go over its budget.
uniform highp usampler2D last_group;   // see `pack_group`
uniform highp usampler2D proposed;     // the read pass's colours
uniform highp usampler2D shown_light;  // and its blocks' light as shown last
layout(location = 0) out uvec4 group;
layout(location = 1) out vec4 over;  // r: it would go over now; g: it did within the last second, or would now

struct Group {
    Rule rule;
    Ages ages;
    float excess;  // frames since it last went over its budget, up to 255
};
// (ages, extreme and from, last | bits << 16 | fifth age << 24, excess)
uvec4 pack_group(Group g) {
    uvec3 rule = pack_rule(g.rule);
    uvec2 ages = pack_ages(g.ages, 8u);
    return uvec4(ages.x, rule.x, rule.y | rule.z << 16u | ages.y << 24u, uint(g.excess));
}
Group last_group_at(ivec2 at) {
    uvec4 p = texelFetch(last_group, at, 0);
    return Group(unpack_rule(uvec3(p.y, p.z & 65535u, (p.z >> 16u) & 31u)), unpack_ages(uvec2(p.x, p.z >> 24u), 8u),
                 min(float(p.w & 255u) + 1.0, 255.0));
}

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy), corner = at * 4;
    float shown = 0.0, drawn = 0.0;
    for (int i = 0; i < 16; ++i) {
        ivec2 block = corner + ivec2(i % 4, i / 4);
        shown += of16(texelFetch(shown_light, block, 0).r);
        drawn += luminance(of16(texelFetch(proposed, block, 0).rgb));
    }
    shown /= 16.0;
    drawn /= 16.0;
    over = vec4(0.0);
    if (fresh) {
        group = pack_group(Group(rule_from(drawn), no_ages(), 255.0));
        return;
    }
    Group g = last_group_at(at);
    if (turns(g.rule, shown)) {  // last frame's, counted now
        if (!has_room(g.ages)) g.excess = 0.0;
        count(g.ages);
    }
    follow(g.rule, shown);
    over.r = turns(g.rule, drawn) && !has_room(g.ages) ? 1.0 : 0.0;
    over.g = over.r > 0.0 || g.excess < window ? 1.0 : 0.0;
    group = pack_group(g);
}
