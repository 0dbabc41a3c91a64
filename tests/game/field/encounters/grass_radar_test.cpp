/*
 * Exercises the grass radar from placing patches through chains and records to its charge, on a
 * made-up ground instead of real map data. The fixture hangs a fresh radar on an object world's
 * field system and installs kFake, whose callbacks answer from the shared sGround. Tests change
 * sGround to lower, hide or strip tiles, and SetUp resets it so that no test sees another's
 * ground. Where chance decides, a test reseeds the generator to replay the same draws or compares
 * shares over thousands of rounds.
 */
#include "game/field/encounters/grass_radar.h"

#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/world/encounter_block.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/map_data_builder.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr u32 kMap = 30;
constexpr s32 kPlayerHeight = 0x8000;

// A ground for the radar: grass everywhere at the player's height unless
// told otherwise, one map, every patch in view.
struct FakeGround {
    std::set<std::pair<s32, s32>> lowTiles;
    std::set<std::pair<s32, s32>> plainTiles;
    std::set<std::pair<s32, s32>> hiddenTiles;
    s32 matrixTiles = 64;
    u32 behaviorCalls = 0;
    bool outsideLookedUp = false;
};
FakeGround sGround;

std::pair<s32, s32> TileOf(const FixedVec3 *position)
{
    // The shift drops the fraction: the middle of tile 20 is 0x148000, and 0x148000 >> 16 gives 20
    // again.
    return { position->x >> 16, position->z >> 16 };
}

constexpr GrassRadarGround kFake = {
    [](FieldSystem *, s32 x, s32 z) -> u32 {
        sGround.behaviorCalls++;
        if (x < 0 || z < 0 || x >= sGround.matrixTiles || z >= sGround.matrixTiles) {
            sGround.outsideLookedUp = true;
        }
        return sGround.plainTiles.count({ x, z }) != 0 ? 0u : TILE_BEHAVIOR_GRASS;
    },
    [](FieldSystem *, const FixedVec3 *position, s32 *height) -> int {
        *height = sGround.lowTiles.count(TileOf(position)) != 0 ? kPlayerHeight - 0x10000 : kPlayerHeight;
        return 1;
    },
    [](FieldSystem *) -> s32 { return kPlayerHeight; },
    [](FieldSystem *, s32 x, s32 z, u32 *mapId) -> bool {
        if (x < 0 || z < 0 || x >= sGround.matrixTiles || z >= sGround.matrixTiles) {
            return false;
        }
        *mapId = kMap;
        return true;
    },
    [](FieldSystem *) -> u32 { return kMap; },
    [](FieldSystem *, const FixedVec3 *position) -> bool {
        return sGround.hiddenTiles.count(TileOf(position)) == 0;
    },
};

s32 RingOf(const GrassRadarPatch &patch, s32 px, s32 pz)
{
    // The larger of the two distances decides, so rings are squares: 4 tiles away is ring 0, next
    // to the player is ring 3. A patch at (16, 22) seen from (20, 20) has distances 4 and 2 and so
    // lies on ring 0.
    return 4 - std::max(std::abs(patch.x - px), std::abs(patch.z - pz));
}

u16 sStartedScript;
void RecordStart(u16 scriptId, MapObject *)
{
    sStartedScript = scriptId;
}

struct GrassRadarTest : testing::Test {
    test::TempDir dir;
    test::ObjectWorld world;
    GrassRadar *radar = nullptr;
    SpecialEncounters *block = nullptr;

