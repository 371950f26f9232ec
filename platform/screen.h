// What the frame loop needs besides drawing: a present and the Escape key.
#pragma once

class Screen {
public:
    virtual ~Screen() = default;
    virtual void present() = 0;      // shows the frame drawn so far, paced to 60 per second
    virtual int escape_hits() = 0;   // Escape presses since the previous call; takes in pending events
};
