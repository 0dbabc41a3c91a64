// The wireless connection manager over a layer the test drives, and the
// layer's channel pick and join checks.
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/link/comm_state.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Drives the connection manager through a fake radio whose functions act on sLayer: requests
// finish at once by setting the state, and tests also set the state by hand to lead the manager to
// its next decision. Beacons enter through CommWireless_OnParentSeen, which filters and queues
// them; an ageing step then files, refreshes or expires them, so it must run before the slots are
// read. The fixture installs the fake before the manager starts and removes it after the manager
// is freed. The layer tests at the end call the channel pick, the child check and the entry
// controls directly.
struct TestLayer {
    u32 state = COMM_WL_STOPPED;
    u32 connected = 1;
    u32 ownAid = 0;
    // Goes up with each pick, so the channel of a parent start tells which pick it came from.
    u32 nextChannel = 1;
    std::vector<u32> startedOn;
    CommWirelessFoundFn found = nullptr;
};
// Global because the operations are plain function pointers and their lambdas cannot capture
// anything.
TestLayer sLayer;

// The entries are matched to the struct's members by position. Several neighbours share a
// signature, so two swapped ones would still compile.
const CommWirelessLayerOps kOps = {
    [](void *, u32) -> u32 { sLayer.state = COMM_WL_IDLE; return 1; },
    []() -> u32 { return sLayer.state; },
    []() -> u32 { return 0; },
    []() -> u32 { return sLayer.ownAid; },
    []() -> u32 { return sLayer.connected; },
    [](u32) {},
    [](const void *, u32) {},
    [](u32) {},
    [](CommWirelessReceiveFn, u32) {},
    [](CommWirelessAidFn) {},
    [](CommWirelessAidFn) {},
    [](CommWirelessBeaconFn) {},
    []() -> u32 { sLayer.state = COMM_WL_MEASURED; return 1; },
    []() -> u32 { sLayer.state = COMM_WL_IDLE; return sLayer.nextChannel++; },
    [](u32, u32, u32 channel, u32, u32, u32) -> u32 {
        // Logs the channel the manager settled on, which may differ from the one last picked.
        sLayer.startedOn.push_back(channel);
        sLayer.state = COMM_WL_CONNECTED;
        return 1;
    },
    [](CommWirelessFoundFn found, const u16 *, u32) -> u32 {
        sLayer.found = found;
        sLayer.state = COMM_WL_SCANNING;
        return 1;
    },
    [](u32, const WmNetworkDescription *) -> u32 { sLayer.state = COMM_WL_CONNECTED; return 1; },
    []() -> u32 { sLayer.state = COMM_WL_BUSY; return 1; },
    []() { sLayer.state = COMM_WL_IDLE; },
    []() -> u32 { sLayer.state = COMM_WL_STOPPED; return 1; },
    [](const void *, u32, u32, u32) -> u32 { return 0; },
    [](const void *, u32, u32, CommWirelessSentFn) -> u32 { return 0; },
};

// Builds a beacon whose sender differs from others only in the last MAC byte. The stated info
// length matters as much as the fields, since a field beyond it counts as absent.
WmNetworkDescription Parent(u8 macLast, u32 service, u32 parameter = 0, u8 members = 1, u8 closed = 0)
{
    WmNetworkDescription d {};
    d.bytes[WM_ND_MAC + 5] = macLast;
    d.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_SIZE;
    u8 *info = d.bytes + WM_ND_USER_INFO;
    info[COMM_BEACON_SERVICE] = static_cast<u8>(service);
    info[COMM_BEACON_PARAMETER] = static_cast<u8>(parameter);
    info[COMM_BEACON_MEMBERS] = members;
    info[COMM_BEACON_ENTRY_CLOSED] = closed;
    return d;
}

class CommWirelessTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // State left by an earlier test would steer the manager's first steps, so the fake starts
        // over before it is installed.
        sLayer = TestLayer {};
        CommWireless_SetLayerOps(&kOps);
        CommWireless_Init(nullptr, 1);
        ASSERT_EQ(CommWireless_Exists(), 1u);
    }

    void TearDown() override
    {
        // Freeing the manager still goes through the layer's operations, so they are taken away
        // only afterwards.
        CommWireless_Free();
        CommWireless_SetLayerOps(nullptr);
        CommState_Destroy();
    }

    // One call is one frame: queued sightings are filed and the lifetimes of filed parents run
    // down.
    static void Age(u32 frames)
    {
        for (u32 i = 0; i < frames; i++) {
            CommWireless_AgeParents();
        }
    }
};

