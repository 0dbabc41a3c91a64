// The connect front over the scripted radio and the real access-point
// machine: its edge cases, how the machine's outcomes become statuses,
// error classes and codes, the joined access point's record and a link
// lost after connecting.
#include "internet_fixture.h"

#include "auth/hlx_account.h"

using namespace aptest;
using namespace nettest;

namespace {

const test::AccessPointSetting kDhcp { "home" };

// A console with setting 1 that hears "ZovID" on channel 1.
void PrepareHeard()
{
    PrepareScripted(WithSetting1(kDhcp));
    // Set after the preparation so that it is not replaced by it. The 7 comes back as the last
    // byte of the joined access point's address, and level 30 as link level 3.
    gRadio.byChannel[1] = { Ap("ZovID", 7, Level(30)) };
}

// Each case is a lambda without captures, so it fits a plain function pointer, and runs in a child
// of its own. The static contexts and the library's state therefore start fresh for every case.
TEST(HlxInternet, EdgeCases)
{
    struct Case {
        const char *name;
        int (*run)();
    };
    const Case cases[] = {
        { "a second connect does nothing",
            [] {
                PrepareHeard();
                static HlxInternetConnect c;
                HLX_InitInternetConnect(&c, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
                HLX_ConnectInternetAsync();
                CHECK(c.status == HLX_INTERNET_CONNECTING);
                // A second start of the machine would fail and report class 9.
                HLX_ConnectInternetAsync();
                CHECK(c.status == HLX_INTERNET_CONNECTING && HLXi_IsError() == 0);
                CHECK(ConnectFrames() == HLX_INTERNET_CONNECTED);
                CHECK(HLXi_IsError() == 0 && c.connectedOnce == 1 && c.final == 1);
                // Taking the link down on purpose is no lost link.
                bool done = false;
                // The asynchronous clean-up returns 1 once the link is down, within 3000 rounds of
                // 10 ms scripted time. The status is asked for in between because a link that goes
                // down could be taken for a lost one there and raise an error.
                for (int i = 0; i < 3000 && !done; i++) {
                    done = HLX_CleanupInternetConnectAsync() == 1;
                    if (!done) {
                        HLX_GetInternetConnectStatus();
                        ScriptedSleep(10);
                    }
                }
                CHECK(done && HLXi_IsError() == 0);
                return 0;
            } },
        { "an init while a context is installed leaves both",
            [] {
                PrepareHeard();
                static HlxInternetConnect first;
                static HlxInternetConnect second;
                // The pattern shows any write: the refused init must not touch a single byte of
                // the second context.
                std::memset(&second, 0xAB, sizeof second);
                HLX_InitInternetConnect(&first, 2, 0, 20);
                HLX_InitInternetConnectDefault(&second);
                for (size_t i = 0; i < sizeof second; i++) {
                    CHECK(reinterpret_cast<const u8 *>(&second)[i] == 0xAB);
                }
                // The first context keeps its own values, mode 2 among them, and the connect that
                // follows still works on it.
                CHECK(first.status == HLX_INTERNET_INITIALISED && first.connectMode == 2 && first.connectOption == 1);
                HLX_ConnectInternetAsync();
                CHECK(first.status == HLX_INTERNET_CONNECTING);
                CHECK(CleanUpAsync());
                return 0;
            } },
        { "a first failure searches on, then fails with its code",
            [] {
                // Nothing stored, nothing heard: -50099 from the machine.
                PrepareScripted(test::FirmwareImage());
                static HlxInternetConnect c;
                HLX_InitInternetConnect(&c, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
                HLX_ConnectInternetAsync();
                std::vector<u32> seen;
                CHECK(ConnectFrames(&seen) == HLX_INTERNET_FAILED);
                CHECK(!seen.empty());
                // The search after the first failure must not show through: until the end the
                // status stays at connecting.
                for (u32 s : seen) {
                    CHECK(s == HLX_INTERNET_CONNECTING || s == HLX_INTERNET_FAILED);
                }
                // The machine's first failure starts the fallback search; when that ends without
                // success too, the phase is reported, the outcome final, and the error raised.
                CHECK(c.fallbackPhase == HLX_FALLBACK_REPORTED && c.final == 1 && c.apResult == -1);
                u32 errorClass = 0;
                CHECK(ErrorCode(&errorClass) == -50099 && errorClass == 5);
                // Reading the error does not clear the status; it stays failed until the clean-up.
                CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_FAILED);
                CHECK(CleanUpAsync());
                return 0;
            } },
        { "the access point's record while not connected",
            [] {
                PrepareHeard();
                HlxApInfoRecord record;
                // A pattern first, since the record is filled in even when the call returns 0:
                // kind 0, digit 255 and empty names.
                std::memset(&record, 0x5A, sizeof record);
                CHECK(HLX_GetApInfo(&record) == 0 && record.kind == 0 && record.digit == 255);
                static HlxInternetConnect c;
                HLX_InitInternetConnect(&c, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
                HLX_ConnectInternetAsync();
                // One step in, the connect has begun but nothing is joined yet, so the record must
                // read as it did without a context.
                HLX_ProcessInternetConnect();
                std::memset(&record, 0x5A, sizeof record);
                CHECK(HLX_GetApInfo(&record) == 0 && record.kind == 0 && record.digit == 255);
                CHECK(record.ssid[0] == 0 && record.bssid[0] == 0 && HLX_GetLinkLevel() == 0);
                CHECK(CleanUpAsync());
                return 0;
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClean(test::ForkRun(c.run));
    }
}

// How the machine's outcomes read through the front.
TEST(HlxInternet, OutcomesBecomeStatusClassAndCode)
{
    // prepare runs inside the child, so what it scripts does not reach the next row.
    // fixedAccessPoint picks the call that names one access point instead of the general connect.
    struct Case {
        const char *name;
        void (*prepare)();
        bool fixedAccessPoint;
        u32 status;
        u32 errorClass;
        s32 code;
        bool searchedOn; // the fallback search ran
    };
    // The rows differ in whether a fallback search follows. A failure that leaves other ways open
    // goes through it and then reports the code of the first failure; a connect to one named
    // access point and a fatal start end without it.
    const Case cases[] = {
        { "connected", PrepareHeard, false, HLX_INTERNET_CONNECTED, 0, 0, false },
        { "failed test, nothing else left: the first failure's code",
            [] {
                PrepareHeard();
                // Scripted after PrepareHeard, which sets up the rest of the scene.
                gTest.outcomes = { { HLX_NETCHECK_TRANSPORT_FAILED, -4 } };
            },
            false, HLX_INTERNET_FAILED, 5, -53001, true },
        { "one access point asked for: final at once",
            [] {
                PrepareScripted(WithSetting1(kDhcp));
                gRadio.byChannel[1] = { Ap("cafe-spot", 3, Level(21)) };
                gTest.outcomes = { { HLX_NETCHECK_TRANSPORT_FAILED, -4 } };
            },
            true, HLX_INTERNET_FAILED, 5, -53007, false },
        { "nothing heard", [] { PrepareScripted(WithSetting1(kDhcp)); }, false, HLX_INTERNET_FAILED, 5, -50099,
            true },
        // An early failure of the machine (-10..-1) is fatal, no search follows.
        { "the manager cannot start",
            [] {
                PrepareHeard();
                // A copy of the scripted radio with just enable replaced. It is static because the
                // manager is given its address and uses it after this lambda has returned.
                static WcmRadio refusing = kRadio;
                refusing.enable = [](WcmRadioCallback) { return u16(WM_RESULT_FAILURE); };
                WCMi_SetRadio(&refusing);
            },
            false, HLX_INTERNET_FAILED_FATALLY, HLX_ERROR_FATAL, HLX_CONNECT_ERROR_START, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectClean(test::ForkRun([&k] {
            test::TempDir dir;
            k.prepare();
            static HlxInternetConnect c;
            HLX_InitInternetConnect(&c, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
            if (k.fixedAccessPoint) {
                const u8 key[13] = { 'k', 'e', 'y' };
                // The call returns with the connect under way, and final is already 1: with one
                // access point asked for there is nothing to fall back on.
                CHECK(HLX_ConnectToAccessPointAsync("cafe-spot", key, 2, reinterpret_cast<const u8 *>("0123456789"), 7)
                    == HLX_INTERNET_CONNECTING);
                CHECK(c.final == 1);
            } else {
                HLX_ConnectInternetAsync();
            }
            std::vector<u32> seen;
            bool searched = false;
            // Each frame steps the front, pumps the scripted side and moves the test's clock by 16
            // ms. The limit of 6000 frames is 96 seconds of that clock, so a connect that never
            // ends fails the status check instead of hanging.
            for (int i = 0; i < 6000 && HLX_IsInternetConnectDone() == 0; i++) {
                HLX_ProcessInternetConnect();
                // The phase is looked at in each frame and gathered into one flag, as a single
                // look would miss a search that has come and gone. The look behind the loop covers
                // the last pump.
                searched = searched || c.fallbackPhase != HLX_FALLBACK_NONE;
                Pump();
                gNow += 16;
            }
            searched = searched || c.fallbackPhase != HLX_FALLBACK_NONE;
            CHECK(HLX_GetInternetConnectStatus() == k.status);
            u32 errorClass = 0;
            const s32 code = ErrorCode(&errorClass);
            CHECK(errorClass == k.errorClass && code == k.code);
            CHECK(searched == k.searchedOn);
            HlxApInfoRecord record {};
            // The return value says whether an access point is joined, so it is 1 for the
            // connected row and 0 for all failures.
            CHECK(HLX_GetApInfo(&record) == (k.status == HLX_INTERNET_CONNECTED ? 1u : 0u));
            if (k.status == HLX_INTERNET_CONNECTED) {
                CHECK(record.kind == 0 && record.digit == 255 && std::string(record.ssid) == "ZovID");
                CHECK(record.bssid[0] == 0x02 && record.bssid[5] == 7 && record.zero == 0);
                // Only the range is checked here; the test for a lost link has an exact level.
                CHECK(HLX_GetLinkLevel() <= 3);
            }
            // The asynchronous clean-up keeps returning 0 after a fatal end, so a loop that waits
            // for its 1 would not finish.
            if (k.status == HLX_INTERNET_FAILED_FATALLY) {
                // Only the waiting clean-up ends a fatal connect.
                CHECK(HLX_CleanupInternetConnectAsync() == 0);
                HLX_CleanupInternetConnect();
                CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_NONE);
                // The manager in its error phase still lives in its work area.
                CHECK(gLibraryBlocks == 1 && WCM_GetPhase() == WCM_PHASE_ERROR);
                // Leaves before the common checks, which expect no blocks at all, while here the
                // manager's one block remains.
                return 0;
            }
            CHECK(CleanUpAsync());
            CHECK(LiveBlocks() == 0 && gLibraryBlocks == 0 && WCM_GetPhase() == WCM_PHASE_NONE);
            return 0;
        }));
    }
}

TEST(HlxInternet, StartRefusalsAreFatalAndLeaveTheStatus)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        PrepareHeard();
        // No context installed.
        HLX_ConnectInternetAsync();
        // Without a context the refusal shows in the error alone: the status stays at none, and
        // the clean-up has nothing to do and returns 1 at once.
        u32 errorClass = 0;
        CHECK(ErrorCode(&errorClass) == HLX_CONNECT_ERROR_START && errorClass == HLX_ERROR_FATAL);
        CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_NONE && HLX_CleanupInternetConnectAsync() == 1);
        // No allocator: the machine cannot start.
        HLXi_ResetErrorForTests();
        // The error was reset just before, so the code read below belongs to this second refusal
        // and not to the first.
        HLX_SetAllocator(nullptr, nullptr);
        static HlxInternetConnect c;
        HLX_InitInternetConnect(&c, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
        HLX_ConnectInternetAsync();
        CHECK(ErrorCode(&errorClass) == HLX_CONNECT_ERROR_START && errorClass == HLX_ERROR_FATAL);
        // The refused start leaves the context initialised and not done. A caller that waits for
        // done alone would wait forever; it has to look at the error too.
        CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_INITIALISED && HLX_IsInternetConnectDone() == 0);
        HLX_CleanupInternetConnect();
        CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_NONE && LiveBlocks() == 0);
        // The account front without memory.
        HLXi_ResetErrorForTests();
        // The allocator is still null here, so the account front gets no context: the start
        // returns 0 and there is nothing to process.
        CHECK(HLX_StartAccountAuth() == 0 && HLX_ProcessAccountAuth() == HLX_ACCOUNT_NONE);
        CHECK(ErrorCode(&errorClass) == HLX_ACCOUNT_ERROR_NO_CONTEXT && errorClass == HLX_ERROR_FATAL);
        return 0;
    }));
}

