// The link state machine over consoles played by the test seam: the
// plain parent and child, the union room's join handshake, the orderly
// end, error checking and the answers without a context.
#include "base/hlx_error.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_guard.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"
#include "support/temp_dir.h"
#include "support/wireless_icon_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// Copies by the fixed size and not up to a terminator, because a join word can hold a zero byte in
// the middle; a string would lose everything after it. The pointer must have COMM_JOIN_WORD_SIZE
// bytes to read.
std::vector<u8> Word(const u8 *word)
{
    return std::vector<u8>(word, word + COMM_JOIN_WORD_SIZE);
}

// An answer on the wire is one of the fixed words with byte 0 replaced by the id of the child it
// is meant for, so the answers to children 1 and 2 differ in that byte alone.
std::vector<u8> Answer(const u8 *word, u8 id)
{
    std::vector<u8> answer = Word(word);
    answer[0] = id;
    return answer;
}

// The state machine is reached through free functions, so its state is not tied to the fixture
// object. SetUp therefore brings the heaps, task lists, command error and save guard to a known
// start, and TearDown drops whatever context the test left.
class CommStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        SaveGuard_Reset();
        test::WriteWirelessIconData();
    }

    // Runs even when a test stopped early at an ASSERT, so the tests need no cleanup of their own
    // on failure. The seam goes before the context, the same order in which most of the case loops
    // below tear down.
    void TearDown() override
    {
        seam_.reset();
        CommState_Destroy();
    }

    // A seam of the service; the machine starts from no context.
    test::LinkSeam &Seam(u32 ownId, u32 service)
    {
        // The new seam is built before the assignment drops the old one, so both exist for a
        // moment unless the caller resets seam_ first. The returned reference is good until the
        // next reset or the next call of Seam.
        seam_ = std::make_unique<test::LinkSeam>(ownId, service);
        // A context keeps the first service it was named with, so one left over from an earlier
        // case would make the next starter run under the wrong service.
        CommState_Destroy();
        return *seam_;
    }

    // Frames until the state is reached; false after the limit.
    bool RunUntil(CommStateId state, u32 limit = 400)
    {
        // The state is looked at before each frame, so a state already reached costs no frame. A
        // state that is entered and left within one frame goes unseen.
        for (u32 i = 0; i < limit; i++) {
            if (CommState_GetState() == state) {
                return true;
            }
            seam_->Frame();
        }
        // Looks once more, for a state reached by the very last frame: a limit of 5 means at most
        // five frames and six looks.
        return CommState_GetState() == state;
    }

    // The parent of a plain link with the played child joined.
    void LinkedParent(u32 service = 1)
    {
        // Own id 0 makes this console the parent and leaves the child to the seam.
        Seam(0, service);
        CommState_StartParent(nullptr, service, 0, nullptr);
        // An ASSERT in a helper ends only the helper. The calling test goes on and fails on its
        // own expectations.
        ASSERT_TRUE(RunUntil(CommStateId::ParentRunning));
        seam_->Join(1);
        seam_->Frames(4);
        // The count includes the console itself: the parent and one child make 2.
        ASSERT_EQ(Comm_GetConnectedCount(), 2u);
    }

    // A child of the union room that is linked to the played parent and
    // waits for the answer to its join.
    void JoiningChild(test::LinkSeam::Reply reply)
    {
        // Own id 1 makes this console a child. The reply is handed to the seam before the start,
        // so that it is in place when the first join request goes out.
        test::LinkSeam &seam = Seam(1, COMM_SERVICE_IDLE);
        seam.SetTakeServices(true);
        seam.SetReply(std::move(reply));
        CommState_StartUnionRoom(nullptr);
        // Parents turn up only as scan frames go by, so this waits for the first one, up to 20
        // frames, and stops at once when it is there.
        for (u32 i = 0; i < 20 && CommWireless_CountFoundParents() == 0; i++) {
            seam.Frame();
        }
        ASSERT_GT(CommWireless_CountFoundParents(), 0u);
        // The join takes a slot, not a position in the list of found parents, hence the lookup of
        // entry 0.
        CommState_JoinParent(CommWireless_GetFoundParentSlot(0));
    }

    // Reads the blocks the present seam has recorded, so it must be called before seam_ is reset.
    u32 JoinRequestsSent() const
    {
        u32 n = 0;
        for (const test::LinkBlock &block : seam_->Received()) {
            n += block.command == COMM_CMD_JOIN_REQUEST ? 1 : 0;
        }
        return n;
    }

    // Made with the fixture, so it exists before SetUp writes the icon data and stays until after
    // TearDown.
    test::TempDir dir_;
    std::unique_ptr<test::LinkSeam> seam_;
};

// No start comes first, so each call meets a missing context. The answers are not all zero: the
// service falls back to 1, the join result reads as refused (-1), and the queries for not
// rejoining and safe to reset say yes.
TEST_F(CommStateTest, WithoutAContextEveryQueryAnswersSoundly)
{
    EXPECT_EQ(CommState_Exists(), 0u);
    EXPECT_EQ(CommState_GetServiceType(), 1u);
    EXPECT_EQ(CommState_IsOnlineService(), 0);
    EXPECT_EQ(CommState_GetServiceParam(), 0u);
    EXPECT_EQ(CommState_IsLinkRunning(), 0u);
    EXPECT_EQ(CommState_IsScanning(), 0u);
    EXPECT_EQ(CommState_HasJoinedChildren(), 0u);
    EXPECT_EQ(CommState_IsNotRejoining(), 1u);
    EXPECT_EQ(CommState_GetJoinResult(), -1);
    EXPECT_EQ(CommState_GetErrorKind(), 0u);
    EXPECT_EQ(CommState_IsErrorCheckArmed(), 0u);
    EXPECT_EQ(CommState_SetAuxFlag(1), 0u);
    EXPECT_EQ(CommState_IsSafeToReset(), 1u);
    // With nothing to shut down the abort reports 1 at once; with a running link it reports 0 and
    // the caller has to wait, as the save test below shows.
    EXPECT_EQ(CommState_Abort(), 1);
    EXPECT_EQ(CommState_SetOnlineMode(29), 0u);
    // Filled with nines so that the zeros read back prove that all six bytes were written and the
    // buffer was not just left alone.
    u8 selection[6] = { 9, 9, 9, 9, 9, 9 };
    CommState_GetPartySelection(selection);
    EXPECT_EQ(std::vector<u8>(selection, selection + 6), std::vector<u8>(6, 0));
    // Neither call may bring a context into being.
    CommState_End();
    CommState_CheckError();
    EXPECT_EQ(CommState_Exists(), 0u);
}

