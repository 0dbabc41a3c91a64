#pragma once
// The platform's game-card library: the card-bus lock shared by lock id,
// identification of the backup device the game expects, the state of the
// current backup request and the task thread that runs asynchronous
// requests. No saved byte passes through here ("save.bin" is the save-file
// layer's): every command is handed to a second processor that does not
// answer, so each request ends at once with the result its block holds.
#include "zul/types.h"

enum CardResult : u32 {
    CARD_RESULT_SUCCESS = 0,
    CARD_RESULT_INVALID_PARAM = 2,
    CARD_RESULT_UNSUPPORTED = 3,
    CARD_RESULT_TIMEOUT = 4,
    CARD_RESULT_NO_RESPONSE = 6,
    CARD_RESULT_CANCELLED = 7,
};

// Backup type word: bits 0-7 the kind (1, 2 flash, 3), bits 8-12 log2 of the
// size, bits 16-23 a variant.
inline constexpr u32 CARD_BACKUP_TYPE_FLASH_512K = 0x1302;
inline constexpr u32 CARD_BACKUP_TYPE_FLASH_256K = 0x1202;

enum CardLockKind : u32 {
    CARD_LOCK_NONE = 0,
    CARD_LOCK_ROM = 1,
    CARD_LOCK_BACKUP = 2,
};

enum CardFlag : u32 {
    CARD_FLAG_SET_UP = 0x01,
    CARD_FLAG_DEVICE_OPENED = 0x02,
    CARD_FLAG_REQUEST_RUNNING = 0x04,
    CARD_FLAG_TASK_PENDING = 0x08,
    CARD_FLAG_REPLY_AWAITED = 0x20,
    CARD_FLAG_CANCEL = 0x40,
};

inline constexpr s32 CARD_LOCK_FREE = -3;
inline constexpr u32 CARD_TASK_PRIORITY = 4;

struct CardRequestBlock {
    u32 result;
    u32 backupType;
    u32 source;
    u32 destination;
    u32 length;
    // Device geometry; nothing in this system reads it.
    u32 totalSize;
    u32 pageSize;
    u32 sectorSize;
    u32 addressWidth;
    u32 programTime;
    u32 eraseTime;
    u32 chipEraseTime;
    u8 statusCompare;
    u32 supportedCommands;
};

using CardCallback = void (*)(void *argument);
using CardRemovalCallback = s32 (*)(u32 tag, u32 data, u32 extra);

void CARD_Setup();

void CARD_AcquireBackupBus(u16 lockId);
void CARD_ReleaseBackupBus(u16 lockId);
void CARD_AcquireRomBus(u16 lockId);
void CARD_ReleaseRomBus(u16 lockId);

bool CARD_SelectBackupDevice(u32 backupType);
bool CARD_WaitRequest();
bool CARD_IsRequestDone();
void CARD_CancelRequest();
u32 CARD_GetLastResult();

void CARD_SetFlushLimits(s32 dmaLimit, s32 cpuLimit);
void CARD_GetFlushLimits(s32 *dmaLimit, s32 *cpuLimit);

bool CARD_WasRemoved();
void CARD_SetRemovalCallback(CardRemovalCallback callback);

u32 CARD_GetTaskThreadPriority();
u32 CARD_SetTaskThreadPriority(u32 priority);
void CARDi_TaskThread(void *argument);

u32 CARD_GetBackupType();
u32 CARD_GetBackupTotalSize();
u32 CARD_GetBackupPageSize();
u32 CARD_GetBackupSectorSize();
const u8 *CARD_GetHeaderCopy();

// Requests on the backup memory, run on the caller's thread or, when async,
// on the task thread; the callback (when given) runs as each one ends. True
// when the request ended with result 0 (always the case for async ones,
// whose result is read afterwards).
bool CARD_ReadBackup(u32 source, void *destination, u32 length, CardCallback callback, void *argument, bool async);
bool CARD_WriteBackup(const void *source, u32 destination, u32 length, CardCallback callback, void *argument,
    bool async);
bool CARD_ProgramBackup(const void *source, u32 destination, u32 length, CardCallback callback, void *argument,
    bool async);
bool CARD_VerifyBackup(const void *source, u32 destination, u32 length, CardCallback callback, void *argument,
    bool async);
// The range must start and end on sector boundaries (else result 2).
bool CARD_EraseBackupSectors(u32 destination, u32 length, CardCallback callback, void *argument, bool async);
bool CARD_ReadBackupStatus(u8 *status);

// The lock's owner id, nesting count and kind (for inspection).
s32 CARD_GetLockOwner();
u32 CARD_GetLockCount();
u32 CARD_GetLockKind();
u32 CARD_GetFlags();
