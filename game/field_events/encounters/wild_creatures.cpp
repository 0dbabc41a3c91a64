/*
 * Turns encounter slots, or a species and level picked by the caller, into creatures placed in a
 * battle setup. WildEncounterParams and the player's lead creature travel through the whole path,
 * and the lead's ability can bend the slot, level, gender, nature and held item or call the
 * encounter off. For a table encounter the order is slot, level, refusal, creation; fixed, tree
 * and chain battles join at creation. Ordinary and rare creatures are built differently but both
 * end in WildEncounter_FinishCreature, which sets the form and adds the creature to a party.
 */
#include "game/field_events/encounters/wild_creatures.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_items.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/encounters/primed_trees.h"
#include "game/field/process/field_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>

namespace {

constexpr u32 kAbilityMagnetPull = 42;
constexpr u32 kAbilityStatic = 9;
constexpr u32 kAbilityCuteCharm = 56;
constexpr u32 kAbilitySynchronize = 28;
constexpr u32 kAbilityCompoundEyes = 14;
constexpr u32 kTreeLevelFloor = 5;
// Equal to the best ordinary roll, 10 + 5, so the ability makes the top level likelier without
// going beyond it.
constexpr u32 kTreeLevelRaised = 15;

// The rows divide forms 0 to 27 without overlap: 20 in row 0, one in each of rows 1 to 6 and two
// in row 7.
constexpr u8 kLetterRow0[] = { 0, 1, 2, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25 };
constexpr u8 kLetterRow1[] = { 5 };
constexpr u8 kLetterRow2[] = { 17 };
constexpr u8 kLetterRow3[] = { 8 };
constexpr u8 kLetterRow4[] = { 13 };
constexpr u8 kLetterRow5[] = { 4 };
constexpr u8 kLetterRow6[] = { 3 };
constexpr u8 kLetterRow7[] = { 26, 27 };

struct LetterRow {
    const u8 *forms;
    // Taken with sizeof, which equals the number of forms only because an entry is one byte.
    u32 count;
};
constexpr LetterRow kLetterRows[LETTER_FORM_ROWS] = {
    { kLetterRow0, sizeof kLetterRow0 }, { kLetterRow1, 1 }, { kLetterRow2, 1 }, { kLetterRow3, 1 },
    { kLetterRow4, 1 }, { kLetterRow5, 1 }, { kLetterRow6, 1 }, { kLetterRow7, sizeof kLetterRow7 },
};

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// An egg in the lead has no influence, whatever its ability.
bool LeadHas(const WildEncounterParams *params, u32 ability)
{
    return params->leadIsEgg == 0 && params->leadAbility == ability;
}

bool LeadPrefersHigherLevel(const WildEncounterParams *params)
{
    return params->leadIsEgg == 0
        && (params->leadAbility == 72 || params->leadAbility == 55 || params->leadAbility == 46);
}

// The ratios 0, 254 and 255 leave no choice of gender, so asking for the opposite one could not
// succeed.
bool HasBothGenders(u32 species)
{
    const u32 ratio = Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO);
    return ratio != 0 && ratio != 254 && ratio != 255;
}

bool HasType(u32 species, u32 type)
{
    return Species_GetValue(species, SPECIES_VALUE_TYPE_1) == type
        || Species_GetValue(species, SPECIES_VALUE_TYPE_2) == type;
}

u32 SlotCount(u32 kind)
{
    return kind == ENCOUNTER_KIND_LAND ? ENCOUNTER_LAND_SLOTS : ENCOUNTER_WATER_SLOTS;
}

bool IsKnownSpecies(u32 species)
{
    return species >= 1 && species <= SPECIES_COUNT;
}

// The lead's gender to differ from, or 2 when the ability does not apply.
u32 GenderToAvoid(u32 species, const CreatureRecord *lead, const WildEncounterParams *params)
{
    // The draw comes last, so a random number is used up only when the ability could apply; it
    // then takes effect two times in three. A result above 1 means no preference to the callers,
    // including a genderless lead, which also trips the assert.
    if (lead == nullptr || !HasBothGenders(species) || !LeadHas(params, kAbilityCuteCharm)
        || Random_Below(3) == 0) {
        return 2;
    }
    const u32 gender = Creature_GetGender(lead);
    if (gender > 1) {
        Debug_AssertFailed();
    }
    return gender;
}

