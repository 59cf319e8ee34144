// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>

// A picture made ready to be drawn at any scale between k - 1 and k with the look of its k-times
// nearest-neighbour enlargement filtered down: a texture of w × h ARGB pixels (`pitch` pixels a
// row) each made a k × k square, with linear filtering. Its colours are premultiplied by their
// alpha, and it is blended as such, so a filtered pixel between a transparent and an opaque one
// is the opaque one's colour laid at half strength, as over the enlarged picture, never tinted
// by the colour a transparent pixel happens to hold. None when the renderer cannot make it, or
// blend it so.
SDL_Texture* make_prescaled_texture(SDL_Renderer* renderer, const std::uint32_t* pixels, int w,
                                    int h, int pitch, int k);

// The premultiplied-alpha blend the textures above are drawn with.
SDL_BlendMode premultiplied_blend();
