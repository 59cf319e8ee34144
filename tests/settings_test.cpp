// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings file: read leniently, written with the care of a world file, never
// written over when it could not be read.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "stderr_of.h"
#include "support.h"

using qt_test::FaultyFiles;
using qt_test::stderr_of;
using qt_test::TempDir;
using Step = FaultyFiles::Step;

namespace {
const char* const file_name = "conf/quarrytale/settings.json";

struct Read {
    Settings values;
    std::string err;
};

Read read_text(const TempDir& dir, const std::string& text) {
    dir.write(file_name, text);
    PosixFiles files;
    Read r;
    r.err = stderr_of([&] { r.values = SettingsFile(dir.path() / file_name, files).values(); });
    return r;
}
}  // namespace

TEST(SettingsPath, FollowsTheBaseDirectoryRules) {
    EXPECT_EQ(settings_path("/x/cfg", "/home/p"), "/x/cfg/quarrytale/settings.json");
    EXPECT_EQ(settings_path(nullptr, "/home/p"), "/home/p/.config/quarrytale/settings.json");
    // A relative or empty XDG_CONFIG_HOME is ignored, so the file never hangs on the start folder.
    EXPECT_EQ(settings_path("cfg", "/home/p"), "/home/p/.config/quarrytale/settings.json");
    EXPECT_EQ(settings_path("", "/home/p"), "/home/p/.config/quarrytale/settings.json");
    EXPECT_EQ(settings_path(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(settings_path("rel", "also-rel"), std::nullopt);
}

TEST(SettingsFile, MissingFileOrKeysGiveTheDefaultsSilently) {
    TempDir dir;
    PosixFiles files;
    std::string err = stderr_of([&] {
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), Settings{});
        EXPECT_EQ(SettingsFile(std::nullopt, files).values(), Settings{});
    });
    EXPECT_EQ(err, "");
    const Read r = read_text(dir, "{}");
    EXPECT_EQ(r.values, Settings{});
    EXPECT_EQ(r.err, "");
}

TEST(SettingsFile, ReadsEveryKey) {
    TempDir dir;
    const Read r = read_text(dir, R"({"autosave_minutes": 0, "fullscreen": true, "maximized": true,
        "window_size": [1024, 700], "volume": 35, "muted": true, "from_a_later_game": [1]})");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.values.autosave_minutes, 0);
    EXPECT_TRUE(r.values.fullscreen);
    EXPECT_TRUE(r.values.maximized);
    ASSERT_TRUE(r.values.window_size);
    EXPECT_EQ(*r.values.window_size, (Settings::WindowSize{1024, 700}));
    EXPECT_EQ(r.values.volume, 35);
    EXPECT_TRUE(r.values.muted);
}

TEST(SettingsFile, AValueOutOfItsRangeOrKindGivesItsDefaultAndOneLine) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {R"({"autosave_minutes": -1})", "autosave_minutes"},
        {R"({"autosave_minutes": 1441})", "autosave_minutes"},
        {R"({"autosave_minutes": 2.5})", "autosave_minutes"},
        {R"({"autosave_minutes": "5"})", "autosave_minutes"},
        {R"({"autosave_minutes": 18446744073709551615})", "autosave_minutes"},
        {R"({"fullscreen": 1})", "fullscreen"},
        {R"({"maximized": "true"})", "maximized"},
        {R"({"window_size": [800]})", "window_size"},
        {R"({"window_size": [800, 0]})", "window_size"},
        {R"({"window_size": [800, 600, 1]})", "window_size"},
        {R"({"window_size": {"w": 800, "h": 600}})", "window_size"},
        {R"({"window_size": [99999, 600]})", "window_size"},
        {R"({"volume": 101})", "volume"},
        {R"({"volume": null})", "volume"},
        {R"({"muted": "yes"})", "muted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const Read r = read_text(dir, c.text);
        EXPECT_EQ(r.values, Settings{});
        EXPECT_EQ(qt_test::line_count(r.err), 1);
        EXPECT_NE(r.err.find(std::string("\"") + c.key + "\" must be"), std::string::npos);
        EXPECT_NE(r.err.find((dir.path() / file_name).string()), std::string::npos);
    }
    // The other keys still count.
    TempDir dir;
    const Read r = read_text(dir, R"({"volume": 500, "muted": true})");
    EXPECT_EQ(r.values.volume, 80);
    EXPECT_TRUE(r.values.muted);
}

