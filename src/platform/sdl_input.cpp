#include "platform/sdl_input.h"

#include <SDL.h>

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
        default:
            return Key::other;
    }
}
}  // namespace

std::vector<Event> SdlInput::poll() {
    std::vector<Event> events;
    SDL_Event e;
    // The key press that a text event right after it belongs to.
    std::size_t open_key = SIZE_MAX;
    // A hangup ends the game as a close does, at the same place in the queue.
    if (take_hangup()) events.push_back(Event::quit());
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                events.push_back(Event::quit());
                open_key = SIZE_MAX;
                break;
            case SDL_MOUSEBUTTONDOWN:
                events.push_back(Event::mouse_down(e.button.x, e.button.y, e.button.button));
                open_key = SIZE_MAX;
                break;
            case SDL_MOUSEBUTTONUP:
                events.push_back(Event::mouse_up(e.button.x, e.button.y, e.button.button));
                open_key = SIZE_MAX;
                break;
            case SDL_MOUSEWHEEL: {
                // A "flipped" wheel reports its notches the other way round.
                const int notches =
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (notches != 0) events.push_back(Event::wheel_turn(notches));
                open_key = SIZE_MAX;
                break;
            }
            case SDL_KEYDOWN:
                last_key_was_repeat_ = e.key.repeat != 0;
                if (last_key_was_repeat_) {
                    open_key = SIZE_MAX;
                    break;
                }
                events.push_back(Event::key_down(key_of(e.key.keysym.sym)));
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
            default:
                break;
        }
    }
    return events;
}

HeldInput SdlInput::held() const {
    HeldInput h;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    h.left = keys[SDL_SCANCODE_LEFT] != 0;
    h.right = keys[SDL_SCANCODE_RIGHT] != 0;
    h.up = keys[SDL_SCANCODE_UP] != 0;
    h.left_ctrl = keys[SDL_SCANCODE_LCTRL] != 0;
    const Uint32 buttons = SDL_GetMouseState(&h.mouse_x, &h.mouse_y);
    h.mouse_left = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    return h;
}
