/*
 * Runs the single lobby chat connection: one heap context, reached through sContext, steps from
 * CONNECTING over CONNECTED to READY, or falls to ERROR. ZVQ_LobbyChatConnect builds it and starts
 * the chat client; the caller must then keep calling ZVQ_LobbyChatProcess, which services the
 * client, whose notices move the state, and runs the timers. A memory reserve armed by the connect
 * is freed at the first allocation failure, which puts the context in ERROR; a second failure
 * marks the client to be disconnected later. ZVQ_LobbyChatDisconnect tears the context down, also
 * from ERROR.
 */
#include "lobby_chat.h"

#include "lobby_chat_internal.h"

#include "base/hlx_memory.h"
#include "lobby/lobby_message.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

ZVQ_LobbyChatContext *sContext = nullptr;
std::string sDomain;

// Block held back for a memory shortage. sReserveOwner is the context that takes the error,
// sShortage the handler ZVQ_LobbyAlloc runs next, null when nothing is left to try.
void *sReserve = nullptr;
ZVQ_LobbyChatContext *sReserveOwner = nullptr;
void (*sShortage)() = nullptr;

const char *const kServerKinds[] = { "R", "D", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "T" };
// Bounds the serverKind check in ZVQ_LobbyChatConnect, so it must match the entries of
// kServerKinds: kind 0 picks "R", kind 11 picks "T".
constexpr s32 kServerKindCount = 12;
constexpr s32 kUniqueNickNamespace = 2;

void SecondShortage()
{
    // This runs in the middle of an allocation, when the client may still be in use, so it only
    // leaves a mark; DropIfMarked disconnects later.
    if (sReserveOwner != nullptr) {
        sReserveOwner->dropPending = 1;
    }
    sShortage = nullptr;
}

void FirstShortage()
{
    // Makes room for the retry in ZVQ_LobbyAlloc. The context goes to ERROR even if that retry
    // succeeds.
    HLX_Free(HLX_ALLOC_LOGIN, sReserve);
    sReserve = nullptr;
    if (sReserveOwner != nullptr) {
        ZVQi_LobbyChatSetError(sReserveOwner, ZVQ_LOBBY_CHAT_ERROR_MEMORY);
    }
    sShortage = SecondShortage;
}

bool InstallReserve(ZVQ_LobbyChatContext *context)
{
    sReserveOwner = context;
    HLX_Free(HLX_ALLOC_LOGIN, sReserve);
    // Uses HLX_Alloc directly, so that a failure comes back as false instead of running a shortage
    // handler.
    sReserve = HLX_Alloc(HLX_ALLOC_LOGIN, ZVQ_LOBBY_CHAT_RESERVE_SIZE);
    if (sReserve == nullptr) {
        return false;
    }
    sShortage = FirstShortage;
    return true;
}

void ReleaseReserve()
{
    HLX_Free(HLX_ALLOC_LOGIN, sReserve);
    sReserve = nullptr;
    sShortage = nullptr;
    sReserveOwner = nullptr;
}

void Destroy(ZVQ_LobbyChatContext *context)
{
    if (context == nullptr) {
        return;
    }
    if (sContext == context) {
        sContext = nullptr;
    }
    if (sReserveOwner == context) {
        sReserveOwner = nullptr;
    }
    ZVQ_LobbyTimerTable_Destroy(&context->timers);
    ZVQ_LobbyChatRemoveAllHolders(&context->holders);
    // The context was built by placement new in a ZVQ_LobbyAlloc block, so its destructor is
    // called by hand before the block is freed.
    context->~ZVQ_LobbyChatContext();
    ZVQ_LobbyFree(context);
}

// User 1234 at 56789 ms gets "N_1234_789"; the clock part lets a retry after a refused nick differ
// from the last try.
ZVQ_String FreshNick(s32 userId)
{
    return ZVQ_LobbyFormatString(ZVQ_LOBBY_CHAT_NICK_SIZE, "N_%d_%u", static_cast<int>(userId),
        static_cast<unsigned>(ZVQ_LobbyGetMilliseconds() % 1000));
}

// The live context for a chat-client notification; null (ignore it) when
// there is none or it is in the error state.
ZVQ_LobbyChatContext *Live()
{
    return sContext != nullptr && sContext->state != ZVQ_LOBBY_CHAT_ERROR ? sContext : nullptr;
}

void DropIfMarked(ZVQ_LobbyChatContext *context)
{
    if (context == nullptr || context->dropPending == 0) {
        return;
    }
    // Mark and client pointer are cleared before the disconnect, so a nested or later pass finds
    // nothing left to drop.
    context->dropPending = 0;
    ChatHandle client = context->client;
    context->client = nullptr;
    if (client != nullptr) {
        ChatClient_Disconnect(client);
    }
}

