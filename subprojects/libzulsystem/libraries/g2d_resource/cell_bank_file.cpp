/*
 * Turns the cell bank block of a loaded file into a CellBank on the C heap whose OAM and attribute
 * pointers lead back into the file. Three check functions run first, in a fixed order, and fill a
 * Layout with block-relative offsets; the transfer check needs the cell count stored by the cell
 * check. Once they have passed, the getter allocates, fills the cells, draws auxiliary records
 * from static pools and registers the bank with its holder. The accessors at the end work on the
 * finished bank alone.
 */
#include "g2d_resource/converted_registry.h"
#include "g2d_resource/resource_file.h"
#include "g2d_resource/resource_reader.h"

#include <cstdlib>

namespace {

constexpr u32 kBankRecordSize = 24;
constexpr u32 kOamEntrySize = 6;
constexpr u32 kTransferHeaderSize = 8;
constexpr u32 kUserAttrHeaderSize = 16;  // kind, size, then the attribute bank's count, words, table

struct CellUserAttrSlot {
    UserAttrBank bank;
    const u32 *cells[G2D_CELL_USER_ATTR_MAX_CELLS];
};

CellTransferTable sTransferTables[G2D_CELL_TRANSFER_POOL_SIZE];
u32 sNextTransferTable;
CellUserAttrSlot sUserAttrSlots[G2D_CELL_USER_ATTR_POOL_SIZE];
u32 sNextUserAttrSlot;

// Returns the counter's current value and steps it, wrapping after poolSize - 1: with 256 slots,
// index 255 is handed out and the counter returns to 0. Slots are not marked as taken, so the
// 257th request gets the first slot again.
u32 NextInRotation(u32 *counter, u32 poolSize)
{
    u32 index = *counter;
    *counter = index + 1 > poolSize - 1 ? 0 : index + 1;
    return index;
}

struct Layout {
    u16 cellCount;
    u16 attributes;
    u32 entrySize;
    // The offsets are 64 bits wide so that sums of several stored 32-bit values cannot wrap before
    // Holds judges them.
    u64 cells;      // offsets from the block data
    u64 oamBase;
    u64 transfer;   // 0 = none
    u64 userAttr;   // the attribute bank, 0 = none
};

bool CheckCells(const g2d::BlockView &block, Layout *layout)
{
    layout->cellCount = block.U16(0);
    layout->attributes = block.U16(2);
    // With bounds, four 16-bit limits follow the 8 bytes of OAM count, attributes and OAM offset.
    layout->entrySize = (layout->attributes & CELL_BANK_HAS_BOUNDS) ? 16 : 8;
    layout->cells = block.U32(4);
    u64 arraySize = u64 { layout->cellCount } * layout->entrySize;
    if (!block.Holds(layout->cells, arraySize, 4)) {
        return false;
    }
    // OAM offsets count from the end of the cell array, not from the block data: 3 cells with
    // bounds at offset 24 put the base at 24 + 3 * 16 = 72.
    layout->oamBase = layout->cells + arraySize;
    for (u32 i = 0; i < layout->cellCount; ++i) {
        u64 entry = layout->cells + u64 { i } * layout->entrySize;
        u64 oam = layout->oamBase + block.U32(entry + 4);
        if (!block.Holds(oam, u64 { block.U16(entry) } * kOamEntrySize, alignof(u16))) {
            return false;
        }
    }
    return true;
}

bool CheckTransferTable(const g2d::BlockView &block, Layout *layout)
{
    layout->transfer = block.U32(12);
    if (layout->transfer == 0) {
        return true;
    }
    if (!block.Holds(layout->transfer, kTransferHeaderSize, 4)) {
        return false;
    }
    // This offset counts from the transfer header. The table is checked for one entry per cell,
    // which is why CellBank_GetTransferEntry need only compare its index with cellCount.
    u64 entries = layout->transfer + block.U32(layout->transfer + 4);
    return block.Holds(entries, u64 { layout->cellCount } * sizeof(CellTransferEntry), 4);
}

bool CheckUserAttributes(const g2d::BlockView &block, Layout *layout)
{
    u64 data = block.U32(20);
    // The Layout arrives uninitialised, so "none" is written first; the real offset is stored only
    // after the whole table has passed.
    layout->userAttr = 0;
    if (data == 0) {
        return true;
    }
    if (!block.Holds(data, kUserAttrHeaderSize, 4)) {
        return false;
    }
    // Skips the kind and size words. The table offset and the offsets inside the table both count
    // from this point.
    u64 bank = data + 8;
    u16 count = block.U16(bank);
    u64 words = u64 { block.U16(bank + 2) } * sizeof(u32);
    u64 table = bank + block.U32(bank + 4);
    // A slot has room for 128 cell pointers, so a larger count makes the getter refuse the whole
    // bank, not just its attributes.
    if (count > G2D_CELL_USER_ATTR_MAX_CELLS || !block.Holds(table, u64 { count } * sizeof(u32), 4)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        if (!block.Holds(bank + block.U32(table + 4 * i), words, 4)) {
            return false;
        }
    }
    layout->userAttr = bank;
    return true;
}

// Expects an offset that CheckUserAttributes accepted, since nothing is checked again here.
UserAttrBank *FillUserAttributes(const g2d::BlockView &block, u64 bank)
{
    CellUserAttrSlot &slot = sUserAttrSlots[NextInRotation(&sNextUserAttrSlot, G2D_CELL_USER_ATTR_POOL_SIZE)];
    slot.bank.kind = block.U32(bank - 8);
    slot.bank.size = block.U32(bank - 4);
    slot.bank.count = block.U16(bank);
    slot.bank.wordCount = block.U16(bank + 2);
    u64 table = bank + block.U32(bank + 4);
    // Runs over the full array, not just count, because a reused slot may still hold pointers from
    // an earlier bank.
    for (u32 i = 0; i < G2D_CELL_USER_ATTR_MAX_CELLS; ++i) {
        slot.cells[i] = i < slot.bank.count
            ? reinterpret_cast<const u32 *>(block.At(bank + block.U32(table + 4 * i)))
            : nullptr;
    }
    slot.bank.cellAttributes = slot.cells;
    return &slot.bank;
}

} // namespace

