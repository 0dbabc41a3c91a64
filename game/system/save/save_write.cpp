/*
 * Writes the save image to the backup flash, each page into the slot that does not hold its
 * current copy. Beginning a save notes the old counters and advances them; each continue call then
 * starts or polls the writes of a page: body, footer tail, whole footer. The current slots flip
 * only when the whole range is written, while a failure or a cancel puts the counters back. The
 * blocking saves drive the same steps in a loop, and a nonzero end page in the shared write state
 * means a save is running.
 */
#include "card/card.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_backup.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_data_internal.h"

#include <cstring>

namespace {

// Bytes 8-15 of a footer: the page size and the magic.
constexpr u32 kFooterTailOffset = 8;
constexpr u32 kFooterTailSize = 8;
// A two-page save takes three steps; more means a write never finished.
constexpr u32 kMaxSteps = 16;

// The stored step is where the next call resumes. A starting step runs on into its polling step,
// so a call that finds the write pending returns, and the next one polls again without starting a
// second write.
enum WriteStep : u32 {
    STEP_START_BODY = 0,
    STEP_POLL_BODY = 1,
    STEP_START_FOOTER_TAIL = 2,
    STEP_POLL_FOOTER_TAIL = 3,
    STEP_START_FOOTER = 4,
    STEP_POLL_FOOTER = 5,
};

// Differs from the results 0 and 3 that Poll passes on, so StepWrite can return any other value
// unchanged.
constexpr s32 kPollDone = -1;

bool IsRunning(const SaveData *save)
{
    return save->write.endPage != 0;
}

void MarkIdle(SaveData *save)
{
    save->write.firstPage = 0;
    save->write.currentPage = 0;
    save->write.endPage = 0;
}

void RestoreCounters(SaveData *save)
{
    SaveWriteState &write = save->write;
    if (write.globalAdvanced != 0) {
        save->globalCounter = write.savedGlobalCounter;
    }
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        save->pageCounters[p] = write.savedPageCounters[p];
    }
}

u32 TargetOffset(const SaveData *save, u32 page)
{
    // Slot 0 gives 1 and slot 1 gives 0. The current slot holds still until the save succeeds, so
    // all writes of a page land in the same slot.
    return SaveData_GetPageFlashOffset(save->currentSlot[page] ^ 1, &save->pages[page]);
}

u32 WritePageBody(SaveData *save, u32 page)
{
    const SavePageInfo &info = save->pages[page];
    return SaveBackup_StartWrite(TargetOffset(save, page), save->image + info.offset,
        info.size - SAVE_PAGE_FOOTER_SIZE);
}

u32 WritePageFooterTail(SaveData *save, u32 page)
{
    const SavePageInfo &info = save->pages[page];
    u32 footer = info.size - SAVE_PAGE_FOOTER_SIZE + kFooterTailOffset;
    return SaveBackup_StartWrite(TargetOffset(save, page) + footer, save->image + info.offset + footer,
        kFooterTailSize);
}

u32 WritePageFooter(SaveData *save, u32 page)
{
    const SavePageInfo &info = save->pages[page];
    u32 footer = info.size - SAVE_PAGE_FOOTER_SIZE;
    // Bytes 8-15 go out a second time here; the rest of the footer reaches the flash only with
    // this write.
    return SaveBackup_StartWrite(TargetOffset(save, page) + footer, save->image + info.offset + footer,
        SAVE_PAGE_FOOTER_SIZE);
}

// kPollDone once the write has finished well, 0 while pending, 3 failed.
s32 Poll(SaveData *save)
{
    SaveWriteState &write = save->write;
    u32 ok = 0;
    if (SaveBackup_PollWrite(write.lockId, 1, &ok) == 0) {
        return SAVE_RESULT_CONTINUE;
    }
    write.pending = 0;
    return ok != 0 ? kPollDone : SAVE_RESULT_FAILURE;
}

void InitWriteState(SaveData *save, u32 mode)
{
    SaveWriteState &write = save->write;
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        write.savedPageCounters[p] = save->pageCounters[p];
        // Both counters advance whatever the mode, which is why RestoreCounters puts both back.
        // Counters 7 and 4 become 8 and 5 even when page 0 alone is written.
        save->pageCounters[p]++;
    }
    write.step = STEP_START_BODY;
    write.globalAdvanced = 0;
    write.pending = 0;
    if (mode == SAVE_PAGE_MODE_ALL) {
        write.firstPage = 0;
        write.currentPage = 0;
        write.endPage = 1;
        // Page 1 is written only when the boxes changed. From global counter 5, such a save
        // carries 6 in both pages; a save of page 0 alone keeps 5, so its new copy still pairs
        // with the page 1 already in flash.
        if (save->boxesChanged != 0) {
            write.globalAdvanced = 1;
            write.savedGlobalCounter = save->globalCounter;
            save->globalCounter++;
            write.endPage = 2;
        }
    } else {
        write.firstPage = mode;
        write.currentPage = mode;
        write.endPage = mode + 1;
    }
    System_InhibitSleep(SAVE_SLEEP_INHIBIT_BIT);
}

