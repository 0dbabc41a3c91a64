// The sprite layer over synthetic archives and list files: the OBJ VRAM
// managers, resources and headers, sprites and their lists, the global OAM
// pair with its surfaces, and cell transfers.
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "heap/exp_heap.h"
#include "reg/reg_display.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/sprite_list_builder.h"
#include "support/temp_dir.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kArchive = 27;
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The values are the member numbers inside the archive, so the order here is the order in which
// the files are stored. MEMBER_COUNT sizes the archive; the tests use 99 as a number past its end.
enum Member : u32 {
    CHARS,           // 2 x 2 tiles
    PALETTE,         // one line
    CELLS,           // cell 0: one 16 x 16 OBJ inside its rectangle; cells 1-2 the same
    ANIMS,           // sequence 0 cells 0,1,2 of 1 frame each, looping; sequence 1 cell 2
    TRANSFER_CHARS,  // 3 cells' characters for per-frame transfer
    TRANSFER_CELLS,  // cells whose characters lie at 0, 128, 256 of them
    MULTI_CELLS,
    MULTI_CELL_ANIMS,
    NOT_A_FILE,
    MEMBER_COUNT
};

// Three equal cells with one OBJ each. A 16 x 16 OBJ in 16 colours has four characters of 32
// bytes, 128 in total, so the transfer slices start at 0, 128 and 256, and the transfer area needs
// room for one slice only.
Bytes CellBankFile(bool transfer)
{
    test::CellBankDesc desc;
    desc.bounds = true;
    for (u32 i = 0; i < 3; i++) {
        test::CellDesc cell;
        cell.attributes = CELL_USE_BOUNDING_RECT;
        cell.oams.push_back({ 0x0000, 0x4000, static_cast<u16>(transfer ? 0 : 0) });
        cell.maxX = 16;
        cell.maxY = 16;
        cell.transferOffset = i * 128;
        cell.transferSize = 128;
        desc.cells.push_back(cell);
    }
    desc.transfer = transfer;
    desc.transferAreaSize = 128;
    return test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(desc));
}

// Sequence 0 gives each cell one frame, so advancing by a single frame moves from cell 0 to cell
// 1. The same file also serves as the default animation bank.
Bytes AnimBankFile()
{
    test::AnimBankDesc desc;
    desc.sequences.push_back(test::SequenceOfDurations({ 1, 1, 1 }, ANIM_PLAY_FORWARD_LOOP));
    test::AnimSequenceDesc second;
    test::AnimFrameDesc frame;
    frame.index = 2;
    second.frames.push_back(frame);
    desc.sequences.push_back(second);
    return test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(desc));
}

// 2 x 6 characters of 32 bytes are 384 bytes, three slices of 128. The bytes count up from 1, so
// the first byte of a copied slice tells which slice it was: slice 1 starts with 129.
Bytes TransferCharsFile()
{
    test::CharacterDesc desc;
    desc.width = 2;
    desc.height = 6;
    desc.mapping = 0x10;
    desc.characterFormat = 1u << 8;
    desc.pixels = test::CountingBytes(384, 1);
    return test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(desc));
}

// Writes the archive that the loads read and, beside it, the default animation file that a new
// sprite list takes up. Members are stored by their enum value, so a new Member needs its own
// entry here.
void WriteArchive()
{
    std::vector<Bytes> members(MEMBER_COUNT);
    members[CHARS] = test::CharacterFile(2, 2, test::CountingBytes(128, 1));
    std::vector<u16> colors;
    for (u16 i = 0; i < 16; i++) {
        // 0x421 has the lowest bit of red, green and blue set, so colour i is a grey of level i.
        // The largest, 15 * 0x421 = 0x3DEF, still fits 15 bits.
        colors.push_back(static_cast<u16>(i * 0x421));
    }
    members[PALETTE] = test::PaletteFile(colors);
    members[CELLS] = CellBankFile(false);
    members[ANIMS] = AnimBankFile();
    members[TRANSFER_CHARS] = TransferCharsFile();
    members[TRANSFER_CELLS] = CellBankFile(true);
    test::MultiCellDesc multiCell;
    multiCell.nodes.push_back({ 0, -8, 0, 0 });
    multiCell.nodes.push_back({ 1, 8, 0, 0 });
    multiCell.cellAnimationCount = 2;
    members[MULTI_CELLS] = test::G2dFile(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData({ multiCell }));
    test::AnimBankDesc multiAnims;
    multiAnims.sequences.push_back(test::SequenceOfDurations({ 4 }, ANIM_PLAY_FORWARD_LOOP));
    members[MULTI_CELL_ANIMS] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(multiAnims));
    members[NOT_A_FILE] = Bytes(40, 0x5A);
    test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive(members));
    test::WriteDataFile("data/clact_default.NANR", AnimBankFile());
}

// Gives each screen one 128 KiB bank for OBJ. The 131072 in the expectations below rests on this
// choice, and tests that want other sizes reset the bank state and choose again.
void SetUpBanks()
{
    test::ResetDisplayHardware();
    GX_ResetBankState();
    GX_SetBankForObj(GX_VRAM_B);
    GX_SetBankForSubObj(GX_VRAM_D);
}

// Base of all the tests here: fresh display state, heaps and archive each time. The temporary
// directory is a member, so it exists before SetUp writes the files and goes away only after
// TearDown has run.
class SpriteLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpBanks();
        test::ResetGameHeaps();
        WriteArchive();
    }
    void TearDown() override
    {
        // Some tests free these managers themselves and others never create them, so both calls
        // must cope with there being none. The OAM pair is asked for first instead.
        CharTransfer_Free();
        PlttTransfer_Free();
        if (GlobalOam_Exists()) {
            GlobalOam_Free();
        }
    }
    test::TempDir dir_;
};

// ---- The OBJ VRAM managers ----

void InitChars(u32 mainBlockBytes, u32 mode)
{
    // Only the main screen gets a block region, which lies at the end of its space; the linear
    // region takes what is in front of it. With mainBlockBytes 0, both screens are wholly linear.
    CharTransferTemplate charTemplate { 8, mainBlockBytes, 0, kHeap };
    CharTransfer_Init(&charTemplate, mode, mode);
    CharTransfer_ResetAll();
}

// One search in the block region. Units are counted from the start of that region, and each is 32
// bytes in the mapping mode used.
struct BlockCase {
    const char *name;
    std::vector<s32> takenUnits;
    s32 units;
    s32 expectedUnit;  // -1 = refused
};

