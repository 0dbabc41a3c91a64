/*
 * Builds small data archives in a temporary directory, loads maps from them and checks what the
 * map event record holds afterwards: counts, records, edits and the state left by a refused
 * member. The fixture gives each test a save container, a field heap and an unloaded record. Tests
 * that read archives call WriteMaps before MapEvents_Load, because the header table it installs
 * tells the loader which members belong to a map. The bg and coord matching tests skip loading and
 * pass their own arrays, with flags and variables taken from the save. Reports are counted by an
 * AssertCounter created just before the calls it is meant to watch.
 */
#include "game/field/map/map_events.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::ZoneEvents;

// Map 100 + n reads zone event member n, init-script member n and, when
// encounters[n] is set, encounter member n.
class MapEventsTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        // The heap has to exist before MapEvents_New, which is handed its id. A failed assertion
        // here skips the test body, but TearDown still runs.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        fieldSystem_.saveData = save_;
        fieldSystem_.location = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save_));
        MapEvents_New(&fieldSystem_, HEAP_ID_FIELD);
        ASSERT_NE(fieldSystem_.mapEvents, nullptr);
    }
    void TearDown() override
    {
        MapEvents_Free(&fieldSystem_);
        // Takes the pointer to table_ back out before the fixture and its vector are destroyed, so
        // that no later test reads freed bytes.
        MapHeader_SetTables(nullptr, nullptr);
    }

    // Each zone n becomes map 100 + n, so scripts needs a member for every zone. The encounter
    // list may be shorter, because maps beyond its end get 0xFFFF and read no encounter member.
    // The header table lives in table_, not in a local, so its bytes outlast this call.
    void WriteMaps(const std::vector<std::vector<u8>> &zones, const std::vector<std::vector<u8>> &scripts,
        const std::vector<std::vector<u8>> &encounters = {})
    {
        std::vector<std::pair<u32, test::MapHeaderRow>> rows;
        for (u32 n = 0; n < zones.size(); n++) {
            test::MapHeaderRow row;
            row.eventDataId = static_cast<u16>(n);
            row.initScriptFileId = static_cast<u16>(n);
            row.encounterDataId = n < encounters.size() ? static_cast<u16>(n) : 0xFFFF;
            rows.push_back({ 100 + n, row });
        }
        table_ = test::BuildMapHeaderTable({}, rows);
        MapHeader_SetTables(table_.data(), nullptr);
        test::WriteDataFile("fielddata/eventdata/zone_event.narc", test::BuildArchive(zones));
        test::WriteDataFile("fielddata/script/scr_seq.narc", test::BuildArchive(scripts));
        test::WriteDataFile("fielddata/encountdata/vd_enc_data.narc", test::BuildArchive(encounters));
    }

    // The numbers are picked for the tests that read them. Script 8003 is a hidden item, warp 1
    // leads to map 4095 through warp 256 and so takes the special location, and warp 2 pairs warp
    // 256 with an ordinary map and is refused. The second coord event has width 0, so no tile lies
    // inside it.
    static ZoneEvents Sample()
    {
        ZoneEvents events;
        events.bgs = { { 10, 0, 5, 6, 4 }, { 11, 1, 7, 6, 0 }, { 8003, 2, 9, 9, 4 } };
        events.objects = { { 1, 50, 2, 20, 1, 3, 4 }, { 7, 51, 3, 21, 0, 8, 8 } };
        events.warps = { { 2, 3, 200, 1 }, { 4, 5, 4095, 256 }, { 6, 7, 12, 256 } };
        events.coords = { { 30, 10, 10, 3, 2, 5, 0x4001 }, { 31, 0, 0, 0, 5, 0, 0 }, { 32, 20, 20, 1, 1, 7, 7 } };
        return events;
    }

    // Declared first, so the directory is destroyed after the other members.
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    FieldSystem fieldSystem_ {};
    std::vector<u8> table_;
};

