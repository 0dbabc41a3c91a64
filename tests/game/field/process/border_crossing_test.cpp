// Walking across map borders and opening a map on the walk tree. The
// second map (411) and its eastern neighbour (412) share the world matrix,
// two cells wide; 412 has its own place name, music, weather 2 and a level
// script of type 2. Home's level scripts of types 4 and 3 run as its map
// opens. The second map has no music of its own, so the warp to it waits
// for no fade (these frames run no sound frame).
#include "game/field/encounters/grass_radar.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field/save/field_save_state.h"
#include "game/field/windows/area_name_popup.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/warps/map_entry.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/clock.h"
#include "game/system/records/system_data.h"
#include "support/host_clock.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr u32 kEast = 412;
constexpr u32 kEastPlaceName = 7;
// The header's style counts from 1 and the popup's from 0, so this 3 is read back as 2.
constexpr u8 kEastPopupStyle = 3;
constexpr u16 kHomeMusic = 1120;
constexpr u16 kEastMusic = 1105;
constexpr u16 kEastEnteredFlag = 20;
// This pair proves the order of two scripts: the first script sets one variable and the second
// copies it into the other. Run the other way round, the copy would not pick up the 4.
constexpr u16 kScreensReadyVar = 0x4010;
constexpr u16 kObjectsReadyVar = 0x4011;

// Script 1 of each file; the init tables name it by type.
std::vector<u8> OneScript(const std::function<void(test::ScriptBuilder &)> &body)
{
    test::ScriptBuilder script;
    // Opens the entry that becomes script 1; the body adds its commands, and the End below closes
    // it so that the script stops there.
    script.Script();
    body(script);
    script.Op(test::ScriptOp::End);
    return script.Build();
}

test::FieldDataTree BorderTree()
{
    test::FieldDataTree tree = test::WalkFieldDataTree();
    // The shift binds tighter than the or, so this is 4 | 0x80 = 0x84.
    const u16 bits = 4 | 1 << 7;
    // Serves as the table's row for maps not named in it and as the starting point that home and
    // second are copied from.
    test::MapHeaderRow other;
    other.matrixId = 2;
    test::MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 5;
    home.scriptFileId = 6;
    home.placeNameId = 9;
    home.dayMusic = home.nightMusic = kHomeMusic;
    home.bits = bits;
    test::MapHeaderRow second = other;
    second.matrixId = 0;
    second.eventDataId = 2;
    second.placeNameId = 5;
    second.bits = bits;
    // Copied from second, so it shares matrix 0 and the header bits; without the shared matrix
    // there would be no border to walk across. The lines below give it what a crossing has to
    // change.
    test::MapHeaderRow east = second;
    east.eventDataId = 0;
    east.weather = 2;
    east.placeNameId = kEastPlaceName;
    east.popupStyle = kEastPopupStyle;
    east.dayMusic = east.nightMusic = kEastMusic;
    east.initScriptFileId = 3;
    east.scriptFileId = 4;
    tree.headerTable = test::BuildMapHeaderTable(other, { { 415, home }, { test::kWalkSecondMap, second }, { kEast, east } });
    // The world matrix two cells wide, its east cell map 412.
    tree.matrices[0] = test::BuildMatrixMember({ 2, 1, "world", { static_cast<u16>(test::kWalkSecondMap),
        static_cast<u16>(kEast) }, {}, { 21, 21 } });
    // Members 3 and 4 are the init table and the script file named by the east row above, and 5
    // and 6 are those of home. The numbers must stay in step with the header rows.
    test::PlaceMember(tree.scripts, 3, { 2, 1, 0, 0, 0, 0 });
    test::PlaceMember(tree.scripts, 4,
        OneScript([](test::ScriptBuilder &s) { s.Op(test::ScriptOp::SetFlag).U16(kEastEnteredFlag); }));
    // Home: type 4 (screens) script 1, type 3 (objects) script 2, which copies what 1 set.
    test::PlaceMember(tree.scripts, 5, { 4, 1, 0, 0, 0, 3, 2, 0, 0, 0, 0 });
    test::ScriptBuilder homeScripts;
    homeScripts.Script().Op(test::ScriptOp::SetVar).Var(kScreensReadyVar).U16(4).Op(test::ScriptOp::End);
    // The destination comes first and the source second, so the objects variable receives what
    // script 1 stored.
    homeScripts.Script().Op(test::ScriptOp::CopyVar).Var(kObjectsReadyVar).Var(kScreensReadyVar);
    homeScripts.Op(test::ScriptOp::End);
    test::PlaceMember(tree.scripts, 6, homeScripts.Build());
    return tree;
}

