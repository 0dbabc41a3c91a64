// The wireless connection manager over a scripted radio: each request is
// recorded and answered by the test, which then feeds the completion record
// to the manager's handler as the wireless library would. Each case runs in
// a forked child (the manager is one per process).
#include "soc/soc.h"
#include "soc/socl.h"
#include "soc/wcm.h"

#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <atomic>
#include <chrono>
#include <thread>

// A failed condition returns 1 from the enclosing function, so the macro fits only functions and
// lambdas that return int. Helpers hand that 1 up to the child's body, and ExpectClean wants exit
// code 0. The flush keeps the message from being lost should the child end without flushing stdio.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

// The 32 spare bytes let a test pass gWork + 8 with the full size and still stay inside the array.
// The alignment makes offset 0 a valid work area and offset 8 a misaligned one.
alignas(32) u8 gWork[WCM_WORK_SIZE + 32];
// Room for the list head and exactly four entries. The full-list test relies on this: its fifth
// access point is the first that finds no free entry.
alignas(8) u8 gList[WCM_LIST_HEAD_SIZE + 4 * WCM_LIST_ENTRY_SIZE];

// What the scripted radio saw and what it answers.
struct Script {
    // Only calls that go through Note land here. Radio init, the channel and state queries and the
    // data send leave no entry, so requests.back() is the latest of the noted requests.
    std::vector<u16> requests; // API ids in order
    WmScanExParam lastScan {};
    // Returned for each noted request and for sends. OPERATING means the request was taken and its
    // completion comes later; a test changes this to have the next request refused.
    u16 answer = WM_RESULT_OPERATING;
    u16 state = WM_STATE_IDLE;
    // Thirteen channel bits set. Zero makes start-up return WCM_RESULT_UNUSABLE.
    u16 channels = 0x1FFF;
    u16 initResult = WM_RESULT_SUCCESS;
    // Read from byte 48 of the bss passed to the connect request, so it shows the rates as the
    // manager sent them and not as the test filled them in.
    u16 connectRates = 0;
    std::vector<u8> sent;
    u8 sentTo[6] {};
    // Raised on the sending thread and read on the test thread. It goes up only after sent and
    // sentTo are filled, so whoever sees the new count may read both.
    std::atomic<int> sends { 0 };
};
Script gScript;

u16 Note(u16 api)
{
    // The id is recorded before the answer is known, so refused requests are listed too.
    gScript.requests.push_back(api);
    return gScript.answer;
}

// The entries are matched to the members of WcmRadio by position alone, so their order must follow
// that struct. The callbacks passed in are ignored: tests call the manager's handlers themselves,
// which lets them pick the moment and content of each completion.
const WcmRadio kScriptedRadio = {
    [](void *, u16) { return gScript.initResult; },
    [] { return u16(WM_RESULT_SUCCESS); },
    [] { return gScript.channels; },
    [] { return gScript.state; },
    [](WcmRadioCallback) { return u16(WM_RESULT_SUCCESS); },
    [](WcmRadioCallback) { return Note(WM_API_ENABLE); },
    [](WcmRadioCallback) { return Note(WM_API_DISABLE); },
    [](WcmRadioCallback) { return Note(WM_API_POWER_ON); },
    [](WcmRadioCallback) { return Note(WM_API_POWER_OFF); },
    [](WcmRadioCallback) { return Note(WM_API_RESET); },
    [](WcmRadioCallback, const WmScanExParam *p) {
        // Copied so that tests can read the parameters after the call has returned. The buffer
        // pointer inside still points into the manager's work area.
        gScript.lastScan = *p;
        return Note(WM_API_START_SCAN_EX);
    },
    [](WcmRadioCallback) { return Note(WM_API_END_SCAN); },
    [](WcmRadioCallback, u16, u16, u16, u16) { return Note(WM_API_SET_TIMEOUT_VALUES); },
    [](WcmRadioCallback, u16) { return Note(WM_API_SET_BEACON_INDICATION); },
    [](WcmRadioCallback, u16, u16, const u8 *) { return Note(WM_API_SET_KEY_EX); },
    [](WcmRadioCallback, const u8 *bss, u16, u16) {
        std::memcpy(&gScript.connectRates, bss + 48, 2);
        return Note(WM_API_START_CONNECT);
    },
    [](WcmRadioCallback, void *, u16) { return Note(WM_API_START_INFRASTRUCTURE); },
    [](WcmRadioCallback) { return Note(WM_API_END_MP); },
    [](WcmRadioCallback, u16) { return Note(WM_API_DISCONNECT); },
    [](WcmRadioCallback, const u8 *destination, const u8 *data, u16 length) {
        gScript.sent.assign(data, data + length);
        std::memcpy(gScript.sentTo, destination, 6);
        // Taken before the counter rises, because the test thread may change gScript.answer as
        // soon as it sees the new count.
        const u16 answer = gScript.answer;
        gScript.sends++;
        return answer;
    },
};

std::vector<WcmNotice> gNotices;

void Record(WcmNotice *notice)
{
    // The notice is copied, but not the bss bytes it points to; these must still be in place when
    // a test looks at them.
    gNotices.push_back(*notice);
}

// A completion record: API id, result, then the pass's state and count.
struct Completion {
    // Zeroed and larger than the constructor fills, so that tests can add the reason at byte 10,
    // the id at 12 or a frame pointer at 16.
    u8 bytes[64] {};
    Completion(u16 api, u16 result, u16 state = 0, u16 count = 0)
    {
        std::memcpy(bytes, &api, 2);
        std::memcpy(bytes + 2, &result, 2);
        std::memcpy(bytes + 8, &state, 2);
        std::memcpy(bytes + 14, &count, 2);
    }
};

