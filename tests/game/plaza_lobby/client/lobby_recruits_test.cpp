// The minigame recruits of the lobby client: the 68-byte record, start,
// join, close and stop with the library and the peer match in between,
// the timers by frame and by the server clock, records and endings from
// peers (the earlier start wins) and hostile records. The library and the
// match are fakes that log what they were asked; the library's own user
// is -1 (no service runs).
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = 104;
// GetRecruitOwner gives this for a recruit started here, while recruits from peers give the id
// they entered with, 50 or 51 in these tests.
constexpr s32 kOwn = -1;

// Both the script and the log of the fake library and match: tests set startResult and peers, the
// fakes fill in the rest. matchHost starts at 9 so that neither a host (1) nor a joining player
// (0) can be mistaken for a match that was never asked for.
struct Fake {
    s32 startResult = 0;
    std::vector<std::vector<u8>> updates;
    u32 stops = 0;
    std::string matchKey;
    u32 matchLimit = 0;
    u32 matchHost = 9;
    u32 matchSeconds = 0;
    u32 matchStarts = 0;
    void (*closed)(u32, void *) = nullptr;
    u32 peers = 0;
};
// Global because the ops are plain functions without a context pointer. SetUp resets it, so no
// test sees the log of the one before.
Fake gFake;

// Plays the library filling in the match key. The key is written only on success; the 7 bytes are
// the six characters of "M7_123" and their end.
s32 FakeStart(u8 *record)
{
    if (gFake.startResult == 0) {
        std::memcpy(record + LOBBY_RECRUIT_KEY_AT, "M7_123", 7);
    }
    return gFake.startResult;
}

// Copies the whole record, so each published state can still be read after the call has returned.
s32 FakeUpdate(const u8 *record)
{
    gFake.updates.emplace_back(record, record + LOBBY_RECRUIT_RECORD_SIZE);
    return 0;
}

s32 FakeStop()
{
    gFake.stops++;
    return 0;
}

// Reads the key up to its terminator, so a key handed over without one would be read past its end.
// It reports success every time.
u32 FakeMatch(const char *key, u32 limit, u32 host, u32 seconds)
{
    gFake.matchKey = key;
    gFake.matchLimit = limit;
    gFake.matchHost = host;
    gFake.matchSeconds = seconds;
    gFake.matchStarts++;
    return 1;
}

// Keeps only the second callback, which tests call to play a peer leaving the match. A null is
// stored as well, which is how a test sees that the client has unregistered.
void FakeCallbacks(void (*)(s32, void *), void (*closed)(u32, void *))
{
    gFake.closed = closed;
}

u32 FakePeers()
{
    return gFake.peers;
}

// Filled by position, so the order here has to follow the members of LobbyRecruitOps.
const LobbyRecruitOps kFakeOps { FakeStart, FakeUpdate, FakeStop, FakeMatch, FakeCallbacks, FakePeers };

// These callbacks do nothing: the tests read the client's state through its getters, so what it
// reports here can be dropped.
void Nothing(s32, const u8 *, void *, u32) {}
void NothingLeft(s32, void *) {}
void NothingProfile(s32, const u8 *, void *) {}
void NothingEvent(u32, void *) {}
void NothingApproved(const u8 *, u32, void *) {}
const LobbySystemCallbacks kSystem { Nothing, NothingLeft, NothingProfile, NothingEvent, NothingApproved };

// Builds the bytes a peer would send. The defaults describe an open recruit with its owner alone
// in it and four places.
std::vector<u8> Record(u32 minigame, s64 start, u32 joined = 1, u32 limit = 4, u32 closed = 0, const char *key = "M50_1")
{
    LobbyRecruitRecord r {};
    r.minigame = minigame;
    r.peerLimit = limit;
    r.joined = joined;
    r.closed = closed;
    r.startTime = start;
    // The record starts zeroed and one byte is held back, so a longer key is still terminated.
    std::strncpy(r.matchKey, key, sizeof r.matchKey - 1);
    std::vector<u8> bytes(LOBBY_RECRUIT_RECORD_SIZE);
    LobbyRecruitRecord_Write(&r, bytes.data());
    // The writer keeps the counts as given; a peer's may be anything.
    for (u32 i = 0; i < 4; i++) {
        // Overwrites the limit at offset 4 and the joined count at offset 8, low byte first. A
        // limit of 9 becomes 9, 0, 0, 0 whatever the writer did with it.
        bytes[4 + i] = static_cast<u8>(limit >> (8 * i));
        bytes[8 + i] = static_cast<u8>(joined >> (8 * i));
    }
    return bytes;
}

