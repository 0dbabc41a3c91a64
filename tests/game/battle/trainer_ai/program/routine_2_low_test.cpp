// Routine 2 of the built-in program, its frame and the handlers of effects
// 1-99 (with the rows that share them): battler 1 chooses with AI flag bit 2
// alone against battler 0; each row sets the battle, scripts the chances it
// meets and expects the change to slot 0's score and the number of draws.
#include "../trainer_ai_choice_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace test;

// Replays the trainer AI's choice in a prepared battle with the random numbers picked in advance,
// so that score changes left to chance become exact expectations. Most tests are tables: Check
// resets the battle, applies a row's set-up, has StateFor find a generator state that yields the
// row's draws, starts the choice from that state and compares slot 0's score and the number of
// draws. The set-up helpers write to the battle shared through the fixture, so a reset must come
// before each set-up. Three tests do without tables: they evaluate a move against an ally, compare
// ids that share a handler, or run effect ids just to look for faults.
constexpr u32 kA = 1; // the attacker, the trainer's battler
constexpr u32 kD = 0; // its defender
// Fresh sets this flag alone, so no other routine adds to the score or draws a number; a second
// bit would upset both expectations of a row.
constexpr u32 kRoutine2 = 1u << 2;

constexpr u32 kTypeNone = 9; // meets no row of the chart
constexpr u32 kTypeRock = 5;
constexpr u32 kTypeGhost = 7;
constexpr u32 kTypeSteel = 8;
constexpr u32 kTypeFire = 10;
constexpr u32 kTypeGrass = 12;
constexpr u32 kTypeBug = 6;

// The moves a row lays beside the evaluated one (never evaluated: no PP).
constexpr u32 kOther = 40;
constexpr u32 kLast = 60;  // the defender's last move
constexpr u32 kSeen = 70;  // a move the AI has seen the defender use

// Check adds these five to the row's own list. The tie draw has to come after the scoring, because
// StateFor allows for the four rolls ahead of the row's chances and for nothing between them. A
// move evaluated without a choice costs the four rolls alone.
constexpr u32 kChoiceDraws = 4 + 1; // the damage rolls and the tie among best slots

// One draw the row expects: a chance of n in 256 that happens or not, or a
// draw nothing scripts (a speed tie).
struct Draw {
    // The chance happens when the low byte of the draw is at least 256 - n. With n = 156 the edge
    // is 100: bytes 100 to 255 make it happen, 0 to 99 make it fail. For a kAny draw n plays no
    // part.
    u32 n;
    enum { kHappens, kFails, kAny } kind;
};
Draw Yes(u32 n) { return { n, Draw::kHappens }; }
Draw No(u32 n) { return { n, Draw::kFails }; }
// Takes up one place in the sequence, so that the chances after it are matched to the right
// numbers, while its own number stays open.
Draw Tie() { return { 0, Draw::kAny }; }

// One case of a table. The expectation is exact on both sides: a handler that reaches the right
// score with one draw too many or too few still fails the row.
struct Row {
    std::string name;
    u32 effect;
    // Runs after the reset and before the evaluated move's data is written. A row that needs
    // another power or type for that move therefore sets power_ or moveType_ through Damaging or
    // MoveType; writing the move itself here would be overwritten.
    std::function<void()> set;
    // In the order in which the handler makes them. A chance that an earlier result skips must be
    // left out, since the list's length is compared too.
    std::vector<Draw> draws;
    // Counted from the starting score of 100, so -3 means that slot 0 ends at 97.
    s32 delta;
    // Rows give another id where the handler looks at the move itself and not just at its effect,
    // as with moves 196, 317 and 341 under effect 70.
    u32 move = kAiMove;
};

// StateFor replays the generator with these two numbers, so they must be those of the generator
// behind randomState. If they differ, the states found no longer give the scripted draws.
constexpr u32 kMultiplier = 1'103'515'245u;
constexpr u32 kIncrement = 24'691u;

// Inverse of an odd number modulo 2^32, by Newton's method; an even number has none. It lets
// StateFor run the generator backwards.
u32 Inverse(u32 a)
{
    // An odd number is its own inverse modulo 8, since its square leaves 1 there, so the first
    // guess is already right in its lowest 3 bits.
    u32 x = a;
    for (u32 i = 0; i < 5; i++) {
        // Each pass doubles the number of correct low bits: 3, 6, 12, 24, then 48, which covers
        // the 32 bits. Four passes would do; the fifth changes nothing. The unsigned wrap-around
        // is what makes this arithmetic modulo 2^32.
        x *= 2 - a * x;
    }
    return x;
}

// A generator state from which, after the four damage rolls, the draws
// meet the row's chances. The pinned draw takes the number at its chance's
// edge (the least that makes it happen, or the one below), the others lie
// close to their edges, so that a chance written with a wrong n fails.
u32 StateFor(const std::vector<Draw> &draws, u32 pinned)
{
    // Counts the scripted chances besides the pinned one. Draws of kind kAny restrict nothing and
    // so cost nothing in the search.
    u32 others = 0;
    for (u32 i = 0; i < draws.size(); i++) {
        others += draws[i].kind != Draw::kAny && i != pinned ? 1 : 0;
    }
    // Finds the narrowest window beside the edge that the other chances can keep while a fitting
    // state is still likely to turn up. Narrower windows test n more sharply but make fitting
    // states rarer.
    u32 width = 1;
    for (;; width++) {
        u64 tries = 1;
        for (u32 i = 0; i < others; i++) {
            // About one state in 256 / width puts a single chance in its window, and the chances
            // multiply. With two others the width becomes 8, as 32 * 32 = 1024; with three it
            // becomes 24, as 256 / 24 is 10 and 10 * 10 * 10 = 1000.
            tries *= 256 / width;
        }
        // The pinned draw costs a further factor of 256, so a limit of 1024 for the others means
        // some 2^18 states per hit, well within the 2^24 searched. With no other chance or just
        // one, the width stays 1 and both stand exactly at their edges. The stop at 128 ends the
        // loop however many chances a row has.
        if (tries <= (1u << 10) || width == 128) {
            break;
        }
    }
    // The low 24 bits of the state decide every later low byte of a draw.
    for (u32 x = 0; x < (1u << 24); x++) {
        // Works on a copy, because x itself is the state from which the way back starts once the
        // draws fit.
        u32 s = x;
        bool met = true;
        for (u32 i = 0; i < draws.size() && met; i++) {
            const Draw &d = draws[i];
            // Steps before reading, as a draw uses the state after the step. So x is the state
            // just before the row's first draw, which is the state after the fourth damage roll.
            s = s * kMultiplier + kIncrement;
            // Bits 16 to 23 of the state. A multiplication and an addition carry only upwards, so
            // the bits from 24 on never reach them, and trying the low 24 bits of the start covers
            // every possible sequence of these bytes.
            const u32 r8 = (s >> 16) & 0xFF;
            const u32 edge = 256 - d.n;
            // The pinned chance gets a window of one number, the others the width found above.
            const u32 w = i == pinned ? 1 : width;
            if (d.kind == Draw::kHappens) {
                // For a pinned Yes(156) just 100 fits. With a width of 8 the bytes 100 to 107 fit.
                // If the code under test used 155 for the chance, its edge would be 101 and the
                // pinned 100 would fail where the row expects a hit.
                met = r8 >= edge && r8 < edge + w;
            } else if (d.kind == Draw::kFails) {
                // The mirror image below the edge: for a pinned No(156) just 99 fits, with a width
                // of 8 the bytes 92 to 99. The sum on the left avoids subtracting the width from a
                // small edge, which would wrap in unsigned arithmetic.
                met = r8 < edge && r8 + w >= edge;
            }
        }
        if (met) {
            // Needed once per call, so it is worked out only after a state has been found.
            const u32 back = Inverse(kMultiplier);
            u32 state = x;
            for (u32 i = 0; i < 4; i++) {
                // Undoes one step: the increment comes off first, then the multiplication is
                // reversed. Four rounds undo the four damage rolls, so that the choice makes those
                // rolls first and then stands at x. This works on the full 32 bits, so the result
                // may well be above 2^24.
                state = (state - kIncrement) * back;
            }
            return state;
        }
    }
    // Reached when no start fits the whole list, as with Yes(0), whose edge of 256 lies above any
    // byte. The failure is recorded and the test goes on with a state that doesn't give the row's
    // draws, so the mismatches that follow come from the row.
    ADD_FAILURE() << "no state gives these draws";
    return 1;
}

// Fixture with the reset, the table runner and the small set-up helpers. The lambdas in the rows
// hold a pointer to it and run while Check works through them, so anything they change lasts until
// the next Fresh.
class Routine2LowTest : public TrainerAIChoiceFixture {
protected:
    // The base set-up goes first because the later calls use c_. The test program is set to none
    // before the attach, so that the built-in program is the one the tables run against.
    void SetUp() override
    {
        TrainerAIChoiceFixture::SetUp();
        TrainerAI_SetProgramForTests(nullptr, 0);
        TrainerAI_AttachProgram(c_);
        Fresh();
    }

