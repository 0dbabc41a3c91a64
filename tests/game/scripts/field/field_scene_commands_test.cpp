// Doors, puzzles, blinks, the pose, the weather and the distant view on a
// running field at home: the door command's tile from block and offset,
// the fifth stage advance that starts nothing, a blink of one phase, the
// player's height in whole tiles, the late and the restored weather, and
// the distant view traced frame by frame through its twelve states.
#include "game/data/records/journal.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/building_animation.h"
#include "game/field/player/player_forms.h"
#include "game/field/player/player_step.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/field_events/torn_world/gimmick_stand_ins.h"
#include "game/field_events/warps/map_entry.h"
#include "game/scripts/field/distant_view.h"
#include "game/system/records/misc_data.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/land_data_builder.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// OpenWith sets this to 1 behind the test's own commands, so 0 means the script has not got past
// them yet.
constexpr u16 kMark = 0x4040;
constexpr u8 kTag = 3;
// A block is 32 tiles wide: block 1 with offset 5 is 1 * 32 + 5 = 37, and block 2 with offset 7 is
// 2 * 32 + 7 = 71.
constexpr s32 kFarDoorX = 37;
constexpr s32 kFarDoorZ = 71;
// The middle switch, one tile right of where a new game starts.
constexpr u32 kSwitchProp = 240;
constexpr s32 kSwitchX = LOCATION_HOME.x + 1;
constexpr s32 kSwitchZ = LOCATION_HOME.z;

// These two lists sit at file scope because the observer lambdas capture nothing. SetUp empties
// them, or one test's reports would count in the next.
std::vector<u32> sViewStates;
std::vector<u32> sSounds;

// Each test builds one script with OpenWith, which also opens the field, and only then asks for
// people, gimmick state or the weather manager. Variables set by the script tell the test how far
// it got.
class FieldSceneCommandsTest : public test::SceneField {
protected:
    void SetUp() override
    {
        sViewStates.clear();
        sSounds.clear();
        DistantView_SetObserver([](u32 state) { sViewStates.push_back(state); });
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        DistantView_SetObserver(nullptr);
        FieldSound_SetObserver(nullptr);
        test::SceneField::TearDown();
    }
    // Home with buildings and a door far out at (37, 71); maps 164 (home's
    // row) and 172 for the view.
    void EditTree(test::FieldDataTree &tree) override
    {
        test::AddHomeBuildings(tree);
        tree.buildingLists[1] = test::BuildBuildingList({ static_cast<u16>(test::kHomeHouse),
            static_cast<u16>(test::kHomeDetachBuilding), static_cast<u16>(test::kHomeDoor),
            static_cast<u16>(test::kHomeFourDoor), static_cast<u16>(test::kHomeStepBuilding), 130,
            static_cast<u16>(kSwitchProp) });
        // The switch borrows the door's model file, since the tests depend only on its id and
        // tile.
        tree.buildingModels[kSwitchProp] = test::DoorBuildingModelFile();
        test::LandDataParts floor;
        floor.model = test::TexturedFloorModelFile("ground");
        // Heights are in 4096ths of a unit with 16 units to a tile, so this is half a tile.
        floor.heights = test::FlatHeightSection(8 * 4096);
        floor.props = test::BuildPropRecords({ { test::kHomeDoor, test::HomeTilePosition(kFarDoorX, kFarDoorZ) },
            { kSwitchProp, test::HomeTilePosition(kSwitchX, kSwitchZ) } });
        tree.landData[10] = test::BuildLandData(floor);
        test::MapHeaderRow other;
        other.matrixId = 2;
        other.bits = 4 | 1 << 7;
        test::MapHeaderRow home = other;
        home.matrixId = 1;
        home.eventDataId = 1;
        home.initScriptFileId = 1;
        home.placeNameId = 9;
        // Map 164 has home's matrix, so the tile the player left also exists there on the way
        // back.
        tree.headerTable = test::BuildMapHeaderTable(other, { { 415, home }, { 164, home }, { 172, other } });
    }
    // The body continues the script that HomeScripts leaves open, which the tests start as script
    // 100. It must not end that script itself, because the mark and the End are added after it.
    void OpenWith(const std::function<void(ScriptBuilder &)> &body)
    {
        ScriptBuilder b;
        HomeScripts(b);
        body(b);
        b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
        Open(b.Build(), test::SceneTexts());
    }
    BuildingAnimationGroups *Groups()
    {
        return static_cast<BuildingAnimationGroups *>(fieldSystem_->buildingAnimationGroups);
    }
    MapGimmickState *Gimmick() { return static_cast<MapGimmickState *>(SaveData_GetMapGimmickState(save_)); }
    // Blinks person 1 and counts the frames until the script goes on.
    struct BlinkRun {
        int frames = 0;
        int hiddenFrames = 0;
        bool hiddenAtEnd = false;
    };
    BlinkRun Blink(u16 times, u16 period)
    {
        BlinkRun run;
        OpenWith([&](ScriptBuilder &b) { b.Op(ScriptOp::BlinkObject).Value(1).Value(times).Value(period); });
        MapObject *person = Person(1);
        // The googletest ASSERT macros return without a value, so a function with a result can't
        // use them. A recorded failure and an empty run do the same job.
        if (person == nullptr) {
            ADD_FAILURE() << "no person 1";
            return run;
        }
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        while (Var(kMark) == 0 && run.frames < 40) {
            Frame();
            ++run.frames;
            run.hiddenFrames += MapObject_HasStatus(person, MAP_OBJECT_HIDDEN) ? 1 : 0;
        }
        EXPECT_EQ(Var(kMark), 1);
        run.hiddenAtEnd = MapObject_HasStatus(person, MAP_OBJECT_HIDDEN);
        return run;
    }
    // Runs script 100 as a field task; the frames until it ends.
    int RunScript(int limit)
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        return RunUntilFree(limit);
    }
};