class LobbyRecruitTest : public ::testing::Test {
protected:
    // The order matters: the heap has to exist before the client is created in it, and the client
    // before its callbacks, clock and users can be used. Every test begins at server time 1000
    // with users 50 and 51 in the room.
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x10000), 0);
        ASSERT_NE(LobbyClient_Create(kHeap, nullptr, 152, &kSystem, nullptr), nullptr);
        gFake = {};
        LobbyClient_SetRecruitOpsForTests(&kFakeOps);
        cb_ = LobbyClient_GetLibraryCallbacks();
        SetTime(1'000);
        Enter(50);
        Enter(51);
    }

    void TearDown() override
    {
        // Takes the fake ops out first, then deletes the client before the heap it was created in.
        LobbyClient_SetRecruitOpsForTests(nullptr);
        LobbyClient_Delete();
        Heap_Destroy(kHeap);
    }

    void Enter(s32 id)
    {
        ZVQ_LobbySystemInfo info { 10, 5 };
        // 152 bytes is the profile size the client was created with in SetUp.
        std::vector<u8> profile(152, 1);
        cb_->userEntered(id, &info, profile.data(), 152);
    }

    // Sets the server clock directly, so a test can move it apart from the frames counted by
    // LobbyClient_UpdateRecruits.
    void SetTime(s64 now) { LobbyClient_GetWork()->serverTime = now; }

    const ZVQ_LobbyCallbacks *cb_ = nullptr;
};

TEST_F(LobbyRecruitTest, TheRecordIsLittleEndianAtItsOffsetsAndReadBack)
{
    LobbyRecruitRecord r {};
    r.minigame = 2;
    r.peerLimit = 4;
    r.joined = 3;
    r.closed = 1;
    r.startTime = 0x0102030405060708;
    r.library[0] = 0xAA;
    std::strcpy(r.matchKey, "K");
    u8 bytes[LOBBY_RECRUIT_RECORD_SIZE];
    // The fill makes any byte the writer skips show up, such as the unused end of the key.
    std::memset(bytes, 0xEE, sizeof bytes);
    LobbyRecruitRecord_Write(&r, bytes);
    // Four u32 fields take offsets 0 to 15, the start time 16 to 23, and the library's bytes begin
    // at 24.
    const u8 head[] = { 2, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0xAA };
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    // The key fills the last 20 bytes, 48 to 67, and its tail has to be zeroed.
    EXPECT_EQ(bytes[48], 'K');
    EXPECT_EQ(bytes[67], 0);
    LobbyRecruitRecord back {};
    ASSERT_EQ(LobbyRecruitRecord_Read(bytes, &back), 1u);
    EXPECT_EQ(back.startTime, r.startTime);
    EXPECT_EQ(back.joined, 3u);
    EXPECT_STREQ(back.matchKey, "K");
}

