#pragma once
// One visit of the recorder from its host's start, a frame at a time as the
// program runs it (input, the host, the task lists, the V-blank), for the
// recorder's benches. Frames are timed; with `times` set every frame is
// kept there and the worst in `worst`.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "support/input_registers.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace test {

struct RecorderVisit {
    Process *host;
    bool ended = false;
    std::vector<double> *times = nullptr;
    double worst = 0;

    RecorderAppContext *App() { return RecorderHost_GetContext(host); }
    u32 Top() { return App() != nullptr && App()->topState != nullptr ? *App()->topState : 0; }
    // The frame's time in microseconds.
    double Frame()
    {
        const auto start = std::chrono::steady_clock::now();
        Input_Update();
        ended = ended || Process_Run(host) != 0;
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (times != nullptr) {
            times->push_back(us);
            worst = std::max(worst, us);
        }
        return us;
    }
    template <typename Done>
    void Until(Done done)
    {
        for (int i = 0; i < 400 && !ended && !done(); ++i) {
            Frame();
        }
    }
    void Touch(s32 x, s32 y)
    {
        Frame();
        test::SetTouch(static_cast<u16>(x), static_cast<u16>(y), 1);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
};

} // namespace test
