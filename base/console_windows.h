// A program built for Windows' windows subsystem has no console of its own; started from one, it
// borrows it, so that Ctrl-C reaches it and what it says goes there. True when it has one.
#pragma once

namespace lightshow {

bool attach_console();

}  // namespace lightshow
