// Two players talking: the initiator's menu, the records exchange, gifts
// and the question game, each side driven frame by frame. Both sides run
// in this one process; Pump() plays the host, handing what one side sent
// to the other as the relay would, with the own id of the addressee.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/link/room/comm_player.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/string_list.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

// Neither side is player 0. Pump() hands each relayed command over as coming from 0, the host's
// id, so both players here are ordinary members of the room and not the host.
constexpr u8 kInitiator = 1;
constexpr u8 kReceiver = 2;

// The screen hooks below are captureless lambdas and cannot reach the fixture, so what they see is
// kept in one object at file level. It outlives a test, which is why SetUp() empties it.
struct ScreensLog {
    u32 goodsListsOpened = 0;
    std::vector<u32> recordsSent;
    u32 cardsShown = 0;
};
ScreensLog sScreensLog;

// The entries are matched by position to the fields of UndergroundTalkScreens, so a field added or
// moved there shifts the hooks here. The five null entries are screens these tests do not watch.
const UndergroundTalkScreens kScreens {
    [] { sScreensLog.goodsListsOpened++; },
    nullptr,
    nullptr,
    nullptr,
    [](u32 partner) { sScreensLog.recordsSent.push_back(partner); },
    nullptr,
    nullptr,
    [](u32) {
        // The card is closed from inside its own show hook, as if the player left it at once.
        // Without that call nothing in these tests would ever report the card as closed.
        sScreensLog.cardsShown++;
        UndergroundTalk_CloseRecordsCard();
    },
};

class UndergroundTalkTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_.save = test::StartSaveContainer();
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs on a null
        // save. TearDown() is still called then.
        ASSERT_NE(s_.save, nullptr);
        seam_.Install();
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        // NoteMessage() takes boxes[0] from the visit without a null check, so the visit has to
        // exist before a test starts a talk or runs a frame.
        seam_.GoDown();
        // Ids 0 to 3 get a profile, which covers both players and the own ids the random test
        // draws. The trainer ids differ, 1001 for the initiator and 1002 for the receiver.
        for (u32 i = 0; i < 4; i++) {
            s_.profiles[i] = {};
            s_.profiles[i].name[0] = static_cast<u16>('A' + i);
            s_.profiles[i].id = 1000 + i;
            s_.hasProfile[i] = true;
        }
        s_.ownId = kInitiator;
        // The gift cases count on fixed goods: 10 may be given, 46 and 72 may not, and 139 is
        // already past the table.
        UndergroundGoods_UseKnownRows();
        sScreensLog = {};
        UndergroundTalk_RegisterScreens(&kScreens);
    }
    void TearDown() override
    {
        // The talk is reached through free functions and does not belong to the fixture, so a talk
        // left running here would still be there when the next test starts.
        UndergroundTalk_EndAll();
        UndergroundTalk_RegisterScreens(nullptr);
    }
    // The host's relay of everything the players sent since the last pump.
    void Pump()
    {
        // The batch is taken out before any handler runs, because a handler may send in turn and
        // would then change the vector being walked. What it sends waits for the next pump, so an
        // answer needs at least one more frame. The clear() gives the moved-from vector a known,
        // empty state.
        const std::vector<test::SentCommand> sent = std::move(s_.sent);
        s_.sent.clear();
        for (const test::SentCommand &c : sent) {
            u32 relay = 0;
            u32 target = 0;
            CommCmdHandler handler = nullptr;
            switch (c.command) {
            case UNDERGROUND_CMD_TALK_STEP:
                relay = UNDERGROUND_CMD_TALK_STEP_RELAY;
                handler = UndergroundTalk_HandleStep;
                target = c.data[0];
                break;
            case UNDERGROUND_CMD_TALK_REPLY:
                relay = UNDERGROUND_CMD_TALK_REPLY_RELAY;
                handler = UndergroundTalk_HandleReply;
                target = c.data[0];
                break;
            case UNDERGROUND_CMD_TALK_GIFT:
                relay = UNDERGROUND_CMD_TALK_GIFT_RELAY;
                handler = UndergroundTalk_HandleGift;
                target = c.data[0];
                break;
            case UNDERGROUND_CMD_TALK_VALUE:
                relay = UNDERGROUND_CMD_TALK_VALUE_RELAY;
                handler = UndergroundTalk_HandleValue;
                // This command leads with the value and has the addressee second, as in {47,
                // receiver, 2}. The other three have the addressee in front.
                target = c.data[1];
                break;
            default:
                // Skipped before the push_back below, so steps_ holds the four talk commands and
                // nothing else the players sent.
                continue;
            }
            (void)relay;
            steps_.push_back({ c.command, c.data });
            const u32 own = s_.ownId;
            // A handler takes a command only if it names the own player, so the process becomes
            // the addressee for this one call. The frame's tasks, in contrast, run for both sides
            // under whatever id the test has set.
            s_.ownId = target;
            handler(0, static_cast<u32>(c.data.size()), c.data.data(), nullptr);
            s_.ownId = own;
        }
    }
    // One frame, with the buttons newly down; messages asked for are noted.
    void Frame(std::vector<SimButton> buttons = {})
    {
        test::HoldButtons(buttons);
        Input_Update();
        SysTask_RunList(SysTask_GetMainList());
        // The second update sees the buttons up again. Without it a button given to two frames in
        // a row would count as held in the second, and Choose(2) would not move the cursor twice.
        test::ReleaseAllInput();
        Input_Update();
        // Messages are noted before the commands are delivered. What a handler asks for during
        // Pump() is therefore noted one frame later.
        NoteMessage();
        Pump();
    }
    void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Frame();
        }
    }
    // The count is compared and not the entry, so the same message asked for twice in different
    // frames is noted twice. Both sides write to the same box: if the count goes from 3 to 5
    // between two calls, just the later of the two messages is kept.
    void NoteMessage()
    {
        UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
        const u32 asked = UndergroundMessageBox_GetAskedCount(box);
        if (asked != asked_) {
            asked_ = asked;
            messages_.push_back(UndergroundMessageBox_GetLastEntry(box));
        }
    }
    // This looks at everything noted since messages_ was last cleared, whatever the order or
    // number. A test that expects a message after some step has to clear the list first.
    bool Showed(u32 message) const
    {
        return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
    }
    // Command 30 {1, initiator, receiver} on both sides.
    void StartTalk()
    {
        const u8 talk[3] = { UNDERGROUND_TALK_STARTED, kInitiator, kReceiver };
        // The same three bytes start both sides; the own id alone decides which one a call starts.
        // Each start is followed by its own NoteMessage(), since the receiver's message would
        // otherwise cover the initiator's in the shared box.
        s_.ownId = kInitiator;
        UndergroundTalk_HandleStart(0, 3, talk, nullptr);
        NoteMessage();
        s_.ownId = kReceiver;
        UndergroundTalk_HandleStart(0, 3, talk, nullptr);
        NoteMessage();
        s_.ownId = kInitiator;
        Frames(2);
    }
    // The own id must be kInitiator here, as a start that names neither side as the own player
    // begins no talk. The receiver does not run, so the test supplies its answers through Reply()
    // and UndergroundTalk_HandleValue().
    void StartInitiatorOnly()
    {
        const u8 talk[3] = { UNDERGROUND_TALK_STARTED, kInitiator, kReceiver };
        UndergroundTalk_HandleStart(0, 3, talk, nullptr);
        Frames(2);
    }
    // The receiver's reply as the host relays it to the initiator.
    void Reply(u8 step)
    {
        // The layout is {addressee, step}. The call goes straight to the handler and past Pump(),
        // so it acts under the current own id and leaves no entry in steps_.
        const u8 data[2] = { kInitiator, step };
        UndergroundTalk_HandleReply(0, 2, data, nullptr);
    }
    // Down n times, then A.
    void Choose(u32 n)
    {
        // Each press gets a frame of its own and counts from the top of a freshly opened menu:
        // Choose(3) is three times down and then A, which takes the fourth item.
        for (u32 i = 0; i < n; i++) {
            Frame({ SIM_BUTTON_DOWN });
        }
        Frame({ SIM_BUTTON_A });
    }
    // This reads the history and not s_.sent, which Pump() empties every frame. The order of
    // sending is kept, so front() is the first command of that kind and back() the latest.
    std::vector<test::SentCommand> SentSteps(u32 command) const
    {
        std::vector<test::SentCommand> out;
        std::copy_if(steps_.begin(), steps_.end(), std::back_inserter(out),
            [command](const test::SentCommand &s) { return s.command == command; });
        return out;
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    // A reference into seam_, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    test::UndergroundSeamState &s_ = seam_.State();
    std::vector<u32> messages_;
    std::vector<test::SentCommand> steps_;
    // Tests clear messages_ but leave this count alone. Setting it back to 0 would make the next
    // NoteMessage() add the old last message again.
    u32 asked_ = 0;
};

