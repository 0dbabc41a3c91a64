// The link trade through script command 174: the set-up that swaps the
// parties, contacts, voices and ribbons with the scripted second screen,
// the linked save of a later run, the timeout of a partner that never
// answers, and B on the waiting screen while no partner has come.
#include "game/data/blocks/block_access.h"
#include "game/data/blocks/link_records.h"
#include "game/data/creature/voice_recording.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_timing.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/fork_run.h"
#include "support/trade_partner.h"
#include "trade_screen_fixture.h"

#include <cstring>

namespace {

using test::TradeScreenField;

// Copies the raw memory of an object, padding included, so two objects compare byte for byte. The
// copy stays as it was when the object changes later, which the before-and-after party check
// relies on.
std::vector<u8> Bytes(const void *data, size_t size)
{
    const auto *bytes = static_cast<const u8 *>(data);
    return std::vector<u8>(bytes, bytes + size);
}

// Keeps the default OpenInSetUp, so the field is open and the partner linked before each test body
// starts.
class TradeScreenSetupTest : public TradeScreenField {};

TEST_F(TradeScreenSetupTest, BothScreensSwapPartiesContactsVoicesAndRibbonsBeforeBrowsing)
{
    // The cast wraps the pattern at 256: bytes 0, 1 and 2 are 1, 8 and 15, and byte 255 is 250.
    // Neighbouring bytes differ, so a copy from a shifted offset fails the comparison.
    for (u32 i = 0; i < partner_->voice.size(); ++i) {
        partner_->voice[i] = static_cast<u8>(i * 7 + 1);
    }
    // Points into the save itself: the same pointer seeds the list here and reads the merged list
    // after the run. Seeding has to come before StartAndBrowse, which runs the whole exchange.
    u8 *contacts = static_cast<u8 *>(SaveData_GetBlock(save_, 9));
    std::memset(contacts, 0xFF, LINK_RECORD_SIZE * LINK_RECORD_COUNT);
    // A contact met earlier sits in entry 3 of the game's list.
    std::memcpy(contacts + 3 * LINK_RECORD_SIZE, &partner_->contact, LINK_RECORD_SIZE);
    // Entry 0 holds another trainer with id 7, which the merge has to push down to entry 1.
    TradeContact other = test::MakeTradeContact(test::GameText("OLD"), 7);
    std::memcpy(contacts, &other, LINK_RECORD_SIZE);

    ASSERT_TRUE(StartAndBrowse());
    TradeScreen *screen = Screen();
    EXPECT_EQ(screen->setupState, static_cast<u32>(TRADE_SETUP_DONE));
    EXPECT_EQ(Bytes(screen->partnerParty, sizeof(Party)), Bytes(&partner_->party, sizeof(Party)))
        << "the partner's party arrives byte for byte";
    EXPECT_EQ(Bytes(screen->voiceSlots[1], TRADE_VOICE_COPY_SIZE),
        std::vector<u8>(partner_->voice.begin(), partner_->voice.begin() + TRADE_VOICE_COPY_SIZE));
    // The list goes from (OLD, blank, blank, partner) to partner in entry 0 and OLD in entry 1.
    // The partner's old entry 3 reads as 0xFF filler again.
    EXPECT_EQ(Bytes(contacts, LINK_RECORD_SIZE), Bytes(&partner_->contact, LINK_RECORD_SIZE))
        << "the partner is the newest contact";
    EXPECT_EQ(Bytes(contacts + LINK_RECORD_SIZE, LINK_RECORD_SIZE), Bytes(&other, LINK_RECORD_SIZE));
    EXPECT_EQ(contacts[3 * LINK_RECORD_SIZE + 1], 0xFF) << "and is not listed twice";
    EXPECT_EQ(screen->partnerCursor, TRADE_SCREEN_SIDE_SLOTS);
    // The partner's side starts at slot 6: species 1 and 4 are the two creatures OpenTradeField
    // gave it, and the slot after them is empty and reads 0. The quit slot holds 1, so it does not
    // read as empty.
    EXPECT_EQ(screen->slots[6].species, 1u);
    EXPECT_EQ(screen->slots[7].species, 4u);
    EXPECT_EQ(screen->slots[8].species, 0u);
    EXPECT_EQ(screen->slots[TRADE_SCREEN_QUIT_SLOT].species, 1u);
    EXPECT_EQ(System_GetSoftResetInhibitMask() & 2, 0) << "soft reset is allowed again";

    // Sent returns one block per transmission, so the size check proves a single send and also
    // guards the index below.
    const auto parties = partner_->Sent(TRADE_CMD_PARTY);
    ASSERT_EQ(parties.size(), 1u);
    EXPECT_EQ(parties[0], Bytes(SaveData_GetParty(save_), sizeof(Party)));
    const auto delays = partner_->Sent(TRADE_CMD_DELAY);
    ASSERT_EQ(delays.size(), 1u) << "the parent draws the delay";
    // The drawn value differs between runs, so the test bounds it: 3 to 62 inclusive.
    EXPECT_GE(delays[0][0], 3);
    EXPECT_LE(delays[0][0], 62);
    ASSERT_EQ(partner_->Sent(TRADE_CMD_RIBBONS).size(), 1u);
    const auto sentContacts = partner_->Sent(TRADE_CMD_CONTACT);
    ASSERT_EQ(sentContacts.size(), 1u);
    TradeContact own {};
    std::memcpy(&own, sentContacts[0].data(), sizeof own);
    const TrainerInfo *info = SaveData_GetTrainerInfo(save_);
    EXPECT_EQ(own.trainerId, info->id);
    // Id 7 came from entry 0 and 4242, the partner's id, from entry 3. Had the merge run first,
    // index 0 would hold 4242.
    EXPECT_EQ(own.metIds[0], 7u) << "the list as it stood before the merge";
    EXPECT_EQ(own.metIds[3], 4242u);
    ASSERT_EQ(partner_->Sent(TRADE_CMD_VOICE).size(), 1u);
    EXPECT_EQ(partner_->Sent(TRADE_CMD_VOICE)[0],
        Bytes(SaveData_GetVoiceRecording(save_), TRADE_VOICE_SLOT_SIZE));
}

// Lists the sync points in the order the game sent them, with repeats in a row folded: 80, 80, 81
// gives 80, 81. A point that returns after a different one is listed again. Empty blocks are
// skipped because the first byte is read.
std::vector<u32> SyncPoints(const test::TradePartner &partner)
{
    std::vector<u32> points;
    for (const auto &block : partner.Sent(COMM_CMD_SYNC_NO)) {
        if (!block.empty() && (points.empty() || points.back() != block[0])) {
            points.push_back(block[0]);
        }
    }
    return points;
}

TEST_F(TradeScreenSetupTest, OnlyARunAfterATradeSavesBothGamesFirst)
{
    struct Case {
        const char *name;
        s32 tradeCount;
        std::vector<u32> points;
    };
    const Case cases[] = {
        { "the first run of a link-up", 0, { TRADE_SYNC_START, TRADE_SYNC_PARTIES } },
        { "after one trade", 1,
            { TRADE_SYNC_START, COMM_LINKED_SAVE_SYNC_START, COMM_LINKED_SAVE_SYNC_FOOTER, TRADE_SYNC_PARTIES } },
    };
    // Each case needs a new partner, whose record of sent blocks then covers this run alone. The
    // old partner goes before the link state is destroyed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        partner_.reset();
        CommState_Destroy();
        partner_ = std::make_unique<test::TradePartner>();
        ASSERT_TRUE(partner_->Link(save_, test::GameText("PAL"), 4242));
        test::FillParty(&partner_->party, { test::TradeCreature(1) });
        StartTrade();
        ASSERT_TRUE(RunUntil([this] { return Screen() != nullptr; }));
        // The arguments can be reached once the screen process exists. RunUntil tests its
        // condition before each frame, so the count is in place before the set-up runs any
        // further.
        Screen()->args->tradeCount = c.tradeCount;
        ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 1200));
        // Comparing the whole list also proves that the first run skips the two save points.
        EXPECT_EQ(SyncPoints(*partner_), c.points);
        // Both quit to end the run.
        partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A));
        ASSERT_TRUE(RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 600));
        // The script sets this variable after the trade command, so 1 shows that it resumed. It
        // goes back to 0 so that the next case has to prove it again.
        EXPECT_EQ(Var(test::kAfterTrade), 1u);
        *VarsFlags_GetVarAddress(vars_, test::kAfterTrade) = 0;
    }
}

