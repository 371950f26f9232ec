#include "flashes/flash_limiter.h"

#include "flashes/limiter_pixels.h"
#include "flashes/limiter_settings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace lightshow::flashes {

using namespace limiter;

namespace {

constexpr float window = float(frames_per_second);
constexpr uint8_t most_age = 63;  // ages are kept up to this, over a second

using Thresholds = FlashLimiter::Thresholds;
constexpr Thresholds counting{count_change, count_darker};
constexpr Thresholds analyzers{min_change, darker_below};

}  // namespace

// Both readings of flash_rules.h over one series of light: turning points and runs. The run's
// last value is the light shown last.
struct FlashLimiter::Rule {
    Swing swing;
    Run run;

    void start(float l) { swing.start(l), run.start(l); }
    // Whether `l` next makes a transition by turning points, and by runs; the rule left as it was.
    std::array<bool, 2> transitions(float l, Thresholds at) const {
        Rule next = *this;
        return next.follow(l, at);
    }
    std::array<bool, 2> follow(float l, Thresholds at) {
        const bool by_swing = swing.step(l, at.change, at.darker), by_run = run.step(l, at.change, at.darker);
        return {by_swing, by_run};
    }
};

// Frames since the last four counted transitions, newest first, and since the fifth: the budget;
// a byte each, kept up to `most_age`, all aged at once.
struct FlashLimiter::Ages {
    static constexpr uint64_t ones = 0x0101010101, all = 0xffffffffff;
    static_assert(budget == 5 && most_age == 63);  // five bytes; 64 is the first age with bit 6
    uint64_t since = most_age * ones;

    uint8_t frames_since(int newest) const { return uint8_t(since >> (8 * newest)); }
    bool has_room() const { return frames_since(budget - 1) >= window; }  // for one more within a second
    void count() { since = (since << 8) & all; }
    void age() {
        since += ones;
        since -= (since >> 6) & ones;  // those that reached 64 back to 63
    }
};

// Each reading's transitions against its own budget, as the analyzer counts each reading apart.
struct FlashLimiter::Counts {
    Ages swing, run;
    bool over_budget(std::array<bool, 2> t) const { return (t[0] && !swing.has_room()) || (t[1] && !run.has_room()); }
    void count(std::array<bool, 2> t) {
        if (t[0]) swing.count();
        if (t[1]) run.count();
    }
    void age() { swing.age(), run.age(); }
};

// Every block's state, in arrays for the lanes of read_blocks.
struct FlashLimiter::Blocks {
    // Its rule on the light shown: both readings' values (flash_rules.h), each in an array.
    std::vector<float> extreme, swing_direction, from, last, run_direction, counted;
    std::vector<Counts> counts;   // the counted transitions of its mean light
    std::vector<float> settle;    // frames left to hold
    std::vector<float> excess;    // frames since it last went over a budget, up to 255
    std::vector<float> mean[3];   // the running mean of its drawn colour

    explicit Blocks(size_t n) : counts(n) {
        for (auto* v : {&extreme, &swing_direction, &from, &last, &run_direction, &counted, &settle, &excess, &mean[0], &mean[1], &mean[2]})
            v->resize(n);
    }
    void start(size_t b, const float* drawn) {
        Rule rule;
        rule.start(luminance_of(drawn));
        store(b, rule.swing, rule.run);
        counts[b] = Counts{};
        settle[b] = 0, excess[b] = 255;
        for (int k = 0; k < 3; ++k) mean[k][b] = drawn[k];
    }
    // The blocks' rules from `b` on, as many as V has lanes (one for a float).
    template <class V>
    SwingOf<V> swing(size_t b) const {
        return {lane_load<V>(&extreme[b]), lane_load<V>(&swing_direction[b])};
    }
    template <class V>
    RunOf<V> run(size_t b) const {
        return {lane_load<V>(&from[b]), lane_load<V>(&last[b]), lane_load<V>(&run_direction[b]), lane_load<V>(&counted[b])};
    }
    template <class V>
    void store(size_t b, const SwingOf<V>& swing, const RunOf<V>& run) {
        lane_store(&extreme[b], swing.extreme), lane_store(&swing_direction[b], swing.direction);
        lane_store(&from[b], run.from), lane_store(&last[b], run.last), lane_store(&run_direction[b], run.direction);
        lane_store(&counted[b], run.counted);
    }
    template <class V>
    static V lane_load(const float* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    template <class V>
    static void lane_store(float* p, V v) {
        std::memcpy(p, &v, sizeof v);
    }
};

struct FlashLimiter::Group {
    Rule rule;
    Counts counts;
    // Frames, from this one, that its last second still holds more than the budget, by each reading.
    std::array<float, 2> over_for{0, 0};

