// Facility D's party screen link messages on one machine, through the
// complex's table: ranks (clamped), the parent keeping the first purchase
// decided and dropping a later request, the child taking the parent's
// decision, the cursor and the leaving, and hostile words dropped.
#include "tests/game/facilities/facility_fixture.h"

#include "game/facilities/d/facility_d_party_link.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

#include <cstring>
#include <vector>

namespace {

class FacilityDPartyLinkTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        FacilityDPartyLink_RegisterEntries();
        Use(true);
    }

    void TearDown() override
    {
        FacilityLink_ReleaseContext(&link_);
        FacilityDPartyLink_SetLive(nullptr);
        FacilityFixture::TearDown();
    }

    void Use(bool parent)
    {
        FacilityDPartyLink_Init(&link_, 4, parent);
        FacilityDPartyLink_SetLive(&link_);
        FacilityLink_SetCommandTable(&link_);
    }

    static std::vector<u8> Block(const std::vector<u16> &words)
    {
        std::vector<u8> bytes(2 * FACILITY_D_PARTY_LINK_WORDS, 0);
        for (u32 i = 0; i < words.size() && i < FACILITY_D_PARTY_LINK_WORDS; ++i) {
            FacilityLink_SetWord(bytes.data(), i, words[i]);
        }
        return bytes;
    }

    // This machine is link id 0 (the parent): sender 1 is its partner.
    void Send(u32 sender, u32 kind, const std::vector<u16> &words)
    {
        std::vector<u8> bytes = Block(words);
        CommCmd_Dispatch(sender, FacilityLink_CommandOf(FACILITY_D_PARTY_FIRST_LINK_ENTRY + kind),
            static_cast<u32>(bytes.size()), bytes.data());
    }

    // The child's store of the parent's message (the dispatcher would take
    // link id 0 for this machine's own).
    void ToChild(const std::vector<u16> &words)
    {
        const std::vector<u8> bytes = Block(words);
        FacilityDPartyLink_StorePurchase(&link_, bytes.data());
    }

    FacilityDPartyLink link_ {};
};

TEST_F(FacilityDPartyLinkTest, PartnerRanksAreTakenWithinOneToThree)
{
    Send(1, FACILITY_D_PARTY_LINK_RANKS, { 10, 1, 2, 3, 1 });
    EXPECT_EQ(link_.partnerRanks[0], 2);
    EXPECT_EQ(link_.partnerRanks[1], 3);
    EXPECT_EQ(link_.partnerRanks[2], 1);
    EXPECT_EQ(link_.receiveCount, 1);
    Send(1, FACILITY_D_PARTY_LINK_RANKS, { 10, 1, 0, 9, 0xFFFF });
    EXPECT_EQ(link_.partnerRanks[0], 1);
    EXPECT_EQ(link_.partnerRanks[1], 1);
    EXPECT_EQ(link_.partnerRanks[2], 1);
    EXPECT_GE(LogCount("taken as 1"), 3u);
    FacilityDPartyLink_RaisePartnerRank(&link_, 1);
    FacilityDPartyLink_RaisePartnerRank(&link_, 1);
    FacilityDPartyLink_RaisePartnerRank(&link_, 1);
    EXPECT_EQ(link_.partnerRanks[1], 3);
}

TEST_F(FacilityDPartyLinkTest, TheParentDecidesTheFirstPurchaseAndDropsALaterRequest)
{
    // The child's berry for its column 2 reaches a parent with nothing decided.
    Send(1, FACILITY_D_PARTY_LINK_PURCHASE, { 11, 2, 0xFF, 0, 149, 6 });
    EXPECT_EQ(link_.decided, 2 + 4);
    EXPECT_EQ(link_.item, 149);
    EXPECT_EQ(link_.action, 6);
    EXPECT_EQ(link_.partnerChosen, 2);
    // The parent's own request then carries the child's decision.
    FacilityDPartyLink_PreparePurchase(&link_, 1, 0, 1);
    EXPECT_EQ(FacilityLink_GetWord(link_.send, 0), 11);
    EXPECT_EQ(FacilityLink_GetWord(link_.send, 1), 1);
    EXPECT_EQ(FacilityLink_GetWord(link_.send, 2), 6);
    EXPECT_EQ(FacilityLink_GetWord(link_.send, 4), 149);
    EXPECT_EQ(FacilityLink_GetWord(link_.send, 5), 6);

    // Next purchase: the parent sends first and decides its own.
    FacilityDPartyLink_ClearDecision(&link_);
    FacilityDPartyLink_PreparePurchase(&link_, 3, 0, 1);
    EXPECT_EQ(link_.decided, 3);
    Send(1, FACILITY_D_PARTY_LINK_PURCHASE, { 11, 0, 0xFF, 0, 0, 2 });
    EXPECT_EQ(link_.decided, 3);
    EXPECT_EQ(link_.action, 1);
    EXPECT_EQ(link_.partnerChosen, 0);
}

