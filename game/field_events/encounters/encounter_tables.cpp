/*
 * Reads encounter records and archive lists into plain structures and hands parts of them to the
 * working slot table. A record is zeroed and then filled from memory or the archive, so whatever
 * the source lacks stays 0. The copy functions then fill slot tables, and the apply functions
 * replace single pairs of species in them. The fishing-spot computation stands apart and works on
 * the raw bytes of a list member.
 */
#include "game/field_events/encounters/encounter_tables.h"

#include "game/field/map/map_events.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"

#include <algorithm>
#include <cstring>

namespace {

// Where each second-slot game's pair is stored (game 2 comes first).
constexpr u32 kSecondSlotRow[6] = { 0, 1, 0, 2, 3, 4 };

// Builds the value from single bytes, lowest first, so the pointer needs no alignment. The top
// byte is made unsigned before its shift, which as an int could reach the sign bit.
u32 ReadU32(const u8 *bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
}

// Water and rod tables share this because both have five entries of the same form. The two levels
// are passed on in stored order, without sorting.
void CopyRange(const EncounterRangeEntry *entries, EncounterSlot *slots)
{
    for (u32 i = 0; i < ENCOUNTER_WATER_SLOTS; i++) {
        slots[i].species = entries[i].species;
        slots[i].level1 = entries[i].levelA;
        slots[i].level2 = entries[i].levelB;
    }
}

} // namespace

void EncounterData_FromBytes(EncounterData *data, const void *bytes, u32 size)
{
    std::memset(data, 0, sizeof *data);
    if (bytes != nullptr) {
        // The bytes go straight into the structure, so its layout must match the record; the
        // static asserts in the header pin that.
        std::memcpy(data, bytes, std::min<u32>(size, ENCOUNTER_DATA_SIZE));
    }
}

void EncounterData_Load(EncounterData *data, u32 member)
{
    std::memset(data, 0, sizeof *data);
    if (member >= Archive_GetMemberCountById(ARCHIVE_ID_ENCOUNTERS)) {
        return;
    }
    Archive_ReadMemberUpToById(data, ARCHIVE_ID_ENCOUNTERS, member, ENCOUNTER_DATA_SIZE);
}

u32 EncounterData_GetLetterFormRow(const EncounterData *data)
{
    const u32 value = data->letterForm;
    if (value > LETTER_FORM_ROWS) {
        Debug_AssertFailed();
        return 0;
    }
    return value == 0 ? 0 : value - 1;
}

u32 EncounterData_GetRodRate(const EncounterData *data, u32 rod)
{
    if (rod >= ENCOUNTER_ROD_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return data->rods[rod].rate;
}

void EncounterData_CopyLandSlots(const EncounterData *data, EncounterSlot *slots)
{
    for (u32 i = 0; i < ENCOUNTER_LAND_SLOTS; i++) {
        slots[i].species = data->land[i].species;
        // Only the low byte counts, so a stored 0x0105 is level 5.
        slots[i].level1 = static_cast<u16>(data->land[i].level & 0xFF);
        slots[i].level2 = slots[i].level1;
    }
}

void EncounterData_CopyWaterSlots(const EncounterData *data, EncounterSlot *slots)
{
    CopyRange(data->water, slots);
}

void EncounterData_CopyRodSlots(const EncounterData *data, u32 rod, EncounterSlot *slots)
{
    if (rod >= ENCOUNTER_ROD_COUNT) {
        Debug_AssertFailed();
        // Clearing the table keeps the caller from drawing leftovers out of it.
        std::memset(slots, 0, sizeof(EncounterSlot) * ENCOUNTER_WATER_SLOTS);
        return;
    }
    CopyRange(data->rods[rod].slots, slots);
}

void EncounterData_ApplyTimeOfDaySlots(const EncounterData *data, u32 period, u32 *slot2, u32 *slot3)
{
    const u32 *pair = nullptr;
    if (period == 1 || period == 2) {
        pair = data->daySpecies;
    } else if (period == 3 || period == 4) {
        pair = data->nightSpecies;
    }
    if (pair != nullptr) {
        *slot2 = pair[0];
        *slot3 = pair[1];
    }
}

void EncounterData_ApplySecondSlotSlots(const EncounterData *data, u32 game, bool national, u32 *slot8, u32 *slot9)
{
    // The row table ends at game 5. Game 1 uses row 1, game 2 row 0 and game 3 row 2; entry 0 is
    // never read because game 0 leaves here.
    if (!national || game == 0 || game > 5) {
        return;
    }
    *slot8 = data->secondSlotSpecies[kSecondSlotRow[game]][0];
    *slot9 = data->secondSlotSpecies[kSecondSlotRow[game]][1];
}

u32 EncounterList_Load(u32 member, u32 *values, u32 capacity)
{
    std::memset(values, 0, sizeof(u32) * capacity);
    if (member >= Archive_GetMemberCountById(ARCHIVE_ID_ENCOUNTER_LISTS)) {
        return 0;
    }
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_ENCOUNTER_LISTS, member);
    // An incomplete value at the end is dropped: a member of 10 bytes gives 2 values.
    const u32 count = std::min(size / 4, capacity);
    if (count > 0) {
        Archive_ReadMemberUpToById(values, ARCHIVE_ID_ENCOUNTER_LISTS, member, count * 4);
    }
    return count;
}

u32 DailySpecies_At(const u32 *list, u32 index)
{
    return index < DAILY_SPECIES_COUNT ? list[index] : 0;
}

// The member holds a 32-bit group count, a 32-bit size for each group, then 16-bit tile keys. The
// keys are treated as one run, and each byte of dailyRandom, top byte first, picks one spot.
u32 FishingSpots_Compute(const u8 *member, u32 size, u32 dailyRandom, u16 *spots)
{
    if (member == nullptr || size < 4) {
        return 0;
    }
    // Sizes and keys the member does not hold do not count.
    const u32 groups = std::min(ReadU32(member), (size - 4) / 4);
    u64 total = 0;
    for (u32 i = 0; i < groups; i++) {
        // The sum is 64-bit so that large stored sizes cannot wrap before the limit below applies.
        total += ReadU32(member + 4 + 4 * i);
    }
    const u32 keysAt = 4 + 4 * groups;
    // After this, any index below total lies inside the member, which the key reads in the loop
    // depend on.
    total = std::min<u64>(total, (size - keysAt) / 2);
    if (total < 4) {
        return 0;
    }
    const u32 quarter = static_cast<u32>(total / 4);
    u32 rest = static_cast<u32>(total % 4);
    if (quarter >= 256) {
        Debug_AssertFailed();
    }
    u32 extra = 0;
    for (u32 i = 0; i < 4; i++) {
        const u32 b = (dailyRandom >> (24 - 8 * i)) & 0xFF;
        // With 212 keys a quarter is 53 and no rest is left, so a second byte of 200 gives 53 +
        // 200 % 53 = 94. The highest index possible is total - 1.
        const u32 at = i * quarter + b % quarter + extra;
        spots[i] = static_cast<u16>(member[keysAt + 2 * at] | member[keysAt + 2 * at + 1] << 8);
        while (rest > 0) {
            extra++;
            rest--;
        }
    }
    return 4;
}
