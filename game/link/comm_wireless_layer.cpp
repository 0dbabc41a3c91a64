/*
 * Drives the radio library through chains of asynchronous requests: each callback either issues
 * the next request or stores a state that the main thread polls. A parent measures channels, picks
 * one, sets its parameters and starts; a child scans channel after channel, stops and connects.
 * Both then start the data exchange and settle in COMM_WL_CONNECTED. All of a session's data sits
 * in one Layer inside the caller's buffer, with the state, error, bitmap and callbacks held as
 * atomics. Callers reach the operations through a table, which CommWireless_SetLayerOps can
 * exchange for another.
 */
#include "game/link/comm_wireless_layer.h"

#include "game/link/comm_system.h"
#include "game/link/comm_state.h"
#include "game/system/frame/system.h"

#include "wm/wm.h"
#include "wvr/wvr.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

constexpr u32 kSendSizeParent = 224;
constexpr u32 kReceiveSizeParent = 448;
constexpr u32 kSendSizeChild = 64;
constexpr u32 kReceiveSizeChild = 512;
constexpr u16 kAllAids = 0xFFFF;
constexpr u16 kNoChannels = 0x8000;

// Parameters, buffers and descriptions live here rather than on the stack because the radio
// library goes on using them after the requesting call has returned.
struct Layer {
    alignas(32) u8 work[WM_WORK_BUFFER_SIZE];
    // Both roles share the two buffers, so each has the larger role's size: 224 bytes for a
    // parent's send and 512 for a child's receive. The elements are two bytes wide, hence the
    // division.
    alignas(32) u16 mpSend[kSendSizeParent / 2];
    alignas(32) u16 mpReceive[kReceiveSizeChild / 2];
    // Where scans write the parent found, and the parent a child joins.
    WmNetworkDescription parent;
    WmParentParam param;
    WmScanParam scan;
    u8 identity[COMM_IDENTITY_SIZE];
    // Borrowed from the caller and read when a parent starts, so it must still be valid then.
    const void *gameInfo;
    u32 gameInfoLength;
    u32 groupId;
    u32 serviceType;
    u32 sendSize;
    u32 receiveSize;
    // 0 scans all allowed channels in turn; any other value keeps the scan on that channel.
    u16 fixedChannel;
    u16 scanChannel;
    std::atomic<u32> connectWhenFound;
    std::atomic<u32> state;
    // 0 for a parent, 1 for a child. It decides how OnStepEnded leaves the session.
    u32 connectMode;
    std::atomic<CommWirelessReceiveFn> receive;
    std::atomic<CommWirelessFoundFn> found;
    std::atomic<CommWirelessBeaconFn> beacon;
    std::atomic<CommWirelessAidFn> childLeft;
    std::atomic<CommWirelessAidFn> childJoined;
    std::atomic<u32> ownAid;
    // One bit per AID, with bit 0 standing for the parent.
    std::atomic<u32> connected;
    std::atomic<u32> error;
    std::atomic<u32> entryLimit;
    std::atomic<u32> refuseConnect;
    u32 randomState;
    u16 chosenChannel;
    // Lowest busy value measured so far; bestChannels holds all channels that share it, with bit 0
    // for channel 1.
    u16 lowestBusy;
    u16 bestChannels;
    std::atomic<u32> entryClosed;
    std::atomic<u32> refuseChildren;
    std::atomic<u32> beaconsSent;
};
// The extra 32 bytes leave room for rounding the buffer's address up.
static_assert(sizeof(Layer) + 32 <= COMM_WIRELESS_LAYER_SIZE);

Layer *sLayer = nullptr;
// Kept outside the layer so that a type set before init is not lost; RadioInit copies it in.
u32 sServiceType = 0;
const CommWirelessLayerOps *sOps = nullptr;

// The acquire pairs with the release in SetState: a thread that sees a new state also sees what
// was written before it, such as the own AID. No layer reads as stopped.
u32 State()
{
    return sLayer != nullptr ? sLayer->state.load(std::memory_order_acquire) : COMM_WL_STOPPED;
}

void SetState(u32 state)
{
    sLayer->state.store(state, std::memory_order_release);
}

// The first error of a failure is the one that stays.
void RecordError(u32 code)
{
    const u32 state = State();
    if (state != COMM_WL_ERROR && state != COMM_WL_FATAL) {
        sLayer->error.store(code, std::memory_order_release);
    }
}

void Fail(u32 code, u32 state = COMM_WL_ERROR)
{
    // The order matters: RecordError ignores a layer that is already in an error state, so setting
    // the state first would lose the code.
    RecordError(code);
    SetState(state);
}

u16 Code(void *result)
{
    return WmGet16(result, 2);
}

// The event that a successful callback reports, as opposed to the result code read by Code.
u16 StateCode(void *result)
{
    return WmGet16(result, 8);
}

