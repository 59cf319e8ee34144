// SPDX-License-Identifier: GPL-3.0-or-later
// The settings as the game writes them: on the save worker, off the frame, the file holding the
// last change and nothing lost at exit; a failed write told in the settings screen's band (and
// once on the world screen when the change was made there) and tried again; another copy's
// changes taken in when the settings screen opens; a file that could not be read said so, and
// replaced, keeping the old, only when the player answers the question so.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/settings.h"
#include "core/menu.h"
#include "shell/autosave.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;
using Step = FaultyFiles::Step;

namespace {
const Event esc = Event::key_down(Key::escape);
const char* const file_name = "conf/settings.json";

Event mute_key() {
    Event m = Event::key_down(Key::m);
    m.actions = {Action::mute};
    return m;
}

// The disk's files, where the settings file's staged writes wait at their sync until let go, and
// the renames of the settings file are counted.
class GatedFiles : public FaultyFiles {
  public:
    bool sync(std::FILE* f, std::string& error) override {
        {
            std::unique_lock lock(m_);
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            --waiting_;
        }
        return FaultyFiles::sync(f, error);
    }
    bool rename(const Path& from, const Path& to, std::string& error) override {
        if (to.filename() == "settings.json") {
            const std::lock_guard lock(m_);
            ++renames_;
        }
        return FaultyFiles::rename(from, to, error);
    }
    void close_gate() {
        const std::lock_guard lock(m_);
        open_ = false;
    }
    void open_gate() {
        const std::lock_guard lock(m_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until a write waits at the gate.
    void wait_for_a_write() {
        std::unique_lock lock(m_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }
    int renames() {
        const std::lock_guard lock(m_);
        return renames_;
    }

  private:
    std::mutex m_;
    std::condition_variable changed_;
    bool open_ = true;
    int waiting_ = 0;
    int renames_ = 0;
};

// A session whose game keeps its settings in a file of the scratch folder, as main sets it up.
struct Kept {
    explicit Kept(FileOps& files, const std::string& text = "")
        : s(files), file((init(text), s.dir.path() / file_name), files) {
        s.game->settings = file.values();
        s.game->keep_settings_in(file);
    }
    // The game goes first: its worker finishes the jobs it has on the file.
    ~Kept() { s.game.reset(); }
    void init(const std::string& text) {
        if (!text.empty()) s.dir.write(file_name, text);
    }
    // A frame as main runs it: the game's, then the settings handed to the worker.
    void frame(const std::vector<Event>& events = {}) {
        s.frame(events);
        s.game->settings_frame();
    }
    // Waits for the worker, then a frame takes what it did.
    void settle() {
        s.game->finish_settings();
        frame();
    }
    // A frame with a press on the settings screen's row of the setting named `name`.
    void press_row(const char* name) { frame({press_item(*s.game, setting_row(name))}); }
    Settings on_disk() { return settings_of_text(s.dir.read(file_name)); }

    Session s;
    SettingsFile file;
};
}  // namespace

// A change is handed to the save worker and the frame goes on while the disk is slow: the frame
// returns with the write still waiting. Changes made meanwhile are one write, the last change;
// and the change made at the very end is on disk when the game has finished.
TEST(SettingsWrites, OffTheFrameTheLastChangeWinsAndNothingIsLostAtExit) {
    GatedFiles files;
    Kept k(files);
    enter_standing(k.s, "{}");
    files.close_gate();
    k.frame({mute_key()});
    files.wait_for_a_write();  // the first write waits on the disk, and the frames go on
    for (int i = 0; i < 3; ++i) k.frame({mute_key()});
    EXPECT_EQ(files.renames(), 0);
    files.open_gate();
    k.settle();
    // The first change, then the last of the three made while it waited (M four times: off).
    EXPECT_EQ(files.renames(), 2);
    EXPECT_FALSE(k.on_disk().muted);
    EXPECT_EQ(k.s.dir.read(file_name), "{\n    \"muted\": false\n}\n");
    EXPECT_EQ(k.s.game->settings_notices.settings_band(), "");
    // At the end, a change of the last frame is written before finish_settings returns.
    k.s.frame({mute_key()});
    EXPECT_TRUE(k.s.game->finish_settings());
    EXPECT_TRUE(k.on_disk().muted);
}

// While the volume slider is dragged its value changes every frame: nothing is handed to the
// worker until it is let go, and then one write holds the last value.
TEST(SettingsWrites, ADraggedSliderIsWrittenOnceWhenLetGo) {
    GatedFiles files;
    Kept k(files);
    enter_standing(k.s, "{}");
    k.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_EQ(k.s.game->top(), ScreenId::settings);
    k.settle();  // the read of the file as the screen opened
    const Menu& menu = top_menu(*k.s.game);
    const Rect t = menu.track(*menu.rect_of(setting_row("volume")));
    const int y = t.y + t.h / 2;
    k.s.frame({Event::mouse_down(t.x + t.w / 2, y)}, left_held_at(t.x + t.w / 2, y));
    k.s.game->settings_frame();
    for (const int x : {t.x, t.right(), t.x + t.w / 4}) {
        k.s.frame({}, left_held_at(x, y));
        k.s.game->settings_frame();
    }
    k.s.game->world.worker().finish_settings();  // every job handed to it is done
    EXPECT_EQ(files.renames(), 0) << "nothing written while dragged";
    k.frame({Event::mouse_up(t.x + t.w / 4, y)});
    k.settle();
    EXPECT_EQ(files.renames(), 1);
    EXPECT_EQ(k.on_disk().volume, 25);
}

// A failed write says why in the settings screen's band, and once on the world screen when the
// change was made there; the next write makes that change too, and the band goes.
TEST(SettingsWrites, AFailedWriteIsToldAndItsChangeTriedAgain) {
    FaultyFiles files;
    Kept k(files);
    enter_standing(k.s, "{}");
    files.fail(Step::rename, 0, "settings");
    stderr_of([&] {
        k.frame({mute_key()});
        k.settle();
    });
    SettingsNotices& told = k.s.game->settings_notices;
    EXPECT_EQ(told.settings_band(),
              "Settings could not be saved: " + FaultyFiles::reason(Step::rename));
    // Taken by the game for the world screen's band.
    EXPECT_EQ(k.s.game->world_screen.settings_failure.text(),
              "Settings could not be saved: " + FaultyFiles::reason(Step::rename));
    EXPECT_EQ(told.take_world_band(), std::nullopt) << "told once";
    // Failing again on the settings screen: its band, and nothing more for the world screen.
    k.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_EQ(k.s.game->top(), ScreenId::settings);
    stderr_of([&] {
        k.press_row("show_mining_progress");
        k.settle();
    });
    EXPECT_NE(told.settings_band(), "");
    EXPECT_EQ(told.take_world_band(), std::nullopt);
    EXPECT_EQ(k.s.dir.read(file_name), "<missing>") << "nothing written";
    // At exit the failed write is tried once more: failing, it says so.
    const int failed_before = files.failures();
    stderr_of([&] { EXPECT_FALSE(k.s.game->finish_settings()); });
    EXPECT_GT(files.failures(), failed_before);
    files.heal();
    k.press_row("autosave_minutes");
    k.settle();
    EXPECT_EQ(told.settings_band(), "");
    const Settings disk = k.on_disk();
    EXPECT_TRUE(disk.muted) << "the first change, tried again";
    EXPECT_TRUE(disk.show_mining_progress);
    EXPECT_EQ(disk.autosave_minutes, k.s.game->settings.autosave_minutes);
}

// A write that failed, with no change after it, is tried again at exit: nothing is lost once the
// disk has room again.
TEST(SettingsWrites, AWriteThatFailedIsTriedAgainAtExit) {
    FaultyFiles files;
    Kept k(files);
    enter_standing(k.s, "{}");
    files.fail(Step::sync, 0, "settings");
    stderr_of([&] {
        k.frame({mute_key()});
        k.settle();
    });
    EXPECT_NE(k.s.game->settings_notices.settings_band(), "");
    files.heal();
    EXPECT_TRUE(k.s.game->finish_settings());
    EXPECT_TRUE(k.on_disk().muted);
}

// What another copy wrote is taken in when the settings screen opens (and only then): each
// setting this copy did not change since, the window's own apart; this copy's next write keeps
// the other's changes.
TEST(SettingsWrites, AnotherCopysChangesAreTakenInWhenTheSettingsScreenOpens) {
    PosixFiles files;
    Kept k(files, R"({"volume": 35})");
    enter_standing(k.s, "{}");
    SettingsFile other(k.s.dir.path() / file_name, files);
    Settings theirs = other.values();
    theirs.volume = 20;
    theirs.show_mining_progress = true;
    theirs.window_size = Settings::WindowSize{1000, 700};
    theirs.keys = {{"jump", {"J"}}};
    ASSERT_TRUE(other.save(theirs));
    k.frame({mute_key()});
    k.settle();
    EXPECT_EQ(k.s.game->settings.volume, 35) << "not before the settings screen opens";
    k.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_EQ(k.s.game->top(), ScreenId::settings);
    k.settle();
    const Settings& mine = k.s.game->settings;
    EXPECT_EQ(mine.volume, 20);
    EXPECT_TRUE(mine.show_mining_progress);
    EXPECT_TRUE(k.s.game->settings.show_mining_progress);
    EXPECT_EQ(mine.keys, (Settings::Bindings{{"jump", {"J"}}}));
    EXPECT_TRUE(mine.muted) << "this copy's own change";
    EXPECT_EQ(mine.window_size, std::nullopt) << "this copy's window is its own";
    // This copy's next change keeps the other's.
    k.press_row("muted");
    k.settle();
    const Settings disk = k.on_disk();
    EXPECT_FALSE(disk.muted);
    EXPECT_EQ(disk.volume, 20);
    EXPECT_EQ(disk.window_size, (Settings::WindowSize{1000, 700}));
}

// A file that could not be read at start is said so on the settings screen, with why; the first
// change made there asks whether to replace it, and it is never written over until the answer
// says so. Replace:
// the old file kept beside it as settings.json.bad, the settings as they are now in its place.
// Keep: the file stays as it is, and the game's changes are not written to it.
TEST(SettingsWrites, AFileThatCouldNotBeReadIsReplacedOnlyWhenThePlayerSaysSo) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "keep");
        PosixFiles files;
        const std::string broken = R"({"volume": 3,)";
        std::string err;
        std::unique_ptr<Kept> k;
        err = stderr_of([&] { k = std::make_unique<Kept>(files, broken); });
        SettingsNotices& told = k->s.game->settings_notices;
        EXPECT_EQ(told.settings_band(), "The settings file could not be read: not valid JSON");
        enter_standing(k->s, "{}");
        // A change elsewhere asks nothing (and writes nothing over the file).
        stderr_of([&] {
            k->frame({mute_key()});
            k->settle();
        });
        EXPECT_FALSE(told.asking());
        k->frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
        k->press_row("show_mining_progress");
        EXPECT_TRUE(told.asking());
        EXPECT_TRUE(k->s.game->settings.show_mining_progress) << "the change is made at once";
        // Asked on the question screen over the settings screen, "Replace it" lit first.
        ASSERT_EQ(k->s.game->top(), ScreenId::question);
        EXPECT_EQ(k->s.game->question.words(), told.question());
        EXPECT_EQ(lit_item(*k->s.game), ItemId(MenuId::yes));
        k->settle();
        EXPECT_EQ(k->s.dir.read(file_name), broken);
        k->frame({press_item(*k->s.game, replace ? MenuId::yes : MenuId::no)});
        EXPECT_EQ(k->s.game->top(), ScreenId::settings);
        EXPECT_FALSE(told.asking());
        stderr_of([&] { k->settle(); });
        if (replace) {
            EXPECT_EQ(k->s.dir.read(std::string(file_name) + ".bad"), broken);
            const Settings disk = k->on_disk();
            EXPECT_TRUE(disk.muted);
            EXPECT_TRUE(disk.show_mining_progress);
            EXPECT_EQ(told.settings_band(),
                      "The settings file that could not be read is kept as settings.json.bad");
            // From then on, changes are written as any other.
            k->press_row("show_mining_progress");
            k->settle();
            EXPECT_FALSE(k->on_disk().show_mining_progress);
        } else {
            EXPECT_EQ(k->s.dir.read(file_name), broken);
            EXPECT_FALSE(
                std::filesystem::exists(k->s.dir.path() / (std::string(file_name) + ".bad")));
            // Asked once: the next change asks nothing and writes nothing.
            stderr_of([&] {
                k->press_row("show_mining_progress");
                k->settle();
            });
            EXPECT_FALSE(told.asking());
            EXPECT_EQ(k->s.game->top(), ScreenId::settings);
            EXPECT_EQ(k->s.dir.read(file_name), broken);
            EXPECT_EQ(told.settings_band(),
                      "Changes are not saved: the settings file could not be read (not valid "
                      "JSON) and is kept as it is");
        }
        // The settings screen's band says what the notices say.
        k->frame();
        EXPECT_EQ(top_menu(*k->s.game).notice, told.settings_band());
    }
}

