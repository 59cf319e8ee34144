// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/prescaled.h"

#include <algorithm>
#include <cstddef>
#include <vector>

SDL_BlendMode premultiplied_blend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_Texture* make_prescaled_texture(SDL_Renderer* renderer, const std::uint32_t* pixels, int w,
                                    int h, int pitch, int k) {
    if (w <= 0 || h <= 0 || k < 1) return nullptr;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
    const int big_w = w * k, big_h = h * k;
    if ((info.max_texture_width > 0 && big_w > info.max_texture_width) ||
        (info.max_texture_height > 0 && big_h > info.max_texture_height))
        return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       big_w, big_h);
    if (!t) return nullptr;
    if (SDL_SetTextureBlendMode(t, premultiplied_blend()) != 0 ||
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    std::vector<std::uint32_t> big(static_cast<std::size_t>(big_w) *
                                   static_cast<std::size_t>(big_h));
    std::vector<std::uint32_t> row(static_cast<std::size_t>(big_w));
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[x];
            const std::uint32_t a = p >> 24;
            const auto times_alpha = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            const std::uint32_t q = (a << 24) | (times_alpha((p >> 16) & 0xFF) << 16) |
                                    (times_alpha((p >> 8) & 0xFF) << 8) | times_alpha(p & 0xFF);
            for (int i = 0; i < k; ++i) row[static_cast<std::size_t>(x * k + i)] = q;
        }
        for (int j = 0; j < k; ++j)
            std::copy(row.begin(), row.end(),
                      big.begin() + static_cast<std::ptrdiff_t>(y * k + j) * big_w);
    }
    if (SDL_UpdateTexture(t, nullptr, big.data(), big_w * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}
