/*
 * Feeds truncated, corrupted and deliberately damaged files to the resource getters. Each getter
 * has to refuse with 0 and a null record, or give a record that lies wholly inside the file.
 * Builders make a valid file, a test copies it, damages the copy and unpacks that, and the Touch
 * functions then read what the record refers to. Getters may write to the buffer they unpack,
 * which is why most rounds work on a fresh copy. Unpacking also registers the holder, the variable
 * that receives the record, so repeated rounds release it and refusals must leave the registered
 * count unchanged.
 */
#include "g2d_resource/resource_file.h"
#include "support/g2d_file_builder.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using test::G2dFile;

// 16 bytes of file header and 8 of block header come first, so offset 0 of the block data is at 24
// in the file.
constexpr size_t kData = 24;  // block data of a one-block file

u32 Size(const std::vector<u8> &file)
{
    return static_cast<u32>(file.size());
}

// Reads every byte a record refers to, so that AddressSanitizer reports any
// pointer that left the file.
u32 Touch(const u8 *bytes, size_t size)
{
    // Summing gives the reads a result that callers pass on. With size 0 the pointer is not read.
    u32 sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum += bytes[i];
    }
    return sum;
}

u32 TouchCharacters(const CharacterData *record)
{
    return Touch(static_cast<const u8 *>(record->data), record->size);
}

u32 TouchCellBank(const CellBank *bank)
{
    u32 sum = 0;
    for (u32 i = 0; i < bank->cellCount; ++i) {
        // An OBJ takes three halfwords, 6 bytes, in the file.
        sum += Touch(reinterpret_cast<const u8 *>(bank->cells[i].oam), bank->cells[i].oamCount * 6u);
        // The getter may return null, as for a bank without a transfer table, and then there is no
        // entry to read.
        if (const CellTransferEntry *entry = CellBank_GetTransferEntry(bank, i)) {
            sum += entry->offset + entry->size;
        }
    }
    if (const UserAttrBank *attributes = bank->userAttributes) {
        for (u32 i = 0; i < attributes->count; ++i) {
            // Attributes are 32-bit words, with the same number of words for each cell of the
            // bank.
            sum += Touch(reinterpret_cast<const u8 *>(attributes->cellAttributes[i]), attributes->wordCount * 4u);
        }
    }
    return sum;
}

// Gives the bytes of one frame's element, so that Touch reads all of it and nothing after it. Just
// the low byte of the type selects the kind.
u32 ElementSize(u32 type)
{
    switch (type & 0xFF) {
    case 1:
        return 16;
    case 2:
        return 8;
    default:
        return 2;
    }
}

u32 TouchAnimBank(const AnimBank *bank)
{
    u32 sum = 0;
    u32 frames = 0;
    for (u32 i = 0; i < bank->sequenceCount; ++i) {
        const AnimSequence &sequence = bank->sequences[i];
        frames += sequence.frameCount;
        // The end of the sequence's frames may equal the end of the bank's array but not pass it.
        EXPECT_LE(sequence.frames + sequence.frameCount, bank->frames + bank->frameCount);
        // A loop start must name an existing frame. An empty sequence is exempt, because no index
        // is below a count of 0.
        EXPECT_TRUE(sequence.frameCount == 0 || sequence.loopStart < sequence.frameCount);
        for (u32 j = 0; j < sequence.frameCount; ++j) {
            sum += Touch(static_cast<const u8 *>(sequence.frames[j].element), ElementSize(sequence.type));
        }
    }
    // Sequences are checked together as well: their frames must fit the total by which the frame
    // array is sized.
    EXPECT_LE(frames, bank->frameCount);
    if (const UserAttrBank *attributes = bank->userAttributes) {
        for (u32 i = 0; i < attributes->count; ++i) {
            const UserAttrSequence &sequence = attributes->sequences[i];
            // A sequence has words of its own besides one set for each of its frames.
            sum += Touch(reinterpret_cast<const u8 *>(sequence.attributes), attributes->wordCount * 4u);
            for (u32 j = 0; j < sequence.frameCount; ++j) {
                sum += Touch(reinterpret_cast<const u8 *>(sequence.frameAttributes[j]), attributes->wordCount * 4u);
            }
        }
    }
    return sum;
}

