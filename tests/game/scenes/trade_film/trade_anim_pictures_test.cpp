// The trade film's picture helpers: the creature's frame copied into a
// layer's tilemap with the palette given (the unflipped frame for a
// received creature that may not be flipped), and pictures or frames whose
// members are missing or short leave the layer empty.
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"

#include "g2d_resource/resource_file.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "reg/reg_memory.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/bg_fixture.h"
#include "support/creature_builder.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trade_anim_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Calls the picture helpers directly on a hand-filled TradeAnimApp, with no film process running,
// and reads the results back from where they land: the layer's tilemap buffer, its character
// memory and the palette image. Each test writes the archive members it needs first, then calls
// the loader. The fixture leaves two blocks on the film's heap, the background config and its
// tilemap buffer, so a count of 2 after a load means that the loader freed its working memory.
constexpr u32 kLayer = 1;

// Makes a screen file of side by side entries, numbered row by row from base. The mask keeps the
// ten-bit tile number, so the flip and palette bits stay 0: with base 0x200 and side 32, entry 511
// is 0x3FF and entry 512 wraps to 0.
std::vector<u8> FrameScreen(u16 base, u16 side)
{
    test::ScreenDesc screen;
    screen.width = side * 8;
    screen.height = side * 8;
    for (u32 i = 0; i < static_cast<u32>(side) * side; ++i) {
        screen.entries.push_back(static_cast<u16>((base + i) & 0x3FF));
    }
    return test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen));
}

class TradeAnimPicturesTest : public testing::Test {
protected:
    test::TempDir dir_;
    CreatureRecord sent_ {};
    CreatureRecord received_ {};
    TradeAnimArgs args_ {};
    TradeAnimApp app_ {};

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::WriteTradeAnimData();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_HEAP_ID, 0x20000));
        sent_ = test::MakeCreature({ .species = 25 });
        received_ = test::MakeCreature({ .species = 133 });
        args_ = { Creature_GetBoxForm(&sent_), Creature_GetBoxForm(&received_), nullptr, 0, TRADE_ANIM_MODE_EXCHANGE,
            nullptr };
        app_.args = &args_;
        // The app holds its own copies of the box forms, while args_ points into the fixture's
        // creatures.
        app_.sent = *Creature_GetBoxForm(&sent_);
        app_.received = *Creature_GetBoxForm(&received_);
        app_.bgConfig = Bg_NewConfig(TRADE_ANIM_HEAP_ID);
        // 0x800 bytes is one 32 x 32 map at two bytes an entry, the same size the tests clear
        // before a load.
        BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800, 31, 0);
        Bg_InitLayer(app_.bgConfig, kLayer, &t, BG_TYPE_TEXT);
    }

    void TearDown() override
    {
        // The tilemap buffer is reached through the config, so it goes first, then the config,
        // then the heap that held both.
        Bg_FreeTilemapBuffer(app_.bgConfig, kLayer);
        Heap_Free(app_.bgConfig);
        Heap_Destroy(TRADE_ANIM_HEAP_ID);
    }

    void WriteFrames(std::vector<u8> sent, std::vector<u8> unflipped)
    {
        // 264 members make 262 and 263 the last two; the rest stay empty. Member 262 serves the
        // sent creature and a received one with flipClear at 0, and member 263 a received one with
        // flipClear at 1.
        std::vector<std::vector<u8>> members(264);
        members[262] = std::move(sent);
        members[263] = std::move(unflipped);
        test::WriteDataFile(Archive_GetPath(7), test::BuildArchive(members));
    }

    // Reads the buffer in main memory, not the screen's own memory, so a test sees the copied
    // entries without running a V-blank.
    u16 Entry(u32 x, u32 y) const
    {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(app_.bgConfig, kLayer))[y * 32 + x];
    }
};

