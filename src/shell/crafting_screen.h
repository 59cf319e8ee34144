// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "core/crafting.h"
#include "shell/screen.h"

class Game;

// The crafting screen, over the world, which stands still meanwhile: a press on a recipe's
// picture makes it (a gamepad's A at its cursor does as a click there), the crafting action (E, a
// gamepad's Y) closes it, the mute action mutes. Once a craft was refused, each recipe shows
// whether it can be made now until the screen is closed (always, with mining progress shown).
class CraftingScreen : public Screen {
  public:
    // `item_images` must outlive the screen.
    CraftingScreen(Game& game, const NamedImages& item_images);
    void opened() override { menu.opened(); }
    // One frame: the events, then the drawing; the screen closes after it when asked to.
    void play(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // As its last frame left it.
    void draw(Canvas& screen) const override;

    CraftMenu menu;

  private:
    void draw_crafting(Canvas& screen, const HeldInput& held) const;

    Game& game_;
};
