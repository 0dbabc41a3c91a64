// The wireless connection manager's phases, request chains and lists (wcm.h).
#include "wcm.h"

#include "os/os_alarm.h"
#include "os/os_tick.h"
#include "wm/wm.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

constexpr u32 kWmWorkSize = 7680;
constexpr u32 kFrameCopy = 1568;
// One area of the work memory serves two users: the scan descriptions during a search and the data
// buffer once a link starts. A connect is accepted in phase IDLE alone, after the search chain has
// ended, so the two uses do not meet.
constexpr u32 kScanBufferOffset = 10240;
constexpr u32 kScanBufferSize = 1024;
constexpr u16 kRequestAccepted = WM_RESULT_OPERATING;
constexpr u16 kRequestBusy = WM_RESULT_FIFO_ERROR;
constexpr u32 kBssBssid = 4;
constexpr u32 kBssSsidLength = 10;
constexpr u32 kBssSsid = 12;
constexpr u32 kBssCapability = 44;
constexpr u32 kBssGameInfo = 60;
constexpr u32 kBssLinkWord = 2;
constexpr u32 kBssRates = 48;
constexpr u32 kBssBasicRates = 46;

// The manager's whole state for one WCM_Init to WCM_Finish run. It lives in the caller's work
// area, directly behind the wm library's 7,680 bytes, so pointers handed out into it (the BSSID,
// the network name) end with WCM_Finish.
struct WcmContext {
    u8 sendBuffer[WCM_SEND_FRAME_MAX];
    u8 bss[WCM_BSS_SIZE];
    u8 wepKey[80];
    u8 wepMode;
    u8 wepKeyIndex;
    u32 phase;
    // Channels sit in bits 1 to 13; bits 16 to 23 form four two-bit groups, whose upper bit says
    // that the group is given. WCM_MergeOptionWord keeps this form.
    u32 options;
    u16 scanTime;
    u8 listLock;
    // Set while a reset is outstanding and cleared by WCMi_ResetCallback. It keeps a second reset
    // from being requested and makes sends and the network name unavailable meanwhile.
    u8 resetting;
    u32 dmaChannel;
    u8 *list;
    u32 listSize;
    u32 listMode;
    WcmNoticeCallback notice;
    // The kind the next notice will carry. A request sets it once its first radio call is
    // accepted, and Notify takes it and sets it back to 0.
    u16 pendingKind;
    u16 associationId;
    u32 scanPasses;
    WmScanExParam scan;
    // Carries the reason of a refused connect across the reset that follows, since the reset's own
    // record does not hold it.
    u16 refusalReason;
};
// The context must end before the scan buffer begins, which leaves it 10240 - 7680 = 2,560 bytes.
// A field that breaks this limit has to move the buffer as well.
static_assert(kWmWorkSize + sizeof(WcmContext) <= kScanBufferOffset);
// The buffer area is checked against its larger use, the 1,568-byte data buffer rather than the
// 1,024-byte scan buffer: 10240 + 1568 = 11,808, within 12,848.
static_assert(kScanBufferOffset + 1568 <= WCM_WORK_SIZE);

u16 WmLibraryState()
{
    // Without a status area the library counts as READY, which leads WCM_RequestShutdown straight
    // to finish instead of a power-off or reset.
    void *status = WM_GetStatus();
    return status != nullptr ? WmLoad16(status, WM_ST_STATE) : static_cast<u16>(WM_STATE_READY);
}

u16 WmSetIndication(WcmRadioCallback callback)
{
    return WM_SetIndicationCallback(callback);
}

u16 WmSetLifeTimes(WcmRadioCallback callback, u16 a, u16 b, u16 c, u16 d)
{
    return WM_SetTimeoutValues(callback, a, b, c, d);
}

u16 WmSetOptionFlag(WcmRadioCallback callback, u16 flag)
{
    return WM_SetBeaconIndication(callback, flag);
}

u16 WmSetWepKey(WcmRadioCallback callback, u16 mode, u16 keyIndex, const u8 *keyArea)
{
    // The key area comes as bytes, while the library takes 16-bit units, so the 80 bytes are
    // copied into 40 aligned ones. The copy is static and outlives this call; the next call
    // overwrites it.
    alignas(2) static u16 key[40];
    std::memcpy(key, keyArea, sizeof key);
    return WM_SetKeyEx(callback, mode, keyIndex, key);
}

u16 WmConnect(WcmRadioCallback callback, const u8 *bss, u16 flag1, u16 flag2)
{
    return WM_StartConnect(callback, reinterpret_cast<const WmNetworkDescription *>(bss), nullptr, flag1, flag2);
}

u16 WmStartData(WcmRadioCallback callback, void *buffer, u16 length)
{
    return WM_BeginInfrastructureLink(callback, buffer, length);
}

u16 WmEndData(WcmRadioCallback callback)
{
    return WM_EndMP(callback);
}

u16 WmSendData(WcmRadioCallback callback, const u8 *destination, const u8 *data, u16 length)
{
    return WM_SendInfrastructureFrame(callback, destination, data, length);
}

// The initialisers are matched by position, so their order must follow the members of WcmRadio.
// Several members share a signature, and swapping two of those would still compile.
const WcmRadio kWmRadio = {
    WM_Init, WM_Finish, WM_GetAllowedChannels, WmLibraryState, WmSetIndication, WM_Enable, WM_Disable,
    WM_PowerOn, WM_PowerOff, WM_Reset, WM_StartScanEx, WM_EndScan, WmSetLifeTimes, WmSetOptionFlag, WmSetWepKey,
    WmConnect, WmStartData, WmEndData, WM_Disconnect, WmSendData,
};

// Recursive because notice callbacks run with it held and may call the manager again, and because
// public functions call each other. Where locks nest, this one is taken after sSendLock and before
// sSendDoneLock.
std::recursive_mutex sLock;
u8 *sWork;
// Set and cleared together with sWork. Null means that no work area is lent, and handlers that
// arrive then must return without touching the context.
WcmContext *sContext;
const WcmRadio *sRadio = &kWmRadio;
u8 sSamples[16];
std::atomic<WcmDataFrameHook> sDataFrameHook;
std::atomic<u8> sSampleCount;

// 70 seconds. The alarm only keeps time while connected: no frame is sent
// at its expiry, which re-arms it (a periodic alarm) until the phase leaves 9.
constexpr u64 kKeepAliveTicks = 36655937;
OsAlarm sKeepAlive;
std::atomic<u32> sKeepAliveExpiries;

// Data-frame sends: one sender at a time, woken by the completion. Kept
// for the whole run, outside the work area.
std::mutex sSendLock;
std::mutex sSendDoneLock;
std::condition_variable sSendDone;
// This flag and the result below are guarded by sSendDoneLock, not by sLock, so that a waiting
// sender does not hold up the manager.
bool sSendPending;
s32 sSendResult;

void KeepAliveExpired(void *)
{
    // No lock here: the manager cancels the alarm under its lock, which the
    // cancel's wait for a running handler must not meet.
    sKeepAliveExpiries.fetch_add(1);
}

WcmContext &Context()
{
    return *sContext;
}

