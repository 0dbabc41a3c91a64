// Wild, tree, trainer, demonstration and chosen-slot battles started by
// scripts, run through the overworld's battle starts against the battle
// application's seam (the fixture has no map, so the application runs
// inside the task): the result word while the battle runs and after it,
// what each setup was built with, the records counted, the grass radar, and
// the commands that have no task to run a battle in.
#include "game/battle/battle_app.h"
#include "game/battle/battle_services_stand_ins.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field_events/battles/battle_setup_fill.h"
#include "game/field_events/battles/battle_start.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_fixture.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/message_bank_builder.h"
#include "support/trainer_builder.h"
#include "support/scripted_battle.h"
#include "support/link_battle_partner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Length of the wait that follows the battle command in WriteBattle's script. While it lasts the
// script's task still exists, so RunResult can reach the result word after the battle has handed
// back.
constexpr u16 kAfterFrames = 5;

// What the battle application saw, read on its first frame.
struct SeenSetup {
    // Battles seen since the last Outcome, which clears it; a 1 therefore means exactly one battle
    // ran for that case.
    u32 starts;
    u32 battleType;
    u32 specialFlags;
    u32 terrain;
    u32 background;
    // Taken from entry 1 of the setup's trainer ids, the opposing side.
    u32 trainerId;
    u32 playerCount;
    u32 playerSpecies;
    u32 wildSpecies;
    u32 wildLevel;
    u32 wildForm;
    // The event value of the first opposing creature; of the four wild commands only
    // WildBattleFatefulFlagged is expected to set it.
    u32 wildMark;
};

// Battle is a plain function with no fixture to write to, so what it sees goes into these
// file-level variables.
SeenSetup sSeen;
u32 sResult = BATTLE_RESULT_WON;
// Index of the battle's last frame, counted from 0, so the battle lasts sFrames + 1 frames.
u32 sFrames = 0;
// Outcome does not clear this. It still holds the previous battle's value until the next battle
// ends, so read it only once sSeen.starts is above 0.
u32 sLastFrame = 0;

// A missing or empty party reads as 0, so a side without creatures fails a comparison in the test
// instead of being dereferenced.
u32 FirstValue(const Party *party, u32 field)
{
    if (party == nullptr || Party_GetCount(party) == 0) {
        return 0;
    }
    return Creature_GetValue(Party_GetCreature(party, 0), field, nullptr);
}

// Sees the battle's setup at its end: the frame its last turn ran in.
void Battle(const BattleSetup *setup)
{
    // The run count becomes an index from 0: a battle of four frames gives 3, the same number a
    // test passes to Outcome.
    sLastFrame = test::BattleRunFrames() - 1;
    {
        sSeen.starts++;
        sSeen.battleType = setup->battleType;
        sSeen.specialFlags = setup->specialFlags;
        sSeen.terrain = setup->terrain;
        sSeen.background = setup->background;
        sSeen.trainerId = setup->trainerIds[1];
        // Party 0 is the player's side and party 1 the opponent's. Only the first creature of each
        // is read, so an expected species also checks who leads.
        sSeen.playerCount = Party_GetCount(setup->parties[0]);
        sSeen.playerSpecies = FirstValue(setup->parties[0], CREATURE_VALUE_SPECIES);
        sSeen.wildSpecies = FirstValue(setup->parties[1], CREATURE_VALUE_SPECIES);
        sSeen.wildLevel = FirstValue(setup->parties[1], CREATURE_VALUE_LEVEL);
        sSeen.wildForm = FirstValue(setup->parties[1], CREATURE_VALUE_FORM);
        sSeen.wildMark = FirstValue(setup->parties[1], CREATURE_VALUE_EVENT);
    }
}

// Lets a unique_ptr release a setup through BattleSetup_Free, the counterpart of the
// BattleSetup_New in FieldTerrain.
struct SetupDeleter {
    void operator()(BattleSetup *setup) const { BattleSetup_Free(setup); }
};

