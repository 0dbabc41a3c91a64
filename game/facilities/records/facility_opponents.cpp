/*
 * Picks who the player meets and with which creatures: trainer ids come from per-round tables, set
 * ids from a trainer's own list or from id ranges, and the set ids then become creature records.
 * The D, E and F paths load a trainer's heap data, draw from it and free it, while the B path
 * draws from row tables. Candidates are rejected by comparing species and items with those already
 * taken and with lists the caller passes in. Later attempts drop some of these tests so that the
 * loops end. Callers own the output arrays, and F draws use the random source they are handed.
 */
#include "game/facilities/records/facility_opponents.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_downloads.h"
#include "game/data/trainers/trainer_data.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// The prefix is joined to the format by literal concatenation, so the first argument must be a
// string literal.
#define Opponents_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility opponents: " __VA_ARGS__)

namespace {

// One round's id ranges. Draws take lo up to hi - 1, so hi itself is never given: round 0 yields
// 0-98, and its boss slots 100-118.
struct TrainerRow {
    u16 lo;
    u16 hi;
    u16 bossLo;
    u16 bossHi;
};

// Indexed by round, with the last row serving round 7 and later. Ordinary ranges of neighbouring
// rounds overlap, and the last row gives boss slots the same range as the others.
constexpr TrainerRow kTrainerRows[8] = { { 0, 99, 100, 119 }, { 80, 119, 120, 139 }, { 100, 139, 140, 159 },
    { 120, 159, 160, 179 }, { 140, 179, 180, 199 }, { 160, 199, 200, 219 }, { 180, 219, 220, 239 },
    { 200, 299, 200, 299 } };

struct Bosses {
    u16 first;
    u16 second;
};

// Indexed by FacilityKind, so the order must follow that enum: B, D, E.
constexpr Bosses kBosses[3] = { { 309, 310 }, { 313, 314 }, { 311, 312 } };
// The last row of each table ends it: use-next never reaches past it.
constexpr FacilityBSetRow kLevel50Rows[10] = { { 100, 1, 150, 0, 1 }, { 120, 151, 250, 4, 1 },
    { 140, 251, 350, 8, 1 }, { 160, 351, 486, 12, 1 }, { 180, 487, 622, 16, 1 }, { 200, 623, 758, 20, 1 },
    { 220, 759, 894, 24, 1 }, { 300, 351, 950, 31, 0 }, { 310, 351, 486, 12, 0 }, { 311, 351, 486, 31, 0 } };
constexpr FacilityBSetRow kOpenOpponentRows[10] = { { 100, 351, 486, 0, 1 }, { 120, 487, 622, 4, 1 },
    { 140, 623, 758, 8, 1 }, { 160, 759, 894, 12, 1 }, { 180, 351, 950, 16, 1 }, { 200, 351, 950, 20, 1 },
    { 220, 351, 950, 24, 1 }, { 300, 351, 950, 31, 0 }, { 310, 759, 950, 12, 0 }, { 311, 759, 950, 31, 0 } };
// One row shorter than the opponent tables: the rental lookup stops at index 7, and index 6 with
// use-next reaches index 7 at most.
constexpr FacilityBSetRow kOpenRentalRows[9] = { { 100, 351, 486, 0, 1 }, { 120, 487, 622, 4, 1 },
    { 140, 623, 758, 8, 1 }, { 160, 759, 894, 12, 1 }, { 180, 623, 950, 16, 1 }, { 200, 623, 950, 20, 1 },
    { 220, 623, 950, 24, 1 }, { 300, 351, 950, 31, 0 }, { 310, 759, 950, 12, 0 } };
// Each value is the highest boost that still belongs to its step, so the list must stay ascending.
constexpr u16 kBoostThresholds[5] = { 6, 13, 20, 27, 34 };

struct BuiltInTrainer {
    u16 trainerClass;
    u16 extra;
    u16 intro;
    u8 pool[FACILITY_OPPONENT_CREATURES];
};

// The pool numbers index kPool and must stay within 0-16.
constexpr BuiltInTrainer kBuiltInTrainers[FACILITY_F_BUILT_IN_OPPONENTS] = { { 2, 4, 0, { 0, 1, 2, 3 } },
    { 9, 20, 3, { 2, 3, 4, 5 } }, { 11, 9, 6, { 4, 6, 6, 7 } }, { 30, 10, 9, { 6, 7, 8, 9 } },
    { 85, 35, 12, { 8, 9, 10, 11 } }, { 80, 13, 15, { 11, 12, 13, 14 } }, { 29, 17, 18, { 13, 14, 15, 16 } } };

struct PoolCreature {
    u16 species;
    u16 item;
    u16 moves[4];
};

constexpr PoolCreature kPool[17] = { { 1, 234, { 22, 75, 235, 76 } }, { 4, 253, { 52, 83, 53, 126 } },
    { 7, 243, { 55, 57, 352, 56 } }, { 123, 221, { 318, 211, 104, 314 } }, { 363, 246, { 301, 352, 258, 189 } },
    { 81, 153, { 351, 48, 319, 115 } }, { 300, 217, { 47, 313, 204, 3 } }, { 296, 232, { 252, 69, 197, 18 } },
    { 167, 201, { 324, 101, 169, 184 } }, { 27, 237, { 91, 317, 201, 28 } }, { 276, 203, { 19, 98, 283, 116 } },
    { 102, 151, { 93, 246, 73, 113 } }, { 74, 230, { 222, 350, 70, 182 } }, { 200, 213, { 220, 247, 109, 86 } },
    { 371, 157, { 225, 29, 280, 184 } }, { 228, 249, { 242, 52, 46, 182 } }, { 305, 158, { 232, 317, 334, 106 } } };
constexpr u32 kPoolPersonality = 2'557'891'634u;
constexpr u32 kDefaultNameBank = 22;
constexpr u32 kFacilityHeap = 11;

// Indexed by party slot. The four items differ, so a party that falls back on them holds no item
// twice.
constexpr u16 kFixedItems[FACILITY_OPPONENT_CREATURES] = { 213, 157, 234, 217 };

// Far past what fitting data needs: the draws are uniform over a list
// that holds what they look for.
constexpr u32 kStrictDraws = 1'000;
// Counted from the start of the same loop, not from the end of the strict phase: in the set draws
// of B, D and E, attempts 1000-1999 ignore the exclusion lists but still refuse repeats.
constexpr u32 kRelaxedDraws = 2'000;
// Attempts 2000-2999 take any set that can be read, so reaching this limit means that the data
// kept failing to read.
constexpr u32 kGiveUpDraws = 3'000;

// A null list contains nothing, which lets callers pass null exclusion lists whatever the count.
bool Contains(const u16 *list, u32 count, u16 value)
{
    return list != nullptr && std::find(list, list + count, value) != list + count;
}

// Item 0 never clashes, so several sets with item 0 can stand in one party.
bool ContainsItem(const u16 *list, u32 count, u16 item)
{
    return item != 0 && Contains(list, count, item);
}

} // namespace

