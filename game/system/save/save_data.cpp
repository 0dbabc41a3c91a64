/*
 * Lays out the save image, seals its blocks and pages with CRCs, and hands out pointers into it.
 * The block table must be built first, since the page table sums its records, and the footer
 * functions need the page table in turn. A block's CRC word is refreshed after a change and tested
 * by the checked getters; a page's footer covers all its blocks at once. The block CRC check and
 * update act on the global container, even when the calling getter was handed one. Footers of the
 * extra areas are made and tested here too, in the caller's buffer.
 */
#include "game/system/save/save_data.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/checksum.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data_internal.h"

#include <cstring>
#include <iterator>

namespace {

SaveData *sSaveData;

// The size test also catches a page table that is still zero: with a size below 20, taking the
// footer off would wrap round to a huge length.
const SavePageInfo *PageOf(const SaveData *save, u32 page)
{
    if (page >= SAVE_PAGE_COUNT || save->pages[page].size < SAVE_PAGE_FOOTER_SIZE) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &save->pages[page];
}

// The CRC of the data and padding goes into the low half of the last word.
// A block too small to hold its CRC word gets none.
void StoreBlockCrc(u8 *block, u32 size)
{
    if (size < 4) {
        return;
    }
    // The last four bytes stay out of the CRC, as the result is stored there; the word's other two
    // bytes are left as they were.
    u16 crc = Crc16_Compute(block, size - 4);
    std::memcpy(block + size - 4, &crc, sizeof crc);
}

} // namespace

void SaveData_SetGlobal(SaveData *save)
{
    sSaveData = save;
}

SaveData *SaveData_GetGlobalOrNull()
{
    return sSaveData;
}

SaveData *SaveData_Get()
{
    if (sSaveData == nullptr) {
        Debug_AssertFailed();
    }
    return sSaveData;
}

