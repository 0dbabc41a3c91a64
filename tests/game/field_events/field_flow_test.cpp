/*
 * Starts field processes from the new game and continue templates on a small home data tree, and
 * checks where the player arrives, what gets loaded and when the map opens. The first fixture
 * fills the save and the arguments, creates the process, runs its first step and then runs frames
 * until the entry task ends; the location must be in the save before the start, because the first
 * step already uses it. The second fixture steps a prepared field system directly, to check what
 * holds back its end, how large the map's heap is and when input counts.
 */
#include "game/field/field_input.h"
#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/map_events.h"
#include "game/field/map_header.h"
#include "game/field/map_matrix.h"
#include "game/field_events/field_flow.h"
#include "game/field_events/field_task.h"
#include "game/graphics/screen_wipe.h"
#include "game/scripts/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_frame.h"
#include "support/field_overlay.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A field process on the home data tree, its flows registered.
class FieldFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        // The data tree is written before the header tables are located in it, and the save exists
        // before its field state is fetched.
        test::WriteFieldDataTree(test::HomeFieldDataTree());
        MapHeader_LocateTables();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        FieldTask_RegisterRunner();
        FieldFlow_Register();
        FieldProcess_SetTitleTemplate(nullptr);
        state_ = SaveData_GetFieldSaveState(save_);
    }
    void TearDown() override
    {
        CloseField();
        MapHeader_SetTables(nullptr, nullptr);
    }

    // The map taken down as the field would (its queue and 3D state go with
    // it), then the field system.
    void CloseField()
    {
        // Makes a second call harmless: the union room test closes the field after each case, and
        // TearDown then calls this again.
        if (process_ == nullptr) {
            return;
        }
        if (FieldSystem *fieldSystem = FieldSystem_GetCurrent()) {
            FieldSystem_RequestMapEnd(fieldSystem);
            // Ending the map takes several frames; the limit keeps a map that never ends from
            // hanging the test.
            for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(fieldSystem); ++i) {
                Process_Run(process_);
            }
        }
        // The field system is freed through its process, so the process has to go last.
        FieldSystem_Free(process_);
        Process_Free(process_);
        process_ = nullptr;
    }

    // Creates the process and runs its first step. The caller must have set args_.saveData and the
    // saved location beforehand. The result may be null, so tests check it before use.
    FieldSystem *Start(const ProcessTemplate &processTemplate)
    {
        process_ = Process_Create(&processTemplate, &args_, HEAP_ID_APPLICATION);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. Zero means the process wants to go on running.
        EXPECT_EQ(Process_Run(process_), 0);
        return FieldSystem_GetCurrent();
    }

    // Frames until the entry task has ended, at most limit.
    int RunUntilOpen(FieldSystem *fieldSystem, int limit)
    {
        int frames = 0;
        // Each pass runs the process, then the wipe, then the vertical blank tasks. A return value
        // equal to limit means the entry task may never have ended, which is why callers require
        // less than they passed.
        while (FieldSystem_HasTask(fieldSystem) && frames < limit) {
            Process_Run(process_);
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
            ++frames;
        }
        return frames;
    }

    test::TempDir dir_;
    // Members are destroyed in reverse order, so the overlays go before the temporary directory
    // does.
    test::FieldOverlayScope overlays_;
    SaveData *save_ = nullptr;
    FieldSaveState *state_ = nullptr;
    // The second value is the reset kind, zero for an ordinary start; the save is filled in by
    // each test.
    MainArgs args_ { -1, 0, nullptr };
    Process *process_ = nullptr;
};

