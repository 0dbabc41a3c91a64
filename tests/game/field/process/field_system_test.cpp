/*
 * Runs the field process from its new-game and continue templates on a written home data tree and
 * a fresh save, and checks what it builds, how it ends and what memory it gives back. The fixture
 * lays out the data, the save and the task lists; the tests then step the process by hand, with
 * RunFrame where the wipe and the v-blank tasks must move along too. Ending follows a fixed order:
 * the map process goes first, then the field system, then the process itself. The last two tests
 * need no process and put a zeroed FieldSystem on the stack.
 */
#include "game/field/map/map_events.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_keys.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "port/port_field.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One game frame of the field process: its step, the wipe, the end of frame.
s32 RunFrame(Process *process)
{
    // The step goes first, so a wipe or v-blank task it starts already gets an update in this
    // frame. Its result is held back until the frame is complete, so the frame in which the
    // process ends is a whole one as well.
    const s32 done = Process_Run(process);
    ScreenWipe_Update();
    SysTask_RunList(SysTask_GetVBlankList());
    return done;
}

// Id 0 is a real overlay here, so the id alone cannot tell a loaded overlay from a zeroed slot.
// Both the active flag and the id have to match.
bool OverlayZeroLoaded()
{
    for (int i = 0; i < OVERLAY_SLOT_COUNT; i++) {
        const OverlaySlot &slot = Overlay_GetSlotTable(OVERLAY_REGION_MAIN)[i];
        if (slot.active != 0 && slot.overlayId == 0) {
            return true;
        }
    }
    return false;
}

// Each test gets its own data tree, save and task lists. A fatal failure in SetUp makes gtest skip
// the test body, so the tests may use save_ without checking it for null.
class FieldProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        // The order matters: the tree is written before the header tables are located, and the
        // save container exists before its field state is given the new-game location.
        test::WriteFieldDataTree(test::HomeFieldDataTree());
        MapHeader_LocateTables();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        FieldSaveState_SetNewGameLocation(SaveData_GetFieldSaveState(save_));
        FieldProcess_SetTitleTemplate(nullptr);
    }

    // Members are destroyed in reverse order, so the overlay scope ends while the temporary
    // directory still exists.
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    SaveData *save_ = nullptr;
};

