// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/worlds_screen.h"

#include <ctime>
#include <utility>

#include "base/report.h"
#include "shell/game.h"

namespace {
// The worlds' page: their names, then from `value_x` when each was last played.
constexpr MenuLook worlds_panel{{40, 40, 720, 520}, 20, 56, 44, 48, 5, 420};

std::string in_quotes(const std::string& name) {
    return "\"" + mask_controls(name) + "\"";
}
}  // namespace

std::string last_played_text(std::optional<std::int64_t> seconds) {
    if (!seconds) return "not known";
    const auto t = static_cast<std::time_t>(*seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "not known";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return "not known";
    return text;
}

WorldsScreen::WorldsScreen(Game& game, WorldStore& store)
    : MenuScreen(ScreenId::worlds, game, Menu(worlds_panel, "Worlds")), store_(store) {}

void WorldsScreen::opened() {
    list();
    MenuScreen::opened();
}

void WorldsScreen::list() {
    listed_ = store_.worlds_last_played_first();
    Menu m(worlds_panel, "Worlds");
    for (std::size_t i = 0; i < listed_.size(); ++i)
        m.add_action({MenuId::world, static_cast<int>(i)}, listed_[i].name,
                     last_played_text(listed_[i].last_played));
    m.add_submenu(MenuId::new_world, "New world\u2026").at_foot().add_back().at_foot().with_band();
    menu = std::move(m);
}

void WorldsScreen::show_result(std::string notice, const std::optional<std::string>& lit) {
    const std::size_t was_lit = menu.lit;
    list();
    menu.lit = std::min(was_lit, menu.items.size() - 1);
    for (std::size_t i = 0; lit && i < listed_.size(); ++i)
        if (listed_[i].name == *lit) menu.lit = i;
    menu.light(menu.lit_item().id);
    menu.notice = std::move(notice);
}

void WorldsScreen::chosen(ItemId id) {
    if (id.id == MenuId::new_world) game_.open(game_.new_world_screen);
    if (id.id == MenuId::world && id.of >= 0 && static_cast<std::size_t>(id.of) < listed_.size())
        game_.world_actions.show(listed_[static_cast<std::size_t>(id.of)].name);
}

void WorldsScreen::went_back() {
    // The start screen keeps the folder's order, and its list as it was unless the worlds changed.
    if (std::exchange(changed_, false)) game_.start.show_worlds(store_.get_world_names());
    game_.back();
}

WorldActionsScreen::WorldActionsScreen(Game& game, WorldStore& store)
    : MenuScreen(ScreenId::world_actions, game, Menu(titled_panel)), store_(store) {
    menu.add_submenu(MenuId::rename, "Rename")
        .add_action(MenuId::copy, "Copy")
        .add_submenu(MenuId::delete_world, "Delete")
        .add_back();
}

void WorldActionsScreen::show(const std::string& name) {
    name_ = name;
    menu.title = mask_controls(name);
    game_.open(*this);
}

void WorldActionsScreen::done(std::string notice, const std::optional<std::string>& lit) {
    game_.back();
    game_.worlds_screen.show_result(std::move(notice), lit);
}

void WorldActionsScreen::chosen(ItemId id) {
    switch (id.id) {
        case MenuId::rename:
            game_.rename_screen.start(name_);
            break;
        case MenuId::copy:
            if (const auto copy = store_.copy_world(name_)) {
                game_.worlds_screen.changed();
                done("Copied " + in_quotes(name_) + " as " + in_quotes(*copy), *copy);
            } else {
                done("Cannot copy " + in_quotes(name_) + ": " + cause_of(store_.last_error), name_);
            }
            break;
        case MenuId::delete_world:
            game_.question.ask("Delete " + in_quotes(name_) + "?",
                               "Its files go to the desktop's trash, from where the file manager "
                               "can put them back.",
                               "Delete", "Cancel", [this](bool yes) {
                                   if (yes) delete_world(false);
                               });
            break;
        default:
            break;
    }
}

void WorldActionsScreen::delete_world(bool for_good) {
    switch (store_.delete_world(name_, for_good)) {
        case DeleteOutcome::deleted:
            game_.worlds_screen.changed();
            done(for_good ? "Deleted " + in_quotes(name_) + " for good"
                          : "Moved " + in_quotes(name_) + " to the trash",
                 std::nullopt);
            break;
        case DeleteOutcome::no_trash:
            game_.question.ask("Delete " + in_quotes(name_) + " for good?",
                               "There is no trash for its files here: " + in_quotes(name_) +
                                   " will be gone for good, and nothing can bring it back.",
                               "Delete for good", "Cancel", [this](bool yes) {
                                   if (yes) delete_world(true);
                               });
            break;
        case DeleteOutcome::failed:
            done("Cannot delete " + in_quotes(name_) + ": " + cause_of(store_.last_error), name_);
            break;
    }
}

RenameScreen::RenameScreen(Game& game, WorldStore& store)
    : MenuScreen(ScreenId::rename, game, Menu(form_panel)), store_(store) {
    menu.add_text_entry(0, "New name")
        .add_action(MenuId::rename, "Rename")
        .at_foot()
        .add_back()
        .at_foot()
        .with_band();
}

void RenameScreen::start(const std::string& name) {
    from_ = name;
    menu.title = "Rename " + in_quotes(name);
    game_.open(*this);
}

void RenameScreen::opened() {
    MenuScreen::opened();
    menu.items[0].text = from_;
}

void RenameScreen::chosen(ItemId id) {
    if (id.id != MenuId::rename && id.id != MenuId::text) return;
    const std::string to = menu.items[0].text;
    if (std::string why = store_.new_name_refusal(to); !why.empty()) {
        menu.notice = mask_controls(why);
        return;
    }
    if (!store_.rename_world(from_, to)) {
        menu.notice = "Cannot rename " + in_quotes(from_) + ": " + cause_of(store_.last_error);
        return;
    }
    game_.worlds_screen.changed();
    game_.back();  // the rename, then the world's panel
    game_.back();
    game_.worlds_screen.show_result("Renamed " + in_quotes(from_) + " as " + in_quotes(to), to);
}