TEST_F(TradeAnimPicturesTest, TheFrameGoesToItsPlaceWithThePaletteGiven)
{
    WriteFrames(FrameScreen(0, 32), FrameScreen(0x200, 32));
    struct Case {
        u32 which;
        s32 flipClear;
        u16 base; // the member's first entry
    };
    const Case cases[] = { { 0, 1, 0 }, { 1, 0, 0 }, { 1, 1, 0x200 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "which " << c.which << " flip clear " << c.flipClear);
        app_.flipClear = c.flipClear;
        // Cleared for each case, so that entries left by the previous one can neither pass for a
        // fresh copy nor spoil the check that everything outside the rectangle is 0.
        std::memset(Bg_GetTilemapBuffer(app_.bgConfig, kLayer), 0, 0x800);
        // Palette 5, with the 10 x 10 rectangle's corner at column 11, row 4. With base 0x200 the
        // entry at (12, 5) is 0x200 + 32 + 1 = 0x221, and with the palette in the top four bits
        // 0x5221.
        TradeAnim_LoadPictureFrameTilemap(&app_, c.which, kLayer, 5, 11, 4);
        for (u32 y = 0; y < 32; ++y) {
            for (u32 x = 0; x < 32; ++x) {
                const bool inside = x >= 11 && x < 21 && y >= 4 && y < 14;
                // The rectangle at (0, 0) of the 32-wide map.
                const u16 want = inside ? static_cast<u16>(((c.base + (y - 4) * 32 + (x - 11)) & 0x3FF) | 5 << 12) : 0;
                ASSERT_EQ(Entry(x, y), want) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 2u) << "the file is freed; the config and its map stay";
}

TEST_F(TradeAnimPicturesTest, MissingOrShortMembersLeaveTheLayerAlone)
{
    // The empty case has to come first: it writes no archive, and once a later case has written
    // one the file stays for the rest of the test. The 16 x 16 map counts from 1, so none of its
    // entries is 0 and any copied entry would show.
    const std::vector<std::vector<u8>> frames[] = {
        {},                                    // no archive 7 at all
        { FrameScreen(1, 16) },                // a 16 x 16 map
        { std::vector<u8>(40, 0xAB) },         // not a screen file
    };
    for (u32 n = 0; n < std::size(frames); ++n) {
        SCOPED_TRACE(n);
        if (!frames[n].empty()) {
            WriteFrames(frames[n][0], frames[n][0]);
        }
        std::memset(Bg_GetTilemapBuffer(app_.bgConfig, kLayer), 0, 0x800);
        TradeAnim_LoadPictureFrameTilemap(&app_, 0, kLayer, 3, 0, 0);
        for (u32 i = 0; i < 32 * 32; ++i) {
            ASSERT_EQ(Entry(i % 32, i / 32), 0) << i;
        }
    }
    // A picture archive the tree lacks: empty tiles, no read outside.
    std::vector<u8> chars(3200, 0x11);
    // Fills the 100 tiles of 32 bytes with a non-zero pattern first; the zeros checked below then
    // prove that the loader cleared the area rather than left it untouched.
    Bg_LoadTiles(app_.bgConfig, kLayer, chars.data(), chars.size(), 0);
    TradeAnim_LoadCreaturePictureToBg(&app_, 0, kLayer, 2, 0);
    const u8 *area = test::BgCharArea(kLayer);
    for (u32 i = 0; i < 3200; ++i) {
        ASSERT_EQ(area[i], 0) << i;
    }
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 2u);
}

// The sent creature's front picture: its first 10 x 10 tiles from tile 0,
// its palette into the slot given of the screen's BG palette.
TEST_F(TradeAnimPicturesTest, ThePictureGoesIntoTheLayersTilesAndPalette)
{
    CreaturePictureSpec picture {};
    // The spec names the archive and members for this creature, so the test files are written
    // where the loader will look for them.
    Creature_MakeSpriteTemplateForFace(&picture, Creature_GetBoxForm(&sent_), 2, CREATURE_PICTURE_SET_STANDARD);
    const std::vector<u8> plain = test::BodyPicture(0);
    const std::vector<u16> colours = test::CreaturePalette(true);
    test::WriteArchiveMembers(Archive_GetPath(picture.archive),
        { { picture.characterMember, test::CreaturePictureFile(plain, 0x1234, false) },
            { picture.paletteMember, test::PaletteFile(colours) } });
    // The picture's first-frame tiles, each 32 bytes as the screen reads them.
    auto tileOf = [&](u32 column, u32 row) {
        // Packs two texels into each byte, the left one in the low four bits: texels 3 and 5 give
        // 0x53. Eight rows of four bytes make the 32 bytes of a tile.
        std::vector<u8> tile;
        for (u32 y = row * 8; y < row * 8 + 8; ++y) {
            for (u32 x = column * 8; x < column * 8 + 8; x += 2) {
                tile.push_back(static_cast<u8>(test::PictureTexel(plain, x, y) | test::PictureTexel(plain, x + 1, y) << 4));
            }
        }
        return tile;
    };
    std::vector<std::vector<u8>> frameTiles;
    for (u32 row = 0; row < 10; ++row) {
        for (u32 column = 0; column < 10; ++column) {
            frameTiles.push_back(tileOf(column, row));
        }
    }
    TradeAnim_LoadCreaturePictureToBg(&app_, 0, kLayer, 2, 0);
    const u8 *area = test::BgCharArea(kLayer);
    // The 100 tiles in the order the picture's sprite layout uses: every
    // frame tile once, whatever the order.
    std::vector<bool> used(100, false);
    u32 painted = 0;
    // Each loaded tile claims one unused frame tile with the same bytes. Equal tiles, such as
    // blank ones, are interchangeable, so taking the first match is enough, and 100 matches mean
    // that no tile is lost or doubled.
    for (u32 t = 0; t < 100; ++t) {
        const std::vector<u8> got(area + t * 32, area + t * 32 + 32);
        bool found = false;
        for (u32 f = 0; f < 100 && !found; ++f) {
            if (!used[f] && frameTiles[f] == got) {
                used[f] = true;
                found = true;
            }
        }
        ASSERT_TRUE(found) << "tile " << t << " is not one of the picture's";
        // Counts the tiles with at least one non-zero byte, since a wholly blank picture would
        // pass the matching above.
        painted += std::count_if(got.begin(), got.end(), [](u8 b) { return b != 0; }) > 0 ? 1 : 0;
    }
    EXPECT_GT(painted, 20u) << "the body is drawn";
    // A palette slot is 16 colours of two bytes, so slot 2 starts at byte 64 of the image.
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(test::Read16(PaletteImage, 2 * 32 + 2 * i), colours[i]) << "colour " << i;
    }
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 2u) << "the buffer is freed";

    // Wide: both frames, 20 x 10 tiles row by row.
    TradeAnim_LoadCreaturePictureToBg(&app_, 0, kLayer, 2, 1);
    // Here the order is fixed, unlike the square layout: tile (0, 1) is number 20, at byte 640.
    // Columns 10 to 19 come from pixel 80 onwards, the second frame.
    for (u32 row = 0; row < 10; ++row) {
        for (u32 column = 0; column < 20; ++column) {
            const u8 *at = area + (row * 20 + column) * 32;
            ASSERT_EQ(std::vector<u8>(at, at + 32), tileOf(column, row)) << column << ", " << row;
        }
    }
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 2u);
}

