// SPDX-License-Identifier: GPL-3.0-or-later
// What a world's files cost at every size: the classic 500 × 30, varied worlds of Small
// 1000 × 200, Medium 2000 × 400 and Large 4000 × 800 as the generator makes them, and the
// largest grid the reader accepts.
// Entering one is timed from the choice (the files read, the map, the bar and the autosave's
// buffer made) to its first frame drawn; its peak memory above the game at rest is measured in a
// process of its own; the file's size is reported beside each.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/generate.h"
#include "core/generate_varied.h"
#include "core/tile_id.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"
#include "varied_grid.h"
#include "world_sizes.h"

using namespace qt_test;

namespace {

const std::string bench_items = "{\n    \"dirt\": 1000,\n    \"stone_picaxe\": 1\n}";

// A game over a scratch folder holding world "big", `cols` × `rows`: a classic world as the
// game makes it for 500 × 30, a varied world from the generator (seed 1, its third file saying
// so) for the three sizes of varied worlds, the largest grid (2^24 cells of air on a row of
// grass, whose file the reader only just takes), else a grid of realistic variety.
struct StoredBig {
    Session s;
    std::size_t file_bytes = 0;

    StoredBig(int cols, int rows) {
        TileGrid grid;
        std::optional<WorldSize> varied;
        for (WorldSize size : world_sizes)
            if (grid_size_of(size) == GridSize{cols, rows}) varied = size;
        if (static_cast<long long>(cols) * rows == max_grid_cells) {
            grid = TileGrid(cols, rows, tile::air);
            for (int x = 0; x < cols; ++x) grid.set_id(x, 10, tile::grass);
        } else if (cols == world_cols && rows == world_rows) {
            grid = generate(constant(0.5));
        } else if (varied) {
            grid = generate_varied(*varied, 1);
            s.dir.write("world_info/big.json", "{\"kind\": \"varied\"}");
        } else {
            grid = varied_grid(cols, rows);
        }
        const std::string text = grid_to_json(grid);
        file_bytes = text.size();
        s.dir.write("worlds/big.json", text);
        s.dir.write("world_items/big.json", bench_items);
    }
};

// From the choice of the world to its first frame: the files read and parsed, the map, the bar,
// the autosave's buffer, and the first world frame drawn.
void BM_EnterWorld(benchmark::State& state) {
    const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    StoredBig big(cols, rows);
    Game& g = *big.s.game;
    for (auto _ : state) {
        if (!g.enter_world("big")) {
            state.SkipWithError(("cannot enter: " + big.s.store.last_error).c_str());
            return;
        }
        big.s.frame();
    }
    state.counters["file_mb"] = static_cast<double>(big.file_bytes) / 1e6;
    state.counters["cells_m"] = static_cast<double>(cols) * rows / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * big.file_bytes));
}
BENCHMARK(BM_EnterWorld)
    ->Apply(qt_test::every_world_size)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The largest grid the reader accepts, entered the same way.
BENCHMARK(BM_EnterWorld)
    ->Args({max_grid_side, static_cast<int>(max_grid_cells / max_grid_side)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A field of /proc/self/status, in kB.
long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    return -1;
}

// The peak memory an entry takes above the game at rest, in a process of its own (a child of
// this one, so that nothing another benchmark left in the heap is reused): the game at its start
// screen over the stored world, the heap's free memory given back, the peak reset (VmHWM, through
// /proc/self/clear_refs), then the world entered and its first frame drawn. Reported in MB
// beside the grid file's size.
void BM_EnterWorldPeakMemory(benchmark::State& state) {
    const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    double peak_mb = 0, file_mb = 0;
    for (auto _ : state) {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[0]);
            long peak = -1;
            std::size_t bytes = 0;
            {
                StoredBig big(cols, rows);
                bytes = big.file_bytes;
                big.s.frame();  // the start screen, at rest
                ::malloc_trim(0);
                const long rest = status_kb("VmRSS");
                std::ofstream("/proc/self/clear_refs") << "5";
                if (big.s.game->enter_world("big")) {
                    big.s.frame();
                    peak = status_kb("VmHWM") - rest;
                }
            }
            char out[64];
            const int n = std::snprintf(out, sizeof out, "%ld %zu", peak, bytes);
            if (::write(pipe_ends[1], out, static_cast<std::size_t>(n)) != n) _exit(2);
            _exit(0);
        }
        ::close(pipe_ends[1]);
        char in[64] = {};
        const ssize_t got = ::read(pipe_ends[0], in, sizeof in - 1);
        ::close(pipe_ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        long peak_kb = -1;
        std::size_t bytes = 0;
        if (got <= 0 || std::sscanf(in, "%ld %zu", &peak_kb, &bytes) != 2 || peak_kb < 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        peak_mb = std::max(peak_mb, static_cast<double>(peak_kb) * 1024 / 1e6);
        file_mb = static_cast<double>(bytes) / 1e6;
    }
    state.counters["peak_mb"] = peak_mb;
    state.counters["file_mb"] = file_mb;
    state.counters["peak_per_file"] = peak_mb / file_mb;
}
BENCHMARK(BM_EnterWorldPeakMemory)
    ->Apply(qt_test::every_world_size_and_the_largest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
