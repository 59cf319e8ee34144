// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <optional>
#include <utility>
#include <vector>

#include "draw/canvas.h"
#include "input/input.h"
#include "platform/game_pads.h"
#include "platform/key_bindings.h"

// The only reader of SDL's event queue and input state. It turns SDL's events into the game's
// own, joining a key press to the text it typed, and drops SDL's key repeats together with the
// text events they bring, so a key held down is one press and types its character once.
//
// Pointer positions, of events and of what is held, are given in the frame's pixels (see
// frame_point): the window shows the frame scaled, centred between black bars. A button pressed
// in the bars presses nothing. F11 and Alt+Return are the window's own (they ask for the
// fullscreen toggle); the game never sees them, nor any text they bring. A key press carries the
// actions its key has in the bindings (the defaults until others are set), and what is held
// tells walking and jumping by the keys of those actions.
//
// Gamepads (see GamePads) are read here too, when SDL's game controller subsystem is on: plugged
// in and out at any time, their buttons become the game's pad events and what they hold is added
// to HeldInput; any motion or press of the mouse hides their cursor.
class SdlInput {
  public:
    // Without a window, pointer positions are taken as they come (frame and window alike).
    SdlInput() = default;
    // For `window`, drawn through `renderer` (none: into the window's surface), showing frames
    // of `frame` pixels.
    SdlInput(SDL_Window* window, SDL_Renderer* renderer, Size frame)
        : window_(window), renderer_(renderer), frame_(frame), pads_(frame) {}
    // Every event pending since the last call, in arrival order.
    std::vector<Event> poll();
    // What is held now (the pointer still when no motion of the last poll moved it on the
    // screen).
    HeldInput held() const;
    // Whether the window's contents were lost (exposed, restored, resized) since the last call.
    bool take_redraw_request() { return std::exchange(redraw_requested_, false); }
    // Whether the window's close button was pressed, so that a quit came from someone at the
    // window (a quit from a signal comes with no close of the window).
    bool close_button_pressed() const { return close_button_; }
    // Whether F11 or Alt+Return was pressed since the last call (an even number of presses
    // counts as none).
    bool take_fullscreen_toggle() { return std::exchange(fullscreen_toggle_, false); }
    // The keys of the actions, from the next poll on.
    void set_bindings(KeyBindings bindings) { bindings_ = std::move(bindings); }
    // While a key is awaited for a binding, F11 and Alt+Return (which still toggle the
    // fullscreen) are also handed on as key presses named "F11" and "Alt+Return", so that the
    // keys screen can say they are the window's own. Off, they reach nothing but the window.
    // Meanwhile a modifier (Shift, Ctrl, Alt, the logo keys, AltGr) is handed on only when it is
    // let go with no other key pressed since its press, as a press at its release: one held for
    // another key (Alt for Alt+Return) binds nothing.
    void report_window_keys(bool on) {
        report_window_keys_ = on;
        if (!on) pending_modifier_.reset();
    }
    const KeyBindings& bindings() const { return bindings_; }
    // The gamepads plugged in.
    const GamePads& pads() const { return pads_; }

  private:
    struct Mapped {
        int x = 0, y = 0;
        bool inside = true;
    };
    // A window point in the frame's pixels.
    Mapped to_frame(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Size frame_;
    KeyBindings bindings_;
    bool fullscreen_toggle_ = false;
    bool report_window_keys_ = false;
    std::optional<SDL_Keycode> pending_modifier_;  // pressed alone while a key is awaited
    bool last_key_was_repeat_ = false;
    bool redraw_requested_ = false;
    bool close_button_ = false;
    // The pointer's place in the window and on the screen at its last motion, and whether no
    // motion of the last poll moved it (HeldInput::pointer_still).
    std::optional<SDL_Point> in_window_, on_screen_;
    bool pointer_still_ = false;
    GamePads pads_;
};
