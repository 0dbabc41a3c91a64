/*
 * Keeps the library's single instance: it divides a caller-supplied work buffer into regions,
 * passes requests to the co-processor through the PXI FIFO and turns the results into callbacks.
 * WMi_SendRequest and WMi_SendRequestRecord fill one of ten static buffers and Post sends its
 * address; a result enters at WMi_OnResult, and Dispatch picks the callback by API id from slots
 * inside the work buffer. WMi_InitCore has to run first. The work pointer is the state shared by
 * both directions: Release clears it, and the result path reads it again after running callbacks,
 * because one of them may have ended the library.
 */
#include "wm/wm_internal.h"

#include "mi/mi_dma.h"
#include "os/os_message.h"
#include "os/os_system.h"
#include "pxi/pxi_fifo.h"
#include "reg/reg_system_work.h"
#include "sim/sim_pxi.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRequestCount = 10;
// Region offsets for the smaller scan-only buffer. They leave 1536 bytes for the co-processor
// region (320 to 1856), 768 for the status record and 512 for the reserved part.
constexpr u32 kScanOnlyCoprocessor = 320;
constexpr u32 kScanOnlyStatus = 1856;
constexpr u32 kScanOnlyReserved = 2624;
constexpr u32 kScanOnlyResult = 3136;

// The library record's fields.
enum LibraryField : u32 {
    LIB_REGION = 0,
    LIB_STATUS = 8,
    LIB_RESERVED = 24,
    LIB_RESULT = 32,
    LIB_DMA = 40,
    LIB_SCAN_ONLY = 42,
    // One eight-byte slot per API id, so id 3 sits at 48 + 24 = 72. There is room for 44 slots
    // before LIB_INDICATION; a larger table would run into it.
    LIB_CALLBACKS = 48,
    LIB_INDICATION = 400,
    // Sixteen callback slots, followed by sixteen argument slots at the same index: port 2 uses
    // 408 + 16 = 424 and 536 + 16 = 552.
    LIB_PORT_CALLBACKS = 408,
    LIB_PORT_ARGUMENTS = 536,
    // wm_operations.cpp clears this field and the next by their plain offsets 664 and 668, so
    // moving either means changing both places.
    LIB_CONNECTED = 664,
    LIB_OWN_AID = 668,
};

struct WmLibrary {
    std::atomic<bool> initialised { false };
    std::atomic<u8 *> work { nullptr };
    alignas(32) u8 requests[kRequestCount][WM_REQUEST_SIZE] {};
    OsMessage freeSlots[kRequestCount] {};
    // Holds the request buffers in the order they were sent, those still in use by the
    // co-processor included. Being in the queue therefore doesn't mean free; the processed mark in
    // the buffer decides.
    OsMessageQueue freeQueue {};
    // WM_SetGameInfo sends the address of this copy, so the caller's own bytes needn't outlive the
    // call.
    alignas(4) u8 gameInfo[WM_GAME_INFO_MAX] {};
    WmPortEvent portEvent {};
    // The data a port-send request in each buffer carries (null for other
    // requests), so that its sender can tell whether it is still unread.
    std::atomic<const void *> sendData[kRequestCount] {};
};

WmLibrary sLibrary;

// The word is part of the system work area, so changes to it go through an atomic view of the
// memory in place.
std::atomic_ref<u16> BusyWord()
{
    return std::atomic_ref<u16>(OS_GetSystemWork()->wmResultBusy);
}

// Clears bit 0 and leaves the other fifteen bits alone. The release order makes sure that whatever
// the callbacks did with the result is finished before the bit is seen clear.
void ReleaseResultBuffer()
{
    BusyWord().fetch_and(static_cast<u16>(~1u), std::memory_order_release);
}

// Callback slots are set on the game's thread and read on "PXI7to9".
void *LoadSlot(u8 *work, u32 offset)
{
    return std::atomic_ref<void *>(*reinterpret_cast<void **>(work + offset)).load(std::memory_order_acquire);
}

