// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/keys_screen.h"

#include <algorithm>

#include "core/key_lists.h"
#include "core/text.h"

namespace {
bool same_name(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}
}  // namespace

void KeysScreen::reset() {
    highlight = 0;
    first = 0;
    waiting_.reset();
    note_.clear();
}

std::string KeysScreen::label(Action action) {
    switch (action) {
        case Action::walk_left:
            return "Walk left";
        case Action::walk_right:
            return "Walk right";
        case Action::jump:
            return "Jump";
        case Action::crafting:
            return "Crafting";
        case Action::mute:
            return "Mute";
        case Action::next_slot:
            return "Next slot";
        case Action::previous_slot:
            return "Previous slot";
        case Action::menu:
            return "Menu";
        default:
            break;
    }
    const int slot = static_cast<int>(action) - static_cast<int>(Action::slot_1);
    if (slot >= 0 && slot < 9) return "Slot " + std::to_string(slot + 1);
    return "";
}

std::vector<std::string> KeysScreen::keys_of(Action action, const Settings::Bindings& keys) {
    for (const auto& [name, list] : keys)
        if (name == action_row(action).name) return list;
    return default_keys(action);
}

std::string KeysScreen::keys_text(Action action, const Settings::Bindings& keys) {
    const auto list = keys_of(action, keys);
    return list.empty() ? "No key" : joined(list);
}

void KeysScreen::bind(Settings::Bindings& keys, Action action, const std::string& name) {
    bind_key_list(keys, action, name);
}

std::vector<Action> KeysScreen::others_with(Action action, const std::string& name,
                                            const Settings::Bindings& keys) {
    std::vector<Action> out;
    for (const ActionRow& row : action_rows) {
        if (row.action == action) continue;
        const auto list = keys_of(row.action, keys);
        if (std::any_of(list.begin(), list.end(),
                        [&](const std::string& k) { return same_name(k, name); }))
            out.push_back(row.action);
    }
    return out;
}

std::optional<Rect> KeysScreen::row_rect(std::size_t i, std::size_t first) {
    if (i == reset_row) return Rect{60, 460, 680, 44};
    if (i == back_row) return Rect{60, 508, 680, 44};
    if (i < first || i >= first + rows_visible || i >= action_count) return std::nullopt;
    return Rect{60, list_top + row_step * static_cast<int>(i - first), 672, row_step - 4};
}

std::optional<std::size_t> KeysScreen::row_at(int x, int y) const {
    for (std::size_t i = 0; i < row_count; ++i)
        if (const auto r = row_rect(i); r && r->contains(x, y)) return i;
    return std::nullopt;
}

Rect KeysScreen::bar_thumb() const {
    const int h = bar.h * static_cast<int>(rows_visible) / static_cast<int>(action_count);
    const int y = bar.y + (bar.h - h) * static_cast<int>(first) /
                              static_cast<int>(action_count - rows_visible);
    return {bar.x, y, bar.w, h};
}

void KeysScreen::show_highlight() {
    if (highlight >= action_count) return;
    if (highlight < first) first = highlight;
    if (highlight >= first + rows_visible) first = highlight + 1 - rows_visible;
}

void KeysScreen::up() {
    if (waiting_) return;
    if (highlight > 0) --highlight;
    show_highlight();
}

void KeysScreen::down() {
    if (waiting_) return;
    if (highlight + 1 < row_count) ++highlight;
    show_highlight();
}

void KeysScreen::scroll(int rows) {
    const int last = static_cast<int>(action_count - rows_visible);
    first = static_cast<std::size_t>(std::clamp(static_cast<int>(first) + rows, 0, last));
}

void KeysScreen::point_at(int x, int y) {
    if (waiting_) return;
    if (const auto i = row_at(x, y)) highlight = *i;
}

KeysScreen::Asked KeysScreen::choose(Settings& settings) {
    Asked asked;
    if (waiting_) return asked;
    note_.clear();
    if (highlight == back_row) {
        asked.back = true;
    } else if (highlight == reset_row) {
        asked.changed = reset_game_keys(settings);
        note_ = "Every action has its default keys";
    } else {
        waiting_ = static_cast<Action>(highlight);
    }
    return asked;
}

KeysScreen::Asked KeysScreen::back() {
    Asked asked;
    if (waiting_) {
        waiting_.reset();
        note_.clear();
    } else {
        asked.back = true;
    }
    return asked;
}

KeysScreen::Asked KeysScreen::key_pressed(const Event& event, Settings& settings) {
    Asked asked;
    if (event.key == Key::escape || same_name(event.key_name, "Escape")) return back();
    // Text an input method gave, with no key of its own, binds nothing.
    if (event.key_name.empty()) return asked;
    if (auto refused = binding_refusal(event.key_name)) {
        note_ = std::move(*refused);
        return asked;
    }
    const Action action = *waiting_;
    const Settings before = settings;
    bind_key(settings, action, event.key_name);
    asked.changed = settings != before;
    waiting_.reset();
    note_.clear();
    std::vector<std::string> others;
    for (const Action a : others_with(action, event.key_name, settings.keys))
        others.push_back(label(a));
    if (!others.empty()) note_ = "Also used by " + joined(others);
    return asked;
}

KeysScreen::Asked KeysScreen::handle_event(const Event& event, Settings& settings) {
    Asked asked;
    switch (event.type) {
        case Event::Type::key_down:
            if (waiting_) return key_pressed(event, settings);
            switch (event.key) {
                case Key::up:
                    up();
                    break;
                case Key::down:
                    down();
                    break;
                case Key::enter:
                    return choose(settings);
                case Key::escape:
                    return back();
                default:
                    break;
            }
            return asked;
        case Event::Type::wheel:
            scroll(-event.wheel);
            return asked;
        case Event::Type::mouse_down: {
            if (event.button != 1) return asked;
            // A press anywhere while a key is awaited calls the wait off.
            if (waiting_) return back();
            const auto i = row_at(event.x, event.y);
            if (!i) return asked;
            highlight = *i;
            return choose(settings);
        }
        default:
            return asked;
    }
}

std::string KeysScreen::line() const {
    if (waiting_ && note_.empty()) return "Press a key for " + label(*waiting_) + " (Esc cancels)";
    return note_;
}

void KeysScreen::draw(Canvas& screen, const Font& font, const Font& small_font,
                      const Settings& settings) const {
    screen.fill_rect(panel, panel_colour);
    screen.text(font, fitted_.get(screen, font, "Keys", panel.w - 40), ink, panel.x + 20,
                panel.y + 14);
    for (std::size_t i = 0; i < row_count; ++i) {
        const auto r = row_rect(i);
        if (!r) continue;
        if (i == highlight) screen.fill_rect(*r, highlight_colour);
        if (i >= action_count) {
            const std::string words = i == reset_row ? "Reset to defaults" : "Back";
            screen.text(font, fitted_.get(screen, font, words, r->w - 24), ink, r->x + 12,
                        r->y + 5);
            continue;
        }
        const Action action = static_cast<Action>(i);
        screen.text(font, fitted_.get(screen, font, label(action), keys_x - 10 - (r->x + 12)), ink,
                    r->x + 12, r->y + 5);
        screen.text(
            font,
            fitted_.get(screen, font, keys_text(action, settings.keys), r->right() - 12 - keys_x),
            ink, keys_x, r->y + 5);
    }
    screen.fill_rect(bar, bar_colour);
    screen.fill_rect(bar_thumb(), thumb_colour);
    if (const std::string words = line(); !words.empty())
        screen.text(small_font, fitted_.get(screen, small_font, words, line_rect.w), ink,
                    line_rect.x, line_rect.y);
}
