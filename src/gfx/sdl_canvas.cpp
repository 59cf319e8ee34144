// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/sdl_canvas.h"

#include <algorithm>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/prescaled.h"
#include "gfx/scaled_frame.h"
#include "gfx/text_render.h"
#include "gfx/window_surface_frame.h"

namespace {
// x × y / 255, rounded to the nearest, in integers.
std::uint32_t times(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// A layer of colour c at `opacity` over the ARGB surface's pixels within r: each channel
// c × opacity + under × (255 - opacity), both products rounded.
void blend_layer(SDL_Surface& s, const Rect& r, Color c, std::uint8_t opacity) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.right(), s.w), y1 = std::min(r.bottom(), s.h);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t a = opacity, rest = 255 - a;
    // Each channel's value under the layer gives the same channel over it: a table of each.
    std::uint32_t table[4][256];
    const std::uint32_t over[4] = {times(c.b, a), times(c.g, a), times(c.r, a), a};
    for (std::uint32_t k = 0; k < 4; ++k)
        for (std::uint32_t v = 0; v < 256; ++v) table[k][v] = (over[k] + times(v, rest)) << (8 * k);
    if (SDL_MUSTLOCK(&s)) SDL_LockSurface(&s);
#if defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits: under × rest + 128 is at most 65153, and
    // the rounding's (t + (t >> 8)) >> 8 stays below 65536.
    const __m128i zero = _mm_setzero_si128();
    const __m128i times_rest = _mm_set1_epi16(static_cast<short>(rest));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i over_lanes = _mm_set_epi16(
        static_cast<short>(over[3]), static_cast<short>(over[2]), static_cast<short>(over[1]),
        static_cast<short>(over[0]), static_cast<short>(over[3]), static_cast<short>(over[2]),
        static_cast<short>(over[1]), static_cast<short>(over[0]));
    const auto blend_two = [&](__m128i under) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(under, times_rest), half);
        return _mm_add_epi16(over_lanes, _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
    };
#endif
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s.pitch);
        int x = x0;
#if defined(__SSE2__)
        for (; x + 4 <= x1; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i four = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_packus_epi16(blend_two(_mm_unpacklo_epi8(four, zero)),
                                                  blend_two(_mm_unpackhi_epi8(four, zero))));
        }
#endif
        for (; x < x1; ++x) {
            const std::uint32_t under = row[x];
            row[x] = table[0][under & 0xFFu] | table[1][(under >> 8) & 0xFFu] |
                     table[2][(under >> 16) & 0xFFu] | table[3][under >> 24];
        }
    }
    if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
}

// ARGB pixels (`pitch` from row to row) with their top-left at (x, y) over the surface, mirrored
// left to right when asked: an opaque pixel is copied, a translucent one blended as GL blends it
// (colour × alpha + under × (255 - alpha), both rounded; SDL's software blitter comes out up to
// 3 units lower).
void blend_pixels(SDL_Surface& s, const std::uint32_t* pixels, int w, int h, std::ptrdiff_t pitch,
                  int x, int y, bool mirrored) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, s.w), y1 = std::min(y + h, s.h);
    if (x0 >= x1 || y0 >= y1) return;
    if (SDL_MUSTLOCK(&s)) SDL_LockSurface(&s);
    for (int ty = y0; ty < y1; ++ty) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) +
                                                     static_cast<std::ptrdiff_t>(ty) * s.pitch);
        const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(ty - y) * pitch;
        // A row of opaque pixels (a tile's, most of a picture's) is a copy.
        std::uint32_t all = 0xFFFFFFFFu;
        const int first = mirrored ? w - (x1 - x) : x0 - x;
        for (int i = first; i < first + (x1 - x0); ++i) all &= from[i];
        if (all >> 24 == 0xFFu) {
            if (!mirrored) {
                std::memcpy(row + x0, from + (x0 - x), static_cast<std::size_t>(x1 - x0) * 4);
            } else {
                for (int tx = x0; tx < x1; ++tx) row[tx] = from[w - 1 - (tx - x)];
            }
            continue;
        }
        for (int tx = x0; tx < x1; ++tx) {
            const std::uint32_t p = from[mirrored ? w - 1 - (tx - x) : tx - x];
            const std::uint32_t a = p >> 24;
            if (a == 255) {
                row[tx] = p;
            } else if (a != 0) {
                const std::uint32_t under = row[tx], rest = 255 - a;
                std::uint32_t out = (a + times(under >> 24, rest)) << 24;
                for (int k = 0; k < 3; ++k)
                    out |=
                        (times((p >> (8 * k)) & 0xFFu, a) + times((under >> (8 * k)) & 0xFFu, rest))
                        << (8 * k);
                row[tx] = out;
            }
        }
    }
    if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
}