// A new game has to overwrite the previous location. It starts as all nines, so reading home's map
// 415 and x 4 afterwards shows that the flow wrote it.
TEST_F(FieldFlowTest, ANewGameEntersHomeWithItsMatrixAndEventsAndOpensTheMap)
{
    FieldSaveState_SetNewGameLocation(state_);
    *FieldSaveState_GetPreviousLocation(state_) = { 9, 9, 9, 9, 9 };
    args_.saveData = save_;
    // Counts asserts raised while the field starts and opens; the check at the end requires none.
    test::AssertCounter asserts;
    FieldSystem *fieldSystem = Start(FieldProcess_NewGameTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_NORMAL);
    EXPECT_TRUE(FieldSystem_HasTask(fieldSystem));
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
    EXPECT_TRUE(ScreenWipe_IsDone());
    const Location *previous = FieldSaveState_GetPreviousLocation(state_);
    EXPECT_EQ(previous->mapId, 415);
    EXPECT_EQ(previous->x, 4);
    EXPECT_EQ(MapMatrix_GetId(fieldSystem->mapMatrix), 1);
    EXPECT_EQ(MapMatrix_GetWidth(fieldSystem->mapMatrix), test::kHomeMatrixWidth);
    // Width, map id and altitude are read through separate accessors, so a matrix that loaded only
    // in part would show here.
    EXPECT_EQ(MapMatrix_GetMapIdAt(fieldSystem->mapMatrix, 1, 1), 415);
    EXPECT_EQ(MapMatrix_GetAltitude(fieldSystem->mapMatrix, 1, 1, 2), 4);
    EXPECT_EQ(MapEvents_GetBgEventCount(fieldSystem), 3u);
    EXPECT_EQ(MapEvents_GetObjectEventCount(fieldSystem), 2u);
    EXPECT_EQ(MapEvents_GetCoordEventCount(fieldSystem), 1u);
    EXPECT_EQ(MapEvents_GetInitScripts(fieldSystem)[3], 4);
    EXPECT_EQ(fieldSystem->bottomScreenKind, 1u);
    EXPECT_NE(fieldSystem->locationModeRow, nullptr);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(FieldFlowTest, ANewGameRunsScript9600ToItsEndBeforeTheEntryTask)
{
    // Script 9600 is script 0 of file 412; its wait cannot hold the flow up.
    test::ScriptBuilder script;
    // The script leaves a trace on each side of its wait: flag 2400 and variable 0x4050 before it,
    // variable 0x4051 after it. Which traces exist afterwards tells how far the run came.
    script.Script().Op(test::ScriptOp::SetFlag).U16(2400).Op(test::ScriptOp::SetVar).Var(0x4050).U16(7);
    script.Op(test::ScriptOp::WaitFrames).U16(30).Var(0x8000).Op(test::ScriptOp::SetVar).Var(0x4051).U16(1);
    script.Op(test::ScriptOp::End);
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 412, script.Build());
    // Replaces the tree from SetUp, and must come before the start so that the new game finds the
    // script in file 412.
    test::WriteFieldDataTree(tree);
    FieldSaveState_SetNewGameLocation(state_);
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_NewGameTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    EXPECT_TRUE(VarsFlags_CheckFlag(vars, 2400)) << "before the first frame of the entry task";
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, 0x4050), 7);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, 0x4051), 0) << "the run ended at its wait";
    EXPECT_TRUE(FieldSystem_HasTask(fieldSystem));
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
}

// The saved tile (1, 1) is wrong on purpose. The saved warp id 0 must win over it and put the
// player on the warp's own tile, (4, 7), while the all-nines previous location stays, unlike in a
// new game.
TEST_F(FieldFlowTest, AContinueOnAWarpTakesTheWarpsTileAndKeepsThePreviousLocation)
{
    // Home's warp 0 stands at (4, 7).
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, 0, 1, 1, 1);
    *FieldSaveState_GetPreviousLocation(state_) = { 9, 9, 9, 9, 9 };
    args_.saveData = save_;
    test::AssertCounter asserts;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    const Location *current = FieldSaveState_GetCurrentLocation(state_);
    EXPECT_EQ(current->x, 4);
    EXPECT_EQ(current->z, 7);
    EXPECT_EQ(FieldSaveState_GetPreviousLocation(state_)->mapId, 9);
    EXPECT_EQ(MapEvents_GetWarp(fieldSystem, 0)->destMapId, 411);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(FieldFlowTest, AWarpIdTheMapLacksLeavesTheTileAndAWarpBackMakesTheEntranceSpecial)
{
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::ZoneEvents events;
    // Warp 0 is an ordinary one to map 411. Warp 1 at (8, 9) leads to the special location, and
    // arriving on it is what copies the entrance.
    events.warps = { { 4, 7, 411, 0 }, { 8, 9, WARP_SPECIAL_MAP, WARP_TO_SPECIAL_LOCATION } };
    tree.zoneEvents[1] = test::BuildZoneEvents(events);
    test::WriteFieldDataTree(tree);
    // The tree was written anew, so the tables are located again before the field starts.
    MapHeader_LocateTables();
    args_.saveData = save_;
    // The map has warps 0 and 1 only, so id 5 matches none and the saved tile (2, 3) has to stay.
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, 5, 2, 3, 1);
    *FieldSaveState_GetEntranceLocation(state_) = { 33, 4, 5, 6, 2 };
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    Location *current = FieldSaveState_GetCurrentLocation(state_);
    // Without a new location the current one is entered again. The missing warp must change
    // neither the tile nor the special location, whose map id is still 0.
    FieldSystem_EnterLocation(fieldSystem, nullptr);
    EXPECT_EQ(current->x, 2);
    EXPECT_EQ(current->z, 3);
    EXPECT_EQ(FieldSaveState_GetSpecialLocation(state_)->mapId, 0);
    // The tile (0, 0) is a placeholder that warp 1 must replace with (8, 9). The old current
    // location, still carrying warp id 5, becomes the previous one, and the entrance { 33, 4, 5,
    // 6, 2 } becomes the special location.
    const Location arriving { 415, 1, 0, 0, 1 };
    FieldSystem_EnterLocation(fieldSystem, &arriving);
    EXPECT_EQ(current->x, 8);
    EXPECT_EQ(current->z, 9);
    EXPECT_EQ(FieldSaveState_GetPreviousLocation(state_)->warpId, 5);
    const Location *special = FieldSaveState_GetSpecialLocation(state_);
    EXPECT_EQ(special->mapId, 33);
    EXPECT_EQ(special->warpId, 4);
    EXPECT_EQ(special->direction, 2);
}

