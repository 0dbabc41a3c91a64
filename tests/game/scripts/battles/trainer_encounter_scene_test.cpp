// A trainer encounter on the running field at home, without a window: a
// trainer on (6, 7) facing left sees the player step down onto (4, 7); the
// encounter script 3928 walks it up (182, then 183 until done), asks who
// it is, plays its class's music, fights the stand-in battle and reads the
// outcome: a win sets the trainer's defeated flag, a loss runs the defeat
// flow to heal spot 1 and its arrival script 2020. Two trainers seeing the
// player at once, and a double-battle trainer with its partner, walk up
// together and fight one battle.
#include "game/data/records/game_records.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/battles/trainer_eye_music.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/map/heal_spot.h"
#include "game/field/map/map_events.h"
#include "game/field/player/field_input.h"
#include "game/field_events/battles/defeat_flow.h"
#include "game/field_events/battles/trainer_battle.h"
#include "game/scripts/vars/field_vars.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "support/battle_demo_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/defeat_message_data.h"
#include "support/scene_field.h"
#include "support/sound_layer.h"
#include "support/trainer_builder.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Differs from kTrainerId on purpose of the checks: the defeated flag goes by local id 7, the
// battle's slots by trainer id 2.
constexpr u16 kTrainerLocalId = 7;
constexpr u16 kTrainerId = 2; // script 3001
constexpr u16 kPartner = 9;
constexpr u16 kPartnerVar = 0x403F;
constexpr s32 kLeft = 2;
// The place of the encounter script in its file: 3928 - 3000 = 928.
constexpr u32 kEncounterIndex = TRAINER_SCRIPT_ENCOUNTER - 3000; // file 1114
// The place of the arrival script in its file: 2020 - 2000 = 20.
constexpr u32 kArrivalIndex = DEFEAT_SCRIPT_FIRST_HEAL_SPOT - 2000; // file 211

// Saved variables the scripts answer in (they outlive the run).
constexpr u16 kDone = 0x4050;
// Goes up by one on each pass of the wait loop, which shows how long the script had to wait for
// the trainer.
constexpr u16 kPolls = 0x4051;
constexpr u16 kSeenId = 0x4052;
constexpr u16 kSecondId = 0x4053;
constexpr u16 kKind = 0x4054;
constexpr u16 kWon = 0x4055;
constexpr u16 kNotWon = 0x4056;
constexpr u16 kNotCaught = 0x4057;
constexpr u16 kCode = 0x4058;
constexpr u16 kArrived = 0x4059;
constexpr u16 kSecondDone = 0x405A;

std::vector<u8> EncounterScript()
{
    ScriptBuilder b;
    // Entries 0 to 927 have no commands of their own; they are there so that the next script is
    // number 928 in the file.
    for (u32 i = 0; i < kEncounterIndex; ++i) {
        b.Script();
    }
    b.Script();
    b.Op(ScriptOp::StartTrainerApproach).Value(0);
    b.Op(ScriptOp::StartTrainerApproach).Value(1); // nothing without a second trainer
    // Asks again until the command answers 1. The poll count goes up before the question, so it is
    // at least 1 even when the approach is done at once.
    b.Label("wait").Op(ScriptOp::AddVar).Var(kPolls).Value(1);
    b.Op(ScriptOp::CheckTrainerApproachDone).Value(0).Var(kDone);
    b.Op(ScriptOp::CompareVarToValue).Var(kDone).U16(1).Op(ScriptOp::JumpIf).U8(test::kNotEqual).To("wait");
    // The same wait for record 1. Without a second trainer no approach was started for it, and the
    // command answers 1 the first time.
    b.Label("wait1").Op(ScriptOp::CheckTrainerApproachDone).Value(1).Var(kSecondDone);
    b.Op(ScriptOp::CompareVarToValue).Var(kSecondDone).U16(1).Op(ScriptOp::JumpIf).U8(test::kNotEqual).To("wait1");
    b.Op(ScriptOp::GetSightTrainerId).Value(0).Var(kSeenId);
    // 7 stands for record 1 here. With one trainer the answer is 0, which the battle command below
    // takes as no second opponent.
    b.Op(ScriptOp::GetSightTrainerId).Value(7).Var(kSecondId);
    b.Op(ScriptOp::GetTrainerEncounterKind).Var(kKind);
    b.Op(ScriptOp::PlayTrainerEncounterMusic).Value(kSeenId);
    // The operands are variable numbers, and the commands read the value held there: 0x4052 holds
    // 2, so the battle is against trainer 2.
    b.Op(ScriptOp::StartTrainerBattle).Value(kSeenId).Value(kSecondId);
    b.Op(ScriptOp::CheckBattleWon).Var(kWon);
    b.Op(ScriptOp::CheckBattleNotWon).Var(kNotWon);
    b.Op(ScriptOp::CheckBattleNotCaught).Var(kNotCaught);
    b.Op(ScriptOp::GetBattleResult).Var(kCode);
    // A result that does not count as won skips the flag and goes to the defeat flow, so the
    // trainer can be met again.
    b.Op(ScriptOp::CompareVarToValue).Var(kWon).U16(1).Op(ScriptOp::JumpIf).U8(test::kNotEqual).To("lost");
    b.Op(ScriptOp::SetTargetTrainerFlag).Op(ScriptOp::End);
    b.Label("lost").Op(ScriptOp::StartDefeatFlow).Op(ScriptOp::End);
    return b.Build();
}

