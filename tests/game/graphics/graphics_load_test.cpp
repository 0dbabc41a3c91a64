/*
 * Builds a small archive of valid, packed and damaged graphics files, then loads its members
 * through the graphics loaders and compares what reaches the simulated video memory, the display
 * registers and the heaps. The base fixture writes the archive anew for each test, and derived
 * fixtures add fatal-error hooks or background layers on top. Tests share the conventions that a
 * load size of zero means all the data and that a loader must leave no block of its own in the
 * application heap. The record count taken at the end of setup is compared again at teardown, so a
 * test must release what it registers.
 */
#include "game/graphics/graphics_load.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/files/archive.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/lz77_encoder.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// The number also stands literally in the log line that the linked test expects, so the two change
// together.
constexpr u32 kArchive = 27;
// The loaders get this heap for their work, while most archives and helper blocks use
// HEAP_ID_SYSTEM. That split lets a test read the block count here as the loaders' own use.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The values are positions in the members vector and so in the archive; LYING_PACKED is 14, which
// the expected log line names. MEMBER_COUNT is one past the last member and doubles as an index
// that the archive does not hold.
enum Member : u32 {
    CHARS,              // 4 tiles at 4 bits per pixel, one-dimensional
    CHARS_PACKED,       // the same file LZ-compressed
    SCREEN,             // 32 entries
    SCREEN_PACKED,
    PALETTE,            // 48 colours
    PALETTE_COMPRESSED, // two 16-colour palettes with destinations {3, 0}
    CELLS,
    CELLS_PACKED,
    ANIMS,
    NO_GRAPHICS,        // a well-formed file with no block the loaders want
    BROKEN_PACKED,      // a stream that ends before its declared size
    TRUNCATED_CHARS,    // a character block whose data runs past the member
    BIG_CHARS,          // 8 x 8 characters at 8 bits per pixel, 2D
    BLANK_PACKED,       // 4 KiB of blank characters: small packed, large unpacked
    LYING_PACKED,       // 8 bytes whose header claims 5 MiB
    MEMBER_COUNT
};

Bytes Counting(size_t size, u8 first)
{
    return test::CountingBytes(size, first);
}

// Consecutive values make each colour tell its own position: Colors(48, 0x0100) holds 0x0110 at
// index 16, so a copy that starts at the wrong colour fails the comparison.
std::vector<u16> Colors(u32 count, u16 first)
{
    std::vector<u16> colors;
    for (u32 i = 0; i < count; ++i) {
        colors.push_back(static_cast<u16>(first + i));
    }
    return colors;
}

// Holds the source data next to the encoded members, so tests compare loaded bytes with the input
// and not with another decoding of the file.
struct GraphicsLoadTest : testing::Test {
    test::TempDir dir;
    std::vector<Bytes> members;
    Bytes characters = Counting(128, 0x10);
    // 64 characters of 64 bytes each, which makes the plain member too large for the 0x400-byte
    // heap used by the linked test.
    Bytes bigCharacters = Counting(4096, 0x40);
    std::vector<u16> screenEntries;
    std::vector<u16> paletteColors = Colors(48, 0x0100);

