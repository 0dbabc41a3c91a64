#pragma once
// The companion game's side of the companion link, for tests: a wireless
// parent in a console process of its own that beacons the protocol's
// 56-byte info in the protocol's group, takes one child, acknowledges its
// packets and sends it the two 42-byte records, each until the child has
// acknowledged it. Faults change what it beacons or sends.
//
// Header only; the programs that include it link game_companion, zul_wm
// and zul_sim.
#include "game/online/companion/companion_beacon.h"
#include "game/online/companion/companion_packet.h"
#include "sim/sim_host.h"
#include "support/net_console.h"
#include "support/radio_results.h"
#include "wm/wm.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace test {

struct CompanionParentFaults {
    u8 tag = 15;
    u8 version = 0x11;
    u16 infoWord = 0x0015;
    bool badCheckWord = false;  // every record's check word is not 0
    bool silent = false;        // never acknowledges the child
    bool dropAfterFirst = false; // leaves once the first record is acknowledged
};

struct CompanionParent {
    CompanionParentFaults faults;
    u8 info[COMPANION_BEACON_INFO_SIZE] = {};
    u8 records[2][42] = {};
    std::atomic<u32> childInfoPackets { 0 };
    std::atomic<u32> recordAcks[2] = { 0, 0 };
    std::atomic<bool> connected { false };
    u8 childPayload[COMPANION_PAYLOAD_SIZE] = {};
    alignas(32) u8 work[WM_WORK_BUFFER_SIZE] = {};
    alignas(32) u16 receive[1024] = {};
    alignas(32) u16 send[512] = {};
    // The test's thread and the radio's callback both send.
    std::mutex sendLock;
    u8 packets[8][COMPANION_PACKET_MAX] = {};
    u32 nextPacket = 0;
    u16 seed = 0x77;
};

inline CompanionParent *&CurrentCompanionParent()
{
    static CompanionParent *parent = nullptr;
    return parent;
}

inline void CompanionParentSend(CompanionParent &p, u8 kind, u8 status, const u8 *payload, u32 length,
                                bool badCheck = false)
{
    std::lock_guard guard(p.sendLock);
    u8 *packet = p.packets[p.nextPacket++ % 8];
    p.seed = static_cast<u16>(p.seed * 31 + 7);
    CompanionLink_BuildPacket(p.info, packet, payload, length, status, kind, p.seed);
    if (badCheck) {
        CompanionLink_ScramblePacket(packet, length);
        packet[10] = 0x5A;
        CompanionLink_ScramblePacket(packet, length);
    }
    WM_SetMPDataToPort([](void *) {}, nullptr, packet, static_cast<u16>(COMPANION_HEADER_SIZE + length), 0xFFFF, 4,
                       2);
}

inline void CompanionParentOnPort(void *event)
{
    CompanionParent &p = *CurrentCompanionParent();
    const u16 state = WmGet16(event, 4);
    if (state == WM_CODE_CONNECTED) {
        p.connected = true;
        return;
    }
    if (state != WM_CODE_PORT_RECEIVE) {
        return;
    }
    u8 packet[COMPANION_PACKET_BUFFER_SIZE];
    const u16 length = WmGet16(event, 24);
    if (length > sizeof packet) {
        return;
    }
    std::memcpy(packet, WmGetPointer(event, 16), length);
    if (!CompanionLink_UnscramblePacket(packet, length)) {
        return;
    }
    const u8 kind = packet[8];
    if (kind == COMPANION_KIND_INFO || kind == COMPANION_KIND_ANNOUNCE) {
        if (kind == COMPANION_KIND_INFO) {
            std::memcpy(p.childPayload, packet + COMPANION_HEADER_SIZE, COMPANION_PAYLOAD_SIZE);
            p.childInfoPackets++;
        }
        if (!p.faults.silent) {
            CompanionParentSend(p, kind, COMPANION_STATUS_GOOD, nullptr, 0);
        }
    } else if ((kind == 1 || kind == 2) && packet[9] == COMPANION_STATUS_GOOD) {
        p.recordAcks[kind - 1]++;
    }
}

