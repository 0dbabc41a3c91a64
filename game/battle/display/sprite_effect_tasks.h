#pragma once
// The tasks of the move-animation commands (move_animation_commands.h),
// each once a frame on the main list at priority 0, acknowledging its
// command when done. A move animation of a creature behind its shield
// takes the swap picture down first (effects 15, 16 around its own
// picture) and puts it up again afterwards; the low-HP alarm pauses and
// the gauges and shadows hide as the request's flags ask. Showing a
// shielded creature puts its swap picture up when it is not shown yet.
// The mosaic moves one step every frames-per-step + 1 frames; a picture
// copy of battler type 3 is removed 5 frames late.
//
// Bounds: a show whose display already holds a picture copy keeps it, a
// hide without one frees nothing: both are failed checks, acknowledged;
// without an animation system effects count as played. The tasks are kept
// on the battle system (creature_entry_tasks.h), so a battle ending first
// takes them down. Heap 5; main thread.
//
// Sources: sprite_effect_tasks.cpp.
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

struct BattleSystem;
struct BattlerDisplay;
struct CreatureSprite;
struct MoveAnimSystem;
struct SysTask;

struct MoveAnimTaskRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    CreatureSprite *sprite;
    MoveAnimSystem *anim;
    MoveAnimParams request;
    u8 command;
    u8 battler;
    u8 state;
    u8 hideGauges;
    u8 hideShadows;
    SpriteSwap swap;
};

struct SetVisibleRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    u8 appearance[BATTLERS_APPEARANCE_SIZE];
    u8 command;
    u8 battler;
    u8 state;
    u8 hidden;
    s32 shield;
    SpriteSwap swap;
};

struct MosaicStepRecord {
    BattleSystem *system;
    CreatureSprite *sprite;
    u8 command;
    u8 battler;
    u8 state;
    u8 target;
    u8 frames;
    u8 framesPerStep;
};

struct PictureCopyRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    CreatureSprite *sprite;
    u8 command;
    u8 battler;
    u8 state;
};

void BattleDisplay_MoveAnimTask(SysTask *task, void *data);
void BattleDisplay_SetVisibleTask(SysTask *task, void *data);
void BattleDisplay_MosaicStepTask(SysTask *task, void *data);
void BattleDisplay_PictureCopyShowTask(SysTask *task, void *data);
void BattleDisplay_PictureCopyHideTask(SysTask *task, void *data);
