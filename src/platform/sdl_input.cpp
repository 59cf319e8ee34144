// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_input.h"

#include <SDL.h>

#include "draw/frame_fit.h"
#include "platform/hangup.h"

namespace {
Key key_of(SDL_Keycode k) {
    switch (k) {
        case SDLK_e:
            return Key::e;
        case SDLK_m:
            return Key::m;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::enter;
        case SDLK_BACKSPACE:
            return Key::backspace;
        case SDLK_LEFT:
            return Key::left;
        case SDLK_RIGHT:
            return Key::right;
        case SDLK_UP:
            return Key::up;
        case SDLK_LCTRL:
            return Key::left_ctrl;
        case SDLK_ESCAPE:
            return Key::escape;
        case SDLK_DOWN:
            return Key::down;
        default:
            return Key::other;
    }
}

bool is_modifier(SDL_Keycode k) {
    switch (k) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

// F11, or Return with either Alt: the window's fullscreen toggle.
bool is_fullscreen_toggle(const SDL_Keysym& k) {
    return k.sym == SDLK_F11 ||
           ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0);
}
}  // namespace

SdlInput::Mapped SdlInput::to_frame(int x, int y) const {
    if (!window_) return {x, y, true};
    Size window, output;
    SDL_GetWindowSize(window_, &window.w, &window.h);
    // Without a renderer the frame is laid into the window's surface, of its pixel size.
    if (renderer_) {
        if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) output = window;
    } else {
        SDL_GetWindowSizeInPixels(window_, &output.w, &output.h);
    }
    const FramePoint p = frame_point(frame_, window, output, x, y);
    return {p.x, p.y, p.inside};
}

