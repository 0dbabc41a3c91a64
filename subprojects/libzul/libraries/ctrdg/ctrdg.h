#pragma once
// The second cartridge slot: whether a device is in it and whether that is
// a cartridge of the older handheld generation (a legacy cartridge), its
// codes, copies from and writes to the slot under the slot lock, and the
// backup memory of a legacy cartridge (flash chips of several families, or
// static RAM) driven directly or through the slot's task thread.
//
// Here the slot holds nothing the library recognises: its module
// information is never loaded and its ROM image is all zero, so the library
// reports a present device that is not a legacy cartridge, with codes 0,
// and never a removal. The backup memory is reached through a byte window
// (CTRDG_SetBackupWindow); nothing backs it unless a caller attaches a chip.
//
// Sources: ctrdg.cpp (detection and access), ctrdg_task.cpp (the task
// thread), ctrdg_backup.cpp (flash families and static RAM).
#include "zul/types.h"

// One per process, in the platform's shared area, zero at start.
struct CtrdgModuleInfo {
    s16 deviceId; // -1: no slot device
    u8 idBytes[3];
    u8 flags;     // CTRDG_FLAG_*
    u16 makerCode;
    u32 gameCode;
};

inline constexpr u8 CTRDG_FLAG_LEGACY = 0x01;
inline constexpr u8 CTRDG_FLAG_REMOVED = 0x02;

inline constexpr u32 CTRDG_PXI_TAG = 13;
inline constexpr u32 CTRDG_PXI_TAG_OUTPUT = 17;
inline constexpr u32 CTRDG_TASK_PRIORITY = 20;

CtrdgModuleInfo *CTRDG_GetModuleInfo();

// First call only: lock id, channel handlers, module information, the task
// thread "CTRDGi_TaskThread" at priority 20.
void CTRDG_Setup();
bool CTRDG_IsPresent();
bool CTRDG_IsLegacyCartridge();
bool CTRDG_IsOtherDevice();
bool CTRDG_IsRemoved();
u32 CTRDG_GetGameCode();
u16 CTRDG_GetMakerCode();
// Called once, from the first removal notice; non-zero asks the second
// processor to power the slot down.
using CtrdgRemovalCallback = s32 (*)();
void CTRDG_SetRemovalCallback(CtrdgRemovalCallback callback);
void CTRDG_EnableAccess(bool enabled);
// The removal notice's handler (tag 13), for the channel.
void CTRDG_OnRemovalNotice(u32 tag, u64 data, u32 extra);
// Times the slot lock was taken: the queries on an absent device take none.
u32 CTRDG_GetSlotLockCount();

// Slot memory is addressed directly; each access first checks presence and
// returns whether the device was still present afterwards.
bool CTRDG_CopyBytes(const void *source, void *destination, u32 length);
bool CTRDG_Copy16(const void *source, void *destination, u32 length);
bool CTRDG_Copy32(const void *source, void *destination, u32 length);
bool CTRDG_DmaCopy16(u32 channel, const void *source, void *destination, u32 length);
bool CTRDG_DmaCopy32(u32 channel, const void *source, void *destination, u32 length);
bool CTRDG_Read8(const volatile u8 *address, u8 *out);
bool CTRDG_Read16(const volatile u16 *address, u16 *out);
bool CTRDG_Read32(const volatile u32 *address, u32 *out);
bool CTRDG_Write8(volatile u8 *address, u8 value);
bool CTRDG_Write16(volatile u16 *address, u16 value);
bool CTRDG_Write32(volatile u32 *address, u32 value);

// The task thread: one task at a time. The task function's result goes into
// the thread's copy, which the completion callback receives.
struct CtrdgTask;
using CtrdgTaskFunction = u16 (*)(CtrdgTask *task);
using CtrdgTaskCallback = void (*)(CtrdgTask *task);
struct CtrdgTask {
    bool busy;
    CtrdgTaskFunction run;
    CtrdgTaskCallback callback;
    u16 sector;
    u32 offset;
    const void *source;
    void *destination;
    u32 size;
    u16 result;
};
// False, with nothing queued, while a posted task has not finished.
bool CTRDG_PostTask(const CtrdgTask *task);
void CTRDG_StopTaskThread();
void CTRDG_SetTaskThreadPriority(u32 priority);
bool CTRDG_IsTaskThreadRunning();
u32 CTRDG_GetTaskThreadPriority();
void CTRDGi_TaskThread(void *argument);
// Starts "CTRDGi_TaskThread" (set-up does, when it is not running).
void CTRDGi_StartTaskThread();

