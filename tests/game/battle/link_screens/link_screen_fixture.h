#pragma once
// A two-player link battle against the fake partner, run by the battle
// application in the main loop's order (input, application, main tasks,
// printers, wipe, V-blank), with the link screens' graphics and texts,
// a saved game and a journal page: each frame's view of the running link
// screen is kept, and a test can press buttons as the screens come.
#include "../battle_fixture.h"
#include "game/battle/battle_services_stand_ins.h"
#include "game/battle/link_screens/team_intro.h"
#include "game/data/items/bag.h"
#include "game/data/records/journal.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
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
    std::function<void(const TeamIntroView &)> onFrame_;
    bool startsInChild_ = false;

    void SetUp() override
    {
        BattleFixture::SetUp();
        WriteLinkScreenData();
        // The saved game's start runs threads a forked child must not share.
        if (!startsInChild_) {
            StartGame();
        }
        ReleaseAllInput();
        BattleRecording_SetSaveAnswer(0xFFFF'FFFF);
        BattleRecording_SetStoredVideo(false);
        BattleRecording_CountSaveSteps(true);
    }

    // Fresh heaps with the saved game, the task lists, the doors and the
    // fonts; again after a window's hardware reset.
    void StartGame()
    {
        save_ = StartSaveContainer();
        SysTask_InitSystemLists();
        Port_OpenDoors();
        ResetTextSystems();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }

    void TearDown() override
    {
        ReleaseAllInput();
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        BattleFixture::TearDown();
    }

    // Own party: a healthy kind 7, a fainted 8, an egg, a poisoned 10.
    void LinkSetup(u32 outcome, bool recording = false, bool videoItem = false)
    {
        NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        Add(0, { .species = 7 });
        Add(0, { .species = 8 });
        Add(0, { .species = 9, .egg = true });
        Add(0, { .species = 10 });
        const u32 fainted = 0;
        Creature_SetValue(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_HP, &fainted);
        u32 status = kPoisoned;
        Creature_SetValue(Party_GetCreature(setup_->parties[0], 3), CREATURE_VALUE_STATUS, &status);
        Add(1, { .species = 25 });
        const Codes name = GameText("LUCA");
        std::copy(name.begin(), name.end(), setup_->trainerInfos[0]->name);
        setup_->saveData = save_;
        setup_->journalPage = &page_;
        if (recording) {
            BattleRecording_CreateEmpty(HEAP_ID_APPLICATION);
        }
        Bag *bag = SaveData_GetBag(save_);
        const u32 held = Bag_GetItemQuantity(bag, kVideoItem, HEAP_ID_APPLICATION);
        if (videoItem && held == 0) {
            Bag_TryAddItem(bag, kVideoItem, 1, HEAP_ID_APPLICATION);
        } else if (!videoItem && held != 0) {
            Bag_TryRemoveItem(bag, kVideoItem, held, HEAP_ID_APPLICATION);
        }
        WriteScriptedBattle({ .outcome = outcome });
    }

    bool Frame(Process *process)
    {
        Input_Update();
        const bool done = Process_Run(process) != 0;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        TeamIntroView view;
        if (TeamIntro_GetView(&view)) {
            views_.push_back(view);
            if (view.mode == TEAM_INTRO_VERSUS && view.topState == 2) {
                wipeColourAfterVersus_ = ScreenWipe_GetLastColor();
            }
            if (view.mode == TEAM_INTRO_RESULTS && view.topState == 2) {
                const u16 *palette = PaletteRam_GetMainBg();
                paletteAtEnd_.assign(palette, palette + 256);
            }
            if (onFrame_) {
                onFrame_(view);
            }
        }
        return done;
    }

    // The battle to its end; the frames it took (the limit when it did not end).
    int RunBattle(int limit = 4000)
    {
        LinkBattlePartner partner;
        return RunBattleWith(partner, limit);
    }

    int RunBattleWith(LinkBattlePartner &partner, int limit = 4000)
    {
        (void)partner;
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < limit && !Frame(process)) {
            frames++;
        }
        if (frames >= limit) {
            const TeamIntroView *last = views_.empty() ? nullptr : &views_.back();
            std::printf("stuck: application state %u; last screen mode %d step %d top %d counter %d prompt %u\n",
                process->subState, last ? last->mode : -1, last ? last->stepIndex : -1, last ? last->topState : -1,
                last ? last->counter : -1, last ? last->promptState : 0);
        }
        Process_Free(process);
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
