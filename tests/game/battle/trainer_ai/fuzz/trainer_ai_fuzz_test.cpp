// Seeded random AI programs (routine tables into or past the program,
// opcodes 0-127 with random operands, jump and list offsets of every size,
// lists with and without their end) run by both choosers on random
// battlers: no fault, no endless loop, every choice 0-4 or 255 and every
// score within 0-127. The program the game carries faces the same random
// battlers, with random moves and AI flags.
#include "../trainer_ai_choice_fixture.h"
#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "support/fuzz.h"

#include <random>

namespace {

using namespace test;

class TrainerAIFuzzTest : public test::TrainerAIChoiceFixture {
protected:
    // The fixed seed makes every run repeat the same inputs, and each test starts from it again
    // because gtest builds a new fixture object per test.
    std::mt19937 random_ { 105 };

    // Gives 0 to n - 1. The test for 0 keeps the modulo from dividing by zero.
    u32 Below(u32 n) { return n == 0 ? 0 : static_cast<u32>(random_() % n); }

    // Picks one of four sources with equal chance, so that values at the limits, small values and
    // plausible offsets turn up far more often than plain random words would give them.
    u32 Operand(u32 words)
    {
        static const u32 kEdges[] = { 0, 1, 2, 3, 4, 5, 8, 0x7F, 0x80, 0xFF, 0x100, 0x400, 0x8000, 0xFFFF, 0x7FFF'FFFF,
            0x8000'0000, 0xFFFF'FFFE, 0xFFFF'FFFF };
        switch (Below(4)) {
        case 0: return kEdges[Below(std::size(kEdges))];
        case 1: return Below(8); // selectors, kinds, stats
        // Offsets run a little past both ends of the program: for 100 words they are -104 to 103.
        case 2: return static_cast<u32>(static_cast<s32>(Below(2 * words + 8)) - static_cast<s32>(words + 4)); // offsets
        default: return static_cast<u32>(random_());
        }
    }

    std::vector<u32> Program()
    {
        // 33 to 232 words: the 32 of the routine table and at least one behind it.
        const u32 words = 33 + Below(200);
        std::vector<u32> program(words);
        for (u32 n = 0; n < TRAINER_AI_ROUTINE_COUNT; n++) {
            // Seven in eight entries lie from word 32 up to words itself, which is one past the
            // end; the rest are any 32-bit value.
            program[n] = Below(8) == 0 ? static_cast<u32>(random_()) : 32 + Below(words - 31);
        }
        // The step is left out because the body moves on by itself, at least by the opcode.
        // Operands and lists are cut where the program ends, so the last instruction may lack
        // some.
        for (u32 at = 32; at < words;) {
            const u32 opcode = Below(10) == 0 ? Below(128) : Below(TRAINER_AI_OPCODE_COUNT);
            program[at++] = opcode;
            for (u32 k = 0; k < TrainerAI_GetOperandCount(opcode) && at < words; k++) {
                program[at++] = Operand(words);
            }
            // Now and then a list, ended or not.
            if (Below(12) == 0) {
                for (u32 k = Below(4); k > 0 && at < words; k--) {
                    program[at++] = Below(600);
                }
                // One list in three gets no end word, so that a search through it runs on into
                // whatever follows.
                if (at < words && Below(3) != 0) {
                    program[at++] = TRAINER_AI_LIST_END;
                }
            }
        }
        return program;
    }

    // Fills all four battlers even for a single battle. It must come after Single or Double, whose
    // setup it builds on.
    void Battlers()
    {
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            BattlerRecord &r = B(b);
            Plain(b);
            for (u32 slot = 0; slot < 4; slot++) {
                r.moves[slot] = static_cast<u16>(Below(3) == 0 ? 0 : Below(470));
                r.pp[slot] = static_cast<u8>(Below(3));
            }
            r.hp = static_cast<s32>(Below(4) == 0 ? 0 : Below(120));
            // Puts a zero maximum before every HP percentage in one case of five. HP can also
            // exceed the maximum, with up to 119 of 100.
            r.maxHp = Below(5) == 0 ? 0 : 100;
            r.status = static_cast<u32>(random_());
            r.volatileStatus = static_cast<u32>(random_());
            r.battlerEffectFlags = static_cast<u32>(random_());
            r.counterWordA = static_cast<u32>(random_());
            r.counterWordB = static_cast<u32>(random_());
            r.ability = static_cast<u8>(Below(124));
            r.heldItem = static_cast<u16>(Below(3) == 0 ? Below(ITEM_COUNT) : 0);
            r.type1 = static_cast<u8>(Below(18));
            r.type2 = static_cast<u8>(Below(18));
            for (s8 &stage : r.statStages) {
                stage = static_cast<s8>(Below(13));
            }
            c_->lastMoveUsed[b] = static_cast<u16>(Below(470));
            c_->lastMoveHitBy[b] = static_cast<u16>(Below(470));
            c_->lastAttackerOf[b] = static_cast<u16>(Below(6) == 0 ? BATTLE_NO_BATTLER : Below(4));
            // Slots go up to 6 although the tests add only three members per battler, so some
            // point at no member.
            c_->partySlot[b] = static_cast<u8>(Below(7));
            c_->pendingSlot[b] = static_cast<u8>(Below(7));
            Flags(b, static_cast<u32>(random_()));
        }
        c_->absentMask = static_cast<u8>(Below(16));
        c_->fieldConditions = static_cast<u32>(random_());
        c_->sideConditions[0] = static_cast<u32>(random_());
        c_->sideConditions[1] = static_cast<u32>(random_());
        c_->turnCount = static_cast<s32>(Below(20));
        for (u32 t = 0; t < 2; t++) {
            for (u16 &item : c_->aiArea.state.trainerItems[t]) {
                item = static_cast<u16>(Below(2) == 0 ? Below(ITEM_COUNT) : 0);
            }
            c_->aiArea.state.itemCount[t] = static_cast<u8>(Below(5));
        }
    }