// Phase changes after WCM_Init pass through here, because the keep-alive alarm is started on
// entering CONNECTED and cancelled on leaving it. ERROR is final: once it is set, later changes
// are ignored, so a chain that is still running cannot hide the failure.
void SetPhase(u32 phase)
{
    if (sContext == nullptr || Context().phase == WCM_PHASE_ERROR) {
        return;
    }
    const u32 before = Context().phase;
    Context().phase = phase;
    if (before == WCM_PHASE_CONNECTED && phase != WCM_PHASE_CONNECTED) {
        OS_CancelAlarm(&sKeepAlive);
    } else if (before != WCM_PHASE_CONNECTED && phase == WCM_PHASE_CONNECTED) {
        OS_SetPeriodicAlarm(&sKeepAlive, OS_GetTick() + kKeepAliveTicks, kKeepAliveTicks, KeepAliveExpired, nullptr);
    }
}

// Ends a step by telling the caller. The phase must be set before this is called, because the
// callback may query the manager or issue the next request from inside the notice.
void Notify(u16 result, const u8 *bss, u32 parameter, u32 line)
{
    WcmContext &c = Context();
    WcmNotice notice { c.pendingKind, result, bss, parameter, line };
    // Cleared before the callback runs. A request made inside the callback sets its own kind,
    // which clearing afterwards would wipe out.
    c.pendingKind = 0;
    if (c.notice != nullptr) {
        c.notice(&notice);
    }
}

// A refused request inside a chain: busy asks for a reset, anything else is fatal.
void FailChain(u16 code, u32 busyLine, u32 fatalLine)
{
    // The two outcomes differ for the caller: a busy library gives result 1 and NEEDS_RESET, from
    // which WCM_RequestShutdown can still proceed, while other codes give result 7 and the final
    // ERROR phase.
    if (code == kRequestBusy) {
        SetPhase(WCM_PHASE_NEEDS_RESET);
        Notify(1, nullptr, 0, busyLine);
    } else {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, fatalLine);
    }
}

// A refused first request of a call.
s32 FailCall(u16 code)
{
    // No notice is sent here, as the caller learns the outcome from the return value. Busy leaves
    // the phase as it was, so the same request can be made again.
    if (code == kRequestBusy) {
        return WCM_RESULT_BUSY;
    }
    SetPhase(WCM_PHASE_ERROR);
    return WCM_RESULT_FATAL;
}

// Asks for a library reset unless one is already on its way. What the reset means is decided on
// completion, by the phase WCMi_ResetCallback then finds, so callers set the phase they want
// finished before they call this.
void RequestReset()
{
    WcmContext &c = Context();
    if (c.resetting != 0) {
        return;
    }
    c.resetting = 1;
    if (sRadio->reset(WCMi_ResetCallback) != kRequestAccepted) {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, 1552);
    }
}

// The first channel the option word allows, trying them in order from start.
u16 ChannelFrom(u16 start)
{
    u32 mask = Context().options;
    for (u16 i = 0; i < 13; i++) {
        // Wraps after channel 13. With only channel 6 allowed and a start of 7, the loop tries 7
        // to 13, then 1 to 5, and returns 6. When no channel bit is set, the start itself is
        // returned.
        u16 channel = static_cast<u16>((start - 1 + i) % 13 + 1);
        if ((mask & (1u << channel)) != 0) {
            return channel;
        }
    }
    return start;
}

// Completion records begin with the request's number as a halfword, followed at offset 2 by its
// result code. Handlers shared by several requests use the number to tell which one has finished.
u16 ResultApi(void *result)
{
    return WmGet16(result, 0);
}

u16 ResultCode(void *result)
{
    return WmGet16(result, 2);
}

// A description with a nonzero halfword here is kept out of the access-point list and refused by
// WCM_RequestConnect.
bool HasGameInfo(const u8 *bss)
{
    return WmGet16(bss, kBssGameInfo) != 0;
}

// Access-point list: a 24-byte head {count, 4 bytes, oldest, newest}, then entries
// {used, level, index, older, newer, description}.
struct ListEntry {
    u16 used;
    u16 level;
    // Given once, when the slot is first used, and kept while the slot is reused. It is therefore
    // a stable handle for a slot, not a rank by age.
    u32 index;
    ListEntry *older;
    ListEntry *newer;
    u8 bss[WCM_BSS_SIZE];
};
struct ListHead {
    u32 count;
    u32 reserved;
    ListEntry *oldest;
    ListEntry *newest;
};
// The caller sizes its list memory with the public constants, so the layouts must match them. With
// 8-byte pointers an entry takes 8 + 16 + 192 = 216 bytes and the head 8 + 16 = 24.
static_assert(sizeof(ListEntry) == WCM_LIST_ENTRY_SIZE);
static_assert(sizeof(ListHead) == WCM_LIST_HEAD_SIZE);

ListHead *List()
{
    return sContext != nullptr && Context().list != nullptr ? reinterpret_cast<ListHead *>(Context().list) : nullptr;
}

// Needs a list of at least the head's size, or the subtraction would wrap; WCM_RequestStartup
// keeps no smaller one. A list of 1,000 bytes holds (1000 - 24) / 216 = 4 entries, and the rest
// stays unused.
u32 ListCapacity()
{
    return (Context().listSize - WCM_LIST_HEAD_SIZE) / WCM_LIST_ENTRY_SIZE;
}

ListEntry *ListEntries()
{
    return reinterpret_cast<ListEntry *>(Context().list + WCM_LIST_HEAD_SIZE);
}

// Takes an entry out of the age chain. Where a neighbour is missing, the head's oldest or newest
// pointer is changed instead, which covers the ends and a single entry. The slot stays used and
// the count does not change.
void Unlink(ListHead *head, ListEntry *e)
{
    (e->older != nullptr ? e->older->newer : head->oldest) = e->newer;
    (e->newer != nullptr ? e->newer->older : head->newest) = e->older;
    e->older = e->newer = nullptr;
}

// Appends an entry at the new end of the chain. It must be unlinked or fresh, and in an empty list
// it becomes the oldest as well.
void LinkNewest(ListHead *head, ListEntry *e)
{
    e->older = head->newest;
    e->newer = nullptr;
    (head->newest != nullptr ? head->newest->newer : head->oldest) = e;
    head->newest = e;
}

// Stores or refreshes one access point, matched by its six BSSID bytes, and makes it the newest.
// Nothing happens without a list, while the list is held, or for a description with game
// information.
void AddToApList(const u8 *bss, u16 level)
{
    ListHead *head = List();
    if (head == nullptr || Context().listLock != 0 || HasGameInfo(bss)) {
        return;
    }
    ListEntry *entries = ListEntries();
    u32 capacity = ListCapacity();
    ListEntry *found = nullptr;
    for (u32 i = 0; i < capacity && found == nullptr; i++) {
        if (entries[i].used != 0 && std::memcmp(entries[i].bss + kBssBssid, bss + kBssBssid, 6) == 0) {
            found = &entries[i];
        }
    }
    if (found != nullptr) {
        Unlink(head, found);
    } else if (head->count < capacity) {
        // A count below the capacity means that at least one slot is unused, since slots are freed
        // only by clearing the whole list. The search therefore finds one, and the pointer can be
        // used unchecked below.
        for (u32 i = 0; i < capacity && found == nullptr; i++) {
            if (entries[i].used == 0) {
                found = &entries[i];
            }
        }
        found->used = 1;
        // The first access point gets index 0, the next 1 and so on, so the indexes in use run
        // from 0 to count - 1.
        found->index = head->count++;
    } else if (Context().listMode == 1 && head->oldest != nullptr) {
        // The oldest entry gives up its slot and its index passes to the newcomer. With A, B and C
        // at 0, 1 and 2 in a full list of three, D replaces A at index 0 and the age order becomes
        // B, C, D. The null check in the condition covers a list with room for the head alone.
        found = head->oldest;
        Unlink(head, found);
    } else {
        return;
    }
    found->level = level;
    std::memcpy(found->bss, bss, WCM_BSS_SIZE);
    LinkNewest(head, found);
}

