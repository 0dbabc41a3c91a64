#pragma once
// What the access-point connection's tests share: a radio scripted per
// channel under the real connection manager (each request is answered by
// Pump(), one round a frame, as the wireless library's thread would), a
// block tracker behind the machine's hooks, a clock moved by the frame, and
// a scripted connection test. Each case runs in a forked child (the
// machine, the manager and the socket layer are one per process).
#include "auth/hlx_ap.h"
#include "auth/hlx_netcheck.h"
#include "base/hlx_flash.h"
#include "base/hlx_settings.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/cps.h"
#include "soc/soc.h"
#include "soc/socl.h"
#include "soc/wcm.h"
#include "support/access_point_settings.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace aptest {

using Bss = std::array<u8, 192>;

// An access point as a scan reports it.
inline Bss Ap(const std::string &ssid, u8 bssidLast, u16 rssi, u16 capability = 0, int lengthField = -1)
{
    Bss b {};
    b[0] = 192;
    std::memcpy(b.data() + 2, &rssi, 2);
    const u8 bssid[6] = { 0x02, 0x5A, 0x01, 0x02, 0x03, bssidLast };
    std::memcpy(b.data() + 4, bssid, 6);
    const u16 length = lengthField >= 0 ? static_cast<u16>(lengthField) : static_cast<u16>(ssid.size());
    std::memcpy(b.data() + 10, &length, 2);
    std::memcpy(b.data() + 12, ssid.data(), std::min<size_t>(ssid.size(), 32));
    std::memcpy(b.data() + 44, &capability, 2);
    return b;
}

// The RSSI word whose link level is level (bit 1 set: no offset).
inline u16 Level(u8 level)
{
    return static_cast<u16>(level << 2 | 2);
}

// ---- blocks ----

struct Blocks {
    std::mutex lock;
    std::map<void *, std::pair<u32, u32>> live;
    int badFrees = 0;
    u32 refuseCategory = 0;
};
inline Blocks gBlocks;

inline void *Allocate(u32 category, u32 size)
{
    std::lock_guard lock(gBlocks.lock);
    if (category == gBlocks.refuseCategory) {
        return nullptr;
    }
    void *block = std::malloc(size);
    gBlocks.live[block] = { category, size };
    return block;
}

inline void Release(u32 category, void *block, u32 size)
{
    std::lock_guard lock(gBlocks.lock);
    auto it = gBlocks.live.find(block);
    if (it == gBlocks.live.end() || it->second != std::make_pair(category, size)) {
        gBlocks.badFrees++;
        return;
    }
    gBlocks.live.erase(it);
    std::free(block);
}

inline size_t LiveBlocks()
{
    std::lock_guard lock(gBlocks.lock);
    return gBlocks.live.size();
}

// ---- clock ----

inline u64 gNow = 1000;
inline u64 Clock()
{
    return gNow;
}

// ---- scripted radio ----

struct Pending {
    void (*handler)(void *);
    u16 api;
    u16 channel;
};

struct Radio {
    std::vector<Pending> pending;
    std::map<u16, std::vector<Bss>> byChannel;
    std::vector<u16> passChannels; // channel of each scan pass, in order
    WmScanExParam lastScan {};
    u16 libraryState = WM_STATE_IDLE;
    u16 scanResult = WM_RESULT_SUCCESS; // what every scan pass answers
};
inline Radio gRadio;

inline u16 Queue(void (*handler)(void *), u16 api, u16 channel = 0)
{
    gRadio.pending.push_back({ handler, api, channel });
    return WM_RESULT_OPERATING;
}

inline u16 ChannelOf(u16 bitmap)
{
    for (u16 c = 1; c <= 13; c++) {
        if ((bitmap & 1u << c) != 0) {
            return c;
        }
    }
    return 0;
}

inline const WcmRadio kRadio = {
    [](void *, u16) { return u16(WM_RESULT_SUCCESS); },
    [] { return u16(WM_RESULT_SUCCESS); },
    [] { return u16(0x1FFF); },
    [] { return gRadio.libraryState; },
    [](WcmRadioCallback) { return u16(WM_RESULT_SUCCESS); },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_ENABLE); },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_DISABLE); },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_POWER_ON); },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_POWER_OFF); },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_RESET); },
    [](WcmRadioCallback cb, const WmScanExParam *p) {
        gRadio.lastScan = *p;
        const u16 channel = ChannelOf(p->channelBitmap);
        gRadio.passChannels.push_back(channel);
        return Queue(cb, WM_API_START_SCAN_EX, channel);
    },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_END_SCAN); },
    [](WcmRadioCallback cb, u16, u16, u16, u16) { return Queue(cb, WM_API_SET_TIMEOUT_VALUES); },
    [](WcmRadioCallback cb, u16) { return Queue(cb, WM_API_SET_BEACON_INDICATION); },
    [](WcmRadioCallback cb, u16, u16, const u8 *) { return Queue(cb, WM_API_SET_KEY_EX); },
    [](WcmRadioCallback cb, const u8 *, u16, u16) { return Queue(cb, WM_API_START_CONNECT); },
    [](WcmRadioCallback cb, void *, u16) { return Queue(cb, WM_API_START_INFRASTRUCTURE); },
    [](WcmRadioCallback cb) { return Queue(cb, WM_API_END_MP); },
    [](WcmRadioCallback cb, u16) { return Queue(cb, WM_API_DISCONNECT); },
};

