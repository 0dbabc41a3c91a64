// The contest studio as a contest opens with it: home's person creates a
// contest with the hall's command 250 and runs it with command 257; the
// contest flow closes the map and runs the timed studio as the field's
// child over a synthetic archive 25. The clock, the limit, done, the link
// record and the contest photo are checked through the running studio.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/contests/contest_link.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/storage/party.h"
#include "game/dress_up/contest_studio.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/game_port.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "port/port_game.h"
#include "renderer2d/renderer_core.h"
#include "support/acting_panel_driver.h"
#include "support/contest_data.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kPlaceVar = 0x4000;

enum : u32 {
    STATE_DRESSING = 13,
    STATE_DONE = 14,
    STATE_TIME_UP = 15,
    STATE_WAIT_WIPE_OUT = 20,
};

class ContestStudioTest : public test::SceneField {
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
        test::WriteContestArchive(test::DefaultContestData(25));
    }

    void TearDown() override
    {
        SceneField::TearDown();
        Contest_RegisterFieldCalls(nullptr);
        ContestStudio_RegisterCalls(nullptr);
    }

    // A contest of the rank and mode for party slot 0, run by the hall's
    // commands; the script waits for A afterwards, holding the contest.
    void OpenContest(u16 rank, u16 mode = 0)
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::CreateContest).Value(rank).Value(0).Value(mode).Value(0);
        b.Op(ScriptOp::RunContest);
        b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlaceVar);
        b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        Port_OpenDoors();
        test::StartPxiChannel();
        Input_Init();
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &creature), 1u);
        DressUpData *data = SaveData_GetDressUpData(save_);
        AccessoryCase_Add(&data->accessoryCase, 0, 9);
        AccessoryCase_Add(&data->accessoryCase, 1, 9);
        Sound_ResetEffectLog();
        mapLayers_ = DisplayRegisters.main.dispcnt & 0x1F00;
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        ASSERT_TRUE(RunUntil([this] { return Studio() != nullptr; }, 60)) << "the flow starts the studio";
        ASSERT_TRUE(RunUntil([this] { return Studio()->mainState == STATE_DRESSING; }, 900))
            << "the introduction and the wipe end in dressing";
    }

    DressUpStudio *Studio() { return ContestDressUp_GetRunning(); }

    // The upper screen's layers the map showed before the contest.
    u32 mapLayers_ = 0;
    test::ActingPanelPlayer actingPlayer_;

    // The main loop's blend fades and sound frame, which the studio waits for.
    void StudioFrame()
    {
        // After the visual round the main contest's acting round: the
        // player chooses on its panel.
        ContestActingRoundData *acting = ContestActingRound_GetRunning();
        Frame(actingPlayer_.Next(acting != nullptr ? acting->panel : nullptr));
        BlendFade_Update();
        Sound_Update();
    }

    bool RunUntil(const std::function<bool()> &done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            StudioFrame();
        }
        return done();
    }

    void Touch(u16 x, u16 y, bool down)
    {
        test::SetTouch(x, y, down ? 1 : 0);
        StudioFrame();
    }

    DressUpNode *CaseNode(s32 id)
    {
        DressUpNode *head = &Studio()->dressUpCase.pages[DRESS_UP_NODE_ACCESSORY].pages[0];
        for (DressUpNode *node = head->next; node != head; node = node->next) {
            if (DressUpNode_GetClip(node)->id == id) {
                return node;
            }
        }
        return nullptr;
    }

    // Takes the case's accessory id by its corner + grab and lets it go with its corner at (x, y).
    void Drop(s32 id, s32 x, s32 y, s32 grab)
    {
        DressUpNode *node = CaseNode(id);
        ASSERT_NE(node, nullptr) << "accessory " << id << " in the case";
        s32 fromX = 0;
        s32 fromY = 0;
        DressUpNode_GetPosition(node, &fromX, &fromY);
        Touch(static_cast<u16>(fromX + grab), static_cast<u16>(fromY + grab), true);
        Touch(static_cast<u16>(x + grab), static_cast<u16>(y + grab), true);
        Touch(0, 0, false);
    }

    void PressDone()
    {
        Touch(test::kDressUpDoneX, test::kDressUpDoneY, true);
        Touch(0, 0, false);
    }

    // Runs until the studio has ended; the photo it wrote, read while the
    // script still holds the contest.
    ContestPhoto RunToEnd()
    {
        ContestPhoto *photo = Studio()->contestArgs->photo;
        ContestPhoto kept {};
        for (int i = 0; i < 1200 && Studio() != nullptr; ++i) {
            StudioFrame();
        }
        EXPECT_EQ(Studio(), nullptr) << "the studio ended";
        kept = *photo;
        return kept;
    }

    void FinishScript()
    {
        // The visual and acting rounds run between the studio and the map.
        for (int i = 0; i < 12000 && !FieldSystem_IsMapActive(fieldSystem_); ++i) {
            StudioFrame();
        }
        for (int i = 0; i < 20; ++i) {
            StudioFrame();
        }
        Frame({ SIM_BUTTON_A });
        for (int i = 0; i < 200 && FieldSystem_HasTask(fieldSystem_); ++i) {
            StudioFrame();
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the script ended";
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "the map is back";
    }
};