// 320 bytes make ten units, 0 to 9. With unit 1 taken, a request for two skips unit 0, since that
// gap holds just one, and gets 2. With 0 to 7 taken, units 8 and 9 satisfy a request for two but
// not for three.
TEST_F(SpriteLayer, BlockRegionGivesTheFirstFittingRun)
{
    const BlockCase cases[] = {
        { "all free, whole region", {}, 10, 0 },
        { "unit 1 taken, one unit", { 1 }, 1, 0 },
        { "unit 1 taken, two units", { 1 }, 2, 2 },
        { "units 0-7 taken, two units", { 0, 1, 2, 3, 4, 5, 6, 7 }, 2, 8 },
        { "units 0-7 taken, three units", { 0, 1, 2, 3, 4, 5, 6, 7 }, 3, -1 },
        { "all free, eleven units", {}, 11, -1 },
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        InitChars(320, 0);
        s32 linearEnd = CharTransfer_GetLinearEnd(1);
        EXPECT_EQ(linearEnd, 131072 - 320);
        for (s32 unit : c.takenUnits) {
            // Ranges are reserved by their offset in the whole OBJ space, so the region's start
            // must be added to the unit's own offset.
            CharTransfer_ReserveRange(linearEnd + unit * 32, 32, 1);
        }
        CharTransferRange range {};
        int ok = CharTransfer_AllocSpace(c.units * 32, true, 1, &range);
        EXPECT_EQ(ok != 0, c.expectedUnit >= 0);
        if (ok) {
            EXPECT_EQ((range.offset - linearEnd) / 32, c.expectedUnit);
            // The last unit of the run is checked, which shows that the allocation marked its
            // whole length and not just its first unit.
            EXPECT_TRUE(CharTransfer_IsUnitTaken(1, c.expectedUnit + c.units - 1));
        }
        CharTransfer_Free();
    }
}

TEST_F(SpriteLayer, LinearRegionEndsExactlyAtTheLinearEnd)
{
    // Leaves a linear region of exactly 1024 bytes in front of the block region, so that one
    // request can fill it to the last byte.
    InitChars(131072 - 1024, 0);
    CharTransferRange range {};
    EXPECT_EQ(CharTransfer_AllocSpace(1024, false, 1, &range), 1);
    EXPECT_EQ(CharTransfer_GetLinearCursor(1), 1024);
    CharTransfer_Free();
    // A fresh manager, so the request starts at cursor 0 again. 1025 bytes are one too many, and
    // the refusal must leave the cursor where it was.
    InitChars(131072 - 1024, 0);
    EXPECT_EQ(CharTransfer_AllocSpace(1025, false, 1, &range), 0);
    EXPECT_EQ(CharTransfer_GetLinearCursor(1), 0);
    // A range wholly in the linear region marks nothing.
    CharTransfer_ReserveRange(0, 512, 1);
    EXPECT_FALSE(CharTransfer_IsUnitTaken(1, 0));
    CharTransfer_Free();

    // A 128-byte unit: 40 bytes, then 8 bytes at 128, the cursor at 256.
    InitChars(0, G2D_MAPPING_1D_128K);
    // Linear allocations are rounded up to the mapping's unit, because a character name can only
    // point to the start of a unit. The 40 bytes therefore use up 128, and the next request begins
    // there.
    EXPECT_EQ(CharTransfer_GetUnitSize(1), 128);
    EXPECT_EQ(CharTransfer_AllocSpace(40, false, 1, &range), 1);
    EXPECT_EQ(range.offset, 0);
    EXPECT_EQ(CharTransfer_AllocSpace(8, false, 1, &range), 1);
    EXPECT_EQ(range.offset, 128);
    EXPECT_EQ(CharTransfer_GetLinearCursor(1), 256);
}

TEST_F(SpriteLayer, VramSizesFollowTheBankMasks)
{
    const struct {
        u32 mainBanks;
        u32 subBanks;
        s32 mainSize;
        s32 subSize;
    } cases[] = {
        { GX_VRAM_A, GX_VRAM_D, 131072, 131072 },
        { GX_VRAM_A | GX_VRAM_B, GX_VRAM_I, 262144, 16384 },
        { GX_VRAM_E, 0, 65536, 0 },
        { GX_VRAM_F, 0, 16384, 0 },
        { GX_VRAM_E | GX_VRAM_G, 0, 81920, 0 },
        { GX_VRAM_F | GX_VRAM_G, 0, 32768, 0 },
        { GX_VRAM_E | GX_VRAM_F | GX_VRAM_G, 0, 98304, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mainBanks);
        GX_ResetBankState();
        GX_SetBankForObj(c.mainBanks);
        GX_SetBankForSubObj(c.subBanks);
        // Without a block region the linear end equals the size of the whole space, which makes it
        // a way to read that size.
        InitChars(0, 0);
        EXPECT_EQ(CharTransfer_GetLinearEnd(1), c.mainSize);
        EXPECT_EQ(CharTransfer_GetLinearEnd(2), c.subSize);
        CharTransfer_Free();
    }
}

// A 1D mapping's names reach 1,024 units: with a larger bank, the block
// region still ends where the names end, so a freeable area's name never
// wraps onto other characters (a cursor placed past 32 KiB never showed).
TEST_F(SpriteLayer, TheBlockRegionEndsWhereTheMappingsNamesReach)
{
    // The reach is 1024 names times the unit: 32 bytes give 32768 and 128 bytes give 131072. The
    // smaller of reach and bank size counts, so banks A and B with 256 KiB still end at 131072 in
    // the 128K mode, while bank F ends at its own 16384.
    const struct {
        u32 mainBanks;
        u32 mode;
        s32 reach;
    } cases[] = {
        { GX_VRAM_B, G2D_MAPPING_1D_32K, 32768 },
        { GX_VRAM_B, G2D_MAPPING_1D_64K, 65536 },
        { GX_VRAM_B, G2D_MAPPING_1D_128K, 131072 },
        { GX_VRAM_A | GX_VRAM_B, G2D_MAPPING_1D_128K, 131072 },
        { GX_VRAM_A | GX_VRAM_B, G2D_MAPPING_1D_256K, 262144 },
        { GX_VRAM_F, G2D_MAPPING_1D_32K, 16384 },  // the bank is the smaller
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.mainBanks);
        GX_ResetBankState();
        GX_SetBankForObj(c.mainBanks);
        GX_SetBankForSubObj(GX_VRAM_D);
        InitChars(2048, c.mode);
        const s32 unit = CharTransfer_GetUnitSize(1);
        EXPECT_EQ(CharTransfer_GetLinearEnd(1), c.reach - 2048);
        CharTransferRange range {};
        // Asks for the whole block region at once, so the end of the returned range is the end of
        // the region. In the first case it runs from 30720 to 32768, and its last byte lies in
        // unit 1023.
        ASSERT_EQ(CharTransfer_AllocSpace(2048, true, 1, &range), 1);
        EXPECT_EQ(range.offset + range.size, c.reach);
        EXPECT_LT((range.offset + range.size - 1) / unit, 1024) << "the last character's name fits 10 bits";
        CharTransfer_Free();
    }
    // A block region of the whole reach keeps the bank's layout, so the
    // permanent characters of such screens still have their region.
    GX_ResetBankState();
    GX_SetBankForObj(GX_VRAM_B);
    // 0x8000 is the full 32 KiB reach of this mode. Ending at the reach would leave a linear
    // region of 0 bytes; instead the region sits at the end of the bank and 98304 bytes stay
    // linear.
    InitChars(0x8000, G2D_MAPPING_1D_32K);
    EXPECT_EQ(CharTransfer_GetLinearEnd(1), 131072 - 0x8000);
}

