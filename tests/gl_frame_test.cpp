// SPDX-License-Identifier: GPL-3.0-or-later
// On a GL renderer (a real GL context: SDL's "opengl" renderer on a hidden window of an X
// display) the frame drawn straight into the window at a fractional scale, from pictures and
// text scaled up by the next whole number and filtered linearly, shows what the frame through a
// texture at that whole scale shows, filtered down, within the tolerance measured on game
// frames below; at the frame's own size and at whole scales it is that picture exactly; a
// still frame is not drawn again. The frame drawn on the CPU is GL's within 2 a channel on every
// screen; and on such an X server the game's list of presenters takes the window's surface unless
// GL is asked for. With no display or no GL renderer the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/menu.h"
#include "core/tile_catalogue.h"
#include "draw/recording_canvas.h"
#include "gfx/scaled_frame.h"
#include "gfx/text_render.h"
#include "present/gl_signs.h"
#include "present/presenters.h"
#include "sdl_support.h"
#include "shell/game.h"
#include "stderr_of.h"

using namespace qt_test;

namespace {
constexpr Size frame{800, 600};

struct WindowGone {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

struct GlFrames : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (tests/gl_frames.sh gives one)";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "SDL's x11 video cannot start here: " << SDL_GetError();
        started = true;
    }
    void TearDown() override {
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    bool started = false;
};

// A hidden window of w × h pixels and SDL's GL renderer on it; the pixels of a frame are read
// back from the window's drawing buffer right before it would be shown.
struct GlWindow {
    GlWindow(int w, int h)
        : window(SDL_CreateWindow("gl", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL)),
          width(w),
          height(h) {
        if (!window) return;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
        if (!renderer) return;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer.get(), &info) != 0 ||
            std::strcmp(info.name, "opengl") != 0)
            renderer.reset();
    }
    // The frame drawn by a canvas of that way, as the window would show it.
    std::vector<std::uint32_t> show(const std::vector<DrawCall>& calls, FractionalScale how,
                                    std::uint64_t* unchanged = nullptr) {
        SdlCanvas canvas(renderer.get(), frame, how);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        const auto read = [&] {
            SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 width * 4);
        };
        replay(calls, canvas);
        canvas.present(read);
        if (unchanged) {
            // The same calls again: nothing is drawn, and the window still shows the frame.
            replay(calls, canvas);
            canvas.present();
            *unchanged = canvas.unchanged_frames();
        }
        return pixels;
    }
    std::unique_ptr<SDL_Window, WindowGone> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    int width, height;
};

// A hidden window of w × h pixels whose frame is drawn on the CPU and laid into its own surface,
// as the game does where GL would be rasterised on the CPU; the surface is read back.
struct SurfaceWindow {
    SurfaceWindow(int w, int h)
        : window(SDL_CreateWindow("cpu", 0, 0, w, h, SDL_WINDOW_HIDDEN)), width(w), height(h) {
        if (window) canvas = SdlCanvas::on_window_surface(window.get(), frame);
    }
    std::vector<std::uint32_t> show(const std::vector<DrawCall>& calls) {
        replay(calls, *canvas);
        canvas->present();
        const SDL_Surface* out = SDL_GetWindowSurface(window.get());
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = surface_pixel(out, x, y);
        return pixels;
    }
    std::unique_ptr<SDL_Window, WindowGone> window;
    std::unique_ptr<SdlCanvas> canvas;
    int width, height;
};

// The screens of the game, each reached as a player reaches it.
enum class Shown { start, world, mining, crafting, pause, settings, keys };
const char* name_of(Shown screen) {
    switch (screen) {
        case Shown::start:
            return "start screen";
        case Shown::world:
            return "world";
        case Shown::mining:
            return "world, a tile mined with its cracks shown";
        case Shown::crafting:
            return "crafting";
        case Shown::pause:
            return "pause menu";
        case Shown::settings:
            return "settings";
        case Shown::keys:
            return "keys";
    }
    return "?";
}

