/*
 * Runs the lobby's web requests one at a time over the web storage client and turns their replies
 * into schedule data, game callbacks or a lobby error. StartRequest fills the single sRunning
 * slot, ZVQ_LobbyWebRequest_Process steps it, and Finish hands the outcome to the stored
 * completion. The completions form a chain: profile check, schedule, VIP list, questionnaire. The
 * profile check comes first because it fetches a fresh token hash, which the later links reuse.
 * Submitting an answer uses the same slot but stands outside the chain.
 */
#include "lobby_internal.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "lobby_web_storage.h"
#include "os/os_system.h"

#include <cstring>

namespace {

// A default of ours that passes the client's checks: salt, multiplier
// (5 mod 8), odd increment, power-of-two modulus, mask, game path.
const char kDefaultParameters[] = "plazaSaltForLobby01x"
                                  "41c64e6d"
                                  "00003039"
                                  "80000000"
                                  "5a5a5a5a"
                                  "/plazalobby";
static_assert(sizeof kDefaultParameters - 1 == 63);

// Only the pointer is kept, so a string set from outside has to stay alive until it is replaced.
// StartRequest copies the text, so a change does not touch a request already running.
const char *sParameters = kDefaultParameters;

using Completion = void (*)(s32 success, const u8 *bytes, u32 size, void *argument);

// Keeps all that is needed to send the request again. The parameters, path and payload are copies,
// because a retry happens long after the caller's buffers are gone.
class UnkClass_ov66_0225B6D4 : public UnkClass_ov66_0225B6E4 {
public:
    // Counts sends, not repeats: the first two failures leave 2 and 1 and send again, the third
    // leaves 0 and ends the request.
    s32 attemptsLeft = 3;
    s32 serverKind = 0;
    ZVQ_String parameters;
    ZVQ_String path;
    s32 userId = 0;
    ZVQ_Bytes payload;
    Completion completion = nullptr;
    void *argument = nullptr;
    // 0 fetches a new token first; other values sign with the hash saved by an earlier token
    // phase.
    s32 tokenMode = 0;
};

UnkClass_ov66_0225B6D4 *sRunning = nullptr;
// Holds the request while its completion runs, when sRunning is already null. Process deletes it
// afterwards.
UnkClass_ov66_0225B6D4 *sFinished = nullptr;

// Sets up the storage client afresh for each attempt. On failure the client is shut down again, so
// the caller only has to deal with the request itself.
bool Send(UnkClass_ov66_0225B6D4 *request)
{
    LobbyWebStorage_Init(request->serverKind, request->parameters.c_str());
    const s32 result = request->tokenMode == 0
        ? LobbyWebStorage_Get(request->path.c_str(), request->userId, request->payload.data(),
              static_cast<u32>(request->payload.size()), nullptr)
        : LobbyWebStorage_GetWithLastHash(request->path.c_str(), request->userId, request->payload.data(),
              static_cast<u32>(request->payload.size()), nullptr);
    if (result != 0) {
        LobbyWebStorage_Shutdown();
        return false;
    }
    return true;
}

// The order matters. Shutdown comes first so that a completion can start the next request on an
// idle client, and sRunning is emptied first because StartRequest refuses while it is set. The
// request moves to sFinished so that it outlives its own completion.
void Finish(s32 success, const u8 *bytes, u32 size)
{
    LobbyWebStorage_Shutdown();
    sFinished = sRunning;
    sRunning = nullptr;
    sFinished->completion(success, bytes, size, sFinished->argument);
}

// Returns 1 once the request is under way. On 0 the completion is not called, so a caller that has
// to report the failure must look at the result.
s32 StartRequest(const char *path, const u8 *payload, u32 size, Completion completion, s32 tokenMode)
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (sRunning != nullptr || context == nullptr) {
        return 0;
    }
    auto *request = new (std::nothrow) UnkClass_ov66_0225B6D4;
    if (request == nullptr) {
        return 0;
    }
    // The string and payload copies may run out of memory. The request is not in sRunning yet, so
    // deleting it is enough.
    try {
        request->serverKind = context->developmentServer != 0 ? 1 : 0;
        request->parameters = sParameters;
        request->path = path;
        request->userId = context->userId;
        request->payload.assign(payload, payload + size);
    } catch (const std::bad_alloc &) {
        delete request;
        return 0;
    }
    request->completion = completion;
    request->tokenMode = tokenMode;
    sRunning = request;
    if (!Send(request)) {
        sRunning = nullptr;
        delete request;
        return 0;
    }
    return 1;
}

