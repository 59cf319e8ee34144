// Quarrytale: start-up, the window and the frame loop.
#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "core/file_ops.h"
#include "core/image_loader.h"
#include "core/world_loader.h"
#include "game.h"
#include "gfx/canvas.h"
#include "gfx/font.h"
#include "platform/font_finder.h"
#include "platform/frame_clock.h"
#include "platform/hangup.h"
#include "platform/sdl_input.h"

namespace {
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Keeps SDL's video initialised for as long as it lives.
struct SdlVideo {
    bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    ~SdlVideo() { SDL_Quit(); }
};
}  // namespace

int main() {
    // Every picture and both fonts are read before the window opens.
    std::string error;
    auto images = load_game_images("assets/images", error);
    if (!images) {
        report("cannot load image " + error);
        return 1;
    }
    TtfLibrary ttf;
    if (!ttf.ok()) {
        report(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return 1;
    }
    const auto face = find_font_file("Arial");
    if (!face) {
        report("no font face found for \"Arial\" (install fonts-liberation2)");
        return 1;
    }
    const Font font(*face, 32), small_font(*face, 20);
    if (font.empty() || small_font.empty()) {
        report("cannot open font " + *face + ": " + TTF_GetError());
        return 1;
    }

    SdlVideo video;
    if (!video.ok) {
        report(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    catch_hangup();
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow("Quarrytale - v1", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         Game::screen_size.w, Game::screen_size.h, SDL_WINDOW_SHOWN));
    if (!window) {
        report(std::string("cannot open the window: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowIcon(window.get(), images->icon_image.surface());
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
        SDL_CreateRenderer(window.get(), -1, 0));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        report(std::string("cannot draw in the window: ") + SDL_GetError());
        return 1;
    }

    int status = 0;
    {
        Canvas canvas(renderer.get());
        FileOps files;
        const RandomSource random = make_random_source();
        WorldStore store(".", files, random);
        Game game(*images, font, small_font, store, random);
        SdlInput input;
        FrameClock clock;
        while (game.running) {
            const auto events = input.poll();
            if (input.take_redraw_request()) canvas.invalidate();
            game.frame(events, input.held(), canvas);
            canvas.present();
            clock.wait();
        }
        if (!game.exit_save()) status = 1;
    }
    return status;
}