// One frame of the game as it draws it: the start screen, or a world with every tile, the
// player landed and the bar with its counts, and the screens over it.
struct GameFrame {
    explicit GameFrame(bool in_world) : GameFrame(in_world ? Shown::world : Shown::start) {}
    explicit GameFrame(Shown screen) {
        auto recording = std::make_unique<RecordingCanvas>(
            frame, [](const Font& f, std::string_view words) { return text_width(f, words); });
        RecordingCanvas* r = recording.get();
        s.canvas = std::move(recording);
        if (screen == Shown::mining) {
            // Stone, half mined: its crack's translucent pixels over it, the pointer's outline.
            enter_standing(s, "", world_with_every_tile());
            s.game->settings.show_mining_progress = true;
            s.frame({press_cell(7 + static_cast<int>(*catalogue_tile("stone")), 9)});
            s.frames(tile_mining("stone")->frames / 2);
        } else if (screen != Shown::start) {
            s.enter("w", world_with_every_tile(), R"({"stone": 12, "wood": 3})");
            s.frames(60);
        }
        const Event esc = Event::key_down(Key::escape);
        switch (screen) {
            case Shown::start:
            case Shown::world:
            case Shown::mining:
                break;
            case Shown::crafting:
                s.frame({Event::key_down(Key::e, "e")});
                break;
            case Shown::pause:
                s.frame({esc});
                break;
            case Shown::settings:
            case Shown::keys:
                s.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
                if (screen == Shown::keys) {
                    choose(s, MenuId::keys);
                    reached = s.game->top() == ScreenId::keys;
                } else {
                    reached = s.game->top() == ScreenId::settings;
                }
                break;
        }
        if (screen == Shown::pause) reached = s.game->top() == ScreenId::pause;
        if (screen == Shown::crafting) reached = s.game->showing(ScreenId::crafting);
        if (screen == Shown::mining)
            reached = s.game->world_screen.mining && s.game->world_screen.mine_timer > 0;
        s.frame();
        calls = r->calls();
    }
    Session s;
    std::vector<DrawCall> calls;
    bool reached = true;
};

struct Differences {
    long pixels = 0;    // how many differ at all
    int most = 0;       // the largest difference of one channel
    long over_one = 0;  // how many differ by more than 1 in some channel
};

Differences compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Differences d;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF)) continue;
        ++d.pixels;
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                           static_cast<int>((b[i] >> shift) & 0xFF)));
        d.most = std::max(d.most, most);
        d.over_one += most > 1;
    }
    return d;
}
}  // namespace

