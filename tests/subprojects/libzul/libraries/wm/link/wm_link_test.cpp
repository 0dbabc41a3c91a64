// Consoles in separate processes, each with the program's start-up of the
// inter-processor channel, the co-processor and the transport, calling the
// wireless library as the link's wireless layer will.
#include "wm/wm.h"

#include "reg/reg_system_work.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "sim/sim_net.h"
#include "sim/sim_pxi.h"
#include "sim7/src/wm/wmsp.h"
#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/radio_results.h"
#include "support/temp_dir.h"
#include "support/thread_names.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Returns 1 from the enclosing function, so it fits only functions and lambdas that return int;
// the void callbacks count errors instead. The flush gets the text out even if the child process
// then ends without flushing its streams.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

constexpr u32 kFrames = 10000;
constexpr u32 kWindow = 16;
constexpr u32 kGroupId = 0x00400318;
constexpr u16 kPort = 14;
const u8 kGameInfo[12] = { 'Z', 'U', 'L', '-', 'L', 'I', 'N', 'K', 1, 2, 3, 4 };

alignas(32) u8 sWork[WM_WORK_BUFFER_SIZE];
alignas(32) u16 sReceive[1024];
alignas(32) u16 sSend[512];
// Each frame's bytes stay put until the co-processor has sent them.
u8 sFrames[64][16];

// The library's callbacks write these and the console's own code polls them. Each console is a
// forked process with its own copy, so the counts start at zero there and describe that console
// alone.
std::atomic<u32> sLastReceived { 0 };
std::atomic<u32> sReceiveErrors { 0 };
std::atomic<u32> sSendsDone { 0 };
std::atomic<u16> sLastPortState { 0 };
std::atomic<int> sPortConnects { 0 };
std::atomic<int> sPortDisconnects { 0 };
// -1 until the callback of WM_End has run, then 1 if the status was already gone and 0 if not.
std::atomic<int> sEndSawNoStatus { -1 };

// Handles one port notice. A received frame must be 16 bytes long, carry a check word that matches
// its number, and follow directly on the last one, so loss, repetition and reordering all count as
// errors. Other notices only update the connection counters.
void OnPort(void *event)
{
    u16 state = WmGet16(event, 4);
    if (state == WM_CODE_PORT_RECEIVE) {
        const u8 *data = static_cast<const u8 *>(WmGetPointer(event, 16));
        u32 seq;
        u32 check;
        std::memcpy(&seq, data, 4);
        std::memcpy(&check, data + 4, 4);
        if (WmGet16(event, 24) != 16 || check != (seq ^ 0xA5A5A5A5u) || seq != sLastReceived + 1) {
            sReceiveErrors++;
        }
        // Taken over even after an error, so a single gap is counted once and not again for each
        // frame behind it.
        sLastReceived = seq;
        return;
    }
    sLastPortState = state;
    // The comparison adds 1 or 0.
    sPortConnects += state == WM_CODE_CONNECTED;
    sPortDisconnects += state == WM_CODE_DISCONNECTED;
}

// A failed send is not counted. Exchange then never reaches its total and ends at its deadline.
void OnSent(void *result)
{
    if (WmGet16(result, 2) == WM_RESULT_SUCCESS) {
        sSendsDone++;
    }
}

// Looks at the status from inside the callback, because it should be gone by the time the program
// is told.
void OnEnd(void *result)
{
    sEndSawNoStatus = WM_GetStatus() == nullptr ? 1 : 0;
}

// 0xFFFF stands for a library that has no status block, before start-up or after the end.
u16 State()
{
    void *status = WM_GetStatus();
    return status != nullptr ? WmLoad16(status, WM_ST_STATE) : 0xFFFF;
}

