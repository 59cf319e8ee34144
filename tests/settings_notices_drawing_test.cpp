// SPDX-License-Identifier: GPL-3.0-or-later
// What the game tells of the settings file, as drawn: the settings screen's band beside its title
// (filled, its words in it) and no other pixel changed, nor any when there is nothing to tell;
// the question over the dimmed settings screen; a failed write's band at the top of the world
// screen, under the autosave's when that one shows; settings kept nowhere on the start screen.
// With QUARRYTALE_SHOTS set to a folder, each frame looked at is written there as a PNG.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/menu.h"
#include "sdl_support.h"
#include "shell/game.h"
#include "stderr_of.h"

using namespace qt_test;

namespace {
const Event esc = Event::key_down(Key::escape);
const char* const file_name = "conf/settings.json";

// How many pixels differ between two frames outside `keep`.
int differ_outside(const std::vector<Rgb>& a, const std::vector<Rgb>& b, const Rect& keep) {
    int n = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x);
            if (a[i] != b[i] && !keep.contains(x, y)) ++n;
        }
    return n;
}
int count_colour(const Canvas& c, const Rect& area, Rgb colour) {
    return count_pixels(c, area, [&](const Rgb& p) { return p == colour; });
}
bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 150;
}

// The frame as a PNG in QUARRYTALE_SHOTS, when that is set.
void shot(const Canvas& c, const std::string& name) {
    const char* folder = std::getenv("QUARRYTALE_SHOTS");
    if (!folder || !*folder) return;
    const std::vector<Rgb> px = all_pixels(c);
    std::vector<std::uint8_t> bytes;
    for (const Rgb& p : px)
        for (int channel : {p.r, p.g, p.b}) bytes.push_back(static_cast<std::uint8_t>(channel));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), 800, 600, 24, 800 * 3,
                                                        SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    const auto path = std::filesystem::path(folder) / (name + ".png");
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A session whose settings are kept in a file of its scratch folder holding `text`, as main
// sets it up, run frame by frame as main runs it.
struct Kept {
    Kept(FileOps& files, const std::string& text)
        : s(files), file((s.dir.write(file_name, text), s.dir.path() / file_name), files) {
        s.game->settings = file.values();
        s.game->keep_settings_in(file);
    }
    ~Kept() { s.game.reset(); }
    void frame(const std::vector<Event>& events = {}) {
        s.frame(events);
        s.game->settings_frame();
    }
    void settle() {
        s.game->finish_settings();
        frame();
    }
    // In a world, Esc and Settings.
    void open_settings() {
        enter_standing(s, "{}");
        frame({esc});
        choose(s, MenuId::settings);
        frame();
        ASSERT_EQ(s.game->top(), ScreenId::settings);
    }

    Session s;
    SettingsFile file;
};
}  // namespace

// The band shows only while there is something to tell, beside the title and above the rows,
// filled with words in it; nothing else on the screen changes, and with nothing to tell the
// screen is as it is with no band at all.
TEST(SettingsNoticesDrawing, TheSettingsScreensBandAloneChangesAndOnlyWhileThereIsSomethingToTell) {
    PosixFiles files;
    Kept k(files, "{}");
    k.open_settings();
    const Menu& menu = top_menu(*k.s.game);
    const MenuLayout l = menu.layout();
    ASSERT_TRUE(l.band);
    const Rect band = *l.band;
    // Within the panel, clear of the title's words and of every row.
    EXPECT_TRUE(l.panel.contains(band.x, band.y) &&
                l.panel.contains(band.right() - 1, band.bottom() - 1));
    for (const auto& row : l.rows) {
        if (!row) continue;
        EXPECT_FALSE(row->overlaps(band)) << row->y;
    }
    const auto clean = all_pixels(*k.s.canvas);
    shot(*k.s.canvas, "settings-no-band");
    EXPECT_EQ(count_colour(*k.s.canvas, band, rgb(Menu::panel_colour)), band.w * band.h)
        << "nothing to tell: no band";
    EXPECT_GT(count_pixels(*k.s.canvas, {l.panel.x + 20, l.panel.y + 8, 150, 56}, is_dark), 100)
        << "the title";

    k.s.game->settings_notices.write_failed("No space left on device", true);
    k.frame();
    EXPECT_EQ(menu.notice, "Settings could not be saved: No space left on device");
    const auto told = all_pixels(*k.s.canvas);
    shot(*k.s.canvas, "settings-band-failed-write");
    EXPECT_EQ(differ_outside(clean, told, band), 0);
    EXPECT_GT(count_colour(*k.s.canvas, band, rgb(Menu::band_fill)), band.w * band.h / 2);
    EXPECT_GT(count_pixels(*k.s.canvas, band, is_dark), 150) << "the band's words";

    // A write that works takes the band away: the screen as it was.
    k.s.game->settings_notices.written();
    k.frame();
    EXPECT_EQ(menu.notice, "");
    EXPECT_EQ(all_pixels(*k.s.canvas), clean);
}