// Mode 0 tests for the fixed bosses first; other slots draw from the round's row, indexes 6 and 13
// from its boss range.
u16 Facility_DrawTrainerId(FacilityKind kind, u8 mode, u32 round, int i)
{
    // A kind past E is read as B, which keeps the index inside the table.
    const Bosses bosses = kBosses[kind <= FACILITY_KIND_E ? kind : FACILITY_KIND_B];
    if (mode == 0) {
        // A running battle number counted from 1 with seven battles a round: round 2, index 6
        // gives 14 + 6 + 1 = 21, and round 6, index 6 gives 49.
        const u32 v = 7 * round + static_cast<u32>(i) + 1;
        if (v == 21) {
            return bosses.first;
        }
        if (v == 49) {
            return bosses.second;
        }
    }
    // Rounds past 7 stay on the last row instead of indexing past the table.
    const TrainerRow &row = kTrainerRows[std::min<u32>(round, 7)];
    const bool boss = i == 6 || i == 13;
    const u16 lo = boss ? row.bossLo : row.lo;
    const u16 hi = boss ? row.bossHi : row.hi;
    // The remainder is taken by hi - lo, so every row needs hi above lo; equal ends would divide
    // by zero.
    return static_cast<u16>(lo + Random_Next() % (hi - lo));
}

