// A program built for Windows' windows subsystem has no console of its own; started from one, it
// borrows it, so that Ctrl-C reaches it and what it says goes there. True when it has one.
#pragma once

namespace lightshow {

bool attach_console();

// Whether what the program says on `std_handle` (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) reaches
// someone: a console it borrows, or a file or pipe its starter gave it.
bool can_print(unsigned long std_handle);

}  // namespace lightshow
