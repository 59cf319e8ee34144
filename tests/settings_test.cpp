// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings file: read leniently, written with the care of a world file, never
// written over when it could not be read.
#include "base/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/utf8_text.h"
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
            } else if constexpr (std::is_same_v<T, Settings::Bindings>) {
                v = {{"jump", {"W"}}};
                out.json = "{\n        \"jump\": [\n            \"W\"\n        ]\n    }";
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
    // (An empty object of bindings binds nothing: every action has its default keys.)
    std::vector<std::string> out{"\"x\"", "null", "[]"};
    if (key.kind() != SettingKey::Kind::bindings) out.push_back("{}");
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
        case SettingKey::Kind::bindings: {
            std::string many = "{";
            for (std::size_t i = 0; i <= max_bound_actions; ++i)
                many += (i ? ", \"a" : "\"a") + std::to_string(i) + "\": []";
            out.insert(out.end(), {"true", "1", "[[\"W\"]]", "[{\"jump\": [\"W\"]}]", many + "}"});
            break;
        }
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

TEST(SettingsFileKeys, EachActionsListIsReadOrRefusedOnItsOwn) {
    const std::string long_name(max_key_name_bytes + 1, 'K');
    std::string nine = "[";
    for (std::size_t i = 0; i <= max_keys_per_action; ++i)
        nine += (i ? ", \"" : "\"") + std::string(1, static_cast<char>('A' + i)) + "\"";
    nine += "]";
    std::string huge = "[";
    for (int i = 0; i < 10000; ++i) huge += i ? ", \"W\"" : "\"W\"";
    huge += "]";
    const struct {
        const char* what;
        std::string keys;  // the object of "keys"
        Settings::Bindings read;
        std::vector<std::string> refused;  // the actions told about, in order
    } cases[] = {
        {"good lists, in the file's order",
         R"({"jump": ["Up", "W", "Space"], "walk_left": ["J"]})",
         {{"jump", {"Up", "W", "Space"}}, {"walk_left", {"J"}}},
         {}},
        // Names SDL may not know, actions the game may not have and empty lists are the
        // platform's to judge: the file keeps them as they are.
        {"an unknown key name, an unknown action, an empty list",
         R"({"jump": ["Jmup"], "fly": ["F"], "mute": []})",
         {{"jump", {"Jmup"}}, {"fly", {"F"}}, {"mute", {}}},
         {}},
        {"a list of the wrong type",
         R"({"jump": "W", "mute": ["M"]})",
         {{"mute", {"M"}}},
         {"jump"}},
        {"names of the wrong type",
         R"({"jump": [1], "crafting": [["E"]], "mute": [null]})",
         {},
         {"jump", "crafting", "mute"}},
        {"a name past the bound", R"({"jump": [")" + long_name + R"("]})", {}, {"jump"}},
        {"a name holding a control character", R"({"jump": ["W\u0007"]})", {}, {"jump"}},
        {"an action's name past the bound",
         R"({")" + long_name + R"(": ["W"]})",
         {},
         {long_name.substr(0, max_key_name_bytes) + "..."}},
        {"a list one past the bound", R"({"jump": )" + nine + "}", {}, {"jump"}},
        {"a huge list", R"({"jump": )" + huge + R"(, "mute": ["N"]})", {{"mute", {"N"}}}, {"jump"}},
    };
    // "keys" and "pad" alike, each apart from the other.
    for (const SettingKey& key : setting_keys) {
        if (key.kind() != SettingKey::Kind::bindings) continue;
        const std::string names = key.names;
        auto lists = [&](const Settings& s) {
            return s.*std::get<Settings::Bindings Settings::*>(key.member);
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(key.name) + ": " + c.what);
            TempDir dir;
            const Read r = read_text(
                dir, R"({"volume": 30, ")" + std::string(key.name) + "\": " + c.keys + "}");
            EXPECT_EQ(lists(r.values), c.read);
            EXPECT_EQ((r.values.keys.size() + r.values.pad.size()), c.read.size())
                << "the other key has nothing";
            EXPECT_EQ(r.values.*key.refused, c.refused.size() == 1 && c.refused[0].ends_with("...")
                                                 ? std::vector<std::string>{long_name}
                                                 : c.refused);
            EXPECT_EQ(r.values.volume, 30);  // the rest of the file counts
            std::string lines;
            for (const std::string& action : c.refused)
                lines += "quarrytale: settings " + (dir.path() / file_name).string() + ": \"" +
                         key.name + "\": \"" + action + "\" must be a list of at most 8 " + names +
                         " names of at most 32 bytes; using its default " + names + "s\n";
            EXPECT_EQ(r.err, lines);
        }
    }
}

