// The plaza's main-channel messages through the client's dispatch: the talk
// between two visitors from both sides, the news senders' layouts, news,
// item-use and ride messages received, and peers sending anything.
#include "game/plaza_lobby/system/lobby_talk.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "lobby/lobby.h"
#include "support/assert_counter.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One outgoing message as the tap saw it. The bytes are a copy, so a record stays valid after the
// sender's buffer is gone.
struct Sent {
    s32 userId;
    u32 kind;
    std::vector<u8> bytes;
};

// Global because the tap is a plain function and cannot reach the fixture. SetUp empties it for
// each test, and a test that causes a send it does not examine has to clear it before the next
// TakeSent, which expects exactly one entry.
std::vector<Sent> gSent;

void Tap(s32 userId, u32 kind, const u8 *bytes, u32 size)
{
    gSent.push_back({ userId, kind, std::vector<u8>(bytes, bytes + size) });
}

// Builds the four-byte talk payload: the value, then the state, each with its low byte first.
// TalkBytes(41, 2) gives 41, 0, 2, 0. In an answer the value is 1 to accept and 0 to decline, and
// the state is 2 in both.
std::vector<u8> TalkBytes(s16 value, s16 state)
{
    const u16 v = static_cast<u16>(value);
    const u16 s = static_cast<u16>(state);
    return { static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(s), static_cast<u8>(s >> 8) };
}

// Builds a news message: four user ids of four bytes each, low byte first, then count, sub-kind,
// value and activity at offsets 16 to 19. User 700 (0x2BC) becomes BC 02 00 00, and -1 becomes
// four FF bytes.
std::vector<u8> NewsBytes(std::vector<s32> users, u8 count, u8 subKind, u8 value, u8 activity)
{
    std::vector<u8> out(LOBBY_NEWS_MESSAGE_SIZE, 0);
    // Exactly four ids are written whatever the list's length: missing ones become 0. The list is
    // a by-value copy, so the caller's own stays as it was.
    users.resize(4, 0);
    for (u32 i = 0; i < 4; i++) {
        const u32 u = static_cast<u32>(users[i]);
        for (u32 b = 0; b < 4; b++) {
            out[4 * i + b] = static_cast<u8>(u >> (8 * b));
        }
    }
    out[16] = count;
    out[17] = subKind;
    out[18] = value;
    out[19] = activity;
    return out;
}