TEST_F(UndergroundTalkTest, BothSidesStartAndTheInitiatorsMenuOffersFourChoices)
{
    StartTalk();
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 2u);
    EXPECT_EQ(UndergroundTalk_GetReceiverState(), 2u);
    // Side 0 is the initiator and side 1 the receiver in these getters. The four values are what
    // the other tests pass to Choose(): 0 exchanges records, 1 starts the question game, 2 gives a
    // gift and 3 says goodbye.
    ASSERT_EQ(UndergroundTalk_GetMenuCount(0), 4u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(UndergroundTalk_GetMenuValue(0, i), static_cast<intptr_t>(i));
    }
    EXPECT_TRUE(Showed(0));
    EXPECT_TRUE(Showed(22));
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u) << "the own player stands while talking";
}

TEST_F(UndergroundTalkTest, GoodbyeEndsBothSidesWithMessageFifteen)
{
    StartTalk();
    messages_.clear();
    Choose(3);
    Frames(2);
    EXPECT_TRUE(Showed(15));
    EXPECT_EQ(UndergroundTalk_GetReceiverState(), 9u) << "the receiver says goodbye too";
    // Both sides run in the same frame on the same input, so there is one press here for the two
    // of them.
    Frame({ SIM_BUTTON_A });
    Frames(2);
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 0u);
    EXPECT_EQ(UndergroundTalk_GetReceiverState(), 0u);
    EXPECT_EQ(UndergroundMenu_IsOpen(), 0u);
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 1u);
}

TEST_F(UndergroundTalkTest, TheReceiverQuittingAtIdleMakesTheInitiatorShowFifteen)
{
    // Each side alone: B in the initiator's main menu is its own goodbye.
    s_.ownId = kReceiver;
    UndergroundTalk_StartAsReceiver(kInitiator, test::SeamFieldSystem());
    Frames(1);
    Frame({ SIM_BUTTON_B });
    const auto replies = SentSteps(UNDERGROUND_CMD_TALK_REPLY);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data, (std::vector<u8> { kInitiator, 8 }));
    // The receiver must be gone before the second half. The sides share the input, and the second
    // half is about the initiator alone.
    UndergroundTalk_EndAll();

    s_.ownId = kInitiator;
    StartInitiatorOnly();
    messages_.clear();
    Reply(8);
    Frames(2);
    // The whole list is compared, so a second message, or the same one asked for again, would fail
    // here where Showed() would not notice.
    EXPECT_EQ(messages_, std::vector<u32> { 15 });
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 7u);
    Frame({ SIM_BUTTON_A });
    Frames(1);
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 0u);
}

TEST_F(UndergroundTalkTest, TheQuestionGameComparesAnswersWithEachSidesWording)
{
    struct Case {
        const char *name;
        u32 receiverChoice;
        u32 initiatorChoice;
        u32 gender; // of both players
        u32 initiatorMessage;
        u32 receiverMessage;
    };
    // Each side has its own wording: 141 and 148 for equal answers, 140 and 147 for different
    // ones. With a partner of gender 1 the entries lie 19 further on, so equal answers give 160
    // and 167.
    const Case cases[] = {
        { "equal", 0, 0, 0, 141, 148 },
        { "different", 1, 0, 0, 140, 147 },
        { "equal, partner of gender 1", 2, 2, 1, 141 + 19, 148 + 19 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a message from the case before would satisfy Showed() in this one.
        messages_.clear();
        steps_.clear();
        TrainerInfo_SetGender(&s_.profiles[kInitiator], c.gender);
        TrainerInfo_SetGender(&s_.profiles[kReceiver], c.gender);
        StartTalk();
        Choose(1);
        Frames(3);
        ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 29u);
        // Read before the press, because A takes the item under the cursor, here the first, and
        // replaces the menu.
        const u32 q = static_cast<u32>(UndergroundTalk_GetMenuValue(0, 0));
        Frame({ SIM_BUTTON_A });
        Frames(3);
        ASSERT_EQ(UndergroundTalk_GetQuestion(1), q);
        ASSERT_EQ(UndergroundTalk_GetReceiverState(), 25u);
        ASSERT_EQ(UndergroundTalk_GetMenuCount(1), 5u);
        // The receiver sees the question's four answers and a fifth item for giving none.
        EXPECT_EQ(UndergroundTalk_GetMenuValue(1, 4), UNDERGROUND_TALK_NO_ANSWER);
        Choose(c.receiverChoice);
        Frames(3);
        // Answers travel as word numbers, four to a question: for question 11 and the third item
        // that is 11 * 4 + 2 = 46. The button presses reach both sides, so the state is checked
        // before each choice to be sure whose turn it is.
        ASSERT_EQ(UndergroundTalk_GetPartnerAnswer(0), q * 4 + c.receiverChoice);
        ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 35u);
        Choose(c.initiatorChoice);
        Frames(3);
        Frame({ SIM_BUTTON_A });
        Frames(12);
        EXPECT_TRUE(Showed(c.initiatorMessage));
        EXPECT_TRUE(Showed(c.receiverMessage));
        EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 2u) << "back in the main menu";
        EXPECT_EQ(UndergroundTalk_GetReceiverState(), 2u);
        UndergroundTalk_EndAll();
    }
}

