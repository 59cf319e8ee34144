// SPDX-License-Identifier: GPL-3.0-or-later
// The frame drawn on the CPU and laid into a window's own surface is scaled as the window's
// renderer scales it (ScaledFrame, on SDL's software renderer): the same game frames at the
// frame's own size, at a whole scale and at fractional ones, bars and all; a still frame is not
// drawn again, and a frame that changed is laid anew in the rows that changed.
#include "gfx/window_surface_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "draw/recording_canvas.h"
#include "gfx/text_render.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
constexpr Size frame{800, 600};

// The most any channel of a pixel may differ between the two ways. SDL's stretch on x86-64
// (SSE2) sums both directions before one shift, as sharp_scale does: every pixel is the same.
// SDL's plain C stretch (a build without SSE2) rounds after each direction, which can leave its
// pixels one lower than these here and there.
#if defined(__SSE2__)
constexpr int tolerance = 0;
#else
constexpr int tolerance = 1;
#endif

// Today's way: a window's canvas over SDL's software renderer (ScaledFrame).
struct RendererWindow {
    RendererWindow(int w, int h) : target(make_argb_surface(w, h)) {
        renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
        canvas = std::make_unique<SdlCanvas>(renderer.get(), frame);
    }
    std::uint32_t at(int x, int y) const { return surface_pixel(target.get(), x, y); }
    SurfacePtr target;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SdlCanvas> canvas;
};

struct WindowGone {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// The surface way: a window of SDL's dummy video driver, its surface read back.
struct SurfaceWindow {
    SurfaceWindow(int w, int h) : window(SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN)) {
        if (window) canvas = SdlCanvas::on_window_surface(window.get(), frame);
    }
    SDL_Surface* surface() const { return SDL_GetWindowSurface(window.get()); }
    std::uint32_t at(int x, int y) const { return surface_pixel(surface(), x, y); }
    std::unique_ptr<SDL_Window, WindowGone> window;
    std::unique_ptr<SdlCanvas> canvas;
};

struct SurfaceFrame : ::testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
};

// One frame of the game as it draws it: the start screen, or the world with the player landed
// (sky, tiles, the player, the bar with its counts). The session lives with the calls, which
// name its pictures.
struct GameFrame {
    explicit GameFrame(bool in_world) {
        auto recording = std::make_unique<RecordingCanvas>(
            frame, [](const Font& f, std::string_view words) { return text_width(f, words); });
        RecordingCanvas* r = recording.get();
        s.canvas = std::move(recording);
        if (in_world) {
            s.enter("w", world_with_every_tile(), R"({"stone": 12, "wood": 3})");
            s.frames(60);
        }
        s.frame();
        calls = r->calls();
        auto drawn = offscreen();
        replay(calls, *drawn);
        drawn->present();
        for (int y = 0; y < frame.h; ++y)
            for (int x = 0; x < frame.w; ++x)
                picture.set_pixel(x, y, drawn->pixel(x, y) | 0xFF000000u);
    }
    void draw(SdlCanvas& c) const {
        replay(calls, c);
        c.present();
    }
    // The frame as the CPU draws it, as one opaque picture: what the renderer's canvas is given,
    // so that both ways scale the very same pixels (SDL's software renderer blends text and
    // layers a few units apart from the CPU's canvas, see ScaledFrame's tests).
    void draw_picture(SdlCanvas& c) const {
        c.image(picture, 0, 0);
        c.present();
    }
    Session s;
    std::vector<DrawCall> calls;
    Image picture{frame.w, frame.h};
};

struct Differences {
    int pixels = 0;     // how many differ at all
    int most = 0;       // the largest difference of one channel
    std::string first;  // where the first one is
};

Differences compare(const SurfaceWindow& got, const RendererWindow& want, int w, int h) {
    Differences d;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = got.at(x, y) & 0xFFFFFF, b = want.at(x, y) & 0xFFFFFF;
            if (a == b) continue;
            if (d.pixels++ == 0) d.first = std::to_string(x) + "," + std::to_string(y);
            for (int shift = 0; shift < 24; shift += 8)
                d.most = std::max(d.most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                   static_cast<int>((b >> shift) & 0xFF)));
        }
    return d;
}
}  // namespace

TEST_F(SurfaceFrame, GameFramesShowAsTheRenderersScaledFrameShowsThem) {
    struct Case {
        const char* what;
        int w, h;
    };
    const Case cases[] = {
        {"the frame's own size", 800, 600},
        {"x1.8 between bars at the sides", 1920, 1080},
        {"x3, whole", 2400, 1800},
        {"x3.6 between bars at the sides", 3840, 2160},
        {"below the frame's size", 640, 400},
    };
    for (const bool in_world : {false, true}) {
        const GameFrame game(in_world);
        ASSERT_GT(game.calls.size(), 3u);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(in_world ? "world, " : "start screen, ") + c.what);
            RendererWindow want(c.w, c.h);
            game.draw_picture(*want.canvas);
            SurfaceWindow got(c.w, c.h);
            ASSERT_TRUE(got.canvas) << SDL_GetError();
            game.draw(*got.canvas);
            const Differences d = compare(got, want, c.w, c.h);
            EXPECT_LE(d.most, tolerance) << d.pixels << " pixels differ, the first at " << d.first;
            // Where nothing is filtered (at the frame's size and at ×3) every pixel is the same
            // whatever SDL's build.
            if (c.w == 800 || c.w == 2400) {
                EXPECT_EQ(d.pixels, 0) << "the first at " << d.first;
            }
        }
    }
}

