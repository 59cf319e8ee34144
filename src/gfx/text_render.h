#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gfx/font.h"
#include "gfx/font_finder.h"
#include "gfx/sdl_image.h"

// The faces that draw the characters a font's own face lacks, found through fontconfig by the
// character and opened at the font's size as they are first needed; they live with the font.
class FallbackFaces {
  public:
    explicit FallbackFaces(int point_size);
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;
    // A face that has `code_point`, or null when no installed face has it.
    TTF_Font* face_for(char32_t code_point);

  private:
    int point_size_;
    FontFallbackFinder finder_;
    std::unordered_map<char32_t, TTF_Font*> by_char_;  // null: no face has it
    std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontDeleter>> by_file_;
};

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
