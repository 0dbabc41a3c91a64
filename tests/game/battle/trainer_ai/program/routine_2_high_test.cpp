// Routine 2 of the program the game carries, for the move effects from 102
// on: battler 1 (the trainer's, flags with routine 2 alone) scores its move
// in slot 0 against battler 0. Each row sets up the battle, scripts the
// routine's random draws (a chance of n in 256 that comes or fails) and
// expects the score's change and exactly that many draws.
//
// Plain battlers (100 of 100 HP, neutral stages, types 9 that meet no row
// of the chart) with the attacker the faster, on turn 5 with both sides
// on the field since turn 0; the move is normal, power 40, 10 PP.
#include "../trainer_ai_choice_fixture.h"
#include "game/battle/trainer_ai/trainer_ai_state.h"
#include "support/creature_data_tree.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace test;

// Bit 2 of the flag word switches routine 2 on by itself, so a change in score can come from no
// other routine. Fresh passes it to the trainer and Check writes it into the AI state again.
constexpr u32 kRoutine2 = 1u << 2;
// The battler number also picks the side: rows treat sideConditions[1] as the attacker's side and
// sideConditions[0] as the defender's. Swapping the two numbers would therefore mean changing the
// indices in those rows too.
constexpr u32 kAttacker = 1;
constexpr u32 kDefender = 0;

// Plain battlers carry this type twice, and Type uses it as the default second type. It keeps a
// one-type row from gaining an unplanned weakness or resistance.
constexpr u8 kNoChart = 9;
constexpr u8 kFlying = 2;
constexpr u8 kPoison = 3;
constexpr u8 kGround = 4;
constexpr u8 kRock = 5;
constexpr u8 kGhost = 7;
constexpr u8 kFire = 10;
constexpr u8 kWater = 11;
constexpr u8 kGrass = 12;
constexpr u8 kElectric = 13;
constexpr u8 kPsychic = 14;
constexpr u8 kIce = 15;
constexpr u8 kDark = 17;

// These four moves differ in class and power so that a row can choose whether the foe's last move,
// or a reserve's move, hits harder than the power 40 of the move under test. 120 does so, 20 and 0
// do not.
constexpr u32 kStrongMove = 36;  // physical, power 120
constexpr u32 kSpecialMove = 40; // special, power 60
constexpr u32 kStatusMove = 45;  // status, power 0
constexpr u32 kWeakMove = 34;    // special, power 20
constexpr u32 kEffect94Move = 41;
constexpr u32 kSeenMove = 70;    // moves 70-73: the defender's, by effect
constexpr u32 kItemA = 200;
constexpr u32 kItemD = 201;

// One chance of the routine: whether its change comes (the draw is not
// below the threshold 256 - n) or not.
struct Draw {
    // The lowest draw with which the change comes. It runs from 0, where each draw succeeds, up to
    // 255 for a chance of 1 in 256.
    u32 threshold;
    bool comes;
};
// Hit(64) gives threshold 192, so the change comes on draws 192 to 255, which are 64 of the 256
// values.
constexpr Draw Hit(u32 n) { return { 256 - n, true }; }
// Miss(64) has the same threshold of 192 but asks for a draw from 0 to 191. Keep n below 256 here,
// because a threshold of 0 leaves no draw that could fail.
constexpr Draw Miss(u32 n) { return { 256 - n, false }; }
// A draw whose value the row does not depend on.
constexpr Draw Any() { return Hit(256); }

// One scripted case. Fields are filled by position in the tables below, so their order must stay
// as it is, and adding a field in the middle would shift the tables.
struct Row {
    // Goes into the failure trace with the effect number. The rows of a table share the same
    // EXPECT lines, so this name is what tells them apart.
    std::string name;
    u32 effect;
    // Runs after Fresh and before the tested move is written. An empty {} means the plain battle,
    // and Check tests for that because calling an empty std::function throws.
    std::function<void()> setup;
    // The routine's draws in the order it takes them. The count is checked as well as the outcome,
    // so a branch that draws once too often fails even when the score is right. The final
    // tie-breaking draw is not listed.
    std::vector<Draw> draws;
    // Change from the starting score of 100, so -5 stands for a score of 95 in slot 0.
    s32 delta;
};

// Fixture that runs rows one after another on the same battle context. Check rebuilds the plain
// battle with Fresh, lets the row's setup alter it, writes the tested move, searches for a seed
// that yields the scripted draws, lets the AI choose, and compares score and draw count. The
// helpers further down change the battle directly, so they belong inside a row's setup: what is
// changed before Check is wiped by Fresh.
class Routine2HighTest : public TrainerAIChoiceFixture {
protected:
    // Type of the tested move, kept apart from the battle because the move is written only after
    // setup has run. Resisted and SuperEffective change it, and Fresh puts it back to 0, the
    // normal type.
    u8 moveType_ = 0;

    // Prepares what stays the same for the rows of one test: the AI program and the helper moves.
    // The battle itself is rebuilt for each row by Check.
    void SetUp() override
    {
        TrainerAIChoiceFixture::SetUp();
        TrainerAI_SetProgramForTests(nullptr, 0);
        TrainerAI_AttachProgram(c_);
        // The helper moves are written once per test and not by Fresh, so they have to last
        // through its rows. A setup that rewrote one of them would change the rows after it.
        SetMove(kStrongMove, { .moveClass = 0, .power = 120, .accuracy = 100, .pp = 10 });
        SetMove(kSpecialMove, { .moveClass = 1, .power = 60, .accuracy = 100, .pp = 10 });
        SetMove(kStatusMove, { .moveClass = 2, .power = 0, .accuracy = 100, .pp = 10 });
        SetMove(kWeakMove, { .moveClass = 1, .power = 20, .accuracy = 100, .pp = 10 });
        // Same class, power and accuracy as kSpecialMove, so only the effect number 94 can explain
        // a different result when this is the foe's last move.
        SetMove(kEffect94Move, { .effect = 94, .moveClass = 1, .power = 60, .accuracy = 100, .pp = 10 });
        Fresh();
    }

