#pragma once
// The complex's application run as the game runs it, over the facility
// fixture: the process made from the fixture's arguments, one frame at a
// time with the keys and both task lists, the data a facility's round reads
// beyond the room, and the save reloaded as after a restart. Header-only.
#include "tests/game/facilities/facility_fixture.h"

#include "game/battle/battle_app.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "support/facility_b_data.h"

#include <string>
#include <vector>

namespace test {

// The trainer bank's texts: "INTRO n" for each trainer.
inline std::vector<std::string> FacilityTrainerIntros()
{
    std::vector<std::string> intros(933);
    for (u32 i = 0; i < intros.size(); ++i) {
        intros[i] = "INTRO " + std::to_string(i);
    }
    return intros;
}

class FacilityAppFixture : public FacilityFixture {
protected:
    // What a round reads besides the room: the facilities' shared tables,
    // map headers and the save's extra areas.
    void WriteRoundData()
    {
        WriteFacilityBData();
        UsePlainMapHeaders();
        SaveData_InitExtraAreas(save_);
    }

    // The room's bank (its one text), the trainers' intros and names.
    static void WriteRoundBanks(u32 room, const std::string &roomText, u32 trainerNames = 311)
    {
        WriteFacilityBanks({ { FacilitySceneInfo_Get(room, FACILITY_SCENE_BANK), { roomText } },
            { FACILITY_TRAINER_BANK, FacilityTrainerIntros() },
            { 21, std::vector<std::string>(trainerNames, "TRAINER") } });
    }

    bool StartApp(u8 scene)
    {
        args_.sceneId = scene;
        process_ = Process_Create(&FacilityApp_ProcessTemplate, &args_, FACILITY_HEAP);
        return process_ != nullptr;
    }

    FacilitySystem *System() { return static_cast<FacilitySystem *>(Process_GetData(process_)); }

    // One frame of the application; true once it has ended (the record freed).
    bool AppFrame(const std::vector<SimButton> &buttons = {})
    {
        if (process_ == nullptr) {
            return true;
        }
        HoldButtons(buttons);
        Input_Update();
        const bool ended = Process_Run(process_) == 1;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        AfterAppFrame();
        HoldButtons({});
        if (ended) {
            Process_Free(process_);
            process_ = nullptr;
        }
        return ended;
    }

    // What a test's frame runs besides the application (a screen wipe).
    virtual void AfterAppFrame() {}

    // Frames until the application has ended, at most limit.
    void DrainApp(int limit)
    {
        for (int i = 0; process_ != nullptr && i < limit; ++i) {
            AppFrame();
        }
    }

    // The battle application while it runs as the complex's child, else null.
    Process *BattleChild()
    {
        FacilitySystem *system = process_ != nullptr ? System() : nullptr;
        return system != nullptr && system->child != nullptr
                && system->child->steps.main == BattleApp_ProcessTemplate.main
            ? system->child
            : nullptr;
    }

    // Frames with A on every eighth, until the application ends or limit;
    // watch sees the application before each. The frames run.
    template <typename Watch> int RunPressingA(int limit, Watch &&watch)
    {
        int frames = 0;
        for (; frames < limit && process_ != nullptr; ++frames) {
            watch(System(), frames);
            AppFrame(frames % 8 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        return frames;
    }

    // As RunPressingA with the frame's buttons chosen by keys(system, frame).
    template <typename Keys, typename Watch> int RunPressing(int limit, Keys &&keys, Watch &&watch)
    {
        int frames = 0;
        for (; frames < limit && process_ != nullptr; ++frames) {
            watch(System(), frames);
            AppFrame(keys(System(), frames));
        }
        return frames;
    }

    // The save as the next start reads it, adopted with fresh heaps; null if
    // it does not load.
    SaveData *ReloadSave()
    {
        fonts_.reset();
        SaveData *reloaded = StartSaveContainer();
        if (reloaded == nullptr) {
            return nullptr;
        }
        save_ = reloaded;
        EXPECT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        baseBlocks_ = Heap_GetBlockCount(FACILITY_HEAP);
        fonts_ = std::make_unique<LoadedFonts>();
        return reloaded;
    }

    Process *process_ = nullptr;
};

} // namespace test