    void SetUp() override
    {
        test::WriteDataFile("arm9.bin", test::BuildProgramImage(4'000, {}));
        test::WriteDataFile("arm9ovt.bin", {});
        ASSERT_TRUE(world.Make());
        radar = GrassRadar_New(HEAP_ID_FIELD);
        ASSERT_NE(radar, nullptr);
        world.field.grassRadar = radar;
        block = SaveData_GetSpecialEncounters(world.save);
        sGround = FakeGround {};
        GrassRadar_SetGround(&kFake);
        FieldEffect_ResetAll();
    }

    void TearDown() override
    {
        GrassRadar_SetGround(nullptr);
        // The ground and the start hook are global and outlive the fixture, so the hook is cleared
        // here even for tests that never set it.
        ScriptManager_SetStartHook(nullptr);
        GrassRadar_Free(radar);
        world.field.grassRadar = nullptr;
        world.Free();
    }

    u32 FoundCount() const
    {
        u32 n = 0;
        for (const GrassRadarPatch &patch : radar->patches) {
            n += patch.found;
        }
        return n;
    }
};

TEST_F(GrassRadarTest, RingTilesRunRoundEachSquare)
{
    for (u32 ring = 0; ring < 4; ring++) {
        const u32 count = GrassRadar_GetRingTileCount(ring);
        // Ring r is the outline of a square whose edge is 9 - 2r tiles, which makes 4 * (8 - 2r)
        // tiles: 32, 24, 16 and 8.
        EXPECT_EQ(count, 32u - 8u * ring);
        std::set<std::pair<s32, s32>> tiles;
        for (u32 i = 0; i < count; i++) {
            // Starting at -1 gives a distance of 5, which fits no ring, so a call that returned
            // true without writing would fail.
            s32 dx = -1;
            s32 dz = -1;
            ASSERT_TRUE(GrassRadar_GetRingTile(ring, i, &dx, &dz));
            EXPECT_EQ(std::max(std::abs(dx - 4), std::abs(dz - 4)), 4 - static_cast<s32>(ring)) << ring << "/" << i;
            tiles.insert({ dx, dz });
        }
        EXPECT_EQ(tiles.size(), count) << "every tile of ring " << ring << " once";
    }
    // The first tiles of ring 0: the top edge from the corner, then the bottom edge, then the sides.
    s32 dx = 0;
    s32 dz = 0;
    GrassRadar_GetRingTile(0, 0, &dx, &dz);
    EXPECT_EQ(std::make_pair(dx, dz), std::make_pair(0, 0));
    // Each 9-tile edge is run through in full: 0 to 8 is the top, 9 to 17 the bottom. From 18 on
    // the sides alternate left and right, one row at a time.
    GrassRadar_GetRingTile(0, 9, &dx, &dz);
    EXPECT_EQ(std::make_pair(dx, dz), std::make_pair(0, 8));
    GrassRadar_GetRingTile(0, 18, &dx, &dz);
    EXPECT_EQ(std::make_pair(dx, dz), std::make_pair(0, 1));
    GrassRadar_GetRingTile(0, 19, &dx, &dz);
    EXPECT_EQ(std::make_pair(dx, dz), std::make_pair(8, 1));
    // Ring 3 spans offsets 3 to 5: three tiles on top, three below, then (3, 4) as index 6 and (5,
    // 4) as index 7, the last one.
    GrassRadar_GetRingTile(3, 7, &dx, &dz);
    EXPECT_EQ(std::make_pair(dx, dz), std::make_pair(5, 4));
    test::AssertCounter asserts;
    EXPECT_FALSE(GrassRadar_GetRingTile(3, 8, &dx, &dz));
    EXPECT_FALSE(GrassRadar_GetRingTile(4, 0, &dx, &dz));
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(GrassRadarTest, PatchesLieOnTheRingsAtThePlayersHeight)
{
    Random_SetSeed(5);
    // From (20, 20) the rings reach tiles 16 to 24, inside the matrix, so with grass everywhere
    // each ring yields a patch.
    EXPECT_EQ(GrassRadar_PlacePatches(&world.field, 20, 20, radar), 1u);
    ASSERT_EQ(FoundCount(), 4u);
    for (u32 ring = 0; ring < 4; ring++) {
        EXPECT_EQ(RingOf(radar->patches[ring], 20, 20), static_cast<s32>(ring));
        EXPECT_EQ(radar->patches[ring].position.x, radar->patches[ring].x * 0x10000 + 0x8000);
        EXPECT_EQ(radar->patches[ring].position.y, kPlayerHeight);
    }
    // The same draws with ring 1's tile lower (past a ledge) or not grass.
    sGround.lowTiles.insert({ radar->patches[1].x, radar->patches[1].z });
    // Both marks must be taken before the next call, which writes the patches anew.
    sGround.plainTiles.insert({ radar->patches[2].x, radar->patches[2].z });
    Random_SetSeed(5);
    GrassRadar_PlacePatches(&world.field, 20, 20, radar);
    EXPECT_EQ(radar->patches[0].found, 1u);
    EXPECT_EQ(radar->patches[1].found, 0u) << "another height";
    EXPECT_EQ(radar->patches[2].found, 0u) << "not grass";
    EXPECT_EQ(radar->patches[3].found, 1u);
}

TEST_F(GrassRadarTest, RingTilesOutsideTheMatrixAreSkipped)
{
    for (u32 seed = 0; seed < 200; seed++) {
        Random_SetSeed(seed);
        // With the player on (1, 1) the outer rings reach down to tile -3, so over 200 seeds many
        // draws fall outside.
        GrassRadar_PlacePatches(&world.field, 1, 1, radar);
        for (const GrassRadarPatch &patch : radar->patches) {
            if (patch.found != 0) {
                EXPECT_GE(patch.x, 0);
                EXPECT_GE(patch.z, 0);
            }
        }
    }
    EXPECT_FALSE(sGround.outsideLookedUp);
    // Without any lookups the check before would pass for nothing.
    EXPECT_GT(sGround.behaviorCalls, 0u);
}

TEST_F(GrassRadarTest, ChainContinuationByRingAndOutcome)
{
    struct Case {
        u32 outcome;
        double share[4];
    };
    // Each ring further in loses 20 points, and a catch adds 10 over a win: ring 2 continues at
    // 0.48 after a win and 0.58 after a catch.
    const Case cases[] = { { GRASS_RADAR_OUTCOME_WON, { 0.88, 0.68, 0.48, 0.28 } },
        { GRASS_RADAR_OUTCOME_CAUGHT, { 0.98, 0.78, 0.58, 0.38 } } };
    for (const Case &c : cases) {
        u32 continued[4] = {};
        Random_SetSeed(77);
        constexpr u32 kRounds = 6000;
        for (u32 n = 0; n < kRounds; n++) {
            for (GrassRadarPatch &patch : radar->patches) {
                patch.found = 1;
            }
            radar->chainKind = 1;
            radar->chainCount = 5;
            GrassRadar_ChooseChainPatches(&world.field, c.outcome, radar);
            for (u32 i = 0; i < 4; i++) {
                continued[i] += radar->patches[i].continues;
                if (radar->patches[i].continues != 0) {
                    ASSERT_EQ(radar->patches[i].kind, 1u) << "a continuing patch keeps the chain's kind";
                } else {
                    ASSERT_EQ(radar->patches[i].rare, 0u);
                }
            }
        }
        for (u32 i = 0; i < 4; i++) {
            // With 6000 rounds the standard deviation of a share is at most about 0.0065, so 0.025
            // leaves room for chance yet tells neighbouring rings apart.
            EXPECT_NEAR(continued[i] / double(kRounds), c.share[i], 0.025) << c.outcome << " ring " << i;
        }
    }
}

TEST_F(GrassRadarTest, TheRareRoll)
{
    EXPECT_EQ(GrassRadar_RollRare(0), 0u);
    Random_SetSeed(3);
    u32 rare = 0;
    for (u32 n = 0; n < 40'000; n++) {
        rare += GrassRadar_RollRare(40);
    }
    // 1 in 200 means about 200 hits in 40'000 rolls; the tolerance allows 60 either way.
    EXPECT_NEAR(rare / 40'000.0, 1.0 / 200, 0.0015);
    // 999 gives the floor of 200 too.
    rare = 0;
    for (u32 n = 0; n < 40'000; n++) {
        rare += GrassRadar_RollRare(999);
    }
    EXPECT_NEAR(rare / 40'000.0, 1.0 / 200, 0.0015);
    // Chain 1: c = 8000, so a zero draw needs a 16-bit value below 9.
    u32 seed = 0;
    for (;; seed++) {
        // A copy is advanced, so that seed keeps its value for Random_SetSeed. The limit of 9 is
        // 0xFFFF / 8000 + 1: draws 0 to 8 divided by 9 give zero.
        u32 state = seed;
        if (Random_NextFromState(&state) < 9) {
            break;
        }
    }
    Random_SetSeed(seed);
    EXPECT_EQ(GrassRadar_RollRare(1), 1u);
}

TEST_F(GrassRadarTest, SteppingIntoPatchesBuildsTheChainUpTo999)
{
    // The values start with x, z, kind and the found flag; the next two are 1 only for the middle
    // patch, whose step comes back both chained and rare.
    radar->patches[0] = { 5, 5, 1, 1, 0, 0, nullptr, {} };
    radar->patches[1] = { 6, 5, 0, 1, 1, 1, nullptr, {} };
    radar->patches[2] = { 7, 5, 0, 1, 0, 0, nullptr, {} };
    u32 kind = 9;
    u32 chained = 9;
    u32 rare = 9;
    // A tile without a patch answers 0 but still overwrites chained and rare, so the caller gets
    // no leftovers in them.
    EXPECT_EQ(GrassRadar_OnStepIntoGrass(1, 1, &world.field, radar, &kind, &chained, &rare), 0u);
    EXPECT_EQ(chained, 0u);
    EXPECT_EQ(rare, 0u);
    EXPECT_EQ(GrassRadar_WasPatchEntered(radar), 0u);

    EXPECT_EQ(GrassRadar_OnStepIntoGrass(5, 5, &world.field, radar, &kind, &chained, &rare), 1u);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(chained, 0u);
    EXPECT_EQ(radar->firstPatch, 0u);
    EXPECT_EQ(radar->chainKind, 1u);
    EXPECT_EQ(GrassRadar_WasPatchEntered(radar), 1u);

    // The species goes in before the next chained step, whose record is stored under it. The extra
    // value keeps its low byte: 0x1FF becomes 0xFF.
    GrassRadar_SetChainSpecies(radar, 25, 0x1FF);
    u32 extra = 0;
    EXPECT_EQ(GrassRadar_GetChainSpecies(radar, &extra), 25u);
    EXPECT_EQ(extra, 0xFFu);
    EXPECT_EQ(GrassRadar_OnStepIntoGrass(6, 5, &world.field, radar, &kind, &chained, &rare), 1u);
    EXPECT_EQ(kind, 0u);
    EXPECT_EQ(chained, 1u);
    EXPECT_EQ(rare, 1u);
    EXPECT_EQ(GrassRadar_GetChainCount(radar), 1u);
    EXPECT_EQ(radar->chainKind, 1u) << "the chain kind stays";
    EXPECT_EQ(block->radarRecords[radar->recordSlot].count, 1u);
    EXPECT_EQ(block->radarRecords[radar->recordSlot].species, 25u);

    // This patch is found but doesn't continue the chain, so the step counts as an entry while the
    // chain starts over with the patch's kind, 0.
    EXPECT_EQ(GrassRadar_OnStepIntoGrass(7, 5, &world.field, radar, &kind, &chained, &rare), 1u);
    EXPECT_EQ(chained, 0u);
    EXPECT_EQ(radar->chainKind, 0u) << "broken by the patch";

    radar->chainCount = 998;
    GrassRadar_AddChain(&world.field);
    GrassRadar_AddChain(&world.field);
    EXPECT_EQ(GrassRadar_GetChainCount(radar), GRASS_RADAR_CHAIN_LIMIT);

    test::AssertCounter asserts;
    // Species 0 is refused with an assert and the old species stays; a null pointer for the extra
    // value is accepted.
    GrassRadar_SetChainSpecies(radar, 0, 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(GrassRadar_GetChainSpecies(radar, nullptr), 25u);
}

TEST_F(GrassRadarTest, RecordSlotsAndTheirSorting)
{
    struct Case {
        GrassRadarRecord records[3];
        u32 slot;
    };
    // Each record is a species and its count. The lowest count gives way, the later one on a tie
    // (10, 10, 25 gives slot 1), but with no records at all the first slot is taken.
    const Case cases[] = {
        { { { 1, 10 }, { 2, 25 }, { 3, 7 } }, 2 },
        { { { 1, 10 }, { 2, 10 }, { 3, 25 } }, 1 },
        { { { 1, 10 }, { 2, 10 }, { 3, 10 } }, 2 },
        { { { 1, 5 }, { 0, 0 }, { 3, 1 } }, 1 },
        { { { 0, 0 }, { 0, 0 }, { 0, 0 } }, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GrassRadar_PickRecordSlot(c.records), c.slot);
    }
    // A chain that outgrows the others moves to the front and its slot follows it.
    block->radarRecords[0] = { 1, 30 };
    block->radarRecords[1] = { 2, 20 };
    block->radarRecords[2] = { 0, 0 };
    radar->recordSlot = 2;
    radar->chainSpecies = 9;
    radar->chainCount = 31;
    // The chain's 31 goes into the empty slot 2, then sorting from high to low gives 31, 30, 20,
    // and recordSlot goes from 2 to 0.
    GrassRadar_RecordChain(&world.field, radar);
    EXPECT_EQ(block->radarRecords[0].species, 9u);
    EXPECT_EQ(block->radarRecords[0].count, 31u);
    EXPECT_EQ(block->radarRecords[1].count, 30u);
    EXPECT_EQ(block->radarRecords[2].count, 20u);
    EXPECT_EQ(radar->recordSlot, 0u);
    radar->chainCount = 31;
    GrassRadar_RecordChain(&world.field, radar);
    EXPECT_EQ(block->radarRecords[1].count, 30u) << "not above the slot's count: nothing";
}

TEST_F(GrassRadarTest, PatchesThatLeaveTheViewStopCounting)
{
    Random_SetSeed(5);
    ASSERT_EQ(GrassRadar_PlacePatches(&world.field, 20, 20, radar), 1u);
    GrassRadar_AddPatchEffects(&world.field, radar);
    u32 rustles = 0;
    for (u32 n = 0; n < FieldEffect_GetLogCount(); n++) {
        rustles += FieldEffect_GetLogEntry(n)->kind == FIELD_EFFECT_RADAR_PATCH ? 1 : 0;
    }
    EXPECT_EQ(rustles, 4u);
    sGround.hiddenTiles.insert({ radar->patches[0].x, radar->patches[0].z });
    GrassRadar_Update(&world.field);
    EXPECT_EQ(radar->patches[0].found, 0u);
    EXPECT_EQ(FoundCount(), 3u);
    EXPECT_EQ(GrassRadar_IsActive(radar), 1u);
    for (const GrassRadarPatch &patch : radar->patches) {
        sGround.hiddenTiles.insert({ patch.x, patch.z });
    }
    GrassRadar_Update(&world.field);
    EXPECT_EQ(GrassRadar_IsActive(radar), 0u) << "none left: the radar ends";
    // The flag is 1 again, the opposite of its value after a first patch has been entered.
    EXPECT_EQ(radar->firstPatch, 1u);
    for (const GrassRadarPatch &patch : radar->patches) {
        EXPECT_EQ(patch.effect, nullptr);
    }
}

TEST_F(GrassRadarTest, ChargeStepsAndAnUnchargedUse)
{
    Bag *bag = SaveData_GetBag(world.save);
    SpecialEncounters_SetRadarCharge(block, 48);
    GrassRadar_ChargeStep(&world.field);
    EXPECT_EQ(GrassRadar_GetCharge(&world.field), 48u) << "without the item";
    BagSlot *keyItems = Bag_GetPocket(bag, BAG_POCKET_KEY_ITEMS);
    keyItems[0].item = ITEM_GRASS_RADAR;
    keyItems[0].quantity = 1;
    GrassRadar_ChargeStep(&world.field);
    EXPECT_EQ(GrassRadar_GetCharge(&world.field), 49u);

    // Charge 49: no patches, and script 8970 hears that 1 step is left.
    world.AddPlayer(20, 20, 0);
    sStartedScript = 0;
    ScriptManager_SetStartHook(RecordStart);
    ASSERT_NE(GrassRadar_StartUse(&world.field), nullptr);
    FieldSystem_RunTasks(&world.field);
    EXPECT_EQ(sStartedScript, SCRIPT_GRASS_RADAR_CHARGING);
    EXPECT_EQ(FieldSystem_GetVarValue(&world.field, 0x8000), 1u);
    EXPECT_EQ(FoundCount(), 0u);
    EXPECT_EQ(GrassRadar_IsActive(radar), 0u);
    // The failed try costs nothing: the charge stays at 49.
    EXPECT_EQ(GrassRadar_GetCharge(&world.field), 49u);
    FieldSystem_EndScriptRun(&world.field);

    // The 50th step makes it usable; a further step keeps 50.
    GrassRadar_ChargeStep(&world.field);
    GrassRadar_ChargeStep(&world.field);
    EXPECT_EQ(GrassRadar_GetCharge(&world.field), 50u);
    // Written past the setter to show that the limit also holds when the charge is read.
    block->radarCharge = 200;
    EXPECT_EQ(GrassRadar_GetCharge(&world.field), 50u) << "a saved charge above 50";
}

} // namespace
