#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_backup.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_data_internal.h"
#include "os/startup/os_reset.h"

#include <cstring>

namespace {

constexpr u32 kNoSlot = 2;

void ClearCheck(SaveSlotCheck *check)
{
    check->valid = 0;
    check->globalCounter = 0;
    check->pageCounter = 0;
}

void ReadCheck(SaveData *save, u8 *buffer, u32 page, SaveSlotCheck *check)
{
    const SavePageFooter *footer = SaveData_GetPageFooter(save, buffer, page);
    check->valid = SaveData_IsPageFooterValid(save, buffer, page);
    check->globalCounter = footer != nullptr ? footer->globalCounter : 0;
    check->pageCounter = footer != nullptr ? footer->pageCounter : 0;
}

void CheckSlot(SaveData *save, u8 *buffer, u32 slot, SaveSlotCheck *checks)
{
    bool read = SaveBackup_ReadOrFail(slot == 0 ? 0 : SAVE_HALF_SIZE, buffer, SAVE_IMAGE_SIZE) != 0;
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        if (read) {
            ReadCheck(save, buffer, p, &checks[p]);
        } else {
            ClearCheck(&checks[p]);
        }
    }
}

struct SlotChoice {
    s32 result;
    u32 slot[SAVE_PAGE_COUNT];
    // The copies tell a story that no save, finished or cut, leaves behind:
    // a counter or a page was damaged, so the save taken may not be the
    // newest one the flash holds.
    bool damaged;
};

bool IsNewer(u32 a, u32 b)
{
    return SaveCounter_Compare(a, b) > 0;
}

// Of the valid copies of the page that carry the global counter g: the one
// with the newer page counter (slot 0 on a tie), or with preferOlder the
// other one.
u32 PickCopy(const SaveSlotCheck checks[2][SAVE_PAGE_COUNT], u32 page, u32 g, bool preferOlder, bool *both)
{
    bool in0 = checks[0][page].valid && checks[0][page].globalCounter == g;
    bool in1 = checks[1][page].valid && checks[1][page].globalCounter == g;
    *both = in0 && in1;
    if (!*both) {
        return in0 ? 0 : 1;
    }
    s32 order = SaveCounter_Compare(checks[0][page].pageCounter, checks[1][page].pageCounter);
    u32 newer = order >= 0 ? 0 : 1;
    return preferOlder && order != 0 ? 1 - newer : newer;
}

// Two copies belong together when they carry the same global counter: a
// two-page save writes it into both pages and a save of page 0 alone keeps
// it, so the pair may lie in different slots. The scan takes the newest
// pair that belongs together; when the newest copies do not, the older pair
// that does is taken, and copies of two different saves are never paired.
SlotChoice Choose(const SaveSlotCheck checks[2][SAVE_PAGE_COUNT])
{
    u32 count[SAVE_PAGE_COUNT];
    u32 newest[SAVE_PAGE_COUNT];
    u32 other[SAVE_PAGE_COUNT];
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        count[p] = SaveSlotCheck_PickNewest(&checks[0][p], &checks[1][p], &newest[p], &other[p]);
    }
    if (count[0] == 0 && count[1] == 0) {
        return { SAVE_SCAN_EMPTY, { kNoSlot, kNoSlot }, false };
    }
    bool found = false;
    u32 g = 0;
    for (u32 a = 0; a < 2; a++) {
        for (u32 b = 0; b < 2; b++) {
            u32 counter = checks[a][0].globalCounter;
            if (checks[a][0].valid && checks[b][1].valid && counter == checks[b][1].globalCounter
                && (!found || IsNewer(counter, g))) {
                g = counter;
                found = true;
            }
        }
    }
    if (!found) {
        return { SAVE_SCAN_UNUSABLE, { kNoSlot, kNoSlot }, false };
    }

    // Page 1 is only ever written after page 0 with the same counter, and a
    // save cut short leaves page 0 one save ahead at most.
    bool boxesAhead = false;
    bool mainAhead = false;
    bool mainFarAhead = false;
    for (u32 s = 0; s < 2; s++) {
        boxesAhead |= checks[s][1].valid && IsNewer(checks[s][1].globalCounter, g);
        if (checks[s][0].valid && IsNewer(checks[s][0].globalCounter, g)) {
            mainAhead = true;
            mainFarAhead |= checks[s][0].globalCounter != g + 1;
        }
    }
    bool both0;
    bool both1;
    // A page 0 written together with the page 1 that is ahead is the newer of
    // the two copies here, its own counter damaged: the older one is whole.
    u32 slot0 = PickCopy(checks, 0, g, boxesAhead, &both0);
    // No two copies of page 1 share a counter, so one of them is damaged.
    // With page 0 ahead, the newer one was written in that later save.
    u32 slot1 = PickCopy(checks, 1, g, mainAhead, &both1);
    bool damaged = boxesAhead || mainFarAhead || both1;
    bool newestPair = slot0 == newest[0] && slot1 == newest[1]
        && (count[0] == 2 || (count[1] == 1 && newest[0] == newest[1]));
    return { newestPair && !damaged ? SAVE_SCAN_NEWEST : SAVE_SCAN_OLDER, { slot0, slot1 }, damaged };
}

