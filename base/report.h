// What the program says: the one line of a failure on stderr, or the text asked for (--help) on
// stdout; on Windows in a message box when the program was not started from a console (a
// double-clicked program has nowhere else to say it).
#pragma once

#include <string>

namespace lightshow {

void report_error(const std::string& line);
void report_text(const std::string& text);

}  // namespace lightshow
