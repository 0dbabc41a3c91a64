/*
 * Drives the wireless library as a chain of asynchronous requests in which each callback checks
 * its result, records the state and issues the next request. The chain runs from enable through
 * power-on and an open scan, then pauses until the main thread selects a parent; a second scan,
 * the connection and MP follow. Once MP runs, received packets enter the shared transfer from the
 * port callback while the per-frame update sends from it. An end request is only recorded at
 * first, and the next callback or update that notices it resets the library. Init comes first, and
 * the update must keep running until the link reports finished.
 */
#include "game/online/companion/companion_link.h"

#include "game/online/companion/companion_packet.h"
#include "os/os_tick.h"
#include "reg/reg_system_work.h"
#include "wm/wm.h"

#include <cstring>
#include <mutex>

namespace {

constexpr u8 kDataPort = 4;
constexpr u8 kEndRequested = 12;
constexpr u32 kMpBufferSize = 1472;
constexpr u32 kScanPhaseOpen = 1;
constexpr u32 kScanPhaseChosen = 2;
constexpr u16 kMpErrorsIgnored[] = { 9, 13, 15 };

struct CompanionLinkState {
    u8 state;
    u8 endRequest;
    u8 role;
    bool connected;
    bool lost;
    // Set by whichever end path issues the reset first; the callbacks, CompanionLink_Update and
    // CompanionLink_End all test it, so an end request resets the library once.
    bool resetIssued;
    bool finished;
    u16 ownAid;
    u16 startChannel;
    // Taken on the main thread: the library's period reads the frame count
    // that the main thread writes.
    u16 scanPeriod;
    u8 *wmWork;
    u16 *mpSend;
    u16 *mpReceive;
    WmNetworkDescription *description;
    WmScanParam *scan;
    u8 beaconInfo[COMPANION_BEACON_INFO_SIZE];
    u8 connectData[24];
    // `parents.selection` packs two values: the scan phase in the upper four bits and the chosen
    // entry in the lower four, so 0x23 means the chosen-parent phase with entry 3.
    CompanionParentTable parents;
    CompanionTransfer transfer;
};

CompanionLinkState sLink;
// Recursive because locked functions call each other: CompanionLink_SelectParent holds the lock
// while CompanionLink_CanSelectParent takes it again.
std::recursive_mutex sLock;

using Guard = std::lock_guard<std::recursive_mutex>;

u16 Code(void *result)
{
    return WmGet16(result, 2);
}

u16 StateCode(void *result)
{
    return WmGet16(result, 8);
}

void OnReset(void *result);

// FAILED lasts only until the reset reports: OnReset then moves the state on, and the link comes
// to rest in DISABLED.
void Fail()
{
    sLink.state = COMPANION_STATE_FAILED;
    WM_Reset(OnReset);
}

// The end check of the callbacks: true when the callback is to stop here.
bool EndCheck()
{
    if (sLink.endRequest == 0) {
        return false;
    }
    if (!sLink.resetIssued) {
        sLink.resetIssued = true;
        WM_Reset(OnReset);
    }
    return true;
}

void OnEnd(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        sLink.state = COMPANION_STATE_FAILED;
        return;
    }
    sLink.state = COMPANION_STATE_FINISHED;
    sLink.finished = true;
}

void OnDisable(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        sLink.state = COMPANION_STATE_FAILED;
        return;
    }
    // With an end pending the library is closed here. Otherwise the link rests in DISABLED, from
    // where CompanionLink_End can finish at once.
    if (sLink.endRequest != 0) {
        WM_Finish();
        sLink.state = COMPANION_STATE_FINISHED;
        sLink.finished = true;
    } else {
        sLink.state = COMPANION_STATE_DISABLED;
    }
}

void OnPowerOff(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail();
        return;
    }
    if (WM_Disable(OnDisable) == WM_RESULT_OPERATING) {
        sLink.state = COMPANION_STATE_ENABLED;
    }
}