void Complete(void (*handler)(void *), u16 api, u16 result = 0, u16 state = 0, u16 count = 0)
{
    // The handler runs to its end on the calling thread, and a follow-up request is made from
    // within it. That is why tests can look at the phase, the notices and requests.back() right
    // after this call. The record lives only for the call.
    Completion c(api, result, state, count);
    handler(c.bytes);
}

u8 *ScanBuffer()
{
    // Must match the place in the work area that the manager hands to the radio; the channel test
    // compares this address with lastScan.buffer.
    return gWork + 10240;
}

void PutAccessPoint(u32 slot, u8 lastBssidByte, u16 gameInfo, u16 linkWord)
{
    // Descriptions lie WCM_BSS_SIZE apart, as the found handler walks them. The last BSSID byte
    // lands at offset 4 + 5 = 9, which is why tests tell access points apart by bss[9]. A slot
    // must be filled before the completion that counts it.
    u8 *bss = ScanBuffer() + slot * WCM_BSS_SIZE;
    std::memset(bss, 0, WCM_BSS_SIZE);
    std::memcpy(bss + 2, &linkWord, 2);
    const u8 bssid[6] = { 0x02, 0x11, 0x22, 0x33, 0x44, lastBssidByte };
    std::memcpy(bss + 4, bssid, 6);
    std::memcpy(bss + 60, &gameInfo, 2);
}

// Init, start-up and its power chain: phase 3 with the list in gList.
int StartToIdle(u32 listMode = 0)
{
    // The table goes in before start-up, so that the enable and power-on requests reach the
    // script.
    WCMi_SetRadio(&kScriptedRadio);
    CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_DONE);
    WcmStartupParams params { 1, gList, sizeof gList, listMode };
    CHECK(WCM_RequestStartup(&params, Record) == WCM_RESULT_ACCEPTED);
    CHECK(WCM_GetPhase() == WCM_PHASE_STARTING);
    // Asking again while the chain runs is reported as in progress and must not start a second
    // chain: only one start-up notice is allowed below.
    CHECK(WCM_RequestStartup(&params, Record) == WCM_RESULT_IN_PROGRESS);
    Complete(WCMi_PowerCallback, WM_API_ENABLE);
    Complete(WCMi_PowerCallback, WM_API_POWER_ON);
    CHECK(WCM_GetPhase() == WCM_PHASE_IDLE);
    CHECK(gNotices.size() == 1 && gNotices[0].kind == WCM_NOTICE_STARTUP && gNotices[0].result == 0);
    // Callers count notices from zero, so the start-up notice must not stay behind.
    gNotices.clear();
    return 0;
}

const u8 kAnyBssid[6] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
// Zero bytes after the name mark its end: the radio is expected to get length 4, not 32.
const u8 kSsid[32] = { 'h', 'o', 'm', 'e' };

int StartSearch()
{
    CHECK(WCM_RequestSearch(kAnyBssid, kSsid, 0) == WCM_RESULT_ACCEPTED);
    CHECK(WCM_GetPhase() == WCM_PHASE_SEARCH_STARTING);
    // State 4 with count 0 is a pass that brought no access points. The manager asks for the next
    // pass while handling it, so callers can feed another scan completion at once.
    Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
    CHECK(WCM_GetPhase() == WCM_PHASE_SEARCHING);
    // The SEARCH_BEGUN notice is left in gNotices; tests that count notices clear it first.
    CHECK(!gNotices.empty() && gNotices.back().kind == WCM_NOTICE_SEARCH_BEGUN);
    return 0;
}

void ExpectClean(const test::ChildResult &r)
{
    // EXPECT and not ASSERT, so that a failing case in a table doesn't keep the later ones from
    // running.
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(WcmManager, InitChecksTheWorkArea)
{
    struct Case {
        u32 offset;
        u32 size;
        s32 result;
    };
    // One byte short gives TOO_SMALL. With offset 8 the size is right but the address is off the
    // 32-byte boundary, which is refused.
    const Case cases[] = {
        { 0, WCM_WORK_SIZE - 1, WCM_RESULT_TOO_SMALL },
        { 8, WCM_WORK_SIZE, WCM_RESULT_REFUSED },
        { 0, WCM_WORK_SIZE, WCM_RESULT_DONE },
    };
    for (const Case &c : cases) {
        // Each case needs its own child: after a successful init, a second one is refused whatever
        // its arguments.
        ExpectClean(test::ForkRun([&] {
            CHECK(WCM_Init(gWork + c.offset, c.size) == c.result);
            // A failed init must leave the phase at NONE, as if it had not been called.
            CHECK(WCM_GetPhase() == (c.result == WCM_RESULT_DONE ? WCM_PHASE_READY : WCM_PHASE_NONE));
            return 0;
        }));
    }
    ExpectClean(test::ForkRun([] {
        CHECK(WCM_Init(nullptr, WCM_WORK_SIZE) == WCM_RESULT_REFUSED);
        // Start-up before init is refused. After WCM_Finish the manager is back in that state,
        // with phase NONE and a null access point address.
        CHECK(WCM_RequestStartup(nullptr, Record) == WCM_RESULT_REFUSED);
        CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_DONE);
        CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_REFUSED);
        CHECK(WCM_Finish() == WCM_RESULT_DONE);
        CHECK(WCM_GetPhase() == WCM_PHASE_NONE);
        CHECK(WCM_GetApBssid() == nullptr);
        return 0;
    }));
}

