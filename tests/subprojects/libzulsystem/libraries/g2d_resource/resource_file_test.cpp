/*
 * Builds small G2D files in memory with the test builders, runs the ResourceFile getters over
 * them, and checks the records that come back. A getter finds a block by its kind, returns 1 or 0,
 * and stores a record pointer, or null, through its last argument. Many of the checks compare
 * addresses, because the records point into the file bytes, so the vector holding a file has to
 * outlive its records. The palette getter differs in that it rewrites the block itself and keeps
 * the colours in a pool of slots that successive calls share. Expected addresses come from the
 * builder's data offset, which lies 8 bytes past the start of the block.
 */
#include "g2d_resource/resource_file.h"
#include "support/g2d_file_builder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::G2dFile;
using test::G2dFileBuilder;

// The getters take the file length as a u32, so the vector's size_t is narrowed here once instead
// of at each call.
u32 Size(const std::vector<u8> &file)
{
    return static_cast<u32>(file.size());
}

// Kinds are u32 values written low byte first, so the letters read backwards in the file. The
// result of the search is the block's own header, here right behind a 16-byte file header, and not
// the payload 8 bytes further on.
TEST(ResourceFileKinds, EachKindIsStoredAsItsLettersReversed)
{
    const std::pair<u32, std::string> kinds[] = {
        { G2D_BLOCK_CHARACTER, "RAHC" },
        { G2D_BLOCK_CHARACTER_POSITION, "SOPC" },
        { G2D_BLOCK_PALETTE, "TTLP" },
        { G2D_BLOCK_PALETTE_INDEX, "PMCP" },
        { G2D_BLOCK_SCREEN, "NRCS" },
        { G2D_BLOCK_CELL_BANK, "KBEC" },
        { G2D_BLOCK_ANIM_BANK, "KNBA" },
        { G2D_BLOCK_MULTI_CELL_BANK, "KBCM" },
    };
    for (const auto &[kind, letters] : kinds) {
        std::vector<u8> file = G2dFile(kind, std::vector<u8>(8));
        EXPECT_EQ(std::string(file.begin() + 16, file.begin() + 20), letters);
        EXPECT_EQ(ResourceFile_FindBlock(file.data(), Size(file), kind), file.data() + 16);
    }
}

TEST(ResourceFileFindBlock, StartsAtTheHeadersFirstBlockOffsetAndStepsBySize)
{
    // A 48-byte header instead of the usual 16 shows that the walk reads its starting offset from
    // the file. The blocks also differ in length, so a fixed step would miss the second one.
    G2dFileBuilder builder(48);
    builder.Block(G2D_BLOCK_CHARACTER_POSITION, std::vector<u8>(20, 0xEE))
        .Block(G2D_BLOCK_SCREEN, std::vector<u8>(12))
        .Block(G2D_BLOCK_SCREEN, std::vector<u8>(16));
    std::vector<u8> file = builder.Build();
    EXPECT_EQ(ResourceFile_FindBlock(file.data(), Size(file), G2D_BLOCK_CHARACTER_POSITION), file.data() + 48);
    // The first of two blocks of a kind.
    EXPECT_EQ(ResourceFile_FindBlock(file.data(), Size(file), G2D_BLOCK_SCREEN), file.data() + builder.DataOffset(1) - 8);
    EXPECT_EQ(ResourceFile_FindBlock(file.data(), Size(file), G2D_BLOCK_PALETTE), nullptr);

    // The block count bounds the walk: the third block is not looked at.
    test::PutU16(file, 14, 1);
    EXPECT_EQ(ResourceFile_FindBlock(file.data(), Size(file), G2D_BLOCK_SCREEN), nullptr);
}

