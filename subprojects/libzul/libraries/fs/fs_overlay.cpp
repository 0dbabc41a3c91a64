/*
 * Loads and unloads overlays described by tables attached in memory. Installing looks up the
 * record, reads the image from the ROM archive to its load address, unpacks it if flagged and runs
 * its initializers; removing looks the record up again and runs the clean-ups registered for that
 * memory range. The list of clean-ups is shared and guarded by a mutex, which is released before
 * the functions run.
 */
#include "fs/fs_overlay.h"

#include "fs/fs_archive_internal.h"
#include "fs/fs_rom.h"
#include "sim/sim_boot.h"

#include <cstring>
#include <mutex>

namespace {

constexpr u32 kEntrySize = sizeof(FsOverlayTableEntry);

struct AttachedTable {
    const u8 *table;
    u32 size;
};

AttachedTable sTables[2];
std::mutex sCleanupLock;
FsCleanupEntry *sCleanups;

// Half open: the first byte after the range is outside, and a size of 0 matches nothing.
bool Inside(const void *address, const u8 *start, u64 size)
{
    const u8 *p = static_cast<const u8 *>(address);
    return p >= start && p < start + size;
}

// Takes every registered clean-up that belongs to the image out of the list.
FsCleanupEntry *TakeCleanups(const u8 *start, u64 size)
{
    std::lock_guard<std::mutex> lock(sCleanupLock);
    FsCleanupEntry *taken = nullptr;
    FsCleanupEntry **link = &sCleanups;
    while (*link != nullptr) {
        FsCleanupEntry *entry = *link;
        // An entry without an object is judged by the address of its function instead. The taken
        // list comes out reversed, and since registration puts new entries at the head, the oldest
        // registration runs first.
        const void *owner = entry->object != nullptr ? entry->object : reinterpret_cast<const void *>(entry->function);
        if (Inside(owner, start, size)) {
            *link = entry->next;
            entry->next = taken;
            taken = entry;
        } else {
            link = &entry->next;
        }
    }
    return taken;
}

} // namespace

void FSi_ClearOverlayTables()
{
    sTables[0] = {};
    sTables[1] = {};
}

// Keeps the pointer, not a copy, so the table must outlive its attachment. The size is in bytes; a
// null table detaches, and an unknown target is ignored.
void FS_SetOverlayTable(u32 target, const void *table, u32 size)
{
    if (target <= FS_OVERLAY_SECONDARY) {
        sTables[target] = { static_cast<const u8 *>(table), table != nullptr ? size : 0 };
    }
}

s32 FS_GetOverlayInfo(FsOverlayInfo *info, u32 target, u32 id)
{
    if (target > FS_OVERLAY_SECONDARY) {
        return 0;
    }
    // Widened to 64 bits so that a large id cannot wrap past the bounds check. With 48-byte
    // entries, id 2 starts at 96 and needs a table of at least 144 bytes.
    u64 offset = u64 { id } * kEntrySize;
    const AttachedTable &attached = sTables[target];
    if (attached.table != nullptr) {
        if (offset + kEntrySize > attached.size) {
            return 0;
        }
        std::memcpy(&info->entry, attached.table + offset, kEntrySize);
    } else {
        // The cartridge's table describes the handheld's own code, which this
        // program does not load: no host record can come from it.
        return 0;
    }
    info->target = target;
    FsFile file;
    FS_InitFile(&file);
    if (!FS_OpenFileById(&file, FS_GetRomArchive(), info->entry.fileId)) {
        return 0;
    }
    info->fileStart = FS_GetFileStart(&file);
    info->fileLength = FS_GetFileLength(&file);
    FS_CloseFile(&file);
    return 1;
}

// On success the file is left open for the caller to wait on and close; on failure it is closed
// here.
s32 FS_ReadOverlayImageNoWait(FsOverlayInfo *info, FsFile *file)
{
    if (!FS_OpenFileById(file, FS_GetRomArchive(), info->entry.fileId)) {
        return 0;
    }
    const FsOverlayTableEntry &entry = info->entry;
    std::memset(entry.loadAddress + entry.imageSize, 0, entry.zeroFillSize);
    bool packed = ((entry.packedSizeAndFlags >> 24) & FS_OVERLAY_FLAG_PACKED) != 0;
    // For 0x01001234 the top byte has the packed flag set and 0x1234 bytes are read; otherwise the
    // full image size is. A file too short for that count fails the comparison below.
    s32 length = static_cast<s32>(packed ? entry.packedSizeAndFlags & 0xFFFFFF : entry.imageSize);
    if (FS_ReadFileNoWait(file, entry.loadAddress, length) != length) {
        FS_CloseFile(file);
        return 0;
    }
    return 1;
}

s32 FS_ReadOverlayImage(FsOverlayInfo *info)
{
    FsFile file;
    FS_InitFile(&file);
    if (!FS_ReadOverlayImageNoWait(info, &file)) {
        return 0;
    }
    s32 done = FS_WaitForFile(&file);
    FS_CloseFile(&file);
    return done;
}

void FS_RunOverlayInitializers(FsOverlayInfo *info)
{
    if (((info->entry.packedSizeAndFlags >> 24) & FS_OVERLAY_FLAG_PACKED) != 0) {
        // Unpacking is given the end of the packed data, and must come before the initializers,
        // which rely on the finished image.
        FS_UnpackOverlay(info->entry.loadAddress + (info->entry.packedSizeAndFlags & 0xFFFFFF));
    }
    for (FsOverlayInitializer *p = info->entry.initStart; p != nullptr && p < info->entry.initEnd; p++) {
        if (*p != nullptr) {
            (*p)();
        }
    }
}

void FS_RunOverlayCleanups(FsOverlayInfo *info)
{
    const u8 *start = info->entry.loadAddress;
    u64 size = u64 { info->entry.imageSize } + info->entry.zeroFillSize;
    // Repeated until nothing is left, because a clean-up may itself register another one for the
    // same image.
    while (FsCleanupEntry *taken = TakeCleanups(start, size)) {
        while (taken != nullptr) {
            // Read before the call, since the function may release or reuse the entry.
            FsCleanupEntry *next = taken->next;
            taken->function(taken->object);
            taken = next;
        }
    }
}

s32 FS_ReleaseOverlayImage(FsOverlayInfo *info)
{
    return 1;
}

s32 FS_InstallOverlay(u32 target, u32 id)
{
    FsOverlayInfo info;
    if (!FS_GetOverlayInfo(&info, target, id) || !FS_ReadOverlayImage(&info)) {
        return 0;
    }
    FS_RunOverlayInitializers(&info);
    return 1;
}

// The lookup is made afresh, so the table must still be attached and the overlay's file must still
// open, or no clean-up runs.
s32 FS_RemoveOverlay(u32 target, u32 id)
{
    FsOverlayInfo info;
    if (!FS_GetOverlayInfo(&info, target, id)) {
        return 0;
    }
    FS_RunOverlayCleanups(&info);
    return FS_ReleaseOverlayImage(&info);
}

// The entry is linked in place, not copied: it must stay alive until taken, and registering it
// twice while linked would corrupt the list.
void FS_RegisterCleanup(FsCleanupEntry *entry)
{
    std::lock_guard<std::mutex> lock(sCleanupLock);
    entry->next = sCleanups;
    sCleanups = entry;
}
