// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings file: read leniently, written with the care of a world file, never
// written over when it could not be read.
#include "base/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "stderr_of.h"
#include "support_files.h"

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
        {R"({"autosave_minutes": "5"})", "autosave_minutes"},
        {R"({"autosave_minutes": 18446744073709551615})", "autosave_minutes"},
        {R"({"autosave_minutes": -0.01})", "autosave_minutes"},
        {R"({"autosave_minutes": 1440.5})", "autosave_minutes"},
        {R"({"autosave_minutes": true})", "autosave_minutes"},
        {R"({"autosave_minutes": null})", "autosave_minutes"},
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

TEST(SettingsFile, TheLineAboutARefusedValueSaysWhatTheKeyTakesAndWhatIsUsed) {
    const struct {
        const char* text;
        const char* tail;
    } cases[] = {
        {R"({"autosave_minutes": -1})",
         R"("autosave_minutes" must be a number from 0 to 1440; using 5)"},
        {R"({"fullscreen": 1})", R"("fullscreen" must be true or false; using false)"},
        {R"({"window_size": [0, 5]})",
         R"("window_size" must be [width, height], whole numbers from 1 to 32768; using the game's own size)"},
        {R"({"volume": 101})", R"("volume" must be a whole number from 0 to 100; using 80)"},
        {R"({"muted": "yes"})", R"("muted" must be true or false; using false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const Read r = read_text(dir, c.text);
        EXPECT_EQ(r.err, "quarrytale: settings " + (dir.path() / file_name).string() + ": " +
                             c.tail + "\n");
    }
}

namespace {
// A value of the key's kind in its range that is not its default, with its text in the file.
struct Sample {
    Settings settings;
    std::string json;
};
Sample sample_of(const SettingKey& key) {
    Sample out;
    std::visit(
        [&](auto member) {
            auto& v = out.settings.*member;
            using T = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                v = static_cast<int>(key.hi) - 1;
                out.json = std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                v = key.lo + 0.25;
                out.json = "0.25";
            } else if constexpr (std::is_same_v<T, bool>) {
                v = !v;
                out.json = v ? "true" : "false";
            } else {
                v = Settings::WindowSize{static_cast<int>(key.lo), static_cast<int>(key.hi)};
                out.json = "[\n        " + std::to_string(v->w) + ",\n        " +
                           std::to_string(v->h) + "\n    ]";
            }
        },
        key.member);
    return out;
}

// Values that are not of the key's kind, or out of its range.
std::vector<std::string> refused_of(const SettingKey& key) {
    std::vector<std::string> out{"\"x\"", "null", "{}", "[]"};
    const auto text = [](double n) {
        std::ostringstream s;
        s << std::setprecision(10) << n;
        return s.str();
    };
    switch (key.kind()) {
        case SettingKey::Kind::whole:
            out.insert(out.end(), {text(key.lo - 1), text(key.hi + 1), text(key.lo + 0.5), "true"});
            break;
        case SettingKey::Kind::number:
            out.insert(out.end(), {text(key.lo - 0.001), text(key.hi + 0.001), "true"});
            break;
        case SettingKey::Kind::flag:
            out.insert(out.end(), {"0", "1", "\"true\""});
            break;
        case SettingKey::Kind::size:
            out.insert(out.end(), {"[" + text(key.lo - 1) + ", " + text(key.lo) + "]",
                                   "[" + text(key.hi) + ", " + text(key.hi + 1) + "]",
                                   "[" + text(key.lo) + "]", "[1.5, 2]", "true"});
            break;
    }
    return out;
}
}  // namespace

