// The co-processor's request thread and handlers, driven through the
// wireless library over a fake transport.
#include "../../../wm/wm_fixture.h"

#include "sim/sim_pxi.h"

#include <array>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace wmtest;

// A forked run is clean when it ended by itself with code 0. The two checks are separate because a
// run killed by a signal has no exit code of its own to judge; both print the child's output,
// which is where a failed step inside the lambda shows up.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

WmScanParam ScanParam(WmNetworkDescription *buffer, u16 channel)
{
    WmScanParam p {};
    p.buffer = buffer;
    p.channel = channel;
    // An address of all ones is the broadcast address, so the scan is not tied to one parent's
    // MAC.
    std::memset(p.bssid, 0xFF, 6);
    return p;
}

// The same parameter block is scanned with twice, first with no parent on the air and then with
// two. A scan that finds nothing still succeeds with code 0; only the state code tells the
// outcomes apart, and the state stays at scan until WM_EndScan.
TEST(WmspRequest, AScanWritesTheFirstParentOnlyOrReportsTheChannel)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        test::FakeRadio &radio = test::StartFakeRadio();
        alignas(32) static WmNetworkDescription found[2];
        // The fill is a marker: bytes of the second entry that still read 0xCC at the end prove
        // that nothing was written there.
        std::memset(found, 0xCC, sizeof found);
        WmScanParam p = ScanParam(found, 7);
        CHECK(WM_StartScan(test::RecordRadioResult, &p) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_SCAN));
        test::RadioResult none = test::RadioResults().back();
        CHECK(none.code == 0 && none.stateCode == WM_CODE_PARENT_NOT_FOUND);
        // With nothing found, the result names the channel that was looked at, here the 7 given to
        // ScanParam.
        CHECK(WmGet16(none.bytes.data(), 16) == 7);
        CHECK(State() == WM_STATE_SCAN);

        {
            // The list of parents is shared with the radio's threads, so it is changed under the
            // lock. The inner block drops the lock again before the next scan is asked for.
            std::lock_guard guard(radio.lock);
            radio.parents.push_back(test::MakeParentDescription(1, 0x00400318, 0x1234, { 1, 2, 3, 4 }));
            radio.parents.push_back(test::MakeParentDescription(2, 0x00400319, 0x4321, { 9 }));
        }
        // The first scan's result carries the same API id, so it has to go before waiting, or the
        // wait could be met by the old entry.
        test::ClearRadioResults();
        CHECK(WM_StartScan(test::RecordRadioResult, &p) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_SCAN));
        test::RadioResult hit = test::RadioResults().back();
        CHECK(hit.stateCode == WM_CODE_PARENT_FOUND);
        CHECK(WmGet32(hit.bytes.data(), 60) == 0x00400318);
        CHECK(WmGet16(hit.bytes.data(), 64) == 0x1234);
        CHECK(hit.bytes[67] == 1);
        // Both values pick out the first parent pushed: its MAC ends in 1, where the second one's
        // ends in 2, and the fourth byte of its user information is 4.
        CHECK(found[0].bytes[WM_ND_MAC + 5] == 1 && found[0].bytes[WM_ND_USER_INFO + 3] == 4);
        // Room for one: the second description is never written.
        CHECK(found[1].bytes[0] == 0xCC && found[1].bytes[WM_ND_MAC + 5] == 0xCC);
        CHECK(WM_EndScan(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_SCAN));
        CHECK(State() == WM_STATE_IDLE);
        return 0;
    }));
}

