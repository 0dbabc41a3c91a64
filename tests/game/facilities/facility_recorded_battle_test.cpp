// A battle fought with the complex's recording made (108), kept by 109 as
// number 12, found by 112 and played back by 110 as the complex's child:
// the playback ends with the outcome and the random draws of the battle
// it recorded. The complex has no battle command of its own yet, so the
// test fights the first battle itself with the battle application.
#include "tests/game/facilities/facility_fixture.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/creature/creature.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"

#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

constexpr u32 kFoughtSeed = 0x0BAD'F00D;
constexpr int kFrameCap = 3'000;

// Every battle's results, as the battle writes them through the door.
const BattleSetupAccess *sDoor;
std::vector<BattleSetupResults> sEnds;

void KeepResults(BattleSetup *setup, const BattleSetupResults *results)
{
    sEnds.push_back(*results);
    sDoor->writeResults(setup, results);
}
// The opening script draws the outcome (1 or 2) and then a number kept as
// the turn count, both from the battle's generator.
void WriteDrawingBattle()
{
    constexpr u32 kCopy = 17;
    constexpr u32 kVarScratch = 9;
    constexpr u32 kVarTurns = 25;
    constexpr u32 kVarOutcome = 33;
    test::BattleScriptBuilder script;
    script.Op(test::kBtlSetRandomScratch, { 1u, 1u })
        .Op(test::kBtlUpdateVarFromVar, { kCopy, kVarScratch, kVarOutcome })
        .Op(test::kBtlSetRandomScratch, { 0xFFFEu, 0u })
        .Op(test::kBtlUpdateVarFromVar, { kCopy, kVarScratch, kVarTurns })
        .Return();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, script.Build() } });
}

class FacilityRecordedBattleTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        test::WriteGameArchive(3, { test::GrowthCurve({}) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        WriteDrawingBattle();
        SaveData_InitExtraAreas(save_);
        sDoor = Battle_GetSetupAccess();
        ASSERT_NE(sDoor, nullptr);
        watched_ = *sDoor;
        watched_.writeResults = KeepResults;
        Battle_RegisterSetupAccess(&watched_);
        sEnds.clear();
    }

    void TearDown() override
    {
        for (int i = 0; process_ != nullptr && i < kFrameCap; ++i) {
            if (Process_GetData(process_) != nullptr) {
                System()->end = 1;
            }
            AppFrame();
        }
        Battle_RegisterSetupAccess(sDoor);
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        FacilityFixture::TearDown();
    }

    // Runs a battle process to its end; false at the frame cap.
    static bool RunBattle(Process *battle)
    {
        for (int i = 0; i < kFrameCap; i++) {
            if (Process_Run(battle) != 0) {
                return true;
            }
        }
        return false;
    }

    FacilitySystem *System() { return static_cast<FacilitySystem *>(Process_GetData(process_)); }
    u16 AppShared(u16 id) { return System()->engine->sharedVars[id - FACILITY_VAR_SHARED]; }

    // One frame of the complex's application; true once it has ended.
    bool AppFrame()
    {
        Input_Update();
        const bool ended = Process_Run(process_) == 1;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        if (ended) {
            Process_Free(process_);
            process_ = nullptr;
        }
        return ended;
    }

    // A trainer battle of two creatures a side on the seed, recorded into
    // the current recording.
    void Fight()
    {
        const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
        BattleSetup *setup = calls->newBattleSetup(save_, FACILITY_HEAP, BATTLE_TYPE_TRAINER);
        EXPECT_NE(setup, nullptr);
        const u16 species[] = { 25, 7, 133, 4 };
        for (u32 side = 0; side < 2; side++) {
            Party_Init(setup->parties[side]);
            for (u32 k = 0; k < 2; k++) {
                const CreatureRecord creature = test::MakeCreature({ .species = species[side * 2 + k] });
                Party_AddCreature(setup->parties[side], &creature);
            }
        }
        setup->randomSeed = kFoughtSeed;
        Process *battle = Process_Create(&BattleApp_ProcessTemplate, setup, FACILITY_HEAP);
        EXPECT_NE(battle, nullptr);
        EXPECT_TRUE(RunBattle(battle));
        Process_Free(battle);
        calls->freeBattleSetup(setup);
    }

    BattleSetupAccess watched_ {};
    Process *process_ = nullptr;
};

// The complex runs as the field would run it; the first battle is fought
// beside it with the recording its script made.
TEST_F(FacilityRecordedBattleTest, APlayedBackBattleEndsAsTheOneItRecorded)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewBattleRecording).Op(FacilityOp::End);
    b.Label().Op(FacilityOp::SaveBattleRecording).U16(2).Value(1).Value(12).Var(0x8008);
    b.Op(FacilityOp::CheckStoredRecording).Var(0x8009).Op(FacilityOp::PlayBattleRecording);
    b.Op(FacilityOp::SetVar).Var(0x800A).U16(1).Op(FacilityOp::Exit);
    test::WriteFacilityScripts({ { test::kRoomScript, b.Build() } });
    args_.sceneId = 1;
    process_ = Process_Create(&FacilityApp_ProcessTemplate, &args_, FACILITY_HEAP);
    ASSERT_NE(process_, nullptr);
    for (int i = 0; i < 10 && !BattleRecording_Exists(); ++i) {
        ASSERT_FALSE(AppFrame());
    }
    ASSERT_TRUE(BattleRecording_Exists());
    Fight();
    ASSERT_EQ(sEnds.size(), 1u);
    const BattleSetupResults fought = sEnds[0];
    ASSERT_TRUE(fought.result == 1 || fought.result == 2) << fought.result;

    ASSERT_NE(FacilityScriptEngine_StartThread(System()->engine, FACILITY_SCRIPT_ANY, 1), nullptr);
    for (int i = 0; i < 600 && System()->child == nullptr; ++i) {
        ASSERT_FALSE(AppFrame());
    }
    ASSERT_NE(System()->child, nullptr) << "110 started the battle";
    EXPECT_EQ(AppShared(0x8008), 1) << "109 stored it";
    EXPECT_EQ(AppShared(0x8009), 1) << "112 found slot 0 valid";
    // The slot is read back from save.bin.
    u32 valid = 0;
    BattleRecording_CheckStoredSlot(save_, FACILITY_HEAP, &valid, 0);
    EXPECT_EQ(valid, 1u);
    EXPECT_EQ(BattleVideoHeader_GetField(BattleRecording_GetHeader(), 2, 0), 12u);

    int frames = 0;
    while (frames < kFrameCap && !AppFrame()) {
        ++frames;
    }
    ASSERT_LT(frames, kFrameCap) << "the playback and the script's exit end the complex";
    ASSERT_EQ(sEnds.size(), 2u);
    const BattleSetupResults &played = sEnds[1];
    EXPECT_EQ(played.result, fought.result);
    EXPECT_EQ(played.lastTurnCount, fought.lastTurnCount) << "the same draws";
    EXPECT_EQ(played.randomSeed, kFoughtSeed);
    EXPECT_NE(played.recordFlags & BATTLE_SETUP_PLAYED_BACK, 0u);
    EXPECT_FALSE(BattleRecording_Exists());
}

} // namespace