// Compares the stored indexes instead of taking the index as a slot number. Null stands for no
// list as well as for an index not in use.
ListEntry *FindIndex(u32 index)
{
    ListHead *head = List();
    if (head == nullptr) {
        return nullptr;
    }
    ListEntry *entries = ListEntries();
    for (u32 i = 0; i < ListCapacity(); i++) {
        if (entries[i].used != 0 && entries[i].index == index) {
            return &entries[i];
        }
    }
    return nullptr;
}

s32 RequestScanPass()
{
    WcmContext &c = Context();
    c.scanPasses++;
    return sRadio->startScan(WCMi_ScanCallback, &c.scan);
}

// Rebuilds the scan record from scratch. During a running search this changes only what the next
// pass asks for, which is how a search is retargeted without being stopped.
void SetScanParameters(const u8 *bssid, const u8 *ssid, u32 options)
{
    WcmContext &c = Context();
    WCM_MergeOptionWord(options);
    c.scan = {};
    c.scan.buffer = reinterpret_cast<WmNetworkDescription *>(sWork + kScanBufferOffset);
    c.scan.bufferSize = kScanBufferSize;
    // The record takes a bitmap in which channel n is bit n, so channel 1 gives 2. A pass asks for
    // a single channel.
    c.scan.channelBitmap = static_cast<u16>(1u << ChannelFrom(1));
    c.scan.scanTime = c.scanTime;
    // Type 0 needs both bits of this option group. The default word 0xAAA082 has only the upper
    // one and gives type 1.
    c.scan.type = (c.options & 0x300000) == 0x300000 ? 0 : 1;
    if (bssid != nullptr) {
        std::memcpy(c.scan.bssid, bssid, 6);
    } else {
        std::memset(c.scan.bssid, 0xFF, 6);
    }
    static const u8 kAnySsid[32] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF };
    // Null and 32 bytes of 0xFF both mean any name, for which the length is 0. A given name must
    // have 32 readable bytes, as all of them are compared and copied whatever its length.
    if (ssid == nullptr || std::memcmp(ssid, kAnySsid, 32) == 0) {
        std::memset(c.scan.ssid, 0xFF, 32);
        c.scan.ssidLength = 0;
    } else {
        std::memcpy(c.scan.ssid, ssid, 32);
        u16 length = 0;
        // The name ends at its first zero byte: "Home" followed by zeros has length 4, and 32
        // bytes without a zero count in full.
        while (length < 32 && ssid[length] != 0) {
            length++;
        }
        c.scan.ssidLength = length;
    }
}

// Finishing the library at the end of clean-up or terminate.
void FinishLibrary()
{
    // Clean-up and terminate both end here, told apart by the pending notice kind. The phase is
    // READY before the notice goes out, so the callback may start up again or call WCM_Finish at
    // once.
    if (sRadio->finish() == WM_RESULT_SUCCESS) {
        SetPhase(WCM_PHASE_READY);
        Notify(0, nullptr, 0, 1635);
    } else {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, 1644);
    }
}

constexpr u32 kDataBufferSize = 1568;

// Sends the connect request for the stored description. Both the first attempt and the retry after
// a reset use it, so changes made to the stored description in between take effect.
u16 RequestConnection()
{
    u32 o = Context().options;
    // Both flags are derived from the option groups at bits 16 and 18. The default word has only
    // the upper bit of each, which gives flag1 = 1 and flag2 = 0.
    u16 flag1 = (o & 0x30000) == 0x30000 ? 0 : 1;
    u16 flag2 = (o & 0xC0000) == 0xC0000 ? 1 : 0;
    return sRadio->connect(WCMi_ConnectCallback, Context().bss, flag1, flag2);
}

// Reacts to one particular indication and ignores the others. While a connect or disconnect is
// under way it only marks the phase, and the completion handler still to come sees NEEDS_RESET and
// requests the reset. With no such handler due, it requests the reset itself.
void IndicationCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr || ResultCode(result) != 8 || WmGet16(result, 4) != 22 || WmGet16(result, 6) != 37) {
        return;
    }
    u32 phase = Context().phase;
    if (phase == WCM_PHASE_CONNECTING || phase == WCM_PHASE_DISCONNECTING) {
        SetPhase(WCM_PHASE_NEEDS_RESET);
    } else if (phase == WCM_PHASE_CONNECTED || phase == WCM_PHASE_NEEDS_RESET) {
        RequestReset();
    }
}

} // namespace

// Takes over the work area and enters READY. A second call is refused until WCM_Finish has
// released the first area. The alignment is checked before the size, so a misaligned area that is
// also too small reports REFUSED.
s32 WCM_Init(void *work, u32 size)
{
    std::lock_guard lock(sLock);
    if (sWork != nullptr || work == nullptr || (reinterpret_cast<uintptr_t>(work) & 31) != 0) {
        return WCM_RESULT_REFUSED;
    }
    if (size < WCM_WORK_SIZE) {
        return WCM_RESULT_TOO_SMALL;
    }
    sWork = static_cast<u8 *>(work);
    // Value-initialised, so the fields that are not set below start at zero. The offset 7,680 is a
    // multiple of 32 and keeps the alignment of the work area.
    sContext = new (sWork + kWmWorkSize) WcmContext {};
    Context().phase = WCM_PHASE_READY;
    Context().options = WCM_DEFAULT_OPTIONS;
    if (OS_IsTickAvailable() == 0) {
        OS_InitTick();
    }
    if (OS_IsAlarmAvailable() == 0) {
        OS_InitAlarm();
    }
    OS_CancelAlarm(&sKeepAlive);
    OS_CreateAlarm(&sKeepAlive);
    return WCM_RESULT_DONE;
}

s32 WCM_Finish()
{
    std::lock_guard lock(sLock);
    // Only READY allows this, because in later phases the library may still use the work area.
    // Clean up or shut down first.
    if (sContext == nullptr || Context().phase != WCM_PHASE_READY) {
        return WCM_RESULT_REFUSED;
    }
    OS_CancelAlarm(&sKeepAlive);
    sContext = nullptr;
    sWork = nullptr;
    return WCM_RESULT_DONE;
}