void StoreSlot(u8 *work, u32 offset, const void *value)
{
    std::atomic_ref<void *>(*reinterpret_cast<void **>(work + offset))
        .store(const_cast<void *>(value), std::memory_order_release);
}

WmCallback LoadCallback(u8 *work, u32 offset)
{
    return reinterpret_cast<WmCallback>(LoadSlot(work, offset));
}

// Takes the handler away before the work pointer, and clears the initialised flag last, so that
// WMi_InitCore can't pass its first check while the old instance is still being taken down. The
// work buffer goes back to the caller with its contents untouched.
void Release()
{
    ReleaseResultBuffer();
    PXI_SetMainCallback(WM_PXI_TAG, nullptr);
    sLibrary.work = nullptr;
    sLibrary.initialised = false;
}

// Looks at the head of the queue only, which is the buffer sent longest ago. While that one is
// unprocessed the answer is null, even if a later buffer is already done. Callers report null as
// WM_RESULT_FIFO_ERROR.
u8 *TakeRequestBuffer()
{
    OsMessage message = nullptr;
    if (OS_ReceiveMessage(&sLibrary.freeQueue, &message, OS_MESSAGE_NONBLOCKING) == 0) {
        return nullptr;
    }
    u8 *buffer = static_cast<u8 *>(message);
    if (!WmIsProcessed(buffer)) {
        // Still the co-processor's: back to the head, to be looked at first.
        OS_JamMessage(&sLibrary.freeQueue, message, OS_MESSAGE_NONBLOCKING);
        return nullptr;
    }
    return buffer;
}

// Sends the buffer's address, not its contents, and queues the buffer again at once, at the tail.
// The co-processor may still be reading it then; TakeRequestBuffer holds it back until it is
// marked.
u16 Post(u8 *buffer)
{
    s32 sent = PXI_SendToSecondary(WM_PXI_TAG, reinterpret_cast<u64>(buffer), 0);
    if (sent != 0) {
        // Never reached the co-processor: free again, or the buffer would
        // wait at the head of the queue for a mark that never comes.
        WmMarkProcessed(buffer, WmGet16(buffer, 0));
    }
    OS_SendMessage(&sLibrary.freeQueue, buffer, OS_MESSAGE_NONBLOCKING);
    return sent == 0 ? WM_RESULT_OPERATING : WM_RESULT_FIFO_ERROR;
}

void Drop(const char *what, u32 value)
{
    std::printf("WM: %s %u dropped\n", what, value);
    std::fflush(stdout);
}

