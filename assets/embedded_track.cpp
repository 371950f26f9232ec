#include "assets/embedded_track.h"

// Defined by the assembler file that .incbin's the track (see assets/track.S.in).
extern "C" const std::byte lightshow_track_begin[];
extern "C" const std::byte lightshow_track_end[];

namespace lightshow {

Bytes embedded_track() {
    return {lightshow_track_begin, static_cast<size_t>(lightshow_track_end - lightshow_track_begin)};
}

}  // namespace lightshow
