// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 checked as the JSON library judges it, for everything the game writes: the settings
// file, the world files and the lines on stderr.

// The length of the UTF-8 sequence at text[i], with its code point in `cp`; 0 when the bytes
// there are not valid UTF-8 (overlong, a surrogate, past U+10FFFF or cut short).
std::size_t utf8_at(std::string_view text, std::size_t i, char32_t& cp);

// Whether all of `text` is valid UTF-8.
bool is_valid_utf8(std::string_view text);
