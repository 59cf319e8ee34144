// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tilemap.h"

#include <algorithm>

#include "core/generate_varied.h"

TileMap::TileMap(TileGrid grid, int tile_size_, const SolidTiles& solid, const NamedImages& images,
                 WorldKind kind_)
    : solid_tiles(solid), source_images_(&images) {
    reset(std::move(grid), tile_size_, solid, kind_);
}

void TileMap::reset(TileGrid grid, int tile_size_, const SolidTiles& solid, WorldKind kind_) {
    map = std::move(grid);
    see_tiles.clear();
    seen_cols_ = seen_rows_ = 0;
    height = map.rows();
    width = map.rows() > 0 ? map.cols() : 0;
    tile_size = tile_size_;
    solid_tiles = solid;
    kind = kind_;
    scale_images();
    ground_.clear();
    if (!rules_of(kind).cave_backdrop) return;
    ground_.resize(static_cast<std::size_t>(map.cols()));
    for (int x = 0; x < map.cols(); ++x) ground_[static_cast<std::size_t>(x)] = surface_row(map, x);
}

void TileMap::place_block(int x, int y, std::string_view name) {
    map.set(x, y, name);
    if (!ground_.empty()) ground_[static_cast<std::size_t>(x)] = surface_row(map, x);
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
    backdrop_ = Image();
    if (!rules_of(kind).cave_backdrop) return;
    // The stone, at two fifths of its light.
    backdrop_ = tile_images_[tile::stone].scaled(tile_size, tile_size);
    std::uint32_t* px = backdrop_.data();
    for (int i = 0; i < tile_size * tile_size; ++i) {
        const std::uint32_t p = px[i];
        const auto dim = [p](int shift) { return ((p >> shift & 0xFFu) * 2 / 5) << shift; };
        px[i] = (p & 0xFF000000u) | dim(16) | dim(8) | dim(0);
    }
}

void TileMap::update_see_tiles(Size screen_size, int cx, int cy) {
    // Cells pass while x * tile_size - cx <= screen width, so the end is the number of x in
    // [0, cols) with x <= (width + cx) / tile_size.
    auto passing = [&](long long limit, int cells) -> int {
        if (limit < 0) return 0;
        return static_cast<int>(std::min<long long>(cells, limit / tile_size + 1));
    };
    int cols = passing(static_cast<long long>(screen_size.w) + cx, map.cols());
    int rows = passing(static_cast<long long>(screen_size.h) + cy, map.rows());
    if (cols == 0 || rows == 0) cols = rows = 0;
    // The cells left of and above the screen's top-left cell are neither drawn nor touched: the
    // player stands at the screen's centre.
    const auto first = [&](int c, int end) {
        return static_cast<int>(std::clamp<long long>(floor_div(c, tile_size), 0, end));
    };
    see_tiles.copy_from(map, first(cx, cols), first(cy, rows), cols, rows);
    height = rows;
    width = cols;
    seen_cols_ = cols;
    seen_rows_ = rows;
}

std::optional<TileId> TileMap::seen(int x, int y) const {
    if (x < 0 || y < 0 || x >= seen_cols_ || y >= seen_rows_) return std::nullopt;
    if (see_tiles.has_cell(x, y)) return see_tiles.id(x, y);
    return map.id(x, y);
}

void TileMap::draw(Canvas& screen, int cx, int cy) const {
    const Size s = screen.size();
    const long long ts = tile_size;
    const int x0 = static_cast<int>(std::max<long long>(see_tiles.first_col(), floor_div(cx, ts)));
    const int y0 = static_cast<int>(std::max<long long>(see_tiles.first_row(), floor_div(cy, ts)));
    // Bounded by the window itself: before its first update it is empty, while width and
    // height still give the map's size.
    const int x1 = static_cast<int>(std::min<long long>(
        see_tiles.end_col() - 1, floor_div(static_cast<long long>(cx) + s.w - 1, ts)));
    const int y1 = static_cast<int>(std::min<long long>(
        see_tiles.end_row() - 1, floor_div(static_cast<long long>(cy) + s.h - 1, ts)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const TileId id = see_tiles.id(x, y);
            if (id == tile::air) {
                if (!ground_.empty() && y > ground_[static_cast<std::size_t>(x)])
                    screen.image(backdrop_, static_cast<int>(x * ts - cx),
                                 static_cast<int>(y * ts - cy));
                continue;
            }
            const Image& img = id < tile::catalogue_size ? tile_images_[id] : placeholder_;
            screen.image(img, static_cast<int>(x * ts - cx), static_cast<int>(y * ts - cy));
        }
}
