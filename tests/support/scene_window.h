#pragma once
// The walking field in the real window, set up for scenes that print: the
// capture window and renderer, both print-task passes, the 3D swap and the
// host frame after every field frame, V-blank through the system's handler
// and fonts 0 and 1 loaded once the save container has reset the heaps.
// Compare checks the next frame against a golden with both compositors. A
// console of the emulated network opens its own window and steps its link
// each frame (SceneHost). Header-only.
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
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

// How the scene reaches the host.
struct SceneHost {
    void (*open)() = OpenCaptureWindow;
    void (*eachFrame)() = nullptr; // before the host frame (a link's update)
};

struct SceneWindow : WalkField {
    // The tree's data files are written by then; false when the field does
    // not start.
    bool OpenWindowOn(const FieldDataTree &tree, SceneHost host = {})
    {
        ResetDisplayHardware();
        ResetGeometry();
        host.open();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        // As the program starts: every OAM entry hidden. Entries 0-3 stay with
        // the system, which never shows them.
        System_InitVram();
        afterFrame = [eachFrame = host.eachFrame] {
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            if (eachFrame != nullptr) {
                eachFrame();
            }
            SIM_RunHostFrame();
            SIM_EndVBlank();
            VBlank_RunCallback();
        };
        if (!Start(tree)) {
            return false;
        }
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        return true;
    }

    // The main loop's blend fades, and its sound frame when asked, after
    // every frame from now on: for screens that wait for them.
    void RunFadesEachFrame(bool sound)
    {
        auto inner = afterFrame;
        afterFrame = [inner, sound] {
            BlendFade_Update();
            if (sound) {
                Sound_Update();
            }
            inner();
        };
    }

    // The next frame against the golden beside the test source, composed by
    // each compositor.
    int Compare(const char *testSource, const char *name)
    {
        return CompareEachCompositorWithGolden([&] { Frame(); }, testSource, name);
    }

    void Press(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    // The home field's person 1 stands above tile (2, 4): the player is put
    // there facing it, the land loader settles, and A talks.
    void TalkToPersonOne()
    {
        MapObject *player = PlayerAvatar_GetMapObject(Avatar());
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
    }

    void CloseWindowScene()
    {
        Close();
        Font_Unload(0);
        Font_Unload(1);
    }
};

} // namespace test
