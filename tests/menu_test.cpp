// SPDX-License-Identifier: GPL-3.0-or-later
// The menu model alone: a layout computed from the items (the panel fits them, or its list
// scrolls with a bar, every row inside the panel), the one navigation of keys, a gamepad, the
// pointer and the wheel, what each kind of item does when chosen or stepped, the slider's drag,
// and a text entry.
#include "core/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

using namespace qt_test;

namespace {
const SettingKey& key_of(std::string_view name) {
    return setting_keys[setting_row(name).of];
}

bool inside(const Rect& outer, const Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.right() <= outer.right() &&
           r.bottom() <= outer.bottom();
}

// A menu of `n` actions in the look, with `feet` Back rows at its foot and a band when asked.
Menu menu_of(MenuLook look, int n, int feet = 0, bool band = false) {
    Menu m(look, "Title");
    for (int i = 0; i < n; ++i) m.add_action(MenuId::text, "Item " + std::to_string(i));
    for (int i = 0; i < feet; ++i) m.add_back().at_foot();
    if (band) m.with_band();
    return m;
}

// One of each kind of item, on a page.
Menu menu_of_every_kind() {
    Menu m(page_panel, "Every kind");
    m.add_action(MenuId::resume, "Resume")
        .add_setting(key_of("muted"))
        .add_setting(key_of("autosave_minutes"))
        .add_setting(key_of("volume"))
        .add_setting(key_of("fullscreen"))
        .add_capture(Action::jump)
        .add_submenu(MenuId::keys, "Keys")
        .add_back();
    return m;
}

Event key(Key k) {
    return Event::key_down(k);
}
Event centre(const Rect& r) {
    return Event::mouse_down(r.x + r.w / 2, r.y + r.h / 2);
}
}  // namespace

TEST(MenuLayout, ThePanelFitsItsRowsOrItsListScrollsAndEveryRowShownIsInside) {
    struct Case {
        const char* what;
        MenuLook look;
        int items, feet;
        bool band;
        std::size_t shown;  // list rows shown at once
    };
    const Case cases[] = {
        {"a small panel of one", small_panel, 1, 0, false, 1},
        {"a small panel of four", small_panel, 4, 0, false, 4},
        {"a small panel of seven", small_panel, 7, 0, false, 7},
        {"a small panel of twelve scrolls", small_panel, 12, 0, false, 7},
        {"a page of seven", page_panel, 7, 0, false, 7},
        {"a page of eight scrolls", page_panel, 8, 0, false, 7},
        {"a page of thirty", page_panel, 30, 0, false, 7},
        {"a list of nineteen with two at the foot and a band", list_panel, 19, 2, true, 7},
        {"a list that fits above its foot", list_panel, 5, 2, true, 5},
        {"a page with a band", page_panel, 8, 0, true, 6},
        {"a titled small panel of four", titled_panel, 4, 0, false, 4},
        {"a titled small panel of twelve scrolls", titled_panel, 12, 0, false, 6},
        {"a question's two answers", question_panel, 2, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m = menu_of(c.look, c.items, c.feet, c.band);
        for (int turn = 0; turn < 2; ++turn) {
            const MenuLayout l = m.layout();
            EXPECT_EQ(l.list_rows, static_cast<std::size_t>(c.items));
            EXPECT_EQ(l.shown, c.shown);
            EXPECT_EQ(l.bar.has_value(), c.shown < static_cast<std::size_t>(c.items));
            EXPECT_TRUE(inside({0, 0, Menu::frame.w, Menu::frame.h}, l.panel));
            std::size_t drawn = 0;
            for (std::size_t i = 0; i < l.rows.size(); ++i) {
                if (!l.rows[i]) continue;
                ++drawn;
                EXPECT_TRUE(inside(l.panel, *l.rows[i])) << "row " << i;
                // No two rows overlap, nor a row the bar or the band.
                for (std::size_t j = i + 1; j < l.rows.size(); ++j) {
                    if (l.rows[j]) {
                        EXPECT_FALSE(l.rows[i]->overlaps(*l.rows[j])) << i << ", " << j;
                    }
                }
                if (l.bar) {
                    EXPECT_FALSE(l.rows[i]->overlaps(*l.bar)) << i;
                }
                if (l.band) {
                    EXPECT_FALSE(l.rows[i]->overlaps(*l.band)) << i;
                }
            }
            EXPECT_EQ(drawn, c.shown + static_cast<std::size_t>(c.feet));
            if (l.bar) {
                EXPECT_TRUE(inside(l.panel, *l.bar));
                EXPECT_TRUE(inside(*l.bar, *l.thumb));
            }
            if (l.band) {
                EXPECT_TRUE(inside(l.panel, *l.band));
            }
            // Again with the list turned to its end: the last list row shows, the first not.
            m.scroll(1000);
            if (turn == 0 && l.bar) {
                EXPECT_TRUE(m.layout().rows[c.items - 1]);
                EXPECT_FALSE(m.layout().rows[0]);
            }
        }
    }
}

// A titled small panel is as much higher as its title's head, its rows below it; a head band
// lies where it was put, over no row, and the list's rows are where they would be without it.
TEST(MenuLayout, ATitledPanelsRowsStartBelowItsHeadAndAHeadBandTakesNoRowsPlace) {
    for (const MenuLook look : {small_panel, titled_panel, question_panel}) {
        const MenuLayout l = menu_of(look, 3).layout();
        EXPECT_EQ(l.rows[0]->y, l.panel.y + look.list_top);
        EXPECT_EQ(l.panel.bottom(), l.rows[2]->bottom() + look.inset);
        EXPECT_EQ(l.panel.y, (Menu::frame.h - l.panel.h) / 2);
    }
    Menu plain = menu_of(page_panel, 5, 1);
    Menu banded = menu_of(page_panel, 5, 1);
    banded.with_head_band({200, 8, 500, 56}, true);
    const MenuLayout a = plain.layout(), b = banded.layout();
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.shown, b.shown);
    ASSERT_TRUE(b.band);
    EXPECT_EQ(*b.band, (Rect{page_panel.panel.x + 200, page_panel.panel.y + 8, 500, 56}));
    for (const auto& r : b.rows) EXPECT_FALSE(r && r->overlaps(*b.band));
}