TEST(SettingsFileKeys, TheFileHoldsOnlyWhatThePlayerBoundAndIsKeptWhenNothingChanged) {
    PosixFiles files;
    // No "keys": none is written, whatever else changes.
    {
        TempDir dir;
        SettingsFile file(dir.path() / file_name, files);
        Settings s = file.values();
        s.volume = 20;
        ASSERT_TRUE(file.save(s));
        EXPECT_EQ(dir.read(file_name), "{\n    \"volume\": 20\n}\n");
    }
    // Bindings the player set are written; set back to none, "keys" stays, empty.
    {
        TempDir dir;
        SettingsFile file(dir.path() / file_name, files);
        Settings s = file.values();
        s.keys = {{"jump", {"Up", "K"}}};
        ASSERT_TRUE(file.save(s));
        EXPECT_EQ(dir.read(file_name), R"({
    "keys": {
        "jump": [
            "Up",
            "K"
        ]
    }
}
)");
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), s);
        SettingsFile again(dir.path() / file_name, files);
        ASSERT_TRUE(again.save(Settings{}));
        EXPECT_EQ(dir.read(file_name), "{\n    \"keys\": {}\n}\n");
    }
    // A file with lists the game cannot use: nothing changed, nothing written; another setting
    // changed, the lists are written back as they were, the refused one too; a binding changed,
    // that list is written as the game has it, and the refused one stays until its action is
    // bound.
    {
        TempDir dir;
        const std::string text =
            R"({"keys": {"fly": ["F"], "jump": ["Jmup"], "mute": 5}, "volume": 10})";
        dir.write(file_name, text);
        SettingsFile file(dir.path() / file_name, files);
        ASSERT_TRUE(file.save(file.values()));
        EXPECT_EQ(dir.read(file_name), text);
        Settings s = file.values();
        s.volume = 11;
        ASSERT_TRUE(file.save(s));
        EXPECT_EQ(nlohmann::ordered_json::parse(dir.read(file_name)),
                  nlohmann::ordered_json::parse(
                      R"({"keys": {"fly": ["F"], "jump": ["Jmup"], "mute": 5}, "volume": 11})"));
        s.keys[1].second = {"J"};
        ASSERT_TRUE(file.save(s));
        EXPECT_EQ(nlohmann::ordered_json::parse(dir.read(file_name)),
                  nlohmann::ordered_json::parse(
                      R"({"keys": {"fly": ["F"], "jump": ["J"], "mute": 5}, "volume": 11})"));
    }
}

TEST(SettingsFileKeys, TheLargestBindingsStillFitTheFileWithRoomToSpare) {
    // Every list as long as it may be, every name as long and as escaped as it may be.
    Settings s;
    const std::string name(max_key_name_bytes, '"');
    for (std::size_t a = 0; a < max_bound_actions; ++a) {
        std::string action = name;
        action.replace(0, 2, std::to_string(a + 10));
        s.keys.emplace_back(action, std::vector<std::string>(max_keys_per_action, name));
    }
    TempDir dir;
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    ASSERT_TRUE(file.save(s));
    const std::string written = dir.read(file_name);
    EXPECT_LT(written.size(), 64u * 1024 / 2);
    EXPECT_EQ(read_text(dir, written).values, s);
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
    using namespace std::string_literals;
    // The last ones: bytes after the object (the parser alone would take a NUL for the end).
    const std::string texts[] = {"",
                                 "{",
                                 "[]",
                                 "5",
                                 "\"text\"",
                                 "{\"volume\": 3,}",
                                 "\xff\xfe{}",
                                 std::string(4096, '\0'),
                                 "{\"volume\": 3}\0"s,
                                 "{\"volume\": 3}\n\0\0\0\0"s,
                                 "{\"volume\": 3}" + std::string(100, '\0'),
                                 "{\"volume\": 3}\0{\"muted\": true}"s,
                                 "{\"volume\": 3, \"x\": \"a\0b\"}"s,
                                 "{\"volume\": 3} 0",
                                 "{\"volume\": 3}{}",
                                 "{\"volume\": 3}\n]"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        TempDir dir;
        const Read r = read_text(dir, text);
        EXPECT_EQ(r.values, Settings{});
        EXPECT_EQ(qt_test::line_count(r.err), 1);
        EXPECT_NE(r.err.find("left as it is"), std::string::npos);
        EXPECT_NE(r.err.find((dir.path() / file_name).string()), std::string::npos);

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
    // Blanks after the object are no fault.
    TempDir blank;
    const Read b = read_text(blank, "{\"volume\": 3}\n \t\r\n");
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(b.values.volume, 3);
}

namespace {
// `depth` arrays, or arrays and objects by turns, one in the other, under the key "x": depth + 1
// with the file's own object.
std::string nested(int depth, bool objects_too) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        const bool object = objects_too && i % 2;
        open += object ? "{\"k\": " : "[";
        close += object ? "}" : "]";
    }
    return "{\"volume\": 35, \"x\": " + open + "0" + std::string(close.rbegin(), close.rend()) +
           "}";
}
}  // namespace

