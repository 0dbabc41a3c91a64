// Facility D's link messages and decisions on one machine: the parent
// takes the partner's counts and values and not the child-only messages;
// creature records join the side only whole, with a sound sum and up to
// four; the decision exchange settles by both choices; the 50-point charge
// and the menu-closing word reach only what still lives.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/records/facility_link.h"
#include "game/field/records/facility_record_ids.h"
#include "game/link/comm_command.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"

#include <cstring>
#include <vector>

namespace {

// One machine plays both ends: the challenge is the parent's, and the tests hand messages to the
// dispatcher as if a partner had sent them. Both the fixed-size messages and the creature block go
// through the command table, so the registered handlers are what is tested.
class FacilityDLinkTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        for (u32 species : { 10u, 20u }) {
            const CreatureRecord c = test::MakeCreature({ .species = species });
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        // A new challenge in mode 2 with two creatures, which leaves two of the side's four places
        // for the partner.
        d_ = FacilityDChallenge_New(save_, 0, 2, 0, 1, 0);
        ASSERT_NE(d_, nullptr);
        // The entries are registered before the table is set with this challenge, so a dispatched
        // command finds its handler and the handler finds d_.
        FacilityD_RegisterLinkEntries();
        FacilityLink_SetCommandTable(d_);
    }

    void TearDown() override
    {
        FacilityDChallenge_Free(d_);
        FacilityFixture::TearDown();
    }

    // Dispatches a message of the given kind. The buffer is made large enough for both the words
    // and the stated size and filled with zeros, so the stated size can be smaller than the words,
    // or larger, without reading past the end.
    void Send(u32 sender, u32 kind, const std::vector<u16> &words, u32 size = FACILITY_D_SEND_SIZE)
    {
        std::vector<u8> bytes(std::max<u32>(size, 2 * words.size()), 0);
        std::memcpy(bytes.data(), words.data(), 2 * words.size());
        CommCmd_Dispatch(sender, FacilityLink_CommandOf(FACILITY_D_FIRST_LINK_ENTRY + kind), size, bytes.data());
    }

    // Packs whole creature records of 236 bytes into a block. 512 bytes take two (472) and leave
    // 40 zero bytes; with 300 the second record would end at 472, so just the first goes in and
    // the rest stays zero.
    static std::vector<u8> Records(const std::vector<CreatureRecord> &creatures, u32 size = 512)
    {
        std::vector<u8> bytes(size, 0);
        for (u32 i = 0; i < creatures.size() && (i + 1) * 236 <= size; ++i) {
            std::memcpy(bytes.data() + 236 * i, &creatures[i], 236);
        }
        return bytes;
    }

    // Follows the path of a real receipt: ask the command for its receive buffer, copy the data
    // in, then dispatch. Where no buffer is given, the sender's own bytes are passed by reference
    // instead.
    void SendParty(u32 sender, const std::vector<u8> &bytes)
    {
        const u32 command = FacilityLink_CommandOf(FACILITY_D_FIRST_LINK_ENTRY + 6);
        void *buffer = CommCmd_GetBuffer(command, sender, static_cast<u32>(bytes.size()));
        // An empty vector's data may be null, so the copy is left out for it.
        if (buffer != nullptr && !bytes.empty()) {
            std::memcpy(buffer, bytes.data(), bytes.size());
        }
        CommCmd_Dispatch(sender, command, static_cast<u32>(bytes.size()), buffer != nullptr ? buffer : bytes.data());
    }

    static u32 Species(const Party *p, u32 i)
    {
        return Creature_GetValue(Party_GetCreature(p, i), CREATURE_VALUE_SPECIES, nullptr);
    }

    FacilityDChallenge *d_ = nullptr;
};

