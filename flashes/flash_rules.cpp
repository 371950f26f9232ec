/*
 * Turns sRGB colours into the linear light, relative luminance and saturated-red value that the
 * flash rules compare. One curve, linear_of, fills a 256-entry table on first use; the per-colour
 * functions look levels up there, and ColourTables copies it with the luminance weights already
 * multiplied in.
 */
#include "flashes/flash_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lightshow::flashes {

// Code 10 (10 / 255 = 0.0392) takes the straight part, giving about 0.00304; code 11 (0.0431)
// takes the power.
double linear_of(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

namespace {

const std::array<float, 256>& linear_table() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(linear_of(i / 255.0));
        return t;
    }();
    return table;
}

}  // namespace

float linear(uint8_t code) { return linear_table()[code]; }

float luminance(uint8_t r, uint8_t g, uint8_t b) {
    const auto& t = linear_table();
    return luminance_weight[0] * t[r] + luminance_weight[1] * t[g] + luminance_weight[2] * t[b];
}

// Codes can be compared before the lookup because the curve rises with the code.
float red_value(uint8_t r, uint8_t g, uint8_t b) {
    if (r <= g || r <= b) return 0;  // red cannot be four times green and blue together
    const auto& t = linear_table();
    return red_value_linear(t[r], t[g], t[b]);
}

float red_value_linear(float r, float g, float b) {
    const double sum = double(r) + g + b;
    // Black leaves here, its sum being 0. For 1, 0.1, 0.1 the sum is 1.2 and red passes 0.96,
    // giving 0.8 * 320 = 256.
    if (sum <= 0 || r < red_saturation * sum) return 0;
    return static_cast<float>(std::max(0.0, (double(r) - g - b) * red_scale));
}

// Built once, on the first call; later calls return the same tables.
const ColourTables& ColourTables::get() {
    static const ColourTables tables = [] {
        ColourTables t{};
        for (int i = 0; i < 256; ++i) {
            t.linear[i] = flashes::linear(uint8_t(i));
            t.luminance_r[i] = luminance_weight[0] * flashes::linear(uint8_t(i));
            t.luminance_g[i] = luminance_weight[1] * flashes::linear(uint8_t(i));
            t.luminance_b[i] = luminance_weight[2] * flashes::linear(uint8_t(i));
        }
        return t;
    }();
    return tables;
}

}  // namespace lightshow::flashes
