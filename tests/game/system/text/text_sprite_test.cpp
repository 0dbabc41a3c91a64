// Text sprites from synthetic cell banks (archive 35): the layouts as a
// table and their cover of every window size, the tiles each piece takes
// in each object mapping, the window's tiles in VRAM, moving, failures,
// and a printed two-line window shown on the sub screen, moved and
// reprinted, compared with the PNG golden beside this file.
#include "game/system/text/text_sprite.h"

#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"
#include "sim/sim_host.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/text_sprite_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
// The setup, the text sprites and the leak checks all use this one heap, so a block that is not
// given back shows up in its block count.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// The palette is pushed after the shapes' cell banks, so its member number equals the shape count.
// This holds only while there is exactly one bank per shape.
constexpr u32 kPaletteMember = TEXT_SPRITE_SHAPE_COUNT;

// A piece's place and size in tiles, not pixels. The defaulted equality lets whole vectors be
// compared, so the order of the pieces counts as well as their shapes.
struct Piece {
    u32 x, y, w, h;
    bool operator==(const Piece &) const = default;
};

// Copies a layout's pieces out and frees the layout before returning, so callers own nothing. A
// refused layout gives an empty list, which then fails the caller's comparison instead of crashing
// it.
std::vector<Piece> Layout(u32 width, u32 height)
{
    std::vector<Piece> pieces;
    TextSpriteLayout *layout = TextSprite_NewLayoutOfSize(width, height, kHeap);
    if (layout == nullptr) {
        return pieces;
    }
    for (u32 i = 0; i < layout->count; i++) {
        const TextSpriteLayoutPiece &p = layout->pieces[i];
        // The layout stores a shape number; the width and height are looked up so that the tables
        // can be read in tiles.
        pieces.push_back({ p.tileX, p.tileY, TextSprite_GetShapeWidth(p.shape), TextSprite_GetShapeHeight(p.shape) });
    }
    TextSprite_FreeLayout(layout);
    return pieces;
}

class TextSpriteLayoutTest : public testing::Test {
protected:
    // Fresh heaps for each test let the coverage test expect a block count of exactly zero at its
    // end.
    void SetUp() override { test::ResetGameHeaps(); }
};

TEST_F(TextSpriteLayoutTest, WindowsAreCutIntoTheseShapes)
{
    // The order of the pieces matters because their tiles are stored in that order. For 11 x 8,
    // the 8 x 8 piece leaves a strip 3 wide: two 2 x 4 pieces go down it, then the last column is
    // filled bottom first, (10, 4) before (10, 0).
    const struct {
        u32 width, height;
        std::vector<Piece> pieces;
    } cases[] = {
        { 12, 2, { { 0, 0, 4, 2 }, { 4, 0, 4, 2 }, { 8, 0, 4, 2 } } },
        { 10, 2, { { 0, 0, 4, 2 }, { 4, 0, 4, 2 }, { 8, 0, 2, 2 } } },
        { 3, 3, { { 0, 0, 2, 2 }, { 2, 0, 1, 2 }, { 0, 2, 2, 1 }, { 2, 2, 1, 1 } } },
        { 1, 1, { { 0, 0, 1, 1 } } },
        { 8, 8, { { 0, 0, 8, 8 } } },
        { 12, 8, { { 0, 0, 8, 8 }, { 8, 0, 4, 8 } } },
        // Two narrow places pending at once: each is covered.
        { 11, 8, { { 0, 0, 8, 8 }, { 8, 0, 2, 4 }, { 8, 4, 2, 4 }, { 10, 4, 1, 4 }, { 10, 0, 1, 4 } } },
        // A window 3 wide has bands of 4.
        { 3, 8, { { 0, 0, 2, 4 }, { 2, 0, 1, 4 }, { 0, 4, 2, 4 }, { 2, 4, 1, 4 } } },
        { 9, 8, { { 0, 0, 8, 8 }, { 8, 0, 1, 4 }, { 8, 4, 1, 4 } } },
        { 10, 9, { { 0, 0, 8, 8 }, { 8, 0, 2, 4 }, { 8, 4, 2, 4 }, { 0, 8, 4, 1 }, { 4, 8, 4, 1 }, { 8, 8, 2, 1 } } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Layout(c.width, c.height), c.pieces) << c.width << " x " << c.height;
    }
}

