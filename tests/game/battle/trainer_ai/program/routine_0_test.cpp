// Routine 0 of the built-in trainer AI program, the trainer's AI flags
// holding bit 0 alone: battler 1, with its one move in slot 0, chooses
// against battler 0. A row sets up the battle and the move, scripts the
// draws that guess the defender's ability, and expects the change of the
// move's score and the number of draws the routine made.
#include "../trainer_ai_choice_fixture.h"

#include "game/battle/trainer_ai/trainer_ai_damage.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"
#include "support/creature_data_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace test;

// The score of slot 0 before the routine runs. Rows state the change from it, so an expected -10
// means a final score of 90.
constexpr s32 kStartScore = 100;
// The four damage rolls before the routines and the choice among the best
// slots after them.
constexpr u32 kDrawsAround = 5;
// Draws made before the routine's first one. FindSeed has to skip them so that a script's first
// bit meets the routine's first draw; they are four of the five counted in kDrawsAround.
constexpr u32 kInitDraws = 4;
// Lies outside 0 and 1, so it can never be mistaken for a drawn bit.
constexpr int kAny = -1;
// A row that looks at the draws alone.
constexpr s32 kAnyDelta = 1000;

// Runs tables of rows. For each row Check rebuilds the battle, lets the row's function change it,
// then has battler 1 choose and compares score and draws. The setters are public because the rows
// are lambdas outside the class that receive the test object.
class Routine0Test : public TrainerAIChoiceFixture {
public:
    // One case. The members are filled by position in the tables: text, effect, setup, score
    // change, then optionally draws and script. A row that leaves the draws out demands that the
    // routine draws nothing at all.
    struct Row {
        std::string what;
        u32 effect;
        // May be null, which stands for a battle left as Fresh made it.
        std::function<void(Routine0Test &)> arrange;
        s32 delta;
        u32 draws = 0;
        // Bit 0 of the routine's draws in order (a guess takes the kind's
        // first ability on 1, its second on 0); kAny for either.
        std::vector<int> script = {};
    };

    // The move data for the row. Check resets it, the row may edit it, and only Choose writes it
    // to the move table, so a setter may change it at any time before that.
    MoveFields move_ {};
    // The id the move data is written to. A row that changes it still gets its own effect, because
    // Choose stores move_ under the new id.
    u32 moveId_ = kAiMove;
    // The target in a double battle. A single battle does not read it, since there the chooser
    // finds the defender itself.
    u32 defender_ = 0;

    // The order inside the loop matters: Fresh wipes the battle, the move is built from the row's
    // effect, the row's setup then overrides both, and Choose comes last because it fixes the
    // random state. Failures are EXPECTs, so one bad row does not hide the others.
    void Check(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            Fresh();
            // No power is given, so the move counts as a status move unless the row calls Damaging
            // or the effect counts as damaging by itself.
            move_ = { .effect = static_cast<u16>(row.effect), .accuracy = 100, .pp = 10 };
            if (row.arrange) {
                row.arrange(*this);
            }
            s32 delta = 0;
            u32 draws = 0;
            Choose(row.script, &delta, &draws);
            // Rows with kAnyDelta care only about draws; their score is left unchecked.
            if (row.delta != kAnyDelta) {
                EXPECT_EQ(delta, row.delta) << row.what << " (effect " << row.effect << ")";
            }
            // Checked for every row, which catches an ability test added or dropped even when the
            // score stays the same.
            EXPECT_EQ(draws, row.draws) << row.what << " (effect " << row.effect << ")";
        }
    }

    // What the rows set.
    void Sees(u32 ability) { c_->aiArea.state.knownAbilities[0] = static_cast<u8>(ability); }
    // Sets the attacker's real ability, which the routine reads without a guess. Sees, in
    // contrast, sets only what the AI believes about battler 0.
    void Own(u32 ability) { B(1).ability = static_cast<u8>(ability); }
    // The defender's kind has these abilities, and the AI must guess.
    static void Guess(u8 first, u8 second)
    {
        // Rewrites the data of the kinds, not the battler. With two abilities each unknown load
        // draws once; with 0 as the second there is nothing to choose, so { 43, 0 } is taken as 43
        // without a draw.
        SpeciesFields fields;
        fields.abilities = { first, second };
        WriteCreatureKindArchives(fields);
    }
    void Types(u32 battler, u8 first, u8 second)
    {
        // Both types are set together. Rows about a single type pass 0 for the other, so that only
        // one of the routine's two type tests can succeed.
        B(battler).type1 = first;
        B(battler).type2 = second;
    }
    // Type 7 is immune to the move's type 0.
    void Immune() { Types(0, 7, 7); }
    // Gives the move power, which makes the immunity and type steps apply to it. Without an
    // argument the move has type 0, the one Immune is built against.
    void Damaging(u8 type = 0)
    {
        move_.power = 40;
        move_.type = type;
    }
    // Needed for rules that look at the move's id and not at its effect, such as moves 90 and 32
    // or the list of sound moves.
    void Use(u32 move) { moveId_ = move; }
    // Replaces the whole status word, unlike the setters below, which add bits to what is already
    // there and can be combined within a row.
    void Status(u32 battler, u32 status) { B(battler).status = status; }
    void Volatile(u32 battler, u32 mask) { B(battler).volatileStatus |= mask; }
    void Effects(u32 battler, u32 mask) { B(battler).battlerEffectFlags |= mask; }
    // Battlers 0 and 2 share side 0, battlers 1 and 3 side 1, so the lowest bit of the battler
    // gives the side.
    void Side(u32 battler, u32 mask) { c_->sideConditions[battler & 1] |= mask; }
    void Field(u32 mask) { c_->fieldConditions |= mask; }
    // Stages run from 0 to 12 with 6 as neutral: the rows use 5 for a lowered stat and 7 for a
    // raised one.
    void Stage(u32 battler, u32 stat, s8 stage) { B(battler).statStages[stat] = stage; }
    // The maximum is 100 in these rows, so the number given is also the percentage: 51 means 51 %.
    void Hp(u32 battler, s32 hp) { B(battler).hp = hp; }
    // Raises one battler above the other. Without this call both are equally fast, and a test of
    // the move order then costs a draw.
    void Faster(u32 battler) { B(battler).speed = 200; }
    // The byte holds origin bits above the gender, so a row can pass 0x41 for gender 1 and check
    // that the upper bits are ignored.
    void Genders(u8 attacker, u8 defender)
    {
        B(1).genderAndOrigin = attacker;
        B(0).genderAndOrigin = defender;
    }
    // The battler's party: the one on the field in slot 0, a reserve in 1.
    void Reserves(u32 battler)
    {
        // Both members are needed: slot 0 stands for the battler on the field and is not counted
        // as a reserve, so one member alone would still mean no reserves.
        AddToParty(battler, { 10, 20 });
        AddToParty(battler, { 11, 20 });
    }
    // Changes the member in slot 1. Call Reserves for the same battler first, as that is what
    // fills the slot.
    void Reserve(u32 battler, u32 field, u32 value) { Creature_SetValue(Member(battler, 1), field, &value); }
    // The attacker holds an item with this hold effect and parameter 10.
    void Holds(u32 holdEffect, s32 param10)
    {
        // Writes the item data with this one item and puts it in the attacker's hands. Any id
        // would do as long as the two lines agree on it.
        constexpr u32 kItem = 300;
        WriteItems({ { kItem, { { ITEM_PARAM_HOLD_EFFECT, static_cast<s32>(holdEffect) }, { 10, param10 } } } });
        B(1).heldItem = static_cast<u16>(kItem);
    }
    // An ally as the target: a double battle against battler 3.
    void Ally()
    {
        // Battlers 1 and 3 are on the same side, which makes 3 the ally. A row that wants a foe in
        // a double battle calls this and then sets defender_ back to 0. The rows call it before
        // their other setters.
        Double();
        defender_ = 3;
    }

private:
    // Every row on a fresh context with the built-in program.
    void Fresh()
    {
        // gtest calls SetUp and TearDown once per test, but a test here holds many rows. Calling
        // them by hand gives each row the state a new test would have, so no row depends on the
        // ones before it.
        TearDown();
        // Clears the whole context between the two calls, so that flags, known abilities and
        // counters set by the last row are gone before SetUp fills in its own values.
        std::memset(c_, 0, sizeof *c_);
        SetUp();
        // The program has to be selected before it is attached to the context.
        TrainerAI_SetProgramForTests(nullptr, 0);
        TrainerAI_AttachProgram(c_);
        // Leaves the kind without abilities to guess from, so a load of an unknown ability draws
        // nothing. The default of 0 expected draws rests on this.
        Guess(0, 0);
        // These two belong to the test object, which outlives SetUp, so they must be put back by
        // hand or the last row's move and target would carry over.
        moveId_ = kAiMove;
        defender_ = 0;
    }

    // Finds a start value for the random generator whose draws have the wanted lowest bits. It
    // tries seeds in order from 1; a script of n fixed bits fits about one seed in 2^n, so the
    // longest one here, with three fixed bits, is found quickly.
    static u32 FindSeed(const std::vector<int> &script)
    {
        for (u32 seed = 1; seed < (1u << 20); seed++) {
            // A separate, zeroed system runs the trial draws, so the search does not touch the
            // random state of the battle under test.
            BattleSystem probe {};
            probe.randomState = seed;
            // Passes over the draws made before the routine starts. Were one too few skipped,
            // every script would be shifted by one draw.
            for (u32 n = 0; n < kInitDraws; n++) {
                BattleSystem_Random(&probe);
            }
            bool fits = true;
            // An empty script skips this loop, so the first seed tried, 1, is taken.
            for (int bit : script) {
                const int drawn = BattleSystem_Random(&probe) & 1;
                // A mismatch is remembered, not acted on at once; the remaining draws of this seed
                // change nothing.
                fits = fits && (bit == kAny || bit == drawn);
            }
            if (fits) {
                return seed;
            }
        }
        // Marks the test as failed but still returns a usable seed, so the row runs on and the
        // remaining rows are still reported.
        ADD_FAILURE() << "no seed gives such draws";
        return 1;
    }

    // Runs one choice and reports what it did to slot 0. The draws are counted from the seed to
    // the final random state, less the five around the routine: a row that expects 2 has seen 7 in
    // all.
    void Choose(const std::vector<int> &script, s32 *delta, u32 *draws)
    {
        SetMove(moveId_, move_);
        // Slot 0 holds the row's move; a row may have filled the others.
        B(1).moves[0] = static_cast<u16>(moveId_);
        B(1).pp[0] = 10;
        // Battler 1 gets the flag of routine 0 alone; with any other routine running as well, the
        // score change could not be put down to this one.
        Flags(1, 1);
        const u32 seed = FindSeed(script);
        // Set as the last step before choosing. A draw made after this line and before the chooser
        // would shift the script and be counted as the routine's.
        system_.randomState = seed;
        TrainerAIState &s = c_->aiArea.state;
        if ((system_.battleType & BATTLE_BIT_DOUBLE) == 0) {
            // In a single battle the public entry does everything itself: it picks the target,
            // prepares the state and runs the routines.
            TrainerAI_ChooseMove(&system_, 1);
        } else {
            // The single chooser against the row's target; routine 7,
            // which every double battle adds, is not under test here.
            s.attacker = 1;
            s.defender = static_cast<u8>(defender_);
            // Prepares the state for battler 1 after attacker and defender are set. The flags may
            // be cut down only after this call, because it is what fills them in.
            TrainerAI_Init(&system_, c_, 1, 0xF);
            s.flags &= 1;
            TrainerAI_ChooseMoveSingle(&system_, c_);
            TrainerAI_KeepEstimates(c_, false);
        }
        *delta = s.scores[0] - kStartScore;
        *draws = DrawsSince(seed) - kDrawsAround;
    }
};

