#pragma once
// "save.bin": the handheld's 512 KiB backup flash as a file in the working
// directory, addressed by flash offset. The file may be shorter than the
// flash; it grows as data is written at higher offsets.
#include "zul/types.h"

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
// fewer bytes than asked, is a failure.
u32 SaveBackup_WriteFile(u32 offset, const void *data, u32 length, SaveBackupCallback callback, void *user);

// The forwarders the backup device layer calls.
u32 SaveBackup_ReadWithCallback(u32 offset, void *buffer, u32 length, SaveBackupCallback callback);
u32 SaveBackup_ReadPlain(u32 offset, void *buffer, u32 length);
u32 SaveBackup_WriteWithCallback(u32 offset, const void *data, u32 length, SaveBackupCallback callback);
u32 SaveBackup_Read(u32 offset, void *buffer, u32 length);
u32 SaveBackup_Write(u32 offset, const void *data, u32 length);
// Reads without creating the file: 0 when "save.bin" is missing. The device
// layer checks with it that the flash is still there before it writes.
u32 SaveBackup_ReadDirect(u32 offset, void *buffer, u32 length);

// Test seam standing in for a power cut: after this many more bytes have
// reached the file, every write stops short and fails. Negative: no limit.
void SaveBackup_SetWriteBudget(s64 bytes);
