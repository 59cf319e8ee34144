// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/hotbar.h"

#include <algorithm>

#include "base/report.h"
#include "core/text.h"

Hotbar::Hotbar(ItemCounts items_, Size screen_size, const NamedImages& item_images)
    : item_images_(&item_images) {
    reset(std::move(items_), screen_size);
}

void Hotbar::reset(ItemCounts items_, Size screen_size, WorldKind kind_) {
    items = std::move(items_);
    kind = kind_;
    rect = {0, screen_size.h - 100, screen_size.w, 100};
    selected_item.reset();
    selected_item_type.reset();
    mine_power = 0;
}

bool Hotbar::handle_event(const Event& event) {
    if (event.type != Event::Type::mouse_down || !rect.contains(event.x, event.y)) return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (slot(i).contains(event.x, event.y)) selected_item = items[i].first;
    return true;
}

std::size_t Hotbar::shown_slots() const {
    std::size_t n = 0;
    while (n < items.size() && slot(n).x < rect.right()) ++n;
    return n;
}

void Hotbar::select_slot(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= shown_slots()) return;
    selected_item = items[static_cast<std::size_t>(i)].first;
}

void Hotbar::select_step(int step) {
    const auto n = static_cast<long long>(shown_slots());
    if (n == 0) return;
    long long at = -1;
    for (long long i = 0; i < n && selected_item; ++i)
        if (items[static_cast<std::size_t>(i)].first == *selected_item) at = i;
    // From no slot, one step on is the first and one step back the last.
    long long to;
    if (at < 0)
        to = step > 0 ? step - 1 : n + step;
    else
        to = at + step;
    to %= n;
    if (to < 0) to += n;
    selected_item = items[static_cast<std::size_t>(to)].first;
}

void Hotbar::update_items() {
    if (std::none_of(items.begin(), items.end(), [](const auto& e) { return e.second <= 0; }))
        return;
    // The names are unique already, so the kept entries need no lookups: linear in the size.
    std::vector<ItemCounts::Entry> kept;
    for (const auto& entry : items)
        if (entry.second > 0) kept.push_back(entry);
    items = ItemCounts::from_unique_entries(std::move(kept));
}

void Hotbar::update_item_type() {
    selected_item_type = selected_item ? item_type_of(kind, *selected_item) : std::nullopt;
}

void Hotbar::update_mine_power() {
    mine_power = selected_item ? item_power_of(kind, *selected_item) : 0;
}

void Hotbar::draw(Canvas& screen, const Font& font, const Font& small_font,
                  const HeldInput& held) const {
    constexpr Color bar_colour{150, 100, 40};
    constexpr Color white{255, 255, 255};
    constexpr Color grey{150, 150, 150};
    constexpr Color black{0, 0, 0};
    screen.fill_layer(rect, bar_colour, 200);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& [name, count] = items[i];
        const Rect s = slot(i);
        // Slots past the bar's right end cannot be seen, and neither can any after them.
        if (s.x >= rect.right()) break;
        const auto type = item_type_of(kind, name);
        const Image* img = type ? item_images_->find(name) : nullptr;
        screen.image(img ? *img : placeholder_, s.x, s.y);
        screen.text(font, std::to_string(count), white, s.x, s.y + 20);
        screen.outline(s, grey, 3);
        if (selected_item && *selected_item == name) screen.outline(s, white, 3);
        if (held.left_ctrl && s.contains(held.mouse_x, held.mouse_y)) {
            screen.fill_layer({s.x, s.y - tooltip_height, 64, tooltip_height}, bar_colour, 210);
            screen.text(small_font, type ? item_type_name(*type) : "none", black, s.x + 3,
                        s.y - 45);
            screen.text(small_font, std::to_string(item_power_of(kind, name)), black, s.x + 3,
                        s.y - 20);
        }
    }
}

std::optional<std::size_t> Hotbar::slot_at(int x, int y) const {
    for (std::size_t i = 0; i < shown_slots(); ++i)
        if (slot(i).contains(x, y)) return i;
    return std::nullopt;
}

void Hotbar::draw_name(Canvas& screen, const Font& small_font, int x, int y,
                       bool over_tooltip) const {
    const auto at = slot_at(x, y);
    if (!at) return;
    constexpr int pad = 4;
    const Rect s = slot(*at);
    // A name from a world file may be long (up to the file's bound) and hold controls: it is cut
    // to its first longest_name characters before it is measured, so each frame measures little.
    std::string name = mask_controls(shown_name(items[*at].first));
    if (code_point_count(name) > longest_name)
        name = name.substr(0, code_point_bytes(name, longest_name)) + "...";
    name =
        fit_text(name, rect.w - 2 * pad, [&](auto w) { return screen.text_width(small_font, w); });
    const int w = screen.text_width(small_font, name) + 2 * pad;
    const int left = std::clamp(s.x + s.w / 2 - w / 2, rect.x, rect.right() - w);
    const int top = s.y - name_height - (over_tooltip ? tooltip_height : 0);
    screen.fill_layer({left, top, w, name_height}, {150, 100, 40}, 210);
    screen.text(small_font, name, {0, 0, 0}, left + pad, top + 2);
}
