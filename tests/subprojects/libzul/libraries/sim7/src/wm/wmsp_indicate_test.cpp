// Indications of the transport and the host frame, and what the game side
// does with results it never asked for.
#include "../../../wm/wm_fixture.h"

#include "reg/reg_system_work.h"
#include "sim/sim_pxi.h"
#include "sim/sim_thread.h"
#include "sim7/src/wm/wmsp.h"
#include "support/fake_radio.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace wmtest;

// A child killed by a signal has no exit code of its own, so that is checked first, and the
// child's output is shown with either failure.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Port events are added by the callback and read by the test body, possibly on different threads,
// so both sides take the lock.
struct PortLog {
    std::mutex lock;
    std::vector<test::RadioResult> events;
};

// A port callback here is a plain function without captures, so the log it writes to has to be
// reachable from a static.
PortLog &Ports()
{
    static PortLog log;
    return log;
}

void RecordPort(void *event)
{
    // The event is copied out before the lock is taken, so the lock covers no more than the push.
    test::RadioResult r = test::ReadRadioResult(event);
    std::lock_guard guard(Ports().lock);
    Ports().events.push_back(r);
}

// Returns a copy made under the lock, so a caller can walk it while more events arrive. References
// into it last as long as that copy does.
std::vector<test::RadioResult> PortEvents()
{
    std::lock_guard guard(Ports().lock);
    return Ports().events;
}

// Counts since the last ClearRadioResults. The callers wait for an exact number, so results left
// over from the set-up would spoil the count.
size_t CountResults(u16 apiId, u16 stateCode)
{
    size_t n = 0;
    for (const test::RadioResult &r : test::RadioResults()) {
        n += r.apiId == apiId && r.stateCode == stateCode;
    }
    return n;
}

// A result whose release never came (the busy bit left set) holds the
// result buffer for 2 s at most: then the next result goes out, and the
// radio goes on instead of stopping every thread of the console.
TEST(WmspIndicate, AResultBufferNeverReleasedIsTakenBackAfterTwoSeconds)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        STEP(StartParentFromIdle());
        test::ClearRadioResults();
        // Sets the busy bit as if a result were still held. The atomic OR leaves the other bits of
        // the shared word alone.
        std::atomic_ref<u16>(OS_GetSystemWork()->wmResultBusy).fetch_or(1);
        const auto start = std::chrono::steady_clock::now();
        test::FakeBeaconTick();
        CHECK(test::WaitForRadio([] { return CountResults(WM_API_START_PARENT, WM_CODE_BEACON_SENT) == 1; }));
        const auto waited = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the result really waited for the buffer; the upper one leaves
        // a slow machine room beyond the 2 s.
        CHECK(waited >= std::chrono::seconds(2) && waited < std::chrono::seconds(8));
        // And the buffer works as before afterwards.
        test::FakeBeaconTick();
        CHECK(test::WaitForRadio([] { return CountResults(WM_API_START_PARENT, WM_CODE_BEACON_SENT) == 2; }));
        return 0;
    }, 60));
}

// The shutdown's wake: a result-buffer wait that would last 2 s gives up
// at once, and the request thread ends.
TEST(WmspIndicate, AStopEndsAResultBufferWaitAndTheRequestThreadAtOnce)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        STEP(StartParentFromIdle());
        std::atomic_ref<u16>(OS_GetSystemWork()->wmResultBusy).fetch_or(1);
        std::atomic<bool> returned { false };
        // The tick blocks inside the buffer wait, so it needs a thread of its own while this one
        // calls the stop.
        std::thread beacon([&] {
            test::FakeBeaconTick();
            returned = true;
        });
        // Gives the beacon thread time to enter the wait. A stop that came before it would not
        // show that a running wait is ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CHECK(!returned.load());
        // The clock starts after the 200 ms sleep. About 1.8 s of the wait are then left, so one
        // that merely ran out would miss the 500 ms limit below.
        const auto start = std::chrono::steady_clock::now();
        WMSP_Stop();
        beacon.join();
        CHECK(test::FakeRadioRequestThread() != nullptr);
        // Returns when the request thread has ended, so the time measured covers both the beacon's
        // wait and this thread.
        SIM_WaitThread(test::FakeRadioRequestThread());
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500));
        return 0;
    }, 60));
}

