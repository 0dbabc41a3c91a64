// The news board: the gauge's cells before and after the lock, its blink
// styles, the member panel's icons and blinks, the ticker handing an item
// from line to line, items that fail to format or are too wide or name
// no slot, the lamps, and the board itself from the plaza's exit code.
#include "game/plaza_lobby/attractions/news_board.h"

#include "game/graphics/bg/bg_config.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "support/assert_counter.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kSheetWidth = 16;
constexpr u32 kSheetHeight = 8;
// Must not be zero, since the helpers below read a zero tilemap entry as empty. The last entry is
// 0x100 + 127 = 0x17F, which still fits the ten bits of a tile number.
constexpr u16 kSheetBase = 0x100;
constexpr u32 kEventEntry = 15;
constexpr u32 kVipEntry = 21;

// Row by row: column 6 of row 1 is 0x100 + 16 + 6 = 0x116. A tile found on the layer can thus be
// traced back to its place on the sheet.
u16 SheetEntry(u32 column, u32 row)
{
    return static_cast<u16>(kSheetBase + row * kSheetWidth + column);
}

// Layer 3 as the board sets it up, over a sheet whose every entry is
// its own tile number.
class NewsBoardPanels : public testing::Test {
protected:
    void SetUp() override
    {
        // The heaps are reset first, because the background, the news store and the ticker of the
        // derived fixture all allocate from them.
        test::ResetGameHeaps();
        bg_ = Bg_NewConfig(kHeap);
        ASSERT_NE(bg_, nullptr);
        Bg_InitTextLayer(bg_, { NEWS_BOARD_PANEL_LAYER, 0x800, BG_SCREEN_SIZE_32x32, 26, 4, 2 });
        // Filled in the order SheetEntry() counts, rows outside and columns inside; the helpers
        // rely on both agreeing.
        for (u32 row = 0; row < kSheetHeight; row++) {
            for (u32 column = 0; column < kSheetWidth; column++) {
                sheet_.push_back(SheetEntry(column, row));
            }
        }
        // The canvas keeps a pointer into the vector, so the sheet must be complete here and must
        // not grow later.
        canvas_ = NewsBoardCanvas { bg_, sheet_.data(), kSheetWidth, kSheetHeight };
        news_ = LobbyNews_New(kHeap);
        ASSERT_NE(news_, nullptr);
        std::memset(vip_, 0, sizeof vip_);
    }
    void TearDown() override
    {
        LobbyNews_Free(news_);
        // The layer's buffer is reached through bg_, so it goes before bg_ itself.
        Bg_FreeTilemapBuffer(bg_, NEWS_BOARD_PANEL_LAYER);
        Heap_Free(bg_);
    }
    u16 At(u32 x, u32 y) const
    {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(bg_, NEWS_BOARD_PANEL_LAYER))[y * 32 + x];
    }
    // The style a gauge cell shows, -1 when empty, -2 for anything else.
    int CellStyle(u32 k) const
    {
        // Ten cells a row, each one tile wide and two high, starting at column 5, row 4. Cell 25
        // is at column 10, row 8.
        const u32 x = 5 + k % 10;
        const u32 y = 4 + 2 * (k / 10);
        if (At(x, y) == 0 && At(x, y + 1) == 0) {
            return -1;
        }
        // Style s is the pair of tiles in column 6 + s, rows 0 and 1. Both halves must match, so a
        // cell drawn by half gives -2 rather than a style.
        for (u32 s = 0; s < 7; s++) {
            if (At(x, y) == SheetEntry(6 + s, 0) && At(x, y + 1) == SheetEntry(6 + s, 1)) {
                return static_cast<int>(s);
            }
        }
        return -2;
    }
    // A member icon's style column and row, -1 when empty; palette out.
    std::pair<int, int> Icon(u32 slot, u32 *palette = nullptr) const
    {
        // Five icons a row, each two tiles square: slot 7 is at column 25, row 6. Only the upper
        // left tile is read.
        const u32 x = 21 + 2 * (slot % 5);
        const u32 y = 4 + 2 * (slot / 5);
        const u16 entry = At(x, y);
        if (palette != nullptr) {
            *palette = entry >> 12;
        }
        if (entry == 0) {
            return { -1, -1 };
        }
        // The low ten bits are the tile and the top four the palette. Tile 34 of the sheet is
        // column 2, row 2, and halving both for the icon size gives style 1, row 1.
        const u32 tile = (entry & 0x3FF) - kSheetBase;
        return { static_cast<int>(tile % kSheetWidth / 2), static_cast<int>(tile / kSheetWidth / 2) };
    }
    void Lock(u32 hour, u32 minute, u32 second)
    {
        const LobbyTimeOfDay t = LobbyTime_Make(hour, minute, second);
        LobbyNews_SetLockTime(news_, &t);
    }

    // Owned by the fixture and freed in TearDown(), like news_; canvas_ only borrows it.
    BgConfig *bg_ = nullptr;
    std::vector<u16> sheet_;
    NewsBoardCanvas canvas_ {};
    LobbyNews *news_ = nullptr;
    // One mark for each slot, 1 for a famous guest. It is separate from news_, so a test can let
    // the two disagree.
    u8 vip_[NEWS_BOARD_MEMBERS];
};