    // Plain battlers at full HP, neutral types, the attacker faster; no
    // weather, turn 0, nothing seen.
    void Fresh()
    {
        Single();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Hp writes a percentage straight into the hp field, so the percentages in the rows
            // hold only while the battlers have a maximum of 100 HP.
            Plain(b);
            // The type pair meets no row of the chart, so effectiveness stays neutral until a row
            // calls DTypes.
            B(b).type1 = B(b).type2 = kTypeNone;
            // Leaves the slots after the first empty, which is where Knows puts its moves.
            Moves(b, { kAiMove });
            c_->lastMoveUsed[b] = 0;
            c_->aiArea.state.knownAbilities[b] = 0;
            for (u16 &m : c_->aiArea.state.seenMoves[b]) {
                m = 0;
            }
        }
        // The wide gap makes the attacker move first without a speed tie, which would cost a draw.
        // DFirst swaps the two numbers.
        B(kA).speed = 150;
        B(kD).speed = 50;
        c_->fieldConditions = 0;
        c_->sideConditions[0] = c_->sideConditions[1] = 0;
        c_->turnCount = 0;
        // Clears the data of the helper moves, which earlier rows may have given an effect or a
        // power. Slot 0's move isn't among them unless a row evaluates one of these ids; Check
        // writes it anew for each run.
        for (u32 move : { kOther, kOther + 1, kOther + 2, kLast, kSeen, 196u, 317u, 341u, 243u, 244u, 264u }) {
            SetMove(move, {});
        }
        Flags(kA, kRoutine2);
        // The row's set-up may change these two afterwards, and Check reads them after that.
        power_ = 0;
        moveType_ = 0;
    }

    // The score change of slot 0 and the draws of the whole choice.
    void Check(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name + " (effect " + std::to_string(row.effect) + ")");
            // Once with each scripted chance at its edge.
            for (u32 pinned = 0; pinned < std::max<size_t>(row.draws.size(), 1); pinned++) {
                if (!row.draws.empty() && row.draws[pinned].kind == Draw::kAny) {
                    continue;
                }
                SCOPED_TRACE("draw " + std::to_string(pinned) + " at its edge");
                // Repeated for each pinned draw as well, because the choice before it has already
                // written scores and battle data.
                Fresh();
                // Comes before the set-up, so that Knows finds slot 0 taken and the move under
                // test in its place.
                B(kA).moves[0] = static_cast<u16>(row.move);
                row.set();
                // Must follow the set-up, which may have changed power_ and moveType_. The 10 PP
                // make this the one move that can be chosen; those that Knows adds have none.
                SetMove(row.move, { .effect = static_cast<u16>(row.effect), .power = power_, .type = moveType_, .pp = 10 });
                const u32 state = StateFor(row.draws, pinned);
                // Set last before the choice, so that no draw made during the set-up can use up
                // part of the sequence.
                system_.randomState = state;
                TrainerAI_ChooseMove(&system_, kA);
                // Scores start at 100, so the difference is the sum of what the handler added and
                // took away.
                EXPECT_EQ(c_->aiArea.state.scores[0] - 100, row.delta);
                // Catches a handler that makes a needless draw or skips one without any effect on
                // the score, which the line above wouldn't notice.
                EXPECT_EQ(DrawsSince(state), kChoiceDraws + row.draws.size());
            }
        }
    }

    // Held here and not written to the move at once, because the row's set-up runs before the
    // evaluated move is filled in.
    u8 power_ = 0;
    u8 moveType_ = 0;

    // Set-ups for the rows.
    void Hp(u32 battler, s32 percent) { B(battler).hp = percent; }
    // Stages run from 0 to 12 with 6 as unchanged. The stats are numbered as the row names show: 1
    // attack, 2 defense, 3 speed, 4 special attack, 5 special defense, 6 accuracy and 7 evasion.
    void Stage(u32 battler, u32 stat, s8 stage) { B(battler).statStages[stat] = stage; }
    void DFirst()
    {
        B(kA).speed = 50;
        B(kD).speed = 150;
    }
    // Equal speeds make the order of moving a matter of chance, which costs a draw; a row that
    // uses this lists it as Tie().
    void SameSpeed() { B(kA).speed = B(kD).speed; }
    void DTypes(u32 type1, u32 type2)
    {
        B(kD).type1 = static_cast<u8>(type1);
        B(kD).type2 = static_cast<u8>(type2);
    }
    // A move of the attacker's beside slot 0, with the effect.
    void Knows(u32 move, u32 effect = 0)
    {
        BattlerRecord &r = B(kA);
        u32 slot = 1;
        // Looks for the first empty slot from 1 on, so repeated calls add moves side by side.
        // There is room for three; a fourth call would replace the move in slot 3.
        while (slot < 3 && r.moves[slot] != 0) {
            slot++;
        }
        r.moves[slot] = static_cast<u16>(move);
        // Without PP the move is known to the attacker but not evaluated, so it adds neither
        // damage rolls nor a rival to slot 0 in the choice.
        r.pp[slot] = 0;
        // Without an effect the move's data stays as it is. This suits the rows that ask for a
        // move by its id, such as 243, 244 and 264.
        if (effect != 0) {
            SetMove(move, { .effect = static_cast<u16>(effect) });
        }
    }
    void Last(const MoveFields &fields)
    {
        // The data and the record of the last move go together: without the second line the
        // handler would see no last move at all. Fields left out take their defaults, so a Last
        // without a power is a powerless move.
        SetMove(kLast, fields);
        c_->lastMoveUsed[kD] = kLast;
    }
    void Seen(u32 effect)
    {
        SetMove(kSeen, { .effect = static_cast<u16>(effect) });
        // Entry 0 stays empty, so the rows also need the search to go on past an empty entry.
        c_->aiArea.state.seenMoves[kD][1] = kSeen;
    }
    // Gives the evaluated move itself a power. Check applies it after the set-up, so it can be
    // called anywhere in a row.
    void Damaging(u8 power = 40) { power_ = power; }
    // Every status, second-status and move-effect bit near those the
    // evasion and accuracy rows test, but none of them.
    void OtherBits()
    {
        // What is missing is the point: the defender lacks status 0x80, second status 0x10000000
        // and move-effect bit 0x4, and the attacker lacks 0x400 and 0x1000000. A test that used
        // too wide a mask would react to one of the bits that are set.
        B(kD).status = 0x7F;
        B(kD).volatileStatus = 0x0FFFFFFF;
        B(kD).battlerEffectFlags = 0x1B;
        B(kA).battlerEffectFlags = 0x3FF;
    }
    void MoveType(u8 type) { moveType_ = type; }
};

// ---- the frame ----

TEST_F(Routine2LowTest, AnAllyTargetKeepsItsScoreAndDrawsNothing)
{
    Double();
    for (u32 effect : { 92u, 97u, 32u, 12u }) {
        SCOPED_TRACE(effect);
        SetMove(kAiMove, { .effect = static_cast<u16>(effect), .pp = 10 });
        const u32 state = system_.randomState;
        // Flipping bit 1 turns battler 1 into battler 3, its partner on the same side. The
        // evaluation is called directly, without the choice after it, hence four draws and not
        // five.
        Evaluate(kA, kA ^ 2, 2);
        EXPECT_EQ(c_->aiArea.state.scores[0], 100);
        EXPECT_EQ(DrawsSince(state), 4u) << "the damage rolls only";
        // The same move against a foe changes the score.
        Evaluate(kA, kD, 2);
        EXPECT_NE(c_->aiArea.state.scores[0], 100);
    }
}

// Covers gaps among the low ids, ids from 100 on and the largest value the field can hold. The
// second state, slower and with both sides at 20 %, would show a handler whose conditions the
// plain state doesn't meet.
TEST_F(Routine2LowTest, EffectsWithoutAHandlerChangeNothingAndDrawNothing)
{
    std::vector<Row> rows;
    for (u32 effect : { 0u, 2u, 4u, 5u, 6u, 27u, 29u, 31u, 34u, 36u, 41u, 44u, 100u, 101u, 273u, 300u, 0xFFFFu }) {
        rows.push_back({ "no handler", effect, [] {}, {}, 0 });
        rows.push_back({ "no handler, slower and hurt", effect, [this] { DFirst(); Hp(kA, 20); Hp(kD, 20); }, {}, 0 });
    }
    Check(rows);
}

// Every id of a row runs the row's handler: in each of these states it
// scores and draws as the row's smallest id does.
TEST_F(Routine2LowTest, EveryIdOfARowScoresAsTheRowsSmallestId)
{
    // The smallest id stands first in each list, and the comparison below depends on it, as the
    // first id supplies the expected values.
    const std::vector<std::vector<u32>> rows = {
        { 7, 168 }, { 10, 50 }, { 11, 51, 208 }, { 12, 52 }, { 13, 53 }, { 14, 54, 206, 211 }, { 15, 55 },
        { 16, 56, 108 }, { 18, 58 }, { 19, 59, 205 }, { 20, 60 }, { 21, 61 }, { 22, 62 }, { 23, 63 }, { 24, 64 },
        { 32, 157, 162, 214 }, { 33, 84 }, { 39, 75, 145 }, { 42, 106 }, { 43, 200, 209 }, { 48, 198, 253, 262, 269 },
    };
    // Chosen to lead down different branches: plain, slower and hurt, raised own stages, lowered
    // stages of a badly poisoned defender, and changed accuracy and evasion.
    std::vector<std::function<void()>> states = {
        [] {},
        [this] { Hp(kA, 45); DFirst(); },
        [this] { Hp(kA, 65); Hp(kD, 35); Stage(kA, 1, 10); Stage(kA, 2, 10); Stage(kA, 4, 10); Stage(kA, 5, 10); },
        [this] {
            Hp(kA, 20);
            B(kD).status = 0x80;
            Stage(kD, 1, 2); Stage(kD, 2, 2); Stage(kD, 4, 2); Stage(kD, 5, 2); Stage(kD, 7, 2);
            Last({ .moveClass = 1, .power = 50 });
        },
        [this] { Hp(kA, 80); Stage(kA, 6, 10); Stage(kA, 7, 10); Stage(kD, 6, 3); B(kD).volatileStatus = 0x10000; },
    };
    // One stage at a time on either side, with a last move of either class.
    for (u32 stat = 1; stat < 8; stat++) {
        for (u8 lastClass : { 0, 1 }) {
            // Stat and class are captured by value, since the lambda runs long after the loop
            // variables are gone.
            states.push_back([this, stat, lastClass] {
                Hp(kA, 60);
                Stage(kA, stat, 10);
                Last({ .moveClass = lastClass, .power = 80 });
            });
            states.push_back([this, stat, lastClass] {
                Hp(kD, 60);
                Stage(kD, stat, 2);
                Last({ .moveClass = lastClass, .power = 80 });
            });
        }
    }
    for (const std::vector<u32> &ids : rows) {
        for (u32 s = 0; s < states.size(); s++) {
            // The generator isn't steered here. Each id of a row starts from the same seed and so
            // meets the same numbers, while the three seeds vary which chances happen.
            for (u32 seed : { 7u, 1234u, 99991u }) {
                s32 first = 0;
                u32 firstDraws = 0;
                for (u32 id : ids) {
                    SCOPED_TRACE("effect " + std::to_string(id) + ", state " + std::to_string(s));
                    Fresh();
                    // Power and type are fixed here, as the states above don't touch power_ or
                    // moveType_.
                    SetMove(kAiMove, { .effect = static_cast<u16>(id), .power = 40, .pp = 10 });
                    states[s]();
                    system_.randomState = seed;
                    TrainerAI_ChooseMove(&system_, kA);
                    const s32 delta = c_->aiArea.state.scores[0] - 100;
                    const u32 draws = DrawsSince(seed);
                    // The first id sets the mark for the others under the same state and seed; it
                    // is reset for each seed.
                    if (id == ids.front()) {
                        first = delta;
                        firstDraws = draws;
                    } else {
                        EXPECT_EQ(delta, first);
                        EXPECT_EQ(draws, firstDraws);
                    }
                }
            }
        }
    }
}

// ---- the handlers ----

TEST_F(Routine2LowTest, Effect32AtFullHpLoses3AndWhenNotBehindLoses8)
{
    // With effect 195 seen from the defender, a chance of 156 stands before the one for +2. If it
    // fails the row ends at 0 after one draw, which is why No(156) is listed there alone.
    Check({
        { "full HP, first", 32, [] {}, {}, -3 },
        { "full HP, slower", 32, [this] { DFirst(); }, {}, -3 },
        { "99 % HP, first", 32, [this] { Hp(kA, 99); }, {}, -8 },
        { "99 % HP, a speed tie counts as not behind", 32, [this] { Hp(kA, 99); SameSpeed(); }, { Tie() }, -8 },
        { "slower at 70 %: the -3 ends the row", 32, [this] { Hp(kA, 70); DFirst(); }, { Yes(226) }, -3 },
        { "slower at 70 %, no -3: +2", 32, [this] { Hp(kA, 70); DFirst(); }, { No(226), Yes(236) }, 2 },
        { "slower at 69 %", 32, [this] { Hp(kA, 69); DFirst(); }, { Yes(236) }, 2 },
        { "slower at 69 %, the chance fails", 32, [this] { Hp(kA, 69); DFirst(); }, { No(236) }, 0 },
        { "slower, effect 195 seen: both chances", 32, [this] { Hp(kA, 50); DFirst(); Seen(195); },
            { Yes(156), Yes(236) }, 2 },
        { "slower, effect 195 seen, the first fails", 32, [this] { Hp(kA, 50); DFirst(); Seen(195); }, { No(156) }, 0 },
        { "slower, effect 195 seen, the second fails", 32, [this] { Hp(kA, 50); DFirst(); Seen(195); },
            { Yes(156), No(236) }, 0 },
        { "id 214 at 99 %", 214, [this] { Hp(kA, 99); }, {}, -8 },
    });
}