TEST_F(ContestStudioTest, TheRankSetsTheLimitAndTheMarkers)
{
    struct Case {
        u32 linked;
        u32 rank;
        u32 limit;
    };
    for (const Case &c : std::vector<Case> { { 0, 0, 5 }, { 0, 1, 10 }, { 0, 2, 15 }, { 0, 3, 20 }, { 1, 4, 20 },
             { 1, 0, 20 }, { 0, 9, 5 } }) {
        EXPECT_EQ(ContestDressUp_GetLimit(c.linked, c.rank), c.limit) << c.linked << "/" << c.rank;
    }
    OpenContest(2);
    EXPECT_EQ(Studio()->stage.limit, 15);
    EXPECT_EQ(Studio()->top.limit, 15u) << "fifteen markers";
    EXPECT_EQ(Studio()->controller.hand->creatureMovable, 0) << "the contestant cannot be picked up";
    PressDone();
    RunToEnd();
    FinishScript();
}

TEST_F(ContestStudioTest, ASixthAccessoryAtRankZeroIsRefused)
{
    OpenContest(0);
    for (s32 i = 0; i < 5; ++i) {
        ASSERT_EQ(DressUpStage_RestoreAccessory(&Studio()->stage, 0, 140 + 18 * i, 124, -20), 1);
    }
    Drop(1, 176, 85, 16);
    EXPECT_EQ(Studio()->stage.count, 5);
    EXPECT_EQ(Studio()->top.shownCount, 5u);
    EXPECT_EQ(Studio()->top.lastBank, 385);
    EXPECT_EQ(Studio()->top.lastEntry, 3) << "the stage is full";
    PressDone();
    RunToEnd();
    FinishScript();
}

TEST_F(ContestStudioTest, TheClockCountsOnlyWhileDressing)
{
    OpenContest(0);
    const ContestTimer &timer = Studio()->top.timer;
    const u32 perSecond = timer.framesPerSecond;
    EXPECT_EQ(perSecond, *GamePort_Get()->fps60 != 0 ? 60u : 30u) << "the port's frame rate";
    // The introduction, the sync point and the wipe cost nothing.
    EXPECT_EQ(timer.frames, 60 * perSecond);
    EXPECT_EQ(timer.secondsShown, 60u);
    EXPECT_EQ(Studio()->top.lastEntry, -1) << "the top message window is free";
    for (u32 i = 0; i < perSecond + 1; ++i) {
        StudioFrame();
    }
    EXPECT_EQ(timer.frames, 59 * perSecond - 1);
    EXPECT_EQ(timer.secondsShown, 58u);
    EXPECT_EQ(timer.digits[0], 5u);
    EXPECT_EQ(timer.digits[1], 8u);
    EXPECT_EQ(timer.pulses, 0u) << "no pulse above 10 seconds";
    EXPECT_EQ(timer.warning, 0u);
    PressDone();
    RunToEnd();
    FinishScript();
}