// A test picks an ending with Outcome, writes script 1 with WriteBattle and runs it; the watcher
// then fills sSeen for comparison with the game records and the result word. Outcome has to come
// before the run, because it writes the scripted battle that the application plays.
class WildBattleCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        // Comes first because the lines below read save_, which belongs to the base fixture.
        test::ScriptFixture::SetUp();
        // The wild creatures are made from their species records.
        test::WriteCreatureDataTree({ .growthRate = 1 });
        // One identical name for each species: the tests compare numbers, so the names only have
        // to be readable.
        std::vector<test::Codes> names(test::kCreatureDataSpecies, test::GameText("Name"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) },
                { TRAINER_NAME_BANK, test::BuildMessageBank(std::vector<test::Codes>(8, test::GameText("Ivo")), 0x0618) },
                { 553, test::BuildMessageBank({ test::GameText("Lu"), test::GameText("Al") }, 0x0553) } });
        // Eight trainers, ids 0 to 7, matching the eight names above and the eight parties below.
        // A test that uses a higher trainer id needs all three lists extended.
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(8, test::TrainerRecord({})));
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<test::Bytes>(8, test::Bytes {}));
        // Species 7 is the player's only creature, which is why the wild battle cases expect
        // playerSpecies 7.
        const CreatureRecord own = test::MakeCreature({ .species = 7 });
        Party_AddCreature(SaveData_GetParty(save_), &own);
        // The default ending, a win in the fewest frames. Tests that never call Outcome
        // themselves, such as the tree battle, rely on it.
        Outcome(BATTLE_RESULT_WON, 0);
        test::WatchBattles(Battle);
        // The count is read back with BattleApp_CountStarts(false). It runs on across the cases of
        // a test, unlike sSeen.starts, which each Outcome clears.
        BattleApp_CountStarts(true);
        BattleServices_ResetCalls();
        records_ = SaveData_GetGameRecords(save_);
    }

    void TearDown() override
    {
        test::WatchBattles(nullptr);
        // The radar is a local variable of the test that installs it and is gone by now, so the
        // field must not carry the pointer into the base teardown.
        field_.grassRadar = nullptr;
        test::ScriptFixture::TearDown();
    }

    // The battle ends with the result in the frame after the given ones
    // (a scripted battle takes three frames at least).
    static void Outcome(u32 result, u32 frames)
    {
        sResult = result;
        // Raises short requests to the minimum, so sFrames matches what the battle really plays.
        // With a minimum of three frames, 0 and 1 both become 2, while 3 stays 3.
        sFrames = frames > test::kScriptedBattleMinFrames - 1 ? frames : test::kScriptedBattleMinFrames - 1;
        sSeen = {};
        // The script wants a number of frames and sFrames is the last index, hence the 1 added:
        // index 3 needs four frames.
        test::WriteScriptedBattle({ .outcome = result, .waits = test::WaitsForFrames(sFrames + 1) });
    }

    // Script 1: the battle command, then a wait that keeps the run alive.
    void WriteBattle(ScriptOp op, std::vector<u16> operands)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(op);
        // The operands follow the command as 16-bit words in the given order; { 25, 7 } after
        // WildBattle means species 25 at level 7. Nothing checks their number, so a wrong count
        // would shift the commands that follow.
        for (u16 operand : operands) {
            b.U16(operand);
        }
        b.Op(ScriptOp::WaitFrames).U16(kAfterFrames).Var(0x4000);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
    }

    // While a battle runs its task sits above the script's, and ScriptManager_GetCurrent gives
    // null. Climbing the parents reaches the root task, whose env is the script manager. The cast
    // is unchecked, so call this only for a run begun with ScriptManager_Start; with no task at
    // all it returns null.
    u32 *RunResult()
    {
        FieldTask *root = field_.task;
        while (root != nullptr && root->parent != nullptr) {
            root = root->parent;
        }
        if (root == nullptr) {
            return nullptr;
        }
        return static_cast<u32 *>(
            ScriptManager_GetFieldAddress(static_cast<ScriptManager *>(root->env), SCRIPT_FIELD_BATTLE_RESULT));
    }

    // Gives the run at most 400 frames. The assertion leaves only this helper, so after a failure
    // the calling test still goes on to its own checks.
    void RunToEnd()
    {
        ScriptManager_Start(&field_, 1, nullptr);
        RunUntilDone(400);
        ASSERT_FALSE(FieldSystem_HasTask(&field_));
    }

    // The terrain the field's own fill gives a wild battle here.
    u32 FieldTerrain()
    {
        // Asks the field's own fill instead of naming a number, so the expected terrain follows
        // whatever field the fixture sets up.
        std::unique_ptr<BattleSetup, SetupDeleter> setup(BattleSetup_New(HEAP_ID_BATTLE_SETUP, BATTLE_TYPE_WILD));
        BattleSetup_InitFromFieldSystem(setup.get(), &field_);
        return setup->terrain;
    }

    u32 Record(u32 id) { return GameRecords_Get(records_, id); }

    // Points into the save and is not owned here.
    GameRecords *records_ = nullptr;
};

