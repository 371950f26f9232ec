// lightshow-capture's two ways of writing the show.
#pragma once

#include "capture/capture_options.h"

namespace lightshow {

// PATH/still-TTTTTT.png for every moment asked for; throws std::runtime_error on failure.
void capture_stills(const CaptureOptions& options);
// An MP4 with the music, or a folder of PNG frames and audio.wav, made under PATH.partial and
// renamed when complete; throws std::runtime_error on failure or when PATH exists.
void capture_video(const CaptureOptions& options);

}  // namespace lightshow