TEST_F(TextSpriteLayoutTest, EveryWindowSizeIsCoveredOnceByShapesThatFit)
{
    // All 768 sizes from 1 x 1 to 32 x 24 are tried, which also reaches the leftover strips that
    // the table above does not list.
    for (u32 h = 1; h <= 24; h++) {
        for (u32 w = 1; w <= 32; w++) {
            std::vector<int> covered(w * h, 0);
            for (const Piece &p : Layout(w, h)) {
                // These two bounds are asserts because the counting below indexes by y * w + x: a
                // piece past the edge would write outside the vector.
                ASSERT_LE(p.x + p.w, w) << w << " x " << h;
                ASSERT_LE(p.y + p.h, h) << w << " x " << h;
                for (u32 y = p.y; y < p.y + p.h; y++) {
                    for (u32 x = p.x; x < p.x + p.w; x++) {
                        covered[y * w + x]++;
                    }
                }
            }
            // A 0 here is a gap and a 2 is an overlap. A size with no layout at all leaves only
            // zeros and fails too.
            EXPECT_EQ(covered, std::vector<int>(w * h, 1)) << w << " x " << h;
        }
    }
    // Every layout made in the loops has been freed again.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(TextSpriteLayoutTest, PiecesTakeAtLeastTheMappingsUnitOfTiles)
{
    // 3 x 3: pieces of 4, 2, 2 and 1 tiles.
    const struct {
        // The mapping sets the smallest step between pieces: 1 tile at 32K, 2 at 64K, 4 at 128K
        // and 8 at 256K. The pieces of 4, 2, 2 and 1 tiles therefore take 4 + 2 + 2 + 2 = 10 tiles
        // at 64K, 4 x 4 = 16 at 128K and 4 x 8 = 32 at 256K.
        u32 mapping;
        u32 bytes;
    } cases[] = { { G2D_MAPPING_2D, 9 * 32 }, { G2D_MAPPING_1D_32K, 9 * 32 }, { G2D_MAPPING_1D_64K, 10 * 32 },
        { G2D_MAPPING_1D_128K, 16 * 32 }, { G2D_MAPPING_1D_256K, 32 * 32 } };
    TextSpriteLayout *layout = TextSprite_NewLayoutOfSize(3, 3, kHeap);
    ASSERT_NE(layout, nullptr);
    for (const auto &c : cases) {
        DisplayRegisters.sub.dispcnt = c.mapping;
        // The main screen stays at 256K while the sub screen's mapping changes. The constant 32
        // tiles for screen 1 show that each screen's size comes from its own register.
        DisplayRegisters.main.dispcnt = G2D_MAPPING_1D_256K;
        EXPECT_EQ(TextSprite_GetLayoutCharSize(layout, 2), c.bytes) << std::hex << c.mapping;
        EXPECT_EQ(TextSprite_GetLayoutCharSize(layout, 1), 32u * 32) << std::hex << c.mapping;
    }
    TextSprite_FreeLayout(layout);
    // The registers are global and were overwritten whole, so they are cleared for the tests that
    // follow.
    DisplayRegisters.main.dispcnt = 0;
    DisplayRegisters.sub.dispcnt = 0;
}

TEST_F(TextSpriteLayoutTest, AZeroSizedWindowHasNoLayout)
{
    test::AssertCounter asserts;
    EXPECT_EQ(TextSprite_NewLayoutOfSize(0, 2, kHeap), nullptr);
    EXPECT_EQ(TextSprite_NewLayoutOfSize(4, 0, kHeap), nullptr);
    EXPECT_EQ(TextSprite_NewLayout(nullptr, kHeap), nullptr);
    // One assert for each refused call: no width, no height and no window.
    EXPECT_EQ(asserts.count(), 3);
}

// The shapes' cells with the text palette after them, the default
// animation and the fonts.
void WriteDataTree()
{
    using test::Rgb15;
    // The order of this vector is the member numbering of the archive: the shapes first, then the
    // palette at kPaletteMember.
    std::vector<Bytes> members = test::TextSpriteShapeCellBanks();
    // The text colours: dark letters, grey shadows, a pale background.
    members.push_back(test::PaletteFile({ 0, Rgb15(3, 3, 8), Rgb15(16, 16, 20), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        Rgb15(31, 29, 20) }));
    test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(members));
    test::AnimBankDesc anims;
    // One sequence with a single looping frame is enough, as text sprites here stand still.
    anims.sequences.push_back(test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)));
    test::WriteDemoFontArchive();
}