// The second template asks for 128-byte units and no block region. Had it been taken, the unit
// size would read 128 and the linear end would have moved to the end of the bank.
TEST_F(SpriteLayer, ASecondInitKeepsTheFirstManager)
{
    InitChars(320, 0);
    CharTransferTemplate other { 2, 0, 0, kHeap };
    CharTransfer_Init(&other, G2D_MAPPING_1D_128K, 0);
    EXPECT_EQ(CharTransfer_GetUnitSize(1), 32);
    EXPECT_EQ(CharTransfer_GetLinearEnd(1), 131072 - 320);
}

TEST_F(SpriteLayer, PalettesFindTheFirstFreeLinesAndKeepTheReservedOnes)
{
    u16 colors[256] = {};
    PaletteBlock block { G2D_PALETTE_FORMAT_16, 0, 512, 0, colors };
    PlttTransfer_Init(20, kHeap);
    PlttTransfer_ResetAll();
    // Fourteen requests of one palette each fill palettes 0 to 13, so the next request, for two,
    // can only land at 14.
    for (s32 id = 0; id < 14; id++) {
        PlttTransferRequest request { &block, 1, 1, id };
        ASSERT_TRUE(PlttTransfer_AddFree(&request));
    }
    PlttTransferRequest two { &block, 1, 2, 100 };
    ASSERT_TRUE(PlttTransfer_AddFree(&two));
    EXPECT_EQ(PlttTransfer_GetPaletteIndex(PlttTransfer_GetProxy(100), 1), 14);
    PlttTransfer_Remove(100);

    test::AssertCounter asserts;
    // Palettes 14 and 15 are free again after the removal, but the reservation marks them as used.
    // Together with the fourteen others that makes the mask 0xFFFF, and the same request for two
    // now fails with one assert.
    SpriteRenderer_ReservePalettes14And15(1);
    EXPECT_FALSE(PlttTransfer_AddFree(&two));
    EXPECT_EQ(PlttTransfer_GetUsedMask(1), 0xFFFF);
    EXPECT_EQ(asserts.count(), 1);

    // A count of 1 fits at 15; a count of 2 starting there does not.
    PlttTransfer_Free();
    PlttTransfer_Init(4, kHeap);
    PlttTransfer_ResetAll();
    // One linear request for fifteen palettes covers 0 to 14 and leaves 15 as the only free one.
    PlttTransferRequest fifteen { &block, 1, 15, 1 };
    ASSERT_TRUE(PlttTransfer_AddLinear(&fifteen));
    PlttTransferRequest one { &block, 1, 1, 2 };
    ASSERT_TRUE(PlttTransfer_AddFree(&one));
    EXPECT_EQ(PlttTransfer_GetPaletteIndex(PlttTransfer_GetProxy(2), 1), 15);
    PlttTransfer_Remove(2);
    // Palette 15 is free once more, but a pair starting there would need a palette 16, so the
    // search must stop at the end instead of running past it.
    PlttTransferRequest pair { &block, 1, 2, 3 };
    EXPECT_FALSE(PlttTransfer_AddFree(&pair));
    // A 256-colour palette is palette 0 wherever it lies.
    PaletteProxy proxy;
    PaletteProxy_Init(&proxy);
    proxy.format = G2D_PIXEL_FORMAT_256_COLORS;
    // In the 16-colour format, offset 96 would mean palette 96 / 32 = 3. The 256-colour format
    // makes the answer 0.
    PaletteProxy_SetVramLocation(&proxy, VRAM_KIND_MAIN_OBJ, 96);
    EXPECT_EQ(PlttTransfer_GetPaletteIndex(&proxy, 1), 0);
}

TEST_F(SpriteLayer, ReplacedDataIsQueuedOnlyForItsArea)
{
    // The replace calls below queue their copies instead of writing at once, so the transfer queue
    // has to exist before them.
    VramTransfer_Init(8, kHeap);
    InitChars(0, 0);
    Bytes pixels(256, 7);
    CharacterData small { 1, 2, 3, 0, 0, 64, pixels.data() };
    CharacterData large { 1, 8, 3, 0, 0, 256, pixels.data() };
    // Screen 3 means both screens. The area is sized by the 64 bytes of the small data, and that
    // size stays the limit when the larger data replaces it.
    CharTransferRequest request { &small, 3, 5, CHAR_TRANSFER_LINEAR };
    ASSERT_TRUE(CharTransfer_Add(&request));
    CharTransfer_ReplaceData(5, &large);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 128u);  // 64 bytes to each screen

    u16 colors[48] = {};
    PaletteBlock palette { G2D_PALETTE_FORMAT_16, 0, 96, 0, colors };
    PlttTransfer_Init(4, kHeap);
    PlttTransfer_ResetAll();
    // The request takes one palette of 32 bytes although the block holds 96, so a replacement may
    // queue only 32: 128 + 32 = 160.
    PlttTransferRequest paletteRequest { &palette, 2, 1, 9 };
    ASSERT_TRUE(PlttTransfer_AddFree(&paletteRequest));
    palette.size = 96;
    PlttTransfer_ReplaceData(9, &palette);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 160u);  // and one palette

    // Run the queue into the images: main and sub characters get 64 bytes, the sub palette 32.
    std::fill(test::ObjImage(0), test::ObjImage(0) + 128, 0);
    // Nothing reaches the images until the queue runs. Byte 63 is the last one of the area and
    // byte 64 the first behind it, so the pair shows that the copy was cut exactly at the area's
    // end.
    VramTransfer_RunAll();
    EXPECT_EQ(test::ObjImage(0)[63], 7);
    EXPECT_EQ(test::ObjImage(0)[64], 0);
    EXPECT_EQ(test::ObjImage(1)[63], 7);
    EXPECT_EQ(test::ObjImage(1)[64], 0);
    VramTransfer_Free();
}

// A queue made with 4 slots accepts three waiting requests, so a caller must ask for one more than
// it needs. Each refusal returns 0 and asserts, and running the queue makes room again.
TEST_F(SpriteLayer, TheTransferQueueOfFourTakesThree)
{
    test::AssertCounter asserts;
    VramTransfer_Init(4, kHeap);
    u8 data[16] = {};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_CHAR, static_cast<u32>(i) * 16, data, 16), 1) << i;
    }
    EXPECT_EQ(VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_CHAR, 0, data, 16), 0);
    EXPECT_EQ(VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_CHAR, 0, data, 16), 0);
    EXPECT_EQ(asserts.count(), 2);
    VramTransfer_RunAll();
    EXPECT_EQ(VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_CHAR, 0, data, 16), 1);
    VramTransfer_Free();
}