    void start(float l) { *this = Group{}, rule.start(l); }
    void age() {
        counts.age();
        for (float& f : over_for) f = std::max(f - 1, 0.0f);
    }
    // Counts the transitions that the light `l` makes next, at the thresholds `at`, and follows it.
    // Where one takes a reading over its budget, its last second holds more than the budget until
    // the oldest of them (the fifth newest before it) leaves the second. The transitions, by each
    // reading.
    std::array<bool, 2> advance(float l, Thresholds at) {
        const auto t = rule.transitions(l, at);
        if (t[0] && !counts.swing.has_room()) over_for[0] = std::max(over_for[0], window - counts.swing.frames_since(budget - 1));
        if (t[1] && !counts.run.has_room()) over_for[1] = std::max(over_for[1], window - counts.run.frames_since(budget - 1));
        counts.count(t);
        rule.follow(l, at);
        return t;
    }
};

FlashLimiter::Colours::Colours(const WordChannels& c) {
    const auto fill = [](const uint8_t* eight_bit, int codes, float* linear, uint32_t* cells) {
        for (int q = 0; q < codes; ++q) linear[q] = flashes::linear(eight_bit[q]);
        uint32_t halfway[63];
        for (int q = 0; q + 1 < codes; ++q)
            halfway[q] = __builtin_bit_cast(uint32_t, float(linear_of((eight_bit[q] + eight_bit[q + 1]) / 2.0 / 255.0)));
        int below = 0;  // halfway lights in the cells before this one
        for (uint32_t cell = 0; cell < uint32_t(Colours::cells); ++cell) {
            uint32_t low = Colours::no_halfway;
            if (below < codes - 1 && halfway[below] >> Colours::cell_shift == cell) low = halfway[below++] & Colours::low_bits;
            if (below < codes - 1 && halfway[below] >> Colours::cell_shift == cell)
                throw std::logic_error("two codes' halfway lights in one cell of the nearest codes' table");
            cells[cell] = uint32_t(below - (low != Colours::no_halfway)) << Colours::code_shift | low;
        }
    };
    fill(c.red, 32, red, red_cells);
    fill(c.green, 64, green, green_cells);
    fill(c.blue, 32, blue, blue_cells);
    for (int w = 0; w < 65536; ++w) {
        float rgb[3];
        of(uint16_t(w), rgb);
        light16[w] = uint16_t(std::lround(std::min(luminance_of(rgb), 1.0f) * 65535));
    }
}

namespace {

// The passes over the pixels that the CPU runs, by their lanes, the widest last.
std::vector<std::pair<int, const FlashLimiter::PixelPasses*>> runnable_pixel_passes() {
    std::vector<std::pair<int, const FlashLimiter::PixelPasses*>> passes{{4, &PixelLanes<lanes::Float4>::passes}};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) passes.push_back({8, &avx2_pixel_passes});
#endif
    return passes;
}

}  // namespace

FlashLimiter::FlashLimiter(int width, int height, const WordChannels& channels, size_t threads)
    : FlashLimiter(width, height, channels, std::make_unique<WorkPool>(threads), nullptr) {}

FlashLimiter::FlashLimiter(int width, int height, const WordChannels& channels, WorkPool& pool)
    : FlashLimiter(width, height, channels, nullptr, &pool) {}

