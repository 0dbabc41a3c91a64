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
};

// The table of the slot scan, from the number of valid copies of each page.
SlotChoice Choose(const SaveSlotCheck checks[2][SAVE_PAGE_COUNT], const u32 *count, const u32 *newest,
    const u32 *other)
{
    auto g0 = [&](u32 slot) { return checks[slot][0].globalCounter; };
    auto g1 = [&](u32 slot) { return checks[slot][1].globalCounter; };
    if (count[0] == 0 && count[1] == 0) {
        return { SAVE_SCAN_EMPTY, { kNoSlot, kNoSlot } };
    }
    if (count[0] == 0 || count[1] == 0) {
        return { SAVE_SCAN_UNUSABLE, { kNoSlot, kNoSlot } };
    }
    if (count[0] == 2) {
        if (g0(newest[0]) == g1(newest[1])) {
            return { SAVE_SCAN_NEWEST, { newest[0], newest[1] } };
        }
        return { SAVE_SCAN_OLDER, { other[0], newest[1] } };
    }
    if (count[1] == 2) {
        if (g0(newest[0]) == g1(newest[1])) {
            return { SAVE_SCAN_OLDER, { newest[0], newest[1] } };
        }
        if (g0(newest[0]) == g1(other[1])) {
            return { SAVE_SCAN_OLDER, { newest[0], other[1] } };
        }
        return { SAVE_SCAN_UNUSABLE, { kNoSlot, kNoSlot } };
    }
    return { newest[0] == newest[1] ? SAVE_SCAN_NEWEST : SAVE_SCAN_OLDER, { newest[0], newest[1] } };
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

s32 SaveData_ReadSlots(SaveData *save)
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

    u32 count[SAVE_PAGE_COUNT];
    u32 newest[SAVE_PAGE_COUNT];
    u32 other[SAVE_PAGE_COUNT];
    for (u32 p = 0; p < SAVE_PAGE_COUNT; p++) {
        count[p] = SaveSlotCheck_PickNewest(&checks[0][p], &checks[1][p], &newest[p], &other[p]);
    }
    SlotChoice choice = Choose(checks, count, newest, other);
    if (choice.result == SAVE_SCAN_EMPTY || choice.result == SAVE_SCAN_UNUSABLE) {
        return choice.result;
    }
    // Pages of two different saves would mix, say, the party of one with
    // the boxes of another: such a pair is no usable save.
    if (checks[choice.slot[0]][0].globalCounter != checks[choice.slot[1]][1].globalCounter) {
        Debug_AssertFailed();
        return SAVE_SCAN_UNUSABLE;
    }
    AdoptSlots(save, checks, choice.slot);
    return choice.result;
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

    s32 scan = SaveData_ReadSlots(save);
    save->loadFlags = 0;
    if (scan == SAVE_SCAN_UNUSABLE) {
        save->loadFlags |= SAVE_LOAD_UNUSABLE;
    }
    if (scan == SAVE_SCAN_EMPTY || scan == SAVE_SCAN_UNUSABLE) {
        if (GamePort_Get()->upgradeSave() != 0) {
            OS_ResetSystem(0);
        }
        SaveData_Clear(save);
        return save;
    }
    if (scan == SAVE_SCAN_NEWEST) {
        save->boxesChanged = 0;
    } else {
        save->loadFlags |= SAVE_LOAD_OLDER_COPY;
    }
    // A flash that changed since the scan leaves a half-read image behind;
    // that is no more usable than a broken save.
    if (SaveData_LoadPages(save) == 0) {
        save->loadFlags |= SAVE_LOAD_UNUSABLE;
        SaveData_Clear(save);
        return save;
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
