// Choice 7 of the online club's session: the linked trade with a partner
// played over the seam, from the session's script command through the
// trade screen until both quit, then back to the matching screen, whose
// next choice leaves the club and lets the script go on.
#include "game/online/online_club_apps.h"
#include "game/online_club/online_club_session.h"

#include "../scenes/trade_screen/trade_screen_fixture.h"
#include "support/club_matching_script.h"

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;
using test::TradeMove;

constexpr u16 kAfter = 0x4003;

class OnlineClubTradeTest : public test::TradeScreenField {
protected:
    bool OpenInSetUp() override { return false; }

    void SetUp() override
    {
        ScriptBuilder b;
        HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        ASSERT_TRUE(opened_);
        partner_ = std::make_unique<test::TradePartner>();
        ASSERT_TRUE(partner_->Link(save_, test::GameText("PAL"), 4242));
        test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25), test::TradeCreature(133, 30, 0x2040) });
        test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003) });
    }
};

TEST_F(OnlineClubTradeTest, Choice7RunsTheLinkedTradeAndComesBackToTheMatchingScreen)
{
    test::ClubMatchingScript_Set({ 7, ONLINE_CLUB_CHOICE_LEAVE });
    partner_->moves = { TradeMove { 12, std::nullopt }, TradeMove { 12, TRADE_DECISION_QUIT } };
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    ASSERT_TRUE(RunUntil([this] { return Browsing(); })) << "the trade screen came up with both parties";
    EXPECT_EQ(test::ClubMatchingScript_GetRuns(), 1u);
    EXPECT_EQ(Screen()->slots[0].species, 25u);
    EXPECT_EQ(Screen()->slots[TRADE_SCREEN_SIDE_SLOTS].species, 1u) << "the partner's party";

    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A));
    ASSERT_TRUE(RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 900)) << "the session ended";
    EXPECT_EQ(test::ClubMatchingScript_GetRuns(), 2u) << "back to the matching screen after the trade";
    EXPECT_EQ(Var(kAfter), 1) << "the script went on";
    EXPECT_EQ(partner_->Sent(TRADE_CMD_DECISION).back(), std::vector<u8>({ TRADE_DECISION_QUIT }));
    EXPECT_FALSE(Heap_Exists(TRADE_SCREEN_HEAP));
    ASSERT_TRUE(RunUntil([this] { return FieldSystem_IsMapActive(fieldSystem_); }, 60)) << "the map is open again";
}

} // namespace
