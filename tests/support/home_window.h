#pragma once
// Home (map 415) with its player and people in the real window, set up as
// the program starts: the display library reset and the V-blank interrupt
// list (where the figures' textures upload) run by its handler. Open and
// run the frames inside a forked child. Header-only.
#include "game/field/map/map_events.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "os/os_irq.h"
#include "port/port_config.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/home_field.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace test {

struct HomeWindow : HomeField {
    void Open()
    {
        ResetDisplayHardware();
        ResetGeometry();
        OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        ResetGameHeaps();
        System_ResetState();
        PortConfig_SetDefaults(PortConfig_Get());
        SysTask_InitSystemLists();
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE);
        Make();
        MapEvents_New(&field, HEAP_ID_FIELD);
        MapEvents_Load(&field, LOCATION_HOME.mapId);
        FieldFlow_CreatePlayerAndObjects(&field);
    }

    // One game frame as the program runs it, shown in the window.
    void Frame()
    {
        FieldSystem_RunFrame(&field);
        SysTask_RunList(SysTask_GetMainList());
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
        SIM_EndVBlank();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Frames until the map process has made its world.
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

    // One game frame, composed by each compositor.
    int Compare(const std::string &golden)
    {
        return CompareEachCompositorWithGolden([&] { Frame(); }, golden);
    }
};

} // namespace test