void AdoptSlots(SaveData *save, const SaveSlotCheck checks[2][SAVE_PAGE_COUNT], const u32 *slot)
{
    save->globalCounter = checks[slot[0]][0].globalCounter;
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        save->pageCounters[p] = checks[slot[p]][p].pageCounter;
        save->currentSlot[p] = static_cast<u8>(slot[p]);
    }
}

} // namespace

s32 SaveCounter_Compare(u32 a, u32 b)
{
    if (a == 0xFFFFFFFF && b == 0) {
        return -1;
    }
    if (a == 0 && b == 0xFFFFFFFF) {
        return 1;
    }
    return a > b ? 1 : (a < b ? -1 : 0);
}

u32 SaveSlotCheck_PickNewest(const SaveSlotCheck *slot0, const SaveSlotCheck *slot1, u32 *newest, u32 *other)
{
    if (slot0->valid && slot1->valid) {
        s32 global = SaveCounter_Compare(slot0->globalCounter, slot1->globalCounter);
        s32 page = SaveCounter_Compare(slot0->pageCounter, slot1->pageCounter);
        if (global != 0 && page != global) {
            Debug_AssertFailed();
        }
        *newest = (global > 0 || (global == 0 && page >= 0)) ? 0 : 1;
        *other = 1 - *newest;
        return 2;
    }
    if (slot0->valid || slot1->valid) {
        *newest = slot0->valid ? 0 : 1;
        *other = kNoSlot;
        return 1;
    }
    *newest = kNoSlot;
    *other = kNoSlot;
    return 0;
}

namespace {

SlotChoice ScanSlots(SaveData *save)
{
    SaveSlotCheck checks[2][SAVE_PAGE_COUNT];
    u8 *buffers[2] = {
        static_cast<u8 *>(Heap_AllocFromTail(HEAP_ID_APPLICATION, SAVE_IMAGE_SIZE)),
        static_cast<u8 *>(Heap_AllocFromTail(HEAP_ID_APPLICATION, SAVE_IMAGE_SIZE)),
    };
    for (u32 slot = 0; slot < 2; slot++) {
        // Without room for a slot the image, still unused, takes its place.
        CheckSlot(save, buffers[slot] != nullptr ? buffers[slot] : save->image, slot, checks[slot]);
    }
    for (u8 *buffer : buffers) {
        if (buffer != nullptr) {
            Heap_Free(buffer);
        }
    }
    SlotChoice choice = Choose(checks);
    if (choice.result != SAVE_SCAN_EMPTY && choice.result != SAVE_SCAN_UNUSABLE) {
        AdoptSlots(save, checks, choice.slot);
    }
    return choice;
}

} // namespace