    // Returns the battle to the plain state. Since rows share one context, a field that some row
    // writes must be put back here or by the helpers called here; otherwise a row's result would
    // depend on the rows before it.
    void Fresh()
    {
        // Undoes Double() from an earlier row.
        Single();
        // Runs over all battler slots, not just the two that fight, so that rows calling Double()
        // also find plain partners.
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
            B(b).type1 = B(b).type2 = kNoChart;
            Moves(b, { kAiMove });
            // The next arrays belong to the context and are indexed by battler. LastMove,
            // ProtectChain and the row for effect 184 write them, so a leftover would give the
            // next row a last move, a chain or an eaten berry.
            c_->lastMoveUsed[b] = 0;
            c_->protectMove[b] = 0;
            c_->consumedItem[b] = 0;
            // Slot 0 is where Reserves puts the battler's own creature. The two must agree, or the
            // battler itself would stand among its reserves.
            c_->partySlot[b] = 0;
            // An emptied party is also the sign by which Reserves knows that it has to add the
            // battler's own creature first.
            Party_Init(&parties_[b]);
        }
        // Puts the attacker ahead of the plain defender but below the 150 that DefenderFirst sets.
        B(kAttacker).speed = 120;
        // A turn count above 0 makes a battler that entered on turn 0 count as settled in, while
        // Newcomer can still set the entry turn equal to the current one.
        c_->turnCount = 5;
        c_->fieldConditions = 0;
        c_->sideConditions[0] = c_->sideConditions[1] = 0;
        // Clearing the whole AI state forgets the recorded abilities, items and seen moves. Seen
        // depends on this, since it takes a zero entry as a free slot.
        TrainerAIState &s = c_->aiArea.state;
        s = {};
        moveType_ = 0;
        Flags(kAttacker, kRoutine2);
    }

    // A seed whose draws fall as the row scripts them, each as near its
    // threshold as can be: on it, or just below it, for up to three draws.
    // The generator is a linear congruence, so the search picks the state
    // after the first draw and steps back to the seed.
    static u32 SeedFor(const std::vector<Draw> &draws)
    {
        // With no scripted draw a seed has nothing to satisfy, so a fixed one will do. The
        // tie-breaking draw still follows from it.
        if (draws.empty()) {
            return 1;
        }
        // The generator's constants are measured, not copied. A step maps state s to s * factor +
        // increment, so stepping from 0 leaves the increment, and stepping from 1 leaves factor +
        // increment, from which the increment is subtracted.
        BattleSystem probe {};
        BattleSystem_Random(&probe);
        const u32 increment = probe.randomState;
        probe.randomState = 1;
        BattleSystem_Random(&probe);
        const u32 factor = probe.randomState - increment;
        // Inverse of the factor modulo 2^32, by Newton's method. An odd number is its own inverse
        // modulo 8, so the start has 3 correct bits and each round doubles them: 6, 12, 24, 48,
        // enough for 32. With factor 3, the first round gives 3 * (2 - 9) = -21, and 3 * -21 =
        // -63, which is 1 modulo 64. It needs an odd factor.
        u32 inverse = factor;
        for (u32 i = 0; i < 5; i++) {
            inverse *= 2 - factor * inverse;
        }
        // Gives the draws accepted at a distance of up to width from the threshold, both ends
        // included. For Hit(64) with width 4 that is 192 to 195, for Miss(64) it is 188 to 191.
        // The clamps at 0 and 255 keep wide windows inside one byte.
        const auto window = [](const Draw &d, u32 width, u32 *low, u32 *high) {
            *low = d.comes ? d.threshold : (d.threshold > width ? d.threshold - width : 0);
            *high = d.comes ? std::min(255u, d.threshold + width - 1) : d.threshold - 1;
            // Any() has threshold 0. Opening the full range at once keeps a draw that does not
            // matter from narrowing the search for the others.
            if (d.comes && d.threshold == 0) {
                *high = 255;
            }
        };
        // Tries the tightest windows first, so a seed sits as close to the thresholds as possible
        // and a threshold that is off by one shows up. With the first draw fixed there are 65536
        // states, and at width 1 each further draw fits about one in 256, so two further draws
        // leave about one match. Longer scripts need wider windows.
        for (u32 width = 1; width <= 256; width *= 2) {
            u32 low = 0;
            u32 high = 0;
            window(draws[0], width, &low, &high);
            // Walks the values allowed for the first draw. They are built straight into the state,
            // so the first draw needs no test.
            for (u32 first = low; first <= high; first++) {
                for (u32 rest = 0; rest < (1u << 16); rest++) {
                    // The draw is read from bits 16 to 23, so the wanted value goes there and rest
                    // fills the 16 bits below. The top byte stays 0, since it does not affect this
                    // draw.
                    const u32 after = first << 16 | rest;
                    u32 state = after;
                    bool fits = true;
                    // Starts at 1 because draw 0 is already met by the way the state was built,
                    // and leaves at the first draw outside its window.
                    for (std::size_t i = 1; i < draws.size() && fits; i++) {
                        // The state advances before it is read, as in the generator, where a draw
                        // comes from the new state.
                        state = state * factor + increment;
                        u32 l = 0;
                        u32 h = 0;
                        window(draws[i], width, &l, &h);
                        const u32 draw = (state >> 16) & 0xFF;
                        fits = draw >= l && draw <= h;
                    }
                    if (fits) {
                        // Undoes one step: after = seed * factor + increment, so the seed is
                        // (after - increment) * inverse. The wrap of u32 arithmetic is the modulus
                        // here. The first draw from this seed then lands on after.
                        return (after - increment) * inverse;
                    }
                }
            }
        }
        // The failure does not stop the test. The row goes on with seed 1 under its own trace, so
        // the later checks may report this row too.
        ADD_FAILURE() << "no seed gives those draws";
        return 1;
    }

    // The row's battle, chosen for once: the score's change in slot 0 and
    // the draws the routines took.
    void Check(const Row &row)
    {
        // Each failure below, including one from SeedFor, then names the row and the effect.
        SCOPED_TRACE(row.name + " (effect " + std::to_string(row.effect) + ")");
        // Comes before setup, so a row starts from the plain battle whatever the previous row did.
        Fresh();
        if (row.setup) {
            row.setup();
        }
        // Must follow setup, which may have changed moveType_. Written earlier, the move would
        // stay normal and Resisted or SuperEffective would change the defender alone.
        SetMove(kAiMove, { .effect = static_cast<u16>(row.effect), .moveClass = 0, .power = 40, .type = moveType_,
                             .accuracy = 100, .pp = 10 });
        TrainerAIState &s = c_->aiArea.state;
        s.attacker = kAttacker;
        s.defender = kDefender;
        TrainerAI_Init(&system_, c_, kAttacker, 0xF);
        // A double battle adds routine 7, which these rows do not measure.
        s.flags = kRoutine2;
        // The seed is stored after TrainerAI_Init, so the draw count below starts with the choice
        // and leaves the preparation out.
        const u32 seed = SeedFor(row.draws);
        system_.randomState = seed;
        // The rows for double battles go through this call as well, since they measure one
        // attacker's score against one defender.
        TrainerAI_ChooseMoveSingle(&system_, c_);
        // Only slot 0 is compared. The tested move has to stay there, which is why rows that give
        // the attacker more moves list kAiMove first.
        EXPECT_EQ(s.scores[0] - 100, row.delta);
        // The last draw is the choice among equal best scores.
        EXPECT_EQ(DrawsSince(seed), row.draws.size() + 1);
    }
    // Runs a table in order. The expectations are not fatal, so a failing row does not hide the
    // ones after it.
    void Check(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            Check(row);
        }
    }

    // Maximum HP is 100, so the HP value is the percentage itself and a threshold can be hit
    // exactly on either side.
    void Hp(u32 battler, s32 percent) { B(battler).hp = percent; }
    // 150 beats the attacker's 120, which turns the order round without touching the stages or the
    // status.
    void DefenderFirst() { B(kDefender).speed = 150; }
    // Stages run from 0 to 12 with 6 as neutral. As the rows name them, stat 1 is attack, 2
    // defense, 3 speed, 5 special defense, 6 accuracy and 7 evasion.
    void Stage(u32 battler, u32 stat, s8 stage) { B(battler).statStages[stat] = stage; }
    // Leaving out type2 overwrites the second type with the one outside the chart, so an earlier
    // second type does not survive the call.
    void Type(u32 battler, u8 type1, u8 type2 = kNoChart)
    {
        B(battler).type1 = type1;
        B(battler).type2 = type2;
    }
    // Effectiveness 0 and 20; 80 against the defender.
    void Ineffective() { Type(kDefender, kGhost, kGhost); }
    // Fire against water. The type is given twice, yet the result is 20 and not 10: a repeated
    // type counts once. It works through moveType_, so it has effect only inside a row's setup.
    void Resisted()
    {
        moveType_ = kFire;
        Type(kDefender, kWater, kWater);
    }
    // The counterpart of Resisted, fire against grass. It changes both the move's type and the
    // defender's, so a row that also needs a certain defender type cannot simply combine the two.
    void SuperEffective()
    {
        moveType_ = kFire;
        Type(kDefender, kGrass, kGrass);
    }
    // 1 sun, 2 rain, 3 sandstorm, 4 hail.
    void Weather(u32 code)
    {
        // Maps the short code to the bit in fieldConditions, for example 3 to 0x4. Entry 0 means
        // no weather, and the code must not exceed 4. The whole word is replaced, so other field
        // bits set before are lost.
        constexpr u32 kBits[] = { 0, 0x10, 0x1, 0x4, 0x40 };
        c_->fieldConditions = kBits[code];
    }
    // The defender's ability as the AI has recorded it.
    void DefenderAbility(u8 ability)
    {
        // The real ability and the recorded one are set together, so the AI reads a known ability
        // and needs no guess. Rows about an ability it has not seen set B(kDefender).ability
        // alone.
        B(kDefender).ability = ability;
        c_->aiArea.state.knownAbilities[kDefender] = ability;
    }
    // Puts the move into the first free one of the four entries. When all four are taken the call
    // does nothing, and a move already listed is listed again.
    void Seen(u32 move)
    {
        u16 *seen = c_->aiArea.state.seenMoves[kDefender];
        for (u32 i = 0; i < 4; i++) {
            if (seen[i] == 0) {
                seen[i] = static_cast<u16>(move);
                return;
            }
        }
    }
    void SeenEffect(u32 effect)
    {
        // Counts on across rows and tests, so the move is 70, 71, 72, 73, then 70 again. Up to
        // four calls in one setup get different moves. Which number a row gets depends on the
        // calls before it, so a row may rely on the effect but not on the number.
        static u32 next = 0;
        const u32 move = kSeenMove + next++ % 4;
        // Power is not given and therefore 0; with class 2 the move adds a seen effect but no
        // damage to weigh.
        SetMove(move, { .effect = static_cast<u16>(effect), .moveClass = 2, .accuracy = 100, .pp = 10 });
        Seen(move);
    }
    // Entry turn equal to the current turn means that the battler has just come in. It uses the
    // turn count that Fresh has set.
    void Newcomer() { B(kAttacker).entryTurn = static_cast<u32>(c_->turnCount); }
    // Besides the battler's own creature in party slot 0.
    void Reserves(u32 battler, u32 count, u32 move = kAiMove, u32 status = 0)
    {
        // The party is looked up by battler through the game's own index, so the same helper
        // serves both sides.
        Party &party = parties_[BattleSystem_GetPartyIndex(&system_, battler)];
        // Only an empty party gets the battler's own creature, in slot 0. One reserve thus gives a
        // party of two, and a second call would add reserves without doubling the battler.
        if (Party_GetCount(&party) == 0) {
            const CreatureRecord own = MakeBattler({ .species = 1 });
            Party_AddCreature(&party, &own);
        }
        for (u32 i = 0; i < count; i++) {
            // Reserves are of the same species as the battler's own creature, so the move they
            // know decides which of them hits harder.
            CreatureRecord creature = MakeBattler({ .species = 1 });
            // Only the first move slot is filled. The default, kAiMove, has the power 40 of the
            // tested move; kStrongMove with 120 makes the harder-hitting reserve and kStatusMove
            // with 0 the weaker one.
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
            Creature_SetValue(&creature, CREATURE_VALUE_STATUS, &status);
            Party_AddCreature(&party, &creature);
        }
        // The battle finds its creatures through this pointer. Fresh empties the party it points
        // to, so reserves do not carry over into the next row.
        system_.parties[BattleSystem_GetPartyIndex(&system_, battler)] = &party;
    }
    // The attacker's held item and the item the AI has seen the defender
    // hold, by their hold effects; the attacker's item throws with `power`.
    void Holds(s32 attackerEffect, s32 defenderEffect, s32 power = 0)
    {
        // Writes the data of both items at once, so a row gives both effects in one call instead
        // of calling once per side.
        WriteItems({ { kItemA, { { ITEM_PARAM_HOLD_EFFECT, attackerEffect }, { ITEM_PARAM_THROWN_POWER, power } } },
            { kItemD, { { ITEM_PARAM_HOLD_EFFECT, defenderEffect } } } });
        B(kAttacker).heldItem = kItemA;
        // The defender's item goes into what the AI has recorded, not into the battler, because
        // the routine is to judge what it has seen. Effect 0 stands for a seen item without a hold
        // effect.
        c_->aiArea.state.knownItems[kDefender] = kItemD;
    }
    void ProtectChain(u32 battler, u32 chain)
    {
        // The chain counts only together with this last protecting move; a row for effect 111
        // replaces it with 33 and the count is ignored.
        c_->protectMove[battler] = 182;
        // The chain length sits in counterWordA from bit 11 on, so a chain of 2 adds 0x1000. The
        // bits are or-ed in, which keeps other counters but requires the field to be 0 beforehand.
        B(battler).counterWordA |= chain << 11;
    }
    // Sets the defender's last move and not the attacker's. The handlers compare its class, power
    // or effect, so the move needs data written for it where a row depends on those.
    void LastMove(u32 move) { c_->lastMoveUsed[kDefender] = static_cast<u16>(move); }
};

// The number of draws depends on the sum of the stages above 6. Stages 12 and 7 give 6 + 1 = 7 and
// four draws; a sum of 6 takes three, 5 takes two, 4 and 3 take one, and 2 takes none.
TEST_F(Routine2HighTest, Effect245GainsUpToTenAgainstBoostsOfSeven)
{
    // Returns a setup function that keeps its own copy of the stages, since it runs long after the
    // temporary list is gone.
    const auto boosts = [this](std::vector<std::pair<u32, s8>> stages) {
        return [this, stages] {
            for (auto [stat, stage] : stages) {
                Stage(kDefender, stat, stage);
            }
        };
    };
    // Each chance is taken on its own and the gains add up: all four give 10, three give 6, two
    // give 3, one gives 1. The first and the last together give 5. A sum of 12 behaves like 7, so
    // the ladder is capped.
    Check({
        { "boosts of 7, every chance", 245, boosts({ { 1, 12 }, { 3, 7 } }), { Hit(128), Hit(128), Hit(128), Hit(128) }, 10 },
        { "boosts of 7, the first and the last", 245, boosts({ { 1, 12 }, { 3, 7 } }),
            { Hit(128), Miss(128), Miss(128), Hit(128) }, 5 },
        { "boosts of 7 on four stats, none", 245, boosts({ { 1, 8 }, { 2, 8 }, { 4, 8 }, { 7, 7 } }),
            { Miss(128), Miss(128), Miss(128), Miss(128) }, 0 },
        { "boosts of 12 gain no more than boosts of 7", 245, boosts({ { 1, 12 }, { 2, 12 } }),
            { Hit(128), Hit(128), Hit(128), Hit(128) }, 10 },
        { "boosts of 6", 245, boosts({ { 1, 12 } }), { Hit(128), Hit(128), Hit(128) }, 6 },
        { "boosts of 5", 245, boosts({ { 4, 11 } }), { Hit(128), Hit(128) }, 3 },
        { "boosts of 4", 245, boosts({ { 2, 10 } }), { Hit(128) }, 1 },
        { "boosts of 3", 245, boosts({ { 2, 9 } }), { Hit(128) }, 1 },
        { "boosts of 2", 245, boosts({ { 2, 8 } }), {}, 0 },
        { "lowered stages do not count", 245, boosts({ { 1, 12 }, { 2, 0 } }), { Hit(128), Hit(128), Hit(128) }, 6 },
        { "a move that barely hurts gains nothing", 245,
            [this, boosts] {
                // The setup that boosts returns is called at once, with the second pair of
                // brackets. The full ladder is in place here, and still no draw is taken: the test
                // for weak damage comes first.
                boosts({ { 1, 12 }, { 3, 7 } })();
                Resisted();
            },
            {}, 0 },
    });
}

