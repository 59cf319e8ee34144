// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/menu.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/binding_lists.h"
#include "core/text.h"

namespace {
// The bottom margin of a panel of fixed height, below its last row.
constexpr int bottom_margin = 8;
// The notice band's height, and its gap to the foot.
constexpr int band_h = 26;
constexpr int band_gap = 4;
// The scroll bar's width, and its gap to the rows.
constexpr int bar_w = 8;
constexpr int bar_gap = 8;
// The most rows a panel centred on the frame holds before its list scrolls: as many as fit the
// frame with a margin of 40 above and below.
constexpr int centred_margin = 40;

// Whether the item's row shows a value beside its label.
bool has_value(const MenuItem& item) {
    const ItemKind kind = item.kind;
    return kind == ItemKind::toggle || kind == ItemKind::choice || kind == ItemKind::slider ||
           kind == ItemKind::capture || kind == ItemKind::text_entry || !item.detail.empty();
}

template <class T>
T* member_of(const SettingKey& key, Settings& s) {
    if (const auto* m = std::get_if<T Settings::*>(&key.member)) return &(s.**m);
    return nullptr;
}
template <class T>
const T* member_of(const SettingKey& key, const Settings& s) {
    if (const auto* m = std::get_if<T Settings::*>(&key.member)) return &(s.**m);
    return nullptr;
}
}  // namespace

std::string_view menu_id_name(MenuId id) {
    switch (id) {
        case MenuId::resume:
            return "resume";
        case MenuId::settings:
            return "settings";
        case MenuId::return_to_worlds:
            return "return_to_worlds";
        case MenuId::save_and_quit:
            return "save_and_quit";
        case MenuId::quit:
            return "quit";
        case MenuId::setting:
            return "setting";
        case MenuId::keys:
            return "keys";
        case MenuId::bind:
            return "bind";
        case MenuId::reset_keys:
            return "reset_keys";
        case MenuId::back:
            return "back";
        case MenuId::text:
            return "text";
        case MenuId::worlds:
            return "worlds";
        case MenuId::world:
            return "world";
        case MenuId::new_world:
            return "new_world";
        case MenuId::rename:
            return "rename";
        case MenuId::copy:
            return "copy";
        case MenuId::delete_world:
            return "delete_world";
        case MenuId::make:
            return "make";
        case MenuId::kind:
            return "kind";
        case MenuId::size:
            return "size";
        case MenuId::yes:
            return "yes";
        case MenuId::no:
            return "no";
    }
    return "?";
}

std::optional<ItemId> setting_item(std::string_view name) {
    for (std::size_t i = 0; i < std::size(setting_keys); ++i)
        if (name == setting_keys[i].name) return ItemId{MenuId::setting, static_cast<int>(i)};
    return std::nullopt;
}

std::string value_text(const SettingKey& key, const Settings& settings) {
    if (const bool* on = member_of<bool>(key, settings)) return *on ? "On" : "Off";
    if (const double* n = member_of<double>(key, settings); n && key.unit) {
        if (!(*n > 0)) return "Off";
        if (*n == 1) return std::string("1 ") + key.unit;
        // The file's own way of writing the number ("0.05"), as the settings line tells it.
        return setting_text(key, settings) + " " + key.unit + "s";
    }
    return setting_text(key, settings);
}

double next_step(const SettingKey& key, double value) {
    for (const double step : key.steps)
        if (step > value) return step;
    return key.steps.empty() ? value : key.steps.front();
}

Menu::Menu(MenuLook look, std::string title) : look(look), title(std::move(title)) {}

Menu& Menu::add(MenuItem item) {
    items.push_back(std::move(item));
    return *this;
}

Menu& Menu::add_action(ItemId id, std::string label, std::string detail) {
    return add({.id = id,
                .kind = ItemKind::action,
                .label = std::move(label),
                .detail = std::move(detail)});
}

Menu& Menu::add_submenu(ItemId id, std::string label) {
    return add({.id = id, .kind = ItemKind::submenu, .label = std::move(label)});
}

