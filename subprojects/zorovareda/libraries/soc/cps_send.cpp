/*
 * Handles connecting, accepting, sending and closing for the calling thread's current socket. Each
 * public call that acts on a socket looks it up first and gives a failure value or does nothing
 * when there is none. The socket's state and secure flag then choose the path: datagram, SSL or
 * raw stream. The SSL path comes back to CPSi_TcpWrite2Raw with finished records, so plain and
 * protected stream bytes leave through the same loop.
 */
#include "soc/cps_internal.h"
#include "soc/cps_ssl.h"

#include "sim/sim_clock.h"
#include "sim/sim_socket.h"
#include "sim/sim_thread.h"

#include <cstdio>

namespace {

// A connect that is neither refused nor made gives up after this long.
constexpr u64 kConnectLimitMs = 10000;
// A stream whose host buffer stays full this long counts as broken.
constexpr u32 kSendStallMs = 10000;
// A datagram waits this long for a receive thread to listen for its reply.
constexpr u32 kReceiverWaitMs = 1000;

void ConnectError(s32 error)
{
    std::printf("CPSi_TcpConnectRaw socket error: %d\n", error);
}

// Loops because the host may take only part of the data: with 3000 bytes and a first send of 1000,
// the next pass offers 2000 from offset 1000. After false, some of the bytes may already be on
// their way.
bool SendPart(CpsSocket *socket, const u8 *data, u32 length)
{
    u32 sent = 0;
    while (sent < length) {
        s32 n = SIM_Socket_Send(socket->hostDescriptor, data + sent, length - sent, 0, 0);
        if (n > 0) {
            sent += static_cast<u32>(n);
            continue;
        }
        // A full host buffer is waited out here. Each wait gets the whole limit again, so a slow
        // stream that keeps moving is never cut off for its total time.
        if (n == 0 || SIM_Socket_WouldBlock(n)) {
            if (SIM_Socket_WaitWritable(socket->hostDescriptor, kSendStallMs) == 1) {
                continue;
            }
        }
        // A connected stream cannot connect again, and a new connection
        // would receive the rest of a half-sent record: the send fails.
        std::printf("CPSi_TcpWrite2Raw error %d.\n", n < 0 ? -n : 0);
        return false;
    }
    return true;
}

// Polls in 1 ms steps and sends anyway once the wait runs out, so a missing receive thread delays
// a datagram but does not drop it.
bool SendDatagram(const u8 *data, u32 length, CpsSocket *socket)
{
    for (u32 waited = 0; !CPSi_ReceiveThreadRunning() && waited < kReceiverWaitMs; waited++) {
        SIM_Delay(1);
    }
    return CPSi_SendDatagram(socket, data, length);
}

} // namespace

// Gives 0 once the host reports a peer, and 1 on a refusal, a missing descriptor or the deadline.
// Other errors are printed and the attempt is repeated.
int CPSi_TcpConnectRaw(CpsSocket *socket)
{
    s32 fd = socket->hostDescriptor;
    if (fd == CPS_NO_DESCRIPTOR) {
        return 1;
    }
    u64 deadline = SIM_GetTicksMs() + kConnectLimitMs;
    for (;;) {
        s32 error = SIM_Socket_Connect(fd, socket->remoteAddress, socket->remotePort);
        if (error == SIM_Socket_ErrorRefused()) {
            ConnectError(error);
            return 1;
        }
        if (error != 0 && error != SIM_Socket_ErrorInProgress()) {
            ConnectError(error);
        }
        u64 now = SIM_GetTicksMs();
        // The comparison keeps the unsigned subtraction from wrapping: 5 ms past the deadline must
        // give a wait of 0, not a huge one.
        u32 remaining = now < deadline ? static_cast<u32>(deadline - now) : 0;
        s32 wait = SIM_Socket_WaitWritable(fd, remaining);
        if (wait < 0) {
            ConnectError(-wait);
        }
        // A socket also turns writable when its connect has failed, so only the presence of a peer
        // counts as success.
        if (SIM_Socket_HasPeer(fd)) {
            CPSi_StoreState(socket, CPS_STATE_CONNECTED);
            return 0;
        }
        // A refusal can arrive after the connect call has returned; it then shows up as the
        // socket's pending error.
        s32 pending = SIM_Socket_TakeError(fd);
        if (pending == SIM_Socket_ErrorRefused()) {
            ConnectError(pending);
            return 1;
        }
        if (SIM_GetTicksMs() >= deadline) {
            return 1;
        }
        // Keeps the loop from spinning when the writable wait returns at once.
        SIM_Delay(10);
    }
}

