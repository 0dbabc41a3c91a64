#pragma once
// The handheld's firmware memory as the file "firmware.bin" in the working
// directory, through commands that mirror the firmware memory's: read,
// write-enable, page write, status. The file is opened for update on first
// use and kept open; a series of writes reopens it for update and ends by
// reopening it read-only. A missing file is created (mode 0600: it holds
// the access points' keys) as 256 KiB of zeros whose header word places
// the connection settings at 0x3FA00, so a first start sees an empty area.
// A read that ends early or seeks before the start fails; a verified write
// is tried 3 times before it fails.
//
// Main thread (and the authentication's, while nothing else writes).
// Sources: hlx_flash.cpp.
#include "zul/types.h"

inline constexpr char HLX_FLASH_PATH[] = "firmware.bin";
inline constexpr u32 HLX_FLASH_NEW_SIZE = 256 * 1024;
inline constexpr u16 HLX_FLASH_NEW_HEADER_WORD = 0x7FC0;
inline constexpr u32 HLX_FLASH_HEADER_AT = 0x20;
inline constexpr u32 HLX_FLASH_VERIFY_TRIES = 3;

// 1, or 0 when the file cannot be opened or read there in full.
u32 HLXi_FlashRead(s64 offset, void *data, u32 size);
// 1, or 0 when the write fails (a failed seek writes nothing).
u32 HLXi_FlashWrite(s64 offset, const void *data, u32 size);
// Writes, reads back into readBack (size bytes) and compares; 1 once they
// match, 0 after the last try.
u32 HLXi_FlashVerifiedWrite(s64 offset, const void *data, u32 size, void *readBack);
// Ends a series of writes: the file closed and reopened read-only.
void HLXi_FlashFinish();
// Closes the file (tests, and before another process touches it).
void HLXi_FlashClose();

// Tests: the next count page writes store damaged bytes (-1: all of them),
// and the page writes so far.
void HLXi_SetFlashWriteFaultForTests(s32 count);
u32 HLXi_GetFlashWriteCountForTests();