std::vector<u8> ArrivalScript()
{
    ScriptBuilder b;
    // 2020 and 2021 both answer.
    for (u32 i = 0; i <= kArrivalIndex + 1; ++i) {
        b.Script();
    }
    b.Op(ScriptOp::SetVar).Var(kArrived).U16(1).Op(ScriptOp::End);
    return b.Build();
}

test::SoundArchiveDesc MusicArchive()
{
    test::SoundArchiveDesc desc = test::SparseSoundArchive(1200);
    // The encounter music the test expects, 1119, lies in this range. Each sequence has to exist
    // for it to become the current music.
    for (u32 id = 1100; id < 1200; ++id) {
        desc.sequences[id] = test::TimedSequence(0, 1);
    }
    return desc;
}

// Script ids in the order they were started. With an encounter the first is the encounter script,
// and a second entry is the arrival script after a defeat.
std::vector<u16> sStarts;
void RecordStart(u16 scriptId, MapObject *)
{
    sStarts.push_back(scriptId);
}

// result goes in: a test sets it before the battle is written. The other fields come out, filled
// by StandInBattle when the battle ends.
struct Battle {
    u32 result = BATTLE_RESULT_WON;
    u32 frames = 0;
    u32 music = 0;
    u32 battleType = 0;
    u32 trainerIds[4] {};
    bool mapClosed = false;
};
Battle sBattle;
// The watcher is handed just the battle setup, so it reaches the field through this pointer, set
// by OpenWithTrainer.
FieldSystem *sField;

// Sees the battle's setup at its end.
void StandInBattle(const BattleSetup *setup)
{
    sBattle.frames = test::BattleRunFrames();
    // Read while the battle is ending, before the script goes on and the map reopens, so this is
    // the music the battle was fought to.
    sBattle.music = Sound_GetCurrentBgm();
    sBattle.battleType = setup->battleType;
    for (u32 i = 0; i < 4; ++i) {
        sBattle.trainerIds[i] = setup->trainerIds[i];
    }
    // The map's process must have been shut down for the battle; the value is taken here because a
    // won battle opens the map again.
    sBattle.mapClosed = !FieldSystem_IsMapProcessRunning(sField);
}

// The next battle ends with sBattle's result in its fifth frame; the
// watch goes on again over the door the scene's start opened.
void WriteBattleScripts()
{
    test::WriteScriptedBattle({ .outcome = sBattle.result, .waits = test::WaitsForFrames(5) });
    test::WatchBattles(StandInBattle);
}

