/*
 * Keeps five fields as plain bytes at fixed places, found through one table that the reader and
 * the writer both search. An id missing from it reads 0 and is dropped on writing, as is an access
 * to a null record.
 */
#include "game/data/creature.h"

#include <cstring>

namespace {

struct FieldPlace {
    u32 field;
    u32 offset;
    u32 width;
};

constexpr FieldPlace kPlaces[] = {
    { CREATURE_VALUE_PERSONALITY, 0, 4 },
    { CREATURE_VALUE_SPECIES, 8, 2 },
    { CREATURE_VALUE_LANGUAGE, 10, 1 },
    { CREATURE_VALUE_GENDER, 11, 1 },
    { CREATURE_VALUE_FORM, 12, 1 },
};

const FieldPlace *PlaceOf(u32 field)
{
    for (const FieldPlace &place : kPlaces) {
        if (place.field == field) {
            return &place;
        }
    }
    return nullptr;
}

} // namespace

u32 Creature_GetValue(const CreatureRecord *creature, u32 field, void *out)
{
    const FieldPlace *place = PlaceOf(field);
    if (creature == nullptr || place == nullptr) {
        return 0;
    }
    u32 value = 0;
    // Only the field's own bytes are copied over a zeroed word, so on a little-endian host a
    // 2-byte species leaves the upper half 0.
    std::memcpy(&value, creature->bytes + place->offset, place->width);
    return value;
}

void Creature_SetValue(CreatureRecord *creature, u32 field, u32 value)
{
    const FieldPlace *place = PlaceOf(field);
    if (creature == nullptr || place == nullptr) {
        return;
    }
    // Takes the low bytes of value on a little-endian host: 0x1FF written to the one-byte form is
    // kept as 0xFF.
    std::memcpy(creature->bytes + place->offset, &value, place->width);
}

u32 Creature_GetGender(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr);
}

u32 Creature_GetForm(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
}
