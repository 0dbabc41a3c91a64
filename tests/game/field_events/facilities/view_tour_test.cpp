// The remote view tour's stops (spots of member 11, the player's tile and
// the map of each stop) and the creature picked at a stop.
#include "game/field_events/facilities/view_tour.h"

#include "game/data/blocks/block_access.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/field_events/facilities/creature_view.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "support/archive_builder.h"
#include "support/encounter_builder.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/map_data_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The player's map in every test here. It is also the key of the header row that gives the map its
// encounter table in the species test.
constexpr u32 kTourMap = 20;

// Packs a tile as the spot list stores it, x in the low half and z in the high half, so Spot(5, 6)
// is 0x00060005. An x above 0xFFFF would spill into z.
u32 Spot(u32 x, u32 z)
{
    return x | z << 16;
}

class ViewTourTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // The x values rise by two, so all spots differ and a repeated spot can only come from a
        // repeated draw.
        for (u32 i = 0; i < VIEW_TOUR_SPOT_COUNT; i++) {
            spots_.push_back(Spot(i * 2, 40 + i)); // x 0-70: cells 0-2, z 40-75: cells 1-2
        }
        WriteSpots(spots_);
        // Matrix 240: 3 x 3 cells of maps 600 + cell; the loaded matrix maps 700 + cell.
        std::vector<u16> ids;
        // The id tells both matrix and cell, counted row by row: cell (1, 2) is 2 * 3 + 1 = 7,
        // thus 607 from the archive and 707 from the loaded matrix.
        for (u16 cell = 0; cell < 9; cell++) {
            ids.push_back(static_cast<u16>(600 + cell));
        }
        // Index 240 needs 241 members; the others are 1 x 1 fillers that hold none of the expected
        // map ids.
        std::vector<std::vector<u8>> matrices(241, test::BuildMatrixMember({ 1, 1, "x", {}, {}, { 1 } }));
        matrices[240] = test::BuildMatrixMember({ 3, 3, "tour", ids, {}, std::vector<u16>(9, 1) });
        test::WriteDataFile("fielddata/mapmatrix/map_matrix.narc", test::BuildArchive(matrices));
        field_.mapMatrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD);
        field_.mapMatrix->width = 3;
        field_.mapMatrix->height = 3;
        for (u32 cell = 0; cell < 9; cell++) {
            field_.mapMatrix->mapIds[cell] = static_cast<u16>(700 + cell);
        }
        // The player's x is odd and every listed x is even, so this tile can't be mistaken for a
        // drawn spot.
        location_.mapId = kTourMap;
        location_.x = 17;
        location_.z = 23;
    }
    void TearDown() override
    {
        MapMatrix_Free(field_.mapMatrix);
        field_.mapMatrix = nullptr;
        // The species test registers a table held by a local vector, which is gone by now;
        // clearing the pointer keeps the next test from reading it.
        MapHeader_SetTables(nullptr, nullptr);
        test::ScriptFixture::TearDown();
    }
    void WriteSpots(const std::vector<u32> &spots)
    {
        // Twelve members make indices 9 to 11 valid; those not filled below stay empty lists.
        std::vector<std::vector<u8>> lists(12, test::BuildWordList({}));
        lists[VIEW_TOUR_SPOT_MEMBER] = test::BuildWordList(spots);
        // Every entry of a zone list is the same species, so the picked number tells which list
        // was used, whatever entry the lookup takes.
        lists[9] = test::BuildWordList(std::vector<u32>(32, 409)); // the zone's lists
        lists[10] = test::BuildWordList(std::vector<u32>(32, 410));
        test::WriteGameArchive(106, lists);
    }

    std::vector<u32> spots_;
};

