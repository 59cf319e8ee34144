// SPDX-License-Identifier: GPL-3.0-or-later
// The hostile settings files of tens of kilobytes (thousands of actions, keys or names, a list
// 30 deep that indents past the read limit, numbers that grow when written) through the fuzzer's
// own check, as tests/settings_check_test.cpp runs the small ones: slow, for the parser reads an
// object of thousands of keys in many times its size.
#include <gtest/gtest.h>

#include "hostile_settings.h"

TEST(SettingsCheckLimits, EveryLargeHostileFileSurvivesEveryChangeOfOneCopyAndOfTwo) {
    qt_test::check_hostile_files(true);
}
