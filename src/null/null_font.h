// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

// The font of the null back end: no face, no library. A binary links either this definition
// (quarrytale_null) or SDL_ttf's (quarrytale_gfx), never both. Text in it is measured with a
// fixed advance per character, half the point size: a stand-in that is the same on every
// machine, not the real face's metrics, so a test on it may ask where text goes and what it
// says, never how wide the real face draws it.
class Font {
  public:
    explicit Font(int point_size);

    int point_size() const { return size_; }
    // A number no other font made in this run has.
    std::uint64_t id() const { return id_; }
    // How far each character moves the next one: half the point size, at least 1 pixel.
    int advance() const { return size_ / 2 > 0 ? size_ / 2 : 1; }

  private:
    int size_;
    std::uint64_t id_;
};

// The width of `words` in `font`: its characters (UTF-8 code points, a stray byte counting as
// one) times the font's advance.
int null_text_width(const Font& font, std::string_view words);
