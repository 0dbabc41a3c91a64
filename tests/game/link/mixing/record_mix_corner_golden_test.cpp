// The record mixing corner in the real window, compared with a PNG golden
// by both compositors: a child's screen during the exchange, the title
// "MIXING RECORDS", the centre sprite as a star, the three figures round
// it and the player list frozen.
#include "game/link/mixing/record_mix_corner.h"

#include "game/graphics/sprites/global_oam.h"
#include "game/link/comm.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/display_hardware.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/record_mix_data.h"
#include "support/record_mix_run.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/wireless_icon_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

using test::RecordMixRun;

// Fonts, frames, texts and graphics; done before the run resets the heaps.
void WriteData()
{
    test::ResetDisplayHardware();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::RecordMixMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteRecordMixGraphics();
    test::WriteWirelessIconData();
}

void LoadFonts()
{
    Font_InitManager();
    TextPrinter_ResetSlots();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
}

int ChildDuringTheExchange()
{
    test::OpenCaptureWindow();
    WriteData();
    RecordMixRun run(1, false);
    LoadFonts();
    GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
    GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
    run.hostFrame = [] {
        SIM_RunHostFrame();
        SIM_EndVBlank();
    };
    run.AddPlayer(0);
    run.RelayOwnInfo();
    run.AddPlayer(2);
    for (u32 id = 3; id < RECORD_MIX_PLAYERS; id++) {
        run.Seam().Leave(id);
    }
    run.Frames(2);
    run.Open();
    if (!run.Until([&] { return run.InState(RECORD_MIX_IDLE) && run.Phase() == RECORD_MIX_PHASE_RUN; })) {
        std::printf("no corner\n");
        return 1;
    }
    run.Seam().PeerSend(0, RECORD_MIX_CMD_START, nullptr, 0);
    const RecordMixWork *work = run.Work();
    // The message printed, then a fixed point of the palette cycle.
    const bool printed = run.Until([&] { return work->exchange != 0 && RecordMix_IsPrinted(work); });
    const bool exchanging = printed && run.Until([&] { return work->cycle.step == 1 && work->cycle.frames <= 1; });
    std::printf("exchanging %d state %u title %u centre %u message %u figures %u %u %u sprites %d\n",
        exchanging ? 1 : 0, run.State(), work->titleMessage, work->animations[0], work->lastMessage, work->display[0],
        work->display[1], work->display[2], work->sprites[0] != nullptr && work->sprites[3] != nullptr ? 1 : 0);
    std::fflush(stdout);
    const int result
        = test::CompareEachCompositorWithGolden([&] { run.Frame(); }, __FILE__, "record_mix_exchange.png");
    std::fflush(stdout);
    return result;
}

TEST(RecordMixCornerGolden, AChildsScreenDuringTheExchange)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return ChildDuringTheExchange(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("exchanging 1 state 25 title 18 centre 37 message 12 figures 2 2 2 sprites 1"),
        std::string::npos)
        << child.output;
}

} // namespace
