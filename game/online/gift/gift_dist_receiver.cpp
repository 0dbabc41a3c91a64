/*
 * Drives the wireless library through a chain of asynchronous callbacks, all working on the single
 * Receiver behind sReceiver. Start leads to OnInitialized, which begins scanning; OnScan hands
 * each beacon to GiftDistReceiver_TakeBeacon and starts the next scan until the last piece is in,
 * and then OnReset and OnEnded take the library down. The state field follows the library, while
 * phase follows the transfer. Verify comes after the last piece, and Release comes last, since it
 * ends the Receiver's life.
 */
#include "game/online/gift/gift_dist_receiver.h"

#include "crypto/rc4.h"
#include "game/online/gift/gift_cipher.h"
#include "wm/wm.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr u16 kNoChannels = 0x8000;
// A cursor of 16 or more means searching, with the index of the last channel tried in cursor - 16.
// A smaller cursor is the number of the channel the transfer was found on.
constexpr u16 kCursorSearching = 16;
constexpr u32 kErrorNotReady = 3;
constexpr u32 kErrorNoChannel = 22;
constexpr u16 kDmaChannel = 2;
constexpr u16 kScanStarted = 3;
constexpr u16 kIndicationFatal = 8;

struct Receiver {
    alignas(32) u8 library[WM_WORK_BUFFER_SIZE];
    WmNetworkDescription scanResult;
    WmScanParam scan;
    u8 description[GIFT_DIST_PIECE_SIZE];
    bool hasDescription;
    Rc4State rc4;
    u32 state;
    u32 lastError;
    u16 phase;
    u16 checksum;
    u16 count;
    u16 received;
    u32 length;
    // Counts over the whole transfer, not in a row: a matching beacon in between does not clear
    // it, only BeginTransfer does.
    u32 otherCount;
    u16 lastSequence;
    u16 channel;
    u8 mac[6];
    u16 cursor;
    u8 *data;
    GiftDistEventFn callback;
    // One flag per sequence number, so a piece sent again is not counted twice in received.
    bool receivedFlags[GIFT_DIST_MAX_PACKETS];
    // Recursive because OnScan holds it while GiftDistReceiver_TakeBeacon takes it again; the
    // event callback also runs with it held.
    std::recursive_mutex lock;
};

Receiver *sReceiver;

u16 Get16(const u8 *p)
{
    return static_cast<u16>(p[0] | p[1] << 8);
}

u32 Get32(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24;
}

u16 ResultCode(const void *result)
{
    return Get16(static_cast<const u8 *>(result) + 2);
}

u16 StateCode(const void *result)
{
    return Get16(static_cast<const u8 *>(result) + 8);
}

void Notify(u32 event)
{
    if (sReceiver->callback != nullptr) {
        sReceiver->callback(event);
    }
}

// Keeps the first error: once state is ERROR or ENDED, later codes are dropped. Callers therefore
// record the code before they change the state.
void RecordError(u32 code)
{
    if (sReceiver->state != GIFT_DIST_RX_ERROR && sReceiver->state != GIFT_DIST_RX_ENDED) {
        sReceiver->lastError = code;
    }
}

void Fail(u32 code)
{
    RecordError(code);
    sReceiver->state = GIFT_DIST_RX_ERROR;
    Notify(GIFT_DIST_EVENT_ERROR);
}

u16 PacketCount(u32 length)
{
    // Rounds up: 936 bytes give 935 / 104 + 1 = 9 packets, 937 give 10. A length of 0 would wrap,
    // and GiftDistReceiver_TakeBeacon turns it away beforehand.
    return static_cast<u16>((length - 1) / GIFT_DIST_PIECE_SIZE + 1);
}

void BeginTransfer(u16 checksum, u32 length)
{
    Receiver *r = sReceiver;
    r->checksum = checksum;
    r->length = length;
    r->count = PacketCount(length);
    r->received = 0;
    r->otherCount = 0;
    // With the flags cleared, each piece of the new transfer overwrites what an abandoned one left
    // in the data buffer.
    std::memset(r->receivedFlags, 0, sizeof r->receivedFlags);
}

void OnScan(void *result);

// Returns 1 when the scan was accepted, its result coming later to OnScan. On 0 the error is
// recorded, but changing the state and sending the event are left to the caller.
u32 StartScan()
{
    Receiver *r = sReceiver;
    const u32 error = GiftDistReceiver_PrepareScan(WM_GetAllowedChannels(), &r->scan);
    if (error != 0) {
        RecordError(error);
        return 0;
    }
    const u16 rc = WM_StartScan(OnScan, &r->scan);
    if (rc != WM_RESULT_OPERATING) {
        RecordError(rc);
        return 0;
    }
    return 1;
}