// Replays the random draws by hand and expects the tour to make the same ones: one per stop, in
// stop order, with nothing drawn before or between them.
TEST_F(ViewTourTest, FiveSpotsOfTheListAndThePlayersTileLast)
{
    u32 withRepeat = 0;
    for (u32 seed = 0; seed < 60; seed++) {
        Random_SetSeed(seed);
        std::vector<u32> expected;
        for (u32 stop = 0; stop < VIEW_TOUR_STOPS; stop++) {
            expected.push_back(spots_[Random_Below(VIEW_TOUR_SPOT_COUNT)]);
        }
        // The same seed again, so that the tour starts from the state the expected draws started
        // from.
        Random_SetSeed(seed);
        ViewTour *tour = ViewTour_New(HEAP_ID_FIELD, &field_);
        ASSERT_NE(tour, nullptr);
        std::set<u32> distinct;
        for (u32 stop = 0; stop < VIEW_TOUR_STOPS; stop++) {
            ASSERT_EQ(Spot(tour->spots[stop].x, tour->spots[stop].z), expected[stop]) << "seed " << seed;
            distinct.insert(expected[stop]);
        }
        // Adds one for each seed whose stops share a spot. With five draws from 36 spots about a
        // quarter of the seeds should do so, hence the loose check after the loop.
        withRepeat += distinct.size() < VIEW_TOUR_STOPS;
        EXPECT_EQ(tour->spots[VIEW_TOUR_RETURN_STOP].x, 17);
        EXPECT_EQ(tour->spots[VIEW_TOUR_RETURN_STOP].z, 23);
        ViewTour_Free(tour);
    }
    EXPECT_GT(withRepeat, 0u) << "the same spot may come twice";
}

// Overwrites the random spots with known tiles, then checks that the map comes from the cell a
// tile falls in. Cells are 32 tiles wide: (40, 70) is cell 7 and (70, 33) is 1 * 3 + 2 = cell 5.
TEST_F(ViewTourTest, EachStopsLocationTakesItsMapFromTheRightMatrix)
{
    ViewTour *tour = ViewTour_New(HEAP_ID_FIELD, &field_);
    ASSERT_NE(tour, nullptr);
    tour->spots[0] = { 40, 70 };  // cell (1, 2)
    tour->spots[3] = { 70, 33 };  // cell (2, 1)
    struct Case {
        u32 stop;
        Location location;
    };
    // A 600 id can only come from matrix 240 and a 700 id only from the loaded one; the return
    // stop looks up neither and keeps the player's own map.
    const Case cases[] = {
        { 0, { 600 + 7, -1, 40, 70, 0 } },
        { 3, { 700 + 5, -1, 70, 33, 0 } },
        { 5, { kTourMap, -1, 17, 23, 0 } },
    };
    for (const Case &c : cases) {
        ViewTour_MakeLocation(c.stop, tour);
        const Location *at = ViewTour_GetLocation(tour);
        EXPECT_EQ(at->mapId, c.location.mapId) << "stop " << c.stop;
        EXPECT_EQ(at->warpId, -1);
        EXPECT_EQ(at->x, c.location.x);
        EXPECT_EQ(at->z, c.location.z);
        EXPECT_EQ(at->direction, 0);
    }
    // The last case left the return stop's location in place, so kTourMap still being there shows
    // that nothing was written.
    ViewTour_MakeLocation(6, tour); // no such stop: unchanged
    EXPECT_EQ(ViewTour_GetLocation(tour)->mapId, kTourMap);
    ViewTour_Free(tour);
}

TEST_F(ViewTourTest, AShortSpotListLeavesTheMissingSpotsAtTheOrigin)
{
    // Replaces the archive from SetUp with a one-entry list, which must happen before a tour is
    // made from it.
    WriteSpots({ Spot(5, 6) });
    for (u32 seed = 0; seed < 20; seed++) {
        Random_SetSeed(seed);
        ViewTour *tour = ViewTour_New(HEAP_ID_FIELD, &field_);
        ASSERT_NE(tour, nullptr);
        for (u32 stop = 0; stop < VIEW_TOUR_STOPS; stop++) {
            const u32 spot = Spot(tour->spots[stop].x, tour->spots[stop].z);
            // A draw may hit the single entry or miss it, so both values pass; anything else would
            // be data from beyond the list.
            ASSERT_TRUE(spot == Spot(5, 6) || spot == 0) << spot;
        }
        ViewTour_Free(tour);
    }
}

