#pragma once
// One routine of the built-in AI program scored on the plain battlers:
// types that meet no row of the chart, every battler's ability recorded as
// 1 (so that no load guesses), the move under test in the attacker's slot
// 0, and the routine's draws scripted by the generator state it starts
// from. A row's result is the change of slot 0's score, the draws the
// routine made over all slots and whether it fled.
#include "../trainer_ai_choice_fixture.h"
#include "game/battle/trainer_ai/trainer_ai.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kPlainType = 9;
inline constexpr u32 kPlainAbility = 1;

// A scripted draw: the low 8 bits of the random number lie in lo-hi.
struct AiDraw {
    u32 lo;
    u32 hi;
};
inline constexpr AiDraw DrawAt(u32 value)
{
    return { value, value };
}

struct RoutineResult {
    s32 delta = 0;
    u32 draws = 0;
    bool fled = false;
};

class ScoredRoutineFixture : public TrainerAIChoiceFixture {
protected:
    void SetUp() override
    {
        TrainerAIChoiceFixture::SetUp();
        TrainerAI_SetProgramForTests(nullptr, 0);
        TrainerAI_AttachProgram(c_);
        Fresh();
    }

public:
    // The plain battlers again, each knowing the fixture's move, with
    // distinct speeds (battler 3 first), empty parties and a clear field.
    void Fresh()
    {
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
            Moves(b, { kAiMove });
            Types(b, kPlainType, kPlainType);
            Ability(b, kPlainAbility);
            B(b).speed = static_cast<u16>(100 + 10 * b);
            c_->aiArea.state.knownItems[b] = 0;
            c_->lastMoveUsed[b] = 0;
            Party_Init(&parties_[b]);
        }
        c_->fieldConditions = 0;
        c_->sideConditions[0] = c_->sideConditions[1] = 0;
        c_->absentMask = 0;
        c_->turnCount = 0;
    }
    void Types(u32 battler, u32 first, u32 second)
    {
        B(battler).type1 = static_cast<u8>(first);
        B(battler).type2 = static_cast<u8>(second);
    }
    // The ability as the battler has it and as the AI has recorded it.
    void Ability(u32 battler, u32 ability)
    {
        B(battler).ability = static_cast<u8>(ability);
        c_->aiArea.state.knownAbilities[battler] = static_cast<u8>(ability);
    }
    void Hp(u32 battler, s32 percent)
    {
        B(battler).maxHp = 100;
        B(battler).hp = percent;
    }
    // Speed ranks 0 (first) to 3 by battler.
    void Ranks(std::initializer_list<u32> rankOfBattler)
    {
        u32 b = 0;
        for (u32 rank : rankOfBattler) {
            B(b++).speed = static_cast<u16>(400 - 50 * rank);
        }
    }
    // A reserve creature behind the battler.
    void Reserve(u32 battler)
    {
        if (BattleSystem_GetPartyCount(&system_, battler) == 0) {
            AddToParty(battler, { 1, 20 });
        }
        AddToParty(battler, { 2, 20 });
    }

    // The move in the attacker's slot 0 (with the data given) and the
    // others it knows after it.
    void Use(u32 attacker, u32 move, const MoveFields &fields, std::initializer_list<u32> others = {})
    {
        SetMove(move, fields);
        BattlerRecord &r = B(attacker);
        for (u32 i = 0; i < 4; i++) {
            r.moves[i] = 0;
            r.pp[i] = 0;
        }
        r.moves[0] = static_cast<u16>(move);
        r.pp[0] = 10;
        u32 slot = 1;
        for (u32 other : others) {
            r.moves[slot] = static_cast<u16>(other);
            r.pp[slot] = 10;
            slot++;
        }
    }

    // Routine `routine` over the attacker's slots against the defender,
    // from a generator state whose next draws are the scripted ones.
    RoutineResult Score(u32 routine, const std::vector<AiDraw> &draws, u32 attacker = 1, u32 defender = 0)
    {
        TrainerAIState &s = c_->aiArea.state;
        s.attacker = static_cast<u8>(attacker);
        s.defender = static_cast<u8>(defender);
        TrainerAI_Init(&system_, c_, attacker, 0xF);
        const s32 before = s.scores[0];
        const u32 start = StateFor(draws);
        system_.randomState = start;
        s.flagIndex = static_cast<u8>(routine);
        s.moveSlot = 0;
        s.state = 0;
        TrainerAI_RunRoutine(&system_, c_);
        return { s.scores[0] - before, DrawsSince(start), (s.status & 2) != 0 };
    }

    // A generator state whose next draws fall in the ranges. Only the low
    // 24 bits of the state decide the low 8 bits of the numbers drawn.
    static u32 StateFor(const std::vector<AiDraw> &draws)
    {
        for (u32 state = 0; state < (1u << 24); state++) {
            u32 x = state;
            bool fits = true;
            for (const AiDraw &d : draws) {
                x = x * 1'103'515'245u + 24'691u;
                const u32 low = (x >> 16) & 0xFF;
                if (low < d.lo || low > d.hi) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                return state;
            }
        }
        ADD_FAILURE() << "no state gives these draws";
        return 0;
    }
};

// A row of a routine's table: the set-up on the fixture (after the plain
// battlers and the move), the draws, and what the routine makes of them.
struct RoutineRow {
    std::string name;
    std::function<void()> set;
    std::vector<AiDraw> draws;
    s32 delta;
    u32 drawCount;
};

} // namespace test