// The legacy cartridge's backup memory as the slot shows it: 64 KiB of
// bytes (banked on 128 KiB chips), or static RAM. Null detaches the chip;
// the empty window reads 0xFF and ignores writes.
// Window addresses start here, as on the handheld, so that none is 0.
inline constexpr u32 CTRDG_BACKUP_WINDOW_BASE = 0x0A000000;
inline constexpr u32 CTRDG_BACKUP_WINDOW_SIZE = 64 * 1024;
struct CtrdgBackupWindow {
    u8 (*read)(void *chip, u32 offset);
    void (*write)(void *chip, u32 offset, u8 value);
    void *chip;
};
void CTRDG_SetBackupWindow(const CtrdgBackupWindow *window);

enum CtrdgBackupKind : u32 {
    CTRDG_BACKUP_FLASH_64K = 0,
    CTRDG_BACKUP_FLASH_128K = 1,
    CTRDG_BACKUP_SRAM = 2,
};

// Backup results: 0 success, or one of these (phase in the low bits).
inline constexpr u16 CTRDG_RESULT_REMOVED = 0x1000;
inline constexpr u16 CTRDG_RESULT_SECTOR_RANGE = 0x80FF;
inline constexpr u16 CTRDG_RESULT_NOT_BLANK = 0x8004;
inline constexpr u16 CTRDG_RESULT_CHIP_ERROR = 0xA000;
inline constexpr u16 CTRDG_RESULT_TIMEOUT = 0xC000;
enum CtrdgFlashPhase : u16 {
    CTRDG_PHASE_COMMAND = 0,
    CTRDG_PHASE_PROGRAM = 1,
    CTRDG_PHASE_SECTOR_ERASE = 2,
    CTRDG_PHASE_CHIP_ERASE = 3,
};

struct CtrdgFlashInfo {
    u32 totalSize;
    u32 sectorSize;
    u16 sectorShift;
    u16 sectorCount;
    u32 accessSetting;
    u16 makerByte;
    u16 deviceByte;
};

// 0 when a family of the chip's maker was found (always for static RAM),
// 1 when the list's default was installed or the kind is unknown.
u16 CTRDG_SelectBackup(u32 kind);
const CtrdgFlashInfo *CTRDG_GetFlashInfo();
u16 CTRDG_ReadFlash(u16 sector, u32 offset, void *destination, u32 size);
// 0 when equal, else the window address of the first difference.
u32 CTRDG_VerifyFlash(u16 sector, const void *source, u32 size);
u16 CTRDG_WriteFlashSector(u16 sector, const void *source);
u16 CTRDG_EraseFlashSector(u16 sector);
u16 CTRDG_EraseFlashChip();
// Up to three writes, each followed by a verify of size bytes.
u32 CTRDG_WriteAndVerifyFlashSector(u16 sector, const void *source, u32 size);
// Queued on the task thread; false when a task is still pending.
bool CTRDG_ReadFlashAsync(u16 sector, u32 offset, void *destination, u32 size, CtrdgTaskCallback callback);
bool CTRDG_WriteFlashSectorAsync(u16 sector, const void *source, CtrdgTaskCallback callback);
bool CTRDG_EraseFlashSectorAsync(u16 sector, CtrdgTaskCallback callback);
bool CTRDG_EraseFlashChipAsync(CtrdgTaskCallback callback);

// Static RAM by window address.
void CTRDG_ReadSram(u32 address, void *buffer, u32 size);
void CTRDG_WriteSram(u32 address, const void *buffer, u32 size);
// 0 when equal, else the first differing address.
u32 CTRDG_VerifySram(u32 address, const void *buffer, u32 size);
u32 CTRDG_WriteAndVerifySram(u32 address, const void *buffer, u32 size);
