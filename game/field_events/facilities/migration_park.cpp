/*
 * Runs one park visit from a single static state that the functions here share. Starting loads six
 * creature entries and a step countdown; each step counts down and, at the end, may draw a
 * creature, whose slot is remembered for the battle setup and for the battle's result. Catches are
 * stored as places in an order, from which the balls left and the type points are worked out on
 * request. A start must come before the rest, and a battle's result must be handed in before
 * another draw changes the remembered slot.
 */
#include "game/field_events/facilities/migration_park.h"

#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_setup_fill.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kRecordSize = 6;
constexpr u32 kLastSpecies = 493;
constexpr u32 kWaterAreaOffset = 4;
constexpr u32 kFirstStepCount = 5;
constexpr u32 kStepCountRange = 10;
constexpr u32 kScoreEvent = 17;
constexpr u32 kSwitchPoints = 200;
constexpr u32 kTypePoints = 50;
constexpr u32 kMissWeight = 20;
constexpr u32 kResultFled = 5;
constexpr s32 kQuadrantSize = 32;
constexpr u32 kLandAreas = 4;
constexpr u32 kTypeCount = 32; // far above the types in use; a type past it counts once as the last

struct ParkEntry {
    u16 species;
    // 0 for no area, 1 to 4 for the land quadrants and 5 to 8 for the same quadrants on water.
    u8 area;
    u8 weight;
    u16 catchPoints;
    u8 types[2];
};

struct ParkVisit {
    ParkEntry entries[MIGRATION_PARK_CREATURES];
    // 0 while the slot is uncaught, else its place from 1 to 6.
    u8 catchOrder[MIGRATION_PARK_CREATURES];
    u32 stepsLeft;
    // Means something only after a successful draw; a fresh visit holds 0, which is also a valid
    // slot.
    u32 metSlot;
    s64 startTime;
    u32 timePoints;
};

ParkVisit sVisit {};

void LoadEntry(const CreatureRecord *creature, ParkEntry *entry)
{
    *entry = {};
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    entry->species = static_cast<u16>(species);
    // Out of range: no record to read, so no area and never drawn.
    if (species < 1 || species > kLastSpecies) {
        return;
    }
    u8 record[kRecordSize] {};
    // Records are packed by species starting at 1, so species 25 is read from offset 24 x 6 = 144.
    Archive_ReadMemberPartById(record, MIGRATION_PARK_ARCHIVE, 0, (species - 1) * kRecordSize, kRecordSize);
    // Areas above 4 in the file have no tiles, so they are never met.
    const u32 land = record[0];
    const u32 water = record[1];
    // Land takes precedence over water. Land 2 with water 3 gives area 2, and land 0 with water 3
    // gives 7. A land value above 4 gives 0 even when the water value is usable.
    entry->area = static_cast<u8>(land != 0 ? (land <= kLandAreas ? land : 0)
                                            : (water != 0 && water <= kLandAreas ? water + kWaterAreaOffset : 0));
    entry->catchPoints = record[2];
    entry->weight = record[3];
    entry->types[0] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_TYPE_1, nullptr));
    entry->types[1] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_TYPE_2, nullptr));
}

void LoadCreatures(FieldSystem *fieldSystem)
{
    const MigratedCreatures *store = SaveData_GetMigratedCreatures(fieldSystem->saveData);
    for (u32 slot = 0; slot < MIGRATION_PARK_CREATURES; ++slot) {
        CreatureRecord creature;
        MigratedCreatures_Get(store, slot, &creature);
        LoadEntry(&creature, &sVisit.entries[slot]);
    }
}

u32 CountCaught()
{
    u32 caught = 0;
    for (u8 order : sVisit.catchOrder) {
        caught += order != 0 ? 1 : 0;
    }
    return caught;
}

// The slot caught in that place of the order, or MIGRATION_PARK_CREATURES.
u32 SlotCaughtAs(u32 order)
{
    for (u32 slot = 0; slot < MIGRATION_PARK_CREATURES; ++slot) {
        if (sVisit.catchOrder[slot] == order) {
            return slot;
        }
    }
    return MIGRATION_PARK_CREATURES;
}

