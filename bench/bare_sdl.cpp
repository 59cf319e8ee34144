// SPDX-License-Identifier: GPL-3.0-or-later
// The least an SDL game can do: an 800 × 600 window on the default renderer, cleared and
// presented at the game's pace until it is closed; with --fullscreen, the desktop's fullscreen
// window instead, cleared and presented whole. It prints nothing; bench/run.sh measures the game
// against it.
#include <SDL.h>

#include <cstring>

#include "frame_clock/frame_clock.h"

int main(int argc, char** argv) {
    const bool fullscreen = argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow(
        "bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
        SDL_WINDOW_SHOWN |
            (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI : 0));
    if (!window) {
        SDL_Quit();
        return 1;
    }
    // The same choice of renderer as the game's.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    FrameClock clock;
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        // The game's sky, so the first frame shows the same way the game's does: not black.
        SDL_SetRenderDrawColor(renderer, 90, 150, 250, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        clock.wait();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
