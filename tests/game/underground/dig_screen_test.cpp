// The dig screen's flow without its art: from the host's offer to the
// field coming back, with scripted touches; the first dig's three items and
// messages, a collapse that still gives what was uncovered, the lists and
// records, the result sent to the host.
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/room/comm_player.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/text/font.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/dig_screen.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_dig_data.h"
#include "support/underground_seam.h"
#include "support/underground_trip_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The second coordinate is ignored, so the walls are whole columns at x 0, 4, 8 and so on. Each
// has walkable tiles on both sides, which a dig site needs.
bool Striped(s32 x, s32)
{
    return x % 4 == 0;
}

// StartDigging plays both ends of the exchange: it hands each message the code sends to the
// handler that would receive it, until the dig screen is up. Frame then steps the game by hand,
// and Touch and UncoverEveryItem act as the pen. messages_ collects the entries shown; a test sets
// asked_ to the box's count after StartDigging, so that the words of the offer are left out of it.
class DigScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        s_.blockedAt = Striped;
        // The generator of the sites finds nothing on a matrix that is too small, and StartDigging
        // needs at least one site.
        s_.matrixWidth = 16;
        s_.matrixHeight = 16;
        block_ = UndergroundBlock_Get(save_);
        block_->flags = 1; // new sites, never dug
        // The same seed over the same land gives the same sites, which makes the runs repeatable.
        block_->seed = 99;
        Input_Init();
        // As the game's start-up: the printer knows the fonts' attributes.
        Font_InitManager();
        // The pen as the touch registers hold it, frame by frame.
        Input_SetTouchAutoSampling(1);
        test::ReleaseAllInput();
        // Taking in the released state once keeps a touch left by an earlier test from counting as
        // held in the first frame.
        Input_Update();
    }
    void TearDown() override
    {
        test::ReleaseAllInput();
        // The input state is global and outlives the fixture, so both settings are put back for
        // the tests that follow.
        Input_SetTouchAutoSampling(0);
    }
    // One game frame: input, the tasks and printers, the wipe; the box's last entry
    // noted when it changed.
    void Frame()
    {
        // Input is read first, so the tasks of this frame already see the touch that was set
        // before it.
        Input_Update();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        const UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
        // The count of messages asked for is compared, not the entry: two spheres in a row show 69
        // twice, and a comparison of entries would note it once. A second message within the same
        // frame would replace the first here.
        if (UndergroundMessageBox_GetAskedCount(box) != asked_) {
            asked_ = UndergroundMessageBox_GetAskedCount(box);
            messages_.push_back(UndergroundMessageBox_GetLastEntry(box));
        }
    }
    // The condition is tested before each frame, so no frame runs if it already holds. The limit
    // turns a screen that is stuck into a failed test instead of an endless loop.
    template <typename F> bool FramesUntil(F done, u32 limit = 2'000)
    {
        for (u32 i = 0; i < limit && !done(); i++) {
            Frame();
        }
        return done();
    }
    // Takes two frames, one with the pen down and one with it up; without the second, the next
    // Touch would be a pen still held and not a new press.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }
    // The own player (the host) faces the first site and says yes.
    void StartDigging()
    {
        seam_.GoDown();
        CommPlayerMan *man = CommPlayer_GetMan();
        ASSERT_NE(man, nullptr);
        const DigSite *site = nullptr;
        for (u32 i = 0; i < DIG_SITE_COUNT && site == nullptr; i++) {
            // An x of -1 marks an unused entry of the site table.
            if (UndergroundDig_GetSite(i)->x != -1) {
                site = UndergroundDig_GetSite(i);
            }
        }
        ASSERT_NE(site, nullptr);
        siteX_ = site->x;
        siteZ_ = site->z;
        man->present[0] = 1;
        // Direction 3 looks towards larger x, so the player stands one tile left of the site and
        // faces it.
        man->ruling[0] = { static_cast<u16>(siteX_ - 1), static_cast<u16>(siteZ_), 3, 0, 0, 0 };
        man->shown[0] = man->ruling[0];
        man->inputState[0] = 1;
        man->movable[0] = 1;
        // The second byte holds the low four bits of both coordinates of the tile acted on: for a
        // site at (36, 70) it is (4 << 4) | 6 = 0x46.
        const u8 request[2] = { 0, static_cast<u8>(((siteX_ % 16) << 4) | (siteZ_ % 16)) };
        UndergroundVisit_HandleActionRequest(0, 2, request, nullptr);
        ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_OFFER).size(), 1u);
        const u8 own = 0;
        UndergroundDig_HandleOffer(0, 1, &own, nullptr);
        EXPECT_EQ(UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0]), 19u);
        ASSERT_EQ(UndergroundDig_IsOfferOpen(), 1u);
        UndergroundDig_AnswerOffer(1);
        EXPECT_EQ(UndergroundDig_IsAwaitingDigStart(), 1u);
        // The answer goes to the host as a message, and the host's dig start comes back as
        // another. Both are picked from the sent list and handed on here, in that order.
        const auto answers = s_.Sent(UNDERGROUND_CMD_DIG_ANSWER);
        ASSERT_EQ(answers.size(), 1u);
        UndergroundDig_HandleOfferAnswer(0, 1, answers[0].data.data(), nullptr);
        const auto starts = s_.Sent(UNDERGROUND_CMD_DIG_START);
        ASSERT_EQ(starts.size(), 1u);
        // The host takes the site away when it accepts the yes, before any player has handled the
        // dig start.
        EXPECT_EQ(UndergroundDig_HasSiteAt(siteX_, siteZ_), 0u);
        UndergroundDig_HandleDigStart(0, 1, starts[0].data.data(), nullptr);
        ASSERT_EQ(DigScreen_GetState(), 0);
        // Nothing frees the player while it digs.
        EXPECT_EQ(UndergroundDig_IsAwaitingDigStart(), 0u);
    }
    // Light strikes on every item cell that still has layers.
    void UncoverEveryItem()
    {
        DigWall *wall = UndergroundDig_GetWall();
        // The grids are read again before each touch, since a strike also thins the cells beside
        // the one hit. The passes are limited to four, so cells that need more than four light
        // strikes would stay covered.
        for (u32 pass = 0; pass < 4 && DigScreen_GetState() == DIG_SCREEN_PLAY_STATE; pass++) {
            for (u32 r = 0; r < DIG_ROWS; r++) {
                for (u32 c = 0; c < DIG_COLUMNS; c++) {
                    const u8 slot = wall->itemGrid[r][c];
                    // Item numbers in the grid start at 1 and 0 is bare wall; numbers above the
                    // item count belong to the rocks. The state is tested again because the touch
                    // that frees the last item ends play in the middle of these loops.
                    if (DigScreen_GetState() == DIG_SCREEN_PLAY_STATE && slot != 0
                        && slot <= DigScreen_GetItemCount() && wall->layerGrid[r][c] != 0) {
                        // The middle of the cell in screen pixels. Cells are 16 wide and the wall
                        // starts 32 below the top, so column 2, row 4 is touched at (40, 104).
                        Touch(static_cast<u16>(16 * c + 8), static_cast<u16>(16 * r + 40));
                    }
                }
            }
        }
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
    s16 siteX_ = 0;
    s16 siteZ_ = 0;
    std::vector<u32> messages_;
    u32 asked_ = 0;
};

