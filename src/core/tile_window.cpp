// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tile_window.h"

#include <algorithm>

void TileWindow::copy_from(const TileGrid& grid, int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, grid.cols());
    y0 = std::clamp(y0, 0, grid.rows());
    x1 = std::clamp(x1, x0, grid.cols());
    y1 = std::clamp(y1, y0, grid.rows());
    if (x1 == x0 || y1 == y0) x1 = x0, y1 = y0;
    x0_ = x0;
    y0_ = y0;
    cols_ = x1 - x0;
    rows_ = y1 - y0;
    cells_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
    for (int y = y0; y < y1; ++y)
        std::copy(grid.row(y) + x0, grid.row(y) + x1,
                  cells_.begin() + static_cast<std::ptrdiff_t>(y - y0) * cols_);
}
