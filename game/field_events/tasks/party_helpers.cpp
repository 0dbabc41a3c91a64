/*
 * Walks the party slot by slot to find who can battle or who knows a move, and to mark or poison
 * its creatures. CountOf bounds every loop, so a null party runs no iteration and
 * Party_GetCreature is asked only for slots below the count. Nothing is kept between calls:
 * answers come from the creature records, and changes are written straight back into them.
 */
#include "game/field_events/tasks/party_helpers.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/storage/party.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kMoveSlots = 4;
constexpr u32 kFriendshipPoison = 7;

u32 CountOf(const Party *party)
{
    return party != nullptr ? Party_GetCount(party) : 0;
}

bool IsEgg(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) != 0;
}

} // namespace

u32 Party_CountAbleToBattle(const Party *party)
{
    u32 able = 0;
    for (u32 slot = 0; slot < CountOf(party); slot++) {
        able += Creature_IsAbleToBattle(Party_GetCreature(party, slot)) ? 1 : 0;
    }
    return able;
}

bool Party_HasTwoAbleToBattle(const Party *party)
{
    return Party_CountAbleToBattle(party) > 1;
}

CreatureRecord *Party_GetFirstAbleToBattle(Party *party)
{
    for (u32 slot = 0; slot < CountOf(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (Creature_IsAbleToBattle(creature)) {
            return creature;
        }
    }
    // An empty or null party ends here too, so callers must check for null.
    Debug_AssertFailed();
    return nullptr;
}

u32 Party_FindMoveUser(Party *party, u32 move)
{
    for (u32 slot = 0; slot < CountOf(party); slot++) {
        const CreatureRecord *creature = Party_GetCreature(party, slot);
        // An egg is passed over even if its record holds the move.
        if (IsEgg(creature)) {
            continue;
        }
        for (u32 i = 0; i < kMoveSlots; i++) {
            // Relies on the four move fields having consecutive ids from CREATURE_VALUE_MOVE_1.
            if (Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + i, nullptr) == move) {
                return slot;
            }
        }
    }
    return PARTY_NO_MOVE_USER;
}

void Party_SetNonEggField25(Party *party)
{
    const u32 mark = 1;
    for (u32 slot = 0; slot < CountOf(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (!IsEgg(creature)) {
            Creature_SetValue(creature, CREATURE_VALUE_RIBBONS_A, &mark);
        }
    }
}

u32 Party_ApplyPoisonStep(Party *party, u32 location)
{
    bool poisoned = false;
    bool broughtToOne = false;
    for (u32 slot = 0; slot < CountOf(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (!Creature_IsAbleToBattle(creature)
            || (Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr) & POISON_STATUS_MASK) == 0) {
            continue;
        }
        u32 hp = Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr);
        // HP 5 becomes 4 and counts only as poisoned; HP 2 becomes 1 and also triggers the
        // friendship update below.
        if (hp > 1) {
            hp--;
            Creature_SetValue(creature, CREATURE_VALUE_HP, &hp);
        }
        poisoned = true;
        if (hp == 1) {
            broughtToOne = true;
            Creature_UpdateFriendship(creature, kFriendshipPoison, location);
        }
    }
    // The stronger result wins: one creature brought to 1 HP decides it for the whole party.
    return broughtToOne ? POISON_STEP_BROUGHT_TO_ONE : poisoned ? POISON_STEP_POISONED : POISON_STEP_NONE;
}
