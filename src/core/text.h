// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8_text.h"  // utf8_at, is_valid_utf8
#include "draw/utf8.h"       // code_point_count, code_point_bytes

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
// `words` laid on lines of at most `max_width` pixels, broken at spaces (a word wider than a line
// is cut as fit_text cuts it), at most `most_lines` of them: the last line that can be shown ends
// with "..." where the words go on.
std::vector<std::string> wrap_text(std::string_view words, int max_width, std::size_t most_lines,
                                   const std::function<int(std::string_view)>& width_of);
