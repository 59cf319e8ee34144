// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/item_counts.h"
#include "core/item_settings.h"
#include "draw/canvas.h"
#include "draw/image.h"
#include "draw/rect.h"
#include "input/input.h"

// The inventory and its bar at the bottom of the world screen. Entry i of the inventory has the
// slot square (x + 20 + 70 i, y + 10, 64, 64) of the bar. The selection is an item name, not a
// slot: it outlives its entry, and its type and power still apply while it is gone.
class Hotbar {
  public:
    // `item_images` are the shared 64 × 64 item pictures; they must outlive the bar.
    Hotbar(ItemCounts items, Size screen_size, const NamedImages& item_images);
    // Re-initialises in place with a new inventory: nothing selected, mine power 0.
    void reset(ItemCounts items, Size screen_size);

    // Takes a mouse press inside the bar (selecting the slot under it, if any).
    bool handle_event(const Event& event);
    // Drops the entries whose count is 0 or less, keeping the order of the rest.
    void update_items();
    void update_item_type();
    void update_mine_power();
    // The bar, its slots and counts, the outlines, and the Left Ctrl tooltip under the pointer.
    void draw(Canvas& screen, const Font& font, const Font& small_font,
              const HeldInput& held) const;

    Rect slot(std::size_t i) const {
        return {rect.x + 20 + 70 * static_cast<int>(i), rect.y + 10, 64, 64};
    }

    ItemCounts items;
    Rect rect;
    std::optional<std::string> selected_item;
    std::optional<ItemType> selected_item_type;
    int mine_power = 0;

  private:
    const NamedImages* item_images_;
    Image placeholder_ = make_placeholder(64, 64);
};