TEST_F(NewsBoardPanels, TheGaugeWaitsForTheLockThenShowsTheCellsLeft)
{
    NewsBoardGauge gauge;
    // 320 seconds over 40 cells make 8 seconds a cell.
    NewsBoard_InitGauge(&gauge, 40 * 8);
    EXPECT_EQ(gauge.segment, 8u);
    for (int i = 0; i < 40; i++) {
        EXPECT_EQ(NewsBoard_CheckGauge(&gauge, news_, LobbyTime_Make(12, 5, 0)), 0u);
        NewsBoard_DrawGauge(&gauge, &canvas_);
        // The idle count has to stay bounded however long the lock is awaited; forty frames are
        // enough to pass 16 if it did not.
        EXPECT_LE(gauge.idle, 16u);
    }
    for (u32 k = 0; k < NEWS_BOARD_CELLS; k++) {
        EXPECT_EQ(CellStyle(k), -1) << "nothing before the lock";
    }

    Lock(11, 58, 0);
    // 200 seconds after the lock: 25 segments gone.
    const LobbyTimeOfDay now = LobbyTime_Make(12, 1, 20);
    EXPECT_EQ(NewsBoard_CheckGauge(&gauge, news_, now), 1u) << "the first check after the lock lights lamp 1";
    NewsBoard_DrawGauge(&gauge, &canvas_);
    EXPECT_EQ(NewsBoard_GetSegmentsGone(&gauge), 25u);
    for (u32 k = 0; k < NEWS_BOARD_CELLS; k++) {
        SCOPED_TRACE(k);
        // Cells empty from the front. With 25 gone, cell 25 is the next to go and has style 1,
        // cells 26 to 29 have style 0, and the last row, from 30 on, has style 2.
        EXPECT_EQ(CellStyle(k), k < 25 ? -1 : k == 25 ? 1 : k >= 30 ? 2 : 0);
    }

    struct Step {
        LobbyTimeOfDay clock;
        u32 changed;
        u32 gone;
    };
    // The check returns 1 only when the number of segments gone changes. 12:01:27 is 207 seconds
    // after the lock, still 25 segments; one second later 208 / 8 gives 26. 12:03:20 is the full
    // 320 seconds, so 40. The last step lies 86340 seconds on, which is 10792 segments, far more
    // than there are cells.
    const Step steps[] = {
        { now, 0, 25 },
        { LobbyTime_Make(12, 1, 27), 0, 25 },
        { LobbyTime_Make(12, 1, 28), 1, 26 },
        { LobbyTime_Make(12, 3, 20), 1, 40 },
        // A clock behind the lock wraps to nearly a day gone.
        { LobbyTime_Make(11, 57, 0), 1, (23 * 3600 + 59 * 60) / 8 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.gone);
        EXPECT_EQ(NewsBoard_CheckGauge(&gauge, news_, s.clock), s.changed);
        NewsBoard_DrawGauge(&gauge, &canvas_);
        EXPECT_EQ(NewsBoard_GetSegmentsGone(&gauge), s.gone);
    }
    for (u32 k = 0; k < NEWS_BOARD_CELLS; k++) {
        EXPECT_EQ(CellStyle(k), -1) << "all gone";
    }
}

