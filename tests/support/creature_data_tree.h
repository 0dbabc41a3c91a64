#pragma once
// The data a new creature of any species is made from: species records
// (every one the given fields), growth curves (0 all zero, 1 the cube of
// the level), learnsets (none but those given), 470 moves of 10 PP and the
// species' names ("Name", and "Egg" for the egg's name 494).
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace test {

inline constexpr u32 kCreatureDataSpecies = 496;

// The archives above without the names, for a tree that writes its own
// message banks.
inline void WriteCreatureKindArchives(const SpeciesFields &fields,
    const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets = {})
{
    WriteGameArchive(2, std::vector<Bytes>(kCreatureDataSpecies, SpeciesRecord(fields)));
    std::array<u32, 101> cube {};
    for (u32 n = 0; n <= 100; n++) {
        cube[n] = n * n * n;
    }
    WriteGameArchive(3, { GrowthCurve({}), GrowthCurve(cube) });
    std::vector<Bytes> moves(kCreatureDataSpecies, LearnsetMember({}));
    for (const auto &[species, entries] : learnsets) {
        moves.at(species) = LearnsetMember(entries);
    }
    WriteGameArchive(33, moves);
    std::vector<Bytes> moveData(470, MoveRecord({ .pp = 10 }));
    moveData[0] = MoveRecord({});
    WriteGameArchive(9, moveData);
}

inline void WriteCreatureDataTree(const SpeciesFields &fields,
    const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets = {})
{
    WriteCreatureKindArchives(fields, learnsets);
    std::vector<Codes> names(kCreatureDataSpecies, GameText("Name"));
    names[494] = GameText("Egg");
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(names, 0x4321) } });
}

} // namespace test
