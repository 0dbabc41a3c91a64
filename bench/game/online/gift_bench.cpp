// One received gift: the packet's checks against a saved game, storing it
// as a card with its gift, and the step-by-step save of the whole container
// to "save.bin" until it is done.
#include "game/data/link/gift_data.h"
#include "game/online/gift/gift_record.h"
#include "game/online/gift/gift_save.h"
#include "game/system/save/save_data.h"
#include "support/gift_packet_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times three stages of receiving a gift: checking the packet, storing it in the gift block, and
// saving the container step by step. All three work from this one constant packet, and each opens
// its own save container in its own temporary directory. The counters show whether the intended
// path ran; accepted, for instance, equals the iteration count when every check passes.
const GiftPacket kPacket = test::MakeGiftPacket({ .kind = 1, .id = 700,
    .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT });

void BM_Gift_Check(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    u32 accepted = 0;
    for (auto _ : state) {
        accepted += GiftPacket_Check(save, &kPacket, GIFT_SOURCE_ONLINE) == GIFT_CHECK_OK ? 1 : 0;
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_Gift_Check);

void BM_Gift_Store(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    GiftData *block = GiftData_FromSave(save);
    u32 stored = 0;
    for (auto _ : state) {
        // Empties the block so that each pass stores into the same state; otherwise the card with
        // id 700 would still be there from the pass before. The clearing and the packet copy are
        // part of the measured time.
        std::memset(block, 0, sizeof *block);
        GiftPacket packet = kPacket;
        stored += GiftPacket_Store(block, &packet, 9000);
    }
    state.counters["stored"] = stored;
}
BENCHMARK(BM_Gift_Store);

void BM_Gift_StepSave(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    SaveData_Save(save);
    u32 steps = 0;
    for (auto _ : state) {
        GiftPacket packet = kPacket;
        std::memset(GiftData_FromSave(save), 0, sizeof(GiftData));
        GiftPacket_Store(GiftData_FromSave(save), &packet, 9000);
        GiftSave_Start(save);
        // Either end state stops the loop, so a failed save cannot keep it spinning. Each turn is
        // one step followed by a resume, and steps counts these pairs.
        while (GiftSave_GetState() != GIFT_SAVE_DONE && GiftSave_GetState() != GIFT_SAVE_FAILED) {
            GiftSave_Step();
            GiftSave_Resume();
            steps++;
        }
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Gift_StepSave)->Unit(benchmark::kMillisecond);

} // namespace
