// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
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

// The crafting screen's recipes: those of the world's kind in their order. Clicking a recipe's
// result picture makes it once when the inventory holds its needs. Crafting works on a copy: the
// inventory passed in is never changed.
//
// The rows are 70 pixels apart from the panel's top; as many as end above the refusal band show
// (six on the 800 × 600 screen). When there are more recipes than that the list scrolls, a row at
// a time, by the wheel or scroll(), with a bar at the panel's right in the menus' colours: its
// thumb as tall against the bar as the rows shown against all, and as far down it as the list is.
class CraftMenu {
  public:
    // `item_images` are the shared 64 × 64 item pictures; they must outlive the menu.
    explicit CraftMenu(const NamedImages& item_images, WorldKind kind = WorldKind::classic);
    // Re-initialises in place for a world of `kind`: that kind's recipes, nothing refused.
    void reset(WorldKind kind = WorldKind::classic);
    // Opened anew: nothing refused, nothing told, the list at its top.
    void opened() {
        refused_since_open = false;
        refusal.clear();
        first = 0;
    }

    // A press on a result picture returns the inventory after the craft, when the craft could be
    // made, and otherwise tells what it lacks in `refusal`; any key press or click ends what
    // `refusal` told.
    std::optional<ItemCounts> handle_event(const Event& event, const ItemCounts& inventory);
    void draw(Canvas& screen, Size screen_size, const Font& font) const;
    // The screen with the hints: each recipe's result greyed when `held` cannot make it, and
    // under each ingredient how many of it `held` has; with `yields`, how many one craft makes
    // on the result of each recipe that makes more than one.
    void draw_hints(Canvas& screen, const Font& small_font, const ItemCounts& held,
                    bool yields = false) const;
    // The hints of recipe `r` drawn in the row whose pictures' top is `row_y` (its result at
    // x 60, its ingredients from x 240, 70 apart), as draw_hints draws them.
    static void draw_recipe_hints(Canvas& screen, const Font& small_font, const Recipe& r,
                                  int row_y, const ItemCounts& held, bool yields);
    // What the result of a recipe making `makes` items shows: "×3", nothing for one.
    static std::string yield_text(int makes);
    // The refusal, when there is one, in the band at the panel's bottom.
    void draw_refusal(Canvas& screen, Size screen_size, const Font& small_font) const;
    static bool can_make(const Recipe& r, const ItemCounts& inventory);

    // Where recipe i's row begins, and its result picture is drawn (what a click must hit), with
    // the list as it is scrolled; only the rows shown are drawn or hit.
    int row_y(std::size_t i) const {
        return 60 + 70 * (static_cast<int>(i) - static_cast<int>(first));
    }
    Rect result_square(std::size_t i) const { return {60, row_y(i), 64, 64}; }
    bool row_shown(std::size_t i) const { return i >= first && i < first + shown_rows(); }
    // How many rows show at once on `screen_size`: those that end above the refusal band.
    static std::size_t rows_fitting(Size screen_size) {
        return static_cast<std::size_t>(std::max(0, (refusal_rect(screen_size).y - 60 + 6) / 70));
    }
    std::size_t shown_rows() const { return std::min(crafts.size(), rows_fitting(screen_size_)); }
    // Turns the list by `rows` (positive: further down), within its ends.
    void scroll(int rows);
    // The scroll bar and its thumb, while the list scrolls.
    struct ScrollBar {
        Rect bar, thumb;
    };
    std::optional<ScrollBar> scroll_bar() const;

    std::vector<Recipe> crafts;
    std::size_t first = 0;  // the first recipe shown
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
    Size screen_size_{800, 600};  // the screen the menu is drawn on
    const NamedImages* item_images_;
    Image placeholder_ = make_placeholder(64, 64);
};