TEST(WmspIndicate, BeaconsJoinsLeavesAndDataAtAParent)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        // Not a parent yet: the beacon tick sends nothing.
        test::FakeBeaconTick();
        STEP(StartParentFromIdle());
        CHECK(WM_SetPortCallback(14, RecordPort, nullptr) == 0);
        test::ClearRadioResults();
        // Three ticks must give three results; the clear above keeps those of the start itself out
        // of the count.
        for (int i = 0; i < 3; i++) {
            test::FakeBeaconTick();
        }
        CHECK(test::WaitForRadio([] { return CountResults(WM_API_START_PARENT, WM_CODE_BEACON_SENT) == 3; }));

        IndicateJoin(1);
        CHECK(test::WaitForRadioResult(WM_API_START_PARENT, WM_CODE_CONNECTED));
        test::RadioResult joined = test::RadioResults().back();
        CHECK(WmGet16(joined.bytes.data(), 16) == 1 && joined.bytes[20] == 0x40 && joined.bytes[43] == 0x57);
        // Bit n stands for AID n: 1 << 1 = 2 for the first child. The second adds 4, giving 6, and
        // when it leaves the map is back at 2.
        CHECK(WM_GetConnectedAidBitmap() == 2);
        CHECK((WmLoad16(WM_GetStatus(), WM_ST_CONNECTED) & 2) != 0);
        CHECK((WmGet64(WM_GetStatus(), WM_ST_CONNECT_TICKS + 8) & 1) == 1);
        CHECK(PortEvents().back().stateCode == WM_CODE_CONNECTED && WmGet16(PortEvents().back().bytes.data(), 26) == 1);
        CHECK(WmGet16(PortEvents().back().bytes.data(), 52) == 0x4140);

        STEP(StartMPParentFromParent());
        // In state 9 a join is reported as in state 7.
        IndicateJoin(2);
        // One join came before and one comes now, so the third connected result has to come from
        // StartMPParentFromParent.
        CHECK(test::WaitForRadio([] { return CountResults(WM_API_START_PARENT, WM_CODE_CONNECTED) == 3; }));
        CHECK(WM_GetConnectedAidBitmap() == 6);

        static const u8 bytes[4] = { 1, 2, 3, 4 };
        IndicateData(2, 14, bytes, 4);
        // Data of length 0 is still delivered, as an event with length 0 and the sender's AID.
        IndicateData(1, 14, bytes, 0);
        CHECK(test::WaitForRadio([] {
            int data = 0;
            for (const test::RadioResult &r : PortEvents()) {
                data += r.stateCode == WM_CODE_PORT_RECEIVE;
            }
            return data == 2;
        }));
        // One copy is kept so that the two references below stay valid. They rely on the events
        // arriving in the order they were indicated: AID 2 first, then AID 1.
        std::vector<test::RadioResult> events = PortEvents();
        const test::RadioResult &four = events[events.size() - 2];
        const test::RadioResult &empty = events.back();
        // The halfword at 24 is the length and the one at 26 the AID of the sender.
        CHECK(WmGet16(four.bytes.data(), 24) == 4 && WmGet16(four.bytes.data(), 26) == 2);
        CHECK(WmGet16(four.bytes.data(), 50) == 6);
        CHECK(WmGet16(empty.bytes.data(), 24) == 0 && WmGet16(empty.bytes.data(), 26) == 1);

        WmspIndication left {};
        left.kind = WMSP_IND_DISCONNECTED;
        left.aid = 2;
        test::FakeIndicate(left);
        CHECK(test::WaitForRadioResult(WM_API_START_PARENT, WM_CODE_DISCONNECTED));
        CHECK(WM_GetConnectedAidBitmap() == 2);
        CHECK(PortEvents().back().stateCode == WM_CODE_DISCONNECTED);
        // Losing a child does not move the parent out of its state.
        CHECK(State() == WM_STATE_MP_PARENT);

        // End MP: 9 back to 7, and the transport stops advertising MP.
        CHECK(WM_EndMP(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_MP));
        CHECK(State() == WM_STATE_PARENT);
        test::FakeRadio &radio = test::StartFakeRadio();
        // The radio's record is shared with other threads, so it is read under its lock.
        std::lock_guard guard(radio.lock);
        CHECK(!radio.mpStates.empty() && radio.mpStates.back() == 0);
        return 0;
    }));
}

