/*
 * Tests hidden items: the values their scripts start with, the range of each item, the list of
 * those near the player, and the found flags that the daily respawn clears. One index ties these
 * together: script 8000 + index goes with flag 730 + index, so index 4 is script 8004 and flag
 * 734. The tests write the script archive or event file they need before any code reads it. For
 * the respawn they work out the same random draws beside the code, so the order and number of
 * draws count.
 */
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/field/hidden_items.h"
#include "game/system/numbers/random.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

class HiddenItemsTest : public test::ScriptFixture {};

// File 408: scripts 8000-8299, each copying 0x8000-0x8002 into 0x4000-0x4002.
std::vector<u8> HiddenItemScripts()
{
    ScriptBuilder b;
    // Opening 300 scripts with no command between them makes them all begin at the same place, so
    // each number from 8000 to 8299 runs the one body below.
    for (int i = 0; i < 300; ++i) {
        b.Script();
    }
    b.Op(ScriptOp::CopyVar).Var(0x4000).Var(0x8000).Op(ScriptOp::CopyVar).Var(0x4001).Var(0x8001);
    b.Op(ScriptOp::CopyVar).Var(0x4002).Var(0x8002).Op(ScriptOp::End);
    return b.Build();
}

TEST_F(HiddenItemsTest, AHiddenItemRunStartsWithItsItemQuantityAndFoundFlag)
{
    test::WriteScriptArchive({ { 408, HiddenItemScripts() } });
    struct Case {
        u16 script;
        u16 item, quantity, flag;
    };
    const Case cases[] = {
        { 8004, 38, 1, 734 },
        { 8000, 41, 1, 730 },
        { 8167, 94, 3, 897 },
        { 8187, 94, 3, 917 },
        { 8228, 81, 1, 958 },
        { 8256, 28, 1, 986 },
        { 8283, 92, 1, 1013 },
        { 8229, 0, 0, 0 }, // no row: the specials stay 0
    };
    for (const Case &c : cases) {
        // Cleared for each case, or values left by the one before could pass for this one's.
        for (u16 var : { 0x4000, 0x4001, 0x4002 }) {
            Var(var) = 0;
        }
        ScriptManager_Start(&field_, c.script, nullptr);
        Frame();
        EXPECT_EQ(Var(0x4000), c.item) << c.script;
        EXPECT_EQ(Var(0x4001), c.quantity) << c.script;
        EXPECT_EQ(Var(0x4002), c.flag) << c.script;
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
    }
    EXPECT_EQ(Script_GetHiddenItemIndex(8004), 4);
    EXPECT_EQ(Script_GetHiddenItemFlag(8004), 734);
}

TEST_F(HiddenItemsTest, RangesByRowAndNoneWithoutARow)
{
    struct Case {
        u16 script;
        u8 range;
    };
    const Case cases[] = { { 8000, 2 }, { 8001, 0 }, { 8002, 0 }, { 8021, 1 }, { 8026, 1 }, { 8027, 2 },
        { 8211, 0 }, { 8215, 1 }, { 8228, 2 }, { 8256, 2 }, { 8283, 2 } };
    for (const Case &c : cases) {
        EXPECT_EQ(HiddenItem_GetRange(c.script), c.range) << c.script;
    }
    // A range of 0 is also a real value, as for 8001, so it is the report that tells a missing row
    // apart. The four calls below add one report each, the last because it gets no script manager.
    test::AssertCounter asserts;
    EXPECT_EQ(HiddenItem_GetRange(8229), 0);
    EXPECT_EQ(HiddenItem_GetRange(8255), 0);
    EXPECT_EQ(HiddenItem_GetRange(100), 0);
    EXPECT_EQ(ScriptManager_SetHiddenItemSpecials(nullptr, 8004), 0u);
    EXPECT_EQ(asserts.count(), 4);
}

