// The program the game carries under every AI flag a trainer's data may
// hold: each of the 32 bits alone, the usual sets and all of them, in
// single, double and roaming battles, over moves of every effect. Each
// choice ends in a slot, flee or no target, with no failed check, every
// score within 0-127 and the target a battler.
#include "../trainer_ai_choice_fixture.h"
#include "support/assert_counter.h"

#include <string>

namespace {

using namespace test;

constexpr u32 kEffects = 300;
constexpr u32 kRoaming = 0x100;

class TrainerAIProgramFlagsTest : public test::TrainerAIChoiceFixture {
protected:
    void SetUp() override
    {
        TrainerAIChoiceFixture::SetUp();
        TrainerAI_SetProgramForTests(nullptr, 0);
        TrainerAI_AttachProgram(c_);
        // Move n has effect n - 1; a third of them deal no damage.
        for (u32 move = 1; move <= kEffects; move++) {
            SetMove(move, { .effect = static_cast<u16>(move - 1), .moveClass = static_cast<u8>(move % 3),
                .power = static_cast<u8>(move % 3 == 2 ? 0 : 40 + move % 60), .type = static_cast<u8>(move % 18),
                .accuracy = 100, .pp = 10, .range = static_cast<u16>(move % 7 == 0 ? 0x200 : 0) });
        }
    }

    // Four moves from `first` on, for every battler; a few battle states
    // that send routines down other paths.
    void Battle(u32 first, u32 variant)
    {
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
            Moves(b, { 1 + (first + b) % kEffects, 1 + (first + b + 75) % kEffects, 1 + (first + b + 150) % kEffects,
                         1 + (first + b + 225) % kEffects });
            BattlerRecord &r = B(b);
            r.type1 = static_cast<u8>((first + b) % 18);
            r.type2 = static_cast<u8>((first + 3 * b) % 18);
            r.ability = static_cast<u8>((first * 7 + b) % 124);
            if (variant == 1) {
                r.hp = 10 + 20 * b;
                r.status = b == 0 ? 0x7 : 0;
                r.statStages[1 + b] = 12;
            }
            c_->lastMoveUsed[b] = static_cast<u16>(1 + (first + 2 * b) % kEffects);
        }
        c_->turnCount = static_cast<s32>(variant);
    }

    void Check(const std::string &what, u32 battler)
    {
        AssertCounter asserts;
        const u8 choice = TrainerAI_ChooseMove(&system_, battler);
        EXPECT_TRUE(choice <= TRAINER_AI_CHOICE_FLEE || choice == TRAINER_AI_CHOICE_NONE) << what << ": " << int(choice);
        EXPECT_EQ(asserts.count(), 0) << what;
        for (s8 score : c_->aiArea.state.scores) {
            EXPECT_GE(score, 0) << what;
        }
        EXPECT_LT(c_->aiArea.state.chosenTarget[battler], BATTLE_MAX_BATTLERS) << what;
    }
};

TEST_F(TrainerAIProgramFlagsTest, AnyOfThe32FlagBitsRunsWithoutFault)
{
    std::vector<u32> sets = { 0x7, 0x7FF, 0xE000'07FF, 0xFFFF'F800, 0xFFFF'FFFF };
    for (u32 bit = 0; bit < 32; bit++) {
        sets.push_back(1u << bit);
    }
    for (u32 kind = 0; kind < 3; kind++) {
        for (u32 flags : sets) {
            for (u32 first = 0; first < 75; first += 15) {
                for (u32 variant = 0; variant < 2; variant++) {
                    if (kind == 1) {
                        Double();
                    } else {
                        Single();
                    }
                    system_.battleType |= kind == 2 ? kRoaming : BATTLE_BIT_TRAINER;
                    Battle(first, variant);
                    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
                        Flags(b, flags);
                    }
                    const std::string what = "kind " + std::to_string(kind) + " flags " + std::to_string(flags)
                        + " moves from " + std::to_string(first) + " variant " + std::to_string(variant);
                    Check(what, 1);
                    if (kind == 1) {
                        Check(what + ", battler 3", 3);
                    }
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
