// SPDX-License-Identifier: GPL-3.0-or-later
// Which sound cues a frame gives: a stroke each mine_stroke_frames of mining by what is mined,
// the break and the pickup in the frame the tile breaks, placing, jumping, landing after a real
// fall, crafting, a choice on the start screen; and M, which mutes on the world and crafting
// screens and types on the start screen.
#include <gtest/gtest.h>

#include <map>

#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
using Cues = std::vector<Sound>;

// Every frame's cues, by frame number from 0, leaving out the frames without any.
using Timeline = std::map<int, Cues>;

std::string describe(const Timeline& t) {
    std::string out;
    for (const auto& [frame, cues] : t) {
        out += "\n  frame " + std::to_string(frame) + ":";
        for (Sound c : cues) out += " " + std::string(sound_name(c));
    }
    return out.empty() ? "\n  (none)" : out;
}

Event key(Key k, std::string text = {}) {
    return Event::key_down(k, std::move(text));
}
}  // namespace

TEST(SoundCues, MiningStrikesByMaterialUntilTheTileBreaksAndItsDropIsTaken) {
    // The strokes of the tiles the sound files were made for; every other tile of the catalogue
    // that can be mined is heard as its row says.
    const std::map<std::string_view, Sound> made_for = {
        {"grass", Sound::mine_tick_soft}, {"dirt", Sound::mine_tick_soft},
        {"leaf", Sound::mine_tick_soft},  {"red_flower", Sound::mine_tick_soft},
        {"wood", Sound::mine_tick_wood},  {"raw_wood", Sound::mine_tick_wood},
        {"stone", Sound::mine_tick_hard}, {"iron", Sound::mine_tick_hard},
    };
    Session s;
    enter_standing(s, R"({"stone_picaxe": 1})", world_with_every_tile());
    s.frame({press_slot(0)});
    std::size_t heard = 0;
    for (std::string_view tile : tiles_of(WorldKind::classic)) {
        const auto mining = tile_mining(tile);
        if (!mining) continue;
        if (const auto it = made_for.find(tile); it != made_for.end()) {
            EXPECT_EQ(mining->stroke, it->second) << tile;
            ++heard;
        }
        const auto [x, y] = every_tile_cell(tile);
        const int time = mining->frames;
        const bool drops = !mining->drop.empty() && mining->power <= s.game->hotbar.mine_power;
        Timeline expected, got;
        for (int f = 0; f < time; f += mine_stroke_frames) expected[f] = {mining->stroke};
        expected[time] = drops ? Cues{Sound::tile_break, Sound::pickup} : Cues{Sound::tile_break};
        for (int f = 0; f <= time + 20; ++f) {
            s.frame(f == 0 ? std::vector<Event>{press_cell(x, y)} : std::vector<Event>{});
            if (!s.game->sounds.empty()) got[f] = s.game->sounds;
        }
        EXPECT_EQ(got, expected) << tile << ": got" << describe(got) << "\nexpected"
                                 << describe(expected);
    }
    EXPECT_EQ(heard, made_for.size());
}

TEST(SoundCues, AReleaseStopsTheStrokesAndNothingBreaks) {
    Session s;
    enter_standing(s);
    s.frames(2);  // lands
    s.frame({press_cell(7, 10)});
    EXPECT_EQ(s.game->sounds, Cues{Sound::mine_tick_soft});
    s.frames(15);
    s.frame({Event::mouse_up(0, 0)});
    Timeline got;
    for (int f = 0; f < 60; ++f) {
        s.frame();
        if (!s.game->sounds.empty()) got[f] = s.game->sounds;
    }
    EXPECT_TRUE(got.empty()) << describe(got);
    EXPECT_EQ(s.game->tilemap.map.name(7, 10), "grass");
}

TEST(SoundCues, APlacedBlockIsHeardAndARefusedOneIsNot) {
    Session s;
    enter_standing(s, R"({"dirt": 1})");
    s.frame({press_slot(0)});
    s.frame({press_cell(9, 9)});
    EXPECT_EQ(s.game->sounds, Cues{Sound::place});
    s.frame({press_cell(10, 9)});  // none left
    EXPECT_EQ(s.game->sounds, Cues{});
    EXPECT_EQ(s.game->tilemap.map.name(10, 9), "air");
}

