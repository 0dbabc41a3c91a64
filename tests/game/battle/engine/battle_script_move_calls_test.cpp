// The commands that call, copy and restrict moves: what each writes into
// msgMove and the move slots, and when it takes its failure branch.
#include "game/battle/engine/battle_script_move_calls.h"

#include "command_fixture.h"
#include "game/battle/engine/move_lists.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "support/battle_script_builder.h"

namespace {

using test::BattleArg;
using test::BattleScriptBuilder;

// Written by the small move scripts and read back with Var, to prove that the script of the
// expected move really ran.
constexpr u32 kVarScratch = 23;
// What Try answers: kWentOn when the script continued after the command, kBranched when it took
// the offset. For most commands here the branch is the refusal; for the two JumpIf commands it is
// the condition in their name.
constexpr u32 kWentOn = 1;
constexpr u32 kBranched = 2;

// Command numbers as they stand in a script. They have to match the engine's command table,
// because a changed number would quietly test another command. The enum has no scope, so the
// values pass directly as u32 words.
enum : u32 {
    kOpUseMoveLastUsedOnUser = 62,
    kOpCopyTargetLastMove = 87,
    kOpPickRandomMove = 88,
    kOpDisableTargetMove = 89,
    kOpEncoreTargetMove = 92,
    kOpLearnTargetLastMove = 94,
    kOpPickRandomOwnMove = 95,
    kOpReduceTargetPp = 97,
    kOpPickRandomPartyMove = 129,
    kOpReflectMove = 131,
    kOpTrySealSharedMoves = 137,
    kOpTryDrainPpOnFaint = 138,
    kOpTryInterceptSwitch = 142,
    kOpTryUseTargetMoveFirst = 151,
    kOpTryCopyLastBattleMove = 152,
    kOpJumpIfTargetNotAttacking = 154,
    kOpJumpIfNotAllMovesUsed = 158,
};

class MoveCallsTest : public test::CommandFixture {
protected:
    // Starts from battler 0 attacking battler 1, with nobody fainting. The base set-up has to run
    // first, since it provides the context that is filled in here.
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        c_->faintingBattler = BATTLE_NO_BATTLER;
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Step 13 is a battler that has yet to act; the tests use step 39 for one that has
            // acted. The third field is the chosen move slot plus one, so the 1 here is slot 0.
            c_->actions[b] = { 13, 0, 1, 1 };
        }
    }

    // The command with its offset last; kWentOn or kBranched.
    u32 Try(u32 op, std::initializer_list<BattleArg> before = {})
    {
        std::vector<BattleArg> operands(before);
        operands.emplace_back("branch");
        BattleScriptBuilder script;
        // Op takes a braced list, which cannot be made from a vector at run time, so each length
        // is written out. The offset alone or one operand before it is supported; anything longer
        // fails the test and does not run a wrong script unnoticed.
        switch (operands.size()) {
        case 1: script.Op(op, { operands[0] }); break;
        case 2: script.Op(op, { operands[0], operands[1] }); break;
        default: ADD_FAILURE() << "too many operands"; break;
        }
        return RunBranching(script);
    }
    // A command without operands, run to its end.
    void Plainly(u32 op) { Run(BattleScriptBuilder().Op(op).Return()); }

    // Fills the slots from 0 upwards and gives them all the same PP. Slots past the list keep what
    // they had, so call Plain first when a battler is reused. A battler has four slots, and the
    // list must not be longer.
    void Moves(u32 battler, std::initializer_list<u16> moves, u8 pp = 10)
    {
        u32 slot = 0;
        for (u16 move : moves) {
            B(battler).moves[slot] = move;
            B(battler).pp[slot] = pp;
            slot++;
        }
    }
    // The action that uses the battler's slot (0-3) this turn.
    void Chooses(u32 battler, u32 slot) { c_->actions[battler] = { 13, 0, static_cast<s32>(slot + 1), 1 }; }
};

