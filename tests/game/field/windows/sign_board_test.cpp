/*
 * Steps the sign board through its commands without a running map and checks the layer's vertical
 * offset, the window and the tilemap. A command is set on the board, then
 * FieldSystem_RunSignBoardCommand is called once a frame until the board is idle; Run collects the
 * offset after each call. The window bit shares the command field and outlives a finished command,
 * so a board can be idle and still have its window. Showing must come before sliding in, and a
 * slide-out ends by clearing the rows.
 */
#include "game/field/windows/sign_board.h"

#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/window/window_frame.h"
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u8 kKind = 2; // a kind without a picture

struct SignBoardTest : testing::Test {
    test::TempDir dir;
    BgConfig *config = nullptr;
    FieldSystem field {};
    SignBoard *board = nullptr;

    void SetUp() override
    {
        test::ResetGameHeaps();
        std::vector<Bytes> members(3, Bytes(4));
        members[0] = test::CharacterFile(30, 1, Bytes(30 * 32, 0x11));
        members[1] = test::PaletteFile(std::vector<u16>(16 * 4, 0x1234));
        members[2] = test::CharacterFile(24, 1, Bytes(24 * 32, 0x22)); // kind 1, picture 0
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_SIGN_BOARDS), test::BuildArchive(members));
        test::WriteWindowFrameArchive();
        config = Bg_NewConfig(kHeap);
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = 2;
        t.charBase = 1;
        Bg_InitLayer(config, SIGN_BOARD_LAYER, &t, BG_TYPE_TEXT);
        field.bgConfig = config;
        board = SignBoard_New(kHeap);
        field.signboard = board;
        SignBoard_SetKindAndPicture(board, kKind, 0);
    }

    // The layer's tilemap buffer is freed through the config, so the config goes last.
    void TearDown() override
    {
        SignBoard_Free(board);
        Bg_FreeTilemapBuffer(config, SIGN_BOARD_LAYER);
        Heap_Free(config);
    }

    s32 Offset() const { return Bg_GetYOffset(config, SIGN_BOARD_LAYER); }

    // The offset after each frame until the command is done.
    std::vector<s32> Run(int limit = 8)
    {
        std::vector<s32> offsets;
        // An idle board gives an empty list, and the limit stops a command that never finishes.
        for (int i = 0; i < limit && !SignBoard_IsIdle(board); ++i) {
            FieldSystem_RunSignBoardCommand(&field);
            offsets.push_back(Offset());
        }
        return offsets;
    }

    u16 TileAt(u32 x, u32 y) const
    {
        // Entries run row by row, 32 to a row. The mask keeps the tile number and drops the flip
        // and palette bits.
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(config, SIGN_BOARD_LAYER))[y * 32 + x] & 0x3FF;
    }
};

TEST_F(SignBoardTest, ShowThenSlideInRisesFromTheBottomInThreeFrames)
{
    SignBoard_SetCommand(board, SIGN_BOARD_SHOW);
    // Showing takes one frame and leaves the layer at -48, which is six rows of 8 pixels: the
    // height of rows 18 to 23.
    EXPECT_EQ(Run(), (std::vector<s32> { -48 }));
    EXPECT_NE(board->command & SIGN_BOARD_WINDOW_BIT, 0);
    EXPECT_TRUE(Window_IsInUse(&board->window));
    EXPECT_EQ(Window_GetLeft(&board->window), 2);
    EXPECT_EQ(Window_GetWidth(&board->window), 27);
    SignBoard_SetCommand(board, SIGN_BOARD_SLIDE_IN);
    // Three steps of 16 bring -48 to 0. The command is still active then, and a fourth frame ends
    // it, so 0 appears twice.
    EXPECT_EQ(Run(), (std::vector<s32> { -32, -16, 0, 0 }));
    EXPECT_NE(board->command & SIGN_BOARD_WINDOW_BIT, 0);
}

TEST_F(SignBoardTest, SlideOutSinksThenClearsTheRowsAndResetsTheOffset)
{
    SignBoard_SetCommand(board, SIGN_BOARD_SHOW);
    Run();
    SignBoard_SetCommand(board, SIGN_BOARD_SLIDE_IN);
    Run();
    // Makes sure the row held something, or the zero checks after the slide-out would prove
    // nothing.
    ASSERT_NE(TileAt(2, 19), 0);
    SignBoard_SetCommand(board, SIGN_BOARD_SLIDE_OUT);
    // Three steps go down to -48, and the fourth frame clears the rows and puts the offset back to
    // 0.
    EXPECT_EQ(Run(), (std::vector<s32> { -16, -32, -48, 0 }));
    for (u32 y = 18; y < 24; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            ASSERT_EQ(TileAt(x, y), 0) << x << "," << y;
        }
    }
}

TEST_F(SignBoardTest, HideRemovesTheWindowAndHideWithoutOneStillCompletes)
{
    // With no window the hide still uses one frame and leaves the whole command field at 0.
    SignBoard_SetCommand(board, SIGN_BOARD_HIDE);
    EXPECT_EQ(Run().size(), 1u);
    EXPECT_EQ(board->command, 0);

    // This call carries the command out by itself, so no Run follows it.
    FieldSystem_SetSignBoardCommandNow(&field, SIGN_BOARD_SHOW);
    ASSERT_NE(board->command & SIGN_BOARD_WINDOW_BIT, 0);
    FieldSystem_SetSignBoardCommandNow(&field, SIGN_BOARD_HIDE);
    EXPECT_TRUE(SignBoard_IsIdle(board));
    EXPECT_EQ(board->command & SIGN_BOARD_WINDOW_BIT, 0);
    EXPECT_FALSE(Window_IsInUse(&board->window));
    EXPECT_EQ(Offset(), 0);
}

TEST_F(SignBoardTest, ANarrowKindAndAnUnknownCommand)
{
    SignBoard_SetKindAndPicture(board, 1, 0);
    EXPECT_EQ(SignBoard_GetKind(board), 1);
    FieldSystem_SetSignBoardCommandNow(&field, SIGN_BOARD_SHOW);
    // Kind 1 starts 7 columns further right than kind 2 and is 7 narrower, so both end at column
    // 29: 9 + 20 and 2 + 27.
    EXPECT_EQ(Window_GetLeft(&board->window), 9);
    EXPECT_EQ(Window_GetWidth(&board->window), 20);
    FieldSystem_SetSignBoardCommandNow(&field, SIGN_BOARD_HIDE);
    Bg_SetOffset(config, SIGN_BOARD_LAYER, BG_OP_SET_Y, 0);
    // A command number without a case stays active and leaves the offset alone, so Run needs its
    // own limit here. Setting SIGN_BOARD_NONE makes the board idle again.
    SignBoard_SetCommand(board, 7);
    Run(3);
    EXPECT_FALSE(SignBoard_IsIdle(board));
    EXPECT_EQ(Offset(), 0);
    SignBoard_SetCommand(board, SIGN_BOARD_NONE);
    EXPECT_TRUE(SignBoard_IsIdle(board));
    // A new command keeps the window bit.
    board->command = SIGN_BOARD_WINDOW_BIT;
    SignBoard_SetCommand(board, SIGN_BOARD_SLIDE_IN);
    EXPECT_EQ(board->command, SIGN_BOARD_WINDOW_BIT | SIGN_BOARD_SLIDE_IN);
}

} // namespace