TEST_F(WildBattleCommandsTest, ResultReadsZeroWhileTheBattleRunsAndItsCodeAfter)
{
    for (const u32 result : { BATTLE_RESULT_WON, BATTLE_RESULT_LOST, BATTLE_RESULT_DRAW_LOST, BATTLE_RESULT_CAUGHT }) {
        SCOPED_TRACE(result);
        Outcome(result, 3);
        WriteBattle(ScriptOp::WildBattle, { 25, 7 });
        ScriptManager_Start(&field_, 1, nullptr);
        *RunResult() = 0x55;
        Frame(); // the command starts the battle and yields
        // The word held 0x55 before this frame, so the 0 was written by the command and is not
        // just a fresh word.
        EXPECT_EQ(*RunResult(), 0u);
        int frames = 0;
        // A null current manager means the battle's task is on top; the loop ends once the script
        // is back in control. The limit of 100 keeps a stuck battle from hanging the test.
        while (ScriptManager_GetCurrent(&field_) == nullptr && frames++ < 100) {
            // Both conditions are needed. In the second round sLastFrame is still 3 from the first
            // battle and sFrames is 3 too, so without the starts check the word would go unread
            // during the whole battle.
            if (sSeen.starts == 0 || sLastFrame < sFrames) {
                EXPECT_EQ(*RunResult(), 0u) << "while the battle runs";
            }
            Frame();
        }
        ASSERT_NE(ScriptManager_GetCurrent(&field_), nullptr) << "the script goes on after the battle";
        // A capture's own script runs once more before the battle ends.
        EXPECT_EQ(sLastFrame, result == BATTLE_RESULT_CAUGHT ? 4u : 3u) << "the battle ran its frames";
        EXPECT_EQ(*RunResult(), result);
        RunUntilDone(20);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        // Wild battles take the same flow as single trainer battles, so the log shows the trainer
        // shape for both.
        EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_TRAINER);
        EXPECT_EQ(sSeen.wildSpecies, 25u);
        EXPECT_EQ(sSeen.wildLevel, 7u);
    }
    EXPECT_EQ(BattleApp_CountStarts(false), 4u);
}

TEST_F(WildBattleCommandsTest, EachWildBattleCommandBuildsItsSetupAndCountsRecordSeven)
{
    const u32 terrain = FieldTerrain();
    // If the field's own terrain were 23, the rows of the special command could not be told from
    // the ordinary ones.
    ASSERT_NE(terrain, 23u);
    struct Case {
        ScriptOp op;
        u16 species;
        u32 specialFlags;
        u32 terrain;
        u32 mark;
    };
    // The scripted battle's 487 takes its form from its held item: none here.
    const Case cases[] = {
        { ScriptOp::WildBattle, 25, 0, terrain, 0 },
        { ScriptOp::WildBattleFlagged, 25, 0x08, terrain, 0 },
        { ScriptOp::WildBattleFatefulFlagged, 25, 0x08, terrain, 1 },
        { ScriptOp::WildBattleSpecial, 487, 0xC8, 23, 0 },
        { ScriptOp::WildBattleSpecial, 25, 0xC8, 23, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<u16>(c.op));
        Outcome(BATTLE_RESULT_WON, 1);
        // The records keep growing from case to case in the same save, so each case compares with
        // the values just before its run.
        const u32 wild = Record(WILD_BATTLE_GAME_RECORD);
        const u32 trainer = Record(TRAINER_BATTLE_RECORD);
        WriteBattle(c.op, { c.species, 30 });
        RunToEnd();
        EXPECT_EQ(sSeen.starts, 1u);
        EXPECT_EQ(sSeen.battleType, BATTLE_TYPE_WILD);
        EXPECT_EQ(sSeen.specialFlags, c.specialFlags);
        EXPECT_EQ(sSeen.terrain, c.terrain);
        EXPECT_EQ(sSeen.wildSpecies, c.species);
        EXPECT_EQ(sSeen.wildLevel, 30u);
        EXPECT_EQ(sSeen.wildForm, 0u);
        EXPECT_EQ(sSeen.wildMark, c.mark);
        EXPECT_EQ(sSeen.playerSpecies, 7u);
        EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), wild + 1);
        EXPECT_EQ(Record(TRAINER_BATTLE_RECORD), trainer);
    }
    // One submission for each of the five rows; the calls were last reset in SetUp.
    EXPECT_EQ(BattleServices_GetCalls()->submitted, 5u) << "wild battles keep their ranking record";
}

