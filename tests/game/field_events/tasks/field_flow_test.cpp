/*
 * Drives the field process one frame at a time over built map data and a fresh save, and checks
 * how a new game, a continue or a reset in the link room leads to an open map. With FieldFlowTest
 * a test first prepares the saved locations, flags and args_, then Start creates the process and
 * runs its first frame, and RunUntilOpen steps it until the entry task is gone. The save data is
 * the state shared by test and field: it goes in before the start and is read back after the
 * stepping. The FieldFrames tests work below that level, on a field system and process block that
 * their fixture owns, and watch when the field may end, how large the map's heap is and when input
 * counts. The trail of recent blocks is tested alone, without a field.
 */
#include "game/link/union/union_room.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/saved_map_objects.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/field_events/warps/map_entry.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/system/input/input.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_frame.h"
#include "support/field_overlay.h"
#include "support/input_registers.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A field process on the home data tree, its flows registered.
class FieldFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The data tree must be written before MapHeader_LocateTables, which finds its tables in
        // it. The save container comes before state_, which points into it. A test that writes
        // another tree or starts another container has to repeat the steps that depend on it.
        test::ResetDisplayHardware();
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
        // The field goes first, while the map header tables it may still use are in place; only
        // then are the tables dropped.
        CloseField();
        MapHeader_SetTables(nullptr, nullptr);
    }

    // The map taken down as the field would (its queue and 3D state go with
    // it), then the field system.
    void CloseField()
    {
        // A null process_ means nothing is running, so a test may call this itself and TearDown
        // may call it again without freeing twice.
        if (process_ == nullptr) {
            return;
        }
        if (FieldSystem *fieldSystem = FieldSystem_GetCurrent()) {
            FieldSystem_RequestMapEnd(fieldSystem);
            // The end is only requested here; the map's process needs further frames to leave its
            // main step and finish its exit. Ten frames bound the wait, and a map that has already
            // ended costs none.
            for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(fieldSystem); ++i) {
                Process_Run(process_);
            }
        }
        // FieldSystem_Free takes the process, so the process has to be freed after it. Clearing
        // process_ last is what makes a second CloseField do nothing.
        FieldSystem_Free(process_);
        Process_Free(process_);
        process_ = nullptr;
    }

    // Runs exactly one frame, so on return the entry task is normally still pending and a test can
    // look at the state before it. The process gets the address of args_, not a copy, and writes
    // to it: a reset kind of 1 reads 0 afterwards. Fill in args_.saveData before calling.
    FieldSystem *Start(const ProcessTemplate &processTemplate)
    {
        process_ = Process_Create(&processTemplate, &args_, HEAP_ID_APPLICATION);
        EXPECT_EQ(Process_Run(process_), 0);
        return FieldSystem_GetCurrent();
    }

    // Frames until the entry task has ended, at most limit.
    int RunUntilOpen(FieldSystem *fieldSystem, int limit, bool mainList = false)
    {
        // The count returned equals limit both when the task is still there and when it ended in
        // the very last frame allowed. Callers therefore ask for less than the limit, which proves
        // that the loop stopped because the task was gone.
        int frames = 0;
        while (FieldSystem_HasTask(fieldSystem) && frames < limit) {
            Process_Run(process_);
            // The main list is run only on request, after the process and before the wipe and the
            // vertical blank tasks. Without it a task waiting on a main list task, such as the
            // spin, would use up the whole limit.
            if (mainList) {
                SysTask_RunList(SysTask_GetMainList());
            }
            ScreenWipe_Update();
            // The lists that the hardware interrupt would serve have no one to run them here, so
            // each loop turn stands for one whole frame: process, wipe, then vertical blank.
            SysTask_RunList(SysTask_GetVBlankList());
            ++frames;
        }
        return frames;
    }
    // The link room's entry waits for the player's spin, a task of the main
    // list.
    int RunUntilOpenWithSpin(FieldSystem *fieldSystem, int limit) { return RunUntilOpen(fieldSystem, limit, true); }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    SaveData *save_ = nullptr;
    FieldSaveState *state_ = nullptr;
    // The second value is the reset kind and the third the save data. Zero there makes an ordinary
    // start; the reset tests put 1.
    MainArgs args_ { -1, 0, nullptr };
    Process *process_ = nullptr;
};

// Leaves the union room: the field forgets it at once; without a radio
// here its link is taken down by hand, so that nothing of it outlives this
// test's heaps (a forked test's reset would wait for it).
void EndUnionRoom(FieldSystem *fieldSystem)
{
    // This must run while the field system still exists, so before CloseField. It is also called
    // for cases that never entered the room, which is why the communication system is ended only
    // if it exists.
    FieldSystem_CloseUnionRoom(fieldSystem);
    EXPECT_EQ(fieldSystem->unionRoomState, nullptr);
    UnionRoom_Free(UnionRoom_GetCurrent());
    if (CommSys_Exists() != 0) {
        CommSys_End();
    }
    CommWireless_Free();
    CommState_Destroy();
}