// One parent is put on the air but two descriptions come back, the second being the access point.
// The caller passes a plain byte buffer with its size, and the descriptions are packed into it 192
// bytes apart.
TEST(WmspRequest, AnExtendedScanAddsTheAccessPoint)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        test::FakeRadio &radio = test::StartFakeRadio();
        {
            std::lock_guard guard(radio.lock);
            radio.parents.push_back(test::MakeParentDescription(1, 0x00400318, 0x1234, { 1 }));
        }
        alignas(32) static u8 buffer[1024];
        WmScanExParam p {};
        p.buffer = reinterpret_cast<WmNetworkDescription *>(buffer);
        p.bufferSize = sizeof buffer;
        // Channel n is bit n - 1, so 0x1FFF asks for channels 1 to 13.
        p.channelBitmap = 0x1FFF;
        CHECK(WM_StartScanEx(test::RecordRadioResult, &p) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_SCAN_EX));
        test::RadioResult r = test::RadioResults().back();
        CHECK(r.stateCode == WM_CODE_PARENT_FOUND);
        CHECK(WmGet16(r.bytes.data(), 14) == 2);
        CHECK(WmGetPointer(r.bytes.data(), 16) == buffer);
        // The second description starts at byte 192. Its name is compared by length and bytes, as
        // no terminator is promised after the five characters.
        CHECK(WmGet16(buffer + 192, WM_ND_SSID_LENGTH) == 5);
        CHECK(std::memcmp(buffer + 192 + WM_ND_SSID, "ZovID", 5) == 0);
        CHECK(State() == WM_STATE_SCAN);
        return 0;
    }));
}

// Join outcomes: a parent closed to entries, no answer (the mend: the
// child stays idle and is not told it is connected), and a join.
TEST(WmspRequest, ConnectOutcomes)
{
    // One join: what the parent and the radio do, then the exact callbacks expected, in order, and
    // the state the library must end in.
    struct Case {
        u8 attribute;
        int join;
        std::vector<std::pair<u16, u16>> results; // {code, state code} of id 12
        u16 state;
    };
    const Case cases[] = {
        { 0, test::FAKE_JOIN_ANSWER, { { WM_RESULT_NO_ENTRY, WM_CODE_CONNECT_START } }, WM_STATE_IDLE },
        { 1, test::FAKE_JOIN_SILENT,
            { { WM_RESULT_SUCCESS, WM_CODE_CONNECT_START }, { WM_RESULT_FAILURE, WM_CODE_CONNECT_START } },
            WM_STATE_IDLE },
        { 1, test::FAKE_JOIN_ANSWER,
            { { WM_RESULT_SUCCESS, WM_CODE_CONNECT_START }, { WM_RESULT_SUCCESS, WM_CODE_CONNECTED } },
            WM_STATE_CHILD },
    };
    for (const Case &c : cases) {
        // Each case forks anew, so the static counters below and the library's state start fresh.
        // Capturing by reference works because the child has its own copy of the parent's memory.
        ExpectClean(test::ForkRun([&] {
            STEP(BringUp());
            test::FakeRadio &radio = test::StartFakeRadio();
            radio.join = c.join;
            radio.ownAid = 1;
            // These are static because the port callback is a plain function pointer, and a lambda
            // that captures cannot become one. They are atomic because the callback can run on
            // another thread.
            static std::atomic<int> portEvents { 0 };
            static std::atomic<u16> portState { 0 };
            CHECK(WM_SetPortCallback(14, [](void *e) {
                // The initial notice is left out, so portEvents counts just what the join itself
                // causes: one event when it succeeds and none otherwise.
                if (WmGet16(e, 4) != WM_CODE_PORT_INIT) {
                    portState = WmGet16(e, 4);
                    portEvents++;
                }
            }, nullptr) == 0);
            static WmNetworkDescription parent;
            auto d = test::MakeParentDescription(1, 0x00400318, 0x1234, { 1 }, c.attribute);
            std::memcpy(parent.bytes, d.data(), sizeof parent.bytes);
            u8 identity[WM_IDENTITY_SIZE] = { 7, 7, 7 };
            // The number of results is compared below, so anything recorded before the join must
            // be dropped first.
            test::ClearRadioResults();
            CHECK(WM_StartConnect(test::RecordRadioResult, &parent, identity, 1, 0) == WM_RESULT_OPERATING);
            CHECK(test::WaitForRadio([&] { return test::RadioResults().size() == c.results.size(); }));
            // The predicate is never true, so this simply lets a little more time pass. A surplus
            // callback, such as a connected notice after a failed join, then has a chance to
            // arrive and break the size check.
            test::WaitForRadio([] { return false; }, 20);
            std::vector<test::RadioResult> got = test::RadioResults();
            CHECK(got.size() == c.results.size());
            for (size_t i = 0; i < got.size(); i++) {
                CHECK(got[i].apiId == WM_API_START_CONNECT);
                CHECK(got[i].code == c.results[i].first && got[i].stateCode == c.results[i].second);
            }
            CHECK(State() == c.state);
            if (c.state == WM_STATE_CHILD) {
                // The association id given by the radio, 1, must agree in the callback and in
                // WM_GetOwnAid. The connected bitmap is also 1, but there it is bit 0, standing
                // for the parent.
                CHECK(WmGet16(got.back().bytes.data(), 10) == 1);
                CHECK(WM_GetOwnAid() == 1 && WM_GetConnectedAidBitmap() == 1);
                CHECK(portEvents == 1 && portState == WM_CODE_CONNECTED);
                CHECK(WmLoad16(WM_GetStatus(), WM_ST_CONNECTED_TO_PARENT) == 1);
            } else {
                CHECK(WM_GetConnectedAidBitmap() == 0 && portEvents == 0);
            }
            return 0;
        }));
    }
}