TEST_F(DigScreenTest, TheFirstDigHasThreeItemsAndEndsWithThemInTheLists)
{
    StartDigging();
    // The offer has already asked for message 19; counting from here leaves it out of messages_.
    asked_ = UndergroundMessageBox_GetAskedCount(UndergroundVisit_Get()->boxes[0]);
    EXPECT_TRUE(s_.flags.count(DIG_FIRST_DIG_FLAG) != 0);
    // In state 12 the screen waits for the touch that closes its opening words.
    ASSERT_TRUE(FramesUntil([] { return DigScreen_GetState() == 12; }));
    EXPECT_EQ(s_.mapEnds, 1u);
    EXPECT_EQ(DigScreen_GetItemCount(), 3u);
    EXPECT_EQ(DigScreen_IsUndrawn(), 1u) << "no art in the fixture";
    DigWall *wall = UndergroundDig_GetWall();
    // The pieces after the three items would be rocks, and a first dig has none.
    for (u32 i = 3; i < DIG_SLOTS; i++) {
        EXPECT_EQ(wall->pieces[i].def, nullptr) << "no rocks";
    }
    EXPECT_EQ(messages_, (std::vector<u32> { 62, 85 }));
    // Touches on the wall before play do nothing.
    const DigWall before = *wall;
    Touch(40, 80);
    EXPECT_EQ(std::memcmp(before.layerGrid, wall->layerGrid, sizeof wall->layerGrid), 0);
    ASSERT_EQ(DigScreen_GetState(), DIG_SCREEN_PLAY_STATE) << "the touch closed message 85";
    // A wall of two layers everywhere: one light strike clears a cell.
    std::memset(wall->layerGrid, 2, sizeof wall->layerGrid);
    // Emptied so that the strikes and the dig end found below come from play alone.
    s_.sent.clear();
    UncoverEveryItem();
    EXPECT_FALSE(s_.Sent(UNDERGROUND_CMD_DIG_STRIKE).empty());
    // A strike is sent as the touched x and y, one byte each.
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_STRIKE)[0].data.size(), 2u);
    // Stability is left, so the dig ended because the items were out and not by a collapse.
    EXPECT_GT(wall->gauge, 0);
    ASSERT_TRUE(FramesUntil([] { return DigScreen_GetState() == -1; }));
    // 64, then for each item 69 (sphere) or 17 (treasure).
    ASSERT_EQ(messages_.size(), 6u);
    EXPECT_EQ(messages_[2], 64u);
    for (u32 i = 3; i < 6; i++) {
        EXPECT_TRUE(messages_[i] == 69 || messages_[i] == 17) << messages_[i];
    }
    auto *goods = reinterpret_cast<UndergroundData *>(block_);
    EXPECT_EQ(Underground_CountSpheres(goods) + Underground_CountTreasures(goods), 3u);
    // Which kinds the three items are is drawn, so only the sum over the three records is fixed.
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, UNDERGROUND_RECORD_SPHERES_DUG)
            + UndergroundBlock_GetRecord(block_, UNDERGROUND_RECORD_FOSSILS_DUG)
            + UndergroundBlock_GetRecord(block_, UNDERGROUND_RECORD_TREASURES_DUG),
        3u);
    EXPECT_TRUE(UndergroundBlock_HasDug(block_));
    const auto ends = s_.Sent(UNDERGROUND_CMD_DIG_END);
    ASSERT_EQ(ends.size(), 1u);
    // The byte is 1 when the items were got out and 0 after a collapse.
    EXPECT_EQ(ends[0].data, std::vector<u8> { 1 });
    EXPECT_EQ(s_.mapStarts, 1u);
    EXPECT_EQ(UndergroundDig_IsDigging(), 0u);
    EXPECT_EQ(UndergroundDig_HasSiteAt(siteX_, siteZ_), 0u);
}