// A result of id 8 or 12 that connects or disconnects a player reaches
// every registered port as a notification.
void NotifyPorts(u8 *work, const u8 *result, u16 apiId, u16 stateCode)
{
    // The two result kinds keep the same facts at different offsets. At a parent, aid is the child
    // concerned and the own AID is 0; at a child, aid is 0 for the parent and the own AID comes
    // from the result.
    u16 aid;
    u16 ownAid;
    const u8 *mac;
    const u8 *identity;
    u16 reason;
    u16 parentSize;
    u16 childSize;
    if (apiId == WM_API_START_PARENT) {
        aid = WmGet16(result, 16);
        ownAid = 0;
        mac = result + 10;
        identity = result + 20;
        reason = WmGet16(result, 18);
        parentSize = WmGet16(result, 44);
        childSize = WmGet16(result, 46);
    } else {
        aid = 0;
        ownAid = WmGet16(result, 10);
        mac = result + 16;
        identity = nullptr;
        reason = WmGet16(result, 12);
        parentSize = WmGet16(result, 22);
        childSize = WmGet16(result, 24);
    }
    // One bit per AID. With bitmap 0x0002, a connection of AID 3 gives 0x000A, and its
    // disconnection gives 0x0002 again. The shift relies on Dispatch having turned away an AID
    // above WM_AID_MAX.
    u32 connected = WmLoad32(work, LIB_CONNECTED);
    if (stateCode == WM_CODE_CONNECTED) {
        connected |= 1u << aid;
    } else {
        connected &= ~(1u << aid);
    }
    // Stored before the ports are called, so a port callback that asks for
    // WM_GetConnectedAidBitmap or WM_GetOwnAid gets the new values.
    WmStore32(work, LIB_CONNECTED, connected);
    WmStore16(work, LIB_OWN_AID, ownAid);

    WmPortEvent &event = sLibrary.portEvent;
    // The event object is reused, so it is cleared first; otherwise a result without an identity
    // would show the previous player's.
    event = {};
    event.apiId = WM_API_PORT_RECEIVE;
    event.result = WM_RESULT_SUCCESS;
    event.state = stateCode;
    event.aid = aid;
    event.ownAid = ownAid;
    event.connectedAidBitmap = static_cast<u16>(connected);
    event.marker = 0xFFFF;
    event.reason = reason;
    std::memcpy(event.mac, mac, 6);
    if (identity != nullptr) {
        std::memcpy(event.identity, identity, WM_IDENTITY_SIZE);
    }
    // The sizes are seen from this side: what a parent sends is what a child receives, so the two
    // swap when the own AID isn't 0.
    event.maxSendSize = ownAid == 0 ? parentSize : childSize;
    event.maxReceiveSize = ownAid == 0 ? childSize : parentSize;
    for (u16 port = 0; port < WM_PORT_COUNT; port++) {
        WmCallback callback = LoadCallback(work, LIB_PORT_CALLBACKS + 8 * port);
        if (callback == nullptr) {
            continue;
        }
        event.port = port;
        event.argument = LoadSlot(work, LIB_PORT_ARGUMENTS + 8 * port);
        callback(&event);
        // A port callback may end the library.
        if (sLibrary.work.load() != work) {
            return;
        }
    }
}

bool ChangesConnection(u16 stateCode)
{
    return stateCode == WM_CODE_CONNECTED || stateCode == WM_CODE_DISCONNECTED
        || stateCode == WM_CODE_DISCONNECTED_BY_SELF;
}

// The AID a connection result names: the child's at a parent (+16), the
// own one at a child (+10); both index 16-entry tables.
u16 ConnectionAid(const u8 *result, u16 apiId)
{
    return WmGet16(result, apiId == WM_API_START_PARENT ? 16 : 10);
}

// The accepted codes differ by role: a disconnection by oneself is known for a connect result but
// not for a parent's, and the beacon and MP codes the other way round.
bool IsKnownStateCode(u16 apiId, u16 stateCode)
{
    if (apiId == WM_API_START_PARENT) {
        return stateCode == WM_CODE_PARENT_START || stateCode == WM_CODE_BEACON_SENT
            || stateCode == WM_CODE_CONNECTED || stateCode == WM_CODE_DISCONNECTED
            || stateCode == WM_CODE_MP_END_IND || stateCode == WM_CODE_MP_IND;
    }
    return stateCode == WM_CODE_CONNECT_START || stateCode == WM_CODE_CONNECTED
        || stateCode == WM_CODE_DISCONNECTED || stateCode == WM_CODE_DISCONNECTED_BY_SELF;
}