void BeginScanning()
{
    Receiver *r = sReceiver;
    r->state = GIFT_DIST_RX_SCANNING;
    std::memset(r->scan.bssid, 0xFF, sizeof r->scan.bssid);
    if (StartScan() == 0) {
        r->state = GIFT_DIST_RX_ERROR;
        Notify(GIFT_DIST_EVENT_ERROR);
        return;
    }
    r->phase = GIFT_DIST_PHASE_SCANNING;
    Notify(GIFT_DIST_EVENT_SCANNING);
}

void OnIndication(void *result)
{
    if (ResultCode(result) == kIndicationFatal) {
        std::lock_guard guard(sReceiver->lock);
        Fail(kIndicationFatal);
    }
}

void OnInitialized(void *result)
{
    if (sReceiver == nullptr) {
        return;
    }
    std::lock_guard guard(sReceiver->lock);
    if (ResultCode(result) != WM_RESULT_SUCCESS || WM_SetIndicationCallback(OnIndication) != WM_RESULT_SUCCESS) {
        RecordError(ResultCode(result));
        // ENDED makes GiftDistReceiver_End return 0, so no reset is tried after a failed start;
        // ERROR would still let one through.
        sReceiver->state = GIFT_DIST_RX_ENDED;
        Notify(GIFT_DIST_EVENT_ERROR);
        return;
    }
    sReceiver->state = GIFT_DIST_RX_IDLE;
    BeginScanning();
}

void OnEnded(void *result)
{
    if (sReceiver == nullptr) {
        return;
    }
    std::lock_guard guard(sReceiver->lock);
    if (ResultCode(result) != WM_RESULT_SUCCESS) {
        RecordError(ResultCode(result));
        sReceiver->state = GIFT_DIST_RX_ENDED;
        Notify(GIFT_DIST_EVENT_ERROR);
        return;
    }
    sReceiver->state = GIFT_DIST_RX_STOP;
    Notify(GIFT_DIST_EVENT_STOPPED);
}

u32 EndLibrary()
{
    // BUSY holds until OnEnded answers, and makes GiftDistReceiver_End refuse a second stop
    // meanwhile.
    sReceiver->state = GIFT_DIST_RX_BUSY;
    if (WM_End(OnEnded) != WM_RESULT_OPERATING) {
        sReceiver->state = GIFT_DIST_RX_ERROR;
        Notify(GIFT_DIST_EVENT_ERROR);
        return 0;
    }
    return 1;
}

void OnReset(void *result)
{
    if (sReceiver == nullptr) {
        return;
    }
    std::lock_guard guard(sReceiver->lock);
    if (ResultCode(result) != WM_RESULT_SUCCESS) {
        Fail(ResultCode(result));
        return;
    }
    sReceiver->state = GIFT_DIST_RX_IDLE;
    EndLibrary();
}

void OnScanEnded(void *result)
{
    if (sReceiver == nullptr) {
        return;
    }
    std::lock_guard guard(sReceiver->lock);
    // Turning BUSY into IDLE here would let GiftDistReceiver_End begin a second shutdown on top of
    // the first.
    if (ResultCode(result) == WM_RESULT_SUCCESS && sReceiver->state == GIFT_DIST_RX_BUSY) {
        return; // a stop is on its way
    }
    if (ResultCode(result) == WM_RESULT_SUCCESS) {
        sReceiver->state = GIFT_DIST_RX_IDLE;
    }
}

// Needs the lock held. From IDLE the library can be ended directly; from other states it is reset
// first, and OnReset then goes on to EndLibrary. A return of 1 only means the request was
// accepted.
u32 EndLocked()
{
    Receiver *r = sReceiver;
    if (r->state == GIFT_DIST_RX_IDLE) {
        return EndLibrary();
    }
    r->state = GIFT_DIST_RX_BUSY;
    const u16 rc = WM_Reset(OnReset);
    if (rc != WM_RESULT_OPERATING) {
        RecordError(rc);
        r->state = GIFT_DIST_RX_ERROR;
        Notify(GIFT_DIST_EVENT_ERROR);
        return 0;
    }
    return 1;
}

