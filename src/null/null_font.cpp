// SPDX-License-Identifier: GPL-3.0-or-later
#include "null/null_font.h"

#include <atomic>

#include "draw/utf8.h"

Font::Font(int point_size) : size_(point_size) {
    static std::atomic<std::uint64_t> next{1};
    id_ = next++;
}

int null_text_width(const Font& font, std::string_view words) {
    return static_cast<int>(code_point_count(words)) * font.advance();
}
