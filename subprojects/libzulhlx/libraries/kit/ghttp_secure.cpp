#include "kit/ghttp.h"

#include "soc/cps_ssl.h"
#include "soc/soc.h"
#include "soc/socl.h"
#include "os/os_thread.h"

#include <atomic>
#include <cstring>

namespace {

// One secure socket's connection record. The socket layer uses it until
// the socket's close has run on its own thread, which may be after the
// request ended, so a closed one waits in the table until the socket is
// gone from the live list.
struct Secure {
    SslConnection ssl;
    s32 socket;
    bool closed;
    char host[128];
};

constexpr s32 kSlots = GHTTP_MAX_REQUESTS * 2;
Secure *sSlots[kSlots];

std::atomic<u16> sSuite { 0 };
std::atomic<s32> sChainFlags { -1 };
std::atomic<bool> sResumed { false };

s32 RecordChain(s32 flags, SslConnection *, s32)
{
    sChainFlags.store(flags);
    return flags;
}

Secure *Find(s32 socket)
{
    for (Secure *s : sSlots) {
        if (s != nullptr && !s->closed && s->socket == socket) {
            return s;
        }
    }
    return nullptr;
}

bool SocketGone(s32 socket)
{
    return SOC_Fcntl(socket, SOC_F_GETFL, 0) == SOC_EINVAL;
}

} // namespace

bool GHTTPi_SecureSocket(s32 socket, const char *host)
{
    GHTTPi_SecureSweep(false);
    s32 slot = -1;
    for (s32 i = 0; i < kSlots && slot < 0; i++) {
        slot = sSlots[i] == nullptr ? i : -1;
    }
    if (slot < 0 || std::strlen(host) >= sizeof Secure::host) {
        return false;
    }
    auto *s = static_cast<Secure *>(GHTTPi_Alloc(sizeof(Secure)));
    if (s == nullptr) {
        return false;
    }
    std::memset(s, 0, sizeof *s);
    s->socket = socket;
    std::strcpy(s->host, host);
    s32 count = 0;
    s->ssl.rootCaList = CPS_SslConfiguredAnchors(&count);
    s->ssl.rootCaCount = count;
    s->ssl.hostName = s->host;
    s->ssl.verifyCallback = RecordChain;
    if (SOCL_AttachSsl(socket, &s->ssl) < 0) {
        GHTTPi_Free(s);
        return false;
    }
    sSlots[slot] = s;
    sSuite.store(0);
    sChainFlags.store(-1);
    sResumed.store(false);
    return true;
}

GHTTPResult GHTTPi_SecureOutcome(s32 socket)
{
    Secure *s = Find(socket);
    u8 state = s != nullptr ? s->ssl.state : u8(SSL_STATE_RESET);
    sSuite.store(state == SSL_STATE_ESTABLISHED ? s->ssl.cipherSuite : 0);
    sResumed.store(state == SSL_STATE_ESTABLISHED && s->ssl.resuming != 0);
    return state == SSL_STATE_ESTABLISHED ? GHTTP_SUCCESS
        : state == SSL_STATE_FAILED       ? GHTTP_SECURE_FAILED
                                          : GHTTP_CONNECT_FAILED;
}

void GHTTPi_SecureSocketClosed(s32 socket)
{
    if (Secure *s = Find(socket)) {
        s->closed = true;
    }
    GHTTPi_SecureSweep(false);
}

void GHTTPi_SecureSweep(bool last)
{
    // The last clean-up gives pending closes two seconds in all; one still
    // running keeps its record (a small leak beats a write to freed memory).
    s32 waitLeft = last ? 2000 : 0;
    for (Secure *&s : sSlots) {
        if (s == nullptr || !s->closed) {
            continue;
        }
        for (; waitLeft > 0 && !SocketGone(s->socket); waitLeft--) {
            OS_Sleep(1);
        }
        if (SocketGone(s->socket)) {
            GHTTPi_Free(s);
            s = nullptr;
        }
    }
}

GHTTPSecureSummary ghttpLastSecureSummary()
{
    return { sSuite.load(), sChainFlags.load(), sResumed.load() };
}
