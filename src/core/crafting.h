// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/item_counts.h"
#include "draw/canvas.h"
#include "draw/image.h"
#include "input/input.h"

struct Recipe {
    std::string result;
    ItemCounts needs;  // in the order the ingredients are drawn
    int makes = 1;     // how many items one craft of it makes
};

// The crafting screen: the recipes of core/content.h in their order, toggled by E. Clicking a
// recipe's result picture makes it once when the inventory holds its needs. Crafting works on a
// copy: the inventory passed in is never changed.
class CraftMenu {
  public:
    // `item_images` are the shared 64 × 64 item pictures; they must outlive the menu.
    explicit CraftMenu(const NamedImages& item_images);
    // Re-initialises in place: closed.
    void reset() { is_open = false; }

    // The crafting action (E by default) toggles the screen (and makes nothing); a press on a
    // result picture while open returns the inventory after the craft, when the craft could be
    // made.
    std::optional<ItemCounts> handle_event(const Event& event, const ItemCounts& inventory);
    void draw(Canvas& screen, Size screen_size, const Font& font) const;

    // Where recipe i's result picture is drawn, and what a click must hit.
    static Rect result_square(std::size_t i) { return {60, 60 + 70 * static_cast<int>(i), 64, 64}; }

    std::vector<Recipe> crafts;
    bool is_open = false;

  private:
    const NamedImages* item_images_;
    Image placeholder_ = make_placeholder(64, 64);
};
