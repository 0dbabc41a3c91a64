// The short routines of the built-in program (1, 3-6, 8-10, 29-31): rows of
// battle state and scripted draws against the change of the score, the
// draws made and whether the routine fled. Battler 1 attacks battler 0 in
// a single battle unless a row says otherwise.
#include "scored_routine_fixture.h"

namespace {

using test::DrawAt;
using test::kPlainAbility;
using test::MoveFields;

// Battler 1 is the attacker and battler 0 the defender, which match the defaults of Score. Battler
// 3 is the attacker's partner and serves as the target in the partner rows.
constexpr u32 kA = 1;
constexpr u32 kD = 0;
constexpr u32 kA2 = 3;

constexpr u32 kMove = 40;
constexpr u32 kOther = 42;

constexpr u32 kFire = 10;
constexpr u32 kGrass = 12;
constexpr u32 kBug = 6;

// A damaging move of class 0. The effect is kept in 16 bits, while type and power are cut to 8, so
// a power above 255 would wrap; the strongest used here is 150.
constexpr MoveFields Hit(u32 type = 0, u32 effect = 0, u32 power = 80)
{
    return { .effect = static_cast<u16>(effect), .moveClass = 0, .power = static_cast<u8>(power),
        .type = static_cast<u8>(type), .accuracy = 100, .pp = 10 };
}
// A move of class 2 with no power. The effect needs its 16 bits: the rows go up to 265, which 8
// bits would turn into 9.
constexpr MoveFields Status(u32 effect = 0)
{
    return { .effect = static_cast<u16>(effect), .moveClass = 2, .power = 0, .accuracy = 100, .pp = 10 };
}

// Runs tables of rows against one routine at a time. A row prepares the battle through its set
// function, and the shared loop scores it and compares the change of score and the number of
// draws.
class RoutinesSmallTest : public test::ScoredRoutineFixture {
protected:
    struct Row {
        std::string name;
        // Runs after the battle has been reset, so it states just what differs from the plain
        // battlers. It has to call Use itself, since the reset leaves the fixture's own move in
        // slot 0.
        std::function<void()> set;
        // The values the routine's first draws must take, in order. An empty list puts no demand
        // on the generator; that no draw happens is checked by drawCount, not by this list.
        std::vector<test::AiDraw> draws;
        s32 delta;
        // Counts draws over all the attacker's slots, so a second move that made the routine draw
        // would show up here. A draw that misses its chance still counts: such rows expect a delta
        // of 0 with 1 draw.
        u32 drawCount;
        // Comes last with a default so that a row can leave it out; the partner rows give kA2
        // here.
        u32 defender = kD;
    };

    void Rows(u32 routine, const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(testing::Message() << "routine " << routine << ": " << row.name);
            // Goes back to a single battle for every row, because an earlier row may have called
            // AtPartner. Without it, the rows after a partner row would run in a double battle.
            Single();
            Fresh();
            row.set();
            const test::RoutineResult result = Score(routine, row.draws, kA, row.defender);
            EXPECT_EQ(result.delta, row.delta);
            EXPECT_EQ(result.draws, row.drawCount);
            // No routine tested through these tables may flee; the fleeing ones have their own
            // test, with the flight as the expected result.
            EXPECT_FALSE(result.fled);
        }
    }
    void Use(u32 move, const MoveFields &fields, std::initializer_list<u32> others = {})
    {
        // The qualified name is needed: this Use hides the fixture's overload, so a plain call
        // with the attacker as first argument would not compile.
        ScoredRoutineFixture::Use(kA, move, fields, others);
    }
    // A double battle with the partner as the target.
    void AtPartner()
    {
        // Changes just the kind of battle. The target comes from the row's defender field, so a
        // row that calls this must also end in kA2, or the move would still be scored against
        // battler 0.
        Double();
    }
};

