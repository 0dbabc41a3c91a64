#pragma once
// The underground's menu screens over the seam: a save, the menu font, the
// message banks the menus read (every entry two letters), main BG3 as the
// field's text layer, the visit gone down, and frames that run the task
// lists and the screen wipe with buttons held for one frame. Tests derive their fixture from
// UndergroundMenuScreen. Header only.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/room/comm_player.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/archive_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace test {

class UndergroundMenuScreen : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        WriteData();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        config_ = MenuLayers();
        s_.save = save_;
        s_.bgConfig = config_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        block_ = UndergroundBlock_Get(save_);
        seam_.GoDown();
        ASSERT_NE(UndergroundVisit_Get(), nullptr);
        man_ = CommPlayer_GetMan();
        ASSERT_NE(man_, nullptr);
    }
    void TearDown() override
    {
        UndergroundVisit_CancelInteraction();
        UndergroundVisit_End();
        Bg_FreeTilemapBuffer(config_, 3);
        Heap_Free(config_);
        Font_Unload(1);
        Font_Unload(0);
    }
    static void WriteData()
    {
        std::vector<u8> font = MenuFontFile();
        WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), BuildArchive({ font, font, font, font }));
        std::map<u32, std::vector<u8>> banks;
        for (u32 bank : { 361u, 626u, 628u, 630u, 634u, 636u, 637u, 638u, 639u, 640u }) {
            banks[bank] = BuildMessageBank(std::vector<Codes>(300, GameText("AB")), 0x1234);
        }
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
    // Main BG3 as the field's text layer for the windows.
    static BgConfig *MenuLayers()
    {
        const BgGraphicsModes modes { 0, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        BgConfig *config = Bg_NewConfig(HEAP_ID_APPLICATION);
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = 31;
        t.charBase = 0;
        Bg_InitLayer(config, 3, &t, BG_TYPE_TEXT);
        return config;
    }
    UndergroundData *Data() const { return SaveData_GetUnderground(save_); }
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        Input_Update();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        if (afterFrame) {
            afterFrame();
        }
        ReleaseAllInput();
        Input_Update();
    }
    void Press(SimButton button, u32 times = 1)
    {
        for (u32 i = 0; i < times; i++) {
            Frame({ button });
            Frame();
        }
    }
    // Frames until the box is done printing.
    void WaitPrinted(UndergroundMessageBox *box = Underground_GetBaseMessageBox())
    {
        for (u32 i = 0; i < 400 && UndergroundMessageBox_IsPrinting(box) != 0; i++) {
            Frame();
        }
    }
    bool InputStopped() const { return CommPlayer_GetOwnInputState() == 0; }

    // Run at the end of every frame (a test's field, for instance).
    std::function<void()> afterFrame;
    TempDir dir_;
    UndergroundSeam seam_;
    UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
    BgConfig *config_ = nullptr;
    CommPlayerMan *man_ = nullptr;
};

} // namespace test