TEST_F(UndergroundTalkTest, NoAnswerFromTheReceiverShowsOneThirtyNineAndReturnsAfterStepFortyTwo)
{
    struct Case {
        const char *name;
        std::vector<SimButton> keys;
    };
    // There are two ways of giving no answer: four times down to the fifth item and A, or B at
    // once. Both have to end in the same message and the same step.
    const Case cases[] = {
        { "the last item", { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A } },
        { "B", { SIM_BUTTON_B } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        steps_.clear();
        StartTalk();
        Choose(1);
        Frames(3);
        Frame({ SIM_BUTTON_A });
        Frames(3);
        ASSERT_EQ(UndergroundTalk_GetReceiverState(), 25u);
        for (SimButton key : c.keys) {
            Frame({ key });
        }
        Frames(2);
        EXPECT_TRUE(Showed(145));
        const auto replies = SentSteps(UNDERGROUND_CMD_TALK_REPLY);
        ASSERT_FALSE(replies.empty());
        // The reply is {addressee, step}. The last one is taken because the receiver may have sent
        // other steps earlier in the game.
        EXPECT_EQ(replies.back().data[1], 42u);
        Frames(4);
        EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 2u);
        EXPECT_EQ(UndergroundTalk_GetReceiverState(), 2u);
        UndergroundTalk_EndAll();
    }
}

TEST_F(UndergroundTalkTest, TheInitiatorShowsOneThirtyNineForNoAnswerEvenWithFortyTwoAlreadyThere)
{
    struct Case {
        const char *name;
        bool stepsTogether; // 32 and 42 arrive in the same frame
    };
    for (const Case c : { Case { "one after the other", false }, Case { "together", true } }) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        StartInitiatorOnly();
        Choose(1);
        Frames(3);
        Frame({ SIM_BUTTON_A });
        Frames(2);
        ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 31u);
        // The layout is {value, addressee, kind}, with kind 1 for the receiver's answer. It is
        // handed over before step 32, so the answer is already there when the initiator acts on
        // the step.
        const u8 noAnswer[3] = { UNDERGROUND_TALK_NO_ANSWER, kInitiator, 1 };
        UndergroundTalk_HandleValue(0, 3, noAnswer, nullptr);
        Reply(32);
        Frames(1);
        // Step 42 comes in one frame after 32, before the frame that precedes the check for 139.
        // The later step must not make the initiator skip the message. In the other case the
        // initiator has to stay in state 33 until 42 arrives.
        if (c.stepsTogether) {
            Reply(42);
        }
        Frames(1);
        EXPECT_TRUE(Showed(139));
        if (!c.stepsTogether) {
            EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 33u);
            Reply(42);
        }
        Frames(3);
        EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 2u) << "back in the main menu";
        UndergroundTalk_EndAll();
    }
}

TEST_F(UndergroundTalkTest, TheQuestionMenuNeverShowsAQuestionTwice)
{
    for (u32 seed = 0; seed < 40; seed++) {
        SCOPED_TRACE(seed);
        // Seeded before the talk starts, so the four questions follow from the seed and a failing
        // one named by the trace can be run again.
        RandomMT_Init(seed);
        StartInitiatorOnly();
        Choose(1);
        Frames(3);
        ASSERT_EQ(UndergroundTalk_GetMenuCount(0), 4u);
        // A set drops duplicates, so four entries at the end mean four different questions. The
        // range 0 to 11 fits the words: 12 questions with 4 answers each give words 0 to 47.
        std::set<intptr_t> questions;
        for (u32 i = 0; i < 4; i++) {
            const intptr_t q = UndergroundTalk_GetMenuValue(0, i);
            EXPECT_GE(q, 0);
            EXPECT_LT(q, 12);
            questions.insert(q);
        }
        EXPECT_EQ(questions.size(), 4u);
        UndergroundTalk_EndAll();
    }
}

