/*
 * Picks trainers and creature sets for a facility's battles, two slots per battle at 2 x battle in
 * caller-owned arrays. Trainer selection takes two steps over one array: classes are drawn into
 * the battle's slots, then the id draw reads each class from its slot and overwrites it with a
 * trainer id. Opponent sets are drawn separately, scanning a range from a random start and
 * loosening the rules lap by lap so that the scan ends. Lower slots are read to avoid repeats, so
 * battles need drawing in ascending order.
 */
#include "game/facilities/records/facility_c_draws.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <array>
#include <iterator>

#define DrawC_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility C: " __VA_ARGS__)

namespace {

constexpr u8 kMaxRank = 9;
constexpr u16 kRankClasses[10][8] = { { 2, 3, 20, 21, 37, 36, 22, 28 }, { 2, 3, 81, 26, 19, 80, 22, 28 },
    { 32, 33, 20, 21, 37, 36, 58, 85 }, { 32, 33, 81, 26, 19, 80, 58, 85 }, { 4, 5, 71, 18, 34, 35, 37, 36 },
    { 4, 5, 16, 17, 34, 35, 57, 52 }, { 60, 61, 71, 18, 20, 21, 19, 80 }, { 60, 61, 16, 17, 20, 21, 57, 52 },
    { 24, 25, 71, 18, 39, 40, 51, 27 }, { 24, 25, 16, 17, 39, 40, 51, 27 } };
// Four equally likely picks per menu entry; repeats set the odds, so { 27, 27, 38, 38 } is an even
// split and { 30, 30, 30, 30 } is a certain 30.
constexpr u16 kTypeClasses[FACILITY_C_MENU_ENTRIES][4] = { { 20, 21, 2, 3 }, { 27, 27, 38, 38 },
    { 44, 45, 46, 11 }, { 22, 22, 59, 59 }, { 7, 7, 4, 5 }, { 53, 53, 54, 54 }, { 14, 14, 10, 10 },
    { 28, 28, 41, 41 }, { 9, 9, 48, 48 }, { 30, 30, 30, 30 }, { 49, 49, 50, 50 }, { 6, 6, 6, 6 }, { 9, 9, 48, 48 },
    { 49, 49, 50, 50 }, { 29, 29, 29, 29 }, { 57, 57, 52, 52 }, { 84, 83, 12, 13 }, { 85, 58, 81, 26 } };
// Cells 17 and 18 hold no type (the summary button); 19 is the boss cell.
constexpr u8 kMenuTypes[20] = { 0, 10, 11, 13, 12, 15, 1, 3, 4, 2, 14, 6, 5, 7, 16, 17, 8, 254, 254, 9 };
constexpr u8 kRankIvs[10] = { 8, 10, 12, 14, 16, 18, 20, 22, 24, 26 };

// `last` is inclusive, and the runs must stay in ascending order because the lookup takes the
// first one whose `last` reaches the id.
struct Run {
    u16 last;
    u8 trainerClass;
};

// Ids 0-159 as runs ending at `last`; from 160 on two ids a class.
constexpr Run kClassRuns[] = { { 2, 2 }, { 5, 3 }, { 8, 60 }, { 11, 61 }, { 14, 32 }, { 17, 33 }, { 20, 4 },
    { 23, 5 }, { 26, 44 }, { 29, 45 }, { 32, 52 }, { 35, 85 }, { 38, 20 }, { 41, 21 }, { 44, 81 }, { 47, 26 },
    { 50, 6 }, { 53, 28 }, { 56, 22 }, { 58, 11 }, { 60, 48 }, { 62, 37 }, { 65, 80 }, { 68, 36 }, { 71, 7 },
    { 73, 52 }, { 76, 30 }, { 78, 46 }, { 80, 9 }, { 83, 85 }, { 85, 19 }, { 87, 59 }, { 90, 71 }, { 93, 18 },
    { 96, 83 }, { 99, 84 }, { 101, 12 }, { 103, 13 }, { 105, 14 }, { 107, 10 }, { 110, 14 }, { 113, 10 },
    { 116, 27 }, { 119, 35 }, { 122, 49 }, { 125, 50 }, { 128, 16 }, { 131, 17 }, { 133, 34 }, { 135, 57 },
    { 137, 41 }, { 139, 58 }, { 142, 24 }, { 145, 25 }, { 148, 39 }, { 151, 40 }, { 155, 29 }, { 157, 53 },
    { 159, 54 } };
constexpr u8 kPairClasses[70] = { 2, 3, 60, 61, 32, 33, 6, 28, 22, 85, 19, 11, 48, 37, 52, 30, 46, 9, 38, 51, 4, 5,
    52, 85, 20, 21, 71, 18, 16, 17, 24, 25, 53, 54, 39, 40, 29, 14, 10, 27, 35, 49, 50, 81, 26, 83, 84, 12, 13, 51,
    85, 19, 11, 46, 9, 48, 52, 37, 57, 41, 34, 59, 58, 38, 51, 30, 80, 36, 7, 85 };

struct SetRange {
    u16 lo;
    u16 hi;
};

constexpr SetRange kRankRanges[10] = { { 1, 154 }, { 1, 154 }, { 1, 270 }, { 1, 270 }, { 1, 270 }, { 155, 375 },
    { 155, 375 }, { 155, 375 }, { 271, 477 }, { 271, 477 } };
// Together these cover sets 1-477 without a gap, which the search by species relies on to find a
// range.
constexpr SetRange kBossRanges[4] = { { 1, 154 }, { 155, 270 }, { 271, 375 }, { 376, 477 } };
// 25 x 10,001: a multiple of the 25 natures, so a shift by it leaves the personality's nature
// alone.
constexpr u32 kShinyStep = 250'025;
constexpr u32 kClassReplacements = 16;
constexpr u32 kSetLaps = 4;

// Species and types of sets 1-477, index = set id.
struct SetTable {
    std::array<u16, FACILITY_C_SETS + 1> species {};
    std::array<std::array<u8, 2>, FACILITY_C_SETS + 1> types {};
};

void LoadSetTable(SetTable *table)
{
    ArchiveHandle *handle = Archive_Open(FACILITY_C_SET_ARCHIVE, 0);
    const u32 count = handle != nullptr ? Archive_GetMemberCount(handle) : 0;
    u32 missing = 0;
    for (u32 id = 1; id <= FACILITY_C_SETS; ++id) {
        u8 bytes[2] {};
        // A failed open leaves count at 0, so the first test stops before the null handle is used.
        if (id >= count || Archive_GetMemberSize(handle, id) < FACILITY_SET_SIZE
            || Archive_ReadMemberPart(handle, id, 0, 2, bytes) < 2) {
            ++missing;
            // No type in the menu table is 0xFF, so a missing set fails the type rule for those
            // types while that rule applies.
            table->types[id] = { 0xFF, 0xFF };
            continue;
        }
        const u16 species = static_cast<u16>((bytes[0] | bytes[1] << 8) & 0x7FF);
        table->species[id] = species;
        table->types[id] = { static_cast<u8>(Species_GetValue(species, SPECIES_VALUE_TYPE_1)),
            static_cast<u8>(Species_GetValue(species, SPECIES_VALUE_TYPE_2)) };
    }
    if (handle != nullptr) {
        Archive_Close(handle);
    }
    if (missing != 0) {
        DrawC_Log("%u of the %u sets of archive %u are missing or short", missing, FACILITY_C_SETS,
            FACILITY_C_SET_ARCHIVE);
    }
}

bool UsedBefore(const u16 *ids, u32 count, u16 id)
{
    return std::find(ids, ids + count, id) != ids + count;
}

// Expects a clamped rank. After 64 draws equal to `current`, the row's first class is returned,
// even if it is `current` itself.
u16 DrawOtherRankClass(u8 rank, u16 current)
{
    for (u32 tries = 0; tries < 64; ++tries) {
        const u16 c = kRankClasses[rank][Random_Next() & 7];
        if (c != current) {
            return c;
        }
    }
    return kRankClasses[rank][0];
}

} // namespace