// The first change on the keys screen asks too, over it; going back from the question (Esc) is
// "Keep it as it is": the file untouched, the key bound in play, the band saying so.
TEST(SettingsWrites, AKeyBoundOverAFileThatCouldNotBeReadAsksToo) {
    PosixFiles files;
    const std::string broken = "[1, 2]";
    std::unique_ptr<Kept> k;
    stderr_of([&] { k = std::make_unique<Kept>(files, broken); });
    Game& game = *k->s.game;
    enter_standing(k->s, "{}");
    k->frame({esc});
    choose(k->s, MenuId::settings);
    EXPECT_EQ(top_menu(game).notice, "The settings file could not be read: " + k->file.refusal());
    choose(k->s, MenuId::keys);
    k->frame(keys_to_choose(game, bind_item(Action::jump)));
    ASSERT_EQ(game.keys_screen.waiting(), Action::jump);
    Event j = Event::key_down(Key::other);
    j.key_name = "J";
    k->frame({j});
    ASSERT_EQ(game.top(), ScreenId::question);
    EXPECT_EQ(game.settings.keys, (Settings::Bindings{{"jump", {"J"}}}));
    stderr_of([&] {
        k->frame({esc});
        k->settle();
    });
    EXPECT_EQ(game.top(), ScreenId::keys);
    EXPECT_EQ(game.settings.keys, (Settings::Bindings{{"jump", {"J"}}})) << "kept in play";
    EXPECT_EQ(k->s.dir.read(file_name), broken);
    EXPECT_FALSE(std::filesystem::exists(k->s.dir.path() / (std::string(file_name) + ".bad")));
    k->frame({esc});
    ASSERT_EQ(game.top(), ScreenId::settings);
    EXPECT_EQ(top_menu(game).notice, game.settings_notices.settings_band());
    EXPECT_EQ(top_menu(game).notice.rfind("Changes are not saved: ", 0), 0u)
        << top_menu(game).notice;
}

