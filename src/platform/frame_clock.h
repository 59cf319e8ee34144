#pragma once

#include <cstdint>

// Holds the frame loop at no more than 60 frames a second. Frames start on a fixed schedule of
// one every 1/60 s, so the rate holds at 60 rather than drifting below it; the wait sleeps
// (never spins) until the next start. A frame that overruns, or a wake-up that comes late,
// restarts the schedule from now, so a slow frame is never followed by a burst of quick ones.
class FrameClock {
  public:
    explicit FrameClock(int fps = 60);
    void wait();

  private:
    std::int64_t period_ns_;
    std::int64_t next_ns_;
};

// The monotonic clock in nanoseconds.
std::int64_t monotonic_ns();