TEST_F(FacilityDLinkTest, TheParentTakesThePartnersCountsAndValues)
{
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u) << "without a link the player is the parent";
    // Word 1 is the streak, word 2 the rounds and word 11 the points; the twelve words fill 24
    // bytes.
    Send(1, 0, { 0, 30, 4, 0, 0, 0, 0, 0, 0, 0, 0, 120 });
    EXPECT_EQ(d_->partnerStreak, 30);
    EXPECT_EQ(d_->partnerRounds, 4);
    EXPECT_EQ(d_->partnerPoints, 120);
    // The own challenge is new and has won no rounds, so the larger of the two counts is the
    // partner's 4.
    EXPECT_EQ(FacilityD_GetEffectiveWins(d_), 4) << "the partner's larger rounds";
    // Net id 0 is this machine itself. Its own message comes back to it too, and must not be taken
    // for the partner's.
    Send(0, 0, { 0, 99, 9 });
    EXPECT_EQ(d_->partnerStreak, 30) << "the own copy";
    // The size is given as 10 bytes, so the message is refused as a whole, although its three
    // words would fit.
    Send(1, 0, { 0, 99, 9 }, 10);
    EXPECT_EQ(d_->partnerStreak, 30) << "shorter than its words";
    const u16 before = d_->trainerIds[0];
    Send(1, 1, std::vector<u16>(14, 250));
    EXPECT_EQ(d_->trainerIds[0], before) << "the parent draws its own trainers";
    Send(1, 3, std::vector<u16>(16, 7));
    EXPECT_EQ(d_->sets[0], 0) << "and its own opponents";
    // Only the low byte is kept: 0x1234 gives 0x34.
    Send(1, 4, { 0x1234 });
    Send(1, 5, { 0x0077 });
    EXPECT_EQ(d_->partnerA, 0x34);
    EXPECT_EQ(d_->partnerB, 0x77);
    // Seven messages were sent, and the refused ones count as well: the own copy, the short one
    // and the two meant for a child.
    EXPECT_EQ(d_->receiveCount, 7) << "every message counts";
    EXPECT_EQ(FacilityD_SendLinkData(d_, 7, 0), 0u) << "no kind past 6";
}

TEST_F(FacilityDLinkTest, PartnerCreaturesJoinWholeSoundAndUpToFour)
{
    ASSERT_EQ(Party_GetCount(d_->party), 2u);
    test::PlainCreature plain = test::DecodeCreature(test::MakeCreature({ .species = 44 }));
    // The second argument makes the record's checksum wrong, while the rest is a normal creature.
    const CreatureRecord bad = test::EncodeCreature(plain, true);
    const CreatureRecord good = test::MakeCreature({ .species = 55 });
    const CreatureRecord other = test::MakeCreature({ .species = 66 });
    // Cleared so that the count below covers only the messages of this test.
    test::FacilityLogLines().clear();
    // The bad record comes first, which shows that dropping it does not stop the sound one behind
    // it from joining: 2 + 1 = 3.
    SendParty(1, Records({ bad, good }));
    ASSERT_EQ(Party_GetCount(d_->party), 3u) << "the bad sum dropped";
    EXPECT_EQ(Species(d_->party, 2), 55u);
    EXPECT_EQ(LogCount("checksum"), 1u);
    // Only one place is left, so the first of the two joins and the second does not.
    SendParty(1, Records({ other, other }));
    ASSERT_EQ(Party_GetCount(d_->party), 4u);
    SendParty(1, Records({ other, other }));
    SendParty(1, Records({ other, other }, 300));
    EXPECT_EQ(Party_GetCount(d_->party), 4u) << "repeats stop at the side's four";
    // Messages of any size: past the 512 bytes by reference, or short.
    for (u32 size : { 0u, 1u, 235u, 513u, 4096u }) {
        // The sizes lie around the limits: 235 is one byte short of a record and 513 one byte past
        // the block.
        SendParty(1, std::vector<u8>(size, 0xAB));
    }
    EXPECT_EQ(Party_GetCount(d_->party), 4u);
    // On the parent the own creatures keep their places and the partner's are added behind them.
    EXPECT_EQ(Species(d_->party, 0), 10u);
    EXPECT_EQ(Species(d_->party, 1), 20u);
}