// Called before a parent starts and before a child connects; services that need no tuning keep the
// library's timeouts.
void Tune()
{
    if (CommService_NeedsMpTuning(sLayer->serviceType) != 0) {
        WM_SetTimeoutValues([](void *) {}, 0xFFFF, 100, 5, 100);
    }
}

void OnIndication(void *result)
{
    if (Code(result) == WM_RESULT_FIFO_ERROR) {
        Fail(COMM_WL_ERROR_FATAL);
    }
}

// The layer becomes idle, and so usable, only once the indication callback is in place as well.
void OnInitialized(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS || WM_SetIndicationCallback(OnIndication) != WM_RESULT_SUCCESS) {
        Fail(Code(result), COMM_WL_FATAL);
        CommState_SetAuxFlag(1);
        return;
    }
    SetState(COMM_WL_IDLE);
}

// Allowed channels as a bitmap, 0 with the error recorded when none is.
u16 AllowedChannels()
{
    const u16 allowed = WM_GetAllowedChannels();
    // Bit 0 stands for channel 1, so 0x0421 allows channels 1, 6 and 11. Both an empty set and the
    // marker value end in an error.
    if (allowed == kNoChannels || allowed == 0) {
        Fail(allowed == 0 ? static_cast<u32>(COMM_WL_ERROR_NO_CHANNEL) : static_cast<u32>(WM_RESULT_ILLEGAL_STATE));
        CommState_SetAuxFlag(1);
        return 0;
    }
    return allowed;
}

void OnMeasured(void *result);

// Measures the next allowed channel from `from`; 24 when none is left.
u32 MeasureFrom(u32 from)
{
    const u16 allowed = AllowedChannels();
    if (allowed == 0) {
        return COMM_WL_ERROR_NO_CHANNEL_LEFT;
    }
    u32 channel = from;
    // The shift binds before the &, so this tests a single channel bit. With 0x0421 allowed, a
    // start from 2 moves on to 6, and a start from 12 runs past 16.
    while (channel <= 16 && (allowed & 1u << (channel - 1)) == 0) {
        channel++;
    }
    if (channel > 16) {
        return COMM_WL_ERROR_NO_CHANNEL_LEFT;
    }
    return WM_MeasureChannel(OnMeasured, 3, 17, static_cast<u16>(channel), 30);
}

// Takes one channel's result and requests the next, so the measurement runs itself without the
// main thread. COMM_WL_MEASURED is set once no allowed channel is left.
void OnMeasured(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail(Code(result));
        CommState_SetAuxFlag(1);
        return;
    }
    const u32 channel = WmGet16(result, 8);
    const u16 busy = WmGet16(result, 10);
    if (channel >= 1 && channel <= 16) {
        // A lower value starts a new set and an equal one joins it. Channels 1, 6 and 11 with 20,
        // 10 and 10 lead from 0x0001 to 0x0020 and then 0x0420.
        if (busy < sLayer->lowestBusy) {
            sLayer->lowestBusy = busy;
            sLayer->bestChannels = static_cast<u16>(1u << (channel - 1));
        } else if (busy == sLayer->lowestBusy) {
            sLayer->bestChannels |= static_cast<u16>(1u << (channel - 1));
        }
    }
    // No channel follows 16, so the chain ends there without asking.
    const u32 next = channel < 16 ? MeasureFrom(channel + 1) : COMM_WL_ERROR_NO_CHANNEL_LEFT;
    if (next == COMM_WL_ERROR_NO_CHANNEL_LEFT) {
        SetState(COMM_WL_MEASURED);
    } else if (next != WM_RESULT_OPERATING) {
        SetState(COMM_WL_ERROR);
    }
}

void OnMpStarted(void *result)
{
    const u16 code = Code(result);
    if (code != WM_RESULT_SUCCESS) {
        // These three codes leave the state as it is; any other failure ends the session with an
        // error.
        if (code != 15 && code != 9 && code != 13) {
            Fail(code);
        }
        return;
    }
    // This callback reports other events too, and only the start confirms the connection.
    if (WmGet16(result, 4) == WM_CODE_MP_START) {
        SetState(COMM_WL_CONNECTED);
    }
}

void StartMp(u32 receiveSize, u32 sendSize)
{
    if (WM_StartMP(OnMpStarted, sLayer->mpReceive, receiveSize, sLayer->mpSend, sendSize, 1) != WM_RESULT_OPERATING) {
        SetState(COMM_WL_BUSY);
    }
}

