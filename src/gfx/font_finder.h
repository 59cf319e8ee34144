// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

// The file of the installed face that best matches a family name ("Arial", or its closest
// substitute, such as Liberation Sans); none when fontconfig knows no scalable face at all.
std::optional<std::string> find_font_file(const std::string& family);

// Finds, through fontconfig, an installed scalable face that has a given character: the face
// to draw a character with when the game's own face lacks it. The font configuration is read
// once, at the first question, and kept for the finder's life.
class FontFallbackFinder {
  public:
    FontFallbackFinder();
    ~FontFallbackFinder();
    FontFallbackFinder(const FontFallbackFinder&) = delete;
    FontFallbackFinder& operator=(const FontFallbackFinder&) = delete;

    // The file (and face index within it) of the best face holding `code_point`; none when no
    // installed face has it.
    struct Face {
        std::string file;
        int index = 0;
    };
    std::optional<Face> face_for(char32_t code_point);

  private:
    struct Config;
    std::unique_ptr<Config> config_;
};
