// A battle of facility C in the complex's application: room 9's script
// makes the challenge, stores the level root, picks a type on the type
// screen, draws the opponent, loads and introduces its trainer, hands the
// battle to the battle application as the complex's child (its outcome
// chosen by the battle script), reads the outcome back, raises the rank,
// counts the streak, suspends and saves the game. The saved file holds
// the nibble rank and the 84-byte suspended record.
#include "tests/game/facilities/facility_app_fixture.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/c/facility_c.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/facility_b_data.h"
#include "support/facility_c_data.h"
#include "support/scripted_battle.h"

#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// Plays room 9 in the complex's application from the first command to the saved file, with A
// pressed to get through the screens. PlayFirstBattle writes the battle's outcome and the room
// script, starts the application and watches it frame by frame, because the engine and the battle
// child are gone by the end. It then checks the records in memory and once more after a reload. A
// won and a lost run share this path and differ in the script branch and the expected numbers. The
// last test leaves the room without freeing the challenge.
constexpr int kFrameCap = 3'000;
constexpr u32 kRoom = 9;

class FacilityCFlowTest : public test::FacilityAppFixture {
protected:
    // The single creature at level 50 gives the opponent level checked later, and the seed makes
    // the drawn opponent the same in each run. The data files must be written before StartApp runs
    // the room.
    void SetUp() override
    {
        FacilityAppFixture::SetUp();
        test::WriteFacilityCData();
        test::UsePlainMapHeaders();
        test::FillSaveParty(save_, { { 25, 50 } });
        SaveData_InitExtraAreas(save_);
        WriteRoundBanks(kRoom, "TYPES");
        Random_SetSeed(12);
    }

    // The application is run to its end before the challenge is freed, since the room's script may
    // still be using it when a test stops early.
    void TearDown() override
    {
        DrainApp(kFrameCap);
        FacilityCChallenge_Free(static_cast<FacilityCChallenge *>(args_.facilityState));
        args_.facilityState = nullptr;
        FacilityAppFixture::TearDown();
    }

    // Screen wipes are stepped here after each application frame, so that a script or screen
    // waiting for one can go on.
    void AfterAppFrame() override { ScreenWipe_Update(); }

