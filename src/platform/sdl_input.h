#pragma once

#include <utility>
#include <vector>

#include "input/input.h"

// The only reader of SDL's event queue and input state. It turns SDL's events into the game's
// own, joining a key press to the text it typed, and drops SDL's key repeats together with the
// text events they bring, so a key held down is one press and types its character once.
class SdlInput {
  public:
    // Every event pending since the last call, in arrival order.
    std::vector<Event> poll();
    // What is held now.
    HeldInput held() const;
    // Whether the window's contents were lost (exposed, restored, resized) since the last call.
    bool take_redraw_request() { return std::exchange(redraw_requested_, false); }
    // Whether the window's close button was pressed, so that a quit came from someone at the
    // window (a quit from a signal comes with no close of the window).
    bool close_button_pressed() const { return close_button_; }

  private:
    bool last_key_was_repeat_ = false;
    bool redraw_requested_ = false;
    bool close_button_ = false;
};
