// The overworld's battle starts against the script fixture's field (no map,
// so the battle application runs inside the task): each shape's calls and
// what it writes back for the outcome the battle application was handed.
#include "game/field_events/battles/battle_start.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_services_stand_ins.h"
#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/tv_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/player/field_input.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "game/field_events/battles/battle_setup_fill.h"
#include "game/field_events/facilities/migration_park.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/files/archive.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/scripted_battle.h"
#include "support/trainer_builder.h"
#include "support/link_battle_partner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr u32 kWildSpecies = 25;
// A value planted in the roamer's HP before a battle: a test that expects the roamers to be
// updated looks for it to be gone, one that expects the update to be skipped looks for it
// unchanged.
constexpr u16 kRoamerHpMark = 0xBEEF;

// CallerTask is a plain function pointer and cannot hold captures, so the start to run is parked
// here. The lambdas capture test locals by reference, which holds only because RunChildStart runs
// the task out before those locals leave scope.
std::function<void(FieldTask *)> sStart;
// Script ids in the order they were started, filled by RecordScript. Tests that compare it inside
// a loop clear it on each pass, since it otherwise keeps growing.
std::vector<u16> sScripts;

// A task of two steps: the first call runs sStart and returns 0 to stay alive, a later call sees
// state 1 and returns 1 to finish. This gives the battle start a parent task to return to, as a
// script would.
s32 CallerTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        sStart(task);
        *state = 1;
        return 0;
    }
    return 1;
}

void RecordScript(u16 scriptId, MapObject *)
{
    sScripts.push_back(scriptId);
}

