#include "flashes/analyzer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace lightshow::flashes {

bool Second::fails() const { return flashes > max_transitions / 2.0 || red_flashes > max_transitions / 2.0; }

std::vector<const Second*> Report::failing() const {
    std::vector<const Second*> out;
    for (const auto& s : seconds)
        if (s.fails()) out.push_back(&s);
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

std::string json_second(const Second& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"second\": %d, \"flashes\": %.1f, \"red_flashes\": %.1f, \"area\": %.3f, \"red_area\": %.3f, "
                  "\"worst_window_ends_s\": %.3f, \"verdict\": \"%s\"}",
                  s.second, s.flashes, s.red_flashes, s.area, s.red_area, s.worst_at_s, s.fails() ? "fail" : "pass");
    return line;
}

std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) q += c;
    }
    return q + "\"";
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
    std::string out = "{\n  \"source\": " + quoted(source) + ",\n" + head + "  \"failing_seconds\": [";
    for (size_t i = 0; i < fail.size(); ++i) out += (i ? ", " : "") + std::to_string(fail[i]->second);
    out += "],\n  \"worst\": [\n";
    const auto top = worst(5);
    for (size_t i = 0; i < top.size(); ++i) out += "    " + json_second(*top[i]) + (i + 1 < top.size() ? ",\n" : "\n");
    out += "  ],\n  \"seconds\": [\n";
    for (size_t i = 0; i < seconds.size(); ++i) out += "    " + json_second(seconds[i]) + (i + 1 < seconds.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

Analyzer::Analyzer(int width, int height, long first_frame) : pixels_(static_cast<size_t>(width) * height) {
    report_.width = width;
    report_.height = height;
    report_.first_frame = first_frame;
}

void Analyzer::find_turns(const uint8_t* rgb, int first, int last, Tally& tally) {
    constexpr float any_level = std::numeric_limits<float>::infinity();
    const bool opening = report_.frames == 0;
    const ColourTables& colour = ColourTables::get();
    const size_t end = static_cast<size_t>(last) * report_.width;
    for (size_t p = static_cast<size_t>(first) * report_.width; p < end; ++p) {
        const uint8_t* c = rgb + 3 * p;
        Pixel& px = pixels_[p];
        const float l = colour.luminance(c[0], c[1], c[2]), red = red_value(c[0], c[1], c[2]);
        px.turn = px.red_turn = 0;
        if (opening) {
            px.luminance.start(l);
            px.red.start(red);
            continue;
        }
        if (px.luminance.step(l, min_change, darker_below)) {
            px.turn = px.luminance.direction;
            ++(px.turn > 0 ? tally.up : tally.down);
        }
        if (px.red.step(red, min_red_change, any_level)) {
            px.red_turn = px.red.direction;
            ++(px.red_turn > 0 ? tally.red_up : tally.red_down);
        }
    }
}

void Analyzer::count_flashes(int first, int last, const Tally& frame, Tally& tally) {
    constexpr uint64_t window = (uint64_t{1} << frames_per_second) - 1;
    const double area = min_area * double(pixels_.size());
    const bool flashing_area = frame.up + frame.down >= area, red_flashing_area = frame.red_up + frame.red_down >= area;
    const size_t end = static_cast<size_t>(last) * report_.width;
    for (size_t p = static_cast<size_t>(first) * report_.width; p < end; ++p) {
        Pixel& px = pixels_[p];
        const bool flashing = px.turn != 0 && flashing_area;
        const bool red_flashing = px.red_turn != 0 && red_flashing_area;
        px.recent = ((px.recent << 1) | flashing) & window;
        px.recent_red = ((px.recent_red << 1) | red_flashing) & window;
        ++tally.general[std::popcount(px.recent)];
        ++tally.red[std::popcount(px.recent_red)];
    }
}

namespace {

// The most transitions that at least `min_area` of the pixels made, and the share that made
// more than the limit allows.
std::pair<int, double> over_area(const uint32_t (&tally)[frames_per_second + 1], double pixels) {
    double at_least = 0, over = 0;
    int transitions = 0;
    for (int k = frames_per_second; k >= 0; --k) {
        at_least += tally[k];
        if (k > max_transitions) over = at_least;
        if (!transitions && at_least >= min_area * pixels) transitions = k;
    }
    return {transitions, over / pixels};
}

}  // namespace

namespace {

// Runs `work(first_row, last_row, part)` over the rows, shared out among the cores.
template <class Work>
void in_parts(int rows, int parts, const Work& work) {
    std::vector<std::thread> helpers;
    for (int i = 1; i < parts; ++i) helpers.emplace_back([&, i] { work(rows * i / parts, rows * (i + 1) / parts, i); });
    work(0, rows / parts, 0);
    for (auto& t : helpers) t.join();
}

}  // namespace

void Analyzer::add(const uint8_t* rgb) {
    const int parts = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<Tally> tallies(parts);
    in_parts(report_.height, parts, [&](int first, int last, int i) { find_turns(rgb, first, last, tallies[i]); });
    Tally turns;
    for (const Tally& t : tallies) {
        turns.up += t.up, turns.down += t.down;
        turns.red_up += t.red_up, turns.red_down += t.red_down;
    }
    tallies.assign(parts, Tally{});
    in_parts(report_.height, parts, [&](int first, int last, int i) { count_flashes(first, last, turns, tallies[i]); });
    for (int i = 1; i < parts; ++i)
        for (int k = 0; k <= frames_per_second; ++k) {
            tallies[0].general[k] += tallies[i].general[k];
            tallies[0].red[k] += tallies[i].red[k];
        }

    const double pixels = double(pixels_.size());
    const auto [transitions, area] = over_area(tallies[0].general, pixels);
    const auto [red_transitions, red_area] = over_area(tallies[0].red, pixels);
    // The window of the last second's frames counts for the second its middle lies in.
    const long frame = report_.first_frame + report_.frames++;
    const long second = std::max(report_.first_frame, frame - frames_per_second / 2) / frames_per_second;
    if (report_.seconds.empty() || report_.seconds.back().second < second) report_.seconds.push_back({int(second)});
    Second& s = report_.seconds.back();
    if (transitions / 2.0 > s.flashes || (transitions / 2.0 == s.flashes && area > s.area))
        s.worst_at_s = double(frame + 1) / frames_per_second;
    s.flashes = std::max(s.flashes, transitions / 2.0);
    s.red_flashes = std::max(s.red_flashes, red_transitions / 2.0);
    s.area = std::max(s.area, area);
    s.red_area = std::max(s.red_area, red_area);
}

}  // namespace lightshow::flashes
