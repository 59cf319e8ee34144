// SPDX-License-Identifier: GPL-3.0-or-later
// What a frame, a new world and a save cost, each beside the floor it is measured against: the
// world frame against one full-window copy, a save or load against plain file I/O of the same
// bytes. Run from the repository's folder (the pictures are read from assets/images).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/generate.h"
#include "core/generate_varied.h"
#include "core/item_counts.h"
#include "core/item_settings.h"
#include "core/world_store.h"
#include "core/world_text.h"
#include "files/posix_files.h"
#include "gfx/sdl_canvas.h"
#include "gfx/sdl_image.h"
#include "sdl_support.h"
#include "shell/game.h"
#include "world_sizes.h"

using namespace qt_test;

namespace {

// The same world every run, so that runs compare.
RandomSource seeded(std::uint64_t seed) {
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Every item a classic world knows, each with a count, so the bar shows ten full slots.
ItemCounts all_items() {
    ItemCounts items;
    ItemCounts::Count count = 7;
    for (std::string_view name : items_of(WorldKind::classic)) {
        items.set(name, count);
        count = count * 3 + 1;
    }
    return items;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

// The floor of any frame: one opaque picture the size of the window over the whole target, by
// the same renderer and the same call the game's frames draw with.
void BM_FullWindowCopy(benchmark::State& state) {
    auto canvas = offscreen();
    Image picture(800, 600);
    if (!canvas || picture.empty()) {
        state.SkipWithError("cannot make an 800x600 canvas");
        return;
    }
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            picture.set_pixel(x, y,
                              0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
                                  static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
                                  static_cast<std::uint32_t>((x + y) & 0xFF));
    canvas->image(picture, 0, 0);  // makes the texture, outside the timing
    for (auto _ : state) {
        canvas->image(picture, 0, 0);
        benchmark::ClobberMemory();
    }
    if (canvas->pixel(799, 599) != picture.pixel(799, 599))
        state.SkipWithError("the copy did not reach the target");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullWindowCopy);

// A whole world frame (update and draw) with the player walking right, so the camera moves
// 4 pixels a frame, starting at `column` of a flat world; the bar holds all ten items and the
// Left Ctrl tooltip shows over slot 0.
void BM_WorldFrame(benchmark::State& state, int column) {
    Session s;
    s.enter("flat", flat_world(), items_to_json(all_items()));
    Game& g = *s.game;
    const int start_x = column * Game::tile_size;
    // Walked this far, it is put back: near stays within columns 10 to 20, far within 490 to 499
    // (still standing on the grid's last column).
    const int limit_x = (column < 250 ? column + 10 : world_cols - 1) * Game::tile_size;
    g.world.player.rect.x = start_x;
    s.frames(60);  // lands on the grass
    if (!g.world.player.on_ground || g.world.player.rect.y != 224) {
        state.SkipWithError("the player did not land on the grass");
        return;
    }
    HeldInput held;
    held.right = true;
    held.left_ctrl = true;
    held.mouse_x = 40;  // over slot 0
    held.mouse_y = 540;
    s.frame({}, held);
    for (auto _ : state) {
        s.frame({}, held);
        // Putting it back is one store; it needs no pause of the clock.
        if (g.world.player.rect.x > limit_x) g.world.player.rect.x = start_x;
    }
    if (g.world.hotbar.items.size() != 10 || g.world.player.rect.y != 224 ||
        g.world_screen.cam_x < start_x - 400 || g.world_screen.cam_x > limit_x - 396)
        state.SkipWithError("the frame left the intended state");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_WorldFrame, near, 10);
BENCHMARK_CAPTURE(BM_WorldFrame, far, 490);

void BM_StartScreenFrame(benchmark::State& state) {
    Session s([](const TempDir& dir) {
        char name[32];
        for (int i = 0; i < 30; ++i) {
            std::snprintf(name, sizeof name, "worlds/world %02d.json", i);
            dir.write(name, "[[\"air\"]]");
        }
    });
    if (s.game->start.menu.worlds.size() != 30) {
        state.SkipWithError("the start screen does not list 30 worlds");
        return;
    }
    s.frame();
    for (auto _ : state) s.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartScreenFrame);

void BM_CraftScreenFrame(benchmark::State& state) {
    Session s;
    s.enter("flat", flat_world(), items_to_json(all_items()));
    s.frame({Event::key_down(Key::e, "e")});
    if (!s.game->showing(ScreenId::crafting)) {
        state.SkipWithError("E did not open the crafting screen");
        return;
    }
    s.frame();
    for (auto _ : state) s.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CraftScreenFrame);

// The bar's upkeep over an inventory of 40,000 entries of which one has run out, as in the
// first world frame after such an items file was read.
void BM_HotbarUpkeepOfALargeInventory(benchmark::State& state) {
    std::vector<ItemCounts::Entry> entries;
    for (int i = 0; i < 40000; ++i)
        entries.emplace_back("item" + std::to_string(i), i == 7 ? 0 : 1);
    const ItemCounts items = ItemCounts::from_unique_entries(entries);
    Hotbar bar({}, Game::screen_size, assets().images.item_images);
    for (auto _ : state) {
        state.PauseTiming();
        bar.items = items;
        state.ResumeTiming();
        bar.update_items();
        benchmark::DoNotOptimize(bar.items);
    }
}
BENCHMARK(BM_HotbarUpkeepOfALargeInventory)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Worlds.

void BM_Generate(benchmark::State& state) {
    const RandomSource random = seeded(1);
    for (auto _ : state) {
        TileGrid grid = generate(random);
        benchmark::DoNotOptimize(grid);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Generate);

// A sync waits for the disk without using CPU, so run.sh compares the file benchmarks by their
// wall-clock times (each benchmark reports both).

// A generated world with all ten items, as the store keeps it.
struct StoredWorld {
    TempDir dir;
    PosixFiles files;
    WorldStore store{dir.path(), files, seeded(2)};
    TileGrid grid = generate(seeded(3));
    ItemCounts items = all_items();
    std::string grid_text = grid_to_json(grid);
    std::string items_text = items_to_json(items);
    std::size_t bytes() const { return grid_text.size() + items_text.size(); }
};

void BM_SaveWorld(benchmark::State& state) {
    StoredWorld w;
    if (!w.store.save_world("bench", w.grid, w.items)) {
        state.SkipWithError("cannot save the world");
        return;
    }
    for (auto _ : state)
        if (!w.store.save_world("bench", w.grid, w.items)) {
            state.SkipWithError("cannot save the world");
            break;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bytes()));
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMicrosecond);

void BM_LoadWorld(benchmark::State& state) {
    StoredWorld w;
    if (!w.store.save_world("bench", w.grid, w.items)) {
        state.SkipWithError("cannot save the world");
        return;
    }
    for (auto _ : state) {
        auto loaded = w.store.load_world("bench");
        if (!loaded) {
            state.SkipWithError("cannot load the world");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bytes()));
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMicrosecond);

// Plain file I/O of the bytes a save writes. It takes the same steps for durability as the
// game's save does (a temporary file in the same folder, written, synced, closed, renamed over
// the old one, then the folder synced), so the ratio of the two is the cost of the game's
// encoding and bookkeeping alone and not of fsync.
bool plain_replace(const std::filesystem::path& path, const std::string& data) {
    // Built by appending: GCC 12 warns wrongly (-Wrestrict) on "literal" + string at -O3.
    std::string tmp_name = ".";
    tmp_name += path.filename().string();
    tmp_name += ".tmp";
    const std::filesystem::path tmp = path.parent_path() / tmp_name;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return false;
    const int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool synced = ::fsync(dfd) == 0;
    ::close(dfd);
    return synced;
}

bool plain_read(const std::filesystem::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == out.size();
}

void BM_PlainWrite(benchmark::State& state) {
    StoredWorld w;
    std::filesystem::create_directories(w.dir.path() / "worlds");
    std::filesystem::create_directories(w.dir.path() / "world_items");
    const auto gpath = w.store.grid_path("bench"), ipath = w.store.items_path("bench");
    for (auto _ : state)
        if (!plain_replace(gpath, w.grid_text) || !plain_replace(ipath, w.items_text)) {
            state.SkipWithError(("cannot write: " + std::string(std::strerror(errno))).c_str());
            break;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bytes()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);

void BM_PlainRead(benchmark::State& state) {
    StoredWorld w;
    if (!w.store.save_world("bench", w.grid, w.items)) {
        state.SkipWithError("cannot save the world");
        return;
    }
    const auto gpath = w.store.grid_path("bench"), ipath = w.store.items_path("bench");
    std::string grid_text, items_text;
    for (auto _ : state) {
        if (!plain_read(gpath, grid_text) || !plain_read(ipath, items_text)) {
            state.SkipWithError("cannot read the world's files");
            break;
        }
        benchmark::DoNotOptimize(grid_text.data());
        benchmark::DoNotOptimize(items_text.data());
    }
    if (grid_text != w.grid_text || items_text != w.items_text)
        state.SkipWithError("read other bytes than saved");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bytes()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Autosave.

// The longest frame while an autosave runs. Each iteration places a block, loses the focus (the
// frame that copies the world and starts the save on its worker), then runs world frames as the
// game does until the save has finished; every one of those frames is timed, the copying one
// included. Reported: the longest of them (max_frame_ms, against the 16.7 ms of a frame at 60 a
// second), the longest world frame with no autosave before it (idle_max_ms), how long a save
// took (save_ms) and how many frames ran during it. `cols` × `rows` cells: the flat 500 × 30
// world, a varied world of each size as the generator makes it (seed 1, entered as varied with
// the player at its spawn), or a grid of the most cells the reader accepts (2^24).
void BM_AutosaveFrameGap(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    // The game's own world; the varied sizes; the largest is air on a row of grass (with more of
    // its cells solid, its file would be over the reader's byte limit).
    TileGrid grid = flat_world();
    std::string info;
    // The cell a block is placed in and mined from, and where the player stands.
    int block_x = 9, block_y = 9, stand_y = 224;
    if (cols != world_cols || rows != world_rows) {
        if (static_cast<long long>(cols) * rows == max_grid_cells) {
            grid = TileGrid(cols, rows, tile::air);
            for (int x = 0; x < cols; ++x) grid.set_id(x, 10, tile::grass);
        } else {
            std::optional<WorldSize> varied;
            for (WorldSize size : world_sizes)
                if (grid_size_of(size) == GridSize{cols, rows}) varied = size;
            if (!varied) {
                state.SkipWithError("not a size of world");
                return;
            }
            grid = generate_varied(*varied, 1);
            const auto spawn = find_spawn(grid);
            if (!spawn) {
                state.SkipWithError("no spawn");
                return;
            }
            // Three columns right of the player's, at its middle's height (in the window, above
            // the bar), where that is air; else the first air above it.
            block_x = spawn->x + 3;
            block_y = spawn->y + 2;
            while (block_y > 0 && grid.id(block_x, block_y) != tile::air) --block_y;
            stand_y = spawn->y * Game::tile_size;
            info = "{\"kind\": \"varied\", \"player_x\": " +
                   std::to_string(spawn->x * Game::tile_size) +
                   ", \"player_y\": " + std::to_string(stand_y) + "}";
        }
    }
    Session s;
    // Only the focus saves.
    s.game->settings.autosave_minutes = std::numeric_limits<int>::max() / 3600.0;
    try {
        s.enter("bench", grid, "{\n    \"dirt\": 1000\n}", info);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    s.frames(60);
    s.frame({press_slot(0)});  // the dirt, placed in every iteration
    Game& g = *s.game;
    if (g.world.player.rect.y != stand_y) {
        state.SkipWithError("the player did not land on the ground");
        return;
    }
    // A press on the block's cell under this frame's camera.
    const auto press_block = [&] {
        return Event::mouse_down(block_x * Game::tile_size - g.world_screen.cam_x + 16,
                                 block_y * Game::tile_size - g.world_screen.cam_y + 16);
    };
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    double longest = 0, idle_longest = 0, save_ms = 0;
    long frames_during = 0;
    for (auto _ : state) {
        // The frames of play before it, for the yardstick: mine the block back when it is there.
        for (int i = 0; i < 50; ++i) {
            const auto t0 = Clock::now();
            s.frame(i == 0 && g.world.tilemap.map.id(block_x, block_y) != tile::air
                        ? std::vector{press_block()}
                        : std::vector<Event>{});
            idle_longest = std::max(idle_longest, ms(Clock::now() - t0));
        }
        s.frame({press_block()});
        if (!g.unsaved_changes()) {
            state.SkipWithError("no block was placed");
            return;
        }
        const auto start = Clock::now();
        s.frame({Event::focus_lost()});
        longest = std::max(longest, ms(Clock::now() - start));
        while (g.autosave_running()) {
            const auto t0 = Clock::now();
            s.frame();
            longest = std::max(longest, ms(Clock::now() - t0));
            ++frames_during;
            // The game's frames come 1/60 s apart; a frame's work is a small part of that.
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        }
        save_ms += ms(Clock::now() - start);
        if (g.unsaved_changes()) {
            state.SkipWithError("the autosave failed");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["max_frame_ms"] = longest;
    state.counters["idle_max_ms"] = idle_longest;
    state.counters["save_ms"] = save_ms / n;
    state.counters["frames_during"] = static_cast<double>(frames_during) / n;
}
BENCHMARK(BM_AutosaveFrameGap)
    ->Apply(qt_test::every_world_size_and_the_largest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// A settings change as the game makes it (M in a world, the frame, then main's settings_frame):
// the frame's cost, which hands the write to the save worker, against a write of the settings
// file itself (staged, two fsyncs, renamed, the folder synced), which the frame made before the
// worker took it. Reported: the longest and the mean frame of a change (max_frame_ms,
// frame_ms), of a frame with none (plain_max_frame_ms, plain_frame_ms), and the mean time of one
// write made in the frame loop (write_ms).
void BM_SettingsChangeFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    Session s;
    SettingsFile file(s.dir.path() / "config/settings.json", s.files);
    s.game->keep_settings_in(file);
    try {
        enter_standing(s, "{}");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Event m = Event::key_down(Key::m);
    m.actions = {Action::mute};
    double longest = 0, changed = 0, plain = 0, plain_longest = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.frame({m});
        s.game->settings_frame();
        const double took = ms(Clock::now() - t0);
        longest = std::max(longest, took);
        changed += took;
        // The frames come 1/60 s apart; the write is done by the next change. A frame without a
        // change, for the yardstick.
        s.game->finish_settings();
        t0 = Clock::now();
        s.frame();
        s.game->settings_frame();
        plain += ms(Clock::now() - t0);
        plain_longest = std::max(plain_longest, ms(Clock::now() - t0));
    }
    // The same write, made where the frame made it before.
    SettingsFile direct(s.dir.path() / "config/direct.json", s.files);
    Settings settings = direct.values();
    double write_ms = 0;
    constexpr int writes = 50;
    for (int i = 0; i < writes; ++i) {
        settings.muted = !settings.muted;
        const auto t0 = Clock::now();
        if (!direct.save(settings)) {
            state.SkipWithError("the settings file could not be written");
            return;
        }
        write_ms += ms(Clock::now() - t0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["max_frame_ms"] = longest;
    state.counters["frame_ms"] = changed / n;
    state.counters["plain_max_frame_ms"] = plain_longest;
    state.counters["plain_frame_ms"] = plain / n;
    state.counters["write_ms"] = write_ms / writes;
}
BENCHMARK(BM_SettingsChangeFrame)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No window is opened; the frames draw offscreen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        assets();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarrytale_bench: %s (run it from the repository's folder)\n",
                     e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
