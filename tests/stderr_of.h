// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the GoogleTest programs only (the benchmarks share support.h, not this).
#include <gtest/gtest.h>

#include <string>

namespace qt_test {

// What `f` writes to stderr while it runs.
template <class F>
std::string stderr_of(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

}  // namespace qt_test