// A replacement that fails (the old file cannot be moved aside) is told as a failed write, the
// file left whole; the next change asks again, and a replacement then works.
TEST(SettingsWrites, AReplacementThatFailedIsToldAndAskedAgain) {
    FaultyFiles files;
    const std::string broken = "{\"muted\": tru";
    std::unique_ptr<Kept> k;
    stderr_of([&] { k = std::make_unique<Kept>(files, broken); });
    Game& game = *k->s.game;
    enter_standing(k->s, "{}");
    k->frame({esc});
    choose(k->s, MenuId::settings);
    files.fail(Step::rename, 0, "settings");
    k->press_row("muted");
    ASSERT_EQ(game.top(), ScreenId::question);
    stderr_of([&] {
        k->frame({press_item(game, MenuId::yes)});
        k->settle();
    });
    EXPECT_EQ(top_menu(game).notice,
              "Settings could not be saved: " + FaultyFiles::reason(Step::rename));
    EXPECT_EQ(k->s.dir.read(file_name), broken);
    files.heal();
    k->press_row("show_mining_progress");
    ASSERT_EQ(game.top(), ScreenId::question) << "asked again";
    stderr_of([&] {
        k->frame({press_item(game, MenuId::yes)});
        k->settle();
    });
    EXPECT_EQ(k->s.dir.read(std::string(file_name) + ".bad"), broken);
    const Settings disk = k->on_disk();
    EXPECT_TRUE(disk.muted);
    EXPECT_TRUE(disk.show_mining_progress);
}

