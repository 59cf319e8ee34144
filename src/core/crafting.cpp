// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/crafting.h"

#include "core/content.h"

namespace {
std::vector<Recipe> content_recipes() {
    std::vector<Recipe> out;
    for (const content::RecipeRow& row : content::recipes) {
        Recipe r{std::string(row.output), {}, row.count};
        for (const content::Ingredient& in : row.inputs)
            if (!in.item.empty()) r.needs.add(in.item, in.count);
        out.push_back(std::move(r));
    }
    return out;
}
}  // namespace

CraftMenu::CraftMenu(const NamedImages& item_images)
    : crafts(content_recipes()), item_images_(&item_images) {}

std::optional<ItemCounts> CraftMenu::handle_event(const Event& event, const ItemCounts& inventory) {
    if (event.type == Event::Type::key_down && event.actions.has(Action::crafting)) {
        is_open = !is_open;
        return std::nullopt;
    }
    if (event.type != Event::Type::mouse_down || !is_open) return std::nullopt;
    for (std::size_t i = 0; i < crafts.size(); ++i) {
        if (!result_square(i).contains(event.x, event.y)) continue;
        const Recipe& r = crafts[i];
        bool can_make = true;
        for (const auto& [item, count] : r.needs)
            can_make = can_make && inventory.get(item) >= count;
        if (!can_make) continue;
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
    for (std::size_t i = 0; i < crafts.size(); ++i) {
        const int row_y = 60 + 70 * static_cast<int>(i);
        screen.image(picture(crafts[i].result), 60, row_y);
        screen.text(font, "needs: ", black, 130, row_y);
        int j = 0;
        for (const auto& [item, count] : crafts[i].needs) {
            screen.image(picture(item), 240 + 70 * j, row_y);
            screen.text(font, std::to_string(count), black, 240 + 70 * j, row_y + 20);
            ++j;
        }
    }
}
