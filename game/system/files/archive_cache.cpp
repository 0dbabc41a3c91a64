/*
 * Counts how often each container path is opened and, once a path has been opened enough, keeps
 * its records and possibly its whole bytes in memory. Take looks a path up; after a miss, an
 * opened container goes to Offer, which may build a copy from its file. A non-null result from
 * either counts one user and is given back through Release. One mutex guards the lists, the
 * counters and the user counts, while the ArchiveKept_ readers take no lock and rely on the
 * caller's hold.
 */
#include "game/system/files/archive_cache.h"

#include "fs/fs_data_tree.h"
#include "game/system/files/archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// One kept container. It is freed only when it is both unlisted and without users, so a holder can
// go on reading it after the cache has dropped it. The sizes of records and bytes must not change
// while it is listed, because sTotal is reduced by their current size.
struct ArchiveKept {
    std::string path;
    u32 users = 0;
    bool listed = true;
    u64 lastUse = 0;
    u32 headerSize = 0;
    u32 imageOffset = 0;
    u16 memberCount = 0;
    u32 fileLength = 0;
    u32 openPosition = 0;
    std::vector<u8> records;
    std::vector<u8> bytes;
};

namespace {

constexpr u32 kKeepAtOpen = 2;
constexpr u32 kWholeLimit = 2u << 20;
constexpr size_t kTotalLimit = 8u << 20;
constexpr size_t kSeenLimit = 512;
constexpr u32 kRecordsOffset = 12;
constexpr u32 kRecordSize = 8;

struct Seen {
    std::string path;
    u32 opens;
};

std::recursive_mutex sLock;
bool sEnabled;
u32 sGeneration;
u64 sClock;
size_t sTotal;
std::vector<ArchiveKept *> sKept;
std::vector<Seen> sSeen;

size_t SizeOf(const ArchiveKept *kept)
{
    return kept->records.size() + kept->bytes.size();
}

// Takes the copy out of the total but leaves the sKept entry to the caller: DropAll clears the
// list after its loop, and MakeRoom erases the entry first. A copy with users survives here and is
// deleted by the last Release.
void Unlist(ArchiveKept *kept)
{
    kept->listed = false;
    sTotal -= SizeOf(kept);
    if (kept->users == 0) {
        delete kept;
    }
}

void DropAll()
{
    for (ArchiveKept *kept : sKept) {
        Unlist(kept);
    }
    sKept.clear();
    // Open counts go too, so under a new generation a path has to be counted from one again.
    sSeen.clear();
}

// Copies made under another generation may no longer match the files.
void CheckGeneration()
{
    const u32 generation = FS_GetDataTreeGeneration();
    if (generation != sGeneration) {
        DropAll();
        sGeneration = generation;
    }
}

ArchiveKept *Find(const char *path)
{
    for (ArchiveKept *kept : sKept) {
        if (kept->path == path) {
            return kept;
        }
    }
    return nullptr;
}

// True when the container has now been opened often enough to keep.
bool CountOpen(const char *path)
{
    for (Seen &seen : sSeen) {
        if (seen.path == path) {
            // The first open stores 1 and answers false; the second raises it to 2 and answers
            // true.
            return ++seen.opens >= kKeepAtOpen;
        }
    }
    // At 512 paths the whole list is emptied rather than one entry, so a path seen once before
    // that needs two more opens.
    if (sSeen.size() >= kSeenLimit) {
        sSeen.clear();
    }
    sSeen.push_back({ path, 1 });
    return kKeepAtOpen <= 1;
}

// Room for size more bytes, made by dropping the least recently used
// copies that no handle holds.
bool MakeRoom(size_t size)
{
    // With 7 MiB kept and 2 MiB asked for, copies go until at most 6 MiB remain. When only held
    // copies are left the answer is false, and those already dropped stay dropped.
    while (sTotal + size > kTotalLimit) {
        auto oldest = sKept.end();
        for (auto it = sKept.begin(); it != sKept.end(); ++it) {
            if ((*it)->users == 0 && (oldest == sKept.end() || (*it)->lastUse < (*oldest)->lastUse)) {
                oldest = it;
            }
        }
        if (oldest == sKept.end()) {
            return false;
        }
        ArchiveKept *kept = *oldest;
        sKept.erase(oldest);
        Unlist(kept);
    }
    return true;
}

bool ReadFile(ArchiveHandle *container, u32 position, void *destination, u32 size)
{
    // A container without members has no records to read, which counts as success.
    if (size == 0) {
        return true;
    }
    return FS_SeekFile(&container->file, static_cast<s32>(position), FS_SEEK_SET) == 1
        && FS_ReadFile(&container->file, destination, static_cast<s32>(size)) == static_cast<s32>(size);
}

} // namespace