bool ShareType(const ParkEntry &a, const ParkEntry &b)
{
    for (u8 type : a.types) {
        if (type == b.types[0] || type == b.types[1]) {
            return true;
        }
    }
    return false;
}

} // namespace

u32 MigrationPark_RandomBelow(u32 n)
{
    if (n == 0) {
        Debug_AssertFailed();
        return 0;
    }
    // No draw is taken here, so the random sequence does not advance.
    if (n == 1) {
        return 0;
    }
    // Splits the draw range into n buckets. For n = 10 a bucket is 6554 wide, so a draw of 6553
    // gives 0 and 65535 gives 9. The last bucket can be slightly narrower than the others.
    const u32 result = Random_Next() / (65535 / n + 1);
    return result < n ? result : n - 1;
}

void MigrationPark_Start(FieldSystem *fieldSystem)
{
    // Clearing comes before the null checks, so a start without save data leaves an empty visit,
    // not the previous one.
    sVisit = {};
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    LoadCreatures(fieldSystem);
    // Gives 5 to 14 steps.
    sVisit.stepsLeft = kFirstStepCount + MigrationPark_RandomBelow(kStepCountRange);
    sVisit.startTime = Clock_GetSeconds();
}

void MigrationPark_End(FieldSystem *fieldSystem)
{
    // The clock's difference of two equal readings is a whole wrap; here it is no time.
    const s64 now = Clock_GetSeconds();
    const s64 elapsed = now == sVisit.startTime ? 0 : Clock_SecondsBetween(sVisit.startTime, now);
    // Each call measures up to the present and adds the score event again, so a visit should be
    // ended once.
    sVisit.timePoints = MigrationPark_TimePointsFor(elapsed);
    if (fieldSystem != nullptr && fieldSystem->saveData != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(fieldSystem->saveData), kScoreEvent);
    }
}

u32 MigrationPark_TimePointsFor(s64 seconds)
{
    if (seconds > MIGRATION_PARK_TIME_LIMIT) {
        return 0;
    }
    // A negative time counts as zero, which caps the result at 2000. A visit of 400 seconds gives
    // 1200, and one of 999 still gives 2.
    return static_cast<u32>((1000 - (seconds < 0 ? 0 : seconds)) * 2);
}

void MigrationPark_RecordCatch(u32 slot)
{
    if (slot < MIGRATION_PARK_CREATURES && sVisit.catchOrder[slot] == 0) {
        // The count is taken while this slot still reads 0, so the first catch gets 1 and the
        // fourth gets 4. A repeated call keeps the first place.
        sVisit.catchOrder[slot] = static_cast<u8>(CountCaught() + 1);
    }
}

u32 MigrationPark_GetCatchOrder(u32 slot)
{
    return slot < MIGRATION_PARK_CREATURES ? sVisit.catchOrder[slot] : 0;
}

u32 MigrationPark_GetStepsLeft()
{
    return sVisit.stepsLeft;
}

u32 MigrationPark_GetBallsLeft()
{
    return MIGRATION_PARK_CREATURES - CountCaught();
}

u32 MigrationPark_GetCatchPoints()
{
    u32 points = 0;
    for (const ParkEntry &entry : sVisit.entries) {
        points += entry.catchPoints;
    }
    return points;
}

u32 MigrationPark_GetTimePoints()
{
    return sVisit.timePoints;
}

u32 MigrationPark_GetTypePoints()
{
    u32 points = 0;
    const ParkEntry *previous = nullptr;
    bool seen[kTypeCount] {};
    for (u32 order = 1; order <= MIGRATION_PARK_CREATURES; ++order) {
        const u32 slot = SlotCaughtAs(order);
        if (slot == MIGRATION_PARK_CREATURES) {
            continue;
        }
        const ParkEntry &entry = sVisit.entries[slot];
        // The first catch has no predecessor and earns no switch points. Two catches with one type
        // each, differing from one another, give 200 for the switch and 2 x 50 for the types, 300
        // in all.
        if (previous != nullptr && !ShareType(entry, *previous)) {
            points += kSwitchPoints;
        }
        previous = &entry;
        for (u8 type : entry.types) {
            // Flags make a type count once, however many catches have it or when both of an
            // entry's types are equal.
            seen[type < kTypeCount ? type : kTypeCount - 1] = true;
        }
    }
    for (bool type : seen) {
        points += type ? kTypePoints : 0;
    }
    return points;
}