s32 SaveData_ReadSlots(SaveData *save)
{
    return ScanSlots(save).result;
}

u32 SaveData_LoadPages(SaveData *save)
{
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        const SavePageInfo &page = save->pages[p];
        u32 flash = SaveData_GetPageFlashOffset(save->currentSlot[p], &page);
        if (SaveBackup_ReadOrFail(flash, save->image + page.offset, page.size) == 0) {
            return 0;
        }
        if (SaveData_IsPageFooterValid(save, save->image, p) == 0) {
            return 0;
        }
    }
    return 1;
}

SaveData *SaveData_Init()
{
    SaveData *save = static_cast<SaveData *>(Heap_AllocFromHead(HEAP_ID_SAVE, sizeof(SaveData)));
    if (save == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(save, 0, sizeof *save);
    SaveData_SetGlobal(save);
    save->backupPresent = SaveBackup_Probe();
    save->dataExists = 0;
    save->newGame = 1;
    save->boxesChanged = 1;
    SaveData_InitBlockTable(save->blocks);
    SaveData_InitPageTable(save->pages, save->blocks);
    save->pageCounters[0] = 0;
    save->pageCounters[1] = 0;

    // Nothing is owed yet: a keep is owed only to a save.bin that this
    // start could not load.
    GamePort_Get()->clearKeep();
    SlotChoice scan = ScanSlots(save);
    save->loadFlags = 0;
    if (scan.result == SAVE_SCAN_UNUSABLE) {
        save->loadFlags |= SAVE_LOAD_UNUSABLE;
    }
    if (scan.result == SAVE_SCAN_EMPTY || scan.result == SAVE_SCAN_UNUSABLE) {
        if (GamePort_Get()->upgradeSave() != 0) {
            OS_ResetSystem(0);
        }
        GamePort_Get()->oweKeep(scan.result == SAVE_SCAN_EMPTY
                ? "holds no page that passes its checks; a new game starts"
                : "could not be loaded, as no copies of its two pages that belong to one save pass their checks; "
                  "a new game starts");
        SaveData_Clear(save);
        return save;
    }
    if (scan.result == SAVE_SCAN_NEWEST) {
        save->boxesChanged = 0;
    } else {
        save->loadFlags |= SAVE_LOAD_OLDER_COPY;
    }
    // A flash that changed since the scan leaves a half-read image behind;
    // that is no more usable than a broken save.
    if (SaveData_LoadPages(save) == 0) {
        save->loadFlags |= SAVE_LOAD_UNUSABLE;
        GamePort_Get()->oweKeep("could not be loaded, as a page failed its check when read again; a new game starts");
        SaveData_Clear(save);
        return save;
    }
    if (scan.damaged) {
        GamePort_Get()->oweKeep("holds a damaged copy of its newest save; an older copy was loaded");
    }
    save->dataExists = 1;
    save->newGame = 0;
    s32 species;
    s32 recordings;
    SaveData_CheckExtraAreas(save, &species, &recordings);
    if (species == 2) {
        save->loadFlags |= SAVE_LOAD_SPECIES_REPAIRED;
    } else if (species == 3) {
        save->loadFlags |= SAVE_LOAD_SPECIES_BROKEN;
    }
    if (recordings == 2) {
        save->loadFlags |= SAVE_LOAD_RECORDING_REPAIRED;
    } else if (recordings == 3) {
        save->loadFlags |= SAVE_LOAD_RECORDING_BROKEN;
    }
    return save;
}

u32 SaveData_LoadCurrent(SaveData *save)
{
    if (save->backupPresent == 0) {
        return 0;
    }
    if (SaveData_LoadPages(save) == 0) {
        return 0;
    }
    save->dataExists = 1;
    save->newGame = 0;
    s32 species;
    s32 recordings;
    SaveData_CheckExtraAreas(save, &species, &recordings);
    return 1;
}