// Empty arrays are given out as null pointers, not as pointers to zero records, so callers have to
// go by the counts.
TEST_F(MapEventsTest, AFileWithNoEventsGivesFourEmptyArrays)
{
    WriteMaps({ test::BuildZoneEvents({}) }, { {} });
    test::AssertCounter asserts;
    MapEvents_Load(&fieldSystem_, 100);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(MapEvents_GetBgEventCount(&fieldSystem_), 0u);
    EXPECT_EQ(MapEvents_GetObjectEventCount(&fieldSystem_), 0u);
    EXPECT_EQ(MapEvents_GetCoordEventCount(&fieldSystem_), 0u);
    EXPECT_EQ(MapEvents_GetBgEvents(&fieldSystem_), nullptr);
    EXPECT_EQ(MapEvents_GetObjectEvents(&fieldSystem_), nullptr);
    EXPECT_EQ(MapEvents_GetCoordEvents(&fieldSystem_), nullptr);
    EXPECT_EQ(MapEvents_GetWarp(&fieldSystem_, 0), nullptr);
    // The row names no encounter member here, yet the buffer can still be read and all of its 424
    // bytes are zero.
    const u8 *encounters = MapEvents_GetEncounterData(&fieldSystem_);
    EXPECT_EQ(std::vector<u8>(encounters, encounters + MAP_EVENTS_ENCOUNTER_SIZE), std::vector<u8>(424, 0));
    MapEvents_CreateMapObjects(&fieldSystem_);
}

TEST_F(MapEventsTest, RecordsReadWithTheirFieldsAndSettersChangeThem)
{
    // The 500 bytes are more than the record keeps. The values wrap at 256, so byte 423 holds 424
    // - 256 = 168, which the cast in the check below yields too.
    std::vector<u8> encounter(500);
    for (u32 i = 0; i < encounter.size(); i++) {
        encounter[i] = static_cast<u8>(i + 1);
    }
    WriteMaps({ test::BuildZoneEvents(Sample()) }, { { 3, 1, 4, 1, 5 } }, { encounter });
    MapEvents_Load(&fieldSystem_, 100);
    ASSERT_EQ(MapEvents_GetBgEventCount(&fieldSystem_), 3u);
    ASSERT_EQ(MapEvents_GetObjectEventCount(&fieldSystem_), 2u);
    ASSERT_EQ(MapEvents_GetCoordEventCount(&fieldSystem_), 3u);
    const BgEvent *bg = MapEvents_GetBgEvents(&fieldSystem_);
    EXPECT_EQ(bg[1].scriptId, 11);
    EXPECT_EQ(bg[1].kind, BG_EVENT_FACING_UP);
    EXPECT_EQ(bg[2].x, 9);
    const ObjectEvent *objects = MapEvents_GetObjectEvents(&fieldSystem_);
    EXPECT_EQ(objects[1].localId, 7);
    EXPECT_EQ(objects[1].graphicsId, 51);
    EXPECT_EQ(objects[1].scriptId, 21);
    EXPECT_EQ(objects[0].x, 3);
    EXPECT_EQ(objects[0].z, 4);
    const WarpEvent *warp = MapEvents_GetWarp(&fieldSystem_, 0);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->destMapId, 200);
    // Three warps are loaded, so index 3 is the first one past the end and gives null instead of a
    // record.
    EXPECT_EQ(MapEvents_GetWarp(&fieldSystem_, 3), nullptr);
    EXPECT_EQ(MapEvents_FindWarpAt(&fieldSystem_, 4, 5), 1);
    EXPECT_EQ(MapEvents_FindWarpAt(&fieldSystem_, 4, 6), -1);
    EXPECT_EQ(MapEvents_IsTileWithoutObjectEvent(&fieldSystem_, 8, 8), 0u);
    EXPECT_EQ(MapEvents_IsTileWithoutObjectEvent(&fieldSystem_, 8, 9), 1u);
    const u8 *scripts = MapEvents_GetInitScripts(&fieldSystem_);
    EXPECT_EQ(scripts[2], 4);
    // The member has five bytes, so index 5 is the first byte after it and must read as zero.
    EXPECT_EQ(scripts[5], 0);
    // Encounter data keeps its first 424 bytes.
    const u8 *encounters = MapEvents_GetEncounterData(&fieldSystem_);
    EXPECT_EQ(encounters[0], 1);
    EXPECT_EQ(encounters[423], static_cast<u8>(424));

    // Object events are picked by local id, not by index: id 7 is the second record and id 1 the
    // first. Warps and bg events further down are picked by index.
    EXPECT_EQ(MapEvents_SetObjectEventPosition(&fieldSystem_, 7, 30, 31), 1u);
    EXPECT_EQ(MapEvents_SetObjectEventDirection(&fieldSystem_, 7, 2), 1u);
    EXPECT_EQ(MapEvents_SetObjectEventMovementType(&fieldSystem_, 1, 9), 1u);
    // The pointers fetched before the edits show the new values, so the setters write into the
    // loaded arrays themselves.
    EXPECT_EQ(objects[1].x, 30);
    EXPECT_EQ(objects[1].z, 31);
    EXPECT_EQ(objects[1].direction, 2);
    EXPECT_EQ(objects[0].movementType, 9);
    EXPECT_EQ(MapEvents_SetWarpPosition(&fieldSystem_, 2, 40, 41), 1u);
    EXPECT_EQ(MapEvents_FindWarpAt(&fieldSystem_, 40, 41), 2);
    EXPECT_EQ(MapEvents_SetWarpDestMap(&fieldSystem_, 0, 300), 1u);
    EXPECT_EQ(MapEvents_SetWarpDestWarp(&fieldSystem_, 0, 4), 1u);
    EXPECT_EQ(warp->destMapId, 300);
    EXPECT_EQ(warp->destWarpId, 4);
    // Bg event positions are signed, so -3 has to come back as -3.
    EXPECT_EQ(MapEvents_SetBgEventPosition(&fieldSystem_, 0, -3, 70), 1u);
    EXPECT_EQ(bg[0].x, -3);
    // Created only now, so that just the three refused edits are counted. Local id 99 matches no
    // object, and index 3 is one past both the three warps and the three bg events. Each call
    // returns 0 and reports once.
    test::AssertCounter asserts;
    EXPECT_EQ(MapEvents_SetObjectEventPosition(&fieldSystem_, 99, 1, 1), 0u);
    EXPECT_EQ(MapEvents_SetWarpPosition(&fieldSystem_, 3, 1, 1), 0u);
    EXPECT_EQ(MapEvents_SetBgEventPosition(&fieldSystem_, 3, 1, 1), 0u);
    EXPECT_EQ(asserts.count(), 3);
    // A new load reads the file again.
    MapEvents_Load(&fieldSystem_, 100);
    // The edit had moved this object to x 30. The file's 8 is back, so edits last only until the
    // next load.
    EXPECT_EQ(MapEvents_GetObjectEvents(&fieldSystem_)[1].x, 8);
}

