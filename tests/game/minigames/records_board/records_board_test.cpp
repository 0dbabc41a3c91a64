// The board as an application on a save: when A or B ends it, what a page
// prints, and the data it can do without.
#include "game/minigames/records_board/records_board.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/streak_records.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/scratch_board_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Runs the board as a process on a save, one frame at a time and without a window. Run creates the
// process and, for each frame, holds the buttons that keys asks for, steps the process, calls
// watch and then runs tasks, wipe and vblank work. Tests use watch to look at the board while it
// exists, because Run frees the process once it ends. After the frame limit the process stays in
// process_ for the test or TearDown to free.
class RecordsBoardTest : public testing::Test {
protected:
    // Each test writes its data files into a directory of its own.
    test::TempDir dir_;

    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        test::ResetTextSystems();
        test::WriteDemoFontArchive();
        Font_Load(0, HEAP_ID_APPLICATION);
        test::WriteScratchBoardBanks();
        test::WriteRecordsBoardData();
    }
    void TearDown() override
    {
        // Still set when Run reached its limit or a test stopped early; after a normal end Run has
        // cleared it, so nothing is freed twice.
        if (process_ != nullptr) {
            Process_Free(process_);
        }
        VBlank_SetCallback(nullptr, nullptr);
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        Font_Unload(0);
    }

    // Frames until the board ends (-1 past the limit); keys(sub-state,
    // frames in it) gives the held buttons.
    int Run(u32 mode, u32 kind, s16 species, const std::function<std::vector<SimButton>(u32, int)> &keys,
        int limit = 400)
    {
        args_ = RecordsBoardArgs { save_, static_cast<u8>(mode), static_cast<u8>(kind), species };
        process_ = Process_Create(&RecordsBoard_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        u32 lastState = 0xFFFF;
        int inState = 0;
        for (int frame = 0; frame < limit; ++frame) {
            // Read before the process steps, so keys answers to the state the previous frame left.
            // 0xFFFF stands for any time outside the main state, such as setup.
            const u32 state = process_->state == PROCESS_STATE_MAIN ? process_->subState : 0xFFFF;
            // Starts again at 0 in the first frame of a new state and grows by one for each
            // further frame in it.
            inState = state == lastState ? inState + 1 : 0;
            lastState = state;
            test::ReleaseAllInput();
            test::HoldButtons(keys(state, inState));
            Input_Update();
            const bool ended = Process_Run(process_) != 0;
            // Comes after the step and before the free, so a watcher sees the state this frame led
            // to, even in the last frame.
            if (watch) {
                watch(process_);
            }
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            ScreenWipe_Update();
            VBlank_RunCallback();
            SysTask_RunList(SysTask_GetVBlankList());
            // Acted on only here, so the last frame still runs its tasks and vblank callback while
            // the process exists.
            if (ended) {
                Process_Free(process_);
                process_ = nullptr;
                // A board that ends in its first frame gives 1, so any result above 0 means it
                // ended.
                return frame + 1;
            }
        }
        return -1;
    }

    SaveData *save_ = nullptr;
    Process *process_ = nullptr;
    RecordsBoardArgs args_ {};
    // Stays set from one Run to the next; whatever it captures by reference must live until the
    // last Run that calls it.
    std::function<void(Process *)> watch;
};

TEST_F(RecordsBoardTest, AKeyHeldAlreadyCountsFromTheWaitingStepsSecondFrame)
{
    std::vector<int> waited;
    // The steps seen in the waiting state after each frame.
    watch = [&](Process *p) {
        if (p->state == PROCESS_STATE_MAIN && p->subState == RECORDS_BOARD_WAIT_FOR_KEY) {
            const auto *board = static_cast<const RecordsBoard *>(Process_GetData(p));
            waited.push_back(board->step);
        }
    };
    // A held from the very first frame.
    const int always = Run(0, 2, 0, [](u32, int) { return std::vector<SimButton> { SIM_BUTTON_A }; });
    ASSERT_GT(always, 0);
    // Seen after each frame: entered (step 0), its first frame counted
    // (step 1); the second frame leaves with A held all along.
    EXPECT_EQ(waited, std::vector<int>({ 0, 1 }));
    waited.clear();
    const int none = Run(0, 2, 0, [](u32, int) { return std::vector<SimButton> {}; }, 200);
    EXPECT_EQ(none, -1) << "no key, no end";
    EXPECT_GT(waited.size(), 100u);
    // The board did not end, so Run left it allocated; the next Run overwrites process_ and would
    // lose it.
    Process_Free(process_);
    process_ = nullptr;
    const int b = Run(0, 2, 0, [](u32 state, int) {
        return state == RECORDS_BOARD_WAIT_FOR_KEY ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {};
    });
    EXPECT_GT(b, 0) << "B ends it as well";
}

// Copies the pixels out, since the window goes away with the board.
std::vector<u8> WindowPixels(const RecordsBoard *board, u32 n)
{
    const Window *w = &board->windows[n];
    // Width and height are in tiles, and a tile of 8 by 8 pixels at 4 bits each takes 32 bytes: 10
    // by 2 tiles make 640.
    const u32 size = Window_GetWidth(w) * Window_GetHeight(w) * 32;
    const u8 *pixels = static_cast<const u8 *>(w->pixels);
    return std::vector<u8>(pixels, pixels + size);
}

