// The end of the turn and the entry checks through the real flow: a
// trainer battle in the battle application on flow-only scripts. The
// location's weather is announced once (271, whose script sets a lasting
// weather A), the weather shows at every turn's end (104), a creature of
// kind 351 with ability 59 takes the weather's form once (262), and the
// countdown the opening script set (value 66 at 2) shows 2, 1, 0 (102);
// the last 102 checks the counts the scripts kept and sets the result.
#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/box_creature.h"
#include "support/battle_script_builder.h"

#include <algorithm>
#include <vector>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kMove = 33;
constexpr u32 kSelectorFoe = 4;
constexpr u32 kVarField = 7;
constexpr u32 kVarMsgNumber = 22;
constexpr u32 kVarOutcome = 33;
constexpr u32 kVarAnnounced = 29;
constexpr u32 kVarWeatherShown = 63;
constexpr u32 kVarFormChanged = 56;
constexpr u32 kVarDigits = 64;
constexpr u32 kVarConst = 39;
constexpr u32 kSet = 7;
constexpr u32 kAdd = 8;
constexpr u32 kOr = 10;
constexpr u32 kMultiply = 12;
constexpr u32 kNotEqual = 1;

void Silent(const char *) { }

class EndOfTurnFlowTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BattleController_ResetStepTrace();
        BattleScript_SetLogSink(Silent);
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        BattleFixture::TearDown();
    }

    void AddFighter(u32 slot, u32 species, u32 ability)
    {
        CreatureRecord creature = test::MakeBattler({ .species = species, .hp = 40 });
        const u32 move = kMove;
        const u32 pp = 10;
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + 4, &pp);
        Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &ability);
        BattleSetup_AddCreatureToParty(setup_, &creature, slot);
    }

    static BattleScriptBuilder Count(u32 var)
    {
        BattleScriptBuilder script;
        script.UpdateVar(kAdd, var, 1).Return();
        return script;
    }

    // The last countdown checks every count; a mismatch loses.
    static BattleScriptBuilder Countdown()
    {
        BattleScriptBuilder script;
        script.UpdateVar(kMultiply, kVarDigits, 10)
            .Op(test::kBtlUpdateVarFromVar, { kAdd, kVarDigits, kVarMsgNumber })
            .UpdateVar(kSet, kVarConst, 0)
            .CompareVars(kNotEqual, kVarMsgNumber, kVarConst, "going")
            .UpdateVar(kSet, kVarConst, 210)
            .CompareVars(kNotEqual, kVarDigits, kVarConst, "lost")
            .UpdateVar(kSet, kVarConst, 1)
            .CompareVars(kNotEqual, kVarAnnounced, kVarConst, "lost")
            .CompareVars(kNotEqual, kVarFormChanged, kVarConst, "lost")
            .UpdateVar(kSet, kVarConst, 3)
            .CompareVars(kNotEqual, kVarWeatherShown, kVarConst, "lost")
            .UpdateVar(kSet, kVarOutcome, 1)
            .Return()
            .Label("lost")
            .UpdateVar(kSet, kVarOutcome, 2)
            .Label("going")
            .Return();
        return script;
    }

    void WriteScripts()
    {
        BattleScriptBuilder opening;
        opening.Op(test::kBtlUpdateBattlerValue, { kOr, kSelectorFoe, 59, 1u << 5 })
            .Op(test::kBtlUpdateBattlerValue, { kSet, kSelectorFoe, 66, 2 })
            .Return();
        BattleScriptBuilder announce;
        announce.UpdateVar(kOr, kVarField, 0x2).UpdateVar(kAdd, kVarAnnounced, 1).Return();
        // The fight steps' own sub-scripts (278 before every move, the
        // hit's 1 and 2, ...) do nothing here.
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE,
            test::StandardSubScripts({ { 0, opening.Build() }, { 271, announce.Build() },
                { 104, Count(kVarWeatherShown).Build() }, { 262, Count(kVarFormChanged).Build() },
                { 102, Countdown().Build() } }));
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, { { kMove, BattleScriptBuilder().Return().Build() } });
    }
};

TEST_F(EndOfTurnFlowTest, WeatherFormsAndTheCountdownRunThroughThreeTurns)
{
    NewSetup(BATTLE_TYPE_TRAINER);
    setup_->weather = 3;
    AddFighter(0, 351, 59);
    AddFighter(1, 16, 0);
    WriteScripts();

    Run(600);

    EXPECT_EQ(setup_->result, 1u) << "every count as expected (2 would be a mismatch)";
    const BattleStepTrace *trace = BattleController_GetStepTrace();
    const std::vector<u8> steps(trace->steps, trace->steps + trace->count);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 12), 2) << "two whole turns before the third's end";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 9), 6) << "each turn's step 9 starts the weather's script";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 13), 6) << "two fights a turn";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 41), 1) << "the result set at the third turn's end";
    EXPECT_EQ(std::vector<u8>(steps.end() - 4, steps.end()), (std::vector<u8> { 41, 21, 43, 44 }))
        << "the end step plays its sub-script";
}

} // namespace