// Gives each land slot its own species, so that the set of picks shows which slots were used and
// which were replaced by time of day or by the zone's list.
TEST_F(ViewTourTest, TheSpeciesComeFromTheMapsLandSlotsWithTheirReplacements)
{
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2010, 6, 1, 12, 0, 0); // day
    Clock_Init();
    test::EncounterTableParts parts;
    for (u32 i = 0; i < 12; i++) {
        parts.landSpecies[i] = 100 + i;
        parts.landLevel[i] = 5;
    }
    // The time of day replaces slots 2 and 3, so 202 and 203 appear by day in place of 102 and
    // 103.
    parts.day[0] = 202;
    parts.day[1] = 203;
    parts.night[0] = 302;
    parts.night[1] = 303;
    // Marker species for a source that must stay unused: the exact set below fails if 508 or 509
    // is ever picked.
    for (auto &pair : parts.secondSlot) {
        pair[0] = 508;
        pair[1] = 509;
    }
    // Table 0 stays empty and the header row points to 1, so a wrong table index can't give the
    // expected species.
    std::vector<std::vector<u8>> tables(2, test::BuildEncounterTable({}));
    tables[1] = test::BuildEncounterTable(parts);
    test::WriteDataFile("fielddata/encountdata/vd_enc_data.narc", test::BuildArchive(tables));
    test::MapHeaderRow row;
    row.encounterDataId = 1;
    const std::vector<u8> headers = test::BuildMapHeaderTable({}, { { kTourMap, row } });
    MapHeader_SetTables(headers.data(), nullptr);

    const auto picks = [&]() {
        std::set<u32> seen;
        // Enough picks for a rarely chosen slot to turn up, since the first check needs the
        // complete set.
        for (int i = 0; i < 3000; i++) {
            seen.insert(ViewTour_PickSpecies(&field_));
        }
        return seen;
    };
    // Slots 6 and 7 both give the zone's 410, written twice to keep one entry per slot; the set
    // holds it once, leaving eleven species.
    EXPECT_EQ(picks(), (std::set<u32> { 100, 101, 202, 203, 104, 105, 410, 410, 108, 109, 110, 111 }));
    IndexProgress_EnableNational(SaveData_GetIndexProgress(save_));
    const std::set<u32> national = picks();
    EXPECT_TRUE(national.count(409)) << "the zone's national list";
    EXPECT_FALSE(national.count(410));
    clock.SetUtc(2010, 6, 1, 22, 0, 0); // night
    // The clock is set up again after the host time changes, as it was for the daytime picks.
    Clock_Init();
    const std::set<u32> night = picks();
    EXPECT_TRUE(night.count(302) && night.count(303));
    EXPECT_FALSE(night.count(202));
}

TEST_F(ViewTourTest, TheViewsGenderFollowsTheRatioAndItsStopTakesANextFrame)
{
    // Species 25 keeps the default ratio of 127, which allows both genders; the three records
    // changed below each allow just one result.
    std::vector<test::Bytes> species(SPECIES_COUNT + 1, test::SpeciesRecord({ .genderRatio = 127 }));
    species[81] = test::SpeciesRecord({ .genderRatio = 255 });
    species[32] = test::SpeciesRecord({ .genderRatio = 0 });
    species[29] = test::SpeciesRecord({ .genderRatio = 254 });
    test::WriteGameArchive(2, species);
    CreatureView *view = CreatureView_New(HEAP_ID_FIELD);
    ASSERT_NE(view, nullptr);
    for (auto [kind, gender] : { std::pair { 81u, 2u }, { 32u, 0u }, { 29u, 1u } }) {
        // Loads repeatedly because a single load could give the right gender by chance.
        for (int i = 0; i < 5; i++) {
            CreatureView_Load(view, kind);
            EXPECT_EQ(view->gender, gender) << kind;
        }
    }
    std::set<u32> mixed;
    for (int i = 0; i < 40; i++) {
        CreatureView_Load(view, 25);
        mixed.insert(view->gender);
    }
    EXPECT_EQ(mixed, (std::set<u32> { 0, 1 }));

    // The count before the start is the baseline for both ways of ending the view: by its own stop
    // and by being freed while running.
    const u16 before = SysTask_GetUsedCount(SysTask_GetMainList());
    CreatureView_Start(view);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_FALSE(CreatureView_IsStopped(view));
    CreatureView_Stop(view);
    EXPECT_FALSE(CreatureView_IsStopped(view)) << "not before the task runs again";
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_TRUE(CreatureView_IsStopped(view));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), before) << "the task removed itself";
    CreatureView_Start(view);
    CreatureView_Free(view); // a running view ends its task
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), before);
}

} // namespace