// Fixture that runs the whole field on the tree above. Most tests go through the warp to the
// second map first, then hold right over the border and compare state from before and after.
class BorderCrossing : public testing::Test {
protected:
    // Declared before walk and so destroyed after it, which keeps the directory in place for as
    // long as the field exists.
    test::TempDir dir;
    test::WalkField walk;

    void SetUp() override
    {
        // A change left by another test would hold the warp's music wait.
        FieldMusic_StopAll();
        ASSERT_TRUE(walk.Start(BorderTree()));
    }
    void TearDown() override
    {
        FieldMusic_StopAll();
        // The observers are set globally. Clearing them here covers a test that stopped at a
        // failed ASSERT before its own clearing.
        MapChange_SetObserver(nullptr);
        FieldClock_SetHookObserver(nullptr);
        walk.Close();
    }

    FieldSaveState *State() const { return SaveData_GetFieldSaveState(walk.save); }

    // Home, through its warp, to the second map at (12, 20).
    void WalkToSecondMap()
    {
        walk.RunUntilOpen(60);
        MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
        // Stops when the player is on the warp's column and free. The tile is taken as a step
        // starts, so the column alone would be true too early.
        for (int i = 0; i < 100 && !(player->x == test::kWalkWarpX && PlayerAvatar_IsFree(walk.Avatar())); ++i) {
            walk.Frame({ SIM_BUTTON_RIGHT });
        }
        // Holds down until a field task appears, which is the sign that the warp has taken over.
        for (int i = 0; i < 60 && !FieldSystem_HasTask(walk.field); ++i) {
            walk.Frame({ SIM_BUTTON_DOWN });
        }
        walk.RunUntilOpen(120);
        // A failure here leaves this helper but not the test that called it.
        ASSERT_EQ(FieldSaveState_GetCurrentLocation(State())->mapId, test::kWalkSecondMap);
    }

    // Right until the location is on the east map; false after 600 frames.
    bool WalkEast()
    {
        // Returns in the very frame the location changes, so the callers see the state of the
        // crossing before any later frame alters it.
        for (int frames = 0; walk.field->location->mapId != static_cast<s32>(kEast); ++frames) {
            if (frames == 600) {
                // Reports where the player got stuck, as a bare false would not tell a wall from a
                // border that did not take effect.
                const MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
                ADD_FAILURE() << "at x " << player->x << " z " << player->z << " on map "
                              << walk.field->location->mapId;
                return false;
            }
            walk.Frame({ SIM_BUTTON_RIGHT });
        }
        return true;
    }
};

// The observer is a plain function and cannot capture, so it reaches the test's local vector
// through this pointer.
std::vector<u32> *sSteps;

TEST_F(BorderCrossing, CrossingIntoAMapOfAnotherWeatherChangesIt)
{
    WalkToSecondMap();
    auto *manager = static_cast<WeatherManager *>(walk.field->mapContext->weather);
    ASSERT_NE(manager, nullptr);
    // Weather 0 is the starting point. It shows that the 2 found later came from the crossing.
    EXPECT_EQ(manager->current, 0);

    ASSERT_TRUE(WalkEast());
    // The saved weather changes with the crossing itself, while the manager's current weather
    // follows once the change task is done.
    EXPECT_EQ(FieldSaveState_GetWeather(State()), 2);
    EXPECT_NE(manager->state, WEATHER_CHANGE_IDLE) << "the change task runs";
    int frames = 0;
    // The limit of 200 frames turns a change that does not finish into a failed check below
    // instead of a hang.
    while (manager->state != WEATHER_CHANGE_IDLE && frames < 200) {
        walk.Frame();
        ++frames;
    }
    EXPECT_EQ(manager->current, 2);
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 2), WEATHER_SLOT_RUNNING);
}

