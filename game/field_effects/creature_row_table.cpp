#include "game/field_effects/creature_row_table.h"

namespace {

constexpr u32 kItemFormSpecies = 487;

// No row is known: species 0's row stands for all of them.
constexpr u16 kUnknownRow[2] = { 0, 0 };

const u16 *Row(u32 species)
{
    (void)species;
    return kUnknownRow;
}

} // namespace

u32 SpeciesTable_GetFirst(u32 species)
{
    return species < SPECIES_TABLE_ROWS ? Row(species)[0] : 0;
}

u32 SpeciesTable_GetSecond(u32 species, u32 form)
{
    if (species >= SPECIES_TABLE_ROWS || (species == kItemFormSpecies && form == 1)) {
        return 0;
    }
    return Row(species)[1];
}