TEST_F(ContestStudioTest, EachSecondFromTenPulsesAndTheWarningPaletteComesOnce)
{
    OpenContest(0);
    ContestTimer &timer = Studio()->top.timer;
    timer.frames = 12 * Studio()->top.timer.framesPerSecond;
    ASSERT_TRUE(RunUntil([&] { return timer.secondsShown == 10; }, 200));
    EXPECT_EQ(timer.pulses, 1u);
    EXPECT_EQ(timer.warning, 1u);
    EXPECT_EQ(timer.scale, 4096) << "at 10 the pulse starts at full size";
    ASSERT_TRUE(RunUntil([&] { return timer.secondsShown == 9; }, 200));
    EXPECT_EQ(timer.pulses, 2u);
    StudioFrame();
    EXPECT_GT(timer.scale, 4096) << "below 10 the digits start larger";
    // Double size, or the grown digits would be cut to their own box.
    ASSERT_NE(Studio()->sprites, nullptr);
    for (u32 n = 0; n < 2; ++n) {
        EXPECT_EQ(DressUpSprites_GetDigitAffineMode(Studio()->sprites, n), RENDERER_AFFINE_DOUBLE) << n;
    }
    EXPECT_LT(timer.x[0], timer.baseX[0]) << "the tens move left by the growth";
    EXPECT_EQ(timer.x[1], timer.baseX[1]);
    ASSERT_TRUE(RunUntil([&] { return timer.pulseActive == 0; }, 40));
    EXPECT_EQ(timer.scale, 4096);
    EXPECT_EQ(timer.x[0], timer.baseX[0]);
    EXPECT_EQ(Sound_CountLoggedEffect(1667), 2u);
    // Time runs out in dressing: state 15 and its sound.
    ASSERT_TRUE(RunUntil([&] { return Studio()->mainState == STATE_TIME_UP; }, 12 * Studio()->top.timer.framesPerSecond));
    EXPECT_EQ(timer.secondsShown, 0u);
    EXPECT_EQ(Sound_CountLoggedEffect(1664), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1667), 11u) << "10 down to 0";
    RunToEnd();
    FinishScript();
}

TEST_F(ContestStudioTest, DoneUnlinkedEndsTheClockAtOnceAndStopsTheDressing)
{
    OpenContest(0);
    PressDone();
    EXPECT_EQ(Studio()->mainState, STATE_DONE);
    EXPECT_EQ(Studio()->link->doneFlags[0], 1) << "done reported";
    for (int i = 0; i < 3; ++i) {
        StudioFrame();
    }
    EXPECT_EQ(Studio()->top.timer.secondsShown, 0u) << "the clock drops to 0 at once";
    EXPECT_EQ(Studio()->mainState, STATE_TIME_UP);
    // No dressing after done.
    Drop(0, 140, 20, 8);
    EXPECT_EQ(Studio()->stage.count, 0);
    RunToEnd();
    FinishScript();
    EXPECT_NE(*VarsFlags_GetVarAddress(vars_, kPlaceVar), 0xFFFF) << "the flow placed the entries after the studio";
}

// The studio's layers end with it: once the map is back, the lower screen
// shows none of the studio's text, frames or sprites and the upper screen
// only what the map turned on.
TEST_F(ContestStudioTest, TheStudioLeavesNoLayerShownWhenTheMapComesBack)
{
    OpenContest(0);
    PressDone();
    RunToEnd();
    for (int i = 0; i < 12000 && !FieldSystem_IsMapActive(fieldSystem_); ++i) {
        StudioFrame();
    }
    ASSERT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    constexpr u32 kLayerBits = 0x1F00;
    EXPECT_EQ(DisplayRegisters.sub.dispcnt & kLayerBits, 0u) << "lower screen layers";
    EXPECT_EQ(DisplayRegisters.main.dispcnt & kLayerBits, mapLayers_) << "upper screen layers as before";
    FinishScript();
}

