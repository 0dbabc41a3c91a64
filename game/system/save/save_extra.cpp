/*
 * Reads and writes the record areas that live in the flash as copy A and copy B, and decides which
 * copy counts. The plain scheme compares generations and rewrites both copies; it relies on the
 * copy in use and generation that the last plain read left in the container, so a read comes
 * before a write. The linked scheme writes one copy per save, marks it with a new key in the
 * data's first word, and notes key, previous key and copy in the misc data for later reads to
 * match. The hall of fame is plain; the other areas are set up plainly once and linked from then
 * on.
 */
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_backup.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_data_internal.h"

#include <cstring>

namespace {

// The values 0 and 1 are also what the container and the link records store as the copy in use,
// and flipping the lowest bit gives the other copy.
enum ExtraCopy : u32 {
    COPY_A = 0,
    COPY_B = 1,
    COPY_NONE = 2,
};

// What the misc data remembers of a linked area: the key of the newest write, the key of the write
// before it, and which copy holds the newest.
struct LinkRecord {
    u32 key;
    u32 previousKey;
    u32 copyInUse;
};

const ExtraSaveDesc *AreaOf(u32 id)
{
    // Rows are found by index, so each row's id must equal its position in the table.
    if (id >= EXTRA_SAVE_COUNT || kExtraSaveTable[id].id != id) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &kExtraSaveTable[id];
}

const ExtraSaveDesc *LinkedAreaOf(u32 id)
{
    // The hall of fame has no link record; its copies are told apart by generation alone.
    if (id == EXTRA_SAVE_HALL_OF_FAME) {
        Debug_AssertFailed();
        return nullptr;
    }
    return AreaOf(id);
}

u32 CopyOffset(const ExtraSaveDesc *area, u32 copy)
{
    // Species records start at sector 35, so copy A lies at 0x23000 and copy B at 0x63000.
    return area->firstSector * SAVE_SECTOR_SIZE + (copy == COPY_B ? SAVE_HALF_SIZE : 0);
}

u32 StoredSize(const ExtraSaveDesc *area)
{
    return area->getSize() + EXTRA_SAVE_FOOTER_SIZE;
}

void SetResult(s32 *out, s32 result)
{
    if (out != nullptr) {
        *out = result;
    }
}

// Reads one copy into the buffer; 1 when it is there and valid.
u32 ReadCopy(SaveData *save, const ExtraSaveDesc *area, u32 copy, u8 *buffer)
{
    return SaveBackup_ReadOrFail(CopyOffset(area, copy), buffer, StoredSize(area)) != 0
            && ExtraSaveFooter_IsValid(save, buffer, area->id, area->getSize()) != 0
        ? 1
        : 0;
}

// In a linked area the first word of the data is the key that SaveData_WriteLinkedExtraArea put
// there.
u32 FirstWord(const u8 *buffer)
{
    u32 word;
    std::memcpy(&word, buffer, sizeof word);
    return word;
}

u32 WriteCopy(SaveData *save, const ExtraSaveDesc *area, u32 copy, u8 *data)
{
    // The footer goes directly behind the data in the caller's own buffer, which must therefore
    // have 16 bytes to spare.
    ExtraSaveFooter_Fill(save, data, area->id, area->getSize());
    u32 written = SaveBackup_WriteAndWait(CopyOffset(area, copy), data, StoredSize(area));
    // Tests the buffer in memory, not the flash: it fails if the contents changed while the write
    // was under way.
    if (ExtraSaveFooter_IsValid(save, data, area->id, area->getSize()) == 0) {
        Debug_AssertFailed();
    }
    return written;
}

LinkRecord GetLink(SaveData *save, u32 id)
{
    LinkRecord link;
    MiscData_GetLinkRecords(SaveData_GetMiscData(save), id, &link.key, &link.previousKey, &link.copyInUse);
    return link;
}

void SetLink(SaveData *save, u32 id, LinkRecord link)
{
    MiscData_SetLinkRecords(SaveData_GetMiscData(save), id, link.key, link.previousKey, link.copyInUse);
}

// Which copy of a linked area to keep, by the stored link: the copy the link
// names, or the one holding the previous key when that copy is gone.
u32 ChooseLinkedCopy(u32 validA, u32 wordA, u32 validB, u32 wordB, LinkRecord *link, u32 *repaired)
{
    const LinkRecord old = *link;
    *repaired = 0;
    u32 keep = COPY_NONE;
    if (validA && !validB && wordA == old.key) {
        keep = COPY_A;
        if (old.copyInUse == 1) {
            *link = { wordA, wordA, 0 };
        }
    } else if (!validA && validB && wordB == old.key) {
        keep = COPY_B;
        if (old.copyInUse == 0) {
            *link = { wordB, wordB, 1 };
        }
    } else if (validA && validB && old.copyInUse == 0 && wordA == old.key) {
        keep = COPY_A;
    } else if (validA && validB && old.copyInUse == 0 && wordB == old.previousKey) {
        // With link key 20, previous key 10 and copy A in use, suppose A holds 30 and B holds 10.
        // A is not the write the link means, so B is kept and the link becomes 10, 10, copy B. The
        // next read then matches B by its key and repairs nothing.
        keep = COPY_B;
        *link = { wordB, wordB, 1 };
    } else if (validA && validB && old.copyInUse == 1 && wordB == old.key) {
        keep = COPY_B;
    } else if (validA && validB && old.copyInUse == 1 && wordA == old.previousKey) {
        keep = COPY_A;
        *link = { wordA, wordA, 0 };
    } else {
        *link = { EXTRA_SAVE_NO_KEY, EXTRA_SAVE_NO_KEY, 0 };
        // Leaves before the comparison below, so the repaired flag stays 0 although the link was
        // reset; the caller learns of the loss from the missing copy.
        return COPY_NONE;
    }
    *repaired = link->key != old.key || link->previousKey != old.previousKey || link->copyInUse != old.copyInUse;
    return keep;
}

} // namespace