using T = Routine0Test;

// Rows for each id of a row of the effect table.
std::vector<T::Row> ForEach(const std::vector<u32> &effects, const T::Row &row)
{
    std::vector<T::Row> rows;
    for (u32 effect : effects) {
        T::Row copy = row;
        copy.effect = effect;
        rows.push_back(copy);
    }
    return rows;
}

// Lets a test add braced groups of rows to the ones its loops have built, so that a single Check
// runs them all.
void Append(std::vector<T::Row> &rows, const std::vector<T::Row> &more)
{
    rows.insert(rows.end(), more.begin(), more.end());
}

// The steps come in a fixed order: an ally ends the routine, then immunity is tested, then the
// effect. The row with both immunity and a status expects -10, not -20, because the first hit ends
// the routine.
TEST_F(Routine0Test, ImmunityComesBeforeTheEffectForDamagingMovesAndMoves90And32)
{
    Check({
        { "a damaging move the defender is immune to", 0, [](T &t) { t.Damaging(); t.Immune(); }, -10 },
        { "a status move skips the immunity test", 0, [](T &t) { t.Immune(); }, 0 },
        { "move 90 is tested though not damaging", 0, [](T &t) { t.Use(90); t.Immune(); }, -10 },
        { "so is move 32", 0, [](T &t) { t.Use(32); t.Immune(); }, -10 },
        { "immunity ends the routine before the effect", 1, [](T &t) { t.Damaging(); t.Immune(); t.Status(0, 0x8); }, -10 },
        { "an ally is never judged", 0, [](T &t) { t.Ally(); t.Damaging(); t.Types(3, 7, 7); }, 0 },
        { "an ally is not judged by its effect either", 1, [](T &t) { t.Ally(); t.Status(3, 0x8); }, 0 },
        { "a foe in a double battle is", 1, [](T &t) { t.Ally(); t.defender_ = 0; t.Status(0, 0x8); }, -10 },
        { "nothing in the way", 0, [](T &t) { t.Damaging(); }, 0 },
    });
}

// A blocked type costs 12, against 10 for plain immunity, so the number also tells which test was
// hit. Ability 25 lets only strong hits through: the score of 60 is blocked, while 80 and 160
// pass. In the last row the true ability 10 would block, but the AI believes in 5 and the score
// stays.
TEST_F(Routine0Test, AbilitiesThatBlockTheMovesTypeCost12)
{
    Check({
        { "ability 10 against type 13", 0, [](T &t) { t.Damaging(13); t.Sees(10); }, -12 },
        { "ability 78 against type 13", 0, [](T &t) { t.Damaging(13); t.Sees(78); }, -12 },
        { "ability 11 against type 11", 0, [](T &t) { t.Damaging(11); t.Sees(11); }, -12 },
        { "ability 18 against type 10", 0, [](T &t) { t.Damaging(10); t.Sees(18); }, -12 },
        { "ability 26 against type 4", 0, [](T &t) { t.Damaging(4); t.Sees(26); }, -12 },
        { "ability 26 against type 11: its second test is never reached", 0,
            [](T &t) { t.Damaging(11); t.Sees(26); }, 0 },
        { "ability 10 against another type", 0, [](T &t) { t.Damaging(11); t.Sees(10); }, 0 },
        { "ability 11 against another type", 0, [](T &t) { t.Damaging(10); t.Sees(11); }, 0 },
        { "ability 18 against another type", 0, [](T &t) { t.Damaging(13); t.Sees(18); }, 0 },
        { "ability 25 against a neutral hit (60 with the same-type bonus)", 0, [](T &t) { t.Damaging(0); t.Sees(25); },
            -12 },
        { "ability 25 against a hit scoring 80", 0, [](T &t) { t.Damaging(1); t.Sees(25); }, 0 },
        { "ability 25 against a hit scoring 160", 0, [](T &t) { t.Damaging(1); t.Types(0, 0, 15); t.Sees(25); }, 0 },
        { "ability 104 passes over the ability tests", 0, [](T &t) { t.Damaging(13); t.Sees(10); t.Own(104); }, 0 },
        { "but not over the type chart", 0, [](T &t) { t.Damaging(); t.Immune(); t.Own(104); }, -10 },
        { "a status move of a blocked type", 0, [](T &t) { t.move_.type = 13; t.Sees(10); }, 0 },
        { "the real ability is not what the AI sees", 0, [](T &t) { t.Damaging(13); t.B(0).ability = 10; t.Sees(5); },
            0 },
    });
}

// Effect 0 has no row in the effect table, so the -10 can come only from the test of the move's id
// against ability 43.
TEST_F(Routine0Test, Ability43BlocksTheSoundMovesUnlessTheAttackerHas104)
{
    std::vector<T::Row> rows;
    // The lambda copies the move id. It runs later, inside Check, when the loop variable no longer
    // exists.
    for (u32 move : { 45, 46, 47, 48, 103, 173, 253, 319, 320, 405, 448 }) {
        rows.push_back({ "sound move " + std::to_string(move), 0, [move](T &t) { t.Use(move); t.Sees(43); }, -10 });
    }
    Append(rows, {
        { "ability 104", 0, [](T &t) { t.Use(45); t.Sees(43); t.Own(104); }, 0 },
        { "another move", 0, [](T &t) { t.Use(44); t.Sees(43); }, 0 },
        { "another ability", 0, [](T &t) { t.Use(45); t.Sees(42); }, 0 },
        { "a damaging sound move", 0, [](T &t) { t.Use(448); t.Damaging(); t.Sees(43); }, -10 },
    });
    Check(rows);
}

// A guess is not kept between tests, so one choice may believe in two abilities. With 10 and 43 to
// pick from, the draws 0 and 0 give 43 twice: type 13 passes the first test, and sound move 45 is
// blocked at the second. With 0 and 1 the second guess is 10, and the same move passes.
TEST_F(Routine0Test, EachTestOfTheDefendersAbilityGuessesAnewAndStep4EstimatesAgain)
{
    Check({
        { "move 149 draws at both loads of the strongest flag", 0, [](T &t) { t.Use(149); t.Damaging(); }, 0, 2 },
        { "immune: the routine ends before the second load", 0, [](T &t) { t.Use(149); t.Damaging(); t.Immune(); },
            -10, 1 },
        { "ability 104 goes straight to the second load", 0,
            [](T &t) { t.Use(149); t.Damaging(); t.Own(104); }, 0, 2 },
        { "a status move 149 estimates nothing", 0, [](T &t) { t.Use(149); }, 0, 0 },
        { "immunity guessed at step 3", 0, [](T &t) { t.Damaging(13); Guess(10, 43); }, -12, 1, { 1 } },
        { "guessed again at step 5", 0, [](T &t) { t.Damaging(13); Guess(10, 43); }, 0, 2, { 0, 0 } },
        { "the sound move blocked by the second guess", 0, [](T &t) { t.Use(45); t.Damaging(13); Guess(10, 43); },
            -10, 2, { 0, 0 } },
        { "the sound move passes when the second guess differs", 0,
            [](T &t) { t.Use(45); t.Damaging(13); Guess(10, 43); }, 0, 2, { 0, 1 } },
        { "a status move guesses once", 0, [](T &t) { t.Use(45); Guess(10, 43); }, 0, 1, { 1 } },
        { "a kind with one ability draws nothing", 0, [](T &t) { t.Use(45); t.Damaging(13); Guess(43, 0); }, -10, 0 },
        { "the attacker's ability draws nothing", 0, [](T &t) { t.Damaging(13); t.Sees(10); t.Own(104); Guess(10, 43); },
            0, 0 },
    });
}

// With 43 and 26 to guess from, the draws 1 and 0 give 43 at step 5 and 26 in the effect's own
// row. The 43 makes step 5 read the attacker's ability, and if that is 104 the row skips its test
// of 26, for a change of 0. Without 104 the same draws cost 10.
TEST_F(Routine0Test, Effect126ReadsTheAbilityStep5LeftInTheRegister)
{
    Check({
        { "104 left: the test of ability 26 is passed over", 126, [](T &t) { t.Own(104); Guess(43, 26); }, 0, 2,
            { 1, 0 } },
        { "without 104 the guess of 26 holds", 126, [](T &) { Guess(43, 26); }, -10, 2, { 1, 0 } },
        { "ability 26 seen", 126, [](T &t) { t.Sees(26); }, -10 },
        { "104 left, then the row of effect 26 on an immune defender", 126,
            [](T &t) { t.Sees(43); t.Own(104); t.Immune(); }, -10 },
        { "ability 25 runs on into the row of effect 26", 126, [](T &t) { t.Sees(25); }, -10 },
        { "nothing in the way", 126, nullptr, 0 },
    });
}