u32 TouchMultiCellBank(const MultiCellBank *bank)
{
    u32 sum = 0;
    for (u32 i = 0; i < bank->multiCellCount; ++i) {
        const MultiCell &multiCell = bank->multiCells[i];
        sum += Touch(reinterpret_cast<const u8 *>(multiCell.nodes), multiCell.nodeCount * 8u);
        for (u32 j = 0; j < multiCell.nodeCount; ++j) {
            // The high byte of a node's attributes is its shared slot. It is used as an index, so
            // it has to be below the multi-cell's count.
            EXPECT_LT(multiCell.nodes[j].attributes >> 8, multiCell.cellAnimationCount);
        }
    }
    if (bank->userAttributes != nullptr) {
        const auto *data = static_cast<const u8 *>(bank->userAttributes);
        // This attribute data is kept raw, with its size as a little-endian word at offset 4 of an
        // 8-byte header. The top byte is widened before the shift, since a promoted int shifted by
        // 24 could reach the sign bit.
        u32 size = data[4] | data[5] << 8 | data[6] << 16 | static_cast<u32>(data[7]) << 24;
        sum += Touch(data, 8 + size);
    }
    return sum;
}

// Unpacks one kind and reads everything the record refers to; returns the
// getter's result, after checking that a refusal stored null.
using Unpacker = std::function<int(std::vector<u8> &file)>;

// Wraps a getter and its matching Touch function behind one signature, so that files of different
// kinds can run through the same loops. The record type is given explicitly because the lambda has
// to declare the holder.
template <typename T, typename Getter, typename Toucher>
Unpacker MakeUnpacker(Getter getter, Toucher toucher)
{
    return [getter, toucher](std::vector<u8> &file) {
        // The holder sits strictly inside the frame, which is released
        // afterwards so that thousands of rounds do not fill the registries.
        struct {
            u64 before;
            // Starts as a non-null dummy, so a refusal that forgets to store null is caught.
            T *record;
        } frame { 0, reinterpret_cast<T *>(1) };
        int result = getter(file.data(), Size(file), &frame.record);
        if (result == 0) {
            EXPECT_EQ(frame.record, nullptr);
        } else {
            toucher(frame.record);
        }
        // Runs after either outcome, and after the record was read, because releasing gives up the
        // storage behind it. The range from before to the end of the frame contains the holder's
        // address.
        ResourceFile_ReleaseConverted(&frame.before, &frame + 1);
        return result;
    };
}

struct Kind {
    const char *name;
    std::vector<u8> file;
    Unpacker unpack;
};

