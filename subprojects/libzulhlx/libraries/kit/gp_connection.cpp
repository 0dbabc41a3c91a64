/*
 * Keeps a client session with the presence server: requests go out as tab-separated lines, and
 * gpProcess reads the replies and turns them into callbacks and a local buddy list. Dispatch picks
 * a handler by the first field; a handler returns false for a line it cannot accept, and gpProcess
 * then closes the connection. Info and search requests carry an operation number that leads the
 * reply back to its callback. A connection must be initialized, then connected, and gpProcess
 * called until the login is answered; before that, requests fail with GP_NETWORK_ERROR.
 */
#include "gp.h"

#include "kit_line.h"
#include "sim/sim_boot.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Set by gpSetServerAddress; until then the [Online] PresenceAddress option
// (checked where it was read) names the server.
bool sAddressSet = false;
// Also backs the pointer gpGetServerHost returns, so that pointer holds only until the host is
// next set or read.
std::string sHost;
u16 sPort = 0;

// A request waiting for its reply, matched by op. For a search, matches collects the "found" lines
// until "searched" ends it.
struct Pending {
    u32 op;
    GpCallback callback;
    void *param;
    std::vector<GpSearchMatch> matches;
    bool stopped;
};

} // namespace

struct GpConnection {
    s32 productId = 0;
    KitLine line;
    // At most one of loggedIn and connecting is true: connecting lasts from sending the login line
    // to its answer, loggedIn from a good answer to the close.
    bool loggedIn = false;
    bool connecting = false;
    s32 profile = 0;
    GpCallback callbacks[GP_CALLBACK_KINDS] = {};
    void *params[GP_CALLBACK_KINDS] = {};
    GpCallback connectCallback = nullptr;
    void *connectParam = nullptr;
    // Counts on across reconnects; it is not reset with the pending list.
    u32 nextOp = 1;
    std::vector<Pending> pending;
    // In order of arrival. A position here is the index callers use, so removing a buddy moves
    // each later one down by one.
    std::vector<GpBuddyStatus> buddies;
    s32 status = 0;
    char statusText[GP_TEXT_SIZE] = {};
    char locationText[GP_TEXT_SIZE] = {};
};

namespace {

// Empty fields are kept, as handlers check exact counts: "request", tab, "7", tab gives three
// fields, the last one empty. Even an empty line gives one field, so reading fields[0] is valid.
std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

// A decimal number that fits 32 bits, or false.
bool Number(const std::string &text, s32 *value)
{
    // The longest value that fits, -2147483648, has 11 characters. The length limit also keeps
    // strtoll far from overflowing its 64 bits before the range check.
    if (text.empty() || text.size() > 11) {
        return false;
    }
    char *end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Stopping short of the end means other characters follow the digits, so "12x" is refused.
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    *value = static_cast<s32>(v);
    return true;
}

void CopyText(char *out, u32 size, const std::string &text)
{
    // One byte is kept for the terminator: a 21-byte nick field takes at most 20 characters. The
    // size must be at least 1, or the subtraction would wrap.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Tabs and line ends would split a field: they go out as spaces.
std::string Field(const char *text)
{
    std::string s = text == nullptr ? "" : text;
    for (char &c : s) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return s;
}

// A buddy message may carry any byte but the terminating 0 (a match
// command's number is one raw byte, and 9, 10 and 13 are among them): it
// travels as one field with tab, line ends and the escape itself escaped.
std::string EscapeMessage(const char *text)
{
    // A tab between a and b leaves as the four characters a, backslash, t, b. The backslash is
    // doubled so that a typed backslash and t is not read back as a tab.
    std::string s;
    for (const char *p = text == nullptr ? "" : text; *p != '\0'; p++) {
        switch (*p) {
        case '\\':
            s += "\\\\";
            break;
        case '\t':
            s += "\\t";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        default:
            s += *p;
            break;
        }
    }
    return s;
}

// Unknown escapes keep their character; a lone escape at the end is dropped.
std::string UnescapeMessage(const std::string &text)
{
    std::string s;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            s += text[i];
            continue;
        }
        // Steps onto the character after the escape, so the second of two backslashes is taken as
        // text and does not start a new escape.
        if (++i == text.size()) {
            break;
        }
        const char e = text[i];
        s += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    }
    return s;
}

// A kind without a callback is skipped. The argument lives on the handler's stack, so a callback
// must copy what it wants to keep.
void Call(GpConnection *c, GpCallbackKind kind, void *arg)
{
    if (c->callbacks[kind] != nullptr) {
        c->callbacks[kind](c, arg, c->params[kind]);
    }
}