    void SetUp() override
    {
        // The display reset clears the main-memory image in which the heaps live.
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        for (u16 i = 0; i < 32; ++i) {
            // The low bits count from 0 to 31 and the high bits stay at 0x1000, so each of the 32
            // entries is distinct and the whole screen takes 64 bytes.
            screenEntries.push_back(static_cast<u16>(0x1000 | i));
        }
        // Sizing the vector first lets each member be assigned by its enum value, in whatever
        // order the lines below build them.
        members.resize(MEMBER_COUNT);
        members[CHARS] = test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData({ 1, 4, 3, G2D_MAPPING_1D_64K, 0, characters }));
        members[CHARS_PACKED] = test::EncodeLz77(members[CHARS], false);
        members[SCREEN] = test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData({ 256, 8, screenEntries }));
        members[SCREEN_PACKED] = test::EncodeLz77(members[SCREEN], true);
        members[PALETTE] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, paletteColors }));
        test::G2dFileBuilder compressed;
        // The index block sends the first 16 stored colours to palette 3 and the next 16 to
        // palette 0. The descending order exposes a loader that ignores the table and copies
        // straight through.
        compressed.Block(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, Colors(32, 0x2200) }))
            .Block(G2D_BLOCK_PALETTE_INDEX, test::PaletteIndexBlockData({ 3, 0 }));
        members[PALETTE_COMPRESSED] = compressed.Build();
        test::CellBankDesc cells;
        // One cell with a single object whose three values differ, so that the getter test can
        // recognise the last one, 3.
        cells.cells.push_back({ 0, { { 1, 2, 3 } } });
        members[CELLS] = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells));
        members[CELLS_PACKED] = test::EncodeLz77(members[CELLS], false);
        test::AnimBankDesc anims;
        // The sequences differ in length: only the second has three frames, which is the count the
        // getter test reads back.
        anims.sequences.resize(2);
        anims.sequences[1].frames.resize(3);
        members[ANIMS] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims));
        members[NO_GRAPHICS] = test::G2dFile(G2D_BLOCK_CHARACTER_POSITION, Bytes(8, 1));
        members[BROKEN_PACKED] = test::EncodeLz77(members[CHARS], false);
        // Cutting the stream in half leaves the header intact, so the declared size still looks
        // plausible and the failure comes only while decoding.
        members[BROKEN_PACKED].resize(members[BROKEN_PACKED].size() / 2);
        members[TRUNCATED_CHARS] = members[CHARS];
        members[TRUNCATED_CHARS].resize(members[CHARS].size() - 40);
        // Offset 20 is the size field of the first block, after the 16-byte file header and the
        // 4-byte block kind. Rewriting it to the shortened file's size less 16 keeps the block
        // inside the file, so only the character data's own size is wrong.
        test::PutU32(members[TRUNCATED_CHARS], 20, static_cast<u32>(members[TRUNCATED_CHARS].size() - 16));
        members[BIG_CHARS] = test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData({ 8, 8, 4, G2D_MAPPING_2D, 0, bigCharacters }));
        members[BLANK_PACKED] = test::EncodeLz77(test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData({ 8, 8, 4, 0, 0, Bytes(4096, 0) })), true);
        // The three bytes after 0x10 are the claimed size with the low byte first: FF FF 50 reads
        // as 0x50FFFF, or 5308415 bytes.
        members[LYING_PACKED] = { 0x10, 0xFF, 0xFF, 0x50, 0x00, 0x00, 0x00, 0x00 };
        // The loaders find the archive by its number, so it has to lie at the path that number
        // maps to before any test body runs.
        test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive(members));
        // Later checks compare against this count rather than zero, so records that exist before
        // the test do not matter.
        registered = ResourceFile_GetRegisteredCount();
    }

    void TearDown() override
    {
        EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered) << "no record outlives the test";
    }

    // Copies raw memory into a vector so that gtest can compare it with a member. The size is
    // taken on trust: the caller must pass no more than the block holds.
    static Bytes BlockBytes(const void *block, size_t size)
    {
        const u8 *bytes = static_cast<const u8 *>(block);
        return Bytes(bytes, bytes + size);
    }

    // Clears the memory images; a display reset would also clear the heaps.
    static void ClearImages()
    {
        // BankImage is not among the images cleared here, so extended palettes written to it stay.
        std::memset(MainBgImage, 0, sizeof MainBgImage);
        std::memset(SubBgImage, 0, sizeof SubBgImage);
        std::memset(PaletteImage, 0, sizeof PaletteImage);
        std::memset(MainObjImage, 0, sizeof MainObjImage);
        std::memset(SubObjImage, 0, sizeof SubObjImage);
    }

    // A block from the head lies below a head block taken after it.
    static bool FromHead(void *block)
    {
        // The probe is taken from the head after the block under test. A block at the tail lies
        // above it, so comparing the addresses tells the two ends apart; the probe is then freed,
        // which leaves the heap's block count as it was.
        void *probe = Heap_AllocFromHead(kHeap, 16);
        bool head = block < probe;
        Heap_Free(probe);
        return head;
    }

    // The character data as it lies in the member's file.
    u32 registered = 0;
};

TEST_F(GraphicsLoadTest, MembersLoadPlainOrDecompressedFromEitherEnd)
{
    // Each case gives the loader's two flags and the end at which the block should lie. For a
    // packed member a fromTail of 2 also means the tail, unlike for a plain one.
    struct Case {
        Member member;
        int compressed;
        int fromTail;
        bool head;
    };
    const Case cases[] = {
        { CHARS, 0, 0, true },
        { CHARS, 0, 1, false },
        { CHARS, 0, 2, true },  // only 1 means the tail for a plain member
        { CHARS_PACKED, 1, 0, true },
        { CHARS_PACKED, 1, 1, false },
        { CHARS_PACKED, 1, 2, false },
    };
    // Opened in the system heap so that its handle does not add to the count of exactly one block
    // checked below.
    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    ASSERT_NE(archive, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.member << " from tail " << c.fromTail);
        // Both entry points, by archive number and through the open handle, must give the same
        // size, bytes and placement.
        for (bool open : { false, true }) {
            u32 size = 0;
            void *block = open ? Graphics_LoadMemberFromOpenArchiveWithSize(archive, c.member, c.compressed, kHeap, c.fromTail, &size)
                               : Graphics_LoadMemberWithSize(kArchive, c.member, c.compressed, kHeap, c.fromTail, &size);
            ASSERT_NE(block, nullptr);
            // Also for CHARS_PACKED the size must be that of the unpacked file, which is why each
            // case compares with members[CHARS].
            EXPECT_EQ(size, members[CHARS].size());
            EXPECT_EQ(BlockBytes(block, size), members[CHARS]);
            EXPECT_EQ(FromHead(block), c.head);
            EXPECT_EQ(Heap_GetBlockCount(kHeap), 1u) << "the compressed block is gone";
            Heap_Free(block);
        }
    }
    void *packed = Graphics_LoadCompressedMember(kArchive, CHARS_PACKED, kHeap);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(BlockBytes(packed, members[CHARS].size()), members[CHARS]);
    EXPECT_TRUE(FromHead(packed));
    Heap_Free(packed);
    void *plain = Graphics_LoadMemberFromOpenArchive(archive, SCREEN, 0, kHeap, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(BlockBytes(plain, members[SCREEN].size()), members[SCREEN]);
    Heap_Free(plain);
    Archive_Close(archive);
}

