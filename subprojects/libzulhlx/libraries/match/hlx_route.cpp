#include "hlx_route.h"

#include "base/hlx_random.h"
#include "hlx_connections.h"
#include "hlx_friends_match.h"
#include "hlx_match.h"
#include "hlx_match_internal.h"
#include "kit/qr2.h"
#include "soc/soc.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HlxCompletionSyncFn sCompletionSync = nullptr;
// The negotiation step is on the stack: a release waits for its end.
bool sInNegotiationStep = false;
bool sReleasePending = false;

u16 Swap16(u16 v)
{
    return static_cast<u16>((v >> 8) | (v << 8));
}

GT2Socket TransportSocket(const HlxMatchControl *m)
{
    return m->socketRef != nullptr ? *m->socketRef : nullptr;
}

void ClearResend(HlxMatchControl *m)
{
    m->resend = {};
    m->resend.command = HLX_RESEND_NONE;
}

// First octets 192.168, 172.16-172.31 or 10 (the address in network order).
bool IsPrivateAddress(u32 ip)
{
    const u8 a = static_cast<u8>(ip);
    const u8 b = static_cast<u8>(ip >> 8);
    return (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31) || a == 10;
}

u32 RaiseConnectResult(GT2Result result)
{
    struct Row {
        GT2Result result;
        u32 errorClass;
        s32 code;
    };
    static const Row kMap[] = {
        { GT2_OUT_OF_MEMORY, 9, -87001 },
        { GT2_NETWORK_ERROR, 6, -87010 },
        { GT2_ADDRESS_ERROR, 6, -87030 },
        { GT2_TIMED_OUT, 6, -87070 },
        { GT2_NEGOTIATION_ERROR, 6, -87080 },
    };
    for (const Row &row : kMap) {
        if (row.result == result) {
            return HLXi_RaiseMatchError(row.errorClass, row.code);
        }
    }
    return 1;
}

// The listed host's connect to the finder, its profile id as the message.
GT2Result Connect(HlxMatchControl *m, u32 ip, u16 port)
{
    char address[22];
    gt2AddressToString(ip, port, address);
    char message[12];
    const int length = std::snprintf(message, sizeof message, "%d", m->ownProfileId);
    GT2Connection connection = nullptr;
    return gt2Connect(TransportSocket(m), &connection, address, reinterpret_cast<const u8 *>(message), length,
        static_cast<s32>(HLX_CONNECT_TIMEOUT_MS), m->callbacksRef);
}

// A connect that did not start: 1 (out of memory) is an error, others give
// up the pending host.
u32 ConnectFailed(HlxMatchControl *m, GT2Result result, u32 pending)
{
    if (result == GT2_OUT_OF_MEMORY) {
        return RaiseConnectResult(result);
    }
    return HLXi_AbortPendingHost(pending);
}

u32 CountNatFailure(HlxMatchControl *m)
{
    if (m->type == HLX_MATCH_CLIENT || ++m->natFailureCount > 4) {
        return HLXi_RaiseMatchError(6, -86420);
    }
    return 1;
}

void Progress(NegotiateState, void *)
{
}

void OnNegotiated(NegotiateResult result, GT2Socket socket, const NNPeerAddress *peer, void *info)
{
    HLX_OnNatNegotiated(result, socket, peer, info);
}

void OnNatRequest(s32 cookie, void *)
{
    HLX_OnNatRequest(cookie);
}

u32 NegotiatedAsListed(HlxMatchControl *m, u32 i, const NNPeerAddress *peer)
{
    if (peer != nullptr) {
        m->hostConnIps[i] = peer->ip;
        m->hostConnPorts[i] = peer->port;
    }
    m->natRetryCount = 0;
    m->lastCookie = 0;
    m->natFailedTick = 0;
    m->state = m->state == HLX_MS_ACCEPTED ? HLX_MS_CONNECT_NEWCOMER : HLX_MS_CONNECTING;
    m->connectRetryCount = 0;
    const GT2Result r = Connect(m, m->hostConnIps[i], m->hostConnPorts[i]);
    return r == GT2_SUCCESS ? 1 : ConnectFailed(m, r, m->profileIds[i]);
}

