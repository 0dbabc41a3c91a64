// Taking 10,000 entries out of a 500-entry message bank, in each loader
// mode: the whole bank in memory, and each entry read from the open archive.
// Entries are taken in a scattered order, as screens ask for them.
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr u32 kBank = 412;
constexpr u32 kEntries = 500;
constexpr u32 kTakes = 10000;

void WriteBank()
{
    std::vector<test::Codes> entries;
    for (u32 i = 0; i < kEntries; i++) {
        entries.push_back(test::GameText("Entry " + std::to_string(i) + std::string(i % 17, 'x')));
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { kBank, test::BuildMessageBank(entries, 0x4D2) } });
}

void TakeEntries(benchmark::State &state, u32 mode)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    WriteBank();
    MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kBank, HEAP_ID_APPLICATION);
    String *string = String_New(64, HEAP_ID_APPLICATION);
    u64 codes = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kTakes; i++) {
            MessageLoader_GetString(loader, (i * 211) % kEntries, string);
            codes += String_GetLength(string);
        }
    }
    benchmark::DoNotOptimize(codes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTakes);
    String_Free(string);
    MessageLoader_Free(loader);
}

void BM_MessageLoader_WholeBank(benchmark::State &state)
{
    TakeEntries(state, MESSAGE_LOADER_WHOLE_BANK);
}

void BM_MessageLoader_OnDemand(benchmark::State &state)
{
    TakeEntries(state, MESSAGE_LOADER_ON_DEMAND);
}

BENCHMARK(BM_MessageLoader_WholeBank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageLoader_OnDemand)->Unit(benchmark::kMillisecond);

} // namespace
