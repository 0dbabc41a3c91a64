/*
 * Runs an effect as a move animation through MoveAnim_Start and tallies starts, picture swaps and
 * restores in one static log.
 */
#include "game/move_animation/move_anim_effects.h"

namespace {

MoveAnimEffectLog sLog;

} // namespace

s32 MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32 defender)
{
    if (system == nullptr) {
        return 0;
    }
    if (sLog.count < MOVE_ANIM_EFFECT_LOG) {
        sLog.effects[sLog.count] = effect;
        sLog.battlers[sLog.count] = attacker;
    }
    // Keeps counting once the log is full, so readers must cap it at MOVE_ANIM_EFFECT_LOG before
    // indexing.
    sLog.count++;
    MoveAnimParams params {};
    // An out-of-range index becomes battler 0 here, while the log keeps the raw attacker.
    params.attacker = static_cast<u16>(attacker < MOVE_ANIM_BATTLERS ? attacker : 0);
    params.defender = static_cast<u16>(defender < MOVE_ANIM_BATTLERS ? defender : 0);
    params.effectFlag = 1;
    params.effectId = effect;
    MoveAnimEnvironment environment {};
    environment.scriptArchive = MOVE_ANIM_EFFECT_ARCHIVE;
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        environment.battlerTypes[b] = static_cast<u8>(b);
    }
    return MoveAnim_Start(system, &params, effect, &environment);
}

void MoveAnim_ShowPictureSwap(u32)
{
    sLog.swapsShown++;
}

void MoveAnim_RestorePicture(u32)
{
    sLog.restored++;
}

const MoveAnimEffectLog *MoveAnim_GetEffectLog()
{
    return &sLog;
}

void MoveAnim_ResetEffectLog()
{
    // Assigned in place, so pointers from MoveAnim_GetEffectLog stay valid and see the reset.
    sLog = {};
}
