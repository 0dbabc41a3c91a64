/*
 * Reads numbered values out of one creature record and reduces them to an id, a count, a small
 * summary or a memo kind. The queries take the record as const, and a null record gives 0 or
 * leaves the output struct untouched. Ribbon counting goes through a decoded local copy, while the
 * other queries read each value straight from the caller's record.
 */
#include "game/data/creature/creature_queries.h"

#include "game/data/creature/creature.h"

namespace {

struct FieldRun {
    u8 first;
    u8 last;
};

// Both ends of a run are included, so these hold 28, 32 and 20 fields.
constexpr FieldRun kRibbonFields[] = { { 25, 52 }, { 78, 109 }, { 123, 142 } };

constexpr u32 kMetAtOrigin = 55;
constexpr u32 kMetAtGiftPlace = 2001;
constexpr u32 kEggFromTrade = 2002;
constexpr u32 kEggFromFar = 3001;
constexpr u32 kSpecialEggPlaces[] = { 2000, 2001, 2009, 2010, 2011 };

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

bool IsSpecialEggPlace(u32 location)
{
    for (u32 place : kSpecialEggPlaces) {
        if (place == location) {
            return true;
        }
    }
    return false;
}

// The first kind of the pair for its own trainer, the second for others.
u32 Pair(u32 first, bool own)
{
    // Pair(5, false) gives 6, so each first kind passed here needs the next number free for other
    // trainers.
    return own ? first : first + 1;
}

} // namespace

u32 Creature_GetCapsule(const CreatureRecord *creature)
{
    return creature != nullptr ? Get(creature, CREATURE_VALUE_CAPSULE_ID) : 0;
}

u32 Creature_CountRibbons(const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    // Creature_Decode needs a writable record, so it runs on a copy and the caller's record stays
    // unchanged. One decode then spans the whole count.
    CreatureRecord copy = *creature;
    u32 decoded = Creature_Decode(&copy);
    u32 count = 0;
    for (const FieldRun &run : kRibbonFields) {
        for (u32 field = run.first; field <= run.last; field++) {
            count += Get(&copy, field) != 0 ? 1 : 0;
        }
    }
    Creature_Encode(&copy, decoded);
    return count;
}

void Creature_GetTvSummary(const CreatureRecord *creature, CreatureTvSummary *summary)
{
    if (creature == nullptr || summary == nullptr) {
        return;
    }
    summary->species = static_cast<u16>(Get(creature, CREATURE_VALUE_SPECIES));
    summary->gender = static_cast<u8>(Get(creature, CREATURE_VALUE_GENDER));
    summary->language = static_cast<u8>(Get(creature, CREATURE_VALUE_LANGUAGE));
    summary->originGame = static_cast<u8>(Get(creature, CREATURE_VALUE_ORIGIN_GAME));
}

u32 Creature_GetMemoKind(const CreatureRecord *creature, u32 isOwnTrainer)
{
    if (creature == nullptr) {
        return 0;
    }
    bool own = isOwnTrainer != 0;
    bool fateful = Get(creature, CREATURE_VALUE_EVENT) != 0;
    u32 eggLocation = Get(creature, CREATURE_VALUE_EGG_LOCATION);
    // The egg flag is tested first because an unhatched egg can also have an egg location, which
    // would otherwise give it a hatched kind.
    if (Get(creature, CREATURE_VALUE_EGG_FLAG) != 0) {
        if (!own) {
            return fateful ? 19 : 17;
        }
        if (!fateful) {
            return 16;
        }
        // Only the player's own event egg looks at the location: 3001 gives 20, any other place
        // 18.
        return eggLocation == kEggFromFar ? 20 : 18;
    }
    if (eggLocation != 0) {
        if (fateful) {
            if (eggLocation == kEggFromTrade) {
                return Pair(13, own);
            }
            return Pair(eggLocation == kEggFromFar ? 11 : 9, own);
        }
        // A hatched creature with egg location 2009 and another trainer gives 6; with an ordinary
        // place it gives 4.
        return Pair(IsSpecialEggPlace(eggLocation) ? 5 : 3, own);
    }
    u32 metLocation = Get(creature, CREATURE_VALUE_MET_LOCATION);
    // This comes before the event test, so an event creature met at location 55 gives 15, not 7 or
    // 8.
    if (metLocation == kMetAtOrigin) {
        return 15;
    }
    if (fateful) {
        return Pair(7, own);
    }
    if (metLocation == kMetAtGiftPlace) {
        return 2;
    }
    return Pair(0, own);
}
