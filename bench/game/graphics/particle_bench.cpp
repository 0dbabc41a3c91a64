// A frame of sixteen particle systems with 200 translucent particles each
// (the pool full): every system stepped and drawn, the records posted
// counted, and the held-back draw calls let go as the host frame does. The
// geometry engine runs without a window, so the figure is the library's
// step and posting with the engine's matrix and primitive work, not the
// rasteriser's; the step is also timed alone. Target: well under 2 ms.
#include <benchmark/benchmark.h>

#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"
#include "gx/gx_display.h"
#include "gx/gx_reset.h"
#include "gx/gx_vram.h"
#include "os/os_vram_exclusive.h"
#include "sim/g3/sim_geometry_command.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "support/game_heaps.h"
#include "support/particle_file_builder.h"

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kSystems = 16;
constexpr s32 kOne = 4096;
u64 sPosted;

test::ParticleFileImage BenchFile()
{
    std::vector<test::ParticleDefinitionSpec> defs;
    for (u32 drawType = 0; drawType < 4; ++drawType) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(drawType == 0 ? 1 : 4, drawType);
        d.base.flags |= PARTICLE_DEF_RANDOM_SPIN | (drawType == 2 ? PARTICLE_DEF_PLANE_XZ : 0u);
        d.base.radius = kOne;
        d.base.perEmission = 12 * kOne;
        d.base.speedDirection = kOne / 20;
        d.base.rotationMin = 0x100;
        d.base.rotationMax = 0x400;
        d.base.lifetime = 40;
        d.base.baseScale = kOne / 4;
        d.gravity = ParticleGravity { 0, -8, 0, 0 };
        d.alpha = ParticleAlphaAnim { static_cast<u16>(31 | 31 << 5 | 4 << 10), 40, 0, 20, 200, 0 };
        d.scale = ParticleScaleAnim { kOne / 2, kOne, kOne / 2, 60, 180, 0, {} };
        defs.push_back(d);
    }
    return test::BuildParticleFile(defs, { test::DiscTexture(2, 2, 0x7FFF) });
}

void RunSixteenSystems(benchmark::State &state, bool draw)
{
    GX_ResetHardwareImages();
    OS_InitVramExclusive();
    GX_InitDisplay();
    SIM_CreateRenderer();
    test::ResetGameHeaps();
    GX_SetBankForTex(GX_VRAM_A);
    GX_SetBankForTexPltt(GX_VRAM_E);
    Render3DState *render = Render3D_New(kHeap, 0, 1, 0, 1, nullptr);
    const FixedVec3 eye { 0, 0, 10 * kOne };
    const FixedVec3 up { 0, kOne, 0 };
    const FixedVec3 target { 0, 0, 0 };
    Global3D_LookAt(&eye, &up, &target);
    ParticleSystem_ClearSlots();
    test::ParticleFileImage file = BenchFile();
    std::vector<std::vector<u8>> work(kSystems, std::vector<u8>(PARTICLE_WORK_SIZE_SMALL));
    for (u32 i = 0; i < kSystems; ++i) {
        ParticleSystem *system = ParticleSystem_New(nullptr, nullptr, work[i].data(), PARTICLE_WORK_SIZE_SMALL, 0, kHeap);
        void *block = system == nullptr ? nullptr : Heap_AllocFromHead(kHeap, static_cast<u32>(file.bytes.size()));
        if (block == nullptr) {
            state.SkipWithError("no system");
            return;
        }
        std::memcpy(block, file.bytes.data(), file.bytes.size());
        ParticleSystem_SetResource(system, block, 0, 1);
        const FixedVec3 at { static_cast<s32>(i % 4) * 2 * kOne - 3 * kOne, static_cast<s32>(i / 4) * kOne, 0 };
        ParticleSystem_CreateEmitterAt(system, i % 4, &at);
    }
    for (int i = 0; i < 40; ++i) {
        ParticleSystem_UpdateAll();
    }
    SIM_SetGeometryObserver([](const GeometryCommand *, void *) { ++sPosted; }, nullptr);
    sPosted = 0;
    for (auto _ : state) {
        ParticleSystem_UpdateAll();
        if (draw) {
            ParticleSystem_DrawAll();
            // The host frame's part: translucent draw calls are held back until it.
            SIM_CommitDrawCall(SIM_GetGeometryEngine());
            SIM_FlushDrawCalls(SIM_GetGeometryEngine());
        }
    }
    SIM_SetGeometryObserver(nullptr, nullptr);
    state.counters["records"] = benchmark::Counter(static_cast<double>(sPosted), benchmark::Counter::kAvgIterations);
    ParticleSystem_FreeAll();
    Render3D_Free(render);
}
void StepAndDrawSixteenSystems(benchmark::State &state)
{
    RunSixteenSystems(state, true);
}
BENCHMARK(StepAndDrawSixteenSystems)->Unit(benchmark::kMicrosecond);

// The step alone, to tell its share from the drawing's.
void StepSixteenSystems(benchmark::State &state)
{
    RunSixteenSystems(state, false);
}
BENCHMARK(StepSixteenSystems)->Unit(benchmark::kMicrosecond);

} // namespace
