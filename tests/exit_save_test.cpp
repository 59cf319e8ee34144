// SPDX-License-Identifier: GPL-3.0-or-later
// The exit save tried until it works: after each failure the player is asked, Retry saves
// again, and the game ends when a save worked or the player chose to quit without saving; with
// nobody to ask (after a signal, or no box can be shown) one failure ends it.
#include "shell/exit_save.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
using Answer = std::optional<SaveAnswer>;
constexpr auto retry = SaveAnswer::retry;
constexpr auto quit = SaveAnswer::quit_without_saving;
}  // namespace

TEST(ExitSave, SavesUntilItWorksOrThePlayerGivesUp) {
    struct Case {
        const char* what;
        std::vector<bool> saves;      // what each save returns, in order
        bool can_ask;                 // whether someone can be asked at all
        std::vector<Answer> answers;  // what each question is answered, in order
        bool saved;
        int save_calls;
        int questions;
    };
    const Case cases[] = {
        {"the first save works", {true}, true, {}, true, 1, 0},
        {"the first save works with nobody to ask", {true}, false, {}, true, 1, 0},
        {"a failure with nobody to ask", {false, true}, false, {}, false, 1, 0},
        {"one retry", {false, true}, true, {retry}, true, 2, 1},
        {"retries until it works",
         {false, false, false, true},
         true,
         {retry, retry, retry},
         true,
         4,
         3},
        {"quit at once", {false, true}, true, {quit}, false, 1, 1},
        {"a retry that fails, then quit", {false, false, true}, true, {retry, quit}, false, 2, 2},
        {"the box cannot be shown", {false, true}, true, {std::nullopt}, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int save_calls = 0, questions = 0;
        auto save = [&] {
            const bool ok = c.saves.at(static_cast<std::size_t>(save_calls));
            ++save_calls;
            return ok;
        };
        std::function<Answer()> ask;
        if (c.can_ask) ask = [&] { return c.answers.at(static_cast<std::size_t>(questions++)); };
        EXPECT_EQ(save_until_done(save, ask), c.saved);
        EXPECT_EQ(save_calls, c.save_calls);
        EXPECT_EQ(questions, c.questions);
    }
}

// With the game's own store: the reason the question shows is the failed save's, the old files
// stay whole while the player is asked, and a retry after the fault is gone writes the world.
TEST(ExitSave, ARetryAfterTheFaultIsGoneWritesTheWorldAndTheQuestionNamesTheReason) {
    TempDir dir;
    FaultyFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    dir.write("worlds/w.json", grid_to_json(flat_world()));
    dir.write("world_items/w.json", "{}");
    Game game(assets().images, assets().font, assets().small_font, store, constant(0.5));
    ASSERT_TRUE(game.enter_world("w"));
    game.world.hotbar.items.add("dirt", 7);
    const auto old_files = snapshot(dir.path());

    files.fail(FaultyFiles::Step::write);
    std::vector<std::string> reasons;
    testing::internal::CaptureStderr();
    const bool saved = save_until_done([&] { return game.exit_save(); },
                                       [&]() -> Answer {
                                           reasons.push_back(store.last_error);
                                           EXPECT_EQ(snapshot(dir.path()), old_files);
                                           // The player frees space after the second question.
                                           if (reasons.size() == 2) files.heal();
                                           return retry;
                                       });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(saved);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_NE(reasons[0].find("cannot save"), std::string::npos) << reasons[0];
    EXPECT_NE(reasons[0].find("w.json"), std::string::npos) << reasons[0];
    EXPECT_NE(err.find(reasons[0]), std::string::npos) << err;
    EXPECT_EQ(dir.read("world_items/w.json"), items_to_json(game.world.hotbar.items));
    EXPECT_NE(dir.read("world_items/w.json").find("\"dirt\": 7"), std::string::npos);
}
