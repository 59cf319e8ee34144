// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tilemap.h"

#include <algorithm>

TileMap::TileMap(TileGrid grid, int tile_size_, const SolidTiles& solid, const NamedImages& images,
                 WorldKind kind_)
    : solid_tiles(solid), source_images_(&images) {
    reset(std::move(grid), tile_size_, solid, kind_);
}

void TileMap::reset(TileGrid grid, int tile_size_, const SolidTiles& solid, WorldKind kind_) {
    map = std::move(grid);
    see_tiles = TileGrid();
    height = map.rows();
    width = map.rows() > 0 ? map.cols() : 0;
    tile_size = tile_size_;
    solid_tiles = solid;
    kind = kind_;
    scale_images();
}

void TileMap::scale_images() {
    tile_images_.resize(tile::catalogue_size);
    for (TileId id = 1; id < tile::catalogue_size; ++id) {
        const Image* src =
            is_tile_of(kind, tile_names[id]) ? source_images_->find(tile_names[id]) : nullptr;
        tile_images_[id] =
            src ? src->scaled(tile_size, tile_size) : make_placeholder(tile_size, tile_size);
    }
    placeholder_ = make_placeholder(tile_size, tile_size);
}

void TileMap::update_see_tiles(Size screen_size, int cx, int cy) {
    // Cells pass while x * tile_size - cx <= screen width, so the count is the number of x in
    // [0, cols) with x <= (width + cx) / tile_size.
    auto passing = [&](long long limit, int cells) -> int {
        if (limit < 0) return 0;
        return static_cast<int>(std::min<long long>(cells, limit / tile_size + 1));
    };
    int cols = passing(static_cast<long long>(screen_size.w) + cx, map.cols());
    int rows = passing(static_cast<long long>(screen_size.h) + cy, map.rows());
    if (cols == 0 || rows == 0) cols = rows = 0;
    map.copy_block_into(see_tiles, cols, rows);
    height = see_tiles.rows();
    width = height > 0 ? see_tiles.cols() : 0;
}

void TileMap::draw(Canvas& screen, int cx, int cy) const {
    const Size s = screen.size();
    const long long ts = tile_size;
    const int x0 = static_cast<int>(std::max<long long>(0, floor_div(cx, ts)));
    const int y0 = static_cast<int>(std::max<long long>(0, floor_div(cy, ts)));
    // Bounded by the window itself: before its first update it is empty, while width and
    // height still give the map's size.
    const int x1 = static_cast<int>(std::min<long long>(
        see_tiles.cols() - 1, floor_div(static_cast<long long>(cx) + s.w - 1, ts)));
    const int y1 = static_cast<int>(std::min<long long>(
        see_tiles.rows() - 1, floor_div(static_cast<long long>(cy) + s.h - 1, ts)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const TileId id = see_tiles.id(x, y);
            if (id == tile::air) continue;
            const Image& img = id < tile::catalogue_size ? tile_images_[id] : placeholder_;
            screen.image(img, static_cast<int>(x * ts - cx), static_cast<int>(y * ts - cy));
        }
}
