#pragma once
// The file system's start and its one archive, "rom": the cartridge's name
// and allocation tables as the extraction left them ("fnt.bin", "fat.bin"),
// with each file opened by id served from the data-tree file that the name
// table gives that id.
#include "fs/fs_archive.h"
#include "zul/types.h"

inline constexpr u32 FS_ROM_HOOK_MASK = (1u << FS_COMMAND_WRITE) | (1u << FS_COMMAND_OPEN_BY_ID)
    | (1u << FS_COMMAND_OPEN_BY_RANGE) | (1u << FS_COMMAND_ACTIVATE) | (1u << FS_COMMAND_IDLE);

// Once per process (later calls return at once): registers "rom" and mounts
// it when the cartridge header gives its tables.
void FS_Start(u32 defaultDmaChannel);
s32 FS_IsStarted();
// Unmounts and removes every archive.
void FS_Stop();

FsArchive *FS_GetRomArchive();
// Bytes the "rom" tables need; with a block, caches them into it.
u32 FS_CacheRomTables(void *block, u32 size);
s32 FS_OpenRomRange(FsFile *file, u32 start, u32 length);

u32 FS_GetDmaChannel();
u32 FS_SetDmaChannel(u32 channel);