// The turn count is 3 plus the low two bits of one draw, kept in the low three bits of
// counterWordA. A refusal must leave the move, the counter and the random state untouched.
TEST_F(MoveCallsTest, DisableTakesTheDefendersLastMoveForThreeToSixTurns)
{
    struct Case {
        const char *name;
        u16 lastMove;
        u8 pp;
        u16 disabled;
        u32 expected;
    };
    const Case cases[] = {
        { "a move with PP", 33, 5, 0, kWentOn },
        { "a move with 0 PP left", 33, 0, 0, kBranched },
        { "a move already disabled", 33, 5, 45, kBranched },
        { "no last move", 0, 5, 0, kBranched },
        { "a last move in no slot", 99, 5, 0, kBranched },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the disabled move and the counter that the previous case wrote; the refused cases
        // expect a counter of 0.
        Plain(1);
        Moves(1, { 45, 33 }, k.pp);
        B(1).disabledMove = k.disabled;
        c_->lastMoveUsed[1] = k.lastMove;
        c_->msgMove = 0;
        // Picks a state whose next draw ends in binary 10, so a successful case must store 3 + 2 =
        // 5.
        const u32 seed = SeedWhere([](u16 r) { return (r & 3) == 2; });
        system_.randomState = seed;
        EXPECT_EQ(Try(kOpDisableTargetMove), k.expected);
        if (k.expected == kWentOn) {
            EXPECT_EQ(B(1).disabledMove, 33);
            EXPECT_EQ(c_->msgMove, 33);
            EXPECT_EQ(B(1).counterWordA & 7, 5u) << "3 + the draw's low two bits";
        } else {
            EXPECT_EQ(B(1).disabledMove, k.disabled);
            EXPECT_EQ(B(1).counterWordA, 0u);
            EXPECT_EQ(system_.randomState, seed) << "no draw on a refusal";
        }
    }
}

// The length is 3 plus a draw modulo 5, stored in bits 3 to 5 of counterWordA. The longest, 3 + 4
// = 7, is also the largest number those three bits hold.
TEST_F(MoveCallsTest, EncoreHoldsTheLastMoveAndRefusesARepeatExcludedOne)
{
    // Moves 144 and 250 get the same effect, and move 33 another. The refusal of 250 below
    // therefore comes from its effect and not from its move number.
    SetMove(144, { .effect = 77 });
    SetMove(250, { .effect = 77 });
    SetMove(33, { .effect = 1 });
    Moves(1, { 250, 33 }, 5);
    c_->lastMoveUsed[1] = 33;
    const u32 seed = SeedWhere([](u16 r) { return r % 5 == 4; });
    system_.randomState = seed;
    EXPECT_EQ(Try(kOpEncoreTargetMove), kWentOn);
    EXPECT_EQ(B(1).forcedMove, 33);
    EXPECT_EQ(B(1).forcedMoveSlot, 1);
    EXPECT_EQ((B(1).counterWordA >> 3) & 7, 7u) << "3 + 4";
    EXPECT_EQ(c_->moveResultFlags, 0u);

    Plain(1);
    Moves(1, { 250, 33 }, 5);
    c_->lastMoveUsed[1] = 250;
    EXPECT_EQ(Try(kOpEncoreTargetMove), kBranched) << "250 shares its effect with move 144";
    EXPECT_EQ(B(1).forcedMove, 0);
    EXPECT_EQ(c_->moveResultFlags & 0x40, 0x40u);

    Plain(1);
    Moves(1, { 250, 33 }, 5);
    B(1).forcedMove = 250;
    c_->lastMoveUsed[1] = 33;
    // The refusal before this one set bit 0x40. It is cleared here so that the last check proves
    // that the running encore sets it again.
    c_->moveResultFlags = 0;
    EXPECT_EQ(Try(kOpEncoreTargetMove), kBranched) << "an encore already running";
    EXPECT_EQ(c_->moveResultFlags & 0x40, 0x40u);
}