TEST(WcmManager, StartupRefusalsByTheLibrary)
{
    ExpectClean(test::ForkRun([] {
        WCMi_SetRadio(&kScriptedRadio);
        CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_DONE);
        // A failed radio init and an empty channel set both leave the phase at READY, so start-up
        // can be asked for again and the three cases can share one child.
        gScript.initResult = 4;
        CHECK(WCM_RequestStartup(nullptr, Record) == WCM_RESULT_UNUSABLE);
        gScript.initResult = WM_RESULT_SUCCESS;
        gScript.channels = 0;
        CHECK(WCM_RequestStartup(nullptr, Record) == WCM_RESULT_UNUSABLE);
        CHECK(WCM_GetPhase() == WCM_PHASE_READY);
        gScript.channels = 0x1FFF;
        // Init and channels are good again, so the refusal now comes from the first noted request.
        // By then the radio has been initialised, and the phase becomes NEEDS_RESET instead of
        // READY.
        gScript.answer = WM_RESULT_FIFO_ERROR;
        CHECK(WCM_RequestStartup(nullptr, Record) == WCM_RESULT_REFUSED);
        CHECK(WCM_GetPhase() == WCM_PHASE_NEEDS_RESET);
        return 0;
    }));
    ExpectClean(test::ForkRun([] {
        WCMi_SetRadio(&kScriptedRadio);
        CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_DONE);
        // The same init step as above, but this result code is fatal where the code 4 only made
        // the radio unusable.
        gScript.initResult = WM_RESULT_ILLEGAL_STATE;
        CHECK(WCM_RequestStartup(nullptr, Record) == WCM_RESULT_FATAL);
        CHECK(WCM_GetPhase() == WCM_PHASE_ERROR);
        // Error is final.
        CHECK(WCM_RequestStartup(nullptr, Record) == WCM_RESULT_REFUSED);
        CHECK(WCM_GetPhase() == WCM_PHASE_ERROR);
        return 0;
    }));
}

TEST(WcmManager, CleanupRunsThePowerChainBackToReady)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        CHECK(WCM_RequestCleanup() == WCM_RESULT_ACCEPTED);
        CHECK(WCM_GetPhase() == WCM_PHASE_CLEANING);
        CHECK(WCM_RequestCleanup() == WCM_RESULT_IN_PROGRESS);
        // The reverse of start-up: power off comes first, then disable.
        Complete(WCMi_PowerCallback, WM_API_POWER_OFF);
        Complete(WCMi_PowerCallback, WM_API_DISABLE);
        CHECK(WCM_GetPhase() == WCM_PHASE_READY);
        CHECK(gNotices.size() == 1 && gNotices[0].kind == WCM_NOTICE_CLEANUP && gNotices[0].result == 0);
        // The line field is part of the notice's content, so its value is pinned here; a change to
        // it in the manager has to be matched in this test.
        CHECK(gNotices[0].line == 1635);
        // With the manager already READY there is nothing to do, so the answer is DONE and no
        // completion is needed before WCM_Finish.
        CHECK(WCM_RequestCleanup() == WCM_RESULT_DONE);
        CHECK(WCM_Finish() == WCM_RESULT_DONE);
        return 0;
    }));
}

TEST(WcmManager, SearchUsesChannelOneFirstThenSeven)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        // The call gives back the time now in force, which must show up in the scan parameters
        // below.
        CHECK(WCM_SetScanTimePerChannel(30) == 30);
        CHECK(WCM_RequestSearch(kAnyBssid, kSsid, 0) == WCM_RESULT_ACCEPTED);
        // Bit n stands for channel n, so channel 1 is 0x0002 and channel 7 is 0x0080.
        CHECK(gScript.lastScan.channelBitmap == (1u << 1));
        CHECK(gScript.lastScan.scanTime == 30);
        CHECK(gScript.lastScan.ssidLength == 4);
        CHECK(gScript.lastScan.bufferSize == 1024);
        CHECK(reinterpret_cast<u8 *>(gScript.lastScan.buffer) == ScanBuffer());
        // The first pass's answer begins the search and asks for the next pass.
        const size_t before = gScript.requests.size();
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
        CHECK(WCM_GetPhase() == WCM_PHASE_SEARCHING);
        CHECK(gNotices.back().kind == WCM_NOTICE_SEARCH_BEGUN);
        CHECK(gScript.requests.size() == before + 1 && gScript.requests.back() == WM_API_START_SCAN_EX);
        CHECK(gScript.lastScan.channelBitmap == (1u << 7));
        // Empty passes by themselves don't move the search on from channel 7.
        for (int pass = 0; pass < 3; pass++) {
            Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
            CHECK(gScript.lastScan.channelBitmap == (1u << 7));
            CHECK(WCMi_ScanChannel() == 7);
        }
        // A search request with neither address nor name ends the running search, just as
        // WCM_RequestSearchEnd does; the latter then finds the end already in progress.
        CHECK(WCM_RequestSearch(nullptr, nullptr, 0) == WCM_RESULT_ACCEPTED);
        CHECK(WCM_GetPhase() == WCM_PHASE_SEARCH_ENDING);
        CHECK(WCM_RequestSearchEnd() == WCM_RESULT_IN_PROGRESS);
        // One pass is still out at the radio, so END_SCAN is sent only when that pass completes.
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
        CHECK(gScript.requests.back() == WM_API_END_SCAN);
        Complete(WCMi_EndScanCallback, WM_API_END_SCAN);
        CHECK(WCM_GetPhase() == WCM_PHASE_IDLE);
        CHECK(gNotices.back().kind == WCM_NOTICE_SEARCH_ENDED && gNotices.back().result == 0);
        return 0;
    }));
    // Only channel 13 allowed: both the first and the later passes take it.
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        // Bit 15 makes the channel bits replace the set in force: 0x8000 | 0x2000 leaves channel
        // 13 alone, and neither 1 nor 7 may be scanned.
        CHECK(WCM_RequestSearch(kAnyBssid, kSsid, 0x8000 | (1u << 13)) == WCM_RESULT_ACCEPTED);
        CHECK(gScript.lastScan.channelBitmap == (1u << 13));
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
        CHECK(gScript.lastScan.channelBitmap == (1u << 13));
        return 0;
    }));
}

