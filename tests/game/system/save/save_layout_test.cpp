/*
 * Pins the byte layout of the save image: where each block, block CRC and page footer sits, and
 * what the checks on them accept. The first two tests build the block and page tables in local
 * arrays, blocks first because the page table is derived from them. The fixture tests start a
 * container and work on its image, writing CRCs or footers, changing single bytes or fields and
 * checking again. The expected numbers are written out rather than computed, so a change in a
 * block's size shows up here as a shift of the blocks after it.
 */
#include "game/system/save/save_data.h"

#include "game/data/storage/migrated_creatures.h"

#include <gtest/gtest.h>

#include "game/system/numbers/checksum.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One expected row per block, placed so that a row's index equals its id; the tests index kBlocks
// by id.
struct BlockRow {
    u32 id;
    // Bytes the block itself uses, before padding and CRC.
    u32 dataSize;
    // Data padded to the next multiple of four, with a full extra word if it is one already, plus
    // four bytes for the CRC word: 14 becomes 16 + 4 = 20, and 92 becomes 96 + 4 = 100.
    u32 stored;
    // Sum of the stored sizes before it. Block 37 also skips the 20-byte footer of page 0: 53000 +
    // 16 + 20 = 53036.
    u32 offset;
};

// The stored layout of both slots, as the file format fixes it.
const BlockRow kBlocks[] = {
    { 0, 92, 100, 0 }, { 1, 44, 52, 100 }, { 2, 1424, 1432, 152 }, { 3, 1908, 1916, 1584 },
    { 4, 940, 948, 3500 }, { 5, 280, 288, 4448 }, { 6, 160, 168, 4736 }, { 7, 804, 812, 4904 },
    { 8, 480, 488, 5716 }, { 9, 2176, 2184, 6204 }, { 10, 1932, 1940, 8388 }, { 11, 5120, 5128, 10328 },
    { 12, 2484, 2492, 15456 }, { 13, 32, 40, 17948 }, { 14, 2100, 2108, 17988 }, { 15, 1120, 1128, 20096 },
    { 16, 800, 808, 21224 }, { 17, 264, 272, 22032 }, { 18, 1120, 1128, 22304 }, { 19, 1568, 1576, 23432 },
    { 20, 444, 452, 25008 }, { 21, 368, 376, 25460 }, { 22, 1004, 1012, 25836 }, { 23, 5672, 5680, 26848 },
    { 24, 14, 20, 32528 }, { 25, 340, 348, 32548 }, { 26, 248, 256, 32896 }, { 27, 3016, 3024, 33152 },
    { 28, 3744, 3752, 36176 }, { 29, 2240, 2248, 39928 }, { 30, 4088, 4096, 42176 }, { 31, 4904, 4912, 46272 },
    { 32, 1672, 1680, 51184 }, { 33, 40, 48, 52864 }, { 34, 8, 16, 52912 }, { 35, 64, 72, 52928 },
    { 36, 8, 16, 53000 }, { 37, 74184, 74192, 53036 },
};

TEST(SaveLayout, EveryBlockHasItsOffsetStoredSizeAndPage)
{
    SaveBlockInfo records[SAVE_BLOCK_COUNT] {};
    ASSERT_EQ(SaveData_InitBlockTable(records), SAVE_BLOCK_COUNT);
    for (const BlockRow &row : kBlocks) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(kSaveBlockTable[row.id].getSize(), row.dataSize);
        EXPECT_EQ(SaveData_GetBlockSize(row.id), row.stored);
        EXPECT_EQ(records[row.id].id, row.id);
        EXPECT_EQ(records[row.id].size, row.stored);
        EXPECT_EQ(records[row.id].offset, row.offset);
        // Block 37 has page 1 to itself; blocks 0 to 36 share page 0.
        EXPECT_EQ(records[row.id].page, row.id == 37 ? 1 : 0);
    }
}

