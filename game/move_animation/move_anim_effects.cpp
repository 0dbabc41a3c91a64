#include "game/move_animation/move_anim_effects.h"

#include "game/move_animation/move_anim.h"

namespace {

MoveAnimEffectLog sLog;

} // namespace

void MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32)
{
    if (system == nullptr) {
        return;
    }
    system->scriptRunning = 1;
    if (sLog.count < MOVE_ANIM_EFFECT_LOG) {
        sLog.effects[sLog.count] = effect;
        sLog.battlers[sLog.count] = attacker;
    }
    sLog.count++;
}

void MoveAnim_RunFrame(MoveAnimSystem *system)
{
    if (system != nullptr) {
        system->scriptRunning = 0;
    }
}

bool MoveAnim_IsRunning(const MoveAnimSystem *system)
{
    return system != nullptr && system->scriptRunning != 0;
}

void MoveAnim_FreeScript(MoveAnimSystem *system)
{
    if (system != nullptr) {
        system->scriptRunning = 0;
    }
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
    sLog = {};
}
