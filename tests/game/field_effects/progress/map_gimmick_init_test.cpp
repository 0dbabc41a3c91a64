// The initialisers of gimmick kinds 1-10: the slot cleared, the kind
// stored, the first values of its data.
#include "game/field_effects/progress/map_gimmick_init.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/records/misc_data.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs the initialisers on the gimmick slot of a real save. They read the player's place through
// field_.location, which points at location_, so a test picks another map or row by changing
// location_ alone.
class MapGimmickInitTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        field_.saveData = save_;
        location_ = { 100, -1, 5, 21, 0 };
        field_.location = &location_;
    }
    MapGimmickState *State() { return static_cast<MapGimmickState *>(SaveData_GetMapGimmickState(save_)); }
    // Reads the n-th 32-bit word of the data. The slot is a byte array, and memcpy reads it
    // without relying on its alignment.
    u32 Word(u32 n)
    {
        u32 value = 0;
        std::memcpy(&value, State()->data + 4 * n, 4);
        return value;
    }
    // Leftovers of another kind that every initialiser must clear.
    void Dirty()
    {
        // Kind 9 and the 0xAB pattern differ from what the tested initialisers store, so a byte
        // left unwritten shows up.
        State()->kind = 9;
        std::memset(State()->data, 0xAB, sizeof State()->data);
    }
    // from is a byte offset, not a word index: RestZero(4) covers everything after Word(0).
    bool RestZero(u32 from)
    {
        for (u32 i = from; i < MAP_GIMMICK_DATA_SIZE; ++i) {
            if (State()->data[i] != 0) {
                return false;
            }
        }
        return true;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Location location_ {};
    FieldSystem field_ {};
};

TEST_F(MapGimmickInitTest, EachKindClearsTheSlotAndSetsItsFirstValues)
{
    struct Case {
        void (*init)(FieldSystem *);
        u32 kind;
        u32 word0;
    };
    // Kind 3 starts with ten bits set, together 0xAD0DC0; the other words are small numbers or 0.
    const Case cases[] = {
        { MapGimmick_InitLevelSwitches, 1, 1 },
        { MapGimmick_InitRandomExit, 2, 0 },
        { MapGimmick_InitLiftPlatforms, 3, (1u << 6) | (1u << 7) | (1u << 8) | (1u << 10) | (1u << 11) | (1u << 16)
                | (1u << 18) | (1u << 19) | (1u << 21) | (1u << 23) },
        { MapGimmick_InitSlidingBlocks, 4, 0 },
        { MapGimmick_InitPropPosition, 6, 2 },
        { MapGimmick_InitClockRoom, 8, 0 },
    };
    for (const Case &c : cases) {
        // Needed before each case: a slot already zeroed by the last one would hide a missing
        // clear, and kind 6 keeps its data when it finds its own kind stored.
        Dirty();
        c.init(&field_);
        EXPECT_EQ(State()->kind, c.kind);
        EXPECT_EQ(Word(0), c.word0) << c.kind;
        EXPECT_TRUE(RestZero(4)) << c.kind;
    }
}

// Word 0 is the start position and word 1 the variant. The position depends on the entry row:
// variant 0 gives 2 at z 15 but 0 at z 14, and variant 1 gives 1 at z 20 but 0 at z 21.
TEST_F(MapGimmickInitTest, TurningPropsStartTurnedBackOnTheirVariantsRowAndRefuseAVariantAboveTwo)
{
    struct Case {
        u32 variant;
        s32 z;
        u32 position;
    };
    for (const Case &c : { Case { 0, 14, 0 }, Case { 0, 15, 2 }, Case { 1, 21, 0 }, Case { 1, 20, 1 },
             Case { 2, 25, 0 }, Case { 2, 3, 0 } }) {
        location_.z = c.z;
        Dirty();
        EXPECT_TRUE(MapGimmick_InitTurningProps(&field_, c.variant));
        EXPECT_EQ(State()->kind, 5u);
        EXPECT_EQ(Word(0), c.position) << c.variant << " " << c.z;
        EXPECT_EQ(Word(1), c.variant);
        EXPECT_TRUE(RestZero(8));
    }
    Dirty();
    // Created after the valid variants, so the count of one belongs to the refused variant 3.
    test::AssertCounter asserts;
    EXPECT_FALSE(MapGimmick_InitTurningProps(&field_, 3));
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(State()->kind, 9u) << "nothing stored";
}

