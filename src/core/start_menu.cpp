#include "core/start_menu.h"

#include <algorithm>

#include "core/text.h"

StartMenu::StartMenu(std::vector<std::string> worlds_, WorldStore& store)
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
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        const Rect line = line_rect(i, screen_size);
        // Lines below the window cannot be seen, so their names are not rendered.
        if (line.y < screen_size.h) screen.text(font, worlds[i], black, line.x, line.y);
        if (held.mouse_left && line.contains(held.mouse_x, held.mouse_y)) return worlds[i];
    }
    return std::nullopt;
}

bool StartMenu::can_make(const std::string& name) {
    // The world list shows file names with every ".json" taken out, so a world whose name held
    // one would be listed under another name and could never be entered again.
    return std::find(worlds.begin(), worlds.end(), name) == worlds.end() &&
           code_point_count(name) >= 3 && name.find_first_of("/\\") == std::string::npos &&
           name.find(".json") == std::string::npos && !store_.world_files_exist(name);
}

bool StartMenu::handle_event(const Event& event) {
    if (event.type == Event::Type::mouse_down) {
        if (make_button.contains(event.x, event.y)) makeing_world = true;
        return false;
    }
    if (event.type != Event::Type::key_down || !makeing_world) return false;
    switch (event.key) {
        case Key::enter:
            return can_make(world_make_name) && store_.make_world(world_make_name);
        case Key::backspace:
            pop_code_point(world_make_name);
            return false;
        default:
            if (!event.text.empty() && is_printable_text(event.text)) world_make_name += event.text;
            return false;
    }
}
