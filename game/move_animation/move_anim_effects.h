#pragma once
// Special battle effects started without a battle's graphics record (the
// entry tasks' effects): MoveAnim_StartEffect plays member `effect` of
// archive 63 for the two battlers with no sprites to draw with, and logs
// each start (the first 32 ids kept). The battler picture swaps stand in
// for the picture-change opcodes until they are built: each call is only
// counted.
//
// Sources: move_anim_effects.cpp.
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

inline constexpr u32 MOVE_ANIM_EFFECT_LOG = 32;

// Nothing without a system; 1 when the script was loaded and runs.
s32 MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32 defender);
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
