#pragma once
// The creature sprite commands: 2 slides a wild creature in (darkened on
// the enemy side, dropped in from above with record flag 0x40), 3 and 4
// bring a creature out of its ball, 5 takes it back, 6 shrinks it into a
// thrown ball, 26 faints it, 7 deletes the sprite (and forgets it), 23
// blinks it (6 toggles 3 frames apart), 45 rebuilds its picture; 39 writes
// the battler's values back into its party creature and 42 cures its
// party. The tasks are in creature_entry_tasks.h.
//
// Bounds: a ball id above 16 (of the payloads of 3-6) takes colour 0 and
// is counted and logged; a 39 whose party slot lies
// outside the battler's party writes nothing and is acknowledged; a
// command that needs the creature sprite (5, 6, 23, 26, 45, and 44, 56,
// 62 of move_animation_commands.h) for a battler without one is
// acknowledged at once and logged; a record heap 5 cannot
// hold acknowledges at once; a battle without a creature sprite manager
// reads no picture data and makes no sprites. Heap 5; main thread.
//
// Sources: creature_sprite_commands.cpp.
#include "zul/types.h"

struct BattleSystem;
struct BattlerDisplay;
struct CreaturePictureSpec;
struct CreatureSprite;
struct CreatureSpriteFrame;
struct CreatureSpriteManager;
struct SysTask;

inline constexpr u32 BATTLER_POSITION_TYPES = 6;
inline constexpr u32 BATTLE_BALL_COLOURS = 17;

struct BattlerPosition {
    s16 entryX;
    s16 y;
    s16 z;
    s16 homeX;
    s16 second;
};

// Battler types above 5 count as 0.
const BattlerPosition &BattleDisplay_GetBattlerPosition(u32 battlerType);
// Colour 0 for a ball id above 16.
u16 BattleDisplay_GetBallColour(u32 ball);
// 0 (from behind) for the player's side, 2 for the enemy's.
u32 BattleDisplay_FaceOf(u32 battlerType);

// Loads the picture into the battler's picture buffer, records it in the
// battle's picture record and adds the sprite in the battler's slot; an
// enemy's sprite gets its shadow and elevation. Null for a battler above 3
// or without a sprite manager.
CreatureSprite *BattleDisplay_CreateCreatureSprite(BattleSystem *system, CreatureSpriteManager *manager,
    const CreaturePictureSpec *spec, s32 x, s32 y, s32 z, s32 yOffset, s32 elevation, s32 shadowXOffset,
    u32 shadowSize, u32 battler, const CreatureSpriteFrame *motion, u32 extra);

// True, with the command acknowledged, its area freed and the miss
// counted, when the battler has no active creature sprite.
bool BattleDisplay_AckWithoutSprite(BattleSystem *system, BattlerDisplay *display);
// Commands for a battler without a creature sprite acknowledged at once.
u32 BattleDisplay_GetMissingSpriteCount();
void BattleDisplay_ResetMissingSpriteCount();
// Ball ids of payloads that had no colour.
u32 BattleDisplay_GetUnknownBallCount();
void BattleDisplay_ResetUnknownBallCount();

struct BlinkRecord {
    BattleSystem *system;
    CreatureSprite *sprite;
    u8 battler;
    u8 toggles;
    u8 delay;
};
void BattleDisplay_BlinkTask(SysTask *task, void *data);

void BattleDisplay_WildAppearCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SendOutAtStartCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SendOutCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RecallCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FadeIntoBallCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_DeleteCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_BlinkCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FaintCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_WriteBackCreatureCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_CurePartyCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ReloadCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display);