TEST_F(CommWirelessTest, AParentIsFiledRefreshedByItsBeaconsAndDropsOutAfter300Frames)
{
    CommWireless_SetService(4, 0);
    EXPECT_EQ(CommWireless_OnParentSeen(nullptr), 0u);
    const WmNetworkDescription p = Parent(1, 4);
    ASSERT_EQ(CommWireless_OnParentSeen(&p), 1u);
    EXPECT_EQ(CommWireless_CountFoundParents(), 0u) << "filed at the next ageing step";
    Age(1);
    ASSERT_EQ(CommWireless_CountFoundParents(), 1u);
    EXPECT_EQ(CommWireless_HasNewParents(), 1u);
    // The flag is cleared here so that the check after the refresh can tell whether the refresh
    // raised it.
    CommWireless_ClearNewParents();
    Age(200);
    CommWireless_OnParentSeen(&p);
    Age(1);
    // The same MAC renews its slot instead of taking a second one.
    EXPECT_EQ(CommWireless_GetFoundParentSlot(0), 0u);
    // The step that takes in the refresh also ages it, so a full 300 already reads 299. After 298
    // more steps 1 is left and the parent still counts; the next step drops it.
    EXPECT_EQ(CommWireless_GetParentLifetime(0), COMM_PARENT_LIFETIME - 1);
    EXPECT_EQ(CommWireless_HasNewParents(), 0u) << "a refresh is not news";
    Age(COMM_PARENT_LIFETIME - 2);
    EXPECT_EQ(CommWireless_CountFoundParents(), 1u);
    Age(1);
    EXPECT_EQ(CommWireless_CountFoundParents(), 0u);
    // Losing a parent raises the flag as well, so it reports a changed list and not just arrivals.
    EXPECT_EQ(CommWireless_HasNewParents(), 1u);
}

TEST_F(CommWirelessTest, SixteenParentsFillTheListAndASeventeenthIsNotFiled)
{
    CommWireless_SetService(4, 0);
    for (u8 mac = 1; mac <= 17; mac++) {
        const WmNetworkDescription p = Parent(mac, 4);
        CommWireless_OnParentSeen(&p);
        // A step after each sighting keeps the queue empty, so the list is what limits the count.
        // Seventeen steps are too few for a parent to expire.
        Age(1);
    }
    EXPECT_EQ(CommWireless_CountFoundParents(), COMM_FOUND_PARENTS);
    for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
        // The late parent must not push out an earlier one either.
        EXPECT_NE(CommWireless_GetParentDescription(slot)->bytes[WM_ND_MAC + 5], 17) << slot;
    }
}

TEST_F(CommWirelessTest, ManySightingsBetweenTwoStepsAreAllFiled)
{
    CommWireless_SetService(7, 0);
    // Fills the queue exactly to its size before a single step empties it.
    for (u8 mac = 1; mac <= COMM_FOUND_QUEUE_SIZE; mac++) {
        const WmNetworkDescription p = Parent(mac, 7);
        CommWireless_OnParentSeen(&p);
    }
    Age(1);
    EXPECT_EQ(CommWireless_CountFoundParents(), COMM_FOUND_QUEUE_SIZE);
}

// One scanning game and one beacon; seen is the filter's return value.
struct Filter {
    u32 own;
    u32 theirs;
    u32 ownParameter;
    u32 theirParameter;
    u8 closed;
    u32 seen;
};

TEST_F(CommWirelessTest, TheScanFilterKeepsParentsOfTheOwnOrAMixableService)
{
    // Service 4 sees its own kind only, and only with an equal parameter. Services 7 and 13 see
    // each other, yet 7 does not see 4. Service 14 also takes other services, even with another
    // parameter and a closed entry, while a closed entry hides a parent of service 10 from its own
    // service.
    const Filter cases[] = {
        { 4, 4, 0, 0, 0, 1 },
        { 4, 5, 0, 0, 0, 0 },
        { 7, 13, 0, 0, 0, 1 },
        { 13, 7, 0, 0, 0, 1 },
        { 7, 4, 0, 0, 0, 0 },
        { 14, 4, 0, 0, 0, 1 },
        { 14, 10, 0, 3, 1, 1 },
        { 10, 10, 0, 0, 1, 0 },
        { 10, 10, 0, 0, 0, 1 },
        { 4, 4, 1, 2, 0, 0 },
    };
    for (const Filter &c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " sees " << c.theirs);
        CommWireless_SetService(c.own, c.ownParameter);
        const WmNetworkDescription p = Parent(9, c.theirs, c.theirParameter, 1, c.closed);
        EXPECT_EQ(CommWireless_OnParentSeen(&p), c.seen);
        Age(1);
        // The cases share one MAC, so a parent left filed would turn the next sighting into a
        // refresh.
        CommWireless_ForgetParents();
    }
}