TEST(ResourceFileUnpack, CharacterDataCopiesTheRecordAndPointsAtTheCharacters)
{
    // Height 4 times width 2 gives 8 characters, and at 64 bytes each that makes the 512 bytes
    // expected in size below. The loop fills them with a varying pattern, so the memcmp would
    // notice shifted data.
    test::CharacterDesc desc { 4, 2, 4, 0x100010, 0xABCD, {} };
    for (u32 i = 0; i < 8 * 64; ++i) {
        desc.pixels.push_back(static_cast<u8>(i * 7));
    }
    G2dFileBuilder builder(32);
    builder.Block(G2D_BLOCK_CHARACTER, test::CharacterBlockData(desc));
    std::vector<u8> file = builder.Build();

    CharacterData *first = nullptr;
    CharacterData *second = nullptr;
    ASSERT_EQ(ResourceFile_GetCharacterData(file.data(), Size(file), &first), 1);
    ASSERT_EQ(ResourceFile_GetBgCharacterData(file.data(), Size(file), &second), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second) << "two getters build two records";
    for (const CharacterData *record : { first, second }) {
        EXPECT_EQ(record->height, 4);
        EXPECT_EQ(record->width, 2);
        EXPECT_EQ(record->pixelFormat, 4u);
        EXPECT_EQ(record->mapping, 0x100010u);
        EXPECT_EQ(record->characterFormat, 0xABCDu);
        EXPECT_EQ(record->size, 512u);
        // The pixels are not copied: data points into the file, 24 bytes past the start of the
        // payload, which is where the stored record ends. Both records therefore share the same
        // pixels although they are separate allocations.
        EXPECT_EQ(record->data, file.data() + builder.DataOffset(0) + 24);
    }
    EXPECT_EQ(std::memcmp(first->data, desc.pixels.data(), 512), 0);
}

TEST(ResourceFileUnpack, MissingBlockStoresNullAndAllocatesNothing)
{
    std::vector<u8> file = G2dFile(G2D_BLOCK_CHARACTER_POSITION, std::vector<u8>(8));
    u32 registered = ResourceFile_GetRegisteredCount();
    // The pointers start at the non-null value 1, so finding null afterwards proves that a failing
    // getter writes its output and does not merely leave it alone. They are never dereferenced.
    CharacterData *characters = reinterpret_cast<CharacterData *>(1);
    PaletteBlock *palette = reinterpret_cast<PaletteBlock *>(1);
    PaletteIndexTable *table = reinterpret_cast<PaletteIndexTable *>(1);
    ScreenBlock *screen = reinterpret_cast<ScreenBlock *>(1);
    CellBank *cells = reinterpret_cast<CellBank *>(1);
    AnimBank *anims = reinterpret_cast<AnimBank *>(1);
    MultiCellBank *multiCells = reinterpret_cast<MultiCellBank *>(1);
    EXPECT_EQ(ResourceFile_GetCharacterData(file.data(), Size(file), &characters), 0);
    EXPECT_EQ(ResourceFile_GetPaletteData(file.data(), Size(file), &palette), 0);
    EXPECT_EQ(ResourceFile_GetPaletteIndexTable(file.data(), Size(file), &table), 0);
    EXPECT_EQ(ResourceFile_GetScreenData(file.data(), Size(file), &screen), 0);
    EXPECT_EQ(ResourceFile_GetCellBank(file.data(), Size(file), &cells), 0);
    EXPECT_EQ(ResourceFile_GetCellAnimBank(file.data(), Size(file), &anims), 0);
    EXPECT_EQ(ResourceFile_GetMultiCellBank(file.data(), Size(file), &multiCells), 0);
    EXPECT_EQ(characters, nullptr);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(cells, nullptr);
    EXPECT_EQ(anims, nullptr);
    EXPECT_EQ(multiCells, nullptr);
    // The count was taken before the seven failed calls, so a record registered on any of those
    // paths would show up as a difference.
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered);
}