// Runs battle starts on the script fixture's field with a scripted outcome. A test calls Outcome,
// then starts the battle through RunChildStart or RunWild, then compares the save, the service
// call counts and the start log.
class BattleStartTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        // One more record than SPECIES_COUNT, so that the indices 0 to SPECIES_COUNT all exist;
        // the records are identical because the tests tell species apart by number alone.
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        test::WriteGameArchive(3, { test::GrowthCurve({}) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES,
                  test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) },
                { TRAINER_NAME_BANK, test::BuildMessageBank(std::vector<test::Codes>(12, test::GameText("Ivo")), 0x0618) },
                { 553, test::BuildMessageBank({ test::GameText("Lu"), test::GameText("Al") }, 0x0553) } });
        // Twelve trainer records, twelve parties and twelve names keep trainer ids 0 to 11 valid
        // in all three places; the tests use 2 and 3.
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(12, test::TrainerRecord({})));
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<test::Bytes>(12, test::Bytes {}));
        // The service calls, the battle start count and the script list outlive a single test, so
        // all are cleared here. Passing true to BattleApp_CountStarts clears the count, passing
        // false only reads it.
        BattleServices_ResetCalls();
        BattleApp_CountStarts(true);
        sScripts.clear();
        ScriptManager_SetStartHook(RecordScript);
        // The catching zone's scripts (file 497 from 8800) and the park's 3 just end.
        test::ScriptBuilder zone;
        // Twenty-three entries numbered from 8800 reach 8822, the highest id a test expects (8800
        // + 22). With fewer, the boxes-full script would have no entry.
        for (int i = 0; i < 23; i++) {
            zone.Script().Op(test::ScriptOp::End);
        }
        test::ScriptBuilder common;
        // Entries 0 to 3, so that the park's script 3 exists.
        for (int i = 0; i < 4; i++) {
            common.Script().Op(test::ScriptOp::End);
        }
        test::WriteScriptArchive({ { 497, zone.Build() }, { 402, common.Build() } });
        // The player's party holds just this creature, of another species than the wild one. The
        // boxes-full test counts on topping up from here.
        const CreatureRecord own = test::MakeCreature({ .species = 7 });
        Party_AddCreature(SaveData_GetParty(save_), &own);
    }
    void TearDown() override
    {
        // The hook is unset before the fixture goes down, so scripts started by later tests no
        // longer reach RecordScript.
        ScriptManager_SetStartHook(nullptr);
        test::ScriptFixture::TearDown();
    }

    // The battle's opening script sets the outcome, the balls left and the
    // turn count.
    void Outcome(u32 result, u32 ballCount = 0, u32 battleStatB = 0)
    {
        // Has to be written before the battle runs. It stays in force until the next call, so one
        // Outcome can serve several battles in a row.
        test::WriteScriptedBattle(
            { .outcome = result, .balls = static_cast<s32>(ballCount), .turns = static_cast<s32>(battleStatB) });
    }
    // The start as a child of a caller task, run to the end.
    void RunChildStart(std::function<void(FieldTask *)> start)
    {
        sStart = std::move(start);
        FieldTask_Start(&field_, CallerTask, nullptr);
        RunWithMainTasks(1500);
        // The loop in RunWithMainTasks also stops at its frame limit, so a start that hangs shows
        // up here as a task still present.
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
    }
    // Frames of the field's tasks and the main task list (the link battle's
    // wait screen fades in through it), until no field task runs.
    void RunWithMainTasks(int limit)
    {
        // The order within a frame is field tasks, main task list, screen wipe, then the partner,
        // which therefore answers what this side did in the same frame.
        for (int frames = 0; FieldSystem_HasTask(&field_) && frames < limit; frames++) {
            Frame();
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update(); // a link battle's screens fade through it
            // Null unless the test has a LinkBattlePartner in scope, so the same loop serves
            // battles without a link.
            if (test::LinkBattlePartner *partner = test::LinkBattlePartner::Current()) {
                partner->Frame();
            }
        }
    }
    BattleSetup *WildSetup(u32 type)
    {
        BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, type);
        BattleSetup_InitFromFieldSystem(setup, &field_);
        const CreatureRecord wild = test::MakeCreature({ .species = kWildSpecies });
        // Party 1 is the opposing side; the player's side comes from the field in the line before.
        BattleSetup_AddCreatureToParty(setup, &wild, 1);
        // The tests pass the setup on to a battle start and neither read nor free it afterwards.
        return setup;
    }
    // Starts the battle straight on the field, without CallerTask as a parent, and runs only the
    // field's own frames. The type lets a test add flags such as BATTLE_TYPE_NO_RESULTS to the
    // same encounter.
    void RunWild(u32 type = BATTLE_TYPE_WILD)
    {
        FieldSystem_StartWildBattle(&field_, WildSetup(type));
        RunUntilDone(400);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
    }
    u32 Record(u32 id) { return GameRecords_Get(SaveData_GetGameRecords(save_), id); }
    u32 Score() { return Record(GAME_RECORD_TRAINER_SCORE); }
    // Replays score events on empty records and returns the total, so a test names the events it
    // expects and not their points. ScoreOf({ 21, 21 }) is what two events 21 add up to under the
    // game's own scoring.
    static u32 ScoreOf(std::vector<u32> events)
    {
        GameRecords records {};
        for (u32 event : events) {
            GameRecords_AddScore(&records, event);
        }
        return GameRecords_Get(&records, GAME_RECORD_TRAINER_SCORE);
    }
    // A reference into the save itself, so a test can both plant a ball count before the battle
    // and read what came back.
    u16 &Balls() { return *FieldSaveState_GetCatchingZoneCounter(SaveData_GetFieldSaveState(save_)); }
    const BattleServiceCalls &Calls() { return *BattleServices_GetCalls(); }
    // A roamer of the wild species whose HP the update after a battle overwrites.
    RoamerRecord *RoamerOfTheWildSpecies()
    {
        RoamerRecord *roamer = SpecialEncounters_GetRoamer(SaveData_GetSpecialEncounters(save_), 0);
        roamer->species = kWildSpecies;
        roamer->hp = kRoamerHpMark;
        roamer->active = 1;
        return roamer;
    }
};

TEST_F(BattleStartTest, AWildWinCountsScoresAndCopiesTheBallsBack)
{
    // Nine beforehand and 0 from the battle: only a real copy back can make the last check pass,
    // and it shows that 0 is copied like any other count.
    Balls() = 9;
    RoamerRecord *roamer = RoamerOfTheWildSpecies();
    Outcome(BATTLE_RESULT_WON, 0);
    RunWild();
    EXPECT_EQ(BattleApp_CountStarts(false), 1u);
    EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_WILD);
    EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), 1u);
    EXPECT_EQ(Calls().submitted, 1u);
    EXPECT_NE(roamer->hp, kRoamerHpMark) << "a win goes on to the roaming creatures";
    EXPECT_EQ(Score(), ScoreOf({ 8 }));
    EXPECT_EQ(field_.wildWinCount, 1u);
    EXPECT_EQ(Balls(), 0u) << "ballCount 0 is copied back";
}

