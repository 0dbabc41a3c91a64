/*
 * Runs one web request at a time to the facility server and turns its reply into a single result
 * code. A caller sets the client up with Init, starts a request, calls Poll repeatedly until
 * IsIdle gives 1, then reads GetResult. The requests share one static record with the body, reply
 * pointer and state, so the next one has to wait until the last has ended. Arguments that fail the
 * checks end in the finished state too, so callers handle them the same way as a failed request.
 */
#include "game/online/facility_room/facility_web_client.h"

#include "game/online/trade/trade_exchange_client.h"
#include "game/online/trade/web_request.h"

#include "base/hlx_error.h"
#include "os/os_system.h"
#include "soc/wcm.h"

#include <cstring>

namespace {

constexpr s32 kUrlSize = 192;
constexpr s32 kShortReplySize = 2;
constexpr s32 kProfileMacOffset = 28;
constexpr s32 kUploadRankAt = FACILITY_RECORD_SIZE;
constexpr s32 kUploadRoomAt = FACILITY_RECORD_SIZE + 1;
constexpr s32 kUploadValueAt = FACILITY_RECORD_SIZE + 2;
constexpr s32 kUploadKeyAt = FACILITY_RECORD_SIZE + 3;

struct FacilityWebClient {
    s32 state = FACILITY_CLIENT_RESET;
    s32 result = 0;
    s32 profileId = 0;
    u64 playerKey = 0;
    u8 body[FACILITY_UPLOAD_SIZE] {};
    u8 shortReply[kShortReplySize] {};
    // The caller's buffer, not owned here; null while the reply goes to shortReply. It is read
    // again when the request ends, so it must live until then.
    u8 *reply = nullptr;
};

FacilityWebClient sClient;
u32 (*sReadPhase)() = WCM_GetPhase;

constexpr s32 X = FACILITY_RESULT_UNEXPECTED;
constexpr s32 kCodes = 6;
// Reply codes 0-5 by operation; anything else is unexpected.
const s32 kDownloadCodes[kCodes] = { X, X, FACILITY_RESULT_BUSY, X, X, FACILITY_RESULT_SERVER_ERROR };
const s32 kUploadCodes[kCodes] = { X, 0, FACILITY_RESULT_BUSY, X, FACILITY_RESULT_REFUSED, FACILITY_RESULT_SERVER_ERROR };
const s32 kInfoCodes[kCodes] = { X, 0, X, 1, 2, FACILITY_RESULT_SERVER_ERROR };

s32 MapCode(const s32 (&map)[kCodes], s32 code)
{
    return code >= 0 && code < kCodes ? map[code] : X;
}

// The first byte of what arrived; a reply of no bytes has none (0).
s32 FirstByte(const u8 *reply, s32 length)
{
    return length > 0 && reply != nullptr ? reply[0] : 0;
}

// The count itself is the result, capped at FACILITY_ROOMS_MAX; an empty reply is an error rather
// than a count of 0.
s32 RoomCountReply(s32 length)
{
    if (length <= 0) {
        return FACILITY_RESULT_SERVER_ERROR;
    }
    const s32 count = sClient.shortReply[0];
    return count > FACILITY_ROOMS_MAX ? FACILITY_ROOMS_MAX : count;
}

// Only the length tells a room from a code: a reply of exactly FACILITY_ROOM_SIZE bytes is the
// room, and in anything else the first byte is looked up. A one-byte reply of 2 gives BUSY, and an
// empty one counts as code 0, which is unexpected.
s32 DownloadReply(s32 length)
{
    if (length == FACILITY_ROOM_SIZE) {
        return FACILITY_RESULT_OK;
    }
    return MapCode(kDownloadCodes, FirstByte(sClient.reply, length));
}

s32 UploadReply(s32 length)
{
    return MapCode(kUploadCodes, FirstByte(sClient.shortReply, length));
}

s32 InfoReply(s32 length)
{
    return MapCode(kInfoCodes, FirstByte(sClient.shortReply, length));
}

s32 ProfileReply(s32 length)
{
    if (length == FACILITY_PROFILE_REPLY_SIZE) {
        return FACILITY_RESULT_OK;
    }
    return MapCode(kInfoCodes, FirstByte(sClient.reply, length));
}

using ReplyFn = s32 (*)(s32 length);
// By state / 2 - 1: the request states 2, 4, ..., 10.
const ReplyFn kReplies[] = { RoomCountReply, DownloadReply, UploadReply, InfoReply, ProfileReply };

// The reply has to be mapped before this call, as Poll does by passing the mapped value in,
// because the request is shut down first.
void Finish(s32 result)
{
    WebRequest_Shutdown();
    sClient.result = result;
    sClient.state = FACILITY_CLIENT_FINISHED;
}

// Refused before anything is sent: nothing to shut down.
void Refuse()
{
    sClient.reply = nullptr;
    sClient.result = FACILITY_RESULT_UNEXPECTED;
    sClient.state = FACILITY_CLIENT_FINISHED;
}

void Start(s32 state, const char *path, s32 bodyLength, u8 *reply, s32 replySize)
{
    char url[kUrlSize] = {};
    // Copies at most 128 characters of the base address, which leaves 64 for the path and its
    // terminator. The zeroed array ends the string even when the copy is cut at 128.
    std::strncpy(url, TradeExchangeClient_GetBaseUrl(), kUrlSize - 64);
    std::strcat(url, path);
    // Clears the previous answer so that its bytes can't be taken for this one's.
    std::memset(sClient.shortReply, 0, sizeof sClient.shortReply);
    if (reply == nullptr) {
        reply = sClient.shortReply;
        replySize = kShortReplySize;
        sClient.reply = nullptr;
    } else {
        sClient.reply = reply;
    }
    if (WebRequest_Start(url, sClient.profileId, sClient.body, bodyLength, reply, replySize) != 0) {
        Finish(FACILITY_RESULT_UNEXPECTED);
        return;
    }
    // The request state is set only once the start has succeeded; until then Poll has nothing of
    // this request to process.
    sClient.state = state;
}

// Ranks and rooms count from 1 for callers but from 0 in the body, so this check also keeps the
// later subtraction from wrapping: rank 1 is sent as 0.
bool RankAndRoomFit(s32 rank, s32 room)
{
    return rank >= 1 && rank <= FACILITY_RANKS && room >= 1 && room <= FACILITY_ROOMS_MAX;
}

} // namespace