// Most blocks cost 10. The exceptions tell the tests apart: 5 for a defender already confused, 8
// for effect 8 on a defender that is awake.
TEST_F(Routine0Test, StatusMovesOnTheDefender)
{
    std::vector<T::Row> rows;
    // Effects that follow the same rule are given the same rows, so a change to one of them alone
    // shows up.
    Append(rows, ForEach({ 1, 187 }, { "a defender with a status", 0, [](T &t) { t.Status(0, 0x8); }, -10 }));
    Append(rows, ForEach({ 1, 187 }, { "nothing in the way", 0, nullptr, 0 }));
    // The last two rows trace a guess between 15 and 5. The draw at step 5 does not matter to the
    // result; the second one decides, as 1 gives 15 and costs 10, and 0 gives 5 and costs nothing.
    Append(rows, {
        { "a side with condition 0x8", 1, [](T &t) { t.Side(0, 0x8); }, -10 },
        { "the attacker's side does not count", 1, [](T &t) { t.Side(1, 0x8); }, 0 },
        { "ability 15", 1, [](T &t) { t.Sees(15); }, -10 },
        { "ability 72", 1, [](T &t) { t.Sees(72); }, -10 },
        { "ability 15 guessed: step 5 and the row each draw", 1, [](T &) { Guess(15, 5); }, -10, 2, { kAny, 1 } },
        { "the row's guess takes the other", 1, [](T &) { Guess(15, 5); }, 0, 2, { 1, 0 } },
    });
    Append(rows, ForEach({ 33, 66 }, { "a defender of type 8", 0, [](T &t) { t.Types(0, 8, 8); }, -10 }));
    Append(rows, ForEach({ 33, 66 }, { "nothing in the way", 0, nullptr, 0 }));
    // Effect 33 loads the ability three times after step 5, which makes four draws when nothing
    // blocks. Ability 102 counts only at the second of these loads: guessed there in sunshine it
    // ends the routine after three draws, guessed at the last load it is ignored.
    Append(rows, {
        { "a first type 8", 33, [](T &t) { t.Types(0, 8, 0); }, -10 },
        { "a first type 3", 66, [](T &t) { t.Types(0, 3, 0); }, -10 },
        { "a second type 8", 33, [](T &t) { t.Types(0, 0, 8); }, -10 },
        { "a second type 3", 33, [](T &t) { t.Types(0, 0, 3); }, -10 },
        { "ability 17", 33, [](T &t) { t.Sees(17); }, -10 },
        { "ability 98", 33, [](T &t) { t.Sees(98); }, -10 },
        { "ability 90", 33, [](T &t) { t.Sees(90); }, -10 },
        { "ability 102 in sunshine", 33, [](T &t) { t.Sees(102); t.Field(0x10); }, -10 },
        { "ability 102 without", 33, [](T &t) { t.Sees(102); t.Field(0x1); }, 0 },
        { "ability 93 in rain", 33, [](T &t) { t.Sees(93); t.Field(0x2); }, -10 },
        { "ability 93 without", 33, [](T &t) { t.Sees(93); t.Field(0x10); }, 0 },
        { "a status", 33, [](T &t) { t.Status(0, 0x40); }, -10 },
        { "a side with condition 0x8", 33, [](T &t) { t.Side(0, 0x8); }, -10 },
        { "every ability test guesses anew", 33, [](T &) { Guess(5, 6); }, 0, 4 },
        { "102 guessed at the second test, in sunshine", 33, [](T &t) { Guess(102, 6); t.Field(0x10); }, -10, 3,
            { kAny, 0, 1 } },
        { "102 guessed only at the third", 33, [](T &t) { Guess(102, 6); t.Field(0x10); }, 0, 4, { kAny, 0, 0, 1 } },
    });
    // Costs 5 here, while the other blocks of effect 49 cost 10, so the two cannot be confused.
    Append(rows, ForEach({ 49, 118, 166 }, { "a defender already confused (0x4)", 0, [](T &t) { t.Volatile(0, 0x4); }, -5 }));
    Append(rows, ForEach({ 49, 118, 166 }, { "nothing in the way", 0, nullptr, 0 }));
    // Effect 67 looks at the move's id as well: abilities 78 and 10 block it for move 86 only, and
    // the attacker's ability 104 lifts that. For effect 8 immunity is tested before sleep, since a
    // sleeping but immune defender costs 10 and not 8.
    Append(rows, {
        { "ability 20", 49, [](T &t) { t.Sees(20); }, -10 },
        { "a side with condition 0x8", 49, [](T &t) { t.Side(0, 0x8); }, -10 },
        { "immune", 67, [](T &t) { t.Immune(); }, -10 },
        { "ability 7", 67, [](T &t) { t.Sees(7); }, -10 },
        { "ability 98", 67, [](T &t) { t.Sees(98); }, -10 },
        { "move 86 against ability 78", 67, [](T &t) { t.Use(86); t.Sees(78); }, -10 },
        { "move 86 against ability 10", 67, [](T &t) { t.Use(86); t.Sees(10); }, -10 },
        { "move 86 with ability 104", 67, [](T &t) { t.Use(86); t.Own(104); t.Sees(10); }, 0 },
        { "another move against ability 10", 67, [](T &t) { t.Sees(10); }, 0 },
        { "a status", 67, [](T &t) { t.Status(0, 0x1); }, -10 },
        { "a side with condition 0x8", 67, [](T &t) { t.Side(0, 0x8); }, -10 },
        { "nothing in the way", 67, nullptr, 0 },
        { "ability 41", 167, [](T &t) { t.Sees(41); }, -10 },
        { "ability 98", 167, [](T &t) { t.Sees(98); }, -10 },
        { "a status", 167, [](T &t) { t.Status(0, 0x10); }, -10 },
        { "a first type 10", 167, [](T &t) { t.Types(0, 10, 0); }, -10 },
        { "a second type 10", 167, [](T &t) { t.Types(0, 0, 10); }, -10 },
        { "a side with condition 0x8", 167, [](T &t) { t.Side(0, 0x8); }, -10 },
        { "nothing in the way", 167, nullptr, 0 },
        { "the defender awake", 8, nullptr, -8 },
        { "asleep but immune", 8, [](T &t) { t.Status(0, 0x2); t.Immune(); }, -10 },
        { "asleep", 8, [](T &t) { t.Status(0, 0x2); }, 0 },
    });
    Check(rows);
}

// Each effect raises one stat and is pointless once that stat is at its limit. The limit is 12, so
// 11 still passes; with ability 86 the last stage that passes is 8, and 9 already fails.
TEST_F(Routine0Test, RaisingTheAttackersStatsStopsAt12OrAt8WithAbility86)
{
    // Ties a group of effects to the index of the stat they raise, so the five rows below are
    // written once for all seven stats.
    struct Stat {
        std::vector<u32> effects;
        u32 stat;
    };
    std::vector<T::Row> rows;
    for (const Stat &s : std::initializer_list<Stat> {
             { { 10, 50 }, 1 }, { { 11, 51, 156 }, 2 }, { { 12, 52 }, 3 }, { { 13, 53 }, 4 }, { { 14, 54 }, 5 },
             { { 15, 55 }, 6 }, { { 16, 56, 108 }, 7 } }) {
        // A plain copy for the lambdas to capture, as they run after the loop has ended.
        const u32 n = s.stat;
        Append(rows, ForEach(s.effects, { "stage 12", 0, [n](T &t) { t.Stage(1, n, 12); }, -10 }));
        Append(rows, ForEach(s.effects, { "stage 11", 0, [n](T &t) { t.Stage(1, n, 11); }, 0 }));
        Append(rows, ForEach(s.effects, { "ability 86 at 9", 0, [n](T &t) { t.Own(86); t.Stage(1, n, 9); }, -10 }));
        Append(rows, ForEach(s.effects, { "ability 86 at 8", 0, [n](T &t) { t.Own(86); t.Stage(1, n, 8); }, 0 }));
        // Sets a different stat to its limit to prove that the effect looks at its own: stat 2
        // when testing stat 1, otherwise stat 1.
        Append(rows, ForEach(s.effects, { "another stat at 12", 0, [n](T &t) { t.Stage(1, n == 1 ? 2 : 1, 12); }, 0 }));
    }
    // The field rows set one bit at a time out of 0x70000, which shows that any of them is enough.
    // Effect 142 also needs HP: 50 of 100 fails, while 51 goes on to the stage test.
    Append(rows, {
        { "field condition 0x70000", 12, [](T &t) { t.Field(0x20000); }, -10 },
        { "field condition 0x70000", 52, [](T &t) { t.Field(0x40000); }, -10 },
        { "the defender's ability 99", 15, [](T &t) { t.Sees(99); }, -10 },
        { "the attacker's ability 99", 55, [](T &t) { t.Own(99); }, -10 },
        { "the defender's ability 99", 108, [](T &t) { t.Sees(99); }, -10 },
        { "the attacker's ability 99", 16, [](T &t) { t.Own(99); }, -10 },
        { "below half HP", 142, [](T &t) { t.Hp(1, 50); }, -10 },
        { "at 51 % and stage 12", 142, [](T &t) { t.Hp(1, 51); t.Stage(1, 1, 12); }, -10 },
        { "at 51 % with ability 86 at stage 8", 142, [](T &t) { t.Hp(1, 51); t.Own(86); t.Stage(1, 1, 8); }, 0 },
        { "full HP", 142, nullptr, 0 },
    });
    Check(rows);
}