void *SaveData_ReadExtraArea(SaveData *save, u32 heapId, u32 id, s32 *result)
{
    SetResult(result, EXTRA_SAVE_READ_NONE);
    const ExtraSaveDesc *area = AreaOf(id);
    if (area == nullptr) {
        return nullptr;
    }
    u8 *buffer = static_cast<u8 *>(Heap_AllocFromHead(heapId, StoredSize(area)));
    if (buffer == nullptr) {
        return nullptr;
    }
    u32 size = area->getSize();
    // Both copies pass through the one buffer, so whatever is needed from A is taken out before B
    // overwrites it, and the chosen copy is read again at the end.
    u32 validA = ReadCopy(save, area, COPY_A, buffer);
    u32 generationA = ExtraSaveFooter_GetGeneration(buffer, size);
    u32 validB = ReadCopy(save, area, COPY_B, buffer);
    u32 generationB = ExtraSaveFooter_GetGeneration(buffer, size);

    u32 keep = COPY_NONE;
    if (validA && validB) {
        // Only a result of -1 picks copy B; otherwise A is kept, as after a full write, which
        // gives both copies the same generation.
        keep = SaveCounter_Compare(generationA, generationB) == -1 ? COPY_B : COPY_A;
    } else if (validA || validB) {
        keep = validA ? COPY_A : COPY_B;
    }
    if (keep == COPY_NONE) {
        save->area0CopyInUse = 0;
        save->area0Generation = 0;
        // The buffer still comes back, holding leftovers of the last read. Callers must go by the
        // result, not by the pointer, and free the buffer either way.
        return buffer;
    }
    save->area0CopyInUse = keep;
    save->area0Generation = keep == COPY_A ? generationA : generationB;
    // The copy can only have gone bad since the read above if the flash
    // changed under the game; the caller then gets no data.
    if (ReadCopy(save, area, keep, buffer) != 0) {
        SetResult(result, EXTRA_SAVE_READ_OK);
    }
    return buffer;
}