// Nesting is bounded when the file is read, so nothing done with the document later (a copy, a
// comparison, the write) recurses without bound; a deeper file is one that cannot be read.
TEST(SettingsFile, AFileNestedDeeperThanSixtyFourIsRefusedWithoutACrash) {
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"30000 deep, 60 KB", nested(30000, false)},
        {"65 deep", nested(64, true)},
        {"65 deep, brackets in strings before it",
         "{\"s\": \"]]]}}\\\"]]\", " + nested(64, false).substr(1)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_LE(c.text.size(), 64u * 1024);
        const Read r = read_text(dir, c.text);
        EXPECT_EQ(r.values, Settings{});
        EXPECT_EQ(r.err, "quarrytale: cannot read settings " + (dir.path() / file_name).string() +
                             ": nested more than 64 deep; using the defaults, and the file is "
                             "left as it is\n");
        PosixFiles files;
        SettingsFile file(dir.path() / file_name, files);
        Settings s = file.values();
        s.muted = true;
        stderr_of([&] { EXPECT_FALSE(file.save(s)); });
        EXPECT_EQ(dir.read(file_name), c.text);
    }
    // The deepest a file may be, 64 with its own object, is read and written back whole, and
    // brackets in strings are text, not nesting.
    TempDir dir;
    const std::string deepest = "{\"s\": \"[[[[[[[[[[\\\"[[[[[[\", " + nested(63, true).substr(1);
    const Read r = read_text(dir, deepest);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.values.volume, 35);
    dir.write(file_name, deepest);
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    Settings s = file.values();
    s.muted = true;
    ASSERT_TRUE(file.save(s));
    const Read back = read_text(dir, dir.read(file_name));
    EXPECT_EQ(back.err, "");
    EXPECT_EQ(back.values, s);
    EXPECT_NE(dir.read(file_name).find("\"k\""), std::string::npos);
}

namespace {
// `n` copies of `item`, comma-separated.
std::string items(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
}
// The names of the keys of an object that the game does not know, in order.
std::vector<std::string> unknown_keys(const std::string& text) {
    std::vector<std::string> out;
    const auto doc = nlohmann::ordered_json::parse(text);
    for (const auto& [name, _] : doc.items())
        if (!std::any_of(std::begin(setting_keys), std::end(setting_keys),
                         [&](const SettingKey& k) { return name == k.name; }))
            out.push_back(name);
    return out;
}
}  // namespace