// Opens the home map with one trainer on it and drives it frame by frame. A test opens the scene,
// changes the save or sBattle, calls StepIntoSight, then reads the script's variables, the objects
// and what the hooks recorded.
class TrainerEncounterScene : public test::SceneField {
protected:
    // File 1114 holds the encounter script and file 211 the arrival scripts; both go into the tree
    // before the field is opened.
    void EditTree(test::FieldDataTree &tree) override
    {
        test::PlaceMember(tree.scripts, 1114, EncounterScript());
        test::PlaceMember(tree.scripts, 211, ArrivalScript());
    }
    void WriteExtraData() override
    {
        // Trainer 2 is of class 1, which has no row of its own.
        std::vector<test::Bytes> trainers(12, test::TrainerRecord({}));
        // doubleTrainer_ is read here, while the scene opens, so a test has to set it before
        // OpenWithTrainer.
        trainers[kTrainerId] = test::TrainerRecord({ .trainerClass = 1, .battleKind = doubleTrainer_ ? 1u : 0u });
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, trainers);
        // Every trainer brings an empty party.
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<test::Bytes>(12, test::Bytes{}));
        test::WriteDefeatMessageData();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::DefeatMessageBanks(); }

    void SetUp() override
    {
        // The sound layer comes first, so it is there when the scene opens and starts its music.
        layer_.emplace(MusicArchive());
        sStarts.clear();
        sBattle = {};
        test::WatchBattles(StandInBattle);
    }
    void TearDown() override
    {
        ScriptManager_SetStartHook(nullptr);
        test::WatchBattles(nullptr);
        // The scene goes down before the sound layer it plays through, the reverse of the order
        // they came up in.
        test::SceneField::TearDown();
        layer_.reset();
    }

    // Home's script 100 starts the defeat flow; 101 starts record 0's
    // approach and ends.
    void OpenWithTrainer()
    {
        // The scene's own home scripts come first. The defeat flow then follows as script 100, and
        // the next Script call opens 101.
        ScriptBuilder home;
        test::HomeScripts(home).Op(ScriptOp::StartDefeatFlow).Op(ScriptOp::End);
        home.Script().Op(ScriptOp::StartTrainerApproach).Value(0).Op(ScriptOp::End);
        Open(home.Build(), test::SceneTexts());
        sField = fieldSystem_;
        ObjectEvent event {};
        event.localId = kTrainerLocalId;
        event.graphicsId = 1;
        event.trainerType = 1;
        // Script 3001, from which the field works out trainer id 2.
        event.scriptId = 2999 + kTrainerId;
        event.direction = kLeft;
        event.data[0] = 3;
        event.rangeX = -1;
        event.rangeZ = -1;
        // Two tiles to the right of the player's column and on the row the player steps down to,
        // so the step onto (4, 7) brings the player into its view.
        event.x = 6;
        event.z = 7;
        // Objects belong to the open map, so the trainer can be added only after Open.
        trainer_ = MapObjectManager_AddFromEvent(Objects(), &event, LOCATION_HOME.mapId);
        ASSERT_NE(trainer_, nullptr);
        // The default for the tests here; one that needs another heal spot sets it after this
        // call.
        FieldSaveState_SetHealSpot(SaveData_GetFieldSaveState(save_), 1);
        // Set last, so sStarts leaves out whatever scripts opening the map has started.
        ScriptManager_SetStartHook(RecordStart);
    }

    // A is pressed every other frame while the map is closed: the defeat
    // message waits for a new press.
    void RunAll()
    {
        if (scriptedBattle_) {
            WriteBattleScripts();
        }
        // 900 frames bound the loop, so a task that never ends fails the assertion below instead
        // of hanging the test.
        for (int i = 0; i < 900 && FieldSystem_HasTask(fieldSystem_); ++i) {
            // Even frames press A and odd ones let it go. Holding it down would count as a single
            // press.
            const bool press = !FieldSystem_IsMapActive(fieldSystem_) && i % 2 == 0;
            SoundFrame(press ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        ASSERT_FALSE(FieldSystem_HasTask(fieldSystem_));
    }

    void SoundFrame(const std::vector<SimButton> &buttons = {})
    {
        // Each field frame is followed by a sound frame, so fades and sequences keep step with the
        // field. The loops here use this instead of a bare Frame.
        Frame(buttons);
        layer_->Frame();
    }

    // Down until the step's sight check starts the encounter, then every
    // task to its end.
    void StepIntoSight()
    {
        // Written before the first step, because the encounter goes on to its battle without
        // returning to the test. sBattle.result must be set by then.
        if (scriptedBattle_) {
            WriteBattleScripts();
        }
        // Down is held until the start hook has seen a script, for 60 frames at most.
        for (int i = 0; i < 60 && sStarts.empty(); ++i) {
            SoundFrame({ SIM_BUTTON_DOWN });
        }
        ASSERT_FALSE(sStarts.empty()) << "the trainer never saw the player";
        EXPECT_EQ(sStarts[0], TRAINER_SCRIPT_ENCOUNTER);
        RunAll();
    }

    // False when the test writes battle scripts of its own.
    bool scriptedBattle_ = true;

    // A second trainer object on the tile, facing the way given.
    MapObject *AddTrainer(u16 localId, u16 trainerId, u16 x, u16 z, s16 direction)
    {
        ObjectEvent event {};
        event.localId = localId;
        event.graphicsId = 1;
        event.trainerType = 1;
        // The same rule as for the first trainer: id 5 becomes script 3004. Two objects may share
        // a trainer id as long as their local ids differ.
        event.scriptId = static_cast<u16>(2999 + trainerId);
        event.direction = direction;
        event.data[0] = 3;
        event.rangeX = -1;
        event.rangeZ = -1;
        event.x = x;
        event.z = z;
        return MapObjectManager_AddFromEvent(Objects(), &event, LOCATION_HOME.mapId);
    }

    // Optional, because the layer is built in SetUp from this file's archive and has to be dropped
    // at a chosen point in TearDown.
    std::optional<test::SoundLayer> layer_;
    MapObject *trainer_ = nullptr;
    bool doubleTrainer_ = false;
};

TEST_F(TrainerEncounterScene, TheTrainerWalksUpPlaysItsMusicAndAWinSetsItsDefeatedFlag)
{
    OpenWithTrainer();
    StepIntoSight();
    EXPECT_EQ(Player()->x, 4);
    EXPECT_EQ(Player()->z, 7);
    // It started on x = 6 and took one step.
    EXPECT_EQ(trainer_->x, 5) << "the trainer stops next to the player";
    EXPECT_EQ(trainer_->z, 7);
    EXPECT_EQ(Player()->facingDirection, 3) << "the player turned to face it";
    EXPECT_EQ(Var(kDone), 1);
    EXPECT_GT(Var(kPolls), 10) << "183 reported 0 frame after frame while the trainer walked";
    EXPECT_EQ(Var(kSeenId), kTrainerId);
    EXPECT_EQ(Var(kSecondId), 0) << "record 1 holds no second trainer";
    EXPECT_EQ(Var(kKind), TRAINER_ENCOUNTER_SINGLE);
    EXPECT_EQ(sBattle.music, 1119u) << "class 1 has no row of its own: the battle plays the other classes' music";
    EXPECT_TRUE(sBattle.mapClosed);
    EXPECT_EQ(sBattle.frames, 5u);
    EXPECT_EQ(sBattle.battleType, TRAINER_BATTLE_SINGLE);
    // Slot 1 is the first opponent. Slot 3 would hold a second one.
    EXPECT_EQ(sBattle.trainerIds[1], kTrainerId);
    EXPECT_EQ(sBattle.trainerIds[2], 0u) << "no partner walks along";
    EXPECT_EQ(Var(kWon), 1);
    EXPECT_EQ(Var(kNotWon), 0);
    EXPECT_EQ(Var(kNotCaught), 1);
    EXPECT_EQ(Var(kCode), BATTLE_RESULT_WON);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "a won battle reopens the map";
    // TRAINER_FLAG_FIRST + 7, the local id, and not + 2, the trainer id.
    EXPECT_TRUE(VarsFlags_CheckFlag(vars_, TRAINER_FLAG_FIRST + kTrainerLocalId));
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), TRAINER_BATTLE_GAME_RECORD), 1u);
    EXPECT_EQ(sStarts.size(), 1u) << "no arrival script after a win";
}

