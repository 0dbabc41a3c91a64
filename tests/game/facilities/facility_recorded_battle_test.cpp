// A battle fought with the complex's recording made (108), kept by 109 as
// number 12, found by 112 and played back by 110 as the complex's child:
// the playback ends with the outcome and the random draws of the battle
// it recorded. The complex has no battle command of its own yet, so the
// test fights the first battle itself with the battle application.
#include "tests/game/facilities/facility_fixture.h"

#include "game/battle/battle_app.h"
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

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

constexpr u32 kFoughtSeed = 0x0BAD'F00D;
constexpr int kFrameCap = 3'000;

struct BattleEnd {
    u32 outcome;
    u32 draw;
    u32 seed;
    u32 flags;
};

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
    }

    void TearDown() override
    {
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

    static BattleEnd EndOf(const BattleSetup *setup)
    {
        return { setup->result, setup->battleStatB, setup->randomSeed, setup->specialFlags };
    }

    // A trainer battle of two creatures a side on the seed, recorded into
    // the current recording.
    BattleEnd Fight()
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
        const BattleEnd end = EndOf(setup);
        calls->freeBattleSetup(setup);
        return end;
    }
};

TEST_F(FacilityRecordedBattleTest, APlayedBackBattleEndsAsTheOneItRecorded)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewBattleRecording).Op(FacilityOp::End);
    b.Label().Op(FacilityOp::SaveBattleRecording).U16(2).Value(1).Value(12).Var(0x8008);
    b.Op(FacilityOp::CheckStoredRecording).Var(0x8009).Op(FacilityOp::PlayBattleRecording);
    b.Op(FacilityOp::SetVar).Var(0x800A).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    ASSERT_TRUE(BattleRecording_Exists());
    const BattleEnd fought = Fight();
    ASSERT_TRUE(fought.outcome == 1 || fought.outcome == 2) << fought.outcome;

    ASSERT_NE(FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, 1), nullptr);
    for (int i = 0; i < 600 && system_.child == nullptr; ++i) {
        Frame();
    }
    EXPECT_EQ(Shared(0x8008), 1) << "109 stored it";
    EXPECT_EQ(Shared(0x8009), 1) << "112 found slot 0 valid";
    ASSERT_NE(system_.child, nullptr) << "110 started the battle";
    // The slot is read back from save.bin.
    u32 valid = 0;
    BattleRecording_CheckStoredSlot(save_, FACILITY_HEAP, &valid, 0);
    EXPECT_EQ(valid, 1u);
    EXPECT_EQ(BattleVideoHeader_GetField(BattleRecording_GetHeader(), 2, 0), 12u);

    ASSERT_TRUE(RunBattle(system_.child));
    const BattleEnd played = EndOf(static_cast<const BattleSetup *>(system_.childArgs));
    EXPECT_EQ(played.outcome, fought.outcome);
    EXPECT_EQ(played.draw, fought.draw) << "the same draws";
    EXPECT_EQ(played.seed, kFoughtSeed);
    EXPECT_NE(played.flags & BATTLE_SETUP_PLAYED_BACK, 0u);
    Process_Free(system_.child);
    system_.childDone(system_.childArgs);
    system_.child = nullptr;
    system_.childDone = nullptr;
    system_.childArgs = nullptr;
    EXPECT_FALSE(BattleRecording_Exists());
    Frame();
    EXPECT_EQ(Shared(0x800A), 1);
}

} // namespace