// Every file the game writes is one it reads back. A write is laid out with 4-space indents, or
// on one line when that would pass the read limit (indents of nested values can multiply a
// file's size: the 2 KB file of a list 30 deep below becomes 139 KB). When even one line would
// pass it (numbers like 1e9 are written 1000000000.0), the lists of "keys" the game could not
// read are left out first, then the keys it does not know, the last first, each with a line.
// The game's own keys are always written, and the next start reads every one of them back.
TEST(SettingsFile, AWriteNeverOutgrowsTheReadLimit) {
    std::string deep_open, deep_close;
    for (int i = 0; i < 30; ++i) deep_open += "[", deep_close += "]";
    std::string actions;
    for (int i = 0; i < 3000; ++i)
        actions += (i ? ", \"a" : "\"a") + std::to_string(i) + "\": [\"W\"]";
    std::string many_keys = "{\"volume\": 10";
    std::vector<std::string> unknown;
    while (many_keys.size() < 64 * 1024 - 40) {
        unknown.push_back("k" + std::to_string(unknown.size()));
        many_keys += ", \"" + unknown.back() + "\": 1e9";
    }
    many_keys += ", \"autosave_minutes\": 1}";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> kept;              // the unknown keys the written file holds
        std::vector<std::string> refused;           // the lists of "keys" it still holds refused
        std::vector<std::string> left_out;          // what the write left out, in order
        std::vector<std::string> pad_refused = {};  // the lists of "pad" it still holds refused
    } cases[] = {
        {"a refused list 30 deep, 2 KB, 139 KB with indents",
         "{\"volume\":10,\"autosave_minutes\":1,\"keys\":{\"jump\":" + deep_open +
             items("0", 1000) + deep_close + ",\"mute\":[\"N\"]}}",
         {},
         {"jump"},
         {}},
        {"3000 actions, refused whole",
         "{\"volume\":10,\"autosave_minutes\":1,\"keys\":{" + actions + "}}",
         {},
         {},
         {}},
        {"a refused list of 5000 names",
         "{\"volume\":10,\"autosave_minutes\":1,\"keys\":{\"jump\":[" + items("\"W\"", 5000) +
             "]}}",
         {},
         {"jump"},
         {}},
        {"40 KB of an unknown array",
         "{\"volume\":10,\"autosave_minutes\":1,\"x\":[" + items("0", 20000) + "]}",
         {"x"},
         {},
         {}},
        {"a refused list that grows on one line goes first, the unknown key stays",
         "{\"volume\":10,\"autosave_minutes\":1,\"keys\":{\"jump\":[" + items("1e9", 5000) +
             "],\"mute\":[\"N\"]},\"zz\":[" + items("1e9", 1000) + "]}",
         {"zz"},
         {},
         {"the list of \"jump\" in \"keys\", which could not be read"}},
        {"refused lists of \"pad\" and of \"keys\" that grow: the pad's goes first",
         "{\"volume\":10,\"autosave_minutes\":1,\"keys\":{\"jump\":[" + items("1e9", 2500) +
             "]},\"pad\":{\"mine\":[" + items("1e9", 3500) + "],\"jump\":[\"b\"]}}",
         {},
         {"jump"},
         {"the list of \"mine\" in \"pad\", which could not be read"}},
        {"64 KiB of unknown keys that grow on one line", many_keys, {}, {}, {}},
    };
    std::size_t largest = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.text.size(), 64u * 1024);
        TempDir dir;
        const Read first = read_text(dir, c.text);
        ASSERT_EQ(first.err.find("cannot read"), std::string::npos) << first.err;
        PosixFiles files;
        SettingsFile file(dir.path() / file_name, files);
        Settings s = file.values();
        ASSERT_EQ(s.volume, 10);
        ASSERT_EQ(s.autosave_minutes, 1);
        s.muted = true;
        s.window_size = Settings::WindowSize{32768, 32768};
        bool saved = false;
        const std::string err = stderr_of([&] { saved = file.save(s); });
        ASSERT_TRUE(saved) << err;
        const std::string written = dir.read(file_name);
        largest = std::max(largest, written.size());
        EXPECT_LE(written.size(), 64u * 1024);
        // Read back: every key of the game's, the lists refused as before, the unknown keys kept
        // in their order.
        const Read back = read_text(dir, written);
        EXPECT_EQ(back.err.find("cannot read"), std::string::npos) << back.err;
        EXPECT_EQ(back.values.keys_refused, c.refused);
        Settings expected = s;
        expected.keys_refused = c.refused;
        expected.pad_refused = c.pad_refused;
        EXPECT_EQ(back.values, expected);
        const std::vector<std::string> kept = unknown_keys(written);
        if (c.text == many_keys) {
            // As many of the first as fit, in order, and a line for each of the others.
            ASSERT_FALSE(kept.empty());
            ASSERT_LT(kept.size(), unknown.size());
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), unknown.begin()));
            const auto out = file.left_out();
            ASSERT_EQ(out.size(), unknown.size() - kept.size());
            EXPECT_EQ(out.front(), "\"" + unknown.back() + "\", a key the game does not know");
            EXPECT_EQ(out.back(), "\"" + unknown[kept.size()] + "\", a key the game does not know");
            EXPECT_EQ(qt_test::line_count(err), static_cast<int>(out.size()));
            // Another unknown key would not have fitted.
            EXPECT_GT(written.size() + 32, 64u * 1024);
        } else {
            EXPECT_EQ(kept, c.kept);
            EXPECT_EQ(file.left_out(), c.left_out);
            EXPECT_EQ(qt_test::line_count(err), static_cast<int>(c.left_out.size())) << err;
            for (const std::string& what : c.left_out)
                EXPECT_NE(err.find((dir.path() / file_name).string() + ": left out " + what),
                          std::string::npos)
                    << err;
        }
        // Written again, the same: nothing more is left out, nothing said.
        SettingsFile again(dir.path() / file_name, files);
        s.volume = 11;
        std::string err2;
        err2 = stderr_of([&] { EXPECT_TRUE(again.save(s)); });
        EXPECT_EQ(err2, "");
        EXPECT_TRUE(again.left_out().empty());
        EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values().volume, 11);
    }
    std::cout << "the largest settings file written: " << largest << " bytes of "
              << max_settings_bytes << "\n";
}

// A file small enough is written with indents, as before; the one line is only for a file that
// would not fit with them.
TEST(SettingsFile, AFileThatFitsKeepsItsIndents) {
    TempDir dir;
    dir.write(file_name, R"({"x": [1, [2, 3]], "volume": 10})");
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    Settings s = file.values();
    s.muted = true;
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(dir.read(file_name), R"({
    "x": [
        1,
        [
            2,
            3
        ]
    ],
    "volume": 10,
    "muted": true
}
)");
}

namespace {
// The folder of the settings file, locked as another copy of the game locks it while it writes.
struct HeldLock {
    PosixFiles files;
    int handle = -1;
    explicit HeldLock(const std::filesystem::path& folder) {
        bool busy = false;
        std::string error;
        handle = files.lock(folder, busy, error);
    }
    ~HeldLock() { release(); }
    void release() {
        if (handle >= 0) files.unlock(std::exchange(handle, -1));
    }
};
}  // namespace

