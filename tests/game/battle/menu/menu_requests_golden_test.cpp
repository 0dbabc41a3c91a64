// The command menu's screens as the engine's requests show them, on the
// lower screen of a real window, both compositors against PNG goldens:
// battles of the demonstration data over the menu's test members, played
// by touches. A played-back battle shows its end button and, once END is
// touched, the end notice.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/target_screen.h"
#include "game/system/text/font.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/menu_screen_archive.h"
#include "support/pxi_channel.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr u32 kTrainerClass = 65;

class MenuRequestsGoldenTest : public test::DemoBattleFixture {
protected:
    Process *process_ = nullptr;
    int frames_ = 0;
    std::vector<test::SoundCommandList> sounds_;

    void WriteData()
    {
        test::WriteBattleScreenData();
        test::WriteMenuBackgrounds();
        test::WriteMenuCaptions();
        test::WritePlatformArchive();
        test::WriteTrainerPictureArchives();
        test::WriteTextSpriteCellArchive();
        test::WriteCreatureIconArchive(7);
    }

    void OpenWindow()
    {
        test::StartPxiChannelInChild();
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
    }

    BattleSystem *System() const { return static_cast<BattleSystem *>(Process_GetData(process_)); }
    BattleMenu *Menu() const { return System() != nullptr ? System()->bottomScreen : nullptr; }

    int Frame()
    {
        frames_++;
        const int ended = test::RunGameFrame(process_);
        sounds_.push_back(layer_->Frame());
        return ended;
    }

    // Frames until the menu shows the screen and has settled.
    bool ToScreen(s32 screen, int limit = 1500)
    {
        for (int f = 0; f < limit; f++) {
            if (Frame() != 0) {
                return false;
            }
            BattleMenu *menu = Menu();
            if (menu != nullptr && menu->screen == screen && BattleMenu_IsIdle(menu) != 0
                && menu->inputBlocked == 0) {
                for (int g = 0; g < 4; g++) {
                    Frame();
                }
                return true;
            }
        }
        return false;
    }

    // A touch that begins this frame, released on the next.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }

    int Golden(const char *name)
    {
        std::printf("%s at frame %d\n", name, frames_);
        return test::CompareEachCompositorWithGolden([&] { Frame(); }, test::GoldenPath(__FILE__, name));
    }

    void Close(int limit = 3000)
    {
        while (frames_ < limit && Frame() == 0) {
        }
        std::printf("closed at %d\n", frames_);
        Process_Free(process_);
        std::fflush(stdout);
    }
};

TEST_F(MenuRequestsGoldenTest, APlayedBackBattleShowsItsEndButtonAndTouchingEndTheNotice)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        setup_ = test::NewBattleDemoSetup({ .species = 7, .hp = 300, .attack = 10, .defense = 100 },
            { .species = 7, .hp = 300, .attack = 10, .defense = 100 }, kTrainerClass);
        setup_->specialFlags = BATTLE_RECORD_PLAYBACK;
        BattleRecording_ClearInputs();
        for (u32 i = 0; i < 40; i++) {
            BattleRecording_SetInput(0, i, 1);
        }
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        const bool shown = ToScreen(BATTLE_MENU_PLAYBACK);
        std::printf("end button %d\n", shown);
        int result = Golden("battle_menu_played_back_end_button.png");
        Touch(128, 170);
        for (int f = 0; f < 12; f++) {
            Frame();
        }
        std::printf("stopped %d\n", BattleSystem_IsPlaybackStopped(System()));
        // The stop reached the sound driver: the master volume went to 0.
        bool silenced = false;
        for (const test::SoundCommandList &list : sounds_) {
            for (const test::SoundCommandRecord &record : test::SoundCommandsOf(list, SND_COMMAND_MASTER_VOLUME)) {
                silenced = record.words[0] == 0;
            }
        }
        std::printf("silenced %d\n", silenced);
        result = std::max(result, Golden("battle_menu_playback_end_notice.png"));
        Close();
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("end button 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("stopped 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("silenced 1"), std::string::npos) << child.output;
}

} // namespace