// Ten request buffers: with the request thread held in a join, the
// eleventh operation finds none processed.
TEST(WmspRequest, TheEleventhRequestWhileTheThreadIsHeldFindsNoBuffer)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        test::FakeRadio &radio = test::StartFakeRadio();
        radio.join = test::FAKE_JOIN_HOLD;
        static WmNetworkDescription parent;
        auto d = test::MakeParentDescription(1, 1, 1, {});
        std::memcpy(parent.bytes, d.data(), sizeof parent.bytes);
        CHECK(WM_StartConnect(test::RecordRadioResult, &parent, nullptr, 1, 0) == WM_RESULT_OPERATING);
        // Waiting until the join is really being held makes the count exact: the request thread is
        // now stuck and cannot finish any request queued after this.
        CHECK(test::WaitForRadio([&] { return radio.joinsWaiting.load() == 1; }));
        // The held connect occupies one buffer and these nine take the rest, 1 + 9 = 10. Each is
        // accepted at once although none can run yet.
        for (int i = 0; i < 9; i++) {
            CHECK(WM_MeasureChannel(test::RecordRadioResult, 3, 17, static_cast<u16>(i + 1), 30)
                == WM_RESULT_OPERATING);
        }
        // The refusal is the return value alone. No request is queued for it, which is why nine
        // measurement results, not ten, are awaited below.
        CHECK(WM_MeasureChannel(test::RecordRadioResult, 3, 17, 10, 30) == WM_RESULT_FIFO_ERROR);
        radio.ReleaseJoin();
        CHECK(test::WaitForRadioResult(WM_API_START_CONNECT, WM_CODE_CONNECTED));
        // The nine queued behind the join then run in order (in state 8
        // they are refused, which is their answer).
        CHECK(test::WaitForRadio([] {
            // Results are counted by API id because the list also holds those of the connect.
            int n = 0;
            for (const test::RadioResult &r : test::RadioResults()) {
                n += r.apiId == WM_API_MEASURE_CHANNEL;
            }
            return n == 9;
        }));
        return 0;
    }));
}