TEST_F(GraphicsLoadTest, UnreadableOrBrokenMembersYieldNullAndKeepNothing)
{
    u32 size = 77;
    // The output block has to exist before decoding can fail, so the block count below also shows
    // that it and the packed input are both freed.
    EXPECT_EQ(Graphics_LoadMemberWithSize(kArchive, BROKEN_PACKED, 1, kHeap, 0, &size), nullptr);
    // An index past the last member must give null on the plain path and on the packed path.
    EXPECT_EQ(Graphics_LoadMember(kArchive, MEMBER_COUNT, 0, kHeap, 0), nullptr);
    EXPECT_EQ(Graphics_LoadMember(kArchive, MEMBER_COUNT, 1, kHeap, 0), nullptr);
    // A plain member read as compressed declares some other size.
    EXPECT_EQ(Graphics_LoadMember(kArchive, NO_GRAPHICS, 1, kHeap, 0), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);

    // A heap that holds the packed member but not the decompressed one.
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, 40, 0x400), 1);
    // Ensures that the packed file fits in the 0x400-byte heap, so the null results come from the
    // unpacked size of more than 4096 bytes and not from reading the member.
    ASSERT_LT(members[BLANK_PACKED].size(), 0x200u);
    EXPECT_EQ(Graphics_LoadMember(kArchive, BLANK_PACKED, 1, 40, 0), nullptr);
    EXPECT_EQ(Graphics_LoadMember(kArchive, BLANK_PACKED, 1, 40, 1), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(40), 0u);
    Heap_Destroy(40);
}

// The hooks and the log sink are lambdas without captures and cannot reach the fixture, so their
// results go into these globals. SetUp resets both for each test.
int sFatalScreens;
std::vector<std::string> sLogged;

// A link exists, whose fatal screen only counts; the loader's lines are kept.
struct LinkedLoadTest : GraphicsLoadTest {
    void SetUp() override
    {
        // The base setup runs first, so the counter and the log start empty after its heap and
        // archive work, and the hooks see only what the test body does.
        GraphicsLoadTest::SetUp();
        sFatalScreens = 0;
        sLogged.clear();
        // Static storage keeps the address passed to FatalError_SetHooks valid after SetUp has
        // returned.
        static const FatalErrorHooks kLinked = { [] { return true; }, [] { ++sFatalScreens; } };
        FatalError_SetHooks(&kLinked);
        GameLog_SetSink(GAME_LOG_GRAPHICS, [](const char *line) { sLogged.push_back(line); });
    }
    void TearDown() override
    {
        // The hooks and the sink are global, so they are removed here before the base teardown;
        // otherwise later tests would still run as linked.
        FatalError_SetHooks(nullptr);
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
        GraphicsLoadTest::TearDown();
    }
};

// The header is believed only as far as the packed bytes could decode: a
// claim past that takes no block, so no failed allocation ends the link.
TEST_F(LinkedLoadTest, APackedHeaderClaimingMoreThanItsBytesCanGiveIsRefusedBeforeAnyBlock)
{
    u32 size = 0;
    EXPECT_EQ(Graphics_LoadMemberWithSize(kArchive, LYING_PACKED, 1, kHeap, 0, &size), nullptr);
    // This handle may live in the heap under test because it is closed before the block count is
    // taken.
    ArchiveHandle *archive = Archive_Open(kArchive, kHeap);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Graphics_LoadMemberFromOpenArchive(archive, LYING_PACKED, 1, kHeap, 1), nullptr);
    Archive_Close(archive);
    // The tile loader reports a failed load by returning its size argument, here 64, and so the
    // refusal does not show in the return value.
    EXPECT_EQ(Graphics_LoadObjTiles(kArchive, LYING_PACKED, GRAPHICS_OBJ_MAIN, 0, 64, 1, kHeap), 64u);
    EXPECT_EQ(sFatalScreens, 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    // One line for each refused load: by number, through the open archive, and through the tile
    // loader.
    ASSERT_EQ(sLogged.size(), 3u);
    EXPECT_EQ(sLogged[0], "archive 27 member 14: a packed header claiming 5308415 bytes from 8; not loaded");
    // A true claim still loads.
    void *block = Graphics_LoadMemberWithSize(kArchive, BLANK_PACKED, 1, kHeap, 0, &size);
    ASSERT_NE(block, nullptr);
    // The unpacked size exceeds the packed one, so the size check refuses only claims that the
    // packed bytes cannot meet, not every expansion.
    EXPECT_GT(size, members[BLANK_PACKED].size());
    Heap_Free(block);
}

// A member, plain or unpacked, larger than its heap is nothing loaded for
// every caller: linked, too, it takes that path and not the fatal screen.
TEST_F(LinkedLoadTest, AMemberTooLargeForItsHeapIsNothingLoadedWithoutTheFatalScreen)
{
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, 40, 0x400), 1);
    // BIG_CHARS is more than twice the 0x400-byte heap and fails as a plain read. BLANK_PACKED
    // fits while packed and fails only for its output, so the two cover different allocations.
    ASSERT_GT(members[BIG_CHARS].size(), 0x800u);
    ASSERT_LT(members[BLANK_PACKED].size(), 0x200u);
    for (int fromTail : { 0, 1 }) {
        EXPECT_EQ(Graphics_LoadMember(kArchive, BIG_CHARS, 0, 40, fromTail), nullptr) << fromTail;
        EXPECT_EQ(Graphics_LoadMember(kArchive, BLANK_PACKED, 1, 40, fromTail), nullptr) << fromTail;
    }
    ArchiveHandle *archive = Archive_Open(kArchive, kHeap);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Graphics_LoadMemberFromOpenArchive(archive, BIG_CHARS, 0, 40, 0), nullptr);
    Archive_Close(archive);
    EXPECT_EQ(sFatalScreens, 0);
    EXPECT_EQ(Heap_GetBlockCount(40), 0u);
    // Two members from two ends give four lines, and the open archive load gives the fifth.
    EXPECT_EQ(sLogged.size(), 5u);
    // What fits still loads from the same heap.
    void *block = Graphics_LoadMember(kArchive, CHARS, 0, 40, 0);
    EXPECT_NE(block, nullptr);
    Heap_Free(block);
    Heap_Destroy(40);
}