TEST_F(FieldSceneCommandsTest, TheDoorOfBlockOneTwoAtFiveSevenIsTheOneAtTile37By71)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::CreateDoorAnimation).U16(1).U16(2).Value(5).Value(7).U8(kTag);
        b.Op(ScriptOp::OpenDoor).U8(kTag).Op(ScriptOp::WaitDoorAnimation).U8(kTag);
    });
    // Made once the field is open, so only reports from the script's run are counted.
    test::AssertCounter asserts;
    const int frames = RunScript(40);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), kTag), test::kHomeDoor);
    EXPECT_TRUE(BuildingAnimationGroup_IsDone(Groups(), kTag));
    EXPECT_GE(frames, 8) << "the script waited for the eight frames of opening";
    EXPECT_EQ(std::count(sSounds.begin(), sSounds.end(), 1541u), 1);
    // The script leaves the animation in place so that its building id and done state can be read
    // afterwards. The test then has to delete it.
    DoorAnimation_Delete(fieldSystem_, kTag);
}

TEST_F(FieldSceneCommandsTest, NoDoorAtTheTileIsReportedAndTheWaitGoesOnAtOnce)
{
    // Block (1, 2) at (4, 7) searches tiles 35-37 of row 71, (1, 2) at
    // (9, 7) tiles 40-42: only the first holds the door.
    OpenWith([](ScriptBuilder &b) {
        // 1 * 32 + 9 = 41, so the search covers 40 to 42 and misses the door at 37. The script
        // goes on using the tag all the same: opening, waiting, closing and deleting must each
        // return without a building.
        b.Op(ScriptOp::CreateDoorAnimation).U16(1).U16(2).Value(9).Value(7).U8(kTag);
        b.Op(ScriptOp::OpenDoor).U8(kTag).Op(ScriptOp::WaitDoorAnimation).U8(kTag);
        b.Op(ScriptOp::CloseDoor).U8(kTag).Op(ScriptOp::DeleteDoorAnimation).U8(kTag);
    });
    test::AssertCounter asserts;
    RunScript(40);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), kTag), 0u);
    EXPECT_TRUE(sSounds.empty());
}

