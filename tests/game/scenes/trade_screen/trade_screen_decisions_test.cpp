// Browsing and the decisions on the trade screen, against the scripted
// second screen: the cursor's keys and the navigation table, the offer,
// the exchange both offered, the refusal rules and their messages, the
// repeated decision, and both quitting back to the map.
#include "game/data/creature/voice_recording.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/creature_builder.h"
#include "support/input_registers.h"
#include "support/sound_layer.h"
#include "support/summary_keys.h"
#include "trade_screen_fixture.h"

namespace {

using test::TradeMove;
using test::TradeScreenField;

constexpr u32 kMoveSound = 1500;

// Plays the own side with key presses while partner_->moves scripts the other side. The helpers
// return false instead of failing, so the test that called them stops at its own ASSERT.
class TradeScreenDecisionsTest : public TradeScreenField {
protected:
    // Offers own slot 0 against the partner's first creature; the partner
    // offers too and then answers the trade with `answer`.
    bool ReachTradeQuestion(u8 partnerAnswer)
    {
        // A TradeMove pairs an optional cursor value with an optional decision, and std::nullopt
        // leaves that half out. Here the partner points at its first creature, offers it, and
        // later sends its answer without moving the cursor.
        partner_->moves = { TradeMove { 0, std::nullopt }, TradeMove { 0, TRADE_DECISION_OFFER },
            TradeMove { std::nullopt, partnerAnswer } };
        if (!StartAndBrowse() || !Offer()) {
            return false;
        }
        return RunUntil([this] { return InDialog(TRADE_DIALOG_TRADE_ANSWER); }, 120);
    }
    // Yes to an open question.
    bool Yes(u32 state)
    {
        // The dialog state can be reached before its yes/no menu exists, and a press in between
        // would be lost. Both have to be there before A is pressed.
        if (!RunUntil([this, state] { return InDialog(state) && Screen()->yesNo != nullptr; }, 60)) {
            return false;
        }
        Press(SIM_BUTTON_A);
        return true;
    }
    // The refusals share the state that waits for A, so the message number is what tells one from
    // another.
    bool RefusedWith(s32 entry)
    {
        return RunUntil([this] { return InDialog(TRADE_DIALOG_WAIT_FOR_A); }, 120) && LastMessage() == entry;
    }
    std::vector<std::vector<u8>> Sent(u32 command) { return partner_->Sent(command); }
    // The game's cursor and decision bytes, in order: 23 as c<n>, 24 as d<n>.
    std::string Bytes()
    {
        std::string bytes;
        // These are the blocks the partner's end of the link received, that is, what the game
        // itself sent. Leaving the other commands out keeps the order of moves and decisions easy
        // to read, such as "c0 d2 ".
        for (const test::LinkBlock &block : partner_->Seam().Received()) {
            if (block.command == TRADE_CMD_CURSOR || block.command == TRADE_CMD_DECISION) {
                bytes += (block.command == TRADE_CMD_CURSOR ? "c" : "d") + std::to_string(block.data[0]) + " ";
            }
        }
        return bytes;
    }
};

TEST_F(TradeScreenDecisionsTest, BJumpsToTheQuitButtonWithSound1500AndOpensNothing)
{
    ASSERT_TRUE(StartAndBrowse());
    // Moving off slot 0 first shows that B jumps from wherever the cursor stands. The effect log
    // is cleared after this move, so the one sound counted below belongs to B.
    Press(SIM_BUTTON_RIGHT);
    ASSERT_EQ(Screen()->cursor, 1u);
    Sound_ResetEffectLog();
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Screen()->cursor, TRADE_SCREEN_QUIT_SLOT);
    EXPECT_EQ(Sound_CountLoggedEffect(kMoveSound), 1u);
    // B moves the cursor and no more. The question about quitting opens when A is pressed on the
    // button, as the quitting tests do.
    EXPECT_EQ(Screen()->dialogState, static_cast<u32>(TRADE_DIALOG_BROWSE));
    // The condition is never true, so this simply lets four frames pass for the cursor byte to go
    // out.
    RunUntil([] { return false; }, 4);
    EXPECT_EQ(Sent(TRADE_CMD_CURSOR).back(), std::vector<u8>({ 12 })) << "the partner hears of it";
}