// Fills out in order, comparing each id with the ones before it. A repeat leaves i where it is, so
// the next draw overwrites the same entry.
void Facility_DrawTrainerIds(FacilityKind kind, u8 mode, u32 round, u16 *out, u8 n)
{
    u32 draws = 0;
    for (u32 i = 0; i < n;) {
        out[i] = Facility_DrawTrainerId(kind, mode, round, static_cast<int>(i));
        if (!Contains(out, i, out[i])) {
            ++i;
            // The limit applies to each index separately, so one hard index does not use up the
            // attempts of the next.
            draws = 0;
        } else if (++draws >= kRelaxedDraws) {
            // Only data fixing two indexes to one boss gets here.
            Opponents_Log("trainer draw %u of round %u repeats id %u", i, round, out[i]);
            ++i;
            draws = 0;
        }
    }
}

// Draws uniformly from the trainer's list and keeps a set if it passes the tests of the current
// phase. The attempt counter runs over the whole call, not per set, so the phases are shared by
// all n sets. A negative n draws nothing.
u32 FacilityTrainer_DrawSets(const FacilityTrainerData *t, const u16 *exclSpecies, const u16 *exclItems,
    int exclCount, int n, u16 *outSets)
{
    if (n > static_cast<int>(FACILITY_SET_DRAW_MAX)) {
        Opponents_Log("%d sets asked of one trainer; %u drawn", n, FACILITY_SET_DRAW_MAX);
        n = FACILITY_SET_DRAW_MAX;
    }
    // Cleared before the early return, so a trainer without data leaves zero ids rather than old
    // contents.
    std::fill(outSets, outSets + std::max(n, 0), 0);
    if (t == nullptr || t->setCount == 0) {
        Opponents_Log("a trainer without sets: no sets drawn");
        return 0;
    }
    // Only the first count entries are compared, so the zeros in the unused tail never cause a
    // clash.
    u16 species[FACILITY_SET_DRAW_MAX] {};
    u16 items[FACILITY_SET_DRAW_MAX] {};
    const u32 excl = static_cast<u32>(std::max(exclCount, 0));
    u32 rejections = 0;
    u32 draws = 0;
    int count = 0;
    for (; count < n && draws < kGiveUpDraws; ++draws) {
        const u16 s = t->setIndexes[Random_Next() % t->setCount];
        FacilityCreatureSet set;
        // An unreadable set costs an attempt but is not a clash; a list of nothing but such sets
        // therefore still ends.
        if (!FacilitySet_Read(&set, FACILITY_SET_ARCHIVE, s)) {
            continue;
        }
        // Only the low 11 bits are compared, so sets that differ in the upper bits alone count as
        // the same species.
        const u16 kind = static_cast<u16>(set.species & 0x7FF);
        const bool distinct = draws < kRelaxedDraws;
        // Repeats within the party are tested first and do not count as rejections. Item 0 is
        // compared like any other item here, unlike in the F draw.
        if (distinct && (Contains(species, count, kind) || Contains(items, count, set.item))) {
            continue;
        }
        // The lists stop counting after 50 clashes or 1000 attempts, whichever comes first. Only
        // the 50 clashes set the return flag.
        if (rejections < FACILITY_CLASH_LIMIT && draws < kStrictDraws
            && (Contains(exclSpecies, excl, kind) || Contains(exclItems, excl, set.item))) {
            ++rejections;
            continue;
        }
        if (!distinct) {
            Opponents_Log("trainer of class %u cannot give %d distinct sets; repeats allowed", t->trainerClass, n);
        }
        species[count] = kind;
        items[count] = set.item;
        outSets[count++] = s;
    }
    if (count < n) {
        Opponents_Log("trainer of class %u gave %d of %d readable sets", t->trainerClass, count, n);
        for (int k = count; k < n; ++k) {
            // Repeats the drawn ids in turn: with 2 of 4 drawn, entries 2 and 3 copy entries 0 and
            // 1. The count test avoids a remainder by zero.
            outSets[k] = count > 0 ? outSets[k % count] : 0;
        }
    }
    return rejections >= FACILITY_CLASH_LIMIT ? 1 : 0;
}