// Three bounds add up: a chance of -1 at 90 % or less, another at 70 % or less and a third at 50 %
// or less. Each is drawn whatever became of the one before. The defender's last move can earn +1
// besides, unless the defender already carries the matching condition.
TEST_F(Routine2LowTest, Effect79LosesUpToThreeAtHalfHpInIndependentChances)
{
    // Knowing move 264 is weighed before the HP. At 50 % the four draws Yes(160), Yes(156),
    // Yes(156), No(156) give +1 - 1 - 1 + 0 = -1. The rows that give the attacker a status,
    // confusion or the seed bit show that the defender's state is the one that counts.
    Check({
        { "50 %: three -1", 79, [this] { Hp(kA, 50); }, { Yes(156), Yes(156), Yes(156) }, -3 },
        { "50 %: the middle chance fails", 79, [this] { Hp(kA, 50); }, { Yes(156), No(156), Yes(156) }, -2 },
        { "50 %: none", 79, [this] { Hp(kA, 50); }, { No(156), No(156), No(156) }, 0 },
        { "10 %: three", 79, [this] { Hp(kA, 10); }, { Yes(156), Yes(156), Yes(156) }, -3 },
        { "51 %: two", 79, [this] { Hp(kA, 51); }, { Yes(156), Yes(156) }, -2 },
        { "70 %: two", 79, [this] { Hp(kA, 70); }, { Yes(156), No(156) }, -1 },
        { "71 %: one", 79, [this] { Hp(kA, 71); }, { Yes(156) }, -1 },
        { "90 %: one", 79, [this] { Hp(kA, 90); }, { Yes(156) }, -1 },
        { "91 %: none drawn", 79, [this] { Hp(kA, 91); }, {}, 0 },
        { "move 264 known", 79, [this] { Knows(264); }, { Yes(160) }, 1 },
        { "move 264 known, 50 %", 79, [this] { Knows(264); Hp(kA, 50); },
            { Yes(160), Yes(156), Yes(156), No(156) }, -1 },
        { "last effect 1 on a healthy defender", 79, [this] { Last({ .effect = 1 }); }, { Yes(156) }, 1 },
        { "last effect 167 on a healthy defender", 79, [this] { Last({ .effect = 167 }); }, { Yes(156) }, 1 },
        { "last effect 66, the defender has a status", 79, [this] { Last({ .effect = 66 }); B(kD).status = 0x10; },
            {}, 0 },
        { "last effect 33, slower", 79, [this] { Last({ .effect = 33 }); DFirst(); }, {}, 0 },
        { "last effect 49, not confused", 79, [this] { Last({ .effect = 49 }); B(kD).status = 0x10; },
            { Yes(156) }, 1 },
        { "last effect 49, confused", 79, [this] { Last({ .effect = 49 }); B(kD).volatileStatus = 0x2; }, {}, 0 },
        { "last effect 84, not seeded", 79, [this] { Last({ .effect = 84 }); }, { Yes(156) }, 1 },
        { "last effect 84, seeded", 79, [this] { Last({ .effect = 84 }); B(kD).battlerEffectFlags = 0x4; }, {}, 0 },
        { "last effect 84, other move-effect bits", 79, [this] { Last({ .effect = 84 }); B(kD).battlerEffectFlags = 0x1B; },
            { Yes(156) }, 1 },
        { "last effect 2", 79, [this] { Last({ .effect = 2 }); }, {}, 0 },
        { "move 264 known, the chance fails", 79, [this] { Knows(264); }, { No(160) }, 0 },
        { "last effect 33 on a healthy defender", 79, [this] { Last({ .effect = 33 }); }, { Yes(156) }, 1 },
        { "last effect 66 on a healthy defender", 79, [this] { Last({ .effect = 66 }); }, { No(156) }, 0 },
        { "last effect 67 on a healthy defender", 79, [this] { Last({ .effect = 67 }); }, { Yes(156) }, 1 },
        { "last effect 1, the attacker has a status", 79, [this] { Last({ .effect = 1 }); B(kA).status = 0x10; },
            { Yes(156) }, 1 },
        { "last effect 49, the attacker confused", 79, [this] { Last({ .effect = 49 }); B(kA).volatileStatus = 1; },
            { Yes(156) }, 1 },
        { "last effect 84, the attacker seeded", 79, [this] { Last({ .effect = 84 }); B(kA).battlerEffectFlags = 4; },
            { Yes(156) }, 1 },
    });
}

// A defender that is asleep, confused or has second status 0x40000 costs 1 and ends the row before
// any draw, even with move 243 known. After that come the HP chances, then move 243, then the last
// move.
TEST_F(Routine2LowTest, Effect89GainsFourOnlyAgainstAPowerlessLastMoveOutsideTypes0To8OrWithMove243)
{
    // The HP chances stack: at 30 % both 246 and 156 are drawn for -1 each, so with move 243 the
    // sum is -1 - 1 + 4 = 2. Bit 8 of counterWordA starts the count of the ban on status moves,
    // which adds a chance of +1: 1 + 4 = 5. Against a damaging last move, class 1 costs 1 outright
    // and class 0 offers +1 by chance.
    Check({
        { "a powerless last move, types 9", 89, [this] { Last({ .power = 0 }); }, { Yes(206), Yes(156) }, 4 },
        { "no last move counts as powerless", 89, [] {}, { Yes(206), Yes(156) }, 4 },
        { "the first chance fails", 89, [] {}, { No(206) }, 0 },
        { "the second chance fails", 89, [] {}, { Yes(206), No(156) }, 0 },
        { "first type 8", 89, [this] { DTypes(8, kTypeNone); }, {}, 0 },
        { "second type 0", 89, [this] { DTypes(kTypeNone, 0); }, {}, 0 },
        { "types 10 and 17", 89, [this] { DTypes(10, 17); }, { Yes(206), Yes(156) }, 4 },
        { "status moves banned: +1 as well", 89, [this] { B(kD).counterWordA = 1u << 8; },
            { Yes(156), Yes(206), Yes(156) }, 5 },
        { "move 243: +4 and the row ends", 89, [this] { Knows(243); Last({ .power = 80 }); }, { Yes(156) }, 4 },
        { "move 243, the chance fails", 89, [this] { Knows(243); }, { No(156) }, 0 },
        { "move 243 at 30 %", 89, [this] { Knows(243); Hp(kA, 30); }, { Yes(246), Yes(156), Yes(156) }, 2 },
        { "50 %, powerless last move", 89, [this] { Hp(kA, 50); }, { Yes(156), Yes(206), Yes(156) }, 3 },
        { "31 %: one -1 chance", 89, [this] { Hp(kA, 31); DTypes(0, 0); }, { Yes(156) }, -1 },
        { "a damaging last move of class 0", 89, [this] { Last({ .moveClass = 0, .power = 80 }); }, { Yes(156) }, 1 },
        { "a damaging last move of class 1", 89, [this] { Last({ .moveClass = 1, .power = 80 }); }, {}, -1 },
        { "damaging, class 1, banned", 89, [this] { Last({ .moveClass = 1, .power = 80 }); B(kD).counterWordA = 3u << 8; },
            { Yes(156) }, 0 },
        { "the defender asleep", 89, [this] { B(kD).status = 2; Knows(243); }, {}, -1 },
        { "the defender confused", 89, [this] { B(kD).volatileStatus = 1; }, {}, -1 },
        { "the defender's second status 0x40000", 89, [this] { B(kD).volatileStatus = 0x40000; }, {}, -1 },
        { "move 243 at 30 %, the first fails", 89, [this] { Knows(243); Hp(kA, 30); }, { No(246), Yes(156), Yes(156) },
            3 },
        { "51 %", 89, [this] { Hp(kA, 51); }, { Yes(206), Yes(156) }, 4 },
        { "50 %, the -1 fails", 89, [this] { Hp(kA, 50); }, { No(156), Yes(206), Yes(156) }, 4 },
        { "damaging, class 0, banned, the first fails", 89,
            [this] { Last({ .moveClass = 0, .power = 80 }); B(kD).counterWordA = 1u << 8; }, { No(156), Yes(156) }, 1 },
        { "damaging, class 0, the chance fails", 89, [this] { Last({ .moveClass = 0, .power = 80 }); }, { No(156) }, 0 },
        { "banned, the first fails", 89, [this] { B(kD).counterWordA = 1u << 8; }, { No(156), Yes(206), Yes(156) }, 4 },
        { "the attacker asleep counts for nothing", 89, [this] { B(kA).status = 1; }, { Yes(206), Yes(156) }, 4 },
        { "the attacker's types count for nothing", 89, [this] { B(kA).type1 = B(kA).type2 = 0; },
            { Yes(206), Yes(156) }, 4 },
    });
}