TEST_F(NewsBoardPanels, ShortAndOddDurationsGiveSegmentsOfAtLeastOneSecond)
{
    struct Case {
        s64 total;
        u32 segment;
    };
    // The total is divided by 40 and rounded down, but never gives less than 1, which keeps zero,
    // short and negative totals from producing a zero divisor. 79 gives 1 and 80 gives 2. The huge
    // total gives 2159, which is 86399 / 40: a day less one second is the most that counts.
    const Case cases[] = { { 0, 1 }, { 30, 1 }, { 39, 1 }, { 40, 1 }, { 79, 1 }, { 80, 2 }, { -5, 1 },
        { 1'000'000'000'000, 2159 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        // A new gauge for each case, so that its first check after the lock reports a change
        // again.
        NewsBoardGauge gauge;
        NewsBoard_InitGauge(&gauge, c.total);
        EXPECT_EQ(gauge.segment, c.segment);
        Lock(10, 0, 0);
        EXPECT_EQ(NewsBoard_CheckGauge(&gauge, news_, LobbyTime_Make(10, 0, 0)), 1u);
        NewsBoard_DrawGauge(&gauge, &canvas_);
        EXPECT_EQ(CellStyle(0), 1) << "at the lock every cell is left";
        EXPECT_EQ(CellStyle(39), 2);
    }
}

TEST_F(NewsBoardPanels, TheNextCellBlinksAndDarkensAsItsSegmentRunsOut)
{
    NewsBoardGauge gauge;
    NewsBoard_InitGauge(&gauge, 40 * 8); // a quarter: 8 x 30 / 4 = 60 frames
    Lock(9, 0, 0);
    NewsBoard_CheckGauge(&gauge, news_, LobbyTime_Make(9, 0, 16)); // two gone
    // This draw shows the cell unblinked and is frame 0 of the count below.
    NewsBoard_DrawGauge(&gauge, &canvas_);
    ASSERT_EQ(CellStyle(2), 1);
    // The cell changes every 16 frames. At odd multiples (16, 48, 112, 176) it shows style 3; at
    // even ones it shows the style of the 60-frame quarter it is in: 1 at 32, 4 at 64, 5 at 128
    // and 6 at 192.
    const std::map<u32, int> expected = { { 15, 1 }, { 16, 3 }, { 32, 1 }, { 48, 3 }, { 64, 4 }, { 112, 3 },
        { 128, 5 }, { 176, 3 }, { 192, 6 } };
    for (u32 frame = 1; frame <= 192; frame++) {
        NewsBoard_DrawGauge(&gauge, &canvas_);
        const auto it = expected.find(frame);
        if (it != expected.end()) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(CellStyle(2), it->second);
            EXPECT_EQ(CellStyle(3), 0) << "only the next cell blinks";
        }
    }
}

