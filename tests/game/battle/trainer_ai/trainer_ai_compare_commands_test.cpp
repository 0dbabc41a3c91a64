/*
 * Runs the trainer AI's commands that compare moves, knock-outs, reserves and stats, one handler
 * at a time on a few words of program. A case puts the battle into a state, executes the handler
 * and compares the position it ends at: just after its words, or its offset further on. Commands
 * that load a result are judged by the value register, which several tests first fill with a
 * number no case expects. Fresh separates the cases, and anything a case changes has to be in
 * place before the handler runs. The last test gives up exact results and checks only where random
 * input leaves the position.
 */
#include "game/battle/trainer_ai/trainer_ai_compare_commands.h"

#include "game/battle/trainer_ai/trainer_ai_damage.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "support/assert_counter.h"
#include "trainer_ai_estimate_fixture.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The two estimates lie close together on purpose for the roll cases: at a roll of 85 the stronger
// move gives 39 * 85 / 100 = 33 and falls below the plain move's 37.
constexpr u32 kPlain = 33;   // physical, power 80, type 0: 37 on the plain battlers
constexpr u32 kStrong = 36;  // physical, power 85, type 0: 39
constexpr u32 kStatus = 45;  // category 2, power 0
constexpr u32 kWeak = 34;    // power 1
constexpr u32 kFire = 52;    // physical, power 80, type 10
constexpr u32 kGround = 56;  // physical, power 80, type 4
constexpr u32 kItem = 200;

constexpr u32 kTypeNormal = 0;
constexpr u32 kTypeRock = 5;
constexpr u32 kTypeGhost = 7;
constexpr u32 kTypeFire = 10;
constexpr u32 kTypeWater = 11;
constexpr u32 kTypeGrass = 12;
constexpr u32 kTypeIce = 15;
constexpr u32 kTypePsychic = 14;
constexpr u32 kTypeBug = 6;

// Selectors name battlers by their part in the evaluation: 0 is the defender here, 2 its partner
// and 3 the attacker's partner.
constexpr u32 kSelectDefender = 0;

class TrainerAICompareTest : public test::TrainerAIEstimateFixture {
protected:
    void SetUp() override
    {
        TrainerAIEstimateFixture::SetUp();
        SetMove(kPlain, { .moveClass = 0, .power = 80 });
        SetMove(kStrong, { .moveClass = 0, .power = 85 });
        SetMove(kStatus, { .moveClass = 2, .power = 0 });
        // Power 1 marks a move whose listed power says nothing, so the knock-out and
        // strongest-move commands treat this one like a status move.
        SetMove(kWeak, { .moveClass = 0, .power = 1 });
        SetMove(kFire, { .moveClass = 0, .power = 80, .type = kTypeFire });
        SetMove(kGround, { .moveClass = 0, .power = 80, .type = 4 });
        // Moves that count as damaging by their effect, or by a power that
        // the estimate replaces.
        SetMove(237, { .effect = 135, .moveClass = 1, .power = 1 });
        // Gets its power from the holder's item in the reserve cases; with the item blocked it
        // does not beat the plain move.
        SetMove(363, { .effect = 222, .moveClass = 0, .power = 1 });
        // Estimating this move costs one random draw, which lets the partner test see whether it
        // was estimated at all.
        SetMove(222, { .moveClass = 0, .power = 10 });
        SetMove(311, { .moveClass = 1, .power = 50 });
    }

    u32 Value() { return Ai().value; }
};