// A sprite system with the text palette on both screens, a text-sprite
// manager, and an offscreen window to print into.
struct TextSpriteScreen {
    SpriteSystem *system = nullptr;
    SpriteManager *manager = nullptr;
    TextSpriteManager *textSprites = nullptr;
    BgConfig *config = nullptr;
    Window window {};

    // Builds everything in order of need: the banks and data files come before the font, the
    // sprite system and the palettes that use them. Returns false if the resources, a palette, the
    // manager or the window's pixels could not be made.
    bool SetUp(u8 width, u8 height)
    {
        // The display images and heaps start afresh.
        test::ResetTextSystems();
        GX_ResetBankState();
        GX_SetBankForObj(GX_VRAM_F | GX_VRAM_G);
        GX_SetBankForSubObj(GX_VRAM_I);
        WriteDataTree();
        Font_InitManager();
        Font_Load(0, kHeap);
        VramTransfer_Init(32, kHeap);
        system = SpriteSystem_New(kHeap);
        SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        SpriteCharTemplate chars { 48, 0x4000, 0x2000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(system, &rendering, &chars, 16);
        manager = SpriteSystem_NewManager(system);
        SpriteSystem_InitSpriteList(system, manager, 32);
        const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 2, 1, 1, 0, 0 };
        // The chain stops at the first failure, so no palette is loaded without its resource
        // lists. The last argument of each load is the palette's id, 0 for the main screen and 1
        // for the sub screen, which Template uses to find the proxy.
        if (!SpriteSystem_InitResources(system, manager, capacities)
            || SpriteSystem_LoadPalette(system, manager, TEXT_SPRITE_ARCHIVE_ID, kPaletteMember, 0, 1,
                   VRAM_KIND_MAIN_OBJ, 0) < 0
            || SpriteSystem_LoadPalette(system, manager, TEXT_SPRITE_ARCHIVE_ID, kPaletteMember, 0, 1,
                   VRAM_KIND_SUB_OBJ, 1) < 0) {
            return false;
        }
        // Room for two text sprites, which the parent test fills to see a third refused.
        textSprites = TextSprite_NewManager(2, kHeap);
        config = Bg_NewConfig(kHeap);
        Window_Init(&window);
        Window_AddOffscreen(config, &window, width, height, 0, 15);
        return textSprites != nullptr && window.pixels != nullptr;
    }

    // The template points at this struct's own window, so the struct must outlive it and stay in
    // place. Screen 2 is the sub screen and takes palette 1; any other value takes palette 0.
    TextSpriteTemplate Template(s32 screen, s32 x, s32 y)
    {
        TextSpriteTemplate t {};
        t.manager = textSprites;
        t.window = &window;
        t.list = SpriteSystem_GetSpriteList(manager);
        t.paletteProxy = SpriteSystem_GetPaletteProxy(manager, screen == 2 ? 1 : 0);
        // A byte offset into the screen's OBJ memory, here 32 tiles of 32 bytes. A second text
        // sprite on the same screen needs another offset, or it would overwrite the first one's
        // tiles.
        t.charOffset = 0x400;
        t.x = x;
        t.y = y;
        t.screen = screen;
        t.heapId = kHeap;
        return t;
    }

    void Print(const std::string &first, const std::string &second)
    {
        // Filling with colour 15, the pale background, wipes the earlier text, so a reprint does
        // not mix with old letters.
        Window_FillColor(&window, 15);
        for (const auto &[text, y] : { std::pair { first, 8u }, std::pair { second, 32u } }) {
            String *s = String_New(64, kHeap);
            test::Codes codes = test::GameText(text);
            String_CopyChars(s, codes.data());
            // Instant printing draws the text within this call, which is why the string can be
            // freed on the next line.
            TextPrinter_Add(&window, 0, s, 4, y, TEXT_PRINTER_INSTANT, nullptr);
            String_Free(s);
        }
    }

