// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings keep of the window from what it is frame after frame: fullscreen only as
// asked for or as the window manager made it, never from the size; maximised as maximised; a
// size once settled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/window_state.h"

namespace {
constexpr Size frame{800, 600};
constexpr int settle = WindowMemory::settle_frames;
using WS = Settings::WindowSize;

// The window in one frame.
constexpr WindowReading windowed(WS size) {
    return {false, false, false, size};
}
constexpr WindowReading maximised(WS size) {
    return {false, false, true, size};
}
constexpr WindowReading asked(WS size, bool wm_state) {
    return {true, wm_state, false, size};
}
constexpr WindowReading wm_says(bool wm_state, WS size) {
    return {false, wm_state, false, size};
}

struct Step {
    WindowReading reading;
    int frames = 1;
    bool fullscreen = false;              // what the settings say in each of these frames
    bool left_fullscreen_before = false;  // the game left the fullscreen (F11) before them
};

struct Case {
    const char* name;
    Settings start;
    WindowReading first;
    std::vector<Step> steps;
    // The settings after at_exit.
    bool fullscreen;
    bool maximized;
    std::optional<WS> window_size;
    // How many times any of the three changed, from frame to frame (each a write of the file).
    int changes;
    // The size the window opened at when it was made smaller to fit the screen.
    std::optional<WS> fitted = std::nullopt;
};

Settings with(bool fullscreen, bool maximized, std::optional<WS> size) {
    Settings s;
    s.fullscreen = fullscreen;
    s.maximized = maximized;
    s.window_size = size;
    return s;
}

const Case cases[] = {
    {"the window as large as the screen, without a window manager: windowed",
     {},
     windowed({800, 600}),
     {{windowed({800, 600}), 3 * settle, false}},
     false,
     false,
     std::nullopt,
     0},
    {"a size larger than the screen, opened made smaller to fit it: the size chosen stays, for a "
     "larger screen",
     with(false, false, WS{5000, 5000}),
     windowed({800, 600}),
     {{windowed({800, 600}), 3 * settle, false}},
     false,
     false,
     WS{5000, 5000},
     0,
     WS{800, 600}},
    {"made smaller to fit, then resized by the player: that size is theirs, even back to the "
     "fitted one",
     with(false, false, WS{1000, 700}),
     windowed({798, 576}),
     {{windowed({700, 500}), settle + 1, false}, {windowed({798, 576}), 3 * settle, false}},
     false,
     false,
     WS{798, 576},
     2,
     WS{798, 576}},
    {"made smaller to fit, maximised and back to the fitted size: the size chosen stays",
     with(false, false, WS{1000, 700}),
     windowed({798, 576}),
     {{maximised({800, 576}), settle + 1, false}, {windowed({798, 576}), 3 * settle, false}},
     false,
     false,
     WS{1000, 700},
     2,
     WS{798, 576}},
    {"a size not made smaller (no window manager's word): taken as it is",
     with(false, false, WS{5000, 5000}),
     windowed({800, 600}),
     {{windowed({800, 600}), 3 * settle, false}},
     false,
     false,
     WS{800, 600},
     1},
    {"F11 three times without a window manager (the property never changes): each a toggle",
     {},
     windowed({800, 600}),
     {{asked({800, 600}, false), 5, true},
      {windowed({800, 600}), 5, false, true},
      {asked({800, 600}, false), 5, true}},
     true,
     false,
     std::nullopt,
     3},
    {"opened fullscreen: the property SDL wrote itself before the window showed, and that no "
     "window manager takes away, does not keep it fullscreen once F11 left it",
     with(true, false, std::nullopt),
     asked({800, 600}, true),
     {{asked({800, 600}, true), 5, true},
      {wm_says(true, {800, 600}), 3 * settle, false, true},
      {asked({800, 600}, true), 5, true}},
     true,
     false,
     std::nullopt,
     2},
    {"the window manager's own fullscreen, then its leaving",
     {},
     windowed({800, 600}),
     {{wm_says(true, {1600, 1200}), 5, true},
      {wm_says(false, {1600, 1200}), 1, false},
      {wm_says(false, {800, 600}), 3 * settle, false}},
     false,
     false,
     std::nullopt,
     2},
    {"the window manager's fullscreen left by F11 before the property drops it",
     {},
     windowed({800, 600}),
     {{wm_says(true, {1600, 1200}), 5, true},
      {wm_says(true, {1600, 1200}), 2, false, true},
      {wm_says(false, {800, 600}), 3 * settle, false}},
     false,
     false,
     std::nullopt,
     2},
    {"the game's fullscreen, the property following late, left by F11 before it drops it",
     {},
     windowed({800, 600}),
     {{asked({800, 600}, false), 2, true},
      {asked({1600, 1200}, true), 5, true},
      {wm_says(true, {1600, 1200}), 2, false, true},
      {windowed({800, 600}), 3 * settle, false}},
     false,
     false,
     std::nullopt,
     2},
    {"maximised: kept as maximised once settled, not as its size",
     {},
     windowed({800, 600}),
     {{maximised({1024, 749}), 3 * settle, false}},
     false,
     true,
     std::nullopt,
     1},
    {"opened maximised, then taken back: the size it had of its own",
     with(false, true, WS{1000, 700}),
     maximised({1024, 749}),
     {{maximised({1024, 749}), 3 * settle, false}, {windowed({1000, 700}), 3 * settle, false}},
     false,
     false,
     WS{1000, 700},
     1},
    {"maximised, F11 there and back: the passing states between are never taken",
     with(false, true, std::nullopt),
     maximised({1024, 749}),
     {{maximised({1024, 749}), 3 * settle, false},
      {asked({1024, 768}, true), 10, true},
      {windowed({1024, 768}), 1, false, true},
      {windowed({800, 600}), 2, false},
      {maximised({1024, 749}), 3 * settle, false}},
     false,
     true,
     std::nullopt,
     2},
    {"a resize taken once settled, one still settling taken at exit",
     {},
     windowed({800, 600}),
     {{windowed({1000, 700}), settle + 1, false}, {windowed({900, 650}), 3, false}},
     false,
     false,
     WS{900, 650},
     2},
    {"closed fullscreen after maximising: both kept",
     {},
     windowed({800, 600}),
     {{maximised({1024, 749}), settle + 1, false}, {asked({1024, 768}, true), 3, true}},
     true,
     true,
     std::nullopt,
     2},
};
}  // namespace

