// A trainer card frame with the badge case open while the stylus rubs
// badge 0 back and forth: input, the rub, the polish and its look, the
// sprite list and the V-blank's OAM transfer, on synthetic archive 51 and
// bank 616. p50 and p99 are the counters.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/frame_percentiles.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/trainer_card_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Opens the badge case with a touch and then times whole frames in which the touch point jumps
// between two places on a badge. The card record is shared: the process is given its address, and
// the loop writes badge 0 back through it, so the record must outlive the process. Frame leaves
// input alone, so each caller sets the touch or buttons before calling it.
void Frame(Process *process)
{
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void BM_TrainerCard_RubFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    test::StartPxiChannel();
    Input_Init();
    ScreenWipe_Abort();
    test::WriteDemoFontArchive();
    test::WriteTrainerCardArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { test::kCardTextBank, test::TrainerCardTextBank() } });
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    TrainerCardRecord card {};
    card.version = TRAINER_CARD_VERSION;
    card.flags = TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX;
    card.appearance = TRAINER_CARD_NO_APPEARANCE;
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        // The value sits above a low bit that is set: 150 << 1 | 1 is 301.
        card.badges[badge] = 150u << 1 | 1;
    }
    Process *process = Process_Create(&TrainerCard_ProcessTemplate, &card, HEAP_ID_APPLICATION);
    // The pointer is fetched anew at each use, since it may still be null in the first frames.
    const auto screen = [&] { return static_cast<const TrainerCardScreen *>(Process_GetData(process)); };
    for (int i = 0; i < 60 && (screen() == nullptr || screen()->state != TRAINER_CARD_STATE_INPUT); i++) {
        Frame(process);
    }
    test::SetTouch(135, 167, 1);
    Frame(process);
    test::ReleaseAllInput();
    // An open lid is not enough; the state must also be back at input, or the first rubs would
    // fall in the opening.
    for (int i = 0; i < 60 && screen() != nullptr && !(screen()->lidOpen != 0 && screen()->state == TRAINER_CARD_STATE_INPUT);
         i++) {
        Frame(process);
    }
    if (screen() == nullptr || screen()->lidOpen == 0 || !BadgeCaseSprites_Exist(&screen()->sprites)) {
        state.SkipWithError("the case did not open with its sprites");
        return;
    }
    std::vector<double> times;
    u32 step = 0;
    for (auto _ : state) {
        // Polish that reached 199 goes back, so every frame still rubs.
        card.badges[0] = card.badges[0] > 397 ? 150u << 1 | 1 : card.badges[0];
        // Even steps touch x 34 and odd steps x 50, so the point moves 16 pixels between samples
        // while y stays at 60.
        test::SetTouch(static_cast<u16>(step++ % 2 == 0 ? 34 : 50), 60, 1);
        const auto start = std::chrono::steady_clock::now();
        Frame(process);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    test::ReportFramePercentiles(state, times);
    test::ReleaseAllInput();
    // A frame without touch ends the rub before B is pressed.
    Frame(process);
    test::HoldButtons({ SIM_BUTTON_B });
    Frame(process);
    test::ReleaseAllInput();
    // Process_Run is called directly here because Frame drops its result, and a non-zero result
    // ends the wait. The wipe is still stepped between calls so that a closing wipe can go on.
    for (int i = 0; i < 60 && Process_Run(process) == 0; i++) {
        ScreenWipe_Update();
    }
    Process_Free(process);
    Font_Unload(0);
}

BENCHMARK(BM_TrainerCard_RubFrame)->Iterations(5000);

} // namespace