// Returns false when the library was released on the way.
bool Dispatch(u8 *work, u8 *result)
{
    // Returning true hands the result back to WMi_OnResult for release, and that includes results
    // dropped here or left without a callback, so that an unusable one doesn't keep its buffer
    // occupied.
    u16 apiId = WmGet16(result, 0);
    switch (apiId) {
    case WM_API_INDICATION:
        if (WmCallback callback = LoadCallback(work, LIB_INDICATION)) {
            callback(result);
        }
        return true;
    case WM_API_PORT_RECEIVE: {
        u16 port = WmGet16(result, 6);
        // The port comes from the result and forms the slot's offset, so it is checked before any
        // slot is read.
        if (port >= WM_PORT_COUNT) {
            Drop("result for port", port);
            return true;
        }
        if (WmCallback callback = LoadCallback(work, LIB_PORT_CALLBACKS + 8 * port)) {
            // The argument and the connection bitmap are known on this side only; they are written
            // into the result before the callback sees it.
            WmSetPointer(result, 40, LoadSlot(work, LIB_PORT_ARGUMENTS + 8 * port));
            WmSet16(result, 50, WmLoad32(work, LIB_CONNECTED));
            callback(result);
        }
        return true;
    }
    case WM_API_PORT_SEND: {
        // The sender gets the id it made the request with. Its callback travels in the result at
        // +40 instead of the table, so sends in flight together can each have their own.
        WmSet16(result, 0, WM_API_SET_MP_DATA);
        if (WmCallback callback = reinterpret_cast<WmCallback>(WmGetPointer(result, 40))) {
            callback(result);
        }
        return true;
    }
    default:
        break;
    }
    if (apiId >= WM_CALLBACK_COUNT) {
        std::printf("ARM9: no callback function\n");
        std::fflush(stdout);
        return true;
    }
    // Read before Release, which gives up the work buffer that holds the slot.
    WmCallback callback = LoadCallback(work, LIB_CALLBACKS + 8 * apiId);
    if (apiId == WM_API_END && WmGet16(result, 2) == WM_RESULT_SUCCESS) {
        // The library is already down when the callback for a successful end runs, so that
        // callback may initialise it again. An end that failed takes the ordinary path below and
        // leaves the library up.
        Release();
        if (callback != nullptr) {
            callback(result);
        }
        return false;
    }
    bool connection = apiId == WM_API_START_PARENT || apiId == WM_API_START_CONNECT;
    u16 stateCode = connection ? WmGet16(result, 8) : 0;
    if (connection && !IsKnownStateCode(apiId, stateCode)) {
        Drop("unknown state code", stateCode);
        return true;
    }
    // This must precede both the callback and NotifyPorts, which shifts by the AID.
    if (connection && ChangesConnection(stateCode) && ConnectionAid(result, apiId) > WM_AID_MAX) {
        Drop("connection result for AID", ConnectionAid(result, apiId));
        return true;
    }
    if (callback != nullptr) {
        // The request's own callback runs before the ports, and before NotifyPorts updates the
        // stored bitmap and own AID, so here those getters still give the old values.
        callback(result);
    }
    if (sLibrary.work.load() != work) {
        return false;
    }
    if (connection && ChangesConnection(stateCode)) {
        NotifyPorts(work, result, apiId, stateCode);
    }
    return sLibrary.work.load() == work;
}

} // namespace

u8 *WMi_GetStatusRecord()
{
    u8 *work = sLibrary.work.load();
    return work != nullptr ? static_cast<u8 *>(WmGetPointer(work, LIB_STATUS)) : nullptr;
}

u8 *WMi_GetCoprocessorRegion()
{
    u8 *work = sLibrary.work.load();
    return work != nullptr ? static_cast<u8 *>(WmGetPointer(work, LIB_REGION)) : nullptr;
}

u8 *WMi_GetResultBuffer()
{
    u8 *work = sLibrary.work.load();
    return work != nullptr ? static_cast<u8 *>(WmGetPointer(work, LIB_RESULT)) : nullptr;
}

// Without a work buffer this answers WM_STATE_READY, so the state alone doesn't prove that the
// library is initialised; WM_Finish tests the flag as well.
u16 WMi_GetState()
{
    u8 *status = WMi_GetStatusRecord();
    return status != nullptr ? WmLoad16(status, WM_ST_STATE) : static_cast<u16>(WM_STATE_READY);
}

u8 *WMi_GetGameInfoArea()
{
    return sLibrary.gameInfo;
}

