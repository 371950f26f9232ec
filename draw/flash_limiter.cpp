#include "draw/flash_limiter.h"

#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "flashes/flash_rules.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace lightshow {

namespace {

// Units 2 to 8: the renderer keeps 0 and 1 for the font and the picture.
constexpr int first_unit = 2;

// Each reading counts its transitions in a frame where at least this share of the picture would
// make one, as the analyzer counts: the blocks' mean light where a quarter of the blocks would;
// their pixels where those read tell that nearly a quarter of the pixels would (four of sixteen
// read: the margin is for the others).
constexpr float counted_share = float(flashes::min_area);
constexpr float pixel_share = float(flashes::min_area) - 0.03f;
// Blocks may go over their budget while those that have in the last second, with those that
// would now, stay under this share: an area that small may flash (flash_rules.h's area less a
// margin), so that a small flickering thing in a safe second is shown as drawn.
constexpr float excess_share = float(flashes::min_area) - 0.05f;

// What the passes share: colour; the block's state of the last frame; and the rules of
// flash_rules.h, both readings (Swing and Run), followed on the luminance each block shows, as
// the analyzer follows the shown picture's. The limiter counts a little more readily than the
// analyzer (`count_change` below its threshold, `count_darker` above), so that no difference of
// rounding lets a transition through uncounted (the cubic below takes up to 0.0034 of the 0.005
// from a change); a held block stays `held_change` short of one. Colours are linear, in 16 bits.
const std::string common_src = R"(
uniform highp usampler2D last_mean;    // the running mean of the drawn colour; w: the luminance shown
uniform highp usampler2D last_counts;  // the rest, packed (see `pack_counts`)
uniform highp usampler2D last_pixel_ages;
uniform bool fresh;
uniform float count_change, count_darker, held_change, window, mean_weight;

// sRGB's curve as a cubic, within 0.0017 of it everywhere: a power for every pixel read would
// cost more than the rest of the limiter.
vec3 to_linear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
// sRGB's encoding from square roots, within a quarter of an 8-bit level of the curve: a power
// per block would cost as much as the rest of the deciding.
vec3 to_srgb(vec3 l) {
    vec3 s1 = sqrt(l), s2 = sqrt(s1), s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * l;
    return mix(l * 12.92, curve, step(0.0031308, l));
}
vec3 codes(vec3 srgb) { return floor(clamp(srgb, 0.0, 1.0) * 255.0 + 0.5) / 255.0; }  // as an 8-bit texel keeps it
float luminance(vec3 linear) { return dot(linear, vec3(0.2126, 0.7152, 0.0722)); }
uint bits16(float v) { return uint(floor(clamp(v, 0.0, 1.0) * 65535.0 + 0.5)); }
uvec3 bits16(vec3 v) { return uvec3(floor(clamp(v, 0.0, 1.0) * 65535.0 + 0.5)); }
uint direction_bits(float d) { return d > 0.0 ? 1u : d < 0.0 ? 2u : 0u; }
float direction_of(uint bits) { return bits == 1u ? 1.0 : bits == 2u ? -1.0 : 0.0; }

// Each reading's counted transitions: frames since the last four, newest first, and since the
// fifth, up to 255.
struct Ages {
    vec4 last;
    float fifth;
};
bool has_room(Ages a) { return a.fifth >= window; }  // for one more within a second
void count(inout Ages a) { a = Ages(vec4(0.0, a.last.xyz), a.last.w); }
vec4 unpack_ages(uint bytes) { return min(vec4((uvec4(bytes) >> uvec4(0u, 8u, 16u, 24u)) & 255u) + 1.0, 255.0); }
uint pack_ages(vec4 ages) { uvec4 a = uvec4(ages); return a.x | a.y << 8u | a.z << 16u | a.w << 24u; }

struct Block {
    Ages mean_ages;   // the block's mean light's transitions
    Ages pixel_ages;  // its pixels', told by the four read
    float settle;    // frames left to follow the running mean
    float extreme;   // Swing: the last extreme's luminance and the last transition's direction
    float direction;
    float from;      // Run: where the run under way started, its direction, and whether it has counted
    float run;
    bool run_counted;
    float last;      // the luminance shown last
    vec3 mean;
    uint samples;    // the luminance of the four pixels read last frame, in 4-bit codes
    vec4 pixel_directions;  // the directions of their last changes
    float excess;    // frames since it last went over its budget, up to 255
};

Block last_block(ivec2 at) {
    uvec4 c = texelFetch(last_counts, at, 0);
    uvec4 m = texelFetch(last_mean, at, 0);
    Block b;
    vec2 fifths = min(vec2((uvec2(c.y) >> uvec2(0u, 8u)) & 255u) + 1.0, 255.0);
    b.mean_ages = Ages(unpack_ages(c.x), fifths.x);
    b.pixel_ages = Ages(unpack_ages(texelFetch(last_pixel_ages, at, 0).r), fifths.y);
    b.settle = float((c.y >> 16u) & 255u);
    b.direction = direction_of((c.y >> 24u) & 3u);
    b.run = direction_of((c.y >> 26u) & 3u);
    b.run_counted = ((c.y >> 28u) & 1u) != 0u;
    b.extreme = float(c.z & 65535u) / 65535.0;
    b.from = float(c.z >> 16u) / 65535.0;
    b.mean = vec3(m.rgb) / 65535.0;
    b.last = float(m.a) / 65535.0;
    b.samples = c.w & 65535u;
    b.excess = min(float((c.w >> 16u) & 255u) + 1.0, 255.0);
    uvec4 directions = (uvec4(c.w) >> uvec4(24u, 26u, 28u, 30u)) & 3u;
    b.pixel_directions = vec4(equal(directions, uvec4(1u))) - vec4(equal(directions, uvec4(2u)));
    return b;
}

uvec4 pack_counts(Block b) {
    return uvec4(pack_ages(b.mean_ages.last),
                 uint(b.mean_ages.fifth) | uint(b.pixel_ages.fifth) << 8u | uint(b.settle) << 16u | direction_bits(b.direction) << 24u |
                     direction_bits(b.run) << 26u | (b.run_counted ? 1u : 0u) << 28u,
                 bits16(b.extreme) | bits16(b.from) << 16u,
                 b.samples | uint(b.excess) << 16u | direction_bits(b.pixel_directions.x) << 24u |
                     direction_bits(b.pixel_directions.y) << 26u | direction_bits(b.pixel_directions.z) << 28u |
                     direction_bits(b.pixel_directions.w) << 30u);
}

vec3 next_mean(Block b, vec3 drawn) { return mix(b.mean, drawn, mean_weight); }
// What the block would show unlimited: its drawn colour, or while it settles its running mean.
vec3 aim(Block b, vec3 drawn) { return b.settle > 0.0 ? next_mean(b, drawn) : drawn; }

bool onward(Block b, float l) { return (b.direction > 0.0 && l >= b.extreme) || (b.direction < 0.0 && l <= b.extreme); }
bool counts(float change, float darker) { return abs(change) >= count_change && darker < count_darker; }

// Whether showing `l` next would make a transition by either reading.
bool turns(Block b, float l) {
    bool swing = !onward(b, l) && counts(l - b.extreme, min(l, b.extreme));
    float d = sign(l - b.last);
    bool onwards = d == b.run;  // the run under way goes on; otherwise a new one starts from the last
    float from = onwards ? b.from : b.last;
    bool run = d != 0.0 && !(onwards && b.run_counted) && counts(l - from, min(l, from));
    return swing || run;
}

// The four pixels' luminance, in 4-bit codes of its square root (steps of 0.12 or less below 0.8,
// finer in the dark).
uint sample_codes(vec4 l) {
    uvec4 c = uvec4(floor(sqrt(clamp(l, 0.0, 1.0)) * 15.0 + 0.5));
    return c.x | c.y << 4u | c.z << 8u | c.w << 12u;
}

// How four pixels of the block, one in each row and each column, changed since the last frame:
// +1 or -1 where by 0.1 or more with the darker below 0.8, else 0.
vec4 pixel_changes(Block b, uint samples) {
    uvec4 shifts = uvec4(0u, 4u, 8u, 12u);
    vec4 now = vec4((uvec4(samples) >> shifts) & 15u) / 15.0, then = vec4((uvec4(b.samples) >> shifts) & 15u) / 15.0;
    now *= now;
    then *= then;
    return sign(now - then) * step(count_change, abs(now - then)) * step(min(now, then), vec4(count_darker));
}
// How many of them turned back against their last such change: flicker finer than a block,
// which its mean may not show (a passing edge changes them once each, and is motion).
float pixels_turned(Block b, vec4 changes) { return dot(step(changes * b.pixel_directions, vec4(-0.5)), vec4(1.0)); }
bool pixels_turn(Block b, vec4 changes) { return pixels_turned(b, changes) >= 2.0; }
// Their last changes' directions once these are made.
vec4 next_directions(Block b, vec4 changes) { return mix(b.pixel_directions, changes, abs(changes)); }

// The state once `l` is shown, as the analyzer's readings follow it.
void follow(inout Block b, float l) {
    if (onward(b, l)) {
        b.extreme = l;
    } else if (counts(l - b.extreme, min(l, b.extreme))) {
        b.direction = sign(l - b.extreme);
        b.extreme = l;
    }
    if (l != b.last && sign(l - b.last) != b.run) {
        b.run = sign(l - b.last);
        b.from = b.last;
        b.run_counted = false;
    }
    if (b.run != 0.0 && counts(l - b.from, min(l, b.from))) b.run_counted = true;
    b.last = l;
}

// The luminance the block may move to without a transition by either reading, with room to spare.
vec2 calm_range(Block b) {
    vec2 range = vec2(b.last - held_change, b.last + held_change);  // a new run from the last
    if (b.run > 0.0 && !b.run_counted) range.y = b.from + held_change;
    if (b.run > 0.0 && b.run_counted) range.y = 2.0;
    if (b.run < 0.0 && !b.run_counted) range.x = b.from - held_change;
    if (b.run < 0.0 && b.run_counted) range.x = -1.0;
    if (b.direction >= 0.0) range.x = max(range.x, b.extreme - held_change);
    if (b.direction <= 0.0) range.y = min(range.y, b.extreme + held_change);
    return range;
}
)";

