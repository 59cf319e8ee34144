#pragma once

#include <memory>
#include <optional>
#include <string>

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