// One valid file for each getter, with the optional parts switched on, so that cuts and random
// bytes can hit bounds, transfer tables and user attributes as well.
std::vector<Kind> ValidFiles()
{
    // 2 x 2 characters of 32 bytes make 128 bytes. Likewise the palette has 3 * 16 = 48 colours,
    // and a screen of 32 x 16 pixels has 4 * 2 = 8 entries.
    test::CharacterDesc characters { 2, 2, 3, 0x10, 0, std::vector<u8>(128, 0x5A) };
    test::PaletteDesc palette { 3, 0, std::vector<u16>(48, 0x1234) };
    test::ScreenDesc screen { 32, 16, std::vector<u16>(8, 0x3003) };

    test::CellBankDesc cells;
    cells.bounds = true;
    cells.transfer = true;
    cells.transferAreaSize = 0x200;
    cells.userAttributes = true;
    cells.userWordCount = 2;
    cells.cells.push_back({ 1, { { 1, 2, 3 }, { 4, 5, 6 } }, 1, 1, -1, -1, 0, 0x80, { 1, 2 } });
    cells.cells.push_back({ 2, { { 7, 8, 9 } }, 2, 2, -2, -2, 0x80, 0x80, { 3, 4 } });

    test::AnimBankDesc anims;
    anims.userAttributes = true;
    // The three sequences have element types 1, 0 and 2, which covers each size that ElementSize
    // returns.
    test::AnimSequenceDesc srt { 0, 1, 2, {}, { 0x10 } };
    srt.frames = { { 2, 0, 1, 0, 0, 0, 0, 0, { 0x20 } }, { 3, 0, 2, 0, 0, 0, 0, 0, { 0x21 } } };
    test::AnimSequenceDesc plain { 0, 0, 1, {}, { 0x11 } };
    plain.frames = { { 1, 0, 0, 0, 0, 0, 0, 0, { 0x22 } } };
    test::AnimSequenceDesc moved { 0, 2, 1, {}, { 0x12 } };
    moved.frames = { { 1, 0, 0, 0, 0, 0, 3, 4, { 0x23 } } };
    anims.sequences = { srt, plain, moved };

    std::vector<test::MultiCellDesc> multiCells(2);
    multiCells[0].cellAnimationCount = 2;
    // The attributes 0x0001 and 0x0101 name slots 0 and 1, both below the count of 2.
    multiCells[0].nodes = { { 0, 1, 1, 0x0001 }, { 1, 2, 2, 0x0101 } };
    multiCells[1].nodes = { { 2, 3, 3, 0 } };

    test::G2dFileBuilder paletteFile;
    // Two blocks in one file, index table first. Looking for the palette therefore makes the walk
    // step over a block of another kind.
    paletteFile.Block(G2D_BLOCK_PALETTE_INDEX, test::PaletteIndexBlockData({ 2, 1, 0 }))
        .Block(G2D_BLOCK_PALETTE, test::PaletteBlockData(palette));

    return {
        { "character", G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(characters)),
            MakeUnpacker<CharacterData>(ResourceFile_GetCharacterData, TouchCharacters) },
        { "palette", paletteFile.Build(),
            MakeUnpacker<PaletteBlock>(ResourceFile_GetPaletteData, [](const PaletteBlock *p) { return Touch(reinterpret_cast<const u8 *>(p->colors), p->size); }) },
        { "palette index", paletteFile.Build(),
            MakeUnpacker<PaletteIndexTable>(ResourceFile_GetPaletteIndexTable, [](const PaletteIndexTable *t) { return Touch(reinterpret_cast<const u8 *>(t->destinations), t->count * 2u); }) },
        { "screen", G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen)),
            MakeUnpacker<ScreenBlock>(ResourceFile_GetScreenData, [](const ScreenBlock *s) { return Touch(reinterpret_cast<const u8 *>(s->entries), s->size); }) },
        { "cell bank", G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells)),
            MakeUnpacker<CellBank>(ResourceFile_GetCellBank, TouchCellBank) },
        { "animation bank", G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)),
            MakeUnpacker<AnimBank>(ResourceFile_GetCellAnimBank, TouchAnimBank) },
        { "multi-cell bank", G2dFile(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData(multiCells, { 1, 2, 3, 4 })),
            MakeUnpacker<MultiCellBank>(ResourceFile_GetMultiCellBank, TouchMultiCellBank) },
    };
}

// The baseline for the tests below: if a valid file were refused here, their refusals would prove
// nothing.
TEST(ResourceFileMalformed, ValidFilesOfEveryKindUnpack)
{
    for (Kind &kind : ValidFiles()) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.unpack(kind.file), 1);
    }
}

// Every shorter file, with its block's size cut to match so that the walk
// still finds it: each getter refuses, or unpacks a record that lies wholly
// inside the bytes that remain (the copy is exactly that long, so a read
// past it is an AddressSanitizer error).
TEST(ResourceFileMalformed, EveryTruncationIsRefusedOrStaysInside)
{
    for (Kind &kind : ValidFiles()) {
        SCOPED_TRACE(kind.name);
        for (size_t length = 0; length < kind.file.size(); ++length) {
            std::vector<u8> cut(kind.file.begin(), kind.file.begin() + static_cast<std::ptrdiff_t>(length));
            // The first block follows the 16-byte file header.
            size_t lastBlock = 16;
            // Needs a whole 8-byte block header. A cut that leaves less than that keeps the sizes
            // as they are.
            while (cut.size() >= lastBlock + 8) {
                u32 size = cut[lastBlock + 4] | cut[lastBlock + 5] << 8 | cut[lastBlock + 6] << 16 | static_cast<u32>(cut[lastBlock + 7]) << 24;
                // This is the block the cut runs through, or the last one. A one-block file cut to
                // 40 bytes gets size 40 - 16 = 24, so the walk accepts the block and the getter's
                // own checks meet the missing data.
                if (lastBlock + size >= cut.size()) {
                    test::PutU32(cut, lastBlock + 4, static_cast<u32>(cut.size() - lastBlock));
                    break;
                }
                lastBlock += size;
            }
            // The result is ignored since either outcome is allowed; the unpacker itself checks
            // the null record or reads the accepted one.
            kind.unpack(cut);
        }
    }
}