u8 FacilityC_ClampRank(u8 rank)
{
    return std::min(rank, kMaxRank);
}

u8 FacilityC_GetIvsForRank(u8 rank)
{
    return kRankIvs[FacilityC_ClampRank(rank)];
}

u8 FacilityC_GetTypeFromMenu(u8 entry)
{
    return entry < std::size(kMenuTypes) ? kMenuTypes[entry] : FACILITY_C_NO_TYPE;
}

u16 FacilityC_GetTrainerClass(u16 trainerId)
{
    if (trainerId >= FACILITY_C_TRAINERS) {
        return 0xFFFF;
    }
    for (const Run &run : kClassRuns) {
        if (trainerId <= run.last) {
            return run.trainerClass;
        }
    }
    return kPairClasses[(trainerId - 160) / 2];
}

// Leaves classes, not ids, in the battle's slots; FacilityC_DrawTrainerIds must run next on the
// same slots to turn them into ids.
void FacilityC_DrawTrainerClasses(u8 menuEntry, u8 n, u8 rank, u8 battle, u16 *ids)
{
    rank = FacilityC_ClampRank(rank);
    if (menuEntry >= FACILITY_C_MENU_ENTRIES) {
        DrawC_Log("menu entry %u past the types; 17 taken", menuEntry);
        menuEntry = FACILITY_C_MENU_ENTRIES - 1;
    }
    for (u32 k = 0; k < std::min<u32>(n, 2); ++k) {
        // Twelve outcomes: 0-7 take a rank class and 8-11 a type class, so two draws in three
        // follow the rank.
        const u32 r = Random_Next() % 12;
        ids[2 * battle + k] = r < 8 ? kRankClasses[rank][r] : kTypeClasses[menuEntry][r - 8];
    }
}