// Hostile creature messages against a side of two and a full side of
// four: a bad sum, the own copy, repeats and any size change no field of
// the challenge outside the side's slots and the receive buffers, no
// creature of the side, the suspended record or the save's own party.
TEST_F(FacilityDLinkTest, HostileCreatureMessagesChangeNothingOutsideTheSidesSlots)
{
    test::PlainCreature plain = test::DecodeCreature(test::MakeCreature({ .species = 44 }));
    const CreatureRecord bad = test::EncodeCreature(plain, true);
    const CreatureRecord good = test::MakeCreature({ .species = 55 });
    const struct {
        const char *what;
        u32 sender;
        std::vector<u8> bytes;
        bool whenFull; // only against a full side (a sound pair joins a side of two)
    } cases[] = {
        { "two bad sums", 1, Records({ bad, bad }), false },
        { "the own copy", 0, Records({ good, good }), false },
        { "a repeat", 1, Records({ good, good }), true },
        { "empty", 1, {}, false },
        { "one byte", 1, std::vector<u8>(1, 0xAB), false },
        { "short of a record", 1, std::vector<u8>(235, 0xAB), false },
        { "one sound record and a cut one", 1, Records({ good, good }, 300), true },
        { "one past the block", 1, std::vector<u8>(513, 0xAB), false },
        { "far past the block", 1, std::vector<u8>(4096, 0xAB), false },
    };
    // The suspended record and the save's party as they stood.
    FacilityDChallenge_Save(d_, 2);
    const FacilityDSavedChallenge saved = *SaveData_GetFacilityDSavedChallenge(save_);
    const Party own = *SaveData_GetParty(save_);
    // Gives the challenge as bytes, with the receive buffers and the message count blanked,
    // because a message may change those. Pointers are compared as addresses only, so the party
    // they lead to is checked separately.
    const auto fields = [](const FacilityDChallenge *d) {
        FacilityDChallenge copy = *d;
        std::memset(copy.partyReceive, 0, sizeof copy.partyReceive);
        copy.receiveCount = 0;
        std::vector<u8> bytes(sizeof copy);
        std::memcpy(bytes.data(), &copy, sizeof copy);
        return bytes;
    };
    // The side of two comes first, because the pair sent for the second round fills the places for
    // good.
    for (bool full : { false, true }) {
        if (full) {
            SendParty(1, Records({ good, good }));
            ASSERT_EQ(Party_GetCount(d_->party), 4u);
        }
        for (const auto &c : cases) {
            // These cases carry sound records, which would rightly join a side of two.
            if (c.whenFull && !full) {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + (full ? ", full side" : ", side of two"));
            // Taken anew for each case, so a change is reported under the case that caused it.
            const std::vector<u8> before = fields(d_);
            const Party side = *d_->party;
            SendParty(c.sender, c.bytes);
            EXPECT_EQ(fields(d_), before);
            EXPECT_EQ(std::memcmp(d_->party, &side, sizeof side), 0);
            EXPECT_EQ(std::memcmp(SaveData_GetFacilityDSavedChallenge(save_), &saved, sizeof saved), 0);
            EXPECT_EQ(std::memcmp(SaveData_GetParty(save_), &own, sizeof own), 0);
        }
    }
}

TEST_F(FacilityDLinkTest, TheChildPutsTheParentsCreaturesFirst)
{
    // Called directly with net id 1, because the dispatcher in this fixture runs as the parent and
    // would add the creatures at the end.
    FacilityD_AppendPartnerCreatures(d_, 1, Records({ test::MakeCreature({ .species = 55 }),
                                                test::MakeCreature({ .species = 66 }) }).data(), 512);
    ASSERT_EQ(Party_GetCount(d_->party), 4u);
    EXPECT_EQ(Species(d_->party, 0), 55u);
    EXPECT_EQ(Species(d_->party, 1), 66u);
    EXPECT_EQ(Species(d_->party, 2), 10u);
    EXPECT_EQ(Species(d_->party, 3), 20u);
}

