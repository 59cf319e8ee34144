// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/crafting.h"

#include "core/content.h"
#include "core/refusals.h"
#include "core/text.h"

std::vector<Recipe> recipes_of(WorldKind kind) {
    std::vector<Recipe> out;
    for (const content::RecipeRow& row : content::recipes) {
        if (!row.kinds.has(kind)) continue;
        Recipe r{std::string(row.output), {}, row.count};
        for (const content::Ingredient& in : row.inputs)
            if (!in.item.empty()) r.needs.add(in.item, in.count);
        out.push_back(std::move(r));
    }
    return out;
}

CraftMenu::CraftMenu(const NamedImages& item_images, WorldKind kind)
    : crafts(recipes_of(kind)), item_images_(&item_images) {}

void CraftMenu::reset(WorldKind kind) {
    opened();
    crafts = recipes_of(kind);
}

void CraftMenu::scroll(int rows) {
    const int last = static_cast<int>(crafts.size() - shown_rows());
    first = static_cast<std::size_t>(std::clamp(static_cast<int>(first) + rows, 0, last));
}

std::optional<CraftMenu::ScrollBar> CraftMenu::scroll_bar() const {
    const std::size_t shown = shown_rows();
    if (shown == 0 || crafts.size() <= shown) return std::nullopt;
    // As the menus' bar: 8 wide, 20 in from the panel's right edge, as tall as the rows shown.
    const int bar_h = static_cast<int>(shown) * 70 - 6;
    const Rect bar{screen_size_.w - 50 - 20 - 8, 60, 8, bar_h};
    const int h = bar_h * static_cast<int>(shown) / static_cast<int>(crafts.size());
    const int y =
        bar.y + (bar_h - h) * static_cast<int>(first) / static_cast<int>(crafts.size() - shown);
    return ScrollBar{bar, {bar.x, y, bar.w, h}};
}

bool CraftMenu::can_make(const Recipe& r, const ItemCounts& inventory) {
    for (const auto& [item, count] : r.needs)
        if (inventory.get(item) < count) return false;
    return true;
}

std::optional<ItemCounts> CraftMenu::handle_event(const Event& event, const ItemCounts& inventory) {
    refusal.take(event);
    if (event.type == Event::Type::wheel) scroll(-event.wheel);
    if (event.type != Event::Type::mouse_down) return std::nullopt;
    for (std::size_t i = 0; i < crafts.size(); ++i) {
        if (!row_shown(i) || !result_square(i).contains(event.x, event.y)) continue;
        const Recipe& r = crafts[i];
        if (!can_make(r, inventory)) {
            refusal.tell(craft_refusal(r.needs, inventory));
            refused_since_open = true;
            continue;
        }
        ItemCounts out = inventory;
        for (const auto& [item, count] : r.needs) {
            const ItemCounts::Count left = out.get(item) - count;
            if (left <= 0)
                out.remove(item);
            else
                out.set(item, left);
        }
        out.add(r.result, r.makes);
        return out;
    }
    return std::nullopt;
}

void CraftMenu::draw(Canvas& screen, Size screen_size, const Font& font) const {
    constexpr Color black{0, 0, 0};
    screen.fill_rect({50, 50, screen_size.w - 100, screen_size.h - 100}, {190, 140, 80});
    auto picture = [&](const std::string& name) -> const Image& {
        const Image* img = item_images_->find(name);
        return img ? *img : placeholder_;
    };
    for (std::size_t i = first; i < crafts.size() && row_shown(i); ++i) {
        const int row_y = this->row_y(i);
        screen.image(picture(crafts[i].result), 60, row_y);
        screen.text(font, "needs: ", black, 130, row_y);
        int j = 0;
        for (const auto& [item, count] : crafts[i].needs) {
            screen.image(picture(item), 240 + 70 * j, row_y);
            screen.text(font, std::to_string(count), black, 240 + 70 * j, row_y + 20);
            ++j;
        }
    }
    if (const auto bar = scroll_bar()) {
        screen.fill_rect(bar->bar, {110, 80, 45});
        screen.fill_rect(bar->thumb, {255, 255, 255});
    }
}

void CraftMenu::draw_hints(Canvas& screen, const Font& small_font, const ItemCounts& held,
                           bool yields) const {
    for (std::size_t i = first; i < crafts.size() && row_shown(i); ++i)
        draw_recipe_hints(screen, small_font, crafts[i], row_y(i), held, yields);
}

std::string CraftMenu::yield_text(int makes) {
    // "\u00D7" is the multiplication sign, which the game's faces have.
    return makes > 1 ? "\u00D7" + std::to_string(makes) : std::string();
}

void CraftMenu::draw_recipe_hints(Canvas& screen, const Font& small_font, const Recipe& r,
                                  int row_y, const ItemCounts& held, bool yields) {
    constexpr Color white{255, 255, 255};
    constexpr int inner = 60;  // the width a held count may take under its ingredient
    const auto width_of = [&](std::string_view words) {
        return screen.text_width(small_font, words);
    };
    const Rect result{60, row_y, 64, 64};
    if (!can_make(r, held)) screen.fill_layer(result, {120, 120, 120}, 170);
    // The yield sits on the result's lower right corner, over the grey, so it reads either way.
    if (const std::string yield = yields ? yield_text(r.makes) : std::string(); !yield.empty()) {
        const std::string shown = fit_text(yield, inner, width_of);
        const int w = width_of(shown) + 6;
        screen.fill_layer({result.right() - w, row_y + 44, w, 20}, {0, 0, 0}, 150);
        screen.text(small_font, shown, white, result.right() - w + 3, row_y + 45);
    }
    int j = 0;
    for (const auto& [item, count] : r.needs) {
        const int x = 240 + 70 * j;
        const ItemCounts::Count have = held.get(item);
        screen.fill_layer({x, row_y + 44, 64, 20}, {0, 0, 0}, 150);
        const Color ink = have >= count ? white : Color{255, 150, 150};
        screen.text(small_font, fit_text("held " + std::to_string(have), inner, width_of), ink,
                    x + 2, row_y + 45);
        ++j;
    }
}

void CraftMenu::draw_refusal(Canvas& screen, Size screen_size, const Font& small_font) const {
    refusal.draw(screen, refusal_rect(screen_size), {160, 100, 60}, {0, 0, 0}, small_font);
}
