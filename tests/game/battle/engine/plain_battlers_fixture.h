#pragma once
// The script fixture's battle with battlers for the rules routines: plain
// records (stats 100, level 50, 100 of 100 HP, neutral stages), moves laid
// into the context's table, held items through an item table written to
// the data tree, and the seed that makes the next random number match.
#include "game/data/items/item_data.h"
#include "game/system/memory/heap.h"
#include "script_fixture.h"
#include "support/game_data_builder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace test {

class PlainBattlersFixture : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        c_->powerFactor = 10;
        c_->critMultiplier = 1;
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
            c_->lastAttackerOf[b] = BATTLE_NO_BATTLER;
        }
    }

    void TearDown() override
    {
        if (c_->aiArea.itemTable != nullptr) {
            Heap_Free(c_->aiArea.itemTable);
            c_->aiArea.itemTable = nullptr;
        }
        ScriptFixture::TearDown();
    }

    BattlerRecord &B(u32 battler) { return c_->battlers[battler]; }

    void Plain(u32 battler)
    {
        BattlerRecord &r = B(battler);
        r = {};
        r.species = 1;
        r.attack = r.defense = r.speed = r.spAttack = r.spDefense = 100;
        r.level = 50;
        r.hp = 100;
        r.maxHp = 100;
        std::memset(r.statStages, 6, sizeof r.statStages);
    }

    void SetMove(u32 move, const MoveFields &fields)
    {
        const Bytes bytes = MoveRecord(fields);
        std::memcpy(c_->aiArea.moveTable[move].bytes, bytes.data(), MOVE_DATA_SIZE);
    }

    // Item records for every member; the listed items hold their parameters.
    void WriteItems(const std::map<u32, std::map<u32, s32>> &items)
    {
        u32 members = 0;
        for (u32 i = 0; i < ITEM_COUNT; i++) {
            members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<Bytes> records(members, ItemRecord({}));
        for (const auto &[item, params] : items) {
            records[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)] = ItemRecord(params);
        }
        WriteGameArchive(BATTLE_ITEM_ARCHIVE, records);
        if (c_->aiArea.itemTable != nullptr) {
            Heap_Free(c_->aiArea.itemTable);
        }
        c_->aiArea.itemTable = ItemTable_Load(HEAP_ID_APPLICATION);
    }

    // The battler holds an item with this hold effect and power.
    void Hold(u32 battler, u32 item, s32 holdEffect, s32 power = 0)
    {
        WriteItems({ { item, { { ITEM_PARAM_HOLD_EFFECT, holdEffect }, { ITEM_PARAM_HOLD_EFFECT_POWER, power } } } });
        B(battler).heldItem = static_cast<u16>(item);
    }

    // A seed whose next battle random number satisfies the test.
    static u32 SeedWhere(const std::function<bool(u16)> &test)
    {
        for (u32 seed = 1; seed < (1u << 20); seed++) {
            BattleSystem probe {};
            probe.randomState = seed;
            if (test(BattleSystem_Random(&probe))) {
                return seed;
            }
        }
        ADD_FAILURE() << "no seed gives such a number";
        return 0;
    }
    static u32 NextState(u32 seed)
    {
        BattleSystem probe {};
        probe.randomState = seed;
        BattleSystem_Random(&probe);
        return probe.randomState;
    }
};

} // namespace test
