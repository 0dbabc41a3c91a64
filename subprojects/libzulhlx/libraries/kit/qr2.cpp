/*
 * Announces a hosted game to a master server and answers queries about it. qr2InitSocket makes a
 * record on a given or an own socket, qr2Think sends heartbeats when a change or the keep-alive
 * time calls for one, and qr2ParseQuery handles status requests and master packets, whichever
 * socket they came from. Game values are fetched through the record's callbacks as a packet is
 * built. The master's address, the key names and the clock are shared by all records.
 */
#include "kit/qr2.h"

#include "os/os_tick.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr u64 kStateChangedGapMs = 10000;
constexpr u64 kKeepAliveMs = 20000;
constexpr u8 kQueryMagic0 = 0xFE;
constexpr u8 kQueryMagic1 = 0xFD;
constexpr u32 kHeartbeatLimit = 1400;

// Set by qr2SetMasterAddress; until then the [Online] MasterAddress option
// (checked where it was read) names the master.
bool sMasterSet = false;
std::string sMasterHost;
u16 sMasterPort = 0;
const char *sKeyNames[QR2_MAX_KEYS];
u64 (*sClock)() = nullptr;
u32 sNextInstance = 0x51520000;

// Options not loaded yet (a program without the host's boot) are all
// zero: the default address stands for them.
const char *MasterOption()
{
    const char *option = SIM_GetOptions()->onlineMasterAddress;
    return option[0] != '\0' ? option : SIM_ONLINE_MASTER_ADDRESS;
}

u64 NowMs()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

u16 Swap16(u16 v)
{
    return static_cast<u16>((v >> 8) | (v << 8));
}

void PutLe32(std::string *out, u32 v)
{
    for (int i = 0; i < 4; i++) {
        out->push_back(static_cast<char>(v >> (8 * i)));
    }
}

u32 GetLe32(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
        static_cast<u32>(p[3]) << 24;
}

void EnsureDefaultKeys()
{
    // Only empty slots are filled, so a name registered for 8 or 10 stays.
    if (sKeyNames[8] == nullptr) {
        sKeyNames[8] = "numplayers";
    }
    if (sKeyNames[10] == nullptr) {
        sKeyNames[10] = "maxplayers";
    }
}

} // namespace

// One announced game, created by qr2InitSocket and owned by the caller until qr2Shutdown deletes
// it.
struct QR2RecordData {
    s32 socket = 0;
    // Set when qr2InitSocket opened the socket. Only then does qr2Think read from it and
    // qr2Shutdown close it; otherwise the socket's owner must pass queries to qr2ParseQuery.
    bool ownSocket = false;
    u16 localPort = 0;
    u32 instance = 0;
    u32 masterIp = 0; // network order
    std::string gameName;
    bool isPublic = true;
    QR2Callbacks callbacks {};
    void *userData = nullptr;
    QR2PublicAddressCallback publicAddress = nullptr;
    QR2NatNegotiateCallback natNegotiate = nullptr;
    QR2ClientMessageCallback clientMessage = nullptr;
    // Stays set until a state-changed heartbeat goes out, so several changes in a short time share
    // one.
    bool stateChangePending = false;
    bool sentOnce = false;
    u64 lastStateChanged = 0;
    u64 lastHeartbeat = 0;
    // The address last told by the master, 0 before the first; kept to report only changes.
    u32 publicIp = 0;
    u16 publicPort = 0;
};

