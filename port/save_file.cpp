#include "port/save_file.h"

#include "port/save_keep.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

s64 sWriteBudget = -1;
bool sInMemory;
std::map<std::string, std::vector<u8>> sMemoryFiles;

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

// Past the end of a short file the flash reads as zero, never as whatever
// the caller's buffer held.
void ZeroFrom(u8 *buffer, size_t got, u32 length)
{
    if (got < length) {
        std::memset(buffer + got, 0, length - got);
    }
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
    ZeroFrom(buffer, got, length);
    return ok ? 1 : 0;
}

void ReadMemory(const std::vector<u8> &file, u32 offset, u8 *buffer, u32 length)
{
    size_t got = offset < file.size() ? std::min<size_t>(length, file.size() - offset) : 0;
    if (got > 0) {
        std::memcpy(buffer, file.data() + offset, got);
    }
    ZeroFrom(buffer, got, length);
}

// By memcpy rather than by assignment, which under the address sanitizer
// copies byte by byte: the seam serves long test loops.
void CopyInto(std::vector<u8> *to, const std::vector<u8> &from)
{
    to->resize(from.size());
    if (!from.empty()) {
        std::memcpy(to->data(), from.data(), from.size());
    }
}

u32 WriteMemory(u32 offset, const u8 *data, u32 length)
{
    auto file = sMemoryFiles.find(SAVE_FILE_PATH);
    if (file == sMemoryFiles.end()) {
        return 0;
    }
    u32 allowed = TakeWriteBudget(length);
    if (file->second.size() < u64 { offset } + allowed) {
        file->second.resize(u64 { offset } + allowed, 0);
    }
    if (allowed > 0) {
        std::memcpy(file->second.data() + offset, data, allowed);
    }
    return allowed == length ? 1 : 0;
}

u32 WriteDisk(u32 offset, const void *data, u32 length)
{
    FILE *file = std::fopen(SAVE_FILE_PATH, "r+b");
    if (file == nullptr) {
        return 0;
    }
    bool ok = std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
    if (ok) {
        u32 allowed = TakeWriteBudget(length);
        ok = std::fwrite(data, 1, allowed, file) == allowed && allowed == length;
    }
    // A full disk shows only when the buffered bytes are flushed.
    if (std::fclose(file) != 0) {
        ok = false;
    }
    return ok ? 1 : 0;
}

} // namespace

void SaveFile_Settle()
{
    if (sInMemory) {
        return;
    }
    // Every write has closed its file; what the system still holds of it
    // reaches the disk before the program ends.
    const int file = open(SAVE_FILE_PATH, O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        fsync(file);
        close(file);
    }
}

u32 SaveBackup_ReadFile(u32 offset, void *buffer, u32 length, SaveBackupCallback callback, void *user)
{
    u8 *bytes = static_cast<u8 *>(buffer);
    u32 ok = 0;
    if (sInMemory) {
        auto [file, created] = sMemoryFiles.try_emplace(SAVE_FILE_PATH);
        if (created) {
            file->second.assign(u64 { offset } + length, 0);
        }
        ReadMemory(file->second, offset, bytes, length);
        ok = 1;
    } else {
        FILE *file = std::fopen(SAVE_FILE_PATH, "rb");
        if (file == nullptr) {
            // Opened again even when the exclusive create failed: another
            // process in the same directory may have made the file between
            // the two calls, and it reads as well as one made here.
            CreateZeroFile(u64 { offset } + length);
            file = std::fopen(SAVE_FILE_PATH, "rb");
        }
        if (file != nullptr) {
            ok = ReadExisting(file, offset, bytes, length);
        } else if (length > 0) {
            std::memset(bytes, 0, length);
        }
    }
    if (callback != nullptr) {
        callback(user);
    }
    return ok;
}

u32 SaveBackup_WriteFile(u32 offset, const void *data, u32 length, SaveBackupCallback callback, void *user)
{
    u32 ok = 0;
    // A file that did not load is kept before its first write.
    if (SaveKeep_Settle() != 0) {
        ok = sInMemory ? WriteMemory(offset, static_cast<const u8 *>(data), length) : WriteDisk(offset, data, length);
    }
    if (callback != nullptr) {
        callback(user);
    }
    return ok;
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
    u8 *bytes = static_cast<u8 *>(buffer);
    if (sInMemory) {
        auto file = sMemoryFiles.find(SAVE_FILE_PATH);
        if (file != sMemoryFiles.end()) {
            ReadMemory(file->second, offset, bytes, length);
            return 1;
        }
    } else if (FILE *file = std::fopen(SAVE_FILE_PATH, "rb")) {
        return ReadExisting(file, offset, bytes, length);
    }
    ZeroFrom(bytes, 0, length);
    return 0;
}