TEST(WmspIndicate, AChildThatLosesItsParentIsDisconnectedOnce)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        CHECK(WM_SetPortCallback(14, RecordPort, nullptr) == 0);
        static WmNetworkDescription parent;
        auto d = test::MakeParentDescription(1, 1, 1, { 1 });
        std::memcpy(parent.bytes, d.data(), sizeof parent.bytes);
        CHECK(WM_StartConnect(test::RecordRadioResult, &parent, nullptr, 1, 0) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_CONNECT, WM_CODE_CONNECTED));
        CHECK(State() == WM_STATE_CHILD);
        // Drops the connect result, so that the disconnect is the single entry the size check
        // below accepts.
        test::ClearRadioResults();
        WmspIndication lost {};
        lost.kind = WMSP_IND_DISCONNECTED;
        test::FakeIndicate(lost);
        CHECK(test::WaitForRadioResult(WM_API_START_CONNECT, WM_CODE_DISCONNECTED));
        CHECK(State() == WM_STATE_DISCONNECTED);
        CHECK(WM_GetConnectedAidBitmap() == 0);
        CHECK(PortEvents().back().stateCode == WM_CODE_DISCONNECTED);
        // A second one finds nothing connected; beacons are off as well.
        test::FakeIndicate(lost);
        test::FakeBeaconTick();
        // The condition is never true, so this just lets the time run out and gives a wrong second
        // result a chance to arrive before the count is taken.
        test::WaitForRadio([] { return false; }, 50);
        CHECK(test::RadioResults().size() == 1);
        // From state 3 a scan is allowed again.
        alignas(32) static WmNetworkDescription buffer;
        WmScanParam p {};
        p.buffer = &buffer;
        p.channel = 1;
        // Checks that the scan is accepted from this state; its result is not waited for.
        CHECK(WM_StartScan(test::RecordRadioResult, &p) == WM_RESULT_OPERATING);
        return 0;
    }));
}

