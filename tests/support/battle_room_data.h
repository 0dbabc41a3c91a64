#pragma once
// Data for tests of the battle room's table and talk: bank 11's texts
// ("T<n>", the greetings "HI <stars> STARS " and entries 14 and 18 with
// their slots), species names "SP<n>" for kinds 0-29, and the 712-byte
// team block of command 106. Header-only.
#include "game/data/creature/creature.h"
#include "game/link_rooms/battle_table.h"
#include "game/system/text/message_loader.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kPartnerTrainerId = 4242;
inline constexpr int kNever = -1;

// The species of the game's party and of the partner's offer.
inline const std::vector<u32> kOwnSpecies = { 1, 4, 7, 10 };
inline const std::vector<u32> kPartnerSpecies = { 25, 26, 27 };

inline std::map<u32, std::vector<u8>> BattleRoomBanks()
{
    std::vector<Codes> texts(25);
    for (u32 i = 0; i < texts.size(); i++) {
        texts[i] = GameText("T" + std::to_string(i));
    }
    auto withSlot = [](const std::string &before, u16 slot) {
        Codes codes = GameChars(before);
        const Codes name = Placeholder(slot);
        codes.insert(codes.end(), name.begin(), name.end());
        codes.push_back(CHAR_END);
        return codes;
    };
    for (u32 stars = 0; stars <= 5; stars++) {
        texts[2 + stars] = withSlot("HI " + std::to_string(stars) + " STARS ", 0);
    }
    texts[14] = withSlot("WAITING FOR ", 0);
    texts[18] = withSlot("PICKED ", 1);
    std::vector<Codes> species(30, GameText("?"));
    for (u32 s = 0; s < species.size(); s++) {
        species[s] = GameText("SP" + std::to_string(s));
    }
    return { { BATTLE_ROOM_TABLE_MESSAGE_BANK, BuildMessageBank(texts, 0x0B0B) },
        { MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(species, 0x0412) } };
}

inline std::vector<u8> TeamBlock(const std::vector<u32> &species, u32 offered)
{
    std::vector<u8> block(BattleRoomTable_GetTeamSize(), 0);
    for (u32 i = 0; i < species.size() && i < 3; i++) {
        const CreatureRecord record = MakeCreature({ species[i] });
        std::memcpy(block.data() + i * sizeof(CreatureRecord), &record, sizeof record);
    }
    std::memcpy(block.data() + 3 * sizeof(CreatureRecord), &offered, 4);
    return block;
}

inline u32 SpeciesOf(const CreatureRecord *record)
{
    return record != nullptr ? Creature_GetValue(record, CREATURE_VALUE_SPECIES, nullptr) : 0;
}

} // namespace test