TEST(ResourceFileInPlace, CharacterPositionAndScreenPointIntoTheBlock)
{
    // The four entries are far fewer than a 64 by 32 screen needs. The size of 8 checked below is
    // four entries of 2 bytes, so it follows the stored data and not the dimensions.
    test::ScreenDesc desc { 64, 32, { 1, 2, 3, 0xF123 } };
    G2dFileBuilder builder;
    builder.Block(G2D_BLOCK_CHARACTER_POSITION, std::vector<u8>(8, 0x11))
        .Block(G2D_BLOCK_SCREEN, test::ScreenBlockData(desc));
    std::vector<u8> file = builder.Build();

    void *position = nullptr;
    ScreenBlock *screen = nullptr;
    ASSERT_EQ(ResourceFile_GetCharacterPosition(file.data(), Size(file), &position), 1);
    ASSERT_EQ(ResourceFile_GetScreenData(file.data(), Size(file), &screen), 1);
    // Both results are payload addresses inside the file. Nothing is allocated for them, and
    // writing through either pointer changes the file.
    EXPECT_EQ(position, file.data() + builder.DataOffset(0));
    EXPECT_EQ(reinterpret_cast<u8 *>(screen), file.data() + builder.DataOffset(1));
    EXPECT_EQ(screen->width, 64);
    EXPECT_EQ(screen->height, 32);
    EXPECT_EQ(screen->size, 8u);
    EXPECT_EQ(screen->entries[3], 0xF123);
}

// Gives consecutive values starting at first, so a colour's value tells its index and which
// palette it came from. The cast wraps past 0xFFFF.
std::vector<u16> CountingColors(u32 count, u16 first)
{
    std::vector<u16> colors;
    for (u32 i = 0; i < count; ++i) {
        colors.push_back(static_cast<u16>(first + i));
    }
    return colors;
}

TEST(ResourceFilePalette, ConvertsInPlaceWithTheColoursInASlot)
{
    test::PaletteDesc desc { 3, 1, CountingColors(32, 0x100) };
    G2dFileBuilder builder;
    builder.Block(G2D_BLOCK_PALETTE, test::PaletteBlockData(desc)).Block(G2D_BLOCK_PALETTE_INDEX, test::PaletteIndexBlockData({ 3, 0 }, 0x77));
    std::vector<u8> file = builder.Build();

    PaletteBlock *palette = nullptr;
    ASSERT_EQ(ResourceFile_GetPaletteData(file.data(), Size(file), &palette), 1);
    // The record is the payload itself, so loading a palette modifies the file buffer, which must
    // be writable.
    EXPECT_EQ(reinterpret_cast<u8 *>(palette), file.data() + builder.DataOffset(0));
    EXPECT_EQ(palette->format, 3u);
    EXPECT_EQ(palette->extendedPalette, 1u);
    EXPECT_EQ(palette->size, 64u);
    EXPECT_EQ(palette->storedOffset, 16u);
    // The pointer took the place of the first stored colours; the slot has all of them.
    EXPECT_EQ(std::memcmp(palette->colors, desc.colors.data(), 64), 0);
    EXPECT_NE(reinterpret_cast<u8 *>(palette->colors), file.data() + builder.DataOffset(0) + 16);

    // The palette block's conversion left the next block intact.
    PaletteIndexTable *table = nullptr;
    ASSERT_EQ(ResourceFile_GetPaletteIndexTable(file.data(), Size(file), &table), 1);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(table->word, 0x77);
    EXPECT_EQ(table->destinations[0], 3);
    EXPECT_EQ(table->destinations[1], 0);
}