// The mirror image for the defender: stage 0 cannot be lowered, stage 1 still can. The attacker's
// own stage 0 must make no difference, which guards against reading the wrong battler.
TEST_F(Routine0Test, LoweringTheDefendersStatsStopsAt0AndAtTheAbilitiesThatGuardThem)
{
    struct Stat {
        std::vector<u32> effects;
        u32 stat;
    };
    std::vector<T::Row> rows;
    for (const Stat &s : std::initializer_list<Stat> {
             { { 18, 58 }, 1 }, { { 19, 59 }, 2 }, { { 20, 60 }, 3 }, { { 21, 61 }, 4 }, { { 22, 62 }, 5 },
             { { 23, 63 }, 6 }, { { 24, 64 }, 7 } }) {
        const u32 n = s.stat;
        Append(rows, ForEach(s.effects, { "stage 0", 0, [n](T &t) { t.Stage(0, n, 0); }, -10 }));
        Append(rows, ForEach(s.effects, { "stage 1", 0, [n](T &t) { t.Stage(0, n, 1); }, 0 }));
        // Abilities 29 and 73 block the lowering of every stat, so they are tested with all seven
        // groups.
        Append(rows, ForEach(s.effects, { "ability 29", 0, [](T &t) { t.Sees(29); }, -10 }));
        Append(rows, ForEach(s.effects, { "ability 73", 0, [](T &t) { t.Sees(73); }, -10 }));
        Append(rows, ForEach(s.effects, { "the attacker's stage 0", 0, [n](T &t) { t.Stage(1, n, 0); }, 0 }));
    }
    // Some abilities guard one stat only: 52 blocks stat 1 but not stat 2, and 51 blocks stat 6
    // but not stat 7. Ability 3 must be known for certain. When it is merely one of two possible
    // abilities the test neither counts nor draws, so the two draws come from step 5 and from the
    // guard.
    Append(rows, {
        { "ability 52", 18, [](T &t) { t.Sees(52); }, -10 },
        { "ability 52", 58, [](T &t) { t.Sees(52); }, -10 },
        { "ability 52 against another stat", 19, [](T &t) { t.Sees(52); }, 0 },
        { "field condition 0x70000", 20, [](T &t) { t.Field(0x10000); }, -10 },
        { "ability 3 known", 60, [](T &t) { t.Sees(3); }, -10 },
        { "ability 3 only possible: no draw, and the guard guesses", 20, [](T &) { Guess(3, 5); }, 0, 2 },
        { "the attacker's ability 99", 23, [](T &t) { t.Own(99); }, -10 },
        { "ability 51", 63, [](T &t) { t.Sees(51); }, -10 },
        { "ability 99", 23, [](T &t) { t.Sees(99); }, -10 },
        { "three guesses: step 5, the row and the guard", 23, [](T &) { Guess(5, 6); }, 0, 3 },
        { "the attacker's ability 99", 64, [](T &t) { t.Own(99); }, -10 },
        { "ability 99", 24, [](T &t) { t.Sees(99); }, -10 },
        { "ability 51 guards accuracy only", 24, [](T &t) { t.Sees(51); }, 0 },
    });
    Check(rows);
}

// The default is a loss: with every stage at 6 the move costs 10. One stat below 6 on the attacker
// or above 6 on the defender is enough to bring the change back to 0.
TEST_F(Routine0Test, ResettingStagesHelpsOnlyALoweredAttackerOrARaisedDefender)
{
    std::vector<T::Row> rows;
    Append(rows, ForEach({ 25, 143, 250 }, { "every stage neutral", 0, nullptr, -10 }));
    // Goes through stats 1 to 7 one at a time, so a stat left out of the routine's chain of tests
    // fails its own row. Stage 5 is the smallest lowering and 7 the smallest raise.
    for (u32 stat = 1; stat <= 7; stat++) {
        rows.push_back({ "the attacker's stage " + std::to_string(stat) + " lowered", 25,
            [stat](T &t) { t.Stage(1, stat, 5); }, 0 });
        rows.push_back({ "the defender's stage " + std::to_string(stat) + " raised", 143,
            [stat](T &t) { t.Stage(0, stat, 7); }, 0 });
    }
    // Changes in the wrong direction must not count: resetting would cost a raised attacker its
    // gain and would help a lowered defender.
    Append(rows, {
        { "stage 0 is not looked at", 250, [](T &t) { t.Stage(1, 0, 0); t.Stage(0, 0, 12); }, -10 },
        { "a raised attacker", 25, [](T &t) { t.Stage(1, 3, 9); }, -10 },
        { "a lowered defender", 25, [](T &t) { t.Stage(0, 3, 3); }, -10 },
    });
    Check(rows);
}

TEST_F(Routine0Test, TheEffectsOfTheRowOf26FailOnImmunityAndAbility25)
{
    // These count as damaging whatever their power: ability 25 costs them
    // 12 at the immunity step already.
    const std::vector<u32> counted = { 41, 87, 88, 121, 123, 130, 135, 196, 219 };
    std::vector<T::Row> rows;
    // Each effect gets the same three rows, so one that is missing from the shared rule stands out
    // by its number in the failure text.
    for (u32 effect : { 26, 39, 40, 41, 80, 87, 88, 89, 99, 121, 122, 123, 130, 135, 144, 145, 170, 182, 189, 196, 219,
             235, 237, 245 }) {
        // Decides which cost ability 25 brings. Counted effects are caught by the early type step
        // for -12; the others get as far as their own row and lose 10.
        const bool damaging = std::find(counted.begin(), counted.end(), effect) != counted.end();
        Append(rows, {
            { "immune", effect, [](T &t) { t.Immune(); }, -10 },
            { "ability 25", effect, [](T &t) { t.Sees(25); }, damaging ? -12 : -10 },
            { "nothing in the way", effect, nullptr, 0 },
        });
    }
    // Ability 104 on the attacker lifts the block by ability 25. So does a strong match: scores of
    // 80 and 160 pass, while a weak hit of 20 is blocked just like a neutral one.
    Append(rows, {
        { "ability 25 and ability 104", 26, [](T &t) { t.Sees(25); t.Own(104); }, 0 },
        { "ability 25 against a move scoring 80", 39, [](T &t) { t.Sees(25); t.move_.type = 1; }, 0 },
        { "ability 25 against a move scoring 160", 40, [](T &t) { t.Sees(25); t.move_.type = 1; t.Types(0, 0, 15); },
            0 },
        { "ability 25 against a move scoring 20", 80, [](T &t) { t.Sees(25); t.Types(0, 5, 5); }, -10 },
    });
    Check(rows);
}

// Whose reserves matter depends on the effect: 28, 112, 249 and 266 need one on the defender's
// side, 127 and 168 one on the attacker's, and effect 7 compares both. Effect 7 costs 10 if only
// the defender has reserves and 1 if nobody has. The hazard word packs two counters of two bits: 2
// | (2 << 2) is two layers of each, and 3 | (1 << 2) is three of the first and one of the second.
TEST_F(Routine0Test, SwitchingAndFaintingMovesNeedTheReserves)
{
    Check({
        { "immune", 7, [](T &t) { t.Immune(); }, -10 },
        { "ability 6", 7, [](T &t) { t.Sees(6); }, -10 },
        { "ability 6 and 104: no reserves anywhere", 7, [](T &t) { t.Sees(6); t.Own(104); }, -1 },
        { "no reserves anywhere", 7, nullptr, -1 },
        { "reserves on the attacker's side", 7, [](T &t) { t.Reserves(1); }, 0 },
        { "reserves on the defender's side only", 7, [](T &t) { t.Reserves(0); }, -10 },
        { "reserves on both", 7, [](T &t) { t.Reserves(0); t.Reserves(1); }, 0 },
        { "a fainted reserve is none", 7,
            [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_HP, 0); }, -1 },
        { "the defender has no reserves", 28, nullptr, -10 },
        { "ability 21", 28, [](T &t) { t.Reserves(0); t.Sees(21); }, -10 },
        { "ability 21 and 104", 28, [](T &t) { t.Reserves(0); t.Sees(21); t.Own(104); }, 0 },
        { "a reserve to call", 28, [](T &t) { t.Reserves(0); }, 0 },
        { "the attacker has no reserves", 127, nullptr, -10 },
        { "a reserve", 127, [](T &t) { t.Reserves(1); }, 0 },
        { "hazards at 3 layers", 112, [](T &t) { t.Reserves(0); t.c_->hazardLayers[0] = 3; }, -10 },
        { "no reserves to be hurt", 112, [](T &t) { t.c_->hazardLayers[0] = 1; }, -10 },
        { "2 layers and a reserve", 112, [](T &t) { t.Reserves(0); t.c_->hazardLayers[0] = 2 | (2 << 2); }, 0 },
        { "the other hazard at 2 layers", 249, [](T &t) { t.Reserves(0); t.c_->hazardLayers[0] = 2 << 2; }, -10 },
        { "no reserves", 249, [](T &t) { t.c_->hazardLayers[0] = 1 << 2; }, -10 },
        { "1 layer and a reserve", 249, [](T &t) { t.Reserves(0); t.c_->hazardLayers[0] = 3 | (1 << 2); }, 0 },
        { "side condition 0x80", 266, [](T &t) { t.Reserves(0); t.Side(0, 0x80); }, -10 },
        { "no reserves", 266, nullptr, -10 },
        { "a reserve", 266, [](T &t) { t.Reserves(0); }, 0 },
        { "nothing in the way", 168, [](T &t) { t.Reserves(1); }, 0 },
        { "ability 29", 168, [](T &t) { t.Reserves(1); t.Sees(29); }, -10 },
        { "ability 73", 168, [](T &t) { t.Reserves(1); t.Sees(73); }, -10 },
        { "ability 29 and 104", 168, [](T &t) { t.Reserves(1); t.Sees(29); t.Own(104); }, 0 },
        { "stage 1 at 0", 168, [](T &t) { t.Reserves(1); t.Stage(0, 1, 0); }, -10 },
        { "stage 4 at 0", 168, [](T &t) { t.Reserves(1); t.Stage(0, 4, 0); }, -8 },
        { "no reserves", 168, nullptr, -10 },
    });
}

// Even the best case costs 20, and 30 is charged if no living reserve would gain. Effect 270 also
// counts lost PP, which 220 ignores. The PP rows give the reserve a move without giving it PP, so
// the move stands at less than its full amount.
TEST_F(Routine0Test, FaintingToHealAReserveIsWorthItOnlyForOneThatNeedsIt)
{
    Check({
        { "no reserves", 220, nullptr, -30 },
        { "a fainted reserve is hurt but no reserve", 220, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_HP, 0); },
            -30 },
        { "reserves in full health", 220, [](T &t) { t.Reserves(1); }, -30 },
        { "a reserve with a status", 220, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_STATUS, 0x8); }, -20 },
        { "a hurt reserve", 220, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_HP, 5); }, -20 },
        { "PP loss does not count", 220, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_MOVE_1, kAiMove); }, -30 },
        { "no reserves", 270, nullptr, -30 },
        { "a fainted reserve is hurt but no reserve", 270, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_HP, 0); },
            -30 },
        { "reserves in full health", 270, [](T &t) { t.Reserves(1); }, -30 },
        { "a reserve with a status", 270, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_STATUS, 0x40); }, -20 },
        { "a hurt reserve", 270, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_HP, 5); }, -20 },
        { "a reserve that lost PP", 270, [](T &t) { t.Reserves(1); t.Reserve(1, CREATURE_VALUE_MOVE_1, kAiMove); }, -20 },
    });
}