// The struct is handed over as raw bytes, so it is zeroed first to give padding and unset fields a
// fixed content.
LobbyProfile PeerProfile(u8 status = 1)
{
    LobbyProfile profile;
    std::memset(&profile, 0, sizeof profile);
    const u16 name[] = { 'P', 'e', 'e', 'r', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.language = 2;
    profile.item = 3;
    profile.status = status;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// Runs one lobby with two visitors. Incoming traffic goes through the library callbacks and
// outgoing traffic is read back through the tap, so a test sees both ends of the dispatch without
// a network.
class LobbyTalkTest : public ::testing::Test {
protected:
    // Slots follow the order of entry in SetUp. The LobbySystem calls take a slot (0 or 1), while
    // Receive and the recorded messages use these user ids.
    static constexpr s32 kPeerA = 700; // slot 0
    static constexpr s32 kPeerB = 701; // slot 1
    // Never entered, so it has no slot in the room.
    static constexpr s32 kStranger = 999;

    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        // One entry more than the index, so that the entry LOBBY_UNKNOWN_NAME_ENTRY itself exists
        // in the bank.
        std::vector<test::Codes> names(LOBBY_UNKNOWN_NAME_ENTRY + 1, test::GameText("Someone"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { LOBBY_UNKNOWN_NAME_BANK, test::BuildMessageBank(names, 0x2B1) } });
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        cb_ = LobbyClient_GetLibraryCallbacks();
        gSent.clear();
        LobbySystem_SetMessageTap(Tap);
        // A has to enter before B, since the tests rely on A being slot 0 and B slot 1.
        Enter(kPeerA, PeerProfile());
        Enter(kPeerB, PeerProfile());
        // Incoming talk requests are declined under another status, so the tests start from the
        // free one.
        LobbySystem_SetStatus(lobby_, LOBBY_STATUS_FREE);
    }

    void TearDown() override
    {
        // The tap goes first, so nothing sent during deletion is recorded, and the heap goes last
        // because the lobby was created on it.
        LobbySystem_SetMessageTap(nullptr);
        LobbySystem_Delete(lobby_);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }

    void Enter(s32 id, const LobbyProfile &profile)
    {
        ZVQ_LobbySystemInfo info { 100, 5 };
        cb_->userEntered(id, &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }

    void Receive(s32 from, u32 kind, const std::vector<u8> &bytes)
    {
        cb_->binaryReceived(from, ZVQ_LOBBY_CHANNEL_MAIN, static_cast<int>(kind), bytes.data(),
            static_cast<u32>(bytes.size()));
    }

    // The one message sent since the last call.
    Sent TakeSent()
    {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. With nothing sent, the placeholder (user -2, kind 99) makes the
        // caller's comparisons fail instead of reading the back of an empty vector.
        EXPECT_EQ(gSent.size(), 1u);
        Sent s = gSent.empty() ? Sent { -2, 99, {} } : gSent.back();
        gSent.clear();
        return s;
    }

    // Counts by removing, so the list is empty afterwards. The limit of 100 ends the loop even if
    // a removal failed to shorten the list.
    u32 CountNews()
    {
        u32 n = 0;
        while (LobbyNews_GetFirstItem(LobbySystem_GetNews(lobby_)) != nullptr && n < 100) {
            LobbyNews_RemoveFirst(LobbySystem_GetNews(lobby_));
            n++;
        }
        return n;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    const ZVQ_LobbyCallbacks *cb_ = nullptr;
};

// Follows the requester's states: 1 after asking, 2 once accepted, 3 after sending its own turn,
// and 2 again when the partner's turn arrives.
TEST_F(LobbyTalkTest, ARequesterTalksTurnsAndEndsAndTheTimerRunsOnlyWhileWaiting)
{
    // The partner is slot 1, so that the answer from A below comes from a listed visitor who is
    // not the partner.
    ASSERT_EQ(LobbySystem_RequestTalk(lobby_, 1), 1u);
    Sent s = TakeSent();
    EXPECT_EQ(s.userId, kPeerB);
    EXPECT_EQ(s.kind, LOBBY_MESSAGE_TALK_REQUEST);
    EXPECT_EQ(s.bytes, TalkBytes(0, 1));
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 1u);
    EXPECT_EQ(LobbySystem_IsTalkResponder(lobby_), 0u);
    EXPECT_EQ(LobbySystem_RequestTalk(lobby_, 0), 0u); // one talk at a time
    EXPECT_TRUE(gSent.empty());

    // Someone else's answer is not the partner's.
    Receive(kPeerA, LOBBY_MESSAGE_TALK_ANSWER, TalkBytes(1, 2));
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 1u);
    LobbySystem_Update(lobby_);
    EXPECT_EQ(LobbySystem_GetTalkWaitFrames(lobby_), 1u);
    Receive(kPeerB, LOBBY_MESSAGE_TALK_ANSWER, TalkBytes(1, 2));
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 2u);
    EXPECT_EQ(LobbySystem_IsFirstTalk(lobby_), 1u);
    LobbySystem_Update(lobby_);
    // The count keeps its value of 1 after the answer; it is neither advanced nor cleared.
    EXPECT_EQ(LobbySystem_GetTalkWaitFrames(lobby_), 1u); // stopped

    LobbySystem_SendTalkTurn(lobby_, 7);
    s = TakeSent();
    EXPECT_EQ(s.kind, LOBBY_MESSAGE_TALK_TURN);
    EXPECT_EQ(s.bytes, TalkBytes(7, 3));
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 3u);
    Receive(kPeerB, LOBBY_MESSAGE_TALK_TURN, TalkBytes(41, 2));
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 2u);
    EXPECT_EQ(LobbySystem_GetTalkValue(lobby_), 41u);

    EXPECT_EQ(LobbySystem_EndTalk(lobby_), 1u);
    s = TakeSent();
    EXPECT_EQ(s.kind, LOBBY_MESSAGE_TALK_END);
    // The end message carries 7, the last value this side sent, not the 41 it received, together
    // with state 0.
    EXPECT_EQ(s.bytes, TalkBytes(7, 0));
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 0u);
    EXPECT_EQ(LobbySystem_EndTalk(lobby_), 0u);
}

