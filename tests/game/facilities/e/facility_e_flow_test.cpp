// A battle of facility E's round in the complex's application: the room's
// script makes the challenge on a save that continues a streak of 28,
// draws the opponents, shows both sides, runs the board, shows and applies
// its event, hands the battle to the battle application as the complex's
// child, takes the results back, counts the win and saves.
#include "tests/game/facilities/facility_app_fixture.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/e/facility_e_board.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/system/save/save_data.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_touch.h"
#include "support/scripted_battle.h"

#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// A guard against a hang: a run that reaches this many frames counts as failed, and TearDown uses
// the same limit to drain the application.
constexpr int kFrameCap = 3'000;
// The text banks, the script and StartApp must all name the same room, or the application would
// not find the data written for it.
constexpr u32 kRoom = 15;

class FacilityEFlowTest : public test::FacilityAppFixture {
protected:
    void SetUp() override
    {
        FacilityAppFixture::SetUp();
        WriteRoundData();
        WriteRoundBanks(kRoom, "HALL", 313);
        // One creature above level 50, one at it and one below. The ids come out as 16, 11 and 12
        // and the items as 102, 90 and 70, so each slot can be told apart when the items are
        // checked at the end.
        for (u32 level : { 62u, 50u, 30u }) {
            CreatureRecord c;
            Creature_Init(&c, 10 + level % 7, level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
            const u32 item = 40 + level;
            Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        FacilityData *data = SaveData_GetFacilityData(save_);
        // 28 wins are four full rounds of seven, so the next battle is place 1 of a new round. The
        // flag set below belongs with the record: together they make the save one that continues a
        // streak.
        FacilityData_SetRecord(data, FacilityRecordId_CurrentStreakE(0), FACILITY_OWN_SLOT, 28);
        FacilityFlags4_SetValue(SaveData_GetFacilityFlags4(save_), FACILITY_FLAGS4_VALUE_BIT, 0, 1);
        Random_SetSeed(12);
        test::FacilityEBoardPenReady();
    }

    void TearDown() override
    {
        // The application is run to its end first, since it may still be using the challenge; the
        // free below matters only when a test stopped before 186.
        DrainApp(kFrameCap);
        if (FacilityE_IsLive(args_.facilityState)) {
            FacilityEChallenge_Free(static_cast<FacilityEChallenge *>(args_.facilityState));
        }
        args_.facilityState = nullptr;
        FacilityAppFixture::TearDown();
    }

    // The board's wipes run as the main loop runs them.
    void AfterAppFrame() override { ScreenWipe_Update(); }

    static FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 a, u16 bb, u16 var)
    {
        return b.Number(191).U8(op).Value(a).Value(bb).Var(var);
    }

    static std::vector<u8> RoomScript()
    {
        FacilityScriptBuilder b;
        // 0x8007 takes the results nobody reads. 0x8008 to 0x800C come back as shared[0] to
        // shared[4] in the test, so moving a variable here means changing an index there.
        b.Label().Number(184).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8007).Number(185).Value(0);
        Op(b, 40, 0, 0, 0x8007);
        for (u8 op : { 29, 33 }) {
            Op(b, op, 0, 0, 0x8007);
        }
        for (u16 side : { 0, 1 }) {
            Op(b, 31, side, 0, 0x8007);
            Op(b, 35, side, 0, 0x8007);
        }
        // The script waits here until the board has closed. Operations 16 and 11 and command 197
        // all need the event it leaves in the challenge, so they must come after it.
        b.Number(195);
        Op(b, 16, 0, 0, 0x8008);
        Op(b, 11, 0, 0, 0x8007);
        b.Number(197);
        Op(b, 19, 0, 0, 0x8009);
        b.Number(196).U8(0).Op(FacilityOp::CloseMessage);
        // 188 runs the battle and 192 then reads its outcome, so 192 cannot come earlier.
        b.Number(188).Number(187).Number(192).Var(0x800A);
        Op(b, 5, 0, 0, 0x8007);
        Op(b, 14, 0, 0, 0x800B);
        Op(b, 18, 0, 0, 0x8007);
        Op(b, 21, 0, 0, 0x8007);
        // Read after the win has been counted, so the expected value is 29 and not the 28 the save
        // began with.
        Op(b, 4, 0, 0, 0x800C);
        Op(b, 46, 0, 0, 0x8007);
        // 186 comes last because the operations above work on the challenge it frees.
        b.Number(186).Op(FacilityOp::Exit);
        return b.Build();
    }

};