TEST_F(MapEventsTest, BgEventsMatchByFacingRuleAndHiddenItemsByTheirFlag)
{
    struct Case {
        u16 facing;
        bool up, down, left, right;
    };
    // The four flags stand in the order of the directions 0 to 3: up, down, left, right. The last
    // row has a facing value outside the named rules, which must accept no direction at all.
    const Case cases[] = {
        { BG_FACING_UP, true, false, false, false },
        { BG_FACING_RIGHT, false, false, false, true },
        { BG_FACING_LEFT, false, false, true, false },
        { BG_FACING_DOWN, false, true, false, false },
        { BG_FACING_ANY, true, true, true, true },
        { BG_FACING_LEFT_RIGHT, false, false, true, true },
        { BG_FACING_UP_DOWN, true, true, false, false },
        { 7, false, false, false, false },
    };
    VarsFlags *flags = SaveData_GetVarsFlags(save_);
    for (const Case &c : cases) {
        const BgEvent event { 40, BG_EVENT_NORMAL, 3, 4, 0, c.facing, {} };
        const bool expected[4] = { c.up, c.down, c.left, c.right };
        for (s32 direction = 0; direction < 4; direction++) {
            EXPECT_EQ(BgEvent_FacingAccepts(c.facing, direction), expected[direction]) << c.facing << " " << direction;
            // The search returns the script id of the matching event, or -1 when the tile fits but
            // the facing rule turns the direction down.
            EXPECT_EQ(MapEvents_FindBgEventAt(&event, 1, 3, 4, direction, flags), expected[direction] ? 40 : -1);
        }
        // One tile off in z fails whatever the facing rule says.
        EXPECT_EQ(MapEvents_FindBgEventAt(&event, 1, 3, 5, 0, flags), -1);
    }
    // A hidden item matches from any side until its flag (script - 7270) is set.
    const BgEvent items[] = { { 8003, BG_EVENT_HIDDEN_ITEM, 9, 9, 0, BG_FACING_UP, {} },
        { 12, BG_EVENT_FACING_UP, 9, 9, 0, BG_FACING_DOWN, {} } };
    // Direction 2 is left, while the item's rule is facing up and the second event's is facing
    // down. Only the hidden item can match here, so its facing rule is not looked at.
    EXPECT_EQ(MapEvents_FindBgEventAt(items, 2, 9, 9, 2, flags), 8003);
    // Sets flag 733. The item is then passed over and the search goes on to the second event on
    // the same tile, which accepts direction 1 (down) but not direction 2.
    VarsFlags_SetFlag(flags, 8003 - 7270);
    EXPECT_EQ(MapEvents_FindBgEventAt(items, 2, 9, 9, 1, flags), 12);
    EXPECT_EQ(MapEvents_FindBgEventAt(items, 2, 9, 9, 2, flags), -1);
    // This search takes no direction and ignores the second event's facing rule. With a count of 1
    // only the hidden item is left, and that kind does not match.
    EXPECT_EQ(MapEvents_FindFacingUpBgEventAt(items, 2, 9, 9), 12);
    EXPECT_EQ(MapEvents_FindFacingUpBgEventAt(items, 1, 9, 9), -1);
}

