// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/start_menu.h"

#include <algorithm>

#include "base/report.h"
#include "core/text.h"

StartMenu::StartMenu(std::vector<std::string> worlds_, WorldMaker& store)
    : worlds(std::move(worlds_)), store_(store) {}

std::optional<std::string> StartMenu::update(Canvas& screen, Size screen_size, const Font& font,
                                             const HeldInput& held) {
    constexpr Color black{0, 0, 0};
    screen.fill_rect({50, 50, screen_size.w - 100, screen_size.h - 100}, {190, 140, 80});
    if (makeing_world) {
        screen.text(font, "world name: " + world_make_name, black, 100, 100);
        return std::nullopt;
    }
    screen.fill_rect(make_button, {100, 100, 100});
    screen.text(font, "make world", black, make_button.x, make_button.y);
    screen_size_ = screen_size;
    for (std::size_t i = first_line; i < worlds.size(); ++i) {
        const Rect line = line_rect(i - first_line, screen_size);
        // Lines below the window cannot be seen, so their names are not rendered.
        if (line.y < screen_size.h) screen.text(font, worlds[i], black, line.x, line.y);
        if (held.mouse_left && line.contains(held.mouse_x, held.mouse_y)) return worlds[i];
    }
    return std::nullopt;
}

std::size_t StartMenu::lines_in_panel(Size screen_size) {
    const int panel_bottom = screen_size.h - 50;
    std::size_t n = 0;
    while (line_rect(n, screen_size).bottom() <= panel_bottom) ++n;
    return n;
}

void StartMenu::scroll(int notches) {
    // The list moves only as far as brings its last world onto the panel's last whole line.
    const std::size_t shown = lines_in_panel(screen_size_);
    const std::size_t last_first = worlds.size() > shown ? worlds.size() - shown : 0;
    if (notches > 0) {
        const auto up = static_cast<std::size_t>(notches);
        first_line = first_line > up ? first_line - up : 0;
    } else {
        const auto down = static_cast<std::size_t>(-static_cast<long long>(notches));
        first_line = std::min(last_first, first_line + down);
    }
}

void StartMenu::draw_notice(Canvas& screen, Size screen_size, const Font& small_font) const {
    constexpr Color band{160, 100, 60};
    if (makeing_world) refusal.draw(screen, notice_rect(screen_size), band, {0, 0, 0}, small_font);
    if (notice.empty()) return;
    // The band covers whatever list line runs under it, so the notice can always be read.
    notice_band_.draw(screen, notice_rect(screen_size), band, {0, 0, 0}, small_font, notice);
}

void StartMenu::tell_failure(const std::string& name, const std::string& line,
                             const std::string& folder) {
    // "cannot load world "NAME": REASON" is told as ""NAME": REASON", the world first.
    const std::string lead = "cannot load world \"" + name + "\": ";
    std::string why = line.rfind(lead, 0) == 0 ? line.substr(lead.size()) : line;
    // The folder is taken from the start of each path it begins (the game's folder is "/" too
    // when it runs there), and the paths are told from the folder the game runs in.
    if (!folder.empty())
        for (std::size_t at = 0; (at = why.find(folder, at)) != std::string::npos;) {
            if (at == 0 || std::string_view(" \"'(").find(why[at - 1]) != std::string_view::npos)
                why.erase(at, folder.size());
            else
                at += folder.size();
        }
    // The JSON library's tags ("[json.exception.parse_error.101] ") say nothing to a player.
    for (std::size_t at; (at = why.find("[json.exception.")) != std::string::npos;) {
        const std::size_t end = why.find("] ", at);
        if (end == std::string::npos) break;
        why.erase(at, end + 2 - at);
    }
    notice = mask_controls("\"" + name + "\": " + why);
}

std::string StartMenu::name_refusal(const std::string& name) {
    if (std::find(worlds.begin(), worlds.end(), name) != worlds.end())
        return "\"" + name + "\" is already a world";
    if (code_point_count(name) < 3) return "A name needs at least 3 characters";
    // The world list shows file names with every ".json" taken out, so a world whose name held
    // one would be listed under another name and could never be entered again.
    if (name.find_first_of("/\\") != std::string::npos || name.find(".json") != std::string::npos)
        return "A name cannot hold / \\ or .json";
    if (store_.world_files_exist(name))
        return "Files named \"" + name + "\" are already in worlds/";
    return {};
}

bool StartMenu::handle_event(const Event& event) {
    refusal.take(event);
    if (event.type == Event::Type::mouse_down) {
        if (!makeing_world && make_button.contains(event.x, event.y)) notice.clear();
        if (make_button.contains(event.x, event.y)) makeing_world = true;
        return false;
    }
    if (event.type == Event::Type::wheel) {
        if (!makeing_world) scroll(event.wheel);
        return false;
    }
    if (event.type != Event::Type::key_down || !makeing_world) return false;
    switch (event.key) {
        case Key::enter:
            if (std::string why = name_refusal(world_make_name); !why.empty()) {
                refusal.tell(mask_controls(why));
                return false;
            }
            if (store_.make_world(world_make_name)) return true;
            {
                // The store has put the whole line on stderr; the band tells the cause the
                // system gave, its last part ("No space left on device").
                const std::string line = store_.last_failure_line();
                const std::size_t cause = line.rfind(": ");
                refusal.tell(mask_controls(
                    "Cannot make \"" + world_make_name +
                    "\": " + (cause == std::string::npos ? line : line.substr(cause + 2))));
            }
            return false;
        case Key::backspace:
            pop_code_point(world_make_name);
            return false;
        case Key::escape:
            makeing_world = false;
            world_make_name.clear();
            return false;
        default:
            if (!event.text.empty() && is_printable_text(event.text)) world_make_name += event.text;
            return false;
    }
}

void StartMenu::show_worlds(std::vector<std::string> names) {
    worlds = std::move(names);
    makeing_world = false;
    world_make_name.clear();
    first_line = 0;
    notice.clear();
}
