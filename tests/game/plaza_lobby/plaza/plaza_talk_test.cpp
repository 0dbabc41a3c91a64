// Talks between the own player and the other player of slot 0, through
// the player control (A facing the standing player, or the other player's
// request) and the visitor routines that place the partner, with the
// partner's side played by the lobby library's callbacks.
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_talk.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/system/numbers/random.h"
#include "plaza_room_fixture.h"

#include <set>

namespace {

using namespace plaza_fixture;

// Expected strings in these tests read as kind:value/state, so "2:5/3" is a talk turn with value 5
// and state 3. PeerSends takes its arguments in the same order: one of these kinds, the value,
// then the state.
constexpr u32 kRequest = LOBBY_MESSAGE_TALK_REQUEST;
constexpr u32 kAnswer = LOBBY_MESSAGE_TALK_ANSWER;
constexpr u32 kTurn = LOBBY_MESSAGE_TALK_TURN;
constexpr u32 kEnd = LOBBY_MESSAGE_TALK_END;

// The search goes on one character after each hit and matches plain text without regard to word
// ends. "662/68" would be counted inside "662/683", so give the full entry number, or use Has
// where whole words matter.
size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        n++;
    }
    return n;
}

// Padding both texts with spaces makes this a match of whole words, the first and the last word
// included. In "662/45 662/54" the word "662/5" is not found. Several words in what match when
// they follow one another directly.
bool Has(const std::string &text, const std::string &what)
{
    return (" " + text + " ").find(" " + what + " ") != std::string::npos;
}

// After the request's state 1, the responder's messages carry state 2 and the requester's carry
// state 3. Greet makes the own player the requester: Press and Choose are its keys, and the
// partner's side is played by PeerSends with state 2. A failed ASSERT inside a helper returns from
// that helper alone, and the test body goes on.
class PlazaTalkTest : public PlazaRoomFixture {
protected:
    // The partner stands in front; the own player waits for the keys.
    void Meet(const LobbyProfile &peer)
    {
        PeerInFront();
        Open();
        Enter(peer);
        // Peer() is tested first because the later terms pass the pointer on. HasControl belongs
        // to the wait since the A press that starts the talk has to find the player reading its
        // keys.
        ASSERT_TRUE(RunUntil([&] {
            return Peer() != nullptr && Routine(kPeerSlot) == &PlazaVisitor_Present
                && PlazaPerson_GetParam(Peer(), GRID_PARAM_STATUS) == 0 && HasControl();
        }));
        for (int i = 0; i < 4; i++) {
            Frame();
        }
    }
    // Tells that the turn is somewhere among the recorded turns, not that it was the last one
    // sent.
    bool SentTurn(const std::string &turn)
    {
        return Has(Turns(), turn);
    }
    // A pressed and the request answered yes: up to the choice menu.
    void Greet(const LobbyProfile &peer, const std::function<void()> &met = {})
    {
        Meet(peer);
        // The hook runs between the meeting and the A press, for state that has to be in place
        // before the talk's first message, such as the VIP flag. An empty function tests false and
        // is skipped.
        if (met) {
            met();
        }
        Press(SIM_KEY_A);
        ASSERT_EQ(Routine(), &PlazaTalk_Requester);
        ASSERT_TRUE(RunUntil([&] { return SentTurn("0:0/1"); }, 10)) << Turns();
        EXPECT_EQ(Status(), LOBBY_STATUS_TALKING);
        EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), static_cast<s32>(kPeerSlot));
        // Value 1 is a yes, 0 a no. The yes lets the own greeting go out as "2:0/3"; the partner's
        // turn with value 0 then hands the talk back, and the choice menu opens.
        PeerSends(kAnswer, 1, 2);
        ASSERT_TRUE(RunUntil([&] { return SentTurn("2:0/3"); }, 50)) << Messages();
        PeerSends(kTurn, 0, 2);
        ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0; }, 50)) << Messages();
    }
    // Counts Down presses from the top, so a menu must be open with its cursor on row 0. In the
    // choice menu row 0 compares the items, row 1 asks a question and row 2 ends the talk; in the
    // answer menu rows 0 to 3 are the answers.
    void Choose(u32 row)
    {
        for (u32 i = 0; i < row; i++) {
            Press(SIM_KEY_DOWN);
        }
        Press(SIM_KEY_A);
    }
    bool WaitMenu(int limit = 60)
    {
        return RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0; }, limit);
    }
    // The end is judged by the player having its keys back, so the closing message has been said
    // by then and LastMessage can be checked.
    bool Ended(int limit = 200)
    {
        return RunUntil([&] { return HasControl(); }, limit);
    }
    // Asks a question from the choice menu and answers it with the row;
    // returns the own answer number.
    u32 AskAndAnswer(u32 row)
    {
        Choose(1);
        // The kept messages are few: start them again (no menu is open).
        PlazaCalls_Reset();
        // EXPECT is used in this helper because ASSERT needs a function that returns void. Value 5
        // is the turn that asks for a question.
        EXPECT_TRUE(RunUntil([&] { return SentTurn("2:5/3"); }, 10)) << Turns();
        PeerSends(kTurn, PLAZA_TURN_QUESTION_ACCEPTED, 2);
        EXPECT_TRUE(WaitMenu());
        Choose(0);
        EXPECT_TRUE(WaitMenu());
        const std::string asked = LastMessage();
        // A question's entry is 477 plus its topic, and substr(4) drops the leading "662/".
        // "662/484" gives 484 - 477 = topic 7.
        const u32 topic = static_cast<u32>(std::stoul(asked.substr(4))) - 477;
        Choose(row);
        // A topic has four answers, so topic 7 with row 2 is answer 30 and goes out as 36. The
        // added 6 keeps answers apart from the turn values 0 to 5.
        const u32 answer = topic * 4 + row;
        EXPECT_TRUE(RunUntil([&] { return SentTurn("2:" + std::to_string(answer + 6) + "/3"); }, 60))
            << Turns() << "\n" << Messages();
        return answer;
    }
};