TEST_F(DigScreenTest, ALaterDigHasRocksAndACollapseStillGivesWhatWasUncovered)
{
    // Bit 0 still asks for new sites, as in SetUp; the added bit 4 makes this a later dig, without
    // message 85.
    block_->flags = 0x11;
    StartDigging();
    asked_ = UndergroundMessageBox_GetAskedCount(UndergroundVisit_Get()->boxes[0]);
    // With no first-dig words to close, the screen reaches play without a touch.
    ASSERT_TRUE(FramesUntil([] { return DigScreen_GetState() == DIG_SCREEN_PLAY_STATE; }));
    EXPECT_EQ(messages_, (std::vector<u32> { 62 })) << "no first-dig words";
    const u32 items = DigScreen_GetItemCount();
    EXPECT_GE(items, 2u);
    EXPECT_LE(items, 4u);
    DigWall *wall = UndergroundDig_GetWall();
    // Item 1 laid bare beforehand; the wall at its last 4 of stability.
    for (u32 r = 0; r < DIG_ROWS; r++) {
        for (u32 c = 0; c < DIG_COLUMNS; c++) {
            if (wall->itemGrid[r][c] == 1) {
                wall->layerGrid[r][c] = 0;
            }
        }
    }
    wall->gauge = 4;
    // One heavy strike must use up the 4 that are left, so the single touch below brings the wall
    // down.
    wall->tool = DIG_TOOL_HEAVY;
    u32 cell = 0;
    // Cells are numbered row by row, so cell / DIG_COLUMNS is the row and cell % DIG_COLUMNS the
    // column. The search stops at the first cell outside item 1, which is already bare.
    while (wall->itemGrid[cell / DIG_COLUMNS][cell % DIG_COLUMNS] == 1) {
        ++cell;
    }
    Touch(static_cast<u16>(16 * (cell % DIG_COLUMNS) + 8), static_cast<u16>(16 * (cell / DIG_COLUMNS) + 40));
    EXPECT_EQ(wall->gauge, 0);
    ASSERT_TRUE(FramesUntil([] { return DigScreen_GetState() == -1; }));
    // At least the opening words, the collapse and one item. Item 1 is certain; a further item is
    // possible, so the counts are lower bounds.
    ASSERT_GE(messages_.size(), 3u);
    EXPECT_EQ(messages_[1], 63u) << "the collapse";
    auto *goods = reinterpret_cast<UndergroundData *>(block_);
    EXPECT_GE(Underground_CountSpheres(goods) + Underground_CountTreasures(goods), 1u);
    const auto ends = s_.Sent(UNDERGROUND_CMD_DIG_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].data, std::vector<u8> { 0 });
}

