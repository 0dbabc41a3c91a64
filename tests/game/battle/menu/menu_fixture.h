#pragma once
// A command menu over the battle graphics fixture's sprite system, palette
// data and BG layers 4-7 (buffers of 2,048 bytes), in a wild single battle
// or, after Double(), a trainer double battle of four battlers; keys reach
// the menu through the emulated key registers and the input update.
#include "../display/battle_graphics_fixture.h"
#include "game/battle/menu/ball_rows.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/battle/menu/menu_cursor.h"
#include "game/battle/menu/menu_effects.h"
#include "game/battle/menu/target_screen.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/input/input.h"
#include "support/input_registers.h"

#include <cstring>

namespace test {

class MenuFixture : public BattleGraphicsFixture {
protected:
    BattleMenu *menu_ = nullptr;

    void SetUp() override
    {
        BattleGraphicsFixture::SetUp();
        InitLayers();
        NewMenu();
        NoKeys();
    }

    void TearDown() override
    {
        FreeMenu();
        for (u32 layer = 4; layer < 8; layer++) {
            if (system_->bgConfig != nullptr && Bg_GetTilemapBuffer(system_->bgConfig, layer) != nullptr) {
                Bg_FreeTilemapBuffer(system_->bgConfig, layer);
            }
        }
        ReleaseAllInput();
        BattleGraphicsFixture::TearDown();
    }

    void InitLayers()
    {
        for (u32 layer = 4; layer < 8; layer++) {
            const BgTemplate t { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, static_cast<u8>(8 + layer), 0, 0, 0, 0, 0 };
            Bg_InitLayer(system_->bgConfig, layer, &t, BG_TYPE_TEXT);
            Bg_FillTilemap(system_->bgConfig, layer, BATTLE_MENU_BLANK_TILE);
        }
    }

    void NewMenu()
    {
        menu_ = BattleMenu_New(nullptr, nullptr, system_, 0, nullptr);
        ASSERT_NE(menu_, nullptr);
    }

    void FreeMenu()
    {
        if (menu_ == nullptr) {
            return;
        }
        BattleMenu_StopPressAnimation(menu_);
        BattleMenu_DeleteBallRows(menu_);
        BattleMenu_Delete(menu_);
        menu_ = nullptr;
    }

    // Four battlers: the player's types 2 and 4, the trainer's 3 and 5.
    void Double()
    {
        FreeMenu();
        FreeGraphics();
        BattleSystem_FreeObjects(system_);
        BattleSetup_Free(setup_);
        std::memset(system_, 0, sizeof *system_);
        NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
        for (u32 party = 0; party < 2; party++) {
            Add(party, { .species = 7 });
            Add(party, { .species = 16 });
        }
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        ASSERT_EQ(system_->battlerCount, 4u);
        MakeGraphics();
        InitLayers();
        NewMenu();
    }

    u32 BattlerOfType(u32 type)
    {
        for (u32 b = 0; b < system_->battlerCount; b++) {
            if (BattleSystem_GetBattlerKind(system_, b) == type) {
                return b;
            }
        }
        return 4;
    }

    u8 *Memory(u32 type) { return BattlerDisplay_GetCursorMemory(Display(BattlerOfType(type))); }

    // The screen as the core leaves it before its builder runs.
    void OnScreen(u32 screen, u8 battlerType)
    {
        menu_->screen = static_cast<s8>(screen);
        menu_->screenBattlerType = battlerType;
    }

    // A target screen's block: every battler present unless listed absent.
    void TargetBlock(u8 battlerType, u8 mode, std::initializer_list<u32> absentTypes = {})
    {
        std::memset(menu_->params, 0, sizeof menu_->params);
        for (u32 b = 0; b < 4; b++) {
            menu_->params[b * 8 + 1] = TARGET_FLAG_PRESENT;
        }
        for (u32 type : absentTypes) {
            menu_->params[BattlerOfType(type) * 8 + 1] = 0;
        }
        menu_->params[TARGET_PARAM_BATTLER_TYPE] = battlerType;
        menu_->params[TARGET_PARAM_MODE] = mode;
        menu_->targetMode = mode;
        OnScreen(BATTLE_MENU_TARGETS, battlerType);
    }

    static void NoKeys()
    {
        ReleaseAllInput();
        Input_Update();
    }

    // One key newly pressed this frame.
    static void Press(SimButton button)
    {
        NoKeys();
        HoldButtons({ button });
        Input_Update();
    }

    static void RunMainList() { SysTask_RunList(SysTask_GetMainList()); }

    u16 LayerEntry(u32 layer, u32 row, u32 column) const
    {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(system_->bgConfig, layer))[row * 32 + column];
    }

    // Every entry of the rectangle equals the value.
    bool RectHolds(u32 layer, const BattleMenuTileRect &r, u16 value) const
    {
        for (u32 row = r.firstRow; row <= r.lastRow; row++) {
            for (u32 column = r.firstColumn; column <= r.lastColumn; column++) {
                if (LayerEntry(layer, row, column) != value) {
                    return false;
                }
            }
        }
        return true;
    }
};

} // namespace test