TEST_F(FacilityDLinkTest, TheDecisionExchangeSettlesByBothChoices)
{
    // A partner's choice settles on the parent as the choice plus 6: 2 gives 8, 3 gives 9 and 4
    // gives 10. A choice of the parent's keeps its number, as in the third case, where 1 stays 1.
    // sentDecision is the value after preparing and settled the one after the partner's words are
    // in.
    const struct {
        const char *what;
        u32 netId;
        u8 own;
        u8 decision;
        u16 partnerChoice;
        u16 partnerDecision;
        u8 sentDecision;
        u8 settled;
        bool closes;
    } cases[] = {
        { "parent first, partner picks 2", 0, 0, 0, 2, 2, 0, 8, true },
        { "parent first, partner gives way", 0, 0, 0, 4, 4, 0, 10, false },
        { "parent picked 1, partner 3", 0, 1, 0, 3, 9, 1, 1, false },
        { "parent gave way, partner 3", 0, 4, 0, 3, 9, 4, 9, false },
        { "parent open 10, own 2", 0, 2, 10, 1, 1, 2, 2, false },
        { "child takes the parent's 1", 1, 3, 0, 1, 1, 0, 1, true },
        { "child gives way, parent 2", 1, 4, 4, 2, 2, 4, 2, true },
        { "child 3 against a parent giving way", 1, 3, 4, 4, 4, 9, 9, false },
        { "child 0 and parent giving way", 1, 0, 0, 4, 4, 0, 4, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One challenge serves all the cases, so choice and decision are set again each time;
        // otherwise the last case's result would be the next one's start.
        d_->ownChoice = c.own;
        d_->decision = c.decision;
        d_->resultHost = &system_;
        test::FacilityScriptBuilder b;
        b.Label().Op(test::FacilityOp::End);
        // A shared variable: it always lives.
        d_->resultVarId = FACILITY_VAR_SHARED + 1;
        // The engine is opened for the first case and kept for the rest.
        if (system_.engine == nullptr) {
            ASSERT_NE(Open(b), nullptr);
        }
        // Cleared, or a closing word from an earlier case would be taken for this one's.
        system_.engine->sharedVars[1] = 0;
        // Preparing comes before settling, as the decision is first sent and then weighed against
        // the partner's. With 10 open and an own choice of 2, preparing gives 2, and the partner's
        // 1 does not change it.
        FacilityD_PrepareDecision(d_, c.netId);
        EXPECT_EQ(d_->decision, c.sentDecision) << "sent";
        FacilityD_SettleDecision(d_, c.netId, c.partnerChoice, c.partnerDecision);
        EXPECT_EQ(d_->decision, c.settled);
        EXPECT_EQ(d_->partnerChoice, c.partnerChoice);
        // Both sides are truth values, so a menu closed without cause fails as much as one left
        // open.
        EXPECT_EQ(system_.engine->sharedVars[1] == FACILITY_MENU_CLOSE, c.closes);
    }
}

TEST_F(FacilityDLinkTest, AThreadsOwnResultVariableIsWrittenOnlyWhileItRuns)
{
    test::FacilityScriptBuilder b;
    b.Label().Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    FacilityScriptThread *thread = system_.engine->threads[0];
    ASSERT_NE(thread, nullptr);
    d_->resultHost = &system_;
    // A local variable lives in its thread and not in the engine, so the id alone is not enough
    // and the thread has to be noted with it.
    d_->resultVarId = FACILITY_VAR_LOCAL + 2;
    d_->resultThread = thread;
    FacilityDChallenge_CloseMenu(d_);
    EXPECT_EQ(thread->localVars[2], FACILITY_MENU_CLOSE);
    RunUntilDone(10);
    ASSERT_EQ(system_.engine->threads[0], nullptr) << "the thread ended";
    test::FacilityLogLines().clear();
    // resultThread still holds the old address. The call has to notice that the thread no longer
    // runs and log it, not write through the pointer.
    FacilityDChallenge_CloseMenu(d_);
    EXPECT_EQ(LogCount("went with its thread"), 1u);
}

TEST_F(FacilityDLinkTest, TheChargeFallsOnTheDeciderAndNeverBelowZero)
{
    // The challenge was made in mode 2, so its balance is in that mode's record.
    const u32 balanceId = FacilityRecordId_RunCountD(2);
    // The charge is 50: 80 - 50 = 30 on the own balance, 100 - 50 = 50 on the partner's copy. In
    // the last two cases 20 and 30 are less than 50, and the result stops at 0 instead of wrapping
    // round.
    const struct {
        u8 decision;
        u16 partnerPoints;
        u32 balance;
        u16 partnerAfter;
        u32 balanceAfter;
    } cases[] = {
        { 1, 100, 80, 100, 30 },   // the parent decided: its own balance
        { 7, 100, 80, 50, 80 },    // the child: the partner copy
        { 8, 20, 80, 0, 80 },      // not below 0
        { 2, 100, 30, 100, 0 },
    };
    for (const auto &c : cases) {
        d_->decision = c.decision;
        d_->partnerPoints = c.partnerPoints;
        // The balance is written straight into the record, so each case starts from its own number
        // and not from what the last charge left.
        FacilityData_SetRecord(SaveData_GetFacilityData(save_), balanceId, FACILITY_OWN_SLOT, c.balance);
        FacilityDChallenge_ChargeDecision(d_);
        EXPECT_EQ(d_->partnerPoints, c.partnerAfter) << "decision " << int(c.decision);
        // Both balances are checked in each case, so a charge that also hit the player who did not
        // decide would be seen.
        EXPECT_EQ(FacilityD_GetPoints(save_, 2), c.balanceAfter) << "decision " << int(c.decision);
    }
}

} // namespace
