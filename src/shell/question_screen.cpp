// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/question_screen.h"

#include <utility>

#include "shell/game.h"

namespace {
// The words' band, under the title: three lines of the small font.
constexpr Rect words_band{20, 56, 560, 3 * Menu::head_line_h};

Menu question_menu(std::string title, std::string yes, std::string no) {
    Menu m(question_panel, std::move(title));
    m.add_action(MenuId::yes, std::move(yes))
        .add_action(MenuId::no, std::move(no))
        .with_head_band(words_band, false);
    return m;
}
}  // namespace

QuestionScreen::QuestionScreen(Game& game)
    : MenuScreen(ScreenId::question, game, question_menu({}, "Yes", "No")) {}

void QuestionScreen::ask(std::string title, std::string words, std::string yes, std::string no,
                         std::function<void(bool)> answered) {
    menu = question_menu(std::move(title), std::move(yes), std::move(no));
    words_ = std::move(words);
    answered_ = std::move(answered);
    game_.open(*this);
}

void QuestionScreen::opened() {
    MenuScreen::opened();
    menu.notice = words_;
}

void QuestionScreen::chosen(ItemId id) {
    if (id.id == MenuId::yes) answer(true);
    if (id.id == MenuId::no) answer(false);
}

void QuestionScreen::answer(bool yes) {
    // Taken off first: the answer may ask the next question on this same screen.
    auto answered = std::exchange(answered_, nullptr);
    game_.back();
    if (answered) answered(yes);
}