// Sets up one main and one sub layer with different base blocks. Tests address them as layers 1
// and 6, which are main background 1 and sub background 2.
struct BgTest : GraphicsLoadTest {
    BgConfig *config = nullptr;

    void SetUp() override
    {
        GraphicsLoadTest::SetUp();
        GX_SetBankForBg(GX_VRAM_A);
        // The character and screen bases are written before any address is asked for, because
        // GX_GetBgCharPtr and GX_GetBgScreenPtr derive their results from the registers. Separate
        // bases keep tile and screen writes from overlapping in the checks.
        DisplayRegisters.main.bgcnt[1] = (2 << BGCNT_CHAR_BASE_SHIFT) | (4 << BGCNT_SCREEN_BASE_SHIFT);
        DisplayRegisters.sub.bgcnt[2] = (1 << BGCNT_CHAR_BASE_SHIFT) | (8 << BGCNT_SCREEN_BASE_SHIFT);
        GX_SetBankForSubBg(GX_VRAM_C);
        config = Bg_NewConfig(HEAP_ID_SYSTEM);
        ASSERT_NE(config, nullptr);
    }
    void TearDown() override
    {
        // A test may attach a buffer to a layer, and the config holds the pointer to it, so the
        // buffers go before the config.
        for (BgLayer &layer : config->layers) {
            if (layer.tilemapBuffer != nullptr) {
                Heap_Free(layer.tilemapBuffer);
            }
        }
        Heap_Free(config);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << "the loaders keep no memory";
        GraphicsLoadTest::TearDown();
    }

    static u8 *Chars(GxEngine engine, u32 bg) { return static_cast<u8 *>(GX_GetBgCharPtr(engine, bg)); }
    static u8 *Screen(GxEngine engine, u32 bg) { return static_cast<u8 *>(GX_GetBgScreenPtr(engine, bg)); }
};

TEST_F(BgTest, TilesLoadAtTheFirstTileOfTheLayersColourMode)
{
    u8 *area = Chars(GX_ENGINE_MAIN, 1);
    ASSERT_NE(area, nullptr);
    // Tile 2 of a 4-bit layer starts at byte 2 * 32 = 64, and the size of 0 loads all 128 bytes.
    // The zero checks on both sides catch a wrong start or length.
    EXPECT_EQ(Graphics_LoadBgTiles(kArchive, CHARS, config, 1, 2, 0, 0, kHeap), 128u);
    EXPECT_EQ(std::memcmp(area + 2 * 32, characters.data(), 128), 0);
    EXPECT_TRUE(test::AllZero(area, 64));
    EXPECT_TRUE(test::AllZero(area + 64 + 128, 64)) << "exactly the block's size";

    // Compressed, into an 8-bit layer, a part of the data.
    config->layers[6].colorMode = 1;
    u8 *sub = Chars(GX_ENGINE_SUB, 2);
    EXPECT_EQ(Graphics_LoadBgTiles(kArchive, CHARS_PACKED, config, 6, 3, 40, 1, kHeap), 40u);
    EXPECT_EQ(std::memcmp(sub + 3 * 64, characters.data(), 40), 0);
    EXPECT_TRUE(test::AllZero(sub + 3 * 64 + 40, 128));

    // More than the data holds stops at its end.
    ClearImages();
    EXPECT_EQ(Graphics_LoadBgTiles(kArchive, CHARS, config, 1, 0, 4096, 0, kHeap), 128u);
    EXPECT_TRUE(test::AllZero(area + 128, 4096));

    // Nothing read: the size argument comes back and nothing is written.
    ClearImages();
    EXPECT_EQ(Graphics_LoadBgTiles(kArchive, MEMBER_COUNT, config, 1, 0, 64, 0, kHeap), 64u);
    EXPECT_EQ(Graphics_LoadBgTiles(kArchive, NO_GRAPHICS, config, 1, 0, 64, 0, kHeap), 64u);
    // With a size argument of 0 the failed load returns 0, so the untouched image below is what
    // proves that no part of the truncated data was copied.
    EXPECT_EQ(Graphics_LoadBgTiles(kArchive, TRUNCATED_CHARS, config, 1, 0, 0, 0, kHeap), 0u);
    EXPECT_TRUE(test::AllZero(MainBgImage, MAIN_BG_IMAGE_SIZE));

    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    EXPECT_EQ(Graphics_LoadBgTilesFromOpenArchive(archive, CHARS_PACKED, config, 1, 1, 0, 1, kHeap), 128u);
    EXPECT_EQ(std::memcmp(area + 32, characters.data(), 128), 0);
    Archive_Close(archive);
}

