/*
 * Wraps non-blocking IPv4 sockets in plain integers. Addresses pass through in network byte order,
 * while ports are in host order and converted here. Calls that return a descriptor, a length or a
 * wait result report failure as a negative errno; Bind, Connect, Listen and TakeError return 0 or
 * a positive errno. An outgoing stream goes through Open, Connect, WaitWritable and TakeError, an
 * incoming one through Open, Listen and Accept. No state is kept between calls beyond the sockets
 * themselves.
 */
#include "sim/sim_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The address is stored as given, so a caller with a host-order value must convert it first, as
// SIM_Socket_Bind does with INADDR_ANY.
sockaddr_in Destination(u32 address, u16 port)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    return to;
}

} // namespace

s32 SIM_Socket_Open(int datagram)
{
    int fd = socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // No address reuse on datagram sockets: two of them bound to one port
    // would both bind while the host hands that port's datagrams to one.
    return fd < 0 ? -errno : fd;
}

void SIM_Socket_Close(s32 descriptor)
{
    if (descriptor >= 0) {
        close(descriptor);
    }
}

// With port 0 the system picks a free port, which SIM_Socket_LocalPort then reports.
s32 SIM_Socket_Bind(s32 descriptor, u16 port)
{
    sockaddr_in local = Destination(htonl(INADDR_ANY), port);
    return bind(descriptor, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0 ? 0 : errno;
}

u16 SIM_Socket_LocalPort(s32 descriptor)
{
    sockaddr_in local {};
    socklen_t size = sizeof local;
    return getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &size) == 0 ? ntohs(local.sin_port) : 0;
}

// The socket does not block, so a stream connect normally returns EINPROGRESS, which means the
// attempt is under way. SIM_Socket_WaitWritable waits for its end and SIM_Socket_TakeError tells
// how it went.
s32 SIM_Socket_Connect(s32 descriptor, u32 address, u16 port)
{
    sockaddr_in to = Destination(address, port);
    return connect(descriptor, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0 ? 0 : errno;
}

s32 SIM_Socket_Listen(s32 descriptor, u16 port)
{
    // A socket can be bound only once, so the bind is skipped when the socket already holds the
    // wanted port. One bound to another port fails in SIM_Socket_Bind, and that error is returned.
    sockaddr_in local {};
    socklen_t size = sizeof local;
    bool there = getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &size) == 0 && port != 0
        && ntohs(local.sin_port) == port;
    // Accepted connections take the reuse mark from their listener, so that
    // once they end in their closing wait the next listener binds the port.
    int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!there) {
        if (s32 error = SIM_Socket_Bind(descriptor, port)) {
            return error;
        }
    }
    return listen(descriptor, 1) == 0 ? 0 : errno;
}

s32 SIM_Socket_Accept(s32 descriptor, u32 milliseconds, u32 *address, u16 *port)
{
    // An fd_set has a fixed size, and FD_SET with a negative or too large number would write
    // outside it.
    if (descriptor < 0 || descriptor >= SIM_SOCKET_WATCH_LIMIT) {
        return -EBADF;
    }
    fd_set read;
    FD_ZERO(&read);
    FD_SET(descriptor, &read);
    // Split into seconds and microseconds: 1500 ms becomes 1 and 500000.
    timeval wait { static_cast<time_t>(milliseconds / 1000), static_cast<suseconds_t>(milliseconds % 1000 * 1000) };
    int n = select(descriptor + 1, &read, nullptr, nullptr, &wait);
    if (n <= 0) {
        // A timeout is reported as -EAGAIN, so SIM_Socket_WouldBlock accepts it as "nothing yet".
        // The address and port outputs are written only on success.
        return n < 0 ? -errno : -EAGAIN;
    }
    sockaddr_in peer {};
    socklen_t size = sizeof peer;
    // An accepted socket does not take the non-blocking mode from its listener on Linux, so both
    // flags are given again.
    int fd = accept4(descriptor, reinterpret_cast<sockaddr *>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // A connection reset before it was taken is none at all.
        return errno == ECONNABORTED ? -EAGAIN : -errno;
    }
    *address = peer.sin_addr.s_addr;
    *port = ntohs(peer.sin_port);
    return fd;
}

s32 SIM_Socket_ErrorInProgress()
{
    return EINPROGRESS;
}

s32 SIM_Socket_ErrorRefused()
{
    return ECONNREFUSED;
}

s32 SIM_Socket_WaitWritable(s32 descriptor, u32 milliseconds)
{
    if (descriptor < 0 || descriptor >= SIM_SOCKET_WATCH_LIMIT) {
        return -EBADF;
    }
    fd_set write;
    fd_set except;
    FD_ZERO(&write);
    FD_ZERO(&except);
    FD_SET(descriptor, &write);
    FD_SET(descriptor, &except);
    timeval wait { static_cast<time_t>(milliseconds / 1000), static_cast<suseconds_t>(milliseconds % 1000 * 1000) };
    int n = select(descriptor + 1, nullptr, &write, &except, &wait);
    // 1 means the connection attempt has ended, whether it succeeded or failed; 0 means the time
    // ran out first.
    return n < 0 ? -errno : (n > 0 ? 1 : 0);
}