TEST_F(UndergroundTalkTest, APartnerGoneEndsTheTalkWithoutAnyMessage)
{
    for (const u32 gone : { kReceiver, kInitiator }) {
        SCOPED_TRACE(gone);
        s_.connected = 0xFF;
        StartTalk();
        Choose(1);
        Frames(4);
        const u32 asked = UndergroundMessageBox_GetAskedCount(UndergroundVisit_Get()->boxes[0]);
        const size_t sent = steps_.size();
        // One bit for each player: with 2 gone 0xFF becomes 0xFB, with 1 gone 0xFD. Just the side
        // whose partner left may end. The other runs in this process too, and its partner is still
        // connected.
        s_.connected &= ~(1u << gone);
        Frames(2);
        const bool initiatorEnds = gone == kReceiver;
        EXPECT_EQ(UndergroundTalk_GetInitiatorState() == 0, initiatorEnds);
        EXPECT_EQ(UndergroundTalk_GetReceiverState() == 0, !initiatorEnds);
        EXPECT_EQ(UndergroundMessageBox_GetAskedCount(UndergroundVisit_Get()->boxes[0]), asked);
        EXPECT_EQ(steps_.size(), sent) << "nothing sent to a partner that is gone";
        UndergroundTalk_EndAll();
    }
}

TEST_F(UndergroundTalkTest, RecordsAreExchangedBothCardsShownAndBothReturnToTheirMenus)
{
    StartTalk();
    Choose(0);
    Frames(3);
    ASSERT_EQ(UndergroundTalk_GetReceiverState(), 7u) << "the receiver is asked";
    Frame({ SIM_BUTTON_A });
    Frames(10);
    // Each entry is the partner the records go to, so this order has the receiver sending first,
    // to the initiator, and the initiator after it. Both cards are counted in one log because both
    // sides run here.
    EXPECT_EQ(sScreensLog.recordsSent, (std::vector<u32> { kInitiator, kReceiver }));
    EXPECT_EQ(sScreensLog.cardsShown, 2u);
    EXPECT_TRUE(Showed(9));
    EXPECT_TRUE(Showed(26));
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 2u);
    EXPECT_EQ(UndergroundTalk_GetReceiverState(), 2u);
}

TEST_F(UndergroundTalkTest, ARefusedExchangeEndsWithMessageEight)
{
    StartTalk();
    Choose(0);
    Frames(3);
    // B answers no; the initiator waits without a menu.
    Frame({ SIM_BUTTON_B });
    Frames(3);
    EXPECT_TRUE(Showed(8));
    EXPECT_TRUE(sScreensLog.recordsSent.empty());
}

TEST_F(UndergroundTalkTest, AGiftGivenLeavesTheOwnGoodsAndCountsOnce)
{
    UndergroundData *data = SaveData_GetUnderground(s_.save);
    ASSERT_EQ(Underground_AddGoods(data, 10), 1u);
    StartInitiatorOnly();
    Choose(2);
    Frames(2);
    ASSERT_EQ(sScreensLog.goodsListsOpened, 1u);
    ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 17u);
    // The list hook merely counts, so the test hands in the choice that a goods list would have
    // made. State 17 is the wait for it, and state 20 the question that A confirms.
    UndergroundTalk_ChooseGift(10);
    Frames(3);
    ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 20u);
    Frame({ SIM_BUTTON_A });
    const auto gifts = SentSteps(UNDERGROUND_CMD_TALK_GIFT);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].data, (std::vector<u8> { kReceiver, 0, 10 }));
    // Step 22 is the receiver's yes, the same step the receiver's own test expects for accepted
    // goods. The goods, the variable and the record are looked at after it, and each must have
    // changed by exactly one.
    Reply(22);
    Frames(3);
    EXPECT_TRUE(Showed(14));
    EXPECT_EQ(Underground_CountGoods(data), 0u);
    EXPECT_EQ(s_.vars[UNDERGROUND_VAR_GIFTS_GIVEN], 1u);
    EXPECT_EQ(UndergroundBlock_GetRecord(UndergroundBlock_Get(s_.save), UNDERGROUND_RECORD_GIFTS_GIVEN), 1u);
    Reply(15);
    Frames(3);
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 2u);
}