// The amount taken is the smaller of 4 and the PP left: 10 loses 4 and keeps 6, while 2 loses 2
// and keeps 0. With 0 PP the command branches and msgNumber keeps the -1 set beforehand.
TEST_F(MoveCallsTest, ReducingPpTakesUpToFourAndReportsWhatItTook)
{
    struct Case {
        u8 pp;
        u32 expected;
        u8 left;
        s32 taken;
    };
    const Case cases[] = { { 2, kWentOn, 0, 2 }, { 10, kWentOn, 6, 4 }, { 4, kWentOn, 0, 4 }, { 0, kBranched, 0, -1 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pp);
        GiveParty(1, { 100 });
        Plain(1);
        Moves(1, { 33 }, k.pp);
        c_->lastMoveUsed[1] = 33;
        c_->msgNumber = -1;
        EXPECT_EQ(Try(kOpReduceTargetPp), k.expected);
        EXPECT_EQ(B(1).pp[0], k.left);
        EXPECT_EQ(c_->msgNumber, k.taken);
        const auto sent = SentPairs();
        // Looks for command 39, the write-back to the party, addressed to battler 1. It is
        // searched for in the list because this test makes no claim about other commands sent with
        // it.
        const bool synced = std::find(sent.begin(), sent.end(), std::pair<u32, u32> { 1, 39 }) != sent.end();
        EXPECT_EQ(synced, k.expected == kWentOn) << "the defender's creature keeps the PP";
    }
}

// Move 102 is the copying move, and its slot is the one overwritten. The copy gets its own PP but
// no more than 5: move 33 with 35 PP arrives with 5, and move 44 with 3 PP arrives with 3.
TEST_F(MoveCallsTest, CopyingWritesOnlyIntoTheSlotOfTheCopyingMove)
{
    SetMove(33, { .pp = 35 });
    SetMove(44, { .pp = 3 });
    struct Case {
        const char *name;
        u16 lastMove;
        u16 slot2;
        u32 attackerVolatile;
        u32 defenderVolatile;
        u32 expected;
    };
    const Case cases[] = {
        { "a move of 35 PP", 33, 102, 0, 0, kWentOn },
        { "a move of 3 PP", 44, 102, 0, 0, kWentOn },
        { "no slot holds the copying move", 33, 10, 0, 0, kBranched },
        { "a banned move", 448, 102, 0, 0, kBranched },
        { "a move the attacker knows", 10, 102, 0, 0, kBranched },
        { "no last move", 0, 102, 0, 0, kBranched },
        { "a transformed attacker", 33, 102, 1u << 21, 0, kBranched },
        { "a defender behind a substitute", 33, 102, 0, 1u << 24, kBranched },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Plain(0);
        Plain(1);
        Moves(0, { 10, 11, k.slot2, 12 });
        B(0).volatileStatus = k.attackerVolatile;
        B(1).volatileStatus = k.defenderVolatile;
        c_->lastMoveUsed[1] = k.lastMove;
        // A copy of the whole record, compared byte by byte after a refusal, so that a stray write
        // to any field is caught and not just one to the moves or PP.
        const BattlerRecord before = B(0);
        EXPECT_EQ(Try(kOpCopyTargetLastMove), k.expected);
        if (k.expected == kWentOn) {
            EXPECT_EQ(B(0).moves[2], k.lastMove);
            EXPECT_EQ(B(0).pp[2], k.lastMove == 33 ? 5 : 3) << "at most 5 PP";
            EXPECT_EQ(B(0).counterWordB, 1u << 4) << "slot 2 marked as copied";
            EXPECT_EQ(c_->msgMove, k.lastMove);
        } else {
            EXPECT_EQ(std::memcmp(&before, &B(0), sizeof before), 0) << "nothing written";
        }
    }
    Plain(0);
    Plain(1);
    Moves(0, { 102 });
    // Puts 5 into the used-moves counter, which starts at bit 10 of counterWordB. Copying move 387
    // must bring it back to 0.
    B(0).counterWordB = 5u << 10;
    SetMove(387, { .pp = 20 });
    c_->lastMoveUsed[1] = 387;
    EXPECT_EQ(Try(kOpCopyTargetLastMove), kWentOn);
    EXPECT_EQ((B(0).counterWordB >> 10) & 7, 0u) << "move 387 resets the used-moves counter";
}

