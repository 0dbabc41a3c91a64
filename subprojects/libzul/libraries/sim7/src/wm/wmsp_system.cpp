/*
 * Carries the request side of the wireless co-processor: messages from the game side are queued,
 * one thread passes each to the handler for its API id, and results return through one shared
 * buffer. That buffer is guarded by a lock and by bit 0 of a busy word; taking it acquires both,
 * while sending drops the lock and leaves the bit for the game side to clear. The remaining
 * routines work on the status record and work region installed by WMSP_SetRegion, or on a ring of
 * link samples. The status pointer is null until WMSP_Start or WMSP_SetRegion sets it, so one of
 * them has to come first.
 */
#include "sim7/src/wm/wmsp_internal.h"

#include "reg/reg_system_work.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kRequestQueueCapacity = 32;
constexpr u16 kLastApiId = 45;

struct WmspSystem {
    WmspHost host {};
    // The process that started the request thread: a forked child inherits
    // this record but not the thread, so a flag would leave it without one.
    std::atomic<pid_t> startedBy { 0 };
    // Read in both waiting loops, so that a thread held up by the game side or by the transport
    // can leave once WMSP_Stop has run.
    std::atomic<bool> stopping { false };
    std::mutex queueLock;
    std::condition_variable queueReady;
    std::deque<u8 *> requests;
    // Held from taking the result buffer until the result is sent.
    std::mutex lock;
    std::atomic<u8 *> region { nullptr };
    std::atomic<u8 *> status { nullptr };
    // The status record in use while no region is installed, so that status reads and writes have
    // a target.
    alignas(32) u8 privateStatus[WM_STATUS_SIZE] {};
    std::atomic<u32> requestCount { 0 };
    std::mutex sampleLock;
    u8 samples[32] {};
    u32 sampleIndex = 0;
    u16 noise = 0;
};

WmspSystem sSystem;

// The word is shared with the game side, hence the atomic access. Bit 0 is the flag; the fetch_or
// and fetch_and calls leave the other 15 bits as they are.
std::atomic_ref<u16> BusyWord()
{
    return std::atomic_ref<u16>(OS_GetSystemWork()->wmResultBusy);
}

// How long the game side may keep the result buffer before it counts as
// lost: a result whose release never comes would otherwise hold every
// radio thread of this console for good.
constexpr auto kResultBufferPatience = std::chrono::seconds(2);

// Waits, the system lock held, until the game side has let go of the
// previous result, or until it has kept it past all patience.
// False when the co-processor is stopping: the game side will release
// nothing any more.
bool WaitForResultBuffer()
{
    const auto start = std::chrono::steady_clock::now();
    // The acquire pairs with the release that clears the bit, so the old contents are finished
    // with before the buffer is reused. A stop is looked for while the bit is set; a free buffer
    // still gives true during a stop.
    while ((BusyWord().load(std::memory_order_acquire) & 1) != 0) {
        if (sSystem.stopping.load()) {
            return false;
        }
        if (std::chrono::steady_clock::now() - start > kResultBufferPatience) {
            std::printf("[WMSP REPORT] wmsp_system:%d\nResult buffer not released for 2 s: taken back\n", __LINE__);
            std::fflush(stdout);
            // Cleared here and not left to the caller, because WMSP_WaitResultBufferFree does not
            // touch the bit afterwards.
            BusyWord().fetch_and(static_cast<u16>(~1u), std::memory_order_release);
            return true;
        }
        std::this_thread::yield();
    }
    return true;
}

