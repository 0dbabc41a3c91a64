// The access-point connection over the scripted radio: the search and its
// choice, the found list, the IP configuration, the test's outcomes and
// their codes, start failures, hostile scan results and the teardown.
#include "ap_fixture.h"

using namespace aptest;

namespace {

// Only the name is given. The other fields keep their defaults, so there is no own address or
// gateway and the machine configures IP by lease, as the "cafe" row below also expects.
const test::AccessPointSetting kDhcp { "home" };

// The expected relation between state number and public status, written out separately so that a
// changed mapping in the machine is noticed. Example: states 2 to 6 give 1, state 7 gives 2, state
// 9 gives 4.
s32 ExpectedStatus(u8 state)
{
    if (state <= 1) {
        return 0;
    }
    if (state <= 6) {
        return 1;
    }
    if (state <= 8) {
        return 2;
    }
    if (state == 9 || state == 11 || state == 17) {
        return 4;
    }
    // What is left here is 10, 12 to 15 and everything from 18 up. A new state falls into 3
    // without notice unless it gets its own branch.
    return state == 16 ? 5 : 3;
}

TEST(HlxAp, StoredSettingOneIsFoundAndTakenByItsLinkLevel)
{
    struct Case {
        u16 rssi;
        u8 level;
        bool secondPass;
    };
    // The rows stand on both sides of the limit at level 20. At 20 or more the sweep stops at
    // channel 3, where the access point is heard. At 19 it goes on through the remaining channels
    // and the choice is made afterwards in HLX_AP_CHOOSING.
    const Case cases[] = {
        { 0x0000, 25, false }, // no bit 1: the level is offset by 25
        { Level(20), 20, false },
        { Level(19), 19, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rssi);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            Prepare(WithSetting1(kDhcp));
            gRadio.byChannel[3] = { Ap("ZovID", 1, c.rssi) };
            CHECK(Start() == 1);
            Trace run;
            bool statusHeld = true;
            // The frame limit turns a machine that never finishes into a failed check instead of
            // an endless loop. The status is compared after every frame, and one mismatch keeps
            // statusHeld false to the end.
            for (int i = 0; i < 4000 && run.last == 0; i++) {
                Frame(run);
                statusHeld = statusHeld && HLXi_ApGetStatus() == ExpectedStatus(HLXi_ApGetState());
            }
            CHECK(run.last == 1);
            CHECK(statusHeld);
            CHECK(HLXi_ApGetState() == HLX_AP_CONNECTED && HLXi_ApGetStatus() == 5);
            CHECK(Seen(run, HLX_AP_CHOOSING) == c.secondPass);
            CHECK(run.joined.size() == 1);
            CHECK(std::string(run.joined[0].ssid) == "ZovID");
            CHECK(run.joined[0].level == c.level && run.joined[0].kind == 0 && run.joined[0].setting == 1);
            // A channel can be scanned several times in a row, so neighbouring repeats are folded:
            // 1, 1, 3, 3 becomes 1, 3. Only neighbours are folded, so a later return to a channel
            // would still show and fail the comparison.
            std::vector<u16> sweep;
            for (u16 ch : gRadio.passChannels) {
                if (sweep.empty() || sweep.back() != ch) {
                    sweep.push_back(ch);
                }
            }
            const std::vector<u16> firstTwo = { 1, 3 };
            // The order matters as well as the set: the odd channels come first, then the even
            // ones.
            const std::vector<u16> bothPasses = { 1, 3, 5, 7, 9, 11, 13, 2, 4, 6, 8, 10, 12 };
            CHECK(sweep == (c.secondPass ? bothPasses : firstTwo));
            CHECK(HLXi_ApGetApType() == 0);
            u8 spot[10];
            CHECK(HLXi_ApGetSpotInfo(spot) == 0);
            CHECK(TearDownMachine());
            // The teardown must give back every block exactly once and also leave the wireless
            // manager and the socket library stopped, not just end the machine.
            CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
            CHECK(WCM_GetPhase() == WCM_PHASE_NONE && !SOCL_Running());
            return 0;
        }));
    }
}