TEST(WcmManager, TheFirstPassReportsItsAccessPointsToo)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        // StartSearch is not used here, because it answers the first pass as empty.
        CHECK(WCM_RequestSearch(kAnyBssid, kSsid, 0) == WCM_RESULT_ACCEPTED);
        PutAccessPoint(0, 1, 0, 3);
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, WM_CODE_PARENT_FOUND, 1);
        CHECK(gNotices.size() == 2);
        // The order counts: the search is reported as begun before its first find.
        CHECK(gNotices[0].kind == WCM_NOTICE_SEARCH_BEGUN && gNotices[1].kind == WCM_NOTICE_FOUND);
        CHECK(gNotices[1].bss != nullptr && gNotices[1].bss[9] == 1);
        CHECK(WCM_CountApList() == 1);
        return 0;
    }));
}

TEST(WcmManager, OptionWordMerges)
{
    struct Case {
        u32 value;
        u32 expected;
    };
    // Traced on the low half 0xA082 (bits 15, 13, 7, 1): 0x0004 adds bit 2 and gives 0xA086, while
    // 0x8004 replaces the channels and gives 0x8004. In the upper part 0x30000 turns the pair at
    // bits 16-17 from 2 into 3, so 0xAA becomes 0xAB.
    const Case cases[] = {
        { 0x8000, 0xAAA082 },            // channels 1, 7, 13; groups unchanged
        { 0x30000, 0xABA082 },// group 16-17 both set
        { 0x8000 | 0x0004, 0xAA8004 },   // only channel 2
        { 0x0004, 0xAAA086 },            // channel bits without bit 15 only add
    };
    for (const Case &c : cases) {
        ExpectClean(test::ForkRun([&] {
            // There is no option word before init, and 0 is returned.
            CHECK(WCM_MergeOptionWord(1) == 0);
            CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_DONE);
            CHECK(WCM_MergeOptionWord(c.value) == WCM_DEFAULT_OPTIONS);
            // The call returns the word as it was before the merge, so a second call with 0, which
            // adds nothing, reads the result of the first.
            u32 now = WCM_MergeOptionWord(0);
            if (now != c.expected) {
                std::printf("value %x gave %x, wanted %x\n", c.value, now, c.expected);
                return 1;
            }
            return 0;
        }));
    }
}

TEST(WcmManager, FoundAccessPointsAreListedUnlessTheyCarryGameInformation)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        if (int failed = StartSearch()) {
            return failed;
        }
        gNotices.clear();
        PutAccessPoint(0, 1, 0, 3);
        PutAccessPoint(1, 2, 0x20, 1); // game information: reported only
        PutAccessPoint(2, 3, 0, 2);
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, WM_CODE_PARENT_FOUND, 3);
        // Reported and listed differ: all three give a notice, but the one with game information
        // gets no list entry, so the third access point sits at index 1.
        CHECK(gNotices.size() == 3);
        for (const WcmNotice &n : gNotices) {
            CHECK(n.kind == WCM_NOTICE_FOUND && n.result == 0 && n.bss != nullptr);
        }
        CHECK(gNotices[1].bss[9] == 2);
        CHECK(WCM_CountApList() == 2);
        CHECK(WCM_GetApListEntry(0)[9] == 1);
        CHECK(WCM_GetApListLinkLevel(0) == 3);
        CHECK(WCM_GetApListEntry(1)[9] == 3);
        CHECK(WCM_GetApListEntry(2) == nullptr);
        // The same access point again updates its entry.
        PutAccessPoint(0, 1, 0, 0);
        // The entry is found by its BSSID: the count stays 2 and the link level at index 0 falls
        // from 3 to 0.
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, WM_CODE_PARENT_FOUND, 1);
        CHECK(WCM_CountApList() == 2);
        CHECK(WCM_GetApListLinkLevel(0) == 0);
        // A held list takes nothing.
        CHECK(WCM_HoldApList(1) == 0);
        PutAccessPoint(0, 9, 0, 1);
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, WM_CODE_PARENT_FOUND, 1);
        CHECK(WCM_CountApList() == 2);
        // WCM_HoldApList returns the former setting, 0 when it was switched on and 1 here when it
        // is released.
        CHECK(WCM_HoldApList(0) == 1);
        // A count past the scan buffer is cut to what it holds.
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, WM_CODE_PARENT_FOUND, 0xFFFF);
        // Only an upper bound, the four entries of gList. The test doesn't fill the slots behind
        // the third, so an exact count would depend on what lies there.
        CHECK(WCM_CountApList() <= 4);
        WCM_ClearApList();
        CHECK(WCM_CountApList() == 0);
        return 0;
    }));
}

