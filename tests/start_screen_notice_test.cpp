// SPDX-License-Identifier: GPL-3.0-or-later
// What the start screen tells the player when a stored world cannot be entered: one line in the
// panel's bottom band, naming the world and the reason, shown until the next choice, with the
// rest of the screen as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/start_menu.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {

// Every pixel of the canvas, row by row.
std::vector<Rgb> pixels_of(const Canvas& c) {
    std::vector<Rgb> all;
    for (int y = 0; y < c.size().h; ++y)
        for (int x = 0; x < c.size().w; ++x) all.push_back(pixel(c, x, y));
    return all;
}

// How many pixels differ between two drawings, inside and outside a rectangle.
struct Differences {
    int inside = 0;
    int outside = 0;
};
Differences differences(const std::vector<Rgb>& a, const std::vector<Rgb>& b, Size size,
                        const Rect& r) {
    Differences d;
    for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) {
            const auto i = static_cast<std::size_t>(y * size.w + x);
            if (a[i] == b[i]) continue;
            (r.contains(x, y) ? d.inside : d.outside)++;
        }
    return d;
}

bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 150;
}

// Holding the left button at the middle of the list's line i.
HeldInput hold_line(int i) {
    const Rect line = StartMenu::line_rect(static_cast<std::size_t>(i), Game::screen_size);
    return {false, false, false, false, true, line.x + 20, line.y + 30};
}

// One stored world, "good", and one that cannot be entered, "bad", set up by `break_it`.
struct Case {
    const char* what;
    std::function<void(const TempDir&)> break_it;
    const char* reason;  // part of the notice's text
};
}  // namespace

TEST(StartScreenNotice, AWorldThatCannotBeEnteredIsToldInThePanelsBottomBandUntilTheNextChoice) {
    // Another copy of the game, playing "bad" in the same folder.
    PosixFiles other_files;
    std::unique_ptr<WorldStore> other_copy;
    const Case cases[] = {
        {"the world is being played in another copy of the game",
         [&](const TempDir& d) {
             other_copy = std::make_unique<WorldStore>(d.path(), other_files, constant(0.5));
             ASSERT_TRUE(other_copy->load_world("bad"));
         },
         "another copy of the game"},
        {"the items file is missing and cannot be written",
         [](const TempDir& d) {
             std::filesystem::remove_all(d.path() / "world_items");
             d.write("world_items", "a file where the folder should be");
         },
         "cannot save"},
        {"the grid file went missing after the list was read",
         [](const TempDir& d) { std::filesystem::remove(d.path() / "worlds/bad.json"); },
         "No such file"},
        {"the grid file is a folder",
         [](const TempDir& d) {
             std::filesystem::remove(d.path() / "worlds/bad.json");
             std::filesystem::create_directory(d.path() / "worlds/bad.json");
         },
         "bad.json"},
        {"the grid file is not JSON",
         [](const TempDir& d) { d.write("worlds/bad.json", "[[\"air\""); }, "bad.json"},
        {"the grid is of the wrong shape",
         [](const TempDir& d) { d.write("worlds/bad.json", R"({"air": 1})"); }, "bad.json"},
        {"the items file is not JSON",
         [](const TempDir& d) { d.write("world_items/bad.json", "{,}"); }, "world_items"},
        {"an item count is not a number",
         [](const TempDir& d) { d.write("world_items/bad.json", R"({"dirt": "x"})"); },
         "world_items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s([](const TempDir& d) {
            d.write("worlds/bad.json", tiny_grid_text);
            d.write("world_items/bad.json", "{}");
        });
        c.break_it(s.dir);
        Game& g = *s.game;
        // Held where no line is, the screen is as it always is.
        const HeldInput elsewhere{false, false, false, false, true, 700, 580};
        s.frame({}, elsewhere);
        const auto before = pixels_of(*s.canvas);
        EXPECT_TRUE(g.start.menu.notice.empty());

        testing::internal::CaptureStderr();
        s.frame({}, hold_line(0));
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(g.world.name);
        // The stderr line stays, and the notice tells the same.
        EXPECT_NE(err.find("cannot load world \"bad\""), std::string::npos) << err;
        const std::string& notice = g.start.menu.notice;
        EXPECT_EQ(notice.rfind("\"bad\": ", 0), 0u) << notice;
        EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
        // Paths are told from the game's folder, as the player knows it.
        EXPECT_EQ(notice.find(s.dir.path().string()), std::string::npos) << notice;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;

        // Still held: the world is not tried again, and the notice is drawn in the band alone.
        testing::internal::CaptureStderr();
        s.frame({}, hold_line(0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const Rect band = StartMenu::notice_rect(Game::screen_size);
        EXPECT_EQ(band.bottom(), 550);
        EXPECT_GE(band.y, 500);
        const Differences d = differences(before, pixels_of(*s.canvas), Game::screen_size, band);
        EXPECT_EQ(d.outside, 0);
        EXPECT_GT(d.inside, 0);
        EXPECT_GT(count_pixels(*s.canvas, band, is_dark), 50) << "no text in the band";

        // Released, it stays; the next choice (the "make world" button) clears it.
        s.frame({}, {});
        EXPECT_FALSE(g.start.menu.notice.empty());
        s.frame({Event::mouse_down(110, 70)}, {});
        EXPECT_TRUE(g.start.menu.notice.empty());
        EXPECT_EQ(count_pixels(*s.canvas, band, [](const Rgb& p) { return p == panel; }),
                  band.w * band.h)
            << "the typing screen shows the notice's band";
    }
}

TEST(StartScreenNotice, ChoosingAnotherWorldClearsItAndAFailingOneTellsItsOwnReason) {
    Session s([](const TempDir& d) {
        d.write("worlds/one.json", "nonsense");
        d.write("worlds/two.json", R"([["air"], []])");
        d.write("worlds/three.json", tiny_grid_text);
    });
    Game& g = *s.game;
    auto line_of = [&](const std::string& name) {
        const auto& w = g.start.menu.worlds;
        return static_cast<int>(std::find(w.begin(), w.end(), name) - w.begin());
    };
    testing::internal::CaptureStderr();
    s.frame({}, hold_line(line_of("one")));
    const std::string first = g.start.menu.notice;
    EXPECT_NE(first.find("\"one\""), std::string::npos) << first;
    s.frame({}, {});
    s.frame({}, hold_line(line_of("two")));
    EXPECT_NE(g.start.menu.notice.find("\"two\""), std::string::npos) << g.start.menu.notice;
    EXPECT_NE(g.start.menu.notice, first);
    // Dragged from a failing line onto a good one, the good world is entered.
    s.frame({}, hold_line(line_of("three")));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.world.name, "three");
    EXPECT_TRUE(g.start.menu.notice.empty());
}