// All or nothing for the caller: the sum of both lengths, or 0 even if the first part has already
// gone out.
u32 CPSi_TcpWrite2Raw(const void *first, u32 firstLength, const void *second, u32 secondLength, CpsSocket *socket)
{
    if (socket->hostDescriptor == CPS_NO_DESCRIPTOR) {
        std::printf("CPSi_TcpWrite2Raw error %d.\n", 0);
        return 0;
    }
    if (!SendPart(socket, static_cast<const u8 *>(first), firstLength)) {
        return 0;
    }
    if (secondLength != 0 && !SendPart(socket, static_cast<const u8 *>(second), secondLength)) {
        return 0;
    }
    return firstLength + secondLength;
}

u32 CPSi_SocSendParts(const void *first, u32 firstLength, const void *second, u32 secondLength)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return 0;
    }
    // Tested before the secure flag, so a datagram socket never enters the SSL path. Each part
    // that is not empty becomes a datagram of its own and counts by itself: with parts of 100 and
    // 50 bytes, a failure of the first alone gives 50.
    if (CPSi_LoadState(s) == CPS_STATE_DATAGRAM) {
        u32 sent = 0;
        if (firstLength != 0 && SendDatagram(static_cast<const u8 *>(first), firstLength, s)) {
            sent += firstLength;
        }
        if (secondLength != 0 && SendDatagram(static_cast<const u8 *>(second), secondLength, s)) {
            sent += secondLength;
        }
        return sent;
    }
    if (s->secure) {
        return CPSi_SslSend(first, firstLength, second, secondLength, s);
    }
    return CPSi_TcpWrite2Raw(first, firstLength, second, secondLength, s);
}

int CPS_SocConnect()
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return 1;
    }
    return s->secure ? CPSi_SslConnect(s) : CPSi_TcpConnectRaw(s);
}

int CPS_SocAcceptWithin(u32 milliseconds)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return 2;
    }
    // A second accept on a connected socket must stop here, since CPSi_SslAccept would reset the
    // SSL state and free a buffered record.
    if (CPSi_LoadState(s) == CPS_STATE_CONNECTED) {
        return 0;
    }
    int result = CPSi_TcpAcceptRaw(s, milliseconds);
    if (result == 0 && s->secure) {
        CPSi_SslAccept(s);
    }
    return result;
}

void CPS_SocAccept()
{
    CPS_SocAcceptWithin(CPS_WAIT_FOREVER);
}

void CPS_SocShutdown()
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s != nullptr && s->secure) {
        CPSi_SslClose(s);
    }
}

// Sends no closing alert; for a secure socket that is the work of CPS_SocShutdown.
void CPS_SocClose()
{
    if (CpsSocket *s = CPSi_CurrentSocket()) {
        CPSi_StoreState(s, CPS_STATE_CLOSED);
    }
}

u32 CPS_SocSend(const void *data, u32 length)
{
    if (CPSi_CurrentSocket() == nullptr) {
        return 0;
    }
    return CPSi_SocSendParts(data, length, nullptr, 0);
}

// Nothing to do: the stream sends above queue nothing of their own and return only when the host
// took the bytes or the send failed.
void CPS_SocFlushPending()
{
}
