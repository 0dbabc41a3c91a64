#pragma once
// The handheld's archive file system: named archives whose files are found
// through an allocation table (FAT) and a name table (FNT), reached through
// numbered commands that an archive runs one after the other. A caller that
// waits runs its own command; others are run by whoever finds the archive
// idle.
//
// Sources: fs_archive.cpp (archives and files) and fs_archive_commands.cpp
// (the archive command handlers).
#include "fs/fs_file.h"
#include "zul/types.h"

#include <cstdint>

enum FsArchiveState : u32 {
    FS_ARCHIVE_REGISTERED = 0x001,
    FS_ARCHIVE_MOUNTED = 0x002,
    FS_ARCHIVE_TABLES_CACHED = 0x004,
    FS_ARCHIVE_PAUSED = 0x008,
    FS_ARCHIVE_RUNNING = 0x010,
    FS_ARCHIVE_RESCAN = 0x020,
    FS_ARCHIVE_PAUSING = 0x040,
    FS_ARCHIVE_UNMOUNTING = 0x080,
    FS_ARCHIVE_IN_DEFERRED = 0x100,
    FS_ARCHIVE_IN_WAITED = 0x200,
};

// (archive, buffer, archive position, length) → FsResult.
using FsArchiveIo = u32 (*)(FsArchive *archive, void *buffer, u32 position, u32 length);
// (file, command) → FsResult; FS_RESULT_NOT_HANDLED runs the built-in command.
// The file is null for the idle notice (command 10).
using FsArchiveHook = u32 (*)(FsFile *file, u32 command);

struct FsArchive {
    u32 name;
    FsArchive *next;
    FsArchive *prev;
    OsThreadQueue waiterQueue;
    OsThreadQueue pauseQueue;
    u32 state;
    FsFile *pending; // arrival order; the first is the running one
    uintptr_t base; // a host address for archives read from memory
    u32 fatOffset;
    u32 fatSize;
    u32 fntOffset;
    u32 fntSize;
    u32 savedFatOffset;
    u32 savedFntOffset;
    void *tableBlock;
    u32 tableBlockSize;
    FsArchiveIo read;
    FsArchiveIo write;
    FsArchiveIo tableRead;
    FsArchiveHook hook;
    u32 hookMask;
};

inline constexpr int FS_ENTRY_NAME_MAX = 127;

struct FsDirEntry {
    FsDirPosition dirPosition; // a subdirectory's place
    FsFileId fileId;           // a file's id
    u32 isDirectory;
    u32 nameLength;
    char name[FS_ENTRY_NAME_MAX + 1];
};

void FS_ClearArchive(FsArchive *archive);
// Names of up to three characters; a longer name matches nothing.
FsArchive *FS_LookupArchive(const char *name, s32 length);
s32 FS_AddArchive(FsArchive *archive, const char *name, s32 length);
s32 FS_RemoveArchive(FsArchive *archive);
FsArchive *FS_GetCurrentArchive();
FsArchive *FS_GetArchiveList();

// Null functions read and write memory at base + position.
void FS_MountArchive(FsArchive *archive, uintptr_t base, u32 fatOffset, u32 fatSize, u32 fntOffset, u32 fntSize,
    FsArchiveIo read, FsArchiveIo write);
s32 FS_UnmountArchive(FsArchive *archive);
// Bytes the cached tables need; with a block of that size the tables are
// read into it and served from it.
u32 FS_CacheArchiveTables(FsArchive *archive, void *block, u32 blockSize);
void *FS_UncacheArchiveTables(FsArchive *archive);
s32 FS_PauseArchive(FsArchive *archive);
s32 FS_ContinueArchive(FsArchive *archive);
void FS_SetArchiveHook(FsArchive *archive, FsArchiveHook hook, u32 mask);
void FS_CompleteArchiveCommand(FsArchive *archive, u32 result);

s32 FS_OpenFileByRange(FsFile *file, FsArchive *archive, u32 start, u32 end, u32 fileId);
s32 FS_OpenFileById(FsFile *file, FsArchive *archive, u32 fileId);
s32 FS_ResolvePath(FsFile *file, const char *path, FsFileId *fileResult, FsDirPosition *directoryResult);
s32 FS_PathToFileId(FsFileId *fileResult, const char *path);
s32 FS_OpenDirectory(FsFile *file, FsDirPosition position);
s32 FS_OpenDirectoryByPath(FsFile *file, const char *path);
s32 FS_RestartDirectory(FsFile *file);
s32 FS_NextDirEntry(FsFile *file, FsDirEntry *entry);
s32 FS_GetDirPosition(const FsFile *file, FsDirPosition *out);
s32 FS_SetCurrentDir(const char *path);
s32 FS_BuildPath(FsFile *file, char *buffer, s32 size);
s32 FS_GetPathSize(FsFile *file);
s32 FS_WaitForFile(FsFile *file);
void FS_CancelFileCommand(FsFile *file);