// Slots are handed out in rotation, and a palette this small takes one. Palettes 64 calls apart
// therefore land in the same slot wherever the rotation stood when the test began, which matters
// because earlier tests in the same process may have moved it.
TEST(ResourceFilePalette, SixtyFifthPaletteReusesTheFirstSlot)
{
    // The palette pointers refer to bytes owned by the inner vectors. When the outer vector grows
    // it moves those vectors, which keeps their heap buffers in place, so the earlier pointers
    // stay valid.
    std::vector<std::vector<u8>> files;
    std::vector<PaletteBlock *> palettes;
    for (u32 i = 0; i < 65; ++i) {
        files.push_back(G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, CountingColors(16, static_cast<u16>(i * 16)) })));
        PaletteBlock *palette = nullptr;
        ASSERT_EQ(ResourceFile_GetPaletteData(files.back().data(), Size(files.back()), &palette), 1);
        palettes.push_back(palette);
    }
    EXPECT_EQ(palettes[0]->colors, palettes[64]->colors);
    // Palette 64 starts at 64 * 16 = 1024 and was written over palette 0, whose own first colour
    // was 0. A caller must not rely on a palette's colours after 64 more slots have been handed
    // out. Palette 63 still has its slot and reads 1008.
    EXPECT_EQ(palettes[0]->colors[0], 64 * 16) << "the first palette now shows the newer colours";
    EXPECT_EQ(palettes[63]->colors[0], 63 * 16);
}

TEST(ResourceFilePalette, LargePaletteTakesARunOfSlotsThatTheNextOneDoesNotOverlap)
{
    // 16 extended palettes of 256 colours: 8 KiB, eight slots.
    std::vector<u8> big = G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 4, 1, CountingColors(4096, 0) }));
    std::vector<u8> small = G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, CountingColors(16, 0x7000) }));
    PaletteBlock *large = nullptr;
    PaletteBlock *next = nullptr;
    ASSERT_EQ(ResourceFile_GetPaletteData(big.data(), Size(big), &large), 1);
    ASSERT_EQ(ResourceFile_GetPaletteData(small.data(), Size(small), &next), 1);
    // Checked after the small palette has been loaded, so an overlap would show here as values
    // from 0x7000 up, well above the 4095 that this palette reaches.
    for (u32 i = 0; i < 4096; ++i) {
        ASSERT_EQ(large->colors[i], i) << "colour " << i;
    }
    // Either order is accepted, since the next slot may lie behind the run or, once the rotation
    // has wrapped, in front of it.
    EXPECT_TRUE(next->colors >= large->colors + 4096 || next->colors + 16 <= large->colors);
}

