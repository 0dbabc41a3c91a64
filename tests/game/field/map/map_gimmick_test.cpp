// The gimmick dispatch: each kind's hooks by its table, the stand-ins
// while no owner handed hooks over, and map 67's own test.
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/records/misc_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The recording hooks get no context of their own, so they share this log. It outlives a single
// test and has to be cleared before each run that is checked.
std::string sLog;

void Setup(FieldSystem *)
{
    sLog += "s";
}

void Teardown(FieldSystem *)
{
    sLog += "t";
}

// Returns 1 for "decided" and blocks only at x 1, so a caller can tell an answer from this hook
// apart from the value it passed in.
int Terrain(FieldSystem *, s32 x, s32, s32, int *blocked)
{
    sLog += "h";
    *blocked = x == 1;
    return 1;
}

const MapGimmickHooks kRecording = { Setup, Teardown, Terrain };

// Hooks are registered globally, not per field system. SetUp puts the recording hooks on every
// kind, and TearDown has to take them off again or they would run in later tests.
class MapGimmickDispatch : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        field_.saveData = save_;
        location_ = { 67, -1, 0, 0, 0 };
        field_.location = &location_;
        for (u32 kind = 0; kind < MAP_GIMMICK_KIND_COUNT; kind++) {
            MapGimmick_SetHooks(kind, &kRecording);
        }
    }
    void TearDown() override
    {
        for (u32 kind = 0; kind < MAP_GIMMICK_KIND_COUNT; kind++) {
            MapGimmick_SetHooks(kind, nullptr);
        }
        MapGimmick_SetSpecialMapTest(nullptr);
    }
    void SetKind(u32 kind)
    {
        MapGimmickState_InitKind(SaveData_GetMapGimmickState(save_), kind);
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Location location_ {};
    FieldSystem field_ {};
};

TEST_F(MapGimmickDispatch, EachKindRunsOnlyTheHooksItsRowHas)
{
    // s: set-up, t: teardown, h: terrain.
    const char *expected[MAP_GIMMICK_KIND_COUNT] = { "", "sh", "st", "sth", "sth", "sth", "s", "s", "sth", "sth",
        "sth" };
    for (u32 kind = 0; kind < MAP_GIMMICK_KIND_COUNT; kind++) {
        SetKind(kind);
        sLog.clear();
        MapGimmick_RunSetupHook(&field_);
        MapGimmick_RunTeardownHook(&field_);
        // The terrain hook writes only 0 or 1, so a 5 that survives proves that no hook touched
        // the value.
        int blocked = 5;
        const int decided = MapGimmick_RunHeightHook(&field_, 1, 0, 0, &blocked);
        EXPECT_EQ(sLog, expected[kind]) << kind;
        const bool hasTerrain = sLog.find('h') != std::string::npos;
        EXPECT_EQ(decided, hasTerrain ? 1 : 0) << kind;
        EXPECT_EQ(blocked, hasTerrain ? 1 : 5) << kind;
    }
}

TEST_F(MapGimmickDispatch, WithoutHandedOverHooksAKindsOwnHooksRunAndKindsPastTheTableNone)
{
    // Kind 10's own hooks: with no object shown nothing blocks.
    MapGimmick_SetHooks(10, nullptr);
    SetKind(10);
    sLog.clear();
    int blocked = 5;
    MapGimmick_RunSetupHook(&field_);
    // The recording hook would have returned 1 and blocked at x 1. The kind's own hook leaves the
    // height undecided but still writes 0 over the 5.
    EXPECT_EQ(MapGimmick_RunHeightHook(&field_, 1, 3, 0, &blocked), 0);
    EXPECT_EQ(blocked, 0);
    MapGimmick_RunTeardownHook(&field_);
    EXPECT_EQ(sLog, "");
    blocked = 5;
    // A kind past the table (a damaged save) runs nothing, 11 included.
    for (u32 kind : { 11u, 40u, 0xFFFFFFFFu }) {
        SetKind(kind);
        EXPECT_EQ(MapGimmick_RunHeightHook(&field_, 1, 0, 0, &blocked), 0);
        MapGimmick_RunSetupHook(&field_);
        MapGimmick_RunTeardownHook(&field_);
        EXPECT_EQ(sLog, "");
        // The event hooks come back as a valid pointer even for these kinds; only the entry inside
        // is null, so callers must test the entry.
        EXPECT_EQ(MapGimmick_GetEventHooks(&field_)->check, nullptr);
        EXPECT_FALSE(FieldSystem_HasSpecialState(&field_, 1));
        EXPECT_EQ(FieldSystem_GetGimmickData(&field_, kind), nullptr);
    }
}

TEST_F(MapGimmickDispatch, OnlyMap67AsksItsOwnTest)
{
    MapGimmick_SetSpecialMapTest(
        [](FieldSystem *, s32 x, s32, s32 direction) { return x == 3 && direction == 1 ? 1 : 0; });
    // The last argument is the direction handed to the test, so 1 blocks and 2 does not.
    EXPECT_TRUE(FieldSystem_IsSpecialMapBlocked(&field_, 3, 4, 0, 1));
    EXPECT_FALSE(FieldSystem_IsSpecialMapBlocked(&field_, 3, 4, 0, 2));
    // The same tile and direction that blocked on map 67 pass on map 68, because the test is not
    // asked there.
    location_.mapId = 68;
    EXPECT_FALSE(FieldSystem_IsSpecialMapBlocked(&field_, 3, 4, 0, 1));
    // Without save data the kind reads as 0 instead of going through a null pointer.
    FieldSystem none {};
    EXPECT_EQ(FieldSystem_GetMapGimmickKind(&none), 0u);
}

} // namespace