// Pairs each cell of a table of stage differences with both effects, which share the ladder but
// read different stats.
TEST_F(Routine2HighTest, Effects243And244GainAtMostFiveByTheLadderOfStageDifferences)
{
    // The defender's stage minus the attacker's, for the first and the
    // second stat; the first chance comes at once.
    struct Cell {
        s8 first;
        s8 second;
        // The gain when the first chance comes. 0 means that no rung matches and that no draw is
        // taken.
        s32 tier;
    };
    // The ladder is not monotonic and the table pins that down: differences of 4 and 0 gain 3, but
    // 4 and 1 gain nothing, and 4 and 2 gain 4. A negative difference in either stat rules out a
    // gain.
    const std::vector<Cell> cells = {
        { 4, 4, 5 }, { 4, 2, 4 }, { 4, 1, 0 }, { 4, 0, 3 }, { 4, -1, 0 },
        { 2, 5, 4 }, { 3, 3, 3 }, { 3, 1, 0 }, { 2, 0, 2 }, { 2, -3, 0 },
        { 1, 6, 3 }, { 1, 2, 2 }, { 1, 1, 0 }, { 1, 0, 1 }, { 1, -1, 0 },
        { 0, 4, 3 }, { 0, 3, 2 }, { 0, 1, 1 }, { 0, 0, 0 }, { 0, -2, 0 },
        { -1, 6, 0 }, { -6, 0, 0 },
    };
    struct Effect {
        u32 id;
        u32 first;
        u32 second;
    };
    // Effect 243 compares stats 1 and 4, effect 244 stats 2 and 5, always defender against
    // attacker.
    for (const Effect effect : { Effect { 243, 1, 4 }, Effect { 244, 2, 5 } }) {
        for (const Cell &cell : cells) {
            // Copies the effect and the cell, because both are loop variables.
            const auto stages = [this, effect, cell] {
                // Differences from both ends of the stage range.
                Stage(kDefender, effect.first, static_cast<s8>(cell.first >= 0 ? 6 + cell.first : 6));
                // A positive difference raises the defender and a negative one raises the
                // attacker, so neither stage falls below 6. A cell value of -3 gives defender 6
                // and attacker 9; 6 and -6 reach the upper end of 12.
                Stage(kAttacker, effect.first, static_cast<s8>(cell.first >= 0 ? 6 : 6 - cell.first));
                Stage(kDefender, effect.second, static_cast<s8>(cell.second >= 0 ? 6 + cell.second : 6));
                Stage(kAttacker, effect.second, static_cast<s8>(cell.second >= 0 ? 6 : 6 - cell.second));
            };
            const std::string name = std::to_string(cell.first) + ", " + std::to_string(cell.second);
            // The two cases differ in the script, not only in the gain: a cell without a tier must
            // not draw at all.
            if (cell.tier == 0) {
                Check({ name, effect.id, stages, {}, 0 });
            } else {
                Check({ name, effect.id, stages, { Hit(128) }, cell.tier });
            }
        }
    }
    // A tier tries each smaller gain in turn and stops at the first.
    const auto far = [this] {
        Stage(kDefender, 1, 10);
        Stage(kDefender, 4, 10);
    };
    // From tier 5 the gains tried are 5, 4, 3, 2 and 1. Two misses and a hit give 3, and five
    // misses give 0 after five draws. Effect 244 reads stats 2 and 5, which are equal here, so it
    // draws nothing.
    Check({
        { "tier 5, the third chance", 243, far, { Miss(128), Miss(128), Hit(128) }, 3 },
        { "tier 5, the last chance", 243, far, { Miss(128), Miss(128), Miss(128), Miss(128), Hit(128) }, 1 },
        { "tier 5, no chance", 243, far, { Miss(128), Miss(128), Miss(128), Miss(128), Miss(128) }, 0 },
        { "the other stats do not count for 244", 244, far, {}, 0 },
    });
}

// Covers effect 272 and the effects 155, 255, 256 and 263 that lead into the same checks. Being
// ineffective or holding item 271 decides at once, while the other reasons are worth 1 with a
// chance of 176 in 256.
TEST_F(Routine2HighTest, Effect272GainsWhenTheMoveIsIneffective)
{
    // An attacker that moves first already gets the chance of 176, unless the foe's last move has
    // effect 94. The weather rows therefore put the defender first, so that a draw there can come
    // from the weather alone.
    Check({
        { "immune by type", 272, [this] { Ineffective(); }, {}, 1 },
        { "resisted", 272, [this] { Resisted(); }, {}, 1 },
        { "holding item 271", 272, [this] { B(kAttacker).heldItem = 271; }, {}, 1 },
        { "a badly poisoned foe", 272, [this] { B(kDefender).status = 0x80; }, { Hit(176) }, 1 },
        { "a badly poisoned foe, no luck", 272, [this] { B(kDefender).status = 0x80; }, { Miss(176) }, 0 },
        { "a foe with second-status bit 0x10000000", 272, [this] { B(kDefender).volatileStatus = 0x10000000; }, { Hit(176) }, 1 },
        { "a foe with move-effect bit 0x4", 272, [this] { B(kDefender).battlerEffectFlags = 0x4; }, { Hit(176) }, 1 },
        { "a sandstorm with a rock attacker, behind", 272,
            [this] {
                // Rock, steel (8) and ground each earn the chance in a sandstorm, and the three
                // rows together also try the second type slot.
                Weather(3);
                Type(kAttacker, kRock);
                DefenderFirst();
            },
            { Hit(176) }, 1 },
        { "a sandstorm with a steel attacker, behind", 272,
            [this] {
                Weather(3);
                Type(kAttacker, 8);
                DefenderFirst();
            },
            { Hit(176) }, 1 },
        { "a sandstorm with a ground second type, behind", 272,
            [this] {
                Weather(3);
                Type(kAttacker, kFire, kGround);
                DefenderFirst();
            },
            { Hit(176) }, 1 },
        { "a sandstorm without those types, behind", 272,
            [this] {
                Weather(3);
                // Ice and fire gain nothing in a sandstorm, although ice does in hail: each
                // weather has its own list of types.
                Type(kAttacker, kIce, kFire);
                DefenderFirst();
            },
            {}, 0 },
        { "hail with an ice attacker, behind", 272,
            [this] {
                Weather(4);
                Type(kAttacker, kIce);
                DefenderFirst();
            },
            { Hit(176) }, 1 },
        { "hail with an ice second type, behind", 272,
            [this] {
                Weather(4);
                Type(kAttacker, kFire, kIce);
                DefenderFirst();
            },
            { Hit(176) }, 1 },
        { "hail without ice, the defender first", 272,
            [this] {
                Weather(4);
                DefenderFirst();
            },
            {}, 0 },
        { "the attacker first, the foe's last move of effect 94", 272, [this] { LastMove(kEffect94Move); },
            {}, 0 },
        { "the attacker first, any other last move", 272, [this] { LastMove(kSpecialMove); }, { Hit(176) }, 1 },
        { "effect 155 with item 271", 155, [this] { B(kAttacker).heldItem = 271; }, {}, 2 },
        { "effect 255 against a foe that protects", 255, [this] { SeenEffect(111); }, {}, -1 },
        { "effect 256 goes on as 272", 256, [this] { Ineffective(); }, {}, 1 },
        { "effect 263 goes on as 272", 263, [this] { DefenderFirst(); }, {}, 0 },
    });
}

// A double battle gives the gain of 2 for certain, where a single battle draws for it with 85 in
// 256. The loss of 1 is drawn after that, so a double battle ends at 2 or 1.
TEST_F(Routine2HighTest, Effect111InADoubleBattleGainsTheTwoBeforeItsLosses)
{
    // In a single battle the two draws stand apart: gain without loss ends at 2, loss without gain
    // at -1. A badly poisoned or trapped foe skips the draw of 85, while a chain of two, or a foe
    // that heals, gives -2 without any draw.
    Check({
        { "a double battle", 111, [this] { Double(); }, { Miss(128) }, 2 },
        { "a double battle, the loss", 111, [this] { Double(); }, { Hit(128) }, 1 },
        { "a double battle while chained once", 111,
            [this] {
                // With one link in the chain a second loss is drawn as well, and both together
                // turn the certain 2 into -1.
                Double();
                ProtectChain(kAttacker, 1);
            },
            { Hit(128), Hit(128) }, -1 },
        { "a single battle by chance", 111, {}, { Hit(85), Miss(128) }, 2 },
        { "a single battle without it", 111, {}, { Miss(85), Hit(128) }, -1 },
        { "a foe that breaks protection", 111, [this] { Seen(364); }, { Hit(128), Miss(85), Miss(128) }, -2 },
        { "chained twice", 111, [this] { ProtectChain(kAttacker, 2); }, {}, -2 },
        { "a chain of another move does not count", 111,
            [this] {
                // The counter says 2, but the last protecting move is then replaced by 33, so the
                // script and the gain are those of an unchained single battle.
                ProtectChain(kAttacker, 2);
                c_->protectMove[kAttacker] = 33;
            },
            { Hit(85), Miss(128) }, 2 },
        { "an attacker with second-status bit 0x10000000", 111, [this] { B(kAttacker).volatileStatus = 0x10000000; }, {}, -2 },
        { "the same with move-effect bits 0x18", 111,
            [this] {
                // The status bit alone gives -2. With the effect flag 0x8 beside it the result is
                // 0, so the two words have to be read together.
                B(kAttacker).volatileStatus = 0x10000000;
                B(kAttacker).battlerEffectFlags = 0x8;
            },
            {}, 0 },
        { "a foe that heals", 111, [this] { SeenEffect(32); }, {}, -2 },
        { "a badly poisoned foe", 111, [this] { B(kDefender).status = 0x80; }, { Miss(128) }, 2 },
        { "a trapped foe", 111, [this] { B(kDefender).battlerEffectFlags = 0x800; }, { Miss(128) }, 2 },
    });
}

