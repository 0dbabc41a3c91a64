#pragma once
// A field system without a map, on a fresh save: fresh display images and
// task lists, the field's heaps 11 and 32 inside heap 3, a process block
// for its child screens, and the field tasks' runner registered. Tests run
// its tasks and child process with FieldSystem_RunFrame.
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/display_hardware.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

namespace test {

class MaplessFieldFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplayHardware();
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE), 0);
        fieldSystem_.processBlock = &processBlock_;
        fieldSystem_.saveData = save_;
        FieldTask_RegisterRunner();
    }

    void TearDown() override { FieldSystem_SetTaskRunner(nullptr); }

    SaveData *save_ = nullptr;
    FieldProcessBlock processBlock_ {};
    FieldSystem fieldSystem_ {};
};

} // namespace test