// Unlike the copy above, this one reads lastMoveStarted, replaces the slot that holds move 166,
// gives the full 35 PP, and sends command 39 so that the party's creature has the move too.
TEST_F(MoveCallsTest, LearningKeepsTheMoveWithFullPpAndTellsTheCreature)
{
    GiveParty(0, { 100 });
    SetMove(33, { .pp = 35 });
    Moves(0, { 10, 166 });
    c_->lastMoveStarted[1] = 33;
    EXPECT_EQ(Try(kOpLearnTargetLastMove), kWentOn);
    EXPECT_EQ(B(0).moves[1], 33);
    EXPECT_EQ(B(0).pp[1], 35);
    EXPECT_EQ(c_->msgMove, 33);
    EXPECT_EQ(SentPairs(), (std::vector<std::pair<u32, u32>> { { 0, 39 } }));

    // Each of these moves must leave 166 in its slot. 0 means that the defender has started no
    // move, and 10 is one the attacker already knows.
    for (u16 refused : { 0, 165, 166, 448, 10 }) {
        SCOPED_TRACE(refused);
        Plain(0);
        Moves(0, { 10, 166 });
        c_->lastMoveStarted[1] = refused;
        EXPECT_EQ(Try(kOpLearnTargetLastMove), kBranched);
        EXPECT_EQ(B(0).moves[1], 166);
    }
    // Without move 166 there is no slot to write to. The command must branch, leave both moves
    // alone and send nothing to the party.
    Plain(0);
    Moves(0, { 10, 11 });
    c_->lastMoveStarted[1] = 33;
    EXPECT_EQ(Try(kOpLearnTargetLastMove), kBranched) << "no slot holds move 166";
    EXPECT_EQ(B(0).moves[0], 10);
    EXPECT_EQ(B(0).moves[1], 11);
    EXPECT_TRUE(Sent().empty());
}

// The draw is a number modulo 467 plus 1, so it names moves 1 to 467. A separate BattleSystem
// repeats the drawing with the same rules, and the command must reach the same move and the same
// random state.
TEST_F(MoveCallsTest, ARandomMoveIsDrawnAgainUntilItCanBeCalled)
{
    Moves(0, { 10 });
    // The first draw names move 118 (never callable), the next a free move.
    const u32 seed = SeedWhere([](u16 r) { return r % 467 + 1 == 118; });
    BattleSystem probe {};
    // The probe starts one draw further on, because the first draw is known to name move 118 and
    // be rejected.
    probe.randomState = NextState(seed);
    u32 expected = BattleSystem_Random(&probe) % 467 + 1;
    // The same two reasons to draw again as in the command: the attacker's own move, 10 here, and
    // a move on the ban list. Ending in the same random state then proves that the command made as
    // many draws as this loop.
    while (expected == 10 || !BattleRules_IsOutsideCallBanList(c_, 0, expected)) {
        expected = BattleSystem_Random(&probe) % 467 + 1;
    }
    system_.randomState = seed;
    Plainly(kOpPickRandomMove);
    EXPECT_EQ(c_->msgMove, static_cast<s32>(expected));
    EXPECT_EQ(system_.randomState, probe.randomState);

    // The attacker's own move is drawn again too.
    const u32 own = SeedWhere([](u16 r) { return r % 467 + 1 == 10; });
    system_.randomState = own;
    Plainly(kOpPickRandomMove);
    // The state chosen above makes the first draw name move 10. Which move follows does not matter
    // here, as long as it is another one that may be called.
    EXPECT_NE(c_->msgMove, 10);
    EXPECT_TRUE(BattleRules_IsOutsideCallBanList(c_, 0, static_cast<u32>(c_->msgMove)));
}