u32 MigrationPark_AreaOf(s32 x, s32 z, u32 behavior)
{
    // Tile (40, 10) lies in quadrant 1, which makes it area 2 on grass and area 6 on water.
    const u32 quadrant = 2 * (z >= kQuadrantSize ? 1 : 0) + (x >= kQuadrantSize ? 1 : 0);
    if (TileBehavior_Is02(behavior)) {
        return quadrant + 1;
    }
    if (TileBehavior_IsWater(behavior)) {
        return quadrant + 1 + kWaterAreaOffset;
    }
    return 0;
}

u32 MigrationPark_DrawEncounter(u32 area)
{
    if (area == 0) {
        return 0;
    }
    u32 total = 0;
    for (u32 slot = 0; slot < MIGRATION_PARK_CREATURES; ++slot) {
        if (sVisit.entries[slot].area == area && sVisit.catchOrder[slot] == 0) {
            total += sVisit.entries[slot].weight;
        }
    }
    // With nothing left to meet, this returns before a random draw is spent.
    if (total == 0) {
        return 0;
    }
    // The first 20 values are the miss. With weights 30 and 50 the draw is 0 to 99: 20 to 49 meets
    // the first creature and 50 to 99 the second.
    u32 draw = MigrationPark_RandomBelow(total + kMissWeight);
    if (draw < kMissWeight) {
        return 0;
    }
    draw -= kMissWeight;
    for (u32 slot = 0; slot < MIGRATION_PARK_CREATURES; ++slot) {
        const ParkEntry &entry = sVisit.entries[slot];
        // This filter must match the one used for the total. If they differed, the draw could pass
        // the last entry and reach the failed check below.
        if (entry.area != area || sVisit.catchOrder[slot] != 0) {
            continue;
        }
        if (draw < entry.weight) {
            sVisit.metSlot = slot;
            return 1;
        }
        draw -= entry.weight;
    }
    Debug_AssertFailed();
    return 0;
}

u32 MigrationPark_CheckEncounter(FieldSystem *fieldSystem, s32 x, s32 z)
{
    // A countdown of 5 returns 0 for four steps and makes the draw on the fifth. Steps on any tile
    // count, not just those on grass or water.
    if (sVisit.stepsLeft > 1) {
        --sVisit.stepsLeft;
        return 0;
    }
    // The countdown restarts before the draw, so a miss or a tile without an area also waits for a
    // full new count.
    sVisit.stepsLeft = kFirstStepCount + MigrationPark_RandomBelow(kStepCountRange);
    return MigrationPark_DrawEncounter(MigrationPark_AreaOf(x, z, TerrainAttributes_GetBehavior(fieldSystem, x, z)));
}

u32 MigrationPark_GetMetSlot()
{
    return sVisit.metSlot;
}

BattleSetup *MigrationPark_NewBattleSetup(FieldSystem *fieldSystem)
{
    BattleSetup *setup = BattleSetup_NewParkCatch(HEAP_ID_BATTLE_SETUP, MigrationPark_GetBallsLeft());
    if (setup == nullptr) {
        return nullptr;
    }
    BattleSetup_InitFromFieldSystem(setup, fieldSystem);
    CreatureRecord creature;
    // The creature is fetched from the store again because the visit's entry keeps only its park
    // data.
    MigratedCreatures_Get(SaveData_GetMigratedCreatures(fieldSystem->saveData), sVisit.metSlot, &creature);
    BattleSetup_AddCreatureToParty(setup, &creature, 1);
    return setup;
}

void MigrationPark_OnBattleEnd(FieldSystem *, const BattleSetup *setup)
{
    // The result is credited to the slot of the latest draw. After a flight that slot stays
    // uncaught, so the creature can be met again.
    switch (setup->result) {
    case BATTLE_RESULT_CAUGHT:
        MigrationPark_RecordCatch(sVisit.metSlot);
        break;
    case kResultFled:
        break;
    default:
        Debug_AssertFailed();
        break;
    }
}