TEST_F(FieldFlowTest, ANewGameEntersHomeWithItsMatrixAndEventsAndOpensTheMap)
{
    // The previous location is filled with nines, so finding map 415 and x 4 there later shows
    // that the entry wrote it.
    FieldSaveState_SetNewGameLocation(state_);
    *FieldSaveState_GetPreviousLocation(state_) = { 9, 9, 9, 9, 9 };
    args_.saveData = save_;
    test::AssertCounter asserts;
    FieldSystem *fieldSystem = Start(FieldProcess_NewGameTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_NORMAL);
    EXPECT_TRUE(FieldSystem_HasTask(fieldSystem));
    // The entry task covers the map's loading and the opening wipe, so both are checked only after
    // it has ended.
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
    EXPECT_TRUE(ScreenWipe_IsDone());
    const Location *previous = FieldSaveState_GetPreviousLocation(state_);
    EXPECT_EQ(previous->mapId, 415);
    EXPECT_EQ(previous->x, 4);
    EXPECT_EQ(MapMatrix_GetId(fieldSystem->mapMatrix), 1);
    EXPECT_EQ(MapMatrix_GetWidth(fieldSystem->mapMatrix), test::kHomeMatrixWidth);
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

TEST_F(FieldFlowTest, ASavedGameContinuesWithEveryoneWhereTheyStood)
{
    // A first continue with nothing in block 11 makes home's people anew.
    FieldSaveState_SetNewGameLocation(state_);
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    ASSERT_LT(RunUntilOpen(fieldSystem, 40), 40);
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    ASSERT_NE(manager, nullptr);
    MapObject *person = MapObjectManager_FindByLocalIdAndMap(manager, 2, 415);
    ASSERT_NE(person, nullptr);
    // The person is moved to x 7, z 9, facing 3, and the player to (6, 9). Both differ from where
    // a fresh start would be checked to put them, so the second continue can only get them from
    // the saved objects.
    MapObject_SetTilePositionAndDirection(person, 7, 0, 9, 3);
    PlayerAvatar_TeleportToTile(FieldSystem_GetPlayerAvatar(fieldSystem), 6, 9, 3);
    // The live objects are first copied into the save data, then the save is written. In the other
    // order the written save would lack the moved positions.
    FieldSystem_SaveMapObjects(fieldSystem);
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    CloseField();

    // The new container replaces the old one, so every pointer into it is renewed: save_, state_
    // and args_.saveData. The field was closed before this because it worked on the old container.
    save_ = test::StartSaveContainer();
    ASSERT_NE(save_, nullptr);
    SysTask_InitSystemLists();
    state_ = SaveData_GetFieldSaveState(save_);
    args_.saveData = save_;
    test::AssertCounter asserts;
    fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    // The manager and the person are looked up again, since those from the first run went with the
    // closed field.
    manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    ASSERT_NE(manager, nullptr);
    person = MapObjectManager_FindByLocalIdAndMap(manager, 2, 415);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->x, 7);
    EXPECT_EQ(person->z, 9);
    EXPECT_EQ(person->facingDirection, 3);
    // If the people were restored from the save and also made anew from the map's events, the
    // count would be above three.
    EXPECT_EQ(MapObjectManager_GetCount(manager), 3u) << "the player and the two people, no more";
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), 6);
    EXPECT_EQ(PlayerAvatar_GetZ(avatar), 9);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(FieldFlowTest, AContinueWithoutSavedObjectsStartsThePlayerAtTheSavedLocation)
{
    // The values are map 415, warp -1, x 3, z 5 and direction 2. Warp -1 names no warp, so the
    // tile itself decides where the player stands.
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, -1, 3, 5, 2);
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), 3);
    EXPECT_EQ(PlayerAvatar_GetZ(avatar), 5);
    EXPECT_EQ(MapObjectManager_GetCount(static_cast<MapObjectManager *>(fieldSystem->mapObjectManager)), 3u);
}

TEST_F(FieldFlowTest, AContinueOnAStaleJournalShowsTheJournalFirstThenEnters)
{
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, -1, 3, 5, 2);
    // The journal flag and an old newest page are both set before the start, since the choice
    // between journal and map falls during the continue.
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save_), FLAG_JOURNAL_ENABLED);
    // The newest page is of 5 January 2001, years before today.
    Journal_GetPage(SaveData_GetJournal(save_), 0)->header = 1u | (1u << 7) | (5u << 14);
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    // The journal comes first, on the newest page, until B closes it.
    bool shown = false;
    int frames = 0;
    // RunUntilOpen feeds no input, and the journal waits for a button, so this test steps the
    // frames itself. The 120 frames allow for the journal and the map entry after it.
    for (; FieldSystem_HasTask(fieldSystem) && frames < 120; ++frames) {
        const JournalScreenView *view = JournalScreen_GetView();
        if (view != nullptr) {
            shown = true;
            EXPECT_EQ(view->page, 0u);
            // The view and the active map exclude each other: as long as the journal has a view,
            // the map must not have opened.
            EXPECT_FALSE(FieldSystem_IsMapActive(fieldSystem));
        }
        // B is held on even frames and released on odd ones, so that each hold follows a release
        // and counts as a new press. Pressing starts only once the journal takes input.
        if (view != nullptr && view->state == JOURNAL_STATE_INPUT && frames % 2 == 0) {
            test::HoldButtons({ SIM_BUTTON_B });
        } else {
            test::ReleaseAllInput();
        }
        // The held buttons reach the game only through Input_Update, so it comes before the
        // process runs in the same frame.
        Input_Update();
        Process_Run(process_);
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // The released state is passed through Input_Update as well, so that no held B is left over
    // for whatever reads the input next.
    test::ReleaseAllInput();
    Input_Update();
    EXPECT_TRUE(shown);
    EXPECT_LT(frames, 120);
    EXPECT_EQ(JournalScreen_GetView(), nullptr);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), 3);
}

