// Commands 51, 63, 120 and 201: stat-stage changes with their guards,
// resets, copies and the random boostable stat.
#include "game/battle/engine/battle_script_stat_commands.h"

#include "command_fixture.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"

#include <vector>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kChangeStatStage = 51;
constexpr u32 kResetAllStatStages = 63;
constexpr u32 kCopyTargetStatStages = 120;
constexpr u32 kPickRandomBoostableStat = 201;
constexpr u32 kSet = 7;
constexpr u32 kVarWhere = 23;
// The bit of battleFlags that reports a stage change which could not happen.
constexpr u32 kStatFailed = 1u << 17;
// Put in the message id before a run. If it is still there afterwards, the command wrote no
// message.
constexpr u16 kUntouched = 9999;

class BattleScriptStatStagesTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        // The slots differ from each other and from the battler indices, so a message built from
        // the wrong battler or without the slot gives a different number.
        c_->partySlot[0] = 1;
        c_->partySlot[1] = 2;
    }

    s32 Ref(u32 battler) const { return static_cast<s32>(battler + 256 * c_->partySlot[battler]); }

    // Command 51; 0 when it went on, else the offset (1-3) it took.
    u32 ChangeStage()
    {
        // Going on writes nothing, so without this reset the result of an earlier call would be
        // read again.
        BattleScript_WriteVar(&system_, c_, kVarWhere, 0);
        BattleScriptBuilder script;
        script.Op(kChangeStatStage, { "o1", "o2", "o3" })
            .Return()
            .Label("o1")
            .UpdateVar(kSet, kVarWhere, 1)
            .Return()
            .Label("o2")
            .UpdateVar(kSet, kVarWhere, 2)
            .Return()
            .Label("o3")
            .UpdateVar(kSet, kVarWhere, 3)
            .Return();
        Run(script);
        return Var(kVarWhere);
    }

    // A single command with an offset to "yes": whether it branched.
    bool Branches(u32 opcode)
    {
        // The same reset as in ChangeStage: only the block at "yes" writes the variable.
        BattleScript_WriteVar(&system_, c_, kVarWhere, 0);
        Run(BattleScriptBuilder().Op(opcode, { "yes" }).Return().Label("yes").UpdateVar(kSet, kVarWhere, 1).Return());
        return Var(kVarWhere) == 1;
    }
};

// One stage change with its set-up and expected result. The defaults describe an unguarded target
// and a change that goes on without a message, so each case names just what differs.
struct StageCase {
    const char *name;
    // What causes the change: 1 the move itself, 2 its side effect, 3 an ability, 5 a held item.
    // It picks the message and, when the change fails, the offset.
    s32 source;
    u32 target;
    // One number holds both stat and size: 15 to 21 raise stats 1 to 7 by one, 22 to 28 lower them
    // by one, 39 to 45 raise them by two and 46 to 52 lower them by two.
    s32 effect;
    // Stages run from 0 to 12 with 6 as neutral. A change of two is cut off at either end and only
    // fails if the stat is already there.
    s8 stage;
    u32 targetAbility = 0;
    u32 attackerAbility = 0;
    bool statGuard = false;
    bool substitute = false;
    bool passGuards = false;
    // A refused move takes offset 1 and a refused side effect offset 2. Offset 3 is for the move's
    // own drop meeting a substitute.
    u32 branch = 0;
    s8 stageAfter = 0;
    u16 message = kUntouched;
    u8 kind = 0;
    std::vector<s32> args = {};
    // Set when the stat is already at its limit. A guard, an ability or a substitute that stops
    // the change leaves the bit clear.
    bool failedBit = false;
};