// Brings the parent up and beacons; returns 0 when it runs.
inline int StartCompanionParent(CompanionParent &p)
{
    CurrentCompanionParent() = &p;
    p.info[0] = p.faults.tag;
    p.info[1] = p.faults.version;
    p.info[4] = 0x16;
    p.info[5] = 0x01;
    p.info[6] = static_cast<u8>(p.faults.infoWord);
    p.info[7] = static_cast<u8>(p.faults.infoWord >> 8);
    for (u32 i = 8; i < COMPANION_BEACON_INFO_SIZE; ++i) {
        p.info[i] = static_cast<u8>(0x40 + i);
    }
    if (WM_Initialize(p.work, RecordRadioResult, 0) != WM_RESULT_OPERATING ||
        !WaitForRadioResult(WM_API_INITIALIZE)) {
        return 1;
    }
    static WmParentParam param {};
    param.userGameInfo = p.info;
    param.userGameInfoLength = COMPANION_BEACON_INFO_SIZE;
    param.groupId = COMPANION_GROUP_ID;
    param.instanceId = WM_GetNextInstanceId();
    param.entryFlag = 1;
    param.maxChildren = 1;
    param.channel = 1;
    param.parentMaxSize = COMPANION_PACKET_MAX;
    param.childMaxSize = COMPANION_PACKET_MAX;
    if (WM_SetParentParameter(RecordRadioResult, &param) != WM_RESULT_OPERATING ||
        !WaitForRadioResult(WM_API_SET_PARENT_PARAMETER)) {
        return 2;
    }
    if (WM_SetPortCallback(4, CompanionParentOnPort, nullptr) != WM_RESULT_SUCCESS) {
        return 3;
    }
    if (WM_StartParent(RecordRadioResult) != WM_RESULT_OPERATING ||
        !WaitForRadioResult(WM_API_START_PARENT, WM_CODE_PARENT_START)) {
        return 4;
    }
    return 0;
}

// Runs host frames until the child has joined, then MP; 0 when MP runs.
inline int CompanionParentAcceptChild(CompanionParent &p, int maxFrames)
{
    for (int frame = 0; !p.connected; ++frame) {
        if (frame >= maxFrames) {
            return 1;
        }
        SIM_RunHostFrame();
    }
    if (WM_StartMP(RecordRadioResult, p.receive, sizeof p.receive, p.send, sizeof p.send, 1) != WM_RESULT_OPERATING ||
        !WaitForRadioResult(WM_API_START_MP, WM_CODE_MP_START)) {
        return 2;
    }
    return 0;
}

// Sends record `index` every few frames until the child acknowledged it.
inline int CompanionParentSendRecord(CompanionParent &p, u32 index, int maxFrames)
{
    for (int frame = 0; p.recordAcks[index] == 0; ++frame) {
        if (frame >= maxFrames) {
            return 1;
        }
        if (frame % 10 == 0) {
            CompanionParentSend(p, static_cast<u8>(index + 1), COMPANION_STATUS_DATA, p.records[index], 42,
                                p.faults.badCheckWord);
        }
        SIM_RunHostFrame();
    }
    return 0;
}

inline constexpr const char *kCompanionParentMac = "98E255000077";

// The companion game as a console of its own (the transport's host, in
// `dir`): beacons, takes the child, waits for its name and id, sends both
// records (with dropAfterFirst it leaves after the first, once `leaveFile`
// exists when one is named), then runs on until the stop file appears. 0
// when every step came in time, else the step that did not.
inline int RunCompanionParentConsole(const std::string &dir, CompanionParent &p, const std::string &stopFile,
                                     int seconds = 60, const std::string &leaveFile = {})
{
    NetConsole console { "Companion", kCompanionParentMac, "--net-host" };
    console.coprocessor = true;
    if (StartNetConsole(dir, console) != SIM_NET_MODE_HOST) {
        return 10;
    }
    SIM_Net_SetDumpFrames(false);
    if (const int failed = StartCompanionParent(p); failed != 0) {
        return 10 + failed;
    }
    const int frames = seconds * 60;
    if (CompanionParentAcceptChild(p, frames) != 0) {
        return 20;
    }
    for (int frame = 0; p.childInfoPackets == 0; ++frame) {
        if (frame >= frames) {
            return 30;
        }
        SIM_RunHostFrame();
    }
    if (CompanionParentSendRecord(p, 0, frames) != 0) {
        return 40;
    }
    if (p.faults.dropAfterFirst) {
        for (int frame = 0; !leaveFile.empty() && !PathExists(leaveFile); ++frame) {
            if (frame >= frames) {
                return 45;
            }
            SIM_RunHostFrame();
        }
        SIM_Net_Shutdown();
    } else if (CompanionParentSendRecord(p, 1, frames) != 0) {
        return 50;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!PathExists(stopFile) && std::chrono::steady_clock::now() < end) {
        if (p.faults.dropAfterFirst) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            SIM_RunHostFrame();
        }
    }
    return 0;
}

}