// Answers every request made so far; those they lead to wait for the next round.
inline void Pump()
{
    std::vector<Pending> now;
    now.swap(gRadio.pending);
    for (const Pending &p : now) {
        u8 record[64] {};
        std::memcpy(record, &p.api, 2);
        if (p.api == WM_API_START_SCAN_EX) {
            std::memcpy(record + 2, &gRadio.scanResult, 2);
            const std::vector<Bss> &heard = gRadio.byChannel[p.channel];
            const u16 count = static_cast<u16>(std::min<size_t>(heard.size(), 1024 / 192));
            auto *buffer = reinterpret_cast<u8 *>(gRadio.lastScan.buffer);
            for (u16 i = 0; i < count; i++) {
                std::memcpy(buffer + i * 192, heard[i].data(), 192);
            }
            const u16 state = count > 0 ? WM_CODE_PARENT_FOUND : WM_CODE_PARENT_NOT_FOUND;
            std::memcpy(record + 8, &state, 2);
            std::memcpy(record + 14, &count, 2);
        }
        p.handler(record);
    }
}

// ---- scripted connection test ----

struct Outcome {
    s32 result;
    s32 detail;
};

struct TestScript {
    std::vector<Outcome> outcomes { { HLX_NETCHECK_CONNECTED, 0 } };
    size_t next = 0;
    int polls = 0;
    int pollsBeforeResult = 2;
    bool running = false;
    int starts = 0;
    int aborts = 0;
    s32 startResult = 0;
    // What the socket layer held when the test started.
    SoclConfig config {};
    u32 dns[2] {};
    u32 hostId = 0;
};
inline TestScript gTest;

inline const Outcome &Current()
{
    return gTest.outcomes[std::min(gTest.next, gTest.outcomes.size() - 1)];
}

inline const HlxApNetcheck kScriptedTest = {
    [](const HlxNetcheckHooks *hooks) -> s32 {
        if (gTest.startResult != 0 || hooks == nullptr || hooks->allocate == nullptr) {
            return gTest.startResult != 0 ? gTest.startResult : 4;
        }
        gTest.running = true;
        gTest.polls = 0;
        gTest.starts++;
        if (const SoclConfig *c = SOCL_GetConfig()) {
            gTest.config = *c;
        }
        CPS_GetDnsServers(&gTest.dns[0], &gTest.dns[1]);
        gTest.hostId = SOC_GetHostId();
        return 0;
    },
    []() -> s32 { return ++gTest.polls < gTest.pollsBeforeResult ? 0 : Current().result; },
    []() -> s32 { return gTest.polls < gTest.pollsBeforeResult ? -2 : Current().detail; },
    [] { gTest.aborts++; },
    [] {
        if (gTest.running) {
            gTest.next++;
        }
        gTest.running = false;
    },
};

// ---- the machine ----

struct Trace {
    std::vector<u8> states; // every state seen after a frame, once per change
    std::vector<HlxApInfo> joined; // the access point of each visit to state 8
    s32 last = 0;
};

// The working directory of the child with firmware.bin written from image;
// the scripted radio and test, the frame clock.
inline void Prepare(const test::FirmwareImage &image)
{
    image.Write();
    HLXi_ResetSettingsForTests();
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    WCMi_SetRadio(&kRadio);
    HLXi_ApSetClockForTests(Clock);
    HLXi_ApSetNetcheckForTests(&kScriptedTest);
}

inline s32 Start(u8 filter = 0, u8 testSelector = 0)
{
    HlxApConfig config { Allocate, Release, 3, 1, filter, testSelector };
    return HLXi_ApStart(&config);
}

inline s32 Frame(Trace &run)
{
    run.last = HLXi_ApProcess();
    Pump();
    gNow += 16;
    const u8 state = HLXi_ApGetState();
    if (run.states.empty() || run.states.back() != state) {
        run.states.push_back(state);
        HlxApInfo info {};
        if (state == HLX_AP_JOINED && HLXi_ApGetChosen(&info) == 1) {
            run.joined.push_back(info);
        }
    }
    return run.last;
}

// Frames until the machine is connected or failed (or a state is reached).
inline bool RunUntilDone(Trace &run, int frames = 4000, int untilState = -1)
{
    for (int i = 0; i < frames; i++) {
        if (untilState >= 0 && HLXi_ApGetState() == untilState) {
            return true;
        }
        const s32 r = Frame(run);
        if (untilState < 0 && r != 0) {
            return true;
        }
    }
    return untilState >= 0 && HLXi_ApGetState() == untilState;
}

// Tears down as the online library does; true once everything is back.
inline bool TearDownMachine(int steps = 2000)
{
    for (int i = 0; i < steps; i++) {
        const s32 done = HLXi_ApTeardownStep();
        Pump();
        gNow += 10;
        if (done == 1) {
            return true;
        }
    }
    return false;
}

inline bool Seen(const Trace &run, u8 state)
{
    return std::find(run.states.begin(), run.states.end(), state) != run.states.end();
}

inline void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Image with stored setting 1 as given.
inline test::FirmwareImage WithSetting1(const test::AccessPointSetting &s)
{
    test::FirmwareImage image;
    test::WriteAccessPointSetting(image, 1, s);
    return image;
}

} // namespace aptest
