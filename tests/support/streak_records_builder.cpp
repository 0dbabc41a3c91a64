/*
 * Fills the species record area of a save from a callback and reports whether it could be loaded
 * and stored.
 */
#include "support/streak_records_builder.h"

#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

namespace test {

bool WriteSpeciesRecords(SaveData *save, const SpeciesRecordValue &value)
{
    constexpr u32 kKeySize = 4;
    constexpr u32 kTables = 3;
    constexpr u32 kEntries = 495;
    // Must come before the load, which reads from these extra areas.
    SaveData_InitExtraAreas(save);
    s32 result = 0;
    auto *buffer = static_cast<u8 *>(SaveData_LoadSpeciesRecords(save, HEAP_ID_APPLICATION, &result));
    if (buffer == nullptr) {
        return false;
    }
    for (u32 table = 0; table < kTables; table++) {
        for (u32 species = 0; species < kEntries; species++) {
            const u16 entry = value(table, species);
            // Entries follow the key, two bytes each, low byte first: table 1, species 0 lies at 4
            // + 2 * 495 = 994.
            u8 *at = buffer + kKeySize + 2 * (table * kEntries + species);
            at[0] = static_cast<u8>(entry);
            at[1] = static_cast<u8>(entry >> 8);
        }
    }
    const s32 written = SaveData_SaveSpeciesRecords(save, buffer);
    // The loaded buffer belongs to this function and is freed whether or not the save succeeded.
    Heap_Free(buffer);
    return written == SAVE_RESULT_SUCCESS;
}

} // namespace test
