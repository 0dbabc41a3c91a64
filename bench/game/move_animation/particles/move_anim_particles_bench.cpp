// A battle frame's particle work at its fullest: sixteen move-animation
// particle systems (their own work buffers and cameras) of 20 emitters and
// 200 particles each, drawn and stepped by the battle's per-frame call, the
// held-back draw calls let go as the host frame does. Each frame is timed
// on its own; p50 and p99 are the counters. Target: well under 4 ms.
#include <benchmark/benchmark.h>

#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/system/memory/heap.h"
#include "gx/gx_display.h"
#include "gx/gx_reset.h"
#include "gx/gx_vram.h"
#include "os/os_vram_exclusive.h"
#include "sim/g3/sim_geometry_command.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "support/game_heaps.h"
#include "support/move_particle_data.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Builds one synthetic particle resource, creates sixteen systems from it and times each
// draw-and-step frame with its own clock reads. The set-up runs in dependency order: hardware
// images and renderer, heap, texture banks, render state, archive, then systems. 120 untimed
// updates bring the emitters to a working load before a geometry observer starts counting records.
// The counters are worked out after the loop, while the systems still exist, and the render state
// is freed last.
constexpr u32 kHeap = 5;
constexpr u32 kSystems = 16;
constexpr u32 kEmitters = 20;
// One in fixed point with 12 fraction bits: kOne / 4 is 1024, or 0.25, and kOne / 20 is 204, or
// about 0.05.
constexpr s32 kOne = 4096;
// Kept at namespace scope because the observer is a lambda without captures and has nowhere else
// to count.
u64 sPosted;

// Makes one definition for each draw type 0 to 3, in that order, all sharing a single texture. The
// position in defs is the index that the emitters later pick with e % 4, so changing the number of
// definitions means changing that modulus too.
std::vector<u8> BenchResource()
{
    std::vector<test::ParticleDefinitionSpec> defs;
    for (u32 drawType = 0; drawType < 4; ++drawType) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(drawType == 0 ? 1 : 4, drawType);
        d.base.flags |= PARTICLE_DEF_RANDOM_SPIN;
        d.base.radius = kOne;
        d.base.perEmission = 2 * kOne;
        d.base.speedDirection = kOne / 20;
        d.base.rotationMin = 0x100;
        d.base.rotationMax = 0x400;
        d.base.lifetime = 60;
        d.base.baseScale = kOne / 4;
        d.gravity = ParticleGravity { 0, -8, 0, 0 };
        d.converge = ParticleConverge { 0, 0, 0, 40, 0 };
        defs.push_back(d);
    }
    return test::BuildParticleFile(defs, { test::DiscTexture(2, 2, 0x7FFF) }).bytes;
}

void DrawAndUpdateSixteenSystems(benchmark::State &state)
{
    test::TempDir dir;
    GX_ResetHardwareImages();
    OS_InitVramExclusive();
    GX_InitDisplay();
    SIM_CreateRenderer();
    test::ResetGameHeaps();
    // This heap must exist first: the render state and all sixteen systems below are created with
    // its number.
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x180000) == 0) {
        state.SkipWithError("no heap");
        return;
    }
    GX_SetBankForTex(GX_VRAM_A);
    GX_SetBankForTexPltt(GX_VRAM_E);
    Render3DState *render = Render3D_New(kHeap, 0, 1, 0, 1, nullptr);
    ParticleSystem_ClearSlots();
    test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, { { 5, BenchResource() } });
    std::vector<ParticleSystem *> systems;
    for (u32 i = 0; i < kSystems; ++i) {
        ParticleSystem *particles = MoveAnimParticle_New(kHeap, 5, MOVE_ANIM_LOAD_AT_ONCE);
        if (particles == nullptr) {
            state.SkipWithError("no system");
            return;
        }
        ParticleSystem_SetCameraProjection(particles, i % 2);
        for (u32 e = 0; e < kEmitters; ++e) {
            // Columns run from -2 to +2 units: e = 7 gives 2 * 4096 - 8192 = 0. The cast comes
            // before the subtraction because e is unsigned and the left columns are negative. As 5
            // and 4 share no factor, the 20 emitters pair every column with every definition
            // exactly once.
            const FixedVec3 at { static_cast<s32>(e % 5) * kOne - 2 * kOne, static_cast<s32>(i % 4) * kOne, 0 };
            ParticleSystem_CreateEmitterAt(particles, e % 4, &at);
        }
        systems.push_back(particles);
    }
    // Fill the pools before timing.
    for (int i = 0; i < 120; ++i) {
        ParticleSystem_UpdateAll();
    }
    // Installed after the warm-up, so its updates add nothing to the count.
    SIM_SetGeometryObserver([](const GeometryCommand *, void *) { ++sPosted; }, nullptr);
    // The library may call this function several times while it settles on an iteration count, and
    // the global would otherwise carry over from the run before.
    sPosted = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        MoveAnimParticle_DrawAndUpdateAll();
        SIM_CommitDrawCall(SIM_GetGeometryEngine());
        SIM_FlushDrawCalls(SIM_GetGeometryEngine());
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    SIM_SetGeometryObserver(nullptr, nullptr);
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p50_us"] = frames[frames.size() / 2];
        // The frames are sorted by now, so an index is a rank: with 200 frames the median is entry
        // 100 and the 99th percentile entry 198.
        state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    }
    state.counters["records"] = benchmark::Counter(static_cast<double>(sPosted), benchmark::Counter::kAvgIterations);
    u32 live = 0;
    for (ParticleSystem *particles : systems) {
        for (const ParticleListNode *n = particles->manager->emitters.head; n != nullptr; n = n->next) {
            // The cast relies on the list node lying at the very start of the emitter. The counts
            // must be read before the system is freed just below.
            live += static_cast<u32>(reinterpret_cast<const ParticleEmitter *>(n)->particles.count);
        }
        MoveAnimParticle_Free(particles);
    }
    state.counters["particles"] = live;
    Render3D_Free(render);
}
BENCHMARK(DrawAndUpdateSixteenSystems)->Unit(benchmark::kMicrosecond);

} // namespace