// Brings the library up in two parts. Init, the channel check and the indication hook finish
// within the call; enable then starts a chain that WCMi_PowerCallback carries through power-on to
// IDLE and the startup notice.
s32 WCM_RequestStartup(const WcmStartupParams *params, WcmNoticeCallback callback)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    WcmContext &c = Context();
    if (c.phase == WCM_PHASE_IDLE) {
        return WCM_RESULT_DONE;
    }
    if (c.phase == WCM_PHASE_STARTING) {
        return WCM_RESULT_IN_PROGRESS;
    }
    if (c.phase != WCM_PHASE_READY) {
        return WCM_RESULT_REFUSED;
    }
    // Only the low two bits count, so 5 becomes 1. Without parameters channel 3 is used.
    c.dmaChannel = params != nullptr ? (params->dmaChannel & 3) : 3;
    c.list = nullptr;
    c.listSize = 0;
    c.listMode = params != nullptr ? params->listMode : 0;
    if (params != nullptr && params->apList != nullptr) {
        uintptr_t start = reinterpret_cast<uintptr_t>(params->apList);
        uintptr_t aligned = (start + 3) & ~uintptr_t(3);
        u32 skip = static_cast<u32>(aligned - start);
        // A list area too small for its head is dropped without an error, and startup goes on
        // without a list. An accepted one is taken as it stands: its head and used marks are read
        // directly, so it must be zeroed, by the caller or by WCM_ClearApList, before access
        // points arrive.
        if (params->apListSize >= skip && params->apListSize - skip >= WCM_LIST_HEAD_SIZE) {
            c.list = reinterpret_cast<u8 *>(aligned);
            c.listSize = params->apListSize - skip;
        }
    }
    c.notice = callback;
    u16 code = sRadio->init(sWork, static_cast<u16>(c.dmaChannel));
    // The phase is still READY here, so after UNUSABLE the manager can be finished or started
    // again.
    if (code == 4) {
        return WCM_RESULT_UNUSABLE;
    }
    if (code != WM_RESULT_SUCCESS) {
        SetPhase(WCM_PHASE_ERROR);
        return WCM_RESULT_FATAL;
    }
    // Bits 0 to 12 stand for the 13 channels. With none allowed the radio is of no use, and the
    // library is finished again so that it matches the READY phase.
    if ((sRadio->allowedChannels() & 0x1FFF) == 0) {
        if (sRadio->finish() != WM_RESULT_SUCCESS) {
            SetPhase(WCM_PHASE_ERROR);
            return WCM_RESULT_FATAL;
        }
        return WCM_RESULT_UNUSABLE;
    }
    if (sRadio->setIndication(IndicationCallback) != WM_RESULT_SUCCESS) {
        SetPhase(WCM_PHASE_ERROR);
        return WCM_RESULT_FATAL;
    }
    code = sRadio->enable(WCMi_PowerCallback);
    // The lock is still held, so a completion on another thread waits until the phase and the
    // notice kind are in place.
    if (code == kRequestAccepted) {
        SetPhase(WCM_PHASE_STARTING);
        c.pendingKind = WCM_NOTICE_STARTUP;
        return WCM_RESULT_ACCEPTED;
    }
    // Unlike a busy first call elsewhere, this leaves a library that is already initialised. The
    // phase therefore moves to NEEDS_RESET, where WCM_RequestShutdown can take it down.
    if (code == kRequestBusy) {
        SetPhase(WCM_PHASE_NEEDS_RESET);
        return WCM_RESULT_REFUSED;
    }
    SetPhase(WCM_PHASE_ERROR);
    return WCM_RESULT_FATAL;
}

s32 WCM_RequestCleanup()
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    WcmContext &c = Context();
    switch (c.phase) {
    case WCM_PHASE_READY:
        return WCM_RESULT_DONE;
    case WCM_PHASE_CLEANING:
        return WCM_RESULT_IN_PROGRESS;
    // Clean-up starts from IDLE alone; a search or a connection has to be ended first. The chain
    // is power-off, disable, finish.
    case WCM_PHASE_IDLE: {
        u16 code = sRadio->powerOff(WCMi_PowerCallback);
        if (code != kRequestAccepted) {
            return FailCall(code);
        }
        SetPhase(WCM_PHASE_CLEANING);
        c.pendingKind = WCM_NOTICE_CLEANUP;
        return WCM_RESULT_ACCEPTED;
    }
    default:
        return WCM_RESULT_REFUSED;
    }
}

// Drives three chains from one handler, picking the next step by the request that has just
// finished: enable, power-on, IDLE; power-off, disable, finish; and for a connect the lifetimes,
// the option flag, the key and then the connect itself.
void WCMi_PowerCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    u16 code = ResultCode(result);
    if (code != WM_RESULT_SUCCESS) {
        // The first steps of a connect also complete here, and their failure notices must name the
        // access point. The other chains have none to name.
        const u8 *bss = Context().pendingKind == WCM_NOTICE_CONNECT ? Context().bss : nullptr;
        if (code == WM_RESULT_FAILURE) {
            SetPhase(WCM_PHASE_NEEDS_RESET);
            Notify(1, bss, 0, 1758);
        } else {
            SetPhase(WCM_PHASE_ERROR);
            Notify(7, bss, 0, 1768);
        }
        return;
    }
    u16 next = kRequestAccepted;
    switch (ResultApi(result)) {
    case WM_API_ENABLE:
        next = sRadio->powerOn(WCMi_PowerCallback);
        break;
    case WM_API_POWER_ON:
        SetPhase(WCM_PHASE_IDLE);
        Notify(0, nullptr, 0, 1651);
        return;
    case WM_API_POWER_OFF:
        next = sRadio->disable(WCMi_PowerCallback);
        break;
    case WM_API_DISABLE:
        FinishLibrary();
        return;
    case WM_API_SET_TIMEOUT_VALUES:
        next = sRadio->setOptionFlag(WCMi_PowerCallback, 0);
        break;
    case WM_API_SET_BEACON_INDICATION:
        next = sRadio->setWepKey(WCMi_PowerCallback, Context().wepMode, Context().wepKeyIndex, Context().wepKey);
        break;
    case WM_API_SET_KEY_EX:
        next = RequestConnection();
        break;
    default:
        return;
    }
    // The cases that end a chain have returned, so this judges only the request just issued.
    if (next != kRequestAccepted) {
        FailChain(next, 1711, 1720);
    }
}

s32 WCM_RequestSearch(const u8 *bssid, const u8 *ssid, u32 options)
{
    return bssid != nullptr && ssid != nullptr ? WCM_RequestSearchStart(bssid, ssid, options) : WCM_RequestSearchEnd();
}

// Starts a search from IDLE, or swaps the target of one that is starting or running. Swapping
// sends no request and no new notice; the return value tells which case applied.
s32 WCM_RequestSearchStart(const u8 *bssid, const u8 *ssid, u32 options)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    WcmContext &c = Context();
    switch (c.phase) {
    case WCM_PHASE_IDLE: {
        SetScanParameters(bssid, ssid, options);
        c.scanPasses = 0;
        u16 code = static_cast<u16>(RequestScanPass());
        if (code != kRequestAccepted) {
            return FailCall(code);
        }
        SetPhase(WCM_PHASE_SEARCH_STARTING);
        c.pendingKind = WCM_NOTICE_SEARCH_BEGUN;
        return WCM_RESULT_ACCEPTED;
    }
    case WCM_PHASE_SEARCH_STARTING:
        SetScanParameters(bssid, ssid, options);
        return WCM_RESULT_IN_PROGRESS;
    case WCM_PHASE_SEARCHING:
        SetScanParameters(bssid, ssid, options);
        return WCM_RESULT_DONE;
    default:
        return WCM_RESULT_REFUSED;
    }
}