TEST(ResourceFileMalformed, CorruptedBytesAreRefusedOrStayInside)
{
    // A fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(12);
    for (Kind &kind : ValidFiles()) {
        SCOPED_TRACE(kind.name);
        int accepted = 0;
        for (int round = 0; round < 3000; ++round) {
            std::vector<u8> file = kind.file;
            // Damages 1 to 4 bytes.
            int damage = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < damage; ++i) {
                // Mostly the records and offsets near the start of the data.
                size_t at = random() % 2 ? 12 + random() % 64 : random() % file.size();
                // A file may be shorter than 76 bytes, so the position is held to the last byte.
                file[std::min(at, file.size() - 1)] = static_cast<u8>(random());
            }
            accepted += kind.unpack(file);
        }
        // Both outcomes occur, so both paths were exercised.
        EXPECT_GT(accepted, 0);
        EXPECT_LT(accepted, 3000);
    }
}

// Each case changes a valid copy in one respect, so a refusal can be put down to that change.
struct DamageCase {
    const char *name;
    std::function<void(std::vector<u8> &)> damage;
};

// Expects a complete refusal: result 0, null stored over the dummy pointer, and no holder left
// registered. The count is compared with its value before the call, because earlier unpacks may
// have left entries. The file is taken by value, so the caller's bytes stay as they were.
template <typename T, typename Getter>
void ExpectRefused(Getter getter, std::vector<u8> file)
{
    T *record = reinterpret_cast<T *>(1);
    u32 registered = ResourceFile_GetRegisteredCount();
    EXPECT_EQ(getter(file.data(), Size(file), &record), 0);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered);
}

TEST(ResourceFileMalformed, BlockWalkChecksTheHeaderAndEveryBlock)
{
    const std::vector<u8> valid = G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData({ 1, 1, 3, 0, 0, std::vector<u8>(32, 1) }));
    // Offset 12 holds the first block's offset and 20 its size. A size equal to the file length
    // overshoots by the 16 header bytes, and 16 + 0xFFFFFFF8 wraps to 8 in 32 bits. The cut record
    // keeps 20 data bytes in a file of 16 + 28 = 44. Size 33 is one byte more than the 32 stored.
    const DamageCase cases[] = {
        { "file shorter than its header", [](std::vector<u8> &f) { f.resize(15); } },
        { "first block past the end", [](std::vector<u8> &f) { test::PutU16(f, 12, 0xFFF0); } },
        { "first block not 4-aligned", [](std::vector<u8> &f) { test::PutU16(f, 12, 18); } },
        { "block size 0", [](std::vector<u8> &f) { test::PutU32(f, 20, 0); } },
        { "block size below its header", [](std::vector<u8> &f) { test::PutU32(f, 20, 7); } },
        { "block size past the end", [](std::vector<u8> &f) { test::PutU32(f, 20, static_cast<u32>(f.size())); } },
        { "block size wraps", [](std::vector<u8> &f) { test::PutU32(f, 20, 0xFFFFFFF8); } },
        { "record cut by the block", [](std::vector<u8> &f) { test::PutU32(f, 20, 8 + 20); f.resize(16 + 28); } },
        { "character size past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + test::G2D_CHAR_SIZE_FIELD, 33); } },
        { "character offset wraps", [](std::vector<u8> &f) { test::PutU32(f, kData + test::G2D_CHAR_OFFSET_FIELD, 0xFFFFFFF0); } },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> file = valid;
        c.damage(file);
        ExpectRefused<CharacterData>(ResourceFile_GetCharacterData, file);
    }
    // Blocks of size 0 cannot hold the walk: the count says 3000.
    std::vector<u8> looping = G2dFile(G2D_BLOCK_SCREEN, std::vector<u8>(12));
    test::PutU16(looping, 14, 3000);
    test::PutU32(looping, 20, 0);
    ExpectRefused<CharacterData>(ResourceFile_GetCharacterData, looping);
}