TEST(SettingsFile, EveryKeyIsItsDefaultWhenMissingRefusedWhenWrongAndKeptWhenSaved) {
    std::set<std::string> names;
    for (const SettingKey& key : setting_keys) {
        SCOPED_TRACE(key.name);
        EXPECT_TRUE(names.insert(key.name).second) << "a key twice";
        const Sample sample = sample_of(key);
        ASSERT_NE(sample.settings, Settings{}) << "the sample is the default";
        // Every other key given, this one missing: its default, silently.
        {
            TempDir dir;
            std::string text = "{";
            Settings others;
            for (const SettingKey& other : setting_keys) {
                if (&other == &key) continue;
                const Sample o = sample_of(other);
                text +=
                    (text.size() > 1 ? ", \"" : "\"") + std::string(other.name) + "\": " + o.json;
                std::visit([&](auto m) { others.*m = o.settings.*m; }, other.member);
            }
            const Read r = read_text(dir, text + "}");
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.values, others);
        }
        // Of the wrong kind or out of range: its default, and one line saying what it takes.
        for (const std::string& value : refused_of(key)) {
            SCOPED_TRACE(value);
            TempDir dir;
            const Read r = read_text(dir, "{\"" + std::string(key.name) + "\": " + value + "}");
            EXPECT_EQ(r.values, Settings{});
            EXPECT_EQ(r.err, "quarrytale: settings " + (dir.path() / file_name).string() + ": \"" +
                                 key.name + "\" must be " + setting_takes(key) + "; using " +
                                 setting_text(key, Settings{}) + "\n");
        }
        // Saved alone into a new file, and read back.
        TempDir dir;
        PosixFiles files;
        SettingsFile file(dir.path() / file_name, files);
        ASSERT_TRUE(file.save(sample.settings));
        EXPECT_EQ(dir.read(file_name),
                  "{\n    \"" + std::string(key.name) + "\": " + sample.json + "\n}\n");
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), sample.settings);
        // Set back to its default, it is written as the default (a size: left out).
        SettingsFile again(dir.path() / file_name, files);
        ASSERT_TRUE(again.save(Settings{}));
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), Settings{});
    }
}

TEST(SettingsFile, AutosaveMinutesTakeFractionsAndWholeNumbersStayWhole) {
    const struct {
        const char* text;
        double minutes;
    } cases[] = {
        {"0", 0},       {"0.05", 0.05}, {"2.5", 2.5},     {"1", 1},
        {"1440", 1440}, {"1e-9", 1e-9}, {"1440.0", 1440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const Read r = read_text(dir, std::string(R"({"autosave_minutes": )") + c.text + "}");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.values.autosave_minutes, c.minutes);
    }
    // Written again, a whole number is written whole, a fraction as the shortest text that reads
    // back the same.
    const struct {
        double minutes;
        const char* written;
    } writes[] = {{1, "1"}, {0, "0"}, {1440, "1440"}, {0.05, "0.05"}, {2.5, "2.5"}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.written);
        TempDir dir;
        dir.write(file_name, R"({"muted": true})");
        PosixFiles files;
        SettingsFile file(dir.path() / file_name, files);
        Settings s = file.values();
        s.autosave_minutes = w.minutes;
        ASSERT_TRUE(file.save(s));
        EXPECT_EQ(dir.read(file_name),
                  std::string("{\n    \"muted\": true,\n    \"autosave_minutes\": ") + w.written +
                      "\n}\n");
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values().autosave_minutes, w.minutes);
    }
    // A file that holds 1, written again for another key, still holds 1.
    TempDir dir;
    dir.write(file_name, R"({"autosave_minutes": 1})");
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    Settings s = file.values();
    s.muted = true;
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(dir.read(file_name), "{\n    \"autosave_minutes\": 1,\n    \"muted\": true\n}\n");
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

namespace {
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// Where the keys of setting_keys are told, key by key: what it takes and its default, as the
// line about a refused value says them.
struct Told {
    std::string takes;
    std::string default_text;
};

void expect_every_key_told(const std::map<std::string, Told>& told) {
    for (const SettingKey& key : setting_keys) {
        SCOPED_TRACE(key.name);
        const auto it = told.find(key.name);
        ASSERT_NE(it, told.end()) << "not told";
        EXPECT_EQ(it->second.takes, setting_takes(key));
        EXPECT_EQ(it->second.default_text, setting_text(key, Settings{}));
    }
    for (const auto& [name, _] : told) {
        const bool known = std::any_of(std::begin(setting_keys), std::end(setting_keys),
                                       [&](const SettingKey& k) { return name == k.name; });
        EXPECT_TRUE(known) << "told, but the game has no key " << name;
    }
}
}  // namespace