u32 FailedAsFinder(HlxMatchControl *m, NegotiateResult result)
{
    if (result == NN_DEADBEAT_PARTNER || m->natInfo.retryCount > 0) {
        m->natInfo.cookie = 0;
        if (CountNatFailure(m) == 0) {
            return 0;
        }
        return HLXi_LoseServer();
    }
    m->natInfo.retryCount++;
    return HLXi_RaiseNatStartResult(HLX_BeginNatNegotiation(&m->natInfo));
}

u32 FailedAsListed(HlxMatchControl *m, NegotiateResult result)
{
    m->natFailedTick = HLXi_MatchNow();
    if (result != NN_DEADBEAT_PARTNER && m->natRetryCount == 0) {
        // The finder asks again, or the recheck reports result 1 later.
        return 1;
    }
    m->natInfo.cookie = 0;
    if (m->type != HLX_MATCH_SERVER && m->type != HLX_MATCH_CLIENT && CountNatFailure(m) == 0) {
        return 0;
    }
    m->natRetryCount = 0;
    m->lastCookie = 0;
    m->natFailedTick = 0;
    return HLXi_AbortPendingHost(m->hostCount + 1u < HLX_MAX_HOSTS ? m->profileIds[m->hostCount + 1] : 0);
}

// After the finder accepted a connection (Part of the connection step).
u32 AdvanceAccepted(HlxMatchControl *m)
{
    m->state = HLX_MS_MEMBER;
    if (m->type == HLX_MATCH_ANYBODY || m->type == HLX_MATCH_FRIENDS) {
        m->reservationLocked = 1;
        m->reservationHolder = static_cast<u32>(m->ownProfileId);
        HLXi_RequestReport();
    }
    m->pollCount = 0;
    m->pollTick = HLXi_MatchNow();
    if (m->hostCount >= 2) {
        const u32 values[] = { m->profileIds[m->hostCount - 1] };
        return HLXi_SendMatchCommand(HLX_CMD_CONNECTED_HOST, m->profileIds[0], m->hostIps[0], m->hostPorts[0],
            values, 1);
    }
    return 1;
}

// A listed host that connected from state 7: an existing host joined to the
// newcomer, or a newcomer to its server.
u32 AdvanceMade(HlxMatchControl *m)
{
    m->state = HLX_MS_MEMBER;
    if (m->type == HLX_MATCH_CLIENT) {
        m->closingProfileId = m->profileIds[m->hostCount];
    } else if (HLXi_MatchBrowser() != nullptr) {
        ServerBrowserClear(HLXi_MatchBrowser());
    }
    return 1;
}

// Step 4 of the handover: the group goes on searching.
u32 SearchOn(HlxMatchControl *m)
{
    const u32 newcomer = m->profileIds[m->hostCount];
    const u32 values[] = { 0, m->hostCount, m->aids[m->hostCount] };
    if (HLXi_SendMatchCommand(HLX_CMD_CONNECT_HOST, newcomer, m->hostIps[m->hostCount], m->hostPorts[m->hostCount],
            values, 3)
        == 0) {
        return 0;
    }
    if (m->type == HLX_MATCH_ANYBODY) {
        m->browserRefreshRequest = 2;
        m->browserRefreshTick = HLXi_MatchNow();
        return 1;
    }
    if (HLXi_PickNextFriend(1, 0, 0) == 0) {
        return 0;
    }
    if (m->distantFriends == 0 && m->hostCount > 1) {
        u32 others = 0;
        for (u32 i = 1; i < m->hostCount; i++) {
            others |= m->aids[i] < 32 ? 1u << m->aids[i] : 0;
        }
        if (m->friendAckBitmap != others) {
            return HLXi_DissolveAndRestart();
        }
    }
    return 1;
}

} // namespace

u16 HLXi_SyncWaitOfLatency(s32 latencyMs)
{
    if (latencyMs > HLX_SYNC_WAIT_LATENCY_LIMIT) {
        return 65535;
    }
    return static_cast<u16>(latencyMs < 0 ? 0 : latencyMs / 2);
}