// The steps share one running state, so their order matters. Service 2 is named first and a later
// 4 is ignored. One above the maximum reads as 1 and does not count as the first name, since the
// maximum named right after it, with no destroy between, is taken.
TEST_F(CommStateTest, TheServiceIsTheFirstNamedUntilDestroyedAndSomeShowNoIcon)
{
    struct Step {
        bool destroy;
        u32 named; // 0: none this step
        u32 expected;
    };
    const Step steps[] = {
        { true, 0, 1 },
        { false, 2, 2 },
        { false, 4, 2 },
        { true, 0, 1 },
        { false, COMM_SERVICE_TYPE_MAX + 1, 1 },
        { false, COMM_SERVICE_TYPE_MAX, COMM_SERVICE_TYPE_MAX },
        { true, 4, 4 },
    };
    for (const Step &step : steps) {
        // The destroy comes before the naming within a step, so the last row names 4 on a fresh
        // start and gets it.
        if (step.destroy) {
            CommState_Destroy();
        }
        if (step.named != 0) {
            CommState_Create(nullptr, step.named);
        }
        EXPECT_EQ(CommState_GetServiceType(), step.expected) << step.named;
    }
    CommState_Destroy();
    EXPECT_FALSE(Heap_Exists(COMM_HEAP_ID)) << "heap 15 goes with the context";
    // Both ends, 0 and the maximum, are valid services. Each gets a context of its own, since a
    // second create on a live one would keep the earlier service.
    for (u32 service = 0; service <= COMM_SERVICE_TYPE_MAX; service++) {
        CommState_Create(nullptr, service);
        const bool quiet = service == 9 || service == 15 || service == 17;
        EXPECT_EQ(WirelessIcon_IsShown(), !quiet) << service;
        // The online services are not one unbroken range: 25 is online, 26 to 28 are not, 29 is,
        // 30 to 32 are not, and from 33 on they all are.
        EXPECT_EQ(CommState_IsOnlineService() != 0, (service >= 19 && service <= 25) || service == 29 || service >= 33)
            << service;
        CommState_Destroy();
        EXPECT_FALSE(WirelessIcon_IsShown());
    }
}

// The rows run on one context, so a refused mode must leave the one before it: 9, 24 and 200 all
// leave 19. Service 24 shows that being an online service is not enough to be accepted as a mode.
TEST_F(CommStateTest, OnlyTheClubsModesChangeTheOnlineService)
{
    CommState_Create(nullptr, COMM_SERVICE_ONLINE_CLUB);
    const struct {
        u32 service;
        u32 result;
        u32 after;
    } modes[] = { { 29, 1, 29 }, { 34, 1, 34 }, { 19, 1, 19 }, { 9, 0, 19 }, { 24, 0, 19 }, { 200, 0, 19 } };
    for (const auto &mode : modes) {
        EXPECT_EQ(CommState_SetOnlineMode(mode.service), mode.result) << mode.service;
        EXPECT_EQ(CommState_GetServiceType(), mode.after) << mode.service;
        EXPECT_EQ(CommState_IsOnlineService(), 1) << mode.service;
    }
    CommState_Destroy();
}

TEST_F(CommStateTest, TheUnionRoomStarterKeepsTheFirstContext)
{
    CommState_StartUnionRoom(nullptr);
    ASSERT_EQ(CommState_GetState(), CommStateId::IdleStart);
    // Moves the live context to another service without touching its state. The second start below
    // would undo this if it set the service again.
    CommState_SetActivityService();
    CommState_StartUnionRoom(nullptr);
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_ACTIVITY);
    EXPECT_EQ(CommState_GetState(), CommStateId::IdleStart);
    EXPECT_FALSE(WirelessIcon_IsShown());
}

// Adding 20 to a draw below 20 gives 20 to 39. The test asks for both ends exactly, so a bound
// that is off by one in either direction fails. With 2000 draws the chance of missing an end is
// negligible.
TEST_F(CommStateTest, TheLinkRandomDrawsLieBelowTheirBound)
{
    CommState_Create(nullptr, 1);
    LinkRandom *random = CommState_GetRandom();
    ASSERT_NE(random, nullptr);
    // Both starting values lie outside 20 to 39, so the first draw replaces each of them.
    u32 low = 99;
    u32 high = 0;
    for (u32 i = 0; i < 2000; i++) {
        const u32 value = LinkRandom_Next(random, 20) + 20;
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    EXPECT_EQ(low, 20u);
    EXPECT_EQ(high, 39u);
}

TEST_F(CommStateTest, APlainParentRunsThenEndsInOrderAndFreesHeap15)
{
    LinkedParent();
    EXPECT_EQ(CommState_IsLinkRunning(), 1u);
    EXPECT_TRUE(CommState_IsConnected());
    EXPECT_TRUE(WirelessIcon_IsShown());
    CommState_End();
    // The link reads as disconnected from the moment the end is asked for, while the link core
    // lives on through the wait below. Code that needs the core gone must not go by this query.
    EXPECT_FALSE(CommState_IsConnected());
    // At least five frames go by before the link core ends.
    for (u32 frame = 0; frame < COMM_END_WAIT_FRAMES - 1; frame++) {
        seam_->Frame();
        EXPECT_EQ(CommState_GetState(), CommStateId::EndWait) << frame;
        EXPECT_EQ(CommSys_Exists(), 1u) << frame;
    }
    // State None means that the context itself is gone, so the link core, the wireless layer, the
    // heap and the icon must all have gone with it.
    ASSERT_TRUE(RunUntil(CommStateId::None, 40));
    EXPECT_EQ(CommState_Exists(), 0u);
    EXPECT_EQ(CommSys_Exists(), 0u);
    EXPECT_EQ(CommWireless_Exists(), 0u);
    EXPECT_FALSE(Heap_Exists(COMM_HEAP_ID));
    EXPECT_FALSE(WirelessIcon_IsShown());
    EXPECT_EQ(CommState_IsSafeToReset(), 1u);
}

TEST_F(CommStateTest, APlainChildRunsOnceTheFeatureChoseAParent)
{
    // Own id 1: this console is the child and the seam plays the parent.
    test::LinkSeam &seam = Seam(1, 1);
    CommState_StartChild(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::ChildScan));
    for (u32 i = 0; i < 20 && CommWireless_CountFoundParents() == 0; i++) {
        seam.Frame();
    }
    ASSERT_GT(CommWireless_CountFoundParents(), 0u);
    // Ten more frames with a parent already in the list show that finding one does not start a
    // connection in a plain link.
    seam.Frames(10);
    EXPECT_EQ(CommState_GetState(), CommStateId::ChildScan) << "the feature picks the parent";
    CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    ASSERT_TRUE(RunUntil(CommStateId::ChildRunning));
    EXPECT_EQ(Comm_GetCurrentNetId(), 1u);
    EXPECT_EQ(Comm_GetConnectedCount(), 2u);
    // A second starter while the link runs changes nothing.
    CommState_StartParent(nullptr, 3, 0, nullptr);
    // Had the second start been taken, the service would read 3 and the state would have left
    // ChildRunning.
    EXPECT_EQ(CommState_GetServiceType(), 1u);
    EXPECT_EQ(CommState_GetState(), CommStateId::ChildRunning);
}

// The join result is 0 while the join is pending, 1 when joined and -1 when refused. A "full"
// answer must settle the result without further tries, unlike silence, which is tried again.
TEST_F(CommStateTest, AJoinAnsweredGameJoinsAndFullIsRefusedAtOnce)
{
    struct Case {
        const char *name;
        std::vector<test::LinkBlock> answer;
        s32 result;
        u32 requests; // join requests the game sent
    };
    const Case cases[] = {
        { "accepted", { { COMM_CMD_JOIN_ANSWER, Answer(kCommJoinAccepted, 1), 0 } }, 1, 1 },
        { "full", { { COMM_CMD_JOIN_ANSWER, Answer(kCommJoinFull, 1), 0 } }, -1, 1 },
    };
    for (const Case &c : cases) {
        // The seam answers only a request whose bytes match the join word exactly, so a wrongly
        // built request gets no answer and the accepted case fails. The case is captured by
        // reference, which holds because the seam is dropped before the loop moves on.
        JoiningChild([&c](u32 command, const std::vector<u8> &data) {
            return command == COMM_CMD_JOIN_REQUEST && data == Word(kCommJoinWord) ? c.answer
                                                                                   : std::vector<test::LinkBlock> {};
        });
        for (u32 i = 0; i < 600 && CommState_GetJoinResult() == 0; i++) {
            seam_->Frame();
        }
        EXPECT_EQ(CommState_GetJoinResult(), c.result) << c.name;
        // A lower bound, because the request is repeated frame after frame until an answer is in.
        EXPECT_GE(JoinRequestsSent(), c.requests) << c.name;
        seam_.reset();
        CommState_Destroy();
    }
}