// After 899 updates the talk still waits. Two more make 901, yet the count reads 900, so it stops
// at the limit instead of running on.
TEST_F(LobbyTalkTest, NineHundredFramesWithoutAnAnswerEndTheTalk)
{
    ASSERT_EQ(LobbySystem_RequestTalk(lobby_, 0), 1u);
    for (u32 i = 0; i < 899; i++) {
        LobbySystem_Update(lobby_);
    }
    EXPECT_EQ(LobbySystem_IsTalkOver(lobby_), 0u);
    LobbySystem_Update(lobby_);
    LobbySystem_Update(lobby_);
    EXPECT_EQ(LobbySystem_IsTalkOver(lobby_), 1u);
    EXPECT_EQ(LobbySystem_GetTalkWaitFrames(lobby_), 900u);
}

TEST_F(LobbyTalkTest, AResponderAcceptsAndAnAbortFromThePartnerEndsTheTalk)
{
    // Marked before the request arrives, which is why IsFirstTalk reads 0 below.
    LobbySystem_MarkTalkedWith(lobby_, 0);
    Receive(kPeerA, LOBBY_MESSAGE_TALK_REQUEST, TalkBytes(0, 1));
    Sent s = TakeSent();
    EXPECT_EQ(s.userId, kPeerA);
    EXPECT_EQ(s.kind, LOBBY_MESSAGE_TALK_ANSWER);
    EXPECT_EQ(s.bytes, TalkBytes(1, 2));
    EXPECT_EQ(LobbySystem_IsTalkResponder(lobby_), 1u);
    EXPECT_EQ(LobbySystem_GetTalkPartner(lobby_), 0u);
    EXPECT_EQ(LobbySystem_IsFirstTalk(lobby_), 0u);
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 2u);

    // Out of turn: the responder may send only in state 3, so this aborts.
    LobbySystem_SendTalkTurn(lobby_, 5);
    s = TakeSent();
    // The abort carries state 4 and the value 1 left from the accepting answer; the refused 5 is
    // not sent.
    EXPECT_EQ(s.bytes, TalkBytes(1, 4));
    EXPECT_EQ(LobbySystem_IsTalkOver(lobby_), 1u);

    LobbySystem_ResetTalk(lobby_);
    Receive(kPeerA, LOBBY_MESSAGE_TALK_REQUEST, TalkBytes(0, 1));
    // Drops the accepting answer, so that the next TakeSent finds only the turn.
    gSent.clear();
    Receive(kPeerA, LOBBY_MESSAGE_TALK_TURN, TalkBytes(9, 3));
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 3u);
    LobbySystem_SendTalkTurn(lobby_, 12);
    // The responder's states mirror the requester's: it sends in state 3, and its turn carries
    // state 2.
    EXPECT_EQ(TakeSent().bytes, TalkBytes(12, 2));
    // An end from the responder's side is the requester's to send.
    EXPECT_EQ(LobbySystem_EndTalk(lobby_), 1u);
    EXPECT_TRUE(gSent.empty());
    // EndTalk returned 1 but sent nothing, and the talk goes on until the partner's message closes
    // it.
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 1u);
    Receive(kPeerA, LOBBY_MESSAGE_TALK_TURN, TalkBytes(12, 4));
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 0u);
    // The talk is no longer running, but the state stays at 4, so IsTalkOver can still report the
    // end.
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 4u);
    EXPECT_EQ(LobbySystem_IsTalkOver(lobby_), 1u);
}