u8 HLX_NextFreeAid()
{
    const HlxMatchControl *m = HLXi_Match();
    u32 used = 0;
    for (u32 i = 0; m != nullptr && i <= m->reservedCount && i < HLX_MAX_HOSTS; i++) {
        used |= m->aids[i] < 32 ? 1u << m->aids[i] : 0;
    }
    return static_cast<u8>(std::countr_one(used));
}

void HLXi_SetCompletionSyncStarter(HlxCompletionSyncFn start)
{
    sCompletionSync = start;
}

u32 HLXi_RaiseNatStartResult(s32 result)
{
    switch (result) {
    case NE_ALLOC_ERROR:
        return HLXi_RaiseMatchError(9, -86001);
    case NE_SOCKET_ERROR:
        return HLXi_RaiseMatchError(6, -86050);
    case NE_DNS_ERROR:
        return HLXi_RaiseMatchError(6, -86030);
    default:
        return 1;
    }
}

s32 HLX_StartHostConnection(u32 listed, u32 cookie, SBServer listing)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return NE_SOCKET_ERROR;
    }
    const u32 i = m->reservedCount < HLX_MAX_HOSTS ? m->reservedCount : HLX_MAX_HOSTS - 1;
    bool negotiate = true;
    if (listed != 0) {
        m->natInfo = { 1, 0, 0, 0, cookie };
    } else {
        if (listing == nullptr) {
            return NE_SOCKET_ERROR;
        }
        const u32 publicIp = SBServerGetPublicInetAddress(listing);
        const u16 publicPort = SBServerGetPublicQueryPort(listing);
        ServerBrowser browser = HLXi_MatchBrowser();
        if (SBServerHasPrivateAddress(listing) != 0) {
            if (browser != nullptr && publicIp == ServerBrowserGetMyPublicIPAddr(browser)) {
                m->hostConnIps[i] = SBServerGetPrivateInetAddress(listing);
                m->hostConnPorts[i] = SBServerGetPrivateQueryPort(listing);
                negotiate = false;
            }
        } else if (!IsPrivateAddress(SOC_GetHostId())) {
            m->hostConnIps[i] = publicIp;
            m->hostConnPorts[i] = publicPort;
            negotiate = false;
        }
        if (negotiate) {
            m->natInfo.cookie = static_cast<u32>(m->cookieRandom) * 65536u + (static_cast<u32>(m->ownProfileId) & 0xFFFF);
            m->cookieRandom = static_cast<u16>(HLX_GetRandom(65536));
        } else {
            const u32 values[] = { SOC_GetHostId(), gt2GetLocalPort(TransportSocket(m)) };
            const u32 sent = HLXi_SendMatchCommand(HLX_CMD_DIRECT_ADDRESS, m->profileIds[i], publicIp, publicPort,
                values, 2);
            if (HLXi_Match() == nullptr) {
                return 2;
            }
            m->resend.count = 0;
            if (sent == 0) {
                return 2;
            }
            m->natInfo.cookie = 0;
        }
        m->natInfo.initiator = 0;
        m->natInfo.retryCount = 0;
        m->natInfo.port = publicPort;
        m->natInfo.ip = publicIp;
    }
    if (negotiate) {
        return HLX_BeginNatNegotiation(&m->natInfo);
    }
    HLX_OnNatNegotiated(NN_SUCCESS, TransportSocket(m), nullptr, &m->natInfo);
    if (HLXi_Match() != nullptr) {
        HLXi_Match()->natDoneTick = 0;
    }
    return 0;
}

s32 HLX_BeginNatNegotiation(HlxNatInfo *info)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || info == nullptr) {
        return NE_SOCKET_ERROR;
    }
    if (info->initiator == 0) {
        ServerBrowser browser = HLXi_MatchBrowser();
        char ip[16];
        std::snprintf(ip, sizeof ip, "%s", SOC_InetNtoA(info->ip));
        const SBError sent = browser == nullptr
            ? SB_SOCKET_ERROR
            : ServerBrowserSendNatNegotiateCookieToServer(browser, ip, info->port, static_cast<s32>(info->cookie));
        if (sent != SB_NO_ERROR) {
            HLXi_RaiseBrowserResult(sent);
            return NE_SOCKET_ERROR;
        }
    }
    NegotiateError result = NE_DNS_ERROR;
    for (u32 attempt = 0; attempt < HLX_NAT_START_ATTEMPTS && result == NE_DNS_ERROR; attempt++) {
        result = NNBeginNegotiationWithSocket(TransportSocket(m), static_cast<s32>(info->cookie),
            info->initiator != 0 ? 1 : 0, Progress, OnNegotiated, info);
    }
    return result;
}