// With the reset kind set, a save in map 466 or on a searched entrance's door tile starts at (8,
// 14) in map 466 and in union room mode. Any other tile is left as saved, even one step away: (7,
// 6) on map 421 counts, (7, 7) doesn't.
TEST_F(FieldFlowTest, AContinueAfterAResetInTheUnionRoomOrAtItsDoorStartsInsideIt)
{
    struct Case {
        Location saved;
        bool inside;
    };
    const Case cases[] = {
        { { 466, -1, 3, 3, 1 }, true },
        { { 421, -1, 7, 6, 0 }, true },  // an entrance's door tile
        { { 190, -1, 7, 6, 0 }, true },  // the last entrance searched
        { { 421, -1, 7, 7, 0 }, false }, // beside the door
        { { 415, -1, 4, 6, 0 }, false },
    };
    for (const Case &c : cases) {
        *FieldSaveState_GetCurrentLocation(state_) = c.saved;
        // The arguments are rebuilt for each case because the start clears the reset kind; a
        // second case would otherwise run as an ordinary continue.
        args_ = { -1, 1, save_ };
        test::AssertCounter asserts;
        FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
        ASSERT_NE(fieldSystem, nullptr);
        EXPECT_EQ(args_.resetKind, 0); // the reset word is cleared
        EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
        const Location *current = FieldSaveState_GetCurrentLocation(state_);
        if (c.inside) {
            EXPECT_EQ(current->mapId, 466) << c.saved.mapId;
            EXPECT_EQ(current->x, 8);
            EXPECT_EQ(current->z, 14);
            EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_UNION_ROOM);
        } else {
            EXPECT_EQ(current->mapId, c.saved.mapId);
            EXPECT_EQ(current->x, c.saved.x);
            EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_NORMAL);
        }
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
        EXPECT_EQ(asserts.count(), 0) << c.saved.mapId;
        // Each case needs a fresh process, and Start would overwrite the pointer to one still
        // open.
        CloseField();
    }
}

TEST_F(FieldFlowTest, LocationModesFollowTheMap)
{
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    struct Step {
        s32 startMode;
        s32 map;
        s32 mode;
    };
    // Read as start mode, map, expected mode. Maps 326, 330 and 331 switch to mode 4, even from
    // mode 2, while 332 just past them doesn't. An ordinary map such as 100 resets mode 4 to 0 but
    // leaves mode 2 alone, and 493 keeps a mode 4 that is already set.
    const Step steps[] = { { 0, 326, 4 }, { 4, 100, 0 }, { 0, 331, 4 }, { 4, 493, 4 }, { 2, 100, 2 },
        { 2, 330, 4 }, { 0, 332, 0 } };
    for (const Step &step : steps) {
        // Every step sets its own start mode, so no row depends on the result of the one before.
        fieldSystem->locationMode = step.startMode;
        fieldSystem->location->mapId = step.map;
        FieldSystem_UpdateLocationMode(fieldSystem);
        EXPECT_EQ(fieldSystem->locationMode, step.mode) << step.startMode << " " << step.map;
    }
}

class FieldFrames : public test::FieldFrameFixture {};