TEST_F(BattleScriptStatStagesTest, StageChangesFollowTheirRulesAndFailureOffsets)
{
    // Refs: battler 0 in slot 1 is 256, battler 1 in slot 2 is 513.
    const std::vector<StageCase> cases = {
        { .name = "+1 attack by the move", .source = 1, .target = 1, .effect = 15, .stage = 6, .stageAfter = 7,
            .message = 750, .kind = 12, .args = { 513, 1 } },
        { .name = "+2 defense from 11 ends at 12", .source = 1, .target = 1, .effect = 40, .stage = 11,
            .stageAfter = 12, .message = 753, .kind = 12, .args = { 513, 2 } },
        { .name = "a rise at 12 fails with 142", .source = 1, .target = 1, .effect = 17, .stage = 12, .branch = 1,
            .stageAfter = 12, .message = 142, .kind = 12, .args = { 513, 3 }, .failedBit = true },
        { .name = "a side-effect rise at 12 fails silently", .source = 2, .target = 1, .effect = 17, .stage = 12,
            .branch = 2, .stageAfter = 12, .failedBit = true },
        { .name = "a rise by an ability", .source = 3, .target = 1, .effect = 21, .stage = 6, .targetAbility = 9,
            .stageAfter = 7, .message = 622, .kind = 39, .args = { 513, 9, 7 } },
        { .name = "a rise by a held item", .source = 5, .target = 1, .effect = 19, .stage = 6, .stageAfter = 7,
            .message = 756, .kind = 45, .args = { 513, 77, 5 } },
        { .name = "the attacker lowers itself past every guard", .source = 1, .target = 0, .effect = 22, .stage = 6,
            .targetAbility = 29, .statGuard = true, .substitute = true, .stageAfter = 5, .message = 762, .kind = 12,
            .args = { 256, 1 } },
        { .name = "the attacker's own drop at stage 0 fails with 145", .source = 1, .target = 0, .effect = 22,
            .stage = 0, .branch = 1, .stageAfter = 0, .message = 145, .kind = 12, .args = { 256, 1 },
            .failedBit = true },
        { .name = "-2 special defense", .source = 1, .target = 1, .effect = 50, .stage = 6, .stageAfter = 4,
            .message = 765, .kind = 12, .args = { 513, 5 } },
        { .name = "-2 from stage 1 stops at 0", .source = 1, .target = 1, .effect = 47, .stage = 1, .stageAfter = 0,
            .message = 765, .kind = 12, .args = { 513, 2 } },
        { .name = "the stat guard stops a drop by the move", .source = 1, .target = 1, .effect = 22, .stage = 6,
            .statGuard = true, .branch = 1, .stageAfter = 6, .message = 273, .kind = 2, .args = { 513 } },
        { .name = "the stat guard stops a side-effect drop", .source = 2, .target = 1, .effect = 22, .stage = 6,
            .statGuard = true, .branch = 2, .stageAfter = 6, .message = 273, .kind = 2, .args = { 513 } },
        { .name = "ability 29 stops a drop with 669", .source = 1, .target = 1, .effect = 23, .stage = 6,
            .targetAbility = 29, .branch = 1, .stageAfter = 6, .message = 669, .kind = 11, .args = { 513, 29 } },
        { .name = "ability 73 stops a side-effect drop", .source = 2, .target = 1, .effect = 23, .stage = 6,
            .targetAbility = 73, .branch = 2, .stageAfter = 6, .message = 669, .kind = 11, .args = { 513, 73 } },
        { .name = "ability 29 against an ability's drop", .source = 3, .target = 1, .effect = 22, .stage = 6,
            .targetAbility = 29, .attackerAbility = 22, .branch = 1, .stageAfter = 6, .message = 727, .kind = 53,
            .args = { 513, 29, 256, 22 } },
        { .name = "ability 104 ignores ability 29", .source = 1, .target = 1, .effect = 22, .stage = 6,
            .targetAbility = 29, .attackerAbility = 104, .stageAfter = 5, .message = 762, .kind = 12,
            .args = { 513, 1 } },
        { .name = "ability 51 guards accuracy", .source = 1, .target = 1, .effect = 27, .stage = 6,
            .targetAbility = 51, .branch = 1, .stageAfter = 6, .message = 704, .kind = 39, .args = { 513, 51, 6 } },
        { .name = "ability 51 leaves attack", .source = 1, .target = 1, .effect = 22, .stage = 6, .targetAbility = 51,
            .stageAfter = 5, .message = 762, .kind = 12, .args = { 513, 1 } },
        { .name = "ability 52 guards attack", .source = 1, .target = 1, .effect = 46, .stage = 6, .targetAbility = 52,
            .branch = 1, .stageAfter = 6, .message = 704, .kind = 39, .args = { 513, 52, 1 } },
        { .name = "ability 52 against an ability's drop", .source = 3, .target = 1, .effect = 22, .stage = 6,
            .targetAbility = 52, .attackerAbility = 22, .branch = 1, .stageAfter = 6, .message = 727, .kind = 53,
            .args = { 513, 52, 256, 22 } },
        { .name = "a foe's drop at stage 0 fails with 145", .source = 1, .target = 1, .effect = 28, .stage = 0,
            .branch = 1, .stageAfter = 0, .message = 145, .kind = 12, .args = { 513, 7 }, .failedBit = true },
        { .name = "a side-effect drop at stage 0 fails silently", .source = 2, .target = 1, .effect = 28, .stage = 0,
            .branch = 2, .stageAfter = 0, .failedBit = true },
        { .name = "ability 19 stops side effects", .source = 2, .target = 1, .effect = 24, .stage = 6,
            .targetAbility = 19, .branch = 2, .stageAfter = 6 },
        { .name = "ability 19 lets the move's own drop through", .source = 1, .target = 1, .effect = 24, .stage = 6,
            .targetAbility = 19, .stageAfter = 5, .message = 762, .kind = 12, .args = { 513, 3 } },
        { .name = "a substitute stops the move's own drop (offset 3)", .source = 1, .target = 1, .effect = 22,
            .stage = 6, .substitute = true, .branch = 3, .stageAfter = 6 },
        { .name = "a substitute stops a side-effect drop (offset 2)", .source = 2, .target = 1, .effect = 22,
            .stage = 6, .substitute = true, .branch = 2, .stageAfter = 6 },
        { .name = "a substitute stops an ability's drop (offset 1)", .source = 3, .target = 1, .effect = 22,
            .stage = 6, .substitute = true, .branch = 1, .stageAfter = 6 },
        { .name = "bit 27 passes guard, ability and substitute", .source = 1, .target = 1, .effect = 22, .stage = 6,
            .targetAbility = 29, .statGuard = true, .substitute = true, .passGuards = true, .stageAfter = 5,
            .message = 762, .kind = 12, .args = { 513, 1 } },
        { .name = "a drop by an ability", .source = 3, .target = 1, .effect = 22, .stage = 6, .attackerAbility = 22,
            .stageAfter = 5, .message = 662, .kind = 54, .args = { 256, 22, 513, 1 } },
    };
    for (const StageCase &k : cases) {
        SCOPED_TRACE(k.name);
        Plain(0);
        Plain(1);
        // The bit starts set, so each case that expects it clear also proves that the command
        // takes it down first.
        c_->battleFlags = kStatFailed;
        c_->effectFlags = k.passGuards ? 1u << 27 : 0;
        // The guard goes up on both sides because the target may be battler 0 or 1. The case where
        // the attacker lowers itself needs it on side 0.
        c_->sideConditions[1] = k.statGuard ? 1u << 6 : 0;
        c_->sideConditions[0] = k.statGuard ? 1u << 6 : 0;
        c_->hitRecords[0] = {};
        c_->message = {};
        // The sentinel has to follow the line that empties the message, or it would be wiped
        // again.
        c_->message.id = kUntouched;
        c_->effectSource = k.source;
        c_->effectId = k.effect;
        c_->effectTarget = static_cast<s32>(k.target);
        // Shows up as the second message argument when a held item causes the rise.
        c_->msgItem = 77;
        B(0).ability = static_cast<u8>(k.attackerAbility);
        // Written after the attacker's ability on purpose: when battler 0 is its own target, the
        // target's ability is the one that counts.
        B(k.target).ability = static_cast<u8>(k.targetAbility);
        if (k.substitute) {
            // Bit 24 puts up the substitute. It is ORed in so that the rest of the battler's plain
            // state stays.
            B(k.target).volatileStatus |= 1u << 24;
        }
        // Undoes the effect numbering, highest range first. 50 is at least 46 and gives 50 - 45 =
        // 5, 40 gives 40 - 38 = 2, 22 gives 22 - 21 = 1 and 17 gives 17 - 14 = 3. In another order
        // a low bound would catch the higher ranges too.
        const u32 stat = static_cast<u32>(k.effect >= 46 ? k.effect - 45
                : k.effect >= 39                          ? k.effect - 38
                : k.effect >= 22                          ? k.effect - 21
                                                          : k.effect - 14);
        B(k.target).statStages[stat] = k.stage;

        EXPECT_EQ(ChangeStage(), k.branch);
        EXPECT_EQ(B(k.target).statStages[stat], k.stageAfter);
        EXPECT_EQ(c_->message.id, k.message);
        // A silent failure writes no message, so its kind and arguments have nothing to be
        // compared with.
        if (k.message != kUntouched) {
            EXPECT_EQ(c_->message.kind, k.kind);
            for (size_t i = 0; i < k.args.size(); i++) {
                EXPECT_EQ(c_->message.args[i], k.args[i]) << "argument " << i;
            }
        }
        EXPECT_EQ((c_->battleFlags & kStatFailed) != 0, k.failedBit);
        // The script gets 13 for a drop and 12 for a rise, also when the change is refused. The ||
        // binds tighter than the ?:, so the whole range test picks the value.
        EXPECT_EQ(c_->scriptParam, k.effect >= 46 || (k.effect >= 22 && k.effect < 39) ? 13 : 12);
        // The other stats still hold the neutral 6, so a change that hits the wrong index is
        // caught here.
        for (u32 other = 1; other < 8; other++) {
            if (other != stat) {
                EXPECT_EQ(B(k.target).statStages[other], 6) << "stat " << other << " untouched";
            }
        }
    }
}