// What the file held is kept through the keys screen, file to file: binding one action leaves an
// unknown action and another action's refused list as they were; Reset to defaults resets the
// game's actions alone, the unknown one kept.
TEST(SettingsWrites, TheKeysScreenKeepsWhatTheFileHeldThatItDidNotChange) {
    PosixFiles files;
    std::unique_ptr<Kept> k;
    stderr_of([&] {
        k = std::make_unique<Kept>(files, R"({"keys": {"fly": ["F"], "crafting": "bad"}})");
    });
    Game& game = *k->s.game;
    enter_standing(k->s, "{}");
    k->frame({esc});
    choose(k->s, MenuId::settings);
    choose(k->s, MenuId::keys);
    k->frame(keys_to_choose(game, bind_item(Action::jump)));
    Event j = Event::key_down(Key::other);
    j.key_name = "J";
    k->frame({j});
    stderr_of([&] { k->settle(); });
    const nlohmann::json bound = nlohmann::json::parse(k->s.dir.read(file_name));
    EXPECT_EQ(bound["keys"],
              nlohmann::json::parse(R"({"fly": ["F"], "crafting": "bad", "jump": ["J"]})"));
    choose(k->s, MenuId::reset_keys);
    stderr_of([&] { k->settle(); });
    const nlohmann::json reset = nlohmann::json::parse(k->s.dir.read(file_name));
    EXPECT_EQ(reset["keys"], nlohmann::json::parse(R"({"fly": ["F"]})"));
}