// Shared pattern: a stage of 9 or more may cost points, full HP may gain some, middling HP costs 2
// by chance, and less than 40 % costs 2 for certain. Rows on both sides of a bound, such as 70 and
// 71 %, catch a comparison that includes the wrong end.
TEST_F(Routine2LowTest, StatRaisingEffectsWeighTheStageAndTheAttackersHp)
{
    // For 11 and 14 a chance of 200 at 70 % HP or more ends the row early, and below that the last
    // move decides. For 16 the rewards depend on the state of both sides: at full HP and stage 9
    // the two draws give +3 - 1 = 2. At 50 % or less, a chance of 176 stands before the reward for
    // a badly poisoned defender.
    Check({
        { "attack at 9", 10, [this] { Stage(kA, 1, 9); }, { Yes(156) }, -1 },
        { "attack at 9, the chance fails", 10, [this] { Stage(kA, 1, 9); }, { No(156) }, 0 },
        { "full HP", 10, [] {}, { Yes(128) }, 2 },
        { "full HP, id 50", 50, [] {}, { No(128) }, 0 },
        { "70 %", 10, [this] { Hp(kA, 70); }, { Yes(216) }, -2 },
        { "71 %", 10, [this] { Hp(kA, 71); }, {}, 0 },
        { "39 %", 10, [this] { Hp(kA, 39); }, {}, -2 },
        { "attack at 9, 39 %", 10, [this] { Stage(kA, 1, 9); Hp(kA, 39); }, { Yes(156) }, -3 },
        { "special attack at 9", 13, [this] { Stage(kA, 4, 9); }, { Yes(156) }, -1 },
        { "attack at 9 does not count for 13", 13, [this] { Stage(kA, 1, 9); }, { Yes(128) }, 2 },
        { "13 at 60 %", 13, [this] { Hp(kA, 60); }, { Yes(186) }, -2 },
        { "13 at 60 %, the chance fails", 13, [this] { Hp(kA, 60); }, { No(186) }, 0 },

        { "defense at 9, healthy: the row ends", 11, [this] { Stage(kA, 2, 9); }, { Yes(156), Yes(200) }, -1 },
        { "full HP: +2 and the row ends", 11, [] {}, { Yes(128), Yes(200) }, 2 },
        { "full HP, no end: a powerless last move", 11, [] {}, { No(128), No(200), Yes(196) }, -2 },
        { "70 %: the end chance", 11, [this] { Hp(kA, 70); }, { Yes(200) }, 0 },
        { "69 %, a powerful physical last move", 11, [this] { Hp(kA, 69); Last({ .moveClass = 1, .power = 80 }); },
            {}, -2 },
        { "69 %, a powerful class-0 last move", 11, [this] { Hp(kA, 69); Last({ .moveClass = 0, .power = 80 }); },
            { Yes(196), Yes(196) }, -2 },
        { "69 %, class 0, the first fails", 11, [this] { Hp(kA, 69); Last({ .moveClass = 0, .power = 80 }); },
            { No(196) }, 0 },
        { "69 %, class 0, the second fails", 11, [this] { Hp(kA, 69); Last({ .moveClass = 0, .power = 80 }); },
            { Yes(196), No(196) }, 0 },
        { "39 %", 208, [this] { Hp(kA, 39); }, {}, -2 },
        { "special defense at 9", 14, [this] { Stage(kA, 5, 9); }, { Yes(156), Yes(200) }, -1 },
        { "14 at 60 %, class 0", 14, [this] { Hp(kA, 60); Last({ .moveClass = 0, .power = 80 }); }, {}, -2 },
        { "14 at 60 %, class 1", 14, [this] { Hp(kA, 60); Last({ .moveClass = 1, .power = 80 }); },
            { Yes(196), Yes(196) }, -2 },

        { "accuracy at 9", 15, [this] { Stage(kA, 6, 9); }, { Yes(206) }, -2 },
        { "accuracy at 9, 70 %", 15, [this] { Stage(kA, 6, 9); Hp(kA, 70); }, { Yes(206) }, -4 },
        { "accuracy at 8, 70 %", 55, [this] { Stage(kA, 6, 8); Hp(kA, 70); }, {}, -2 },
        { "accuracy at 9, the chance fails", 15, [this] { Stage(kA, 6, 9); }, { No(206) }, 0 },
        { "71 %", 15, [this] { Hp(kA, 71); }, {}, 0 },

        { "evasion at 90 %", 16, [this] { Hp(kA, 90); }, { Yes(156) }, 3 },
        { "evasion at 9, full HP", 16, [this] { Stage(kA, 7, 9); }, { Yes(156), Yes(128) }, 2 },
        { "a badly poisoned defender, 51 %", 16, [this] { Hp(kA, 51); B(kD).status = 0x80; }, { Yes(206) }, 3 },
        { "a badly poisoned defender, 50 %", 16, [this] { Hp(kA, 50); B(kD).status = 0x80; },
            { Yes(176), Yes(206) }, 3 },
        { "a badly poisoned defender, 50 %, the first fails", 16, [this] { Hp(kA, 50); B(kD).status = 0x80; },
            { No(176) }, 0 },
        { "a seeded defender", 16, [this] { Hp(kA, 80); B(kD).battlerEffectFlags = 0x4; }, { Yes(186) }, 3 },
        { "own effects 0x400 and 0x1000000: one chance", 16,
            [this] { Hp(kA, 80); B(kA).battlerEffectFlags = 0x1000400; }, { Yes(128) }, 2 },
        { "own effect 0x1000000", 16, [this] { Hp(kA, 80); B(kA).battlerEffectFlags = 0x1000000; }, { Yes(128) }, 2 },
        { "the defender's second status 0x10000000", 16,
            [this] { Hp(kA, 80); B(kD).volatileStatus = 0x10000000; }, { Yes(186) }, 3 },
        { "70 %, evasion 7", 16, [this] { Hp(kA, 70); Stage(kA, 7, 7); }, { Yes(186) }, -2 },
        { "70 %, evasion 7, the defender at 39 %", 108, [this] { Hp(kA, 70); Stage(kA, 7, 7); Hp(kD, 39); }, {}, -2 },
        { "70 %, evasion 6", 16, [this] { Hp(kA, 70); }, {}, 0 },
        { "39 %, evasion 5", 56, [this] { Hp(kA, 39); Stage(kA, 7, 5); }, {}, -2 },
        { "90 %, the chance fails", 16, [this] { Hp(kA, 90); }, { No(156) }, 0 },
        { "89 %", 16, [this] { Hp(kA, 89); }, {}, 0 },
        { "evasion at 9, full HP, the second fails", 16, [this] { Stage(kA, 7, 9); }, { Yes(156), No(128) }, 3 },
        { "evasion at 8, full HP", 16, [this] { Stage(kA, 7, 8); }, { Yes(156) }, 3 },
        { "a badly poisoned defender, 51 %, the chance fails", 16, [this] { Hp(kA, 51); B(kD).status = 0x80; },
            { No(206) }, 0 },
        { "a poisoned defender", 16, [this] { Hp(kA, 80); B(kD).status = 0x8; }, {}, 0 },
        { "a seeded defender, the chance fails", 16, [this] { Hp(kA, 80); B(kD).battlerEffectFlags = 0x4; },
            { No(186) }, 0 },
        { "own effect 0x400", 16, [this] { Hp(kA, 80); B(kA).battlerEffectFlags = 0x400; }, { Yes(128) }, 2 },
        { "own effect 0x400, the chance fails", 16, [this] { Hp(kA, 80); B(kA).battlerEffectFlags = 0x400; },
            { No(128) }, 0 },
        { "the defender's effects 0x1000400", 16, [this] { Hp(kA, 80); B(kD).battlerEffectFlags = 0x1000400; }, {}, 0 },
        { "the defender's second status, the chance fails", 16,
            [this] { Hp(kA, 80); B(kD).volatileStatus = 0x10000000; }, { No(186) }, 0 },
        { "71 %, evasion 7", 16, [this] { Hp(kA, 71); Stage(kA, 7, 7); }, {}, 0 },
        { "40 %, evasion 7", 16, [this] { Hp(kA, 40); Stage(kA, 7, 7); }, { Yes(186) }, -2 },
        { "70 %, evasion 7, the defender at 40 %", 16, [this] { Hp(kA, 70); Stage(kA, 7, 7); Hp(kD, 40); },
            { Yes(186) }, -2 },
        { "70 %, evasion 7, the chance fails", 16, [this] { Hp(kA, 70); Stage(kA, 7, 7); }, { No(186) }, 0 },
        { "the bits beside those tested count for nothing", 16, [this] { Hp(kA, 80); OtherBits(); }, {}, 0 },
    });
}

// For 18 and 21 any stage other than 6 counts as changed, whether raised or lowered. It costs 1, a
// second point if the attacker is at 90 % or less, and 2 more by chance at stage 3 or below.
TEST_F(Routine2LowTest, StatLoweringEffectsWeighTheDefendersStagesAndHp)
{
    // The longest sum is effect 21 with special attack at 3: -1 for the change, -1 for 90 %, -2
    // for the stage, -2 for the defender at 70 % and -2 for the class of its last move, -8 in all.
    // Effect 23 gathers losses and rewards, so most of its rows let just one condition hold.
    Check({
        { "nothing to weigh", 18, [] {}, {}, 0 },
        { "attack at 5", 18, [this] { Stage(kD, 1, 5); }, {}, -1 },
        { "attack at 5, the attacker at 90 %", 18, [this] { Stage(kD, 1, 5); Hp(kA, 90); }, {}, -2 },
        { "attack at 3", 18, [this] { Stage(kD, 1, 3); }, { Yes(206) }, -3 },
        { "attack at 7, 90 %", 58, [this] { Stage(kD, 1, 7); Hp(kA, 90); }, {}, -2 },
        { "the defender at 70 %", 18, [this] { Hp(kD, 70); }, {}, -2 },
        { "a physical last move", 18, [this] { Last({ .moveClass = 1, .power = 80 }); }, { Yes(128) }, -2 },
        { "a physical last move, the chance fails", 18, [this] { Last({ .moveClass = 1, .power = 80 }); },
            { No(128) }, 0 },
        { "special attack at 3, 90 %, 70 %, class 0", 21,
            [this] { Stage(kD, 4, 3); Hp(kA, 90); Hp(kD, 70); Last({ .moveClass = 0 }); }, { Yes(206), Yes(128) }, -8 },
        { "attack at 3 does not count for 21", 21, [this] { Stage(kD, 1, 3); Last({ .moveClass = 1 }); }, {}, 0 },

        { "the attacker at 69 %", 19, [this] { Hp(kA, 69); }, { Yes(206) }, -2 },
        { "defense at 3", 19, [this] { Stage(kD, 2, 3); }, { Yes(206) }, -2 },
        { "defense at 4, the attacker at 70 %", 59, [this] { Stage(kD, 2, 4); Hp(kA, 70); }, {}, 0 },
        { "the defender at 70 %", 205, [this] { Hp(kD, 70); }, {}, -2 },
        { "both, the chance fails", 19, [this] { Hp(kA, 60); Hp(kD, 50); }, { No(206) }, -2 },
        { "special defense at 3", 22, [this] { Stage(kD, 5, 3); }, { Yes(206) }, -2 },
        { "defense at 3 does not count for 22", 22, [this] { Stage(kD, 2, 3); }, {}, 0 },
        { "evasion at 3", 24, [this] { Stage(kD, 7, 3); }, { Yes(206) }, -2 },
        { "24, the defender at 70 %", 64, [this] { Hp(kD, 70); }, {}, -2 },

        { "nothing to weigh", 23, [] {}, {}, 0 },
        { "the defender at 70 %", 23, [this] { Hp(kD, 70); }, { Yes(156) }, -1 },
        { "own accuracy at 4", 23, [this] { Stage(kA, 6, 4); }, { Yes(176) }, -2 },
        { "own accuracy at 5", 23, [this] { Stage(kA, 6, 5); }, {}, 0 },
        { "a badly poisoned defender", 23, [this] { B(kD).status = 0x80; }, { Yes(186) }, 2 },
        { "a seeded defender", 23, [this] { B(kD).battlerEffectFlags = 0x4; }, { Yes(186) }, 2 },
        { "own effect 0x400", 23, [this] { B(kA).battlerEffectFlags = 0x400; }, { Yes(128) }, 1 },
        { "the defender's second status 0x10000000", 63, [this] { B(kD).volatileStatus = 0x10000000; },
            { Yes(186) }, 2 },
        { "60 %, the defender's accuracy at 5", 23, [this] { Hp(kA, 60); Stage(kD, 6, 5); },
            { Yes(156), Yes(186) }, -3 },
        { "39 %, the defender's accuracy at 7", 23, [this] { Hp(kA, 39); Stage(kD, 6, 7); }, { No(156) }, -2 },
        { "60 %, the defender's accuracy unchanged", 23, [this] { Hp(kA, 60); }, { No(156) }, 0 },
        { "the attacker at 69 %", 23, [this] { Hp(kA, 69); }, { Yes(156) }, -1 },
        { "the attacker at 70 %, the defender at 71 %", 23, [this] { Hp(kA, 70); Hp(kD, 71); }, {}, 0 },
        { "the defender at 70 %, the chance fails", 23, [this] { Hp(kD, 70); }, { No(156) }, 0 },
        { "own accuracy at 4, the chance fails", 23, [this] { Stage(kA, 6, 4); }, { No(176) }, 0 },
        { "the defender's accuracy at 4", 23, [this] { Stage(kD, 6, 4); }, {}, 0 },
        { "a badly poisoned defender, the chance fails", 23, [this] { B(kD).status = 0x80; }, { No(186) }, 0 },
        { "a seeded defender, the chance fails", 23, [this] { B(kD).battlerEffectFlags = 0x4; }, { No(186) }, 0 },
        { "own effect 0x1000000", 23, [this] { B(kA).battlerEffectFlags = 0x1000000; }, { Yes(128) }, 1 },
        { "own effect 0x1000000, the chance fails", 23, [this] { B(kA).battlerEffectFlags = 0x1000000; },
            { No(128) }, 0 },
        { "the defender's effects 0x1000400", 23, [this] { B(kD).battlerEffectFlags = 0x1000400; }, {}, 0 },
        { "the defender's second status, the chance fails", 23, [this] { B(kD).volatileStatus = 0x10000000; },
            { No(186) }, 0 },
        { "71 %, the defender's accuracy at 5", 23, [this] { Hp(kA, 71); Stage(kD, 6, 5); }, {}, 0 },
        { "40 %, the defender's accuracy at 5", 23, [this] { Hp(kA, 40); Stage(kD, 6, 5); },
            { No(156), Yes(186) }, -2 },
        { "60 %, the defender at 40 %, accuracy 5", 23, [this] { Hp(kA, 60); Hp(kD, 40); Stage(kD, 6, 5); },
            { No(156), Yes(186) }, -2 },
        { "60 %, the defender at 39 %, accuracy 5", 23, [this] { Hp(kA, 60); Hp(kD, 39); Stage(kD, 6, 5); },
            { No(156) }, -2 },
        { "60 %, accuracy 5, the last chance fails", 23, [this] { Hp(kA, 60); Stage(kD, 6, 5); },
            { No(156), No(186) }, 0 },
        { "the bits beside those tested count for nothing", 23, [this] { OtherBits(); }, {}, 0 },
    });
}

