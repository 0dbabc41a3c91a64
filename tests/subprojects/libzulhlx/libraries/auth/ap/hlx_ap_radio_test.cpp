// The access-point connection over the emulated radio: the co-processor's
// one access point "ZovID", the real connection manager and the socket
// layer on 127.0.0.1, stepped once a frame on the system clock.
#include "ap_fixture.h"

#include "os/os_thread.h"
#include "support/fake_radio.h"
#include "support/online_service.h"

using namespace aptest;

namespace {

// Frames of about 5 ms until connected or failed.
s32 StepUntilDone(Trace &run, int frames = 3000)
{
    // No Pump() and no step of gNow here, unlike Frame(): the answers arrive by themselves while
    // the loop sleeps. 3000 rounds of 5 ms allow at least 15 seconds.
    for (int i = 0; i < frames; i++) {
        const s32 r = HLXi_ApProcess();
        const u8 state = HLXi_ApGetState();
        // Recorded before the result is looked at, so the state in which the machine finishes is
        // in the trace too.
        if (run.states.empty() || run.states.back() != state) {
            run.states.push_back(state);
            HlxApInfo info {};
            if (state == HLX_AP_JOINED && HLXi_ApGetChosen(&info) == 1) {
                run.joined.push_back(info);
            }
        }
        if (r != 0) {
            return r;
        }
        OS_Sleep(5);
    }
    // 0 means that the frames ran out, which callers can tell from 1 for connected and -1 for
    // failed.
    return 0;
}

bool TearDownOnTheClock()
{
    // At most 1000 steps of 10 ms, about 10 seconds, before the teardown counts as stuck.
    for (int i = 0; i < 1000; i++) {
        if (HLXi_ApTeardownStep() == 1) {
            return true;
        }
        OS_Sleep(10);
    }
    return false;
}

void PrepareEmulated(const test::FirmwareImage &image)
{
    test::StartFakeRadio();
    Prepare(image);
    // Must follow Prepare(), which installs the scripted radio and the frame clock; the two nulls
    // undo just these. The scripted connection test stays in place.
    WCMi_SetRadio(nullptr);
    HLXi_ApSetClockForTests(nullptr);
}

TEST(HlxApRadio, StoredSettingOneJoinsTheEmulatedAccessPoint)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        test::FirmwareImage image;
        image.Configure(0);
        PrepareEmulated(image);
        CHECK(Start() == 1);
        Trace run;
        CHECK(StepUntilDone(run) == 1);
        CHECK(HLXi_ApGetStatus() == 5);
        CHECK(!Seen(run, HLX_AP_CHOOSING)); // heard in the first sweep, strong enough at once
        CHECK(run.joined.size() == 1 && std::string(run.joined[0].ssid) == "ZovID");
        CHECK(run.joined[0].level == 25 && run.joined[0].setting == 1);
        // The script copied these values when the test started, so the address was already
        // assigned by then.
        CHECK(gTest.starts == 1 && gTest.config.automatic == 1 && gTest.hostId != 0);
        CHECK(TearDownOnTheClock());
        // A block counts as returned only if its category and size match the allocation.
        CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
        CHECK(WCM_GetPhase() == WCM_PHASE_NONE && !SOCL_Running());
        return 0;
    }, 60));
}

TEST(HlxApRadio, TheConnectionTestReachesTheServicesTestPage)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        test::OnlineService service({ "--conntest", "43644" });
        CHECK(service.Ready());
        test::FirmwareImage image;
        image.Configure(0);
        image.SetIdentity({ 0x1234, 0x5678, 12, 3 });
        PrepareEmulated(image);
        static u8 work[HLX_SETTINGS_WORK_SIZE];
        CHECK(HLX_CheckConnectionSettings(work) == 0);
        // Takes out the scripted test that PrepareEmulated left installed; otherwise the address
        // set next would never be requested. Its port has to match the one given to the service
        // above.
        HLXi_ApSetNetcheckForTests(nullptr);
        HLXi_NetcheckSetUrl("http://127.0.0.1:43644/conntest");
        CHECK(Start() == 1);
        Trace run;
        CHECK(StepUntilDone(run) == 1);
        CHECK(HLXi_ApGetStatus() == 5 && Seen(run, HLX_AP_TESTING));
        CHECK(TearDownOnTheClock());
        CHECK(LiveBlocks() == 0 && WCM_GetPhase() == WCM_PHASE_NONE && !SOCL_Running());
        return 0;
    }, 60));
}

TEST(HlxApRadio, WithoutASettingTheAccessPointIsHeardButNotListed)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        PrepareEmulated(test::FirmwareImage());
        CHECK(Start() == 1);
        Trace run;
        // -1 shows that the machine gave up by itself; running out of frames would give 0.
        CHECK(StepUntilDone(run) == -1);
        CHECK(HLXi_ApGetStatus() == -51099);
        // A failed attempt needs the same teardown as a successful one before its blocks and the
        // connection manager are released.
        CHECK(TearDownOnTheClock());
        CHECK(LiveBlocks() == 0 && WCM_GetPhase() == WCM_PHASE_NONE);
        return 0;
    }, 60));
}

} // namespace
