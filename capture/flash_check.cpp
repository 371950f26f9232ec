/*
 * Feeds frames in order to a flashes::Analyzer, either from the show's renderer or from a given
 * video or folder, and turns the report into a JSON file, a plot and lines on stdout. Measuring
 * ends before anything is written, so a source that fails midway produces neither file. The JSON
 * and the plot are each written through write_whole.
 */
#include "capture/flash_check.h"

#include "capture/flash_plot.h"
#include "capture/frames_in.h"
#include "capture/image_file.h"
#include "capture/offscreen_show.h"
#include "draw/picture.h"
#include "flashes/analyzer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace lightshow {

namespace fs = std::filesystem;

namespace {

// What was measured, in words.
std::string source_of(const CaptureOptions& o) {
    if (!o.input.empty()) return o.input;
    return std::string("lightshow") + (o.gentle ? " --gentle" : "") + ", seed " + std::to_string(o.seed);
}

std::unique_ptr<flashes::Analyzer> measure(const CaptureOptions& o) {
    if (!o.input.empty()) {
        FramesIn in(o.input);
        auto analyzer = std::make_unique<flashes::Analyzer>(in.width(), in.height());
        std::vector<uint8_t> frame;
        while (in.next(frame)) analyzer->add(frame.data());
        // next() returns false both at the end and when ffmpeg breaks off; without this check a
        // half-read video would be reported as a shorter clip.
        in.finish();
        // An input read to its end without a single frame must not come out as a clip with no
        // failing second.
        if (analyzer->report().frames == 0) throw std::runtime_error("ffmpeg gave no frame of " + o.input);
        return analyzer;
    }
    // `to` is exclusive: from 1 to 2 seconds measures frames 60 to 119, unless the show's last
    // frame comes sooner.
    const long first = frame_from(o.from), last = std::min(frame_from(o.to) - 1, last_frame);
    auto analyzer = std::make_unique<flashes::Analyzer>(picture_width, picture_height, first);
    Progress progress(last - first + 1);
    render_frames(o, last, [&](long f) { return f >= first; }, [&](long f, std::vector<uint8_t> rgb) {
        analyzer->add(rgb.data());
        // Counted from 1, so that the last frame's step equals the total given to `progress`.
        progress.step(f - first + 1);
    });
    return analyzer;
}

void write_text(const std::string& path, const std::string& text) {
    write_whole(path, [&](const std::string& partial) {
        std::ofstream out(partial, std::ios::binary);
        out << text;
        // The text may still sit in the stream's buffer, so a full disk shows only at the flush.
        // Throwing here, inside the callback, keeps write_whole from giving an incomplete file its
        // name.
        if (!out.flush()) throw std::runtime_error("cannot write " + path);
    });
}

}  // namespace

bool check_flashes(const CaptureOptions& o) {
    const std::string source = source_of(o);
    const auto analyzer = measure(o);
    const flashes::Report& r = analyzer->report();
    write_text(o.flashes, r.json(source));
    // A report named out/show.json has its plot in out/show.png.
    const std::string plot = fs::path(o.flashes).replace_extension(".png").string();
    const auto failing = r.failing();
    char title[160];
    // snprintf cuts the title at 159 characters, so a long input path can push the counts out of
    // the plot; the line on stdout is not cut.
    std::snprintf(title, sizeof title, "%s: %zu of %zu seconds over the limit", source.c_str(), failing.size(), r.seconds.size());
    write_whole(plot, [&](const std::string& partial) { write_png(partial, flash_plot(r, title), plot_width, plot_height); });

    for (const flashes::Second* s : failing) {
        std::string by, beside;  // the deciding readings that find it over, and the others
        // by_reading runs parallel to flashes::readings: one index names a reading and finds its
        // result.
        for (size_t i = 0; i < flashes::readings.size(); ++i)
            if (s->by_reading[i].fails()) {
                std::string& list = flashes::readings[i].deciding() ? by : beside;
                list += (list.empty() ? "" : ", ") + flashes::name_of(flashes::readings[i]);
            }
        if (!beside.empty()) by += "; reported: " + beside;
        // The areas are fractions of the screen, so 0.25 prints as 25 %; the larger of the two
        // stands for both kinds of flash.
        std::printf("%4d s: %4.1f flashes, %4.1f red, over %3.0f %% of the screen (%s): over the limit of 3\n", s->second,
                    s->flashes, s->red_flashes, 100 * std::max(s->area, s->red_area), by.c_str());
    }
    std::printf("%s: %zu of %zu seconds over the limit (WCAG 2.3.1, ITU-R BT.1702); report %s, plot %s\n", source.c_str(),
                failing.size(), r.seconds.size(), o.flashes.c_str(), plot.c_str());
    return failing.empty();
}

}  // namespace lightshow