// The buffer must hold at least size bytes and belongs to the library until Release. The size also
// picks the layout: exactly WM_SCAN_ONLY_BUFFER_SIZE gives the scan-only offsets, anything else
// the full ones.
u16 WMi_InitCore(void *workBuffer, u16 dmaChannel, u32 size)
{
    if (sLibrary.initialised) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    // The low five address bits must be zero: an address ending in 0x40 passes, one ending in 0x50
    // doesn't.
    if (workBuffer == nullptr || dmaChannel > 3 || (reinterpret_cast<uintptr_t>(workBuffer) & 31) != 0) {
        return WM_RESULT_INVALID_PARAM;
    }
    PXI_Init();
    u8 *work = static_cast<u8 *>(workBuffer);
    // The zero fill also empties the callback slots, which Dispatch takes as nothing registered.
    MI_DmaFill32(dmaChannel, work, 0, size);
    bool scanOnly = size == WM_SCAN_ONLY_BUFFER_SIZE;
    WmSetPointer(work, LIB_REGION, work + (scanOnly ? kScanOnlyCoprocessor : WM_COPROCESSOR_OFFSET));
    WmSetPointer(work, LIB_STATUS, work + (scanOnly ? kScanOnlyStatus : WM_STATUS_OFFSET));
    WmSetPointer(work, LIB_RESERVED, work + (scanOnly ? kScanOnlyReserved : WM_RESERVED_OFFSET));
    WmSetPointer(work, LIB_RESULT, work + (scanOnly ? kScanOnlyResult : WM_RESULT_OFFSET));
    ReleaseResultBuffer();
    WmSet16(work, LIB_DMA, dmaChannel);
    WmSet16(work, LIB_SCAN_ONLY, scanOnly ? 1 : 0);
    OS_InitMessageQueue(&sLibrary.freeQueue, sLibrary.freeSlots, kRequestCount);
    for (u8 *request : sLibrary.requests) {
        // Without this mark TakeRequestBuffer would regard a fresh buffer as still in use and
        // refuse every request.
        WmMarkProcessed(request, 0);
        OS_SendMessage(&sLibrary.freeQueue, request, OS_MESSAGE_NONBLOCKING);
    }
    // The pointer is set before the handler is installed, since WMi_OnResult discards a result
    // that finds no work buffer. The flag follows last and opens the public calls.
    sLibrary.work = work;
    PXI_SetMainCallback(WM_PXI_TAG, WMi_OnResult);
    sLibrary.initialised = true;
    return WM_RESULT_SUCCESS;
}

u16 WM_Init(void *workBuffer, u16 dmaChannel)
{
    return WMi_InitCore(workBuffer, dmaChannel, WM_WORK_BUFFER_SIZE);
}

u16 WM_InitForScanOnly(void *workBuffer, u16 dmaChannel)
{
    return WMi_InitCore(workBuffer, dmaChannel, WM_SCAN_ONLY_BUFFER_SIZE);
}

// Ends the library at once, with no request and no callback, and only from WM_STATE_READY; WM_End
// is the way out of WM_STATE_IDLE.
u16 WM_Finish()
{
    if (!sLibrary.initialised || WMi_GetState() != WM_STATE_READY) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    Release();
    return WM_RESULT_SUCCESS;
}

// There is one slot per API id, so a new registration replaces the callback of an earlier request
// of the same id, even one still awaiting its result. Null empties the slot.
void WMi_SetCallback(u16 apiId, WmCallback callback)
{
    u8 *work = sLibrary.work.load();
    if (work != nullptr && apiId < WM_CALLBACK_COUNT) {
        StoreSlot(work, LIB_CALLBACKS + 8 * apiId, reinterpret_cast<void *>(callback));
    }
}

