// Facility E's link messages on the parent: the partner's streak, rounds
// and value are taken, the child-only trainer ids and opponents are not,
// the partner's creatures join the side only whole, sound and while it
// has room, and kinds past 5 are not sent.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "support/facility_b_data.h"

#include <cstring>
#include <vector>

namespace {

// Delivers link messages to a live challenge by dispatching their commands directly, so no second
// console or open link is needed. SetUp puts two creatures in the save's party, builds the
// challenge from that save, then registers the link entries and hands the challenge to the command
// table. Each test sends as net id 1 for the partner or 0 for this side, then reads the
// challenge's fields.
class FacilityELinkTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        for (u32 i = 0; i < 2; ++i) {
            CreatureRecord c;
            Creature_Init(&c, 10 + i, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        e_ = FacilityEChallenge_New(save_, 0, 2, 0, 1, 2, nullptr);
        ASSERT_NE(e_, nullptr);
        FacilityE_RegisterLinkEntries();
        FacilityLink_SetCommandTable(e_);
    }

    void TearDown() override
    {
        // The last test leaves e_ null, so this call must accept null.
        FacilityEChallenge_Free(e_);
        FacilityFixture::TearDown();
    }

    void Send(u32 sender, u32 kind, const void *data, u32 size)
    {
        // A kind is an offset from the facility's first link entry, and the table lookup turns it
        // into the command number.
        CommCmd_Dispatch(sender, FacilityLink_CommandOf(FACILITY_E_LINK_FIRST_ENTRY + kind), size, data);
    }

    void SendWords(u32 sender, u32 kind, const std::vector<u16> &words)
    {
        // Messages go out at the fixed size, with zeros after the given words. The words must fit
        // in FACILITY_E_SEND_SIZE bytes, since the copy has no bound of its own.
        std::vector<u8> bytes(FACILITY_E_SEND_SIZE, 0);
        std::memcpy(bytes.data(), words.data(), 2 * words.size());
        Send(sender, kind, bytes.data(), FACILITY_E_SEND_SIZE);
    }

    static CreatureRecord Partner(u32 species)
    {
        CreatureRecord c;
        Creature_Init(&c, species, 50, 31, 1, 0x200, CREATURE_OWNER_ID_GIVEN, 2);
        return c;
    }

    FacilityEChallenge *e_ = nullptr;
};

TEST_F(FacilityELinkTest, ThePartnersWordsAreTakenAndTheChildsAreNot)
{
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u);
    ASSERT_EQ(Party_GetCount(e_->party), 2u) << "two entered in the linked modes";
    // Word 1 carries the streak and word 2 the rounds.
    SendWords(1, 0, { 0, 40, 5 });
    EXPECT_EQ(e_->partnerStreak, 40);
    EXPECT_EQ(e_->partnerRounds, 5);
    EXPECT_EQ(FacilityE_GetEffectiveWins(e_), 5);
    EXPECT_EQ(FacilityEBoard_GetEffectiveStreak(e_), 40);
    SendWords(0, 0, { 0, 90, 9 });
    EXPECT_EQ(e_->partnerStreak, 40) << "the own copy";
    std::vector<u16> ids(14, 200);
    const u16 before = e_->trainerIds[0];
    SendWords(1, 1, ids);
    EXPECT_EQ(e_->trainerIds[0], before) << "the parent draws its own trainers";
    SendWords(1, 3, { 0x1234 });
    // Only the low byte of 0x1234 is kept.
    EXPECT_EQ(e_->partnerValue, 0x34);
    SendWords(1, 4, { 7 });
    // Kind 0 arrived twice, then kinds 1, 3 and 4 once each, which makes 5 even though some
    // contents were ignored.
    EXPECT_EQ(e_->receiveCount, 5) << "every message counts, the own copy too";
    EXPECT_EQ(FacilityE_SendLinkMessage(e_, 6, 0), 0u);
    EXPECT_EQ(FacilityE_SendLinkMessage(e_, 0, 0), 0u) << "no link, nothing queued";
}

TEST_F(FacilityELinkTest, PartnerCreaturesJoinOnlySoundAndWhileTheSideHasRoom)
{
    CreatureRecord two[2] = { Partner(20), Partner(21) };
    // The second fails its checksum.
    reinterpret_cast<u8 *>(&two[1])[20] ^= 0x5A;
    // Whole records are sent at their own size, not padded like the word messages. Species 20
    // takes index 2, after the two own creatures.
    Send(1, 5, two, sizeof two);
    ASSERT_EQ(Party_GetCount(e_->party), 3u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(e_->party, 2), CREATURE_VALUE_SPECIES, nullptr), 20u);
    EXPECT_EQ(LogCount("fails its checksum"), 1u);
    CreatureRecord again[2] = { Partner(22), Partner(23) };
    Send(1, 5, again, sizeof again);
    // The first sending already filled the last place with species 22, so 23 and this whole repeat
    // find no room.
    Send(1, 5, again, sizeof again);
    EXPECT_EQ(Party_GetCount(e_->party), 4u) << "four a side, however often it comes";
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(e_->party, 3), CREATURE_VALUE_SPECIES, nullptr), 22u);
    EXPECT_GE(LogCount("side full"), 1u);
}

TEST_F(FacilityELinkTest, AFreedChallengeIsOutOfReach)
{
    FacilityEChallenge_Free(e_);
    // Cleared so that TearDown does not free the challenge a second time.
    e_ = nullptr;
    SendWords(1, 0, { 0, 40, 5 }); // must touch nothing freed
    SUCCEED();
}

} // namespace
