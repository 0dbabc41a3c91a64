#pragma once
// What the co-processor's sources share among themselves: the system
// record's current pointers, the result channel and the request handlers.
#include "sim7/src/wm/wmsp.h"

// The host table handed to WMSP_Start.
const WmspHost *WMSP_GetHost();
// The work buffer's co-processor region, or null before an initialise or
// enable request supplied it.
u8 *WMSP_GetRegion();
// The current status record (private until initialise or enable).
u8 *WMSP_GetStatus();
// A null region (or status) goes back to the private record in state 0.
// Called with the lock held, no producer can be writing into the region.
void WMSP_SetRegion(u8 *region, u8 *status);

// Takes the co-processor lock, waits until the game side has finished with
// the previous result and clears the port event's bytes; null (and no lock
// held) when there is no result buffer, so the result is dropped. While it
// is held the game's work buffer cannot be let go.
u8 *WMSP_TakeResultBuffer();
// Sends the buffer with tag 10 and releases the lock.
void WMSP_SendResult(u8 *result);
// Gives a taken buffer back unsent and releases the lock.
void WMSP_ReleaseResultBuffer();
// Both steps for a result with just an id and a code.
void WMSP_SendShortResult(u16 apiId, u16 code);
void WMSP_SetState(u16 state);
u16 WMSP_GetState();
void WMSP_ResetMPSizes();

// The request handlers by API id (0-45); null for the dummy.
using WmspHandler = void (*)(u8 *request);
WmspHandler WMSP_GetHandler(u16 apiId);
void WMSP_DummyRequest(u8 *request);
