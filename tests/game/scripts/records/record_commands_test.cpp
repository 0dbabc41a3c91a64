// Saved records from scripts: the seal stock and its limits, seal kinds,
// capsule numbers, index counts and ratings, the starter, the save's four
// states, the extra areas, the watch and its applets, and the day's
// outbreak. Out-of-range kinds, slots and applets answer 0 and change
// nothing.
#include "game/data/blocks/block_access.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/map/map_events.h"
#include "game/field_events/encounters/swarm.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Drives the script commands for saved records and checks both their answers and the save blocks
// behind them. SetUp keeps pointers to the capsule and watch blocks, which tests fill directly
// before running a script and inspect afterwards. RunNow finishes a script in one call; receiving
// the watch needs frames and goes through the script manager instead. Refused requests are mostly
// checked by copying the whole block first and comparing its bytes after the run.
class RecordCommandsTest : public test::ScriptFixture {
protected:
    // The base fixture goes first because save_ belongs to it and both pointers are looked up
    // through save_.
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        capsules_ = SaveData_GetBallCapsules(save_);
        watch_ = SaveData_GetWatchSaveData(save_);
    }

    // Adds no End: scripts run through here must already carry their own. In return the builder
    // stays unchanged and can be run again, as the save state test does.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    // Places n seals of the kind on the capsules, from capsule 0 on.
    void Place(u32 kind, u32 n)
    {
        for (u32 c = 0; c < BALL_CAPSULE_COUNT && n > 0; ++c) {
            for (SealPlacement &placement : capsules_->capsules[c].placements) {
                // Seal 0 marks an empty placement. Taken placements are skipped, so calls for
                // several kinds add up instead of overwriting one another.
                if (n > 0 && placement.seal == 0) {
                    placement.seal = static_cast<u8>(kind);
                    --n;
                }
            }
        }
        // Fails when the capsules have too few empty placements. A fatal assertion leaves only
        // this helper, so the calling test carries on.
        ASSERT_EQ(n, 0u);
    }

    // Asks through a script of its own, replacing the map scripts written before and using 0x4000.
    // The variable starts at 0x7777, so an answer of 0 has to be written by the command.
    u16 SealCount(u16 kind)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::GetSealCount).Value(kind).Var(0x4000);
        b.Op(ScriptOp::End);
        Var(0x4000) = 0x7777;
        RunNow(b);
        return Var(0x4000);
    }

    // The test map's header, also under the given maps, plus more rows.
    void SetHeaders(std::vector<u32> asTestMap, std::vector<std::pair<u32, test::MapHeaderRow>> rows = {})
    {
        test::MapHeaderRow other;
        test::MapHeaderRow map = other;
        map.scriptFileId = test::kMapScriptFile;
        map.messageBankId = test::kMapMessageBank;
        map.initScriptFileId = test::kMapInitScripts;
        map.eventDataId = 1;
        // The script test map is added to whatever the caller lists, so it keeps its script and
        // message files when the table is replaced.
        asTestMap.push_back(static_cast<u32>(test::kScriptTestMap));
        for (u32 id : asTestMap) {
            rows.emplace_back(id, map);
        }
        // The table goes into a fixture member because MapHeader_SetTables is handed a pointer to
        // its data; a local vector would be gone when this method returns.
        headers_ = test::BuildMapHeaderTable(other, rows);
        MapHeader_SetTables(headers_.data(), nullptr);
    }

    BallCapsules *capsules_ = nullptr;
    WatchSaveData *watch_ = nullptr;
};

// A change is applied whole or not at all. With 90 placed and 5 held, adding 4 gives 99 and goes
// through, while adding 5 gives 100 and leaves the 5 as they were.
TEST_F(RecordCommandsTest, AddSealsKeepsTheStockAtOrAboveZeroAndTheTotalBelowOneHundred)
{
    struct Case {
        u32 placed;
        u8 stock;
        s16 delta;
        u8 after;
    };
    const Case cases[] = {
        { 90, 5, 5, 5 },    // 90 + 5 + 5 reaches 100
        { 90, 5, 4, 9 },
        { 0, 2, -3, 2 },    // would go below 0
        { 0, 2, -2, 0 },
        { 10, 3, -3, 0 },   // placed seals are not taken
        { 0, 0, 99, 99 },
        { 0, 0, 100, 0 },
        { 0, 50, -32768, 50 },
        { 0, 1, 32767, 1 },
    };
    const u16 kind = 17;
    for (const Case &c : cases) {
        // The unary plus turns the u8 into an int, so the message shows a number instead of a
        // character.
        SCOPED_TRACE(testing::Message() << c.placed << " placed, " << +c.stock << " held, delta " << c.delta);
        *capsules_ = {};
        Place(kind, c.placed);
        // Kinds start at 1 and the stock array at 0, hence kind - 1.
        capsules_->caseCounts[kind - 1] = c.stock;
        ScriptBuilder b;
        b.Script();
        // A negative delta travels as its 16-bit pattern: -3 is written as 0xFFFD.
        b.Op(ScriptOp::AddSeals).Value(kind).Value(static_cast<u16>(c.delta));
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(capsules_->caseCounts[kind - 1], c.after);
        // The count covers placed and held seals together, for example 90 + 9 = 99 in the second
        // case.
        EXPECT_EQ(SealCount(kind), c.placed + c.after);
    }
}