// Counts pixels that are not colour 0. Each byte holds two of them: 0x00 adds 0, 0x10 adds 1 and
// 0x11 adds 2.
u32 Inked(const std::vector<u8> &pixels)
{
    u32 count = 0;
    for (u8 byte : pixels) {
        count += (byte & 0x0F) != 0 ? 1 : 0;
        count += (byte >> 4) != 0 ? 1 : 0;
    }
    return count;
}

TEST_F(RecordsBoardTest, ValuesPrintAtMostFourDigits)
{
    // Records are capped on the way in; a raw value from a damaged save is
    // not, and still prints as four digits.
    FacilityData *data = SaveData_GetFacilityData(save_);
    std::vector<u32> inkFor;
    for (u16 value : { static_cast<u16>(1234), static_cast<u16>(65535) }) {
        data->records[95] = value;
        u32 ink = 0;
        watch = [&](Process *p) {
            if (p->state == PROCESS_STATE_MAIN && p->subState == RECORDS_BOARD_WAIT_FOR_KEY) {
                // Assigned in every waiting frame, so the value kept is that of the last one.
                ink = Inked(WindowPixels(static_cast<const RecordsBoard *>(Process_GetData(p)), 1));
            }
        };
        ASSERT_GT(Run(0, 6, 0, [](u32 state, int) {
            return state == RECORDS_BOARD_WAIT_FOR_KEY ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {};
        }), 0);
        inkFor.push_back(ink);
    }
    EXPECT_GT(inkFor[0], 0u);
    // The digits differ in shape, so a quarter more ink is allowed: with 400 inked pixels for
    // 1234, up to 500 pass.
    EXPECT_LE(inkFor[1], inkFor[0] + inkFor[0] / 4) << "65535 shows no fifth digit";
}

TEST_F(RecordsBoardTest, PageCReadsTheSpeciesTableOfTheMode)
{
    SaveData_SetExtraDataInitialised(save_);
    std::vector<u8> buffer(4 + 2 * SPECIES_RECORD_TABLES * SPECIES_RECORD_ENTRIES);
    // Writes one u16, low byte first, behind the 4 leading bytes. Table 0, species 300 lands at 4
    // + 2 * 300 = 604, so 11 is stored as 11, 0.
    auto put = [&](u32 table, u32 species, u16 value) {
        const size_t at = 4 + 2 * (table * SPECIES_RECORD_ENTRIES + species);
        buffer[at] = static_cast<u8>(value);
        buffer[at + 1] = static_cast<u8>(value >> 8);
    };
    put(0, 300, 11);
    put(1, 300, 22);
    put(2, 300, 33);
    put(2, 494, 44);
    RecordsBoardSource source {};
    source.data = SaveData_GetFacilityData(save_);
    source.save = save_;
    source.speciesRecords = buffer.data();
    struct Case {
        u32 mode;
        s32 species;
        u16 best;
    };
    // Modes 2 and 3 share table 2, hence 33 for both. 494 is the last species with an entry, so
    // 495 and -1 must read 0 instead of a neighbouring value.
    const Case cases[] = { { 0, 300, 11 }, { 1, 300, 22 }, { 2, 300, 33 }, { 3, 300, 33 }, { 2, 494, 44 },
        { 2, 495, 0 }, { 2, -1, 0 } };
    for (const Case &c : cases) {
        RecordsBoardPage page;
        RecordsBoard_BuildPage(&source, c.mode, 5, c.species, &page);
        // Stays -1 if window 3 prints no number, so a missing number fails even where 0 is
        // expected.
        int best = -1;
        for (u32 i = 0; i < page.printCount; i++) {
            if (page.prints[i].window == 3 && page.prints[i].hasNumber) {
                best = page.prints[i].number;
            }
        }
        EXPECT_EQ(best, c.best) << "mode " << c.mode << " species " << c.species;
    }
}

TEST_F(RecordsBoardTest, MissingPicturesAndHostileArgumentsStillEnd)
{
    test::WriteRecordsBoardData(false);
    for (u32 kind : { 0u, 1u, 2u, 4u, 5u, 6u, 7u, 255u }) {
        for (u32 mode : { 0u, 3u, 6u, 255u }) {
            for (s16 species : { static_cast<s16>(0), static_cast<s16>(-5), static_cast<s16>(493),
                     static_cast<s16>(30000) }) {
                // Taken anew for every combination, so a block left behind is reported for the run
                // that kept it.
                const u32 before = Heap_GetBlockCount(HEAP_ID_APPLICATION);
                EXPECT_GT(Run(mode, kind, species, [](u32 state, int) {
                    return state == RECORDS_BOARD_WAIT_FOR_KEY ? std::vector<SimButton> { SIM_BUTTON_A }
                                                               : std::vector<SimButton> {};
                }), 0) << "kind " << kind << " mode " << mode;
                EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), before) << "heap 114 gone again";
            }
        }
    }
}

} // namespace
