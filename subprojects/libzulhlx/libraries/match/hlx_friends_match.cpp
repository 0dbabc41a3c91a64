/*
 * Drives the friends match service as a state machine over one control block, which the caller
 * owns and sControl points at. Setup wires the login, roster, match and transport modules to that
 * block, and HLX_StepFriendsMatch then runs the modules that belong to the current state. The
 * Begin functions check and change the state, and completions such as LoginDone move it on before
 * they call the game. Game callbacks may shut the service down, so code that has called out
 * compares sControl again before going on. A pending error stops the stepping until it is cleared.
 */
#include "hlx_friends_match.h"
#include "hlx_route.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "base/hlx_random.h"
#include "base/hlx_user_record.h"
#include "base/hlx_text.h"
#include "auth/hlx_internet.h"
#include "hlx_match.h"
#include "hlx_storage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

HlxFriendsMatchControl *sControl = nullptr;
// Setup hands out the addresses of these two buffers, so they are static and outlast the caller's
// strings.
char sGameName[256];
char sSecretKey[256];
s32 sTransportError = 0;

// Random ports run from 49152 to 49152 + 16384 - 1 = 65535, the dynamic range.
constexpr u32 kTransportPortBase = 49152;
constexpr u32 kTransportPortRange = 16384;
constexpr u32 kTransportPortAttempts = 8;

// Records the error for each failing socket, but closes only the one the control block holds. The
// pointer is cleared so that shutdown does not close it again.
void TransportSocketErrorCallback(GT2Socket socket)
{
    sTransportError = gt2GetSocketError(socket);
    HLXi_SetError(9, -97003);
    if (sControl != nullptr && sControl->transportSocket == socket) {
        // The kit's socket is useless now; it is closed here, once, and the
        // table must not keep handles of the connections it frees.
        gt2CloseSocket(socket);
        sControl->transportSocket = nullptr;
        HLXi_ClearConnectionTables();
    }
}

// Roster and match steps may end the service or change the state, hence the checks between them.
// The transport is stepped only if the state is still connected at the end.
void StepConnected(HlxFriendsMatchControl *c)
{
    HLXi_ProcessRoster();
    if (HLXi_GetFriendsMatchControl() != c) {
        return;
    }
    const u8 type = c->match.type;
    if (type == HLX_MATCH_SERVER || type == HLX_MATCH_CLIENT) {
        HLX_ProcessMatch(1);
    } else if (c->transportSocket != nullptr) {
        HLX_ProcessMatch(0);
    }
    if (HLXi_GetFriendsMatchControl() == c && c->state == HLX_FM_CONNECTED) {
        HLX_ProcessTransport();
    }
}


// Needs an output of 256 bytes. Longer text is cut to 255 characters, because strncpy alone would
// leave it without a NUL; null becomes an empty string.
void CopyCut(char *out, const char *text)
{
    std::strncpy(out, text == nullptr ? "" : text, 255);
    out[255] = '\0';
}

// The state changes before the game's callback, so the callback can begin a roster update or a
// server join at once. A failed login returns to idle, from which a new one may begin after the
// error is cleared.
void LoginDone(u32 errorClass, s32 profileId, void *)
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr) {
        return;
    }
    if (errorClass != 0) {
        HLXi_SetFriendsMatchState(HLX_FM_IDLE);
    } else {
        c->ownProfileId = profileId;
        c->match.ownProfileId = profileId;
        HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
        HLXi_RestartRosterTimer();
    }
    if (c->loginCallback != nullptr) {
        c->loginCallback(errorClass, profileId, c->loginParam);
    }
}

// The three codes about who is or is not a buddy are ignored, as they do not mean the connection
// is broken. Other errors are handled as a network error, whatever their code.
void PresenceErrorCallback(GpConnection *, void *arg, void *)
{
    const auto *error = static_cast<const GpErrorArg *>(arg);
    if (error->errorCode == GP_ERROR_ALREADY_BUDDY || error->errorCode == GP_ERROR_NOT_BUDDY_MESSAGE
        || error->errorCode == GP_ERROR_NOT_BUDDY_DELETE) {
        return;
    }
    HLXi_HandlePresenceResult(GP_NETWORK_ERROR);
}

