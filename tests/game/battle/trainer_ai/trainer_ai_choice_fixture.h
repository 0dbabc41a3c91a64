#pragma once
// The plain battlers with a trainer AI program of the test's own: battler
// 1 (the trainer's) chooses against battler 0 with one move in slot 0;
// routine 0 runs what the test wrote. The battle's draws are counted from
// a remembered generator state.
#include "../engine/plain_battlers_fixture.h"
#include "game/battle/trainer_ai/trainer_ai.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "support/trainer_ai_program_builder.h"

#include <cstddef>
#include <vector>

namespace test {

inline constexpr u32 kAiMove = 33;

class TrainerAIChoiceFixture : public PlainBattlersFixture {
public:
    // For the set-ups that tables of cases carry.
    using PlainBattlersFixture::B;
    using PlainBattlersFixture::SetMove;
    using PlainBattlersFixture::WriteItems;
    using ScriptFixture::c_;
    using ScriptFixture::Double;
    using ScriptFixture::Single;
    using ScriptFixture::system_;

protected:
    std::vector<u32> program_;
    Party parties_[BATTLE_MAX_BATTLERS] {};

    void SetUp() override
    {
        PlainBattlersFixture::SetUp();
        SetMove(kAiMove, { .power = 40, .type = 0, .accuracy = 100, .pp = 10 });
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Moves(b, { kAiMove });
            Party_Init(&parties_[b]);
        }
        Program(TrainerAIProgramBuilder());
    }
    void TearDown() override
    {
        TrainerAI_SetProgramForTests(nullptr, 0);
        PlainBattlersFixture::TearDown();
    }

    void Program(const TrainerAIProgramBuilder &builder) { Words(builder.Build()); }
    void Words(const std::vector<u32> &words)
    {
        program_ = words;
        TrainerAI_SetProgramForTests(program_.data(), static_cast<u32>(program_.size()));
        TrainerAI_AttachProgram(c_);
    }
    // Routine 0 of the builder's commands after the label "start".
    void Routine(TrainerAIProgramBuilder builder, u32 bit = 0)
    {
        Program(builder.Routine(bit, "start"));
    }

public:
    void Moves(u32 battler, std::initializer_list<u32> moves, u8 pp = 10)
    {
        BattlerRecord &r = B(battler);
        u32 slot = 0;
        for (u32 i = 0; i < 4; i++) {
            r.moves[i] = 0;
            r.pp[i] = 0;
        }
        for (u32 move : moves) {
            r.moves[slot] = static_cast<u16>(move);
            r.pp[slot] = pp;
            slot++;
        }
    }

    // The AI flags of the battler's trainer.
    void Flags(u32 battler, u32 flags)
    {
        u8 *trainer = system_.trainers[BattleSystem_GetPartyIndex(&system_, battler)];
        for (u32 i = 0; i < 4; i++) {
            trainer[offsetof(TrainerDataRecord, aiFlags) + i] = static_cast<u8>(flags >> (8 * i));
        }
    }

    // Routine `flagIndex` over the four slots for attacker against defender.
    void Evaluate(u32 attacker = 1, u32 defender = 0, u32 flagIndex = 0)
    {
        TrainerAIState &s = c_->aiArea.state;
        s.attacker = static_cast<u8>(attacker);
        s.defender = static_cast<u8>(defender);
        TrainerAI_Init(&system_, c_, attacker, 0xF);
        s.flagIndex = static_cast<u8>(flagIndex);
        s.moveSlot = 0;
        s.state = 0;
        TrainerAI_RunRoutine(&system_, c_);
    }

    // Whether the condition command jumps: routine 0 runs it with an
    // offset to a +1 on the score of slot 0.
    bool Jumps(u32 opcode, std::vector<AiOperand> operands, u32 attacker = 1, u32 defender = 0)
    {
        operands.push_back("yes");
        Routine(TrainerAIProgramBuilder().Label("start").Op(opcode, operands).Return().Label("yes").Score(1).Return());
        Evaluate(attacker, defender);
        return c_->aiArea.state.scores[0] % 2 == 1;
    }
    // The value register after the load command ran for slot 0 (0
    // before it).
    u32 Loads(u32 opcode, std::initializer_list<AiOperand> operands)
    {
        Routine(TrainerAIProgramBuilder().Label("start").Op(opcode, operands).Return());
        Evaluate();
        return c_->aiArea.state.value;
    }

    // The generator's draws from the remembered state to now.
    u32 DrawsSince(u32 state) const
    {
        BattleSystem probe {};
        probe.randomState = state;
        for (u32 n = 0; n < 100'000; n++) {
            if (probe.randomState == system_.randomState) {
                return n;
            }
            BattleSystem_Random(&probe);
        }
        return 100'000;
    }

    void AddToParty(u32 battler, const Battler &member)
    {
        const CreatureRecord creature = MakeBattler(member);
        Party_AddCreature(&parties_[BattleSystem_GetPartyIndex(&system_, battler)], &creature);
        system_.parties[BattleSystem_GetPartyIndex(&system_, battler)] = &parties_[BattleSystem_GetPartyIndex(&system_, battler)];
    }
    CreatureRecord *Member(u32 battler, u32 slot)
    {
        return BattleSystem_GetPartyCreature(&system_, battler, slot);
    }
};

} // namespace test
