// SPDX-License-Identifier: GPL-3.0-or-later
// Autosave while a world is played: after its period of play and on a loss of the focus, only
// when something changed; written from a copy on a thread of its own while the frames go on;
// a failure keeps the old files, is told once on stderr and in a band at the top of the world
// screen until a save works; the exit save follows a running autosave and writes the latest.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/world_text.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;

namespace {
// The real file layer, counting the files it opens for writing, whose sync of a file waits while
// its gate is shut: a save on the worker can be held in the middle for as long as a test wants.
class GatedFiles : public PosixFiles {
  public:
    void shut() {
        std::lock_guard lock(m_);
        shut_ = true;
    }
    void open_gate() {
        std::lock_guard lock(m_);
        shut_ = false;
        cv_.notify_all();
    }
    // Waits until a sync waits at the shut gate.
    void wait_until_held() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return waiting_ > 0; });
    }
    int opens() const { return opens_.load(); }

    std::FILE* open(const Path& path, std::string& error) override {
        ++opens_;
        return PosixFiles::open(path, error);
    }
    bool sync(std::FILE* f, std::string& error) override {
        {
            std::unique_lock lock(m_);
            ++waiting_;
            cv_.notify_all();
            cv_.wait(lock, [&] { return !shut_; });
            --waiting_;
        }
        return PosixFiles::sync(f, error);
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool shut_ = false;
    int waiting_ = 0;
    std::atomic<int> opens_{0};
};

// A session's world frames, counted from the world's entry.
struct Play {
    Session& s;
    int frames = 0;
    void frame(const std::vector<Event>& events = {}, const HeldInput& held = {}) {
        s.frame(events, held);
        ++frames;
    }
    void until(int n) {
        while (frames < n) frame();
    }
};

// Enters world "w" standing on the grass (one world frame) with an autosave every `period`
// frames.
Play enter_with_period(Session& s, int period, const std::string& items_json = "{}") {
    s.game->settings.autosave_minutes = period / 3600.0;
    enter_standing(s, items_json);
    return Play{s, 1};
}

// Mines grass cell (x, 10) of the flat world under the camera enter_standing leaves.
void mine_grass(Play& p, int x) {
    p.frame({press_cell(x, 10)});
    for (int i = 0; i < 40; ++i) p.frame();
    ASSERT_EQ(p.s.game->world.tilemap.map.name(x, 10), "air");
}

// What the world's two files hold on disk.
struct OnDisk {
    TileGrid grid;
    std::string items;
};
OnDisk on_disk(const Session& s, const std::string& name = "w") {
    std::string error;
    auto grid = parse_grid(s.dir.read("worlds/" + name + ".json"), error);
    if (!grid) throw std::runtime_error("worlds/" + name + ".json: " + error);
    return {std::move(*grid), s.dir.read("world_items/" + name + ".json")};
}
// Whether the world's files hold the game's state as it is now.
void expect_saved_now(const Session& s, const char* what) {
    const OnDisk d = on_disk(s);
    EXPECT_EQ(d.grid, s.game->world.tilemap.map) << what;
    EXPECT_EQ(d.items, items_to_json(s.game->world.hotbar.items)) << what;
    EXPECT_FALSE(s.game->unsaved_changes()) << what;
}

constexpr const char* raw_wood_items = "{\n    \"raw_wood\": 2\n}";
constexpr const char* dirt_items = "{\n    \"dirt\": 3\n}";
}  // namespace

