#pragma once
// The walking field in the real window, as the program runs it: the capture
// window and renderer, each frame's swap, host frame and V-blank, and the
// interrupt list (texture uploads) in the V-blank. Header-only.
#include "game/graphics/render3d_swap.h"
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

    // One game frame, composed by the shader compositor: where the picture
    // changes every frame a second compositor would see another frame.
    int CompareShaderFrame(const char *testSource, const char *name)
    {
        const std::string golden = GoldenPath(testSource, name);
        SIM_SetCompositor(SIM_COMPOSITOR_SHADER);
        const int result = CompareWithGolden(CaptureFrame([&] { this->Frame(); }), golden);
        std::printf("%s: shader compositor %d\n", name, result);
        return result;
    }

    // One game frame, composed by the CPU compositor, which then hands back
    // to the shader compositor.
    int CompareCpuFrame(const char *testSource, const char *name)
    {
        const std::string golden = GoldenPath(testSource, name);
        SIM_SetCompositor(SIM_COMPOSITOR_CPU);
        const int cpu = CompareWithGolden(CaptureFrame([&] { this->Frame(); }), golden);
        SIM_SetCompositor(SIM_COMPOSITOR_SHADER);
        std::printf("%s: CPU compositor %d\n", name, cpu);
        return cpu;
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

    // Each compositor over a still frame of its own: the picture is in
    // motion.
    int CompareStillFrames(const char *testSource, const char *name)
    {
        const std::string golden = GoldenPath(testSource, name);
        const auto frame = [&] { StillFrame(); };
        SIM_SetCompositor(SIM_COMPOSITOR_SHADER);
        const int shader = CompareWithGolden(CaptureFrame(frame), golden);
        SIM_SetCompositor(SIM_COMPOSITOR_CPU);
        const int cpu = CompareWithGolden(CaptureFrame(frame), golden);
        std::printf("%s: shader compositor %d, CPU compositor %d\n", name, shader, cpu);
        return std::max(shader, cpu);
    }
};

using WindowWalkField = InWindow<WalkField>;

} // namespace test