// Sends nothing to the radio. A scan pass is outstanding while SEARCHING, and its completion sees
// SEARCH_ENDING and asks for the end of the scan. A search that is still starting cannot be ended
// yet and is refused.
s32 WCM_RequestSearchEnd()
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    switch (Context().phase) {
    case WCM_PHASE_IDLE:
        return WCM_RESULT_DONE;
    case WCM_PHASE_SEARCHING:
        SetPhase(WCM_PHASE_SEARCH_ENDING);
        Context().pendingKind = WCM_NOTICE_SEARCH_ENDED;
        return WCM_RESULT_ACCEPTED;
    case WCM_PHASE_SEARCH_ENDING:
        return WCM_RESULT_IN_PROGRESS;
    default:
        return WCM_RESULT_REFUSED;
    }
}

// Handles the end of one scan pass, and the phase decides what follows. A plain failure goes
// through a reset, whose handler then sends the notice, so none is sent here.
void WCMi_ScanCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    WcmContext &c = Context();
    u16 code = ResultCode(result);
    if (code != WM_RESULT_SUCCESS) {
        if (code == WM_RESULT_FAILURE) {
            RequestReset();
        } else {
            SetPhase(WCM_PHASE_ERROR);
            Notify(7, nullptr, 0, 1901);
        }
        return;
    }
    switch (c.phase) {
    case WCM_PHASE_SEARCH_STARTING:
        SetPhase(WCM_PHASE_SEARCHING);
        Notify(0, nullptr, 0, 1796);
        // The co-processor answers each scan request once: the first pass's
        // answer also carries its access points and must ask for the next.
        if (sContext == nullptr || c.phase != WCM_PHASE_SEARCHING) {
            return;
        }
        [[fallthrough]];
    case WCM_PHASE_SEARCHING: {
        if (WmGet16(result, 8) == WM_CODE_PARENT_FOUND) {
            // The pass wrote its descriptions into our scan buffer; never trust a
            // count that would read past it.
            u32 count = WmGet16(result, 14);
            if (count > kScanBufferSize / WCM_BSS_SIZE) {
                count = kScanBufferSize / WCM_BSS_SIZE;
            }
            const u8 *buffer = sWork + kScanBufferOffset;
            for (u32 i = 0; i < count && sContext != nullptr; i++) {
                const u8 *bss = buffer + i * WCM_BSS_SIZE;
                AddToApList(bss, WmGet16(bss, kBssLinkWord));
                // Set for each access point, because Notify clears it every time. The notice goes
                // out even when the list did not take the entry. Its description lies in the scan
                // buffer, which the next pass writes again, so a callback that wants to keep it
                // must copy it.
                c.pendingKind = WCM_NOTICE_FOUND;
                Notify(0, bss, 0, 1818);
            }
        }
        if (sContext == nullptr || c.phase != WCM_PHASE_SEARCHING) {
            return;
        }
        c.scan.channelBitmap = static_cast<u16>(1u << ChannelFrom(7));
        u16 next = static_cast<u16>(RequestScanPass());
        if (next != kRequestAccepted) {
            FailChain(next, 1875, 1884);
        }
        return;
    }
    case WCM_PHASE_SEARCH_ENDING: {
        u16 next = sRadio->endScan(WCMi_EndScanCallback);
        if (next != kRequestAccepted) {
            FailChain(next, 1875, 1884);
        }
        return;
    }
    // A shutdown during a search sends no request of its own and waits for this completion. The
    // reset's handler goes on to the power-off.
    case WCM_PHASE_TERMINATING:
        RequestReset();
        return;
    default:
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, 1884);
        return;
    }
}

void WCMi_EndScanCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    u16 code = ResultCode(result);
    if (code == WM_RESULT_SUCCESS) {
        SetPhase(WCM_PHASE_IDLE);
        Notify(0, nullptr, 0, 1923);
    } else if (code == WM_RESULT_FAILURE) {
        // The phase stays SEARCH_ENDING, so the reset completes the search end with result 0: the
        // caller wanted the scan stopped, and it is.
        RequestReset();
    } else {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, 1939);
    }
}

// Takes the manager down from IDLE, CONNECTED, NEEDS_RESET or a running search. It enters the
// teardown chain at the step that fits the library's own state, which the manager's phase alone
// does not tell.
s32 WCM_RequestShutdown()
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    WcmContext &c = Context();
    u32 phase = c.phase;
    if (phase == WCM_PHASE_READY) {
        return WCM_RESULT_DONE;
    }
    if (phase == WCM_PHASE_TERMINATING) {
        return WCM_RESULT_IN_PROGRESS;
    }
    bool running = phase == WCM_PHASE_IDLE || phase == WCM_PHASE_CONNECTED || phase == WCM_PHASE_NEEDS_RESET;
    if (running && c.resetting == 0) {
        u16 state = sRadio->libraryState();
        u16 code;
        if (state == WM_STATE_READY) {
            // Nothing is powered in this state, so the shutdown completes within the call and DONE
            // is returned without a notice.
            if (sRadio->finish() == WM_RESULT_SUCCESS) {
                SetPhase(WCM_PHASE_READY);
                c.pendingKind = 0;
                return WCM_RESULT_DONE;
            }
            // Any code that does not mean busy makes FailCall below report the failure as fatal.
            code = WM_RESULT_FAILURE;
        } else if (state == WM_STATE_STOP) {
            code = sRadio->disable(WCMi_PowerCallback);
        } else if (state == WM_STATE_IDLE) {
            code = sRadio->powerOff(WCMi_PowerCallback);
        } else {
            c.resetting = 1;
            code = sRadio->reset(WCMi_ResetCallback);
        }
        if (code != kRequestAccepted) {
            return FailCall(code);
        }
    }
    // For a search, or when a reset is already running, no request has been made above. Changing
    // the phase is enough, as the outstanding completion finds TERMINATING and continues from
    // there.
    if (running || phase == WCM_PHASE_SEARCHING) {
        SetPhase(WCM_PHASE_TERMINATING);
        c.pendingKind = WCM_NOTICE_TERMINATE;
        return WCM_RESULT_ACCEPTED;
    }
    return WCM_RESULT_REFUSED;
}

// Finishes whatever the reset was requested for. The phase tells what that was and so selects the
// notice, a second connect attempt or the next teardown step.
void WCMi_ResetCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    WcmContext &c = Context();
    if (ResultCode(result) != WM_RESULT_SUCCESS) {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, 2400);
        return;
    }
    c.resetting = 0;
    c.associationId = 0;
    switch (c.phase) {
    // The search broke off without being asked to, hence result 1. The case below had been asked
    // to stop and reports 0 for the same reset.
    case WCM_PHASE_SEARCH_STARTING:
    case WCM_PHASE_SEARCHING:
        SetPhase(WCM_PHASE_IDLE);
        Notify(1, nullptr, 0, 2293);
        return;
    case WCM_PHASE_SEARCH_ENDING:
        SetPhase(WCM_PHASE_IDLE);
        Notify(0, nullptr, 0, 2299);
        return;
    case WCM_PHASE_CONNECTING: {
        // Taken and cleared at once, so that a later reset without a refusal does not see an old
        // reason.
        u16 reason = c.refusalReason;
        c.refusalReason = 0;
        u16 rates = WmGet16(c.bss, kBssRates);
        // Refusal reason 18 earns one more attempt with two rate bits added: 0x03 becomes 0x27. If
        // that is refused as well, the bits are already set, the test fails and the connect ends
        // with result 1 and the reason as its parameter.
        if (reason == 18 && (rates & 0x24) != 0x24) {
            rates |= 0x24;
            std::memcpy(c.bss + kBssRates, &rates, 2);
            u16 code = RequestConnection();
            if (code != kRequestAccepted) {
                FailChain(code, 2332, 2341);
            }
            return;
        }
        SetPhase(WCM_PHASE_IDLE);
        Notify(1, c.bss, reason, 2349);
        return;
    }
    case WCM_PHASE_CONNECTED:
    case WCM_PHASE_NEEDS_RESET:
        SetPhase(WCM_PHASE_IDLE);
        // Parameter 1 sets this notice apart from a requested disconnect, which passes 0.
        Notify(0, nullptr, 1, 2357);
        return;
    case WCM_PHASE_DISCONNECTING:
        SetPhase(WCM_PHASE_IDLE);
        Notify(0, nullptr, 0, 2364);
        return;
    case WCM_PHASE_TERMINATING: {
        u16 code = sRadio->powerOff(WCMi_PowerCallback);
        if (code != kRequestAccepted) {
            FailChain(code, 2378, 2387);
        }
        return;
    }
    default: {
        // Read before SetPhase replaces it, so that the notice can report the phase that was not
        // expected.
        u32 phase = c.phase;
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, phase, 2393);
        return;
    }
    }
}

