// A block of 4x4 pixels, as the read and decide passes keep it: its mean light followed by the
// rule and counted against its budget, the running mean of its drawn colour, how much it holds,
// and the frames it still settles.

uniform highp usampler2D last_mean;    // the running mean of the drawn colour
uniform highp usampler2D last_counts;  // see `pack_block`
uniform float spread_frames;           // a block settles at least as long as its neighbours, less these

struct Block {
    Rule rule;       // on the luminance shown
    Ages ages;       // the counted transitions of its mean light
    float settle;    // frames left to hold
    float excess;    // frames since it last went over its budget, up to 255
    vec3 mean;
};

// (the mean) and (ages, the rule's extreme and from, its last | its bits << 16 | the fifth age << 24,
// settle | excess << 8)
void pack_block(Block b, out uvec4 mean, out uvec4 counts) {
    uvec3 rule = pack_rule(b.rule);
    uvec2 ages = pack_ages(b.ages, 8u);
    mean = uvec4(bits16(b.mean), 0u);
    counts = uvec4(ages.x, rule.x, rule.y | rule.z << 16u | ages.y << 24u, uint(b.settle) | uint(b.excess) << 8u);
}

float settle_of(ivec2 at) { return float(texelFetch(last_counts, at, 0).w & 255u); }

// The block's state of the last frame, a frame older, its rule caught up with `shown`, its light as
// shown last. A block settles while its neighbours do, a little less the further they are, so that
// a held area is held whole and lets go gradually towards its edges.
Block last_block(ivec2 at, float shown) {
    uvec4 c = texelFetch(last_counts, at, 0);
    Block b;
    b.rule = unpack_rule(uvec3(c.y, c.z & 65535u, (c.z >> 16u) & 31u));
    b.ages = unpack_ages(uvec2(c.x, c.z >> 24u), 8u);
    b.settle = float(c.w & 255u);
    b.excess = min(float((c.w >> 8u) & 255u) + 1.0, 255.0);
    b.mean = of16(texelFetch(last_mean, at, 0).rgb);
    ivec2 last = textureSize(last_counts, 0) - 1;
    for (int i = 0; i < 9; ++i) {
        ivec2 next = at + ivec2(i % 3 - 1, i / 3 - 1);
        if (i != 4 && all(greaterThanEqual(next, ivec2(0))) && all(lessThanEqual(next, last)))
            b.settle = max(b.settle, settle_of(next) - spread_frames);
    }
    follow(b.rule, shown);
    return b;
}

// How much of the block shows its held light in place of the drawn picture: all of it while it
// settles, then less and less over the last `ease_frames`.
float hold_of(float settle) { return min(settle / ease_frames, 1.0); }
vec3 next_mean(Block b, vec3 drawn) { return mix(b.mean, drawn, mean_weight); }
// What the block would show unless held further: the drawn light, mixed with its running mean as it
// settles (its pixels' own, kept short of transitions too often, as the show pass holds them).
float aim(Block b, vec3 drawn) { return luminance(mix(drawn, next_mean(b, drawn), hold_of(b.settle))); }
