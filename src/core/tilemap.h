// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/tile_catalogue.h"
#include "core/tile_grid.h"
#include "core/tile_window.h"
#include "draw/canvas.h"
#include "draw/image.h"

// The grid being played and its visible window. The window is the block of the grid that can
// be drawn or touched for a camera: from the cell at the screen's top-left corner to the
// screen's right and bottom edges (those edges included); it holds a copy of those cells, so a
// change to the map shows in it only after the next update_see_tiles. Window cell (x, y) is map
// cell (x, y). Its size does not grow with the grid, nor with the camera's distance from the
// grid's top-left corner: a frame costs the same anywhere in any world. A tile not of the
// world's kind is drawn as a name no catalogue holds is, with the placeholder. Where the kind
// has a backdrop of rock in its caves, an air cell below its column's ground (surface_row: the
// first cell from the top that is neither air nor a plant or a tree's) is drawn with the stone
// picture darkened; the ground of a column is found again whenever one of its cells is placed
// or mined, so a shaft dug from the surface shows the sky.
class TileMap {
  public:
    // `tile_images` are the loaded tile pictures by name; each is scaled to the tile size.
    TileMap(TileGrid grid, int tile_size, const SolidTiles& solid_tiles,
            const NamedImages& tile_images, WorldKind kind = WorldKind::classic);
    // Re-initialises this map in place with a new grid of a world of `kind`, as entering a world
    // does.
    void reset(TileGrid grid, int tile_size, const SolidTiles& solid_tiles,
               WorldKind kind = WorldKind::classic);

    // Recomputes the window for the camera (cx, cy): the cells x, y of the map with
    // (x + 1) * tile_size > cx, x * tile_size - cx <= screen width, and the same of y with cy
    // and the screen's height. `width` and `height` are then the window's end column and row.
    void update_see_tiles(Size screen_size, int cx, int cy);
    // Map cell (x, y) as a press or the pointer finds it after the last update: the cells of the
    // block from the map's top-left corner to the window's end count (none before the first
    // update). The window's own cells are its copies; a cell of that block left of or above the
    // window, which only a pointer over the bars round the frame reaches, is read from the map.
    std::optional<TileId> seen(int x, int y) const;
    // Draws the window's tiles with the camera (cx, cy); only cells that can be on the canvas are
    // visited.
    void draw(Canvas& screen, int cx, int cy) const;
    // Sets map cell (x, y) to `name`. The cell must exist.
    void place_block(int x, int y, std::string_view name);

    TileGrid map;
    TileWindow see_tiles;
    // The window's end row and column (the map's size until the first update).
    int height = 0;
    int width = 0;
    int tile_size = 32;
    SolidTiles solid_tiles;
    WorldKind kind = WorldKind::classic;

  private:
    void scale_images();

    // The end column and row of the block seen() answers for; 0 before the first update.
    int seen_cols_ = 0;
    int seen_rows_ = 0;

    const NamedImages* source_images_;
    std::vector<Image> tile_images_;  // by catalogue number
    Image placeholder_;
    // With a backdrop: its picture, and the ground row of each column.
    Image backdrop_;
    std::vector<int> ground_;
};