TEST_F(RecordCommandsTest, SealKindsOutsideOneToEightyAnswerZeroAndChangeNothing)
{
    *capsules_ = {};
    // Fills the first and last kinds, 1 and 80, the neighbours that an off-by-one index would
    // touch.
    capsules_->caseCounts[0] = 4;
    capsules_->caseCounts[79] = 6;
    const BallCapsules before = *capsules_;
    for (u16 kind : { 0, 81, 0xFFFF }) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(SealCount(kind), 0u);
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::AddSeals).Value(kind).Value(5);
        // Taking away is tried as well as adding, so a bad kind is tested in both directions.
        b.Op(ScriptOp::AddSeals).Value(kind).Value(static_cast<u16>(-1));
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(std::memcmp(&before, capsules_, sizeof before), 0);
    }
    // The kinds at both ends of the range still answer with their own stock.
    EXPECT_EQ(SealCount(1), 4u);
    EXPECT_EQ(SealCount(80), 6u);
}

TEST_F(RecordCommandsTest, CountSealKindsCountsKindsHeldPlacedOrBoth)
{
    struct Case {
        std::vector<u32> held;
        std::vector<u32> placed;
        u16 kinds;
    };
    // In the fourth case 5 is held, 7 is placed and 9 is both, which makes three kinds.
    const Case cases[] = {
        { {}, {}, 0 },
        { { 5 }, {}, 1 },
        { {}, { 7 }, 1 },          // every seal of the kind is on a capsule
        { { 5, 9 }, { 7, 9 }, 3 }, // kind 9 both held and placed counts once
        { { 1, 80 }, { 80 }, 2 },
    };
    for (const Case &c : cases) {
        *capsules_ = {};
        for (u32 kind : c.held) {
            capsules_->caseCounts[kind - 1] = 2;
        }
        for (u32 kind : c.placed) {
            Place(kind, 1);
        }
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::CountSealKinds).Var(0x4000);
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.kinds);
    }
}

TEST_F(RecordCommandsTest, CapsuleOfAPartyCreatureIsItsLowByteAndZeroPastTheParty)
{
    Party *party = SaveData_GetParty(save_);
    Party_Init(party);
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    // The value is wider than a byte on purpose: of 0x0107 the command should report 7.
    const u32 capsule = 0x0107;
    Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE_ID, &capsule);
    Party_AddCreature(party, &creature);
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GetPartyCreatureCapsule).Value(0).Var(0x4000);
    // The party holds one creature, so slot 1 is just past it.
    b.Op(ScriptOp::GetPartyCreatureCapsule).Value(1).Var(0x4001);
    b.Op(ScriptOp::GetPartyCreatureCapsule).Value(6).Var(0x4002);
    b.Op(ScriptOp::End);
    Var(0x4001) = 0x7777;
    Var(0x4002) = 0x7777;
    RunNow(b);
    // The expected number is read back from the record and masked. The check that follows rules
    // out a match that comes about merely because both sides are 0.
    EXPECT_EQ(Var(0x4000), Creature_GetValue(&creature, CREATURE_VALUE_CAPSULE_ID, nullptr) & 0xFF);
    EXPECT_NE(Var(0x4000), 0u);
    EXPECT_EQ(Var(0x4001), 0u);
    EXPECT_EQ(Var(0x4002), 0u);
}

// The same script runs four times, and every step builds on the state the last one left, so the
// order cannot be changed. The answers are 1 with nothing saved, 3 right after saving, 2 once the
// boxes have changed and 0 for a new game over an existing save.
TEST_F(RecordCommandsTest, SaveStateGivesItsFourAnswersInOrder)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GetSaveState).Var(0x4000);
    b.Op(ScriptOp::End);
    // A fresh container: nothing saved yet.
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 1u);
    // The later answers depend on a stored save, so the test stops here if saving fails.
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 3u);
    SaveData_MarkBoxesChanged();
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 2u);
    // A new game over the saved one would overwrite it.
    SaveData_Clear(save_);
    // vars_ is a pointer kept by the fixture, so it is looked up again after the save has been
    // cleared.
    vars_ = SaveData_GetVarsFlags(save_);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0u);
}