s32 SaveData_WriteExtraArea(SaveData *save, u32 id, void *data)
{
    const ExtraSaveDesc *area = AreaOf(id);
    if (area == nullptr) {
        return SAVE_RESULT_FAILURE;
    }
    System_InhibitSleep(SAVE_SLEEP_INHIBIT_BIT);
    u8 *bytes = static_cast<u8 *>(data);
    // The copy not in use goes first, so a cut leaves the other one whole.
    u32 first = save->area0CopyInUse == COPY_B ? COPY_A : COPY_B;
    // Both copies get the same new generation. With A in use at 7, B is written as 8 and then A as
    // 8: a cut during the first write leaves A at 7, one during the second leaves B at 8.
    u32 written = WriteCopy(save, area, first, bytes);
    written &= WriteCopy(save, area, first ^ 1, bytes);
    System_AllowSleep(SAVE_SLEEP_INHIBIT_BIT);
    return written != 0 ? SAVE_RESULT_SUCCESS : SAVE_RESULT_FAILURE;
}

void *SaveData_ReadLinkedExtraArea(SaveData *save, u32 heapId, u32 id, s32 *result, u32 *repaired)
{
    SetResult(result, EXTRA_SAVE_READ_NONE);
    *repaired = 0;
    const ExtraSaveDesc *area = LinkedAreaOf(id);
    if (area == nullptr) {
        return nullptr;
    }
    u8 *buffer = static_cast<u8 *>(Heap_AllocFromHead(heapId, StoredSize(area)));
    if (buffer == nullptr) {
        return nullptr;
    }
    LinkRecord link = GetLink(save, id);
    u32 validA = ReadCopy(save, area, COPY_A, buffer);
    u32 wordA = FirstWord(buffer);
    u32 validB = ReadCopy(save, area, COPY_B, buffer);
    u32 wordB = FirstWord(buffer);
    u32 keep = ChooseLinkedCopy(validA, wordA, validB, wordB, &link, repaired);
    // Stored even when nothing was kept. The link is part of the main save data, so a repair
    // reaches the flash only with the next main save.
    SetLink(save, id, link);
    if (keep != COPY_NONE && ReadCopy(save, area, keep, buffer) != 0) {
        SetResult(result, EXTRA_SAVE_READ_OK);
    }
    return buffer;
}

s32 SaveData_WriteLinkedExtraArea(SaveData *save, u32 id, void *data)
{
    const ExtraSaveDesc *area = LinkedAreaOf(id);
    if (area == nullptr) {
        return SAVE_RESULT_FAILURE;
    }
    System_InhibitSleep(SAVE_SLEEP_INHIBIT_BIT);
    LinkRecord old = GetLink(save, id);
    // The new key is drawn from the old one, and the value that marks an area without a key is
    // skipped, or a written area would look like one never used.
    u32 key = Random_NextAltSeed(old.key);
    while (key == EXTRA_SAVE_NO_KEY) {
        key = Random_NextAltSeed(key);
    }
    // The copy not in use is overwritten, and the link now names it.
    u32 target = old.copyInUse == 1 ? COPY_A : COPY_B;
    // With link K1, K0, copy A, this write puts K2 into B and the link becomes K2, K1, copy B.
    // Until the main data is saved, the stored link still finds K1 in A. A second write before
    // that save would take A, the very copy the stored link names.
    SetLink(save, id, { key, old.key, target });
    // Overwrites the first four bytes of the caller's data, which must be kept free for the key.
    // It has to come before the footer's CRC is computed.
    std::memcpy(data, &key, sizeof key);
    u32 written = WriteCopy(save, area, target, static_cast<u8 *>(data));
    // A copy that did not reach the flash must not be named, or the next
    // start would find neither copy and drop the data the other one holds.
    if (written == 0) {
        SetLink(save, id, old);
    }
    System_AllowSleep(SAVE_SLEEP_INHIBIT_BIT);
    return written != 0 ? SAVE_RESULT_SUCCESS : SAVE_RESULT_FAILURE;
}

