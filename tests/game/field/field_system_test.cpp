/*
 * Runs the field process from creation to freeing, once from the new-game template and once from
 * the continue template, and checks both times that it gives back the memory it took. The first
 * run of the process does the init that makes the field's three heaps; later runs do the frame
 * work until an end is asked for. A map process is started in between, because the field may end
 * only after the map has gone through init, main and exit.
 */
#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldProcess, MakesItsHeapsAndLeavesTheBaseHeapsWhole)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    test::AssertCounter asserts;
    FieldProcess_SetTitleTemplate(nullptr);
    const ProcessTemplate *templates[] = { &FieldProcess_NewGameTemplate, &FieldProcess_ContinueTemplate };
    for (const ProcessTemplate *processTemplate : templates) {
        MainArgs args { -1, 1, save };
        // Both sizes are taken before anything of this round exists, so a leak in one round shows
        // there and does not carry over into the next round's figures.
        const u32 system = Heap_GetFreeSize(HEAP_ID_SYSTEM);
        const u32 application = Heap_GetFreeSize(HEAP_ID_APPLICATION);
        Process *process = Process_Create(processTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        // Taken after creation but before init, so the check at the end tells what the field
        // itself left behind from what Process_Create took.
        const u32 applicationWithProcess = Heap_GetFreeSize(HEAP_ID_APPLICATION);
        EXPECT_EQ(Process_Run(process), 0); // init
        FieldSystem *fieldSystem = FieldSystem_GetCurrent();
        ASSERT_NE(fieldSystem, nullptr);
        for (u32 heap : { HEAP_ID_FIELD, HEAP_ID_FIELD_TASKS, HEAP_ID_FIELD_SMALL }) {
            EXPECT_TRUE(Heap_Exists(heap)) << heap;
        }
        EXPECT_EQ(fieldSystem->location, FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)));
        EXPECT_EQ(Process_Run(process), 0); // main: nothing asked it to end
        EXPECT_EQ(FieldSystem_GetCurrent(), fieldSystem);
        // With an end asked for and a map process alive, it still runs.
        fieldSystem->endRequested = 1;
        FieldSystem_CreateMapProcess(fieldSystem);
        EXPECT_FALSE(FieldSystem_RunFrame(fieldSystem)); // map init
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem));
        FieldSystem_RequestMapEnd(fieldSystem);
        EXPECT_FALSE(FieldSystem_RunFrame(fieldSystem)); // map main ends
        // The exit frees the slot, so this very frame may end the field.
        EXPECT_TRUE(FieldSystem_RunFrame(fieldSystem)); // map exit
        EXPECT_FALSE(FieldSystem_IsMapProcessRunning(fieldSystem));
        int frames = 0;
        // The limit of ten turns a process that never ends into a failed check instead of a hang.
        while (Process_Run(process) == 0 && frames < 10) {
            ++frames;
        }
        EXPECT_LT(frames, 10);
        EXPECT_EQ(FieldSystem_GetCurrent(), nullptr);
        for (u32 heap : { HEAP_ID_FIELD, HEAP_ID_FIELD_TASKS, HEAP_ID_FIELD_SMALL }) {
            EXPECT_FALSE(Heap_Exists(heap)) << heap;
        }
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), applicationWithProcess);
        Process_Free(process);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), application);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_SYSTEM), system);
    }
    EXPECT_EQ(asserts.count(), 0);
}

} // namespace