TEST_F(FieldFlowTest, ANewGameRunsScript9600ToItsEndBeforeTheEntryTask)
{
    // Script 9600 is script 0 of file 412; its wait cannot hold the flow up.
    test::ScriptBuilder script;
    // The script leaves a mark on each side of its wait. Flag 2400 and variable 0x4050 are set
    // before the 30 frames, variable 0x4051 after them, so the values left behind tell how far the
    // run came.
    script.Script().Op(test::ScriptOp::SetFlag).U16(2400).Op(test::ScriptOp::SetVar).Var(0x4050).U16(7);
    script.Op(test::ScriptOp::WaitFrames).U16(30).Var(0x8000).Op(test::ScriptOp::SetVar).Var(0x4051).U16(1);
    script.Op(test::ScriptOp::End);
    test::FieldDataTree tree = test::HomeFieldDataTree();
    // Only member 412 of the home tree's scripts is replaced; the new tree must be on disk before
    // Start, since the script runs within the first frame.
    test::PlaceMember(tree.scripts, 412, script.Build());
    test::WriteFieldDataTree(tree);
    FieldSaveState_SetNewGameLocation(state_);
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_NewGameTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    EXPECT_TRUE(VarsFlags_CheckFlag(vars, 2400)) << "before the first frame of the entry task";
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, 0x4050), 7);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, 0x4051), 0) << "the run ended at its wait";
    // The script is over but the entry task still waits, so the variables read above cannot have
    // come from a later frame.
    EXPECT_TRUE(FieldSystem_HasTask(fieldSystem));
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
}

TEST_F(FieldFlowTest, AContinueOnAWarpTakesTheWarpsTileAndKeepsThePreviousLocation)
{
    // Home's warp 0 stands at (4, 7).
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, 0, 1, 1, 1);
    *FieldSaveState_GetPreviousLocation(state_) = { 9, 9, 9, 9, 9 };
    args_.saveData = save_;
    // The saved tile (1, 1) is deliberately not the warp's, so that reading (4, 7) afterwards
    // shows that the warp was looked up.
    test::AssertCounter asserts;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    const Location *current = FieldSaveState_GetCurrentLocation(state_);
    EXPECT_EQ(current->x, 4);
    EXPECT_EQ(current->z, 7);
    // Still the nine from above: a continue leaves the previous location alone, whereas the new
    // game's entry writes map 415 there.
    EXPECT_EQ(FieldSaveState_GetPreviousLocation(state_)->mapId, 9);
    EXPECT_EQ(MapEvents_GetWarp(fieldSystem, 0)->destMapId, 411);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(FieldFlowTest, AWarpIdTheMapLacksLeavesTheTileAndAWarpBackMakesTheEntranceSpecial)
{
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::ZoneEvents events;
    // A warp is given as x, z, destination map and destination warp. The second one leads back to
    // the special location rather than to a fixed map. Home reads event member 1, which is why
    // that one is replaced.
    events.warps = { { 4, 7, 411, 0 }, { 8, 9, WARP_SPECIAL_MAP, WARP_TO_SPECIAL_LOCATION } };
    tree.zoneEvents[1] = test::BuildZoneEvents(events);
    test::WriteFieldDataTree(tree);
    MapHeader_LocateTables();
    args_.saveData = save_;
    // The map has warps 0 and 1 only, so warp 5 cannot be found and the saved tile (2, 3) has to
    // stand.
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, 5, 2, 3, 1);
    *FieldSaveState_GetEntranceLocation(state_) = { 33, 4, 5, 6, 2 };
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    Location *current = FieldSaveState_GetCurrentLocation(state_);
    // With no new location given, the current one is entered as it is: its tile stays (2, 3), and
    // the special location keeps map 0 because no warp back was taken.
    FieldSystem_EnterLocation(fieldSystem, nullptr);
    EXPECT_EQ(current->x, 2);
    EXPECT_EQ(current->z, 3);
    EXPECT_EQ(FieldSaveState_GetSpecialLocation(state_)->mapId, 0);
    // Arriving by warp 1 does three things. The tile (0, 0) becomes the warp's (8, 9), the old
    // current location with its warp 5 moves to the previous one, and the entrance { 33, 4, 5, 6,
    // 2 } is copied to the special location because the warp leads back there.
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