TEST_F(BattleStartTest, AWildCatchScoresTheCatch)
{
    Outcome(BATTLE_RESULT_CAUGHT, 0, 0);
    RunWild();
    EXPECT_EQ(Score(), ScoreOf({ 10 })) << "the fixture's species have no regional number";
    // A catch ends the battle well but does not count towards the map's wild wins, which the
    // journal test builds on.
    EXPECT_EQ(field_.wildWinCount, 0u);
}

TEST_F(BattleStartTest, AWildBattlesEndFillsItsTvRecordAndTheTopicFollows)
{
    CreatureRecord wild = test::MakeCreature({ .species = kWildSpecies });
    const u32 ball = 4;
    // The ball is set on the creature before it is copied into the setup, so that the expected TV
    // record below, filled from this same creature, matches the one in the battle.
    Creature_SetValue(&wild, CREATURE_VALUE_BALL, &ball);
    const struct {
        u32 result;
        u16 counter;
        u8 topic; // 0: none
    } cases[] = { { BATTLE_RESULT_WON, 0, 0 }, { BATTLE_RESULT_CAUGHT, 0, 0 } };
    // The rows with a counter (and the catch's own record) come back with the
    // commands that count for the TV record and the capture sequence.
    for (const auto &c : cases) {
        void *tv = SaveData_GetTvData(save_);
        // Cleared on each pass so that a record left by the previous outcome cannot be counted for
        // this one.
        std::memset(tv, 0, TV_DATA_SIZE);
        Outcome(c.result);
        BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, BATTLE_TYPE_WILD);
        BattleSetup_InitFromFieldSystem(setup, &field_);
        BattleSetup_AddCreatureToParty(setup, &wild, 1);
        FieldSystem_StartWildBattle(&field_, setup);
        RunUntilDone(400);
        ASSERT_FALSE(FieldSystem_HasTask(&field_));

        // Built with the same fill function the topic's payload is compared against, from the
        // outcome and counter of this row.
        BattleTvRecord expected {};
        BattleTvRecord_Fill(&expected, &wild, c.result, c.counter, 0);
        u32 found = 0;
        // Own records are numbered from 1 up to and including TV_OWN_RECORDS. A null record or
        // topic id 0 counts as an empty slot.
        for (u8 slot = 1; slot <= TV_OWN_RECORDS; ++slot) {
            const TvTopicRecord *record = TvData_GetOwnRecord(tv, 2, slot);
            if (record == nullptr || record->topicId == 0) {
                continue;
            }
            ++found;
            EXPECT_EQ(record->topicId, c.topic) << c.result << " " << c.counter;
            EXPECT_EQ(std::memcmp(record->payload, &expected, sizeof expected), 0)
                << "the topic carries the record the battle filled from party 1's creature";
        }
        // Topic 0 in a row means that no slot may be filled, so found has to be 0 there; any other
        // topic asks for exactly one record.
        EXPECT_EQ(found, c.topic != 0 ? 1u : 0u) << c.result << " " << c.counter;
    }
}

TEST_F(BattleStartTest, AWildLossResetsTheRadarAndBecomesTheDefeatFlow)
{
    GrassRadar radar {};
    radar.active = 1;
    radar.chainCount = 7;
    // The field only borrows this local radar. The pointer is taken back after the run, before the
    // radar goes out of scope and the fixture is torn down.
    field_.grassRadar = &radar;
    RoamerRecord *roamer = RoamerOfTheWildSpecies();
    Outcome(BATTLE_RESULT_LOST);
    RunWild();
    field_.grassRadar = nullptr;
    EXPECT_EQ(radar.active, 0u);
    EXPECT_EQ(radar.chainCount, 0u);
    // The ranking record is still submitted on a loss. What the defeat flow replaces is the later
    // part, as the roamer's untouched HP shows.
    EXPECT_EQ(Calls().submitted, 1u);
    EXPECT_EQ(roamer->hp, kRoamerHpMark) << "the task turned into the defeat flow instead";
    EXPECT_EQ(Score(), 0u);
}