namespace {

// Takes ip in network order but port in host order, and swaps the port here.
void SendTo(QR2Record r, const std::string &data, u32 ip, u16 port)
{
    SocAddress to {};
    to.length = sizeof to;
    to.family = SOC_AF_INET;
    to.port = Swap16(port);
    to.address = ip;
    SOC_SendTo(r->socket, data.data(), static_cast<s32>(data.size()), 0, &to);
}

// Keys with no name or no value are left out; a heartbeat never grows past
// one datagram.
void AddServerKeys(QR2Record r, std::string *out)
{
    if (r->callbacks.keyList == nullptr || r->callbacks.serverKey == nullptr) {
        return;
    }
    QR2KeyBuffer keys {};
    r->callbacks.keyList(QR2_KEY_SERVER, &keys, r->userData);
    // The count comes from the game's callback, so it is held to the array's size.
    const u32 count = keys.count < QR2_MAX_KEYS ? keys.count : QR2_MAX_KEYS;
    for (u32 i = 0; i < count; i++) {
        const char *name = qr2GetKeyName(keys.keys[i]);
        if (name == nullptr) {
            continue;
        }
        QR2Buffer value {};
        r->callbacks.serverKey(keys.keys[i], &value, r->userData);
        const u32 length = value.length < QR2_VALUE_SIZE ? value.length : QR2_VALUE_SIZE - 1;
        std::string text(value.text, std::strlen(value.text) < length ? std::strlen(value.text) : length);
        // The 3 covers the two NULs of this pair and the one that SendHeartbeat adds at the end.
        // At 1390 bytes, a 4-byte name with a 3-byte value gives exactly 1400 and still fits.
        if (out->size() + std::strlen(name) + text.size() + 3 > kHeartbeatLimit) {
            return;
        }
        out->append(name);
        out->push_back('\0');
        out->append(text);
        out->push_back('\0');
    }
}

// Flags are 1 for a state change, 0 for a keep-alive and 2 for the goodbye. The fixed part is
// type, flags, instance, then game name, local address and port as NUL-ended text.
void SendHeartbeat(QR2Record r, u8 flags)
{
    std::string packet;
    packet.push_back('H');
    packet.push_back(static_cast<char>(flags));
    PutLe32(&packet, r->instance);
    packet.append(r->gameName);
    packet.push_back('\0');
    u32 host = SOC_GetHostId();
    // Read in memory order, so the text starts with the first byte of the network-order address.
    const u8 *b = reinterpret_cast<const u8 *>(&host);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    packet.append(text);
    packet.push_back('\0');
    std::snprintf(text, sizeof text, "%u", r->localPort);
    packet.append(text);
    packet.push_back('\0');
    // The goodbye carries no keys, so the game's callbacks are not asked for values during
    // shutdown.
    if ((flags & 2) == 0) {
        AddServerKeys(r, &packet);
    }
    // An empty name ends the key list.
    packet.push_back('\0');
    SendTo(r, packet, r->masterIp, qr2GetMasterPort());
    // Any heartbeat, a state change included, starts the keep-alive time over.
    r->lastHeartbeat = NowMs();
    r->sentOnce = true;
}

void AnswerStatus(QR2Record r, const SocAddress *from)
{
    std::string reply;
    if (r->callbacks.keyList != nullptr && r->callbacks.serverKey != nullptr) {
        QR2KeyBuffer keys {};
        r->callbacks.keyList(QR2_KEY_SERVER, &keys, r->userData);
        const u32 count = keys.count < QR2_MAX_KEYS ? keys.count : QR2_MAX_KEYS;
        // Tested before a pair is added: the last one may begin at 1099 bytes and carry the reply
        // past 1100.
        for (u32 i = 0; i < count && reply.size() < kHeartbeatLimit - 300; i++) {
            const char *name = qr2GetKeyName(keys.keys[i]);
            if (name == nullptr) {
                continue;
            }
            QR2Buffer value {};
            r->callbacks.serverKey(keys.keys[i], &value, r->userData);
            // The value is read as a C string below, so an end is forced whatever the callback
            // wrote.
            value.text[QR2_VALUE_SIZE - 1] = '\0';
            // A count of 3 for key 8 under its default name becomes \numplayers\3, and the reply
            // closes with \final\.
            reply += std::string("\\") + name + "\\" + value.text;
        }
    }
    reply += "\\final\\";
    // The sender's port is in network order; it is swapped here because SendTo swaps it back.
    SendTo(r, reply, from->address, Swap16(from->port));
}

} // namespace

void qr2SetMasterAddress(const char *host, u16 port)
{
    // From here on the option is no longer read, even when host is null and the name becomes
    // empty.
    sMasterSet = true;
    sMasterHost = host == nullptr ? "" : host;
    sMasterPort = port;
}

const char *qr2GetMasterHost()
{
    if (!sMasterSet) {
        const std::string option = MasterOption();
        // Cut at the last colon: "master:2000" gives "master", and text without a colon is taken
        // whole. The string is rewritten on each call until an address is set, so callers should
        // not hold the returned pointer across calls.
        sMasterHost = option.substr(0, option.rfind(':'));
    }
    return sMasterHost.c_str();
}