// Going first already is a loss for 12 and 20, and going last is a chance to gain. For 67 the
// faster attacker loses 1 only at 70 % HP or less.
TEST_F(Routine2LowTest, EffectsThatTurnOnWhoActsFirst)
{
    // Under effect 70 the handler asks for the move: 196, 317 and 341 are weighed like effect 20,
    // others change nothing. Those rows put the id in the last field. Against a ghost the type-0
    // move has no effect, and the loss of 3 for being faster doesn't apply.
    Check({
        { "slower", 12, [this] { DFirst(); }, { Yes(186) }, 3 },
        { "slower, the chance fails", 52, [this] { DFirst(); }, { No(186) }, 0 },
        { "faster", 12, [] {}, {}, -3 },
        { "a speed tie", 12, [this] { SameSpeed(); }, { Tie() }, -3 },
        { "slower", 20, [this] { DFirst(); }, { Yes(186) }, 2 },
        { "faster", 60, [] {}, {}, -3 },
        { "move 196 as 20", 70, [this] { DFirst(); }, { Yes(186) }, 2, 196 },
        { "move 341 as 20", 70, [] {}, {}, -3, 341 },
        { "move 317 against a ghost", 70, [this] { DTypes(kTypeGhost, kTypeGhost); }, {}, 0, 317 },
        { "another move", 70, [] {}, {}, 0 },
        { "slower", 67, [this] { DFirst(); }, { Yes(236) }, 3 },
        { "faster at 70 %", 67, [this] { Hp(kA, 70); }, {}, -1 },
        { "faster at 71 %", 67, [this] { Hp(kA, 71); }, {}, 0 },
        { "slower, the chance fails", 67, [this] { DFirst(); }, { No(236) }, 0 },
        { "move 317, slower", 70, [this] { DFirst(); }, { No(186) }, 0, 317 },
    });
}

// Weak effectiveness is tested first in these handlers and mostly ends them. The sleeper rows of
// effect 8 show it: a weak hit costs 1 without a draw even though the defender sleeps.
TEST_F(Routine2LowTest, EffectsWeighedByEffectiveness)
{
    // Rows that set a second condition check which one wins. Effect 151 in sun gains 2 at 20 % HP,
    // where 38 % or less would otherwise cost 1. For 43 a neutral hit needs two chances of 128 for
    // its +1 and a super effective one needs a single chance, so the second draw is missing from
    // its list.
    Check({
        { "immune", 3, [this] { DTypes(kTypeGhost, kTypeGhost); }, { Yes(206) }, -3 },
        { "not very effective, the chance fails", 3, [this] { DTypes(kTypeRock, kTypeRock); }, { No(206) }, 0 },
        { "twice not very effective", 3, [this] { DTypes(kTypeRock, kTypeSteel); }, { Yes(206) }, -3 },
        { "neutral", 3, [] {}, {}, 0 },

        { "weak against a sleeper", 8, [this] { DTypes(kTypeRock, kTypeRock); B(kD).status = 1; }, {}, -1 },
        { "a sleeper", 8, [this] { B(kD).status = 3; }, { Yes(205) }, 3 },
        { "a sleeper, the chance fails", 8, [this] { B(kD).status = 4; }, { No(205) }, 0 },
        { "awake", 8, [this] { B(kD).status = 0x8; }, {}, 0 },

        { "weak", 39, [this] { DTypes(kTypeRock, kTypeRock); B(kA).heldItem = 271; }, {}, -2 },
        { "151 in sun", 151, [this] { c_->fieldConditions = 0x10; Hp(kA, 20); }, {}, 2 },
        { "39 in sun", 39, [this] { c_->fieldConditions = 0x10; }, {}, 0 },
        { "151 in rain, item 271", 151, [this] { c_->fieldConditions = 0x1; B(kA).heldItem = 271; }, {}, 2 },
        { "effect 111 seen", 145, [this] { Seen(111); Hp(kA, 20); }, {}, -2 },
        { "38 %", 75, [this] { Hp(kA, 38); }, {}, -1 },
        { "39 %", 39, [this] { Hp(kA, 39); }, {}, 0 },

        { "weak", 43, [this] { DTypes(kTypeRock, kTypeRock); }, {}, 0 },
        { "super effective", 43, [this] { MoveType(kTypeFire); DTypes(kTypeGrass, kTypeGrass); }, { Yes(128) }, 1 },
        { "twice super effective", 200,
            [this] { MoveType(kTypeFire); DTypes(kTypeGrass, kTypeBug); }, { No(128) }, 0 },
        { "neutral: two chances", 43, [] {}, { Yes(128), Yes(128) }, 1 },
        { "neutral, the second fails", 209, [] {}, { Yes(128), No(128) }, 0 },
        { "neutral, the first fails", 43, [] {}, { No(128) }, 0 },

        { "weak", 48, [this] { DTypes(kTypeGhost, kTypeGhost); B(kA).ability = 69; }, {}, 0 },
        { "ability 69", 48, [this] { B(kA).ability = 69; }, {}, 1 },
        { "ability 98", 269, [this] { B(kA).ability = 98; }, {}, 1 },
        { "ability 70", 48, [this] { B(kA).ability = 70; }, {}, 0 },

        { "weak", 80, [this] { DTypes(kTypeRock, kTypeRock); B(kA).ability = 54; }, {}, -1 },
        { "ability 54", 80, [this] { B(kA).ability = 54; }, { Yes(176) }, 1 },
        { "ability 54, the chance fails", 80, [this] { B(kA).ability = 54; }, { No(176) }, 0 },
        { "slower at 60 %", 80, [this] { DFirst(); Hp(kA, 60); }, {}, -1 },
        { "slower at 59 %", 80, [this] { DFirst(); Hp(kA, 59); }, {}, 0 },
        { "faster at 41 %", 80, [this] { Hp(kA, 41); }, {}, -1 },
        { "faster at 40 %", 80, [this] { Hp(kA, 40); }, {}, 0 },
    });
}

// Bounds are tested from both sides, and often differ by who moves first: for 99 the faster
// attacker loses 1 from 34 % on, the slower one from 61 % on.
TEST_F(Routine2LowTest, EffectsWeighedByHp)
{
    // Effect 98 is easiest read as starting from -1: a faster attacker can win back 1 at 70 %,
    // another 1 at 50 % and 2 at 30 %, so three hits give -1 + 1 + 1 + 2 = 3. For 49 just the
    // first point at 70 % is left to chance; those at 50 % and 30 % are certain, so No(128) at 50
    // % still gives -1.
    Check({
        { "90 %", 26, [this] { Hp(kA, 90); }, {}, -2 },
        { "91 %", 26, [this] { Hp(kA, 91); }, {}, 0 },

        { "90 % on turn 0", 30, [this] { Hp(kA, 90); }, {}, -2 },
        { "91 % on turn 0", 30, [this] { Hp(kA, 91); }, {}, 0 },
        { "full HP on turn 1", 30, [this] { c_->turnCount = 1; }, { Yes(200) }, -2 },
        { "full HP on turn 1, the chance fails", 30, [this] { c_->turnCount = 1; }, { No(200) }, 0 },
        { "50 % on turn 3", 30, [this] { Hp(kA, 50); c_->turnCount = 3; }, { Yes(200) }, -4 },

        { "49 %", 35, [this] { Hp(kA, 49); Last({ .moveClass = 1 }); }, {}, -2 },
        { "90 %, a physical last move", 35, [this] { Hp(kA, 90); Last({ .moveClass = 1 }); },
            { Yes(128), Yes(192) }, 2 },
        { "89 %, a physical last move", 35, [this] { Hp(kA, 89); Last({ .moveClass = 1 }); }, { No(192) }, 0 },
        { "full HP, a class-0 last move", 35, [this] { Last({ .moveClass = 0 }); }, { Yes(128) }, 1 },
        { "60 %, a class-0 last move", 65, [this] { Hp(kA, 60); Last({ .moveClass = 0 }); }, { Yes(192) }, 1 },
        { "60 %, a physical last move", 65, [this] { Hp(kA, 60); Last({ .moveClass = 1 }); }, {}, 0 },
        { "49 %", 65, [this] { Hp(kA, 49); Last({ .moveClass = 0 }); }, {}, -2 },
        { "50 %, a class-0 last move", 65, [this] { Hp(kA, 50); Last({ .moveClass = 0 }); }, { No(192) }, 0 },
        { "90 %, a physical last move", 65, [this] { Hp(kA, 90); Last({ .moveClass = 1 }); }, { Yes(128) }, 1 },
        { "full HP, a physical last move, the chance fails", 65, [this] { Last({ .moveClass = 1 }); }, { No(128) }, 0 },
        { "89 %, a class-0 last move", 65, [this] { Hp(kA, 89); Last({ .moveClass = 0 }); }, { Yes(192) }, 1 },
        { "50 %, a physical last move", 35, [this] { Hp(kA, 50); Last({ .moveClass = 1 }); }, { Yes(192) }, 1 },
        { "full HP, a class-0 last move, the chance fails", 35, [this] { Last({ .moveClass = 0 }); }, { No(128) }, 0 },

        { "faster, full HP", 37, [] {}, {}, -8 },
        { "faster, 51 %", 37, [this] { Hp(kA, 51); }, {}, -3 },
        { "faster, 50 %", 37, [this] { Hp(kA, 50); }, { Yes(186) }, -3 },
        { "faster, 40 %, no -3: the healing test", 37, [this] { Hp(kA, 40); }, { No(186), Yes(246) }, 3 },
        { "faster, 39 %", 37, [this] { Hp(kA, 39); }, { Yes(246) }, 3 },
        { "faster, 39 %, the chance fails", 37, [this] { Hp(kA, 39); }, { No(246) }, 0 },
        { "slower, 71 %", 37, [this] { DFirst(); Hp(kA, 71); }, {}, -3 },
        { "slower, 60 %", 37, [this] { DFirst(); Hp(kA, 60); }, { Yes(206) }, -3 },
        { "slower, 70 %, no -3", 37, [this] { DFirst(); Hp(kA, 70); }, { No(206), Yes(246) }, 3 },
        { "slower, 59 %, effect 195 seen", 37, [this] { DFirst(); Hp(kA, 59); Seen(195); },
            { Yes(206), Yes(246) }, 3 },
        { "slower, 59 %, effect 195 seen, the first fails", 37, [this] { DFirst(); Hp(kA, 59); Seen(195); },
            { No(206) }, 0 },
        { "slower, 59 %, effect 195 seen, the second fails", 37, [this] { DFirst(); Hp(kA, 59); Seen(195); },
            { Yes(206), No(246) }, 0 },
        { "faster, 99 %", 37, [this] { Hp(kA, 99); }, {}, -3 },
        { "slower, full HP", 37, [this] { DFirst(); }, {}, -3 },

        { "the defender at 50 %", 40, [this] { Hp(kD, 50); }, {}, -1 },
        { "the defender at 51 %", 40, [this] { Hp(kD, 51); }, {}, 0 },

        { "the defender at 71 %", 49, [this] { Hp(kD, 71); }, {}, 0 },
        { "the defender at 70 %", 49, [this] { Hp(kD, 70); }, { Yes(128) }, -1 },
        { "the defender at 50 %", 49, [this] { Hp(kD, 50); }, { No(128) }, -1 },
        { "the defender at 30 %", 49, [this] { Hp(kD, 30); }, { Yes(128) }, -3 },
        { "the defender at 51 %", 49, [this] { Hp(kD, 51); }, { Yes(128) }, -1 },
        { "the defender at 31 %", 49, [this] { Hp(kD, 31); }, { Yes(128) }, -2 },
        { "the attacker at 30 % counts for nothing", 49, [this] { Hp(kA, 30); }, {}, 0 },

        { "49 %", 66, [this] { Hp(kA, 49); }, {}, -1 },
        { "the defender at 50 %", 66, [this] { Hp(kD, 50); }, {}, -1 },
        { "both", 66, [this] { Hp(kA, 10); Hp(kD, 10); }, {}, -1 },
        { "50 % and 51 %", 66, [this] { Hp(kA, 50); Hp(kD, 51); }, {}, 0 },

        { "slower at 30 %", 78, [this] { DFirst(); Hp(kA, 30); }, {}, 0 },
        { "faster at 61 %", 78, [this] { Hp(kA, 61); }, {}, 0 },
        { "faster at 39 %", 78, [this] { Hp(kA, 39); }, { Yes(206) }, -1 },
        { "faster at 60 %", 78, [this] { Hp(kA, 60); }, { Yes(76), Yes(206) }, -1 },
        { "faster at 40 %, the first fails", 78, [this] { Hp(kA, 40); }, { No(76) }, 0 },
        { "faster at 39 %, the chance fails", 78, [this] { Hp(kA, 39); }, { No(206) }, 0 },
        { "faster at 60 %, the second fails", 78, [this] { Hp(kA, 60); }, { Yes(76), No(206) }, 0 },

        { "the defender at 79 %, faster at 40 %", 91, [this] { Hp(kD, 79); Hp(kA, 40); }, {}, 0 },
        { "faster at 41 %", 91, [this] { Hp(kA, 41); }, {}, -1 },
        { "the defender at 80 %, faster at 40 %", 91, [this] { Hp(kD, 80); Hp(kA, 40); }, {}, 1 },
        { "slower at 60 %", 91, [this] { DFirst(); Hp(kA, 60); }, {}, 1 },
        { "slower at 61 %, the defender at 50 %", 91, [this] { DFirst(); Hp(kA, 61); Hp(kD, 50); }, {}, -2 },

        { "faster, full HP", 98, [] {}, {}, -1 },
        { "slower at 30 %", 98, [this] { DFirst(); Hp(kA, 30); }, {}, -1 },
        { "faster at 70 %", 98, [this] { Hp(kA, 70); }, { Yes(128) }, 0 },
        { "faster at 50 %", 98, [this] { Hp(kA, 50); }, { Yes(128), Yes(128) }, 1 },
        { "faster at 30 %", 98, [this] { Hp(kA, 30); }, { Yes(128), Yes(128), Yes(156) }, 3 },
        { "faster at 30 %, the first two fail", 98, [this] { Hp(kA, 30); }, { No(128), No(128), Yes(156) }, 1 },
        { "faster at 71 %", 98, [this] { Hp(kA, 71); }, {}, -1 },
        { "faster at 51 %", 98, [this] { Hp(kA, 51); }, { Yes(128) }, 0 },
        { "faster at 31 %", 98, [this] { Hp(kA, 31); }, { Yes(128), Yes(128) }, 1 },
        { "faster at 30 %, the last fails", 98, [this] { Hp(kA, 30); }, { Yes(128), Yes(128), No(156) }, 1 },

        { "faster at 34 %", 99, [this] { Hp(kA, 34); }, {}, -1 },
        { "faster at 33 %", 99, [this] { Hp(kA, 33); }, {}, 0 },
        { "faster at 21 %", 99, [this] { Hp(kA, 21); }, {}, 0 },
        { "faster at 20 %", 99, [this] { Hp(kA, 20); }, { Yes(156) }, 1 },
        { "faster at 8 %", 99, [this] { Hp(kA, 8); }, { No(156) }, 0 },
        { "faster at 7 %", 99, [this] { Hp(kA, 7); }, { Yes(156) }, 2 },
        { "faster at 7 %, the chance fails", 99, [this] { Hp(kA, 7); }, { No(156) }, 1 },
        { "slower at 61 %", 99, [this] { DFirst(); Hp(kA, 61); }, {}, -1 },
        { "slower at 41 %", 99, [this] { DFirst(); Hp(kA, 41); }, {}, 0 },
        { "slower at 40 %", 99, [this] { DFirst(); Hp(kA, 40); }, { Yes(156) }, 1 },
        { "slower at 60 %", 99, [this] { DFirst(); Hp(kA, 60); }, {}, 0 },
        { "slower at 40 %, the chance fails", 99, [this] { DFirst(); Hp(kA, 40); }, { No(156) }, 0 },
    });
}