// A row "with chance n" passes for n of the 256 values a draw can take, the high ones. Chance 86
// passes from 256 - 86 = 170 upwards, so the pair of rows draws 170 and 169 to pin the limit from
// both sides. In the same way chance 176 starts at 80 and chance 205 at 51.
TEST_F(RoutinesSmallTest, Routine1PrefersMovesThatKnockOut)
{
    // Leaves the defender 10 of 100 HP, so that the default hit of power 80 is enough to knock it
    // out whatever its effect.
    const auto knocksOut = [&](u32 effect) {
        Use(kMove, Hit(0, effect));
        Hp(kD, 10);
    };
    Rows(1, {
                { "a hit that knocks out", [&] { knocksOut(0); }, {}, 4, 0 },
                { "a hit of effect 103 that knocks out", [&] { knocksOut(103); }, {}, 6, 0 },
                { "a hit of effect 148 that knocks out, with chance 86", [&] { knocksOut(148); }, { DrawAt(170) }, 4, 1 },
                { "a hit of effect 148 that knocks out, just missing", [&] { knocksOut(148); }, { DrawAt(169) }, 0, 1 },
                { "the strongest hit that does not knock out", [&] { Use(kMove, Hit()); }, {}, 0, 0 },
                { "a hit that another move outdoes",
                    [&] {
                        // The rival move needs its own data, as Use fills in just the move under
                        // test. Its power of 150 against 80 makes the move in slot 0 the weaker
                        // one, which costs it 1.
                        SetMove(kOther, Hit(0, 0, 150));
                        Use(kMove, Hit(), { kOther });
                    },
                    {}, -1, 0 },
                { "a twice super-effective hit with chance 176",
                    [&] {
                        // Fire is doubled against both grass and bug, so power 20 counts fourfold,
                        // like 80. The low power keeps the row apart from a knockout: the expected
                        // change is 2, not 4.
                        Use(kMove, Hit(kFire, 0, 20));
                        Types(kD, kGrass, kBug);
                    },
                    { DrawAt(80) }, 2, 1 },
                { "a twice super-effective hit just missing",
                    [&] {
                        Use(kMove, Hit(kFire, 0, 20));
                        Types(kD, kGrass, kBug);
                    },
                    { DrawAt(79) }, 0, 1 },
                { "effect 7 loses 2 with chance 205", [&] { Use(kMove, Status(7)); }, { DrawAt(51) }, -2, 1 },
                { "effect 7 just missing", [&] { Use(kMove, Status(7)); }, { DrawAt(50) }, 0, 1 },
                { "a status move", [&] { Use(kMove, Status()); }, {}, 0, 0 },
                { "a partner target",
                    [&] {
                        // Both possible targets stand at 10 HP, battler 0 through knocksOut and
                        // battler 3 by the line after it. The same hit earns 6 against the foe, so
                        // a result of 0 shows that the routine stops for a partner.
                        AtPartner();
                        knocksOut(103);
                        Hp(kA2, 10);
                    },
                    {}, 0, 0, kA2 },
            });
}

TEST_F(RoutinesSmallTest, Routines3To5And10FavourTheirMovesByChance)
{
    // The turn, the effect and the target are tested before the chance: rows that fail one of them
    // expect 0 draws, not a missed draw. The chance passes from 80 upwards, 176 values of 256.
    Rows(3, {
                { "a listed effect on the first turn", [&] { Use(kMove, Status(10)); }, { DrawAt(80) }, 2, 1 },
                { "a listed effect just missing", [&] { Use(kMove, Status(10)); }, { DrawAt(79) }, 0, 1 },
                { "the last listed effect", [&] { Use(kMove, Status(261)); }, { DrawAt(255) }, 2, 1 },
                { "a listed effect on turn 1", [&] { Use(kMove, Status(10)), c_->turnCount = 1; }, {}, 0, 0 },
                { "an effect not listed", [&] { Use(kMove, Status(1)); }, {}, 0, 0 },
                { "a partner target", [&] { AtPartner(), Use(kMove, Status(10)); }, {}, 0, 0, kA2 },
            });
    // The chance is one half: 128 passes and 127 misses. Effect 10, which routine 3 favours, is
    // used here as one that this routine does not list.
    Rows(4, {
                { "the first listed effect", [&] { Use(kMove, Status(1)); }, { DrawAt(128) }, 2, 1 },
                { "the last listed effect just missing", [&] { Use(kMove, Status(248)); }, { DrawAt(127) }, 0, 1 },
                { "an effect not listed", [&] { Use(kMove, Status(10)); }, {}, 0, 0 },
                { "a partner target", [&] { AtPartner(), Use(kMove, Status(1)); }, {}, 0, 0, kA2 },
            });
    // Decided by the move's class, not by a list of effects, so the plain status move with effect
    // 0 qualifies. The draw passes from 100 upwards, 156 values of 256.
    Rows(5, {
                { "a status move with chance 156", [&] { Use(kMove, Status()); }, { DrawAt(100) }, 2, 1 },
                { "a status move just missing", [&] { Use(kMove, Status()); }, { DrawAt(99) }, 0, 1 },
                { "a hit", [&] { Use(kMove, Hit()); }, {}, 0, 0 },
                { "a partner target", [&] { AtPartner(), Use(kMove, Status()); }, {}, 0, 0, kA2 },
            });
    Rows(10, {
                 { "the last listed effect", [&] { Use(kMove, Status(265)); }, { DrawAt(128) }, 2, 1 },
                 { "a listed effect just missing", [&] { Use(kMove, Status(90)); }, { DrawAt(127) }, 0, 1 },
                 { "an effect not listed", [&] { Use(kMove, Status(10)); }, {}, 0, 0 },
                 { "a partner target", [&] { AtPartner(), Use(kMove, Status(1)); }, {}, 0, 0, kA2 },
             });
}

