// The lobby client's mirror as the library's callbacks fill it: slots,
// profiles, records, the senior user, sub-channel capacities, data
// messages and the world-place list from peers, the web downloads' errors,
// the schedule and questionnaire readers and the result mappings. No
// service runs: the library has no context, so its own user is -1.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Plays the part of the online library: the tests call the client's callback table directly and
// then read the mirror back through the client's queries. What the client passes up to the lobby
// system is written by the handlers into gHeard, so its order and content can be compared as text.
// Where a state would need a running service, a test writes it straight into the work record. The
// fixture gives a test a fresh heap, client and log, while the message counters are plain globals
// that the tests reset themselves.
constexpr u32 kHeap = 104;
constexpr u32 kProfileSize = 152;

struct Heard {
    std::vector<std::string> log;
};
Heard gHeard;

// Logs the first profile byte as a sample of the content. It is read even when the library sent no
// bytes, so the client has to hand over its own zero-filled profile.
void OnEntered(s32 id, const u8 *profile, void *, u32 own)
{
    gHeard.log.push_back("entered " + std::to_string(id) + " " + std::to_string(profile[0]) + " own "
        + std::to_string(own));
}

void OnLeft(s32 id, void *)
{
    // The user is still listed while the lobby system hears of it.
    gHeard.log.push_back("left " + std::to_string(id) + " slot " + std::to_string(LobbyClient_FindUserInRoom(id)));
}

void OnProfile(s32 id, const u8 *profile, void *)
{
    gHeard.log.push_back("profile " + std::to_string(id) + " " + std::to_string(profile[0]));
}

void OnEvent(u32 kind, void *)
{
    gHeard.log.push_back("event " + std::to_string(kind));
}

void OnApproved(const u8 *, u32 size, void *)
{
    gHeard.log.push_back("approved " + std::to_string(size));
}

const LobbySystemCallbacks kSystem { OnEntered, OnLeft, OnProfile, OnEvent, OnApproved };

class LobbyClientTest : public ::testing::Test {
protected:
    // The heap comes first because the client is created with it. The log is emptied before the
    // client exists, so it holds nothing but what this client reports.
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x10000), 0);
        gHeard = {};
        ASSERT_NE(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
        cb_ = LobbyClient_GetLibraryCallbacks();
    }

    // A test may delete and recreate the client, so its existence is checked. It has to go before
    // the heap it was created with.
    void TearDown() override
    {
        if (LobbyClient_Exists() != 0) {
            LobbyClient_Delete();
        }
        Heap_Destroy(kHeap);
    }

    // Channel 5 means a user in no sub-channel; sub-room n is channel n + 1. A fill of 0 stands
    // for the low byte of the id, so user 100 gets a profile of 100s. The profile vector is freed
    // on return, so what the tests read later has to be the client's own copy.
    void Enter(s32 id, s64 time, s32 channel = 5, u32 size = kProfileSize, u8 fill = 0)
    {
        ZVQ_LobbySystemInfo info { time, channel };
        std::vector<u8> profile(size, fill != 0 ? fill : static_cast<u8>(id));
        cb_->userEntered(id, &info, profile.data(), size);
    }

    LobbyClientWork *Work() { return LobbyClient_GetWork(); }

    const ZVQ_LobbyCallbacks *cb_ = nullptr;
};

TEST_F(LobbyClientTest, ProfilesShorterAreZeroFilledAndLongerAreCut)
{
    struct Case {
        u32 size;
        u32 kept;
    };
    // The size is reported as 152 whatever arrived. 100 bytes leave 52 zeros behind them, 200 lose
    // their last 48, and an empty profile becomes 152 zeros.
    const Case cases[] = { { 100, 100 }, { 152, 152 }, { 200, 152 }, { 0, 0 } };
    s32 id = 10;
    for (const Case &c : cases) {
        Enter(id, 1000, 5, c.size, 0xAB);
        u32 size = 0;
        const u8 *stored = LobbyClient_GetUserProfile(id, &size);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(size, kProfileSize);
        for (u32 i = 0; i < kProfileSize; i++) {
            ASSERT_EQ(stored[i], i < c.kept ? 0xAB : 0) << "size " << c.size << " byte " << i;
        }
        id++;
    }
    // A changed profile of another size is stored the same way.
    std::vector<u8> changed(60, 7);
    cb_->profileChanged(10, changed.data(), 60);
    const u8 *stored = LobbyClient_GetUserProfile(10, nullptr);
    // User 10 had 100 bytes of 0xAB. The new 60 end at byte 59 and byte 60 must read 0, so the
    // rest of the old profile is cleared and not left behind.
    EXPECT_EQ(stored[59], 7);
    EXPECT_EQ(stored[60], 0);
    EXPECT_EQ(gHeard.log.back(), "profile 10 7");
}