// This console is child 1 and its parent is console 0. The cases are an answer addressed to child
// 2, a good answer sent by console 2, and a payload that is neither the accepted nor the full
// word. None of them may count, not even as a refusal.
TEST_F(CommStateTest, AnswersForAnotherChildOrFromAChildChangeNothing)
{
    struct Case {
        const char *name;
        test::LinkBlock answer;
    };
    const Case cases[] = {
        { "another child's id", { COMM_CMD_JOIN_ANSWER, Answer(kCommJoinAccepted, 2), 0 } },
        { "from a child", { COMM_CMD_JOIN_ANSWER, Answer(kCommJoinAccepted, 1), 2 } },
        { "a word of neither kind", { COMM_CMD_JOIN_ANSWER, Answer(kCommJoinWord, 1), 0 } },
    };
    for (const Case &c : cases) {
        JoiningChild([&c](u32 command, const std::vector<u8> &) {
            return command == COMM_CMD_JOIN_REQUEST ? std::vector<test::LinkBlock> { c.answer }
                                                    : std::vector<test::LinkBlock> {};
        });
        ASSERT_TRUE(RunUntil(CommStateId::JoinHandshake)) << c.name;
        // The seam answers each request, so the wrong answer comes in again and again during these
        // frames. The result must still read 0, which means pending.
        seam_->Frames(60);
        EXPECT_EQ(CommState_GetJoinAnswer(), 0u) << c.name;
        EXPECT_EQ(CommState_GetJoinResult(), 0) << c.name;
        seam_.reset();
        CommState_Destroy();
    }
}

TEST_F(CommStateTest, AnUnansweredJoinIsTriedFourTimesThenRefused)
{
    JoiningChild([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    ASSERT_TRUE(RunUntil(CommStateId::JoinHandshake));
    // The request goes out on the first ten frames of each handshake.
    u32 handshakes = 0;
    u32 frames = 0;
    CommStateId last = CommState_GetState();
    // The loop ends with the result and not with a state, as JoinFailed is also passed through
    // between tries.
    for (; frames < 2000 && CommState_GetJoinResult() == 0; frames++) {
        seam_->Frame();
        const CommStateId now = CommState_GetState();
        // Counts entries into JoinFailed, not frames spent there, so a failure that lasts several
        // frames is still one handshake.
        if (now == CommStateId::JoinFailed && last != CommStateId::JoinFailed) {
            handshakes++;
        }
        last = now;
    }
    EXPECT_EQ(CommState_GetJoinResult(), -1);
    EXPECT_EQ(handshakes, 4u);
    // Each handshake must run its full length before it is given up, so the total cannot be
    // shorter than four of them.
    EXPECT_GE(frames, 4u * COMM_HANDSHAKE_FRAMES);
    // A request may go out only in the frames between the start of the countdown and
    // COMM_HANDSHAKE_SEND_UNTIL. At ten such frames a handshake that is at most 40 requests in
    // four tries. The lower bound is one for each try.
    EXPECT_LE(JoinRequestsSent(), 4u * (COMM_HANDSHAKE_FRAMES - COMM_HANDSHAKE_SEND_UNTIL));
    EXPECT_GE(JoinRequestsSent(), 4u);
}

// The parent answers every request from the requester's id; any byte off,
// or a closed entry, is " FULL".
TEST_F(CommStateTest, TheParentAnswersJoinRequestsWithTheRequestersId)
{
    struct Case {
        const char *name;
        std::vector<u8> request;
        bool closed;
        const u8 *answer;
    };
    // Byte 5 of the join word is zero. Changing it alone must lead to a refusal, so the comparison
    // has to cover that byte and not stop ahead of it.
    std::vector<u8> noZero = Word(kCommJoinWord);
    noZero[5] = '!';
    // Only the case of one letter changes, so the comparison must tell upper from lower case.
    std::vector<u8> lower = Word(kCommJoinWord);
    lower[1] = 'j';
    const Case cases[] = {
        { "the join word", Word(kCommJoinWord), false, kCommJoinAccepted },
        { "entry closed", Word(kCommJoinWord), true, kCommJoinFull },
        { "the zero byte differs", noZero, false, kCommJoinFull },
        { "a letter differs", lower, false, kCommJoinFull },
    };
    for (const Case &c : cases) {
        test::LinkSeam &seam = Seam(0, COMM_SERVICE_IDLE);
        seam.SetTakeServices(true);
        // The played child stays silent by itself, so the one request this test sends is the only
        // one the parent sees.
        seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        CommState_StartUnionRoom(nullptr);
        ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 200)) << c.name;
        seam.Join(1);
        ASSERT_TRUE(RunUntil(CommStateId::IdleParentLinked, 20)) << c.name;
        EXPECT_EQ(CommState_HasJoinedChildren(), 1u);
        // The entry is closed after the child has linked. The child stays connected, but its join
        // request is now refused: being linked and being let in are two separate steps.
        if (c.closed) {
            CommState_CloseEntry();
        }
        seam.Frames(4);
        ASSERT_EQ(seam.PeerSend(1, COMM_CMD_JOIN_REQUEST, c.request.data(), COMM_JOIN_WORD_SIZE), 1u) << c.name;
        seam.Frames(8);
        std::vector<std::vector<u8>> answers;
        for (const test::LinkBlock &block : seam.Received()) {
            if (block.command == COMM_CMD_JOIN_ANSWER) {
                answers.push_back(block.data);
            }
        }
        // One request must bring exactly one answer; a repeated or a missing one fails here.
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(answers[0], Answer(c.answer, 1)) << c.name;
        seam_.reset();
        CommState_Destroy();
    }
}

// Sends noise in place of the join word, to show that no request is accepted by mistake, that none
// goes without an answer, and that the parent stays linked throughout.
TEST_F(CommStateTest, RandomJoinRequestsOnlyEverGetAnAnswer)
{
    test::LinkSeam &seam = Seam(0, COMM_SERVICE_IDLE);
    seam.SetTakeServices(true);
    seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    CommState_StartUnionRoom(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 200));
    seam.Join(1);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentLinked, 20));
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(152);
    u32 sent = 0;
    for (u32 i = 0; i < 200; i++) {
        u8 request[COMM_JOIN_WORD_SIZE];
        for (u8 &byte : request) {
            byte = static_cast<u8>(random());
        }
        // PeerSend reports whether the block was taken, so only those the parent can really have
        // seen are counted. The equality at the end depends on this.
        sent += seam.PeerSend(1, COMM_CMD_JOIN_REQUEST, request, sizeof request);
        seam.Frame();
    }
    // Gives the last requests time to arrive and their answers time to go out before the count.
    seam.Frames(20);
    u32 answers = 0;
    for (const test::LinkBlock &block : seam.Received()) {
        ASSERT_EQ(block.command, COMM_CMD_JOIN_ANSWER);
        EXPECT_EQ(block.data, Answer(kCommJoinFull, 1));
        answers++;
    }
    EXPECT_EQ(answers, sent);
    EXPECT_EQ(CommState_GetState(), CommStateId::IdleParentLinked);
}