// The pointer goes into the vector: adding or erasing a request can make it invalid.
Pending *FindPending(GpConnection *c, s32 op)
{
    for (Pending &p : c->pending) {
        if (static_cast<s32>(p.op) == op) {
            return &p;
        }
    }
    return nullptr;
}

void Forget(GpConnection *c, s32 op)
{
    for (size_t i = 0; i < c->pending.size(); i++) {
        if (static_cast<s32>(c->pending[i].op) == op) {
            c->pending.erase(c->pending.begin() + static_cast<long>(i));
            return;
        }
    }
}

GpBuddyStatus *FindBuddy(GpConnection *c, s32 profile)
{
    for (GpBuddyStatus &b : c->buddies) {
        if (b.profile == profile) {
            return &b;
        }
    }
    return nullptr;
}

// The caller learns of the failure from gpProcess's result, a connect in
// progress from its callback.
void Fail(GpConnection *c)
{
    // Closed and marked down before the callback runs, so that the callback sees a connection that
    // is over and may start a new one. The buddy list stays readable until the next connect or
    // disconnect.
    KitLine_Close(&c->line);
    c->loggedIn = false;
    if (c->connecting) {
        c->connecting = false;
        GpConnectArg arg { GP_NETWORK_ERROR, 0 };
        if (c->connectCallback != nullptr) {
            c->connectCallback(c, &arg, c->connectParam);
        }
    }
}

bool OnLogin(GpConnection *c, const std::vector<std::string> &f)
{
    s32 result = 0;
    s32 profile = 0;
    // A login line is valid only while one is awaited; a second one counts as a server error.
    if (f.size() != 3 || !Number(f[1], &result) || !Number(f[2], &profile) || !c->connecting) {
        return false;
    }
    c->connecting = false;
    // Success needs both a zero result and a positive profile: result 0 with profile 42 logs in,
    // while result 0 with profile 0 is a refusal and reaches the callback as GP_SERVER_ERROR.
    c->loggedIn = result == 0 && profile > 0;
    c->profile = c->loggedIn ? profile : 0;
    if (!c->loggedIn) {
        KitLine_Close(&c->line);
    }
    GpConnectArg arg { c->loggedIn ? GP_NO_ERROR : GP_SERVER_ERROR, c->profile };
    if (c->connectCallback != nullptr) {
        c->connectCallback(c, &arg, c->connectParam);
    }
    // A refusal is still a well-formed line, so the callback reports it and gpProcess does not
    // treat it as a failure.
    return true;
}

bool OnInfo(GpConnection *c, const std::vector<std::string> &f)
{
    s32 op = 0;
    s32 result = 0;
    GpInfoArg arg {};
    if (f.size() != 5 || !Number(f[1], &op) || !Number(f[2], &result) || !Number(f[3], &arg.profile)) {
        return false;
    }
    Pending *p = FindPending(c, op);
    // A reply to an unknown operation is ignored, not treated as an error.
    if (p == nullptr) {
        return true;
    }
    arg.result = result == 0 ? GP_NO_ERROR : GP_SERVER_ERROR;
    CopyText(arg.uniqueNick, sizeof arg.uniqueNick, f[4]);
    // Copied and removed before the callback, which may send a new request: that can move the
    // vector's storage and leave p dangling.
    Pending taken = *p;
    Forget(c, op);
    taken.callback(c, &arg, taken.param);
    return true;
}

bool OnFound(GpConnection *c, const std::vector<std::string> &f)
{
    s32 op = 0;
    GpSearchMatch match {};
    if (f.size() != 3 || !Number(f[1], &op) || !Number(f[2], &match.profile)) {
        return false;
    }
    // Matches are only stored here; the callback waits for the "searched" line.
    Pending *p = FindPending(c, op);
    // A search that sends more matches than it could mean is cut at the limit.
    if (p != nullptr && p->matches.size() < GP_BUDDY_LIMIT) {
        p->matches.push_back(match);
    }
    return true;
}

bool OnSearched(GpConnection *c, const std::vector<std::string> &f)
{
    s32 op = 0;
    if (f.size() != 2 || !Number(f[1], &op)) {
        return false;
    }
    Pending *p = FindPending(c, op);
    if (p == nullptr) {
        return true;
    }
    Pending taken = *p;
    Forget(c, op);
    // All matches arrive in one batch. The array belongs to the local copy and is gone once the
    // callback returns.
    GpSearchArg arg { GP_NO_ERROR, static_cast<u32>(taken.matches.size()), taken.matches.data(), GP_SEARCH_DONE };
    taken.callback(c, &arg, taken.param);
    return true;
}