void HLX_OnNatRequest(s32 cookie)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return;
    }
    if (m->state == HLX_MS_MEMBER) {
        m->state = HLX_MS_ROUTE;
    } else if (m->state != HLX_MS_ROUTE && m->state != HLX_MS_ACCEPTED) {
        return;
    }
    if (static_cast<u32>(cookie) == m->lastCookie) {
        m->natRetryCount++;
    } else {
        m->natRetryCount = 0;
        m->lastCookie = static_cast<u32>(cookie);
    }
    m->natFailedTick = 0;
    const s32 result = HLX_StartHostConnection(1, static_cast<u32>(cookie), nullptr);
    if (result == 0 && HLXi_Match() != nullptr) {
        ClearResend(m);
    } else if (HLXi_Match() != nullptr) {
        HLXi_RaiseNatStartResult(result);
    }
}

void HLX_OnNatNegotiated(NegotiateResult result, GT2Socket, const NNPeerAddress *peer, void *param)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || param != &m->natInfo || (m->state != HLX_MS_ROUTE && m->state != HLX_MS_ACCEPTED)) {
        return;
    }
    if (result == NN_SUCCESS) {
        m->natInfo.cookie = 0;
        if (m->reservedCount + 1u >= HLX_MAX_HOSTS) {
            return;
        }
        const u32 i = ++m->reservedCount;
        if (m->natInfo.initiator != 0) {
            NegotiatedAsListed(m, i, peer);
            return;
        }
        if (peer != nullptr) {
            m->hostConnIps[i - 1] = peer->ip;
            m->hostConnPorts[i - 1] = peer->port;
        }
        m->natDoneTick = HLXi_MatchNow();
        m->state = HLX_MS_CONNECTING;
        return;
    }
    if (m->natInfo.cookie == 0) {
        return;
    }
    if (result != NN_DEADBEAT_PARTNER && result != NN_INIT_TIMEOUT) {
        HLXi_RaiseMatchError(6, -86009);
        return;
    }
    if (m->natInfo.initiator == 0) {
        FailedAsFinder(m, result);
    } else {
        FailedAsListed(m, result);
    }
}

u32 HLX_OnForeignDatagram(GT2Socket, u32 ip, u16 port, const u8 *data, s32 length)
{
    if (data == nullptr || length <= 0) {
        return 0;
    }
    HlxMatchControl *m = HLXi_Match();
    if ((length >= 2 && data[0] == 0xFE && data[1] == 0xFD) || data[0] == '\\') {
        if (m != nullptr && m->reportHandle != nullptr) {
            SocAddress from {};
            from.length = sizeof from;
            from.family = SOC_AF_INET;
            from.port = Swap16(port);
            from.address = ip;
            qr2ParseQuery(static_cast<QR2Record>(m->reportHandle), data, length, &from);
        }
        return 1;
    }
    if (length >= static_cast<s32>(sizeof NN_MAGIC) && std::memcmp(data, NN_MAGIC, sizeof NN_MAGIC) == 0) {
        NNProcessData(data, length, ip, port);
        return 1;
    }
    return 0;
}