int ConnectTimeout(void *argument)
{
    auto *context = static_cast<ZVQ_LobbyChatContext *>(argument);
    if (context == Live()) {
        ZVQi_LobbyChatSetError(context, ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
    }
    return 0;
}

void OnConnected(ChatHandle, s32 success, void *)
{
    ZVQi_LobbyChatGuard([success] {
        ZVQ_LobbyChatContext *context = Live();
        if (context == nullptr) {
            return;
        }
        // Timer 0 is the connect timeout; success and failure both end the wait.
        ZVQ_LobbyTimerTable_Remove(&context->timers, 0);
        if (success == 1) {
            // A late success must not pull a context that is already DISCONNECTING back to
            // CONNECTED.
            if (context->state == ZVQ_LOBBY_CHAT_CONNECTING) {
                context->state = ZVQ_LOBBY_CHAT_CONNECTED;
            }
        } else {
            ZVQi_LobbyChatSetError(context, ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
            context->disconnected = 1;
        }
    });
}

void OnDisconnected(ChatHandle, const char *, void *)
{
    ZVQi_LobbyChatGuard([] {
        ZVQ_LobbyChatContext *context = Live();
        if (context == nullptr) {
            return;
        }
        ZVQ_LobbyTimerTable_Remove(&context->timers, 0);
        // The notice ZVQ_LobbyChatDisconnect asked for. The context is gone after Destroy, hence
        // the immediate return.
        if (context->state == ZVQ_LOBBY_CHAT_DISCONNECTING) {
            Destroy(context);
            return;
        }
        ZVQi_LobbyChatSetError(context, ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
        // Tells ZVQ_LobbyChatDisconnect that the connection has already ended, so it destroys the
        // context without waiting for another notice.
        context->disconnected = 1;
    });
}

void OnFillInUser(ChatHandle, char *user, void *)
{
    ZVQ_LobbyChatContext *context = Live();
    if (context == nullptr || user == nullptr) {
        return;
    }
    std::strncpy(user, context->userName.c_str(), CHAT_USER_NAME_SIZE - 1);
    // strncpy writes no terminator when the name fills the space.
    user[CHAT_USER_NAME_SIZE - 1] = '\0';
}

void OnNickError(ChatHandle handle, s32 type, const char *, s32, const char **, void *)
{
    ZVQi_LobbyChatGuard([handle, type] {
        ZVQ_LobbyChatContext *context = Live();
        if (context == nullptr) {
            return;
        }
        if (type == CHAT_NICK_IN_USE || type == CHAT_NICK_INVALID || type == CHAT_NICK_TOO_LONG) {
            context->nick = FreshNick(context->ownUserId);
            ChatClient_RetryWithNick(handle, context->nick.c_str());
        } else if (type == CHAT_NICK_UNIQUE_EXPIRED || type == CHAT_NICK_NO_UNIQUE) {
            context->nick = FreshNick(context->ownUserId);
            ChatClient_RegisterUniqueNick(handle, kUniqueNickNamespace, context->nick.c_str(), "");
        }
    });
}

// Leading blanks, an optional sign, digits; 0 when there are none. Clamped
// to 32 bits.
s32 ReadDecimal(const char *text)
{
    while (*text == ' ' || *text == '\t') {
        text++;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        text++;
    }
    s64 value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        // Pinned at 2147483648, one past the s32 maximum, so further digits cannot overflow the
        // s64 and the negative limit stays reachable: "9999999999" gives 2147483647, "-9999999999"
        // gives -2147483648.
        if (value > 0x7FFF'FFFF) {
            value = 0x8000'0000LL;
        }
    }
    value = negative ? -value : value;
    return static_cast<s32>(value > 0x7FFF'FFFF ? 0x7FFF'FFFF : value);
}

void OnPrivateMessage(ChatHandle, const char *nick, const char *text, s32 type, void *)
{
    ZVQi_LobbyChatGuard([nick, text, type] {
        ZVQ_LobbyChatContext *context = Live();
        if (context == nullptr || nick == nullptr || text == nullptr) {
            return;
        }
        // A copy, so the function and argument pointers do not depend on the context staying
        // alive.
        const ZVQ_LobbyChatConnectCallbacks callbacks = context->connectCallbacks;
        if (ZVQ_LobbyCompareText(nick, "SERVER", 6) != 0) {
            if (type != CHAT_MESSAGE_UTM) {
                return;
            }
            const s32 userId = ZVQ_LobbyChatConfirmUserId(nick);
            if (userId != -1 && callbacks.privateMessage != nullptr) {
                callbacks.privateMessage(userId, text, callbacks.argument);
            }
            return;
        }
        if (ZVQ_LobbyCompareText(text, "Excess Flood", 12) != 0) {
            return;
        }
        const ZVQ_StringList pieces = ZVQ_LobbySplitString(text, " :", 0);
        if (pieces.empty()) {
            return;
        }
        // The number is expected in the last piece; without digits there it reads as 0 and no
        // flood callback runs.
        const s32 number = ReadDecimal(pieces.back().c_str());
        if (number != 0 && callbacks.flood != nullptr) {
            callbacks.flood(number, callbacks.argument);
        }
    });
}

void Ignore(ChatHandle, const char *, void *)
{
}

void IgnoreInvite(ChatHandle, const char *, const char *, void *)
{
}

} // namespace

// A later code replaces an earlier one. Once in ERROR, Live returns null and the notice handlers
// ignore the context until ZVQ_LobbyChatDisconnect changes its state.
void ZVQi_LobbyChatSetError(ZVQ_LobbyChatContext *context, s32 code)
{
    context->errorCode = code;
    context->state = ZVQ_LOBBY_CHAT_ERROR;
}

// 0 for READY, 7 for ERROR, 4 both for no context and for one still connecting or already
// disconnecting.
s32 ZVQi_LobbyChatCheckState()
{
    if (sContext == nullptr) {
        return 4;
    }
    if (sContext->state == ZVQ_LOBBY_CHAT_ERROR) {
        return 7;
    }
    return sContext->state == ZVQ_LOBBY_CHAT_READY ? 0 : 4;
}

void ZVQi_LobbyChatFinishCall()
{
    DropIfMarked(sContext);
}

ZVQ_LobbyChatContext *ZVQi_LobbyChatLive()
{
    return Live();
}

// Cuts by length without comparing the text, so fullName must already carry this prefix. With
// "#GSP!game!R!" (12 characters), "#GSP!game!R!den" gives "den"; 12 characters or fewer give an
// empty string.
ZVQ_String ZVQi_LobbyChatBaseName(const ZVQ_LobbyChatContext *context, const char *fullName)
{
    const size_t length = std::strlen(fullName);
    const size_t prefix = context->channelPrefix.size();
    return ZVQ_String(length > prefix ? fullName + prefix : "");
}

ZVQ_String ZVQi_LobbyChatFullName(const ZVQ_LobbyChatContext *context, const char *baseName)
{
    ZVQ_String full = context->channelPrefix;
    full += baseName;
    return full;
}

// With the reserve armed, the first failure frees it and retries, the second marks the client for
// dropping and retries, and the third finds no handler and returns null.
void *ZVQ_LobbyAlloc(u32 size)
{
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        void *block = HLX_Alloc(HLX_ALLOC_LOGIN, size);
        if (block != nullptr) {
            return block;
        }
        void (*handler)() = sShortage;
        if (handler == nullptr) {
            return nullptr;
        }
        handler();
    }
}

