// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

void SettingsScreen::reset() {
    highlight = 0;
    dragging = false;
    in_keys = false;
    keys.reset();
}

namespace {
SettingsScreen::Asked from_keys(const KeysScreen::Asked& k, bool& in_keys) {
    if (k.back) in_keys = false;
    return {.changed = k.changed};
}
}  // namespace

std::string_view SettingsScreen::label(Row row) {
    switch (row) {
        case Row::volume:
            return "Volume";
        case Row::mute:
            return "Mute";
        case Row::fullscreen:
            return "Fullscreen";
        case Row::autosave:
            return "Autosave";
        case Row::mining_progress:
            return "Show mining progress";
        case Row::keys:
            return "Keys";
        case Row::back:
            return "Back";
    }
    return "";
}

std::string SettingsScreen::value_text(Row row, const Settings& settings) {
    const auto on_off = [](bool on) { return std::string(on ? "On" : "Off"); };
    switch (row) {
        case Row::volume:
            return std::to_string(settings.volume);
        case Row::mute:
            return on_off(settings.muted);
        case Row::fullscreen:
            return on_off(settings.fullscreen);
        case Row::autosave: {
            const double m = settings.autosave_minutes;
            if (!(m > 0)) return "Off";
            if (m == 1) return "1 minute";
            // The file's own way of writing the number ("0.05"), as the settings line tells it.
            for (const SettingKey& key : setting_keys)
                if (std::holds_alternative<double Settings::*>(key.member) &&
                    std::get<double Settings::*>(key.member) == &Settings::autosave_minutes)
                    return setting_text(key, settings) + " minutes";
            return "";
        }
        case Row::mining_progress:
            return on_off(settings.show_mining_progress);
        case Row::keys:
        case Row::back:
            return "";
    }
    return "";
}

double SettingsScreen::next_autosave(double minutes) {
    for (const double step : autosave_steps)
        if (step > minutes) return step;
    return 0;
}

void SettingsScreen::up() {
    if (in_keys)
        keys.up();
    else if (highlight > 0)
        --highlight;
}

void SettingsScreen::down() {
    if (in_keys)
        keys.down();
    else if (highlight + 1 < row_count)
        ++highlight;
}

SettingsScreen::Asked SettingsScreen::choose(Settings& settings) {
    if (in_keys) return from_keys(keys.choose(settings), in_keys);
    return change(rows_shown[highlight], settings);
}

SettingsScreen::Asked SettingsScreen::back() {
    if (in_keys) return from_keys(keys.back(), in_keys);
    return {.back = true};
}

void SettingsScreen::point_at(int x, int y) {
    if (in_keys)
        keys.point_at(x, y);
    else if (const auto row = row_at(x, y))
        highlight = *row;
}

SettingsScreen::Asked SettingsScreen::step(int direction, Settings& settings) {
    if (in_keys) return {};
    const Row row = rows_shown[highlight];
    if (row == Row::back) return {};
    if (row != Row::volume) return change(row, settings);
    Asked asked;
    const int volume = std::clamp(settings.volume + 5 * direction, 0, 100);
    if (volume != settings.volume) {
        settings.volume = volume;
        asked.changed = asked.cue = true;
    }
    return asked;
}

SettingsScreen::Asked SettingsScreen::change(Row row, Settings& settings) {
    Asked asked;
    switch (row) {
        case Row::volume:
            return asked;
        case Row::mute:
            settings.muted = !settings.muted;
            break;
        case Row::fullscreen:
            asked.toggle_fullscreen = true;
            return asked;
        case Row::autosave:
            settings.autosave_minutes = next_autosave(settings.autosave_minutes);
            break;
        case Row::mining_progress:
            settings.show_mining_progress = !settings.show_mining_progress;
            break;
        case Row::keys:
            in_keys = true;
            keys.reset();
            return asked;
        case Row::back:
            asked.back = true;
            return asked;
    }
    asked.changed = true;
    return asked;
}

void SettingsScreen::drag_to(int x, Settings& settings, Asked& asked) const {
    const int volume =
        std::clamp(static_cast<int>(std::lround((x - track.x) * 100.0 / (track.w - 1))), 0, 100);
    if (volume == settings.volume) return;
    settings.volume = volume;
    asked.changed = true;
}

SettingsScreen::Asked SettingsScreen::handle_event(const Event& event, Settings& settings) {
    if (in_keys) return from_keys(keys.handle_event(event, settings), in_keys);
    Asked asked;
    switch (event.type) {
        case Event::Type::key_down:
            switch (event.key) {
                case Key::up:
                    up();
                    break;
                case Key::down:
                    down();
                    break;
                case Key::left:
                    return step(-1, settings);
                case Key::right:
                    return step(1, settings);
                case Key::enter:
                    return choose(settings);
                case Key::escape:
                    asked.back = true;
                    break;
                default:
                    break;
            }
            return asked;
        case Event::Type::mouse_down: {
            if (event.button != 1) return asked;
            const auto i = row_at(event.x, event.y);
            if (!i) return asked;
            highlight = *i;
            if (rows_shown[*i] != Row::volume) return change(rows_shown[*i], settings);
            // The slider takes a press anywhere on its row, from the track's left end on.
            if (event.x >= track.x - 10) {
                dragging = true;
                drag_to(event.x, settings, asked);
            }
            return asked;
        }
        case Event::Type::mouse_up:
            if (dragging && event.button == 1) {
                drag_to(event.x, settings, asked);
                dragging = false;
                asked.cue = true;
            }
            return asked;
        default:
            return asked;
    }
}

SettingsScreen::Asked SettingsScreen::update(const HeldInput& held, Settings& settings) {
    Asked asked;
    if (!dragging) return asked;
    if (!held.mouse_left) {
        dragging = false;
        asked.cue = true;
        return asked;
    }
    drag_to(held.mouse_x, settings, asked);
    return asked;
}

void SettingsScreen::draw(Canvas& screen, const Font& font, const Font& small_font,
                          const Settings& settings) const {
    if (in_keys) {
        keys.draw(screen, font, small_font, settings);
        return;
    }
    screen.fill_rect(panel, panel_colour);
    screen.text(font, fitted_.get(screen, font, "Settings", panel.w - 40), ink, panel.x + 20,
                panel.y + 14);
    for (std::size_t i = 0; i < row_count; ++i) {
        const Row row = rows_shown[i];
        const Rect r = row_rect(i);
        if (i == highlight) screen.fill_rect(r, highlight_colour);
        const int label_w = (row == Row::back ? r.right() - 12 : value_x - 10) - (r.x + 12);
        screen.text(font, fitted_.get(screen, font, std::string(label(row)), label_w), ink,
                    r.x + 12, r.y + 8);
        if (row == Row::volume) {
            screen.fill_rect(track, track_colour);
            const int knob_x = track.x + settings.volume * (track.w - 1) / 100;
            screen.fill_rect({knob_x - 5, track.y - 10, 11, track.h + 20}, knob_colour);
            screen.text(font, fitted_.get(screen, font, value_text(row, settings), 60), ink,
                        track.right() + 16, r.y + 8);
        } else if (row != Row::back) {
            screen.text(
                font,
                fitted_.get(screen, font, value_text(row, settings), r.right() - 12 - value_x), ink,
                value_x, r.y + 8);
        }
    }
}