// Each row breaks one condition. Where the request itself is not at fault it carries the valid
// state 1, so only the prepared condition can cause the decline.
TEST_F(LobbyTalkTest, RequestsAreDeclinedByTheirConditions)
{
    struct Case {
        const char *what;
        void (*prepare)(LobbySystem *);
        s16 state;
    };
    const Case cases[] = {
        { "own status not free", [](LobbySystem *l) { LobbySystem_SetStatus(l, 5); }, 1 },
        { "request state not 1", [](LobbySystem *) {}, 2 },
        { "a talk already runs", [](LobbySystem *l) { LobbySystem_RequestTalk(l, 1); }, 1 },
        { "six talks counted",
            [](LobbySystem *l) {
                // Seven counts for a limit of six: the check after the loop reads 6, so the
                // counter stops there.
                for (u32 i = 0; i < 7; i++) {
                    LobbySystem_CountTalkWith(l, 0);
                }
            },
            1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous row left behind, such as the status 5 of the first one.
        LobbySystem_SetStatus(lobby_, LOBBY_STATUS_FREE);
        LobbySystem_ResetTalk(lobby_);
        c.prepare(lobby_);
        gSent.clear();
        // A decline must not disturb a talk that is already running, so the role is compared with
        // its value from before the request.
        const u32 roleBefore = lobby_->talk.role;
        Receive(kPeerA, LOBBY_MESSAGE_TALK_REQUEST, TalkBytes(0, c.state));
        Sent s = TakeSent();
        EXPECT_EQ(s.userId, kPeerA);
        EXPECT_EQ(s.bytes, TalkBytes(0, 2));
        EXPECT_EQ(lobby_->talk.role, roleBefore);
    }
    EXPECT_EQ(lobby_->talk.talkCounts[0], 6);
}

// The crossing request is declined while the own one stays open. The partner's decline then closes
// that one too, leaving this side at state 0.
TEST_F(LobbyTalkTest, BothRequestingInOneFrameDeclineEachOtherAndReset)
{
    ASSERT_EQ(LobbySystem_RequestTalk(lobby_, 0), 1u);
    gSent.clear();
    Receive(kPeerA, LOBBY_MESSAGE_TALK_REQUEST, TalkBytes(0, 1));
    EXPECT_EQ(TakeSent().bytes, TalkBytes(0, 2));
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 1u);
    Receive(kPeerA, LOBBY_MESSAGE_TALK_ANSWER, TalkBytes(0, 2));
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 0u);
    EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 0u);
}

TEST_F(LobbyTalkTest, TheCountReturnsToZeroWhenThePlayerLeavesOrEntersAnAttraction)
{
    // Six is the count at which a request is declined, so both visitors start at the limit.
    for (u32 i = 0; i < 6; i++) {
        LobbySystem_CountTalkWith(lobby_, 0);
        LobbySystem_CountTalkWith(lobby_, 1);
    }
    const LobbyProfile atClock = PeerProfile(7);
    const LobbyProfile talking = PeerProfile(9);
    // Status 7 clears the count, while status 9 below leaves it at 6.
    cb_->profileChanged(kPeerA, reinterpret_cast<const u8 *>(&atClock), sizeof atClock);
    EXPECT_EQ(lobby_->talk.talkCounts[0], 0);
    cb_->profileChanged(kPeerB, reinterpret_cast<const u8 *>(&talking), sizeof talking);
    EXPECT_EQ(lobby_->talk.talkCounts[1], 6);
    cb_->userLeft(kPeerB);
    EXPECT_EQ(lobby_->talk.talkCounts[1], 0);
    // Slot 0 is free to talk again.
    Receive(kPeerA, LOBBY_MESSAGE_TALK_REQUEST, TalkBytes(0, 1));
    // Value 1 accepts; with the count still at six the answer would have carried 0.
    EXPECT_EQ(TakeSent().bytes, TalkBytes(1, 2));
}

