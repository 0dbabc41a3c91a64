#pragma once
// The complex without the overworld: fresh heaps with heap 11, a new save,
// the port's doors open (the saved variables), scripts of archive 149 and
// banks of archive 26 from the builder, and the log captured. The engine
// can run on its own (a host whose scene is the text layer) or inside the
// application process. Header-only.
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "port/port_game.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/title_data_tree.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> &FacilityLogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void CaptureFacilityLog(const char *line)
{
    FacilityLogLines().emplace_back(line);
}

// Scene 1's script is member 0 and its bank 204; scene 2's member 5, bank 206.
inline constexpr u32 kRoomScript = 0;
inline constexpr u32 kOtherRoomScript = 5;

inline std::vector<std::string> RoomTexts()
{
    return { "WELCOME", "ITEM ONE", "ITEM TWO", "ITEM THREE", "ITEM FOUR", "ITEM FIVE", "ITEM SIX", "ITEM SEVEN",
        "ITEM EIGHT", "ITEM NINE", "HEADER", "ABOUT ONE", "ABOUT TWO", "SAVED" };
}

class FacilityFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Port_OpenDoors();
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        std::vector<std::string> yesNo(43, "x");
        yesNo[41] = "YES";
        yesNo[42] = "NO";
        WriteFacilityBanks({ { 204, RoomTexts() }, { 206, { "ELSEWHERE" } }, { 200, { "OTHER BANK" } },
            { 361, yesNo } });
        WriteWindowFrameArchive();
        WriteLetterFontArchive();
        WriteFacilityRoomArchives();
        fonts_ = std::make_unique<LoadedFonts>();
        FacilityLogLines().clear();
        GameLog_SetSink(GAME_LOG_SCRIPT, CaptureFacilityLog);
        ReleaseAllInput();
        Input_Update();
        baseBlocks_ = Heap_GetBlockCount(FACILITY_HEAP);
        args_.options = SaveData_GetOptions(save_);
        args_.save = save_;
        args_.sceneId = 1;
        system_.args = &args_;
        FacilitySystem_ClearActors(&system_);
    }

    void TearDown() override
    {
        CloseEngine();
        FacilitySystem_DestroyScene(&system_);
        EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), baseBlocks_) << "heap 11 back to its start";
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
        FacilityApp_SetNamingTemplate(nullptr);
        fonts_.reset();
    }

    // The engine with its threads and scene gone, as between a table's cases.
    void CloseEngine()
    {
        if (system_.engine != nullptr) {
            FacilityScriptEngine_EndThreads(system_.engine);
            FacilitySystem_DestroyScene(&system_);
            FacilityScriptEngine_Free(system_.engine);
            system_.engine = nullptr;
        }
    }

    // Scene 1's script (and others by member), then an engine for scene 1
    // with the text layer and its first thread at label 0.
    FacilityScriptEngine *Open(const FacilityScriptBuilder &b, std::map<u32, std::vector<u8>> others = {},
        bool withScene = true)
    {
        others[kRoomScript] = b.Build();
        WriteFacilityScripts(others);
        system_.engine = FacilityScriptEngine_New(&system_, FACILITY_HEAP, 1);
        if (system_.engine == nullptr) {
            return nullptr;
        }
        if (withScene) {
            FacilitySystem_CreateScene(&system_);
        }
        FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, 0);
        return system_.engine;
    }

    // One frame: the keys, the engine, the menu tasks.
    s32 Frame(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        if (runChildren_ && system_.child != nullptr) {
            return ChildFrame();
        }
        Input_Update();
        const s32 done = FacilityScriptEngine_Run(system_.engine);
        SysTask_RunList(SysTask_GetMainList());
        HoldButtons({});
        return done;
    }

    // With runChildren_, a child a command started runs in the frames
    // instead of the engine, as in the application; childInput_ sets the
    // pen and keys of each of its frames.
    s32 ChildFrame()
    {
        if (childInput_) {
            childInput_(system_.child);
        }
        Input_Update();
        if (Process_Run(system_.child) == 1) {
            Process_Free(system_.child);
            if (system_.childDone != nullptr) {
                system_.childDone(system_.childArgs);
            }
            if (system_.childArgs != nullptr && system_.freeChildArgs) {
                Heap_Free(system_.childArgs);
            }
            system_.child = nullptr;
            system_.childDone = nullptr;
            system_.childArgs = nullptr;
        }
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetMainList());
        HoldButtons({});
        SetTouch(0, 0, 0);
        return 0;
    }

    // Frames until the engine has no thread, at most limit; the frames run.
    int RunUntilDone(int limit)
    {
        int frames = 0;
        while (frames < limit && Frame() == 0) {
            ++frames;
        }
        return frames + 1;
    }

    u16 Shared(u16 id) const { return system_.engine->sharedVars[id - FACILITY_VAR_SHARED]; }
    // Thread 0's local variable id.
    u16 Local(u16 id) const { return system_.engine->threads[0]->localVars[id - FACILITY_VAR_LOCAL]; }

    // A variable set by the script before the command under test.
    static FacilityScriptBuilder &Preset(FacilityScriptBuilder &b, u16 var, u16 value)
    {
        return b.Op(FacilityOp::SetVar).Var(var).U16(value);
    }

    size_t LogCount(const std::string &part) const
    {
        size_t n = 0;
        for (const std::string &line : FacilityLogLines()) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    TempDir dir_;
    std::unique_ptr<LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    FacilityAppArgs args_ {};
    FacilitySystem system_ {};
    u32 baseBlocks_ = 0;
    bool runChildren_ = false;
    std::function<void(Process *)> childInput_;
};

} // namespace test
