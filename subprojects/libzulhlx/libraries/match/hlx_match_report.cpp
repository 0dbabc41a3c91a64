/*
 * Keeps the table of game-defined keys, answers the reporting kit's requests for key ids and
 * values, and filters, checks, scores and orders the hosts a browser lists. Reserved values are
 * read through a registered view of the match record and game values through the callers' own
 * pointers, so a report carries what they hold at that moment. A search runs from a filter to a
 * list update, then the entry check, the scoring and the weighted choice, which pass their result
 * on through "hlx_eval" in the browser's own list. The tables, the view, the caller's filter and
 * the command handler are shared state without locks.
 */
#include "hlx_match_report.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "base/hlx_random.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The highest score that still fits when shifted up by eight bits: 8388607 * 256 + 255 =
// 2147483647, the largest s32.
constexpr s32 kMaxScore = 8388607;
constexpr u32 kAttempts = 5;
// Added to kAttempts for the total number of socket starts, so that ports already taken do not use
// up the name-lookup attempts.
constexpr u32 kPortTries = 8;
constexpr u32 kReportPortBase = 49152;
// Base plus range is 65536, so the highest port drawn is 65535 and the sum fits a u16.
constexpr u32 kReportPortRange = 16384;
constexpr u32 kWeights[HLX_LISTED_HOST_LIMIT] = { 3, 3, 2, 2, 1, 1 };

// One game-defined key. An id of 0 marks a free slot. The name is a copy the slot owns; the value
// is the caller's pointer, read again at each report, so it must stay valid for as long as the key
// is registered.
struct HlxMatchKey {
    u8 id;
    u8 isString;
    char *name;
    const void *value;
};

// A used slot i holds id 100 + i. The report callback relies on this to index the table by id
// without a search.
HlxMatchKey sKeys[HLX_MATCH_KEY_SLOTS];
// Borrowed, not copied: the view and the fields it points at must outlive its registration.
const HlxReportedValues *sValues;
char *sCallerFilter;
HlxMatchCommandFn sCommandHandler;
void *sCommandParam;

const char kNumPlayers[] = "numplayers";
const char kMaxPlayers[] = "maxplayers";
const char kPid[] = "hlx_pid";
const char kMType[] = "hlx_mtype";
const char kMResv[] = "hlx_mresv";
const char kMVer[] = "hlx_mver";
const char kEval[] = "hlx_eval";

void FreeSlot(HlxMatchKey *k)
{
    HLX_Free(HLX_ALLOC_INTERNAL, k->name);
    *k = {};
}

// An id whose slot is in use is taken as an update and must come with the same name. Any other id
// is ignored and the first free slot is used: asking for 120 while slot 0 is free returns 100.
// Callers must therefore keep the returned id.
u32 Register(u32 keyId, const char *name, const void *value, u8 isString)
{
    if (name == nullptr || value == nullptr) {
        return 0;
    }
    HlxMatchKey *slot = nullptr;
    if (keyId >= HLX_MATCH_KEY_FIRST && keyId < HLX_MATCH_KEY_FIRST + HLX_MATCH_KEY_SLOTS &&
        sKeys[keyId - HLX_MATCH_KEY_FIRST].id != 0) {
        slot = &sKeys[keyId - HLX_MATCH_KEY_FIRST];
        if (std::strcmp(slot->name, name) != 0) {
            return 0;
        }
    }
    for (u32 i = 0; slot == nullptr && i < HLX_MATCH_KEY_SLOTS; i++) {
        if (sKeys[i].id == 0) {
            slot = &sKeys[i];
        }
    }
    if (slot == nullptr) {
        return 0;
    }
    const u32 id = HLX_MATCH_KEY_FIRST + static_cast<u32>(slot - sKeys);
    const size_t length = std::strlen(name);
    auto *copy = static_cast<char *>(HLX_Alloc(HLX_ALLOC_INTERNAL, static_cast<u32>(length + 1)));
    // Clears the old entry on an update as well, so an update whose name copy could not be
    // allocated removes the key.
    FreeSlot(slot);
    if (copy == nullptr) {
        // A key without its name is no key: the slot stays free.
        if (sValues != nullptr) {
            HLXi_SetError(9, -80001);
        }
        return 0;
    }
    std::memcpy(copy, name, length + 1);
    // The last slot gives 100 + 153 = 253, which still fits the u8.
    slot->id = static_cast<u8>(id);
    slot->isString = isString;
    slot->name = copy;
    slot->value = value;
    qr2RegisterKey(static_cast<s32>(id), copy);
    return id;
}