void OnScan(void *result)
{
    if (sReceiver == nullptr) {
        return;
    }
    std::lock_guard guard(sReceiver->lock);
    Receiver *r = sReceiver;
    if (ResultCode(result) != WM_RESULT_SUCCESS) {
        Fail(ResultCode(result));
        return;
    }
    if (r->state != GIFT_DIST_RX_SCANNING) {
        // A stop already under way takes the library down itself.
        if (r->state != GIFT_DIST_RX_BUSY && r->state != GIFT_DIST_RX_STOP
            && WM_EndScan(OnScanEnded) != WM_RESULT_OPERATING) {
            Fail(WM_RESULT_ILLEGAL_STATE);
        }
        return;
    }
    const u16 code = StateCode(result);
    // This report only says that the scan has begun. Its outcome comes in a later call, so no new
    // scan is started here.
    if (code == kScanStarted) {
        return;
    }
    if (code == WM_CODE_PARENT_FOUND) {
        const u8 *d = r->scanResult.bytes;
        const u32 userLength = d[WM_ND_USER_INFO_LENGTH];
        const u32 available = WM_DESCRIPTION_SIZE - WM_ND_USER_INFO;
        // The length byte is the sender's own claim, so it is cut to the bytes the description has
        // after WM_ND_USER_INFO.
        const u32 length = userLength < available ? userLength : available;
        const u32 take = GiftDistReceiver_TakeBeacon(d + WM_ND_USER_INFO, length, Get32(d + WM_ND_GROUP_ID),
            r->scan.channel, d + WM_ND_MAC);
        if (take == GIFT_DIST_TAKE_COMPLETE) {
            // The receiver shuts itself down after the last piece, so the stopped event follows
            // without a call to GiftDistReceiver_End.
            EndLocked();
            return;
        }
        // The state and the event were already set by GiftDistReceiver_TakeBeacon; leaving here
        // ends the chain of scans.
        if (take == GIFT_DIST_TAKE_ERROR) {
            return;
        }
    }
    // Ignored and stored beacons, like scans that found nothing, lead to another scan: on the next
    // allowed channel while searching, on the same one during a transfer.
    if (StartScan() == 0) {
        r->state = GIFT_DIST_RX_ERROR;
        Notify(GIFT_DIST_EVENT_ERROR);
    }
}

} // namespace

u32 GiftDistReceiver_GetWorkSize()
{
    // The extra 32 bytes leave room for rounding the address up, which skips at most 31.
    return sizeof(Receiver) + 32;
}

void GiftDistReceiver_Prepare(u8 *data, GiftDistEventFn callback, void *work)
{
    auto address = reinterpret_cast<uintptr_t>(work);
    // Rounds up to the 32-byte boundary that the library buffer needs: 0x1004 becomes 0x1020, and
    // 0x1020 stays as it is.
    address = (address + 31) & ~uintptr_t { 31 };
    // The empty braces zero the fields, so count starts at 0, which GiftDistReceiver_Verify takes
    // as nothing received.
    auto *r = new (reinterpret_cast<void *>(address)) Receiver {};
    r->state = GIFT_DIST_RX_STOP;
    r->phase = GIFT_DIST_PHASE_STARTED;
    r->data = data;
    r->callback = callback;
    r->cursor = kCursorSearching;
    r->scan.buffer = &r->scanResult;
    r->scan.scanTime = GIFT_DIST_SCAN_STAY_MS;
    std::memset(r->scan.bssid, 0xFF, sizeof r->scan.bssid);
    sReceiver = r;
}

u32 GiftDistReceiver_Start(u8 *data, GiftDistEventFn callback, void *work)
{
    GiftDistReceiver_Prepare(data, callback, work);
    std::lock_guard guard(sReceiver->lock);
    // Set under the lock before the library is called, so OnInitialized on another thread waits
    // until this function has finished with the state.
    sReceiver->state = GIFT_DIST_RX_BUSY;
    const u16 rc = WM_Initialize(sReceiver->library, OnInitialized, kDmaChannel);
    if (rc != WM_RESULT_OPERATING) {
        RecordError(rc);
        // A refusal here sends no event; the caller learns of it from the return value alone.
        sReceiver->state = GIFT_DIST_RX_ENDED;
        return 0;
    }
    return 1;
}

u32 GiftDistReceiver_End()
{
    if (sReceiver == nullptr) {
        return 0;
    }
    std::lock_guard guard(sReceiver->lock);
    if (sReceiver->state == GIFT_DIST_RX_BUSY || sReceiver->state == GIFT_DIST_RX_STOP
        || sReceiver->state == GIFT_DIST_RX_ENDED) {
        return 0;
    }
    return EndLocked();
}

