// SPDX-License-Identifier: GPL-3.0-or-later
// The frame clock's pacing, in real time: with frames of random work, no two returns of wait()
// are less than 1/60 s apart, and the mean period stays within 1 % of 1/60 s. It asserts the
// pacing contract, not the machine's speed: the work always fits well inside a period.
#include "frame_clock/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
constexpr std::int64_t sixtieth_ns = 16'666'667;  // 1/60 s, rounded up

// Busy for `ns` nanoseconds, as a frame's drawing is.
void work_for(std::int64_t ns) {
    const std::int64_t until = monotonic_ns() + ns;
    while (monotonic_ns() < until) {
    }
}
}  // namespace

// Nothing was shown before the first frame, so the clock does not hold it back. At one frame a
// second a first wait held back would take most of a second; half a second leaves room for a
// busy machine.
TEST(FrameClock, TheFirstWaitIsNotHeldBack) {
    FrameClock clock(1);
    ASSERT_EQ(clock.period_ns(), 1'000'000'000);
    const std::int64_t before = monotonic_ns();
    clock.wait();
    const std::int64_t after = monotonic_ns();
    EXPECT_LT(after - before, clock.period_ns() / 2)
        << "the first wait took " << (after - before) << " ns";
    // It returned within the call and says so.
    EXPECT_GE(clock.last_return_ns(), before);
    EXPECT_LE(clock.last_return_ns(), after);
}

TEST(FrameClock, PresentsAreNeverCloserThanASixtiethAndKeepTheRate) {
    FrameClock clock;
    EXPECT_EQ(clock.period_ns(), sixtieth_ns);
    std::mt19937 chance(11);
    std::uniform_int_distribution<std::int64_t> work(0, 10'000'000);
    constexpr int frames = 600;
    std::vector<std::int64_t> returns;
    returns.reserve(frames + 1);
    clock.wait();
    returns.push_back(clock.last_return_ns());
    const std::int64_t start = monotonic_ns();
    for (int i = 0; i < frames; ++i) {
        work_for(work(chance));
        clock.wait();
        returns.push_back(clock.last_return_ns());
    }
    const std::int64_t end = monotonic_ns();

    std::int64_t shortest = INT64_MAX;
    for (std::size_t i = 1; i < returns.size(); ++i)
        shortest = std::min(shortest, returns[i] - returns[i - 1]);
    EXPECT_GE(shortest, sixtieth_ns) << "two frames were shown " << shortest << " ns apart";

    const double mean = static_cast<double>(returns.back() - returns.front()) / frames;
    EXPECT_LT(mean, sixtieth_ns * 1.01) << "mean period " << mean << " ns";
    // The times the clock reports are the real ones: the loop took as long as they say.
    EXPECT_LE(returns.back(), end);
    EXPECT_GE(returns.front(), start - sixtieth_ns * 2);
}

TEST(FrameClock, AnOverrunningFrameReturnsAtOnceAndTheNextPeriodCountsFromThen) {
    FrameClock clock;
    clock.wait();
    work_for(sixtieth_ns * 2);
    const std::int64_t before = monotonic_ns();
    clock.wait();
    const std::int64_t overrun_return = clock.last_return_ns();
    EXPECT_LT(overrun_return - before, 2'000'000) << "an overrunning frame was held back";
    clock.wait();
    EXPECT_GE(clock.last_return_ns() - overrun_return, sixtieth_ns);
}