// Shininess depends on personality and trainer ID together, so gender and nature cannot simply be
// set. Shiny personalities are drawn again until one fits, and after WILD_PERSONALITY_TRIES the
// last one is kept.
u32 AddRareChainCreature(u32 species, u32 level, u32 party, u32 trainerId, const WildEncounterParams *params,
    const CreatureRecord *lead, BattleSetup *setup)
{
    u32 personality = Personality_MakeShinyForTrainer(trainerId);
    const u32 avoid = GenderToAvoid(species, lead, params);
    if (avoid <= 1) {
        for (u32 i = 0; i < WILD_PERSONALITY_TRIES && Species_GetGenderForPersonality(species, personality) == avoid;
             i++) {
            personality = Personality_MakeShinyForTrainer(trainerId);
        }
    }
    if (lead != nullptr && LeadHas(params, kAbilitySynchronize) && Random_Below(2) == 0) {
        // Nature is the remainder of the personality by 25: a lead with personality 52 asks for
        // nature 2.
        const u32 nature = Get(lead, CREATURE_VALUE_PERSONALITY) % 25;
        for (u32 i = 0; i < WILD_PERSONALITY_TRIES && personality % 25 != nature; i++) {
            personality = Personality_MakeShinyForTrainer(trainerId);
        }
    }
    CreatureRecord *creature = Creature_New(HEAP_ID_FIELD);
    if (creature == nullptr) {
        return 0;
    }
    // The personality was made for this trainer ID, so the two must go in together to keep the
    // creature shiny.
    Creature_Init(creature, species, level, CREATURE_IVS_RANDOM, 1, personality, CREATURE_OWNER_ID_GIVEN, trainerId);
    const u32 added = WildEncounter_FinishCreature(party, params, creature, setup);
    Heap_Free(creature);
    return added;
}

} // namespace

// Takes the first party member even if it is an egg. Null means no save data or an empty party,
// and the code below accepts a null lead.
CreatureRecord *WildEncounter_GetLead(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    Party *party = SaveData_GetParty(fieldSystem->saveData);
    return Party_GetCount(party) > 0 ? Party_GetCreature(party, 0) : nullptr;
}

void WildEncounterParams_Init(FieldSystem *fieldSystem, const CreatureRecord *lead, const EncounterData *data,
    WildEncounterParams *params)
{
    // A missing lead is treated as an egg, which switches off the ability checks that go through
    // leadIsEgg.
    const bool egg = lead == nullptr || Get(lead, CREATURE_VALUE_EGG_FLAG) != 0;
    const u32 ability = lead != nullptr ? Get(lead, CREATURE_VALUE_ABILITY) : WILD_ABILITY_EGG;
    u32 trainerId = 0;
    if (fieldSystem != nullptr && fieldSystem->saveData != nullptr) {
        trainerId = TrainerInfo_GetId(SaveData_GetTrainerInfo(fieldSystem->saveData));
    }
    WildEncounterParams_Fill(params, egg, ability, data, trainerId);
}

// Works half of the time for a lead with the given ability. The slot is written only when the
// result is true.
bool WildEncounter_TryTypeAttraction(const EncounterSlot *slots, u32 count, const WildEncounterParams *params,
    u32 ability, u32 type, u32 *slot)
{
    if (!LeadHas(params, ability) || Random_Below(2) != 0) {
        return false;
    }
    u32 matching[ENCOUNTER_LAND_SLOTS];
    u32 found = 0;
    for (u32 i = 0; i < count && i < ENCOUNTER_LAND_SLOTS; i++) {
        if (HasType(slots[i].species, type)) {
            matching[found++] = i;
        }
    }
    // With no match, or with nothing but matches, there is nothing to prefer and the ordinary pick
    // stands. Otherwise the matching slots are equally likely, whatever their usual rates: for
    // slots 2, 5 and 9 a draw of 7 gives 7 % 3 = 1, slot 5.
    if (found == 0 || found == count) {
        return false;
    }
    *slot = matching[Random_Next() % found];
    return true;
}

