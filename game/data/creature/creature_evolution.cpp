/*
 * Finds the species a creature turns into for a given trigger. Creature_GetEvolution copies the
 * values it needs out of the record within one decode bracket, then walks the species' entries in
 * their stored order. Meets picks the test by trigger class and leaves the level-up methods to
 * MeetsLevelUp. The tests see the copied values and not the record, so an entry can be judged
 * after the record is closed again.
 */
#include "game/data/creature/creature_evolution.h"

#include "game/data/creature/creature_moves.h"
#include "game/data/kinds/evolution_data.h"
#include "game/system/frame/clock.h"

namespace {

struct EvolvingCreature {
    u32 level;
    u32 friendship;
    u32 heldItem;
    u32 personality;
    u32 beauty;
    u32 gender;
    u32 attack;
    u32 defense;
    u32 moves[CREATURE_MOVE_SLOTS];
};

bool Knows(const EvolvingCreature &c, u32 move)
{
    for (u32 known : c.moves) {
        // Empty slots hold 0 and are skipped, so an entry with parameter 0 is not met by an empty
        // slot.
        if (known != 0 && known == move) {
            return true;
        }
    }
    return false;
}

bool MeetsLevelUp(const EvolvingCreature &c, const EvolutionEntry &e, const Party *party, u32 place, bool night)
{
    // Worked out for every method, though the parameter is a level for just some of them. Where it
    // is an item, move or species id, the case below leaves this result unused.
    bool level = c.level >= e.parameter;
    bool friendly = c.friendship >= EVOLUTION_FRIENDSHIP;
    switch (e.method) {
    case EVOLUTION_METHOD_FRIENDSHIP: return friendly;
    case EVOLUTION_METHOD_FRIENDSHIP_DAY: return friendly && !night;
    case EVOLUTION_METHOD_FRIENDSHIP_NIGHT: return friendly && night;
    case EVOLUTION_METHOD_LEVEL:
    case EVOLUTION_METHOD_SPLIT:
    case EVOLUTION_METHOD_SPLIT_COPY: return level;
    case EVOLUTION_METHOD_ATTACK_ABOVE: return level && c.attack > c.defense;
    case EVOLUTION_METHOD_ATTACK_EQUAL: return level && c.attack == c.defense;
    case EVOLUTION_METHOD_ATTACK_BELOW: return level && c.attack < c.defense;
    // The low half of the personality decides the branch.
    case EVOLUTION_METHOD_PERSONALITY_LOW: return level && (c.personality & 0xFFFF) % 10 < 5;
    // The exact opposite of the case before, so once the level is reached one of the two holds. A
    // low half of 12 gives 2 and takes the low branch; 17 gives 7 and takes the high one.
    case EVOLUTION_METHOD_PERSONALITY_HIGH: return level && (c.personality & 0xFFFF) % 10 >= 5;
    case EVOLUTION_METHOD_BEAUTY: return c.beauty >= e.parameter;
    case EVOLUTION_METHOD_HOLD_DAY: return c.heldItem == e.parameter && !night;
    case EVOLUTION_METHOD_HOLD_NIGHT: return c.heldItem == e.parameter && night;
    case EVOLUTION_METHOD_KNOWS_MOVE: return Knows(c, e.parameter);
    case EVOLUTION_METHOD_PARTY_SPECIES: return party != nullptr && Party_HasSpecies(party, e.parameter) != 0;
    case EVOLUTION_METHOD_LEVEL_MALE: return level && c.gender == CREATURE_GENDER_MALE;
    case EVOLUTION_METHOD_LEVEL_FEMALE: return level && c.gender == CREATURE_GENDER_FEMALE;
    case EVOLUTION_METHOD_PLACE_1:
    case EVOLUTION_METHOD_PLACE_2:
    // The place code is compared with the method number itself, and the entry's parameter plays no
    // part: place 25 meets method 25 and no other.
    case EVOLUTION_METHOD_PLACE_3: return place == e.method;
    default: return false;
    }
}

// The parameter changes meaning with the class: the place code for a level-up, an item id for a
// trade or a used item.
bool Meets(const EvolvingCreature &c, const EvolutionEntry &e, const Party *party, u32 methodClass,
    u32 parameter, bool night)
{
    switch (methodClass) {
    case EVOLUTION_CLASS_LEVEL_UP:
        return MeetsLevelUp(c, e, party, parameter, night);
    case EVOLUTION_CLASS_TRADE:
        return e.method == EVOLUTION_METHOD_TRADE
            || (e.method == EVOLUTION_METHOD_TRADE_ITEM && parameter == e.parameter);
    case EVOLUTION_CLASS_ITEM:
        if (parameter != e.parameter) {
            return false;
        }
        return e.method == EVOLUTION_METHOD_ITEM
            || (e.method == EVOLUTION_METHOD_ITEM_MALE && c.gender == CREATURE_GENDER_MALE)
            || (e.method == EVOLUTION_METHOD_ITEM_FEMALE && c.gender == CREATURE_GENDER_FEMALE);
    default:
        return false;
    }
}

} // namespace

u32 Creature_GetEvolution(const Party *party, CreatureRecord *creature, u32 methodClass, u32 parameter,
    u32 *outMethod)
{
    if (outMethod != nullptr) {
        *outMethod = 0;
    }
    if (creature == nullptr) {
        return 0;
    }
    u32 decoded = Creature_Decode(creature);
    u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    bool egg = Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) != 0;
    EvolvingCreature c {};
    c.level = Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr);
    c.friendship = Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr);
    c.heldItem = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    c.personality = Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr);
    c.beauty = Creature_GetValue(creature, CREATURE_VALUE_CONTEST_FIRST + 1, nullptr);
    c.attack = Creature_GetValue(creature, CREATURE_VALUE_ATTACK, nullptr);
    c.defense = Creature_GetValue(creature, CREATURE_VALUE_ATTACK + 1, nullptr);
    for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
        c.moves[slot] = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr);
    }
    // Closed before the egg and species check, so that the early return cannot leave the record
    // decoded. Passing the result of Creature_Decode keeps a record open if the caller had already
    // opened it.
    Creature_Encode(creature, decoded);
    c.gender = Creature_GetGender(creature);
    if (egg || species == 0) {
        return 0;
    }

    EvolutionData data;
    u32 count = EvolutionData_Load(species, &data);
    // Read once, so that all entries are judged by the same time of day.
    bool night = Clock_IsNight() != 0;
    for (u32 i = 0; i < count; i++) {
        const EvolutionEntry &entry = data.entries[i];
        // Entry order decides between several matches. With level entries of 20 and 30, a creature
        // at level 35 takes whichever is listed first.
        if (Meets(c, entry, party, methodClass, parameter, night)) {
            if (outMethod != nullptr) {
                *outMethod = entry.method;
            }
            return entry.species;
        }
    }
    return 0;
}