// The scenes' data tree: its frames name the tiles the picture loader
// wrote, so the frame shows the picture whole (the sent creature's mirrored,
// tile for tile, the received one's as it is).
TEST_F(TradeAnimPicturesTest, TheSceneDataFrameShowsThePictureWhole)
{
    test::WriteTradeSceneArchives({ 25, 133 });
    // Set for both rounds: it selects the unflipped frame for the received creature, while the
    // sent one must stay mirrored in spite of it.
    app_.flipClear = 1;
    for (u32 which : { 0u, 1u }) {
        SCOPED_TRACE(which);
        CreaturePictureSpec picture {};
        Creature_MakeSpriteTemplateForFace(&picture, which == 0 ? &app_.sent : &app_.received, 2,
            CREATURE_PICTURE_SET_STANDARD);
        // The picture's tiles row by row, as the screen would show them.
        std::vector<u8> rows(3200, 0);
        // Decodes the same picture straight into plain rows, the reference that the tiles reached
        // through the tilemap are compared with.
        Graphics_LoadCreaturePictureChars(picture.archive, picture.characterMember, TRADE_ANIM_HEAP_ID, 0, 0, 10, 10,
            rows.data(), picture.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, picture.spotSpecies);
        ASSERT_GT(std::count_if(rows.begin(), rows.end(), [](u8 b) { return b != 0; }), 100) << "a picture to show";
        std::memset(Bg_GetTilemapBuffer(app_.bgConfig, kLayer), 0, 0x800);
        TradeAnim_LoadCreaturePictureToBg(&app_, which, kLayer, 2, 0);
        TradeAnim_LoadPictureFrameTilemap(&app_, which, kLayer, 2, 0, 0);
        const u8 *area = test::BgCharArea(kLayer);
        for (u32 y = 0; y < 10; ++y) {
            for (u32 x = 0; x < 10; ++x) {
                const u16 entry = Entry(x, y);
                // Bit 10 of a text layer's entry is the horizontal flip.
                const bool flipped = (entry & 0x400) != 0;
                ASSERT_EQ(flipped, which == 0) << x << ", " << y;
                // In a mirrored picture the screen's column 0 shows tile column 9, and column 9
                // shows column 0. The tile's bytes are compared unmirrored, because the entry's
                // flip bit turns the pixels inside each tile only when it is displayed.
                const u32 column = flipped ? 9 - x : x;
                const u8 *shown = area + (entry & 0x3FF) * 32;
                const u8 *wanted = rows.data() + (y * 10 + column) * 32;
                ASSERT_EQ(std::vector<u8>(shown, shown + 32), std::vector<u8>(wanted, wanted + 32)) << x << ", " << y;
            }
        }
    }
}

