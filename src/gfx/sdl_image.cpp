// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/sdl_image.h"

#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "base/quiet_stderr.h"

SurfacePtr make_argb_surface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (s)
        std::memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(h));
    return s;
}

std::uint32_t surface_pixel(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

SurfacePtr surface_view(const Image& img) {
    if (img.empty()) return nullptr;
    // SDL wants a mutable pointer; the surface is only ever read.
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(img.data()), img.width(), img.height(), 32, img.width() * 4,
        SDL_PIXELFORMAT_ARGB8888));
}

std::optional<Image> image_from_surface(SDL_Surface* surface) {
    SurfacePtr argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return std::nullopt;
    Image img(argb->w, argb->h);
    const std::size_t row_bytes = static_cast<std::size_t>(argb->w) * 4;
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(img.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                    static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch, row_bytes);
    return img;
}

std::optional<Image> decode_png(const std::string& bytes, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "too large to decode";
        return std::nullopt;
    }
    // Decoded as a PNG only, whatever the bytes look like to SDL_image.
    SurfacePtr raw;
    {
        const QuietStderr quiet;
        raw.reset(IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())),
                                   1, "PNG"));
    }
    if (!raw) {
        error = IMG_GetError();
        return std::nullopt;
    }
    auto img = image_from_surface(raw.get());
    if (!img) error = SDL_GetError();
    return img;
}
