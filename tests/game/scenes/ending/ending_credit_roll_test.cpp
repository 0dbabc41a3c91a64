// The credit roll on its own layer, stepped as the ending steps it: the
// calls that print and erase rows for both start offsets, a line cut by
// the ring's bottom shown whole and erased whole, the last row's erase
// ending the roll unprinted, a short bank and an early delete.
#include "game/scenes/ending/ending_credit_roll.h"

#include "game/graphics/bg/bg_config.h"
#include "game/scenes/ending/ending.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "support/ending_data.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps a credit roll without the rest of the ending and watches its next-row counters, its state
// and its pixel buffer. The fixture builds the ending's heap, one text layer and the message
// loader, and a roll borrows the last two, so it has to be deleted before Stop frees them. Roll
// plays a whole run and turns counter changes into call numbers that the timing test compares with
// row positions. The other tests step the roll themselves, because they look at pixels or heap use
// between calls.
constexpr u32 kLayer = 1;

class CreditRollTest : public testing::Test {
protected:
    void SetUp() override { Start({}); }

    void Start(const test::EndingDataOptions &options)
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::WriteEndingData(options);
        test::WriteDemoFontArchive();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        // The ending's heap is created out of the application heap, so the heaps are reset before
        // this point, and the layer, loader and roll come after it.
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, ENDING_HEAP, ENDING_HEAP_SIZE), 1);
        bg_ = Bg_NewConfig(ENDING_HEAP);
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.charBase = 1;
        Bg_InitLayer(bg_, kLayer, &t, BG_TYPE_TEXT);
        loader_ = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, ENDING_BANK, ENDING_HEAP);
        ASSERT_NE(loader_, nullptr);
    }

    void TearDown() override { Stop(); }

    void Stop()
    {
        // The short-bank test stops and restarts the fixture itself, and TearDown then stops it
        // again. The null check makes a repeated stop harmless, and the heap is destroyed after
        // the blocks inside it are freed.
        if (bg_ == nullptr) {
            return;
        }
        MessageLoader_Free(loader_);
        Bg_FreeTilemapBuffer(bg_, kLayer);
        Heap_Free(bg_);
        bg_ = nullptr;
        Heap_Destroy(ENDING_HEAP);
        Font_Unload(0);
    }

    // One frame: the step, then the V-blank list.
    s32 Step(CreditRoll *roll)
    {
        const s32 done = CreditRoll_Step(roll, 1);
        SysTask_RunList(SysTask_GetVBlankList());
        return done;
    }

    // Looks for a non-zero byte in a 256 by 256 picture of 32-byte tiles, 32 tiles to a row. A
    // byte covers two pixels, so x moves by 2. Pixel (10, 251) lies in tile 31 * 32 + 1 = 993, at
    // byte 993 * 32 + 3 * 4 + 1 = 31789. Rows past 255 are not read and do not wrap to the top.
    static bool HasInk(const u8 *pixels, u32 firstRow, u32 rows)
    {
        for (u32 y = firstRow; y < firstRow + rows && y < 256; ++y) {
            for (u32 x = 0; x < 256; x += 2) {
                const u32 tile = (y / 8) * 32 + x / 8;
                if (pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2] != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    struct Calls {
        std::vector<int> printed;  // by row
        std::vector<int> erased;
        int finished = -1;
        int erasingFrom = -1;
    };

    // Learns when a row was handled by comparing the counters before and after each step: the old
    // value is the row and the loop index is the call. Calls count from 1, and -1 stays where
    // something did not happen before the limit.
    Calls Roll(s32 start, int limit = 9000)
    {
        CreditRoll *roll = CreditRoll_New(bg_, start, kLayer, 15, loader_);
        Calls calls;
        calls.printed.assign(CREDIT_ROLL_ROWS, -1);
        calls.erased.assign(CREDIT_ROLL_ROWS, -1);
        for (int call = 1; call <= limit && calls.finished < 0; ++call) {
            const s32 printBefore = CreditRoll_GetNextPrint(roll);
            const s32 eraseBefore = CreditRoll_GetNextErase(roll);
            Step(roll);
            if (CreditRoll_GetNextPrint(roll) != printBefore) {
                calls.printed[static_cast<u32>(printBefore)] = call;
            }
            if (CreditRoll_GetNextErase(roll) != eraseBefore) {
                calls.erased[static_cast<u32>(eraseBefore)] = call;
            }
            if (calls.erasingFrom < 0 && CreditRoll_GetState(roll) == CREDIT_ROLL_ERASING) {
                calls.erasingFrom = call;
            }
            if (CreditRoll_GetState(roll) == CREDIT_ROLL_FINISHED) {
                calls.finished = call;
                EXPECT_EQ(Step(roll), 1) << "a finished roll reports it";
            }
        }
        CreditRoll_Delete(roll);
        return calls;
    }

    test::TempDir dir_;
    BgConfig *bg_ = nullptr;
    MessageLoader *loader_ = nullptr;
};

TEST_F(CreditRollTest, RowsArePrintedAndErasedAtTheirCallsAndTheLastRowsEraseEndsTheRoll)
{
    struct Case {
        s32 start;
        int row0;
        int row1;
        int finished;
    };
    // The lower screen's roll and the upper one, 208 pixels behind.
    const Case cases[] = { { -240, 48, 64, 7839 }, { -448, 256, 272, 8047 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        const Calls calls = Roll(c.start);
        EXPECT_EQ(calls.printed[0], c.row0);
        EXPECT_EQ(calls.printed[1], c.row1);
        EXPECT_EQ(calls.finished, c.finished);
        EXPECT_EQ(calls.erased[236], c.finished);
        EXPECT_EQ(calls.printed[236], -1) << "the last message is never printed";
        // The roll turns to erasing on the call that prints row 235, the last one that is printed.
        EXPECT_EQ(calls.erasingFrom, calls.printed[235]);
        for (u32 row = 0; row < CREDIT_ROLL_ROWS; ++row) {
            const int p = CreditRoll_GetRowPosition(row);
            // With start -240 the lead begins at -48, so row 0 at position 0 prints on call 48 and
            // is erased on call 0 + 16 + 240 + 2 = 258. Row 236 is left out here because its
            // printed entry stays -1.
            if (row < CREDIT_ROLL_ROWS - 1) {
                // Printed when the lead (192 below the scroll) reaches the row.
                ASSERT_EQ(calls.printed[row], p - (c.start + 192)) << row;
            }
            // Erased once the scroll offset before the step passes it by 16.
            ASSERT_EQ(calls.erased[row], p + 16 - c.start + 2) << row;
        }
    }
}

TEST_F(CreditRollTest, ALineAtTheRingsBottomIsShownWholeAndErasedWhole)
{
    constexpr u32 kRow = 16;  // position 763: its top at ring row 251
    // 763 % 256 is 251, so 5 pixel rows fit above the ring's bottom and the other 11 of the 16
    // continue at the top. That is why the top checks cover y - 240 = 11 rows.
    const u32 y = CreditRoll_GetRowPosition(kRow) % 256;
    ASSERT_GT(y, 240u);
    CreditRoll *roll = CreditRoll_New(bg_, -240, kLayer, 15, loader_);
    while (CreditRoll_GetNextPrint(roll) < static_cast<s32>(kRow)) {
        Step(roll);
    }
    EXPECT_FALSE(HasInk(CreditRoll_GetPixels(roll), 0, y - 240)) << "nothing at the top before";
    while (CreditRoll_GetNextPrint(roll) == static_cast<s32>(kRow)) {
        Step(roll);
    }
    EXPECT_TRUE(HasInk(CreditRoll_GetPixels(roll), y, 256 - y));
    EXPECT_TRUE(HasInk(CreditRoll_GetPixels(roll), 0, y - 240)) << "the cut part continues at the top";
    while (CreditRoll_GetNextErase(roll) <= static_cast<s32>(kRow)) {
        Step(roll);
    }
    EXPECT_FALSE(HasInk(CreditRoll_GetPixels(roll), y, 256 - y));
    EXPECT_FALSE(HasInk(CreditRoll_GetPixels(roll), 0, y - 240));
    CreditRoll_Delete(roll);
}

TEST_F(CreditRollTest, ABankWithFewerLinesLeavesTheMissingOnesBlankAndKeepsTheTiming)
{
    // SetUp has already started with the full bank, so that state is torn down before the short
    // one is written.
    Stop();
    test::EndingDataOptions options;
    options.bankEntries = 100;
    Start(options);
    CreditRoll *roll = CreditRoll_New(bg_, -240, kLayer, 15, loader_);
    int finished = -1;
    bool inkPastTheBank = false;
    for (int call = 1; call <= 9000 && finished < 0; ++call) {
        const s32 printed = CreditRoll_GetNextPrint(roll);
        Step(roll);
        if (CreditRoll_GetNextPrint(roll) != printed && printed >= 100) {
            const u32 y = CreditRoll_GetRowPosition(static_cast<u32>(printed)) % 256;
            // Looks at the row just printed. A row that crosses the ring's bottom is checked up to
            // the bottom edge, since HasInk does not wrap.
            inkPastTheBank = inkPastTheBank || HasInk(CreditRoll_GetPixels(roll), y, y > 240 ? 256 - y : 16);
        }
        if (CreditRoll_GetState(roll) == CREDIT_ROLL_FINISHED) {
            finished = call;
        }
    }
    EXPECT_FALSE(inkPastTheBank);
    EXPECT_EQ(finished, 7839);
    CreditRoll_Delete(roll);
}

TEST_F(CreditRollTest, ARollDeletedEarlyLeavesNothingInTheHeap)
{
    // Both figures are taken before the roll exists, so equality after the delete means it
    // returned its own blocks.
    const u32 blocks = Heap_GetBlockCount(ENDING_HEAP);
    const u32 free = Heap_GetFreeSize(ENDING_HEAP);
    CreditRoll *roll = CreditRoll_New(bg_, -240, kLayer, 15, loader_);
    ASSERT_NE(roll, nullptr);
    for (int i = 0; i < 300; ++i) {
        Step(roll);
    }
    // Shows that the roll really held memory after 300 steps; otherwise the equal counts below
    // would prove nothing.
    EXPECT_GT(Heap_GetBlockCount(ENDING_HEAP), blocks);
    CreditRoll_Delete(roll);
    EXPECT_EQ(Heap_GetBlockCount(ENDING_HEAP), blocks);
    EXPECT_EQ(Heap_GetFreeSize(ENDING_HEAP), free);
    // Its V-blank task went with it.
    SysTask_RunList(SysTask_GetVBlankList());
}

} // namespace
