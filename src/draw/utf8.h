// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 text counted by its lead bytes (every byte but a continuation byte, 10xxxxxx, begins a
// code point), for the rules (a name's length, the start screen's notice cut to its band) and
// for drawing text (the part that reaches across the canvas) alike. `text` is valid UTF-8.

// The number of code points in `text`.
inline std::size_t code_point_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The byte length of the first `n` code points of `text`; all of it when it holds fewer.
inline std::size_t code_point_bytes(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) break;
    return i;
}
