#include "null/null_font.h"

#include <atomic>

Font::Font(int point_size) : size_(point_size) {
    static std::atomic<std::uint64_t> next{1};
    id_ = next++;
}

int null_text_width(const Font& font, std::string_view words) {
    int characters = 0;
    for (const char c : words)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters * font.advance();
}