u16 qr2GetMasterPort()
{
    if (sMasterSet) {
        return sMasterPort;
    }
    const char *colon = std::strrchr(MasterOption(), ':');
    // No colon means port 0.
    return static_cast<u16>(colon != nullptr ? std::atoi(colon + 1) : 0);
}

void qr2RegisterKey(s32 keyId, const char *name)
{
    if (keyId < 0 || keyId >= static_cast<s32>(QR2_MAX_KEYS) || name == nullptr) {
        return;
    }
    EnsureDefaultKeys();
    // Names live as long as the process: owners free their own copies.
    static std::string sOwned[QR2_MAX_KEYS];
    sOwned[keyId] = name;
    // Taken anew after each assignment, because a longer name can move the string's storage.
    sKeyNames[keyId] = sOwned[keyId].c_str();
}

const char *qr2GetKeyName(s32 keyId)
{
    EnsureDefaultKeys();
    if (keyId < 0 || keyId >= static_cast<s32>(QR2_MAX_KEYS)) {
        return nullptr;
    }
    return sKeyNames[keyId];
}

// The record is handed out only on success; on the error returns after the first check, *record is
// null. The master's name is resolved once here, and later heartbeats use that address.
QR2Result qr2InitSocket(QR2Record *record, s32 socket, u16 localPort, const char *gameName, const char *,
    s32 isPublic, s32, const QR2Callbacks *callbacks, void *userData)
{
    if (record == nullptr) {
        return QR2_SOCKET_ERROR;
    }
    *record = nullptr;
    u32 master = 0;
    const char *masterHost = qr2GetMasterHost();
    if (SOC_InetAtoN(masterHost, &master) == 0) {
        SocHostEntry *entry = SOC_GetHostByName(masterHost);
        if (entry == nullptr || entry->addresses == nullptr || entry->addresses[0] == nullptr) {
            return QR2_DNS_ERROR;
        }
        std::memcpy(&master, entry->addresses[0], 4);
    }
    auto *r = new (std::nothrow) QR2RecordData;
    if (r == nullptr) {
        return QR2_NO_MEMORY;
    }
    r->masterIp = master;
    r->gameName = gameName != nullptr ? gameName : "";
    r->isPublic = isPublic != 0;
    if (callbacks != nullptr) {
        r->callbacks = *callbacks;
    }
    r->userData = userData;
    // The counter makes records created in the same millisecond differ, as the shifted time leaves
    // the low 12 bits alone. Master packets must repeat this number.
    r->instance = ++sNextInstance ^ static_cast<u32>(NowMs() << 12);
    if (socket != 0) {
        r->socket = socket;
        r->localPort = localPort;
    } else {
        r->socket = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        if (r->socket <= 0) {
            delete r;
            return QR2_SOCKET_ERROR;
        }
        r->ownSocket = true;
        // Keeps the socket from blocking the thread that calls qr2Think.
        SOC_Fcntl(r->socket, SOC_F_SETFL, SOC_O_NONBLOCK);
        SocAddress local {};
        local.length = sizeof local;
        local.family = SOC_AF_INET;
        local.port = Swap16(localPort);
        if (SOC_Bind(r->socket, &local) != 0) {
            SOC_Close(r->socket);
            delete r;
            return QR2_BIND_ERROR;
        }
        SocAddress bound {};
        // Asks for the port really bound, since binding to port 0 lets the system choose one.
        SOC_GetSockName(r->socket, &bound);
        r->localPort = Swap16(bound.port);
    }
    // Makes the first qr2Think of a public game announce it at once.
    r->stateChangePending = true;
    *record = r;
    return QR2_NO_ERROR;
}

void qr2RegisterPublicAddressCallback(QR2Record r, QR2PublicAddressCallback callback)
{
    if (r != nullptr) {
        r->publicAddress = callback;
    }
}

void qr2RegisterNatNegotiateCallback(QR2Record r, QR2NatNegotiateCallback callback)
{
    if (r != nullptr) {
        r->natNegotiate = callback;
    }
}

void qr2RegisterClientMessageCallback(QR2Record r, QR2ClientMessageCallback callback)
{
    if (r != nullptr) {
        r->clientMessage = callback;
    }
}