// Each block's drawn colour, the mean of its pixels' light, and whether it would make a transition.
const std::string read_src = common_src + R"(
uniform sampler2D drawn;
layout(location = 0) out uvec4 colour;
// a: 1 where its mean light would make a transition; b: where its pixels would, the share of the
// four read that do, and g the same of settling blocks too, which tells whether their pixels
// still flicker; r: 1 where it went over a budget within the last second or would now
layout(location = 1) out vec4 turning;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy), corner = at * 4;
    vec3 p[16];
    for (int i = 0; i < 16; ++i) p[i] = to_linear(texelFetch(drawn, corner + ivec2(i % 4, i / 4), 0).rgb);
    vec3 d = vec3(0.0);
    for (int i = 0; i < 16; ++i) d += p[i];
    d /= 16.0;
    vec3 p0 = p[1], p1 = p[7], p2 = p[8], p3 = p[14];  // one in each row and each column
    uint samples = sample_codes(vec4(luminance(p0), luminance(p1), luminance(p2), luminance(p3)));
    colour = uvec4(bits16(d), samples);
    turning = vec4(0.0);
    if (!fresh) {
        Block b = last_block(at);
        // Its pixels by the share of those read that turn, so that thin lines crossing many
        // blocks are not a flashing area.
        turning.g = pixels_turned(b, pixel_changes(b, samples)) / 4.0;
        turning.b = b.settle == 0.0 ? turning.g : 0.0;
        turning.a = turns(b, luminance(aim(b, d))) ? 1.0 : 0.0;
        bool over = (turning.a > 0.0 && !has_room(b.mean_ages)) || (turning.b > 0.0 && !has_room(b.pixel_ages));
        turning.r = b.excess < window || over ? 1.0 : 0.0;
    }
}
)";

