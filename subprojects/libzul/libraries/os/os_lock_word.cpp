/*
 * Implements spin locks on a flag word that is swapped atomically, with the owner's id kept beside
 * it. Locking retries the swap until the old flag was 0; unlocking checks the owner first. The
 * card and cartridge calls apply this to two shared words.
 */
#include "os/os_lock_word.h"

#include "os/os_processor.h"

#include <atomic>

namespace {

OsLockWord sCardLock;
OsLockWord sCartridgeLock;

// The card and cartridge threads and the main thread all touch the words.
void StoreOwner(OsLockWord *word, u16 id)
{
    std::atomic_ref<u16>(word->ownerId).store(id);
}

u16 LoadOwner(const OsLockWord *word)
{
    // The cast only satisfies atomic_ref, which is given a mutable type here; the word is not
    // written.
    return std::atomic_ref<u16>(const_cast<u16 &>(word->ownerId)).load();
}

void DoNothing(u16 id, OsLockWord *word)
{
}

} // namespace

// The two words start free; there is nothing else to set up.
void OS_InitLock()
{
}

s32 OS_GetLockID()
{
    return 0;
}

void OS_ReleaseLockID(u16 id)
{
}

u32 OS_TryLockByWord(u16 id, OsLockWord *word, OsLockControl control, bool keepFastInterruptsOut)
{
    u32 state = keepFastInterruptsOut ? OS_DisableAllInterrupts() : OS_DisableInterrupts();
    // The handheld's swap instruction: one atomic exchange.
    u32 old = std::atomic_ref<u32>(word->lockFlag).exchange(id);
    // A failed try still overwrites the flag: if 5 holds the lock and 7 tries, the flag becomes 7
    // but the owner stays 5, so 5 can still unlock.
    if (old == 0) {
        if (control != nullptr) {
            control(id, word);
        }
        StoreOwner(word, id);
    }
    if (keepFastInterruptsOut) {
        OS_RestoreAllInterrupts(state);
    } else {
        OS_RestoreInterrupts(state);
    }
    return old;
}

s32 OS_LockByWord(u16 id, OsLockWord *word, OsLockControl control, bool keepFastInterruptsOut)
{
    for (;;) {
        s32 result = static_cast<s32>(OS_TryLockByWord(id, word, control, keepFastInterruptsOut));
        if (result <= 0) {
            return result;
        }
        // Waits with interrupts restored, since each try restores them before returning.
        OS_WaitByLoop(1024);
    }
}

s32 OS_UnlockByWord(u16 id, OsLockWord *word, OsLockControl control, bool keepFastInterruptsOut)
{
    if (id != LoadOwner(word)) {
        return OS_UNLOCK_NOT_OWNER;
    }
    u32 state = keepFastInterruptsOut ? OS_DisableAllInterrupts() : OS_DisableInterrupts();
    // The owner is cleared and control run before the flag is released; afterwards, a new holder's
    // id could be overwritten with 0.
    StoreOwner(word, 0);
    if (control != nullptr) {
        control(id, word);
    }
    std::atomic_ref<u32>(word->lockFlag).store(0);
    if (keepFastInterruptsOut) {
        OS_RestoreAllInterrupts(state);
    } else {
        OS_RestoreInterrupts(state);
    }
    return 0;
}

u16 OS_GetLockWordOwner(const OsLockWord *word)
{
    return LoadOwner(word);
}

s32 OS_LockCard(u16 id)
{
    return OS_LockByWord(id, &sCardLock, DoNothing);
}

s32 OS_UnlockCard(u16 id)
{
    return OS_UnlockByWord(id, &sCardLock, DoNothing);
}

u32 OS_TryLockCard(u16 id)
{
    return OS_TryLockByWord(id, &sCardLock, DoNothing);
}

s32 OS_LockCartridge(u16 id)
{
    return OS_LockByWord(id, &sCartridgeLock, nullptr, true);
}

s32 OS_UnlockCartridge(u16 id)
{
    return OS_UnlockByWord(id, &sCartridgeLock, nullptr, true);
}

u32 OS_TryLockCartridge(u16 id)
{
    return OS_TryLockByWord(id, &sCartridgeLock, nullptr, true);
}

OsLockWord *OS_GetCardLockWord()
{
    return &sCardLock;
}

OsLockWord *OS_GetCartridgeLockWord()
{
    return &sCartridgeLock;
}