// Handlers that turn mainly on status words. In the status word the low bits count turns of sleep,
// so 0x1, 0x2, 0x3 and 0x4 are all sleepers; 0x8 is poison, 0x10 a burn, 0x40 paralysis and 0x80
// bad poison.
TEST_F(Routine2HighTest, StatusAndConditionHandlers)
{
    // Effect 102 looks past the attacker into its party: one ailing reserve is enough to lift the
    // -5, while a healthy one is not. For effect 161 the counter sits in counterWordA from bit 21
    // on, and 2 is enough for the chance where 1 is not.
    Check({
        { "102 with no one ailing", 102, {}, {}, -5 },
        { "102 with an ailing attacker", 102, [this] { B(kAttacker).status = 0x8; }, {}, 0 },
        { "102 with an ailing reserve", 102, [this] { Reserves(kAttacker, 1, kAiMove, 0x10); }, {}, 0 },
        { "102 with a healthy reserve", 102, [this] { Reserves(kAttacker, 1); }, {}, -5 },
        { "128 against an established foe", 128, {}, {}, 0 },
        { "128 for a newcomer", 128, [this] { Newcomer(); }, { Hit(128) }, 1 },
        { "128 against a ghost", 128, [this] { Type(kDefender, kGhost); }, { Hit(128) }, 1 },
        { "128 against a psychic second type, no luck", 128, [this] { Type(kDefender, kFire, kPsychic); },
            { Miss(128) }, 0 },
        { "128 for a newcomer against a foe that knows 369", 128,
            [this] {
                // Two separate reasons, two separate draws: being new gives one chance of 1 and
                // the foe's move 369 another, for 2 in all.
                Newcomer();
                Seen(369);
            },
            { Hit(128), Hit(128) }, 2 },
        { "158", 158, {}, {}, 2 },
        { "161 with the counter at 2", 161, [this] { B(kAttacker).counterWordA = 2u << 21; }, { Hit(176) }, 2 },
        { "161 with the counter at 1", 161, [this] { B(kAttacker).counterWordA = 1u << 21; }, {}, 0 },
        { "169 against poison", 169, [this] { B(kDefender).status = 0x8; }, {}, 1 },
        { "169 against sleep", 169, [this] { B(kDefender).status = 0x2; }, {}, 0 },
        { "170 barely hurting", 170, [this] { Resisted(); }, {}, -1 },
        { "170 while focused", 170, [this] { B(kAttacker).volatileStatus = 0x1000000; }, {}, 5 },
        { "170 against a sleeper", 170, [this] { B(kDefender).status = 0x3; }, {}, 1 },
        { "170 against a confused foe", 170, [this] { B(kDefender).volatileStatus = 0x2; }, { Hit(156) }, 1 },
        { "170 settled in", 170, {}, { Hit(56) }, 1 },
        { "170 settled in, no luck", 170, {}, { Miss(56) }, 0 },
        { "170 for a newcomer", 170, [this] { Newcomer(); }, {}, 0 },
        { "171 against paralysis", 171, [this] { B(kDefender).status = 0x40; }, {}, 1 },
        { "171 against a burn", 171, [this] { B(kDefender).status = 0x10; }, {}, 0 },
        { "181", 181, {}, {}, 0 },
        { "185 against a sleeper", 185, [this] { B(kDefender).status = 0x1; }, {}, -2 },
        { "185 against a foe with second-status bits 0xF0000", 185, [this] { B(kDefender).volatileStatus = 0x10000; }, {}, -2 },
        { "185 by chance", 185, {}, { Hit(76) }, 2 },
        { "185 when the chance fails", 185, {}, { Miss(76) }, -2 },
        { "186 against a screen", 186, [this] { c_->sideConditions[0] = 0x2; }, {}, 1 },
        { "186 against the other screen", 186, [this] { c_->sideConditions[0] = 0x1; }, {}, 1 },
        { "186 against its own screen", 186, [this] { c_->sideConditions[1] = 0x3; }, {}, 0 },
        { "192 settled in", 192, {}, { Hit(156) }, 2 },
        { "192 for a newcomer", 192, [this] { Newcomer(); }, {}, 0 },
        { "217 barely hurting", 217, [this] { Ineffective(); }, {}, -1 },
        { "217 against a sleeper", 217, [this] { B(kDefender).status = 0x1; }, {}, 1 },
        { "217 against a sleeper with 4 turns left", 217, [this] { B(kDefender).status = 0x4; }, {}, 1 },
        { "217 against a waking foe", 217, {}, {}, 0 },
        { "219", 219, {}, {}, 0 },
        { "227 against a sleeper", 227, [this] { B(kDefender).status = 0x4; }, {}, -1 },
        { "227 against a foe that knows effect 170", 227, [this] { SeenEffect(170); }, {}, -1 },
        { "227 against a foe that knows effect 78", 227, [this] { SeenEffect(78); }, {}, -1 },
        { "227 low on HP", 227, [this] { Hp(kAttacker, 30); }, { Hit(246), Hit(156), Hit(64) }, -1 },
        { "227 after a hit, under a ban", 227,
            [this] {
                // The last move earns a first chance of 64 that ends the handler with 1 when it
                // comes. Here it fails, so the handler goes on to two more draws, one of them owed
                // to the ban held in counterWordA from bit 8 on.
                LastMove(kStrongMove);
                B(kDefender).counterWordA = 1u << 8;
            },
            { Miss(64), Hit(156), Hit(156) }, 2 },
        { "227 after a hit", 227, [this] { LastMove(kStrongMove); }, { Hit(64) }, 1 },
        { "232", 232, {}, { Hit(128) }, 1 },
        { "234 without a status", 234, {}, {}, -10 },
        { "234 with a status", 234, [this] { B(kAttacker).status = 0x10; }, { Hit(128) }, 1 },
        { "234 with a status against a foe at 30 %", 234,
            [this] {
                // 30 % is still enough for the draw; the next row shows that 29 % stops the
                // handler before it.
                B(kAttacker).status = 0x10;
                Hp(kDefender, 30);
            },
            { Hit(128) }, 1 },
        { "234 with a status against a weak foe", 234,
            [this] {
                B(kAttacker).status = 0x10;
                Hp(kDefender, 29);
            },
            {}, 0 },
    });
}

// Most rows come in pairs one percent apart, so that a comparison with the wrong strictness fails
// one of them. Many limits differ between moving first and moving second.
TEST_F(Routine2HighTest, HealthAndTurnOrderHandlers)
{
    // Effect 116 has a window: 3 % loses 1, 4 % and 34 % draw, and 35 % loses 1 again. Effect 142
    // loses 2 up to 89 % and nothing from 90 % on.
    Check({
        { "116 nearly down", 116, [this] { Hp(kAttacker, 3); }, {}, -1 },
        { "116 at 4 %", 116, [this] { Hp(kAttacker, 4); }, { Hit(186) }, 1 },
        { "116 at 34 %, no luck", 116, [this] { Hp(kAttacker, 34); }, { Miss(186) }, 0 },
        { "116 at 35 %", 116, [this] { Hp(kAttacker, 35); }, {}, -1 },
        { "142 at 89 %", 142, [this] { Hp(kAttacker, 89); }, {}, -2 },
        { "142 at 90 %", 142, [this] { Hp(kAttacker, 90); }, {}, 0 },
        { "182 barely hurting", 182, [this] { Ineffective(); }, {}, -1 },
        { "182 with lowered attack at 40 %", 182,
            [this] {
                // At 40 % an attacker that moves first would score 0, as a later row shows, so the
                // loss of 1 comes from the lowered attack.
                Stage(kAttacker, 1, 5);
                Hp(kAttacker, 40);
            },
            {}, -1 },
        { "182 first with HP to spare", 182, [this] { Hp(kAttacker, 41); }, {}, -1 },
        { "182 first at 40 %", 182, [this] { Hp(kAttacker, 40); }, {}, 0 },
        { "182 behind at 60 %", 182,
            [this] {
                // Behind, the limit is 60 %: here it costs 1, and at 59 % in the next row nothing.
                // For an attacker that moves first the change lies between 41 % and 40 %.
                DefenderFirst();
                Hp(kAttacker, 60);
            },
            {}, -1 },
        { "182 behind at 59 %", 182,
            [this] {
                DefenderFirst();
                Hp(kAttacker, 59);
            },
            {}, 0 },
        { "183 against a weak foe", 183, [this] { Hp(kDefender, 30); }, { Hit(156), Hit(226) }, -2 },
        { "183 settled in, no luck", 183, {}, { Miss(226) }, 0 },
        { "183 for a newcomer", 183, [this] { Newcomer(); }, { Hit(106) }, 1 },
        { "188 settled in", 188, [this] { Hp(kDefender, 30); }, { Hit(76) }, 1 },
        { "188 against a weak foe", 188, [this] { Hp(kDefender, 29); }, {}, 0 },
        { "188 for a newcomer", 188, [this] { Newcomer(); }, {}, 0 },
        { "189 first, both hurt", 189,
            [this] {
                // Both conditions are needed to avoid the loss: the foe below 70 % and the
                // attacker hurt. With the foe at 70 % and a healthy attacker the score drops by 1.
                Hp(kDefender, 69);
                Hp(kAttacker, 40);
            },
            {}, 0 },
        { "189 first, healthy", 189, [this] { Hp(kDefender, 70); }, {}, -1 },
        { "189 behind at 50 %", 189,
            [this] {
                // At 50 % the score gains 1 and at 51 % it loses 1, so there is no neutral band
                // between them.
                DefenderFirst();
                Hp(kAttacker, 50);
            },
            {}, 1 },
        { "189 behind at 51 %", 189,
            [this] {
                DefenderFirst();
                Hp(kAttacker, 51);
            },
            {}, -1 },
        { "190 barely hurting a weak foe", 190,
            [this] {
                // Weak damage and a weakened foe each count, which brings the loss to 2 where a
                // foe at 70 % alone costs 1.
                Resisted();
                Hp(kDefender, 50);
            },
            {}, -2 },
        { "190 behind against a foe at 70 %", 190,
            [this] {
                // 70 % costs 1 and 71 % nothing when the attacker is behind.
                DefenderFirst();
                Hp(kDefender, 70);
            },
            {}, -1 },
        { "190 behind against a foe at 71 %", 190,
            [this] {
                DefenderFirst();
                Hp(kDefender, 71);
            },
            {}, 0 },
        { "193 against a foe at 49 %", 193, [this] { Hp(kDefender, 49); }, {}, -1 },
        { "193 against a foe at 50 %", 193, [this] { Hp(kDefender, 50); }, {}, 0 },
        { "204 barely hurting, first at 60 %", 204,
            [this] {
                // The two losses add up: the move does nothing to the foe, and a faster attacker
                // is at no more than 60 %.
                Ineffective();
                Hp(kAttacker, 60);
            },
            {}, -2 },
        { "204 behind at 81 %", 204,
            [this] {
                DefenderFirst();
                Hp(kAttacker, 81);
            },
            {}, 0 },
        { "204 behind at 80 %", 204,
            [this] {
                // 80 % is the limit for an attacker that moves second; one percent more and the
                // loss is gone.
                DefenderFirst();
                Hp(kAttacker, 80);
            },
            {}, -1 },
        { "229 first at 61 %", 229, [this] { Hp(kAttacker, 61); }, {}, 0 },
        { "229 barely hurting, behind at 80 %", 229,
            [this] {
                Resisted();
                DefenderFirst();
                Hp(kAttacker, 80);
            },
            {}, -2 },
        { "212 first at 50 %", 212, [this] { Hp(kAttacker, 50); }, { Hit(186) }, -1 },
        { "212 first at 51 %", 212, [this] { Hp(kAttacker, 51); }, {}, 0 },
        { "212 behind", 212, [this] { DefenderFirst(); }, { Hit(128) }, 1 },
        { "218 barely hurting", 218, [this] { Resisted(); }, {}, -1 },
        { "218 behind", 218, [this] { DefenderFirst(); }, {}, 1 },
        { "218 first", 218, {}, {}, 0 },
        { "221 barely hurting", 221, [this] { Ineffective(); }, {}, -1 },
        { "221 against a foe at half HP", 221, [this] { Hp(kDefender, 50); }, { Hit(128) }, 2 },
        { "221 against a foe at half HP, no luck", 221, [this] { Hp(kDefender, 50); }, { Miss(128) }, 1 },
        { "221 against a healthy foe", 221, [this] { Hp(kDefender, 51); }, {}, 0 },
        { "225 sometimes never looks", 225, {}, { Hit(64) }, 0 },
        { "225 first", 225, {}, { Miss(64) }, -1 },
        { "225 behind at 30 %", 225,
            [this] {
                // A first draw of 64 can end effect 225 at 0 before it looks at anything. Once
                // that fails and the attacker is behind, 30 % loses 1, 76 % gains 1 for certain,
                // and 50 % gains 1 by a further chance of 192.
                DefenderFirst();
                Hp(kAttacker, 30);
            },
            { Miss(64) }, -1 },
        { "225 behind at 76 %", 225,
            [this] {
                DefenderFirst();
                Hp(kAttacker, 76);
            },
            { Miss(64) }, 1 },
        { "225 behind at 50 %", 225,
            [this] {
                DefenderFirst();
                Hp(kAttacker, 50);
            },
            { Miss(64), Hit(192) }, 1 },
        { "226 at 50 %", 226, [this] { Hp(kAttacker, 50); }, {}, -1 },
        { "226 at 91 %", 226, [this] { Hp(kAttacker, 91); }, { Hit(192) }, 1 },
        { "226 at 70 %", 226, [this] { Hp(kAttacker, 70); }, { Hit(128), Hit(192) }, 1 },
        { "226 at 70 %, the first chance fails", 226, [this] { Hp(kAttacker, 70); }, { Miss(128) }, 0 },
        { "230 barely hurting", 230, [this] { Resisted(); }, {}, -1 },
        { "230 first", 230, {}, {}, 0 },
        { "230 behind at 29 %", 230,
            [this] {
                DefenderFirst();
                Hp(kAttacker, 29);
            },
            {}, 0 },
        { "230 behind at 30 %", 230,
            [this] {
                // 30 % is the least HP that still earns the draw; 29 % in the row before takes
                // none.
                DefenderFirst();
                Hp(kAttacker, 30);
            },
            { Hit(192) }, 1 },
        { "231 barely hurting", 231, [this] { Ineffective(); }, {}, -1 },
        { "231 first", 231, {}, {}, 0 },
        { "231 behind with ability 24", 231,
            [this] {
                // Ability 24, like the hold effect 212 in the next row, saves one of the two
                // chances that an attacker behind otherwise needs: one hit is enough for the gain
                // of 1.
                DefenderFirst();
                B(kAttacker).ability = 24;
            },
            { Hit(128) }, 1 },
        { "231 behind holding effect 212", 231,
            [this] {
                DefenderFirst();
                Holds(212, 0);
            },
            { Hit(128) }, 1 },
        { "231 behind", 231, [this] { DefenderFirst(); }, { Hit(128), Hit(128) }, 1 },
        { "231 behind, the first chance fails", 231, [this] { DefenderFirst(); }, { Miss(128) }, 0 },
        { "237 barely hurting, first against a foe at full HP", 237, [this] { Resisted(); }, { Hit(231) }, 2 },
        { "237 behind against a foe at full HP", 237, [this] { DefenderFirst(); }, { Hit(231) }, 2 },
        { "237 first against a foe at full HP, no luck", 237, {}, { Miss(231) }, 2 },
        { "237 against a foe at 86 %", 237, [this] { Hp(kDefender, 86); }, { Hit(231) }, 1 },
        { "237 against a foe at 85 %", 237, [this] { Hp(kDefender, 85); }, {}, 0 },
        { "237 against a foe at 49 %", 237, [this] { Hp(kDefender, 49); }, {}, -1 },
        { "238 at 91 %", 238, [this] { Hp(kAttacker, 91); }, { Hit(160) }, 1 },
        { "238 at 61 %", 238, [this] { Hp(kAttacker, 61); }, { Hit(128) }, 1 },
        { "238 at 31 %", 238, [this] { Hp(kAttacker, 31); }, { Hit(92) }, 1 },
        { "238 at 31 %, no luck", 238, [this] { Hp(kAttacker, 31); }, { Miss(92) }, 0 },
        { "238 at 30 %", 238, [this] { Hp(kAttacker, 30); }, {}, -2 },
        { "239 not looked at", 239, {}, { Miss(192) }, 0 },
        { "239 against a healthy foe", 239, [this] { Hp(kDefender, 71); }, { Hit(192) }, 1 },
        { "239 against a foe at 30 %", 239, [this] { Hp(kDefender, 30); }, { Hit(192), Hit(128) }, -2 },
        { "239 against a foe at 50 %, one chance", 239, [this] { Hp(kDefender, 50); }, { Hit(192), Miss(128) }, 0 },
        { "251 at 30 %", 251, [this] { Hp(kAttacker, 30); }, { Hit(128) }, 1 },
        { "251 at 29 %", 251, [this] { Hp(kAttacker, 29); }, {}, 0 },
        { "259 in a double battle", 259, [this] { Double(); }, {}, 0 },
        { "259 nearly down without reserves", 259, [this] { Hp(kAttacker, 30); }, {}, 0 },
        { "259 nearly down with a reserve, first", 259,
            [this] {
                // With a reserve to fall back on, the handler goes on and the faster attacker
                // loses 1. Without one, the same 30 % stops it at 0.
                Hp(kAttacker, 30);
                Reserves(kAttacker, 1);
            },
            {}, -1 },
        { "259 first", 259, {}, {}, -1 },
        { "259 behind", 259, [this] { DefenderFirst(); }, { Hit(192) }, 3 },
    });
}

