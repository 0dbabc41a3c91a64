#pragma once
// One battler's display record: its pictures, gauge, input handlers, the
// command area the channel delivers into and the animation archive (147)
// the entry commands read motions from. The battle system makes one per
// battler while it builds itself and destroys them at its teardown; the
// display dispatcher (display_handlers.h) runs the command waiting in the
// area once a frame.
//
// Bounds: without archive 147 the record keeps no archive and the battle
// runs undrawn. Heap 5; main thread.
//
// Sources: battler_display.cpp.
#include "game/battle/display/battle_gauge.h"
#include "game/system/memory/sys_task.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BallThrow;
struct BattleSystem;
struct CreatureSprite;
struct BattlerSpriteCopies;
struct Sprite;
struct SpriteHandle;

inline constexpr u32 BATTLE_ANIM_ARCHIVE = 147;
inline constexpr u32 BATTLER_COMMAND_AREA_SIZE = 256;
inline constexpr u32 BATTLER_INPUT_HANDLERS = 6;
inline constexpr u32 BATTLER_CURSOR_MEMORY_SIZE = 8;

enum BattlerControllerKind : u8 {
    BATTLER_CONTROLLER_PLAYER = 0,
    BATTLER_CONTROLLER_AI = 1,
    BATTLER_CONTROLLER_LINK = 2,
};

// The request each input handler answers, in the order of commands 14-19.
enum BattlerInputHandler : u8 {
    BATTLER_INPUT_ACTION = 0,
    BATTLER_INPUT_MOVE = 1,
    BATTLER_INPUT_TARGET = 2,
    BATTLER_INPUT_ITEM = 3,
    BATTLER_INPUT_PARTY = 4,
    BATTLER_INPUT_PROMPT = 5,
};

struct BattlerDisplay {
    SysTaskFunc inputHandlers[BATTLER_INPUT_HANDLERS];
    SpriteHandle *trainerSprite;
    CreatureSprite *creatureSprite;
    // Made hidden with the screens; without a sprite when that failed.
    BattleGauge gauge;
    u8 cursorMemory[BATTLER_CURSOR_MEMORY_SIZE];
    BallThrow *ballThrow;
    BattlerSpriteCopies *pictureCopy;
    u8 commandArea[BATTLER_COMMAND_AREA_SIZE];
    u8 battler;
    u8 battlerType;
    u8 controllerKind;
    u8 firstMenuShown;
    SysTask *spriteBobTask;
    u16 spriteBobAngle;
    u32 swapPictureShown;
    ArchiveHandle *animArchive;
    u8 deliveredThisFrame;
};

// descriptor: {battler index, battler type}. Null when heap 5 is full.
BattlerDisplay *BattlerDisplay_New(BattleSystem *system, const u8 *descriptor);
// Nothing in a battle of type bit 5 or 9, nor for the enemy side of a
// wild battle; else a hidden, still ball of the creature's ball item.
void BattlerDisplay_CreateBallThrow(BattleSystem *system, BattlerDisplay *display, u32 ball);
// Teardown mode 2 leaves the gauge (the screens free it); every mode
// frees the trainer sprite, the bob, the ball throw and the archive.
void BattlerDisplay_Destroy(BattleSystem *system, BattlerDisplay *display, u32 mode);
// What the record draws from the battle's sprite system (its gauge task,
// trainer sprite, bob, ball throw, picture copy): the battle's teardown
// frees it before the sprite system, in the reverse order of creation.
void BattlerDisplay_FreeSprites(BattleSystem *system, BattlerDisplay *display);

u8 BattlerDisplay_GetBattlerType(const BattlerDisplay *display);
u8 BattlerDisplay_GetControllerKind(const BattlerDisplay *display);
CreatureSprite *BattlerDisplay_GetCreatureSprite(BattlerDisplay *display);
BattleGauge *BattlerDisplay_GetGauge(BattlerDisplay *display);
u8 *BattlerDisplay_GetCursorMemory(BattlerDisplay *display);
void BattlerDisplay_ClearCursorMemory(BattlerDisplay *display);
void BattlerDisplay_SetTrainerSpriteDrawn(BattlerDisplay *display, bool drawn);
void BattlerDisplay_FreeCommandArea(BattlerDisplay *display);
// The creature's bob while its command is chosen: its y offset -1, 0 or 1
// from the sine of an angle that starts at 180 and grows 20 a frame. Not
// in battle types with bit 0x20 or 0x200; a second start keeps the first.
void BattlerDisplay_StartSpriteBob(BattlerDisplay *display, BattleSystem *system);
void BattlerDisplay_SpriteBobTask(SysTask *task, void *data);
// Ends the bob with the creature back at offset 0; nothing without one.
void BattlerDisplay_StopSpriteBob(BattlerDisplay *display);
