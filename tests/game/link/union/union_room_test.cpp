// The union room's link over consoles played by the test seam: the
// beacon's group-activity record, the checked view of hostile beacons,
// the talk services, the parent's and the child's talk, and commands
// 98-105 from senders inside and beyond the pair.
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/link/drawing/drawing_board.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_guard.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include "sim7/src/wm/wmsp_shared.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Builds beacons byte by byte, feeds them to the union room directly or through a simulated radio,
// and checks what the room makes of them and of the commands its partner sends. A test first
// creates the link seam with its own link id, 0 for the parent's side and 1 for the child's, then
// the room, and then runs frames until the room reaches a state. Each frame moves the link before
// the room's task, so the task sees what arrived in that frame. The room and the link state are
// global and one room exists at a time, so tests that build several free them in between.
constexpr u16 kName[] = { 0x121, 0x122, 0x123, 0xFFFF };

// A beacon's game info as a console of the room would advertise it.
struct BeaconBuilder {
    u8 bytes[COMM_BEACON_SIZE] {};

    // The id goes into the beacon twice, in its own field and in the trainer profile, so that both
    // name the same owner.
    BeaconBuilder &Owner(u32 id)
    {
        std::memcpy(bytes + COMM_BEACON_TRAINER_ID, &id, 4);
        TrainerInfo *t = Trainer();
        t->id = id;
        return *this;
    }
    TrainerInfo *Trainer() { return reinterpret_cast<TrainerInfo *>(bytes + COMM_BEACON_PROFILE); }
    // The count is in characters of two bytes, and no end mark is added. A caller that wants a
    // terminated name counts the mark too: kName has three characters and is passed as 4.
    BeaconBuilder &Name(const u16 *name, u32 count)
    {
        std::memcpy(Trainer()->name, name, count * 2);
        return *this;
    }
    BeaconBuilder &Gender(u8 gender)
    {
        Trainer()->gender = gender;
        return *this;
    }
    // Nothing is checked here, so a test can write a kind, template or word that the reader has to
    // turn down.
    BeaconBuilder &Greeting(u16 kind, u16 templateId, u16 word0, u16 word1)
    {
        const Sentence s { kind, templateId, { word0, word1 } };
        std::memcpy(bytes + COMM_BEACON_GREETING, &s, sizeof s);
        return *this;
    }
    BeaconBuilder &Code(u8 code)
    {
        bytes[COMM_BEACON_ACTIVITY + offsetof(UnionActivityRecord, code)] = code;
        return *this;
    }
    // Ids lie four bytes apart from the start of the activity record, while the member bytes lie
    // one apart in their own array. Member(1, 71, 2) writes 71 at bytes 4 to 7 of the record and 2
    // into the second member byte. In that byte the top bit is the gender and the rest the
    // appearance.
    BeaconBuilder &Member(u32 i, u32 id, u8 byte)
    {
        std::memcpy(bytes + COMM_BEACON_ACTIVITY + 4 * i, &id, 4);
        bytes[COMM_BEACON_ACTIVITY + offsetof(UnionActivityRecord, members) + i] = byte;
        return *this;
    }
    // A shorter length plays a beacon that was cut off: the bytes are still there, but the reader
    // is told not to count on them.
    UnionBeacon Read(u32 length = COMM_BEACON_SIZE) const
    {
        UnionBeacon beacon;
        UnionBeacon_Read(bytes, length, &beacon);
        return beacon;
    }
};

// The plain, valid beacon the tests start from. Setters called on the result overwrite its fields,
// so each case spells out just what differs.
BeaconBuilder Visitor(u32 id)
{
    BeaconBuilder b;
    b.Owner(id).Name(kName, 4).Greeting(0, 1, PHRASE_WORD_NONE, PHRASE_WORD_NONE);
    return b;
}

// Gives the room a non-null field pointer with no field system behind it, so nothing may read
// through it.
int sFieldSystem;
FieldSystem *const kField = reinterpret_cast<FieldSystem *>(&sFieldSystem);

class UnionRoomTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        // The error flag outlives a test, and some tests here expect to find no error at their
        // end.
        Comm_ClearCommandError();
        SaveGuard_Reset();
        // Other tests install the game, whose overworld hooks would read
        // this test's stand-in field system.
        UnionRoom_SetFieldHooks(nullptr);
        // A start-up an earlier test ran installed the overworld's map ops;
        // this room's field is no overworld.
        UnionRoomVisitors_SetMapOps(nullptr);
    }

    void TearDown() override
    {
        // A test that stopped at a failed ASSERT leaves its room behind, and the next test could
        // not make one. The room goes before the link it runs on.
        if (UnionRoom *room = UnionRoom_GetCurrent()) {
            UnionRoom_Free(room);
        }
        seam_.reset();
        CommState_Destroy();
    }

    test::LinkSeam &Seam(u32 ownId)
    {
        // The new seam is constructed before the assignment destroys an old one. Tests that need
        // several in a row therefore reset seam_ themselves first.
        seam_ = std::make_unique<test::LinkSeam>(ownId, COMM_SERVICE_IDLE);
        CommState_Destroy();
        return *seam_;
    }

    // One game frame: the link, then the room's task.
    void Frame()
    {
        seam_->Frame();
        if (afterLink) {
            afterLink();
        }
        SysTask_RunList(SysTask_GetMainList());
    }

    // Between the link's frame and the room's task.
    std::function<void()> afterLink;

    // The condition is tested before each frame and once more for the result, so one that already
    // holds runs no frame. A condition that also does something is called again after it first
    // held and must bear that.
    bool RunUntil(const std::function<bool()> &done, u32 limit = 400)
    {
        for (u32 i = 0; i < limit && !done(); i++) {
            Frame();
        }
        return done();
    }

    UnionRoom *Room() { return UnionRoom_GetCurrent(); }

    // A room whose link runs as the union room's parent with the played
    // child joined at the radio.
    UnionRoom *RoomWithChild()
    {
        test::LinkSeam &seam = Seam(0);
        seam.SetTakeServices(true);
        // The played child answers nothing by itself. Whatever it says afterwards, its player info
        // included, a test sends by hand.
        seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        UnionRoom *room = UnionRoom_New(kField, nullptr);
        EXPECT_NE(room, nullptr);
        EXPECT_TRUE(RunUntil([] { return CommState_GetState() == CommStateId::IdleParentWait; }));
        EXPECT_EQ(room->state, UnionRoomStateId::Idle) << "the start state ends once the radio runs";
        seam.Join(1);
        // Joining at the radio is enough for the Parent state. The room moves on to ParentLinked
        // once the child's info has arrived.
        EXPECT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::Parent; }, 40));
        return room;
    }

    // The played child's player info, as it sends it on joining.
    void ChildSendsInfo(u32 id, u8 appearance, u8 gender)
    {
        CommPlayerInfo info {};
        info.trainer.id = id;
        info.trainer.appearance = appearance;
        info.trainer.gender = gender;
        std::memcpy(info.trainer.name, kName, sizeof kName);
        // ASSERT is possible because this helper returns nothing, but a failure leaves just the
        // helper and not the test that called it.
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, sizeof info), 1u);
    }

    const UnionActivityRecord &OwnRecord()
    {
        return *static_cast<const UnionActivityRecord *>(CommWireless_GetActivityRecord());
    }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(UnionRoomTest, HostileBeaconsReachTheRoomOnlyChecked)
{
    const u16 longName[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    struct Case {
        const char *name;
        BeaconBuilder beacon;
        u32 length;
        bool present;
        bool greeting;
        u32 nameLength;
        u8 member0;
    };
    // A bad greeting or member list costs the beacon that part alone, and the visitor stays
    // present. The one row that makes the whole beacon absent is the length that ends 31 bytes
    // into the activity record. Members survive with codes 1 and 13 and are dropped with 0, 4 and
    // 200.
    const Case cases[] = {
        { "a plain visitor", Visitor(5), COMM_BEACON_SIZE, true, true, 3, 0 },
        { "too short for the record", Visitor(5), COMM_BEACON_ACTIVITY + 31, false, false, 0, 0 },
        { "an unterminated name is cut at 8", Visitor(5).Name(longName, 10), COMM_BEACON_SIZE, true, true, 8, 0 },
        { "a greeting of kind 9", Visitor(5).Greeting(9, 0, PHRASE_WORD_NONE, PHRASE_WORD_NONE), COMM_BEACON_SIZE,
            true, false, 3, 0 },
        { "a template past the kind's", Visitor(5).Greeting(1, 20, PHRASE_WORD_NONE, PHRASE_WORD_NONE),
            COMM_BEACON_SIZE, true, false, 3, 0 },
        { "a word past the vocabulary", Visitor(5).Greeting(1, 0, PHRASE_WORD_COUNT, PHRASE_WORD_NONE),
            COMM_BEACON_SIZE, true, false, 3, 0 },
        { "members with code 0", Visitor(5).Code(0).Member(0, 77, 0x83), COMM_BEACON_SIZE, true, true, 3, 0 },
        { "members with code 4", Visitor(5).Code(4).Member(0, 77, 0x83), COMM_BEACON_SIZE, true, true, 3, 0 },
        { "members with code 200", Visitor(5).Code(200).Member(0, 77, 0x83), COMM_BEACON_SIZE, true, true, 3, 0 },
        { "members with code 1", Visitor(5).Code(1).Member(0, 77, 0x83), COMM_BEACON_SIZE, true, true, 3, 0x83 },
        { "members with code 13", Visitor(5).Code(13).Member(0, 77, 0xFF), COMM_BEACON_SIZE, true, true, 3, 0xFF },
    };
    for (const Case &c : cases) {
        const UnionBeacon view = c.beacon.Read(c.length);
        EXPECT_EQ(view.present != 0, c.present) << c.name;
        // An absent beacon promises nothing about its other fields, so they are not looked at.
        if (!c.present) {
            continue;
        }
        EXPECT_EQ(view.ownerId, 5u) << c.name;
        EXPECT_EQ(Sentence_IsSet(&view.greeting) != 0, c.greeting) << c.name;
        u32 length = 0;
        // The bound keeps the scan inside the array. A name without an end mark stops it at
        // UNION_ROOM_NAME_LENGTH + 1, which then fails the comparison below.
        while (length <= UNION_ROOM_NAME_LENGTH && view.name[length] != 0xFFFF) {
            length++;
        }
        EXPECT_EQ(length, c.nameLength) << c.name;
        // One past the last character the record can hold. std::find returns this same pointer
        // when no end mark is found.
        const u16 *end = view.trainer.name + TRAINER_NAME_LENGTH + 1;
        EXPECT_NE(std::find(view.trainer.name, end, 0xFFFF), end) << c.name << ": the record's name ends";
        EXPECT_EQ(view.activity.members[0], c.member0) << c.name;
        // The id and the member byte are kept or dropped together; an id left without its byte
        // would name a member the code does not allow.
        EXPECT_EQ(view.activity.memberIds[0], c.member0 != 0 ? 77u : 0u) << c.name;
    }
}

TEST_F(UnionRoomTest, TalkTypesAndRequestsFollowTheBeaconsCode)
{
    Seam(0);
    UnionRoom *room = UnionRoom_New(kField, nullptr);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(UnionRoom_New(kField, nullptr), nullptr) << "one room at a time";
    struct Case {
        u8 code;
        u32 talkType;
        u32 request; // placed for the matching type, 0: none
        s32 activity;
    };
    // Codes 3 and 13 lead to the same talk type, activity and request. Type 5 is the answer for a
    // busy group, or for a code such as 250 that stands for nothing here, and no request can be
    // placed for it.
    const Case cases[] = {
        { 0, 1, 1, 0 },
        { 1, 2, 2, 0 },
        { 2, 3, 1, 5 },
        { 3, 4, 1, 6 },
        { 13, 4, 1, 6 },
        { 4, 5, 0, 0 },
        { 11, 5, 0, 0 },
        { 250, 5, 0, 0 },
    };
    for (const Case &c : cases) {
        // The beacon goes straight into slot 3, bypassing the radio. Local ids count from 1, so
        // the calls below name this slot as 4 and the room stores 3 as its target.
        UnionBeacon_Read(Visitor(9).Code(c.code).bytes, COMM_BEACON_SIZE, &room->beacons[3]);
        room->request = 0;
        room->activity = 0;
        EXPECT_EQ(UnionRoom_GetTalkType(room, 4), c.talkType) << int(c.code);
        EXPECT_EQ(UnionRoom_RequestTalk(room, 4, c.talkType), c.request != 0 ? 1u : UNION_ROOM_NO_TALK) << int(c.code);
        EXPECT_EQ(room->request, static_cast<s32>(c.request)) << int(c.code);
        EXPECT_EQ(room->activity, c.activity) << int(c.code);
        if (c.request != 0) {
            EXPECT_EQ(room->target, 3) << int(c.code);
            room->request = 0;
            // Picks some other type from 1 to 4: type 1 gives 2, and type 4 gives 4 % 4 + 1 = 1.
            // The request was cleared just before, so the 0 expected next shows that the refused
            // call placed nothing.
            EXPECT_EQ(UnionRoom_RequestTalk(room, 4, c.talkType % 4 + 1), UNION_ROOM_NO_TALK) << "another type";
            EXPECT_EQ(room->request, 0);
        }
    }
    EXPECT_EQ(UnionRoom_GetTalkType(room, 5), UNION_ROOM_NO_TALK) << "an empty slot";
    EXPECT_EQ(UnionRoom_RequestTalk(room, 5, 1), UNION_ROOM_NO_TALK);
    EXPECT_EQ(UnionRoom_GetTalkType(room, 0), UNION_ROOM_NO_TALK) << "local id 0 is nobody";
    // Local id 50 is the last one, so 51 is the first past the end.
    EXPECT_EQ(UnionRoom_GetTalkType(room, 51), UNION_ROOM_NO_TALK);
}

TEST_F(UnionRoomTest, GreetingsComeFromTheOwnersOrTheMembersGender)
{
    Seam(0);
    UnionRoom *room = UnionRoom_New(kField, nullptr);
    ASSERT_NE(room, nullptr);
    // Slot 4 (local id 5) leads a drawing group: member 0 a girl, member 1 a boy.
    UnionBeacon_Read(Visitor(4).Gender(0).Code(1).Member(0, 70, 0x80 | 3).Member(1, 71, 2).bytes, COMM_BEACON_SIZE,
        &room->beacons[4]);
    struct Case {
        const char *name;
        u32 localId;
        u32 first;
        u32 count;
    };
    // Local ids 1 to 10 are the owners of the ten slots, and 11 to 50 their members, four to a
    // slot. For 27, (27 - 11) / 4 is slot 4 with remainder 0, so member 0; for 28 the remainder is
    // 1. For 31, 20 / 4 gives slot 5, which is empty.
    const Case cases[] = {
        { "the owner, a boy drawing", 5, 53, 4 },
        { "local id 27: slot 4, member 0, a girl", 27, 113, 4 },
        { "local id 28: slot 4, member 1, a boy", 28, 53, 4 },
        { "local id 31: slot 5, empty", 31, 40, 1 },
        { "local id 1: slot 0, empty", 1, 40, 1 },
    };
    for (const Case &c : cases) {
        // The greeting may vary within its group, so it is drawn eight times and each draw must
        // fall in the range. For the boy that is 53 to 56; a count of 1 leaves 40 as the single
        // possible answer.
        for (u32 i = 0; i < 8; i++) {
            // This call counts figures from 0, unlike the local ids in the table.
            const u32 id = UnionRoom_GetVisitorGreeting(room, c.localId - 1);
            EXPECT_GE(id, c.first) << c.name;
            EXPECT_LT(id, c.first + c.count) << c.name;
        }
    }
    EXPECT_EQ(UnionRoom_SlotOfLocalId(27), 4);
    EXPECT_EQ(UnionRoom_SlotOfLocalId(11), 0);
    // The last member is in the last slot: (50 - 11) / 4 = 9. One id further there is no slot,
    // which gives -1.
    EXPECT_EQ(UnionRoom_SlotOfLocalId(50), 9);
    EXPECT_EQ(UnionRoom_SlotOfLocalId(51), -1);
}

TEST_F(UnionRoomTest, TheOwnGreetingMessageGives166AsSoonAsABeaconShows)
{
    Seam(0);
    UnionRoom *room = UnionRoom_New(kField, nullptr);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(UnionRoom_GetGreetingMessage(room, nullptr), UNION_ROOM_GREETING_UNSET);
    const Sentence kind4 { 4, 7, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
    UnionRoom_StoreGreeting(room, &kind4);
    EXPECT_EQ(UnionRoom_GetGreetingMessage(room, nullptr), UNION_ROOM_GREETING_TEMPLATE + 7);
    // Template 40 lies past the end of kind 4. The message falls back to the first template
    // instead of adding 40 to the base, which would give an unrelated message.
    const Sentence badTemplate { 4, 40, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
    UnionRoom_StoreGreeting(room, &badTemplate);
    EXPECT_EQ(UnionRoom_GetGreetingMessage(room, nullptr), UNION_ROOM_GREETING_TEMPLATE) << "counts as template 0";
    const Sentence kind1 { 1, 2, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
    UnionRoom_StoreGreeting(room, &kind1);
    EXPECT_EQ(UnionRoom_GetGreetingMessage(room, nullptr), UNION_ROOM_GREETING_LOOK);
    // Slot 9 is the last one, so the search for a visitor has to cover the whole table. A single
    // beacon outranks the player's own stored greeting.
    UnionBeacon_Read(Visitor(3).bytes, COMM_BEACON_SIZE, &room->beacons[9]);
    EXPECT_EQ(UnionRoom_GetGreetingMessage(room, nullptr), UNION_ROOM_GREETING_SEEN);
    // Three greetings were stored above, yet there is one change to take: taking it clears the
    // mark, and the next call gives null until another greeting is stored.
    ASSERT_NE(UnionRoom_TakeChangedGreeting(room), nullptr);
    EXPECT_EQ(UnionRoom_TakeChangedGreeting(room), nullptr) << "taken once";
}

TEST_F(UnionRoomTest, TheParentsBeaconListsMembersOnlyForTheCodesThatCarryThem)
{
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    ChildSendsInfo(0x1234, 5, 1);
    // The member list is made from the stored player profiles, so the child's info has to be in
    // before the codes are tried.
    ASSERT_TRUE(RunUntil([] { return CommInfo_GetPlayerProfile(1) != nullptr; }, 40));
    for (u32 code = 0; code <= 15; code++) {
        FieldComm_SetBeaconActivity(code);
        const UnionActivityRecord &record = OwnRecord();
        // Codes 0, 4, 14 and 15 are the ones in this range that carry no members. Reading a beacon
        // applies the same rule for 0 and 4, as the test of hostile beacons shows.
        const bool members = (code >= 1 && code <= 3) || (code >= 5 && code <= 13);
        EXPECT_EQ(record.code, code);
        EXPECT_EQ(record.memberIds[0], members ? 0x1234u : 0u) << code;
        // The child's appearance 5 and gender 1 make 0x80 | 5 = 0x85. Index 0 belongs to link id
        // 1, as the parent itself is not listed.
        EXPECT_EQ(record.members[0], members ? 0x85 : 0) << code;
        EXPECT_EQ(record.memberIds[1], 0u) << "link id 2 has no info";
        EXPECT_EQ(CommWireless_GetBeacon()[COMM_BEACON_ACTIVITY + offsetof(UnionActivityRecord, code)], code)
            << "the beacon carries it";
    }
}

TEST_F(UnionRoomTest, AChildThatJoinsAndSendsItsInfoMakesTheRoomItsParent)
{
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    ChildSendsInfo(0x99, 2, 0);
    ASSERT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::ParentLinked; }, 60));
    EXPECT_EQ(UnionRoom_GetOwnActivity(), 11u);
    EXPECT_EQ(OwnRecord().memberIds[0], 0x99u);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);

    // The child asks for a trade; the parent's script reads and answers it.
    const u8 ask = 3;
    // The room passes the child's request on as its activity, where the parent's script finds the
    // 3.
    ASSERT_EQ(seam_->PeerSend(1, UNION_CMD_REQUEST, &ask, 1), 1u);
    ASSERT_TRUE(RunUntil([room] { return room->activity == 3; }, 20));
    EXPECT_EQ(UnionRoom_GetRequest(room), 3u);
    // Once the child has asked, the parent can no longer back out with a cancel; it has to answer.
    EXPECT_EQ(UnionRoom_CancelRequest(room, UNION_ROOM_CANCELLED), 0u) << "a request has arrived";
    UnionRoom_SendRequest(room, 1, 0);
    // These frames run the link alone, without the room's task, which is enough to carry the
    // queued answer to the child.
    seam_->Frames(3);
    bool answered = false;
    // Other traffic may reach the child as well, so the answer is searched for by its command and
    // its single byte, 3.
    for (const test::LinkBlock &block : seam_->Received()) {
        answered = answered || (block.command == UNION_CMD_ANSWER && block.data == std::vector<u8> { 3 });
    }
    EXPECT_TRUE(answered);
}