// For 9 and 90 the last move is looked up in a list, by id for the first and by effect for the
// second. An id next to a listed one, such as 80 beside 79, shows that the list is searched and
// not a range compared.
TEST_F(Routine2LowTest, EffectsWeighedByTheDefendersLastMove)
{
    // The low three bits of counterWordA hold the disable timer: 2 and 4 count, while 1 << 3
    // already belongs to the encore timer and must not. A running timer is worth its chance of +3
    // whoever is faster; without one, the attacker must be faster and the last effect listed, or
    // the row costs 2.
    Check({
        { "faster, last move 464 of list M", 9, [this] { c_->lastMoveUsed[kD] = 464; }, { Yes(128) }, 2 },
        { "faster, last move 79 of list M, the chance fails", 9, [this] { c_->lastMoveUsed[kD] = 79; },
            { No(128) }, 0 },
        { "faster, a move not in M", 9, [this] { c_->lastMoveUsed[kD] = 80; }, { Yes(176) }, -1 },
        { "slower, a move of M", 9, [this] { DFirst(); c_->lastMoveUsed[kD] = 245; }, {}, 0 },
        { "slower, no last move", 9, [this] { DFirst(); }, { No(176) }, 0 },

        { "faster, a damaging last move", 86, [this] { Last({ .power = 80 }); }, {}, 1 },
        { "faster, a status last move", 86, [this] { Last({ .power = 0 }); }, { Yes(156) }, -1 },
        { "faster, a status last move, the chance fails", 86, [this] { Last({ .power = 0 }); }, { No(156) }, 0 },
        { "slower", 86, [this] { DFirst(); Last({ .power = 80 }); }, {}, 0 },

        { "a disable timer running", 90, [this] { DFirst(); B(kD).counterWordA = 2; }, { Yes(226) }, 3 },
        { "a disable timer running, the chance fails", 90, [this] { B(kD).counterWordA = 4; }, { No(226) }, 0 },
        { "the attacker's disable timer", 90, [this] { DFirst(); B(kA).counterWordA = 1; }, {}, -2 },
        { "slower", 90, [this] { DFirst(); Last({ .effect = 8 }); }, {}, -2 },
        { "faster, effect 8 of list E90", 90, [this] { Last({ .effect = 8 }); }, { Yes(226) }, 3 },
        { "faster, effect 259 of list E90", 90, [this] { Last({ .effect = 259 }); }, { No(226) }, 0 },
        { "faster, effect 9", 90, [this] { Last({ .effect = 9 }); }, {}, -2 },
        { "an encore timer is not a disable timer", 90, [this] { DFirst(); B(kD).counterWordA = 1u << 3; }, {}, -2 },
    });
}