TEST_F(BorderCrossing, ACrossingRunsTheBookkeepingOfACrossingAndTheNewMapsLevelScript)
{
    WalkToSecondMap();
    VarsFlags *vars = SaveData_GetVarsFlags(walk.save);
    // The flag, the music override and the step count are all given nonzero values, so that
    // finding them cleared afterwards means something.
    VarsFlags_SetFlag(vars, 6);
    *FieldSaveState_GetMusicOverride(State()) = 1130;
    walk.field->encounterStepCount = 9;
    std::vector<u32> steps;
    sSteps = &steps;
    MapChange_SetObserver([](u32 step) { sSteps->push_back(step); });
    ASSERT_TRUE(WalkEast());
    MapChange_SetObserver(nullptr);
    // No clock step (5) and no heal spot (8) on a crossing.
    EXPECT_EQ(steps, (std::vector<u32> { 1, 2, 3, 4, 6, 7, 9, 10 }));
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, 6)) << "map-local flags cleared";
    EXPECT_TRUE(VarsFlags_CheckFlag(vars, kEastEnteredFlag)) << "412's level script of type 2 ran";
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(State()), 0);
    EXPECT_EQ(walk.field->encounterStepCount, 0);
    EXPECT_EQ(walk.field->location->mapId, static_cast<s32>(kEast));
}

TEST_F(BorderCrossing, ACrossingShowsTheNewPlaceNameAndFadesToTheNewMapsMusic)
{
    WalkToSecondMap();
    AreaNamePopup *popup = FieldSystem_GetAreaNamePopup(walk.field);
    ASSERT_NE(popup, nullptr);
    // Let the second map's own banner go first.
    for (int i = 0; i < 300 && AreaNamePopup_IsActive(popup); ++i) {
        walk.Frame();
    }
    ASSERT_FALSE(AreaNamePopup_IsActive(popup));
    ASSERT_TRUE(WalkEast());
    // These checks hold in the frame of the crossing: the banner has its task and is still sliding
    // in.
    EXPECT_TRUE(AreaNamePopup_HasTask(popup));
    EXPECT_EQ(AreaNamePopup_GetPlaceNameId(popup), static_cast<s32>(kEastPlaceName));
    EXPECT_EQ(AreaNamePopup_GetStyle(popup), kEastPopupStyle - 1);
    EXPECT_EQ(AreaNamePopup_GetState(popup), AREA_NAME_SLIDING_IN);
    EXPECT_EQ(Sound_GetNextBgm(), kEastMusic) << "a change with fade mode 1";
    // The counter still has its full length, because no sound frame has run to count it down.
    EXPECT_EQ(Sound_GetFadeCounter(), static_cast<u32>(FieldMusic_GetFades(FIELD_MUSIC_CHANGE_NORMAL).fadeOutFrames));

    // Walking back shows the second map's name.
    for (int i = 0; i < 300 && AreaNamePopup_IsActive(popup); ++i) {
        walk.Frame();
    }
    // The way back ends as soon as the location leaves the east map, again within the 600 frames
    // allowed to WalkEast.
    for (int i = 0; i < 600 && walk.field->location->mapId == static_cast<s32>(kEast); ++i) {
        walk.Frame({ SIM_BUTTON_LEFT });
    }
    EXPECT_EQ(walk.field->location->mapId, static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(AreaNamePopup_GetPlaceNameId(popup), 5);
}

TEST_F(BorderCrossing, WalkingOnTheWorldMatrixRecordsEachNewCellInTheTownMapTrail)
{
    WalkToSecondMap();
    TownMapTrail *trail = FieldSaveState_GetTownMapTrail(State());
    // A copy, because trail points at the live record that the walk is about to change.
    const TownMapTrail before = *trail;
    ASSERT_TRUE(WalkEast());
    // The entry written last is the one before nextIndex in the ring. Adding the length first
    // keeps the sum from going below zero: with nextIndex 0 the result is the last entry.
    const u32 last = (trail->nextIndex + TOWN_MAP_TRAIL_ENTRIES - 1) % TOWN_MAP_TRAIL_ENTRIES;
    EXPECT_EQ(trail->nextIndex, (before.nextIndex + 1) % TOWN_MAP_TRAIL_ENTRIES) << "one new cell";
    // The world matrix is two cells wide and one high, so the east map is cell 1, 0.
    EXPECT_EQ(trail->entries[last].blockX, 1);
    EXPECT_EQ(trail->entries[last].blockZ, 0);
    EXPECT_EQ(trail->entries[last].marker, PlayerAvatar_GetDirection(walk.Avatar()));
    EXPECT_EQ(trail->entries[last].used, 1);
    EXPECT_EQ(trail->lastBlockX, 1);
    // More steps inside the same cell add nothing.
    for (int i = 0; i < 40; ++i) {
        walk.Frame({ SIM_BUTTON_RIGHT });
    }
    EXPECT_EQ(trail->nextIndex, (before.nextIndex + 1) % TOWN_MAP_TRAIL_ENTRIES);
}

TEST_F(BorderCrossing, OpeningAMapRunsLevelScriptsFourThenThreeAndStartsTheMapsMusic)
{
    walk.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(walk.save);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, kScreensReadyVar), 4);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, kObjectsReadyVar), 4) << "type 3 ran after type 4";
    EXPECT_EQ(Sound_GetFieldBgm(), kHomeMusic);
    EXPECT_EQ(Sound_GetScene(), FIELD_MUSIC_SCENE);
    // The step-tile animations' map task: priority 2, an update and no draw.
    const auto *tasks = static_cast<FieldMapTasks *>(walk.field->mapContext->mapTasks);
    // Counts the matches instead of stopping at the first, so a task registered twice fails as
    // well as a missing one.
    int stepTiles = 0;
    for (s32 n = 0; n < tasks->slotCount; ++n) {
        // An unused slot has no template, so the null test has to come before the fields are read.
        const FieldMapTaskTemplate *t = tasks->slots[n].taskTemplate;
        stepTiles += t != nullptr && t->priority == 2 && t->update != nullptr && t->draw == nullptr ? 1 : 0;
    }
    EXPECT_EQ(stepTiles, 1);
}

