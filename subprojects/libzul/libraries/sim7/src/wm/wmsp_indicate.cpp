/*
 * Turns the transport's reports (a child joined, a link ended, data arrived) and the host frame's
 * beacon notice into results for the game. WMSP_OnIndication checks state, AID, port and length
 * before it picks a handler, and the handlers rely on those checks; WMSP_IndicateBeaconSent has
 * its own entry and its own checks. Whoever takes the result buffer holds the co-processor lock
 * until the buffer is sent or released, so a path that returned without doing either would block
 * the next producer.
 */
#include "sim7/src/wm/wmsp_internal.h"

#include <cstdio>
#include <cstring>

namespace {

// Received data is copied here: the transport frees its packet when the
// entry returns, while the game's port callback runs later on "PXI7to9".
// The next result waits for the game to finish with this one, so one copy
// is enough.
u8 sReceived[WM_MP_DATA_MAX];

void Report(int line, const char *message)
{
    std::printf("[WMSP REPORT] wmsp_indicate:%d\n%s\n", line, message);
    std::fflush(stdout);
}

bool IsParentState(u16 state)
{
    return state == WM_STATE_PARENT || state == WM_STATE_MP_PARENT;
}

// Each indication takes the result buffer before it touches the status
// record: holding it keeps an end from letting the game's buffer go.
void IndicateChildJoined(u16 aid, const u8 *identity)
{
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    u8 *s = WMSP_GetStatus();
    // The load and the store are two separate atomic accesses, not one atomic update; the lock
    // held here keeps another indication from coming in between. AID 3 sets bit 0x0008 in the
    // connected mask and clears the same bit in the pending mask.
    WmStore16(s, WM_ST_CONNECTED, WmLoad16(s, WM_ST_CONNECTED) | (1u << aid));
    WmStore16(s, WM_ST_PENDING, WmLoad16(s, WM_ST_PENDING) & ~(1u << aid));
    // Setting bit 0 keeps the stored tick from ever being 0, even when the clock reads 0; a tick
    // of 1000 is stored as 1001.
    u64 tick = WMSP_GetHost()->getTick() | 1;
    std::memcpy(s + WM_ST_CONNECT_TICKS + 8 * aid, &tick, 8);
    WmSet16(result, 0, WM_API_START_PARENT);
    WmSet16(result, 2, WM_RESULT_SUCCESS);
    WmSet16(result, 8, WM_CODE_CONNECTED);
    WmSet16(result, 16, aid);
    if (identity != nullptr) {
        std::memcpy(result + 20, identity, WM_IDENTITY_SIZE);
    } else {
        std::memset(result + 20, 0, WM_IDENTITY_SIZE);
    }
    WmSet16(result, 44, WmLoad16(s, WM_ST_MP_PARENT_SIZE));
    WmSet16(result, 46, WmLoad16(s, WM_ST_MP_CHILD_SIZE));
    WMSP_SendResult(result);
}

void IndicateDisconnected(u16 aid)
{
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    u8 *s = WMSP_GetStatus();
    // A parent stays in its state and reports just the AID that left. For a child the loss ends
    // its whole connection, so the code below resets the record.
    if (IsParentState(WMSP_GetState())) {
        WmSet16(result, 0, WM_API_START_PARENT);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        WmSet16(result, 8, WM_CODE_DISCONNECTED);
        WmSet16(result, 16, aid);
        WmSet16(result, 44, WmLoad16(s, WM_ST_MP_PARENT_SIZE));
        WmSet16(result, 46, WmLoad16(s, WM_ST_MP_CHILD_SIZE));
        WMSP_SendResult(result);
        return;
    }
    // A second report of the same loss finds the mask already 0 and sends nothing, but the lock
    // must still be given back.
    if (WmLoad16(s, WM_ST_CONNECTED) == 0) {
        WMSP_ReleaseResultBuffer();
        return;
    }
    WmStore16(s, WM_ST_CONNECTED, 0);
    WmStore16(s, WM_ST_PENDING, 0);
    WmStore32(s, WM_ST_LINK_MODE, 0);
    WmStore32(s, WM_ST_WORD20, 0);
    WmStore32(s, WM_ST_WORD28, 0);
    WmStore16(s, WM_ST_WORD454, 0);
    WmStore32(s, WM_ST_WORD456, 0);
    std::memset(s + WM_ST_BLOCK460, 0, 80);
    WMSP_ResetMPSizes();
    WmStore16(s, WM_ST_BEACON_IND, 0);
    WMSP_SetState(WM_STATE_DISCONNECTED);
    WmSet16(result, 0, WM_API_START_CONNECT);
    WmSet16(result, 2, WM_RESULT_SUCCESS);
    WmSet16(result, 8, WM_CODE_DISCONNECTED);
    // The reset above leaves the own AID alone, so the result can still name it. Offsets 22 and 24
    // hold the MP sizes in a connected result and are 0 here.
    WmSet16(result, 10, WmLoad16(s, WM_ST_OWN_AID));
    WmSet16(result, 22, 0);
    WmSet16(result, 24, 0);
    WMSP_SendResult(result);
}

void IndicateData(u16 aid, u16 port, const u8 *data, u32 length)
{
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    u8 *s = WMSP_GetStatus();
    if (length != 0) {
        std::memcpy(sReceived, data, length);
    }
    // AID 0 is the parent. The two sizes swap with the role: with a parent size of 256 and a child
    // size of 64, the parent may send 256 and receive 64, and a child the reverse.
    bool parent = WmLoad16(s, WM_ST_OWN_AID) == 0;
    u16 parentSize = WmLoad16(s, WM_ST_MP_PARENT_SIZE);
    u16 childSize = WmLoad16(s, WM_ST_MP_CHILD_SIZE);
    WmPortEvent event {};
    event.apiId = WM_API_PORT_RECEIVE;
    event.result = WM_RESULT_SUCCESS;
    event.state = WM_CODE_PORT_RECEIVE;
    event.port = port;
    event.data = sReceived;
    event.length = static_cast<u16>(length);
    event.aid = aid;
    event.marker = 0;
    event.ownAid = WmLoad16(s, WM_ST_OWN_AID);
    event.maxSendSize = parent ? parentSize : childSize;
    event.maxReceiveSize = parent ? childSize : parentSize;
    std::memcpy(result, &event, sizeof event);
    WMSP_SendResult(result);
}

} // namespace

