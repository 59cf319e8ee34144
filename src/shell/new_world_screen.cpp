// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/new_world_screen.h"

#include <algorithm>
#include <vector>

#include "base/report.h"
#include "shell/game.h"

namespace {
// The kinds and sizes in the order the rows step through them.
std::vector<std::string> kind_labels() {
    std::vector<std::string> out;
    for (WorldKind k : world_kinds) out.emplace_back(k == WorldKind::varied ? "Varied" : "Classic");
    return out;
}

std::vector<std::string> size_labels() {
    std::vector<std::string> out;
    for (WorldSize s : world_sizes) {
        const GridSize g = grid_size_of(s);
        std::string name(size_name(s));
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        out.push_back(name + " " + std::to_string(g.cols) + "\u00d7" + std::to_string(g.rows));
    }
    return out;
}

// The first "world-N" no world or file has, as the start screen's gamepad makes; empty when the
// first thousand are all taken.
std::string free_name(WorldStore& store) {
    const auto listed = store.get_world_names();
    for (int n = 1; n <= 1000; ++n) {
        std::string name = "world-" + std::to_string(n);
        if (std::find(listed.begin(), listed.end(), name) == listed.end() &&
            !store.world_files_exist(name))
            return name;
    }
    return {};
}
}  // namespace

NewWorldScreen::NewWorldScreen(Game& game, WorldStore& store)
    : MenuScreen(ScreenId::new_world, game, Menu(form_panel, "New world")), store_(store) {}

void NewWorldScreen::build(const std::string& name, WorldKind kind, WorldSize size) {
    const std::size_t lit = menu.lit;
    Menu m(form_panel, "New world");
    m.add_text_entry(0, "Name").add_choice(MenuId::kind, "Kind", kind_labels());
    m.items.back().shown = static_cast<std::size_t>(kind);
    if (rules_of(kind).sized) {
        m.add_choice(MenuId::size, "Size", size_labels());
        m.items.back().shown = static_cast<std::size_t>(size);
    }
    m.add_action(MenuId::make, "Make world").at_foot().add_back().at_foot().with_band();
    m.items[0].text = name;
    m.lit = std::min(lit, m.items.size() - 1);
    m.notice = menu.notice;
    menu = std::move(m);
}

WorldKind NewWorldScreen::kind() const {
    const auto i = menu.index_of(MenuId::kind);
    return i ? world_kinds[menu.items[*i].shown % world_kinds.size()] : WorldKind::classic;
}

WorldSize NewWorldScreen::size() const {
    const auto i = menu.index_of(MenuId::size);
    return i ? world_sizes[menu.items[*i].shown % world_sizes.size()] : WorldSize::small;
}

void NewWorldScreen::opened() {
    menu.lit = 0;
    menu.notice.clear();
    size_ = WorldSize::small;
    build(free_name(store_), WorldKind::classic, size_);
    MenuScreen::opened();
}

void NewWorldScreen::stepped(ItemId id) {
    if (id.id == MenuId::size) size_ = size();
    // The size's row shows only for a kind made in sizes.
    if (id.id == MenuId::kind) build(menu.items[0].text, kind(), size_);
}

void NewWorldScreen::chosen(ItemId id) {
    if (id.id == MenuId::make || id.id == MenuId::text) make();
}

void NewWorldScreen::make() {
    const std::string name = menu.items[0].text;
    if (std::string why = store_.new_name_refusal(name); !why.empty()) {
        menu.notice = mask_controls(why);
        return;
    }
    if (!store_.make_world(name, kind(), size())) {
        menu.notice = "Cannot make \"" + mask_controls(name) + "\": " + cause_of(store_.last_error);
        return;
    }
    game_.worlds_screen.changed();
    if (game_.enter_world(name)) {
        game_.sounds.push_back(Sound::menu_choice);
        return;
    }
    // Made but not entered: back on the worlds screen, which tells why.
    game_.back();
    game_.worlds_screen.show_result(
        "Cannot enter \"" + mask_controls(name) + "\": " + cause_of(store_.last_error), name);
}
