/*
 * Locates blocks in a loaded file and unpacks the kinds that need little conversion. FindBlock
 * walks the container and yields a view that the getters use for their range checks and reads.
 * Character data gets a C-heap record registered with its holder, whereas screen and position data
 * are handed out as pointers straight into the file.
 */
#include "g2d_resource/resource_file.h"

#include "g2d_resource/converted_registry.h"
#include "g2d_resource/resource_reader.h"

#include <cstdlib>

namespace g2d {

// The first block's offset and the block count come from bytes 12 and 14 of the file header. A
// malformed block ends the search even if the wanted kind lies behind it, and among duplicates the
// first wins.
bool FindBlock(void *file, u32 fileSize, u32 kind, BlockView *block)
{
    FileView view { static_cast<u8 *>(file), fileSize };
    if (file == nullptr || !view.Holds(0, 16, 4)) {
        return false;
    }
    u64 offset = view.U16(12);
    u32 count = view.U16(14);
    for (u32 i = 0; i < count; ++i) {
        if (!view.Holds(offset, 8, 4)) {
            return false;
        }
        u32 blockKind = view.U32(offset);
        u32 blockSize = view.U32(offset + 4);
        // A size below 8 would not cover the block's own header, and 0 would keep the walk on the
        // same block.
        if (blockSize < 8 || !view.Holds(offset, blockSize)) {
            return false;
        }
        // The view starts at the data, 8 bytes past the header, but its blockSize still counts the
        // header.
        if (blockKind == kind) {
            *block = { view, offset + 8, blockSize };
            return true;
        }
        offset += blockSize;
    }
    return false;
}

// The image data belongs to the file buffer, so only the record is freed.
void FreeCharacterData(CharacterData *record)
{
    std::free(record);
}

} // namespace g2d

namespace {

constexpr u32 kCharacterRecordSize = 24;
constexpr u32 kScreenHeaderSize = 12;

// Clears the holder so that a failed call cannot leave an earlier pointer in it.
template <typename T>
int Refuse(T **holder)
{
    *holder = nullptr;
    return 0;
}

int UnpackCharacters(void *file, u32 fileSize, CharacterData **holder)
{
    g2d::BlockView block;
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_CHARACTER, &block) || !block.Holds(0, kCharacterRecordSize)) {
        return Refuse(holder);
    }
    u32 size = block.U32(16);
    u32 offset = block.U32(20);
    // Checked before allocating, so a refusal here has nothing to free.
    if (!block.Holds(offset, size, 4)) {
        return Refuse(holder);
    }
    auto *record = static_cast<CharacterData *>(std::calloc(1, sizeof(CharacterData)));
    if (record == nullptr) {
        return Refuse(holder);
    }
    record->height = block.U16(0);
    record->width = block.U16(2);
    record->pixelFormat = block.U32(4);
    record->mapping = block.U32(8);
    record->characterFormat = block.U32(12);
    record->size = size;
    record->data = block.At(offset);
    *holder = record;
    g2d::Registry_Add(g2d::REGISTRY_CHARACTER_DATA, holder, record);
    return 1;
}

} // namespace

void *ResourceFile_FindBlock(void *file, u32 fileSize, u32 kind)
{
    g2d::BlockView block;
    // The view points at the data, so stepping back 8 bytes gives the header.
    return g2d::FindBlock(file, fileSize, kind, &block) ? block.At(0) - 8 : nullptr;
}

int ResourceFile_GetCharacterData(void *file, u32 fileSize, CharacterData **holder)
{
    return UnpackCharacters(file, fileSize, holder);
}

int ResourceFile_GetBgCharacterData(void *file, u32 fileSize, CharacterData **holder)
{
    return UnpackCharacters(file, fileSize, holder);
}

int ResourceFile_GetCharacterPosition(void *file, u32 fileSize, void **holder)
{
    g2d::BlockView block;
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_CHARACTER_POSITION, &block)) {
        return Refuse(holder);
    }
    *holder = block.At(0);
    return 1;
}

int ResourceFile_GetScreenData(void *file, u32 fileSize, ScreenBlock **holder)
{
    g2d::BlockView block;
    // The fixed header must be known to lie in the file before its size field at byte 8 is read;
    // the entries follow at byte 12.
    if (!g2d::FindBlock(file, fileSize, G2D_BLOCK_SCREEN, &block) || !block.Holds(0, kScreenHeaderSize)
        || !block.Holds(kScreenHeaderSize, block.U32(8))) {
        return Refuse(holder);
    }
    *holder = reinterpret_cast<ScreenBlock *>(block.At(0));
    return 1;
}
