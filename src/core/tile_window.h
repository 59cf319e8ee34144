// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "core/tile_grid.h"

// A block of a grid's cells copied out of it: the columns [first_col, end_col) and the rows
// [first_row, end_row), read by the grid's own coordinates (window cell (x, y) is grid cell
// (x, y)). A cell outside the block is not held. The copy keeps the cells' numbers; their names
// are the grid's (a grid only ever adds names, so a number keeps its name).
class TileWindow {
  public:
    TileWindow() = default;
    // The whole of `grid`.
    explicit TileWindow(const TileGrid& grid) { copy_from(grid, 0, 0, grid.cols(), grid.rows()); }

    // Makes this the block of `grid` from (x0, y0) up to but not including (x1, y1), cut to the
    // grid, reusing its storage. A block without a column or a row holds nothing.
    void copy_from(const TileGrid& grid, int x0, int y0, int x1, int y1);
    void clear() { *this = TileWindow(); }

    int first_col() const { return x0_; }
    int first_row() const { return y0_; }
    int end_col() const { return x0_ + cols_; }
    int end_row() const { return y0_ + rows_; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool empty() const { return cols_ == 0; }
    bool has_cell(int x, int y) const {
        return x >= x0_ && y >= y0_ && x < x0_ + cols_ && y < y0_ + rows_;
    }
    // The number of held cell (x, y).
    TileId id(int x, int y) const {
        return cells_[static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(cols_) +
                      static_cast<std::size_t>(x - x0_)];
    }

  private:
    int x0_ = 0;
    int y0_ = 0;
    int cols_ = 0;
    int rows_ = 0;
    std::vector<TileId> cells_;
};