// Text that is no longer drawn is let go once this many different texts have piled up, or once
// they hold this many pixels: a long typed name is drawn anew, one letter wider, at each key.
constexpr std::size_t text_cache_limit = 512;
constexpr std::size_t text_cache_pixel_limit = std::size_t{1} << 20;
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, Size frame)
    : SdlCanvas(renderer, frame, default_fractional_scale) {}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, Size frame, FractionalScale fractional)
    : renderer_(renderer),
      life_(std::make_shared<RendererLife>()),
      size_(frame),
      retained_(true),
      scaled_(std::make_unique<ScaledFrame>(renderer, frame, fractional)) {
    life_->renderer = renderer_;
}

SdlCanvas::SdlCanvas(SurfacePtr target, SDL_Renderer* owned)
    : target_(std::move(target)),
      owned_renderer_(owned),
      renderer_(owned),
      life_(std::make_shared<RendererLife>()) {
    life_->renderer = renderer_;
    size_ = {target_->w, target_->h};
}

std::unique_ptr<SdlCanvas> SdlCanvas::offscreen(int w, int h) {
    SurfacePtr target = make_argb_surface(w, h);
    if (!target) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
    if (!r) return nullptr;
    return std::unique_ptr<SdlCanvas>(new SdlCanvas(std::move(target), r));
}

std::unique_ptr<SdlCanvas> SdlCanvas::on_window_surface(SDL_Window* window, Size frame) {
    if (!WindowSurfaceFrame::available(window)) return nullptr;
    auto canvas = offscreen(frame.w, frame.h);
    if (!canvas) return nullptr;
    canvas->retained_ = true;
    canvas->surface_frame_ = std::make_unique<WindowSurfaceFrame>(window, frame);
    return canvas;
}

SdlCanvas::~SdlCanvas() {
    // Cached textures go before the renderer that made them.
    text_cache_.clear();
    scaled_.reset();
    surface_frame_.reset();
    life_.reset();
}

std::size_t SdlCanvas::TextKeyHash::operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.words);
    h ^= std::hash<std::uint64_t>{}(k.font * 0x9E3779B97F4A7C15ull ^ k.colour) + 0x9E3779B9u +
         (h << 6) + (h >> 2);
    return h;
}

void SdlCanvas::submit(Command c) {
    if (retained_)
        frame_.push_back(std::move(c));
    else
        run(c);
}

void SdlCanvas::run(const Command& c) {
    switch (c.op) {
        case Command::Op::fill:
            if (straight_) {
                fill_on_view({0, 0, size_.w, size_.h}, c.colour, SDL_BLENDMODE_NONE, 255);
                break;
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, 255);
            SDL_RenderClear(renderer_);
            break;
        case Command::Op::fill_rect:
            draw_fill_rect(c.rect, c.colour);
            break;
        case Command::Op::fill_layer: {
            if (target_) {
                // Drawn on the CPU, the layer is blended here, each channel rounded as GL rounds
                // it (SDL's software fill truncates, a unit below GL here and there).
                SDL_RenderFlush(renderer_);
                blend_layer(*target_, c.rect, c.colour, c.opacity);
                break;
            }
            if (straight_) {
                fill_on_view(c.rect, c.colour, SDL_BLENDMODE_BLEND, c.opacity);
                break;
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.opacity);
            const SDL_Rect sr{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
            SDL_RenderFillRect(renderer_, &sr);
            break;
        }
        case Command::Op::outline:
            draw_outline(c.rect, c.colour, c.thickness);
            break;
        case Command::Op::image:
            draw_image(*c.image, c.rect.x, c.rect.y, c.mirrored);
            break;
        case Command::Op::text:
            draw_text(*c.font, c.words, c.colour, c.rect.x, c.rect.y);
            break;
    }
}

SdlCanvas::Command SdlCanvas::command(Command::Op op, const Rect& r, Color c) {
    Command cmd;
    cmd.op = op;
    cmd.rect = r;
    cmd.colour = c;
    return cmd;
}

void SdlCanvas::fill(Color c) {
    // A fill covers everything drawn before it in the frame.
    if (retained_) frame_.clear();
    submit(command(Command::Op::fill, {}, c));
}

void SdlCanvas::fill_rect(const Rect& r, Color c) {
    submit(command(Command::Op::fill_rect, r, c));
}

void SdlCanvas::fill_layer(const Rect& r, Color c, std::uint8_t opacity) {
    Command cmd = command(Command::Op::fill_layer, r, c);
    cmd.opacity = opacity;
    submit(std::move(cmd));
}

void SdlCanvas::outline(const Rect& r, Color c, int thickness) {
    Command cmd = command(Command::Op::outline, r, c);
    cmd.thickness = thickness;
    submit(std::move(cmd));
}

void SdlCanvas::image(const Image& img, int x, int y, bool mirrored) {
    if (img.empty()) return;
    Command cmd = command(Command::Op::image, {x, y, img.width(), img.height()}, {});
    cmd.mirrored = mirrored;
    cmd.image = &img;
    cmd.image_serial = img.serial();
    submit(std::move(cmd));
}

void SdlCanvas::text(const Font& font, std::string_view words, Color c, int x, int y) {
    if (words.empty() || font.empty()) return;
    Command cmd = command(Command::Op::text, {x, y, 0, 0}, c);
    cmd.font = &font;
    cmd.font_id = font.id();
    cmd.words = std::string(words);
    submit(std::move(cmd));
}

int SdlCanvas::text_width(const Font& font, std::string_view words) const {
    return ::text_width(font, words);
}

SDL_FRect SdlCanvas::on_view(int x, int y, int w, int h) const {
    const FrameFit& f = scaled_->fit();
    const double sx = static_cast<double>(f.view.w) / size_.w;
    const double sy = static_cast<double>(f.view.h) / size_.h;
    return {static_cast<float>(f.view.x + x * sx), static_cast<float>(f.view.y + y * sy),
            static_cast<float>(w * sx), static_cast<float>(h * sy)};
}

void SdlCanvas::fill_on_view(const Rect& r, Color c, SDL_BlendMode blend, std::uint8_t alpha) {
    // The pixels whose centres lie inside: the edges of a fill, an outline's strips and a
    // picture all round alike, so shapes that meet in the frame meet on the screen.
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, alpha);
    const SDL_FRect on = on_view(r.x, r.y, r.w, r.h);
    SDL_RenderFillRectF(renderer_, &on);
}

