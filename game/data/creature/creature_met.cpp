/*
 * Fills a creature's met, egg and owner data by mode, and keeps the virus value of party
 * creatures. The catch functions go through Creature_SetMetData with mode 0 and then add their own
 * values. Writers of met data hold a Creature_Decode and Creature_Encode pair around their
 * changes, so these pairs nest when one calls another. The virus functions share one byte per
 * creature, days left in the low nibble and strain in the high one, and read or write it directly
 * through Get and Set.
 */
#include "game/data/creature/creature_met.h"

#include "game/data/creature/creature_stats.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"

#include <cstring>
#include <initializer_list>

namespace {

// Compared with a strict greater-than when hatching: 2000 is stored as given, 2001 becomes
// MET_LOCATION_FAR.
constexpr u32 kFarLocationFrom = 2000;
constexpr u32 kEventFlagMode = 4;
constexpr u32 kEggMode = 1;
constexpr u32 kEggTradeMode = 5;
constexpr u32 kOriginGame = 12;

// For values returned as a number; the owner name needs a buffer and is read with
// Creature_GetValue directly.
u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// The year, month and day values must follow each other from firstField. Without today all three
// are written as 0, which clears the date. A clock year of 2009 is stored as 9.
void SetDate(CreatureRecord *creature, u32 firstField, bool today)
{
    RtcDate date {};
    if (today) {
        Clock_GetDate(&date);
    }
    u32 parts[3] = { today ? static_cast<u32>(date.year) % 100 : 0, static_cast<u32>(date.month),
        static_cast<u32>(date.day) };
    for (u32 i = 0; i < 3; i++) {
        Set(creature, firstField + i, parts[i]);
    }
}

// With no trainer the owner already on record stays.
void SetOwner(CreatureRecord *creature, const TrainerInfo *trainer)
{
    if (trainer == nullptr) {
        return;
    }
    Set(creature, CREATURE_VALUE_OWNER_ID, TrainerInfo_GetId(trainer));
    Set(creature, CREATURE_VALUE_OWNER_GENDER, TrainerInfo_GetGender(trainer));
    Creature_SetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, TrainerInfo_GetNameChars(trainer));
}

// The met level is copied from the current level, so the level must be right before this runs. The
// egg location and date are cleared, so nothing from an earlier egg remains.
void SetMet(CreatureRecord *creature, const TrainerInfo *trainer, u32 location)
{
    Set(creature, CREATURE_VALUE_MET_LOCATION, location);
    SetDate(creature, CREATURE_VALUE_MET_YEAR, true);
    Set(creature, CREATURE_VALUE_EGG_LOCATION, 0);
    SetDate(creature, CREATURE_VALUE_EGG_YEAR, false);
    Set(creature, CREATURE_VALUE_MET_LEVEL, Get(creature, CREATURE_VALUE_LEVEL));
    SetOwner(creature, trainer);
}

u32 Virus(const Party *party, u32 slot)
{
    return Get(Party_GetCreature(party, slot), CREATURE_VALUE_INFECTION);
}

} // namespace

// The name comparison covers the whole array, including what follows the name's end, so both names
// must agree there too.
bool Creature_IsOwnedBy(const CreatureRecord *creature, const TrainerInfo *trainer)
{
    if (creature == nullptr || trainer == nullptr) {
        return false;
    }
    u16 name[CREATURE_OWNER_NAME_LENGTH + 1] {};
    Creature_GetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, name);
    return Get(creature, CREATURE_VALUE_OWNER_ID) == TrainerInfo_GetId(trainer)
        && Get(creature, CREATURE_VALUE_OWNER_GENDER) == TrainerInfo_GetGender(trainer)
        && std::memcmp(name, TrainerInfo_GetNameChars(trainer), sizeof name) == 0;
}