TEST_F(CommStateTest, ALostPlayerIsAnErrorOnlyWhileTheCheckIsArmed)
{
    struct Case {
        const char *name;
        u32 service;
        u32 on;
        u32 autoCheck;
        u32 forced;
        u32 kind;
    };
    // A lost player is recorded only with both switches on: kind 1 on service 1, kind 2 on service
    // 15. A forced value is recorded as the kind itself, whatever the switches and the service
    // say; 3 on service 15 gives 3.
    const Case cases[] = {
        { "armed", 1, 1, 1, 0, 1 },
        { "armed, gift exchange", 15, 1, 1, 0, 2 },
        { "check on, auto off", 1, 1, 0, 0, 0 },
        { "unarmed", 1, 0, 0, 0, 0 },
        { "forced kind 3, unarmed", 15, 0, 0, 3, 3 },
        { "forced kind 1", 1, 0, 0, 1, 1 },
    };
    for (const Case &c : cases) {
        LinkedParent(c.service);
        CommState_SetErrorCheck(c.on, c.autoCheck);
        // A few frames with everyone present show that arming the check does not raise an error by
        // itself.
        seam_->Frames(3);
        EXPECT_EQ(CommState_GetErrorKind(), 0u) << c.name;
        if (c.forced != 0) {
            EXPECT_EQ(CommState_SetAuxFlag(c.forced), 1u);
        } else {
            seam_->Leave(1);
        }
        seam_->Frames(5);
        EXPECT_EQ(CommState_GetErrorKind(), c.kind) << c.name;
        seam_.reset();
        CommState_Destroy();
        // The command error is cleared apart from the context, so that one case's lost player is
        // not seen by the next.
        Comm_ClearCommandError();
    }
}

TEST_F(CommStateTest, AnErrorDuringASaveWaitsForItAndTheFirstKindStays)
{
    LinkedParent(1);
    CommState_SetErrorCheck(1, 1);
    seam_->Frames(2);
    // From here until the matching end a save counts as running, and the loss of the child must
    // stay unreported, although the check is armed.
    SaveGuard_Begin(HEAP_ID_APPLICATION);
    seam_->Leave(1);
    seam_->Frames(5);
    EXPECT_EQ(CommState_GetErrorKind(), 0u);
    SaveGuard_End();
    // The loss is not forgotten during the save: a single frame after the end is enough to record
    // it.
    seam_->Frame();
    EXPECT_EQ(CommState_GetErrorKind(), 1u);
    // A forced kind would normally be recorded, but kind 1 is already there and must not be
    // replaced.
    CommState_SetAuxFlag(3);
    seam_->Frames(2);
    EXPECT_EQ(CommState_GetErrorKind(), 1u) << "a recorded kind stays";
    // The reset path: the abort parks the link and the radio ends.
    EXPECT_EQ(CommState_Abort(), 0);
    // The abort only starts the shutdown, so the caller has to run frames until a reset is
    // allowed. The context remains, in state Parked, and does not go away as it does after an
    // orderly end.
    for (u32 i = 0; i < 40 && CommState_IsSafeToReset() == 0; i++) {
        seam_->Frame();
    }
    EXPECT_EQ(CommState_IsSafeToReset(), 1u);
    EXPECT_EQ(CommState_GetState(), CommStateId::Parked);
}

// The idle parent's radio keeps the connection limit (2 at creation, what
// a feature sets later), closes its entry when told, and turns children
// away while the old ones leave on the way back to idle.
TEST_F(CommStateTest, TheIdleParentsEntryFollowsItsLimitItsClosingAndItsReturn)
{
    test::LinkSeam &seam = Seam(0, COMM_SERVICE_IDLE);
    seam.SetEntryControls(true);
    CommState_StartUnionRoom(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 200));
    // The limit counts the parent as well: with 2, console 1 fills the link and console 2 is
    // turned away.
    EXPECT_EQ(test::LinkSeam::RadioMaxChildren(), 2u);
    seam.Join(1);
    seam.Join(2);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentLinked, 20));
    seam.Frames(3);
    EXPECT_EQ(Comm_GetConnectedCount(), 2u) << "the third player is past the limit";
    EXPECT_FALSE(test::LinkSeam::RadioEntryClosed());
    CommState_CloseEntry();
    // No frame has run since the call, so closing reaches the radio at once; the new limit below
    // does too.
    EXPECT_TRUE(test::LinkSeam::RadioEntryClosed());
    CommState_SetServiceParam(4);
    EXPECT_EQ(test::LinkSeam::RadioMaxChildren(), 4u);
    CommState_ReturnToIdleCycle();
    // Going back to idle opens the entry again but keeps the limit of 4, so the two settings have
    // different lifetimes.
    EXPECT_FALSE(test::LinkSeam::RadioEntryClosed());
    EXPECT_EQ(test::LinkSeam::RadioMaxChildren(), 4u) << "the limit handed over again";
    ASSERT_EQ(CommState_GetState(), CommStateId::LeaveParent);
    // Refusing children is a switch apart from the closed entry: here the entry reads open while
    // new children are still turned away.
    EXPECT_TRUE(test::LinkSeam::RadioRefusesChildren());
    seam.Join(3);
    seam.Frame();
    EXPECT_EQ(Comm_GetConnectedCount(), 2u) << "no new child while the old ones leave";
    seam.Leave(1);
    // With its last child gone the parent moves on and takes children again.
    ASSERT_TRUE(RunUntil(CommStateId::IdleToParent, 20));
    EXPECT_FALSE(test::LinkSeam::RadioRefusesChildren());
}

// More than five beacons without a child: the parent looks for parents
// again (each parent start counts afresh); a child joining in time links.
TEST_F(CommStateTest, AnIdleParentWhoseBeaconsWentUnansweredLooksForParentsAgain)
{
    test::LinkSeam &seam = Seam(0, COMM_SERVICE_IDLE);
    CommState_StartUnionRoom(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 200));
    // Exactly the threshold must not be enough; it takes one beacon more to send the parent
    // scanning.
    seam.AddBeacons(COMM_BEACONS_ENOUGH);
    seam.Frames(5);
    EXPECT_EQ(CommState_GetState(), CommStateId::IdleParentWait) << "five are not more than five";
    seam.SetBeaconsHidden(true); // the scan finds nobody
    seam.AddBeacons(1);
    EXPECT_TRUE(RunUntil(CommStateId::IdleChildScan, 40));
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 400)) << "a parent again after its scan";
    // Together with the beacons of the first spell this would be well past the threshold, so the
    // parent can wait for the child only if its count began again at zero.
    seam.AddBeacons(COMM_BEACONS_ENOUGH);
    seam.Join(1);
    EXPECT_TRUE(RunUntil(CommStateId::IdleParentLinked, 20));
}

