/*
 * Reads a species' member into a stack buffer, then copies the entries that pass the checks into
 * the caller's struct, packed from index 0. The struct is zeroed first, so each early return
 * leaves it empty.
 */
#include "game/data/kinds/evolution_data.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"

#include <cstring>

namespace {

constexpr u32 kArchiveEvolutions = 34;

u16 ReadU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

} // namespace

u32 EvolutionData_Load(u32 species, EvolutionData *data)
{
    std::memset(data, 0, sizeof *data);
    u8 bytes[EVOLUTION_DATA_SIZE];
    if (species > SPECIES_COUNT
        || Archive_ReadMemberUpToById(bytes, kArchiveEvolutions, species, sizeof bytes) != sizeof bytes) {
        return 0;
    }
    u32 count = 0;
    for (u32 i = 0; i < EVOLUTION_ENTRY_COUNT; i++) {
        EvolutionEntry entry = { ReadU16(bytes + 6 * i), ReadU16(bytes + 6 * i + 2), ReadU16(bytes + 6 * i + 4) };
        if (entry.method == 0) {
            break;
        }
        // A dropped entry leaves no gap: if the second of three is bad, the third lands in
        // entries[1] and the count is 2.
        if (entry.method <= EVOLUTION_METHOD_MAX && entry.species >= 1 && entry.species <= SPECIES_COUNT) {
            data->entries[count++] = entry;
        }
    }
    return count;
}