void OnReset(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        sLink.state = COMPANION_STATE_FAILED;
        return;
    }
    sLink.ownAid = 0;
    // An ending link leaves through WM_End and OnEnd. A failed one is taken down in steps,
    // power-off and then disable.
    const u16 rc = sLink.endRequest != 0 ? WM_End(OnEnd) : WM_PowerOff(OnPowerOff);
    if (rc == WM_RESULT_OPERATING) {
        sLink.state = COMPANION_STATE_BUSY;
    }
}

void OnIndication(void *result)
{
    Guard hold(sLock);
    if (Code(result) == 8) {
        Fail();
    }
}

// Finds the next allowed channel after `channel`, wrapping from 16 to 1; bit 0 of the mask stands
// for channel 1. With channels 1, 7 and 13 allowed, 13 leads to bit 0 on the fourth try and so to
// 1. The sixteenth try is `channel` itself, so a single allowed channel is returned again, and an
// empty mask leaves the channel as it was.
u16 NextChannel(u16 channel)
{
    const u16 allowed = WM_GetAllowedChannels();
    if (allowed == 0) {
        return channel;
    }
    for (u16 i = 1; i <= 16; ++i) {
        if (allowed & (1u << ((i - 1 + channel) % 16))) {
            return static_cast<u16>((channel + i - 1) % 16 + 1);
        }
    }
    return channel;
}

// The MAC and info pointers point into the scan's description buffer, so the beacon is to be used
// before the next scan starts.
CompanionBeacon BeaconOf(const WmNetworkDescription *description)
{
    const u8 *d = description->bytes;
    CompanionBeacon beacon;
    beacon.mac = d + WM_ND_MAC;
    beacon.groupId = WmGet32(d, WM_ND_GROUP_ID);
    beacon.info = d + WM_ND_USER_INFO;
    beacon.infoLength = d[WM_ND_USER_INFO_LENGTH];
    beacon.linkLevel = static_cast<u8>(WM_GetLinkLevel());
    return beacon;
}

void OnOpenScan(void *result);
void OnChosenScan(void *result);
void OnEndScan(void *result);

// Each scan covers one channel. The callback passed in keeps the phase, as the open and the chosen
// scan each restart with themselves.
void ScanAgain(WmCallback callback)
{
    sLink.scan->channel = NextChannel(sLink.scan->channel);
    if (WM_StartScan(callback, sLink.scan) != WM_RESULT_OPERATING) {
        Fail();
    }
}

void EndScan()
{
    if (WM_EndScan(OnEndScan) != WM_RESULT_OPERATING) {
        Fail();
    }
}

void OnOpenScan(void *result)
{
    Guard hold(sLock);
    const u16 state = StateCode(result);
    if (Code(result) != WM_RESULT_SUCCESS ||
        (state != WM_CODE_PARENT_NOT_FOUND && state != WM_CODE_PARENT_FOUND)) {
        Fail();
        return;
    }
    sLink.state = COMPANION_STATE_SCANNING;
    if (EndCheck()) {
        return;
    }
    sLink.parents.selection = static_cast<u8>(kScanPhaseOpen << 4 | (sLink.parents.selection & 0x0F));
    if (state == WM_CODE_PARENT_FOUND) {
        const CompanionBeacon beacon = BeaconOf(sLink.description);
        // A true result stops the scan and leaves the link waiting in SCAN_ENDED for a selection;
        // otherwise the search moves on to the next channel.
        if (CompanionParents_Evaluate(&sLink.parents, sLink.beaconInfo, &beacon)) {
            EndScan();
            return;
        }
    }
    ScanAgain(OnOpenScan);
}