// A null request ends the thread.
int RequestThreadMain(void *unused)
{
    for (;;) {
        u8 *request;
        {
            // The queue lock covers just the removal. Held across the handler, it would block
            // WMSP_OnRequestMessage for as long as the request runs.
            std::unique_lock guard(sSystem.queueLock);
            sSystem.queueReady.wait(guard, [] { return !sSystem.requests.empty(); });
            request = sSystem.requests.front();
            sSystem.requests.pop_front();
        }
        if (request == nullptr) {
            return 0;
        }
        u16 apiId = static_cast<u16>(WmGet16(request, 0) & ~WM_API_PROCESSED);
        // An id above 45 skips the handler and the busy flag, but the request is still marked
        // processed below.
        if (apiId <= kLastApiId) {
            sSystem.requestCount++;
            u8 *status = WMSP_GetStatus();
            WmStore32(status, WM_ST_BUSY, 1);
            WmStore16(status, WM_ST_API_ID, apiId);
            WMSP_GetHandler(apiId)(request);
            // The status pointer is fetched again, so the flag is cleared in whichever record is
            // current once the handler has returned.
            WmStore32(WMSP_GetStatus(), WM_ST_BUSY, 0);
        }
        WmMarkProcessed(request, apiId);
    }
}

} // namespace

const WmspHost *WMSP_GetHost()
{
    return &sSystem.host;
}

u8 *WMSP_GetRegion()
{
    return sSystem.region.load();
}

u8 *WMSP_GetStatus()
{
    return sSystem.status.load();
}

// Both pointers are needed; if either is null the private record takes over, already set to ready.
// Status is switched before region in both branches, so code that sees the new region also finds
// the status that belongs with it.
void WMSP_SetRegion(u8 *region, u8 *status)
{
    if (region == nullptr || status == nullptr) {
        WmStore16(sSystem.privateStatus, WM_ST_STATE, WM_STATE_READY);
        sSystem.status = sSystem.privateStatus;
        sSystem.region = nullptr;
        return;
    }
    sSystem.status = status;
    sSystem.region = region;
}

void WMSP_Start(const WmspHost *host)
{
    if (host == nullptr) {
        return;
    }
    const pid_t self = getpid();
    pid_t before = sSystem.startedBy.load();
    // When several threads of one process arrive together, the exchange lets a single one go on to
    // start the request thread.
    if (before == self || !sSystem.startedBy.compare_exchange_strong(before, self)) {
        return;
    }
    sSystem.host = *host;
    sSystem.region = nullptr;
    // Has to come before the thread starts, since its first request already writes to the status
    // record.
    sSystem.status = sSystem.privateStatus;
    sSystem.host.startThread(RequestThreadMain, "WMSP_RequestThread", nullptr);
    sSystem.host.setRequestHandler(WM_PXI_TAG, WMSP_OnRequestMessage);
    sSystem.host.setIndicationEntry(WMSP_OnIndication);
    sSystem.host.setBeaconEntry(WMSP_IndicateBeaconSent);
}

void WMSP_Stop()
{
    // Set before the null request is queued: a thread waiting for the result buffer or the
    // transport would otherwise not get back to the queue to see it.
    sSystem.stopping.store(true);
    std::lock_guard guard(sSystem.queueLock);
    // The null request ends the thread; it goes first, past a full queue.
    sSystem.requests.push_front(nullptr);
    sSystem.queueReady.notify_one();
}

void WMSP_OnRequestMessage(u32 tag, u64 data, u32 word)
{
    if (word != 0) {
        return;
    }
    u8 *request = reinterpret_cast<u8 *>(data);
    if (request == nullptr) {
        return;
    }
    {
        std::lock_guard guard(sSystem.queueLock);
        // With 32 requests waiting, the next is refused with a FIFO error result. The queue lock
        // is dropped before that, because taking the result buffer can wait for seconds while the
        // request thread needs the queue.
        if (sSystem.requests.size() < kRequestQueueCapacity) {
            sSystem.requests.push_back(request);
            sSystem.queueReady.notify_one();
            return;
        }
    }
    u16 apiId = static_cast<u16>(WmGet16(request, 0) & ~WM_API_PROCESSED);
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, apiId);
        WmSet16(result, 2, WM_RESULT_FIFO_ERROR);
        WmSet16(result, 4, 0);
        WmSet16(result, 6, 0);
        WMSP_SendResult(result);
    }
}

