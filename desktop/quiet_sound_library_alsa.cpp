// ALSA writes each failure to find a card to stderr through its error handler ("ALSA lib
// confmisc.c: ... cannot find card '0'"), several lines before SDL gives up on it. SDL loads the
// same library at run time, so the handler set here, on that library, is the one it meets.
#include "desktop/quiet_sound_library.h"

#include <dlfcn.h>

namespace lightshow {

namespace {

extern "C" void say_nothing(const char*, int, const char*, int, const char*, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

}  // namespace

void quiet_sound_library() {
    // Kept loaded for SDL, which opens it next; where there is no ALSA there is nothing to quiet.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set_handler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set_handler(&say_nothing);
}

}  // namespace lightshow
