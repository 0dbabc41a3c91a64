/*
 * Opens a file by path, reads it with a single call and closes it, into either a new heap block or
 * the caller's buffer.
 */
#include "game/system/files/file_load.h"

#include "fs/fs_file.h"
#include "game/system/memory/heap.h"

void *File_LoadByPath(u32 heapId, const char *path)
{
    FsFile file;
    FS_InitFile(&file);
    if (FS_OpenFile(&file, path) != 1) {
        return nullptr;
    }
    u32 length = FS_GetFileLength(&file);
    void *block = Heap_AllocFromHead(heapId, length);
    if (block != nullptr) {
        s32 read = FS_ReadFile(&file, block, static_cast<s32>(length));
        // The sign is tested first, since the cast would turn -1 into 4294967295.
        if (read < 0 || static_cast<u32>(read) != length) {
            Heap_FreeToHeap(heapId, block);
            block = nullptr;
        }
    }
    // Also reached when the allocation failed, so an opened file is closed either way.
    FS_CloseFile(&file);
    return block;
}

void File_ReadByPath(const char *path, void **buffer)
{
    FsFile file;
    FS_InitFile(&file);
    if (FS_OpenFile(&file, path) != 1) {
        return;
    }
    if (buffer != nullptr && *buffer != nullptr) {
        FS_ReadFile(&file, *buffer, static_cast<s32>(FS_GetFileLength(&file)));
    }
    FS_CloseFile(&file);
}
