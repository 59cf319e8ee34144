// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Writes one line to stderr, after "quarrytale: ", as mask_controls shows it.
void report(std::string_view line);

// `text` as valid UTF-8 with no control character: each control (below 0x20, 0x7F, and the C1
// controls U+0080 to U+009F) shown as '?', and so is each byte that begins no valid UTF-8
// sequence. How stderr, the save's message box and the start screen's notice show names and
// reasons, so that nothing read from a file or a key reaches a terminal as its own command.
std::string mask_controls(std::string_view text);
