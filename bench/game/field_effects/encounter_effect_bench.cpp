// The battle-start transitions' per-frame work on one core: one frame of
// the main list, the interrupt list, the wipe's update and the V-blank list
// while transition 0, 8 or 11 runs (each restarted when it ends), with a
// dispatcher, camera, BG layer 3 and sprite memory as the field has (8 and
// 11 draw their effect sprites, 11 paints its blocks). The target is 1 ms
// per frame.
#include "g2d_resource/g2d_records.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "support/display_hardware.h"
#include "support/encounter_effect_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Runs one transition, chosen by the benchmark argument, back to back: each iteration is one whole
// frame, and the flag done carries control between the effect and the loop. The field, map
// context, camera and H-blank object are built before the first start and released only after the
// last transition has been run to its end.
void BM_EncounterEffect_Frame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    GX_ResetBankState();
    GX_SetBankForBg(GX_VRAM_A);
    GX_SetBankForObj(GX_VRAM_B);
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    HBlank_ClearCallback();
    Heap_Create(HEAP_ID_APPLICATION, ENCOUNTER_HEAP, 0x60000);
    test::WriteEncounterEffectArchive();
    const CharTransferTemplate chars { 8, 0x8000, 0x4000, HEAP_ID_APPLICATION };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(8, HEAP_ID_APPLICATION);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    OamManager_ResetAll();
    GlobalOam_Init(0, 124, 0, 31, 0, 124, 0, 31, HEAP_ID_APPLICATION);
    auto field = std::make_unique<FieldSystem>();
    BgConfig *bgConfig = Bg_NewConfig(HEAP_ID_APPLICATION);
    BgTemplate layer {};
    // A 32x32 text layer has 1,024 map entries of 2 bytes each, which is exactly 0x800 bytes.
    layer.bufferSize = 0x800;
    layer.screenSize = BG_SCREEN_SIZE_32x32;
    layer.charBase = 1;
    Bg_InitLayer(bgConfig, 3, &layer, BG_TYPE_TEXT);
    field->bgConfig = bgConfig;
    auto map = std::make_unique<FieldMapContext>();
    // The field borrows this pointer while the unique_ptr keeps ownership, so map has to stay
    // alive for as long as a transition can run.
    field->mapContext = map.get();
    field->camera = Camera_New(HEAP_ID_APPLICATION);
    // Distances are fixed point with 12 fraction bits: 600 << 12 is 2,457,600 and stands for
    // 600.0.
    Camera_SetDistance(600 << 12, field->camera);
    FieldHBlank *hblank = FieldHBlank_New(HEAP_ID_APPLICATION);
    map->hblank = hblank;
    FieldHBlank_Start(hblank);
    const u32 index = static_cast<u32>(state.range(0));
    // Starting at 1 sends the first iteration through the same branch that restarts a finished
    // transition. The effect gets the address of this local, so it must outlive the effect's
    // tasks.
    s32 done = 1;
    for (auto _ : state) {
        if (done == 1) {
            EncounterEffect_Start(index, field.get(), &done);
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        Bg_RunScheduledUpdates(bgConfig);
        GlobalOam_ApplyAll();
    }
    // The timed loop can stop in the middle of a transition, whose tasks still use the field and
    // &done. These untimed frames let it finish before anything it uses is freed.
    while (done != 1) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    ScreenWipe_Abort();
    SysTask_RunList(SysTask_GetVBlankList());
    FieldHBlank_Free(hblank);
    HBlank_ClearCallback();
    Camera_Free(field->camera);
    // The layer's buffer is reached through bgConfig, so it goes before the config itself.
    Bg_FreeTilemapBuffer(bgConfig, 3);
    Heap_Free(bgConfig);
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
}
BENCHMARK(BM_EncounterEffect_Frame)->Arg(0)->Arg(8)->Arg(11)->Unit(benchmark::kMicrosecond);

} // namespace
