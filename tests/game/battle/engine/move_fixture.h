#pragma once
// A script fixture with the standard sub-scripts, moves written into the
// context's move table, held items in an item table of the test's own and
// the battle's random numbers steered to a wanted next value.
#include "game/battle/engine/battle_script.h"
#include "game/data/items/item_data.h"
#include "script_fixture.h"
#include "support/game_data_builder.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace test {

struct MoveRow {
    u32 power = 0;
    u32 type = 0;
    u32 accuracy = 0;
    u32 range = 0;
    u32 flags = 0;
    u32 effect = 0;
    u32 moveClass = 0;
};

class MoveFixture : public ScriptFixture {
protected:
    // Wishes on the low bits of a few draws depend on the low bits of the
    // state alone: past this many states a wish is not to be had.
    static constexpr u32 kSeedSearch = 1u << 26;

    std::unique_ptr<ItemTable> items_ = std::make_unique<ItemTable>();

    void SetUp() override
    {
        ScriptFixture::SetUp();
        subs_ = StandardSubScripts();
        WriteSubs();
        c_->critMultiplier = 1;
        c_->powerFactor = 10;
        c_->aiArea.itemTable = items_.get();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            BattlerRecord &r = c_->battlers[b];
            r.hp = 100;
            r.maxHp = 100;
            r.level = 10;
            r.attack = r.defense = 50;
            for (s8 &stage : r.statStages) {
                stage = 6;
            }
            c_->speedOrder[b] = static_cast<u8>(b);
            c_->lastAttackerOf[b] = BATTLE_NO_BATTLER;
            c_->actions[b].target = static_cast<s32>(b ^ 1);
        }
        c_->attacker = 0;
        c_->defender = 1;
    }

    void TearDown() override
    {
        c_->aiArea.itemTable = nullptr;
        ScriptFixture::TearDown();
    }

    void SetMove(u32 move, const MoveRow &row)
    {
        u8 *bytes = c_->aiArea.moveTable[move].bytes;
        std::memset(bytes, 0, MOVE_DATA_SIZE);
        bytes[0] = static_cast<u8>(row.effect);
        bytes[1] = static_cast<u8>(row.effect >> 8);
        bytes[2] = static_cast<u8>(row.moveClass);
        bytes[3] = static_cast<u8>(row.power);
        bytes[4] = static_cast<u8>(row.type);
        bytes[5] = static_cast<u8>(row.accuracy);
        bytes[8] = static_cast<u8>(row.range);
        bytes[9] = static_cast<u8>(row.range >> 8);
        bytes[11] = static_cast<u8>(row.flags);
    }

    // The battler holds an item with the hold effect and its power.
    void Hold(u32 battler, u32 holdEffect, u32 power = 0)
    {
        const u32 item = 100 + battler;
        const Bytes record = ItemRecord({ { ITEM_PARAM_HOLD_EFFECT, static_cast<s32>(holdEffect) },
            { ITEM_PARAM_HOLD_EFFECT_POWER, static_cast<s32>(power) } });
        std::memcpy(items_->records[item].bytes, record.data(), ITEM_DATA_SIZE);
        c_->battlers[battler].heldItem = static_cast<u16>(item);
    }

    // A generator state whose next draw satisfies the wish.
    void NextRandom(const std::function<bool(u16)> &wish)
    {
        for (u32 seed = 0; seed < kSeedSearch; seed++) {
            const u32 next = seed * 1'103'515'245u + 24'691u;
            if (wish(static_cast<u16>(next >> 16))) {
                system_.randomState = seed;
                return;
            }
        }
        ADD_FAILURE() << "no generator state gives the wished draw";
    }

    // A state whose next draws satisfy the wishes in turn.
    void NextRandoms(const std::vector<std::function<bool(u16)>> &wishes)
    {
        for (u32 seed = 0; seed < kSeedSearch; seed++) {
            u32 state = seed;
            bool all = true;
            for (const auto &wish : wishes) {
                state = state * 1'103'515'245u + 24'691u;
                if (!wish(static_cast<u16>(state >> 16))) {
                    all = false;
                    break;
                }
            }
            if (all) {
                system_.randomState = seed;
                return;
            }
        }
        ADD_FAILURE() << "no generator state gives the wished draws";
    }

    u32 Loaded() const { return static_cast<u32>(c_->scriptMember); }
};

} // namespace test
