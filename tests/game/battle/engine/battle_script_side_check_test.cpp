// Command 155: testing and clearing one counter of a side.
#include "game/battle/engine/battle_script_side_check.h"

#include "command_fixture.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"

namespace {

using test::BattleScriptBuilder;

constexpr u32 kCheckSideCondition = 155;
constexpr u32 kSet = 7;
constexpr u32 kVarWhere = 23;

// Each test writes the side's packed record by hand, runs one command, then reads both the branch
// taken and the record left behind.
class BattleScriptSideCheckTest : public test::CommandFixture {
protected:
    // The variable is set to 0 first because only the branch target writes it: going on reaches
    // the first Return and leaves 0, while taking the offset writes 1.
    bool Branches(u32 selector, u32 mode, u32 kind)
    {
        BattleScript_WriteVar(&system_, c_, kVarWhere, 0);
        Run(BattleScriptBuilder()
                .Op(kCheckSideCondition, { selector, mode, kind, "yes" })
                .Return()
                .Label("yes")
                .UpdateVar(kSet, kVarWhere, 1)
                .Return());
        return Var(kVarWhere) == 1;
    }
};

TEST_F(BattleScriptSideCheckTest, EachKindTestsAndClearsItsOwnCounter)
{
    struct Kind {
        u32 kind;
        u64 field; // the counter's bits in the side's record
        // The bit in sideConditions that has to fall together with the counter.
        u32 condition;
    };
    const Kind kinds[] = {
        { 0, u64 { 0x7 } << 2, 1u << 0 },
        { 1, u64 { 0x7 } << 7, 1u << 1 },
        { 2, u64 { 0x7 } << 12, 1u << 6 },
        { 3, u64 { 0x7 } << 17, 1u << 3 },
        { 4, u64 { 0x3 } << 32, 1u << 2 },
        { 5, u64 { 0x3 } << 34, 1u << 10 },
    };
    c_->defender = 1;
    for (const Kind &k : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind);
        // Every other counter set, this one at 0.
        const u64 all = 0x0FFF'FFFF'FFFF'FFFFull;
        c_->sideCounters[1] = all & ~k.field;
        // With each condition bit up while the counter is 0, a branch in mode 0 shows that the
        // counter decides, not the condition bit.
        c_->sideConditions[1] = 0xFFFF'FFFF;
        EXPECT_TRUE(Branches(2, 0, k.kind)) << "mode 0 branches at 0";
        EXPECT_FALSE(Branches(2, 1, k.kind));

        // Dropping each bit that has a set bit below it leaves the field's lowest one. For kind 0
        // the field is 0x1C, shifted 0x38, which leaves 0x04.
        const u64 one = k.field & ~(k.field << 1); // the counter at 1
        c_->sideCounters[1] = one;
        EXPECT_FALSE(Branches(2, 0, k.kind));
        EXPECT_TRUE(Branches(2, 1, k.kind)) << "mode 1 branches when set";
        EXPECT_TRUE(Branches(1, 0, k.kind)) << "the attacker's side has none";

        // All neighbouring counters are full, so a clear that is too wide or lands on the wrong
        // field shows up below.
        c_->sideCounters[1] = all;
        EXPECT_FALSE(Branches(2, 2, k.kind)) << "clearing never branches";
        EXPECT_EQ(c_->sideCounters[1], all & ~k.field);
        EXPECT_EQ(c_->sideConditions[1], ~k.condition);
        EXPECT_EQ(c_->sideConditions[0], 0u);

        c_->sideCounters[1] = all;
        c_->sideConditions[1] = 0xFFFF'FFFF;
        EXPECT_FALSE(Branches(2, 3, k.kind)) << "other modes do nothing";
        EXPECT_EQ(c_->sideCounters[1], all);
        EXPECT_EQ(c_->sideConditions[1], 0xFFFF'FFFFu);
    }
}

TEST_F(BattleScriptSideCheckTest, AKindAboveFiveNeverBranchesAndWritesNothing)
{
    // 0xFFFF'FFFF would be -1 as a signed number and so would pass a bare upper-bound test.
    for (u32 kind : { 6u, 7u, 255u, 0xFFFF'FFFFu }) {
        for (u32 mode : { 0u, 1u, 2u }) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " mode " << mode);
            // Built anew for each pair, so the count of 1 belongs to a single run.
            test::AssertCounter asserts;
            // A counter of 0 is what mode 0 branches on for a valid kind, so going on here comes
            // from the kind alone.
            c_->sideCounters[0] = 0;
            c_->sideConditions[0] = 0xFFFF'FFFF;
            EXPECT_FALSE(Branches(1, mode, kind));
            EXPECT_EQ(c_->sideCounters[0], 0u);
            EXPECT_EQ(c_->sideConditions[0], 0xFFFF'FFFFu);
            EXPECT_EQ(asserts.count(), 1);
        }
    }
}

} // namespace
