// Each group of 4x4 blocks (16x16 pixels, half a degree of the eye) counts its own transitions,
// as the analyzer's local readings do, twice: in its light as shown (last frame's, followed now),
// to tell whether this frame's drawn light would go over its budget; and in its light as drawn, at
// the analyzer's own thresholds, to tell whether the picture as drawn flickers over its budget
// there by each reading, as the analyzer would find it.
uniform highp usampler2D last_group;        // as shown, see `pack_group`
uniform highp usampler2D last_drawn_group;  // as drawn
uniform highp usampler2D proposed;          // the read pass's colours
uniform highp usampler2D shown_light;       // and its blocks' light as shown last
uniform float flicker_frames;  // see `over`
layout(location = 0) out uvec4 group;
layout(location = 1) out uvec4 drawn_group;
// r: its drawn light would go over its budget as shown now; g and b: its last second as drawn
// holds more transitions than the budget by turning points, and by runs; a: its drawn light still
// flickers, having turned within the last `flicker_frames`
layout(location = 2) out vec4 over;

struct Group {
    Rule rule;
    Counts counts;
    // Frames, from this one, that its last second still holds more than the budget, by turning
    // points (x) and by runs (y).
    vec2 over_for;
};
// Its state: its rule (the directions beside each reading's ages), each reading's ages in 6 bits,
// and over_for in 6 bits each.
const RuleFields group_rule =
    RuleFields(Field(1, 0u, 16u), Field(1, 16u, 16u), Field(2, 0u, 16u), Field(0, 30u, 2u), Field(3, 30u, 2u), Field(2, 16u, 1u));
const CountsFields group_counts = CountsFields(AgesFields(Field(0, 0u, 6u), Field(0, 24u, 6u)),
                                               AgesFields(Field(3, 0u, 6u), Field(3, 24u, 6u)));
const Field group_over_for[2] = Field[2](Field(2, 17u, 6u), Field(2, 23u, 6u));
uvec4 pack_group(Group g) {
    uvec4 s = uvec4(0u);
    put_rule(s, group_rule, g.rule);
    put_counts(s, group_counts, g.counts);
    for (int i = 0; i < 2; ++i) put(s, group_over_for[i], uint(g.over_for[i]));
    return s;
}
// The state kept last frame, a frame older.
Group last_group_in(highp usampler2D state, ivec2 at) {
    uvec4 s = texelFetch(state, at, 0);
    vec2 over_for = vec2(get(s, group_over_for[0]), get(s, group_over_for[1]));
    return Group(get_rule(s, group_rule), get_counts(s, group_counts), max(over_for - 1.0, 0.0));
}

// Counts the transitions that the light `l` makes next, at the thresholds `at`, and follows it.
// Where one takes a reading over its budget, its last second holds more than the budget until the
// oldest of them (the fifth newest before it) leaves the second.
void advance(inout Group g, float l, Thresholds at) {
    bvec2 t = transitions(g.rule, l, at);
    if (t.x && !has_room(g.counts.swing)) g.over_for.x = max(g.over_for.x, window - g.counts.swing.fifth);
    if (t.y && !has_room(g.counts.run)) g.over_for.y = max(g.over_for.y, window - g.counts.run.fifth);
    count(g.counts, t);
    follow(g.rule, l, at);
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
        group = drawn_group = pack_group(Group(rule_from(drawn), no_counts(), vec2(0.0)));
        return;
    }
    Group g = last_group_in(last_group, at), d = last_group_in(last_drawn_group, at);
    advance(g, shown, counting());  // last frame's, counted now
    over.r = over_budget(g.counts, transitions(g.rule, drawn)) ? 1.0 : 0.0;
    advance(d, drawn, analyzers());
    over.gb = vec2(greaterThan(d.over_for, vec2(0.0)));
    over.a = min(d.counts.swing.last.x, d.counts.run.last.x) <= flicker_frames ? 1.0 : 0.0;
    group = pack_group(g);
    drawn_group = pack_group(d);
}