// ---- Resources, tables and headers ----

struct Collections {
    // The index is the resource kind: 0 characters, 1 palettes, 2 cell banks, 3 cell animations.
    // The loads and MakeHeader are given the collections by these positions.
    SpriteResourceCollection *kinds[6] {};
    Collections(u32 capacity)
    {
        for (u32 kind = 0; kind < 6; kind++) {
            kinds[kind] = SpriteResource_NewCollection(capacity, kind, kHeap);
        }
    }
    // Frees the collections when the test's scope ends, which is before the fixture's TearDown
    // frees the managers.
    ~Collections()
    {
        for (SpriteResourceCollection *collection : kinds) {
            SpriteResource_FreeCollection(collection);
        }
    }
};

// Each row names archive, member and id, among other values. A row of -2 normally ends the list;
// without it, the length that is passed in must end the reading, and a row that is only partly
// there is dropped.
TEST_F(SpriteLayer, ListFilesLoadWithinTheirLength)
{
    const struct {
        const char *name;
        Bytes file;
        s32 rows;
    } cases[] = {
        { "terminated", test::ResourceListFile(2, { { 27, CELLS, 0, 4, 0, 0 }, { 27, TRANSFER_CELLS, 0, 5, 0, 0 } }), 2 },
        { "empty", test::ResourceListFile(2, {}), 0 },
        { "no -2 row", test::ResourceListFile(2, { { 27, CELLS, 0, 4, 0, 0 } }, false), 1 },
        { "cut mid-row", [] { Bytes b = test::ResourceListFile(2, { { 27, CELLS, 0, 4, 0, 0 }, { 27, ANIMS, 0, 6, 0, 0 } }, false); b.resize(b.size() - 4); return b; }(), 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpriteResourceTable table;
        SpriteResourceTable_Load(c.file.data(), static_cast<u32>(c.file.size()), &table, kHeap);
        EXPECT_EQ(SpriteResourceTable_GetCount(&table), c.rows);
        // A list without rows keeps a null pointer instead of an empty allocation, and loading
        // from such a table and freeing it must still work.
        EXPECT_EQ(table.rows == nullptr, c.rows == 0);
        Collections collections(4);
        EXPECT_EQ(SpriteResource_LoadFromTable(collections.kinds[2], &table, nullptr, kHeap), c.rows);
        // Id 4 belongs to the first row of each list that has rows, so it must be found unless the
        // list is empty.
        EXPECT_EQ(SpriteResource_FindById(collections.kinds[2], 4) != nullptr, c.rows > 0);
        SpriteResourceTable_Free(&table);
    }
}

TEST_F(SpriteLayer, LoadsThatFailLeaveTheCollectionAsItWas)
{
    test::AssertCounter asserts;
    Collections collections(2);
    // Counted once the collections exist, so any difference later would be something a failed load
    // left behind.
    u32 blocks = Heap_GetBlockCount(kHeap);
    // A member that is no resource file, a member past the archive, a kind mismatch.
    EXPECT_EQ(SpriteResource_LoadOther(collections.kinds[2], kArchive, NOT_A_FILE, 0, 1, 2, kHeap), nullptr);
    EXPECT_EQ(SpriteResource_LoadOther(collections.kinds[2], kArchive, 99, 0, 1, 2, kHeap), nullptr);
    EXPECT_EQ(SpriteResource_LoadChars(collections.kinds[2], kArchive, CHARS, 0, 1, 1, kHeap), nullptr);
    // The list says kind 3, while the collection it is loaded into holds kind 2. The table itself
    // loads; the mismatch is refused when its rows are turned into resources.
    Bytes list = test::ResourceListFile(3, { { 27, ANIMS, 0, 4, 0, 0 } });
    SpriteResourceTable table;
    SpriteResourceTable_Load(list.data(), static_cast<u32>(list.size()), &table, kHeap);
    EXPECT_EQ(SpriteResource_LoadFromTable(collections.kinds[2], &table, nullptr, kHeap), 0);
    SpriteResourceTable_Free(&table);
    EXPECT_TRUE(SpriteResource_IsIdUnused(collections.kinds[2], 1));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    // Four loads were refused and each must assert at least once; a load may assert more than once
    // on its way out, so no exact count is asked for.
    EXPECT_GE(asserts.count(), 4);

    // FindById after a removal.
    SpriteResource *cells = SpriteResource_LoadOther(collections.kinds[2], kArchive, CELLS, 0, 7, 2, kHeap);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(SpriteResource_FindById(collections.kinds[2], 7), cells);
    SpriteResource_Remove(collections.kinds[2], cells);
    EXPECT_EQ(SpriteResource_FindById(collections.kinds[2], 7), nullptr);
    EXPECT_TRUE(SpriteResource_IsIdUnused(collections.kinds[2], 7));
}

// Asks for all 128 OAM entries and all 32 affine sets on both screens. The main screen's ranges
// are cut to 4-127 and 1-31 all the same, as the OAM test below shows.
SpriteRenderingTemplate Rendering()
{
    return { { 0, 128, 0, 32, 0, 128, 0, 32 } };
}

// 0x4000 is 16 KiB, half of the 32 KiB that a 1D_32K mapping can name, so the linear region and
// the block region both have room.
SpriteCharTemplate CharsTemplate()
{
    return { 48, 0x4000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
}

TEST_F(SpriteLayer, HeadersNeedTheirResources)
{
    test::AssertCounter asserts;
    SpriteSystem *system = SpriteSystem_New(kHeap);
    SpriteRenderingTemplate rendering = Rendering();
    SpriteCharTemplate chars = CharsTemplate();
    // This also creates the character and palette managers, so it must come before the resource
    // transfers below.
    SpriteSystem_InitRendering(system, &rendering, &chars, 16);
    Collections collections(4);
    SpriteResource *charRes = SpriteResource_LoadChars(collections.kinds[0], kArchive, CHARS, 0, 1, 1, kHeap);
    SpriteResource *palRes = SpriteResource_LoadPalette(collections.kinds[1], kArchive, PALETTE, 0, 1, 2, 1, kHeap);
    ASSERT_TRUE(SpriteResource_TransferChars(charRes));
    ASSERT_TRUE(SpriteResource_TransferPalette(palRes));
    SpriteResource_LoadOther(collections.kinds[2], kArchive, CELLS, 0, 1, 2, kHeap);
    // A palette on the sub screen has no main-screen number.
    EXPECT_EQ(SpriteResource_GetPaletteIndex(palRes, 1), -1);
    EXPECT_EQ(SpriteResource_GetPaletteIndex(palRes, 2), 0);

    SpriteResourceHeader header;
    // An id of -1 means that the header goes without that kind of resource, which is allowed here
    // for the animations and multi-cells. The characters were uploaded, so the header refers to
    // them by proxy and charData stays null.
    EXPECT_TRUE(SpriteResource_MakeHeader(&header, 1, 1, 1, -1, -1, -1, 0, 2, collections.kinds[0], collections.kinds[1],
        collections.kinds[2], collections.kinds[3], nullptr, nullptr));
    EXPECT_NE(header.imageProxy, nullptr);
    EXPECT_EQ(header.charData, nullptr);
    EXPECT_EQ(header.bgPriority, 2);
    SpriteResource_ClearHeader(&header);
    EXPECT_EQ(header.imageProxy, nullptr);
    asserts.reset();
    // Animation id 9 was never loaded. Unlike -1, an id that cannot be found makes the whole
    // header fail, with one assert and with cellBank left null although its own resource exists.
    EXPECT_FALSE(SpriteResource_MakeHeader(&header, 1, 1, 1, 9, -1, -1, 0, 0, collections.kinds[0], collections.kinds[1],
        collections.kinds[2], collections.kinds[3], nullptr, nullptr));
    EXPECT_EQ(header.cellBank, nullptr);
    EXPECT_EQ(asserts.count(), 1);

    // An empty list still gives a valid list object with a count of 0, which has to be freed like
    // any other.
    Bytes none = test::HeaderListFile({});
    SpriteResourceHeaderList *list = SpriteResource_MakeHeaderList(none.data(), static_cast<u32>(none.size()), kHeap,
        collections.kinds[0], collections.kinds[1], collections.kinds[2], collections.kinds[3], nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0u);
    SpriteResource_FreeHeaderList(list);
    SpriteSystem_Free(system);
}

// A screen's second sprite system on the field's managers (a radar, a panel)
// is freed while the field goes on: the field's character and palette
// managers must survive it, or every later load fails.
TEST_F(SpriteLayer, ASystemOnAnotherSystemsManagersLeavesThemWhenFreed)
{
    SpriteSystem *field = SpriteSystem_New(kHeap);
    SpriteRenderingTemplate rendering = Rendering();
    SpriteCharTemplate chars = CharsTemplate();
    SpriteSystem_InitRendering(field, &rendering, &chars, 16);
    ASSERT_TRUE(CharTransfer_Exists());
    ASSERT_TRUE(PlttTransfer_Exists());

    SpriteSystem *guest = SpriteSystem_New(kHeap);
    // The guest does not own the shared OAM pair and managers. The flags must be cleared before
    // SpriteSystem_Free, since they decide there what is released.
    guest->ownsOam = 0;
    guest->ownsTransfers = 0;
    SpriteSystem_FreeManager(guest, SpriteSystem_NewManager(guest));
    SpriteSystem_Free(guest);
    EXPECT_TRUE(CharTransfer_Exists());
    EXPECT_TRUE(PlttTransfer_Exists());
    EXPECT_TRUE(GlobalOam_Exists());

    SpriteSystem_Free(field);
    EXPECT_FALSE(CharTransfer_Exists()) << "the owner still frees them";
    EXPECT_FALSE(PlttTransfer_Exists());
}

// ---- Sprites ----

class SpriteScene : public SpriteLayer {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because it resets the heaps and writes the archive that
        // everything below allocates from and loads.
        SpriteLayer::SetUp();
        system_ = SpriteSystem_New(kHeap);
        SpriteRenderingTemplate rendering = Rendering();
        SpriteCharTemplate chars = CharsTemplate();
        SpriteSystem_InitRendering(system_, &rendering, &chars, 16);
        manager_ = SpriteSystem_NewManager(system_);
        // Capacities by resource kind. The eight palettes leave room for the five loaded here and
        // for the one that LoadSpritePalette adds.
        const u32 capacities[6] = { 4, 8, 4, 4, 2, 2 };
        SpriteSystem_InitResources(system_, manager_, capacities);
        SpriteSystem_InitSpriteList(system_, manager_, 40);
        ASSERT_TRUE(SpriteSystem_LoadChars(system_, manager_, kArchive, CHARS, 0, 3, 1));
        ASSERT_TRUE(SpriteSystem_LoadChars(system_, manager_, kArchive, TRANSFER_CHARS, 0, 3, 2));
        // Palettes 0-4 taken first, so the sprite palette lands at 5.
        for (s32 id = 10; id < 15; id++) {
            // The load returns the palette's number: ids 10 to 14 get 0 to 4.
            ASSERT_EQ(SpriteSystem_LoadPalette(system_, manager_, kArchive, PALETTE, 0, 1, 1, id), id - 10);
        }
        ASSERT_TRUE(SpriteSystem_LoadCellBank(system_, manager_, kArchive, CELLS, 0, 1));
        ASSERT_TRUE(SpriteSystem_LoadCellBank(system_, manager_, kArchive, TRANSFER_CELLS, 0, 2));
        ASSERT_TRUE(SpriteSystem_LoadCellAnimBank(system_, manager_, kArchive, ANIMS, 0, 1));
        list_ = SpriteSystem_GetSpriteList(manager_);
    }
    // The manager goes before its system, and both go before the base TearDown, whose calls then
    // find the character and palette managers already freed.
    void TearDown() override
    {
        SpriteSystem_FreeManager(system_, manager_);
        SpriteSystem_Free(system_);
        SpriteLayer::TearDown();
    }
    // Returns the number of the palette, 5 after SetUp, or -1 when id 1 is already loaded. It is
    // not part of SetUp, so a test must call it before adding sprites that use Template, which
    // names palette id 1.
    s8 LoadSpritePalette()
    {
        return SpriteSystem_LoadPalette(system_, manager_, kArchive, PALETTE, 0, 1, 1, 1);
    }
    // A transfer sprite uses id 2 for characters and cells, but the same palette and animation as
    // a plain one. The 2 after the priority is the palette within the resource, and the two -1
    // mean no multi-cells.
    SpriteHandleTemplate Template(s16 x, s16 y, s32 priority, s32 screen = 1, s32 transfer = 0)
    {
        return { x, y, 0, 0, priority, 2, screen, { transfer ? 2 : 1, 1, transfer ? 2 : 1, 1, -1, -1 }, 0, transfer };
    }
    SpriteSystem *system_ = nullptr;
    SpriteManager *manager_ = nullptr;
    // Belongs to manager_ and is only borrowed here, so TearDown does not delete it separately.
    SpriteList *list_ = nullptr;
};

TEST_F(SpriteScene, DrawingOrderPaletteAndPlacement)
{
    ASSERT_EQ(LoadSpritePalette(), 5);
    EXPECT_EQ(LoadSpritePalette(), -1);  // the id is taken
    std::vector<SpriteHandle *> handles;
    for (s32 priority : { 5, 3, 5, 1 }) {
        SpriteHandleTemplate t = Template(10, 10, priority);
        handles.push_back(SpriteSystem_AddSprite(system_, manager_, &t));
        ASSERT_NE(handles.back()->sprite, nullptr);
    }
    std::vector<Sprite *> order;
    for (Sprite *s = SpriteList_GetFirst(list_); s != nullptr; s = SpriteList_GetNext(list_, s)) {
        order.push_back(s);
    }
    // Lower priorities come first, and equal ones keep the order in which they were added: 1, 3,
    // then the two sprites of priority 5.
    EXPECT_EQ(order, (std::vector<Sprite *> { handles[3]->sprite, handles[1]->sprite, handles[0]->sprite, handles[2]->sprite }));
    // Palette 2 on a resource at 5.
    EXPECT_EQ(Sprite_GetExplicitPalette(handles[0]->sprite), 7);
    EXPECT_EQ(handles[0]->sprite->overwrite & (SPRITE_OVERWRITE_PALETTE | SPRITE_OVERWRITE_PALETTE_OFFSET), SPRITE_OVERWRITE_PALETTE);
    // An explicit palette and a palette offset exclude each other, so setting the offset must also
    // clear the flag for the explicit palette.
    Sprite_SetPaletteOffset(handles[0]->sprite, 1);
    EXPECT_EQ(handles[0]->sprite->overwrite & (SPRITE_OVERWRITE_PALETTE | SPRITE_OVERWRITE_PALETTE_OFFSET), SPRITE_OVERWRITE_PALETTE_OFFSET);
    // Setting the same priority moves it behind the others of that priority.
    Sprite_SetPriority(handles[0]->sprite, 5);
    EXPECT_EQ(SpriteList_GetNext(list_, handles[1]->sprite), handles[2]->sprite);

    // Screen 2 at y 10: 202 in the plane, 10 read back.
    SpriteHandleTemplate sub = Template(20, 10, 0, 2);
    SpriteHandle *onSub = SpriteSystem_AddSprite(system_, manager_, &sub);
    ASSERT_NE(onSub->sprite, nullptr);
    // Positions are fixed-point with 4096 as 1. The sub screen's surface begins 192 lines down the
    // plane, so y 10 is stored as 10 + 192 = 202, and the handle's getter takes the 192 off again.
    EXPECT_EQ(Sprite_GetPosition(onSub->sprite)->y, 202 * 4096);
    s16 x = 0, y = 0;
    SpriteHandle_GetPosition(onSub, &x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    // The float factors become the same fixed-point values: 1.5 * 4096 = 6144 and 0.5 * 4096 =
    // 2048.
    SpriteHandle_SetAffineScale(onSub, 1.5f, 0.5f);
    EXPECT_EQ(Sprite_GetAffineScale(onSub->sprite)->x, 6144);
    EXPECT_EQ(Sprite_GetAffineScale(onSub->sprite)->y, 2048);
    Sprite_SetRotation(onSub->sprite, 0xF000);
    // Rotation is a 16-bit angle that wraps: 0xF000 + 0x2000 = 0x11000, of which 0x1000 remains.
    SpriteHandle_AddRotation(onSub, 0x2000);
    EXPECT_EQ(Sprite_GetRotation(onSub->sprite), 0x1000);

    // Header-list sprites take the palette as it is.
    Bytes rows = test::HeaderListFile({ { 1, 1, 1, 1, -1, -1, 0, 0 } });
    // The list is stored in the manager because SpriteSystem_AddSpriteFromHeaderList takes no list
    // of its own. The template's first value, 0, picks the row.
    manager_->headerList = SpriteResource_MakeHeaderList(rows.data(), static_cast<u32>(rows.size()), kHeap,
        manager_->collections[0], manager_->collections[1], manager_->collections[2], manager_->collections[3], nullptr, nullptr);
    SpriteHeaderTemplate headerTemplate { 0, 30, 30, 0, 1, 0, 2, 1 };
    Sprite *fromList = SpriteSystem_AddSpriteFromHeaderList(system_, manager_, &headerTemplate);
    ASSERT_NE(fromList, nullptr);
    EXPECT_EQ(Sprite_GetExplicitPalette(fromList), 2);
    EXPECT_EQ(Sprite_GetAnimation(fromList), 1);
    SpriteResource_FreeHeaderList(manager_->headerList);
    // Keeps TearDown, which frees the manager, from meeting a pointer to a list that is already
    // gone.
    manager_->headerList = nullptr;

    for (SpriteHandle *handle : handles) {
        SpriteHandle_Delete(handle);
    }
    SpriteHandle_Delete(onSub);
}

// A handle deleted twice, or used after its delete or its manager's free
// (a task still holding a sprite its owner freed), is refused where it
// enters without being read: with free heap blocks poisoned, any read of
// it would be reported.
TEST_F(SpriteScene, AStaleHandleIsRefusedWhereItEnters)
{
    LoadSpritePalette();
    ExpHeap_SetPoisonFree(true);
    SpriteHandleTemplate t = Template(10, 20, 0);
    SpriteHandle *deleted = SpriteSystem_AddSprite(system_, manager_, &t);
    ASSERT_NE(deleted, nullptr);
    SpriteHandle_Delete(deleted);
    SpriteHandle_Delete(deleted);
    SpriteHandle_SetPosition(deleted, 1, 2);
    SpriteHandle_Move(deleted, 1, 2);
    // Both start at 7, so the zeros checked below must have been written by the call and were not
    // simply left over.
    s16 x = 7;
    s16 y = 7;
    SpriteHandle_GetPosition(deleted, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(deleted), 0);

    // A second manager lets its owner's free happen in the middle of the test, while the fixture's
    // manager stays in use.
    SpriteManager *other = SpriteSystem_NewManager(system_);
    const u32 capacities[6] = { 1, 1, 1, 1, 0, 0 };
    SpriteSystem_InitResources(system_, other, capacities);
    SpriteSystem_InitSpriteList(system_, other, 4);
    // Ids of its own: the transfer managers key characters and palettes by id.
    constexpr s32 kId = 31;
    ASSERT_TRUE(SpriteSystem_LoadChars(system_, other, kArchive, CHARS, 0, 3, kId));
    ASSERT_GE(SpriteSystem_LoadPalette(system_, other, kArchive, PALETTE, 0, 1, 1, kId), 0);
    ASSERT_TRUE(SpriteSystem_LoadCellBank(system_, other, kArchive, CELLS, 0, kId));
    ASSERT_TRUE(SpriteSystem_LoadCellAnimBank(system_, other, kArchive, ANIMS, 0, kId));
    SpriteHandleTemplate own = t;
    // Replaces the four ids for characters, palette, cells and animation; the two multi-cell ids
    // stay -1.
    for (u32 r = 0; r < 4; r++) {
        own.resourceIds[r] = kId;
    }
    SpriteHandle *orphan = SpriteSystem_AddSprite(system_, other, &own);
    ASSERT_NE(orphan, nullptr);
    SpriteHandle_SetPosition(orphan, 30, 40);
    SpriteHandle_GetPosition(orphan, &x, &y);
    EXPECT_EQ(x, 30) << "a live handle answers";
    // The orphan is not deleted first, so the manager's free ends its life and the calls that
    // follow use a handle its holder still believes in.
    SpriteSystem_FreeManager(system_, other);
    SpriteHandle_Move(orphan, 1, 1);
    SpriteHandle_SetAnimation(orphan, 1);
    EXPECT_EQ(SpriteHandle_GetAnimation(orphan), 0);
    SpriteHandle_Delete(orphan);
    // Poisoning is a setting of the heap code and not of this test's objects, so it is switched
    // off again before TearDown.
    ExpHeap_SetPoisonFree(false);
}

// A handle made when its list had no room holds no sprite (the throw task
// that found one asked whether it animates): every call on it answers 0.
TEST_F(SpriteScene, AHandleWithoutASpriteAnswersNothing)
{
    LoadSpritePalette();
    SpriteManager *small = SpriteSystem_NewManager(system_);
    const u32 capacities[6] = { 1, 1, 1, 1, 0, 0 };
    SpriteSystem_InitResources(system_, small, capacities);
    // Room for one sprite only, so the second add below finds the list full.
    SpriteSystem_InitSpriteList(system_, small, 1);
    constexpr s32 kId = 32;
    ASSERT_TRUE(SpriteSystem_LoadChars(system_, small, kArchive, CHARS, 0, 3, kId));
    ASSERT_GE(SpriteSystem_LoadPalette(system_, small, kArchive, PALETTE, 0, 1, 1, kId), 0);
    ASSERT_TRUE(SpriteSystem_LoadCellBank(system_, small, kArchive, CELLS, 0, kId));
    ASSERT_TRUE(SpriteSystem_LoadCellAnimBank(system_, small, kArchive, ANIMS, 0, kId));
    SpriteHandleTemplate t = Template(10, 20, 0);
    for (u32 r = 0; r < 4; r++) {
        t.resourceIds[r] = kId;
    }
    test::AssertCounter asserts;
    SpriteHandle *first = SpriteSystem_AddSprite(system_, small, &t);
    // The add still returns a handle, and only its sprite pointer is null. Checking the handle
    // alone therefore does not tell whether a sprite exists, and the handle must be deleted as
    // usual.
    SpriteHandle *empty = SpriteSystem_AddSprite(system_, small, &t);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->sprite, nullptr);
    EXPECT_FALSE(SpriteHandle_IsAnimating(empty));
    EXPECT_EQ(SpriteHandle_GetAnimFrame(empty), 0);
    SpriteHandle_SetAnimation(empty, 1);
    SpriteHandle_Move(empty, 1, 1);
    SpriteHandle_Delete(empty);
    SpriteHandle_Delete(first);
    SpriteSystem_FreeManager(system_, small);
}

TEST_F(SpriteScene, PoolFlagsAndToggles)
{
    LoadSpritePalette();
    SpriteResourceHeader header;
    ASSERT_TRUE(SpriteResource_MakeHeader(&header, 1, 1, 1, 1, -1, -1, 0, 0, manager_->collections[0],
        manager_->collections[1], manager_->collections[2], manager_->collections[3], nullptr, nullptr));
    // A separate list with two places, so the pool can be filled without touching the fixture's
    // list.
    SpriteListTemplate small { 2, &system_->renderer.renderer, kHeap };
    SpriteList *list = SpriteList_New(&small);
    SpriteSimpleTemplate t { list, &header, { 0, 0, 0 }, 0, 1, kHeap };
    Sprite *a = Sprite_AddSimple(&t);
    Sprite *b = Sprite_AddSimple(&t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Sprite_AddSimple(&t), nullptr);
    EXPECT_TRUE(Sprite_Remove(a));
    // Removing a sprite that is already removed returns false and must not put it into the free
    // pool twice, or two later adds could share one sprite.
    EXPECT_FALSE(Sprite_Remove(a));
    EXPECT_EQ(Sprite_AddSimple(&t), a);  // the last freed comes back first

    // Flip ends the affine mode; ObjMode and mosaic toggle.
    Sprite_SetAffineMode(b, RENDERER_AFFINE_DOUBLE);
    Sprite_SetFlipMode(b, 1);
    EXPECT_EQ(b->affineMode, 0);
    EXPECT_EQ(b->overwrite, 0x11);
    // The OBJ mode flag flips with each call, whatever value is passed, so two equal calls cancel
    // out. Mosaic below follows its argument instead, and a repeated 1 leaves it on.
    Sprite_SetObjMode(b, 0);
    EXPECT_EQ(b->overwrite & SPRITE_OVERWRITE_OBJ_MODE, SPRITE_OVERWRITE_OBJ_MODE);
    Sprite_SetObjMode(b, 0);
    EXPECT_EQ(b->overwrite & SPRITE_OVERWRITE_OBJ_MODE, 0);
    Sprite_SetMosaic(b, 1);
    Sprite_SetMosaic(b, 1);
    EXPECT_EQ(b->overwrite & SPRITE_OVERWRITE_MOSAIC, SPRITE_OVERWRITE_MOSAIC);
    Sprite_SetMosaic(b, 0);
    EXPECT_EQ(b->overwrite & SPRITE_OVERWRITE_MOSAIC, 0);
    EXPECT_EQ(Sprite_GetUserAttribute(b), 0u);
    EXPECT_EQ(Sprite_GetAnimationCount(b), 2u);

    // An inactive list neither animates nor draws; a hidden sprite still animates.
    Sprite_SetAutoAnimate(b, 1);
    // 4096 is one animation frame for each update. The first cell lasts one frame, so a single
    // active update reaches frame 1.
    Sprite_SetAnimSpeed(b, 4096);
    SpriteList_SetActive(list, 0);
    SpriteList_Update(list);
    EXPECT_EQ(Sprite_GetAnimFrame(b), 0);
    // 124 is the full count of the main range, entries 4 to 127, so nothing was drawn.
    EXPECT_EQ(OamManager_GetEntriesLeft(GlobalOam_Get(0)), 124u);
    SpriteList_SetActive(list, 1);
    Sprite_SetDrawFlag(b, 0);
    SpriteList_Update(list);
    EXPECT_EQ(Sprite_GetAnimFrame(b), 1);
    SpriteList_Delete(list);
}

TEST_F(SpriteScene, GlobalOamRangesAndCulling)
{
    OamManager *main = GlobalOam_Get(0);
    OamManager *sub = GlobalOam_Get(1);
    // The main screen holds back entries 0 to 3 and affine set 0 even when the whole range was
    // asked for; the sub screen has no such reserve.
    EXPECT_EQ(main->entries.first, 4);
    EXPECT_EQ(main->entries.last, 127);
    EXPECT_EQ(main->affine.first, 1);
    EXPECT_EQ(main->affine.last, 31);
    EXPECT_EQ(sub->entries.first, 0);
    EXPECT_EQ(sub->affine.first, 0);
    EXPECT_EQ(sub->affine.last, 31);

    // Touching an edge is not enough to be visible. On the right, a cell starting at 250 counts
    // and one starting at 255 does not; on the left, one ending at 0 is out and one ending at 1 is
    // in.
    const struct {
        s16 minX, maxX;
        int visible;
    } cells[] = { { 250, 260, 1 }, { 255, 265, 0 }, { -10, 0, 0 }, { -10, 1, 1 } };
    const Transform2D identity { 4096, 0, 0, 4096, 0, 0 };
    const RenderRect mainView { 0, 0, SPRITE_SURFACE_WIDTH, SPRITE_SURFACE_HEIGHT };
    for (const auto &c : cells) {
        Cell cell {};
        cell.attributes = CELL_USE_BOUNDING_RECT;
        cell.minX = c.minX;
        cell.maxX = c.maxX;
        // minY stays 0 from the initialiser, so each cell overlaps the view vertically and only
        // its x range decides.
        cell.maxY = 16;
        EXPECT_EQ(SpriteRenderer_IsCellVisible(&cell, &identity, &mainView), c.visible) << c.minX;
    }

    // y 200: culled on the main surface, at y 8 on the sub one.
    LoadSpritePalette();
    SpriteHandleTemplate t = Template(40, 200, 0);
    SpriteHandle *handle = SpriteSystem_AddSprite(system_, manager_, &t);
    ASSERT_NE(handle->sprite, nullptr);
    // The template names screen 1, yet the position in the plane decides where the sprite is
    // drawn: 200 - 192 = 8 on the sub surface. One sub entry is used, leaving 127, and the main
    // range stays at 124.
    SpriteSystem_UpdateSprites(manager_);
    EXPECT_EQ(OamManager_GetEntriesLeft(main), 124u);
    ASSERT_EQ(OamManager_GetEntriesLeft(sub), 127u);
    // The low 8 bits of attr0 hold the y coordinate and the low 9 bits of attr1 the x coordinate.
    EXPECT_EQ(OamManager_GetBuffer(OAM_TARGET_SUB)[0].attr0 & 0xFF, 8);
    EXPECT_EQ(OamManager_GetBuffer(OAM_TARGET_SUB)[0].attr1 & 0x1FF, 40);
    // Transferring the buffers also hands their entries back, so the next frame starts with the
    // full 128.
    SpriteSystem_TransferOam();
    EXPECT_EQ(OamManager_GetEntriesLeft(sub), 128u);
    SpriteHandle_Delete(handle);

    GlobalOam_Free();
    OamManager_ResetAll();
    // A start of 2 lies inside the main screen's reserve and is raised to 4. The count of 100 is
    // kept, so the last entry is 4 + 100 - 1 = 103.
    GlobalOam_Init(2, 100, 0, 32, 0, 128, 0, 32, kHeap);
    EXPECT_EQ(GlobalOam_Get(0)->entries.first, 4);
    EXPECT_EQ(GlobalOam_Get(0)->entries.last, 103);
}

TEST_F(SpriteScene, DefaultAnimationIsNeededWithoutABank)
{
    LoadSpritePalette();
    SpriteResourceHeader header;
    ASSERT_TRUE(SpriteResource_MakeHeader(&header, 1, 1, 1, -1, -1, -1, 0, 0, manager_->collections[0],
        manager_->collections[1], manager_->collections[2], manager_->collections[3], nullptr, nullptr));
    SpriteSimpleTemplate t { list_, &header, { 0, 0, 0 }, 0, 1, kHeap };
    Sprite *withDefault = Sprite_AddSimple(&t);
    ASSERT_NE(withDefault, nullptr);
    // With -1 as animation id the header has no bank, and the sprite takes the one its list loaded
    // from the default file.
    EXPECT_EQ(withDefault->animation.cellAnimBank, list_->defaultAnimBank);
    // A default file that holds no animation bank leaves the list without one.
    test::WriteDataFile("data/clact_default.NANR", Bytes(64, 0x33));
    SpriteListTemplate listTemplate { 4, &system_->renderer.renderer, kHeap };
    // The file is read when a list is created, so this new list meets the bad contents, while
    // list_ keeps the bank it loaded earlier.
    SpriteList *bare = SpriteList_New(&listTemplate);
    t.list = bare;
    // With neither a bank in the header nor a default in the list there is nothing to animate
    // from, so the add is refused.
    EXPECT_EQ(Sprite_AddSimple(&t), nullptr);
    SpriteList_Delete(bare);
}

TEST_F(SpriteScene, CellTransfersSendEachNewCellOnce)
{
    LoadSpritePalette();
    // The first frame queues one request for each of 31 sprites, so the queue must be well above
    // that; a full one would refuse some.
    VramTransfer_Init(64, kHeap);
    std::vector<SpriteHandle *> handles;
    // 32 sprites use up the places for cell transfers. The next one below gets a handle without a
    // sprite.
    for (int i = 0; i < 32; i++) {
        SpriteHandleTemplate t = Template(static_cast<s16>(i * 4), 20, 0, 1, 1);
        handles.push_back(SpriteSystem_AddSprite(system_, manager_, &t));
        ASSERT_NE(handles.back()->sprite, nullptr) << i;
        EXPECT_EQ(handles.back()->sprite->kind, SPRITE_KIND_CELL_TRANSFER);
    }
    {
        test::AssertCounter asserts;
        SpriteHandleTemplate t = Template(0, 20, 0, 1, 1);
        SpriteHandle *extra = SpriteSystem_AddSprite(system_, manager_, &t);
        EXPECT_EQ(extra->sprite, nullptr);
        SpriteHandle_Delete(extra);
    }
    // Leaves 31 sprites. The deleted one must queue nothing in the frame that follows, which gives
    // 31 * 128 bytes.
    SpriteHandle_Delete(handles.back());
    handles.pop_back();

    // First frame: every sprite sends its first cell.
    SpriteSystem_UpdateSprites(manager_);
    SpriteSystem_UpdateCellTransfers();
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 31u * 128);
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    // A frame without a change queues nothing.
    SpriteSystem_UpdateSprites(manager_);
    SpriteSystem_UpdateCellTransfers();
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
    SpriteSystem_TransferOam();
    // One sprite moves to cell 1: exactly its slice, characters 128-255, to its area.
    Sprite *first = handles[0]->sprite;
    u32 area = ImageProxy_GetVramLocation(Sprite_GetImageProxy(first), VRAM_KIND_MAIN_OBJ);
    // Moves on by one frame, from cell 0 to cell 1. The other 30 sprites keep their cell, so only
    // 128 bytes may be queued.
    Sprite_UpdateAnimation(first, 4096);
    SpriteSystem_UpdateSprites(manager_);
    SpriteSystem_UpdateCellTransfers();
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 128u);
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    // The slice of cell 1 starts with the character byte 128 (counting from 1).
    EXPECT_EQ(test::ObjImage(0)[area], static_cast<u8>(129));
    // The sprites go while the transfer queue still exists; the queue is freed after them.
    for (SpriteHandle *handle : handles) {
        SpriteHandle_Delete(handle);
    }
    VramTransfer_Free();
}

} // namespace