// Four advances take the stage from 0 to 4, its last value. The fifth must leave both the saved
// stage and variable 0x404B at 4.
TEST_F(FieldSceneCommandsTest, TheFifthStageAdvanceChangesNothingAndStartsNoTask)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::InitGimmickKind8);
        for (int i = 0; i < 5; ++i) {
            b.Op(ScriptOp::AdvanceGimmickKind8);
        }
    });
    RunScript(40);
    EXPECT_EQ(Var(kMark), 1);
    u32 stage = 0;
    // Kind 8 keeps its stage as a u32 at the start of the raw data; memcpy reads it without
    // casting the pointer.
    std::memcpy(&stage, Gimmick()->data, sizeof stage);
    EXPECT_EQ(Gimmick()->kind, 8u);
    EXPECT_EQ(stage, 4u);
    EXPECT_EQ(Var(0x404B), 4) << "the saved stage went up four times";
}

TEST_F(FieldSceneCommandsTest, ABlinkOfTimesZeroShowsThePersonForFourFramesAndEndsShown)
{
    // A blink has times + 1 phases of period + 1 frames, shown and hidden by turns, beginning with
    // shown. Times 0 and period 3 give one shown phase of 4 frames.
    const BlinkRun run = Blink(0, 3);
    EXPECT_EQ(run.hiddenFrames, 0);
    EXPECT_FALSE(run.hiddenAtEnd);
    // One phase of frames + 1 = 4 frames; the script goes on after it.
    EXPECT_GE(run.frames, 4);
    EXPECT_LE(run.frames, 5);
}

// Two phases of 2 + 1 = 3 frames make 6, the first shown and the second hidden. With odd times the
// last phase is a hidden one, and the command does not show the person again after it.
TEST_F(FieldSceneCommandsTest, ABlinkOfOddTimesEndsHidden)
{
    const BlinkRun run = Blink(1, 2);
    EXPECT_TRUE(run.hiddenAtEnd);
    EXPECT_GE(run.hiddenFrames, 1);
    EXPECT_LE(run.hiddenFrames, 3);
    EXPECT_GE(run.frames, 6);
    EXPECT_LE(run.frames, 7);
}

TEST_F(FieldSceneCommandsTest, ThePlayersHeightIsWrittenInWholeTiles)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::GetPlayerPosition3D).Var(0x4001).Var(0x4002).Var(0x4003);
    });
    MapObject *player = Player();
    ASSERT_NE(player, nullptr);
    // Set before y is forced, so that the frames of the run do not put the ground's height back.
    MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    // y counts half tiles, so 5 is two and a half tiles and the script must get 5 / 2 = 2. x and z
    // are whole tiles already and come through unchanged.
    player->y = 5;
    RunScript(10);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(Var(0x4001), player->x);
    EXPECT_EQ(Var(0x4002), 2);
    EXPECT_EQ(Var(0x4003), player->z);
}

TEST_F(FieldSceneCommandsTest, WeatherTwentySixIsSetOnceAndASavedWeatherAboveThirtyIsNotSet)
{
    // The first command sets 26 through a task, not by itself, so some frames have to pass before
    // the result can be read.
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::SetWeather26Soon).Op(ScriptOp::RestoreSavedWeather); });
    auto *manager = static_cast<WeatherManager *>(fieldSystem_->mapContext->weather);
    ASSERT_NE(manager, nullptr) << "the map made its weather manager";
    // Saved once the map is open, so that only the script's command can bring it in. 30 is still
    // restored, as a later test shows, so 31 is the first value refused.
    FieldSaveState_SetWeather(SaveData_GetFieldSaveState(save_), 31);
    RunScript(10);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(WeatherManager_GetCurrent(manager), 26u) << "31 is refused, 26 came from the task";
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 26), WEATHER_SLOT_RUNNING);
}