// Gives 1 for good, 2 for repaired and 3 for lost, once for the species records and once for the
// four recordings together. The reads also put repaired links in place.
void SaveData_CheckExtraAreas(SaveData *save, s32 *speciesResult, s32 *recordingResult)
{
    *speciesResult = 1;
    *recordingResult = 1;
    if (SaveData_IsExtraDataInitialised(save) == 0) {
        return;
    }
    for (u32 id = EXTRA_SAVE_SPECIES_RECORDS; id < EXTRA_SAVE_COUNT; id++) {
        LinkRecord link = GetLink(save, id);
        // An area without any key has not been written through the link yet, so finding no data
        // there is not a loss.
        if (link.key == EXTRA_SAVE_NO_KEY && link.previousKey == EXTRA_SAVE_NO_KEY) {
            continue;
        }
        s32 read = EXTRA_SAVE_READ_NONE;
        u32 repaired = 0;
        void *buffer = SaveData_ReadLinkedExtraArea(save, HEAP_ID_APPLICATION, id, &read, &repaired);
        if (buffer != nullptr) {
            Heap_Free(buffer);
        }
        s32 &group = id == EXTRA_SAVE_SPECIES_RECORDS ? *speciesResult : *recordingResult;
        if (read == EXTRA_SAVE_READ_NONE) {
            // The worst result of a group stands: recordings that are repaired, lost and repaired
            // give 2, 3 and 3. A buffer that could not be allocated counts as lost too.
            group = 3;
        } else if (repaired != 0 && group != 3) {
            group = 2;
        }
    }
}

void SaveData_InitExtraAreas(SaveData *save)
{
    if (SaveData_IsExtraDataInitialised(save) != 0) {
        return;
    }
    for (u32 id = EXTRA_SAVE_SPECIES_RECORDS; id < EXTRA_SAVE_COUNT; id++) {
        s32 read;
        // The data read is thrown away. The call supplies a buffer with room for the footer and
        // sets the copy in use and generation that the write below relies on.
        u8 *buffer = static_cast<u8 *>(SaveData_ReadExtraArea(save, HEAP_ID_APPLICATION, id, &read));
        if (buffer == nullptr) {
            Debug_AssertFailed();
            continue;
        }
        std::memset(buffer, 0, kExtraSaveTable[id].getSize());
        kExtraSaveTable[id].init(buffer);
        // The plain write leaves the link records untouched, so an area gets its first key with
        // its first linked save.
        SaveData_WriteExtraArea(save, id, buffer);
        Heap_Free(buffer);
    }
    SaveData_SetExtraDataInitialised(save);
}

void *SaveData_LoadHallOfFame(SaveData *save, u32 heapId, s32 *result)
{
    return SaveData_ReadExtraArea(save, heapId, EXTRA_SAVE_HALL_OF_FAME, result);
}

s32 SaveData_SaveHallOfFame(SaveData *save, void *data)
{
    return SaveData_WriteExtraArea(save, EXTRA_SAVE_HALL_OF_FAME, data);
}

void *SaveData_LoadSpeciesRecords(SaveData *save, u32 heapId, s32 *result)
{
    u32 repaired;
    // The caller is not told of a repair, but the corrected link has been stored by then.
    return SaveData_ReadLinkedExtraArea(save, heapId, EXTRA_SAVE_SPECIES_RECORDS, result, &repaired);
}

s32 SaveData_SaveSpeciesRecords(SaveData *save, void *data)
{
    return SaveData_WriteLinkedExtraArea(save, EXTRA_SAVE_SPECIES_RECORDS, data);
}

void *SaveData_LoadBattleRecording(SaveData *save, u32 heapId, s32 *result, u32 slot)
{
    // Tested before the addition: slot 4 would give area 6, past the table, and 0xFFFFFFFF would
    // wrap round to area 1, the species records.
    if (slot >= EXTRA_SAVE_BATTLE_RECORDING_COUNT) {
        Debug_AssertFailed();
        SetResult(result, EXTRA_SAVE_READ_NONE);
        return nullptr;
    }
    u32 repaired;
    return SaveData_ReadLinkedExtraArea(save, heapId, EXTRA_SAVE_BATTLE_RECORDING + slot, result, &repaired);
}

s32 SaveData_SaveBattleRecording(SaveData *save, void *data, u32 slot)
{
    if (slot >= EXTRA_SAVE_BATTLE_RECORDING_COUNT) {
        Debug_AssertFailed();
        return SAVE_RESULT_FAILURE;
    }
    return SaveData_WriteLinkedExtraArea(save, EXTRA_SAVE_BATTLE_RECORDING + slot, data);
}