TEST_F(RoutinesSmallTest, Routine6SetsUpWhenAReserveCanTakeOver)
{
    // The attacker knows a passing move (effect 127) beside its status move.
    constexpr u32 kPass = 43;
    // Puts the passing move in slot 1 and gives the attacker a reserve, the two conditions the
    // later rows share. The passing move is a hit, so it adds no draws of its own to the count.
    // The move's data must be set here because Use sets slot 0's alone.
    const auto withPass = [&](u32 move, const MoveFields &fields) {
        SetMove(kPass, Hit(0, 127));
        Use(move, fields, { kPass });
        Reserve(kA);
    };
    // Here a low draw ends the routine and a high one lets it go on: without a passing move 79
    // returns and 80 continues, with one 19 returns and 20 continues. The limit of 60 % HP is
    // exclusive, as 59 loses 10 and 60 gains 1. Move 226 gains 3, 2 or 1 for a stage of 9, 8 or 7,
    // and those rows leave the first turn because there it loses 2 instead.
    Rows(6, {
                { "no reserve", [&] { Use(14, Status()); }, {}, 0, 0 },
                { "a hit", [&] { Use(kMove, Hit()), Reserve(kA); }, {}, 0, 0 },
                { "without a passing move, returning with chance 80",
                    [&] {
                        Use(14, Status());
                        Reserve(kA);
                    },
                    { DrawAt(79) }, 0, 1 },
                { "without a passing move, going on",
                    [&] {
                        Use(14, Status());
                        Reserve(kA);
                    },
                    { DrawAt(80) }, 5, 1 },
                { "move 349 on the first turn", [&] { withPass(349, Status()); }, {}, 5, 0 },
                { "move 417 below 60 % later", [&] { withPass(417, Status()), c_->turnCount = 2, Hp(kA, 59); }, {}, -10,
                    0 },
                { "move 347 at 60 % later", [&] { withPass(347, Status()), c_->turnCount = 2, Hp(kA, 60); }, {}, 1, 0 },
                { "effect 111 after move 197", [&] { withPass(kMove, Status(111)), c_->lastMoveUsed[kA] = 197; }, {}, -2,
                    0 },
                { "effect 111 after another move", [&] { withPass(kMove, Status(111)), c_->lastMoveUsed[kA] = 33; }, {},
                    2, 0 },
                { "226 on the first turn", [&] { withPass(226, Status()); }, {}, -2, 0 },
                { "226 with attack at stage 9", [&] { withPass(226, Status()), c_->turnCount = 1, B(kA).statStages[1] = 9; },
                    {}, 3, 0 },
                { "226 with attack at stage 8", [&] { withPass(226, Status()), c_->turnCount = 1, B(kA).statStages[1] = 8; },
                    {}, 2, 0 },
                { "226 with attack at stage 7", [&] { withPass(226, Status()), c_->turnCount = 1, B(kA).statStages[1] = 7; },
                    {}, 1, 0 },
                { "226 with special attack at stage 9",
                    [&] { withPass(226, Status()), c_->turnCount = 1, B(kA).statStages[4] = 9; }, {}, 3, 0 },
                { "226 with neutral stages", [&] { withPass(226, Status()), c_->turnCount = 1; }, {}, 0, 0 },
                { "another status move, returning with chance 20", [&] { withPass(kMove, Status()); }, { DrawAt(19) }, 0,
                    1 },
                { "another status move on the first turn", [&] { withPass(kMove, Status()); }, { DrawAt(20) }, 8, 1 },
                { "another status move below 60 % later",
                    [&] { withPass(kMove, Status()), c_->turnCount = 1, Hp(kA, 30); }, { DrawAt(20) }, -7, 1 },
            });
}

