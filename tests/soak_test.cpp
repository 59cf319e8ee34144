// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of random play through the whole game: the start screen, typing a name, making a
// world, choosing a stored one, the world, crafting, quitting and starting again, with world
// files broken between runs. Nothing may crash, and memory must not keep growing.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "core/world_text.h"
#include "sdl_support.h"
#include "shell/game.h"

#if defined(__SANITIZE_ADDRESS__)
#define QT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QT_UNDER_ASAN 1
#endif
#endif
#ifdef QT_UNDER_ASAN
// From the sanitizer runtime's public interface (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace qt_test;
namespace fs = std::filesystem;

namespace {

// Memory in use: resident memory after handing the allocator's free pages back. Under
// AddressSanitizer, whose quarantine holds on to freed memory on purpose, its count of the bytes
// allocated and not yet freed instead.
long resident_bytes() {
#ifdef QT_UNDER_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    malloc_trim(0);
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

// The process's peak resident size as /proc reports it, e.g. "123456 kB".
std::string peak_resident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 6));
    return "?";
}

// A player who presses anything anywhere, with a bias towards the places that do something:
// the make button, the world lines, the hotbar slots, the recipes, and the cells around the
// player.
class RandomPlayer {
  public:
    explicit RandomPlayer(std::uint32_t seed) : rng_(seed) {}

    HeldInput held;

    std::vector<Event> next(const Game& game) {
        auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng_); };
        if (chance(0.04)) held.left = !held.left;
        if (chance(0.04)) held.right = !held.right;
        if (chance(0.03)) held.up = !held.up;
        if (chance(0.02)) held.left_ctrl = !held.left_ctrl;
        if (chance(0.05)) held.mouse_left = !held.mouse_left;
        if (chance(0.08)) {
            const auto [x, y] = spot(game);
            held.mouse_x = x;
            held.mouse_y = y;
        } else {
            held.mouse_x += pick(-3, 3);
            held.mouse_y += pick(-3, 3);
        }

        std::vector<Event> events;
        const int n = chance(0.6) ? 0 : chance(0.75) ? 1 : pick(2, 4);
        for (int i = 0; i < n; ++i) events.push_back(event(game));
        return events;
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::pair<int, int> spot(const Game& game) {
        switch (pick(0, 6)) {
            case 0:
                return {pick(100, 249), pick(60, 89)};  // make button
            case 1:
                return {pick(50, 749), 100 + 70 * pick(0, 3) + pick(0, 63)};  // world lines
            case 2:
                return {20 + 70 * pick(0, 5) + pick(0, 63), pick(510, 573)};  // hotbar slots
            case 3:
                return {pick(60, 123), 60 + 70 * pick(0, 2) + pick(0, 63)};  // recipes
            case 4: {  // a cell near the player
                const Rect& p = game.world.player.rect;
                return {p.x - game.world_screen.cam_x + pick(-100, 148),
                        p.y - game.world_screen.cam_y + pick(-100, 196)};
            }
            case 5:
                return {pick(-50, 850), pick(-50, 650)};  // anywhere, the edges too
            default:
                return {pick(0, 799), pick(0, 599)};
        }
    }

    std::string text() {
        static const std::array<const char*, 24> texts = {"a",
                                                          "b",
                                                          "z",
                                                          "e",
                                                          "Q",
                                                          "7",
                                                          " ",
                                                          ".",
                                                          "/",
                                                          "\\",
                                                          "\xC3\xA9",
                                                          "\xE4\xB8\xAD",
                                                          "\xF0\x9F\x98\x80",
                                                          "\xCC\x81",
                                                          "\t",
                                                          "\n",
                                                          "\x7f",
                                                          "\xff",
                                                          "\xC3",
                                                          "\xE2\x80\x8B",
                                                          "abc",
                                                          "world",
                                                          "",
                                                          "-_"};
        return texts[static_cast<std::size_t>(pick(0, static_cast<int>(texts.size()) - 1))];
    }

    Event event(const Game& game) {
        const bool typing = game.showing(ScreenId::start) && game.start.menu.makeing_world;
        const int kind = pick(0, 99);
        if (kind < 30) {
            const auto [x, y] = chance_spot(game);
            return Event::mouse_down(x, y, pick(1, 3));
        }
        if (kind < 50) return Event::mouse_up(held.mouse_x, held.mouse_y, pick(1, 3));
        if (kind < 58) return Event::key_down(Key::e, "e");
        if (kind < (typing ? 66 : 60)) return Event::key_down(Key::enter);
        if (kind < 66) return Event::key_down(Key::backspace);
        if (kind < 70) {
            static constexpr std::array<Key, 5> keys = {Key::left, Key::right, Key::up,
                                                        Key::left_ctrl, Key::other};
            return Event::key_down(keys[static_cast<std::size_t>(pick(0, 4))]);
        }
        if (kind == 70 && pick(0, 40) == 0) return Event::quit();
        return Event::key_down(Key::other, text());
    }

    std::pair<int, int> chance_spot(const Game& game) {
        if (pick(0, 1)) return {held.mouse_x, held.mouse_y};
        return spot(game);
    }

    std::mt19937 rng_;
};

}  // namespace

