/*
 * Takes a reception from driver start to a verified buffer, one frame at a time. GiftDist_Begin
 * sets the first state, GiftDist_Step waits for the driver and starts the receiver, and
 * GiftDist_OnReceiverEvent then moves sState along. Once a completed transfer is reported as
 * stopped, Step verifies it, keeps what must outlive the receiver and tears the rest down. sState
 * and sLength exist once, so one session can run at a time.
 */
#include "game/online/gift/gift_distribution.h"

#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/gift/gift_record.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "wm/wm.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<u32> sState { GIFT_DIST_STOPPED_EMPTY };
u32 sLength;

void Verify(GiftDistSession *s)
{
    GiftDistProgress progress {};
    GiftDistReceiver_GetProgress(&progress);
    // Kept for GiftDist_TakePacket, because the receiver's progress is gone after GiftDist_Stop.
    sLength = progress.length;
    if (const u8 *description = GiftDistReceiver_GetDescription()) {
        std::memcpy(s->description, description, sizeof s->description);
        s->hasDescription = true;
    }
    sState.store(GiftDistReceiver_Verify(&s->checksum) != 0 ? GIFT_DIST_VERIFIED : GIFT_DIST_VERIFY_FAILED);
}

void StartReceiver(GiftDistSession *s)
{
    s->work = Heap_TryAllocFromHead(s->heapId, GiftDistReceiver_GetWorkSize());
    if (s->work == nullptr) {
        sState.store(GIFT_DIST_FAILED);
        return;
    }
    // Stored before the start, since an event can arrive before GiftDistReceiver_Start returns and
    // a later store would overwrite its state.
    sState.store(GIFT_DIST_STARTED);
    if (GiftDistReceiver_Start(s->buffer, GiftDist_OnReceiverEvent, s->work) == 0) {
        sState.store(GIFT_DIST_FAILED);
        return;
    }
    WirelessIcon_Show();
    s->icon = true;
}

} // namespace

void GiftDist_Begin(GiftDistSession *session, u32 heapId)
{
    std::memset(session->buffer, 0, sizeof session->buffer);
    session->work = nullptr;
    session->heapId = heapId;
    session->checksum = 0;
    session->icon = false;
    session->hasDescription = false;
    sLength = 0;
    sState.store(GIFT_DIST_START_DRIVER);
}

u32 GiftDist_GetState()
{
    return sState.load();
}

void GiftDist_SetState(u32 state)
{
    sState.store(state);
}

void GiftDist_OnReceiverEvent(u32 event)
{
    switch (event) {
    case GIFT_DIST_EVENT_SCANNING:
        sState.store(GIFT_DIST_SCANNING);
        break;
    case GIFT_DIST_EVENT_FOUND:
        sState.store(GIFT_DIST_RECEIVING);
        break;
    case GIFT_DIST_EVENT_COMPLETE:
        sState.store(GIFT_DIST_ALL_RECEIVED);
        break;
    case GIFT_DIST_EVENT_STOPPED:
        // ALL_RECEIVED here means the receiver stopped by itself after the last piece. From
        // another state, such as STOP_REQUESTED, the stop leaves nothing to verify.
        sState.store(sState.load() == GIFT_DIST_ALL_RECEIVED ? GIFT_DIST_STOPPED_COMPLETE : GIFT_DIST_STOPPED_EMPTY);
        break;
    case GIFT_DIST_EVENT_ERROR:
        sState.store(GIFT_DIST_FAILED);
        break;
    // A restarted transfer lands here and leaves the state at RECEIVING.
    default:
        break;
    }
}

void GiftDist_Step(GiftDistSession *session)
{
    const u32 state = sState.load();
    if (state == GIFT_DIST_STOPPED_COMPLETE) {
        // Must come before GiftDist_Stop, which releases the receiver that Verify reads.
        Verify(session);
        GiftDist_Stop(session);
        return;
    }
    if (session->icon && ((state >= GIFT_DIST_START_DRIVER && state <= GIFT_DIST_RECEIVING)
            || state == GIFT_DIST_STOP_REQUESTED)) {
        const u32 level = WM_GetLinkLevel();
        // Turns the scale round: level 3 gives strength 0, level 1 gives 2. Levels above 3 give 0
        // too, as the unsigned subtraction would wrap.
        WirelessIcon_SetStrength(level <= 3 ? 3 - level : 0);
    }
    switch (state) {
    case GIFT_DIST_START_DRIVER:
        CommWireless_StartDriver();
        sState.store(GIFT_DIST_WAIT_DRIVER);
        return;
    case GIFT_DIST_WAIT_DRIVER:
        if (CommWireless_IsDriverStarted() != 0) {
            StartReceiver(session);
        }
        return;
    case GIFT_DIST_SCANNING:
    case GIFT_DIST_RECEIVING:
    case GIFT_DIST_FAILED:
        // If the receiver refuses the stop while scanning or receiving, the state stays and B has
        // to be pressed again.
        if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
            if (session->work == nullptr) {
                // Nothing was started: nothing to stop.
                sState.store(GIFT_DIST_STOPPED_EMPTY);
            } else if (GiftDistReceiver_End() != 0) {
                sState.store(GIFT_DIST_STOP_REQUESTED);
            } else if (state == GIFT_DIST_FAILED) {
                // The library is down already: nothing will call back.
                sState.store(GIFT_DIST_STOPPED_EMPTY);
            }
        }
        return;
    default:
        return;
    }
}

void GiftDist_Stop(GiftDistSession *session)
{
    if (session->work != nullptr) {
        // The receiver lives inside the work block, so it is released before the block is freed.
        // The null pointer then makes a second call skip this part.
        GiftDistReceiver_Release();
        Heap_Free(session->work);
        session->work = nullptr;
        CommWireless_StopDriver();
    }
    if (session->icon) {
        WirelessIcon_Destroy();
        session->icon = false;
    }
}

const u8 *GiftDist_GetDescription(const GiftDistSession *session)
{
    return session->hasDescription ? session->description : nullptr;
}

u32 GiftDist_TakePacket(const GiftDistSession *session, GiftPacket *packet)
{
    // A transfer of another length can verify too, so the size is checked as well as the state.
    if (sState.load() != GIFT_DIST_VERIFIED || sLength != GIFT_PACKET_SIZE) {
        return 0;
    }
    std::memcpy(packet, session->buffer, GIFT_PACKET_SIZE);
    return 1;
}
