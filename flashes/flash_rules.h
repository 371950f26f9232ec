// The limits a picture's flashes are held to (WCAG 2.x success criterion 2.3.1, ITU-R BT.1702),
// and the rule that finds the transitions of one series of light, a pixel's or an area's mean.
// The analyzer measures with it; the gentle mode's limiter follows the same rule on the GPU
// (draw/shaders/flash_common.glsl, held to this one by a test) and keeps the picture within it.
#pragma once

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

// sRGB's 8-bit code to linear light, 0..1.
float linear(uint8_t code);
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
// are wiggles and leave it.
struct Swing {
    float extreme = 0;
    int8_t direction = 0;  // of the last transition: +1 up, -1 down, 0 none yet

    // True when `value` makes a transition.
    bool step(float value, float threshold, float darker) {
        if ((direction > 0 && value >= extreme) || (direction < 0 && value <= extreme)) {
            extreme = value;
            return false;
        }
        const float change = value > extreme ? value - extreme : extreme - value;
        if (change < threshold || (value < extreme ? value : extreme) >= darker) return false;
        direction = value > extreme ? 1 : -1;
        extreme = value;
        return true;
    }
    void start(float value) { extreme = value, direction = 0; }
};

// The stricter reading of the same rule: a transition is a run of change in one direction that
// adds up to `threshold`, with the darker end below `darker`. A run counts once however far it
// goes; any change back starts a new run, so a wavering change counts where Swing sees a wiggle.
struct Run {
    float from = 0, last = 0;
    int8_t direction = 0;  // of the run under way: +1 up, -1 down, 0 none yet
    bool counted = false;

    // True when `value` completes a transition.
    bool step(float value, float threshold, float darker) {
        if (value != last) {
            const int8_t d = value > last ? 1 : -1;
            if (d != direction) direction = d, from = last, counted = false;
        }
        last = value;
        if (counted) return false;
        const float change = value > from ? value - from : from - value;
        if (direction == 0 || change < threshold || (value < from ? value : from) >= darker) return false;
        counted = true;
        return true;
    }
    void start(float value) { from = last = value, direction = 0, counted = false; }
};

}  // namespace lightshow::flashes