// A jump is heard as it leaves the ground and its landing when it comes down; walking down a
// one-tile step lands without a sound, and coming down three tiles is heard.
TEST(SoundCues, JumpsAndFallsOfMoreThanAStepAreHeard) {
    struct Case {
        const char* what;
        int step_rows;  // a platform this many tiles above the grass under columns 0 to 6
        HeldInput held;
        int frames;
        Cues expected;  // all the cues of those frames, in order
    };
    HeldInput up, right;
    up.up = true;
    right.right = true;
    const Case cases[] = {
        {"a jump on the flat", 0, up, 2, {Sound::jump}},
        {"a jump and its landing", 0, up, 60, {Sound::jump, Sound::land}},
        {"walking down one tile", 1, right, 60, {}},
        {"walking off three tiles", 3, right, 60, {Sound::land}},
    };
    for (const Case& c : cases) {
        TileGrid g = flat_world();
        for (int y = 10 - c.step_rows; y < 10; ++y)
            for (int x = 0; x < 7; ++x) g.set_id(x, y, tile::dirt);
        Session s;
        s.enter("w", g);
        s.game->player.rect.y = 224 - 32 * c.step_rows;
        s.frames(3);  // stands
        Cues got;
        for (int f = 0; f < c.frames; ++f) {
            // Up in the first two frames: a standing player is on the ground in one of them.
            s.frame({}, f < 2 || !c.held.up ? c.held : HeldInput{});
            got.insert(got.end(), s.game->sounds.begin(), s.game->sounds.end());
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(SoundCues, ACraftMadeIsHeardAndOneThatCannotBeMadeIsNot) {
    Session s;
    enter_standing(s, R"({"raw_wood": 1})");
    s.frame({key(Key::e)});
    const Event recipe0 = Event::mouse_down(92, 92);
    s.frame({recipe0});
    EXPECT_EQ(s.game->sounds, Cues{Sound::craft});
    s.frame({recipe0});  // no raw_wood left
    EXPECT_EQ(s.game->sounds, Cues{});
}

TEST(SoundCues, ChoicesOnTheStartScreenAreHeard) {
    {
        Session s;
        s.frame({Event::mouse_down(110, 70)});  // "make world"
        EXPECT_EQ(s.game->sounds, Cues{Sound::menu_choice});
        s.frame({key(Key::other, "new")});
        EXPECT_EQ(s.game->sounds, Cues{});
        s.frame({key(Key::enter)});
        EXPECT_EQ(s.game->sounds, Cues{Sound::menu_choice});
        EXPECT_FALSE(s.game->start_menu.in_start_menu);
    }
    {
        Session s(
            [](const TempDir& dir) { dir.write("worlds/one.json", grid_to_json(flat_world())); });
        s.frame({}, left_held_at(400, 120));
        EXPECT_EQ(s.game->sounds, Cues{Sound::menu_choice});
        EXPECT_FALSE(s.game->start_menu.in_start_menu);
    }
}

TEST(SoundCues, MMutesOnTheWorldAndCraftingScreensAndTypesOnTheStartScreen) {
    Session s;
    s.frame({Event::mouse_down(110, 70)});
    s.frame({key(Key::m, "m")});
    EXPECT_EQ(s.game->start_menu.world_make_name, "m");
    EXPECT_FALSE(s.game->muted);

    enter_standing(s);
    s.frames(2);
    s.frame({key(Key::m, "m")});
    EXPECT_TRUE(s.game->muted);
    s.frame({key(Key::e)});
    s.frame({key(Key::m, "m")});
    EXPECT_FALSE(s.game->muted);
    s.frame({key(Key::m, "m")});
    EXPECT_TRUE(s.game->muted);
    // Muting is the player's choice of what to hear: the cues are still given.
    s.frame({key(Key::e)});
    s.frame({press_cell(7, 10)});
    EXPECT_EQ(s.game->sounds, Cues{Sound::mine_tick_soft});
}
