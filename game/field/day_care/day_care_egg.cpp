/*
 * Turns the pair in the day care into an egg, and an egg into a level 1 creature. A personality is
 * rolled first and kept in the day care. When the egg is handed over, that value helps to pick the
 * species, a local record is filled with inherited stat values and moves and added to the party,
 * and the stored personality and step counter are cleared. Gift eggs skip the parents and fill the
 * caller's record instead. Hatching rebuilds the creature from the egg's species and personality
 * and writes the result back over the egg.
 */
#include "game/field/day_care/day_care.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/first_stages.h"
#include "game/data/kinds/learnset.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/data/world/location_id.h"
#include "game/field/day_care/day_care_egg_moves.h"
#include "game/field/process/field_map.h"
#include "game/system/numbers/random.h"
#include "game/system/records/day_care.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Held by the chosen parent, this item gives its nature a chance to pass to the egg.
constexpr u32 kItemNatureKeeper = 229;
constexpr u32 kItemExtraMove = 236;
constexpr u32 kSpeciesExtraMove = 172;
constexpr u32 kExtraMove = 344;
constexpr u32 kSpeciesShinyLocked = 490;
// The machine items are the 100 ids from 328 to 427. Species_CanLearnTm takes the distance from
// the first one, so item 330 is asked about as index 2.
constexpr u32 kFirstMachineItem = 328;
constexpr u32 kLastMachineItem = 427;
// Overwrites the egg cycles that the friendship field holds until hatching.
constexpr u32 kHatchedFriendship = 120;
constexpr u32 kLearnsetCapacity = 64;
constexpr u32 kNatureCount = 25;

// An egg of `species` needs a parent holding `item`; otherwise it comes out as `without`. With the
// first row, 360 becomes 202 unless one of the two slots holds item 255.
struct BabyRow {
    u16 species;
    u16 item;
    u16 without;
};

constexpr BabyRow kBabies[] = {
    { 360, 255, 202 }, { 298, 254, 183 }, { 439, 314, 122 }, { 438, 315, 185 }, { 446, 316, 143 },
    { 458, 317, 226 }, { 406, 318, 315 }, { 440, 319, 113 }, { 433, 320, 358 },
};

// Fields a hatched creature keeps from its egg.
constexpr u32 kKeptFields[] = { CREATURE_VALUE_LANGUAGE, CREATURE_VALUE_ORIGIN_GAME, CREATURE_VALUE_MARKINGS,
    CREATURE_VALUE_INFECTION, CREATURE_VALUE_EVENT, CREATURE_VALUE_OWNER_GENDER, CREATURE_VALUE_OWNER_ID,
    CREATURE_VALUE_FORM, CREATURE_VALUE_EGG_LOCATION, CREATURE_VALUE_MET_LOCATION, CREATURE_VALUE_EGG_YEAR,
    CREATURE_VALUE_EGG_YEAR + 1, CREATURE_VALUE_EGG_YEAR + 2, CREATURE_VALUE_MET_YEAR, CREATURE_VALUE_MET_YEAR + 1,
    CREATURE_VALUE_MET_YEAR + 2 };

u32 Box(const BoxCreatureRecord *creature, u32 field)
{
    return BoxCreature_GetValue(creature, field, nullptr);
}

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

void Put(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

const BoxCreatureRecord *Slot(const DayCare *dayCare, u32 slot)
{
    return &dayCare->slots[slot].creature;
}

// The push runs only when the add reports full move slots, so the order in which callers offer
// moves decides which of them meet a full list.
void AddOrPush(BoxCreatureRecord *creature, u32 move)
{
    if (BoxCreature_AddMove(creature, move) == CREATURE_MOVE_SLOTS_FULL) {
        BoxCreature_PushMove(creature, move);
    }
}

// A parent's moves up to the first empty slot; moves beyond the data end the list too.
u32 KnownMoves(const BoxCreatureRecord *creature, u16 *moves)
{
    // Only the first n entries of moves are written, so readers have to pass the returned count
    // along with the array.
    u32 n = 0;
    for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
        const u32 move = Box(creature, CREATURE_VALUE_MOVE_1 + slot);
        if (move == 0 || move >= MOVE_COUNT) {
            break;
        }
        moves[n++] = static_cast<u16>(move);
    }
    return n;
}

