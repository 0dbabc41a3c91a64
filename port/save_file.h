#pragma once
// "save.bin": the handheld's 512 KiB backup flash as a file in the working
// directory, addressed by flash offset. The file may be shorter than the
// flash; it grows as data is written at higher offsets.
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

inline constexpr const char *SAVE_FILE_PATH = "save.bin";
inline constexpr const char *SAVE_FILE_BACKUP_PATH = "save.bin.bak";
inline constexpr u32 SAVE_FLASH_SIZE = 0x80000;

using SaveBackupCallback = void (*)(void *user);

// Both return 1 when the whole transfer happened, 0 when it did not, and call
// the callback (when given) either way, once the file is closed.
// A missing file is first created holding offset + length zero bytes; bytes
// past the end of a shorter file read as zero.
u32 SaveBackup_ReadFile(u32 offset, void *buffer, u32 length, SaveBackupCallback callback, void *user);
// Never creates the file: a missing or unwritable file, or one that takes
// fewer bytes than asked, is a failure. A keep owed to the file (see
// "port/save_keep.h") is settled first; when it cannot be, nothing is
// written and the write fails.
u32 SaveBackup_WriteFile(u32 offset, const void *data, u32 length, SaveBackupCallback callback, void *user);

// The shutdown's save step: "save.bin" as last written reaches the disk.
// Each write is whole by then: writes run on the game's thread, which the
// shutdown has stopped between frames.
void SaveFile_Settle();

// The forwarders the backup device layer calls.
u32 SaveBackup_ReadWithCallback(u32 offset, void *buffer, u32 length, SaveBackupCallback callback);
u32 SaveBackup_ReadPlain(u32 offset, void *buffer, u32 length);
u32 SaveBackup_WriteWithCallback(u32 offset, const void *data, u32 length, SaveBackupCallback callback);
u32 SaveBackup_Read(u32 offset, void *buffer, u32 length);
u32 SaveBackup_Write(u32 offset, const void *data, u32 length);
// Reads without creating the file: 0 when "save.bin" is missing. The device
// layer checks with it that the flash is still there before it writes.
u32 SaveBackup_ReadDirect(u32 offset, void *buffer, u32 length);

// The files kept beside "save.bin" (see "port/save_keep.h" and
// "port/save_upgrade.h") go through these as well. Read takes the whole
// file, false when it cannot be read or is larger than the flash (a file
// that grew by accident is never read whole). Write without mayReplace
// takes a name only when no file has it. Exists: something has the name,
// even something that cannot be read.
bool SaveFile_Read(const char *path, std::vector<u8> *bytes);
bool SaveFile_Write(const char *path, const std::vector<u8> &bytes, bool mayReplace);
bool SaveFile_Exists(const char *path);

// Files of any size, read a piece at a time. GetSize: false when path is
// no regular file. Same: both files can be read and hold the same bytes.
// IsBlank: the file can be read and holds nothing but 0x00 and 0xFF bytes.
bool SaveFile_GetSize(const char *path, u64 *size);
bool SaveFile_Same(const char *a, const char *b);
bool SaveFile_IsBlank(const char *path);

enum SaveCopyResult {
    SAVE_COPY_DONE,
    SAVE_COPY_TAKEN,    // something has the name already
    SAVE_COPY_NO_ROOM,  // the disk cannot take the copy; nothing written, or the partial copy removed
    SAVE_COPY_FAILED,   // reading or writing failed; the partial copy is removed
};
// Copies from into a new file of the name to, a piece at a time; runs of
// zero bytes become holes where the disk allows.
SaveCopyResult SaveFile_Copy(const char *from, const char *to);

// Test seam standing in for a power cut: after this many more bytes have
// reached the file, every write stops short and fails. Negative: no limit.
void SaveBackup_SetWriteBudget(s64 bytes);

// Test seam: "save.bin" and every file beside it held in memory, starting
// with none (true), or on disk again (false). The files by name, while in
// memory.
void SaveFile_UseMemory(bool inMemory);
std::map<std::string, std::vector<u8>> &SaveFile_MemoryFiles();