// A task that never reports its end, so it holds the field's task slot for as long as a test
// needs.
s32 Forever(FieldTask *)
{
    return 0;
}

TEST_F(FieldFrames, TheFieldMayNotEndWhileATaskAMapOrAChildExists)
{
    // The end is requested from the start, so each refused frame below is due to the one thing
    // that exists in that round.
    processBlock_.endRequested = 1;
    // The child starts at once, its main step never finishes and its exit ends at once, so it
    // stays until it is freed.
    static const ProcessTemplate kIdle = { [](Process *, u32 *) { return 1; }, [](Process *, u32 *) { return 0; },
        [](Process *, u32 *) { return 1; }, -1 };
    for (int what = 0; what < 3; what++) {
        SCOPED_TRACE(what);
        if (what == 0) {
            FieldTask_Start(&fieldSystem_, Forever, nullptr);
        } else if (what == 1) {
            FieldSystem_CreateMapProcess(&fieldSystem_);
        } else {
            FieldSystem_StartChildProcess(&fieldSystem_, &kIdle, nullptr);
        }
        for (int frame = 0; frame < 3; frame++) {
            EXPECT_FALSE(Frame());
        }
        // Clearing the pointer is enough to make the field see no task.
        fieldSystem_.task = nullptr; // dropped with the heap
        if (processBlock_.mapProcess != nullptr) {
            // Taken down by its own exit, which destroys heap 4.
            FieldSystem_RequestMapEnd(&fieldSystem_);
            // The request is lifted while the map exits, since the frame in which the map
            // disappears could otherwise end the field before the remaining rounds.
            processBlock_.endRequested = 0;
            RunUntilMapGone(10);
            processBlock_.endRequested = 1;
        }
        if (processBlock_.childProcess != nullptr) {
            Process_Free(processBlock_.childProcess);
            processBlock_.childProcess = nullptr;
        }
        // A round may leave heap 4 behind; it is destroyed so that the next round can create its
        // own.
        if (Heap_Exists(4)) {
            Heap_Destroy(4);
        }
    }
    // With the task, map and child all gone, the same request now ends the field in a single
    // frame.
    EXPECT_TRUE(Frame());
}

// Compares the two modes' free sizes by their difference, because whatever the first step
// allocates is the same in both and cancels out. On the handheld the budgets differ by 1605632 -
// 1310720 = 294912 bytes.
TEST_F(FieldFrames, TheMapsHeapFollowsTheLocationModesRow)
{
    u32 freeSizes[2] = {};
    const s32 modes[2] = { LOCATION_MODE_NORMAL, LOCATION_MODE_ALTERNATE_WORLD };
    for (int i = 0; i < 2; i++) {
        fieldSystem_.locationMode = modes[i];
        FieldSystem_CreateMapProcess(&fieldSystem_);
        Frame();
        ASSERT_TRUE(Heap_Exists(4));
        freeSizes[i] = Heap_GetFreeSize(4); // after the same first step in both modes
        EXPECT_EQ(RunUntilMapActive(10), 3); // four init frames in all
        FieldSystem_RequestMapEnd(&fieldSystem_);
        EXPECT_EQ(RunUntilMapGone(10), 4); // the main step's end, then three exit steps
        EXPECT_FALSE(Heap_Exists(4));
    }
    // Heaps hold the host's size of the handheld's budget.
    EXPECT_EQ(freeSizes[0] - freeSizes[1], Heap_HostSize(1'605'632) - Heap_HostSize(1'310'720));
    // Free space is at most the whole budget; the difference alone would also hold if both heaps
    // were too large by the same amount.
    EXPECT_LE(freeSizes[0], Heap_HostSize(1'605'632));
}

// Moves through the conditions one at a time: no map, a map being made, an active map, a pause,
// and finally a running task. Only the active map with neither pause nor task accepts input.
TEST_F(FieldFrames, InputCountsOnlyUnpausedWithAnActiveMapAndNoTask)
{
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_));
    FieldSystem_CreateMapProcess(&fieldSystem_);
    Frame();
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_)); // the map is still being made
    RunUntilMapActive(10);
    EXPECT_TRUE(FieldSystem_IsInputHandled(&fieldSystem_));
    processBlock_.inputPaused = 1;
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_));
    // The pause is taken back first, so that the task alone explains the last refusal.
    processBlock_.inputPaused = 0;
    FieldTask_Start(&fieldSystem_, Forever, nullptr);
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_));
}

} // namespace