TEST_F(LobbyRecruitTest, StartingPublishesTheRecordAndAsksForTheMatchAsHost)
{
    ASSERT_EQ(LobbyClient_StartRecruit(1, 4), 1u);
    EXPECT_EQ(gFake.matchKey, "M7_123");
    EXPECT_EQ(gFake.matchLimit, 4u);
    EXPECT_EQ(gFake.matchHost, 1u);
    // A fresh recruit has 1800 frames, which at 30 frames a second are 60 seconds.
    EXPECT_EQ(gFake.matchSeconds, 60u);
    EXPECT_NE(gFake.closed, nullptr);
    EXPECT_EQ(LobbyClient_HasRecruit(1), 1u);
    EXPECT_EQ(LobbyClient_GetRecruitJoined(1), 1u);
    EXPECT_EQ(LobbyClient_GetRecruitFree(1), 3u);
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(1), LOBBY_RECRUIT_FRAMES);
    EXPECT_EQ(LobbyClient_GetRecruitState(1), LOBBY_RECRUIT_STATE_OPEN);
    EXPECT_EQ(LobbyClient_IsMatching(), 1u);
    EXPECT_EQ(LobbyClient_GetActiveRecruit(), 1u);
    EXPECT_EQ(LobbyClient_GetRecruitOwner(), kOwn);
    // One recruit per minigame and one active recruit per player.
    EXPECT_EQ(LobbyClient_StartRecruit(1, 4), 0u);
    // Minigame 0 has no recruit, so only the active recruit for minigame 1 can be the reason for
    // this refusal.
    EXPECT_EQ(LobbyClient_StartRecruit(0, 4), 0u);
    EXPECT_EQ(gFake.matchStarts, 1u);

    // The owner closes it: everyone is told, it is no longer open, the free
    // places still show.
    LobbyClient_CloseRecruit();
    ASSERT_EQ(gFake.updates.size(), 1u);
    // Offset 12 is the low byte of the closed flag.
    EXPECT_EQ(gFake.updates[0][12], 1);
    EXPECT_EQ(LobbyClient_IsRecruitClosed(), 1u);
    EXPECT_EQ(LobbyClient_IsRecruitOpen(1), 0u);
    EXPECT_EQ(LobbyClient_GetRecruitFree(1), 3u);
    EXPECT_EQ(LobbyClient_GetRecruitState(1), LOBBY_RECRUIT_STATE_CLOSED);

    LobbyClient_StopRecruit();
    EXPECT_EQ(gFake.stops, 1u);
    EXPECT_EQ(LobbyClient_HasRecruit(1), 0u);
    EXPECT_EQ(LobbyClient_IsMatching(), 0u);
    // Stopping removes the record; the reset then unregisters the callback and leaves no active
    // recruit, so the same minigame can be started again.
    LobbyClient_ResetMatch();
    EXPECT_EQ(gFake.closed, nullptr);
    EXPECT_EQ(LobbyClient_GetActiveRecruit(), LOBBY_RECRUIT_NONE);
    EXPECT_EQ(LobbyClient_StartRecruit(1, 4), 1u);
}

TEST_F(LobbyRecruitTest, ARefusedStartLeavesNoRecruit)
{
    test::AssertCounter asserts;
    // Any result but 0 makes FakeStart leave the key unwritten, and the client must then not go on
    // to the match.
    gFake.startResult = ZVQ_LOBBY_NOT_NOW;
    EXPECT_EQ(LobbyClient_StartRecruit(0, 4), 0u);
    EXPECT_EQ(LobbyClient_HasRecruit(0), 0u);
    EXPECT_EQ(LobbyClient_IsMatching(), 0u);
    EXPECT_EQ(LobbyClient_GetActiveRecruit(), LOBBY_RECRUIT_NONE);
    EXPECT_EQ(gFake.matchStarts, 0u);
    EXPECT_GE(asserts.count(), 1);
}