void GiftDistReceiver_Release()
{
    if (sReceiver == nullptr) {
        return;
    }
    Receiver *r = sReceiver;
    {
        // The guard's block ends before the destructor runs, because the mutex is part of the
        // Receiver and must not be destroyed while locked.
        std::lock_guard guard(r->lock);
        sReceiver = nullptr;
    }
    r->~Receiver();
}

u32 GiftDistReceiver_TakeBeacon(const u8 *userData, u32 length, u32 groupId, u16 channel, const u8 *mac)
{
    Receiver *r = sReceiver;
    if (r == nullptr || userData == nullptr || length < GIFT_DIST_BEACON_HEADER || groupId != GIFT_DIST_GROUP_ID) {
        return GIFT_DIST_TAKE_IGNORED;
    }
    std::lock_guard guard(r->lock);
    // The header is little-endian: checksum in bytes 0-1, sequence in 2-3, total length in 4-7,
    // and the piece from byte 8.
    const u16 checksum = Get16(userData);
    const u16 sequence = Get16(userData + 2);
    const u32 total = Get32(userData + 4);
    // A transfer the buffer cannot hold is taken as no distribution at all.
    if (total == 0 || total > GIFT_DIST_MAX_LENGTH) {
        return GIFT_DIST_TAKE_IGNORED;
    }
    // Late beacons must not touch the buffer any more, since GiftDistReceiver_Verify deciphers it
    // in place.
    if (r->phase == GIFT_DIST_PHASE_COMPLETE) {
        return GIFT_DIST_TAKE_IGNORED;
    }
    r->channel = channel;
    // The first acceptable beacon, even one with a description, fixes the transfer. Storing its
    // channel in cursor ends the search, and from now on PrepareScan stays on that channel and
    // filters by this address.
    if (r->phase == GIFT_DIST_PHASE_SCANNING || r->phase == GIFT_DIST_PHASE_STARTED) {
        BeginTransfer(checksum, total);
        r->phase = GIFT_DIST_PHASE_TRANSFER;
        std::memcpy(r->mac, mac, sizeof r->mac);
        r->cursor = channel;
        Notify(GIFT_DIST_EVENT_FOUND);
    }
    if (checksum != r->checksum || total != r->length) {
        // Counts 0 to 15 are ignored; the seventeenth foreign beacon starts the new transfer, and
        // its own piece is then handled below.
        if (r->otherCount++ < GIFT_DIST_SWITCH_AFTER) {
            return GIFT_DIST_TAKE_IGNORED;
        }
        BeginTransfer(checksum, total);
        Notify(GIFT_DIST_EVENT_RESTARTED);
    }
    const u32 available = length - GIFT_DIST_BEACON_HEADER;
    const u8 *piece = userData + GIFT_DIST_BEACON_HEADER;
    // Handled before the range check, which 0xFFFF would fail. The description does not count
    // towards received, and a short one is padded with zeros.
    if (sequence == GIFT_DIST_DESCRIPTION_SEQUENCE) {
        std::memset(r->description, 0, sizeof r->description);
        std::memcpy(r->description, piece, available < GIFT_DIST_PIECE_SIZE ? available : GIFT_DIST_PIECE_SIZE);
        r->hasDescription = true;
        return GIFT_DIST_TAKE_STORED;
    }
    r->lastSequence = sequence;
    // This check keeps the sequence inside receivedFlags and the data buffer: 4,096 bytes make at
    // most 40 packets, so the last valid number is 39.
    if (sequence >= r->count) {
        RecordError(WM_RESULT_INVALID_PARAM);
        r->state = GIFT_DIST_RX_ERROR;
        Notify(GIFT_DIST_EVENT_ERROR);
        return GIFT_DIST_TAKE_ERROR;
    }
    const u32 offset = GIFT_DIST_PIECE_SIZE * sequence;
    // The last piece carries only the rest. For 250 bytes there are 3 packets, and sequence 2 has
    // offset 208 and size 42.
    const u32 size = sequence + 1u == r->count ? r->length - offset : GIFT_DIST_PIECE_SIZE;
    // A piece shorter than its share would leave a hole: wait for a whole one.
    if (r->receivedFlags[sequence] || available < size) {
        return GIFT_DIST_TAKE_IGNORED;
    }
    r->receivedFlags[sequence] = true;
    std::memcpy(r->data + offset, piece, size);
    r->received++;
    if (r->received == r->count) {
        r->phase = GIFT_DIST_PHASE_COMPLETE;
        Notify(GIFT_DIST_EVENT_COMPLETE);
        return GIFT_DIST_TAKE_COMPLETE;
    }
    return GIFT_DIST_TAKE_STORED;
}