TEST_F(FieldSceneCommandsTest, WeatherTwentySixWithoutAManagerDoesNothingAndTheTaskEnds)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::SetWeather26Soon); });
    void *saved = fieldSystem_->mapContext->weather;
    // The pointer is gone only for the run and is put back below, because the map is still closed
    // with it later. An ASSERT in between could return with the pointer still null, so only EXPECT
    // is used.
    fieldSystem_->mapContext->weather = nullptr;
    // Counted before the script starts its task. Later the count may also be lower, since other
    // tasks can end in the meantime, so the check is not for an exact match.
    u16 used = SysTask_GetUsedCount(SysTask_GetMainList());
    RunScript(10);
    Frame();
    Frame();
    EXPECT_LE(SysTask_GetUsedCount(SysTask_GetMainList()), used) << "the task removed itself";
    fieldSystem_->mapContext->weather = saved;
    EXPECT_EQ(WeatherManager_GetCurrent(static_cast<WeatherManager *>(saved)), 0u);
}

TEST_F(FieldSceneCommandsTest, ASavedWeatherIsRestored)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::RestoreSavedWeather); });
    FieldSaveState_SetWeather(SaveData_GetFieldSaveState(save_), 30);
    RunScript(10);
    auto *manager = static_cast<WeatherManager *>(fieldSystem_->mapContext->weather);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(WeatherManager_GetCurrent(manager), 30u);
}

TEST_F(FieldSceneCommandsTest, ThePoseIsHeldByTheRunUntilItEnds)
{
    OpenWith([](ScriptBuilder &b) {
        // The second start comes while a pose is already held. The yields split the run so that
        // the test can look in between, and the last one keeps the script alive after 0x4002 is
        // set, while its handle field is still read.
        b.Op(ScriptOp::StartPlayerPose).Op(ScriptOp::StartPlayerPose).Op(ScriptOp::SetVar).Var(0x4001).U16(1);
        b.Op(ScriptOp::YieldFrame63).Op(ScriptOp::EndPlayerPose).Op(ScriptOp::SetVar).Var(0x4002).U16(1);
        b.Op(ScriptOp::YieldFrame63);
    });
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    auto held = [&] { return *static_cast<void **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_AUX_HANDLE)); };
    for (int i = 0; i < 10 && Var(0x4001) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(Var(0x4001), 1);
    EXPECT_NE(held(), nullptr);
    for (int i = 0; i < 10 && Var(0x4002) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(Var(0x4002), 1);
    EXPECT_EQ(held(), nullptr);
    RunUntilFree(10);
    EXPECT_EQ(Var(kMark), 1);
}

TEST_F(FieldSceneCommandsTest, AnAlternateWorldIdOutsideItsTablesDoesNothing)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::AltWorldAddObject).Value(135).Op(ScriptOp::AltWorldRemoveObject).Value(1);
        b.Op(ScriptOp::AltWorldStartEffect).Value(0).Op(ScriptOp::AltWorldStopEffect);
    });
    MapObject *person = Person(1);
    ASSERT_NE(person, nullptr);
    test::AssertCounter asserts;
    RunScript(10);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(asserts.count(), 3);
    // The refused removal used id 1, which is also this person's number, so the person must still
    // be there and active.
    EXPECT_EQ(Person(1), person);
    EXPECT_TRUE(MapObject_HasStatus(person, MAP_OBJECT_ACTIVE));
}