TEST_F(RoutinesSmallTest, Routine8TestsTheAttackersHpAndTheDefendersInOnePass)
{
    // Hp sets the maximum to 100, so the numbers given are exact percentages and no rounding blurs
    // the limits.
    const auto at = [&](u32 effect, s32 own, s32 foe) {
        Use(kMove, Status(effect));
        Hp(kA, own);
        Hp(kD, foe);
    };
    // The two tests are independent and each takes 2 off. At 50 % on both sides effect 10 draws
    // twice, and missing the first chance does not skip the second: draws 49 and 50 give -2 with 2
    // draws, while 50 and 50 give -4. A draw passes from 50 upwards. The remaining rows let at
    // most one side qualify, so each HP limit is checked alone.
    Rows(8, {
                { "effect 10 at 50 % against 50 % loses by both tests", [&] { at(10, 50, 50); },
                    { DrawAt(50), DrawAt(50) }, -4, 2 },
                { "effect 10 at 50 % against 50 %, the first chance missed", [&] { at(10, 50, 50); },
                    { DrawAt(49), DrawAt(50) }, -2, 2 },
                { "effect 10 at 50 % against 50 %, the second chance missed", [&] { at(10, 50, 50); },
                    { DrawAt(50), DrawAt(49) }, -2, 2 },
                { "effect 32 above 70 %", [&] { at(32, 71, 100); }, { DrawAt(50) }, -2, 1 },
                { "effect 32 at 70 %", [&] { at(32, 70, 100); }, {}, 0, 0 },
                { "effect 81 at 30 %", [&] { at(81, 30, 100); }, { DrawAt(50) }, -2, 1 },
                { "effect 81 at 31 %", [&] { at(81, 31, 100); }, {}, 0, 0 },
                { "effect 10 against a defender above 70 %", [&] { at(10, 100, 71); }, {}, 0, 0 },
                { "effect 1 against a defender at 30 %", [&] { at(1, 100, 30); }, { DrawAt(50) }, -2, 1 },
                { "effect 1 against a defender at 31 %", [&] { at(1, 100, 31); }, {}, 0, 0 },
                { "effect 66 against a defender at 70 %", [&] { at(66, 100, 70); }, { DrawAt(50) }, -2, 1 },
                { "a hit on the partner goes to the double battle's ally rules",
                    [&] {
                        // Unlike the partner rows of the other tables, this one expects a change:
                        // -30 without a draw, since the routine hands over to other rules instead
                        // of returning.
                        AtPartner();
                        Use(kMove, Hit());
                    },
                    {}, -30, 0, kA2 },
            });
}

TEST_F(RoutinesSmallTest, Routine9RaisesAnyMoveOfANewcomerOnTheFirstTurn)
{
    // Bits of the field conditions. The weather numbers in the row names are not these values:
    // weather 1 is 0x10, 2 is 0x1, 3 is 0x4 and 4 is 0x40.
    constexpr u32 kSun = 0x10;
    constexpr u32 kRain = 0x1;
    constexpr u32 kSand = 0x4;
    constexpr u32 kHail = 0x40;
    const auto in = [&](const MoveFields &move, u32 field) {
        Use(kMove, move);
        c_->fieldConditions = field;
    };
    // A weather effect gains 5 when a different weather is up and nothing when its own already is:
    // 136 gains in weather 1 but not in 2, and 164 gains in 3 but not in 4. A plain hit gains just
    // when the field is clear. No row draws.
    Rows(9, {
                { "a hit without weather", [&] { in(Hit(), 0); }, {}, 5, 0 },
                { "a hit in weather 1", [&] { in(Hit(), kSun); }, {}, 0, 0 },
                { "effect 137 in weather 2", [&] { in(Status(137), kRain); }, {}, 5, 0 },
                { "effect 136 in weather 1", [&] { in(Status(136), kSun); }, {}, 5, 0 },
                { "effect 136 in weather 2", [&] { in(Status(136), kRain); }, {}, 0, 0 },
                { "effect 115 in weather 3", [&] { in(Status(115), kSand); }, {}, 0, 0 },
                { "effect 164 in weather 4", [&] { in(Status(164), kHail); }, {}, 0, 0 },
                { "effect 164 in weather 3", [&] { in(Status(164), kSand); }, {}, 5, 0 },
                { "a hit on turn 1", [&] { in(Hit(), 0), c_->turnCount = 1; }, {}, 0, 0 },
                { "a partner target", [&] { AtPartner(), in(Hit(), 0); }, {}, 0, 0, kA2 },
            });
}