TEST_F(LobbyClientTest, SlotsFillInOrderAndATwentyFirstUserIsNotAdded)
{
    test::AssertCounter asserts;
    // Slots are given in order of arrival, so user 100 + i sits in slot i. User 120 finds all 20
    // taken.
    for (s32 i = 0; i < 21; i++) {
        Enter(100 + i, 5000 + i);
    }
    EXPECT_EQ(asserts.count(), 1) << "the full list is a failed check";
    LobbyUserList list {};
    LobbyClient_GetRoomUsers(&list);
    EXPECT_EQ(list.count, 20);
    for (u32 i = 0; i < 20; i++) {
        EXPECT_EQ(LobbyClient_GetRoomUser(i), static_cast<s32>(100 + i));
    }
    EXPECT_EQ(LobbyClient_FindUserInRoom(120), -1);
    EXPECT_EQ(gHeard.log.size(), 20u) << "the 21st is never announced";
    EXPECT_EQ(gHeard.log.front(), "entered 100 100 own 0");
    // A user entered twice keeps his slot and is not announced again.
    Enter(105, 1);
    EXPECT_EQ(gHeard.log.size(), 20u);
    // A slot that frees is the next one taken.
    cb_->userLeft(103);
    EXPECT_EQ(gHeard.log.back(), "left 103 slot 3");
    // The slot is empty once the callback has returned, although the handler still found user 103
    // in it.
    EXPECT_EQ(LobbyClient_GetRoomUser(3), -1);
    Enter(130, 9000);
    EXPECT_EQ(LobbyClient_FindUserInRoom(130), 3);
    s64 time = 0;
    EXPECT_EQ(LobbyClient_GetUserEnterTime(130, &time), 1u);
    EXPECT_EQ(time, 9000);
    // time still holds 9000 from the query before, so this shows that a miss writes 0 as well as
    // returning 0.
    EXPECT_EQ(LobbyClient_GetUserEnterTime(103, &time), 0u);
    EXPECT_EQ(time, 0);
}

