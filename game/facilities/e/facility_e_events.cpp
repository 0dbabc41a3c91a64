// Facility E's events: which a board may offer, how its panels are
// filled, and what each does to a side, the weather or the next board.
#include "game/facilities/e/facility_e.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <iterator>

namespace {

// One byte per event, in event order. Bit min(w, 6) says whether the event may appear at w
// effective wins: 69 is 64 + 4 + 1, so events 1-3 come up at 0, 2 and 6 or more, while 64 holds
// event 31 back until 6.
constexpr u8 kRoundMask[FACILITY_E_EVENTS] = { 126, 69, 69, 69, 112, 112, 71, 120, 126, 126, 69, 69, 69, 112, 112,
    71, 120, 126, 70, 70, 70, 70, 104, 104, 127, 71, 127, 112, 120, 112, 127, 64 };

struct PlaceMask {
    u8 event;
    u8 mask;
};
// Extra limits by place on the seven-step round, with bit 0 for place 1. 63 allows places 1-6, 21
// allows 1, 3 and 5, and 42 allows 2, 4 and 6. Events without a row here may appear at any place.
constexpr PlaceMask kPlaceMask[] = { { 27, 63 }, { 24, 63 }, { 25, 63 }, { 26, 63 }, { 28, 21 }, { 29, 42 },
    { 31, 42 } };

// Per cent of categories 0-3 by odds row.
constexpr u8 kOdds[5][4] = { { 15, 15, 40, 30 }, { 35, 20, 30, 15 }, { 30, 30, 35, 5 }, { 25, 40, 30, 5 },
    { 10, 75, 10, 5 } };
// Lowest scores for odds rows 0-3, in falling order because the first match wins. Scores below 5
// use row 4.
constexpr u8 kOddsThresholds[4] = { 21, 16, 10, 5 };

constexpr u32 kSearchSteps = 50;

constexpr u16 kItemsA0[] = { 149, 150, 151, 152, 153, 156, 158, 157 };
constexpr u16 kItemsA1[] = { 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200,
    156, 158, 157 };
constexpr u16 kItemsA2[] = { 156, 158, 157, 201, 202, 203, 204, 205, 206, 207 };
constexpr u16 kItemsB0[] = { 221, 217, 213, 277, 296, 230, 275, 234, 278, 279, 281 };
constexpr u16 kItemsB1[] = { 214, 271, 266, 267, 253, 232, 265, 276, 268, 270, 278, 279, 281 };
constexpr u16 kItemsB2[] = { 230, 275, 234, 232, 265, 276, 268, 270, 220, 297, 287 };

struct ItemTable {
    const u16 *items;
    u32 count;
};
// The first index is the kind of item event, the second the row that ItemRow picks from the wins.
// The lists differ in length, so the count is kept beside the pointer.
constexpr ItemTable kItems[2][3] = {
    { { kItemsA0, std::size(kItemsA0) }, { kItemsA1, std::size(kItemsA1) }, { kItemsA2, std::size(kItemsA2) } },
    { { kItemsB0, std::size(kItemsB0) }, { kItemsB1, std::size(kItemsB1) }, { kItemsB2, std::size(kItemsB2) } },
};

// Indexed by event - 18, so event 20 sets 10.
constexpr s32 kWeather[6] = { 1001, 2, 10, 5, 14, 1002 };

// Immunities of the status events: two types and two abilities that
// keep a creature out (0 where none).
struct Immunity {
    u8 types[2];
    u8 abilities[2];
};

// The order is part of the logic: events 0-8 are cast straight to this type, and 9-17 after taking
// off 9. Event 13 becomes 4, which is Sleep.
enum class Effect : u8 { Hurt, Poison, Paralyse, Burn, Sleep, Freeze, ItemA, ItemB, Level };

// Indexed by Effect and ends at Freeze, so the item and level effects must not be looked up here.
// FacilityEChallenge_ApplyEvent handles those before it reaches ApplyStatus.
constexpr Immunity kImmunity[] = {
    /* Hurt */ {},
    /* Poison */ { { 3, 8 }, { 17, 0 } },
    /* Paralyse */ { { 4, 0 }, { 7, 0 } },
    /* Burn */ { { 10, 0 }, { 41, 0 } },
    /* Sleep */ { { 0, 0 }, { 15, 72 } },
    /* Freeze */ { { 15, 0 }, { 40, 0 } },
};

u32 ValueOf(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

void SetValue(CreatureRecord *c, u32 field, u32 value)
{
    Creature_SetValue(c, field, &value);
}

// One matching type or ability is enough. Zero entries are skipped as empty, otherwise a creature
// whose type is 0 would count as immune to everything with a free slot.
bool IsImmune(const CreatureRecord *c, Effect effect)
{
    const Immunity &im = kImmunity[static_cast<u8>(effect)];
    const u32 t1 = ValueOf(c, CREATURE_VALUE_TYPE_1);
    const u32 t2 = ValueOf(c, CREATURE_VALUE_TYPE_2);
    const u32 ability = ValueOf(c, CREATURE_VALUE_ABILITY);
    for (u8 t : im.types) {
        if (t != 0 && (t1 == t || t2 == t)) {
            return true;
        }
    }
    for (u8 a : im.abilities) {
        if (a != 0 && ability == a) {
            return true;
        }
    }
    return false;
}

u32 StatusOf(Effect effect)
{
    switch (effect) {
    case Effect::Poison:
        return 8;
    case Effect::Paralyse:
        return 64;
    case Effect::Burn:
        return 16;
    case Effect::Freeze:
        return 32;
    default:
        // Sleep ends up here and gets a random value from 2 to 5. The fixed values above are
        // single bits from 8 upwards and so stay apart from that range.
        return (Random_Next() & 3u) + 2;
    }
}

u32 TierOf(u8 event)
{
    return event < FACILITY_E_EVENTS ? FacilityE_GetTier(event) : 3;
}

// Wins 0-2 use row 0, 3-5 use row 1, and 6 or more use row 2.
u32 ItemRow(u16 w)
{
    return w <= 2 ? 0 : w <= 5 ? 1 : 2;
}

// Takes about a sixth... of nothing but the part that a rise by 1.2 would add, with fractions
// dropped. Maximum HP 104 gives 124.8, cut to 124, so 20 are lost and HP becomes 84. Very small
// maxima lose nothing: 4 gives 4.8, cut to 4.
void Hurt(CreatureRecord *c)
{
    const u32 m = ValueOf(c, CREATURE_VALUE_MAX_HP);
    const u32 raised = static_cast<u32>(static_cast<double>(m) * 1.2);
    SetValue(c, CREATURE_VALUE_HP, m - std::min(m, raised - m));
}

void RaiseLevel(CreatureRecord *c)
{
    u32 level = ValueOf(c, CREATURE_VALUE_LEVEL) + 3;
    // Level 100 is the ceiling: 98 + 3 = 101 trips the assertion and goes on as 100.
    if (level > 100) {
        Debug_AssertFailed();
        level = 100;
    }
    // The level is raised through experience: the species' total for the new level is set first,
    // and the stats are calculated from it afterwards.
    SetValue(c, CREATURE_VALUE_EXPERIENCE, Species_GetExpForLevel(ValueOf(c, CREATURE_VALUE_SPECIES), level));
    Creature_CalcStats(c);
}

// Status events on every creature (or, for sleep and freeze, on the first
// creature from r mod count that is not immune).
void ApplyStatus(FacilityEChallenge *e, Party *side, u32 count, Effect effect)
{
    u32 immune = 0;
    if (effect == Effect::Sleep || effect == Effect::Freeze) {
        // count must not be 0 here, which the caller ensures. With four creatures and boardRandom
        // 6 the search starts at 2 and tries 2, 3, 0, 1, stopping at the first one it can affect.
        const u32 start = e->boardRandom % count;
        for (u32 k = 0; k < count; ++k) {
            CreatureRecord *c = Party_GetCreature(side, (start + k) % count);
            if (IsImmune(c, effect)) {
                immune++;
                continue;
            }
            SetValue(c, CREATURE_VALUE_STATUS, StatusOf(effect));
            break;
        }
    } else {
        for (u32 i = 0; i < count; ++i) {
            CreatureRecord *c = Party_GetCreature(side, i);
            if (IsImmune(c, effect)) {
                immune++;
            } else {
                SetValue(c, CREATURE_VALUE_STATUS, StatusOf(effect));
            }
        }
    }
    // Reached with equal numbers when each creature tried was immune. Access 47 reports the flag
    // to the script; this function does not clear it.
    if (immune == count) {
        e->noEffect = 1;
    }
}

} // namespace

u8 FacilityE_GetOpponentPartySize(u8 mode, bool wholeSide)
{
    return FacilityE_GetPartySize(mode, wholeSide);
}

// Picks an item for events 6 and 15 or 7 and 16; other events give 0. Event 6 with w = 4 and r =
// 23 uses kItemsA1, which has 20 entries, so 23 % 20 = 3 gives item 187. The same input always
// gives the same item.
u16 FacilityE_GetEventItem(u8 event, u16 w, u16 r)
{
    u32 table;
    if (event == 6 || event == 15) {
        table = 0;
    } else if (event == 7 || event == 16) {
        table = 1;
    } else {
        return 0;
    }
    const ItemTable &t = kItems[table][ItemRow(w)];
    return t.items[r % t.count];
}

void FacilityEChallenge_ApplyEvent(FacilityEChallenge *e, u8 event)
{
    if (e == nullptr) {
        return;
    }
    if (event >= FACILITY_E_EVENTS) {
        Facility_Log("facility E event %u is no event: nothing applied", event);
        return;
    }
    // Events from 18 on touch no creature. 18-23 set the weather, 24 and 25 move the board speed
    // within its limits, and 26 turns on the random cursor. 27-31 change nothing here; the
    // exchange for 27 is done in the room code.
    if (event >= 18) {
        if (event <= 23) {
            e->weather = kWeather[event - 18];
        } else if (event == 24) {
            if (e->boardSpeed < FACILITY_E_SPEED_MAX) {
                e->boardSpeed++;
            }
        } else if (event == 25) {
            if (e->boardSpeed > 0) {
                e->boardSpeed--;
            }
        } else if (event == 26) {
            e->randomCursor = 1;
        }
        return;
    }
    const bool opponents = event <= 8;
    Party *side = opponents ? e->opponentParty : e->party;
    const u32 wanted = opponents ? FacilityE_GetOpponentPartySize(e->mode, true) : FacilityE_GetPartySize(e->mode, true);
    // The smallest of three limits, so no creature is read beyond the party. A result of 0 must
    // end the call, because ApplyStatus divides by this count.
    const u32 count = side != nullptr ? std::min({ Party_GetCount(side), wanted, FACILITY_E_SIDE }) : 0;
    if (count == 0) {
        Facility_Log("facility E event %u finds no creature", event);
        return;
    }
    const auto effect = static_cast<Effect>(opponents ? event : event - 9);
    switch (effect) {
    case Effect::Hurt:
        for (u32 i = 0; i < count; ++i) {
            Hurt(Party_GetCreature(side, i));
        }
        break;
    case Effect::ItemA:
    case Effect::ItemB: {
        // The item is drawn once for the whole side, so its creatures all hold the same one.
        const u16 item = FacilityE_GetEventItem(event, FacilityE_GetEffectiveWins(e), e->boardRandom);
        for (u32 i = 0; i < count; ++i) {
            SetValue(Party_GetCreature(side, i), CREATURE_VALUE_HELD_ITEM, item);
        }
        break;
    }
    case Effect::Level:
        for (u32 i = 0; i < count; ++i) {
            RaiseLevel(Party_GetCreature(side, i));
        }
        break;
    default:
        ApplyStatus(e, side, count, effect);
        break;
    }
}

// In link modes the higher of the two streaks counts, so both machines reach the same figure once
// kind 0 has been exchanged.
u16 FacilityEBoard_GetEffectiveStreak(const FacilityEChallenge *e)
{
    if (e == nullptr) {
        return 0;
    }
    return Facility_IsLinkMode(e->mode) ? std::max(e->streak, e->partnerStreak) : e->streak;
}

// Places repeat in sevens: streak 0 is place 1, 6 is place 7, and 7 is place 1 again. From 9,999
// on the place is fixed at 7.
u8 FacilityEBoard_GetPlace(u16 effectiveStreak)
{
    return effectiveStreak > 9'998 ? 7 : static_cast<u8>(effectiveStreak % 7 + 1);
}

// Writes the allowed events in rising order and returns their number. The list needs room for
// FACILITY_E_EVENTS entries. A place outside 1-7 is treated as place 7.
u32 FacilityEBoard_ListEligible(u16 w, u8 place, u8 list[FACILITY_E_EVENTS])
{
    const u32 roundBit = std::min<u32>(w, 6);
    const u32 placeBit = place >= 1 && place <= 7 ? place - 1u : 6u;
    u32 n = 0;
    for (u8 ev = 0; ev < FACILITY_E_EVENTS; ++ev) {
        if ((kRoundMask[ev] >> roundBit & 1u) == 0) {
            continue;
        }
        const PlaceMask *pm = std::find_if(
            std::begin(kPlaceMask), std::end(kPlaceMask), [ev](const PlaceMask &m) { return m.event == ev; });
        if (pm != std::end(kPlaceMask) && (pm->mask >> placeBit & 1u) == 0) {
            continue;
        }
        list[n++] = ev;
    }
    return n;
}

u8 FacilityEBoard_GetOddsRow(u8 score)
{
    for (u8 row = 0; row < std::size(kOddsThresholds); ++row) {
        if (score >= kOddsThresholds[row]) {
            return row;
        }
    }
    return 4;
}

// Counts how many listed events fall in each category. Entries beyond FACILITY_E_EVENTS are
// ignored, which keeps the byte counters from overflowing.
void FacilityEBoard_CountCategories(const u8 *list, u32 count, u8 counts[4])
{
    std::fill(counts, counts + 4, 0);
    for (u32 i = 0; i < count && i < FACILITY_E_EVENTS; ++i) {
        counts[TierOf(list[i])]++;
    }
}

// Walks the running sum of the row until it passes a random number from 0 to 99. In row 0 the sums
// are 15, 30, 70 and 100, so 29 gives category 1 and 30 gives category 2.
u8 FacilityEBoard_DrawCategory(u8 row)
{
    const u8 *odds = kOdds[std::min<u8>(row, 4)];
    const u32 r = Random_Next() % 100;
    u32 sum = 0;
    for (u8 k = 0; k < 4; ++k) {
        sum += odds[k];
        if (sum > r) {
            return k;
        }
    }
    return 3;
}

// Draws a category for each panel and then searches the list for an event of that category. Panels
// are drawn independently, so one event can fill several of them.
void FacilityEBoard_FillPanels(const u8 *list, u32 count, u8 row, u8 panels[FACILITY_E_PANELS])
{
    count = std::min<u32>(count, FACILITY_E_EVENTS);
    u8 counts[4];
    FacilityEBoard_CountCategories(list, count, counts);
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        panels[p] = 0;
        if (count == 0) {
            Debug_AssertFailed();
            continue;
        }
        u32 j = FacilityEBoard_DrawCategory(row);
        const u32 n = counts[j];
        u32 start = 0;
        for (u32 k = 0; k < j; ++k) {
            start += counts[k];
        }
        // Just a starting point: the list is in event order and not grouped by category, so the
        // entry found here may belong to another one and the loop below has to check it.
        u32 position = (n != 0 ? start + Random_Next() % n : start) % count;
        const u32 origin = position;
        bool found = false;
        for (u32 step = 0; step < kSearchSteps; ++step) {
            if (TierOf(list[position]) == j) {
                panels[p] = list[position];
                found = true;
                break;
            }
            position = (position + 1) % count;
            // A full lap without a match means the category has no event in the list, so the next
            // one is tried, with 3 followed by 0.
            if (position == origin) {
                j = (j + 1) % 4;
            }
        }
        // When the steps run out, the panel keeps the 0 set at the top, which is event 0.
        if (!found) {
            Debug_AssertFailed();
        }
    }
}