TEST(WcmManager, AFullListReusesItsOldestEntryOnlyInModeOne)
{
    for (u32 mode : { 0u, 1u }) {
        // The mode is set at start-up, so each needs a fresh manager.
        ExpectClean(test::ForkRun([mode] {
            if (int failed = StartToIdle(mode)) {
                return failed;
            }
            if (int failed = StartSearch()) {
                return failed;
            }
            // One access point per completion, so their age order is fixed: 1 is the oldest. With
            // four entries the fifth meets a full list; mode 0 drops it and mode 1 gives it the
            // place of 1.
            for (u8 i = 1; i <= 5; i++) {
                PutAccessPoint(0, i, 0, i);
                Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, WM_CODE_PARENT_FOUND, 1);
            }
            CHECK(WCM_CountApList() == 4);
            // Mode 1: the fifth took the first one's entry (index 0).
            CHECK(WCM_GetApListEntry(0)[9] == (mode == 1 ? 5 : 1));
            return 0;
        }));
    }
}

TEST(WcmManager, TerminateWhileSearchingEndsReadyWithItsNotice)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        if (int failed = StartSearch()) {
            return failed;
        }
        gNotices.clear();
        CHECK(WCM_RequestShutdown() == WCM_RESULT_ACCEPTED);
        CHECK(WCM_GetPhase() == WCM_PHASE_TERMINATING);
        CHECK(WCM_RequestShutdown() == WCM_RESULT_IN_PROGRESS);
        // The running pass ends with a reset, then the power chain.
        Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
        // The reset has to wait for the pass that is out at the radio; only its completion lets
        // the manager go on.
        CHECK(gScript.requests.back() == WM_API_RESET);
        Complete(WCMi_ResetCallback, WM_API_RESET);
        CHECK(gScript.requests.back() == WM_API_POWER_OFF);
        Complete(WCMi_PowerCallback, WM_API_POWER_OFF);
        Complete(WCMi_PowerCallback, WM_API_DISABLE);
        CHECK(WCM_GetPhase() == WCM_PHASE_READY);
        // A single notice for the whole chain: the search that was cut short is not reported as
        // ended.
        CHECK(gNotices.size() == 1 && gNotices[0].kind == WCM_NOTICE_TERMINATE && gNotices[0].result == 0);
        return 0;
    }));
}

TEST(WcmManager, ChainRefusalsEndInResetOrError)
{
    struct Case {
        u16 answer;
        u32 phase;
        u16 result;
        u32 line;
    };
    const Case cases[] = {
        { WM_RESULT_FIFO_ERROR, WCM_PHASE_NEEDS_RESET, 1, 1875 },
        { WM_RESULT_ILLEGAL_STATE, WCM_PHASE_ERROR, 7, 1884 },
    };
    for (const Case &c : cases) {
        ExpectClean(test::ForkRun([&] {
            if (int failed = StartToIdle()) {
                return failed;
            }
            if (int failed = StartSearch()) {
                return failed;
            }
            // Changed only now, with the search running, so the request refused is the next pass
            // that the handler asks for. The completion fed in is itself a success.
            gScript.answer = c.answer;
            Complete(WCMi_ScanCallback, WM_API_START_SCAN_EX, 0, 4);
            CHECK(WCM_GetPhase() == c.phase);
            // The last notice carries the outcome, including the line value listed for each case.
            CHECK(gNotices.back().result == c.result && gNotices.back().line == c.line);
            return 0;
        }));
    }
}

struct Frame {
    // Payload and source are copied, as the hook is given pointers into the received frame.
    std::string payload;
    u8 source[6];
};
std::vector<Frame> gFrames;

// A connect result: API 12, result, state at 8, reason at 10, id at 12.
void Connected(u16 result, u16 state, u16 aid, u16 reason = 0)
{
    Completion c(WM_API_START_CONNECT, result, state);
    std::memcpy(c.bytes + 10, &reason, 2);
    std::memcpy(c.bytes + 12, &aid, 2);
    WCMi_ConnectCallback(c.bytes);
}

// Needs phase IDLE. It leaves the connect request unanswered in phase CONNECTING, and the caller
// decides the outcome with Connected. The description has the name length at byte 10, the name at
// 12 and the basic rates at 46.
int ConnectFromIdle(u8 *bss)
{
    std::memset(bss, 0, WCM_BSS_SIZE);
    bss[10] = 4;
    std::memcpy(bss + 12, "home", 4);
    const u16 basic = 0x0004;
    std::memcpy(bss + 46, &basic, 2);
    CHECK(WCM_RequestConnect(bss, nullptr, 0) == WCM_RESULT_ACCEPTED);
    CHECK(WCM_GetPhase() == WCM_PHASE_CONNECTING);
    CHECK(WCM_RequestConnect(bss, nullptr, 0) == WCM_RESULT_IN_PROGRESS);
    // Timeouts, beacon indication and key must each complete, in this order, before the connect
    // itself is sent.
    Complete(WCMi_PowerCallback, WM_API_SET_TIMEOUT_VALUES);
    Complete(WCMi_PowerCallback, WM_API_SET_BEACON_INDICATION);
    Complete(WCMi_PowerCallback, WM_API_SET_KEY_EX);
    CHECK(gScript.requests.back() == WM_API_START_CONNECT);
    // The field at byte 48 was zero. The result holds 0x0004 from the basic rates and 0x0003 that
    // the manager adds itself.
    CHECK(gScript.connectRates == 0x0007);
    return 0;
}

