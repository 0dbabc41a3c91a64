#pragma once
// The field process of a new game on the walk data tree (home, then map
// 411 through the warp at (8, 7)), with its flows, warps and task runner
// registered and the port's switches at their defaults ("60Fps" and
// "60FpsSpeedFix" on). Frame() is one program frame with exactly the given
// buttons held: the input state, the field process, the object tasks, the
// screen wipe and the V-blank list; a window test adds its host frame
// through the after-frame hook. Header-only.
#include "game/field/map/map_header.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/warp_transition.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound_state.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "port/port_config.h"
#include "support/graphics_singletons.h"
#include "support/input_registers.h"
#include "support/map_data_builder.h"
#include "support/port_config_scope.h"
#include "support/save_fixture.h"

#include <functional>
#include <vector>

namespace test {

struct WalkField {
    // Start puts the switches at their defaults; they go back when the field goes.
    PortConfigScope portConfig;
    SaveData *save = nullptr;
    MainArgs args { -1, 0, nullptr };
    Process *process = nullptr;
    FieldSystem *field = nullptr;
    std::function<void()> afterFrame;
    // Runs once the frame's buttons are held, before the input is read (a
    // test answering a dialog as the player would).
    std::function<void()> beforeInput;
    // Runs on the new save before the field starts (a start place or form).
    std::function<void(SaveData *)> prepare;

    // Writes the tree, starts the container and the field; false on failure.
    bool Start(const FieldDataTree &tree = WalkFieldDataTree())
    {
        WriteFieldDataTree(tree);
        MapHeader_LocateTables();
        FreeGraphicsSingletons();
        // Before the port is installed: its switches read these.
        PortConfig_SetDefaults(PortConfig_Get());
        save = StartSaveContainer();
        if (save == nullptr) {
            return false;
        }
        // As at program start, whatever the tests before left: the system's
        // state (the top screen a keypad left) and the particles' random stream.
        System_ResetState();
        ParticleRandom_SetState(0);
        // A music change an earlier test left half done would hold this
        // field's music and what waits on it: none is pending at start-up.
        Sound_ResetMusic();
        SysTask_InitSystemLists();
        FieldTask_RegisterRunner();
        FieldFlow_Register();
        WarpTransition_Register();
        FieldProcess_SetTitleTemplate(nullptr);
        FieldSaveState_SetNewGameLocation(SaveData_GetFieldSaveState(save));
        if (prepare) {
            prepare(save);
        }
        args.saveData = save;
        ReleaseAllInput();
        Input_Update();
        process = Process_Create(&FieldProcess_NewGameTemplate, &args, HEAP_ID_APPLICATION);
        Process_Run(process);
        field = FieldSystem_GetCurrent();
        return field != nullptr;
    }

    void Frame(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        if (beforeInput) {
            beforeInput();
        }
        Input_Update();
        Process_Run(process);
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        if (afterFrame) {
            afterFrame();
        }
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Frames until no field task runs and the map is active (at most limit).
    int RunUntilOpen(int limit)
    {
        int frames = 0;
        while ((FieldSystem_HasTask(field) || !FieldSystem_IsMapActive(field)) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    PlayerAvatar *Avatar() const
    {
        return FieldSystem_GetPlayerAvatar(field);
    }

    // The map taken down as the field would, then the field system.
    void Close()
    {
        if (process == nullptr) {
            return;
        }
        if (FieldSystem *current = FieldSystem_GetCurrent()) {
            FieldSystem_RequestMapEnd(current);
            // The task list runs too: the watch device ends through its tasks.
            for (int i = 0; i < 30 && FieldSystem_IsMapProcessRunning(current); ++i) {
                Process_Run(process);
                SysTask_RunList(SysTask_GetMainList());
            }
        }
        FieldSystem_Free(process);
        Process_Free(process);
        process = nullptr;
        field = nullptr;
        // Read once released too: keys a test ended holding would still read
        // as held in the next test that runs no input frame.
        ReleaseAllInput();
        Input_Update();
        FieldInput_SetWarpStarters(nullptr);
        MapHeader_ForgetTables();
    }
};

} // namespace test