u16 WMi_SendRequest(u16 apiId, int count, const u64 *words)
{
    u8 *buffer = TakeRequestBuffer();
    if (buffer == nullptr) {
        return WM_RESULT_FIFO_ERROR;
    }
    std::memset(buffer + 2, 0, WM_REQUEST_SIZE - 2);
    // A count outside 0 to 63 is clamped. Word i goes to byte 8 + 8i, so the 63rd ends at byte
    // 512.
    int n = count < 0 ? 0 : (count > 63 ? 63 : count);
    for (int i = 0; i < n; i++) {
        WmSet64(buffer, static_cast<u32>(8 + 8 * i), words[i]);
    }
    // The distance from the first buffer gives the index: a buffer three sizes in is slot 3.
    const auto slot = static_cast<size_t>(buffer - sLibrary.requests[0]) / WM_REQUEST_SIZE;
    if (slot < kRequestCount) {
        const void *data = apiId == WM_API_SET_MP_DATA && n >= 1 ? reinterpret_cast<const void *>(words[0]) : nullptr;
        sLibrary.sendData[slot].store(data, std::memory_order_release);
    }
    // The id is written last, when the words and the sendData entry are complete.
    WmSetApiId(buffer, apiId);
    return Post(buffer);
}

s32 WM_IsSendPending(const void *data)
{
    if (data == nullptr) {
        return 0;
    }
    for (int i = 0; i < kRequestCount; i++) {
        // Both tests are needed: an entry keeps its pointer after the send is processed, until the
        // buffer is used again.
        if (sLibrary.sendData[i].load(std::memory_order_acquire) == data && !WmIsProcessed(sLibrary.requests[i])) {
            return 1;
        }
    }
    return 0;
}

// The record starts with its API id, so two bytes is the shortest valid length. The contents are
// copied, and the caller may drop the record on return; a 24-byte record has 22 bytes copied here
// and its id written separately.
u16 WMi_SendRequestRecord(const void *record, u32 length)
{
    if (record == nullptr || length < 2 || length > WM_REQUEST_SIZE) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 *buffer = TakeRequestBuffer();
    if (buffer == nullptr) {
        return WM_RESULT_FIFO_ERROR;
    }
    std::memset(buffer + 2, 0, WM_REQUEST_SIZE - 2);
    std::memcpy(buffer + 2, static_cast<const u8 *>(record) + 2, length - 2);
    const auto slot = static_cast<size_t>(buffer - sLibrary.requests[0]) / WM_REQUEST_SIZE;
    if (slot < kRequestCount) {
        // Overwrites the pointer of an earlier send in this buffer, which WM_IsSendPending would
        // otherwise report as pending again.
        sLibrary.sendData[slot].store(nullptr, std::memory_order_release);
    }
    WmSetApiId(buffer, WmGet16(record, 0));
    return Post(buffer);
}

void *WMi_GetLibrary()
{
    return sLibrary.work.load();
}

u16 WMi_CheckInitialized()
{
    return sLibrary.initialised ? WM_RESULT_SUCCESS : WM_RESULT_ILLEGAL_STATE;
}

u16 WMi_CheckIdleOrLater()
{
    if (!sLibrary.initialised) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    u16 state = WMi_GetState();
    return state == WM_STATE_READY || state == WM_STATE_STOP ? WM_RESULT_ILLEGAL_STATE : WM_RESULT_SUCCESS;
}

u16 WMi_CheckStateAnyOf(std::initializer_list<u16> states)
{
    if (!sLibrary.initialised) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    u16 state = WMi_GetState();
    for (u16 s : states) {
        if (s == state) {
            return WM_RESULT_SUCCESS;
        }
    }
    return WM_RESULT_ILLEGAL_STATE;
}

