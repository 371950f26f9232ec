#include "base/report.h"
#include "desktop/startup.h"

#include <string_view>

// Without arguments the show as drawn; --gentle, the same show with its flashes limited.
int main(int argc, char** argv) {
    const bool gentle = argc == 2 && std::string_view(argv[1]) == "--gentle";
    if (argc > 1 && !gentle) {
        lightshow::report_error("usage: lightshow [--gentle]   (--gentle: its flashes held to three a second)");
        return 2;
    }
    return lightshow::run_lightshow(gentle);
}