u32 WildEncounter_PickSlot(const EncounterSlot *slots, u32 kind, u32 rod, const WildEncounterParams *params)
{
    const u32 count = SlotCount(kind);
    u32 slot = 0;
    if (WildEncounter_TryTypeAttraction(slots, count, params, kAbilityMagnetPull, WILD_TYPE_ATTRACTION_STEEL, &slot)
        || WildEncounter_TryTypeAttraction(slots, count, params, kAbilityStatic, WILD_TYPE_ATTRACTION_ELECTRIC,
            &slot)) {
        return slot;
    }
    return WildEncounter_ChooseSlot(kind, rod);
}

// Reads the full number of land slots, so it must be given a land table. If the chosen species
// stands at levels 10, 12 and 14, a successful draw gives 14.
u32 WildEncounter_PreferHigherLevel(const EncounterSlot *slots, u32 chosen, const WildEncounterParams *params)
{
    u32 level = slots[chosen].level1;
    if (!LeadPrefersHigherLevel(params) || Random_Below(2) == 0) {
        return level;
    }
    for (u32 i = 0; i < ENCOUNTER_LAND_SLOTS; i++) {
        if (slots[i].species == slots[chosen].species && slots[i].level1 > level) {
            level = slots[i].level1;
        }
    }
    return level;
}

u32 WildEncounterSlot_RollLevel(const EncounterSlot *slot, const WildEncounterParams *params)
{
    const u32 higher = std::max(slot->level1, slot->level2);
    const u32 lower = std::min(slot->level1, slot->level2);
    // Drawn before the ability is looked at, even if the result goes unused; moving it would shift
    // the random numbers that follow.
    const u32 draw = Random_Next();
    if (LeadPrefersHigherLevel(params) && Random_Below(2) != 0) {
        return higher;
    }
    // The bounds may come in either order. Levels 30 and 20 with a draw of 25 give 20 + 25 % 11 =
    // 23.
    return lower + draw % (higher - lower + 1);
}

bool WildEncounter_IsScaredAway(const WildEncounterParams *params, const CreatureRecord *lead, u32 level)
{
    if (params->noScareAway != 0 || lead == nullptr || params->leadIsEgg != 0
        || (params->leadAbility != 51 && params->leadAbility != 22)) {
        return false;
    }
    const u32 leadLevel = Get(lead, CREATURE_VALUE_LEVEL);
    if (leadLevel <= 5) {
        return false;
    }
    // The wild creature must be at least five levels lower: a level 20 lead can scare off level 15
    // but not 16, and then only half of the time. Adding 4 on this side avoids an unsigned
    // subtraction.
    return level + 4 < leadLevel && Random_Below(2) == 0;
}

u32 WildEncounter_RollNature(const CreatureRecord *lead, const WildEncounterParams *params)
{
    if (lead != nullptr && LeadHas(params, kAbilitySynchronize) && Random_Below(2) == 0) {
        return Get(lead, CREATURE_VALUE_PERSONALITY) % 25;
    }
    return Random_Below(25);
}

