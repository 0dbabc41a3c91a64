/*
 * Downloads one gift file from the online service through a table of step functions, run by
 * GiftDownload_Step, each returning the next state. Asynchronous requests park in WAIT_ASYNC or
 * WAIT_CLEANUP until a library callback raises an atomic flag, and then go on to waitNext. Errors
 * go through Fail to an error display and a wait for A. The flags, the file list and the
 * allocation heap exist once, so only one download can run at a time.
 */
#include "game/online/gift/gift_download.h"

#include "auth/hlx_account.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "base/hlx_service_settings.h"
#include "game/link/comm_state.h"
#include "game/online/online_error.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

enum DownloadState : u32 {
    STARTING = 4096,
    HOLDING = 4097,
    CONNECTING_START = 4098,
    CONNECTING = 4099,
    AUTH_START = 4100,
    AUTHENTICATING = 4101,
    SERVICE_START = 4102,
    ATTRIBUTES = 4103,
    COUNT = 4104,
    LIST = 4105,
    CONTENTS = 4106,
    TRANSFER = 4107,
    CANCEL_TRANSFER = 4108,
    CLOSE = 4109,
    UNUSED_4110 = 4110,
    ERROR = 4111,
    ERROR_WAIT_A = 4112,
    ERROR_CLEANUP = 4113,
    WAIT_ASYNC = 4114,
    WAIT_CLEANUP = 4115,
};
// Lies outside the step table, so it ends the machine instead of selecting a step.
constexpr u32 kFinish = 0xFFFFFFFF;
constexpr u32 kAllocLimit = 0x01000000;
constexpr u32 kConnectArgs[3] = { HLX_CONNECT_GAME_MODE, 1, HLX_CONNECT_PRIORITY };

std::atomic<u32> sAsyncDone { 0 };
std::atomic<s32> sAsyncError { 0 };
std::atomic<u32> sCleanupDone { 0 };
u32 sAllocHeap = 0;
// The library allocates on its own threads too; the game's heaps are not
// safe between threads, so its blocks are taken one at a time.
std::mutex sAllocLock;
HlxDownloadFileInfo sList[GIFT_DOWNLOAD_LIST];

bool NewB()
{
    return (Input_NewKeys() & INPUT_KEY_B) != 0;
}

void OnAsyncDone(s32, s32 error, s32)
{
    // The error is stored before the flag, so a step that sees the flag set also reads the error
    // belonging to it.
    sAsyncError.store(error);
    sAsyncDone.store(1);
}

void OnCleanupDone()
{
    sCleanupDone.store(1);
}

// A 32-byte aligned block at least 33 bytes in, its heap block's address
// in the 8 bytes before it.
void *Alloc(u32, u32 size, u32)
{
    // A size near the top would wrap the rounding below.
    if (size > kAllocLimit) {
        return nullptr;
    }
    // Leaves at least size + 73 bytes, enough for the largest shift of 64: size 100 gives 128 + 64
    // = 192.
    const u32 total = ((size + 40) & ~31u) + 64;
    std::lock_guard<std::mutex> hold(sAllocLock);
    auto *block = static_cast<u8 *>(Heap_TryAllocFromHead(sAllocHeap, total));
    if (block == nullptr) {
        return nullptr;
    }
    // Moves the start 33 to 64 bytes in: a block at 0x1000 gives 0x1040, one at 0x101F gives
    // 0x1040 as well. There is thus always room in front for the saved address.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(block) + 33 + 31) & ~uintptr_t { 31 };
    auto *user = reinterpret_cast<u8 *>(at);
    std::memcpy(user - 8, &block, sizeof block);
    return user;
}

void Free(u32, void *user, u32)
{
    if (user == nullptr) {
        return;
    }
    void *block = nullptr;
    // Works only for pointers that came from Alloc, which put the heap block's address there.
    std::memcpy(&block, static_cast<u8 *>(user) - 8, sizeof block);
    std::lock_guard<std::mutex> hold(sAllocLock);
    Heap_Free(block);
}