TEST_F(CommWirelessTest, MembersFindingAndJoiningUseTheFiledBeacon)
{
    CommWireless_SetService(4, 0);
    // Slots are given in the order of sighting: this parent gets slot 0 and the next one slot 1.
    const WmNetworkDescription none = Parent(1, 4, 0, 0);
    const WmNetworkDescription three = Parent(2, 4, 0, 3);
    CommWireless_OnParentSeen(&none);
    CommWireless_OnParentSeen(&three);
    Age(1);
    EXPECT_EQ(CommWireless_GetParentMembers(0), 1u) << "a beacon of 0 members reads 1";
    EXPECT_EQ(CommWireless_GetParentMembers(1), 3u);
    EXPECT_EQ(CommWireless_GetParentMembers(5), 0u);
    // Slot 0 is passed over although its members read 1; the answer is slot 1, with 3.
    EXPECT_EQ(CommWireless_FindParentWithMembers(1), 1);
    EXPECT_EQ(CommWireless_FindBestParent(), 1);
    // Registers the first parent's MAC as a player's, which outweighs the larger group in slot 1.
    CommWireless_SetPlayerMac(3, none.bytes + WM_ND_MAC);
    EXPECT_EQ(CommWireless_FindBestParent(), 0) << "a known player's parent goes first";

    sLayer.state = COMM_WL_SCANNING;
    // During a scan the call only asks the layer to stop scanning and returns 0. The caller has to
    // ask again once the layer is idle, which the test imitates by setting the state.
    EXPECT_EQ(CommWireless_ConnectToParent(1), 0u) << "the scan stops first";
    EXPECT_EQ(sLayer.state, static_cast<u32>(COMM_WL_BUSY));
    sLayer.state = COMM_WL_IDLE;
    EXPECT_EQ(CommWireless_ConnectToParent(1), 1u);
    EXPECT_EQ(CommWireless_ConnectToParent(9), 0u) << "an empty slot";
}

// The group finder's counts: member bytes summed by service byte.
TEST_F(CommWirelessTest, FoundBeaconCountsSumTheMemberBytesOfOneServiceCode)
{
    // Under this service beacons of differing service codes are filed together, which the sums
    // below need.
    CommWireless_SetService(COMM_SERVICE_SCANNER, 0);
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(1), 0u) << "nothing found";
    const WmNetworkDescription parents[] = { Parent(1, 1, 0, 2), Parent(2, 1, 0, 3), Parent(3, 5, 0, 4),
        Parent(4, 1, 0, 0), Parent(5, 0, 0, 255) };
    for (const WmNetworkDescription &p : parents) {
        CommWireless_OnParentSeen(&p);
    }
    // A beacon whose game info ends before the service byte is no code 0.
    WmNetworkDescription shortInfo = Parent(6, 0, 0, 9);
    // The length equals the service byte's offset, so that byte lies just outside. If it were read
    // anyway, the sum for code 0 would be 255 + 9 = 264.
    shortInfo.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_SERVICE;
    CommWireless_OnParentSeen(&shortInfo);
    // One ending between the service and the member byte has no members.
    WmNetworkDescription noMembers = Parent(7, 5, 0, 9);
    // Here the service byte is inside and the member byte just outside. Ignoring the length would
    // give 4 + 9 = 13 for code 5.
    noMembers.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_MEMBERS;
    CommWireless_OnParentSeen(&noMembers);
    Age(1);
    // 2 + 3 + 0 = 5, although the parent with 0 members reads as 1 through
    // CommWireless_GetParentMembers.
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(1), 5u) << "the raw bytes: 0 members add nothing";
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(5), 4u);
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(0), 255u);
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(2), 0u);
    // The low byte of 0x101 is 1, so a code cut down to a byte would wrongly give 5.
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(0x101), 0u) << "no byte holds the code";
    // A refreshed beacon counts once, with its new members.
    const WmNetworkDescription grown = Parent(1, 1, 0, 6);
    CommWireless_OnParentSeen(&grown);
    Age(1);
    // 6 + 3 + 0 = 9; counting the old beacon beside the new one would give 11.
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(1), 9u);
    // Expired parents count no more.
    Age(COMM_PARENT_LIFETIME);
    EXPECT_EQ(CommWireless_SumFoundBeaconCounts(1), 0u);
}

