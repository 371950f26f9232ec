// The object pass: the back buffer cleared, then every effect in the show's list drawn and
// advanced by one frame, oldest first; effects that have faded out leave the list.
#pragma once

namespace lightshow {

struct Show;

// Clears the target to the clear colour in force, then updates every object in the list.
void object_pass(Show& show);

}  // namespace lightshow
