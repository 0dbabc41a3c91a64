/*
 * Reads a species' record from the archive and decodes single values from its raw bytes. The
 * Species_ functions read the record into a local for each call, while the SpeciesData_ ones work
 * on a record the caller keeps, which saves repeated archive reads. Both decode through
 * SpeciesData_GetValue. An absent record is all zeros, so value readers need no separate error
 * path.
 */
#include "game/data/kinds/base_stats.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kArchiveSpecies = 2;
constexpr u32 kMachineBitsOffset = 28;

// Low byte first: 0x34, 0x12 reads as 0x1234.
u32 ReadU16(const u8 *bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

u32 GenderForRatio(u32 ratio, u32 personality)
{
    switch (ratio) {
    case SPECIES_GENDER_RATIO_MALE:
        return 0;
    case SPECIES_GENDER_RATIO_FEMALE:
        return 1;
    case SPECIES_GENDER_RATIO_NONE:
        return 2;
    default:
        // With ratio 127, a low byte of 126 gives female and 127 gives male.
        return (personality & 0xFF) < ratio ? 1 : 0;
    }
}

} // namespace

bool SpeciesData_Read(u32 species, u32 form, SpeciesData *data)
{
    (void)form;
    std::memset(data, 0, sizeof *data);
    if (species > SPECIES_BAD_EGG) {
        return false;
    }
    if (Archive_ReadMemberUpToById(data->bytes, kArchiveSpecies, species, sizeof data->bytes) != sizeof data->bytes) {
        // A short read may already have filled part of the record, so it is zeroed again.
        std::memset(data, 0, sizeof *data);
        return false;
    }
    return true;
}

u32 SpeciesData_GetValue(const SpeciesData *data, u32 field)
{
    if (data == nullptr) {
        return 0;
    }
    const u8 *b = data->bytes;
    if (field <= SPECIES_VALUE_CATCH_RATE + 1) {
        return b[field]; // 0-9 sit at their own byte
    }
    if (field >= SPECIES_VALUE_EFFORT_HP && field < SPECIES_VALUE_HELD_ITEM_1) {
        // Six 2-bit amounts share the word at byte 10. Field 13 is shifted by 6, so a word of
        // 0x0040 gives 1.
        return (ReadU16(b + 10) >> (2 * (field - SPECIES_VALUE_EFFORT_HP))) & 3;
    }
    switch (field) {
    case SPECIES_VALUE_HELD_ITEM_1:
        return ReadU16(b + 12);
    case SPECIES_VALUE_HELD_ITEM_2:
        return ReadU16(b + 14);
    case SPECIES_VALUE_COLOR:
        // Byte 25 holds two values: 0x83 is color 3 with the top flag set.
        return b[25] & 0x7F;
    case SPECIES_VALUE_NO_FLIP:
        return b[25] >> 7;
    default:
        // 18-26 are the bytes 16-24.
        return field < SPECIES_VALUE_COLOR ? b[field - 2] : 0;
    }
}

u32 SpeciesData_GetGender(const SpeciesData *data, u32 species, u32 personality)
{
    (void)species;
    return GenderForRatio(SpeciesData_GetValue(data, SPECIES_VALUE_GENDER_RATIO), personality);
}

SpeciesData *SpeciesData_NewWithForm(u32 species, u32 form, u32 heapId)
{
    // Read into a local first, so an absent record costs no heap block.
    SpeciesData read;
    if (!SpeciesData_Read(species, form, &read)) {
        return nullptr;
    }
    auto *data = static_cast<SpeciesData *>(Heap_AllocFromHead(heapId, sizeof(SpeciesData)));
    if (data != nullptr) {
        *data = read;
    }
    return data;
}

SpeciesData *SpeciesData_New(u32 species, u32 heapId)
{
    return SpeciesData_NewWithForm(species, 0, heapId);
}

void SpeciesData_Free(SpeciesData *data)
{
    if (data != nullptr) {
        Heap_Free(data);
    }
}

u32 Species_GetFormValue(u32 species, u32 form, u32 field)
{
    SpeciesData data;
    // The result can be ignored because a failed read leaves zeroed data, which yields 0 for any
    // field.
    SpeciesData_Read(species, form, &data);
    return SpeciesData_GetValue(&data, field);
}

u32 Species_GetValue(u32 species, u32 field)
{
    return Species_GetFormValue(species, 0, field);
}

u32 Species_GetGenderForPersonality(u32 species, u32 personality)
{
    return GenderForRatio(Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO), personality);
}

bool Species_CanLearnTm(u32 species, u32 form, u32 machine)
{
    SpeciesData data;
    // The range check must come before the bit lookup, and the read must succeed before data is
    // used.
    if (species == SPECIES_EGG || machine >= SPECIES_MACHINE_COUNT || !SpeciesData_Read(species, form, &data)) {
        return false;
    }
    // One bit per machine, lowest bit first: machine 10 is bit 2 of byte 29. Machine 99 falls in
    // byte 40, still inside the record.
    return (data.bytes[kMachineBitsOffset + machine / 8] >> (machine % 8)) & 1;
}