// Results and indications no caller asked for are dropped with a line;
// no table is indexed past its end.
TEST(WmspIndicate, HostileResultsAndIndicationsAreDropped)
{
    test::ChildResult r = test::ForkRun([] {
        STEP(StartMPParent());
        static std::atomic<int> portCalls { 0 };
        for (u16 port = 0; port < 16; port++) {
            // All 16 ports get a callback, so a forged result delivered to a wrong but valid port
            // would be counted too.
            WM_SetPortCallback(port, [](void *) { portCalls++; }, nullptr);
        }
        // Calls made while registering are not part of the test.
        portCalls = 0;
        // The results are sent by address and read later by the receiver, so they need storage
        // that outlasts the send.
        alignas(32) static u8 forged[6][WM_RESULT_SIZE];
        // Each forged result has one bad field. The port at 6 is first 16, one past the last, then
        // 0xFFFF. API 50 has no callback, and state code 77 is unknown. The AID is 16 at offset 16
        // for a parent and 200 at offset 10 for a child.
        WmSet16(forged[0], 0, WM_API_PORT_RECEIVE);
        WmSet16(forged[0], 6, 16);
        WmSet16(forged[1], 0, WM_API_PORT_RECEIVE);
        WmSet16(forged[1], 6, 0xFFFF);
        WmSet16(forged[2], 0, 50);
        WmSet16(forged[3], 0, WM_API_START_PARENT);
        WmSet16(forged[3], 8, 77);
        WmSet16(forged[4], 0, WM_API_START_PARENT);
        WmSet16(forged[4], 8, WM_CODE_CONNECTED);
        WmSet16(forged[4], 16, 16);
        WmSet16(forged[5], 0, WM_API_START_CONNECT);
        WmSet16(forged[5], 8, WM_CODE_CONNECTED);
        WmSet16(forged[5], 10, 200);
        test::ClearRadioResults();
        for (auto &f : forged) {
            CHECK(PXI_SendToMain(WM_PXI_TAG, reinterpret_cast<u64>(f), 0) == 0);
        }
        // A non-zero word is not a result at all.
        CHECK(PXI_SendToMain(WM_PXI_TAG, reinterpret_cast<u64>(forged[4]), 1) == 0);
        WmspIndication bad {};
        bad.kind = WMSP_IND_MP_DATA;
        bad.port = 16;
        test::FakeIndicate(bad);
        // The field that was wrong before is put right each time, so each indication is refused
        // for a single reason: port 16, AID 16, length 513 against a limit of 512, then kind 5.
        bad.port = 14;
        bad.aid = 16;
        test::FakeIndicate(bad);
        bad.aid = 1;
        bad.length = 513;
        static u8 big[1024];
        bad.data = big;
        test::FakeIndicate(bad);
        bad.kind = 5;
        bad.length = 0;
        test::FakeIndicate(bad);
        // Something real behind them still arrives.
        static const u8 one = 1;
        IndicateData(1, 14, &one, 1);
        // This data was sent last, so its arrival also means the bad ones before it were dealt
        // with. A count of exactly 1 shows that none of them reached a port.
        CHECK(test::WaitForRadio([] { return portCalls.load() == 1; }));
        CHECK(WM_GetConnectedAidBitmap() == 2);
        CHECK(test::RadioResults().empty());
        return 0;
    });
    ExpectClean(r);
    EXPECT_EQ(CountOf(r.output, "ARM9: no callback function\n"), 1u) << r.output;
    EXPECT_EQ(CountOf(r.output, "WM: result for port 16 dropped"), 1u) << r.output;
    EXPECT_EQ(CountOf(r.output, "WM: result for port 65535 dropped"), 1u) << r.output;
    EXPECT_EQ(CountOf(r.output, "WM: unknown state code 77 dropped"), 1u) << r.output;
    // The same forged result was sent twice, the second time with a non-zero word. One line here
    // shows that the second was not read as a result.
    EXPECT_EQ(CountOf(r.output, "WM: connection result for AID 16 dropped"), 1u) << r.output;
    EXPECT_EQ(CountOf(r.output, "WM: connection result for AID 200 dropped"), 1u) << r.output;
    // Two lines: one for port 16 and one for the length of 513.
    EXPECT_EQ(CountOf(r.output, "Data indication for a port above 15 or past 512 bytes"), 2u) << r.output;
    EXPECT_EQ(CountOf(r.output, "Indication for an AID above 15"), 1u) << r.output;
    EXPECT_EQ(CountOf(r.output, "Unknown indicate cmd"), 1u) << r.output;
}