    // An ASSERT here leaves only this helper. The callers therefore ask HasFatalFailure before
    // they go on to the next input.
    void Check(u32 input, u32 battler)
    {
        const u8 choice = TrainerAI_ChooseMove(&system_, battler);
        ASSERT_TRUE(choice <= 4 || choice == TRAINER_AI_CHOICE_NONE) << "input " << input << ": " << int(choice);
        // Scores are signed bytes and cannot exceed 127, so the lower bound is the only one to
        // test.
        for (s8 score : c_->aiArea.state.scores) {
            ASSERT_GE(score, 0) << "input " << input;
        }
        ASSERT_LT(c_->aiArea.state.chosenTarget[battler], BATTLE_MAX_BATTLERS) << "input " << input;
        const u32 action = TrainerAI_ChooseAction(&system_, battler);
        ASSERT_TRUE(action >= 1 && action <= 3) << "input " << input;
        // The pending slot means something only after a switch; otherwise it still holds the
        // random value from Battlers.
        if (action == TRAINER_AI_ACTION_SWITCH) {
            ASSERT_LE(c_->pendingSlot[battler], BATTLE_NO_SLOT) << "input " << input;
        }
    }
};

TEST_F(TrainerAIFuzzTest, RandomProgramsEndWithAChoiceInBothChoosers)
{
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        AddToParty(b, { 1 + b, 20 });
        AddToParty(b, { 5, 0 });
        AddToParty(b, { 7, 30 });
    }
    const u32 count = FuzzCount();
    for (u32 input = 0; input < count; input++) {
        Words(Program());
        if (Below(2) == 0) {
            Single();
        } else {
            Double();
        }
        // Adds to the type that Single or Double has just set, so the battle keeps its shape.
        system_.battleType |= Below(4) == 0 ? 0x100u : BATTLE_BIT_TRAINER;
        Battlers();
        const u32 battler = Below(system_.battlerCount);
        Check(input, battler);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(TrainerAIFuzzTest, TheProgramTheGameCarriesEndsWithAChoiceOnRandomBattles)
{
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        AddToParty(b, { 1 + b, 20 });
        AddToParty(b, { 5, 0 });
        AddToParty(b, { 7, 30 });
    }
    // A null program selects the built-in one. Each input then attaches it again.
    TrainerAI_SetProgramForTests(nullptr, 0);
    const u32 count = FuzzCount();
    for (u32 input = 0; input < count; input++) {
        TrainerAI_AttachProgram(c_);
        // Steps of 1 to 8 rewrite only some of the moves for each input; the others keep what
        // earlier inputs gave them.
        for (u32 move = 1; move < MOVE_COUNT; move += 1 + Below(8)) {
            SetMove(move, { .effect = static_cast<u16>(Below(300)), .moveClass = static_cast<u8>(Below(3)),
                .power = static_cast<u8>(Below(3) == 0 ? 0 : Below(256)), .type = static_cast<u8>(Below(20)),
                .accuracy = static_cast<u8>(Below(101)), .pp = static_cast<u8>(Below(40)),
                .range = static_cast<u16>(1u << Below(12)) });
        }
        if (Below(2) == 0) {
            Single();
        } else {
            Double();
        }
        system_.battleType |= Below(4) == 0 ? 0x100u : BATTLE_BIT_TRAINER;
        Battlers();
        const u32 battler = Below(system_.battlerCount);
        Check(input, battler);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