// The co-processor's own queue holds 32: the 33rd is answered with code 8.
TEST(WmspRequest, TheThirtyThirdQueuedRequestIsAnsweredWithCodeEight)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        test::FakeRadio &radio = test::StartFakeRadio();
        radio.join = test::FAKE_JOIN_HOLD;
        static WmNetworkDescription parent;
        auto d = test::MakeParentDescription(1, 1, 1, {});
        std::memcpy(parent.bytes, d.data(), sizeof parent.bytes);
        CHECK(WM_StartConnect(test::RecordRadioResult, &parent, nullptr, 1, 0) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadio([&] { return radio.joinsWaiting.load() == 1; }));
        // The requests below go straight to the inter-processor channel, not through
        // WM_SetTimeoutValues, so the callback that would receive an answer has to be registered
        // by hand.
        WMi_SetCallback(WM_API_SET_TIMEOUT_VALUES, test::RecordRadioResult);
        // With storage of its own the test is not bound by the library's ten buffers. Static
        // storage starts zeroed, so no request looks processed beforehand.
        alignas(32) static u8 requests[33][WM_REQUEST_SIZE];
        for (auto &request : requests) {
            WmSet16(request, 0, WM_API_SET_TIMEOUT_VALUES);
            // Sending succeeds even for the 33rd, as the channel still takes it. The refusal comes
            // later, from the co-processor, as a result. The held connect has already left the
            // queue, so all 32 places are free for these.
            CHECK(PXI_SendToSecondary(WM_PXI_TAG, reinterpret_cast<u64>(request), 0) == 0);
        }
        // The refusal must be seen while the join is still held. Releasing it earlier would let
        // the thread drain the queue, and the 33rd might then find room.
        CHECK(test::WaitForRadioResult(WM_API_SET_TIMEOUT_VALUES));
        std::vector<test::RadioResult> got = test::RadioResults();
        CHECK(got.back().code == WM_RESULT_FIFO_ERROR);
        CHECK(WmGet16(got.back().bytes.data(), 4) == 0 && WmGet16(got.back().bytes.data(), 6) == 0);
        radio.ReleaseJoin();
        // The 32 queued run as dummies and are marked; the refused one is not.
        CHECK(test::WaitForRadio([] { return WmIsProcessed(requests[31]); }));
        // Index 31 is the 32nd request and the last to be queued, so once it is marked the ones
        // before it have run. Index 32 was turned away and stays unmarked.
        CHECK(!WmIsProcessed(requests[32]));
        return 0;
    }));
}

// A request nobody implements must not block the queue: it is marked as processed and its callback
// is not run. A caller of WM_SetTimeoutValues therefore gets OPERATING and then hears nothing
// more.
TEST(WmspRequest, UnimplementedAndUnknownIdsAreOnlyMarked)
{
    test::ChildResult r = test::ForkRun([] {
        STEP(BringUp());
        static std::atomic<int> called { 0 };
        CHECK(WM_SetTimeoutValues([](void *) { called++; }, 1, 2, 3, 4) == WM_RESULT_OPERATING);
        alignas(32) static u8 unknown[WM_REQUEST_SIZE];
        WmSet16(unknown, 0, 100);
        CHECK(PXI_SendToSecondary(WM_PXI_TAG, reinterpret_cast<u64>(unknown), 0) == 0);
        CHECK(test::WaitForRadio([] { return WmIsProcessed(unknown); }));
        // Marking adds a flag to the id and keeps the rest, so the 100 can still be read.
        CHECK(WmGet16(unknown, 0) == (100 | WM_API_PROCESSED));
        // A measurement behind them shows both were passed.
        CHECK(WM_MeasureChannel(test::RecordRadioResult, 3, 17, 6, 30) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_MEASURE_CHANNEL));
        CHECK(WmGet16(test::RadioResults().back().bytes.data(), 8) == 6);
        // The measurement was queued last and has been answered, so by now a callback for the
        // earlier requests would have been counted.
        CHECK(called == 0);
        // The list is not cleared in this test, so the total also takes in whatever BringUp
        // recorded.
        CHECK(test::RadioResults().size() == 2);
        return 0;
    });
    ExpectClean(r);
    // Two requests were merely marked, yet the message is expected once between them.
    EXPECT_EQ(CountOf(r.output, "ARM7: Dummy request function is called.\n"), 1u) << r.output;
}