void ZVQ_LobbyChatSetDomain(const char *domain)
{
    sDomain = domain != nullptr ? domain : "";
}

const char *ZVQ_LobbyChatGetDomain()
{
    return sDomain.c_str();
}

ZVQ_LobbyChatContext *ZVQ_LobbyChatGetContext()
{
    return sContext;
}

// Returns 0 once connecting is under way, 4 when a context exists, 3 for bad arguments, 1 for lack
// of memory, 2 when no client was started, as with an empty domain. Whether the connection
// succeeds shows later, through ZVQ_LobbyChatProcess.
s32 ZVQ_LobbyChatConnect(const char *gameName, const char *secretKey, s32 serverKind,
    const ZVQ_LobbyChatConnectCallbacks *callbacks, s32 ownUserId)
{
    if (sContext != nullptr) {
        return 4;
    }
    if (gameName == nullptr || secretKey == nullptr || serverKind < 0 || serverKind >= kServerKindCount) {
        return 3;
    }
    void *block = ZVQ_LobbyAlloc(sizeof(ZVQ_LobbyChatContext));
    if (block == nullptr) {
        return 1;
    }
    ZVQ_LobbyChatContext *context = nullptr;
    try {
        context = new (block) ZVQ_LobbyChatContext;
        context->ownUserId = ownUserId;
        context->nick = FreshNick(ownUserId);
        context->userName = "HLXUser";
        context->fullName = "HLXName";
        context->gameName = gameName;
        context->secretKey = secretKey;
        if (callbacks != nullptr) {
            context->connectCallbacks = *callbacks;
        }
        context->channelPrefix = ZVQ_LobbyFormat("#GSP!%s!%s!", gameName, kServerKinds[serverKind]);
    } catch (const std::bad_alloc &) {
        // Null means the constructor threw and only the raw block is left to free; otherwise the
        // object exists and needs the full teardown.
        if (context != nullptr) {
            Destroy(context);
        } else {
            ZVQ_LobbyFree(block);
        }
        return 1;
    }
    // Set before the client starts, because the handlers find the context through sContext and not
    // through their argument.
    sContext = context;
    if (!InstallReserve(context)) {
        ReleaseReserve();
        Destroy(context);
        return 1;
    }
    ChatGlobalHandlers handlers {};
    handlers.raw = Ignore;
    handlers.disconnected = OnDisconnected;
    handlers.privateMessage = OnPrivateMessage;
    handlers.invited = IgnoreInvite;
    handlers.argument = context->connectCallbacks.argument;
    const std::string host = std::string(gameName) + "." + sDomain;
    ChatHandle client = sDomain.empty() ? nullptr
                                        : ChatClient_ConnectSecure(host.c_str(), CHAT_DEFAULT_PORT, context->nick.c_str(),
                                              context->fullName.c_str(), gameName, secretKey, &handlers, OnNickError,
                                              OnFillInUser, OnConnected, context->connectCallbacks.argument);
    if (client == nullptr) {
        ReleaseReserve();
        Destroy(context);
        return 2;
    }
    context->client = client;
    context->state = ZVQ_LOBBY_CHAT_CONNECTING;
    s32 result = 0;
    ZVQi_LobbyChatGuard([context] {
        ZVQ_LobbyTimerTable_Add(&context->timers, 0, ZVQ_LOBBY_CHAT_CONNECT_TIMEOUT, ConnectTimeout, context, false);
    });
    if (context->state == ZVQ_LOBBY_CHAT_ERROR) {
        result = 0; // out of memory already: the next step reports it
    }
    // The client is stored by now, so a drop marked during the steps above can take effect.
    DropIfMarked(context);
    return result;
}

