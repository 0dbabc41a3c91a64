// A two-player link battle on the host, in the real window, with the
// partner machine attached and a battle recording kept (as the field's
// link start keeps one): once the player's choice is made and the partner
// has not answered for its battler, command 55 shows message 923 with the
// wait icon in the battle's message box. Compared with a PNG golden by
// both compositors.
#include "../battle_fixture.h"
#include "game/battle/battle_app.h"
#include "game/battle/battle_comm.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/records/battle_recording.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
#include "game/link/comm.h"
#include "support/battle_demo_data.h"
#include "support/battle_reply_queue.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/link_battle_partner.h"
#include "support/message_bank_builder.h"

#include <cstdio>

namespace {

class LinkWaitGoldenTest : public test::BattleFixture {};

void RunGameFrame(Process *process)
{
    if (process != nullptr) {
        Process_Run(process);
    }
    SysTask_RunList(SysTask_GetMainList());
    // The messages before the wait print at the text speed.
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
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

void WriteBattleMessages()
{
    std::vector<test::Codes> entries(924, test::GameText(""));
    entries[test::kDemoOpeningMessage] = test::GameText("A link battle!");
    entries[923] = test::GameText("Waiting for the other player");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 368, test::BuildMessageBank(entries, 0x1234) } });
}

void SilentScriptLog(const char *) { }

TEST_F(LinkWaitGoldenTest, BeforeThePartnerAnswersTheHostShowsMessage923AndTheWaitIcon)
{
    test::WriteBattleScreenData();
    test::WriteCreatureKindArchives({ .growthRate = 1 });
    test::WriteBattleDemoData();
    WriteBattleMessages();
    BattleScript_SetLogSink(SilentScriptLog);
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        Font_Load(1, HEAP_ID_APPLICATION);
        setup_ = test::NewBattleDemoSetup({ 7, 100, 100, 100 }, { 16, 60, 100, 100 }, 65);
        setup_->battleType |= BATTLE_TYPE_LINK;
        // The field's link start keeps a recording of the battle.
        BattleRecording_CreateEmpty(HEAP_ID_APPLICATION);
        test::LinkBattlePartner partner;
        partner.AnswerFor({}); // the partner's player takes its time
        // This machine's player fights with the first move on the menu.
        BattleDisplay_QueueReply(1);
        BattleDisplay_QueueReply(1);
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        const BattleSystem *system = nullptr;
        while (frames < 3'000) {
            RunGameFrame(process);
            frames++;
            system = process->subState == BATTLE_APP_RUN ? static_cast<const BattleSystem *>(Process_GetData(process))
                                                          : nullptr;
            if (system != nullptr && system->waitIcon != nullptr) {
                break;
            }
        }
        std::printf("wait icon after %d frames\n", frames);
        // The colours the intro's fade brings (its task is a later one's).
        auto *shown = static_cast<BattleSystem *>(Process_GetData(process));
        PaletteData_LoadBuffer(shown->paletteData, shown->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
            sizeof shown->bgPaletteBackup);
        PaletteData_CopyPart(shown->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
        // The icon's frames turn; the picture is taken where it rests. The
        // battle itself is held: with every input in, its next step starts
        // the turn, which clears the message window.
        for (int i = 0; i < 4; i++) {
            RunGameFrame(nullptr);
        }
        const int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(nullptr); },
            test::GoldenPath(__FILE__, "link_wait_message.png"));
        std::fflush(stdout);
        return result;
    }, 180);
    BattleScript_SetLogSink(nullptr);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("wait icon after"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("wait icon after 3000"), std::string::npos) << child.output;
}

} // namespace