Menu& Menu::add_back(std::string label) {
    return add({.id = MenuId::back, .kind = ItemKind::back, .label = std::move(label)});
}

Menu& Menu::add_setting(const SettingKey& key) {
    const int row = static_cast<int>(&key - setting_keys);
    ItemKind kind = ItemKind::toggle;
    if (key.kind() == SettingKey::Kind::whole) kind = ItemKind::slider;
    if (key.kind() == SettingKey::Kind::number) kind = ItemKind::choice;
    return add({.id = {MenuId::setting, row},
                .kind = kind,
                .label = key.label ? key.label : key.name,
                .setting = &key});
}

Menu& Menu::add_settings() {
    std::vector<const SettingKey*> shown;
    for (const SettingKey& key : setting_keys)
        if (key.label) shown.push_back(&key);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const SettingKey* a, const SettingKey* b) { return a->place < b->place; });
    for (const SettingKey* key : shown) add_setting(*key);
    return *this;
}

Menu& Menu::add_capture(Action action) {
    return add({.id = bind_item(action),
                .kind = ItemKind::capture,
                .label = std::string(action_row(action).label)});
}

Menu& Menu::add_text_entry(int which, std::string label) {
    return add(
        {.id = {MenuId::text, which}, .kind = ItemKind::text_entry, .label = std::move(label)});
}

Menu& Menu::add_choice(ItemId id, std::string label, std::vector<std::string> values) {
    return add({.id = id,
                .kind = ItemKind::choice,
                .label = std::move(label),
                .values = std::move(values)});
}

Menu& Menu::at_foot() {
    if (!items.empty()) items.back().foot = true;
    return *this;
}

Menu& Menu::with_band() {
    band = true;
    return *this;
}

Menu& Menu::with_head_band(Rect at, bool filled) {
    head_band = at;
    head_filled = filled;
    return *this;
}

void Menu::reset() {
    lit = 0;
    first = 0;
    dragging = false;
    notice.clear();
}

MenuLayout Menu::layout() const {
    MenuLayout out;
    const std::size_t n = items.size();
    out.list_rows = static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const MenuItem& i) { return !i.foot; }));
    const std::size_t feet = n - out.list_rows;
    const int gap = look.row_step - look.row_h;
    Rect panel = look.panel;
    std::size_t fits = 0;
    if (panel.h == 0) {
        // As high as its rows (and its title's head), centred on the frame; past what the frame
        // holds, the list scrolls.
        const int most = frame.h - 2 * centred_margin;
        const int margins = look.list_top + look.inset;
        fits = static_cast<std::size_t>(
            std::max(1, (most - margins + gap) / look.row_step - static_cast<int>(feet)));
        const std::size_t rows = std::min(out.list_rows, fits) + feet;
        panel.h = margins + static_cast<int>(rows) * look.row_step - gap;
        panel.y = (frame.h - panel.h) / 2;
    }
    const int row_x = panel.x + look.inset;
    const int row_w = panel.w - 2 * look.inset;
    const int top = panel.y + look.list_top;
    // The foot's rows from the panel's bottom up, then the band above them, then the list.
    int end = panel.bottom() - (look.panel.h == 0 ? look.inset : bottom_margin);
    out.rows.assign(n, std::nullopt);
    for (std::size_t k = 0; k < feet; ++k) {
        const std::size_t i = n - 1 - k;
        out.rows[i] = Rect{row_x, end - look.row_h, row_w, look.row_h};
        end -= look.row_step;
    }
    if (feet > 0) end += gap;
    if (head_band) {
        out.band = Rect{panel.x + head_band->x, panel.y + head_band->y, head_band->w, head_band->h};
    } else if (band) {
        if (feet > 0) end -= band_gap;
        out.band = Rect{row_x, end - band_h, row_w, band_h};
        end = out.band->y;
    }
    if (look.panel.h != 0)
        fits = static_cast<std::size_t>(std::max(0, (end - top + gap) / look.row_step));
    out.shown = std::min(out.list_rows, fits);
    const bool scrolls = out.list_rows > out.shown && out.shown > 0;
    int list_w = row_w;
    if (scrolls) {
        const int bar_h = static_cast<int>(out.shown) * look.row_step - gap;
        out.bar = Rect{panel.right() - look.inset, top, bar_w, bar_h};
        list_w = out.bar->x - bar_gap - row_x;
        const int h = bar_h * static_cast<int>(out.shown) / static_cast<int>(out.list_rows);
        const int y = out.bar->y + (bar_h - h) * static_cast<int>(first) /
                                       static_cast<int>(out.list_rows - out.shown);
        out.thumb = Rect{out.bar->x, y, bar_w, h};
    }
    for (std::size_t i = first; i < out.list_rows && i < first + out.shown; ++i)
        out.rows[i] =
            Rect{row_x, top + look.row_step * static_cast<int>(i - first), list_w, look.row_h};
    out.panel = panel;
    return out;
}