    // Callers delete their text sprites first. The sprite manager goes before the system, because
    // freeing it still needs the system.
    void Free()
    {
        Window_Remove(&window);
        Heap_Free(config);
        TextSprite_FreeManager(textSprites);
        SpriteSystem_FreeManager(system, manager);
        SpriteSystem_Free(system);
        VramTransfer_Free();
    }
};

// Each piece's tiles, row by row, from the window into VRAM; every piece a
// sprite at its tile offset; deleting gives the slot and the blocks back.
TEST(TextSprite, PiecesCopyTheWindowsTilesAndSitAtTheirOffsets)
{
    test::TempDir dir;
    TextSpriteScreen screen;
    ASSERT_TRUE(screen.SetUp(11, 8));
    u8 *pixels = static_cast<u8 *>(screen.window.pixels);
    // Each tile is filled with its own number plus one, row * 11 + column + 1, so any byte in VRAM
    // tells which window tile it came from. The 88 values fit in a byte and are never 0.
    for (u32 tile = 0; tile < 11 * 8; tile++) {
        std::memset(pixels + tile * 32, static_cast<int>(tile + 1), 32);
    }
    DisplayRegisters.sub.dispcnt |= DISPCNT_OBJ_CHAR_1D;
    // Counted after the setup, so only the text sprite's own blocks are measured.
    u32 blocks = Heap_GetBlockCount(kHeap);
    TextSpriteTemplate t = screen.Template(2, 20, 30);
    TextSprite *text = TextSprite_New(&t);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->pieceCount, 5);
    // The five pieces hold 64 + 8 + 8 + 4 + 4 = 88 tiles, with no padding in the 32K mapping.
    EXPECT_EQ(TextSprite_GetCharSize(&screen.window, 2, kHeap), 88u * 32);
    const u8 *vram = test::ObjImage(1) + t.charOffset;
    // The 8 x 8 piece's row 1 is window row 1; then the 2 x 4 at (8, 0).
    EXPECT_EQ(vram[0], 1);
    // Tile 8 of the piece is its row 1, column 0, and 1 * 11 + 0 + 1 = 12. A straight copy that
    // ignored the window's width would give 9.
    EXPECT_EQ(vram[8 * 32], 12);
    EXPECT_EQ(vram[63 * 32], 8 * 11 - 3);
    EXPECT_EQ(vram[64 * 32], 9);
    EXPECT_EQ(vram[65 * 32], 10);
    EXPECT_EQ(vram[66 * 32], 20);
    // The fifth piece, the 1 x 4 at (10, 0), last.
    EXPECT_EQ(vram[84 * 32], 11);
    // The last byte of the last tile: row 3, column 10 of the window, so the copy reaches the very
    // end.
    EXPECT_EQ(vram[87 * 32 + 31], 3 * 11 + 11);
    // The pieces' tile offsets times 8, in layout order: the fourth piece at tile (10, 4) sits at
    // pixel (80, 32).
    const s32 expected[5][2] = { { 0, 0 }, { 64, 0 }, { 64, 32 }, { 80, 32 }, { 80, 0 } };
    for (s32 i = 0; i < 5; i++) {
        const FixedVec3 *p = Sprite_GetPosition(text->pieces[i].sprite);
        EXPECT_EQ(p->x, (20 + expected[i][0]) * 4096) << i;
        // Positions are fixed point with 4096 to the pixel, and sprites of the sub screen lie 192
        // lines further down.
        EXPECT_EQ(p->y, (192 + 30 + expected[i][1]) * 4096) << i;
    }
    TextSprite_SetPosition(text, -4, 100);
    s32 x = 0;
    s32 y = 0;
    TextSprite_GetPosition(text, &x, &y);
    EXPECT_EQ(x, -4);
    EXPECT_EQ(y, 100);
    // The fourth piece keeps its offset of (80, 32): -4 + 80 = 76 and 100 + 32 = 132. The position
    // read back above leaves out the 192 lines.
    EXPECT_EQ(Sprite_GetPosition(text->pieces[3].sprite)->x, 76 * 4096);
    EXPECT_EQ(Sprite_GetPosition(text->pieces[3].sprite)->y, (192 + 132) * 4096);
    TextSprite_Delete(text);
    EXPECT_EQ(screen.textSprites->slots[0].pieces, nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    screen.Free();
}

