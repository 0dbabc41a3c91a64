// The visual round as the contest flow runs it: home's person creates a
// contest with command 250 and runs it with 257; the studio is ended with
// done, the round runs as the field's child and the placing read back by
// 263 follows hearts + bonus. Archive 90 carries the themes' accessory
// tables; hostile variants leave them out or short.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/storage/party.h"
#include "game/dress_up/contest_studio.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "port/port_game.h"
#include "support/acting_panel_driver.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kPlaceVar = 0x4000;

std::vector<std::string> sLog;
void CaptureLog(const char *line)
{
    sLog.emplace_back(line);
}

class VisualRoundFlowTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        banks.merge(test::ContestMessageBanks());
        return banks;
    }
    void WriteExtraData() override
    {
        test::WriteDressUpScene({ 25 });
        test::ContestData data = test::DefaultContestData(25);
        if (themeTables_) {
            // Accessory 1 is worth 4 in every theme, accessory 2 nothing; the
            // computer entrants of dress-up row 0 wear both.
            std::vector<u8> table(100, 0);
            table[1] = 4;
            data.themeAccessories.assign(12, table);
            for (std::vector<u8> &t : data.themeAccessories) {
                t.resize(themeSize_);
            }
        }
        test::WriteContestArchive(data);
        if (graphicsWithoutStage_) {
            test::WriteContestGraphicsArchives(false);
        }
    }

    void TearDown() override
    {
        SceneField::TearDown();
        Contest_RegisterFieldCalls(nullptr);
        ContestStudio_RegisterCalls(nullptr);
        Contest_SetLogSink(nullptr);
    }

    void Frame1()
    {
        // The main contest's acting round: the player chooses on its panel.
        ContestActingRoundData *acting = ContestActingRound_GetRunning();
        Frame(actingPlayer_.Next(acting != nullptr ? acting->panel : nullptr));
        BlendFade_Update();
        Sound_Update();
    }

    test::ActingPanelPlayer actingPlayer_;

    bool RunUntil(const std::function<bool()> &done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame1();
        }
        return done();
    }

    // A contest of the mode at rank 0 for a party creature of the given
    // cool; done is pressed at once; back to the map.
    void RunContest(u16 mode, u8 cool)
    {
        sLog.clear();
        Contest_SetLogSink(CaptureLog);
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(mode).Value(0);
        b.Op(ScriptOp::RunContest);
        b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlaceVar);
        b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        Port_OpenDoors();
        Contest_SetLogSink(CaptureLog);
        test::StartPxiChannel();
        Input_Init();
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        Creature_SetValue(&creature, CREATURE_VALUE_CONTEST_FIRST, &cool);
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &creature), 1u);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        ASSERT_TRUE(RunUntil([] { return ContestDressUp_GetRunning() != nullptr; }, 60));
        ASSERT_TRUE(RunUntil([] { return ContestDressUp_GetRunning()->mainState == 13; }, 900));
        test::SetTouch(test::kDressUpDoneX, test::kDressUpDoneY, 1);
        Frame1();
        test::SetTouch(0, 0, 0);
        ASSERT_TRUE(RunUntil([] { return ContestVisualRound_GetRunning() != nullptr; }, 900)) << "the round starts";
        round_ = ContestVisualRound_GetRunning();
        manager_ = round_->manager;
        ASSERT_TRUE(RunUntil([this] { return round_->ended == 1; }, 3000)) << "the round ends";
        shown_ = round_->shown;
        for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
            visual_[slot] = Contest_GetVisualHearts(manager_, slot) + Contest_GetVisualBonus(manager_, slot);
            bonus_[slot] = Contest_GetVisualBonus(manager_, slot);
        }
        ASSERT_TRUE(RunUntil([] { return ContestVisualRound_GetRunning() == nullptr; }, 300));
        EXPECT_FALSE(Heap_Exists(CONTEST_VISUAL_HEAP)) << "heap 22 goes with the round";
        // The acting round's scenes and the main contests' results screen run
        // some thousands of frames first.
        ASSERT_TRUE(RunUntil([this] { return FieldSystem_IsMapActive(fieldSystem_); }, 12000));
        for (int i = 0; i < 20; ++i) {
            Frame1();
        }
        place_ = *VarsFlags_GetVarAddress(vars_, kPlaceVar);
        Frame({ SIM_BUTTON_A });
        RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 200);
    }

    bool Logged(const std::string &part) const
    {
        for (const std::string &line : sLog) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    bool themeTables_ = true;
    bool graphicsWithoutStage_ = false;
    u32 themeSize_ = 100;
    ContestVisualRoundWork *round_ = nullptr;
    ContestManager *manager_ = nullptr;
    ContestVisualShown shown_ {};
    s32 visual_[4] {};
    s32 bonus_[4] {};
    u32 place_ = 0xFFFF;
};