void HLX_OnConnectAttempt(GT2Socket, GT2Connection connection, u32 ip, u16 port, s32 latency, const u8 *message,
    s32 length)
{
    static const char kInitState[] = "Init state";
    static const char kServerFull[] = "Server full";
    static const char kUnknown[] = "Unknown connect attempt";
    auto refuse = [connection](const char *text) {
        gt2Reject(connection, reinterpret_cast<const u8 *>(text), static_cast<s32>(std::strlen(text)));
    };
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || m->state != HLX_MS_CONNECTING || m->cancelling != 0 || m->hostCount + 1u >= HLX_MAX_HOSTS) {
        refuse(kInitState);
        return;
    }
    if (HLXi_FreeConnectionSlot() < 0) {
        refuse(kServerFull);
        HLXi_RaiseMatchError(6, -87100);
        return;
    }
    const u32 h = m->hostCount;
    if (ip != m->hostConnIps[h] || port != m->hostConnPorts[h]) {
        // The message is read once here: at most 10 digits of a profile id.
        char text[12] = {};
        const s32 n = message == nullptr || length <= 0 ? 0 : length < 11 ? length : 11;
        if (n > 0) {
            std::memcpy(text, message, static_cast<size_t>(n));
        }
        char *end = nullptr;
        const unsigned long profile = n > 0 ? std::strtoul(text, &end, 10) : 0;
        if (n == 0 || end == text || *end != '\0' || profile != m->profileIds[h]) {
            refuse(kUnknown);
            return;
        }
        m->hostConnIps[h] = ip;
        m->hostConnPorts[h] = port;
    }
    m->natDoneTick = 0;
    if (gt2Accept(connection, m->callbacksRef) == 0) {
        HLXi_RaiseMatchError(6, -80410);
        return;
    }
    ClearResend(m);
    if (h == 0) {
        m->syncWait = HLXi_SyncWaitOfLatency(latency);
    }
    m->hostCount = static_cast<u8>(h + 1);
    HLXi_AddConnection(connection, m->aids[m->hostCount - 1]);
    AdvanceAccepted(m);
}

void HLX_OnConnected(GT2Connection connection, GT2Result result, const u8 *, s32)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || (m->state != HLX_MS_CONNECTING && m->state != HLX_MS_CONNECT_NEWCOMER)) {
        return;
    }
    if (result == GT2_SUCCESS) {
        if (HLXi_FreeConnectionSlot() < 0 || m->hostCount + 1u >= HLX_MAX_HOSTS) {
            gt2CloseConnectionHard(connection);
            HLXi_RaiseMatchError(6, -87100);
            return;
        }
        m->hostCount++;
        HLXi_AddConnection(connection, m->aids[m->hostCount]);
        if (m->state == HLX_MS_CONNECT_NEWCOMER) {
            HLXi_AdvanceHandover();
        } else {
            AdvanceMade(m);
        }
        return;
    }
    if (result == GT2_DUPLICATE_ADDRESS) {
        return;
    }
    const u32 at = m->reservedCount < HLX_MAX_HOSTS ? m->reservedCount : HLX_MAX_HOSTS - 1;
    if (result == GT2_TIMED_OUT) {
        if (++m->connectRetryCount <= HLX_CONNECT_RETRIES) {
            const GT2Result r = Connect(m, m->hostConnIps[at], m->hostConnPorts[at]);
            if (r != GT2_SUCCESS) {
                ConnectFailed(m, r, m->profileIds[at]);
            }
            return;
        }
        m->connectRetryCount = 0;
        HLXi_AbortPendingHost(m->profileIds[at]);
        return;
    }
    HLXi_AbortPendingHost(m->hostCount + 1u < HLX_MAX_HOSTS ? m->profileIds[m->hostCount + 1] : 0);
}

u32 HLXi_OnDirectAddress(u32 senderProfileId, u32 ip, u32 port)
{
    HlxMatchControl *m = HLXi_Match();
    if (ip == 0 || port == 0 || port > 0xFFFF) {
        return 1;
    }
    if (m->state == HLX_MS_MEMBER) {
        m->state = HLX_MS_ROUTE;
    } else if ((m->state != HLX_MS_ROUTE && m->state != HLX_MS_ACCEPTED) || senderProfileId != m->reservationHolder) {
        return 1;
    }
    ClearResend(m);
    const u32 at = m->hostCount + 1u;
    if (at < HLX_MAX_HOSTS && m->profileIds[at] != senderProfileId) {
        m->profileIds[at] = senderProfileId;
    }
    m->natInfo.initiator = 1;
    // The finder wrote its address as its socket layer has it and the port
    // as a number: the port is the connect's, in host order.
    const NNPeerAddress peer { ip, static_cast<u16>(port) };
    m->natInfo.cookie = 0;
    HLX_OnNatNegotiated(NN_SUCCESS, TransportSocket(m), &peer, &m->natInfo);
    if (HLXi_Match() == nullptr) {
        return 0;
    }
    m->natDoneTick = 0;
    return 1;
}