// Takes the first row whose bound lies above the id, so bounds are exclusive: trainer 99 gets the
// row of bound 100, trainer 100 the row of bound 120, and boss 309 the row of bound 310. The
// bounds must ascend.
const FacilityBSetRow *FacilityB_GetOpponentSetRange(int trainerId, int levelMode)
{
    const FacilityBSetRow *rows = levelMode == 0 ? kLevel50Rows : kOpenOpponentRows;
    // The count must match the length of both tables, since the pointer no longer carries it.
    for (u32 i = 0; i < 10; ++i) {
        if (rows[i].bound > trainerId) {
            return &rows[i];
        }
    }
    Opponents_Log("trainer %d is past every set row; the last taken", trainerId);
    return &rows[9];
}

// Indexes by round directly and ignores the bounds. The clamp to 0-7 keeps rentals off the rows of
// bounds 310 and 311.
const FacilityBSetRow *FacilityB_GetRentalSetRange(int round, int levelMode)
{
    const FacilityBSetRow *rows = levelMode == 0 ? kLevel50Rows : kOpenRentalRows;
    return &rows[std::clamp(round, 0, 7)];
}

// Boost 1-6 still gives 0 draws, 7-13 gives 1, 14-20 gives 2, and 35 or more gives 5.
u32 FacilityB_GetBoostedDraws(u16 boost)
{
    if (boost == 0) {
        return 0;
    }
    for (u32 i = 0; i < std::size(kBoostThresholds); ++i) {
        if (kBoostThresholds[i] >= boost) {
            return i;
        }
    }
    return std::size(kBoostThresholds);
}

