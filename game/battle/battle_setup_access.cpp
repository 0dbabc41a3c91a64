#include "game/battle/battle_setup_access.h"

namespace {

const BattleSetupAccess *sAccess;

} // namespace

void Battle_RegisterSetupAccess(const BattleSetupAccess *access)
{
    sAccess = access;
}

const BattleSetupAccess *Battle_GetSetupAccess()
{
    return sAccess;
}