bool Contains(const u16 *list, u32 count, u32 value)
{
    for (u32 i = 0; i < count; i++) {
        if (list[i] == value) {
            return true;
        }
    }
    return false;
}

// A matching item that the species cannot use does not end the search; the remaining machine items
// are still tried.
bool IsMachineMoveFor(u32 move, u32 species, u32 form)
{
    for (u32 item = kFirstMachineItem; item <= kLastMachineItem; item++) {
        if (Item_GetTmMove(item) == move && Species_CanLearnTm(species, form, item - kFirstMachineItem)) {
            return true;
        }
    }
    return false;
}

// Offers the father's moves in three passes: egg moves of the species, machine moves the species
// can learn, and level-up moves that both parents know. The mother's moves count only as a
// condition in the third pass. The passes run in this order because a move offered later may have
// to be pushed into a full list.
void InheritMoves(CreatureRecord *egg, u32 species, u32 form, const BoxCreatureRecord *mother,
    const BoxCreatureRecord *father)
{
    BoxCreatureRecord *box = Creature_GetBoxForm(egg);
    u16 fatherMoves[CREATURE_MOVE_SLOTS];
    u16 motherMoves[CREATURE_MOVE_SLOTS];
    const u32 fatherCount = KnownMoves(father, fatherMoves);
    const u32 motherCount = KnownMoves(mother, motherMoves);
    u16 eggMoves[EGG_MOVE_GROUP_LIMIT];
    // An out-of-range species gets a count of 0, so the unfilled eggMoves array is never read.
    const u32 eggMoveCount = species <= SPECIES_COUNT ? EggMoves_Get(species, eggMoves) : 0;
    for (u32 i = 0; i < fatherCount; i++) {
        if (Contains(eggMoves, eggMoveCount, fatherMoves[i])) {
            AddOrPush(box, fatherMoves[i]);
        }
    }
    for (u32 i = 0; i < fatherCount; i++) {
        if (IsMachineMoveFor(fatherMoves[i], species, form)) {
            AddOrPush(box, fatherMoves[i]);
        }
    }
    u16 learnset[kLearnsetCapacity] = {};
    const u32 learnCount = species <= SPECIES_COUNT ? Species_GetLevelUpMoves(species, form, learnset) : 0;
    for (u32 i = 0; i < fatherCount; i++) {
        if (Contains(motherMoves, motherCount, fatherMoves[i])
            && Contains(learnset, std::min<u32>(learnCount, kLearnsetCapacity), fatherMoves[i])) {
            AddOrPush(box, fatherMoves[i]);
        }
    }
}

// Copies three different stat values from the parents over those that Creature_Init gave the egg;
// the other three stay as they were. The egg must therefore be initialised before this call.
void InheritValues(CreatureRecord *egg, const DayCare *dayCare)
{
    u32 stats[6] = { 0, 1, 2, 3, 4, 5 };
    u32 left = 6;
    u32 chosen[3];
    for (u32 &stat : chosen) {
        // With all six stats left, a pick of 2 takes stat 2 and leaves 0, 1, 3, 4, 5; a second
        // pick of 2 then takes stat 3.
        const u32 pick = Random_Next() % left;
        stat = stats[pick];
        // Closing the gap keeps a drawn stat from being drawn again.
        for (u32 k = pick; k + 1 < left; k++) {
            stats[k] = stats[k + 1];
        }
        left--;
    }
    // The parents are drawn after all three stats, not in between, so merging the loops would
    // change the result for a given random state. One parent may supply all three values.
    u32 parent[3];
    for (u32 &slot : parent) {
        slot = Random_Next() & 1;
    }
    for (u32 i = 0; i < 3; i++) {
        Put(egg, CREATURE_VALUE_IV_HP + chosen[i], Box(Slot(dayCare, parent[i]), CREATURE_VALUE_IV_HP + chosen[i]));
    }
}

// The loaded string is owned here and freed after use. If none could be loaded, the nickname stays
// as it was.
void SetEggName(CreatureRecord *egg, u32 heapId)
{
    String *name = MessageLoader_GetSpeciesName(SPECIES_EGG_NAME, heapId);
    if (name != nullptr) {
        Creature_SetValue(egg, CREATURE_VALUE_NICKNAME, name);
        String_Free(name);
    }
}

} // namespace