void *SaveData_GetBlock(SaveData *save, u32 id)
{
    if (id >= SAVE_BLOCK_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return save->image + save->blocks[id].offset;
}

const void *SaveData_GetBlockConst(const SaveData *save, u32 id)
{
    // The cast is sound because the lookup only works out an address and writes nothing.
    return SaveData_GetBlock(const_cast<SaveData *>(save), id);
}

u32 SaveData_GetBlockSize(u32 id)
{
    if (id >= SAVE_BLOCK_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    u32 size = kSaveBlockTable[id].getSize();
    // Rounds down to 4, then adds 8 for padding and the CRC word. 10 bytes of data give 16 (2 of
    // padding), 12 give 20 (4 of padding), so at least one padding byte is present and each stored
    // size is a multiple of 4.
    return size - size % 4 + 8;
}

// Offsets run on from row to row, so the table must be in id order with the rows of a page next to
// each other.
u32 SaveData_InitBlockTable(SaveBlockInfo *records)
{
    static_assert(std::size(kSaveBlockTable) == SAVE_BLOCK_COUNT);
    u32 offset = 0;
    for (u32 n = 0; n < SAVE_BLOCK_COUNT; n++) {
        const SaveBlockDesc &row = kSaveBlockTable[n];
        if (row.id != n) {
            Debug_AssertFailed();
        }
        records[n].id = n;
        records[n].size = SaveData_GetBlockSize(n);
        records[n].offset = offset;
        records[n].page = static_cast<u16>(row.page);
        offset += records[n].size;
        // After the last block of a page a gap is left for its footer, so the next page starts
        // behind it. SaveData_InitPageTable adds the same 20 bytes, and the two must agree.
        if (n + 1 == SAVE_BLOCK_COUNT || row.page != kSaveBlockTable[n + 1].page) {
            offset += SAVE_PAGE_FOOTER_SIZE;
        }
    }
    if (offset > SAVE_IMAGE_SIZE) {
        Debug_AssertFailed();
    }
    return SAVE_BLOCK_COUNT;
}

void SaveData_InitPageTable(SavePageInfo *pages, const SaveBlockInfo *records)
{
    u32 block = 0;
    u32 sector = 0;
    u32 offset = 0;
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        u32 size = 0;
        // The block index is not reset between pages: each page takes up where the one before
        // stopped.
        while (block < SAVE_BLOCK_COUNT && records[block].page == p) {
            size += records[block].size;
            block++;
        }
        size += SAVE_PAGE_FOOTER_SIZE;
        pages[p].id = static_cast<u8>(p);
        pages[p].firstSector = static_cast<u8>(sector);
        // Rounds up to whole sectors: a page of 4096 bytes takes 1, one of 4097 takes 2.
        pages[p].sectorCount = static_cast<u8>((size + SAVE_SECTOR_SIZE - 1) / SAVE_SECTOR_SIZE);
        pages[p].offset = offset;
        pages[p].size = size;
        sector += pages[p].sectorCount;
        offset += size;
    }
    const SavePageInfo &last = pages[SAVE_PAGE_COUNT - 1];
    // The first test fails when a sector number was cut short by its 8-bit field, the second when
    // the pages need more than the 32 sectors of a slot.
    if (last.firstSector + last.sectorCount != sector || sector > SAVE_SLOT_SECTORS) {
        Debug_AssertFailed();
    }
}

// Every block leaves with its CRC in place, so that the checked getters
// accept a new game.
void SaveData_InitBlocks(u8 *image, const SaveBlockInfo *records)
{
    // Clears the page footers as well, so in the image they fail the magic test until
    // SaveData_FillPageFooter has run.
    std::memset(image, 0, SAVE_IMAGE_SIZE);
    for (u32 n = 0; n < SAVE_BLOCK_COUNT; n++) {
        u8 *block = image + records[n].offset;
        u32 size = records[n].size;
        std::memset(block, 0, size);
        kSaveBlockTable[n].init(block);
        StoreBlockCrc(block, size);
    }
}

void SaveData_Clear(SaveData *save)
{
    // The data-exists flag is left alone, which lets SaveData_WouldOverwrite tell a new game begun
    // over an existing save.
    save->newGame = 1;
    // Makes the next save of all pages include page 1, so that old boxes do not stay beside the
    // new game.
    save->boxesChanged = 1;
    SaveData_InitBlocks(save->image, save->blocks);
}

u32 SaveData_GetPageFlashOffset(u32 slot, const SavePageInfo *page)
{
    // Within a slot a page lies at the same byte offset as in the image.
    return (slot == 0 ? 0 : SAVE_HALF_SIZE) + page->offset;
}

SavePageFooter *SaveData_GetPageFooter(SaveData *save, u8 *buffer, u32 page)
{
    const SavePageInfo *info = PageOf(save, page);
    if (info == nullptr) {
        return nullptr;
    }
    // The buffer is laid out like the whole image, not like a single page. Block sizes and the
    // footer size are multiples of 4, so the footer is aligned for the cast if the buffer is.
    return reinterpret_cast<SavePageFooter *>(buffer + info->offset + info->size - SAVE_PAGE_FOOTER_SIZE);
}

u16 SaveData_ComputeCrc(const SaveData *save, const void *data, u32 length)
{
    return Crc16_Compute(data, length);
}

u16 SaveData_ComputePageCrc(const SaveData *save, const void *pageStart, u32 pageSize)
{
    return Crc16_Compute(pageStart, pageSize - SAVE_PAGE_FOOTER_SIZE);
}

void SaveData_FillPageFooter(SaveData *save, u8 *buffer, u32 page)
{
    SavePageFooter *footer = SaveData_GetPageFooter(save, buffer, page);
    if (footer == nullptr) {
        return;
    }
    const SavePageInfo &info = save->pages[page];
    // The counters are copied as they stand, so they must be advanced before the footer is filled.
    footer->globalCounter = save->globalCounter;
    footer->pageCounter = save->pageCounters[page];
    footer->size = info.size;
    footer->magic = SAVE_FOOTER_MAGIC;
    footer->pageId = static_cast<u8>(page);
    footer->crc = SaveData_ComputePageCrc(save, buffer + info.offset, info.size);
}

u32 SaveData_IsPageFooterValid(SaveData *save, u8 *buffer, u32 page)
{
    const SavePageFooter *footer = SaveData_GetPageFooter(save, buffer, page);
    if (footer == nullptr) {
        return 0;
    }
    const SavePageInfo &info = save->pages[page];
    // The counters play no part in the result, and the CRC covers only the bytes before the
    // footer. The cheap comparisons come first, so the CRC is computed only when they all hold.
    return footer->size == info.size && footer->magic == SAVE_FOOTER_MAGIC && footer->pageId == page
            && footer->crc == SaveData_ComputePageCrc(save, buffer + info.offset, info.size)
        ? 1
        : 0;
}

// Extra-area buffers come from any heap and any offset, so the footer is
// copied rather than overlaid.
void ExtraSaveFooter_Fill(const SaveData *save, void *data, u32 id, u32 dataSize)
{
    u8 *bytes = static_cast<u8 *>(data);
    ExtraSaveFooter footer {};
    footer.magic = SAVE_FOOTER_MAGIC;
    // The generation is one above that of the last plain read, whichever area is being written.
    footer.generation = save->area0Generation + 1;
    footer.dataSize = dataSize;
    footer.id = static_cast<u16>(id);
    // The footer is copied in twice because the CRC also runs over its first 14 bytes: they must
    // be in the buffer before it is computed, and the finished CRC goes in with the second copy.
    std::memcpy(bytes + dataSize, &footer, sizeof footer);
    footer.crc = Crc16_Compute(bytes, dataSize + offsetof(ExtraSaveFooter, crc));
    std::memcpy(bytes + dataSize, &footer, sizeof footer);
}

u32 ExtraSaveFooter_IsValid(const SaveData *save, const void *data, u32 id, u32 dataSize)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    ExtraSaveFooter footer;
    std::memcpy(&footer, bytes + dataSize, sizeof footer);
    return footer.magic == SAVE_FOOTER_MAGIC && footer.dataSize == dataSize && footer.id == id
            && footer.crc == Crc16_Compute(bytes, dataSize + offsetof(ExtraSaveFooter, crc))
        ? 1
        : 0;
}