// The parent's answer: 4 moves the link to the direct join's service, any
// other leaves it; the connection limit stays either way.
TEST_F(UnionRoomTest, AnAnswerOfFourMovesTheLinkToTheDirectJoinsService)
{
    struct Case {
        u8 answer;
        u32 service;
    };
    const Case cases[] = { { 2, COMM_SERVICE_IDLE }, { 7, COMM_SERVICE_IDLE }, { 4, COMM_SERVICE_DIRECT } };
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    const u32 limit = CommState_GetServiceParam();
    for (const Case &c : cases) {
        // Each case starts from the idle service again, so a service left by the case before
        // cannot pass for the effect of this answer.
        CommState_SetIdleService();
        CommCmd_Dispatch(0, UNION_CMD_ANSWER, 1, &c.answer);
        EXPECT_EQ(room->answer, c.answer);
        EXPECT_EQ(CommState_GetServiceType(), c.service) << int(c.answer);
        EXPECT_EQ(CommState_GetServiceParam(), limit) << int(c.answer);
    }
}

// A direct joiner links in parent mode, so the board's pair leaves the
// room's relay mode on answer 4: each asks for parent mode and the link
// changes over once a child confirms the parent's order.
TEST_F(UnionRoomTest, AnAnswerOfFourAsksForParentModeAndTheLinkChangesOverWithTheChild)
{
    struct Case {
        u8 answer;
        u32 asks;
    };
    // The 4 comes last because its request stays queued and would be counted in a case after it.
    const Case cases[] = { { 2, 0 }, { 7, 0 }, { 4, 1 } };
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(Comm_GetTransferMode(), 1u) << "the room's link relays";
    for (const Case &c : cases) {
        CommCmd_Dispatch(0, UNION_CMD_ANSWER, 1, &c.answer);
        EXPECT_EQ(Comm_IsSendQueued(COMM_CMD_MODE_REQUEST), c.asks) << int(c.answer);
    }
    EXPECT_EQ(Comm_GetTransferMode(), 1u) << "nothing changes before the handshake";
    // The played child confirms the order as a child's link does.
    const u8 parentMode = 0;
    // The child repeats its confirmation each frame while the link still relays, so it does not
    // matter in which frame the parent's order goes out. Once the mode is 0 it sends nothing more.
    EXPECT_TRUE(RunUntil([&] {
        if (Comm_GetTransferMode() != 0) {
            seam_->PeerSend(1, COMM_CMD_MODE_CONFIRM, &parentMode, 1);
        }
        return Comm_GetTransferMode() == 0;
    }, 200));
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_DIRECT);
    EXPECT_EQ(Comm_GetConnectedCount(), 2u) << "the child stays linked";
}