void PresenceMessageCallback(GpConnection *, void *arg, void *)
{
    const auto *message = static_cast<const GpMessageArg *>(arg);
    // The roster sees each message first; what it takes is not read as a match command.
    if (HLXi_RosterTakeMessage(message) != 0) {
        return;
    }
    const char *command = HLXi_BuddyCommandOf(message->text);
    if (command == nullptr || sControl == nullptr) {
        return;
    }
    const u8 type = sControl->match.type;
    // Match commands count while matching and, for server and client matches, also once connected.
    // In other states they are dropped.
    if (sControl->state == HLX_FM_MATCHING
        || (sControl->state == HLX_FM_CONNECTED && (type == HLX_MATCH_SERVER || type == HLX_MATCH_CLIENT))) {
        HLX_ParseBuddyCommand(message->profile, command);
    }
}

// Stops at the first kind that fails; HLXi_HandlePresenceResult has reported the failure by then.
bool SetPresenceCallbacks(HlxFriendsMatchControl *c)
{
    struct Kind {
        GpCallbackKind kind;
        GpCallback callback;
    };
    const Kind kinds[] = { { GP_ERROR, PresenceErrorCallback }, { GP_RECV_BUDDY_MESSAGE, PresenceMessageCallback },
        { GP_RECV_BUDDY_REQUEST, HLXi_RosterBuddyRequest }, { GP_RECV_BUDDY_STATUS, HLXi_RosterBuddyStatus } };
    for (const Kind &k : kinds) {
        if (HLXi_HandlePresenceResult(gpSetCallback(c->presence, k.kind, k.callback, c)) != 0) {
            return false;
        }
    }
    return true;
}

// Runs once a step until the check has an answer; while it is still under way nothing changes.
void StepAvailability(HlxFriendsMatchControl *c)
{
    switch (GSIAvailableCheckThink()) {
    case GSI_AVAILABLE:
        // The state is still HLX_FM_AVAILABILITY here, so a failure in either call is reported as
        // a failed login. Only after both does the state move to login.
        if (HLXi_HandlePresenceResult(gpInitialize(&c->presence, c->login.productId)) != 0 || !SetPresenceCallbacks(c)) {
            return;
        }
        HLXi_SetFriendsMatchState(HLX_FM_LOGIN);
        HLXi_StartLogin();
        break;
    case GSI_UNAVAILABLE:
        HLXi_LoginFailed(3, -20110);
        break;
    case GSI_TEMPORARILY_UNAVAILABLE:
        HLXi_LoginFailed(4, -20101);
        break;
    default:
        break;
    }
}

void UpdateServersDone(u32 errorClass, u32 changed, void *)
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr) {
        return;
    }
    // HLX_BeginRosterUpdate left the former state in previousState. Coming from online, the state
    // goes online, roster, online. If another change came in between, previousState is the roster
    // state itself and the newer state is kept.
    if (c->previousState != HLX_FM_ROSTER) {
        HLXi_SetFriendsMatchState(c->previousState);
    }
    if (c->updateServersCallback != nullptr) {
        c->updateServersCallback(errorClass, changed, c->updateServersParam);
    }
}

// The number under a key of a status text, read as 8 bits.
u8 StatusNumber(const char *text, const char *key)
{
    char value[16];
    // A missing key reads as 0, and larger numbers keep their low 8 bits: 258 gives 2.
    return static_cast<u8>(HLX_FindKeyValue(key, value, sizeof value, text, '/') < 0 ? 0 : std::atoi(value));
}

} // namespace

