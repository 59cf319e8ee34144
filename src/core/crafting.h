// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/item_counts.h"
#include "core/passing_notice.h"
#include "core/world_kind.h"
#include "draw/canvas.h"
#include "draw/image.h"
#include "input/input.h"

struct Recipe {
    std::string result;
    ItemCounts needs;  // in the order the ingredients are drawn
    int makes = 1;     // how many items one craft of it makes
};

// The recipes of a kind of world, in the order of core/content.h.
std::vector<Recipe> recipes_of(WorldKind kind);

// The crafting screen: the recipes of the world's kind in their order, toggled by E. Clicking a
// recipe's result picture makes it once when the inventory holds its needs. Crafting works on a
// copy: the inventory passed in is never changed.
class CraftMenu {
  public:
    // `item_images` are the shared 64 × 64 item pictures; they must outlive the menu.
    explicit CraftMenu(const NamedImages& item_images, WorldKind kind = WorldKind::classic);
    // Re-initialises in place for a world of `kind`: closed, with that kind's recipes.
    void reset(WorldKind kind = WorldKind::classic);

    // The crafting action (E by default) toggles the screen (and makes nothing); a press on a
    // result picture while open returns the inventory after the craft, when the craft could be
    // made, and otherwise tells what it lacks in `refusal`.
    std::optional<ItemCounts> handle_event(const Event& event, const ItemCounts& inventory);
    void draw(Canvas& screen, Size screen_size, const Font& font) const;
    // The screen with the hints: each recipe's result greyed when `held` cannot make it, and
    // under each ingredient how many of it `held` has.
    void draw_hints(Canvas& screen, const Font& small_font, const ItemCounts& held) const;
    // The refusal, when there is one, in the band at the panel's bottom.
    void draw_refusal(Canvas& screen, Size screen_size, const Font& small_font) const;
    static bool can_make(const Recipe& r, const ItemCounts& inventory);

    // Where recipe i's result picture is drawn, and what a click must hit.
    static Rect result_square(std::size_t i) { return {60, 60 + 70 * static_cast<int>(i), 64, 64}; }

    std::vector<Recipe> crafts;
    bool is_open = false;
    // Whether a craft was refused since the screen last opened (the hints show from then on).
    bool refused_since_open = false;
    // What the last refused craft lacks, until the next key press or click.
    PassingNotice refusal;
    static constexpr int refusal_height = 30;
    // The panel's bottom band, where the refusal is drawn.
    static Rect refusal_rect(Size screen_size) {
        return {50, screen_size.h - 50 - refusal_height, screen_size.w - 100, refusal_height};
    }

  private:
    const NamedImages* item_images_;
    Image placeholder_ = make_placeholder(64, 64);
};
