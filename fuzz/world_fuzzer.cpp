// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness: a world read from the bytes of its grid file and its items file (split at
// the first NUL byte; see world_check.h), then saved and read again, all in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "world_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused file is reported on stderr; thousands of lines a second would only slow the
    // run. QUARRYTALE_FUZZ_VERBOSE=1 keeps them. Sanitizer reports do not go through std::cerr.
    if (!std::getenv("QUARRYTALE_FUZZ_VERBOSE")) std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WorldCheck r =
        check_world_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.broken.empty()) {
        std::fprintf(stderr, "world check broken: %s\n", r.broken.c_str());
        std::abort();
    }
    return 0;
}