void FacilityWebClient_Init(s32 profileId, u64 playerKey)
{
    sClient.state = FACILITY_CLIENT_IDLE;
    sClient.result = 0;
    sClient.profileId = profileId;
    sClient.playerKey = playerKey;
}

void FacilityWebClient_RequestRoomCount(s32 rank)
{
    // Only the rank is in question here; the 1 is a room number that passes.
    if (!RankAndRoomFit(rank, 1)) {
        Refuse();
        return;
    }
    WebRequest_Init();
    sClient.body[0] = static_cast<u8>(rank - 1);
    Start(FACILITY_CLIENT_ROOM_COUNT, "/zirbelxwqz/battletower/roomnum.asp", 1, nullptr, 0);
}

void FacilityWebClient_DownloadRoom(s32 rank, s32 room, u8 (*buffer)[FACILITY_ROOM_SIZE])
{
    if (!RankAndRoomFit(rank, room) || buffer == nullptr) {
        Refuse();
        return;
    }
    WebRequest_Init();
    sClient.body[0] = static_cast<u8>(rank - 1);
    sClient.body[1] = static_cast<u8>(room - 1);
    Start(FACILITY_CLIENT_DOWNLOAD, "/zirbelxwqz/battletower/download.asp", 2, *buffer, FACILITY_ROOM_SIZE);
}

void FacilityWebClient_UploadRecord(s32 rank, s32 room, u8 facilityValue, const u8 (*record)[FACILITY_RECORD_SIZE])
{
    if (!RankAndRoomFit(rank, room) || record == nullptr) {
        Refuse();
        return;
    }
    WebRequest_Init();
    std::memcpy(sClient.body, *record, FACILITY_RECORD_SIZE);
    sClient.body[kUploadRankAt] = static_cast<u8>(rank - 1);
    sClient.body[kUploadRoomAt] = static_cast<u8>(room - 1);
    sClient.body[kUploadValueAt] = facilityValue;
    // The key goes out lowest byte first, whatever the machine's byte order: 0x0102 is sent as 02,
    // 01 and six zeros.
    for (s32 i = 0; i < 8; i++) {
        sClient.body[kUploadKeyAt + i] = static_cast<u8>(sClient.playerKey >> (i * 8));
    }
    Start(FACILITY_CLIENT_UPLOAD, "/zirbelxwqz/battletower/upload.asp", FACILITY_UPLOAD_SIZE, nullptr, 0);
}