TEST(ResourceFileMalformed, PalettesThatWouldOverrunAreRefused)
{
    // More colours than the whole colour pool holds.
    std::vector<u8> huge = G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 4, 0, std::vector<u16>(32 * 1024 + 1, 7) }));
    ExpectRefused<PaletteBlock>(ResourceFile_GetPaletteData, huge);
    std::vector<u8> exact = G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 4, 0, std::vector<u16>(32 * 1024, 7) }));
    PaletteBlock *palette = nullptr;
    ASSERT_EQ(ResourceFile_GetPaletteData(exact.data(), Size(exact), &palette), 1);
    // The last colour must have arrived as well, not just the start of the array.
    EXPECT_EQ(palette->colors[32 * 1024 - 1], 7);

    // A block with no room for the colour pointer: writing it would land on
    // the next block's header.
    test::G2dFileBuilder builder;
    builder.Block(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, {} })).Block(G2D_BLOCK_PALETTE_INDEX, test::PaletteIndexBlockData({ 1 }));
    std::vector<u8> tight = builder.Build();
    std::vector<u8> before = tight;
    ExpectRefused<PaletteBlock>(ResourceFile_GetPaletteData, tight);
    EXPECT_EQ(tight, before);

    std::vector<u8> pastEnd = G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, std::vector<u16>(16, 1) }));
    // 16 colours take 32 bytes, so 34 claims one colour more than the block stores.
    test::PutU32(pastEnd, kData + test::G2D_PALETTE_SIZE_FIELD, 34);
    ExpectRefused<PaletteBlock>(ResourceFile_GetPaletteData, pastEnd);

    std::vector<u8> table = G2dFile(G2D_BLOCK_PALETTE_INDEX, test::PaletteIndexBlockData({ 1, 2 }));
    // Claims three indexes where two are stored.
    test::PutU16(table, kData, 3);
    ExpectRefused<PaletteIndexTable>(ResourceFile_GetPaletteIndexTable, table);
}

// Each cell has one OBJ and its own index as its user word, so a test can tell whether a given
// cell got the right words.
test::CellBankDesc CellBankOf(u32 cells, bool userAttributes)
{
    test::CellBankDesc desc;
    desc.userAttributes = userAttributes;
    for (u32 i = 0; i < cells; ++i) {
        desc.cells.push_back({ 0, { { 0, 0, 0 } }, 0, 0, 0, 0, 0, 0, { i } });
    }
    return desc;
}

