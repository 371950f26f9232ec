// lightshow-capture's work: the unchanged show rendered off screen, exactly as the live program
// draws it, through the same drawing layer and 16-bit target, and written out.
#include "capture/capture.h"

#include "assets/embedded_track.h"
#include "base/signals.h"
#include "capture/image_file.h"
#include "capture/offscreen_show.h"
#include "capture/video_pipe.h"
#include "flashes/flash_rules.h"
#include "sound/track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <set>

namespace lightshow {

namespace fs = std::filesystem;

void capture_stills(const CaptureOptions& o) {
    std::set<long> frames;
    for (double t : o.stills) frames.insert(frame_at(t));
    if (*frames.rbegin() > last_frame) {
        char end[64];
        std::snprintf(end, sizeof end, "a still asked for after the show has ended (at %.2f s)", show_end_s);
        throw std::runtime_error(end);
    }
    Progress progress(static_cast<long>(frames.size()));
    long done = 0;
    render_frames(o, *frames.rbegin(), [&](long f) { return frames.count(f) > 0; }, [&](long f, std::vector<uint8_t> rgb) {
        fs::create_directories(o.output);  // only once there is a picture for it
        for (double t : o.stills) {
            if (frame_at(t) != f) continue;
            char name[32];
            std::snprintf(name, sizeof name, "still-%06ld.png", std::lround(t * 1000));
            const fs::path final_path = fs::path(o.output) / name;
            write_whole(final_path.string(), [&](const std::string& partial) {
                write_png(partial, rgb, o.width, o.height);
            });
        }
        progress.step(++done);
    });
}

// Everything goes under PATH.partial first and takes its name only when complete.
void capture_video(const CaptureOptions& o) {
    if (fs::exists(o.output)) throw std::runtime_error(o.output + " exists already; choose another name");
    // Frames in [from, to); the sound from the first frame's moment, for as long as the frames.
    const long first = frame_from(o.from), last = std::min(frame_from(o.to) - 1, last_frame);
    if (last < first) throw std::runtime_error("no frame of the show lies in that time");
    const std::string partial = o.output + ".partial";
    const Sound sound = decode_track(embedded_track());
    const auto first_sample = static_cast<size_t>(first * sound.rate / flashes::frames_per_second);
    const auto samples = static_cast<size_t>((last - first + 1) * sound.rate / flashes::frames_per_second);
    Progress progress(last - first + 1);
    auto wanted = [&](long f) { return f >= first && f <= last; };
    if (writes_video(o)) {
        const std::string wav = o.output + ".audio.wav.partial";
        try {
            write_wav(wav, sound, first_sample, samples);
            VideoPipe video(partial, o.width, o.height, wav, o.archive ? VideoPipe::Kind::lossless : VideoPipe::Kind::published);
            render_frames(o, last, wanted, [&](long f, std::vector<uint8_t> rgb) {
                video.write(rgb);
                progress.step(f - first + 1);
            });
            video.finish();
        } catch (...) {
            fs::remove(wav);
            throw;
        }
        fs::remove(wav);
    } else {
        fs::create_directories(partial);
        write_wav((fs::path(partial) / "audio.wav").string(), sound, first_sample, samples);
        // Each frame is compressed on a second thread while the next one renders.
        std::future<void> writing;
        render_frames(o, last, wanted, [&](long f, std::vector<uint8_t> rgb) {
            if (writing.valid()) writing.get();
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06ld.png", f - first);
            writing = std::async(std::launch::async, [&o, path = (fs::path(partial) / name).string(), picture = std::move(rgb)] {
                write_png(path, picture, o.width, o.height, 1);
            });
            progress.step(f - first + 1);
        });
        if (writing.valid()) writing.get();
    }
    if (StopSignals::received()) throw std::runtime_error("interrupted");  // while ffmpeg finished the file
    give_name(partial, o.output);
}

}  // namespace lightshow
