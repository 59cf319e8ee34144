// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/canvas.h"
#include "input/input.h"

// The game's screens. The game keeps them in a stack: the start screen or the world screen at the
// bottom, the crafting screen over the world, the menus over either (the pause panel, the start
// screen's panel, the settings screen, the keys screen, the worlds screen and those it opens, a
// question). The top one takes the frame's input; a menu is drawn over the screen it was opened
// from, dimmed.
enum class ScreenId {
    start,
    world,
    crafting,
    pause,
    start_panel,
    settings,
    keys,
    worlds,
    world_actions,
    rename,
    new_world,
    question,
};

class Screen {
  public:
    explicit Screen(ScreenId id) : id(id) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    const ScreenId id;

    // Put on the stack: it opens anew.
    virtual void opened() {}
    // One event, while on top, for a screen that takes the frame's events one by one (the stack
    // may change between two).
    virtual void event(const Event&) {}
    // Once a frame, while on top, after the events.
    virtual void update(const HeldInput&) {}
    // A move of the pointer to (x, y) over it, while on top.
    virtual void point_at(int, int) {}
    // The screen as it is now.
    virtual void draw(Canvas& screen) const = 0;
    // A menu takes the frame's events one by one and pauses the world under it.
    virtual bool is_menu() const { return false; }
    // A small menu is drawn over the menu it was opened from (a question over the worlds
    // screen), that one dimmed under it; any other menu is drawn alone over the screen under the
    // menus.
    virtual bool over_menu() const { return false; }
};
