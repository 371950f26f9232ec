// A block of 4x4 pixels, as the read and decide passes keep it: its mean light followed by the
// rule and counted against its budget, the running mean of its drawn colour, how much it holds,
// and the frames it still settles.

uniform highp usampler2D last_mean;    // the running mean of the drawn colour, see `pack_block`
uniform highp usampler2D last_counts;  // see `pack_block`
uniform float spread_frames;           // a block settles at least as long as its neighbours, less these

struct Block {
    Rule rule;       // on the luminance shown
    Counts counts;   // the counted transitions of its mean light
    float settle;    // frames left to hold
    float excess;    // frames since it last went over a budget, up to 255
    vec3 mean;
};

// Its state in two texels: the mean in 16 bits a channel with settle and excess (RGBA16UI), and
// its rule with each reading's ages in 6 bits (RGBA32UI).
const Field block_settle = Field(3, 0u, 8u), block_excess = Field(3, 8u, 8u);
const CountsFields block_counts = CountsFields(AgesFields(Field(0, 0u, 6u), Field(0, 24u, 6u)),
                                               AgesFields(Field(3, 0u, 6u), Field(2, 21u, 6u)));
void pack_block(Block b, out uvec4 mean, out uvec4 counts) {
    mean = uvec4(bits16(b.mean), 0u);
    put(mean, block_settle, uint(b.settle));
    put(mean, block_excess, uint(b.excess));
    counts = uvec4(0u);
    put_rule(counts, rule_fields, b.rule);
    put_counts(counts, block_counts, b.counts);
}

float settle_of(ivec2 at) { return float(get(texelFetch(last_mean, at, 0), block_settle)); }

// The block's state of the last frame, a frame older, its rule caught up with `shown`, its light as
// shown last. A block settles while its neighbours do, a little less the further they are, so that
// a held area is held whole and lets go gradually towards its edges.
Block last_block(ivec2 at, float shown) {
    uvec4 c = texelFetch(last_counts, at, 0), m = texelFetch(last_mean, at, 0);
    Block b;
    b.rule = get_rule(c, rule_fields);
    b.counts = get_counts(c, block_counts);
    b.settle = float(get(m, block_settle));
    b.excess = min(float(get(m, block_excess)) + 1.0, 255.0);
    b.mean = of16(m.rgb);
    ivec2 last = textureSize(last_counts, 0) - 1;
    for (int i = 0; i < 9; ++i) {
        ivec2 next = at + ivec2(i % 3 - 1, i / 3 - 1);
        if (i != 4 && all(greaterThanEqual(next, ivec2(0))) && all(lessThanEqual(next, last)))
            b.settle = max(b.settle, settle_of(next) - spread_frames);
    }
    follow(b.rule, shown);
    return b;
}

// How much of the block shows its held light in place of the drawn picture: less and less as it
// settles.
float hold_of(float settle) { return settle / ease_frames; }
vec3 next_mean(Block b, vec3 drawn) { return mix(b.mean, drawn, mean_weight); }
// What the block would show unless held further: the drawn light, mixed with its running mean as it
// settles (its pixels' own, kept short of transitions too often, as the show pass holds them).
float aim(Block b, vec3 drawn) { return luminance(mix(drawn, next_mean(b, drawn), hold_of(b.settle))); }
