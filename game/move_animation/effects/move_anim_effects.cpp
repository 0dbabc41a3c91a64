/*
 * Starts special battle effects from plain battler numbers, building the records that
 * MoveAnim_Start needs, and keeps file-wide copies of what recent starts were given for the
 * getters to expose by pointer.
 */
#include "game/move_animation/effects/move_anim_effects.h"

#include "game/move_animation/move_anim_internal.h"

namespace {

MoveAnimEffectLog sLog;
MoveAnimParams sLastParams;
MoveAnimEnvironment sLastEnvironment;

} // namespace

void MoveAnim_NoteStart(const MoveAnimParams *params, u32 member, const MoveAnimEnvironment *environment)
{
    // The count goes on rising once the arrays are full: after a 33rd start it reads 33 with 32
    // entries stored, so readers must cap their index.
    if (sLog.count < MOVE_ANIM_EFFECT_LOG) {
        sLog.effects[sLog.count] = member;
        sLog.battlers[sLog.count] = params->attacker;
        sLog.archives[sLog.count] = environment->archive;
    }
    sLog.count++;
    sLastParams = *params;
    sLastEnvironment = *environment;
}

const MoveAnimParams *MoveAnim_GetLastParams()
{
    return &sLastParams;
}

const MoveAnimEnvironment *MoveAnim_GetLastEnvironment()
{
    return &sLastEnvironment;
}

s32 MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32 defender)
{
    if (system == nullptr) {
        return 0;
    }
    MoveAnimParams params {};
    params.attacker = static_cast<u16>(attacker);
    // A defender number of MOVE_ANIM_BATTLERS or more falls back to battler 0.
    params.defender = static_cast<u16>(defender < MOVE_ANIM_BATTLERS ? defender : 0);
    params.effectFlag = 1;
    params.effectId = effect;
    MoveAnimEnvironment environment {};
    environment.archive = MOVE_ANIM_EFFECT_ARCHIVE;
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        environment.battlerTypes[b] = static_cast<u8>(b);
    }
    return MoveAnim_Start(system, &params, effect, &environment);
}

const MoveAnimEffectLog *MoveAnim_GetEffectLog()
{
    return &sLog;
}

void MoveAnim_ResetEffectLog()
{
    sLog = {};
    sLastParams = {};
    sLastEnvironment = {};
}