TEST_F(WildBattleCommandsTest, TheWildAndTreeCommandsResetTheRadarAndTheOthersLeaveIt)
{
    struct Case {
        ScriptOp op;
        std::vector<u16> operands;
        bool resets;
    };
    const Case cases[] = {
        { ScriptOp::WildBattle, { 25, 5 }, true },
        { ScriptOp::WildBattleFlagged, { 25, 5 }, true },
        { ScriptOp::WildBattleFatefulFlagged, { 25, 5 }, true },
        { ScriptOp::WildBattleSpecial, { 25, 5 }, true },
        { ScriptOp::SpecialTreeBattle, {}, true },
        { ScriptOp::SingleTrainerBattle, { 3 }, false },
        { ScriptOp::CatchingDemoBattle, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<u16>(c.op));
        Outcome(BATTLE_RESULT_WON, 0);
        // A new radar for each case, with values other than 0, so that both a reset and an
        // untouched radar can be recognised.
        GrassRadar radar {};
        radar.active = 1;
        radar.chainCount = 7;
        field_.grassRadar = &radar;
        WriteBattle(c.op, c.operands);
        RunToEnd();
        // Detached before the local radar goes out of scope at the end of this round.
        field_.grassRadar = nullptr;
        EXPECT_EQ(sSeen.starts, 1u);
        EXPECT_EQ(radar.active, c.resets ? 0u : 1u);
        EXPECT_EQ(radar.chainCount, c.resets ? 0u : 7u);
    }
}

TEST_F(WildBattleCommandsTest, TrainerBattleCountsRecordEightAndPutsTheTrainerInSlotOne)
{
    Outcome(BATTLE_RESULT_DRAW_LOST, 0);
    WriteBattle(ScriptOp::SingleTrainerBattle, { 5 });
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    ASSERT_EQ(ScriptManager_GetCurrent(&field_), nullptr) << "the battle runs";
    EXPECT_EQ(*RunResult(), 0u);
    // The run's wait keeps it alive after the battle has handed back.
    for (int frame = 0; frame < 20 && ScriptManager_GetCurrent(&field_) == nullptr; ++frame) {
        Frame();
    }
    ASSERT_NE(ScriptManager_GetCurrent(&field_), nullptr);
    // 3 is the code given to Outcome at the top, passed on unchanged.
    EXPECT_EQ(*RunResult(), 3u) << "a loss is written before the task ends";
    RunUntilDone(20);
    EXPECT_EQ(sSeen.battleType, BATTLE_TYPE_TRAINER);
    EXPECT_EQ(sSeen.trainerId, 5u);
    EXPECT_EQ(Record(TRAINER_BATTLE_RECORD), 1u);
    EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), 0u);
    EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_TRAINER);
}

TEST_F(WildBattleCommandsTest, CatchingDemoFightsWithTheStartersCounterpartAndWritesNoResult)
{
    // The command picks the player's creature from the species in this variable: 387 leads to 393
    // below.
    Var(0x4030) = 387;
    WriteBattle(ScriptOp::CatchingDemoBattle, {});
    ScriptManager_Start(&field_, 1, nullptr);
    *RunResult() = 0x55;
    RunUntilDone(400);
    EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_DEMO);
    EXPECT_EQ(sSeen.battleType, BATTLE_TYPE_CATCH_DEMO);
    // The save's own party is not used: a single creature of species 393 fights, not the species 7
    // added in SetUp.
    EXPECT_EQ(sSeen.playerCount, 1u);
    EXPECT_EQ(sSeen.playerSpecies, 393u);
    EXPECT_EQ(sSeen.wildSpecies, 399u);
    EXPECT_EQ(sSeen.wildLevel, 2u);
    EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), 0u);
}

TEST_F(WildBattleCommandsTest, TreeBattleFightsOnBackgroundAndTerrainZeroAndCountsRecordSeven)
{
    u32 *result = nullptr;
    WriteBattle(ScriptOp::SpecialTreeBattle, {});
    ScriptManager_Start(&field_, 1, nullptr);
    result = RunResult();
    RunUntilDone(400);
    EXPECT_EQ(*result, BATTLE_RESULT_WON);
    // Terrain and background are expected to be 0, which a cleared sSeen holds as well. This check
    // shows that they were read from a real setup.
    EXPECT_EQ(sSeen.starts, 1u);
    EXPECT_EQ(sSeen.specialFlags, 0x02u);
    EXPECT_EQ(sSeen.terrain, 0u);
    EXPECT_EQ(sSeen.background, 0u);
    EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), 1u);
}