TEST(Autosave, ThePeriodIsTheNearestWholeNumberOfFramesAndAtLeastOne) {
    const struct {
        double minutes;
        int frames;
    } cases[] = {
        {0, 0},    {5, 18000},  {1, 3600},   {0.05, 180},  {2.5, 9000},    {1440, 5184000},
        {1e-9, 1}, {0.0001, 1}, {0.0004, 1}, {0.00042, 2}, {0.01 / 60, 1}, {1.0 / 7200, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(Game::autosave_period_of(c.minutes), c.frames);
    }
}

TEST(Autosave, AfterItsPeriodOfPlayOnlyWhenSomethingChanged) {
    constexpr int period = 120;
    HeldInput walk;
    walk.right = true;
    walk.up = true;
    struct Case {
        const char* what;
        const char* items;
        std::function<void(Play&)> play;  // fewer frames than the period
        bool changes;
    };
    const Case cases[] = {
        {"standing", "{}", [](Play&) {}, false},
        {"walking and jumping", dirt_items,
         [&](Play& p) {
             for (int i = 0; i < 30; ++i) p.frame({}, walk);
         },
         false},
        {"selecting a slot, opening and closing the crafting screen", raw_wood_items,
         [](Play& p) {
             p.frame({press_slot(0)});
             p.frame({Event::key_down(Key::e, "e")});
             p.frame({Event::mouse_down(92, 162)});  // a pickaxe it cannot make
             p.frame({Event::key_down(Key::e, "e")});
         },
         false},
        {"mining let go before the tile breaks", "{}",
         [](Play& p) {
             p.frame({press_cell(7, 10)});
             for (int i = 0; i < 20; ++i) p.frame();
             p.frame({Event::mouse_up(0, 0)});
             for (int i = 0; i < 30; ++i) p.frame();
         },
         false},
        {"mining grass", "{}", [](Play& p) { mine_grass(p, 7); }, true},
        {"placing a block", dirt_items,
         [](Play& p) {
             p.frame({press_slot(0)});
             p.frame({press_cell(9, 9)});
             ASSERT_EQ(p.s.game->world.tilemap.map.name(9, 9), "dirt");
         },
         true},
        {"crafting wood", raw_wood_items,
         [](Play& p) {
             p.frame({Event::key_down(Key::e, "e")});
             p.frame({Event::mouse_down(92, 92)});
             ASSERT_EQ(p.s.game->world.hotbar.items.get("wood"), 3);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GatedFiles files;
        Session s(files);
        Play p = enter_with_period(s, period, c.items);
        const auto entered = snapshot(s.dir.path());
        const int opens_at_entry = files.opens();
        c.play(p);
        ASSERT_LT(p.frames, period);
        EXPECT_EQ(s.game->unsaved_changes(), c.changes);
        p.until(period - 1);
        s.game->finish_autosave();
        EXPECT_EQ(files.opens(), opens_at_entry) << "saved before the period was over";
        p.frame();
        s.game->finish_autosave();
        if (c.changes) {
            expect_saved_now(s, "at the end of the period");
        } else {
            EXPECT_EQ(files.opens(), opens_at_entry) << "a file was written with nothing changed";
            EXPECT_EQ(snapshot(s.dir.path()), entered);
        }
        // Saved once, the world is not saved again at the next period without a change.
        const int opens_after = files.opens();
        p.until(3 * period);
        s.game->finish_autosave();
        EXPECT_EQ(files.opens(), opens_after) << "saved again with nothing changed since";
    }
}

TEST(Autosave, OnALossOfTheFocusAfterAChangeAndNeverWhenTurnedOff) {
    struct Case {
        const char* what;
        int period;
        const char* items;
        std::function<void(Play&)> play;
        bool saved;
    };
    const Case cases[] = {
        {"a change, then the focus lost", 100000, "{}", [](Play& p) { mine_grass(p, 7); }, true},
        {"nothing changed", 100000, "{}", [](Play&) {}, false},
        {"a craft, the focus lost on the crafting screen", 100000, raw_wood_items,
         [](Play& p) {
             p.frame({Event::key_down(Key::e, "e")});
             p.frame({Event::mouse_down(92, 92)});
         },
         true},
        {"autosave turned off", 0, "{}", [](Play& p) { mine_grass(p, 7); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GatedFiles files;
        Session s(files);
        Play p = enter_with_period(s, c.period, c.items);
        const auto entered = snapshot(s.dir.path());
        const int opens_at_entry = files.opens();
        c.play(p);
        p.frame({Event::focus_lost()});
        s.game->finish_autosave();
        if (c.saved) {
            expect_saved_now(s, "after the focus was lost");
        } else {
            // Turned off, not even a long play writes anything.
            p.until(600);
            s.game->finish_autosave();
            EXPECT_EQ(files.opens(), opens_at_entry) << "a file was written";
            EXPECT_EQ(snapshot(s.dir.path()), entered);
        }
    }
}

// The save is written from the copy taken in its frame: frames go on (mining included) while
// the worker is held in the middle of the save, and what they change is not in that save.
TEST(Autosave, PlayGoesOnWhileItIsWrittenFromTheCopyTakenInItsFrame) {
    GatedFiles files;
    Session s(files);
    Play p = enter_with_period(s, 100000);
    mine_grass(p, 7);
    const TileGrid copied = s.game->world.tilemap.map;
    const ItemCounts copied_items = s.game->world.hotbar.items;
    files.shut();
    p.frame({Event::focus_lost()});
    files.wait_until_held();
    // 41 frames while the save is held: none of them waits for it.
    mine_grass(p, 9);
    EXPECT_TRUE(s.game->autosave_running());
    // A second loss of the focus while it runs is kept for when it is done.
    p.frame({Event::focus_lost()});
    files.open_gate();
    s.game->finish_autosave();
    const OnDisk first = on_disk(s);
    EXPECT_EQ(first.grid, copied);
    EXPECT_EQ(first.items, items_to_json(copied_items));
    EXPECT_TRUE(s.game->unsaved_changes());
    p.frame();
    s.game->finish_autosave();
    expect_saved_now(s, "the focus lost again while the first save ran");
}

TEST(Autosave, TheExitSaveFollowsARunningAutosaveAndWritesTheLatestState) {
    GatedFiles files;
    Session s(files);
    Play p = enter_with_period(s, 100000);
    mine_grass(p, 7);
    files.shut();
    p.frame({Event::focus_lost()});
    files.wait_until_held();
    mine_grass(p, 9);
    p.frame({Event::quit()});
    ASSERT_FALSE(s.game->running);
    // The autosave goes on from where it was held as the exit save starts.
    files.open_gate();
    ASSERT_TRUE(s.game->exit_save());
    expect_saved_now(s, "after the exit save");
    EXPECT_EQ(s.game->world.tilemap.map.name(9, 10), "air");
    for (const auto& [path, text] : snapshot(s.dir.path(), Tree::names))
        EXPECT_EQ(path.find(".tmp"), std::string::npos) << path << " left behind";
}

// Entering another world waits for the autosave of the one left, which writes that world's
// copy, and no save of the world left follows.
TEST(Autosave, EnteringAnotherWorldWaitsForTheAutosaveOfTheWorldLeft) {
    GatedFiles files;
    Session s(files);
    Play p = enter_with_period(s, 200);
    mine_grass(p, 7);
    const TileGrid copied = s.game->world.tilemap.map;
    s.dir.write("worlds/b.json", grid_to_json(flat_world()));
    s.dir.write("world_items/b.json", "{}");
    files.shut();
    p.frame({Event::focus_lost()});
    std::jthread opener([&] {
        files.wait_until_held();
        files.open_gate();
    });
    ASSERT_TRUE(s.game->enter_world("b"));
    opener.join();
    EXPECT_EQ(on_disk(s, "w").grid, copied);
    EXPECT_EQ(on_disk(s, "w").items, "{\n    \"dirt\": 1\n}");
    EXPECT_FALSE(s.game->unsaved_changes());
    const auto entered = snapshot(s.dir.path());
    const int opens = files.opens();
    for (int i = 0; i < 500; ++i)
        s.frame(i % 100 == 0 ? std::vector{Event::focus_lost()} : std::vector<Event>{});
    s.game->finish_autosave();
    EXPECT_EQ(files.opens(), opens);
    EXPECT_EQ(snapshot(s.dir.path()), entered);
}

TEST(Autosave, AFailureKeepsTheOldFilesIsToldOnceAndShownUntilASaveWorks) {
    constexpr int period = 100;
    FaultyFiles files;
    Session s(files);
    Play p = enter_with_period(s, period);
    mine_grass(p, 7);
    p.frame();
    const std::vector<DrawCall> clean_frame = s.recording().calls();
    const auto old_files = snapshot(s.dir.path());

    files.fail(FaultyFiles::Step::write);
    const std::string err = stderr_of([&] {
        p.until(period);
        s.game->finish_autosave();
    });
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_NE(err.find("cannot save"), std::string::npos) << err;
    EXPECT_NE(err.find(FaultyFiles::reason(FaultyFiles::Step::write)), std::string::npos) << err;
    EXPECT_EQ(snapshot(s.dir.path()), old_files);
    EXPECT_TRUE(s.game->unsaved_changes());
    EXPECT_EQ(s.game->world.autosave_notice,
              "Autosave failed: " + FaultyFiles::reason(FaultyFiles::Step::write));

    // Drawn last, over the world: the band at the top and the notice in white; the rest of the
    // frame as before.
    p.frame();
    const std::vector<DrawCall>& calls = s.recording().calls();
    ASSERT_EQ(calls.size(), clean_frame.size() + 2);
    EXPECT_TRUE(std::equal(clean_frame.begin(), clean_frame.end(), calls.begin()));
    const DrawCall& band = calls[calls.size() - 2];
    const DrawCall& words = calls.back();
    EXPECT_EQ(band.kind, DrawCall::Kind::fill_rect);
    EXPECT_EQ(band.rect, Game::autosave_notice_rect);
    EXPECT_EQ(band.rect, (Rect{0, 0, 800, 28}));
    EXPECT_EQ(words.kind, DrawCall::Kind::text);
    EXPECT_EQ(words.words, s.game->world.autosave_notice);
    EXPECT_EQ(words.font, &assets().small_font);
    EXPECT_EQ(rgb(words.colour), (Rgb{255, 255, 255}));
    EXPECT_EQ(words.rect.x, 10);
    EXPECT_EQ(words.rect.y, 3);

    // Not tried again before the next period; tried then, and told again.
    const int writes = files.calls();
    p.until(2 * period - 1);
    s.game->finish_autosave();
    EXPECT_EQ(files.calls(), writes);
    EXPECT_EQ(line_count(stderr_of([&] {
                  p.frame();
                  s.game->finish_autosave();
              })),
              1);
    EXPECT_GT(files.calls(), writes);
    EXPECT_EQ(snapshot(s.dir.path()), old_files);

    // Once the disk takes it again, the next period's save works and the band goes.
    files.heal();
    EXPECT_EQ(stderr_of([&] {
                  p.until(3 * period);
                  s.game->finish_autosave();
              }),
              "");
    expect_saved_now(s, "the save after the fault went");
    EXPECT_EQ(s.game->world.autosave_notice, "");
    p.frame();
    EXPECT_EQ(s.recording().calls(), clean_frame);
}

// The exit save that works after a failed autosave clears its notice; the exit save's own
// failure is the box's to tell, not the band's.
TEST(Autosave, TheExitSaveAfterAFailedAutosaveWritesTheLatestState) {
    FaultyFiles files;
    Session s(files);
    Play p = enter_with_period(s, 100000);
    mine_grass(p, 7);
    files.fail(FaultyFiles::Step::rename);
    stderr_of([&] {
        p.frame({Event::focus_lost()});
        s.game->finish_autosave();
    });
    ASSERT_NE(s.game->world.autosave_notice, "");
    files.heal();
    mine_grass(p, 9);
    ASSERT_TRUE(s.game->exit_save());
    expect_saved_now(s, "after the exit save");
    EXPECT_EQ(s.game->world.autosave_notice, "");
}