TEST_F(NewsBoardPanels, MemberIconsShowSeniorityGenderAndMarks)
{
    // The four members cover every pairing of gender and seniority. The icon's row is the gender,
    // plus 2 for a senior: slot 19 has gender 1 and is senior, so row 3. The palette is 3 for the
    // own member, 4 for a famous guest and 0 otherwise.
    LobbyNews_SetPlayerIn(news_, 0, 0, LOBBY_NEWS_FLAG_OWN);
    LobbyNews_SetPlayerIn(news_, 1, 1, 0);
    LobbyNews_SetPlayerIn(news_, 7, 0, LOBBY_NEWS_FLAG_SENIOR);
    LobbyNews_SetPlayerIn(news_, 19, 1, LOBBY_NEWS_FLAG_SENIOR);
    vip_[19] = 1;
    vip_[4] = 1; // absent: no icon
    NewsBoardPlayerPanel panel;
    NewsBoard_InitPlayerPanel(&panel, news_, vip_, &canvas_);
    struct Case {
        u32 slot;
        int row;
        u32 palette;
    };
    const Case cases[] = { { 0, 0, 3 }, { 1, 1, 0 }, { 7, 2, 0 }, { 19, 3, 4 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        // A value no four-bit palette can have, so a palette that was not read would show.
        u32 palette = 99;
        EXPECT_EQ(Icon(c.slot, &palette), std::make_pair(0, c.row));
        EXPECT_EQ(palette, c.palette);
    }
    EXPECT_EQ(Icon(4).first, -1);
    EXPECT_EQ(Icon(2).first, -1);
}

TEST_F(NewsBoardPanels, ArrivalsAndDeparturesBlinkForThirtyTwoFrames)
{
    LobbyNews_SetPlayerIn(news_, 3, 0, 0);
    // Slot 5 enters after slot 3 and so is the newest member, the one an arrival treats apart from
    // the others.
    LobbyNews_SetPlayerIn(news_, 5, 0, 0);
    NewsBoardPlayerPanel panel;
    NewsBoard_InitPlayerPanel(&panel, news_, vip_, &canvas_);
    ASSERT_EQ(LobbyNews_GetChangeKind(news_), LOBBY_NEWS_CHANGE_JOINED);
    ASSERT_EQ(LobbyNews_IsLastJoined(news_, 5), 1u);

    struct Case {
        u32 change; // 1 arrival, 2 departure
        int lit; // the style the others blink in
    };
    for (const Case c : { Case { 1, 2 }, Case { 2, 1 } }) {
        SCOPED_TRACE(c.change);
        // The mark is written directly, so the same two members serve both cases and slot 5 stays
        // the last joined even for the departure.
        news_->changeMark = static_cast<u16>(c.change);
        EXPECT_EQ(NewsBoard_CheckPlayerPanel(&panel, news_), 1u);
        // With the mark cleared the next check must return 0; the blink already due goes on from
        // the panel's own state.
        news_->changeMark = LOBBY_NEWS_CHANGE_NONE;
        EXPECT_EQ(NewsBoard_CheckPlayerPanel(&panel, news_), 0u);
        NewsBoard_AnimatePlayerPanel(&panel, news_, vip_, &canvas_);
        EXPECT_EQ(Icon(3).first, 0) << "the due frame draws nothing";
        std::vector<int> others, newest;
        int frames = 0;
        // The limit of 40 ends the loop if the panel never becomes idle; the exact count is
        // checked after it.
        while (panel.state != NEWS_BOARD_PANEL_IDLE && frames < 40) {
            NewsBoard_AnimatePlayerPanel(&panel, news_, vip_, &canvas_);
            // Samples the first frame of each 8-frame phase, at 0, 8, 16 and 24, which gives lit,
            // plain, lit, plain. In a departure slot 5 blinks like the others, in style 1.
            if ((frames % 8) == 0) {
                others.push_back(Icon(3).first);
                newest.push_back(Icon(5).first);
            }
            frames++;
        }
        EXPECT_EQ(frames, 32);
        EXPECT_EQ(others, (std::vector<int> { c.lit, 0, c.lit, 0 }));
        EXPECT_EQ(newest, (std::vector<int> { c.change == 1 ? 0 : 1, 0, c.change == 1 ? 0 : 1, 0 }))
            << "an arrival shows its newcomer plain";
    }
}

// The ticker over real windows and fonts, its texts from bank 653.
class NewsBoardTicker_ : public NewsBoardPanels {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it resets the heaps. The font archive is written
        // before the fonts are loaded from it.
        NewsBoardPanels::SetUp();
        test::WriteLetterFontArchive();
        WriteBank(std::string("The lights came on."));
        fonts_.emplace();
        TextPrinter_ResetSlots();
    }
    void TearDown() override
    {
        // The ticker goes first, while the background, fonts and heap it was built on still exist.
        NewsBoard_FreeTicker(&ticker_);
        fonts_.reset();
        NewsBoardPanels::TearDown();
    }
    // Only two entries have real texts; the others carry their own number, so that a wrong entry
    // would show in a comparison. A test that wants another event text calls this again before it
    // sets up the ticker.
    void WriteBank(const std::string &eventText)
    {
        std::vector<test::Codes> texts;
        for (u32 i = 0; i < 40; i++) {
            texts.push_back(test::GameText(i == kEventEntry ? eventText
                    : i == kVipEntry                        ? std::string("A famous guest came.")
                                                            : "653." + std::to_string(i)));
        }
        std::map<u32, std::vector<u8>> banks;
        banks[LOBBY_NEWS_BANK] = test::BuildMessageBank(texts, LOBBY_NEWS_BANK);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
    void PostEvent()
    {
        const LobbyTimeOfDay t = LobbyTime_Make(12, 0, 0);
        ASSERT_EQ(LobbyNews_PostEvent(news_, &t, 0), 1u);
    }
    u32 Update() { return NewsBoard_UpdateTicker(&ticker_, news_, vip_, kHeap); }
    bool Holds(u32 line, const std::string &text) const
    {
        // The codes end in CHAR_END, which a string's length does not count, so the end marks are
        // taken off before comparing. Each code is two bytes.
        test::Codes codes = test::GameText(text);
        while (!codes.empty() && codes.back() == CHAR_END) {
            codes.pop_back();
        }
        const String *s = ticker_.lines[line].text;
        return String_GetLength(s) == codes.size()
            && std::memcmp(String_GetChars(s), codes.data(), codes.size() * 2) == 0;
    }
    static u32 InkedPixels(const Window &w)
    {
        u32 n = 0;
        // Each byte holds two pixels of four bits, and colour 0 is background: 0x30 counts one
        // pixel, 0x31 counts two.
        for (u32 i = 0; i < w.pixelsSize; i++) {
            const u8 b = static_cast<const u8 *>(w.pixels)[i];
            n += ((b & 0xF) != 0 ? 1 : 0) + ((b >> 4) != 0 ? 1 : 0);
        }
        return n;
    }
    std::vector<int> Active() const
    {
        return { ticker_.lines[0].active, ticker_.lines[1].active, ticker_.lines[2].active };
    }

    std::optional<test::LoadedFonts> fonts_;
    NewsBoardTicker ticker_ {};
};

TEST_F(NewsBoardTicker_, AnItemPassesDownTheThreeLinesAndANewOneFollowsInLineZero)
{
    NewsBoard_InitTicker(&ticker_, bg_, kHeap);
    PostEvent();
    EXPECT_EQ(Update(), 1u);
    EXPECT_EQ(LobbyNews_HasItems(news_), 0u);
    EXPECT_EQ(Active(), (std::vector<int> { 1, 0, 0 }));
    // The scroll width is the text's width plus the 256 pixels of the line it has to cross, so any
    // text gives more than 256.
    EXPECT_GT(ticker_.lines[0].scrollWidth, 256u);
    // The next item, a guest's arrival, waits for line 0.
    vip_[6] = 1;
    ASSERT_EQ(LobbyNews_PostVipEntered(news_, 6, vip_), 1u);
    u32 frame = 0;
    std::vector<std::pair<u32, std::vector<int>>> changes;
    std::vector<int> last = Active();
    u32 entered = 0;
    // The last change is due at frame 1204; the rest of the 2000 frames show that nothing happens
    // afterwards.
    while (frame < 2000) {
        frame++;
        entered += Update();
        NewsBoard_DrawTicker(&ticker_);
        if (Active() != last) {
            last = Active();
            changes.emplace_back(frame, last);
        }
        if (frame == 150) {
            EXPECT_GT(InkedPixels(ticker_.lines[0].canvas), 0u) << "the text is on the canvas";
            EXPECT_GT(InkedPixels(ticker_.lines[0].visible), 0u) << "and halfway into the line";
        }
        if (frame == 337) {
            EXPECT_TRUE(Holds(1, "The lights came on.")) << "line 1 took the item as line 0 took the next";
            EXPECT_TRUE(Holds(0, "A famous guest came."));
            EXPECT_EQ(ticker_.lines[1].duration, 288u);
        }
    }
    EXPECT_EQ(entered, 1u) << "the second item waited for line 0";
    // 336 frames in line 0, 288 in line 1, 240 in line 2, each plus its hand-over.
    const std::vector<std::pair<u32, std::vector<int>>> expected = {
        { 337, { 1, 1, 0 } },
        { 626, { 1, 0, 1 } },
        { 674, { 0, 1, 1 } },
        { 867, { 0, 1, 0 } },
        { 963, { 0, 0, 1 } },
        { 1204, { 0, 0, 0 } },
    };
    EXPECT_EQ(changes, expected);
}

TEST(NewsBoardScroll, TheTextEntersAtTheRightAndHasLeftAtTheEnd)
{
    struct Case {
        u32 width, counter, duration;
        NewsBoardScroll scroll;
    };
    // The text has moved width * counter / duration pixels, rounded down. Up to 255 it is still
    // entering: 456 * 100 / 336 = 135 pixels show, starting at 255 - 135 = 120. Beyond that the
    // source moves: at 200 it is 271 pixels along, so 271 - 256 = 15 are cut at the left and 456 -
    // 271 = 185 remain. At most 255 are drawn. A duration of zero gives an empty scroll instead of
    // a division by zero.
    const Case cases[] = {
        { 456, 0, 336, { 0, 0, 255 } },
        { 456, 100, 336, { 0, 135, 120 } },
        { 456, 188, 336, { 0, 255, 0 } },
        { 456, 200, 336, { 15, 185, 0 } },
        { 456, 336, 336, { 200, 0, 0 } },
        { 1440, 240, 240, { 1184, 0, 0 } },
        { 1440, 120, 240, { 464, 255, 0 } },
        { 456, 5, 0, { 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counter);
        const NewsBoardScroll s = NewsBoard_GetScroll(c.width, c.counter, c.duration);
        EXPECT_EQ(s.sourceX, c.scroll.sourceX);
        EXPECT_EQ(s.width, c.scroll.width);
        EXPECT_EQ(s.destinationX, c.scroll.destinationX);
    }
}

TEST_F(NewsBoardTicker_, ItemsThatFailToFormatAreDroppedWithoutTakingALine)
{
    NewsBoard_InitTicker(&ticker_, bg_, kHeap);
    // Posting reads these marks, while the ticker formats with vip_, where slot 6 is still 0. That
    // difference makes the item fail.
    u8 marks[NEWS_BOARD_MEMBERS] = {};
    marks[6] = 1;
    ASSERT_EQ(LobbyNews_PostVipEntered(news_, 6, marks), 1u);
    // The guest's mark is gone by the time the board shows the item.
    EXPECT_EQ(Update(), 0u);
    // The failed item must leave the store too, or it would stay in front of the items behind it.
    EXPECT_EQ(LobbyNews_HasItems(news_), 0u);
    EXPECT_EQ(Active(), (std::vector<int> { 0, 0, 0 }));

    vip_[6] = 1;
    ASSERT_EQ(LobbyNews_PostVipEntered(news_, 6, marks), 1u);
    EXPECT_EQ(Update(), 1u);
    EXPECT_EQ(Active(), (std::vector<int> { 1, 0, 0 }));
}

TEST_F(NewsBoardTicker_, ATextWiderThanTheCanvasIsCutToFit)
{
    // Written before the ticker is set up, and in place of the fixture's short text.
    WriteBank(std::string(230, 'W'));
    String *probe = String_New(256, kHeap);
    const std::vector<u16> codes = test::GameText(std::string(230, 'W'));
    String_CopyCharsN(probe, codes.data(), 230);
    // The line's 256 pixels are added to the text's width for the scroll, so a text of 1184
    // already makes a scroll width of 1440.
    ASSERT_GT(Font_GetStringWidth(1, probe, 0), 1184) << "the fixture's text is wider than the canvas allows";
    String_Free(probe);

    NewsBoard_InitTicker(&ticker_, bg_, kHeap);
    PostEvent();
    EXPECT_EQ(Update(), 1u);
    const NewsBoardTickerLine &line = ticker_.lines[0];
    EXPECT_LE(line.scrollWidth, NEWS_BOARD_CANVAS_WIDTH);
    // The lower bound shows that only the codes that did not fit were dropped, not the whole text.
    EXPECT_GT(line.scrollWidth, NEWS_BOARD_CANVAS_WIDTH - 40) << "cut at the last code that fits";
    EXPECT_LT(String_GetLength(line.text), 230u);
    // One item needs 337 + 289 + 241 = 867 frames to pass all three lines, so 900 leave them
    // empty. The cut text takes no longer than a short one.
    for (int i = 0; i < 900; i++) {
        Update();
        NewsBoard_DrawTicker(&ticker_);
    }
    EXPECT_EQ(Active(), (std::vector<int> { 0, 0, 0 }));
}

TEST_F(NewsBoardPanels, IconsOfMembersOutsideTheRoomAreNone)
{
    const LobbyTimeOfDay t = LobbyTime_Make(8, 0, 0);
    // Posted only to have an item in the store; its type and values are then overwritten in place.
    ASSERT_EQ(LobbyNews_PostEvent(news_, &t, 0), 1u);
    // A hostile result item: members past the room and "not in the channel".
    auto *item = const_cast<LobbyNewsItem *>(LobbyNews_GetFirstItem(news_));
    item->type = LOBBY_NEWS_MINIGAME_RESULT;
    item->valueB = 4;
    // The room has slots 0 to 19. 65535 and 25 lie outside and must give no icon, without being
    // used as an index into the marks. Slots 3 and 19 are valid, and 19 is marked as a famous
    // guest.
    const u16 slots[4] = { 65535, 25, 3, 19 };
    std::memcpy(item->slots, slots, sizeof slots);
    vip_[19] = 1;
    u8 icons[NEWS_BOARD_ICONS];
    NewsBoard_GetMessageIcons(news_, vip_, icons);
    EXPECT_EQ(icons[0], NEWS_BOARD_NO_ICON);
    EXPECT_EQ(icons[1], NEWS_BOARD_NO_ICON);
    EXPECT_EQ(icons[2], 5);
    EXPECT_EQ(icons[3], 9);
    // The smallest number outside the room, which catches a bound that is off by one.
    item->slots[3] = 20;
    NewsBoard_GetMessageIcons(news_, vip_, icons);
    EXPECT_EQ(icons[3], NEWS_BOARD_NO_ICON);
}

TEST(NewsBoardLamps, ALampGlowsForTwentyNineFramesAndStartsOverWhenLitAgain)
{
    struct Case {
        u32 counter, fraction;
    };
    // The glow reaches 16 in two frames, holds it through frame 14 and fades out by frame 28. The
    // fading values fit 16 - 16 * (counter - 14) / 14 with the division rounded down: at 21 that
    // is 16 - 8 = 8, and at 27 it is 16 - 14 = 2.
    const Case cases[] = { { 0, 0 }, { 1, 8 }, { 2, 16 }, { 13, 16 }, { 14, 16 }, { 15, 15 }, { 21, 8 }, { 27, 2 },
        { 28, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(NewsBoard_GetLampFraction(c.counter), c.fraction) << c.counter;
    }

    NewsBoardLamp lamps[NEWS_BOARD_LAMPS] = {};
    for (u32 n = 0; n < NEWS_BOARD_LAMPS; n++) {
        lamps[n].paletteOffset = static_cast<u16>(24 + 2 * n);
    }
    lamps[2].sound = 1508;
    Sound_ResetEffectLog();
    NewsBoard_LightLamp(lamps, 2);
    int lit = 0;
    bool relit = false;
    // The limit of 40 ends the loop if the lamp never goes out. The lamp is lit again once, in the
    // middle of its fade.
    while (lamps[2].active != 0 && lit < 40) {
        NewsBoard_StepLamp(&lamps[2]);
        lit++;
        if (lit == 21 && !relit) {
            relit = true;
            EXPECT_EQ(lamps[2].counter, 21u);
            NewsBoard_LightLamp(lamps, 2);
            NewsBoard_StepLamp(&lamps[2]);
            EXPECT_EQ(lamps[2].colour, 0x000E) << "lit again: dark first";
            EXPECT_EQ(lamps[2].counter, 1u);
            // The step just made is the first of the new glow, so counting restarts at 1 and the
            // total below covers one full glow.
            lit = 1;
        }
    }
    EXPECT_EQ(lit, 30) << "29 lit frames, out on the thirtieth";
    EXPECT_EQ(Sound_CountLoggedEffect(1508), 2u) << "a chime for each lighting";
    EXPECT_EQ(lamps[1].active, 0u);

    test::AssertCounter asserts;
    // Lamps 0 and 4 are refused: each call raises one assertion and lights nothing.
    NewsBoard_LightLamp(lamps, 0);
    NewsBoard_LightLamp(lamps, 4);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(lamps[0].active, 0u);
}

// The board as the manager starts it, over a lobby with its news store.
class NewsBoardApp : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteLetterFontArchive();
        std::vector<test::Codes> texts;
        for (u32 i = 0; i < 40; i++) {
            // The first four entries have two lines each, the others their own number.
            texts.push_back(test::GameText(i < 4 ? "NEWS\nline " + std::to_string(i) : "653." + std::to_string(i)));
        }
        std::map<u32, std::vector<u8>> banks;
        banks[LOBBY_NEWS_BANK] = test::BuildMessageBank(texts, LOBBY_NEWS_BANK);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        fonts_.emplace();
        // The lobby allocates from this heap, so the heap is made before the lobby and destroyed
        // after it.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        news_ = LobbySystem_GetNews(lobby_);
        // The board gets the address of clock_, which must therefore live as long as the board
        // does.
        args_ = LobbyNewsBoardArgs { news_, &clock_, lobby_ };
    }
    void TearDown() override
    {
        // Covers a test that leaves the board running. It has to end before the check that its
        // heap is gone, and before the lobby it was given is deleted.
        if (screen_ != nullptr) {
            Process_End(screen_);
            Process_Free(screen_);
        }
        EXPECT_FALSE(Heap_Exists(NEWS_BOARD_HEAP_ID)) << "the board's heap went with it";
        LobbySystem_Delete(lobby_);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
        test::ReleaseAllInput();
        fonts_.reset();
    }
    void Start()
    {
        screen_ = Process_Create(&NewsBoard_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(screen_, nullptr);
    }
    // Returns true once the board has ended, and also when there is none, so loops over it stop in
    // both cases.
    bool Frame()
    {
        if (screen_ == nullptr) {
            return true;
        }
        if (test::RunGameFrame(screen_) != 0) {
            Process_Free(screen_);
            screen_ = nullptr;
            return true;
        }
        return false;
    }
    NewsBoardView View()
    {
        NewsBoardView view {};
        EXPECT_EQ(NewsBoard_GetView(&view), 1u);
        return view;
    }
    // State 2 is the board taking input. Returns false if the board ends first or does not get
    // there in 60 frames.
    bool RunUntilRunning()
    {
        for (int i = 0; i < 60; i++) {
            if (Frame()) {
                return false;
            }
            if (View().state == 2) {
                return true;
            }
        }
        return false;
    }
    // Returns the number of frames taken, at least 1, or -1 at the limit, so a check for more than
    // 0 fails on a board that never ends.
    int RunToEnd(int limit = 60)
    {
        for (int i = 0; i < limit; i++) {
            if (Frame()) {
                return i + 1;
            }
        }
        return -1;
    }

    test::TempDir dir_;
    std::optional<test::LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    LobbyNews *news_ = nullptr;
    LobbyTimeOfDay clock_ = LobbyTime_Make(20, 0, 0);
    LobbyNewsBoardArgs args_ {};
    Process *screen_ = nullptr;
};

TEST_F(NewsBoardApp, BInTheFirstRunningFrameClosesTheBoardAfterTheFade)
{
    Start();
    ASSERT_TRUE(RunUntilRunning());
    // Held from here to the end, so the press is there in the first frame that reads it.
    test::HoldButtons({ SIM_BUTTON_B });
    const int frames = RunToEnd();
    test::ReleaseAllInput();
    EXPECT_GT(frames, 6) << "the closing wipe runs first";
    EXPECT_LT(frames, 30);
    // The player closed the board, so the lobby must not take it for a closing plaza.
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 0u);
}

TEST_F(NewsBoardApp, AClosingPlazaClosesTheBoardWhichAcknowledgesItOnce)
{
    Start();
    ASSERT_TRUE(RunUntilRunning());
    // Set directly on the lobby; no button is held, so only this flag can end the board.
    lobby_->events.flags |= LOBBY_EVENT_CLOSING;
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 1u);
}

