#include "port/save_keep.h"

#include "port/save_file.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// More kept files than this means something keeps failing to save; the
// keep then fails rather than searching on.
constexpr u32 kMaxKeptFiles = 1000;

bool sOwed;
// What start-up read, the bytes the keep is to hold; none when it could not
// read the file.
bool sOwedRead;
std::vector<u8> sOwedBytes;

std::string KeptName(u32 n)
{
    return n == 0 ? std::string(SAVE_KEEP_PATH) : std::string(SAVE_KEEP_PATH) + "." + std::to_string(n);
}

// The name that holds these bytes: an earlier keep of the same bytes or,
// when writing, the first free name, written now. Empty when there is none.
std::string FindName(const std::vector<u8> &bytes, bool write)
{
    for (u32 n = 0; n < kMaxKeptFiles; n++) {
        std::string name = KeptName(n);
        std::vector<u8> kept;
        if (SaveFile_Read(name.c_str(), &kept)) {
            if (kept == bytes) {
                return name;
            }
            continue;
        }
        // A name taken by something unreadable, or by a partial copy of a
        // keep that failed, is left alone.
        if (!write ? !SaveFile_Exists(name.c_str()) : SaveFile_Write(name.c_str(), bytes, false)) {
            return name;
        }
    }
    return {};
}

// The same for a save.bin larger than the flash, which is never read whole:
// it is compared with the kept files and copied a piece at a time.
std::string FindNameForLargeFile(bool write, SaveCopyResult *result)
{
    *result = SAVE_COPY_DONE;
    for (u32 n = 0; n < kMaxKeptFiles; n++) {
        std::string name = KeptName(n);
        if (SaveFile_Same(name.c_str(), SAVE_FILE_PATH)) {
            return name;
        }
        if (!write) {
            if (!SaveFile_Exists(name.c_str())) {
                return name;
            }
            continue;
        }
        *result = SaveFile_Copy(SAVE_FILE_PATH, name.c_str());
        if (*result == SAVE_COPY_DONE) {
            return name;
        }
        if (*result != SAVE_COPY_TAKEN) {
            return {};
        }
    }
    return {};
}

bool IsLarge()
{
    u64 size = 0;
    return SaveFile_GetSize(SAVE_FILE_PATH, &size) && size > SAVE_FLASH_SIZE;
}

bool KeepLarge(const char *why)
{
    SaveCopyResult result;
    std::string name = FindNameForLargeFile(true, &result);
    if (name.empty() && result == SAVE_COPY_NO_ROOM) {
        u64 size = 0;
        SaveFile_GetSize(SAVE_FILE_PATH, &size);
        std::printf("%s %s, but the disk has no room for a copy of its %llu bytes beside it: nothing is written "
                    "over it.\n",
            SAVE_FILE_PATH, why, static_cast<unsigned long long>(size));
    } else if (name.empty()) {
        std::printf("%s %s, but its bytes cannot be kept beside it: nothing is written over it.\n", SAVE_FILE_PATH,
            why);
    } else {
        std::printf("%s %s: its bytes as they were are kept in %s.\n", SAVE_FILE_PATH, why, name.c_str());
    }
    std::fflush(stdout);
    return !name.empty();
}

// Prints where the bytes are kept, or that they could not be.
bool Keep(const std::vector<u8> &bytes, const char *why)
{
    std::string name = FindName(bytes, true);
    if (name.empty()) {
        std::printf("%s %s, but its bytes cannot be kept beside it: nothing is written over it.\n",
            SAVE_FILE_PATH, why);
    } else {
        std::printf("%s %s: its bytes as they were are kept in %s.\n", SAVE_FILE_PATH, why, name.c_str());
    }
    std::fflush(stdout);
    return !name.empty();
}

} // namespace

bool SaveKeep_IsBlank(const std::vector<u8> &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](u8 b) { return b == 0x00 || b == 0xFF; });
}

void SaveKeep_Clear()
{
    sOwed = false;
    sOwedRead = false;
    sOwedBytes.clear();
}

void SaveKeep_Owe(const char *why)
{
    SaveKeep_Clear();
    // A save.bin that cannot be read is owed its keep all the same: the keep
    // then reads it again, and while it cannot, every write over it fails.
    // One larger than the flash is not read now either; the keep copies it.
    bool large = IsLarge();
    sOwedRead = !large && SaveFile_Read(SAVE_FILE_PATH, &sOwedBytes);
    if (sOwedRead ? SaveKeep_IsBlank(sOwedBytes) : large && SaveFile_IsBlank(SAVE_FILE_PATH)) {
        SaveKeep_Clear();
        return;
    }
    sOwed = true;
    SaveCopyResult result;
    std::string name = large ? FindNameForLargeFile(false, &result) : FindName(sOwedBytes, false);
    std::printf("%s %s. Before anything is written over it, its bytes are kept in %s.\n", SAVE_FILE_PATH, why,
        name.c_str());
    std::fflush(stdout);
}

u32 SaveKeep_IsOwed()
{
    return sOwed ? 1 : 0;
}

u32 SaveKeep_Settle()
{
    if (!sOwed) {
        return 1;
    }
    // Nothing has written over the file since start-up read it: this write
    // is the first.
    const char *why = "is about to be written over";
    if (!(sOwedRead ? Keep(sOwedBytes, why) : SaveKeep_KeepNow(why) != 0)) {
        return 0;
    }
    SaveKeep_Clear();
    return 1;
}

u32 SaveKeep_KeepNow(const char *why)
{
    if (IsLarge()) {
        return KeepLarge(why) ? 1 : 0;
    }
    std::vector<u8> bytes;
    return SaveFile_Read(SAVE_FILE_PATH, &bytes) && Keep(bytes, why) ? 1 : 0;
}