u32 WildEncounter_AddWildCreature(u32 species, u32 level, u32 party, const WildEncounterParams *params,
    const CreatureRecord *lead, BattleSetup *setup)
{
    // A table naming no species makes no creature.
    if (!IsKnownSpecies(species) || setup == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Keeps a table's level within bounds: 0 becomes 1.
    level = std::clamp<u32>(level, 1, 100);
    CreatureRecord *creature = Creature_New(HEAP_ID_FIELD);
    if (creature == nullptr) {
        return 0;
    }
    const u32 avoid = GenderToAvoid(species, lead, params);
    if (avoid <= 1) {
        const u32 nature = WildEncounter_RollNature(lead, params);
        // avoid is 0 or 1 here, so flipping its low bit gives the opposite gender.
        Creature_InitWithGenderAndNature(creature, species, level, CREATURE_IVS_RANDOM, avoid ^ 1, nature, 0);
    } else {
        Creature_InitWithNature(creature, species, level, CREATURE_IVS_RANDOM, WildEncounter_RollNature(lead, params));
    }
    // The init calls above are not given the trainer, so the owner ID is set afterwards.
    Set(creature, CREATURE_VALUE_OWNER_ID, params->trainerId);
    const u32 added = WildEncounter_FinishCreature(party, params, creature, setup);
    if (added == 0) {
        Debug_AssertFailed();
    }
    Heap_Free(creature);
    return added;
}

// Held item and form are set before the creature is added, since the add is the last step and
// nothing touches the record after it.
u32 WildEncounter_FinishCreature(u32 party, const WildEncounterParams *params, CreatureRecord *creature,
    BattleSetup *setup)
{
    Creature_SetWildHeldItem(creature, setup->battleType, LeadHas(params, kAbilityCompoundEyes) ? 1 : 0);
    const u32 species = Get(creature, CREATURE_VALUE_SPECIES);
    if (species == WILD_FORM_SPECIES_A) {
        Set(creature, CREATURE_VALUE_FORM, params->form422 != 0 ? 1 : 0);
    } else if (species == WILD_FORM_SPECIES_B) {
        Set(creature, CREATURE_VALUE_FORM, params->form423 != 0 ? 1 : 0);
    } else if (species == WILD_LETTER_SPECIES) {
        // A row out of range falls back to row 0. In row 7 a draw of 5 gives 5 % 2 = 1, form 27.
        const LetterRow &row = kLetterRows[params->letterFormRow < LETTER_FORM_ROWS ? params->letterFormRow : 0];
        Set(creature, CREATURE_VALUE_FORM, row.forms[Random_Next() % row.count]);
    }
    return BattleSetup_AddCreatureToParty(setup, creature, party);
}

// Returns 0 without creating anything when the encounter is refused. The level has to be settled
// first, as both refusal checks compare against it.
u32 WildEncounter_MakeWildCreature(const CreatureRecord *lead, u32 rod, const WildEncounterParams *params,
    const EncounterSlot *slots, u32 kind, u32 party, BattleSetup *setup)
{
    const u32 slot = WildEncounter_PickSlot(slots, kind, rod, params);
    const u32 level = kind == ENCOUNTER_KIND_LAND ? WildEncounter_PreferHigherLevel(slots, slot, params)
                                                  : WildEncounterSlot_RollLevel(&slots[slot], params);
    if (WildEncounter_IsScaredAway(params, lead, level) || WildEncounter_IsRepelled(level, params)) {
        return 0;
    }
    return WildEncounter_AddWildCreature(slots[slot].species, level, party, params, lead, setup);
}

// The trainerId argument counts only for a rare creature; an ordinary one takes its owner from
// params.
u32 WildEncounter_AddChainCreature(u32 species, u32 level, u32 party, u32 rare, u32 trainerId,
    const WildEncounterParams *params, const CreatureRecord *lead, BattleSetup *setup)
{
    if (!IsKnownSpecies(species) || setup == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    level = std::clamp<u32>(level, 1, 100);
    if (rare == 0) {
        return WildEncounter_AddWildCreature(species, level, party, params, lead, setup);
    }
    return AddRareChainCreature(species, level, party, trainerId, params, lead, setup);
}

// Skips the scare and repel checks, so a fixed battle cannot be refused on those grounds. The lead
// still influences gender, nature and held item.
u32 WildEncounter_SetupFixedBattle(FieldSystem *fieldSystem, BattleSetup *setup, u32 species, u32 level)
{
    const CreatureRecord *lead = WildEncounter_GetLead(fieldSystem);
    WildEncounterParams params;
    WildEncounterParams_Init(fieldSystem, lead, nullptr, &params);
    return WildEncounter_AddWildCreature(species, level, 1, &params, lead, setup);
}

u32 WildEncounter_SetupTreeBattle(FieldSystem *fieldSystem, BattleSetup *setup)
{
    if (setup == nullptr) {
        return 0;
    }
    const CreatureRecord *lead = WildEncounter_GetLead(fieldSystem);
    WildEncounterParams params;
    WildEncounterParams_Init(fieldSystem, lead, nullptr, &params);
    // Read before SpecialTree_Clear below, while the tree's state is still in place.
    const u32 species = SpecialTree_GetSpecies(fieldSystem);
    u32 level = Random_Below(11) + kTreeLevelFloor;
    if (LeadPrefersHigherLevel(&params) && Random_Below(2) != 0) {
        level = kTreeLevelRaised;
    }
    SpecialTree_Clear(fieldSystem);
    setup->specialFlags |= BATTLE_SPECIAL_TREE;
    return WildEncounter_AddWildCreature(species, level, 1, &params, lead, setup);
}