// Makes no validity test, so the number counts only if ExtraSaveFooter_IsValid accepted the same
// buffer.
u32 ExtraSaveFooter_GetGeneration(const void *data, u32 dataSize)
{
    u32 generation;
    std::memcpy(&generation, static_cast<const u8 *>(data) + dataSize + offsetof(ExtraSaveFooter, generation),
        sizeof generation);
    return generation;
}

u32 SaveData_CheckBlockCrc(u32 id)
{
    SaveData *save = SaveData_Get();
    const u8 *block = static_cast<const u8 *>(SaveData_GetBlock(save, id));
    if (block == nullptr) {
        return 0;
    }
    u32 size = save->blocks[id].size;
    if (size < 4) {
        // No room for the CRC word: nothing to trust.
        Debug_AssertFailed();
        return 0;
    }
    u16 stored;
    std::memcpy(&stored, block + size - 4, sizeof stored);
    if (stored != Crc16_Compute(block, size - 4)) {
        Debug_AssertFailed();
        return 0;
    }
    return 1;
}

// Has to run after each change to a block that is read through a checked getter; otherwise the
// next get reports a mismatch.
void SaveData_UpdateBlockCrc(u32 id)
{
    SaveData *save = SaveData_Get();
    u8 *block = static_cast<u8 *>(SaveData_GetBlock(save, id));
    if (block == nullptr) {
        return;
    }
    StoreBlockCrc(block, save->blocks[id].size);
}

u32 SaveData_HasBackupDevice(const SaveData *save)
{
    return save->backupPresent;
}

u32 SaveData_Exists(const SaveData *save)
{
    return save->dataExists;
}

u32 SaveData_IsNewGame(const SaveData *save)
{
    return save->newGame;
}

u32 SaveData_AreBoxesChanged(const SaveData *save)
{
    return save->boxesChanged;
}

u32 SaveData_GetLoadFlags(const SaveData *save)
{
    return save->loadFlags;
}

u32 SaveData_WouldOverwrite(const SaveData *save)
{
    return save->newGame != 0 && save->dataExists != 0 ? 1 : 0;
}

SaveData *SaveData_MarkBoxesChanged()
{
    SaveData *save = SaveData_Get();
    // SaveData_Get can return null after its failed check, and null is passed on to the caller.
    if (save != nullptr) {
        save->boxesChanged = 1;
    }
    return save;
}

u32 SaveData_IsExtraDataInitialised(const SaveData *save)
{
    return MiscData_IsExtraDataInitialised(SaveData_GetMiscDataConst(save));
}

void SaveData_SetExtraDataInitialised(SaveData *save)
{
    MiscData_SetExtraDataInitialised(SaveData_GetMiscData(save));
}

void *SaveData_GetTvData(SaveData *save)
{
    // The result is not used: a mismatch is reported, and the pointer is returned all the same.
    SaveData_CheckBlockCrc(SAVE_BLOCK_TV_DATA);
    return SaveData_GetBlock(save, SAVE_BLOCK_TV_DATA);
}

void *SaveData_GetBoxStorage(SaveData *save)
{
    return SaveData_GetBlock(save, SAVE_BLOCK_BOX_STORAGE);
}

void *SaveData_GetGiftData(SaveData *save)
{
    SaveData_CheckBlockCrc(SAVE_BLOCK_GIFT_DATA);
    return SaveData_GetBlock(save, SAVE_BLOCK_GIFT_DATA);
}