// Start-up as the program does it, then this console's role.
int StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    char mac[16];
    // Index 1 gives 98e255000001, so the consoles differ in the last byte only.
    std::snprintf(mac, sizeof mac, "98e2550000%02x", index);
    test::NetConsole console { name, mac, role };
    console.coprocessor = true;
    SimNetMode mode = test::StartNetConsole(dir, console);
    // The role reads "--net-host" or "--net-client", and its seventh character is the first one
    // that tells them apart.
    CHECK(mode == (role[6] == 'h' ? SIM_NET_MODE_HOST : SIM_NET_MODE_CLIENT));
    SIM_Net_SetDumpFrames(false);
    // Tag 10 on both sides, the request thread running.
    CHECK(PXI_GetSecondaryCallback(WM_PXI_TAG) == WMSP_OnRequestMessage);
    // The thread names itself once it runs.
    CHECK(test::WaitUntil([] { return test::HasThreadNamed("WMSP_RequestThr"); }, 5000));
    // Requests to the library follow one pattern throughout: the call returns WM_RESULT_OPERATING
    // once it is accepted, the real result arrives through the callback, and only then is the
    // state checked.
    CHECK(WM_Initialize(sWork, test::RecordRadioResult, 0) == WM_RESULT_OPERATING);
    CHECK(PXI_GetMainCallback(WM_PXI_TAG) == WMi_OnResult);
    CHECK(test::WaitForRadioResult(WM_API_INITIALIZE));
    CHECK(State() == WM_STATE_IDLE);
    return 0;
}