void ArchiveCache_SetEnabled(bool enabled)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    sEnabled = enabled;
    if (!enabled) {
        DropAll();
    }
}

bool ArchiveCache_IsEnabled()
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    return sEnabled;
}

u32 ArchiveCache_CountKept(u32 *whole)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    // Run before counting, so copies from an older generation are not reported.
    CheckGeneration();
    if (whole != nullptr) {
        *whole = static_cast<u32>(
            std::count_if(sKept.begin(), sKept.end(), [](const ArchiveKept *kept) { return !kept->bytes.empty(); }));
    }
    return static_cast<u32>(sKept.size());
}

size_t ArchiveCache_GetKeptBytes()
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    CheckGeneration();
    return sTotal;
}

size_t ArchiveCache_GetKeptLimit()
{
    return kTotalLimit;
}

ArchiveKept *ArchiveCache_Take(const char *path)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    if (!sEnabled || path == nullptr) {
        return nullptr;
    }
    CheckGeneration();
    ArchiveKept *kept = Find(path);
    if (kept != nullptr) {
        // The hold keeps MakeRoom from choosing this copy and DropAll from deleting it.
        kept->users++;
        kept->lastUse = ++sClock;
    }
    return kept;
}

ArchiveKept *ArchiveCache_Offer(const char *path, ArchiveHandle *container, bool busy)
{
    std::lock_guard<std::recursive_mutex> lock(sLock);
    if (!sEnabled || path == nullptr) {
        return nullptr;
    }
    CheckGeneration();
    if (ArchiveKept *kept = Find(path)) {
        // Kept since this container opened (by another call): same generation, same bytes.
        kept->users++;
        kept->lastUse = ++sClock;
        return kept;
    }
    // CountOpen stands first so that the open is counted even when busy forces the copy.
    if (!CountOpen(path) && !busy) {
        return nullptr;
    }
    // Where the header's reads left the stream, for a read that continues from there.
    FILE *stream = container->file.hostStream;
    const long streamAt = stream != nullptr ? std::ftell(stream) : -1;
    const u32 openPosition = streamAt >= 0 ? static_cast<u32>(streamAt) : FS_GetFilePosition(&container->file);
    auto *kept = new ArchiveKept;
    kept->path = path;
    kept->headerSize = container->headerSize;
    kept->imageOffset = container->imageOffset;
    kept->memberCount = container->memberCount;
    kept->fileLength = container->fileLength;
    kept->openPosition = openPosition;
    kept->records.resize(size_t { kRecordSize } * container->memberCount);
    const u32 recordsAt = container->headerSize + kRecordsOffset;
    bool read = ReadFile(container, recordsAt, kept->records.data(), static_cast<u32>(kept->records.size()));
    // The new copy is not in sKept yet, so it cannot be evicted here. Too large a file or too
    // little room costs only the whole bytes; the records may still be kept.
    if (read && container->fileLength <= kWholeLimit && MakeRoom(SizeOf(kept) + container->fileLength)) {
        kept->bytes.resize(container->fileLength);
        if (!ReadFile(container, 0, kept->bytes.data(), container->fileLength)) {
            // Empty bytes make ArchiveKept_GetBytes return null, which leaves a copy with records
            // only.
            kept->bytes.clear();
        }
    }
    // The file goes back to where the header's reads left it.
    FS_SeekFile(&container->file, static_cast<s32>(openPosition), FS_SEEK_SET);
    // Needed when the whole bytes were skipped and no room was made for the records alone. After a
    // full copy the same size already fits.
    if (!read || !MakeRoom(SizeOf(kept))) {
        delete kept;
        return nullptr;
    }
    // Added once the size is final, so that Unlist later subtracts the same amount.
    sTotal += SizeOf(kept);
    kept->users = 1;
    kept->lastUse = ++sClock;
    sKept.push_back(kept);
    return kept;
}

void ArchiveCache_Release(ArchiveKept *kept)
{
    if (kept == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(sLock);
    // A listed copy without users stays for the next Take; only a dropped one is deleted here.
    if (--kept->users == 0 && !kept->listed) {
        delete kept;
    }
}

void ArchiveKept_Describe(const ArchiveKept *kept, ArchiveHandle *container)
{
    container->headerSize = kept->headerSize;
    container->imageOffset = kept->imageOffset;
    container->memberCount = kept->memberCount;
    container->fileLength = kept->fileLength;
    container->position = kept->openPosition;
}

const u8 *ArchiveKept_GetBytes(const ArchiveKept *kept)
{
    return kept->bytes.empty() ? nullptr : kept->bytes.data();
}

bool ArchiveKept_ReadRecord(const ArchiveKept *kept, u32 member, u8 *record)
{
    if (member >= kept->memberCount) {
        return false;
    }
    std::memcpy(record, kept->records.data() + size_t { kRecordSize } * member, kRecordSize);
    return true;
}
