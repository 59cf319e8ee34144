// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Holds the frame loop at no more than 60 frames a second: wait() never returns sooner than one
// period (1/60 s, rounded up to the nanosecond) after it last returned, so what is done right
// after it (the window's present) is never done twice within 1/60 s. It sleeps (never spins)
// until then, asking the system for a tight timer slack so that the wake-up comes close to the
// mark and the mean period stays within a hair of 1/60 s. A frame that overruns returns at once,
// and the next period counts from then, so a slow frame is never followed by a burst of quick
// ones. The first wait returns at once.
class FrameClock {
  public:
    explicit FrameClock(int fps = 60);
    void wait();
    // The monotonic time wait() last returned at (a period before the clock's creation, before
    // the first wait).
    std::int64_t last_return_ns() const { return last_ns_; }
    std::int64_t period_ns() const { return period_ns_; }

  private:
    std::int64_t period_ns_;
    std::int64_t last_ns_;
};

// The monotonic clock in nanoseconds.
std::int64_t monotonic_ns();