// Two copies of the game on one file, each with what it read at its start: a write reads the
// file again under the folder's lock and changes only what its own copy changed since its last
// write, so neither loses the other's change, setting by setting and, in "keys", action by action.
TEST(SettingsFile, TwoCopiesNeverLoseEachOthersChanges) {
    TempDir dir;
    dir.write(file_name, R"({"volume": 35, "keys": {"jump": ["J"], "crafting": "bad"},
                             "pad": {"place": "bad"}})");
    PosixFiles files;
    SettingsFile a(dir.path() / file_name, files), b(dir.path() / file_name, files);
    Settings sa = a.values(), sb = b.values();
    sa.muted = true;
    ASSERT_TRUE(a.save(sa));
    sb.show_mining_progress = true;
    sb.window_size = Settings::WindowSize{1000, 700};
    ASSERT_TRUE(b.save(sb));
    Settings on_disk = SettingsFile(dir.path() / file_name, files).values();
    EXPECT_TRUE(on_disk.muted) << "B's write kept A's change";
    EXPECT_TRUE(on_disk.show_mining_progress);
    EXPECT_EQ(on_disk.volume, 35);
    // Keys, action by action; the list the game could not read stays.
    sa.keys.emplace_back("walk_left", std::vector<std::string>{"H"});
    ASSERT_TRUE(a.save(sa));
    sb.keys.emplace_back("mute", std::vector<std::string>{"N"});
    ASSERT_TRUE(b.save(sb));
    // And the pad's buttons the same, apart from the keys.
    sb.pad.emplace_back("jump", std::vector<std::string>{"b"});
    ASSERT_TRUE(b.save(sb));
    sa.pad.emplace_back("mine", std::vector<std::string>{"x"});
    ASSERT_TRUE(a.save(sa));
    // Set back to its default by one copy, the other's stays.
    sa.muted = false;
    ASSERT_TRUE(a.save(sa));
    EXPECT_EQ(nlohmann::ordered_json::parse(dir.read(file_name)),
              nlohmann::ordered_json::parse(R"({"volume": 35,
                  "keys": {"jump": ["J"], "crafting": "bad", "walk_left": ["H"], "mute": ["N"]},
                  "pad": {"place": "bad", "jump": ["b"], "mine": ["x"]},
                  "muted": false, "window_size": [1000, 700], "show_mining_progress": true})"));

    // A's copy takes in what B changed, all but B's window: A's own stays.
    const auto read = a.read_again();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->seen.show_mining_progress) << "A never saw B's change";
    EXPECT_FALSE(read->seen.muted) << "A saw its own";
    Settings taken = taken_in(sa, read->seen, read->now);
    EXPECT_TRUE(taken.show_mining_progress);
    EXPECT_EQ(taken.window_size, std::nullopt);
    EXPECT_EQ(taken.keys,
              (Settings::Bindings{{"jump", {"J"}}, {"walk_left", {"H"}}, {"mute", {"N"}}}));
    EXPECT_EQ(taken.keys_refused, std::vector<std::string>{"crafting"});
    EXPECT_EQ(taken.pad, (Settings::Bindings{{"jump", {"b"}}, {"mine", {"x"}}}));
    EXPECT_EQ(taken.pad_refused, std::vector<std::string>{"place"});
    // Written from there, nothing changes on disk.
    const std::string before = dir.read(file_name);
    ASSERT_TRUE(a.save(taken, sa));
    EXPECT_EQ(dir.read(file_name), before);
}

// Two copies writing at once, on threads of their own: each of A's writes changes the volume
// and each of B's the autosave, and the file ends with the last of each. Without the lock one's
// read of the file and its rename could fall around the other's write, and lose it.
TEST(SettingsFile, WritesAtTheSameTimeAreOneAfterTheOther) {
    TempDir dir;
    PosixFiles files;
    SettingsFile a(dir.path() / file_name, files), b(dir.path() / file_name, files);
    std::thread ta([&] {
        Settings s = a.values();
        for (int i = 1; i <= 40; ++i) {
            s.volume = i;
            EXPECT_TRUE(a.save(s));
        }
    });
    std::thread tb([&] {
        Settings s = b.values();
        for (int i = 1; i <= 40; ++i) {
            s.autosave_minutes = i;
            EXPECT_TRUE(b.save(s));
        }
    });
    ta.join();
    tb.join();
    const Settings on_disk = SettingsFile(dir.path() / file_name, files).values();
    EXPECT_EQ(on_disk.volume, 40);
    EXPECT_EQ(on_disk.autosave_minutes, 40);
}

