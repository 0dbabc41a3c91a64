#pragma once
// Runs one of the menu applications as a process, a frame at a time in the
// main loop's order, with keys and the stylus set per frame. Header-only.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "sim/sim_options.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <vector>

namespace test {

// The game's sound layer with no archive, for screens that send sound
// commands (sound modes, volumes): the frames step it as the loop does.
struct SilentSound {
    SilentSound()
    {
        ResetTextSystems();
    }
    TempDir dir;
    SoundLayer sound { SparseSoundArchive(1), false };
};

struct Stylus {
    u16 x;
    u16 y;
};

class MenuAppRunner {
public:
    // With a sound layer the heaps and input were reset when it was made.
    // reset false: the caller has set up the heaps (a save, say).
    MenuAppRunner(const ProcessTemplate *app, void *args, SilentSound *sound = nullptr, bool reset = true)
        : sound_(sound)
    {
        if (sound == nullptr && reset) {
            ResetTextSystems();
        } else if (sound == nullptr) {
            StartPxiChannel(); // the touch panel
            Input_Init();
            SysTask_InitSystemLists();
        }
        ScreenWipe_Abort();
        ReleaseAllInput();
        Input_Update();
        process_ = Process_Create(app, args, HEAP_ID_APPLICATION);
    }
    ~MenuAppRunner()
    {
        for (int i = 0; i < 400 && !ended_; i++) {
            Frame();
        }
        ReleaseAllInput();
        Input_Update();
        if (process_ != nullptr) {
            Process_Free(process_);
        }
    }
    MenuAppRunner(const MenuAppRunner &) = delete;
    MenuAppRunner &operator=(const MenuAppRunner &) = delete;

    template <typename T> T *Data() const { return ended_ ? nullptr : static_cast<T *>(Process_GetData(process_)); }
    bool Ended() const { return ended_; }
    const ::Process *GetProcess() const { return ended_ ? nullptr : process_; }

    // One frame with these keys held and the stylus down where given.
    void Frame(const std::vector<SimButton> &keys = {}, const Stylus *stylus = nullptr)
    {
        HoldButtons(keys);
        if (stylus != nullptr) {
            SetTouch(stylus->x, stylus->y, 1);
        } else {
            SetTouch(0, 0, 0);
        }
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        if (sound_ != nullptr) {
            sound_->sound.Frame();
        }
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    void Touch(u16 x, u16 y)
    {
        const Stylus stylus { x, y };
        Frame({}, &stylus);
    }
    // Pressed for one frame, then released for one.
    void Press(SimButton key)
    {
        Frame({ key });
        Frame();
    }
    void Tap(u16 x, u16 y)
    {
        Touch(x, y);
        Frame();
    }
    // Frames until the predicate holds or the application ends (at most n).
    template <typename Pred> bool RunUntil(Pred pred, int n = 200)
    {
        for (int i = 0; i < n && !ended_; i++) {
            if (pred()) {
                return true;
            }
            Frame();
        }
        return !ended_ && pred();
    }
    bool RunToEnd(int n = 200)
    {
        for (int i = 0; i < n && !ended_; i++) {
            Frame();
        }
        return ended_;
    }

private:
    SilentSound *sound_ = nullptr;
    Process *process_ = nullptr;
    bool ended_ = false;
};

} // namespace test
