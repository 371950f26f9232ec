#include "draw/gentle_picture.h"

#include "draw/picture_scale.h"

namespace lightshow {

namespace {

// Each channel's codes as a word holding only that channel reads them.
flashes::WordChannels word_channels() {
    flashes::WordChannels c{};
    for (int q = 0; q < 64; ++q) {
        if (q < 32) c.red[q] = rgb24_of(uint16_t(q << 11)).r, c.blue[q] = rgb24_of(uint16_t(q)).b;
        c.green[q] = rgb24_of(uint16_t(q << 5)).g;
    }
    return c;
}

}  // namespace

GentlePicture::GentlePicture(size_t threads) : limiter_(picture_width, picture_height, word_channels(), threads) {}

GentlePicture::GentlePicture(flashes::WorkPool& pool) : limiter_(picture_width, picture_height, word_channels(), pool) {}

}  // namespace lightshow
