// Short captures of each kind, decoded by ffmpeg as a player decodes them and held against the
// picture of the same frame: the MP4s close to it (closer scaled up) and in its colours where it
// is flat, the archive exact in picture and sound.
#include "assets/embedded_track.h"
#include "capture/capture.h"
#include "capture/fidelity.h"
#include "capture/offscreen_show.h"
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "runner/show_runner.h"
#include "sound/track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

using namespace lightshow;
namespace fs = std::filesystem;

namespace {

constexpr double from = 152.4, to = 152.55;  // the grid of coloured blocks, turning
constexpr long moment = 9150;                  // 152.5 s

std::vector<uint8_t> drawn(int width, int height) {
    CaptureOptions o;
    o.width = width, o.height = height;
    std::vector<uint8_t> picture;
    render_frames(o, moment, [](long f) { return f == moment; }, [&](long, std::vector<uint8_t> rgb) { picture = std::move(rgb); });
    return picture;
}

class Capture : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(mkdtemp(dir_.data()), nullptr); }
    void TearDown() override { fs::remove_all(dir_); }

    // Captures [from, to) with `args` into a file called `name`; returns its path.
    std::string capture(const std::string& name, int width, int height, bool archive = false) {
        CaptureOptions o;
        o.from = from, o.to = to, o.width = width, o.height = height, o.archive = archive;
        o.output = dir_ + "/" + name;
        capture_video(o);
        return o.output;
    }
    double at_moment() const { return (moment - frame_from(from)) / 60.0; }

    std::string dir_ = (fs::temp_directory_path() / "capture-XXXXXX").string();
};

}  // namespace

TEST_F(Capture, EachKindKeepsThePicture) {
    struct Case {
        const char* name;
        int width, height;
        bool archive;
        double least_psnr_db;  // at the centre of each picture pixel
        double flat_mean_error;  // where the picture is flat: the colours as a player shows them
    };
    const Case cases[] = {
        {"show.mp4", 1024, 768, false, 22.5, 3.5},  // 4:2:0 smears colour over 2x2 picture pixels
        {"hd.mp4", 1920, 1080, false, 25, 1.5},
        {"uhd.mp4", 3840, 2160, false, 32.5, 1.2},
        {"archive.mkv", 1024, 768, true, INFINITY, 0},
        {"archive-hd.mkv", 1920, 1080, true, 0, 0},  // exactly the frame the window pass draws
    };
    const std::vector<uint8_t> still = drawn(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string video = capture(c.name, c.width, c.height, c.archive);
        const std::vector<uint8_t> frame = decoded_frame(video, at_moment(), c.width, c.height);
        const Fidelity f = compare_at_pixel_centres(still, frame, c.width, c.height);
        EXPECT_GE(f.psnr_db, c.least_psnr_db);
        if (c.archive) {
            EXPECT_TRUE(frame == drawn(c.width, c.height)) << "not the frame as the window pass draws it, bars and all";
        } else {
            EXPECT_LE(f.flat_mean, c.flat_mean_error);
        }
    }
}

TEST_F(Capture, TheArchivesSoundIsTheTracksOwnSamples) {
    const std::string video = capture("archive.mkv", 1024, 768, true);
    const Sound track = decode_track(embedded_track());
    const std::vector<int16_t> got = decoded_sound(video, track.rate);
    const size_t first = static_cast<size_t>(frame_from(from) * track.rate / 60) * 2;
    const size_t count = static_cast<size_t>((frame_from(to) - frame_from(from)) * track.rate / 60) * 2;
    ASSERT_EQ(got.size(), count);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), track.pcm.begin() + long(first)));
}

// The capture draws and scales on the CPU: at the README's moments, at the picture's own size and
// scaled to 1080p and 4K, its frames are the frames the GL renderer draws on llvmpipe and its
// window pass scales, channel for channel.
TEST(CaptureFrames, AreTheGlRenderersFrames) {
    const std::vector<long> moments = {frame_at(11.2), frame_at(12.4), frame_at(37.5), frame_at(61.2),
                                       frame_at(100), frame_at(140), frame_at(157.5), frame_at(166)};
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
    const auto wanted = [&](long f) { return std::count(moments.begin(), moments.end(), f) > 0; };
    std::map<std::pair<long, int>, std::vector<uint8_t>> by_gl;  // (frame, size) to its rows
    {
        OffscreenGl gl;
        GlRenderer renderer;
        ShowRunner runner(reference_seed);
        for (long f = 0; f <= moments.back(); ++f) {
            runner.compose(f);
            if (!wanted(f)) continue;
            renderer.submit(runner.batch());
            for (int s = 0; s < 3; ++s) by_gl[{f, s}] = renderer.read_rgb(sizes[s].width, sizes[s].height);
        }
    }
    for (int s = 0; s < 3; ++s) {
        CaptureOptions o;
        o.width = sizes[s].width, o.height = sizes[s].height;
        int taken = 0;
        render_frames(o, moments.back(), wanted, [&](long f, std::vector<uint8_t> rgb) {
            ++taken;
            const std::vector<uint8_t>& want = by_gl[{f, s}];
            ASSERT_EQ(rgb.size(), want.size());
            size_t differ = 0, first = 0;
            for (size_t i = rgb.size(); i-- > 0;)
                if (rgb[i] != want[i]) ++differ, first = i;
            EXPECT_EQ(differ, 0u) << "channels differ from the GL's in frame " << f << ", " << o.width << "x" << o.height
                                  << "; the first at x " << first / 3 % size_t(o.width) << ", y " << first / 3 / size_t(o.width)
                                  << ": " << int(rgb[first]) << " against " << int(want[first]);
        });
        EXPECT_EQ(taken, int(moments.size()));
    }
}