TEST_F(TrainerEncounterScene, ALossRunsTheDefeatFlowToHealSpotOneAndItsArrivalScript)
{
    OpenWithTrainer();
    // SetUp has put a win here. The change must come before StepIntoSight, which writes the
    // battle's scripts from it.
    sBattle.result = BATTLE_RESULT_LOST;
    VarsFlags_SetFlag(vars_, FLAG_PARTNER_FOLLOWS);
    *VarsFlags_GetVarAddress(vars_, kPartnerVar) = kPartner;
    StepIntoSight();
    EXPECT_EQ(sBattle.trainerIds[2], kPartner) << "the partner who walks along fights beside the player";
    EXPECT_EQ(Var(kWon), 0);
    EXPECT_EQ(Var(kNotWon), 1);
    EXPECT_EQ(Var(kCode), BATTLE_RESULT_LOST);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars_, TRAINER_FLAG_FIRST + kTrainerLocalId));
    Location inside;
    // Two places go with a heal spot: the inside one, where the player wakes up, and the exit one,
    // which becomes the saved escape location.
    HealSpot_GetInsideLocation(1, &inside);
    EXPECT_EQ(fieldSystem_->location->mapId, inside.mapId);
    EXPECT_EQ(Player()->x, inside.x);
    EXPECT_EQ(Player()->z, inside.z);
    const Location *escape = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(save_));
    Location outside;
    HealSpot_GetExitLocation(1, &outside);
    EXPECT_EQ(escape->mapId, outside.mapId);
    EXPECT_EQ(escape->x, outside.x);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "the flow reopened the map";
    // The encounter script and then the arrival script, which the defeat flow starts by itself.
    ASSERT_EQ(sStarts.size(), 2u);
    EXPECT_EQ(sStarts[1], DEFEAT_SCRIPT_FIRST_HEAL_SPOT);
    EXPECT_EQ(Var(kArrived), 1);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars_, FLAG_PARTNER_FOLLOWS)) << "the partner leaves";
    // The defeat flow clears the partner's id along with the flag.
    EXPECT_EQ(Var(kPartnerVar), 0);
}