TEST(SaveLayout, PagesEndInTheirFootersAndFillTheirSectors)
{
    SaveBlockInfo records[SAVE_BLOCK_COUNT] {};
    SavePageInfo pages[SAVE_PAGE_COUNT] {};
    SaveData_InitBlockTable(records);
    SaveData_InitPageTable(pages, records);
    EXPECT_EQ(pages[0].id, 0);
    EXPECT_EQ(pages[0].firstSector, 0);
    // 53036 bytes round up to 13 sectors of 4096, and the 74212 bytes of page 1 to 19, which makes
    // 32 sectors for a slot.
    EXPECT_EQ(pages[0].sectorCount, 13);
    EXPECT_EQ(pages[0].offset, 0u);
    EXPECT_EQ(pages[0].size, 0xCF2Cu);
    EXPECT_EQ(pages[1].id, 1);
    EXPECT_EQ(pages[1].firstSector, 13);
    EXPECT_EQ(pages[1].sectorCount, 19);
    EXPECT_EQ(pages[1].offset, 53036u);
    EXPECT_EQ(pages[1].size, 0x121E4u);
    // The flash offset follows the byte offset, not firstSector: 13 * 4096 would be 53248. Slot 1
    // adds 0x40000.
    EXPECT_EQ(SaveData_GetPageFlashOffset(0, &pages[1]), 53036u);
    EXPECT_EQ(SaveData_GetPageFlashOffset(1, &pages[1]), 0x40000u + 53036);
    // A slot number other than 0 is treated as the second slot, so 7 gives the same offset as 1
    // would.
    EXPECT_EQ(SaveData_GetPageFlashOffset(7, &pages[0]), 0x40000u);
}

class SaveLayoutImage : public ::testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = test::StartSaveContainer();
};

TEST_F(SaveLayoutImage, FootersSitAtTheEndOfEachPage)
{
    // A footer takes the last 20 bytes of its page: 53036 - 20 = 53016, and 53036 + 74212 - 20 =
    // 127228. Page 2 does not exist and gives null.
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetPageFooter(save_, save_->image, 0)), save_->image + 53016);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetPageFooter(save_, save_->image, 1)), save_->image + 127228);
    EXPECT_EQ(SaveData_GetPageFooter(save_, save_->image, 2), nullptr);
}

// The CRC word is the u16 at stored - 4 of each block, over everything
// before it, padding included; the two bytes after it are left alone.
TEST_F(SaveLayoutImage, BlockCrcSitsFourBytesBeforeTheEndOfTheStoredArea)
{
    for (const BlockRow &row : kBlocks) {
        SCOPED_TRACE(row.id);
        u8 *block = save_->image + row.offset;
        // The fill is nonzero and differs per block, so the two bytes behind the CRC show whether
        // the update wrote past its u16. For block 0 the CRC covers bytes 0 to 95 and sits at 96,
        // leaving 98 and 99 as filled.
        std::memset(block, static_cast<int>(row.id + 1), row.stored);
        SaveData_UpdateBlockCrc(row.id);
        u16 crc;
        std::memcpy(&crc, block + row.stored - 4, 2);
        EXPECT_EQ(crc, Crc16_Compute(block, row.stored - 4));
        EXPECT_EQ(block[row.stored - 2], row.id + 1);
        EXPECT_EQ(block[row.stored - 1], row.id + 1);
        EXPECT_EQ(SaveData_CheckBlockCrc(row.id), 1u);
    }
    // Block 24 keeps 14 data bytes; bytes 14 and 15 are padding under the CRC.
    save_->image[kBlocks[24].offset + 15] ^= 1;
    EXPECT_EQ(SaveData_CheckBlockCrc(24), 0u);
}

TEST_F(SaveLayoutImage, ABlockRecordTooSmallForItsCrcFailsTheCheckAndWritesNothing)
{
    // A damaged or zeroed record: the CRC word would sit before the block.
    const std::vector<u8> before(save_->image, save_->image + SAVE_IMAGE_SIZE);
    // For sizes below 4, size - 4 wraps in u32: 3 - 4 gives 0xFFFFFFFF, which must not be used as
    // a length or an offset.
    for (u32 size : { 0u, 1u, 3u }) {
        SCOPED_TRACE(size);
        save_->blocks[24].size = size;
        SaveData_UpdateBlockCrc(24);
        EXPECT_EQ(SaveData_CheckBlockCrc(24), 0u);
        // The whole image is compared, not just block 24, since a wrapped offset could land
        // outside the block.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), save_->image));
    }
}