TEST_F(NewsBoardApp, TheLockAnArrivalAndAnItemLightAllThreeLampsInOneFrame)
{
    Start();
    ASSERT_TRUE(RunUntilRunning());
    // A few quiet frames first: with no lock, arrival or item, no lamp may light by itself.
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_EQ(View().lampActive[1] + View().lampActive[2] + View().lampActive[3], 0);
    const LobbyTimeOfDay lock = LobbyTime_Make(19, 59, 0);
    LobbyNews_SetLockTime(news_, &lock);
    LobbyNews_SetPlayerIn(news_, 4, 0, 0);
    ASSERT_EQ(LobbyNews_PostEvent(news_, &lock, 0), 1u);
    // Cleared after the three changes and just before the frame, so the log holds only what that
    // one frame plays.
    Sound_ResetEffectLog();
    Frame();
    const NewsBoardView v = View();
    for (const u32 chime : { 1501u, 1508u, 1507u }) {
        EXPECT_EQ(Sound_CountLoggedEffect(chime), 1u) << chime;
    }
    EXPECT_EQ(v.lampActive[1], 1u);
    EXPECT_EQ(v.lampActive[2], 1u);
    EXPECT_EQ(v.lampActive[3], 1u);
    EXPECT_EQ(v.lampActive[0], 0u) << "lamp 0 is never lit";
    EXPECT_EQ(v.lineActive[0], 1u);
    // The view lends line 0's text: the item just taken.
    ASSERT_NE(v.lineText[0], nullptr);
    EXPECT_GT(String_GetLength(v.lineText[0]), 0u);
    EXPECT_EQ(String_GetLength(v.lineText[1]), 0u);
    EXPECT_EQ(v.panel.state, NEWS_BOARD_PANEL_ARRIVAL);
    EXPECT_EQ(v.gauge.waiting, 0u);
}