// The smallest entry time is the oldest user, and equal times go to the lower slot. In the first
// case slots 1 and 2 both have 40: slot 1 is the oldest and, once slot 1 is skipped, slot 2 is.
TEST_F(LobbyClientTest, TheOldestUserTiesKeepTheLowerSlot)
{
    struct Case {
        std::vector<s64> times; // by slot; 0 leaves the slot free
        s32 oldest;             // slot
        s32 skip;               // slot skipped for the "other" query
        s32 oldestOther;        // slot
    };
    const Case cases[] = {
        { { 50, 40, 40, 60 }, 1, 1, 2 },
        { { 30, 30, 30 }, 0, 0, 1 },
        { { 90, 10 }, 1, 1, 0 },
        { { 70 }, 0, 0, -1 },
        { { 0, 20, 0, 20 }, 1, 3, 1 },
    };
    for (const Case &c : cases) {
        // A second client is refused while one exists, so the old one goes first. The new one
        // fills its slots from 0 again, which makes 200 + slot the user's id.
        LobbyClient_Delete();
        ASSERT_NE(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
        for (size_t slot = 0; slot < c.times.size(); slot++) {
            Enter(static_cast<s32>(200 + slot), c.times[slot] != 0 ? c.times[slot] : 1);
        }
        // The leaving waits until all have entered, or a later user would take the freed slot.
        // These users came in with time 1, earlier than the rest, so one still counted after
        // leaving would come out as the oldest.
        for (size_t slot = 0; slot < c.times.size(); slot++) {
            if (c.times[slot] == 0) {
                cb_->userLeft(static_cast<s32>(200 + slot));
            }
        }
        EXPECT_EQ(LobbyClient_GetOldestUser(), 200 + c.oldest);
        EXPECT_EQ(LobbyClient_GetOldestOtherUser(200 + c.skip), c.oldestOther < 0 ? -1 : 200 + c.oldestOther);
    }
    LobbyClient_Delete();
    ASSERT_NE(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
    EXPECT_EQ(LobbyClient_GetOldestUser(), -1) << "an empty room";
}

TEST_F(LobbyClientTest, SubChannelCapacitiesAreEightEightFourFour)
{
    struct Case {
        u32 subRoom;
        u32 inside;
        u32 canEnter;
    };
    const Case cases[] = {
        { 0, 7, 1 }, { 0, 8, 0 }, { 1, 8, 0 }, { 2, 3, 1 }, { 2, 4, 0 }, { 3, 4, 0 }, { 3, 0, 1 },
    };
    for (const Case &c : cases) {
        LobbyClient_Delete();
        ASSERT_NE(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
        for (u32 i = 0; i < c.inside; i++) {
            Enter(static_cast<s32>(300 + i), 1, static_cast<s32>(c.subRoom + 1));
        }
        // Users of the other sub-channels and of none do not count.
        Enter(400, 1, 5);
        // Takes the next sub-room's channel and wraps round: 2 for sub-room 0, and 4 % 4 + 1 = 1
        // for sub-room 3. With 7 users in sub-room 0, counting these two as well would make 9 and
        // refuse the eighth place.
        Enter(401, 1, static_cast<s32>((c.subRoom + 1) % 4 + 1));
        EXPECT_EQ(LobbyClient_CanEnterSubRoom(c.subRoom), c.canEnter) << c.subRoom << " with " << c.inside;
    }
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyClient_CanEnterSubRoom(4), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

int gMessages = 0;
u32 gMessageSize = 0;
void *gMessageContext = nullptr;
// Keeps the size and context of the last call to show what the client passed on. The same handler
// serves the room and sub-room tables, and nothing resets the counters between tests.
void CountMessage(s32, const void *, u32 size, void *context)
{
    gMessages++;
    gMessageSize = size;
    gMessageContext = context;
}

TEST_F(LobbyClientTest, ShortDataMessagesAndMessagesFromOutsideAreDropped)
{
    // A message's kind is its index in this table, and the registered size is the least it must
    // bring. A longer message is passed on with the registered size, so 12 bytes for kind 0 arrive
    // as 8.
    static const LobbyMessageKind kKinds[] = { { CountMessage, 8 }, { CountMessage, 0 }, { nullptr, 4 } };
    int context = 0;
    LobbyClient_SetRoomMessageKinds(kKinds, 3, &context);
    Enter(7, 1);
    struct Case {
        s32 user;
        s32 channel;
        s32 kind;
        u32 size;
        int handled;
    };
    const Case cases[] = {
        { 7, 0, 0, 8, 1 },   // exact size
        { 7, 5, 0, 12, 1 },  // to the player alone, longer: the registered size is read
        { 7, 0, 0, 7, 0 },   // one byte short
        { 7, 0, 0, 0, 0 },   // empty
        { 7, 0, 1, 0, 1 },   // a kind without bytes
        { 7, 0, 2, 4, 0 },   // a kind without a handler
        { 7, 0, 3, 8, 0 },   // beyond the table
        { 7, 0, -1, 8, 0 },  // a negative kind
        { 8, 0, 0, 8, 0 },   // a user not in the room
        { 7, 2, 0, 8, 0 },   // a sub-channel not entered
        { 7, 9, 0, 8, 0 },   // no such channel
    };
    const u8 bytes[16] = {};
    for (const Case &c : cases) {
        gMessages = 0;
        // 99 is no registered size, so a match below means that the handler really ran, also for
        // kind 1 with its size of 0.
        gMessageSize = 99;
        cb_->binaryReceived(c.user, c.channel, c.kind, c.size != 0 ? bytes : nullptr, c.size);
        EXPECT_EQ(gMessages, c.handled) << "user " << c.user << " channel " << c.channel << " kind " << c.kind
                                        << " size " << c.size;
        // The table is indexed for handled cases alone, which keeps kinds -1 and 3 from reading
        // outside it.
        if (c.handled != 0) {
            EXPECT_EQ(gMessageSize, kKinds[c.kind].size);
            EXPECT_EQ(gMessageContext, &context);
        }
    }
    LobbyClient_ClearRoomMessageKinds();
    gMessages = 0;
    cb_->binaryReceived(7, 0, 0, bytes, 8);
    EXPECT_EQ(gMessages, 0) << "no table after clearing";
}

TEST_F(LobbyClientTest, SubChannelMessagesReachOnlyTheEnteredSubChannel)
{
    static const LobbyMessageKind kKinds[] = { { CountMessage, 4 } };
    LobbyClient_SetSubRoomMessageKinds(kKinds, 1, nullptr);
    Enter(7, 1, 3);
    Enter(8, 1, 5);
    Work()->subRoom = 2; // as EnterSubRoom(2) leaves it
    // The first argument is success, the second the channel. The answer counts because channel 3
    // is sub-room 2 + 1. The sub-room list then follows the users' records, where 7 is on channel
    // 3 and 8 on channel 5.
    cb_->channelEntered(1, 3);
    EXPECT_EQ(LobbyClient_GetSubRoomEnterResult(), LOBBY_SUBROOM_ENTERED);
    EXPECT_EQ(LobbyClient_FindUserInSubRoom(7), 0);
    EXPECT_EQ(LobbyClient_FindUserInSubRoom(8), -1);
    const u8 bytes[4] = {};
    gMessages = 0;
    // The first message passes. Channel 2 is not the one entered, and 3 bytes are fewer than the 4
    // registered.
    cb_->binaryReceived(7, 3, 0, bytes, 4);
    cb_->binaryReceived(7, 2, 0, bytes, 4);
    cb_->binaryReceived(7, 3, 0, bytes, 3);
    EXPECT_EQ(gMessages, 1);
    // User 8 comes in, user 7 goes out: list 1 follows the records.
    ZVQ_LobbySystemInfo in { 1, 3 };
    cb_->systemInfoChanged(8, &in);
    EXPECT_GE(LobbyClient_FindUserInSubRoom(8), 0);
    ZVQ_LobbySystemInfo out { 1, 5 };
    cb_->systemInfoChanged(7, &out);
    EXPECT_EQ(LobbyClient_FindUserInSubRoom(7), -1);
    // A refusal of another channel than the requested one changes nothing.
    test::AssertCounter asserts;
    cb_->channelEntered(0, 2);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(LobbyClient_GetSubRoomEnterResult(), LOBBY_SUBROOM_ENTERED);
    cb_->channelEntered(0, 3);
    EXPECT_EQ(LobbyClient_GetSubRoomEnterResult(), LOBBY_SUBROOM_REFUSED);
}

// An entry is 4 bytes: the country in little-endian order, the region, then 1. Whole entries all
// get the same place, 20 of them in 80 bytes. With 79 bytes entry 19 is incomplete and stays zero;
// with 81 the last byte does.
std::vector<u8> PlaceBytes(u32 size, u16 country, u8 region)
{
    std::vector<u8> bytes(size, 0);
    for (u32 i = 0; i + 4 <= size && i < 80; i += 4) {
        bytes[i] = static_cast<u8>(country);
        bytes[i + 1] = static_cast<u8>(country >> 8);
        bytes[i + 2] = region;
        bytes[i + 3] = 1;
    }
    return bytes;
}

TEST_F(LobbyClientTest, TheWorldPlaceListIsTakenOnlyAtExactlyEightyBytes)
{
    const u32 regions = GlobeRegions_GetCount(9);
    ASSERT_GT(regions, 0u);
    // Set by hand as if a publish were under way, so that an incoming list can end it.
    Work()->placePublishPending = 1;
    struct Case {
        u32 size;
        u16 country;
        u8 region;
        u16 storedCountry; // entry 19
        const char *what;
    };
    const Case cases[] = {
        { 80, 9, 1, 9, "exact" },
        { 79, 12, 1, 9, "one short: kept as it was" },
        { 81, 12, 1, 9, "one long: kept as it was" },
        { 80, 0, 0, 0, "no country: free" },
        { 80, 9, static_cast<u8>(regions + 1), 0, "a region the country lacks: cleared" },
        { 80, 9, 0, 0, "no region of a country with regions: cleared" },
        { 80, 999, 0, 0, "a country past the globe's: cleared" },
        { 80, 12, 1, 12, "another place" },
    };
    // The cases build on each other. The lists of 79 and 81 bytes carry country 12, so the 9 still
    // stored shows that they were ignored whole. A list of 80 bytes with a place that is not valid
    // is taken, and its entries read 0. Entries 0 and 19 are the first and the last.
    for (const Case &c : cases) {
        const std::vector<u8> bytes = PlaceBytes(c.size, c.country, c.region);
        cb_->channelDataReceived(1, 1, 0, -1, LOBBY_WORLD_PLACE_KEY, bytes.data(), c.size, nullptr);
        EXPECT_EQ(LobbyClient_GetWorldPlaceCountry(19), c.storedCountry) << c.what;
        EXPECT_EQ(LobbyClient_GetWorldPlaceCountry(0), c.storedCountry) << c.what;
    }
    EXPECT_EQ(LobbyClient_IsPlacePublished(), 1u) << "the echo ends the publish";
    // Other keys are not the list.
    const std::vector<u8> bytes = PlaceBytes(80, 12, 1);
    cb_->channelDataReceived(1, 1, 0, -1, "b_lby_other", bytes.data(), 80, nullptr);
    EXPECT_EQ(LobbyClient_GetWorldPlaceCountry(0), 12u);
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyClient_GetWorldPlaceCountry(20), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(LobbyClientTest, FailedDownloadsAndAProfileCheckErrorPutTheClientInItsErrorState)
{
    using Fail = void (*)(const ZVQ_LobbyCallbacks *);
    // Lambdas without captures convert to plain function pointers, which lets the four failures
    // share one loop. A non-zero first argument is the error, and a failed schedule is also
    // answered with 0.
    const Fail fails[] = {
        [](const ZVQ_LobbyCallbacks *cb) { cb->profileChecked(6, nullptr, 0); },
        [](const ZVQ_LobbyCallbacks *cb) { EXPECT_EQ(cb->scheduleReceived(2, nullptr), 0); },
        [](const ZVQ_LobbyCallbacks *cb) { cb->vipListReceived(1, nullptr, 0); },
        [](const ZVQ_LobbyCallbacks *cb) { cb->questionnaireReceived(3, nullptr); },
    };
    for (Fail fail : fails) {
        EXPECT_EQ(LobbyClient_GetState(), LOBBY_CLIENT_NONE);
        fail(cb_);
        EXPECT_EQ(LobbyClient_GetState(), LOBBY_CLIENT_ERROR);
        // The error state follows from these fields and lasts until they are cleared. Without this
        // the check for LOBBY_CLIENT_NONE at the top of the next round would fail.
        Work()->profileCheckError = 0;
        Work()->webDataError = 0;
    }
    // Good answers: the approved profile reaches the lobby system, the
    // schedule is taken.
    const u8 profile[152] = {};
    cb_->profileChecked(0, profile, 152);
    EXPECT_EQ(gHeard.log.back(), "approved 152");
    EXPECT_EQ(cb_->scheduleReceived(0, nullptr), 1);
    EXPECT_EQ(LobbyClient_GetState(), LOBBY_CLIENT_NONE);
    // A sub-channel lost while entered is an error too.
    Work()->subRoom = 1;
    Work()->subRoomState = LOBBY_SUBROOM_STATE_LOST;
    EXPECT_EQ(LobbyClient_GetState(), LOBBY_CLIENT_ERROR);
}

TEST_F(LobbyClientTest, TheVipListIsCutAtItsCapacity)
{
    struct Case {
        u32 count;
        u32 kept;
        int asserts;
    };
    // Up to 127 records pass quietly. Exactly 128 are all kept but already fail a check, and 300
    // are cut to the first 128.
    const Case cases[] = { { 0, 0, 0 }, { 3, 3, 0 }, { 127, 127, 0 }, { 128, 128, 1 }, { 300, 128, 1 } };
    // A record is 8 bytes, the id and then the phrase seed. The seeds differ from record to
    // record, so one read from the wrong record shows: the last of 128 is id 1127 with seed 7 x
    // 127 + 1 = 890.
    std::vector<u8> records(300 * 8);
    for (u32 i = 0; i < 300; i++) {
        const u32 id = 1000 + i;
        const u32 seed = 7 * i + 1;
        std::memcpy(&records[8 * i], &id, 4);
        std::memcpy(&records[8 * i + 4], &seed, 4);
    }
    for (const Case &c : cases) {
        test::AssertCounter asserts;
        cb_->vipListReceived(0, records.data(), c.count);
        EXPECT_EQ(asserts.count(), c.asserts) << c.count;
        EXPECT_EQ(Work()->vips.count, c.kept);
        EXPECT_EQ(LobbyClient_IsVip(static_cast<s32>(1000 + c.kept)), 0u) << c.count;
        if (c.kept != 0) {
            EXPECT_EQ(LobbyClient_IsVip(static_cast<s32>(1000 + c.kept - 1)), 1u);
            EXPECT_EQ(LobbyClient_GetVipPhraseSeed(static_cast<s32>(1000 + c.kept - 1)), 7 * (c.kept - 1) + 1);
        }
    }
    EXPECT_EQ(LobbyClient_GetVipPhraseSeed(5), 0u);
}

// Copies with memcpy because a place in a byte buffer need not be aligned for a u32. The bytes are
// in the host's order.
void PutWord(u8 *at, u32 value)
{
    std::memcpy(at, &value, 4);
}

TEST_F(LobbyClientTest, ScheduleValuesReadTheLastRecordOfEachKindAndNeverPastTheBytes)
{
    Work()->state = LOBBY_CLIENT_CONNECTED;
    // The header takes 16 bytes, with the record count in bytes 14 and 15. Records of 8 bytes
    // follow, a value and then its kind.
    u8 *s = Work()->schedule;
    PutWord(s, 11);
    PutWord(s + 4, 22);
    PutWord(s + 8, 3);
    s[12] = 2;
    s[13] = 4;
    const u32 records[][2] = { { 100, 19 }, { 200, 16 }, { 300, 19 }, { 400, 5 } };
    s[14] = 4;
    for (u32 i = 0; i < 4; i++) {
        PutWord(s + 16 + 8 * i, records[i][0]);
        PutWord(s + 20 + 8 * i, records[i][1]);
    }
    // Four records and a header worth two more make 48 bytes.
    Work()->scheduleSize = (4 + 2) * 8;
    // Types 5, 6 and 7 look for kinds 19, 16 and 17. Kind 19 comes twice and the later 300 wins
    // over 100; kind 17 is absent and gives 0. The 400 of kind 5 answers none of the eight types.
    const s32 expected[8] = { 11, 22, 2, 4, 1, 300, 200, 0 };
    for (u32 type = 0; type < 8; type++) {
        EXPECT_EQ(LobbyClient_GetScheduleValue(type), expected[type]) << type;
    }
    // A count claiming more records than arrived reads only those that did.
    s[14] = 0xFF;
    s[15] = 0xFF;
    // The count now claims 65,535 records. The fifth starts at 16 + 32 = 48, just where the
    // received bytes end, so its kind 17 must not be found.
    PutWord(s + 16 + 8 * 4 + 4, 17);
    EXPECT_EQ(LobbyClient_GetScheduleValue(7), 0);
    Work()->scheduleSize = 0;
    EXPECT_EQ(LobbyClient_GetScheduleValue(5), 0) << "no schedule";
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyClient_GetScheduleValue(8), 0);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(LobbyClientTest, QuestionnaireValuesTextsAndRates)
{
    // The values 41, 1000, 40, 999, 5, 6 and 7 are written once each, so a query that reads a
    // wrong offset gives a mismatch. Bytes not set stay zero.
    u8 record[LOBBY_QUESTIONNAIRE_SIZE] = {};
    PutWord(record, 41);
    PutWord(record + 4, 1000);
    PutWord(record + 348, 1);
    PutWord(record + 352, 40);
    PutWord(record + 356, 999);
    PutWord(record + 700, 0);
    PutWord(record + 716, 5);
    PutWord(record + 720, 6);
    PutWord(record + 724, 7);
    record[8] = 'Q';
    record[228] = 'A';
    record[264] = 'B';
    record[652] = 'Z';
    // The first set of 12 rates starts at 336, so this is its last one. The second set starts at
    // 688.
    record[336 + 11] = 9;
    record[688] = 4;
    cb_->questionnaireReceived(0, record);
    const s32 values[11] = { 41, 1000, 1, 1, 40, 999, 0, 0, 5, 6, 7 };
    for (u32 v = 0; v < 11; v++) {
        EXPECT_EQ(LobbyClient_GetQuestionnaireValue(v), values[v]) << v;
    }
    EXPECT_EQ(LobbyClient_GetQuestionnaireText(0)[0], 'Q');
    EXPECT_EQ(LobbyClient_GetQuestionnaireText(1)[0], 'A');
    EXPECT_EQ(LobbyClient_GetQuestionnaireText(2)[0], 'B');
    EXPECT_EQ(LobbyClient_GetQuestionnaireText(7)[0], 'Z');
    EXPECT_EQ(LobbyClient_GetQuestionnaireRate(0, 11), 9u);
    EXPECT_EQ(LobbyClient_GetQuestionnaireRate(1, 0), 4u);
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyClient_GetQuestionnaireText(8), nullptr);
    // Rate 12 would be byte 348, the start of a word holding 1. On a little-endian host a read one
    // too far would therefore give 1 and not the expected 0.
    EXPECT_EQ(LobbyClient_GetQuestionnaireRate(0, 12), 0u);
    EXPECT_EQ(LobbyClient_GetQuestionnaireValue(11), 0);
    EXPECT_EQ(asserts.count(), 3);
}

TEST_F(LobbyClientTest, AUserLeavingEndsHisRecruitsAndIsClearedAfterTheLobbySystemHeard)
{
    Enter(50, 10);
    Enter(51, 20);
    // Recruits are written into the record by hand, with different owners, to show that those of
    // the user who leaves end and the other one stays.
    Work()->recruits[1].inUse = 1;
    Work()->recruits[1].owner = 51;
    Work()->recruits[2].inUse = 1;
    Work()->recruits[2].owner = 50;
    cb_->userLeft(77);
    EXPECT_EQ(gHeard.log.size(), 2u) << "a user not in the room is not heard";
    cb_->userLeft(51);
    EXPECT_EQ(gHeard.log.back(), "left 51 slot 1");
    EXPECT_EQ(Work()->recruits[1].inUse, 0);
    EXPECT_EQ(Work()->recruits[2].inUse, 1);
    // The slot's entry time is back to 0 by now, while the log line above still names slot 1: the
    // handler ran before the clearing.
    EXPECT_EQ(Work()->users[1].entryTime, 0);
    EXPECT_EQ(LobbyClient_FindUserInRoom(51), -1);
    // Events for users not in the room are dropped.
    const u8 profile[4] = { 9, 9, 9, 9 };
    cb_->profileChanged(51, profile, 4);
    ZVQ_LobbySystemInfo info { 1, 2 };
    cb_->systemInfoChanged(51, &info);
    EXPECT_EQ(gHeard.log.back(), "left 51 slot 1");
    cb_->scheduleEvent(12);
    EXPECT_EQ(gHeard.log.back(), "event 12");
}

TEST_F(LobbyClientTest, ResultsStartFailuresAndErrorNumbersMap)
{
    struct Check {
        s32 result;
        u32 ok;
        int asserts;
    };
    // 0 is the one success. Results 1, 2, 4, 5 and 7 are failures taken quietly, while 3, 6, 8 and
    // -1 also fail a check.
    const Check checks[] = { { 0, 1, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 1 }, { 4, 0, 0 }, { 5, 0, 0 },
        { 6, 0, 1 }, { 7, 0, 0 }, { 8, 0, 1 }, { -1, 0, 1 } };
    for (const Check &c : checks) {
        test::AssertCounter asserts;
        EXPECT_EQ(LobbyClient_CheckResult(c.result), c.ok) << c.result;
        EXPECT_EQ(asserts.count(), c.asserts) << c.result;
    }
    struct Start {
        s32 result;
        s32 error;
    };
    // Start results 1 and 2 have errors of their own, 2 and 3. The other failures here, 3 and 7,
    // share error 1.
    const Start starts[] = { { 0, 0 }, { 1, 2 }, { 2, 3 }, { 3, 1 }, { 7, 1 } };
    for (const Start &s : starts) {
        Work()->startResult = s.result;
        EXPECT_EQ(LobbyClient_GetError(), s.error) << s.result;
    }
    // Without a login the library refuses to start: error 1.
    {
        test::AssertCounter asserts;
        const u8 profile[152] = {};
        EXPECT_EQ(LobbyClient_Start(profile), 0u);
        EXPECT_EQ(LobbyClient_GetError(), 1);
    }
    // The 5-digit numbers the error screens show.
    struct Kind {
        s32 code;
        s32 number;
    };
    // For these codes the number is 10,620 plus the code.
    const Kind kinds[] = { { 4, 10624 }, { 5, 10625 }, { 7, 10627 } };
    for (const Kind &k : kinds) {
        EXPECT_EQ(LobbyClient_GetErrorKind(k.code), k.number);
    }
}

TEST_F(LobbyClientTest, TheServiceKeyIsSixCharacters)
{
    EXPECT_STREQ(LobbyClient_GetServiceKey(), LOBBY_DEFAULT_KEY);
    // Five characters, eight characters and null are all ignored, so the default key is still
    // there afterwards.
    LobbyClient_SetServiceKey("short");
    LobbyClient_SetServiceKey("toolong1");
    LobbyClient_SetServiceKey(nullptr);
    EXPECT_STREQ(LobbyClient_GetServiceKey(), LOBBY_DEFAULT_KEY);
    LobbyClient_SetServiceKey("Ab3dE6");
    EXPECT_STREQ(LobbyClient_GetServiceKey(), "Ab3dE6");
    LobbyClient_SetServiceKey(LOBBY_DEFAULT_KEY);
}

TEST(LobbyClientLife, WithoutAWorkRecordEveryOperationHasItsFailureValue)
{
    // No fixture runs here, so the test has no client of its own and relies on earlier tests
    // having deleted theirs.
    ASSERT_EQ(LobbyClient_Exists(), 0u);
    EXPECT_EQ(LobbyClient_Update(), 0u);
    EXPECT_EQ(LobbyClient_FindUserInRoom(1), -1);
    EXPECT_EQ(LobbyClient_GetState(), LOBBY_CLIENT_NONE);
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyClient_Start(nullptr), 0u);
    EXPECT_EQ(LobbyClient_GetRoomUser(0), -1);
    EXPECT_EQ(LobbyClient_GetUserProfile(1, nullptr), nullptr);
    LobbyClient_SendToAll(0, nullptr, 0);
    LobbyClient_Shutdown();
    // Start, GetRoomUser, GetUserProfile, SendToAll and Shutdown fail one check each. The calls
    // above the counter are outside this count.
    EXPECT_EQ(asserts.count(), 5);
    // The library may still call after the record is gone: nothing happens.
    const ZVQ_LobbyCallbacks *cb = LobbyClient_GetLibraryCallbacks();
    const u8 bytes[LOBBY_QUESTIONNAIRE_SIZE] = {};
    const ZVQ_LobbySystemInfo info { 1, 5 };
    cb->channelEntered(1, 0);
    cb->channelEntered(1, 2);
    cb->userEntered(5, &info, bytes, 152);
    cb->userLeft(5);
    cb->binaryReceived(5, 0, 0, bytes, 8);
    cb->channelDataReceived(1, 1, 0, -1, LOBBY_WORLD_PLACE_KEY, bytes, 80, nullptr);
    cb->systemInfoChanged(5, &info);
    cb->profileChanged(5, bytes, 152);
    cb->recruitReceived(5, bytes);
    cb->recruitEnded(5, bytes);
    cb->scheduleEvent(1);
    cb->profileChecked(1, nullptr, 0);
    EXPECT_EQ(cb->scheduleReceived(1, nullptr), 0);
    cb->vipListReceived(0, bytes, 4);
    cb->questionnaireReceived(0, bytes);
    cb->questionnaireSent(0);
    cb->floodNotice(3);
    EXPECT_EQ(LobbyClient_TakeNotice(), 0u);
    // A second record, or a profile size of 300, is refused.
    test::ResetGameHeaps();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x10000), 0);
    // The refused size comes first, so the accepted Create after it also shows that a refusal
    // leaves nothing behind to block the next try.
    EXPECT_EQ(LobbyClient_Create(kHeap, nullptr, 300, &kSystem, nullptr), nullptr);
    ASSERT_NE(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
    EXPECT_EQ(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr), nullptr);
    LobbyClient_Delete();
    EXPECT_EQ(LobbyClient_Exists(), 0u);
    Heap_Destroy(kHeap);
}

} // namespace

