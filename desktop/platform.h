// The platform library's lifetime: initialised first at start-up, shut down last.
#pragma once

namespace lightshow {

class Platform {
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
};

}  // namespace lightshow
