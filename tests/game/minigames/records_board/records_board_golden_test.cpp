// Pages B (kind 2) and C (kind 5) waiting for a key, in the real window,
// compared with PNG goldens by both compositors.
#include "game/minigames/records_board/records_board.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/save_fixture.h"
#include "support/scratch_board_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Draws two pages of the board, each in a forked child, and compares the pictures with stored
// PNGs. RunToGolden sets up geometry, window, renderer, save, fonts and data files, creates the
// process and steps it with AppFrame until it waits for a key. The same AppFrame then goes to the
// comparison, which needs a loop that can go on drawing. AppFrame reaches the process through this
// pointer, so it must be set before the first frame.
Process *sProcess = nullptr;

void AppFrame()
{
    Input_Update();
    Process_Run(sProcess);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

int RunToGolden(u8 kind, s16 species, const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteDemoFontArchive();
    test::WriteScratchBoardBanks();
    test::WriteRecordsBoardData();
    Font_Load(0, HEAP_ID_APPLICATION);
    FacilityData *data = SaveData_GetFacilityData(save);
    const u32 ids[] = { 11, 13, 10, 12, 15, 17, 14, 16 };
    for (u32 i = 0; i < 8; i++) {
        // Gives the records 7, 20, 33 and so on up to 98; all differ, so two swapped records
        // change the picture.
        FacilityData_SetRecord(data, ids[i], FACILITY_OWN_SLOT, 7 + 13 * i);
    }
    // Mode 0 looks at bit 0 + 4 for level 1, so only the second level gets the flagged label.
    const u32 flags = 1u << 4;
    std::memcpy(data->flags[0], &flags, sizeof flags);
    FacilityData_SetRecord(data, 35, FACILITY_OWN_SLOT, 42);
    // Page C shows the streak only if this record equals the species asked for: with 300 in both
    // places it prints 42, otherwise 0.
    FacilityData_SetRecord(data, 36, FACILITY_OWN_SLOT, static_cast<u32>(species));
    static RecordsBoardArgs args;
    args = RecordsBoardArgs { save, 0, kind, species };
    sProcess = Process_Create(&RecordsBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    int frames = 0;
    for (; frames < 400 && !(sProcess->state == PROCESS_STATE_MAIN && sProcess->subState == RECORDS_BOARD_WAIT_FOR_KEY);
         ++frames) {
        AppFrame();
    }
    // The loop above also stops after 400 frames; the parent looks for this printed state to tell
    // a waiting board from one that ran out of frames.
    std::printf("state %u frames %d\n", sProcess->subState, frames);
    const int result = test::CompareEachCompositorWithGolden(AppFrame, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(RecordsBoardGoldenTest, PagesBAndC)
{
    test::TempDir dir;
    struct Case {
        u8 kind;
        s16 species;
        const char *golden;
    };
    const Case cases[] = { { 2, 0, "records_board_page_b.png" }, { 5, 300, "records_board_page_c.png" } };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.kind, c.species, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find("state 1"), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
