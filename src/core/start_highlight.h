// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/start_menu.h"
#include "draw/canvas.h"

// The gamepad's way through the start screen: a highlight over the "make world" button and the
// world lines below it, moved by the d-pad and chosen with A. It is drawn only once the gamepad
// has been used on the screen, so the screen of a keyboard and mouse is drawn as ever.
class StartHighlight {
  public:
    // What the highlight is over: the button (0), or world i's line (i + 1).
    std::size_t at = 0;
    bool shown = false;

    // Shows the highlight; once shown, moves it `step` places down (up when negative), stopping
    // at the button and at the last world, and scrolls the list so that a world highlighted is
    // on the panel.
    void move(int step, StartMenu& menu, Size screen_size);
    // The world under the highlight, none for the button.
    std::optional<std::string> world(const StartMenu& menu) const;
    // An outline over what is highlighted, while the list shows.
    void draw(Canvas& screen, const StartMenu& menu, Size screen_size) const;

    static constexpr Color colour{255, 255, 255};
    static constexpr int thickness = 3;
};

// The name "make world" takes with a gamepad alone: "world-N" for the first N from 1 that the
// menu can make (its own rules and the store's files), none when no N up to `tries` is free.
std::optional<std::string> free_world_name(StartMenu& menu, int tries = 100000);