bool SaveFile_Read(const char *path, std::vector<u8> *bytes)
{
    if (sInMemory) {
        auto file = sMemoryFiles.find(path);
        if (file == sMemoryFiles.end() || file->second.size() > SAVE_FLASH_SIZE) {
            return false;
        }
        CopyInto(bytes, file->second);
        return true;
    }
    // A directory opens for reading too, and tells no size.
    std::error_code error;
    FILE *file = std::filesystem::is_regular_file(path, error) ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        return false;
    }
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::rewind(file);
    if (size < 0 || size > static_cast<long>(SAVE_FLASH_SIZE)) {
        std::fclose(file);
        return false;
    }
    bytes->assign(static_cast<size_t>(size), 0);
    size_t got = std::fread(bytes->data(), 1, bytes->size(), file);
    // A file that changes while it is read is read to its end as it is now,
    // up to one byte past the flash.
    bytes->resize(got);
    u8 chunk[4096];
    while (bytes->size() <= SAVE_FLASH_SIZE && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    bool ok = bytes->size() <= SAVE_FLASH_SIZE && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool SaveFile_GetSize(const char *path, u64 *size)
{
    if (sInMemory) {
        auto file = sMemoryFiles.find(path);
        *size = file != sMemoryFiles.end() ? file->second.size() : 0;
        return file != sMemoryFiles.end();
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    u64 length = std::filesystem::file_size(path, error);
    *size = error ? 0 : length;
    return !error;
}

namespace {

// Large pieces: reading a long run of holes costs little more than its calls.
constexpr size_t kPiece = 1024 * 1024;

// Opens path as a regular file for reading.
FILE *OpenRegular(const char *path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? std::fopen(path, "rb") : nullptr;
}

bool IsZero(const u8 *bytes, size_t length)
{
    static const u8 kZeros[kPiece] = {};
    return std::memcmp(bytes, kZeros, length) == 0;
}

// Where the next bytes that are not a hole start, at or after the read
// position; -1 when the file cannot tell. Holes read as zeros, and a file
// that grew by accident may be mostly hole.
long NextData(FILE *file)
{
#ifdef SEEK_DATA
    long at = std::ftell(file);
    off_t data = lseek(fileno(file), at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) {
        return std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    }
    return data < 0 || std::fseek(file, static_cast<long>(data), SEEK_SET) != 0 ? -1 : static_cast<long>(data);
#else
    (void)file;
    return -1;
#endif
}

// Copies a piece at a time; holes and pieces of zeros are skipped over,
// leaving holes in the copy.
bool CopyPieces(FILE *from, FILE *to)
{
    std::vector<u8> piece(kPiece);
    bool pendingHole = false;
    size_t got;
    for (;;) {
        long at = std::ftell(from);
        long data = NextData(from);
        if (at >= 0 && data > at) {
            if (std::fseek(to, data - at, SEEK_CUR) != 0) {
                return false;
            }
            pendingHole = true;
        }
        if ((got = std::fread(piece.data(), 1, piece.size(), from)) == 0) {
            break;
        }
        if (IsZero(piece.data(), got)) {
            if (std::fseek(to, static_cast<long>(got), SEEK_CUR) != 0) {
                return false;
            }
            pendingHole = true;
            continue;
        }
        if (std::fwrite(piece.data(), 1, got, to) != got) {
            return false;
        }
        pendingHole = false;
    }
    // A file that ends in a hole still needs its last byte to have its length.
    if (pendingHole && (std::fseek(to, -1, SEEK_CUR) != 0 || std::fputc(0, to) == EOF)) {
        return false;
    }
    return std::ferror(from) == 0;
}

} // namespace

bool SaveFile_Same(const char *a, const char *b)
{
    u64 sizeA = 0;
    u64 sizeB = 0;
    if (!SaveFile_GetSize(a, &sizeA) || !SaveFile_GetSize(b, &sizeB) || sizeA != sizeB) {
        return false;
    }
    if (sInMemory) {
        return sMemoryFiles[a] == sMemoryFiles[b];
    }
    FILE *fileA = OpenRegular(a);
    FILE *fileB = OpenRegular(b);
    bool same = fileA != nullptr && fileB != nullptr;
    std::vector<u8> pieceA(kPiece);
    std::vector<u8> pieceB(kPiece);
    while (same) {
        size_t gotA = std::fread(pieceA.data(), 1, kPiece, fileA);
        size_t gotB = std::fread(pieceB.data(), 1, kPiece, fileB);
        same = gotA == gotB && std::memcmp(pieceA.data(), pieceB.data(), gotA) == 0;
        if (gotA == 0) {
            break;
        }
    }
    same = same && std::ferror(fileA) == 0 && std::ferror(fileB) == 0;
    if (fileA != nullptr) {
        std::fclose(fileA);
    }
    if (fileB != nullptr) {
        std::fclose(fileB);
    }
    return same;
}

bool SaveFile_IsBlank(const char *path)
{
    auto blank = [](const u8 *bytes, size_t length) {
        return std::all_of(bytes, bytes + length, [](u8 b) { return b == 0x00 || b == 0xFF; });
    };
    if (sInMemory) {
        auto file = sMemoryFiles.find(path);
        return file != sMemoryFiles.end() && blank(file->second.data(), file->second.size());
    }
    FILE *file = OpenRegular(path);
    if (file == nullptr) {
        return false;
    }
    std::vector<u8> piece(kPiece);
    bool ok = true;
    size_t got;
    while (ok && (got = std::fread(piece.data(), 1, kPiece, file)) > 0) {
        ok = IsZero(piece.data(), got) || blank(piece.data(), got);
    }
    ok = ok && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

namespace {

// The bytes the disk holds for a file of this size: its holes stay holes in
// the copy, so only these need room beside it.
u64 StoredBytes(const char *path, u64 size)
{
    struct stat status {};
    if (stat(path, &status) != 0 || status.st_blocks < 0) {
        return size;
    }
    return std::min<u64>(size, static_cast<u64>(status.st_blocks) * 512);
}

} // namespace

SaveCopyResult SaveFile_Copy(const char *from, const char *to)
{
    u64 size = 0;
    if (!SaveFile_GetSize(from, &size)) {
        return SAVE_COPY_FAILED;
    }
    if (sInMemory) {
        auto [file, created] = sMemoryFiles.try_emplace(to);
        if (!created) {
            return SAVE_COPY_TAKEN;
        }
        CopyInto(&file->second, sMemoryFiles[from]);
        return SAVE_COPY_DONE;
    }
    if (SaveFile_Exists(to)) {
        return SAVE_COPY_TAKEN;
    }
    std::error_code error;
    std::filesystem::space_info space = std::filesystem::space(std::filesystem::absolute(to, error).parent_path(), error);
    if (error || space.available < StoredBytes(from, size)) {
        return SAVE_COPY_NO_ROOM;
    }
    FILE *source = OpenRegular(from);
    if (source == nullptr) {
        return SAVE_COPY_FAILED;
    }
    FILE *copy = std::fopen(to, "wbx");
    if (copy == nullptr) {
        std::fclose(source);
        return SAVE_COPY_TAKEN;
    }
    bool ok = CopyPieces(source, copy);
    int failure = ok ? 0 : errno;
    std::fclose(source);
    if (std::fclose(copy) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        std::filesystem::remove(to, error);
        // The disk (or the player's file size limit) filled while copying.
        return failure == ENOSPC || failure == EFBIG || failure == EDQUOT ? SAVE_COPY_NO_ROOM : SAVE_COPY_FAILED;
    }
    return SAVE_COPY_DONE;
}

bool SaveFile_Write(const char *path, const std::vector<u8> &bytes, bool mayReplace)
{
    if (sInMemory) {
        auto [file, created] = sMemoryFiles.try_emplace(path);
        if (!created && !mayReplace) {
            return false;
        }
        CopyInto(&file->second, bytes);
        return true;
    }
    // "x": the name is taken only when no file has it, not even one made by
    // another process a moment ago.
    FILE *file = std::fopen(path, mayReplace ? "wb" : "wbx");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) {
        ok = false;
    }
    return ok;
}

bool SaveFile_Exists(const char *path)
{
    if (sInMemory) {
        return sMemoryFiles.count(path) != 0;
    }
    std::error_code error;
    return std::filesystem::exists(path, error) || error;
}

void SaveBackup_SetWriteBudget(s64 bytes)
{
    sWriteBudget = bytes;
}

void SaveFile_UseMemory(bool inMemory)
{
    sInMemory = inMemory;
    sMemoryFiles.clear();
}

std::map<std::string, std::vector<u8>> &SaveFile_MemoryFiles()
{
    return sMemoryFiles;
}