TEST(ResourceFileMalformed, CellBanksBeyondTheFileOrThePoolsAreRefused)
{
    // 128 cells with attributes are accepted and 129 refused, which pins the limit from both
    // sides. Reading word 127 of the last cell shows that the largest bank is filled to its end.
    std::vector<u8> largest = G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(CellBankOf(128, true)));
    CellBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetCellBank(largest.data(), Size(largest), &bank), 1);
    EXPECT_EQ(bank->userAttributes->cellAttributes[127][0], 127u);
    ExpectRefused<CellBank>(ResourceFile_GetCellBank, G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(CellBankOf(129, true))));

    test::CellBankDesc streamed = CellBankOf(2, false);
    // Gives the file a transfer table, so the cases below have an offset and entries to damage.
    streamed.transfer = true;
    const std::vector<u8> valid = G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(streamed));
    // The bank record takes 24 bytes, with the count at 0, the cell array's offset at 4, the
    // transfer table's at 12 and the user attributes' at 20. Without bounds a cell is 8 bytes, so
    // kData + 24 + 8 is the second cell: its OBJ count comes first and its OAM offset 4 bytes
    // later. The transfer entries are found through the table, whose own entry offset is at 4.
    const DamageCase cases[] = {
        { "more cells than stored", [](std::vector<u8> &f) { test::PutU16(f, kData, 200); } },
        { "cell array past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 4, 0x10000); } },
        { "OAM entries past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 24 + 8 + 4, 0x1000); } },
        { "more OAM entries than stored", [](std::vector<u8> &f) { test::PutU16(f, kData + 24 + 8, 0x400); } },
        { "transfer table past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 12, 0x7FFFFFF0); } },
        { "transfer entries past the end", [](std::vector<u8> &f) {
              u32 table = f[kData + 12] | f[kData + 13] << 8;
              test::PutU32(f, kData + table + 4, 0x100);
          } },
        { "user attributes past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 20, 0x100); } },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> file = valid;
        c.damage(file);
        ExpectRefused<CellBank>(ResourceFile_GetCellBank, file);
    }
}

// One frame per sequence, with the sequence's index as the cell and as the user word of both
// sequence and frame.
test::AnimBankDesc AnimBankOf(u32 sequences, bool userAttributes)
{
    test::AnimBankDesc desc;
    desc.userAttributes = userAttributes;
    for (u32 i = 0; i < sequences; ++i) {
        test::AnimSequenceDesc sequence;
        sequence.frames.push_back({ 1, 0, static_cast<u16>(i) });
        sequence.userWords = { i };
        sequence.frames.back().userWords = { i };
        desc.sequences.push_back(sequence);
    }
    return desc;
}

TEST(ResourceFileMalformed, AnimBanksBeyondTheirFramesTheFileOrThePoolsAreRefused)
{
    // 400 sequences with attributes are accepted and 401 refused. The word of the last sequence's
    // frame shows that the frame pointers were filled in up to the limit.
    std::vector<u8> largest = G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(AnimBankOf(400, true)));
    AnimBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetCellAnimBank(largest.data(), Size(largest), &bank), 1);
    EXPECT_EQ(bank->userAttributes->sequences[399].frameAttributes[0][0], 399u);
    ExpectRefused<AnimBank>(ResourceFile_GetCellAnimBank, G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(AnimBankOf(401, true))));

    const std::vector<u8> valid = G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(AnimBankOf(3, false)));
    // Sequence records of 16 bytes follow the 24-byte bank record, and the frame entries follow
    // the three of them, at kSequences + 3 * 16.
    constexpr size_t kSequences = kData + 24;
    // The sequence count is at kData and the frame total at kData + 2. In a sequence record the
    // frame count is at 0, the type at 4 and the frame offset at 12. Element offset 1 is odd, but
    // an element holds halfwords. Type 3 is the first value after the kinds 0 to 2.
    const DamageCase cases[] = {
        // The frame array is sized by the stored total: three frames do not fit two.
        { "sequences need more frames than the total", [](std::vector<u8> &f) { test::PutU16(f, kData + 2, 2); } },
        { "a sequence claims more frames", [](std::vector<u8> &f) { test::PutU16(f, kSequences + 16, 900); } },
        { "sequence array past the end", [](std::vector<u8> &f) { test::PutU16(f, kData, 500); } },
        { "frame entries past the end", [](std::vector<u8> &f) { test::PutU32(f, kSequences + 12, 0x10000); } },
        { "element past the end", [](std::vector<u8> &f) { test::PutU32(f, kSequences + 3 * 16, 0x10000); } },
        { "element misaligned", [](std::vector<u8> &f) { test::PutU32(f, kSequences + 3 * 16, 1); } },
        { "unknown element kind", [](std::vector<u8> &f) { test::PutU32(f, kSequences + 4, 3); } },
        { "user attributes past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 20, 0x1000); } },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> file = valid;
        c.damage(file);
        ExpectRefused<AnimBank>(ResourceFile_GetCellAnimBank, file);
    }

    // A loop start past the sequence's frames would step outside it.
    std::vector<u8> loop = valid;
    // Each sequence has one frame, so 5 is out of range. Unlike the cases above, the file is still
    // accepted, and the loop start becomes 0.
    test::PutU16(loop, kSequences + 2, 5);
    ASSERT_EQ(ResourceFile_GetCellAnimBank(loop.data(), Size(loop), &bank), 1);
    EXPECT_EQ(bank->sequences[0].loopStart, 0);
}