// Strangers' beacons of any bytes and any stated length: the sums read
// only inside the game info and match a plain count of what was filed.
TEST_F(CommWirelessTest, FoundBeaconCountsOfFuzzedBeaconsStayInsideTheGameInfo)
{
    CommWireless_SetService(COMM_SERVICE_SCANNER, 0);
    // A fixed seed and a generator written out here give the same bytes on each run, so a failing
    // round can be repeated.
    u32 seed = 12345;
    auto next = [&seed]() -> u8 {
        seed = seed * 1103515245u + 12345u;
        // Takes bits from the upper half because the low bits of such a generator repeat after
        // short periods.
        return static_cast<u8>(seed >> 16);
    };
    for (int round = 0; round < 200; round++) {
        for (u8 mac = 1; mac <= 4; mac++) {
            WmNetworkDescription d {};
            for (u8 &b : d.bytes) {
                // The length byte is random too, so a beacon may claim more info than the
                // description can hold.
                b = next();
            }
            d.bytes[WM_ND_MAC + 5] = mac;
            CommWireless_OnParentSeen(&d);
        }
        Age(1);
        for (u32 code = 0; code < 256; code++) {
            u32 expected = 0;
            for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
                const WmNetworkDescription *p = CommWireless_GetParentDescription(slot);
                if (p == nullptr) {
                    continue;
                }
                // The stated length is cut to the room behind the info offset; otherwise a claim
                // of 255 could lead past the end of the description.
                const u32 length = std::min<u32>(p->bytes[WM_ND_USER_INFO_LENGTH], WM_DESCRIPTION_SIZE - WM_ND_USER_INFO);
                const u8 *info = p->bytes + WM_ND_USER_INFO;
                if (length > COMM_BEACON_SERVICE && info[COMM_BEACON_SERVICE] == code) {
                    // A beacon that reaches the service byte but not the member byte matches the
                    // code and adds nothing.
                    expected += length > COMM_BEACON_MEMBERS ? info[COMM_BEACON_MEMBERS] : 0;
                }
            }
            ASSERT_EQ(CommWireless_SumFoundBeaconCounts(code), expected) << round << " " << code;
        }
    }
}

TEST_F(CommWirelessTest, ParentStartsOneToSixKeepTheFirstChannelAndTheSeventhMeasuresAgain)
{
    CommState_Create(nullptr, 4);
    CommWireless_SetService(4, 0);
    for (u32 start = 0; start < 7; start++) {
        // The previous start left the layer connected, so each round puts it back to a finished
        // measurement.
        sLayer.state = COMM_WL_MEASURED;
        CommWireless_StepIfActive(1);
    }
    // The fake hands out channels 1 to 7, one per start. Starts two to six discard theirs and
    // reuse 1, and the seventh takes its own, 7.
    EXPECT_EQ(sLayer.startedOn, (std::vector<u32> { 1, 1, 1, 1, 1, 1, 7 }));
    EXPECT_EQ(CommWireless_GetBeacon()[COMM_BEACON_SERVICE], 4);
}

