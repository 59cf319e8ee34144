// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/settings.h"
#include "core/fitted_texts.h"
#include "draw/canvas.h"
#include "draw/rect.h"
#include "input/actions.h"
#include "input/input.h"

// The keys screen, reached from the settings screen: a row for each action with its keys (by
// SDL's names), scrolled when they do not all fit (the wheel, or Up and Down moving the lit
// row), then "Reset to defaults" and "Back". Choosing an action (a press on it, or Return) waits
// for a key: the next key press makes that key the action's only key, in place of its list (the
// player who binds Jump to J wants J to jump, not J beside the arrows; Reset to defaults brings
// the game's default lists back, and leaves those of actions the game does not have). Esc
// cancels the wait; F11 and Alt+Return are the window's own and are refused, and the screen goes
// on waiting, as it does for a key whose name the settings file could not keep (binding_refusal);
// a key another action has is bound too (a key on two lists does both), and the screen says which
// other actions have it. The change is made to the settings' "keys" at once, as the settings file
// keeps them (core/key_lists).
class KeysScreen {
  public:
    struct Asked {
        bool back = false;     // back to the settings screen
        bool changed = false;  // the settings' "keys" changed
    };

    // Opens with the first action lit, at the top of the list, waiting for nothing.
    void reset();
    Asked handle_event(const Event& event, Settings& settings);
    // The plain API the keys and a pad work the screen with; while a key is awaited, only back
    // (which cancels the wait) does anything.
    void up();
    void down();
    Asked choose(Settings& settings);
    Asked back();
    // Turns the list by `rows` (positive: further down the list), within its ends.
    void scroll(int rows);
    // Lights the row under (x, y), if any (a move of the pointer), unless a key is awaited.
    void point_at(int x, int y);

    // The panel, its rows (the lit one lit) and the line under the list, over whatever is drawn.
    void draw(Canvas& screen, const Font& font, const Font& small_font,
              const Settings& settings) const;

    // The action whose key is awaited, if any.
    std::optional<Action> waiting() const { return waiting_; }
    // The line under the list as it is now: the wait's prompt, a refusal, or what a change did.
    std::string line() const;

    // The action as players read it: "Walk left", "Slot 1", "Previous slot".
    static std::string label(Action action);
    // The names of the action's keys under `keys` (its list there, else its defaults).
    static std::vector<std::string> keys_of(Action action, const Settings::Bindings& keys);
    // The keys as a row shows them: "Up, W, Space", "No key".
    static std::string keys_text(Action action, const Settings::Bindings& keys);
    // bind_key_list (core/key_lists).
    static void bind(Settings::Bindings& keys, Action action, const std::string& name);
    // The other actions a key of `name` (in any case) is a key of, under `keys`.
    static std::vector<Action> others_with(Action action, const std::string& name,
                                           const Settings::Bindings& keys);

    // The rows: each action, then Reset to defaults, then Back.
    static constexpr std::size_t reset_row = action_count;
    static constexpr std::size_t back_row = action_count + 1;
    static constexpr std::size_t row_count = action_count + 2;
    // How many actions the list shows at once.
    static constexpr std::size_t rows_visible = 7;

    static constexpr Rect panel{40, 40, 720, 520};
    static constexpr int list_top = 96;
    static constexpr int row_step = 48;
    // Row `i` where it is drawn with the list turned to `first`; none for an action out of view.
    static std::optional<Rect> row_rect(std::size_t i, std::size_t first);
    std::optional<Rect> row_rect(std::size_t i) const { return row_rect(i, first); }
    // The row under (x, y) as the list is turned now, if any.
    std::optional<std::size_t> row_at(int x, int y) const;
    // Where the line under the list is written, and where each row's keys begin.
    static constexpr Rect line_rect{60, 430, 680, 26};
    static constexpr int keys_x = 330;
    // The scroll bar beside the list: its track and the part of it the rows shown take.
    static constexpr Rect bar{740, list_top, 8, static_cast<int>(rows_visible) * row_step - 4};
    Rect bar_thumb() const;
    static constexpr Color panel_colour{190, 140, 80};
    static constexpr Color highlight_colour{235, 200, 130};
    static constexpr Color bar_colour{110, 80, 45};
    static constexpr Color thumb_colour{255, 255, 255};
    static constexpr Color ink{0, 0, 0};

    std::size_t highlight = 0;
    std::size_t first = 0;  // the first action the list shows

  private:
    void show_highlight();
    Asked key_pressed(const Event& event, Settings& settings);

    std::optional<Action> waiting_;
    std::string note_;  // what the last key or choice did, shown until the next choice
    // Each text as cut to its width in its font, measured once.
    mutable FittedTexts fitted_;
};