TEST_F(TradeAnimPicturesTest, SpriteBanksAreReadAndGoIntoTheHeader)
{
    // Two cells against three sequences, so that banks loaded into each other's place would show
    // in the counts.
    test::CellBankDesc cells;
    cells.cells = { test::CellDesc { 0, { { 0, 0, 0 } } }, test::CellDesc { 0, { { 0, 0, 4 } } } };
    test::AnimBankDesc anims;
    anims.sequences = { test::SequenceOfDurations({ 2, 2 }, ANIM_PLAY_FORWARD_LOOP),
        test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP), test::SequenceOfDurations({ 3 }, ANIM_PLAY_FORWARD_LOOP) };
    std::vector<std::vector<u8>> members(9);
    members[7] = test::EncodeLz77(test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells)), false);
    members[8] = test::EncodeLz77(test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)), false);
    members[5] = std::vector<u8>(12, 0x77); // not compressed, not a bank
    test::WriteDataFile(Archive_GetPath(93), test::BuildArchive(members));
    // The fixture makes only the film's heap; the sprite banks go on the scene heap, so this test
    // creates it and destroys it itself.
    ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_SCENE_HEAP_ID, 0x8000));

    TradeSpriteRes res;
    TradeSpriteRes_LoadCells(&res, 93, 7, 8);
    ASSERT_NE(res.cells, nullptr);
    ASSERT_NE(res.anims, nullptr);
    EXPECT_EQ(res.cells->cellCount, 2);
    EXPECT_EQ(res.anims->sequenceCount, 3);
    SpriteResourceHeader header;
    // Filled with 0xCD so that the fields expected to be null or 0 pass only if the call really
    // writes them.
    std::memset(&header, 0xCD, sizeof header);
    // Made-up addresses, used here only for comparison and never read through.
    auto *image = reinterpret_cast<ImageProxy *>(0x1000);
    auto *palette = reinterpret_cast<PaletteProxy *>(0x2000);
    TradeSpriteRes_MakeHeader(&header, &res, image, palette, 2);
    EXPECT_EQ(header.imageProxy, image);
    EXPECT_EQ(header.paletteProxy, palette);
    EXPECT_EQ(header.cellBank, res.cells);
    EXPECT_EQ(header.cellAnimBank, res.anims);
    EXPECT_EQ(header.bgPriority, 2);
    EXPECT_EQ(header.charData, nullptr);
    EXPECT_EQ(header.multiCellBank, nullptr);
    EXPECT_EQ(header.multiCellAnimBank, nullptr);
    EXPECT_EQ(header.vramTransfer, 0);
    TradeSpriteRes_Free(&res);
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_SCENE_HEAP_ID), 0u);

    // Missing and damaged members leave the banks empty.
    TradeSpriteRes_LoadCells(&res, 93, 5, 30);
    EXPECT_EQ(res.cells, nullptr);
    EXPECT_EQ(res.anims, nullptr);
    TradeSpriteRes_Free(&res);
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_SCENE_HEAP_ID), 0u);
    Heap_Destroy(TRADE_ANIM_SCENE_HEAP_ID);
}

} // namespace
