#pragma once
// Battler picture changes: the attacker takes the defender's picture, its
// own again, a decoy, or its own seen from the other side, and later gets
// its saved picture back (opcodes 68 and 69, the battle's picture swap and
// restore). Each change rewrites the creature sprite's picture and the
// battle's picture record of that battler, so that copies made from the
// record follow. A battler without an active creature sprite changes
// nothing; members missing from archives 117, 121 and 147 leave what they
// would have filled as it was.
//
// Sources: picture_change.cpp.
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

struct CreatureSprite;

// The changed battler (always the attacker), the battler whose looks it
// takes and what the battle knows of all four.
struct PictureChangeRecord {
    s32 battler;
    s32 source;
    BattleCreaturePicture *pictures[MOVE_ANIM_BATTLERS];
    CreatureSprite *creatureSprites[MOVE_ANIM_BATTLERS];
    u16 species[MOVE_ANIM_BATTLERS];
    u8 gender[MOVE_ANIM_BATTLERS];
    u8 shiny[MOVE_ANIM_BATTLERS];
    u8 form[MOVE_ANIM_BATTLERS];
    u32 personality[MOVE_ANIM_BATTLERS];
    u8 battlerTypes[MOVE_ANIM_BATTLERS];
};

inline constexpr u32 PICTURE_DATA_ARCHIVE = 147;
inline constexpr u32 PICTURE_HEIGHT_ARCHIVE = 121;
inline constexpr u32 PICTURE_DECOY_ARCHIVE = 117;

// Mode 0 takes the defender as the source, modes 1-3 the attacker.
void MoveAnim_FillPictureChange(const MoveAnimSystem *system, PictureChangeRecord *record, u32 mode);
void CreatureSpriteData_ApplyPicture(PictureChangeRecord *record, u32 faceBattler, u32 otherSide, u32 heapId);
void CreatureSpriteData_SetFromSource(PictureChangeRecord *record, u32 heapId);
void CreatureSpriteData_SetFromSourceOtherSide(PictureChangeRecord *record, u32 heapId);
void CreatureSpriteData_SetDecoy(PictureChangeRecord *record, u32 heapId);
void CreatureSpriteData_Restore(PictureChangeRecord *record, u32 heapId);
// Coordinate 1 (the base's y) of a battler type; 0 otherwise.
s32 CreatureSpriteData_GetTypeCoord(u32 type, u32 coordinate);
u32 CreatureSpriteData_CanFlip(u32 species, u32 form);