// The mean of `span` texels, one group per fragment.
const char* const share_src = R"(
uniform sampler2D flags;
uniform ivec2 span;
out vec4 share;
void main() {
    ivec2 from = ivec2(gl_FragCoord.xy) * span;
    vec4 sum = vec4(0.0);
    for (int y = 0; y < span.y; ++y)
        for (int x = 0; x < span.x; ++x) sum += texelFetch(flags, from + ivec2(x, y), 0);
    share = sum / float(span.x * span.y);
}
)";

// Each block's next state and the colour it shows.
const std::string decide_src = common_src + R"(
uniform highp usampler2D proposed;  // the read pass's colours
uniform sampler2D turning;          // and its flags
uniform sampler2D share;            // 1x1: the shares of the read pass's flags
uniform sampler2D last_shown;
uniform float counted_share, excess_share, pixel_share;
layout(location = 0) out vec4 shown;  // rgb: the colour shown; a: 1 where held or settling
layout(location = 1) out uvec4 mean;
layout(location = 2) out uvec4 packed_counts;
layout(location = 3) out uvec4 pixel_ages;

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    uvec4 read = texelFetch(proposed, at, 0);
    vec3 d = vec3(read.rgb) / 65535.0;
    if (fresh) {
        vec3 colour = to_srgb(d);
        float l = luminance(to_linear(codes(colour)));
        shown = vec4(colour, 0.0);
        mean = uvec4(bits16(d), bits16(l));
        packed_counts = uvec4(0xffffffffu, 0xffffu, bits16(l) | bits16(l) << 16u, read.a | 255u << 16u);
        pixel_ages = uvec4(0xffffffffu);
        return;
    }
    Block b = last_block(at);
    bool settling = b.settle > 0.0;
    b.mean = next_mean(b, d);
    vec3 linear = settling ? b.mean : d;
    float l = luminance(linear);
    bool held = false;
    vec4 changes = pixel_changes(b, read.a);
    // Each reading counts on its own, as the analyzer's do.
    vec4 flags = texelFetch(turning, at, 0), shares = texelFetch(share, ivec2(0), 0);
    bool mean_counts = flags.a > 0.0 && shares.a >= counted_share;
    bool pixels_count = flags.b > 0.0 && shares.b >= pixel_share;
    if (mean_counts || pixels_count) {
        // Five in a second leave room for the change to the blocks' colours when held.
        bool over = (mean_counts && !has_room(b.mean_ages)) || (pixels_count && !has_room(b.pixel_ages));
        if (!over || shares.r < excess_share) {  // one more may be
            if (over) b.excess = 0.0;
            if (mean_counts) count(b.mean_ages);
            if (pixels_count) count(b.pixel_ages);
        } else {  // towards it, within the calm range
            held = true;
            vec2 range = calm_range(b);
            float t = abs(l - b.last) > 1e-6 ? clamp((clamp(l, range.x, range.y) - b.last) / (l - b.last), 0.0, 1.0) : 0.0;
            linear = mix(to_linear(texelFetch(last_shown, at, 0).rgb), linear, t);
        }
    }
    vec3 colour = codes(to_srgb(linear));
    follow(b, luminance(to_linear(colour)));
    // Once held it settles for a second, and longer while its pixels still flicker over enough of
    // the picture to count.
    b.settle = held || (settling && shares.g >= pixel_share && pixels_turn(b, changes)) ? window : max(b.settle - 1.0, 0.0);
    b.samples = read.a;
    b.pixel_directions = next_directions(b, changes);
    shown = vec4(colour, held || settling ? 1.0 : 0.0);
    mean = uvec4(bits16(b.mean), bits16(b.last));
    packed_counts = pack_counts(b);
    pixel_ages = uvec4(pack_ages(b.pixel_ages.last));
}
)";