TEST_F(BattleScriptStatStagesTest, AnIgnoredAbilityIsMarkedOnTheAttacker)
{
    // Ability 104 lets the drop through ability 29. The test looks at the traces this leaves: bit
    // 3 in the attacker's hit record and bit 23 in battleFlags.
    B(0).ability = 104;
    B(1).ability = 29;
    c_->effectSource = 1;
    c_->effectId = 22;
    c_->effectTarget = 1;
    EXPECT_EQ(ChangeStage(), 0u);
    EXPECT_NE(c_->hitRecords[0].flags & (1u << 3), 0u);
    EXPECT_NE(c_->battleFlags & (1u << 23), 0u);
}

TEST_F(BattleScriptStatStagesTest, EffectsNamingNoStatOrNoTargetTakeTheFailureBranch)
{
    struct Case {
        s32 effect;
        s32 target;
        s32 source;
        u32 branch;
    };
    // 14 and 53 lie just outside the numbered effects, and 30 and 38 in the gap between 28 and 39.
    // Targets 255 and 4 are no battlers. Source 1 takes offset 1 while sources 2 and 3 take offset
    // 2, although an ability's drop that is stopped by a guard takes offset 1.
    const Case cases[] = {
        { 30, 1, 1, 1 }, { 38, 1, 2, 2 }, { 14, 1, 1, 1 }, { 53, 1, 3, 2 }, { 22, 255, 1, 1 }, { 15, 4, 2, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << k.effect << " target " << k.target);
        Plain(1);
        // Made inside the loop so that each case has to raise exactly one assert of its own.
        test::AssertCounter asserts;
        // Cleared here, unlike in the table test above, because this time the command has to set
        // the bit.
        c_->battleFlags = 0;
        c_->message.id = kUntouched;
        c_->effectId = k.effect;
        c_->effectTarget = k.target;
        c_->effectSource = k.source;
        EXPECT_EQ(ChangeStage(), k.branch);
        EXPECT_EQ(asserts.count(), 1);
        EXPECT_NE(c_->battleFlags & kStatFailed, 0u);
        EXPECT_EQ(c_->message.id, kUntouched);
        // Battler 1 is checked in all eight entries, index 0 included, since an effect without a
        // stat could otherwise write to a wrong index.
        for (s8 stage : B(1).statStages) {
            EXPECT_EQ(stage, 6);
        }
    }
}

