// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "gfx/font_finder.h"
#include "gfx/ttf_face.h"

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
