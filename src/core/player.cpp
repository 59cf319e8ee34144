// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/player.h"

#include <algorithm>

#include "core/tile_catalogue.h"

Player::Player(int x, int y, int width, int height, const NamedImages& imgs)
    : source_images_(&imgs) {
    reset(x, y, width, height);
}

void Player::reset(int x, int y, int width, int height) {
    rect = {x, y, width, height};
    images = std::make_shared<const NamedImages>(source_images_->scaled(width, height));
    active_image = nullptr;
    flip_image = false;
    state = "idle";
    sx = 0;
    sy = 0.0;
    on_ground = false;
}

void Player::update_active_image() {
    active_image = images->find(state);
}

void Player::controls(const HeldInput& keys) {
    // Held inside the position limit, the speed can never grow without bound either.
    sy = std::min(sy + gravity, static_cast<double>(position_limit));
    sx = 0;
    if (keys.left) {
        sx -= move_speed;
        flip_image = false;
    }
    if (keys.right) {
        sx += move_speed;
        flip_image = true;
    }
    if (keys.up && on_ground) sy = -jump_power;
}

namespace {
// The cells, along one axis of the window, that can overlap the band [from, to) of world pixels
// on that axis: rows for a vertical band, columns for a horizontal one. The window holds the
// cells [first, end) along that axis.
struct Span {
    int first, last;
};
Span cells_overlapping(long long from, long long to, int tile_size, int first, int end) {
    const long long a = std::max<long long>(first, floor_div(from, tile_size));
    const long long b = std::min<long long>(end - 1, floor_div(to - 1, tile_size));
    return {static_cast<int>(a), static_cast<int>(b)};
}
}  // namespace

void Player::collision(const TileWindow& window, int ts, const SolidTiles& solid) {
    const auto square = [ts](int x, int y) { return Rect{x * ts, y * ts, ts, ts}; };

    // Across.
    rect.x =
        static_cast<int>(std::min<long long>(static_cast<long long>(rect.x) + sx, position_limit));
    if (rect.x < 0) rect.x = 0;
    if (sx != 0) {
        const Span rows =
            cells_overlapping(rect.y, rect.bottom(), ts, window.first_row(), window.end_row());
        for (int y = rows.first; y <= rows.last; ++y) {
            // Cells left of the rectangle as the row starts cannot overlap it when the full scan
            // reaches them, and the scan of a row can stop at the first cell past its right edge:
            // a move only ever happens on an overlap.
            int x =
                static_cast<int>(std::max<long long>(window.first_col(), floor_div(rect.x, ts)));
            for (; x < window.end_col() && static_cast<long long>(x) * ts < rect.right(); ++x) {
                if (!solid.is_solid(window.id(x, y))) continue;
                const Rect s = square(x, y);
                if (!s.overlaps(rect)) continue;
                if (sx > 0)
                    rect.set_right(s.left());
                else
                    rect.set_left(s.right());
            }
        }
    }

    // Up or down: the first overlapping solid cell in row-major order stops the move, and with
    // the speed then 0 no later cell moves anything.
    rect.y = to_pixel(static_cast<double>(rect.y) + sy, position_limit);
    on_ground = false;
    if (sy == 0.0) return;
    const Span rows =
        cells_overlapping(rect.y, rect.bottom(), ts, window.first_row(), window.end_row());
    const Span cols =
        cells_overlapping(rect.x, rect.right(), ts, window.first_col(), window.end_col());
    for (int y = rows.first; y <= rows.last; ++y)
        for (int x = cols.first; x <= cols.last; ++x) {
            if (!solid.is_solid(window.id(x, y))) continue;
            const Rect s = square(x, y);
            if (!s.overlaps(rect)) continue;
            if (sy < 0) {
                rect.set_top(s.bottom());
            } else {
                rect.set_bottom(s.top());
                on_ground = true;
            }
            sy = 0.0;
            return;
        }
}

void Player::draw(Canvas& screen, int cx, int cy) const {
    if (!active_image) return;
    screen.image(*active_image, rect.x - cx, rect.y - cy, flip_image);
}