TEST(HlxAp, WithoutStoredSettingsOnlyTheFirstHotspotIsListed)
{
    struct Case {
        std::vector<Bss> heard;
        s32 code; // 0: connected
    };
    // -50099 means that nothing was heard at all, and -51099 that something was heard but none of
    // it could be used. Both report the same error kind, so only the code tells them apart. No
    // setting is stored here, so "ZovID" is of no use even at full level.
    const Case cases[] = {
        { {}, -50099 },
        { { Ap("ZovID", 1, 0) }, -51099 },
        { { Ap("Wayport2", 2, 0) }, -51099 },
        { { Ap("FREESPOT", 3, 0) }, 0 },
    };
    for (const Case &c : cases) {
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            Prepare(test::FirmwareImage());
            gRadio.byChannel[1] = c.heard;
            CHECK(Start() == 1);
            Trace run;
            CHECK(RunUntilDone(run));
            if (c.code == 0) {
                CHECK(run.last == 1 && run.joined.size() == 1);
                // Kind 8 with setting 0 marks an access point that comes from no stored setting.
                // That 0 later shows in the last digits of the failure codes.
                CHECK(run.joined[0].kind == 8 && run.joined[0].setting == 0);
                // A hotspot leases its address.
                CHECK(gTest.config.automatic == 1);
            } else {
                CHECK(run.last == -1);
                CHECK(HLXi_ApGetStatus() == c.code);
                CHECK(HLXi_ApGetErrorKind() == HLX_AP_ERROR_NOTHING_FOUND);
            }
            CHECK(TearDownMachine());
            CHECK(LiveBlocks() == 0);
            return 0;
        }));
    }
}

TEST(HlxAp, FoundListKeepsTheStrongestFirstTenAndUpdatesLevelsInPlace)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        // Number 1 is heard twice, at level 10 here and at 18 on channel 3. Every level in this
        // test stays below 20, otherwise the sweep would stop early and the later channels would
        // never fill the list.
        gRadio.byChannel[1] = { Ap("ZovID", 1, Level(10)), Ap("ZovID", 2, Level(15)) };
        gRadio.byChannel[3] = { Ap("ZovID", 1, Level(18)) };
        gRadio.byChannel[5] = { Ap("ZovID", 3, Level(9)), Ap("ZovID", 4, Level(8)), Ap("ZovID", 5, Level(7)),
            Ap("ZovID", 6, Level(6)), Ap("ZovID", 7, Level(5)) };
        // The eleventh and twelfth are louder but come too late.
        gRadio.byChannel[7] = { Ap("ZovID", 8, Level(4)), Ap("ZovID", 9, Level(3)), Ap("ZovID", 10, Level(2)),
            Ap("ZovID", 11, Level(19)), Ap("ZovID", 12, Level(17)) };
        // This single outcome serves all ten tests, so each access point in the list is joined and
        // refused in turn and run.joined shows the whole list in its order.
        gTest.outcomes = { { HLX_NETCHECK_TRANSPORT_FAILED, HLX_NETCHECK_DETAIL_UNRESOLVED } };
        CHECK(Start() == 1);
        Trace run;
        CHECK(RunUntilDone(run, 20000));
        CHECK(run.last == -1);
        std::vector<int> order;
        std::vector<int> levels;
        for (const HlxApInfo &info : run.joined) {
            order.push_back(info.bssid[5]);
            levels.push_back(info.level);
        }
        // Number 2 goes ahead of number 1 because 15 beats 10 when they are listed. The later 18
        // changes only the level of number 1, not its place, so the levels read 15, 18 and are not
        // fully sorted. Numbers 11 and 12 are dropped although 19 and 17 are louder than most
        // entries, because the list already holds ten.
        const std::vector<int> expectedOrder = { 2, 1, 3, 4, 5, 6, 7, 8, 9, 10 };
        const std::vector<int> expectedLevels = { 15, 18, 9, 8, 7, 6, 5, 4, 3, 2 };
        CHECK(order == expectedOrder);
        CHECK(levels == expectedLevels);
        CHECK(gTest.starts == 10);
        // Every failed test recovers through stopping IP and recovering.
        for (size_t i = 0; i + 3 < run.states.size(); i++) {
            // The loop bound is written as an addition on purpose: subtracting from the unsigned
            // size would wrap for a very short run, and the two reads behind i would leave the
            // vector.
            if (run.states[i] == HLX_AP_TESTING) {
                CHECK(run.states[i + 1] == HLX_AP_IP_STOPPING && run.states[i + 2] == HLX_AP_RECOVERING);
            }
        }
        CHECK(HLXi_ApGetErrorKind() == HLX_AP_ERROR_ALL_FAILED);
        CHECK(HLXi_ApGetStatus() == -52101);
        CHECK(TearDownMachine());
        CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
        return 0;
    }));
}