// Replaces the buffer's content; the length leaves out the terminating zero.
void PutInt(QR2Buffer *buffer, s64 value)
{
    const int n = std::snprintf(buffer->text, sizeof buffer->text, "%lld", static_cast<long long>(value));
    buffer->length = n > 0 ? static_cast<u32>(n) : 0;
}

// Tells a reported number from a missing or empty value, which an integer lookup would hide behind
// its default. A minus sign fails too, so "-5" does not count as a number here.
bool StartsWithDigit(const char *text)
{
    return text != nullptr && text[0] >= '0' && text[0] <= '9';
}

} // namespace

void HLXi_SetReportedValues(const HlxReportedValues *values)
{
    sValues = values;
}

u32 HLX_RegisterIntKey(u32 keyId, const char *name, const s32 *value)
{
    return Register(keyId, name, value, 0);
}

u32 HLX_RegisterStringKey(u32 keyId, const char *name, const char *value)
{
    return Register(keyId, name, value, 1);
}

void HLXi_ClearMatchKeys()
{
    for (HlxMatchKey &k : sKeys) {
        FreeSlot(&k);
    }
}

void HLXi_RegisterReservedKeys()
{
    qr2RegisterKey(HLX_KEY_NUMPLAYERS, kNumPlayers);
    qr2RegisterKey(HLX_KEY_MAXPLAYERS, kMaxPlayers);
    qr2RegisterKey(HLX_KEY_PID, kPid);
    qr2RegisterKey(HLX_KEY_MTYPE, kMType);
    qr2RegisterKey(HLX_KEY_MRESV, kMResv);
    qr2RegisterKey(HLX_KEY_MVER, kMVer);
    qr2RegisterKey(HLX_KEY_EVAL, kEval);
}

// Writes without a bound: ids needs room for HLX_MATCH_KEY_SLOTS entries.
u32 HLXi_GetUserKeyIds(u8 *ids)
{
    u32 count = 0;
    for (const HlxMatchKey &k : sKeys) {
        if (k.id != 0) {
            ids[count++] = k.id;
        }
    }
    return count;
}

void HLX_ReportServerKey(s32 keyId, QR2Buffer *buffer, void *)
{
    if (buffer == nullptr) {
        return;
    }
    // Game keys come before the check for the view because they do not depend on the match record.
    if (keyId >= static_cast<s32>(HLX_MATCH_KEY_FIRST) &&
        keyId < static_cast<s32>(HLX_MATCH_KEY_FIRST + HLX_MATCH_KEY_SLOTS)) {
        const HlxMatchKey &k = sKeys[keyId - static_cast<s32>(HLX_MATCH_KEY_FIRST)];
        if (k.id == 0) {
            return;
        }
        if (k.isString != 0) {
            const int n = std::snprintf(buffer->text, sizeof buffer->text, "%s", static_cast<const char *>(k.value));
            // snprintf returns the length the whole string would need, so a string that was cut is
            // recorded as the buffer size less one, the characters really stored.
            buffer->length = n < 0 ? 0 : n < static_cast<int>(sizeof buffer->text) ? static_cast<u32>(n)
                                                                                 : sizeof buffer->text - 1;
        } else {
            PutInt(buffer, *static_cast<const s32 *>(k.value));
        }
        return;
    }
    if (sValues == nullptr) {
        return;
    }
    switch (keyId) {
    case HLX_KEY_NUMPLAYERS:
        PutInt(buffer, *sValues->reservedCount);
        break;
    case HLX_KEY_MAXPLAYERS:
        PutInt(buffer, *sValues->targetCount);
        break;
    case HLX_KEY_PID:
        PutInt(buffer, *sValues->ownProfileId);
        break;
    case HLX_KEY_MTYPE:
        PutInt(buffer, *sValues->type);
        break;
    case HLX_KEY_MRESV:
        PutInt(buffer, static_cast<s32>(*sValues->reservationHolder));
        break;
    case HLX_KEY_MVER:
        PutInt(buffer, HLX_MATCH_VERSION);
        break;
    case HLX_KEY_EVAL:
        // A starting value, there so that the key exists in the listing. The searching side
        // overwrites it in its own list when it scores the host.
        PutInt(buffer, 1);
        break;
    default:
        break;
    }
}