// WMSP_PickChannels thins out a set of allowed channels given as a bit mask. The rows pin down the
// spacing: 1 and 6 may stand together, while 5 is dropped beside 1. From 2, 8 and 9 it keeps 2 and
// 9, so it does not simply take the lowest channel that fits.
TEST(WmspRequest, PickChannels)
{
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
    };
    const Case cases[] = {
        { { 1, 7, 13 }, { 1, 7, 13 } },
        { { 1, 3 }, { 1 } },
        { {}, {} },
        { { 1, 13 }, { 1, 13 } },
        { { 1, 6, 13 }, { 1, 6, 13 } },
        { { 1, 5, 13 }, { 1, 13 } },
        // Channel 14 is not among the 13 looked at.
        { { 2, 8, 9, 14 }, { 2, 9 } },
    };
    for (const Case &c : cases) {
        u16 in = 0;
        u16 out = 0;
        // Channel ch becomes bit ch - 1: { 1, 7, 13 } gives 0x1041, and { 2, 8, 9, 14 } gives
        // 0x2182, from which 0x0102 is expected.
        for (int ch : c.in) {
            in = static_cast<u16>(in | (1u << (ch - 1)));
        }
        for (int ch : c.out) {
            out = static_cast<u16>(out | (1u << (ch - 1)));
        }
        EXPECT_EQ(WMSP_PickChannels(in), out) << std::hex << in;
    }
}


// Takes an idle library, as BringUp leaves it, to a connected child. It returns 0 on success so
// that it can be used as a STEP. Its results stay in the list, so a later wait for the same id and
// code needs a clear first.
int JoinAsChild()
{
    static WmNetworkDescription parent;
    auto d = test::MakeParentDescription(1, 1, 1, { 1 });
    std::memcpy(parent.bytes, d.data(), sizeof parent.bytes);
    CHECK(WM_StartConnect(test::RecordRadioResult, &parent, nullptr, 1, 0) == WM_RESULT_OPERATING);
    // The state code is part of the wait because a join reports twice under one id: first that
    // connecting has started, then that it is connected.
    CHECK(test::WaitForRadioResult(WM_API_START_CONNECT, WM_CODE_CONNECTED));
    CHECK(State() == WM_STATE_CHILD);
    return 0;
}

TEST(WmspRequest, AChildSendsToItsParentAloneAndDisconnectsToIdle)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        STEP(JoinAsChild());
        // The join has already been answered, so the radio is running; this call serves to get
        // hold of it.
        test::FakeRadio &radio = test::StartFakeRadio();
        CHECK(WM_StartMP(test::RecordRadioResult, gReceive, 1024, gSend, 512, 1) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_MP, WM_CODE_MP_START));
        CHECK(State() == WM_STATE_MP_CHILD);
        static const u8 data[6] = { 1, 2, 3, 4, 5, 6 };
        // The destination mask 0xFFFF names every possible station, but a child has its parent
        // alone to talk to. Both the callback and the radio must show the mask cut down to 1.
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, data, 6, 0xFFFF, 14, 1) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_SET_MP_DATA));
        test::RadioResult sent = test::RadioResults().back();
        CHECK(WmGet16(sent.bytes.data(), 12) == 1 && WmGet16(sent.bytes.data(), 32) == 6);
        {
            std::lock_guard guard(radio.lock);
            CHECK(radio.sends.size() == 1 && radio.sends[0].destination == 1);
            CHECK(!radio.mpStates.empty() && radio.mpStates.back() == 2);
        }
        // A child may not name a station to drop: 1 is refused straight away, and 0, meaning
        // itself, is the accepted value.
        CHECK(WM_Disconnect(test::RecordRadioResult, 1) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_Disconnect(test::RecordRadioResult, 0) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_DISCONNECT));
        test::RadioResult left = test::RadioResults().back();
        CHECK(WmGet16(left.bytes.data(), 8) == 1 && WmGet16(left.bytes.data(), 10) == 0);
        CHECK(State() == WM_STATE_IDLE);
        return 0;
    }));
}

