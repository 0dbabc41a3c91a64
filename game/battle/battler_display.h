#pragma once
// One battler's display record, made while the battle system builds itself:
// its index and kind, the creatures' animation archive (147) it reads the
// entry motions from, its ball-throw object and the command area the
// channel delivers into. The battle presentation subsystem fills in the
// rest of the record (sprites, gauge, input handlers); until then the
// display stand-in (display_stand_in.h) answers for it.
//
// Bounds: without archive 147 the record keeps no archive and the battle
// runs undrawn. Heap 5; main thread.
//
// Sources: battler_display.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BallThrow;
struct BattleGauge;
struct BattleSystem;

inline constexpr u32 BATTLE_ANIM_ARCHIVE = 147;
inline constexpr u32 BATTLER_COMMAND_AREA_SIZE = 256;

enum BattlerControllerKind : u8 {
    BATTLER_CONTROLLER_PLAYER = 0,
    BATTLER_CONTROLLER_AI = 1,
    BATTLER_CONTROLLER_LINK = 2,
};

struct SpriteHandle;
struct SysTask;

struct BattlerDisplay {
    void (*inputHandlers[6])(SysTask *task, void *data);
    SpriteHandle *trainerSprite;
    BallThrow *ballThrow;
    ArchiveHandle *animArchive;
    u8 commandArea[BATTLER_COMMAND_AREA_SIZE];
    u8 battler;
    u8 battlerType;
    u8 controllerKind;
    u8 firstMenuShown;
    u8 cursorMemory[8];
    u8 deliveredThisFrame;
    u8 creatureShown; // commands 1, 3 and 4 put a creature up, 7 takes it down
    u8 gaugeShown;
    u32 requestsAnswered;
    // The size of the command in the area, for the display stand-in's log.
    u16 commandSize;
    // The battler's gauge, made hidden with the screens (null when none).
    BattleGauge *gauge;
};

// descriptor: {battler index, battler type}. Null when heap 5 is full.
BattlerDisplay *BattlerDisplay_New(BattleSystem *system, const u8 *descriptor);
// Nothing in a battle of type bit 5 or 9, nor for the enemy side of a
// wild battle; else a hidden, still ball of the creature's ball item.
void BattlerDisplay_CreateBallThrow(BattleSystem *system, BattlerDisplay *display, u32 ball);
void BattlerDisplay_Destroy(BattlerDisplay *display);