// A file broken after the start (by another copy, or by hand) is found so when the settings
// screen reads it again: said so, its writes refused as they are for a file refused at start
// (never passed for saved), and the next change there asks whether to replace it (the fullscreen
// too, which the window changes). Put right, nothing is told; broken anew, it is asked again.
TEST(SettingsWrites, AFileBrokenSinceTheStartIsToldAndAsked) {
    PosixFiles files;
    Kept k(files, R"({"volume": 35})");
    Game& game = *k.s.game;
    enter_standing(k.s, "{}");
    k.s.dir.write(file_name, "{\"volume\": ");
    stderr_of([&] {
        k.frame({esc});
        choose(k.s, MenuId::settings);
        k.settle();
    });
    EXPECT_EQ(top_menu(game).notice, "The settings file could not be read: not valid JSON");
    // The fullscreen, which the window changes, is a change made there too.
    k.press_row("fullscreen");
    ASSERT_EQ(game.top(), ScreenId::question);
    EXPECT_TRUE(game.take_fullscreen_toggle());
    k.frame({press_item(game, MenuId::no)});
    EXPECT_EQ(k.s.dir.read(file_name), "{\"volume\": ") << "kept as it is";
    // Broken anew (a file that can be read in between), it is asked again.
    k.s.dir.write(file_name, "{}");
    stderr_of([&] {
        k.frame({esc});
        choose(k.s, MenuId::settings);
        k.settle();
    });
    EXPECT_EQ(top_menu(game).notice, "") << "readable again: nothing to tell";
    EXPECT_EQ(game.settings.volume, 80) << "what the file says now taken in";
    k.s.dir.write(file_name, "{\"volume\": ");
    stderr_of([&] {
        k.frame({esc});
        choose(k.s, MenuId::settings);
        k.settle();
    });
    k.press_row("muted");
    ASSERT_EQ(game.top(), ScreenId::question);
    k.frame({press_item(game, MenuId::yes)});
    stderr_of([&] { k.settle(); });
    EXPECT_EQ(k.s.dir.read(std::string(file_name) + ".bad"), "{\"volume\": ");
    const Settings disk = k.on_disk();
    EXPECT_TRUE(disk.muted);
    EXPECT_EQ(disk.volume, 80);
    EXPECT_EQ(top_menu(game).notice,
              "The settings file that could not be read is kept as settings.json.bad");
}

// A failed write made away from the settings screen is told once where it was made: on the
// world screen in the band under the autosave's place for a few seconds (presses do not end it,
// and leaving the world and entering again tells nothing), on the start screen in its notice.
TEST(SettingsWrites, AFailedWriteAwayFromTheSettingsScreenIsToldWhereItWasMade) {
    FaultyFiles files;
    Kept k(files);
    Game& game = *k.s.game;
    files.fail(Step::rename, 0, "settings");
    const std::string told = "Settings could not be saved: " + FaultyFiles::reason(Step::rename);
    // On the start screen.
    game.settings.volume = 10;
    stderr_of([&] { k.settle(); });
    EXPECT_EQ(game.start.menu.notice, told);
    // In a world.
    enter_standing(k.s, "{}");
    EXPECT_FALSE(game.world_screen.settings_failure.showing());
    files.heal();
    k.frame({mute_key()});
    k.settle();
    ASSERT_EQ(game.settings_notices.settings_band(), "");
    files.fail(Step::rename, 0, "settings");
    stderr_of([&] {
        k.frame({mute_key()});
        k.settle();
    });
    EXPECT_EQ(game.world_screen.settings_failure.text(), told);
    k.frame({Event::key_down(Key::other)});
    EXPECT_EQ(game.world_screen.settings_failure.text(), told) << "a press does not end it";
    k.s.frames(PassingNotice::lifetime);
    EXPECT_FALSE(game.world_screen.settings_failure.showing());
    // Failing again (the retry with the next change) tells nothing more.
    stderr_of([&] {
        k.frame({mute_key()});
        k.settle();
    });
    EXPECT_FALSE(game.world_screen.settings_failure.showing());
}

