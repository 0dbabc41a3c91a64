#pragma once
// The display command fixture with the battle's sprite system, sprite
// manager, palette data and BG layers made as the battle's graphics make
// them, over the pictures of support/battle_graphics_data.h, so that the
// platforms and trainer pictures are real sprites.
#include "display_command_fixture.h"
#include "game/graphics/bg_config.h"
#include "game/graphics/display.h"
#include "gx/gx_vram.h"
#include "game/graphics/palette_data.h"
#include "game/graphics/sprite_system.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/move_animation/ball_throw.h"
#include "support/battle_graphics_data.h"

namespace test {

class BattleGraphicsFixture : public DisplayCommandFixture {
protected:
    void SetUp() override
    {
        DisplayCommandFixture::SetUp();
        WriteBattleGraphicsData();
        MakeGraphics();
    }

    void TearDown() override
    {
        FreeGraphics();
        DisplayCommandFixture::TearDown();
    }

    void MakeGraphics()
    {
        static const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        static const SpriteCharTemplate chars { 32, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
        static const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 32, 32, 32, 32, 0, 0 };
        static const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
            GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
        Display_SetVramBanks(&banks);
        system_->spriteSystem = SpriteSystem_New(BATTLE_HEAP);
        SpriteSystem_InitRendering(system_->spriteSystem, &rendering, &chars, 16);
        system_->spriteManager = SpriteSystem_NewManager(system_->spriteSystem);
        SpriteSystem_InitSpriteList(system_->spriteSystem, system_->spriteManager, 128);
        SpriteSystem_InitResources(system_->spriteSystem, system_->spriteManager, capacities);
        system_->paletteData = PaletteData_New(BATTLE_HEAP);
        for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
            PaletteData_AllocBuffers(system_->paletteData, kind, 512, BATTLE_HEAP);
            PaletteData_Fill(system_->paletteData, kind, PALETTE_BOTH, 0, 0, 256);
        }
        system_->bgConfig = Bg_NewConfig(BATTLE_HEAP);
    }

    void FreeGraphics()
    {
        for (BattlePlatform &platform : system_->platforms) {
            BattlePlatform_Free(&platform);
        }
        for (u32 b = 0; b < system_->battlerCount; b++) {
            BattlerDisplay *display = Display(b);
            TrainerPicture_FreeBattleSprite(system_->spriteManager, display->trainerSprite, display->battlerType);
            display->trainerSprite = nullptr;
            BallThrow_Free(display->ballThrow);
            display->ballThrow = nullptr;
        }
        SpriteSystem_FreeManager(system_->spriteSystem, system_->spriteManager);
        SpriteSystem_Free(system_->spriteSystem);
        PaletteData_Free(system_->paletteData);
        Heap_Free(system_->bgConfig);
        system_->spriteSystem = nullptr;
        system_->spriteManager = nullptr;
        system_->paletteData = nullptr;
        system_->bgConfig = nullptr;
    }

    void MakePlatforms(u32 terrain)
    {
        for (u32 side = 0; side < 2; side++) {
            BattlePlatform_Init(&system_->platforms[side], system_, side, terrain);
        }
    }

    static s16 X(SpriteHandle *sprite)
    {
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(sprite, &x, &y);
        return x;
    }
    static s16 Y(SpriteHandle *sprite)
    {
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(sprite, &x, &y);
        return y;
    }
};

} // namespace test