// Each slot draws from its own row until a set passes, and the attempt counter starts anew for
// each slot. Unlike the trainer draw there is no clash limit, so the lists hold for a full 1000
// attempts.
u32 FacilityB_DrawSets(const u16 *exclSpecies, const u16 *exclItems, int exclCount, int n, u16 *outSets,
    const FacilityBSetRow *range, u16 boost, u8 *outIvs)
{
    if (n > static_cast<int>(FACILITY_SET_DRAW_MAX)) {
        Opponents_Log("%d sets asked of one draw; %u drawn", n, FACILITY_SET_DRAW_MAX);
        n = FACILITY_SET_DRAW_MAX;
    }
    // Returns before anything is written, so outSets and outIvs keep their old contents.
    if (range == nullptr) {
        Opponents_Log("a set draw without a row draws nothing");
        return 0;
    }
    const u32 boosted = FacilityB_GetBoostedDraws(boost);
    const u32 excl = static_cast<u32>(std::max(exclCount, 0));
    u16 species[FACILITY_SET_DRAW_MAX] {};
    u16 items[FACILITY_SET_DRAW_MAX] {};
    for (int p = 0; p < n; ++p) {
        // With n 6 and two boosted draws, slots 4 and 5 qualify. Because range[1] is read, a row
        // with use-next set must be an element of a table with another row behind it.
        const bool next = p >= n - static_cast<int>(boosted) && range->useNext == 1;
        const FacilityBSetRow &row = next ? range[1] : range[0];
        u16 id = row.hi;
        FacilityCreatureSet set {};
        bool found = false;
        for (u32 draws = 0; draws < kGiveUpDraws && !found; ++draws) {
            // The + 1 makes both ends reachable: for 1-150 the remainder is 0-149, giving 150 down
            // to 1.
            id = static_cast<u16>(row.hi - Random_Next() % (row.hi - row.lo + 1));
            if (!FacilitySet_Read(&set, FACILITY_SET_ARCHIVE, id)) {
                continue;
            }
            const u16 kind = static_cast<u16>(set.species & 0x7FF);
            const bool distinct = draws < kRelaxedDraws;
            const bool strict = draws < kStrictDraws;
            // Both tests are dropped by attempt number, the list test first. After 2000 attempts
            // neither applies and the first readable set ends the loop.
            found = !(distinct && (Contains(species, p, kind) || Contains(items, p, set.item)))
                && !(strict && (Contains(exclSpecies, excl, kind) || Contains(exclItems, excl, set.item)));
            if (found && !strict) {
                Opponents_Log("set draw %d of rows %u-%u relaxed after %u draws", p, row.lo, row.hi, draws);
            }
        }
        if (!found) {
            Opponents_Log("set draw %d of rows %u-%u found no readable set", p, row.lo, row.hi);
        }
        // When no set was found, the last failed read has left the set cleared, so species and
        // item are recorded as 0 while outSets still gets the last id drawn.
        species[p] = static_cast<u16>(set.species & 0x7FF);
        items[p] = set.item;
        outSets[p] = id;
        // The IV comes from the row actually used, so a boosted slot also takes the next row's IV.
        outIvs[p] = row.iv;
    }
    return 0;
}

// Draws ids and IVs first and builds the creatures in one call at the end, after the trainer data
// is freed. With n 4 and linked set, trainer A fills entries 0-1 and trainer B entries 2-3.
void Facility_GenerateOpponents(u8 n, u16 trainerA, u16 trainerB, u16 *outSets, FacilityCreature *outCreatures,
    u8 *outIvs, u32 *outPersonalities, u8 linked)
{
    n = static_cast<u8>(std::min<u32>(n, FACILITY_SET_DRAW_MAX));
    FacilityTrainer trainer;
    // The result is null when the trainer is missing. The draw accepts that and gives zero ids, so
    // only the freeing needs a test.
    FacilityTrainerData *a = FacilityTrainer_Load(&trainer, trainerA, kFacilityHeap, FACILITY_TRAINER_ARCHIVE);
    std::fill(outIvs, outIvs + n, Facility_GetIvsForTrainer(trainerA));
    if (linked == 0) {
        FacilityTrainer_DrawSets(a, nullptr, nullptr, 0, n, outSets);
    } else {
        const int half = n / 2;
        FacilityTrainer_DrawSets(a, nullptr, nullptr, 0, half, outSets);
        u16 species[FACILITY_SET_DRAW_MAX] {};
        u16 items[FACILITY_SET_DRAW_MAX] {};
        // The draw returns ids alone, so A's sets are read again to learn their species and items.
        // This must come before B's draw, which takes them as its exclusion lists.
        for (int k = 0; k < half; ++k) {
            FacilityCreatureSet set;
            FacilitySet_Read(&set, FACILITY_SET_ARCHIVE, outSets[k]);
            species[k] = static_cast<u16>(set.species & 0x7FF);
            items[k] = set.item;
        }
        // The trainer block is reused and now describes B. A's set data is a separate heap block
        // and stays valid until it is freed below.
        FacilityTrainerData *b = FacilityTrainer_Load(&trainer, trainerB, kFacilityHeap, FACILITY_TRAINER_ARCHIVE);
        FacilityTrainer_DrawSets(b, species, items, half, half, outSets + half);
        // The whole array was filled with A's IV above; this replaces B's half.
        std::fill(outIvs + half, outIvs + n, Facility_GetIvsForTrainer(trainerB));
        if (b != nullptr) {
            Heap_Free(b);
        }
    }
    if (a != nullptr) {
        Heap_Free(a);
    }
    FacilityCreature_FromSets(outCreatures, outSets, outIvs, nullptr, outPersonalities, n, kFacilityHeap,
        FACILITY_SET_ARCHIVE);
}