TEST_F(TradeScreenSetupTest, Species492TravelsInForm0)
{
    CreatureRecord special = test::TradeCreature(492);
    const u32 form = 1;
    // The setter takes the value by address, hence the local variable for the form.
    Creature_SetValue(&special, CREATURE_VALUE_FORM, &form);
    test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25), special });
    ASSERT_TRUE(StartAndBrowse());
    const auto parties = partner_->Sent(TRADE_CMD_PARTY);
    ASSERT_EQ(parties.size(), 1u);
    Party sent {};
    std::memcpy(&sent, parties[0].data(), sizeof sent);
    EXPECT_EQ(Creature_GetValue(&sent.creatures[1], CREATURE_VALUE_FORM, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(SaveData_GetParty(save_), 1), CREATURE_VALUE_FORM, nullptr), 0u)
        << "the own party's creature changed before it was sent";
}

// A partner that never reaches the first sync point, or no link at all:
// B leaves the waiting screen for the field without a trade; after the
// sync point B no longer cancels (it moves the cursor to quit).
TEST_F(TradeScreenSetupTest, BWhileNoPartnerHasComeLeavesWithoutATrade)
{
    struct Case {
        const char *name;
        bool linked;
        u32 waitingIn; // where the set-up waits
    };
    // Unlinked, the sync points pass alone: the set-up waits for the
    // partner's party instead.
    const Case cases[] = { { "a silent partner", true, TRADE_SETUP_WAIT_START },
        { "no link", false, TRADE_SETUP_WAIT_PARTIES } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A child process keeps the silenced partner and the destroyed link out of the next case.
        // Exit codes 10 to 15 name the step that failed.
        const test::ChildResult child = test::ForkRun([this, &c] {
            partner_->silent = true;
            // Frame skips a null partner, so the unlinked case can still run frames.
            if (!c.linked) {
                partner_.reset();
                CommState_Destroy();
            }
            const std::vector<u8> before = Bytes(SaveData_GetParty(save_), sizeof(Party));
            StartTrade();
            if (!RunUntil([this, &c] { return Screen() != nullptr && Screen()->setupState == c.waitingIn; })) {
                return 10;
            }
            // Still waiting after a long while: only B ends it.
            for (int i = 0; i < 300; ++i) {
                // A is held for one frame in every 20, 15 times in the 300 frames, to show that it
                // does not end the wait.
                Frame(i % 20 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            }
            if (Screen() == nullptr || Screen()->setupState != c.waitingIn) {
                return 11;
            }
            Press(SIM_BUTTON_B);
            if (!RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 300)) {
                return 12;
            }
            if (Var(test::kAfterTrade) != 1 || Heap_Exists(TRADE_SCREEN_HEAP)) {
                return 13;
            }
            // Leaving by B has to lift the soft reset block too, just as a finished set-up does.
            if ((System_GetSoftResetInhibitMask() & 2) != 0) {
                return 14;
            }
            return Bytes(SaveData_GetParty(save_), sizeof(Party)) == before ? 0 : 15;
        }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
    }
}

TEST_F(TradeScreenSetupTest, BAfterThePartnerCameKeepsTheScreen)
{
    StartTrade();
    // The comparison relies on the set-up states being numbered in the order they run.
    ASSERT_TRUE(RunUntil([this] { return Screen() != nullptr && Screen()->setupState > TRADE_SETUP_WAIT_START; }));
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil([this] { return Browsing(); }));
    // The script is still held in the trade command, so its variable is untouched.
    EXPECT_EQ(Var(test::kAfterTrade), 0u);
}

