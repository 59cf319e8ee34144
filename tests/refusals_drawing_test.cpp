// SPDX-License-Identifier: GPL-3.0-or-later
// What the notices and marks look like on SDL's offscreen canvas: a refusal's band (never over
// the bar), the crafting screen's hints, the cracks of a tile being mined at each stage, the
// outline of the tile under the pointer, and the muted mark; and each of them absent, the frame
// as it always was, when it is not asked for (the rules: refusals_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/hotbar.h"
#include "core/item_settings.h"
#include "core/start_menu.h"
#include "core/tile_catalogue.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
const Rgb& at(const std::vector<Rgb>& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
}
// How many pixels differ between two frames inside `r` and outside it.
struct Differences {
    int inside = 0;
    int outside = 0;
};
Differences differences(const std::vector<Rgb>& a, const std::vector<Rgb>& b, const Rect& r) {
    Differences d;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (at(a, x, y) != at(b, x, y)) (r.contains(x, y) ? d.inside : d.outside)++;
    return d;
}
// Equal within the renderer's rounding of a blend (it may drop up to 2 of 255 a channel).
bool near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

Event key(const char* text) {
    return Event::key_down(Key::other, text);
}
const Event key_e = Event::key_down(Key::e, "e");
const Event key_m = Event::key_down(Key::m, "m");
Event press_recipe(int i) {
    return Event::mouse_down(92, 92 + 70 * i);
}
// Map cell (x, y)'s square on the screen under enter_standing's camera.
Rect cell_square(int x, int y) {
    const Point p = cell_point(x, y);
    return {p.x - 16, p.y - 16, 32, 32};
}
HeldInput pointer_at(Point p) {
    HeldInput held;
    held.mouse_x = p.x;
    held.mouse_y = p.y;
    return held;
}
// Where a recipe's yield may be drawn: the lower strip of its result picture.
Rect yield_strip(int i) {
    return {60, 60 + 70 * i + 44, 64, 20};
}
const Image& mark(const std::string& name) {
    const Image* img = assets().images.mark_images.find(name);
    if (!img) throw std::runtime_error("no mark " + name);
    return *img;
}
}  // namespace

TEST(NoticeDrawing, ARefusedNameIsABandAtThePanelsBottomAndNothingElseChanges) {
    Session s;
    s.frame({Event::mouse_down(110, 70)});
    s.frame({key("ab")});
    const auto typed = all_pixels(*s.canvas);
    s.frame({Event::key_down(Key::enter)});
    const auto refused = all_pixels(*s.canvas);
    const Rect band = StartMenu::notice_rect(Game::screen_size);
    const Differences d = differences(typed, refused, band);
    EXPECT_EQ(d.outside, 0);
    EXPECT_GT(d.inside, 0);
    EXPECT_GT(count_pixels(*s.canvas, band,
                           [](const Rgb& p) {
                               return p == Rgb{160, 100, 60};
                           }),
              band.w * band.h / 2);
    EXPECT_GT(count_pixels(*s.canvas, band, [](const Rgb& p) { return p.r + p.g + p.b < 100; }),
              100)
        << "no words in the band";
    // The next key press takes it away: the screen is as before (with the key's letter typed).
    s.frame({Event::key_down(Key::backspace)});
    s.frame({key("b")});
    EXPECT_EQ(all_pixels(*s.canvas), typed);
}

