// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "shell/menu_screens.h"

// A question over the menu it was asked from (which shows, dimmed, under it): its title, its
// words (three lines at most, cut with "..." past them) and two answers, the first lit. Choosing
// an answer takes the question off and tells it; going back (Esc, B, the menu's key) is the second
// answer.
class QuestionScreen : public MenuScreen {
  public:
    explicit QuestionScreen(Game& game);

    // Puts the question on top: `answered` is called with true for `yes`, false for `no`, once
    // the question is off the stack (it may ask another).
    void ask(std::string title, std::string words, std::string yes, std::string no,
             std::function<void(bool)> answered);
    void opened() override;
    bool over_menu() const override { return true; }

    // The words asked, as the head band shows them.
    const std::string& words() const { return words_; }

  private:
    void chosen(ItemId id) override;
    void went_back() override { answer(false); }
    void answer(bool yes);

    std::string words_;
    std::function<void(bool)> answered_;
};