TEST_F(BgTest, TilemapFillsTheBufferAndVramWithTheSameData)
{
    BgLayer &layer = config->layers[1];
    layer.bufferSize = 64;
    // Taken from the system heap, since teardown expects the application heap to be empty.
    layer.tilemapBuffer = Heap_AllocFromHead(HEAP_ID_SYSTEM, 64);
    std::memset(layer.tilemapBuffer, 0, 64);
    u8 *screen = Screen(GX_ENGINE_MAIN, 1);
    ASSERT_NE(screen, nullptr);

    Graphics_LoadBgTilemap(kArchive, SCREEN, config, 1, 16, 0, 0, kHeap);
    EXPECT_EQ(std::memcmp(layer.tilemapBuffer, screenEntries.data(), 64), 0);
    // The offset of 16 counts entries of two bytes, so video memory is written from byte 32. The
    // buffer comparison above starts at byte 0: the offset does not move the data there.
    EXPECT_EQ(std::memcmp(screen + 32, screenEntries.data(), 64), 0);
    EXPECT_TRUE(test::AllZero(screen, 32));

    // Without a buffer only VRAM; compressed, part of it, through an open archive.
    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    Graphics_LoadBgTilemapFromOpenArchive(archive, SCREEN_PACKED, config, 6, 0, 20, 1, kHeap);
    Archive_Close(archive);
    u8 *sub = Screen(GX_ENGINE_SUB, 2);
    EXPECT_EQ(std::memcmp(sub, screenEntries.data(), 20), 0);
    EXPECT_TRUE(test::AllZero(sub + 20, 64));

    // A buffer smaller than the data takes what fits; VRAM takes it all.
    ClearImages();
    // The buffer really has 64 bytes but claims 16. A copy that ignores bufferSize would therefore
    // overwrite the 0xEE at byte 16 without damaging the heap.
    layer.bufferSize = 16;
    std::memset(layer.tilemapBuffer, 0xEE, 64);
    Graphics_LoadBgTilemap(kArchive, SCREEN, config, 1, 0, 0, 0, kHeap);
    EXPECT_EQ(std::memcmp(layer.tilemapBuffer, screenEntries.data(), 16), 0);
    EXPECT_EQ(static_cast<u8 *>(layer.tilemapBuffer)[16], 0xEE);
    EXPECT_EQ(std::memcmp(screen, screenEntries.data(), 64), 0);
}

// Pairs a palette target with the memory image and the offset where its colours should appear.
// Standard palettes lie in PaletteImage, extended ones in the video memory bank assigned to them.
struct PaletteTargetCase {
    u32 target;
    const u8 *image;
    u32 base;
};