FlashLimiter::FlashLimiter(int width, int height, const WordChannels& channels, std::unique_ptr<WorkPool> own, WorkPool* shared)
    : width_(width), height_(height), across_(width / block), down_(height / block), groups_across_(across_ / group),
      groups_down_(down_ / group), own_pool_(std::move(own)), pool_(own_pool_ ? own_pool_.get() : shared),
      pixel_passes_(runnable_pixel_passes().back().second), colours_(std::make_unique<Colours>(channels)) {
    if (width % tile || height % tile || width <= 0 || height <= 0)
        throw std::invalid_argument("the flash limiter needs a picture of whole tiles");
    const size_t pixels = size_t(width) * height, blocks = size_t(across_) * down_, groups = size_t(groups_across_) * groups_down_;
    for (auto* v : {&mean_[0], &mean_[1], &mean_[2], &extreme_, &from_, &last_}) v->resize(pixels);
    pixel_flags_.resize(pixels);
    pixel_turns_.resize(pixels * budget);
    blocks_ = std::make_unique<Blocks>(blocks);
    settle_.resize(blocks);
    drawn_colour_.resize(blocks * 3);
    shown_light_.resize(blocks);
    turns_.resize(blocks);
    flags_.resize(blocks);
    hold_.resize(blocks);
    held_.resize(blocks);
    hold_rows_.resize(size_t(down_) * width);
    held_rows_.resize(size_t(down_) * width);
    groups_.resize(groups);
    drawn_groups_.resize(groups);
    group_flags_.resize(groups);
    tiles_.resize(size_t(width / tile) * (height / tile));
    // Where a pixel samples the blocks' looks, between their centres, along one axis.
    const auto taps = [](int pixels, int blocks) {
        std::vector<Tap> out(static_cast<size_t>(pixels));
        for (int at = 0; at < pixels; ++at) {
            const float u = (at + 0.5f) / block - 0.5f;
            const int low = int(std::floor(u));
            out[size_t(at)] = {std::clamp(low, 0, blocks - 1), std::clamp(low + 1, 0, blocks - 1), u - float(low)};
        }
        return out;
    };
    column_taps_ = taps(width, across_);
    row_taps_ = taps(height, down_);
    shown_.resize(pixels);
}

std::vector<int> FlashLimiter::runnable_lane_widths() {
    std::vector<int> widths;
    for (const auto& [lanes, passes] : runnable_pixel_passes()) widths.push_back(lanes);
    return widths;
}

void FlashLimiter::use_lane_width(int lanes) {
    for (const auto& [width, passes] : runnable_pixel_passes())
        if (width == lanes) pixel_passes_ = passes;
}

FlashLimiter::~FlashLimiter() = default;