TEST_F(TradeScreenDecisionsTest, TheCursorTakesTheFirstOccupiedCandidateAndFallsThroughToSlot0)
{
    // One own creature against six leaves 0, 6 to 11 and the quit button at 12 as the places to
    // stand on, with 1 to 5 empty.
    test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25) });
    std::vector<CreatureRecord> six;
    for (u32 i = 0; i < 6; i++) {
        six.push_back(test::TradeCreature(1 + i % 2, 10, 0x100 + i));
    }
    test::FillParty(&partner_->party, six);
    ASSERT_TRUE(StartAndBrowse());
    struct Step {
        SimButton key;
        u32 cursor;
    };
    // Each step starts where the one before ended, so a row cannot be moved or dropped by itself.
    // LEFT on 12 is the row where nothing happens: the cursor stays and no sound may play.
    const Step steps[] = {
        { SIM_BUTTON_RIGHT, 6 },  // 1 is empty
        { SIM_BUTTON_RIGHT, 7 },
        { SIM_BUTTON_DOWN, 9 },
        { SIM_BUTTON_DOWN, 11 },
        { SIM_BUTTON_RIGHT, 0 },  // 4 and 2 are empty, then slot 0
        { SIM_BUTTON_DOWN, 12 },  // 2 and 4 are empty
        { SIM_BUTTON_UP, 11 },
        { SIM_BUTTON_DOWN, 12 },
        { SIM_BUTTON_LEFT, 12 },
        { SIM_BUTTON_UP, 11 },
        { SIM_BUTTON_LEFT, 10 },
        { SIM_BUTTON_LEFT, 0 },   // 5 to 1 are empty
    };
    for (const Step &step : steps) {
        Sound_ResetEffectLog();
        const u32 before = Screen()->cursor;
        Press(step.key);
        EXPECT_EQ(Screen()->cursor, step.cursor) << "from " << before;
        EXPECT_EQ(Sound_CountLoggedEffect(kMoveSound), step.cursor != before ? 1u : 0u) << before;
    }
}

// The picture answers a touch only for an own creature that is not an egg
// with its cry, and species 441 with the player's recorded voice, which
// plays on the sound driver's channel. The pen comes from the panel's
// automatic sample, as while a link runs, so the frame needs no answer
// over the inter-processor channel.
TEST_F(TradeScreenDecisionsTest, ATouchOnThePictureCriesOnlyForAnOwnCreatureThatIsNotAnEgg)
{
    test::SoundArchiveDesc sounds = test::SparseSoundArchive(500);
    // A creature's cry is the sequence with its species number, so the two own species that can be
    // heard get a short one and the rest of the archive stays empty.
    for (u32 cry : { 25u, 441u }) {
        sounds.sequences[cry] = test::TimedSequence(30, 0);
    }
    test::SoundLayer sound(sounds);
    CreatureRecord egg = test::TradeCreature(133, 5, 0x2041);
    const u32 one = 1;
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
    // The slots match the rows below: 25 in slot 0, the egg in 1, 441 in 2, and slot 3 empty.
    test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25), egg, test::TradeCreature(441) });
    SaveData_GetVoiceRecording(save_)->recorded = 1;
    ASSERT_TRUE(StartAndBrowse());
    Input_SetTouchAutoSampling(1);
    struct Case {
        const char *name;
        std::optional<SimButton> key;  // pressed before the touch
        // Written straight into the screen, because the keys skip empty slots and could not reach
        // slot 3.
        std::optional<u32> place;      // else the cursor is put there
        u32 cursor;
        u16 x;
        u16 y;
        u32 cries;      // plain cries asked for
        bool recorded;  // the recorded voice plays
    };
    // The picture covers x 24 to 103 and y 56 to 135, 80 points each way. So (24, 56) and (103,
    // 135) still count, while x 104 and y 136 are the first points outside. The recorded voice
    // comes last, so no later row can find it still playing.
    const Case cases[] = {
        { "own creature, inside the picture", std::nullopt, std::nullopt, 0, 64, 96, 1, false },
        { "own creature, the picture's first point", std::nullopt, std::nullopt, 0, 24, 56, 1, false },
        { "own creature, the picture's last point", std::nullopt, std::nullopt, 0, 103, 135, 1, false },
        { "own creature, right of the picture", std::nullopt, std::nullopt, 0, 104, 96, 0, false },
        { "own creature, below the picture", std::nullopt, std::nullopt, 0, 64, 136, 0, false },
        { "an own egg", std::nullopt, 1u, 1, 64, 96, 0, false },
        { "a partner slot", std::nullopt, 6u, 6, 64, 96, 0, false },
        { "the quit button", SIM_BUTTON_B, std::nullopt, TRADE_SCREEN_QUIT_SLOT, 64, 96, 0, false },
        { "an empty own slot", std::nullopt, 3u, 3, 64, 96, 0, false },
        { "species 441, the recorded voice", std::nullopt, 2u, 2, 64, 96, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key) {
            Press(*c.key);
        }
        if (c.place) {
            Screen()->cursor = *c.place;
        }
        ASSERT_EQ(Screen()->cursor, c.cursor);
        // The counter runs on through the rows, so each row looks at the difference.
        const u32 before = Sound_CountCryRequests();
        test::SetTouch(c.x, c.y, 1);
        Frame();
        EXPECT_EQ(Sound_CountCryRequests() - before, c.cries);
        // For species 441 no plain cry may be requested: the recorded voice replaces it and is not
        // added to it.
        EXPECT_EQ(Sound_IsRecordedCryPlaying(), c.recorded);
        // The pen is still down in this second frame. The cry answers the moment of touching, so
        // the count must not grow.
        Frame();
        EXPECT_EQ(Sound_CountCryRequests() - before, c.cries) << "a held pen is no new touch";
        // The pen is lifted for a frame so that the next row's touch is a new one.
        test::SetTouch(0, 0, 0);
        Frame();
        ASSERT_TRUE(Browsing());
    }
    // The sampling mode was switched on for this test, so it is switched off again at the end.
    Input_SetTouchAutoSampling(0);
    EXPECT_EQ(SaveData_GetVoiceRecording(save_)->recorded, 1u);
}