// Gathers the handlers that read stages, conditions and known moves on both sides. Many rows put
// the same value on the wrong side and expect nothing, which catches a handler that looks at the
// wrong battler.
TEST_F(Routine2LowTest, EffectsWeighedByTheStateOfBothSides)
{
    // For 7 evasion and HP add up: evasion at 10 costs 1 for certain and 1 by chance, full HP and
    // speed 3 more, so -5. For 28 the newcomer entered on turn 1 while the count is 0; the
    // difference is below zero and must not pass for a long stay, hence -3. Known moves matter for
    // 33: any one with power opens the HP chances.
    Check({
        { "effect 8 known", 1, [this] { Knows(kOther, 8); }, { Yes(128) }, 1 },
        { "effect 107 known, the chance fails", 1, [this] { Knows(kOther, 107); }, { No(128) }, 0 },
        { "neither known", 1, [this] { Knows(kOther, 9); }, {}, 0 },

        { "full HP, faster", 7, [] {}, { Yes(206) }, -3 },
        { "full HP, faster, the chance fails: the row ends", 7, [] {}, { No(206) }, 0 },
        { "evasion at 10", 168, [this] { Stage(kD, 7, 10); }, { Yes(128), Yes(206) }, -5 },
        { "evasion at 7", 7, [this] { Stage(kD, 7, 7); }, { Yes(206) }, -4 },
        { "full HP, slower", 7, [this] { DFirst(); }, { Yes(206) }, -1 },
        { "51 %, faster", 7, [this] { Hp(kA, 51); }, { Yes(206) }, -1 },
        { "50 %", 7, [this] { Hp(kA, 50); }, { Yes(128) }, 1 },
        { "30 %", 7, [this] { Hp(kA, 30); }, { Yes(128), Yes(206) }, 2 },
        { "30 %, the first fails", 7, [this] { Hp(kA, 30); }, { No(128), Yes(206) }, 1 },
        { "full HP, a speed tie", 7, [this] { SameSpeed(); }, { Tie(), Yes(206) }, -3 },
        { "evasion at 10, the first fails", 7, [this] { Stage(kD, 7, 10); }, { No(128), Yes(206) }, -4 },
        { "evasion at 9", 7, [this] { Stage(kD, 7, 9); }, { No(206) }, -1 },
        { "80 %, faster", 7, [this] { Hp(kA, 80); }, { Yes(206) }, -3 },
        { "79 %, faster", 7, [this] { Hp(kA, 79); }, { Yes(206) }, -1 },
        { "51 %, faster, the chance fails", 7, [this] { Hp(kA, 51); }, { No(206) }, 0 },
        { "31 %", 7, [this] { Hp(kA, 31); }, { Yes(128) }, 1 },
        { "30 %, both fail", 7, [this] { Hp(kA, 30); }, { No(128), No(206) }, 0 },

        { "evasion at 11", 17, [this] { Stage(kD, 7, 11); }, { Yes(156) }, 2 },
        { "own accuracy at 1", 17, [this] { Stage(kA, 6, 1); }, { No(156) }, 1 },
        { "evasion at 9", 17, [this] { Stage(kD, 7, 9); }, { Yes(156) }, 1 },
        { "own accuracy at 3", 17, [this] { Stage(kA, 6, 3); }, { No(156) }, 0 },
        { "evasion 8, accuracy 4", 17, [this] { Stage(kD, 7, 8); Stage(kA, 6, 4); }, {}, 0 },
        { "own accuracy at 2", 17, [this] { Stage(kA, 6, 2); }, { Yes(156) }, 1 },
        { "evasion at 10", 17, [this] { Stage(kD, 7, 10); }, { Yes(156) }, 1 },
        { "the attacker's evasion and the defender's accuracy count for nothing", 17,
            [this] { Stage(kA, 7, 12); Stage(kD, 6, 0); }, {}, 0 },

        { "nothing changed", 25, [] {}, { Yes(206) }, -1 },
        { "own attack at 9", 25, [this] { Stage(kA, 1, 9); }, { Yes(206), Yes(206) }, -4 },
        { "the defender's accuracy at 3", 25, [this] { Stage(kD, 6, 3); }, { Yes(206), No(206) }, -3 },
        { "the defender's evasion at 9", 25, [this] { Stage(kD, 7, 9); }, { Yes(206) }, 3 },
        { "own accuracy at 3", 25, [this] { Stage(kA, 6, 3); }, { Yes(206) }, 3 },
        { "own speed at 12 counts for nothing", 25, [this] { Stage(kA, 3, 12); }, { No(206) }, 0 },
        { "own evasion and the defender's attack at 9", 25, [this] { Stage(kA, 7, 9); Stage(kD, 1, 9); },
            { Yes(206), Yes(206) }, 0 },

        { "four turns on the field", 28, [this] { c_->turnCount = 5; B(kD).entryTurn = 1; }, { Yes(192), Yes(128) }, 4 },
        { "four turns, the first fails", 28, [this] { c_->turnCount = 5; B(kD).entryTurn = 1; },
            { No(192), Yes(128) }, 2 },
        { "three turns", 28, [this] { c_->turnCount = 4; B(kD).entryTurn = 1; }, {}, -3 },
        { "a newcomer", 28, [this] { B(kD).entryTurn = 1; }, {}, -3 },
        { "side condition 0x80", 28, [this] { c_->sideConditions[0] = 0x80; }, { Yes(128) }, 2 },
        { "side condition 0x400", 28, [this] { c_->sideConditions[0] = 0x400; }, { No(128) }, 0 },
        { "the attacker's side condition", 28, [this] { c_->sideConditions[1] = 0x4; }, {}, -3 },
        { "special defense at 9", 28, [this] { Stage(kD, 5, 9); }, { Yes(128) }, 2 },
        { "speed at 12 counts for nothing", 28, [this] { Stage(kD, 3, 12); }, {}, -3 },
        { "four turns, the second fails", 28, [this] { c_->turnCount = 5; B(kD).entryTurn = 1; }, { Yes(192), No(128) },
            2 },
        { "side condition 0x4", 28, [this] { c_->sideConditions[0] = 0x4; }, { Yes(128) }, 2 },
        { "side condition 0x8", 28, [this] { c_->sideConditions[0] = 0x8; }, {}, -3 },
        { "every other side condition", 28, [this] { c_->sideConditions[0] = 0xFFFFFFFF & ~0x484u; }, {}, -3 },

        { "a damaging move, 50 %", 33, [this] { Damaging(); Hp(kA, 50); }, { Yes(206) }, -3 },
        { "a damaging move, both at 50 %", 84, [this] { Damaging(); Hp(kA, 50); Hp(kD, 50); }, { No(206), Yes(206) }, -3 },
        { "a damaging move, both at 50 %, both", 33, [this] { Damaging(); Hp(kA, 50); Hp(kD, 50); },
            { Yes(206), Yes(206) }, -6 },
        { "no damaging move, 50 %", 33, [this] { Hp(kA, 50); Hp(kD, 50); }, {}, 0 },
        { "effect 111 known", 33, [this] { Knows(kOther, 111); }, { Yes(196) }, 2 },
        { "effect 14 known", 33, [this] { Knows(kOther, 14); }, { No(196) }, 0 },
        { "a damaging move, the defender at 50 %", 33, [this] { Damaging(); Hp(kD, 50); }, { Yes(206) }, -3 },
        { "a damaging move, 51 % and 51 %", 33, [this] { Damaging(); Hp(kA, 51); Hp(kD, 51); }, {}, 0 },
        { "a damaging move, both at 50 %, the second fails", 33, [this] { Damaging(); Hp(kA, 50); Hp(kD, 50); },
            { Yes(206), No(206) }, -3 },
        { "a damaging move beside a status move", 33, [this] { Knows(kOther); SetMove(kOther, { .power = 60 }); Hp(kA, 50); },
            { Yes(206) }, -3 },
        { "effect 14 known", 33, [this] { Knows(kOther, 14); }, { Yes(196) }, 2 },

        { "the chance", 38, [] {}, { Yes(64) }, 1 },
        { "the chance fails", 38, [] {}, { No(64) }, 0 },

        { "badly poisoned", 42, [this] { B(kD).status = 0x80; }, { Yes(128) }, 1 },
        { "second status 0x20000", 106, [this] { B(kD).volatileStatus = 0x20000; }, { Yes(128) }, 1 },
        { "second status 0x10000000", 42, [this] { B(kD).volatileStatus = 0x10000000; }, { No(128) }, 0 },
        { "move effect 0x20", 42, [this] { B(kD).battlerEffectFlags = 0x20; }, { Yes(128) }, 1 },
        { "poisoned only", 42, [this] { B(kD).status = 0x8; }, {}, 0 },
        { "the bits beside those tested count for nothing", 42,
            [this] { B(kD).status = 0x7F; B(kD).volatileStatus = 0x0FF0FFFF; B(kD).battlerEffectFlags = 0x1F; }, {}, 0 },

        { "always", 92, [] {}, {}, 2 },
        { "the chance", 94, [] {}, { Yes(128) }, 2 },
        { "the chance fails", 94, [] {}, { No(128) }, 0 },
        { "asleep", 97, [this] { B(kA).status = 1; }, {}, 10 },
        { "awake", 97, [] {}, {}, -5 },

        { "move 244, attack at 3, turn 0", 118, [this] { Knows(244); Stage(kD, 1, 3); }, {}, 5 },
        { "move 244, attack at 3, turn 1", 118, [this] { Knows(244); Stage(kD, 1, 3); c_->turnCount = 1; }, {}, 3 },
        { "move 244, attack at 4", 118, [this] { Knows(244); Stage(kD, 1, 4); }, {}, -5 },
        { "no move 244", 118, [this] { Stage(kD, 1, 3); }, { Yes(128) }, 1 },
        { "166 with move 244: as 49", 166, [this] { Knows(244); Hp(kD, 50); }, { No(128), Yes(128) }, -2 },
        { "no move 244, the chance fails", 118, [] {}, { No(128) }, 0 },
    });
}


// Rows of one shape differ in the stat (and class) they read: each family
// runs the same cases on its own numbers.
TEST_F(Routine2LowTest, RowsOfOneShapeReadTheirOwnStat)
{
    // Collected first and run at the end by a single Check, after the loop variables are gone. The
    // lambdas therefore capture effect, stat and the rest by value.
    std::vector<Row> rows;
    // 10 and 13: a raise of a stat weighed by its stage and the attacker's HP.
    for (const auto &[effect, stat, last] : { std::tuple { 10u, 1u, 216u }, std::tuple { 13u, 4u, 186u } }) {
        // The stat that the sister effect reads. At stage 9 it must leave the result as it is at
        // full HP, a chance of 128 for +2.
        const u32 other = stat == 1 ? 4 : 1;
        rows.insert(rows.end(), {
            { "stage 9", effect, [=, this] { Stage(kA, stat, 9); }, { Yes(156) }, -1 },
            { "stage 9, the chance fails", effect, [=, this] { Stage(kA, stat, 9); }, { No(156) }, 0 },
            { "stage 8, full HP", effect, [=, this] { Stage(kA, stat, 8); }, { Yes(128) }, 2 },
            { "full HP, the chance fails", effect, [] {}, { No(128) }, 0 },
            { "the other stat at 9", effect, [=, this] { Stage(kA, other, 9); }, { Yes(128) }, 2 },
            { "99 %", effect, [this] { Hp(kA, 99); }, {}, 0 },
            { "71 %", effect, [this] { Hp(kA, 71); }, {}, 0 },
            { "70 %", effect, [this] { Hp(kA, 70); }, { Yes(last) }, -2 },
            { "70 %, the chance fails", effect, [this] { Hp(kA, 70); }, { No(last) }, 0 },
            { "40 %", effect, [this] { Hp(kA, 40); }, { Yes(last) }, -2 },
            { "39 %", effect, [this] { Hp(kA, 39); Hp(kD, 10); }, {}, -2 },
            { "39 %, the defender healthy", effect, [this] { Hp(kA, 39); }, {}, -2 },
            { "stage 9, 39 %", effect, [=, this] { Stage(kA, stat, 9); Hp(kA, 39); }, { Yes(156) }, -3 },
        });
    }
    // 11 and 14: the same with a healthy attacker's end and the defender's last move.
    for (const auto &[effect, stat, hit, spare] :
        { std::tuple { 11u, 2u, u8 { 1 }, u8 { 0 } }, std::tuple { 14u, 5u, u8 { 0 }, u8 { 1 } } }) {
        // Builds a set-up and doesn't run it: the rows call the result with a second pair of
        // brackets inside their own lambda, so that it takes effect after Fresh. Called while the
        // table is built, it would be wiped by the reset before the choice. The variable hit is
        // the class that costs 2 outright, spare the one that needs two chances.
        const auto last = [this](u8 moveClass, u8 power) { return [=, this] { Last({ .moveClass = moveClass, .power = power }); }; };
        // The 39 % rows come with the defender at 10 % and healthy, to show that its HP plays no
        // part. A power of 1 is enough to count as a damaging move: it takes two chances of 196,
        // where a powerless move takes one.
        rows.insert(rows.end(), {
            { "stage 9", effect, [=, this] { Stage(kA, stat, 9); }, { Yes(156), Yes(200) }, -1 },
            { "stage 9, the chance fails", effect, [=, this] { Stage(kA, stat, 9); }, { No(156), Yes(200) }, 0 },
            { "stage 8, full HP", effect, [=, this] { Stage(kA, stat, 8); }, { Yes(128), Yes(200) }, 2 },
            { "full HP, the chance fails", effect, [] {}, { No(128), Yes(200) }, 0 },
            { "70 %: the end", effect, [this] { Hp(kA, 70); }, { Yes(200) }, 0 },
            { "70 %, no end, a powerless last move", effect, [=, this] { Hp(kA, 70); last(spare, 0)(); },
                { No(200), Yes(196) }, -2 },
            { "69 %, a powerless last move", effect, [=, this] { Hp(kA, 69); last(spare, 0)(); }, { Yes(196) }, -2 },
            { "69 %, a powerless last move of the class", effect, [=, this] { Hp(kA, 69); last(hit, 0)(); },
                { Yes(196) }, -2 },
            { "69 %, a powerless last move, the chance fails", effect, [=, this] { Hp(kA, 69); last(spare, 0)(); },
                { No(196) }, 0 },
            { "69 %, a last move of the class", effect, [=, this] { Hp(kA, 69); last(hit, 80)(); }, {}, -2 },
            { "69 %, a last move of power 1", effect, [=, this] { Hp(kA, 69); last(spare, 1)(); },
                { Yes(196), Yes(196) }, -2 },
            { "69 %, another class", effect, [=, this] { Hp(kA, 69); last(spare, 80)(); }, { Yes(196), Yes(196) }, -2 },
            { "69 %, another class, the first fails", effect, [=, this] { Hp(kA, 69); last(spare, 80)(); },
                { No(196) }, 0 },
            { "40 %, another class, the second fails", effect, [=, this] { Hp(kA, 40); last(spare, 80)(); },
                { Yes(196), No(196) }, 0 },
            { "39 %", effect, [=, this] { Hp(kA, 39); Hp(kD, 10); last(spare, 80)(); }, {}, -2 },
            { "39 %, the defender healthy", effect, [=, this] { Hp(kA, 39); last(spare, 80)(); }, {}, -2 },
        });
    }
    // 18 and 21: a drop of the defender's stat.
    for (const auto &[effect, stat, hit, spare] :
        { std::tuple { 18u, 1u, u8 { 1 }, u8 { 0 } }, std::tuple { 21u, 4u, u8 { 0 }, u8 { 1 } } }) {
        // Again the stat of the sister effect, here lowered on the defender's side to show that it
        // isn't read.
        const u32 other = stat == 1 ? 4 : 1;
        // Sets the defender's stage and the attacker's HP together. The last move gets the class
        // that doesn't count, so that the chance of 128 for the other class adds no draw to these
        // rows.
        const auto at = [=, this](s8 stage, s32 hp) {
            return [=, this] {
                Stage(kD, stat, stage);
                Hp(kA, hp);
                Last({ .moveClass = spare });
            };
        };
        // Stage 6 is unchanged and costs nothing even at 10 % HP, so the point for 90 % or less
        // hangs on a changed stage. At stage 3 the certain -1 and the chance of -2 add up to -3.
        rows.insert(rows.end(), {
            { "stage 6", effect, at(6, 10), {}, 0 },
            { "stage 5", effect, at(5, 100), {}, -1 },
            { "stage 5, 91 %", effect, at(5, 91), {}, -1 },
            { "stage 5, 90 %", effect, at(5, 90), {}, -2 },
            { "stage 7, 90 %", effect, at(7, 90), {}, -2 },
            { "stage 4", effect, at(4, 100), {}, -1 },
            { "stage 3", effect, at(3, 100), { Yes(206) }, -3 },
            { "stage 3, the chance fails", effect, at(3, 100), { No(206) }, -1 },
            { "the other stat at 3", effect, [=, this] { Stage(kD, other, 3); Last({ .moveClass = spare }); }, {}, 0 },
            { "the defender at 70 %", effect, [=, this] { Hp(kD, 70); Last({ .moveClass = spare }); }, {}, -2 },
            { "the defender at 71 %", effect, [=, this] { Hp(kD, 71); Last({ .moveClass = spare }); }, {}, 0 },
            { "a last move of the class", effect, [=, this] { Last({ .moveClass = hit }); }, { Yes(128) }, -2 },
            { "a last move of the class, the chance fails", effect, [=, this] { Last({ .moveClass = hit }); },
                { No(128) }, 0 },
        });
    }
    // 19, 22 and 24: the attacker's HP or the defender's stage, then its HP.
    for (const auto &[effect, stat] : { std::pair { 19u, 2u }, std::pair { 22u, 5u }, std::pair { 24u, 7u } }) {
        // An attacker below 70 % and a low stage open the same single chance of 206, and the
        // defender's 70 % costs 2 apart from it. So with both sides hurt and the chance failed, -2
        // remains.
        rows.insert(rows.end(), {
            { "69 %", effect, [this] { Hp(kA, 69); }, { Yes(206) }, -2 },
            { "69 %, the chance fails", effect, [this] { Hp(kA, 69); }, { No(206) }, 0 },
            { "70 %", effect, [this] { Hp(kA, 70); }, {}, 0 },
            { "stage 3", effect, [=, this] { Stage(kD, stat, 3); }, { Yes(206) }, -2 },
            { "stage 4", effect, [=, this] { Stage(kD, stat, 4); }, {}, 0 },
            { "attack at 3", effect, [this] { Stage(kD, 1, 3); }, {}, 0 },
            { "the defender at 70 %", effect, [this] { Hp(kD, 70); }, {}, -2 },
            { "the defender at 71 %", effect, [this] { Hp(kD, 71); }, {}, 0 },
            { "the attacker at 60 %", effect, [this] { Hp(kA, 60); }, { Yes(206) }, -2 },
            { "the attacker at 60 %, the defender at 50 %", effect, [this] { Hp(kA, 60); Hp(kD, 50); }, { No(206) }, -2 },
        });
    }
    Check(rows);
}

