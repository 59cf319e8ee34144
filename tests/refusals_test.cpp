// SPDX-License-Identifier: GPL-3.0-or-later
// Why an action did nothing, told once: a refused name on the start screen, a tile that broke
// without its drop for want of power, a craft short of its ingredients; each notice's words,
// where it is drawn, and how long it stays (the pixels: refusals_drawing_test.cpp).
#include "core/refusals.h"

#include <gtest/gtest.h>

#include "core/passing_notice.h"
#include "core/start_menu.h"
#include "core/tile_catalogue.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
Event key(const char* text) {
    return Event::key_down(Key::other, text);
}
const Event press_make_button = Event::mouse_down(110, 70);
const Event enter = Event::key_down(Key::enter);
const Event key_e = Event::key_down(Key::e, "e");

// A press on recipe i's result picture.
Event press_recipe(int i) {
    return Event::mouse_down(92, 92 + 70 * i);
}

// The texts drawn in the last frame within `band`.
std::vector<std::string> texts_in(const Session& s, const Rect& band) {
    std::vector<std::string> out;
    for (const DrawCall& c : s.recording().texts())
        if (band.contains(c.rect.x, c.rect.y)) out.push_back(c.words);
    return out;
}

// A session on the start screen with world "alpha" stored and the files of "ghost" on disk
// without its grid, the name being typed.
void start_typing(Session& s) {
    s.frame({press_make_button});
    ASSERT_TRUE(s.game->start.menu.makeing_world);
}
void store_alpha_and_ghost(const TempDir& d) {
    d.write("worlds/alpha.json", tiny_grid_text);
    d.write("world_items/alpha.json", "{}");
    d.write("world_items/ghost.json", "{}");
}
}  // namespace

