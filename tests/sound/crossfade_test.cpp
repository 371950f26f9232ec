// A cut fades what played into what follows: no step between two samples larger than the fade's
// share of the jump, and after the fade what follows exactly.
#include "sound/crossfade.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace lightshow;

TEST(Crossfade, ACutFadesWithoutAStep) {
    struct Case {
        const char* name;
        int channels;
        int16_t before, after;  // a steady sound cut to another
        size_t old_frames;      // of the old sound there are
        size_t chunk;           // frames mixed at a time, as a device asks for them
    };
    const Case cases[] = {
        {"loud to silence (a pause)", 2, 30000, 0, Crossfade::frames, 512},
        {"silence to loud (playing on)", 2, 0, -30000, Crossfade::frames, 512},
        {"one extreme to the other, mono, in small chunks", 1, 32767, -32768, Crossfade::frames, 7},
        {"the old sound ends within the fade", 2, 20000, 0, 10, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t ch = size_t(c.channels), total = 3 * Crossfade::frames;
        std::vector<int16_t> old(c.old_frames * ch, c.before), out(total * ch, c.after);
        Crossfade fade;
        fade.cut(old.data(), c.old_frames, c.channels);
        EXPECT_TRUE(fade.fading());
        for (size_t at = 0; at < total; at += c.chunk) fade.mix(out.data() + at * ch, std::min(c.chunk, total - at));
        EXPECT_FALSE(fade.fading());
        // Where the old sound lasts through the fade, every step is a share of the jump.
        const bool whole = c.old_frames >= Crossfade::frames;
        const int largest_step = std::abs(c.after - c.before) / int(Crossfade::frames) + 2;
        int previous = c.before;
        for (size_t i = 0; whole && i < total; ++i) {
            for (size_t k = 0; k < ch; ++k)
                ASSERT_LE(std::abs(out[i * ch + k] - previous), largest_step) << "a step at frame " << i;
            previous = out[i * ch];
        }
        for (size_t i = Crossfade::frames * ch; i < total * ch; ++i) ASSERT_EQ(out[i], c.after) << "after the fade, what follows";
    }
}
