// When to present: 60 presents per second, either on a display whose vertical refresh was
// measured at 60 Hz (vsync) or on a millisecond deadline. A late present is not caught up,
// and the deadline is a floor under vsync too, so a swap that returns early never runs ahead.
#pragma once

class Pacer {
public:
    static constexpr double period = 1000.0 / 60.0;

    Pacer(bool vsync, double now_ms) : vsync_(vsync), due_(now_ms) {}

    bool vsync() const { return vsync_; }
    double due() const { return due_; }
    // The swap must not begin before this time. Under vsync it begins half a period early and
    // the swap itself waits for the refresh.
    double earliest_swap() const { return vsync_ ? due_ - period / 2 : due_; }
    // Called with the time at which the swap returned.
    void presented(double now_ms);

private:
    bool vsync_;
    double due_;  // when the next present should be on screen
};

struct RefreshEstimate {
    bool reliable_60hz = false;
    double median_ms = 0;
};

// Judges measured swap intervals with vsync requested.
RefreshEstimate judge_refresh(const double* intervals_ms, int count);
