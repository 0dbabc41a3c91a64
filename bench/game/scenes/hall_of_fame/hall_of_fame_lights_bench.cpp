// One frame of the hall-of-fame entry's 3D effects as its V-blank and main
// list run them: the confetti list built (48 pieces, main list), the beam
// list built (six beams, V-blank list), and both sent whole to the renderer.
// The counters are the two lists' bytes against their buffers (2,048 and
// 30,720).
#include "g3/g3_engine.h"
#include "game/scenes/hall_of_fame/hall_of_fame_lights.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HallOfFameEffects_Frame(benchmark::State &state)
{
    test::ResetGeometry();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, HALL_OF_FAME_HEAP, 0x30000);
    SysTask *lights = HallOfFameLights_Create(nullptr);
    const s16 x[] = { -2925, -1757, -586, 586, 1757, 2925 };
    const s32 angles[] = { 0x14000, 0x3C000, 0x28000, 0x8C000, 0x78000, 0xA0000 };
    for (u32 i = 0; i < 6; ++i) {
        HallOfFameLights_AddBeam(lights, x[i], angles[i]);
    }
    SysTask *confetti = HallOfFameConfetti_Create(nullptr);
    HallOfFameConfetti_Start(confetti);
    for (auto _ : state) {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        GX_Reset3dEngine();
        HallOfFameLights_Draw(lights);
        HallOfFameConfetti_Draw(confetti);
    }
    state.counters["beam_bytes"] = HallOfFameLights_GetListLength(lights);
    state.counters["confetti_bytes"] = HallOfFameConfetti_GetListLength(confetti);
    HallOfFameConfetti_Delete(confetti);
    HallOfFameLights_Delete(lights);
    SysTask_RunList(SysTask_GetIrqList());
    Heap_Destroy(HALL_OF_FAME_HEAP);
}
BENCHMARK(BM_HallOfFameEffects_Frame);

} // namespace
