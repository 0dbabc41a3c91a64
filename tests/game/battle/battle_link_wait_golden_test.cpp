// The link battle's wait screen in the real window, in the middle of the
// exchange (the partner holds back point 52): the framed message box at the
// bottom of a black screen with message 923 in it, faded in from black and
// the wait icon at the box's right. Compared with a PNG golden by both
// compositors.
#include "game/battle/battle_app_link.h"

#include "battle_fixture.h"
#include "game/battle/battle_comm.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
#include "game/link/comm.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/link_battle_partner.h"
#include "support/message_bank_builder.h"

#include <cstdio>

namespace {

class BattleLinkWaitGoldenTest : public test::BattleFixture {};

void RunGameFrame(Process *process)
{
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    // The link's update and the partner's answers, as the main loop's hook.
    test::LinkBattlePartner *partner = test::LinkBattlePartner::Current();
    if (partner != nullptr) {
        Comm_Update();
    }
    SysTask_RunList(SysTask_GetVBlankList());
    if (partner != nullptr) {
        partner->Respond();
    }
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

void WriteWaitMessage()
{
    std::vector<test::Codes> entries(924, test::GameText(""));
    entries[923] = test::GameText("Waiting for the other player");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 368, test::BuildMessageBank(entries, 0x1234) } });
}

TEST_F(BattleLinkWaitGoldenTest, TheWaitScreenShowsItsMessageWhileThePlayersExchange)
{
    test::WriteBattleScreenData();
    WriteWaitMessage();
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        Font_Load(1, HEAP_ID_APPLICATION); // the game's start loads the message font
        NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        Add(0, { .species = 7 });
        Add(1, { .species = 8 });
        test::WriteScriptedBattle({ .outcome = 1 });
        test::LinkBattlePartner partner;
        partner.HoldSync(BATTLE_SYNC_TRAINER_INFO);
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        while (frames < 300
            && !(process->subState == BATTLE_APP_LINK_EXCHANGE && BattleApp_GetLinkExchangeStep(process) == 7)) {
            RunGameFrame(process);
            frames++;
        }
        std::printf("step %u after %d frames\n", BattleApp_GetLinkExchangeStep(process), frames);
        const int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_link_wait.png"));
        std::fflush(stdout);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("step 7 after"), std::string::npos) << child.output;
}

} // namespace