TEST_F(SurfaceFrame, AStillFrameIsNotDrawnAgainAndAnExposeDrawsItAll) {
    const GameFrame game(true);
    SurfaceWindow w(1920, 1080);
    ASSERT_TRUE(w.canvas) << SDL_GetError();
    game.draw(*w.canvas);
    const std::uint32_t shown = w.at(700, 500);
    // Paint over the picture and a bar: the same frame again leaves both as they are now.
    SDL_Rect spot{0, 0, 1920, 1080};
    SDL_FillRect(w.surface(), &spot, SDL_MapRGB(w.surface()->format, 255, 0, 255));
    game.draw(*w.canvas);
    EXPECT_EQ(w.canvas->unchanged_frames(), 1u);
    EXPECT_EQ(w.at(700, 500) & 0xFFFFFF, 0xFF00FFu);
    // Asked to draw in full, the frame and the black bars are back.
    w.canvas->invalidate();
    game.draw(*w.canvas);
    EXPECT_EQ(w.canvas->unchanged_frames(), 1u);
    EXPECT_EQ(w.at(700, 500), shown);
    EXPECT_EQ(w.at(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(w.at(1910, 1070) & 0xFFFFFF, 0u);
}

TEST_F(SurfaceFrame, AFrameThatChangesRedrawsThePictureAndLeavesTheBars) {
    const GameFrame start(false);
    const GameFrame world(true);
    SurfaceWindow w(1920, 1080);
    ASSERT_TRUE(w.canvas) << SDL_GetError();
    start.draw(*w.canvas);
    // A mark in a bar stays: a changed frame sends the picture's rectangle alone.
    SDL_Rect mark{10, 10, 4, 4};
    SDL_FillRect(w.surface(), &mark, SDL_MapRGB(w.surface()->format, 255, 0, 255));
    world.draw(*w.canvas);
    EXPECT_EQ(w.canvas->unchanged_frames(), 0u);
    EXPECT_EQ(w.at(11, 11) & 0xFFFFFF, 0xFF00FFu);
    RendererWindow want(1920, 1080);
    world.draw_picture(*want.canvas);
    for (int y = 0; y < 1080; y += 7)
        for (int x = 240; x < 1680; x += 3)
            ASSERT_TRUE(near(rgb(w.at(x, y)), rgb(want.at(x, y)), tolerance)) << x << "," << y;
}

TEST_F(SurfaceFrame, AWindowThatChangesSizeIsLaidOutAnew) {
    const GameFrame game(true);
    SurfaceWindow w(2400, 1800);
    ASSERT_TRUE(w.canvas) << SDL_GetError();
    game.draw(*w.canvas);
    SDL_SetWindowSize(w.window.get(), 1920, 1080);
    // As SdlInput asks after SDL's window event.
    w.canvas->invalidate();
    game.draw(*w.canvas);
    ASSERT_EQ(w.surface()->w, 1920);
    RendererWindow want(1920, 1080);
    game.draw_picture(*want.canvas);
    const Differences d = compare(w, want, 1920, 1080);
    EXPECT_LE(d.most, tolerance) << d.pixels << " pixels differ, the first at " << d.first;
}

TEST_F(SurfaceFrame, OnlyTheRowsThatChangedAreLaidAnew) {
    // Two frames of the same sky, a block in frame rows 100 to 109 in the first and in rows 300
    // to 309 in the second: between them only those rows change.
    const auto draw = [](SdlCanvas& c, int block_y) {
        c.fill({90, 150, 250});
        c.fill_rect({200, block_y, 300, 10}, {200, 40, 40});
        c.fill_rect({0, 560, 800, 40}, {60, 60, 60});
        c.present();
    };
    for (const Size out : {Size{800, 600}, Size{1600, 1200}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(out.w) + "x" + std::to_string(out.h));
        SurfaceWindow w(out.w, out.h);
        ASSERT_TRUE(w.canvas) << SDL_GetError();
        draw(*w.canvas, 100);
        const FrameFit fit = fit_frame(frame, out);
        const auto view_y = [&](int frame_y) { return fit.view.y + frame_y * fit.view.h / 600; };
        const int x = fit.view.x + 350 * fit.view.w / 800;
        // Marks over rows that will not change (the sky above, the bar) and over those that will.
        const std::uint32_t mark = SDL_MapRGB(w.surface()->format, 255, 0, 255);
        for (const int frame_y : {20, 105, 305, 580}) {
            SDL_Rect spot{x, view_y(frame_y), 4, 2};
            SDL_FillRect(w.surface(), &spot, mark);
        }
        draw(*w.canvas, 300);
        EXPECT_EQ(w.at(x, view_y(20)) & 0xFFFFFF, 0xFF00FFu) << "the sky above was laid anew";
        EXPECT_EQ(w.at(x, view_y(580)) & 0xFFFFFF, 0xFF00FFu) << "the bar was laid anew";
        EXPECT_EQ(rgb(w.at(x, view_y(105))), (Rgb{90, 150, 250})) << "the block's old rows";
        EXPECT_EQ(rgb(w.at(x, view_y(305))), (Rgb{200, 40, 40})) << "the block's new rows";
        // And every row that changed is the picture the renderer shows.
        RendererWindow want(out.w, out.h);
        draw(*want.canvas, 300);
        for (int y = view_y(98); y < view_y(112); ++y)
            for (int px = fit.view.x; px < fit.view.right(); px += 5)
                ASSERT_EQ(rgb(w.at(px, y)), rgb(want.at(px, y))) << px << "," << y;
        for (int y = view_y(298); y < view_y(312); ++y)
            for (int px = fit.view.x; px < fit.view.right(); px += 5)
                ASSERT_EQ(rgb(w.at(px, y)), rgb(want.at(px, y))) << px << "," << y;
    }
}
