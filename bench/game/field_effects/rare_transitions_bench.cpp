// The special transitions' per-frame CPU on one core. Capture loop: one
// frame of the lists while transition 25 runs its motion blur (restarted
// when it ends); target under 0.1 ms a frame. Particle screen: one frame of
// update and draw (geometry commands posted, not rasterised) with the
// three emitters of archive 112's member 107 live (re-emitted when they
// end); target under 2 ms a frame.
#include "game/field/field_hblank.h"
#include "game/field/field_map.h"
#include "game/field/field_system.h"
#include "game/field_effects/encounter_effect.h"
#include "game/field_effects/encounter_ramps.h"
#include "game/field_effects/particle_screen.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/encounter_full_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct BenchField {
    BenchField()
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        HBlank_ClearCallback();
        Heap_Create(HEAP_ID_APPLICATION, ENCOUNTER_HEAP, 0x80000);
        test::WriteEncounterFullArchive();
        field->mapContext = map.get();
        field->camera = Camera_New(HEAP_ID_APPLICATION);
        Camera_SetDistance(600 << 12, field->camera);
        hblank = FieldHBlank_New(HEAP_ID_APPLICATION);
        map->hblank = hblank;
        FieldHBlank_Start(hblank);
    }

    ~BenchField()
    {
        ScreenWipe_Abort();
        SysTask_RunList(SysTask_GetVBlankList());
        FieldHBlank_Free(hblank);
        HBlank_ClearCallback();
        Camera_Free(field->camera);
    }

    static void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    std::unique_ptr<FieldSystem> field = std::make_unique<FieldSystem>();
    std::unique_ptr<FieldMapContext> map = std::make_unique<FieldMapContext>();
    FieldHBlank *hblank = nullptr;
};

void BM_CameraCuts_Frame(benchmark::State &state)
{
    test::TempDir dir;
    BenchField bench;
    s32 done = 1;
    for (auto _ : state) {
        if (done == 1) {
            EncounterEffect_Start(25, bench.field.get(), &done);
        }
        BenchField::Frame();
    }
    while (done != 1) {
        BenchField::Frame();
    }
}
BENCHMARK(BM_CameraCuts_Frame)->Unit(benchmark::kMicrosecond);

void BM_ParticleScreen_Frame(benchmark::State &state)
{
    test::TempDir dir;
    BenchField bench;
    ArchiveHandle *archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
    ParticleScreen_Init(bench.field.get());
    ParticleScreen_Go();
    for (int i = 0; i < 3; ++i) {
        BenchField::Frame();
    }
    ParticleScreen_LoadParticles(archive, 107);
    BenchField::Frame();
    ParticleScreen_Emit(3);
    for (auto _ : state) {
        if (ParticleScreen_IsIdle() == 1) {
            ParticleScreen_Emit(3);
        }
        Render3D_ResetGeometry();
        ParticleScreen_Update();
        ParticleScreen_Draw();
    }
    ParticleScreen_FreeParticles();
    ParticleScreen_Free();
    Archive_Close(archive);
}
BENCHMARK(BM_ParticleScreen_Frame)->Unit(benchmark::kMicrosecond);

} // namespace
