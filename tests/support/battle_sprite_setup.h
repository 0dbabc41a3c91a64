#pragma once
// The battle's sprite system and manager made on its heap as its graphics
// make them, for fixtures and benchmarks that draw battle sprites without
// the whole battle application. Header-only.
#include "game/battle/battle_system.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"

namespace test {

inline void MakeBattleSprites(BattleSystem *system)
{
    static const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
    static const SpriteCharTemplate chars { 32, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
    static const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 32, 32, 32, 32, 0, 0 };
    static const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
        GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
    Display_SetVramBanks(&banks);
    system->spriteSystem = SpriteSystem_New(BATTLE_HEAP);
    SpriteSystem_InitRendering(system->spriteSystem, &rendering, &chars, 16);
    system->spriteManager = SpriteSystem_NewManager(system->spriteSystem);
    SpriteSystem_InitSpriteList(system->spriteSystem, system->spriteManager, 128);
    SpriteSystem_InitResources(system->spriteSystem, system->spriteManager, capacities);
}

inline void FreeBattleSprites(BattleSystem *system)
{
    SpriteSystem_FreeManager(system->spriteSystem, system->spriteManager);
    SpriteSystem_Free(system->spriteSystem);
    system->spriteSystem = nullptr;
    system->spriteManager = nullptr;
}

} // namespace test
