// The board's 2D screens over the synthetic picture archive: the button
// row as the party gives it (shown buttons, the empty button's tiles, the
// colours of fills, frames and footprints on both boards, the highlight),
// the three sparkles, the plates and their last stamps, and every call
// staying safe without any pictures.
#include "game/plaza_footprint/footprint_board.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "support/battle_screen_data.h"
#include "support/footprint_board_archive.h"
#include "support/g2d_banks.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Drives the button row, sparkles, plates, message and yes/no question, then reads the results
// back from sprites, tilemaps and palettes. Most tests write the picture archives into a temporary
// directory first and only then initialise the screens; the last one leaves the archives out on
// purpose. Palette checks compare two copies: the unfaded one holds the base colours, and the
// faded one holds what is displayed, including the highlight. The fixture's board owns the
// screens, which are freed before their heap is destroyed.
constexpr u16 kGreen = 0x03E0;
// Colours are 15-bit with red in the lowest five bits, so this is full red and 0x03E0 is full
// green.
constexpr u16 kRed = 0x001F;

class FootprintScreensTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetTextSystems();
        System_InitVram();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FOOTPRINT_HEAP_ID, FOOTPRINT_HEAP_SIZE), 0);
        board = std::make_unique<FootprintBoard>();
        // TearDown passes the screens to FootprintBoard_FreeScreens even if a test stopped before
        // initialising them, and it then finds zeros there.
        std::memset(board.get(), 0, sizeof(FootprintBoard));
    }

    void TearDown() override
    {
        // After the button row test this is a repeated call, since that test already frees the
        // screens at the end of each case.
        FootprintBoard_FreeScreens(&board->screens);
        Heap_Destroy(FOOTPRINT_HEAP_ID);
    }

    // Call this after creating the TempDir and before FootprintBoard_InitScreens, so that the
    // files are in place when the screens are set up.
    void WritePictures()
    {
        test::WriteLetterFontArchive();
        test::WriteBattleFrameArchive();
        test::WriteTouchPanelArchive();
        test::AnimBankDesc anims;
        anims.sequences.push_back(test::SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
        test::WriteDataFile("data/clact_default.NANR",
            test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)));
        test::WriteDataFile(Archive_GetPath(test::kFootprintBoardArchive),
            test::BuildArchive(test::FootprintBoardMembers()));
    }

    FootprintScreens &Screens() { return board->screens; }

    u16 Colour(u32 kind, u32 which, u32 index) const
    {
        return PaletteData_GetColor(board->screens.palette, kind, which, index);
    }

    // Returns the raw 16-bit map entry of layer 2, 32 entries to a row. An expected value of 21
    // therefore also says that the palette and flip bits are zero.
    u16 BarTile(u32 x, u32 y) const
    {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(board->screens.bg, 2))[y * 32 + x];
    }

    std::unique_ptr<FootprintBoard> board;
};

