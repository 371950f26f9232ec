#pragma once

namespace lightshow {

struct Show;

// Clears the target to the clear colour in force, then updates every object in the list.
void object_pass(Show& show);

}  // namespace lightshow