// Healing at full HP costs 8 and a single missing point, 99 of 100, makes it acceptable.
TEST_F(Routine0Test, HealingAndHpRules)
{
    std::vector<T::Row> rows;
    Append(rows, ForEach({ 32, 132, 133, 134, 157, 214 }, { "full HP", 0, nullptr, -8 }));
    Append(rows, ForEach({ 32, 132, 133, 134, 157, 214 }, { "99 %", 0, [](T &t) { t.Hp(1, 99); }, 0 }));
    // The stored count sits in the counter word from bit 21 up, so 3u << 21 means three. Effect
    // 160 fails only at three, effects 161 and 162 only at none. For effect 162 full HP costs 8,
    // tested after the two rules that cost 10. Effect 79 fails at 25 % HP and passes at 26 %.
    Append(rows, {
        { "immune", 162, [](T &t) { t.Immune(); t.B(1).counterWordA = 1u << 21; }, -10 },
        { "nothing stored", 162, nullptr, -10 },
        { "stored, at full HP", 162, [](T &t) { t.B(1).counterWordA = 1u << 21; }, -8 },
        { "stored, hurt", 162, [](T &t) { t.B(1).counterWordA = 1u << 21; t.Hp(1, 80); }, 0 },
        { "three stored", 160, [](T &t) { t.B(1).counterWordA = 3u << 21; }, -10 },
        { "two stored", 160, [](T &t) { t.B(1).counterWordA = 2u << 21; }, 0 },
        { "immune", 161, [](T &t) { t.Immune(); t.B(1).counterWordA = 1u << 21; }, -10 },
        { "nothing stored", 161, nullptr, -10 },
        { "one stored", 161, [](T &t) { t.B(1).counterWordA = 1u << 21; }, 0 },
        { "second status word 0x1000000", 79, [](T &t) { t.Volatile(1, 0x1000000); }, -8 },
        { "25 % HP", 79, [](T &t) { t.Hp(1, 25); }, -10 },
        { "26 % HP", 79, [](T &t) { t.Hp(1, 26); }, 0 },
    });
    Check(rows);
}

// Moves that set a lasting condition are wasted if it is already there. Each condition is a single
// bit in one of four words, so most cases come from a table and only the irregular ones are
// written out.
TEST_F(Routine0Test, ConditionsAlreadyInPlace)
{
    // One condition: the effect that would set it, the battler whose word holds it, the bit, and
    // the cost if it is already set.
    struct Word {
        u32 effect;
        u32 battler;
        u32 mask;
        s32 delta;
        char word; // s side, v second status word, e move-effect word, f field
    };
    std::vector<T::Row> rows;
    for (const Word &w : std::initializer_list<Word> {
             { 35, 1, 0x2, -8, 's' }, { 46, 1, 0x40, -8, 's' }, { 65, 1, 0x1, -8, 's' }, { 124, 1, 0x8, -8, 's' },
             { 240, 1, 0x1000, -10, 's' }, { 240, 1, 0x4000, -10, 's' }, { 225, 1, 0x100, -10, 's' },
             { 225, 1, 0x200, -10, 's' }, { 148, 0, 0x10, -12, 's' }, { 148, 1, 0x10, -12, 's' },
             { 47, 1, 0x100000, -10, 'v' }, { 106, 0, 0x4000000, -10, 'v' }, { 113, 0, 0x20000000, -10, 'v' },
             { 165, 0, 0x80000000, -10, 'v' }, { 114, 0, 0x20, -10, 'e' }, { 181, 1, 0x400, -10, 'e' },
             { 201, 1, 0x10000, -10, 'e' }, { 210, 1, 0x20000, -10, 'e' }, { 213, 1, 0x10000000, -10, 'e' },
             { 216, 0, 0x400000, -10, 'e' }, { 236, 0, 0x2000000, -10, 'e' }, { 238, 1, 0x800000, -10, 'e' },
             { 251, 1, 0x1000000, -10, 'e' }, { 192, 1, 0x2000, -10, 'e' }, { 192, 0, 0x40000000, -10, 'e' },
             { 215, 0, 0x1000, -10, 'f' }, { 215, 0, 0x4000, -10, 'f' }, { 225, 0, 0x10000, -10, 'f' } }) {
        // Turns the letter into the matching setter. It takes the battler as an argument, so the
        // same function can put the bit on the right battler or on the wrong one.
        auto set = [w](T &t, u32 battler) {
            switch (w.word) {
            case 's': t.Side(battler, w.mask); break;
            case 'v': t.Volatile(battler, w.mask); break;
            case 'e': t.Effects(battler, w.mask); break;
            default: t.Field(w.mask); break;
            }
        };
        // The lambda copies both the table entry and the setter, because it runs in Check after
        // this loop has finished.
        rows.push_back({ "in place", w.effect, [w, set](T &t) { set(t, w.battler); }, w.delta });
        // Effects 148 and 192 test both battlers; the field has no owner.
        if (w.word != 'f' && w.effect != 148 && w.effect != 192) {
            // Flipping the lowest bit swaps battlers 0 and 1. The condition on the wrong one must
            // not change the score, which catches a routine that loads the other battler's word.
            rows.push_back({ "on the other battler", w.effect, [w, set](T &t) { set(t, w.battler ^ 1); }, 0 });
        }
        // The control case: without the bit the same effect must cost nothing, so the cost above
        // is due to the bit alone.
        rows.push_back({ "not in place", w.effect, nullptr, 0 });
    }
    // Two counters share a word: the disable count in bits 0 to 2 and the encore count from bit 3.
    // A value of 2 is therefore a running disable, and 1u << 3 an encore but no disable; each
    // effect must ignore the other's bits.
    Append(rows, {
        { "a disable running", 86, [](T &t) { t.B(0).counterWordA = 2; }, -8 },
        { "no disable", 86, [](T &t) { t.B(0).counterWordA = 1u << 3; }, 0 },
        { "an encore running", 90, [](T &t) { t.B(0).counterWordA = 1u << 3; }, -8 },
        { "no encore", 90, [](T &t) { t.B(0).counterWordA = 1; }, 0 },
        { "a sandstorm", 115, [](T &t) { t.Field(0x8); }, -8 },
        { "rain", 115, [](T &t) { t.Field(0x1); }, 0 },
        { "rain", 136, [](T &t) { t.Field(0x2); }, -8 },
        { "ability 93 with a status", 136, [](T &t) { t.Sees(93); t.Status(0, 0x8); }, -8 },
        { "ability 93 without", 136, [](T &t) { t.Sees(93); }, 0 },
        { "a status without ability 93", 136, [](T &t) { t.Sees(94); t.Status(0, 0x8); }, 0 },
        { "the attacker's 33 spares the defender's 93", 136, [](T &t) { t.Own(33); t.Sees(93); t.Status(0, 0x8); }, 0 },
        { "the attacker's 93 too", 136, [](T &t) { t.Own(93); t.Sees(93); t.Status(0, 0x8); }, 0 },
        { "but not rain", 136, [](T &t) { t.Own(33); t.Field(0x1); }, -8 },
        { "sunshine", 137, [](T &t) { t.Field(0x20); }, -8 },
        { "ability 93 with a status", 137, [](T &t) { t.Sees(93); t.Status(0, 0x1); }, -10 },
        { "the attacker's 122", 137, [](T &t) { t.Own(122); t.Sees(93); t.Status(0, 0x1); }, 0 },
        { "the attacker's 102", 137, [](T &t) { t.Own(102); t.Sees(93); t.Status(0, 0x1); }, 0 },
        { "the attacker's 94", 137, [](T &t) { t.Own(94); t.Sees(93); t.Status(0, 0x1); }, 0 },
        { "the attacker's 94, in sunshine", 137, [](T &t) { t.Own(94); t.Field(0x10); }, -8 },
        { "a status without ability 93", 137, [](T &t) { t.Sees(92); t.Status(0, 0x8); }, 0 },
        { "nothing in the way", 137, nullptr, 0 },
        { "hail", 164, [](T &t) { t.Field(0x40); }, -8 },
        { "ability 115", 164, [](T &t) { t.Sees(115); }, -8 },
        { "ability 115 on both: the change cancels", 164, [](T &t) { t.Sees(115); t.Own(115); }, 0 },
        { "nothing in the way", 164, nullptr, 0 },
        { "in place", 84, [](T &t) { t.Effects(0, 0x4); }, -10 },
        { "a first type 12", 84, [](T &t) { t.Types(0, 12, 0); }, -10 },
        { "a second type 12", 84, [](T &t) { t.Types(0, 0, 12); }, -10 },
        { "ability 98", 84, [](T &t) { t.Sees(98); }, -10 },
        { "nothing in the way", 84, nullptr, 0 },
        { "bit 0x8", 94, [](T &t) { t.Effects(0, 0x8); }, -10 },
        { "bit 0x10", 94, [](T &t) { t.Effects(0, 0x10); }, -10 },
        { "the attacker's ability 99", 94, [](T &t) { t.Own(99); }, -10 },
        { "ability 99", 94, [](T &t) { t.Sees(99); }, -10 },
        { "nothing in the way", 94, nullptr, 0 },
        { "in place", 107, [](T &t) { t.Status(0, 0x1); t.Volatile(0, 0x8000000); }, -10 },
        { "the defender awake", 107, nullptr, -8 },
        { "asleep with ability 98", 107, [](T &t) { t.Status(0, 0x1); t.Sees(98); }, -10 },
        { "asleep", 107, [](T &t) { t.Status(0, 0x4); }, 0 },
        { "the attacker awake", 92, nullptr, -8 },
        { "the attacker awake", 97, nullptr, -8 },
        { "asleep", 92, [](T &t) { t.Status(1, 0x3); }, 0 },
        { "asleep", 97, [](T &t) { t.Status(1, 0x1); }, 0 },
        { "in place", 239, [](T &t) { t.Effects(0, 0x200000); }, -10 },
        { "another ability", 239, [](T &t) { t.Sees(5); }, 0 },
        { "a lasting stage", 258, nullptr, 0 },
        { "stage 7 at 0 and a screen (0x2)", 258, [](T &t) { t.Stage(0, 7, 0); t.Side(0, 0x2); }, 0 },
        { "stage 7 at 0 and a screen (0x1)", 258, [](T &t) { t.Stage(0, 7, 0); t.Side(0, 0x1); }, 0 },
        { "stage 7 at 0 and fog", 258, [](T &t) { t.Stage(0, 7, 0); t.Field(0x8000); }, 0 },
        { "stage 7 at 0, no reserves", 258, [](T &t) { t.Stage(0, 7, 0); }, -10 },
        { "no reserves, though behind 0x4", 258, [](T &t) { t.Stage(0, 7, 0); t.Side(0, 0x4); }, -10 },
        { "a reserve behind condition 0x4", 258, [](T &t) { t.Stage(0, 7, 0); t.Reserves(0); t.Side(0, 0x4); }, 0 },
        { "behind 0x80", 258, [](T &t) { t.Stage(0, 7, 0); t.Reserves(0); t.Side(0, 0x80); }, 0 },
        { "behind 0x400", 258, [](T &t) { t.Stage(0, 7, 0); t.Reserves(0); t.Side(0, 0x400); }, 0 },
        { "a reserve and nothing to clear", 258, [](T &t) { t.Stage(0, 7, 0); t.Reserves(0); }, -10 },
    });
    // Any one of these abilities on the defender makes effect 239 pointless, and each gets its own
    // row, so a missing one is named in the failure.
    for (u32 ability : { 121, 54, 112, 1, 50, 53, 118 }) {
        rows.push_back({ "ability " + std::to_string(ability), 239, [ability](T &t) { t.Sees(ability); }, -10 });
    }
    // Effect 247 has its own, shorter list of abilities, so the two loops must not be merged.
    for (u32 ability : { 54, 15, 72, 121 }) {
        rows.push_back({ "ability " + std::to_string(ability), 247, [ability](T &t) { t.Sees(ability); }, -10 });
    }
    // The AI goes by the moves it has seen the defender use. A sleeping defender that merely knows
    // move 214 still costs 10; only the recorded 214 or 173 lifts that.
    Append(rows, {
        { "asleep and no way seen to act", 247, [](T &t) { t.Status(0, 0x2); }, -10 },
        { "asleep, seen using 214", 247, [](T &t) { t.Status(0, 0x2); t.c_->aiArea.state.seenMoves[0][1] = 214; }, 0 },
        { "asleep, seen using 173", 247, [](T &t) { t.Status(0, 0x2); t.c_->aiArea.state.seenMoves[0][0] = 173; }, 0 },
        { "asleep, knowing 214 unseen", 247, [](T &t) { t.Status(0, 0x2); t.B(0).moves[0] = 214; }, -10 },
        { "awake", 247, nullptr, 0 },
    });
    Check(rows);
}