TEST(TextSprite, PiecesFollowAParentSprite)
{
    test::TempDir dir;
    TextSpriteScreen screen;
    // A window of 4 x 2 tiles is a single piece, so one sprite stands for the whole text.
    ASSERT_TRUE(screen.SetUp(4, 2));
    TextSpriteTemplate t = screen.Template(1, 0, 0);
    TextSprite *parentText = TextSprite_New(&t);
    ASSERT_NE(parentText, nullptr);
    Sprite *parent = parentText->pieces[0].sprite;
    const FixedVec3 at { 50 * 4096, 60 * 4096, 0 };
    Sprite_SetPosition(parent, &at);
    t.parent = parent;
    t.x = 3;
    t.y = 4;
    // The first text takes 8 tiles, 256 bytes from 0x400, so this offset keeps the two apart.
    t.charOffset = 0x800;
    TextSprite *child = TextSprite_New(&t);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Sprite_GetPosition(child->pieces[0].sprite)->x, 53 * 4096);
    const FixedVec3 moved { 70 * 4096, 10 * 4096, 0 };
    Sprite_SetPosition(parent, &moved);
    // With a parent, x and y are an offset from it: 70 + 3 = 73 and 10 + 4 = 14.
    TextSprite_FollowParent(child);
    EXPECT_EQ(Sprite_GetPosition(child->pieces[0].sprite)->x, 73 * 4096);
    EXPECT_EQ(Sprite_GetPosition(child->pieces[0].sprite)->y, 14 * 4096);
    {
        // Both slots taken: a third is refused.
        test::AssertCounter asserts;
        EXPECT_EQ(TextSprite_New(&t), nullptr);
        EXPECT_EQ(asserts.count(), 1);
    }
    // The child goes first, as it refers to a sprite that belongs to the parent text.
    TextSprite_Delete(child);
    TextSprite_Delete(parentText);
    screen.Free();
}

TEST(TextSprite, ThePrintedWindowMovedAndReprintedMatchesTheGolden)
{
    test::TempDir dir;
    // The drawing runs in a child process, which reports through its exit code: 10 for a failed
    // setup, 11 for no text sprite, otherwise the result of the comparison.
    test::ChildResult child = test::ForkRun([] {
        test::OpenCaptureWindow();
        TextSpriteScreen screen;
        if (!screen.SetUp(11, 8)) {
            std::printf("the screen did not set up\n");
            return 10;
        }
        GlobalOam_HideAllMain(kHeap);
        GlobalOam_HideAllSub(kHeap);
        DisplayRegisters.sub.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        test::SetBgColor(0, 0, test::Rgb15(4, 4, 10));
        test::SetBgColor(1, 0, test::Rgb15(6, 14, 10));
        screen.Print("Hello there", "Two lines");
        TextSpriteTemplate t = screen.Template(2, 24, 40);
        // The layout is made here and stays the caller's: it serves both the creation and the
        // later update, and is freed after the text sprite.
        TextSpriteLayout *layout = TextSprite_NewLayout(&screen.window, kHeap);
        TextSprite *text = TextSprite_NewFromLayout(&t, layout);
        if (text == nullptr) {
            std::printf("no text sprite\n");
            return 11;
        }
        // One frame in working order: sprites are updated and queued transfers run before the OAM
        // is sent and the host draws. The comparison below calls it again, so it must be
        // repeatable.
        auto frame = [&screen] {
            SpriteSystem_UpdateSprites(screen.manager);
            VramTransfer_RunAll();
            SpriteSystem_TransferOam();
            SIM_RunHostFrame();
            SIM_EndVBlank();
        };
        frame();
        TextSprite_SetPosition(text, 120, 100);
        screen.Print("Moved along", "and new text");
        // Printing changes only the window's pixels; this copies them to the sprite's tiles. The
        // same layout must be used, since it decides which window tiles go to which piece.
        TextSprite_UpdateFromWindow(text, layout, &screen.window, kHeap);
        frame();
        int result = test::CompareEachCompositorWithGolden(frame, test::GoldenPath(__FILE__, "text_sprites.png"));
        // Flushed so that messages still in the buffer reach the output shown by the parent's
        // checks.
        std::fflush(stdout);
        TextSprite_Delete(text);
        TextSprite_FreeLayout(layout);
        screen.Free();
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