TEST_F(TrainerEncounterScene, ADefeatFlowOnAnOpenMapClosesItFirstAndHealSpotTwoRunsItsOwnScript)
{
    OpenWithTrainer();
    // Replaces the heal spot 1 that OpenWithTrainer saved.
    FieldSaveState_SetHealSpot(SaveData_GetFieldSaveState(save_), 2);
    // Script 100 goes straight to the defeat flow. No battle has closed the map beforehand, so the
    // flow has to do it.
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    RunAll();
    Location inside;
    HealSpot_GetInsideLocation(2, &inside);
    EXPECT_EQ(fieldSystem_->location->mapId, inside.mapId);
    EXPECT_EQ(Player()->x, inside.x);
    EXPECT_EQ(Player()->z, inside.z);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    // The first start is script 100 itself; the second is the arrival script for heal spots other
    // than 1.
    ASSERT_EQ(sStarts.size(), 2u);
    EXPECT_EQ(sStarts[1], DEFEAT_SCRIPT_OTHER_HEAL_SPOT);
    EXPECT_EQ(Var(kArrived), 1);
}

// The battle itself, fought on the demonstration's scripts: the player's
// weak creature is knocked out by the trainer's, the battle is lost
// (result 2) and the field's defeat flow takes the player to heal spot 1.
class TrainerEncounterFought : public TrainerEncounterScene {
protected:
    void SetUp() override
    {
        TrainerEncounterScene::SetUp();
        // An empty sink keeps the battle scripts' log out of the test output. TearDown puts the
        // null sink back.
        BattleScript_SetLogSink([](const char *) { });
        scriptedBattle_ = false; // the demonstration's scripts fight it
    }
    void TearDown() override
    {
        BattleScript_SetLogSink(nullptr);
        TrainerEncounterScene::TearDown();
    }
    void WriteExtraData() override
    {
        // The base writes the trainer and party archives too, so it has to go first; the versions
        // written below then replace them.
        TrainerEncounterScene::WriteExtraData();
        test::SpeciesFields kinds;
        kinds.baseStats = { 50, 50, 50, 50, 50, 50 };
        kinds.growthRate = 1;
        test::WriteCreatureKindArchives(kinds);
        test::WriteBattleDemoData();
        std::vector<test::Bytes> trainers(12, test::TrainerRecord({}));
        // partyKind 1 and partySize 1 describe the party written below: one member, in the layout
        // that TrainerPartyMembers builds for kind 1.
        trainers[kTrainerId] = test::TrainerRecord({ .partyKind = 1, .trainerClass = 1, .partySize = 1 });
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, trainers);
        std::vector<test::Bytes> parties(12, test::Bytes {});
        // Level 50 against the player's level 5 creature with 5 HP, so that the battle ends in a
        // loss.
        test::TrainerMemberFields member { .level = 50, .species = 30 };
        member.moves = { static_cast<u16>(test::kDemoMove), 0, 0, 0 };
        parties[kTrainerId] = test::TrainerPartyMembers(1, { member });
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, parties);
        // The battle asks the trainer's message tables (none speaks).
        test::WriteTrainerMessageTables({});
    }
    void GivePlayerCreature()
    {
        // Called between OpenWithTrainer and StepIntoSight: the creature has to be in the save's
        // party before the battle begins.
        CreatureRecord creature = test::MakeCreature({ .species = 7 });
        const u32 values[][2] = {
            { CREATURE_VALUE_HP, 5 }, { CREATURE_VALUE_MAX_HP, 5 }, { CREATURE_VALUE_LEVEL, 5 },
            { CREATURE_VALUE_ATTACK, 5 }, { CREATURE_VALUE_ATTACK + 1, 5 },
            { CREATURE_VALUE_MOVE_1, test::kDemoMove }, { CREATURE_VALUE_PP_1, 10 },
        };
        // Creature_SetValue takes the value through a pointer, so each pair is bound by reference
        // and its address passed on.
        for (const auto &[id, value] : values) {
            Creature_SetValue(&creature, id, &value);
        }
        Party_AddCreature(SaveData_GetParty(save_), &creature);
    }
};

