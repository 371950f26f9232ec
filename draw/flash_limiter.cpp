#include "draw/flash_limiter.h"

#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "draw/shaders.h"
#include "flashes/flash_rules.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace lightshow {

namespace {

// The passes' inputs take units 2 on, in the order their passes list them: the renderer keeps 0
// and 1 for the font and the picture. The tables of the codes' linear light are on the last units.
constexpr int first_unit = 2, linear_565_unit = 14, linear_codes_unit = 15;
// The show pass draws tiles of this many pixels across, as held where anything in one may hold:
// whole tiles of a software renderer's rasterizer (llvmpipe's are 64x64).
constexpr int tile = 64;

// The rule's numbers, from flash_rules.h, and the limiter's margins on them.
struct Rule {
    // A block's transitions count in a frame where at least this share of the blocks would make
    // one, as the analyzer counts.
    static constexpr float counted_share = float(flashes::min_area);
    // Blocks may go over their budget while those that have in the last second, with those that
    // would now, stay under this share: an area that small may flash, so that a small flickering
    // thing in a safe second is shown as drawn.
    static constexpr float excess_share = float(flashes::min_area) - 0.05f;
    // Groups may while those whose last second as drawn holds more than their budget stay under a
    // quarter by each reading, as the analyzer's local readings find the picture as drawn.
    static constexpr float group_over_share = float(flashes::min_area);
    // The limiter counts a transition a little more readily than the analyzer, so that no
    // rounding lets one through uncounted.
    static constexpr float count_change = flashes::min_change - 0.005f;
    static constexpr float count_darker = flashes::darker_below + 0.005f;
    // A held pixel that has made five transitions in the last second is held this short of another.
    static constexpr float held_change = flashes::min_change - 0.02f;
    static constexpr float mean_weight = 1.0f / 12;  // the running mean follows about a fifth of a second
    static constexpr float spread_frames = 6;  // held areas let go over about five blocks around
    // A held area settles for longer while the drawn light flickers on: while it has turned within
    // the most frames between transitions, on average, of a light over its budget.
    static constexpr float flicker_frames = float(flashes::frames_per_second) / flashes::max_transitions;
};

void set_rule(unsigned program) {
    const auto set = [&](const char* name, float value) { glUniform1f(glGetUniformLocation(program, name), value); };
    set("counted_share", Rule::counted_share);
    set("excess_share", Rule::excess_share);
    set("group_over_share", Rule::group_over_share);
    set("count_change", Rule::count_change);
    set("count_darker", Rule::count_darker);
    set("analyzer_change", flashes::min_change);
    set("analyzer_darker", flashes::darker_below);
    set("held_change", Rule::held_change);
    set("mean_weight", Rule::mean_weight);
    set("ease_frames", FlashLimiter::ease_frames);
    set("spread_frames", Rule::spread_frames);
    set("flicker_frames", Rule::flicker_frames);
    set("window", float(flashes::frames_per_second));
    glUniform3f(glGetUniformLocation(program, "luminance_weights"), flashes::luminance_weight[0], flashes::luminance_weight[1],
                flashes::luminance_weight[2]);
    glUniform1i(glGetUniformLocation(program, "linear_codes"), linear_codes_unit);
    glUniform1i(glGetUniformLocation(program, "linear_565"), linear_565_unit);
}

// Each RGB565 code's linear colour as the 8-bit channels that it reads back as keep it (a channel
// of n levels q read as q * 255 / n, rounded), four floats a code.
std::vector<float> linear_of_565() {
    const float* linear = flashes::ColourTables::get().linear;
    const auto eight_bit = [](int q, int levels) { return (q * 255 + levels / 2) / levels; };
    std::vector<float> table(65536 * 4);
    for (int code = 0; code < 65536; ++code) {
        float* texel = &table[size_t(code) * 4];
        texel[0] = linear[eight_bit(code >> 11, 31)];
        texel[1] = linear[eight_bit((code >> 5) & 63, 63)];
        texel[2] = linear[eight_bit(code & 31, 31)];
        texel[3] = 1;
    }
    return table;
}

// The layout and type that go with each texture format the limiter uses (WebGL 2 takes no other).
struct Format {
    GLenum format, layout, type;
};
constexpr Format formats[] = {{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
                              {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
                              {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
                              {GL_RGBA32F, GL_RGBA, GL_FLOAT},
                              {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
                              {GL_R32F, GL_RED, GL_FLOAT}};

unsigned make_texture(int width, int height, GLenum format, const void* texels = nullptr, GLint filter = GL_NEAREST) {
    const Format* f = std::find_if(std::begin(formats), std::end(formats), [&](const Format& l) { return l.format == format; });
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, f->layout, f->type, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// A framebuffer that draws into `textures`, its outputs in their order.
unsigned make_target(std::initializer_list<unsigned> textures) {
    constexpr GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
    unsigned framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    int i = 0;
    for (const unsigned t : textures) glFramebufferTexture2D(GL_FRAMEBUFFER, outputs[i++], GL_TEXTURE_2D, t, 0);
    glDrawBuffers(i, outputs);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the flash limiter cannot render to its state");
    return framebuffer;
}

}  // namespace

// A pass: its program (of the shaders named) and the names of its inputs, on units from the first.
struct FlashLimiter::Pass {
    enum Program { read, group, share, decide, tiles, show_held, show_as_drawn };
    Program program;
    std::initializer_list<const char*> inputs;
};

namespace {

using Pass = FlashLimiter::Pass;
const Pass read_pass{Pass::read, {"last_mean", "last_counts", "drawn", "last_pixels"}};
const Pass group_pass{Pass::group, {"last_group", "last_drawn_group", "proposed", "shown_light"}};
const Pass share_pass{Pass::share, {"flags"}};
const Pass decide_pass{Pass::decide,
                       {"last_mean", "last_counts", "proposed", "shown_light", "share", "group_over", "groups_over"}};
const Pass tiles_pass{Pass::tiles, {"look"}};
// The show pass in two, each drawing its tiles: where something may hold, and where nothing does.
const Pass show_held_pass{Pass::show_held, {"drawn", "last_pixels", "look", "tiles"}};
const Pass show_as_drawn_pass{Pass::show_as_drawn, {"drawn", "last_pixels", "look", "tiles"}};

// Each program's fragment shader: what the passes share, what the block passes share, its own.
std::string source_of(Pass::Program p) {
    const std::string common = shaders::flash_common, blocks = common + shaders::flash_blocks;
    switch (p) {
        case Pass::read: return blocks + shaders::flash_read;
        case Pass::group: return blocks + shaders::flash_group;
        case Pass::share: return shaders::flash_share;
        case Pass::decide: return blocks + shaders::flash_decide;
        case Pass::tiles: return shaders::flash_tiles;
        case Pass::show_held: return common + shaders::flash_show;
        case Pass::show_as_drawn: return "#define AS_DRAWN\n" + common + shaders::flash_show;
    }
    return {};
}
bool draws_tiles(Pass::Program p) { return p == Pass::show_held || p == Pass::show_as_drawn; }

}  // namespace

FlashLimiter::FlashLimiter(int width, int height)
    : width_(width), height_(height), across_(width / block), down_(height / block) {
    if (width % 64 || height % 64) throw std::runtime_error("the flash limiter needs a picture of whole 64x64 areas");
    for (const Pass* pass : {&read_pass, &group_pass, &share_pass, &decide_pass, &tiles_pass, &show_held_pass, &show_as_drawn_pass}) {
        const unsigned program = link_program(draws_tiles(pass->program) ? shaders::flash_tile_view : whole_view_vertex_src,
                                              source_of(pass->program).c_str());
        programs_[pass->program] = program;
        glUseProgram(program);
        set_rule(program);
        glUniform1f(glGetUniformLocation(program, "wanted"), pass->program == Pass::show_held ? 1.0f : 0.0f);
        int unit = first_unit;
        for (const char* name : pass->inputs) glUniform1i(glGetUniformLocation(program, name), unit++);
    }
    glGenVertexArrays(1, &vao_);

    glActiveTexture(GL_TEXTURE0 + first_unit);  // made on a unit of its own: the renderer's stay bound
    linear_codes_ = make_texture(256, 1, GL_R32F, flashes::ColourTables::get().linear);
    linear_565_ = make_texture(256, 256, GL_RGBA32F, linear_of_565().data());
    const int groups_across = across_ / group, groups_down = down_ / group;
    drawn_colour_ = make_texture(across_, down_, GL_RGBA16UI);
    drawn_turning_ = make_texture(across_, down_, GL_RGBA8);
    shown_light_ = make_texture(across_, down_, GL_R32UI);
    area_turning_ = make_texture(across_ / 16, down_ / 16, GL_RGBA8);
    all_turning_ = make_texture(1, 1, GL_RGBA8);
    group_over_ = make_texture(groups_across, groups_down, GL_RGBA8);
    groups_over_ = make_texture(1, 1, GL_RGBA8);
    shown_ = make_texture(width, height, GL_RGBA8, nullptr, GL_LINEAR);
    look_ = make_texture(across_, down_, GL_RGBA8, nullptr, GL_LINEAR);
    tiles_ = make_texture(width / tile, height / tile, GL_RGBA8);
    tiles_target_ = make_target({tiles_});
    read_target_ = make_target({drawn_colour_, drawn_turning_, shown_light_});
    area_target_ = make_target({area_turning_});
    all_target_ = make_target({all_turning_});
    groups_target_ = make_target({groups_over_});
    for (int set = 0; set < 2; ++set) {
        pixels_[set] = make_texture(width, height, GL_RGBA32UI);
        show_targets_[set] = make_target({shown_, pixels_[set]});
        blocks_[set][0] = make_texture(across_, down_, GL_RGBA16UI);  // mean
        blocks_[set][1] = make_texture(across_, down_, GL_RGBA32UI);  // counts
        block_targets_[set] = make_target({blocks_[set][0], blocks_[set][1], look_});
        groups_[set] = make_texture(groups_across, groups_down, GL_RGBA32UI);
        drawn_groups_[set] = make_texture(groups_across, groups_down, GL_RGBA32UI);
        group_targets_[set] = make_target({groups_[set], drawn_groups_[set], group_over_});
    }
    check_gl("the flash limiter's set-up");
}

FlashLimiter::~FlashLimiter() {
    for (const unsigned f : {read_target_, area_target_, all_target_, groups_target_, tiles_target_}) glDeleteFramebuffers(1, &f);
    for (const unsigned* f : {show_targets_, block_targets_, group_targets_}) glDeleteFramebuffers(2, f);
    for (const unsigned t : {linear_codes_, linear_565_, drawn_colour_, drawn_turning_, shown_light_, area_turning_, all_turning_, group_over_,
                             groups_over_, shown_, look_, tiles_})
        glDeleteTextures(1, &t);
    glDeleteTextures(2, pixels_);
    glDeleteTextures(4, &blocks_[0][0]);
    glDeleteTextures(2, groups_);
    glDeleteTextures(2, drawn_groups_);
    glDeleteVertexArrays(1, &vao_);
    for (const unsigned p : programs_) glDeleteProgram(p);
}

void FlashLimiter::run(const Pass& pass, unsigned target, int width, int height, std::initializer_list<unsigned> inputs) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    const unsigned program = programs_[pass.program];
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "fresh"), fresh_);
    int unit = first_unit;
    for (const unsigned t : inputs) {
        glActiveTexture(GL_TEXTURE0 + unit++);
        glBindTexture(GL_TEXTURE_2D, t);
    }
    glViewport(0, 0, width, height);
    if (draws_tiles(pass.program))
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, (width / tile) * (height / tile));
    else
        glDrawArrays(GL_TRIANGLES, 0, 3);
}

void FlashLimiter::step(unsigned drawn_texture) {
    const int last = current_;
    current_ ^= 1;
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0 + linear_codes_unit);
    glBindTexture(GL_TEXTURE_2D, linear_codes_);
    glActiveTexture(GL_TEXTURE0 + linear_565_unit);
    glBindTexture(GL_TEXTURE_2D, linear_565_);
    const unsigned* const was = blocks_[last];
    const int groups_across = across_ / group, groups_down = down_ / group;

