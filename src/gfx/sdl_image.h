// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "draw/image.h"

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An empty 32-bit ARGB surface of the given size, fully transparent.
SurfacePtr make_argb_surface(int w, int h);
// The pixel at (x, y) of a 32-bit surface, as stored.
std::uint32_t surface_pixel(const SDL_Surface* s, int x, int y);
// An SDL surface over the image's own pixels, without a copy: it must not outlive the image.
SurfacePtr surface_view(const Image& img);
// An image holding a copy of the surface's pixels, converted to 32-bit ARGB; none when SDL
// cannot convert it.
std::optional<Image> image_from_surface(SDL_Surface* surface);

// Decodes one PNG file's bytes in memory; none, with the reason (not the path) in `error`. The
// bytes are read and checked first (core/image_loader.h's checked_picture_reader).
std::optional<Image> decode_png(const std::string& bytes, std::string& error);