TEST_F(FacilityDPartyLinkTest, TheChildAppliesTheParentsDecision)
{
    Use(false);
    FacilityDPartyLink_PreparePurchase(&link_, 2, 221, 7);
    EXPECT_EQ(link_.decided, FACILITY_D_NO_DECISION); // only the parent decides
    EXPECT_EQ(FacilityLink_GetWord(link_.send, 2), FACILITY_D_NO_DECISION);
    ToChild({ 11, 1, 1, 0, 0, 4 });
    EXPECT_EQ(link_.decided, 1);
    EXPECT_EQ(link_.action, 4);
    // Below the count: the parent's purchase, paid from the partner copy here.
    EXPECT_FALSE(FacilityDParty_IsOwnPurchase(link_.decided, 4, false));
}

TEST_F(FacilityDPartyLinkTest, CursorAndLeaving)
{
    Send(1, FACILITY_D_PARTY_LINK_CURSOR, { 12, 3 });
    EXPECT_EQ(link_.partnerPosition, 3);
    Send(1, FACILITY_D_PARTY_LINK_CURSOR, { 12, 4 }); // the exit button
    EXPECT_EQ(link_.partnerPosition, 4);
    Send(1, FACILITY_D_PARTY_LINK_CURSOR, { 12, 5 });
    EXPECT_EQ(link_.partnerPosition, 4);
    Send(1, FACILITY_D_PARTY_LINK_LEAVE, { 1 });
    EXPECT_EQ(link_.partnerLeft, 1);
    // The player's own copies count and store nothing.
    FacilityDPartyLink_Init(&link_, 4, true);
    Send(0, FACILITY_D_PARTY_LINK_LEAVE, { 1 });
    EXPECT_EQ(link_.partnerLeft, 0);
    EXPECT_EQ(link_.receiveCount, 1);
}

TEST_F(FacilityDPartyLinkTest, HostileWordsAreDropped)
{
    struct Case {
        bool parent;
        std::vector<u16> words;
    };
    const Case cases[] = {
        { true, { 11, 4, 0xFF, 0, 0, 1 } },    // a position past the columns
        { true, { 11, 0xFFFF, 0xFF, 0, 0, 1 } },
        { true, { 11, 1, 0xFF, 0, 0, 0 } },    // actions outside 1-10
        { true, { 11, 1, 0xFF, 0, 0, 11 } },
        { true, { 11, 1, 0xFF, 0, 0, 0x106 } },
        { true, { 11, 1, 0xFF, 0, 5, 6 } },    // an item in neither list
        { true, { 11, 1, 0xFF, 0, 149, 7 } },  // a berry as a held item
        { false, { 11, 1, 8, 0, 0, 1 } },      // a decision past both sides
        { false, { 11, 1, 0x100, 0, 0, 1 } },
        { false, { 11, 1, 2, 0, 0, 12 } },
        { false, { 11, 1, 2, 0, 999, 6 } },
    };
    for (const Case &c : cases) {
        Use(c.parent);
        if (c.parent) {
            Send(1, FACILITY_D_PARTY_LINK_PURCHASE, c.words);
            EXPECT_EQ(link_.receiveCount, 1);
        } else {
            ToChild(c.words);
        }
        EXPECT_EQ(link_.decided, FACILITY_D_NO_DECISION) << c.words[1] << " " << c.words[2] << " " << c.words[5];
    }
    EXPECT_EQ(LogCount("dropped"), std::size(cases));
    // A state that is not live takes nothing.
    FacilityDPartyLink_SetLive(nullptr);
    Use(true);
    FacilityDPartyLink_SetLive(nullptr);
    Send(1, FACILITY_D_PARTY_LINK_PURCHASE, { 11, 1, 0xFF, 0, 0, 1 });
    EXPECT_EQ(link_.decided, FACILITY_D_NO_DECISION);
}

} // namespace