void OnParentEvent(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail(Code(result));
        return;
    }
    const u32 aid = WmGet16(result, 16);
    switch (StateCode(result)) {
    case WM_CODE_PARENT_START:
        // A parent counts as connected from its start, even with no child present.
        SetState(COMM_WL_CONNECTED);
        StartMp(sLayer->receiveSize, sLayer->sendSize);
        break;
    case WM_CODE_BEACON_SENT:
        sLayer->beaconsSent.fetch_add(1, std::memory_order_acq_rel);
        break;
    case WM_CODE_CONNECTED: {
        const u32 bitmap = sLayer->connected.load(std::memory_order_acquire);
        // The limit keeps the shift below inside the 16-bit range of AIDs. The acceptance test
        // gets the bitmap from before this child, so the new one is not counted against the limit.
        if (aid < 16
            && CommWireless_AcceptsChild(static_cast<const u8 *>(result) + 20, sLayer->serviceType, bitmap,
                   sLayer->entryLimit.load(), sLayer->entryClosed.load(), sLayer->refuseChildren.load())
                != 0) {
            // Set before the callback runs, so that the callback already finds the child in the
            // bitmap: AID 2 turns 0x0003 into 0x0007.
            sLayer->connected.store(bitmap | 1u << aid, std::memory_order_release);
            if (CommWirelessAidFn joined = sLayer->childJoined.load()) {
                joined(aid);
            }
        } else {
            // The radio has already let this child in, so a refusal has to disconnect it. Its bit
            // is never set.
            const u16 rc = WM_Disconnect([](void *) {}, static_cast<u16>(aid));
            if (rc != WM_RESULT_OPERATING) {
                Fail(rc);
            }
        }
        break;
    }
    case WM_CODE_DISCONNECTED:
        if (aid < 16) {
            sLayer->connected.fetch_and(~(1u << aid), std::memory_order_acq_rel);
            if (CommWirelessAidFn left = sLayer->childLeft.load()) {
                left(aid);
            }
        }
        break;
    default:
        break;
    }
}

void OnParentParameterSet(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail(Code(result));
        return;
    }
    // The parent is already running, so the new parameters must not start it a second time.
    if (State() == COMM_WL_CONNECTED) {
        return;
    }
    if (void *status = WM_GetStatus()) {
        WmStore16(status, WM_ST_WORD456, 0);
    }
    if (WM_StartParent(OnParentEvent) == WM_RESULT_OPERATING) {
        // AID 0 and bitmap 1 describe a parent that is alone.
        sLayer->ownAid.store(0, std::memory_order_release);
        sLayer->connected.store(1, std::memory_order_release);
    } else {
        SetState(COMM_WL_ERROR);
    }
}

void OnConnectEvent(void *result);

// Returns 1 when the request is under way or the link already stands. The busy state is set before
// the request so that it cannot overwrite a state stored by the callback.
u32 StartConnect()
{
    if (State() == COMM_WL_CONNECTED) {
        return 1;
    }
    SetState(COMM_WL_BUSY);
    CommWireless_BuildIdentity(sLayer->identity, sLayer->serviceType);
    const u16 rc = WM_StartConnect(OnConnectEvent, &sLayer->parent, sLayer->identity, 1, 0);
    if (rc != WM_RESULT_OPERATING) {
        Fail(rc);
        return 0;
    }
    return 1;
}

void OnConnectEvent(void *result)
{
    const u16 code = Code(result);
    if (code == 12 || code == WM_RESULT_NO_ENTRY) {
        Fail(code);
        return;
    }
    if (code == WM_RESULT_FAILURE) {
        // A plain failure is a full error only while error checking is on; otherwise it is
        // reported as a failed connection attempt. CommWireless_StepIfActive raises its failure
        // flag for both.
        Fail(code, CommState_IsErrorCheckOn() != 0 ? COMM_WL_ERROR : COMM_WL_CONNECT_FAILED);
        return;
    }
    if (code != WM_RESULT_SUCCESS) {
        Fail(code);
        return;
    }
    switch (StateCode(result)) {
    case WM_CODE_CONNECTED:
        if (sLayer->refuseConnect.load() != 0) {
            Fail(COMM_WL_ERROR_LOST);
            return;
        }
        // Stored before the connected state, so whoever sees that state reads the right AID.
        sLayer->ownAid.store(WmGet16(result, 10), std::memory_order_release);
        SetState(COMM_WL_CONNECTED);
        StartMp(sLayer->receiveSize, sLayer->sendSize);
        break;
    case WM_CODE_DISCONNECTED:
        Fail(COMM_WL_ERROR_LOST);
        break;
    // Steps on the way in or out that need no action here.
    case WM_CODE_CONNECT_START:
    case 8:
    case WM_CODE_DISCONNECTED_BY_SELF:
        break;
    default:
        SetState(COMM_WL_ERROR);
        break;
    }
}

u32 ScanNextChannel();

void EndScan();

// Only now is the layer idle again, which CommWireless_ConnectToParent waits for before it
// connects.
void OnScanEnded(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        RecordError(Code(result));
        return;
    }
    SetState(COMM_WL_IDLE);
    if (sLayer->connectWhenFound.load() != 0 && StartConnect() == 0) {
        SetState(COMM_WL_ERROR);
    }
}