// A child whose data exchange ran goes back to idle by a reset or by its
// own disconnection; hosting the next group it starts the exchange again
// (a flag left over refused it, and the link waited for ever).
TEST(WmspRequest, BackToIdleAChildsExchangeEndsSoItsNextGroupStartsOne)
{
    // The two ways back to idle, each as a captureless function plus the API id whose result shows
    // that it has finished.
    struct Case {
        const char *name;
        u16 (*back)();
        u16 api;
    };
    const Case cases[] = {
        { "reset", [] { return WM_Reset(test::RecordRadioResult); }, WM_API_RESET },
        { "disconnect", [] { return WM_Disconnect(test::RecordRadioResult, 0); }, WM_API_DISCONNECT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClean(test::ForkRun([&c] {
            STEP(BringUp());
            STEP(JoinAsChild());
            CHECK(WM_StartMP(test::RecordRadioResult, gReceive, 1024, gSend, 512, 1) == WM_RESULT_OPERATING);
            CHECK(test::WaitForRadioResult(WM_API_START_MP, WM_CODE_MP_START));
            CHECK(c.back() == WM_RESULT_OPERATING);
            CHECK(test::WaitForRadioResult(c.api));
            CHECK(State() == WM_STATE_IDLE);
            // The active flag in the shared status block must be cleared on the way to idle, since
            // the next start of an exchange in this process meets the same block.
            CHECK(WmLoad32(WM_GetStatus(), WM_ST_MP_ACTIVE) == 0);
            // The child's own MP start result is still recorded here. It must not be taken for the
            // one the parent is about to produce.
            test::ClearRadioResults();
            // There is no second BringUp: the group is started from the very state the child left
            // behind, which is the point of the test.
            STEP(StartParentFromIdle());
            STEP(StartMPParentFromParent());
            return 0;
        }));
    }
}

// New game information has to reach two places, the status block and the radio's beacon data.
// Afterwards a child joins and is dropped, which must leave the parent a parent.
TEST(WmspRequest, AParentUpdatesItsGameInfoAndDisconnectsAChild)
{
    ExpectClean(test::ForkRun([] {
        STEP(StartParent());
        test::FakeRadio &radio = test::StartFakeRadio();
        static const u8 info[5] = { 'N', 'E', 'W', '!', '?' };
        // User information holds at most 112 bytes, so 113 is the first length refused. The array
        // has just five bytes, so the refusal has to rest on the length alone.
        CHECK(WM_SetGameInfo(test::RecordRadioResult, info, 113, 9, 9, 1) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_SetGameInfo(test::RecordRadioResult, info, sizeof info, 0x00400320, 0x55, 0x05) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_SET_GAME_INFO));
        u8 *status = static_cast<u8 *>(WM_GetStatus());
        CHECK(WmGet32(status, WM_ST_PARENT_PARAM + 12) == 0x00400320);
        // The attribute 0x05 has bits 0 and 2 set; in the status block it is spread over separate
        // halfwords, which read 1, 0 and 1.
        CHECK(WmGet16(status, 282) == 1 && WmGet16(status, 286) == 0 && WmGet16(status, 288) == 1);
        {
            std::lock_guard guard(radio.lock);
            CHECK(radio.parentGroupId == 0x00400320 && radio.parentGameInfo.size() == 5 && radio.parentGameInfo[3] == '!');
        }
        IndicateJoin(3);
        CHECK(test::WaitForRadioResult(WM_API_START_PARENT, WM_CODE_CONNECTED));
        // An empty set of children is answered at once with its own code, and no request is made,
        // so no callback follows.
        CHECK(WM_DisconnectChildren(test::RecordRadioResult, 0) == WM_RESULT_NO_CHILD);
        CHECK(WM_Disconnect(test::RecordRadioResult, 3) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_DISCONNECT));
        // WM_Disconnect takes an association id but the work is done on bitmaps: id 3 becomes 1 <<
        // 3 = 8, here and in the radio's list.
        CHECK(WmGet16(test::RadioResults().back().bytes.data(), 8) == 8);
        // A parent keeps its state and its connected bitmap.
        CHECK(State() == WM_STATE_PARENT);
        std::lock_guard guard(radio.lock);
        CHECK(radio.disconnects.size() == 1 && radio.disconnects[0] == 8);
        return 0;
    }));
}