TEST(HlxInternet, ALostLinkReadsFailedWithClassFive)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        PrepareHeard();
        static HlxInternetConnect c;
        HLX_InitInternetConnect(&c, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
        HLX_ConnectInternetAsync();
        CHECK(ConnectFrames() == HLX_INTERNET_CONNECTED);
        // A link that stands gives 0 and raises no error, the base for the same call after the
        // radio's notice.
        CHECK(HLXi_CheckLinkLost() == 0 && HLXi_IsError() == 0);
        CHECK(HLX_GetLinkLevel() == 3); // the joined access point's level 30
        // The radio reports a state the manager cannot go on from.
        u8 notice[64] {};
        notice[8] = 99;
        // Called directly in place of the radio, this puts the manager into its error phase while
        // the front still believes it is connected.
        WCMi_ConnectCallback(notice);
        CHECK(WCM_GetPhase() == WCM_PHASE_ERROR);
        CHECK(HLXi_CheckLinkLost() == 0); // status 6 is never entered
        // The return value is 0 before and after the loss; what changes is the status, which the
        // check has set to failed. A caller must therefore read the status or the error to learn
        // of it.
        CHECK(HLX_IsLinkLost() == 0 && c.status == HLX_INTERNET_FAILED);
        CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_FAILED);
        u32 errorClass = 0;
        // A link lost after connecting has the class of a failed connect, 5, and is told apart by
        // its code.
        CHECK(ErrorCode(&errorClass) == -54000 && errorClass == 5);
        CHECK(HLX_GetHandlingType(errorClass) >= 3); // the online connection ends
        HlxApInfoRecord record {};
        // With the link gone the record and the level read as if nothing had been joined.
        CHECK(HLX_GetApInfo(&record) == 0 && HLX_GetLinkLevel() == 0);
        // Unlike a fatal start, a lost link can be ended by the asynchronous clean-up.
        CHECK(CleanUpAsync());
        // A manager in its error phase still lives in its work area.
        CHECK(gLibraryBlocks == 1 && WCM_GetPhase() == WCM_PHASE_ERROR);
        return 0;
    }));
}

} // namespace