void HLX_ListReportKeys(QR2KeyType type, QR2KeyBuffer *keys, void *)
{
    if (type != QR2_KEY_SERVER || keys == nullptr) {
        return;
    }
    static const u8 kReserved[] = { HLX_KEY_NUMPLAYERS, HLX_KEY_MAXPLAYERS, HLX_KEY_PID, HLX_KEY_MTYPE, HLX_KEY_MRESV,
        HLX_KEY_MVER, HLX_KEY_EVAL };
    // Starts from zero, so whatever count the kit passed in is discarded. The list can reach 7 +
    // 154 = 161 ids.
    keys->count = 0;
    for (u8 id : kReserved) {
        keys->keys[keys->count++] = id;
    }
    keys->count += HLXi_GetUserKeyIds(keys->keys + keys->count);
}

void HLX_OnPublicAddress(u32 ip, u16 port, void *)
{
    // Address and port are stored together or not at all, so neither is kept without the other.
    if (sValues != nullptr && sValues->publicIp != nullptr && sValues->publicPort != nullptr) {
        *sValues->publicIp = ip;
        *sValues->publicPort = port;
    }
}

void HLX_OnBrowserMessage(const u8 *data, s32 length, void *)
{
    if (sCommandHandler != nullptr) {
        HLXi_ReadBrowserCommands(data, length, sCommandHandler, sCommandParam);
    }
}

void HLXi_SetMatchCommandHandler(HlxMatchCommandFn handler, void *param)
{
    sCommandHandler = handler;
    sCommandParam = param;
}

u32 HLXi_SetCallerFilter(const char *filter)
{
    // The old filter goes first, so after a null argument or a failed allocation no caller filter
    // applies.
    HLXi_FreeCallerFilter();
    if (filter == nullptr) {
        return 1;
    }
    size_t length = std::strlen(filter);
    length = length < HLX_CALLER_FILTER_LIMIT ? length : HLX_CALLER_FILTER_LIMIT;
    sCallerFilter = static_cast<char *>(HLX_Alloc(HLX_ALLOC_INTERNAL, static_cast<u32>(length + 1)));
    if (sCallerFilter == nullptr) {
        return 0;
    }
    std::memcpy(sCallerFilter, filter, length);
    sCallerFilter[length] = '\0';
    return 1;
}

void HLXi_FreeCallerFilter()
{
    HLX_Free(HLX_ALLOC_INTERNAL, sCallerFilter);
    sCallerFilter = nullptr;
}

// Asks for hosts of the same version, type and group size that still have room; a target of 4
// gives "maxplayers = 4 and numplayers < 4". The last clause compares two keys of the same host
// and leaves out those whose reservation holder is their own profile id.
void HLXi_BuildAnybodyFilter(char *out, s32 ownProfileId, u8 targetCount, u8 type)
{
    const size_t size = HLX_LIST_FILTER_SIZE + 1;
    int n = std::snprintf(out, size, "%s = %d and %s != %u and maxplayers = %d and numplayers < %d and %s = %d and %s != %s",
        kMVer, HLX_MATCH_VERSION, kPid, static_cast<u32>(ownProfileId), targetCount, targetCount, kMType, type, kMResv,
        kPid);
    // n is the length wanted, not the length written, so it must be below the size before out + n
    // and the remaining size can be used. The parentheses keep an "or" in the caller's filter from
    // bypassing the clauses before it.
    if (sCallerFilter != nullptr && n > 0 && static_cast<size_t>(n) < size) {
        std::snprintf(out + n, size - static_cast<size_t>(n), " and (%s)", sCallerFilter);
    }
}

