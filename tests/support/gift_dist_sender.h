#pragma once
// A distribution sender console: its own process and working directory,
// the co-processor and the transport as the program starts them (the
// transport's host), a parent that never takes an entry and whose beacons
// carry the distribution's pieces in turn, one piece every few
// milliseconds, until the stop file appears or the time is up.
//
// Header only: the programs that include it link zul_sim and zul_wm.
#include "support/gift_dist_beacons.h"
#include "support/net_console.h"
#include "support/radio_results.h"
#include "wm/wm.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test {

inline constexpr const char *kDistSenderMac = "0009BF000037";
inline constexpr u8 kDistSenderMacBytes[6] = { 0x00, 0x09, 0xBF, 0x00, 0x00, 0x37 };

// Returns 0 when it beaconed until stopped, else the failed step.
inline int RunDistSender(const std::string &dir, const std::vector<DistBeacon> &beacons, const std::string &stopFile,
    int seconds = 60)
{
    NetConsole console { "Sender", kDistSenderMac, "--net-host" };
    console.coprocessor = true;
    if (StartNetConsole(dir, console) != SIM_NET_MODE_HOST) {
        return 1;
    }
    alignas(32) static u8 work[WM_WORK_BUFFER_SIZE];
    ClearRadioResults();
    if (WM_Initialize(work, RecordRadioResult, 2) != WM_RESULT_OPERATING || !WaitForRadioResult(WM_API_INITIALIZE)) {
        return 2;
    }
    static WmParentParam param {};
    param.userGameInfo = beacons[0].data();
    param.userGameInfoLength = static_cast<u16>(beacons[0].size());
    param.groupId = GIFT_DIST_GROUP_ID;
    param.instanceId = 1;
    param.entryFlag = 0;
    param.maxChildren = 1;
    param.beaconPeriod = 200;
    param.channel = 7;
    param.parentMaxSize = 192;
    param.childMaxSize = 38;
    if (WM_SetParentParameter(RecordRadioResult, &param) != WM_RESULT_OPERATING
        || !WaitForRadioResult(WM_API_SET_PARENT_PARAMETER)) {
        return 3;
    }
    if (WM_StartParent(RecordRadioResult) != WM_RESULT_OPERATING
        || !WaitForRadioResult(WM_API_START_PARENT, WM_CODE_PARENT_START)) {
        return 4;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (u32 shown = 0; !PathExists(stopFile) && std::chrono::steady_clock::now() < end; shown++) {
        const DistBeacon &b = beacons[shown % beacons.size()];
        WM_SetGameInfo(nullptr, b.data(), static_cast<u16>(b.size()), GIFT_DIST_GROUP_ID, 1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return 0;
}

} // namespace test