TEST_F(LobbyTalkTest, NewsSendersLayTheirMessagesOutByteByByte)
{
    // Slot 30 has no visitor and is sent as id -1. All four ids are written although the count
    // passed is 2.
    const u8 slots[4] = { 1, 0, 30, 0 };
    LobbySystem_SendActivityNews(lobby_, 3, 2, slots, 1);
    Sent s = TakeSent();
    EXPECT_EQ(s.userId, -1);
    EXPECT_EQ(s.kind, LOBBY_MESSAGE_NEWS);
    // The last argument sets the top bit of the activity byte: 0x80 with activity 3 gives 0x83.
    EXPECT_EQ(s.bytes, NewsBytes({ kPeerB, kPeerA, -1, kPeerA }, 2, 3, 0, 0x83));
    struct Case {
        u32 activity;
        u8 subKind;
    };
    for (const Case c : { Case { 0, 2 }, Case { 2, 2 }, Case { 4, 3 }, Case { 5, 4 }, Case { 6, 5 } }) {
        LobbySystem_SendActivityNews(lobby_, c.activity, 1, slots, 0);
        s = TakeSent();
        EXPECT_EQ(s.bytes[17], c.subKind) << c.activity;
        EXPECT_EQ(s.bytes[19], c.activity);
    }
    // Activity 7 has no sub-kind, so nothing is sent.
    LobbySystem_SendActivityNews(lobby_, 7, 1, slots, 0);
    EXPECT_TRUE(gSent.empty());

    LobbySystem_SendPairNews(lobby_, 0, 1);
    EXPECT_EQ(TakeSent().bytes, NewsBytes({ kPeerA, kPeerB }, 2, 0, 0, 0));
    // The slots are passed as 1, 0 but the message lists A before B, so argument order is not
    // message order here.
    LobbySystem_SendPairValueNews(lobby_, 1, 0, 12);
    EXPECT_EQ(TakeSent().bytes, NewsBytes({ kPeerA, kPeerB }, 2, 1, 12, 0));
    LobbySystem_SendItemUse(lobby_, 26);
    s = TakeSent();
    EXPECT_EQ(s.kind, LOBBY_MESSAGE_ITEM_USE);
    EXPECT_EQ(s.bytes, (std::vector<u8> { 26, 0, 0, 0 }));
    LobbySystem_SendRideBoard(lobby_);
    EXPECT_EQ(TakeSent().kind, LOBBY_MESSAGE_RIDE_BOARD);
    LobbySystem_SendRideTrigger(lobby_);
    EXPECT_EQ(TakeSent().bytes, (std::vector<u8>(4, 0)));
}