TEST_F(GraphicsLoadTest, PalettesLandInTheirTargets)
{
    // Extended palettes need a bank assigned before the load, and each target gets a different one
    // so that its data can be found at that bank's offset in BankImage.
    GX_SetBankForBgExtPltt(GX_VRAM_E);
    GX_SetBankForObjExtPltt(GX_VRAM_F);
    GX_SetBankForSubBgExtPltt(GX_VRAM_H);
    GX_SetBankForSubObjExtPltt(GX_VRAM_I);
    const PaletteTargetCase cases[] = {
        { GRAPHICS_PALETTE_MAIN_BG, PaletteImage, MAIN_BG_PALETTE_OFFSET },
        { GRAPHICS_PALETTE_MAIN_OBJ, PaletteImage, MAIN_OBJ_PALETTE_OFFSET },
        { GRAPHICS_PALETTE_SUB_BG, PaletteImage, SUB_BG_PALETTE_OFFSET },
        { GRAPHICS_PALETTE_SUB_OBJ, PaletteImage, SUB_OBJ_PALETTE_OFFSET },
        { GRAPHICS_PALETTE_MAIN_BG_EXT, BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_E] },
        { GRAPHICS_PALETTE_MAIN_OBJ_EXT, BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_F] },
        { GRAPHICS_PALETTE_SUB_BG_EXT, BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_H] },
        { GRAPHICS_PALETTE_SUB_OBJ_EXT, BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_I] },
    };
    for (const PaletteTargetCase &c : cases) {
        SCOPED_TRACE(c.target);
        Graphics_LoadPalette(kArchive, PALETTE, c.target, 0x40, 0, kHeap);
        // 48 colours take 96 bytes. The checks cover the 0x40 bytes before them and the 32 after,
        // so a misplaced or overlong copy into any target fails.
        EXPECT_EQ(std::memcmp(c.image + c.base + 0x40, paletteColors.data(), 96), 0);
        EXPECT_TRUE(test::AllZero(c.image + c.base + 0x40 + 96, 32));
        EXPECT_TRUE(test::AllZero(c.image + c.base, 0x40));
    }
    EXPECT_EQ(GX_GetBankForBgExtPltt(), GX_VRAM_E) << "each bracket gives its bank back";
    EXPECT_EQ(GX_GetBankForSubObjExtPltt(), GX_VRAM_I);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, PaletteSourceOffsetMovesTheStartAndShortensSizeZero)
{
    // Skipping 32 bytes passes over 16 colours. A size of 0 then means the remaining 96 - 32 = 64
    // bytes, not the full 96.
    Graphics_LoadPaletteWithSrcOffset(kArchive, PALETTE, GRAPHICS_PALETTE_SUB_BG, 32, 0, 0, kHeap);
    const u8 *sub = PaletteImage + SUB_BG_PALETTE_OFFSET;
    EXPECT_EQ(std::memcmp(sub, paletteColors.data() + 16, 64), 0) << "from the seventeenth colour";
    EXPECT_TRUE(test::AllZero(sub + 64, 64));

    // Beyond the colours nothing is left to load; sizes stop at the end.
    ClearImages();
    // An offset of 96 is exactly the end of the data, where size zero must mean nothing. The next
    // call starts far beyond it with an explicit size of 32, which must not be honoured either.
    Graphics_LoadPaletteWithSrcOffset(kArchive, PALETTE, GRAPHICS_PALETTE_SUB_BG, 96, 0, 0, kHeap);
    Graphics_LoadPaletteWithSrcOffset(kArchive, PALETTE, GRAPHICS_PALETTE_SUB_BG, 0x1000, 0, 32, kHeap);
    EXPECT_TRUE(test::AllZero(PaletteImage, PALETTE_IMAGE_SIZE));
    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    // 64 bytes into the source only 32 remain, so the requested 512 shrinks to 32. They land at
    // destination offset 2 and end at 34, where the zero check begins.
    Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(archive, PALETTE, GRAPHICS_PALETTE_MAIN_OBJ, 64, 2, 512, kHeap);
    Graphics_LoadPaletteFromOpenArchive(archive, PALETTE, GRAPHICS_PALETTE_MAIN_BG, 0, 8, kHeap);
    Archive_Close(archive);
    EXPECT_EQ(std::memcmp(PaletteImage + MAIN_OBJ_PALETTE_OFFSET + 2, paletteColors.data() + 32, 32), 0);
    EXPECT_TRUE(test::AllZero(PaletteImage + MAIN_OBJ_PALETTE_OFFSET + 34, 32));
    EXPECT_EQ(std::memcmp(PaletteImage, paletteColors.data(), 8), 0);
    EXPECT_TRUE(test::AllZero(PaletteImage + 8, 8));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, ObjTilesGoToTheScreensObjMemory)
{
    EXPECT_EQ(Graphics_LoadObjTiles(kArchive, CHARS, GRAPHICS_OBJ_MAIN, 0x400, 0, 0, kHeap), 128u);
    // The explicit size of 64 takes half of the 128 unpacked bytes, so the sub image must still be
    // zero from 0x800 + 64 = 0x840.
    EXPECT_EQ(Graphics_LoadObjTiles(kArchive, CHARS_PACKED, GRAPHICS_OBJ_SUB, 0x800, 64, 1, kHeap), 64u);
    EXPECT_EQ(std::memcmp(MainObjImage + 0x400, characters.data(), 128), 0);
    EXPECT_EQ(std::memcmp(SubObjImage + 0x800, characters.data(), 64), 0);
    EXPECT_TRUE(test::AllZero(SubObjImage + 0x840, 64));
    // Both failed loads aim at offset 0, below the earlier write at 0x400. The range up to there
    // must stay zero, and the return value is again the size argument.
    EXPECT_EQ(Graphics_LoadObjTiles(kArchive, NO_GRAPHICS, GRAPHICS_OBJ_MAIN, 0, 32, 0, kHeap), 32u);
    EXPECT_EQ(Graphics_LoadObjTiles(kArchive, BROKEN_PACKED, GRAPHICS_OBJ_MAIN, 0, 32, 1, kHeap), 32u);
    EXPECT_TRUE(test::AllZero(MainObjImage, 0x400));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, PaletteProxiesUseTheCompressedTableWhenThereIsOne)
{
    PaletteProxy plain;
    PaletteProxy_Init(&plain);
    // Without an index block the colours are copied in one piece to 0x20, and the proxy records
    // that offset for the sub object palette.
    Graphics_LoadPaletteToProxy(kArchive, PALETTE, VRAM_KIND_SUB_OBJ, 0x20, kHeap, &plain);
    EXPECT_EQ(std::memcmp(PaletteImage + SUB_OBJ_PALETTE_OFFSET + 0x20, paletteColors.data(), 96), 0);
    EXPECT_EQ(PaletteProxy_GetVramLocation(&plain, VRAM_KIND_SUB_OBJ), 0x20u);
    EXPECT_EQ(plain.format, 3u);

    PaletteProxy slots;
    PaletteProxy_Init(&slots);
    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    Graphics_LoadPaletteToProxyFromOpenArchive(archive, PALETTE_COMPRESSED, VRAM_KIND_MAIN_OBJ, 0, kHeap, &slots);
    Archive_Close(archive);
    const std::vector<u16> stored = Colors(32, 0x2200);
    const u8 *main = PaletteImage + MAIN_OBJ_PALETTE_OFFSET;
    // Palettes are 32 bytes long, so the first stored one lies at 3 * 32 = 96 and the second at 0.
    // Palettes 1 and 2 between them stay untouched.
    EXPECT_EQ(std::memcmp(main + 3 * 32, stored.data(), 32), 0);
    EXPECT_EQ(std::memcmp(main, stored.data() + 16, 32), 0);
    EXPECT_TRUE(test::AllZero(main + 32, 64));
    // The proxy keeps the base passed to the call, here 0, and not the position of the first
    // palette written.
    EXPECT_EQ(PaletteProxy_GetVramLocation(&slots, VRAM_KIND_MAIN_OBJ), 0u);
    EXPECT_FALSE(PaletteProxy_HasVramLocation(&slots, VRAM_KIND_TEXTURE));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, ImageProxiesLoadWithEitherLoaderAndMapping)
{
    ImageProxy proxy;
    ImageProxy_Init(&proxy);
    // The load also writes the file's mapping into the main display control register, and the
    // proxy takes both that mapping and the offset 0x200.
    EXPECT_EQ(Graphics_LoadObjImageToProxy(kArchive, CHARS_PACKED, 1, GRAPHICS_IMAGE_LOADER_1D, 0, VRAM_KIND_MAIN_OBJ, 0x200, kHeap, &proxy), 128u);
    EXPECT_EQ(std::memcmp(MainObjImage + 0x200, characters.data(), 128), 0);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & G2D_MAPPING_BITS, G2D_MAPPING_1D_64K);
    EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, VRAM_KIND_MAIN_OBJ), 0x200u);
    EXPECT_EQ(proxy.attributes.mapping, G2D_MAPPING_1D_64K);
    EXPECT_FALSE(ImageProxy_HasVramLocation(&proxy, VRAM_KIND_SUB_OBJ));

    // A nonzero size replaces the data's; never past it.
    EXPECT_EQ(Graphics_LoadObjImageToProxy(kArchive, BIG_CHARS, 0, GRAPHICS_IMAGE_LOADER_2D, 1024, VRAM_KIND_SUB_OBJ, 0, kHeap, &proxy), 1024u);
    EXPECT_EQ(std::memcmp(SubObjImage, bigCharacters.data(), 1024), 0);
    EXPECT_TRUE(test::AllZero(SubObjImage + 1024, 1024));
    // The two-dimensional image stores its width as a power-of-two code, so 8 characters become 3.
    // The smaller load does not change it: the code comes from the file's dimensions.
    EXPECT_EQ(proxy.attributes.sizeS, 3u);
    EXPECT_EQ(proxy.attributes.pixelFormat, 4u);
    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    // The requested 9999 bytes shrink to the 128 available. The offset 0x4000 keeps this load
    // clear of the 1024 bytes written before.
    EXPECT_EQ(Graphics_LoadObjImageToProxyFromOpenArchive(archive, CHARS, 0, GRAPHICS_IMAGE_LOADER_1D, 9999, VRAM_KIND_SUB_OBJ, 0x4000, kHeap, &proxy), 128u);
    Archive_Close(archive);
    EXPECT_TRUE(test::AllZero(SubObjImage + 0x4000 + 128, 256));

    EXPECT_EQ(Graphics_LoadObjImageToProxy(kArchive, NO_GRAPHICS, 0, 0, 0, VRAM_KIND_MAIN_OBJ, 0, kHeap, &proxy), 0u);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, CurrentMappingReplacesTheFilesMapping)
{
    // The register holds a mapping that differs from the file's 64K one, plus unrelated bits.
    // Comparing the whole register after the load shows that neither part was changed.
    DisplayRegisters.sub.dispcnt = 0x00011F00u | G2D_MAPPING_1D_128K;
    ImageProxy proxy;
    ImageProxy_Init(&proxy);
    EXPECT_EQ(Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, CHARS, 0, GRAPHICS_IMAGE_LOADER_1D, 0, VRAM_KIND_SUB_OBJ, 0, kHeap, &proxy), 128u);
    EXPECT_EQ(proxy.attributes.mapping, G2D_MAPPING_1D_128K);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt, 0x00011F00u | G2D_MAPPING_1D_128K);
    EXPECT_EQ(proxy.attributes.sizeS, 4u) << "one-dimensional: the stored width";

    // No mapping bit is set here, which reads as two-dimensional. The same file now gets the code
    // 2 for its width of 4, where the previous load kept the plain 4.
    DisplayRegisters.main.dispcnt = 0x10000;
    EXPECT_EQ(Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, CHARS, 0, GRAPHICS_IMAGE_LOADER_1D, 0, VRAM_KIND_MAIN_OBJ, 0, kHeap, &proxy), 128u);
    EXPECT_EQ(proxy.attributes.mapping, G2D_MAPPING_2D);
    EXPECT_EQ(proxy.attributes.sizeS, 2u) << "two-dimensional: the size code of 4 characters";
}