void EndScan()
{
    if (WM_EndScan(OnScanEnded) != WM_RESULT_OPERATING) {
        SetState(COMM_WL_ERROR);
    }
}

void OnScanResult(void *result)
{
    // This is where a stop takes effect: RadioStopScan only changes the state, and the next scan
    // result notices it and ends the scan.
    if (State() != COMM_WL_SCANNING) {
        sLayer->connectWhenFound.store(0);
        EndScan();
        return;
    }
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail(Code(result));
        return;
    }
    // A result with this state neither files a parent nor moves on to another channel.
    if (StateCode(result) == 3) {
        return;
    }
    if (StateCode(result) == WM_CODE_PARENT_FOUND) {
        const WmNetworkDescription &parent = sLayer->parent;
        const u32 infoLength = WmGet16(result, 54);
        const u32 userLength = parent.bytes[WM_ND_USER_INFO_LENGTH];
        const u8 *info = parent.bytes + WM_ND_USER_INFO;
        CommWirelessBeaconFn beacon = sLayer->beacon.load();
        // The lengths are checked first because the group id needs more than 7 bytes of game info
        // and info[4] needs at least 5 user bytes. This callback comes before the group test, so
        // it sees other groups as well.
        if (beacon != nullptr && infoLength > 7 && userLength > 4) {
            beacon(WmGet32(result, 60), info[4]);
        }
        const u8 attribute = static_cast<const u8 *>(result)[67];
        // Both low attribute bits count: a value ending in binary 01 passes, while 00, 10 and 11
        // do not.
        if (infoLength > 7 && WmGet32(result, 60) == sLayer->groupId && (attribute & 3) == 1) {
            if (CommWirelessFoundFn found = sLayer->found.load()) {
                // Points at the buffer the next scan writes to, so the receiver has to copy the
                // description before it returns.
                found(&parent);
            }
            if (sLayer->connectWhenFound.load() != 0) {
                EndScan();
                return;
            }
        }
    }
    if (ScanNextChannel() == 0) {
        SetState(COMM_WL_ERROR);
    }
}

u32 ScanNextChannel()
{
    const u16 allowed = AllowedChannels();
    if (allowed == 0) {
        return 0;
    }
    if (sLayer->fixedChannel == 0) {
        // Every allowed channel in turn, from 1 again after the last.
        for (u32 tries = 0; tries < 16; tries++) {
            // scanChannel starts at 0, so the first try is channel 1. With 1, 6 and 11 allowed,
            // the search goes from 1 to 6, then to 11, and from there past 16 back to 1.
            sLayer->scanChannel = static_cast<u16>(sLayer->scanChannel >= 16 ? 1 : sLayer->scanChannel + 1);
            if ((allowed & 1u << (sLayer->scanChannel - 1)) != 0) {
                break;
            }
        }
    } else {
        sLayer->scanChannel = sLayer->fixedChannel;
    }
    sLayer->scan.buffer = &sLayer->parent;
    sLayer->scan.channel = sLayer->scanChannel;
    const u16 rc = WM_StartScan(OnScanResult, &sLayer->scan);
    if (rc != WM_RESULT_OPERATING) {
        RecordError(rc);
        return 0;
    }
    return 1;
}

void OnPortEvent(void *event)
{
    const auto *e = static_cast<const WmPortEvent *>(event);
    if (e->result != WM_RESULT_SUCCESS) {
        RecordError(e->result);
        return;
    }
    // Cleared callbacks are expected here: the port handler stays registered after the receiver is
    // set to null.
    CommWirelessReceiveFn receive = sLayer != nullptr ? sLayer->receive.load() : nullptr;
    if (receive == nullptr) {
        return;
    }
    if (e->state == WM_CODE_PORT_RECEIVE) {
        receive(e->aid, e->data, e->data != nullptr ? e->length : 0);
    } else if (e->state == WM_CODE_DISCONNECTED) {
        // A null pointer with length 0 tells the receiver that this AID has gone.
        receive(e->aid, nullptr, 0);
    }
}

// The completion gets 1 for a success and 0 for code 15. With any other code it is not called; the
// error is recorded and the state stays unchanged.
void OnDataSent(void *result)
{
    // Each frame carries its own completion as the request's argument.
    auto sent = reinterpret_cast<CommWirelessSentFn>(WmGetPointer(result, 48));
    const u16 code = Code(result);
    if (code == WM_RESULT_SUCCESS || code == 15) {
        if (sent != nullptr) {
            sent(code == WM_RESULT_SUCCESS ? 1 : 0);
        }
        return;
    }
    RecordError(code);
}

void BackToIdle(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail(Code(result));
        return;
    }
    SetState(COMM_WL_IDLE);
}