TEST(SettingsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    const char* const texts[] = {"", "{", "[]", "5", "\"text\"", "{\"volume\": 3,}", "\xff\xfe{}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TempDir dir;
        const Read r = read_text(dir, text);
        EXPECT_EQ(r.values, Settings{});
        EXPECT_EQ(qt_test::line_count(r.err), 1);
        EXPECT_NE(r.err.find("left as it is"), std::string::npos);

        PosixFiles files;
        SettingsFile file(dir.path() / file_name, files);
        Settings changed = file.values();
        changed.muted = true;
        std::string err = stderr_of([&] {
            EXPECT_FALSE(file.save(changed));
            EXPECT_FALSE(file.save(changed));
        });
        EXPECT_EQ(qt_test::line_count(err), 1);  // told once
        EXPECT_TRUE(file.values().muted);        // kept for the rest of the game
        EXPECT_EQ(dir.read(file_name), text);
    }
    // A folder, or a file past the size limit, where the file should be.
    TempDir dir;
    std::filesystem::create_directories(dir.path() / file_name);
    PosixFiles files;
    const std::string err = stderr_of(
        [&] { EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), Settings{}); });
    EXPECT_NE(err.find("a folder"), std::string::npos);
    TempDir big;
    const Read r = read_text(big, "{\"volume\": 3" + std::string(100000, ' ') + "}");
    EXPECT_EQ(r.values.volume, 80);
    EXPECT_NE(r.err.find("larger than"), std::string::npos);
}

TEST(SettingsFile, SavingWritesTheChangedAndTheStoredKeysAndKeepsUnknownOnes) {
    TempDir dir;
    dir.write(file_name, R"({"from_a_later_game": {"a": 1}, "volume": 35})");
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    Settings s = file.values();
    s.fullscreen = true;
    s.window_size = Settings::WindowSize{1280, 960};
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(dir.read(file_name), R"({
    "from_a_later_game": {
        "a": 1
    },
    "volume": 35,
    "fullscreen": true,
    "window_size": [
        1280,
        960
    ]
}
)");
    // Read back, it gives what was saved; nothing staged is left.
    EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), s);
    EXPECT_EQ(qt_test::snapshot(dir.path() / "conf/quarrytale", qt_test::Tree::names).size(), 1u);
}

TEST(SettingsFile, MakesItsFoldersAndWritesNothingWhenNothingChanged) {
    TempDir dir;
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    ASSERT_TRUE(file.save(file.values()));  // nothing chosen: still no file
    EXPECT_FALSE(std::filesystem::exists(dir.path() / file_name));
    Settings s = file.values();
    s.muted = true;
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(dir.read(file_name), "{\n    \"muted\": true\n}\n");
    const auto before = std::filesystem::last_write_time(dir.path() / file_name);
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(std::filesystem::last_write_time(dir.path() / file_name), before);
    // No path: nothing is written, but the values are kept.
    SettingsFile nowhere(std::nullopt, files);
    ASSERT_TRUE(nowhere.save(s));
    EXPECT_TRUE(nowhere.values().muted);
}

TEST(SettingsFile, AFailedWriteAtAnyStepLeavesTheOldFileWhole) {
    for (const Step step : FaultyFiles::write_steps) {
        SCOPED_TRACE(FaultyFiles::name(step));
        TempDir dir;
        const std::string old = "{\"volume\": 35}";
        if (step != Step::create_dir) dir.write(file_name, old);
        FaultyFiles files;
        SettingsFile file(dir.path() / file_name, files);
        Settings s = file.values();
        s.volume = 10;
        files.fail(step);
        bool saved = true;
        const std::string err = stderr_of([&] { saved = file.save(s); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(qt_test::line_count(err), 1);
        EXPECT_NE(err.find(FaultyFiles::reason(step)), std::string::npos);
        if (step == Step::create_dir) {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / file_name));
        } else if (step != Step::sync_dir) {
            // Nothing staged is left, and the old file is as it was.
            EXPECT_EQ(qt_test::snapshot(dir.path() / "conf/quarrytale", qt_test::Tree::files),
                      (std::map<std::string, std::string>{{"settings.json", old}}));
        }
        // Healed, the same change is written.
        files.heal();
        ASSERT_TRUE(file.save(s));
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values().volume, 10);
    }
}