std::vector<Event> SdlInput::poll() {
    std::vector<Event> events;
    SDL_Event e;
    // The key press that a text event right after it belongs to.
    std::size_t open_key = SIZE_MAX;
    // A hangup ends the game as a close does, at the same place in the queue.
    if (take_hangup()) events.push_back(Event::quit());
    pads_.begin_frame();
    bool pointer_moved = false;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                events.push_back(Event::quit());
                open_key = SIZE_MAX;
                break;
            case SDL_MOUSEMOTION: {
                pads_.hand_back_pointer();
                // Moved only when its place in the window and its place on the screen both
                // changed: a window that moved or changed its size under a still pointer (the
                // fullscreen toggled) brings SDL's last place in the window again, then the
                // pointer's new place in it, or nothing at all.
                const SDL_Point in_window{e.motion.x, e.motion.y};
                SDL_Point on_screen{};
                SDL_GetWindowPosition(window_, &on_screen.x, &on_screen.y);
                on_screen.x += in_window.x;
                on_screen.y += in_window.y;
                const auto same = [](const std::optional<SDL_Point>& a, SDL_Point b) {
                    return a && a->x == b.x && a->y == b.y;
                };
                if (same(in_window_, in_window)) break;
                if (!same(on_screen_, on_screen)) pointer_moved = true;
                in_window_ = in_window;
                on_screen_ = on_screen;
                break;
            }
            case SDL_MOUSEBUTTONDOWN: {
                pads_.hand_back_pointer();
                // A press in the bars around the frame presses nothing.
                const Mapped at = to_frame(e.button.x, e.button.y);
                if (at.inside) events.push_back(Event::mouse_down(at.x, at.y, e.button.button));
                open_key = SIZE_MAX;
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                // A release always counts (it ends mining), wherever the pointer went.
                const Mapped at = to_frame(e.button.x, e.button.y);
                events.push_back(Event::mouse_up(at.x, at.y, e.button.button));
                open_key = SIZE_MAX;
                break;
            }
            case SDL_MOUSEWHEEL: {
                // A "flipped" wheel reports its notches the other way round.
                const int notches =
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (notches != 0) events.push_back(Event::wheel_turn(notches));
                open_key = SIZE_MAX;
                break;
            }
            case SDL_KEYUP:
                // A modifier pressed alone while a key is awaited is bound when it is let go
                // with no other key pressed since.
                if (report_window_keys_ && pending_modifier_ &&
                    *pending_modifier_ == e.key.keysym.sym) {
                    events.push_back(Event::key_down(key_of(e.key.keysym.sym)));
                    events.back().actions = bindings_.actions_of(e.key.keysym.sym);
                    events.back().key_name = SDL_GetKeyName(e.key.keysym.sym);
                    open_key = SIZE_MAX;
                }
                if (pending_modifier_ == e.key.keysym.sym) pending_modifier_.reset();
                break;
            case SDL_KEYDOWN:
                last_key_was_repeat_ = e.key.repeat != 0;
                if (last_key_was_repeat_) {
                    open_key = SIZE_MAX;
                    break;
                }
                // While a key is awaited, a modifier waits to see whether another key comes
                // with it (Alt+Return is the window's own, as F11 is): only one let go alone
                // is bound. Any other key's press means it was held for that key.
                if (!report_window_keys_) {
                    pending_modifier_.reset();
                } else if (is_modifier(e.key.keysym.sym)) {
                    // A second modifier while the first is held: neither is alone.
                    const bool alone = !pending_modifier_;
                    pending_modifier_.reset();
                    if (alone) pending_modifier_ = e.key.keysym.sym;
                    open_key = SIZE_MAX;
                    break;
                } else {
                    pending_modifier_.reset();
                }
                if (is_fullscreen_toggle(e.key.keysym)) {
                    fullscreen_toggle_ = !fullscreen_toggle_;
                    // Any text it brings is dropped as a repeat's is.
                    last_key_was_repeat_ = true;
                    open_key = SIZE_MAX;
                    if (report_window_keys_) {
                        events.push_back(Event::key_down(Key::other));
                        events.back().actions = {};
                        events.back().key_name =
                            e.key.keysym.sym == SDLK_F11 ? "F11" : "Alt+Return";
                    }
                    break;
                }
                events.push_back(Event::key_down(key_of(e.key.keysym.sym)));
                events.back().actions = bindings_.actions_of(e.key.keysym.sym);
                events.back().key_name = SDL_GetKeyName(e.key.keysym.sym);
                // Return, Backspace, the arrows and Ctrl type nothing: text after them is not
                // theirs.
                {
                    const Key k = events.back().key;
                    open_key = (k == Key::other || k == Key::e || k == Key::m) ? events.size() - 1
                                                                               : SIZE_MAX;
                }
                break;
            case SDL_TEXTINPUT:
                // A repeated key's text is dropped with it.
                if (last_key_was_repeat_) break;
                if (open_key != SIZE_MAX) {
                    events[open_key].text += e.text.text;
                } else {
                    // Text with no key press of its own (from an input method, or one whose
                    // press came in an earlier poll).
                    events.push_back(Event::key_down(Key::other, e.text.text));
                    open_key = events.size() - 1;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                    // Under Wayland the first configure of the window (libdecor's frame) comes
                    // after SDL's shown event, as a move: what was presented before it may
                    // never reach the screen.
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        redraw_requested_ = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        close_button_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        events.push_back(Event::focus_lost());
                        open_key = SIZE_MAX;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The kept frame's texture lost its pixels.
                redraw_requested_ = true;
                break;
            default: {
                // A gamepad's events, each with its button's actions; a key's text that follows
                // them is still the key's.
                const std::size_t before = events.size();
                pads_.take(e, events);
                for (std::size_t i = before; i < events.size(); ++i)
                    events[i].actions = bindings_.actions_of(events[i].pad);
                break;
            }
        }
    }
    pads_.end_frame();
    if (window_) pointer_still_ = !pointer_moved;
    return events;
}

HeldInput SdlInput::held() const {
    HeldInput h;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // Whether any key of the action is down, found where the keyboard's layout has it.
    const auto held_action = [&](Action a) {
        for (const SDL_Keycode key : bindings_.keys_of(a)) {
            const SDL_Scancode at = SDL_GetScancodeFromKey(key);
            if (at != SDL_SCANCODE_UNKNOWN && at < count && keys[at] != 0) return true;
        }
        return false;
    };
    h.left = held_action(Action::walk_left);
    h.right = held_action(Action::walk_right);
    h.up = held_action(Action::jump);
    h.mine = held_action(Action::mine);
    h.left_ctrl = keys[SDL_SCANCODE_LCTRL] != 0;
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    const Mapped at = to_frame(x, y);
    h.mouse_x = at.x;
    h.mouse_y = at.y;
    h.mouse_left = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    h.pointer_still = pointer_still_;
    pads_.add_held(h, bindings_);
    return h;
}
