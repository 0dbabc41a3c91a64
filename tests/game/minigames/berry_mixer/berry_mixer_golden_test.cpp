// The mixing game alone in the real window, compared with PNG goldens by
// both compositors: the berry text above the still pot as the berry goes
// in; the pot turning in phase 1 under a stroke script that circles the
// centre; and the result screen with its time, counts and treat line.
// Then A through the waits and B to the question: the treat is in the case.
#include "game/minigames/berry_mixer/berry_mixer.h"

#include "game/data/goods/treat_case.h"
#include "game/data/items/item_data.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/berry_mixer_archive.h"
#include "support/berry_tag_data.h"
#include "support/fork_run.h"
#include "sim/sim_host.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/treat_case_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr u32 kBerry = 149;

void WriteData()
{
    test::WriteTitleDataTree();
    test::WriteDemoFontArchive();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    std::vector<test::Codes> items(ITEM_COUNT, test::GameText("ITEM"));
    items[kBerry] = test::GameText("RED BERRY");
    banks[392] = test::BuildMessageBank(items, 392);
    test::AddBerryMixerBanks(banks);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteBerryRecords({ { 0, { 0, 0, { 20, 10, 0, 0, 0 }, 25 } } });
    test::WriteBerryMixerArchive();
    test::WriteBerryTagArchive();
    test::WriteTreatPictureArchive();
}

// A stroke round the centre at radius 56, a full turn every 13 frames,
// the way the pot asks for.
void Stroke(u32 direction)
{
    static double a;
    a += (direction == 0 ? 1 : -1) * 2 * 3.14159265358979 / 13;
    test::SetTouch(static_cast<u16>(128 + 56 * std::cos(a)), static_cast<u16>(96 + 56 * std::sin(a)), 1);
}

int PlayToGoldens()
{
    // The pot is drawn by the 3D engine.
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetTextSystems();
    WriteData();
    // The save's container starts the heaps afresh: before the fonts.
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Random_SetSeed(0x206);
    RandomMT_Init(5489);
    const u16 name[] = { test::GameChars("MIO")[0], test::GameChars("MIO")[1], test::GameChars("MIO")[2], 0xFFFF };
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), name);
    TreatCase *treats = SaveData_GetTreatCase(save);
    TreatCase_Init(treats);
    BerryMixingArgs *args = BerryMixingArgs_New(0, save, HEAP_ID_APPLICATION, nullptr);
    static BerryMixerShell shell;
    shell = BerryMixerShell {};
    shell.args = args;
    shell.chosenBerry = kBerry;
    Process *process = Process_Create(&BerryMixerGame_ProcessTemplate, &shell, HEAP_ID_APPLICATION);
    auto game = [&] { return static_cast<const BerryMixerGame *>(Process_GetData(process)); };
    bool ended = false;
    bool stirring = false;
    auto frame = [&] {
        if (stirring) {
            Stroke(game()->shared.players[0].stir.direction);
        }
        ended = ended || test::RunGameFrame(process) != 0;
    };
    auto until = [&](const std::function<bool()> &done, int limit) {
        for (int i = 0; i < limit && !ended && !done(); i++) {
            frame();
        }
        return !ended && done();
    };
    int failures = 0;
    if (!until([&] { return game() != nullptr && game()->state == 6 && game()->dropFrame == 36; }, 200)) {
        std::printf("no drop\n");
        return 1;
    }
    std::printf("berry text %u\n", game()->screen.printed > 0 ? game()->screen.printedEntries[game()->screen.printed - 1] : 0);
    failures += test::CompareEachCompositorWithGolden(frame, __FILE__, "berry_mixer_drop.png") != 0;
    until([&] { return game()->state == 7; }, 400);
    stirring = true;
    if (!until([&] { return game()->shared.players[0].stir.phase == 1 && game()->shared.play.phaseFrames > 60; }, 1200)) {
        std::printf("no phase 1\n");
        return 1;
    }
    std::printf("phase 1 speed %u\n", game()->shared.players[0].stir.speed);
    failures += test::CompareEachCompositorWithGolden(frame, __FILE__, "berry_mixer_phase1.png") != 0;
    until([&] { return game()->state == 8; }, 2400);
    stirring = false;
    test::SetTouch(0, 0, 0);
    until([&] { return game()->state == 10 && game()->subState == 2; }, 400);
    const MixerResults &r = game()->shared.results;
    std::printf("results kind %u time %u:%02u.%02u spills %u burns %u\n", r.kind, r.minutes, r.seconds, r.hundredths,
        r.spills, r.burns);
    failures += test::CompareEachCompositorWithGolden(frame, __FILE__, "berry_mixer_results.png") != 0;
    for (int i = 0; i < 40 && !ended && game()->subState < 4; i++) {
        test::HoldButtons({ SIM_BUTTON_A });
        frame();
        test::HoldButtons({});
        frame();
    }
    test::HoldButtons({ SIM_BUTTON_B });
    frame();
    test::HoldButtons({});
    until([] { return false; }, 300);
    std::printf("ended %d case %u kind %u\n", ended ? 1 : 0, TreatCase_CountTreats(treats), treats->treats[0].kind);
    std::fflush(stdout);
    return failures;
}

TEST(BerryMixerGoldenTest, TheBerryGoesInThePotTurnsAndTheResultsShow)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(PlayToGoldens, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("berry text 1\n"), std::string::npos) << child.output;
    // The stroke script keeps up with the pot but spills at times (the
    // effects draw from the same generator as the pot's turns).
    EXPECT_NE(child.output.find("results kind 1 time 0:52.86 spills 6 burns 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("ended 1 case 1 kind 1\n"), std::string::npos) << child.output;
}

} // namespace