// The channels are measured for a while before a parent starts, and the
// idle cycle already asks for beacons sent: the last spell's count must
// not end the new one before its first beacon.
TEST_F(CommWirelessTest, PreparingAParentClearsTheLastSpellsBeaconCount)
{
    // Static storage lets the lambdas below use it without a capture, which a plain function
    // pointer could not carry.
    static u32 beacons;
    static CommWirelessLayerOps ops; // outlives a failed check (the teardown frees through it)
    // Assigned on each run, since a static initialiser would run only once per process.
    ops = kOps;
    ops.getBeaconsSent = []() -> u32 { return beacons; };
    ops.clearBeaconCount = [] { beacons = 0; };
    CommWireless_SetLayerOps(&ops);
    beacons = COMM_BEACONS_ENOUGH + 1;
    ASSERT_EQ(CommWireless_HasSentBeacons(), 1u) << "the last spell's beacons";
    sLayer.state = COMM_WL_IDLE;
    ASSERT_EQ(CommWireless_PrepareParent(0, 0, 0), 1u);
    // The measuring operation has run but the parent start has not, which is the span in which an
    // old count would mislead.
    EXPECT_EQ(sLayer.state, static_cast<u32>(COMM_WL_MEASURED)) << "not started yet";
    EXPECT_EQ(CommWireless_HasSentBeacons(), 0u);
    beacons = COMM_BEACONS_ENOUGH + 1;
    EXPECT_EQ(CommWireless_HasSentBeacons(), 1u) << "this spell's own beacons still count";
    CommWireless_SetLayerOps(&kOps);
}

// Player bitmaps of two successive steps, one bit per player, and whether the second step must
// report a failure.
struct Bitmap {
    u16 armedAt;
    u16 now;
    u32 failed;
};

TEST_F(CommWirelessTest, AnyRecordedPlayerMissingFailsTheArmedCheck)
{
    // A failure means a recorded bit is gone: 0b0111 then 0b1011 loses bit 2, though three players
    // remain and the value rises from 7 to 11. A join alone, 0b0111 then 0b1111, is no failure.
    const Bitmap cases[] = {
        { 0b0111, 0b0111, 0 },
        { 0b0111, 0b1111, 0 },
        { 0b0111, 0b0101, 1 },
        // A leave hidden by a higher join is still a leave.
        { 0b0111, 0b1011, 1 },
        { 0b0011, 0b0001, 1 },
    };
    for (const Bitmap &c : cases) {
        SCOPED_TRACE(testing::Message() << c.armedAt << " then " << c.now);
        // Clears the failure and the arming of the previous case, so each case records its own
        // bitmap.
        CommWireless_ResetFlags();
        CommWireless_ArmErrorCheck(1);
        // The first step after arming records the players present and does not fail by itself.
        CommWireless_StepIfActive(c.armedAt);
        EXPECT_EQ(CommWireless_HasFailed(), 0u);
        CommWireless_StepIfActive(c.now);
        EXPECT_EQ(CommWireless_HasFailed(), c.failed);
    }
    CommWireless_ResetFlags();
    CommWireless_ArmErrorCheck(0);
    CommWireless_StepIfActive(0);
    EXPECT_EQ(CommWireless_HasFailed(), 0u) << "unarmed, a loss is no failure";
}

TEST_F(CommWirelessTest, LayerErrorsAndAnEndedLayerTurnIntoDecisions)
{
    // A layer error counts as a failure even though the loss check was not armed here.
    sLayer.state = COMM_WL_CONNECT_FAILED;
    CommWireless_StepIfActive(1);
    EXPECT_EQ(CommWireless_HasFailed(), 1u);
    CommWireless_ResetFlags();
    sLayer.state = COMM_WL_CONNECTED;
    EXPECT_EQ(CommWireless_RequestEnd(), 1u);
    EXPECT_EQ(CommWireless_RequestEnd(), 0u) << "once";
    // Ending takes several stages: the request brings the layer to idle, the next step stops it,
    // and the step after that frees the manager.
    EXPECT_EQ(sLayer.state, static_cast<u32>(COMM_WL_IDLE));
    CommWireless_StepIfActive(1);
    EXPECT_EQ(sLayer.state, static_cast<u32>(COMM_WL_STOPPED));
    CommWireless_StepIfActive(1);
    EXPECT_EQ(CommWireless_Exists(), 0u) << "freed once the library ended";
    // The manager must have returned its memory by itself. The teardown then frees once more, with
    // no manager left.
    EXPECT_EQ(Heap_GetBlockCount(COMM_HEAP_ID), 0u);
}

// A bitmap of the least busy channels and the exact set of channels the pick may return.
struct Pick {
    u16 best;
    std::set<u32> possible;
};