u32 WCM_GetPhase()
{
    std::lock_guard lock(sLock);
    return sContext != nullptr ? Context().phase : WCM_PHASE_NONE;
}

// Merges a new option word into the stored one and returns the old word. Groups that the new word
// does not give keep their setting.
u32 WCM_MergeOptionWord(u32 value)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return 0;
    }
    u32 old = Context().options;
    u32 mask = 0;
    for (u32 group = 16; group <= 22; group += 2) {
        // A group's upper bit means that its lower bit is to be replaced. From 0xABA082, the value
        // 0x20000 clears bit 16 and gives 0xAAA082; the value 0 changes nothing.
        if ((value & (1u << (group + 1))) != 0) {
            mask |= 1u << group;
        }
    }
    // Bit 15 replaces the whole channel set. From 0xAAA082, the value 0x8040 leaves channel 6
    // alone and gives 0xAA8040. With no channel named, the default channels 1, 7 and 13 are filled
    // in.
    if ((value & 0x8000) != 0) {
        mask |= 0x3FFE;
        if ((value & 0x3FFE) == 0) {
            value |= 0xA082;
        }
    }
    Context().options = value | (old & ~mask);
    return old;
}

u16 WCM_SetScanTimePerChannel(u16 milliseconds)
{
    std::lock_guard lock(sLock);
    // Times outside 10 to 1,000 are stored as 0, and the result tells the caller: 5 returns 0. The
    // value reaches the scan record the next time the search parameters are set.
    u16 stored = milliseconds >= 10 && milliseconds <= 1000 ? milliseconds : 0;
    if (sContext != nullptr) {
        Context().scanTime = stored;
    }
    return stored;
}

void WCMi_AddSignalSample(u8 signal)
{
    std::lock_guard lock(sLock);
    // Bit 1 selects between two scales that lie 25 apart: 80 gives 80 / 4 + 25 = 45, while 82
    // gives 20.
    u8 sample = (signal & 2) != 0 ? static_cast<u8>(signal / 4) : static_cast<u8>(signal / 4 + 25);
    u8 count = sSampleCount.load();
    sSamples[count % 16] = sample;
    // Counts up to 16 and then circles through 16 to 31. That keeps count % 16 moving through the
    // slots while still showing that all 16 are filled: after 31 comes 16, which is slot 0 again.
    sSampleCount.store(count < 16 ? static_cast<u8>(count + 1) : static_cast<u8>(16 + (count - 16 + 1) % 16));
}

u32 WCM_GetLinkLevel()
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr || Context().phase != WCM_PHASE_CONNECTED) {
        return 0;
    }
    return WCMi_SampledLevel();
}

u32 WCMi_SampledLevel()
{
    std::lock_guard lock(sLock);
    u8 count = sSampleCount.load();
    // Until 16 samples exist only the filled slots are averaged, so the zeros in the others do not
    // lower the level.
    u32 taken = count < 16 ? count : 16;
    if (taken == 0) {
        return 0;
    }
    u32 sum = 0;
    for (u32 i = 0; i < taken; i++) {
        sum += sSamples[i];
    }
    u32 average = sum / taken;
    // The average is rounded down first. Above 27 gives 3, 22 to 27 gives 2, 16 to 21 gives 1 and
    // less gives 0; 45 and 10 average to 27 and so give 2.
    return average > 27 ? 3 : average >= 22 ? 2 : average >= 16 ? 1 : 0;
}

// Not tied to a connection: the address stays after a disconnect and is all zeros before the first
// connect. The pointer leads into the work area.
const u8 *WCM_GetApBssid()
{
    std::lock_guard lock(sLock);
    return sContext != nullptr ? Context().bss + kBssBssid : nullptr;
}

void WCM_ClearApList()
{
    std::lock_guard lock(sLock);
    // Zeroing the memory empties the list, since the head and the used marks are then 0 and null.
    // It works while the list is held too, as the hold stops additions only.
    if (List() != nullptr) {
        std::memset(Context().list, 0, Context().listSize);
    }
}

u32 WCM_CountApList()
{
    std::lock_guard lock(sLock);
    ListHead *head = List();
    return head != nullptr ? head->count : 0;
}

u8 WCM_HoldApList(u8 hold)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return 0;
    }
    u8 old = Context().listLock;
    Context().listLock = hold != 0 ? 1 : 0;
    return old;
}

// The result points into the list memory itself, and the lock is gone on return. Hold the list
// with WCM_HoldApList while using it, or a scan may rewrite the entry.
const u8 *WCM_GetApListEntry(u32 index)
{
    std::lock_guard lock(sLock);
    ListEntry *e = FindIndex(index);
    return e != nullptr ? e->bss : nullptr;
}

u16 WCM_GetApListLinkLevel(u32 index)
{
    std::lock_guard lock(sLock);
    ListEntry *e = FindIndex(index);
    return e != nullptr ? e->level : 0;
}

int WCM_IsInfrastructureBss(const u8 *bss)
{
    // The low two capability bits must be exactly 1 here and exactly 2 for ad hoc, so a
    // description with neither or both set answers 0 to both tests.
    return bss != nullptr && (WmGet16(bss, kBssCapability) & 3) == 1;
}

int WCM_IsAdhocBss(const u8 *bss)
{
    return bss != nullptr && (WmGet16(bss, kBssCapability) & 3) == 2;
}

int WCM_IsPrivacyBss(const u8 *bss)
{
    return bss != nullptr && (WmGet16(bss, kBssCapability) & 0x10) != 0;
}

int WCM_IsShortPreambleBss(const u8 *bss)
{
    return bss != nullptr && (WmGet16(bss, kBssCapability) & 0x20) != 0;
}

int WCM_IsLongPreambleBss(const u8 *bss)
{
    // The opposite of the short-preamble test for a real description, but null answers 0 to both.
    return bss != nullptr && (WmGet16(bss, kBssCapability) & 0x20) == 0;
}

int WCM_IsHiddenSsidBss(const u8 *bss)
{
    if (bss == nullptr) {
        return 0;
    }
    u16 length = WmGet16(bss, kBssSsidLength);
    // The stored length is capped at the 32 bytes of the field. A length of 0 skips the loop and
    // counts as hidden, as does a name made of zero bytes only.
    u32 n = length < 32 ? length : 32;
    for (u32 i = 0; i < n; i++) {
        if (bss[kBssSsid + i] != 0) {
            return 0;
        }
    }
    return 1;
}

