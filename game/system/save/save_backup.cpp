#include "game/system/save/save_backup.h"

#include "card/card.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "os/os_lock_word.h"

#include <cstring>

namespace {

bool sWriteDone;
bool sWriteFailed;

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

} // namespace

u32 SaveBackup_Probe()
{
    u16 lockId = TakeLock();
    bool found = CARD_SelectBackupDevice(CARD_BACKUP_TYPE_FLASH_512K)
        || CARD_SelectBackupDevice(CARD_BACKUP_TYPE_FLASH_256K);
    GiveLock(lockId);
    return found ? 1 : 0;
}

// The save-read error screen would halt here; the callers instead treat the
// range as holding no save.
u32 SaveBackup_ReadOrFail(u32 offset, void *buffer, u32 length)
{
    u16 lockId = TakeLock();
    u32 read = GamePort_Get()->readSave(offset, buffer, length);
    bool ok = CARD_WaitRequest() && read != 0;
    GiveLock(lockId);
    if (!ok && length > 0) {
        std::memset(buffer, 0, length);
    }
    return ok ? 1 : 0;
}

u32 SaveBackup_StartWrite(u32 offset, const void *data, u32 length)
{
    u16 lockId = TakeLock();
    u8 probe[4];
    sWriteDone = false;
    sWriteFailed = false;
    // A flash that has gone ("save.bin" removed) takes no write at all.
    if (GamePort_Get()->readSaveDirect(0, probe, sizeof probe) == 0) {
        sWriteFailed = true;
        sWriteDone = true;
        return lockId;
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
    u32 result = CARD_GetLastResult();
    GiveLock(static_cast<u16>(lockId));
    *ok = result == CARD_RESULT_SUCCESS && !sWriteFailed ? 1 : 0;
    return 1;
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
