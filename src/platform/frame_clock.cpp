#include "platform/frame_clock.h"

#include <cerrno>
#include <ctime>

namespace {
// How late a wake-up may be and still keep the schedule.
constexpr std::int64_t late_tolerance_ns = 500'000;
}  // namespace

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

FrameClock::FrameClock(int fps)
    : period_ns_(1'000'000'000 / fps), next_ns_(monotonic_ns() + period_ns_) {}

void FrameClock::wait() {
    const std::int64_t now = monotonic_ns();
    if (now >= next_ns_) {
        next_ns_ = now + period_ns_;
        return;
    }
    timespec until{static_cast<time_t>(next_ns_ / 1'000'000'000),
                   static_cast<long>(next_ns_ % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    // Woken on time, the schedule goes on; woken late (a busy machine), it restarts from now, so
    // the next frame is not cut short to catch up.
    next_ns_ += period_ns_;
    const std::int64_t woke = monotonic_ns();
    if (next_ns_ < woke + period_ns_ - late_tolerance_ns) next_ns_ = woke + period_ns_;
}