// Frames both ways on the port until each side has all of the other's
// and all of its own were sent.
int Exchange(u16 destination)
{
    // Frames are numbered from 1, as sLastReceived is 0 while nothing has arrived.
    u32 sent = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (sLastReceived < kFrames || sSendsDone < kFrames) {
        CHECK(std::chrono::steady_clock::now() < deadline);
        CHECK(sReceiveErrors == 0);
        // Three limits hold a sender back: the total, a lead of at most 16 frames over what the
        // other side has sent, and at most 8 sends still open. Both sides run this loop, so
        // neither runs away from the other. The last limit also guards the 64 slots: frame 73
        // reuses the slot of frame 9 only when at least 65 sends are done.
        if (sent < kFrames && sent < sLastReceived + kWindow && sent < sSendsDone + 8) {
            u32 seq = sent + 1;
            u8 *frame = sFrames[seq % 64];
            u32 check = seq ^ 0xA5A5A5A5u;
            std::memcpy(frame, &seq, 4);
            std::memcpy(frame + 4, &check, 4);
            u16 rc = WM_SetMPDataToPort(OnSent, nullptr, frame, 16, destination, kPort, 1);
            // A full queue is not a failure. The frame was not taken, so sent stays as it is and
            // the next pass builds the same number again.
            CHECK(rc == WM_RESULT_OPERATING || rc == WM_RESULT_FIFO_ERROR);
            sent += rc == WM_RESULT_OPERATING;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Checked once more, since the last frame can arrive, and be wrong, after the check inside the
    // loop.
    CHECK(sReceiveErrors == 0 && sLastReceived == kFrames);
    return 0;
}

// Repeats single scans until one ends with the wanted code or time runs out. It returns with the
// scan state still on and the last result being the hit, so the caller can read that result and
// has to end the scan itself.
int ScanUntil(WmNetworkDescription *buffer, u16 wanted, int milliseconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        CHECK(std::chrono::steady_clock::now() < deadline);
        // Without this the wait below could be met by the result of the round before.
        test::ClearRadioResults();
        WmScanParam p {};
        p.buffer = buffer;
        p.channel = 1;
        // The broadcast address, so no particular parent is asked for.
        std::memset(p.bssid, 0xFF, 6);
        CHECK(WM_StartScan(test::RecordRadioResult, &p) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_SCAN));
        CHECK(State() == WM_STATE_SCAN);
        if (test::RadioResults().back().stateCode == wanted) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int End()
{
    CHECK(WM_End(OnEnd) == WM_RESULT_OPERATING);
    // The wait ends on either outcome; the next line then tells whether the status was gone in
    // time.
    CHECK(test::WaitForRadio([] { return sEndSawNoStatus.load() >= 0; }));
    CHECK(sEndSawNoStatus == 1);
    CHECK(WMi_CheckInitialized() == WM_RESULT_ILLEGAL_STATE);
    return 0;
}

TEST(WmLink, AParentAndAChildExchangeFramesAndPartAsTheWirelessLayerWill)
{
    test::TempDir root;
    const std::string base = root.path();
    // The consoles share no memory, so they keep step through marker files under this directory:
    // one touches a name when it has reached a point, and another waits for that name to exist.
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;

    bodies.push_back([&]() -> int {
        if (int failed = StartConsole(at("parent"), "Host", 0, "--net-host")) {
            return failed;
        }
        static WmParentParam param {};
        param.userGameInfo = kGameInfo;
        param.userGameInfoLength = sizeof kGameInfo;
        param.groupId = kGroupId;
        param.instanceId = WM_GetNextInstanceId();
        param.entryFlag = 1;
        param.maxChildren = 4;
        param.channel = 1;
        param.parentMaxSize = 192;
        param.childMaxSize = 38;
        CHECK(WM_SetParentParameter(test::RecordRadioResult, &param) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_SET_PARENT_PARAMETER));
        // Set before the parent starts, so the port hears the child's arrival; the loop below ends
        // only when that notice has come.
        CHECK(WM_SetPortCallback(kPort, OnPort, nullptr) == WM_RESULT_SUCCESS);
        CHECK(WM_StartParent(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_PARENT, WM_CODE_PARENT_START));
        CHECK(State() == WM_STATE_PARENT);
        // The child does not even start its console before this mark exists.
        test::Touch(at("parent_up"));

        // Host frames while the child finds and joins this parent.
        u32 firstFrame = OS_GetSystemWork()->vblankCount;
        int frames = 0;
        // Runs at least 40 frames even if the child joins sooner, so there are several beacons to
        // count. The check inside gives up after 3600 frames.
        while (sPortConnects == 0 || frames < 40) {
            CHECK(frames < 60 * 60);
            SIM_RunHostFrame();
            frames++;
        }
        u32 endFrame = OS_GetSystemWork()->vblankCount;
        u32 expectedBeacons = 0;
        // A beacon is due at each tick count that divides by ten. Starting at 3 and stopping
        // before 43 gives four: 10, 20, 30 and 40. Comparing with != also works if the counter
        // wraps.
        for (u32 f = firstFrame; f != endFrame; f++) {
            expectedBeacons += f % 10 == 0;
        }
        auto beacons = [] {
            u32 n = 0;
            for (const test::RadioResult &r : test::RadioResults()) {
                n += r.apiId == WM_API_START_PARENT && r.stateCode == WM_CODE_BEACON_SENT;
            }
            return n;
        };
        // The reports come in through callbacks, so the count may lag behind the frames for a
        // moment.
        CHECK(test::WaitForRadio([&] { return beacons() == expectedBeacons; }, 3000));
        std::printf("beacons %u in %d host frames\n", beacons(), frames);
        CHECK(test::HasRadioResult(WM_API_START_PARENT, WM_CODE_CONNECTED));
        // Bit 1 of the bitmap is the child with AID 1, hence the value 2.
        CHECK(WM_GetConnectedAidBitmap() == 2 && sLastPortState == WM_CODE_CONNECTED);

        CHECK(WM_StartMP(test::RecordRadioResult, sReceive, sizeof sReceive, sSend, sizeof sSend, 1)
            == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_MP, WM_CODE_MP_START));
        CHECK(State() == WM_STATE_MP_PARENT);
        // The child accepts only an unbroken run from frame 1, so the first frame waits until the
        // child has started MP.
        CHECK(test::WaitUntil([&] { return test::PathExists(at("child_mp")); }));
        if (int failed = Exchange(0x0002)) {
            return failed;
        }
        // The parent's exchange can finish while the child still has frames to take in. Ending MP
        // at that point could cut the child short.
        CHECK(test::WaitUntil([&] { return test::PathExists(at("child_done")); }, 240000));

        CHECK(WM_EndMP(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_MP));
        CHECK(State() == WM_STATE_PARENT);
        // From here the scout expects scans to come back empty. The parent itself stays up until
        // the scout reports that it has seen this.
        test::Touch(at("parent_mp_ended"));
        CHECK(test::WaitUntil([&] { return test::PathExists(at("scout_done")); }, 30000));
        CHECK(WM_EndParent(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_PARENT));
        CHECK(State() == WM_STATE_IDLE);
        if (int failed = End()) {
            return failed;
        }
        // Leaves: the child finds itself without its parent.
        SIM_Net_Shutdown();
        return 0;
    });

    bodies.push_back([&]() -> int {
        CHECK(test::WaitUntil([&] { return test::PathExists(at("parent_up")); }, 60000));
        if (int failed = StartConsole(at("child"), "Ann", 1, "--net-client")) {
            return failed;
        }
        alignas(32) static WmNetworkDescription found;
        if (int failed = ScanUntil(&found, WM_CODE_PARENT_FOUND, 20000)) {
            return failed;
        }
        // ScanUntil stops on the hit, so the last result is the one that describes the parent.
        test::RadioResult hit = test::RadioResults().back();
        CHECK(WmGet32(hit.bytes.data(), 60) == kGroupId);
        CHECK(found.bytes[WM_ND_USER_INFO_LENGTH] == sizeof kGameInfo);
        CHECK(std::memcmp(found.bytes + WM_ND_USER_INFO, kGameInfo, sizeof kGameInfo) == 0);
        // The scan is still on after ScanUntil, and the child goes back to idle before it
        // connects.
        CHECK(WM_EndScan(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_SCAN));
        CHECK(State() == WM_STATE_IDLE);

        CHECK(WM_SetPortCallback(kPort, OnPort, nullptr) == WM_RESULT_SUCCESS);
        u8 identity[WM_IDENTITY_SIZE] = { 'A', 'n', 'n' };
        // Makes the first and last entries below belong to the connection: first the notice that
        // it started, then the one that it stands.
        test::ClearRadioResults();
        CHECK(WM_StartConnect(test::RecordRadioResult, &found, identity, 1, 0) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_CONNECT, WM_CODE_CONNECTED, 15000));
        CHECK(test::RadioResults().front().stateCode == WM_CODE_CONNECT_START);
        CHECK(test::RadioResults().back().code == WM_RESULT_SUCCESS);
        CHECK(State() == WM_STATE_CHILD && WM_GetOwnAid() == 1);
        CHECK(sLastPortState == WM_CODE_CONNECTED && sPortConnects == 1);

        CHECK(WM_StartMP(test::RecordRadioResult, sReceive, sizeof sReceive, sSend, sizeof sSend, 1)
            == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_START_MP, WM_CODE_MP_START));
        CHECK(State() == WM_STATE_MP_CHILD);
        test::Touch(at("child_mp"));
        if (int failed = Exchange(0xFFFF)) {
            return failed;
        }
        // Tells the parent that this side has all frames, so MP may end.
        test::Touch(at("child_done"));

        // The parent leaves: state 3, and the ports hear it.
        CHECK(test::WaitForRadio([] { return sPortDisconnects.load() == 1; }, 60000));
        // Waited for and not just checked, as the port notice may arrive ahead of the state
        // change.
        CHECK(test::WaitForRadio([] { return State() == WM_STATE_DISCONNECTED; }));
        CHECK(sLastPortState == WM_CODE_DISCONNECTED && WM_GetConnectedAidBitmap() == 0);
        test::ClearRadioResults();
        // The child is in the disconnected state and not idle, so it resets before the common
        // ending.
        CHECK(WM_Reset(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_RESET));
        return End();
    });

    // A second child that only looks: the parent is listed while it runs
    // MP and drops out once MP ends.
    bodies.push_back([&]() -> int {
        // By now the joining child is in MP, so the first scan meets a parent that is already
        // running MP.
        CHECK(test::WaitUntil([&] { return test::PathExists(at("child_mp")); }, 60000));
        if (int failed = StartConsole(at("scout"), "Bob", 2, "--net-client")) {
            return failed;
        }
        alignas(32) static WmNetworkDescription found;
        if (int failed = ScanUntil(&found, WM_CODE_PARENT_FOUND, 20000)) {
            return failed;
        }
        CHECK(test::WaitUntil([&] { return test::PathExists(at("parent_mp_ended")); }, 240000));
        // Scanning repeats until a round finds nothing, so a parent that is still listed for a few
        // rounds after MP ended does no harm.
        if (int failed = ScanUntil(&found, WM_CODE_PARENT_NOT_FOUND, 20000)) {
            return failed;
        }
        // Releases the parent, which waits for this mark before it ends.
        test::Touch(at("scout_done"));
        CHECK(WM_EndScan(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_SCAN));
        return End();
    });

    // Results come in the order of the bodies: parent, child, scout. Each body runs in its own
    // process, so what it changes in memory is not seen by the others.
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    // A console passes only if it exited by itself, returned 0 and printed no report of the
    // co-processor side, even when its own checks held.
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
        EXPECT_EQ(results[i].output.find("[WMSP REPORT]"), std::string::npos) << i << "\n" << results[i].output;
    }
    std::printf("%s", results[0].output.substr(0, 2000).c_str());
}