// Copies the library's last error into the download and returns ERROR, so a step can return the
// call itself. Clearing the hook keeps a lost link from being reported again on each later step.
u32 Fail(GiftDownload *d)
{
    s32 code = 0;
    u32 type = 0;
    HLX_GetLastError(&code, &type);
    const s32 positive = code < 0 ? -code : code;
    d->errorMessage = OnlineError_GetMessageIndex(positive, static_cast<s32>(type));
    d->errorNumber = positive;
    d->errorType = type;
    d->errorPending = 1;
    d->hook = nullptr;
    return ERROR;
}

// StepWaitAsync goes on to next when the callback reports success, and to Fail otherwise.
u32 WaitAsync(GiftDownload *d, u32 next)
{
    sAsyncDone.store(0);
    sAsyncError.store(0);
    d->waitNext = next;
    return WAIT_ASYNC;
}

// Fixes the result that Finish will return later. If the library refuses to end the download, the
// machine goes straight to fallback instead of waiting for the cleanup callback.
u32 WaitCleanup(GiftDownload *d, u32 result, u32 next, u32 fallback)
{
    sCleanupDone.store(0);
    d->result = result;
    d->waitNext = next;
    return HLX_DownloadEnd(OnCleanupDone) != 0 ? WAIT_CLEANUP : fallback;
}

// Undoes what StepStarting and StepHolding set up. Both ways out, Finish and the A press after an
// error, pass through here.
void Shutdown(GiftDownload *)
{
    CommState_ReleaseHold();
    CommWireless_StopDriver();
    HLX_SetAllocator(nullptr, nullptr);
}

u32 StepStarting(GiftDownload *)
{
    CommWireless_StartDriver();
    return HOLDING;
}

u32 StepHolding(GiftDownload *d)
{
    if (!CommWireless_IsDriverStarted()) {
        return HOLDING;
    }
    // Set before the allocator is handed over, because Alloc takes its blocks from this heap.
    sAllocHeap = d->heapId;
    HLX_SetAllocator(Alloc, Free);
    CommState_HoldForDownload(d->save);
    return CONNECTING_START;
}

u32 StepConnectingStart(GiftDownload *d)
{
    HLX_InitInternetConnect(&d->connect, kConnectArgs[0], kConnectArgs[1], kConnectArgs[2]);
    HLX_SelectAuthServer(HLX_AUTH_SERVER_RELEASE);
    HLX_ConnectInternetAsync();
    d->cancel = 0;
    return CONNECTING;
}

u32 StepConnecting(GiftDownload *d)
{
    if (NewB()) {
        // Only remembered: the attempt is processed until it is done, and then a failed connection
        // is reported as an error even if B was pressed.
        d->cancel = 1;
    }
    HLX_ProcessInternetConnect();
    if (!HLX_IsInternetConnectDone()) {
        return CONNECTING;
    }
    if (HLX_GetInternetConnectStatus() != HLX_INTERNET_CONNECTED) {
        return Fail(d);
    }
    if (d->cancel) {
        d->result = GIFT_DOWNLOAD_CANCELLED;
        return CLOSE;
    }
    return AUTH_START;
}

u32 StepAuthStart(GiftDownload *d)
{
    return HLX_StartAccountAuth() != 0 ? AUTHENTICATING : Fail(d);
}

u32 StepAuthenticating(GiftDownload *d)
{
    switch (HLX_ProcessAccountAuth()) {
    case HLX_ACCOUNT_SUCCEEDED:
        // From here on GiftDownload_Step checks the link before each step, until Fail or Finish
        // clears the hook.
        d->hook = HLXi_CheckLinkLost;
        return SERVICE_START;
    case HLX_ACCOUNT_FAILED:
        return Fail(d);
    case HLX_ACCOUNT_ABORTED:
        d->result = GIFT_DOWNLOAD_CANCELLED;
        return CLOSE;
    default:
        if (NewB()) {
            // The abort is only requested here; the state stays until the library reports it as
            // ABORTED.
            HLX_AbortAccountAuth();
        }
        return AUTHENTICATING;
    }
}

