// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL_ttf.h>

#include <string_view>

#include "gfx/font.h"
#include "gfx/sdl_image.h"

// Text as it is drawn: antialiased, in one colour, on a transparent background.
struct RenderedText {
    SurfacePtr surface;
    // How far above the font's own top the surface begins, where a fallback face reaches higher
    // than the font's own: the surface is drawn that much above the text's top-left.
    int above = 0;
};

// Renders UTF-8 `words` with `font`, each character the font's face lacks drawn with a face
// that has it, all on one baseline (the font's own). Text the font's face has every character
// of renders exactly as the face alone draws it. Only the beginning that reaches `max_width`
// pixels is rendered (the glyph that crosses it included), however long the text. Characters no
// installed face has are drawn by the font's face (as its box).
RenderedText render_text(const Font& font, std::string_view words, SDL_Color colour, int max_width);
// The width in pixels `words` takes as render_text draws it in full.
int text_width(const Font& font, std::string_view words);