TEST_F(FootprintScreensTest, TheButtonRowShowsThePartyInTheBoardsColours)
{
    struct Case {
        u32 board;
        std::vector<u16> kinds; // slots beyond stay empty
        u32 selected;
        u16 footprintInk;
    };
    // In the second case the egg in slot 0 counts as an empty button, so only slots 1 and 2 are
    // shown. Slot 1 is selected and is red, because odd slots get kRed.
    for (const Case &c : { Case { 0, { 25 }, 0, 0x0000 }, Case { 1, { FOOTPRINT_KIND_EGG, 4, 133 }, 1, 0x7FFF } }) {
        test::TempDir dir;
        WritePictures();
        ASSERT_TRUE(FootprintBoard_InitScreens(&Screens(), c.board, 0, FOOTPRINT_HEAP_ID));
        FootprintStampRecord party[FOOTPRINT_PARTY_STAMPS] {};
        for (u32 n = 0; n < c.kinds.size(); n++) {
            party[n].kind = c.kinds[n];
            party[n].colour = n % 2 == 0 ? kGreen : kRed;
        }
        FootprintBoard_SetUpButtons(&Screens(), party, c.selected, nullptr, nullptr, 0);
        for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
            const bool shown = n < c.kinds.size() && c.kinds[n] != FOOTPRINT_KIND_EGG;
            // Each sprite group has one entry per button, in button order. Hidden buttons still
            // own their sprites; only the draw flag differs.
            for (u32 k : { FOOTPRINT_SPRITE_FILL + n, FOOTPRINT_SPRITE_FRAME + n, FOOTPRINT_SPRITE_FOOTPRINT + n }) {
                ASSERT_NE(Screens().sprite[k], nullptr);
                EXPECT_EQ(Sprite_GetDrawFlag(Screens().sprite[k]), shown ? 1 : 0) << c.board << " button " << n;
            }
            if (shown) {
                u16 dark = 0;
                // The frame colour is the button's colour blended towards black with amount 12,
                // which is stronger than the 6 used for the selected fill further down.
                Palette_BlendColors(&party[n].colour, &dark, 1, 12, 0x0000);
                EXPECT_EQ(Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_UNFADED, 17 + n), party[n].colour) << n;
                EXPECT_EQ(Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_UNFADED, 33 + n), dark) << n;
            } else {
                // An empty button covers four by four tiles from column 4 * n, rows 20 to 23;
                // button 2 takes columns 8 to 11. One tile is sampled per row. The middle rows
                // share tile 53, and the top and bottom tiles lie 32 below and above it.
                EXPECT_EQ(BarTile(4 * n, 20), 21) << n;
                EXPECT_EQ(BarTile(4 * n + 3, 21), 53) << n;
                EXPECT_EQ(BarTile(4 * n + 1, 22), 53) << n;
                EXPECT_EQ(BarTile(4 * n + 2, 23), 85) << n;
            }
        }
        // Only the selected fill is darkened where the hardware reads.
        for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
            // For buttons that are not selected both palette copies must agree, whatever colour an
            // empty button holds.
            u16 expected = Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_UNFADED, 17 + n);
            if (n == c.selected) {
                Palette_BlendColors(&party[n].colour, &expected, 1, 6, 0x0000);
            }
            EXPECT_EQ(Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_FADED, 17 + n), expected) << n;
        }
        // The footprints' palette line: black on board 0, white on board 1.
        const u32 line = Sprite_GetExplicitPalette(Screens().sprite[FOOTPRINT_SPRITE_FOOTPRINT]);
        for (u32 i = 0; i < 16; i++) {
            EXPECT_EQ(Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_UNFADED, line * 16 + i), c.footprintInk) << i;
        }
        FootprintBoard_FreeScreens(&Screens());
    }
}

TEST_F(FootprintScreensTest, FourQuickSelectionsShowThreeSparklesAndStillHighlightTheFourth)
{
    test::TempDir dir;
    WritePictures();
    ASSERT_TRUE(FootprintBoard_InitScreens(&Screens(), 0, 0, FOOTPRINT_HEAP_ID));
    for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
        // Every slot gets a nonzero kind, so no button is empty and each can be selected.
        board->party[n] = { kGreen, static_cast<u16>(1 + n), 0, 0, 0, 0, 0 };
    }
    FootprintBoard_SetUpButtons(&Screens(), board->party, 0, nullptr, nullptr, 0);
    for (u32 n : { 1u, 2u, 3u, 4u }) {
        // Cleared on each pass, so the sound must come from this selection and not from the one
        // before.
        board->lastSound = 0;
        FootprintBoard_SelectButton(board.get(), n);
        EXPECT_EQ(board->lastSound, 1509u) << n;
        EXPECT_EQ(board->selected, n);
        EXPECT_NE(Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_FADED, 17 + n), kGreen) << n;
        // The button selected before must return to its plain colour: selecting 1 darkens colour
        // 18 and restores colour 17.
        EXPECT_EQ(Colour(PALETTE_KIND_MAIN_OBJ, PALETTE_FADED, 17 + n - 1), kGreen) << n;
    }
    // Four selections leave only three sparkles, as no handle was free for the fourth; its
    // highlight and sound came all the same.
    EXPECT_EQ(FootprintBoard_CountSparkles(&Screens()), FOOTPRINT_SPARKLES);
    // A sparkle plays once and goes; a free handle takes the next one.
    for (u32 frame = 0; frame < 30; frame++) {
        FootprintBoard_UpdateSparkles(&Screens());
    }
    EXPECT_EQ(FootprintBoard_CountSparkles(&Screens()), 0u);
    EXPECT_EQ(FootprintBoard_AddSparkle(&Screens(), 5), 1u);
    // Refused because of the button number, not for lack of a handle: only one sparkle is playing
    // at this point.
    EXPECT_EQ(FootprintBoard_AddSparkle(&Screens(), 6), 0u);
}