// Picks the parent that may pass on its nature, then draws personalities until one fits that
// nature or the draws run out. Without a nature to keep, the first draw is stored.
void DayCare_RollEggPersonality(DayCare *dayCare)
{
    const u32 species[2] = { Box(Slot(dayCare, 0), CREATURE_VALUE_SPECIES), Box(Slot(dayCare, 1), CREATURE_VALUE_SPECIES) };
    s32 parent = -1;
    if (species[0] == SPECIES_ANY_PARTNER && species[1] == SPECIES_ANY_PARTNER) {
        parent = Random_Next() < 0x7FFF ? 1 : 0;
    } else if (species[0] == SPECIES_ANY_PARTNER || species[1] == SPECIES_ANY_PARTNER) {
        // With a single any-partner creature in the pair, that creature is the one whose item
        // counts, whatever the other's gender.
        parent = species[0] == SPECIES_ANY_PARTNER ? 0 : 1;
    } else {
        // The first female slot is taken. If neither is female, parent stays -1 and no nature is
        // kept.
        for (u32 slot = 0; slot < DAY_CARE_SLOT_COUNT; slot++) {
            if (BoxCreature_GetGender(Slot(dayCare, slot)) == CREATURE_GENDER_FEMALE) {
                parent = static_cast<s32>(slot);
                break;
            }
        }
    }
    s32 nature = -1;
    // The chance is drawn only after the item matches, so a pair without the item uses up no
    // random number here.
    if (parent >= 0 && Box(Slot(dayCare, static_cast<u32>(parent)), CREATURE_VALUE_HELD_ITEM) == kItemNatureKeeper
        && Random_Next() < 0x7FFF) {
        nature = static_cast<s32>(BoxCreature_GetNature(Slot(dayCare, static_cast<u32>(parent))));
    }
    u32 personality = RandomMT_Next();
    if (nature >= 0) {
        // The first value plus up to 2,400 redraws makes 2,401 values. The last redraw is stored
        // without being checked, so the nature is not guaranteed.
        for (u32 draw = 1; draw < DAY_CARE_MAX_NATURE_DRAWS; draw++) {
            // The remainder by 25 is the nature: 28 fits nature 3. A zero personality is passed
            // over even when the nature matches, because DayCare_ClearEgg writes 0 for no egg.
            if (personality % kNatureCount == static_cast<u32>(nature) && personality != 0) {
                break;
            }
            personality = RandomMT_Next();
        }
    }
    DayCare_SetEggPersonality(dayCare, personality);
}

// Decides the roles first, then the species, then the late role swap and the held-item check. The
// result is 0 when the mother's species is beyond the data, which DayCare_GiveEgg treats as no
// egg.
u32 DayCare_GetEggSpeciesAndParents(const DayCare *dayCare, u8 parents[2])
{
    parents[0] = 0;
    parents[1] = 1;
    for (u32 slot = 0; slot < DAY_CARE_SLOT_COUNT; slot++) {
        const BoxCreatureRecord *creature = Slot(dayCare, slot);
        // An any-partner creature is put in the father's place for now, so that the species is
        // taken from the other slot. If slot 1 holds it, the parents become 0 and 1.
        if (Box(creature, CREATURE_VALUE_SPECIES) == SPECIES_ANY_PARTNER) {
            parents[0] = static_cast<u8>(slot ^ 1);
            parents[1] = static_cast<u8>(slot);
        } else if (BoxCreature_GetGender(creature) == CREATURE_GENDER_FEMALE) {
            parents[0] = static_cast<u8>(slot);
            parents[1] = static_cast<u8>(slot ^ 1);
        }
    }
    const u32 motherSpecies = Box(Slot(dayCare, parents[0]), CREATURE_VALUE_SPECIES);
    u32 species = motherSpecies <= SPECIES_COUNT ? Species_GetEggSpecies(motherSpecies) : 0;
    // Bit 15 of the stored personality picks between two related species: 29 or 32, and 314 or
    // 313.
    const bool bit15 = (DayCare_GetEggPersonality(dayCare) & 0x8000) != 0;
    if (species == 29 && bit15) {
        species = 32;
    } else if (species == 314 && bit15) {
        species = 313;
    } else if (species == 490) {
        species = 489;
    }
    // Runs after the species is known, since the swap makes the any-partner creature parents[0].
    // The non-female partner then becomes the father, and its moves go through the father's passes
    // in InheritMoves.
    if (Box(Slot(dayCare, parents[1]), CREATURE_VALUE_SPECIES) == SPECIES_ANY_PARTNER
        && BoxCreature_GetGender(Slot(dayCare, parents[0])) != CREATURE_GENDER_FEMALE) {
        const u8 mother = parents[0];
        parents[0] = parents[1];
        parents[1] = mother;
    }
    // Either parent may hold the item. The loop stops at the first replacement, so the new species
    // is not looked up in later rows.
    for (const BabyRow &row : kBabies) {
        if (species == row.species && Box(Slot(dayCare, 0), CREATURE_VALUE_HELD_ITEM) != row.item
            && Box(Slot(dayCare, 1), CREATURE_VALUE_HELD_ITEM) != row.item) {
            species = row.without;
            break;
        }
    }
    return species;
}

