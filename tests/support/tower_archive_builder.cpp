/*
 * Turns plain field structs into the little-endian bytes of trainer and set members and writes
 * them as whole game archives. The record functions only build bytes; the archive writers call
 * them once per struct, in vector order, so a struct's position becomes its member index, which is
 * the number a trainer's set ids use. Nothing checks that those ids exist in the set table. The
 * default tree goes through the same writers, so it shares their layout.
 */
#include "support/tower_archive_builder.h"

#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"
#include "game/system/files/archive.h"

#include <algorithm>

namespace test {

namespace {

// Appends the low byte first and drops bits above 15, so 0x12345 is stored as 45 23.
void Put16(std::vector<u8> &bytes, u32 value)
{
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

} // namespace

std::vector<u8> TowerSetRecord(const TowerSetFields &fields)
{
    std::vector<u8> bytes;
    Put16(bytes, fields.species);
    for (u16 move : fields.moves) {
        Put16(bytes, move);
    }
    bytes.push_back(fields.effortMask);
    bytes.push_back(fields.nature);
    Put16(bytes, fields.item);
    Put16(bytes, fields.form);
    // The fields above fill exactly 16 bytes. A smaller length cuts the tail (10 ends the record
    // after the nature), a larger one pads with zeros, and a negative one counts as 0 and leaves
    // an empty member.
    bytes.resize(static_cast<std::size_t>(std::max(fields.length, 0)));
    return bytes;
}

std::vector<u8> TowerTrainerRecord(const TowerTrainerFields &fields)
{
    std::vector<u8> bytes;
    Put16(bytes, fields.trainerClass);
    // A count of 0 or more is written as given: 5 with two ids yields an 8-byte member that claims
    // five.
    Put16(bytes, fields.statedCount < 0 ? static_cast<u32>(fields.setIds.size()) : static_cast<u32>(fields.statedCount));
    for (u16 id : fields.setIds) {
        Put16(bytes, id);
    }
    return bytes;
}

void WriteFacilitySetArchive(u32 archive, const std::vector<TowerSetFields> &sets)
{
    std::vector<Bytes> members;
    for (const TowerSetFields &set : sets) {
        members.push_back(TowerSetRecord(set));
    }
    WriteGameArchive(archive, members);
}

void WriteTowerArchives(const std::vector<TowerTrainerFields> &trainers, const std::vector<TowerSetFields> &sets,
    u32 trainerArchive, u32 setArchive)
{
    std::vector<Bytes> trainerMembers;
    for (const TowerTrainerFields &trainer : trainers) {
        trainerMembers.push_back(TowerTrainerRecord(trainer));
    }
    WriteGameArchive(trainerArchive, trainerMembers);
    WriteFacilitySetArchive(setArchive, sets);
}

void WriteFacilityNamesAndSpecies(u8 growthRate)
{
    std::vector<Bytes> species;
    for (u32 i = 0; i < 495; ++i) {
        SpeciesFields fields;
        fields.growthRate = growthRate;
        fields.abilities = { static_cast<u8>(10 + i % 50), static_cast<u8>(i % 2 == 1 ? 100 + i % 50 : 0) };
        species.push_back(SpeciesRecord(fields));
    }
    WriteGameArchive(2, species);
    std::vector<Codes> names;
    for (u32 i = 0; i < 310; ++i) {
        names.push_back(GameText(Numbered("T", i)));
    }
    std::vector<Codes> speciesNames;
    for (u32 i = 0; i < 495; ++i) {
        speciesNames.push_back(GameText(Numbered("S", i)));
    }
    WriteMessageArchive(Archive_GetPath(26),
        { { 21, BuildMessageBank(names, 0x2222) }, { 412, BuildMessageBank(speciesNames, 0x3333) } });
}

void WriteDefaultTowerArchives()
{
    std::vector<TowerSetFields> sets;
    for (u16 i = 0; i < 40; ++i) {
        sets.push_back({ .species = static_cast<u16>(i + 1), .moves = { static_cast<u16>(i + 1), 0, 0, 0 },
            .effortMask = 0x03, .nature = static_cast<u8>(i % 25), .item = static_cast<u16>(i + 1) });
    }
    std::vector<TowerTrainerFields> trainers;
    for (u16 id = 0; id < 310; ++id) {
        TowerTrainerFields trainer { .trainerClass = static_cast<u16>(id % 95) };
        for (u16 j = 0; j < 8; ++j) {
            // Neighbouring trainers share four sets: id 1 holds 4-11, id 2 holds 8-15. The highest
            // index is 4 * 7 + 7 = 35, so the modulo never wraps and sets 36-39 belong to no
            // trainer.
            trainer.setIds.push_back(static_cast<u16>((4 * (id % 8) + j) % 40));
        }
        trainers.push_back(trainer);
    }
    WriteTowerArchives(trainers, sets);
    // Changes the table in place, so this must come after the first write; set indices stay the
    // same, which lets the trainers be reused.
    for (TowerSetFields &set : sets) {
        set.species = static_cast<u16>(set.species + 100);
    }
    WriteTowerArchives(trainers, sets, 134, 135);
    std::vector<TowerSetFields> setsC;
    for (u16 i = 0; i < 478; ++i) {
        // Moves and effort mask keep the struct's defaults. With i at most 477 the species ends at
        // 478, while items repeat after 90 sets.
        setsC.push_back({ .species = static_cast<u16>(1 + i % 480), .nature = static_cast<u8>(i % 25),
            .item = static_cast<u16>(1 + i % 90) });
    }
    WriteFacilitySetArchive(180, setsC);
}

} // namespace test