TEST_F(GraphicsLoadTest, GettersHandOverTheFileBlockFromTheHead)
{
    CharacterData *characterData = nullptr;
    // The getter returns the block to be freed and sets the pointer to data inside it, so that
    // pointer is of no use once the file is freed.
    void *file = Graphics_GetCharData(kArchive, CHARS_PACKED, 1, &characterData, kHeap);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(FromHead(file));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 1u);
    EXPECT_EQ(characterData->size, 128u);
    EXPECT_EQ(std::memcmp(characterData->data, characters.data(), 128), 0);
    // The data follows the 16-byte file header, the 8-byte block header and 24 bytes of character
    // fields. An exact address shows that it is used in place and not copied.
    EXPECT_EQ(static_cast<u8 *>(characterData->data), static_cast<u8 *>(file) + 16 + 8 + 24);
    // This holder is a local variable, so freeing a heap block cannot release it as it does for
    // the banks below. It is released by hand, and before the file it refers to goes.
    ResourceFile_ReleaseHolder(&characterData);
    Heap_Free(file);

    ScreenBlock *screen = nullptr;
    file = Graphics_GetScreenData(kArchive, SCREEN_PACKED, 1, &screen, kHeap);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(screen->entries[31], screenEntries[31]);
    Heap_Free(file);

    PaletteBlock *palette = nullptr;
    file = Graphics_GetPaletteData(kArchive, PALETTE, &palette, kHeap);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(palette->colors[47], paletteColors[47]);
    Heap_Free(file);

    // Holders inside a heap block: freeing it releases the banks.
    struct Banks {
        CellBank *cells;
        AnimBank *anims;
    };
    auto *banks = static_cast<Banks *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, sizeof(Banks)));
    ArchiveHandle *archive = Archive_Open(kArchive, HEAP_ID_SYSTEM);
    // Each call gets the address of a field in the heap block, and that address is what ties the
    // record to the block's lifetime.
    void *cellFile = Graphics_GetCellBankFromOpenArchive(archive, CELLS_PACKED, 1, &banks->cells, kHeap);
    void *animFile = Graphics_GetCellAnimBank(kArchive, ANIMS, 0, &banks->anims, kHeap);
    ASSERT_NE(cellFile, nullptr);
    ASSERT_NE(animFile, nullptr);
    EXPECT_EQ(banks->cells->cells[0].oam[2], 3);
    EXPECT_EQ(banks->anims->sequences[1].frameCount, 3);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered + 2);
    // The holders are freed while both files still exist, which takes the count back by two; the
    // files themselves are freed only afterwards.
    Heap_Free(banks);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered);
    Heap_Free(cellFile);
    Heap_Free(animFile);

    // The palette variable merely provides storage for an AnimBank pointer here. The release below
    // goes by that same address, and the variable is filled again with a real palette later.
    void *other = Graphics_GetCellAnimBankFromOpenArchive(archive, ANIMS, 0, reinterpret_cast<AnimBank **>(&palette), kHeap);
    ASSERT_NE(other, nullptr);
    ResourceFile_ReleaseHolder(&palette);
    Heap_Free(other);
    other = Graphics_GetCharDataFromOpenArchive(archive, CHARS, 0, &characterData, kHeap);
    ASSERT_NE(other, nullptr);
    ResourceFile_ReleaseHolder(&characterData);
    Heap_Free(other);
    other = Graphics_GetScreenDataFromOpenArchive(archive, SCREEN, 0, &screen, kHeap);
    ASSERT_NE(other, nullptr);
    Heap_Free(other);
    other = Graphics_GetPaletteDataFromOpenArchive(archive, PALETTE, &palette, kHeap);
    ASSERT_NE(other, nullptr);
    Heap_Free(other);
    Archive_Close(archive);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, GettersWithoutTheirBlockLeaveNothingBehind)
{
    // Starts from a non-null junk value, because with a null one the test could not tell whether
    // the getter cleared the pointer on failure.
    PaletteBlock *palette = reinterpret_cast<PaletteBlock *>(1);
    EXPECT_EQ(Graphics_GetPaletteData(kArchive, CHARS, &palette, kHeap), nullptr);
    EXPECT_EQ(palette, nullptr);
    CellBank *cells = reinterpret_cast<CellBank *>(1);
    EXPECT_EQ(Graphics_GetCellBank(kArchive, NO_GRAPHICS, 0, &cells, kHeap), nullptr);
    EXPECT_EQ(cells, nullptr);
    CharacterData *characterData = reinterpret_cast<CharacterData *>(1);
    // One file unpacks correctly but has bad contents and the other fails to decode. Both must
    // free their block, as the final count of zero confirms.
    EXPECT_EQ(Graphics_GetCharData(kArchive, TRUNCATED_CHARS, 0, &characterData, kHeap), nullptr);
    EXPECT_EQ(Graphics_GetCharData(kArchive, BROKEN_PACKED, 1, &characterData, kHeap), nullptr);
    EXPECT_EQ(characterData, nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(GraphicsLoadTest, Palette16CopiesTheFirstSixteenColours)
{
    // The counter lives for the whole test, so the checks below work with its running total and
    // not with a fresh count for each load.
    test::AssertCounter asserts;
    u16 *colors = static_cast<u16 *>(Graphics_LoadPalette16(kArchive, PALETTE, kHeap));
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(std::memcmp(colors, paletteColors.data(), 32), 0);
    // The single remaining block is the copy of 16 colours handed to the caller; the file it came
    // from has been freed.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 1u);
    Heap_Free(colors);
    EXPECT_EQ(asserts.count(), 0);

    // Failure does not give null here. The caller still receives a 32-byte block, filled with
    // zeros, and must free it; an assert is the only sign of the error.
    colors = static_cast<u16 *>(Graphics_LoadPalette16(kArchive, CHARS, kHeap));
    ASSERT_NE(colors, nullptr);
    EXPECT_TRUE(test::AllZero(reinterpret_cast<u8 *>(colors), 32));
    EXPECT_EQ(asserts.count(), 1) << "no palette data";
    Heap_Free(colors);
    int before = asserts.count();
    colors = static_cast<u16 *>(Graphics_LoadPalette16(kArchive, MEMBER_COUNT, kHeap));
    ASSERT_NE(colors, nullptr);
    // The number of asserts for an absent member is left open, so the test only requires that the
    // total has risen.
    EXPECT_GT(asserts.count(), before) << "no member";
    Heap_Free(colors);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

} // namespace