s32 StepWrite(SaveData *save)
{
    SaveWriteState &write = save->write;
    u32 page = write.currentPage;
    s32 polled;
    switch (write.step) {
    case STEP_START_BODY:
        // The footer must be complete in the image before the later steps copy it out in two
        // writes.
        SaveData_FillPageFooter(save, save->image, page);
        write.lockId = WritePageBody(save, page);
        write.pending = 1;
        write.step = STEP_POLL_BODY;
        [[fallthrough]];
    case STEP_POLL_BODY:
        if ((polled = Poll(save)) != kPollDone) {
            return polled;
        }
        write.step = STEP_START_FOOTER_TAIL;
        [[fallthrough]];
    case STEP_START_FOOTER_TAIL:
        write.lockId = WritePageFooterTail(save, page);
        write.pending = 1;
        write.step = STEP_POLL_FOOTER_TAIL;
        [[fallthrough]];
    case STEP_POLL_FOOTER_TAIL:
        if ((polled = Poll(save)) != kPollDone) {
            return polled;
        }
        write.step = STEP_START_FOOTER;
        // Stops once before the footer of the final page, so the caller gets control before the
        // write that completes the save. In a two-page save the first call can finish page 0, the
        // second ends here on page 1, and the third writes the footer.
        if (page + 1 == write.endPage) {
            return SAVE_RESULT_LAST_STEP;
        }
        [[fallthrough]];
    case STEP_START_FOOTER:
        write.lockId = WritePageFooter(save, page);
        write.pending = 1;
        write.step = STEP_POLL_FOOTER;
        [[fallthrough]];
    case STEP_POLL_FOOTER:
        if ((polled = Poll(save)) != kPollDone) {
            return polled;
        }
        write.currentPage++;
        write.step = STEP_START_BODY;
        return write.currentPage == write.endPage ? SAVE_RESULT_SUCCESS : SAVE_RESULT_CONTINUE;
    default:
        Debug_AssertFailed();
        return SAVE_RESULT_FAILURE;
    }
}

void FinishWrite(SaveData *save, s32 result)
{
    SaveWriteState &write = save->write;
    if (result == SAVE_RESULT_FAILURE) {
        RestoreCounters(save);
    } else if (result == SAVE_RESULT_SUCCESS) {
        // Flipped together and only now: a failure on page 1 leaves page 0 on its old slot too,
        // though its new copy is already written.
        for (u32 p = write.firstPage; p < write.endPage; p++) {
            save->currentSlot[p] ^= 1;
        }
        save->dataExists = 1;
        save->newGame = 0;
        // A save of page 0 alone leaves changed boxes still to be written.
        if (write.firstPage <= 1 && write.endPage > 1) {
            save->boxesChanged = 0;
        }
    }
    MarkIdle(save);
    System_AllowSleep(SAVE_SLEEP_INHIBIT_BIT);
}

s32 RunToEnd(SaveData *save)
{
    s32 result = SAVE_RESULT_CONTINUE;
    for (u32 steps = 0; steps < kMaxSteps; steps++) {
        result = SaveData_ContinueIncrementalSave(save);
        if (result != SAVE_RESULT_CONTINUE && result != SAVE_RESULT_LAST_STEP) {
            return result;
        }
    }
    Debug_AssertFailed();
    SaveData_CancelIncrementalSave(save);
    return SAVE_RESULT_FAILURE;
}

} // namespace

u32 SaveData_InvalidatePageFooter(SaveData *save, u32 slot, u32 page)
{
    u8 erased[SAVE_PAGE_FOOTER_SIZE];
    std::memset(erased, 0xFF, sizeof erased);
    const SavePageInfo &info = save->pages[page];
    u32 footer = SaveData_GetPageFlashOffset(slot, &info) + info.size - SAVE_PAGE_FOOTER_SIZE;
    return SaveBackup_WriteAndWait(footer, erased, sizeof erased);
}

u32 SaveData_InvalidateAllFooters(SaveData *save)
{
    u32 ok = 1;
    // The spare copies go first, the current ones last: with current slots 0 and 1, that is slot 1
    // of page 0, then slot 0 of page 1, then the other two. A failed write clears ok but does not
    // stop the rest.
    for (u32 current = 0; current < 2; current++) {
        for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
            u32 slot = current != 0 ? save->currentSlot[p] : save->currentSlot[p] ^ 1u;
            ok &= SaveData_InvalidatePageFooter(save, slot, p);
        }
    }
    return ok;
}