// Weak effectiveness is 0, 10 or 20: each handler that tests it, at each
// score.
TEST_F(Routine2LowTest, WeakEffectivenessIsZeroTenOrTwenty)
{
    // A move type and a defender type pair that give the score in the name, where 40 is neutral.
    // Each factor of two halves or doubles it: type 0 against rock and steel gives 40 / 2 / 2 =
    // 10, fire against grass and bug 40 * 2 * 2 = 160. A type held twice counts once, so rock and
    // rock give 20.
    struct Score {
        const char *name;
        u8 moveType;
        u32 type1;
        u32 type2;
        bool weak;
    };
    const Score scores[] = {
        { "immune", 0, kTypeGhost, kTypeGhost, true },
        { "10", 0, kTypeRock, kTypeSteel, true },
        { "20", 0, kTypeRock, kTypeRock, true },
        { "40", 0, kTypeNone, kTypeNone, false },
        { "80", kTypeFire, kTypeGrass, kTypeGrass, false },
        { "160", kTypeFire, kTypeGrass, kTypeBug, false },
    };
    // Holds two expectations per effect, one for weak scores and one for the rest. The set-up
    // meets the handler's other condition where it has one, so that a weak score and a normal one
    // lead to different results.
    struct Effect {
        u32 effect;
        std::function<void(Routine2LowTest &)> set;
        std::vector<Draw> weakDraws;
        s32 weakDelta;
        std::vector<Draw> draws; // otherwise
        s32 delta;
        u32 move = kAiMove;
    };
    const std::vector<Effect> effects = {
        { 3, [](Routine2LowTest &) {}, { Yes(206) }, -3, {}, 0 },
        { 8, [](Routine2LowTest &t) { t.B(kD).status = 1; }, {}, -1, { Yes(205) }, 3 },
        { 39, [](Routine2LowTest &) {}, {}, -2, {}, 0 },
        { 48, [](Routine2LowTest &t) { t.B(kA).ability = 69; }, {}, 0, {}, 1 },
        { 70, [](Routine2LowTest &) {}, {}, 0, {}, -3, 341 },
        { 80, [](Routine2LowTest &t) { t.B(kA).ability = 54; }, {}, -1, { Yes(176) }, 1 },
    };
    std::vector<Row> rows;
    for (const Effect &e : effects) {
        for (const Score &k : scores) {
            // The lambda keeps references to the table entries, which is fine because both tables
            // live until Check at the end of the test has run.
            rows.push_back({ k.name, e.effect,
                [this, &e, &k] {
                    e.set(*this);
                    MoveType(k.moveType);
                    DTypes(k.type1, k.type2);
                },
                k.weak ? e.weakDraws : e.draws, k.weak ? e.weakDelta : e.delta, e.move });
        }
    }
    for (const Score &k : scores) {
        // Effect 43 is built apart, since it tells neutral from super effective: among these
        // scores that aren't weak, only the neutral one uses move type 0. It takes two chances for
        // the same +1, the stronger scores take one.
        const bool twice = !k.weak && k.moveType == 0;
        rows.push_back({ k.name, 43, [this, &k] { MoveType(k.moveType); DTypes(k.type1, k.type2); },
            k.weak ? std::vector<Draw> {} : twice ? std::vector<Draw> { Yes(128), Yes(128) } : std::vector<Draw> { Yes(128) },
            k.weak ? 0 : 1 });
    }
    Check(rows);
}


// Effects 25 and 28 read lists of stages: each listed stage alone, at
// and past its bound, and the stages left out.
TEST_F(Routine2LowTest, EachListedStageCountsAloneAndTheOthersNot)
{
    std::vector<Row> rows;
    for (u32 stat = 1; stat < 8; stat++) {
        // Speed and accuracy are left out of the raised stages, speed and evasion out of the
        // lowered ones. The same two rules serve both battlers, with the sign of the score turned
        // round.
        const bool ownHigh = stat != 3 && stat != 6;  // the attacker's stages above 8 (and the defender's)
        const bool foeLow = stat != 3 && stat != 7;   // the defender's stages below 4 (and the attacker's)
        const std::string name = "stat " + std::to_string(stat);
        // A listed stage brings its own chance of 206 for -3 or +3. After the -3 chance the
        // general chance of -1 still follows, hence two draws; the +3 chance takes its place,
        // hence one. So own attack at 9 with Yes, No gives -3, and with the defender's at 9 a
        // single No gives 0.
        rows.insert(rows.end(), {
            { name + ": own at 9", 25, [=, this] { Stage(kA, stat, 9); },
                ownHigh ? std::vector<Draw> { Yes(206), No(206) } : std::vector<Draw> { No(206) }, ownHigh ? -3 : 0 },
            { name + ": own at 8", 25, [=, this] { Stage(kA, stat, 8); }, { Yes(206) }, -1 },
            { name + ": own at 4", 25, [=, this] { Stage(kA, stat, 4); }, { Yes(206) }, -1 },
            { name + ": the defender's at 8", 25, [=, this] { Stage(kD, stat, 8); }, { Yes(206) }, -1 },
            { name + ": the defender's at 3", 25, [=, this] { Stage(kD, stat, 3); },
                foeLow ? std::vector<Draw> { No(206), Yes(206) } : std::vector<Draw> { Yes(206) }, -1 },
            { name + ": the defender's at 4", 25, [=, this] { Stage(kD, stat, 4); }, { No(206) }, 0 },
            { name + ": the defender's at 9", 25, [=, this] { Stage(kD, stat, 9); },
                { ownHigh ? Yes(206) : No(206) }, ownHigh ? 3 : 0 },
            { name + ": own at 3", 25, [=, this] { Stage(kA, stat, 3); },
                { foeLow ? Yes(206) : No(206) }, foeLow ? 3 : 0 },
            { name + ": the defender's at 9, the chance fails", 25, [=, this] { Stage(kD, stat, 9); }, { No(206) }, 0 },

            { name + ": the defender's at 9", 28, [=, this] { Stage(kD, stat, 9); },
                ownHigh ? std::vector<Draw> { Yes(128) } : std::vector<Draw> {}, ownHigh ? 2 : -3 },
            { name + ": the defender's at 8", 28, [=, this] { Stage(kD, stat, 8); }, {}, -3 },
            { name + ": own at 12", 28, [=, this] { Stage(kA, stat, 12); }, {}, -3 },
        });
    }
    Check(rows);
}


// Every effect id, in states that lead down most paths, runs to a return
// without a faulty command and leaves the score within 0-127.
TEST_F(Routine2LowTest, EveryEffectRunsToItsEndWithoutFault)
{
    // The second state is slow and nearly fainted with a badly poisoned defender, the third piles
    // up counters and conditions, and the fourth sets the stages to their limits.
    const std::vector<std::function<void()>> states = {
        [] {},
        [this] { DFirst(); Hp(kA, 5); Hp(kD, 5); B(kD).status = 0x80; Last({ .moveClass = 1, .power = 80 }); },
        [this] {
            Hp(kA, 45);
            B(kD).volatileStatus = 0x10000007;
            B(kD).counterWordA = 0x10F;
            DTypes(kTypeGhost, kTypeGhost);
            Seen(195);
            c_->turnCount = 9;
        },
        [this] {
            // The largest raise on the attacker's side and the largest drop on the defender's, at
            // both ends of the range. The three Knows calls below fill the attacker's remaining
            // slots exactly.
            for (u32 stat = 1; stat < 8; stat++) {
                Stage(kA, stat, 12);
                Stage(kD, stat, 0);
            }
            Knows(243);
            Knows(244);
            Knows(264);
            c_->fieldConditions = 0x30;
            c_->sideConditions[0] = 0x484;
        },
    };
    for (u32 effect = 0; effect < 300; effect++) {
        for (u32 s = 0; s < states.size(); s++) {
            SCOPED_TRACE("effect " + std::to_string(effect) + ", state " + std::to_string(s));
            Fresh();
            SetMove(kAiMove, { .effect = static_cast<u16>(effect), .power = 40, .pp = 10 });
            // May follow the move's data, since these states change other moves and the battlers
            // but not the move in slot 0.
            states[s]();
            TrainerAI_ChooseMove(&system_, kA);
            // Checked after each choice, so that the trace names the effect and the state that
            // caused the fault.
            EXPECT_EQ(c_->aiFault, 0);
            EXPECT_GE(c_->aiArea.state.scores[0], 0);
        }
    }
}

} // namespace