// On success the caller holds the system lock and the busy bit, and must finish on the same thread
// with WMSP_SendResult or WMSP_ReleaseResultBuffer. The mutex is not recursive, so no second take
// may come before that. On null nothing is held.
u8 *WMSP_TakeResultBuffer()
{
    // The game side may be waiting for the transport: waiting here for the
    // game with its table held could stop both for good.
    if (sSystem.host.holdsTableLock()) {
        std::printf("[WMSP REPORT] wmsp_system:%d\nResult buffer taken under the transport's table lock\n", __LINE__);
        std::fflush(stdout);
        return nullptr;
    }
    sSystem.lock.lock();
    // Looked at under the lock: an end lets go of the work buffer there.
    u8 *region = sSystem.region.load();
    if (region == nullptr) {
        sSystem.lock.unlock();
        return nullptr;
    }
    // Spins like the handheld's co-processor; the game side clears the bit
    // once it has dispatched the previous result.
    if (!WaitForResultBuffer()) {
        sSystem.lock.unlock();
        return nullptr;
    }
    BusyWord().fetch_or(1, std::memory_order_relaxed);
    // No result may carry what the previous one left in its fields.
    auto *result = static_cast<u8 *>(WmGetPointer(region, WM_CP_RESULT));
    std::memset(result, 0, sizeof(WmPortEvent));
    return result;
}

// Gives a taken buffer back unsent. The bit is cleared here because the game side clears it after
// dispatching a result, and it gets none.
void WMSP_ReleaseResultBuffer()
{
    BusyWord().fetch_and(static_cast<u16>(~1u), std::memory_order_release);
    sSystem.lock.unlock();
}

void WMSP_SendResult(u8 *result)
{
    // A non-zero return is retried until the transport accepts the message or a stop begins. The
    // lock is released either way.
    while (sSystem.host.sendToMain(WM_PXI_TAG, reinterpret_cast<u64>(result), 0) != 0 && !sSystem.stopping.load()) {
        std::this_thread::yield();
    }
    sSystem.lock.unlock();
}

// The fields behind the code go out as zero, as the take has cleared them. Without a buffer
// nothing is sent.
void WMSP_SendShortResult(u16 apiId, u16 code)
{
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, apiId);
        WmSet16(result, 2, code);
        WMSP_SendResult(result);
    }
}

void WMSP_SetState(u16 state)
{
    WmStore16(WMSP_GetStatus(), WM_ST_STATE, state);
}

u16 WMSP_GetState()
{
    return WmLoad16(WMSP_GetStatus(), WM_ST_STATE);
}

void WMSP_ResetMPSizes()
{
    u8 *status = WMSP_GetStatus();
    for (u32 offset = WM_ST_MP_SIZES; offset <= WM_ST_MP_RECEIVE_BASIS; offset += 2) {
        WmStore16(status, offset, 0);
    }
}

void WMSP_PushLinkSample(u8 sample)
{
    std::lock_guard guard(sSystem.sampleLock);
    sSystem.samples[sSystem.sampleIndex] = sample;
    sSystem.sampleIndex = (sSystem.sampleIndex + 1) % 32;
    u16 x = sSystem.noise;
    // Rotates the 16-bit value left by one and mixes in the sample: 0x8001 with sample 5 becomes
    // 0x0003 ^ 5 = 0x0006.
    sSystem.noise = static_cast<u16>(((x << 1) ^ sample) ^ (x >> 15));
}

void WMSP_FillLinkSamples(u8 value)
{
    std::lock_guard guard(sSystem.sampleLock);
    for (u8 &s : sSystem.samples) {
        s = value;
    }
    sSystem.sampleIndex = 0;
}

u16 WMSP_GetLinkLevel()
{
    u32 sum = 0;
    {
        std::lock_guard guard(sSystem.sampleLock);
        for (u8 s : sSystem.samples) {
            sum += s;
        }
    }
    // The shift divides by the 32 samples and rounds down: 32 samples of 20 sum to 640 and average
    // 20.
    return WMSP_MapLinkLevel(sum >> 5);
}