std::optional<std::size_t> Menu::index_of(ItemId id) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return i;
    return std::nullopt;
}

std::optional<Rect> Menu::rect_of(ItemId id) const {
    const auto i = index_of(id);
    if (!i) return std::nullopt;
    return layout().rows[*i];
}

std::optional<std::size_t> Menu::item_at(int x, int y) const {
    const MenuLayout l = layout();
    for (std::size_t i = 0; i < l.rows.size(); ++i)
        if (l.rows[i] && l.rows[i]->contains(x, y)) return i;
    return std::nullopt;
}

bool Menu::light(ItemId id) {
    const auto i = index_of(id);
    if (!i) return false;
    lit = *i;
    show_lit();
    return true;
}

Rect Menu::track(const Rect& r) const {
    return {look.panel.x + look.value_x, r.y + 22, track_w, 10};
}

void Menu::show_lit() {
    const MenuLayout l = layout();
    if (lit >= l.list_rows || l.shown == 0) return;
    if (lit < first) first = lit;
    if (lit >= first + l.shown) first = lit + 1 - l.shown;
}

void Menu::scroll(int rows) {
    const MenuLayout l = layout();
    const int last = static_cast<int>(l.list_rows - l.shown);
    first = static_cast<std::size_t>(std::clamp(static_cast<int>(first) + rows, 0, last));
}

void Menu::point_at(int x, int y) {
    if (const auto i = item_at(x, y)) lit = *i;
}

MenuDone Menu::choose(std::size_t i, Settings& settings) {
    MenuDone done;
    const MenuItem& item = items[i];
    switch (item.kind) {
        case ItemKind::action:
        case ItemKind::submenu:
        case ItemKind::capture:
        case ItemKind::text_entry:
            done.chosen = item.id;
            break;
        case ItemKind::back:
            done.back = true;
            break;
        case ItemKind::toggle:
            if (item.setting->change == SettingKey::Change::asked_of_window) {
                done.asked = item.setting;
            } else if (bool* on = member_of<bool>(*item.setting, settings)) {
                *on = !*on;
                done.changed = item.setting;
            }
            break;
        case ItemKind::choice:
            if (!item.setting) {
                if (!item.values.empty()) items[i].shown = (item.shown + 1) % item.values.size();
                done.stepped = item.id;
            } else if (double* n = member_of<double>(*item.setting, settings)) {
                *n = next_step(*item.setting, *n);
                done.changed = item.setting;
            }
            break;
        case ItemKind::slider:
            break;
    }
    return done;
}

