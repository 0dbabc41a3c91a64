#pragma once
// The data archives: container files of numbered members, named by archive
// id (0-194) through a fixed path table or by path. Every container is
// checked where it is read: a header, allocation record or read range that
// does not lie inside the file fails the call (null, nothing read, 0 bytes)
// after the assertion routine, so no read leaves the file or the block.
#include "fs/fs_file.h"
#include "zul/types.h"

inline constexpr u32 ARCHIVE_COUNT = 195;

enum ArchiveId : u32 {
    ARCHIVE_ID_FONTS = 14,
    ARCHIVE_ID_MESSAGES = 26,
    ARCHIVE_ID_PASSPHRASES = 191,
};

struct ArchiveKept;

struct ArchiveHandle {
    FsFile file;
    u32 headerSize;
    u32 imageOffset;
    u16 memberCount;
    u16 archiveId;  // ARCHIVE_COUNT: opened by path
    u32 fileLength;
    // The container's copy kept in memory (archive_cache.h), or null when
    // every read goes to the file; with a copy, the place reached in it.
    // The path opened and the members located so far, which offers a busy
    // handle's container.
    ArchiveKept *kept;
    u32 position;
    const char *path;
    u32 located;
};

// The container path of an archive id, or null for an id of 195 or more.
const char *Archive_GetPath(u32 archiveId);
// Whether the archive's container is in the data tree; asks for nothing.
bool Archive_Exists(u32 archiveId);

// By id: each call opens the container, reads and closes it again (from
// the copy in memory when the container is kept, see archive_cache.h).
void Archive_ReadMemberById(void *destination, u32 archiveId, u32 member);
void Archive_ReadMemberPartById(void *destination, u32 archiveId, u32 member, u32 offset, u32 size);
void *Archive_LoadMemberById(u32 archiveId, u32 member, u32 heapId);
void *Archive_LoadMemberByIdFromTail(u32 archiveId, u32 member, u32 heapId);
void *Archive_LoadMemberPartById(u32 archiveId, u32 member, u32 heapId, u32 offset, u32 size);
void *Archive_LoadMemberPartByIdFromTail(u32 archiveId, u32 member, u32 heapId, u32 offset, u32 size);
// end - start, or 0 when the member cannot be located.
u32 Archive_GetMemberSizeById(u32 archiveId, u32 member);

// The member count of an archive, 0 when its container cannot be read.
u32 Archive_GetMemberCountById(u32 archiveId);
// Whether the archive holds the member with at least `least` bytes (1:
// any non-empty member); false for an unreadable container. Screens ask
// before loading, so a short or absent member leaves a part undrawn.
bool Archive_HasMemberById(u32 archiveId, u32 member, u32 least);
// The member's first bytes, at most capacity of them, into destination;
// the number read. A member past the count or empty reads nothing (0)
// without a failed check: the data tables take such a member as absent.
u32 Archive_ReadMemberUpToById(void *destination, u32 archiveId, u32 member, u32 capacity);

// By path. A size of 0 means the member's full length (end - start), not
// reduced by the offset; the range read may run into the next member but
// never past the end of the file.
void Archive_ReadMemberAtPath(void *destination, const char *path, u32 member, u32 offset, u32 size);
void *Archive_LoadMemberAtPath(const char *path, u32 member, u32 heapId, u32 offset, u32 size, int fromTail);

// With an open handle (the container stays open until Archive_Close).
// Null when the handle cannot be allocated or the container's header is bad.
ArchiveHandle *Archive_Open(u32 archiveId, u32 heapId);
void Archive_Close(ArchiveHandle *handle);
void *Archive_LoadMember(ArchiveHandle *handle, u32 member, u32 heapId);
u32 Archive_ReadMember(ArchiveHandle *handle, u32 member, void *destination);
// Leaves the file positioned after the member's allocation record.
u32 Archive_GetMemberSize(ArchiveHandle *handle, u32 member);
u32 Archive_ReadMemberPart(ArchiveHandle *handle, u32 member, u32 offset, u32 size, void *destination);
// Continue from the file's current position: read size bytes (fewer at the
// end of the file), or move the position by offset.
u32 Archive_ReadNext(ArchiveHandle *handle, u32 size, void *destination);
void Archive_Skip(ArchiveHandle *handle, s32 offset);
u16 Archive_GetMemberCount(ArchiveHandle *handle);
// As Archive_HasMemberById with an open handle; false for a null handle.
bool Archive_HasMember(ArchiveHandle *handle, u32 member, u32 least);
// The id the handle was opened with, for messages that name a member;
// ARCHIVE_COUNT without a handle.
u32 Archive_GetId(const ArchiveHandle *handle);
// For many small reads from one member: the member's place in the
// file (the offset of its first byte and its length), checked once, and
// reads of size bytes at a file offset, which read nothing (0) unless the
// bytes lie inside the file.
bool Archive_LocateMember(ArchiveHandle *handle, u32 member, u32 *fileOffset, u32 *size);
u32 Archive_ReadAt(ArchiveHandle *handle, u32 fileOffset, u32 size, void *destination);
