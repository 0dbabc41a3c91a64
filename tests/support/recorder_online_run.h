#pragma once
// The recorder's host run frame by frame against tools/online-service's
// data server, for the online screens' tests: started past the opening,
// frames until a condition holds (the station answers from its own
// threads), touches, the drag strip, and the stop that checks nothing is
// left behind. Each case runs in a forked child (the data-server transport
// is one per process), whose processor channel starts in the child.
#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/online/station/data_station.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "lib/gds/gds_fixture.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/pxi_channel.h"
#include "support/recorder_owner_name.h"
#include "support/text_screen.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace test {

struct RecorderOnlineRun {
    RecorderHostArgs args {};
    Process *host = nullptr;
    bool ended = false;
    bool window = false; // frames of the real window, for goldens
    // In the window a request is seen through before the next frame (unless
    // drain is off, as while a waiting ring is pictured).
    bool drain = true;

    RecorderAppContext *App() { return host != nullptr ? RecorderHost_GetContext(host) : nullptr; }
    u32 Top()
    {
        RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr ? *app->topState : 0;
    }
    s32 Sub() { return App() != nullptr ? App()->subState : -1; }
    bool At(u32 top, s32 sub) { return Top() == top && Sub() == sub; }
    void Frame()
    {
        if (window) {
            // A request is seen through before the frame, so that a
            // golden's frame count does not hang on the station's timing.
            RecorderAppContext *app = App();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (drain && app != nullptr && RecorderStation_IsActive(app) != 0 && RecorderStation_IsIdle(app) == 0
                && std::chrono::steady_clock::now() < end) {
                DataStation_Poll(RecorderStation_Get(app));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ended = ended || RunGameFrame(host) != 0;
            return;
        }
        Input_Update();
        if (!ended) {
            ended = Process_Run(host) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // Frames until done holds, for at most ms of the clock.
    bool Until(const std::function<bool()> &done, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (ended || std::chrono::steady_clock::now() > end) {
                return done();
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void Touch(u16 x, u16 y)
    {
        Frame();
        InputScript {}.Touch(x, y).Apply(0);
        Frame();
        ReleaseAllInput();
        Frame();
    }
};

// The child's start: the station aimed at port, the host of the kind, past
// the opening to the menu.
inline int StartRecorderOnline(RecorderOnlineRun &run, SaveData *save, u16 port, u32 kind, u32 fullMenu,
    bool window = false)
{
    run.window = window;
    CHECK(gdstest::Start("127.0.0.1", port) == 0);
    GDS_Finish();
    DataStation_SetServer("127.0.0.1", port);
    run.args.save = save;
    run.args.fullMenu = fullMenu;
    run.host = Process_Create(RecorderHost_GetTemplate(kind), &run.args, HEAP_ID_APPLICATION);
    CHECK(run.host != nullptr);
    CHECK(run.Until([&] { return run.App() != nullptr && run.Top() == 0 && run.Sub() == 0 && run.App()->step == 6; }));
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.At(1, 0); }));
    CHECK(RecorderStation_IsActive(run.App()) == 1);
    return 0;
}

// Touches menu button i; true once the menu left its idle state and either
// came back to it (a submenu) or launched a screen.
inline int TouchRecorderMenu(RecorderOnlineRun &run, u32 i)
{
    const MenuButtonSprite &b = run.App()->menuButtons[i];
    run.Frame();
    run.Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
    run.Until([&] { return !run.At(1, 0); }, 500);
    CHECK(run.Until([&] { return !run.At(1, 0) || run.App()->step == 0; }));
    CHECK(run.Until([&] { return run.Top() != 1 || run.Sub() == 0; }));
    return 0;
}

inline int StopRecorderOnline(RecorderOnlineRun &run)
{
    if (!run.ended && run.App() != nullptr && run.App()->topState != nullptr) {
        *run.App()->topState = RECORDER_TOP_QUIT;
    }
    CHECK(run.Until([&] { return run.ended; }));
    Process_Free(run.host);
    DataStation_SetServer(nullptr, GDS_DEFAULT_PORT);
    CHECK(!Heap_Exists(RECORDER_HEAP));
    CHECK(!BattleRecording_Exists());
    return gdstest::Stop();
}

inline bool RecorderIconCharsLoaded(RecorderAppContext *app, s32 number)
{
    return SpriteResource_FindById(app->spriteManager->collections[SPRITE_RESOURCE_CHARS],
               CREATURE_ICON_RESOURCE + number)
        != nullptr;
}

// Drags the left strip until the list's cursor has moved, steps times
// (down when positive); false when a step moved nothing.
inline bool DragRecorderList(RecorderOnlineRun &run, int steps)
{
    RecorderAppContext *app = run.App();
    for (int n = 0; n < (steps < 0 ? -steps : steps); n++) {
        const u32 before = app->listWindow.cursor;
        const int dy = steps > 0 ? 4 : -4;
        for (int k = 0, y = 64; k < 8 && app->listWindow.cursor == before; k++, y += dy) {
            SetTouch(20, static_cast<u16>(y), 1);
            run.Frame();
        }
        ReleaseAllInput();
        run.Frame();
        if (app->listWindow.cursor == before) {
            return false;
        }
    }
    return true;
}

// A case's body in a forked child whose processor channel starts there (a
// parent with threads may not fork a child that starts threads).
inline ChildResult RunRecorderOnlineChild(const std::function<int()> &body, int timeoutSeconds = 60)
{
    return ForkRun([&] {
        StartPxiChannel();
        return body();
    }, timeoutSeconds);
}

} // namespace test
