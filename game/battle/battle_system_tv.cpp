#include "game/battle/battle_context.h"

#include "game/field_effects/battle_tv_record.h"

void BattleSystem_WriteTvRecord(BattleSystem *system, const CreatureRecord *creature)
{
    if (system == nullptr || system->tvRecord == nullptr || creature == nullptr) {
        return;
    }
    BattleTvRecord_Fill(system->tvRecord, creature, system->outcome, system->tvCounter, BATTLE_HEAP);
}