// Looks for the selected parent again, so that the description buffer holds that parent's beacon
// when OnEndScan connects with it. The scan repeats without a limit of its own; a caller that
// wants to give up has to end the link.
void OnChosenScan(void *result)
{
    Guard hold(sLock);
    const u16 state = StateCode(result);
    if (Code(result) != WM_RESULT_SUCCESS ||
        (state != WM_CODE_PARENT_NOT_FOUND && state != WM_CODE_PARENT_FOUND)) {
        Fail();
        return;
    }
    sLink.parents.selection = static_cast<u8>(kScanPhaseChosen << 4 | (sLink.parents.selection & 0x0F));
    sLink.state = COMPANION_STATE_SCANNING;
    if (EndCheck()) {
        return;
    }
    if (state == WM_CODE_PARENT_FOUND) {
        const CompanionBeacon beacon = BeaconOf(sLink.description);
        const CompanionParentEntry &chosen = sLink.parents.entries[sLink.parents.selection & 0x0F];
        if (CompanionParents_Matches(sLink.beaconInfo, &beacon) &&
            CompanionLink_MacToId(beacon.mac) == chosen.id) {
            EndScan();
            return;
        }
    }
    ScanAgain(OnChosenScan);
}

void OnConnect(void *result);

void OnEndScan(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail();
        return;
    }
    sLink.state = COMPANION_STATE_SCAN_ENDED;
    if (EndCheck()) {
        return;
    }
    // Both scans end here. After the open one no request is made and the link waits for
    // CompanionLink_SelectParent; after the chosen one the connection starts.
    if ((sLink.parents.selection >> 4) == kScanPhaseChosen) {
        if (WM_StartConnect(OnConnect, sLink.description, sLink.connectData, 1, 0) != WM_RESULT_OPERATING) {
            Fail();
            return;
        }
        sLink.state = COMPANION_STATE_BUSY;
    }
}

void OnPort(void *event)
{
    Guard hold(sLock);
    if (WmGet16(event, 2) != WM_RESULT_SUCCESS) {
        return;
    }
    const u16 state = WmGet16(event, 4);
    if (state == WM_CODE_CONNECTED) {
        sLink.connected = true;
        sLink.lost = false;
    } else if (state == WM_CODE_DISCONNECTED) {
        // Only a connection that existed can be lost, so an attempt that never connected leaves
        // this flag clear.
        if (sLink.connected) {
            sLink.lost = true;
        }
        if (sLink.state == COMPANION_STATE_MP) {
            sLink.connected = false;
        }
    } else if (state == WM_CODE_PORT_RECEIVE && sLink.state == COMPANION_STATE_MP) {
        const auto *bytes = static_cast<const u8 *>(WmGetPointer(event, 16));
        // The packet is copied into the transfer's own buffer during this call, so the event's
        // pointer is not kept. The lock keeps CompanionLink_Update from stepping the same transfer
        // meanwhile.
        CompanionLink_HandleReceived(&sLink.transfer, sLink.beaconInfo, bytes, WmGet16(event, 24));
    }
}

void OnMp(void *result)
{
    Guard hold(sLock);
    const u16 code = Code(result);
    if (code != WM_RESULT_SUCCESS) {
        // These codes leave the state and the exchange as they are; any other error resets the
        // link.
        for (u16 ignored : kMpErrorsIgnored) {
            if (code == ignored) {
                return;
            }
        }
        Fail();
        return;
    }
    // Only the start result carries the end check. An end requested later, while MP runs, is
    // picked up by CompanionLink_Update.
    if (WmGet16(result, 4) == WM_CODE_MP_START && EndCheck()) {
        return;
    }
    sLink.state = COMPANION_STATE_MP;
}

