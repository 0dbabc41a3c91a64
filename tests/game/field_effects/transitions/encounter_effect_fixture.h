#pragma once
// Headless battle-start transitions: fresh display images, heaps and task
// lists, archive 112 written in a directory of the test's own, heap 4 made, the field's sprite memory (OBJ
// character and palette managers, the OAM pair), a field record with a
// camera, an H-blank dispatcher and BG layer 3, and one game frame as the
// main loop runs it (main list, interrupt list, the wipe's update, the
// V-blank list, the OAM copy).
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
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/encounter_effect_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

inline constexpr u32 kEffectHeapSize = 0x60000;
inline constexpr s32 kStartDistance = 600 << 12;

inline s32 MainBrightness()
{
    return GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright);
}

inline s32 SubBrightness()
{
    return GX_DecodeMasterBrightness(&DisplayRegisters.sub.master_bright);
}

class EncounterEffectFixture : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        GX_ResetBankState();
        GX_SetBankForBg(GX_VRAM_A);
        GX_SetBankForObj(GX_VRAM_B);
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        HBlank_ClearCallback();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, ENCOUNTER_HEAP, kEffectHeapSize), 0);
        test::WriteEncounterEffectArchive();
        const CharTransferTemplate chars { 8, 0x8000, 0x4000, HEAP_ID_APPLICATION };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
        PlttTransfer_Init(8, HEAP_ID_APPLICATION);
        CharTransfer_ResetAll();
        PlttTransfer_ResetAll();
        OamManager_ResetAll();
        GlobalOam_Init(0, 124, 0, 31, 0, 124, 0, 31, HEAP_ID_APPLICATION);
        field = std::make_unique<FieldSystem>();
        bgConfig = Bg_NewConfig(HEAP_ID_APPLICATION);
        BgTemplate layer {};
        layer.bufferSize = 0x800;
        layer.screenSize = BG_SCREEN_SIZE_32x32;
        layer.screenBase = 0;
        layer.charBase = 1;
        Bg_InitLayer(bgConfig, 3, &layer, BG_TYPE_TEXT);
        field->bgConfig = bgConfig;
        map = std::make_unique<FieldMapContext>();
        field->mapContext = map.get();
        camera = Camera_New(HEAP_ID_APPLICATION);
        Camera_SetDistance(kStartDistance, camera);
        field->camera = camera;
        hblank = FieldHBlank_New(HEAP_ID_APPLICATION);
        map->hblank = hblank;
        FieldHBlank_Start(hblank);
        baseBlocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    }

    void TearDown() override
    {
        ScreenWipe_Abort();
        SysTask_RunList(SysTask_GetVBlankList());
        FieldHBlank_Free(hblank);
        HBlank_ClearCallback();
        Camera_Free(camera);
        Bg_FreeTilemapBuffer(bgConfig, 3);
        Heap_Free(bgConfig);
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
    }

    void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        GlobalOam_ApplyAll();
    }

    // Frames until the flag is 1 (counting from 1), or 0 after the limit.
    u32 FramesUntil(const s32 &flag, u32 limit = 400)
    {
        for (u32 frame = 1; frame <= limit; frame++) {
            Frame();
            if (flag == 1) {
                return frame;
            }
        }
        return 0;
    }

    // The data tree each test writes, apart from other test programs'.
    test::TempDir tempDir;
    std::unique_ptr<FieldSystem> field;
    std::unique_ptr<FieldMapContext> map;
    Camera *camera = nullptr;
    FieldHBlank *hblank = nullptr;
    BgConfig *bgConfig = nullptr;
    u32 baseBlocks = 0;
};

} // namespace test