// The last resort for leaving any state. If even this request is refused, nothing would ever
// report back, so the layer is marked fatal.
void Reset()
{
    if (WM_Reset(BackToIdle) != WM_RESULT_OPERATING) {
        SetState(COMM_WL_FATAL);
    }
}

// Leaves a session in stages: the data exchange ends first, then the parent role or the
// connection, and then the layer is idle. The API id at the start of the result tells which stage
// has finished, and a failed stage falls back to a full reset.
void OnStepEnded(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        Reset();
        return;
    }
    switch (WmGet16(result, 0)) {
    case WM_API_END_MP:
        // A child leaves by naming its parent, AID 0.
        if ((sLayer->connectMode == 0 ? WM_EndParent(OnStepEnded) : WM_Disconnect(OnStepEnded, 0)) != WM_RESULT_OPERATING) {
            Reset();
        }
        break;
    default:
        SetState(COMM_WL_IDLE);
        break;
    }
}

void OnEnded(void *result)
{
    if (Code(result) != WM_RESULT_SUCCESS) {
        Fail(Code(result), COMM_WL_FATAL);
        return;
    }
    WVR_TerminateAsync([](void *, s32) {}, nullptr);
    // Has to be the last access to the layer, because CommWireless_StepIfActive may free its
    // memory as soon as it sees this state.
    SetState(COMM_WL_STOPPED);
}

// The radio-backed operations.
u32 RadioInit(void *buffer, u32 mode)
{
    auto address = reinterpret_cast<uintptr_t>(buffer);
    // Rounds up to 32 and leaves an aligned address alone: 0x1020 stays, 0x1021 becomes 0x1040.
    address = (address + 31) & ~uintptr_t { 31 };
    // Builds a zeroed layer in place, so a new init forgets the callbacks, group id and error of
    // the one before.
    sLayer = new (reinterpret_cast<void *>(address)) Layer {};
    sLayer->connected.store(1);
    // The limit is compared with a bitmap that includes the parent, so 8 means the parent and
    // seven children.
    sLayer->entryLimit = 8;
    sLayer->lowestBusy = 101;
    sLayer->serviceType = sServiceType;
    // Set before the request, because OnInitialized may store the idle state from the radio's
    // thread.
    SetState(COMM_WL_BUSY);
    const u16 rc = mode == 1 ? WM_Initialize(sLayer->work, OnInitialized, 2)
                             : WM_InitializeWithFlag(sLayer->work, OnInitialized, 2, 0);
    if (rc != WM_RESULT_OPERATING) {
        Fail(rc, COMM_WL_FATAL);
        return 0;
    }
    return 1;
}

u32 RadioGetState()
{
    return State();
}

u32 RadioGetError()
{
    return sLayer != nullptr ? sLayer->error.load() : 0;
}

u32 RadioGetOwnAid()
{
    return sLayer != nullptr ? sLayer->ownAid.load() : 0;
}

u32 RadioGetConnectedBitmap()
{
    return sLayer != nullptr ? sLayer->connected.load() : 0;
}

void RadioSetGroupId(u32 groupId)
{
    if (sLayer != nullptr) {
        sLayer->groupId = groupId;
    }
}

// Keeps the pointer only. The bytes are read when the parent's parameters are set, and later
// changes go through RadioUpdateGameInfo.
void RadioSetUserGameInfo(const void *info, u32 length)
{
    if (sLayer != nullptr) {
        sLayer->gameInfo = info;
        sLayer->gameInfoLength = length;
    }
}

void RadioSetServiceType(u32 serviceType)
{
    sServiceType = serviceType;
    if (sLayer != nullptr) {
        sLayer->serviceType = serviceType;
    }
}

void RadioSetReceiveCallback(CommWirelessReceiveFn callback, u32 port)
{
    if (sLayer == nullptr) {
        return;
    }
    sLayer->receive.store(callback);
    // A null callback registers nothing; OnPortEvent stays in place and ignores what arrives.
    if (callback != nullptr && WM_SetPortCallback(static_cast<u16>(port), OnPortEvent, nullptr) != WM_RESULT_SUCCESS) {
        SetState(COMM_WL_ERROR);
    }
}

void RadioSetChildJoined(CommWirelessAidFn callback)
{
    if (sLayer != nullptr) {
        sLayer->childJoined.store(callback);
    }
}

void RadioSetChildLeft(CommWirelessAidFn callback)
{
    if (sLayer != nullptr) {
        sLayer->childLeft.store(callback);
    }
}

void RadioSetBeacon(CommWirelessBeaconFn callback)
{
    if (sLayer != nullptr) {
        sLayer->beacon.store(callback);
    }
}