TEST(ResourceFileUnpack, CellBanksWithAndWithoutBoundsKeepTheirOamRightBehindTheCells)
{
    for (bool bounds : { false, true }) {
        SCOPED_TRACE(bounds ? "with bounds" : "without bounds");
        test::CellBankDesc desc;
        desc.bounds = bounds;
        desc.mapping = 0x200010;
        // The values are the cell attributes, the OAM entries of three u16 each, then maxX, maxY,
        // minX and minY. The bounds are given in both passes, but the pass without them expects
        // zeros.
        desc.cells.push_back({ 0x0805, { { 0x40F8, 0x81F0, 0x0003 } }, 8, 9, -8, -9 });
        desc.cells.push_back({ 0x0002, { { 1, 2, 3 }, { 4, 5, 6 } }, 16, 16, -16, -16 });
        G2dFileBuilder builder;
        builder.Block(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(desc));
        std::vector<u8> file = builder.Build();

        CellBank *bank = nullptr;
        ASSERT_EQ(ResourceFile_GetCellBank(file.data(), Size(file), &bank), 1);
        EXPECT_EQ(bank->cellCount, 2);
        EXPECT_EQ(bank->attributes, bounds ? 1 : 0);
        EXPECT_EQ(bank->mapping, 0x200010u);
        EXPECT_EQ(bank->transfer, nullptr);
        EXPECT_EQ(bank->userAttributes, nullptr);
        // The OAM data follows a 24-byte bank header and two cell records, which take 16 bytes
        // each with bounds and 8 without. That puts it at 24 + 32 = 56 or 24 + 16 = 40 bytes into
        // the payload.
        const u8 *oamBase = file.data() + builder.DataOffset(0) + 24 + 2 * (bounds ? 16 : 8);
        Cell *first = CellBank_GetCell(bank, 0);
        Cell *second = CellBank_GetCell(bank, 1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(CellBank_GetCell(bank, 2), nullptr);
        EXPECT_EQ(first->oamCount, 1);
        EXPECT_EQ(first->attributes, 0x0805);
        EXPECT_EQ(reinterpret_cast<const u8 *>(first->oam), oamBase);
        EXPECT_EQ(first->oam[0], 0x40F8);
        EXPECT_EQ(first->oam[2], 3);
        // The first cell has one OAM entry of three u16, so the second cell's entries begin 6
        // bytes later. Index 5 is then the last u16 of its second entry.
        EXPECT_EQ(reinterpret_cast<const u8 *>(second->oam), oamBase + 6);
        EXPECT_EQ(second->oam[5], 6);
        if (bounds) {
            EXPECT_EQ(first->maxX, 8);
            EXPECT_EQ(first->maxY, 9);
            EXPECT_EQ(first->minX, -8);
            EXPECT_EQ(first->minY, -9);
        } else {
            EXPECT_EQ(first->maxX, 0);
            EXPECT_EQ(first->minY, 0);
        }
    }
}

TEST(ResourceFileUnpack, CellBankTransferTableAndUserAttributes)
{
    test::CellBankDesc desc;
    desc.transfer = true;
    desc.transferAreaSize = 0x400;
    desc.userAttributes = true;
    desc.userWordCount = 2;
    // After the four bounds come the transfer offset, the transfer size and the cell's user words,
    // whose number has to match userWordCount.
    desc.cells.push_back({ 0, { { 1, 2, 3 } }, 0, 0, 0, 0, 0x000, 0x200, { 0xA1, 0xA2 } });
    desc.cells.push_back({ 0, { { 4, 5, 6 } }, 0, 0, 0, 0, 0x200, 0x100, { 0xB1, 0xB2 } });
    std::vector<u8> file = G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(desc));

    CellBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetCellBank(file.data(), Size(file), &bank), 1);
    ASSERT_TRUE(CellBank_HasTransferTable(bank));
    EXPECT_EQ(bank->transfer->areaSize, 0x400u);
    const CellTransferEntry *entry = CellBank_GetTransferEntry(bank, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->offset, 0x200u);
    EXPECT_EQ(entry->size, 0x100u);
    EXPECT_EQ(CellBank_GetTransferEntry(bank, 2), nullptr);

    ASSERT_NE(bank->userAttributes, nullptr);
    const UserAttrBank &attributes = *bank->userAttributes;
    EXPECT_EQ(attributes.kind, 0x55434154u);
    EXPECT_EQ(attributes.count, 2);
    EXPECT_EQ(attributes.wordCount, 2);
    EXPECT_EQ(attributes.cellAttributes[0][1], 0xA2u);
    EXPECT_EQ(attributes.cellAttributes[1][0], 0xB1u);
    // Index 2 equals the count, so this reads the pointer after the last cell's and expects the
    // list to end in null.
    EXPECT_EQ(attributes.cellAttributes[2], nullptr);
}