// A file that could not be read: the band says so with why; the first change asks, the question
// over the settings screen dimmed under it (the band too); Keep it as it is says changes are not
// saved, in two lines of the band.
TEST(SettingsNoticesDrawing, AFileThatCouldNotBeReadItsBandAndTheQuestion) {
    PosixFiles files;
    std::unique_ptr<Kept> k;
    stderr_of([&] { k = std::make_unique<Kept>(files, R"({"volume": 3,)"); });
    k->open_settings();
    Game& game = *k->s.game;
    const Rect band = *top_menu(game).layout().band;
    EXPECT_EQ(top_menu(game).notice, "The settings file could not be read: not valid JSON");
    EXPECT_GT(count_colour(*k->s.canvas, band, rgb(Menu::band_fill)), band.w * band.h / 2);
    shot(*k->s.canvas, "settings-band-refused");
    const auto settings_screen = all_pixels(*k->s.canvas);

    k->frame({press_item(game, setting_row("muted"))});
    ASSERT_EQ(game.top(), ScreenId::question);
    k->frame();
    shot(*k->s.canvas, "settings-question");
    const MenuLayout q = top_menu(game).layout();
    EXPECT_EQ(pixel(*k->s.canvas, q.panel.x + 2, q.panel.y + 2), rgb(Menu::panel_colour));
    const Rect yes = *top_menu(game).rect_of(MenuId::yes);
    EXPECT_EQ(pixel(*k->s.canvas, yes.x + 1, yes.y + 1), rgb(Menu::highlight_colour));
    ASSERT_TRUE(q.band);
    EXPECT_GT(count_pixels(*k->s.canvas, *q.band, is_dark), 300) << "the question's words";
    // The settings screen under it, dimmed (its band too): a point of the band outside the panel.
    const Point under{band.right() - 4, band.y + 2};
    ASSERT_FALSE(q.panel.contains(under.x, under.y));
    EXPECT_TRUE(near(pixel(*k->s.canvas, under.x, under.y),
                     blend(rgb(Menu::dim), Menu::dim_opacity,
                           settings_screen[static_cast<std::size_t>(under.y) * 800 +
                                           static_cast<std::size_t>(under.x)]),
                     1));

    stderr_of([&] {
        k->frame({press_item(game, MenuId::no)});
        k->settle();
    });
    ASSERT_EQ(game.top(), ScreenId::settings);
    shot(*k->s.canvas, "settings-band-kept");
    EXPECT_EQ(top_menu(game).notice.rfind("Changes are not saved", 0), 0u);
    // Both of the band's lines hold words.
    const int half = band.h / 2;
    EXPECT_GT(count_pixels(*k->s.canvas, {band.x, band.y, band.w, half}, is_dark), 150);
    EXPECT_GT(count_pixels(*k->s.canvas, {band.x, band.y + half, band.w, half}, is_dark), 150);
    // The change is in play: Mute shows On, and the file is as it was.
    EXPECT_TRUE(game.settings.muted);
    EXPECT_EQ(k->s.dir.read(file_name), R"({"volume": 3,)");
}

// A failed write made in the world: a band at the top for a few seconds, the autosave's red with
// white words, under the autosave's band when that one shows; nothing else changes, and once it
// has gone the world screen is as before.
TEST(SettingsNoticesDrawing, AFailedWriteOnTheWorldScreenIsABandAtTheTopForAFewSeconds) {
    FaultyFiles files;
    Kept k(files, "{}");
    enter_standing(k.s, "{}");
    k.s.game->settings.muted = true;
    k.settle();
    k.frame();
    const auto clean = all_pixels(*k.s.canvas);
    files.fail(FaultyFiles::Step::rename, 0, "settings");
    k.s.game->settings.volume = 20;
    stderr_of([&] { k.settle(); });
    k.frame();
    ASSERT_TRUE(k.s.game->world_screen.settings_failure.showing());
    shot(*k.s.canvas, "world-band-failed-write");
    const Rect top = Game::autosave_notice_rect;
    const auto told = all_pixels(*k.s.canvas);
    EXPECT_EQ(differ_outside(clean, told, top), 0);
    EXPECT_GT(count_colour(*k.s.canvas, top, rgb(WorldSession::failure_fill)), top.w * top.h / 2);
    EXPECT_GT(count_colour(*k.s.canvas, top, rgb(WorldSession::failure_ink)), 150);

    // Under the autosave's band when both show.
    k.s.game->world.autosave_notice = "Autosave failed: No space left on device";
    k.frame();
    shot(*k.s.canvas, "world-bands-autosave-and-settings");
    const Rect below{top.x, top.bottom(), top.w, top.h};
    EXPECT_GT(count_colour(*k.s.canvas, top, rgb(WorldSession::failure_fill)), top.w * top.h / 2);
    EXPECT_GT(count_colour(*k.s.canvas, below, rgb(WorldSession::failure_fill)),
              below.w * below.h / 3);
    k.s.game->world.autosave_notice.clear();

    k.s.frames(PassingNotice::lifetime);
    EXPECT_FALSE(k.s.game->world_screen.settings_failure.showing());
    k.frame();
    EXPECT_EQ(all_pixels(*k.s.canvas), clean);
}

// Nowhere to keep the settings: the start screen's notice band says so at the start.
TEST(SettingsNoticesDrawing, SettingsKeptNowhereOnTheStartScreen) {
    PosixFiles files;
    Session s(files);
    s.frame();
    const auto plain = all_pixels(*s.canvas);
    SettingsFile nowhere(std::nullopt, files);
    s.game->keep_settings_in(nowhere);
    s.frame();
    shot(*s.canvas, "start-settings-not-kept");
    const Rect band = StartMenu::notice_rect(Game::screen_size);
    EXPECT_EQ(differ_outside(plain, all_pixels(*s.canvas), band), 0);
    EXPECT_GT(count_pixels(*s.canvas, band, is_dark), 150) << "the notice's words";
}
