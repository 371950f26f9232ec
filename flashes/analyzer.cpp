#include "flashes/analyzer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace lightshow::flashes {

std::string name_of(const Reading& r) {
    const std::string scale = r.block == 1 ? "pixels" : std::to_string(r.block) + "x" + std::to_string(r.block);
    return scale + (r.count == Count::local ? " local" : r.count == Count::picture ? " picture" : "") + (r.runs ? " runs" : "");
}

void Measure::take_worst(const Measure& m) {
    flashes = std::max(flashes, m.flashes);
    red_flashes = std::max(red_flashes, m.red_flashes);
    area = std::max(area, m.area);
    red_area = std::max(red_area, m.red_area);
}

std::vector<const Second*> Report::failing() const {
    std::vector<const Second*> out;
    for (const auto& s : seconds)
        if (s.fails()) out.push_back(&s);
    return out;
}

std::vector<const Second*> Report::failing(size_t reading) const {
    std::vector<const Second*> out;
    for (const auto& s : seconds)
        if (s.by_reading[reading].fails()) out.push_back(&s);
    return out;
}

std::vector<const Second*> Report::worst(size_t n) const {
    std::vector<const Second*> out;
    for (const auto& s : seconds) out.push_back(&s);
    std::stable_sort(out.begin(), out.end(), [](const Second* a, const Second* b) {
        const double fa = std::max(a->flashes, a->red_flashes), fb = std::max(b->flashes, b->red_flashes);
        return fa != fb ? fa > fb : a->area > b->area;
    });
    out.resize(std::min(n, out.size()));
    return out;
}

namespace {

std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) q += c;
    }
    return q + "\"";
}

std::string json_second(const Second& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"second\": %d, \"flashes\": %.1f, \"red_flashes\": %.1f, \"area\": %.3f, \"red_area\": %.3f, "
                  "\"worst_window_ends_s\": %.3f, \"verdict\": \"%s\", \"readings\": {",
                  s.second, s.flashes, s.red_flashes, s.area, s.red_area, s.worst_at_s, s.fails() ? "fail" : "pass");
    std::string out = line;
    for (size_t i = 0; i < readings.size(); ++i) {
        const Measure& m = s.by_reading[i];
        std::snprintf(line, sizeof line, "%s: %.1f", quoted(name_of(readings[i])).c_str(), std::max(m.flashes, m.red_flashes));
        out += (i ? ", " : "") + std::string(line);
    }
    return out + "}}";
}

}  // namespace