// The one place the transport's reports enter the co-processor.
void WMSP_OnIndication(const WmspIndication *indication)
{
    if (indication == nullptr) {
        return;
    }
    // Nothing is reported before the game initialised the library or after
    // it ended it: there is no one to hand a result to.
    u16 state = WMSP_GetState();
    // This test runs without the lock, so the library may still end after it;
    // WMSP_TakeResultBuffer then returns null and the handler drops the report.
    if (WMSP_GetRegion() == nullptr || state == WM_STATE_READY || state == WM_STATE_STOP) {
        return;
    }
    if (indication->aid > WM_AID_MAX) {
        Report(__LINE__, "Indication for an AID above 15");
        return;
    }
    switch (indication->kind) {
    case WMSP_IND_CHILD_JOINED:
        IndicateChildJoined(indication->aid, indication->length >= WM_IDENTITY_SIZE ? indication->data : nullptr);
        return;
    case WMSP_IND_DISCONNECTED:
        IndicateDisconnected(indication->aid);
        return;
    case WMSP_IND_MP_DATA:
        // The length limit keeps the copy inside sReceived. Null data is accepted with length 0,
        // since IndicateData then copies nothing.
        if (indication->port >= WM_PORT_COUNT || indication->length > WM_MP_DATA_MAX
            || (indication->data == nullptr && indication->length != 0)) {
            Report(__LINE__, "Data indication for a port above 15 or past 512 bytes");
            return;
        }
        IndicateData(indication->aid, indication->port, indication->data, indication->length);
        return;
    default:
        Report(__LINE__, "Unknown indicate cmd");
        return;
    }
}

void WMSP_IndicateBeaconSent()
{
    u16 state = WMSP_GetState();
    if (WMSP_GetRegion() == nullptr || state == WM_STATE_READY || state == WM_STATE_STOP
        || WmLoad16(WMSP_GetStatus(), WM_ST_BEACON_IND) == 0) {
        return;
    }
    // The flag test above comes first so that a frame with beacon reports off neither takes the
    // lock nor waits for the game to finish the previous result.
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, WM_API_START_PARENT);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        WmSet16(result, 8, WM_CODE_BEACON_SENT);
        WMSP_SendResult(result);
    }
}
