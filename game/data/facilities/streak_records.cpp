/*
 * Keeps the best streak for each species in a buffer loaded from the save. An update takes the
 * species and the streak from the player's facility records, loads the tables, compares one entry
 * and saves the buffer only when that entry rose. Entries are read and written a byte at a time,
 * low byte first, so neither alignment nor the machine's byte order matters.
 */
#include "game/data/facilities/streak_records.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <algorithm>

namespace {

constexpr u32 kKeySize = 4;
constexpr u32 kStreakMax = 9'999;

} // namespace

void *SpeciesRecords_Load(SaveData *save, u32 heapId, s32 *result)
{
    return SaveData_LoadSpeciesRecords(save, heapId, result);
}

u32 SpeciesRecords_Get(const SaveData *save, const void *buffer, u32 table, u32 species)
{
    if (table >= SPECIES_RECORD_TABLES) {
        Debug_AssertFailed();
        return 0;
    }
    if (save == nullptr || buffer == nullptr || !SaveData_IsExtraDataInitialised(save)
        || species >= SPECIES_RECORD_ENTRIES) {
        return 0;
    }
    // The key comes before the tables: table 1, species 25 is at byte 4 + 2 x (495 + 25) = 1,044.
    const u8 *entry = static_cast<const u8 *>(buffer) + kKeySize + 2 * (table * SPECIES_RECORD_ENTRIES + species);
    return static_cast<u32>(entry[0] | entry[1] << 8);
}

u32 FacilitySpeciesRecords_Update(SaveData *save, u32 streakId, u32 speciesId, u32 friendSlot, u32 modeSlot,
    u32 heapId)
{
    if (streakId < 34 || streakId > 60 || (speciesId != 36 && speciesId != 48 && speciesId != 60)
        || modeSlot >= SPECIES_RECORD_TABLES) {
        Debug_AssertFailed();
        return 0;
    }
    if (save == nullptr || friendSlot != FACILITY_OWN_SLOT || !SaveData_IsExtraDataInitialised(save)) {
        return 0;
    }
    const FacilityData *data = SaveData_GetFacilityData(save);
    const u32 species = FacilityData_GetRecord(data, speciesId, friendSlot);
    const u32 streak = std::min<u32>(FacilityData_GetRecord(data, streakId, friendSlot), kStreakMax);
    // The species comes from a stored record, so it is checked here; a larger one would index into
    // the next table or past the last.
    if (species >= SPECIES_RECORD_ENTRIES) {
        return 0;
    }
    s32 loaded = 0;
    void *buffer = SpeciesRecords_Load(save, heapId, &loaded);
    if (buffer == nullptr) {
        return 0;
    }
    u8 *entry = static_cast<u8 *>(buffer) + kKeySize + 2 * (modeSlot * SPECIES_RECORD_ENTRIES + species);
    const u32 before = static_cast<u32>(entry[0] | entry[1] << 8);
    u32 result = 0;
    // An equal streak is no improvement and causes no save.
    if (streak > before) {
        entry[0] = static_cast<u8>(streak);
        entry[1] = static_cast<u8>(streak >> 8);
        SaveData_SaveSpeciesRecords(save, buffer);
        result = 1;
    }
    // The buffer belongs to this function once loaded, so it is freed whether or not the entry
    // changed.
    Heap_Free(buffer);
    return result;
}