TEST_F(RecordCommandsTest, SaveGameAnswersOneAndLeavesNothingUnsaved)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GetSaveState).Var(0x4000);
    // Saves between the two state questions, so one run shows the state going from 1, nothing
    // saved, to 3, saved and unchanged.
    b.Op(ScriptOp::SaveGame).Var(0x4001);
    b.Op(ScriptOp::GetSaveState).Var(0x4002);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 1u);
    EXPECT_EQ(Var(0x4001), 1u);
    EXPECT_EQ(Var(0x4002), 3u);
}

TEST_F(RecordCommandsTest, IndexCountsRatingsAndTheStarter)
{
    test::WriteCreatureDataTree({ .growthRate = 1 });
    // Regional numbers 1 and 2.
    test::WriteGameArchive(145, { test::RegionalIndexMember({ 4, 7 }) });
    IndexProgress *progress = SaveData_GetIndexProgress(save_);
    // All three species are seen, and 1 and 4 are caught. Species 1 is not in the regional list,
    // so the regional counts are 2 seen (4 and 7) and 1 caught (4), against 3 and 2 overall.
    for (u32 species : { 1u, 4u, 7u }) {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        IndexProgress_MarkSeen(progress, &creature);
        if (species != 7) {
            IndexProgress_MarkCaught(progress, &creature);
        }
    }
    // The starter command answers with variable 0x4030, which is filled here by hand.
    Var(0x4030) = 390;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CountSeen).Var(0x4000);
    b.Op(ScriptOp::CountCaught).Var(0x4001);
    b.Op(ScriptOp::CountSeenRegional).Var(0x4002);
    b.Op(ScriptOp::CountCaughtRegional).Var(0x4003);
    // The byte picks which rating is asked for: the same index gives 22 for 1 and 6 for 0.
    b.Op(ScriptOp::GetIndexRating).U8(1).Var(0x4004);
    b.Op(ScriptOp::GetIndexRating).U8(0).Var(0x4005);
    b.Op(ScriptOp::GetStarterSpecies).Var(0x4006);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 3u);
    EXPECT_EQ(Var(0x4001), 2u);
    EXPECT_EQ(Var(0x4002), 2u);
    EXPECT_EQ(Var(0x4003), 1u);
    EXPECT_EQ(Var(0x4004), 22u); // fewer than 40 caught
    EXPECT_EQ(Var(0x4005), 6u);  // up to 15 seen
    EXPECT_EQ(Var(0x4006), 390u);
}

TEST_F(RecordCommandsTest, ExtraSaveAreasAreReadyOnceInitialised)
{
    ScriptBuilder b;
    b.Script();
    // Asked before and after the init command in one script, so the change from 0 to 1 can be put
    // down to that command.
    b.Op(ScriptOp::AreExtraSaveAreasReady).Var(0x4000);
    b.Op(ScriptOp::InitExtraSaveAreas);
    b.Op(ScriptOp::AreExtraSaveAreasReady).Var(0x4001);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0u);
    EXPECT_EQ(Var(0x4001), 1u);
}

TEST_F(RecordCommandsTest, UnlockWatchAppletMarksItOnceAndAppletThreeStartsTheStepCounter)
{
    struct Case {
        u16 applet;
        u32 count;
        bool stepsRunning;
        u16 has;
    };
    // A new watch has applet 0.
    const Case cases[] = {
        { 3, 2, true, 1 },
        { 5, 2, false, 1 },
        { 0, 1, false, 1 },  // already there
        { 24, 2, false, 1 },
        { 25, 1, false, 0 }, // past the last applet
        { 0xFFFF, 1, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.applet);
        // Cases must not build on one another, so the watch returns to its starting state with one
        // applet.
        WatchSaveData_Init(watch_);
        const WatchSaveData fresh = *watch_;
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::UnlockWatchApplet).Value(c.applet);
        b.Op(ScriptOp::HasWatchApplet).Value(c.applet).Var(0x4000);
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(watch_->appletCount, c.count);
        // Applet 3 is the one case that sets this bit; 5 and 24 are added without it.
        EXPECT_EQ((watch_->flags & WATCH_FLAG_STEPS_RUNNING) != 0, c.stepsRunning);
        EXPECT_EQ(Var(0x4000), c.has);
        // A refused applet must leave the whole block as it was, not just the count.
        if (c.has == 0) {
            EXPECT_EQ(std::memcmp(&fresh, watch_, sizeof fresh), 0);
        }
    }
}

