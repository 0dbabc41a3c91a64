#pragma once
// Hardware-sprite copies of the battlers' creature pictures, which move
// animations, the ball throw and the battle draw over or in place of the
// 3D pictures: one sprite per battler with a creature sprite, its frame
// resources from archive 27 (members 75-78) under id battler x 5000 + 55555
// + the copied battler, the battler's 3,200 bytes of characters sent to it
// at the next V-blank and its palette loaded into the OBJ palette. Battlers
// without an active creature sprite, or a missing archive, get no sprite.
//
// Sources: battler_sprite_copies.cpp.
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

inline constexpr u32 BATTLER_SPRITE_COPIES_ALL = 255;
inline constexpr u32 BATTLER_SPRITE_COPIES_ARCHIVE = 27;

// What the battle hands over of its graphics.
struct BattlerSpriteSource {
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    PaletteData *paletteData;
    BattleCreaturePicture *pictures[MOVE_ANIM_BATTLERS];
    u8 battlerTypes[MOVE_ANIM_BATTLERS];
    CreatureSprite *creatureSprites[MOVE_ANIM_BATTLERS];
};

struct BattlerSpriteCopies {
    u32 heapId;
    u32 battler;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    PaletteData *paletteData;
    s32 resourceIds[MOVE_ANIM_BATTLERS];
    SpriteHandle *sprites[MOVE_ANIM_BATTLERS];
    BattleCreaturePicture *pictures[MOVE_ANIM_BATTLERS];
    u8 battlerTypes[MOVE_ANIM_BATTLERS];
    CreatureSprite *creatureSprites[MOVE_ANIM_BATTLERS];
};

// Null when the heap has no room; battler 255 copies every battler.
BattlerSpriteCopies *BattlerSpriteCopies_New(const BattlerSpriteSource *battle, u32 heapId, u32 battler);
BattlerSpriteCopies *BattlerSpriteCopies_NewAll(const BattlerSpriteSource *battle, u32 heapId);
// The type of the set's battler; 255 for a set of all battlers.
u32 BattlerSpriteCopies_GetType(const BattlerSpriteCopies *copies);
void BattlerSpriteCopies_Free(BattlerSpriteCopies *copies);
inline constexpr auto BattlerSpriteCopies_Delete = BattlerSpriteCopies_Free;
// The copy's sprite of a battler, or null.
SpriteHandle *BattlerSpriteCopies_GetSprite(const BattlerSpriteCopies *copies, u32 battler);