std::string Report::json(const std::string& source) const {
    const auto fail = failing();
    char head[512];
    std::snprintf(head, sizeof head,
                  "  \"frames\": %ld,\n  \"frames_per_second\": %d,\n  \"width\": %d,\n  \"height\": %d,\n"
                  "  \"limits\": {\"min_change\": %.2f, \"darker_below\": %.2f, \"min_red_change\": %.0f, "
                  "\"max_flashes_per_second\": %d, \"min_area\": %.2f},\n  \"verdict\": \"%s\",\n",
                  frames, frames_per_second, width, height, double(min_change), double(darker_below),
                  double(min_red_change), max_transitions / 2, min_area, fail.empty() ? "pass" : "fail");
    const auto seconds_list = [](const std::vector<const Second*>& list) {
        std::string out = "[";
        for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::to_string(list[i]->second);
        return out + "]";
    };
    std::string out = "{\n  \"source\": " + quoted(source) + ",\n" + head + "  \"deciding_readings\": [";
    for (size_t r = 0, n = 0; r < readings.size(); ++r)
        if (readings[r].deciding()) out += (n++ ? ", " : "") + quoted(name_of(readings[r]));
    out += "],\n  \"failing_seconds\": " + seconds_list(fail);
    out += ",\n  \"failing_seconds_by_reading\": {";
    for (size_t r = 0; r < readings.size(); ++r) out += (r ? ", " : "") + quoted(name_of(readings[r])) + ": " + seconds_list(failing(r));
    out += "},\n  \"worst\": [\n";
    const auto top = worst(5);
    for (size_t i = 0; i < top.size(); ++i) out += "    " + json_second(*top[i]) + (i + 1 < top.size() ? ",\n" : "\n");
    out += "  ],\n  \"seconds\": [\n";
    for (size_t i = 0; i < seconds.size(); ++i) out += "    " + json_second(seconds[i]) + (i + 1 < seconds.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

namespace {

constexpr uint64_t window = (uint64_t{1} << frames_per_second) - 1;

// The most transitions that at least `min_area` of the elements made, and the share that made
// more than the limit allows.
std::pair<int, double> over_area(const uint32_t (&tally)[frames_per_second + 1], double elements) {
    double at_least = 0, over = 0;
    int transitions = 0;
    for (int k = frames_per_second; k >= 0; --k) {
        at_least += tally[k];
        if (k > max_transitions) over = at_least;
        if (!transitions && at_least >= min_area * elements) transitions = k;
    }
    return {transitions, over / elements};
}

// One rule followed over one quantity (light or red) of every element: each one's transitions of
// the last second, a bit a frame (the latest lowest), how many of them before the latest frame
// counted, and which of the last second's frames were a flashing area.
template <class Rule>
struct Series {
    std::vector<Rule> rules;
    std::vector<uint64_t> turns;
    std::vector<uint8_t> counted;
    uint64_t flashing_frames = 0;

    explicit Series(size_t elements) : rules(elements), turns(elements), counted(elements) {}
};

// One frame's transitions, and the elements by how many counted transitions they made in the last
// second: as they stand if this frame proves not to be a flashing area, and as they stand if it is;
// and by how many of their own they made, flashing area or not.
struct Tally {
    uint32_t turned = 0, still = 0;  // still: none in the last second, either way
    uint32_t if_not[frames_per_second + 1] = {}, if_so[frames_per_second + 1] = {}, own[frames_per_second + 1] = {};

    void add(const Tally& t) {
        turned += t.turned, still += t.still;
        for (int k = 0; k <= frames_per_second; ++k) if_not[k] += t.if_not[k], if_so[k] += t.if_so[k], own[k] += t.own[k];
    }
};

// Follows elements [first, last) of `series` to their `values`.
template <class Rule>
void follow(Series<Rule>& series, const float* values, float threshold, float darker, bool opening, size_t first, size_t last,
            Tally& tally) {
    // Whether the frame before this one, and the one now leaving the last second, were flashing areas.
    const bool last_flashing = series.flashing_frames & 1, leaving_flashing = (series.flashing_frames >> (frames_per_second - 1)) & 1;
    Rule* rules = series.rules.data();
    uint64_t* turns = series.turns.data();
    uint8_t* counted = series.counted.data();
    Tally t;
    for (size_t e = first; e < last; ++e) {
        bool turned = false;
        if (opening) rules[e].start(values[e]);
        else turned = rules[e].step(values[e], threshold, darker);
        const uint64_t before = turns[e];
        if (!before && !turned) {
            ++t.still;
            continue;
        }
        const int c = counted[e] + int(before & last_flashing) - int((before >> (frames_per_second - 1)) & leaving_flashing);
        turns[e] = ((before << 1) | turned) & window;
        ++t.own[std::popcount(turns[e])];
        counted[e] = uint8_t(c);
        t.turned += turned;
        ++t.if_not[c];
        ++t.if_so[c + turned];
    }
    tally = t;
}

// This frame's measures of `series`, together, local and as the picture's, from its parts' tallies;
// the frame is recorded as a flashing area (a transition of the picture) or not.
template <class Rule>
std::array<std::pair<int, double>, counts> conclude(Series<Rule>& series, const std::vector<Tally>& parts) {
    Tally all;
    for (const Tally& t : parts) all.add(t);
    const double elements = double(series.rules.size());
    const bool flashing = all.turned >= min_area * elements;
    series.flashing_frames = ((series.flashing_frames << 1) | flashing) & window;
    auto& together = flashing ? all.if_so : all.if_not;
    together[0] += all.still;
    all.own[0] += all.still;
    const int picture = std::popcount(series.flashing_frames);
    return {over_area(together, elements), over_area(all.own, elements), {picture, picture > max_transitions ? 1.0 : 0.0}};
}

}  // namespace

// Each plane gives six readings: pixels first, then each block size, each a multiple of the one
// before (its sums are made from the smaller blocks').
constexpr size_t per_plane = per_block_size;
constexpr size_t planes = readings.size() / per_plane;
static_assert([] {
    for (size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        if (r.block != block_sizes[i / per_plane] || r.count != Count((i / 2) % counts) || r.runs != (i % 2 == 1)) return false;
        if (i / per_plane > 0 && r.block % block_sizes[i / per_plane - 1] != 0) return false;
    }
    return block_sizes[0] == 1;
}());

// A part of a frame's elements to follow on one thread: enough to be worth it.
constexpr size_t elements_per_part = size_t{1} << 15;

// The pixels, or the blocks of one size: each element's light and red value followed by turning
// points and by runs, in one pass over them.
class Analyzer::Plane {
public:
    explicit Plane(size_t elements)
        : size_(elements), swing_light_(elements), swing_red_(elements), run_light_(elements), run_red_(elements) {}

    // This frame's values of every element: the frame's measures in the order of the plane's readings.
    std::array<Measure, per_plane> add(const float* light, const float* red, bool opening, WorkPool& pool) {
        constexpr float any_level = std::numeric_limits<float>::infinity();
        const size_t count = std::clamp<size_t>(size_ / elements_per_part, 1, 4 * pool.threads());
        std::vector<std::array<Tally, 4>> parts(count);
        pool.run(count, [&](size_t part) {
            const size_t first = size_ * part / count, last = size_ * (part + 1) / count;
            auto& t = parts[part];
            follow(swing_light_, light, min_change, darker_below, opening, first, last, t[0]);
            follow(swing_red_, red, min_red_change, any_level, opening, first, last, t[1]);
            follow(run_light_, light, min_change, darker_below, opening, first, last, t[2]);
            follow(run_red_, red, min_red_change, any_level, opening, first, last, t[3]);
        });
        std::vector<Tally> of(parts.size());
        // Together, local and as the picture's, of the light and the red series followed by one rule.
        const auto measure = [&](auto& light_series, auto& red_series, int i) {
            for (size_t p = 0; p < parts.size(); ++p) of[p] = parts[p][i];
            const auto light_measures = conclude(light_series, of);
            for (size_t p = 0; p < parts.size(); ++p) of[p] = parts[p][i + 1];
            const auto red_measures = conclude(red_series, of);
            std::array<Measure, counts> each;
            for (int k = 0; k < counts; ++k)
                each[k] = Measure{light_measures[k].first / 2.0, red_measures[k].first / 2.0, light_measures[k].second,
                                  red_measures[k].second};
            return each;
        };
        const auto swing = measure(swing_light_, swing_red_, 0), run = measure(run_light_, run_red_, 2);
        return {swing[0], run[0], swing[1], run[1], swing[2], run[2]};
    }

private:
    size_t size_;
    Series<Swing> swing_light_, swing_red_;
    Series<Run> run_light_, run_red_;
};

Analyzer::Analyzer(int width, int height, long first_frame)
    : pool_(size_t(width) * height < 2 * elements_per_part ? 1 : std::max(1u, std::thread::hardware_concurrency())) {
    report_.width = width;
    report_.height = height;
    report_.first_frame = first_frame;
    light_.resize(size_t(width) * height);
    red_.resize(light_.size());
    planes_.push_back(std::make_unique<Plane>(light_.size()));
    for (size_t p = 1; p < planes; ++p) {
        const int block = block_sizes[p];
        Blocks b{block, (width + block - 1) / block, (height + block - 1) / block, {}, {}, {}, {}};
        b.sum.resize(size_t(b.across) * b.down * 3);
        b.count.resize(size_t(b.across) * b.down);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ++b.count[size_t(y / block) * b.across + x / block];
        b.light.resize(b.count.size());
        b.red.resize(b.count.size());
        planes_.push_back(std::make_unique<Plane>(b.count.size()));
        blocks_.push_back(std::move(b));
    }
}

Analyzer::~Analyzer() = default;

// Each pixel's light and red value, and the linear colour of each of the smallest blocks summed.
void Analyzer::read_pixels(const uint8_t* rgb) {
    const int w = report_.width, h = report_.height;
    const ColourTables& colour = ColourTables::get();
    Blocks& smallest = blocks_.front();
    const int side = smallest.block;
    const size_t rows = size_t(smallest.down), count = std::clamp<size_t>(light_.size() / elements_per_part, 1, rows);
    pool_.run(count, [&](size_t part) {
        const size_t first = rows * part / count, last = rows * (part + 1) / count;
        const auto row_of_sums = [&](size_t row) { return smallest.sum.begin() + ptrdiff_t(row * smallest.across * 3); };
        std::fill(row_of_sums(first), row_of_sums(last), 0.f);
        for (int y = int(first) * side; y < std::min(h, int(last) * side); ++y) {
            float* sums = &smallest.sum[size_t(y / side) * smallest.across * 3];
            for (int x = 0; x < w; ++x) {
                const size_t p = size_t(y) * w + x;
                const uint8_t* c = rgb + 3 * p;
                light_[p] = colour.luminance(c[0], c[1], c[2]);
                red_[p] = c[0] > c[1] && c[0] > c[2] ? red_value(c[0], c[1], c[2]) : 0.f;
                float* sum = sums + 3 * (x / side);
                for (int k = 0; k < 3; ++k) sum[k] += colour.linear[c[k]];
            }
        }
    });
}

// The larger blocks' sums from the smaller ones; then each block's mean light and red value.
void Analyzer::read_blocks() {
    for (size_t i = 0; i < blocks_.size(); ++i) {
        Blocks& b = blocks_[i];
        if (i > 0) {
            const Blocks& s = blocks_[i - 1];
            const int ratio = b.block / s.block;
            std::fill(b.sum.begin(), b.sum.end(), 0.f);
            for (int y = 0; y < s.down; ++y)
                for (int x = 0; x < s.across; ++x) {
                    const size_t to = 3 * (size_t(y / ratio) * b.across + x / ratio), from = 3 * (size_t(y) * s.across + x);
                    for (int k = 0; k < 3; ++k) b.sum[to + k] += s.sum[from + k];
                }
        }
        for (size_t j = 0; j < b.count.size(); ++j) {
            const float r = b.sum[3 * j] / b.count[j], g = b.sum[3 * j + 1] / b.count[j], bl = b.sum[3 * j + 2] / b.count[j];
            b.light[j] = luminance_weight[0] * r + luminance_weight[1] * g + luminance_weight[2] * bl;
            b.red[j] = red_value_linear(r, g, bl);
        }
    }
}

void Analyzer::add(const uint8_t* rgb) {
    read_pixels(rgb);
    read_blocks();
    const bool opening = report_.frames == 0;
    const long frame = report_.first_frame + report_.frames++;
    // The window of the last second's frames counts for the second its middle lies in.
    const long second = std::max(report_.first_frame, frame - frames_per_second / 2) / frames_per_second;
    if (report_.seconds.empty() || report_.seconds.back().second < second) {
        report_.seconds.emplace_back();
        report_.seconds.back().second = int(second);
    }
    Second& s = report_.seconds.back();
    for (size_t p = 0; p < planes_.size(); ++p) {
        const auto measures = p == 0 ? planes_[p]->add(light_.data(), red_.data(), opening, pool_)
                                     : planes_[p]->add(blocks_[p - 1].light.data(), blocks_[p - 1].red.data(), opening, pool_);
        for (size_t k = 0; k < per_plane; ++k) {
            const Measure& m = measures[k];
            s.by_reading[per_plane * p + k].take_worst(m);
            if (!readings[per_plane * p + k].deciding()) continue;
            if (m.flashes > s.flashes || (m.flashes == s.flashes && m.area > s.area)) s.worst_at_s = double(frame + 1) / frames_per_second;
            s.take_worst(m);
        }
    }
}

}  // namespace lightshow::flashes
