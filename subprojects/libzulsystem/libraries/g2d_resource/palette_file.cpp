/*
 * Unpacks palettes and compressed-palette tables without the C heap, drawing colour slots and
 * table records from static pools in rotation. Palette colours are copied into slots and the
 * record is then completed inside the file buffer, while an index table points at destinations
 * still in the file. Both results therefore need the file to stay loaded.
 */
#include "g2d_resource/resource_file.h"
#include "g2d_resource/resource_reader.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kColorsPerSlot = G2D_PALETTE_SLOT_SIZE / sizeof(u16);
constexpr u32 kPaletteRecordSize = 16;
// The stored record plus the native colour pointer written behind it.
constexpr u32 kConvertedRecordSize = kPaletteRecordSize + sizeof(u16 *);
constexpr u32 kIndexRecordSize = 8;

// The slots lie back to back; a palette larger than one slot takes a run of
// them, starting again at slot 0 when the run would pass the last.
alignas(8) u16 sColorSlots[G2D_PALETTE_SLOT_COUNT][kColorsPerSlot];
u8 sNextColorSlot;

PaletteIndexTable sIndexTables[G2D_PALETTE_INDEX_POOL_SIZE];
u8 sNextIndexTable;

u16 *TakeColorSlots(u32 size)
{
    // Rounds up to whole slots: 1,024 bytes take 1, 1,025 take 2, and an empty palette still takes
    // 1.
    u32 count = size == 0 ? 1 : (size + G2D_PALETTE_SLOT_SIZE - 1) / G2D_PALETTE_SLOT_SIZE;
    // A run must be contiguous, so a run of 4 at slot 62 starts at 0 instead. The caller must keep
    // size within the whole pool, as restarting makes no room for more.
    if (sNextColorSlot + count > G2D_PALETTE_SLOT_COUNT) {
        sNextColorSlot = 0;
    }
    u16 *slot = sColorSlots[sNextColorSlot];
    sNextColorSlot = static_cast<u8>(sNextColorSlot + count);
    if (sNextColorSlot > G2D_PALETTE_SLOT_COUNT - 1) {
        sNextColorSlot = 0;
    }
    return slot;
}

} // namespace

int ResourceFile_GetPaletteData(void *file, u32 fileSize, PaletteBlock **holder)
{
    *holder = nullptr;
    g2d::BlockView block;
    // The pointer is written inside the block's own bytes, never over the
    // next block's header.
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_PALETTE, &block) || block.blockSize < 8 + kConvertedRecordSize) {
        return 0;
    }
    u32 size = block.U32(8);
    u32 offset = block.U32(12);
    if (!block.Holds(offset, size) || size > G2D_PALETTE_SLOT_COUNT * G2D_PALETTE_SLOT_SIZE) {
        return 0;
    }
    u16 *colors = TakeColorSlots(size);
    // The copy must precede the pointer write below, which lands at byte 16 of the block data,
    // where the stored colours may begin.
    std::memcpy(colors, block.At(offset), size);
    auto *palette = reinterpret_cast<PaletteBlock *>(block.At(0));
    palette->colors = colors;
    *holder = palette;
    return 1;
}

int ResourceFile_GetPaletteIndexTable(void *file, u32 fileSize, PaletteIndexTable **holder)
{
    *holder = nullptr;
    g2d::BlockView block;
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_PALETTE_INDEX, &block) || !block.Holds(0, kIndexRecordSize)) {
        return 0;
    }
    u16 count = block.U16(0);
    u32 offset = block.U32(4);
    if (!block.Holds(offset, u64 { count } * sizeof(u16), alignof(u16))) {
        return 0;
    }
    PaletteIndexTable *table = &sIndexTables[sNextIndexTable];
    sNextIndexTable = sNextIndexTable + 1u > G2D_PALETTE_INDEX_POOL_SIZE - 1 ? 0 : static_cast<u8>(sNextIndexTable + 1);
    table->count = count;
    table->word = block.U16(2);
    table->destinations = reinterpret_cast<const u16 *>(block.At(offset));
    *holder = table;
    return 1;
}

// Prints 256 colours whatever the palette's size. That is 512 bytes, half a slot, so for a palette
// from the getter the read stays within its slot; past a shorter palette it shows whatever the
// slot held before.
void PaletteBlock_Print(const PaletteBlock *palette)
{
    static const char kRule[] = "\n ---------------- palette ---------------- ";
    std::fputs(kRule, stdout);
    for (u32 i = 0; i < 256; ++i) {
        if (i % 16 == 0) {
            std::fputc('\n', stdout);
        }
        std::printf(" %04X ", palette->colors[i]);
    }
    std::fputs(kRule, stdout);
    std::fputc('\n', stdout);
}
