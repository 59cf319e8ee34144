// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Writes one line to stderr, after "quarrytale: ", with control characters shown as '?'.
void report(std::string_view line);