// The count of the last spell as parent is gone when the next one
// starts: while the radio still measures its channels the new parent
// waits for beacons of its own and goes on advertising (each console of
// the union room keeps coming back as a parent, not once after entering).
TEST_F(CommStateTest, EveryIdleParentSpellWaitsForBeaconsOfItsOwn)
{
    // Covers a radio that is ready at once, one that measures for a single frame and one that
    // needs several.
    for (u32 measureFrames : { 0u, 1u, 4u }) {
        seam_.reset();
        test::LinkSeam &seam = Seam(0, COMM_SERVICE_IDLE);
        seam.SetMeasureFrames(measureFrames);
        seam.SetBeaconsHidden(true);
        CommState_StartUnionRoom(nullptr);
        // The first spell has no earlier count to inherit. The second and third start right after
        // one that ended above the threshold, which is where an old count would do harm.
        for (int spell = 0; spell < 3; ++spell) {
            ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 400))
                << measureFrames << " spell " << spell << " state " << static_cast<u32>(CommState_GetState());
            // No beacon is added in these frames, so a parent that leaves its wait here can only
            // have acted on an old count.
            seam.Frames(measureFrames + 30);
            EXPECT_EQ(CommState_GetState(), CommStateId::IdleParentWait)
                << "measured in " << measureFrames << ", spell " << spell << ": no beacon of its own yet";
            seam.AddBeacons(COMM_BEACONS_ENOUGH + 1);
            EXPECT_TRUE(RunUntil(CommStateId::IdleChildScan, 40)) << measureFrames << " spell " << spell;
        }
    }
}

// A child that joins a parent closes its own entry: nobody joins it.
TEST_F(CommStateTest, AJoiningChildClosesItsEntry)
{
    JoiningChild([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    // No frame has run since the join was asked for, so the entry closes with the call itself.
    EXPECT_TRUE(test::LinkSeam::RadioEntryClosed());
}

TEST_F(CommStateTest, TheParentsReturnToIdleGivesItsChildrenFifteenFrames)
{
    Seam(0, COMM_SERVICE_IDLE);
    CommState_StartUnionRoom(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentWait, 200));
    seam_->Join(1);
    seam_->Join(2);
    ASSERT_TRUE(RunUntil(CommStateId::IdleParentLinked, 20));
    CommState_SetActivityService();
    EXPECT_EQ(CommState_GetRequestedService(), COMM_SERVICE_ACTIVITY);
    // The return also puts the service back to idle, which undoes the activity service set just
    // before.
    CommState_ReturnToIdleCycle();
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_IDLE);
    u32 frames = 0;
    // The children never leave by themselves here, so the parent has to sit out the whole wait.
    // The cap of 100 keeps a stuck state from hanging the test.
    while (CommState_GetState() == CommStateId::LeaveParent && frames < 100) {
        seam_->Frame();
        frames++;
    }
    // One above the constant because the frame that leaves the state is counted too: 15 frames of
    // waiting give 16.
    EXPECT_EQ(frames, COMM_LEAVE_PARENT_FRAMES + 1);
    // Only IdleToParent may count as rejoining at this point.
    EXPECT_EQ(CommState_IsNotRejoining(), CommState_GetState() == CommStateId::IdleToParent ? 0u : 1u);
}

} // namespace

// The direct join: no handshake, service 13, three tries in all, each
// waiting its settling frames before it looks at the link.
TEST_F(CommStateTest, ADirectJoinTakesThreeTriesAndNoHandshake)
{
    struct Case {
        const char *name;
        u32 refused; // attempts the parent turns away
        s32 result;
        u32 attempts;
    };
    const Case cases[] = {
        { "first try", 0, 1, 1 },
        { "third try", 2, 1, 3 },
        { "three refusals", 3, -1, 3 },
    };
    for (const Case &c : cases) {
        test::LinkSeam &seam = Seam(1, COMM_SERVICE_IDLE);
        seam.SetTakeServices(true);
        seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        CommState_StartUnionRoom(nullptr);
        for (u32 i = 0; i < 20 && CommWireless_CountFoundParents() == 0; i++) {
            seam.Frame();
        }
        ASSERT_GT(CommWireless_CountFoundParents(), 0u) << c.name;
        // Must be set before the join starts, or the first attempt would get through in the cases
        // that expect refusals.
        seam.SetRefuseConnects(c.refused != 0);
        CommState_JoinDirect(CommWireless_GetFoundParentSlot(0));
        EXPECT_EQ(CommState_GetState(), CommStateId::DirectRestart) << c.name;
        u32 attempts = 0;
        u32 waited = 0; // frames in the last wait for the link
        CommStateId last = CommState_GetState();
        for (u32 frame = 0; frame < 1000 && CommState_GetJoinResult() == 0; frame++) {
            seam.Frame();
            const CommStateId now = CommState_GetState();
            // Counts entries into DirectConnect, so an attempt that stays in that state for
            // several frames counts once.
            attempts += now == CommStateId::DirectConnect && last != CommStateId::DirectConnect ? 1 : 0;
            // Keeps refusing until the last attempt meant to fail has left DirectConnect. With two
            // refusals, attempt 1 is refused since 1 is below 2, attempt 2 for as long as it is in
            // DirectConnect, and attempt 3 gets through.
            seam.SetRefuseConnects(attempts < c.refused || (attempts == c.refused && now == CommStateId::DirectConnect));
            if (now == CommStateId::DirectWaitLink) {
                // Starts again at 1 on each new entry, so after the loop it holds the length of
                // the last wait only.
                waited = last == CommStateId::DirectWaitLink ? waited + 1 : 1;
            }
            last = now;
        }
        EXPECT_EQ(CommState_GetJoinResult(), c.result) << c.name;
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_DIRECT) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(Comm_GetCurrentNetId(), 1u) << c.name;
            // The wait counts down from COMM_DIRECT_CONNECT_FRAMES and may look at the link only
            // from COMM_DIRECT_SETTLE_UNTIL on, so even an immediate success takes at least the
            // difference.
            EXPECT_GE(waited, COMM_DIRECT_CONNECT_FRAMES - COMM_DIRECT_SETTLE_UNTIL) << c.name;
        }
        for (const test::LinkBlock &block : seam.Received()) {
            EXPECT_NE(block.command, COMM_CMD_JOIN_REQUEST) << c.name;
        }
        seam_.reset();
        CommState_Destroy();
    }
}

// Without a context the calls do nothing, and the service still reads as the fallback of 1.
TEST_F(CommStateTest, TheDirectJoinNeedsAContextAndAFoundParentSlot)
{
    CommState_JoinDirect(0);
    EXPECT_EQ(CommState_GetState(), CommStateId::None);
    EXPECT_EQ(CommState_SendDirectJoin(), 0u);
    EXPECT_EQ(CommState_GetServiceType(), 1u);

    LinkedParent(COMM_SERVICE_IDLE);
    // COMM_FOUND_PARENTS is one past the last slot, the smallest number that must be refused. The
    // running link has to stay as it is.
    CommState_JoinDirect(COMM_FOUND_PARENTS);
    EXPECT_EQ(CommState_GetState(), CommStateId::ParentRunning) << "slot out of range";
    // The parent asks its child over to the direct service.
    EXPECT_EQ(CommState_SendDirectJoin(), 1u);
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_DIRECT);
}

