// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/fallback_faces.h"
#include "gfx/ttf_face.h"

// A TrueType face opened at one size. Each font has a number of its own, so that text rendered
// with it can be cached by (font, colour, text).
class Font {
  public:
    Font() = default;
    // Opens `path` at `size` points; empty() tells whether that worked.
    Font(const std::string& path, int size);

    bool empty() const { return font_ == nullptr; }
    TTF_Font* get() const { return font_.get(); }
    std::uint64_t id() const { return id_; }
    int point_size() const { return size_; }
    // The faces that draw the characters this one lacks, at its size, opened as needed.
    FallbackFaces& fallbacks() const;

  private:
    std::unique_ptr<TTF_Font, FontDeleter> font_;
    std::uint64_t id_ = 0;
    int size_ = 0;
    mutable std::shared_ptr<FallbackFaces> fallbacks_;
};

// Keeps SDL_ttf initialised for as long as it lives.
class TtfLibrary {
  public:
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};