TEST(WcmManager, ConnectExchangeAndDisconnectChains)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        u8 bss[WCM_BSS_SIZE];
        bss[60] = 1;
        CHECK(WCM_RequestConnect(bss, nullptr, 0) == WCM_RESULT_REFUSED); // game information
        bss[60] = 0;
        WcmWepSettings wep { 4, 0, {} };
        // Both refusals leave the phase at IDLE, which the accepted request in ConnectFromIdle
        // depends on.
        CHECK(WCM_RequestConnect(bss, &wep, 0) == WCM_RESULT_REFUSED);
        if (int failed = ConnectFromIdle(bss)) {
            return failed;
        }
        Connected(0, 6, 0); // ignored
        CHECK(WCM_GetPhase() == WCM_PHASE_CONNECTING);
        CHECK(!WCMi_KeepAliveArmed());
        // State 7 brings the id, and only now does the data exchange start. The phase becomes
        // CONNECTED only when that start is answered with state 14.
        Connected(0, 7, 5);
        CHECK(gScript.requests.back() == WM_API_START_INFRASTRUCTURE);
        Complete(WCMi_DataCallback, WM_API_START_INFRASTRUCTURE, 0, 14);
        CHECK(WCM_GetPhase() == WCM_PHASE_CONNECTED);
        // Connected: the keep-alive alarm keeps time until the phase leaves 9.
        CHECK(WCMi_KeepAliveArmed());
        CHECK(gNotices.back().kind == WCM_NOTICE_CONNECT && gNotices.back().result == 0);
        u16 length = 0;
        const u8 *name = WCM_GetApNetworkName(&length);
        CHECK(name != nullptr && length == 4 && std::memcmp(name, "home", 4) == 0);
        // A received frame: signal sample and the hook.
        WCM_SetDataFrameHook([](const u8 *, const u8 *source, const u8 *payload, u16 n) {
            Frame f { std::string(reinterpret_cast<const char *>(payload), n), {} };
            std::memcpy(f.source, source, 6);
            gFrames.push_back(f);
        });
        // Layout as the handler reads it: payload length at byte 6, signal at 15, source address
        // at 30, payload at 44.
        u8 frame[64] = {};
        const u16 payloadLength = 5;
        std::memcpy(frame + 6, &payloadLength, 2);
        frame[15] = 20; // signal 20: sample 30
        frame[30] = 0xAB;
        std::memcpy(frame + 44, "hello", 5);
        // State 15 marks a received frame; the record holds just a pointer to it, at byte 16, in
        // the size of a native pointer.
        Completion received(WM_API_START_INFRASTRUCTURE, 0, 15);
        u8 *pointer = frame;
        std::memcpy(received.bytes + 16, &pointer, sizeof pointer);
        WCMi_DataCallback(received.bytes);
        CHECK(gFrames.size() == 1 && gFrames[0].payload == "hello" && gFrames[0].source[0] == 0xAB);
        CHECK(WCM_GetLinkLevel() == 3);
        // A frame claiming more than the exchange buffer holds is cut there.
        const u16 huge = 0xFFFF;
        // Exactly as long as the exchange buffer, so the claimed 65535 bytes must be cut to 1568 -
        // 44 = 1524. Reading further would run past the end of the vector.
        std::vector<u8> big(1568, 0x11);
        std::memcpy(big.data() + 6, &huge, 2);
        pointer = big.data();
        std::memcpy(received.bytes + 16, &pointer, sizeof pointer);
        WCMi_DataCallback(received.bytes);
        CHECK(gFrames.size() == 2 && gFrames[1].payload.size() == 1568 - 44);
        WCM_SetDataFrameHook(nullptr);
        // Disconnect: end of the exchange, then the disconnect.
        gNotices.clear();
        CHECK(WCM_RequestDisconnect() == WCM_RESULT_ACCEPTED);
        CHECK(WCM_GetPhase() == WCM_PHASE_DISCONNECTING);
        // The alarm stops as soon as the disconnect is accepted, not when its chain ends.
        CHECK(!WCMi_KeepAliveArmed());
        Complete(WCMi_EndDataCallback, WM_API_END_MP);
        CHECK(gScript.requests.back() == WM_API_DISCONNECT);
        Complete(WCMi_DisconnectCallback, WM_API_DISCONNECT);
        CHECK(WCM_GetPhase() == WCM_PHASE_IDLE);
        CHECK(gNotices.size() == 1 && gNotices[0].kind == WCM_NOTICE_DISCONNECT && gNotices[0].result == 0);
        // The length is set to 0 along with the null name, so a stale 4 can't be taken for a valid
        // one.
        CHECK(WCM_GetApNetworkName(&length) == nullptr && length == 0);
        return 0;
    }));
}

TEST(WcmManager, TheSocketLayerSeesTheConnectedPhase)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        SocStartConfig config {};
        config.allocate = [](u32 size) { return std::malloc(size); };
        config.release = [](void *block) { std::free(block); };
        config.addressMode = 1;
        // Link status: not connected, connected while stopped (nothing
        // configured), connected with the library running.
        int linked = 7;
        // linked starts as 7, neither of the two answers, so the 0 shows that the callback really
        // wrote it.
        SOCLi_WaitLinkCallback(nullptr, &linked);
        CHECK(linked == 0 && SOCL_GetLinkStatus() == -112);
        CHECK(SOC_Startup(&config) == 0);
        CHECK(SOCL_GetLinkStatus() == -112);
        // Stopped again, so that the connected phase is first seen with the library not running.
        CHECK(SOC_Cleanup() == 0);
        u8 bss[WCM_BSS_SIZE];
        if (int failed = ConnectFromIdle(bss)) {
            return failed;
        }
        Connected(0, 7, 5);
        SOCLi_WaitLinkCallback(nullptr, &linked);
        // An accepted connect is not yet a link; the data exchange has to be running.
        CHECK(linked == 0);
        Complete(WCMi_DataCallback, WM_API_START_INFRASTRUCTURE, 0, 14);
        CHECK(WCM_GetPhase() == WCM_PHASE_CONNECTED);
        SOCLi_WaitLinkCallback(nullptr, &linked);
        CHECK(linked == 1 && SOCL_GetLinkStatus() == 0);
        CHECK(SOC_Startup(&config) == 0);
        // Same link, different answer: 0 while the library is stopped, -100 while it runs, and 0
        // again after cleanup.
        CHECK(SOCL_GetLinkStatus() == -100);
        CHECK(SOC_Cleanup() == 0);
        CHECK(SOCL_GetLinkStatus() == 0);
        return 0;
    }));
}