TEST_F(HiddenItemsTest, TheNearbyListAroundThePlayerAtThreeThree)
{
    test::ZoneEvents events;
    // Places in the list are relative to the player, whose own tile is column 7, row 7: column = x
    // - 3 + 7 and row = z - 3 + 7. The event at (0, 0) becomes (4, 4), and (10, 9) becomes (14,
    // 13), the last column and row still listed.
    events.bgs = {
        { 8004, BG_EVENT_HIDDEN_ITEM, 0, 0, 4 },    // column 4, row 4
        { 8001, BG_EVENT_HIDDEN_ITEM, 10, 9, 4 },   // column 14, row 13: range 0
        { 8021, BG_EVENT_HIDDEN_ITEM, 11, 3, 4 },   // one column too far right
        { 8022, BG_EVENT_HIDDEN_ITEM, 3, 10, 4 },   // one row too far down
        { 8023, BG_EVENT_HIDDEN_ITEM, -1, 3, 4 },   // left of column 0
        { 8024, BG_EVENT_NORMAL, 3, 3, 4 },         // a sign
        { 8025, BG_EVENT_HIDDEN_ITEM, 4, 4, 4 },    // found already
        { 8229, BG_EVENT_HIDDEN_ITEM, 3, 3, 4 },    // no row: range 0
        { 1, BG_EVENT_HIDDEN_ITEM, 2, 2, 4 },       // not a hidden-item script
    };
    test::WriteDataFile("fielddata/eventdata/zone_event.narc",
        test::BuildArchive({ test::BuildZoneEvents({}), test::BuildZoneEvents(events) }));
    test::WriteScriptArchive({});
    MapEvents_New(&field_, HEAP_ID_FIELD);
    MapEvents_Load(&field_, test::kScriptTestMap);
    FieldSystem_SetFlag(&field_, Script_GetHiddenItemFlag(8025));
    // 7270 is 8000 - 730, so script 1 gives 1 - 7270 = -7269, which is 58267 in 16 bits. Its event
    // is still listed after this call.
    FieldSystem_SetFlag(&field_, static_cast<u16>(1 - 7270)); // no storage: reads clear
    MapObjectManager *objects = MapObjectManager_New(&field_, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
    PlayerSaveState saveState {};
    PlayerAvatar *avatar = PlayerAvatar_New(objects, 3, 3, 0, PLAYER_FORM_WALKING, 0, 0, &saveState);
    ASSERT_NE(avatar, nullptr);
    field_.playerAvatar = avatar;
    HiddenItemNearby *list = FieldSystem_GetNearbyHiddenItems(&field_, HEAP_ID_FIELD);
    ASSERT_NE(list, nullptr);
    std::vector<std::vector<int>> got;
    for (const HiddenItemNearby *entry = list; entry->column != -1; ++entry) {
        got.push_back({ entry->column, entry->row, entry->range });
    }
    const std::vector<std::vector<int>> expected = { { 4, 4, 2 }, { 14, 13, 0 }, { 7, 7, 0 }, { 6, 6, 0 } };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(list[got.size()].row, -1);
    EXPECT_EQ(list[got.size()].range, 255);
    // The block has room for each bg event and the terminator, 9 + 1 = 10 entries, though only
    // four events passed.
    EXPECT_EQ(Heap_GetBlockSize(list) >= sizeof(HiddenItemNearby) * (events.bgs.size() + 1), true);
    Heap_Free(list);
    // Cleared first, so that the field does not point at a deleted avatar. The avatar then goes
    // before the object manager it was made with.
    field_.playerAvatar = nullptr;
    PlayerAvatar_Delete(avatar);
    MapObjectManager_DeleteAll(objects);
    MapObjectManager_Free(objects);
    // No bg events: only the terminator.
    test::WriteDataFile("fielddata/eventdata/zone_event.narc",
        test::BuildArchive({ test::BuildZoneEvents({}), test::BuildZoneEvents({}) }));
    MapEvents_Load(&field_, test::kScriptTestMap);
    list = FieldSystem_GetNearbyHiddenItems(&field_, HEAP_ID_FIELD);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].column, -1);
    Heap_Free(list);
    MapEvents_Free(&field_);
}

TEST_F(HiddenItemsTest, TheDailyRespawnFollowsTheSeededGenerator)
{
    // Each of the four rows pairs an item with a map. A drawn row is left alone when its map is
    // the current one; map 293 has two rows.
    const u16 mapRowIndexes[] = { 52, 53, 54, 55 };
    const u16 mapRowMaps[] = { 291, 292, 293, 293 };
    const u16 others[] = { 58, 59, 219, 220, 221, 222 };
    // Map 100 matches no row, 293 two and 291 one, while 256 skips the second pair of draws.
    for (s32 map : { 100, 293, 291, 256 }) {
        for (u32 seed : { 1u, 12345u, 0xDEADBEEFu }) {
            for (u16 index : mapRowIndexes) {
                FieldSystem_SetFlag(&field_, static_cast<u16>(730 + index));
            }
            for (u16 index : others) {
                FieldSystem_SetFlag(&field_, static_cast<u16>(730 + index));
            }
            location_.mapId = map;
            // The generator written out: state * 1103515245 + 24691, top half.
            u32 state = seed;
            auto next = [&state]() {
                state = state * 1103515245u + 24691u;
                return static_cast<u16>(state >> 16);
            };
            std::vector<bool> expectCleared(1014, false);
            for (int i = 0; i < 2; ++i) {
                // With seed 1 the first state is 1103539936, its top half 16838, and 16838 & 3 =
                // 2. Row 2 has index 54 and map 293, so this draw clears flag 784 on map 100 but
                // not on 293. The draw is used up either way.
                const u32 row = next() & 3;
                if (mapRowMaps[row] != map) {
                    expectCleared[730 + mapRowIndexes[row]] = true;
                }
            }
            if (map != 256) {
                for (int i = 0; i < 2; ++i) {
                    // Both draws may pick the same item, and then only one of the six flags is
                    // cleared.
                    expectCleared[730 + others[next() % 6]] = true;
                }
            }
            Random_SetSeed(seed);
            FieldSystem_RespawnHiddenItems(&field_);
            for (u16 index : mapRowIndexes) {
                EXPECT_EQ(!Flag(static_cast<u16>(730 + index)), expectCleared[730 + index]) << map << " " << seed;
            }
            for (u16 index : others) {
                EXPECT_EQ(!Flag(static_cast<u16>(730 + index)), expectCleared[730 + index]) << map << " " << seed;
            }
        }
    }
    // Its second half alone draws nothing on map 256.
    location_.mapId = 256;
    Random_SetSeed(77);
    FieldSystem_ClearRandomDailyFlags(&field_);
    EXPECT_EQ(Random_GetSeed(), 77u);
    location_.mapId = 100;
    for (u16 index : others) {
        FieldSystem_SetFlag(&field_, static_cast<u16>(730 + index));
    }
    FieldSystem_ClearRandomDailyFlags(&field_);
    // No new seed was set: the generator still stands at 77, because the call on map 256 drew
    // nothing.
    u32 state = 77;
    std::vector<u16> cleared;
    for (int i = 0; i < 2; ++i) {
        state = state * 1103515245u + 24691u;
        cleared.push_back(others[(state >> 16) % 6]);
    }
    for (u16 index : others) {
        const bool expectClear = index == cleared[0] || index == cleared[1];
        EXPECT_EQ(!Flag(static_cast<u16>(730 + index)), expectClear) << index;
    }
    location_.mapId = test::kScriptTestMap;
}

} // namespace