// Scans all 300 ids in a circle from a random start for one of the slot's class that no lower slot
// holds. Each fruitless pass swaps the class for another of the rank; after the first class and 16
// replacements, an eighteenth pass accepts any class, and if that fails too the start id is
// repeated.
void FacilityC_DrawTrainerIds(u8 mode, u8 n, int roundCount, u8 rank, u8 battle, u16 *ids)
{
    if (mode == 0) {
        // The battle's running number at ten battles a round: roundCount 4 with battle 9 gives 50,
        // roundCount 16 with battle 9 gives 170. A boss fills only the first slot.
        const int v = roundCount * 10 + battle + 1;
        if (v == 50 || v == 170) {
            ids[2 * battle] = v == 50 ? FACILITY_C_BOSS_FIRST : FACILITY_C_BOSS_SECOND;
            return;
        }
    }
    rank = FacilityC_ClampRank(rank);
    for (u32 k = 0; k < std::min<u32>(n, 2); ++k) {
        const u32 slot = 2 * battle + k;
        u16 c = ids[slot];
        const u16 start = static_cast<u16>(Random_Next() % FACILITY_C_TRAINERS);
        u32 replacements = 0;
        u16 j = start;
        bool stored = false;
        while (!stored) {
            const bool anyClass = replacements > kClassReplacements;
            // Searching only below `slot` skips a class still waiting in the next slot but covers
            // the partner just drawn for this battle.
            if ((anyClass || FacilityC_GetTrainerClass(j) == c) && !UsedBefore(ids, slot, j)) {
                ids[slot] = j;
                stored = true;
                break;
            }
            j = static_cast<u16>((j + 1) % FACILITY_C_TRAINERS);
            if (j != start) {
                continue;
            }
            if (anyClass) {
                // Every id is taken: a repeat stands.
                DrawC_Log("no free trainer for battle %u; %u repeats", battle, start);
                ids[slot] = start;
                stored = true;
            } else if (++replacements > kClassReplacements) {
                DrawC_Log("no free trainer of a rank %u class; any free trainer taken", rank);
            } else {
                c = DrawOtherRankClass(rank, c);
            }
        }
    }
}