TEST_F(FieldFlowTest, AContinueAfterAResetInTheLinkRoomOrAtItsCounterStartsInsideIt)
{
    // Each case gives the saved location, whether the continue must end in the link room, and
    // whether it started from a counter.
    struct Case {
        Location saved;
        bool inside;
        bool counter; // the special location becomes the counter's return and flag 2406 is set
    };
    const Case cases[] = {
        { { 466, -1, 3, 3, 1 }, true, false },
        { { 421, -1, 7, 6, 0 }, true, true },  // an entrance's counter tile
        { { 190, -1, 7, 6, 0 }, true, true },  // the last entrance searched
        { { 421, -1, 7, 7, 0 }, false, false }, // beside the counter
        { { 415, -1, 4, 6, 0 }, false, false },
    };
    // A known special location is stored before each case, so that a case away from a counter can
    // show that it was left untouched.
    const Location special { 33, 2, 5, 6, 3 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved.mapId);
        *FieldSaveState_GetCurrentLocation(state_) = c.saved;
        *FieldSaveState_GetSpecialLocation(state_) = special;
        // The counter cases set this flag. Left over, it would send the next case to the special
        // location instead of the saved one.
        VarsFlags_ClearFlag(SaveData_GetVarsFlags(save_), FLAG_ENTER_SPECIAL_LOCATION);
        // The whole of args_ is written again for each case because the start clears the reset
        // kind; otherwise only the first case would count as a reset.
        args_ = { -1, 1, save_ };
        test::AssertCounter asserts;
        FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
        ASSERT_NE(fieldSystem, nullptr);
        EXPECT_EQ(args_.resetKind, 0); // the reset word is cleared
        // The cases share the stepping with the main list, although only those that end in the
        // room have a spin to wait for.
        EXPECT_LT(RunUntilOpenWithSpin(fieldSystem, 40), 40);
        const Location *current = FieldSaveState_GetCurrentLocation(state_);
        const Location *kept = FieldSaveState_GetSpecialLocation(state_);
        // Whatever tile was saved, the player starts in the room at (8, 14) with direction 0. Even
        // a save made in the room at (3, 3) is moved there.
        if (c.inside) {
            EXPECT_EQ(current->mapId, 466);
            EXPECT_EQ(current->x, 8);
            EXPECT_EQ(current->z, 14);
            EXPECT_EQ(current->direction, 0);
            EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_UNION_ROOM);
        } else {
            EXPECT_EQ(current->mapId, c.saved.mapId);
            EXPECT_EQ(current->x, c.saved.x);
            EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_NORMAL);
        }
        // From the counter tile (7, 6) the return point becomes (8, 2) on the same map, facing 1.
        // Warp -1 keeps that tile from being replaced by a warp's.
        if (c.counter) {
            EXPECT_EQ(kept->mapId, c.saved.mapId);
            EXPECT_EQ(kept->warpId, -1);
            EXPECT_EQ(kept->x, 8);
            EXPECT_EQ(kept->z, 2);
            EXPECT_EQ(kept->direction, 1);
        } else {
            EXPECT_EQ(kept->mapId, special.mapId);
            EXPECT_EQ(kept->x, special.x);
        }
        EXPECT_EQ(VarsFlags_CheckFlag(SaveData_GetVarsFlags(save_), FLAG_ENTER_SPECIAL_LOCATION), c.counter);
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
        EXPECT_EQ(asserts.count(), 0);
        // Back in the room, its context and visitors display are there again.
        EXPECT_EQ(fieldSystem->unionRoomState != nullptr, c.inside);
        EXPECT_EQ(fieldSystem->unionRoomPlayers != nullptr, c.inside);
        // The room goes before the field, since leaving it works on the field system that
        // CloseField frees.
        EndUnionRoom(fieldSystem);
        CloseField();
    }
}

TEST_F(FieldFlowTest, AfterAResetAtACounterTheNextContinueConsumesTheFlagAndStartsAtTheCounter)
{
    *FieldSaveState_GetCurrentLocation(state_) = { 421, -1, 7, 6, 0 };
    // The first run is the reset at the counter. It leaves the player in room 466, and in the save
    // a return point and the flag for the run below.
    args_ = { -1, 1, save_ };
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    ASSERT_LT(RunUntilOpenWithSpin(fieldSystem, 40), 40);
    ASSERT_EQ(FieldSaveState_GetCurrentLocation(state_)->mapId, 466);
    EndUnionRoom(fieldSystem);
    CloseField();

    std::vector<u32> steps;
    // The observer is a lambda without captures, so it cannot hold the local vector; it reaches it
    // through this static pointer. The pointer is set before the observer is installed, and the
    // observer is removed before the vector goes away.
    static std::vector<u32> *sSteps;
    sSteps = &steps;
    MapChange_SetObserver([](u32 step) { sSteps->push_back(step); });
    // A reset kind of 0 makes this an ordinary continue. What leads it to map 421 at (8, 2),
    // rather than back to the room, is the flag and special location that the first run stored.
    args_ = { -1, 0, save_ };
    fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    // The counter's map has no spin to wait for, so the main list is not needed this time.
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    MapChange_SetObserver(nullptr);
    const Location *current = FieldSaveState_GetCurrentLocation(state_);
    EXPECT_EQ(current->mapId, 421);
    EXPECT_EQ(current->x, 8);
    EXPECT_EQ(current->z, 2);
    EXPECT_EQ(current->direction, 1);
    EXPECT_FALSE(VarsFlags_CheckFlag(SaveData_GetVarsFlags(save_), FLAG_ENTER_SPECIAL_LOCATION));
    EXPECT_EQ(steps.size(), 10u) << "entered afresh, with the map-change steps";
    EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_NORMAL);
}

