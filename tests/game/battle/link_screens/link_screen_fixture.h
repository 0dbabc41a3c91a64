#pragma once
// A two-player link battle against a partner on the link seam, started as the field
// starts one (its link battle start, or the link room's, which also keeps
// a battle video) on a field without a map, and run in the main loop's
// order (input, the field's tasks with the battle application inside,
// main tasks, printers, wipe, V-blank), with the link screens' graphics
// and texts, a saved game and a journal page: each frame's view of the
// running link screen is kept, and a test can press buttons as the
// screens come.
#include "../battle_fixture.h"
#include "game/battle/link_screens/team_intro.h"
#include "game/data/items/bag.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/input_registers.h"
#include "support/link_battle_partner.h"
#include "support/link_screen_data.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/text_screen.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace test {

inline constexpr u32 kVideoItem = 465;
inline constexpr u32 kPoisoned = 0x08;

class LinkScreenFixture : public BattleFixture {
protected:
    SaveData *save_ = nullptr;
    JournalPage page_ {};
    std::vector<TeamIntroView> views_;
    std::vector<u16> paletteAtEnd_; // main BG palette as the results screen closed
    u16 wipeColourAfterVersus_ = 0;
    // The colour of the last wipe done as each screen was torn down, by mode.
    u16 wipeColourAtClose_[3] = { 0xFFFF, 0xFFFF, 0xFFFF };
    std::function<void(const TeamIntroView &)> onFrame_;
    bool startsInChild_ = false;
    // Frames wait as the main loop's do (the link's update inside).
    bool realFrameWait_ = false;
    // The field the battle starts from: no map, so the battle application
    // runs inside the field's task.
    FieldSystem field_ {};
    Location location_ {};
    u32 battleType_ = BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK;
    bool linkRoom_ = false;   // the link room's start, with a battle video
    u32 resultShown_ = 0;     // the result the results screen was given

    void SetUp() override
    {
        BattleFixture::SetUp();
        WriteLinkScreenData();
        // The saved game's start runs threads a forked child must not share.
        if (!startsInChild_) {
            StartGame();
        }
        ReleaseAllInput();
    }

    // Fresh heaps with the saved game, the task lists, the doors and the
    // fonts; again after a window's hardware reset.
    void StartGame()
    {
        // The text systems' reset clears main memory and the heaps: before
        // the saved game, or its blocks would read as nothing.
        ResetTextSystems();
        save_ = StartSaveContainer();
        SysTask_InitSystemLists();
        Port_OpenDoors();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }

    void TearDown() override
    {
        ReleaseAllInput();
        EndField();
        CommState_Destroy();
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        BattleFixture::TearDown();
    }