void FacilityB_GenerateRentals(u16 round, u8 levelMode, u16 *outSets, FacilityCreature *outCreatures, u8 *outIvs,
    u32 *outPersonalities, u16 boost, const u16 *exclSpecies, const u16 *exclItems)
{
    // Both lists are needed: if either is null, the count is 0 and neither is used.
    const int exclCount = exclSpecies != nullptr && exclItems != nullptr ? 6 : 0;
    FacilityB_DrawSets(exclSpecies, exclItems, exclCount, 6, outSets, FacilityB_GetRentalSetRange(round, levelMode),
        boost, outIvs);
    FacilityCreature_FromSets(outCreatures, outSets, outIvs, nullptr, outPersonalities, 6, kFacilityHeap,
        FACILITY_SET_ARCHIVE);
}

// Turns the known creatures into species and item lists and draws away from them. The limits of
// the B draw still apply, so a row with too little choice can repeat a known species or item.
void FacilityB_GenerateOpponentParty(u8 n, u16 trainerId, u8 levelMode, const FacilityCreature *known, u16 *outSets,
    FacilityCreature *outCreatures, u8 *outIvs, u32 *outPersonalities, int knownCount)
{
    n = static_cast<u8>(std::min<u32>(n, FACILITY_SET_DRAW_MAX));
    // Both sides of a linked round: at most twelve known creatures.
    constexpr int kKnownMax = 2 * FACILITY_SET_DRAW_MAX;
    // A null array forces the count to 0, and the upper bound keeps the copies inside the two
    // local lists.
    knownCount = std::clamp(knownCount, 0, known != nullptr ? kKnownMax : 0);
    u16 species[kKnownMax] {};
    u16 items[kKnownMax] {};
    for (int k = 0; k < knownCount; ++k) {
        species[k] = static_cast<u16>(FacilityCreature_GetSpecies(&known[k]));
        items[k] = known[k].item;
    }
    // Boost 0 keeps every creature on the trainer's own row, even where that row has use-next set.
    FacilityB_DrawSets(species, items, knownCount, n, outSets, FacilityB_GetOpponentSetRange(trainerId, levelMode), 0,
        outIvs);
    FacilityCreature_FromSets(outCreatures, outSets, outIvs, nullptr, outPersonalities, n, kFacilityHeap,
        FACILITY_SET_ARCHIVE);
}