TEST_F(TradeScreenDecisionsTest, AnOfferAgainstAQuitAndAQuitAgainstAnOfferAreRefusedForBoth)
{
    struct Case {
        const char *name;
        bool offer;
        u8 partner;
        s32 entry;
    };
    // Message 24 says the partner would not trade with the own offer, 29 answers the own wish to
    // quit. Which one appears depends on what this side had chosen.
    const Case cases[] = {
        { "offer against quit", true, TRADE_DECISION_QUIT, 24 },
        { "quit against offer", false, TRADE_DECISION_OFFER, 29 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is started for the first row and the second goes on in it, which also shows
        // that a refusal leaves the screen fit for another decision.
        if (Screen() == nullptr) {
            partner_->moves = { TradeMove { 0, std::nullopt } };
            ASSERT_TRUE(StartAndBrowse());
        }
        partner_->moves.push_back({ std::nullopt, c.partner });
        if (c.offer) {
            ASSERT_TRUE(Offer());
        } else {
            // B puts the cursor on the quit button and A presses it, which opens the question.
            Press(SIM_BUTTON_B);
            Press(SIM_BUTTON_A);
            ASSERT_TRUE(Yes(TRADE_DIALOG_QUIT_ANSWER));
        }
        ASSERT_TRUE(RefusedWith(c.entry));
        // If a word stayed set, the next decision of one side would be matched with the old one of
        // the other.
        EXPECT_EQ(Screen()->choices[0], 0u) << "both words back to 0";
        EXPECT_EQ(Screen()->choices[1], 0u);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 30));
        EXPECT_EQ(LastMessage(), 15) << "the prompt";
    }
}

TEST_F(TradeScreenDecisionsTest, ARepeatedDecisionGoesOutAgainOnlyAfterACursorByte)
{
    // Two quits are scripted, one to refuse each of the two offers.
    partner_->moves = { TradeMove { 0, std::nullopt }, TradeMove { std::nullopt, TRADE_DECISION_QUIT },
        TradeMove { std::nullopt, TRADE_DECISION_QUIT } };
    ASSERT_TRUE(StartAndBrowse());
    ASSERT_TRUE(Offer());
    ASSERT_TRUE(RefusedWith(24));
    // A closes the refusal message. The second offer has to wait until the screen browses again.
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 30));
    ASSERT_TRUE(Offer());
    ASSERT_TRUE(RefusedWith(24));
    // Four items of three characters each make up the first 12: cursor 0, offer, cursor 0, offer.
    // What the game may send after them is cut off.
    EXPECT_EQ(Bytes().substr(0, 12), "c0 d2 c0 d2 ") << "each offer went out, a cursor byte between them";
}