void make_texture(unsigned texture, int width, int height, GLenum format, GLint filter = GL_NEAREST) {
    // The layout and type that go with each format the limiter uses (WebGL 2 takes no other).
    struct Layout {
        GLenum format, layout, type;
    };
    constexpr Layout layouts[] = {{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
                                  {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
                                  {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
                                  {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT}};
    const Layout* found =
        std::find_if(std::begin(layouts), std::end(layouts), [&](const Layout& l) { return l.format == format; });
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, found->layout, found->type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void check_complete() {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the flash limiter cannot render to its state");
}

void set_units(unsigned program, std::initializer_list<const char*> inputs) {
    glUseProgram(program);
    int unit = first_unit;
    for (const char* name : inputs) glUniform1i(glGetUniformLocation(program, name), unit++);
}

void set_rule(unsigned program) {
    glUniform1f(glGetUniformLocation(program, "count_change"), flashes::min_change - 0.005f);
    glUniform1f(glGetUniformLocation(program, "count_darker"), flashes::darker_below + 0.005f);
    glUniform1f(glGetUniformLocation(program, "held_change"), flashes::min_change - 0.02f);
    glUniform1f(glGetUniformLocation(program, "window"), float(flashes::frames_per_second));
    glUniform1f(glGetUniformLocation(program, "mean_weight"), 1.0f / 12);  // about a fifth of a second
}

void bind_units(std::initializer_list<unsigned> textures) {
    int unit = first_unit;
    for (const unsigned t : textures) {
        glActiveTexture(GL_TEXTURE0 + unit++);
        glBindTexture(GL_TEXTURE_2D, t);
    }
}

}  // namespace

FlashLimiter::FlashLimiter(int width, int height) : across_(width / block), down_(height / block) {
    if (width % 64 || height % 64) throw std::runtime_error("the flash limiter needs a picture of whole 64x64 areas");
    read_ = link_program(whole_view_vertex_src, read_src.c_str());
    set_units(read_, {"last_mean", "last_counts", "last_pixel_ages", "drawn"});
    set_rule(read_);
    share_ = link_program(whole_view_vertex_src, share_src);
    set_units(share_, {"flags"});
    decide_ = link_program(whole_view_vertex_src, decide_src.c_str());
    set_units(decide_, {"last_mean", "last_counts", "last_pixel_ages", "proposed", "turning", "share", "last_shown"});
    set_rule(decide_);
    glUniform1f(glGetUniformLocation(decide_, "counted_share"), counted_share);
    glUniform1f(glGetUniformLocation(decide_, "pixel_share"), pixel_share);
    glUniform1f(glGetUniformLocation(decide_, "excess_share"), excess_share);
    glGenVertexArrays(1, &vao_);

    glActiveTexture(GL_TEXTURE0 + first_unit);  // made on a unit of its own: the renderer's stay bound
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
    struct Attachment {
        unsigned* texture;
        GLenum format;
        GLint filter = GL_NEAREST;  // the state is only fetched
    };
    // A framebuffer of `w` x `h` textures, made for it.
    const auto target = [&](unsigned framebuffer, std::initializer_list<Attachment> textures, int w, int h) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        int i = 0;
        for (const Attachment& a : textures) {
            glGenTextures(1, a.texture);
            make_texture(*a.texture, w, h, a.format, a.filter);
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachments[i++], GL_TEXTURE_2D, *a.texture, 0);
        }
        glDrawBuffers(i, attachments);
        check_complete();
    };
    glGenFramebuffers(5, framebuffers_);
    target(framebuffers_[0], {{&drawn_colour_, GL_RGBA16UI}, {&drawn_turning_, GL_RGBA8}}, across_, down_);
    target(framebuffers_[1], {{&blocks_turning_, GL_RGBA8}}, across_ / 16, down_ / 16);
    target(framebuffers_[2], {{&all_turning_, GL_RGBA8}}, 1, 1);
    for (int set = 0; set < 2; ++set)  // the shown colours are sampled linearly over the picture
        target(framebuffers_[3 + set],
               {{&state_[set][0], GL_RGBA8, GL_LINEAR},
                {&state_[set][1], GL_RGBA16UI},
                {&state_[set][2], GL_RGBA32UI},
                {&state_[set][3], GL_R32UI}},
               across_, down_);
    check_gl("the flash limiter's set-up");
}

FlashLimiter::~FlashLimiter() {
    glDeleteFramebuffers(5, framebuffers_);
    glDeleteTextures(8, &state_[0][0]);
    for (const unsigned t : {drawn_colour_, drawn_turning_, blocks_turning_, all_turning_}) glDeleteTextures(1, &t);
    glDeleteVertexArrays(1, &vao_);
    for (const unsigned p : {read_, share_, decide_}) glDeleteProgram(p);
}

void FlashLimiter::draw(unsigned framebuffer, unsigned program, int width, int height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void FlashLimiter::step(unsigned drawn_texture) {
    const int last = current_;
    current_ ^= 1;
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    const unsigned* const state = state_[last];

    bind_units({state[1], state[2], state[3], drawn_texture});
    glUseProgram(read_);
    glUniform1i(glGetUniformLocation(read_, "fresh"), fresh_);
    draw(framebuffers_[0], read_, across_, down_);

    glUseProgram(share_);
    const GLint span = glGetUniformLocation(share_, "span");
    bind_units({drawn_turning_});
    glUniform2i(span, 16, 16);
    draw(framebuffers_[1], share_, across_ / 16, down_ / 16);
    bind_units({blocks_turning_});
    glUniform2i(span, across_ / 16, down_ / 16);
    draw(framebuffers_[2], share_, 1, 1);

    bind_units({state[1], state[2], state[3], drawn_colour_, drawn_turning_, all_turning_, state[0]});
    glUseProgram(decide_);
    glUniform1i(glGetUniformLocation(decide_, "fresh"), fresh_);
    draw(framebuffers_[3 + current_], decide_, across_, down_);
    fresh_ = false;
    check_gl("the flash limiter");
}

}  // namespace lightshow