u32 StepServiceStart(GiftDownload *d)
{
    if (HLX_DownloadStart(OnAsyncDone, HLX_DownloadGameCode, HLX_DownloadPassword) == 0) {
        return Fail(d);
    }
    return WaitAsync(d, ATTRIBUTES);
}

u32 StepAttributes(GiftDownload *d)
{
    // Acts on a B press remembered while the service was starting.
    if (d->cancel) {
        return WaitCleanup(d, GIFT_DOWNLOAD_CANCELLED, CANCEL_TRANSFER, CANCEL_TRANSFER);
    }
    return HLX_DownloadSetAttributes("", "", "") != 0 ? COUNT : Fail(d);
}

u32 StepCount(GiftDownload *d)
{
    return HLX_DownloadRequestCount(&d->fileCount) != 0 ? WaitAsync(d, LIST) : Fail(d);
}

u32 StepList(GiftDownload *d)
{
    // Exactly one file counts as a gift; none or several end with NO_GIFT.
    if (d->fileCount != 1) {
        return WaitCleanup(d, GIFT_DOWNLOAD_NO_GIFT, CLOSE, CLOSE);
    }
    return HLX_DownloadRequestList(sList, 0, GIFT_DOWNLOAD_LIST) != 0 ? WaitAsync(d, CONTENTS) : Fail(d);
}

u32 StepContents(GiftDownload *d)
{
    std::memset(d->buffer, 0, sizeof d->buffer);
    // StepTransfer polls these flags itself, so they are reset ahead of the request whose callback
    // sets them.
    sAsyncDone.store(0);
    sAsyncError.store(0);
    if (HLX_DownloadRequestContents(&sList[0], d->buffer, GIFT_DOWNLOAD_SIZE) == 0) {
        return Fail(d);
    }
    d->received = 0;
    d->total = 0;
    d->percent = 0;
    return TRANSFER;
}

u32 StepTransfer(GiftDownload *d)
{
    if (sAsyncDone.load() != 0) {
        if (sAsyncError.load() != HLX_DOWNLOAD_OK) {
            return Fail(d);
        }
        // A file too short for a packet becomes an empty one, which the
        // gift check refuses.
        d->fileSize = sList[0].size;
        if (d->fileSize < GIFT_DOWNLOAD_PACKET_SIZE) {
            std::memset(d->buffer, 0, sizeof d->buffer);
        }
        // A B press remembered while the count or the list was awaited takes effect only here, so
        // a complete file can still be reported as cancelled.
        return WaitCleanup(d, d->cancel ? GIFT_DOWNLOAD_CANCELLED : GIFT_DOWNLOAD_RECEIVED, CLOSE, CLOSE);
    }
    if (NewB()) {
        return WaitCleanup(d, GIFT_DOWNLOAD_CANCELLED, CANCEL_TRANSFER, CANCEL_TRANSFER);
    }
    if (HLX_DownloadGetProgress(&d->received, &d->total) != 0 && d->total != 0) {
        // Widened to 64 bits because a 32-bit product would overflow beyond about 42.9 million
        // bytes. 300 of 936 bytes give 30000 / 936 = 32 percent.
        d->percent = static_cast<u32>(static_cast<u64>(d->received) * 100 / d->total);
    }
    return TRANSFER;
}

u32 StepCancelTransfer(GiftDownload *)
{
    HLX_DownloadCancel();
    return CLOSE;
}

u32 StepClose(GiftDownload *)
{
    // If the cleanup is not accepted, the state stays CLOSE and the next step tries again.
    return HLX_CleanupInternetConnectAsync() != 0 ? kFinish : CLOSE;
}

