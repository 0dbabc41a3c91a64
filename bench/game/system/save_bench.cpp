// The save container's two costly moments: a full synchronous save of both
// pages (about 124 KiB written into "save.bin") and the load at start-up
// (both slots read and checked, the newest pages read again). The port's
// "save.bin" in a directory of its own is the backup device, as in the
// program; without one the load would stop at the no-device error screen.
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "os/os_arena.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// A working directory of its own for "save.bin", removed at exit.
class SaveDirectory {
public:
    SaveDirectory()
    {
        char pattern[] = "/tmp/zul-save-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
        OS_InitArena();
        Heap_InitBaseHeaps();
        Crc16_InitTable(HEAP_ID_SYSTEM);
        Clock_Init();
        Port_InstallGame();
    }
    ~SaveDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

SaveDirectory &Directory()
{
    static SaveDirectory directory;
    return directory;
}

void BM_SaveBothPages(benchmark::State &state)
{
    Directory();
    SaveData *save = SaveData_Init();
    for (auto _ : state) {
        SaveData_MarkBoxesChanged();
        benchmark::DoNotOptimize(SaveData_Save(save));
    }
    state.SetBytesProcessed(state.iterations() * (save->pages[0].size + save->pages[1].size));
    Heap_Free(save);
}
BENCHMARK(BM_SaveBothPages)->Unit(benchmark::kMillisecond);

void BM_LoadAtStart(benchmark::State &state)
{
    Directory();
    SaveData *first = SaveData_Init();
    SaveData_Save(first);
    SaveData_MarkBoxesChanged();
    SaveData_Save(first);
    Heap_Free(first);
    for (auto _ : state) {
        SaveData *save = SaveData_Init();
        benchmark::DoNotOptimize(save->dataExists);
        Heap_Free(save);
    }
}
BENCHMARK(BM_LoadAtStart)->Unit(benchmark::kMillisecond);

} // namespace
