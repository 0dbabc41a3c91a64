#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/move_data.h"

bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move)
{
    static const u16 kEffects[] = { 41, 87, 88, 89, 144, 227 };
    if (move >= MOVE_COUNT) {
        return false;
    }
    const u32 effect = MoveData_GetRecordField(&context->aiArea.moveTable[move], MOVE_VALUE_EFFECT);
    for (u16 e : kEffects) {
        if (effect == e) {
            return true;
        }
    }
    return false;
}

// Replacement choice.
u32 BattleRules_ChooseReplacement(BattleSystem *system, u32 battler)
{
    const BattleContext *context = system->ctx;
    battler &= 3;
    const u32 type = BattleSystem_GetBattleType(system);
    u32 partner = (type & (BATTLE_BIT_TWO_OPPONENTS | BATTLE_BIT_FOUR_PLAYERS)) != 0 ? battler
                                                                                    : BattleSystem_GetPartner(system, battler);
    partner = partner < BATTLE_MAX_BATTLERS ? partner : battler;
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, battler); slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, slot);
        const u32 kind = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) : 0;
        if (kind == 0 || kind == 494 || Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0
            || slot == context->partySlot[battler] || slot == context->partySlot[partner]
            || slot == context->pendingSlot[battler] || slot == context->pendingSlot[partner]) {
            continue;
        }
        return slot;
    }
    return BATTLE_NO_SLOT;
}