u32 RadioStartChannelMeasure()
{
    if (sLayer == nullptr) {
        return 0;
    }
    const u8 *mac = nullptr;
    u32 seed = System_GetFrameCounter();
    if (void *status = WM_GetStatus()) {
        mac = static_cast<const u8 *>(status) + WM_ST_OWN_MAC;
        // Adding the own MAC lets consoles with the same frame count and the same free channels
        // pick differently.
        seed += WmGet16(mac, 0) + WmGet16(mac, 2) + WmGet16(mac, 4);
    }
    sLayer->randomState = seed * 69069 + 12345;
    sLayer->chosenChannel = 0;
    // Results of an earlier measurement must go, or an old low value would keep newly measured
    // channels out.
    sLayer->lowestBusy = 101;
    sLayer->bestChannels = 0;
    SetState(COMM_WL_BUSY);
    const u32 rc = MeasureFrom(1);
    if (rc == COMM_WL_ERROR_NO_CHANNEL_LEFT) {
        Fail(COMM_WL_ERROR_NO_CHANNEL_LEFT);
        CommState_SetAuxFlag(1);
        return 0;
    }
    if (rc != WM_RESULT_OPERATING) {
        Fail(rc);
        return 0;
    }
    return 1;
}

u32 RadioChooseChannel()
{
    if (sLayer == nullptr) {
        return 0;
    }
    // Leaves the measured state, so that the per-frame step does not start the parent a second
    // time.
    SetState(COMM_WL_IDLE);
    sLayer->chosenChannel = static_cast<u16>(CommWireless_PickChannel(sLayer->bestChannels, &sLayer->randomState));
    return sLayer->chosenChannel;
}

// Only requests the parameters; OnParentParameterSet starts the parent when they are accepted. The
// game info and group id must have been set before.
u32 RadioStartParent(u32, u32 temporaryGroupId, u32 channel, u32 entryMax, u32 beaconPeriod, u32 entryFlag)
{
    if (sLayer == nullptr) {
        return 0;
    }
    Tune();
    sLayer->sendSize = kSendSizeParent;
    sLayer->receiveSize = kReceiveSizeParent;
    sLayer->connectMode = 0;
    // Beacons count from this parent's start.
    sLayer->beaconsSent.store(0, std::memory_order_release);
    SetState(COMM_WL_BUSY);
    WmParentParam &p = sLayer->param;
    p = {};
    p.userGameInfo = sLayer->gameInfo;
    p.userGameInfoLength = static_cast<u16>(sLayer->gameInfoLength);
    p.groupId = sLayer->groupId;
    p.instanceId = static_cast<u16>(temporaryGroupId);
    p.entryFlag = static_cast<u16>(entryFlag);
    p.maxChildren = static_cast<u16>(entryMax);
    p.beaconPeriod = static_cast<u16>(beaconPeriod);
    p.channel = static_cast<u16>(channel);
    p.parentMaxSize = COMM_PARENT_FRAME_SIZE;
    // With up to 4 children each may send relay-sized frames; from 5 on the own-frame size
    // applies.
    p.childMaxSize = static_cast<u16>(entryMax > 4 ? COMM_OWN_FRAME_SIZE : COMM_RELAY_FRAME_SIZE);
    const u16 rc = WM_SetParentParameter(OnParentParameterSet, &p);
    if (rc != WM_RESULT_OPERATING) {
        Fail(rc);
        return 0;
    }
    return 1;
}

u32 RadioStartScan(CommWirelessFoundFn found, const u16 *macFilter, u32 channel)
{
    if (sLayer == nullptr) {
        return 0;
    }
    // Must be set before the first scan starts, because OnScanResult ends the scan in any other
    // state.
    SetState(COMM_WL_SCANNING);
    sLayer->found.store(found);
    sLayer->fixedChannel = static_cast<u16>(channel);
    sLayer->scanChannel = 0;
    sLayer->connectWhenFound.store(0);
    sLayer->receiveSize = kReceiveSizeChild;
    sLayer->sendSize = kSendSizeChild;
    sLayer->connectMode = 1;
    std::memcpy(sLayer->scan.bssid, macFilter, 6);
    // Taken once here: later channels are scanned on the radio's thread.
    sLayer->scan.scanTime = static_cast<u16>(WM_GetJitteredScanPeriod() / 3);
    if (ScanNextChannel() == 0) {
        SetState(COMM_WL_ERROR);
        return 0;
    }
    return 1;
}

u32 RadioConnectTo(u32 mode, const WmNetworkDescription *parent)
{
    if (sLayer == nullptr || mode != 1 || parent == nullptr) {
        return 0;
    }
    Tune();
    sLayer->receiveSize = kReceiveSizeChild;
    sLayer->sendSize = kSendSizeChild;
    sLayer->connectMode = 1;
    SetState(COMM_WL_BUSY);
    // Copied because the caller's slot may change while the connection is being made. This is also
    // the scan buffer, so a scan must have ended before.
    sLayer->parent = *parent;
    return StartConnect();
}