TEST_F(TrainerEncounterFought, ABattleLostOnTheFieldRunsTheDefeatFlow)
{
    OpenWithTrainer();
    GivePlayerCreature();
    StepIntoSight();
    // The loss comes out of the fought battle; sBattle.result still says won and has no part in
    // it.
    EXPECT_EQ(Var(kCode), BATTLE_RESULT_LOST) << "the battle's own result back in the script";
    EXPECT_EQ(Var(kNotWon), 1);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars_, TRAINER_FLAG_FIRST + kTrainerLocalId));
    Location inside;
    HealSpot_GetInsideLocation(1, &inside);
    EXPECT_EQ(fieldSystem_->location->mapId, inside.mapId) << "the defeat flow took the player to heal spot 1";
    ASSERT_EQ(sStarts.size(), 2u);
    EXPECT_EQ(sStarts[1], DEFEAT_SCRIPT_FIRST_HEAL_SPOT);
}

// A saved heal spot outside 1-20 (a save from elsewhere) counts as spot 1.
class HealSpotOutOfRange : public TrainerEncounterScene, public testing::WithParamInterface<u16> {};

// The saved number is left out of range on purpose of the case, and the flow must use both the
// place and the arrival script of spot 1.
TEST_P(HealSpotOutOfRange, TheDefeatFlowGoesToHealSpotOne)
{
    OpenWithTrainer();
    FieldSaveState_SetHealSpot(SaveData_GetFieldSaveState(save_), GetParam());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    RunAll();
    Location inside;
    HealSpot_GetInsideLocation(1, &inside);
    EXPECT_EQ(fieldSystem_->location->mapId, inside.mapId);
    EXPECT_EQ(Player()->x, inside.x);
    EXPECT_EQ(Player()->z, inside.z);
    ASSERT_EQ(sStarts.size(), 2u);
    EXPECT_EQ(sStarts[1], DEFEAT_SCRIPT_FIRST_HEAL_SPOT);
}

// 0 and 21 lie just outside 1 to 20 at either end; 0xFFFF is the largest value the parameter can
// hold.
INSTANTIATE_TEST_SUITE_P(Spots, HealSpotOutOfRange, testing::Values(0, 21, 0xFFFF));

