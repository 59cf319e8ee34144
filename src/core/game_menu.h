// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/fitted_texts.h"
#include "draw/canvas.h"
#include "draw/rect.h"

// The game's own menu, as states and the moves between them: the pause panel over a world
// (Resume, Settings, Save and return to the worlds, Save and quit), the start screen's small
// panel (Settings, Quit), and the settings screen reached from either, which goes back to the
// panel it came from. A panel's items are worked by moving a highlight and choosing it (keys,
// a pad) or by choosing an item at once (a press on it); what a choice asks of the game is
// handed back as an Outcome, which the game carries out.
class GameMenu {
  public:
    enum class Panel { closed, pause, start, settings_from_pause, settings_from_start };
    enum class Item { resume, settings, return_to_worlds, save_and_quit, quit };
    enum class Action { open_pause, open_start, up, down, choose, back };
    enum class Outcome { none, resume, return_to_worlds, save_and_quit, quit };

    // Moves as the table in game_menu.cpp says; an action that has no row there changes nothing.
    Outcome act(Action action);
    // Highlights item `i` of the panel showing and chooses it (a press on it).
    Outcome choose_item(std::size_t i);

    bool is_open() const { return panel != Panel::closed; }
    bool in_settings() const {
        return panel == Panel::settings_from_pause || panel == Panel::settings_from_start;
    }
    // The items of the panel showing, top to bottom; none when closed or on the settings screen.
    std::span<const Item> items() const;
    static std::string_view label(Item item);

    // Where item i of a panel of `count` items lies: rows of 56 pixels, 8 apart, in a panel
    // centred on the 800 × 600 frame.
    static Rect panel_rect(std::size_t count);
    static Rect item_rect(std::size_t i, std::size_t count);
    // The item under (x, y) on the panel showing, if any.
    std::optional<std::size_t> item_at(int x, int y) const;
    // The panel (pause or start) over whatever is drawn: the whole frame dimmed, the panel,
    // the highlighted item's row lit, each label cut to its row.
    void draw(Canvas& screen, const Font& font) const;

    static constexpr Color dim{0, 0, 0};
    static constexpr std::uint8_t dim_opacity = 150;
    static constexpr Color panel_colour{190, 140, 80};
    static constexpr Color highlight_colour{235, 200, 130};
    static constexpr Color ink{0, 0, 0};

    Panel panel = Panel::closed;
    std::size_t highlight = 0;

  private:
    // Each label as cut to its row, measured once.
    mutable FittedTexts fitted_;
};
