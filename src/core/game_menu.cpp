// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_menu.h"

#include <array>

#include "core/text.h"

namespace {
using Panel = GameMenu::Panel;
using Item = GameMenu::Item;
using Action = GameMenu::Action;
using Outcome = GameMenu::Outcome;

constexpr std::array pause_items{Item::resume, Item::settings, Item::return_to_worlds,
                                 Item::save_and_quit};
constexpr std::array start_items{Item::settings, Item::quit};

// One move: from a panel, on an action (with the highlighted item, for a choice), to a panel,
// with what the game is asked to do. `any` stands for every item.
struct Move {
    Panel from;
    Action action;
    std::optional<Item> item;
    Panel to;
    Outcome outcome;
};
constexpr std::optional<Item> any = std::nullopt;
constexpr Move moves[] = {
    {Panel::closed, Action::open_pause, any, Panel::pause, Outcome::none},
    {Panel::closed, Action::open_start, any, Panel::start, Outcome::none},
    {Panel::pause, Action::back, any, Panel::closed, Outcome::resume},
    {Panel::pause, Action::choose, Item::resume, Panel::closed, Outcome::resume},
    {Panel::pause, Action::choose, Item::settings, Panel::settings_from_pause, Outcome::none},
    {Panel::pause, Action::choose, Item::return_to_worlds, Panel::closed,
     Outcome::return_to_worlds},
    {Panel::pause, Action::choose, Item::save_and_quit, Panel::closed, Outcome::save_and_quit},
    {Panel::start, Action::back, any, Panel::closed, Outcome::none},
    {Panel::start, Action::choose, Item::settings, Panel::settings_from_start, Outcome::none},
    {Panel::start, Action::choose, Item::quit, Panel::closed, Outcome::quit},
    {Panel::settings_from_pause, Action::back, any, Panel::pause, Outcome::none},
    {Panel::settings_from_start, Action::back, any, Panel::start, Outcome::none},
};
}  // namespace

std::span<const Item> GameMenu::items() const {
    switch (panel) {
        case Panel::pause:
            return pause_items;
        case Panel::start:
            return start_items;
        default:
            return {};
    }
}

std::string_view GameMenu::label(Item item) {
    switch (item) {
        case Item::resume:
            return "Resume";
        case Item::settings:
            return "Settings";
        case Item::return_to_worlds:
            return "Save and return to the worlds";
        case Item::save_and_quit:
            return "Save and quit";
        case Item::quit:
            return "Quit";
    }
    return "";
}

GameMenu::Outcome GameMenu::act(Action action) {
    const auto shown = items();
    if (action == Action::up || action == Action::down) {
        if (shown.empty()) return Outcome::none;
        if (action == Action::up && highlight > 0) --highlight;
        if (action == Action::down && highlight + 1 < shown.size()) ++highlight;
        return Outcome::none;
    }
    const std::optional<Item> chosen =
        highlight < shown.size() ? std::optional(shown[highlight]) : std::nullopt;
    for (const Move& m : moves) {
        if (m.from != panel || m.action != action) continue;
        if (m.item && m.item != chosen) continue;
        const Panel from = panel;
        panel = m.to;
        // A panel opens with its first item lit; back from the settings, "Settings" is lit.
        if (in_settings() || from == Panel::closed || m.to == Panel::closed) highlight = 0;
        if (from == Panel::settings_from_pause || from == Panel::settings_from_start)
            for (std::size_t i = 0; i < items().size(); ++i)
                if (items()[i] == Item::settings) highlight = i;
        return m.outcome;
    }
    return Outcome::none;
}

GameMenu::Outcome GameMenu::choose_item(std::size_t i) {
    if (i >= items().size()) return Outcome::none;
    highlight = i;
    return act(Action::choose);
}

Rect GameMenu::panel_rect(std::size_t count) {
    const int h = 32 + 64 * static_cast<int>(count);
    return {140, (600 - h) / 2, 520, h};
}

Rect GameMenu::item_rect(std::size_t i, std::size_t count) {
    const Rect p = panel_rect(count);
    return {p.x + 20, p.y + 20 + 64 * static_cast<int>(i), p.w - 40, 56};
}

std::optional<std::size_t> GameMenu::item_at(int x, int y) const {
    const auto shown = items();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (item_rect(i, shown.size()).contains(x, y)) return i;
    return std::nullopt;
}

void GameMenu::draw(Canvas& screen, const Font& font) const {
    const auto shown = items();
    if (shown.empty()) return;
    screen.fill_layer({0, 0, screen.size().w, screen.size().h}, dim, dim_opacity);
    screen.fill_rect(panel_rect(shown.size()), panel_colour);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Rect row = item_rect(i, shown.size());
        if (i == highlight) screen.fill_rect(row, highlight_colour);
        const std::string_view words = label(shown[i]);
        screen.text(font, fitted_.get(screen, font, words, row.w - 24), ink, row.x + 12,
                    row.y + 10);
    }
}