TEST_F(FootprintScreensTest, APlateShowsWhileItsSlotIsTakenAndKeepsItsLastStamp)
{
    test::TempDir dir;
    WritePictures();
    ASSERT_TRUE(FootprintBoard_InitScreens(&Screens(), 0, 0, FOOTPRINT_HEAP_ID));
    const auto plate = [&](u32 x, u32 y) {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(Screens().bg, 6))[y * 32 + x];
    };
    // Slot 3: tiles (17, 9), 14 x 4; nothing shows before it is taken.
    EXPECT_EQ(plate(17, 9), 0);
    FootprintBoard_ShowPlate(&Screens(), 3);
    EXPECT_EQ(plate(17, 9), Screens().plates[9 * 32 + 17]);
    EXPECT_NE(plate(17, 9), 0);
    // The plate's last tile: 17 + 14 - 1 = 30 across and 9 + 4 - 1 = 12 down. The plates buffer
    // has the layout of the whole screen, so the same x and y index both.
    EXPECT_EQ(plate(30, 12), Screens().plates[12 * 32 + 30]);
    EXPECT_EQ(plate(31, 12), 0); // outside the plate
    const FootprintStampRecord record { kRed, 25, 0, 0, 10, 10, 0 };
    FootprintBoard_ShowLastStamp(&Screens(), 3, &record, nullptr, nullptr, 0);
    Sprite *stamp = Screens().sprite[FOOTPRINT_SPRITE_LAST_STAMP + 3];
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(Sprite_GetDrawFlag(stamp), 1);
    EXPECT_EQ(Colour(PALETTE_KIND_SUB_BG, PALETTE_UNFADED, 36), kRed);
    // The colour is written to both palette copies, so it is on display without a later fade step.
    EXPECT_EQ(Colour(PALETTE_KIND_SUB_BG, PALETTE_FADED, 36), kRed);
    // Leaving: tile 0 keeping the palette bits, the stamp hidden.
    FootprintBoard_HidePlate(&Screens(), 3);
    // The top four bits of a map entry select the palette; the mask drops the tile number and the
    // flip bits.
    EXPECT_EQ(plate(17, 9), Screens().plates[9 * 32 + 17] & 0xF000);
    EXPECT_EQ(Sprite_GetDrawFlag(stamp), 0);
    // Slots past 7 are no plate.
    FootprintBoard_ShowPlate(&Screens(), 8);
    FootprintBoard_ShowLastStamp(&Screens(), 200, &record, nullptr, nullptr, 0);
    FootprintBoard_PlaceOwnMarker(&Screens(), 8);
    EXPECT_EQ(Sprite_GetDrawFlag(Screens().sprite[FOOTPRINT_SPRITE_OWN_MARKER]), 0);
}

TEST_F(FootprintScreensTest, WithoutPicturesEveryStepIsSafeAndTheQuestionStillAnswers)
{
    test::TempDir dir;
    // Initialising succeeds without any archive, so the calls below run on screens that have no
    // pictures.
    ASSERT_TRUE(FootprintBoard_InitScreens(&Screens(), 1, 0, FOOTPRINT_HEAP_ID));
    FootprintStampRecord party[FOOTPRINT_PARTY_STAMPS] {};
    party[0] = { kGreen, 25, 0, 0, 0, 0, 0 };
    FootprintBoard_SetUpButtons(&Screens(), party, 0, nullptr, nullptr, 0);
    // The same call returns 1 for a valid button when the pictures are loaded.
    EXPECT_EQ(FootprintBoard_AddSparkle(&Screens(), 0), 0u);
    FootprintBoard_UpdateSparkles(&Screens());
    FootprintBoard_PlaceFills(&Screens(), 190);
    FootprintBoard_DimExit(&Screens(), true);
    FootprintBoard_ShowMessage(&Screens(), 2, 1);
    // A message that cannot be drawn counts as printed, so code that waits for the printing to end
    // can go on.
    EXPECT_EQ(FootprintBoard_IsMessagePrinted(&Screens()), 1u);
    FootprintBoard_ShowPlate(&Screens(), 0);
    FootprintBoard_PrintPlateName(&Screens(), 0, nullptr, false);
    FootprintBoard_ShowLastStamp(&Screens(), 0, &party[0], nullptr, nullptr, 0);
    FootprintBoard_HidePlate(&Screens(), 0);
    FootprintBoard_StartYesNo(&Screens());
    // The flag shows that the plain form of the question is in use; it still takes polls and
    // returns 0 while nothing is touched.
    EXPECT_EQ(Screens().yesNoPlain, 1);
    EXPECT_EQ(FootprintBoard_ProcessYesNo(&Screens()), 0u); // no touch
    FootprintBoard_StopYesNo(&Screens());
    FootprintBoard_ScreensFrame(&Screens());
    FootprintBoard_ScreensVBlank(&Screens());
    FootprintBoard_ClearMessage(&Screens());
}

} // namespace