TEST(HlxAp, TestOutcomesBecomeCodesByTheirDetail)
{
    struct Case {
        bool hotspot;
        Outcome outcome;
        s32 code; // 0: connected
    };
    // The detail, not the result, selects the code: TRANSPORT_FAILED appears with four details and
    // gives four different codes. The number of the setting is then taken off the base, so detail
    // -4 gives -53000 for a hotspot with setting 0 and -53001 for setting 1. A detail such as
    // -20104 is passed on unchanged.
    const Case cases[] = {
        { true, { HLX_NETCHECK_CONNECTED, 0 }, 0 },
        { true, { HLX_NETCHECK_TRANSPORT_FAILED, 0 }, -50000 },
        { true, { HLX_NETCHECK_TRANSPORT_FAILED, -1 }, -52100 },
        { true, { HLX_NETCHECK_UNEXPECTED_STATUS, -2 }, -52200 },
        { true, { HLX_NETCHECK_REFUSED, -3 }, -52300 },
        { true, { HLX_NETCHECK_TRANSPORT_FAILED, -4 }, -53000 },
        { true, { HLX_NETCHECK_TRANSPORT_FAILED, -5 }, -53100 },
        { true, { HLX_NETCHECK_HOTSPOT_ANSWERED, -6 }, -53200 },
        { true, { HLX_NETCHECK_REFUSED, -20104 }, -20104 },
        { false, { HLX_NETCHECK_TRANSPORT_FAILED, -4 }, -53001 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            // The hotspot rows run without a stored setting, so that FREESPOT is joined under
            // setting 0 and the bare base code can be seen.
            Prepare(c.hotspot ? test::FirmwareImage() : WithSetting1(kDhcp));
            gRadio.byChannel[1] = { Ap(c.hotspot ? "FREESPOT" : "ZovID", 1, 0) };
            gTest.outcomes = { c.outcome };
            CHECK(Start() == 1);
            Trace run;
            CHECK(RunUntilDone(run));
            // With one access point in the list there is exactly one test; a failure is not tried
            // again on the same one.
            CHECK(gTest.starts == 1);
            if (c.code == 0) {
                CHECK(run.last == 1 && HLXi_ApGetStatus() == 5);
            } else {
                CHECK(run.last == -1 && HLXi_ApGetState() == HLX_AP_FAILED);
                CHECK(HLXi_ApGetErrorKind() == HLX_AP_ERROR_ALL_FAILED);
                CHECK(HLXi_ApGetStatus() == c.code);
            }
            CHECK(TearDownMachine());
            CHECK(LiveBlocks() == 0);
            return 0;
        }));
    }
}