void Creature_SetMetData(CreatureRecord *creature, const TrainerInfo *trainer, u32 mode, u32 location, u32 heapId)
{
    (void)heapId;
    // Tested before decoding, so a rejected call leaves the record as it was.
    if (creature == nullptr || mode > MET_MODE_HATCH) {
        return;
    }
    u32 decoded = Creature_Decode(creature);
    if (mode == kEggMode) {
        Set(creature, CREATURE_VALUE_EGG_LOCATION, location);
        SetDate(creature, CREATURE_VALUE_EGG_YEAR, true);
        SetOwner(creature, trainer);
    } else if (mode == kEggTradeMode) {
        // For a creature that is not an egg, mode 5 writes nothing.
        if (Get(creature, CREATURE_VALUE_EGG_FLAG) != 0) {
            Set(creature, CREATURE_VALUE_MET_LOCATION, MET_LOCATION_EGG_TRADE);
            SetDate(creature, CREATURE_VALUE_MET_YEAR, true);
        }
    } else if (mode == MET_MODE_HATCH) {
        if (location > kFarLocationFrom) {
            location = MET_LOCATION_FAR;
        }
        // This must come before the met data and the owner are overwritten below: it tests the old
        // owner and saves the old met place and date as the egg's. With no trainer the egg data
        // and owner stay as they are.
        if (trainer != nullptr && !Creature_IsOwnedBy(creature, trainer)) {
            Set(creature, CREATURE_VALUE_EGG_LOCATION, Get(creature, CREATURE_VALUE_MET_LOCATION));
            for (u32 i = 0; i < 3; i++) {
                Set(creature, CREATURE_VALUE_EGG_YEAR + i, Get(creature, CREATURE_VALUE_MET_YEAR + i));
            }
        }
        Set(creature, CREATURE_VALUE_MET_LOCATION, location);
        SetDate(creature, CREATURE_VALUE_MET_YEAR, true);
        SetOwner(creature, trainer);
    } else {
        // Modes 0, 2, 3 and 4 end here; only 4 also sets the event flag.
        SetMet(creature, trainer, location);
        if (mode == kEventFlagMode) {
            Set(creature, CREATURE_VALUE_EVENT, 1);
        }
    }
    Creature_Encode(creature, decoded);
}

void Creature_SetCatchData(CreatureRecord *creature, const TrainerInfo *trainer, u32 ball, u32 location,
    u32 encounter, u32 heapId)
{
    if (creature == nullptr) {
        return;
    }
    u32 decoded = Creature_Decode(creature);
    // Mode 0 also clears the egg data. The values written below are not touched by it.
    Creature_SetMetData(creature, trainer, 0, location, heapId);
    Set(creature, CREATURE_VALUE_ORIGIN_GAME, kOriginGame);
    Set(creature, CREATURE_VALUE_BALL, ball);
    Set(creature, CREATURE_VALUE_ENCOUNTER, encounter);
    Creature_Encode(creature, decoded);
}

void Creature_SetTrainerMemo(CreatureRecord *creature, const TrainerInfo *trainer, u32 ball, u32 location,
    u32 encounter, u32 heapId)
{
    Creature_SetCatchData(creature, trainer, ball, location, encounter, heapId);
}

void Creature_SetCaughtData(CreatureRecord *creature, const TrainerInfo *trainer, u32 ball, u32 location,
    u32 terrain, u32 heapId)
{
    if (creature == nullptr) {
        return;
    }
    Creature_SetCatchData(creature, trainer, ball, location, terrain, heapId);
    // The healing runs after the catch data is complete and copies the maximum HP already held by
    // the record.
    if (ball == CATCH_BALL_HEALS) {
        u32 decoded = Creature_Decode(creature);
        Set(creature, CREATURE_VALUE_HP, Get(creature, CREATURE_VALUE_MAX_HP));
        Set(creature, CREATURE_VALUE_STATUS, 0);
        Creature_Encode(creature, decoded);
    }
}

bool Creature_IsInfected(const BoxCreatureRecord *creature)
{
    return creature != nullptr && (BoxCreature_GetValue(creature, CREATURE_VALUE_INFECTION, nullptr) & 0x0F) != 0;
}

