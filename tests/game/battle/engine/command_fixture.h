#pragma once
// The plain battlers' fixture with what the display commands and the
// faint rules need: the display commands sent (read back from the ring to
// the displays), and parties of creatures for the battlers.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "plain_battlers_fixture.h"

#include <vector>

namespace test {

struct SentCommand {
    u32 battler;
    u32 command;
    std::vector<u8> payload;
    u32 Field(u32 offset, u32 width) const
    {
        u32 value = 0;
        for (u32 i = 0; i < width && offset + i < payload.size(); i++) {
            value |= static_cast<u32>(payload[offset + i]) << (8 * i);
        }
        return value;
    }
};

class CommandFixture : public PlainBattlersFixture {
protected:
    Party *parties_[BATTLE_MAX_BATTLERS] {};

    void TearDown() override
    {
        for (Party *&party : parties_) {
            if (party != nullptr) {
                Heap_Free(party);
                party = nullptr;
            }
        }
        PlainBattlersFixture::TearDown();
    }

    // The commands sent since the last call, oldest first.
    std::vector<SentCommand> Sent()
    {
        std::vector<SentCommand> sent;
        while (const u8 *message = BattleRing_Peek(&system_.queue1)) {
            const u32 size = message[2] | (message[3] << 8);
            const u8 *p = message + BATTLE_RING_HEADER_SIZE;
            sent.push_back({ message[1], p[0], std::vector<u8>(p, p + size) });
            BattleRing_Advance(&system_.queue1);
        }
        std::memset(c_->pendingCommands, 0, sizeof c_->pendingCommands);
        return sent;
    }
    std::vector<std::pair<u32, u32>> SentPairs()
    {
        std::vector<std::pair<u32, u32>> pairs;
        for (const SentCommand &s : Sent()) {
            pairs.emplace_back(s.battler, s.command);
        }
        return pairs;
    }

    // The party of a battler's own (battler i uses party i): creatures of
    // the given HP, species 1 (0 an empty slot).
    Party *GiveParty(u32 battler, std::initializer_list<u32> hps)
    {
        if (parties_[battler] == nullptr) {
            parties_[battler] = Party_New(HEAP_ID_APPLICATION);
        }
        for (u32 hp : hps) {
            CreatureRecord creature = MakeBattler({ .species = 1, .hp = hp });
            Party_AddCreature(parties_[battler], &creature);
        }
        system_.parties[battler] = parties_[battler];
        return parties_[battler];
    }
};

} // namespace test