MenuDone Menu::step(int direction, Settings& settings) {
    MenuItem& own = items[lit];
    if (own.kind == ItemKind::choice && !own.setting && direction < 0) {
        MenuDone done;
        if (!own.values.empty())
            own.shown = (own.shown + own.values.size() - 1) % own.values.size();
        done.stepped = own.id;
        return done;
    }
    const MenuItem& item = items[lit];
    if (item.kind == ItemKind::toggle || item.kind == ItemKind::choice)
        return choose(lit, settings);
    MenuDone done;
    if (item.kind != ItemKind::slider) return done;
    int* value = member_of<int>(*item.setting, settings);
    if (!value) return done;
    const int lo = static_cast<int>(item.setting->lo), hi = static_cast<int>(item.setting->hi);
    const int v = std::clamp(*value + item.setting->step * direction, lo, hi);
    if (v != *value) {
        *value = v;
        done.changed = item.setting;
        done.cue = item.setting->change == SettingKey::Change::heard;
    }
    return done;
}

MenuDone Menu::move(MenuMove m, Settings& settings) {
    if (items.empty()) return {};
    switch (m) {
        case MenuMove::up:
            if (lit > 0) --lit;
            show_lit();
            return {};
        case MenuMove::down:
            if (lit + 1 < items.size()) ++lit;
            show_lit();
            return {};
        case MenuMove::left:
            return step(-1, settings);
        case MenuMove::right:
            return step(1, settings);
        case MenuMove::choose:
            return choose(lit, settings);
        case MenuMove::back: {
            MenuDone done;
            done.back = true;
            return done;
        }
        case MenuMove::none:
            break;
    }
    return {};
}

void Menu::drag_to(int x, Settings& settings, MenuDone& done) const {
    if (dragged_ >= items.size()) return;
    const MenuItem& item = items[dragged_];
    int* value = item.setting ? member_of<int>(*item.setting, settings) : nullptr;
    const auto r = layout().rows[dragged_];
    if (!value || !r) return;
    const Rect t = track(*r);
    const double lo = item.setting->lo, hi = item.setting->hi;
    const int v = std::clamp(static_cast<int>(std::lround((x - t.x) * (hi - lo) / (t.w - 1) + lo)),
                             static_cast<int>(lo), static_cast<int>(hi));
    if (v == *value) return;
    *value = v;
    done.changed = item.setting;
}

MenuDone Menu::take(const Event& e, Settings& settings) {
    MenuDone done;
    switch (e.type) {
        case Event::Type::mouse_down: {
            if (e.button != 1) return done;
            const auto i = item_at(e.x, e.y);
            if (!i) return done;
            lit = *i;
            if (items[*i].kind != ItemKind::slider) return choose(*i, settings);
            // The slider takes a press anywhere on its row, from the track's left end on.
            if (e.x >= track(*layout().rows[*i]).x - 10) {
                dragging = true;
                dragged_ = *i;
                drag_to(e.x, settings, done);
            }
            return done;
        }
        case Event::Type::mouse_up:
            if (dragging && e.button == 1) {
                drag_to(e.x, settings, done);
                dragging = false;
                done.cue = true;
            }
            return done;
        case Event::Type::wheel:
            scroll(-e.wheel);
            return done;
        case Event::Type::key_down:
            if (!items.empty() && items[lit].kind == ItemKind::text_entry) {
                std::string& text = items[lit].text;
                if (e.key == Key::backspace) {
                    pop_code_point(text);
                    return done;
                }
                // Whatever key typed it (E and M are keys the game tells apart).
                if (!e.text.empty()) {
                    if (is_printable_text(e.text)) text += e.text;
                    return done;
                }
            }
            return move(menu_move(e), settings);
        case Event::Type::pad_down:
            return move(menu_move(e), settings);
        default:
            return done;
    }
}

MenuDone Menu::update(const HeldInput& held, Settings& settings) {
    MenuDone done;
    if (!dragging) return done;
    if (!held.mouse_left) {
        dragging = false;
        done.cue = true;
        return done;
    }
    drag_to(held.mouse_x, settings, done);
    return done;
}