TEST(CommWirelessLayerTest, TheChannelIsPickedAmongTheLeastBusy)
{
    // Bit n stands for channel n + 1, so bit 6 gives channel 7 and bit 12 channel 13. An empty
    // bitmap gives 0, which is no channel.
    const Pick cases[] = {
        { 0, { 0 } },
        { 1u << 6, { 7 } },
        { 1u << 12, { 13 } },
        { (1u << 6) | (1u << 12), { 7, 13 } },
        { (1u << 0) | (1u << 6) | (1u << 12), { 1, 7, 13 } },
    };
    for (const Pick &c : cases) {
        std::set<u32> picked;
        // The pick advances this state through the pointer, so the 200 draws differ from each
        // other but are the same on each run.
        u32 random = 12345;
        for (u32 i = 0; i < 200; i++) {
            picked.insert(CommWireless_PickChannel(c.best, &random));
        }
        // Equal sets prove two things: nothing outside the candidates is picked, and each
        // candidate can be.
        EXPECT_EQ(picked, c.possible) << c.best;
    }
}

// What a child presents, the parent's situation at that moment and the expected answer.
struct Join {
    const char *name;
    u8 identity[4];
    u32 bitmap;
    u32 limit;
    u32 closed;
    u32 refuse;
    u32 accepted;
};

TEST(CommWirelessLayerTest, AParentTakesOnlyChildrenOfItsServiceUpToItsLimit)
{
    // The first case passes, and the others each break one condition. The identity must hold the
    // parent's service, the marker 'X', 'W' and a zero byte. The bitmap 0b1111 has four bits set,
    // which already meets a limit of 4.
    const Join cases[] = {
        { "its service", { 4, 'X', 'W', 0 }, 0b0011, 8, 0, 0, 1 },
        { "another service", { 5, 'X', 'W', 0 }, 0b0011, 8, 0, 0, 0 },
        { "no marker", { 4, 'X', 'X', 0 }, 0b0011, 8, 0, 0, 0 },
        { "no zero byte", { 4, 'X', 'W', 1 }, 0b0011, 8, 0, 0, 0 },
        { "a fourth child at limit 4", { 4, 'X', 'W', 0 }, 0b1111, 4, 0, 0, 0 },
        { "entry closed", { 4, 'X', 'W', 0 }, 0b0001, 8, 1, 0, 0 },
        { "children refused", { 4, 'X', 'W', 0 }, 0b0001, 8, 0, 1, 0 },
    };
    for (const Join &c : cases) {
        u8 identity[COMM_IDENTITY_SIZE] = {};
        std::memcpy(identity, c.identity, 4);
        EXPECT_EQ(CommWireless_AcceptsChild(identity, 4, c.bitmap, c.limit, c.closed, c.refuse), c.accepted) << c.name;
    }
    u8 own[COMM_IDENTITY_SIZE];
    // Ties both sides together: an identity built for service 4 must pass the check of a parent of
    // service 4.
    CommWireless_BuildIdentity(own, 4);
    EXPECT_EQ(CommWireless_AcceptsChild(own, 4, 1, 8, 0, 0), 1u) << "what a child presents";
}

// Before the radio's layer exists its entry controls change nothing and
// read as open, with no beacons sent.
TEST(CommWirelessLayerTest, EntryControlsWithoutALayerAreSoundNoOps)
{
    CommWireless_SetLayerOps(nullptr);
    CommWireless_SetMaxChildren(3);
    CommWireless_SetEntryClosed(1);
    CommWireless_SetRefuseChildren(1);
    CommWireless_ClearBeaconCount();
    // The request to close the entry left nothing behind, so the entry still reads open.
    EXPECT_EQ(CommWireless_IsEntryClosed(), 0u);
    EXPECT_EQ(CommWireless_HasSentBeacons(), 0u);
    // A layer without the controls takes every child.
    CommWirelessLayerOps bare = *CommWireless_GetRadioLayer();
    // The second half keeps a layer installed but empties its entry controls, so each of them has
    // to be checked for null before it is called.
    bare.setMaxChildren = nullptr;
    bare.setEntryClosed = nullptr;
    bare.isEntryClosed = nullptr;
    bare.setRefuseChildren = nullptr;
    bare.getBeaconsSent = nullptr;
    bare.clearBeaconCount = nullptr;
    CommWireless_SetLayerOps(&bare);
    CommWireless_SetEntryClosed(1);
    CommWireless_ClearBeaconCount();
    EXPECT_EQ(CommWireless_IsEntryClosed(), 0u);
    EXPECT_EQ(CommWireless_HasSentBeacons(), 0u);
    // The installed operations are a local variable of this test, so they are removed before it
    // goes out of scope.
    CommWireless_SetLayerOps(nullptr);
}

} // namespace
