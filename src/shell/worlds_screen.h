// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/world_store.h"
#include "shell/menu_screens.h"

// When a world was last played, as the worlds screen tells it: the local date and time
// ("2026-01-03 14:05"), or "not known".
std::string last_played_text(std::optional<std::int64_t> seconds);

// The worlds screen, from the start screen's panel: the stored worlds, the last played first,
// each with when it was last played; "New world…" and Back at its foot, and a line above them
// telling what the last rename, copy or delete did (or why it could not be done). Choosing a
// world opens its panel (Rename, Copy, Delete). Back to the start screen, whose list is listed
// anew when a world was made, renamed, copied or deleted meanwhile (and is otherwise as it was).
class WorldsScreen : public MenuScreen {
  public:
    WorldsScreen(Game& game, WorldStore& store);
    // Opened anew: the worlds listed, the first lit, nothing told.
    void opened() override;
    // After a change of the stored worlds: listed anew, `notice` told, the world named `lit`
    // lit when it is listed (else the row that was).
    void show_result(std::string notice, const std::optional<std::string>& lit = std::nullopt);
    // The worlds changed (the start screen lists them anew when this screen is left).
    void changed() { changed_ = true; }

    // The worlds as listed, in the order of their rows.
    const std::vector<ListedWorld>& listed() const { return listed_; }

  private:
    void chosen(ItemId id) override;
    void went_back() override;
    void list();

    WorldStore& store_;
    std::vector<ListedWorld> listed_;
    bool changed_ = false;
};

// One world's panel over the worlds screen: its name as the title, Rename, Copy, Delete and Back.
// Copy makes "NAME copy" ("NAME copy 2", ...) at once; Delete asks first, then moves the world's
// files to the desktop's trash, and where there is none asks again whether to delete it for good.
// What happened is told on the worlds screen; a world another copy of the game plays is refused
// there with the store's line.
class WorldActionsScreen : public MenuScreen {
  public:
    WorldActionsScreen(Game& game, WorldStore& store);
    // The panel of world `name`, put on top.
    void show(const std::string& name);
    bool over_menu() const override { return true; }

    const std::string& name() const { return name_; }

  private:
    void chosen(ItemId id) override;
    void delete_world(bool for_good);
    // Back to the worlds screen, `notice` told there and `lit` lit.
    void done(std::string notice, const std::optional<std::string>& lit);

    WorldStore& store_;
    std::string name_;
};

// The rename of a world: its name to edit (under the rules of a new world's name), Rename and
// Back. A name refused, or a rename that failed, is told in the line above them; a rename that
// worked goes back to the worlds screen with the world under its new name lit.
class RenameScreen : public MenuScreen {
  public:
    RenameScreen(Game& game, WorldStore& store);
    // The rename of world `name`, put on top with that name to edit.
    void start(const std::string& name);
    void opened() override;

  private:
    void chosen(ItemId id) override;

    WorldStore& store_;
    std::string from_;
};