TEST(MenuLayout, TheLitRowIsKeptInViewAndTheWheelTurnsTheListWithinItsEnds) {
    Menu m = menu_of(page_panel, 12);
    Settings s;
    const std::size_t shown = m.layout().shown;
    for (std::size_t i = 0; i < 11; ++i) {
        m.move(MenuMove::down, s);
        EXPECT_TRUE(m.layout().rows[m.lit]) << "lit " << m.lit;
    }
    EXPECT_EQ(m.first, 12 - shown);
    m.take(Event::wheel_turn(2), s);
    EXPECT_EQ(m.first, 12 - shown - 2) << "away from the player: up the list";
    m.take(Event::wheel_turn(100), s);
    EXPECT_EQ(m.first, 0u);
    m.take(Event::wheel_turn(-100), s);
    EXPECT_EQ(m.first, 12 - shown);
    // A list that fits does not turn.
    Menu fits = menu_of(page_panel, 3);
    fits.take(Event::wheel_turn(-5), s);
    EXPECT_EQ(fits.first, 0u);
    // Lit by id, brought into view.
    m.scroll(-100);
    ASSERT_TRUE(m.light(ItemId(MenuId::text)));
    EXPECT_EQ(m.lit, 0u);
    EXPECT_FALSE(m.light(MenuId::quit)) << "no such item";
}