TEST(Refusals, EachRefusedNameIsToldWithItsRule) {
    struct Case {
        const char* typed;
        const char* told;  // empty: the world is made
    };
    const Case cases[] = {
        {"ab", "A name needs at least 3 characters"},
        {"\xC3\xA9\xC3\xA9", "A name needs at least 3 characters"},  // two characters, four bytes
        {"", "A name needs at least 3 characters"},
        {"alpha", "\"alpha\" is already a world"},
        {"a/b", "A name cannot hold / \\ or .json"},
        {"a\\b", "A name cannot hold / \\ or .json"},
        {"x.json", "A name cannot hold / \\ or .json"},
        {"b.jsony", "A name cannot hold / \\ or .json"},
        {"ghost", "Files named \"ghost\" are already in worlds/"},
        {"\xD0\xBC\xD0\xB8\xD1\x80", ""},  // three Cyrillic letters
        {"beta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Session s(store_alpha_and_ghost);
        start_typing(s);
        std::vector<Event> typing;
        if (*c.typed) typing.push_back(key(c.typed));
        typing.push_back(enter);
        s.frame(typing);
        const StartMenu& menu = s.game->start.menu;
        if (!*c.told) {
            EXPECT_FALSE(s.game->showing(ScreenId::start));
            EXPECT_FALSE(menu.refusal.showing());
            continue;
        }
        EXPECT_TRUE(s.game->showing(ScreenId::start));
        EXPECT_EQ(menu.refusal.text(), c.told);
        EXPECT_EQ(s.game->start.menu.name_refusal(menu.world_make_name), c.told);
        // Drawn in the band at the panel's bottom, the one line the frame draws there.
        EXPECT_EQ(texts_in(s, StartMenu::notice_rect(Game::screen_size)),
                  (std::vector<std::string>{c.told}));
    }
}

TEST(Refusals, ANameIsToldNothingUntilReturnIsRefused) {
    Session s(store_alpha_and_ghost);
    start_typing(s);
    s.frame({key("ab")});
    EXPECT_FALSE(s.game->start.menu.refusal.showing());
    EXPECT_TRUE(texts_in(s, StartMenu::notice_rect(Game::screen_size)).empty());
    // On the world list, before any name is typed, nothing is told either.
    Session list(store_alpha_and_ghost);
    list.frame({enter, key("ab"), enter});
    EXPECT_FALSE(list.game->start.menu.refusal.showing());
    EXPECT_TRUE(texts_in(list, StartMenu::notice_rect(Game::screen_size)).empty());
}

TEST(Refusals, TheWordsOfAMissingPower) {
    struct Case {
        const char* tile;
        int power;
        const char* told;
    };
    const Case cases[] = {
        {"stone", 0, "Stone needs a wooden pickaxe to drop"},
        {"iron", 0, "Iron needs a stone pickaxe to drop"},
        {"iron", 1, "Iron needs a stone pickaxe to drop"},
        {"stone", 1, ""},  // enough
        {"iron", 2, ""},
        {"dirt", 0, ""},    // needs no power
        {"leaf", 0, ""},    // drops nothing at any power
        {"air", 0, ""},     // never mined
        {"marble", 0, ""},  // a tile no catalogue holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(power_refusal(c.tile, c.power), c.told) << c.tile << " at " << c.power;
    // Every tile of the table that needs power is told at no power, naming the tool of least
    // power that suffices.
    for (std::string_view tile : tile_names) {
        const auto mining = tile_mining(tile);
        if (!mining || mining->power == 0 || mining->drop.empty()) continue;
        const std::string told = power_refusal(tile, 0);
        EXPECT_TRUE(told.ends_with(" to drop")) << tile << ": " << told;
        const auto tool = weakest_tool_for(mining->power);
        ASSERT_TRUE(tool) << tile;
        EXPECT_NE(told.find(shown_name(*tool)), std::string::npos) << told;
        EXPECT_GE(item_power_of(*tool), mining->power);
    }
    EXPECT_EQ(weakest_tool_for(1), "wooden_picaxe");
    EXPECT_EQ(weakest_tool_for(2), "stone_picaxe");
    EXPECT_EQ(weakest_tool_for(3), std::nullopt);
}

TEST(Refusals, ATileBrokenWithoutItsDropIsToldAboveTheBar) {
    struct Case {
        const char* selected;  // nullptr: nothing
        const char* tile;
        const char* told;  // empty: nothing told
    };
    const Case cases[] = {
        {nullptr, "stone", "Stone needs a wooden pickaxe to drop"},
        {nullptr, "iron", "Iron needs a stone pickaxe to drop"},
        {"wooden_picaxe", "iron", "Iron needs a stone pickaxe to drop"},
        {"dirt", "stone", "Stone needs a wooden pickaxe to drop"},
        {"wooden_picaxe", "stone", ""},
        {"stone_picaxe", "iron", ""},
        {nullptr, "dirt", ""},
        {nullptr, "leaf", ""},  // it drops nothing at all: nothing to tell
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.selected ? c.selected : "nothing") + " on " + c.tile;
        SCOPED_TRACE(what);
        Session s;
        enter_standing(s, R"({"wooden_picaxe": 1, "stone_picaxe": 1, "dirt": 1})",
                       world_with_every_tile());
        if (c.selected) {
            const std::vector<std::string> order = names_of(s.game->world.hotbar.items);
            const auto slot = std::find(order.begin(), order.end(), c.selected) - order.begin();
            s.frame({press_slot(static_cast<int>(slot))});
        }
        s.frame({press_cell(every_tile_cell(c.tile).x, every_tile_cell(c.tile).y)});
        const int frames = tile_mining(c.tile)->frames;
        s.frames(frames - 1);
        ASSERT_NE(
            s.game->world.tilemap.map.name(every_tile_cell(c.tile).x, every_tile_cell(c.tile).y),
            "air");
        EXPECT_FALSE(s.game->world_screen.mining_refusal.showing()) << "told before the tile broke";
        s.frame();
        ASSERT_EQ(
            s.game->world.tilemap.map.name(every_tile_cell(c.tile).x, every_tile_cell(c.tile).y),
            "air");
        EXPECT_EQ(s.game->world_screen.mining_refusal.text(), c.told);
        const std::vector<std::string> drawn = texts_in(s, Game::mining_refusal_rect);
        if (*c.told)
            EXPECT_EQ(drawn, (std::vector<std::string>{c.told}));
        else
            EXPECT_TRUE(drawn.empty());
    }
    // The band lies wholly above the bar.
    Session s;
    enter_standing(s);
    EXPECT_LE(Game::mining_refusal_rect.bottom(), s.game->world.hotbar.rect.y);
    EXPECT_FALSE(Game::mining_refusal_rect.overlaps(s.game->world.hotbar.rect));
}

TEST(Refusals, WithTheHintsAPlaceAboveTheTopRowIsToldNothingCanBeBuiltThere) {
    // enter_standing's camera shows rows -1 and -2 above the grid's top row, and column -1.
    struct Case {
        const char* what;
        bool hints;
        const char* selected;  // nullptr: nothing
        Event press;
        bool told;
    };
    const Point above = cell_point(10, -1);
    const Case cases[] = {
        {"a click above the top row", true, "dirt", press_cell(10, -1), true},
        {"two rows above", true, "dirt", press_cell(10, -2), true},
        {"the gamepad's place at its cursor", true, "dirt",
         Event::pad_down(PadButton::x, above.x, above.y), true},
        {"the gamepad's left trigger", true, "dirt",
         Event::pad_down(PadButton::left_trigger, above.x, above.y), true},
        {"with the hints off", false, "dirt", press_cell(10, -1), false},
        {"with nothing selected", true, nullptr, press_cell(10, -1), false},
        {"with a tool selected", true, "wooden_picaxe", press_cell(10, -1), false},
        {"the gamepad's mine, which places nothing", true, "dirt",
         Event::pad_down(PadButton::right_trigger, above.x, above.y), false},
        {"beside the grid, not above it", true, "dirt", press_cell(-1, -1), false},
        {"the top row itself, which takes the block", true, "dirt", press_cell(10, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.game->settings.show_mining_progress = c.hints;
        enter_standing(s, R"({"wooden_picaxe": 1, "dirt": 2})");
        if (c.selected) s.frame({press_slot(std::string(c.selected) == "dirt" ? 1 : 0)});
        const TileGrid before = s.game->world.tilemap.map;
        const bool was_changed = s.game->unsaved_changes();
        s.frame({c.press});
        const bool placed_on_top = c.press.y == cell_point(10, 0).y;
        EXPECT_EQ(s.game->world_screen.mining_refusal.text(),
                  c.told ? WorldScreen::above_sky_refusal : "");
        const std::vector<std::string> drawn = texts_in(s, Game::mining_refusal_rect);
        if (c.told)
            EXPECT_EQ(drawn, (std::vector<std::string>{WorldScreen::above_sky_refusal}));
        else
            EXPECT_TRUE(drawn.empty());
        if (placed_on_top) {
            EXPECT_EQ(s.game->world.tilemap.map.name(10, 0), "dirt");
            continue;
        }
        // Nothing was built, paid for or marked to be saved.
        EXPECT_TRUE(s.game->world.tilemap.map == before);
        EXPECT_EQ(s.game->world.hotbar.items.get("dirt"), 2);
        EXPECT_EQ(s.game->unsaved_changes(), was_changed);
    }
    // Told, it goes at the next key press, as every notice does.
    Session s;
    s.game->settings.show_mining_progress = true;
    enter_standing(s, R"({"dirt": 2})");
    s.frame({press_slot(0)});
    s.frame({press_cell(10, -1)});
    ASSERT_TRUE(s.game->world_screen.mining_refusal.showing());
    s.frame({key("x")});
    EXPECT_FALSE(s.game->world_screen.mining_refusal.showing());
}

TEST(Refusals, TheWordsOfACraftShortOfItsIngredients) {
    struct Case {
        const char* what;
        ItemCounts needs;
        ItemCounts held;
        const char* told;
    };
    const Case cases[] = {
        {"short of one, none held", {{"wood", 2}}, {}, "Needs 2 wood"},
        {"short of one, some held",
         {{"wood", 2}, {"stone", 3}},
         {{"wood", 5}, {"stone", 1}},
         "Needs 2 stone"},
        {"short of two",
         {{"wood", 2}, {"raw_wood", 2}},
         {{"wood", 1}},
         "Needs 1 wood and 2 raw wood"},
        {"short of three, in the recipe's order",
         {{"stone", 3}, {"wood", 2}, {"iron", 1}},
         {{"dirt", 9}},
         "Needs 3 stone, 2 wood and 1 iron"},
        {"a count below none held is none", {{"wood", 2}}, {{"wood", -4}}, "Needs 2 wood"},
        {"a tool by its own words", {{"wooden_picaxe", 1}}, {}, "Needs 1 wooden pickaxe"},
        {"enough", {{"wood", 2}, {"stone", 3}}, {{"stone", 3}, {"wood", 2}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(craft_refusal(c.needs, c.held), c.told) << c.what;
}

TEST(Refusals, ARefusedCraftIsToldAtThePanelsBottomAndTurnsTheHintsOn) {
    Session s;
    enter_standing(s, R"({"wood": 1, "stone": 5, "raw_wood": 1})");
    s.frame({key_e});
    const CraftMenu& m = s.game->crafting.menu;
    EXPECT_FALSE(m.refused_since_open);
    s.frame({press_recipe(1)});  // the wooden pickaxe: 2 wood and 2 raw wood
    EXPECT_EQ(m.refusal.text(), "Needs 1 wood and 1 raw wood");
    EXPECT_TRUE(m.refused_since_open);
    EXPECT_EQ(texts_in(s, CraftMenu::refusal_rect(Game::screen_size)),
              (std::vector<std::string>{"Needs 1 wood and 1 raw wood"}));
    s.frame({press_recipe(2)});  // the stone pickaxe: 2 wood and 3 stone
    EXPECT_EQ(m.refusal.text(), "Needs 1 wood");
    // A craft that is made tells nothing; the hints stay until the screen closes.
    s.frame({press_recipe(0)});
    EXPECT_FALSE(m.refusal.showing());
    EXPECT_TRUE(m.refused_since_open);
    s.frame({key_e});
    EXPECT_FALSE(m.refused_since_open);
    s.frame({key_e});
    s.frame();  // the first frame of the crafting screen opened again
    EXPECT_FALSE(m.refused_since_open);
    EXPECT_TRUE(texts_in(s, CraftMenu::refusal_rect(Game::screen_size)).empty());
    // The same with a gamepad's Y, which opened and closed the screen without ending the hints.
    s.frame({press_recipe(1)});
    ASSERT_TRUE(m.refused_since_open);
    s.frame({Event::pad_down(PadButton::y)});
    ASSERT_EQ(s.game->top(), ScreenId::world);
    s.frame({Event::pad_down(PadButton::y)});
    ASSERT_EQ(s.game->top(), ScreenId::crafting);
    EXPECT_FALSE(m.refused_since_open) << "a new opening, no hints until a refusal";
}

TEST(PassingNoticeLifetime, ANoticeGoesAtTheNextPressOrAfterItsFrames) {
    struct Case {
        const char* what;
        std::optional<Event> next;  // the event of the frame after the notice was told
        bool stays;
    };
    const Case cases[] = {
        {"a key press", Event::key_down(Key::other, "x"), false},
        {"a key without text", Event::key_down(Key::left), false},
        {"a click", Event::mouse_down(5, 5), false},
        {"a click of another button", Event::mouse_down(5, 5, 3), false},
        {"a release", Event::mouse_up(5, 5), true},
        {"a gamepad's press", Event::pad_down(PadButton::b), false},
        {"a gamepad's release", Event::pad_up(PadButton::b), true},
        {"a wheel turn", Event::wheel_turn(1), true},
        {"a loss of the focus", Event::focus_lost(), true},
        {"nothing", std::nullopt, true},
    };
    for (const Case& c : cases) {
        PassingNotice n;
        n.tell("why");
        n.frame_drawn();
        if (c.next) n.take(*c.next);
        EXPECT_EQ(n.showing(), c.stays) << c.what;
    }
    // Drawn in 180 frames, then gone; told again, it has its whole lifetime again.
    PassingNotice n;
    n.tell("why");
    for (int i = 1; i < PassingNotice::lifetime; ++i) n.frame_drawn();
    EXPECT_TRUE(n.showing());
    EXPECT_EQ(n.frames_left(), 1);
    n.frame_drawn();
    EXPECT_FALSE(n.showing());
    n.frame_drawn();
    EXPECT_FALSE(n.showing());
    n.tell("again");
    EXPECT_EQ(n.frames_left(), PassingNotice::lifetime);
    n.tell("");
    EXPECT_FALSE(n.showing());
}

TEST(PassingNoticeLifetime, EachScreensNoticeIsDrawnForThreeSecondsOrUntilTheNextPress) {
    EXPECT_EQ(PassingNotice::lifetime, 180);
    // The start screen: "ab" and Return; the notice is drawn in the frame of the refusal and the
    // 179 after it.
    {
        Session s;
        start_typing(s);
        s.frame({key("ab"), enter});
        const Rect band = StartMenu::notice_rect(Game::screen_size);
        for (int i = 1; i < 180; ++i) {
            s.frame();
            ASSERT_EQ(texts_in(s, band).size(), 1u) << "frame " << i;
        }
        s.frame();
        EXPECT_TRUE(texts_in(s, band).empty());
        // The next key press ends it in its own frame, and a key typing text types it too.
        s.frame({enter});
        EXPECT_EQ(texts_in(s, band).size(), 1u);
        s.frame({key("c")});
        EXPECT_TRUE(texts_in(s, band).empty());
        EXPECT_EQ(s.game->start.menu.world_make_name, "abc");
        // A Return refused again in the same frame as the key that ended the notice tells it anew.
        s.frame({key("/"), enter});
        EXPECT_EQ(texts_in(s, band),
                  (std::vector<std::string>{"A name cannot hold / \\ or .json"}));
    }
    // The world screen: a press on the bar ends it.
    {
        Session s;
        enter_standing(s, R"({"dirt": 1})", world_with_every_tile());
        s.frame({press_cell(every_tile_cell("stone").x, every_tile_cell("stone").y)});
        s.frames(tile_mining("stone")->frames);
        ASSERT_TRUE(s.game->world_screen.mining_refusal.showing());
        s.frames(178);
        EXPECT_TRUE(s.game->world_screen.mining_refusal.showing());
        s.frame();  // the 180th frame it is drawn in
        EXPECT_EQ(texts_in(s, Game::mining_refusal_rect).size(), 1u);
        EXPECT_FALSE(s.game->world_screen.mining_refusal.showing());
        s.frame();
        EXPECT_TRUE(texts_in(s, Game::mining_refusal_rect).empty());

        s.frame({press_cell(every_tile_cell("iron").x, every_tile_cell("iron").y)});
        s.frames(tile_mining("iron")->frames);
        ASSERT_TRUE(s.game->world_screen.mining_refusal.showing());
        s.frame({press_slot(0)});
        EXPECT_FALSE(s.game->world_screen.mining_refusal.showing());
        EXPECT_TRUE(texts_in(s, Game::mining_refusal_rect).empty());
    }
    // The crafting screen: after its frames, and at the next click.
    {
        Session s;
        enter_standing(s);
        s.frame({key_e});
        s.frame({press_recipe(0)});
        ASSERT_TRUE(s.game->crafting.menu.refusal.showing());
        s.frames(179);
        EXPECT_FALSE(s.game->crafting.menu.refusal.showing());
        EXPECT_TRUE(s.game->crafting.menu.refused_since_open);  // the hints stay
        s.frame({press_recipe(0)});
        ASSERT_TRUE(s.game->crafting.menu.refusal.showing());
        s.frame({Event::mouse_down(600, 400)});
        EXPECT_FALSE(s.game->crafting.menu.refusal.showing());
    }
}

TEST(Refusals, EnteringAWorldForgetsTheLastWorldsNotice) {
    Session s;
    enter_standing(s, "", world_with_every_tile());
    s.frame({press_cell(every_tile_cell("stone").x, every_tile_cell("stone").y)});
    s.frames(tile_mining("stone")->frames);
    ASSERT_TRUE(s.game->world_screen.mining_refusal.showing());
    s.enter("v", flat_world());
    EXPECT_FALSE(s.game->world_screen.mining_refusal.showing());
}

TEST(Refusals, AWorldThatCouldNotBeMadeIsToldWithTheCause) {
    // Each step of writing the new world's files failing in turn: the band tells the name and
    // the cause, and the name stays to be tried again.
    for (const FaultyFiles::Step step : FaultyFiles::write_steps) {
        SCOPED_TRACE(FaultyFiles::name(step));
        FaultyFiles files;
        Session s(files);
        start_typing(s);
        s.frame({key("cav")});
        files.fail(step, 1);
        testing::internal::CaptureStderr();
        s.frame({enter});
        testing::internal::GetCapturedStderr();
        files.heal();
        ASSERT_TRUE(s.game->showing(ScreenId::start));
        EXPECT_EQ(s.game->start.menu.refusal.text(),
                  "Cannot make \"cav\": " + FaultyFiles::reason(step));
        EXPECT_EQ(texts_in(s, StartMenu::notice_rect(Game::screen_size)),
                  (std::vector<std::string>{s.game->start.menu.refusal.text()}));
        s.frame({enter});
        EXPECT_FALSE(s.game->showing(ScreenId::start));
        EXPECT_FALSE(s.game->start.menu.refusal.showing());
    }
}