// Fleeing is reported through the status, not the score, so every case expects a delta of 0 and no
// draws whether or not it flees.
TEST_F(RoutinesSmallTest, TheFleeingRoutinesFleeOnlyWhenFree)
{
    constexpr u32 kBound = 0x2000;
    constexpr u32 kRooted = 0x4000000;
    struct Case {
        std::string name;
        u32 routine;
        std::function<void()> set;
        bool flees;
    };
    // Ability 26 lifts the hold of ability 71 but not a bound status. Routine 30 ignores being
    // bound, and routine 31 flees at 20 % of the defender's HP or less. The abilities are written
    // to the battler alone, so the one recorded for the AI stays the plain one from the reset.
    const std::vector<Case> cases = {
        { "29, free", 29, [] {}, true },
        { "29, bound", 29, [&] { B(kA).volatileStatus = kBound; }, false },
        { "29, bound by 0x8000", 29, [&] { B(kA).volatileStatus = 0x8000; }, false },
        { "29, rooted", 29, [&] { B(kA).volatileStatus = kRooted; }, false },
        { "29, against ability 23", 29, [&] { B(kD).ability = 23; }, false },
        { "29, against ability 71", 29, [&] { B(kD).ability = 71; }, false },
        { "29, of ability 26 against ability 71", 29,
            [&] {
                B(kA).ability = 26;
                B(kD).ability = 71;
            },
            true },
        { "29, of ability 26 but bound", 29,
            [&] {
                B(kA).ability = 26;
                B(kA).volatileStatus = kBound;
            },
            false },
        { "30", 30, [] {}, true },
        { "30 from a bound battler", 30, [&] { B(kA).volatileStatus = kBound; }, true },
        { "31 against 21 %", 31, [&] { Hp(kD, 21); }, false },
        { "31 against 20 %", 31, [&] { Hp(kD, 20); }, true },
        { "31 against 19 %", 31, [&] { Hp(kD, 19); }, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        // The second move gives slot 1 something to score, which the last check of the loop relies
        // on.
        Use(kMove, Hit(), { kOther });
        // Has to follow Fresh, which would wipe the case's changes again.
        k.set();
        const test::RoutineResult result = Score(k.routine, {}, kA, kD);
        EXPECT_EQ(result.fled, k.flees);
        EXPECT_EQ(result.delta, 0);
        EXPECT_EQ(result.draws, 0u);
        // A flight ends the evaluation at slot 0: slot 1 keeps its start.
        EXPECT_EQ(c_->aiArea.state.scores[1], 100);
    }
}

// A roaming creature's battle runs routine 29 alone, whatever the flags.
TEST_F(RoutinesSmallTest, ARoamingCreatureFleesUnlessBound)
{
    constexpr u32 kRoamer = 0x100;
    // Zero is the free battler; the others are three neighbouring bits tried one at a time, so
    // that a test of just one of them would not pass.
    for (const u32 bound : { 0u, 0x2000u, 0x4000u, 0x8000u }) {
        SCOPED_TRACE(testing::Message() << "second status " << bound);
        Fresh();
        system_.battleType = kRoamer;
        Flags(kA, 0x3);
        B(kA).volatileStatus = bound;
        // Goes through the full choice rather than Score, because what is tested is which routine
        // the battle type selects, not just what that routine does.
        const u8 choice = TrainerAI_ChooseMove(&system_, kA);
        // A bound battler gets slot 0, the only choice left to it, as Fresh gives it a single
        // move.
        EXPECT_EQ(choice, bound == 0 ? TRAINER_AI_CHOICE_FLEE : 0);
    }
}

} // namespace