TEST(NoticeDrawing, ATileThatDroppedNothingIsToldAboveTheBarWhichStaysClear) {
    Session s;
    enter_standing(s, R"({"dirt": 2})", world_with_every_tile());
    s.frame({press_cell(every_tile_cell("stone").x, every_tile_cell("stone").y)});
    s.frames(tile_mining("stone")->frames);
    ASSERT_TRUE(s.game->world_screen.mining_refusal.showing());
    const auto told = all_pixels(*s.canvas);
    s.frame({key("x")});  // a key that does nothing else ends the notice
    ASSERT_FALSE(s.game->world_screen.mining_refusal.showing());
    const auto after = all_pixels(*s.canvas);
    const Rect band = Game::mining_refusal_rect;
    const Differences d = differences(told, after, band);
    EXPECT_EQ(d.outside, 0);
    EXPECT_GT(d.inside, band.w * band.h / 2);
    EXPECT_GT(count_pixels(*s.canvas, band, [](const Rgb&) { return true; }), 0);
    const auto band_pixels = [&](const std::function<bool(const Rgb&)>& test) {
        int n = 0;
        for (int y = band.y; y < band.bottom(); ++y)
            for (int x = band.x; x < band.right(); ++x) n += test(at(told, x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(band_pixels([](const Rgb& p) { return p == Rgb{60, 40, 20}; }), band.w * band.h / 2);
    EXPECT_GT(band_pixels([](const Rgb& p) { return p == Rgb{255, 255, 255}; }), 100);
    // The bar's pixels are the same with the notice and without it.
    EXPECT_EQ(differences(told, after, s.game->world.hotbar.rect).inside, 0);
    EXPECT_LE(band.bottom(), s.game->world.hotbar.rect.y);
}

TEST(NoticeDrawing, ANoticeTooLongForItsBandIsCutToIt) {
    // A name of wide characters refused as already on disk: the band holds it, cut with "...".
    std::string name;
    for (int i = 0; i < 60; ++i) name += "\xE5\xB1\xB1";  // 山
    Session s([&](const TempDir& d) { d.write("world_items/" + name + ".json", "{}"); });
    s.frame({Event::mouse_down(110, 70)});
    s.frame({key(name.c_str()), Event::key_down(Key::enter)});
    const Rect band = StartMenu::notice_rect(Game::screen_size);
    ASSERT_TRUE(s.game->start.menu.refusal.showing());
    // The words end 10 px inside the band's right edge at the latest.
    const Rect margin{band.right() - 10, band.y, 10, band.h};
    EXPECT_EQ(count_pixels(*s.canvas, margin,
                           [](const Rgb& p) {
                               return p != Rgb{160, 100, 60};
                           }),
              0);
    EXPECT_GT(count_pixels(*s.canvas, band, [](const Rgb& p) { return p.r + p.g + p.b < 100; }),
              100);
}

TEST(CraftingHints, AfterARefusalEachRecipeShowsWhetherItCanBeMadeAndWhatIsHeld) {
    Session s;
    enter_standing(s, R"({"raw_wood": 1, "wood": 2})");
    s.frame({key_e});
    s.frame();
    const auto plain = all_pixels(*s.canvas);
    s.frame({press_recipe(2)});  // the stone pickaxe: 2 wood, 3 stone; no stone held
    ASSERT_TRUE(s.game->crafting.menu.refused_since_open);
    s.frame({key("x")});  // the refusal's band goes; the hints stay
    const auto hinted = all_pixels(*s.canvas);
    const CraftMenu& m = s.game->crafting.menu;
    const auto& images = assets().images.item_images;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int row_y = 60 + 70 * i;
        const Image& result = *images.find(m.crafts[i].result);
        // The wood (from 1 raw wood) can be made: its picture as it was; the pickaxes are greyed.
        const bool makeable = i == 0;
        int grey = 0, same = 0, opaque = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t p = result.pixel(x, y);
                if ((p >> 24) != 0xFF) continue;
                ++opaque;
                const Rgb was = at(plain, 60 + x, row_y + y);
                const Rgb now = at(hinted, 60 + x, row_y + y);
                same += now == was;
                grey += near(now, blend({120, 120, 120}, 170, was));
            }
        EXPECT_GT(opaque, 500);
        EXPECT_EQ(makeable ? same : grey, opaque);
        // Under each ingredient, how many are held, on a dark strip: white when enough, pink
        // when short.
        int j = 0;
        for (const auto& [item, count] : m.crafts[i].needs) {
            const Rect strip{240 + 70 * j, row_y + 44, 64, 20};
            const bool enough = s.game->world.hotbar.items.get(item) >= count;
            const int white = count_pixels(*s.canvas, strip, [](const Rgb& p) {
                return p == Rgb{255, 255, 255};
            });
            const int pink = count_pixels(*s.canvas, strip, [](const Rgb& p) {
                return p == Rgb{255, 150, 150};
            });
            EXPECT_GT(enough ? white : pink, 15) << item;
            EXPECT_EQ(enough ? pink : white, 0) << item;
            ++j;
        }
    }
    // Outside the recipes' pictures and strips nothing changed.
    EXPECT_EQ(differences(plain, hinted, {60, 60, 500, 64 + 70 * 2}).outside, 0);
    // Closed and opened again, the screen is as it always was.
    s.frame({key_e});
    s.frame({key_e});
    s.frame();
    EXPECT_EQ(all_pixels(*s.canvas), plain);
    // With the hints on they show from the start, with the wood's yield on its picture too.
    s.game->settings.show_mining_progress = true;
    s.frame();
    const Differences d = differences(hinted, all_pixels(*s.canvas), yield_strip(0));
    EXPECT_GT(d.inside, 0);
    EXPECT_EQ(d.outside, 0);
}

TEST(CraftingHints, WithTheHintsOnARecipeMakingMoreThanOneShowsItsYieldOnItsResult) {
    EXPECT_EQ(CraftMenu::yield_text(1), "");
    EXPECT_EQ(CraftMenu::yield_text(3), "\u00D73");
    EXPECT_EQ(CraftMenu::yield_text(12), "\u00D712");
    // Made (raw wood held) or not, the wood's "×3" reads in white on a dark strip at its
    // picture's lower right; a pickaxe, which makes one, shows no yield: its picture is as the
    // hints after a refusal draw it.
    for (const char* items : {R"({"raw_wood": 1, "wood": 2})", R"({"wood": 2})"}) {
        SCOPED_TRACE(items);
        Session on, off;
        on.game->settings.show_mining_progress = true;
        for (Session* s : {&on, &off}) {
            enter_standing(*s, items);
            s->frame({key_e});
            s->frame();
        }
        off.frame({press_recipe(2)});  // refused: the same hints, without the yields
        off.frame({key("x")});
        on.frame({key("x")});
        const auto with = all_pixels(*on.canvas);
        const auto without = all_pixels(*off.canvas);
        const Differences d = differences(with, without, yield_strip(0));
        EXPECT_GT(d.inside, 0);
        EXPECT_EQ(d.outside, 0) << "only the wood's yield differs";
        const int white = count_pixels(*on.canvas, yield_strip(0), [](const Rgb& p) {
            return p.r > 200 && p.g > 200 && p.b > 200;
        });
        EXPECT_GT(white, 15) << "the yield's words";
        // The strip is dark: its corner on the picture's right edge is darker than without it.
        const Rgb corner = at(with, 123, 60 + 44 + 19), bare = at(without, 123, 60 + 44 + 19);
        EXPECT_LT(corner.r + corner.g + corner.b, bare.r + bare.g + bare.b);
    }
    // Every recipe's yield of every kind fits on its picture, with the strip's margins.
    const auto canvas = offscreen();
    for (const WorldKind kind : {WorldKind::classic, WorldKind::varied})
        for (const Recipe& r : recipes_of(kind)) {
            SCOPED_TRACE(r.result);
            EXPECT_EQ(r.makes > 1, !CraftMenu::yield_text(r.makes).empty());
            EXPECT_LE(canvas->text_width(assets().small_font, CraftMenu::yield_text(r.makes)) + 6,
                      60);
        }
}

TEST(SlotNames, WithTheHintsOnThePointerOverASlotShowsItsItemsNameAboveIt) {
    struct Case {
        const char* what;
        HeldInput held;
        int slot;       // the slot named; -1: none
        int label_top;  // the label's top when named
    };
    const auto over_slot = [](int i, bool ctrl, bool pad) {
        HeldInput held;
        const Point p{20 + 70 * i + 20, 510 + 40};
        held.mouse_x = pad ? 400 : p.x;
        held.mouse_y = pad ? 300 : p.y;
        held.left_ctrl = ctrl;
        held.pad_cursor = pad;
        held.cursor_x = p.x;
        held.cursor_y = p.y;
        return held;
    };
    HeldInput past_the_slots;
    past_the_slots.mouse_x = 20 + 70 * 2 + 20;
    past_the_slots.mouse_y = 550;
    const Case cases[] = {
        {"the pointer over the first slot", over_slot(0, false, false), 0, 510 - 26},
        {"over the second", over_slot(1, false, false), 1, 510 - 26},
        {"with Left Ctrl, above its tooltip", over_slot(1, true, false), 1, 510 - 48 - 26},
        {"the gamepad's cursor while it shows", over_slot(1, false, true), 1, 510 - 26},
        {"the bar past the slots", past_the_slots, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session on, off;
        on.game->settings.show_mining_progress = true;
        for (Session* s : {&on, &off}) {
            enter_standing(*s, R"({"wooden_picaxe": 1, "raw_wood": 3})");
            s->frame({}, c.held);
        }
        const auto with = all_pixels(*on.canvas);
        const auto without = all_pixels(*off.canvas);
        if (c.slot < 0) {
            EXPECT_EQ(with, without);
            continue;
        }
        // Only the label, a row of the bar's width above the slot (or its tooltip), differs.
        const Rect band{0, c.label_top, 800, 26};
        const Differences d = differences(with, without, band);
        EXPECT_EQ(d.outside, 0);
        // The label: the tooltip's brown over the sky, black words, centred on the slot as far as
        // the window's edge allows, wider than the slot (the names are longer than 64 px).
        int left = 800, right = -1, black = 0;
        const Rgb brown = blend({150, 100, 40}, 210, sky);
        for (int y = band.y; y < band.bottom(); ++y)
            for (int x = 0; x < 800; ++x) {
                const Rgb p = at(with, x, y);
                if (near(p, brown)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                black += p.r + p.g + p.b < 60;
            }
        EXPECT_GT(black, 40) << "the name's words";
        const int centre = 20 + 70 * c.slot + 32;
        EXPECT_GT(right - left + 1, 64);
        if (left > 0) {
            EXPECT_LE(std::abs((left + right + 1) / 2 - centre), 2);
        }
        EXPECT_LE(left, centre);
        EXPECT_GE(right, centre);
        // With the hints off the frame is the one with the pointer elsewhere, as it always was.
        HeldInput away = c.held;
        away.mouse_x = away.cursor_x = 400;
        away.mouse_y = away.cursor_y = 300;
        away.left_ctrl = false;
        Session still;
        enter_standing(still, R"({"wooden_picaxe": 1, "raw_wood": 3})");
        still.frame({}, away);
        // (Left Ctrl's tooltip and the gamepad's cursor move with the pointer, so not those.)
        if (!c.held.left_ctrl && !c.held.pad_cursor) {
            EXPECT_EQ(all_pixels(*still.canvas), without);
        }
    }
}

TEST(SlotNames, EveryNameFitsItsLabelAndOneTooLongForTheBarIsCut) {
    // Each item the game knows, alone in the bar: its whole name is drawn (its label, at most the
    // bar's width, is as wide as the name's words and the margins).
    const auto canvas = offscreen();
    const Font& small = assets().small_font;
    std::string longest;
    for (const std::string_view item : item_names) {
        const std::string name = shown_name(item);
        EXPECT_LE(canvas->text_width(small, name) + 8, 800) << name;
        if (canvas->text_width(small, name) > canvas->text_width(small, longest)) longest = name;
    }
    EXPECT_FALSE(longest.empty());
    // A name of a world file no catalogue holds, far too long: its label is the bar's width, cut.
    std::string unknown(300, 'w');
    Hotbar bar({{unknown, 1}, {"dirt", 1}}, Game::screen_size, assets().images.item_images);
    canvas->fill({90, 150, 250});
    bar.draw_name(*canvas, small, 52, 540, false);
    const Rgb brown = blend({150, 100, 40}, 210, sky);
    // The label starts at the window's left edge and ends within a letter of its right one,
    // its last 4 pixels (the margin) free of words.
    int right = -1;
    for (int x = 0; x < 800; ++x)
        if (near(pixel(*canvas, x, 510 - 26), brown)) right = x;
    EXPECT_TRUE(near(pixel(*canvas, 0, 510 - 26), brown));
    EXPECT_GE(right, 800 - canvas->text_width(small, "w") - 1);
    EXPECT_EQ(count_pixels(*canvas, {right - 3, 510 - 26, 4, 26},
                           [&](const Rgb& p) { return !near(p, brown); }),
              0);
    // Nothing over the sky outside the label, the window's width at most.
    EXPECT_EQ(count_pixels(*canvas, {0, 0, 800, 510 - 26}, [](const Rgb& p) { return p != sky; }),
              0);
}

TEST(PauseMenuDrawing, TheDimmedWorldShowsNoPointerHints) {
    // With the hints on, the pointer over a tile to mine (its outline) or over a slot (its name):
    // once paused, the dimmed world is the one with the pointer where nothing shows.
    const Point stone = cell_point(every_tile_cell("stone").x, every_tile_cell("stone").y);
    for (const Point p : {stone, Point{20 + 32, 540}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        Session pointing, away;
        for (Session* s : {&pointing, &away}) {
            s->game->settings.show_mining_progress = true;
            enter_standing(*s, R"({"dirt": 1})", world_with_every_tile());
        }
        pointing.frame({}, pointer_at(p));
        away.frame({}, pointer_at({400, 40}));  // the sky, with nothing selected to place
        ASSERT_NE(all_pixels(*pointing.canvas), all_pixels(*away.canvas)) << "a hint in play";
        const Event esc = Event::key_down(Key::escape);
        pointing.frame({esc}, pointer_at(p));
        away.frame({esc}, pointer_at({400, 40}));
        ASSERT_EQ(pointing.game->top(), ScreenId::pause);
        EXPECT_EQ(all_pixels(*pointing.canvas), all_pixels(*away.canvas));
        // And so on the settings screen over it.
        for (Session* s : {&pointing, &away})
            s->frame({Event::key_down(Key::down), Event::key_down(Key::enter)},
                     pointer_at({400, 40}));
        ASSERT_EQ(pointing.game->top(), ScreenId::settings);
        EXPECT_EQ(all_pixels(*pointing.canvas), all_pixels(*away.canvas));
    }
}

TEST(MiningProgress, TheCracksShowEachStageOverTheTileBeingMined) {
    const int frames = tile_mining("stone")->frames;
    const auto [x, y] = every_tile_cell("stone");
    // Two sessions mining alike, one with the cracks shown: they differ only by the cracks.
    Session on, off;
    on.game->settings.show_mining_progress = true;
    for (Session* s : {&on, &off}) {
        enter_standing(*s, "", world_with_every_tile());
        s->frame({press_cell(x, y)});
    }
    const Rect square = cell_square(x, y);
    for (int n = 0; n < frames; ++n) {
        if (n > 0) {
            on.frame();
            off.frame();
        }
        const int stage = n * crack_stages / frames + 1;
        SCOPED_TRACE("frame " + std::to_string(n) + ", stage " + std::to_string(stage));
        if (n % 10 != 0 && n != frames - 1) continue;
        const auto with = all_pixels(*on.canvas);
        const auto without = all_pixels(*off.canvas);
        const Image& crack = mark("crack_" + std::to_string(stage));
        int cracked = 0, wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int cx = 0; cx < 32; ++cx) {
                const std::uint32_t p = crack.pixel(cx, y);
                const int alpha = static_cast<int>(p >> 24);
                const Rgb under = at(without, square.x + cx, square.y + y);
                const Rgb want =
                    alpha == 0
                        ? under
                        : blend({static_cast<int>((p >> 16) & 0xFF),
                                 static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)},
                                alpha, under);
                cracked += alpha != 0;
                const Rgb got = at(with, square.x + cx, square.y + y);
                if (!near(got, want) && wrong++ < 3)
                    ADD_FAILURE() << got.r << "," << got.g << "," << got.b << " want " << want.r
                                  << "," << want.g << "," << want.b << " under " << under.r << ","
                                  << under.g << "," << under.b << " a " << alpha;
            }
        EXPECT_GT(cracked, 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(differences(with, without, square).outside, 0);
    }
    // Each stage shows more of the cracks than the one before.
    for (int stage = 2; stage <= crack_stages; ++stage) {
        const auto opaque = [](const Image& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) >> 24) != 0;
            return n;
        };
        EXPECT_GT(opaque(mark("crack_" + std::to_string(stage))),
                  opaque(mark("crack_" + std::to_string(stage - 1))));
    }
    // The tile broke: no cracks over the hole.
    on.frame();
    off.frame();
    EXPECT_EQ(all_pixels(*on.canvas), all_pixels(*off.canvas));
}

TEST(MiningProgress, WithTheSettingOffMiningLooksAsItAlwaysHas) {
    // Mining with the pointer over a minable tile draws the frame of a game doing nothing.
    Session mining, idle;
    for (Session* s : {&mining, &idle})
        enter_standing(*s, R"({"dirt": 1})", world_with_every_tile());
    mining.frame({press_slot(0)});
    idle.frame({press_slot(0)});
    const HeldInput over_stone =
        pointer_at(cell_point(every_tile_cell("stone").x, every_tile_cell("stone").y));
    mining.frame({press_cell(every_tile_cell("stone").x, every_tile_cell("stone").y)}, over_stone);
    idle.frame();
    for (int n = 0; n < 100; n += 25) {
        EXPECT_EQ(all_pixels(*mining.canvas), all_pixels(*idle.canvas)) << n;
        for (int i = 0; i < 25; ++i) {
            mining.frame({}, over_stone);
            idle.frame();
        }
    }
    // Over air with a block selected, too.
    mining.frame({}, pointer_at(cell_point(10, 6)));
    idle.frame();
    EXPECT_EQ(all_pixels(*mining.canvas), all_pixels(*idle.canvas));
}

TEST(MiningProgress, AnOutlineShowsTheTileUnderThePointerThatThePressWouldActOn) {
    struct Case {
        const char* what;
        const char* selected;  // nullptr: nothing
        Point pointer;
        bool outlined;
        Rect square;
    };
    const Point bar_point{400, 550};
    const Case cases[] = {
        {"a minable tile", nullptr,
         cell_point(every_tile_cell("dirt").x, every_tile_cell("dirt").y), true,
         cell_square(every_tile_cell("dirt").x, every_tile_cell("dirt").y)},
        {"a minable tile with a tool", "wooden_picaxe",
         cell_point(every_tile_cell("iron").x, every_tile_cell("iron").y), true,
         cell_square(every_tile_cell("iron").x, every_tile_cell("iron").y)},
        {"air with a block selected", "dirt", cell_point(10, 6), true, cell_square(10, 6)},
        {"air over the player", "dirt", cell_point(4, 8), false, cell_square(4, 8)},
        {"air with nothing selected", nullptr, cell_point(10, 6), false, cell_square(10, 6)},
        {"air with a tool selected", "wooden_picaxe", cell_point(10, 6), false, cell_square(10, 6)},
        {"the bar, over ground", nullptr, bar_point, false, {0, 500, 800, 100}},
        {"outside the map", nullptr, {10, 10}, false, {0, 0, 32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session on, off;
        on.game->settings.show_mining_progress = true;
        for (Session* s : {&on, &off}) {
            enter_standing(*s, R"({"wooden_picaxe": 1, "dirt": 3})", world_with_every_tile());
            if (c.selected) s->frame({press_slot(std::string(c.selected) == "dirt" ? 1 : 0)});
            s->frame({}, pointer_at(c.pointer));
        }
        const auto with = all_pixels(*on.canvas);
        const auto without = all_pixels(*off.canvas);
        if (!c.outlined) {
            EXPECT_EQ(with, without);
            continue;
        }
        // A white ring 2 px wide on the square's edge, and nothing else changed.
        const Rect inner{c.square.x + 2, c.square.y + 2, 28, 28};
        int ring = 0;
        for (int y = c.square.y; y < c.square.bottom(); ++y)
            for (int x = c.square.x; x < c.square.right(); ++x)
                if (!inner.contains(x, y)) ring += at(with, x, y) == Rgb{255, 255, 255};
        EXPECT_EQ(ring, 32 * 32 - 28 * 28);
        EXPECT_EQ(differences(with, without, c.square).outside, 0);
        EXPECT_EQ(differences(with, without, inner).inside, 0);
    }
}

TEST(MutedMark, ASpeakerOffMarkShowsInTheCornerWhileMuted) {
    const Image& muted = mark("muted");
    const Rect place{Game::muted_mark_x, Game::muted_mark_y, muted.width(), muted.height()};
    // Within the window, clear of the autosave band, the refusal's band and the bar.
    EXPECT_TRUE(Rect({0, 0, 800, 600}).contains(place.x, place.y) && place.right() <= 800);
    EXPECT_FALSE(place.overlaps(Game::autosave_notice_rect));
    EXPECT_FALSE(place.overlaps(Game::mining_refusal_rect));
    EXPECT_LE(place.bottom(), Game::screen_size.h - 100);
    EXPECT_FALSE(place.overlaps(CraftMenu::refusal_rect(Game::screen_size)));

    Session s;
    enter_standing(s);
    for (const bool crafting : {false, true}) {
        SCOPED_TRACE(crafting ? "crafting screen" : "world screen");
        if (crafting) s.frame({key_e});
        s.frame();
        const auto heard = all_pixels(*s.canvas);
        s.frame({key_m});
        ASSERT_TRUE(s.game->settings.muted);
        int compared = 0;
        EXPECT_EQ(image_mismatches(*s.canvas, muted, place.x, place.y,
                                   {0, 0, muted.width(), muted.height()}, &compared),
                  0);
        EXPECT_GT(compared, 100);
        const Differences d = differences(all_pixels(*s.canvas), heard, place);
        EXPECT_EQ(d.outside, 0);
        EXPECT_GT(d.inside, 100);
        s.frame({key_m});
        ASSERT_FALSE(s.game->settings.muted);
        EXPECT_EQ(all_pixels(*s.canvas), heard);
    }
}
