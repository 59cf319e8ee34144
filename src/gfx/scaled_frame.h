// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "draw/canvas.h"
#include "draw/frame_fit.h"
#include "gfx/sdl_canvas.h"

// Shows a frame of a fixed size in a window's renderer of any size (see fit_frame). When the
// drawable is the frame's size the frame is drawn straight into it, as if nothing scaled it.
// Otherwise the frame is drawn into a texture of its own size, which is then laid into the
// window: at a whole scale with nearest-neighbour; at a fractional one first scaled up by the
// next whole number with nearest-neighbour into a second texture, then down to the view with
// linear filtering, so the pixels stay sharp and all of one size. The bars are black. On a GL
// renderer the fractional scale's frame is drawn straight into the second texture, with the
// renderer scaled by that whole number: the same pixels (every call is an axis-aligned fill or
// an unfiltered copy at whole coordinates, blended pixel by pixel), one full-screen copy fewer.
//
// Or, on a GL renderer at a fractional scale, with no texture between the calls and the window
// (FractionalScale::straight): the frame's calls are drawn straight into the window at the
// view's own scale, clipped to the view, by the canvas (SdlCanvas), from pictures and text
// scaled up by the next whole number once and filtered linearly on their way down; fills and
// edges land on the pixels whose centres they cover. Not every pixel is the one of the picture
// through a texture: an edge between two frame pixels that the texture's filter blends lies
// wholly on one side here (see tests/gl_frame_test.cpp for how far apart the two are).
enum class FractionalScale : std::uint8_t {
    through_texture,  // the frame drawn at the whole scale above, then filtered down
    straight,         // the calls drawn straight into the window at the view's scale
};
// How a window's canvas draws a fractional scale on GL unless told otherwise.
inline constexpr FractionalScale default_fractional_scale = FractionalScale::straight;

class ScaledFrame {
  public:
    ScaledFrame(SDL_Renderer* renderer, Size frame,
                FractionalScale fractional = default_fractional_scale);

    // Makes the renderer draw where the frame goes; call before drawing a frame.
    void begin();
    // Lays the frame drawn since begin() into the window, ready to be presented.
    void finish();
    // The layout of the last begin().
    const FrameFit& fit() const { return fit_; }
    // Whether the calls since the last begin() are to be drawn straight into the window at the
    // view's scale (see FractionalScale::straight), with the renderer's clip on the view.
    bool straight() const { return straight_; }

  private:
    using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
    Texture make_target(int w, int h, SDL_ScaleMode mode);
    void lay_out();

    SDL_Renderer* renderer_;
    Size frame_;
    FrameFit fit_;
    bool direct_ = true;
    bool draw_at_scale_ = false;  // fractional scales: the calls drawn at the whole scale above
    FractionalScale fractional_;
    bool straight_ = false;  // this frame's calls are drawn straight into the window
    Texture frame_texture_;
    Texture upscaled_;  // the frame drawn at `fit_.upscale` times its size, for fractional scales
};
