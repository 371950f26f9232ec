/*
 * Draws a flash report as a bar chart into a Batch, has CpuRenderer paint it and cuts the result
 * to the plot's size. Two mappings set up first, y_of for flash counts and x_of for seconds, place
 * the grid, bars, marks and limit line. Later drawing covers earlier, so the order matters: the
 * grid lies under the bars, each second's marks on its bar, and the limit line over them all.
 */
#include "capture/flash_plot.h"

#include "draw/batch.h"
#include "draw/cpu_renderer.h"
#include "draw/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace lightshow {

std::vector<uint8_t> flash_plot(const flashes::Report& report, const std::string& title) {
    constexpr double left = 56, right = 1004, top = 64, bottom = 344;
    // A flash is a pair of opposite transitions, so the limit in flashes is half the limit in
    // transitions.
    const double limit = flashes::max_transitions / 2.0;
    double most = 30;
    // Rounded up to a multiple of 5, so that the top grid line falls on the plot's upper edge: a
    // worst second of 32 flashes makes the scale end at 35.
    for (const auto& s : report.seconds) most = std::max(most, std::ceil(std::max(s.flashes, s.red_flashes) / 5) * 5);
    // y grows downwards: with `most` at 30, 3 flashes lie 28 above the bottom, at 316.
    const auto y_of = [&](double flashes) { return bottom - flashes / most * (bottom - top); };
    // An empty report counts as one second, which keeps the division for `step` away from zero.
    const double n = std::max<double>(1, double(report.seconds.size()));
    const int first = report.seconds.empty() ? 0 : report.seconds.front().second;
    const double step = (right - left) / n;
    const auto x_of = [&](double second) { return left + (second - first) * step; };

    Batch b;
    b.set_clear_colour(255, 255, 255);
    b.clear();
    b.set_blend(Blend::alpha);
    b.set_alpha(1);
    b.set_line_width(1);
    b.set_colour(0, 0, 0);
    b.text(title, left, 16);
    b.text("flashes a second", left, 40);
    for (int f = 0; f <= int(most); f += 5) {  // the scale, with faint lines across
        b.set_colour(220, 220, 220);
        b.line(left, y_of(f), right, y_of(f));
        b.set_colour(0, 0, 0);
        const std::string label = std::to_string(f);
        // Right-aligned at 8 units a character: "10" starts at 56 - 8 - 16 = 32 and ends 8 short
        // of the plot.
        b.text(label, left - 8 - 8 * double(label.size()), y_of(f) - 8);
    }
    // A bar a second, the worst of the deciding readings; on it a mark for each deciding scale's own
    // worst (its turning points and its runs), as the analyzer counts it, by its colour (the legend's).
    struct Scale {
        flashes::Reading reading;  // by turning points
        uint8_t r, g, b;
    };
    constexpr uint8_t palette[][3] = {{0, 150, 60}, {230, 140, 0}, {150, 0, 170}, {0, 90, 200}, {200, 0, 120},
                                      {0, 160, 160}, {120, 90, 0}, {90, 90, 255}, {255, 80, 160}};
    std::vector<Scale> scales;
    for (const flashes::Reading& r : flashes::readings)
        if (r.deciding() && !r.runs) {
            // After the last colour the palette starts again, so further scales would share
            // colours.
            const uint8_t* c = palette[scales.size() % std::size(palette)];
            scales.push_back({r, c[0], c[1], c[2]});
        }
    for (size_t i = 0; i < report.seconds.size(); ++i) {
        const flashes::Second& s = report.seconds[i];
        const double value = std::max(s.flashes, s.red_flashes);
        s.fails() ? b.set_colour(200, 0, 0) : b.set_colour(40, 40, 40);
        // One unit is left between bars, but a bar is at least 1 wide: with 900 seconds `step` is
        // about 1.05, and the gap alone would leave 0.05.
        if (value > 0) b.fill_rect(x_of(s.second), y_of(value), std::max(1.0, step - 1), bottom - y_of(value));
        for (const Scale& scale : scales) {
            double worst = 0;  // the scale's turning points and its runs
            // Compares block and count but not `runs`, so both kinds of reading count towards the
            // scale's mark.
            for (size_t r = 0; r < flashes::readings.size(); ++r)
                if (flashes::readings[r].block == scale.reading.block && flashes::readings[r].count == scale.reading.count)
                    worst = std::max({worst, s.by_reading[r].flashes, s.by_reading[r].red_flashes});
            if (worst <= 0) continue;
            b.set_colour(scale.r, scale.g, scale.b);
            b.fill_rect(x_of(s.second), y_of(worst) - 1, std::max(1.0, step - 1), 2);
        }
    }
    // The legend beside the words of the scale, in rows as long as the plot is wide.
    double legend = left + 8 * 20, row = 38;
    for (const Scale& scale : scales) {
        const std::string name = flashes::name_of(scale.reading);
        // The swatch and its gap take 16, the name 8 a character, and two more characters separate
        // the entries.
        const double width = 16 + 8 * double(name.size() + 2);
        // An entry that would pass the right edge starts a new row, at the same 20 characters'
        // distance that clears the words "flashes a second".
        if (legend + width > right) legend = left + 8 * 20, row += 18;
        b.set_colour(scale.r, scale.g, scale.b);
        b.fill_rect(legend, row + 6, 12, 4);
        b.text(name, legend + 16, row);
        legend += width;
    }
    b.set_colour(0, 0, 0);
    b.line(left, bottom, right, bottom);
    // Integer division rounds the first label up to a multiple of ten: a clip starting at second
    // 41 is labelled from 50, one starting at 0 from 0.
    for (int t = (first + 9) / 10 * 10; t <= first + int(n); t += 10) {  // seconds along the bottom
        b.line(x_of(t), bottom, x_of(t), bottom + 4);
        const std::string label = std::to_string(t);
        b.text(label, x_of(t) - 4 * double(label.size()), bottom + 8);
    }
    b.text("seconds", right - 56, bottom + 28);
    b.set_colour(200, 0, 0);  // the limit
    b.set_line_width(2);
    b.line(left, y_of(limit), right, y_of(limit));
    b.text("limit: " + std::to_string(flashes::max_transitions / 2) + " a second", left + 8, y_of(limit) - 20);

    CpuRenderer renderer;
    renderer.draw(b);
    std::vector<uint8_t> rgb = PictureScaler(picture_width, picture_height).scale(renderer.picture());
    // Dropping the end of the buffer keeps the top plot_height rows. This holds only while
    // plot_width equals picture_width, as rows of another length would slant the image.
    rgb.resize(static_cast<size_t>(plot_width) * plot_height * 3);
    return rgb;
}

}  // namespace lightshow