bool OnBuddy(GpConnection *c, const std::vector<std::string> &f)
{
    GpBuddyStatus status {};
    if (f.size() != 5 || !Number(f[1], &status.profile) || !Number(f[2], &status.status) || status.profile <= 0) {
        return false;
    }
    CopyText(status.statusText, sizeof status.statusText, f[3]);
    CopyText(status.locationText, sizeof status.locationText, f[4]);
    // A known profile is overwritten in place and keeps its index; a new one goes to the end.
    GpBuddyStatus *known = FindBuddy(c, status.profile);
    if (known == nullptr) {
        // With 64 buddies held, a further profile is dropped without a callback, while updates to
        // the known ones still go through.
        if (c->buddies.size() >= GP_BUDDY_LIMIT) {
            return true;
        }
        c->buddies.push_back(status);
    } else {
        *known = status;
    }
    GpStatusArg arg { status.profile, gpGetBuddyIndex(c, status.profile) };
    Call(c, GP_RECV_BUDDY_STATUS, &arg);
    return true;
}

// Shared by the server's "unbuddy" line and gpDeleteBuddy. A profile that is not in the list is no
// error, and no callback tells of the removal.
bool OnUnbuddy(GpConnection *c, const std::vector<std::string> &f)
{
    s32 profile = 0;
    if (f.size() != 2 || !Number(f[1], &profile)) {
        return false;
    }
    for (size_t i = 0; i < c->buddies.size(); i++) {
        if (c->buddies[i].profile == profile) {
            c->buddies.erase(c->buddies.begin() + static_cast<long>(i));
            break;
        }
    }
    return true;
}

bool OnRequest(GpConnection *c, const std::vector<std::string> &f)
{
    GpRequestArg arg {};
    if (f.size() != 3 || !Number(f[1], &arg.profile)) {
        return false;
    }
    CopyText(arg.reason, sizeof arg.reason, f[2]);
    Call(c, GP_RECV_BUDDY_REQUEST, &arg);
    return true;
}

bool OnMessage(GpConnection *c, const std::vector<std::string> &f)
{
    GpMessageArg arg {};
    if (f.size() != 3 || !Number(f[1], &arg.profile)) {
        return false;
    }
    // Unescaped first and cut afterwards, so the limit of 255 bytes counts real characters and an
    // escape pair is not split by the cut.
    CopyText(arg.text, sizeof arg.text, UnescapeMessage(f[2]));
    Call(c, GP_RECV_BUDDY_MESSAGE, &arg);
    return true;
}

bool OnError(GpConnection *c, const std::vector<std::string> &f)
{
    GpErrorArg arg { GP_SERVER_ERROR, 0 };
    if (f.size() != 2 || !Number(f[1], &arg.errorCode)) {
        return false;
    }
    // An error line is only passed on; the connection stays up.
    Call(c, GP_ERROR, &arg);
    return true;
}

struct Handler {
    const char *verb;
    bool (*handle)(GpConnection *, const std::vector<std::string> &);
};

// Verbs are compared as whole fields, so their order does not matter. A new reply needs an entry
// here, because an unlisted verb ends the connection.
const Handler kHandlers[] = {
    { "login", OnLogin },
    { "info", OnInfo },
    { "found", OnFound },
    { "searched", OnSearched },
    { "buddy", OnBuddy },
    { "unbuddy", OnUnbuddy },
    { "request", OnRequest },
    { "message", OnMessage },
    { "error", OnError },
};

bool Dispatch(GpConnection *c, const std::string &line)
{
    const std::vector<std::string> fields = Split(line);
    for (const Handler &h : kHandlers) {
        if (fields[0] == h.verb) {
            return h.handle(c, fields);
        }
    }
    return false;
}

// The common gate for requests after login. Its null check also covers callers that pass their
// connection straight on. GP_NO_ERROR means the line was handed over, not that the server accepted
// it.
GpResult Send(GpConnection *c, const std::string &text)
{
    if (c == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    if (!c->loggedIn) {
        return GP_NETWORK_ERROR;
    }
    KitLine_Send(&c->line, text);
    return GP_NO_ERROR;
}

} // namespace

void gpSetServerAddress(const char *host, u16 port)
{
    // From here on the option is no longer consulted, even if the host given was null and is
    // stored as empty.
    sAddressSet = true;
    sHost = host == nullptr ? "" : host;
    sPort = port;
}