// Nobody to meet: the roaming player alternates a first child phase of 64
// frames, parent phases of 20-39 and child phases of 16-47, and a child
// that connects during a parent phase links it.
TEST_F(CommStateTest, TheUndergroundAlternatesItsPhasesUntilAChildJoins)
{
    test::LinkSeam &seam = Seam(0, COMM_SERVICE_UNDERGROUND);
    // With no parent to be heard, no scan can end in a join, so the player keeps changing between
    // its two roles.
    seam.SetBeaconsHidden(true);
    void *context = CommState_StartUnderground(nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(CommState_StartUnderground(nullptr), context) << "a second start keeps the first";
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_UNDERGROUND);
    ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 80));
    EXPECT_EQ(CommState_GetTimer(), static_cast<s32>(COMM_UG_FIRST_SCAN));
    std::vector<s32> parentPhases;
    std::vector<s32> childPhases;
    u32 firstParent = 0;
    CommStateId last = CommState_GetState();
    // Runs until there are twelve phases of each kind; the frame limit only stops a machine that
    // no longer alternates.
    for (u32 frame = 1; frame < 3000 && (parentPhases.size() < 12 || childPhases.size() < 12); frame++) {
        seam.Frame();
        const CommStateId now = CommState_GetState();
        // The timer is read on the frame that enters the state, when it still shows the length
        // drawn for the whole phase.
        if (now != last && now == CommStateId::UgParentWait) {
            parentPhases.push_back(CommState_GetTimer());
            firstParent = firstParent == 0 ? frame : firstParent;
        }
        // Only scans that come from UgChildRescan are drawn ones. This keeps the fixed first scan
        // of 64 frames out of the 16 to 47 check.
        if (now != last && now == CommStateId::UgChildScan && last == CommStateId::UgChildRescan) {
            childPhases.push_back(CommState_GetTimer());
        }
        last = now;
        ASSERT_EQ(Comm_HasError(), 0u) << "standalone while nobody is linked";
    }
    // The first scan must run to its end before the player hosts for the first time.
    EXPECT_GE(firstParent, COMM_UG_FIRST_SCAN);
    ASSERT_GE(parentPhases.size(), 12u);
    ASSERT_GE(childPhases.size(), 12u);
    for (s32 phase : parentPhases) {
        EXPECT_GE(phase, 20);
        EXPECT_LE(phase, 39);
    }
    for (s32 phase : childPhases) {
        EXPECT_GE(phase, 16);
        EXPECT_LE(phase, 47);
    }
    // A fixed length inside the range would pass the bounds above, so at least two of the lengths
    // have to differ.
    EXPECT_NE(*std::min_element(parentPhases.begin(), parentPhases.end()),
        *std::max_element(parentPhases.begin(), parentPhases.end()))
        << "the phases are drawn";
    EXPECT_EQ(CommState_IsUndergroundConnected(), 0u);
    // Joining makes sense only while the player hosts, so the test waits for a parent phase first.
    ASSERT_TRUE(RunUntil(CommStateId::UgParentWait, 200));
    seam.Join(1);
    ASSERT_TRUE(RunUntil(CommStateId::UgParentLinked, 5));
    EXPECT_EQ(CommState_IsUndergroundConnected(), 1u);
}

// A parent whose child left hosts again and waits for the search to run
// before it starts over: the search reads 1 through every phase alone, 0
// linked and while the old group is still torn down.
TEST_F(CommStateTest, AnUndergroundRehostSearchesAgain)
{
    test::LinkSeam &seam = Seam(0, COMM_SERVICE_UNDERGROUND);
    seam.SetBeaconsHidden(true);
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 80));
    // Collects the states in which the search query said yes over many frames, since one look
    // would catch only one of the two roles.
    std::set<CommStateId> searched;
    for (u32 frame = 0; frame < 600; frame++) {
        seam.Frame();
        if (CommState_IsUndergroundSearching() != 0) {
            searched.insert(CommState_GetState());
        }
    }
    EXPECT_TRUE(searched.count(CommStateId::UgChildScan) != 0 && searched.count(CommStateId::UgParentWait) != 0);
    ASSERT_TRUE(RunUntil(CommStateId::UgParentWait, 200));
    seam.Join(1);
    ASSERT_TRUE(RunUntil(CommStateId::UgParentLinked, 5));
    EXPECT_EQ(CommState_IsUndergroundSearching(), 0u) << "linked";
    CommState_RestartUnderground();
    EXPECT_EQ(CommState_IsUndergroundSearching(), 0u) << "the old group is not down yet";
    u32 frames = 0;
    // The teardown of the old group takes some frames, so the query is polled; the cap turns an
    // endless teardown into a failure below.
    for (; frames < 100 && CommState_IsUndergroundSearching() == 0; frames++) {
        seam.Frame();
    }
    EXPECT_EQ(CommState_IsUndergroundSearching(), 1u) << "the rehost never searched";
    EXPECT_EQ(CommState_IsScanning(), 0u) << "the scanner's state is not the underground's";
    CommState_EndUnderground();
    ASSERT_TRUE(RunUntil(CommStateId::None, 200));
    EXPECT_EQ(CommState_IsUndergroundSearching(), 0u) << "no context";
}

// A parent heard: after the first child phase the player joins it; after a
// restart link id n first scans 64 x n frames.
TEST_F(CommStateTest, AnUndergroundChildJoinsTheParentItHearsAndARestartStaggers)
{
    struct Case {
        u32 ownId;
        s32 restartScan;
    };
    // The first scan after a restart depends on the link id: 64 x 1 is 64 frames and 64 x 3 is
    // 192. Players of one group who restart together therefore do not all begin to host at the
    // same moment.
    for (const Case &c : { Case { 1, 64 }, Case { 3, 192 } }) {
        Seam(c.ownId, COMM_SERVICE_UNDERGROUND);
        CommState_StartUnderground(nullptr);
        ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 80)) << c.ownId;
        u32 frames = 0;
        for (; frames < 400 && CommState_GetState() != CommStateId::UgChildLinked; frames++) {
            seam_->Frame();
        }
        ASSERT_EQ(CommState_GetState(), CommStateId::UgChildLinked) << c.ownId;
        // The frames are counted from the entry into the scan. A parent is on the air from the
        // start, yet the player does not connect before the first 64 frames are over.
        EXPECT_GE(frames, COMM_UG_FIRST_SCAN) << "no parent met before: the whole child phase first";
        EXPECT_EQ(CommState_IsUndergroundConnected(), 1u);
        EXPECT_EQ(Comm_GetCurrentNetId(), c.ownId);
        // The context survives a restart, which is how the id held in the old group can still set
        // the length of the next scan.
        CommState_RestartUnderground();
        ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 40)) << c.ownId;
        EXPECT_EQ(CommState_GetTimer(), c.restartScan) << c.ownId;
        CommState_EndUnderground();
        ASSERT_TRUE(RunUntil(CommStateId::None, 200)) << "the end frees the context";
        seam_.reset();
    }
}

// Alone from the very start: the own frames loop back, so what the player
// sends (its own info among it) is taken, not refused for want of a link.
TEST_F(CommStateTest, AnUndergroundStartPlaysAloneFromItsFirstFrame)
{
    test::LinkSeam &seam = Seam(1, COMM_SERVICE_UNDERGROUND);
    seam.SetBeaconsHidden(true);
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 80));
    EXPECT_EQ(Comm_IsStandalone(), 1u);
    // Standalone, the own id reads 0 although the seam gave this console id 1; the real id shows
    // only once it is linked.
    EXPECT_EQ(Comm_GetCurrentNetId(), 0u);
    const u8 record[COMM_INFO_SIZE] = {};
    // A result other than 0 means that the command was taken, with no other console present.
    EXPECT_NE(Comm_SendCommand(COMM_CMD_OWN_INFO, record, COMM_INFO_SIZE), 0u);
}

