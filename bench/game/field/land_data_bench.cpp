// The overworld's ground: 200 walking steps across a 30 x 30 matrix of
// land blocks with 48 KiB models (the loader's update and the read tasks of
// each frame: the slowest frame and the 99th percentile, in time passed and
// in the thread's own CPU time, which a busy machine does not inflate, and
// the most bytes read in one frame), and a million ground-height queries.
#include "fs/fs_data_tree.h"
#include "game/field/map/area_data.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_matrix.h"
#include "game/system/files/archive.h"
#include "game/system/files/archive_cache.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

// Measures streaming of land blocks along a walk, and height lookups within one block. Scene
// writes a small archive, fills a matrix that points into it and makes a loader on top; its Frame
// runs the loader's update and then the main task list. The walk moves a tracked position a little
// before each frame and records time and bytes per frame, while the height benchmark loads once
// and queries one block's heights directly.
constexpr s32 kTile = 0x10000;

// Reads the calling thread's CPU clock, so a difference of two readings leaves out time when the
// thread was not running. That covers a frame's tasks as long as they run on this thread.
double ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}
constexpr u32 kSide = 30;

void WriteLandData(MapMatrix *matrix)
{
    matrix->width = kSide;
    matrix->height = kSide;
    // A few distinct members; cells share them.
    std::vector<std::vector<u8>> members;
    for (u32 n = 0; n < 4; ++n) {
        test::LandDataParts parts;
        parts.model.resize(48 * 1024); // the model file, padded to a typical size
        test::HeightSectionParts heights;
        // Lays 64 flat plates in an 8 x 8 grid that covers -256 to 256 units on both axes, plate i
        // at height i. Plate 10 starts at x = (2 - 4) * 64 = -128 and z = (1 - 4) * 64 = -192, at
        // height 10.
        for (s32 i = 0; i < 64; ++i) {
            const s32 x = (i % 8 - 4) * 64 * 4096;
            const s32 z = (i / 8 - 4) * 64 * 4096;
            heights.AddFlatPlate(x, z, x + 64 * 4096, z + 64 * 4096, i * 4096);
        }
        parts.heights = heights.Build();
        members.push_back(test::BuildLandData(parts));
    }
    // Since 30 % 4 is 2, cells next to each other in a row or a column get different members, so
    // crossing into a neighbour asks for other data.
    for (u32 n = 0; n < kSide * kSide; ++n) {
        matrix->landDataIds[n] = static_cast<u16>(n % 4);
    }
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_LAND_DATA), test::BuildArchive(members));
}

struct Scene {
    test::TempDir dir;
    MapMatrix matrix {};
    LandDataLoader *loader = nullptr;

    Scene()
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x100000);
        // Fills the matrix and writes the archive, so it must run before the loader is made from
        // them.
        WriteLandData(&matrix);
        // As the program runs: a container read member after member stays in memory.
        ArchiveCache_SetEnabled(true);
        FS_NoteDataTreeChanged();
        loader = LandDataLoader_New(&matrix, nullptr, nullptr, LAND_DATA_MODE_FULL);
    }

    ~Scene()
    {
        // The release needs frames to finish, so frames go on until the loader reports it; the
        // loader is freed only then.
        LandDataLoader_ReleaseBlocks(loader);
        while (!LandDataLoader_IsReleased(loader)) {
            Frame();
        }
        LandDataLoader_Free(loader);
        ArchiveCache_SetEnabled(false);
    }

    void Frame()
    {
        LandDataLoader_Update(nullptr, loader);
        SysTask_RunList(SysTask_GetMainList());
    }
};

void BM_LandData_Walk200Steps(benchmark::State &state)
{
    Scene scene;
    std::vector<double> frameNs;
    std::vector<double> frameCpuNs;
    u32 mostBytes = 0;
    for (auto _ : state) {
        const s32 startX = 100;
        const s32 startZ = 100;
        LandDataLoader_LoadInitial(scene.loader, startX, startZ);
        // Starts in the middle of tile 100, 100, half a tile from each edge.
        FixedVec3 player { startX * kTile + kTile / 2, 0, startZ * kTile + kTile / 2 };
        // The address is handed over once, and the walk then moves player in place.
        LandDataLoader_TrackPosition(scene.loader, &player);
        // A walk of 200 steps: 50 right, 50 down, 50 left, 50 up, in 8 frames each.
        static constexpr s32 kLegs[4][2] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
        for (const auto &leg : kLegs) {
            for (int step = 0; step < 50; ++step) {
                for (int f = 0; f < 8; ++f) {
                    // An eighth of a tile is 0x2000 exactly, so 8 frames make a whole tile with no
                    // rounding, and the four legs lead back to the start.
                    player.x += leg[0] * kTile / 8;
                    player.z += leg[1] * kTile / 8;
                    // bytesRead is a running total, so one frame's share is the difference across
                    // it.
                    const u32 before = scene.loader->bytesRead;
                    // The CPU clock is read outside the two steady clock readings, so the passed
                    // time does not include the CPU clock calls.
                    const double cpuStart = ThreadCpuNs();
                    const auto start = std::chrono::steady_clock::now();
                    scene.Frame();
                    const auto end = std::chrono::steady_clock::now();
                    frameCpuNs.push_back(ThreadCpuNs() - cpuStart);
                    frameNs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
                    mostBytes = std::max(mostBytes, scene.loader->bytesRead - before);
                }
            }
        }
    }
    // Sorting puts the slowest frame last and makes the percentile an index: one walk has 4 * 50 *
    // 8 = 1600 frames, so p99 is entry 1584, with 15 entries after it.
    std::sort(frameNs.begin(), frameNs.end());
    std::sort(frameCpuNs.begin(), frameCpuNs.end());
    state.counters["max_us"] = frameNs.back() / 1000.0;
    state.counters["p99_us"] = frameNs[frameNs.size() * 99 / 100] / 1000.0;
    state.counters["max_cpu_us"] = frameCpuNs.back() / 1000.0;
    state.counters["p99_cpu_us"] = frameCpuNs[frameCpuNs.size() * 99 / 100] / 1000.0;
    state.counters["most_bytes_per_frame"] = mostBytes;
}
BENCHMARK(BM_LandData_Walk200Steps)->Unit(benchmark::kMillisecond);

void BM_LandData_HeightQueries(benchmark::State &state)
{
    Scene scene;
    LandDataLoader_LoadInitial(scene.loader, 100, 100);
    const HeightData *heights = LandDataLoader_GetBlockHeights(scene.loader, 3);
    for (auto _ : state) {
        s32 sum = 0;
        for (u32 i = 0; i < 1'000'000; ++i) {
            // Scatters the queries over -256 to 255 units without a random generator: i = 1 gives
            // x = 239 - 256 = -17 and z = 281 - 256 = 25. Both multipliers are odd, so each
            // coordinate passes through all 512 values before repeating. The unsigned product may
            // wrap without harm, because 512 divides 2^32.
            const s32 x = static_cast<s32>((i * 7919u) % 512u) * 4096 - 256 * 4096;
            const s32 z = static_cast<s32>((i * 104729u) % 512u) * 4096 - 256 * 4096;
            s32 height = 0;
            if (HeightData_GetHeight(0, x, z, heights, &height)) {
                sum += height;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LandData_HeightQueries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
