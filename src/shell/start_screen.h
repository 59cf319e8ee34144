// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/start_highlight.h"
#include "core/start_menu.h"
#include "core/world_store.h"
#include "shell/screen.h"

class Game;

// The start screen: the stored worlds (a world's line held, or clicked, enters it), "make world"
// and the name typed for it, the gamepad's highlight over them (the d-pad moves it, A chooses: a
// world is entered, "make world" makes and enters "world-N", the first N that is free). Esc when
// no name is typed, or a gamepad's menu button, opens the start screen's panel.
class StartScreen : public Screen {
  public:
    StartScreen(Game& game, WorldStore& store);

    void event(const Event& e) override;
    // Before the frame's events, and after them: the list's hold (a press among `events` let go
    // before the frame began counts as held), the drawing, and the world chosen by it.
    // `menu_shown`: a menu showed over the screen in this frame, so the list takes no hold (nor
    // the hold that chose in it, until let go).
    void begin_frame();
    void end_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen,
                   bool menu_shown);
    // The screen draws itself in its frame: its drawing and the hold on its lines are one.
    void draw(Canvas&) const override {}
    // Shows the worlds listed anew, as at a start; the press that chose this takes nothing.
    void show_worlds(std::vector<std::string> names);

    StartMenu menu;
    StartHighlight highlight;

  private:
    // A world chosen; when it cannot be entered, the notice tells why.
    bool choose_world(const std::string& name);
    // The gamepad's choice: enters the world highlighted, or makes a new one.
    void pad_choice();

    Game& game_;
    WorldStore& store_;
    bool was_making_ = false;
    // A stored world that failed to load is not tried again while the button stays down.
    std::optional<std::string> failed_choice_;
    // A press that chose in a menu is not taken by the list while held.
    bool hold_until_release_ = false;
};
