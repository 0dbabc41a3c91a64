/*
 * Keeps one pointer to the registered calls and reads setups through it.
 */
#include "game/battle/battle_setup_access.h"

namespace {

const BattleSetupAccess *sAccess;

} // namespace

void Battle_RegisterSetupAccess(const BattleSetupAccess *access)
{
    // The table is not copied, so it must outlive its registration.
    sAccess = access;
}

const BattleSetupAccess *Battle_GetSetupAccess()
{
    return sAccess;
}

bool Battle_ReadSetup(const BattleSetup *setup, BattleSetupView *view)
{
    *view = {};
    return sAccess != nullptr && setup != nullptr && sAccess->read(setup, view);
}
