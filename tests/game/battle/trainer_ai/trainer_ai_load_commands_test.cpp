// The loads of the value register, battler 1 choosing against battler 0.
#include "trainer_ai_choice_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"
#include "support/assert_counter.h"
#include "support/creature_data_tree.h"

#include <cstring>
#include <functional>

namespace {

using namespace test;

// Tests list rows of battle state, a load command and the expected register, and Check runs each
// row on a freshly set up fixture. Battlers 1 and 3 are the AI's side, 0 and 2 its foes, which
// matters wherever the AI may only use what it has seen.
class TrainerAILoadCommandsTest : public test::TrainerAIChoiceFixture {
public:
    // A null arrange runs the row on the fixture's defaults. The operand list does not own its
    // elements, so rows must be written directly in the call to Check and not kept beyond it.
    // Negative results are given as their u32 bit pattern.
    struct Case {
        const char *what;
        std::function<void(TrainerAILoadCommandsTest &)> arrange;
        u32 opcode;
        std::initializer_list<AiOperand> operands;
        u32 value;
    };
    void Check(std::initializer_list<Case> cases)
    {
        for (const Case &k : cases) {
            // The framework has already called SetUp once and will call TearDown after the test,
            // so tearing down first keeps the pairs matched. Clearing c_ in between stops recorded
            // abilities, items or hazards of one row from reaching the next. After the last row
            // its state stays in place for the code that follows Check.
            TearDown();
            std::memset(c_, 0, sizeof *c_);
            SetUp();
            if (k.arrange) {
                k.arrange(*this);
            }
            EXPECT_EQ(Loads(k.opcode, k.operands), k.value) << k.what;
        }
    }
    // Kinds with these two abilities in the data.
    static void KindAbilities(u8 first, u8 second)
    {
        // A 0 in either place means that the kind has no ability there.
        SpeciesFields fields;
        fields.abilities = { first, second };
        WriteCreatureKindArchives(fields);
    }
};

using T = TrainerAILoadCommandsTest;

TEST_F(TrainerAILoadCommandsTest, TheAbilityAsTheAiSeesIt)
{
    // For its own side the AI reads the real ability. For a foe it takes the recorded one, then
    // one that shows itself, then what the kind's data allows. The row with real ability 6 and
    // data ability 5 expects 5, which proves that the real one is not given away.
    Check({
        { "the attacker's own", [](T &t) { t.B(1).ability = 7; }, kAiLoadAbility, { 1 }, 7 },
        { "the attacker's partner's own", [](T &t) { t.Double(); t.B(3).ability = 8; }, kAiLoadAbility, { 3 }, 8 },
        { "suppressed", [](T &t) { t.B(1).ability = 7; t.B(1).battlerEffectFlags = 0x200000; }, kAiLoadAbility, { 1 }, 0 },
        { "a foe's recorded", [](T &t) { t.B(0).ability = 5; t.c_->aiArea.state.knownAbilities[0] = 9; }, kAiLoadAbility,
            { 0 }, 9 },
        { "one that shows itself", [](T &t) { t.B(0).ability = 42; }, kAiLoadAbility, { 0 }, 42 },
        { "the kind's only first", [](T &t) { KindAbilities(5, 0); t.B(0).ability = 6; }, kAiLoadAbility, { 0 }, 5 },
        { "the kind's only second", [](T &t) { KindAbilities(0, 6); }, kAiLoadAbility, { 0 }, 6 },
    });
}

TEST_F(TrainerAILoadCommandsTest, GuessingBetweenTwoAbilitiesDrawsOnceAndOneAbilityNone)
{
    KindAbilities(5, 6);
    u32 firsts = 0;
    for (u32 seed = 1; seed <= 40; seed++) {
        system_.randomState = seed;
        BattleSystem probe {};
        probe.randomState = seed;
        for (u32 n = 0; n < 4; n++) {
            BattleSystem_Random(&probe);
        }
        // The fifth draw's low bit picks the ability: 1 gives the first, 5, and 0 the second, 6.
        const u32 expected = (BattleSystem_Random(&probe) & 1) != 0 ? 5 : 6;
        EXPECT_EQ(Loads(kAiLoadAbility, { 0 }), expected) << seed;
        EXPECT_EQ(DrawsSince(seed), 4u + 1u);
        firsts += expected == 5 ? 1 : 0;
    }
    // Both abilities must turn up among the 40 seeds; the bounds are loose on purpose.
    EXPECT_GT(firsts, 5u);
    EXPECT_LT(firsts, 35u);
    KindAbilities(5, 0);
    const u32 before = system_.randomState;
    EXPECT_EQ(Loads(kAiLoadAbility, { 0 }), 5u);
    EXPECT_EQ(DrawsSince(before), 4u) << "one ability: no draw";
}

TEST_F(TrainerAILoadCommandsTest, TheAbilityCheckAnswersYesNoOrMaybeWithoutADraw)
{
    // The answers are 0 for no, 1 for yes and 2 for maybe. Suppression is looked at before the
    // side, so even the attacker's real ability 7 gives 2 when asked about 7. With two abilities
    // in the data, a match is only a maybe, but a miss on both is a sure no.
    Check({
        { "suppressed: maybe, also for the attacker", [](T &t) { t.B(1).ability = 7; t.B(1).battlerEffectFlags = 0x200000; },
            kAiLoadAbilityCheck, { 1, 7 }, 2 },
        { "the attacker has it", [](T &t) { t.B(1).ability = 7; }, kAiLoadAbilityCheck, { 1, 7 }, 1 },
        { "the attacker has not", [](T &t) { t.B(1).ability = 7; }, kAiLoadAbilityCheck, { 1, 8 }, 0 },
        { "a recorded foe", [](T &t) { t.c_->aiArea.state.knownAbilities[0] = 9; }, kAiLoadAbilityCheck, { 0, 9 }, 1 },
        { "either of two: maybe", [](T &t) { KindAbilities(5, 6); }, kAiLoadAbilityCheck, { 0, 6 }, 2 },
        { "neither of two: no", [](T &t) { KindAbilities(5, 6); }, kAiLoadAbilityCheck, { 0, 7 }, 0 },
        { "the only one: yes", [](T &t) { KindAbilities(0, 6); }, kAiLoadAbilityCheck, { 0, 6 }, 1 },
        { "no ability in the data: maybe", [](T &t) { KindAbilities(0, 0); }, kAiLoadAbilityCheck, { 2, 6 }, 2 },
    });
    // The same two-ability kind that costs kAiLoadAbility a fifth draw must leave the check at the
    // four draws of the evaluation.
    KindAbilities(5, 6);
    const u32 before = system_.randomState;
    Loads(kAiLoadAbilityCheck, { 0, 6 });
    EXPECT_EQ(DrawsSince(before), 4u);
}

TEST_F(TrainerAILoadCommandsTest, StagesTypesAndTheHazardLayers)
{
    // Stage 6 is neutral, so 8 and 7 add 2 and 1 while 4 adds nothing: 3 in all. The difference
    // keeps its sign, 8 - 10 being -2. The hazard rows fit two fields of two bits: in 0b1110 the
    // low pair 10 is 2 layers of kind 4, the next pair 11 is 3 layers of kind 1024.
    Check({
        { "raised stages only: 8, 4, 7 give 3",
            [](T &t) { t.B(0).statStages[1] = 8; t.B(0).statStages[2] = 4; t.B(0).statStages[7] = 7; },
            kAiLoadStageBoostTotal, { 0 }, 3 },
        { "the battler's stage less the attacker's", [](T &t) { t.B(0).statStages[3] = 8; t.B(1).statStages[3] = 10; },
            kAiLoadStageDifference, { 0, 3 }, static_cast<u32>(-2) },
        { "a stat past 7 loads nothing", nullptr, kAiLoadStageDifference, { 0, 9 }, 0 },
        { "defender's first type", [](T &t) { t.B(0).type1 = 4; }, kAiLoadType, { 0 }, 4 },
        { "attacker's second type", [](T &t) { t.B(1).type2 = 6; }, kAiLoadType, { 3 }, 6 },
        { "the current move's type", [](T &t) { t.SetMove(kAiMove, { .type = 13, .pp = 10 }); }, kAiLoadType, { 4 }, 13 },
        { "the defender's partner's first", [](T &t) { t.Double(); t.B(2).type1 = 9; }, kAiLoadType, { 5 }, 9 },
        { "the attacker's partner's second", [](T &t) { t.Double(); t.B(3).type2 = 12; }, kAiLoadType, { 8 }, 12 },
        { "has a type", [](T &t) { t.B(0).type2 = 12; }, kAiLoadHasType, { 0, 12 }, 1 },
        { "has not", nullptr, kAiLoadHasType, { 0, 12 }, 0 },
        { "hazard kind 4", [](T &t) { t.c_->hazardLayers[0] = 0b1110; }, kAiLoadHazardLayers, { 0, 4 }, 2 },
        { "hazard kind 1024", [](T &t) { t.c_->hazardLayers[0] = 0b1110; }, kAiLoadHazardLayers, { 0, 1024 }, 3 },
        { "the attacker's side", [](T &t) { t.c_->hazardLayers[1] = 1; }, kAiLoadHazardLayers, { 1, 4 }, 1 },
    });
    // Kind 8 leaves the previous load.
    c_->turnCount = 77;
    // Loading 77 first tells an untouched register from one set to 0, which an unknown hazard kind
    // could otherwise hide.
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiLoadTurnCount).Op(kAiLoadHazardLayers, { 0, 8 }).Return());
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.value, 77u);
    // A type kind outside the table is a failed check; the register stays.
    test::AssertCounter asserts;
    Routine(TrainerAIProgramBuilder().Label("start").Op(kAiLoadTurnCount).Op(kAiLoadType, { 9 }).Return());
    Evaluate();
    EXPECT_EQ(c_->aiArea.state.value, 77u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(TrainerAILoadCommandsTest, WeatherCodesLaterMatchesReplacingEarlierOnes)
{
    // The codes do not follow the order of the bits: 0x1 gives 2 but 0x20 gives 1. With 0x21 both
    // match, and a search that stopped at the first would answer 2 for rain instead of 1.
    Check({
        { "none", nullptr, kAiLoadWeather, {}, 0 },
        { "rain", [](T &t) { t.c_->fieldConditions = 0x1; }, kAiLoadWeather, {}, 2 },
        { "sandstorm", [](T &t) { t.c_->fieldConditions = 0x8; }, kAiLoadWeather, {}, 3 },
        { "sun", [](T &t) { t.c_->fieldConditions = 0x20; }, kAiLoadWeather, {}, 1 },
        { "hail", [](T &t) { t.c_->fieldConditions = 0x40; }, kAiLoadWeather, {}, 4 },
        { "bit 15", [](T &t) { t.c_->fieldConditions = 0x8000; }, kAiLoadWeather, {}, 5 },
        { "rain and sun: sun", [](T &t) { t.c_->fieldConditions = 0x21; }, kAiLoadWeather, {}, 1 },
    });
}

TEST_F(TrainerAILoadCommandsTest, ItemsTheRealOneForAnyBattlerTheHoldEffectFromWhatWasSeen)
{
    // Shared by several rows: the foe holds item 41 with hold effect 12 and parameter 10 set to 7,
    // the attacker item 42 with hold effect 13. Rows that need more call it first and then add
    // their own state.
    auto items = [](T &t) {
        t.WriteItems({ { 41, { { ITEM_PARAM_HOLD_EFFECT, 12 }, { 10, 7 } } }, { 42, { { ITEM_PARAM_HOLD_EFFECT, 13 } } } });
        t.B(0).heldItem = 41;
        t.B(1).heldItem = 42;
    };
    // The loads differ in what they reveal of a foe. The item number and parameter 10 come from
    // the item really held, but the hold effect comes from knownItems, so it is 0 until item 41 is
    // recorded there. Bit 19 of counterWordB makes parameter 10 read as 0.
    Check({
        { "a foe's real item", items, kAiLoadHeldItem, { 0 }, 41 },
        { "the attacker's hold effect", items, kAiLoadHoldEffect, { 1 }, 13 },
        { "a foe's unseen item: none", items, kAiLoadHoldEffect, { 0 }, 0 },
        { "a foe's seen item", [&](T &t) { items(t); t.c_->aiArea.state.knownItems[0] = 41; }, kAiLoadHoldEffect, { 0 }, 12 },
        { "parameter 10", items, kAiLoadItemParam10, { 0 }, 7 },
        { "parameter 10 while the item is barred", [&](T &t) { items(t); t.B(0).counterWordB = 1u << 19; },
            kAiLoadItemParam10, { 0 }, 0 },
        { "the last used-up item", [](T &t) { t.c_->consumedItem[0] = 150; }, kAiLoadConsumedItem, { 0 }, 150 },
    });
}

TEST_F(TrainerAILoadCommandsTest, TurnsMovesAndCounters)
{
    // A battler is a newcomer when its entryTurn is turnCount + 1, here 5 against 4; turns on
    // field is turnCount - entryTurn, so the same battler gives -1 and one with entryTurn 1 gives
    // 3. The protect chain, from bit 11 of counterWordA up, counts only while protectMove is a
    // move such as 197; with 33 the same counter reads 0. Unlike kAiLoadAbility, the effective
    // ability gives a foe's real one without any record.
    Check({
        { "turn count", [](T &t) { t.c_->turnCount = 4; }, kAiLoadTurnCount, {}, 4 },
        { "entered this turn", [](T &t) { t.c_->turnCount = 4; t.B(0).entryTurn = 5; }, kAiLoadIsNewcomer, { 0 }, 1 },
        { "entered before", [](T &t) { t.c_->turnCount = 4; t.B(0).entryTurn = 3; }, kAiLoadIsNewcomer, { 0 }, 0 },
        { "turns on field", [](T &t) { t.c_->turnCount = 4; t.B(0).entryTurn = 1; }, kAiLoadTurnsOnField, { 0 }, 3 },
        { "the newcomer's -1", [](T &t) { t.c_->turnCount = 4; t.B(0).entryTurn = 5; }, kAiLoadTurnsOnField, { 0 },
            static_cast<u32>(-1) },
        { "last move", [](T &t) { t.c_->lastMoveUsed[0] = 88; }, kAiLoadLastMove, { 0 }, 88 },
        { "the current move", nullptr, kAiLoadCurrentMove, {}, kAiMove },
        { "its effect", [](T &t) { t.SetMove(kAiMove, { .effect = 31, .pp = 10 }); }, kAiLoadCurrentMoveEffect, {}, 31 },
        { "its power", [](T &t) { t.SetMove(kAiMove, { .power = 95, .pp = 10 }); }, kAiLoadMovePower, {}, 95 },
        { "its class", [](T &t) { t.SetMove(kAiMove, { .moveClass = 2, .pp = 10 }); }, kAiLoadCurrentMoveClass, {}, 2 },
        { "its PP left", [](T &t) { t.B(1).pp[0] = 7; }, kAiLoadCurrentMovePp, {}, 7 },
        { "the defender's last move's class", [](T &t) { t.SetMove(60, { .moveClass = 1 }); t.c_->lastMoveUsed[0] = 60; },
            kAiLoadDefenderLastMoveClass, {}, 1 },
        { "counter bits 21-23", [](T &t) { t.B(0).counterWordA = 5u << 21; }, kAiLoadCounter21, { 0 }, 5 },
        { "gender", [](T &t) { t.B(0).genderAndOrigin = 0x31; }, kAiLoadGender, { 0 }, 1 },
        { "battle type", [](T &t) { t.system_.battleType = 0x41; }, kAiLoadBattleType, {}, 0x41 },
        { "protect chain", [](T &t) { t.c_->protectMove[0] = 197; t.B(0).counterWordA = 2u << 11; }, kAiLoadProtectChain,
            { 0 }, 2 },
        { "another last move: 0", [](T &t) { t.c_->protectMove[0] = 33; t.B(0).counterWordA = 2u << 11; }, kAiLoadProtectChain,
            { 0 }, 0 },
        { "effective ability", [](T &t) { t.B(0).ability = 30; }, kAiLoadEffectiveAbility, { 0 }, 30 },
        { "effective ability suppressed", [](T &t) { t.B(0).ability = 30; t.B(0).battlerEffectFlags = 0x200000; },
            kAiLoadEffectiveAbility, { 0 }, 0 },
    });
    // The value register's move.
    SetMove(60, { .effect = 3, .power = 70, .type = 5 });
    // These commands take the move number from the register and replace it with that move's data.
    // The three values differ, so a mixed-up field shows.
    for (const auto &[opcode, value] : std::initializer_list<std::pair<u32, u32>> {
             { kAiLoadValueMoveType, 5 }, { kAiLoadValueMovePower, 70 }, { kAiLoadValueMoveEffect, 3 } }) {
        c_->lastMoveUsed[0] = 60;
        // The last move, 60, goes into the register first; it is not the current move, so reading
        // the current move's data instead would fail.
        Routine(TrainerAIProgramBuilder().Label("start").Op(kAiLoadLastMove, { 0 }).Op(opcode).Return());
        Evaluate();
        EXPECT_EQ(c_->aiArea.state.value, value) << opcode;
    }
}

TEST_F(TrainerAILoadCommandsTest, SpeedRankAndReserveCount)
{
    Double();
    B(0).speed = 50;
    B(1).speed = 70;
    B(2).speed = 90;
    B(3).speed = 10;
    // The rank counts from 0 for the fastest: speeds 90, 70, 50 and 10 put battlers 2, 1, 0 and 3
    // at ranks 0 to 3.
    EXPECT_EQ(Loads(kAiLoadSpeedRank, { 1 }), 1u);
    EXPECT_EQ(Loads(kAiLoadSpeedRank, { 3 }), 3u);
    EXPECT_EQ(Loads(kAiLoadSpeedRank, { 2 }), 0u);

    // Slots 0 and 1 are on the field; 2 fainted, 3 the empty kind.
    for (const test::Battler &member : { test::Battler { 10 }, test::Battler { 11 }, test::Battler { 12, 0 },
             test::Battler { 494 }, test::Battler { 13 } }) {
        AddToParty(1, member);
    }
    // In a double battle the slots of both partners are left out of the reserve, so battler 3's
    // slot matters when battler 1 is asked. Of the five members, slots 0 and 1 are fighting, 2 has
    // no HP and 3 is the empty kind, which leaves only slot 4.
    c_->partySlot[1] = 0;
    c_->partySlot[3] = 1;
    EXPECT_EQ(Loads(kAiLoadReserveCount, { 1 }), 1u);
}

} // namespace