// Cured means no days left but a strain kept: 0x20 is cured, 0x23 still infected, and 0 was never
// infected. No creature reads as 0, so the result is false.
bool Creature_IsCured(const BoxCreatureRecord *creature)
{
    u32 value = creature == nullptr ? 0 : BoxCreature_GetValue(creature, CREATURE_VALUE_INFECTION, nullptr);
    return (value & 0x0F) == 0 && (value & 0xF0) != 0;
}

void Party_AdvanceVirusDays(Party *party, u32 days)
{
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        u32 value = Get(creature, CREATURE_VALUE_INFECTION);
        u32 left = value & 0x0F;
        if (left == 0 || days == 0) {
            continue;
        }
        u32 strain = value & 0xF0;
        // Comparing first keeps the unsigned subtraction from wrapping. With 2 days passed 0x23
        // becomes 0x21; with 5 it becomes 0x20.
        left = days >= left ? 0 : left - days;
        // A value such as 0x03 would end as 0 and read as never infected, so it ends as 0x10
        // instead.
        if (left == 0 && strain == 0) {
            strain = 0x10;
        }
        Set(creature, CREATURE_VALUE_INFECTION, strain | left);
    }
}

u32 Party_TestValue154(const Party *party, u32 slotMask)
{
    u32 result = 0;
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        // Bit n stands for slot n; mask bits past the party's count are ignored.
        if ((slotMask & 1u << slot) != 0 && Virus(party, slot) != 0) {
            result |= 1u << slot;
        }
    }
    return result;
}

void Party_TrySetValue154(Party *party)
{
    u32 count = Party_GetCount(party);
    // The random number is drawn only when the party has creatures and none has a value, so the
    // other cases do not advance the generator.
    if (count == 0 || Party_TestValue154(party, 0x3F) != 0 || Random_Next() >= 3) {
        return;
    }
    u32 eggs = 0;
    for (u32 slot = 0; slot < count; slot++) {
        eggs += Get(Party_GetCreature(party, slot), CREATURE_VALUE_IS_EGG) != 0 ? 1 : 0;
    }
    // A party of eggs alone must leave here, or the draw below would never find a creature and
    // never end.
    if (eggs == count) {
        return;
    }
    CreatureRecord *creature;
    do {
        creature = Party_GetCreature(party, Random_Next() % count);
    } while (Get(creature, CREATURE_VALUE_IS_EGG) != 0);
    u32 strain;
    do {
        strain = Random_Next() & 0x0F;
    } while (strain == 0);
    // The strain fixes the days: strain 7 gives 3 + 1 = 4 days, stored as 0x74, and strain 4 gives
    // 1 day, stored as 0x41.
    Set(creature, CREATURE_VALUE_INFECTION, strain << 4 | ((strain & 3) + 1));
}

void Party_SpreadValue154(Party *party)
{
    u32 count = Party_GetCount(party);
    // The values are copied first so that a creature infected during this pass does not pass the
    // virus on until the next call.
    u32 before[PARTY_CAPACITY] {};
    for (u32 slot = 0; slot < count; slot++) {
        before[slot] = Virus(party, slot);
    }
    for (u32 slot = 0; slot < count; slot++) {
        if ((before[slot] & 0x0F) == 0 || Random_Next() % 3 != 0) {
            continue;
        }
        // For slot 0, slot - 1 wraps to the largest u32 and fails the count test. The neighbour's
        // value is read live, so when slots 0 and 2 both spread to slot 1, slot 0's value stays. A
        // cured neighbour keeps its strain and is skipped.
        for (u32 next : { slot - 1, slot + 1 }) {
            if (next < count && (Virus(party, next) & 0xF0) == 0) {
                Set(Party_GetCreature(party, next), CREATURE_VALUE_INFECTION, before[slot]);
            }
        }
    }
}
