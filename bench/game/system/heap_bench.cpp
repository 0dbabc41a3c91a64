// The game heap's allocate/free mix beside the C library's malloc/free on
// the same sequence: sizes from 16 bytes to 64 KiB (log-uniform), blocks
// from both ends, a window of live blocks with the oldest freed first.
#include "game/system/memory/heap.h"
#include "os/os_arena.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLiveBlocks = 32;
constexpr int kSequenceLength = 4096;

struct Request {
    u32 size;
    bool fromTail;
};

std::vector<Request> MakeSequence()
{
    std::vector<Request> sequence;
    u32 seed = 0x2F93A1BC;
    for (int i = 0; i < kSequenceLength; i++) {
        seed = seed * 1103515245 + 24691;
        u32 shift = 4 + (seed >> 16) % 13; // 16 B .. 64 KiB
        seed = seed * 1103515245 + 24691;
        u32 size = (1u << shift) + (seed >> 16) % (1u << shift);
        if (size > 65536) {
            size = 65536;
        }
        sequence.push_back({ size, (seed & 0x100) != 0 });
    }
    return sequence;
}

const std::vector<Request> kSequence = MakeSequence();

void ResetHeaps()
{
    OS_InitArena();
    OS_ResetArena(OS_ARENA_MAIN);
    Heap_InitSystem(kBaseHeapTemplates, HEAP_ID_BASE_COUNT, HEAP_ID_COUNT, 0);
}

template <typename Alloc, typename Free>
void RunMix(benchmark::State &state, Alloc alloc, Free freeBlock)
{
    std::array<void *, kLiveBlocks> live {};
    size_t next = 0;
    for (auto _ : state) {
        const Request &request = kSequence[next % kSequence.size()];
        void *&slot = live[next % kLiveBlocks];
        if (slot != nullptr) {
            freeBlock(slot);
        }
        slot = alloc(request);
        benchmark::DoNotOptimize(slot);
        next++;
    }
    for (void *block : live) {
        if (block != nullptr) {
            freeBlock(block);
        }
    }
    // One allocation and (after warm-up) one free per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
}

void BM_GameHeap(benchmark::State &state)
{
    ResetHeaps();
    RunMix(
        state,
        [](const Request &r) {
            return r.fromTail ? Heap_AllocFromTail(HEAP_ID_APPLICATION, r.size)
                              : Heap_AllocFromHead(HEAP_ID_APPLICATION, r.size);
        },
        [](void *block) { Heap_Free(block); });
}

void BM_Malloc(benchmark::State &state)
{
    RunMix(
        state, [](const Request &r) { return std::malloc(r.size); }, [](void *block) { std::free(block); });
}

BENCHMARK(BM_GameHeap);
BENCHMARK(BM_Malloc);

} // namespace
