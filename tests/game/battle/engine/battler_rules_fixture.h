#pragma once
// The script fixture with an item table and a move table of the test's
// own: battlers are given HP, speed and items by the rules tests, and the
// battle's random numbers are replayed by a copy of the generator.
#include "game/battle/battle_context.h"
#include "game/data/items/item_data.h"
#include "script_fixture.h"
#include "support/game_data_builder.h"

#include <cstring>
#include <map>
#include <memory>

namespace test {

class BattlerRulesFixture : public ScriptFixture {
protected:
    std::unique_ptr<ItemTable> items_ = std::make_unique<ItemTable>();

    void SetUp() override
    {
        ScriptFixture::SetUp();
        c_->aiArea.itemTable = items_.get();
        // The sub-scripts the rules name, each returning at once.
        for (const u32 sub : { 14u, 22u, 25u, 31u, 47u, 221u, 265u }) {
            Sub(sub, BattleScriptBuilder().Return());
        }
        for (u32 sub = 198; sub <= 215; sub++) {
            Sub(sub, BattleScriptBuilder().Return());
        }
        WriteSubs();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Live(b, 100, 100, 50);
        }
    }

    void Live(u32 battler, s32 hp, u32 maxHp, u16 speed)
    {
        BattlerRecord &r = c_->battlers[battler];
        r.hp = hp;
        r.maxHp = maxHp;
        r.speed = speed;
        for (s8 &stage : r.statStages) {
            stage = 6;
        }
    }

    // The item's record in the table, and the battler holding it.
    void Item(u32 item, const std::map<u32, s32> &params)
    {
        const Bytes record = ItemRecord(params);
        std::memcpy(items_->records[item].bytes, record.data(), ITEM_DATA_SIZE);
    }
    void Hold(u32 battler, u32 item, u32 holdEffect, u32 power = 0)
    {
        Item(item, { { ITEM_PARAM_HOLD_EFFECT, static_cast<s32>(holdEffect) },
                       { ITEM_PARAM_HOLD_EFFECT_POWER, static_cast<s32>(power) } });
        c_->battlers[battler].heldItem = static_cast<u16>(item);
    }

    void Priority(u32 move, s8 priority)
    {
        MoveFields fields;
        fields.priority = priority;
        const Bytes record = MoveRecord(fields);
        std::memcpy(c_->aiArea.moveTable[move].bytes, record.data(), MOVE_DATA_SIZE);
    }
    // A fight with the move in slot 0.
    void Fight(u32 battler, u32 move)
    {
        c_->actions[battler].kind = 1;
        c_->actions[battler].handlerStep = 13;
        c_->battlers[battler].moves[0] = static_cast<u16>(move);
        c_->chosenSlot[battler] = 0;
    }

    // The draw the battle's generator will give next.
    u16 NextDraw() const
    {
        return static_cast<u16>((system_.randomState * 1'103'515'245u + 24'691u) >> 16);
    }

    u32 Value(u32 battler, u32 id) { return BattleContext_GetBattlerValue(c_, battler, id, nullptr); }
};

} // namespace test
