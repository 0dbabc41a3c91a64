// The party menu's own window frames: its set-up loads the standard frame at
// tile 1, palette 14 and the message-box frame of the player's style at
// tile 10, palette 15 of layer 0, so its yes/no box and messages look the
// same whatever screen ran before.
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_vram.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// The two sheets lie back to back: nine tiles from tile 1 fill tiles 1 to 9, and eighteen from
// tile 10 fill tiles 10 to 27. A change to either count moves the ranges that ReadFrames copies.
constexpr u32 kStandardTiles = 9;
constexpr u32 kMessageBoxTiles = 18;
constexpr u32 kTileBytes = 32;

// Every frame sheet of its own byte, so the loaded one can be told apart:
// the standard 0x31, its alternative 0x42, message-box style s 0x50 + s.
u8 StandardByte(bool alternative)
{
    return alternative ? 0x42 : 0x31;
}

// Styles 0 to 19 give 0x50 to 0x63, so no style shares its byte with another or with either
// standard sheet.
u8 MessageBoxByte(u32 style)
{
    return static_cast<u8>(0x50 + style);
}

// Two components move in opposite directions, so each style has a colour of its own: style 0 gives
// 31, 0, 9 and style 19 gives 12, 19, 9. The style must not pass 31, or the subtraction wraps.
u16 MessageBoxColour(u32 style)
{
    return test::Rgb15(static_cast<u8>(31 - style), static_cast<u8>(style), 9);
}

constexpr u16 kStandardColour = 0x1234;
constexpr u16 kAlternativePaletteColour = 0x0567;

// Members that no frame uses stay as four zero bytes. The places of the message-box sheets and of
// the palettes come from the WindowFrame functions where they offer one, while the sheets 0 and 1
// and palette 45 are placed by number.
void WriteFrames()
{
    std::vector<test::Bytes> frames(80, test::Bytes(4));
    frames[0] = test::CharacterFile(kStandardTiles, 1, test::Bytes(kStandardTiles * kTileBytes, StandardByte(false)));
    frames[1] = test::CharacterFile(kStandardTiles, 1, test::Bytes(kStandardTiles * kTileBytes, StandardByte(true)));
    for (u32 style = 0; style < WINDOW_FRAME_MESSAGE_BOX_STYLES; style++) {
        frames[WindowFrame_GetMessageBoxTilesMember(style)]
            = test::CharacterFile(kMessageBoxTiles, 1, test::Bytes(kMessageBoxTiles * kTileBytes, MessageBoxByte(style)));
        // The style's colour is entry 1 of its palette, which is why the tests read index 1 and
        // not index 0.
        frames[WindowFrame_GetMessageBoxPaletteMember(style)] = test::PaletteFile({ 0, MessageBoxColour(style) });
    }
    frames[WindowFrame_GetStandardPaletteMember()] = test::PaletteFile({ 0, kStandardColour });
    frames[45] = test::PaletteFile({ 0, kAlternativePaletteColour });
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), test::BuildArchive(frames));
}

// What layer 0 holds where the menu draws its frames.
struct FrameMemory {
    // The defaulted comparison covers all four vectors element by element, so a single EXPECT_EQ
    // on two snapshots checks the tiles and the palettes together.
    std::vector<u8> standard;
    std::vector<u8> messageBox;
    std::vector<u16> standardPalette;
    std::vector<u16> messageBoxPalette;

    bool operator==(const FrameMemory &) const = default;
};

// Copies the memory out instead of keeping pointers, so a snapshot can still be compared after the
// menu has closed and another screen has written to the same place.
FrameMemory ReadFrames()
{
    const u8 *chars = static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_MAIN, 0));
    const u16 *palette = PaletteRam_GetMainBg();
    FrameMemory m;
    m.standard.assign(chars + 1 * kTileBytes, chars + (1 + kStandardTiles) * kTileBytes);
    // Bytes 320 to 895: tile 10 starts at 10 * 32, and the end, tile 28, is exclusive.
    m.messageBox.assign(chars + 10 * kTileBytes, chars + (10 + kMessageBoxTiles) * kTileBytes);
    // A palette row has 16 colours, so row 14 is colours 224 to 239 and row 15 is 240 to 255.
    m.standardPalette.assign(palette + 14 * 16, palette + 15 * 16);
    m.messageBoxPalette.assign(palette + 15 * 16, palette + 16 * 16);
    return m;
}