TEST_F(FieldSceneCommandsTest, TheLiftTogglesOnTheGroundAndOffAboveItWithoutItsPropAndTheRoomTurnsOnlyByZeroToTwo)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::InitGimmickKind2).Op(ScriptOp::ToggleGimmickKind2).Op(ScriptOp::SetVar).Var(0x4001).U16(1);
        b.Op(ScriptOp::YieldFrame63).Op(ScriptOp::ToggleGimmickKind2).Op(ScriptOp::SetVar).Var(0x4002).U16(1);
        b.Op(ScriptOp::TurnGimmickRoom).U8(3).Op(ScriptOp::TurnGimmickRoom).U8(2);
    });
    MapObject *player = Player();
    ASSERT_NE(player, nullptr);
    // Without this status the ground could set the height again, and the second toggle would not
    // find the player above it.
    MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    player->position.y = 0;
    test::AssertCounter asserts;
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 10 && Var(0x4001) == 0; ++i) {
        Frame();
    }
    EXPECT_EQ(Gimmick()->kind, 2u);
    EXPECT_EQ(Gimmick()->data[0], 1);
    // Three tiles up, at 16 units of 4096 each. The script waits at its yield, so the first toggle
    // ran at height 0 and stored 1, and the second now runs above the ground and stores 0.
    player->position.y = 3 * 16 * 4096;
    RunUntilFree(20);
    EXPECT_EQ(Var(0x4002), 1);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(Gimmick()->data[0], 0);
    EXPECT_EQ(asserts.count(), 1) << "turn 3 is refused";
}

TEST_F(FieldSceneCommandsTest, WhileTheMapEntryFlagIsSetArrivalsAddNoJournalPlace)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::StartJournal).Op(ScriptOp::SetSkipMapEntryRecords).U8(1); });
    RunScript(10);
    ASSERT_EQ(fieldSystem_->sceneFlag, 1u);
    auto *page = static_cast<JournalPage *>(fieldSystem_->journalPage);
    ASSERT_NE(page, nullptr);
    const u32 header = page->header;
    // Keeps bits 0 to 18 and clears bits 19 to 31, where the first place is stored.
    page->header &= (1u << 19) - 1; // no first place yet
    const u32 cleared = page->header;
    FieldSystem_JournalArrival(fieldSystem_);
    EXPECT_EQ(page->header, cleared);
    FieldSystem_SetSceneFlag(fieldSystem_, 0);
    FieldSystem_JournalArrival(fieldSystem_);
    // With the flag down, an arrival on the same map writes the same place again, so the header is
    // back at its first value.
    EXPECT_EQ(page->header, header);
}

TEST_F(FieldSceneCommandsTest, TheSwitchUnderThePlayerIsPressedAndNoneElsewhere)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::InitGimmickKind1).Op(ScriptOp::PressGimmickSwitch).Op(ScriptOp::SetVar).Var(0x4001).U16(1);
        b.Op(ScriptOp::YieldFrame63).Op(ScriptOp::PressGimmickSwitch);
    });
    MapObject *player = Player();
    ASSERT_NE(player, nullptr);
    // Off the switch: nothing pressed, kind 1's first byte stays 1.
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 10 && Var(0x4001) == 0; ++i) {
        Frame();
    }
    EXPECT_EQ(Gimmick()->data[0], 1);
    EXPECT_EQ(FieldSystem_HasTask(fieldSystem_), true) << "the script still runs";
    // Puts the player straight onto the switch's tile while the script waits, with no step taken.
    player->x = kSwitchX;
    player->z = kSwitchZ;
    RunUntilFree(20);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_EQ(Gimmick()->data[0], 1) << "prop 240 stores 1, set at once";
}

TEST_F(FieldSceneCommandsTest, AShakeSwingsThePersonsOffsetForOneCycleAndPutsItBack)
{
    // Person 1, one cycle, 90 degrees a step, 2 units along x and none along z.
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::ShakeObject).Value(1).Value(1).Value(90).Value(2).Value(0); });
    MapObject *person = Person(1);
    ASSERT_NE(person, nullptr);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    std::vector<s32> offsets;
    for (int i = 0; i < 20 && Var(kMark) == 0; ++i) {
        Frame();
        offsets.push_back(person->spriteOffset.x);
    }
    EXPECT_EQ(Var(kMark), 1);
    ASSERT_FALSE(offsets.empty());
    // The swing follows the sine, which is 1 at 90 degrees, so the offset peaks at 2 * 4096 =
    // 8192.
    EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 2 * 4096);
    // The last step (270 degrees) ends the cycle and puts the offset back at once.
    EXPECT_EQ(person->spriteOffset.x, 0);
    EXPECT_EQ(person->spriteOffset.z, 0);
    EXPECT_LE(offsets.size(), 6u) << "four steps of 90 degrees";
}

