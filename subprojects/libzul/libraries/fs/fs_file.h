#pragma once
// The platform's file object. Files opened by path read a host file of the
// data tree in the working directory; a missing data file brings up the
// cartridge-image chooser and the open is tried again, so a caller never
// sees a failed open. When the file is still missing after an extraction,
// the notice (and standard output) names it. The same object carries the archive layer's commands
// (fs_archive.h).
#include "os/os_thread.h"
#include "zul/types.h"

#include <cstdio>

struct FsArchive;
struct FsDirEntry;

enum FsCommand : u32 {
    FS_COMMAND_READ = 0,
    FS_COMMAND_WRITE = 1,
    FS_COMMAND_SEEK_DIRECTORY = 2,
    FS_COMMAND_READ_DIRECTORY = 3,
    FS_COMMAND_RESOLVE_PATH = 4,
    FS_COMMAND_BUILD_PATH = 5,
    FS_COMMAND_OPEN_BY_ID = 6,
    FS_COMMAND_OPEN_BY_RANGE = 7,
    FS_COMMAND_CLOSE = 8,
    FS_COMMAND_ACTIVATE = 9,
    FS_COMMAND_IDLE = 10,
    FS_COMMAND_NONE = 14,
};

enum FsResult : u32 {
    FS_RESULT_SUCCESS = 0,
    FS_RESULT_FAILURE = 1,
    FS_RESULT_BUSY = 2,
    FS_RESULT_CANCELLED = 3,
    FS_RESULT_UNSUPPORTED = 4,
    FS_RESULT_ERROR = 5,
    FS_RESULT_DEFERRED = 6,
    FS_RESULT_NOT_HANDLED = 7,
    FS_RESULT_NOT_HANDLED_EVER = 8,
};

enum FsFileStatus : u32 {
    FS_FILE_STATUS_BUSY = 0x01,
    FS_FILE_STATUS_CANCEL = 0x02,
    FS_FILE_STATUS_WAITING = 0x04,
    FS_FILE_STATUS_EXECUTING = 0x08,
    FS_FILE_STATUS_IS_FILE = 0x10,
    FS_FILE_STATUS_IS_DIRECTORY = 0x20,
    FS_FILE_STATUS_TAKEN_UP = 0x40,
};

enum FsSeekOrigin : u32 {
    FS_SEEK_SET = 0,
    FS_SEEK_CURRENT = 1,
    FS_SEEK_END = 2,
};

// A place in an archive's name table: a directory id, the file index of the
// next entry and the byte position of that entry.
struct FsDirPosition {
    FsArchive *archive;
    u16 id;
    u16 index;
    u32 position;
};

struct FsFileId {
    FsArchive *archive;
    u32 fileId;
};

struct FsFile {
    FsFile *prev;
    FsFile *next;
    FsArchive *archive;
    u32 status;
    u32 command;
    u32 result;
    OsThreadQueue waitQueue;

    // Open as a file: byte offsets in the archive (for a host file start is 0
    // and end its size).
    struct {
        u32 fileId;
        u32 start;
        u32 end;
        u32 position;
    } prop;
    // Open as a directory.
    struct {
        FsDirPosition position;
        u32 parent;
    } dir;

    // The request of the command in progress.
    struct {
        void *destination;
        const void *source;
        u32 length;
        u32 clamped;
        u32 start;
        u32 end;
        u32 fileId;
        FsDirPosition position;
        FsDirEntry *entry;
        bool skipName;
        const char *path;
        u32 baseDirectory;
        bool wantDirectory;
        FsFileId *fileResult;
        FsDirPosition *directoryResult;
        char *buffer;
        s32 bufferSize;
        s32 pathSize;
        u32 pathDirectory;
    } arg;

    FILE *hostStream;
};

void FS_InitFile(FsFile *file);

// Always 1: a missing file brings up the chooser until the open succeeds.
// "rom:" and then one leading slash are dropped; a lower-cased path is tried
// when the path itself does not open.
s32 FS_OpenFile(FsFile *file, const char *path);
// Whether the data file opens, with the same path rules; never brings up
// the chooser (for data a caller can do without).
bool FS_DataFileExists(const char *path);

// With a host stream: up to length bytes at the stream's position, the count
// read (the recorded position does not move). Otherwise an archive read: the
// count, or -1 when the archive's read failed.
s32 FS_ReadFile(FsFile *file, void *destination, s32 length);
s32 FS_ReadFileNoWait(FsFile *file, void *destination, s32 length);
s32 FS_WriteFileData(FsFile *file, const void *source, s32 length);
s32 FS_WriteFileDataNoWait(FsFile *file, const void *source, s32 length);
// 1, or 0 when the origin is not 0-2 (nothing changes).
s32 FS_SeekFile(FsFile *file, s32 offset, u32 origin);
// 1, or 0 when the host close reported an error; the file is closed either way.
s32 FS_CloseFile(FsFile *file);

u32 FS_GetFileLength(const FsFile *file);
u32 FS_GetFileStart(const FsFile *file);
u32 FS_GetFilePosition(const FsFile *file);
bool FS_IsFileOpen(const FsFile *file);