class PartyMenuFramesTest : public testing::Test {
protected:
    test::TempDir dir_;
    Party party_ {};
    Options options_ {};
    PartyMenuArgs *args_ = nullptr;
    Process *process_ = nullptr;
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetTextSystems();
        ScreenWipe_Abort();
        test::WritePartyMenuData();
        // All 500 species get the same record, so species 25 below finds one without a table of
        // real data.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        WriteFrames();
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        Party_AddCreature(&party_, &creature);
        Options_Init(&options_);
    }

    // Does nothing when the test has closed the menu itself, and ends the one that the other tests
    // leave open.
    void TearDown() override { Close(); }

    // One frame in a fixed order: input, the process, the main tasks, the wipe, then the vertical
    // blank tasks. Once the process has reported its end it is not run again, but the tasks and
    // the wipe still advance.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Runs the menu until it waits for a panel choice.
    void Open(Options *options)
    {
        // Zeroed so that every argument not set here is 0. The block has to outlive the process,
        // so Close frees it only after Process_Free.
        args_ = static_cast<PartyMenuArgs *>(Heap_AllocFromHead(kHeap, sizeof(PartyMenuArgs)));
        std::memset(args_, 0, sizeof(*args_));
        args_->party = &party_;
        args_->options = options;
        process_ = Process_Create(&PartyMenu_ProcessTemplate, args_, kHeap);
        ended_ = false;
        // The limit of 30 frames keeps a menu that never gets to its panels from hanging the test;
        // the assertion after the loop then reports the state it stopped in.
        for (int i = 0; i < 30 && !ended_ && process_->subState != PARTY_MENU_STATE_INPUT; ++i) {
            Frame();
        }
        ASSERT_EQ(process_->subState, PARTY_MENU_STATE_INPUT);
    }

    // Ends the menu by writing its closing state directly instead of pressing keys, then runs
    // frames until the process reports its end. Clearing both pointers makes a second call
    // harmless.
    void Close()
    {
        if (process_ == nullptr) {
            return;
        }
        if (!ended_) {
            process_->subState = PARTY_MENU_STATE_CLOSE;
        }
        for (int i = 0; i < 40 && !ended_; ++i) {
            Frame();
        }
        Process_Free(process_);
        process_ = nullptr;
        Heap_Free(args_);
        args_ = nullptr;
    }

    // What an earlier screen leaves: the alternative standard frame and
    // message-box style 6 at the menu's tiles and palettes.
    static void RunEarlierScreen()
    {
        const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
            GX_VRAM_F | GX_VRAM_G };
        Display_SetVramBanks(&banks);
        BgConfig *config = test::NewTextLayerConfig(kHeap);
        WindowFrame_LoadGraphics(config, 0, 1, 14, 2, kHeap);
        WindowFrame_LoadMessageBoxGraphics(config, 0, 10, 15, 6, kHeap);
        // Only the layer's configuration is released. The tiles and colours stay in video memory,
        // and those are what the next menu has to overwrite.
        test::FreeTextLayerConfig(config);
    }
};

struct StyleCase {
    bool withOptions;
    u32 frame;     // the player's setting
    u32 loaded;    // the message-box style expected in VRAM
};

TEST_F(PartyMenuFramesTest, SetUpWritesBothFramesInThePlayersStyle)
{
    const StyleCase cases[] = {
        { false, 0, 0 },  // no options: style 0
        { true, 0, 0 },
        { true, 7, 7 },
        { true, 19, 19 }, // the last style the archive has
        { true, 20, 0 },  // past the archive's styles
        { true, 31, 0 },
    };
    for (const StyleCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.withOptions << ", frame " << c.frame);
        Options_SetFrame(&options_, c.frame);
        // Shows that the setting itself keeps values such as 20 and 31 unchanged, so the fall back
        // to style 0 is seen to happen when the frame is loaded and not when the option is stored.
        ASSERT_EQ(Options_GetFrame(&options_), c.frame);
        Open(c.withOptions ? &options_ : nullptr);
        const FrameMemory m = ReadFrames();
        EXPECT_EQ(m.standard, std::vector<u8>(kStandardTiles * kTileBytes, StandardByte(false)))
            << "the standard frame's own tiles at tile 1";
        EXPECT_EQ(m.messageBox, std::vector<u8>(kMessageBoxTiles * kTileBytes, MessageBoxByte(c.loaded)))
            << "the style's message-box tiles at tile 10";
        EXPECT_EQ(m.standardPalette[1], kStandardColour) << "palette 14";
        EXPECT_EQ(m.messageBoxPalette[1], MessageBoxColour(c.loaded)) << "palette 15";
        // Nothing past the sheets: tile 19 belongs to no frame.
        const u8 *chars = static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_MAIN, 0));
        // The offset is (1 + 9) * 32 = 320, the first byte of tile 10, where the message-box sheet
        // starts; the standard sheet's 0x31 must not reach it.
        EXPECT_NE(chars[(1 + kStandardTiles) * kTileBytes], StandardByte(false));
        Close();
    }
}

TEST_F(PartyMenuFramesTest, FramesAreTheSameWhetherOrNotAnotherScreenRanBefore)
{
    Options_SetFrame(&options_, 3);
    Open(&options_);
    const FrameMemory fresh = ReadFrames();
    Close();

    test::ResetTextSystems();
    RunEarlierScreen();
    const FrameMemory left = ReadFrames();
    // These four checks give the last comparison its meaning: the memory now holds 0x42 and 0x56
    // where the fresh menu had 0x31 and 0x53. If the earlier screen had left equal frames, a menu
    // that loaded nothing would pass too.
    ASSERT_NE(left.standard, fresh.standard) << "the earlier screen wrote other frames";
    ASSERT_NE(left.messageBox, fresh.messageBox);
    ASSERT_NE(left.standardPalette, fresh.standardPalette);
    ASSERT_NE(left.messageBoxPalette, fresh.messageBoxPalette);

    Open(&options_);
    EXPECT_EQ(ReadFrames(), fresh);
}

TEST_F(PartyMenuFramesTest, WithoutTheFrameArchiveTheMenuStillOpens)
{
    // SetUp has already written the archive, so it is deleted here, and the assertion below
    // confirms that it is gone before the menu opens.
    std::remove(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES));
    ASSERT_FALSE(Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES));
    Open(&options_);
    EXPECT_FALSE(ended_);
}

} // namespace