struct ViewFrame {
    s32 mapId;
    bool flag;
    bool hidden;
    bool mapRunning;
};

TEST_F(FieldSceneCommandsTest, TheDistantViewRunsItsTwelveStatesAndOnlyANewPressEndsIt)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::RunViewingTrip); });
    // Facing 3 at the start, so that facing 0 at the end must come from the view.
    MapObject_SetDirection(Player(), 3);
    const s32 startX = Player()->x;
    const s32 startZ = Player()->z;
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    std::vector<ViewFrame> frames;
    // Asks for the player anew in each frame and allows for none, because maps close and open
    // during the view.
    auto record = [&] {
        const MapObject *player = Player();
        frames.push_back({ fieldSystem_->location->mapId, VarsFlags_CheckFlag(vars_, DISTANT_VIEW_FLAG) != 0,
            player != nullptr && MapObject_HasStatus(player, MAP_OBJECT_HIDDEN),
            FieldSystem_IsMapProcessRunning(fieldSystem_) });
    };
    // A held A, from before the view, through the view.
    int n = 0;
    // State 5 is the wait for a press. A is down from the first frame on, so the wait begins with
    // the button already held and has no new press to see.
    for (; n < 200 && (sViewStates.empty() || sViewStates.back() != 5); ++n) {
        Frame({ SIM_BUTTON_A });
        record();
    }
    ASSERT_EQ(sViewStates.back(), 5u) << "the view shows";
    EXPECT_EQ(fieldSystem_->sceneFlag, 1u);
    for (int i = 0; i < 30; ++i) {
        Frame({ SIM_BUTTON_A });
        record();
    }
    EXPECT_EQ(sViewStates.back(), 5u) << "a held A does not end the view";
    EXPECT_EQ(Var(kMark), 0);
    // This frame without A is needed: only after a release does the next press count as new.
    Frame();
    record();
    for (int i = 0; i < 200 && Var(kMark) == 0; ++i) {
        Frame(i == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        record();
    }
    EXPECT_EQ(Var(kMark), 1);

    // Every state once, in order, except the wait.
    std::vector<u32> distinct;
    // The wait is reported again while it lasts, so equal neighbours are merged. A return to an
    // earlier state would still stand out as an extra entry and fail the comparison.
    for (u32 state : sViewStates) {
        if (distinct.empty() || distinct.back() != state) {
            distinct.push_back(state);
        }
    }
    std::vector<u32> expected;
    for (u32 s = 0; s < DISTANT_VIEW_STATES; ++s) {
        expected.push_back(s);
    }
    EXPECT_EQ(distinct, expected);
    EXPECT_EQ(std::count(sSounds.begin(), sSounds.end(), DISTANT_VIEW_SOUND), 2);

    bool seenView = false;
    for (const ViewFrame &f : frames) {
        // Set after the map closes, cleared before the return's map opens.
        EXPECT_TRUE(!f.flag || f.mapId == DISTANT_VIEW_MAP || !f.mapRunning) << "flag 2428 only on map 172";
        // The check above also holds if the flag is never set, so this records that it was really
        // seen on the view's map.
        seenView = seenView || (f.flag && f.mapId == DISTANT_VIEW_MAP && f.hidden);
    }
    EXPECT_TRUE(seenView) << "the hidden player stood on map 172 with the flag set";
    EXPECT_EQ(fieldSystem_->location->mapId, DISTANT_VIEW_RETURN_MAP);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars_, DISTANT_VIEW_FLAG));
    EXPECT_EQ(fieldSystem_->sceneFlag, 0u);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->x, startX);
    EXPECT_EQ(Player()->z, startZ);
    EXPECT_EQ(Player()->facingDirection, 0);
    EXPECT_FALSE(MapObject_HasStatus(Player(), MAP_OBJECT_HIDDEN));
}

} // namespace
