// Routine 7 of the built-in program, the double battle's routine: rows of
// battle state and scripted draws against the change of the score and the
// draws made. Battler 1 attacks; its partner is 3, the foes 0 and 2.
#include "scored_routine_fixture.h"
#include "support/creature_data_tree.h"

namespace {

using test::DrawAt;
using test::kPlainAbility;
using test::MoveFields;
using test::SpeciesFields;
using test::RoutineRow;

// Passed to Score as the routine to run. Rows and the HP test for move 266 score through it, while
// the last test goes through the whole move choice instead.
constexpr u32 kRoutine = 7;
// Battler numbers are also indexes here: B, Hp, Types, Ability and Use take them directly, Ranks
// lists its values in the order 0, 1, 2, 3, and absentMask is built by shifting 1 by one of them.
constexpr u32 kA = 1;
constexpr u32 kA2 = 3;
constexpr u32 kD = 0;
constexpr u32 kD2 = 2;

// Type numbers as they go into a move's type field and into Types. Type 0 is the default of Hit,
// and rows pass it to Types as the filler for a battler's other type slot.
constexpr u32 kFlying = 2;
constexpr u32 kPoison = 3;
constexpr u32 kGround = 4;
constexpr u32 kRock = 5;
constexpr u32 kBug = 6;
constexpr u32 kSteel = 8;
constexpr u32 kFire = 10;
constexpr u32 kWater = 11;
constexpr u32 kGrass = 12;
constexpr u32 kElectric = 13;

// Moves whose ids carry no rule of the routine.
constexpr u32 kMove = 40;
// The partner's move: stronger than any move of the attacker's rows.
constexpr u32 kPartnerMove = 41;

// Builds a damaging move with class 0. The default power of 80 stays well below the 250 of the
// partner's move, so a row that passes just a type is not the stronger of the pair.
constexpr MoveFields Hit(u32 type = 0, u32 effect = 0, u32 power = 80)
{
    // The casts are needed because a u32 parameter would otherwise narrow inside braces, which
    // does not compile. They also truncate, so power has to stay at 255 or below; the highest used
    // is 250.
    return { .effect = static_cast<u16>(effect), .moveClass = 0, .power = static_cast<u8>(power),
        .type = static_cast<u8>(type), .accuracy = 100, .pp = 10 };
}
// Builds a move of class 2 with no power. Given to the partner in place of its strong hit, it also
// leaves the attacker's hit as the strongest of the pair.
constexpr MoveFields Status(u32 effect = 0)
{
    // No type is named, so the field keeps its default; rows that use this helper turn on the move
    // id, the effect or the state of the battlers.
    return { .effect = static_cast<u16>(effect), .moveClass = 2, .power = 0, .accuracy = 100, .pp = 10 };
}

// Single-bit values for battler state: the first two go into battlerEffectFlags, the third into
// counterWordA and the last into status. Rows assign them with a plain equals sign, so whatever
// else that word held is replaced.
constexpr u32 kFloating = 0x8000000;
constexpr u32 kSuppressed = 0x200000;
constexpr u32 kCounterFlag = 1u << 31;
constexpr u32 kBurned = 0x10;

// Table-driven fixture. A test lists rows, each with a setup lambda, its scripted draws, the
// expected score change and the expected number of draws, and Rows plays them one by one on a
// newly prepared battle. The helpers below write straight into the state the routine then reads.
class Routine7Test : public test::ScoredRoutineFixture {
protected:
    // The base class sets up first, and Double then turns that battle into a double one.
    void SetUp() override
    {
        ScoredRoutineFixture::SetUp();
        Double();
    }
    // Gives each row a clean start. Rows calls it before the row's lambda, so a lambda can replace
    // the partner's move or any other default, but nothing carries over from the row before.
    void Fresh()
    {
        ScoredRoutineFixture::Fresh();
        // Fire at 250 against the usual 80 keeps the attacker from holding the strongest hit. When
        // the attacker's hit is fire too, the foe's types scale both alike: on a twice weak foe it
        // is 4 x 80 = 320 against 4 x 250 = 1000.
        Use(kA2, kPartnerMove, Hit(kFire, 0, 250));
    }
    // The defender decides which half of the routine is tested: kD scores the move against a foe,
    // kA2 scores it as aimed at the partner.
    void Rows(const std::vector<RoutineRow> &rows, u32 defender)
    {
        for (const RoutineRow &row : rows) {
            // Puts the row's name into failure messages, since the checks below share the same
            // lines for all rows.
            SCOPED_TRACE(row.name);
            Fresh();
            // Has to run after Fresh, which would otherwise wipe the row's state, and before
            // Score, which reads it.
            row.set();
            const test::RoutineResult result = Score(kRoutine, row.draws, kA, defender);
            EXPECT_EQ(result.delta, row.delta);
            // The count matters as much as the score. A lost chance and a rule that was never
            // reached can both give 0, and the number of draws tells them apart.
            EXPECT_EQ(result.draws, row.drawCount);
        }
    }
    // Repeats the base helper's form because the two-argument Use below, declared in this class,
    // hides the base class's functions of that name; without this one, calls that name a battler
    // would not compile.
    void Use(u32 battler, u32 move, const MoveFields &fields, std::initializer_list<u32> others = {})
    {
        ScoredRoutineFixture::Use(battler, move, fields, others);
    }
    void Use(u32 move, const MoveFields &fields) { Use(kA, move, fields); }
    // Writes move ids and PP from slot 0 upwards and leaves the later slots alone. No move data is
    // written, just the ids. A list that must keep the move in use has to repeat it first, as in {
    // 258, 59 }. The number of moves is not checked against the slots; the rows pass one or two.
    void Knows(u32 battler, std::initializer_list<u32> moves)
    {
        u32 slot = 0;
        for (u32 move : moves) {
            B(battler).moves[slot] = static_cast<u16>(move);
            B(battler).pp[slot] = 10;
            slot++;
        }
    }
};

// The expected chances are out of 256 and are won from a draw upwards: a chance of c is won at 256
// - c and lost one below. So chance 192 turns at 64, chance 156 at 100 and chance 206 at 50. Pairs
// of rows sit on both sides of each edge.
TEST_F(Routine7Test, AgainstAFoeWeakHitsLoseAndStrongOrEffectiveOnesGain)
{
    // The lambdas capture by reference and reach the fixture through this, so they have to run
    // while the test is still in progress. Rows does that before the function returns.
    const std::vector<RoutineRow> rows = {
        { "a status move with no rule of its own", [&] { Use(kMove, Status()); }, {}, 0, 0 },
        { "a neutral hit that the partner outdoes", [&] { Use(kMove, Hit()); }, {}, 0, 0 },
        { "a resisted hit loses 1 at the low edge of its chance",
            [&] {
                Use(kMove, Hit(kFire));
                // The same type in both slots counts once: fire on water and water costs 1, while
                // fire on water and rock costs 2.
                Types(kD, kWater, kWater);
            },
            { DrawAt(64) }, -1, 1 },
        { "a resisted hit keeps its score just below it",
            [&] {
                Use(kMove, Hit(kFire));
                Types(kD, kWater, kWater);
            },
            { DrawAt(63) }, 0, 1 },
        { "a twice resisted hit loses 2",
            [&] {
                Use(kMove, Hit(kFire));
                // Water and rock each resist fire, so the hit is down to a quarter. The chance is
                // the same as for a single resistance and just the loss grows.
                Types(kD, kWater, kRock);
            },
            { DrawAt(64) }, -2, 1 },
        { "a resisted hit that knocks out is spared",
            [&] {
                Use(kMove, Hit(kFire));
                Types(kD, kWater, kWater);
                // With 5 left the resisted hit still knocks out. The expected 0 draws show that
                // this is settled before the chance is rolled.
                Hp(kD, 5);
            },
            {}, 0, 0 },
        { "a resisted hit with the other foe down is spared",
            [&] {
                Use(kMove, Hit(kFire));
                Types(kD, kWater, kWater);
                // With the second foe at 0 HP the loss does not apply, and again no draw is made.
                Hp(kD2, 0);
            },
            {}, 0, 0 },
        { "a resisted hit of effect 130 is spared",
            [&] {
                Use(kMove, Hit(kFire, 130));
                Types(kD, kWater, kWater);
            },
            {}, 0, 0 },
        { "the strongest hit of both partners gains 1 with even chance",
            [&] {
                Use(kMove, Hit());
                // Takes the partner's 250-power hit out of the comparison, so the attacker's 80
                // becomes the strongest of the pair and the chance for it is rolled.
                Use(kA2, kPartnerMove, Status());
            },
            { DrawAt(128) }, 1, 1 },
        { "the strongest hit of both partners just missing its chance",
            [&] {
                Use(kMove, Hit());
                Use(kA2, kPartnerMove, Status());
            },
            { DrawAt(127) }, 0, 1 },
        { "the strongest hit of effect 103 gains 1 with chance 206",
            [&] {
                // Effect 103 gets better odds than the usual even chance for the strongest hit: it
                // is won from 50 instead of 128, so on 206 of 256 draws.
                Use(kMove, Hit(0, 103));
                Use(kA2, kPartnerMove, Status());
            },
            { DrawAt(50) }, 1, 1 },
        { "the strongest hit of effect 103 missing, then neutral",
            [&] {
                // The lost draw ends the matter, because a neutral hit has no later chance; hence
                // 1 draw and not 2.
                Use(kMove, Hit(0, 103));
                Use(kA2, kPartnerMove, Status());
            },
            { DrawAt(49) }, 0, 1 },
        { "the strongest hit missing its chance still gains as super effective",
            [&] {
                // Two chances in sequence. 127 loses the one for the strongest hit, which needs
                // 128, then 100 wins the one for a super-effective hit, which needs 100. The total
                // is 1 after 2 draws.
                Use(kMove, Hit(kFire));
                Use(kA2, kPartnerMove, Status());
                Types(kD, kGrass, kGrass);
            },
            { DrawAt(127), DrawAt(100) }, 1, 2 },
        { "a super-effective hit gains 1 with chance 156",
            [&] {
                // The partner's fire move stays in place and outdoes this one, so the single draw
                // belongs to the super-effective chance and not to the strongest hit.
                Use(kMove, Hit(kFire));
                Types(kD, kGrass, kGrass);
            },
            { DrawAt(100) }, 1, 1 },
        { "a super-effective hit just missing its chance",
            [&] {
                Use(kMove, Hit(kFire));
                Types(kD, kGrass, kGrass);
            },
            { DrawAt(99) }, 0, 1 },
        { "a twice super-effective hit gains 1 with chance 192",
            [&] {
                Use(kMove, Hit(kFire));
                // Grass and bug are both weak to fire. The gain stays at 1, but the edge drops
                // from 100 to 64, so it is won more often.
                Types(kD, kGrass, kBug);
            },
            { DrawAt(64) }, 1, 1 },
        { "a twice super-effective hit just missing",
            [&] {
                Use(kMove, Hit(kFire));
                Types(kD, kGrass, kBug);
            },
            { DrawAt(63) }, 0, 1 },
    };
    Rows(rows, kD);
}

// The defender is a foe throughout, yet the score depends on what the move would do to the
// attacker's own side. Where both partners profit, the two gains add up.
TEST_F(Routine7Test, MovesThatTouchThePartnerWeighIt)
{
    // For move 89 the partner decides alone: 2 if it is out of reach of the hit, -10 if its type
    // is weak to it, and -3 otherwise. Those rows make no draw.
    const std::vector<RoutineRow> rows = {
        { "285 with an attacker of ability 54", [&] { Use(285, Status()), Ability(kA, 54); }, {}, 5, 0 },
        { "285 with an attacker of ability 103", [&] { Use(285, Status()), Ability(kA, 103); }, {}, 5, 0 },
        { "285 against a foe showing ability 23",
            [&] {
                Use(285, Status());
                B(kD).ability = 23;
                // Clears the record of this foe's ability. 23 still counts and costs no draw,
                // unlike the guessed ability in the next test.
                c_->aiArea.state.knownAbilities[kD] = 0;
            },
            {}, 2, 0 },
        { "285 against a foe known for ability 122", [&] { Use(285, Status()), Ability(kD, 122); }, {}, 2, 0 },
        { "285 otherwise", [&] { Use(285, Status()); }, {}, 0, 0 },
        { "89 with a flying partner", [&] { Use(89, Hit(kGround)), Types(kA2, 0, kFlying); }, {}, 2, 0 },
        { "89 with a partner of ability 26", [&] { Use(89, Hit(kGround)), Ability(kA2, 26); }, {}, 2, 0 },
        { "89 with a floating partner", [&] { Use(89, Hit(kGround)), B(kA2).battlerEffectFlags = kFloating; },
            {}, 2, 0 },
        // Move 222's power is drawn at each estimate: the strongest flag's
        // and the partners' strongest flag's.
        { "222 with a fire partner", [&] { Use(222, Hit(kGround)), Types(kA2, kFire, kFire); }, {}, -10, 2 },
        { "89 with a rock partner", [&] { Use(89, Hit(kGround)), Types(kA2, 0, kRock); }, {}, -10, 0 },
        { "89 with a poison partner", [&] { Use(89, Hit(kGround)), Types(kA2, kPoison, 0); }, {}, -10, 0 },
        { "89 with an electric partner", [&] { Use(89, Hit(kGround)), Types(kA2, kElectric, 0); }, {}, -10, 0 },
        { "89 with a plain partner", [&] { Use(89, Hit(kGround)); }, {}, -3, 0 },
        { "240 for an attacker of ability 87", [&] { Use(240, Status()), Ability(kA, 87); }, {}, 2, 0 },
        { "240 for a burned attacker of ability 93",
            [&] {
                Use(240, Status());
                Ability(kA, 93);
                // The status is what makes ability 93 count here: the same attacker without one
                // scores 0.
                B(kA).status = kBurned;
            },
            {}, 2, 0 },
        { "240 for a healthy attacker of ability 93", [&] { Use(240, Status()), Ability(kA, 93); }, {}, 0, 0 },
        { "240 for a burned partner of ability 93",
            [&] {
                Use(240, Status());
                Ability(kA2, 93);
                B(kA2).status = kBurned;
            },
            {}, 2, 0 },
        { "240 for both partners of ability 87",
            [&] {
                Use(240, Status());
                Ability(kA, 87);
                // Each partner of ability 87 brings 2, which gives 2 + 2 = 4.
                Ability(kA2, 87);
            },
            {}, 4, 0 },
        { "241, ability 102 at 30 %",
            [&] {
                Use(241, Status());
                Ability(kA, 102);
                // The HP limit includes its edge: 30 still gains 2, and the next row at 29 gets
                // nothing.
                Hp(kA, 30);
            },
            {}, 2, 0 },
        { "241, ability 102 at 29 %",
            [&] {
                Use(241, Status());
                Ability(kA, 102);
                Hp(kA, 29);
            },
            {}, 0, 0 },
        { "241, ability 102 with a status",
            [&] {
                Use(241, Status());
                Ability(kA, 102);
                // A status cancels the gain of ability 102, although no HP is set here that could
                // do so.
                B(kA).status = kBurned;
            },
            {}, 0, 0 },
        { "241, ability 122", [&] { Use(241, Status()), Ability(kA, 122); }, {}, 2, 0 },
        { "241, ability 87", [&] { Use(241, Status()), Ability(kA, 87); }, {}, -2, 0 },
        { "241, ability 94 at 50 % with the chance",
            [&] {
                Use(241, Status());
                Ability(kA, 94);
                // At 50 the draw decides the sign: 128 gives -1 and, in the next row, 127 gives 1.
                Hp(kA, 50);
            },
            { DrawAt(128) }, -1, 1 },
        { "241, ability 94 at 50 % without it",
            [&] {
                Use(241, Status());
                Ability(kA, 94);
                Hp(kA, 50);
            },
            { DrawAt(127) }, 1, 1 },
        { "241, ability 94 at 49 % with the chance",
            [&] {
                Use(241, Status());
                Ability(kA, 94);
                // One point below the edge the same draw of 128 gives -2 instead of -1, so 50
                // itself belongs to the upper band.
                Hp(kA, 49);
            },
            { DrawAt(128) }, -2, 1 },
        { "241, a partner of ability 87", [&] { Use(241, Status()), Ability(kA2, 87); }, {}, -2, 0 },
        { "241, both of ability 122", [&] { Use(241, Status()), Ability(kA, 122), Ability(kA2, 122); }, {}, 4, 0 },
        { "241, a partner of ability 102 at 29 %",
            [&] {
                Use(241, Status());
                Ability(kA2, 102);
                // The partner is held to the same HP limit of 30 as the attacker.
                Hp(kA2, 29);
            },
            {}, 0, 0 },
        { "241, a partner of ability 94 at 50 % with the chance",
            [&] {
                Use(241, Status());
                Ability(kA2, 94);
                Hp(kA2, 50);
            },
            { DrawAt(128) }, -1, 1 },
        { "258, ability 115", [&] { Use(258, Status()), Ability(kA, 115); }, {}, 2, 0 },
        { "258, an attacker knowing 59",
            [&] {
                Use(258, Status());
                // 258 is listed first so that the move being scored stays in its slot and 59 goes
                // into the one after it.
                Knows(kA, { 258, 59 });
            },
            {}, 2, 0 },
        { "258, a partner of ability 81 and an attacker knowing 59",
            [&] {
                Use(258, Status());
                Knows(kA, { 258, 59 });
                // The attacker's knowledge of 59 and the partner's ability each bring 2, together
                // 4.
                Ability(kA2, 81);
            },
            {}, 4, 0 },
        { "258, a partner knowing 59", [&] { Use(258, Status()), Knows(kA2, { kPartnerMove, 59 }); }, {}, 2, 0 },
        { "258 otherwise", [&] { Use(258, Status()); }, {}, 0, 0 },
        { "201, ability 8", [&] { Use(201, Status()), Ability(kA, 8); }, {}, 2, 0 },
        { "201, a second type 5", [&] { Use(201, Status()), Types(kA, 0, kRock); }, {}, 2, 0 },
        { "201, a rock partner and an attacker of ability 8",
            [&] {
                Use(201, Status());
                Ability(kA, 8);
                // One gain comes from the attacker's ability 8 and one from the partner's type, so
                // ability and type both count and the two partners are weighed separately.
                Types(kA2, kRock, 0);
            },
            {}, 4, 0 },
        { "201 otherwise", [&] { Use(201, Status()); }, {}, 0, 0 },
    };
    Rows(rows, kD);
}

// An unrecorded foe of a kind with two abilities: the guess draws once and
// the loaded ability is tested against every value of the rule.
TEST_F(Routine7Test, AGuessedFoeAbilityIsDrawnOnceForAllItsValues)
{
    SpeciesFields kind;
    // Of the two candidates just 122 gains under move 285; 5 is neutral. The score therefore shows
    // which one was guessed: a draw of 1 picks 122 and gives 2, a draw of 0 picks 5 and gives 0.
    kind.abilities = { 122, 5 };
    // Writes the kind's data before any row runs, since the guess takes its candidates from the
    // kind and not from the battler.
    test::WriteCreatureKindArchives(kind);
    const auto guessed = [&] {
        Use(285, Status());
        B(kD).ability = 5;
        // With no record the routine has to guess. The battler's real ability, 5, does not settle
        // it: the first row still scores as if it were 122. A new guess for each value compared
        // would raise the draw count above 1.
        c_->aiArea.state.knownAbilities[kD] = 0;
    };
    Rows({
             { "the first ability guessed", guessed, { DrawAt(1) }, 2, 1 },
             { "the second ability guessed", guessed, { DrawAt(0) }, 0, 1 },
         },
        kD);
}

// Rank 0 moves first and rank 3 last. In { 0, 3, 1, 2 } the attacker, battler 1, is the slowest
// and its partner, battler 3, comes just before it.
TEST_F(Routine7Test, MovesOfBothPartnersGoByTheSpeedRanks)
{
    // Ranks by battler 0, 1, 2, 3.
    const auto partnerKnows = [&](u32 move) {
        Use(248, Status());
        // The partner's strong move stays in slot 0 and the move in question goes into slot 1.
        Knows(kA2, { kPartnerMove, move });
    };
    // For 248 the rows give -3 without a draw when the partner is faster than the attacker, and
    // one draw when it is slower. For 433 the pair's places count together: both in front give
    // -30, both at the back give 5 with chance 192, and a mixed order gives -5.
    const std::vector<RoutineRow> rows = {
        { "248 with a partner knowing neither", [&] { Use(248, Status()), Ranks({ 0, 3, 1, 2 }); }, {}, 0, 0 },
        { "248 with a partner down",
            [&] {
                partnerKnows(248);
                // The partner knows the move but is down, so the clash does not count.
                Hp(kA2, 0);
            },
            {}, 0, 0 },
        { "248 from the slowest", [&] { partnerKnows(248), Ranks({ 0, 3, 1, 2 }); }, {}, -3, 0 },
        { "353 from the third with the partner first", [&] { partnerKnows(353), Ranks({ 1, 2, 3, 0 }); }, {}, -3,
            0 },
        { "248 from the third with the partner last", [&] { partnerKnows(248), Ranks({ 0, 2, 1, 3 }); },
            { DrawAt(128) }, 0, 1 },
        { "248 from the second with the partner first", [&] { partnerKnows(248), Ranks({ 2, 1, 3, 0 }); }, {}, -3,
            0 },
        { "248 from the second with the partner third", [&] { partnerKnows(248), Ranks({ 0, 1, 3, 2 }); },
            { DrawAt(128) }, 0, 1 },
        { "248 from the first", [&] { partnerKnows(248), Ranks({ 1, 0, 3, 2 }); }, { DrawAt(128) }, 0, 1 },
        { "433 with the partner down", [&] { Use(433, Status()), Hp(kA2, 0); }, {}, -30, 0 },
        { "433 with the other foe down", [&] { Use(433, Status()), Hp(kD2, 0); }, {}, -30, 0 },
        { "433 from the first, the partner second", [&] { Use(433, Status()), Ranks({ 2, 0, 3, 1 }); }, {}, -30,
            0 },
        { "433 from the first, the partner third", [&] { Use(433, Status()), Ranks({ 1, 0, 3, 2 }); }, {}, -5, 0 },
        { "433 from the second, the partner first", [&] { Use(433, Status()), Ranks({ 2, 1, 3, 0 }); }, {}, -30,
            0 },
        { "433 from the second, the partner last", [&] { Use(433, Status()), Ranks({ 0, 1, 2, 3 }); }, {}, -5, 0 },
        { "433 from the third, the partner last", [&] { Use(433, Status()), Ranks({ 0, 2, 1, 3 }); },
            { DrawAt(64) }, 5, 1 },
        { "433 from the third, the partner last, no chance", [&] { Use(433, Status()), Ranks({ 0, 2, 1, 3 }); },
            { DrawAt(63) }, 0, 1 },
        { "433 from the third, the partner first", [&] { Use(433, Status()), Ranks({ 1, 2, 3, 0 }); }, {}, -5, 0 },
        { "433 from the last, the partner third", [&] { Use(433, Status()), Ranks({ 0, 3, 1, 2 }); },
            { DrawAt(64) }, 5, 1 },
        { "433 from the last, the partner first", [&] { Use(433, Status()), Ranks({ 1, 3, 2, 0 }); }, {}, -5, 0 },
    };
    Rows(rows, kD);
}

// Both HP values fall into bands with edges at 90, 50 and 30, and the cells sit on both sides of
// them. For an attacker at 91 the partner's values 100, 51, 50 and 30 give -1, 1, 2 and 3.
TEST_F(Routine7Test, Move266GoesByTheHpOfBothPartners)
{
    // One point of the table: the HP of attacker and partner in percent, and the score change once
    // the chance is won.
    struct Cell {
        s32 own;
        s32 partner;
        s32 delta;
    };
    const std::vector<Cell> cells = {
        { 91, 100, -1 },
        { 100, 90, 1 },
        { 91, 51, 1 },
        { 91, 50, 2 },
        { 91, 31, 2 },
        { 91, 30, 3 },
        { 90, 91, -2 },
        { 51, 90, -1 },
        { 90, 50, 1 },
        { 51, 30, 2 },
        { 50, 91, -2 },
        { 31, 51, -2 },
        { 50, 31, 1 },
        { 31, 30, 2 },
        // At 30 % or less the partner's HP plays no part.
        { 30, 100, -5 },
        { 30, 1, -5 },
        { 1, 40, -5 },
    };
    for (const Cell &cell : cells) {
        SCOPED_TRACE(testing::Message() << "attacker " << cell.own << " %, partner " << cell.partner << " %");
        // Each cell is played twice, with 64 as the lowest winning draw and 63 as the highest
        // losing one. That is why this test has its own loop and does not go through Rows.
        for (const auto &[draw, applies] : { std::pair { 64u, true }, std::pair { 63u, false } }) {
            // Needed inside the inner loop, so that the second draw does not start from the state
            // the first scoring left.
            Fresh();
            Use(266, Status());
            Hp(kA, cell.own);
            Hp(kA2, cell.partner);
            const test::RoutineResult result = Score(kRoutine, { DrawAt(draw) }, kA, kD);
            // The change is all or nothing: on the losing draw even the -5 of a weak attacker
            // becomes 0.
            EXPECT_EQ(result.delta, applies ? cell.delta : 0) << "draw " << draw;
            // The draw is made in every cell, also where the attacker's HP alone decides the
            // result.
            EXPECT_EQ(result.draws, 1u);
        }
    }
}

// Floating counts through type 2, ability 26 or the effect flag. On the attacker's side it costs 5
// each without a draw; each floating foe is worth 3 and rolls its own chance of 192.
TEST_F(Routine7Test, Move356WeighsWhoFloats)
{
    const std::vector<RoutineRow> rows = {
        { "while the field condition 0x1000 holds", [&] { Use(356, Status()), c_->fieldConditions = 0x1000; }, {},
            -30, 0 },
        { "with nobody floating", [&] { Use(356, Status()); }, {}, 0, 0 },
        { "a flying attacker", [&] { Use(356, Status()), Types(kA, kFlying, 0); }, {}, -5, 0 },
        { "an attacker of ability 26", [&] { Use(356, Status()), Ability(kA, 26); }, {}, -5, 0 },
        { "a floating partner", [&] { Use(356, Status()), B(kA2).battlerEffectFlags = kFloating; }, {}, -5, 0 },
        { "a flying foe", [&] { Use(356, Status()), Types(kD, 0, kFlying); }, { DrawAt(64) }, 3, 1 },
        { "a flying foe, no chance", [&] { Use(356, Status()), Types(kD, 0, kFlying); }, { DrawAt(63) }, 0, 1 },
        { "a foe known for ability 26 and a floating other foe",
            [&] {
                Use(356, Status());
                Ability(kD, 26);
                // The two foes count as floating for different reasons, ability and flag, and each
                // wins its own draw: 3 + 3 = 6.
                B(kD2).battlerEffectFlags = kFloating;
            },
            { DrawAt(64), DrawAt(64) }, 6, 2 },
        { "all four floating",
            [&] {
                // Traced: the attacker and its partner cost 5 each, the first foe's draw of 64
                // adds 3 and the second foe's draw of 63 adds nothing, so -5 - 5 + 3 + 0 = -7
                // after 2 draws.
                Use(356, Status());
                Types(kA, kFlying, kFlying);
                Ability(kA2, 26);
                Types(kD, kFlying, kFlying);
                Types(kD2, kFlying, kFlying);
            },
            { DrawAt(64), DrawAt(63) }, -7, 2 },
    };
    Rows(rows, kD);
}

// The target is one foe, but the rules look at the other battlers that could draw the move in or
// be hit by it as well. None of these rows makes a draw.
TEST_F(Routine7Test, TypeChecksWeighAbilitiesThatDrawOrAbsorbTheMove)
{
    const std::vector<RoutineRow> rows = {
        { "type 13 with nobody of ability 31", [&] { Use(kMove, Hit(kElectric)); }, {}, 0, 0 },
        { "type 13 with the other foe of ability 31", [&] { Use(kMove, Hit(kElectric)), Ability(kD2, 31); }, {}, -1,
            0 },
        { "type 13 with a ground other foe of ability 31",
            [&] {
                Use(kMove, Hit(kElectric));
                Ability(kD2, 31);
                // The ability alone costs 1 and its ground type takes off another 8, which makes
                // -9. The next row shows that the ground type without the ability costs nothing.
                Types(kD2, kGround, 0);
            },
            {}, -9, 0 },
        { "type 13 with a ground other foe of another ability",
            [&] {
                Use(kMove, Hit(kElectric));
                Types(kD2, kGround, 0);
            },
            {}, 0, 0 },
        { "type 13 with a partner of ability 31", [&] { Use(kMove, Hit(kElectric)), Ability(kA2, 31); }, {}, -10,
            0 },
        { "435 with a partner of ability 78", [&] { Use(435, Hit(kElectric)), Ability(kA2, 78); }, {}, 3, 0 },
        { "435 with a partner of ability 10", [&] { Use(435, Hit(kElectric)), Ability(kA2, 10); }, {}, 3, 0 },
        { "435 with a water partner", [&] { Use(435, Hit(kElectric)), Types(kA2, kWater, 0); }, {}, -10, 0 },
        { "435 with a flying partner", [&] { Use(435, Hit(kElectric)), Types(kA2, 0, kFlying); }, {}, -10, 0 },
        { "435 with a ground partner", [&] { Use(435, Hit(kElectric)), Types(kA2, kGround, kGround); }, {}, 3, 0 },
        { "435 with a plain partner", [&] { Use(435, Hit(kElectric)); }, {}, -3, 0 },
        { "57 with a partner of ability 11", [&] { Use(57, Hit(kWater)), Ability(kA2, 11); }, {}, 3, 0 },
        { "57 with a fire partner", [&] { Use(57, Hit(kWater)), Types(kA2, kFire, 0); }, {}, -10, 0 },
        { "57 with a plain partner", [&] { Use(57, Hit(kWater)); }, {}, -3, 0 },
        { "type 11 with the other foe of ability 114", [&] { Use(kMove, Hit(kWater)), Ability(kD2, 114); }, {}, -1,
            0 },
        { "type 11 with the other foe's ability suppressed (maybe 114)",
            [&] {
                Use(kMove, Hit(kWater));
                // No ability 114 is set here. The suppression flag alone is enough for the loss of
                // 1.
                B(kD2).battlerEffectFlags = kSuppressed;
            },
            {}, -1, 0 },
        { "type 11 with a partner of ability 114", [&] { Use(kMove, Hit(kWater)), Ability(kA2, 114); }, {}, -10,
            0 },
        { "type 10 with nothing to weigh", [&] { Use(kMove, Hit(kFire)); }, {}, 0, 0 },
        { "type 10 with the attacker's counter flag", [&] { Use(kMove, Hit(kFire)), B(kA).counterWordA = kCounterFlag; },
            {}, 1, 0 },
        { "436 with a partner of ability 18 and the counter flag",
            [&] {
                Use(436, Hit(kFire));
                Ability(kA2, 18);
                // Two rules add up: 3 for the partner of ability 18 and 1 for the attacker's own
                // counter flag, together 4.
                B(kA).counterWordA = kCounterFlag;
            },
            {}, 4, 0 },
        { "436 with a partner of ability 87", [&] { Use(436, Hit(kFire)), Ability(kA2, 87); }, {}, -3, 0 },
        { "436 with a steel partner", [&] { Use(436, Hit(kFire)), Types(kA2, kSteel, 0); }, {}, -10, 0 },
        { "436 with a plain partner", [&] { Use(436, Hit(kFire)); }, {}, -3, 0 },
        { "a hit with a partner knowing 270", [&] { Use(kMove, Hit()), Knows(kA2, { kPartnerMove, 270 }); }, {}, 1,
            0 },
        { "a hit of effect 87 with a partner knowing 270",
            [&] {
                // Effect 87 takes this hit out of the gain that a partner knowing 270 gives other
                // damaging moves.
                Use(kMove, Hit(0, 87));
                Knows(kA2, { kPartnerMove, 270 });
            },
            {}, 0, 0 },
        { "a status move with a partner knowing 270", [&] { Use(kMove, Status()), Knows(kA2, { kPartnerMove, 270 }); },
            {}, 0, 0 },
    };
    Rows(rows, kD);
}

// The same routine with the partner as the defender. The basic answer is -30, and exceptions for
// the move or the partner's ability replace it.
TEST_F(Routine7Test, AHitOnThePartnerLoses30UnlessThePartnerAbsorbsIt)
{
    // The HP bands of an absorbed hit: -10 at 100, 0 at 91, then a gain of 3 whose chance grows as
    // HP falls, 64 from 90 down to 76, 128 from 75 to 51 and 192 from 50 down. In draws the edges
    // are 192, 128 and 64.
    const auto electric = [&](s32 hp) {
        Use(kMove, Hit(kElectric));
        Ability(kA2, 10);
        Hp(kA2, hp);
    };
    // The row with the absent partner uses 271, which scores 0 on a partner that is present, so
    // its -30 can come from nothing but the absence.
    const std::vector<RoutineRow> rows = {
        { "a plain hit", [&] { Use(kMove, Hit()); }, {}, -30, 0 },
        { "any move with the partner fainted", [&] { Use(271, Status()), c_->absentMask = 1u << kA2; }, {}, -30, 0 },
        { "374 of another type", [&] { Use(374, Hit()); }, {}, 0, 0 },
        { "fire on a partner of ability 18", [&] { Use(kMove, Hit(kFire)), Ability(kA2, 18); }, {}, 3, 0 },
        { "fire on a partner of ability 18 with its counter flag",
            [&] {
                Use(kMove, Hit(kFire));
                Ability(kA2, 18);
                // The flag is on the partner this time. With it already set, the fire hit brings
                // nothing and falls back from 3 to -30.
                B(kA2).counterWordA = kCounterFlag;
            },
            {}, -30, 0 },
        { "fire on a plain partner", [&] { Use(kMove, Hit(kFire)); }, {}, -30, 0 },
        { "type 13 absorbed at full HP", [&] { electric(100); }, {}, -10, 0 },
        { "type 13 absorbed at 91 %", [&] { electric(91); }, {}, 0, 0 },
        { "type 13 absorbed at 90 % with chance 64", [&] { electric(90); }, { DrawAt(192) }, 3, 1 },
        { "type 13 absorbed at 76 % just missing", [&] { electric(76); }, { DrawAt(191) }, 0, 1 },
        { "type 13 absorbed at 75 % with chance 128", [&] { electric(75); }, { DrawAt(128) }, 3, 1 },
        { "type 13 absorbed at 51 % just missing", [&] { electric(51); }, { DrawAt(127) }, 0, 1 },
        { "type 13 absorbed at 50 % with chance 192", [&] { electric(50); }, { DrawAt(64) }, 3, 1 },
        { "type 13 absorbed at 1 % just missing", [&] { electric(1); }, { DrawAt(63) }, 0, 1 },
        { "type 13 on a partner of ability 78, the even chance",
            [&] {
                Use(kMove, Hit(kElectric));
                // Here the low draws gain: 96 leaves the score at 0, and 95 in the next row gives
                // 3.
                Ability(kA2, 78);
            },
            { DrawAt(96) }, 0, 1 },
        { "type 13 on a partner of ability 78 past it",
            [&] {
                Use(kMove, Hit(kElectric));
                Ability(kA2, 78);
            },
            { DrawAt(95) }, 3, 1 },
        { "type 13 on a partner of ability 78 at the top speed stage",
            [&] {
                Use(kMove, Hit(kElectric));
                Ability(kA2, 78);
                // 12 is the top of the stage range, so there is nothing left to raise. The draw
                // still comes first: 95 passes it, then the stage turns the 3 into -30.
                B(kA2).statStages[3] = 12;
            },
            { DrawAt(95) }, -30, 1 },
        { "type 13 on a plain partner", [&] { Use(kMove, Hit(kElectric)); }, {}, -30, 0 },
        { "type 11 on a partner of ability 11",
            [&] {
                Use(kMove, Hit(kWater));
                Ability(kA2, 11);
                // 40 lies in the lowest HP band, so ability 11 with type 11 wins at 64 just as
                // ability 10 does with type 13.
                Hp(kA2, 40);
            },
            { DrawAt(64) }, 3, 1 },
        { "type 11 on a partner of ability 87",
            [&] {
                Use(kMove, Hit(kWater));
                Ability(kA2, 87);
                // Full HP gives -10 for this ability too, without a draw.
                Hp(kA2, 100);
            },
            {}, -10, 0 },
        { "type 11 on a plain partner", [&] { Use(kMove, Hit(kWater)); }, {}, -30, 0 },
    };
    Rows(rows, kA2);
}

// Again -30 is the fallback. The rows come in pairs: a state in which the move helps the partner,
// then the same state with one condition changed so that it no longer does.
TEST_F(Routine7Test, StatusMovesOnThePartnerLose30UnlessTheyHelpIt)
{
    // Sets the scored move and the partner's ability together, and a row can add HP, a status, an
    // item or types after it.
    const auto statusOn = [&](u32 move, u32 partnerAbility) {
        Use(move, Status());
        Ability(kA2, partnerAbility);
    };
    const std::vector<RoutineRow> rows = {
        { "a status move with no rule for the partner", [&] { Use(kMove, Status()); }, {}, -30, 0 },
        { "285 on a partner known for ability 54", [&] { statusOn(285, 54); }, {}, 10, 0 },
        { "285 from ability 26 on a partner of ability 26",
            [&] {
                statusOn(285, 26);
                // Both partners already have ability 26, so 285 would change nothing for the
                // partner.
                Ability(kA, 26);
            },
            {}, -30, 0 },
        { "285 from ability 26 on an electric partner",
            [&] {
                Use(285, Status());
                Ability(kA, 26);
                // Each electric type slot brings 1: electric with type 0 gives 1, and electric in
                // both slots, as in the next row, gives 2.
                Types(kA2, kElectric, 0);
            },
            {}, 1, 0 },
        { "285 from ability 26 on a purely electric partner",
            [&] {
                Use(285, Status());
                Ability(kA, 26);
                Types(kA2, kElectric, kElectric);
            },
            {}, 2, 0 },
        { "285 from ability 14 with a partner knowing 87",
            [&] {
                Use(285, Status());
                Ability(kA, 14);
                // Ability 14 is worth handing over just because of the move in the second slot.
                // The later row without such a move scores -30.
                Knows(kA2, { kPartnerMove, 87 });
            },
            {}, 3, 0 },
        { "285 from ability 99 with a partner knowing 457",
            [&] {
                Use(285, Status());
                Ability(kA, 99);
                // The list has one entry, so 457 replaces the partner's usual move in slot 0.
                Knows(kA2, { 457 });
            },
            {}, 3, 0 },
        { "285 from ability 14 with a partner knowing none of them",
            [&] {
                Use(285, Status());
                Ability(kA, 14);
            },
            {}, -30, 0 },
        { "261 on a partner of ability 18", [&] { statusOn(261, 18); }, {}, 3, 0 },
        { "261 on a healthy partner of ability 62", [&] { statusOn(261, 62); }, {}, 5, 0 },
        { "261 on a partner of ability 62 at 80 %", [&] { statusOn(261, 62), Hp(kA2, 80); }, {}, -30, 0 },
        { "261 on a partner of ability 62 with a status", [&] { statusOn(261, 62), B(kA2).status = kBurned; }, {},
            -30, 0 },
        { "261 on a fire partner of ability 62", [&] { statusOn(261, 62), Types(kA2, 0, kFire); }, {}, -30, 0 },
        { "261 on a partner of ability 62 holding 272", [&] { statusOn(261, 62), B(kA2).heldItem = 272; }, {}, -30,
            0 },
        { "261 on a plain partner", [&] { Use(261, Status()); }, {}, -30, 0 },
        { "86 on a ground partner of ability 10", [&] { statusOn(86, 10), Types(kA2, 0, kGround); }, {}, -30, 0 },
        { "86 on a partner of ability 10 at 40 %", [&] { statusOn(86, 10), Hp(kA2, 40); }, { DrawAt(64) }, 3, 1 },
        { "86 on a plain partner", [&] { Use(86, Status()); }, {}, -30, 0 },
        { "effect 33 on a partner of ability 90 at 91 %",
            [&] {
                Use(kMove, Status(33));
                Ability(kA2, 90);
                // 91 is the highest HP value that still gains; the next row, at 92, falls back to
                // -30.
                Hp(kA2, 91);
            },
            {}, 5, 0 },
        { "effect 66 on a partner of ability 90 at 92 %",
            [&] {
                Use(kMove, Status(66));
                Ability(kA2, 90);
                Hp(kA2, 92);
            },
            {}, -30, 0 },
        { "effect 33 on a poisoned partner of ability 90",
            [&] {
                Use(kMove, Status(33));
                Ability(kA2, 90);
                Hp(kA2, 50);
                // HP is at 50, well within the limit, so the -30 comes from the status already
                // present.
                B(kA2).status = 0x8;
            },
            {}, -30, 0 },
        { "effect 33 on a plain partner", [&] { Use(kMove, Status(33)), Hp(kA2, 50); }, {}, -30, 0 },
        { "270 on a partner at 51 % with chance 64", [&] { Use(270, Status()), Hp(kA2, 51); }, { DrawAt(192) }, -1,
            1 },
        { "270 on a partner at 51 % otherwise", [&] { Use(270, Status()), Hp(kA2, 51); }, { DrawAt(191) }, 2, 1 },
        { "270 on the fastest partner at 50 %", [&] { Use(270, Status()), Hp(kA2, 50); }, { DrawAt(0) }, 2, 1 },
        { "270 on a slower partner at 50 %",
            [&] {
                Use(270, Status());
                Hp(kA2, 50);
                // Puts the partner last. The result is then 0 with no draw, while the row before,
                // which leaves the ranks as Fresh set them, rolls and gains 2.
                Ranks({ 0, 1, 2, 3 });
            },
            {}, 0, 0 },
        { "270 on a partner at 0 HP", [&] { Use(270, Status()), Hp(kA2, 0); }, {}, -30, 0 },
        { "207 on a partner holding 156", [&] { Use(207, Status()), B(kA2).heldItem = 156; }, {}, 3, 0 },
        { "207 on a partner holding 157 at attack stage 8",
            [&] {
                Use(207, Status());
                B(kA2).heldItem = 157;
                // An attack stage of 8 takes away the gain of 3 but does not bring the -30 of a
                // partner without such an item.
                B(kA2).statStages[1] = 8;
            },
            {}, 0, 0 },
        { "207 on a partner with no such item", [&] { Use(207, Status()); }, {}, -30, 0 },
        { "271", [&] { Use(271, Status()); }, {}, 0, 0 },
        { "415", [&] { Use(415, Status()); }, {}, 0, 0 },
        { "380 on a partner of ability 112", [&] { statusOn(380, 112); }, {}, 5, 0 },
        { "380 on a partner of ability 54 suppressed",
            [&] {
                statusOn(380, 54);
                // A suppressed ability 54 is not merely ignored: the score is -30, below the 0 of
                // a plain partner.
                B(kA2).battlerEffectFlags = kSuppressed;
            },
            {}, -30, 0 },
        { "380 on a plain partner", [&] { Use(380, Status()); }, {}, 0, 0 },
    };
    Rows(rows, kA2);
}

// Ability 86 and a stage at the top are settled without a draw. Otherwise HP decides: above 90
// there is one draw, won from 80, and from 90 to 51 an earlier draw must first come out at 127 or
// below.
TEST_F(Routine7Test, Move367OnThePartnerGoesByItsStagesAndHp)
{
    const std::vector<RoutineRow> rows = {
        { "ability 86 with a stage above 8",
            [&] {
                Use(367, Status());
                Ability(kA2, 86);
                // 9 is just above the limit of 8. The other ability 86 row uses a different stage
                // index at 8, so more than one stage is looked at.
                B(kA2).statStages[6] = 9;
            },
            {}, -10, 0 },
        { "ability 86 with stages at 8, below half HP",
            [&] {
                Use(367, Status());
                Ability(kA2, 86);
                B(kA2).statStages[7] = 8;
                // With the stage at 8 the -10 no longer applies, and at 50 the HP brings a loss of
                // 1 instead.
                Hp(kA2, 50);
            },
            {}, -1, 0 },
        { "a stage at 12", [&] { Use(367, Status()), B(kA2).statStages[6] = 12; }, {}, -30, 0 },
        { "above 90 % with chance 176", [&] { Use(367, Status()), Hp(kA2, 91); }, { DrawAt(80) }, 2, 1 },
        { "above 90 % just missing", [&] { Use(367, Status()), Hp(kA2, 91); }, { DrawAt(79) }, 0, 1 },
        { "at 90 %, the even chance lost", [&] { Use(367, Status()), Hp(kA2, 90); }, { DrawAt(128) }, 0, 1 },
        { "at 51 %, both chances won", [&] { Use(367, Status()), Hp(kA2, 51); }, { DrawAt(127), DrawAt(80) }, 2, 2 },
        { "at 51 %, the second chance lost", [&] { Use(367, Status()), Hp(kA2, 51); }, { DrawAt(127), DrawAt(79) },
            0, 2 },
    };
    Rows(rows, kA2);
}

// With the partner's score at 100 the partner is a target on equal terms:
// only a move it absorbs gets there.
TEST_F(Routine7Test, TheAIAimsAtItsPartnerOnlyWithAMoveThePartnerAbsorbs)
{
    // One setup for the full move choice: the attacker's move, the partner's ability, and whether
    // the partner may ever be picked as the target.
    struct Case {
        std::string name;
        MoveFields move;
        u32 partnerAbility;
        bool partnerEver;
    };
    const std::vector<Case> cases = {
        { "a plain hit", Hit(), kPlainAbility, false },
        { "an electric hit", Hit(kElectric), kPlainAbility, false },
        { "a fire hit on a partner of ability 18", Hit(kFire), 18, true },
        { "an electric hit on a partner of ability 10", Hit(kElectric), 10, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        u32 atPartner = 0;
        // The choice runs on real random numbers here, so each case is repeated over 40 fixed
        // seeds. The seeds make the outcome the same on every run.
        for (u32 seed = 1; seed <= 40; seed++) {
            Fresh();
            Flags(kA, 0);
            Use(kMove, k.move);
            Ability(kA2, k.partnerAbility);
            // 40 is in the HP band where an absorbed electric hit gains most often, on 192 of 256
            // draws.
            Hp(kA2, 40);
            // Set last before the call, so that no draw made while preparing the battle can shift
            // the sequence.
            system_.randomState = seed;
            const u8 slot = TrainerAI_ChooseMove(&system_, kA);
            EXPECT_EQ(slot, 0u);
            // The slot is returned, but the target is left in the AI state, indexed by the
            // attacker, and has to be read after the call.
            if (c_->aiArea.state.chosenTarget[kA] == kA2) {
                atPartner++;
            }
        }
        if (k.partnerEver) {
            // One pick of the partner among the 40 seeds is enough, because an absorbed hit makes
            // it a possible target and not a certain one.
            EXPECT_GT(atPartner, 0u);
        } else {
            // For a hit the partner does not absorb, the loss of 30 must hold for every seed, so a
            // single pick fails the case.
            EXPECT_EQ(atPartner, 0u);
        }
    }
}

} // namespace
