#include "gt2.h"

#include "soc/soc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

struct GT2SocketRecord {
    s32 descriptor = 0;
    u16 port = 0;
    s32 recvSize = 0;
    s32 sendSize = 0;
    s32 error = 0;
    bool failed = false;
    GT2SocketErrorCallback callback = nullptr;
};

namespace {

// ":PORT" or "A.B.C.D:PORT"; false for anything else.
bool ParseAddress(const char *text, u32 *ip, u16 *port)
{
    const char *colon = text == nullptr ? nullptr : std::strrchr(text, ':');
    if (colon == nullptr || colon[1] == '\0' || colon - text > 15) {
        return false;
    }
    char *end = nullptr;
    const long value = std::strtol(colon + 1, &end, 10);
    if (*end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    *port = static_cast<u16>(value);
    *ip = 0;
    if (colon == text) {
        return true;
    }
    char host[16] = {};
    std::memcpy(host, text, static_cast<size_t>(colon - text));
    return SOC_InetAtoN(host, ip) != 0;
}

} // namespace

void gt2AddressToString(u32 ip, u16 port, char *text)
{
    if (ip == 0) {
        std::snprintf(text, 22, ":%d", port);
        return;
    }
    const u8 *b = reinterpret_cast<const u8 *>(&ip);
    std::snprintf(text, 22, "%u.%u.%u.%u:%d", b[0], b[1], b[2], b[3], port);
}

GT2Result gt2CreateSocket(GT2Socket *socket, const char *localAddress, s32 recvSize, s32 sendSize,
    GT2SocketErrorCallback callback)
{
    u32 ip = 0;
    u16 port = 0;
    if (socket == nullptr || !ParseAddress(localAddress, &ip, &port)) {
        return GT2_ADDRESS_ERROR;
    }
    *socket = nullptr;
    auto *s = new (std::nothrow) GT2SocketRecord;
    if (s == nullptr) {
        return GT2_OUT_OF_MEMORY;
    }
    s->descriptor = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
    if (s->descriptor <= 0) {
        delete s;
        return GT2_NETWORK_ERROR;
    }
    SOC_Fcntl(s->descriptor, SOC_F_SETFL, SOC_O_NONBLOCK);
    SocAddress local {};
    local.length = sizeof local;
    local.family = SOC_AF_INET;
    local.port = static_cast<u16>((port >> 8) | (port << 8));
    local.address = ip;
    if (SOC_Bind(s->descriptor, &local) != 0) {
        SOC_Close(s->descriptor);
        delete s;
        return GT2_DUPLICATE_ADDRESS;
    }
    s->port = port;
    s->recvSize = recvSize;
    s->sendSize = sendSize;
    s->callback = callback;
    *socket = s;
    return GT2_SUCCESS;
}

void gt2Think(GT2Socket s)
{
    if (s == nullptr || s->failed) {
        return;
    }
    // Without connections every datagram is one nobody expects: read and dropped.
    u8 datagram[1500];
    for (int i = 0; i < 16; i++) {
        SocAddress from {};
        s32 n = SOC_RecvFrom(s->descriptor, datagram, sizeof datagram, SOC_MSG_DONTWAIT, &from);
        if (n == SOC_EWOULDBLOCK || n >= 0) {
            if (n == SOC_EWOULDBLOCK) {
                return;
            }
            continue;
        }
        s->failed = true;
        s->error = n;
        if (s->callback != nullptr) {
            s->callback(s);
        }
        return;
    }
}

void gt2CloseAllConnections(GT2Socket)
{
}

void gt2CloseAllConnectionsHard(GT2Socket)
{
}

void gt2CloseSocket(GT2Socket s)
{
    if (s == nullptr) {
        return;
    }
    SOC_Close(s->descriptor);
    delete s;
}

u16 gt2GetLocalPort(GT2Socket s)
{
    return s != nullptr ? s->port : 0;
}

s32 gt2GetSocketError(GT2Socket s)
{
    return s != nullptr ? s->error : 0;
}
