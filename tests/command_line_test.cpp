// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the start before the window: which arguments do what, which display
// SDL may try, when a failure is shown in a box, and the whole path of the game's folder.
#include "platform/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "start_up/start_up.h"
#include "stderr_of.h"
#include "support_files.h"

namespace {

TEST(CommandLine, OnlyHelpOrVersionAloneAreKnownAndNoArgumentPlays) {
    struct Case {
        std::vector<const char*> args;
        Command want;
    };
    const Case cases[] = {
        {{}, Command::play},
        {{"--help"}, Command::help},
        {{"--version"}, Command::version},
        {{"-h"}, Command::usage_error},
        {{"--HELP"}, Command::usage_error},
        {{"--help="}, Command::usage_error},
        {{"help"}, Command::usage_error},
        {{""}, Command::usage_error},
        {{"--"}, Command::usage_error},
        {{"--help", "--version"}, Command::usage_error},
        {{"--version", "x"}, Command::usage_error},
        {{"worlds/a.json"}, Command::usage_error},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string("'") + a + "' ";
        EXPECT_EQ(parse_command_line(c.args), c.want) << shown;
    }
}

TEST(CommandLine, HelpAndVersionGoToStdoutWithStatusZeroAndAMistakeToStderrWithTwo) {
    struct Case {
        std::vector<const char*> argv;
        std::optional<int> status;
        std::string out, err;
    };
    const std::string usage = usage_text();
    const Case cases[] = {
        {{"quarrytale"}, std::nullopt, "", ""},
        {{"quarrytale", "--help"}, 0, usage, ""},
        {{"quarrytale", "--version"}, 0, "quarrytale 1.0.0\n", ""},
        {{"quarrytale", "--play"}, 2, "", usage},
        {{"quarrytale", "--help", "now"}, 2, "", usage},
    };
    for (const Case& c : cases) {
        std::optional<int> status;
        std::string out;
        const std::string err = qt_test::stderr_of([&] {
            testing::internal::CaptureStdout();
            status = answer_command_line(static_cast<int>(c.argv.size()), c.argv.data());
            out = testing::internal::GetCapturedStdout();
        });
        const std::string what = c.argv.size() > 1 ? c.argv[1] : "no argument";
        EXPECT_EQ(status, c.status) << what;
        EXPECT_EQ(out, c.out) << what;
        EXPECT_EQ(err, c.err) << what;
    }
    // A program started with no argv[0] at all plays too.
    EXPECT_EQ(answer_command_line(0, nullptr), std::nullopt);
    EXPECT_EQ(usage.rfind("Usage: quarrytale [--help | --version]\n", 0), 0U) << usage;
}

TEST(StartUp, OnlyANamedDisplayIsTriedUnlessSdlVideodriverChoosesTheDriver) {
    struct Case {
        const char *driver, *display, *wayland, *runtime;
        std::string drivers, tried, error;
    };
    const std::string none = "no display: DISPLAY is not set and WAYLAND_DISPLAY is not set";
    const std::string x0 = "the X display \":0\" (DISPLAY)";
    const std::string w0 = "the Wayland display \"wayland-0\" (WAYLAND_DISPLAY)";
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "/run/user/1", "", "", none},
        {"", "", "", "", "", "", none},
        {nullptr, ":0", nullptr, nullptr, "x11", x0, ""},
        {nullptr, nullptr, "wayland-0", "/run/user/1", "wayland", w0, ""},
        {nullptr, ":0", "wayland-0", "/run/user/1", "x11,wayland", x0 + " nor " + w0, ""},
        {"", "", "/run/w-1", nullptr, "wayland",
         "the Wayland display \"/run/w-1\" (WAYLAND_DISPLAY)", ""},
        // A relative Wayland display is looked for in XDG_RUNTIME_DIR: without it, none.
        {nullptr, nullptr, "wayland-0", nullptr, "", "",
         "no display: DISPLAY is not set and WAYLAND_DISPLAY is \"wayland-0\" but "
         "XDG_RUNTIME_DIR, where it is found, is not set"},
        {nullptr, ":0", "wayland-0", "", "x11", x0, ""},
        // SDL_VIDEODRIVER asks for a driver: SDL tries it, with a screen or without.
        {"offscreen", nullptr, nullptr, nullptr, "", "", ""},
        {"dummy", ":0", nullptr, nullptr, "", "", ""},
        {"x11", nullptr, nullptr, nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        const VideoChoice got = choose_video(c.driver, c.display, c.wayland, c.runtime);
        const auto shown = [](const char* v) { return v ? "'" + std::string(v) + "'" : "unset"; };
        const std::string what = "SDL_VIDEODRIVER " + shown(c.driver) + ", DISPLAY " +
                                 shown(c.display) + ", WAYLAND_DISPLAY " + shown(c.wayland) +
                                 ", XDG_RUNTIME_DIR " + shown(c.runtime);
        EXPECT_EQ(got.drivers, c.drivers) << what;
        EXPECT_EQ(got.tried, c.tried) << what;
        EXPECT_EQ(got.error, c.error) << what;
    }
}

TEST(StartUp, AFailureIsBoxedOnlyWhenStderrIsNoTerminalAndAScreenIsNamed) {
    struct Case {
        bool terminal;
        const char *driver, *display, *wayland;
        bool box;
    };
    const Case cases[] = {
        {false, nullptr, ":0", nullptr, true},      // the desktop's menu
        {false, "", nullptr, "wayland-0", true},    // the same, on Wayland
        {true, nullptr, ":0", nullptr, false},      // a terminal: its user reads the line
        {false, nullptr, nullptr, nullptr, false},  // no screen to show a box on
        {false, nullptr, "", "", false},            // the same
        {false, "dummy", ":0", nullptr, false},     // a driver asked for: a test, a server
        {false, "offscreen", ":0", "w-0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(start_failure_box_wanted(c.terminal, c.driver, c.display, c.wayland), c.box)
            << "terminal " << c.terminal << ", SDL_VIDEODRIVER " << (c.driver ? c.driver : "unset")
            << ", DISPLAY " << (c.display ? c.display : "unset");
}

// Runs in `dir` for as long as it lives.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(old_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path old_;
};

TEST(StartUp, TheGamesFolderIsAWholePathThroughLinksWhenPwdNamesItElseTheRealOne) {
    qt_test::TempDir d;
    const auto real = std::filesystem::canonical(d.path());
    std::filesystem::create_directory(real / "game");
    std::filesystem::create_directory(real / "other");
    std::filesystem::create_directory_symlink(real / "game", real / "link");
    InFolder in(real / "game");
    struct Case {
        std::string pwd;
        std::filesystem::path want;
    };
    const Case cases[] = {
        {(real / "link").string(), real / "link"},           // as the shell names it
        {(real / "link/").string(), real / "link"},          // a trailing slash
        {(real / "other/../link").string(), real / "link"},  // made plain
        {(real / "game").string(), real / "game"},
        {(real / "other").string(), real / "game"},  // not here: the real path
        {(real / "gone").string(), real / "game"},
        {"link", real / "game"},  // relative: not a whole path
        {"", real / "game"},
    };
    for (const Case& c : cases) EXPECT_EQ(working_folder(c.pwd.c_str()), c.want) << c.pwd;
    EXPECT_EQ(working_folder(nullptr), real / "game");
}

}  // namespace
