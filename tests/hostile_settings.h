// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hostile settings files, each run through the fuzzer's own check (fuzz/settings_check.h) for
// every change the game makes, by one copy and by two: the small ones in the logic tests, the
// ones of tens of kilobytes (which the parser reads in many times their size) in the slow ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "../fuzz/settings_check.h"
#include "stderr_of.h"
#include "support_files.h"

namespace qt_test {
std::string nested(int depth, const std::string& inside) {
    return repeat("[", depth) + inside + repeat("]", depth);
}
std::string joined(const std::string& item, int n, const std::string& between = ",") {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? between : "") + item;
    return out;
}
std::string numbered(const std::string& format_head, const std::string& tail, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + format_head + std::to_string(i) + tail;
    return out;
}

struct Hostile {
    const char* what;
    std::string text;
    bool read;  // whether the reader accepts it
};

std::vector<Hostile> hostile_files() {
    const std::string long_name(max_key_name_bytes + 1, 'K');
    return {
        {"a plain file", R"({"volume": 35, "muted": true})", true},
        {"an empty object", "{}", true},
        {"blanks after the object", "{\"volume\": 3}\n \t\r\n", true},
        {"nothing at all", "", false},
        {"not an object", "[1, 2, 3]", false},
        {"not JSON", "{\"volume\": 3,}", false},
        {"a NUL after the object", std::string("{}\0{}", 5), false},
        {"not UTF-8", "{\"x\": \"\xff\"}", false},
        {"a lone surrogate escaped", R"({"x": "\ud800"})", false},
        {"65 deep", "{\"x\": " + nested(64, "0") + "}", false},
        {"64 deep: the deepest read", "{\"x\": " + nested(63, "0") + ", \"volume\": 9}", true},
        {"past the size limit", "{\"x\": \"" + std::string(64 * 1024, 'a') + "\"}", false},
        {"a refused list 30 deep of 1000 zeros",
         "{\"volume\":10,\"keys\":{\"jump\":" + nested(30, joined("0", 1000)) +
             ",\"mute\":[\"N\"]}}",
         true},
        {"3000 actions", "{\"keys\":{" + numbered("\"a", "\":[\"W\"]", 3000) + "}}", true},
        {"jump with 5000 names", "{\"keys\":{\"jump\":[" + joined("\"W\"", 5000) + "]}}", true},
        {"64 KiB of unknown keys of numbers that grow when written",
         "{" + numbered("\"k", "\":1e9", 5400) + "}", true},
        {"a refused list of numbers that grow, and an unknown key",
         "{\"keys\":{\"jump\":[" + joined("1e9", 5000) + "],\"mute\":[\"N\"]},\"zz\":[" +
             joined("1e9", 1000) + "]}",
         true},
        {"32 actions, 31 of them unknown",
         "{\"keys\":{" + numbered("\"fly", "\":[\"F\"]", 31) + ",\"jump\":[\"J\"]}}", true},
        {"32 actions, 16 refused",
         "{\"keys\":{" + numbered("\"bad", "\":5", 16) + "," + numbered("\"fly", "\":[\"F\"]", 15) +
             ",\"jump\":[\"J\"]}}",
         true},
        {"keys refused whole", R"({"keys": "bad", "volume": 20})", true},
        {"every value refused",
         R"({"autosave_minutes": -1, "fullscreen": 1, "maximized": "yes", "window_size": [0, 40000],
             "volume": 101, "muted": null, "show_mining_progress": [], "keys": []})",
         true},
        {"names in every script, escaped and not",
         R"({"keys": {"jump": ["\u00e9", "\ud83d\ude00", "中"], "\u0066ly": ["F"]}, "été": {"ü": 1}})",
         true},
        {"names with controls and past the bounds",
         R"({"keys": {"jump": ["W\u0007"], ")" + long_name + R"(": ["W"], "mute": [")" + long_name +
             R"("]}})",
         true},
        {"empty lists and names SDL does not know",
         R"({"keys": {"jump": [], "mute": ["Nope"], "menu": [""]}})", true},
        {"numbers at the edges",
         R"({"autosave_minutes": 1e-320, "volume": 1e2, "window_size": [32768, 1.0]})", true},
        {"a duplicated key", R"({"volume": 10, "volume": 20, "keys": {"jump": ["J"], "jump": 5}})",
         true},
        {"an unknown key 63 deep and a refused list 62 deep",
         "{\"deep\": " + nested(63, "1") + ", \"keys\": {\"jump\": " + nested(62, "2") + "}}",
         true},
        {"every key and unknown ones between",
         R"({"a": 1, "autosave_minutes": 0.05, "b": [2], "fullscreen": true, "maximized": true,
             "c": {"d": null}, "window_size": [1000, 700], "volume": 35, "muted": true,
             "show_mining_progress": true, "keys": {"walk_left": ["H"], "fly": ["F"]}, "e": "f"})",
         true},
    };
}

// Every file of `files` larger (or not) than `bytes`, through every change: what each must
// hold (no rule broken, read or refused as it says), and how many cases were tried.
inline void check_hostile_files(bool large) {
    int tried = 0, files = 0;
    std::size_t largest = 0;
    for (const Hostile& h : hostile_files()) {
        if ((h.text.size() > 16 * 1024) != large) continue;
        ++files;
        SCOPED_TRACE(h.what);
        for (int change = 0; change < settings_check_detail::count; ++change)
            for (const bool two_copies : {false, true})
                for (const unsigned value : {0u, 3u, 20u, 100u, 255u}) {
                    SCOPED_TRACE(testing::Message() << "change " << change << ", value " << value
                                                    << (two_copies ? ", two copies" : ""));
                    std::string input(2, '\0');
                    input[0] = static_cast<char>(change | (two_copies ? 0x80 : 0));
                    input[1] = static_cast<char>(value);
                    input += h.text;
                    SettingsCheck r;
                    stderr_of([&] { r = check_settings_bytes(input); });
                    ++tried;
                    EXPECT_EQ(r.broken, "");
                    EXPECT_EQ(r.read, h.read);
                    largest = std::max(largest, r.written_bytes);
                }
    }
    std::cout << tried << " hostile cases of " << files
              << " files; the largest settings file written: " << largest << " bytes of "
              << max_settings_bytes << "\n";
}
}  // namespace qt_test
