#pragma once
// A field frame without a window: fresh display images, heaps and task
// lists; the field's heaps 11 and 32 made inside heap 3 (the map process
// makes heap 4); the field's overlay known to the overlay services; the
// home map's data tree in a fresh directory; a zeroed field system (and
// process block) standing at home on home's matrix, with the field tasks'
// runner registered; and one game frame as the field process runs it (the
// field system's frame, then the screen wipe's update and the end-of-frame
// list).
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/game_heaps.h"
#include "support/map_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace test {

class FieldFrameFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplayHardware();
        ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE), 0);
        processBlock_ = FieldProcessBlock {};
        fieldSystem_ = FieldSystem {};
        fieldSystem_.processBlock = &processBlock_;
        WriteFieldDataTree(HomeFieldDataTree());
        location_ = LOCATION_HOME;
        fieldSystem_.location = &location_;
        fieldSystem_.mapMatrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD);
        MapMatrix_Load(LOCATION_HOME.mapId, fieldSystem_.mapMatrix);
        fieldSystem_.bottomScreenKind = 1;
        FieldTask_RegisterRunner();
    }

    void TearDown() override
    {
        // A map still running is taken down as the field would, so that its
        // queue and 3D state do not outlive its heap.
        if (processBlock_.mapProcess != nullptr) {
            // An end asked before the map is up is lost when it comes up.
            RunUntilMapActive(600);
            FieldSystem_RequestMapEnd(&fieldSystem_);
            RunUntilMapGone(600);
        }
        FieldSystem_SetTaskRunner(nullptr);
    }

    // True when the field process may end.
    bool Frame()
    {
        const bool done = FieldSystem_RunFrame(&fieldSystem_);
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        return done;
    }

    // Frames until the map process has made its world (at most limit); the count run.
    int RunUntilMapActive(int limit)
    {
        int frames = 0;
        while (!FieldSystem_IsMapActive(&fieldSystem_) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // Frames until the map process is gone (at most limit); the count run.
    int RunUntilMapGone(int limit)
    {
        int frames = 0;
        while (FieldSystem_IsMapProcessRunning(&fieldSystem_) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // Frames until the chain is empty, at most limit; the count run.
    int RunUntilNoTask(int limit)
    {
        int frames = 0;
        while (FieldSystem_HasTask(&fieldSystem_) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    TempDir dir_;
    FieldOverlayScope overlays_;
    Location location_ {};
    FieldProcessBlock processBlock_ {};
    FieldSystem fieldSystem_ {};
};

} // namespace test
