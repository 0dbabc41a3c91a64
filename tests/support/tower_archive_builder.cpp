#include "support/tower_archive_builder.h"

#include "support/game_data_builder.h"

namespace test {

namespace {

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
    return bytes;
}

std::vector<u8> TowerTrainerRecord(const TowerTrainerFields &fields)
{
    std::vector<u8> bytes;
    Put16(bytes, fields.trainerClass);
    Put16(bytes, fields.statedCount < 0 ? static_cast<u32>(fields.setIds.size()) : static_cast<u32>(fields.statedCount));
    for (u16 id : fields.setIds) {
        Put16(bytes, id);
    }
    return bytes;
}

void WriteTowerArchives(const std::vector<TowerTrainerFields> &trainers, const std::vector<TowerSetFields> &sets)
{
    std::vector<Bytes> trainerMembers;
    for (const TowerTrainerFields &trainer : trainers) {
        trainerMembers.push_back(TowerTrainerRecord(trainer));
    }
    std::vector<Bytes> setMembers;
    for (const TowerSetFields &set : sets) {
        setMembers.push_back(TowerSetRecord(set));
    }
    WriteGameArchive(178, trainerMembers);
    WriteGameArchive(179, setMembers);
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
            trainer.setIds.push_back(static_cast<u16>((4 * (id % 8) + j) % 40));
        }
        trainers.push_back(trainer);
    }
    WriteTowerArchives(trainers, sets);
}

} // namespace test
