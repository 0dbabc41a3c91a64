#pragma once
// A battle on the demonstration data, run in the battle application: the
// kinds' archives and the demonstration's data written, the script log
// silenced, and a sound layer with music for the victory tunes stepped
// each frame. Tests add their own moves and scripts and read the display
// stand-in's log.
#include "../battle_fixture.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/battle/engine/battle_script.h"
#include "game/system/input/input.h"
#include "support/battle_demo_data.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/sound_layer.h"

#include <optional>
#include <ostream>
#include <vector>

namespace test {

inline void SilentScriptLog(const char *) { }

// {battler, command, checked value} of one logged display command.
struct DemoSent {
    u32 battler;
    u32 command;
    u32 value;
    bool operator==(const DemoSent &) const = default;
};

inline void PrintTo(const DemoSent &s, std::ostream *out)
{
    *out << "{" << s.battler << ", " << s.command << ", " << s.value << "}";
}

// The HP a gauge command (24) moves to: the HP it carries, from before
// the change, with the change, kept within 0 and its maximum.
inline u32 GaugeTarget(const test::DisplayCommandEntry &e)
{
    const s32 target = static_cast<s16>(test::ReadField(e, 2, 2)) + static_cast<s32>(test::ReadField(e, 8, 4));
    const s32 maximum = static_cast<s32>(test::ReadField(e, 4, 2));
    return target < 0 ? 0 : static_cast<u32>(target > maximum ? maximum : target);
}

// The display log with each entry's value read as the test checks it.
inline std::vector<DemoSent> DemoDisplayLog(u32 (*checked)(const test::DisplayCommandEntry &))
{
    std::vector<DemoSent> sent;
    const test::DisplayCommandLog *log = test::DisplayLog();
    for (u32 i = 0; i < log->count; i++) {
        sent.push_back({ log->entries[i].battler, log->entries[i].command, checked(log->entries[i]) });
    }
    return sent;
}

class DemoBattleFixture : public BattleFixture {
protected:
    std::optional<SoundLayer> layer_;

    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleScript_SetLogSink(SilentScriptLog);
        WriteCreatureKindArchives({ .growthRate = 1 });
        WriteBattleDemoData();
        // Music for the victory tunes; a stopped playback silences it.
        SoundArchiveDesc desc = SparseSoundArchive(1300);
        for (u32 id = 1100; id < 1300; ++id) {
            desc.sequences[id] = TimedSequence(0, 1);
        }
        layer_.emplace(desc);
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        // A battle freed mid-run leaves the OBJ transfer managers set up
        // over heaps the next test resets.
        CharTransfer_Free();
        PlttTransfer_Free();
        BattleFixture::TearDown();
        layer_.reset();
    }

    // The application to its end or maxFrames, with the system tasks run
    // each frame; with holdA, A is held every other frame so that the
    // battle's prompts go on.
    int RunBattleApp(int maxFrames, bool holdA)
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < maxFrames && Process_Run(process) == 0) {
            if (holdA) {
                HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
                Input_Update();
            }
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update(); // as the game loop steps it after the V-blank
            layer_->Frame();
            frames++;
        }
        Process_Free(process);
        return frames;
    }
};

} // namespace test