TEST_F(TradeScreenDecisionsTest, BothOfferingShowsTheExchangeThenAgreeingRunsTheCommit)
{
    ASSERT_TRUE(ReachTradeQuestion(TRADE_DECISION_AGREE));
    TradeScreen *screen = Screen();
    EXPECT_EQ(screen->exchangeFrame, 21u);
    EXPECT_EQ(screen->paths[0].slot, 0u);
    // The partner's creature 0 is drawn in slot 6, since its side starts there.
    EXPECT_EQ(screen->paths[1].slot, 6u);
    EXPECT_EQ(LastMessage(), 21);
    ASSERT_TRUE(Yes(TRADE_DIALOG_TRADE_ANSWER));
    // Both agreed: the exchange is written and the screen leaves for the film.
    ASSERT_TRUE(RunUntil([this] { return Screen() == nullptr; }, 120));
    EXPECT_EQ(Sent(TRADE_CMD_DECISION).back(), std::vector<u8>({ TRADE_DECISION_AGREE }));
    // Read from the save, as the screen is gone by now. Species 1 came from the partner and stands
    // in the slot that was offered.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(SaveData_GetParty(save_), 0), CREATURE_VALUE_SPECIES, nullptr), 1u);
}

TEST_F(TradeScreenDecisionsTest, TheRefusalRules)
{
    // The values are those of a good creature. The bad egg comes from encoding them with a
    // checksum that fails.
    test::PlainCreature plain = test::DecodeCreature(test::TradeCreature(133, 30, 0x2040));
    const CreatureRecord bad = test::EncodeCreature(plain, true);
    CreatureRecord egg = test::TradeCreature(133, 5, 0x2041);
    const u32 one = 1;
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
    CreatureRecord capsule = test::TradeCreature(25);
    const u32 capsuleId = 3;
    Creature_SetValue(&capsule, CREATURE_VALUE_CAPSULE_ID, &capsuleId);
    struct Case {
        const char *name;
        std::vector<CreatureRecord> own;
        std::vector<CreatureRecord> partner;
        // A row is followed in three steps: the state after the yes, the message shown at that
        // moment, and the message of the refusal that ends it. For the lone creature the first
        // message is still the question's own 21, and 34 follows.
        u32 afterYes;  // the dialog state the yes leads to
        s32 said;      // the message right after the yes
        s32 entry;     // the refusal's message
    };
    // In the first row giving away 25 would leave nothing but an egg. The other rows keep a second
    // creature that is no egg, so that rule stays out of their way.
    const Case cases[] = {
        { "the last creature that is not an egg", { test::TradeCreature(25), egg }, { test::TradeCreature(1) },
            TRADE_DIALOG_AGREE_WAIT, 21, 34 },
        { "a bad egg in the own party", { test::TradeCreature(25), test::TradeCreature(133), bad },
            { test::TradeCreature(1) },
            TRADE_DIALOG_AGREE_WAIT, 37, 24 },
        { "a bad egg in the partner's party", { test::TradeCreature(25), test::TradeCreature(133) },
            { test::TradeCreature(1), bad }, TRADE_DIALOG_AGREE_WAIT, 38, 24 },
        { "a capsule on the offered creature", { capsule, test::TradeCreature(133) }, { test::TradeCreature(1) },
            TRADE_DIALOG_CAPSULE_ANSWER, 36, 24 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::FillParty(SaveData_GetParty(save_), c.own);
        test::FillParty(&partner_->party, c.partner);
        // The partner agrees in each row, so the refusal has to come from this side.
        ASSERT_TRUE(ReachTradeQuestion(TRADE_DECISION_AGREE));
        ASSERT_TRUE(Yes(TRADE_DIALOG_TRADE_ANSWER));
        ASSERT_TRUE(RunUntil([this, &c] { return InDialog(c.afterYes); }, 30));
        EXPECT_EQ(LastMessage(), c.said);
        // The capsule brings one more question. B answers no to it, which turns the yes into a
        // refusal.
        if (c.afterYes == TRADE_DIALOG_CAPSULE_ANSWER) {
            RunUntil([this] { return Screen()->yesNo != nullptr; }, 10);
            Press(SIM_BUTTON_B);
        }
        ASSERT_TRUE(RefusedWith(c.entry));
        // The own yes must not reach the partner as an agreement: the last decision sent is the
        // refusal.
        EXPECT_EQ(Sent(TRADE_CMD_DECISION).back(), std::vector<u8>({ TRADE_DECISION_REFUSE }));
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 30)) << "a refusal restores the screen";
        ASSERT_TRUE(QuitBoth());
        Relink();
    }
}

