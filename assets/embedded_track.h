// The soundtrack linked into the program at build time.
#pragma once

#include "base/resources.h"

namespace lightshow {

Bytes embedded_track();

}  // namespace lightshow
