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
// slot: it outlives its entry, and its type and power still apply while it is gone. Items are
// as the world's kind knows them: one of another kind is as a name no catalogue holds.
class Hotbar {
  public:
    // `item_images` are the shared 64 × 64 item pictures; they must outlive the bar.
    Hotbar(ItemCounts items, Size screen_size, const NamedImages& item_images);
    // Re-initialises in place with a new inventory of a world of `kind`: nothing selected, mine
    // power 0.
    void reset(ItemCounts items, Size screen_size, WorldKind kind = WorldKind::classic);

    // Takes a mouse press inside the bar (selecting the slot under it, if any).
    bool handle_event(const Event& event);
    // Selects slot `slot`'s item (0-based) as a click on it does, when the bar draws that slot
    // (it has that many items, and the slot is not past the bar's right end); else nothing.
    void select_slot(int slot);
    // Selects the slot `step` slots on from the selected one (+1 the next, -1 the previous),
    // wrapping round the slots the bar draws, as a click on it does. With nothing selected (or
    // a selection whose entry is gone) the next is the first slot and the previous the last.
    // Nothing on an empty bar.
    void select_step(int step);
    // How many slots the bar draws: one per item, up to the bar's right end.
    std::size_t shown_slots() const;
    // Drops the entries whose count is 0 or less, keeping the order of the rest.
    void update_items();
    void update_item_type();
    void update_mine_power();
    // The bar, its slots and counts, the outlines, and the Left Ctrl tooltip under the pointer.
    void draw(Canvas& screen, const Font& font, const Font& small_font,
              const HeldInput& held) const;
    // The slot the bar draws under (x, y), if any.
    std::optional<std::size_t> slot_at(int x, int y) const;
    // The name of the item in the slot under (x, y), when there is one, on a label above the slot
    // (above the Left Ctrl tooltip when `over_tooltip`), centred on it as far as the bar's width
    // allows, cut with "..." to that width (and past longest_name characters), each control
    // character shown as "?".
    void draw_name(Canvas& screen, const Font& small_font, int x, int y, bool over_tooltip) const;
    static constexpr int tooltip_height = 48;
    static constexpr int name_height = 26;
    static constexpr std::size_t longest_name = 200;

    Rect slot(std::size_t i) const {
        return {rect.x + 20 + 70 * static_cast<int>(i), rect.y + 10, 64, 64};
    }

    ItemCounts items;
    Rect rect;
    std::optional<std::string> selected_item;
    std::optional<ItemType> selected_item_type;
    int mine_power = 0;
    WorldKind kind = WorldKind::classic;

  private:
    const NamedImages* item_images_;
    Image placeholder_ = make_placeholder(64, 64);
};
