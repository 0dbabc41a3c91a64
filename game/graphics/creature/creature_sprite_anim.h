#pragma once
// Creature picture animation scripts: short programs (member n of archive
// 94, n = 0-142) that hop, sway, stretch, spin and fade one creature
// picture. A player runs a few at once, one per slot, each as a task of
// priority 0 on the main task list that drives its sprite's attributes.
//
// A script is 32-bit little-endian words: an opcode word, then one word
// per operand. It has eight registers, arithmetic, one loop level,
// conditionals, sine and cosine, seven variables and four motions that
// run on their own for a number of frames. Every failed check of the
// interpreter (reading past the script, a register above 7, an unknown
// operand, condition, variable, anchor, combine or wave code, a second
// open loop, an opcode above 33, no free motion record, 256 commands in
// one frame) ends the animation; the sprite keeps its attributes. A
// divisor of 0 gives 0; sine and cosine angles are taken modulo 65,536.
// Main thread only.
#include "game/graphics/creature/creature_sprite.h"
#include "zul/types.h"

struct SysTask;

inline constexpr u32 CREATURE_SPRITE_ANIM_ARCHIVE = 94;
inline constexpr u32 CREATURE_SPRITE_ANIM_LAST_ID = 142;
inline constexpr u32 CREATURE_SPRITE_ANIM_REGISTERS = 8;
inline constexpr u32 CREATURE_SPRITE_ANIM_VARIABLES = 7;  // codes 8-14
inline constexpr u32 CREATURE_SPRITE_ANIM_MOTIONS = 4;
inline constexpr u32 CREATURE_SPRITE_ANIM_COMMANDS_PER_FRAME = 256;

// The request: filled from the species' animation data.
struct CreatureSpriteAnimSpec {
    u16 animationId;
    u16 startDelay;  // frames
    u8 mirror;       // the picture is shown horizontally flipped
};

struct CreatureSpriteAnimSlot;
struct CreatureSpriteAnimMotion;
using CreatureSpriteAnimStep = void (*)(CreatureSpriteAnimSlot *slot, CreatureSpriteAnimMotion *motion);

struct CreatureSpriteAnimMotion {
    u32 active;
    s32 params[7];  // the kind's parameters, then the step counter n
    u8 result;      // which of the local results
    u8 target;      // variable index (codes 10-14)
    u8 combine;     // 24 set, 25 start value plus result, 26 add
    u8 startDelay;
    s32 startValue;
    s32 results[5];
    CreatureSpriteAnimStep step;
};

struct CreatureSpriteAnimSlot {
    CreatureSprite *sprite;
    SysTask *task;
    u32 *script;
    u32 scriptWords;
    u32 pc;
    u32 busy;
    u32 animationId;
    u32 yield;
    u32 end;
    u32 finished;
    s32 registers[CREATURE_SPRITE_ANIM_REGISTERS];
    u32 commandCount;
    u32 loopCount;
    u32 loopCounter;
    s32 loopStart;  // position of the loop's count word, -1 when none is open
    u32 startDelay;
    s32 baseX;
    s32 baseY;
    s32 variables[CREATURE_SPRITE_ANIM_VARIABLES];
    CreatureSpriteAnimMotion motions[CREATURE_SPRITE_ANIM_MOTIONS];
    u8 mirror;
    u8 waitForMotions;
    u8 yAnchorMode;
    u8 waitForFade;
};

struct CreatureSpriteAnimPlayer {
    CreatureSpriteAnimSlot *slots;
    u32 heapId;
    u8 mirrorEnable;
    u8 slotCount;
};

// Null when the heap has no room.
CreatureSpriteAnimPlayer *CreatureSpriteAnim_NewPlayer(u32 heapId, u8 slotCount, u8 mirrorEnable);
// Running animations must be stopped first.
void CreatureSpriteAnim_FreePlayer(CreatureSpriteAnimPlayer *player);
// A slot out of range or busy is reported and left alone; an id above 142
// plays animation 0 at once. A script that cannot be read ends at once.
void CreatureSpriteAnim_Start(CreatureSpriteAnimPlayer *player, CreatureSprite *sprite,
    const CreatureSpriteAnimSpec *spec, u32 slot);
bool CreatureSpriteAnim_IsFinished(const CreatureSpriteAnimPlayer *player, u32 slot);
void CreatureSpriteAnim_Stop(CreatureSpriteAnimPlayer *player, u32 slot);

// One frame of a slot: the start delay, else the interpreter step; then
// the end of an animation that ended.
void CreatureSpriteAnim_RunTask(SysTask *task, void *slot);
void CreatureSpriteAnim_Step(CreatureSpriteAnimSlot *slot);