// With a single slot left to choose from, the result does not depend on the draw: 118, 264 and the
// listed effect of move 40 drop out, so 50 is the answer for any seed.
TEST_F(MoveCallsTest, AnOwnMoveIsPickedFromTheSlotsThatMayBeCalled)
{
    SetMove(40, { .effect = 26 });
    struct Case {
        const char *name;
        std::initializer_list<u16> moves;
        u32 expected;
        s32 move;
    };
    const Case cases[] = {
        { "only slot 3 may be called", { 118, 264, 40, 50 }, kWentOn, 50 },
        { "a listed effect, 253 and 448 only", { 40, 253, 448 }, kBranched, 0 },
        { "empty slots only", {}, kBranched, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Plain(0);
        // All slots get 0 PP, because this command must not look at PP at all.
        Moves(0, k.moves, 0);
        c_->msgMove = 0;
        EXPECT_EQ(Try(kOpPickRandomOwnMove), k.expected) << "PP do not count";
        EXPECT_EQ(c_->msgMove, k.move);
    }
}

TEST_F(MoveCallsTest, APartyMoveComesFromTheOtherCreaturesThatCanFight)
{
    GiveParty(0, { 30, 30, 30 });
    // Writes the moves into the party's creature and not into the battler record, since this
    // command reads the party. Slots are filled from the first one on, and a 0 in the list leaves
    // a gap.
    auto teach = [&](u32 slot, std::initializer_list<u32> moves) {
        CreatureRecord *creature = Party_GetCreature(parties_[0], slot);
        u32 i = 0;
        for (u32 move : moves) {
            Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + i++, &move);
        }
    };
    teach(0, { 55, 56 });
    teach(1, { 118, 0, 214 });
    teach(2, { 77 });
    // Battler 0 is the creature in slot 0, so moves 55 and 56 are out. Slot 1 offers 118, an empty
    // slot and 214, none of which can be called. That leaves 77, whatever the draw.
    c_->partySlot[0] = 0;
    EXPECT_EQ(Try(kOpPickRandomPartyMove), kWentOn);
    EXPECT_EQ(c_->msgMove, 77) << "the own slot's moves and the uncallable ones are left out";

    // Replaces move 77, the one remaining candidate, with 168, which may not be called either, so
    // the command has nothing to pick.
    teach(2, { 168 });
    EXPECT_EQ(Try(kOpPickRandomPartyMove), kBranched);
}

// The command takes the last move used against the attacker, makes it the current move, aims it at
// battler 1 and jumps to its script. It also clears bits 0x4001, as the jump to a move's script
// does.
TEST_F(MoveCallsTest, TheMoveLastUsedOnTheUserRunsItsOwnScript)
{
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE,
        { { 33, BattleScriptBuilder().UpdateVar(7, kVarScratch, 33).Return().Build() } });
    SetMove(33, { .effect = 3 });
    c_->lastMoveAgainst[0] = 33;
    c_->battleFlags = 0x4001;
    Plainly(kOpUseMoveLastUsedOnUser);
    EXPECT_EQ(Var(kVarScratch), 33u);
    EXPECT_EQ(c_->currentMove, 33);
    EXPECT_EQ(c_->defender, 1);
    EXPECT_EQ(c_->actions[0].target, 1);
    EXPECT_EQ(c_->battleFlags, 0u);

    c_->lastMoveAgainst[0] = 0;
    // Takes away the 33 left by the first run, so that the 0 checked at the end proves that no
    // move script ran this time.
    BattleScript_WriteVar(&system_, c_, kVarScratch, 0);
    Plainly(kOpUseMoveLastUsedOnUser);
    EXPECT_EQ(c_->hitRecords[0].flags & 1, 1u) << "nothing to mirror: the move fails";
    EXPECT_EQ(Var(kVarScratch), 0u);
}

TEST_F(MoveCallsTest, InADoubleBattleAnEntryOfTheUsersMovesIsDrawnUntilOneIsThere)
{
    Double();
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE,
        { { 44, BattleScriptBuilder().UpdateVar(7, kVarScratch, 44).Return().Build() } });
    SetMove(44, { .effect = 3 });
    // Of the moves used on battler 0 just entry 3 is filled. The seed makes the first draw name
    // entry 1, which is empty, so the command has to draw again; whatever the number of draws, it
    // can end on nothing but move 44.
    c_->lastMoveByPair[0][3] = 44;
    system_.randomState = SeedWhere([](u16 r) { return (r & 3) == 1; });
    Plainly(kOpUseMoveLastUsedOnUser);
    EXPECT_EQ(c_->currentMove, 44);
    EXPECT_EQ(Var(kVarScratch), 44u);
}

// In the plain case attacker and defender change places, and savedAttacker remembers the old
// attacker. In a double battle a redirector on the old attacker's side takes the move in its
// place.
TEST_F(MoveCallsTest, TurningAMoveBackSwapsTheRolesOrFindsTheRedirector)
{
    SetMove(33, { .range = 0 });
    c_->currentMove = 33;
    Plainly(kOpReflectMove);
    EXPECT_EQ(c_->savedAttacker, 0);
    EXPECT_EQ(c_->attacker, 1);
    EXPECT_EQ(c_->defender, 0);
    EXPECT_EQ(c_->battleFlags2 & (1u << 3), 1u << 3);

    Double();
    c_->attacker = 0;
    c_->defender = 1;
    // Bit 20 says that side 0 has a redirector, and the bits from 21 up hold its index, here
    // battler 2. The move turned back on battler 0 must therefore land on 2.
    c_->sideCounters[0] = (1ull << 20) | (2ull << 21);
    Plainly(kOpReflectMove);
    EXPECT_EQ(c_->attacker, 1);
    EXPECT_EQ(c_->defender, 2) << "the old attacker's side redirects";
    B(2).hp = 0;
    // The roles are set again before the next run because the command has just swapped them.
    c_->attacker = 0;
    c_->defender = 1;
    Plainly(kOpReflectMove);
    EXPECT_EQ(c_->defender, 0) << "a fainted redirector draws nothing";
}

