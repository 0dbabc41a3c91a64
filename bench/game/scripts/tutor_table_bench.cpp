// The tutor compatibility table: the search of a program tree of the
// usual size (a 1 MiB main program and 80 overlays of 48 KiB, the table in
// the last overlay), which the program runs once at start-up, and a
// script's look-up once the table is found.
#include "game/scripts/creatures/tutor_moves.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32 kOverlays = 80;

struct KnownRow {
    u32 index;
    u8 bytes[TUTOR_COMPATIBILITY_ROW_SIZE];
};

// The rows the program's search knows the table by.
constexpr KnownRow kKnownRows[] = {
    { 1, { 6, 32, 16, 8, 4 } }, { 25, { 50, 32, 33, 32, 20 } }, { 129, { 0, 0, 0, 128, 0 } },
    { 479, { 2, 104, 32, 0, 57 } }, { 501, { 2, 104, 32, 0, 57 } }, { 502, { 2, 104, 32, 0, 57 } },
    { 503, { 2, 104, 32, 0, 57 } }, { 504, { 2, 104, 32, 0, 57 } }, { 505, { 2, 104, 32, 0, 57 } },
};

// Program-like filler: every byte value, 1 in 16 bytes the first known
// row's first byte (a common small constant), so the search checks many
// places further.
std::vector<u8> Filler(u32 size, u32 seed)
{
    std::vector<u8> bytes(size);
    u32 state = seed * 2654435761u + 1;
    for (u8 &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<u8>(state >> 24);
        if ((state & 0xF00) == 0) {
            byte = 6;
        }
    }
    return bytes;
}

struct ProgramTree {
    test::TempDir dir;

    ProgramTree()
    {
        test::WriteDataFile("arm9.bin", Filler(1 << 20, 0));
        std::vector<u8> table(kOverlays * 32, 0);
        for (u32 n = 0; n < kOverlays; ++n) {
            table[n * 32] = static_cast<u8>(n);
            std::vector<u8> overlay = Filler(48 * 1024, n + 1);
            if (n == kOverlays - 1) {
                // The known rows of the table, at an odd offset.
                std::vector<u8> rows(TUTOR_COMPATIBILITY_SIZE, 0);
                for (const KnownRow &row : kKnownRows) {
                    std::memcpy(&rows[(row.index - 1) * TUTOR_COMPATIBILITY_ROW_SIZE], row.bytes, sizeof row.bytes);
                }
                std::memcpy(overlay.data() + 1001, rows.data(), rows.size());
            }
            test::WriteDataFile("overlay9/overlay9_" + std::to_string(n) + ".bin", overlay);
        }
        test::WriteDataFile("arm9ovt.bin", table);
    }
    ~ProgramTree() { TutorMoves_SetTable(nullptr); }
};

void BM_TutorTable_SearchAtStartUp(benchmark::State &state)
{
    ProgramTree tree;
    for (auto _ : state) {
        TutorMoves_LocateTable();
    }
    if (TutorMoves_GetSource() != TUTOR_TABLE_SOURCE_PROGRAM) {
        state.SkipWithError("the table was not found");
    }
}
BENCHMARK(BM_TutorTable_SearchAtStartUp)->Unit(benchmark::kMillisecond);

// What a script's frame pays: the table is already found.
void BM_TutorTable_ScriptLookUp(benchmark::State &state)
{
    ProgramTree tree;
    TutorMoves_LocateTable();
    u32 index = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TutorMoves_CanLearn(index, 1));
        index = index % TUTOR_COMPATIBILITY_ROWS + 1;
    }
}
BENCHMARK(BM_TutorTable_ScriptLookUp);

} // namespace
