#pragma once
// Code-overlay records for the application manager. The program's code is
// native, so the cartridge's own overlay table (which describes the
// handheld's code) never yields a record: only tables attached in memory
// do.
#include "fs/fs_file.h"
#include "zul/types.h"

#include <cstddef>

enum FsOverlayTarget : u32 {
    FS_OVERLAY_MAIN = 0,
    FS_OVERLAY_SECONDARY = 1,
};

using FsOverlayInitializer = void (*)();

inline constexpr u32 FS_OVERLAY_FLAG_PACKED = 0x01;

struct FsOverlayTableEntry {
    u32 id;
    u32 reserved;
    u8 *loadAddress;
    u32 imageSize;
    u32 zeroFillSize;
    FsOverlayInitializer *initStart;
    FsOverlayInitializer *initEnd;
    u32 fileId;
    u32 packedSizeAndFlags; // low 24 bits the packed size, top byte the flags
};
static_assert(sizeof(FsOverlayTableEntry) == 48);
static_assert(offsetof(FsOverlayTableEntry, fileId) == 40);

struct FsOverlayInfo {
    FsOverlayTableEntry entry;
    u32 target;
    u32 fileStart;
    u32 fileLength;
};

// Entries registered for running clean-ups: a function and its object.
struct FsCleanupEntry {
    FsCleanupEntry *next;
    void (*function)(void *object);
    void *object;
};

void FS_SetOverlayTable(u32 target, const void *table, u32 size);
s32 FS_GetOverlayInfo(FsOverlayInfo *info, u32 target, u32 id);
s32 FS_ReadOverlayImage(FsOverlayInfo *info);
s32 FS_ReadOverlayImageNoWait(FsOverlayInfo *info, FsFile *file);
void FS_RunOverlayInitializers(FsOverlayInfo *info);
void FS_RunOverlayCleanups(FsOverlayInfo *info);
s32 FS_ReleaseOverlayImage(FsOverlayInfo *info);
s32 FS_InstallOverlay(u32 target, u32 id);
s32 FS_RemoveOverlay(u32 target, u32 id);

void FS_RegisterCleanup(FsCleanupEntry *entry);
