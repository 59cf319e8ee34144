// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/scaled_frame.h"

ScaledFrame::ScaledFrame(SDL_Renderer* renderer, Size frame, FractionalScale fractional)
    : renderer_(renderer), frame_(frame), fractional_(fractional) {
    // SDL's own software renderer blends a scaled copy through another routine than a copy at
    // its own size (a unit apart here and there on text's edges), so there the frame is drawn
    // at its own size and scaled up afterwards; a GL renderer blends each pixel alike either way.
    SDL_RendererInfo info{};
    draw_at_scale_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

ScaledFrame::Texture ScaledFrame::make_target(int w, int h, SDL_ScaleMode mode) {
    Texture t(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!t) return t;
    // The frame is opaque: copied as it is, never blended with what lies under it.
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t.get(), mode);
    return t;
}

void ScaledFrame::begin() {
    Size out{};
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &out.w, &out.h);
    fit_ = fit_frame(frame_, out);
    direct_ = out.w == frame_.w && out.h == frame_.h;
    straight_ = !direct_ && draw_at_scale_ && fractional_ == FractionalScale::straight &&
                !fit_.whole && fit_.upscale > 1;
    if (straight_) {
        frame_texture_.reset();
        upscaled_.reset();
        // The bars, then the frame's calls clipped to the view (a fill is the view's alone).
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect view{fit_.view.x, fit_.view.y, fit_.view.w, fit_.view.h};
        SDL_RenderSetClipRect(renderer_, &view);
        return;
    }
    if (!direct_ && !frame_texture_) {
        // The frame's own pixels are never filtered on their way up, only the upscaled picture
        // on its way down.
        frame_texture_ = make_target(frame_.w, frame_.h, SDL_ScaleModeNearest);
        // Without target textures the frame is drawn into the window's top-left, unscaled.
        if (!frame_texture_) direct_ = true;
    }
    if (direct_) {
        frame_texture_.reset();
        upscaled_.reset();
        return;
    }
    if (!fit_.whole && fit_.upscale > 1) {
        int w = 0, h = 0;
        if (upscaled_) SDL_QueryTexture(upscaled_.get(), nullptr, nullptr, &w, &h);
        if (w != frame_.w * fit_.upscale || h != frame_.h * fit_.upscale)
            upscaled_ =
                make_target(frame_.w * fit_.upscale, frame_.h * fit_.upscale, SDL_ScaleModeLinear);
    } else {
        upscaled_.reset();
    }
    if (upscaled_ && draw_at_scale_) {
        // The frame's calls are drawn straight at the whole scale above the view's: every one
        // is an axis-aligned fill or a nearest-neighbour copy at whole coordinates, so each frame
        // pixel becomes a square of identical pixels, as a nearest-neighbour upscale of the
        // frame would give, without drawing the frame a second time.
        SDL_SetRenderTarget(renderer_, upscaled_.get());
        SDL_RenderSetScale(renderer_, static_cast<float>(fit_.upscale),
                           static_cast<float>(fit_.upscale));
        return;
    }
    SDL_SetRenderTarget(renderer_, frame_texture_.get());
}

void ScaledFrame::finish() {
    if (straight_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    if (direct_) return;
    if (upscaled_ && draw_at_scale_) {
        SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    } else if (upscaled_) {
        SDL_SetRenderTarget(renderer_, upscaled_.get());
        SDL_RenderCopy(renderer_, frame_texture_.get(), nullptr, nullptr);
    }
    lay_out();
}

void ScaledFrame::lay_out() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{fit_.view.x, fit_.view.y, fit_.view.w, fit_.view.h};
    if (upscaled_) {
        SDL_RenderCopy(renderer_, upscaled_.get(), nullptr, &dst);
    } else {
        // A whole scale, or one below 1 (a window smaller than the frame), straight from the
        // frame: nearest-neighbour for whole scales, linear to go down.
        SDL_SetTextureScaleMode(frame_texture_.get(),
                                fit_.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, frame_texture_.get(), nullptr, &dst);
        SDL_SetTextureScaleMode(frame_texture_.get(), SDL_ScaleModeNearest);
    }
}