TEST(MenuMoves, EachKindDoesWhatItSaysForKeysAndAGamepadAlike) {
    struct Case {
        const char* what;
        ItemId lit;
        MenuMove move;
        std::optional<ItemId> chosen;
        bool back;
        const char* changed;  // the setting changed, if any
        const char* asked;    // the setting asked of the window, if any
        bool cue;
        std::function<void(Settings&)> expect;  // what the settings become
    };
    const auto same = [](Settings&) {};
    const Case cases[] = {
        {"an action chosen", MenuId::resume, MenuMove::choose, MenuId::resume, false, nullptr,
         nullptr, false, same},
        {"an action stepped: nothing",
         MenuId::resume,
         MenuMove::right,
         {},
         false,
         nullptr,
         nullptr,
         false,
         same},
        {"a toggle chosen",
         setting_row("muted"),
         MenuMove::choose,
         {},
         false,
         "muted",
         nullptr,
         false,
         [](Settings& s) { s.muted = true; }},
        {"a toggle stepped",
         setting_row("muted"),
         MenuMove::left,
         {},
         false,
         "muted",
         nullptr,
         false,
         [](Settings& s) { s.muted = true; }},
        {"a choice chosen: the next step",
         setting_row("autosave_minutes"),
         MenuMove::choose,
         {},
         false,
         "autosave_minutes",
         nullptr,
         false,
         [](Settings& s) { s.autosave_minutes = 10; }},
        {"a choice stepped either way: the next step",
         setting_row("autosave_minutes"),
         MenuMove::left,
         {},
         false,
         "autosave_minutes",
         nullptr,
         false,
         [](Settings& s) { s.autosave_minutes = 10; }},
        {"a slider chosen: nothing",
         setting_row("volume"),
         MenuMove::choose,
         {},
         false,
         nullptr,
         nullptr,
         false,
         same},
        {"a slider stepped right, heard",
         setting_row("volume"),
         MenuMove::right,
         {},
         false,
         "volume",
         nullptr,
         true,
         [](Settings& s) { s.volume = 85; }},
        {"a slider stepped left",
         setting_row("volume"),
         MenuMove::left,
         {},
         false,
         "volume",
         nullptr,
         true,
         [](Settings& s) { s.volume = 75; }},
        {"the window's setting is asked for, not set",
         setting_row("fullscreen"),
         MenuMove::choose,
         {},
         false,
         nullptr,
         "fullscreen",
         false,
         same},
        {"a capture row chosen", bind_item(Action::jump), MenuMove::choose, bind_item(Action::jump),
         false, nullptr, nullptr, false, same},
        {"a submenu chosen", MenuId::keys, MenuMove::choose, MenuId::keys, false, nullptr, nullptr,
         false, same},
        {"a submenu stepped: nothing",
         MenuId::keys,
         MenuMove::right,
         {},
         false,
         nullptr,
         nullptr,
         false,
         same},
        {"Back chosen", MenuId::back, MenuMove::choose, {}, true, nullptr, nullptr, false, same},
        {"back from anywhere",
         setting_row("volume"),
         MenuMove::back,
         {},
         true,
         nullptr,
         nullptr,
         false,
         same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m = menu_of_every_kind();
        ASSERT_TRUE(m.light(c.lit));
        Settings s;
        const MenuDone done = m.move(c.move, s);
        EXPECT_EQ(done.chosen, c.chosen);
        EXPECT_EQ(done.back, c.back);
        EXPECT_EQ(done.changed ? done.changed->name : "", std::string(c.changed ? c.changed : ""));
        EXPECT_EQ(done.asked ? done.asked->name : "", std::string(c.asked ? c.asked : ""));
        EXPECT_EQ(done.cue, c.cue);
        Settings want;
        c.expect(want);
        EXPECT_EQ(s, want);
        EXPECT_EQ(m.lit_item().id, c.lit) << "the lit item stays";
    }
    // The same moves come from the keys and from a gamepad's d-pad, A and B, and the menu's key.
    Event p = Event::key_down(Key::other, "p");
    p.actions = {Action::menu};
    const std::pair<Event, MenuMove> moves[] = {
        {key(Key::up), MenuMove::up},
        {key(Key::down), MenuMove::down},
        {key(Key::left), MenuMove::left},
        {key(Key::right), MenuMove::right},
        {key(Key::enter), MenuMove::choose},
        {key(Key::escape), MenuMove::back},
        {p, MenuMove::back},
        {Event::pad_down(PadButton::dpad_up), MenuMove::up},
        {Event::pad_down(PadButton::dpad_down), MenuMove::down},
        {Event::pad_down(PadButton::dpad_left), MenuMove::left},
        {Event::pad_down(PadButton::dpad_right), MenuMove::right},
        {Event::pad_down(PadButton::a), MenuMove::choose},
        {Event::pad_down(PadButton::b), MenuMove::back},
        {Event::pad_down(PadButton::start), MenuMove::back},
        {Event::pad_down(PadButton::y), MenuMove::none},
        {key(Key::other), MenuMove::none},
    };
    for (const auto& [e, move] : moves) EXPECT_EQ(menu_move(e), move);
}

TEST(MenuMoves, UpAndDownStopAtTheEnds) {
    Menu m = menu_of_every_kind();
    Settings s;
    m.move(MenuMove::up, s);
    EXPECT_EQ(m.lit, 0u);
    for (int i = 0; i < 20; ++i) m.move(MenuMove::down, s);
    EXPECT_EQ(m.lit_item().id, MenuId::back);
}

TEST(MenuPointer, APressChoosesTheItemUnderItAndNothingElse) {
    Menu m = menu_of_every_kind();
    Settings s;
    const Rect keys = *m.rect_of(MenuId::keys);
    EXPECT_EQ(m.take(centre(keys), s).chosen, ItemId(MenuId::keys));
    EXPECT_EQ(m.lit_item().id, MenuId::keys);
    EXPECT_FALSE(m.take(Event::mouse_down(keys.x - 1, keys.y), s).chosen) << "beside it";
    EXPECT_FALSE(m.take(Event::mouse_down(keys.x, keys.bottom()), s).chosen) << "between two";
    EXPECT_FALSE(m.take(Event::mouse_down(keys.x + 5, keys.y + 5, 3), s).chosen)
        << "the right button";
    const MenuDone toggled = m.take(centre(*m.rect_of(setting_row("muted"))), s);
    EXPECT_TRUE(s.muted);
    EXPECT_EQ(toggled.changed, &key_of("muted"));
    // A move of the pointer lights what is under it, and nothing off the rows.
    m.point_at(keys.x + 5, keys.y + 5);
    EXPECT_EQ(m.lit_item().id, MenuId::keys);
    m.point_at(5, 5);
    EXPECT_EQ(m.lit_item().id, MenuId::keys);
}

TEST(MenuPointer, TheSliderIsDraggedFromItsTrackAndHeardWhenLetGo) {
    Menu m = menu_of_every_kind();
    Settings s;
    const Rect row = *m.rect_of(setting_row("volume"));
    const Rect t = m.track(row);
    // A press left of the track's end takes no drag; one on it sets the level there.
    EXPECT_FALSE(m.take(Event::mouse_down(t.x - 20, t.y), s).changed);
    EXPECT_FALSE(m.dragging);
    EXPECT_EQ(s.volume, 80);
    EXPECT_EQ(m.take(Event::mouse_down(t.x + t.w - 1, t.y), s).changed, &key_of("volume"));
    EXPECT_TRUE(m.dragging);
    EXPECT_EQ(s.volume, 100);
    HeldInput held;
    held.mouse_left = true;
    held.mouse_x = t.x;
    // The pointer lighting another row meanwhile changes nothing of the drag.
    m.point_at(row.x + 5, row.y + 100);
    EXPECT_EQ(m.update(held, s).changed, &key_of("volume"));
    EXPECT_EQ(s.volume, 0);
    EXPECT_FALSE(m.update(held, s).changed) << "no change, nothing told";
    const MenuDone let_go = m.take(Event::mouse_up(t.x + (t.w - 1) / 2, t.y), s);
    EXPECT_TRUE(let_go.cue);
    EXPECT_EQ(s.volume, 50);
    EXPECT_FALSE(m.dragging);
    // A drag whose release was missed ends when the button is seen up, heard too.
    m.take(Event::mouse_down(t.x, t.y), s);
    held.mouse_left = false;
    EXPECT_TRUE(m.update(held, s).cue);
    EXPECT_FALSE(m.dragging);
}

TEST(MenuTextEntry, TakesWhatIsTypedWhileLitAndReturnChoosesIt) {
    Menu m(page_panel, "New world");
    m.add_text_entry(1, "Name").add_action(MenuId::resume, "Make").add_back();
    Settings s;
    Event p = Event::key_down(Key::other, "p");
    p.actions = {Action::menu};  // the menu's key, typed as a letter here
    for (const Event& e :
         {Event::key_down(Key::other, "a"), p, Event::key_down(Key::other, "\xC3\xA9"),
          Event::key_down(Key::other, "\x07"), Event::key_down(Key::backspace),
          Event::key_down(Key::other, "z")})
        EXPECT_FALSE(m.take(e, s).back);
    EXPECT_EQ(m.items[0].text, "apz") << "a control character is not taken, Backspace takes é";
    // E and M, keys the game tells apart, type their letters too.
    m.take(Event::key_down(Key::e, "e"), s);
    m.take(Event::key_down(Key::m, "M"), s);
    EXPECT_EQ(m.items[0].text, "apzeM");
    m.take(key(Key::backspace), s);
    m.take(key(Key::backspace), s);
    EXPECT_EQ(m.take(key(Key::enter), s).chosen, ItemId(MenuId::text, 1));
    // Off the entry, typing does nothing and the menu's key goes back.
    m.take(key(Key::down), s);
    m.take(Event::key_down(Key::other, "q"), s);
    EXPECT_EQ(m.items[0].text, "apz");
    EXPECT_TRUE(m.take(p, s).back);
}

TEST(MenuChoice, AChoiceOfItsOwnValuesStepsBothWaysAndIsReadByItsScreen) {
    Menu m(page_panel, "New world");
    m.add_choice({MenuId::text, 2}, "Size", {"Small", "Medium", "Large"}).add_back();
    Settings s;
    const Settings before = s;
    EXPECT_EQ(m.take(key(Key::enter), s).stepped, ItemId(MenuId::text, 2));
    EXPECT_EQ(m.items[0].shown, 1u);
    m.move(MenuMove::right, s);
    EXPECT_EQ(m.items[0].shown, 2u);
    m.move(MenuMove::right, s);
    EXPECT_EQ(m.items[0].shown, 0u) << "after the last, the first";
    EXPECT_EQ(m.move(MenuMove::left, s).stepped, ItemId(MenuId::text, 2));
    EXPECT_EQ(m.items[0].shown, 2u) << "Left goes back, round to the last";
    m.take(centre(*m.rect_of(ItemId(MenuId::text, 2))), s);
    EXPECT_EQ(m.items[0].shown, 0u);
    EXPECT_EQ(s, before) << "no setting changed";
    EXPECT_FALSE(m.take(key(Key::enter), s).chosen) << "stepped, not chosen";
}