// How far the frame drawn straight is from the frame through a texture, on the game's own
// frames. Where the texture's filter blends two frame pixels at an edge, the straight frame
// shows the one whose side holds the screen pixel's centre: a picture's or a fill's edge lands
// on the screen pixels it covers at their centres, so pictures and fills that meet in the frame
// meet on the screen, with neither a gap nor a blend of the two over what lies beneath. Such
// a pixel differs by up to half the difference of the two sides (plus the filter's rounding),
// at most one screen pixel along each edge of a picture or fill; inside pictures and text
// (transparent edges included: premultiplied alpha) the filter's pixels are those of the
// texture, within 1 or 2 of rounding. Measured (Mesa llvmpipe): the start screen 700 pixels of
// 2,073,600 at x1.8 differ, by 1 at most, and 1550 of 8,294,400 at x3.6, by 2 at most; the world
// 31,287 (1.51 %) at x1.8, 5,926 (0.29 %) by more than 1, by 87 at most, and 63,988 (0.77 %) at
// x3.6, 11,871 (0.14 %) by more than 1, by 106 at most.
TEST_F(GlFrames, StraightFramesAreThoseThroughATextureWithinTheirTolerance) {
    struct Case {
        bool in_world;
        const char* what;
        int w, h;
        int most;            // the largest channel difference allowed
        double share;        // of the window's pixels, the most that may differ at all
        double share_over1;  // ... and that may differ by more than 1
    };
    const Case cases[] = {
        {false, "the frame's own size", 800, 600, 0, 0.0, 0.0},
        {false, "x3, whole", 2400, 1800, 0, 0.0, 0.0},
        {false, "x1.8 between bars at the sides", 1920, 1080, 2, 0.001, 0.00001},
        {false, "x3.6 between bars at the sides", 3840, 2160, 2, 0.001, 0.00001},
        {true, "the frame's own size", 800, 600, 0, 0.0, 0.0},
        {true, "x3, whole", 2400, 1800, 0, 0.0, 0.0},
        {true, "x1.8 between bars at the sides", 1920, 1080, 128, 0.02, 0.004},
        {true, "x3.6 between bars at the sides", 3840, 2160, 128, 0.01, 0.002},
    };
    const GameFrame start(false), world(true);
    ASSERT_GT(start.calls.size(), 3u);
    ASSERT_GT(world.calls.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in_world ? "world, " : "start screen, ") + c.what);
        const GameFrame& game = c.in_world ? world : start;
        GlWindow window(c.w, c.h);
        if (!window.renderer) GTEST_SKIP() << "no GL renderer here: " << SDL_GetError();
        const auto want = window.show(game.calls, FractionalScale::through_texture);
        std::uint64_t unchanged = 0;
        const auto got = window.show(game.calls, FractionalScale::straight, &unchanged);
        EXPECT_EQ(unchanged, 1u);
        // What was read is the frame between its bars: sky at the view's middle top, black
        // in the bars' corners.
        const auto at = [&](const std::vector<std::uint32_t>& p, int x, int y) {
            return rgb(p[static_cast<std::size_t>(y) * c.w + x]);
        };
        const FrameFit fit = fit_frame(frame, {c.w, c.h});
        EXPECT_EQ(at(got, fit.view.x + fit.view.w / 2, 2), sky);
        EXPECT_EQ(at(want, fit.view.x + fit.view.w / 2, 2), sky);
        if (fit.view.x > 0) {
            EXPECT_EQ(at(got, 0, 0), (Rgb{0, 0, 0}));
            EXPECT_EQ(at(got, c.w - 1, c.h - 1), (Rgb{0, 0, 0}));
        }
        const Differences d = compare(got, want);
        const double all = static_cast<double>(want.size());
        std::printf("%s, %s: %ld pixels differ (%.3f%%), %ld by more than 1 (%.3f%%), at most %d\n",
                    c.in_world ? "world" : "start screen", c.what, d.pixels, 100.0 * d.pixels / all,
                    d.over_one, 100.0 * d.over_one / all, d.most);
        EXPECT_LE(d.most, c.most);
        EXPECT_LE(d.pixels / all, c.share);
        EXPECT_LE(d.over_one / all, c.share_over1);
    }
}

