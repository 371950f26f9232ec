// The show's music: the track the program carries, stored as "rera.ogg" and opened by its
// locator, decoded whole.
#pragma once

#include "base/resources.h"
#include "sound/sound.h"

namespace lightshow {

inline Bytes track_bytes(Bytes carried) {
    Resources resources;
    resources.add("rera.ogg", carried);
    return resources.open("incbin::rera.ogg");
}

// Throws SoundError when the track does not decode; `parts` as for decode_vorbis.
inline Sound decode_track(Bytes carried, int parts = 0) { return decode_vorbis(track_bytes(carried), parts); }

}  // namespace lightshow