// Over the real transport, a join that no parent answers leaves the child
// idle with the failure reported, never connected as AID 0.
TEST(WmLink, AJoinThatNoParentAnswersFailsAndTheChildStaysIdle)
{
    test::TempDir root;
    const std::string base = root.path();
    test::ChildResult r = test::ForkRun([&]() -> int {
        char mac[] = "98e255000001";
        test::NetConsole console { "Ann", mac, nullptr };
        console.coprocessor = true;
        test::StartNetConsole(base + "/ann", console);
        CHECK(WM_Initialize(sWork, test::RecordRadioResult, 0) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_INITIALIZE));
        CHECK(WM_SetPortCallback(kPort, OnPort, nullptr) == WM_RESULT_SUCCESS);
        // Filled in by hand, since there is no parent for a scan to find; the address belongs to
        // no console of this test.
        static WmNetworkDescription gone {};
        const u8 mac6[6] = { 0x98, 0xE2, 0x55, 0, 0, 0x77 };
        std::memcpy(gone.bytes + WM_ND_MAC, mac6, 6);
        WmSet16(gone.bytes, WM_ND_GAME_INFO_LENGTH, 16);
        gone.bytes[WM_ND_ATTRIBUTE] = 1;
        test::ClearRadioResults();
        CHECK(WM_StartConnect(test::RecordRadioResult, &gone, nullptr, 1, 0) == WM_RESULT_OPERATING);
        // Two results are due, and both carry the code for a started connection. Only the result
        // code tells them apart: success for the accepted start, then failure for the join.
        CHECK(test::WaitForRadio([] { return test::RadioResults().size() == 2; }, 15000));
        std::vector<test::RadioResult> got = test::RadioResults();
        CHECK(got[0].code == WM_RESULT_SUCCESS && got[0].stateCode == WM_CODE_CONNECT_START);
        CHECK(got[1].code == WM_RESULT_FAILURE && got[1].stateCode == WM_CODE_CONNECT_START);
        CHECK(State() == WM_STATE_IDLE);
        // No AID bit may be set and the port may not have heard of a connection, which a wrongly
        // reported AID 0 would break.
        CHECK(WM_GetConnectedAidBitmap() == 0 && sPortConnects == 0);
        return End();
    }, 60);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