// Completions ask this on entry and again after a game callback, because the lobby may have ended
// in the meantime.
bool Live()
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    return context != nullptr && context->state != ZVQ_LOBBY_STATE_ENDING;
}

// Profile bytes past a shorter profile read as 0.
u8 ProfileByte(const ZVQ_Bytes &profile, u32 at)
{
    return at < profile.size() ? profile[at] : 0;
}

// Little-endian: the bytes 78 56 34 12 give 0x12345678. Put32 writes the same order.
u32 ProfileWord(const ZVQ_Bytes &profile, u32 at)
{
    return static_cast<u32>(ProfileByte(profile, at)) | static_cast<u32>(ProfileByte(profile, at + 1)) << 8 |
        static_cast<u32>(ProfileByte(profile, at + 2)) << 16 | static_cast<u32>(ProfileByte(profile, at + 3)) << 24;
}

void Put32(u8 *at, u32 value)
{
    for (int i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

const ZVQ_Bytes &OwnProfile()
{
    return ZVQ_LobbyGetContext()->users.GetOwnUser()->GetProfileBytes();
}

void OnGetQuestionnaire(s32 success, const u8 *bytes, u32 size, void *)
{
    if (!Live()) {
        return;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const u8 *body = nullptr;
    u32 bodySize = 0;
    s32 status = ZVQ_LobbyParseWebReply(success, bytes, size, &body, &bodySize);
    // A well-formed reply of the wrong size counts as a bad reply.
    if (status == 0 && bodySize != ZVQ_LOBBY_QUESTIONNAIRE_SIZE) {
        status = 2;
    }
    if (status != 0) {
        ZVQi_LobbySetError(context, 7);
        return;
    }
    ZVQ_LobbySchedule_SetQuestionnaire(&context->schedule, body);
    context->callbacks.questionnaireReceived(0, body);
    // The callback may have closed the lobby or opened another, so the context is compared before
    // it is used. The state is only raised here, never set back from a later one.
    if (ZVQ_LobbyGetContext() == context && context->schedule.state < ZVQ_LOBBY_SCHEDULE_WEB_DONE) {
        context->schedule.state = ZVQ_LOBBY_SCHEDULE_WEB_DONE;
    }
}

void StartWithHeader(const char *path, Completion completion)
{
    u8 payload[20];
    ZVQ_LobbyMakeRequestHeader(ZVQ_LobbyGetContext(), payload);
    StartRequest(path, payload, sizeof payload, completion, 1);
}

void OnGetVip(s32 success, const u8 *bytes, u32 size, void *)
{
    if (!Live()) {
        return;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const u8 *body = nullptr;
    u32 bodySize = 0;
    s32 status = ZVQ_LobbyParseWebReply(success, bytes, size, &body, &bodySize);
    if (status == 0 && !ZVQ_LobbySchedule_CheckVipList(&context->schedule, bodySize)) {
        status = 2;
    }
    if (status != 0) {
        ZVQi_LobbySetError(context, 5);
        return;
    }
    // Storing the list can run out of memory; that ends in the same error as a bad reply, and the
    // game's callback is not called.
    try {
        ZVQ_LobbySchedule_SetVipList(&context->schedule, body, bodySize);
    } catch (const std::bad_alloc &) {
        ZVQi_LobbySetError(context, 5);
        return;
    }
    // Entries are 8 bytes each, so a 24-byte body is reported as 3.
    context->callbacks.vipListReceived(0, body, bodySize / 8);
    if (Live()) {
        StartWithHeader("/web/enc/lobby/getQuestionnaire.asp", OnGetQuestionnaire);
    }
}

void OnGetSchedule(s32 success, const u8 *bytes, u32 size, void *)
{
    if (!Live()) {
        return;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const u8 *body = nullptr;
    u32 bodySize = 0;
    s32 status = ZVQ_LobbyParseWebReply(success, bytes, size, &body, &bodySize);
    if (status == 0 && !ZVQ_LobbySchedule_IsValidImage(&context->schedule, body, bodySize)) {
        status = 2;
    }
    // The game hears of failures too, before the error is set. The body is null when the reply
    // could not be parsed, and its answer decides whether a valid schedule is read in.
    const int take = context->callbacks.scheduleReceived(status, body);
    if (!Live()) {
        return;
    }
    if (status != 0) {
        ZVQi_LobbySetError(context, 4);
        return;
    }
    if (take != 0) {
        ZVQ_LobbySchedule_Read(&context->schedule, body, bodySize);
    }
    // The 20-byte header is followed by the profile word at offset 4, stored at 20-23.
    u8 payload[24];
    ZVQ_LobbyMakeRequestHeader(context, payload);
    Put32(payload + 20, ProfileWord(OwnProfile(), 4));
    StartRequest("/web/enc/lobby/getVIP.asp", payload, sizeof payload, OnGetVip, 1);
}

void OnCheckProfile(s32 success, const u8 *bytes, u32 size, void *)
{
    if (!Live()) {
        return;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const u8 *body = nullptr;
    u32 bodySize = 0;
    s32 status = ZVQ_LobbyParseWebReply(success, bytes, size, &body, &bodySize);
    if (status == 0 && bodySize != ZVQ_LOBBY_PROFILE_REPLY_SIZE) {
        status = 2;
    }
    context->callbacks.profileChecked(status, body, bodySize);
    if (!Live()) {
        return;
    }
    if (status != 0) {
        ZVQi_LobbySetError(context, 6);
        return;
    }
    StartWithHeader("/web/enc/lobby/getSchedule.asp", OnGetSchedule);
}

void OnSubmitQuestionnaire(s32 success, const u8 *, u32, void *)
{
    if (!Live()) {
        return;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    // Cleared before the callback, so the game may submit again from inside it.
    context->questionnaireBusy = 0;
    context->callbacks.questionnaireSent(success != 0 ? 0 : 2);
}

} // namespace

// Fills 20 bytes: the user id at 0-3, fixed values at 4 and 5, two profile bytes at 6 and 7, and
// the MAC address from 8. The buffer needs room for all 20, and the own user must exist.
void ZVQ_LobbyMakeRequestHeader(const ZVQ_LobbyContext *context, u8 *header)
{
    std::memset(header, 0, 20);
    Put32(header, static_cast<u32>(context->userId));
    header[4] = 1;
    header[5] = 0;
    const ZVQ_Bytes &profile = const_cast<ZVQ_LobbyContext *>(context)->users.GetOwnUser()->GetProfileBytes();
    header[6] = ProfileByte(profile, 66);
    header[7] = ProfileByte(profile, 57);
    OS_GetMacAddress(header + 8);
}

// Returns 0 when nothing is running and 1 otherwise, also in the step that ends the request.
// Completions run inside this call.
s32 ZVQ_LobbyWebRequest_Process()
{
    if (sRunning == nullptr) {
        return 0;
    }
    UnkClass_ov66_0225B6D4 *request = sRunning;
    const s32 state = LobbyWebStorage_Process();
    if (state == LOBBY_WEB_STORAGE_FAILED) {
        // The storage client fails again at once while an error is pending, so the error is
        // cleared before a retry.
        HLX_ClearError();
        request->attemptsLeft--;
        if (request->attemptsLeft <= 0) {
            Finish(0, nullptr, 0);
        } else {
            LobbyWebStorage_Shutdown();
            if (!Send(request)) {
                Finish(0, nullptr, 0);
            }
        }
    } else if (state == LOBBY_WEB_STORAGE_DONE) {
        u32 length = 0;
        const u8 *body = LobbyWebStorage_GetResult(&length);
        // The result belongs to the storage client, and Finish shuts that down before the
        // completion runs. The completion therefore gets a copy, valid only until it returns.
        u8 *copy = static_cast<u8 *>(HLX_Alloc(HLX_ALLOC_LOGIN, length));
        if (copy == nullptr) {
            Finish(0, nullptr, 0);
        } else {
            if (length != 0) {
                std::memcpy(copy, body, length);
            }
            Finish(1, copy, length);
            HLX_Free(HLX_ALLOC_LOGIN, copy);
        }
    }
    if (sFinished != nullptr) {
        delete sFinished;
        sFinished = nullptr;
    }
    return 1;
}

// Returns 0 for a good reply, 1 for status byte 6 and 2 for anything else. The body starts at
// offset 4 and points into the reply: 12 bytes give a body of 8, and exactly 4 give an empty one.
s32 ZVQ_LobbyParseWebReply(s32 success, const u8 *bytes, u32 size, const u8 **body, u32 *bodySize)
{
    *body = nullptr;
    *bodySize = 0;
    if (success == 0 || bytes == nullptr || size <= 3) {
        return 2;
    }
    if (bytes[0] == 6) {
        return 1;
    }
    if (bytes[0] != 0) {
        return 2;
    }
    // A status byte with nothing after it (4 bytes at least are needed).
    if (size < 4) {
        return 2;
    }
    *body = bytes + 4;
    *bodySize = size - 4;
    return 0;
}

void ZVQ_LobbyRequestCheckProfile()
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    u8 payload[176] = {};
    ZVQ_LobbyMakeRequestHeader(context, payload);
    const ZVQ_Bytes &profile = OwnProfile();
    // The profile goes in from offset 24; bytes 20-23 stay 0.
    for (u32 i = 0; i < ZVQ_LOBBY_PROFILE_REPLY_SIZE; i++) {
        payload[24 + i] = ProfileByte(profile, i);
    }
    StartRequest("/web/enc/lobby/checkProfile.asp", payload, sizeof payload, OnCheckProfile, 0);
}

// ZVQ_LOBBY_OK means the answer was accepted, not delivered. The outcome arrives through
// questionnaireSent, which may run before this returns.
s32 ZVQ_LobbySubmitQuestionnaire(s32 answer)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    if (context->state == ZVQ_LOBBY_STATE_ERROR) {
        return ZVQ_LOBBY_IN_ERROR;
    }
    if (answer < 0 || answer > 2) {
        return ZVQ_LOBBY_INVALID;
    }
    u8 record[ZVQ_LOBBY_QUESTIONNAIRE_SIZE];
    if (context->questionnaireBusy != 0 || ZVQ_LobbySchedule_GetQuestionnaire(&context->schedule, record) == 0) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    u8 payload[44] = {};
    ZVQ_LobbyMakeRequestHeader(context, payload);
    // Only the first 8 bytes of the stored questionnaire go back with the answer.
    std::memcpy(payload + 20, record, 8);
    Put32(payload + 28, static_cast<u32>(answer));
    const ZVQ_Bytes &profile = OwnProfile();
    Put32(payload + 32, ProfileWord(profile, 4));
    Put32(payload + 36, ProfileByte(profile, 56));
    payload[40] = ProfileByte(profile, 60);
    payload[41] = ProfileByte(profile, 61);
    payload[42] = ProfileByte(profile, 62);
    payload[43] = 0;
    // Set before the start and held until the completion, so a second answer is refused meanwhile.
    context->questionnaireBusy = 1;
    if (StartRequest("/web/enc/lobby/submitQuestionnaire.asp", payload, sizeof payload, OnSubmitQuestionnaire, 0) ==
        0) {
        // A dropped start is told at once, so a later answer is not blocked.
        context->questionnaireBusy = 0;
        context->callbacks.questionnaireSent(2);
    }
    return ZVQ_LOBBY_OK;
}

void ZVQ_LobbySetWebInitString(const char *text)
{
    sParameters = text != nullptr ? text : kDefaultParameters;
}

const char *ZVQ_LobbyGetWebInitString()
{
    return sParameters;
}
