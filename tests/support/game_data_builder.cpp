/*
 * Packs field values into the binary records of species, growth curves, learnsets, evolutions,
 * moves, items, berries and regional numbers, and writes lists of such members out as a game
 * archive. The record functions only return bytes, so a test gathers them and passes the list to
 * WriteGameArchive. Fixed-size records start zeroed, which leaves unset fields and gaps at 0.
 */
#include "support/game_data_builder.h"

#include "game/system/files/archive.h"
#include "support/archive_builder.h"

namespace test {

namespace {

// Writes the value lowest bit first, and a field may run over into following bytes. Bits outside
// the field keep their value and those inside are cleared as well as set, while value bits beyond
// the width are dropped.
void SetBits(Bytes &bytes, u32 offset, u32 shift, u32 bits, u32 value)
{
    for (u32 i = 0; i < bits; i++) {
        u32 bit = shift + i;
        u8 &byte = bytes[offset + bit / 8];
        u8 mask = static_cast<u8>(1 << (bit % 8));
        byte = static_cast<u8>((value >> i) & 1 ? byte | mask : byte & ~mask);
    }
}

struct ItemPlace {
    u32 offset;
    u32 shift;
    u32 bits;
};

// Parameter -> (byte, first bit counted from that byte, width), written out
// from the format's list.
ItemPlace ItemPlaceOf(u32 param)
{
    if (param == 0) {
        return { 0, 0, 16 };
    }
    if (param == 1 || param == 2) {
        return { param + 1, 0, 8 };
    }
    if (param >= 3 && param <= 5) {
        // Parameter 5 straddles two bytes: bit 7 of byte 8, then bits 0 to 2 of byte 9. With 12 in
        // bits 0 to 4, 3 and 4 in bits 5 and 6, and 13 in bits 11 to 15, the two bytes are filled
        // exactly.
        return param == 5 ? ItemPlace { 8, 7, 4 } : ItemPlace { 8, param + 2, 1 };
    }
    if (param == 6 || param == 7) {
        return { param + 4, 0, 8 };
    }
    if (param >= 8 && param <= 11) {
        return { param - 4, 0, 8 };
    }
    if (param == 12) {
        return { 8, 0, 5 };
    }
    if (param == 13) {
        return { 8, 11, 5 };
    }
    if (param == 14) {
        return { 12, 0, 8 };
    }
    if (param >= 15 && param <= 22) {
        return { 14, param - 15, 1 };
    }
    if (param >= 23 && param <= 26) {
        return { 15, param - 23, 1 };
    }
    if (param == 27) {
        return { 15, 4, 4 };
    }
    if (param >= 28 && param <= 31) {
        // Two nibbles per byte, low one first: 28 and 29 share byte 16, 30 and 31 share byte 17.
        return { 16 + (param - 28) / 2, 4 * ((param - 28) % 2), 4 };
    }
    if (param == 32) {
        return { 18, 0, 4 };
    }
    if (param == 33) {
        return { 18, 4, 2 };
    }
    if (param == 34 || param == 35) {
        return { 18, param - 28, 1 };
    }
    if (param >= 36 && param <= 43) {
        return { 19, param - 36, 1 };
    }
    if (param >= 44 && param <= 47) {
        return { 20, param - 44, 1 };
    }
    if (param >= 48 && param <= 53) {
        return { param - 27, 0, 8 };
    }
    if (param == 54 || param == 55) {
        return { param - 27, 0, 8 };
    }
    // Larger parameters would land here too, so keys must stay within 0 to 58.
    return { param - 27, 0, 8 }; // 56-58: bytes 29-31
}

} // namespace

Bytes SpeciesRecord(const SpeciesFields &f)
{
    Bytes b(44, 0);
    for (u32 i = 0; i < 6; i++) {
        b[i] = f.baseStats[i];
        // Six 2-bit values take bytes 10 and the low half of 11; each keeps only 0 to 3.
        SetBits(b, 10, 2 * i, 2, f.effort[i]);
    }
    b[6] = f.types[0];
    b[7] = f.types[1];
    b[8] = f.catchRate;
    b[9] = f.expYield;
    PutU16(b, 12, f.heldItems[0]);
    PutU16(b, 14, f.heldItems[1]);
    b[16] = f.genderRatio;
    b[17] = f.eggCycles;
    b[18] = f.baseFriendship;
    b[19] = f.growthRate;
    b[20] = f.eggGroups[0];
    b[21] = f.eggGroups[1];
    b[22] = f.abilities[0];
    b[23] = f.abilities[1];
    b[24] = f.fleeRate;
    b[25] = static_cast<u8>((f.color & 0x7F) | (f.noFlip ? 0x80 : 0));
    for (u32 machine : f.machines) {
        // Machine 10 sets bit 2 of byte 29. The field ends with the record at byte 43, so numbers
        // must stay below 128.
        SetBits(b, 28, machine, 1, 1);
    }
    return b;
}

Bytes GrowthCurve(const std::array<u32, 101> &experience)
{
    Bytes b(4 * experience.size(), 0);
    for (size_t i = 0; i < experience.size(); i++) {
        PutU32(b, 4 * i, experience[i]);
    }
    return b;
}

Bytes LearnsetMember(const std::vector<std::pair<u32, u32>> &entries, bool end)
{
    Bytes b;
    for (const auto &[level, move] : entries) {
        // The move has the low 9 bits and must stay below 512, or it would spill into the level.
        // Level 5 with move 33 gives 0x0A21, stored as 21 0A.
        u16 entry = static_cast<u16>((level << 9) | move);
        b.push_back(static_cast<u8>(entry));
        b.push_back(static_cast<u8>(entry >> 8));
    }
    // Passing false leaves out the 0xFFFF end mark, giving a list without a terminator.
    if (end) {
        b.push_back(0xFF);
        b.push_back(0xFF);
    }
    return b;
}

Bytes EvolutionMember(const std::vector<EvolutionRow> &rows)
{
    Bytes b(44, 0);
    // Seven 6-byte rows fill 42 of the 44 bytes; further rows are ignored and missing ones stay
    // zero.
    for (size_t i = 0; i < rows.size() && i < 7; i++) {
        PutU16(b, 6 * i, rows[i].method);
        PutU16(b, 6 * i + 2, rows[i].parameter);
        PutU16(b, 6 * i + 4, rows[i].species);
    }
    return b;
}

Bytes MoveRecord(const MoveFields &f)
{
    Bytes b(16, 0);
    PutU16(b, 0, f.effect);
    b[2] = f.moveClass;
    b[3] = f.power;
    b[4] = f.type;
    b[5] = f.accuracy;
    b[6] = f.pp;
    b[7] = f.effectChance;
    PutU16(b, 8, f.range);
    b[10] = static_cast<u8>(f.priority);
    b[11] = f.flags;
    b[12] = f.contestEffect;
    b[13] = f.contestCategory;
    return b;
}

Bytes ItemRecord(const std::map<u32, s32> &params)
{
    Bytes b(36, 0);
    for (const auto &[param, value] : params) {
        ItemPlace place = ItemPlaceOf(param);
        // A negative value is stored as the low bits of its two's complement: -1 becomes 0xFF in
        // an 8-bit field and 15 in a 4-bit one.
        SetBits(b, place.offset, place.shift, place.bits, static_cast<u32>(value));
    }
    return b;
}

Bytes BerryRecord(u16 size, u8 firmness, const std::array<u8, 9> &values)
{
    Bytes b(12, 0);
    PutU16(b, 0, size);
    b[2] = firmness;
    for (size_t i = 0; i < values.size(); i++) {
        b[3 + i] = values[i];
    }
    return b;
}

Bytes RegionalIndexMember(const std::vector<u16> &speciesByNumber)
{
    // The extra slot is number 0, which stays 0, so the list's first species gets number 1: {7, 9}
    // is stored as 0, 7, 9.
    Bytes b(2 * (speciesByNumber.size() + 1), 0);
    for (size_t n = 0; n < speciesByNumber.size(); n++) {
        PutU16(b, 2 * (n + 1), speciesByNumber[n]);
    }
    return b;
}

void WriteGameArchive(u32 archiveId, const std::vector<Bytes> &members)
{
    WriteDataFile(Archive_GetPath(archiveId), BuildArchive(members));
}

} // namespace test