// Effect 109 splits on the attacker's type. With type 7 in either place only the defender's state
// counts and the attacker's stages are ignored; without it the stages decide. There, attack at the
// limit costs 10 and defense 8, while under ability 86 either one at 9 costs 10.
TEST_F(Routine0Test, TypesGendersAndTheAttackersOwnStatus)
{
    Check({
        { "type 7 user: in place", 109, [](T &t) { t.Types(1, 7, 0); t.Volatile(0, 0x10000000); }, -10 },
        { "second type 7: in place", 109, [](T &t) { t.Types(1, 0, 7); t.Volatile(0, 0x10000000); }, -10 },
        { "type 7 user against ability 98", 109, [](T &t) { t.Types(1, 7, 7); t.Sees(98); }, -10 },
        { "type 7 user: stages do not matter", 109, [](T &t) { t.Types(1, 7, 7); t.Stage(1, 1, 12); }, 0 },
        { "attack at 12", 109, [](T &t) { t.Stage(1, 1, 12); }, -10 },
        { "defense at 12", 109, [](T &t) { t.Stage(1, 2, 12); }, -8 },
        { "ability 86: attack at 9", 109, [](T &t) { t.Own(86); t.Stage(1, 1, 9); }, -10 },
        { "ability 86: defense at 9", 109, [](T &t) { t.Own(86); t.Stage(1, 2, 9); }, -10 },
        { "ability 86: both at 8", 109, [](T &t) { t.Own(86); t.Stage(1, 1, 8); t.Stage(1, 2, 8); }, 0 },
        { "nothing in the way", 109, nullptr, 0 },
        { "already attracted", 120, [](T &t) { t.Genders(0, 1); t.Volatile(0, 0x20000); }, -10 },
        { "ability 12", 120, [](T &t) { t.Genders(0, 1); t.Sees(12); }, -10 },
        { "genders 0 and 1", 120, [](T &t) { t.Genders(0, 1); }, 0 },
        { "genders 1 and 0", 120, [](T &t) { t.Genders(1, 0); }, 0 },
        { "genders 0 and 0", 120, [](T &t) { t.Genders(0, 0); }, -10 },
        { "genders 1 and 1", 120, [](T &t) { t.Genders(1, 1); }, -10 },
        { "a genderless attacker", 120, [](T &t) { t.Genders(2, 1); }, -10 },
        { "a genderless defender", 120, [](T &t) { t.Genders(0, 2); }, -10 },
        { "the origin bits do not count", 120, [](T &t) { t.Genders(0x30, 0x41); }, 0 },
        { "genders 0 and 1", 265, [](T &t) { t.Genders(0, 1); }, 0 },
        { "same genders", 265, [](T &t) { t.Genders(1, 1); }, -10 },
        { "ability 12", 265, [](T &t) { t.Genders(0, 1); t.Sees(12); }, -10 },
        { "ability 29", 265, [](T &t) { t.Genders(1, 0); t.Sees(29); }, -10 },
        { "ability 73", 265, [](T &t) { t.Genders(1, 0); t.Sees(73); }, -10 },
        { "ability 73 and 104", 265, [](T &t) { t.Genders(1, 0); t.Sees(73); t.Own(104); }, 0 },
        { "ability 104 and same genders", 265, [](T &t) { t.Genders(1, 1); t.Own(104); }, -10 },
        { "stage 4 at 0", 265, [](T &t) { t.Genders(0, 1); t.Stage(0, 4, 0); }, -10 },
        { "stage 4 at 1", 265, [](T &t) { t.Genders(0, 1); t.Stage(0, 4, 1); }, 0 },
        { "no status", 193, nullptr, -10 },
        { "asleep", 193, [](T &t) { t.Status(1, 0x2); }, -10 },
        { "frozen", 193, [](T &t) { t.Status(1, 0x20); }, -10 },
        { "poisoned", 193, [](T &t) { t.Status(1, 0x8); }, 0 },
        { "burned", 193, [](T &t) { t.Status(1, 0x10); }, 0 },
        { "paralysed", 193, [](T &t) { t.Status(1, 0x40); }, 0 },
        { "badly poisoned", 193, [](T &t) { t.Status(1, 0x80); }, 0 },
        { "in place", 252, [](T &t) { t.Effects(1, 0x8000000); }, -10 },
        { "ability 26", 252, [](T &t) { t.Own(26); }, -10 },
        { "first type 2", 252, [](T &t) { t.Types(1, 2, 0); }, -10 },
        { "second type 2", 252, [](T &t) { t.Types(1, 0, 2); }, -10 },
        { "the defender's ability 26 does not count", 252, [](T &t) { t.Sees(26); }, 0 },
        { "nothing in the way", 252, nullptr, 0 },
    });
}

