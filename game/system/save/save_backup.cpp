#include "game/system/save/save_backup.h"

#include "card/card.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/error_screen.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_data_internal.h"
#include "os/os_lock_word.h"

namespace {

bool sWriteDone;
bool sWriteFailed;

// The error screens draw from the container's own heap, which the freed
// container has just given room in.
constexpr u32 kErrorScreenHeap = HEAP_ID_SAVE;

u16 TakeLock()
{
    s32 id = OS_GetLockID();
    if (id == CARD_LOCK_FREE) {
        Debug_AssertFailed();
    }
    u16 lockId = static_cast<u16>(id);
    CARD_AcquireBackupBus(lockId);
    return lockId;
}

void GiveLock(u16 lockId)
{
    CARD_ReleaseBackupBus(lockId);
    OS_ReleaseLockID(lockId);
}

// Nothing may go on with a container whose flash cannot be trusted: a
// later save could write over a copy that was never read.
void FreeContainer()
{
    SaveData *save = SaveData_GetGlobalOrNull();
    if (save != nullptr) {
        SaveData_SetGlobal(nullptr);
        Heap_Free(save);
    }
}

[[noreturn]] void FailRead(u16 lockId)
{
    GiveLock(lockId);
    FreeContainer();
    ErrorScreen_NoBackupDevice(kErrorScreenHeap);
}

} // namespace

u32 SaveBackup_Probe()
{
    u16 lockId = TakeLock();
    bool found = CARD_SelectBackupDevice(CARD_BACKUP_TYPE_FLASH_512K)
        || CARD_SelectBackupDevice(CARD_BACKUP_TYPE_FLASH_256K);
    GiveLock(lockId);
    return found ? 1 : 0;
}

u32 SaveBackup_ReadOrFail(u32 offset, void *buffer, u32 length)
{
    u16 lockId = TakeLock();
    u32 read = GamePort_Get()->readSave(offset, buffer, length);
    if (!CARD_WaitRequest() || read == 0) {
        FailRead(lockId);
    }
    GiveLock(lockId);
    return 1;
}

u32 SaveBackup_StartWrite(u32 offset, const void *data, u32 length)
{
    u16 lockId = TakeLock();
    u8 probe[4];
    sWriteDone = false;
    sWriteFailed = false;
    // A flash that has gone ("save.bin" removed) takes no write at all.
    if (GamePort_Get()->readSaveDirect(0, probe, sizeof probe) == 0) {
        SaveBackup_FailWrite(lockId, SAVE_WRITE_ERROR_NO_RESPONSE);
    }
    if (GamePort_Get()->writeSave(offset, data, length, SaveBackup_OnWriteDone) == 0) {
        sWriteFailed = true;
    }
    return lockId;
}

u32 SaveBackup_PollWrite(u32 lockId, u32 release, u32 *ok)
{
    if (!sWriteDone) {
        return 0;
    }
    if (release == 0) {
        return 1;
    }
    GiveLock(static_cast<u16>(lockId));
    u32 result = CARD_GetLastResult();
    if (result == CARD_RESULT_SUCCESS && !sWriteFailed) {
        *ok = 1;
        return 1;
    }
    *ok = 0;
    u32 kind = SAVE_WRITE_ERROR_TIMEOUT;
    if (result == CARD_RESULT_NO_RESPONSE) {
        kind = SAVE_WRITE_ERROR_NO_RESPONSE;
    } else if (result != CARD_RESULT_TIMEOUT && result != CARD_RESULT_SUCCESS) {
        Debug_AssertFailed();
    }
    // The bus and the lock id are already let go.
    FreeContainer();
    ErrorScreen_SaveError(kErrorScreenHeap, kind);
}

void SaveBackup_FailWrite(u32 lockId, u32 kind)
{
    GiveLock(static_cast<u16>(lockId));
    FreeContainer();
    ErrorScreen_SaveError(kErrorScreenHeap, kind);
}

u32 SaveBackup_WriteAndWait(u32 offset, const void *data, u32 length)
{
    u32 lockId = SaveBackup_StartWrite(offset, data, length);
    u32 ok = 0;
    // The file layer has finished by now; a write still pending would be a
    // fault of that layer, and counts as failed rather than waited for.
    if (SaveBackup_PollWrite(lockId, 1, &ok) == 0) {
        Debug_AssertFailed();
        SaveBackup_ReleaseWrite(lockId);
        return 0;
    }
    return ok;
}

void SaveBackup_ReleaseWrite(u32 lockId)
{
    GiveLock(static_cast<u16>(lockId));
}

void SaveBackup_OnWriteDone(void *user)
{
    sWriteDone = true;
}