// A figure whose beacon shows a board (code 1): talk type 2, request 2;
// the board's set goes in without a board and the link joins directly.
TEST_F(UnionRoomTest, ABoardsFigureIsJoinedDirectlyWithTheBoardsCommandSet)
{
    test::LinkSeam &seam = Seam(1);
    UnionRoom *room = UnionRoom_New(kField, nullptr);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::Idle; }, 200));
    WmNetworkDescription board {};
    WmSet16(board.bytes, WM_ND_GAME_INFO_LENGTH, 16 + COMM_BEACON_SIZE);
    WmSet32(board.bytes, WM_ND_GROUP_ID, COMM_GROUP_ID);
    board.bytes[WM_ND_MAC + 5] = 0x42;
    board.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_SIZE;
    const BeaconBuilder beacon = [] {
        BeaconBuilder b = Visitor(0x77);
        b.Code(1);
        return b;
    }();
    std::memcpy(board.bytes + WM_ND_USER_INFO, beacon.bytes, COMM_BEACON_SIZE);
    // These two bytes are set after the copy above, which would overwrite them with the builder's
    // zeros.
    board.bytes[WM_ND_USER_INFO + COMM_BEACON_SERVICE] = static_cast<u8>(COMM_SERVICE_DIRECT);
    board.bytes[WM_ND_USER_INFO + COMM_BEACON_MEMBERS] = 2;
    // Without the seam's own beacons the board is the one parent that can be found, so index 0
    // below is sure to be the board.
    seam.SetBeaconsHidden(true);
    ASSERT_TRUE(RunUntil([&] {
        // A beacon is shown again in each round, as a real parent keeps sending it, until the scan
        // has taken it in.
        CommWireless_OnParentSeen(&board);
        return CommWireless_CountFoundParents() > 0;
    }, 60));
    const u32 slot = CommWireless_GetFoundParentSlot(0);
    ASSERT_EQ(UnionRoom_GetTalkType(room, slot + 1), 2u);
    EXPECT_EQ(UnionRoom_RequestTalk(room, slot + 1, 1), UNION_ROOM_NO_TALK) << "a board is no talk";
    ASSERT_EQ(UnionRoom_RequestTalk(room, slot + 1, 2), 1u);
    EXPECT_EQ(room->request, 2);
    Frame();
    EXPECT_EQ(room->state, UnionRoomStateId::ChildConnecting);
    // Having a size for this command shows that the drawing command set is installed, although no
    // board has been created here.
    EXPECT_EQ(CommCmd_GetSize(DRAWING_CMD_NOTICE), 4u) << "the board's set";
    bool direct = false;
    bool relayed = false;
    std::vector<u8> info;
    EXPECT_TRUE(RunUntil([&] {
        CommWireless_OnParentSeen(&board);
        // The state passes by within the wait, so it is remembered as soon as it is seen. Looking
        // at the end would miss it.
        direct = direct || CommState_GetState() == CommStateId::DirectConnect;
        for (const test::LinkBlock &block : seam.Received()) {
            if (block.command == COMM_CMD_OWN_INFO && block.data.size() == COMM_INFO_SIZE) {
                info = block.data;
            }
        }
        // The board's parent relays the joiner's info back.
        if (!relayed && !info.empty()) {
            // The copy sent back names link id 1 as its owner, the joiner's own. If the send is
            // not accepted, relayed stays false and the next frame tries again.
            info[offsetof(CommPlayerInfo, owner)] = 1;
            relayed = seam.PeerSend(0, COMM_CMD_RELAYED_INFO, info.data(), COMM_INFO_SIZE) == 1;
        }
        return room->connectResult != UNION_CONNECT_NONE;
    }, 600));
    EXPECT_TRUE(direct) << "no handshake";
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_DIRECT);
    EXPECT_EQ(room->connectResult, UNION_CONNECT_TARGET);
    EXPECT_EQ(room->state, UnionRoomStateId::ChildTalk);
    EXPECT_EQ(Comm_GetCurrentNetId(), 1u);
}

