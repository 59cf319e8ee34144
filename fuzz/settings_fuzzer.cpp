// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness: a settings file read from raw bytes, changed as the game changes it (by one
// copy of the game, or by two one after the other), written and read back, all in memory (see
// settings_check.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "settings_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused value is reported on stderr; thousands of lines a second would only slow the
    // run. QUARRYTALE_FUZZ_VERBOSE=1 keeps them. Sanitizer reports do not go through std::cerr.
    if (!std::getenv("QUARRYTALE_FUZZ_VERBOSE")) std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SettingsCheck r =
        check_settings_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.broken.empty()) {
        std::fprintf(stderr, "settings check broken: %s\n", r.broken.c_str());
        std::abort();
    }
    return 0;
}
