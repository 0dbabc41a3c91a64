#pragma once
// The tasks that bring a creature onto the field and take it away,
// started by the creature sprite commands (creature_sprite_commands.h) at
// priority 0 on the main list; each acknowledges its command when done.
// Wild appear (2): after 28 frames the side's platform slides in 8 pixels
// a frame with the creature on it; an enemy brightens from half dark on
// arrival. Drop-in (2 with record flag 0x40): the creature falls 4 pixels
// a frame onto the sliding platform. Send-out (3, 4): the creature grows
// from nothing by 32 a frame out of its ball's colour (battler type 4 of
// the opening 12 frames after the ball is ready). Recall (5) fades it to
// the ball's colour and shrinks it 32 a frame; shrink (6) shrinks it
// rising 1 pixel a frame; faint (26) lands a lifted creature 8 pixels a
// frame and sinks it 8 pixels a frame. A creature behind its shield plays
// effects 15 and 16 around its picture swap; a shiny one effect 11. The
// battlers' picture copies stand in while a ball is on its way (the
// opening's for the battler types that throw first, unless record flag
// 0x20).
//
// Bounds: a task whose sprite is gone ends as if it had finished with it;
// without an animation system effects count as played. Heap 5; main
// thread.
//
// Sources: creature_entry_tasks.cpp.
#include "game/battle/display/move_animation_commands.h"
#include "game/system/memory/sys_task.h"
#include "zul/types.h"

struct BallSeal;
struct BallThrow;
struct BattlerSpriteCopies;
struct BattleSystem;
struct BattlerDisplay;
struct CreatureSprite;
struct MoveAnimSystem;
struct SpriteHandle;
struct SysTask;

inline constexpr u32 BATTLERS_APPEARANCE_SIZE = 36;
inline constexpr u32 BATTLE_SEND_OUT_SOUND = 1798;
inline constexpr u32 BATTLE_FAINT_SOUND = 1795;
inline constexpr s32 BATTLE_PAN_ENEMY = 117;
inline constexpr s32 BATTLE_PAN_PLAYER = -117;

struct WildAppearRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    CreatureSprite *sprite;
    SpriteHandle *platformSprite;
    u8 command;
    u8 battler;
    u8 state;
    u8 face;
    s16 target;
    s16 platformX;
    u16 species;
    s32 cryKind;
    s32 battlerType;
    s32 frameCounter;
    u8 shiny;
    u8 form;
};

struct SendOutRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    BallSeal *seal;
    BallThrow *ballThrow; // command 4's own
    MoveAnimSystem *ownAnim; // command 3's, for the sparkle
    BattlerSpriteCopies *copies; // until the ball opens
    u8 appearance[BATTLERS_APPEARANCE_SIZE];
    u32 species;
    u32 gender;
    u32 form;
    u32 personality;
    s32 cryKind;
    s32 shield;
    u16 ball;
    u16 breakOut;
    u8 command;
    u8 battler;
    u8 battlerType;
    u8 state;
    u8 face;
    u8 yOffset;
    u8 partySlot;
    s8 elevation;
    s8 shadowXOffset;
    u8 shadowSize;
    u8 shiny;
    u8 wait;
    u8 fadeDelay;
    u8 ballWait; // command 3: frames the display's ball has held the creature back
    SpriteSwap swap;
};

struct RecallRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    CreatureSprite *sprite;
    BallThrow *ballThrow;
    u8 appearance[BATTLERS_APPEARANCE_SIZE];
    u8 command;
    u8 battler;
    u8 battlerType;
    u8 state;
    u8 anchorRow;
    u16 ball;
    s32 shield;
    SpriteSwap swap;
};

struct ShrinkRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    CreatureSprite *sprite;
    u8 command;
    u8 battler;
    u8 battlerType;
    u8 state;
    u8 rise;
};

struct FaintRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    CreatureSprite *sprite;
    u8 appearance[BATTLERS_APPEARANCE_SIZE];
    u8 command;
    u8 battler;
    u8 state;
    u8 face;
    u16 species;
    u8 gender;
    u8 form;
    u32 personality;
    u16 shield;
    u16 transformed;
    s32 partialHeight;
    SpriteSwap swap;
};

// The tasks below, the trainer tasks, the opening flash and the move
// animation tasks are kept on the battle system while they run, so that a
// battle ending before they do takes them (and the throws, capsules,
// copies and particles they hold) down with it. False when no place is
// left; a task of no battle system is not kept.
bool BattleDisplay_TrackCreatureTask(BattleSystem *system, SysTask *task, SysTaskFunc func);
// A task started and kept so; false (nothing started) when it cannot be.
bool BattleDisplay_StartKeptTask(BattleSystem *system, SysTaskFunc func, void *record);
// A command's task started and kept; one that cannot start (no record, no
// room) frees its record and has the command acknowledged at once, so the
// engine's wait ends. The command area is freed either way.
void BattleDisplay_StartCommandTask(BattleSystem *system, BattlerDisplay *display, SysTaskFunc func, void *record);
// A zeroed record of heap 5, null when it has no room.
void *BattleDisplay_NewTaskRecord(u32 size);
void BattleDisplay_ForgetCreatureTask(BattleSystem *system, SysTask *task);
void BattleDisplay_EndCreatureTasks(BattleSystem *system);

void BattleDisplay_WildAppearTask(SysTask *task, void *data);
void BattleDisplay_WildDropInTask(SysTask *task, void *data);
void BattleDisplay_OpeningSendOutTask(SysTask *task, void *data);
void BattleDisplay_SendOutTask(SysTask *task, void *data);
void BattleDisplay_RecallTask(SysTask *task, void *data);
void BattleDisplay_ShrinkIntoBallTask(SysTask *task, void *data);
void BattleDisplay_FaintTask(SysTask *task, void *data);