// With nowhere to keep the settings (no HOME, no XDG_CONFIG_HOME), the start screen says so once
// and the settings screen's band says so; changes work in the game and nothing is written
// anywhere.
TEST(SettingsWrites, SettingsKeptNowhereAreSaidSo) {
    PosixFiles files;
    Session s(files);
    SettingsFile nowhere(std::nullopt, files);
    s.game->keep_settings_in(nowhere);
    EXPECT_EQ(s.game->settings_notices.settings_band(),
              "Settings will not be kept: neither HOME nor XDG_CONFIG_HOME is set");
    EXPECT_EQ(s.game->start.menu.notice, s.game->settings_notices.settings_band());
    enter_standing(s, "{}");
    s.frame({mute_key()});
    s.game->settings_frame();
    EXPECT_TRUE(s.game->finish_settings());
    EXPECT_TRUE(s.game->settings.muted);
}

// The notices' own rules, apart from any screen: which band shows first, when the question is
// asked, what is told once.
TEST(SettingsNotices, BandsQuestionAndOnceTold) {
    SettingsNotices n;
    EXPECT_EQ(n.settings_band(), "");
    EXPECT_FALSE(n.change_on_settings_screen()) << "a readable file: nothing to ask";
    n.not_kept();
    EXPECT_EQ(n.settings_band(),
              "Settings will not be kept: neither HOME nor XDG_CONFIG_HOME is set");
    n.file_refused("not valid JSON\x1b[2J");
    EXPECT_EQ(n.settings_band(), "The settings file could not be read: not valid JSON?[2J");
    EXPECT_TRUE(n.change_on_settings_screen());
    EXPECT_TRUE(n.asking());
    n.write_failed("No space left on device", true);
    EXPECT_EQ(n.settings_band(), "Settings could not be saved: No space left on device");
    EXPECT_EQ(n.take_world_band(), std::nullopt) << "made on the settings screen";
    n.written();
    EXPECT_TRUE(n.answer(true));
    EXPECT_FALSE(n.answer(true)) << "answered once";
    EXPECT_FALSE(n.asking());
    EXPECT_FALSE(n.change_on_settings_screen()) << "asked once a game";
    n.replaced("settings.json.bad");
    EXPECT_EQ(n.settings_band(),
              "Settings will not be kept: neither HOME nor XDG_CONFIG_HOME is set");
    // Kept as it is: the band says changes are not saved. A file refused anew asks again.
    SettingsNotices k;
    k.file_refused("not valid JSON");
    EXPECT_TRUE(k.change_on_settings_screen());
    EXPECT_FALSE(k.answer(false));
    EXPECT_EQ(k.settings_band(),
              "Changes are not saved: the settings file could not be read (not "
              "valid JSON) and is kept as it is");
    k.file_refused("not valid JSON");
    EXPECT_FALSE(k.change_on_settings_screen()) << "the same refusal: asked once";
    k.file_refused("");
    EXPECT_FALSE(k.asking());
    EXPECT_EQ(k.settings_band(), "") << "readable again: nothing to tell";
    k.answer(true);
    k.replaced("settings.json.bad");
    k.file_refused("larger than 65536 bytes");
    EXPECT_TRUE(k.change_on_settings_screen()) << "refused anew after a replacement";
    // Told once on the world screen: at the first failure after a write that worked.
    SettingsNotices w;
    w.write_failed("Read-only file system", false);
    w.write_failed("Read-only file system", false);
    EXPECT_EQ(w.take_world_band(), "Settings could not be saved: Read-only file system");
    EXPECT_EQ(w.take_world_band(), std::nullopt);
    w.written();
    w.write_failed("No space left on device", false);
    EXPECT_EQ(w.take_world_band(), "Settings could not be saved: No space left on device");
}
