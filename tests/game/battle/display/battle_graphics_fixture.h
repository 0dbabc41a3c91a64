/*
 * Builds the graphics side of a battle around the system_ of its base class and takes it down
 * again. Set-up writes the data files first and then makes sprites, palette buffers and BG
 * configuration from them; tear-down frees whatever uses the sprite manager before the manager
 * itself. MakeGraphics() and FreeGraphics() are separate from set-up, so a test can rewrite an
 * archive and rebuild within one run, as long as the calls stay paired.
 */
#pragma once
// The display command fixture with the battle's sprite system, sprite
// manager, palette data and BG layers made as the battle's graphics make
// them, over the pictures of support/battle_graphics_data.h, so that the
// platforms and trainer pictures are real sprites.
#include "display_command_fixture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "gx/gx_vram.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/move_animation/ball/ball_throw.h"
#include "support/battle_graphics_data.h"
#include "support/battle_sprite_setup.h"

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
        test::MakeBattleSprites(system_);
        system_->paletteData = PaletteData_New(BATTLE_HEAP);
        for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
            // 512 bytes are 256 colours of two bytes, the count the fill below clears in both the
            // faded and the unfaded buffer.
            PaletteData_AllocBuffers(system_->paletteData, kind, 512, BATTLE_HEAP);
            PaletteData_Fill(system_->paletteData, kind, PALETTE_BOTH, 0, 0, 256);
        }
        system_->bgConfig = Bg_NewConfig(BATTLE_HEAP);
    }

    void FreeGraphics()
    {
        // Platforms, trainer pictures and ball throws are released while the sprite manager they
        // were made with still exists.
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
        test::FreeBattleSprites(system_);
        PaletteData_Free(system_->paletteData);
        Heap_Free(system_->bgConfig);
        // Cleared because system_ lives on after this call, into a rebuild or the base tear-down.
        system_->paletteData = nullptr;
        system_->bgConfig = nullptr;
    }

    // Side 0 is the near platform and side 1 the far one. Free both before calling this again,
    // since it initialises the records anew.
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