void OnConnect(void *result)
{
    Guard hold(sLock);
    const u16 state = StateCode(result);
    // One connection reports here several times. The start report only moves the state to
    // ASSOCIATED, and MP waits for the CONNECTED one.
    if (Code(result) != WM_RESULT_SUCCESS || state < WM_CODE_CONNECT_START || state > WM_CODE_DISCONNECTED) {
        Fail();
        return;
    }
    sLink.state = COMPANION_STATE_ASSOCIATED;
    if (EndCheck()) {
        return;
    }
    if (state == WM_CODE_CONNECTED) {
        sLink.ownAid = WM_GetOwnAid();
        sLink.connected = true;
        sLink.lost = false;
        // The port callback is in place before MP starts, so no port event goes unheard. Packets
        // still count only once OnMp has set the MP state.
        WM_SetPortCallback(kDataPort, OnPort, nullptr);
        if (WM_StartMP(OnMp, sLink.mpReceive, kMpBufferSize, sLink.mpSend, kMpBufferSize, 1) !=
            WM_RESULT_OPERATING) {
            Fail();
        }
    } else if (state == WM_CODE_DISCONNECTED) {
        if (sLink.connected) {
            sLink.lost = true;
        }
        sLink.connected = false;
    }
}

void OnPowerOn(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        sLink.state = COMPANION_STATE_FAILED;
        return;
    }
    if (EndCheck()) {
        return;
    }
    std::memset(sLink.scan, 0, sizeof *sLink.scan);
    sLink.scan->buffer = sLink.description;
    sLink.scan->channel = sLink.startChannel;
    sLink.scan->scanTime = sLink.scanPeriod;
    // All 0xFF is the broadcast BSSID, so the open scan hears any parent.
    // CompanionLink_SelectParent later replaces it with a single address.
    std::memset(sLink.scan->bssid, 0xFF, sizeof sLink.scan->bssid);
    if (WM_StartScan(OnOpenScan, sLink.scan) != WM_RESULT_OPERATING) {
        Fail();
        return;
    }
    sLink.state = COMPANION_STATE_BUSY;
}

void OnDisableAfterEnable(void *result)
{
    OnDisable(result);
}

void OnEnable(void *result)
{
    Guard hold(sLock);
    if (Code(result) != WM_RESULT_SUCCESS) {
        WM_Disable(OnDisableAfterEnable);
        return;
    }
    sLink.state = COMPANION_STATE_ENABLED;
    // An end requested during the enable takes the same way out as a refused power-on: the library
    // is disabled again, and OnDisable then finishes it if the end is pending.
    if (sLink.endRequest != 0 || WM_PowerOn(OnPowerOn) != WM_RESULT_OPERATING) {
        WM_Disable(OnDisableAfterEnable);
        sLink.state = COMPANION_STATE_ENABLED;
    }
}

// The value only has to vary between packets, since CompanionLink_BuildPacket writes the seed into
// the header for the receiver to read.
u16 NewSeed(void *)
{
    return static_cast<u16>(OS_GetSystemWork()->vblankCount + OS_GetTick());
}

void SendMp(void *, const u8 *packet, u32 length)
{
    if (length > COMPANION_PACKET_MAX) {
        return;
    }
    // The empty callback drops the send result. A lost data packet is made up for by
    // CompanionLink_SendStep, which repeats until it is answered.
    WM_SetMPDataToPort([](void *) {}, nullptr, packet, static_cast<u16>(length), 0xFFFF, kDataPort, 2);
}

const CompanionPacketIo kIo = { sLink.beaconInfo, NewSeed, SendMp, nullptr };

// Gates the transfer queries: once the link leaves the MP state, even a completed transfer reads
// as not done.
bool Running()
{
    return sLink.role == 1 && sLink.state == COMPANION_STATE_MP;
}

}