namespace {

// Hostile peers and service: random callbacks with random ids, channels,
// kinds, sizes (each buffer exactly its size, so a read past it is caught)
// and records; the mirror stays within its tables.
TEST_F(LobbyClientTest, RandomPeerInputStaysInsideTheTables)
{
    static const LobbyMessageKind kKinds[] = { { CountMessage, 8 }, { CountMessage, 40 } };
    LobbyClient_SetRoomMessageKinds(kKinds, 2, nullptr);
    LobbyClient_SetSubRoomMessageKinds(kKinds, 2, nullptr);
    u32 seed = 12345;
    // The fixed seed gives the same steps in each run, so a failure can be repeated. The low 8
    // bits are dropped because they repeat with short periods in a generator of this kind; the
    // rest is reduced to 0 to n - 1.
    auto next = [&seed](u32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    test::AssertCounter asserts; // a 21st user and odd channels are failed checks
    for (int i = 0; i < 20000; i++) {
        // Ids run from -2 to 37: the library's own -1 is among them, and there are more valid ids
        // than the 20 slots, so full lists and repeated entries can come up.
        const s32 id = static_cast<s32>(next(40)) - 2;
        // About one size in three reaches up to 399 and the others stay below 64. A place list of
        // exactly 80 bytes can come from the wide range alone.
        const u32 size = next(3) == 0 ? next(400) : next(64);
        std::vector<u8> bytes(size);
        for (u8 &b : bytes) {
            b = static_cast<u8>(next(256));
        }
        const u8 *data = size != 0 ? bytes.data() : nullptr;
        ZVQ_LobbySystemInfo info { static_cast<s64>(next(1000)), static_cast<s32>(next(9)) - 1 };
        switch (next(9)) {
        case 0:
            cb_->userEntered(id, &info, data, size);
            break;
        case 1:
            cb_->userLeft(id);
            break;
        case 2:
            // Channels run from -1 to 6 and kinds from -1 to 2, so kinds on both sides of the
            // two-entry tables are tried.
            cb_->binaryReceived(id, static_cast<int>(next(8)) - 1, static_cast<int>(next(4)) - 1, data, size);
            break;
        case 3:
            cb_->channelDataReceived(1, 1, 0, id, LOBBY_WORLD_PLACE_KEY, data, size, nullptr);
            break;
        case 4:
            cb_->systemInfoChanged(id, &info);
            break;
        case 5:
            cb_->profileChanged(id, data, size);
            break;
        case 6:
            cb_->vipListReceived(0, data, size / 8);
            // The count is in whole 8-byte records, rounded down, so it does not claim more than
            // the buffer holds.
            break;
        case 7:
            // The requested sub-room, 0 to 4, is set before the answer because the client compares
            // the two. The channels, -1 to 5, match it at some times and not at others.
            Work()->subRoom = static_cast<u8>(next(5));
            cb_->channelEntered(static_cast<int>(next(2)), static_cast<int>(next(7)) - 1);
            break;
        default:
            if (size >= LOBBY_QUESTIONNAIRE_SIZE) {
                cb_->questionnaireReceived(0, data);
            }
            break;
        }
        // The lists are checked after each step, and ASSERT ends the test at the first breach,
        // close to the call that caused it. 8 is the largest sub-room capacity.
        LobbyUserList list {};
        LobbyClient_GetRoomUsers(&list);
        ASSERT_GE(list.count, 0);
        ASSERT_LE(list.count, 20);
        LobbyClient_GetSubRoomUsers(&list);
        ASSERT_GE(list.count, 0);
        ASSERT_LE(list.count, 8);
    }
    for (u32 e = 0; e < LOBBY_WORLD_PLACES; e++) {
        // Random bytes may have filled these entries, and one marked as used must still name a
        // place that the client accepts as valid.
        const LobbyWorldPlace &place = Work()->worldPlaces[e];
        EXPECT_TRUE(place.used == 0 || LobbyClient_IsPlaceValid(place.country, place.region) == 1);
    }
    EXPECT_LE(Work()->vips.count, LOBBY_VIP_CAPACITY);
}

} // namespace