// Reads little-endian, the order in which the files store their offsets.
u32 ReadU32(const std::vector<u8> &bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<u32>(bytes[offset + 3]) << 24;
}

// Attribute sequences may share one frame table, but each named frame gets
// a pointer: sharing may not make the bank name more frames than the file
// has bytes, or a small file costs memory and time far beyond its size.
TEST(ResourceFileMalformed, AnimAttributeSequencesSharingOneTableStayWithinTheFile)
{
    constexpr u32 kSequences = 64;
    constexpr u32 kFrames = 64;
    test::AnimBankDesc desc;
    desc.userAttributes = true;
    // Only sequence 0 is given frames below. The others get attribute words of their own and are
    // pointed at its frame table later.
    desc.sequences.resize(kSequences);
    for (test::AnimSequenceDesc &sequence : desc.sequences) {
        sequence.userWords = { 1 };
    }
    desc.sequences[0].frames.resize(kFrames);
    for (test::AnimFrameDesc &frame : desc.sequences[0].frames) {
        frame.userWords = { 2 };
    }
    const std::vector<u8> valid = G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(desc));
    // Follows the offsets inside the file instead of assuming positions: the bank record leads to
    // the user attributes, whose 8-byte header is skipped, and then to the sequence entries. An
    // entry takes 12 bytes, with the frame count at 0 and the frame table's offset at 8.
    const size_t bank = kData + ReadU32(valid, kData + 20) + 8;
    const size_t entries = bank + ReadU32(valid, bank + 4);
    const u32 sharedTable = ReadU32(valid, entries + 8);
    // Both conditions have to hold for the cases to mean anything: 64 * 64 = 4096 named frames
    // must exceed the file's bytes, while 8 * 64 = 512 must not.
    ASSERT_GT(kSequences * kFrames, valid.size());
    ASSERT_LT(8 * kFrames, valid.size());

    struct Case {
        // Counts sequence 0 too, which is why the loop that redirects entries starts at 1.
        u32 sharers;
        int accepted;
    };
    for (const Case c : { Case { 8, 1 }, Case { kSequences, 0 } }) {
        SCOPED_TRACE(testing::Message() << c.sharers << " sequences on one table");
        std::vector<u8> file = valid;
        for (u32 i = 1; i < c.sharers; ++i) {
            test::PutU16(file, entries + 12 * i, kFrames);
            test::PutU32(file, entries + 12 * i + 8, sharedTable);
        }
        if (c.accepted == 0) {
            ExpectRefused<AnimBank>(ResourceFile_GetCellAnimBank, file);
            continue;
        }
        AnimBank *anims = nullptr;
        ASSERT_EQ(ResourceFile_GetCellAnimBank(file.data(), Size(file), &anims), 1);
        // The last sharer has to see the whole table, down to the word of its final frame.
        EXPECT_EQ(anims->userAttributes->sequences[c.sharers - 1].frameCount, kFrames);
        EXPECT_EQ(anims->userAttributes->sequences[c.sharers - 1].frameAttributes[kFrames - 1][0], 2u);
        // The holder is a local of this round, so it is released before it goes out of scope.
        ResourceFile_ReleaseHolder(&anims);
    }
}

