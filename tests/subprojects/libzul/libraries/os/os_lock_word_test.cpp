/*
 * Checks locks built on a word that holds a flag and an owner id. A try swaps the caller's id into
 * the flag and returns the old value, so 0 means acquired and any other value names the holder.
 * Unlocking compares the owner first. The control callback writes to a shared log, which a test
 * clears before use.
 */
#include "os/os_lock_word.h"

#include <gtest/gtest.h>

namespace {

struct ControlLog {
    int calls = 0;
    // Starts at a value no test passes as an id, so a callback that did not run is noticed.
    u16 id = 0xFFFF;
    OsLockWord *word = nullptr;
};

ControlLog sControl;

void RecordControl(u16 id, OsLockWord *word)
{
    sControl.calls++;
    sControl.id = id;
    sControl.word = word;
}

TEST(OsLockWordTest, EveryCallerGetsLockIdZero)
{
    EXPECT_EQ(OS_GetLockID(), 0);
    EXPECT_EQ(OS_GetLockID(), 0);
}

TEST(OsLockWordTest, TryLockOnAFreeWordAcquiresAndCallsTheControl)
{
    sControl = {};
    OsLockWord word {};
    EXPECT_EQ(OS_TryLockByWord(7, &word, RecordControl), 0u);
    EXPECT_EQ(word.lockFlag, 7u);
    EXPECT_EQ(OS_GetLockWordOwner(&word), 7);
    EXPECT_EQ(sControl.calls, 1);
    EXPECT_EQ(sControl.id, 7);
    EXPECT_EQ(sControl.word, &word);

    // A second try swaps its id in anyway and reports the holder.
    EXPECT_EQ(OS_TryLockByWord(9, &word, RecordControl), 7u);
    EXPECT_EQ(sControl.calls, 1);
    EXPECT_EQ(OS_GetLockWordOwner(&word), 7);
}

TEST(OsLockWordTest, UnlockByAnotherIdIsRefusedAndChangesNothing)
{
    OsLockWord word {};
    // A free word has owner 0, so id 3 does not match and is refused like any stranger.
    EXPECT_EQ(OS_UnlockByWord(3, &word, nullptr), OS_UNLOCK_NOT_OWNER);
    EXPECT_EQ(word.lockFlag, 0u);
    EXPECT_EQ(word.ownerId, 0);

    OS_TryLockByWord(5, &word, nullptr, true);
    EXPECT_EQ(OS_UnlockByWord(6, &word, nullptr, true), OS_UNLOCK_NOT_OWNER);
    EXPECT_EQ(word.lockFlag, 5u);
    EXPECT_EQ(OS_UnlockByWord(5, &word, nullptr, true), 0);
    EXPECT_EQ(word.lockFlag, 0u);
    EXPECT_EQ(word.ownerId, 0);
}

TEST(OsLockWordTest, CardAndCartridgeLocksNeverWaitWithIdZero)
{
    OS_InitLock();
    s32 id = OS_GetLockID();
    EXPECT_EQ(OS_LockCard(id), 0);
    // Locking with id 0 stores 0 in the flag, which still reads as free; a second lock therefore
    // returns at once.
    EXPECT_EQ(OS_LockCard(id), 0);
    EXPECT_EQ(OS_TryLockCard(id), 0u);
    EXPECT_EQ(OS_UnlockCard(id), 0);
    EXPECT_EQ(OS_LockCartridge(id), 0);
    EXPECT_EQ(OS_TryLockCartridge(id), 0u);
    EXPECT_EQ(OS_UnlockCartridge(id), 0);
    EXPECT_EQ(OS_GetCardLockWord()->lockFlag, 0u);
}

} // namespace
