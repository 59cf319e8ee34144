// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Writes one line to stderr, after "quarrytale: ", with control characters shown as '?'.
void report(std::string_view line);

// `text` with each control byte (below 0x20, and 0x7F) shown as '?': how stderr, the save's
// message box and the start screen's notice show names and reasons.
std::string mask_controls(std::string_view text);