TEST_F(TradeScreenDecisionsTest, BothQuittingMeetAtSyncPoint19AndTheMapComesBack)
{
    // The partner moves to the quit button and then decides to quit, so the two sides want the
    // same and no refusal comes up.
    partner_->moves = { TradeMove { 12, std::nullopt }, TradeMove { 12, TRADE_DECISION_QUIT } };
    ASSERT_TRUE(StartAndBrowse());
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([this] { return InDialog(TRADE_DIALOG_QUIT_ANSWER); }, 30));
    EXPECT_EQ(LastMessage(), 25);
    ASSERT_TRUE(Yes(TRADE_DIALOG_QUIT_ANSWER));
    // The state that waits for the partner's end of the link is caught on the way, before the
    // screen is gone.
    ASSERT_TRUE(RunUntil([this] { return InDialog(TRADE_DIALOG_FINAL_WAIT); }, 60));
    EXPECT_EQ(LastMessage(), 28);
    // The trade runs as a task of the field. Once no task is left, the screen has closed and the
    // script that started it can have gone on.
    ASSERT_TRUE(RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 300));
    EXPECT_EQ(Var(test::kAfterTrade), 1u) << "the script went on";
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "the map is back";
    bool synced = false;
    // The whole list is searched, since other sync numbers may have been sent before or after this
    // one.
    for (const auto &block : Sent(COMM_CMD_SYNC_NO)) {
        synced = synced || block[0] == TRADE_SYNC_LEAVE;
    }
    EXPECT_TRUE(synced);
    EXPECT_EQ(Sent(TRADE_CMD_DECISION).back(), std::vector<u8>({ TRADE_DECISION_QUIT }));
    EXPECT_FALSE(Heap_Exists(TRADE_SCREEN_HEAP)) << "the screen's heap is gone";
}

// The summary screen runs inside the trade screen; on return the cursor
// stands on the creature the summary showed last, on the side it opened.
TEST_F(TradeScreenDecisionsTest, TheSummaryOfEitherPartyReturnsOnTheSlotItEndedOn)
{
    struct Case {
        const char *name;
        std::vector<SimButton> toSlot;  // from own slot 0
        u32 menuAnswer;                 // the dialog state of the slot's menu
        std::vector<SimButton> inSummary;
        u32 cursor;
    };
    // Creature n of the partner stands in slot 6 + n. Opening on slot 6 and going one down must
    // end on 7, and opening on 7 without a key must come back to 7, not to the own side's 1.
    const Case cases[] = {
        { "own party, one down", {}, TRADE_DIALOG_OWN_ANSWER, { SIM_BUTTON_DOWN }, 1 },
        { "partner's party, one down", { SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT }, TRADE_DIALOG_PARTNER_ANSWER,
            { SIM_BUTTON_DOWN }, 7 },
        { "partner's party, as it opened", { SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT },
            TRADE_DIALOG_PARTNER_ANSWER, {}, 7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartAndBrowse());
        for (SimButton key : c.toSlot) {
            Press(key);
        }
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([this, &c] { return InDialog(c.menuAnswer); }, 30));
        Press(SIM_BUTTON_A);  // the summary
        ASSERT_TRUE(RunUntil([this] { return Screen()->mainState == TRADE_MAIN_SUMMARY_RUN; }, 60));
        EXPECT_FALSE(Screen()->drawing) << "the screen's graphics are down";
        test::SummaryKeys keys(c.inSummary);
        // The limit keeps a summary that does not close from hanging the test. The wait for
        // browsing below then fails instead.
        for (int i = 0; i < 600 && Screen()->mainState == TRADE_MAIN_SUMMARY_RUN; ++i) {
            keys.Frame(Screen()->summary);
            FrameHeldInput();
        }
        // A key still held from the summary could be taken as a press by the trade screen when it
        // comes back.
        test::ReleaseAllInput();
        ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 120));
        EXPECT_EQ(Screen()->cursor, c.cursor);
        // The graphics that were taken down for the summary must be up again, and the prompt,
        // message 15, shown anew.
        EXPECT_TRUE(Screen()->drawing);
        EXPECT_EQ(LastMessage(), 15);
        ASSERT_TRUE(QuitBoth());
        Relink();
    }
}

} // namespace
