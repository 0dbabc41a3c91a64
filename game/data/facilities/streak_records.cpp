#include "game/data/facilities/streak_records.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u32 kKeySize = 4;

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
    const u8 *entry = static_cast<const u8 *>(buffer) + kKeySize + 2 * (table * SPECIES_RECORD_ENTRIES + species);
    return static_cast<u32>(entry[0] | entry[1] << 8);
}
