#pragma once
// Stands in for the move-animation subsystem's effect scripts and picture
// swaps until that subsystem is built: an effect started on an animation
// system runs until the first MoveAnim_RunFrame after it, and every effect
// and swap is logged (the first 32 effect ids kept) for tests. The
// move-animation issue replaces it with the script machine.
//
// Sources: move_anim_effects.cpp.
#include "zul/types.h"

struct MoveAnimSystem;

inline constexpr u32 MOVE_ANIM_EFFECT_LOG = 32;

// Nothing without a system.
void MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32 defender);
void MoveAnim_RunFrame(MoveAnimSystem *system);
// False without a system.
bool MoveAnim_IsRunning(const MoveAnimSystem *system);
void MoveAnim_FreeScript(MoveAnimSystem *system);
// A battler's picture replaced by its swap picture and back.
void MoveAnim_ShowPictureSwap(u32 battler);
void MoveAnim_RestorePicture(u32 battler);

struct MoveAnimEffectLog {
    u32 count;
    u32 effects[MOVE_ANIM_EFFECT_LOG];
    u32 battlers[MOVE_ANIM_EFFECT_LOG];
    u32 swapsShown;
    u32 restored;
};
const MoveAnimEffectLog *MoveAnim_GetEffectLog();
void MoveAnim_ResetEffectLog();
