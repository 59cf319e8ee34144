// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU's share of showing a frame fullscreen where GL is rasterised on the CPU: the frame
// laid into a window's surface of each size (sharp_scale), from a real walking world frame; and
// what the probe that finds GL on the CPU costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "draw/frame_fit.h"
#include "draw/presentation.h"
#include "draw/sharp_scale.h"
#include "present/gl_signs.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
void BM_SharpScale(benchmark::State& state) {
    const Size out{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    Session s;
    s.enter("flat", flat_world());
    s.frames(60);
    const SdlCanvas& c = sdl_canvas(*s.canvas);
    std::vector<std::uint32_t> frame(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) frame[static_cast<std::size_t>(y * 800 + x)] = c.pixel(x, y);
    const FrameFit fit = fit_frame({800, 600}, out);
    const ScaleTable table = scale_table({800, 600}, fit);
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(out.w) *
                                       static_cast<std::size_t>(out.h));
    for (auto _ : state) {
        sharp_scale(table, {frame.data(), 800},
                    surface.data() + static_cast<std::ptrdiff_t>(fit.view.y) * out.w + fit.view.x,
                    out.w);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * fit.view.w * fit.view.h);
}
BENCHMARK(BM_SharpScale)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Args({2400, 1800})
    ->Args({3840, 2160});
}  // namespace

// What the game's choice of presenter costs at start where GL would run on the CPU (an X
// server without DRI, as Xvfb): the GL probe (one request for the X server's extensions and
// Mesa's variables read) on a real window. Needs an X display (bench/run.sh runs it on its
// Xvfb); without one it is skipped.
void BM_GlProbe(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    // (Over the dummy driver the benchmarks' main names for their offscreen frames.)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    Fit fit = Fit::cannot;
    for (auto _ : state) {
        fit = gl_fit(gl_signs(window));
        benchmark::DoNotOptimize(fit);
    }
    state.SetLabel(fit == Fit::well     ? "GL would run well"
                   : fit == Fit::poorly ? "GL would run on the CPU"
                                        : "no GL");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
}
BENCHMARK(BM_GlProbe)->Unit(benchmark::kMicrosecond);