void SdlCanvas::draw_fill_rect(const Rect& r, Color c) {
    if (straight_) {
        fill_on_view(r, c, SDL_BLENDMODE_NONE, 255);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    const SDL_Rect sr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRect(renderer_, &sr);
}

void SdlCanvas::draw_outline(const Rect& r, Color c, int t) {
    if (r.w <= 0 || r.h <= 0) return;
    if (t * 2 >= r.w || t * 2 >= r.h) {
        draw_fill_rect(r, c);
        return;
    }
    draw_fill_rect({r.x, r.y, r.w, t}, c);
    draw_fill_rect({r.x, r.bottom() - t, r.w, t}, c);
    draw_fill_rect({r.x, r.y + t, t, r.h - 2 * t}, c);
    draw_fill_rect({r.right() - t, r.y + t, t, r.h - 2 * t}, c);
}

namespace {
// An image's texture for one renderer; destroyed with the image, unless the renderer has gone
// first and taken its textures with it.
struct SdlTexture final : ImageTexture {
    SDL_Texture* texture = nullptr;
    SDL_Texture* scaled = nullptr;  // scaled up `scaled_by` times (prescaled.h), when drawn so
    int scaled_by = 0;
    std::weak_ptr<RendererLife> life;
    ~SdlTexture() override {
        if (life.expired()) return;
        if (texture) SDL_DestroyTexture(texture);
        if (scaled) SDL_DestroyTexture(scaled);
    }
};
}  // namespace

SDL_Texture* SdlCanvas::texture_of(const Image& img) {
    if (ImageTexture* kept = img.texture(); kept && kept->owner == life_.get()) {
        // Only this canvas marks textures as its own, so the one kept is an SdlTexture.
        auto* made = static_cast<SdlTexture*>(kept);
        if (!made->life.expired()) return made->texture;
    }
    img.set_texture(nullptr);
    SurfacePtr view = surface_view(img);
    if (!view) return nullptr;
    auto t = std::make_unique<SdlTexture>();
    t->texture = SDL_CreateTextureFromSurface(renderer_, view.get());
    if (!t->texture) return nullptr;
    SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
    // Never filtered: a frame drawn at a whole scale (see ScaledFrame) shows each pixel as a
    // square.
    SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeNearest);
    t->owner = life_.get();
    t->life = life_;
    SDL_Texture* tex = t->texture;
    img.set_texture(std::move(t));
    return tex;
}

SDL_Texture* SdlCanvas::scaled_texture_of(const Image& img) {
    if (!texture_of(img)) return nullptr;
    auto* made = static_cast<SdlTexture*>(img.texture());
    if (made->scaled_by != upscale_) {
        if (made->scaled) SDL_DestroyTexture(made->scaled);
        made->scaled = make_prescaled_texture(renderer_, img.data(), img.width(), img.height(),
                                              img.width(), upscale_);
        made->scaled_by = upscale_;
    }
    return made->scaled;
}