TEST(ResourceFileUnpack, AnimBankLaysTheFramesOfAllSequencesInOneArray)
{
    test::AnimBankDesc desc;
    // The leading values are the loop start, the type and the play mode. The low byte of the type
    // selects the element layout: 0 for an index alone, 1 for index, rotation, scale and
    // translation, 2 for index and translation.
    test::AnimSequenceDesc cells { 1, 0, 2, {} };
    cells.frames.push_back({ 4, 0x11, 7 });
    cells.frames.push_back({ 6, 0x22, 8 });
    test::AnimSequenceDesc srt { 0, 0x0001, 4, {} };
    test::AnimFrameDesc frame { 3, 0, 9, 0x4000, 8192, 2048, -5, 6 };
    srt.frames.push_back(frame);
    test::AnimSequenceDesc moved { 0, 0xAB02, 1, {} };
    moved.frames.push_back({ 2, 0, 10, 0, 0, 0, 12, -13 });
    desc.sequences = { cells, srt, moved };
    std::vector<u8> file = G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(desc));

    AnimBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetCellAnimBank(file.data(), Size(file), &bank), 1);
    EXPECT_EQ(bank->sequenceCount, 3);
    EXPECT_EQ(bank->frameCount, 4);
    EXPECT_EQ(AnimBank_GetSequence(bank, 3), nullptr);

    AnimSequence *first = AnimBank_GetSequence(bank, 0);
    EXPECT_EQ(first->frameCount, 2);
    EXPECT_EQ(first->loopStart, 1);
    EXPECT_EQ(first->playMode, 2u);
    EXPECT_EQ(first->frames, bank->frames);
    EXPECT_EQ(first->frames[1].duration, 6);
    EXPECT_EQ(first->frames[1].word, 0x22);
    EXPECT_EQ(static_cast<const AnimElementIndex *>(first->frames[1].element)->index, 8);

    AnimSequence *second = AnimBank_GetSequence(bank, 1);
    // Frames of all sequences lie back to back, so the second sequence starts after the first
    // one's two frames. The element is an untyped pointer, and it must be cast according to the
    // type of its own sequence.
    EXPECT_EQ(second->frames, bank->frames + 2);
    const auto *element = static_cast<const AnimElementSrt *>(second->frames[0].element);
    EXPECT_EQ(element->index, 9);
    EXPECT_EQ(element->rotation, 0x4000);
    EXPECT_EQ(element->scaleX, 8192);
    EXPECT_EQ(element->scaleY, 2048);
    EXPECT_EQ(element->translationX, -5);
    EXPECT_EQ(element->translationY, 6);

    AnimSequence *third = AnimBank_GetSequence(bank, 2);
    EXPECT_EQ(third->type, 0xAB02u) << "the type is copied whole; only its low byte is the kind";
    const auto *translation = static_cast<const AnimElementTranslation *>(third->frames[0].element);
    EXPECT_EQ(translation->translationX, 12);
    EXPECT_EQ(translation->translationY, -13);

    AnimBank *asMultiCell = nullptr;
    ASSERT_EQ(ResourceFile_GetMultiCellAnimBank(file.data(), Size(file), &asMultiCell), 1);
    // The same block kind serves both getters. The element addresses agree between the two
    // results, so elements are shared and not copied for each bank.
    EXPECT_EQ(asMultiCell->sequences[2].frames[0].element, third->frames[0].element);
}

TEST(ResourceFileUnpack, AnimBankUserAttributesPointAtEachFramesWords)
{
    test::AnimBankDesc desc;
    desc.userAttributes = true;
    desc.userWordCount = 1;
    // The last list holds the user words of the sequence, and the last list in each frame holds
    // those of that frame.
    test::AnimSequenceDesc a { 0, 0, 2, {}, { 0x51 } };
    a.frames.push_back({ 1, 0, 0, 0, 0, 0, 0, 0, { 0xF0 } });
    a.frames.push_back({ 1, 0, 1, 0, 0, 0, 0, 0, { 0xF1 } });
    test::AnimSequenceDesc b { 0, 0, 2, {}, { 0x52 } };
    b.frames.push_back({ 1, 0, 2, 0, 0, 0, 0, 0, { 0xF2 } });
    desc.sequences = { a, b };
    std::vector<u8> file = G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(desc));

    AnimBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetCellAnimBank(file.data(), Size(file), &bank), 1);
    ASSERT_NE(bank->userAttributes, nullptr);
    const UserAttrBank &attributes = *bank->userAttributes;
    EXPECT_EQ(attributes.kind, USER_ATTR_KIND_ANIM);
    EXPECT_EQ(attributes.count, 2);
    EXPECT_EQ(attributes.sequences[0].frameCount, 2);
    EXPECT_EQ(attributes.sequences[0].attributes[0], 0x51u);
    EXPECT_EQ(attributes.sequences[0].frameAttributes[1][0], 0xF1u);
    EXPECT_EQ(attributes.sequences[1].attributes[0], 0x52u);
    // Frame indices restart in each sequence: 0xF2 belongs to the third frame of the bank but is
    // frame 0 of the second sequence.
    EXPECT_EQ(attributes.sequences[1].frameAttributes[0][0], 0xF2u);
}