void WCM_SetDataFrameHook(WcmDataFrameHook hook)
{
    // Atomic, so no lock is needed. A frame whose handler has already read the old hook may still
    // be delivered to it after this returns.
    sDataFrameHook.store(hook);
}

WcmDataFrameHook WCM_GetDataFrameHook()
{
    return sDataFrameHook.load();
}

void WCMi_SetRadio(const WcmRadio *radio)
{
    std::lock_guard lock(sLock);
    // The table is kept by pointer and read anew at each step, so it must outlive its use.
    // Exchanging it in mid-chain sends the remaining steps to the new table.
    sRadio = radio != nullptr ? radio : &kWmRadio;
}

u16 WCMi_ScanChannel()
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return 0;
    }
    u16 bitmap = Context().scan.channelBitmap;
    for (u16 channel = 1; channel <= 13; channel++) {
        if ((bitmap & (1u << channel)) != 0) {
            return channel;
        }
    }
    return 0;
}

// Starts the connect chain from IDLE. Everything is checked before the context is changed, and the
// description, the key and the options are copied, so the caller's memory is free on return.
s32 WCM_RequestConnect(const u8 *bss, const WcmWepSettings *wep, u32 options)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    WcmContext &c = Context();
    if (c.phase == WCM_PHASE_CONNECTING) {
        return WCM_RESULT_IN_PROGRESS;
    }
    if (c.phase == WCM_PHASE_CONNECTED) {
        return WCM_RESULT_DONE;
    }
    if (c.phase != WCM_PHASE_IDLE || bss == nullptr || HasGameInfo(bss)
        || (wep != nullptr && (wep->mode > 3 || wep->keyIndex > 3))) {
        return WCM_RESULT_REFUSED;
    }
    if (wep != nullptr && wep->mode != 0) {
        c.wepMode = wep->mode;
        c.wepKeyIndex = wep->keyIndex;
        std::memcpy(c.wepKey, wep->key, sizeof c.wepKey);
    } else {
        // No settings and mode 0 are the same case. The earlier mode, index and key are cleared,
        // since the chain sends the key step in either case.
        c.wepMode = 0;
        c.wepKeyIndex = 0;
        std::memset(c.wepKey, 0, sizeof c.wepKey);
    }
    std::memcpy(c.bss, bss, WCM_BSS_SIZE);
    // The rate word sent with the connect comes from the basic rates with the two lowest bits
    // added, so basic rates of 4 give 7. It overwrites the rates in the stored copy, the word that
    // the retry in WCMi_ResetCallback extends.
    u16 rates = static_cast<u16>(WmGet16(c.bss, kBssBasicRates) | 3);
    std::memcpy(c.bss + kBssRates, &rates, 2);
    WCM_MergeOptionWord(options);
    u16 code = sRadio->setLifeTimes(WCMi_PowerCallback, 0xFFFF, 80, 0xFFFF, 0xFFFF);
    if (code != kRequestAccepted) {
        return FailCall(code);
    }
    SetPhase(WCM_PHASE_CONNECTING);
    c.pendingKind = WCM_NOTICE_CONNECT;
    return WCM_RESULT_ACCEPTED;
}

// Handles the answer to the connect request and also later link changes, which arrive through the
// same handler. Both kinds are judged by the reported state together with the current phase.
void WCMi_ConnectCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    WcmContext &c = Context();
    u16 code = ResultCode(result);
    if (code == WM_RESULT_FAILURE || code == 6 || code == 11 || code == 12) {
        if (code == WM_RESULT_FAILURE) {
            c.refusalReason = WmGet16(result, 10);
        }
        // The phase may have become NEEDS_RESET meanwhile. Putting it back to CONNECTING makes the
        // reset handler take the connect branch, which ends the request with a connect notice or
        // tries again.
        SetPhase(WCM_PHASE_CONNECTING);
        RequestReset();
        return;
    }
    if (code != WM_RESULT_SUCCESS) {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, c.bss, 0, 2075);
        return;
    }
    u16 state = WmGet16(result, 8);
    u16 aid = WmGet16(result, 12);
    switch (state) {
    case 6:
    case 26:
        return;
    case 7:
        if (c.phase == WCM_PHASE_NEEDS_RESET) {
            SetPhase(WCM_PHASE_CONNECTING);
            RequestReset();
        } else if (aid >= 1 && aid <= 2007) {
            c.associationId = aid;
            u16 next = sRadio->startData(WCMi_DataCallback, sWork + kScanBufferOffset, kDataBufferSize);
            if (next != kRequestAccepted) {
                FailChain(next, 2029, 2038);
            }
        } else {
            RequestReset();
        }
        return;
    case 8:
    case 9:
        if (c.phase == WCM_PHASE_CONNECTED) {
            c.associationId = 0;
            // No request is pending when an established link drops, so the kind is set here for
            // the notice that the reset will send.
            c.pendingKind = WCM_NOTICE_DISCONNECT;
            RequestReset();
        } else if (c.phase == WCM_PHASE_NEEDS_RESET) {
            RequestReset();
        } else if (c.phase == WCM_PHASE_DISCONNECTING) {
            c.associationId = 0;
            // A disconnect or connect step is still outstanding, and its handler requests the
            // reset when it sees this phase.
            SetPhase(WCM_PHASE_NEEDS_RESET);
        } else if (c.phase == WCM_PHASE_CONNECTING) {
            SetPhase(WCM_PHASE_NEEDS_RESET);
        }
        return;
    default:
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, c.bss, state, 2052);
        return;
    }
}

// Receives the start of the data link and then every frame. A frame is copied to the stack under
// the lock and handed to the hook after the lock is released, so a slow hook does not block the
// manager and the hook's pointers are valid only during its call.
void WCMi_DataCallback(void *result)
{
    WcmDataFrameHook hook = nullptr;
    u8 frame[kFrameCopy];
    u16 length = 0;
    {
        std::lock_guard lock(sLock);
        if (sContext == nullptr) {
            return;
        }
        WcmContext &c = Context();
        if (ResultCode(result) != WM_RESULT_SUCCESS) {
            SetPhase(WCM_PHASE_ERROR);
            Notify(7, nullptr, 0, 2188);
            return;
        }
        u16 state = WmGet16(result, 8);
        if (state == 14) {
            // The link came up, but a drop was noted in between, so the connect ends through a
            // reset instead of being reported as done.
            if (c.phase == WCM_PHASE_NEEDS_RESET) {
                SetPhase(WCM_PHASE_CONNECTING);
                RequestReset();
            } else {
                SetPhase(WCM_PHASE_CONNECTED);
                Notify(0, c.bss, 0, 2162);
            }
            return;
        }
        if (state != 15) {
            SetPhase(WCM_PHASE_ERROR);
            Notify(7, nullptr, state, 2177);
            return;
        }
        // The frame record: payload length at 6, signal in the high byte at 14,
        // addresses at 24 and 30, payload at 44; never past the copy.
        const u8 *record = static_cast<const u8 *>(WmGetPointer(result, 16));
        if (record == nullptr) {
            return;
        }
        WCMi_AddSignalSample(static_cast<u8>(WmGet16(record, 14) >> 8));
        // After the 44-byte header 1568 - 44 = 1,524 bytes are left, so a stated length of 1,600
        // is cut to 1,524 for both the copy and the hook.
        length = std::min<u16>(WmGet16(record, 6), kFrameCopy - 44);
        std::memcpy(frame, record, 44u + length);
        hook = sDataFrameHook.load();
    }
    if (hook != nullptr) {
        hook(frame + 24, frame + 30, frame + 44, length);
    }
}