TEST_F(LobbyTalkTest, NewsIsPostedByItsSubKindAndCount)
{
    struct Case {
        const char *what;
        std::vector<s32> users;
        u8 count, subKind, value, activity;
        u32 posted;
        u32 type;
    };
    // Rows that post nothing have type 0, which is not compared. Ids a row leaves out are sent as
    // 0, so "board count 8" passes with a single real user.
    const Case cases[] = {
        { "pair", { kPeerA, kPeerB }, 2, 0, 0, 0, 1, LOBBY_NEWS_PAIR },
        { "pair count 3", { kPeerA, kPeerB }, 3, 0, 0, 0, 0, 0 },
        { "pair with a stranger", { kPeerA, kStranger }, 2, 0, 0, 0, 0, 0 },
        { "pair item", { kPeerA, kPeerB }, 2, 1, 4, 0, 1, LOBBY_NEWS_PAIR_ITEM },
        { "pair item 27", { kPeerA, kPeerB }, 2, 1, 27, 0, 0, 0 },
        // Without the flag only the first user is converted: strangers after it pass.
        { "minigame no flag", { kPeerA, kStranger, kStranger }, 3, 2, 0, 1, 1, LOBBY_NEWS_MINIGAME },
        { "minigame flag", { kPeerA, kStranger, kStranger }, 3, 2, 0, 0x81, 0, 0 },
        { "minigame count 0", { kPeerA }, 0, 2, 0, 1, 0, 0 },
        { "minigame count 5", { kPeerA }, 5, 2, 0, 1, 0, 0 },
        { "board count 8", { kPeerA }, 8, 3, 0, 3, 1, LOBBY_NEWS_BOARD },
        { "board count 9", { kPeerA }, 9, 3, 0, 3, 0, 0 },
        { "board activity 6", { kPeerA }, 1, 3, 0, 6, 0, 0 },
        { "clock", { kPeerA, kPeerB }, 2, 4, 0, 5, 1, LOBBY_NEWS_WORLD_CLOCK },
        { "news board", { kPeerB }, 1, 5, 0, 6, 1, LOBBY_NEWS_NEWS_BOARD },
        { "sub-kind 6", { kPeerA }, 1, 6, 0, 0, 0, 0 },
        { "sub-kind 7", { kPeerA }, 1, 7, 0, 0, 0, 0 },
        { "result", { kPeerA, kPeerB }, 2, 8, 0, 2, 1, LOBBY_NEWS_MINIGAME_RESULT },
        { "result game 3", { kPeerA, kPeerB }, 2, 8, 0, 3, 0, 0 },
        { "sub-kind 9", { kPeerA }, 1, 9, 0, 0, 0, 0 },
        { "sub-kind 255", { kPeerA }, 1, 255, 0, 0, 0, 0 },
    };
    // Removes whatever SetUp left in the list, so the first row starts from an empty one.
    CountNews();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // B sends every row, even news about A, so the slot checked below must come from the
        // message and not from the sender.
        Receive(kPeerB, LOBBY_MESSAGE_NEWS, NewsBytes(c.users, c.count, c.subKind, c.value, c.activity));
        const LobbyNewsItem *item = LobbyNews_GetFirstItem(LobbySystem_GetNews(lobby_));
        if (c.posted != 0) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->type, c.type);
            EXPECT_EQ(item->slots[0], c.users[0] == kPeerA ? 0 : 1);
        }
        // Also empties the list for the next row, which is why the item is examined before this.
        EXPECT_EQ(CountNews(), c.posted);
    }
}

TEST_F(LobbyTalkTest, ItemUseAndRideMessagesActForTheSender)
{
    // The mark is set for the sender even with item 99, and it lasts until the next update.
    Receive(kPeerB, LOBBY_MESSAGE_ITEM_USE, { 99, 0, 0, 0 });
    EXPECT_EQ(LobbySystem_HasUsedItem(lobby_, 1), 1u);
    EXPECT_EQ(LobbySystem_HasUsedItem(lobby_, 0), 0u);
    LobbySystem_Update(lobby_);
    EXPECT_EQ(LobbySystem_HasUsedItem(lobby_, 1), 0u);
    EXPECT_EQ(LobbySystem_HasUsedItem(lobby_, 20), 0u);

    lobby_->rides.enabled = 1;
    Receive(kPeerA, LOBBY_MESSAGE_RIDE_BOARD, { 0, 0, 0, 0 });
    const s32 seat = LobbyRides_FindSeat(lobby_, 0);
    ASSERT_GE(seat, 0);
    // A second board message from a seated player changes nothing.
    Receive(kPeerA, LOBBY_MESSAGE_RIDE_BOARD, { 0, 0, 0, 0 });
    EXPECT_EQ(LobbyRides_FindSeat(lobby_, 0), seat);
    // Counts the seats held by slot 0, since FindSeat returns a single seat and would not reveal a
    // second one.
    u32 held = 0;
    for (s32 holder : lobby_->rides.seatHolder) {
        held += holder == 0 ? 1 : 0;
    }
    EXPECT_EQ(held, 1u);
    Receive(kPeerA, LOBBY_MESSAGE_RIDE_TRIGGER, { 0, 0, 0, 0 });
    EXPECT_EQ(LobbyRides_IsSeatTriggered(lobby_, static_cast<u32>(seat)), 1u);
}