// Handlers that copy, pass on or react to stages. How high a stage must be differs from one to the
// next, so the rows place stages right at 7, 8 and 9.
TEST_F(Routine2HighTest, HandlersThatWeighTheStages)
{
    // For effect 109 the higher the defense, the fewer the draws: stage 10 takes none, 9 and 8
    // one, 7 two, and the neutral stage three. Knowing move 360 or 433 puts a chance of 224 in
    // front, and failing it does not stop the others.
    Check({
        { "109 for a ghost at 80 %", 109,
            [this] {
                // Ghost as the second type; the next row has it as the first, on the other side of
                // the 80 % limit.
                Type(kAttacker, kFire, kGhost);
                Hp(kAttacker, 80);
            },
            {}, -1 },
        { "109 for a ghost at 81 %", 109,
            [this] {
                Type(kAttacker, kGhost);
                Hp(kAttacker, 81);
            },
            {}, 0 },
        { "109 with defense at 10", 109, [this] { Stage(kAttacker, 2, 10); }, {}, 0 },
        { "109 knowing move 360", 109, [this] { Moves(kAttacker, { kAiMove, 360 }); },
            { Hit(224), Hit(128), Hit(128), Hit(128) }, 4 },
        { "109 knowing move 433, the first chance fails", 109, [this] { Moves(kAttacker, { kAiMove, 433 }); },
            { Miss(224), Miss(128), Hit(128) }, 1 },
        { "109 with defense at 9", 109, [this] { Stage(kAttacker, 2, 9); }, { Hit(128) }, 1 },
        { "109 with defense at 8", 109, [this] { Stage(kAttacker, 2, 8); }, { Hit(128) }, 1 },
        { "109 with defense at 7", 109, [this] { Stage(kAttacker, 2, 7); }, { Hit(128), Hit(128) }, 2 },
        { "113 for a ghost", 113, [this] { Type(kAttacker, kGhost); }, { Hit(176), Hit(176) }, 2 },
        { "113 for a ghost, the first chance fails", 113, [this] { Type(kAttacker, kGhost); }, { Miss(176) }, 0 },
        { "113 against an evasive foe", 113, [this] { Stage(kDefender, 7, 9); }, { Hit(176) }, 2 },
        { "113 otherwise", 113, [this] { Stage(kDefender, 7, 8); }, {}, -2 },
        { "216 against a dark type", 216, [this] { Type(kDefender, kGrass, kDark); }, { Hit(176), Hit(176) }, 2 },
        { "216 against an evasive foe, no luck", 216, [this] { Stage(kDefender, 7, 9); }, { Miss(176) }, 0 },
        { "216 otherwise", 216, {}, {}, -2 },
        { "127 boosted, first with HP to spare", 127,
            [this] {
                // Stage 9 is enough to count as boosted. Boosted and first, the attacker draws
                // from 60 % down; at 61 % the score stays as it is.
                Stage(kAttacker, 5, 9);
                Hp(kAttacker, 61);
            },
            {}, 0 },
        { "127 boosted, first at 60 %", 127,
            [this] {
                Stage(kAttacker, 7, 9);
                Hp(kAttacker, 60);
            },
            { Hit(176) }, 2 },
        { "127 boosted, behind at 70 %", 127,
            [this] {
                // Behind, a boosted attacker still draws at 70 % and no longer at 71 %.
                Stage(kAttacker, 1, 12);
                DefenderFirst();
                Hp(kAttacker, 70);
            },
            { Hit(176) }, 2 },
        { "127 boosted, behind at 71 %", 127,
            [this] {
                Stage(kAttacker, 1, 12);
                DefenderFirst();
                Hp(kAttacker, 71);
            },
            {}, 0 },
        { "127 raised by one, first at 61 %", 127,
            [this] {
                // Stage 8 falls short of boosted: the best result is 0, and with too much HP it
                // costs 2. For a faster attacker the limit is again between 61 % and 60 %.
                Stage(kAttacker, 4, 8);
                Hp(kAttacker, 61);
            },
            {}, -2 },
        { "127 raised by one, first at 60 %", 127,
            [this] {
                Stage(kAttacker, 4, 8);
                Hp(kAttacker, 60);
            },
            {}, 0 },
        { "127 raised by one, behind at 70 %", 127,
            [this] {
                // The limit is stricter than for a boosted attacker: behind at 70 % this still
                // loses 2, and it takes 69 % to get back to 0.
                Stage(kAttacker, 2, 8);
                DefenderFirst();
                Hp(kAttacker, 70);
            },
            {}, -2 },
        { "127 raised by one, behind at 69 %", 127,
            [this] {
                Stage(kAttacker, 2, 8);
                DefenderFirst();
                Hp(kAttacker, 69);
            },
            {}, 0 },
        { "127 with evasion raised by one, first at 60 %", 127,
            [this] {
                Stage(kAttacker, 7, 8);
                Hp(kAttacker, 60);
            },
            {}, 0 },
        { "127 with speed and accuracy alone raised", 127,
            [this] {
                // Stats 3 and 6 are at their maximum and the result is the same -2, so speed and
                // accuracy are not among the stats that count here.
                Stage(kAttacker, 3, 12);
                Stage(kAttacker, 6, 12);
            },
            {}, -2 },
        { "143 against a foe without boosts", 143, [this] { Stage(kDefender, 3, 12); }, {}, -2 },
        { "143 against a boosted foe", 143, [this] { Stage(kDefender, 5, 9); }, {}, 1 },
        { "143 raised but for evasion", 143,
            [this] {
                // Stage 9 makes the foe boosted for effect 143. Leaving the attacker's evasion
                // alone at neutral still gives the gain of 2; once it too is raised, as in the
                // next row, a draw of 206 costs 2 instead.
                Stage(kDefender, 1, 9);
                for (u32 stat : { 1, 2, 4, 5 }) {
                    Stage(kAttacker, stat, 7);
                }
            },
            {}, 2 },
        { "143 raised everywhere", 143,
            [this] {
                Stage(kDefender, 1, 9);
                for (u32 stat : { 1, 2, 4, 5, 7 }) {
                    Stage(kAttacker, stat, 7);
                }
            },
            { Hit(206) }, -2 },
        { "235 with one PP left", 235, [this] { B(kAttacker).pp[0] = 1; }, {}, 3 },
        { "235 barely hurting with one PP left", 235,
            [this] {
                // The last PP is worth 3, and weak damage takes 1 away, which leaves 2.
                Resisted();
                B(kAttacker).pp[0] = 1;
            },
            {}, 2 },
        { "235 with two PP left", 235, [this] { B(kAttacker).pp[0] = 2; }, { Hit(156) }, 2 },
        { "235 with three PP left, no luck", 235, [this] { B(kAttacker).pp[0] = 3; }, { Miss(156) }, 0 },
        { "235 against ability 46", 235, [this] { DefenderAbility(46); }, { Hit(226) }, 1 },
        { "235 against an evasive foe", 235, [this] { Stage(kDefender, 7, 11); }, { Hit(156) }, 2 },
        { "235 with low accuracy", 235, [this] { Stage(kAttacker, 6, 3); }, { Hit(156) }, 1 },
        { "235 otherwise", 235, {}, {}, 0 },
        { "250 against a foe without boosts", 250, {}, {}, -2 },
        { "250 against a foe with the boost of move 250", 250,
            [this] { B(kDefender).volatileStatus = 0x100000; }, {}, 1 },
        { "250 against a foe with special defense at 8", 250, [this] { Stage(kDefender, 5, 8); }, {}, 1 },
        { "250 raised but for evasion", 250,
            [this] {
                // Effect 250 is content with a foe's stage of 8, where effect 143 is tested with
                // 9. Evasion is the stat raised on the foe and left neutral on the attacker.
                Stage(kDefender, 7, 8);
                for (u32 stat : { 1, 2, 4, 5 }) {
                    Stage(kAttacker, stat, 7);
                }
            },
            {}, 2 },
        { "250 raised everywhere", 250,
            [this] {
                // Raised in all five stats, the attacker still lacks the bit 0x100000, so there is
                // something left to gain and the score rises by 1.
                Stage(kDefender, 4, 8);
                for (u32 stat : { 1, 2, 4, 5, 7 }) {
                    Stage(kAttacker, stat, 7);
                }
            },
            {}, 1 },
        { "250 raised everywhere with the boost itself", 250,
            [this] {
                Stage(kDefender, 4, 8);
                for (u32 stat : { 1, 2, 4, 5, 7 }) {
                    Stage(kAttacker, stat, 7);
                }
                // With this bit as well nothing is left to gain, and the handler turns to the loss
                // by a draw of 206.
                B(kAttacker).volatileStatus = 0x100000;
            },
            { Hit(206) }, -2 },
        { "265 with a lowered foe", 265,
            [this] {
                // Stage 3 is low enough and 90 % HP little enough to reach the draw and a loss of
                // 4; the next row, with stage 5 and 91 %, loses just 1 and draws nothing.
                Stage(kDefender, 4, 3);
                Hp(kAttacker, 90);
                LastMove(kSpecialMove);
            },
            { Hit(206) }, -4 },
        { "265 with a slightly lowered foe", 265,
            [this] {
                Stage(kDefender, 4, 5);
                Hp(kAttacker, 91);
                LastMove(kSpecialMove);
            },
            {}, -1 },
        { "265 against a weak foe after a physical move", 265,
            [this] {
                // After a physical last move the handler draws with 192. The other rows set a
                // special last move, which keeps that draw out of them.
                Hp(kDefender, 70);
                LastMove(kStrongMove);
            },
            { Hit(192) }, -3 },
        { "265 otherwise", 265, [this] { LastMove(kSpecialMove); }, {}, 0 },
    });
}