// A lock another copy does not let go of fails the write after a while, told with the folder,
// the old file whole; once it is let go, the same change is written.
TEST(SettingsFile, ALockHeldElsewhereFailsTheWriteInTime) {
    TempDir dir;
    dir.write(file_name, R"({"volume": 35})");
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    file.lock_wait = std::chrono::milliseconds(50);
    HeldLock other(dir.path() / "conf/quarrytale");
    ASSERT_GE(other.handle, 0);
    Settings s = file.values();
    s.volume = 10;
    bool saved = true;
    const std::string err = stderr_of([&] { saved = file.save(s); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(err, "quarrytale: cannot save settings: another copy of the game holds " +
                       (dir.path() / "conf/quarrytale").string() + "\n");
    EXPECT_EQ(file.last_failure(), err.substr(12, err.size() - 13));
    EXPECT_EQ(dir.read(file_name), R"({"volume": 35})");
    other.release();
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(file.last_failure(), "");
    EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values().volume, 10);
}

// The three-way merge of two copies' settings: what this copy changed since its base, over
// what the file holds now; "keys" action by action, a list and whether it is refused as one.
TEST(SettingsMerge, EachKeyAndEachActionComesFromWhoeverChangedIt) {
    const auto with = [](auto f) {
        Settings s;
        f(s);
        return s;
    };
    const Settings base = with([](Settings& s) {
        s.volume = 50;
        s.keys = {{"jump", {"J"}}, {"mute", {"N"}}};
        s.keys_refused = {"crafting"};
        s.pad_refused = {"place"};
    });
    const struct {
        const char* what;
        Settings mine, theirs, merged;
    } cases[] = {
        {"nobody changed anything", base, base, base},
        {"mine changed the volume", with([&](Settings& s) { s = base, s.volume = 10; }), base,
         with([&](Settings& s) { s = base, s.volume = 10; })},
        {"theirs changed the volume, mine muted",
         with([&](Settings& s) { s = base, s.muted = true; }),
         with([&](Settings& s) { s = base, s.volume = 20; }),
         with([&](Settings& s) { s = base, s.volume = 20, s.muted = true; })},
        {"both changed the volume: mine wins", with([&](Settings& s) { s = base, s.volume = 10; }),
         with([&](Settings& s) { s = base, s.volume = 20; }),
         with([&](Settings& s) { s = base, s.volume = 10; })},
        {"mine bound walk_left, theirs bound menu", with([&](Settings& s) {
             s = base, s.keys.insert(s.keys.begin(), {"walk_left", {"H"}});
         }),
         with([&](Settings& s) {
             s = base, s.keys.emplace_back("menu", std::vector<std::string>{"P"});
         }),
         with([&](Settings& s) {
             s = base;
             s.keys = {{"walk_left", {"H"}}, {"jump", {"J"}}, {"mute", {"N"}}, {"menu", {"P"}}};
         })},
        {"mine took jump's list out, theirs changed mute's", with([&](Settings& s) {
             s = base, s.keys = {{"mute", {"N"}}};
         }),
         with([&](Settings& s) {
             s = base, s.keys = {{"jump", {"J"}}, {"mute", {"M", "N"}}};
         }),
         with([&](Settings& s) {
             s = base, s.keys = {{"mute", {"M", "N"}}};
         })},
        {"mine bound the refused crafting: no longer refused", with([&](Settings& s) {
             s = base, s.keys.emplace_back("crafting", std::vector<std::string>{"C"});
             s.keys_refused.clear();
         }),
         base, with([&](Settings& s) {
             s = base, s.keys.emplace_back("crafting", std::vector<std::string>{"C"});
             s.keys_refused.clear();
         })},
        {"theirs bound crafting, mine reset it: mine wins, as for the volume",
         with([&](Settings& s) { s = base, s.keys_refused.clear(); }), with([&](Settings& s) {
             s = base, s.keys.emplace_back("crafting", std::vector<std::string>{"C"});
             s.keys_refused.clear();
         }),
         with([&](Settings& s) { s = base, s.keys_refused.clear(); })},
        {"theirs reset crafting, mine changed mute",
         with([&](Settings& s) { s = base, s.keys[1].second = {"V"}; }),
         with([&](Settings& s) { s = base, s.keys_refused.clear(); }), with([&](Settings& s) {
             s = base, s.keys[1].second = {"V"};
             s.keys_refused.clear();
         })},
        {"mine bound jump's button, theirs jump's key: the pad's list is not the keys'",
         with([&](Settings& s) {
             s = base, s.pad = {{"jump", {"b"}}, {"mine", {"x"}}};
         }),
         with([&](Settings& s) { s = base, s.keys[0].second = {"K"}; }), with([&](Settings& s) {
             s = base, s.keys[0].second = {"K"};
             s.pad = {{"jump", {"b"}}, {"mine", {"x"}}};
         })},
        {"theirs bound the pad's refused place, mine changed the pad's mine",
         with([&](Settings& s) {
             s = base, s.pad = {{"mine", {"y"}}};
         }),
         with([&](Settings& s) {
             s = base, s.pad.emplace_back("place", std::vector<std::string>{"a"});
             s.pad_refused.clear();
         }),
         with([&](Settings& s) {
             s = base, s.pad = {{"mine", {"y"}}, {"place", {"a"}}};
             s.pad_refused.clear();
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(merged_settings(c.mine, base, c.theirs), c.merged);
    }
    // Taken in, the window's keys stay this copy's own.
    Settings theirs = base, mine = base;
    theirs.fullscreen = true;
    theirs.maximized = true;
    theirs.window_size = Settings::WindowSize{1000, 700};
    theirs.volume = 20;
    const Settings taken = taken_in(mine, base, theirs);
    EXPECT_EQ(taken.volume, 20);
    EXPECT_FALSE(taken.fullscreen);
    EXPECT_FALSE(taken.maximized);
    EXPECT_EQ(taken.window_size, std::nullopt);
    EXPECT_EQ(merged_settings(mine, base, theirs), theirs);
}

// The names the file keeps for keys and actions: the reader's rule, which the keys screen asks.
TEST(SettingsFileKeys, ANameFitsTheFileWhenItIsShortValidUtf8WithNoControl) {
    const struct {
        std::string name;
        bool fits;
    } cases[] = {
        {"W", true},
        {"Left Alt", true},
        {std::string(max_key_name_bytes, 'x'), true},
        {std::string(max_key_name_bytes + 1, 'x'), false},
        {"\xC3\xA9", true},           // é, as SDL names a key of a French layout
        {"\xC2\x85", true},           // U+0085: a C1 control, kept as the reader keeps it
        {"\xED\xA0\x80", false},      // U+D800, as SDL names a key mapped to it
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xFF", false},
        {"A\tB", false},
        {"\x7F", false},
        {std::string("A\0B", 3), false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(key_name_fits_file(c.name), c.fits);
    }
}

namespace {
// The disk's files, where a write throws.
class ThrowingFiles : public PosixFiles {
  public:
    bool throws = true;
    bool write(std::FILE* f, const std::string& data, std::string& error) override {
        if (throws) throw std::runtime_error("thrown in a write");
        return PosixFiles::write(f, data, error);
    }
};
}  // namespace

// Nothing the game has in its settings ends it or breaks the file: a throw in a write is told as
// a failed write with nothing left behind; a key's name that is not valid UTF-8 (SDL names keys
// mapped past Unicode so) is not written, and the rest is.
TEST(SettingsFile, AThrowOrANameThatIsNotUtf8FailsThatAloneAndTheFileStaysReadable) {
    TempDir dir;
    const std::string old = R"({"volume": 35})";
    dir.write(file_name, old);
    ThrowingFiles files;
    SettingsFile file(dir.path() / file_name, files);
    Settings s = file.values();
    s.muted = true;
    bool saved = true;
    std::string err = stderr_of([&] { saved = file.save(s); });
    EXPECT_FALSE(saved);
    EXPECT_NE(err.find("thrown in a write"), std::string::npos) << err;
    EXPECT_NE(file.last_failure().find("thrown in a write"), std::string::npos);
    EXPECT_EQ(qt_test::snapshot(dir.path() / "conf/quarrytale", qt_test::Tree::files),
              (std::map<std::string, std::string>{{"settings.json", old}}));
    files.throws = false;
    ASSERT_TRUE(file.save(s)) << "the same change, written once the throw is gone";

    s.keys = {{"jump", {"\xED\xA0\x80"}}, {"mute", {"N"}}};
    s.volume = 20;
    err = stderr_of([&] { saved = file.save(s); });
    EXPECT_TRUE(saved);
    EXPECT_EQ(qt_test::line_count(err), 1) << err;
    EXPECT_NE(err.find("the keys of \"jump\" are not written"), std::string::npos) << err;
    EXPECT_TRUE(is_valid_utf8(err));
    const std::string written = dir.read(file_name);
    EXPECT_TRUE(is_valid_utf8(written));
    const Read back = read_text(dir, written);
    EXPECT_EQ(back.err, "");
    EXPECT_EQ(back.values.keys, (Settings::Bindings{{"mute", {"N"}}}));
    EXPECT_EQ(back.values.volume, 20);
    EXPECT_TRUE(back.values.muted);
}

// A file that could not be read says why (for the settings screen's band), is not written over,
// and can be replaced: the old one is kept beside it as settings.json.bad (then .bad.2, ...), the
// settings written in full in its place. A failed write's line is kept until one works.
TEST(SettingsFile, AFileThatCouldNotBeReadSaysWhyAndCanBeReplacedKeepingTheOld) {
    TempDir dir;
    const std::string broken = R"({"volume": 3,)";
    dir.write(file_name, broken);
    PosixFiles files;
    SettingsFile file(dir.path() / file_name, files);
    EXPECT_EQ(file.refusal(), "not valid JSON");
    Settings s = file.values();
    s.muted = true;
    s.volume = 30;
    stderr_of([&] { EXPECT_FALSE(file.save(s)); });
    EXPECT_FALSE(file.read_again());
    EXPECT_EQ(dir.read(file_name), broken);
    EXPECT_EQ(file.last_failure(), "") << "not a failed write: a file kept as it is";

    ASSERT_TRUE(file.replace(s));
    EXPECT_EQ(file.refusal(), "");
    EXPECT_EQ(file.kept_as(), dir.path() / (std::string(file_name) + ".bad"));
    EXPECT_EQ(dir.read(std::string(file_name) + ".bad"), broken);
    EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values(), s);
    EXPECT_EQ(file.read_again()->now, s);
    // From then on it is written as any other.
    s.volume = 31;
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values().volume, 31);

    // Broken again: the first free name keeps it; the older .bad stays as it was.
    dir.write(file_name, "[]");
    SettingsFile second(dir.path() / file_name, files);
    EXPECT_EQ(second.refusal(), "not a JSON object");
    ASSERT_TRUE(second.replace(s));
    EXPECT_EQ(dir.read(std::string(file_name) + ".bad"), broken);
    EXPECT_EQ(dir.read(std::string(file_name) + ".bad.2"), "[]");
    // With all nine names taken, nothing is moved and the cause is kept.
    for (int n = 3; n <= 9; ++n)
        dir.write(std::string(file_name) + ".bad." + std::to_string(n), "x");
    dir.write(file_name, "{");
    SettingsFile third(dir.path() / file_name, files);
    bool replaced = true;
    stderr_of([&] { replaced = third.replace(s); });
    EXPECT_FALSE(replaced);
    EXPECT_NE(third.last_failure().find(".bad to .bad.9 are all taken"), std::string::npos);
    EXPECT_EQ(dir.read(file_name), "{");

    // A file that could be read at start and no longer can: found at the next write, and kept.
    TempDir other;
    other.write(file_name, R"({"volume": 35})");
    SettingsFile fourth(other.path() / file_name, files);
    other.write(file_name, "{\"volume\": ");
    Settings t = fourth.values();
    t.muted = true;
    stderr_of([&] { EXPECT_FALSE(fourth.save(t)); });
    EXPECT_EQ(fourth.refusal(), "not valid JSON");
    EXPECT_EQ(other.read(file_name), "{\"volume\": ");

    // A failed write tells its cause until a write works.
    TempDir full;
    FaultyFiles faulty;
    SettingsFile fifth(full.path() / file_name, faulty);
    faulty.fail(Step::write);
    stderr_of([&] { EXPECT_FALSE(fifth.save(s)); });
    EXPECT_NE(fifth.last_failure().find(FaultyFiles::reason(Step::write)), std::string::npos);
    faulty.heal();
    ASSERT_TRUE(fifth.save(s));
    EXPECT_EQ(fifth.last_failure(), "");
}

// At start the staged files killed writers left are removed: the older game's fixed name, and
// those of a process that no longer runs. Nothing else is touched: not another copy's staged
// file while it runs, not a file of another name.
TEST(SettingsFile, StagedFilesOfKilledWritersAreRemovedAtStart) {
    TempDir dir;
    PosixFiles files;
    const std::string own = std::to_string(files.process_id());
    // 99999999 is past the largest process id Linux gives.
    const char* const removed[] = {".settings.json.tmp", ".settings.json.99999999-0123abcd.tmp",
                                   ".settings.json.99999999-0.tmp"};
    const std::string kept[] = {"settings.json",
                                ".settings.json." + own + "-0123abcd.tmp",
                                ".settings.json.99999999-XYZ.tmp",
                                ".settings.json.99999999.tmp",
                                ".settings.json.-0123abcd.tmp",
                                ".settings.json.99999999-0123abcd.tmp.bak",
                                ".other.json.99999999-0123abcd.tmp",
                                ".other.json.tmp",
                                "settings.json.tmp",
                                ".settings.jsonx.tmp"};
    dir.write(file_name, R"({"volume": 35})");
    for (const char* name : removed) dir.write(std::string("conf/quarrytale/") + name, "{");
    for (const std::string& name : kept)
        if (name != "settings.json") dir.write("conf/quarrytale/" + name, "{");
    // Also when there is no settings file yet (a first write was killed).
    for (const bool with_file : {true, false}) {
        SCOPED_TRACE(with_file);
        if (!with_file) {
            std::filesystem::remove(dir.path() / file_name);
            for (const char* name : removed) dir.write(std::string("conf/quarrytale/") + name, "{");
        }
        const std::string err = stderr_of([&] {
            EXPECT_EQ(SettingsFile(dir.path() / file_name, files).values().volume,
                      with_file ? 35 : 80);
        });
        EXPECT_EQ(err, "");
        std::set<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "conf/quarrytale"))
            left.insert(e.path().filename().string());
        std::set<std::string> expected(std::begin(kept), std::end(kept));
        if (!with_file) expected.erase("settings.json");
        EXPECT_EQ(left, expected);
    }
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

// Every key named in backquotes in a paragraph about the settings file (one naming
// settings.json) is one the table tells; returns how many such paragraphs the file has.
int expect_paragraphs_name_only_keys(const std::filesystem::path& path,
                                     const std::map<std::string, Told>& told) {
    SCOPED_TRACE(path.string());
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
                EXPECT_TRUE(told.contains(word)) << "named in " << path << ", not a key: " << word;
            }
            at = paragraph.find('`', end + 1);
        }
    };
    for (const std::string& line : lines_of(path)) {
        if (trimmed(line).empty()) {
            check();
            paragraph.clear();
        } else {
            paragraph += line + " ";
        }
    }
    check();
    return about_settings;
}
}  // namespace

// The players' guide's table of the keys (| `key` | takes | default |), and every key named in
// backquotes in a paragraph about the settings file there, in the README and in the other docs.
TEST(SettingsDocs, TheDocsTellEveryKeyAndNoOther) {
    const auto lines = lines_of("docs/playing.md");
    ASSERT_FALSE(lines.empty()) << "docs/playing.md not found from "
                                << std::filesystem::current_path();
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

    // A paragraph about the settings file names no key the table lacks, wherever it is.
    EXPECT_GE(expect_paragraphs_name_only_keys("docs/playing.md", told), 3);
    ASSERT_FALSE(lines_of("README.md").empty());
    EXPECT_GE(expect_paragraphs_name_only_keys("README.md", told), 1);
    std::vector<std::filesystem::path> docs;
    for (const auto& entry : std::filesystem::directory_iterator("docs"))
        if (entry.path().extension() == ".md" && entry.path().filename() != "playing.md")
            docs.push_back(entry.path());
    ASSERT_FALSE(docs.empty());
    for (const auto& doc : docs) expect_paragraphs_name_only_keys(doc, told);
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