// Asks only: the layer stays busy until the next scan result ends the scan and OnScanEnded makes
// it idle.
u32 RadioStopScan()
{
    if (State() != COMM_WL_SCANNING) {
        return 0;
    }
    SetState(COMM_WL_BUSY);
    return 1;
}

// Nothing to do when idle or stopped. A connected session is taken down in stages through
// OnStepEnded, while any other state is reset directly.
void RadioResetToIdle()
{
    const u32 state = State();
    if (sLayer == nullptr || state == COMM_WL_IDLE || state == COMM_WL_STOPPED) {
        return;
    }
    SetState(COMM_WL_BUSY);
    if (state == COMM_WL_CONNECTED) {
        if (WM_EndMP(OnStepEnded) != WM_RESULT_OPERATING) {
            Reset();
        }
        return;
    }
    Reset();
}

u32 RadioEnd()
{
    if (sLayer == nullptr) {
        return 0;
    }
    SetState(COMM_WL_BUSY);
    if (WM_End(OnEnded) != WM_RESULT_OPERATING) {
        SetState(COMM_WL_ERROR);
        return 0;
    }
    return 1;
}

u32 RadioUpdateGameInfo(const void *info, u32 length, u32 groupId, u32 temporaryGroupId)
{
    // Outside a session this returns the layer's state instead of a result code. Nothing is lost
    // by that, since a parent start hands over the game info itself.
    if (State() != COMM_WL_CONNECTED) {
        return State();
    }
    return WM_SetGameInfo(nullptr, info, static_cast<u16>(length), groupId, static_cast<u16>(temporaryGroupId), 1);
}

u32 RadioSendData(const void *data, u32 size, u32 port, CommWirelessSentFn completion)
{
    // Someone must be there to receive: a child has an AID other than 0, and a parent needs a
    // child bit. Bitmap 0x01 is refused, 0x03 passes.
    if (sLayer == nullptr || (sLayer->ownAid.load() == 0 && (sLayer->connected.load() & 0xFE) == 0)) {
        return 0;
    }
    // 1 means only that the frame was accepted; whether it went out is told later through
    // OnDataSent.
    return WM_SetMPDataToPort(OnDataSent, reinterpret_cast<void *>(completion), data, static_cast<u16>(size), kAllAids, static_cast<u16>(port), 2)
            == WM_RESULT_OPERATING
        ? 1
        : 0;
}

u32 RadioIsSendPending(const void *data)
{
    return WM_IsSendPending(data) != 0 ? 1 : 0;
}

void RadioSetMaxChildren(u32 limit)
{
    if (sLayer != nullptr) {
        sLayer->entryLimit = limit;
    }
}

// Entry flags and the count outlive no layer; without one they read 0.
void RadioSetEntryClosed(u32 closed)
{
    if (sLayer != nullptr) {
        sLayer->entryClosed.store(closed != 0 ? 1 : 0);
    }
}

u32 RadioIsEntryClosed()
{
    return sLayer != nullptr ? sLayer->entryClosed.load() : 0;
}

void RadioSetRefuseChildren(u32 refuse)
{
    if (sLayer != nullptr) {
        sLayer->refuseChildren.store(refuse != 0 ? 1 : 0);
    }
}

u32 RadioGetBeaconsSent()
{
    return sLayer != nullptr ? sLayer->beaconsSent.load(std::memory_order_acquire) : 0;
}

void RadioClearBeaconCount()
{
    if (sLayer != nullptr) {
        sLayer->beaconsSent.store(0, std::memory_order_release);
    }
}

// Filled by position, so the entries must keep the order of the fields in CommWirelessLayerOps.
// Several have the same signature, and swapping those would still compile.
const CommWirelessLayerOps kRadio = {
    RadioInit,
    RadioGetState,
    RadioGetError,
    RadioGetOwnAid,
    RadioGetConnectedBitmap,
    RadioSetGroupId,
    RadioSetUserGameInfo,
    RadioSetServiceType,
    RadioSetReceiveCallback,
    RadioSetChildJoined,
    RadioSetChildLeft,
    RadioSetBeacon,
    RadioStartChannelMeasure,
    RadioChooseChannel,
    RadioStartParent,
    RadioStartScan,
    RadioConnectTo,
    RadioStopScan,
    RadioResetToIdle,
    RadioEnd,
    RadioUpdateGameInfo,
    RadioSendData,
    RadioIsSendPending,
    RadioSetMaxChildren,
    RadioSetEntryClosed,
    RadioIsEntryClosed,
    RadioSetRefuseChildren,
    RadioGetBeaconsSent,
    RadioClearBeaconCount,
};

} // namespace

const CommWirelessLayerOps *CommWireless_GetRadioLayer()
{
    return &kRadio;
}

// Null brings the radio back. The table is not copied, so it must stay valid while it is in use.
void CommWireless_SetLayerOps(const CommWirelessLayerOps *ops)
{
    sOps = ops;
}