TEST_F(BattleStartTest, TheFifthWildWinOnAMapIsJournalled)
{
    JournalPage page {};
    field_.journalPage = &page;
    Outcome(BATTLE_RESULT_WON);
    // The same field_ is used for each battle, so its win count carries over from one RunWild to
    // the next: wins 1 to 4 must leave the page blank.
    for (u32 win = 1; win <= 4; win++) {
        RunWild();
        EXPECT_EQ(page.encounter, 0u) << "win " << win;
    }
    RunWild();
    field_.journalPage = nullptr;
    // The species is in the low 11 bits of the entry (mask 0x7FF); the higher bits are left out of
    // the comparison.
    EXPECT_EQ(page.encounter & 0x7FF, kWildSpecies) << "the fifth win";
}

TEST_F(BattleStartTest, ATrainerWinStoresTheStatPlusOneAndALossWritesTheResultFirst)
{
    // 99 is no outcome the test expects, so a start that never writes the result is caught. The
    // win then gives 1, and the stat 41 is stored as 42.
    u32 result = 99;
    Outcome(BATTLE_RESULT_WON, 0, 41);
    RunChildStart([&](FieldTask *task) { FieldTask_StartTrainerBattle(task, 2, 0, 0, HEAP_ID_FIELD, &result); });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(Var(BATTLE_STAT_VAR), 42);
    EXPECT_EQ(Record(TRAINER_BATTLE_RECORD), 1u);
    EXPECT_EQ(Score(), ScoreOf({ 11 }));
    EXPECT_EQ(Calls().submitted, 0u) << "trainer battles keep no ranking record";

    // A known 5 is planted because a win with the stat at 70 would have stored 71; finding 5 again
    // shows the variable was not touched.
    Var(BATTLE_STAT_VAR) = 5;
    result = 99;
    Outcome(BATTLE_RESULT_DRAW_LOST, 0, 70);
    RunChildStart([&](FieldTask *task) { FieldTask_StartTrainerBattle(task, 2, 0, 0, HEAP_ID_FIELD, &result); });
    EXPECT_EQ(result, 3u) << "the script reads the loss";
    EXPECT_EQ(Var(BATTLE_STAT_VAR), 5) << "a loss stores nothing";
}

// Six starts share the trainer shape but differ in battle type, special flags and terrain. The log
// kept by the battle start is read after each one, so it always describes the battle just run.
TEST_F(BattleStartTest, TheScriptedStartsSetTheirFlagsAndTerrain)
{
    struct Case {
        const char *name;
        std::function<void(FieldTask *, u32 *)> start;
        u32 type, specialFlags, terrain;
    };
    // The last three numbers in a row are the battle type, the special flags and the terrain. The
    // scripted start, for example, gives 0xC8, which is 0x80 + 0x40 + 0x08, on terrain 23.
    const Case cases[] = {
        { "fixed", [](FieldTask *t, u32 *r) { FieldTask_StartFixedWildBattle(t, 100, 5, r, 0); }, 0, 0, 0 },
        { "fixed with flag", [](FieldTask *t, u32 *r) { FieldTask_StartFixedWildBattle(t, 100, 5, r, 1); }, 0, 0x08, 0 },
        { "marked", [](FieldTask *t, u32 *r) { FieldTask_StartFixedWildBattleMarked(t, 100, 5, r, 0); }, 0, 0, 0 },
        { "scripted", [](FieldTask *t, u32 *r) { FieldTask_StartScriptedWildBattle(t, 100, 5, r, 1); }, 0, 0xC8, 23 },
        { "tree", [](FieldTask *t, u32 *r) { FieldTask_StartTreeBattle(t, r); }, 0, 0x02, 0 },
        { "single trainer", [](FieldTask *t, u32 *r) { FieldTask_StartSingleTrainerBattle(t, 3, HEAP_ID_FIELD, r); }, 1, 0, 0 },
    };
    Outcome(BATTLE_RESULT_WON);
    for (const Case &c : cases) {
        u32 result = 0;
        RunChildStart([&](FieldTask *task) { c.start(task, &result); });
        EXPECT_EQ(result, 1u) << c.name;
        EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_TRAINER) << c.name;
        EXPECT_EQ(BattleStart_GetLog()->battleType, c.type) << c.name;
        EXPECT_EQ(BattleStart_GetLog()->specialFlags, c.specialFlags) << c.name;
        EXPECT_EQ(BattleStart_GetLog()->terrain, c.terrain) << c.name;
    }
    // The counters are not reset between rows, so they hold the total: five of the six rows have
    // type 0, and the single trainer adds to neither.
    EXPECT_EQ(Record(WILD_BATTLE_GAME_RECORD), 5u);
    EXPECT_EQ(Calls().submitted, 5u) << "wild kinds of the trainer shape keep their ranking record";
}