TEST_F(BattleScriptStatStagesTest, TheResetCoversEveryBattlerInTheBattleAndClearsTheCriticalBoost)
{
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        // The stages are single bytes, so memset gives each entry the value 9, which is neither
        // neutral nor a limit.
        std::memset(B(b).statStages, 9, sizeof B(b).statStages);
        // Bit 20 is the critical boost that the reset removes. Bit 21 next to it has to stay.
        B(b).volatileStatus = 1u << 20 | 1u << 21;
    }
    Run(BattleScriptBuilder().Op(kResetAllStatStages).Return());
    for (u32 b = 0; b < 2; b++) {
        for (s8 stage : B(b).statStages) {
            EXPECT_EQ(stage, 6);
        }
        EXPECT_EQ(B(b).volatileStatus, 1u << 21);
    }
    EXPECT_EQ(B(2).statStages[1], 9) << "battler 2 is not in a single battle";

    Double();
    Run(BattleScriptBuilder().Op(kResetAllStatStages).Return());
    // Battler 3 and stat 7 are the last of their ranges, so a reset that stops one short fails
    // here.
    EXPECT_EQ(B(3).statStages[7], 6);
    EXPECT_EQ(B(3).volatileStatus, 1u << 21);
}

TEST_F(BattleScriptStatStagesTest, CopyingStagesTakesTheDefendersAndAddsItsCriticalBoost)
{
    // The row holds both limits and values below 6, so a copy that took only the raised stats
    // would differ.
    const s8 stages[8] = { 6, 12, 0, 7, 5, 6, 9, 3 };
    std::memcpy(B(1).statStages, stages, sizeof stages);
    B(1).volatileStatus = 1u << 20;
    // An unrelated bit on the attacker, to show that the copy adds to its status and doesn't
    // replace it.
    B(0).volatileStatus = 1u << 3;
    Run(BattleScriptBuilder().Op(kCopyTargetStatStages).Return());
    // The whole array is compared, so index 0 has to be copied along with the seven stats.
    EXPECT_EQ(std::memcmp(B(0).statStages, stages, sizeof stages), 0);
    EXPECT_EQ(B(0).volatileStatus, 1u << 3 | 1u << 20);

    B(1).volatileStatus = 0;
    Run(BattleScriptBuilder().Op(kCopyTargetStatStages).Return());
    EXPECT_EQ(B(0).volatileStatus, 1u << 3 | 1u << 20) << "the boost is ORed, never taken away";
}