s32 ZVQ_LobbyChatProcess()
{
    ZVQ_LobbyChatContext *context = sContext;
    if (context == nullptr) {
        return 0;
    }
    DropIfMarked(context);
    if (context->state == ZVQ_LOBBY_CHAT_ERROR) {
        return ZVQ_LOBBY_CHAT_ERROR;
    }
    if (context->client != nullptr) {
        ChatClient_Service(context->client);
    }
    // Servicing runs callbacks that can destroy the context, so the pointer is read again.
    context = sContext;
    if (context == nullptr) {
        return 0;
    }
    DropIfMarked(context);
    ZVQi_LobbyChatGuard([context] { ZVQ_LobbyTimerTable_Run(&context->timers); });
    DropIfMarked(context);
    if (context->state == ZVQ_LOBBY_CHAT_ERROR) {
        return ZVQ_LOBBY_CHAT_ERROR;
    }
    if (context->state == ZVQ_LOBBY_CHAT_CONNECTED) {
        // READY is held back: counting from 0, ZVQ_LOBBY_CHAT_READY_STEPS calls raise the counter
        // and the next one changes the state.
        if (context->readyCountdown == ZVQ_LOBBY_CHAT_READY_STEPS) {
            context->readyCountdown = 0;
            context->state = ZVQ_LOBBY_CHAT_READY;
        } else {
            context->readyCountdown++;
        }
    }
    return context->state;
}

s32 ZVQ_LobbyChatDisconnect()
{
    ZVQ_LobbyChatContext *context = sContext;
    // A repeated call while DISCONNECTING, for example from a callback during the teardown, does
    // nothing.
    if (context == nullptr || context->state == ZVQ_LOBBY_CHAT_DISCONNECTING) {
        return 0;
    }
    ReleaseReserve();
    ChatHandle client = context->client;
    context->client = nullptr;
    if (context->disconnected != 0 || client == nullptr) {
        if (client != nullptr) {
            ChatClient_Disconnect(client);
        }
        Destroy(sContext == context ? context : nullptr);
        return 0;
    }
    // Also replaces ERROR, which makes Live return the context again, so the closing notices are
    // handled.
    context->state = ZVQ_LOBBY_CHAT_DISCONNECTING;
    // Pending requests get their failure answers, then the disconnected
    // notice destroys the context.
    ChatClient_Disconnect(client);
    // Still set only if no disconnected notice destroyed the context during the call.
    if (sContext == context) {
        Destroy(context);
    }
    return 0;
}

s32 ZVQ_LobbyChatGetErrorCode()
{
    return sContext != nullptr ? sContext->errorCode : 0;
}

s32 ZVQ_LobbyChatToDisplayErrorCode(s32 code)
{
    return code + ZVQ_LOBBY_CHAT_DISPLAY_CODE_BASE;
}
