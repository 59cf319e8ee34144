// SPDX-License-Identifier: GPL-3.0-or-later
// The player's body: gravity with truncated moves, resting, jumping, walls and blocks, and the
// collision that visits only nearby cells giving exactly the result of visiting them all.
#include "core/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/tile_catalogue.h"
#include "core/tilemap.h"
#include "support.h"

using namespace qt_test;

namespace {
Player make_player(int x = 128, int y = 128) {
    return Player(x, y, 48, 96, assets().images.player_images);
}

const SolidTiles solid{solid_tiles};

void step(Player& p, const TileGrid& grid, const HeldInput& keys = {}) {
    p.update_active_image();
    p.controls(keys);
    p.collision(TileWindow(grid), 32, solid);
}

// The collision rules applied by visiting every cell of the window in order.
void reference_collision(Player& p, const TileWindow& w, int ts) {
    p.rect.x += p.sx;
    if (p.rect.x < 0) p.rect.x = 0;
    for (int y = w.first_row(); y < w.end_row(); ++y)
        for (int x = w.first_col(); x < w.end_col(); ++x) {
            if (!solid.is_solid(w.id(x, y))) continue;
            const Rect s{x * ts, y * ts, ts, ts};
            if (!s.overlaps(p.rect)) continue;
            if (p.sx > 0) p.rect.set_right(s.left());
            if (p.sx < 0) p.rect.set_left(s.right());
        }
    p.rect.y = static_cast<int>(std::trunc(p.rect.y + p.sy));
    p.on_ground = false;
    for (int y = w.first_row(); y < w.end_row(); ++y)
        for (int x = w.first_col(); x < w.end_col(); ++x) {
            if (!solid.is_solid(w.id(x, y))) continue;
            const Rect s{x * ts, y * ts, ts, ts};
            if (!s.overlaps(p.rect)) continue;
            if (p.sy < 0) {
                p.rect.set_top(s.bottom());
                p.sy = 0;
            } else if (p.sy > 0) {
                p.rect.set_bottom(s.top());
                p.sy = 0;
                p.on_ground = true;
            }
        }
}

// Lets a player at (x, 128) land on the flat world's grass and stops on a frame that leaves it
// on the ground.
Player landed(const TileGrid& w, int x = 128) {
    Player p = make_player(x);
    for (int i = 0; i < 200 && !(p.on_ground && p.rect.y == 224); ++i) step(p, w);
    EXPECT_TRUE(p.on_ground);
    return p;
}
}  // namespace

TEST(Player, FallsWithTruncatedMoves) {
    Player p = make_player();
    const TileGrid empty;
    std::vector<int> ys;
    for (int i = 0; i < 9; ++i) {
        step(p, empty);
        ys.push_back(p.rect.y);
    }
    EXPECT_EQ(ys, (std::vector<int>{128, 129, 131, 134, 138, 142, 147, 153, 160}));
}

TEST(Player, AtRestIsOnTheGroundEverySecondFrame) {
    const TileGrid w = flat_world();
    Player p = landed(w);
    for (int i = 0; i < 6; ++i) {
        step(p, w);
        EXPECT_EQ(p.rect.y, 224);
        EXPECT_EQ(p.on_ground, i % 2 == 1) << "frame " << i;
    }
}

TEST(Player, JumpsAndLands) {
    const TileGrid w = flat_world();
    Player p = landed(w);
    HeldInput up;
    up.up = true;
    std::vector<int> ys;
    std::vector<bool> ground;
    for (int frame = 1; frame <= 33; ++frame) {
        step(p, w, frame == 1 ? up : HeldInput{});
        ys.push_back(p.rect.y);
        ground.push_back(p.on_ground);
    }
    EXPECT_EQ(std::vector<int>(ys.begin(), ys.begin() + 6),
              (std::vector<int>{212, 200, 189, 179, 170, 162}));
    for (int frame : {15, 16, 17}) EXPECT_EQ(ys[frame - 1], 122) << frame;
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 122);
    EXPECT_EQ(ys[31], 224);
    EXPECT_FALSE(ground[31]) << "frame 32 only touches the ground";
    EXPECT_TRUE(ground[32]) << "frame 33 is on the ground";
    for (int frame = 1; frame < 32; ++frame) EXPECT_LT(ys[frame - 1], 224) << frame;
}

TEST(Player, HoldingUpJumpsWithinTwoFrames) {
    const TileGrid w = flat_world();
    Player p = landed(w);
    step(p, w);  // a frame that leaves it off the ground
    ASSERT_FALSE(p.on_ground);
    HeldInput up;
    up.up = true;
    step(p, w, up);
    EXPECT_EQ(p.rect.y, 224);
    step(p, w, up);
    EXPECT_EQ(p.rect.y, 212);
}

