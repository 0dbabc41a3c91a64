#pragma once
// One game frame of an application in the real window, in the main loop's
// order: input, the application's step, the main task list and the text
// printers' list (run twice, as the loop does), the host frame and the
// V-blank's end, then the V-blank work. A frame that skips the printers' list leaves every message
// printed at a text speed unfinished for ever. Header-only: the test
// programs that use it link the host layer.
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "sim/sim_host.h"

#include <functional>

namespace test {

// The same frame with another step in the application's place (the
// field's tasks, say); the step's answer.
inline int RunGameFrameWith(const std::function<int()> &step)
{
    Input_Update();
    const int ended = step();
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    // The V-blank wait: the host frame, then the end of the V-blank, which
    // clears the 3D target after a swap so the next frame's draws show.
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    return ended;
}

// Process_Run's answer: non-zero once the application has ended.
inline int RunGameFrame(Process *process)
{
    return RunGameFrameWith([process] { return Process_Run(process); });
}

} // namespace test
