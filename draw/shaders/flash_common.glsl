// What the flash limiter's passes share: colour, the rules of flashes/flash_rules.h (both
// readings, Swing and Run, on one series of luminance), the budget of transitions, and the
// packed state of blocks and of groups of 4x4 blocks. Colours are linear, kept in 16 bits.

uniform bool fresh;  // the first frame: every block starts from it
// The rule's thresholds, from flash_rules.h: the change a transition makes at least, and the
// level its darker side is below.
struct Thresholds {
    float change, darker;
};
// The limiter counts a little more readily than the analyzer (`count_change` below its change,
// `count_darker` above), so that no rounding lets a transition through uncounted; where it reads
// the picture as drawn as the analyzer does, at the analyzer's own.
uniform float count_change, count_darker, analyzer_change, analyzer_darker;
Thresholds counting() { return Thresholds(count_change, count_darker); }
Thresholds analyzers() { return Thresholds(analyzer_change, analyzer_darker); }
uniform float held_change;  // how near a held pixel may come to a transition: short of one, with room
uniform float window;       // frames in a second
uniform float mean_weight;  // of the running mean of the drawn picture, each frame
uniform float ease_frames;  // over which a held area returns to the drawn picture

// sRGB's curve from the analyzer's own table of the 256 codes: a colour as an 8-bit channel keeps it.
uniform highp sampler2D linear_codes;  // 256 x 1
float to_linear(float c) { return texelFetch(linear_codes, ivec2(int(floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5)), 0), 0).r; }
vec3 to_linear(vec3 c) { return vec3(to_linear(c.r), to_linear(c.g), to_linear(c.b)); }
// The drawn picture's RGB565 colours made linear the same way, each from one fetch of a table of
// the 65,536 codes (256 a row), as the 8-bit channels they read back as keep them.
uniform highp sampler2D linear_565;
vec3 drawn_linear(vec3 c) {
    ivec3 q = ivec3(floor(c * vec3(31.0, 63.0, 31.0) + 0.5));
    int code = q.r << 11 | q.g << 5 | q.b;
    return texelFetch(linear_565, ivec2(code & 255, code >> 8), 0).rgb;
}
// sRGB's encoding from square roots, within a quarter of an 8-bit level of the curve.
vec3 to_srgb(vec3 l) {
    vec3 s1 = sqrt(l), s2 = sqrt(s1), s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * l;
    return mix(l * 12.92, curve, step(0.0031308, l));
}
uniform vec3 luminance_weights;
float luminance(vec3 linear) { return dot(linear, luminance_weights); }
uint bits16(float v) { return uint(floor(clamp(v, 0.0, 1.0) * 65535.0 + 0.5)); }
uvec3 bits16(vec3 v) { return uvec3(floor(clamp(v, 0.0, 1.0) * 65535.0 + 0.5)); }
float of16(uint bits) { return float(bits & 65535u) / 65535.0; }
vec3 of16(uvec3 bits) { return vec3(bits & 65535u) / 65535.0; }
uint direction_bits(float d) { return d > 0.0 ? 1u : d < 0.0 ? 2u : 0u; }
float direction_of(uint bits) { return bits == 1u ? 1.0 : bits == 2u ? -1.0 : 0.0; }

// ---- The rule, followed on one series of luminance ----

// Swing: the last extreme and the last transition's direction. Run: where the run under way
// started, its direction, and whether it has counted. And the luminance shown last.
struct Rule {
    float extreme, direction;
    float from, run;
    bool run_counted;
    float last;
};

Rule rule_from(float l) { return Rule(l, 0.0, l, 0.0, false, l); }

bool onward(Rule r, float l) { return (r.direction > 0.0 && l >= r.extreme) || (r.direction < 0.0 && l <= r.extreme); }
bool is_transition(float change, float darker, Thresholds at) { return abs(change) >= at.change && darker < at.darker; }

// Whether showing `l` next makes a transition by turning points (x) and by runs (y).
bvec2 transitions(Rule r, float l, Thresholds at) {
    bool swing = !onward(r, l) && is_transition(l - r.extreme, min(l, r.extreme), at);
    float d = sign(l - r.last);
    bool onwards = d == r.run;  // the run under way goes on; otherwise a new one starts from the last
    float from = onwards ? r.from : r.last;
    bool run = d != 0.0 && !(onwards && r.run_counted) && is_transition(l - from, min(l, from), at);
    return bvec2(swing, run);
}
bvec2 transitions(Rule r, float l) { return transitions(r, l, counting()); }
bool turns(Rule r, float l) { return any(transitions(r, l)); }

// The state once `l` is shown.
void follow(inout Rule r, float l, Thresholds at) {
    if (onward(r, l)) {
        r.extreme = l;
    } else if (is_transition(l - r.extreme, min(l, r.extreme), at)) {
        r.direction = sign(l - r.extreme);
        r.extreme = l;
    }
    if (l != r.last && sign(l - r.last) != r.run) {
        r.run = sign(l - r.last);
        r.from = r.last;
        r.run_counted = false;
    }
    if (r.run != 0.0 && is_transition(l - r.from, min(l, r.from), at)) r.run_counted = true;
    r.last = l;
}
void follow(inout Rule r, float l) { follow(r, l, counting()); }