TEST_F(BattleScriptStatStagesTest, TheRandomBoostableStatIsDrawnFromStagesBelowTwelve)
{
    std::memset(B(1).statStages, 12, sizeof B(1).statStages);
    // Stage 11 still counts as boostable, although a change of +2 can raise it by only one.
    B(1).statStages[3] = 11;
    B(1).statStages[7] = 0;
    B(1).statStages[0] = 0; // index 0 is never a candidate
    for (u32 pick = 0; pick < 2; pick++) {
        SCOPED_TRACE(pick);
        // The seed is picked so that the next draw, modulo the two candidates, equals pick. They
        // are listed in rising order, so 0 gives stat 3 and 1 gives stat 7.
        system_.randomState = SeedWhere([&](u16 r) { return r % 2 == pick; });
        c_->effectRequest[0] = 0;
        EXPECT_FALSE(Branches(kPickRandomBoostableStat));
        const u32 stat = pick == 0 ? 3 : 7;
        // The request uses the effect numbers that command 51 reads, with bit 31 set on top: stat
        // 3 gives 3 - 1 + 39 = 41 and stat 7 gives 45.
        EXPECT_EQ(c_->effectRequest[0], (stat - 1 + 39) | 1u << 31) << "a +2 change of stat " << stat;
    }

    // These two were the last below 12, so no candidate is left apart from index 0, which doesn't
    // count.
    B(1).statStages[3] = 12;
    B(1).statStages[7] = 12;
    const u32 before = system_.randomState;
    // 5 is a marker: it has to be there afterwards, since the command may not write a request when
    // it takes its offset.
    c_->effectRequest[0] = 5;
    EXPECT_TRUE(Branches(kPickRandomBoostableStat));
    EXPECT_EQ(c_->effectRequest[0], 5u);
    EXPECT_EQ(system_.randomState, before) << "no draw without a candidate";
}

} // namespace