TEST_F(FieldFlowTest, ANewGameEntersByTheTenMapChangeStepsInOrderAndLevelScriptTwoRunsLast)
{
    // Home's level script of type 2 is script 1 of its file: map-local flag
    // 5 and variable 0x4034, both cleared by earlier steps, survive.
    test::FieldDataTree tree = test::HomeFieldDataTree();
    // The level script table and the script itself are separate members of the same tree, so both
    // are replaced before it is written.
    tree.scripts[1] = { 2, 1, 0, 0, 0, 0 };
    test::ScriptBuilder level;
    level.Script().Op(test::ScriptOp::SetFlag).U16(5).Op(test::ScriptOp::SetVar).Var(VAR_MAP_CHANGE_CLEARED).U16(7);
    level.Op(test::ScriptOp::End);
    tree.scripts[0] = level.Build();
    test::WriteFieldDataTree(tree);
    FieldSaveState_SetNewGameLocation(state_);
    *FieldSaveState_GetMusicOverride(state_) = 1120;
    // Flag 6, variable 0x4001, the music override and the flag cleared on a map change all hold
    // something beforehand, so that finding them empty afterwards shows the steps at work.
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    VarsFlags_SetFlag(vars, FLAG_MAP_CHANGE_CLEARED);
    VarsFlags_SetFlag(vars, 6);
    *VarsFlags_GetVarAddress(vars, 0x4001) = 9;
    args_.saveData = save_;
    std::vector<u32> steps;
    static std::vector<u32> *sSteps;
    sSteps = &steps;
    MapChange_SetObserver([](u32 step) { sSteps->push_back(step); });
    test::AssertCounter asserts;
    FieldSystem *fieldSystem = Start(FieldProcess_NewGameTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    // Start has run one frame, and no step has been seen yet.
    EXPECT_TRUE(steps.empty()) << "script 9600 first, the entry task from the next frame";
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    MapChange_SetObserver(nullptr);
    const std::vector<u32> order = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    EXPECT_EQ(steps, order);
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(state_), 0);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, 6));
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, 0x4001), 0);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, FLAG_MAP_CHANGE_CLEARED));
    // Flag 5 lies in the same map-local range as flag 6, which was cleared. It can be set now only
    // if the level script ran after the clearing.
    EXPECT_TRUE(VarsFlags_CheckFlag(vars, 5));
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, VAR_MAP_CHANGE_CLEARED), 7);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(FieldFlowTest, AContinueRestoresWithoutTheMapChangeStepsAndFlag2406EntersTheSpecialLocationAfresh)
{
    // One list watches both halves of the test. It must still be empty after the first continue,
    // so the ten entries at the end all belong to the second.
    std::vector<u32> steps;
    static std::vector<u32> *sSteps;
    sSteps = &steps;
    MapChange_SetObserver([](u32 step) { sSteps->push_back(step); });
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, -1, 3, 5, 2);
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    VarsFlags_SetFlag(vars, 6);
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    EXPECT_TRUE(steps.empty());
    // Flag 6 is map-local, so it would be gone if the continue had entered the map as a change.
    EXPECT_TRUE(VarsFlags_CheckFlag(vars, 6)) << "map-local flags kept";
    CloseField();

    save_ = test::StartSaveContainer();
    state_ = SaveData_GetFieldSaveState(save_);
    vars = SaveData_GetVarsFlags(save_);
    Location_Set(FieldSaveState_GetCurrentLocation(state_), 415, -1, 3, 5, 2);
    // The special tile (6, 9) differs from the saved (3, 5), so the player's position tells which
    // of the two the continue used.
    Location_Set(FieldSaveState_GetSpecialLocation(state_), 415, -1, 6, 9, 3);
    VarsFlags_SetFlag(vars, FLAG_ENTER_SPECIAL_LOCATION);
    VarsFlags_SetFlag(vars, 6);
    args_.saveData = save_;
    fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    EXPECT_LT(RunUntilOpen(fieldSystem, 40), 40);
    MapChange_SetObserver(nullptr);
    EXPECT_EQ(steps.size(), 10u);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, FLAG_ENTER_SPECIAL_LOCATION));
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, 6));
    EXPECT_EQ(PlayerAvatar_GetX(FieldSystem_GetPlayerAvatar(fieldSystem)), 6);
    EXPECT_EQ(PlayerAvatar_GetZ(FieldSystem_GetPlayerAvatar(fieldSystem)), 9);
    // Entering afresh moves the saved location, x 3, into the previous one before the special
    // location takes its place.
    EXPECT_EQ(FieldSaveState_GetPreviousLocation(state_)->x, 3);
}

