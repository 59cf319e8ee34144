// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "input/input.h"

class FileOps;

// The largest mapping file the game hands SDL (SDL's own list is some 300 KB).
inline constexpr std::size_t max_mapping_file_bytes = 1 << 20;
// The file of gamepad mappings SDL_GAMECONTROLLERCONFIG_FILE names, read through the game's
// file layer as every other file is (a regular file after links, opened without blocking: a
// folder, a named pipe or a device is refused without waiting on it; at most
// max_mapping_file_bytes; no NUL byte, which would cut SDL's reading short), and the variable
// removed from the environment, so that SDL never reads the file itself. Its text; none when the
// variable is not set or empty, and none with one line naming the file and why when it is
// refused.
std::optional<std::string> take_mapping_file(FileOps& files);

// SDL's game controller subsystem, on while this lives: SDL then tells every controller plugged
// in, those there at the start included, as SDL_CONTROLLERDEVICEADDED. Its mappings are SDL's own,
// those SDL_GAMECONTROLLERCONFIG adds (SDL reads it itself), and those of `mappings`, the text
// of a mapping file (take_mapping_file). A subsystem that cannot start is one line on stderr and
// no gamepads; a text SDL takes no mapping from, one line.
class GamePadSubsystem {
  public:
    explicit GamePadSubsystem(const std::optional<std::string>& mappings = std::nullopt);
    ~GamePadSubsystem();
    GamePadSubsystem(const GamePadSubsystem&) = delete;
    GamePadSubsystem& operator=(const GamePadSubsystem&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// A stick's dead zone: a tilt of at most this much (of 32767) is a stick at rest.
inline constexpr int pad_dead_zone = 8000;
// How far the cursor moves in a frame for a tilt of the right stick of `tilt` (its length, of
// 32767): nothing inside the dead zone, then rising with the tilt to `pad_cursor_top_speed`
// pixels at full tilt.
inline constexpr double pad_cursor_top_speed = 12.0;
double pad_cursor_speed(double tilt);

// The gamepads plugged in, as SdlInput reads them: each opened when SDL tells it was added and
// closed when it was removed, any number at once, all of them driving the one player and the one
// cursor. Presses and releases become the game's pad_down and pad_up events (the triggers past
// half-way, let go below a quarter); what is held (the left stick past its dead zone or the d-pad
// walks, A jumps) is added to HeldInput, a button pressed and let go between two frames counting
// as held in the frame after it. The right stick moves the cursor once a frame, within the frame;
// while the cursor shows, the system's mouse pointer is hidden.
class GamePads {
  public:
    explicit GamePads(Size frame = {800, 600});

    // Takes SDL's event when it is a controller's, adding the game's events it makes to `out`;
    // false for any other event.
    bool take(const SDL_Event& e, std::vector<Event>& out);
    // Once a frame, before the frame's events: the presses of the last frame are done with.
    void begin_frame() { pressed_this_frame_ = 0; }
    // Once a frame, after the frame's events: moves the cursor by the right sticks' tilt.
    void end_frame();
    // Adds what the gamepads hold to `h`, and their cursor while they were used last.
    void add_held(HeldInput& h) const;
    // The mouse moved: the pointer is the player's again and the cursor hides.
    void hand_back_pointer() { used_last_ = false; }
    bool used_last() const { return used_last_; }
    std::size_t count() const { return pads_.size(); }

  private:
    struct Close {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    struct Pad {
        std::unique_ptr<SDL_GameController, Close> controller;
        SDL_JoystickID id = -1;
        bool left_trigger = false;  // pressed past half-way, not yet let go below a quarter
        bool right_trigger = false;
    };
    Pad* find(SDL_JoystickID id);
    // The button's press or release at the cursor; a press also makes the gamepad the last used.
    void press(PadButton b, bool down, std::vector<Event>& out);
    void trigger(Pad& pad, bool right, int value, std::vector<Event>& out);
    bool held(PadButton b) const;

    Size frame_;
    std::vector<Pad> pads_;
    double cursor_x_, cursor_y_;
    bool used_last_ = false;
    bool pointer_hidden_ = false;  // the system's pointer, while the cursor shows
    // The buttons pressed since the frame began (a bit each), held in the frame whether or not
    // still down.
    unsigned pressed_this_frame_ = 0;
};