void HLXi_BuildHostFilter(char *out, u32 profileId)
{
    std::snprintf(out, HLX_LIST_FILTER_SIZE + 1, "%s = %u", kPid, profileId);
}

// The profile id needs no digit test: a missing one reads as 0, which already means invalid.
u32 HLX_CheckServerEntry(SBServer server)
{
    for (const char *key : { kNumPlayers, kMaxPlayers, kMType, kMResv, kMVer }) {
        if (!StartsWithDigit(SBServerGetStringValue(server, key, nullptr))) {
            return 0;
        }
    }
    return static_cast<u32>(SBServerGetIntValue(server, kPid, 0));
}

void HLXi_RemoveInvalidServers(ServerBrowser browser)
{
    // Runs from the back so that a removal does not shift the entries still to be visited.
    for (s32 i = ServerBrowserCount(browser) - 1; i >= 0; i--) {
        SBServer s = ServerBrowserGetServer(browser, i);
        if (HLX_CheckServerEntry(s) == 0) {
            ServerBrowserRemoveServer(browser, s);
        }
    }
}

u32 HLX_EvaluateServers(ServerBrowser browser, u8 type, const u32 *hostIds, u32 hostCount, HlxServerScoreFn score,
    void *param, u32 sort)
{
    bool dropped = false;
    // The index advances when a host is kept; after a removal the next host has moved into the
    // same place.
    for (s32 i = 0; i < ServerBrowserCount(browser);) {
        SBServer s = ServerBrowserGetServer(browser, i);
        const u32 pid = static_cast<u32>(SBServerGetIntValue(s, kPid, 0));
        bool own = false;
        for (u32 h = 0; type == 0 && hostIds != nullptr && h < hostCount; h++) {
            own = own || hostIds[h] == pid;
        }
        if (own) {
            ServerBrowserRemoveServer(browser, s);
            continue;
        }
        if (score == nullptr) {
            // Without a score callback the hosts get a random value, so sorting shuffles them.
            SBServerSetIntValue(s, kEval, static_cast<s32>(HLX_GetRandom(128)));
            i++;
            continue;
        }
        // The callback may read the list: the index is the host's place now.
        const s32 r = score(i, param);
        if (r <= 0) {
            ServerBrowserRemoveServer(browser, s);
            dropped = true;
            continue;
        }
        // The score fills the upper bits and a random low byte breaks ties. A score of 5 gives
        // 1280 to 1535 and a score of 6 starts at 1536, so chance never lifts a host above a
        // better score.
        SBServerSetIntValue(s, kEval, (r < kMaxScore ? r : kMaxScore) * 256 + static_cast<s32>(HLX_GetRandom(256)));
        i++;
    }
    if (sort != 0 && ServerBrowserCount(browser) > 0) {
        // The 0 asks for descending order, which puts the highest value first.
        ServerBrowserSort(browser, 0, kEval, SB_COMPARE_INT);
    }
    // A list that was empty from the start, or that lost just the group's own hosts, still returns
    // 1.
    return dropped && ServerBrowserCount(browser) == 0 ? 0 : 1;
}

// Expects a list already sorted by "hlx_eval", since the weights go by position. The chosen host
// is given a value above the best one and the list is sorted again, which leaves the choice at
// index 0.
void HLX_PickWeightedServer(ServerBrowser browser, u32 v)
{
    const s32 count = ServerBrowserCount(browser);
    if (count < 2) {
        return;
    }
    const u32 present = count < static_cast<s32>(HLX_LISTED_HOST_LIMIT) ? static_cast<u32>(count)
                                                                         : HLX_LISTED_HOST_LIMIT;
    s32 best = 0;
    u32 total = 0;
    for (u32 i = 0; i < present; i++) {
        const s32 eval = SBServerGetIntValue(ServerBrowserGetServer(browser, static_cast<s32>(i)), kEval, 0);
        best = eval > best ? eval : best;
        total += kWeights[i];
    }
    u32 bound = 0;
    u32 chosen = present - 1;
    for (u32 i = 0; i < present; i++) {
        // Each host owns a slice of 0-99 in proportion to its weight. Three hosts have the total 8
        // and the bounds 37, 74 and 100, so v = 70 picks the second. The last bound is fixed at
        // 100 because the divisions round down: with six hosts the sum would end at 98 and leave
        // 98 and 99 to no one.
        bound = i == present - 1 ? 100 : bound + kWeights[i] * 100 / total;
        if (bound > v) {
            chosen = i;
            break;
        }
    }
    SBServerSetIntValue(ServerBrowserGetServer(browser, static_cast<s32>(chosen)), kEval,
        best == INT_MAX ? best : best + 1);
    ServerBrowserSort(browser, 0, kEval, SB_COMPARE_INT);
}