TEST_F(FieldFlowTest, TheMapChangeStoresWeatherCameraAndHealSpotAndTheAlternateWorldsSkipsThem)
{
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::MapHeaderRow other;
    // This row is the base for the others, so the maps below share matrix 2 and differ only in the
    // fields set on them. Home alone gets its matrix 1 back.
    other.matrixId = 2;
    test::MapHeaderRow snowy = other;
    snowy.weather = 14;
    snowy.cameraId = 3;
    test::MapHeaderRow foggy = other;
    foggy.weather = 16;
    foggy.cameraId = 2;
    test::MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    tree.headerTable = test::BuildMapHeaderTable(other, { { 415, home }, { 100, snowy }, { 420, foggy } });
    test::WriteFieldDataTree(tree);
    // The header table itself has changed, so the tables located in SetUp have to be found again
    // before the field starts.
    MapHeader_LocateTables();
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    // The field is opened once in the ordinary way, and the change is then called directly on it.
    // The cases below need no new map load, only another map id in the location.
    ASSERT_LT(RunUntilOpen(fieldSystem, 40), 40);
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    struct Case {
        s32 map;
        u16 offFlag; // 0: none set
        u16 weather;
        u16 camera;
        u16 healSpot;
    };
    // Neither map is a dungeon: a warp into one clears both weather-off
    // flags before the weather is chosen, so the map's own weather stays.
    const Case cases[] = {
        { 100, 0, 14, 3, 1 },
        { 100, FLAG_WEATHER_14_OFF, 14, 3, 1 },
        { 100, FLAG_WEATHER_16_OFF, 14, 3, 1 },
        { 420, 0, 16, 2, 2 }, // heal spot 2's inside
        { 420, FLAG_WEATHER_16_OFF, 16, 2, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.map);
        // The heal spot starts at 1 in every case, so map 100, which has none, must leave 1, while
        // map 420 must turn it into 2.
        FieldSaveState_SetHealSpot(state_, 1);
        VarsFlags_ClearFlag(vars, FLAG_WEATHER_14_OFF);
        VarsFlags_ClearFlag(vars, FLAG_WEATHER_16_OFF);
        if (c.offFlag != 0) {
            VarsFlags_SetFlag(vars, c.offFlag);
        }
        fieldSystem->location->mapId = c.map;
        // Both counters start above zero, so that the change is seen to reset them.
        fieldSystem->encounterStepCount = 5;
        fieldSystem->wildWinCount = 6;
        test::AssertCounter asserts;
        // The second argument is 0 for a warp and 1 for a crossing from one map to the next.
        FieldSystem_OnMapChange(fieldSystem, 0);
        EXPECT_EQ(FieldSaveState_GetWeather(state_), c.weather);
        EXPECT_FALSE(VarsFlags_CheckFlag(vars, FLAG_WEATHER_14_OFF));
        EXPECT_FALSE(VarsFlags_CheckFlag(vars, FLAG_WEATHER_16_OFF));
        EXPECT_EQ(FieldSaveState_GetCameraId(state_), c.camera);
        EXPECT_EQ(FieldSaveState_GetHealSpot(state_), c.healSpot);
        EXPECT_EQ(fieldSystem->encounterStepCount, 0);
        EXPECT_EQ(fieldSystem->wildWinCount, 0);
        EXPECT_EQ(asserts.count(), 0);
    }
    // A crossing keeps the camera and asks that it matches.
    fieldSystem->location->mapId = 100;
    // Camera 3 is that of map 100, the map being left. Map 420 asks for camera 2, so the crossing
    // reports one mismatch and still keeps 3.
    FieldSaveState_SetCameraId(state_, 3);
    FieldSaveState_SetHealSpot(state_, 1);
    {
        test::AssertCounter asserts;
        fieldSystem->location->mapId = 420;
        FieldSystem_OnMapChange(fieldSystem, 1);
        EXPECT_EQ(asserts.count(), 1);
        EXPECT_EQ(FieldSaveState_GetCameraId(state_), 3);
        EXPECT_EQ(FieldSaveState_GetHealSpot(state_), 1) << "no heal spot on a crossing";
    }
    std::vector<u32> steps;
    static std::vector<u32> *sSteps;
    sSteps = &steps;
    MapChange_SetObserver([](u32 step) { sSteps->push_back(step); });
    // Weather 99 belongs to neither map, and the flag that turns weather 16 off is cleared because
    // the last change below is a crossing, not a warp.
    FieldSaveState_SetWeather(state_, 99);
    VarsFlags_ClearFlag(vars, FLAG_WEATHER_16_OFF);
    FieldSystem_OnAltWorldMapChange(fieldSystem, 0);
    // The three lists together show two rules. Steps 5 and 8 belong to warps and are missing from
    // both crossings; steps 6, 7 and 9 belong to the normal world and are missing from both
    // alternate world changes.
    EXPECT_EQ(steps, (std::vector<u32> { 1, 2, 3, 4, 5, 8, 10 }));
    steps.clear();
    FieldSystem_OnAltWorldMapChange(fieldSystem, 1);
    EXPECT_EQ(steps, (std::vector<u32> { 1, 2, 3, 4, 10 }));
    steps.clear();
    FieldSystem_OnMapChange(fieldSystem, 1);
    EXPECT_EQ(steps, (std::vector<u32> { 1, 2, 3, 4, 6, 7, 9, 10 }));
    MapChange_SetObserver(nullptr);
    // The last change was a normal crossing on map 420, so its own weather 16 has replaced the 99.
    EXPECT_EQ(FieldSaveState_GetWeather(state_), 16);
}

