// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>
#include <vector>

#include "draw/canvas.h"
#include "draw/presentation.h"
#include "draw/presenter_list.h"
#include "gfx/sdl_canvas.h"

// One way of showing the game's frames in its window, for the whole run: the canvas the game draws
// each frame on, and the renderer behind it (none when the frame is laid into the window's own
// surface). The canvas goes before the renderer it draws with.
struct Presenter {
    std::string_view name;  // as QUARRYTALE_RENDERER names it, or SDL's for its software renderer
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SdlCanvas> canvas;
};

// The ways, best first:
//   "gl"        SDL's GL renderer (ScaledFrame). Its probe reads what the X server offers (GLX,
//               and DRI3, DRI2 or NVIDIA's GLX to reach a graphics card) and Mesa's variables
//               that force its CPU rasteriser, and makes nothing; made, it runs poorly where its
//               renderer string names a CPU rasteriser (llvmpipe, softpipe, swrast).
//   "software"  the frame drawn on the CPU and laid into the window's own surface
//               (WindowSurfaceFrame); its probe asks SDL for that surface, which it then uses.
//   "sdl software renderer"  SDL's own software renderer on the window, the last resort.
std::vector<PresenterEntry<Presenter>> presenters(SDL_Window* window, Size frame);

// Whether the renderer draws on the CPU: SDL's own software renderer, or a GL one whose
// renderer string names a software rasteriser (Mesa's llvmpipe, softpipe or swrast).
bool renderer_draws_on_cpu(SDL_Renderer* renderer);

// The way the window shows frames of `frame` pixels: the one QUARRYTALE_RENDERER's value `asked`
// names first (an unknown value is one line on stderr, and the game chooses), else the first of
// the list that runs well, else the first that runs at all. None when nothing could be made.
std::unique_ptr<Presenter> choose_presenter(SDL_Window* window, Size frame, const char* asked);
