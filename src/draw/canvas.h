// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/image.h"
#include "draw/rect.h"

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Size {
    int w = 0;
    int h = 0;
};

// A typeface opened at one size. The game only hands fonts on to a canvas; the drawing backend
// defines them.
class Font;

// Everything the game draws goes through a Canvas. Drawing clips to the canvas; colours are
// opaque unless an opacity is given. The backend (SDL's renderer, in gfx/) implements it.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual Size size() const = 0;
    // Covers the whole canvas with c.
    virtual void fill(Color c) = 0;
    virtual void fill_rect(const Rect& r, Color c) = 0;
    // A layer of r's size filled with c, laid over what is drawn with one opacity (0 to 255).
    virtual void fill_layer(const Rect& r, Color c, std::uint8_t opacity) = 0;
    // An outline `thickness` pixels wide, lying inside r.
    virtual void outline(const Rect& r, Color c, int thickness) = 0;
    // The image with its top-left at (x, y), mirrored left to right when asked.
    virtual void image(const Image& img, int x, int y, bool mirrored = false) = 0;
    // Antialiased text on a transparent background with its top-left at (x, y).
    virtual void text(const Font& font, std::string_view words, Color c, int x, int y) = 0;
    // How many pixels wide `words` is drawn in `font`.
    virtual int text_width(const Font& font, std::string_view words) const = 0;
};
