// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/start_highlight.h"

#include <algorithm>

void StartHighlight::move(int step, StartMenu& menu, Size screen_size) {
    const std::size_t last = menu.worlds.size();
    at = std::min(at, last);
    if (!shown) {
        // The first press shows where the highlight is, and moves it only from then on.
        shown = true;
    } else if (step < 0) {
        const auto up = static_cast<std::size_t>(-static_cast<long long>(step));
        at = at > up ? at - up : 0;
    } else {
        at = std::min(last, at + static_cast<std::size_t>(step));
    }
    if (at == 0) return;
    // The world's line onto the panel: the list scrolls as little as brings it there.
    const std::size_t world = at - 1;
    const std::size_t lines = std::max<std::size_t>(1, StartMenu::lines_in_panel(screen_size));
    if (world < menu.first_line) menu.first_line = world;
    if (world >= menu.first_line + lines) menu.first_line = world + 1 - lines;
}

std::optional<std::string> StartHighlight::world(const StartMenu& menu) const {
    if (at == 0 || at > menu.worlds.size()) return std::nullopt;
    return menu.worlds[at - 1];
}

void StartHighlight::draw(Canvas& screen, const StartMenu& menu, Size screen_size) const {
    if (!shown || menu.makeing_world) return;
    if (at == 0) {
        // Around the button, clear of it.
        const Rect b = menu.make_button;
        screen.outline({b.x - thickness, b.y - thickness, b.w + 2 * thickness, b.h + 2 * thickness},
                       colour, thickness);
        return;
    }
    // A world the wheel has scrolled off the panel shows no highlight until the d-pad brings it
    // back.
    if (at > menu.worlds.size() || at - 1 < menu.first_line ||
        at - 1 >= menu.first_line + StartMenu::lines_in_panel(screen_size))
        return;
    screen.outline(StartMenu::line_rect(at - 1 - menu.first_line, screen_size), colour, thickness);
}

std::optional<std::string> free_world_name(StartMenu& menu, int tries) {
    for (int n = 1; n <= tries; ++n) {
        std::string name = "world-" + std::to_string(n);
        if (menu.can_make(name)) return name;
    }
    return std::nullopt;
}