TEST_F(MapEventsTest, CoordEventsMatchInsideTheirAreaWhenTheVariableHoldsTheValue)
{
    const ZoneEvents sample = Sample();
    std::vector<CoordEvent> coords;
    for (const test::CoordRecord &c : sample.coords) {
        // CoordEvent has one field more than the record it is built from, and that field is filled
        // with 0. The value also comes before the variable id.
        coords.push_back({ c.scriptId, c.x, c.z, c.width, c.depth, 0, c.value, c.varId });
    }
    VarsFlags *flags = SaveData_GetVarsFlags(save_);
    *VarsFlags_GetVarAddress(flags, 0x4001) = 4;
    // The tile lies inside the first area, but the variable holds 4 and the event wants 5, so
    // nothing matches.
    EXPECT_EQ(MapEvents_FindCoordEventAt(&fieldSystem_, coords.data(), 3, 10, 10), -1);
    *VarsFlags_GetVarAddress(flags, 0x4001) = 5;
    struct Case {
        s32 x, z, script;
    };
    // The first area starts at 10,10 and is 3 wide and 2 deep, so it covers x 10 to 12 and z 10 to
    // 11; 13 and 12 are the first values outside. The event at 0,0 has width 0 and matches
    // nowhere. The one at 20,20 covers a single tile, and its variable id 7 reads as the value 7
    // without being stored first.
    const Case cases[] = { { 10, 10, 30 }, { 12, 11, 30 }, { 13, 10, -1 }, { 10, 12, -1 }, { 9, 10, -1 },
        { 0, 0, -1 }, { 0, 3, -1 }, { 20, 20, 32 }, { 21, 20, -1 } };
    for (const Case &c : cases) {
        EXPECT_EQ(MapEvents_FindCoordEventAt(&fieldSystem_, coords.data(), 3, c.x, c.z), c.script) << c.x << "," << c.z;
    }
}

TEST_F(MapEventsTest, WarpDestinationsAndTheSpecialLocation)
{
    WriteMaps({ test::BuildZoneEvents(Sample()) }, { {} });
    MapEvents_Load(&fieldSystem_, 100);
    const Location special { 77, 2, 11, 12, 3 };
    FieldSaveState_SetSpecialLocation(SaveData_GetFieldSaveState(save_), &special);
    Location out { 1, 1, 1, 1, 1 };
    ASSERT_TRUE(MapEvents_GetWarpDestination(&fieldSystem_, 0, &out));
    EXPECT_EQ(out.mapId, 200);
    EXPECT_EQ(out.warpId, 1);
    // Warp 1 names map 4095 and warp 256, so the whole location comes from the save's special
    // location: map 77 and z 12, not 4095.
    ASSERT_TRUE(MapEvents_GetWarpDestination(&fieldSystem_, 1, &out));
    EXPECT_EQ(out.mapId, 77);
    EXPECT_EQ(out.z, 12);
    test::AssertCounter asserts;
    // Filled with ones again, so that the last check can show that a refused warp leaves the
    // output untouched.
    out = { 1, 1, 1, 1, 1 };
    EXPECT_FALSE(MapEvents_GetWarpDestination(&fieldSystem_, 2, &out)); // warp 256 to map 12
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_FALSE(MapEvents_GetWarpDestination(&fieldSystem_, 3, &out)); // no such warp
    // The count stays at 1: an index past the warps is turned down quietly, unlike the bad
    // destination before it.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(out.mapId, 1);
}

