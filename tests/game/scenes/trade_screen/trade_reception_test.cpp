// A trade over the link the reception made: the person's script hosts the
// reception (service 1), the player the scripted second screen plays asks
// to join and is let in, command 174 then opens the trade screen on that
// link with the partner's party, both offer and agree, and the creatures
// change hands and both games are saved together; both quit and the
// script ends the link in order.
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/room/link_reception.h"
#include "game/system/memory/heap.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "support/evolution_scene_data.h"
#include "support/host_clock.h"
#include "support/reception_bank.h"
#include "support/save_fixture.h"
#include "support/trade_anim_data.h"
#include "trade_screen_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr u16 kReceptionResult = 0x4002;
constexpr u16 kLeft = 0x4003;

std::vector<u8> ReceptionTradeScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    b.Op(test::ScriptOp::LinkReceptionHost).Value(1).Value(0).Value(0).Var(kReceptionResult);
    b.Op(test::ScriptOp::InGameTrade).Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::SetVar).Var(test::kAfterTrade).U16(1);
    b.Op(test::ScriptOp::LeaveLinkRoom).Op(test::ScriptOp::SetVar).Var(kLeft).U16(1);
    b.Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

class TradeReceptionTest : public test::TradeScreenField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = TradeScreenField::ExtraBanks();
        banks[TRADE_ANIM_MESSAGE_BANK] = test::BuildMessageBank(test::TradeSceneMessages(), 0x3500);
        banks[EVOLUTION_SCENE_MESSAGE_BANK] = test::BuildMessageBank(test::EvolutionSceneMessages(), 0x1111);
        banks[675] = test::BuildMessageBank(std::vector<test::Codes>(61, test::GameText("F")), 0x0675);
        test::AddReceptionBank(banks);
        return banks;
    }
    // The film's scenes and the evolution data (nothing evolves here).
    void WriteExtraData() override
    {
        test::WriteTradeScreenData();
        test::WriteTradeSpriteDefaults();
        test::WriteTradeSceneArchives({ 1, 7, 25, 133 });
        test::WriteEvolutionSceneGraphics();
        test::WriteGameArchive(34, std::vector<test::Bytes>(test::kCreatureDataSpecies, test::EvolutionMember({})));
    }
    bool OpenInSetUp() override { return false; }

    void SetUp() override
    {
        TradeScreenField::SetUp();
        clock_.SetUtc(2010, 5, 17, 12, 0, 0);
        std::remove("save.bin");
        Open(ReceptionTradeScript(), { "x" });
        ASSERT_TRUE(opened_);
        Comm_ClearCommandError();
        partner_ = std::make_unique<test::TradePartner>();
        // The reception makes its own link.
        CommState_Destroy();
        test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25), test::TradeCreature(133, 30, 0x2040) });
        test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003), test::TradeCreature(7, 14, 0x4004) });
    }

    static bool ReceptionIn(LinkReceptionState state)
    {
        return LinkReception_Get() != nullptr && LinkReception_Get()->state == state;
    }

    test::HostClock clock_ { "UTC0" };
};

TEST_F(TradeReceptionTest, TheReceptionsLinkCarriesTheTradeAndBothCreaturesChangeHands)
{
    StartTrade();
    ASSERT_TRUE(RunUntil([] { return ReceptionIn(LinkReceptionState::ParentList); }, 300));
    partner_->JoinReception(test::GameText("PAL"), 4242);
    ASSERT_TRUE(RunUntil([] { return ReceptionIn(LinkReceptionState::JoinChoice); }, 300));
    EXPECT_EQ(LinkReception_Get()->lastMessage, 22) << "service 1's ask-to-join text";
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([this] { return Var(kReceptionResult) != 0; }, 300));
    EXPECT_EQ(Var(kReceptionResult), LINK_RECEPTION_LINKED);

    // Own slot 0 for the partner's slot 1.
    partner_->moves.push_back({ 1, TRADE_DECISION_OFFER });
    partner_->moves.push_back({ std::nullopt, TRADE_DECISION_AGREE });
    ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 600)) << "the trade screen on the reception's link";
    EXPECT_EQ(Party_GetCount(Screen()->partnerParty), 2u);
    EXPECT_EQ(Screen()->slots[6].species, 1u) << "the partner's party shown";
    const std::vector<u8> before = test::ReadSaveFile();
    ASSERT_TRUE(Offer());
    ASSERT_TRUE(PressIn(TRADE_DIALOG_TRADE_ANSWER, SIM_BUTTON_A));
    ASSERT_TRUE(RunUntil([this] { return Screen() == nullptr; }, 300));
    Party *party = SaveData_GetParty(save_);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr), 7u);
    test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003), test::TradeCreature(25) });
    // The film, then the screen again and the linked save.
    ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 20000));
    EXPECT_EQ(Screen()->args->tradeCount, 1);
    EXPECT_EQ(Screen()->slots[7].species, 25u) << "the partner now holds the game's creature";
    EXPECT_NE(test::ReadSaveFile(), before) << "saved together with the partner";

    partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A));
    // Whatever the friend questions ask, no.
    for (int i = 0; i < 1200 && Var(test::kAfterTrade) == 0; i++) {
        Frame(i % 30 == 0 && Screen() != nullptr && Screen()->yesNo != nullptr ? std::vector<SimButton> { SIM_BUTTON_B }
                                                                              : std::vector<SimButton> {});
    }
    ASSERT_EQ(Var(test::kAfterTrade), 1);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr), 7u);
    // The script ends the link: the partner goes with it.
    ASSERT_TRUE(RunUntil([] { return CommState_Exists() == 0 || CommState_GetState() == CommStateId::EndWait; }, 300));
    partner_->Seam().Leave(1);
    ASSERT_TRUE(RunUntil([this] { return Var(kLeft) == 1 && CommState_Exists() == 0; }, 600));
    EXPECT_FALSE(Heap_Exists(COMM_HEAP_ID));
}

} // namespace
