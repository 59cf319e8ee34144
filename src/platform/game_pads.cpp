// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/game_pads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/file_ops.h"
#include "base/report.h"

namespace {
// The game's button for SDL's, when the game reads it.
std::optional<PadButton> button_of(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::a;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::b;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::x;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::left_shoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::right_shoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::dpad_right;
        default:
            return std::nullopt;
    }
}

SDL_GameControllerButton sdl_button(PadButton b) {
    switch (b) {
        case PadButton::a:
            return SDL_CONTROLLER_BUTTON_A;
        case PadButton::dpad_left:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::dpad_right:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        default:
            return SDL_CONTROLLER_BUTTON_INVALID;
    }
}

unsigned bit(PadButton b) {
    return 1u << static_cast<unsigned>(b);
}

// A trigger counts as pressed past half-way and as let go below a quarter, so one resting near
// half-way does not flicker.
constexpr int trigger_press = 16384;
constexpr int trigger_release = 8192;
constexpr double stick_full = 32767.0;
}  // namespace

std::optional<std::string> take_mapping_file(FileOps& files) {
    const char* const variable = "SDL_GAMECONTROLLERCONFIG_FILE";
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    const std::string path = value;
    // SDL reads the variable when its game controller subsystem starts: gone by then.
    ::unsetenv(variable);
    std::string error;
    std::optional<std::string> text = files.read_file(path, max_mapping_file_bytes, error);
    if (text && text->find('\0') == std::string::npos) return text;
    if (text) error = "it holds a NUL byte";
    report(std::string("cannot read the gamepad mappings of ") + variable + " " + path + ": " +
           error + "; using SDL's own");
    return std::nullopt;
}

GamePadSubsystem::GamePadSubsystem(const std::optional<std::string>& mappings) {
    ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ok_) {
        report(std::string("no gamepads: ") + SDL_GetError());
        return;
    }
    if (!mappings) return;
    // Controllers already plugged in that a mapping now fits are told as added.
    if (SDL_GameControllerAddMappingsFromRW(
            SDL_RWFromConstMem(mappings->data(), static_cast<int>(mappings->size())), 1) < 0)
        report(std::string("no gamepad mapping taken from SDL_GAMECONTROLLERCONFIG_FILE: ") +
               SDL_GetError());
}

GamePadSubsystem::~GamePadSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

double pad_cursor_speed(double tilt) {
    if (!(tilt > pad_dead_zone)) return 0;
    const double past = std::min(1.0, (tilt - pad_dead_zone) / (stick_full - pad_dead_zone));
    // Slow for aiming at a tile near the stick's rest, fast across the screen at full tilt.
    return pad_cursor_top_speed * (0.05 + 0.95 * past * past);
}

GamePads::GamePads(Size frame)
    : frame_(frame), cursor_x_(frame.w / 2.0), cursor_y_(frame.h / 2.0) {}

GamePads::Pad* GamePads::find(SDL_JoystickID id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

void GamePads::press(PadButton b, bool down, std::vector<Event>& out) {
    const int x = static_cast<int>(cursor_x_), y = static_cast<int>(cursor_y_);
    if (down) {
        used_last_ = true;
        pressed_this_frame_ |= bit(b);
        out.push_back(Event::pad_down(b, x, y));
    } else {
        out.push_back(Event::pad_up(b, x, y));
    }
}

void GamePads::trigger(Pad& pad, bool right, int value, std::vector<Event>& out) {
    bool& down = right ? pad.right_trigger : pad.left_trigger;
    const PadButton b = right ? PadButton::right_trigger : PadButton::left_trigger;
    if (!down && value >= trigger_press) {
        down = true;
        press(b, true, out);
    } else if (down && value < trigger_release) {
        down = false;
        press(b, false, out);
    }
}

bool GamePads::take(const SDL_Event& e, std::vector<Event>& out) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // The index of a device just added; a controller opened already (SDL tells those
            // there at its start once more) is kept as it is.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            if (id < 0 || find(id)) return true;
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                report(std::string("cannot open a gamepad: ") + SDL_GetError());
                return true;
            }
            Pad pad;
            pad.controller.reset(c);
            pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            pads_.push_back(std::move(pad));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto gone = std::find_if(pads_.begin(), pads_.end(),
                                           [&](const Pad& p) { return p.id == e.cdevice.which; });
            if (gone == pads_.end()) return true;
            // What it held is let go: a trigger held for mining stops it, as its release would.
            // The game's events are released for every button, as none is held any more.
            for (Uint8 b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                if (SDL_GameControllerGetButton(gone->controller.get(),
                                                static_cast<SDL_GameControllerButton>(b)))
                    if (const auto mine = button_of(b)) press(*mine, false, out);
            if (gone->left_trigger) press(PadButton::left_trigger, false, out);
            if (gone->right_trigger) press(PadButton::right_trigger, false, out);
            pads_.erase(gone);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!find(e.cbutton.which)) return true;
            if (const auto b = button_of(e.cbutton.button))
                press(*b, e.type == SDL_CONTROLLERBUTTONDOWN, out);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(e.caxis.which);
            if (!pad) return true;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                trigger(*pad, false, e.caxis.value, out);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                trigger(*pad, true, e.caxis.value, out);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE:
            return true;
        default:
            return false;
    }
}

void GamePads::end_frame() {
    double dx = 0, dy = 0;
    for (const Pad& p : pads_) {
        SDL_GameController* c = p.controller.get();
        const double x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        const double y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
        const double tilt = std::hypot(x, y);
        if (const double speed = pad_cursor_speed(tilt); speed > 0) {
            dx += speed * x / tilt;
            dy += speed * y / tilt;
            used_last_ = true;
        }
        // Walking with the left stick makes the gamepad the one in use too.
        if (std::abs(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) > pad_dead_zone)
            used_last_ = true;
    }
    cursor_x_ = std::clamp(cursor_x_ + dx, 0.0, frame_.w - 1.0);
    cursor_y_ = std::clamp(cursor_y_ + dy, 0.0, frame_.h - 1.0);
    // The system's pointer hides while the gamepad's cursor shows, and comes back with the mouse.
    if (used_last_ != pointer_hidden_) {
        SDL_ShowCursor(used_last_ ? SDL_DISABLE : SDL_ENABLE);
        pointer_hidden_ = used_last_;
    }
}

bool GamePads::held(PadButton b) const {
    if (pressed_this_frame_ & bit(b)) return true;
    for (const Pad& p : pads_)
        if (SDL_GameControllerGetButton(p.controller.get(), sdl_button(b))) return true;
    return false;
}

void GamePads::add_held(HeldInput& h) const {
    bool stick_left = false, stick_right = false;
    for (const Pad& p : pads_) {
        const int x = SDL_GameControllerGetAxis(p.controller.get(), SDL_CONTROLLER_AXIS_LEFTX);
        stick_left = stick_left || x < -pad_dead_zone;
        stick_right = stick_right || x > pad_dead_zone;
    }
    h.left = h.left || stick_left || held(PadButton::dpad_left);
    h.right = h.right || stick_right || held(PadButton::dpad_right);
    h.up = h.up || held(PadButton::a);
    if (used_last_) {
        h.pad_cursor = true;
        h.cursor_x = static_cast<int>(cursor_x_);
        h.cursor_y = static_cast<int>(cursor_y_);
    }
}