// The user gets bit 13 and both foes get bit 30, even though battler 3 alone shares a move. Bit 13
// also makes the second attempt fail.
TEST_F(MoveCallsTest, SealingMarksTheFoesAndNeedsASharedMove)
{
    Double();
    Moves(0, { 10, 20 });
    Moves(3, { 20 });
    EXPECT_EQ(Try(kOpTrySealSharedMoves), kWentOn);
    EXPECT_EQ(B(0).battlerEffectFlags, 1u << 13);
    EXPECT_EQ(B(1).battlerEffectFlags, 1u << 30);
    EXPECT_EQ(B(3).battlerEffectFlags, 1u << 30);
    EXPECT_EQ(Try(kOpTrySealSharedMoves), kBranched) << "already sealing";

    Plain(0);
    Moves(0, { 10, 20 });
    Moves(3, { 30 });
    // The partner, battler 2, now knows move 10 as well. It does not count: a foe has to share a
    // move, and battler 3 knows just 30.
    Moves(2, { 10 });
    EXPECT_EQ(Try(kOpTrySealSharedMoves), kBranched) << "only the partner shares a move";
    EXPECT_EQ(B(0).battlerEffectFlags, 0u);
}

// Bit 14 on the fainting foe is the mark. The command then empties the slot the attacker chose and
// names that move in msgMove, unless the move it started was 165 or it has no HP itself.
TEST_F(MoveCallsTest, DrainingOnFaintEmptiesTheUsedSlotUnlessTheAttackerStruggled)
{
    struct Case {
        const char *name;
        u32 mark;
        s32 startedMove;
        s32 hp;
        u32 expected;
    };
    const Case cases[] = {
        { "a marked foe faints", 1u << 14, 33, 50, kWentOn },
        { "after struggling", 1u << 14, 165, 50, kBranched },
        { "an unmarked foe", 0, 33, 50, kBranched },
        { "an attacker without HP", 1u << 14, 33, 0, kBranched },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Plain(0);
        Moves(0, { 10, 33 }, 9);
        B(0).hp = k.hp;
        B(1).battlerEffectFlags = k.mark;
        c_->faintingBattler = 1;
        // Slot 1 holds move 33, so a success takes its 9 PP to 0 and puts 33 into msgMove.
        c_->chosenSlot[0] = 1;
        c_->startedMove = k.startedMove;
        c_->msgMove = 0;
        EXPECT_EQ(Try(kOpTryDrainPpOnFaint), k.expected);
        EXPECT_EQ(B(0).pp[1], k.expected == kWentOn ? 0 : 9);
        EXPECT_EQ(c_->msgMove, k.expected == kWentOn ? 33 : 0);
    }
    c_->faintingBattler = 0;
    B(0).battlerEffectFlags = 1u << 14;
    EXPECT_EQ(Try(kOpTryDrainPpOnFaint), kBranched) << "the fainting battler on the attacker's own side";
}