TEST_F(TrainerEncounterScene, AnApproachTheRunNeverSawThroughEndsWithTheRun)
{
    OpenWithTrainer();
    // Counted with the scene open and before the approach begins, so that a record kept by the
    // approach would show up as an extra block.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    // Script 101 starts the approach and ends without waiting for it, unlike the encounter script.
    ScriptManager_Start(fieldSystem_, 101, nullptr);
    // Fills record 0 by hand, as no sight check ran. It follows the start because the record
    // belongs to the run, and comes before the frames in which script 101 reads it.
    ScriptManager_SetTrainer(fieldSystem_, trainer_, 2, kLeft, 2999 + kTrainerId, kTrainerId, 0, 0);
    RunAll();
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks) << "the approach's record went back";
    // Time enough for a step to show if an approach task were still alive.
    for (int i = 0; i < 60; ++i) {
        SoundFrame();
    }
    EXPECT_EQ(trainer_->x, 6) << "no approach moves the trainer any more";
}

TEST_F(TrainerEncounterScene, TwoTrainersWhoSeeThePlayerAtOnceBothWalkUpAndFightTogether)
{
    OpenWithTrainer();
    // A partner walking along makes a double battle possible; none is named.
    VarsFlags_SetFlag(vars_, FLAG_PARTNER_FOLLOWS);
    // Below the player's column, on (4, 10) and facing up, so the step onto (4, 7) brings the
    // player into its view as well.
    MapObject *second = AddTrainer(8, 5, 4, 10, 0);
    ASSERT_NE(second, nullptr);
    StepIntoSight();
    EXPECT_EQ(Var(kKind), TRAINER_ENCOUNTER_TWO_TRAINERS);
    EXPECT_EQ(Var(kSeenId), kTrainerId);
    EXPECT_EQ(Var(kSecondId), 5) << "record value 7 reads record 1";
    EXPECT_EQ(Var(kSecondDone), 1);
    EXPECT_EQ(trainer_->x, 5);
    // From z = 10 it walks two tiles and stops one short of the player on z = 7.
    EXPECT_EQ(second->z, 8) << "the second trainer stops below the player";
    // The flag alone does not make it a battle with a partner. The partner's variable is 0, so
    // slot 2 stays empty and the kind is that of two trainers.
    EXPECT_EQ(sBattle.battleType, TRAINER_BATTLE_TWO_TRAINERS);
    EXPECT_EQ(sBattle.trainerIds[1], kTrainerId);
    EXPECT_EQ(sBattle.trainerIds[2], 0u);
    EXPECT_EQ(sBattle.trainerIds[3], 5u);
    EXPECT_TRUE(VarsFlags_CheckFlag(vars_, TRAINER_FLAG_FIRST + kTrainerLocalId));
}

TEST_F(TrainerEncounterScene, ADoubleBattleTrainerAndItsPartnerFightAsOneTrainer)
{
    // Set before the scene opens, since the trainer's record is written then.
    doubleTrainer_ = true;
    OpenWithTrainer();
    VarsFlags_SetFlag(vars_, FLAG_PARTNER_FOLLOWS);
    // The same trainer id under another local id, one tile behind the first trainer and facing the
    // same way.
    MapObject *partner = AddTrainer(8, kTrainerId, 7, 7, kLeft);
    ASSERT_NE(partner, nullptr);
    StepIntoSight();
    EXPECT_EQ(Var(kKind), TRAINER_ENCOUNTER_DOUBLE_PAIR);
    EXPECT_EQ(Var(kSecondId), kTrainerId);
    EXPECT_EQ(sBattle.battleType, TRAINER_BATTLE_DOUBLE);
    EXPECT_EQ(sBattle.trainerIds[1], kTrainerId);
    // The same id in slots 1 and 3 makes it a double battle against one trainer, not a battle
    // against two.
    EXPECT_EQ(sBattle.trainerIds[3], kTrainerId);
    EXPECT_EQ(trainer_->x, 5);
    // It moves one tile, from 7 to 6, onto the place the first trainer left.
    EXPECT_EQ(partner->x, 6) << "the partner follows up behind";
}

} // namespace
