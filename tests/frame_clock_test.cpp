// SPDX-License-Identifier: GPL-3.0-or-later
// The frame clock's pacing, in real time: with frames of random work, no two returns of wait()
// are less than 1/60 s apart, and the mean period stays within 1 % of 1/60 s while the loop has the
// processor. It asserts the pacing contract, not the machine's speed: the work always fits well
// inside a period.
#include "frame_clock/frame_clock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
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

namespace {
// One run of `frames` frames of random work under the clock: the shortest and the mean period
// between returns, and how often the system took the processor away from the loop.
struct PacedRun {
    std::int64_t shortest = INT64_MAX;
    double mean = 0;
    long preempted = 0;
};

long involuntary_switches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

PacedRun paced_run(int frames, unsigned seed) {
    FrameClock clock;
    std::mt19937 chance(seed);
    std::uniform_int_distribution<std::int64_t> work(0, 10'000'000);
    std::vector<std::int64_t> returns;
    returns.reserve(static_cast<std::size_t>(frames) + 1);
    clock.wait();
    returns.push_back(clock.last_return_ns());
    const long switches_before = involuntary_switches();
    const std::int64_t start = monotonic_ns();
    for (int i = 0; i < frames; ++i) {
        work_for(work(chance));
        clock.wait();
        returns.push_back(clock.last_return_ns());
    }
    const std::int64_t end = monotonic_ns();
    PacedRun run;
    run.preempted = involuntary_switches() - switches_before;
    for (std::size_t i = 1; i < returns.size(); ++i)
        run.shortest = std::min(run.shortest, returns[i] - returns[i - 1]);
    run.mean = static_cast<double>(returns.back() - returns.front()) / frames;
    // The times the clock reports are the real ones: the loop took as long as they say.
    EXPECT_LE(returns.back(), end);
    EXPECT_GE(returns.front(), start - sixtieth_ns * 2);
    return run;
}
}  // namespace

// No two returns are ever closer than a sixtieth, however busy the machine. The mean period is
// within 1 % of a sixtieth whenever the loop had the processor to itself: a run in which the
// system preempted the loop more than once in a hundred frames (other programs wanting every
// core) says nothing of the clock's own pacing, so it is tried again, up to three times, and
// the rate is reported as not judged (skipped) when no run had the processor.
TEST(FrameClock, PresentsAreNeverCloserThanASixtiethAndKeepTheRate) {
    EXPECT_EQ(FrameClock().period_ns(), sixtieth_ns);
    constexpr int frames = 600;
    long fewest_preempted = LONG_MAX;
    double busy_mean = 0;
    for (unsigned attempt = 0; attempt < 3; ++attempt) {
        const PacedRun run = paced_run(frames, 11 + attempt);
        EXPECT_GE(run.shortest, sixtieth_ns)
            << "two frames were shown " << run.shortest << " ns apart";
        if (run.mean < sixtieth_ns * 1.01) return;
        if (run.preempted <= frames / 100) {
            ADD_FAILURE() << "mean period " << run.mean << " ns with the processor to itself ("
                          << run.preempted << " preemptions in " << frames << " frames)";
            return;
        }
        if (run.preempted < fewest_preempted) {
            fewest_preempted = run.preempted;
            busy_mean = run.mean;
        }
    }
    GTEST_SKIP() << "the machine was too busy to judge the rate: the loop was preempted "
                 << fewest_preempted << " times in " << frames << " frames at best (mean period "
                 << busy_mean << " ns)";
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