TEST_F(PlazaTalkTest, ARefusedOrImpossibleRequestSaysSoAndGivesControlBack)
{
    struct Case {
        const char *what;
        u8 status;
        bool answered; // the partner's answer is no
    };
    const Case cases[] = {
        { "the partner is in an attraction", 2, false },
        { "the partner is talking", LOBBY_STATUS_TALKING, false },
        { "the partner says no (busy or six talks)", 1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Meet(PeerProfile(1));
        // The status changes after the meeting because Meet waits for a partner that stands about
        // freely. In these two cases the own side turns the request down before anything is sent;
        // the third case sends "0:0/1" and needs the partner's no.
        if (c.status != 1) {
            Change(PeerProfile(c.status));
            Frame();
        }
        Press(SIM_KEY_A);
        if (c.answered) {
            ASSERT_TRUE(RunUntil([&] { return SentTurn("0:0/1"); }, 10));
            PeerSends(kAnswer, 0, 2);
        }
        ASSERT_TRUE(Ended()) << Messages();
        EXPECT_EQ(LastMessage(), "662/42");
        EXPECT_EQ(SentTurn("0:0/1"), c.answered) << Turns();
        EXPECT_EQ(Status(), LOBBY_STATUS_FREE);
        EXPECT_EQ(LobbySystem_IsTalking(lobby), 0u);
        EXPECT_EQ(PlazaPerson_GetRoutine(Own()), PLAZA_ROUTINE_PLAYER_KEYS);
        Restart();
    }
}

TEST_F(PlazaTalkTest, ComparingItemsTakesDeclinesOrFindsThemTheSame)
{
    struct Case {
        const char *what;
        u8 ownItem;
        u32 takeRow; // 0 take, 1 decline
        const char *after; // the messages after the choice
        const char *turns; // the talk messages after the greetings
        u32 itemAfter;
    };
    // The partner holds item 11. Turn 3 takes it, and turn 4 says that the items are the same. The
    // end message has kind 3; its value is 3 after a take and 0 after a refusal. With the same
    // items the talk ends without an end message from this side.
    const Case cases[] = {
        { "take the partner's item", 5, 0, "662/508 662/510 662/54", "2:3/3 3:3/0", 11 },
        { "decline", 5, 1, "662/508 662/54", "3:0/0", 5 },
        { "the same items", 11, 0, "662/507 662/43", "2:4/3", 11 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LobbySystem_SetItem(lobby, c.ownItem);
        Greet(PeerProfile(1));
        const std::string before = Messages();
        EXPECT_TRUE(Has(before, "662/32")) << "two greetings in the default language: " << before;
        EXPECT_TRUE(Has(before, "662/40")) << "a first talk";
        EXPECT_EQ(LastMessage(), "662/46");
        // The lengths kept before the choice let the checks below look at what the choice added.
        // The 1 added in substr skips the space between two turns.
        const size_t turnsBefore = Turns().size();
        Choose(0);
        // Equal items open no take-or-decline menu, and the talk ends by itself after the
        // partner's turn, so both menu steps are skipped for own item 11.
        if (c.ownItem != 11) {
            ASSERT_TRUE(WaitMenu()) << Messages();
            Choose(c.takeRow);
        }
        // Declining sends no turn and leads straight back to the choice menu. The case with the
        // same items has takeRow 0 to enter this branch, not to pick a menu row.
        if (c.takeRow == 0) {
            // The partner's side says its lines and gives the turn back.
            ASSERT_TRUE(RunUntil([&] { return LobbySystem_GetTalkState(lobby) == 3; }, 20)) << Messages();
            PeerSends(kTurn, PLAZA_TURN_ITEMS_DONE, 2);
        }
        if (c.ownItem != 11) {
            ASSERT_TRUE(WaitMenu()) << Messages();
            Choose(2);
        }
        ASSERT_TRUE(Ended()) << Messages();
        const std::string all = Messages();
        EXPECT_NE(all.find(c.after, before.size()), std::string::npos) << all;
        EXPECT_EQ(Turns().substr(turnsBefore + 1), c.turns);
        EXPECT_EQ(LobbyProfile_GetItem(LobbySystem_GetOwnProfile(lobby)), c.itemAfter);
        EXPECT_EQ(Status(), LOBBY_STATUS_FREE);
        // The partner's person and event slot are its own again.
        EXPECT_EQ(PlazaPerson_GetRoutine(Peer()), PLAZA_ROUTINE_WANDER);
        // Asked for: the page comes after the lower screen's fade.
        EXPECT_EQ(PlazaLowerScreen_GetPendingPage(PlazaRoom_GetLowerScreen(Room())), PLAZA_LOWER_PAGE_ITEM);
        Restart();
    }
}

TEST_F(PlazaTalkTest, TakingTheItemTellsEveryoneThePairAndTheItem)
{
    LobbySystem_SetItem(lobby, 5);
    Greet(PeerProfile(1, 20));
    Choose(0);
    ASSERT_TRUE(WaitMenu());
    const size_t sentBefore = Sent().size();
    Choose(0);
    ASSERT_TRUE(RunUntil([&] { return LobbyProfile_GetItem(LobbySystem_GetOwnProfile(lobby)) == 20; }, 20));
    // Without this flag the test would pass when no news was sent at all, as the loop would then
    // check nothing.
    bool news = false;
    for (size_t i = sentBefore; i < Sent().size(); i++) {
        const SentMessage &m = Sent()[i];
        if (m.kind == LOBBY_MESSAGE_NEWS) {
            news = true;
            EXPECT_EQ(m.userId, -1);
            EXPECT_EQ(m.bytes[16], 2) << "two users";
            EXPECT_EQ(m.bytes[17], 1) << "the pair-and-item news";
            EXPECT_EQ(m.bytes[18], 20);
        }
    }
    EXPECT_TRUE(news);
    EXPECT_EQ(LobbyProfile_GetItem(LobbySystem_GetProfile(lobby, kPeerSlot)), 20u) << "the partner keeps its own";
}

TEST_F(PlazaTalkTest, BothAnswersAreComparedAndTheTalkRepeats)
{
    struct Case {
        const char *what;
        bool same;
        const char *verdict;
    };
    const Case cases[] = { { "the same answer", true, "662/51" }, { "another answer", false, "662/50" } };
    Greet(PeerProfile(1));
    // Both rounds run in one talk, since the choice menu opens again after the verdict.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const u32 answer = AskAndAnswer(2);
        // Another answer stays within the topic: the upper bits keep topic * 4, and the low two
        // bits move on by one, wrapping from 3 to 0. Own answer 30 (topic 7, row 2) becomes 28 | 3
        // = 31.
        const u32 theirs = c.same ? answer : (answer & ~3u) | ((answer + 1) & 3u);
        const std::string before = Messages();
        PeerSends(kTurn, theirs + 6, 2);
        ASSERT_TRUE(WaitMenu()) << Messages();
        const std::string after = Messages().substr(before.size() + 1);
        // For topic 7 and their answer 31 this expects 662/92, the topic's line at 85 + 7, then
        // 662/267, the answer's at 236 + 31. After the verdict comes 662/54, with the choice menu
        // open again.
        EXPECT_EQ(after, "662/" + std::to_string(85 + answer / 4) + " 662/" + std::to_string(236 + theirs) + " "
                + c.verdict + " 662/54");
    }
    Choose(2);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(LastMessage(), "662/43");
    // A question asked: both were named in the news once.
    u32 pairs = 0;
    // Two questions were asked in this talk, and two news messages with 0 in byte 17 are expected.
    // The news about a taken item has 1 there and is not counted.
    for (const SentMessage &m : Sent()) {
        pairs += m.kind == LOBBY_MESSAGE_NEWS && m.bytes[17] == 0 ? 1 : 0;
    }
    EXPECT_EQ(pairs, 2u);
}

TEST_F(PlazaTalkTest, TheTopicMenuNeverOffersATopicTwice)
{
    Greet(PeerProfile(1));
    std::set<u32> seen;
    for (u32 seed = 0; seed < 40; seed++) {
        // Seeding before the question is chosen makes the drawn topics repeat from run to run, so
        // a failing seed can be tried again.
        RandomMT_Init(seed * 7919u + 1);
        Choose(1);
        PlazaCalls_Reset();
        PeerSends(kTurn, PLAZA_TURN_QUESTION_ACCEPTED, 2);
        ASSERT_TRUE(WaitMenu());
        ASSERT_EQ(PlazaCalls_GetMenuCount(), PLAZA_TALK_QUESTIONS_OFFERED);
        // A set drops duplicates, so its size reaches the menu's count only when the rows all
        // differ.
        std::set<intptr_t> offered;
        for (u32 row = 0; row < PLAZA_TALK_QUESTIONS_OFFERED; row++) {
            const intptr_t topic = PlazaCalls_GetMenuItemValue(row);
            EXPECT_GE(topic, 0);
            EXPECT_LT(topic, static_cast<intptr_t>(PLAZA_TALK_TOPICS));
            offered.insert(topic);
        }
        EXPECT_EQ(offered.size(), PLAZA_TALK_QUESTIONS_OFFERED) << "seed " << seed;
        Choose(seed % PLAZA_TALK_QUESTIONS_OFFERED);
        ASSERT_TRUE(WaitMenu());
        const u32 topic = static_cast<u32>(std::stoul(LastMessage().substr(4))) - 477;
        ASSERT_LT(topic, PLAZA_TALK_TOPICS) << Messages();
        EXPECT_EQ(offered.count(topic), 1u) << "the chosen row's question";
        seen.insert(topic);
        Choose(0);
        ASSERT_TRUE(RunUntil([&] { return LobbySystem_GetTalkState(lobby) == 3; }, 60)) << Messages();
        // The own answer was row 0, so this is the same answer from the partner, 34 for topic 7.
        // It leads back to the choice menu, where the next seed starts.
        PeerSends(kTurn, topic * 4 + 6, 2);
        ASSERT_TRUE(WaitMenu());
    }
    EXPECT_GT(seen.size(), 10u) << "topics are drawn over all thirty";
}

TEST_F(PlazaTalkTest, AnAnswerOutsideTheAnswersEndsTheTalk)
{
    // Thirty topics of four answers fill the values 6 to 125, and these two lie just outside. The
    // requester closes with 662/356 here, while a responder breaks with 662/45.
    for (u32 value : { 5u, 126u }) {
        SCOPED_TRACE(value);
        Greet(PeerProfile(1));
        AskAndAnswer(0);
        PeerSends(kTurn, value, 2);
        ASSERT_TRUE(Ended()) << Messages();
        EXPECT_EQ(LastMessage(), "662/356");
        EXPECT_EQ(LobbySystem_IsTalking(lobby), 0u);
        Restart();
    }
}

TEST_F(PlazaTalkTest, AVipPartnerChangesTheWordingButNotTheGreetings)
{
    Greet(PeerProfile(1), [&] { lobby->vipFlags[kPeerSlot] = 1; });
    const std::string greeted = Messages();
    EXPECT_TRUE(Has(greeted, "662/32")) << greeted;
    EXPECT_TRUE(Has(greeted, "662/549")) << "40 for a VIP";
    EXPECT_EQ(LastMessage(), "662/554") << "46 for a VIP";
    Choose(2);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(LastMessage(), "662/551") << "43 for a VIP";
}

TEST_F(PlazaTalkTest, VipWordingRunsMapOneToOne)
{
    struct Case {
        u32 entry, shown;
    };
    // The pairs mostly test the two ends of a run that shares one offset: 46 and 64 both move by
    // 508, 356 and 396 by 267, 397 and 476 by 412. Entry 355 is the last answer's line, 236 + 119,
    // so a new run starts at 356. Entries without a VIP wording, such as 42 and 515, come back
    // unchanged.
    const Case cases[] = { { 40, 549 }, { 41, 550 }, { 42, 42 }, { 46, 554 }, { 64, 572 }, { 65, 689 }, { 84, 708 },
        { 114, 728 }, { 115, 115 }, { 355, 808 }, { 356, 623 }, { 396, 663 }, { 397, 809 }, { 476, 888 },
        { 477, 664 }, { 506, 908 }, { 512, 679 }, { 513, 909 }, { 514, 680 }, { 515, 515 }, { 683, 685 },
        { 684, 686 }, { 687, 688 }, { 0, 0 }, { 65535, 65535 } };
    for (const Case &c : cases) {
        EXPECT_EQ(PlazaTalk_VipEntry(c.entry), c.shown) << c.entry;
    }
}

TEST_F(PlazaTalkTest, AMenuLeftOpenRemindsOnceAndStaysOpen)
{
    Greet(PeerProfile(1));
    // No key and no message comes in these 700 frames. An own player who does not choose is
    // reminded but keeps the talk, unlike the silent partner in the next test.
    for (int i = 0; i < 700; i++) {
        Frame();
    }
    EXPECT_EQ(Count(Messages(), "662/683"), 1u) << Messages();
    EXPECT_NE(PlazaCalls_IsMenuOpen(), 0u);
    EXPECT_EQ(Routine(), &PlazaTalk_Requester);
}

TEST_F(PlazaTalkTest, ASilentPartnerIsRemindedOfThenTheTalkBreaks)
{
    Meet(PeerProfile(1));
    Press(SIM_KEY_A);
    ASSERT_TRUE(RunUntil([&] { return SentTurn("0:0/1"); }, 10));
    PeerSends(kAnswer, 1, 2);
    ASSERT_TRUE(RunUntil([&] { return SentTurn("2:0/3"); }, 50));
    // No turn comes back.
    ASSERT_TRUE(RunUntil([&] { return Has(Messages(), "662/45"); }, 1000)) << Messages();
    EXPECT_EQ(Count(Messages(), "662/684"), 1u) << Messages();
    // The break is told by a turn whose state is LOBBY_TALK_ENDED, not by a message of kind kEnd.
    EXPECT_EQ(Sent().back().kind, kTurn);
    EXPECT_EQ(Sent().back().State(), LOBBY_TALK_ENDED) << "the partner is told";
    ASSERT_TRUE(Ended());
    EXPECT_EQ(Status(), LOBBY_STATUS_FREE);
}

TEST_F(PlazaTalkTest, APartnerWhoLeavesMidTalkBreaksIt)
{
    Greet(PeerProfile(1));
    // The callback comes while the choice menu is open, so breaking the talk has to close the menu
    // too.
    cb->userLeft(kPeerUser);
    ASSERT_TRUE(Ended()) << Messages();
    EXPECT_TRUE(Has(Messages(), "662/45")) << Messages();
    EXPECT_EQ(LobbySystem_IsTalking(lobby), 0u);
    EXPECT_EQ(PlazaCalls_IsMenuOpen(), 0u);
}

// --- the responder ---

class PlazaTalkResponderTest : public PlazaTalkTest {
protected:
    // The partner asks; its person is placed beside the own one.
    void Asked(const LobbyProfile &peer)
    {
        // The partner's home is five columns and four rows away from the own entry cell, so the
        // talk has to bring its person over.
        Set(kOwnColumn + 5, kOwnRow - 4, Cell(PLAZA_MARKER_SLOT_HOME + kPeerSlot, 0, 0));
        Open();
        Enter(peer);
        ASSERT_TRUE(RunUntil([&] { return Peer() != nullptr && Routine(kPeerSlot) == &PlazaVisitor_Present && HasControl(); }));
        PeerSends(kRequest, 0, 1);
        // No frames are waited for here: the yes is expected as soon as PeerSends returns.
        ASSERT_TRUE(SentTurn("1:1/2")) << Turns();
        ASSERT_TRUE(RunUntil([&] { return Routine() == &PlazaTalk_Responder; }, 5));
        // The partner's person moves over once its profile shows it talking. The talk flag awaited
        // below tells that it has taken its place, and the greetings follow.
        LobbyProfile talking = peer;
        talking.status = LOBBY_STATUS_TALKING;
        Change(talking);
        ASSERT_TRUE(RunUntil([&] { return LobbySystem_GetTalkFlag(lobby) != 0; }, 400))
            << Messages() << " status " << Status() << " at " << (Routine(kPeerSlot) == &PlazaVisitor_AtAttraction);
        // One entry such as "662/32" is at most seven characters long, so more than ten means that
        // a second message has been said.
        ASSERT_TRUE(RunUntil([&] { return LobbySystem_GetTalkState(lobby) == 2 && Messages().size() > 10; }, 50));
        PeerSends(kTurn, PLAZA_TURN_GREETED, 3);
        ASSERT_TRUE(RunUntil([&] { return SentTurn("2:0/2"); }, 50)) << Messages();
        ASSERT_TRUE(RunUntil([&] { return Has(Messages(), "662/47"); }, 50)) << Messages();
    }
};

TEST_F(PlazaTalkResponderTest, GivingTheItemThenEndingTheTalk)
{
    LobbySystem_SetItem(lobby, 7);
    Asked(PeerProfile(1));
    EXPECT_EQ(Status(), LOBBY_STATUS_TALKING);
    PeerSends(kTurn, PLAZA_TURN_TAKE_ITEM, 3);
    ASSERT_TRUE(RunUntil([&] { return SentTurn("2:2/2"); }, 50)) << Messages();
    ASSERT_TRUE(RunUntil([&] { return LastMessage() == "662/53"; }, 20)) << Messages();
    EXPECT_NE(Messages().find("662/511 662/512 662/513 662/514 662/53"), std::string::npos) << Messages();
    EXPECT_EQ(LobbyProfile_GetItem(LobbySystem_GetOwnProfile(lobby)), 7u) << "the own item stays";
    PeerSends(kEnd, 0, 0);
    ASSERT_TRUE(Ended()) << Messages();
    EXPECT_EQ(LastMessage(), "662/43");
    EXPECT_EQ(lobby->talk.talkCounts[kPeerSlot], 1u) << "counted once";
    EXPECT_EQ(Status(), LOBBY_STATUS_FREE);
}

TEST_F(PlazaTalkResponderTest, AQuestionIsAnsweredOrLeftUnanswered)
{
    struct Case {
        const char *what;
        u32 row; // 4 = no answer
        const char *tail;
    };
    const Case cases[] = {
        { "the same answer", 1, "662/51 662/52 662/53" },
        { "another answer", 2, "662/52 662/53" },
        { "no answer", 4, "662/49 662/43" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Asked(PeerProfile(1));
        PeerSends(kTurn, PLAZA_TURN_ASK, 3);
        ASSERT_TRUE(RunUntil([&] { return SentTurn("2:1/2"); }, 20)) << Turns();
        ASSERT_TRUE(RunUntil([&] { return LastMessage() == "662/687"; }, 20));
        // Answer 29 goes out as 35. The lines to expect are 662/92 (85 + 7) for the topic, 662/265
        // (236 + 29) for the partner's answer and 662/484 (477 + 7) for the question put to the
        // own player.
        const u32 theirs = 7 * 4 + 1; // topic 7, answer 1
        PeerSends(kTurn, theirs + 6, 3);
        ASSERT_TRUE(WaitMenu()) << Messages();
        EXPECT_NE(Messages().find("662/62 662/92 662/" + std::to_string(236 + theirs) + " 662/484"), std::string::npos)
            << Messages();
        Choose(c.row);
        // Rows 1 and 2 send 35 and 36. Declining to answer has a value of its own and ends the
        // talk instead of returning to 662/53.
        const u32 sent = c.row == 4 ? PLAZA_TALK_NO_ANSWER : 7 * 4 + c.row + 6;
        ASSERT_TRUE(RunUntil([&] { return SentTurn("2:" + std::to_string(sent) + "/2"); }, 20)) << Turns();
        // The wait looks for the last word of the tail, which is what follows its last space; the
        // check after it then compares the whole tail.
        ASSERT_TRUE(RunUntil([&] { return Messages().size() >= std::string(c.tail).size() && LastMessage() == std::string(c.tail).substr(std::string(c.tail).rfind(' ') + 1); }, 200));
        EXPECT_NE(Messages().find(c.tail), std::string::npos) << Messages();
        Restart();
    }
}

TEST_F(PlazaTalkResponderTest, AnAnswerOrChoiceOutsideTheScriptBreaksTheTalk)
{
    struct Case {
        const char *what;
        bool asked; // the value comes as the partner's answer, else as its choice
        u32 value;
    };
    // The same number can be right in one place and wrong in another: 6 is the first valid answer,
    // yet it breaks the talk when a choice is awaited.
    const Case cases[] = {
        { "answer 5", true, 5 },
        { "answer 126", true, 126 },
        { "answer 65535", true, 65535 },
        { "choice 6", false, 6 },
        { "choice 126", false, 126 },
        { "choice 40000", false, 40000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Asked(PeerProfile(1));
        if (c.asked) {
            PeerSends(kTurn, PLAZA_TURN_ASK, 3);
            ASSERT_TRUE(RunUntil([&] { return LastMessage() == "662/687"; }, 20));
        }
        PeerSends(kTurn, c.value, 3);
        ASSERT_TRUE(Ended()) << Messages();
        EXPECT_EQ(LastMessage(), "662/45");
        EXPECT_EQ(Sent().back().State(), LOBBY_TALK_ENDED) << "the partner is told";
        EXPECT_EQ(Status(), LOBBY_STATUS_FREE);
        Restart();
    }
}

// Hostile peers: whatever a turn carries, the talk says a message of its
// own script or breaks with 356 or 45.
TEST_F(PlazaTalkTest, HostileTurnsEndInDefinedMessages)
{
    // The first 300 values cover the valid answers and both their borders. Steps of 251 sample the
    // rest of the 16-bit range, and the last three are the borders of signed and unsigned 16-bit
    // numbers.
    std::vector<u32> values;
    for (u32 v = 0; v < 300; v++) {
        values.push_back(v);
    }
    for (u32 v = 300; v < 65536; v += 251) {
        values.push_back(v);
    }
    values.insert(values.end(), { 32767u, 32768u, 65535u });
    Greet(PeerProfile(1));
    for (u32 v : values) {
        SCOPED_TRACE(v);
        if (HasControl()) {
            // Broken by the last value: a new talk.
            Sent().clear();
            PlazaCalls_Reset();
            // The partner still stands in front, so the talk is opened again by the steps of Greet
            // without a new meeting.
            Press(SIM_KEY_A);
            ASSERT_TRUE(RunUntil([&] { return SentTurn("0:0/1"); }, 10));
            PeerSends(kAnswer, 1, 2);
            ASSERT_TRUE(RunUntil([&] { return SentTurn("2:0/3"); }, 50));
            PeerSends(kTurn, 0, 2);
            ASSERT_TRUE(WaitMenu());
        }
        AskAndAnswer(0);
        const size_t before = Messages().size();
        PeerSends(kTurn, v, 2);
        // A valid answer brings the choice menu back and a broken talk gives control back, so the
        // wait has to accept both.
        ASSERT_TRUE(RunUntil([&] { return PlazaCalls_IsMenuOpen() != 0 || HasControl(); }, 300)) << Messages();
        const std::string after = Messages().substr(before + 1);
        // Value 6 is answer 0 with entry 236, and 125 is answer 119 with entry 355.
        if (v >= 6 && v <= 125) {
            EXPECT_TRUE(Has(after, "662/" + std::to_string(236 + v - 6))) << after;
        } else {
            EXPECT_EQ(LastMessage(), "662/356");
        }
    }
    // Talk states of every kind end the talk: 45.
    for (u32 state = 0; state < 32768; state += state < 16 ? 1 : 997) {
        SCOPED_TRACE(state);
        // States 2 and 3 belong to a running talk and would not end it.
        if (state == 2 || state == 3) {
            continue;
        }
        if (HasControl()) {
            Sent().clear();
            PlazaCalls_Reset();
            Press(SIM_KEY_A);
            ASSERT_TRUE(RunUntil([&] { return SentTurn("0:0/1"); }, 10));
            PeerSends(kAnswer, 1, 2);
            ASSERT_TRUE(RunUntil([&] { return SentTurn("2:0/3"); }, 50));
            PeerSends(kTurn, 0, 2);
            ASSERT_TRUE(WaitMenu());
        }
        Choose(0);
        PeerSends(kTurn, 0, state);
        ASSERT_TRUE(Ended(400)) << Messages();
        EXPECT_TRUE(Has(Messages(), "662/45") || Has(Messages(), "662/43")) << Messages();
    }
}

TEST_F(PlazaTalkTest, AProfileWithAStrangeHourAndLanguageStillGreets)
{
    struct Hour {
        u8 hour;
        u32 dayPart;
    };
    // The hours stand at the borders of the day parts: 4 to 10 give 0, 11 to 18 give 1, and 19 to
    // 24 as well as 0 to 3 give 2. Hours above 24 fall back to 1.
    const Hour hours[] = { { 0, 2 }, { 3, 2 }, { 4, 0 }, { 10, 0 }, { 11, 1 }, { 18, 1 }, { 19, 2 }, { 24, 2 },
        { 25, 1 }, { 200, 1 }, { 255, 1 } };
    for (const Hour &h : hours) {
        LobbyProfile p = PeerProfile(1);
        p.homeTime[0] = h.hour;
        EXPECT_EQ(PlazaTalk_DayPartOf(&p), h.dayPart) << static_cast<u32>(h.hour);
    }
    LobbyProfile peer = PeerProfile(1, 11, 0);
    peer.homeTime[0] = 200;
    Greet(peer);
    const std::string all = Messages();
    // Language 0 reads as the default: the same greeting both ways.
    EXPECT_EQ(Count(all, "662/32"), 2u) << all;
    EXPECT_EQ(PlazaTalk_GreetingEntry(0, 0), 31u);
    EXPECT_EQ(PlazaTalk_GreetingEntry(1, 7), 9u);
    EXPECT_EQ(PlazaTalk_GreetingEntry(7, 1), 10u);
    EXPECT_EQ(PlazaTalk_GreetingEntry(200, 3), 11u);
    Choose(2);
    ASSERT_TRUE(Ended());
}

} // namespace