TEST_F(LobbyTalkTest, HostilePeersGetDefinedResults)
{
    test::AssertCounter asserts;
    // Every kind at every length up to 24 bytes of noise, from a listed
    // peer and from a stranger; talk states over the whole 16-bit range.
    std::vector<u8> noise(24);
    for (u32 kind = 0; kind < 12; kind++) {
        for (u32 length = 0; length <= noise.size(); length++) {
            for (u32 i = 0; i < length; i++) {
                // Computed rather than random, so a failure repeats exactly: kind 1, length 2,
                // index 1 gives 37 + 22 + 101 = 160.
                noise[i] = static_cast<u8>(kind * 37 + length * 11 + i * 101);
            }
            // A vector of exactly this length, so a read past the message leaves the buffer
            // instead of landing in older noise.
            const std::vector<u8> bytes(noise.begin(), noise.begin() + length);
            Receive(kPeerA, kind, bytes);
            Receive(kStranger, kind, bytes);
        }
    }
    // The noise may have left a talk in any state, and a request is refused while one runs.
    LobbySystem_ResetTalk(lobby_);
    ASSERT_EQ(LobbySystem_RequestTalk(lobby_, 0), 1u);
    Receive(kPeerA, LOBBY_MESSAGE_TALK_ANSWER, TalkBytes(1, 2));
    // Starts at 5 because 0 to 4 are the states the talk uses. Each value beyond them must act
    // like an abort and leave state 4.
    for (s32 state = 5; state <= 32767; state += 97) {
        // The previous pass ended the talk, so role and state are put back by hand instead of
        // repeating the request and answer.
        lobby_->talk.role = 1;
        lobby_->talk.state = 2;
        Receive(kPeerA, LOBBY_MESSAGE_TALK_TURN, TalkBytes(3, static_cast<s16>(state)));
        EXPECT_EQ(LobbySystem_GetTalkState(lobby_), 4u);
        EXPECT_EQ(LobbySystem_IsTalking(lobby_), 0u);
    }
    // Nothing is checked per message; the loop only has to run through every count with every
    // third sub-kind, and the casts wrap the value and activity to a byte.
    for (u32 count = 0; count < 256; count++) {
        for (u32 subKind = 0; subKind < 256; subKind += 3) {
            Receive(kPeerB, LOBBY_MESSAGE_NEWS,
                NewsBytes({ kPeerA, kPeerB, kStranger, -1 }, static_cast<u8>(count), static_cast<u8>(subKind),
                    static_cast<u8>(count * 7), static_cast<u8>(subKind * 5)));
        }
    }
    CountNews();
    // A stranger's messages never reach the handlers.
    lobby_->talk = {};
    Receive(kStranger, LOBBY_MESSAGE_TALK_REQUEST, TalkBytes(0, 1));
    Receive(kStranger, LOBBY_MESSAGE_ITEM_USE, { 1, 0, 0, 0 });
    EXPECT_EQ(LobbySystem_IsTalking(lobby_), 0u);
    gSent.clear();
    // Slots outside the room read their empty values.
    EXPECT_EQ(LobbySystem_RequestTalk(lobby_, 20), 0u);
    // Slot 5 is empty, as only 0 and 1 were filled in SetUp.
    EXPECT_EQ(LobbySystem_RequestTalk(lobby_, 5), 0u);
    LobbySystem_CountTalkWith(lobby_, 20);
    LobbySystem_MarkTalkedWith(lobby_, 32);
    // Compared as a whole, so marking index 32 must not set a mark for some other slot either.
    EXPECT_EQ(lobby_->talk.talkedWith, 0u);
    EXPECT_TRUE(gSent.empty());
}

} // namespace