u32 GiftDistReceiver_PrepareScan(u16 allowed, WmScanParam *param)
{
    Receiver *r = sReceiver;
    if (r == nullptr || allowed == kNoChannels) {
        return kErrorNotReady;
    }
    // The low 13 bits stand for channels 1 to 13, bit 0 being channel 1.
    if ((allowed & 0x1FFF) == 0) {
        return kErrorNoChannel;
    }
    if (r->cursor >= kCursorSearching) {
        const u32 last = r->cursor - kCursorSearching;
        // Looks for the next allowed channel, wrapping after 13. With cursor 18 (channel 3) and
        // only channels 1 and 7 allowed, step 4 finds index 6, so cursor is 22 and the channel 7;
        // the next search wraps to channel 1. Step 13 comes back to the same index, so a single
        // allowed channel is found again.
        for (u32 step = 1; step <= 13; step++) {
            const u32 index = (last + step) % 13;
            if ((allowed & 1u << index) != 0) {
                r->cursor = static_cast<u16>(kCursorSearching + index);
                break;
            }
        }
        param->channel = static_cast<u16>(r->cursor - kCursorSearching + 1);
    } else {
        param->channel = r->cursor;
    }
    param->buffer = &r->scanResult;
    param->scanTime = GIFT_DIST_SCAN_STAY_MS;
    if (r->phase == GIFT_DIST_PHASE_TRANSFER) {
        std::memcpy(param->bssid, r->mac, sizeof param->bssid);
    } else {
        std::memset(param->bssid, 0xFF, sizeof param->bssid);
    }
    return 0;
}

u32 GiftDistReceiver_Verify(u16 *checksum)
{
    Receiver *r = sReceiver;
    if (r == nullptr) {
        return 0;
    }
    std::lock_guard guard(r->lock);
    // The test for 0 is needed because received equals count before a transfer has begun as well.
    if (r->count == 0 || r->received != r->count) {
        return 0;
    }
    u8 key[GIFT_CIPHER_KEY_SIZE];
    GiftCipher_BuildKey(r->mac, r->checksum, GIFT_CIPHER_DISTRIBUTION_SEED, key);
    Rc4_Init(&r->rc4, key, sizeof key);
    // Deciphers in place, so call this once per transfer: a second run would apply the keystream
    // to data that is already plain.
    Rc4_Process(&r->rc4, r->data, r->length, r->data);
    std::memset(&r->rc4, 0, sizeof r->rc4);
    // The announced checksum is that of the plain data; it serves both as part of the key and as
    // the value to match.
    const u16 sum = GiftChecksum_RotateAdd(r->data, r->length);
    if (checksum != nullptr) {
        *checksum = sum;
    }
    return sum == r->checksum ? 1 : 0;
}

const u8 *GiftDistReceiver_GetDescription()
{
    if (sReceiver == nullptr) {
        return nullptr;
    }
    std::lock_guard guard(sReceiver->lock);
    // The pointer leads into the work area, so copy the text before GiftDistReceiver_Release.
    return sReceiver->hasDescription ? sReceiver->description : nullptr;
}

u32 GiftDistReceiver_GetProgress(GiftDistProgress *out)
{
    if (sReceiver == nullptr) {
        return 0;
    }
    // One lock around the whole copy keeps the values consistent with each other, such as received
    // with count.
    std::lock_guard guard(sReceiver->lock);
    const Receiver *r = sReceiver;
    out->state = r->state;
    out->lastError = r->lastError;
    out->phase = r->phase;
    out->checksum = r->checksum;
    out->count = r->count;
    out->received = r->received;
    out->length = r->length;
    out->channel = r->channel;
    out->cursor = r->cursor;
    std::memcpy(out->mac, r->mac, sizeof out->mac);
    return 1;
}

u16 GiftChecksum_RotateAdd(const void *data, u32 length)
{
    const auto *p = static_cast<const u8 *>(data);
    u16 s = 0;
    for (u32 i = 0; i + 1 < length; i += 2) {
        s = static_cast<u16>(s + Get16(p + i));
        // The top bit comes back in at the bottom: words 0x8001 and 0x0001 give 0x0003 after the
        // first round and 0x0008 after the second.
        s = static_cast<u16>(s << 1 | s >> 15);
    }
    return s;
}