// A join the radio gives up (the parent found had stopped hosting) ends
// the wait at once: standalone the link reports no error, and waiting the
// whole while kept two players who heard each other's old beacons in step.
TEST_F(CommStateTest, AnUndergroundJoinTheRadioGivesUpEndsTheWaitAtOnce)
{
    test::LinkSeam &seam = Seam(1, COMM_SERVICE_UNDERGROUND);
    // The parent can still be found, but each attempt to connect to it fails, so the player gets
    // as far as waiting for the connection.
    seam.SetConnectsFail(true);
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::UgWaitConnected, 200));
    // Only five frames are allowed. After the failure the player goes on to host itself and does
    // not scan for the same parent again.
    ASSERT_TRUE(RunUntil(CommStateId::UgParentStart, 5));
}

// A player that waited as a parent first is still standalone (its own id
// reads 0) when it joins a parent it found later: the join completes by
// the radio's own id, as it does on the first search.
TEST_F(CommStateTest, AnUndergroundChildJoinsAfterAParentPhase)
{
    test::LinkSeam &seam = Seam(1, COMM_SERVICE_UNDERGROUND);
    // Hiding the beacons forces the order this test needs: one fruitless scan, then a parent
    // phase, and only then a parent to join.
    seam.SetBeaconsHidden(true);
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::UgParentWait, 300));
    ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 200));
    seam.SetBeaconsHidden(false);
    ASSERT_TRUE(RunUntil(CommStateId::UgWaitConnected, 200));
    EXPECT_EQ(Comm_IsStandalone(), 1u) << "a parent phase left the loop-back on";
    ASSERT_TRUE(RunUntil(CommStateId::UgChildLinked, 100));
    // Standalone ends with the completed link and not when the connection starts. Code that waits
    // for the join cannot go by the own id, which changes from 0 to 1 only here.
    EXPECT_EQ(Comm_IsStandalone(), 0u);
    EXPECT_EQ(Comm_GetCurrentNetId(), 1u);
    EXPECT_EQ(CommState_IsUndergroundConnected(), 1u);
}

TEST_F(CommStateTest, AQuietUndergroundStartParksAndStopAndResumeRoamAgain)
{
    test::LinkSeam &seam = Seam(1, COMM_SERVICE_UNDERGROUND);
    seam.SetBeaconsHidden(true);
    CommState_StartUnderground(nullptr);
    // Set before any frame has run, so the start finds it in place and parks where it would
    // otherwise go on to scan.
    CommState_SetUndergroundQuiet();
    ASSERT_TRUE(RunUntil(CommStateId::Parked, 80));
    // Longer than the first scan of 64 frames, so a player that was still roaming would show
    // another state by now.
    seam.Frames(100);
    EXPECT_EQ(CommState_GetState(), CommStateId::Parked);
    CommState_ResumeUnderground();
    ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 20));
    seam.SetBeaconsHidden(false);
    ASSERT_TRUE(RunUntil(CommStateId::UgConnect, 100)) << "roaming again, it picks the parent it hears";
    // The stop comes in the middle of connecting to a parent, and this has to end in Parked as
    // well.
    CommState_StopUnderground();
    ASSERT_TRUE(RunUntil(CommStateId::Parked, 40));
}

// The entry lock two players hold while they deal with each other: the
// parent's radio turns a new child away and a searching player picks no
// parent it hears; opened again, both link.
TEST_F(CommStateTest, TheUndergroundEntryLockTurnsChildrenAwayAndHoldsTheSearch)
{
    CommState_SetUndergroundEntryClosed(1);
    EXPECT_FALSE(test::LinkSeam::RadioEntryClosed()) << "no context: nothing to close";

    test::LinkSeam &parent = Seam(0, COMM_SERVICE_UNDERGROUND);
    parent.SetBeaconsHidden(true);
    parent.SetEntryControls(true);
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::UgParentWait, 300));
    CommState_SetUndergroundEntryClosed(1);
    EXPECT_TRUE(test::LinkSeam::RadioEntryClosed());
    // The child is turned away at the radio. The player must not link in the 300 frames that
    // follow, through which it goes on roaming.
    parent.Join(1);
    parent.Frames(300);
    EXPECT_EQ(CommState_IsUndergroundConnected(), 0u) << "closed: the child is turned away";
    CommState_SetUndergroundEntryClosed(0);
    EXPECT_FALSE(test::LinkSeam::RadioEntryClosed());
    // The player may be in another phase when the entry opens, so the test waits until it hosts
    // again before the child tries once more.
    ASSERT_TRUE(RunUntil(CommStateId::UgParentWait, 300));
    parent.Join(1);
    ASSERT_TRUE(RunUntil(CommStateId::UgParentLinked, 5)) << "open: the child links";
    seam_.reset();
    CommState_Destroy();

    Seam(1, COMM_SERVICE_UNDERGROUND);
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(CommStateId::UgChildScan, 80));
    CommState_SetUndergroundEntryClosed(1);
    // Far longer than any child phase, so the lock does more than skip the join: the player stays
    // in its scan and does not go on to host.
    seam_->Frames(400);
    EXPECT_EQ(CommState_GetState(), CommStateId::UgChildScan) << "closed: no parent is picked";
    CommState_SetUndergroundEntryClosed(0);
    ASSERT_TRUE(RunUntil(CommStateId::UgChildLinked, 400)) << "open: it joins the parent it hears";
}

TEST_F(CommStateTest, TheScannerAndTheGiftSearchOnlyLook)
{
    test::LinkSeam &seam = Seam(1, COMM_SERVICE_GIFT_EXCHANGE);
    CommState_StartScanner(nullptr);
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_SCANNER);
    ASSERT_TRUE(RunUntil(CommStateId::Scanning, 10));
    EXPECT_EQ(CommState_IsScanning(), 1u);
    EXPECT_EQ(CommState_IsRealLinkActive(), 0u) << "a scanner is no link";
    // The scanner keeps looking and never moves on to connect, though this console could be a
    // child.
    seam.Frames(20);
    EXPECT_EQ(CommState_GetState(), CommStateId::Scanning);
    CommState_Destroy();
    seam_.reset();

    // The gift search sees the exchange's parents of this program.
    Seam(1, COMM_SERVICE_GIFT_EXCHANGE);
    CommState_StartGiftSearch(nullptr);
    EXPECT_FALSE(WirelessIcon_IsShown());
    ASSERT_TRUE(RunUntil(CommStateId::Scanning, 10));
    seam_->Frames(3);
    EXPECT_EQ(CommState_GetFoundKinds(), 1u);

    struct Case {
        u32 group;
        u32 service;
        u32 bits;
    };
    // For the program's own group the service decides: the gift exchange counts and service 1 does
    // not. For the gift groups the group alone decides, so the services 3, 0 and 99 make no
    // difference. An unknown group adds nothing, even with service 15.
    const Case cases[] = {
        { COMM_GROUP_ID, COMM_SERVICE_GIFT_EXCHANGE, 1 },
        { COMM_GROUP_ID, 1, 0 },
        { COMM_GIFT_GROUP_EXCHANGE, 3, 1 },
        { COMM_GIFT_GROUP_B, 0, 2 },
        { COMM_GIFT_GROUP_C, 99, 4 },
        { 0x400287, 15, 0 },
    };
    for (const Case &c : cases) {
        Seam(1, COMM_SERVICE_GIFT_EXCHANGE);
        CommState_StartGiftSearch(nullptr);
        // Reports a parent by hand, with no frame before it, so the bits read back come from this
        // call alone. Seam has destroyed the earlier context, so no bit is carried over from the
        // case before.
        CommState_OnParentFound(c.group, c.service);
        EXPECT_EQ(CommState_GetFoundKinds(), c.bits) << std::hex << c.group;
    }
    CommState_Destroy();
    EXPECT_EQ(CommState_GetFoundKinds(), 0u);
    EXPECT_EQ(CommState_IsScanning(), 0u);
}

