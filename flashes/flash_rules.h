// The limits a picture's flashes are held to (WCAG 2.x success criterion 2.3.1, ITU-R BT.1702),
// and the rule that finds the transitions of one series of light, a pixel's or an area's mean.
// The analyzer measures with it; the gentle mode's limiter (flash_limiter.h) follows the same
// rule and keeps the picture within it.
#pragma once

#include "flashes/lanes.h"

#include <cstdint>

namespace lightshow::flashes {

// A general flash is a pair of opposing changes in relative luminance of at least `min_change`
// where the darker state is below `darker_below`; a red flash a pair of opposing changes of at
// least `min_red_change` in the red value of a saturated red.
inline constexpr float min_change = 0.1f;
inline constexpr float darker_below = 0.8f;
inline constexpr float min_red_change = 20.0f;
inline constexpr double red_saturation = 0.8;  // R / (R + G + B), linear
inline constexpr double red_scale = 320;       // red value = (R - G - B) * 320, linear

// The show's frame rate, which the flash rules count in: written here, on the lowest floor that
// needs it.
inline constexpr int frames_per_second = 60;
// More than three flashes, that is more than six transitions, within any second fail where they
// cover `min_area` of the screen or more.
inline constexpr int max_transitions = 6;
inline constexpr double min_area = 0.25;

// Relative luminance: the weights of linear red, green and blue (ITU-R BT.709, sRGB).
inline constexpr float luminance_weight[3] = {0.2126f, 0.7152f, 0.0722f};

// sRGB's 8-bit code to linear light, 0..1; and any level of sRGB's, 0..1.
float linear(uint8_t code);
double linear_of(double srgb);
// Relative luminance of an sRGB colour.
float luminance(uint8_t r, uint8_t g, uint8_t b);
// The red value of a saturated red, 0 for any other colour: of an sRGB colour, or of one in
// linear light (the mean of an area's light).
float red_value(uint8_t r, uint8_t g, uint8_t b);
float red_value_linear(float r, float g, float b);

// The same, by table, for the analyzer's inner loop.
struct ColourTables {
    float linear[256];
    float luminance_r[256], luminance_g[256], luminance_b[256];
    static const ColourTables& get();
    float luminance(uint8_t r, uint8_t g, uint8_t b) const { return luminance_r[r] + luminance_g[g] + luminance_b[b]; }
};

// One pixel's turning points. A transition is a change of at least `threshold` away from the
// last extreme, against the direction of the last transition (either way at first), with the
// darker of the two below `darker` (general flashes) or at any level (red, `darker` above the
// scale). Changes in the direction of the last transition move the extreme on; smaller ones back
// are wiggles and leave it. Written for one value (V = float) and for lanes of them (lanes.h).
template <class V>
struct SwingOf {
    V extreme{};
    V direction{};  // of the last transition: +1 up, -1 down, 0 none yet

    // True (in each lane) where `value` makes a transition.
    auto step(V value, float threshold, float darker) {
        using namespace lanes;
        const V zero{}, up = splat<V>(1), down = splat<V>(-1);
        const auto onward = either(both(direction > zero, value >= extreme), both(direction < zero, value <= extreme));
        const auto rises = value > extreme;
        const V change = select(rises, value - extreme, extreme - value), lower = select(rises, extreme, value);
        const auto turns = both(none(onward), both(change >= splat<V>(threshold), lower < splat<V>(darker)));
        direction = select(turns, select(rises, up, down), direction);
        extreme = select(either(onward, turns), value, extreme);
        return turns;
    }
    void start(V value) { extreme = value, direction = V{}; }
};
using Swing = SwingOf<float>;

// The stricter reading of the same rule: a transition is a run of change in one direction that
// adds up to `threshold`, with the darker end below `darker`. A run counts once however far it
// goes; any change back starts a new run, so a wavering change counts where Swing sees a wiggle.
template <class V>
struct RunOf {
    V from{}, last{};
    V direction{};  // of the run under way: +1 up, -1 down, 0 none yet
    V counted{};    // 1 once the run under way has made its transition

    // True (in each lane) where `value` completes a transition.
    auto step(V value, float threshold, float darker) {
        using namespace lanes;
        const V zero{}, one = splat<V>(1);
        const V d = select(value > last, one, splat<V>(-1));
        const auto starts = both(value != last, d != direction);
        direction = select(starts, d, direction);
        from = select(starts, last, from);
        counted = select(starts, zero, counted);
        last = value;
        const auto rises = value > from;
        const V change = select(rises, value - from, from - value), lower = select(rises, from, value);
        const auto completes = both(both(counted == zero, direction != zero), both(change >= splat<V>(threshold), lower < splat<V>(darker)));
        counted = select(completes, one, counted);
        return completes;
    }
    void start(V value) { from = last = value, direction = counted = V{}; }
};
using Run = RunOf<float>;

}  // namespace lightshow::flashes
