// The platform library's lifetime: initialised first at start-up, shut down last.
#pragma once

class Platform {
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
};