// The README's table of the keys (| `key` | takes | default |), and every key named in
// backquotes in a paragraph about the settings file.
TEST(SettingsDocs, TheReadmeTellsEveryKeyAndNoOther) {
    const auto lines = lines_of("README.md");
    ASSERT_FALSE(lines.empty()) << "README.md not found from " << std::filesystem::current_path();
    std::map<std::string, Told> told;
    const auto head = std::find(lines.begin(), lines.end(), "| key | takes | default |");
    ASSERT_NE(head, lines.end()) << "no table of the settings' keys";
    for (auto it = head + 2; it != lines.end() && it->starts_with("|"); ++it) {
        std::vector<std::string> cells;
        std::istringstream row(it->substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trimmed(cell));
        ASSERT_EQ(cells.size(), 3u) << *it;
        ASSERT_TRUE(cells[0].size() > 2 && cells[0].front() == '`' && cells[0].back() == '`')
            << *it;
        const std::string name = cells[0].substr(1, cells[0].size() - 2);
        EXPECT_TRUE(told.emplace(name, Told{cells[1], cells[2]}).second) << "twice: " << name;
    }
    expect_every_key_told(told);

    // A paragraph about the settings file names no key the table lacks.
    std::string paragraph;
    int about_settings = 0;
    const auto check = [&] {
        if (paragraph.find("settings.json") == std::string::npos) return;
        ++about_settings;
        for (std::size_t at = paragraph.find('`'); at != std::string::npos;) {
            const std::size_t end = paragraph.find('`', at + 1);
            if (end == std::string::npos) break;
            std::string word = paragraph.substr(at + 1, end - at - 1);
            if (word.size() > 2 && word.front() == '"' && word.back() == '"')
                word = word.substr(1, word.size() - 2);
            const bool a_name =
                !word.empty() &&
                word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
            if (a_name) {
                EXPECT_TRUE(told.contains(word)) << "named in the README, not a key: " << word;
            }
            at = paragraph.find('`', end + 1);
        }
    };
    for (const std::string& line : lines) {
        if (trimmed(line).empty()) {
            check();
            paragraph.clear();
        } else {
            paragraph += line + " ";
        }
    }
    check();
    EXPECT_GE(about_settings, 3);
}

// The manual page's SETTINGS section: a tagged paragraph for each key, whose text begins with
// what it takes and its default.
TEST(SettingsDocs, TheManualPageTellsEveryKeyAndNoOther) {
    const auto lines = lines_of("packaging/quarrytale.6.in");
    ASSERT_FALSE(lines.empty());
    const auto head = std::find(lines.begin(), lines.end(), ".SH SETTINGS");
    ASSERT_NE(head, lines.end()) << "no SETTINGS section";
    std::map<std::string, Told> told;
    for (auto it = head + 1; it != lines.end() && !it->starts_with(".SH"); ++it) {
        if (*it != ".TP") continue;
        ASSERT_TRUE(it + 2 < lines.end());
        ASSERT_TRUE(it[1].starts_with(".B ")) << it[1];
        const std::string name = it[1].substr(3);
        // "<takes>, <default> when not given: ..."
        std::string text = it[2];
        for (auto more = it + 3; more != lines.end() && !more->starts_with("."); ++more)
            text += " " + *more;
        const auto given = text.find(" when not given");
        ASSERT_NE(given, std::string::npos) << text;
        const auto comma = text.rfind(", ", given);
        ASSERT_NE(comma, std::string::npos) << text;
        EXPECT_TRUE(told.emplace(name, Told{text.substr(0, comma),
                                            text.substr(comma + 2, given - comma - 2)})
                        .second)
            << "twice: " << name;
    }
    expect_every_key_told(told);
}
