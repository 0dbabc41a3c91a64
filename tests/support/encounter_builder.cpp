/*
 * Serialises test values into byte layouts with fixed offsets. Each builder sizes a zeroed buffer
 * first and then stores values at computed positions, so whatever is not stored reads as zero.
 */
#include "support/encounter_builder.h"

#include "support/archive_builder.h"

namespace test {

namespace {

// Fills an 8-byte slot: levels in bytes 0 and 1, species from byte 4. Bytes 2 and 3 are not
// touched and keep the buffer's zeros.
void PutRange(std::vector<u8> &bytes, size_t offset, const EncounterRange &range)
{
    bytes[offset] = range.levelA;
    bytes[offset + 1] = range.levelB;
    PutU32(bytes, offset + 4, range.species);
}

} // namespace

std::vector<u8> BuildEncounterTable(const EncounterTableParts &parts)
{
    // The size is where the last rod block ends: 292 + 3 * 44 = 424. Bytes 148-159 and 248-291 are
    // never stored and stay zero.
    std::vector<u8> bytes(424, 0);
    PutU32(bytes, 0, parts.landRate);
    for (size_t i = 0; i < 12; i++) {
        PutU32(bytes, 4 + 8 * i, parts.landLevel[i]);
        PutU32(bytes, 8 + 8 * i, parts.landSpecies[i]);
    }
    for (size_t i = 0; i < 2; i++) {
        PutU32(bytes, 100 + 4 * i, parts.swarm[i]);
        PutU32(bytes, 108 + 4 * i, parts.day[i]);
        PutU32(bytes, 116 + 4 * i, parts.night[i]);
    }
    for (size_t i = 0; i < 4; i++) {
        PutU32(bytes, 124 + 4 * i, parts.radar[i]);
    }
    PutU32(bytes, 140, parts.form422);
    PutU32(bytes, 144, parts.form423);
    PutU32(bytes, 160, parts.letterForm);
    for (size_t g = 0; g < 5; g++) {
        PutU32(bytes, 164 + 8 * g, parts.secondSlot[g][0]);
        PutU32(bytes, 168 + 8 * g, parts.secondSlot[g][1]);
    }
    PutU32(bytes, 204, parts.waterRate);
    for (size_t i = 0; i < 5; i++) {
        PutRange(bytes, 208 + 8 * i, parts.water[i]);
    }
    for (size_t r = 0; r < 3; r++) {
        // A rod block is a 4-byte rate and five 8-byte ranges, 44 bytes. Rod 2 has its rate at 380
        // and its last range at 416.
        PutU32(bytes, 292 + 44 * r, parts.rodRate[r]);
        for (size_t i = 0; i < 5; i++) {
            PutRange(bytes, 296 + 44 * r + 8 * i, parts.rods[r][i]);
        }
    }
    return bytes;
}

std::vector<u8> BuildWordList(const std::vector<u32> &values)
{
    std::vector<u8> bytes(4 * values.size(), 0);
    for (size_t i = 0; i < values.size(); i++) {
        PutU32(bytes, 4 * i, values[i]);
    }
    return bytes;
}

std::vector<u8> BuildFishingSpots(const std::vector<u32> &groupSizes, const std::vector<u16> &keys)
{
    // Group sizes {3, 1} with four keys take 4 + 8 + 8 = 20 bytes, with the keys starting at 12.
    std::vector<u8> bytes(4 + 4 * groupSizes.size() + 2 * keys.size(), 0);
    PutU32(bytes, 0, static_cast<u32>(groupSizes.size()));
    for (size_t i = 0; i < groupSizes.size(); i++) {
        PutU32(bytes, 4 + 4 * i, groupSizes[i]);
    }
    const size_t keysAt = 4 + 4 * groupSizes.size();
    for (size_t i = 0; i < keys.size(); i++) {
        PutU16(bytes, keysAt + 2 * i, keys[i]);
    }
    return bytes;
}

} // namespace test