u16 WMSP_MapLinkLevel(u32 average)
{
    u8 *region = sSystem.region.load();
    // An 8 in this byte of the parent description selects the higher thresholds: an average of 20
    // is level 0 here but level 3 below. Without a region the lower thresholds apply.
    if (region != nullptr && region[WM_CP_PARENT_DESCRIPTION + 67u] == 8) {
        return average <= 21 ? 0 : average <= 27 ? 1 : average <= 33 ? 2 : 3;
    }
    return average <= 7 ? 0 : average <= 13 ? 1 : average < 20 ? 2 : 3;
}

// Picks up to three of the 13 channels, more than 4 apart: the lowest, the highest and one near
// the middle. 0x0421 (bits 0, 5, 10) comes back whole; 0x0013 (bits 0, 1, 4) spans just 4 and
// gives 0x0001.
u16 WMSP_PickChannels(u16 channelBitmap)
{
    u32 bits = channelBitmap & 0x1FFF;
    if (bits == 0) {
        return 0;
    }
    int low = __builtin_ctz(bits);
    int high = 31 - __builtin_clz(bits);
    if (high - low <= 4) {
        return static_cast<u16>(1u << low);
    }
    int middle = (low + high) / 2;
    int found = -1;
    // Searches outwards from the middle, upper side first: for low 0 and high 10 the order starts
    // 5, 6, 4, 7, 3.
    for (int probe = 0; probe < high - low; probe++) {
        int offset = (probe + 1) / 2;
        int at = probe % 2 == 1 ? middle + offset : middle - offset;
        if (at >= 0 && at < 13 && (bits & (1u << at)) != 0) {
            found = at;
            break;
        }
    }
    // A middle channel too close to either end is dropped: bits 0, 4 and 10 give 0x0401.
    if (found >= 0 && found - low > 4 && high - found > 4) {
        return static_cast<u16>((1u << low) | (1u << found) | (1u << high));
    }
    return static_cast<u16>((1u << low) | (1u << high));
}

s32 WMSP_IsOwnMac(const u8 *mac)
{
    return mac != nullptr && std::memcmp(mac, WMSP_GetStatus() + WM_ST_OWN_MAC, 6) == 0 ? 1 : 0;
}

const u8 *WMSP_FindChildMPData(const u8 *buffer, u16 aid)
{
    // The range test on aid has to precede the shift. A child whose connected bit is clear gets
    // null, whatever the buffer holds.
    if (buffer == nullptr || aid > WM_AID_MAX || (WmLoad16(WMSP_GetStatus(), WM_ST_CONNECTED) & (1u << aid)) == 0) {
        return nullptr;
    }
    return WmFindChildEntry(buffer, aid);
}

// The output needs 16 header bytes plus the info length rounded up to even. With a length of 5 the
// info fills bytes 16 to 20 and byte 21 is the zero pad.
void WMSP_BuildGameInfo(u8 *out, const WmParentParam *param)
{
    u16 length = param->userGameInfoLength > WM_GAME_INFO_MAX ? WM_GAME_INFO_MAX : param->userGameInfoLength;
    WmSet16(out, 0, 1);
    out[2] = 1;
    out[3] = 0;
    WmSet32(out, 4, param->groupId);
    WmSet16(out, 8, param->instanceId);
    out[10] = static_cast<u8>(length);
    out[11] = static_cast<u8>((param->entryFlag != 0 ? 1 : 0) | (param->flag22 != 0 ? 2 : 0)
        | (param->sizeReserveFlag != 0 ? 4 : 0));
    WmSet16(out, 12, param->parentMaxSize);
    WmSet16(out, 14, param->childMaxSize);
    if (param->userGameInfo != nullptr) {
        std::memcpy(out + 16, param->userGameInfo, length);
    }
    // Rounded up to even, the pad byte zero, nothing read past the info.
    if ((length & 1) != 0) {
        out[16 + length] = 0;
    }
}