TEST_F(NewsBoardApp, WithoutRoomForItsHeapTheBoardEndsAtOnce)
{
    // Takes the board's heap id beforehand, so the board cannot create its own heap and has to end
    // during startup.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, NEWS_BOARD_HEAP_ID, 0x1000), 0);
    Start();
    EXPECT_GT(RunToEnd(4), 0);
    NewsBoardView view {};
    EXPECT_EQ(NewsBoard_GetView(&view), 0u);
    // Given back here, because TearDown() checks that no heap with this id is left.
    Heap_Destroy(NEWS_BOARD_HEAP_ID);
}

// The plaza's exit code 2 starts the real board; it returns to the plaza,
// or to the closed exit screen when the plaza closed while it ran.
TEST_F(NewsBoardApp, ManagerStartsTheNewsBoardFromThePlazaAndReturnsToItOrToTheClosedExit)
{
    // Static because the templates hold plain function pointers; their lambdas cannot capture
    // anything.
    static std::vector<u32> exits;
    static u32 plazaRuns;
    static std::vector<u32> leaves;
    static const ProcessTemplate plaza = {
        [](Process *process, u32 *) -> s32 {
            // Each run of the plaza uses up one exit code. The list holds two, the board and then
            // the leave, which is enough for both cases.
            static_cast<PlazaRoomArgs *>(Process_GetArgs(process))->exitCode = exits[plazaRuns++];
            return 1;
        },
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        -1,
    };
    static const ProcessTemplate leave = {
        [](Process *process, u32 *) -> s32 {
            leaves.push_back(static_cast<LobbyLeaveArgs *>(Process_GetArgs(process))->variant);
            return 1;
        },
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        -1,
    };
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &plaza);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, &leave);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE_CLOSED, &leave);
    struct Case {
        bool closeWhileShown;
        u32 plazaRuns;
        u32 leaveVariant;
    };
    // Closed with B, the board returns to the plaza, which runs a second time and leaves with
    // variant 0. Closed by the lobby, it goes straight to the closed exit, so the plaza ran once
    // and the variant is 1.
    for (const Case c : { Case { false, 2, 0 }, Case { true, 1, 1 } }) {
        SCOPED_TRACE(c.closeWhileShown);
        exits = { LOBBY_PLAZA_EXIT_NEWS_BOARD, LOBBY_PLAZA_EXIT_LEAVE };
        plazaRuns = 0;
        leaves.clear();
        s64 entryTime = 0;
        LobbySubAppManager *m = LobbySubAppManager_Create(1, save_, &entryTime, lobby_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(m, nullptr);
        LobbySubAppManager_Start(m, LOBBY_SUBAPP_PLAZA);
        u32 ended = 0;
        u32 shown = 0;
        for (int i = 0; i < 600 && ended == 0; i++) {
            test::RunGameFrameWith([&] {
                ended = LobbySubAppManager_Update(m);
                return 0;
            });
            NewsBoardView view {};
            // Counts the frames in which the board runs and acts once, on the twentieth, so the
            // board is known to have been shown before it is closed.
            if (NewsBoard_GetView(&view) != 0 && view.state == 2 && ++shown == 20) {
                if (c.closeWhileShown) {
                    lobby_->events.flags |= LOBBY_EVENT_CLOSING | LOBBY_EVENT_CLOSED;
                } else {
                    test::HoldButtons({ SIM_BUTTON_B });
                }
            }
        }
        test::ReleaseAllInput();
        EXPECT_EQ(ended, 1u);
        EXPECT_GE(shown, 20u) << "the board ran";
        EXPECT_EQ(plazaRuns, c.plazaRuns);
        EXPECT_EQ(leaves, (std::vector<u32> { c.leaveVariant }));
        LobbySubAppManager_Delete(m);
        // Both cases share one lobby, so a closing flag left over would end the next board at
        // once.
        lobby_->events.flags = 0;
    }
    // The replaced templates belong to the manager, not to this fixture, so they are withdrawn
    // before other tests run.
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE_CLOSED, nullptr);
}

} // namespace
