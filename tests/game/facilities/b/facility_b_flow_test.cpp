// A battle of facility B's round in the complex's application: room 3's
// script makes the challenge, rents, chooses, loads the trainer, prints
// its intro, hands the battle to the battle application as the complex's
// child (its outcome chosen by the battle script), reads the outcome back,
// counts the streak, draws and swaps, saves after the battle and saves the
// game. The saved file holds the streak records and the suspended record.
#include "tests/game/facilities/facility_app_fixture.h"

#include "game/battle/battle_app.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "support/facility_b_data.h"
#include "support/facility_b_screen_keys.h"
#include "support/scripted_battle.h"

#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

constexpr int kFrameCap = 3'000;
constexpr u32 kRoom = 3;

class FacilityBFlowTest : public test::FacilityAppFixture {
protected:
    void SetUp() override
    {
        FacilityAppFixture::SetUp();
        WriteRoundData();
        WriteRoundBanks(kRoom, "HALL");
        Random_SetSeed(12);
    }

    void TearDown() override
    {
        DrainApp(kFrameCap);
        FacilityB_FreeChallenge(static_cast<FacilityBChallenge *>(args_.facilityState));
        args_.facilityState = nullptr;
        FacilityAppFixture::TearDown();
    }

    void AfterAppFrame() override { ScreenWipe_Update(); }
    u16 AppShared(u16 id) { return System()->engine->sharedVars[id - FACILITY_VAR_SHARED]; }

    static FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u8 op, u8 a, u16 var)
    {
        return b.Number(99).U8(op).U8(a).U8(0).Var(var);
    }

    // The round's first battle as the room plays it, won or lost as the
    // room's branch on 104 would take it; the shared variables keep what
    // the script read.
    static std::vector<u8> RoomScript(bool won)
    {
        FacilityScriptBuilder b;
        b.Label().Number(92).Value(0).Value(0).Value(0).Number(93).Value(0).Number(95).Number(100);
        Access(b, 33, 0, 0x8000);
        Access(b, 20, 0, 0x8008);
        b.Number(107).U8(0).Op(FacilityOp::CloseMessage);
        b.Number(97).Number(96).Number(104).Var(0x8009);
        if (won) {
            Access(b, 5, 0, 0x8000);
            Access(b, 14, 0, 0x800A);
            b.Number(101).Number(98).Number(102).Number(103);
        }
        Access(b, 21, 0, 0x8000);
        Access(b, 3, 0, 0x800B);
        b.Op(FacilityOp::SaveGameStepwise).Var(0x800C).Number(94).Op(FacilityOp::Exit);
        return b.Build();
    }

    void PlayFirstBattle(u32 outcome, u16 won)
    {
        test::WriteScriptedBattle({ .outcome = outcome });
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript(won != 0) } });
        args_.facilityState = nullptr;
        ASSERT_TRUE(StartApp(kRoom));
        bool battled = false;
        int frames = 0;
        u16 shared[8] {};
        for (; frames < kFrameCap && process_ != nullptr; ++frames) {
            FacilitySystem *system = System();
            if (system != nullptr && system->engine != nullptr) {
                std::memcpy(shared, system->engine->sharedVars, sizeof shared);
            }
            if (BattleChild() != nullptr) {
                battled = true;
            }
            // The screen's keys on its pages, A through the intro's printer.
            if (FacilityBScreen *screen = test::FacilityBScreenOf(system != nullptr ? system->child : nullptr)) {
                const SimButton key = test::FacilityBScreenKey(screen, {}, frames);
                AppFrame(key != SIM_BUTTON_COUNT ? std::vector<SimButton> { key } : std::vector<SimButton> {});
                continue;
            }
            AppFrame(frames % 8 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        ASSERT_LT(frames, kFrameCap);
        EXPECT_TRUE(battled) << "97 ran the battle application as the complex's child";
        EXPECT_NE(shared[0], 0) << "20 gave the trainer's actor";
        EXPECT_EQ(shared[1], won) << "104 gave 96's outcome";
        EXPECT_EQ(shared[2], won) << "14 gave the next index";
        EXPECT_EQ(shared[3], won ? 255 : 0) << "the swap screen swapped nothing";
        EXPECT_EQ(args_.facilityState, nullptr);
        FacilityData *data = SaveData_GetFacilityData(save_);
        EXPECT_EQ(FacilityData_GetRecord(data, 11, FACILITY_OWN_SLOT), won) << "the streak";
        EXPECT_EQ(FacilityData_GetRecord(data, 13, FACILITY_OWN_SLOT), 0u) << "no swap made";
        EXPECT_EQ(FacilityData_GetRecord(data, 10, FACILITY_OWN_SLOT), won) << "the best streak";
        const FacilityBSavedChallenge *saved = SaveData_GetFacilityBSaved(save_);
        EXPECT_TRUE(FacilityBSaved_IsSaved(saved));
        EXPECT_EQ(FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_BATTLE_INDEX, 0), won);
        EXPECT_EQ(FacilityFlags1_GetValue(SaveData_GetFacilityFlags1(save_), FACILITY_FLAG_VALUE_BIT, 0), 0u)
            << "no round cleared";
        // save.bin holds the same 88 bytes at offset 2,272 of the facility block.
        std::vector<u8> record(88);
        std::memcpy(record.data(), saved, record.size());
        SaveData *reloaded = ReloadSave();
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(std::memcmp(SaveData_GetFacilityBSaved(reloaded), record.data(), record.size()), 0);
        EXPECT_EQ(FacilityData_GetRecord(SaveData_GetFacilityData(reloaded), 11, FACILITY_OWN_SLOT), won);
    }
};

TEST_F(FacilityBFlowTest, AWonFirstBattleIsCountedAndSaved)
{
    PlayFirstBattle(BATTLE_RESULT_WON, 1);
}

TEST_F(FacilityBFlowTest, ALostFirstBattleKeepsTheStreakAtZero)
{
    PlayFirstBattle(BATTLE_RESULT_LOST, 0);
}

// The room ends without 94: the challenge goes with the complex.
TEST_F(FacilityBFlowTest, AChallengeLeftWhenTheComplexClosesIsFreed)
{
    FacilityScriptBuilder b;
    b.Label().Number(92).Value(0).Value(1).Value(1).Number(93).Value(0).Op(FacilityOp::Exit);
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), b.Build() } });
    ASSERT_TRUE(StartApp(kRoom));
    DrainApp(kFrameCap);
    ASSERT_EQ(process_, nullptr);
    EXPECT_EQ(args_.facilityState, nullptr);
    EXPECT_EQ(LogCount("challenge left"), 1u);
}

} // namespace
