/*
 * Hands the battle's outcome, TV counter and given creature to the setup access's fillTvRecord, or
 * does nothing when a needed pointer is null.
 */
#include "game/battle/battle_system.h"

#include "game/battle/battle_setup_access.h"

void BattleSystem_WriteTvRecord(BattleSystem *system, const CreatureRecord *creature)
{
    const BattleSetupAccess *access = Battle_GetSetupAccess();
    if (system == nullptr || system->tvRecord == nullptr || creature == nullptr || access == nullptr) {
        return;
    }
    access->fillTvRecord(system->tvRecord, creature, system->outcome, system->tvCounter, BATTLE_HEAP);
}
