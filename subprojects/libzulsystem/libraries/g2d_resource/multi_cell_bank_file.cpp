// The 'MCBK' block, laid out like the other banks (little-endian, 32-bit
// offsets relative to the block data):
//
//   block data (16 bytes)
//     0  u16  number of multi-cells
//     2  u16  not read
//     4  u32  offset of the multi-cell array
//     8  u32  offset of the node array
//    12  u32  offset of the user attribute data, 0 when none
//   multi-cell entry (8 bytes)
//     0  u16  number of nodes
//     2  u16  number of cell animations the multi-cell needs
//     4  u32  offset of its first node, relative to the node array
//   node entry (8 bytes, used in place): MultiCellNodeData
//   user attribute data: u32 kind, u32 size of what follows, then that many
//     bytes, handed out in place and not interpreted
//
// Every node's shared cell-animation index must be below its multi-cell's
// cell-animation count: the shared slots are sized by that count. Node
// ranges may overlap, but all multi-cells together name at most as many
// nodes as the file has bytes.
#include "g2d_resource/converted_registry.h"
#include "g2d_resource/resource_file.h"
#include "g2d_resource/resource_reader.h"

#include <cstdlib>

namespace {

constexpr u32 kBankRecordSize = 16;
constexpr u32 kMultiCellEntrySize = 8;
constexpr u32 kUserAttrHeaderSize = 8;

bool CheckMultiCells(const g2d::BlockView &block)
{
    u16 count = block.U16(0);
    u64 multiCells = block.U32(4);
    u64 nodes = block.U32(8);
    if (!block.Holds(multiCells, u64 { count } * kMultiCellEntrySize, 4) || !block.Holds(nodes, 0, alignof(MultiCellNodeData))) {
        return false;
    }
    // Multi-cells may share nodes, but together they may not name more nodes
    // than the file has bytes: many multi-cells over one long node array
    // would otherwise make this check quadratic in the file's size.
    u64 nodesNamed = 0;
    for (u32 i = 0; i < count; ++i) {
        u64 entry = multiCells + u64 { i } * kMultiCellEntrySize;
        u16 nodeCount = block.U16(entry);
        u16 cellAnimationCount = block.U16(entry + 2);
        u64 first = nodes + block.U32(entry + 4);
        nodesNamed += nodeCount;
        if (nodesNamed > block.file.size
            || !block.Holds(first, u64 { nodeCount } * sizeof(MultiCellNodeData), alignof(MultiCellNodeData))) {
            return false;
        }
        for (u32 j = 0; j < nodeCount; ++j) {
            u16 attributes = block.U16(first + u64 { j } * sizeof(MultiCellNodeData) + 6);
            if ((attributes >> MULTI_CELL_NODE_SHARED_INDEX_SHIFT) >= cellAnimationCount) {
                return false;
            }
        }
    }
    return true;
}

bool CheckUserAttributes(const g2d::BlockView &block)
{
    u64 data = block.U32(12);
    return data == 0 || (block.Holds(data, kUserAttrHeaderSize, 4) && block.Holds(data + kUserAttrHeaderSize, block.U32(data + 4)));
}

} // namespace

namespace g2d {

void FreeMultiCellBank(MultiCellBank *bank)
{
    std::free(bank->multiCells);
    std::free(bank);
}

} // namespace g2d

int ResourceFile_GetMultiCellBank(void *file, u32 fileSize, MultiCellBank **holder)
{
    *holder = nullptr;
    g2d::BlockView block;
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_MULTI_CELL_BANK, &block) || !block.Holds(0, kBankRecordSize)
        || !CheckMultiCells(block) || !CheckUserAttributes(block)) {
        return 0;
    }
    u16 count = block.U16(0);
    auto *bank = static_cast<MultiCellBank *>(std::calloc(1, sizeof(MultiCellBank)));
    auto *multiCells = static_cast<MultiCell *>(std::calloc(count + 1u, sizeof(MultiCell)));
    if (bank == nullptr || multiCells == nullptr) {
        std::free(bank);
        std::free(multiCells);
        return 0;
    }
    u64 entries = block.U32(4);
    u64 nodes = block.U32(8);
    bank->multiCellCount = count;
    bank->multiCells = multiCells;
    bank->nodes = reinterpret_cast<const MultiCellNodeData *>(block.At(nodes));
    for (u32 i = 0; i < count; ++i) {
        u64 entry = entries + u64 { i } * kMultiCellEntrySize;
        multiCells[i].nodeCount = block.U16(entry);
        multiCells[i].cellAnimationCount = block.U16(entry + 2);
        multiCells[i].nodes = reinterpret_cast<const MultiCellNodeData *>(block.At(nodes + block.U32(entry + 4)));
    }
    u32 userAttr = block.U32(12);
    bank->userAttributes = userAttr != 0 ? block.At(userAttr) : nullptr;
    *holder = bank;
    g2d::Registry_Add(g2d::REGISTRY_MULTI_CELL_BANKS, holder, bank);
    return 1;
}

MultiCell *MultiCellBank_GetMultiCell(const MultiCellBank *bank, u32 index)
{
    return index < bank->multiCellCount ? &bank->multiCells[index] : nullptr;
}