TEST_F(MapGimmickInitTest, KindSixInitialisedTwiceKeepsItsDataAndNoSaveChangesNothing)
{
    MapGimmick_InitPropPosition(&field_);
    // The first call stored 2 here. Finding 1 after the second call proves that kind 6 is not
    // reset when it is already in place.
    State()->data[0] = 1;
    MapGimmick_InitPropPosition(&field_);
    EXPECT_EQ(State()->data[0], 1);
    // Its save pointer is null. The initialisers must return without writing, and the turning
    // props report false even for the valid variant 0.
    FieldSystem none {};
    MapGimmick_InitLevelSwitches(&none);
    MapGimmick_InitPropPosition(&none);
    EXPECT_FALSE(MapGimmick_InitTurningProps(&none, 0));
}

} // namespace

TEST_F(MapGimmickInitTest, TheLiftTakesItsRowFromTheMapAndItsPositionFromTheEntryRow)
{
    struct Case {
        s32 map;
        s32 z;
        u16 row;
        u16 position;
        u32 entry;
        u32 fast;
    };
    // The map picks the row and z picks the position. Map 176 at z 16 gives row 3, position 1,
    // entry 0 and fast 1, while map 291 at z 27 also gives position 1 but keeps entry 1.
    const Case cases[] = {
        { 291, 26, 0, 0, 1, 0 },
        { 291, 27, 0, 1, 1, 0 },
        { 293, 48, 1, 0, 1, 0 },
        { 294, 3, 2, 1, 1, 0 },
        { 176, 15, 3, 0, 1, 1 },
        { 176, 16, 3, 1, 0, 1 },
        { 182, 15, 6, 0, 1, 1 },
        { 184, 23, 7, 0, 1, 1 },
        { 185, 18, 8, 0, 1, 1 },
        { 185, 19, 8, 1, 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " z " << c.z);
        location_.mapId = c.map;
        location_.z = c.z;
        Dirty();
        MapGimmick_InitLift(&field_);
        EXPECT_EQ(State()->kind, 7u);
        u16 position = 0;
        u16 row = 0;
        // Word 0 is split into two 16-bit halves, position first and row second; entry and fast
        // follow as full words, so the data in use ends at byte 12.
        std::memcpy(&position, State()->data, 2);
        std::memcpy(&row, State()->data + 2, 2);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(Word(1), c.entry);
        EXPECT_EQ(Word(2), c.fast);
        EXPECT_TRUE(RestZero(12));
        EXPECT_EQ(LiftGimmick_GetEntryFlag(&field_), c.entry != 0);
    }
    location_.mapId = 100;
    Dirty();
    test::AssertCounter asserts;
    // An unknown map raises an assert, yet the slot still becomes kind 7 with position 0, row 0
    // and the entry flag set.
    MapGimmick_InitLift(&field_);
    EXPECT_EQ(asserts.count(), 1) << "a map without a lift";
    EXPECT_EQ(State()->kind, 7u);
    EXPECT_EQ(Word(0), 0u);
    EXPECT_EQ(Word(1), 1u);
    EXPECT_TRUE(RestZero(8));
    MapGimmick_InitKind9(&field_);
    EXPECT_EQ(State()->kind, 9u);
    EXPECT_TRUE(RestZero(0)) << "kind 9 erases the lift";
    // The flag was set a moment ago, so a slot taken over by another kind must read as false.
    EXPECT_FALSE(LiftGimmick_GetEntryFlag(&field_));
    MapGimmick_InitKind10(&field_);
    EXPECT_EQ(State()->kind, 10u);
    EXPECT_TRUE(RestZero(0));
}