TEST_F(UnionRoomTest, ACommandFromBeyondThePairOrAnAnswerFromAChildChangesNothing)
{
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    // With the cards' memory in place, a refused card is refused for its sender and not for want
    // of a buffer.
    ASSERT_NE(UnionRoom_PrepareCards(room), nullptr);
    const u8 byte = 2;
    std::vector<u8> card(UNION_ROOM_CARD_SIZE, 0x5A);
    struct Case {
        const char *name;
        u32 sender;
        u32 command;
    };
    const Case cases[] = {
        { "99 from 2", 2, UNION_CMD_REQUEST },
        { "99 from 7", 7, UNION_CMD_REQUEST },
        { "101 from 2", 2, UNION_CMD_CHOICE },
        { "101 from 5", 5, UNION_CMD_CHOICE },
        { "102 from 3", 3, UNION_CMD_RESET },
        { "103 from the child", 1, UNION_CMD_ANSWER },
        { "103 from 4", 4, UNION_CMD_ANSWER },
        { "104 from 2", 2, UNION_CMD_CANCEL },
        { "105 from 2", 2, UNION_CMD_CARD },
    };
    for (const Case &c : cases) {
        const UnionRoomStateId state = room->state;
        // Each command is sent with its proper size: a card in full, reset and cancel with no
        // data, the others with one byte. The sender is then the one thing wrong with it.
        const u32 size = c.command == UNION_CMD_CARD ? UNION_ROOM_CARD_SIZE
            : c.command == UNION_CMD_RESET || c.command == UNION_CMD_CANCEL ? 0
                                                                             : 1;
        EXPECT_EQ(CommCmd_GetBuffer(c.command, c.sender, size), nullptr) << c.name << ": no buffer";
        // Dispatched even though no buffer was given, because the handler has to check the sender
        // by itself and not rely on the buffer's refusal.
        CommCmd_Dispatch(c.sender, c.command, size, c.command == UNION_CMD_CARD ? card.data() : &byte);
        EXPECT_EQ(room->activity, 0) << c.name;
        EXPECT_EQ(room->choiceResults[0] | room->choiceResults[1], 0) << c.name;
        EXPECT_EQ(room->answerArrived, 0) << c.name;
        EXPECT_EQ(room->cancelled, 0) << c.name;
        EXPECT_EQ(room->state, state) << c.name;
        // Neither side's card may count as arrived, even after a dispatch with a full card's data.
        EXPECT_EQ(UnionRoom_HasCard(room, 0) | UnionRoom_HasCard(room, 1), 0u) << c.name;
    }
    EXPECT_EQ(Comm_HasError(), 0u) << "every room command is in the field set";
    // From the pair they count.
    CommCmd_Dispatch(1, UNION_CMD_CHOICE, 1, &byte);
    // Choices are kept by link id, so the child's lands at index 1. The joint result is 2 although
    // the own side has not chosen yet.
    EXPECT_EQ(room->choiceResults[1], 2);
    EXPECT_EQ(UnionRoom_GetChoiceResult(room), 2u) << "the partner cancelled";
    CommCmd_Dispatch(0, UNION_CMD_ANSWER, 1, &byte);
    EXPECT_EQ(room->answerArrived, 1);
    EXPECT_EQ(room->answer, 2);
    EXPECT_EQ(CommCmd_GetBuffer(UNION_CMD_CARD, 3, UNION_ROOM_CARD_SIZE), nullptr);
    EXPECT_EQ(CommCmd_GetBuffer(UNION_CMD_CARD, 1, UNION_ROOM_CARD_SIZE - 1), nullptr) << "a card of the wrong size";
    // The buffer belongs to the room. Filling it does not make the card count as arrived; that
    // takes the dispatch that follows.
    u8 *partner = static_cast<u8 *>(CommCmd_GetBuffer(UNION_CMD_CARD, 1, UNION_ROOM_CARD_SIZE));
    ASSERT_NE(partner, nullptr);
    std::memcpy(partner, card.data(), card.size());
    CommCmd_Dispatch(1, UNION_CMD_CARD, UNION_ROOM_CARD_SIZE, partner);
    EXPECT_EQ(UnionRoom_HasCard(room, 1), 1u);
    UnionRoom_FreeCards(room);
}