// The wipe's end finishes the studio with every main window off, whatever
// the screens before left on.
TEST_F(ContestStudioTest, TheEndOfTheWipeTurnsTheMainWindowsOff)
{
    OpenContest(0);
    PressDone();
    // The wipe has ended but the studio has not seen it yet.
    ASSERT_TRUE(RunUntil([this] { return Studio()->mainState == STATE_WAIT_WIPE_OUT && ScreenWipe_IsDone(); }, 600));
    GX_SetVisibleWindows(7);
    ASSERT_TRUE(RunUntil([this] { return Studio() == nullptr || Studio()->mode == DRESS_UP_MODE_FINISHED; }, 600));
    EXPECT_EQ(GX_GetVisibleWindows(), 0u);
    if (Studio() != nullptr) {
        RunToEnd();
    }
    FinishScript();
}

TEST_F(ContestStudioTest, ThePhotoKeepsOnlyWhatTouchesTheCreatureOrAChainOfIt)
{
    OpenContest(1);
    // The contestant's visible rectangle is 152-232 x 61-141 (feet at y 141).
    s32 cx = 0;
    s32 cy = 0;
    DressUpNode_GetPosition(Studio()->stage.creatureNode, &cx, &cy);
    EXPECT_EQ(cx, 152);
    EXPECT_EQ(cy + 80 - Studio()->stage.creature.insetBottom, 141);
    Drop(1, 146, 88, 16);  // over the creature's left side, 32 px
    Drop(0, 144, 100, 8);  // left of it, on that one only, 16 px
    Drop(0, 226, 20, 8);   // apart, at the stage's upper right
    EXPECT_EQ(Studio()->stage.count, 3);
    EXPECT_EQ(DressUpList_Count(&Studio()->stage.loose), 2u) << "the left one and the lone one lie loose";
    PressDone();
    const ContestPhoto photo = RunToEnd();
    EXPECT_EQ(photo.magic, DRESS_UP_PHOTO_TAKEN);
    EXPECT_EQ(ContestPhoto_GetClipMask(&photo), 0x3u) << "the chain of two kept, the lone one dropped";
    EXPECT_EQ(ContestPhoto_GetRank(&photo), 1u);
    FinishScript();
}

TEST_F(ContestStudioTest, LinkedOnlyTheHostsTimeCountsAndTheHostEndsForAll)
{
    OpenContest(0);
    ContestDressUpLink *link = Studio()->link;
    link->linked = 1;
    link->players = 2;
    link->hostId = 0;
    link->ownId = 1;
    const u32 shown = Studio()->top.timer.secondsShown;
    for (u32 i = 0; i < 3 * Studio()->top.timer.framesPerSecond; ++i) {
        StudioFrame();
    }
    EXPECT_EQ(Studio()->top.timer.secondsShown, shown) << "a guest's own count shows nothing";
    u8 block[8] = { 30, 0, 0, 0, 0, 0, 0, 0 };
    ContestLink_OnTime(1, sizeof block, block, link);
    StudioFrame();
    EXPECT_EQ(Studio()->top.timer.secondsShown, shown) << "time from a guest is ignored";
    ContestLink_OnTime(0, sizeof block, block, link);
    StudioFrame();
    EXPECT_EQ(Studio()->top.timer.secondsShown, 30u) << "the host's time is shown";
    PressDone();
    EXPECT_EQ(Studio()->mainState, STATE_DONE);
    EXPECT_EQ(Studio()->top.lastEntry, 46) << "waiting for the others";
    for (int i = 0; i < 10; ++i) {
        StudioFrame();
    }
    EXPECT_EQ(Studio()->mainState, STATE_DONE) << "a guest waits for the host";
    // Now this machine is the host: one done of two is not enough.
    link->ownId = 0;
    link->doneFlags[0] = 1;
    link->doneFlags[1] = 0;
    StudioFrame();
    EXPECT_GT(Studio()->top.timer.frames, 0u);
    const u8 done[8] = { 0, 0, 0, 0, 1, 0, 0, 0 };
    ContestLink_OnDone(1, sizeof done, done, link);
    StudioFrame();
    EXPECT_EQ(Studio()->top.timer.frames, 0u) << "every player done: the host's clock ends";
    link->linked = 0; // no peer answers here: the clock ends as unlinked
    RunToEnd();
    FinishScript();
}

} // namespace