s32 CompanionLink_Init(const CompanionLinkConfig *config, void *work, u32 workSize)
{
    Guard hold(sLock);
    if (config == nullptr || work == nullptr) {
        return 0;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(work);
    // A start of 0x1004 is rounded up to 0x1020, which skips 28 bytes, so `workSize` must then be
    // at least 13828. The skip is compared first because the subtraction after it would wrap for a
    // smaller size.
    const uintptr_t aligned = (start + 31) & ~static_cast<uintptr_t>(31);
    if (workSize < aligned - start || workSize - (aligned - start) < COMPANION_WORK_SIZE) {
        return 0;
    }
    // Clears the flags of an earlier link too, so this must not run while one is still active. The
    // work memory stays the caller's and must remain valid until the link has finished.
    std::memset(&sLink, 0, sizeof sLink);
    u8 *p = reinterpret_cast<u8 *>(aligned);
    sLink.wmWork = p;
    p += WM_WORK_BUFFER_SIZE;
    sLink.mpSend = reinterpret_cast<u16 *>(p);
    p += kMpBufferSize;
    sLink.mpReceive = reinterpret_cast<u16 *>(p);
    p += kMpBufferSize;
    sLink.description = reinterpret_cast<WmNetworkDescription *>(p);
    p += sizeof(WmNetworkDescription);
    sLink.scan = reinterpret_cast<WmScanParam *>(p);
    // The space set aside must cover WmScanParam, which OnPowerOn clears in full. The blocks are
    // laid end to end, so a larger one needs COMPANION_WORK_SIZE checked again.
    p += 40;
    sLink.transfer.sendPacket = p;
    p += COMPANION_PACKET_BUFFER_SIZE;
    sLink.transfer.receivePacket = p;
    sLink.startChannel = 1;
    WM_Init(sLink.wmWork, 2);
    // A refusal here shows only in the state; the return value is still 1.
    if (WM_SetIndicationCallback(OnIndication) != WM_RESULT_SUCCESS) {
        sLink.state = COMPANION_STATE_FAILED;
    }
    CompanionLink_BuildBeaconInfo(config, sLink.beaconInfo);
    // The remaining bytes of the connect data stay zero from the clearing above.
    std::memcpy(sLink.connectData, sLink.beaconInfo, 8);
    return 1;
}

void CompanionLink_StartChild()
{
    Guard hold(sLock);
    CompanionParents_Clear(&sLink.parents);
    sLink.role = 1;
    sLink.scanPeriod = WM_GetJitteredScanPeriod();
    // Relies on the order of the state codes: INITIALISED, DISABLED and ENABLED may enable the
    // library, while a link further along is left alone.
    if (sLink.state <= COMPANION_STATE_ENABLED) {
        WM_Enable(OnEnable);
    }
}

void CompanionLink_Update()
{
    Guard hold(sLock);
    if (sLink.state == COMPANION_STATE_FINISHED) {
        return;
    }
    if (sLink.endRequest == 0) {
        if (sLink.role != 1) {
            return;
        }
        if (sLink.state == COMPANION_STATE_SCANNING) {
            CompanionParents_Tick(&sLink.parents);
        } else if (sLink.state == COMPANION_STATE_MP) {
            if (sLink.transfer.mode == COMPANION_MODE_SEND) {
                CompanionLink_SendStep(&sLink.transfer, &kIo);
            } else if (sLink.transfer.mode == COMPANION_MODE_RECEIVE) {
                CompanionLink_ReceiveStep(&sLink.transfer, &kIo);
            }
        }
        return;
    }
    // A running MP exchange reports no further result that could carry the
    // end check, so the end is issued here too.
    const bool idle = sLink.state == COMPANION_STATE_SCAN_ENDED || sLink.state == COMPANION_STATE_MP;
    // SCAN_ENDED has no request under way while it waits for a selection, so no callback would
    // notice the end there either.
    if (idle && !sLink.resetIssued) {
        sLink.resetIssued = true;
        WM_Reset(OnReset);
    }
}

// Call it after CompanionLink_Init, which sets channel 1, and before power-on completes, when
// OnPowerOn copies the value.
void CompanionLink_SetStartChannel(u16 channel)
{
    Guard hold(sLock);
    sLink.startChannel = channel;
}

u16 CompanionLink_GetLinkLevel()
{
    Guard hold(sLock);
    return sLink.finished ? 0 : WM_GetLinkLevel();
}

// Counts only during the open phase; the first result of the chosen scan makes it 0 again.
u32 CompanionLink_GetFoundCount()
{
    Guard hold(sLock);
    if (sLink.role != 1 || (sLink.parents.selection >> 4) != kScanPhaseOpen) {
        return 0;
    }
    return CompanionParents_Count(&sLink.parents);
}

s32 CompanionLink_CanSelectParent(u32 index)
{
    Guard hold(sLock);
    // The index is tested before the entry is read, and an id of 0 marks an empty entry.
    return sLink.role == 1 && sLink.state == COMPANION_STATE_SCAN_ENDED &&
           (sLink.parents.selection >> 4) == kScanPhaseOpen && index < COMPANION_PARENT_COUNT &&
           sLink.parents.entries[index].id != 0;
}

s32 CompanionLink_SelectParent(u32 index)
{
    Guard hold(sLock);
    if (!CompanionLink_CanSelectParent(index)) {
        return 0;
    }
    sLink.parents.selection = static_cast<u8>((sLink.parents.selection & 0xF0) | index);
    const CompanionParentEntry &entry = sLink.parents.entries[index];
    // Rebuilds the address from its two stored parts, low byte first: macLow 0x2211 and id
    // 0x66554433 give 11:22:33:44:55:66.
    u8 *mac = sLink.scan->bssid;
    mac[0] = static_cast<u8>(entry.macLow);
    mac[1] = static_cast<u8>(entry.macLow >> 8);
    for (u32 i = 0; i < 4; ++i) {
        mac[2 + i] = static_cast<u8>(entry.id >> (8 * i));
    }
    return WM_StartScan(OnChosenScan, sLink.scan) == WM_RESULT_OPERATING;
}

s32 CompanionLink_IsConnected()
{
    Guard hold(sLock);
    return sLink.connected;
}

s32 CompanionLink_IsLost()
{
    Guard hold(sLock);
    return sLink.lost;
}

// Only requests the end in most states; poll CompanionLink_IsFinished for the result. With the
// library not enabled there is nothing to take down, so it finishes at once.
void CompanionLink_End()
{
    Guard hold(sLock);
    sLink.endRequest = kEndRequested;
    if (sLink.state == COMPANION_STATE_INITIALISED || sLink.state == COMPANION_STATE_DISABLED) {
        WM_Finish();
        sLink.finished = true;
        return;
    }
    // After a disconnect no further result can be relied on to carry the end check, and
    // CompanionLink_Update does not cover this state.
    if (sLink.state == COMPANION_STATE_ASSOCIATED && !sLink.connected && !sLink.resetIssued) {
        sLink.resetIssued = true;
        WM_Reset(OnReset);
    }
}

s32 CompanionLink_IsFinished()
{
    Guard hold(sLock);
    return sLink.finished;
}

u8 CompanionLink_GetState()
{
    Guard hold(sLock);
    return sLink.state;
}

void CompanionLink_StartAnnounce()
{
    Guard hold(sLock);
    if (sLink.role == 1) {
        CompanionLink_StartSendTransfer(&sLink.transfer, COMPANION_KIND_ANNOUNCE, sLink.beaconInfo + 8, 0, 120);
    }
}

void CompanionLink_StartSendInfo()
{
    Guard hold(sLock);
    CompanionLink_StartSendTransfer(&sLink.transfer, COMPANION_KIND_INFO, sLink.beaconInfo + 8,
                                    COMPANION_PAYLOAD_SIZE, 120);
}

// `buffer` is written from the port callback, so it must stay valid until the transfer is over.
s32 CompanionLink_StartReceive(u8 *buffer, u32 length, u8 kind)
{
    Guard hold(sLock);
    return CompanionLink_StartReceiveTransfer(&sLink.transfer, buffer, length, kind);
}

s32 CompanionLink_IsTransferDone()
{
    Guard hold(sLock);
    return Running() && sLink.transfer.phase == COMPANION_PHASE_DONE;
}

s32 CompanionLink_HasReceivedData()
{
    Guard hold(sLock);
    return Running() && CompanionLink_TransferHasData(&sLink.transfer);
}
