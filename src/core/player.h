// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "core/tile_window.h"
#include "draw/canvas.h"
#include "draw/image.h"
#include "draw/rect.h"
#include "input/input.h"

class SolidTiles;

// The player's body: a rectangle that walks with the walking keys, falls under gravity, jumps from
// the ground and is stopped by solid tiles. The world's left edge is a wall; nothing else bounds
// it, so it can walk off the grid's right end or fall below it for as long as the game runs.
class Player {
  public:
    // Far beyond any grid a world file may hold: positions are held inside it, so falling for
    // ever never overflows and changes nothing that can be seen.
    static constexpr int position_limit = 1 << 30;

    Player(int x, int y, int width, int height, const NamedImages& images);
    // Re-initialises in place: at (x, y) at rest, facing as loaded, not on the ground.
    void reset(int x, int y, int width, int height);

    void update_active_image();
    // Gravity, walking and jumping from what is held (the walking and jumping keys).
    void controls(const HeldInput& keys);
    // Moves by the velocity, first across and then up or down, resolving each axis against the
    // solid cells of `window` in row-major order (a cell it does not hold stops nothing). Only
    // cells that can touch the rectangle are visited; the result is the same as visiting every
    // cell of the window in order.
    void collision(const TileWindow& window, int tile_size, const SolidTiles& solid);
    // Draws the active image with its top-left at the rectangle's, mirrored when facing right.
    void draw(Canvas& screen, int cx, int cy) const;

    Rect rect;
    // Player state -> picture, scaled to the player's size; shared by copies of the player.
    std::shared_ptr<const NamedImages> images;
    const Image* active_image = nullptr;
    bool flip_image = false;
    std::string state = "idle";
    int sx = 0;
    double sy = 0.0;
    int move_speed = 4;
    double gravity = 0.8;
    double jump_power = 12;
    bool on_ground = false;

  private:
    const NamedImages* source_images_;
};
