/*
 * Runs the whole film as a process without a display, one frame at a time, so that scene tests can
 * look into its state between frames. A test adjusts args_, calls Start, then Play with a watcher
 * that inspects the current scene's record and may stop the run. Play frees the process when the
 * film ends by itself; otherwise the teardown exits and frees it, so process_ being null is the
 * shared sign that no film is running.
 */
#pragma once
// The trade film played frame by frame in the main loop's order, headless,
// with the scenes' data written by the builders; shared by the scene tests.
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/creature_picture_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/trade_anim_data.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <map>
#include <vector>

namespace trade_scene_test {

// The species whose data is written for each test; the fixture's two creatures, 25 and 133, have
// to be among them.
const std::vector<u32> kKinds = { 25, 133, 494, 495 };

// The scene record of the running film, or null.
template <typename Scene>
Scene *RunningScene(Process *process, s32 index)
{
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    // The scene pointer carries no type, so the index is checked before the cast. The caller must
    // pair the two correctly: 0 with the farewell, 1 with the departure, 5 with the landing.
    return app != nullptr && app->sceneIndex == index ? static_cast<Scene *>(app->scene) : nullptr;
}

// The entry a farewell text shows ("M<n> ..."), or -1.
inline int EntryOf(const String *text)
{
    if (text == nullptr || String_GetLength(text) < 2) {
        return -1;
    }
    // Only the character after the M is read, so entries 0 to 9 can be told apart. It is compared
    // in the game's own character codes, which is why each digit is converted first.
    const u16 digit = String_GetChars(text)[1];
    for (int n = 0; n < 10; ++n) {
        if (test::GameChars(std::to_string(n))[0] == digit) {
            return n;
        }
    }
    return -1;
}

// Base for the scene tests. SetUp fills args_ with pointers to the other members, so a test
// changes only the fields it cares about, and does so before Start.
class TradeAnimScenesTest : public testing::Test {
public:
    test::TempDir dir_;
    CreatureRecord sent_ {};
    CreatureRecord received_ {};
    TrainerInfo partner_ {};
    Options options_ {};
    TradeAnimArgs args_ {};
    Process *process_ = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ResetTextSystems();
        Font_InitManager();
        test::WriteTradeSceneData(kKinds);
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        Sound_ResetEffectLog();
        Sound_StopCreatureCry(0);
        sent_ = test::MakeCreature({ .species = 25 });
        received_ = test::MakeCreature({ .species = 133 });
        TrainerInfo_Init(&partner_);
        Options_Init(&options_);
        args_ = { Creature_GetBoxForm(&sent_), Creature_GetBoxForm(&received_), &partner_, 0,
            TRADE_ANIM_MODE_EXCHANGE, &options_ };
    }

    void TearDown() override
    {
        // Reached with a process only when a test stopped the film early; the film's exit has to
        // run before its process is freed.
        if (process_ != nullptr) {
            u32 sub = 0;
            TradeAnim_Exit(process_, &sub);
            Process_Free(process_);
        }
        Font_Unload(0);
        Font_Unload(1);
        // A film cut short leaves its wipe running for the next test.
        ScreenWipe_Abort();
    }

    // One frame in the main loop's order, the V-blank handler's list too.
    bool Frame()
    {
        // The result is kept, not returned at once, so that the frame in which the film ends still
        // runs its tasks, wipe and V-blank work.
        const bool ended = Process_Run(process_) != 0;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        Render3D_ProcessSwapRequest();
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetIrqList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        return ended;
    }

    void Start()
    {
        process_ = Process_Create(&TradeAnim_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(process_, nullptr);
    }

    // Frames until the film ends (the process freed) or the watcher says
    // stop; the frames run.
    int Play(int limit, const std::function<bool()> &watch = {})
    {
        // Counts the frame that ended the run too: a film ending in its third frame gives 3 and
        // leaves process_ null. If neither the film nor the watcher stops it, the result is the
        // limit.
        int frames = 0;
        while (frames < limit) {
            ++frames;
            if (Frame()) {
                Process_Free(process_);
                // Cleared so that the teardown does not free the process again and the scene
                // accessors return null.
                process_ = nullptr;
                break;
            }
            // The watcher sees the state after a complete frame and is not called for the frame
            // that ends the film.
            if (watch && watch()) {
                break;
            }
        }
        return frames;
    }

    // Null when the film has ended or another scene is running, so watchers can call it in any
    // frame.
    TradeFarewellScene *Farewell() { return process_ != nullptr ? RunningScene<TradeFarewellScene>(process_, 0) : nullptr; }
    TradeDepartureScene *Departure()
    {
        return process_ != nullptr ? RunningScene<TradeDepartureScene>(process_, 1) : nullptr;
    }
};

} // namespace trade_scene_test