TEST_F(UndergroundTalkTest, TheInitiatorRefusesGoodsThatCannotBeGiven)
{
    struct Case {
        const char *name;
        // Signed and wider than a byte, since a list hands back negative values such as -2 when it
        // is cancelled.
        intptr_t goods;
        u8 giftLock;
        u32 message;
    };
    const Case cases[] = {
        { "no goods chosen", 0, 0, 11 },
        { "cancelled", -2, 0, 11 },
        { "past the table", 139, 0, 11 },
        { "gifts locked in the own save", 10, 2, 87 },
        { "goods that cannot be given", 46, 0, 86 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        UndergroundBlock_Get(s_.save)->giftLock = c.giftLock;
        StartInitiatorOnly();
        Choose(2);
        Frames(2);
        UndergroundTalk_ChooseGift(c.goods);
        Frames(2);
        EXPECT_TRUE(Showed(c.message));
        EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 15u);
        // Steps are not cleared between the cases, so this also covers the earlier ones: no
        // refusal may have let a gift command out.
        EXPECT_TRUE(SentSteps(UNDERGROUND_CMD_TALK_GIFT).empty());
        UndergroundTalk_EndAll();
    }
    UndergroundBlock_Get(s_.save)->giftLock = 0;
}

TEST_F(UndergroundTalkTest, TheReceiverStoresOnlyGoodsThatMayBeGiven)
{
    struct Case {
        const char *name;
        u8 goods;
        bool yes;
        u8 step;
        u32 message;
        u32 stored;
    };
    // The last four cases press yes and still expect step 24 and an unchanged bag. The goods
    // number comes from the partner, so a yes alone must not be enough to store it.
    const Case cases[] = {
        { "accepted", 10, true, 22, 31, 1 },
        { "declined", 10, false, 24, 29, 0 },
        { "goods 0", 0, true, 24, 29, 0 },
        { "past the table", 139, true, 24, 29, 0 },
        { "the last byte", 255, true, 24, 29, 0 },
        { "goods that cannot be given", 72, true, 24, 29, 0 },
    };
    UndergroundData *data = SaveData_GetUnderground(s_.save);
    s_.ownId = kReceiver;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        steps_.clear();
        // The save is shared by the cases: the accepted gift leaves one item and one record
        // behind. Each case therefore compares with its own starting counts, so 1 + 0 is right for
        // the ones that follow.
        const u32 before = Underground_CountGoods(data);
        const u32 received = UndergroundBlock_GetRecord(UndergroundBlock_Get(s_.save), UNDERGROUND_RECORD_GIFTS_RECEIVED);
        UndergroundTalk_StartAsReceiver(kInitiator, test::SeamFieldSystem());
        Frames(1);
        const u8 gift[3] = { kReceiver, 0, c.goods };
        UndergroundTalk_HandleGift(0, 3, gift, nullptr);
        Frames(2);
        Frame({ c.yes ? SIM_BUTTON_A : SIM_BUTTON_B });
        Frames(3);
        const auto replies = SentSteps(UNDERGROUND_CMD_TALK_REPLY);
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies.front().data[1], c.step);
        EXPECT_TRUE(Showed(c.message));
        EXPECT_EQ(Underground_CountGoods(data), before + c.stored);
        EXPECT_EQ(UndergroundBlock_GetRecord(UndergroundBlock_Get(s_.save), UNDERGROUND_RECORD_GIFTS_RECEIVED),
            received + c.stored);
        UndergroundTalk_EndAll();
    }
}

TEST_F(UndergroundTalkTest, AGiftToABusyReceiverIsAnsweredWithQuit)
{
    s_.ownId = kReceiver;
    UndergroundTalk_StartAsReceiver(kInitiator, test::SeamFieldSystem());
    // Step 5 takes the receiver out of its idle state 2, and the gift then finds it in the middle
    // of something else. It has to answer with step 8 and store nothing.
    const u8 records[2] = { kReceiver, 5 };
    UndergroundTalk_HandleStep(0, 2, records, nullptr);
    Frames(2);
    ASSERT_NE(UndergroundTalk_GetReceiverState(), 2u);
    const u8 gift[3] = { kReceiver, 0, 10 };
    UndergroundTalk_HandleGift(0, 3, gift, nullptr);
    Frames(1);
    const auto replies = SentSteps(UNDERGROUND_CMD_TALK_REPLY);
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back().data[1], 8u);
    EXPECT_EQ(Underground_CountGoods(SaveData_GetUnderground(s_.save)), 0u);
}