TEST_F(TrainerAICompareTest, EveryConditionalJumpsByItsOffsetFromItsEndOnlyWhenItsTestHolds)
{
    // Each command gets one state in which its test is true and one in which it is false, so both
    // ways out of it are run.
    struct Case {
        std::string name;
        Handler handler;
        // The opcode comes first, as in a program, since the handlers count their words from
        // there.
        std::vector<u32> operands; // the offset follows them
        std::function<void()> holds;
        std::function<void()> fails;
    };
    // The inner function takes a copy of the moves because it runs long after this call has
    // returned.
    const auto attacker = [this](std::vector<u16> moves) {
        return [this, moves] {
            Moves(0, moves);
            Evaluate(0);
        };
    };
    // The plain move is estimated at 37, so 37 HP is the highest it knocks out and 38 the lowest
    // that survives. The maximum is raised to keep the HP below it.
    const auto defenderHp = [this](s32 hp) {
        return [this, hp] {
            Moves(0, { kPlain });
            Evaluate(0);
            B(1).hp = hp;
            B(1).maxHp = 1000;
        };
    };
    // Party slot 0 stands for the attacker itself with the plain move; slot 1 is the reserve that
    // is judged.
    const auto reserve = [this](u32 move) {
        return [this, move] {
            Moves(0, { kPlain });
            Evaluate(0);
            Party(0, { { .moves = { kPlain } }, { .moves = { move } } });
        };
    };
    const auto lastMove = [this](u16 move) {
        return [this, move] {
            Moves(0, { kPlain });
            Evaluate(0);
            c_->lastMoveUsed[1] = move;
        };
    };
    // The plain battlers have an attack of 100, so 99, 100 and 101 are the nearest values on each
    // side of equality.
    const auto attack = [this](u16 value) { return [this, value] { B(0).attack = value; }; };
    const std::vector<Case> cases = {
        { "27 has a damaging move", AICmd_IfHasDamagingMove, { 27 }, attacker({ kStatus, kWeak }),
            attacker({ kStatus, 0, 0, 0 }) },
        { "28 has none", AICmd_IfHasNoDamagingMove, { 28 }, attacker({ kStatus }), attacker({ 0, kWeak }) },
        { "43 effectiveness equal", AICmd_IfEffectivenessEqual, { 43, 40 }, attacker({ kFire }),
            [=, this] {
                // Repeats the state that holds, then turns the defender into a grass type: the
                // fire move's score goes from 40 to 80 and no longer equals the operand.
                attacker({ kFire })();
                Types(1, kTypeGrass, kTypeGrass);
            } },
        { "53 can knock out", AICmd_IfCanKnockOut, { 53, 0 }, defenderHp(37), defenderHp(38) },
        { "54 cannot knock out", AICmd_IfCannotKnockOut, { 54, 0 }, defenderHp(38), defenderHp(37) },
        { "97 reserve hits harder", AICmd_IfReserveHitsHarder, { 97, 0 }, reserve(kStrong), reserve(kPlain) },
        { "99 outdamaged", AICmd_IfOutdamagedBy, { 99, kSelectDefender, 0 }, lastMove(kStrong), lastMove(kPlain) },
        { "102 stat less", AICmd_IfStatLessThanTarget, { 102, 0, 1 }, attack(99), attack(100) },
        { "103 stat greater", AICmd_IfStatGreaterThanTarget, { 103, 0, 1 }, attack(101), attack(100) },
        { "104 stat equal", AICmd_IfStatEqualTarget, { 104, 0, 1 }, attack(100), attack(101) },
    };
    for (const Case &k : cases) {
        // Forwards, backwards and nowhere. With offset 0 a jump lands on the next command, so that
        // round cannot tell a jump from none; the other two do.
        for (s32 offset : { 5, -2, 0 }) {
            SCOPED_TRACE(k.name + ", offset " + std::to_string(offset));
            std::vector<u32> words = k.operands;
            // A negative offset travels as its 32-bit pattern, -2 as 0xFFFFFFFE, and the handler
            // has to read it as signed.
            words.push_back(static_cast<u32>(offset));
            const auto run = [&] { return Exec(k.handler, words); };
            const u32 size = static_cast<u32>(words.size());
            Fresh();
            k.holds();
            EXPECT_EQ(run(), Jumped(size, offset)) << "holds";
            // Drops what the first state left behind; otherwise the second result could depend on
            // it.
            Fresh();
            k.fails();
            EXPECT_EQ(run(), Next(size)) << "fails";
        }
    }
}