// The request thread, a transport thread and the main thread's beacon all
// produce; every result reaches the game alone and each producer's in the
// order it sent them.
TEST(WmspIndicate, ResultsOfThreeProducersArriveOneAtATimeAndInOrder)
{
    test::ChildResult r = test::ForkRun([] {
        STEP(StartMPParent());
        test::FakeRadio &radio = test::StartFakeRadio();
        constexpr int kTotal = 10000;
        // Static because the callbacks are plain function pointers and cannot capture. Inside is 0
        // whenever no callback runs, so a second one entering finds it non-zero and counts an
        // overlap.
        static std::atomic<int> inside { 0 };
        static std::atomic<int> overlaps { 0 };
        static std::atomic<int> delivered { 0 };
        static std::atomic<int> outOfOrder { 0 };
        static std::atomic<u32> lastSend { 0 };
        static std::atomic<u32> lastData { 0 };
        static std::atomic<int> beacons { 0 };
        auto enter = [] {
            if (inside.fetch_add(1) != 0) {
                overlaps++;
            }
        };
        auto leave = [] {
            inside--;
            delivered++;
        };
        // The plus turns the lambda into a function pointer, which a callback without captures can
        // reach through a static.
        static void (*sEnter)() = +enter;
        static void (*sLeave)() = +leave;
        CHECK(WM_SetPortCallback(14, [](void *e) {
            // Other port events carry no number and would upset the sequence.
            if (WmGet16(e, 4) != WM_CODE_PORT_RECEIVE) {
                return;
            }
            sEnter();
            u32 n;
            std::memcpy(&n, WmGetPointer(e, 16), 4);
            // Numbers start at 1 and rise by 1, so a lost, doubled or swapped indication shows up
            // here.
            if (n != lastData + 1) {
                outOfOrder++;
            }
            lastData = n;
            sLeave();
        }, nullptr) == 0);
        // Beacon results carry no number, so they are checked for overlap but not for order.
        WMi_SetCallback(WM_API_START_PARENT, [](void *r) {
            if (WmGet16(r, 8) == WM_CODE_BEACON_SENT) {
                sEnter();
                beacons++;
                sLeave();
            }
        });
        WmCallback sent = [](void *r) {
            sEnter();
            // The send's number travels as the user argument and comes back in the result at
            // offset 48, with no payload involved.
            u32 n = static_cast<u32>(reinterpret_cast<uintptr_t>(WmGetPointer(r, 48)));
            if (n != lastSend + 1) {
                outOfOrder++;
            }
            lastSend = n;
            sLeave();
        };
        std::atomic<bool> stop { false };
        std::thread net([&] {
            u32 n = 0;
            while (!stop) {
                u8 bytes[8] = {};
                n++;
                std::memcpy(bytes, &n, 4);
                // The transport builds the indication under its table lock
                // and hands it over without it.
                test::FakeHoldTableLock(true);
                WmspIndication ind {};
                ind.kind = WMSP_IND_MP_DATA;
                ind.aid = 1;
                ind.port = 14;
                ind.data = bytes;
                ind.length = sizeof bytes;
                test::FakeHoldTableLock(false);
                test::FakeIndicate(ind);
            }
        });
        static u8 payload[16];
        u32 posted = 0;
        // The limit is on the deliveries of all three producers together, so how many each one
        // adds depends on the scheduling.
        while (delivered.load() < kTotal) {
            // The number moves on only when the send is accepted. A refused send tries the same
            // number again, so the callback sees no gap.
            if (WM_SetMPDataToPort(sent, reinterpret_cast<void *>(static_cast<uintptr_t>(posted + 1)), payload,
                    sizeof payload, 2, 14, 1)
                == WM_RESULT_OPERATING) {
                posted++;
            }
            test::FakeBeaconTick();
        }
        stop = true;
        net.join();
        // Sends accepted near the end may still be under way; the last one has arrived when its
        // number equals the count posted.
        CHECK(test::WaitForRadio([&] { return lastSend == posted; }));
        CHECK(overlaps == 0 && outOfOrder == 0);
        // A producer that sent nothing would pass the order check without proving anything.
        CHECK(beacons > 0 && lastData > 0 && posted > 0);
        CHECK(radio.takenUnderTableLock == 0);
        std::printf("sends %u data %u beacons %d\n", posted, lastData.load(), beacons.load());
        return 0;
    }, 240);
    ExpectClean(r);
    // The child's output is captured, so its line of totals is printed again here to appear in the
    // test log.
    size_t at = r.output.find("sends ");
    if (at != std::string::npos) {
        std::printf("%s", r.output.substr(at, r.output.find('\n', at) - at + 1).c_str());
    }
}

} // namespace