TEST(WcmManager, ARateRefusalRetriesOnceWithTheMissingRates)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = StartToIdle()) {
            return failed;
        }
        u8 bss[WCM_BSS_SIZE];
        if (int failed = ConnectFromIdle(bss)) {
            return failed;
        }
        gNotices.clear();
        Connected(1, 0, 0, 18);
        // The radio is reset before the second attempt, which goes out when the reset completes.
        CHECK(gScript.requests.back() == WM_API_RESET);
        Complete(WCMi_ResetCallback, WM_API_RESET);
        CHECK(gScript.requests.back() == WM_API_START_CONNECT);
        // 0x07 | 0x24 is 0x27. The bit 0x04 was there already, so 0x20 is the only new rate.
        CHECK(gScript.connectRates == (0x0007 | 0x24));
        // The caller isn't told of the first refusal, only of the final outcome.
        CHECK(gNotices.empty());
        // Refused again: the rates are there now, so the connect gives up.
        Connected(1, 0, 0, 18);
        Complete(WCMi_ResetCallback, WM_API_RESET);
        CHECK(WCM_GetPhase() == WCM_PHASE_IDLE);
        CHECK(gNotices.size() == 1 && gNotices[0].kind == WCM_NOTICE_CONNECT && gNotices[0].result == 1);
        // The refusal's reason code is passed on in the notice.
        CHECK(gNotices[0].parameter == 18);
        return 0;
    }));
}

TEST(WcmManager, ScanTimeKeepsOnlyTenToAThousand)
{
    ExpectClean(test::ForkRun([] {
        CHECK(WCM_Init(gWork, WCM_WORK_SIZE) == WCM_RESULT_DONE);
        // Pairs of requested and returned time. Both limits are inclusive; a value outside them
        // gives 0 and is not moved to the nearest limit.
        const u16 cases[][2] = { { 5, 0 }, { 9, 0 }, { 10, 10 }, { 1000, 1000 }, { 1001, 0 }, { 0, 0 } };
        for (const auto &c : cases) {
            CHECK(WCM_SetScanTimePerChannel(c[0]) == c[1]);
        }
        return 0;
    }));
}

TEST(WcmManager, LinkLevelAveragesTheSignalSamples)
{
    // Traced: 20, 20, 82, 82 become 30, 30, 20, 20 with an average of 25, level 2. A single 30
    // gives level 3, a single 20 level 1. Signal 2 has bit 1 set and gives 2 / 4 = 0, so level 0.
    struct Case {
        std::vector<u8> signals;
        u32 level;
    };
    // Signal s gives s / 4 + 25, or s / 4 with bit 1 set: 20 -> 30, 82 -> 20.
    const Case cases[] = {
        { {}, 0 },
        { { 20, 20, 82, 82 }, 2 },
        { { 20 }, 3 },
        { { 82 }, 1 },
        { { 2 }, 0 },
    };
    for (const Case &c : cases) {
        ExpectClean(test::ForkRun([&] {
            for (u8 s : c.signals) {
                WCMi_AddSignalSample(s);
            }
            CHECK(WCMi_SampledLevel() == c.level);
            // The public call reports 0 without a connection even when samples are there; the
            // sampled level is what is tested above.
            CHECK(WCM_GetLinkLevel() == 0); // not connected
            return 0;
        }));
    }
    // The ring keeps the last 16.
    ExpectClean(test::ForkRun([] {
        // Forty samples wrap the ring twice and leave the write position in its middle. The next
        // 16 must push out every old one: the average is then 30, level 3, while all 56 together
        // would give about 22.
        for (int i = 0; i < 40; i++) {
            WCMi_AddSignalSample(82);
        }
        for (int i = 0; i < 16; i++) {
            WCMi_AddSignalSample(20);
        }
        CHECK(WCMi_SampledLevel() == 3);
        return 0;
    }));
}

TEST(WcmManager, BssTests)
{
    u8 bss[WCM_BSS_SIZE] = {};
    struct Case {
        u16 capability;
        int infrastructure, adhoc, privacy, shortPreamble;
    };
    // 0x0031 has bits 0, 4 and 5 set: infrastructure, privacy and short preamble.
    const Case cases[] = { { 0x0001, 1, 0, 0, 0 }, { 0x0002, 0, 1, 0, 0 }, { 0x0031, 1, 0, 1, 1 } };
    for (const Case &c : cases) {
        std::memcpy(bss + 44, &c.capability, 2);
        EXPECT_EQ(WCM_IsInfrastructureBss(bss), c.infrastructure);
        EXPECT_EQ(WCM_IsAdhocBss(bss), c.adhoc);
        EXPECT_EQ(WCM_IsPrivacyBss(bss), c.privacy);
        EXPECT_EQ(WCM_IsShortPreambleBss(bss), c.shortPreamble);
        EXPECT_EQ(WCM_IsLongPreambleBss(bss), !c.shortPreamble);
    }
    EXPECT_EQ(WCM_IsHiddenSsidBss(bss), 1);
    bss[10] = 40; // length above 32 reads only 32 bytes
    // The name field ends at byte 43, and the capability word behind it still holds 0x0031 from
    // the last case. Reading 40 bytes would meet it and report the name as visible.
    EXPECT_EQ(WCM_IsHiddenSsidBss(bss), 1);
    // Last of the 32 name bytes; one non-zero byte there is enough for the name not to count as
    // hidden.
    bss[12 + 31] = 'x';
    EXPECT_EQ(WCM_IsHiddenSsidBss(bss), 0);
    EXPECT_EQ(WCM_IsInfrastructureBss(nullptr), 0);
    EXPECT_EQ(WCM_IsHiddenSsidBss(nullptr), 0);
}

} // namespace