TEST(HlxAp, TheChosenSettingConfiguresIp)
{
    struct Case {
        test::AccessPointSetting setting;
        u32 automatic;
        u32 own, netmask, gateway; // host order
        u32 dns1, dns2;            // network order as the stack holds them
    };
    const Case cases[] = {
        { { "office", "", { 192, 168, 7, 20 }, { 192, 168, 7, 1 }, { 10, 0, 0, 53 }, { 10, 0, 0, 54 }, 24 }, 0,
            0xC0A80714, 0xFFFFFF00, 0xC0A80701, 0x3500000A, 0x3600000A },
        { { "cafe", "", {}, {}, { 10, 1, 0, 53 }, { 10, 1, 0, 54 }, 0 }, 1, 0, 0, 0, 0x3500010A, 0x3600010A },
    };
    for (const Case &c : cases) {
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            Prepare(WithSetting1(c.setting));
            gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
            CHECK(Start() == 1);
            Trace run;
            CHECK(RunUntilDone(run) && run.last == 1);
            CHECK(gTest.config.automatic == c.automatic);
            // For a leased address the table's zeros are only placeholders, and they are not
            // compared.
            if (c.automatic == 0) {
                CHECK(gTest.config.ownAddress == c.own);
                CHECK(gTest.config.netmask == c.netmask);
                CHECK(gTest.config.gateway == c.gateway);
                CHECK(gTest.hostId == htonl(c.own));
            }
            // Checked for both rows: the setting's own name servers are used even when the address
            // itself is leased.
            CHECK(gTest.dns[0] == c.dns1 && gTest.dns[1] == c.dns2);
            CHECK(TearDownMachine());
            return 0;
        }));
    }
}

TEST(HlxAp, TheSecondSsidAndOtherSettingsBringTheirOwnSettingNumber)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        test::FirmwareImage image;
        test::WriteAccessPointSetting(image, 2, { "upstairs", "downstairs" });
        test::WriteAccessPointSetting(image, 3,
            { "garden", "", { 192, 168, 9, 5 }, { 192, 168, 9, 1 }, { 10, 9, 0, 53 }, {}, 16 });
        Prepare(image);
        // Level 6 beats level 5, so "garden" is joined first and meets the failing outcome. The
        // machine then moves on to "downstairs", which meets the passing one.
        gRadio.byChannel[1] = { Ap("downstairs", 1, Level(5)), Ap("garden", 2, Level(6)) };
        gTest.outcomes = { { HLX_NETCHECK_TRANSPORT_FAILED, -1 }, { HLX_NETCHECK_CONNECTED, 0 } };
        CHECK(Start() == 1);
        Trace run;
        CHECK(RunUntilDone(run) && run.last == 1);
        CHECK(run.joined.size() == 2);
        // The kind tells which name of which setting matched: 2 is the first name of setting 3,
        // and 4 is the second name of setting 2.
        CHECK(std::string(run.joined[0].ssid) == "garden" && run.joined[0].kind == 2 && run.joined[0].setting == 3);
        CHECK(std::string(run.joined[1].ssid) == "downstairs" && run.joined[1].kind == 4);
        CHECK(run.joined[1].setting == 2);
        // The fixed address of "garden" must not carry over. Setting 2 has no addresses, so the
        // second attempt has to configure itself by lease.
        CHECK(gTest.config.automatic == 1);
        CHECK(TearDownMachine());
        return 0;
    }));
}

TEST(HlxAp, HiddenChannelsAreSearchedByName)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        // Channel 5 hides its name from the sweep; asked by name it answers.
        gRadio.byChannel[5] = { Ap("", 9, 0) };
        CHECK(Start() == 1);
        Trace run;
        // Runs only up to the search by name. The loop also ends at its frame limit, so the state
        // is checked again right behind it.
        for (int i = 0; i < 4000 && HLXi_ApGetState() != HLX_AP_HIDDEN; i++) {
            Frame(run);
        }
        CHECK(HLXi_ApGetState() == HLX_AP_HIDDEN);
        CHECK(gRadio.lastScan.ssidLength == 5 && std::memcmp(gRadio.lastScan.ssid, "ZovID", 5) == 0);
        // The scripted radio does not react to the name in the scan by itself, so the answer is
        // put in place once the machine has been seen asking for it. The number stays 9: it is the
        // same access point, now with its name.
        gRadio.byChannel[5] = { Ap("ZovID", 9, 0) };
        CHECK(RunUntilDone(run) && run.last == 1);
        CHECK(run.joined.size() == 1 && run.joined[0].bssid[5] == 9);
        CHECK(TearDownMachine());
        return 0;
    }));
}

