/*
 * Owns the single lobby context and drives it from start to end. StartCore builds the context and
 * starts the chat connection; ZVQ_LobbyProcess, called repeatedly, polls the web and the chat,
 * runs timers, users and schedule, and lets StepState advance towards the plaza. Errors are
 * recorded in the context and stop this work until ZVQ_LobbyShutdown. Shutdown only begins the
 * end: a later ZVQ_LobbyProcess deletes the context once the chat has gone back to its created
 * state.
 */
#include "lobby_internal.h"

#include "base/hlx_user_record.h"
#include "chat/lobby_chat.h"

namespace {

// Null means the library is not running. Callbacks and steps compare against it to notice that the
// context has gone.
ZVQ_LobbyContext *sContext = nullptr;

void OnFlood(s32 number, void *)
{
    if (sContext != nullptr) {
        sContext->callbacks.floodNotice(number);
    }
}

void DeleteContext()
{
    // The global is cleared first, so whatever runs during the destruction finds no context
    // instead of a half-destroyed one.
    ZVQ_LobbyContext *context = sContext;
    sContext = nullptr;
    if (context != nullptr) {
        ZVQ_LobbyTimerTable_Destroy(&context->timers);
        delete context;
    }
}

// A callback added to the table must be added here too, since the callers do not test their slot.
bool CallbacksComplete(const ZVQ_LobbyCallbacks *c)
{
    return c->channelEntered != nullptr && c->userEntered != nullptr && c->userLeft != nullptr &&
        c->textReceived != nullptr && c->binaryReceived != nullptr && c->channelDataReceived != nullptr &&
        c->systemInfoChanged != nullptr && c->profileChanged != nullptr && c->recruitReceived != nullptr &&
        c->recruitEnded != nullptr && c->scheduleEvent != nullptr && c->profileChecked != nullptr &&
        c->scheduleReceived != nullptr && c->vipListReceived != nullptr && c->questionnaireReceived != nullptr &&
        c->questionnaireSent != nullptr && c->floodNotice != nullptr;
}

s32 StartCore(const char *gameName, const char *secretKey, s32 developmentServer,
    const ZVQ_LobbyCallbacks *callbacks, s32 userId, const u8 *profile, u32 profileSize)
{
    if (sContext != nullptr) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    // Every slot is called without a test, so a table with a hole is
    // refused here once.
    if (callbacks == nullptr || !CallbacksComplete(callbacks) || (profile == nullptr && profileSize != 0)) {
        return ZVQ_LOBBY_INVALID;
    }
    auto *context = new (std::nothrow) ZVQ_LobbyContext;
    if (context == nullptr) {
        return ZVQ_LOBBY_NO_MEMORY;
    }
    context->callbacks = *callbacks;
    context->userId = userId;
    context->developmentServer = developmentServer;
    ZVQ_LobbyTimerTable_Init(&context->timers);
    ZVQ_LobbySchedule_Init(&context->schedule);
    // Published before connecting, because ZVQ_LobbyCheckChatResult and the chat's callbacks reach
    // the context through this global.
    sContext = context;
    static const ZVQ_LobbyChatConnectCallbacks kConnect { ZVQ_LobbyOnPrivateMessage, OnFlood,
        reinterpret_cast<void *>(5) };
    const s32 result =
        ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatConnect(gameName, secretKey, developmentServer != 0 ? 1 : 0, &kConnect,
            userId));
    if (result != 0) {
        // The error code goes with the context, so the caller gets the plain result and can
        // translate it with ZVQ_LobbyStartResultToError.
        DeleteContext();
        return result;
    }
    try {
        context->users.InitOwnUser(userId, profile, profileSize);
    } catch (const std::bad_alloc &) {
        // The connection has already been started here, so it is dropped before the context its
        // callbacks look for.
        ZVQ_LobbyChatDisconnect();
        DeleteContext();
        return ZVQ_LOBBY_NO_MEMORY;
    }
    ZVQ_LobbyRequestCheckProfile();
    context->state = ZVQ_LOBBY_STATE_CONNECTING;
    return ZVQ_LOBBY_OK;
}