namespace {

// A send from another thread, answered by the test with a completion record.
struct Sender {
    std::thread thread;
    std::atomic<s32> result { 1 };
    std::atomic<bool> done { false };
    template <typename F> explicit Sender(F send)
        : thread([this, send] {
            // The result is stored before done is set, so a test that sees done can rely on the
            // result.
            result = send();
            done = true;
        })
    {
    }
    // Joins on each way out of the scope, a failed CHECK included, since destroying a joinable
    // std::thread ends the process.
    ~Sender() { thread.join(); }
};

// The sender thread has handed its frame to the radio.
bool WaitForSends(int count)
{
    // Sends are counted from the start of the child, so callers pass the former count plus one.
    // Gives up after 2000 tries, at least two seconds.
    for (int i = 0; i < 2000; i++) {
        if (gScript.sends.load() >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(WcmManager, DataFramesAreSentWhileConnectedAndEndWithTheirCompletion)
{
    ExpectClean(test::ForkRun([] {
        const u8 to[6] = { 0x02, 0x11, 0x22, 0x33, 0x44, 0x55 };
        const u8 head[3] = { 'a', 'b', 'c' };
        const u8 tail[2] = { 'd', 'e' };
        // Not initialised gives -1; initialised but not connected gives -4 below.
        CHECK(WCM_SendDataFrame(to, head, 3) == -1);
        if (int failed = StartToIdle()) {
            return failed;
        }
        CHECK(WCM_SendDataFrame(to, head, 3) == -4);
        u8 bss[WCM_BSS_SIZE];
        if (int failed = ConnectFromIdle(bss)) {
            return failed;
        }
        Connected(0, 7, 5);
        Complete(WCMi_DataCallback, WM_API_START_INFRASTRUCTURE, 0, 14);
        CHECK(WCM_GetPhase() == WCM_PHASE_CONNECTED);
        struct Case {
            const u8 *second;
            u32 secondLength;
            u16 completion; // the co-processor's result code
            s32 expected;
            std::string bytes;
        };
        // Both parts go out as one frame and the result is its whole length, 3 + 2 = 5. An empty
        // second part adds nothing, and a failed completion turns the result into -5.
        const Case cases[] = {
            { tail, 2, WM_RESULT_SUCCESS, 5, "abcde" },
            { tail, 0, WM_RESULT_SUCCESS, 3, "abc" },
            { tail, 2, WM_RESULT_FAILURE, -5, "abcde" },
        };
        for (const Case &c : cases) {
            // Read before the thread starts; afterwards the count might already include this send.
            const int sends = gScript.sends.load() + 1;
            Sender sender([&] { return WCM_SendDataFrameEx(to, head, 3, c.second, c.secondLength); });
            CHECK(WaitForSends(sends));
            // The frame is with the radio, yet the call must still be blocked, as only the
            // completion ends it.
            CHECK(!sender.done);
            CHECK(std::string(gScript.sent.begin(), gScript.sent.end()) == c.bytes);
            CHECK(std::memcmp(gScript.sentTo, to, 6) == 0);
            Complete(WCMi_SendDataCallback, WM_API_SEND_INFRASTRUCTURE, c.completion);
            for (int i = 0; i < 2000 && !sender.done; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            CHECK(sender.done && sender.result == c.expected);
        }
        // Too long for the send buffer, refused by the library, never answered.
        static u8 big[WCM_SEND_FRAME_MAX + 1];
        // One byte over the limit, once split over two parts and once in a single piece, so the
        // check has to cover the sum.
        CHECK(WCM_SendDataFrameEx(to, big, WCM_SEND_FRAME_MAX, tail, 1) == -5);
        CHECK(WCM_SendDataFrame(to, big, WCM_SEND_FRAME_MAX + 1) == -5);
        gScript.answer = WM_RESULT_FIFO_ERROR;
        CHECK(WCM_SendDataFrame(to, head, 3) == -5);
        gScript.answer = WM_RESULT_OPERATING;
        const auto before = std::chrono::steady_clock::now();
        // Accepted by the radio but never answered, so the call can run on this thread: it returns
        // by itself once WCM_SEND_WAIT_MS has passed.
        CHECK(WCM_SendDataFrame(to, head, 3) == -5);
        CHECK(std::chrono::steady_clock::now() - before >= std::chrono::milliseconds(WCM_SEND_WAIT_MS));
        // A late completion wakes nobody and the next send still works.
        Complete(WCMi_SendDataCallback, WM_API_SEND_INFRASTRUCTURE, 0);
        const int sends = gScript.sends.load() + 1;
        // Exactly the longest frame allowed, which must be sent whole and return its full length.
        Sender again([&] { return WCM_SendDataFrame(to, big, WCM_SEND_FRAME_MAX); });
        CHECK(WaitForSends(sends) && gScript.sent.size() == WCM_SEND_FRAME_MAX);
        Complete(WCMi_SendDataCallback, WM_API_SEND_INFRASTRUCTURE, 0);
        for (int i = 0; i < 2000 && !again.done; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        CHECK(again.done && again.result == static_cast<s32>(WCM_SEND_FRAME_MAX));
        return 0;
    }));
}

} // namespace