TEST_F(FieldFlowTest, ALocationModeAboveFourIsReportedOnceAndActsAsTheNormalMode)
{
    args_.saveData = save_;
    FieldSystem *fieldSystem = Start(FieldProcess_ContinueTemplate);
    ASSERT_NE(fieldSystem, nullptr);
    ASSERT_LT(RunUntilOpen(fieldSystem, 40), 40);
    // The map is taken down first, because the loop below frees and reloads the terrain that a
    // running map would be using.
    FieldSystem_RequestMapEnd(fieldSystem);
    for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(fieldSystem); ++i) {
        Process_Run(process_);
    }
    // The modes are just past the highest valid one, far past it, and negative. Each must fall
    // back to the normal mode instead of picking a row outside the table.
    for (const s32 mode : { 5, 200, -1 }) {
        SCOPED_TRACE(mode);
        // Each round first releases what the start or the round before has loaded. The load then
        // begins from an empty state, and its one report can only be about the mode.
        FieldSystem_FreeTerrain(fieldSystem);
        EXPECT_EQ(fieldSystem->terrainAttributeOps, nullptr);
        EXPECT_EQ(fieldSystem->bottomScreenKind, BOTTOM_SCREEN_RELEASED);
        fieldSystem->locationMode = mode;
        test::AssertCounter asserts;
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        EXPECT_EQ(asserts.count(), 1);
        EXPECT_EQ(fieldSystem->locationMode, LOCATION_MODE_NORMAL);
        EXPECT_EQ(fieldSystem->locationModeRow, LocationMode_GetRow(LOCATION_MODE_NORMAL));
        EXPECT_NE(fieldSystem->terrainAttributeOps, nullptr);
    }
    // Twice in a row: reported, each time.
    test::AssertCounter asserts;
    // The terrain is already loaded when this runs, which gives the first report. The first free
    // after it is in order and silent; the second finds nothing loaded and gives the second
    // report.
    FieldSystem_LoadMatrixAndTerrain(fieldSystem);
    FieldSystem_FreeTerrain(fieldSystem);
    FieldSystem_FreeTerrain(fieldSystem);
    EXPECT_EQ(asserts.count(), 2);
    // Loaded once more, so that the field is left in the same state as after an ordinary start
    // when it is closed.
    FieldSystem_LoadMatrixAndTerrain(fieldSystem);
}

TEST(RecentBlocks, PositionsAndBlocksFillTheRingOfSixAndSkipTheLastBlock)
{
    TownMapTrail ring;
    // The ring is filled with a pattern first, so the zeros checked below must come from
    // RecentBlocks_Init.
    std::memset(&ring, 0xAB, sizeof(ring));
    RecentBlocks_Init(&ring);
    EXPECT_EQ(ring.nextIndex, 0u);
    EXPECT_EQ(ring.entries[5].used, 0);
    // A block is 32 tiles wide, so 10 / 32 and 20 / 32 both give 0. The cleared ring also has (0,
    // 0) as its last block, and a position in the last block is skipped.
    RecentBlocks_AddPosition(&ring, 10, 20); // block (0, 0), the last block: nothing
    EXPECT_EQ(ring.entries[0].used, 0);
    // 100 / 32 is 3 and 200 / 32 is 6. An entry made from a position gets marker 255, while
    // RecentBlocks_AddBlock stores the marker it is given.
    RecentBlocks_AddPosition(&ring, 100, 200); // block (3, 6)
    EXPECT_EQ(ring.entries[0].blockX, 3);
    EXPECT_EQ(ring.entries[0].blockZ, 6);
    EXPECT_EQ(ring.entries[0].marker, 255);
    EXPECT_EQ(ring.entries[0].used, 1);
    EXPECT_EQ(ring.lastBlockX, 0) << "a position leaves the last block";
    RecentBlocks_AddBlock(&ring, 4, 7, 9);
    EXPECT_EQ(ring.entries[1].marker, 9);
    EXPECT_EQ(ring.lastBlockX, 4);
    EXPECT_EQ(ring.lastBlockZ, 7);
    RecentBlocks_AddBlock(&ring, 4, 7, 1); // the last block again
    // Tile x 4 * 32 + 31 = 159 is the last one of block 4, and z 224 the first of block 7. The
    // position is still in the last block (4, 7) and adds nothing, so the index stays at 2.
    RecentBlocks_AddPosition(&ring, 4 * 32 + 31, 7 * 32);
    EXPECT_EQ(ring.nextIndex, 2u);
    // Blocks 10 to 13 fill entries 2 to 5. Block 14 then wraps to entry 0, where it overwrites
    // block (3, 6), and the next index becomes 1.
    for (s32 i = 0; i < 5; i++) {
        RecentBlocks_AddPosition(&ring, (10 + i) * 32, 0);
    }
    EXPECT_EQ(ring.nextIndex, 1u) << "round the six entries";
    EXPECT_EQ(ring.entries[0].blockX, 14);
    // A stored index past the ring starts again at 0 instead of writing outside.
    ring.nextIndex = 77;
    RecentBlocks_AddPosition(&ring, 20 * 32, 0);
    EXPECT_EQ(ring.entries[0].blockX, 20);
    EXPECT_EQ(ring.nextIndex, 1u);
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
    // Each row holds the mode before, the map, and the mode after. Maps 326, 330, 331 and 493 give
    // mode 4 whatever came before. On map 100 mode 4 falls back to 0 but mode 2 stays, and map
    // 332, just past 331, leaves mode 0.
    const Step steps[] = { { 0, 326, 4 }, { 4, 100, 0 }, { 0, 331, 4 }, { 4, 493, 4 }, { 2, 100, 2 },
        { 2, 330, 4 }, { 0, 332, 0 } };
    for (const Step &step : steps) {
        fieldSystem->locationMode = step.startMode;
        // Only the map id changes here; the update reads it from the location, so no map has to be
        // loaded.
        fieldSystem->location->mapId = step.map;
        FieldSystem_UpdateLocationMode(fieldSystem);
        EXPECT_EQ(fieldSystem->locationMode, step.mode) << step.startMode << " " << step.map;
    }
}

