// The gift link in one process over a wireless layer the test drives:
// which found parent is the sender, what the body's command accepts, and
// starting twice.
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/online/gift/gift_link.h"
#include "game/online/gift/gift_record.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeapId = 86;

u32 sLayerState = COMM_WL_STOPPED;

// The entries are matched by position, so their order has to follow the fields of
// CommWirelessLayerOps. Operations that change the state jump straight to the one the link waits
// for, so it moves on at its next update. Both sends return 0: no data travels, and the tests hand
// bodies over themselves.
const CommWirelessLayerOps kOps = {
    [](void *, u32) -> u32 { sLayerState = COMM_WL_IDLE; return 1; },
    []() -> u32 { return sLayerState; },
    []() -> u32 { return 0; },
    []() -> u32 { return 0; },
    []() -> u32 { return 1; },
    [](u32) {},
    [](const void *, u32) {},
    [](u32) {},
    [](CommWirelessReceiveFn, u32) {},
    [](CommWirelessAidFn) {},
    [](CommWirelessAidFn) {},
    [](CommWirelessBeaconFn) {},
    []() -> u32 { sLayerState = COMM_WL_MEASURED; return 1; },
    []() -> u32 { sLayerState = COMM_WL_IDLE; return 1; },
    [](u32, u32, u32, u32, u32, u32) -> u32 { sLayerState = COMM_WL_CONNECTED; return 1; },
    [](CommWirelessFoundFn, const u16 *, u32) -> u32 { sLayerState = COMM_WL_SCANNING; return 1; },
    [](u32, const WmNetworkDescription *) -> u32 { sLayerState = COMM_WL_CONNECTED; return 1; },
    []() -> u32 { sLayerState = COMM_WL_BUSY; return 1; },
    []() { sLayerState = COMM_WL_IDLE; },
    []() -> u32 { sLayerState = COMM_WL_STOPPED; return 1; },
    [](const void *, u32, u32, u32) -> u32 { return 0; },
    [](const void *, u32, u32, CommWirelessSentFn) -> u32 { return 0; },
};

// A gift link parent's beacon: the link's header (service 15) and, after
// its first 8 bytes, the gift's header with that id.
WmNetworkDescription GiftParent(u8 macLast, u16 giftId, u8 length = COMM_BEACON_SIZE)
{
    WmNetworkDescription d {};
    // The last address byte alone tells the parents apart.
    d.bytes[WM_ND_MAC + 5] = macLast;
    d.bytes[WM_ND_USER_INFO_LENGTH] = length;
    u8 *info = d.bytes + WM_ND_USER_INFO;
    info[COMM_BEACON_SERVICE] = GIFT_LINK_MODE;
    info[COMM_BEACON_MEMBERS] = 1;
    u8 *data = info + COMM_BEACON_DATA;
    for (u32 i = 0; i < GIFT_HEADER_SIZE; i++) {
        // Each byte depends on the parent, so a header copied from the wrong slot or offset is
        // noticed.
        data[i] = static_cast<u8>(macLast + i);
    }
    // The id goes in low byte first over the pattern. Bytes 0 and 79, which the sender test reads,
    // keep their pattern values.
    data[76] = static_cast<u8>(giftId);
    data[77] = static_cast<u8>(giftId >> 8);
    return d;
}

class GiftLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Order matters: the heap is created on the reset game heaps, and the layer's operations
        // are in place before the link starts and begins to use them.
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        sLayerState = COMM_WL_STOPPED;
        CommWireless_SetLayerOps(&kOps);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeapId, 0x8000), 0u);
        ASSERT_EQ(GiftLink_StartReceiver(nullptr, nullptr, GIFT_LINK_MODE, kHeapId), 1u);
        // The link climbs through its states over several updates; twenty frames are enough here
        // for it to reach the scan.
        Frames(20);
        ASSERT_EQ(CommState_GetState(), CommStateId::ChildScan);
    }

    void TearDown() override
    {
        // The gift link goes first, then the systems under it, and the layer's operations are
        // removed last so that the calls before can still use them. One case has already destroyed
        // the link by now, so a repeated destroy must be accepted.
        GiftLink_Destroy();
        // The link's system lives on a game heap the next test resets.
        CommSys_End();
        CommWireless_Free();
        CommState_Destroy();
        CommWireless_SetLayerOps(nullptr);
    }

    // One frame is a state update followed by the main task list, where the gift link's task runs.
    static void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            CommState_Update();
            SysTask_RunList(SysTask_GetMainList());
        }
    }

    // Parents take slots in the order given, so the position in the list is the slot number a case
    // expects. Each sighting is followed by one ageing step.
    static void See(const std::vector<WmNetworkDescription> &parents)
    {
        for (const WmNetworkDescription &p : parents) {
            CommWireless_OnParentSeen(&p);
            CommWireless_AgeParents();
        }
    }

    // Connected to the parent in the slot, as the link reports it.
    static void ConnectTo(u32 slot)
    {
        // The running state is set by hand, as no real connection is made. The frame after it
        // gives the link's task a chance to notice.
        GiftLink_ConnectTo(slot);
        CommState_SetState(CommStateId::ChildRunning, 0);
        Frames(1);
    }
};