u32 HLXi_HasOwnListing(ServerBrowser browser, u32 publicIp, u16 publicPort)
{
    if (publicIp == 0 || publicPort == 0) {
        return 0;
    }
    for (s32 i = 0; i < ServerBrowserCount(browser); i++) {
        SBServer s = ServerBrowserGetServer(browser, i);
        if (SBServerGetPublicInetAddress(s) == publicIp && SBServerGetPublicQueryPort(s) == publicPort) {
            return 1;
        }
    }
    return 0;
}

// Destroys the list up to the match: if the target is third, the first two are removed and it ends
// at index 0. Without a match the list ends up empty.
u32 HLXi_SeekListing(ServerBrowser browser, u32 targetIp, u16 targetPort)
{
    while (SBServer s = ServerBrowserGetServer(browser, 0)) {
        if (SBServerGetPublicInetAddress(s) == targetIp && SBServerGetPublicQueryPort(s) == targetPort) {
            return 1;
        }
        ServerBrowserRemoveServer(browser, s);
    }
    return 0;
}

// The text is fetched first with a null fallback, so a missing or non-numeric value, and a pending
// error, all end in the caller's fallback.
s32 HLX_GetServerIntValue(ServerBrowser browser, s32 index, const char *key, s32 fallback)
{
    const char *text = HLX_GetServerStringValue(browser, index, key, nullptr);
    return StartsWithDigit(text) ? SBServerGetIntValue(ServerBrowserGetServer(browser, index), key, fallback)
                                 : fallback;
}

const char *HLX_GetServerStringValue(ServerBrowser browser, s32 index, const char *key, const char *fallback)
{
    if (browser == nullptr || HLXi_IsError() != 0) {
        return fallback;
    }
    SBServer s = ServerBrowserGetServer(browser, index);
    return s != nullptr ? SBServerGetStringValue(s, key, fallback) : fallback;
}

ServerBrowser HLXi_CreateBrowser(const char *gameName, const char *secretKey, SBCallback callback, void *param)
{
    // The game name is passed twice, as the game to list and as the game that asks.
    return ServerBrowserNew(gameName, gameName, secretKey, 0, 20, 1, 0, callback, param);
}

SBError HLXi_StartListUpdate(ServerBrowser browser, const char *filter, u32 withUserKeys)
{
    u8 keys[7 + HLX_MATCH_KEY_SLOTS] = { HLX_KEY_NUMPLAYERS, HLX_KEY_MAXPLAYERS, HLX_KEY_PID, HLX_KEY_MTYPE,
        HLX_KEY_MRESV, HLX_KEY_MVER, HLX_KEY_EVAL };
    // Must equal the number of reserved ids in the initializer above, as the user ids are appended
    // from here.
    u32 count = 7;
    if (withUserKeys != 0) {
        count += HLXi_GetUserKeyIds(keys + count);
    }
    ServerBrowserClear(browser);
    SBError result = SB_NO_ERROR;
    for (u32 attempt = 0; attempt < kAttempts; attempt++) {
        // The update runs asynchronously: success means it has started, and the hosts arrive later
        // through the browser's callback.
        result = ServerBrowserLimitUpdate(browser, 1, 0, keys, static_cast<s32>(count), filter,
            static_cast<s32>(HLX_LISTED_HOST_LIMIT));
        if (result != SB_DNS_ERROR) {
            break;
        }
    }
    return result;
}

