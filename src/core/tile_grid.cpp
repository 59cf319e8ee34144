// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tile_grid.h"

#include <algorithm>
#include <stdexcept>

TileGrid::TileGrid(int cols, int rows, TileId fill)
    : rows_(rows),
      cols_(cols),
      cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill) {}

TileGrid TileGrid::from_cells(int cols, int rows, std::vector<TileId> cells, TileNames names) {
    if (cells.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))
        throw std::invalid_argument("cells do not fill the grid");
    for (TileId id : cells)
        if (!names.has(id)) throw std::invalid_argument("a cell without a name");
    TileGrid g;
    g.rows_ = rows;
    g.cols_ = cols;
    g.cells_ = std::move(cells);
    g.names_ = std::move(names);
    return g;
}

TileId TileGrid::intern(std::string_view name) {
    if (auto id = names_.number(name)) return *id;
    throw std::length_error("too many different tile names");
}

void TileGrid::copy_block_into(TileGrid& out, int cols, int rows) const {
    cols = std::clamp(cols, 0, cols_);
    rows = std::clamp(rows, 0, rows_);
    out.rows_ = rows;
    out.cols_ = cols;
    out.cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int y = 0; y < rows; ++y) {
        const auto src = cells_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
        std::copy(src, src + cols,
                  out.cells_.begin() + static_cast<std::ptrdiff_t>(out.index(0, y)));
    }
    if (out.names_ != names_) out.names_ = names_;
}

bool operator==(const TileGrid& a, const TileGrid& b) {
    if (a.rows_ != b.rows_ || a.cols_ != b.cols_) return false;
    for (int y = 0; y < a.rows_; ++y)
        for (int x = 0; x < a.cols_; ++x)
            if (a.name(x, y) != b.name(x, y)) return false;
    return true;
}