// Every refused member is loaded right after a good one, so records left over from the earlier map
// would show up in the checks.
TEST_F(MapEventsTest, HostileMembersAreRefusedAndLeaveEmptyEvents)
{
    // An otherwise valid empty member grown to 2,048 bytes, the first size that is refused; the
    // next one is a byte shorter and still loads.
    std::vector<u8> big = test::BuildZoneEvents({});
    big.resize(2048);
    std::vector<u8> largest = test::BuildZoneEvents({});
    largest.resize(2047);
    std::vector<u8> countsPast = test::BuildZoneEvents(Sample());
    test::PutU32(countsPast, 0, 100); // 100 bg events do not fit
    std::vector<u8> hugeCount = test::BuildZoneEvents(Sample());
    // With this count, the records' size in bytes no longer fits in 32 bits, so a bounds check
    // done on a wrapped product would let it through.
    test::PutU32(hugeCount, 0, 0xFFFFFFFF);
    // Two bytes are cut from the end, so the last coord record is incomplete although its count is
    // intact.
    std::vector<u8> cutCoords = test::BuildZoneEvents(Sample());
    cutCoords.resize(cutCoords.size() - 2);
    // Twelve bytes hold three 32-bit counts and end where the fourth should start.
    std::vector<u8> noCoordCount = test::BuildZoneEvents({});
    noCoordCount.resize(12);
    const std::vector<std::vector<u8>> zones = { test::BuildZoneEvents(Sample()), largest, big, countsPast, hugeCount,
        cutCoords, noCoordCount };
    // Gives each zone an empty init-script member. These load without a report, so the single
    // report counted below belongs to the zone events.
    WriteMaps(zones, std::vector<std::vector<u8>>(zones.size()));
    MapEvents_Load(&fieldSystem_, 101);
    EXPECT_EQ(MapEvents_GetBgEventCount(&fieldSystem_), 0u); // 2,047 bytes are taken
    for (u32 member = 2; member < zones.size(); member++) {
        MapEvents_Load(&fieldSystem_, 100);
        ASSERT_EQ(MapEvents_GetObjectEventCount(&fieldSystem_), 2u);
        test::AssertCounter asserts;
        MapEvents_Load(&fieldSystem_, 100 + member);
        EXPECT_EQ(asserts.count(), 1) << member;
        const MapEvents *events = fieldSystem_.mapEvents;
        EXPECT_EQ(events->bgCount + events->objectCount + events->warpCount + events->coordCount, 0u) << member;
        EXPECT_EQ(events->bgEvents, nullptr) << member;
        EXPECT_EQ(events->warps, nullptr) << member;
        // Byte 4 is the first one after the leading bg count and is not zero in the sample, so a
        // zero shows that the image was cleared.
        EXPECT_EQ(events->image[4], 0) << member; // nothing of the earlier file
        EXPECT_EQ(MapEvents_GetWarp(&fieldSystem_, 0), nullptr);
    }
}

// The buffer has 256 bytes but takes at most 255 from the file, so a zero byte always follows the
// scripts.
TEST_F(MapEventsTest, InitScriptsOfTwoHundredFiftySixBytesAreRefused)
{
    WriteMaps({ test::BuildZoneEvents({}), test::BuildZoneEvents({}) },
        { std::vector<u8>(255, 7), std::vector<u8>(256, 9) });
    MapEvents_Load(&fieldSystem_, 100);
    EXPECT_EQ(MapEvents_GetInitScripts(&fieldSystem_)[254], 7);
    EXPECT_EQ(MapEvents_GetInitScripts(&fieldSystem_)[255], 0);
    test::AssertCounter asserts;
    MapEvents_Load(&fieldSystem_, 101);
    EXPECT_EQ(asserts.count(), 1);
    const u8 *scripts = MapEvents_GetInitScripts(&fieldSystem_);
    // Map 100 had filled the buffer with sevens. After the refusal neither those nor the nines of
    // the refused member may be left.
    EXPECT_EQ(std::vector<u8>(scripts, scripts + MAP_EVENTS_INIT_SCRIPTS_SIZE), std::vector<u8>(256, 0));
}

// A second MapEvents_New keeps the record already there and reports it. Load, the init-script
// getter and Free then each report once for a field system without a record, which takes the count
// from 1 to 4.
TEST_F(MapEventsTest, ASecondRecordOrAMissingOneIsReported)
{
    test::AssertCounter asserts;
    MapEvents *first = fieldSystem_.mapEvents;
    MapEvents_New(&fieldSystem_, HEAP_ID_FIELD);
    EXPECT_EQ(fieldSystem_.mapEvents, first);
    EXPECT_EQ(asserts.count(), 1);
    FieldSystem none {};
    MapEvents_Load(&none, 100);
    EXPECT_EQ(MapEvents_GetInitScripts(&none), nullptr);
    MapEvents_Free(&none);
    EXPECT_EQ(asserts.count(), 4);
}

} // namespace