TEST_F(UndergroundTalkTest, TheStartCountsEachPartnerOnceAndShowsTheRefusals)
{
    StartTalk();
    UndergroundTalk_EndAll();
    StartTalk();
    UndergroundTalk_EndAll();
    // Two talks with the same partner count as one. After UndergroundFlags_OnPlayerLeft() that
    // partner counts anew, which takes the totals below from 1 to 2.
    EXPECT_EQ(s_.vars[UNDERGROUND_VAR_TALKS_A], 1u);
    EXPECT_EQ(s_.vars[UNDERGROUND_VAR_TALKS_B], 1u);
    UndergroundBlock *block = UndergroundBlock_Get(s_.save);
    EXPECT_EQ(UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_TALKED_TO), 1u) << "the own records count it";
    UndergroundFlags_OnPlayerLeft();
    StartTalk();
    UndergroundTalk_EndAll();
    EXPECT_EQ(s_.vars[UNDERGROUND_VAR_TALKS_A], 2u);
    EXPECT_EQ(UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_TALKED_TO), 2u);

    struct Case {
        u8 kind;
        u32 message;
    };
    for (const Case c : { Case { UNDERGROUND_TALK_BUSY, 2 }, Case { UNDERGROUND_TALK_DIGGING, 72 } }) {
        SCOPED_TRACE(c.kind);
        messages_.clear();
        const u8 talk[3] = { c.kind, kInitiator, kReceiver };
        UndergroundTalk_HandleStart(0, 3, talk, nullptr);
        Frames(1);
        EXPECT_TRUE(Showed(c.message));
        EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 0u);
    }
}

TEST_F(UndergroundTalkTest, TheHostRelaysOnlyWholeCommandsFromPlayers)
{
    struct Case {
        const char *name;
        u32 own;
        u32 from;
        std::vector<u8> data;
        bool relayed;
    };
    // A relay needs all of these at once: the own id 0, a sender below 8, exactly two bytes and an
    // addressee below 8. Each refused case breaks a single one of them.
    const Case cases[] = {
        { "a player's step", 0, 1, { 2, 5 }, true },
        { "on a player's process", 1, 1, { 2, 5 }, false },
        { "from id 8", 0, 8, { 2, 5 }, false },
        { "too short", 0, 1, { 2 }, false },
        { "too long", 0, 1, { 2, 5, 0 }, false },
        { "to id 8", 0, 1, { 8, 5 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_.sent.clear();
        s_.ownId = c.own;
        UndergroundTalk_HandleStepToHost(c.from, static_cast<u32>(c.data.size()), c.data.data(), nullptr);
        UndergroundTalk_HandleReplyToHost(c.from, static_cast<u32>(c.data.size()), c.data.data(), nullptr);
        EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_TALK_STEP_RELAY).size(), c.relayed ? 1u : 0u);
        EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_TALK_REPLY_RELAY).size(), c.relayed ? 1u : 0u);
    }
    s_.ownId = 0;
    s_.sent.clear();
    const u8 gift[3] = { 2, 0, 10 };
    UndergroundTalk_HandleGiftToHost(1, 3, gift, nullptr);
    // The value's addressee is the second byte, so the 7 in front is not an id to be checked. The
    // next command differs just in its addressee, 9, and must not be relayed.
    const u8 value[3] = { 7, 2, 0 };
    UndergroundTalk_HandleValueToHost(1, 3, value, nullptr);
    const u8 valueTo9[3] = { 7, 9, 0 };
    UndergroundTalk_HandleValueToHost(1, 3, valueTo9, nullptr);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_TALK_GIFT_RELAY).size(), 1u);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_TALK_VALUE_RELAY).size(), 1u);
}