TEST_F(SaveLayoutImage, CheckedGettersStillReturnTheirBlock)
{
    // The offsets are those of rows 27, 31, 32 and 37 in kBlocks.
    EXPECT_EQ(SaveData_GetTvData(save_), save_->image + 33152);
    EXPECT_EQ(SaveData_GetGiftData(save_), save_->image + 46272);
    EXPECT_EQ(static_cast<void *>(SaveData_GetMigratedCreatures(save_)), save_->image + 51184);
    EXPECT_EQ(SaveData_GetBoxStorage(save_), save_->image + 53036);
    // Ids run from 0 to 37, so 38 is the first one outside the table.
    EXPECT_EQ(SaveData_GetBlock(save_, 38), nullptr);
}

TEST_F(SaveLayoutImage, FooterValidityIgnoresCountersAndTheReservedByte)
{
    struct Case {
        const char *name;
        // Applied after the footer is filled, so the change is not covered by a fresh CRC.
        void (*change)(SavePageFooter *footer, u8 *image);
        u32 valid;
    };
    const Case cases[] = {
        { "as filled", [](SavePageFooter *, u8 *) {}, 1 },
        { "reserved byte set", [](SavePageFooter *f, u8 *) { f->reserved = 0x5A; }, 1 },
        { "counters all ones",
            [](SavePageFooter *f, u8 *) {
                // The counters lie outside the CRC, which covers the page body only, so even
                // extreme values leave the footer valid.
                f->globalCounter = 0xFFFFFFFF;
                f->pageCounter = 0xFFFFFFFF;
            },
            1 },
        { "wrong page id", [](SavePageFooter *f, u8 *) { f->pageId = 0; }, 0 },
        { "wrong size", [](SavePageFooter *f, u8 *) { f->size = 53036; }, 0 },
        { "wrong magic", [](SavePageFooter *f, u8 *) { f->magic ^= 1; }, 0 },
        { "body changed", [](SavePageFooter *, u8 *image) { image[53036 + 500] ^= 0x80; }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaveData_Clear(save_);
        // Refilling makes size, id, magic and CRC fit page 1 again, so a case is judged on its own
        // change and not on the one before.
        SaveData_FillPageFooter(save_, save_->image, 1);
        SavePageFooter *footer = SaveData_GetPageFooter(save_, save_->image, 1);
        c.change(footer, save_->image);
        EXPECT_EQ(SaveData_IsPageFooterValid(save_, save_->image, 1), c.valid);
    }
}

TEST_F(SaveLayoutImage, PageFooterCarriesCountersSizeMagicAndBodyCrc)
{
    save_->globalCounter = 41;
    save_->pageCounters[0] = 77;
    SaveData_FillPageFooter(save_, save_->image, 0);
    const SavePageFooter *footer = SaveData_GetPageFooter(save_, save_->image, 0);
    EXPECT_EQ(footer->globalCounter, 41u);
    EXPECT_EQ(footer->pageCounter, 77u);
    // The size counts the footer, while the CRC below stops at 53016, where the footer starts.
    EXPECT_EQ(footer->size, 53036u);
    EXPECT_EQ(footer->magic, SAVE_FOOTER_MAGIC);
    EXPECT_EQ(footer->pageId, 0);
    EXPECT_EQ(footer->crc, Crc16_Compute(save_->image, 53016));
}

TEST_F(SaveLayoutImage, ExtraFooterTakesTheNextGenerationAndCoversItsOwnFirstBytes)
{
    // The spare byte lets the area start at data() + 1, so the footer functions have to cope with
    // an unaligned address.
    std::vector<u8> area(2976 + EXTRA_SAVE_FOOTER_SIZE + 1, 0x33);
    save_->area0Generation = 8;
    ExtraSaveFooter_Fill(save_, area.data() + 1, 1, 2976);
    // Filling stores area0Generation + 1, here 8 + 1, whereas a page footer takes its counters as
    // they stand.
    EXPECT_EQ(ExtraSaveFooter_GetGeneration(area.data() + 1, 2976), 9u);
    EXPECT_EQ(ExtraSaveFooter_IsValid(save_, area.data() + 1, 1, 2976), 1u);
    // The same bytes are refused under another area id, so one area's data cannot pass for
    // another's.
    EXPECT_EQ(ExtraSaveFooter_IsValid(save_, area.data() + 1, 2, 2976), 0u);
    area[1 + 2976 + 4] ^= 1; // the generation is under the CRC
    EXPECT_EQ(ExtraSaveFooter_IsValid(save_, area.data() + 1, 1, 2976), 0u);
}

} // namespace
