#pragma once
// Effect tasks (opcode 45) that move, turn, scale, shake and tint the
// battlers' own pictures: tilts, orbits, slides, shakes and blinks; scale
// pulses, stretches and colour fades; rearing, wobbling, bobbing, growing,
// lunging, knock-backs and runs around the field; squashes, hops, shoots
// off the top and silhouettes; own sprites that pulse, fade, shrink and
// blend. A creator whose picture or own sprite is missing (absent or
// inactive battler) or whose target code is not one of its own starts no
// task, so the script goes on. Frame and count words are clamped to
// 16 bits so that a hostile word cannot hold the script for years; frame
// counts and divisors of 0 give movers without steps, which end the effect
// on its next step.
//
// Sources: battler_motion_effects.cpp (effects 4, 10, 36, 50, 51, 52, 57,
// 60, 61, 77), scale_colour_effects.cpp (33, 34, 35, 38, 42, 53, 54, 58, 63),
// creature_motion_effects.cpp (9, 25, 29, 30, 31, 43, 47, 48, 71),
// attacker_squash_effects.cpp (5, 6, 13, 14, 15, 16, 19, 27).
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/memory/sys_task.h"
#include "zul/types.h"

struct CreatureSprite;

void MoveEffect_RotateBattler(MoveAnimSystem *system);
void MoveEffect_CircleBattler(MoveAnimSystem *system);
void MoveEffect_ShakeTargets(MoveAnimSystem *system);
void MoveEffect_BlinkAttacker(MoveAnimSystem *system);
void MoveEffect_SlideBattler(MoveAnimSystem *system);
void MoveEffect_SlideBattlerNow(MoveAnimSystem *system);
void MoveEffect_SlideBattlerXY(MoveAnimSystem *system);
void MoveEffect_CircleTarget(MoveAnimSystem *system);
void MoveEffect_SlideBattlerOffScreen(MoveAnimSystem *system);
void MoveEffect_SlideBattlerOffOrOn(MoveAnimSystem *system);

void MoveEffect_FadeBgPalettes(MoveAnimSystem *system);
void MoveEffect_FlashBattlerColour(MoveAnimSystem *system);
void MoveEffect_StretchBattler(MoveAnimSystem *system);
void MoveEffect_ScaleAttackerJiggle(MoveAnimSystem *system);
void MoveEffect_ScaleAttackerXYJiggle(MoveAnimSystem *system);
void MoveEffect_PulseSpriteScale(MoveAnimSystem *system);
void MoveEffect_FadeOwnSprites(MoveAnimSystem *system);
void MoveEffect_ShrinkSpriteOnDefender(MoveAnimSystem *system);
void MoveEffect_BlendOwnSpritePalette(MoveAnimSystem *system);

void MoveEffect_RearBack(MoveAnimSystem *system);
void MoveEffect_WobbleSwings(MoveAnimSystem *system);
void MoveEffect_BobAttacker(MoveAnimSystem *system);
void MoveEffect_OrbitDashPush(MoveAnimSystem *system);
void MoveEffect_GrowAttacker(MoveAnimSystem *system);
void MoveEffect_StretchShakeDefender(MoveAnimSystem *system);
void MoveEffect_ShakeLungeAttacker(MoveAnimSystem *system);
void MoveEffect_KnockBackDefender(MoveAnimSystem *system);
void MoveEffect_RunAround(MoveAnimSystem *system);

void MoveEffect_ResizeAttackerFlashRed(MoveAnimSystem *system);
void MoveEffect_SquashStretchAttacker(MoveAnimSystem *system);
void MoveEffect_PulseAttackerWhite(MoveAnimSystem *system);
void MoveEffect_WobbleScaleAttacker(MoveAnimSystem *system);
void MoveEffect_ShootUpAttacker(MoveAnimSystem *system);
void MoveEffect_SilhouetteAttacker(MoveAnimSystem *system);
void MoveEffect_HopAttacker(MoveAnimSystem *system);
void MoveEffect_SwingOrShakeBattler(MoveAnimSystem *system);

namespace motion {

inline constexpr u32 kWordLimit = 0xFFFF;

inline u32 Clamp16(u32 word)
{
    return word > kWordLimit ? kWordLimit : word;
}

// Zeroed record of the animation's heap, null when it has no room.
template <class T>
T *NewRecord(MoveAnimSystem *system)
{
    return static_cast<T *>(MoveAnim_AllocTaskData(system, sizeof(T)));
}

// A task that could not start has freed its record.
inline void Start(MoveAnimSystem *system, void (*step)(SysTask *, void *), void *record)
{
    MoveAnim_StartEffectTask(system, step, record);
}

inline void Finish(SysTask *task, void *record, MoveAnimSystem *system)
{
    MoveAnim_FreeTaskData(record);
    MoveAnim_EndEffectTask(system, task);
}

// Hold n: true on the frame the counter goes below 0 (n + 1 frames).
inline bool HoldDone(s32 *counter)
{
    (*counter)--;
    return *counter < 0;
}

} // namespace motion
