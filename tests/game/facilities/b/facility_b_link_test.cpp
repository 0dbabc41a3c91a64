// Facility B's link messages on the parent: the partner's counters, values
// and chosen party are taken; messages shorter than their words, the own
// copies and the child's messages (trainer ids, rentals, next opponent)
// are only counted; a freed challenge is out of reach.
#include "tests/game/facilities/facility_fixture.h"

#include "game/facilities/b/facility_b.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "support/facility_b_data.h"

#include <cstring>
#include <vector>

namespace {

class FacilityBLinkTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        b_ = FacilityB_CreateChallenge(save_, 0, 2, 0);
        ASSERT_NE(b_, nullptr);
        FacilityB_RegisterLinkEntries();
        FacilityLink_SetCommandTable(b_);
    }

    void TearDown() override
    {
        FacilityB_FreeChallenge(b_);
        FacilityFixture::TearDown();
    }

    void Send(u32 sender, u32 kind, const std::vector<u16> &words, u32 size = 60)
    {
        std::vector<u8> bytes(std::max<u32>(size, 2 * words.size()), 0);
        std::memcpy(bytes.data(), words.data(), 2 * words.size());
        CommCmd_Dispatch(sender, FacilityLink_CommandOf(kind), size, bytes.data());
    }

    FacilityBChallenge *b_ = nullptr;
};

TEST_F(FacilityBLinkTest, ThePartnersMessagesAreTakenWholeOrNotAtAll)
{
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u) << "without a link the player is the parent";
    Send(1, 0, { 0, 3, 40, 5 });
    EXPECT_EQ(b_->partnerSwaps, 3);
    EXPECT_EQ(b_->partnerStreak, 40);
    EXPECT_EQ(b_->partnerRounds, 5);
    EXPECT_EQ(FacilityB_GetEffectiveWins(b_), 5) << "the partner's larger round count";
    Send(1, 0, { 0, 9, 9, 9 }, 6);
    EXPECT_EQ(b_->partnerSwaps, 3) << "shorter than its words";
    Send(0, 0, { 0, 9, 9, 9 });
    EXPECT_EQ(b_->partnerRounds, 5) << "the own copy";
    const u16 before = b_->trainerIds[0];
    std::vector<u16> ids(14, 200);
    Send(1, 1, ids);
    EXPECT_EQ(b_->trainerIds[0], before) << "the parent draws its own trainers";
    Send(1, 4, { 0x1234 });
    Send(1, 5, { 0x0077 });
    EXPECT_EQ(b_->partnerA, 0x34);
    EXPECT_EQ(b_->partnerB, 0x77);
    // The partner's two chosen creatures: set ids, IVs, personality halves.
    Send(1, 6, { 30, 31, 5, 6, 0x1111, 0x2222, 0xAAAA, 0xBBBB });
    EXPECT_EQ(b_->partner.sets[0], 30);
    EXPECT_EQ(b_->partner.sets[1], 31);
    EXPECT_EQ(b_->partner.ivs[1], 6);
    EXPECT_EQ(b_->partner.personalities[0], 0xAAAA1111u);
    EXPECT_EQ(b_->partner.personalities[1], 0xBBBB2222u);
    Send(1, 6, { 40, 41, 5, 6, 0, 0, 0, 0 }, 14);
    EXPECT_EQ(b_->partner.sets[0], 30) << "a party message shorter than 16 bytes";
    EXPECT_EQ(b_->receiveCount, 8) << "every message counts";
    // Kinds past 6 are not sent; without a link nothing is queued.
    EXPECT_EQ(FacilityB_SendLinkData(b_, 7, 0), 0u);
    EXPECT_EQ(FacilityB_SendLinkData(b_, 0, 0), 0u);
}

// The whole challenge stays as it was; only the counter moves (or not,
// for a sender that is no player of the complex).
TEST_F(FacilityBLinkTest, HostileMessagesChangeNothingButTheCounter)
{
    test::UsePlainMapHeaders();
    FacilityB_StartNewRound(b_);
    const struct {
        u32 sender;
        u32 kind;
        u32 size;
        u8 counted;
        const char *what;
    } cases[] = {
        { 1, 2, 60, 1, "the child's rentals for the parent" },
        { 1, 3, 60, 1, "the child's next opponent for the parent" },
        { 1, 1, 27, 1, "trainer ids a byte short" },
        { 1, 0, 7, 1, "counters a byte short" },
        { 1, 4, 1, 1, "value A a byte short" },
        { 1, 5, 0, 1, "value B empty" },
        { 1, 6, 15, 1, "picks a byte short" },
        { 0, 6, 60, 1, "the own picks" },
        { 2, 6, 60, 0, "a third player's picks" },
        { 1, 9, 60, 0, "a kind of facility B's screen" },
    };
    std::vector<u8> junk(60, 0xEE);
    for (const auto &c : cases) {
        b_->receiveCount = 0;
        std::vector<u8> before(sizeof *b_);
        std::memcpy(before.data(), b_, sizeof *b_);
        CommCmd_Dispatch(c.sender, FacilityLink_CommandOf(c.kind), c.size, junk.data());
        EXPECT_EQ(b_->receiveCount, c.counted) << c.what;
        b_->receiveCount = 0;
        EXPECT_EQ(std::memcmp(before.data(), b_, sizeof *b_), 0) << c.what;
    }
}

TEST_F(FacilityBLinkTest, AFreedChallengeIsOutOfReach)
{
    FacilityB_FreeChallenge(b_);
    b_ = nullptr;
    EXPECT_FALSE(FacilityLink_IsInstalledFor(b_));
    Send(1, 0, { 0, 3, 40, 5 });
    SUCCEED() << "no store reached the freed challenge";
}

} // namespace