// Shared by an egg that was given and one that was dropped, so both leave the day care with the
// same cleared state.
void DayCare_ClearEgg(DayCare *dayCare)
{
    DayCare_SetEggPersonality(dayCare, 0);
    DayCare_SetStepCounter(dayCare, 0);
}

// Nothing changes when no egg waits or the party is full, so a waiting egg can still be collected
// later.
void DayCare_GiveEgg(DayCare *dayCare, Party *party, const TrainerInfo *trainer)
{
    if (DayCare_HasEgg(dayCare) == 0 || Party_GetCount(party) >= Party_GetCapacity(party)) {
        return;
    }
    u8 parents[2];
    const u32 species = DayCare_GetEggSpeciesAndParents(dayCare, parents);
    // An unusable species drops the egg for good instead of leaving it to fail again on the next
    // call.
    if (species == 0 || species > SPECIES_COUNT) {
        DayCare_ClearEgg(dayCare);
        return;
    }
    const BoxCreatureRecord *mother = Slot(dayCare, parents[0]);
    const BoxCreatureRecord *father = Slot(dayCare, parents[1]);
    const u32 form = Box(mother, CREATURE_VALUE_FORM);
    const u32 trainerId = TrainerInfo_GetId(trainer);
    u32 personality = DayCare_GetEggPersonality(dayCare);
    // Parents of different languages give up to four more tries for a shiny personality, each
    // derived from the one before. The first shiny value ends the loop; otherwise the fourth is
    // used. The species was already chosen from the stored value and does not change.
    if (DayCare_HaveDifferentLanguages(dayCare) != 0 && !Personality_IsShiny(trainerId, personality)) {
        for (u32 n = 0; n < 4; n++) {
            personality = Random_NextAltSeed(personality);
            if (Personality_IsShiny(trainerId, personality)) {
                break;
            }
        }
    }
    CreatureRecord egg;
    Creature_Init(&egg, species, 1, CREATURE_IVS_RANDOM, 1, personality, CREATURE_OWNER_ID_NONE, 0);
    Put(&egg, CREATURE_VALUE_BALL, EGG_BALL);
    // While the creature is an egg, its friendship field holds the hatch cycles still to go.
    Put(&egg, CREATURE_VALUE_FRIENDSHIP, Species_GetValue(species, SPECIES_VALUE_EGG_CYCLES));
    Put(&egg, CREATURE_VALUE_MET_LEVEL, 0);
    Put(&egg, CREATURE_VALUE_FORM, form);
    SetEggName(&egg, HEAP_ID_FIELD_MAP);
    InheritValues(&egg, dayCare);
    InheritMoves(&egg, species, form, mother, father);
    Creature_SetMetData(&egg, trainer, 3, LocationId_FromRange(1, 0), HEAP_ID_FIELD_MAP);
    // Added after the inherited moves, and enough if either parent holds the item.
    if (species == kSpeciesExtraMove
        && (Box(mother, CREATURE_VALUE_HELD_ITEM) == kItemExtraMove
            || Box(father, CREATURE_VALUE_HELD_ITEM) == kItemExtraMove)) {
        AddOrPush(Creature_GetBoxForm(&egg), kExtraMove);
    }
    Put(&egg, CREATURE_VALUE_EGG_FLAG, 1);
    Party_AddCreature(party, &egg);
    DayCare_ClearEgg(dayCare);
}