// The control block is wiped, so it must not be in use when this is called. It has to stay in
// place until shutdown, since the modules are given pointers into it. A buffer size of 0 picks the
// default.
void HLX_SetupFriendsMatch(HlxFriendsMatchControl *c, void *userRecord, s32 productId, const char *gameName,
    const char *secretKey, u32 recvSize, u32 sendSize, u8 *friendList, s32 friendCount)
{
    sControl = c;
    HLX_ClearError();
    std::memset(c, 0, sizeof *c);
    c->userRecord = userRecord;
    c->recvBufferSize = recvSize == 0 ? HLX_DEFAULT_BUFFER_SIZE : recvSize;
    c->sendBufferSize = sendSize == 0 ? HLX_DEFAULT_BUFFER_SIZE : sendSize;
    c->gameName = sGameName;
    c->secretKey = sSecretKey;
    // Connects go to the route (hlx_route.h); data and ping answers go to
    // the peer data transport.
    c->transportCallbacks.connected = HLX_OnConnected;
    c->transportCallbacks.closed = HLXi_TransportClosedCallback;
    c->transportCallbacks.received = HLX_OnTransportReceived;
    c->transportCallbacks.ping = HLX_OnTransportPing;
    HLXi_ClearConnectionTables();
    HLXi_SetupRoster(&c->roster, &c->presence, c->screenName, friendList, friendCount);
    HLXi_SetupLogin(&c->login, userRecord, &c->presence, productId, HLX_GetGameCode(userRecord), c->screenName,
        LoginDone, c);
    HLX_InitMatch(&c->match, &c->presence, &c->transportSocket, &c->transportCallbacks, sGameName, sSecretKey,
        friendList, friendCount);
    HLX_InitTransport(&c->transport);
    CopyCut(sGameName, gameName);
    CopyCut(sSecretKey, secretKey);
}

// Returns 0 when the login cannot begin now and 1 otherwise. A missing internet connection also
// gives 1: that failure is reported through HLXi_LoginFailed.
u32 HLX_BeginLogin(const u16 *screenName, void *, HlxLoginCallback callback, void *param)
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr || screenName == nullptr || HLXi_IsError() != 0 || c->state != HLX_FM_IDLE) {
        return 0;
    }
    // Stored before either branch below, because LoginDone reads them.
    c->loginCallback = callback;
    c->loginParam = param;
    // Cleared in full, so no tail of a longer earlier name remains. The login and the roster were
    // given this same array at setup.
    std::memset(c->screenName, 0, sizeof c->screenName);
    for (u32 i = 0; i < HLX_SCREEN_NAME_UNITS && screenName[i] != 0; i++) {
        c->screenName[i] = screenName[i];
    }
    if (HLX_GetInternetConnectStatus() == HLX_INTERNET_CONNECTED) {
        HLXi_SetFriendsMatchState(HLX_FM_AVAILABILITY);
        GSIStartAvailableCheck(c->gameName);
    } else {
        HLXi_LoginFailed(2, -60010);
    }
    return 1;
}

// Call regularly. The internet connection is stepped even without a control block or while idle.
// Returns the class of the pending error, including one raised in this very step.
u32 HLX_StepFriendsMatch()
{
    HLX_ProcessInternetConnect();
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr || c->state == HLX_FM_IDLE) {
        return 0;
    }
    // With an error pending no module is stepped.
    if (HLXi_IsError() != 0) {
        return HLX_GetLastErrorClass(nullptr);
    }
    switch (c->state) {
    case HLX_FM_AVAILABILITY:
        StepAvailability(c);
        break;
    case HLX_FM_LOGIN:
        HLXi_ProcessLogin();
        break;
    case HLX_FM_ONLINE:
    case HLX_FM_ROSTER:
        HLXi_ProcessRoster();
        // The roster step may have shut the service down, in which case the match must not be
        // touched.
        if (sControl == c) {
            HLX_ProcessMatch(0);
        }
        break;
    case HLX_FM_MATCHING:
        HLX_ProcessMatch(1);
        if (sControl == c) {
            HLXi_ProcessRoster();
        }
        break;
    case HLX_FM_CONNECTED:
        StepConnected(c);
        break;
    default:
        break;
    }
    if (sControl == c) {
        HLXi_ShutdownReportingIfPending();
    }
    return HLX_GetLastErrorClass(nullptr);
}

