/*
 * Plays whole battles through the battle controller on tiny hand-built scripts and checks the path
 * taken. Each test adds fighters to a setup, writes the scripts that decide after how many fights
 * the battle ends, and runs it. The step trace then gives the order of controller steps, the
 * display log the commands sent to each battler, and setup_->result the outcome. Fighters and
 * scripts must be in place before Run, and SetUp resets the trace so that it holds one test's
 * steps alone.
 */
#include "game/battle/engine/turn_controller.h"

#include "../battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/box_creature.h"
#include "support/battle_script_builder.h"

#include <algorithm>
#include <vector>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kMove = 33;
constexpr u32 kVarCounter = 9;
constexpr u32 kVarConst = 23;
// Shares the number 33 with kMove but indexes script variables, so the two can change
// independently.
constexpr u32 kVarOutcome = 33;

void Silent(const char *) { }

class TurnControllerTest : public test::BattleFixture {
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

    void AddFighter(u32 slot, u32 species)
    {
        CreatureRecord creature = test::MakeBattler({ .species = species });
        const u32 move = kMove;
        const u32 pp = 10;
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
        // The value four past the first move's is that move's PP; the setter reads both through
        // pointers.
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + 4, &pp);
        BattleSetup_AddCreatureToParty(setup_, &creature, slot);
    }

    // Sub-script 0 returns; the move's script counts actions in variable 9
    // and sets the outcome to 1 at the given action.
    void WriteFlowScripts(u32 endingAction)
    {
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts());
        BattleScriptBuilder move;
        // With endingAction 5 the counter reads 1 to 4 on the first four runs and the script
        // returns early. On the fifth it equals the constant, so the jump to "end" is taken and
        // the outcome set. This relies on the counter lasting from one move and turn to the next.
        move.UpdateVar(7, kVarConst, endingAction)
            .UpdateVar(8, kVarCounter, 1)
            .CompareVars(0, kVarCounter, kVarConst, "end")
            .Return()
            .Label("end")
            .UpdateVar(7, kVarOutcome, 1)
            .Return();
        test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, { { kMove, move.Build() } });
    }

    std::vector<u8> Steps() const
    {
        const BattleStepTrace *trace = BattleController_GetStepTrace();
        // Only the first count entries of the trace's array are filled.
        return { trace->steps, trace->steps + trace->count };
    }

    // The display log's {battler, command} for the commands asked about.
    std::vector<std::pair<u32, u32>> Sent(std::initializer_list<u32> commands) const
    {
        std::vector<std::pair<u32, u32>> sent;
        const test::DisplayCommandLog *log = test::DisplayLog();
        for (u32 i = 0; i < log->count; i++) {
            const test::DisplayCommandEntry &e = log->entries[i];
            if (std::find(commands.begin(), commands.end(), e.command) != commands.end()) {
                sent.emplace_back(e.battler, e.command);
            }
        }
        return sent;
    }
};

TEST_F(TurnControllerTest, ATrainerBattleTakesThreeTurnsOnFlowScriptsToResult1)
{
    NewSetup(BATTLE_TYPE_TRAINER);
    AddFighter(0, 7);
    AddFighter(1, 16);
    WriteFlowScripts(5);

    Run(400);

    const std::vector<u8> steps = Steps();
    // Guards the iterator arithmetic below, which would leave the vector if the battle stopped
    // early.
    ASSERT_GE(steps.size(), 10u);
    EXPECT_EQ(std::vector<u8>(steps.begin(), steps.begin() + 7), (std::vector<u8> { 0, 1, 21, 2, 3, 4, 5 }));
    EXPECT_EQ(std::vector<u8>(steps.end() - 4, steps.end()), (std::vector<u8> { 41, 21, 43, 44 }))
        << "won: end sub-script 4, then the finish";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 12), 2) << "two whole turns before the third";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 13), 5) << "two fights a turn, the fifth ends it";
    using Entry = std::pair<u32, u32>;
    // Command 66 comes once per fight and once after each whole turn: 3 + 3 + 1 = 7 over five
    // fights and two whole turns.
    const std::vector<Entry> expected {
        // Turn 1: the AI battler first; a clear per fight and one as the
        // delayed effects run.
        { 1, 14 }, { 1, 15 }, { 0, 14 }, { 0, 15 }, { 0, 66 }, { 0, 66 }, { 0, 66 },
        { 0, 14 }, { 1, 14 }, { 0, 15 }, { 1, 15 }, { 0, 66 }, { 0, 66 }, { 0, 66 }, // turn 2: both at once
        { 0, 14 }, { 1, 14 }, { 0, 15 }, { 1, 15 }, { 0, 66 },
    };
    EXPECT_EQ(Sent({ 14, 15, 66 }), expected);
    EXPECT_EQ(setup_->result, 1u) << "the result is back in the field's script";
}

TEST_F(TurnControllerTest, AFightRunsTheWholeFightSteps)
{
    NewSetup(BATTLE_TYPE_TRAINER);
    AddFighter(0, 7);
    AddFighter(1, 16);
    WriteFlowScripts(5);

    Run(400);

    const std::vector<u8> steps = Steps();
    const auto fight = std::find(steps.begin(), steps.end(), 13);
    ASSERT_NE(fight, steps.end());
    // Searched from the first 13 onwards, so the 39 found closes that same fight.
    const auto end = std::find(fight, steps.end(), 39);
    ASSERT_NE(end, steps.end());
    // Step 21 comes up five times, matching the five scripts named in the message: 278, the move's
    // own, 1, 16 and 293.
    const std::vector<u8> expected { 13, 22, 21, 22, 21, 23, 24, 25, 26, 21, 27, 28, 21, 28, 21, 28, 30, 31, 33, 34,
        35, 36, 38, 39 };
    EXPECT_EQ(std::vector<u8>(fight, end + 1), expected)
        << "278, the move's script, the hit (sub-script 1), no damage, 16 and 293";
}

TEST_F(TurnControllerTest, ADoubleBattlesBackFromBattler2AsksBattlers0And2Again)
{
    NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    AddFighter(0, 7);
    AddFighter(0, 8);
    AddFighter(1, 16);
    AddFighter(1, 17);
    WriteFlowScripts(4);
    // Ten replies for the ten commands that battlers 0 and 2 get below. The 255 answers battler
    // 2's first command 14 and means back, so battler 0's three questions are asked again and need
    // their own 1, 1, 2.
    for (u32 reply : { 1u, 1u, 2u, 255u, 1u, 1u, 2u, 1u, 1u, 2u }) {
        BattleDisplay_QueueReply(reply);
    }

    Run(400);

    using Entry = std::pair<u32, u32>;
    const std::vector<Entry> firstTurn {
        { 1, 14 }, { 1, 15 }, { 1, 16 }, { 3, 14 }, { 3, 15 }, { 3, 16 }, // the AI side first
        { 0, 14 }, { 0, 15 }, { 0, 16 }, { 2, 14 },                       // battler 2 goes back
        { 0, 14 }, { 0, 15 }, { 0, 16 }, { 2, 14 }, { 2, 15 }, { 2, 16 },
    };
    const std::vector<Entry> sent = Sent({ 14, 15, 16 });
    ASSERT_GE(sent.size(), firstTurn.size());
    EXPECT_EQ(std::vector<Entry>(sent.begin(), sent.begin() + firstTurn.size()), firstTurn);
    EXPECT_EQ(setup_->result, 1u);
    const std::vector<u8> steps = Steps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 13), 4) << "four fights on turn 1";
}

} // namespace