const CommWirelessLayerOps *CommWireless_GetLayerOps()
{
    return sOps != nullptr ? sOps : &kRadio;
}

// This operation may be missing from a replacement table, in which case the call does nothing.
// Basic ones such as getState are called without a check and must be there.
void CommWireless_SetMaxChildren(u32 limit)
{
    if (auto set = CommWireless_GetLayerOps()->setMaxChildren) {
        set(limit);
    }
}

void CommWireless_SetEntryClosed(u32 closed)
{
    if (auto set = CommWireless_GetLayerOps()->setEntryClosed) {
        set(closed);
    }
}

u32 CommWireless_IsEntryClosed()
{
    auto get = CommWireless_GetLayerOps()->isEntryClosed;
    return get != nullptr ? get() : 0;
}

void CommWireless_SetRefuseChildren(u32 refuse)
{
    if (auto set = CommWireless_GetLayerOps()->setRefuseChildren) {
        set(refuse);
    }
}

u32 CommWireless_HasSentBeacons()
{
    auto get = CommWireless_GetLayerOps()->getBeaconsSent;
    // Strictly more than the threshold; reaching it exactly still gives 0, as does a table without
    // the counter.
    return get != nullptr && get() > COMM_BEACONS_ENOUGH ? 1 : 0;
}

void CommWireless_ClearBeaconCount()
{
    if (auto clear = CommWireless_GetLayerOps()->clearBeaconCount) {
        clear();
    }
}

u32 CommWireless_GetLayerSize()
{
    return COMM_WIRELESS_LAYER_SIZE;
}

u32 CommWireless_GetState()
{
    return CommWireless_GetLayerOps()->getState();
}

u32 CommWireless_GetError()
{
    return CommWireless_GetLayerOps()->getError();
}

u32 CommWireless_GetOwnAid()
{
    return CommWireless_GetLayerOps()->getOwnAid();
}

u32 CommWireless_GetConnectedBitmap()
{
    return CommWireless_GetLayerOps()->getConnectedBitmap();
}

u32 CommWireless_CountConnected()
{
    // Includes bit 0, so a parent that is alone counts as 1.
    return static_cast<u32>(__builtin_popcount(CommWireless_GetConnectedBitmap()));
}

u32 CommWireless_SendData(const void *data, u32 size, u32 port, CommWirelessSentFn completion)
{
    return CommWireless_GetLayerOps()->sendData(data, size, port, completion);
}

u32 CommWireless_IsSendPending(const void *data)
{
    const CommWirelessLayerOps *ops = CommWireless_GetLayerOps();
    return ops->isSendPending != nullptr ? ops->isSendPending(data) : 0;
}

// Picks one of the equally quiet channels. An empty set gives 0 and a single channel gives its
// number; the random state moves on only when there is a real choice.
u32 CommWireless_PickChannel(u16 bestChannels, u32 *randomState)
{
    const u32 count = static_cast<u32>(__builtin_popcount(bestChannels));
    if (count < 2) {
        // The number of the highest set bit, counted from 1: 0x0020 has 26 leading zeros, and 32 -
        // 26 is channel 6.
        return bestChannels != 0 ? 32 - static_cast<u32>(__builtin_clz(bestChannels)) : 0;
    }
    *randomState = *randomState * 69069 + 12345;
    // Scales a byte to 0 .. count - 1. With 0x0420 the count is 2, and a byte of 200 gives 400 >>
    // 8 = 1, the second channel, 11. A byte below 128 gives channel 6.
    u32 n = (count * (*randomState & 0xFF)) >> 8;
    for (u32 channel = 1; channel <= 16; channel++) {
        if ((bestChannels & 1u << (channel - 1)) != 0 && n-- == 0) {
            return channel;
        }
    }
    return 0;
}

// The first four bytes must match what CommWireless_AcceptsChild tests, or a parent will turn the
// child away.
void CommWireless_BuildIdentity(u8 *identity, u32 serviceType)
{
    std::memset(identity, 0, COMM_IDENTITY_SIZE);
    identity[0] = static_cast<u8>(serviceType);
    identity[1] = 'X';
    identity[2] = 'W';
    identity[3] = 0;
}

u32 CommWireless_AcceptsChild(const u8 *identity, u32 serviceType, u32 connectedBitmap, u32 entryLimit,
    u32 entryClosed, u32 refuseChildren)
{
    // connectedBitmap includes the parent: 0x001F holds five players, so an entryLimit of 5
    // refuses the next child.
    if (entryClosed != 0 || refuseChildren != 0 || static_cast<u32>(__builtin_popcount(connectedBitmap)) >= entryLimit) {
        return 0;
    }
    // The service must be the same as the parent's. Mixable services get no exception here, unlike
    // in the scan filter.
    return identity[0] == serviceType && identity[1] == 'X' && identity[2] == 'W' && identity[3] == 0 ? 1 : 0;
}