// Takes both templates through a whole life, from creation to the freed process, with the same
// expectations for each.
TEST_F(FieldProcessTest, MakesItsHeapsAndRecordsAndLeavesTheBaseHeapsWhole)
{
    test::AssertCounter asserts;
    const ProcessTemplate *templates[] = { &FieldProcess_NewGameTemplate, &FieldProcess_ContinueTemplate };
    for (const ProcessTemplate *processTemplate : templates) {
        MainArgs args { -1, 1, save_ };
        // These two sizes are taken before the process exists, and a third right after it is made.
        // At the end this tells memory kept by the field from memory kept by the process itself.
        const u32 system = Heap_GetFreeSize(HEAP_ID_SYSTEM);
        const u32 application = Heap_GetFreeSize(HEAP_ID_APPLICATION);
        Process *process = Process_Create(processTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        const u32 applicationWithProcess = Heap_GetFreeSize(HEAP_ID_APPLICATION);
        EXPECT_EQ(Process_Run(process), 0); // init
        FieldSystem *fieldSystem = FieldSystem_GetCurrent();
        ASSERT_NE(fieldSystem, nullptr);
        EXPECT_EQ(Port_GetFieldSystem(), fieldSystem);
        for (u32 heap : { HEAP_ID_FIELD, HEAP_ID_FIELD_TASKS, HEAP_ID_FIELD_SMALL }) {
            EXPECT_TRUE(Heap_Exists(heap)) << heap;
        }
        // Pointers are compared, not contents: the field works on the save's own location record,
        // so a change to one is a change to the other.
        EXPECT_EQ(fieldSystem->location, FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save_)));
        ASSERT_NE(fieldSystem->processBlock, nullptr);
        EXPECT_NE(fieldSystem->mapMatrix, nullptr);
        EXPECT_NE(fieldSystem->mapEvents, nullptr);
        EXPECT_NE(fieldSystem->bagCursor, nullptr);
        ASSERT_NE(fieldSystem->indexViewState, nullptr);
        EXPECT_EQ(fieldSystem->indexViewState[0], 0u);
        EXPECT_EQ(fieldSystem->indexViewState[1], 2u);
        ASSERT_NE(fieldSystem->battleExtraState, nullptr);
        EXPECT_EQ(fieldSystem->battleExtraState[0], 0u);
        EXPECT_EQ(fieldSystem->battleExtraState[1], 0u);
        // The flow opens the map over its first frames.
        int frames = 0;
        // Both conditions count: the map can be active while the flow's task is still running. The
        // limit of 30 frames turns a flow that never finishes into a failure instead of a hang.
        while ((FieldSystem_IsMapActive(fieldSystem) == false || fieldSystem->task != nullptr) && frames < 30) {
            EXPECT_EQ(RunFrame(process), 0);
            ++frames;
        }
        EXPECT_LT(frames, 30);
        EXPECT_EQ(MapMatrix_GetId(fieldSystem->mapMatrix), 1u);
        EXPECT_EQ(MapEvents_GetObjectEventCount(fieldSystem), 2u);
        EXPECT_TRUE(OverlayZeroLoaded());
        // With an end asked for and a map process alive, it still runs.
        fieldSystem->processBlock->endRequested = 1;
        EXPECT_FALSE(FieldSystem_RunFrame(fieldSystem));
        FieldSystem_RequestMapEnd(fieldSystem);
        EXPECT_FALSE(FieldSystem_RunFrame(fieldSystem)); // map main ends
        // The exit's three steps: release, free once the land is released,
        // then the bottom screen; the last frees the slot and the overlay,
        // so that very frame may end the field.
        EXPECT_FALSE(FieldSystem_RunFrame(fieldSystem));
        EXPECT_FALSE(FieldSystem_RunFrame(fieldSystem));
        // This is the fifth call since the end was requested. The four before it return false
        // because the map process was still there when they began or had yet to finish its exit.
        EXPECT_TRUE(FieldSystem_RunFrame(fieldSystem));
        EXPECT_FALSE(FieldSystem_IsMapProcessRunning(fieldSystem));
        EXPECT_FALSE(OverlayZeroLoaded());
        frames = 0;
        // Once this loop has ended the process, the field's heaps are gone and the local
        // fieldSystem pointer must not be read again.
        while (Process_Run(process) == 0 && frames < 10) {
            ++frames;
        }
        EXPECT_LT(frames, 10);
        EXPECT_EQ(FieldSystem_GetCurrent(), nullptr);
        EXPECT_EQ(Port_GetFieldSystem(), nullptr);
        for (u32 heap : { HEAP_ID_FIELD, HEAP_ID_FIELD_TASKS, HEAP_ID_FIELD_SMALL }) {
            EXPECT_FALSE(Heap_Exists(heap)) << heap;
        }
        // The field has given back all it took from this heap, while the process block is still
        // held. Only after Process_Free does the size return to the first value.
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), applicationWithProcess);
        Process_Free(process);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), application);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_SYSTEM), system);
    }
    // The counter spans both templates, so a single assert in either run fails the test.
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(FieldProcessTest, ContinuingAfterAResetClearsTheWordSoTheNextStartContinuesPlainly)
{
    // One args object serves both starts, so the second start sees the reset word as the first
    // left it, at 0.
    MainArgs args { -1, 1, save_ };
    for (int start = 0; start < 2; start++) {
        Process *process = Process_Create(&FieldProcess_ContinueTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(Process_Run(process), 0);
        EXPECT_EQ(args.resetKind, 0) << start;
        ASSERT_NE(FieldSystem_GetCurrent(), nullptr);
        // Both starts take the continue flow at the saved location.
        EXPECT_NE(FieldSystem_GetCurrent()->task, nullptr) << start;
        EXPECT_EQ(FieldSystem_GetCurrent()->locationMode, LOCATION_MODE_NORMAL);
        // FieldSystem_Free is given the process, so it has to come before Process_Free.
        FieldSystem_Free(process);
        Process_Free(process);
    }
}

TEST_F(FieldProcessTest, InputPausesAndResumesTheLinksKeySending)
{
    auto frames = std::make_unique<CommFrames>();
    CommFrames_Init(frames.get(), COMM_MODE_PARENT, 2, 96, COMM_OWN_FRAME_SIZE);
    CommSys_SetCurrentFrames(frames.get());
    MainArgs args { -1, 0, save_ };
    Process *process = Process_Create(&FieldProcess_NewGameTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(Process_Run(process), 0);
    FieldSystem *fieldSystem = FieldSystem_GetCurrent();
    ASSERT_NE(fieldSystem, nullptr);
    // A value other than 0, so that the check after the pause can tell a cleared word from one
    // that was never set.
    frames->keyWord = 0x8040;
    FieldSystem_PauseInput();
    EXPECT_EQ(fieldSystem->processBlock->inputPaused, 1u);
    EXPECT_EQ(frames->keyWord, 0) << "sending off, held keys gone";
    EXPECT_EQ(Comm_IsKeySendEnabled(), 0u);
    FieldSystem_ResumeInput();
    EXPECT_EQ(fieldSystem->processBlock->inputPaused, 0u);
    EXPECT_EQ(Comm_IsKeySendEnabled(), 1u);
    // No map context: no bottom-screen device.
    EXPECT_EQ(FieldSystem_GetBottomScreenDevice(), nullptr);
    FieldSystem_Free(process);
    Process_Free(process);
    FieldSystem_PauseInput(); // no field system: nothing to pause
    // Key sending was left on by the resume above, and a pause without a field system must leave
    // it on.
    EXPECT_EQ(Comm_IsKeySendEnabled(), 1u);
    // The current frames are unset before the unique_ptr releases them at the end of the test, so
    // no pointer to freed memory stays behind for later tests.
    CommSys_SetCurrentFrames(nullptr);
}

TEST(LocationMode, RowsGiveTheBottomScreenLandDataModeAndMapHeapSize)
{
    struct Case {
        s32 mode;
        u32 bottomScreen;
        u32 landDataMode;
        u32 mapHeapSize;
    };
    // Mode 4 shares the lower screen of mode 0, but has land data mode 1 and a map heap smaller by
    // 294,912 bytes (1,605,632 less 1,310,720).
    const Case cases[] = {
        { 0, 1, 0, 1'605'632 }, { 1, 2, 1, 1'605'632 }, { 2, 3, 0, 1'605'632 }, { 3, 4, 1, 1'605'632 },
        { 4, 1, 1, 1'310'720 },
    };
    // The same object goes through every mode without being cleared, so each row has to overwrite
    // what the row before it set.
    FieldSystem fieldSystem {};
    for (const Case &c : cases) {
        fieldSystem.locationMode = c.mode;
        FieldSystem_ApplyLocationModeRow(&fieldSystem);
        EXPECT_EQ(fieldSystem.bottomScreenKind, c.bottomScreen) << c.mode;
        EXPECT_EQ(fieldSystem.landDataMode, c.landDataMode) << c.mode;
        ASSERT_NE(fieldSystem.locationModeRow, nullptr);
        EXPECT_EQ(fieldSystem.locationModeRow->mapHeapSize, c.mapHeapSize) << c.mode;
    }
    FieldSystem_ReleaseLocationModeRow(&fieldSystem);
    EXPECT_EQ(fieldSystem.bottomScreenKind, BOTTOM_SCREEN_RELEASED);
    EXPECT_EQ(fieldSystem.locationModeRow, nullptr);
    // A mode past the table is reported and reads row 0.
    test::AssertCounter asserts;
    // Rows run from 0 to 4, so 5 is the first mode past the end and -1 the first below the start.
    // The two valid lookups of row 0 add no assert, which leaves exactly two.
    EXPECT_EQ(LocationMode_GetRow(5), LocationMode_GetRow(0));
    EXPECT_EQ(LocationMode_GetRow(-1), LocationMode_GetRow(0));
    EXPECT_EQ(asserts.count(), 2);
}

TEST(FieldSystemMap, OnlyMap493Answers)
{
    FieldSystem fieldSystem {};
    EXPECT_FALSE(FieldSystem_IsOnMap493(&fieldSystem)) << "no location";
    EXPECT_FALSE(FieldSystem_IsOnMap493(nullptr));
    Location location {};
    fieldSystem.location = &location;
    // The neighbours 492 and 494 would catch a range test in place of an exact one, and -493 would
    // catch a lost sign.
    for (s32 map : { 0, 492, 493, 494, -493 }) {
        location.mapId = map;
        EXPECT_EQ(FieldSystem_IsOnMap493(&fieldSystem), map == 493) << map;
    }
}

} // namespace