// Sets up the same basic fields as a day care egg, but passes no personality to Creature_Init and
// inherits nothing. Adding the egg to a party is left to the caller.
void Egg_InitGift(CreatureRecord *egg, u32 species, u32 eggLocation, const TrainerInfo *trainer, u32 metMode,
    u32 metLocation, u32 heapId)
{
    Creature_Init(egg, species, 1, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_NONE, 0);
    Put(egg, CREATURE_VALUE_BALL, EGG_BALL);
    Put(egg, CREATURE_VALUE_FRIENDSHIP, Species_GetValue(species, SPECIES_VALUE_EGG_CYCLES));
    Put(egg, CREATURE_VALUE_MET_LEVEL, 0);
    if (eggLocation != 0) {
        Put(egg, CREATURE_VALUE_EGG_LOCATION, eggLocation);
    }
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    SetEggName(egg, heapId);
    if (metMode == 4 && trainer != nullptr) {
        Put(egg, CREATURE_VALUE_OWNER_ID, TrainerInfo_GetId(trainer));
        Creature_SetValue(egg, CREATURE_VALUE_OWNER_NAME_CHARS, TrainerInfo_GetNameChars(trainer));
        Put(egg, CREATURE_VALUE_OWNER_GENDER, TrainerInfo_GetGender(trainer));
    }
    Creature_SetMetData(egg, trainer, metMode, metLocation, heapId);
}

// Works in place: a fresh creature receives what must survive from the egg and then replaces it. A
// value that is not copied across before Creature_Copy is lost. An egg with an unusable species is
// left untouched.
void Egg_Hatch(CreatureRecord *egg, u32 heapId)
{
    const u32 species = Get(egg, CREATURE_VALUE_SPECIES);
    if (species == 0 || species > SPECIES_COUNT) {
        return;
    }
    const u32 ownerId = Get(egg, CREATURE_VALUE_OWNER_ID);
    u32 personality = Get(egg, CREATURE_VALUE_PERSONALITY);
    // Only eggs of this species with this one egg location are kept from being shiny; other eggs
    // keep their personality unchanged.
    if (species == kSpeciesShinyLocked && Get(egg, CREATURE_VALUE_EGG_LOCATION) == LocationId_FromRange(2, 1)) {
        // Bounded: a shiny value is 1 in 8192, so a handful of steps end it.
        for (u32 n = 0; n < 0x10000 && Personality_IsShiny(ownerId, personality); n++) {
            personality = Random_NextAltSeed(personality);
        }
    }
    CreatureRecord fresh;
    Creature_Init(&fresh, species, 1, CREATURE_IVS_RANDOM, 1, personality, CREATURE_OWNER_ID_GIVEN, ownerId);
    // Moves and their PP are taken from the egg, so inherited moves replace those the fresh
    // creature began with.
    for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
        Put(&fresh, CREATURE_VALUE_MOVE_1 + slot, Get(egg, CREATURE_VALUE_MOVE_1 + slot));
        Put(&fresh, CREATURE_VALUE_PP_1 + slot, Get(egg, CREATURE_VALUE_PP_1 + slot));
    }
    for (u32 stat = 0; stat < 6; stat++) {
        Put(&fresh, CREATURE_VALUE_IV_HP + stat, Get(egg, CREATURE_VALUE_IV_HP + stat));
    }
    for (u32 field : kKeptFields) {
        Put(&fresh, field, Get(egg, field));
    }
    u16 ownerName[8];
    Creature_GetValue(egg, CREATURE_VALUE_OWNER_NAME_CHARS, ownerName);
    Creature_SetValue(&fresh, CREATURE_VALUE_OWNER_NAME_CHARS, ownerName);
    Put(&fresh, CREATURE_VALUE_FRIENDSHIP, kHatchedFriendship);
    // From here on the caller's record holds the new creature, and the remaining changes are made
    // there.
    Creature_Copy(&fresh, egg);
    // The copied record still needs its egg state and egg name removed: the flag is cleared and
    // the species' default name replaces the nickname.
    Put(egg, CREATURE_VALUE_EGG_FLAG, 0);
    Creature_SetValue(egg, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    Put(egg, CREATURE_VALUE_NICKNAMED, 0);
    Put(egg, CREATURE_VALUE_BALL, EGG_BALL);
    Put(egg, CREATURE_VALUE_MET_LEVEL, 0);
    // Stats are calculated last, once the egg's own stat values are in the record.
    Creature_CalcStats(egg);
    (void)heapId;
}