    static FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u8 a, u16 var)
    {
        return b.Number(145).U8(op).U8(a).U8(0).Var(var);
    }

    // The order carries the data: 36 stores the level root and 142 the chosen cell before 140
    // draws an opponent from both, and 143 must follow 144 to have an outcome for 146 to read.
    static std::vector<u8> RoomScript(bool won)
    {
        FacilityScriptBuilder b;
        b.Label().Number(139).Value(0).Value(0).Value(0).Value(0);
        Op(b, 36, 0, 0x8000);
        b.Number(142).Number(140).Value(0);
        Op(b, 32, 0, 0x8000);
        Op(b, 20, 0, 0x8008);
        b.Number(149).U8(0).Op(FacilityOp::CloseMessage);
        b.Number(144).Number(143).Number(146).Var(0x8009);
        // After a loss the rank, the streak and the battle index stay as they are. 14 does not run
        // either, so 0x800A keeps its 0, which is the value expected for a loss.
        if (won) {
            Op(b, 28, 0, 0x8000);
            Op(b, 5, 0, 0x8000);
            Op(b, 14, 0, 0x800A);
        }
        Op(b, 33, 0, 0x800B);
        // 10 moves the challenge into the save data, so it has to run before the save command
        // writes the file and before 141 frees the challenge.
        Op(b, 10, 0, 0x8000);
        b.Op(FacilityOp::SaveGameStepwise).Var(0x800C).Number(141).Number(149).U8(0).Op(FacilityOp::Exit);
        return b.Build();
    }

    // outcome is the battle's own result code. won is 0 or 1 and serves as the script branch and,
    // after one battle from a fresh start, as the expected streak, rank and battle index.
    void PlayFirstBattle(u32 outcome, u16 won)
    {
        test::WriteScriptedBattle({ .outcome = outcome });
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript(won != 0) } });
        args_.facilityState = nullptr;
        ASSERT_TRUE(StartApp(kRoom));
        bool battled = false;
        u32 opponentLevel = 0;
        int frames = 0;
        u16 shared[4] {};
        frames = RunPressingA(kFrameCap, [&](FacilitySystem *system, int) {
            // The shared variables live in the engine, which is gone when the room ends, so they
            // are copied each frame and the last copy counts. Entries 0 to 3 are 0x8008 to 0x800B.
            if (system != nullptr && system->engine != nullptr) {
                std::memcpy(shared, system->engine->sharedVars, sizeof shared);
            }
            if (BattleChild() != nullptr) {
                battled = true;
                const auto *setup = static_cast<const BattleSetup *>(Process_GetArgs(system->child));
                // Party 1 is the opponent's. It may be read while the battle child exists, so the
                // level is noted during the run and not afterwards.
                if (setup != nullptr && Party_GetCount(setup->parties[1]) > 0) {
                    opponentLevel
                        = Creature_GetValue(Party_GetCreature(setup->parties[1], 0), CREATURE_VALUE_LEVEL, nullptr);
                }
            }
        });
        // Reaching the cap means that the room got stuck, and the checks below would then tell
        // nothing useful.
        ASSERT_LT(frames, kFrameCap);
        EXPECT_TRUE(battled) << "144 ran the battle application as the complex's child";
        EXPECT_EQ(opponentLevel, 29u) << "level 50 at rank 0 with one cell in use";
        EXPECT_NE(shared[0], 0) << "20 gave the trainer's actor";
        EXPECT_EQ(shared[1], won) << "146 gave 143's outcome";
        EXPECT_EQ(shared[2], won) << "14 gave the next index";
        EXPECT_EQ(shared[3], won) << "28 raised the chosen cell's rank";
        EXPECT_EQ(args_.facilityState, nullptr) << "141 cleared the facility state";
        EXPECT_EQ(LogCount("not built yet"), 0u);
        FacilityData *data = SaveData_GetFacilityData(save_);
        EXPECT_EQ(FacilityData_GetRecord(data, 35, FACILITY_OWN_SLOT), won) << "the streak";
        // One record byte holds two cells, so comparing the whole byte with won also checks that
        // cell 1, in the high nibble, stayed at 0.
        EXPECT_EQ(FacilityData_GetRecord(data, 37, FACILITY_OWN_SLOT), won) << "cell 0's rank in the low nibble";
        EXPECT_EQ(FacilityData_GetRecord(data, 36, FACILITY_OWN_SLOT), 25u) << "the last species";
        const FacilityCSavedChallenge *saved = SaveData_GetFacilityCSavedChallenge(save_);
        EXPECT_TRUE(FacilityCSavedChallenge_IsSuspended(saved));
        EXPECT_EQ(FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_BATTLE_INDEX, 0), won);
        EXPECT_LT(FacilityCSavedChallenge_GetValue(saved, FACILITY_C_SAVED_TRAINER_IDS, 0), 300u);
        // save.bin holds the same 84 bytes at offset 2,272 of the facility block.
        std::vector<u8> record(84);
        // The bytes are copied out first, so the comparison does not rest on the old pointer
        // staying valid across the reload.
        std::memcpy(record.data(), saved, record.size());
        SaveData *reloaded = ReloadSave();
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(std::memcmp(SaveData_GetFacilityCSavedChallenge(reloaded), record.data(), record.size()), 0);
        EXPECT_EQ(FacilityData_GetRecord(SaveData_GetFacilityData(reloaded), 37, FACILITY_OWN_SLOT), won);
    }
};

TEST_F(FacilityCFlowTest, AWonBattleRaisesTheRankAndIsSaved)
{
    PlayFirstBattle(BATTLE_RESULT_WON, 1);
}

TEST_F(FacilityCFlowTest, ALostBattleKeepsStreakAndRankAtZero)
{
    PlayFirstBattle(BATTLE_RESULT_LOST, 0);
}

// The room ends without 141: the challenge goes with the complex.
TEST_F(FacilityCFlowTest, AChallengeLeftWhenTheComplexClosesIsFreed)
{
    FacilityScriptBuilder b;
    // The script exits right after 139, so closing the complex finds the challenge still in the
    // state; it must log this once, free it and clear the pointer.
    b.Label().Number(139).Value(0).Value(1).Value(0).Value(0).Op(FacilityOp::Exit);
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), b.Build() } });
    ASSERT_TRUE(StartApp(kRoom));
    DrainApp(kFrameCap);
    ASSERT_EQ(process_, nullptr);
    EXPECT_EQ(args_.facilityState, nullptr);
    EXPECT_EQ(LogCount("challenge left"), 1u);
}

} // namespace