    run(read_pass, read_target_, across_, down_, {was[0], was[1], drawn_texture, pixels_[last]});
    run(group_pass, group_targets_[current_], groups_across, groups_down, {groups_[last], drawn_groups_[last], drawn_colour_, shown_light_});

    // The shares of the flags: blocks in 16x16 areas, then all; and of the groups.
    const GLint span = glGetUniformLocation(programs_[Pass::share], "span");
    glUseProgram(programs_[Pass::share]);
    glUniform2i(span, 16, 16);
    run(share_pass, area_target_, across_ / 16, down_ / 16, {drawn_turning_});
    glUniform2i(span, across_ / 16, down_ / 16);
    run(share_pass, all_target_, 1, 1, {area_turning_});
    glUniform2i(span, groups_across, groups_down);
    run(share_pass, groups_target_, 1, 1, {group_over_});

    run(decide_pass, block_targets_[current_], across_, down_,
        {was[0], was[1], drawn_colour_, shown_light_, all_turning_, group_over_, groups_over_});
    run(tiles_pass, tiles_target_, width_ / tile, height_ / tile, {look_});
    for (const Pass* show : {&show_held_pass, &show_as_drawn_pass})
        run(*show, show_targets_[current_], width_, height_, {drawn_texture, pixels_[last], look_, tiles_});
    fresh_ = false;
    check_gl("the flash limiter");
}

}  // namespace lightshow