// Several of these effects test two stats in turn, and the different costs show which one was hit.
// Effects 243 and 244 compare the same stat on both battlers: they pass if the defender is ahead
// in at least one of the two stats they look at.
TEST_F(Routine0Test, StagesOfBothBattlersAndTheMoveOrder)
{
    // Effect 259 asks about the order twice. With equal speeds a first draw of 0 puts the attacker
    // first and ends the routine for -10. A 1 leads to the second test, where another 1 costs 10
    // and a 0 lets the move pass. Effect 242 asks once, and only on the first turn.
    std::vector<T::Row> rows = {
        { "the defender's abilities 29 and 73", 205, [](T &t) { t.Sees(29); }, -10 },
        { "ability 73", 205, [](T &t) { t.Sees(73); }, -10 },
        { "ability 73 and 104", 205, [](T &t) { t.Sees(73); t.Own(104); }, 0 },
        { "attack at 0", 205, [](T &t) { t.Stage(0, 1, 0); }, -10 },
        { "defense at 0", 205, [](T &t) { t.Stage(0, 2, 0); }, -8 },
        { "nothing in the way", 205, nullptr, 0 },
        { "field condition 0x70000", 212, [](T &t) { t.Field(0x10000); }, -10 },
        { "both stage differences at 0", 243, nullptr, -10 },
        { "stage 1 higher on the defender", 243, [](T &t) { t.Stage(0, 1, 7); }, 0 },
        { "stage 4 higher on the defender", 243, [](T &t) { t.Stage(0, 4, 8); }, 0 },
        { "stage 1 lower on the attacker", 243, [](T &t) { t.Stage(1, 1, 5); }, 0 },
        { "stage 4 higher on the attacker", 243, [](T &t) { t.Stage(1, 4, 7); }, -10 },
        { "stages 2 and 5 not looked at", 243, [](T &t) { t.Stage(0, 2, 9); t.Stage(0, 5, 9); }, -10 },
        { "both differences at 0", 244, nullptr, -10 },
        { "stage 2 higher on the defender", 244, [](T &t) { t.Stage(0, 2, 7); }, 0 },
        { "stage 5 higher on the defender", 244, [](T &t) { t.Stage(0, 5, 7); }, 0 },
        { "stage 1 not looked at", 244, [](T &t) { t.Stage(0, 1, 9); }, -10 },
        { "first turn, the attacker faster", 242, [](T &t) { t.Faster(1); }, -10 },
        { "first turn, the attacker slower", 242, [](T &t) { t.Faster(0); }, 0 },
        { "a later turn", 242, [](T &t) { t.Faster(1); t.c_->turnCount = 1; }, 0 },
        { "the attacker faster", 259, [](T &t) { t.Faster(1); }, -10 },
        { "the attacker slower", 259, [](T &t) { t.Faster(0); }, 0 },
        { "equally fast, the draw for the attacker", 259, nullptr, -10, 1, { 0 } },
        // Order 0 and order 2 are two tests, each drawing on a tie.
        { "equally fast, the defender drawn, then order 2 again", 259, nullptr, -10, 2, { 1, 1 } },
        { "equally fast, the defender drawn, then the attacker", 259, nullptr, 0, 2, { 1, 0 } },
        { "first turn, equally fast, the draw for the attacker", 242, nullptr, -10, 1, { 0 } },
        { "first turn, equally fast, the draw for the defender", 242, nullptr, 0, 1, { 1 } },
        { "not a newcomer", 158, [](T &t) { t.c_->turnCount = 3; t.B(1).entryTurn = 2; }, -10 },
        { "a newcomer", 158, [](T &t) { t.c_->turnCount = 3; t.B(1).entryTurn = 3; }, 0 },
        { "a single battle", 176, nullptr, -10 },
        { "a double battle", 176, [](T &t) { t.Ally(); t.defender_ = 0; }, 0 },
        { "all other moves used", 246,
            [](T &t) { t.Moves(1, { kAiMove, 34, 35 }); t.B(1).counterWordB = 2u << 10; }, 0 },
        { "one other move unused", 246,
            [](T &t) { t.Moves(1, { kAiMove, 34, 35 }); t.B(1).counterWordB = 1u << 10; }, -10 },
        { "the only move", 246, [](T &t) { t.B(1).counterWordB = 7u << 10; }, -10 },
    };
    // Effect 226 fails if any of the seven stats is at the limit, so each is raised alone: to 12
    // in general and to 9 with ability 86.
    for (u32 stat = 1; stat <= 7; stat++) {
        rows.push_back({ "stage " + std::to_string(stat) + " at 12", 226, [stat](T &t) { t.Stage(1, stat, 12); }, -10 });
        rows.push_back({ "ability 86, stage " + std::to_string(stat) + " at 9", 226,
            [stat](T &t) { t.Own(86); t.Stage(1, stat, 9); }, -10 });
    }
    // Fills stats 1 to 7 and leaves entry 0 untouched. The stages are single bytes, so memset can
    // write them directly. All seven at the highest value that passes must still leave the score
    // alone.
    Append(rows, {
        { "ability 86, every stage at 8", 226,
            [](T &t) { t.Own(86); std::memset(t.B(1).statStages + 1, 8, 7); }, 0 },
        { "every stage at 11", 226, [](T &t) { std::memset(t.B(1).statStages + 1, 11, 7); }, 0 },
    });
    // An effect that raises two stats, in the order the routine tests them. The order matters
    // because the first costs 10 at the limit and the second 8.
    struct Pair {
        u32 effect;
        u32 first;
        u32 second;
    };
    for (const Pair &p : std::initializer_list<Pair> { { 206, 2, 5 }, { 208, 1, 2 }, { 211, 4, 5 }, { 212, 1, 3 } }) {
        // Under ability 86 both stats cost 10, so the difference of 8 and 10 exists only at the
        // limit of 12. The last two rows set both stats just below the limits.
        Append(rows, {
            { "the first stat at 12", p.effect, [p](T &t) { t.Stage(1, p.first, 12); }, -10 },
            { "the second stat at 12", p.effect, [p](T &t) { t.Stage(1, p.second, 12); }, -8 },
            { "ability 86, the first at 9", p.effect, [p](T &t) { t.Own(86); t.Stage(1, p.first, 9); }, -10 },
            { "ability 86, the second at 9", p.effect, [p](T &t) { t.Own(86); t.Stage(1, p.second, 9); }, -10 },
            { "ability 86, both at 8", p.effect,
                [p](T &t) { t.Own(86); t.Stage(1, p.first, 8); t.Stage(1, p.second, 8); }, 0 },
            { "both at 11", p.effect, [p](T &t) { t.Stage(1, p.first, 11); t.Stage(1, p.second, 11); }, 0 },
        });
    }
    Check(rows);
}

// The effects differ in what they may know. Effects 177 and 188 look at the item the defender
// really holds, while 227 counts item 107 only if the AI has recorded it. Effect 222 accepts the
// items from 149 to 212, so both neighbours, 148 and 213, are tested as failures.
TEST_F(Routine0Test, ItemsHeldConsumedAndRecorded)
{
    Check({
        { "ability 60", 177, [](T &t) { t.Sees(60); t.B(0).heldItem = 5; }, -10 },
        { "no item", 188, nullptr, -10 },
        { "an item, though not recorded", 177, [](T &t) { t.B(0).heldItem = 5; }, 0 },
        { "an item", 188, [](T &t) { t.B(0).heldItem = 5; }, 0 },
        { "nothing consumed", 184, nullptr, -10 },
        { "an item consumed", 184, [](T &t) { t.c_->consumedItem[1] = 5; }, 0 },
        { "in place", 232, [](T &t) { t.Effects(0, 0x4000000); }, -10 },
        { "an item consumed in battle type 0x80", 232,
            [](T &t) { t.c_->consumedItem[0] = 5; t.system_.battleType |= 0x80; }, -10 },
        { "an item consumed", 232, [](T &t) { t.c_->consumedItem[0] = 5; }, 0 },
        { "battle type 0x80", 232, [](T &t) { t.system_.battleType |= 0x80; }, 0 },
        { "no item", 222, nullptr, -10 },
        { "item 148", 222, [](T &t) { t.B(1).heldItem = 148; }, -10 },
        { "item 149", 222, [](T &t) { t.B(1).heldItem = 149; }, 0 },
        { "item 212", 222, [](T &t) { t.B(1).heldItem = 212; }, 0 },
        { "item 213", 222, [](T &t) { t.B(1).heldItem = 213; }, -10 },
        { "item 149 against an immune defender", 222, [](T &t) { t.B(1).heldItem = 149; t.Immune(); }, -10 },
        { "immune", 227, [](T &t) { t.Immune(); t.Faster(0); }, -10 },
        { "ability 100", 227, [](T &t) { t.Sees(100); t.Faster(0); }, -10 },
        { "item 107 recorded", 227, [](T &t) { t.c_->aiArea.state.knownItems[0] = 107; t.Faster(0); }, -10 },
        { "item 107 held but not recorded", 227, [](T &t) { t.B(0).heldItem = 107; t.Faster(0); }, 0 },
        { "the attacker first", 227, [](T &t) { t.Faster(1); }, -10 },
        // Ability 100 makes its holder act last, unless both have it.
        { "the attacker first with ability 100", 227,
            [](T &t) { t.Faster(1); t.Own(100); t.B(0).ability = 100; }, 0 },
        { "the attacker first against a hidden 100", 227, [](T &t) { t.Faster(1); t.B(0).ability = 100; }, -10 },
        { "the attacker first holding 107", 227, [](T &t) { t.Faster(1); t.B(1).heldItem = 107; }, 0 },
        { "the attacker last", 227, [](T &t) { t.Faster(0); }, 0 },
    });
}

// The routine weighs who would suffer from the item. If the defender can take the status the score
// stays; if it cannot, throwing the item away costs 5 when holding it does the attacker no harm,
// and gains 3 when it does.
TEST_F(Routine0Test, ThrowingTheHeldItemByItsHoldEffect)
{
    using Set = std::function<void(T &)>;
    // One named reason for a status to fail, with the setter that brings it about. The lists below
    // are combined with the hold effects to make the rows.
    struct Way {
        const char *what;
        Set set;
    };
    // The value of parameter 10 must be at least 10: 9 fails and 10 passes. The last two rows show
    // that the attacker's ability 90 matters for hold effect 100 but not for 101.
    std::vector<T::Row> rows = {
        { "immune", 233, [](T &t) { t.Holds(0, 10); t.Immune(); }, -10 },
        { "parameter 10 below 10", 233, [](T &t) { t.Holds(0, 9); }, -10 },
        { "no item", 233, nullptr, -10 },
        { "ability 121", 233, [](T &t) { t.Holds(0, 10); t.Own(121); }, -10 },
        { "another hold effect", 233, [](T &t) { t.Holds(5, 30); }, 0 },
        { "a defender that can be poisoned", 233, [](T &t) { t.Holds(100, 30); }, 0 },
        { "a defender that can be burned", 233, [](T &t) { t.Holds(101, 30); }, 0 },
        { "a defender that can be paralysed", 233, [](T &t) { t.Holds(71, 30); }, 0 },
        { "the attacker's ability 90 keeps it from poisoning and is hurt", 233, [](T &t) { t.Holds(100, 30); t.Own(90); },
            -5 },
        { "the attacker's ability 90 does not count for a burn", 233, [](T &t) { t.Holds(101, 30); t.Own(90); }, 0 },
    };
    // The ways the defender cannot take the status, each alone: kept, the
    // item is worth 3 to an attacker it cannot hurt.
    const std::vector<Way> poisonKept = {
        { "side 0x8", [](T &t) { t.Side(0, 0x8); } },
        { "a status", [](T &t) { t.Status(0, 0x8); } },
        { "first type 3", [](T &t) { t.Types(0, 3, 0); } },
        { "first type 8", [](T &t) { t.Types(0, 8, 0); } },
        { "second type 3", [](T &t) { t.Types(0, 0, 3); } },
        { "second type 8", [](T &t) { t.Types(0, 0, 8); } },
        { "ability 17", [](T &t) { t.Sees(17); } },
        { "ability 90", [](T &t) { t.Sees(90); } },
        { "ability 98", [](T &t) { t.Sees(98); } },
    };
    // Shorter than the list for poison because a single type, 10, resists here; abilities 17 and
    // 90 have no part in it and 41 takes their place.
    const std::vector<Way> burnKept = {
        { "side 0x8", [](T &t) { t.Side(0, 0x8); } },
        { "a status", [](T &t) { t.Status(0, 0x40); } },
        { "first type 10", [](T &t) { t.Types(0, 10, 0); } },
        { "second type 10", [](T &t) { t.Types(0, 0, 10); } },
        { "ability 98", [](T &t) { t.Sees(98); } },
        { "ability 41", [](T &t) { t.Sees(41); } },
    };
    // The ways the attacker cannot be hurt by holding it: -5.
    const std::vector<Way> poisonSafe = {
        { "side 0x8", [](T &t) { t.Side(1, 0x8); } },
        { "a status", [](T &t) { t.Status(1, 0x1); } },
        { "first type 3", [](T &t) { t.Types(1, 3, 0); } },
        { "first type 8", [](T &t) { t.Types(1, 8, 0); } },
        { "second type 3", [](T &t) { t.Types(1, 0, 3); } },
        { "second type 8", [](T &t) { t.Types(1, 0, 8); } },
        { "ability 103", [](T &t) { t.Own(103); } },
        { "ability 17", [](T &t) { t.Own(17); } },
        { "ability 98", [](T &t) { t.Own(98); } },
        { "ability 62", [](T &t) { t.Own(62); } },
    };
    // The same idea for the attacker. Every entry changes battler 1 only, so it can be added to a
    // defender that already resists without undoing that.
    const std::vector<Way> burnSafe = {
        { "side 0x8", [](T &t) { t.Side(1, 0x8); } },
        { "a status", [](T &t) { t.Status(1, 0x10); } },
        { "first type 10", [](T &t) { t.Types(1, 10, 0); } },
        { "second type 10", [](T &t) { t.Types(1, 0, 10); } },
        { "ability 103", [](T &t) { t.Own(103); } },
        { "ability 98", [](T &t) { t.Own(98); } },
        { "ability 41", [](T &t) { t.Own(41); } },
        { "ability 62", [](T &t) { t.Own(62); } },
    };
    // Hold effects 100 and 80 follow the same rule for the defender, so each reason is tried with
    // both. The expected 3 raises the score, from 100 to 103.
    for (u32 holdEffect : { 100, 80 }) {
        for (const Way &kept : poisonKept) {
            rows.push_back({ std::string("poison kept: ") + kept.what, 233,
                [holdEffect, kept](T &t) { t.Holds(holdEffect, 30); kept.set(t); }, 3 });
        }
    }
    // Ability 98 makes the defender resist in all of these rows, which leads the routine to the
    // attacker. Each entry then shows one reason why holding the item does no harm, and the 3
    // turns into -5.
    for (const Way &safe : poisonSafe) {
        rows.push_back({ std::string("poison kept by a safe attacker: ") + safe.what, 233,
            [safe](T &t) { t.Holds(100, 30); t.Sees(98); safe.set(t); }, -5 });
    }
    for (const Way &kept : burnKept) {
        rows.push_back({ std::string("burn kept: ") + kept.what, 233, [kept](T &t) { t.Holds(101, 30); kept.set(t); }, 3 });
    }
    // Uses the side condition 0x8 to make the defender resist; the entry for the attacker sets the
    // same bit on the other side, so the two do not collide.
    for (const Way &safe : burnSafe) {
        rows.push_back({ std::string("burn kept by a safe attacker: ") + safe.what, 233,
            [safe](T &t) { t.Holds(101, 30); t.Side(0, 0x8); safe.set(t); }, -5 });
    }
    // Hold effect 71 has no attacker test: a defender that resists always means -5, never 3.
    Append(rows, {
        { "paralysis: a defender with a status", 233, [](T &t) { t.Holds(71, 30); t.Status(0, 0x2); }, -5 },
        { "paralysis: the defender's side 0x8", 233, [](T &t) { t.Holds(71, 30); t.Side(0, 0x8); }, -5 },
        { "paralysis: the defender's ability 7", 233, [](T &t) { t.Holds(71, 30); t.Sees(7); }, -5 },
    });
    Check(rows);
}