void WMSP_BuildScanState(u16 kind, u8 *out)
{
    const u8 *status = WMSP_GetStatus();
    // Fields not written below stay zero, among them the 80 bytes from 44 when the status word
    // tested there is zero.
    std::memset(out, 0, 168);
    std::memcpy(out + 24, status + WM_ST_OWN_MAC, 6);
    WmSet16(out, 30, 7);
    const u32 words[] = { 548, 540, 262, 454, 228 };
    for (u32 i = 0; i < 5; i++) {
        WmSet16(out, 32 + 2 * i, WmLoad16(status, words[i]));
    }
    if (WmLoad32(status, WM_ST_WORD456) != 0) {
        std::memcpy(out + 44, status + WM_ST_BLOCK460, 80);
    }
    WmSet16(out, 124, 1);
    WmSet16(out, 126, 1);
    WmSet16(out, 128, WmLoad16(status, WM_ST_MODE) == 1 ? 16 : 0);
    WmSet16(out, 130, 10);
    if (kind != WM_API_START_SCAN_EX) {
        std::memset(out + 140, 0xFF, 24);
    }
    WmSet16(out, 164, WmLoad16(status, 542));
}

// Own aid 0 marks the parent. Offsets 56 and 60 hold the size for what this side sends, 58 and 62
// for what it receives, so the parent's size changes place with the role. A size of 100 is stored
// there as 104.
void WMSP_SetParentSendSize(u16 size)
{
    u8 *s = WMSP_GetStatus();
    WmStore16(s, 48, size);
    WmStore16(s, 52, size);
    bool parent = WmLoad16(s, WM_ST_OWN_AID) == 0;
    WmStore16(s, parent ? 56 : 58, size + 4);
    WmStore16(s, parent ? 60 : 62, size + 4);
}

// Uses the opposite pair to WMSP_SetParentSendSize and adds 2, not 4: on the parent a size of 100
// puts 102 into 58 and 62.
void WMSP_SetChildSendSize(u16 size)
{
    u8 *s = WMSP_GetStatus();
    WmStore16(s, 50, size);
    WmStore16(s, 54, size);
    bool parent = WmLoad16(s, WM_ST_OWN_AID) == 0;
    WmStore16(s, parent ? 58 : 56, size + 2);
    WmStore16(s, parent ? 62 : 60, size + 2);
}

// Leaves offsets 52, 60 and 62 as they are, unlike WMSP_SetParentSendSize.
void WMSP_SetParentMaxSize(u16 size)
{
    u8 *s = WMSP_GetStatus();
    WmStore16(s, 48, size);
    WmStore16(s, WmLoad16(s, WM_ST_OWN_AID) == 0 ? 56 : 58, size + 4);
}

void WMSP_SetChildMaxSize(u16 size)
{
    u8 *s = WMSP_GetStatus();
    WmStore16(s, 50, size);
    WmStore16(s, WmLoad16(s, WM_ST_OWN_AID) == 0 ? 58 : 56, size + 2);
}

// Claims the first free one of 32 entries of 16 bytes; bit 15 of the word at byte 12 marks it
// free. The result points to that word, not to the start of the entry. Null means no region or no
// free entry.
u32 *WMSP_TakeSendEntry()
{
    u8 *region = sSystem.region.load();
    if (region == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < 32; i++) {
        u32 *word = reinterpret_cast<u32 *>(region + WM_CP_SEND_ENTRIES + 16 * i + 12);
        if ((*word & 0x8000) != 0) {
            *word &= ~0x8000u;
            return word;
        }
    }
    return nullptr;
}

// Also waits out a thread that is between taking and sending, as that one holds the lock. The busy
// bit is not claimed, so the buffer may be taken again right after the return.
void WMSP_WaitResultBufferFree()
{
    std::lock_guard guard(sSystem.lock);
    WaitForResultBuffer();
}

void WMSP_SendErrorResult(u16 apiId, u16 value1, u16 value2)
{
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, apiId);
        WmSet16(result, 2, WM_RESULT_FAILURE);
        WmSet16(result, 4, value1);
        WmSet16(result, 6, value2);
        WMSP_SendResult(result);
    }
}