TEST_F(UnionRoomTest, TheTalkersJoinConnectsToTheTargetAndAFailedOneGivesResult2)
{
    struct Case {
        const char *name;
        bool accept;
        bool profile;
        s32 result;
    };
    // A partner that links but never sends the profile the talk waits for
    // fails it once the wait is over (600 frames).
    const Case cases[] = {
        { "accepted", true, true, UNION_CONNECT_TARGET },
        { "refused", false, true, UNION_CONNECT_FAILED },
        { "linked, no profile", true, false, UNION_CONNECT_FAILED },
    };
    for (const Case &c : cases) {
        test::LinkSeam &seam = Seam(1);
        seam.SetTakeServices(true);
        const bool accept = c.accept;
        const bool profile = c.profile;
        // The partner's relay never brings the own info back.
        afterLink = profile ? std::function<void()> {} : [] { CommInfo_ClearPlayer(Comm_GetCurrentNetId()); };
        seam.SetReply([accept, profile](u32 command, const std::vector<u8> &data) {
            std::vector<test::LinkBlock> reply;
            if (command == COMM_CMD_JOIN_REQUEST) {
                std::vector<u8> answer(accept ? kCommJoinAccepted : kCommJoinFull,
                    (accept ? kCommJoinAccepted : kCommJoinFull) + COMM_JOIN_WORD_SIZE);
                answer[0] = 1;
                reply.push_back({ COMM_CMD_JOIN_ANSWER, answer, 0 });
            } else if (profile && command == COMM_CMD_OWN_INFO && data.size() == COMM_INFO_SIZE) {
                // The parent relays the child's own info back to it.
                std::vector<u8> relayed = data;
                relayed[offsetof(CommPlayerInfo, owner)] = 1;
                reply.push_back({ COMM_CMD_RELAYED_INFO, relayed, 0 });
            }
            return reply;
        });
        UnionRoom *room = UnionRoom_New(kField, nullptr);
        ASSERT_NE(room, nullptr) << c.name;
        ASSERT_TRUE(RunUntil([] { return CommWireless_CountFoundParents() > 0; }, 200)) << c.name;
        ASSERT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::Idle; }, 200)) << c.name;
        const u32 slot = CommWireless_GetFoundParentSlot(0);
        ASSERT_EQ(UnionRoom_GetTalkType(room, slot + 1), 1u) << c.name;
        ASSERT_EQ(UnionRoom_RequestTalk(room, slot + 1, 1), 1u) << c.name;
        // The limit lies above the 600 frames of the profile wait, so the slowest case still ends
        // by the room's decision and not by the test's.
        EXPECT_TRUE(RunUntil([room] { return room->connectResult != UNION_CONNECT_NONE; }, 800)) << c.name;
        EXPECT_EQ(room->connectResult, c.result) << c.name;
        EXPECT_EQ(room->request, 0) << c.name;
        if (c.result == UNION_CONNECT_TARGET) {
            EXPECT_EQ(room->state, UnionRoomStateId::ChildTalk) << c.name;
            EXPECT_EQ(CommState_IsErrorCheckOn(), 1u) << c.name;
        } else {
            // A failed talk never links afterwards: the link is let go and
            // the room goes back to its idle cycle.
            bool linked = false;
            // Keeps watching after the failure, because a join still under way could complete late
            // and link a talk the script has already given up. Any such moment is remembered.
            for (int i = 0; i < 200; i++) {
                Frame();
                linked = linked || room->state == UnionRoomStateId::ChildLinked
                    || room->state == UnionRoomStateId::ChildTalk || CommState_GetJoinResult() == 1;
            }
            EXPECT_FALSE(linked) << c.name;
            EXPECT_EQ(room->connectResult, UNION_CONNECT_FAILED) << c.name;
            EXPECT_EQ(room->state, UnionRoomStateId::Idle) << c.name;
        }
        // The next case sets its own hook, and the last one must not leave a hook for later
        // frames.
        afterLink = nullptr;
        UnionRoom_Free(room);
        seam_.reset();
        CommState_Destroy();
    }
}