TEST(ResourceFileMalformed, MultiCellBanksWithBadIndexesAreRefused)
{
    std::vector<test::MultiCellDesc> desc(2);
    desc[0].cellAnimationCount = 2;
    // Slots 0 and 1 under a count of 2, the highest valid use.
    desc[0].nodes = { { 0, 0, 0, 0x0000 }, { 1, 0, 0, 0x0101 } };
    desc[1].nodes = { { 2, 0, 0, 0 } };
    const std::vector<u8> valid = G2dFile(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData(desc));
    // The bank record takes 16 bytes and is followed by two 8-byte entries, so the nodes start 16
    // bytes after the entries.
    constexpr size_t kEntries = kData + 16;
    constexpr size_t kNodes = kEntries + 16;
    // An entry has its node count at 0, the cell animation count at 2 and the node offset at 4; a
    // node has its attributes at 6. The value 0x0201 names slot 2 where the count is 2, the first
    // bad index. Three nodes for the second multi-cell, which starts at node offset 16, need 16 +
    // 24 = 40 bytes where 24 are stored.
    const DamageCase cases[] = {
        { "shared index not below the cell animation count", [](std::vector<u8> &f) { test::PutU16(f, kNodes + 8 + 6, 0x0201); } },
        { "no cell animations for its nodes", [](std::vector<u8> &f) { test::PutU16(f, kEntries + 8 + 2, 0); } },
        { "nodes past the end", [](std::vector<u8> &f) { test::PutU32(f, kEntries + 8 + 4, 0x100); } },
        { "more nodes than stored", [](std::vector<u8> &f) { test::PutU16(f, kEntries + 8, 3); } },
        { "node offset misaligned", [](std::vector<u8> &f) { test::PutU32(f, kEntries + 8 + 4, 1); } },
        { "more multi-cells than stored", [](std::vector<u8> &f) { test::PutU16(f, kData, 9); } },
        { "multi-cell array past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 4, 0xFFFFFFFC); } },
        { "user attributes past the end", [](std::vector<u8> &f) { test::PutU32(f, kData + 12, 0x100); } },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> file = valid;
        c.damage(file);
        ExpectRefused<MultiCellBank>(ResourceFile_GetMultiCellBank, file);
    }
}

// Multi-cells may share nodes, but sharing may not make the bank name more
// nodes than the file has bytes: the index check walks every named node, so
// many multi-cells over one long node array would take quadratic time.
TEST(ResourceFileMalformed, MultiCellsSharingOneNodeArrayStayWithinTheFile)
{
    constexpr u32 kMultiCells = 32;
    constexpr u32 kNodes = 32;
    std::vector<test::MultiCellDesc> desc(kMultiCells);
    desc[0].nodes.resize(kNodes);
    const std::vector<u8> valid = G2dFile(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData(desc));
    constexpr size_t kEntries = kData + 16;
    // Keeps the two cases on either side of the limit: 32 * 32 = 1024 named nodes exceed the
    // file's bytes, and 8 * 32 = 256 do not.
    ASSERT_GT(kMultiCells * kNodes, valid.size());
    ASSERT_LT(8 * kNodes, valid.size());

    struct Case {
        u32 sharers;
        int accepted;
    };
    for (const Case c : { Case { 8, 1 }, Case { kMultiCells, 0 } }) {
        SCOPED_TRACE(testing::Message() << c.sharers << " multi-cells on one node array");
        std::vector<u8> file = valid;
        for (u32 i = 1; i < c.sharers; ++i) {
            test::PutU16(file, kEntries + 8 * i, kNodes);
            // Offset 0 is the start of the node array, where the nodes of the first multi-cell
            // lie.
            test::PutU32(file, kEntries + 8 * i + 4, 0);
        }
        if (c.accepted == 0) {
            ExpectRefused<MultiCellBank>(ResourceFile_GetMultiCellBank, file);
            continue;
        }
        MultiCellBank *bank = nullptr;
        ASSERT_EQ(ResourceFile_GetMultiCellBank(file.data(), Size(file), &bank), 1);
        EXPECT_EQ(bank->multiCells[c.sharers - 1].nodeCount, kNodes);
        // Sharing must survive unpacking: both multi-cells point at the same nodes, not at copies.
        EXPECT_EQ(bank->multiCells[c.sharers - 1].nodes, bank->multiCells[0].nodes);
        // Released while the local holder still exists, as in the animation test above.
        ResourceFile_ReleaseHolder(&bank);
    }
}

TEST(ResourceFileMalformed, ScreenEntriesPastTheEndAreRefused)
{
    std::vector<u8> file = G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData({ 16, 16, std::vector<u16>(4, 1) }));
    // The screen stores 4 entries, 8 bytes, and the size field at offset 8 now claims 10, one
    // entry past the end.
    test::PutU32(file, kData + 8, 10);
    ExpectRefused<ScreenBlock>(ResourceFile_GetScreenData, file);
}

} // namespace
