#pragma once
// Stands in for the move-animation subsystem's effect scripts and picture
// swaps until that subsystem is built: an effect started on an animation
// system runs until the first MoveAnim_RunFrame after it, and every effect
// and swap is logged (the first 32 effect ids kept) for tests. The
// move-animation issue replaces it with the script machine.
//
// Sources: move_anim_effects.cpp.
#include "zul/types.h"

struct MoveAnimEnvironment;
struct MoveAnimParams;
struct MoveAnimSystem;

inline constexpr u32 MOVE_ANIM_EFFECT_LOG = 32;

// 1 once started (it runs until the next MoveAnim_RunFrame); 0 without a
// system, params or environment. The member is logged as given.
u32 MoveAnim_Start(MoveAnimSystem *system, const MoveAnimParams *params, u16 member, const MoveAnimEnvironment *env);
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
    // The archive of each start: 63 for an effect, 8 for a move.
    u32 archives[MOVE_ANIM_EFFECT_LOG];
};
const MoveAnimEffectLog *MoveAnim_GetEffectLog();
// What the last MoveAnim_Start was handed (zero before any).
const MoveAnimParams *MoveAnim_GetLastParams();
const MoveAnimEnvironment *MoveAnim_GetLastEnvironment();
void MoveAnim_ResetEffectLog();