// data is the address of the result. A message with a non-zero word is ignored and leaves the busy
// bit as it is.
void WMi_OnResult(u32 tag, u64 data, u32 word)
{
    if (word != 0) {
        return;
    }
    u8 *result = reinterpret_cast<u8 *>(data);
    u8 *work = sLibrary.work.load();
    if (result == nullptr || work == nullptr) {
        ReleaseResultBuffer();
        return;
    }
    // Decided before Dispatch, because a callback may end the library and with it the use of the
    // work buffer.
    bool resultBuffer = result == WmGetPointer(work, LIB_RESULT);
    // False means that Release has run and already cleared the busy bit; the result must not be
    // touched any more.
    if (!Dispatch(work, result)) {
        return;
    }
    ReleaseResultBuffer();
    if (!resultBuffer) {
        // A result outside the result buffer is given back through its processed mark, the mark
        // TakeRequestBuffer waits for.
        WmMarkProcessed(result, WmGet16(result, 0));
    }
}

// Hands out the live record, which can change while it is read; WM_ReadStatus makes a copy.
void *WM_GetStatus()
{
    return sLibrary.initialised ? WMi_GetStatusRecord() : nullptr;
}

u16 WM_GetOwnAid()
{
    u8 *work = sLibrary.work.load();
    return work != nullptr ? WmLoad16(work, LIB_OWN_AID) : 0;
}

u16 WM_GetConnectedAidBitmap()
{
    u8 *work = sLibrary.work.load();
    return work != nullptr ? static_cast<u16>(WmLoad32(work, LIB_CONNECTED)) : 0;
}

s32 WM_IsMPActive()
{
    u8 *status = WMi_GetStatusRecord();
    return status != nullptr && WmLoad32(status, WM_ST_MP_ACTIVE) != 0 ? 1 : 0;
}

u16 WM_GetPendingBitmap()
{
    u8 *status = WMi_GetStatusRecord();
    return status != nullptr ? WmLoad16(status, WM_ST_PENDING) : 0;
}

u16 WM_ReadStatus(void *out)
{
    if (out == nullptr) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 *status = WMi_GetStatusRecord();
    if (!sLibrary.initialised || status == nullptr) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    // The whole record is copied, so out needs room for WM_STATUS_SIZE bytes.
    std::memcpy(out, status, WM_STATUS_SIZE);
    return WM_RESULT_SUCCESS;
}

u16 WM_SetIndicationCallback(WmCallback callback)
{
    u8 *work = sLibrary.work.load();
    if (!sLibrary.initialised || work == nullptr) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    StoreSlot(work, LIB_INDICATION, reinterpret_cast<void *>(callback));
    return WM_RESULT_SUCCESS;
}

// Calls the new callback once, before returning and on the caller's thread, with a
// WM_CODE_PORT_INIT event that tells it the current links. A null callback unregisters the port
// and gets no event.
u16 WM_SetPortCallback(u16 port, WmCallback callback, void *argument)
{
    u8 *work = sLibrary.work.load();
    if (!sLibrary.initialised || work == nullptr) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    if (port >= WM_PORT_COUNT) {
        return WM_RESULT_INVALID_PARAM;
    }
    // The argument goes in first, so a result that finds the new callback also finds its argument.
    StoreSlot(work, LIB_PORT_ARGUMENTS + 8 * port, argument);
    StoreSlot(work, LIB_PORT_CALLBACKS + 8 * port, reinterpret_cast<void *>(callback));
    if (callback != nullptr) {
        // A local event, because NotifyPorts may be filling the shared one on the other thread at
        // this moment.
        WmPortEvent event {};
        event.apiId = WM_API_PORT_RECEIVE;
        event.result = WM_RESULT_SUCCESS;
        event.state = WM_CODE_PORT_INIT;
        event.port = port;
        // The system's own address: the status record's copy is written by
        // the co-processor, possibly while its initialisation is still under way.
        OS_GetMacAddress(event.mac);
        event.marker = 0xFFFF;
        event.argument = argument;
        event.ownAid = WmLoad16(work, LIB_OWN_AID);
        event.connectedAidBitmap = static_cast<u16>(WmLoad32(work, LIB_CONNECTED));
        callback(&event);
    }
    return WM_RESULT_SUCCESS;
}