// Lap 0 wants a set unused in earlier battles, not of the avoided species and, for ordinary
// opponents, of the chosen type. Lap 1 compares only with the previous battle's first set, lap 2
// drops the type, lap 3 drops the species and earlier-set rules, and lap 4 repeats the start. The
// lap count is not reset between the sets of one battle, so a second set starts with whatever
// rules are left.
void FacilityC_DrawOpponentSet(u8 n, u8 typeId, u8 rank, u8 battle, u16 avoidSpecies, u16 *sets, u8 bossKind)
{
    static SetTable table;
    LoadSetTable(&table);
    rank = FacilityC_ClampRank(rank);
    SetRange range = kRankRanges[rank];
    if (bossKind == FACILITY_C_BOSS_LAST_RANGE) {
        range = kBossRanges[3];
    } else if (bossKind == FACILITY_C_BOSS_BY_SPECIES) {
        // k is zero-based, one less than the set id: id 155 gives 154, which `hi > k` places in
        // 155-270 and not in 1-154. The default 376 lands in the last range for a species with no
        // set.
        u32 k = 376;
        for (u32 i = 0; i < FACILITY_C_SETS; ++i) {
            if (table.species[i + 1] == avoidSpecies) {
                k = i;
                break;
            }
        }
        range = kBossRanges[3];
        for (const SetRange &boss : kBossRanges) {
            if (boss.hi > k) {
                range = boss;
                break;
            }
        }
    }
    const int lo = range.lo;
    const int hi = range.hi;
    const int span = hi - lo + 1;
    // e is the set id minus one, running from lo - 1 to hi - 1; for 155-375 that is 154 to 374.
    int e = lo + static_cast<int>(Random_Next() % static_cast<u32>(span)) - 1;
    const int start = e;
    const u32 earlier = 2u * battle;
    u32 count = 0;
    u32 loggedLap = 0;
    // A lap is a pass over the range; later laps drop rules in turn.
    for (int steps = 0; count < n;) {
        const u32 lap = static_cast<u32>(steps / span);
        if (lap >= 2 && lap > loggedLap && lap < kSetLaps) {
            DrawC_Log("no set of range %d-%d fits battle %u; lap %u drops %s", lo, hi, battle, lap,
                lap == 2 ? "the type" : "the species and earlier sets");
            loggedLap = lap;
        }
        if (lap >= kSetLaps) {
            DrawC_Log("no set of range %d-%d fits battle %u; %d repeats", lo, hi, battle, start + 1);
            sets[earlier + count++] = static_cast<u16>(start + 1);
            continue;
        }
        const u16 id = static_cast<u16>(e + 1);
        const bool wrapped = lap >= 1;
        const bool fresh = wrapped ? (battle == 0 || lap >= 3 || sets[earlier - 2] != id)
                                   : !UsedBefore(sets, earlier, id);
        const bool species = table.species[id] != avoidSpecies || lap >= 3;
        const bool type = bossKind != FACILITY_C_ORDINARY || lap >= 2 || table.types[id][0] == typeId
            || table.types[id][1] == typeId;
        if (fresh && species && type && !UsedBefore(sets + earlier, count, id)) {
            sets[earlier + count++] = id;
        }
        e = e + 1 >= hi ? lo - 1 : e + 1;
        ++steps;
        if (e == start && steps < span) {
            steps = span;
        }
    }
}

int FacilityC_BuildOpponentCreature(FacilityCreature *out, u8 rank, u16 trainerId, const u16 *sets, int n,
    u32 heapId, u32 archive)
{
    const u8 iv = trainerId == FACILITY_C_BOSS_FIRST || trainerId == FACILITY_C_BOSS_SECOND
        ? 31
        : FacilityC_GetIvsForRank(rank);
    for (int k = 0; k < n; ++k) {
        FacilityCreature_FromSetRandomId(out + k, sets[k], iv, 0, heapId, archive);
    }
    return n;
}

u8 FacilityC_AvoidShiny(FacilityCreature *creature)
{
    u32 p = creature->personality;
    // Stepping down only from above the step, and up otherwise, keeps both ways from wrapping:
    // 1,000,000 becomes 749,975 and 100 becomes 250,125.
    p = p > kShinyStep ? p - kShinyStep : p + kShinyStep;
    creature->personality = p;
    return Personality_IsShiny(creature->ownerId, p) ? 1 : 0;
}

u8 FacilityC_GetLeadLevelTenth(const Party *saveParty, u8 enteredSlot)
{
    if (saveParty == nullptr || enteredSlot >= Party_GetCount(saveParty)) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility C lead level: no creature at slot %u; rank 0", enteredSlot);
        return 0;
    }
    const u32 level = Creature_GetValue(Party_GetCreature(saveParty, enteredSlot), CREATURE_VALUE_LEVEL, nullptr);
    // Level 57 gives 5 and level 100 gives 10, one past the highest rank, so rank tables need the
    // clamped value.
    return static_cast<u8>(std::min<u32>(level, 255) / 10);
}