TEST_F(TrainerAICompareTest, EffectivenessScoresFollowTheBonusAndTheChart)
{
    struct Case {
        std::string name;
        u32 move;
        u32 attackerType;
        std::pair<u32, u32> defenderTypes;
        u32 score;
        // Defaults to a function that does nothing, because calling an empty std::function throws.
        std::function<void()> setup = [] {};
    };
    // A neutral hit scores 40 and each matching type doubles or halves it. The same-type bonus of
    // one half shows only on the neutral score, 40 to 60: the products 240, 120, 30 and 15 come
    // out as 160, 80, 20 and 10. Ability 91 doubles instead of adding a half, so 40 becomes 80.
    const std::vector<Case> cases = {
        { "neutral", kFire, 9, { 9, 9 }, 40 },
        { "neutral, same type", kFire, kTypeFire, { 9, 9 }, 60 },
        { "super effective", kFire, 9, { kTypeGrass, kTypeGrass }, 80 },
        { "super effective, same type (120)", kFire, kTypeFire, { kTypeGrass, kTypeGrass }, 80 },
        { "twice super effective", kFire, 9, { kTypeGrass, kTypeBug }, 160 },
        { "twice super effective, same type (240)", kFire, kTypeFire, { kTypeGrass, kTypeBug }, 160 },
        { "not very effective", kFire, 9, { kTypeWater, kTypeWater }, 20 },
        { "not very effective, same type (30)", kFire, kTypeFire, { kTypeWater, kTypeWater }, 20 },
        { "twice not very effective", kFire, 9, { kTypeWater, kTypeRock }, 10 },
        { "twice not very effective, same type (15)", kFire, kTypeFire, { kTypeWater, kTypeRock }, 10 },
        { "super and not very effective", kFire, 9, { kTypeGrass, kTypeWater }, 40 },
        { "immune by type", kPlain, kTypeNormal, { kTypeGhost, kTypeGhost }, 0 },
        { "immune by the floating ability, though the chart leaves 40", kGround, 9, { 9, 9 }, 0,
            [this] { B(1).ability = 26; } },
        { "same type with ability 91", kFire, kTypeFire, { 9, 9 }, 80, [this] { B(0).ability = 91; } },
        { "the weather's type for move 311", 311, 9, { kTypeGrass, kTypeGrass }, 80,
            [this] { c_->fieldConditions = 0x10; } },
        { "move 311 without weather keeps its type", 311, 9, { kTypeGrass, kTypeGrass }, 40 },
        { "move 311 in hail against a grass defender", 311, 9, { kTypeGrass, kTypeIce }, 40,
            [this] { c_->fieldConditions = 0x40; } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // Its own type is neutral against grass, so a score of 80 can come only from the type the
        // weather gives it.
        SetMove(311, { .moveClass = 1, .power = 50, .type = kTypeNormal });
        Types(0, k.attackerType, k.attackerType);
        Types(1, k.defenderTypes.first, k.defenderTypes.second);
        // Runs after the types are set and before the evaluation, so a case may override the plain
        // state.
        k.setup();
        Moves(0, { static_cast<u16>(k.move) });
        Evaluate(0);
        // No case scores this, so a command that left the register alone would be noticed.
        Ai().value = 12345;
        EXPECT_EQ(Exec(AICmd_LoadBestEffectiveness, { 42 }), Next(1));
        EXPECT_EQ(Value(), k.score);
        EXPECT_EQ(Exec(AICmd_IfEffectivenessEqual, { 43, k.score, 4 }), Jumped(3, 4));
        // One more than the score must not match: the test is for equality, not for a lower bound.
        EXPECT_EQ(Exec(AICmd_IfEffectivenessEqual, { 43, k.score + 1, 4 }), Next(3));
        EXPECT_EQ(Value(), k.score) << "the tests leave the register";
    }
}

TEST_F(TrainerAICompareTest, TheBestEffectivenessSkipsEmptySlots)
{
    // Against grass the plain move scores 40 and the fire move 80, so the best lies behind the
    // empty slot: the search may not stop there.
    Types(1, kTypeGrass, kTypeGrass);
    Moves(0, { kPlain, 0, kFire, kStatus });
    Exec(AICmd_LoadBestEffectiveness, { 42 });
    EXPECT_EQ(Value(), 80u);
    Moves(0, { 0, 0, 0, 0 });
    Exec(AICmd_LoadBestEffectiveness, { 42 });
    // The register still holds 80 from the call before, so this shows that a battler without moves
    // gets a written 0.
    EXPECT_EQ(Value(), 0u);
    // An immune defender: every slot scores 0.
    Types(1, kTypeGhost, kTypeGhost);
    Moves(0, { kPlain, kStrong });
    // Already 0 after the last call; without another number here a command that wrote nothing
    // would pass.
    Ai().value = 7;
    Exec(AICmd_LoadBestEffectiveness, { 42 });
    EXPECT_EQ(Value(), 0u);
}

TEST_F(TrainerAICompareTest, TheStrongestMoveFlag)
{
    struct Case {
        std::string name;
        std::vector<u16> moves;
        u32 slot;
        u32 rollMode;
        // 0 when the current move does not count as damaging, 1 when another move is estimated
        // higher, 2 when none is. A tie therefore gives 2 for both moves.
        u32 value;
        std::vector<u8> rolls = { 100, 100, 100, 100 };
    };
    // In roll mode 1 each slot uses its own roll: slot 1's 39 becomes 33 at 85, so slot 0 wins
    // with 37. Modes 0 and 2 leave the 39 whole, and slot 0 is beaten.
    const std::vector<Case> cases = {
        { "a status move is no damaging move", { kStatus, kPlain }, 0, 0, 0 },
        { "power 1 is no damaging move", { kWeak, kPlain }, 0, 0, 0 },
        { "the strongest", { kStrong, kPlain, kStatus }, 0, 0, 2 },
        { "a stronger one in another slot", { kPlain, kStatus, kStrong }, 0, 0, 1 },
        { "two equal estimates: the first", { kPlain, kPlain }, 0, 0, 2 },
        { "two equal estimates: the second", { kPlain, kPlain }, 1, 0, 2 },
        { "the stronger move's roll is low, roll mode 1", { kPlain, kStrong }, 0, 1, 2, { 100, 85, 100, 100 } },
        { "the same rolls at 100 %, roll mode 0", { kPlain, kStrong }, 0, 0, 1, { 100, 85, 100, 100 } },
        { "roll mode 2 is 100 % too", { kPlain, kStrong }, 0, 2, 1, { 100, 85, 100, 100 } },
        { "a type the defender resists", { kFire, kPlain }, 0, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // Water halves the fire move and leaves the type 0 moves alone, so only the last case is
        // affected.
        Types(1, kTypeWater, kTypeWater);
        std::copy(k.rolls.begin(), k.rolls.end(), Ai().damageRolls);
        // The cases name fewer than four moves; a leftover in another slot would take part in the
        // comparison.
        B(0).moves[0] = B(0).moves[1] = B(0).moves[2] = B(0).moves[3] = 0;
        std::copy(k.moves.begin(), k.moves.end(), B(0).moves);
        Evaluate(k.slot);
        Ai().value = 99;
        EXPECT_EQ(Exec(AICmd_LoadStrongestMoveFlag, { 32, k.rollMode }), Next(2));
        EXPECT_EQ(Value(), k.value);
        // A partner that is the attacker itself (a single battle) changes
        // nothing.
        Ai().value = 99;
        // The register was reset just before, so this result cannot be the one the first command
        // left.
        EXPECT_EQ(Exec(AICmd_LoadStrongestMoveFlagWithPartner, { 105, k.rollMode }), Next(2));
        EXPECT_EQ(Value(), k.value);
    }
}

TEST_F(TrainerAICompareTest, TheStrongestMoveFlagWithThePartnersMoves)
{
    struct Case {
        std::string name;
        std::vector<u16> own;
        std::vector<u16> partner;
        u32 value;
        // How many random numbers the command may use. It tells whether the partner's moves were
        // reached, which the flag alone does not: both cases with move 222 give 1.
        u32 draws;
    };
    const std::vector<Case> cases = {
        { "the partner hits harder", { kPlain }, { kStatus, kStrong }, 1, 0 },
        { "the partner hits as hard", { kStrong }, { kStrong, kPlain }, 2, 0 },
        { "the partner hits less", { kStrong }, { kPlain }, 2, 0 },
        // The partner's moves are estimated only when the attacker's own do
        // not beat the current one.
        { "a stronger own move ends it first", { kPlain, kStrong }, { 222 }, 1, 0 },
        { "otherwise the partner's are estimated", { kStrong }, { 222 }, 1, 1 },
        { "a status move", { kStatus }, { kStrong }, 0, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        Double();
        for (u32 b = 0; b < 4; b++) {
            // Cleared for all four battlers, so only the moves of the case itself can decide the
            // flag.
            B(b).moves[0] = B(b).moves[1] = B(b).moves[2] = B(b).moves[3] = 0;
        }
        std::copy(k.own.begin(), k.own.end(), B(0).moves);
        std::copy(k.partner.begin(), k.partner.end(), B(2).moves);
        // Move 222 drawing 150 would beat anything.
        system_.randomState = SeedWhere([](u16 r) { return r % 100 >= 95; });
        // Remembered before Evaluate, so the count below covers that step as well as the command.
        const u32 seed = system_.randomState;
        Evaluate(0);
        Exec(AICmd_LoadStrongestMoveFlagWithPartner, { 105, 0 });
        EXPECT_EQ(Value(), k.value);
        EXPECT_EQ(DrawsSince(seed), k.draws);
    }
}

TEST_F(TrainerAICompareTest, WithoutAPartnerOnItsSideOnlyTheAttackersMovesCount)
{
    Double();
    // Every other battler on side 1: the partner look-up finds none.
    displays_[2].battlerType = 3;
    Moves(0, { kStrong });
    Evaluate(0);
    // 4 means no partner and is no battler's number, as the battlers are 0 to 3. The command has
    // to notice this before it reads a partner's moves; the flag then rests on the attacker's only
    // move.
    ASSERT_EQ(BattleSystem_GetPartner(&system_, 0), 4u);
    Exec(AICmd_LoadStrongestMoveFlagWithPartner, { 105, 0 });
    EXPECT_EQ(Value(), 2u);
}

TEST_F(TrainerAICompareTest, KnockOutTestsCompareTheEstimateWithTheDefendersHp)
{
    struct Case {
        std::string name;
        u16 move;
        s32 hp;
        u32 rollMode;
        // Two fields because the commands are not opposites: for a move that does not count as
        // damaging neither one jumps. A damaging move that does nothing to an immune defender does
        // count, and cannot knock out.
        bool canKnockOut;
        bool cannotKnockOut;
    };
    // At a roll of 85 the plain move's 37 becomes 37 * 85 / 100 = 31, rounded down: it knocks out
    // 31 HP but not 32. Equality counts as a knock-out.
    const std::vector<Case> cases = {
        { "exactly the HP", kPlain, 37, 0, true, false },
        { "one more HP", kPlain, 38, 0, false, true },
        { "less HP", kPlain, 5, 0, true, false },
        { "the slot's roll, 85 %: 31", kPlain, 32, 1, false, true },
        { "the slot's roll, 85 %: 31 against 31", kPlain, 31, 1, true, false },
        { "roll mode 0 ignores the roll", kPlain, 32, 0, true, false },
        { "a status move never", kStatus, 0, 0, false, false },
        { "power 1 never", kWeak, 0, 0, false, false },
        { "an immune defender takes nothing", kGround, 1, 0, false, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        Types(1, 9, 2); // type 2 is immune to type 4
        Ai().damageRolls[0] = 85;
        Moves(0, { k.move });
        Evaluate(0);
        B(1).hp = k.hp;
        // Taken after the set-up, so only draws made by the three commands below are counted.
        const u32 seed = system_.randomState;
        EXPECT_EQ(Exec(AICmd_IfCanKnockOut, { 53, k.rollMode, 6 }), k.canKnockOut ? Jumped(3, 6) : Next(3));
        EXPECT_EQ(Exec(AICmd_IfCannotKnockOut, { 54, k.rollMode, 6 }), k.cannotKnockOut ? Jumped(3, 6) : Next(3));
        // Roll mode 1 uses the roll drawn when the record was prepared: asked
        // again, the same answer and no draw.
        EXPECT_EQ(Exec(AICmd_IfCanKnockOut, { 53, k.rollMode, 6 }), k.canKnockOut ? Jumped(3, 6) : Next(3));
        EXPECT_EQ(DrawsSince(seed), 0u);
    }
}

TEST_F(TrainerAICompareTest, AReserveIsJudgedByItsMovesWithTheActiveBattlersStats)
{
    struct Case {
        std::string name;
        std::vector<Reserve> party;
        bool jumps;
        std::function<void()> setup = [] {};
    };
    // The entries are party slots in order, and the attacker fills slot 0 unless a case moves it.
    // With an attack of 1 both estimates fall alike, because the reserve's moves are worked out
    // with the active battler's stats; the reserve brings only its moves, individual values, item
    // and ability.
    const std::vector<Case> cases = {
        { "a stronger move", { { .moves = { kPlain } }, { .moves = { kStatus, kStrong } } }, true },
        { "the same moves", { { .moves = { kPlain } }, { .moves = { kPlain } } }, false },
        // The reserve's own level and stats are not read.
        { "the same moves, whatever the attacker's stats", { { .moves = { kPlain } }, { .moves = { kPlain } } },
            false,
            [this] { B(0).attack = 1; } },
        { "the same moves from a reserve of level 100 with stats of 999",
            { { .moves = { kPlain } }, { .moves = { kPlain }, .level = 100, .stats = 999 } }, false },
        { "a better type", { { .moves = { kPlain } }, { .moves = { kFire } } }, true,
            [this] { Types(1, kTypeGrass, kTypeGrass); } },
        { "a worse type", { { .moves = { kPlain } }, { .moves = { kFire } } }, false,
            [this] { Types(1, kTypeWater, kTypeWater); } },
        { "fainted", { { .moves = { kPlain } }, { .hp = 0, .moves = { kStrong } } }, false },
        { "an egg", { { .moves = { kPlain } }, { .moves = { kStrong }, .egg = true } }, false },
        { "the attacker's own slot", { { .moves = { kStrong } }, { .moves = { kPlain } } }, false },
        { "the attacker in slot 1", { { .moves = { kStrong } }, { .moves = { kPlain } } }, true,
            [this] { c_->partySlot[0] = 1; } },
        { "the third creature", { { .moves = { kPlain } }, { .moves = { kPlain } }, { .moves = { kStrong } } }, true },
        { "its individual values give move 237 a type the defender fears",
            { { .moves = { kPlain } }, { .moves = { 237 }, .individualValue = 31 } }, true,
            [this] { Types(1, kTypePsychic, kTypePsychic); } },
        { "its individual values give move 237 a type the defender resists",
            { { .moves = { kPlain } }, { .moves = { 237 }, .individualValue = 0 } }, false,
            [this] { Types(1, kTypePsychic, kTypePsychic); } },
        { "its item gives move 363 power", { { .moves = { kPlain } }, { .moves = { 363 }, .item = kItem } }, true,
            [this] { WriteItems({ { kItem, { { 11, 200 } } } }); } },
        { "its ability 103 blocks the item",
            { { .moves = { kPlain } }, { .moves = { 363 }, .ability = 103, .item = kItem } }, false,
            [this] { WriteItems({ { kItem, { { 11, 200 } } } }); } },
        { "no party", {}, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        Moves(0, { kPlain });
        Evaluate(0);
        // Removes the party of the case before, and leaves the case without a party to meet a null
        // pointer.
        system_.parties[0] = nullptr;
        if (!k.party.empty()) {
            Party(0, k.party);
        }
        // Comes last so that its changes to slots, types and items are not undone by the steps
        // above.
        k.setup();
        EXPECT_EQ(Exec(AICmd_IfReserveHitsHarder, { 97, 0, 9 }), k.jumps ? Jumped(3, 9) : Next(3));
    }
}

TEST_F(TrainerAICompareTest, OutdamagedByTheSelectedBattlersLastMove)
{
    struct Case {
        std::string name;
        u32 selector;
        u16 lastMove;
        bool jumps;
        std::function<void()> setup = [] {};
    };
    // The last move is estimated as if the attacker used it, and only a strictly higher result
    // jumps: 39 against 37 does, 37 against 37 does not.
    const std::vector<Case> cases = {
        { "a stronger last move", 0, kStrong, true },
        { "as strong", 0, kPlain, false },
        { "weaker", 0, kWeak, false },
        // No move used yet: no damage to compare.
        { "no last move", 0, 0, false, [this] { Moves(0, { kStatus }); } },
        { "a stronger last move of the defender's partner", 2, kStrong, true,
            [this] {
                Double();
                // The defender's own last move is too weak to jump, so the jump must come from its
                // partner's.
                c_->lastMoveUsed[1] = kWeak;
            } },
        // Move 237's type comes from the attacker's individual values.
        { "237 with the attacker's values", 0, 237, true,
            [this] {
                B(0).individualValues = 0x3FFF'FFFF;
                Types(1, kTypePsychic, kTypePsychic);
            } },
        { "237 with the defender's values only", 0, 237, false,
            [this] {
                // The values are given to the battler that used the move, and the attacker keeps
                // its own; that no jump follows shows whose values are read.
                B(1).individualValues = 0x3FFF'FFFF;
                Types(1, kTypePsychic, kTypePsychic);
            } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        Moves(0, { kPlain });
        Evaluate(0);
        k.setup();
        // Resolved after the set-up, since selector 2 needs the double battle that its case starts
        // there.
        const u32 battler = TrainerAI_ResolveBattler(c_, k.selector);
        c_->lastMoveUsed[battler] = k.lastMove;
        EXPECT_EQ(Exec(AICmd_IfOutdamagedBy, { 99, k.selector, 0, 3 }), k.jumps ? Jumped(4, 3) : Next(4));
    }
}

TEST_F(TrainerAICompareTest, StatComparisonsReadTheRecordsStatsBeforeStages)
{
    struct Kind {
        u32 kind;
        std::function<void(u32, s32)> set;
    };
    // Pairs each stat kind with the record field it should read, so a command that read a
    // neighbouring field would find two equal stats and give the wrong answer.
    const std::vector<Kind> kinds = {
        { 0, [this](u32 b, s32 v) { B(b).hp = v; } },
        { 1, [this](u32 b, s32 v) { B(b).attack = static_cast<u16>(v); } },
        { 2, [this](u32 b, s32 v) { B(b).defense = static_cast<u16>(v); } },
        { 3, [this](u32 b, s32 v) { B(b).speed = static_cast<u16>(v); } },
        { 4, [this](u32 b, s32 v) { B(b).spAttack = static_cast<u16>(v); } },
        { 5, [this](u32 b, s32 v) { B(b).spDefense = static_cast<u16>(v); } },
    };
    struct Order {
        s32 own;
        s32 other;
        bool less;
        bool greater;
        bool equal;
    };
    // Own is battler 0, the attacker, and other the battler selected. Each order makes exactly one
    // of the three comparisons true.
    const std::vector<Order> orders = { { 50, 60, true, false, false }, { 60, 50, false, true, false },
        { 60, 60, false, false, true } };
    for (const Kind &kind : kinds) {
        for (const Order &o : orders) {
            SCOPED_TRACE("kind " + std::to_string(kind.kind) + ", " + std::to_string(o.own) + " against "
                + std::to_string(o.other));
            Fresh();
            kind.set(0, o.own);
            kind.set(1, o.other);
            // Stages do not count.
            B(0).statStages[kind.kind] = 12;
            // The attacker's stage is raised for this stat: if stages counted, its 50 would pass
            // the other's 60 and the less-than test would fail.
            EXPECT_EQ(Exec(AICmd_IfStatLessThanTarget, { 102, 0, kind.kind, 2 }), o.less ? Jumped(4, 2) : Next(4));
            EXPECT_EQ(Exec(AICmd_IfStatGreaterThanTarget, { 103, 0, kind.kind, 2 }),
                o.greater ? Jumped(4, 2) : Next(4));
            EXPECT_EQ(Exec(AICmd_IfStatEqualTarget, { 104, 0, kind.kind, 2 }), o.equal ? Jumped(4, 2) : Next(4));
        }
    }
    // The selected battler: the attacker's partner in a double battle.
    Fresh();
    Double();
    // Only the attacker's partner is faster, so selector 3 jumps while selector 0, the defender,
    // does not.
    B(2).speed = 200;
    EXPECT_EQ(Exec(AICmd_IfStatLessThanTarget, { 102, 3, 3, 2 }), Jumped(4, 2));
    EXPECT_EQ(Exec(AICmd_IfStatLessThanTarget, { 102, 0, 3, 2 }), Next(4));
}

TEST_F(TrainerAICompareTest, AnUnknownStatKindIsAFailedCheckAndNeverJumps)
{
    test::AssertCounter asserts;
    for (u32 kind : { 6u, 7u, 0xFFFF'FFFFu }) {
        SCOPED_TRACE(kind);
        // Puts the attacker's attack below the defender's: a command that fell back to attack for
        // an unknown kind would jump on less-than.
        B(0).attack = 1;
        EXPECT_EQ(Exec(AICmd_IfStatLessThanTarget, { 102, 0, kind, 2 }), Next(4));
        EXPECT_EQ(Exec(AICmd_IfStatGreaterThanTarget, { 103, 0, kind, 2 }), Next(4));
        EXPECT_EQ(Exec(AICmd_IfStatEqualTarget, { 104, 0, kind, 2 }), Next(4));
    }
    // Three kinds times three commands, one failed check for each.
    EXPECT_EQ(asserts.count(), 9);
}

} // namespace

namespace {

// Operands and battler records from a fixed seed, moves past the table
// included: every command reads exactly its operands and lands after them
// or at its offset from there, with nothing out of bounds.
TEST_F(TrainerAICompareTest, RandomOperandsAndBattlersKeepEveryCommandInItsBounds)
{
    // The operand count leaves out the opcode. For a conditional command the last operand is its
    // offset.
    struct Command {
        Handler handler;
        u32 opcode;
        u32 operands;
        bool conditional;
    };
    const std::vector<Command> commands = {
        { AICmd_IfHasDamagingMove, 27, 1, true },
        { AICmd_IfHasNoDamagingMove, 28, 1, true },
        { AICmd_LoadStrongestMoveFlag, 32, 1, false },
        { AICmd_LoadBestEffectiveness, 42, 0, false },
        { AICmd_IfEffectivenessEqual, 43, 2, true },
        { AICmd_IfCanKnockOut, 53, 2, true },
        { AICmd_IfCannotKnockOut, 54, 2, true },
        { AICmd_IfReserveHitsHarder, 97, 2, true },
        { AICmd_IfOutdamagedBy, 99, 3, true },
        { AICmd_IfStatLessThanTarget, 102, 3, true },
        { AICmd_IfStatGreaterThanTarget, 103, 3, true },
        { AICmd_IfStatEqualTarget, 104, 3, true },
        { AICmd_LoadStrongestMoveFlagWithPartner, 105, 1, false },
    };
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(105);
    const auto small = [&](u32 n) { return static_cast<u32>(random() % n); };
    // About a third are arbitrary 32-bit words; the rest are 0 to 7, near the selectors, roll
    // modes and stat kinds the commands know.
    const auto operand = [&]() -> u32 { return small(3) == 0 ? static_cast<u32>(random()) : small(8); };
    test::AssertCounter asserts; // unknown stat kinds are failed checks
    WriteItems({ { kItem, { { 1, 130 }, { 11, 250 }, { 12, 40 } } } });
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        std::vector<Reserve> reserves;
        for (u32 n = 0; n < 6; n++) {
            // HP of 0, 1 or 2 makes about a third of the reserves fainted, and two of the four
            // moves lie at or past the end of the move table.
            reserves.push_back({ .hp = small(3),
                .moves = { small(470), MOVE_COUNT + small(100), small(470), 0xFFFF },
                .individualValue = small(32),
                .ability = small(130),
                .item = small(2) == 0 ? kItem : small(600) });
        }
        Party(b, reserves);
    }
    for (u32 round = 0; round < 400; round++) {
        Fresh();
        if (small(2) == 0) {
            Double();
        }
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            for (u16 &move : B(b).moves) {
                move = static_cast<u16>(small(4) == 0 ? MOVE_COUNT + small(100) : small(470));
            }
            B(b).hp = static_cast<s32>(small(300));
            B(b).heldItem = static_cast<u16>(small(2) == 0 ? kItem : small(600));
            B(b).ability = static_cast<u8>(small(130));
            B(b).weight = small(3000);
            // Zero turns up often on purpose, as a speed that a calculation may not simply divide
            // by.
            c_->effectiveSpeed[b] = small(3) == 0 ? 0 : small(500);
            c_->lastMoveUsed[b] = static_cast<u16>(small(600));
            // 0 to 6, where 6 is one past the last slot of a party of six.
            c_->partySlot[b] = static_cast<u8>(small(7));
        }
        c_->fieldConditions = static_cast<u32>(random());
        // Drawn separately, so the attacker may be its own defender, and in a single battle either
        // may be a battler that takes no part.
        Ai().attacker = static_cast<u8>(small(4));
        Ai().defender = static_cast<u8>(small(4));
        Evaluate(small(4));
        // Gives rolls of 85 to 100, the range in which 100 leaves an estimate whole.
        for (u8 &roll : Ai().damageRolls) {
            roll = static_cast<u8>(85 + small(16));
        }
        const Command &command = commands[small(static_cast<u32>(commands.size()))];
        std::vector<u32> words = { command.opcode };
        for (u32 n = 0; n < command.operands; n++) {
            words.push_back(operand());
        }
        // Turns the last operand into an offset of -8 to 7, 13 becoming 5 for example. A command
        // without a jump gets 0, which makes both accepted positions the same.
        const s32 offset = command.conditional ? static_cast<s32>(words.back() % 16) - 8 : 0;
        if (command.conditional) {
            // Only a conditional command's last word may be replaced: for the command without
            // operands that word is the opcode.
            words.back() = static_cast<u32>(offset);
        }
        Exec(command.handler, words);
        const u32 size = static_cast<u32>(words.size());
        // Accepts either way out, because the outcome of the test itself depends on the random
        // state.
        EXPECT_TRUE(c_->aiPosition == Next(size) || c_->aiPosition == Jumped(size, offset))
            << "opcode " << command.opcode << " round " << round;
    }
}

} // namespace