// Makes at most one transition a call. When the chat becomes ready, ZVQ_LobbyProcess sets state 2
// and this function moves it to 3 in the same call; state 4 follows in a later one. States not
// named here wait for an event from elsewhere.
void StepState()
{
    ZVQ_LobbyContext *context = sContext;
    switch (context->state) {
    case ZVQ_LOBBY_STATE_CONNECTED:
        context->state = ZVQ_LOBBY_STATE_WEB;
        break;
    case ZVQ_LOBBY_STATE_WEB:
        // The room search does not begin until the schedule has got beyond state 1.
        if (context->schedule.state > 1) {
            context->state = ZVQ_LOBBY_STATE_LIST;
        }
        break;
    case ZVQ_LOBBY_STATE_LIST:
        ZVQ_LobbyListRooms();
        break;
    case ZVQ_LOBBY_STATE_LISTING:
        // A failed list is asked again a little later instead of waiting
        // for ever.
        if (context->listFailedAt >= 0 && ZVQ_LobbyGetCurrentTime() - context->listFailedAt >= ZVQ_LOBBY_LIST_RETRY) {
            context->listFailedAt = -1;
            context->state = ZVQ_LOBBY_STATE_LIST;
        }
        break;
    case ZVQ_LOBBY_STATE_ENTER: {
        // On any other result the state stays as it is, so entering is tried again at the next
        // step unless the result caused the error state.
        const s32 result = ZVQ_LobbyEnterMainChannel();
        if (result == 0) {
            context->state = ZVQ_LOBBY_STATE_ENTERING;
            context->enteringSince = ZVQ_LobbyGetCurrentTime();
        }
        break;
    }
    case ZVQ_LOBBY_STATE_ENTERING:
        if (ZVQ_LobbyIsEntryComplete()) {
            UnkClass_ov66_02241BD8 *own = context->users.GetOwnUser();
            ZVQ_LobbyUserSystemRecord system = own->GetSystemRecord();
            system.entered = 1;
            own->SetSystemRecord(system);
            // Set before the callback, so that the game can already use the functions that require
            // state 8 from inside channelEntered.
            context->state = ZVQ_LOBBY_STATE_IN_PLAZA;
            context->callbacks.channelEntered(1, ZVQ_LOBBY_CHANNEL_MAIN);
        } else if (context->enteringSince >= 0 &&
            ZVQ_LobbyGetCurrentTime() - context->enteringSince > ZVQ_LOBBY_ENTRY_LIMIT) {
            // Someone in the room never publishes his records.
            ZVQi_LobbySetError(context, 3);
        }
        break;
    default:
        break;
    }
}

} // namespace

ZVQ_LobbyContext *ZVQ_LobbyGetContext()
{
    return sContext;
}

// Code 0 is ignored, so passing on "no error" cannot stop the library. A later error replaces the
// earlier code.
void ZVQi_LobbySetError(ZVQ_LobbyContext *context, s32 errorCode)
{
    if (context != nullptr && errorCode != 0) {
        context->errorCode = errorCode;
        context->state = ZVQ_LOBBY_STATE_ERROR;
    }
}

s32 ZVQi_LobbyCheckState()
{
    if (sContext == nullptr) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    if (sContext->state == ZVQ_LOBBY_STATE_ERROR) {
        return ZVQ_LOBBY_IN_ERROR;
    }
    return sContext->state == ZVQ_LOBBY_STATE_IN_PLAZA ? 0 : ZVQ_LOBBY_NOT_NOW;
}

// Only 1 and 2 are fatal, recorded as error codes 2 and 3. Others, such as 3 for a bad argument,
// go back to the caller and leave the library running.
s32 ZVQ_LobbyCheckChatResult(s32 result)
{
    if (result == 1) {
        ZVQi_LobbySetError(sContext, 2);
    } else if (result == 2) {
        ZVQi_LobbySetError(sContext, 3);
    }
    return result;
}

s32 ZVQ_LobbyStart(const char *gameName, const char *secretKey, s32 developmentServer,
    const ZVQ_LobbyCallbacks *callbacks, const void *userData, const u8 *profile, u32 profileSize)
{
    if (userData == nullptr || HLX_CheckUserRecord(userData) != 1 || HLX_CheckHasProfile(userData) != 1) {
        return ZVQ_LOBBY_INVALID;
    }
    return StartCore(gameName, secretKey, developmentServer, callbacks,
        static_cast<s32>(HLX_GetProfileId(userData)), profile, profileSize);
}