TEST_F(CommStateTest, TheOnlineHoldsKeepAContextAndHoldOffTheSoftReset)
{
    struct Case {
        void (*hold)(SaveData *);
        u32 service;
    };
    const Case cases[] = { { CommState_HoldForWeb, 24 }, { CommState_HoldForDownload, 25 }, { CommState_HoldForMail, 36 } };
    for (const Case &c : cases) {
        // Clears the inhibit bits first, so that the bit seen below must have been set by the
        // hold.
        System_AllowSoftReset(0xFF);
        c.hold(nullptr);
        ASSERT_EQ(CommState_Exists(), 1u) << c.service;
        EXPECT_EQ(CommState_GetServiceType(), c.service);
        EXPECT_EQ(CommState_IsOnlineService(), 1);
        EXPECT_EQ(CommState_GetState(), CommStateId::None) << "no state of its own";
        // A hold reads as armed although the check itself is off, so the two queries cannot stand
        // in for each other.
        EXPECT_EQ(CommState_IsErrorCheckArmed(), 1u);
        EXPECT_EQ(CommState_IsErrorCheckOn(), 0u);
        EXPECT_EQ(System_GetSoftResetInhibitMask() & COMM_SOFT_RESET_ONLINE, COMM_SOFT_RESET_ONLINE);
        EXPECT_TRUE(WirelessIcon_IsShown());
        EXPECT_EQ(WirelessIcon_GetLook(), 1u) << "the online look";
        // An update with no link behind the context must not be taken for a lost one.
        Comm_Update();
        EXPECT_EQ(CommState_GetErrorKind(), 0u);
        CommState_ReleaseHold();
        EXPECT_EQ(CommState_Exists(), 0u);
        EXPECT_FALSE(Heap_Exists(COMM_HEAP_ID));
        EXPECT_EQ(System_GetSoftResetInhibitMask() & COMM_SOFT_RESET_ONLINE, 0);
    }
    // The release is for holds only.
    CommState_StartScanner(nullptr);
    // The scanner's context must outlive this call, which frees only a context made by a hold.
    CommState_ReleaseHold();
    EXPECT_EQ(CommState_Exists(), 1u);
}

// A holding service's heap has no room for the wireless layer: a parent or
// child started on one (a script's service number) starts nothing, and no
// allocation fails on heap 15 while a link would run.
TEST_F(CommStateTest, AParentOrChildOfAHoldingServiceStartsNothing)
{
    using Start = void (*)(u32 service);
    // The lambdas capture nothing, so they convert to plain function pointers, and the four
    // starters with their different parameters fit one table.
    const Start starts[] = {
        [](u32 service) { CommState_StartParent(nullptr, service, 0, nullptr); },
        [](u32 service) { CommState_StartChild(nullptr, service, 0, nullptr); },
        [](u32 service) { CommState_StartParentBare(nullptr, service); },
        [](u32 service) { CommState_StartChildBare(nullptr, service); },
    };
    for (u32 service : { 24u, 25u, 36u }) {
        for (Start start : starts) {
            start(service);
            EXPECT_EQ(CommState_Exists(), 0u) << service;
            EXPECT_FALSE(Heap_Exists(COMM_HEAP_ID)) << service;
            // Goes on for a few updates, since a link that had been started anyway might show only
            // later.
            for (u32 frame = 0; frame < 5; frame++) {
                Comm_Update();
            }
            EXPECT_EQ(CommWireless_Exists(), 0u) << service;
            EXPECT_FALSE(Comm_IsLinkActive()) << service;
        }
    }
}

// The online library's errors reach the link error screen's kind: any error
// for the web client and mail settings, which take it (a fatal one stays);
// only one that ends online play for the gift download. Mail settings and
// the download show the second kind of screen.
TEST_F(CommStateTest, TheOnlineLibrarysErrorsBecomeLinkErrorsByService)
{
    struct Case {
        void (*hold)(SaveData *);
        u32 errorClass;
        u32 kind;
        u32 left; // the class still held afterwards
    };
    // The same class has different outcomes by service. Class 6 gives the web client kind 1 and is
    // taken, so 0 is left, while the download ignores it and leaves 6. Class 9 is reported by both
    // and stays held.
    const Case cases[] = {
        { CommState_HoldForWeb, 0, 0, 0 },
        { CommState_HoldForWeb, 6, 1, 0 },
        { CommState_HoldForMail, 16, 2, 0 },
        { CommState_HoldForDownload, 6, 0, 6 },
        { CommState_HoldForDownload, 1, 2, 1 },
        { CommState_HoldForDownload, 9, 2, 9 },
        { CommState_HoldForWeb, 9, 1, 9 },
    };
    for (const Case &c : cases) {
        // The context and the library's error both have to go before each case: an error kind once
        // recorded stays, and a fatal class is not removed by being reported.
        CommState_Destroy();
        HLXi_ResetErrorForTests();
        c.hold(nullptr);
        HLXi_SetError(c.errorClass, -20000);
        // A single update is enough to carry the library's error over to the link error.
        Comm_Update();
        EXPECT_EQ(CommState_GetErrorKind(), c.kind) << c.errorClass;
        EXPECT_EQ(HLX_GetLastError(nullptr, nullptr), c.left) << c.errorClass;
        CommState_ReleaseHold();
    }
    // The library's error is global, so one left here would reach the tests that run later.
    HLXi_ResetErrorForTests();
}

TEST_F(CommStateTest, TheOnlineErrorRecordKeepsCodesNegatedBut25And26)
{
    // Filled with ones so that the 0 read back without a context shows that the call wrote to the
    // record.
    s32 record[3] = { 1, 1, 1 };
    CommState_GetOnlineErrorRecord(record);
    EXPECT_EQ(record[0], 0);
    CommState_HoldForWeb(nullptr);
    for (s32 code : { 20101, 25, 26, -7 }) {
        CommState_SetOnlineError(code, 3, 6);
        CommState_GetOnlineErrorRecord(record);
        // 20101 is kept as -20101 and -7 as 7, so the sign is turned and not forced to minus; 25
        // and 26 stay as they are. The other two values are stored unchanged.
        EXPECT_EQ(record[0], code == 25 || code == 26 ? code : -code) << code;
        EXPECT_EQ(record[1], 3);
        EXPECT_EQ(record[2], 6);
    }
    CommState_ReleaseHold();
}