TEST_F(RecordCommandsTest, AppletsAreNotAddedOnceTwentyFiveAreCounted)
{
    WatchSaveData_Init(watch_);
    // The count is forced to 25 while applet 3 is still missing, so the refusal can come only from
    // the count and not from the applet being there already.
    watch_->appletCount = 25;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::UnlockWatchApplet).Value(3);
    b.Op(ScriptOp::HasWatchApplet).Value(3).Var(0x4000);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0u);
    EXPECT_EQ(watch_->appletCount, 25u);
    EXPECT_EQ(watch_->flags & WATCH_FLAG_STEPS_RUNNING, 0u);
}

// Receiving the watch spans several frames, so the script starts as a field task. After one frame
// it has stored the first answer and handed over to the flow; the second HasWatch runs when the
// flow has ended.
TEST_F(RecordCommandsTest, ReceivingTheWatchSetsItsOwnedBitAfterTheFlowRuns)
{
    WatchSaveData_Init(watch_);
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::HasWatch).Var(0x4000);
    b.Op(ScriptOp::ReceiveWatch);
    b.Op(ScriptOp::HasWatch).Var(0x4001);
    b.Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    EXPECT_EQ(Var(0x4000), 0u);
    EXPECT_EQ(ScriptManager_GetCurrent(&field_), nullptr) << "the flow runs as the script's child";
    // The flow and the rest of the script must finish within the 60-frame limit.
    EXPECT_LT(RunUntilDone(60), 60);
    EXPECT_EQ(Var(0x4001), 1u);
    EXPECT_EQ(WatchSaveData_HasWatch(watch_), 1u);
}

TEST_F(RecordCommandsTest, OutbreakTakesTheSecondSeedsMapAndItsSwarmSpecies)
{
    test::MapHeaderRow swarm;
    // Points map 350 at member 1 of the encounter archive, whose swarm species is 399. The other
    // maps keep the default header and give species 0.
    swarm.encounterDataId = 1;
    SetHeaders({}, { { 350, swarm } });
    std::vector<u8> encounters(MAP_EVENTS_ENCOUNTER_SIZE);
    test::PutU32(encounters, SWARM_SPECIES_OFFSET, 399);
    test::WriteGameArchive(ARCHIVE_ID_ENCOUNTERS, { {}, encounters });
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save_);
    struct Case {
        u32 seed;
        u16 map;
        u16 species;
    };
    // 25 and 3 pick the fourth map (350), 21 the last, 0 the first.
    for (const Case c : { Case { 25, 350, 399 }, Case { 3, 350, 399 }, Case { 21, 203, 0 }, Case { 0, 342, 0 } }) {
        SCOPED_TRACE(c.seed);
        // The first seed holds a fixed 7 in all cases, so the changing answers must come from the
        // second. Seeds 25 and 3 meet because the list ends at index 21: 25 % 22 is 3.
        block->randomSeeds[0] = 7;
        block->randomSeeds[1] = c.seed;
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::GetOutbreak).Var(0x4000).Var(0x4001);
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.map);
        EXPECT_EQ(Var(0x4001), c.species);
    }
}

TEST_F(RecordCommandsTest, SpecialTreeCommandsOnAMapWithoutATreeDoNothing)
{
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save_);
    const SpecialEncounters before = *block;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::PrimeSpecialTree);
    b.Op(ScriptOp::StopSpecialTreeAnimation);
    b.Op(ScriptOp::GetSpecialTreeState).Var(0x4000);
    b.Op(ScriptOp::End);
    RunNow(b);
    // With no tree on the map the state is 1, the same answer an unprimed tree gives.
    EXPECT_EQ(Var(0x4000), 1u);
    EXPECT_EQ(std::memcmp(&before, block, sizeof before), 0);
}

TEST_F(RecordCommandsTest, PrimingTheTreeOfTheMapStartsItsDayLongWait)
{
    // Map 349 gets the test map's header, so the script written for the test can still be loaded
    // once the player's location changes.
    SetHeaders({ 349 });
    location_.mapId = 349; // tree 1's map; tree 0 was the last primed
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GetSpecialTreeState).Var(0x4000);
    b.Op(ScriptOp::PrimeSpecialTree);
    b.Op(ScriptOp::GetSpecialTreeState).Var(0x4001);
    b.Op(ScriptOp::End);
    RunNow(b);
    // The state is 1 before priming and 2 afterwards, within the same script.
    EXPECT_EQ(Var(0x4000), 1u);
    EXPECT_EQ(Var(0x4001), 2u);
    // The wait is kept in minutes: 24 hours of 60 make 1440. Reading tree 1 also shows that the
    // map, not the last primed tree, chose the entry.
    EXPECT_EQ(SpecialEncounters_GetTree(SaveData_GetSpecialEncounters(save_), 1)->minutes, 1440u);
    location_.mapId = test::kScriptTestMap;
}

} // namespace