TEST_F(GiftLinkTest, TheFirstParentWithANonzeroGiftIdIsTheSender)
{
    struct Case {
        const char *name;
        std::vector<WmNetworkDescription> parents;
        // The slot of the sender, or -1 for none; macLast is looked at only when there is one.
        s32 sender;
        u8 macLast;
    };
    const Case cases[] = {
        { "none", {}, -1, 0 },
        { "gift id 0 only", { GiftParent(1, 0), GiftParent(2, 0) }, -1, 0 },
        { "after a gift id 0", { GiftParent(1, 0), GiftParent(2, 5) }, 1, 2 },
        { "the first of two", { GiftParent(3, 9), GiftParent(4, 5) }, 0, 3 },
        { "a beacon too short for the header", { GiftParent(5, 9, COMM_BEACON_SIZE - 1), GiftParent(6, 7) }, 1, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Found parents outlast a case, and without this the next list would not start at slot 0.
        CommWireless_ForgetParents();
        See(c.parents);
        GiftHeader header;
        // Filled with a value that none of the expected bytes has, so they must have been copied
        // in.
        std::memset(&header, 0xEE, sizeof header);
        EXPECT_EQ(GiftLink_FindSender(&header), c.sender);
        if (c.sender < 0) {
            EXPECT_EQ(GiftLink_GetSenderMac(), nullptr);
            continue;
        }
        const u8 *bytes = reinterpret_cast<const u8 *>(&header);
        EXPECT_EQ(bytes[0], c.macLast) << "the header's 80 bytes came from the sender's beacon";
        // The last byte of the 80 shows that the copy is complete: for parent 2 it is 2 + 79 = 81.
        EXPECT_EQ(bytes[79], static_cast<u8>(c.macLast + 79));
        ASSERT_NE(GiftLink_GetSenderMac(), nullptr);
        EXPECT_EQ(GiftLink_GetSenderMac()[5], c.macLast);
    }
}

TEST_F(GiftLinkTest, OnlyAWholeBodyFromTheSenderOnceConnectedIsTaken)
{
    See({ GiftParent(1, 0), GiftParent(2, 5) });
    // A null header is accepted when only the slot is wanted.
    ASSERT_EQ(GiftLink_FindSender(nullptr), 1);
    // Before the connection nothing is taken, even a whole body.
    EXPECT_EQ(GiftLink_GiftBuffer(0, nullptr, GIFT_LINK_BODY_SIZE), nullptr);
    ConnectTo(1);
    ASSERT_EQ(GiftLink_IsConnected(), 1u);
    // Tries each size up to twice the body from each network id. Room is given for the exact size
    // from id 0 alone; the sender has that id on the link although it was found in slot 1.
    for (u32 size = 0; size <= 2 * GIFT_LINK_BODY_SIZE; size++) {
        for (u32 netId = 0; netId < COMM_LINK_IDS; netId++) {
            void *room = GiftLink_GiftBuffer(netId, nullptr, size);
            const bool whole = size == GIFT_LINK_BODY_SIZE && netId == 0;
            ASSERT_EQ(room != nullptr, whole) << size << " from " << netId;
        }
    }
    const u8 *buffer = GiftLink_GetGiftBuffer();
    std::vector<u8> scratch(GIFT_LINK_BODY_SIZE);
    // A body that landed elsewhere (no room was given), of another size or
    // from another player sets nothing.
    GiftLink_OnGift(0, GIFT_LINK_BODY_SIZE, scratch.data(), nullptr);
    GiftLink_OnGift(0, GIFT_LINK_BODY_SIZE - 1, buffer, nullptr);
    GiftLink_OnGift(1, GIFT_LINK_BODY_SIZE, buffer, nullptr);
    EXPECT_EQ(GiftLink_IsGiftReceived(), 0u);
    // Size, player and buffer all fit now, and just this call marks the gift as received. Handing
    // out the room earlier did not.
    GiftLink_OnGift(0, GIFT_LINK_BODY_SIZE, buffer, nullptr);
    EXPECT_EQ(GiftLink_IsGiftReceived(), 1u);
    // Once one arrived a second is read past: the first stays as it came.
    EXPECT_EQ(GiftLink_GiftBuffer(0, nullptr, GIFT_LINK_BODY_SIZE), nullptr);
    // Command 23 marks the sending player only.
    GiftLink_OnDone(3, 0, nullptr, nullptr);
    // GIFT_LINK_PLAYERS is one past the last player, so the call must leave the marks alone.
    GiftLink_OnDone(GIFT_LINK_PLAYERS, 0, nullptr, nullptr);
    EXPECT_EQ(GiftLink_IsDone(3), 1u);
    EXPECT_EQ(GiftLink_IsDone(0), 0u);
}

TEST_F(GiftLinkTest, TheBodyCommandIsDispatchedThroughTheInstalledTable)
{
    See({ GiftParent(2, 5) });
    ASSERT_EQ(GiftLink_FindSender(nullptr), 0);
    ConnectTo(0);
    EXPECT_EQ(CommCmd_IsKnown(GIFT_LINK_CMD_GIFT), 1u);
    EXPECT_EQ(CommCmd_IsKnown(GIFT_LINK_CMD_DONE), 1u);
    // The size is variable in the table, so the real length has to be passed both when asking for
    // room and when dispatching.
    EXPECT_EQ(CommCmd_GetSize(GIFT_LINK_CMD_GIFT), COMM_SIZE_VARIABLE);
    void *room = CommCmd_GetBuffer(GIFT_LINK_CMD_GIFT, 0, GIFT_LINK_BODY_SIZE);
    // The table hands out the link's own buffer. That lets the dispatch below succeed, because the
    // handler takes a body only if it landed there.
    ASSERT_EQ(room, GiftLink_GetGiftBuffer());
    CommCmd_Dispatch(0, GIFT_LINK_CMD_GIFT, GIFT_LINK_BODY_SIZE, room);
    EXPECT_EQ(GiftLink_IsGiftReceived(), 1u);
}

TEST_F(GiftLinkTest, ASecondStartWhileTheLinkIsActiveChangesNothing)
{
    const u8 *buffer = GiftLink_GetGiftBuffer();
    // Both kinds of start return 0. The buffer pointer and the scan state stay the same, so the
    // running link was neither allocated again nor restarted.
    EXPECT_EQ(GiftLink_StartReceiver(nullptr, nullptr, GIFT_LINK_MODE, kHeapId), 0u);
    EXPECT_EQ(GiftLink_StartSender(nullptr, nullptr, GIFT_LINK_MODE, kHeapId), 0u);
    EXPECT_EQ(GiftLink_GetGiftBuffer(), buffer);
    EXPECT_EQ(CommState_GetState(), CommStateId::ChildScan);
    // The sender's calls refuse on a receiver.
    std::vector<u8> body(GIFT_LINK_BODY_SIZE);
    EXPECT_EQ(GiftLink_SendGift(body.data(), GIFT_LINK_BODY_SIZE - 1), 0u);
    // An index one past the last player gives null, not a profile.
    EXPECT_EQ(GiftLink_GetProfile(GIFT_LINK_PLAYERS), nullptr);
}

TEST_F(GiftLinkTest, DestroyingEndsTheLinkAndTheTaskGoesWithTheRecord)
{
    // Counted while the link is alive; one frame after the destroy exactly one task fewer is left.
    const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    GiftLink_Destroy();
    // With the record gone the queries still answer, with 0 or null, so callers may ask at any
    // time.
    EXPECT_EQ(GiftLink_Exists(), 0u);
    EXPECT_EQ(GiftLink_GetGiftBuffer(), nullptr);
    EXPECT_EQ(GiftLink_IsGiftReceived(), 0u);
    Frames(1);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks - 1);
    // A body arriving after the end finds no room and changes nothing.
    EXPECT_EQ(GiftLink_GiftBuffer(0, nullptr, GIFT_LINK_BODY_SIZE), nullptr);
    // Null is also what GiftLink_GetGiftBuffer returns now, so comparing the pointers alone would
    // let this body through; the missing record has to be noticed first.
    GiftLink_OnGift(0, GIFT_LINK_BODY_SIZE, nullptr, nullptr);
    GiftLink_Destroy();
    // The link is on its way down.
    const CommStateId state = CommState_GetState();
    // Ending the link takes further updates, and only one frame has run, so any of the states on
    // the way out is accepted.
    EXPECT_TRUE(state == CommStateId::EndWait || state == CommStateId::Teardown || state == CommStateId::None)
        << static_cast<int>(state);
}

} // namespace