void SdlCanvas::draw_image(const Image& img, int x, int y, bool mirrored) {
    if (target_) {
        SDL_RenderFlush(renderer_);
        blend_pixels(*target_, img.data(), img.width(), img.height(), img.width(), x, y, mirrored);
        return;
    }
    if (straight_) {
        SDL_Texture* tex = scaled_texture_of(img);
        // (Where the renderer cannot hold the picture so large, it goes at its own size.)
        if (!tex) tex = texture_of(img);
        if (!tex) return;
        const SDL_FRect dst = on_view(x, y, img.width(), img.height());
        if (mirrored)
            SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
        else
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        return;
    }
    SDL_Texture* tex = texture_of(img);
    if (!tex) return;
    const SDL_Rect dst{x, y, img.width(), img.height()};
    if (mirrored)
        SDL_RenderCopyEx(renderer_, tex, nullptr, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(renderer_, tex, nullptr, &dst);
}

void SdlCanvas::draw_text(const Font& font, const std::string& words, Color c, int x, int y) {
    TextKey key{font.id(), (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b, words};
    auto it = text_cache_.find(key);
    if (it == text_cache_.end()) {
        // Only what can reach across the canvas is rendered, so a text of any length shows its
        // beginning and never asks for a texture wider than the renderer can make.
        RenderedText rendered =
            render_text(font, key.words, SDL_Color{c.r, c.g, c.b, 255}, size_.w);
        SurfacePtr s = std::move(rendered.surface);
        if (!s) return;
        CachedText cached;
        if (target_) {
            // Drawn on the CPU: its pixels, blended as the canvas blends pictures.
            cached.pixels.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (!cached.pixels) return;
        } else {
            cached.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
            if (!cached.texture) return;
            SDL_SetTextureBlendMode(cached.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(cached.texture.get(), SDL_ScaleModeNearest);
        }
        cached.w = s->w;
        cached.h = s->h;
        cached.above = rendered.above;
        const std::size_t pixels = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h);
        if (text_cache_.size() >= text_cache_limit ||
            text_cache_pixels_ + pixels > text_cache_pixel_limit) {
            text_cache_.clear();
            text_cache_pixels_ = 0;
        }
        text_cache_pixels_ += pixels;
        it = text_cache_.emplace(std::move(key), std::move(cached)).first;
    }
    CachedText& cached = it->second;
    if (cached.pixels) {
        SDL_RenderFlush(renderer_);
        SDL_Surface& p = *cached.pixels;
        if (SDL_MUSTLOCK(&p)) SDL_LockSurface(&p);
        blend_pixels(*target_, static_cast<const std::uint32_t*>(p.pixels), p.w, p.h, p.pitch / 4,
                     x, y - cached.above, false);
        if (SDL_MUSTLOCK(&p)) SDL_UnlockSurface(&p);
        return;
    }
    if (straight_) {
        if (cached.scaled_by != upscale_) {
            cached.scaled.reset();
            cached.scaled_by = upscale_;
            RenderedText again = render_text(font, words, SDL_Color{c.r, c.g, c.b, 255}, size_.w);
            SurfacePtr argb;
            if (again.surface)
                argb.reset(
                    SDL_ConvertSurfaceFormat(again.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (argb && SDL_LockSurface(argb.get()) == 0) {
                cached.scaled.reset(make_prescaled_texture(
                    renderer_, static_cast<const std::uint32_t*>(argb->pixels), argb->w, argb->h,
                    argb->pitch / 4, upscale_));
                SDL_UnlockSurface(argb.get());
            }
        }
        SDL_Texture* tex = cached.scaled ? cached.scaled.get() : cached.texture.get();
        const SDL_FRect dst = on_view(x, y - cached.above, cached.w, cached.h);
        SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        return;
    }
    const SDL_Rect dst{x, y - cached.above, cached.w, cached.h};
    SDL_RenderCopy(renderer_, cached.texture.get(), nullptr, &dst);
}

void SdlCanvas::present(const std::function<void()>& pace) {
    if (!retained_) {
        if (pace) pace();
        SDL_RenderPresent(renderer_);
        return;
    }
    if (frame_ == shown_ && !must_redraw_) {
        if (pace) pace();
        ++unchanged_frames_;
    } else if (surface_frame_) {
        for (const Command& c : frame_) run(c);
        // The frame's pixels are all in the surface before they are laid into the window.
        SDL_RenderFlush(renderer_);
        // A window that had no surface to show it in is drawn in full next time.
        must_redraw_ = !surface_frame_->show(*target_, must_redraw_, pace);
        std::swap(frame_, shown_);
    } else {
        scaled_->begin();
        straight_ = scaled_->straight();
        upscale_ = scaled_->fit().upscale;
        for (const Command& c : frame_) run(c);
        straight_ = false;
        scaled_->finish();
        if (pace) pace();
        SDL_RenderPresent(renderer_);
        must_redraw_ = false;
        std::swap(frame_, shown_);
    }
    frame_.clear();
}

std::uint32_t SdlCanvas::pixel(int x, int y) const {
    if (!target_) return 0;
    return surface_pixel(target_.get(), x, y);
}