TEST(HlxAp, HostileScanResultsStayInsideTheLists)
{
    std::string longName(32, 'Q');
    struct Case {
        u8 filter;
        std::vector<Bss> heard;
        u8 kind;
        u8 ssidLength;
        u8 level;
    };
    // The levels are eight bits wide and may wrap. 0xFFFD has bit 1 clear, so 255 plus the offset
    // of 25 becomes 24; 0xFFFF has it set and stays 255; 0x0002 gives 0. In the last row the
    // filter 4 keeps "ZovID" out although its level 25 is far above the 0 of the long name.
    const Case cases[] = {
        // Empty, blank and odd names, lengths past 32, and a private 32-character
        // name that the adapter kind admits.
        { 0,
            { Ap("", 1, 0), Ap(" ", 2, 0), Ap("Z", 3, 0), Ap("ZovIDZovIDZovIDZovIDZovIDZovIDZo", 4, 0, 0, 33),
                Ap(longName, 5, 0xFFFD, 0x10) },
            6, 32, 24 },
        { 0, { Ap("ZovID", 6, 0xFFFF, 0, 0xFFFF), Ap("ZovID", 7, 0xFFFF) }, 0, 5, 255 },
        { 4, { Ap("ZovID", 8, 0), Ap(longName, 9, 0x0002, 0x10) }, 6, 32, 0 },
    };
    for (const Case &c : cases) {
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            Prepare(WithSetting1(kDhcp));
            gRadio.byChannel[1] = c.heard;
            CHECK(Start(c.filter) == 1);
            // Connect notices of every reason, and some the machine does not know.
            for (u32 reason : { 13u, 15u, 17u, 0u, 0xFFFFFFFFu }) {
                WcmNotice notice { WCM_NOTICE_CONNECT, 7, nullptr, reason, 0 };
                HLXi_ApOnNotice(&notice);
            }
            // A found notice without data, then no notice at all. Neither may be followed through
            // its null pointer, and the search behind them must still end connected.
            WcmNotice stray { WCM_NOTICE_FOUND, 0, nullptr, 0, 0 };
            HLXi_ApOnNotice(&stray);
            HLXi_ApOnNotice(nullptr);
            Trace run;
            CHECK(RunUntilDone(run) && run.last == 1);
            CHECK(run.joined.size() == 1);
            CHECK(run.joined[0].kind == c.kind && run.joined[0].ssidLength == c.ssidLength);
            CHECK(run.joined[0].level == c.level);
            CHECK(TearDownMachine());
            CHECK(LiveBlocks() == 0);
            return 0;
        }));
    }
}

TEST(HlxAp, DamagedOrMissingSettingsCountAsNotInUse)
{
    struct Case {
        const char *name;
        bool damage;
        u16 headerWord;
    };
    // Both rows leave the machine without a usable setting 1, once through broken contents and
    // once through a header word that points past the end of the image.
    const Case cases[] = {
        { "damaged slot", true, test::kFirmwareHeaderWord },
        { "area outside the file", false, 0xFFFF },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            test::FirmwareImage image = WithSetting1(kDhcp);
            if (c.damage) {
                image.Damage(0);
            }
            if (c.headerWord != test::kFirmwareHeaderWord) {
                // The header word is stored low byte first.
                image.bytes[0x20] = static_cast<u8>(c.headerWord);
                image.bytes[0x21] = static_cast<u8>(c.headerWord >> 8);
            }
            Prepare(image);
            gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
            CHECK(Start() == 1);
            Trace run;
            CHECK(RunUntilDone(run) && run.last == -1);
            // The same code as for "ZovID" without any stored setting: the access point was heard,
            // but nothing claims it.
            CHECK(HLXi_ApGetStatus() == -51099);
            CHECK(TearDownMachine());
            CHECK(LiveBlocks() == 0);
            return 0;
        }));
    }
}