s32 ZVQ_LobbyStartWithUserId(const char *gameName, const char *secretKey, s32 developmentServer,
    const ZVQ_LobbyCallbacks *callbacks, s32 userId, const u8 *profile, u32 profileSize)
{
    return StartCore(gameName, secretKey, developmentServer, callbacks, userId, profile, profileSize);
}

s32 ZVQ_LobbyProcess()
{
    // Polled before the context is looked at, so web requests can still finish after it is
    // deleted; until then the result is 9 instead of 0.
    const s32 polled = ZVQ_LobbyWebRequest_Process();
    ZVQ_LobbyContext *context = sContext;
    if (context == nullptr) {
        return polled != 0 ? ZVQ_LOBBY_STATE_ENDING : ZVQ_LOBBY_STATE_NONE;
    }
    if (context->state == ZVQ_LOBBY_STATE_ERROR) {
        return ZVQ_LOBBY_STATE_ERROR;
    }
    const s32 chat = ZVQ_LobbyChatProcess();
    // Callbacks run inside these steps, so the context is compared again before it is used; the
    // same test follows the timers, users and schedule.
    if (sContext != context) {
        return sContext != nullptr ? sContext->state : ZVQ_LOBBY_STATE_ENDING;
    }
    // The chat is back in its created state, so the connection has ended. Shutdown clears the
    // timers if it was not called before, and the context can go.
    if (chat == ZVQ_LOBBY_CHAT_CREATED) {
        ZVQ_LobbyShutdown();
        DeleteContext();
        return ZVQ_LOBBY_STATE_ENDING;
    }
    // Only state 1 reacts, or a chat that stays ready would throw the later states back to 2 at
    // every call.
    if (chat == ZVQ_LOBBY_CHAT_READY && context->state == ZVQ_LOBBY_STATE_CONNECTING) {
        context->state = ZVQ_LOBBY_STATE_CONNECTED;
    } else if (chat == ZVQ_LOBBY_CHAT_ERROR) {
        ZVQi_LobbySetError(context, ZVQ_LobbyChatGetErrorCode());
    }
    if (context->state == ZVQ_LOBBY_STATE_ERROR) {
        return ZVQ_LOBBY_STATE_ERROR;
    }
    ZVQ_LobbyTimerTable_Run(&context->timers);
    if (sContext == context && context->state != ZVQ_LOBBY_STATE_ERROR) {
        context->users.Process();
    }
    if (sContext == context && context->state != ZVQ_LOBBY_STATE_ERROR) {
        ZVQ_LobbySchedule_Process(&context->schedule);
    }
    if (sContext != context) {
        return sContext != nullptr ? sContext->state : ZVQ_LOBBY_STATE_ENDING;
    }
    if (context->state == ZVQ_LOBBY_STATE_NONE) {
        return ZVQ_LOBBY_STATE_ENDING;
    }
    StepState();
    return context->state;
}

// Also leaves the error state, in which ZVQ_LobbyProcess returns before reaching the chat. A
// second call while ending does nothing and gives 0.
s32 ZVQ_LobbyShutdown()
{
    if (sContext == nullptr || sContext->state == ZVQ_LOBBY_STATE_ENDING) {
        return 0;
    }
    ZVQ_LobbyTimerTable_Clear(&sContext->timers);
    sContext->state = ZVQ_LOBBY_STATE_ENDING;
    return ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatDisconnect());
}

s32 ZVQ_LobbyGetErrorCode()
{
    return sContext != nullptr ? sContext->errorCode : 0;
}

s32 ZVQ_LobbyToDisplayErrorCode(s32 errorCode)
{
    // Codes up to 3 use the chat layer's numbering; above that, 5 for example becomes 10625.
    return errorCode <= 3 ? ZVQ_LobbyChatToDisplayErrorCode(errorCode) : 10620 + errorCode;
}

// Gives 1 and 2 the same error codes as ZVQ_LobbyCheckChatResult; every other failure to start
// becomes 1.
s32 ZVQ_LobbyStartResultToError(s32 startResult)
{
    switch (startResult) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 1;
    }
}

s32 ZVQ_LobbyGetUserId()
{
    return sContext != nullptr ? sContext->userId : -1;
}
