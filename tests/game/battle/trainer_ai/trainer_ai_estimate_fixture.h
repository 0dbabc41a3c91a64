#pragma once
// The plain battlers (stats 100, level 50, 100 of 100 HP) with types that
// meet no row of the chart (9), the AI's record aimed from battler 0 at
// battler 1 with full damage rolls, and AI commands run on programs laid
// out word by word: the command starts at word kStart, between words that
// are never read, so that a jump's base and its landing are visible.
#include "../engine/plain_battlers_fixture.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/type_chart.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"

#include <vector>

namespace test {

inline constexpr u32 kNoChartType = 9;

class TrainerAIEstimateFixture : public PlainBattlersFixture {
protected:
    using Handler = void (*)(BattleSystem *, BattleContext *);
    static constexpr u32 kStart = 3;
    static constexpr u32 kFiller = 0xDEAD'BEEF;
    static constexpr u32 kRoomAfter = 16;

    std::vector<u32> program_;

    void SetUp() override
    {
        PlainBattlersFixture::SetUp();
        Fresh();
    }

    // A single battle of plain battlers again; the move and item tables stay.
    void Fresh()
    {
        Single();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
            Types(b, kNoChartType, kNoChartType);
            c_->effectiveSpeed[b] = 100;
            c_->lastMoveUsed[b] = 0;
            c_->partySlot[b] = 0;
            c_->lastAttackerOf[b] = BATTLE_NO_BATTLER;
        }
        c_->fieldConditions = 0;
        c_->sideConditions[0] = c_->sideConditions[1] = 0;
        c_->battleFlags = 0;
        c_->powerFactor = 10;
        TrainerAIState &ai = Ai();
        ai = {};
        ai.attacker = 0;
        ai.defender = 1;
        std::fill(std::begin(ai.damageRolls), std::end(ai.damageRolls), 100);
    }

    TrainerAIState &Ai() { return c_->aiArea.state; }

    void Types(u32 battler, u32 type1, u32 type2)
    {
        B(battler).type1 = static_cast<u8>(type1);
        B(battler).type2 = static_cast<u8>(type2);
    }

    // The attacker's moves, and the slot evaluated with its move current.
    void Moves(u32 battler, const std::vector<u16> &moves)
    {
        u32 slot = 0;
        for (u16 move : moves) {
            B(battler).moves[slot++] = move;
        }
        while (slot < 4) {
            B(battler).moves[slot++] = 0;
        }
    }
    void Evaluate(u32 slot)
    {
        Ai().moveSlot = static_cast<u8>(slot);
        Ai().currentMove = B(Ai().attacker).moves[slot];
    }

    // The command (opcode and operands) at kStart with room around it for
    // the jumps, the position at its opcode.
    void Load(const std::vector<u32> &command)
    {
        program_.assign(kStart, kFiller);
        program_.insert(program_.end(), command.begin(), command.end());
        program_.insert(program_.end(), kRoomAfter, kFiller);
        c_->aiProgram = program_.data();
        c_->aiProgramWords = static_cast<u32>(program_.size());
        c_->aiPosition = kStart;
    }
    // The command run once; the position it leaves.
    u32 Exec(Handler handler, const std::vector<u32> &command)
    {
        Load(command);
        handler(&system_, c_);
        return c_->aiPosition;
    }
    // Where a command of that many words continues: after it, or after it
    // and the offset.
    static u32 Next(u32 words) { return kStart + words; }
    static u32 Jumped(u32 words, s32 offset) { return kStart + words + static_cast<u32>(offset); }

    // The battle's own formula and chart for the attacker's use against the
    // defender with that power and type (0: the move's), as an estimate at
    // 100 % would give it.
    s32 Formula(u32 move, u32 power = 0, u32 type = 0, u32 user = 0, u32 defender = 1)
    {
        s32 damage = BattleRules_CalcBaseDamage(&system_, c_, move, c_->sideConditions[defender & 1],
            c_->fieldConditions, power, type, user, defender, 1);
        u32 flags = 0;
        return BattleRules_ApplyTypeEffectiveness(&system_, c_, move, type, user, defender, damage, &flags);
    }

    // Draws since the generator was at that state (up to 64).
    u32 DrawsSince(u32 state) const
    {
        for (u32 n = 0; n < 64; n++) {
            if (state == system_.randomState) {
                return n;
            }
            state = NextState(state);
        }
        return 64;
    }

    // A party creature with HP, moves, individual values, ability and item.
    struct Reserve {
        u32 kind = 25;
        u32 hp = 20;
        std::vector<u32> moves;
        u32 individualValue = 0;
        u32 ability = 0;
        u32 item = 0;
        bool egg = false;
        u32 level = 10;
        u32 stats = 0; // attack to special defense, when not 0
    };
    void Party(u32 battler, const std::vector<Reserve> &reserves)
    {
        ::Party *party = Party_New(HEAP_ID_APPLICATION);
        for (const Reserve &r : reserves) {
            CreatureRecord creature = MakeBattler({ .species = r.kind, .hp = r.hp, .level = r.level, .egg = r.egg });
            for (u32 n = 0; r.stats != 0 && n < 5; n++) {
                Creature_SetValue(&creature, CREATURE_VALUE_ATTACK + n, &r.stats);
            }
            for (u32 slot = 0; slot < r.moves.size() && slot < 4; slot++) {
                Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + slot, &r.moves[slot]);
            }
            for (u32 n = 0; n < 6; n++) {
                Creature_SetValue(&creature, CREATURE_VALUE_IV_HP + n, &r.individualValue);
            }
            Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &r.ability);
            Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &r.item);
            Party_AddCreature(party, &creature);
        }
        system_.parties[battler] = party;
    }
};

} // namespace test