void qr2SendStateChanged(QR2Record r)
{
    if (r != nullptr) {
        r->stateChangePending = true;
    }
}

u32 qr2StateChangePending(QR2Record r)
{
    return r != nullptr && r->stateChangePending ? 1 : 0;
}

// Call it regularly: the timers are only looked at here. A private game still reads and answers
// queries on its own socket but sends no heartbeat.
void qr2Think(QR2Record r)
{
    if (r == nullptr) {
        return;
    }
    if (r->ownSocket) {
        u8 packet[1500];
        // At most 32 datagrams per call, so a flood cannot keep the caller here.
        for (int i = 0; i < 32; i++) {
            SocAddress from {};
            s32 n = SOC_RecvFrom(r->socket, packet, sizeof packet, SOC_MSG_DONTWAIT, &from);
            if (n < 0) {
                break;
            }
            qr2ParseQuery(r, packet, n, &from);
        }
    }
    if (!r->isPublic) {
        return;
    }
    const u64 now = NowMs();
    // The first change goes out at once, later ones at least 10 seconds apart. A change 3 seconds
    // after the last stays pending for 7 more, and a keep-alive may go out meanwhile.
    if (r->stateChangePending && (!r->sentOnce || now - r->lastStateChanged >= kStateChangedGapMs)) {
        r->stateChangePending = false;
        r->lastStateChanged = now;
        SendHeartbeat(r, 1);
    } else if (!r->sentOnce || now - r->lastHeartbeat >= kKeepAliveMs) {
        SendHeartbeat(r, 0);
    }
}

void qr2Shutdown(QR2Record r)
{
    if (r == nullptr) {
        return;
    }
    // Nothing to take back if no heartbeat was ever sent.
    if (r->isPublic && r->sentOnce) {
        SendHeartbeat(r, 2);
    }
    if (r->ownSocket) {
        SOC_Close(r->socket);
    }
    delete r;
}

void qr2ParseQuery(QR2Record r, const u8 *data, s32 length, const SocAddress *from)
{
    if (r == nullptr || data == nullptr || length <= 0 || from == nullptr) {
        return;
    }
    // A leading backslash marks a plain text query, which carries no instance and may come from
    // any host.
    if (data[0] == '\\') {
        if (length >= 7 && std::memcmp(data, "\\status", 7) == 0) {
            AnswerStatus(r, from);
        }
        return;
    }
    // Master packets: magic, kind, the instance they are for.
    if (length < 7 || data[0] != kQueryMagic0 || data[1] != kQueryMagic1 || GetLe32(data + 3) != r->instance) {
        return;
    }
    const u8 *body = data + 7;
    const s32 size = length - 7;
    switch (data[2]) {
    case 'A':
        if (size >= 6) {
            u32 ip = 0;
            // The address keeps its network order, while the port is put together high byte first
            // into host order.
            std::memcpy(&ip, body, 4);
            const u16 port = static_cast<u16>(body[4] << 8 | body[5]);
            if ((ip != r->publicIp || port != r->publicPort) && ip != 0) {
                // Stored before the callback, so the same address told again stays silent.
                r->publicIp = ip;
                r->publicPort = port;
                if (r->publicAddress != nullptr) {
                    r->publicAddress(ip, port, r->userData);
                }
            }
        }
        break;
    case 'M':
        if (size > 0 && r->clientMessage != nullptr) {
            // The body points into the received packet, which on an own socket is qr2Think's stack
            // buffer, so the callback must copy what it keeps.
            r->clientMessage(body, size, r->userData);
        }
        break;
    case 'N':
        if (size >= 4 && r->natNegotiate != nullptr) {
            // The four bytes, lowest first, are the cookie passed to the callback; what follows
            // them is ignored.
            r->natNegotiate(static_cast<s32>(GetLe32(body)), r->userData);
        }
        break;
    default:
        break;
    }
}

// Host order. On an own socket this is the port really bound, not the one asked for.
u16 qr2GetLocalPort(QR2Record r)
{
    return r != nullptr ? r->localPort : 0;
}

// Null goes back to the system tick.
void qr2SetClockForTests(u64 (*nowMs)())
{
    sClock = nowMs;
}