TEST_F(GlFrames, GlDrawsAFractionalScaleStraightAndAWholeOneThroughATexture) {
    struct Case {
        int w, h;
        bool straight;
    };
    for (const Case& c : {Case{1920, 1080, true}, Case{3840, 2160, true}, Case{1000, 750, true},
                          Case{2400, 1800, false}, Case{800, 600, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        GlWindow window(c.w, c.h);
        if (!window.renderer) GTEST_SKIP() << "no GL renderer here: " << SDL_GetError();
        ScaledFrame scaled(window.renderer.get(), frame);
        scaled.begin();
        EXPECT_EQ(scaled.straight(), c.straight);
        scaled.finish();
        ScaledFrame through(window.renderer.get(), frame, FractionalScale::through_texture);
        through.begin();
        EXPECT_FALSE(through.straight());
        through.finish();
    }
}

// Where GL would be rasterised on the CPU the game draws its frame on the CPU (SDL's software
// renderer) and lays it into the window's surface at every scale. At the frame's own size and
// at whole scales that picture is GL's within 2 a channel on every screen, where the two blend
// alike but round differently (text edges, translucent layers: the bar's band, the menu's dim);
// and at ×2 and ×3 each way shows every pixel of its own 800×600 frame as an exact square.
TEST_F(GlFrames, TheFrameDrawnOnTheCpuIsGlsWithinTwoAChannelOnEveryScreen) {
    const Shown screens[] = {Shown::start, Shown::world,    Shown::mining, Shown::crafting,
                             Shown::pause, Shown::settings, Shown::keys};
    for (const Shown screen : screens) {
        SCOPED_TRACE(name_of(screen));
        const GameFrame game(screen);
        ASSERT_TRUE(game.reached);
        ASSERT_GT(game.calls.size(), 3u);
        std::vector<std::uint32_t> gl_own, cpu_own;  // each way at the frame's own size
        int most = 0;
        for (const int scale : {1, 2, 3}) {
            SCOPED_TRACE("x" + std::to_string(scale));
            const int w = 800 * scale, h = 600 * scale;
            GlWindow gl(w, h);
            if (!gl.renderer) GTEST_SKIP() << "no GL renderer here: " << SDL_GetError();
            SurfaceWindow cpu(w, h);
            ASSERT_TRUE(cpu.canvas) << SDL_GetError();
            const auto want = gl.show(game.calls, FractionalScale::through_texture);
            const auto got = cpu.show(game.calls);
            const Differences d = compare(got, want);
            std::printf("%s, x%d: %ld pixels of %zu differ between GL and the CPU, by %d at most\n",
                        name_of(screen), scale, d.pixels, want.size(), d.most);
            EXPECT_LE(d.most, 2);
            most = std::max(most, d.most);
            if (scale == 1) {
                gl_own = want;
                cpu_own = got;
                continue;
            }
            // Squares of the frame's own pixels, to the last one.
            const auto squares = [&](const std::vector<std::uint32_t>& own,
                                     const std::vector<std::uint32_t>& big) {
                long off = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        off +=
                            (big[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF) !=
                            (own[static_cast<std::size_t>(y / scale) * 800 + x / scale] & 0xFFFFFF);
                return off;
            };
            EXPECT_EQ(squares(gl_own, want), 0) << "GL";
            EXPECT_EQ(squares(cpu_own, got), 0) << "the CPU";
        }
        std::printf("%s: at most %d a channel apart\n", name_of(screen), most);
    }
}

// The game's own list on a real X server whose GL is Mesa's on the CPU (Xvfb: GLX, no DRI): the
// window's surface unless GL is asked for, and GL then; an unknown name is told on stderr.
TEST_F(GlFrames, OnAnXServerWithoutDriTheSurfaceIsChosenAndGlOnlyWhenAskedFor) {
    struct Case {
        const char* asked;
        std::string_view want;
        bool renderer;
        bool told;
    };
    const Case cases[] = {{nullptr, "software", false, false},
                          {"software", "software", false, false},
                          {"gl", "gl", true, false},
                          {"bogus", "software", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(unset)");
        std::unique_ptr<SDL_Window, WindowGone> window(
            SDL_CreateWindow("list", 0, 0, 800, 600, SDL_WINDOW_HIDDEN));
        ASSERT_TRUE(window) << SDL_GetError();
        const GlSigns signs = gl_signs(window.get());
        EXPECT_TRUE(signs.x11);
        EXPECT_TRUE(signs.glx);
        if (signs.card) GTEST_SKIP() << "this X server offers DRI: not the CPU's GL";
        std::unique_ptr<Presenter> shown;
        const std::string err =
            stderr_of([&] { shown = choose_presenter(window.get(), frame, c.asked); });
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->name, c.want);
        EXPECT_EQ(shown->renderer != nullptr, c.renderer);
        ASSERT_TRUE(shown->canvas);
        EXPECT_EQ(!err.empty(), c.told) << err;
        if (c.told) {
            EXPECT_NE(err.find("QUARRYTALE_RENDERER"), std::string::npos) << err;
        }
        // And it shows a frame.
        shown->canvas->fill({90, 150, 250});
        shown->canvas->present();
    }
}
