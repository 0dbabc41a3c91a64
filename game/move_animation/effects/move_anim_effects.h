#pragma once
// Special battle effects started without a battle's graphics record:
// MoveAnim_StartEffect plays member `effect` of archive 63 for the two
// battlers with no sprites to draw with. Every start of an animation is
// logged (archive, member as given, attacker; the first 32 kept) with the
// records of the last one.
//
// Sources: move_anim_effects.cpp.
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

inline constexpr u32 MOVE_ANIM_EFFECT_LOG = 32;

// Nothing without a system; 1 when the script was loaded and runs.
s32 MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32 defender);

struct MoveAnimEffectLog {
    u32 count;
    u32 effects[MOVE_ANIM_EFFECT_LOG];
    u32 battlers[MOVE_ANIM_EFFECT_LOG];
    // The archive of each start: 63 for an effect, 8 for a move.
    u32 archives[MOVE_ANIM_EFFECT_LOG];
};
const MoveAnimEffectLog *MoveAnim_GetEffectLog();
// What the last MoveAnim_Start was handed (zero before any).
const MoveAnimParams *MoveAnim_GetLastParams();
const MoveAnimEnvironment *MoveAnim_GetLastEnvironment();
void MoveAnim_ResetEffectLog();
