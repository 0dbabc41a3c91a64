/*
 * Runs the field's map process frame by frame for tests. Open prepares the global state and the
 * field, OpenMap starts the process and steps it until the map is active, Frame advances it once
 * more for each call, and Close asks for the end and steps until the process stops. They all work
 * on the one inherited field, so they must be called in that order.
 */
#pragma once
// Home with buildings (HomeWithBuildingsTree) run by the map process as the
// program runs it: fresh display images, heaps and task lists, the V-blank
// interrupt list in the V-blank, the player made by the entry flow, and
// frames with or without the capture window. Header-only.
#include "game/field/map/map_events.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/building_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/home_field.h"

namespace test {

struct BuildingHome : HomeField {
    // Open writes this tree out, so a test that alters the data must do so before calling Open.
    FieldDataTree tree = HomeWithBuildingsTree();

    void Open(bool window)
    {
        ResetDisplayHardware();
        ResetGeometry();
        if (window) {
            OpenCaptureWindow();
            SIM_SetUpRenderer(SIM_GetRenderProgram());
        }
        ResetGameHeaps();
        SysTask_InitSystemLists();
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE);
        Make();
        WriteFieldDataTree(tree);
        FieldTask_RegisterRunner();
        MapEvents_New(&field, HEAP_ID_FIELD);
        MapEvents_Load(&field, LOCATION_HOME.mapId);
        FieldFlow_CreatePlayerAndObjects(&field);
    }

    void Frame()
    {
        FieldSystem_RunFrame(&field);
        SysTask_RunList(SysTask_GetMainList());
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
        SIM_EndVBlank();
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Returns the frames run: 3 if the map is active after the third, 0 if it already was. The
    // loop stops at 10, so a result of 10 alone does not prove the map is active.
    int OpenMap()
    {
        FieldSystem_CreateMapProcess(&field);
        int frames = 0;
        while (!FieldSystem_IsMapActive(&field) && frames < 10) {
            Frame();
            ++frames;
        }
        return frames;
    }

    void Close()
    {
        FieldSystem_RequestMapEnd(&field);
        // The end is only requested above; the process needs frames to finish, and at most ten are
        // given.
        for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(&field); ++i) {
            Frame();
        }
        FieldSystem_SetTaskRunner(nullptr);
    }
};

} // namespace test
