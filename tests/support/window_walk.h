#pragma once
// The walking field in the real window, as the program runs it: the capture
// window and renderer, each frame's swap, host frame and V-blank, and the
// interrupt list (texture uploads) in the V-blank. Header-only.
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/walk_field.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace test {

// Any walking field (a WalkField or one built on it) in the window.
template <class Field>
struct InWindow : Field {
    // Before the field starts: the window, its renderer and the frame's end.
    void OpenWindow()
    {
        ResetDisplayHardware();
        ResetGeometry();
        OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        // As the program starts: every OAM entry hidden. Entries 0-3 stay with
        // the system, which never shows them.
        System_InitVram();
        this->afterFrame = [] {
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            VBlank_RunCallback();
        };
    }

    bool StartInWindow(const FieldDataTree &tree = WalkFieldDataTree())
    {
        if (!this->Start(tree)) {
            return false;
        }
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        return true;
    }

    // One game frame, composed by each compositor.
    int Compare(const char *testSource, const char *name)
    {
        return CompareEachCompositorWithGolden([&] { this->Frame(); }, testSource, name);
    }

    // A frame whose tasks do not run: the map draws its objects where they
    // stand.
    void StillFrame()
    {
        Input_Update();
        Process_Run(this->process);
        this->afterFrame();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // A still frame, composed by each compositor.
    int CompareStillFrame(const char *testSource, const char *name)
    {
        return CompareEachCompositorWithGolden([&] { StillFrame(); }, testSource, name);
    }
};

using WindowWalkField = InWindow<WalkField>;

} // namespace test