s32 SIM_Socket_TakeError(s32 descriptor)
{
    int error = 0;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it, so a second call returns 0 unless a new error has come up.
    if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        return errno;
    }
    return error;
}

int SIM_Socket_HasPeer(s32 descriptor)
{
    sockaddr_in peer {};
    socklen_t size = sizeof peer;
    return getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &size) == 0 ? 1 : 0;
}

// Address 0 selects the connected form and ignores the port. A stream may take fewer bytes than
// asked, so the caller must go on from the returned count.
s32 SIM_Socket_Send(s32 descriptor, const void *data, u32 length, u32 address, u16 port)
{
    ssize_t n;
    if (address == 0) {
        // MSG_NOSIGNAL turns a write to a closed stream into -EPIPE; otherwise SIGPIPE would by
        // default end the process.
        n = send(descriptor, data, length, MSG_NOSIGNAL);
    } else {
        sockaddr_in to = Destination(address, port);
        n = sendto(descriptor, data, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
    return n < 0 ? -errno : static_cast<s32>(n);
}

// Expects the negative codes of Send, Receive and Accept; the positive errno from
// SIM_Socket_Connect does not match.
int SIM_Socket_WouldBlock(s32 error)
{
    return error == -EAGAIN || error == -EWOULDBLOCK || error == -EINTR;
}

// On a stream 0 means the peer has closed its side; on a datagram socket it is an empty datagram.
// A datagram longer than the capacity loses its tail.
s32 SIM_Socket_Receive(s32 descriptor, void *buffer, u32 capacity)
{
    ssize_t n = recv(descriptor, buffer, capacity, 0);
    return n < 0 ? -errno : static_cast<s32>(n);
}

s32 SIM_Socket_ReceiveFrom(s32 descriptor, void *buffer, u32 capacity, u32 *address, u16 *port)
{
    // Starts zeroed, so when no IPv4 sender is filled in the family check fails and address and
    // port come out as 0.
    sockaddr_in from {};
    socklen_t size = sizeof from;
    ssize_t n = recvfrom(descriptor, buffer, capacity, 0, reinterpret_cast<sockaddr *>(&from), &size);
    *address = n >= 0 && from.sin_family == AF_INET ? from.sin_addr.s_addr : 0;
    *port = n >= 0 && from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
    return n < 0 ? -errno : static_cast<s32>(n);
}

s32 SIM_Socket_WaitReadable(const s32 *descriptors, u32 count, u8 *ready, u32 microseconds)
{
    fd_set read;
    FD_ZERO(&read);
    int highest = -1;
    for (u32 i = 0; i < count; i++) {
        ready[i] = 0;
        if (descriptors[i] >= 0 && descriptors[i] < SIM_SOCKET_WATCH_LIMIT) {
            FD_SET(descriptors[i], &read);
            highest = descriptors[i] > highest ? descriptors[i] : highest;
        }
    }
    timeval wait { static_cast<time_t>(microseconds / 1000000), static_cast<suseconds_t>(microseconds % 1000000) };
    // With no usable descriptor highest stays -1, and select(0, ...) simply sleeps for the whole
    // time.
    int n = select(highest + 1, &read, nullptr, nullptr, &wait);
    if (n <= 0) {
        return n < 0 ? -errno : 0;
    }
    for (u32 i = 0; i < count; i++) {
        if (descriptors[i] >= 0 && descriptors[i] < SIM_SOCKET_WATCH_LIMIT && FD_ISSET(descriptors[i], &read)) {
            ready[i] = 1;
        }
    }
    // The count is of distinct descriptors: one listed twice sets both ready marks but counts
    // once.
    return n;
}

u32 SIM_Socket_ListInterfaces(SimInterface *interfaces, u32 capacity)
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        return 0;
    }
    u32 count = 0;
    // One record is made for each IPv4 address, so an interface with two addresses appears twice.
    // Entries beyond the capacity are dropped without notice.
    for (ifaddrs *entry = list; entry != nullptr && count < capacity; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        SimInterface *out = &interfaces[count++];
        std::memset(out->name, 0, sizeof out->name);
        // Copying at most one byte less than the field keeps the last zero, so a long name is cut
        // but still terminated.
        std::strncpy(out->name, entry->ifa_name != nullptr ? entry->ifa_name : "", sizeof out->name - 1);
        out->address = reinterpret_cast<sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr;
    }
    freeifaddrs(list);
    return count;
}