TEST_F(DigScreenTest, LeavingTheUndergroundMidDigTakesTheScreenDownToo)
{
    StartDigging();
    ASSERT_TRUE(FramesUntil([] { return DigScreen_GetState() >= 12; }));
    // Called while the screen is still up; the closing visit has to end the dig itself, with no
    // touch and no dig end from play.
    Underground_Leave();
    seam_.Frames(UNDERGROUND_END_FRAMES + 1);
    EXPECT_EQ(UndergroundVisit_Get(), nullptr);
    EXPECT_EQ(DigScreen_GetState(), -1);
    EXPECT_EQ(UndergroundDig_IsDigging(), 0u);
    // No task of the screen is left to run.
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(DigScreen_GetState(), -1);
}

// The art written whole, or one of its containers cut short: one byte off
// its last member or halfway through it.
struct ShortArt {
    u32 archive; // 0: every container whole
    bool half;
};

// Runs the same flow as the tests above, once for each entry of the list at the end.
class DigScreenArtTest : public DigScreenTest, public testing::WithParamInterface<ShortArt> {};

TEST_P(DigScreenArtTest, ACutContainerLeavesTheScreenUndrawnSaysSoOnceAndTheDigStillGivesItsItems)
{
    const ShortArt cut = GetParam();
    // The words and the letters, for the screen that is drawn.
    std::vector<test::Codes> words = test::UndergroundTripNews();
    test::AddDigWords(words);
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {},
        { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(words, 0x1234) },
            { test::kDigItemNamesBank, test::DigItemNamesBank() } });
    test::WriteUndergroundDigGraphics();
    if (cut.archive != 0) {
        const std::filesystem::path path = Archive_GetPath(cut.archive);
        const auto size = std::filesystem::file_size(path);
        std::filesystem::resize_file(path, cut.half ? size / 2 : size - 1);
    }
    testing::internal::CaptureStderr();
    StartDigging();
    // The screen takes a touch once its opening words are out.
    const bool reached = FramesUntil([] {
        // The state alone is not enough, because the words may still be printing in state 12, and
        // the touch that follows is meant to close them.
        return DigScreen_GetState() == 12 && UndergroundMessageBox_IsPrinting(UndergroundVisit_Get()->boxes[0]) == 0;
    });
    // The captured text is fetched before the assertion: a failure there leaves the test, and the
    // capture would stay switched on.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached);
    const bool whole = cut.archive == 0;
    EXPECT_EQ(DigScreen_IsUndrawn(), whole ? 0u : 1u);
    EXPECT_EQ(DigScreen_GetBgConfig() != nullptr, whole) << "the layers only with the art";
    size_t said = 0;
    // Each search starts one character past the last find, so repeats of the line are counted. The
    // line must appear once for a cut container, not once a frame.
    for (size_t at = log.find("dig screen: its art"); at != std::string::npos; at = log.find("dig screen: its art", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, whole ? 0u : 1u) << log;
    Touch(40, 80);
    ASSERT_EQ(DigScreen_GetState(), DIG_SCREEN_PLAY_STATE);
    // Two layers are what one light strike removes at its centre, so each item cell is cleared by
    // a touch on it.
    std::memset(UndergroundDig_GetWall()->layerGrid, 2, sizeof UndergroundDig_GetWall()->layerGrid);
    UncoverEveryItem();
    ASSERT_TRUE(FramesUntil([] { return DigScreen_GetState() == -1; }));
    auto *goods = reinterpret_cast<UndergroundData *>(block_);
    EXPECT_EQ(Underground_CountSpheres(goods) + Underground_CountTreasures(goods), 3u);
    const auto ends = s_.Sent(UNDERGROUND_CMD_DIG_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].data, std::vector<u8> { 1 });
}

// Nine cases: the whole art, and four containers each cut in two ways.
INSTANTIATE_TEST_SUITE_P(Cuts, DigScreenArtTest,
    testing::Values(ShortArt { 0, false }, ShortArt { 52, false }, ShortArt { 52, true }, ShortArt { 55, false },
        ShortArt { 55, true }, ShortArt { 64, false }, ShortArt { 64, true }, ShortArt { 50, false },
        ShortArt { 50, true }),
    [](const testing::TestParamInfo<ShortArt> &info) {
        // Test names must be unique and may not contain punctuation, so they are put together from
        // the number and the cut, as in Archive52Half.
        return info.param.archive == 0 ? std::string("Whole")
                                       : "Archive" + std::to_string(info.param.archive) + (info.param.half ? "Half" : "LastByte");
    });

} // namespace