// Each call finds one battler that has chosen a move with effect 128, makes it the attacker and
// marks it as having acted with step 39. A script can therefore repeat the command until it
// branches: here battler 1, then battler 3, then nobody.
TEST_F(MoveCallsTest, OfTwoInterceptorsTheLowerIndexStrikesTheLeavingBattler)
{
    Double();
    SetMove(228, { .effect = 128 });
    for (u32 b : { 1u, 3u }) {
        Moves(b, { 10, 228 }, 3);
        Chooses(b, 1);
    }
    c_->switchingBattler = 0;
    // The leaving battler's ability 46 costs the striker one PP more: battler 1 goes from 3 to 1.
    // Battler 3 has not struck yet and keeps its 3.
    B(0).ability = 46;
    EXPECT_EQ(Try(kOpTryInterceptSwitch), kWentOn);
    EXPECT_EQ(c_->attacker, 1);
    EXPECT_EQ(c_->defender, 0);
    EXPECT_EQ(c_->powerFactor, 20);
    EXPECT_EQ(c_->currentMove, 228);
    EXPECT_EQ(c_->lastMoveUsed[1], 228);
    EXPECT_EQ(c_->actions[1].handlerStep, 39) << "it has acted";
    EXPECT_EQ(B(1).pp[1], 1) << "ability 46 takes a second PP";
    EXPECT_EQ(B(3).pp[1], 3);

    EXPECT_EQ(Try(kOpTryInterceptSwitch), kWentOn) << "battler 1 has acted: battler 3 strikes next";
    EXPECT_EQ(c_->attacker, 3);
    EXPECT_EQ(Try(kOpTryInterceptSwitch), kBranched);
}

// All three other battlers choose the intercepting move, but battler 2 is the partner of the one
// leaving and battler 3 has status 0x20. Just battler 1 may strike, so the second call already
// branches.
TEST_F(MoveCallsTest, InterceptorsAsleepLoafingOrOnTheSameSideAreSkipped)
{
    Double();
    SetMove(228, { .effect = 128 });
    Hold(1, 20, 55);
    for (u32 b : { 1u, 2u, 3u }) {
        Moves(b, { 228 }, 3);
        Chooses(b, 0);
    }
    B(3).status = 0x20;
    c_->switchingBattler = 0;
    EXPECT_EQ(Try(kOpTryInterceptSwitch), kWentOn);
    EXPECT_EQ(c_->attacker, 1);
    EXPECT_EQ(B(1).itemLockedMove, 228) << "hold effect 55 locks the move";
    EXPECT_EQ(Try(kOpTryInterceptSwitch), kBranched) << "2 is on the leaving side, 3 frozen";
}

TEST_F(MoveCallsTest, UsingTheTargetsMoveFirstNeedsAPoweredMoveNotYetUsed)
{
    // Moves 33 and 45 differ in power alone, which isolates the power check. Moves 68 and 70 share
    // an effect, so that 70 is refused for its effect although it has power.
    SetMove(33, { .effect = 5, .power = 40 });
    SetMove(45, { .effect = 5, .power = 0 });
    SetMove(68, { .effect = 90, .power = 60 });
    SetMove(70, { .effect = 90, .power = 60 });
    struct Case {
        const char *name;
        u16 move;
        s32 step;
        u16 turnFlags;
        u32 expected;
    };
    const Case cases[] = {
        { "a powered move", 33, 13, 0, kWentOn },
        { "a move of power 0", 45, 13, 0, kBranched },
        { "a defender that has acted", 33, 39, 0, kBranched },
        { "a struggling defender", 33, 13, 1, kBranched },
        { "a move sharing list B's effect", 70, 13, 0, kBranched },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Plain(0);
        Plain(1);
        Moves(1, { k.move });
        Chooses(1, 0);
        c_->actions[1].handlerStep = k.step;
        c_->moveStates[1].flags = k.turnFlags;
        c_->turnNumber = 7;
        EXPECT_EQ(Try(kOpTryUseTargetMoveFirst), k.expected);
        // A success leaves two traces on the user: bit 30 of counterWordB, and the turn number, 7
        // here, in scriptWord.
        EXPECT_EQ(B(0).counterWordB, k.expected == kWentOn ? 1u << 30 : 0u);
        EXPECT_EQ(B(0).scriptWord, k.expected == kWentOn ? 7u : 0u);
    }
    Plain(1);
    Moves(1, { 45, 33 });
    // The action still names slot 0 with move 45, which has no power and would be refused. The
    // forced move in slot 1 has to take precedence, so success with 33 in msgMove shows that the
    // encore was looked at first.
    Chooses(1, 0);
    B(1).forcedMove = 33;
    B(1).forcedMoveSlot = 1;
    EXPECT_EQ(Try(kOpTryUseTargetMoveFirst), kWentOn) << "the encore move counts";
    EXPECT_EQ(c_->msgMove, 33);
}