TEST_F(LobbyRecruitTest, JoiningTakesThePeersKeyAndTimeNotAsHostAndAClosedOneCannotBeJoined)
{
    // Started at 990 with the clock at 1000: 10 seconds are gone, 1800 - 300 = 1500 frames are
    // left, and the match gets 50 seconds.
    cb_->recruitReceived(50, Record(0, 1'000 - 10).data());
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(0), 1'500u);
    ASSERT_EQ(LobbyClient_JoinRecruit(0), 1u);
    EXPECT_EQ(gFake.matchKey, "M50_1");
    EXPECT_EQ(gFake.matchHost, 0u);
    EXPECT_EQ(gFake.matchSeconds, 50u);
    EXPECT_EQ(LobbyClient_IsMatching(), 0u);
    EXPECT_EQ(LobbyClient_GetRecruitOwner(), 50);
    // A joined player's stop leaves the owner's record alone.
    LobbyClient_StopRecruit();
    EXPECT_EQ(gFake.stops, 0u);
    EXPECT_EQ(LobbyClient_HasRecruit(0), 1u);
    // The owner's close reaches the joined player.
    cb_->recruitReceived(50, Record(0, 1'000 - 10, 2, 4, 1).data());
    EXPECT_EQ(LobbyClient_IsRecruitClosed(), 1u);
    // Without the reset, the next join could be refused for the recruit still active rather than
    // for the closed flag.
    LobbyClient_ResetMatch();
    EXPECT_EQ(LobbyClient_JoinRecruit(0), 0u) << "closed";
    EXPECT_EQ(LobbyClient_JoinRecruit(1), 0u) << "missing";
    // Joining with less than a second left still gives the match a second.
    cb_->recruitReceived(51, Record(2, 1'000 - 30).data());
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(2), 900u);
    // 900 - 880 leaves 20 frames, which would round down to 0 seconds.
    for (u32 i = 0; i < 880; i++) {
        LobbyClient_UpdateRecruits();
    }
    ASSERT_EQ(LobbyClient_GetRecruitTimeLeft(2), 20u);
    ASSERT_EQ(LobbyClient_JoinRecruit(2), 1u);
    EXPECT_EQ(gFake.matchSeconds, 1u);
}

// The time left loses one frame per update and is cut further when the server clock allows less.
// The clock alone never takes it below 900 frames.
TEST_F(LobbyRecruitTest, TimeLeftFollowsTheFrameAndTheServerClock)
{
    struct Case {
        s64 start;
        u32 onArrival;
        u32 afterOneFrame;
    };
    // With the lowest start, a plain now minus start would overflow s64.
    constexpr s64 kMin = std::numeric_limits<s64>::min();
    constexpr s64 kMax = std::numeric_limits<s64>::max();
    // A start 45 seconds ago would leave 450 frames but counts as 30 seconds ago, so 900 remain.
    // The lowest s64 ends at the same floor, the highest counts as now.
    const Case cases[] = {
        { 1'000, 1'800, 1'799 },
        { 1'000 - 10, 1'500, 1'499 },
        { 1'000 - 30, 900, 899 },
        { 1'000 - 45, 900, 899 },
        { 1'000 + 5'000, 1'800, 1'799 }, // a start in the future counts as now
        { kMin, 900, 899 },
        { kMax, 1'800, 1'799 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        cb_->recruitReceived(50, Record(0, c.start).data());
        EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(0), c.onArrival);
        LobbyClient_UpdateRecruits();
        EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(0), c.afterOneFrame);
        // Ended by its owner, so each case begins without a record.
        cb_->recruitEnded(50, Record(0, c.start).data());
        ASSERT_EQ(LobbyClient_HasRecruit(0), 0u);
    }
    // The clock moving on cuts the time left even when frames were slow.
    cb_->recruitReceived(50, Record(1, 1'000).data());
    // Ten seconds pass in a single frame: the result is 1500, not 1799.
    SetTime(1'010);
    LobbyClient_UpdateRecruits();
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(1), 1'500u);
    // 40 seconds would leave 600 frames, but the clock's cut stops at 900.
    SetTime(1'040);
    LobbyClient_UpdateRecruits();
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(1), 900u);
    // More frames than are left: the count must rest at 0 and not wrap.
    for (u32 i = 0; i < 1'000; i++) {
        LobbyClient_UpdateRecruits();
    }
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(1), 0u);
}

TEST_F(LobbyRecruitTest, TwoRecruitsForOneMinigameTheEarlierStartWins)
{
    struct Case {
        s64 otherStart;
        bool ownKept;
    };
    // The own recruit starts at 1000, the server time set in SetUp. On a tie the own one gives
    // way.
    const Case cases[] = { { 999, false }, { 1'000, false }, { 1'001, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.otherStart);
        gFake = {};
        ASSERT_EQ(LobbyClient_StartRecruit(2, 4), 1u);
        // This key differs from the fake library's and from the default, so the join below shows
        // whose record was kept.
        cb_->recruitReceived(51, Record(2, c.otherStart, 1, 4, 0, "M51_9").data());
        if (c.ownKept) {
            EXPECT_EQ(LobbyClient_IsMatchEnded(), 0u);
            EXPECT_EQ(LobbyClient_IsMatching(), 1u);
            EXPECT_EQ(LobbyClient_GetRecruitOwner(), kOwn);
            LobbyClient_StopRecruit();
            LobbyClient_ResetMatch();
            continue;
        }
        // Losing ends the own match and stops the own recruit at the library once, and the peer's
        // record takes its place.
        EXPECT_EQ(LobbyClient_IsMatchEnded(), 1u);
        EXPECT_EQ(LobbyClient_IsMatching(), 0u);
        EXPECT_EQ(gFake.stops, 1u);
        EXPECT_EQ(LobbyClient_GetRecruitOwner(), 51) << "the other's record is stored";
        LobbyClient_ResetMatch();
        ASSERT_EQ(LobbyClient_JoinRecruit(2), 1u);
        EXPECT_EQ(gFake.matchKey, "M51_9");
        LobbyClient_ResetMatch();
        // Empties the minigame's record, otherwise the next case could not start its own.
        cb_->recruitEnded(51, Record(2, c.otherStart).data());
        ASSERT_EQ(LobbyClient_HasRecruit(2), 0u);
    }
}

TEST_F(LobbyRecruitTest, EndingsComeOnlyFromTheOwnerAndALeavingOwnerEndsHisRecruits)
{
    cb_->recruitReceived(50, Record(0, 1'000).data());
    cb_->recruitReceived(51, Record(1, 1'000).data());
    // A second owner's record for a live recruit is not taken.
    cb_->recruitReceived(51, Record(0, 900, 3).data());
    EXPECT_EQ(LobbyClient_GetRecruitJoined(0), 1u);
    ASSERT_EQ(LobbyClient_JoinRecruit(0), 1u);
    cb_->recruitEnded(51, Record(0, 1'000).data());
    EXPECT_EQ(LobbyClient_HasRecruit(0), 1u);
    EXPECT_EQ(LobbyClient_IsMatchEnded(), 0u);
    cb_->recruitEnded(50, Record(0, 1'000).data());
    EXPECT_EQ(LobbyClient_HasRecruit(0), 0u);
    EXPECT_EQ(LobbyClient_IsMatchEnded(), 1u);
    LobbyClient_ResetMatch();
    ASSERT_EQ(LobbyClient_JoinRecruit(1), 1u);
    cb_->userLeft(51);
    EXPECT_EQ(LobbyClient_HasRecruit(1), 0u);
    EXPECT_EQ(LobbyClient_IsMatchEnded(), 1u);
}

TEST_F(LobbyRecruitTest, TheMatchClosingStopsTheOwnersRecruitOrEndsAJoinedOne)
{
    ASSERT_EQ(LobbyClient_StartRecruit(0, 4), 1u);
    ASSERT_NE(gFake.closed, nullptr);
    // For the owner, the closing of a peer other than 0 also stops the recruit.
    gFake.closed(2, nullptr);
    EXPECT_EQ(gFake.stops, 1u);
    EXPECT_EQ(LobbyClient_HasRecruit(0), 0u);
    LobbyClient_ResetMatch();

    cb_->recruitReceived(50, Record(1, 1'000).data());
    ASSERT_EQ(LobbyClient_JoinRecruit(1), 1u);
    // The join has registered the callback again after the reset cleared it. For a joined player
    // only peer 0, the host, ends the match.
    gFake.closed(3, nullptr);
    EXPECT_EQ(LobbyClient_IsMatchEnded(), 0u) << "another joined player left";
    gFake.closed(0, nullptr);
    EXPECT_EQ(LobbyClient_IsMatchEnded(), 1u) << "the host left";
}

TEST_F(LobbyRecruitTest, ThePeerCountFromTheMatchIsPublishedAndClampedToFour)
{
    ASSERT_EQ(LobbyClient_StartRecruit(0, 4), 1u);
    struct Case {
        u32 peers;
        u32 joined;
        u32 updates;
    };
    // The cases build on each other and updates is the running total. A record goes out only when
    // the clamped count changes: 0 and 1 both mean the owner alone, 9 publishes 4, 255 then
    // changes nothing, and 3 shows that the count may also fall.
    const Case cases[] = { { 0, 1, 0 }, { 1, 1, 0 }, { 2, 2, 1 }, { 2, 2, 1 }, { 9, 4, 2 }, { 255, 4, 2 }, { 3, 3, 3 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.peers);
        gFake.peers = c.peers;
        LobbyClient_UpdateRecruits();
        EXPECT_EQ(LobbyClient_GetRecruitJoined(0), c.joined);
        EXPECT_EQ(LobbyClient_GetRecruitFree(0), 4 - c.joined);
        ASSERT_EQ(gFake.updates.size(), c.updates);
        // The first two cases publish nothing, and back() on an empty list would be undefined.
        if (c.updates != 0) {
            EXPECT_EQ(gFake.updates.back()[8], c.joined) << "the published record's count";
        }
    }
}

TEST_F(LobbyRecruitTest, HostileRecordsStayInsideTheThreeRecords)
{
    // Minigames 3-255 and beyond are dropped.
    for (u32 g = 3; g < 256; g++) {
        cb_->recruitReceived(50, Record(g, 1'000).data());
        cb_->recruitEnded(50, Record(g, 1'000).data());
    }
    cb_->recruitReceived(50, Record(0xFFFFFFFF, 1'000).data());
    for (u32 g = 0; g < 3; g++) {
        EXPECT_EQ(LobbyClient_HasRecruit(g), 0u);
    }
    // From a user not in the room, or without bytes.
    cb_->recruitReceived(77, Record(0, 1'000).data());
    LobbyClient_ReceiveRecruit(50, nullptr);
    EXPECT_EQ(LobbyClient_HasRecruit(0), 0u);
    // Joined counts 0-255 over limits 0-9: the free places never wrap.
    for (u32 limit = 0; limit < 10; limit++) {
        for (u32 joined = 0; joined < 256; joined++) {
            cb_->recruitReceived(50, Record(1, 1'000, joined, limit).data());
            // The limit is cut to 4 and the joined count to that limit: limit 9 with 200 joined
            // reads as 4 joined and 0 free, limit 0 as 0 and 0.
            const u32 kept = limit < 4 ? limit : 4;
            ASSERT_LE(LobbyClient_GetRecruitJoined(1), kept);
            ASSERT_LE(LobbyClient_GetRecruitFree(1), kept);
            ASSERT_EQ(LobbyClient_GetRecruitJoined(1) + LobbyClient_GetRecruitFree(1), kept);
        }
    }
    // A key without its end is cut inside its 20 bytes.
    std::vector<u8> open = Record(2, 1'000);
    // Overwrites all 20 key bytes, the terminator too. The client has to keep 19 and end the key
    // itself before the match reads it.
    std::memset(open.data() + LOBBY_RECRUIT_KEY_AT, 'x', LOBBY_RECRUIT_KEY_SIZE);
    cb_->recruitReceived(51, open.data());
    ASSERT_EQ(LobbyClient_JoinRecruit(2), 1u);
    EXPECT_EQ(gFake.matchKey, std::string(19, 'x'));
    // Readers of minigames past 2 read as no recruit.
    EXPECT_EQ(LobbyClient_HasRecruit(3), 0u);
    // Without a record the time left reads as the full time, not as 0.
    EXPECT_EQ(LobbyClient_GetRecruitTimeLeft(200), LOBBY_RECRUIT_FRAMES);
    EXPECT_EQ(LobbyClient_GetRecruitState(3), LOBBY_RECRUIT_STATE_NONE);
    // Counting starts here, so the one assert expected belongs to the start of a minigame out of
    // range.
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyClient_StartRecruit(3, 4), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
