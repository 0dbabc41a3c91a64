// A round of seven of the tower's challenge in the complex's room 5: the
// room's script draws each opponent, places its actor, prints its intro,
// hands the battle to the battle application as the complex's child,
// reads the outcome back and moves on; after the seventh win it records
// the round, pays the points and saves the challenge, then frees the
// record. The facility records show the streak grown by seven.
#include "tests/game/facilities/facility_app_fixture.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/f/facility_f.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/facility_b_data.h"
#include "support/scripted_battle.h"

#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

constexpr int kFrameCap = 20'000;
constexpr u32 kRoom = 5;

class FacilityFFlowTest : public test::FacilityAppFixture {
protected:
    void SetUp() override
    {
        FacilityAppFixture::SetUp();
        WriteRoundData();
        WriteRoundBanks(kRoom, "HALL");
        Party *party = SaveData_GetParty(save_);
        for (u32 i = 0; i < 3; ++i) {
            CreatureRecord c;
            Creature_Clear(&c);
            const u32 species = 10 + i;
            const u32 level = 60;
            const u32 experience = Species_GetExpForLevel(species, level);
            Creature_SetValue(&c, CREATURE_VALUE_SPECIES, &species);
            Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &experience);
            Creature_SetValue(&c, CREATURE_VALUE_LEVEL, &level);
            Party_AddCreature(party, &c);
        }
        Random_SetSeed(12);
    }

    void TearDown() override
    {
        DrainApp(kFrameCap);
        if (args_.facilityState != nullptr) {
            FacilityF_GetTowerCalls()->free(static_cast<BattleTower *>(args_.facilityState));
            args_.facilityState = nullptr;
        }
        FacilityAppFixture::TearDown();
    }

    static FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u16 op, u16 v, u16 var)
    {
        return b.Number(132).U16(op).U16(v).Var(var);
    }

    // Seven battles unrolled as the room plays a won round; the shared
    // variables keep the actor, the last outcome, the round check before
    // and after the seventh battle, and the points.
    static std::vector<u8> RoomScript()
    {
        FacilityScriptBuilder b;
        b.Label();
        for (u32 battle = 0; battle < 7; ++battle) {
            Access(b, 35, 0, 0x8009);
            Access(b, 40, 0, 0);
            Access(b, 41, 0, 0x8008);
            b.Number(133).U8(0).Op(FacilityOp::CloseMessage);
            b.Number(135).Number(136).Var(0x800A);
            Access(b, 34, 0, 0x800B);
        }
        Access(b, 35, 0, 0x800C);
        Access(b, 36, 0, 0x800D);
        Access(b, 38, 0, 0);
        Access(b, 46, 0, 0x800E);
        Access(b, 39, 0, 0);
        b.Number(134);
        Access(b, 100, 0, 0x800F);
        b.Op(FacilityOp::Exit);
        return b.Build();
    }

};

TEST_F(FacilityFFlowTest, ASingleRoundOfSevenIsWonRecordedAndPaid)
{
    // The tower's reception makes the challenge and hands it over.
    BattleTower *tower = FacilityF_GetTowerCalls()->create(save_, 0, TOWER_MODE_SINGLE);
    ASSERT_NE(tower, nullptr);
    FacilityF_GetTowerCalls()->chooseTrainers(tower, save_);
    for (u8 i = 0; i < 3; ++i) {
        tower->slots[i] = i;
    }
    // The second round of a running challenge: a first round pays nothing.
    tower->startStreak = 7;
    tower->counter = 1;
    const u32 gameRecordBefore = GameRecords_Get(SaveData_GetGameRecords(save_), FACILITY_F_GAME_RECORD_POINTS);
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
    args_.facilityState = tower;
    ASSERT_TRUE(StartApp(kRoom));
    int battles = 0;
    bool inBattle = false;
    int frames = 0;
    u16 shared[8] {};
    frames = RunPressingA(kFrameCap, [&](FacilitySystem *system, int) {
        if (system != nullptr && system->engine != nullptr) {
            std::memcpy(shared, system->engine->sharedVars, sizeof shared);
        }
        const bool battling = BattleChild() != nullptr;
        battles += battling && !inBattle ? 1 : 0;
        inBattle = battling;
    });
    ASSERT_LT(frames, kFrameCap);
    EXPECT_EQ(battles, 7) << "135 ran the battle application for each battle";
    EXPECT_NE(shared[0], 0) << "41 gave the trainer's actor";
    EXPECT_EQ(shared[1], 0) << "35 before the seventh battle";
    EXPECT_EQ(shared[2], 1) << "136 read the win";
    EXPECT_EQ(shared[3], 8) << "34 moved past the seventh";
    EXPECT_EQ(shared[4], 1) << "35 after it";
    EXPECT_EQ(shared[5], 14) << "the streak";
    EXPECT_EQ(shared[6], 3) << "46 paid the second round's points";
    EXPECT_EQ(shared[7], 1) << "134 left no state";
    EXPECT_EQ(args_.facilityState, nullptr);
    FacilityData *data = SaveData_GetFacilityData(save_);
    const u32 current = FacilityRecordId_CurrentStreakByKind(TOWER_MODE_SINGLE);
    EXPECT_EQ(FacilityData_GetRecord(data, current, FacilityRecords_GetFriendSlot(current)), 14u);
    EXPECT_EQ(FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save_), 0, FACILITY_POINTS_READ), shared[6]);
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), FACILITY_F_GAME_RECORD_POINTS),
        gameRecordBefore + shared[6]);
}

} // namespace