// Handlers that look at weather, abilities and types. Abilities are checked as the AI knows them,
// so rows set them through DefenderAbility unless they test an unseen one.
TEST_F(Routine2HighTest, HandlersThatReadWeatherAbilitiesAndTypes)
{
    // For effects 132 to 134 full HP alone costs 3, and unsuitable weather 2 more, hence -5. Sun
    // does not count as unsuitable for effect 134.
    Check({
        { "132 at full HP", 132, {}, {}, -3 },
        { "132 in hail", 132, [this] { Weather(4); }, {}, -5 },
        { "133 in rain", 133, [this] { Weather(2); }, {}, -5 },
        { "134 in sun", 134, [this] { Weather(1); }, {}, -3 },
        { "134 in a sandstorm", 134, [this] { Weather(3); }, {}, -5 },
        { "136 behind with ability 33", 136,
            [this] {
                // The ability pays off only for an attacker that moves second; the next row has
                // the same ability with the attacker first and gains nothing.
                DefenderFirst();
                B(kAttacker).ability = 33;
            },
            {}, 1 },
        { "136 first with ability 33", 136, [this] { B(kAttacker).ability = 33; }, {}, 0 },
        { "136 at 39 %", 136, [this] { Hp(kAttacker, 39); }, {}, -1 },
        { "136 in sun", 136, [this] { Weather(1); }, {}, 1 },
        { "136 in rain", 136, [this] { Weather(2); }, {}, 0 },
        { "136 with ability 44", 136, [this] { B(kAttacker).ability = 44; }, {}, 1 },
        { "136 with ability 93 and a status", 136,
            [this] {
                // Ability 93 needs a status beside it to be worth 1. The row after this one has
                // the ability alone and stays at 0.
                B(kAttacker).ability = 93;
                B(kAttacker).status = 0x8;
            },
            {}, 1 },
        { "136 with ability 93 alone", 136, [this] { B(kAttacker).ability = 93; }, {}, 0 },
        { "137 at 39 %", 137, [this] { Hp(kAttacker, 39); }, {}, -1 },
        { "137 in rain", 137, [this] { Weather(2); }, {}, 1 },
        { "137 in sun", 137, [this] { Weather(1); }, {}, 0 },
        { "137 with ability 122", 137, [this] { B(kAttacker).ability = 122; }, {}, 1 },
        { "137 with ability 102 and a status", 137,
            [this] {
                // Mirrors ability 93 under effect 136: ability 102 together with a status gains 1.
                B(kAttacker).ability = 102;
                B(kAttacker).status = 0x40;
            },
            {}, 1 },
        { "164 at 39 %", 164, [this] { Hp(kAttacker, 39); }, {}, -1 },
        { "164 in sun, knowing move 59, with ability 115", 164,
            [this] {
                // The reasons add up. Move 59 alone is worth 2, as a later row shows, and the sun
                // and ability 115 bring the other 3.
                Weather(1);
                Moves(kAttacker, { kAiMove, 59 });
                B(kAttacker).ability = 115;
            },
            {}, 5 },
        { "164 in hail already", 164, [this] { Weather(4); }, {}, 0 },
        { "164 knowing move 59", 164, [this] { Moves(kAttacker, { kAiMove, 59 }); }, {}, 2 },
        { "178 giving away an ability of the set", 178, [this] { B(kAttacker).ability = 3; }, {}, -1 },
        { "178 gaining an ability of the set", 178, [this] { DefenderAbility(120); }, { Hit(206) }, 2 },
        { "191 gaining an ability of the set, no luck", 191, [this] { DefenderAbility(98); }, { Miss(206) }, 0 },
        { "178 gaining nothing", 178, [this] { DefenderAbility(5); }, {}, -1 },
        { "178 against a real ability not yet seen", 178, [this] { B(kDefender).ability = 3; }, {}, -1 },
        { "201 at 49 %", 201,
            [this] {
                // An electric foe would earn 1, but below 50 % the handler gives -1 before the
                // type is considered.
                Hp(kAttacker, 49);
                Type(kDefender, kElectric);
            },
            {}, -1 },
        { "201 against an electric type", 201, [this] { Type(kDefender, kGrass, kElectric); }, {}, 1 },
        { "201 otherwise", 201, {}, {}, -1 },
        { "210 against a fire type", 210, [this] { Type(kDefender, kFire); }, {}, 1 },
        { "210 otherwise", 210, {}, {}, -1 },
        { "215 against ability 26", 215, [this] { DefenderAbility(26); }, { Hit(192) }, 1 },
        { "215 against a flying type, no luck", 215, [this] { Type(kDefender, kFlying); }, { Miss(192) }, 0 },
        { "215 against a foe in the air", 215, [this] { B(kDefender).battlerEffectFlags = 0x8000000; },
            { Hit(192) }, 1 },
        { "215 at 60 %", 215, [this] { Hp(kAttacker, 60); }, { Hit(128), Hit(192) }, 1 },
        { "215 at 59 %", 215, [this] { Hp(kAttacker, 59); }, {}, 0 },
        { "252 at 50 %", 252, [this] { Hp(kAttacker, 50); }, { Hit(128) }, 1 },
        { "252 at 49 %", 252, [this] { Hp(kAttacker, 49); }, {}, 0 },
        { "252 against a ground type that has used move 89", 252,
            [this] {
                // A seen ground move against a ground type gives a certain 2 without any draw,
                // whereas the plain case draws for 1.
                Seen(89);
                Type(kDefender, kGround);
            },
            {}, 2 },
        { "252 against a foe that has used move 414", 252, [this] { Seen(414); }, { Miss(128) }, 1 },
        { "252 otherwise", 252, {}, { Hit(128) }, 1 },
        { "260 barely hurting", 260, [this] { Ineffective(); }, { Hit(206) }, -3 },
        { "260 barely hurting, no luck", 260, [this] { Resisted(); }, { Miss(206) }, 0 },
        { "260 in hail", 260, [this] { Weather(4); }, {}, 1 },
        { "260 in sun", 260, [this] { Weather(1); }, {}, 0 },
    });
}

// Handlers that judge an item by its hold effect or its throwing power. The foe's item is the
// recorded one, the attacker's the one it really holds.
TEST_F(Routine2HighTest, HandlersThatReadHeldAndThrownItems)
{
    // For effect 233 the throwing power falls into bands: 29 costs 2, 30 to 60 risks a loss of 1,
    // 61 to 90 has one chance to gain 1, and from 91 on there are two chances. A super-effective
    // heavy throw gains 4 without a draw.
    Check({
        { "105 against a seen item worth taking", 105, [this] { Holds(0, 6); }, { Hit(206) }, 1 },
        { "105 against a seen item worth taking, no luck", 105, [this] { Holds(0, 109); }, { Miss(206) }, 0 },
        { "105 against a seen item not worth it", 105, [this] { Holds(0, 7); }, {}, -2 },
        { "105 against an item not yet seen", 105,
            [this] {
                Holds(0, 6);
                // Forgets the item that Holds has recorded and gives it to the foe for real. The
                // result is -2, so the handler does not look at the item actually held.
                c_->aiArea.state.knownItems[kDefender] = 0;
                B(kDefender).heldItem = kItemD;
            },
            {}, -2 },
        { "184 after eating berry 157", 184, [this] { c_->consumedItem[kAttacker] = 157; }, { Hit(206) }, 1 },
        { "184 after nothing", 184, {}, {}, -2 },
        { "233 barely hurting with a thrown effect", 233, [this] { Holds(80, 0, 10); Resisted(); }, {}, 0 },
        { "233 barely hurting", 233, [this] { Holds(5, 0, 100); Ineffective(); }, {}, -1 },
        { "233 light", 233, [this] { Holds(5, 0, 29); }, {}, -2 },
        { "233 heavy and super effective", 233,
            [this] {
                Holds(5, 0, 91);
                SuperEffective();
            },
            {}, 4 },
        { "233 heavy", 233, [this] { Holds(5, 0, 91); }, { Hit(128), Hit(192) }, 2 },
        { "233 heavy, the first chance fails", 233, [this] { Holds(5, 0, 100); }, { Miss(128), Hit(192) }, 1 },
        { "233 at 90", 233, [this] { Holds(5, 0, 90); }, { Hit(192) }, 1 },
        { "233 at 61", 233, [this] { Holds(5, 0, 61); }, { Hit(192) }, 1 },
        { "233 at 60", 233, [this] { Holds(5, 0, 60); }, { Hit(128) }, -1 },
        { "233 at 30, no luck", 233, [this] { Holds(5, 0, 30); }, { Miss(128) }, 0 },
        { "233 while the item is blocked", 233,
            [this] {
                Holds(5, 0, 100);
                // Bit 19 of counterWordB blocks the item. Its power of 100 would otherwise earn
                // draws, so the -2 comes from the block.
                B(kAttacker).counterWordB = 1u << 19;
            },
            {}, -2 },
        { "223 against a foe that never protects", 223, {}, { Hit(192) }, 0 },
        { "223 against a foe that never protects, looked at", 223, {}, { Miss(192), Hit(128) }, 1 },
        { "223 badly poisoned", 223,
            [this] {
                // The foe has to have shown effect 111. Without it the handler first draws with
                // 192 to leave at 0, and the attacker's own bad poison would not be reached in the
                // same way.
                SeenEffect(111);
                B(kAttacker).status = 0x80;
            },
            { Hit(128), Hit(128) }, 2 },
        { "223 against a hurt foe holding effect 69, chained once", 223,
            [this] {
                SeenEffect(111);
                // One point below full HP marks the foe as hurt, and the single link in its chain
                // is still short of the limit; a chain of three in a later row gives -2 without a
                // draw.
                Hp(kDefender, 99);
                Holds(0, 69);
                ProtectChain(kDefender, 1);
            },
            { Hit(128), Hit(64) }, 2 },
        { "223 against a healthy foe holding effect 109", 223,
            [this] {
                SeenEffect(111);
                Holds(0, 109);
            },
            { Miss(128) }, 0 },
        { "223 against a foe chained thrice", 223,
            [this] {
                SeenEffect(111);
                ProtectChain(kDefender, 3);
            },
            {}, -2 },
    });
}