namespace g2d {

// Only the two C-heap parts are freed; the transfer table and user attributes sit in static pools
// and the OAM data in the file.
void FreeCellBank(CellBank *bank)
{
    std::free(bank->cells);
    std::free(bank);
}

} // namespace g2d

int ResourceFile_GetCellBank(void *file, u32 fileSize, CellBank **holder)
{
    *holder = nullptr;
    g2d::BlockView block;
    Layout layout;
    // The order matters: each step reads fields that an earlier one has shown to lie in the file.
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_CELL_BANK, &block) || !block.Holds(0, kBankRecordSize)
        || !CheckCells(block, &layout) || !CheckTransferTable(block, &layout)
        || !CheckUserAttributes(block, &layout)) {
        return 0;
    }

    auto *bank = static_cast<CellBank *>(std::calloc(1, sizeof(CellBank)));
    // An empty bank still asks for one cell, because calloc may return null for zero elements and
    // that would look like a failed allocation.
    auto *cells = static_cast<Cell *>(std::calloc(layout.cellCount == 0 ? 1 : layout.cellCount, sizeof(Cell)));
    if (bank == nullptr || cells == nullptr) {
        // Freeing null does nothing, so this covers either allocation having failed.
        std::free(bank);
        std::free(cells);
        return 0;
    }
    bank->cellCount = layout.cellCount;
    bank->attributes = layout.attributes;
    bank->cells = cells;
    bank->mapping = block.U32(8);
    for (u32 i = 0; i < layout.cellCount; ++i) {
        u64 entry = layout.cells + u64 { i } * layout.entrySize;
        Cell &cell = cells[i];
        cell.oamCount = block.U16(entry);
        cell.attributes = block.U16(entry + 2);
        cell.oam = reinterpret_cast<const u16 *>(block.At(layout.oamBase + block.U32(entry + 4)));
        if (layout.attributes & CELL_BANK_HAS_BOUNDS) {
            // The cast restores the sign: a stored 0xFFF8 becomes -8. Without the bounds flag the
            // four fields keep the 0 from calloc.
            cell.maxX = static_cast<s16>(block.U16(entry + 8));
            cell.maxY = static_cast<s16>(block.U16(entry + 10));
            cell.minX = static_cast<s16>(block.U16(entry + 12));
            cell.minY = static_cast<s16>(block.U16(entry + 14));
        }
    }
    // Pool slots are drawn only after both allocations succeeded, so a refused bank does not
    // advance the rotation.
    if (layout.transfer != 0) {
        CellTransferTable &table = sTransferTables[NextInRotation(&sNextTransferTable, G2D_CELL_TRANSFER_POOL_SIZE)];
        table.areaSize = block.U32(layout.transfer);
        table.entries = reinterpret_cast<const CellTransferEntry *>(
            block.At(layout.transfer + block.U32(layout.transfer + 4)));
        bank->transfer = &table;
    }
    if (layout.userAttr != 0) {
        bank->userAttributes = FillUserAttributes(block, layout.userAttr);
    }
    *holder = bank;
    g2d::Registry_Add(g2d::REGISTRY_CELL_BANKS, holder, bank);
    return 1;
}

Cell *CellBank_GetCell(const CellBank *bank, u32 index)
{
    return index < bank->cellCount ? &bank->cells[index] : nullptr;
}

bool CellBank_HasTransferTable(const CellBank *bank)
{
    return bank->transfer != nullptr;
}

const CellTransferEntry *CellBank_GetTransferEntry(const CellBank *bank, u32 cellIndex)
{
    if (bank->transfer == nullptr || cellIndex >= bank->cellCount) {
        return nullptr;
    }
    return &bank->transfer->entries[cellIndex];
}