TEST_F(UnionRoomTest, AChildConnectingDuringATalkAttemptGivesResult3)
{
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    // The script had placed a talk just before the child came.
    room->state = UnionRoomStateId::ChildConnecting;
    room->request = 1;
    Frame();
    EXPECT_EQ(room->connectResult, UNION_CONNECT_OTHER);
    EXPECT_EQ(room->request, 0);
    EXPECT_EQ(room->state, UnionRoomStateId::Parent);
}

TEST_F(UnionRoomTest, TheEndEndsTheLinkAndTheContextFreesItself)
{
    Seam(0);
    UnionRoom *room = UnionRoom_New(kField, nullptr);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::Idle; }, 200));
    UnionRoom_End(room);
    // Menus are told to close at once, while the room still exists. It takes further frames to end
    // the link and free itself.
    EXPECT_EQ(UnionRoom_MenusMustClose(room), 1u);
    // The room pointer is dead once this holds, so the checks after it ask the heap and the link
    // state instead.
    EXPECT_TRUE(RunUntil([] { return UnionRoom_GetCurrent() == nullptr; }, 400));
    EXPECT_FALSE(Heap_Exists(HEAP_ID_UNION_ROOM));
    EXPECT_EQ(CommState_Exists(), 0u);
}

// A fuzz peer's beacons (through the radio's scan filter) and commands
// 98-105 from any sender, any size: the room, its figures and its log
// stay inside their tables (the sanitizers watch the reads).
TEST_F(UnionRoomTest, AFuzzPeersBeaconsAndCommandsStayInsideTheTables)
{
    UnionRoom *room = RoomWithChild();
    ASSERT_NE(room, nullptr);
    UnionRoomVisitors *visitors = UnionRoomVisitors_New(room);
    ASSERT_NE(visitors, nullptr);
    UnionPanel *panel = UnionPanel_New(kField, visitors, room, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(UnionRoom_PrepareCards(room), nullptr);
    // A fixed seed makes each run produce the same beacons and commands, so a failing round can be
    // repeated.
    std::mt19937 random(155);
    std::vector<u8> data(UNION_ROOM_CARD_SIZE + 8);
    for (u32 round = 0; round < 400; round++) {
        WmNetworkDescription parent {};
        for (u8 &byte : parent.bytes) {
            byte = static_cast<u8>(random());
        }
        // The service and its parameter must match the room's own, or the scan would filter the
        // beacon out and the random rest would not get past the radio.
        parent.bytes[WM_ND_USER_INFO + COMM_BEACON_SERVICE] = static_cast<u8>(CommWireless_GetServiceType());
        parent.bytes[WM_ND_USER_INFO + COMM_BEACON_PARAMETER] = static_cast<u8>(CommState_GetServiceParam());
        parent.bytes[WM_ND_MAC + 5] = static_cast<u8>(round % 24);
        if (random() % 2 == 0) {
            // Now and then a beacon that passes the phrase checks.
            const Sentence greeting { static_cast<u16>(random() % 6), static_cast<u16>(random() % 21),
                { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
            // Purely random bytes would seldom make a valid greeting. Kinds 0 to 5 and templates 0
            // to 20 reach somewhat past the valid ones, so both outcomes of the check are met.
            std::memcpy(parent.bytes + WM_ND_USER_INFO + COMM_BEACON_GREETING, &greeting, sizeof greeting);
        }
        CommWireless_OnParentSeen(&parent);
        for (u32 n = random() % 3; n > 0; n--) {
            const u32 command = UNION_CMD_GROUP + random() % 8;
            const u32 sender = random() % 8;
            for (u8 &byte : data) {
                byte = static_cast<u8>(random());
            }
            const u32 size = CommCmd_GetSize(command);
            // Follows the link's own order: ask for a buffer, fill it if there is one, then
            // dispatch. When the buffer is refused the handler still gets the data, from the
            // test's own array.
            void *buffer = CommCmd_GetBuffer(command, sender, size);
            if (buffer != nullptr) {
                std::memcpy(buffer, data.data(), size);
            }
            CommCmd_Dispatch(sender, command, size, buffer != nullptr ? buffer : data.data());
        }
        // A link that fails (a dropped child while its check is armed) is
        // the link's own path; a command outside the tables never comes.
        ASSERT_TRUE(Comm_HasError() == 0 || CommWireless_HasFailed() != 0) << "round " << round;
        Frame();
        UnionRoomVisitors_Step(visitors);
        UnionPanel_Step(panel, false);
        for (u32 slot = 0; slot < UNION_ROOM_BEACONS; slot++) {
            if (const UnionBeacon *beacon = UnionRoom_GetBeacon(room, slot)) {
                // Whatever came in, a stored greeting is either unset or valid, so code that shows
                // it need not check it again.
                ASSERT_TRUE(Sentence_IsSet(&beacon->greeting) == 0 || Sentence_IsValid(&beacon->greeting) != 0);
                const u16 *end = beacon->name + UNION_ROOM_NAME_LENGTH + 1;
                ASSERT_NE(std::find(beacon->name, end, 0xFFFF), end);
            }
            (void)UnionRoom_GetTalkType(room, slot + 1);
            (void)UnionRoom_GetVisitorGreeting(room, slot);
        }
        // Runs from 0 to 52 to pass both ends of the valid range of 1 to 50. The results do not
        // matter, just that the lookups stay within bounds.
        for (u32 localId = 0; localId <= 52; localId++) {
            (void)UnionRoom_GetVisitorGreeting(room, localId);
            (void)UnionRoom_GetTalkMessage(room, localId, random() % 30, nullptr);
        }
        ASSERT_LE(panel->log->count, UNION_LOG_ENTRIES);
        ASSERT_LE(static_cast<u32>(room->state), static_cast<u32>(UnionRoomStateId::Free));
    }
    // The panel was made with the visitors and the room, so it goes first, then the visitors; the
    // room is left to TearDown.
    UnionPanel_Delete(panel);
    UnionRoomVisitors_Free(visitors);
}

TEST_F(UnionRoomTest, APartnerLostDuringATalkEndsByTheErrorCheck)
{
    struct Case {
        const char *name;
        bool errorCheck;
    };
    for (const Case &c : { Case { "checked: the error path", true }, Case { "unchecked: back to scanning", false } }) {
        UnionRoom *room = RoomWithChild();
        ASSERT_NE(room, nullptr) << c.name;
        ChildSendsInfo(0x99, 2, 0);
        ASSERT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::ParentLinked; }, 60)) << c.name;
        if (!c.errorCheck) {
            // Linking with the child switched the check on, so the second case has to switch it
            // off again before the partner leaves.
            CommState_SetErrorCheck(0, 0);
        }
        seam_->Leave(1);
        const auto failed = [] { return Comm_HasError() != 0 || CommState_IsError() != 0; };
        // The result is ignored on purpose: the wait ends on a change of state or on an error, and
        // the checks below decide which of them was right for the case.
        RunUntil([room, &failed] { return room->state != UnionRoomStateId::ParentLinked || failed(); }, 120);
        if (c.errorCheck) {
            EXPECT_TRUE(failed()) << c.name;
        } else {
            EXPECT_FALSE(failed()) << c.name;
            EXPECT_TRUE(RunUntil([room] { return room->state == UnionRoomStateId::Idle; }, 200)) << c.name;
            // Back in the idle cycle the room must also stop advertising the talk, or others would
            // go on seeing it as busy.
            EXPECT_EQ(UnionRoom_GetOwnActivity(), 0u) << c.name;
        }
        UnionRoom_Free(room);
        seam_.reset();
        CommState_Destroy();
    }
}

} // namespace
