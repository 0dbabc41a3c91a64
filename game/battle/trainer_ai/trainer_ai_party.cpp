/*
 * Sorts out which party members the trainer AI may count on, reading their records through a
 * decode guard. The bench look-up rules slots out by position first, then puts the record of a
 * remaining slot through the fight test. The guard keeps the value its decode returned and hands
 * it to the encode in its destructor, so the record is closed on each return path.
 */
#include "game/battle/trainer_ai/trainer_ai_party.h"

#include "game/battle/battle_system.h"
#include "game/data/creature/creature.h"

namespace {

constexpr u32 kNoCreatureKind = 494;

} // namespace

TrainerAICreatureReads::TrainerAICreatureReads(const CreatureRecord *creature)
    : creature_(const_cast<CreatureRecord *>(creature))
    , decoded_(creature != nullptr ? Creature_Decode(creature_) : 0)
{
}

TrainerAICreatureReads::~TrainerAICreatureReads()
{
    if (creature_ != nullptr) {
        Creature_Encode(creature_, decoded_);
    }
}

bool TrainerAI_CanFight(const CreatureRecord *creature)
{
    // Built ahead of the null test, which works because the guard skips both decode and encode for
    // null.
    const TrainerAICreatureReads reads(creature);
    if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0) {
        return false;
    }
    const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr);
    return kind != 0 && kind != kNoCreatureKind;
}

const CreatureRecord *TrainerAI_GetBenchCreature(BattleSystem *system, BattleContext *context, u32 battler, u32 slot)
{
    battler &= 3;
    if (slot >= BattleSystem_GetPartyCount(system, battler) || slot == context->partySlot[battler]) {
        return nullptr;
    }
    if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) != 0) {
        const u32 partner = BattleSystem_GetPartner(system, battler);
        if (partner < BATTLE_MAX_BATTLERS && slot == context->partySlot[partner]) {
            return nullptr;
        }
    }
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, slot);
    return TrainerAI_CanFight(creature) ? creature : nullptr;
}
