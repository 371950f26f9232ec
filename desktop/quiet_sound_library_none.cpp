// Windows' sound system writes nothing to a terminal of its own accord.
#include "desktop/quiet_sound_library.h"

namespace lightshow {

void quiet_sound_library() {}

}  // namespace lightshow
