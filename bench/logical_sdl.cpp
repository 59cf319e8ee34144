// SPDX-License-Identifier: GPL-3.0-or-later
// logical_sdl [--fullscreen]
//
// The yardstick for the game's drawing through GL: what a plain SDL program would do to show
// the game's frames. A whole game (the tests' Session, in a scratch folder) walks right in the
// flat world, a frame at the game's pace, and each frame's calls, as the game makes them, are
// drawn straight into the window's renderer with SDL_RenderSetLogicalSize(800, 600) and
// nearest-neighbour textures (uneven pixels at a fractional scale: no intermediate target, no
// filtering). Run from the repository (it reads assets/). bench/run.sh measures it beside the
// game.
#include <SDL.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "draw/recording_canvas.h"
#include "frame_clock/frame_clock.h"
#include "gfx/sdl_image.h"
#include "gfx/text_render.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
struct TextureGone {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureGone>;

// The recorded calls drawn as a plain program would: the same SDL calls as the game's canvas,
// at the logical size.
class Plain {
  public:
    explicit Plain(SDL_Renderer* r) : r_(r) {}
    void draw(const std::vector<DrawCall>& calls) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        for (const DrawCall& c : calls) {
            switch (c.kind) {
                case DrawCall::Kind::fill:
                    fill({0, 0, 800, 600}, c.colour, 255);
                    break;
                case DrawCall::Kind::fill_rect:
                    fill(c.rect, c.colour, 255);
                    break;
                case DrawCall::Kind::fill_layer:
                    fill(c.rect, c.colour, c.opacity);
                    break;
                case DrawCall::Kind::outline: {
                    const Rect& r = c.rect;
                    const int t = c.thickness;
                    if (t * 2 >= r.w || t * 2 >= r.h) {
                        fill(r, c.colour, 255);
                        break;
                    }
                    fill({r.x, r.y, r.w, t}, c.colour, 255);
                    fill({r.x, r.bottom() - t, r.w, t}, c.colour, 255);
                    fill({r.x, r.y + t, t, r.h - 2 * t}, c.colour, 255);
                    fill({r.right() - t, r.y + t, t, r.h - 2 * t}, c.colour, 255);
                    break;
                }
                case DrawCall::Kind::image:
                    image(*c.image, c.rect, c.mirrored);
                    break;
                case DrawCall::Kind::text:
                    text(*c.font, c.words, c.colour, c.rect.x, c.rect.y);
                    break;
            }
        }
        SDL_RenderPresent(r_);
    }

  private:
    void fill(const Rect& r, Color c, std::uint8_t alpha) {
        SDL_SetRenderDrawBlendMode(r_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha);
        const SDL_Rect sr{r.x, r.y, r.w, r.h};
        SDL_RenderFillRect(r_, &sr);
    }
    void image(const Image& img, const Rect& at, bool mirrored) {
        Texture& t = images_[&img];
        if (!t) {
            SurfacePtr view = surface_view(img);
            if (!view) return;
            t.reset(SDL_CreateTextureFromSurface(r_, view.get()));
            if (!t) return;
            SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        }
        const SDL_Rect dst{at.x, at.y, img.width(), img.height()};
        SDL_RenderCopyEx(r_, t.get(), nullptr, &dst, 0.0, nullptr,
                         mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    void text(const Font& font, const std::string& words, Color c, int x, int y) {
        auto key = std::make_tuple(&font, (c.r << 16) | (c.g << 8) | c.b, words);
        auto it = texts_.find(key);
        if (it == texts_.end()) {
            RenderedText rendered = render_text(font, words, SDL_Color{c.r, c.g, c.b, 255}, 800);
            if (!rendered.surface) return;
            Text made{Texture(SDL_CreateTextureFromSurface(r_, rendered.surface.get())),
                      rendered.surface->w, rendered.surface->h, rendered.above};
            if (!made.texture) return;
            SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
            it = texts_.emplace(std::move(key), std::move(made)).first;
        }
        const SDL_Rect dst{x, y - it->second.above, it->second.w, it->second.h};
        SDL_RenderCopy(r_, it->second.texture.get(), nullptr, &dst);
    }

    struct Text {
        Texture texture;
        int w = 0, h = 0, above = 0;
    };
    SDL_Renderer* r_;
    std::unordered_map<const Image*, Texture> images_;
    std::map<std::tuple<const Font*, int, std::string>, Text> texts_;
};
}  // namespace

int main(int argc, char** argv) {
    const bool fullscreen = argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow(
        "logical_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
        SDL_WINDOW_SHOWN |
            (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI : 0));
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return 1;
    SDL_RenderSetLogicalSize(renderer, 800, 600);
    {
        Session s;
        auto recording = std::make_unique<RecordingCanvas>(
            Size{800, 600},
            [](const Font& f, std::string_view words) { return text_width(f, words); });
        RecordingCanvas* calls = recording.get();
        s.canvas = std::move(recording);
        s.enter("flat", flat_world());
        s.frames(60);  // lands on the grass
        HeldInput right;
        right.right = true;
        Plain plain(renderer);
        FrameClock clock;
        bool running = true;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) running = false;
            s.frame({}, right);
            // Walked to the world's far side, back to its start.
            if (s.game->world.player.rect.x > 480 * 32) s.game->world.player.rect.x = 10 * 32;
            plain.draw(calls->calls());
            clock.wait();
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