const char *gpGetServerHost()
{
    if (!sAddressSet) {
        const std::string option = SIM_GetOptions()->onlinePresenceAddress;
        // Cuts at the last colon, the same one gpGetServerPort uses: "host:1234" gives "host" and
        // 1234. Without a colon the whole option is the host and the port is 0.
        sHost = option.substr(0, option.rfind(':'));
    }
    return sHost.c_str();
}

u16 gpGetServerPort()
{
    if (sAddressSet) {
        return sPort;
    }
    const char *colon = std::strrchr(SIM_GetOptions()->onlinePresenceAddress, ':');
    return static_cast<u16>(colon != nullptr ? std::atoi(colon + 1) : 0);
}

// Creates the object only; no connection is opened until gpConnectPreAuthenticated. The caller
// owns it and releases it with gpDestroy.
GpResult gpInitialize(GpConnection **connection, s32 productId)
{
    if (connection == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    *connection = new (std::nothrow) GpConnection;
    if (*connection == nullptr) {
        return GP_MEMORY_ERROR;
    }
    (*connection)->productId = productId;
    return GP_NO_ERROR;
}

// Clears the caller's pointer, so a second call does nothing. Outstanding requests are dropped
// without their callbacks.
void gpDestroy(GpConnection **connection)
{
    if (connection == nullptr || *connection == nullptr) {
        return;
    }
    KitLine_Close(&(*connection)->line);
    delete *connection;
    *connection = nullptr;
}

GpResult gpSetCallback(GpConnection *connection, GpCallbackKind kind, GpCallback callback, void *param)
{
    // The enum's base type is unsigned, so this one comparison covers the whole range of bad
    // indexes. A null callback is accepted and turns that kind off.
    if (connection == nullptr || kind >= GP_CALLBACK_KINDS) {
        return GP_PARAMETER_ERROR;
    }
    connection->callbacks[kind] = callback;
    connection->params[kind] = param;
    return GP_NO_ERROR;
}

GpResult gpConnectPreAuthenticated(GpConnection *c, const char *token, const char *challenge, u32, u32,
    GpCallback callback, void *param)
{
    // The callback is required, and a connect already under way is refused. The two unnamed
    // parameters, firewall and blocking, have no effect.
    if (c == nullptr || token == nullptr || challenge == nullptr || callback == nullptr || c->connecting) {
        return GP_PARAMETER_ERROR;
    }
    // If opening fails, the return value is the only report; the callback is not called.
    if (!KitLine_Open(&c->line, gpGetServerHost(), gpGetServerPort())) {
        return GP_NETWORK_ERROR;
    }
    c->loggedIn = false;
    c->connecting = true;
    c->connectCallback = callback;
    c->connectParam = param;
    // Buddies and requests of an earlier session must not leak into this one; the server's "buddy"
    // lines fill the list again.
    c->buddies.clear();
    c->pending.clear();
    KitLine_Send(&c->line, "login\t" + Field(token) + "\t" + Field(challenge) + "\t" + std::to_string(c->productId));
    return GP_NO_ERROR;
}

// A deliberate close: unlike Fail, it calls no callback, not even for a login in progress.
void gpDisconnect(GpConnection *c)
{
    if (c == nullptr) {
        return;
    }
    KitLine_Close(&c->line);
    c->loggedIn = false;
    c->connecting = false;
    c->profile = 0;
    c->buddies.clear();
    c->pending.clear();
}

u32 gpIsConnected(const GpConnection *c)
{
    return c != nullptr && c->loggedIn ? 1 : 0;
}

GpResult gpProcess(GpConnection *c)
{
    if (c == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    if (!c->loggedIn && !c->connecting) {
        return GP_NO_ERROR;
    }
    bool open = KitLine_Pump(&c->line, GP_LINE_LIMIT);
    std::string line;
    // The socket is tested before each line because a handler or a callback may have closed the
    // connection in the meantime.
    while (c->line.socket > 0 && KitLine_Take(&c->line, &line, GP_LINE_LIMIT)) {
        if (!Dispatch(c, line)) {
            Fail(c);
            return GP_SERVER_ERROR;
        }
    }
    // Checked after the loop, so lines that arrived before the server closed are still handled. A
    // connection closed on purpose by a handler is not reported as a network error.
    if (c->line.socket > 0 && (!open || c->line.failed)) {
        Fail(c);
        return GP_NETWORK_ERROR;
    }
    return GP_NO_ERROR;
}

GpResult gpGetInfo(GpConnection *c, s32 profile, GpCallback callback, void *param)
{
    if (c == nullptr || callback == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    u32 op = c->nextOp++;
    GpResult r = Send(c, "info\t" + std::to_string(op) + "\t" + std::to_string(profile));
    // Recorded only once sent, so a request that returns an error never calls back. The reply
    // cannot come too early, as replies are read in gpProcess.
    if (r == GP_NO_ERROR) {
        c->pending.push_back({ op, callback, param, {}, false });
    }
    return r;
}

GpResult gpSetInfo(GpConnection *c, s32 selector, const char *text)
{
    if (text == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    return Send(c, "setinfo\t" + std::to_string(selector) + "\t" + Field(text));
}

GpResult gpSetStatus(GpConnection *c, s32 status, const char *statusText, const char *locationText)
{
    GpResult r = Send(c, "status\t" + std::to_string(status) + "\t" + Field(statusText) + "\t" + Field(locationText));
    // The local copy changes only if the line was sent. It passes through Field too, so
    // gpGetStatus returns the text as the server got it, cut to 255 bytes.
    if (r == GP_NO_ERROR) {
        c->status = status;
        CopyText(c->statusText, sizeof c->statusText, Field(statusText));
        CopyText(c->locationText, sizeof c->locationText, Field(locationText));
    }
    return r;
}

GpResult gpGetStatus(const GpConnection *c, s32 *status, char *statusText, char *locationText)
{
    if (c == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    if (status != nullptr) {
        *status = c->status;
    }
    // The full 256 bytes are copied whatever the text's length, so the caller's buffers must be
    // that large. Null outputs are skipped.
    if (statusText != nullptr) {
        std::memcpy(statusText, c->statusText, GP_TEXT_SIZE);
    }
    if (locationText != nullptr) {
        std::memcpy(locationText, c->locationText, GP_TEXT_SIZE);
    }
    return GP_NO_ERROR;
}

GpResult gpProfileSearch(GpConnection *c, const char *uniqueNick, GpCallback callback, void *param)
{
    if (c == nullptr || uniqueNick == nullptr || callback == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    u32 op = c->nextOp++;
    GpResult r = Send(c, "search\t" + std::to_string(op) + "\t" + Field(uniqueNick));
    if (r == GP_NO_ERROR) {
        c->pending.push_back({ op, callback, param, {}, false });
    }
    return r;
}

GpResult gpGetNumBuddies(const GpConnection *c, s32 *count)
{
    if (c == nullptr || count == nullptr) {
        return GP_PARAMETER_ERROR;
    }
    *count = static_cast<s32>(c->buddies.size());
    return GP_NO_ERROR;
}

GpResult gpGetBuddyStatus(const GpConnection *c, s32 index, GpBuddyStatus *status)
{
    // With three buddies, indexes 0 to 2 are valid. The result is a copy and does not follow later
    // updates.
    if (c == nullptr || status == nullptr || index < 0 || static_cast<size_t>(index) >= c->buddies.size()) {
        return GP_PARAMETER_ERROR;
    }
    *status = c->buddies[static_cast<size_t>(index)];
    return GP_NO_ERROR;
}

s32 gpGetBuddyIndex(const GpConnection *c, s32 profile)
{
    if (c == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < c->buddies.size(); i++) {
        if (c->buddies[i].profile == profile) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

GpResult gpDeleteBuddy(GpConnection *c, s32 profile)
{
    GpResult r = Send(c, "delete\t" + std::to_string(profile));
    if (r == GP_NO_ERROR) {
        // Removed at once instead of waiting for the server; an "unbuddy" line for the same
        // profile later finds nothing and does no harm.
        OnUnbuddy(c, { "unbuddy", std::to_string(profile) });
    }
    return r;
}

GpResult gpSendBuddyRequest(GpConnection *c, s32 profile, const char *reason)
{
    return Send(c, "request\t" + std::to_string(profile) + "\t" + Field(reason));
}

// Leaves the local list alone: the new buddy appears when the server sends its "buddy" line.
GpResult gpAuthorizeAdd(GpConnection *c, s32 profile)
{
    return Send(c, "accept\t" + std::to_string(profile));
}

GpResult gpDenyBuddyRequest(GpConnection *c, s32 profile)
{
    return Send(c, "refuse\t" + std::to_string(profile));
}

GpResult gpSendBuddyMessage(GpConnection *c, s32 profile, const char *text)
{
    // Uses EscapeMessage where other texts use Field, because here tabs and line ends must survive
    // the trip.
    return Send(c, "message\t" + std::to_string(profile) + "\t" + EscapeMessage(text));
}