// Does nothing without a control block, so a second call is harmless. A new setup is needed before
// the service can run again.
void HLX_ShutdownFriendsMatch()
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr) {
        return;
    }
    HLX_ReleaseNatNegotiation();
    HLXi_StopStorage();
    if (c->presence != nullptr) {
        // The callbacks are removed first, so that disconnecting does not call back into modules
        // about to be taken down.
        for (GpCallbackKind kind : { GP_ERROR, GP_RECV_BUDDY_MESSAGE, GP_RECV_BUDDY_REQUEST, GP_RECV_BUDDY_STATUS }) {
            gpSetCallback(c->presence, kind, nullptr, nullptr);
        }
        gpDisconnect(c->presence);
        gpDestroy(&c->presence);
    }
    HLXi_ShutdownLogin();
    HLXi_ShutdownRoster();
    HLX_ShutdownMatch();
    HLX_ShutdownTransport();
    if (c->transportSocket != nullptr) {
        gt2CloseAllConnectionsHard(c->transportSocket);
        gt2CloseSocket(c->transportSocket);
        c->transportSocket = nullptr;
    }
    // Cleared last, so the module shutdowns above can still reach the control block.
    sControl = nullptr;
}

u32 HLX_BeginRosterUpdate(void *, HlxUpdateServersCallback done, void *doneParam, HlxFriendStatusFn status,
    void *statusParam, HlxFriendDeletedFn deleted, void *deletedParam)
{
    HlxFriendsMatchControl *c = sControl;
    // Compares by order: states up to login are too early. An update already running is refused as
    // well.
    if (c == nullptr || HLXi_IsError() != 0 || c->state <= HLX_FM_LOGIN || c->state == HLX_FM_ROSTER) {
        return 0;
    }
    c->updateServersCallback = done;
    c->updateServersParam = doneParam;
    // Also saves the present state in previousState, to which UpdateServersDone returns.
    HLXi_SetFriendsMatchState(HLX_FM_ROSTER);
    HLXi_StartRosterSync(UpdateServersDone, c, status, statusParam, deleted, deletedParam);
    return 1;
}

// Returns 0 only when the join cannot begin now. A friend who cannot be joined still gives 1, and
// the callback receives the error class.
u32 HLX_BeginServerJoin(s32 friendIndex, HlxServerMatchCallback callback, void *param, void *, void *)
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr || HLXi_IsError() != 0 || c->state != HLX_FM_ONLINE) {
        return 0;
    }
    HLXi_ClearConnectionTables();
    c->serverMatchCallback = callback;
    c->serverMatchParam = param;
    HLXi_SetFriendsMatchState(HLX_FM_MATCHING);
    const s32 profile = HLXi_FriendProfileId(friendIndex);
    // Without a valid profile the buddy list is not asked, and -1 leads to error class 11.
    const s32 index = profile > 0 ? gpGetBuddyIndex(c->presence, profile) : -1;
    GpBuddyStatus buddy {};
    u32 errorClass = 11;
    if (index >= 0 && gpGetBuddyStatus(c->presence, index, &buddy) == GP_NO_ERROR && buddy.status == 6) {
        // The join goes ahead only if the two numbers differ: 2 and 4 start it, 4 and 4 give class
        // 13. If both keys are missing, both read as 0 and the join is refused too.
        if (StatusNumber(buddy.statusText, "SCN") != StatusNumber(buddy.statusText, "SCM")) {
            HLX_StartServerJoin(profile);
            return 1;
        }
        errorClass = 13;
    }
    HLXi_SetError(errorClass, 0);
    if (callback != nullptr) {
        callback(errorClass, 0, 1, 0, 0, param);
    }
    // The callback may have changed the state already; only an unchanged one is set back to
    // online.
    if (c->state == HLX_FM_MATCHING) {
        HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
        gpSetStatus(c->presence, 1, "", "");
    }
    return 1;
}

u32 HLXi_GetFriendsMatchState()
{
    return sControl != nullptr ? sControl->state : 0;
}

// Remembers just one step back: each call overwrites previousState, even when the state stays the
// same.
void HLXi_SetFriendsMatchState(u32 state)
{
    if (sControl != nullptr) {
        sControl->previousState = sControl->state;
        sControl->state = state;
    }
}

