// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/world_kind.h"
#include "core/world_store.h"
#include "shell/menu_screens.h"

// "New world…" on the worlds screen: a name (the first free "world-N" to begin with, edited under
// the rules of a new world's name), the kind (Classic, Varied) and, for a varied world, its size
// (Small 1000×200, Medium 2000×400, Large 4000×800); "Make world" makes it and enters it. A name
// refused, or a world that could not be made, is told in the line above Make world and Back; a
// world made that could not be entered is told on the worlds screen.
class NewWorldScreen : public MenuScreen {
  public:
    NewWorldScreen(Game& game, WorldStore& store);
    void opened() override;

    // The kind and size as the screen shows them now (the size only counts for a varied world).
    WorldKind kind() const;
    WorldSize size() const;

  private:
    void chosen(ItemId id) override;
    void stepped(ItemId id) override;
    // The rows for a world of `kind`: the name `name`, the kind, its size for a varied one lit at
    // `size`; Make world and Back.
    void build(const std::string& name, WorldKind kind, WorldSize size);
    void make();

    WorldStore& store_;
    WorldSize size_ = WorldSize::small;  // the size last shown, kept while Classic is
};
