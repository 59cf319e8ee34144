// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "draw/utf8.h"  // code_point_count, code_point_bytes

// The length of the UTF-8 sequence at text[i], with its code point in `cp`; 0 when the bytes
// there are not valid UTF-8 (overlong, a surrogate, past U+10FFFF or cut short), as the JSON
// library judges them.
std::size_t utf8_at(std::string_view text, std::size_t i, char32_t& cp);

// Whether every character of UTF-8 `text` may be typed into a name: letters, marks, numbers,
// punctuation, symbols and the ordinary space are; controls, formats, other separators,
// surrogates, private-use and unassigned code points, and malformed UTF-8 are not.
bool is_printable_text(std::string_view text);
// Removes the last code point of valid UTF-8 `text`, if any.
void pop_code_point(std::string& text);
// `words` itself when `width_of` finds it at most `max_width` pixels wide, else its longest
// beginning, in whole code points, that fits with "..." after it.
std::string fit_text(std::string_view words, int max_width,
                     const std::function<int(std::string_view)>& width_of);
