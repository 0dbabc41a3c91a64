#pragma once
// The trainer commands (8-11) make and move the trainers' pictures; the
// start and end commands touch the whole battle system, so that in a link
// battle every machine makes the change the engine's machine made to its
// own: 1 keeps the starting seed and starts the opening flash, 54 counts a
// game record on the machine of the player concerned, 55 takes the
// partners' recorded inputs and, where this machine's player answers,
// shows message 923 with the wait icon, 65 takes the recorded inputs and
// sets the result (by the HP left on each side, or as sent in a fixed link
// battle). 28 starts the fade-out and 46 rebuilds the background image the
// move animations draw on.
//
// The trainer tasks step the picture's animation with
// BattleDisplay_StepTrainerAnimation, whose frame attribute 1 starts the
// flash task: the main screen's layers brightened to white over 4 frames
// and back.
//
// Bounds: recorded inputs are read only within the bytes a command carries
// (28 for 55 and 65), whatever length it claims; command 11's position
// other than 0 or 1 counts as 0; a record heap 5 cannot hold acknowledges
// the command at once. Heap 5; main thread.
//
// Sources: display_trainer_commands.cpp.
#include "zul/types.h"

struct BattleSystem;
struct BattlerDisplay;
struct SpriteHandle;
struct SysTask;

inline constexpr u32 BATTLE_TRAINER_FLASH_LAYERS = 0x3D;
inline constexpr u32 BATTLE_WAIT_MESSAGE = 923;
// The bytes of recorded inputs commands 55 and 65 carry.
inline constexpr u32 BATTLE_LINK_WAIT_INPUT_BYTES = 28;
inline constexpr u32 BATTLE_SET_RESULT_INPUT_BYTES = 28;

// The record every trainer task (commands 8-11, trainer_tasks.h) steps
// with.
struct TrainerTaskRecord {
    BattleSystem *system;
    BattlerDisplay *display;
    SpriteHandle *sprite;
    SpriteHandle *platformSprite; // command 8's side
    u32 throwKind;                // command 9's throw style
    s32 frameCounter;
    s32 scrollCounter;            // layer 3's scroll steps (command 8)
    s32 handOverPhase;            // command 9's own throw
    s16 platformX;                // where the platform is, sprite or not
    s16 targetX;
    u8 command;
    u8 battler;
    u8 battlerType;
    u8 state;
    u8 face;
    u8 flags; // bit 0: the flash has started
    u8 throwPose;
};

struct ParticleEffectList;
struct ParticleListEntry;

// The opening flash's record (command 1).
struct OpeningFlashRecord {
    BattleSystem *system;
    ParticleEffectList *particles;
    ParticleListEntry *effects[2];
    u8 state;
    u8 frame;
    u8 brightness;
};

// The trainer's flash (state first, so that it reads as a state byte).
struct TrainerFlashRecord {
    u8 state;
    BattleSystem *system; // null: not kept on a battle system
};

// The fade-out's record (command 28).
struct FadeOutRecord {
    BattleSystem *system;
    u8 command;
    u8 battler;
    u8 state;
};

// In a link battle a partner of game version 0 shows classes 0 and 1 as
// 103 and 104; otherwise the class is kept.
u32 BattleDisplay_MapTrainerClass(BattleSystem *system, u32 battler, u32 trainerClass);
// Where command 11 brings a trainer: by side and position (other than 0
// or 1 counts as 0).
s16 BattleDisplay_GetTrainerHomeX(u32 side, u32 position);
// Face 0 (the back) for side bit 0, else 2; resources by the battler type.
SpriteHandle *BattleDisplay_CreateTrainerSprite(BattleSystem *system, u32 sideBit, u32 trainerClass,
    u32 battlerType, s32 x, s32 y);
// Frees the display's trainer sprite; the trainer tasks still holding it
// (a trainer shown twice) drop it and go on without a picture.
void BattleDisplay_FreeTrainerSprite(BattleSystem *system, BattlerDisplay *display);
// 1 when the picture's animation has ended or jumped to another sequence.
u32 BattleDisplay_StepTrainerAnimation(TrainerTaskRecord *record);
void BattleDisplay_TrainerFlashTask(SysTask *task, void *data);

void BattleDisplay_OpeningFlashCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerEnterCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerThrowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerLeaveCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerReturnCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FadeOutCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PrepareAnimBackgroundCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_CountRecordCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LinkWaitCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SetResultCommand(BattleSystem *system, BattlerDisplay *display);
