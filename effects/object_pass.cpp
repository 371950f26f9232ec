/*
 * Clears before the pass, or effects would draw over leftovers.
 */
#include "effects/object_pass.h"

#include "state/show.h"

namespace lightshow {

void object_pass(Show& show) {
    show.canvas.clear();
    show.list.pass(show);
}

}  // namespace lightshow