// An odd length is padded in the block, never read past the game's bytes.
TEST(WmspRequest, TheGameInfoBlockCarriesTheParentParameter)
{
    static const u8 info[5] = { 'A', 'B', 'C', 'D', 'E' };
    WmParentParam p {};
    p.userGameInfo = info;
    p.userGameInfoLength = sizeof info;
    p.groupId = 0x00400318;
    p.instanceId = 0x2222;
    p.entryFlag = 1;
    p.sizeReserveFlag = 1;
    p.parentMaxSize = 192;
    p.childMaxSize = 38;
    // Sixteen bytes of header followed by room for the longest user information, 112 bytes.
    u8 out[16 + 112];
    // The fill is not zero, so that a padding byte written as 0 can be told from a byte left
    // alone.
    std::memset(out, 0xEE, sizeof out);
    WMSP_BuildGameInfo(out, &p);
    EXPECT_EQ(WmGet16(out, 0), 1);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(WmGet32(out, 4), 0x00400318u);
    EXPECT_EQ(WmGet16(out, 8), 0x2222);
    EXPECT_EQ(out[10], 5);
    // The flags share one byte: the entry flag gives 1 and the size reserve flag gives 4, 5
    // together. The other flags are zero from the initialiser.
    EXPECT_EQ(out[11], 1 | 4);
    EXPECT_EQ(WmGet16(out, 12), 192);
    EXPECT_EQ(WmGet16(out, 14), 38);
    EXPECT_EQ(std::memcmp(out + 16, info, 5), 0);
    // The five bytes fill 16 to 20 and the pad makes the length even at 21. Byte 22 must be
    // untouched, while the length field above still says 5 and not 6.
    EXPECT_EQ(out[21], 0);
    EXPECT_EQ(out[22], 0xEE);
}


// With the game side and the co-processor both held, the inter-processor
// ring fills; a request that cannot be sent gives 8 and its buffer is free
// again, so every buffer serves once things move.
TEST(WmspRequest, ARequestTheFullRingRefusesLeavesItsBufferFree)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        test::FakeRadio &radio = test::StartFakeRadio();
        radio.join = test::FAKE_JOIN_HOLD;
        static WmNetworkDescription parent;
        auto d = test::MakeParentDescription(1, 1, 1, {});
        std::memcpy(parent.bytes, d.data(), sizeof parent.bytes);
        CHECK(WM_StartConnect(test::RecordRadioResult, &parent, nullptr, 1, 0) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadio([&] { return radio.joinsWaiting.load() == 1; }));
        static std::mutex gate;
        static std::atomic<int> refused { 0 };
        // Taken before any request is sent, so the first refusal is sure to find it locked.
        gate.lock();
        // The first refusal holds "PXI7to9", so the busy bit stays set and
        // the "PXI" thread stops at the next refusal.
        static WmCallback count = [](void *) {
            // The count goes up before the wait for the gate, so the refusal that blocks is itself
            // counted.
            if (refused++ == 0) {
                std::lock_guard hold(gate);
            }
        };
        WMi_SetCallback(WM_API_SET_TIMEOUT_VALUES, count);
        // There are 40 more requests than the ring holds, to outlast the 32 the co-processor can
        // queue and those in transit. The vector gets its full size at once, so the addresses sent
        // stay valid.
        static std::vector<std::array<u8, WM_REQUEST_SIZE>> flood(PXI_RING_CAPACITY + 40);
        size_t posted = 0;
        for (auto &request : flood) {
            WmSet16(request.data(), 0, WM_API_SET_TIMEOUT_VALUES);
            if (PXI_SendToSecondary(WM_PXI_TAG, reinterpret_cast<u64>(request.data()), 0) != 0) {
                break;
            }
            posted++;
        }
        // The loop must have stopped on a refused send; otherwise the ring was never full and the
        // next check would prove nothing.
        CHECK(posted < flood.size());
        CHECK(WM_SetTimeoutValues(count, 1, 2, 3, 4) == WM_RESULT_FIFO_ERROR);
        // Both sides are let go, first the game side and then the request thread. With either
        // still held the sum below could not be reached.
        gate.unlock();
        radio.ReleaseJoin();
        // Each flooded request either ran (and is marked) or was refused.
        CHECK(test::WaitForRadio([&] {
            size_t marked = 0;
            // The request that failed to send, at index posted, is in neither group and is left
            // out.
            for (size_t i = 0; i < posted; i++) {
                marked += WmIsProcessed(flood[i].data());
            }
            return marked + static_cast<size_t>(refused.load()) == posted;
        }, 60000));
        CHECK(refused > 0);
        // Twenty more requests cycle through all ten buffers twice.
        for (int i = 0; i < 20; i++) {
            // The call is itself the predicate: it is tried again while no buffer or ring space is
            // free and stops at its first success, so each round sends exactly one request.
            CHECK(test::WaitForRadio([] { return WM_SetTimeoutValues(count, 1, 2, 3, 4) == WM_RESULT_OPERATING; },
                5000));
        }
        return 0;
    }, 120));
}