TEST(HlxAp, StartFreesWhatItTookWhenSomethingIsRefused)
{
    // Refuses one allocation category at a time, so that Start fails at a different step in each
    // round and has to undo whatever it had taken before.
    for (u32 category : { 1u, 2u, 4u, 8u, 16u }) {
        SCOPED_TRACE(category);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            Prepare(WithSetting1(kDhcp));
            gBlocks.refuseCategory = category;
            CHECK(Start() == 0);
            CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
            // After a refused start the calls must answer as if there were no machine: processing
            // fails, the status is 0 and the teardown reports itself done at once. The start that
            // follows shows that nothing was left half set up.
            CHECK(HLXi_ApProcess() == -1 && HLXi_ApGetStatus() == 0 && HLXi_ApTeardownStep() == 1);
            gBlocks.refuseCategory = 0;
            CHECK(Start() == 1);
            CHECK(TearDownMachine());
            return 0;
        }));
    }
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        // Someone else already holds the wireless manager. Start has to give up, free its own
        // blocks and leave that manager running, which the successful WCM_Finish below confirms.
        alignas(32) static u8 other[WCM_WORK_SIZE];
        CHECK(WCM_Init(other, sizeof other) == WCM_RESULT_DONE);
        CHECK(Start() == 0);
        CHECK(LiveBlocks() == 0);
        CHECK(WCM_Finish() == WCM_RESULT_DONE);
        CHECK(Start() == 1);
        CHECK(Start() == 0); // one machine at a time
        CHECK(TearDownMachine());
        return 0;
    }));
}

TEST(HlxAp, TheAddressWaitIsBoundedAndThenRecovers)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
        // An address of 0 counts as not assigned yet, so the wait can only end through its time
        // limit.
        HLXi_ApSetAddressSourceForTests([]() -> u32 { return 0; });
        CHECK(Start() == 1);
        Trace run;
        CHECK(RunUntilDone(run, 4000, HLX_AP_ADDRESS_WAIT));
        const u64 from = gNow;
        // The wait is measured on the simulated clock gNow. The bound of 20000 lies well above the
        // expected 10000, so a missing limit fails the check below instead of looping forever.
        while (HLXi_ApGetState() == HLX_AP_ADDRESS_WAIT && gNow - from < 20000) {
            Frame(run);
        }
        CHECK(gNow - from >= 10000 && gNow - from < 10100);
        CHECK(HLXi_ApGetState() == HLX_AP_IP_STOPPING);
        CHECK(RunUntilDone(run) && run.last == -1);
        // The last two digits again name setting 1. The test was never started, so the code comes
        // from the address wait and not from a test detail.
        CHECK(HLXi_ApGetStatus() == -52001);
        CHECK(gTest.starts == 0);
        CHECK(TearDownMachine());
        return 0;
    }));
}

TEST(HlxAp, SkippingTheTestConnectsAfterTheAddress)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
        // The second argument leaves out the connection test, so the machine goes from the address
        // straight on to connected.
        CHECK(Start(0, 1) == 1);
        Trace run;
        CHECK(RunUntilDone(run) && run.last == 1);
        CHECK(gTest.starts == 0 && !Seen(run, HLX_AP_TESTING));
        CHECK(TearDownMachine());
        return 0;
    }));
}

TEST(HlxAp, AFixedAccessPointReplacesSettingOneAndNamesTheCode)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        // "ZovID" and the hotspot both come out at level 25, above the 21 of "cafe-spot". If
        // either were still accepted, it would be joined first and the size check would fail.
        gRadio.byChannel[1] = { Ap("ZovID", 1, 0), Ap("FREESPOT", 2, 0), Ap("cafe-spot", 3, Level(21)) };
        gTest.outcomes = { { HLX_NETCHECK_TRANSPORT_FAILED, -4 } };
        CHECK(Start() == 1);
        const u8 key[13] = { 'k', 'e', 'y' };
        // Set after Start but before the first frame, so the search already runs with it. The last
        // argument, 7, takes the place of the setting number in the code: -53000 becomes -53007.
        HLXi_ApSetFixedAccessPoint("cafe-spot", key, 2, reinterpret_cast<const u8 *>("0123456789"), 7);
        Trace run;
        CHECK(RunUntilDone(run) && run.last == -1);
        CHECK(run.joined.size() == 1 && std::string(run.joined[0].ssid) == "cafe-spot");
        CHECK(HLXi_ApGetStatus() == -53007);
        CHECK(TearDownMachine());
        CHECK(LiveBlocks() == 0);
        return 0;
    }));
}

