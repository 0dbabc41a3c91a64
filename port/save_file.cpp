#include "port/save_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

s64 sWriteBudget = -1;

// Exclusive: a file that exists but could not be opened for reading (no
// read permission) holds a save and must never be truncated.
bool CreateZeroFile(u64 length)
{
    static const u8 kZeros[4096] = {};
    FILE *file = std::fopen(SAVE_FILE_PATH, "wbx");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    while (ok && length > 0) {
        size_t chunk = static_cast<size_t>(std::min<u64>(length, sizeof kZeros));
        ok = std::fwrite(kZeros, 1, chunk, file) == chunk;
        length -= chunk;
    }
    return std::fclose(file) == 0 && ok;
}

// How much of a write of length bytes the test seam lets through.
u32 TakeWriteBudget(u32 length)
{
    if (sWriteBudget < 0) {
        return length;
    }
    u32 allowed = static_cast<u32>(std::min<s64>(length, sWriteBudget));
    sWriteBudget -= allowed;
    return allowed;
}

u32 ReadExisting(FILE *file, u32 offset, u8 *buffer, u32 length)
{
    size_t got = 0;
    bool ok = std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
    if (ok) {
        got = std::fread(buffer, 1, length, file);
        ok = std::ferror(file) == 0;
    }
    std::fclose(file);
    // Past the end of a short file the flash reads as zero, never as
    // whatever the caller's buffer held.
    if (got < length) {
        std::memset(buffer + got, 0, length - got);
    }
    return ok ? 1 : 0;
}

} // namespace

u32 SaveBackup_ReadFile(u32 offset, void *buffer, u32 length, SaveBackupCallback callback, void *user)
{
    u8 *bytes = static_cast<u8 *>(buffer);
    FILE *file = std::fopen(SAVE_FILE_PATH, "rb");
    if (file == nullptr && CreateZeroFile(u64 { offset } + length)) {
        file = std::fopen(SAVE_FILE_PATH, "rb");
    }
    u32 ok = 0;
    if (file != nullptr) {
        ok = ReadExisting(file, offset, bytes, length);
    } else if (length > 0) {
        std::memset(bytes, 0, length);
    }
    if (callback != nullptr) {
        callback(user);
    }
    return ok;
}

u32 SaveBackup_WriteFile(u32 offset, const void *data, u32 length, SaveBackupCallback callback, void *user)
{
    bool ok = false;
    FILE *file = std::fopen(SAVE_FILE_PATH, "r+b");
    if (file != nullptr) {
        ok = std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
        if (ok) {
            u32 allowed = TakeWriteBudget(length);
            ok = std::fwrite(data, 1, allowed, file) == allowed && allowed == length;
        }
        // A full disk shows only when the buffered bytes are flushed.
        if (std::fclose(file) != 0) {
            ok = false;
        }
    }
    if (callback != nullptr) {
        callback(user);
    }
    return ok ? 1 : 0;
}

u32 SaveBackup_ReadWithCallback(u32 offset, void *buffer, u32 length, SaveBackupCallback callback)
{
    return SaveBackup_ReadFile(offset, buffer, length, callback, nullptr);
}

u32 SaveBackup_ReadPlain(u32 offset, void *buffer, u32 length)
{
    return SaveBackup_ReadFile(offset, buffer, length, nullptr, nullptr);
}

u32 SaveBackup_WriteWithCallback(u32 offset, const void *data, u32 length, SaveBackupCallback callback)
{
    return SaveBackup_WriteFile(offset, data, length, callback, nullptr);
}

u32 SaveBackup_Read(u32 offset, void *buffer, u32 length)
{
    return SaveBackup_ReadFile(offset, buffer, length, nullptr, nullptr);
}

u32 SaveBackup_Write(u32 offset, const void *data, u32 length)
{
    return SaveBackup_WriteFile(offset, data, length, nullptr, nullptr);
}

u32 SaveBackup_ReadDirect(u32 offset, void *buffer, u32 length)
{
    FILE *file = std::fopen(SAVE_FILE_PATH, "rb");
    if (file == nullptr) {
        if (length > 0) {
            std::memset(buffer, 0, length);
        }
        return 0;
    }
    return ReadExisting(file, offset, static_cast<u8 *>(buffer), length);
}

void SaveBackup_SetWriteBudget(s64 bytes)
{
    sWriteBudget = bytes;
}
