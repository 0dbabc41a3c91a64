#pragma once
// The battle facility's web client: room counts, room downloads, the
// player's record upload, the standing (info) and the profile, each one
// signed web request (game/online/trade/web_request.h) polled once a frame
// and reduced to a small result: a room count (1-200, larger counts are
// clamped: the downloads record keeps a bit for 200 rooms only), 0 success,
// 1 and 2 the info codes 3 and 4, -1 an upload refused, -2 a service error,
// -3 busy (try again), -5 an unexpected reply, -6 the access point lost,
// -7 the service not reached.
//
// One request at a time, started only when the client is idle; the download
// and profile reply buffers must live until the request ends, and a reply
// never goes past them. The service's base address is the trade exchange's
// (TradeExchangeClient_SetBaseUrl): both services share one host.
//
// Main thread. Sources: facility_web_client.cpp.
#include "zul/types.h"

inline constexpr s32 FACILITY_RECORD_SIZE = 228;
inline constexpr s32 FACILITY_ROOM_OPPONENTS = 7;
inline constexpr s32 FACILITY_LEADER_SIZE = 1020;
inline constexpr s32 FACILITY_ROOM_SIZE = FACILITY_ROOM_OPPONENTS * FACILITY_RECORD_SIZE + FACILITY_LEADER_SIZE;
inline constexpr s32 FACILITY_UPLOAD_SIZE = FACILITY_RECORD_SIZE + 11;
inline constexpr s32 FACILITY_PROFILE_SIZE = 100;
inline constexpr s32 FACILITY_PROFILE_REPLY_SIZE = 8;
inline constexpr s32 FACILITY_ROOMS_MAX = 200;
inline constexpr s32 FACILITY_RANKS = 10;
static_assert(FACILITY_ROOM_SIZE == 2616);

enum FacilityWebClientState : s32 {
    FACILITY_CLIENT_RESET = 0,
    FACILITY_CLIENT_IDLE = 1,
    FACILITY_CLIENT_ROOM_COUNT = 2,
    FACILITY_CLIENT_DOWNLOAD = 4,
    FACILITY_CLIENT_UPLOAD = 6,
    FACILITY_CLIENT_INFO = 8,
    FACILITY_CLIENT_PROFILE = 10,
    FACILITY_CLIENT_FINISHED = 12,
};

enum FacilityWebResult : s32 {
    FACILITY_RESULT_OK = 0,
    FACILITY_RESULT_REFUSED = -1,
    FACILITY_RESULT_SERVER_ERROR = -2,
    FACILITY_RESULT_BUSY = -3,
    FACILITY_RESULT_UNEXPECTED = -5,
    FACILITY_RESULT_CONNECTION_LOST = -6,
    FACILITY_RESULT_UNREACHABLE = -7,
};

void FacilityWebClient_Init(s32 profileId, u64 playerKey);
// Ranks 1-10, rooms 1-200; others end at once with -5 and send nothing.
void FacilityWebClient_RequestRoomCount(s32 rank);
void FacilityWebClient_DownloadRoom(s32 rank, s32 room, u8 (*buffer)[FACILITY_ROOM_SIZE]);
void FacilityWebClient_UploadRecord(s32 rank, s32 room, u8 facilityValue, const u8 (*record)[FACILITY_RECORD_SIZE]);
void FacilityWebClient_RequestInfo();
// Writes the console's MAC address into bytes 28-33 of the record first.
void FacilityWebClient_SetProfile(u8 (*profile)[FACILITY_PROFILE_SIZE], u8 (*reply)[FACILITY_PROFILE_REPLY_SIZE]);
void FacilityWebClient_Poll();
// 1 when idle; a finished request becomes idle here (its result stays).
s32 FacilityWebClient_IsIdle();
s32 FacilityWebClient_GetResult();
s32 FacilityWebClient_GetState();
// Lets go of a request left running (the application quitting mid-request).
void FacilityWebClient_Reset();

// The result of a web request error code (WebRequest_GetError).
s32 FacilityWebClient_MapRequestError(s32 code);
// Tests stand in for the connection manager's phase.
void FacilityWebClient_SetPhaseReaderForTests(u32 (*readPhase)());