TEST(StartScreenNotice, TheReasonIsToldWithTheWorldFirstAndPathsFromTheGamesFolder) {
    TempDir d;
    PosixFiles files;
    WorldStore store(d.path(), files, constant(0.5));
    StartMenu menu({}, store);
    struct Text {
        const char* name;
        std::string line;    // as the store reported it
        std::string folder;  // the store's folder
        std::string notice;
    };
    const Text cases[] = {
        {"bad", "cannot load world \"bad\": ./worlds/bad.json: not valid JSON at line 3", "./",
         "\"bad\": worlds/bad.json: not valid JSON at line 3"},
        {"w", "cannot load world \"w\": cannot read /g/worlds/w.json: No such file", "/g/",
         "\"w\": cannot read worlds/w.json: No such file"},
        {"odd\nname", "cannot load world \"odd\nname\": ./worlds/odd\nname.json: x\ty\x7f", "./",
         "\"odd?name\": worlds/odd?name.json: x?y?"},
        {"w", "some other line", "./", "\"w\": some other line"},
        // The game's folder is a whole path: only where a path begins with it is it taken out.
        {"a", "cannot load world \"a\": /h/u/q/worlds/a.json: x (/h/u/q/x/h/u/q/)", "/h/u/q/",
         "\"a\": worlds/a.json: x (x/h/u/q/)"},
        {"r", "cannot load world \"r\": cannot read /worlds/r.json: No such file", "/",
         "\"r\": cannot read worlds/r.json: No such file"},
        {"j",
         "cannot load world \"j\": ./worlds/j.json: not valid JSON "
         "([json.exception.parse_error.101] "
         "parse error at line 7)",
         "./", "\"j\": worlds/j.json: not valid JSON (parse error at line 7)"},
    };
    for (const Text& t : cases) {
        menu.tell_failure(t.name, t.line, t.folder);
        EXPECT_EQ(menu.notice, t.notice) << t.line;
    }
}

TEST(StartScreenNotice, ANoticeLongerThanThePanelIsCutInsideIt) {
    const std::string name(90, 'W');
    Session s([&](const TempDir& d) { d.write("worlds/" + name + ".json", "not json"); });
    s.frame();
    const auto before = pixels_of(*s.canvas);
    testing::internal::CaptureStderr();
    s.frame({}, hold_line(0));
    s.frame({}, hold_line(0));
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(s.game->world.name);
    const Rect band = StartMenu::notice_rect(Game::screen_size);
    const Differences d = differences(before, pixels_of(*s.canvas), Game::screen_size, band);
    EXPECT_EQ(d.outside, 0);
    // The text runs up to the band's right end: its beginning shows, cut where it goes on.
    const Rect right_part{band.right() - 60, band.y, 50, band.h};
    EXPECT_GT(count_pixels(*s.canvas, right_part, is_dark), 0);
    const Rect margin{band.right() - 9, band.y, 9, band.h};
    EXPECT_EQ(count_pixels(*s.canvas, margin, is_dark), 0);
}
