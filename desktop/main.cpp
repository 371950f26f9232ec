#include "base/report.h"
#include "desktop/options.h"
#include "desktop/startup.h"

#include <string>
#include <vector>

// The show as its command line asks (desktop/options.h): full screen, as drawn, unless told otherwise.
int main(int argc, char** argv) {
    using namespace lightshow;
    ShowOptions options;
    try {
        options = parse_show_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        report_error(std::string("lightshow: ") + e.what());
        return UsageError::status;
    }
    if (options.help) {
        report_text(show_usage());
        return 0;
    }
    if (options.version) {
        report_text(show_version() + "\n");
        return 0;
    }
    return run_lightshow(options);
}