u32 ExpectedPlace(const s32 visual[4])
{
    u32 ahead = 0;
    for (u32 slot = 1; slot < 4; ++slot) {
        ahead += visual[slot] > visual[0] ? 1 : 0;
    }
    return ahead;
}

// Practice (mode 4): the four curtains rise, hearts come for the entrants'
// conditions (entrant i has 10 i: i hearts) and the bonus for accessory 1.
TEST_F(VisualRoundFlowTest, APracticeRoundPlacesTheOwnSlotByHeartsAndBonus)
{
    RunContest(4, 25);
    EXPECT_EQ(shown_.curtainsRaised, 4);
    EXPECT_EQ(Contest_GetVisualHearts(manager_, 0), 2) << "cool 25 at rank 0";
    s32 heartsShown = 0;
    for (s32 v : visual_) {
        heartsShown += v;
    }
    EXPECT_EQ(shown_.heartsMade, heartsShown) << "every heart and bonus heart shown";
    EXPECT_EQ(place_, ExpectedPlace(visual_));
    EXPECT_EQ(bonus_[0], 0) << "the player put nothing on";
    for (u32 slot = 1; slot < 4; ++slot) {
        EXPECT_EQ(bonus_[slot], 2) << "accessory 1's 4 points at rank 0, slot " << slot;
    }
    EXPECT_TRUE(Logged("runs undrawn")) << "no archive 45 or 46 here";
}

// Archive 46 ending before the stage sprites' members: the round is drawn,
// logs their absence, its hearts still get sprites and it places as ever.
TEST_F(VisualRoundFlowTest, WithoutTheStageSpritesMembersTheRoundIsDrawnAndStillPlaces)
{
    graphicsWithoutStage_ = true;
    RunContest(4, 25);
    EXPECT_FALSE(Logged("runs undrawn"));
    EXPECT_TRUE(Logged("stage sprites cannot be shown"));
    EXPECT_EQ(shown_.curtainsRaised, 4);
    EXPECT_EQ(place_, ExpectedPlace(visual_));
}

// The main contest (mode 0) runs the round after the studio; the results'
// placing follows the same hearts + bonus.
TEST_F(VisualRoundFlowTest, TheMainContestsPlacingFollowsTheHearts)
{
    RunContest(0, 90);
    EXPECT_EQ(Contest_GetVisualHearts(manager_, 0), 8);
    EXPECT_EQ(place_, 0u) << "eight hearts beat every entrant";
}

// Hostile archive 90: no theme tables, or tables shorter than the worn ids:
// no accessory points, the round still judges and places.
TEST_F(VisualRoundFlowTest, MissingOrShortThemeTablesGiveNoBonusAndTheRoundStillPlaces)
{
    themeTables_ = false;
    RunContest(4, 25);
    EXPECT_TRUE(Logged("accessories) missing")) << "logged";
    for (s32 b : bonus_) {
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(shown_.curtainsRaised, 4);
    EXPECT_EQ(place_, ExpectedPlace(visual_));
}

TEST_F(VisualRoundFlowTest, AThemeTableStoppingBeforeTheWornIdsAddsNothingForThem)
{
    themeSize_ = 1; // ids 1 and up are past its end
    RunContest(4, 25);
    for (s32 b : bonus_) {
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(place_, ExpectedPlace(visual_));
}

} // namespace