TEST_F(WildBattleCommandsTest, ChosenSlotsBattleUsesThoseCreaturesAndFreesTheMenuBlock)
{
    Party *party = SaveData_GetParty(save_);
    // Drops the species 7 from SetUp, so slots 1, 2 and 3 hold species 1, 4 and 7.
    Party_Init(party);
    for (u32 species : { 1u, 4u, 7u }) {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        Party_AddCreature(party, &creature);
    }
    struct Case {
        std::array<u8, 3> chosen;
        u32 count;
        u32 first;
    };
    // Slots count from 1; one past the party is left out; none at all
    // keeps the whole party.
    const Case cases[] = { { { 3, 1, 0 }, 2, 7 }, { { 2, 0, 0 }, 1, 4 }, { { 9, 2, 0 }, 1, 4 }, { { 0, 0, 0 }, 3, 1 } };
    // The order of choice is kept: { 3, 1, 0 } sends slot 3 first, so species 7 leads a party of
    // two. In { 9, 2, 0 } the 9 is past the party, which leaves slot 2 alone, species 4.
    for (const Case &c : cases) {
        // Each case expects exactly one link win, so the calls are cleared for every round.
        BattleServices_ResetCalls();
        Outcome(BATTLE_RESULT_WON, 0);
        test::LinkBattlePartner partner;
        WriteBattle(ScriptOp::BattleWithChosenSlots, {});
        // Counted before the run and the menu block exist; the same count at the end shows that
        // both were released.
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
        ScriptManager_Start(&field_, 1, nullptr);
        PartyMenuArgs *args = PartyMenuArgs_New(HEAP_ID_FIELD, save_, &field_, 0, 0);
        ASSERT_NE(args, nullptr);
        std::copy(c.chosen.begin(), c.chosen.end(), args->selection);
        // Hands the block to the running script, which frees it from then on; the test must not.
        // The script has to be started first, because the block is held by its manager.
        ASSERT_TRUE(ScriptAppArgs_Hold(ScriptManager_GetCurrent(&field_), SCRIPT_APP_PARTY_MENU, args));
        // The link battle's wait screen fades in through the main task list;
        // its versus and results screens fade through the wipe.
        for (int frames = 0; FieldSystem_HasTask(&field_) && frames < 1500; frames++) {
            // Field, main task list, wipe and partner each advance once per round. Leave one out
            // and the screens that depend on it never finish, so the loop runs to its limit.
            Frame();
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            partner.Frame();
        }
        EXPECT_FALSE(FieldSystem_HasTask(&field_)) << "the battle and its screens ended";
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks);
        EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_LINK);
        EXPECT_EQ(sSeen.battleType, 5u);
        EXPECT_EQ(sSeen.playerCount, c.count);
        EXPECT_EQ(sSeen.playerSpecies, c.first);
        EXPECT_EQ(BattleServices_GetCalls()->linkWins, 1u) << "the link record counts the win";
    }
}

TEST_F(WildBattleCommandsTest, WithoutATaskOrAMenuBlockNoBattleStarts)
{
    const std::pair<ScriptOp, std::vector<u16>> commands[] = { { ScriptOp::WildBattle, { 25, 7 } },
        { ScriptOp::SingleTrainerBattle, { 3 } }, { ScriptOp::CatchingDemoBattle, {} },
        { ScriptOp::SpecialTreeBattle, {} } };
    for (const auto &[op, operands] : commands) {
        WriteBattle(op, operands);
        // Runs the script inside the call without a field task, so each of the four commands logs
        // that it has nothing to hand its battle to.
        FieldSystem_RunScriptNow(&field_, 1);
    }
    EXPECT_EQ(LogCount("no field task to hand a flow to"), 4u);
    // This one does get a task, but nobody holds a menu block for it, which is the other way a
    // battle is refused.
    WriteBattle(ScriptOp::BattleWithChosenSlots, {});
    RunToEnd();
    EXPECT_EQ(BattleApp_CountStarts(false), 0u);
    EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), 0u);
    EXPECT_EQ(Record(TRAINER_BATTLE_RECORD), 0u);
    EXPECT_EQ(LogCount("no party menu block"), 1u);
}

} // namespace