class FieldFrames : public test::FieldFrameFixture {};

s32 Forever(FieldTask *)
{
    // Returning 0 keeps a field task alive, so this one lasts until a test drops it.
    return 0;
}

TEST_F(FieldFrames, TheFieldMayNotEndWhileATaskAMapOrAChildExists)
{
    // The end is requested from the start, so the one thing that can keep Frame from reporting it
    // is whatever the current round has created.
    processBlock_.endRequested = 1;
    // The first and last functions return 1 and are done at once, while the middle one returns 0
    // for good. The child thus exists until the test frees it.
    static const ProcessTemplate kIdle = { [](Process *, u32 *) { return 1; }, [](Process *, u32 *) { return 0; },
        [](Process *, u32 *) { return 1; }, -1 };
    // Round 0 starts a task, round 1 a map and round 2 a child, each with the other two absent.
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
        fieldSystem_.task = nullptr; // dropped with the heap
        if (processBlock_.mapProcess != nullptr) {
            // Taken down by its own exit, which destroys heap 4.
            FieldSystem_RequestMapEnd(&fieldSystem_);
            // The request is withdrawn while the map goes, because these frames would otherwise
            // let the field end as soon as the map is gone. It is set again for the next round.
            processBlock_.endRequested = 0;
            RunUntilMapGone(10);
            processBlock_.endRequested = 1;
        }
        if (processBlock_.childProcess != nullptr) {
            // The child does not end by itself, so it is freed by hand and its pointer cleared; a
            // pointer left behind would still hold the field open.
            Process_Free(processBlock_.childProcess);
            processBlock_.childProcess = nullptr;
        }
        // The map's exit has already destroyed the heap in round 1, so it is destroyed here only
        // if a round left it behind.
        if (Heap_Exists(4)) {
            Heap_Destroy(4);
        }
    }
    // With no task, map or child left, the request is met in the very next frame.
    EXPECT_TRUE(Frame());
}

TEST_F(FieldFrames, TheMapsHeapFollowsTheLocationModesRow)
{
    // The same first step takes the same amount in both modes, so it cancels out when the two
    // sizes are subtracted, and the gap between the budgets remains.
    u32 freeSizes[2] = {};
    const s32 modes[2] = { LOCATION_MODE_NORMAL, LOCATION_MODE_ALTERNATE_WORLD };
    for (int i = 0; i < 2; i++) {
        // The mode has to be set before the map process is created, since the size of the heap is
        // taken from that mode's row.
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
    // The free size cannot be above the budget the heap was made with, whatever the first step has
    // already taken from it.
    EXPECT_LE(freeSizes[0], Heap_HostSize(1'605'632));
}

TEST_F(FieldFrames, InputCountsOnlyUnpausedWithAnActiveMapAndNoTask)
{
    // At first there is no map at all, which is enough for input not to count.
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_));
    FieldSystem_CreateMapProcess(&fieldSystem_);
    Frame();
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_)); // the map is still being made
    RunUntilMapActive(10);
    EXPECT_TRUE(FieldSystem_IsInputHandled(&fieldSystem_));
    // From here on the map stays active and one condition at a time is broken: first the pause
    // alone, then, with the pause lifted, a running task.
    processBlock_.inputPaused = 1;
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_));
    processBlock_.inputPaused = 0;
    FieldTask_Start(&fieldSystem_, Forever, nullptr);
    EXPECT_FALSE(FieldSystem_IsInputHandled(&fieldSystem_));
}

} // namespace
