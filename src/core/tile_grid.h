// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tile_id.h"
#include "core/tile_names.h"

// A grid of named tiles: rows from the top (row 0), each of `cols()` names from the left.
// Cells hold small numbers, as the grid's TileNames gives them, so copying a block of cells is a
// copy of plain numbers.
// floor(a / b) for b > 0: the cell that holds pixel a, when cells are b pixels wide.
constexpr long long floor_div(long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

class TileGrid {
  public:
    TileGrid() = default;
    TileGrid(int cols, int rows, TileId fill = tile::air);
    // A grid from its cells row by row, each a number that `names` has given.
    static TileGrid from_cells(int cols, int rows, std::vector<TileId> cells, TileNames names);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return rows_ == 0 || cols_ == 0; }
    bool has_cell(int x, int y) const { return x >= 0 && y >= 0 && x < cols_ && y < rows_; }

    TileId id(int x, int y) const { return cells_[index(x, y)]; }
    // The numbers of row y's cells, from its first column.
    const TileId* row(int y) const { return cells_.data() + index(0, y); }
    std::string_view name(int x, int y) const { return name_of(id(x, y)); }
    std::string_view name_of(TileId id) const { return names_.name_of(id); }
    void set(int x, int y, std::string_view name) { cells_[index(x, y)] = intern(name); }
    void set_id(int x, int y, TileId id) { cells_[index(x, y)] = id; }

    // The number that stands for `name` in this grid, giving it one when it has none.
    TileId intern(std::string_view name);
    const TileNames& names() const { return names_; }

    // Makes `out` a copy of the block of columns [0, cols) and rows [0, rows), reusing its
    // storage.
    void copy_block_into(TileGrid& out, int cols, int rows) const;

    friend bool operator==(const TileGrid& a, const TileGrid& b);

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(x);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<TileId> cells_;
    TileNames names_;
};
