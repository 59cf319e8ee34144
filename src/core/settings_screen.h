// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "base/settings.h"
#include "core/fitted_texts.h"
#include "core/keys_screen.h"
#include "draw/canvas.h"
#include "draw/rect.h"
#include "input/input.h"

// The settings screen: one row a setting, top to bottom, and "Back" last. Volume is a slider
// from 0 to 100 (dragged with the left button, or Left and Right by 5); mute, fullscreen and
// showing mining progress are on or off; the autosave period steps through off, 1, 2, 5, 10,
// 15 and 30 minutes (a period the file holds that is none of those is shown as it is, and the
// next step is the next of those above it). Up and Down move the highlight, Return (or a press
// on a row) changes its setting, Esc goes back. Every change is made to the Settings handed in
// at once; the fullscreen is the window's, so it is asked for, not set. "Keys" opens the keys
// screen (core/keys_screen.h) in the panel's place, which goes back here. A new setting is a row
// in Row and in rows_shown.
class SettingsScreen {
  public:
    enum class Row { volume, mute, fullscreen, autosave, mining_progress, keys, back };
    static constexpr Row rows_shown[] = {
        Row::volume,          Row::mute, Row::fullscreen, Row::autosave,
        Row::mining_progress, Row::keys, Row::back};
    static constexpr std::size_t row_count = std::size(rows_shown);

    // What a step of the screen asks of the game beyond the settings it changed.
    struct Asked {
        bool back = false;               // leave the screen
        bool toggle_fullscreen = false;  // enter or leave the fullscreen
        bool cue = false;                // the short sound of a volume set
        bool changed = false;            // a setting in `settings` changed
    };

    // Opens with the first row lit and nothing dragged.
    void reset();
    Asked handle_event(const Event& event, Settings& settings);
    // Once a frame: the slider follows the pointer while it is dragged; a drag whose release
    // was missed ends when the button is seen up.
    Asked update(const HeldInput& held, Settings& settings);
    // The plain API the keys and a pad work the screen with.
    void up();
    void down();
    Asked choose(Settings& settings);
    // Left and Right on the lit row: the volume by 5, another row as a choice.
    Asked step(int direction, Settings& settings);
    // Esc, a pad's B or the menu's key: the keys screen's wait called off, the keys screen left
    // for this one, or this one left.
    Asked back();
    // A move of the pointer to (x, y): the row under it lit.
    void point_at(int x, int y);
    // Whether the keys screen waits for a key to bind: every key press is then its.
    bool waiting_for_key() const { return in_keys && keys.waiting().has_value(); }

    // The panel and its rows (the lit one's row lit), or the keys screen, over whatever is
    // drawn, each text cut to its place.
    void draw(Canvas& screen, const Font& font, const Font& small_font,
              const Settings& settings) const;

    static std::string_view label(Row row);
    // The value as the row shows it: "80", "On", "Off", "5 minutes", "0.05 minutes".
    static std::string value_text(Row row, const Settings& settings);
    // The autosave period after `minutes`: the next listed one above it, after 30 off.
    static double next_autosave(double minutes);
    static constexpr double autosave_steps[] = {0, 1, 2, 5, 10, 15, 30};

    static constexpr Rect panel{40, 40, 720, 520};
    static Rect row_rect(std::size_t i) { return {60, 110 + 62 * static_cast<int>(i), 680, 54}; }
    // The row under (x, y), if any.
    static std::optional<std::size_t> row_at(int x, int y) {
        for (std::size_t i = 0; i < row_count; ++i)
            if (row_rect(i).contains(x, y)) return i;
        return std::nullopt;
    }
    // The slider's track on the volume row: 0 at its left end, 100 at its right.
    static constexpr Rect track{470, 132, 180, 10};
    // Where each row's value begins.
    static constexpr int value_x = 470;
    static constexpr Color panel_colour{190, 140, 80};
    static constexpr Color highlight_colour{235, 200, 130};
    static constexpr Color track_colour{110, 80, 45};
    static constexpr Color knob_colour{255, 255, 255};
    static constexpr Color ink{0, 0, 0};

    std::size_t highlight = 0;
    bool dragging = false;
    // The keys screen shows in this one's place.
    bool in_keys = false;
    KeysScreen keys;

  private:
    Asked change(Row row, Settings& settings);
    void drag_to(int x, Settings& settings, Asked& asked) const;

    // Each text as cut to its width in its font, measured once.
    mutable FittedTexts fitted_;
};