// Returns 0 on success and otherwise the result itself, so callers can test for nonzero. Where the
// error goes depends on the state: into the failed login while that is being set up, elsewhere
// into the pending error.
s32 HLXi_HandlePresenceResult(GpResult result)
{
    if (result == GP_NO_ERROR) {
        return 0;
    }
    struct Mapped {
        u32 errorClass;
        s32 detail;
    };
    static const Mapped kMap[] = { { 0, 0 }, { 9, -1 }, { 9, -2 }, { 6, -10 }, { 6, -20 } };
    // The table is indexed by the result, so the range is checked first; results outside it map to
    // class 0, which sets no error after the login.
    const Mapped m = result > GP_NO_ERROR && result <= GP_SERVER_ERROR ? kMap[result] : Mapped { 0, 0 };
    const u32 state = HLXi_GetFriendsMatchState();
    if (state == HLX_FM_AVAILABILITY || (state == HLX_FM_LOGIN && HLXi_GetLoginState() == HLX_LOGIN_IDLE)) {
        HLXi_LoginFailed(m.errorClass, m.detail - 61000);
    } else if (state == HLX_FM_LOGIN) {
        // The login maps its own kit results.
    } else if (m.errorClass != 0) {
        // The base tells the phase apart. A network error has detail -10, giving -71010 during a
        // roster update, -81010 while matching and -91010 otherwise.
        HLXi_SetError(m.errorClass, m.detail - (state == HLX_FM_ROSTER ? 71000 : state == HLX_FM_MATCHING ? 81000 : 91000));
    }
    return result;
}

// Returns 0 at once when a socket already exists. Other results are passed back even if no error
// was set for them, as when all 8 ports were taken, so the caller has to check the value.
s32 HLXi_CreateTransportSocket()
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr || c->transportSocket != nullptr) {
        return 0;
    }
    // A port another program holds is not shared (its datagrams would go to
    // one of the two): another random port is tried.
    GT2Result result = GT2_DUPLICATE_ADDRESS;
    for (u32 attempt = 0; attempt < kTransportPortAttempts && result == GT2_DUPLICATE_ADDRESS; attempt++) {
        char address[22];
        gt2AddressToString(0, static_cast<u16>(kTransportPortBase + HLX_GetRandom(kTransportPortRange)), address);
        result = gt2CreateSocket(&c->transportSocket, address, static_cast<s32>(c->recvBufferSize),
            static_cast<s32>(c->sendBufferSize), TransportSocketErrorCallback);
    }
    HLXi_HandleTransportResult(result);
    if (result == GT2_SUCCESS) {
        HLXi_InstallConnectAttempt(c->transportSocket);
        HLXi_InstallRoute(c->transportSocket);
    }
    return result;
}

// Reports the listed results as a failed login. Success and unlisted results both return 0, so 0
// alone does not prove that the call worked.
s32 HLXi_HandleTransportResult(GT2Result result)
{
    struct Mapped {
        GT2Result result;
        u32 errorClass;
        s32 code;
    };
    static const Mapped kMap[] = {
        { GT2_OUT_OF_MEMORY, 9, -67001 },
        { GT2_NETWORK_ERROR, 6, -67010 },
        { GT2_ADDRESS_ERROR, 6, -67030 },
        { GT2_TIMED_OUT, 6, -67070 },
        { GT2_NEGOTIATION_ERROR, 6, -67080 },
    };
    for (const Mapped &m : kMap) {
        if (m.result == result) {
            HLXi_LoginFailed(m.errorClass, m.code);
            return result;
        }
    }
    return 0;
}

// The last recorded error stays readable after its socket is closed, and setup does not reset it.
s32 HLX_GetTransportSocketError()
{
    return sTransportError;
}

// Accepts "GPCM", a number equal to 3, "v" and "MAT", and returns a pointer to what follows inside
// the same text: "GPCM3vMATabc" gives "abc". Anything else gives null. The result lives only as
// long as the message.
const char *HLXi_BuddyCommandOf(const char *text)
{
    if (text == nullptr || std::strncmp(text, "GPCM", 4) != 0) {
        return nullptr;
    }
    const char *at = text + 4;
    u32 version = 0;
    u32 digits = 0;
    while (*at >= '0' && *at <= '9') {
        // More than 10 digits are refused, which bounds the loop on long input.
        if (++digits > 10) {
            return nullptr;
        }
        version = version * 10 + static_cast<u32>(*at - '0');
        at++;
    }
    if (digits == 0 || *at != 'v' || version != 3 || std::strncmp(at + 1, "MAT", 3) != 0) {
        return nullptr;
    }
    return at + 4;
}

HlxFriendsMatchControl *HLXi_GetFriendsMatchControl()
{
    return sControl;
}