    // The field's heaps and its view of the saved game; again for every
    // battle a test runs.
    void StartField()
    {
        EndField();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0u);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE), 0u);
        field_ = {};
        field_.saveData = save_;
        field_.location = &location_;
        field_.journalPage = &page_;
    }

    void EndField()
    {
        if (Heap_Exists(HEAP_ID_FIELD_TASKS)) {
            Heap_Destroy(HEAP_ID_FIELD_TASKS);
        }
        if (Heap_Exists(HEAP_ID_FIELD)) {
            Heap_Destroy(HEAP_ID_FIELD);
        }
    }

    // Own party in the saved game: a healthy kind 7, a fainted 8, an egg,
    // a poisoned 10; the player "LUCA". With a recording the battle starts
    // from the link room, which keeps a video; the video item in the bag
    // allows saving it.
    void LinkSetup(u32 outcome, bool recording = false, bool videoItem = false)
    {
        Party *party = SaveData_GetParty(save_);
        Party_InitWithCapacity(party, PARTY_CAPACITY);
        for (const Battler &b : { Battler { .species = 7 }, Battler { .species = 8 }, Battler { .species = 9, .egg = true },
                 Battler { .species = 10 } }) {
            const CreatureRecord creature = MakeBattler(b);
            Party_AddCreature(party, &creature);
        }
        const u32 fainted = 0;
        Creature_SetValue(Party_GetCreature(party, 1), CREATURE_VALUE_HP, &fainted);
        u32 status = kPoisoned;
        Creature_SetValue(Party_GetCreature(party, 3), CREATURE_VALUE_STATUS, &status);
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        const Codes name = GameText("LUCA");
        std::fill(std::begin(player->name), std::end(player->name), 0);
        std::copy(name.begin(), name.end(), player->name);
        linkRoom_ = recording;
        Bag *bag = SaveData_GetBag(save_);
        const u32 held = Bag_GetItemQuantity(bag, kVideoItem, HEAP_ID_APPLICATION);
        if (videoItem && held == 0) {
            Bag_TryAddItem(bag, kVideoItem, 1, HEAP_ID_APPLICATION);
        } else if (!videoItem && held != 0) {
            Bag_TryRemoveItem(bag, kVideoItem, held, HEAP_ID_APPLICATION);
        }
        WriteScriptedBattle({ .outcome = outcome });
    }

    // Starts the battle from the field: its link battle start as a child
    // of a caller task, or the link room's own task.
    void StartFromField()
    {
        StartField();
        if (linkRoom_) {
            FieldSystem_StartLinkBattleWithSelection(&field_, nullptr, battleType_);
            return;
        }
        CallerStart() = [this](FieldTask *task) { FieldTask_StartLinkBattle(task, nullptr, battleType_); };
        FieldTask_Start(&field_, CallerTask, nullptr);
    }

    static std::function<void(FieldTask *)> &CallerStart()
    {
        static std::function<void(FieldTask *)> start;
        return start;
    }

    static s32 CallerTask(FieldTask *task)
    {
        u32 *state = FieldTask_GetState(task);
        if (*state == 0) {
            CallerStart()(task);
            *state = 1;
            return 0;
        }
        return 1;
    }

    // What the frame saw of the running link screen.
    void Watch()
    {
        TeamIntroView view;
        if (TeamIntro_GetView(&view)) {
            views_.push_back(view);
            if (view.mode == TEAM_INTRO_VERSUS && view.topState == 2) {
                wipeColourAfterVersus_ = ScreenWipe_GetLastColor();
            }
            // The teardown waits for the closing wipe: its last frame sees it done.
            if (view.topState == 2 && view.mode < 3) {
                wipeColourAtClose_[view.mode] = ScreenWipe_GetLastColor();
            }
            if (view.mode == TEAM_INTRO_RESULTS) {
                resultShown_ = view.args->result;
            }
            if (view.mode == TEAM_INTRO_RESULTS && view.topState == 2) {
                const u16 *palette = PaletteRam_GetMainBg();
                paletteAtEnd_.assign(palette, palette + 256);
            }
            if (onFrame_) {
                onFrame_(view);
            }
        }
    }

    bool Frame()
    {
        Input_Update();
        FieldSystem_RunTasks(&field_);
        const bool done = !FieldSystem_HasTask(&field_);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        LinkBattlePartner *partner = LinkBattlePartner::Current();
        if (realFrameWait_) {
            // The main loop's frame wait: the link's update, then V-blank.
            Main_WaitFrame();
        } else {
            VBlank_RunCallback();
            if (partner != nullptr) {
                Comm_Update(); // the main loop's link hook
            }
        }
        SysTask_RunList(SysTask_GetVBlankList());
        if (partner != nullptr) {
            partner->Respond();
        }
        Watch();
        return done;
    }

    // The battle from the field's start to the field's end; the frames it
    // took (the limit when it did not end).
    int RunBattle(int limit = 4000)
    {
        LinkBattlePartner partner;
        return RunBattleWith(partner, limit);
    }

    int RunBattleWith(LinkBattlePartner &partner, int limit = 4000)
    {
        (void)partner;
        resultShown_ = 0;
        StartFromField();
        int frames = 0;
        while (frames < limit && !Frame()) {
            frames++;
        }
        if (frames >= limit) {
            const TeamIntroView *last = views_.empty() ? nullptr : &views_.back();
            std::printf("stuck: last screen mode %d step %d top %d counter %d prompt %u\n",
                last ? last->mode : -1, last ? last->stepIndex : -1, last ? last->topState : -1,
                last ? last->counter : -1, last ? last->promptState : 0);
        }
        return frames;
    }

    std::vector<TeamIntroView> ViewsOf(u8 mode) const
    {
        std::vector<TeamIntroView> views;
        for (const TeamIntroView &view : views_) {
            if (view.mode == mode) {
                views.push_back(view);
            }
        }
        return views;
    }

    static std::vector<TeamIntroView> AtStep(const std::vector<TeamIntroView> &views, u8 step)
    {
        std::vector<TeamIntroView> at;
        for (const TeamIntroView &view : views) {
            if (view.stepIndex == step && view.topState == 1) {
                at.push_back(view);
            }
        }
        return at;
    }

    static std::vector<u32> Sounds(const TeamIntroView &view)
    {
        return std::vector<u32>(view.sounds, view.sounds + std::min<u32>(view.soundCount, TEAM_INTRO_SOUND_LOG));
    }
};

} // namespace test