// The power states: each step's operation, the library's answer and the
// co-processor state it ends in.
TEST(WmspRequest, PowerStepsMoveBetweenReadyStoppedAndIdle)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        // One operation with its immediate answer and the state expected afterwards. The name is
        // only for the printed failure, as power off, power on and reset occur more than once.
        struct Step {
            const char *name;
            u16 (*call)();
            u16 apiId;
            u16 answer;
            u16 state;
        };
        // The rows form a chain, each starting in the state the row before left, so they cannot be
        // reordered. Answer 3 is a refusal and keeps that state: disabling needs the stopped
        // state, so from idle it is refused, and after a power off the same call leads to ready.
        const Step steps[] = {
            { "power off", [] { return WM_PowerOff(test::RecordRadioResult); }, WM_API_POWER_OFF, 2, WM_STATE_STOP },
            { "end when stopped", [] { return WM_End(test::RecordRadioResult); }, WM_API_END, 3, WM_STATE_STOP },
            { "power on", [] { return WM_PowerOn(test::RecordRadioResult); }, WM_API_POWER_ON, 2, WM_STATE_IDLE },
            { "disable when idle", [] { return WM_Disable(test::RecordRadioResult); }, WM_API_DISABLE, 3,
                WM_STATE_IDLE },
            { "power off", [] { return WM_PowerOff(test::RecordRadioResult); }, WM_API_POWER_OFF, 2, WM_STATE_STOP },
            { "disable", [] { return WM_Disable(test::RecordRadioResult); }, WM_API_DISABLE, 2, WM_STATE_READY },
            { "reset when ready", [] { return WM_Reset(test::RecordRadioResult); }, WM_API_RESET, 3, WM_STATE_READY },
            { "enable", [] { return WM_Enable(test::RecordRadioResult); }, WM_API_ENABLE, 2, WM_STATE_STOP },
            { "power on", [] { return WM_PowerOn(test::RecordRadioResult); }, WM_API_POWER_ON, 2, WM_STATE_IDLE },
            { "reset", [] { return WM_Reset(test::RecordRadioResult); }, WM_API_RESET, 2, WM_STATE_IDLE },
        };
        for (const Step &step : steps) {
            // Operations repeat in the table, so an earlier power off could otherwise satisfy the
            // wait for a later one.
            test::ClearRadioResults();
            u16 answer = step.call();
            if (answer != step.answer) {
                std::printf("%s answered %u\n", step.name, answer);
                return 1;
            }
            // A refused operation sends no request, so waiting for its result would only run into
            // the time limit.
            if (answer == WM_RESULT_OPERATING) {
                CHECK(test::WaitForRadioResult(step.apiId));
                CHECK(test::RadioResults().back().code == WM_RESULT_SUCCESS);
            }
            if (State() != step.state) {
                std::printf("%s left state %u\n", step.name, State());
                return 1;
            }
        }
        return 0;
    }));
}

} // namespace
