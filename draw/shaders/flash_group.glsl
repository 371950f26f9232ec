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
    Counts counts;
    float excess;  // frames since it last went over a budget, up to 255
};
// Its state: its rule, each reading's ages in 6 bits, and excess.
const CountsFields group_counts = CountsFields(AgesFields(Field(0, 0u, 6u), Field(0, 24u, 6u)),
                                               AgesFields(Field(3, 0u, 6u), Field(3, 24u, 6u)));
const Field group_excess = Field(2, 21u, 8u);
uvec4 pack_group(Group g) {
    uvec4 s = uvec4(0u);
    put_rule(s, rule_fields, g.rule);
    put_counts(s, group_counts, g.counts);
    put(s, group_excess, uint(g.excess));
    return s;
}
Group last_group_at(ivec2 at) {
    uvec4 s = texelFetch(last_group, at, 0);
    return Group(get_rule(s, rule_fields), get_counts(s, group_counts), min(float(get(s, group_excess)) + 1.0, 255.0));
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
        group = pack_group(Group(rule_from(drawn), no_counts(), 255.0));
        return;
    }
    Group g = last_group_at(at);
    bvec2 last = transitions(g.rule, shown);  // last frame's, counted now
    if (over_budget(g.counts, last)) g.excess = 0.0;
    count(g.counts, last);
    follow(g.rule, shown);
    over.r = over_budget(g.counts, transitions(g.rule, drawn)) ? 1.0 : 0.0;
    over.g = over.r > 0.0 || g.excess < window ? 1.0 : 0.0;
    group = pack_group(g);
}