TEST_F(UndergroundTalkTest, QuestionsAndAnswersOutsideTheirWordsAreIgnored)
{
    s_.ownId = kReceiver;
    UndergroundTalk_StartAsReceiver(kInitiator, test::SeamFieldSystem());
    const u8 game[2] = { kReceiver, 22 };
    UndergroundTalk_HandleStep(0, 2, game, nullptr);
    Frames(2);
    struct Case {
        const char *name;
        u8 value;
        u8 kind;
        u32 question;
    };
    // The order matters: the first case stores question 11, and the other three must leave it
    // standing. Valid questions end at 11, and kind 0 is the one that carries a question.
    const Case questions[] = {
        { "11", 11, 0, 11 },
        { "12", 12, 0, 11 },
        { "255", 255, 0, 11 },
        { "another kind", 3, 7, 11 },
    };
    for (const Case &c : questions) {
        SCOPED_TRACE(c.name);
        const u8 data[3] = { c.value, kReceiver, c.kind };
        UndergroundTalk_HandleValue(0, 3, data, nullptr);
        EXPECT_EQ(UndergroundTalk_GetQuestion(1), c.question);
    }
    // The initiator's answer to question 11 is one of words 44-47.
    for (const u8 answer : { u8 { 43 }, u8 { 48 }, u8 { 51 }, u8 { 255 } }) {
        // Word 43 belongs to question 10 (43 / 4), and 48 and above lie past the last question.
        // Kind 2 is the initiator's answer. Until a fitting one comes the getter gives 255, for no
        // answer yet.
        const u8 data[3] = { answer, kReceiver, 2 };
        UndergroundTalk_HandleValue(0, 3, data, nullptr);
        EXPECT_EQ(UndergroundTalk_GetPartnerAnswer(1), 255u) << static_cast<u32>(answer);
    }
    const u8 fine[3] = { 47, kReceiver, 2 };
    UndergroundTalk_HandleValue(0, 3, fine, nullptr);
    EXPECT_EQ(UndergroundTalk_GetPartnerAnswer(1), 47u);
    const u8 other[3] = { 44, kInitiator, 2 };
    UndergroundTalk_HandleValue(0, 3, other, nullptr);
    EXPECT_EQ(UndergroundTalk_GetPartnerAnswer(1), 47u) << "addressed to another player";
}

TEST_F(UndergroundTalkTest, APeerSendingAnythingLeavesBothSidesInTheirBounds)
{
    UndergroundData *data = SaveData_GetUnderground(s_.save);
    const CommCmdHandler handlers[] = { UndergroundTalk_HandleStart, UndergroundTalk_HandleStepToHost,
        UndergroundTalk_HandleReplyToHost, UndergroundTalk_HandleStep, UndergroundTalk_HandleReply,
        UndergroundTalk_HandleGiftToHost, UndergroundTalk_HandleGift, UndergroundTalk_HandleValueToHost,
        UndergroundTalk_HandleValue };
    std::mt19937 random(114);
    for (u32 round = 0; round < 3000; round++) {
        std::vector<u8> bytes(random() % 5);
        for (u8 &byte : bytes) {
            // About a third of the bytes can be anything and the rest lie in 0 to 8. Wholly random
            // bytes would seldom be a valid id or kind, and most commands would then be dropped at
            // the first check.
            byte = static_cast<u8>(random() % 3 == 0 ? random() : random() % 9);
        }
        s_.ownId = random() % 4;
        const u32 from = random() % 4 == 0 ? random() : random() % 3;
        // An empty command is passed with a null pointer, so a handler has to look at the length
        // before it reads a byte.
        handlers[random() % std::size(handlers)](from, static_cast<u32>(bytes.size()),
            bytes.empty() ? nullptr : bytes.data(), nullptr);
        if (round % 8 == 0) {
            Frame();
        }
        for (const u32 side : { 0u, 1u }) {
            const u32 q = UndergroundTalk_GetQuestion(side);
            ASSERT_TRUE(q < 12 || q == 255) << q;
            ASSERT_LE(UndergroundTalk_GetMenuCount(side), 5u);
        }
        const u32 answer = UndergroundTalk_GetPartnerAnswer(0);
        const u32 asked = UndergroundTalk_GetQuestion(0);
        // An answer is either absent, the value 51, or a word of the question the initiator asked:
        // 46 is allowed with question 11, since 46 / 4 is 11, and with no other.
        ASSERT_TRUE(answer == 255 || answer == 51 || (asked < 12 && answer / 4 == asked)) << answer;
    }
    s_.ownId = kInitiator;
    UndergroundTalk_EndAll();
    // The frames above run without any button, so nobody can have agreed to a gift.
    EXPECT_EQ(Underground_CountGoods(data), 0u) << "nothing reached the save without a yes";
}

} // namespace
