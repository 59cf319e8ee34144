// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile settings files through the fuzzer's own check (fuzz/settings_check.h): each file read,
// changed in every way the game changes it (by one copy, and by two one after the other),
// written and read back. Every file the reader accepts is written as one it accepts again, within
// its limit, holding the change and every setting the change did not touch; every file it refuses
// is left as it is. (The files of tens of kilobytes: tests/settings_limits_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hostile_settings.h"

TEST(SettingsCheck, EveryHostileFileSurvivesEveryChangeOfOneCopyAndOfTwo) {
    qt_test::check_hostile_files(false);
}

// The seeds of the fuzzer, kept in the tree, pass too (a finding is kept there as a seed).
TEST(SettingsCheck, TheFuzzersSeedsPass) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator("fuzz/settings_corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)), {});
        SettingsCheck r;
        qt_test::stderr_of([&] { r = check_settings_bytes(input); });
        EXPECT_EQ(r.broken, "") << entry.path();
        ++seen;
    }
    EXPECT_GE(seen, 10);
}