TEST(Player, WalkingAndTheLeftWall) {
    const TileGrid empty;
    struct Case {
        bool left, right;
        int start_x, end_x;
        bool flipped;
    } cases[] = {
        {true, false, 128, 124, false}, {false, true, 128, 132, true},
        {true, true, 128, 128, true},  // both arrows: no move, mirrored
        {true, false, 2, 0, false},    // the world's left edge is a wall
        {true, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        Player p = make_player(c.start_x);
        HeldInput keys;
        keys.left = c.left;
        keys.right = c.right;
        step(p, empty, keys);
        EXPECT_EQ(p.rect.x, c.end_x);
        EXPECT_EQ(p.flip_image, c.flipped);
    }
}

TEST(Player, BlocksStopItFromEitherSide) {
    TileGrid w = flat_world();
    // A wall two cells high on the grass at column 10 (x 320..352).
    w.set(10, 9, "stone");
    w.set(10, 8, "wood");
    HeldInput right, left;
    right.right = true;
    left.left = true;

    Player from_left = landed(w, 250);
    for (int i = 0; i < 40; ++i) step(from_left, w, right);
    EXPECT_EQ(from_left.rect.right(), 320);

    Player from_right = landed(w, 400);
    for (int i = 0; i < 40; ++i) step(from_right, w, left);
    EXPECT_EQ(from_right.rect.x, 352);

    // A flower is walked through.
    TileGrid flowers = flat_world();
    flowers.set(10, 9, "red_flower");
    Player through = landed(flowers, 250);
    for (int i = 0; i < 40; ++i) step(through, flowers, right);
    EXPECT_GT(through.rect.right(), 352);
}

TEST(Player, NearbyCellsGiveTheSameResultAsTheWholeWindow) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* names[] = {"air", "air", "air", "stone", "red_flower", "leaf", "mystery"};
    for (int trial = 0; trial < 20000; ++trial) {
        TileGrid g(pick(1, 24), pick(1, 18), tile::air);
        for (int y = 0; y < g.rows(); ++y)
            for (int x = 0; x < g.cols(); ++x) g.set(x, y, names[pick(0, 6)]);
        // The whole grid, or a block of it away from its top-left corner, as the map's window
        // is far from column 0.
        TileWindow w(g);
        if (trial % 3 != 0)
            w.copy_from(g, pick(0, g.cols()), pick(0, g.rows()), pick(0, g.cols()),
                        pick(0, g.rows()));
        Player a = make_player(pick(-80, 800), pick(-120, 600));
        a.sx = trial % 2 ? pick(-1, 1) * 4 : pick(-60, 60);
        a.sy = std::uniform_real_distribution<double>(-45, 45)(rng);
        if (trial % 7 == 0) a.sy = 0;
        Player b = a;
        a.collision(w, 32, solid);
        reference_collision(b, w, 32);
        ASSERT_EQ(a.rect, b.rect) << "trial " << trial;
        ASSERT_EQ(a.sy, b.sy) << "trial " << trial;
        ASSERT_EQ(a.on_ground, b.on_ground) << "trial " << trial;
    }
}

// The map's window holds only the cells near the camera; the player, at the camera's centre
// and moving as fast as it can, meets exactly what the block of the grid from its top-left
// corner (the window as it once was) would have given, anywhere in a large grid.
TEST(Player, TheWindowNearTheCameraGivesWhatTheBlockFromTheGridsCornerGave) {
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* names[] = {"air", "air", "stone", "red_flower", "mystery"};
    TileGrid g(120, 70, tile::air);
    for (int y = 0; y < g.rows(); ++y)
        for (int x = 0; x < g.cols(); ++x) g.set(x, y, names[pick(0, 4)]);
    TileMap map(g, 32, solid, assets().images.tile_images);
    for (int trial = 0; trial < 20000; ++trial) {
        // The camera of the last frame, anywhere over the grid and round it.
        const int cx = pick(-900, g.cols() * 32 + 100), cy = pick(-700, g.rows() * 32 + 100);
        map.update_see_tiles({800, 600}, cx, cy);
        TileWindow from_corner;
        from_corner.copy_from(map.map, 0, 0, map.width, map.height);
        Player a = make_player(cx + 400, cy + 300);
        if (a.rect.x < 0) continue;  // the camera of a player against the left wall
        a.sx = pick(-1, 1) * a.move_speed;
        a.sy =
            trial % 5 == 0 ? -a.jump_power : std::uniform_real_distribution<double>(-12, 300)(rng);
        Player b = a;
        a.collision(map.see_tiles, 32, solid);
        reference_collision(b, from_corner, 32);
        ASSERT_EQ(a.rect, b.rect) << "trial " << trial << " camera " << cx << ", " << cy;
        ASSERT_EQ(a.sy, b.sy) << "trial " << trial;
        ASSERT_EQ(a.on_ground, b.on_ground) << "trial " << trial;
    }
}

TEST(Player, FallingForeverNeverOverflows) {
    // Ten million frames below the world (UBSan would report any overflow); what can be seen,
    // the player at the window's centre over the sky, never changes.
    Player p = make_player();
    const TileWindow empty;
    for (int i = 0; i < 10'000'000; ++i) {
        p.controls({});
        p.collision(empty, 32, solid);
    }
    EXPECT_EQ(p.rect.y, Player::position_limit);
    EXPECT_GT(p.sy, 0.0);
    EXPECT_LE(p.sy, Player::position_limit);
}