// Each block's drawn colour and light as shown last (and every pixel's running mean followed to its
// drawn colour); its state a frame older, caught up with that light; whether it would turn now,
// and go over its budget.
void FlashLimiter::read_blocks(const uint16_t* drawn, size_t first_row, size_t last_row) {
    using V = lanes::Float4;
    using M = lanes::Mask4;
    using lanes::higher, lanes::lower, lanes::splat;
    constexpr int n = 4;  // as the lanes below are written
    pixel_passes_->read(pixels(drawn), first_row, last_row, drawn_colour_.data(), shown_light_.data());
    Blocks& w = *blocks_;
    // The most settling of each column's blocks above, here and below, with a column more at
    // either edge (the edge's own).
    std::vector<float> around(static_cast<size_t>(across_) + 2);
    for (size_t by = first_row; by < last_row; ++by) {
        for (size_t b = by * across_; b < (by + 1) * across_; ++b) {
            constexpr float area = block * block;
            for (int k = 0; k < 3; ++k) drawn_colour_[3 * b + k] /= area;
            shown_light_[b] /= area * 65535;
            flags_[b] = 0;
        }
        if (fresh_) continue;
        const float *above = &settle_[(by ? by - 1 : by) * across_], *here = &settle_[by * across_],
                    *below = &settle_[std::min(by + 1, size_t(down_) - 1) * across_];
        for (size_t bx = 0; bx < size_t(across_); ++bx) around[bx + 1] = std::max({above[bx], here[bx], below[bx]});
        around.front() = around[1], around.back() = around[size_t(across_)];
        for (size_t bx = 0; bx < size_t(across_); bx += n) {
            const size_t b = by * across_ + bx;
            Counts* counts = &w.counts[b];
            for (int i = 0; i < n; ++i) counts[i].age();
            // No room for one more transition within a second, by each reading (the lanes made at
            // once, not one by one through memory).
            const auto oldest = [&](const Ages Counts::*reading) {
                return V{float((counts[0].*reading).frames_since(budget - 1)), float((counts[1].*reading).frames_since(budget - 1)),
                         float((counts[2].*reading).frames_since(budget - 1)), float((counts[3].*reading).frames_since(budget - 1))};
            };
            const M swing_full = oldest(&Counts::swing) < window, run_full = oldest(&Counts::run) < window;
            const V excess = lower(Blocks::lane_load<V>(&w.excess[b]) + 1, splat<V>(255));
            // A block settles while its neighbours do, a little less the further they are, so that a
            // held area is held whole and lets go gradually towards its edges. (Its own last
            // settling, among them, is its own.)
            const V near = higher(higher(Blocks::lane_load<V>(&around[bx]), Blocks::lane_load<V>(&around[bx + 1])),
                                  Blocks::lane_load<V>(&around[bx + 2]));
            const V settle = higher(Blocks::lane_load<V>(&w.settle[b]), near - spread_frames);
            SwingOf<V> swing = w.swing<V>(b);
            RunOf<V> run = w.run<V>(b);
            const V shown = Blocks::lane_load<V>(&shown_light_[b]);
            const M shown_swing = swing.step(shown, counting.change, counting.darker), shown_run = run.step(shown, counting.change, counting.darker);
            // What it would show unless held further: the drawn light, mixed with its running mean as
            // it settles (its pixels' own, kept short of transitions too often, as they are shown).
            const V hold = settle / ease_frames;
            V aimed[3];
            for (int k = 0; k < 3; ++k) {
                const float* c = &drawn_colour_[3 * b + size_t(k)];
                const V drawn_k{c[0], c[3], c[6], c[9]};
                aimed[k] = mix(drawn_k, mix(Blocks::lane_load<V>(&w.mean[k][b]), drawn_k, mean_weight), hold);
            }
            SwingOf<V> next_swing = swing;
            RunOf<V> next_run = run;
            const V aim = luminance_of(aimed);
            const M by_swing = next_swing.step(aim, counting.change, counting.darker), by_run = next_run.step(aim, counting.change, counting.darker);
            const M over = (by_swing & swing_full) | (by_run & run_full);
            const M turns = (by_swing & 1) | (by_run & 2);
            const M flags = ((by_swing | by_run) & 1) | (((excess < window) | over) & 2) | (shown_swing & 4) | (shown_run & 8);
            for (int i = 0; i < n; ++i) turns_[b + size_t(i)] = uint8_t(turns[i]), flags_[b + size_t(i)] = uint8_t(flags[i]);
            w.store(b, swing, run);
            Blocks::lane_store(&w.excess[b], excess);
            Blocks::lane_store(&w.settle[b], settle);
        }
    }
}

// Each group of blocks counts its own transitions twice: in its light as shown (last frame's,
// followed now), to tell whether this frame's drawn light would go over its budget; and in its
// light as drawn, at the analyzer's own thresholds, to tell whether the picture as drawn flickers
// over its budget there by each reading, as the analyzer would find it.
void FlashLimiter::read_groups(size_t first_row, size_t last_row) {
    for (size_t gy = first_row; gy < last_row; ++gy)
        for (int gx = 0; gx < groups_across_; ++gx) {
            const size_t g = size_t(gy) * groups_across_ + gx;
            float shown = 0, drawn = 0;
            for (int y = 0; y < group; ++y)
                for (int x = 0; x < group; ++x) {
                    const size_t b = size_t(gy * group + y) * across_ + gx * group + x;
                    shown += shown_light_[b];
                    drawn += luminance_of(&drawn_colour_[3 * b]);
                }
            shown /= group * group;
            drawn /= group * group;
            group_flags_[g] = 0;
            if (fresh_) {
                groups_[g].start(drawn);
                drawn_groups_[g].start(drawn);
                continue;
            }
            Group& s = groups_[g];
            Group& d = drawn_groups_[g];
            s.age();
            d.age();
            const auto shown_turned = s.advance(shown, counting);  // last frame's, counted now
            const auto would = s.rule.transitions(drawn, counting);
            const bool over = s.counts.over_budget(would);
            d.advance(drawn, analyzers);
            const bool flickers = std::min(d.counts.swing.frames_since(0), d.counts.run.frames_since(0)) <= flicker_frames;
            group_flags_[g] = uint8_t(over | (d.over_for[0] > 0) << 1 | (d.over_for[1] > 0) << 2 | flickers << 3 |
                                      shown_turned[0] << 4 | shown_turned[1] << 5 | would[0] << 6 | would[1] << 7);
        }
}

