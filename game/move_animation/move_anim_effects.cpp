#include "game/move_animation/move_anim_effects.h"

#include "game/move_animation/move_anim.h"

namespace {

MoveAnimEffectLog sLog;
MoveAnimParams sLastParams;
MoveAnimEnvironment sLastEnvironment;

void Note(u32 archive, u32 member, u32 attacker)
{
    if (sLog.count < MOVE_ANIM_EFFECT_LOG) {
        sLog.effects[sLog.count] = member;
        sLog.battlers[sLog.count] = attacker;
        sLog.archives[sLog.count] = archive;
    }
    sLog.count++;
}

} // namespace

u32 MoveAnim_Start(MoveAnimSystem *system, const MoveAnimParams *params, u16 member, const MoveAnimEnvironment *env)
{
    if (system == nullptr || params == nullptr || env == nullptr) {
        return 0;
    }
    sLastParams = *params;
    sLastEnvironment = *env;
    system->scriptRunning = 1;
    Note(env->archive, member, params->attacker);
    return 1;
}

const MoveAnimParams *MoveAnim_GetLastParams()
{
    return &sLastParams;
}

const MoveAnimEnvironment *MoveAnim_GetLastEnvironment()
{
    return &sLastEnvironment;
}

void MoveAnim_StartEffect(MoveAnimSystem *system, u32 effect, u32 attacker, u32)
{
    if (system == nullptr) {
        return;
    }
    system->scriptRunning = 1;
    Note(MOVE_ANIM_EFFECT_ARCHIVE, effect, attacker);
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
    sLastParams = {};
    sLastEnvironment = {};
}