// Found by the soak: a press is looked up in the visible window, which is empty until the first
// world frame has built it and never reaches far past the window's edges. A press in the frame
// right after entering (the second click of a double click on a world line), or one far outside
// the window (a button pressed while another drags the pointer away), must do nothing.
TEST(Soak, PressesOutsideTheVisibleWindowDoNothing) {
    struct Case {
        const char* what;
        int world_frames_before;
        int x, y;
    };
    const Case cases[] = {
        {"in the first world frame", 0, 206, 63},
        {"in the first world frame, on the ground", 0, 400, 500},
        {"far right of the window", 60, 2000, 300},
        {"far below the window", 60, 400, 1000},
        {"far right and below", 60, 5000, 5000},
        {"far left and above", 60, -5000, -5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.enter("w", flat_world());
        s.frames(c.world_frames_before);
        const TileGrid before = s.game->world.tilemap.map;
        HeldInput held = left_held_at(c.x, c.y);
        s.frame({Event::mouse_down(c.x, c.y), Event::mouse_down(c.x, c.y, 3)}, held);
        s.frames(200, held);
        EXPECT_FALSE(s.game->world_screen.mining);
        EXPECT_EQ(s.game->world.tilemap.map, before);
    }
}

// Found by the soak: every key press of a name draws a new, wider line of text, and the canvas
// kept each as a picture of its own, up to 512 of them, whatever their size. A name of 1500
// letters grew the game by a gigabyte.
TEST(Soak, TypingALongNameKeepsMemoryBounded) {
    Session s;
    s.frame({Event::mouse_down(110, 70)});
    for (int i = 0; i < 100; ++i) s.frame({Event::key_down(Key::other, "w")});
    const long before = resident_bytes();
    for (int i = 0; i < 1400; ++i) s.frame({Event::key_down(Key::other, i % 2 ? "W" : "m")});
    const long growth = resident_bytes() - before;
    EXPECT_EQ(s.game->start.menu.world_make_name.size(), 1500u);
    EXPECT_LE(growth, 32L << 20) << "grew by " << growth / 1048576 << " MB";
}

TEST(Soak, HundredThousandFramesOfRandomPlay) {
    constexpr int total_frames = 100'000;
    TempDir dir;
    PosixFiles files;
    std::mt19937 world_rng(20240611);
    RandomSource random = [&] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(world_rng);
    };
    WorldStore store(dir.path(), files, random);
    dir.write("worlds/stored.json", grid_to_json(flat_world()));
    dir.write("world_items/stored.json",
              items_to_json({{"raw_wood", 40}, {"stone", 20}, {"dirt", 5}}));
    fs::create_directories(dir.path() / "world_items");

    RandomPlayer player(12345);
    std::mt19937 breaker(777);
    auto canvas = offscreen();
    const Assets& a = assets();

    int frame = 0, lives = 0, entered = 0, made = 0, crafted_screens = 0, saves_failed = 0;
    long rss_at_10k = 0;
    testing::internal::CaptureStderr();
    while (frame < total_frames) {
        ++lives;
        Game game(a.images, a.font, a.small_font, store, random);
        const int life_frames = std::uniform_int_distribution<int>(1500, 7000)(breaker);
        bool was_in_world = false;
        for (int i = 0; i < life_frames && frame < total_frames && game.running; ++i, ++frame) {
            const auto events = player.next(game);
            game.frame(events, player.held, *canvas);
            if (game.world.name && !was_in_world) {
                was_in_world = true;
                ++entered;
                // While a name is typed, only making a world leads into one.
                if (game.start.menu.makeing_world) ++made;
            }
            if (game.showing(ScreenId::crafting) && !game.showing(ScreenId::start))
                ++crafted_screens;
            if (frame + 1 == 10'000) rss_at_10k = resident_bytes();
        }
        if (!game.exit_save()) ++saves_failed;

        // Between runs something breaks a stored world now and then: a grid cut short, an
        // items file gone, an items file that is not an object.
        const auto names = store.get_world_names();
        if (!names.empty() && std::bernoulli_distribution(0.5)(breaker)) {
            const std::string& victim =
                names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(breaker)];
            if (victim == "stored") continue;
            switch (std::uniform_int_distribution<int>(0, 2)(breaker)) {
                case 0: {
                    const std::string grid = dir.read("worlds/" + victim + ".json");
                    dir.write("worlds/" + victim + ".json", grid.substr(0, grid.size() / 2));
                    break;
                }
                case 1:
                    fs::remove(dir.path() / "world_items" / (victim + ".json"));
                    break;
                default:
                    dir.write("world_items/" + victim + ".json", "[1, 2, 3]");
                    break;
            }
        }
    }
    const std::string reports = testing::internal::GetCapturedStderr();
    const long rss_at_end = resident_bytes();

    const long growth = rss_at_end - rss_at_10k;
    std::printf(
        "soak: %d frames in %d runs; %d worlds entered (%d made by typing), %d crafting frames, "
        "%d exit saves failed, %zu lines reported\n",
        frame, lives, entered, made, crafted_screens, saves_failed,
        static_cast<std::size_t>(std::count(reports.begin(), reports.end(), '\n')));
#ifdef QT_UNDER_ASAN
    const char* measure = "heap in use";
#else
    const char* measure = "resident";
#endif
    std::printf(
        "soak: %s %.1f MB after 10000 frames, %.1f MB after %d (growth %.1f MB); peak resident "
        "%s\n",
        measure, rss_at_10k / 1048576.0, rss_at_end / 1048576.0, frame, growth / 1048576.0,
        peak_resident().c_str());

    EXPECT_EQ(frame, total_frames);
    // Every screen was reached, more than once.
    EXPECT_GT(entered, 5);
    EXPECT_GT(made, 2);
    EXPECT_GT(crafted_screens, 1000);
    // Only a failed disk fails a save, and this one never fails.
    EXPECT_EQ(saves_failed, 0);
    EXPECT_LE(growth, 8L << 20) << "resident memory kept growing";
}