// Each block's next state, and how much of it the pixels hold.
void FlashLimiter::decide_blocks(size_t first_row, size_t last_row) {
    const bool groups_hold = groups_over_share_ >= group_over_share;
    for (size_t by = first_row; by < last_row; look_along(by++))
        for (size_t bx = 0; bx < size_t(across_); ++bx) {
            const size_t b = by * across_ + bx;
            const float* d = &drawn_colour_[3 * b];
            Blocks& w = *blocks_;
            if (fresh_) {
                w.start(b, d);
                hold_[b] = held_[b] = settle_[b] = 0;
                continue;
            }
            const float hold = w.settle[b] / ease_frames;
            const std::array<bool, 2> t{(turns_[b] & 1) != 0, (turns_[b] & 2) != 0};
            const bool counted = (t[0] || t[1]) && turning_share_ >= counted_share;  // as the analyzer counts it
            // The group's own transitions, where the picture as drawn flickers over enough groups'
            // budgets by one reading.
            const uint8_t g = group_flags_[(by / group) * groups_across_ + bx / group];
            // And every block, where the picture has made its budget of transitions: held whole, no
            // edge between held blocks and others lets a transition through.
            bool held = picture_held_ || ((g & 1) && groups_hold);
            if (counted && !held) {
                const bool over = w.counts[b].over_budget(t);
                if (!over || excess_share_ < excess_share) {  // one more may be
                    if (over) w.excess[b] = 0;
                    w.counts[b].count(t);
                } else {
                    held = true;
                }
            }
            // Once held it settles, easing back, for half a second, and longer while its group's drawn
            // light still flickers over its budget, and over enough of the picture to hold.
            const bool flickers = (g & 8) && (g & 6) && groups_hold;
            float& settle = w.settle[b];
            settle = held || (settle > 0 && flickers) ? ease_frames : std::max(settle - 1, 0.0f);
            for (int k = 0; k < 3; ++k) w.mean[k][b] = mix(w.mean[k][b], d[k], mean_weight);
            settle_[b] = settle;
            hold_[b] = held ? 1 : hold;
            held_[b] = held ? 1 : 0;
        }
}

// The looks of the blocks of the row `by` at every column of pixels, between the blocks' centres:
// the first half of the pixels' interpolation, shared by the rows of pixels on either side.
void FlashLimiter::look_along(size_t by) {
    const float *hold = &hold_[by * across_], *held = &held_[by * across_];
    float *hold_row = &hold_rows_[by * width_], *held_row = &held_rows_[by * width_];
    if (std::all_of(hold, hold + across_, [](float h) { return h <= 0; })) {  // nothing holds, nothing is held
        std::fill_n(hold_row, width_, 0.0f);
        std::fill_n(held_row, width_, 0.0f);
        return;
    }
    for (size_t x = 0; x < size_t(width_); ++x) {
        const Tap& column = column_taps_[x];
        hold_row[x] = mix(hold[column.first], hold[column.second], column.weight);
        held_row[x] = mix(held[column.first], held[column.second], column.weight);
    }
}

// Which tiles must be shown as held: those where any pixel's hold, interpolated between the
// centres of its block and the neighbouring ones, may be above nothing.
void FlashLimiter::mark_tiles() {
    constexpr int blocks_per_tile = tile / block;
    const int tiles_across = width_ / tile;
    for (size_t t = 0; t < tiles_.size(); ++t) {
        const int tx = int(t) % tiles_across, ty = int(t) / tiles_across;
        bool any = false;
        for (int by = std::max(0, ty * blocks_per_tile - 1); by < std::min(down_, (ty + 1) * blocks_per_tile + 1) && !any; ++by)
            for (int bx = std::max(0, tx * blocks_per_tile - 1); bx < std::min(across_, (tx + 1) * blocks_per_tile + 1); ++bx)
                if (hold_[size_t(by) * across_ + bx] > 0) {
                    any = true;
                    break;
                }
        tiles_[t] = any;
    }
}