TEST_F(BorderCrossing, TheGameClockAdvancesInTheMapsFramesWhileNoTaskRuns)
{
    // With the zone fixed to UTC, the times set below reach the game as they are written, whatever
    // the machine's own zone.
    test::HostClock host { "UTC0" };
    host.SetUtc(2009, 3, 14, 12, 0, 0);
    Clock_Init();
    SaveClock *clock = SaveData_GetSaveClock(walk.save);
    RtcDate date {};
    RtcTime time {};
    Clock_GetDate(&date);
    Clock_GetTime(&time);
    // Brings the saved clock level with the host's, so that the time to catch up later is exactly
    // the three minutes added below and not the distance from some older date.
    clock->date = date;
    clock->time = time;
    clock->dayNumber = static_cast<u32>(RTC_DateToDays(&date));
    clock->valid = 1;
    walk.RunUntilOpen(60);
    // Static so that the lambda can use it without a capture; cleared because it outlives a single
    // run of the test.
    static std::vector<std::pair<std::string, s64>> sHooks;
    sHooks.clear();
    // Set after the map has opened, so the list holds the hooks of the one frame under test.
    FieldClock_SetHookObserver([](const char *hook, s64 value) { sHooks.emplace_back(hook, value); });
    host.SetUtc(2009, 3, 14, 12, 3, 0);
    // Repeated after the host clock is moved, as it was after the first setting, so that the game
    // takes up the new time.
    Clock_Init();
    walk.Frame();
    FieldClock_SetHookObserver(nullptr);
    bool grew = false;
    for (const auto &[hook, value] : sHooks) {
        // The value is the minutes passed, 12:00 to 12:03. Other hooks may report too, so the list
        // is searched and not compared whole.
        grew = grew || (hook == "BerryPatches_Grow" && value == 3);
    }
    EXPECT_TRUE(grew) << "three minutes applied in one map frame";
    EXPECT_EQ(clock->time.minute, 3);
}

} // namespace
