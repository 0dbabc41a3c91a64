#pragma once
// The script fixture with what the rules routines read: moves written into
// the context's move table, held items with their hold effects in an item
// table, living battlers, and the battle's generator seeded so that a draw
// falls where a case needs it. Draws are counted by the generator's state.
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "script_fixture.h"
#include "support/game_data_builder.h"

#include <functional>
#include <map>
#include <vector>

namespace test {

struct MoveRow {
    u32 effect = 0;
    u32 power = 0;
    u32 type = 0;
    u32 chance = 0;
    u32 flags = 0;
    u32 category = 0;
};

class EffectsFixture : public ScriptFixture {
protected:
    static constexpr u32 kItemArchive = 15;

    void SetUp() override
    {
        ScriptFixture::SetUp();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Alive(b, 100);
            c_->speedOrder[b] = static_cast<u8>(b);
            c_->actionOrder[b] = static_cast<u8>(b);
            c_->partySlot[b] = 0;
        }
        c_->attacker = 0;
        c_->defender = 1;
        // Each side keeps a creature able to fight: a battler at 0 HP ends
        // no battle.
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Party *party = Party_New(HEAP_ID_APPLICATION);
            const CreatureRecord creature = MakeBattler({ .species = 25 });
            Party_AddCreature(party, &creature);
            system_.parties[b] = party;
        }
    }

    void Alive(u32 b, s32 hp, u32 maxHp = 100)
    {
        c_->battlers[b].hp = hp;
        c_->battlers[b].maxHp = maxHp;
    }

    void Move(u32 move, const MoveRow &row)
    {
        u8 *bytes = c_->aiArea.moveTable[move].bytes;
        bytes[0] = static_cast<u8>(row.effect);
        bytes[1] = static_cast<u8>(row.effect >> 8);
        bytes[2] = static_cast<u8>(row.category);
        bytes[3] = static_cast<u8>(row.power);
        bytes[4] = static_cast<u8>(row.type);
        bytes[7] = static_cast<u8>(row.chance);
        bytes[11] = static_cast<u8>(row.flags);
    }

    // Items by number with their hold effect and power; the others empty.
    void Items(const std::map<u32, std::pair<s32, s32>> &items)
    {
        u32 members = 0;
        for (u32 i = 0; i < ITEM_COUNT; i++) {
            members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<Bytes> records(members, ItemRecord({}));
        for (const auto &[item, effect] : items) {
            records[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)] = ItemRecord(
                { { ITEM_PARAM_HOLD_EFFECT, effect.first }, { ITEM_PARAM_HOLD_EFFECT_POWER, effect.second } });
        }
        WriteGameArchive(kItemArchive, records);
        c_->aiArea.itemTable = ItemTable_Load(HEAP_ID_APPLICATION);
    }

    static u16 Draw(u32 *state)
    {
        *state = *state * 1'103'515'245u + 24'691u;
        return static_cast<u16>(*state >> 16);
    }

    // Seeds the generator with the first seed whose next draws pass the
    // test (one value per draw).
    void SeedFor(const std::function<bool(const std::vector<u16> &)> &wanted, u32 draws = 1)
    {
        for (u32 seed = 1; seed < 1'000'000; seed++) {
            u32 state = seed;
            std::vector<u16> values;
            for (u32 i = 0; i < draws; i++) {
                values.push_back(Draw(&state));
            }
            if (wanted(values)) {
                system_.randomState = seed;
                return;
            }
        }
        ADD_FAILURE() << "no seed found";
    }

    // The draws made since the state was seed (up to 64).
    u32 DrawsSince(u32 seed) const
    {
        u32 state = seed;
        for (u32 n = 0; n < 64; n++) {
            if (state == system_.randomState) {
                return n;
            }
            Draw(&state);
        }
        return 64;
    }
};

} // namespace test