// The luminance that may be shown next without a transition by either reading, with room to spare.
vec2 calm_range(Rule r) {
    vec2 range = vec2(r.last - held_change, r.last + held_change);  // a new run from the last
    if (r.run > 0.0) range.y = r.run_counted ? 2.0 : r.from + held_change;
    if (r.run < 0.0) range.x = r.run_counted ? -1.0 : r.from - held_change;
    if (r.direction >= 0.0) range.x = max(range.x, r.extreme - held_change);
    if (r.direction <= 0.0) range.y = min(range.y, r.extreme + held_change);
    return range;
}

// `linear` moved to the luminance `l`, its hue kept: darkened in proportion, or lightened towards white.
vec3 at_luminance(vec3 linear, float l) {
    float now = luminance(linear);
    if (l < now) return linear * (l / now);
    return mix(linear, vec3(1.0), (l - now) / max(1.0 - now, 1e-6));
}

// ---- The budget: counted transitions within the last second ----

// Frames since the last four counted transitions, newest first, and since the fifth; kept in
// `bits` each, up to the most they hold (at least a second).
struct Ages {
    vec4 last;
    float fifth;
};
bool has_room(Ages a) { return a.fifth >= window; }  // for one more within a second
void count(inout Ages a) { a = Ages(vec4(0.0, a.last.xyz), a.last.w); }
Ages no_ages() { return Ages(vec4(255.0), 255.0); }
// Each reading's transitions against its own budget, as the analyzer counts each reading apart.
struct Counts {
    Ages swing, run;  // by turning points, and by runs
};
Counts no_counts() { return Counts(no_ages(), no_ages()); }
// Whether the transitions `t` (as `transitions` finds them) take either reading over its budget.
bool over_budget(Counts c, bvec2 t) { return (t.x && !has_room(c.swing)) || (t.y && !has_room(c.run)); }
void count(inout Counts c, bvec2 t) {
    if (t.x) count(c.swing);
    if (t.y) count(c.run);
}

// ---- Packed state: each kind's layout written once, as fields of a texel's four words ----

// A field: the word it is in, its first bit and its width (under 32 bits). Values are kept whole,
// up to the most the width holds.
struct Field {
    int word;
    uint at, bits;
};
uint most_of(Field f) { return (1u << f.bits) - 1u; }
uint get(uvec4 s, Field f) { return (s[f.word] >> f.at) & most_of(f); }
void put(inout uvec4 s, Field f, uint v) { s[f.word] |= min(v, most_of(f)) << f.at; }

// A rule's fields: extreme, from and last in 16 bits each; the directions in 2 bits each, and
// whether the run has counted in 1.
struct RuleFields {
    Field extreme, from, last, direction, run, run_counted;
};
void put_rule(inout uvec4 s, RuleFields f, Rule r) {
    put(s, f.extreme, bits16(r.extreme));
    put(s, f.from, bits16(r.from));
    put(s, f.last, bits16(r.last));
    put(s, f.direction, direction_bits(r.direction));
    put(s, f.run, direction_bits(r.run));
    put(s, f.run_counted, r.run_counted ? 1u : 0u);
}
Rule get_rule(uvec4 s, RuleFields f) {
    return Rule(of16(get(s, f.extreme)), direction_of(get(s, f.direction)), of16(get(s, f.from)), direction_of(get(s, f.run)),
                get(s, f.run_counted) != 0u, of16(get(s, f.last)));
}

// Ages' fields: the four newest side by side from `newest` (each its width), and the fifth. They
// are read a frame older than they were kept.
struct AgesFields {
    Field newest, fifth;
};
Field age_field(AgesFields f, int i) { return Field(f.newest.word, f.newest.at + uint(i) * f.newest.bits, f.newest.bits); }
void put_ages(inout uvec4 s, AgesFields f, Ages a) {
    for (int i = 0; i < 4; ++i) put(s, age_field(f, i), uint(a.last[i]));
    put(s, f.fifth, uint(a.fifth));
}
Ages get_ages(uvec4 s, AgesFields f) {
    Ages a;
    for (int i = 0; i < 4; ++i) a.last[i] = min(float(get(s, age_field(f, i))) + 1.0, float(most_of(f.newest)));
    a.fifth = min(float(get(s, f.fifth)) + 1.0, float(most_of(f.fifth)));
    return a;
}

// Both readings' ages' fields.
struct CountsFields {
    AgesFields swing, run;
};
void put_counts(inout uvec4 s, CountsFields f, Counts c) {
    put_ages(s, f.swing, c.swing);
    put_ages(s, f.run, c.run);
}
Counts get_counts(uvec4 s, CountsFields f) { return Counts(get_ages(s, f.swing), get_ages(s, f.run)); }

// Where pixels and blocks keep their rule: extreme and from in the second word, last, the
// directions and whether the run has counted in the third.
const RuleFields rule_fields =
    RuleFields(Field(1, 0u, 16u), Field(1, 16u, 16u), Field(2, 0u, 16u), Field(2, 16u, 2u), Field(2, 18u, 2u), Field(2, 20u, 1u));
