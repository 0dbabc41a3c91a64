// The battle's lineups, messages and closing fade in the real window, both
// compositors against PNG goldens. A battle of the test archives idles in
// its run state while its displays are given the commands the engine
// sends: both sides' lineups (48) roll in and land on the upper screen
// (the player's with a fainted creature and an empty slot), then the
// encounter message (34), a move-use message (20) and the result message
// (59) print letter by letter into the message window, and the fade-out
// (28) takes both screens to black.
#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/party_lineup.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class MessageScreenGoldenTest : public test::BattleFixture {};

// A frame of the game's loop; without a process the battle's own step is
// held (its engine and dispatchers wait) while its tasks, printers and
// V-blank work go on.
void RunGameFrame(Process *process)
{
    if (process != nullptr) {
        Process_Run(process);
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

void Command(BattleSystem *system, u32 battler, std::initializer_list<u8> bytes)
{
    BattlerDisplay *display = system->battlers[battler];
    std::memset(display->commandArea, 0, sizeof display->commandArea);
    std::copy(bytes.begin(), bytes.end(), display->commandArea);
    BattleDisplay_GetHandler(display->commandArea[0])(system, display);
}

// Each message's side variants carry the same text.
void WriteBattleMessages()
{
    std::vector<test::Codes> battle(1000, test::GameText("..."));
    for (u32 id = 969; id <= 975; id++) {
        battle[id] = test::GameText("A wild creature leaps out");
    }
    for (u32 id = 785; id <= 790; id++) {
        battle[id] = test::GameText("The battle is won");
    }
    std::vector<test::Codes> moves(110, test::GameText("..."));
    for (u32 id = 99; id <= 104; id++) {
        moves[id] = test::GameText("The creature used its move");
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 0, test::BuildMessageBank(moves, 0x2222) }, { 368, test::BuildMessageBank(battle, 0x1234) } });
}

// Frames until the tasks a command started have ended (at most `most`).
int FramesUntilDone(u32 tasksBefore, int most)
{
    for (int frame = 1; frame <= most; frame++) {
        RunGameFrame(nullptr);
        if (SysTask_GetUsedCount(SysTask_GetMainList()) == tasksBefore) {
            return frame;
        }
    }
    return -1;
}

TEST_F(MessageScreenGoldenTest, BothLineupsLandThenTheMessagesPrintAndTheScreenFadesToBlack)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    WriteBattleMessages();
    test::ChildResult child = test::ForkRun([&] {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        Font_Load(1, HEAP_ID_APPLICATION);
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            RunGameFrame(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        for (int slide = 0; system->slideTask != nullptr && slide < 40; slide++) {
            RunGameFrame(process);
        }
        // The colours the intro's fade brings (its task is a later one's).
        PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
            sizeof system->bgPaletteBackup);
        PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
        // From here the battle's step is held: its scripted opening would
        // end it while the displays show what they are given.
        const u32 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
        Command(system, 0, { 52 });
        Command(system, 0, { 48, 0, 1, 2, 1, 3, 1, 0 });
        Command(system, 1, { 48, 0, 1, 1, 3, 1, 1, 1 });
        const int landed = FramesUntilDone(tasks, 120);
        std::printf("lineups %d %d landed after %d frames\n", system->partyLineups[0] != nullptr,
            system->partyLineups[1] != nullptr, landed);
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(nullptr); },
            test::GoldenPath(__FILE__, "battle_lineups_landed.png"));

        Command(system, 0, { 49 });
        Command(system, 1, { 49 });
        std::printf("lineups gone after %d frames\n", FramesUntilDone(tasks, 60));
        Command(system, 0, { 53 });

        struct Shown {
            std::initializer_list<u8> command;
            const char *golden;
        };
        system->outcome = 1;
        const Shown messages[] = {
            { { 34 }, "battle_encounter_message.png" },
            { { 20, 0, 33, 0 }, "battle_move_use_message.png" },
            { { 59 }, "battle_result_message.png" },
        };
        for (const Shown &m : messages) {
            const u8 number = *m.command.begin();
            Command(system, 0, m.command);
            std::printf("message %u acknowledged after %d frames\n", number, FramesUntilDone(tasks, 200));
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { RunGameFrame(nullptr); }, test::GoldenPath(__FILE__, m.golden)));
        }

        Command(system, 0, { 28 });
        std::printf("faded after %d frames\n", FramesUntilDone(tasks, 60));
        result = std::max(result,
            test::CompareEachCompositorWithGolden([&] { RunGameFrame(nullptr); },
                test::GoldenPath(__FILE__, "battle_faded_to_black.png")));
        while (Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("lineups 1 1 landed after"), std::string::npos) << child.output;
    for (const char *line : { "lineups gone after -1", "acknowledged after -1", "faded after -1", "landed after -1" }) {
        EXPECT_EQ(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