QR2Result HLXi_StartReportRecord(QR2Record *record, u16 localPort, const char *gameName, const char *secretKey,
    void *param,
    QR2ErrorCallback error, QR2PublicAddressCallback publicAddress, QR2NatNegotiateCallback natRequest,
    QR2ClientMessageCallback clientMessage)
{
    const QR2Callbacks callbacks { HLX_ReportServerKey, nullptr, nullptr, HLX_ListReportKeys, nullptr, error };
    HLXi_RegisterReservedKeys();
    QR2Result result = QR2_NO_ERROR;
    u32 lookups = 0;
    // Two limits apply: five failed lookups, or 13 starts in all. Four lookup failures can thus be
    // followed by nine taken ports. With a fixed localPort each retry uses that same port.
    for (u32 attempt = 0; attempt < kAttempts + kPortTries && lookups < kAttempts; attempt++) {
        // A port of the dynamic range, as the transport's: hosts on one
        // machine must not share one.
        const u16 port = localPort != 0 ? localPort : static_cast<u16>(kReportPortBase + HLX_GetRandom(kReportPortRange));
        result = qr2InitSocket(record, 0, port, gameName, secretKey, 1, 1, &callbacks, param);
        lookups += result == QR2_DNS_ERROR ? 1 : 0;
        if (result != QR2_DNS_ERROR && result != QR2_BIND_ERROR) {
            break;
        }
    }
    if (result != QR2_NO_ERROR) {
        return result;
    }
    // The remaining callbacks attach to the record, so they have to wait until the socket start
    // has succeeded. The state change goes out after them, when replies can already be handled.
    qr2RegisterPublicAddressCallback(*record, publicAddress);
    qr2RegisterNatNegotiateCallback(*record, natRequest);
    qr2RegisterClientMessageCallback(*record, clientMessage);
    qr2SendStateChanged(*record);
    return QR2_NO_ERROR;
}

void HLXi_StartListDeadline(HlxListDeadline *deadline, u64 nowMs)
{
    deadline->at = nowMs + HLX_LIST_DEADLINE_MS;
}

void HLXi_NoteListEvent(HlxListDeadline *deadline, SBCallbackReason reason, u64 nowMs)
{
    // A deadline that has ended stays ended: a late event must not start it again.
    if (deadline->at == 0) {
        return;
    }
    // Progress pushes the deadline on: an event at 10,000 ms moves it to 40,000 ms.
    deadline->at = reason == SB_UPDATE_COMPLETE || reason == SB_QUERY_ERROR ? 0 : nowMs + HLX_LIST_DEADLINE_MS;
}

u32 HLXi_IsListOverdue(const HlxListDeadline *deadline, SBState state, u64 nowMs)
{
    // A disconnected browser is no longer waiting for anything, and the exact millisecond of the
    // deadline is still in time.
    return deadline->at != 0 && state != SB_DISCONNECTED && nowMs > deadline->at ? 1 : 0;
}

HlxMatchError HLXi_MapBrowserResult(SBError result)
{
    // Indexed by the result itself, so the entries must follow the order of SBError from
    // SB_NO_ERROR to SB_LIST_FULL. Values outside that range map to class 0, no error.
    static const HlxMatchError kMap[] = { { 0, 0 }, { 6, -85050 }, { 6, -85030 }, { 6, -85020 }, { 6, -85040 },
        { 9, -85001 }, { 9, -85002 } };
    return result >= SB_NO_ERROR && result <= SB_LIST_FULL ? kMap[result] : HlxMatchError { 0, 0 };
}

HlxMatchError HLXi_MapReportResult(QR2Result result, s32 base)
{
    // Offsets in the order of QR2Result, added to the caller's base: result 1 while matching gives
    // -84000 - 50 = -84050.
    static const s32 kCodes[] = { 0, -50, -60, -30, -80, -20 };
    if (result <= QR2_NO_ERROR || result > QR2_NO_MEMORY) {
        return { 0, 0 };
    }
    return { 6, base + kCodes[result] };
}