u32 StepError(GiftDownload *d)
{
    // The pending flag is cleared below, so the display function is called once per error.
    if (d->errorPending && d->showError != nullptr) {
        d->showError(d->owner, d);
    }
    d->errorPending = 0;
    if (d->errorType == 5 || d->errorType == 6) {
        return WaitCleanup(d, GIFT_DOWNLOAD_CANCELLED, ERROR_CLEANUP, ERROR_WAIT_A);
    }
    return ERROR_CLEANUP;
}

u32 StepErrorCleanup(GiftDownload *)
{
    HLX_CleanupInternetConnect();
    return ERROR_WAIT_A;
}

u32 StepWaitAsync(GiftDownload *d)
{
    if (sAsyncDone.load() != 0) {
        sAsyncDone.store(0);
        // An error wins over a remembered cancel, which is left for a later step to act on.
        return sAsyncError.load() != HLX_DOWNLOAD_OK ? Fail(d) : d->waitNext;
    }
    if (NewB()) {
        d->cancel = 1;
    }
    return WAIT_ASYNC;
}

u32 StepWaitCleanup(GiftDownload *d)
{
    if (sCleanupDone.load() != 0) {
        sCleanupDone.store(0);
        return d->waitNext;
    }
    if (NewB()) {
        d->cancel = 1;
    }
    return WAIT_CLEANUP;
}

u32 StepUnused(GiftDownload *)
{
    return kFinish;
}

// Indexed by the distance from the first state, so the order must match DownloadState without
// gaps: CONTENTS is ten after STARTING, and StepContents is entry 10. A new state needs its entry
// at the same place.
u32 (*const kSteps[])(GiftDownload *) = {
    StepStarting,
    StepHolding,
    StepConnectingStart,
    StepConnecting,
    StepAuthStart,
    StepAuthenticating,
    StepServiceStart,
    StepAttributes,
    StepCount,
    StepList,
    StepContents,
    StepTransfer,
    StepCancelTransfer,
    StepClose,
    StepUnused,
    StepError,
    nullptr, // waiting for A returns from the step itself
    StepErrorCleanup,
    StepWaitAsync,
    StepWaitCleanup,
};
constexpr u32 kStepCount = sizeof kSteps / sizeof kSteps[0];

u32 Finish(GiftDownload *d)
{
    d->hook = nullptr;
    Shutdown(d);
    return d->result;
}

} // namespace

void GiftDownload_Begin(GiftDownload *download, SaveData *save, u32 heapId)
{
    // These two are set by the caller before this call and must survive the clearing; other fields
    // start at zero.
    auto showError = download->showError;
    void *owner = download->owner;
    std::memset(download, 0, sizeof *download);
    download->showError = showError;
    download->owner = owner;
    download->save = save;
    download->heapId = heapId;
    download->state = STARTING;
}

u32 GiftDownload_Step(GiftDownload *d)
{
    // Checked before the state is used, so a lost link replaces the planned step and the error is
    // shown within the same call.
    if (d->hook != nullptr && d->hook() == 1) {
        d->state = Fail(d);
    }
    // Handled ahead of the table, whose entry for this state is null and would otherwise end the
    // download without waiting for A.
    if (d->state == ERROR_WAIT_A) {
        if ((Input_NewKeys() & INPUT_KEY_A) == 0) {
            return GIFT_DOWNLOAD_WORKING;
        }
        d->hook = nullptr;
        HLX_ClearError();
        Shutdown(d);
        d->state = kFinish;
        return GIFT_DOWNLOAD_ERROR_SHOWN;
    }
    const u32 index = d->state - GIFT_DOWNLOAD_FIRST_STATE;
    // A state without a step ends the download instead of reading past the table or calling a null
    // pointer.
    if (d->state < GIFT_DOWNLOAD_FIRST_STATE || index >= kStepCount || kSteps[index] == nullptr) {
        return Finish(d);
    }
    d->state = kSteps[index](d);
    return d->state == kFinish ? Finish(d) : GIFT_DOWNLOAD_WORKING;
}
