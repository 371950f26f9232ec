// The one line a failure has to say: on stderr, and on Windows in a message box when the program
// was not started from a console (a double-clicked program has nowhere else to say it).
#pragma once

#include <string>

namespace lightshow {

void report_error(const std::string& line);

}  // namespace lightshow
