#pragma once
// Containers kept in memory for the archive calls. A container opened a
// second time under one data-tree generation (fs/fs_data_tree.h) keeps its
// header and allocation records, and, when it is at most 2 MiB and the
// copies stay within 8 MiB, its whole bytes: the by-id calls and handles
// then read it without opening its file. A container whose header fails
// its checks is never kept, so each call checks it again. When the
// generation moves, every copy is dropped; a handle holding one keeps it
// until it is closed. Off until turned on (the program turns it on at
// start-up); safe to use from several threads.
//
// Sources: archive_cache.cpp.
#include "zul/types.h"

#include <cstddef>

struct ArchiveHandle;
struct ArchiveKept;

void ArchiveCache_SetEnabled(bool enabled);
bool ArchiveCache_IsEnabled();
// The number of containers kept now, and how many keep their whole bytes.
u32 ArchiveCache_CountKept(u32 *whole);
// The bytes the kept copies take now (records and whole bytes), and the
// most they may take.
size_t ArchiveCache_GetKeptBytes();
size_t ArchiveCache_GetKeptLimit();

// For the archive calls. Take: the kept copy of the path, held for the
// caller, or null. Offer: after the header of an open container passed its
// checks, keeps it when it is opened often enough, or at once when busy (a
// handle reading many members), reading from its file; the copy held for
// the caller, or null. Release gives a held copy back.
ArchiveKept *ArchiveCache_Take(const char *path);
ArchiveKept *ArchiveCache_Offer(const char *path, ArchiveHandle *container, bool busy);
void ArchiveCache_Release(ArchiveKept *kept);
// Copies the header fields and the place after opening into the container.
void ArchiveKept_Describe(const ArchiveKept *kept, ArchiveHandle *container);
// The whole bytes, or null when only the records are kept.
const u8 *ArchiveKept_GetBytes(const ArchiveKept *kept);
// The member's 8-byte allocation record; false past the member count.
bool ArchiveKept_ReadRecord(const ArchiveKept *kept, u32 member, u8 *record);