u32 HLXi_OnHostConnected(u32 profileId)
{
    HlxMatchControl *m = HLXi_Match();
    if (m->state != HLX_MS_HANDOVER || m->handoverIndex + 1u >= HLX_MAX_HOSTS
        || profileId != m->profileIds[m->handoverIndex + 1]) {
        return 1;
    }
    m->handoverIndex++;
    return HLXi_AdvanceHandover();
}

u32 HLXi_AdvanceHandover()
{
    HlxMatchControl *m = HLXi_Match();
    const u32 h = m->hostCount;
    if (h == 0 || h >= HLX_MAX_HOSTS) {
        return 1;
    }
    if (m->handoverIndex + 1u < h) {
        const u32 k = m->handoverIndex + 1u;
        m->state = HLX_MS_HANDOVER;
        const u32 values[] = { m->profileIds[k], k, m->aids[k], m->hostIps[k], m->hostPorts[k] };
        const u32 sent = HLXi_SendMatchCommand(HLX_CMD_CONNECT_HOST, m->profileIds[h], m->hostIps[h], m->hostPorts[h],
            values, 5);
        if (HLXi_Match() != nullptr) {
            m->resend.count = 0;
        }
        return sent;
    }
    m->reservationLocked = 0;
    m->reservationHolder = 0;
    HLXi_RequestReport();
    m->state = m->type == HLX_MATCH_ANYBODY ? HLX_MS_SEARCH
        : m->type == HLX_MATCH_FRIENDS      ? HLX_MS_RESERVING
                                            : HLX_MS_SERVER_WAITING;
    m->handoverIndex = 0;
    u32 goOn = 1;
    if (m->type == HLX_MATCH_SERVER || h == m->targetCount) {
        if (m->type == HLX_MATCH_SERVER) {
            m->closingProfileId = m->profileIds[h];
        } else {
            m->closingProfileId = 0;
            m->profileIds[0] = static_cast<u32>(m->ownProfileId);
        }
        m->state = HLX_MS_SYNC;
        goOn = sCompletionSync != nullptr ? sCompletionSync() : 1;
    } else {
        goOn = SearchOn(m);
    }
    if (goOn != 0 && HLXi_Match() != nullptr && m->type != HLX_MATCH_SERVER && HLXi_MatchBrowser() != nullptr) {
        ServerBrowserClear(HLXi_MatchBrowser());
    }
    return goOn;
}

u32 HLXi_ProcessNatNegotiation()
{
    HlxMatchControl *m = HLXi_Match();
    sInNegotiationStep = true;
    NNThink();
    sInNegotiationStep = false;
    if (sReleasePending) {
        sReleasePending = false;
        NNFreeNegotiateList();
    }
    m = HLXi_Match();
    return m != nullptr && m->state != HLX_MS_IDLE ? 1 : 0;
}

void HLX_ReleaseNatNegotiation()
{
    if (sInNegotiationStep) {
        sReleasePending = true;
        return;
    }
    NNFreeNegotiateList();
}

namespace {

u32 RecheckFailedNegotiation(HlxMatchControl *m)
{
    if ((m->state != HLX_MS_ROUTE && m->state != HLX_MS_ACCEPTED) || m->natFailedTick == 0
        || HLXi_MatchNow() - m->natFailedTick <= HLX_NAT_RECHECK_MS) {
        return 1;
    }
    HLX_OnNatNegotiated(NN_DEADBEAT_PARTNER, TransportSocket(m), nullptr, &m->natInfo);
    return HLXi_Match() != nullptr && HLXi_Match()->state != HLX_MS_IDLE ? 1 : 0;
}

} // namespace

u32 HLXi_RecheckNatFailure()
{
    HlxMatchControl *m = HLXi_Match();
    return m != nullptr ? RecheckFailedNegotiation(m) : 0;
}

void HLXi_InstallRoute(GT2Socket socket)
{
    gt2SetUnrecognizedMessageCallback(socket, [](GT2Socket s, u32 ip, u16 port, const u8 *data, s32 length) {
        HLX_OnForeignDatagram(s, ip, port, data, length);
    });
}

QR2NatNegotiateCallback HLXi_NatRequestCallback()
{
    return OnNatRequest;
}