// Builds the block from the tables alone. Clearing it first is required, because the IV bits below
// are added with OR.
void FacilityF_LoadBuiltInOpponent(FacilityOpponent *out, u8 n, u32 heapId)
{
    *out = {};
    if (n >= FACILITY_F_BUILT_IN_OPPONENTS) {
        Opponents_Log("built-in opponent %u asked; 6 taken", n);
        n = FACILITY_F_BUILT_IN_OPPONENTS - 1;
    }
    const BuiltInTrainer &row = kBuiltInTrainers[n];
    FacilityTrainer &t = out->trainer;
    t.trainerId = FACILITY_BUILT_IN_TRAINER_ID;
    t.trainerClass = row.trainerClass;
    t.extra = row.extra;
    // Kind 0xFFFF is the value FacilityTrainer_Load also gives its intro; the first value is then
    // the phrase number.
    t.intro = { 0xFFFF, { row.intro, 0, 0 } };
    t.win = { 0xFFFF, { 1, 0, 0 } };
    t.lose = { 0xFFFF, { 2, 0, 0 } };
    // One unit longer than the name, leaving room for the terminator.
    u16 name[FACILITY_NAME_LENGTH + 1] {};
    MessageLoader_CopyRawById(ARCHIVE_ID_MESSAGES, kDefaultNameBank, TrainerClass_GetGender(row.trainerClass), heapId,
        name, std::size(name));
    // Filling with the terminator first ends a short name and leaves no stray units behind it.
    std::fill(std::begin(t.name), std::end(t.name), 0xFFFF);
    for (u32 i = 0; i < FACILITY_NAME_LENGTH && name[i] != 0xFFFF; ++i) {
        t.name[i] = name[i];
    }
    for (u32 k = 0; k < FACILITY_OPPONENT_CREATURES; ++k) {
        const PoolCreature &pool = kPool[row.pool[k]];
        FacilityCreature &c = out->creatures[k];
        c.speciesForm = pool.species;
        c.item = pool.item;
        std::copy(std::begin(pool.moves), std::end(pool.moves), c.moves);
        c.ownerId = FACILITY_BUILT_IN_TRAINER_ID;
        c.personality = kPoolPersonality;
        for (u32 i = 0; i < 6; ++i) {
            // Six 5-bit fields of 31 each fill bits 0-29, so the result is 0x3FFFFFFF.
            c.ivs |= 31u << (5 * i);
            c.effort[i] = 32;
        }
        c.friendship = 255;
        MessageLoader_CopySpeciesName(pool.species, heapId, c.nickname, FACILITY_NICKNAME_LENGTH);
    }
}

// Falls back in two cases: no downloaded data, or a download that cannot supply opponent n. The
// built-in loader clears the block, so nothing of a failed attempt remains.
void FacilityF_LoadOpponentBlock(SaveData *save, FacilityOpponent *out, u8 n, u32 heapId)
{
    const FacilityDownloads *downloads = save != nullptr ? SaveData_GetFacilityDownloads(save) : nullptr;
    if (!FacilityDownloads_HasData(downloads) || !FacilityDownloads_GetOpponent(downloads, out, n, heapId)) {
        FacilityF_LoadBuiltInOpponent(out, n, heapId);
    }
}

// Use the same flag for this and the creature archive: the set indexes of a trainer from one are
// looked up in the other.
u32 FacilityF_GetTrainerArchive(bool currentData)
{
    return currentData ? FACILITY_TRAINER_ARCHIVE : FACILITY_OLD_TRAINER_ARCHIVE;
}

u32 FacilityF_GetCreatureArchive(bool currentData)
{
    return currentData ? FACILITY_SET_ARCHIVE : FACILITY_OLD_SET_ARCHIVE;
}

u8 FacilityF_GetIvsForTrainer(u16 trainerId)
{
    return Facility_GetIvsForTrainer(trainerId);
}

// The slot chooses the fixed item, so creatures of one party need different slots to get different
// items. Without the flag, item 0 is passed on.
u32 FacilityF_CreatureFromSet(const FacilityFDraw *draw, FacilityCreature *out, u16 set, u32 trainerId,
    u32 personality, u8 iv, u8 slot, int fixedItem, u32 heapId)
{
    const u16 item = fixedItem != 0 ? kFixedItems[slot % FACILITY_OPPONENT_CREATURES] : 0;
    return FacilityCreature_FromSetWith(out, set, trainerId, personality, iv, heapId, draw->setArchive,
        &draw->random, item);
}