TEST(HlxAp, AManagerInItsErrorPhaseKeepsItsWorkArea)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        Prepare(WithSetting1(kDhcp));
        gRadio.scanResult = WM_RESULT_ILLEGAL_STATE; // fatal for the manager
        CHECK(Start() == 1);
        Trace run;
        CHECK(RunUntilDone(run) && run.last == -1);
        // A manager in this phase cannot be finished, and the machine may not free the memory it
        // still uses. The teardown must complete all the same.
        CHECK(WCM_GetPhase() == WCM_PHASE_ERROR);
        CHECK(HLXi_ApGetStatus() == -50099);
        CHECK(TearDownMachine());
        // Only the manager's work area is left: it still lives in it.
        CHECK(LiveBlocks() == 1);
        // The map is read directly here, so its lock is held. begin() is valid because the count
        // was just checked to be one.
        std::lock_guard lock(gBlocks.lock);
        CHECK(gBlocks.live.begin()->second.first == HLX_AP_CATEGORY_WCM);
        return 0;
    }));
}

TEST(HlxAp, TheFallbackSearchFindsNothing)
{
    ExpectClean(test::ForkRun([] {
        HlxApConfig config { Allocate, Release, 3, 1, 0, 0 };
        HlxApFallbackOutput out {};
        CHECK(HLXi_StartFallbackScan(&config, &out) == 1);
        // A second start is refused while the first is active. The double release further down
        // must free the block only once.
        CHECK(HLXi_StartFallbackScan(&config, &out) == 0);
        CHECK(HLXi_StepFallbackScan() == 3);
        HLXi_ReleaseFallbackScan();
        HLXi_ReleaseFallbackScan();
        CHECK(LiveBlocks() == 0);
        // A name of 32 characters is not enough to count as a shop's, although the hostile-results
        // test has the same name admitted as kind 6.
        CHECK(HLXi_ApIsShopSsid(reinterpret_cast<const u8 *>("QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"), 32) == 0);
        return 0;
    }));
}

TEST(HlxAp, TeardownFromEveryStateFreesEverything)
{
    // Each round stops the machine in a different state and tears it down from there. A new state
    // numbered up to HLX_AP_FAILED is covered by itself, but the script below must be able to
    // reach it.
    for (u8 target = 1; target <= HLX_AP_FAILED; target++) {
        if (target == HLX_AP_DIRECTED) {
            continue; // never entered
        }
        SCOPED_TRACE(int(target));
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            Prepare(WithSetting1(kDhcp));
            // These two states can only be reached when the test passes. All others, including the
            // stopping of IP, the recovery and the failure, lie on the road of a failing test or
            // before it.
            const bool succeeds = target == HLX_AP_TEST_PASSED || target == HLX_AP_CONNECTED;
            // A weak access point and a hidden channel: every search state on
            // the way, then a test that fails (or passes) after a few polls.
            gRadio.byChannel[1] = { Ap("ZovID", 1, Level(5)) };
            gRadio.byChannel[3] = { Ap("", 2, 0) };
            gTest.pollsBeforeResult = 5;
            gTest.outcomes = { { succeeds ? HLX_NETCHECK_CONNECTED : HLX_NETCHECK_TRANSPORT_FAILED, -1 } };
            CHECK(Start() == 1);
            Trace run;
            CHECK(RunUntilDone(run, 6000, target));
            CHECK(TearDownMachine());
            CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
            CHECK(WCM_GetPhase() == WCM_PHASE_NONE);
            CHECK(!SOCL_Running());
            CHECK(!gTest.running);
            // The connection test is aborted only if it is running at that moment; in any other
            // state an abort would be one too many.
            CHECK(gTest.aborts == (target == HLX_AP_TESTING ? 1 : 0));
            CHECK(HLXi_ApGetState() == HLX_AP_IDLE);
            return 0;
        }));
    }
}

} // namespace