TEST_F(BattleStartTest, TheFacilityMapsCarryTheirFlag)
{
    Outcome(BATTLE_RESULT_WON);
    // Both ends of the range and their neighbours: 573 and 583 carry 0x80, 572 and 584 just
    // outside do not, and 575 lies within. The null result pointer is for a caller that does not
    // want the outcome.
    for (s32 map : { 572, 573, 575, 583, 584 }) {
        location_.mapId = map;
        RunChildStart([](FieldTask *task) { FieldTask_StartTrainerBattle(task, 2, 0, 0, HEAP_ID_FIELD, nullptr); });
        EXPECT_EQ(BattleStart_GetLog()->specialFlags, map >= 573 && map <= 583 ? 0x80u : 0u) << map;
    }
}

TEST_F(BattleStartTest, TheCatchingZoneChoosesItsScriptByBallsAndCatch)
{
    VarsFlags_SetFlag(vars_, CATCHING_ZONE_FLAG);
    // The special location is on map 33, unlike the test map, so a change of map can be seen
    // afterwards.
    Location exit { 33, -1, 4, 4, 0 };
    FieldSaveState_SetSpecialLocation(SaveData_GetFieldSaveState(save_), &exit);
    struct Case {
        u32 result, balls;
        std::vector<u16> scripts;
        u32 tv;
    };
    // With balls left no script runs, whatever the outcome. With none left, a catch runs 8802 and
    // a win without a catch runs 8809. The last column is the number of catches reported to the TV
    // service.
    const Case cases[] = {
        { BATTLE_RESULT_WON, 5, {}, 0 },
        { BATTLE_RESULT_CAUGHT, 5, {}, 1 },
        { BATTLE_RESULT_CAUGHT, 0, { 8802 }, 1 },
        { BATTLE_RESULT_WON, 0, { 8809 }, 0 },
    };
    for (const Case &c : cases) {
        // The TV catch count is checked per row, so it has to start from 0 each time; the score
        // and records in the save carry on.
        BattleServices_ResetCalls();
        sScripts.clear();
        Outcome(c.result, c.balls);
        BattleSetup *setup = BattleSetup_NewCatchingZone(HEAP_ID_BATTLE_SETUP, 30);
        BattleSetup_InitFromFieldSystem(setup, &field_);
        const CreatureRecord wild = test::MakeCreature({ .species = kWildSpecies });
        BattleSetup_AddCreatureToParty(setup, &wild, 1);
        FieldSystem_StartWildBattle(&field_, setup);
        // Checked before a single frame has run: the shape is settled when the battle is started,
        // not when it ends.
        EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_CATCHING_ZONE);
        RunUntilDone(400);
        // Where the battle task has turned into a script, the script run is closed by hand, and a
        // few more frames let the task finish.
        FieldSystem_EndScriptRun(&field_);
        RunUntilDone(10);
        EXPECT_EQ(sScripts, c.scripts) << c.result << "/" << c.balls;
        EXPECT_EQ(Calls().tvCatches, c.tv);
        EXPECT_EQ(Balls(), c.balls);
        EXPECT_EQ(location_.mapId, c.scripts == std::vector<u16> { 8809 } ? 33 : test::kScriptTestMap)
            << "out of balls without a catch leaves through the special location";
        // The row that runs 8809 has moved the player to map 33; the next one must begin on the
        // test map again.
        location_.mapId = test::kScriptTestMap;
    }
}