// The link error screen and the reset take over from the raised flag: each
// case runs in a child process of its own.
TEST_F(TradeScreenSetupTest, APartnerThatStopsAnsweringRaisesTheLinkErrorAfter1800Frames)
{
    struct Case {
        const char *name;
        bool silent;        // from the start: sync point 80 is never reached
        u32 waitingIn;
    };
    const Case cases[] = {
        { "before sync point 80", true, TRADE_SETUP_WAIT_START },
        { "after sync point 81, without its party", false, TRADE_SETUP_WAIT_PARTIES },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult child = test::ForkRun([this, &c] {
            partner_->silent = c.silent;
            // This matters in the second case; in the first, the silent partner already stops the
            // set-up at the earlier wait.
            partner_->answerParty = false;
            StartTrade();
            if (!RunUntil([this, &c] { return Screen() != nullptr && Screen()->setupState == c.waitingIn; })) {
                return 10;
            }
            // Counting starts when the test first sees the waiting state, which may not be the
            // frame the timeout counts from. The flag must be clear after 1,780 frames and raised
            // by 1,840, a window around 1,800.
            for (int i = 0; i < 1'780; ++i) {
                Frame();
            }
            if (CommState_GetAuxFlag() != 0) {
                return 11; // not before 1,800 frames
            }
            if (!RunUntil([] { return CommState_GetAuxFlag() != 0; }, 60)) {
                return 12;
            }
            // The set-up must still be in the same wait, so the flag came from the timeout and not
            // from a later step.
            return CommState_GetAuxFlag() == 4 && Screen()->setupState == c.waitingIn ? 0 : 13;
        }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
    }
}

} // namespace
