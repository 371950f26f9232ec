// Each block's next state, and how much of it the show pass holds.
uniform highp usampler2D proposed;     // the read pass's colours
uniform highp usampler2D shown_light;  // its blocks' light as shown last
uniform sampler2D share;               // 1x1: the shares of the read pass's flags
uniform sampler2D group_over;          // the group pass's flags
uniform sampler2D groups_over;         // 1x1: their shares
uniform float counted_share, excess_share, group_over_share;
layout(location = 0) out uvec4 mean;
layout(location = 1) out uvec4 counts;
// How the show pass draws its pixels, sampled between blocks' centres: r, how much holds; g, 1
// where held now, over its budget or its group's, so that its pixels make no transition at all.
layout(location = 2) out vec4 look;

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 d = of16(texelFetch(proposed, at, 0).rgb);
    float shown = of16(texelFetch(shown_light, at, 0).r);
    if (fresh) {
        pack_block(Block(rule_from(luminance(d)), no_counts(), 0.0, 255.0, d), mean, counts);
        look = vec4(0.0);
        return;
    }
    Block b = last_block(at, shown);
    float hold = hold_of(b.settle);
    vec4 shares = texelFetch(share, ivec2(0), 0);
    bvec2 t = transitions(b.rule, aim(b, d));  // as the read pass found them
    bool counted = any(t) && shares.a >= counted_share;  // as the analyzer counts it
    // The group's own transitions, where the picture as drawn flickers over enough groups' budgets
    // by one reading.
    vec4 groups = texelFetch(groups_over, ivec2(0), 0);
    bool groups_hold = max(groups.g, groups.b) >= group_over_share;
    vec4 group = texelFetch(group_over, at / 4, 0);
    bool held = group.r > 0.0 && groups_hold;
    if (counted && !held) {
        // Five in a second leave room for the change to the blocks' colours when held.
        bool over = over_budget(b.counts, t);
        if (!over || shares.r < excess_share) {  // one more may be
            if (over) b.excess = 0.0;
            count(b.counts, t);
        } else {
            held = true;
        }
    }
    // Once held it settles, easing back, for half a second, and longer while its group's drawn light
    // still flickers over its budget, and over enough of the picture to hold.
    bool flickers = group.a > 0.0 && any(greaterThan(group.gb, vec2(0.0))) && groups_hold;
    b.settle = held || (b.settle > 0.0 && flickers) ? ease_frames : max(b.settle - 1.0, 0.0);
    b.mean = next_mean(b, d);
    pack_block(b, mean, counts);
    look = vec4(held ? 1.0 : hold, held ? 1.0 : 0.0, 0.0, 0.0);
}