TEST_F(FacilityEFlowTest, AWonBattleUnderTheBoardsEventIsCountedAndSaved)
{
    // The outcome is fixed in advance, so the test covers how the complex hands over and takes
    // back a battle, not how one is fought.
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
    args_.facilityState = nullptr;
    ASSERT_TRUE(StartApp(kRoom));
    bool battled = false;
    u32 battleLevel = 0;
    int frames = 0;
    u16 shared[8] {};
    int boardFrames = 0;
    int stop = -1;
    u8 panels[FACILITY_E_PANELS] {};
    Sound_ResetEffectLog();
    frames = RunPressingA(kFrameCap, [&](FacilitySystem *system, int) {
        // The callback also runs on frames without a system or a child, hence the null checks
        // throughout it.
        Process *child = system != nullptr ? system->child : nullptr;
        if (const FacilityEBoard *b = FacilityEBoard_Of(child)) {
            ++boardFrames;
            // Copied on each frame because the board is gone by the time the script's event can be
            // compared with its panels.
            std::memcpy(panels, b->panels, sizeof panels);
            // Step 5 is the running cursor, so stopPosition counts only beyond it; stop stays -1
            // if the cursor never halts.
            if (b->phase == FACILITY_E_BOARD_RUN && b->step > 5) {
                stop = b->stopPosition;
            }
        }
        test::FacilityEBoardTouch(child);
        if (system != nullptr && system->engine != nullptr) {
            // The engine does not outlive the application, so the last copy taken holds the
            // script's final results.
            std::memcpy(shared, system->engine->sharedVars, sizeof shared);
        }
        if (BattleChild() != nullptr) {
            battled = true;
            auto *e = static_cast<FacilityEChallenge *>(args_.facilityState);
            // Only the first frame with a setup is sampled. Creature 1 entered at level 50, so any
            // difference comes from the event.
            if (e != nullptr && e->setup != nullptr && battleLevel == 0) {
                battleLevel = Creature_GetValue(Party_GetCreature(e->setup->parties[0], 1), CREATURE_VALUE_LEVEL, nullptr);
            }
        }
    });
    ASSERT_LT(frames, kFrameCap);
    EXPECT_EQ(LogCount("not built yet"), 0u);
    EXPECT_TRUE(battled) << "188 ran the battle application as the complex's child";
    // The event panels appear 82 frames into the running phase, so a complete board takes longer
    // than that; left untouched, it would run for 900 frames with the cursor alone.
    EXPECT_GT(boardFrames, 82) << "195 ran the board as the complex's child";
    EXPECT_LT(boardFrames, 400) << "a touch stopped it";
    EXPECT_EQ(Sound_CountLoggedEffect(1508), 1u);
    ASSERT_GE(stop, 0);
    const u16 event = shared[0];
    EXPECT_EQ(event, panels[stop]) << "16 read the board's event";
    u8 list[FACILITY_E_EVENTS];
    // Four rounds and place 1 follow from the streak: 28 / 7 = 4 with nothing left over. Any event
    // in this list is accepted, so the test does not depend on which one the seed draws.
    const u32 n = FacilityEBoard_ListEligible(4, 1, list);
    EXPECT_NE(std::find(list, list + n, event), list + n) << "event " << event << " is one of w 4, place 1";
    EXPECT_EQ(shared[1], 4) << "a streak of 28 is four rounds";
    EXPECT_EQ(shared[2], 1) << "192 gave the win";
    EXPECT_EQ(shared[3], 1) << "14 gave the next index";
    EXPECT_EQ(shared[4], 29) << "the streak after the win";
    // Event 17 raises the level by three, from 50 to 53; the others leave it at 50.
    EXPECT_EQ(battleLevel, event == 17 ? 53u : 50u) << "the battle fought at the event's level";
    EXPECT_EQ(args_.facilityState, nullptr) << "186 freed the challenge";
    FacilityData *data = SaveData_GetFacilityData(save_);
    EXPECT_EQ(FacilityData_GetRecord(data, FacilityRecordId_CurrentStreakE(0), FACILITY_OWN_SLOT), 29u);
    // SetUp wrote no best streak, so the current one of 29 becomes the best as well.
    EXPECT_EQ(FacilityData_GetRecord(data, FacilityRecordId_BestStreakE(0), FACILITY_OWN_SLOT), 29u);
    const FacilityESavedChallenge *saved = SaveData_GetFacilityESaved(save_);
    EXPECT_TRUE(FacilityESaved_IsSaved(saved));
    // The index counts from 0, so after the win at place 1 the saved challenge resumes at 1, the
    // same value operation 14 gave.
    EXPECT_EQ(FacilityESaved_GetValue(saved, FACILITY_E_SAVED_BATTLE_INDEX, 0), 1u);
    // 18 gave the save party its items back.
    const u32 items[] = { 102, 90, 70 };
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(SaveData_GetParty(save_), i), CREATURE_VALUE_HELD_ITEM, nullptr),
            items[i]) << i;
    }
}

} // namespace