// The attacker's status decides which resistances count: 0x8 and 0x80 look at types 3 and 8, 0x10
// at type 10 and 0x40 at ability 7. A burn therefore passes to a type 3 defender. The value 0x180
// is bit 0x80 with a counter bit on top, so the routine has to test the bit and not compare the
// whole word.
TEST_F(Routine0Test, PassingTheAttackersStatusOn)
{
    Check({
        { "nothing to pass", 234, nullptr, -10 },
        { "a defender with a status", 234, [](T &t) { t.Status(1, 0x8); t.Status(0, 0x1); }, -10 },
        { "the defender's side 0x8", 234, [](T &t) { t.Status(1, 0x8); t.Side(0, 0x8); }, -10 },
        { "poison to pass", 234, [](T &t) { t.Status(1, 0x8); }, 0 },
        { "the attacker's ability 90", 234, [](T &t) { t.Status(1, 0x8); t.Own(90); }, -10 },
        { "a first type 3", 234, [](T &t) { t.Status(1, 0x80); t.Types(0, 3, 0); }, -10 },
        { "a first type 8", 234, [](T &t) { t.Status(1, 0x8); t.Types(0, 8, 0); }, -10 },
        { "a second type 3", 234, [](T &t) { t.Status(1, 0x8); t.Types(0, 0, 3); }, -10 },
        { "bad poison with its counter to pass", 234, [](T &t) { t.Status(1, 0x180); }, 0 },
        { "a second type 8", 234, [](T &t) { t.Status(1, 0x180); t.Types(0, 0, 8); }, -10 },
        { "ability 17", 234, [](T &t) { t.Status(1, 0x8); t.Sees(17); }, -10 },
        { "ability 90", 234, [](T &t) { t.Status(1, 0x80); t.Sees(90); }, -10 },
        { "ability 98", 234, [](T &t) { t.Status(1, 0x8); t.Sees(98); }, -10 },
        { "a burn to pass", 234, [](T &t) { t.Status(1, 0x10); }, 0 },
        { "to a defender of second type 10", 234, [](T &t) { t.Status(1, 0x10); t.Types(0, 0, 10); }, -10 },
        { "to a defender of first type 10", 234, [](T &t) { t.Status(1, 0x10); t.Types(0, 10, 0); }, -10 },
        { "with ability 41", 234, [](T &t) { t.Status(1, 0x10); t.Sees(41); }, -10 },
        { "with ability 98", 234, [](T &t) { t.Status(1, 0x10); t.Sees(98); }, -10 },
        { "a burn to a type 3 defender", 234, [](T &t) { t.Status(1, 0x10); t.Types(0, 3, 3); }, 0 },
        { "paralysis to pass", 234, [](T &t) { t.Status(1, 0x40); }, 0 },
        { "with ability 7", 234, [](T &t) { t.Status(1, 0x40); t.Sees(7); }, -10 },
        { "paralysis: the guess draws once more", 234, [](T &t) { t.Status(1, 0x40); Guess(150, 151); }, 0, 2 },
        { "sleep is passed by nothing here", 234, [](T &t) { t.Status(1, 0x2); t.Sees(7); }, 0 },
    });
}

// Both battlers start at level 50, so 49 and 51 are the nearest values on either side. Ability 104
// lifts the block by ability 5 but not the level rule.
TEST_F(Routine0Test, Effect38NeedsALevelNotBelowTheDefenders)
{
    Check({
        { "immune", 38, [](T &t) { t.Immune(); }, -10 },
        { "ability 5", 38, [](T &t) { t.Sees(5); }, -10 },
        { "ability 5 and 104", 38, [](T &t) { t.Sees(5); t.Own(104); }, 0 },
        { "a lower level", 38, [](T &t) { t.B(1).level = 49; }, -10 },
        { "a lower level with ability 104", 38, [](T &t) { t.B(1).level = 49; t.Own(104); }, -10 },
        { "the same level", 38, nullptr, 0 },
        { "a higher level", 38, [](T &t) { t.B(1).level = 51; }, 0 },
    });
}

// The defender's kind has two abilities no check looks for, so every
// load guesses: the draws count the tests of the defender's ability that
// a plain battle (the defender faster, nothing else set) reaches.
TEST_F(Routine0Test, EveryTestOfTheDefendersAbilityOnThePlainPathDrawsOnce)
{
    // Groups effects by the number of draws a plain run makes, step 5 included: 1 means that the
    // effect's own row never loads the defender's ability.
    struct Draws {
        std::vector<u32> effects;
        u32 draws;
    };
    const std::initializer_list<Draws> table = {
        { { 0, 8, 10, 11, 12, 13, 14, 28, 32, 35, 46, 47, 50, 51, 52, 53, 54, 65, 79, 86, 90, 92, 97, 106, 107, 109,
              112, 113, 114, 115, 124, 127, 132, 133, 134, 142, 143, 148, 153, 156, 157, 158, 160, 161, 162, 165,
              176, 181, 184, 192, 193, 201, 206, 208, 210, 211, 212, 213, 214, 215, 216, 220, 225, 226, 232, 233,
              234, 236, 238, 240, 242, 243, 244, 246, 249, 250, 251, 252, 258, 259, 266, 270, 25 },
            1 },
        { { 1, 187, 7, 15, 55, 16, 56, 108, 19, 59, 20, 60, 21, 61, 22, 62, 38, 49, 118, 166, 67, 84, 94, 120, 136,
              137, 164, 167, 168, 177, 188, 205, 227, 239, 247, 265, 39, 40, 80, 89, 99, 122, 144, 145, 170, 182, 189,
              235, 237, 245, 26, 222 },
            2 },
        // Two tests in the row; or one, for the effects that count as
        // damaging whatever their power and so guess at the immunity step
        // too (222 likewise, above, with none in its row).
        { { 18, 58, 23, 63, 24, 64, 126, 41, 87, 88, 121, 123, 130, 135, 196, 219 }, 3 },
        { { 33, 66 }, 4 },
    };
    // Abilities 150 and 151 match no test, so no test ends the routine early and every load is
    // reached. The faster defender keeps the order tests from drawing on a tie, which would add to
    // the count.
    std::vector<T::Row> rows;
    for (const Draws &d : table) {
        for (u32 effect : d.effects) {
            // The score is left open because some effects fail in this bare battle for other
            // reasons, such as missing reserves. Only the draws are compared.
            rows.push_back({ "plain", effect, [](T &t) { Guess(150, 151); t.Faster(0); }, kAnyDelta, d.draws });
        }
    }
    Check(rows);
}

// The defender has a status and the attacker's stat 1 is at 12, which would cost effects 1 and 10
// their 10 points. A change of 0 therefore shows that an unlisted effect does not fall into a
// neighbour's row.
TEST_F(Routine0Test, AnEffectOutsideTheTableChangesNothing)
{
    std::vector<T::Row> rows;
    for (u32 effect : { 0, 2, 9, 27, 100, 152, 271, 300 }) {
        rows.push_back({ "effect " + std::to_string(effect), effect, [](T &t) { t.Status(0, 0x8); t.Stage(1, 1, 12); }, 0 });
    }
    // The one exception: effect 153 costs 10 even with nothing set up, so it needs no arrangement.
    rows.push_back({ "effect 153 always", 153, nullptr, -10 });
    Check(rows);
}

} // namespace