// The picture as shown, pixel by pixel (limiter_pixels.h); on the first frame, as drawn, every
// pixel's state starting from it.
FlashLimiter::Pixels FlashLimiter::pixels(const uint16_t* drawn) {
    return {colours_.get(), drawn, shown_.data(), {mean_[0].data(), mean_[1].data(), mean_[2].data()}, extreme_.data(), from_.data(),
            last_.data(), pixel_flags_.data(), pixel_turns_.data(), hold_rows_.data(), held_rows_.data(),
            tiles_.data(), row_taps_.data(), width_, across_, frame_};
}

void FlashLimiter::show_rows(const uint16_t* drawn, int first_row, int last_row) {
    if (!fresh_) return pixel_passes_->show(pixels(drawn), first_row, last_row);
    const Colours& c = *colours_;
    for (size_t p = size_t(first_row) * width_; p < size_t(last_row) * width_; ++p) {
        float d[3];
        c.of(drawn[p], d);
        for (int k = 0; k < 3; ++k) mean_[k][p] = uint16_t(d[k] * 65535 + 0.5f);
        extreme_[p] = from_[p] = last_[p] = c.light16[drawn[p]];
        pixel_flags_[p] = 0;
        std::fill_n(&pixel_turns_[p * budget], budget, -1000);
        shown_[p] = drawn[p];
    }
}

const std::vector<uint16_t>& FlashLimiter::limit(const uint16_t* drawn) {
    const size_t parts = pool_->threads() == 1 ? 1 : 4 * pool_->threads();
    // Bands of whole rows of groups, each band's blocks read before its groups.
    pool_->run(parts, [&](size_t part) {
        const size_t first = groups_down_ * part / parts, last = groups_down_ * (part + 1) / parts;
        read_blocks(drawn, first * group, last * group);
        read_groups(first, last);
    });
    size_t turning = 0, excess = 0, groups_over[2] = {};
    // By each reading: the blocks and groups whose light as shown last turned, and that would now.
    size_t shown_turning[2] = {}, groups_shown_turning[2] = {}, would_turn[2] = {}, groups_would_turn[2] = {};
    for (size_t b = 0; b < flags_.size(); ++b) {
        const uint8_t f = flags_[b];
        turning += f & 1, excess += (f >> 1) & 1;
        for (int r = 0; r < 2; ++r) shown_turning[r] += (f >> (2 + r)) & 1, would_turn[r] += (turns_[b] >> r) & 1;
    }
    for (const uint8_t f : group_flags_) {
        groups_over[0] += (f >> 1) & 1, groups_over[1] += (f >> 2) & 1;
        for (int r = 0; r < 2; ++r) groups_shown_turning[r] += (f >> (4 + r)) & 1, groups_would_turn[r] += (f >> (6 + r)) & 1;
    }
    turning_share_ = float(double(turning) / flags_.size());
    excess_share_ = float(double(excess) / flags_.size());
    groups_over_share_ = float(double(std::max(groups_over[0], groups_over[1])) / group_flags_.size());
    // The last frame shown, counted by each reading now that its blocks and groups have followed it;
    // this one held where it would be one transition of the picture more than the budget within a
    // second by either.
    constexpr uint64_t second = (uint64_t{1} << frames_per_second) - 1;
    const auto share_of = [](size_t n, size_t of) { return float(double(n) / double(of)); };
    const auto turns = [&](const size_t (&blocks)[2], const size_t (&groups)[2], int r) {
        return share_of(blocks[r], flags_.size()) >= picture_share || share_of(groups[r], group_flags_.size()) >= picture_share;
    };
    picture_held_ = false;
    for (int r = 0; r < 2; ++r) {
        picture_turns_[r] = fresh_ ? 0 : ((picture_turns_[r] << 1) | turns(shown_turning, groups_shown_turning, r)) & second;
        const bool full = std::popcount(picture_turns_[r] & (second >> 1)) >= picture_budget;
        picture_held_ = picture_held_ || (full && turns(would_turn, groups_would_turn, r));
    }
    pool_->run(parts, [&](size_t part) { decide_blocks(down_ * part / parts, down_ * (part + 1) / parts); });
    mark_tiles();
    pool_->run(parts, [&](size_t part) { show_rows(drawn, int(height_ * part / parts), int(height_ * (part + 1) / parts)); });
    fresh_ = false;
    ++frame_;
    return shown_;
}

}  // namespace lightshow::flashes