TEST(WindowMemory, WhatIsKeptFromWhichReadings) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = c.start;
        WindowMemory memory(settings, frame, c.first, c.fitted);
        int changes = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.left_fullscreen_before) memory.left_fullscreen();
            for (int f = 0; f < step.frames; ++f) {
                const Settings before = settings;
                memory.frame(step.reading);
                if (settings != before) ++changes;
                ASSERT_EQ(settings.fullscreen, step.fullscreen) << "step " << i << ", frame " << f;
                EXPECT_EQ(memory.fullscreen(step.reading), step.fullscreen)
                    << "step " << i << ", frame " << f;
            }
        }
        const Settings before = settings;
        memory.at_exit();
        if (settings != before) ++changes;
        EXPECT_EQ(settings.fullscreen, c.fullscreen);
        EXPECT_EQ(settings.maximized, c.maximized);
        EXPECT_EQ(settings.window_size, c.window_size);
        EXPECT_EQ(changes, c.changes);
    }
}

// Where the window goes: within the work area with the window manager's frame counted, at its
// centre; made smaller only where it would not fit, never below the smallest window.
TEST(WindowFit, TheWindowAndItsFrameFitTheWorkArea) {
    constexpr FrameExtents openbox{1, 1, 21, 4};
    const struct {
        const char* what;
        Size asked;
        Rect area;
        FrameExtents frame;
        Size size;
        int frame_x, frame_y;
        bool fitted;
    } cases[] = {
        {"the frame's size on a screen of the frame's size",
         {800, 600},
         {0, 0, 800, 600},
         openbox,
         {798, 575},
         0,
         0,
         true},
        {"a size chosen on a larger screen",
         {1000, 700},
         {0, 0, 800, 600},
         openbox,
         {798, 575},
         0,
         0,
         true},
        {"a size that fits, centred with its frame",
         {1000, 700},
         {0, 0, 1600, 1200},
         openbox,
         {1000, 700},
         299,
         237,
         false},
        {"a panel at the top: below it",
         {800, 600},
         {0, 30, 1600, 1170},
         openbox,
         {800, 600},
         399,
         30 + 272,
         false},
        {"no frame: the whole area", {800, 600}, {0, 0, 800, 600}, {}, {800, 600}, 0, 0, false},
        {"too little room: the smallest window",
         {800, 600},
         {0, 0, 300, 200},
         openbox,
         {400, 300},
         -51,
         -62,
         true},
        {"one side only", {1000, 500}, {0, 0, 800, 600}, openbox, {798, 500}, 0, 37, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = fit_window(c.asked, smallest_window, c.area, c.frame);
        EXPECT_EQ(fit.size.w, c.size.w);
        EXPECT_EQ(fit.size.h, c.size.h);
        EXPECT_EQ(fit.frame_x, c.frame_x);
        EXPECT_EQ(fit.frame_y, c.frame_y);
        EXPECT_EQ(fit.fitted, c.fitted);
    }
}