// Choosing sets, drawing the owner id and building creatures share one random source in that
// order, so moving or adding a draw changes what follows for the same stream. A trainer without
// sets still uses up the owner id's draws.
u32 FacilityF_DrawParty(const FacilityFDraw *draw, const FacilityTrainerData *t, u16 trainerId,
    FacilityCreature *out, u8 n, const u16 *exclSpecies, const u16 *exclItems, FacilityFDrawRecord *record,
    u32 heapId)
{
    if (n > FACILITY_OPPONENT_CREATURES) {
        Opponents_Log("%u creatures asked of one opponent; %u drawn", n, FACILITY_OPPONENT_CREATURES);
        n = FACILITY_OPPONENT_CREATURES;
    }
    u16 sets[FACILITY_OPPONENT_CREATURES] {};
    u16 species[FACILITY_OPPONENT_CREATURES] {};
    u16 items[FACILITY_OPPONENT_CREATURES] {};
    const u32 setCount = t != nullptr ? t->setCount : 0;
    u32 rejections = 0;
    u32 chosen = 0;
    for (u32 draws = 0; chosen < n && setCount != 0 && draws < kRelaxedDraws; ++draws) {
        const u8 idx = static_cast<u8>(FacilityRandom_Next(&draw->random) % setCount);
        const u16 s = t->setIndexes[idx];
        FacilityCreatureSet set;
        if (!FacilitySet_Read(&set, draw->setArchive, s)) {
            continue;
        }
        const u16 kind = static_cast<u16>(set.species & 0x7FF);
        const bool strict = draws < kStrictDraws;
        // Species never repeat among the chosen sets, in any phase; only the caller's species list
        // is dropped after 1000 attempts.
        if (Contains(species, chosen, kind) || (strict && Contains(exclSpecies, n, kind))) {
            continue;
        }
        // Only item clashes count towards the limit. After 50 of them items are no longer
        // compared, and the fixed items take over when the creatures are built.
        if (rejections < FACILITY_CLASH_LIMIT
            && (ContainsItem(items, chosen, set.item) || ContainsItem(exclItems, n, set.item))) {
            ++rejections;
            continue;
        }
        sets[chosen] = s;
        species[chosen] = kind;
        items[chosen] = set.item;
        ++chosen;
    }
    if (chosen < n) {
        Opponents_Log("trainer %u gave %u of %u distinct sets; the rest repeat", trainerId, chosen, n);
    }
    const u8 iv = FacilityF_GetIvsForTrainer(trainerId);
    // Drawn once, so the whole party shares one owner.
    const u32 ownerId = FacilityRandom_Next32(&draw->random);
    const u32 giveUp = rejections >= FACILITY_CLASH_LIMIT ? 1 : 0;
    u32 personalities[FACILITY_OPPONENT_CREATURES] {};
    for (u32 k = 0; k < n; ++k) {
        if (chosen == 0) {
            // With no set chosen, the records are cleared and the remainder by zero below is
            // avoided.
            std::memset(&out[k], 0, sizeof out[k]);
            continue;
        }
        // Leaves chosen entries as they are and repeats them for the rest: with 3 of 4 chosen,
        // slot 3 takes the set of slot 0.
        sets[k] = sets[k % chosen];
        personalities[k] = FacilityF_CreatureFromSet(draw, &out[k], sets[k], ownerId, 0, iv,
            static_cast<u8>(k), static_cast<int>(giveUp), heapId);
    }
    if (record != nullptr) {
        // The local arrays start at zero and hold four entries, so with n 1 the second pair is
        // recorded as 0.
        record->ownerId = ownerId;
        record->setIds[0] = sets[0];
        record->setIds[1] = sets[1];
        record->personalities[0] = personalities[0];
        record->personalities[1] = personalities[1];
    }
    return giveUp;
}

// Only the first n creatures of the block are written; any after them keep their contents.
u32 FacilityF_LoadTrainerAndParty(const FacilityFDraw *draw, FacilityOpponent *block, u16 trainerId, u8 n,
    const u16 *exclSpecies, const u16 *exclItems, FacilityFDrawRecord *record, u32 heapId)
{
    FacilityTrainerData *data = FacilityTrainer_Load(&block->trainer, trainerId, heapId, draw->trainerArchive);
    const u32 giveUp
        = FacilityF_DrawParty(draw, data, trainerId, block->creatures, n, exclSpecies, exclItems, record, heapId);
    // Freed only now, because the party draw reads the set indexes from it.
    if (data != nullptr) {
        Heap_Free(data);
    }
    return giveUp;
}