void FacilityWebClient_RequestInfo()
{
    WebRequest_Init();
    Start(FACILITY_CLIENT_INFO, "/zirbelxwqz/battletower/info.asp", 0, nullptr, 0);
}

void FacilityWebClient_SetProfile(u8 (*profile)[FACILITY_PROFILE_SIZE], u8 (*reply)[FACILITY_PROFILE_REPLY_SIZE])
{
    if (profile == nullptr || reply == nullptr) {
        Refuse();
        return;
    }
    WebRequest_Init();
    // Writes the MAC address into the caller's profile, which stays changed afterwards. It must
    // come before the copy, or the body would go out without it.
    OS_GetMacAddress(*profile + kProfileMacOffset);
    std::memcpy(sClient.body, *profile, FACILITY_PROFILE_SIZE);
    Start(FACILITY_CLIENT_PROFILE, "/zirbelxwqz/common/setProfile.asp", FACILITY_PROFILE_SIZE, *reply,
        FACILITY_PROFILE_REPLY_SIZE);
}

void FacilityWebClient_Poll()
{
    const s32 state = sClient.state;
    // Request states are even, so idle, finished and odd states do nothing here.
    if (state < FACILITY_CLIENT_ROOM_COUNT || state > FACILITY_CLIENT_PROFILE || (state & 1) != 0) {
        return;
    }
    const s32 step = WebRequest_Process();
    if (step == WEB_REQUEST_ERROR) {
        Finish(FacilityWebClient_MapRequestError(WebRequest_GetError()));
    } else if (step == WEB_REQUEST_DONE) {
        // State 4, for example, gives index 1, DownloadReply.
        Finish(kReplies[state / 2 - 1](WebRequest_GetResponseLength()));
    }
}

// Reading a finished state also consumes it by moving the client to idle. The result stays
// readable afterwards.
s32 FacilityWebClient_IsIdle()
{
    if (sClient.state == FACILITY_CLIENT_FINISHED) {
        sClient.state = FACILITY_CLIENT_IDLE;
        return 1;
    }
    return sClient.state == FACILITY_CLIENT_IDLE ? 1 : 0;
}

s32 FacilityWebClient_GetResult()
{
    return sClient.result;
}

s32 FacilityWebClient_GetState()
{
    return sClient.state;
}

// Drops a running request without setting a result. IsIdle then gives 0 until Init or a newly
// ended request changes the state.
void FacilityWebClient_Reset()
{
    const s32 state = sClient.state;
    if (state >= FACILITY_CLIENT_ROOM_COUNT && state <= FACILITY_CLIENT_PROFILE) {
        WebRequest_Shutdown(); // the request lets go of its URL buffer
    }
    sClient.reply = nullptr;
    sClient.state = FACILITY_CLIENT_RESET;
}

s32 FacilityWebClient_MapRequestError(s32 code)
{
    s32 result = FACILITY_RESULT_UNEXPECTED;
    if (code >= 11 && code <= 13) {
        result = FACILITY_RESULT_UNREACHABLE;
    } else if ((code >= 15 && code <= 19) || (code >= 26 && code <= 31)) {
        result = FACILITY_RESULT_SERVER_ERROR;
    } else {
        // Codes outside the ranges, such as 14, return here, with neither the link check nor the
        // clearing of the library error.
        return result;
    }
    // A lost link outranks the mapped cause: code 12 gives UNREACHABLE while connected and
    // CONNECTION_LOST otherwise.
    if (sReadPhase() != WCM_PHASE_CONNECTED) {
        result = FACILITY_RESULT_CONNECTION_LOST;
    }
    HLX_ClearError();
    return result;
}

// Replaces the source of the link phase that MapRequestError reads; null brings back WCM_GetPhase.
void FacilityWebClient_SetPhaseReaderForTests(u32 (*readPhase)())
{
    sReadPhase = readPhase != nullptr ? readPhase : WCM_GetPhase;
}