// The swap is judged from both ends: whether the foe would suffer from the attacker's item, and
// whether the attacker would suffer from keeping it. Good swaps give 5, pointless ones -3, and one
// burning-item case -5.
TEST_F(Routine2HighTest, Effect177WeighsTheItemsItWouldSwap)
{
    // Choice items stand apart: given for a plain item they gain 2 by a chance of 206, and
    // exchanged for another choice item they cost 3.
    Check({
        { "a burden for a plain item", 177, [this] { Holds(55, 0); }, {}, 5 },
        { "a burden for a spoiler", 177, [this] { Holds(122, 50); }, {}, -3 },
        { "a toxic item to a poisonable foe", 177, [this] { Holds(100, 0); }, {}, 5 },
        { "a toxic item to a poisoned foe, a poisonable attacker", 177,
            [this] {
                // The foe is already poisoned, so the item cannot harm it, but the attacker could
                // still be poisoned by it. Getting rid of it is therefore still worth 5.
                Holds(100, 0);
                B(kDefender).status = 0x8;
            },
            {}, 5 },
        { "a toxic item to a steel foe, a poison attacker", 177,
            [this] {
                // Neither side can be poisoned, so the swap is worth nothing and costs 3. This row
                // and the three after it each use a different pair of reasons: types, abilities,
                // an existing status and the side condition 0x8.
                Holds(100, 0);
                Type(kDefender, 8);
                Type(kAttacker, kPoison);
            },
            {}, -3 },
        { "a toxic item to a foe with ability 17, an attacker with ability 103", 177,
            [this] {
                Holds(100, 0);
                DefenderAbility(17);
                B(kAttacker).ability = 103;
            },
            {}, -3 },
        { "a toxic item to a foe with ability 90, a poisoned attacker", 177,
            [this] {
                Holds(100, 0);
                DefenderAbility(90);
                B(kAttacker).status = 0x80;
            },
            {}, -3 },
        { "a toxic item to a guarded foe, a guarded attacker", 177,
            [this] {
                Holds(100, 0);
                c_->sideConditions[0] = c_->sideConditions[1] = 0x8;
            },
            {}, -3 },
        { "a burning item to a burnable foe", 177, [this] { Holds(101, 0); }, {}, 5 },
        { "a burning item to a fire foe, an attacker with ability 103", 177,
            [this] {
                // A fire foe cannot be burned, and ability 103 on the attacker makes this -5
                // rather than -3. The same pairing with a fire attacker in the next row gives -3.
                Holds(101, 0);
                Type(kDefender, kFire);
                B(kAttacker).ability = 103;
            },
            {}, -5 },
        { "a burning item to a foe with ability 41, a fire attacker", 177,
            [this] {
                Holds(101, 0);
                DefenderAbility(41);
                Type(kAttacker, kWater, kFire);
            },
            {}, -3 },
        { "a burning item to a burned foe, a plain attacker", 177,
            [this] {
                // The item has nothing to do to a burned foe, yet a plain attacker could be burned
                // by it, so passing it on gains 5.
                Holds(101, 0);
                B(kDefender).status = 0x10;
            },
            {}, 5 },
        { "a burning item for a spoiler", 177, [this] { Holds(101, 100); }, {}, -3 },
        { "a poison-hurting item to a poison foe, a poison attacker", 177,
            [this] {
                // A poison type on both sides means the item burdens neither, hence -3. The second
                // type slot is used for the attacker.
                Holds(109, 0);
                Type(kDefender, kPoison);
                Type(kAttacker, kFire, kPoison);
            },
            {}, -3 },
        { "a poison-hurting item to a poison foe", 177,
            [this] {
                // The foe is not burdened by the item but the attacker is, so handing it over
                // still gains 5.
                Holds(109, 0);
                Type(kDefender, kPoison);
            },
            {}, 5 },
        { "a poison-hurting item to a foe with ability 98, a poisoned attacker", 177,
            [this] {
                Holds(109, 0);
                DefenderAbility(98);
                // Same foe as in the next row; only the attacker's poison status differs, and it
                // alone turns 5 into -3.
                B(kAttacker).status = 0x8;
            },
            {}, -3 },
        { "a poison-hurting item to a foe with ability 98", 177,
            [this] {
                Holds(109, 0);
                DefenderAbility(98);
            },
            {}, 5 },
        { "a poison-hurting item to a plain foe", 177, [this] { Holds(109, 0); }, {}, 5 },
        { "a choice item for a plain item", 177, [this] { Holds(16, 0); }, { Hit(206) }, 2 },
        { "a choice item for a plain item, no luck", 177, [this] { Holds(14, 0); }, { Miss(206) }, 0 },
        { "a choice item for another", 177, [this] { Holds(18, 15); }, {}, -3 },
        { "any other item", 177, [this] { Holds(6, 0); }, {}, -3 },
    });
}

// Handlers that draw on what the foe has shown: its last move, its seen effects and its types.
// When there is no last move yet, effect 144 falls back on the types.
TEST_F(Routine2HighTest, HandlersThatReadTheFoesMovesAndReserves)
{
    // Effects 249 and 266 look for a partner move in the attacker's own list, 46 and 18 here,
    // which adds a second chance of 192 after the first of 128.
    Check({
        { "112 not looked at", 112, {}, { Miss(128) }, 0 },
        { "112", 112, {}, { Hit(128) }, 1 },
        { "249 knowing move 46", 249, [this] { Moves(kAttacker, { kAiMove, 46 }); }, { Hit(128), Hit(192) }, 2 },
        { "266 knowing move 18, no luck", 266, [this] { Moves(kAttacker, { kAiMove, 18 }); },
            { Hit(128), Miss(192) }, 1 },
        { "144 asleep", 144, [this] { B(kDefender).status = 0x1; }, {}, -1 },
        { "144 knowing move 68", 144, [this] { Moves(kAttacker, { kAiMove, 68 }); }, { Hit(156) }, 4 },
        { "144 after a special move", 144, [this] { LastMove(kSpecialMove); }, { Hit(156) }, 1 },
        { "144 after a physical move", 144, [this] { LastMove(kStrongMove); }, {}, -1 },
        { "144 after a special move under a ban", 144,
            [this] {
                LastMove(kSpecialMove);
                // The field from bit 8 on holds 2 and adds a second draw of 156, so the gain is 2
                // where the special move alone gives 1.
                B(kDefender).counterWordA = 2u << 8;
            },
            { Hit(156), Hit(156) }, 2 },
        { "144 before any hit", 144, {}, { Hit(206), Hit(156) }, 4 },
        { "144 before any hit, the first chance fails", 144, {}, { Miss(206) }, 0 },
        { "144 before any hit by a water type", 144, [this] { Type(kDefender, kWater); }, {}, 0 },
        { "144 before any hit by a foe of types 8 and 9", 144, [this] { Type(kDefender, 8, kNoChart); },
            { Hit(206), Hit(156) }, 4 },
        { "144 nearly down before a hit by a dark type", 144,
            [this] {
                // The draw of 246 for low HP costs 1. The dark type then leads to the draw for a
                // special attacker, which fails, and -1 remains.
                Hp(kAttacker, 30);
                Type(kDefender, kFire, kDark);
            },
            { Hit(246), Miss(156) }, -1 },
        { "195 for a newcomer", 195, [this] { Newcomer(); }, { Hit(106) }, 2 },
        { "195 sometimes stops", 195, {}, { Hit(30) }, 0 },
        { "195 first against a healthy foe at full HP", 195, [this] { Hp(kDefender, 70); },
            { Miss(30), Hit(60) }, 0 },
        { "195 first against a healthy foe at full HP, no luck", 195, {}, { Miss(30), Miss(60), Hit(226) }, -2 },
        { "195 first while hurt", 195, [this] { Hp(kAttacker, 99); }, { Miss(30), Hit(226) }, -2 },
        { "195 behind a healthy foe that heals", 195,
            [this] {
                // The draws cancel out: 226 costs 2 and the foe's healing effect gives 2 back with
                // a chance of 106. The first draw has to fail, since it would end the handler at
                // 0.
                DefenderFirst();
                SeenEffect(156);
            },
            { Miss(30), Hit(226), Hit(106) }, 0 },
        { "195 behind a weak foe", 195,
            [this] {
                // A foe at 25 % has its own small chance of 26, which gains 1 and ends the
                // handler.
                DefenderFirst();
                Hp(kDefender, 25);
            },
            { Miss(30), Hit(26) }, 1 },
        { "195 behind a weak foe, no luck", 195,
            [this] {
                // The same foe with that chance failed: the handler goes on to the draw of 226 and
                // loses 2.
                DefenderFirst();
                Hp(kDefender, 25);
            },
            { Miss(30), Miss(26), Hit(226) }, -2 },
        { "236 against a foe that has used effect 3", 236, [this] { SeenEffect(3); }, { Hit(231) }, 1 },
        { "236 against a foe that has used effect 270", 236, [this] { SeenEffect(270); }, { Hit(231) }, 1 },
        { "236 against a foe under effect 0x400", 236, [this] { B(kDefender).battlerEffectFlags = 0x400; },
            { Hit(231) }, 1 },
        { "236 against a foe under effect 0x400, no luck", 236,
            [this] { B(kDefender).battlerEffectFlags = 0x400; }, { Miss(231) }, 0 },
        { "236 otherwise", 236, {}, { Hit(96), Hit(231) }, 1 },
        { "236 otherwise, the first chance fails", 236, {}, { Miss(96) }, 0 },
        { "240 at 69 %", 240, [this] { Hp(kAttacker, 69); }, {}, -1 },
        { "240 against a foe that has used effect 209", 240, [this] { SeenEffect(209); }, {}, 1 },
        { "240 otherwise", 240, {}, { Hit(64) }, 1 },
        { "241 behind", 241, [this] { DefenderFirst(); }, {}, -2 },
        { "241 outdamaged", 241, [this] { LastMove(kStrongMove); }, { Hit(224), Hit(128), Hit(192) }, 3 },
        { "241 after a status move", 241, [this] { LastMove(kStatusMove); }, { Hit(192) }, 1 },
        { "241 after a weaker special move, no luck", 241, [this] { LastMove(kWeakMove); }, { Miss(128) }, 0 },
        { "242 first and outdamaged", 242, [this] { LastMove(kStrongMove); }, { Hit(224) }, 2 },
        { "242 first after a move of the set", 242,
            [this] {
                // The row relies on the number 79 belonging to the handler's set, and writes the
                // move as a status move so that its data cannot make it count as outdamaging.
                SetMove(79, { .moveClass = 2, .power = 0, .pp = 10 });
                LastMove(79);
            },
            { Hit(128) }, 2 },
        { "242 first after another move", 242, [this] { LastMove(kStatusMove); }, { Hit(176) }, -1 },
        { "242 behind after a move of the set", 242,
            [this] {
                // Behind, a move of the set gains nothing and draws nothing, although it gives a
                // faster attacker a chance of 2. The next row shows the same for a foe that hits
                // harder.
                DefenderFirst();
                LastMove(464);
            },
            {}, 0 },
        { "242 behind and outdamaged", 242,
            [this] {
                DefenderFirst();
                LastMove(kStrongMove);
            },
            {}, 0 },
        { "246 barely hurting", 246, [this] { Resisted(); }, {}, -1 },
        { "246 with every other move used", 246,
            [this] {
                Moves(kAttacker, { kAiMove, kStatusMove, kSpecialMove });
                // The field from bit 10 on holds 2, as many as the attacker has moves besides the
                // tested one, so the condition is met. With 1 in the next row one of them is still
                // unused and the gain is gone.
                B(kAttacker).counterWordB = 2u << 10;
            },
            {}, 1 },
        { "246 with one other move unused", 246,
            [this] {
                Moves(kAttacker, { kAiMove, kStatusMove, kSpecialMove });
                B(kAttacker).counterWordB = 1u << 10;
            },
            {}, 0 },
        { "247 against a foe that has used move 156", 247, [this] { Seen(156); }, { Hit(128), Hit(192) }, 3 },
        { "247 at 50 %", 247, [this] { Hp(kAttacker, 50); }, { Hit(128), Miss(192) }, 1 },
        { "247 at 49 %", 247, [this] { Hp(kAttacker, 49); }, { Miss(192) }, 0 },
        { "248 barely hurting", 248, [this] { Ineffective(); }, {}, -1 },
        { "248", 248, {}, { Hit(192) }, 1 },
    });
}