TEST(ResourceFileUnpack, MultiCellBankPointsEachMultiCellAtItsNodes)
{
    std::vector<test::MultiCellDesc> desc(2);
    desc[0].cellAnimationCount = 2;
    desc[0].nodes = { { 3, -8, 4, 0x0001 }, { 5, 16, -2, 0x0100 } };
    desc[1].cellAnimationCount = 1;
    desc[1].nodes = { { 7, 1, 2, 0 } };
    const std::vector<u8> user = { 9, 8, 7, 6 };
    G2dFileBuilder builder;
    builder.Block(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData(desc, user));
    std::vector<u8> file = builder.Build();

    MultiCellBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetMultiCellBank(file.data(), Size(file), &bank), 1);
    EXPECT_EQ(bank->multiCellCount, 2);
    EXPECT_EQ(MultiCellBank_GetMultiCell(bank, 2), nullptr);
    // Nodes follow a 16-byte bank header and two multi-cell records of 8 bytes each, so they start
    // 32 bytes into the payload. They are used where they lie in the file.
    const u8 *nodes = file.data() + builder.DataOffset(0) + 16 + 2 * 8;
    EXPECT_EQ(reinterpret_cast<const u8 *>(bank->nodes), nodes);
    MultiCell *first = MultiCellBank_GetMultiCell(bank, 0);
    MultiCell *second = MultiCellBank_GetMultiCell(bank, 1);
    EXPECT_EQ(first->nodeCount, 2);
    EXPECT_EQ(first->cellAnimationCount, 2);
    EXPECT_EQ(first->nodes, bank->nodes);
    EXPECT_EQ(first->nodes[1].sequence, 5);
    EXPECT_EQ(first->nodes[1].x, 16);
    EXPECT_EQ(first->nodes[1].y, -2);
    EXPECT_EQ(first->nodes[1].attributes, 0x0100);
    EXPECT_EQ(second->nodes, bank->nodes + 2);
    EXPECT_EQ(second->nodes[0].sequence, 7);
    ASSERT_NE(bank->userAttributes, nullptr);
    // User attributes are an untyped pointer here, unlike the UserAttrBank of the cell and
    // animation banks. The first user byte, 9, sits 8 bytes past it.
    EXPECT_EQ(static_cast<const u8 *>(bank->userAttributes)[8], 9);
}

TEST(ResourceFilePalette, PrintShowsTwoHundredFiftySixColoursBetweenRules)
{
    std::vector<u8> file = G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 4, 0, CountingColors(256, 0xA000) }));
    PaletteBlock *palette = nullptr;
    ASSERT_EQ(ResourceFile_GetPaletteData(file.data(), Size(file), &palette), 1);
    testing::internal::CaptureStdout();
    PaletteBlock_Print(palette);
    std::string out = testing::internal::GetCapturedStdout();
    const std::string rule = "\n ---------------- palette ---------------- ";
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the rule.
    ASSERT_EQ(out.rfind(rule, 0), 0u);
    EXPECT_NE(out.find("\n A000  A001 "), std::string::npos);
    // 0xA000 + 255 is 0xA0FF, so the closing rule must come directly after the last of the 256
    // colours.
    EXPECT_NE(out.find(" A0FF " + rule), std::string::npos);
    // Each rule begins with a newline, and so does each of the 16 rows of 16 colours. With one
    // further newline the total is 19.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 16 + 1 + 1);
}

} // namespace