s32 SaveData_Save(SaveData *save)
{
    if (save->backupPresent == 0) {
        return SAVE_RESULT_FAILURE;
    }
    if (save->newGame != 0) {
        // No page of an older game may ever be combined with the new one.
        System_InhibitSleep(SAVE_SLEEP_INHIBIT_BIT);
        u32 ok = SaveData_InvalidateAllFooters(save);
        System_AllowSleep(SAVE_SLEEP_INHIBIT_BIT);
        if (ok == 0) {
            return SAVE_RESULT_FAILURE;
        }
    }
    SaveData_BeginIncrementalSave(save, SAVE_PAGE_MODE_ALL);
    s32 result = RunToEnd(save);
    if (result == SAVE_RESULT_SUCCESS) {
        save->dataExists = 1;
        save->newGame = 0;
    }
    return result;
}

// One page of a new game next to an older game's other page would load as a
// mix, so such a save is refused.
s32 SaveData_SavePage(SaveData *save, u32 page)
{
    if (page >= SAVE_PAGE_COUNT || save->newGame != 0 || save->dataExists == 0) {
        Debug_AssertFailed();
        return SAVE_RESULT_FAILURE;
    }
    if (save->backupPresent == 0) {
        return SAVE_RESULT_FAILURE;
    }
    // The page index doubles as the mode: page 1 gives the range from 1 to 2 and leaves the global
    // counter alone.
    SaveData_BeginIncrementalSave(save, page);
    return RunToEnd(save);
}

void SaveData_BeginIncrementalSave(SaveData *save, u32 pageMode)
{
    if (pageMode > SAVE_PAGE_MODE_ALL) {
        Debug_AssertFailed();
        pageMode = SAVE_PAGE_MODE_ALL;
    }
    if (IsRunning(save)) {
        Debug_AssertFailed();
        // Must come before InitWriteState, which notes the present counters as the old ones. A
        // counter raised from 7 to 8 would otherwise be noted as 8, and a failure could not bring
        // back 7.
        SaveData_CancelIncrementalSave(save);
    }
    InitWriteState(save, pageMode);
}

s32 SaveData_ContinueIncrementalSave(SaveData *save)
{
    if (!IsRunning(save)) {
        Debug_AssertFailed();
        return SAVE_RESULT_FAILURE;
    }
    s32 result = StepWrite(save);
    if (result != SAVE_RESULT_CONTINUE && result != SAVE_RESULT_LAST_STEP) {
        // Leaves the state idle, so a further continue call asserts and fails until a new save
        // begins.
        FinishWrite(save, result);
    }
    return result;
}

// Only a running save has counters to give back.
void SaveData_CancelIncrementalSave(SaveData *save)
{
    if (!IsRunning(save)) {
        return;
    }
    SaveWriteState &write = save->write;
    RestoreCounters(save);
    // The request is stopped before its lock is given back, so that no transfer goes on without
    // the lock.
    if (!CARD_IsRequestDone()) {
        CARD_CancelRequest();
    }
    if (write.pending != 0) {
        SaveBackup_ReleaseWrite(write.lockId);
        write.pending = 0;
    }
    MarkIdle(save);
    System_AllowSleep(SAVE_SLEEP_INHIBIT_BIT);
}

u32 SaveData_EraseAll(SaveData *save)
{
    u8 *sector = static_cast<u8 *>(Heap_AllocFromTail(HEAP_ID_APPLICATION, SAVE_SECTOR_SIZE));
    if (sector == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    System_InhibitSleep(SAVE_SLEEP_INHIBIT_BIT);
    // Footers go before the long sector loop, so that a page whose body is only half erased no
    // longer carries its old footer.
    u32 ok = SaveData_InvalidateAllFooters(save);
    std::memset(sector, 0xFF, SAVE_SECTOR_SIZE);
    for (u32 i = 0; i < SAVE_HALF_SIZE / SAVE_SECTOR_SIZE; i++) {
        ok &= SaveBackup_WriteAndWait(i * SAVE_SECTOR_SIZE, sector, SAVE_SECTOR_SIZE);
        ok &= SaveBackup_WriteAndWait(SAVE_HALF_SIZE + i * SAVE_SECTOR_SIZE, sector, SAVE_SECTOR_SIZE);
    }
    Heap_Free(sector);
    SaveData_Clear(save);
    save->dataExists = 0;
    System_AllowSleep(SAVE_SLEEP_INHIBIT_BIT);
    return ok;
}