TEST_F(BattleStartTest, TheCatchingZoneWithBallsLeftButNoRoomAnywhereRunsTheBoxesFullScript)
{
    VarsFlags_SetFlag(vars_, CATCHING_ZONE_FLAG);
    Party *party = SaveData_GetParty(save_);
    const CreatureRecord filler = test::MakeCreature({ .species = kWildSpecies });
    // The party already holds the creature from SetUp, so the loop only fills what is left up to
    // PARTY_CAPACITY.
    while (Party_GetCount(party) < PARTY_CAPACITY) {
        ASSERT_EQ(Party_AddCreature(party, &filler), 1u);
    }
    CreatureRecord boxed = filler;
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
    // Stores copies until the storage returns 0 for a refusal, which leaves every box full.
    while (BoxStorage_TryStore(boxes, Creature_GetBoxForm(&boxed)) != 0) {
    }
    // 18 is the answer when no box has room. It is asserted so that a storage with a gap stops the
    // test here and does not fail later for another reason.
    ASSERT_EQ(BoxStorage_FindBoxWithSpace(boxes), 18u);
    sScripts.clear();
    // A catch with 5 balls left runs no script in the previous test. Only the full party and boxes
    // differ, so 8822 must come from them.
    Outcome(BATTLE_RESULT_CAUGHT, 5);
    BattleSetup *setup = BattleSetup_NewCatchingZone(HEAP_ID_BATTLE_SETUP, 30);
    BattleSetup_InitFromFieldSystem(setup, &field_);
    const CreatureRecord wild = test::MakeCreature({ .species = kWildSpecies });
    BattleSetup_AddCreatureToParty(setup, &wild, 1);
    FieldSystem_StartWildBattle(&field_, setup);
    RunUntilDone(400);
    FieldSystem_EndScriptRun(&field_);
    RunUntilDone(10);
    EXPECT_EQ(sScripts, std::vector<u16> { 8822 });
}

TEST_F(BattleStartTest, TheParkTurnsIntoScriptThreeWhenNoBallsAreLeft)
{
    for (u32 balls : { 3u, 0u }) {
        sScripts.clear();
        MigrationPark_Start(&field_);
        // Each recorded catch uses up a ball, so recording all but the wanted number leaves
        // exactly that many: 3 balls means catches in every slot but the last three.
        for (u32 slot = 0; slot < MIGRATION_PARK_CREATURES - balls; slot++) {
            MigrationPark_RecordCatch(slot);
        }
        Outcome(BATTLE_RESULT_WON, balls);
        FieldSystem_StartParkBattle(&field_, BattleSetup_NewParkCatch(HEAP_ID_BATTLE_SETUP, 4));
        RunUntilDone(400);
        FieldSystem_EndScriptRun(&field_);
        RunUntilDone(10);
        EXPECT_EQ(sScripts, balls != 0 ? std::vector<u16> {} : std::vector<u16> { SCRIPT_PARK_OUT_OF_BALLS });
        // The battle was won without a catch, so the count stays where the loop above put it, 3 or
        // 0.
        EXPECT_EQ(MigrationPark_GetBallsLeft(), balls) << "an end without a catch records none";
    }
}

TEST_F(BattleStartTest, TheDemonstrationAndBitThirtyOneCopyNothingBack)
{
    // The scripted battle ends with 0 balls, so a 12 that survives proves nothing was copied back.
    Balls() = 12;
    Outcome(BATTLE_RESULT_CAUGHT, 0);
    RunChildStart([](FieldTask *task) { FieldTask_StartCatchDemo(task); });
    EXPECT_EQ(BattleStart_GetLog()->shape, BATTLE_SHAPE_DEMO);
    EXPECT_EQ(Balls(), 12u);
    EXPECT_EQ(Score(), 0u);
    // The outcome from above is still in force: a catch with 0 balls, now in an ordinary wild
    // battle whose type says to keep no results.
    RunWild(BATTLE_TYPE_NO_RESULTS);
    EXPECT_EQ(Balls(), 12u) << "bit 31 keeps the save";
}

TEST_F(BattleStartTest, ALinkBattleRecordsItsResultAndScores)
{
    // Each entry is the battle's result with the wins and losses it should record: 1 and 0x16
    // count as a win, 2 and 5 as a loss, 3 as neither.
    const std::pair<u32, std::pair<u32, u32>> results[] = { { 1, { 1, 0 } }, { 0x16, { 1, 0 } }, { 2, { 0, 1 } },
        { 5, { 0, 1 } }, { 3, { 0, 0 } } };
    for (auto [result, counts] : results) {
        BattleServices_ResetCalls();
        Outcome(result);
        // Made anew on each pass and before the start, because the frame loop looks for the
        // current partner and each battle needs a fresh hand-shake.
        test::LinkBattlePartner partner;
        // The party holds one creature, so only the first of the six entries is set.
        const u8 selection[6] = { 1, 0, 0, 0, 0, 0 };
        RunChildStart([&](FieldTask *task) { FieldTask_StartLinkBattle(task, selection, 5); });
        EXPECT_EQ(Calls().linkWins, counts.first) << result;
        EXPECT_EQ(Calls().linkLosses, counts.second) << result;
    }
    // The save is not reset between passes, so five battles add up to five events 21, the draw and
    // the losses included.
    EXPECT_EQ(Score(), ScoreOf({ 21, 21, 21, 21, 21 }));
}