void Menu::draw(Canvas& screen, const Font& font, const Font& small_font,
                const Settings& settings) const {
    const MenuLayout l = layout();
    screen.fill_layer({0, 0, screen.size().w, screen.size().h}, dim, dim_opacity);
    screen.fill_rect(l.panel, panel_colour);
    if (!title.empty())
        screen.text(font, fitted_.get(screen, font, title, l.panel.w - 40), ink, l.panel.x + 20,
                    l.panel.y + 14);
    const int value_x = l.panel.x + look.value_x;
    const int second_x = l.panel.x + look.second_x;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& r = l.rows[i];
        if (!r) continue;
        const MenuItem& item = items[i];
        if (i == lit) screen.fill_rect(*r, highlight_colour);
        const int y = r->y + look.text_dy;
        const int label_end = has_value(item) && look.value_x ? value_x - 10 : r->right() - 12;
        screen.text(font, fitted_.get(screen, font, item.label, label_end - (r->x + 12)), ink,
                    r->x + 12, y);
        switch (item.kind) {
            case ItemKind::toggle:
            case ItemKind::choice: {
                const std::string value = item.setting ? value_text(*item.setting, settings)
                                          : item.shown < item.values.size()
                                              ? item.values[item.shown]
                                              : std::string();
                screen.text(font, fitted_.get(screen, font, value, r->right() - 12 - value_x), ink,
                            value_x, y);
                break;
            }
            case ItemKind::slider: {
                const Rect t = track(*r);
                screen.fill_rect(t, track_colour);
                const int* v = member_of<int>(*item.setting, settings);
                const int lo = static_cast<int>(item.setting->lo);
                const int span = std::max(1, static_cast<int>(item.setting->hi) - lo);
                const int knob_x = t.x + (v ? *v - lo : 0) * (t.w - 1) / span;
                screen.fill_rect({knob_x - 5, t.y - 10, 11, t.h + 20}, knob_colour);
                screen.text(font,
                            fitted_.get(screen, font, value_text(*item.setting, settings), 60), ink,
                            t.right() + 16, y);
                break;
            }
            case ItemKind::capture: {
                const auto action = static_cast<Action>(item.id.of);
                screen.text(font,
                            fitted_.get(screen, font, shown_keys(action, settings, in_force),
                                        second_x - 10 - value_x),
                            ink, value_x, y);
                screen.text(font,
                            fitted_.get(screen, font, shown_buttons(action, settings, in_force),
                                        r->right() - 12 - second_x),
                            ink, second_x, y);
                break;
            }
            case ItemKind::text_entry: {
                // The lit entry's end is marked where the next character goes.
                const std::string shown = i == lit ? item.text + "_" : item.text;
                screen.text(font, fitted_.get(screen, font, shown, r->right() - 12 - value_x), ink,
                            value_x, y);
                break;
            }
            default:
                if (!item.detail.empty() && look.value_x)
                    screen.text(font,
                                fitted_.get(screen, font, item.detail, r->right() - 12 - value_x),
                                ink, value_x, y);
                break;
        }
    }
    if (l.bar) {
        screen.fill_rect(*l.bar, bar_colour);
        screen.fill_rect(*l.thumb, thumb_colour);
    }
    if (!l.band || notice.empty()) return;
    if (!head_band) {
        screen.text(small_font, fitted_.get(screen, small_font, notice, l.band->w), ink, l.band->x,
                    l.band->y);
        return;
    }
    if (head_filled) screen.fill_rect(*l.band, band_fill);
    if (wrapped_from_ != notice) {
        const auto width_of = [&](std::string_view s) { return screen.text_width(small_font, s); };
        const auto lines = static_cast<std::size_t>(std::max(1, l.band->h / head_line_h));
        wrapped_ = wrap_text(notice, l.band->w - 16, lines, width_of);
        wrapped_from_ = notice;
    }
    // The lines in the band's middle, 8 px in.
    const int top = l.band->y + (l.band->h - head_line_h * static_cast<int>(wrapped_.size())) / 2;
    for (std::size_t k = 0; k < wrapped_.size(); ++k)
        screen.text(small_font, wrapped_[k], ink, l.band->x + 8,
                    top + head_line_h * static_cast<int>(k));
}