// Going on means that the target is about to attack. A struggling target counts as attacking here
// whatever move it chose, while the command tested above refuses such a target.
TEST_F(MoveCallsTest, ATargetNotAttackingMakesTheCommandBranch)
{
    SetMove(33, { .power = 40 });
    struct Case {
        u16 move;
        s32 step;
        u16 turnFlags;
        u32 expected;
    };
    const Case cases[] = {
        { 33, 13, 0, kWentOn },
        { 45, 13, 0, kBranched },
        { 45, 13, 1, kWentOn },
        { 33, 39, 0, kBranched },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.move * 100 + k.step);
        Plain(1);
        Moves(1, { k.move });
        Chooses(1, 0);
        c_->actions[1].handlerStep = k.step;
        c_->moveStates[1].flags = k.turnFlags;
        EXPECT_EQ(Try(kOpJumpIfTargetNotAttacking), k.expected);
    }
}

// The move comes from startedMoveKept. A value of 0 means that there is nothing to copy, and 119
// and 415 are refused outright. Move 19 shows that the field matters: it is refused under
// condition 0x1000 and copied without it.
TEST_F(MoveCallsTest, TheLastMoveOfTheBattleIsCopiedWhenItMayBeCalled)
{
    struct Case {
        s32 kept;
        u32 fieldConditions;
        u32 expected;
    };
    const Case cases[] = {
        { 33, 0, kWentOn },
        { 0, 0, kBranched },
        { 119, 0, kBranched },
        { 415, 0, kBranched },
        { 19, 0x1000, kBranched },
        { 19, 0, kWentOn },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kept);
        c_->startedMoveKept = k.kept;
        c_->fieldConditions = k.fieldConditions;
        c_->msgMove = 0;
        EXPECT_EQ(Try(kOpTryCopyLastBattleMove), k.expected);
        EXPECT_EQ(c_->msgMove, k.expected == kWentOn ? k.kept : 0);
    }
}

// The count of used moves must reach the number of moves known less one, the command's own move
// being left out: 3 of 4, or 1 of 2. A battler that knows one move or none takes the branch
// whatever the counter says.
TEST_F(MoveCallsTest, AllMovesUsedCountsAgainstTheMovesKnown)
{
    struct Case {
        std::initializer_list<u16> moves;
        u32 used;
        u32 expected;
    };
    const Case cases[] = {
        { { 10, 11, 12, 13 }, 3, kWentOn },
        { { 10, 11, 12, 13 }, 2, kBranched },
        { { 10, 11 }, 1, kWentOn },
        { { 10 }, 5, kBranched },
        { {}, 0, kBranched },
    };
    for (const Case &k : cases) {
        Plain(0);
        Moves(0, k.moves);
        B(0).counterWordB = k.used << 10;
        EXPECT_EQ(Try(kOpJumpIfNotAllMovesUsed), k.expected);
    }
}

// Battler words can hold numbers that name nobody. 2 is an ordinary battler in the double battles
// above, but not in the single battle here. The commands must take their branch before using such
// a word as an index.
TEST_F(MoveCallsTest, BattlerWordsNamingNoBattlerTakeTheFailureBranch)
{
    for (s32 word : { 255, 2, -1 }) {
        SCOPED_TRACE(word);
        c_->attacker = word;
        c_->defender = word;
        c_->switchingBattler = word;
        for (u32 op : { kOpCopyTargetLastMove, kOpDisableTargetMove, kOpEncoreTargetMove, kOpLearnTargetLastMove,
                 kOpPickRandomOwnMove, kOpReduceTargetPp, kOpPickRandomPartyMove, kOpTrySealSharedMoves,
                 kOpTryDrainPpOnFaint, kOpTryInterceptSwitch, kOpTryUseTargetMoveFirst, kOpTryCopyLastBattleMove,
                 kOpJumpIfTargetNotAttacking, kOpJumpIfNotAllMovesUsed }) {
            EXPECT_EQ(Try(op), kBranched) << op;
        }
        // These three commands have no offset to branch to. Turning a move back must leave the
        // attacker as it was; for the other two, reaching the end of the script is the whole test.
        Plainly(kOpReflectMove);
        EXPECT_EQ(c_->attacker, word);
        Plainly(kOpPickRandomMove);
        Plainly(kOpUseMoveLastUsedOnUser);
    }
}

} // namespace