s32 WCM_RequestDisconnect()
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return WCM_RESULT_REFUSED;
    }
    WcmContext &c = Context();
    switch (c.phase) {
    case WCM_PHASE_IDLE:
        return WCM_RESULT_DONE;
    case WCM_PHASE_DISCONNECTING:
        return WCM_RESULT_IN_PROGRESS;
    case WCM_PHASE_CONNECTED: {
        // A reset already under way will break the link, so no request is needed. In this phase
        // its handler reports the disconnect as done.
        if (c.resetting != 0) {
            SetPhase(WCM_PHASE_DISCONNECTING);
            c.pendingKind = WCM_NOTICE_DISCONNECT;
            return WCM_RESULT_ACCEPTED;
        }
        u16 code = sRadio->endData(WCMi_EndDataCallback);
        if (code != kRequestAccepted) {
            return FailCall(code);
        }
        SetPhase(WCM_PHASE_DISCONNECTING);
        c.pendingKind = WCM_NOTICE_DISCONNECT;
        return WCM_RESULT_ACCEPTED;
    }
    default:
        return WCM_RESULT_REFUSED;
    }
}

void WCMi_EndDataCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    u16 code = ResultCode(result);
    if (code == WM_RESULT_SUCCESS && Context().phase != WCM_PHASE_NEEDS_RESET) {
        u16 next = sRadio->disconnect(WCMi_DisconnectCallback, 0);
        if (next == kRequestAccepted) {
            return;
        }
        // Code 3 is not treated as an error. It takes the same way as a completion with code 3,
        // where a reset finishes the disconnect.
        if (next != 3) {
            FailChain(next, 2228, 2240);
            return;
        }
        code = 3;
    }
    if (code == WM_RESULT_SUCCESS || code == 1 || code == 3) {
        // Restores the phase if it had become NEEDS_RESET, so that the reset ends as the requested
        // disconnect.
        SetPhase(WCM_PHASE_DISCONNECTING);
        RequestReset();
        return;
    }
    SetPhase(WCM_PHASE_ERROR);
    Notify(7, nullptr, 0, 2259);
}

void WCMi_DisconnectCallback(void *result)
{
    std::lock_guard lock(sLock);
    if (sContext == nullptr) {
        return;
    }
    u16 code = ResultCode(result);
    // A success counts only if the link did not drop meanwhile. If it did, the branch below lets a
    // reset bring the library back to a known state first.
    if (code == WM_RESULT_SUCCESS && Context().phase != WCM_PHASE_NEEDS_RESET) {
        Context().associationId = 0;
        SetPhase(WCM_PHASE_IDLE);
        Notify(0, nullptr, 0, 2109);
    } else if (code == WM_RESULT_SUCCESS || code == 1 || code == 3) {
        SetPhase(WCM_PHASE_DISCONNECTING);
        RequestReset();
    } else {
        SetPhase(WCM_PHASE_ERROR);
        Notify(7, nullptr, 0, 2127);
    }
}

// The name is not zero-terminated, so the length must be used with it; it is capped at 32. The
// pointer leads into the work area.
const u8 *WCM_GetApNetworkName(u16 *length)
{
    std::lock_guard lock(sLock);
    bool connected = sContext != nullptr && Context().phase == WCM_PHASE_CONNECTED && Context().resetting == 0;
    if (length != nullptr) {
        *length = connected ? std::min<u16>(WmGet16(Context().bss, kBssSsidLength), 32) : 0;
    }
    return connected ? Context().bss + kBssSsid : nullptr;
}

bool WCMi_KeepAliveArmed()
{
    return OS_IsAlarmSet(&sKeepAlive);
}

s32 WCM_SendDataFrame(const u8 *destination, const u8 *data, u32 length)
{
    return WCM_SendDataFrameEx(destination, data, length, nullptr, 0);
}

// Joins both parts in the context's one send buffer, hands them to the radio and waits for the
// completion. It must not be called with the manager lock held, as in a notice callback: the
// completion needs that lock and could not arrive before the wait runs out.
s32 WCM_SendDataFrameEx(const u8 *destination, const u8 *first, u32 firstLength, const u8 *second, u32 secondLength)
{
    std::lock_guard sender(sSendLock);
    u32 total = 0;
    {
        std::lock_guard lock(sLock);
        if (sContext == nullptr) {
            return -1;
        }
        WcmContext &c = Context();
        if (c.phase != WCM_PHASE_CONNECTED || c.resetting != 0) {
            return -4;
        }
        const u32 tail = secondLength >= 1 ? secondLength : 0;
        // The second length is compared with the room that is left rather than added first, so
        // huge values cannot wrap. After a first part of 1,500 bytes, 8 more pass and 9 give -5.
        if (destination == nullptr || (firstLength != 0 && first == nullptr) || (tail != 0 && second == nullptr)
            || firstLength > WCM_SEND_FRAME_MAX || tail > WCM_SEND_FRAME_MAX - firstLength) {
            return -5;
        }
        total = firstLength + tail;
        if (firstLength != 0) {
            std::memcpy(c.sendBuffer, first, firstLength);
        }
        if (tail != 0) {
            std::memcpy(c.sendBuffer + firstLength, second, tail);
        }
        {
            std::lock_guard done(sSendDoneLock);
            // Set before the request goes out, because the completion may run on another thread
            // before sendData has returned.
            sSendPending = true;
        }
        if (sRadio->sendData == nullptr
            || sRadio->sendData(WCMi_SendDataCallback, destination, c.sendBuffer, static_cast<u16>(total))
                != kRequestAccepted) {
            std::lock_guard done(sSendDoneLock);
            sSendPending = false;
            return -5;
        }
    }
    // A completion that never comes must not hold every later sender.
    std::unique_lock done(sSendDoneLock);
    // The manager lock has been released here, which lets the completion handler in. The predicate
    // also covers a completion that came before the wait began.
    if (!sSendDone.wait_for(done, std::chrono::milliseconds(WCM_SEND_WAIT_MS), [] { return !sSendPending; })) {
        sSendPending = false;
        return -5;
    }
    return sSendResult == 0 ? static_cast<s32>(total) : -5;
}

void WCMi_SendDataCallback(void *result)
{
    const u16 code = ResultCode(result);
    {
        std::lock_guard lock(sLock);
        if (code == WM_RESULT_SUCCESS && sContext != nullptr && Context().phase == WCM_PHASE_CONNECTED) {
            // A frame that was sent counts as activity, so the keep-alive period starts over from
            // now.
            OS_CancelAlarm(&sKeepAlive);
            OS_SetPeriodicAlarm(&sKeepAlive, OS_GetTick() + kKeepAliveTicks, kKeepAliveTicks, KeepAliveExpired, nullptr);
        }
    }
    std::lock_guard done(sSendDoneLock);
    if (!sSendPending) {
        return; // late: its sender has given up
    }
    // The result is stored before the flag is cleared, both under the lock the sender wakes with,
    // so the sender never reads a result that is not yet written.
    sSendResult = code;
    sSendPending = false;
    sSendDone.notify_all();
}