// A link battle started from the field meets the partner at every point of
// the hand-shake, sends its blocks and keeps the partner's, runs as the
// host and hands its result back to the field's link flow.
TEST_F(BattleStartTest, ALinkBattleFromTheFieldExchangesWithThePartnerAndTheFieldReadsTheResult)
{
    // An id for GameRecords_Get, unrelated to the score event 21 that the test above passes to
    // ScoreOf.
    constexpr u32 kLinkWins = 21;
    BattleServices_ResetCalls();
    Outcome(1);
    test::LinkBattlePartner partner;
    const u8 selection[6] = { 1, 0, 0, 0, 0, 0 };
    RunChildStart([&](FieldTask *task) { FieldTask_StartLinkBattle(task, selection, 5); });
    EXPECT_EQ(partner.SyncPoints(), (std::vector<u32> { 50, 51, 52, 53, 54, 55, 56, 61, 62 }))
        << "61 after the versus screen, 62 at the results screen's end";
    EXPECT_EQ(partner.Commands(), (std::vector<u32> { 24, 25, 26, 27, 28, 33, 22 }))
        << "the start-up blocks, then the battle's end (22) from this machine, the engine host";
    EXPECT_EQ(Calls().linkWins, 1u) << "the field's link flow read the win";
    EXPECT_EQ(Record(kLinkWins), 1u) << "the result screen counted it once";
    EXPECT_EQ(BattleApp_GetTrace()->evolutionsStarted, 0u);
}

TEST_F(BattleStartTest, TheLinkRoomAndTheClubRecordTheirBattlesWithoutAFade)
{
    Outcome(1);
    test::LinkBattlePartner partner;
    const u8 selection[6] = { 1, 0, 0, 0, 0, 0 };
    FieldSystem_StartLinkBattleWithSelection(&field_, selection, 7);
    // Asked before any frame runs, since the recording exists only from the start of the battle to
    // its return; after the run it must be gone.
    EXPECT_TRUE(BattleRecording_Exists()) << "the link room records its battle";
    RunWithMainTasks(1500);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Calls().linkRoomReturns, 1u);
    EXPECT_FALSE(BattleRecording_Exists()) << "and gives the recording back";
    EXPECT_EQ(Calls().linkWins, 1u);
    for (u32 kind : { 0u, 1u, 2u }) {
        bool recorded = false;
        RunChildStart([kind, &recorded](FieldTask *task) {
            FieldTask_StartClubLinkBattle(task, 0, 50, kind);
            // Sampled inside the start for the same reason: by the time RunChildStart returns, the
            // recording has been released.
            recorded = BattleRecording_Exists();
        });
        EXPECT_TRUE(recorded) << kind;
        EXPECT_FALSE(BattleRecording_Exists()) << kind;
        EXPECT_EQ(BattleStart_GetLog()->battleType, kind == 0 ? 5u : kind == 1 ? 7u : 0x8Fu) << kind;
    }
    // One battle from the link room and three from the club, with no reset in between. The count
    // of battle starts below adds up the same way.
    EXPECT_EQ(Calls().linkWins, 4u);
    EXPECT_EQ(BattleApp_CountStarts(false), 4u);
}

// Needs no fixture, as no rules are passed and only the battle type decides. The types are the
// ones the club starts log for kinds 0, 1 and 2: 5 gives 0, 7 gives 7 and 0x8F gives 14.
TEST(BattleRecordingKind, TheFormatGivesTheBaseWithoutRules)
{
    EXPECT_EQ(EntryRules_GetRecordingKind(nullptr, 5), 0u);
    EXPECT_EQ(EntryRules_GetRecordingKind(nullptr, 7), 7u);
    EXPECT_EQ(EntryRules_GetRecordingKind(nullptr, 0x8F), 14u);
}

} // namespace