// An ability that has not been recorded costs one extra draw at the front, because the AI picks
// one of the two that the species can have. The picked value does not matter here, since both lead
// to the same result.
TEST_F(Routine2HighTest, EachTestOfTheFoesUnseenAbilityGuessesItWithADraw)
{
    // Every kind has these two abilities; the foe's own is not yet seen.
    const auto kind = [this](u8 first, u8 second) {
        // Copies the two abilities into the returned setup, so a row can use it directly or call
        // it first and add more.
        return [this, first, second] {
            SpeciesFields fields;
            fields.abilities = { first, second };
            // Replaces the species data itself, which Fresh does not restore. Each row of this
            // test therefore writes it anew.
            WriteCreatureKindArchives(fields);
            // The real ability is set and the recorded one left at 0, which is what makes the AI
            // guess.
            B(kDefender).ability = first;
        };
    };
    Check({
        { "178 against abilities of the set", 178, kind(3, 4), { Any(), Hit(206) }, 2 },
        { "215 against ability 26 either way", 215, kind(26, 26), { Any(), Hit(192) }, 1 },
        { "235 against ability 46 either way", 235, kind(46, 46), { Any(), Miss(226) }, 0 },
        { "177 against a foe that cannot be poisoned either way", 177,
            [this, kind] {
                // Abilities 17 and 90 both prevent poison, so the foe counts as not poisonable
                // whichever is guessed. The 5 comes from the attacker, which the item could still
                // poison.
                kind(17, 90)();
                Holds(100, 0);
            },
            { Any() }, 5 },
        { "177 against a foe that cannot be burned either way", 177,
            [this, kind] {
                // Abilities 41 and 98 both rule out a burn. With ability 103 on the attacker this
                // gives the same -5 as the fire foe in the table for effect 177, plus the draw for
                // the guess.
                kind(41, 98)();
                Holds(101, 0);
                B(kAttacker).ability = 103;
            },
            { Any() }, -5 },
        { "a recorded ability draws nothing", 178,
            [this, kind] {
                kind(3, 4)();
                // Has to come after kind, since it records the ability. The leading draw is then
                // gone and the script is one shorter than in the first row.
                DefenderAbility(3);
            },
            { Hit(206) }, 2 },
    });
}

// Handlers that give up the attacker or send it out. They compare the tested move with the best a
// reserve could do, so the reserves' moves decide the extra draws.
TEST_F(Routine2HighTest, HandlersThatWeighASwitchOrAFaint)
{
    // Effects 220 and 270 share one handler. With plenty of HP a faster attacker risks -5 by a
    // chance of 64 and a slower one -1 by 206. From 50 % down the draws turn into gains.
    Check({
        { "220 first at 80 %", 220, [this] { Hp(kAttacker, 80); }, { Hit(64) }, -5 },
        { "220 first at 80 %, no luck", 220, [this] { Hp(kAttacker, 80); }, { Miss(64) }, 0 },
        { "220 behind at 80 %", 220,
            [this] {
                Hp(kAttacker, 80);
                DefenderFirst();
            },
            { Hit(206) }, -1 },
        { "270 at 51 %", 270, [this] { Hp(kAttacker, 51); }, { Hit(206) }, -1 },
        { "220 at 50 %", 220, [this] { Hp(kAttacker, 50); }, { Hit(64), Hit(64) }, 2 },
        { "220 at 50 %, the first chance fails", 220, [this] { Hp(kAttacker, 50); }, { Miss(64) }, 0 },
        { "220 at 30 %, the first chance fails", 220, [this] { Hp(kAttacker, 30); }, { Miss(64), Hit(128) }, 1 },
        { "270 at 30 % with a super-effective move and a harder-hitting reserve", 270,
            [this] {
                // At 30 % the chances of 1 are drawn one after another, here with a reserve whose
                // power 120 adds the last of them, for 3 in all. In the row before, a failed first
                // draw does not stop the next.
                Hp(kAttacker, 30);
                SuperEffective();
                Reserves(kAttacker, 1, kStrongMove);
            },
            { Hit(64), Hit(128), Hit(128) }, 3 },
        { "220 at 50 % with a harder-hitting reserve", 220,
            [this] {
                // The third draw is due to the reserve: without one, the same 50 % takes two draws
                // and reaches 2.
                Hp(kAttacker, 50);
                Reserves(kAttacker, 1, kStrongMove);
            },
            { Hit(64), Hit(64), Hit(128) }, 3 },
        { "220 at 50 % with a weaker reserve", 220,
            [this] {
                // The reserve's move has power 0, so no draw for a harder-hitting reserve follows,
                // and the failed second chance leaves 1.
                Hp(kAttacker, 50);
                Reserves(kAttacker, 1, kStatusMove);
            },
            { Hit(64), Miss(64) }, 1 },
        { "224 barely hurting", 224, [this] { Resisted(); }, {}, -1 },
        { "224 for a newcomer", 224, [this] { Newcomer(); }, { Hit(192), Hit(128) }, 2 },
        { "224 settled in, no luck", 224, {}, { Miss(128) }, 0 },
        { "228 barely hurting", 228, [this] { Ineffective(); }, {}, -1 },
        { "228 without reserves", 228, {}, {}, 0 },
        { "228 with a weaker reserve", 228, [this] { Reserves(kAttacker, 1, kStatusMove); }, { Hit(192) }, -2 },
        { "228 with a super-effective move and a weaker reserve", 228,
            [this] {
                // A super-effective move adds one more draw of 192 ahead of the result; one hit is
                // enough for the -2 that a weaker reserve costs.
                SuperEffective();
                Reserves(kAttacker, 1, kStatusMove);
            },
            { Hit(192), Miss(192) }, -2 },
        { "228 with a harder-hitting reserve against a healthy foe, first", 228,
            [this] { Reserves(kAttacker, 1, kStrongMove); }, { Hit(192), Hit(128) }, 3 },
        { "228 with a harder-hitting reserve against a foe at 70 %, behind", 228,
            [this] {
                Reserves(kAttacker, 1, kStrongMove);
                Hp(kDefender, 70);
                DefenderFirst();
            },
            { Hit(128), Hit(128) }, 2 },
        { "228 with a harder-hitting reserve against a foe at 31 %, behind", 228,
            [this] {
                // Above 30 % there is no draw to skip a step. The first chance gives 1 and the
                // second fails, which leaves 1.
                Reserves(kAttacker, 1, kStrongMove);
                Hp(kDefender, 31);
                DefenderFirst();
            },
            { Hit(128), Miss(128) }, 1 },
        { "228 with a harder-hitting reserve against a foe at 30 %, skipped", 228,
            [this] {
                Reserves(kAttacker, 1, kStrongMove);
                // The same script as at 31 % ends at 0 instead of 1: at 30 % the first draw
                // decides whether a step is skipped, and its success takes the gain away.
                Hp(kDefender, 30);
                DefenderFirst();
            },
            { Hit(128), Miss(128) }, 0 },
        { "228 with a harder-hitting reserve against a foe at 30 %, not skipped", 228,
            [this] {
                // The draw to skip fails, so both chances are taken and give 2. At 30 % a full run
                // thus takes three draws instead of two.
                Reserves(kAttacker, 1, kStrongMove);
                Hp(kDefender, 30);
                DefenderFirst();
            },
            { Miss(128), Hit(128), Hit(128) }, 2 },
        { "258 against screens and hazards", 258,
            [this] {
                // Screens and hazards together on the foe's side. The reserve matters because
                // hazards only hurt creatures that come in; without it, as in the next row,
                // screens alone decide and gain 1.
                c_->sideConditions[0] = 0x1 | 0x80;
                Reserves(kDefender, 1);
            },
            { Hit(128) }, 0 },
        { "258 against screens, a foe without reserves", 258, [this] { c_->sideConditions[0] = 0x2; }, {}, 1 },
        { "258 against screens, nearly down without reserves", 258,
            [this] {
                c_->sideConditions[0] = 0x2;
                // Exactly 30 % without reserves counts as nearly down, and the draw then leads to
                // -4. At 31 % in the next row the screens gain 1 and nothing is drawn.
                Hp(kAttacker, 30);
                Hp(kDefender, 70);
            },
            { Hit(206) }, -4 },
        { "258 against screens at 31 %, a foe without reserves", 258,
            [this] {
                c_->sideConditions[0] = 0x2;
                Hp(kAttacker, 31);
            },
            {}, 1 },
        { "258 against hazards, a foe at 71 %", 258,
            [this] {
                // Hazards cost 2 while the foe is above 70 %. The next row, with another hazard
                // bit and the foe at 70 %, costs 4.
                c_->sideConditions[0] = 0x400;
                Hp(kDefender, 71);
            },
            {}, -2 },
        { "258 against hazards alone", 258,
            [this] {
                c_->sideConditions[0] = 0x4;
                Hp(kDefender, 70);
            },
            {}, -4 },
        { "258 against an evasive-less foe", 258, [this] { Stage(kDefender, 7, 3); }, { Hit(206) }, -2 },
        { "258 otherwise", 258, {}, {}, 0 },
    });
}

} // namespace
