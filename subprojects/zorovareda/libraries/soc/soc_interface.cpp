// The socket calls: byte-order fronts over the command layer, the library's
// addresses, resolution and address text (soc.h).
#include "socl.h"

#include "cps.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "wcm.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kPlaceholderAddress = 0xC0A80145; // 192.168.1.69

// Values are in host byte order, as in the command layer, so each way in or out of the interface
// converts with ntohl or htonl. SOC_Cleanup clears own and modeBits and leaves the other fields as
// they were.
struct AddressState {
    u32 own;
    u32 firstObtained;
    u32 resolver1;
    u32 resolver2;
    u32 modeBits; // 1 automatic, 2 configured
};
AddressState sAddresses;

// The name servers of an automatic address's lease ([Online] LeaseDns), in
// network order; false when the option gives none or is not two quads.
bool LeaseNameServers(u32 *first, u32 *second)
{
    char text[SIM_ONLINE_ADDRESS_SIZE];
    std::memcpy(text, SIM_GetOptions()->onlineLeaseDns, sizeof text);
    text[sizeof text - 1] = '\0';
    char *comma = std::strchr(text, ',');
    if (comma != nullptr) {
        *comma = '\0';
    }
    *first = 0;
    *second = 0;
    if (text[0] == '\0' || CPSi_ParseDottedQuad(text, first) == 0) {
        return false;
    }
    return comma == nullptr || CPSi_ParseDottedQuad(comma + 1, second) != 0;
}

// The caller's allocator behind a size word, so that frees know the size.
void *(*sUserAllocate)(u32);
void (*sUserRelease)(void *);

// A request for 100 bytes asks the user's allocator for 108, stores the 100 in the first four
// bytes and returns the address eight bytes in. Eight rather than four keeps whatever 8-byte
// alignment the user's block had.
void *SizedAllocate(u32 size)
{
    auto *block = static_cast<u8 *>(sUserAllocate(size + 8));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &size, 4);
    return block + 8;
}

// Steps back over the eight bytes to the pointer the user's allocator gave. A null block must not
// get here, as the subtraction would make it non-null; SOCLi_Release filters null out first.
void SizedRelease(void *block, u32)
{
    sUserRelease(static_cast<u8 *>(block) - 8);
}

// Each thread's own host records and text, so a pointer handed out stays
// valid for the thread that asked.
struct HostRecord {
    SocHostEntry entry;
    char name[257];
    u32 address;
    u8 *list[2];
};
thread_local HostRecord tByName;
thread_local HostRecord tByAddress;
thread_local char tNtoA[16];

// Links the record's parts together and expects r.name to be written already. The address is taken
// in network order, since the caller reads it byte by byte through list[0]; the null in list[1]
// ends the list.
SocHostEntry *Fill(HostRecord &r, u32 address, u16 type, u16 length)
{
    r.address = address;
    r.list[0] = reinterpret_cast<u8 *>(&r.address);
    r.list[1] = nullptr;
    r.entry.name = r.name;
    r.entry.aliases = nullptr;
    r.entry.addressType = type;
    r.entry.addressLength = length;
    r.entry.addresses = r.list;
    return &r.entry;
}

u32 OwnAddress()
{
    if (sAddresses.own == 0 && (sAddresses.modeBits & 3) == 1) {
        return kPlaceholderAddress;
    }
    return sAddresses.own;
}

// Common path of the three receive calls. Locals take the sender, so from may be null, and from is
// left untouched when the read fails.
s32 Receive(s32 descriptor, void *buffer, s32 length, s32 flags, SocAddress *from)
{
    u16 port = 0;
    u32 address = 0;
    s32 result = SOCL_ReadFrom(descriptor, buffer, length, &port, &address, flags);
    if (result >= 0 && from != nullptr) {
        from->port = htons(port);
        from->address = htonl(address);
    }
    return result;
}

} // namespace

// Reads and writes: the checks of the interface, then the data paths.
s32 SOCL_ReadFrom(s32 descriptor, void *buffer, s32 length, u16 *port, u32 *address, s32 flags)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    // The shared socket has nothing to receive with.
    if (s == nullptr || s->receivePipe == nullptr || length < 0 || (buffer == nullptr && length > 0)) {
        return SOC_EINVAL;
    }
    // Either the call's flag or the socket's own mode is enough to forbid waiting. The mode is
    // read once, so a SOC_Fcntl on another thread takes effect from the next call.
    bool wait = (flags & SOC_MSG_DONTWAIT) == 0 && s->blocking.load() != 0;
    u16 f = s->flags.load();
    if ((f & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    bool stream = SOCLi_StreamLike(s);
    if (stream && ((f & SOCL_FLAG_CONNECTED) == 0 || (f & SOCL_FLAG_SHUT) != 0)) {
        return SOC_ENOTCONN;
    }
    // The connect, accept and attach commands hold this same lock while they work, as does any
    // other reader. A caller that may not wait therefore gets SOC_EWOULDBLOCK when the lock is
    // taken, even if data has arrived.
    std::unique_lock lock(s->receivePipe->lock, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return SOC_EWOULDBLOCK;
    }
    // The peek mark belongs to the socket, not to the call. It is set and cleared under the
    // receive lock so that another reader's call does not turn into a peek.
    bool peek = (flags & SOC_MSG_PEEK) != 0;
    if (peek) {
        s->peek.store(1);
    }
    s32 result;
    if (stream) {
        // The read is first tried on the calling thread. Only when that would block, and waiting
        // is allowed, does a command go to the receive pipe, whose thread waits while this one
        // sleeps on the reply.
        result = SOCLi_StreamRead(s, buffer, static_cast<u32>(length), port, address);
        if (result == SOC_EWOULDBLOCK && wait) {
            SoclCommandPacket *packet = SOCLi_AllocCommandPacket(SOCLi_ReadCallback, s, SOCL_MODE_SYNC);
            if (packet == nullptr) {
                result = SOC_EMFILE;
            } else {
                packet->buffer = static_cast<u8 *>(buffer);
                packet->length = static_cast<u32>(length);
                result = SOCLi_ExecuteCommand(s->receivePipe, packet);
            }
            // The command packet carries no sender back, so the peer comes from the stack's
            // context, which keeps the port in host order and the address in network order.
            if (result >= 0 && port != nullptr && address != nullptr) {
                *port = s->context.remotePort;
                *address = ntohl(s->context.remoteAddress);
            }
        } else if (result >= 0) {
            SOCLi_MaybeUpdateWindow(s);
        }
    } else {
        result = SOCLi_DatagramRead(s, buffer, static_cast<u32>(length), port, address, wait);
    }
    if (peek) {
        s->peek.store(0);
    }
    return result;
}

// Unlike the read, this accepts the shared socket, which has a send pipe. A null data pointer is
// allowed with length 0. Without hasAddress, the port and address are only fillers.
s32 SOCL_WriteTo(s32 descriptor, const void *data, s32 length, u16 port, u32 address, bool hasAddress, s32 flags)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr || length < 0 || (data == nullptr && length > 0)) {
        return SOC_EINVAL;
    }
    u16 f = s->flags.load();
    if ((f & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    bool stream = SOCLi_StreamLike(s);
    // Only streams need a connection here; a datagram socket may send before any bind or connect.
    if (stream && ((f & SOCL_FLAG_CONNECTED) == 0 || (f & SOCL_FLAG_SHUT) != 0)) {
        return SOC_ENOTCONN;
    }
    bool wait = (flags & SOC_MSG_DONTWAIT) == 0 && s->blocking.load() != 0;
    // Keeps one writer at a time on the socket's ring. A call that may not wait gives up when
    // another writer holds the lock.
    std::unique_lock lock(s->sendPipe->lock, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return SOC_EWOULDBLOCK;
    }
    return SOCLi_Write(s, static_cast<const u8 *>(data), static_cast<u32>(length), port, address, hasAddress, wait);
}

// Computes the poll bits of one socket, and also updates it: a stream whose connection has ended
// loses its connect flags here. The list lock is held to the end so the record cannot be freed
// meanwhile, and the data lock is taken inside it.
u16 SOCL_GetStatus(s32 descriptor)
{
    std::lock_guard list(SOCLi_ListLock());
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_POLLNVAL;
    }
    u16 status = 0;
    u16 f = s->flags.load();
    if ((f & SOCL_FLAG_CONNECT_FAILED) != 0) {
        status |= SOC_POLLERR;
    }
    bool stream = SOCLi_StreamLike(s);
    bool readable = false;
    if (!stream || (f & SOCL_FLAG_CONNECTED) != 0) {
        {
            std::lock_guard data(s->dataLock);
            // A stream is readable while the stack has received more than was consumed: 500
            // received and 500 consumed is not readable, 501 received is. A datagram socket is
            // readable when its queue has a first entry.
            readable = stream ? std::atomic_ref<u32>(s->context.receivedLength).load() > s->consumed
                              : s->oldest != nullptr;
        }
        if (readable) {
            status |= SOC_POLLRDNORM;
        }
        u32 read = s->readPosition.load();
        u32 write = s->writePosition.load();
        // Free space in the ring, with one byte kept empty so that a full ring differs from an
        // empty one. With ringSize 2145, read 0 and write 0 give 2144 free; read 10 and write 9
        // give 2145 % 2145 = 0, which is full.
        if ((read + s->ringSize - write - 1) % s->ringSize != 0) {
            status |= SOC_POLLWRNORM;
        }
    }
    if (stream) {
        // A connection that ended still counts as connected while unread data remains, so the
        // reader can drain it before SOCL_ReadFrom starts to answer SOC_ENOTCONN.
        if ((f & SOCL_FLAG_CONNECTED) != 0 && !SOCLi_Established(s) && !readable) {
            s->flags.fetch_and(static_cast<u16>(~(SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED)));
        }
        // The flags are loaded again because the step above may just have cleared them. A stream
        // that never began to connect also reports a hang-up; one whose connect failed keeps its
        // started flag and shows SOC_POLLERR instead.
        if ((s->flags.load() & (SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED)) == 0) {
            status |= SOC_POLLHUP;
        }
    }
    return status;
}

// SOC_Startup sets bit 2 in both address modes, so a connected link gives -100 while the library
// runs, and 0 before startup or after cleanup.
s32 SOCL_GetLinkStatus()
{
    if (WCM_GetPhase() != WCM_PHASE_CONNECTED) {
        return -112;
    }
    return (sAddresses.modeBits & 2) != 0 ? -100 : 0;
}

// Takes addresses in network order and hands them down in host order. A call while the library
// runs returns 0 without looking at the new configuration.
s32 SOC_Startup(const SocStartConfig *config)
{
    if (SOCL_Running()) {
        return 0;
    }
    if (config == nullptr || config->allocate == nullptr || config->release == nullptr) {
        return -1;
    }
    // Must be set before SOCL_Startup, which allocates its packets through SizedAllocate at once.
    sUserAllocate = config->allocate;
    sUserRelease = config->release;
    SoclConfig c {};
    c.automatic = config->addressMode == 1 ? 1 : 0;
    c.ownAddress = ntohl(config->ownAddress);
    c.netmask = ntohl(config->netmask);
    c.gateway = ntohl(config->gateway);
    c.resolver1 = ntohl(config->resolver1);
    c.resolver2 = ntohl(config->resolver2);
    c.allocate = SizedAllocate;
    c.release = SizedRelease;
    c.packetCount = SOCL_PACKET_COUNT;
    c.mtu = config->mtu;
    c.receiveWindow = config->receiveWindow;
    if (SOCL_Startup(&c) != 0) {
        return -1;
    }
    // The stack knows the host's address once it runs.
    sAddresses.own = CPS_GetLocalAddress();
    sAddresses.modeBits = c.automatic != 0 ? 1 | 2 : 2;
    if (c.automatic == 0) {
        // A configured address of 0 falls back to the host's address read above.
        sAddresses.own = c.ownAddress != 0 ? c.ownAddress : sAddresses.own;
        sAddresses.resolver1 = c.resolver1;
        sAddresses.resolver2 = c.resolver2;
        CPS_SetDnsServers(htonl(c.resolver1), htonl(c.resolver2));
    } else {
        u32 first = 0;
        u32 second = 0;
        // Without usable lease servers the stack's name servers are left as they are.
        if (LeaseNameServers(&first, &second)) {
            sAddresses.resolver1 = ntohl(first);
            sAddresses.resolver2 = ntohl(second);
            CPS_SetDnsServers(first, second);
        }
    }
    if (sAddresses.firstObtained == 0) {
        sAddresses.firstObtained = sAddresses.own;
    }
    return 0;
}

s32 SOC_Cleanup()
{
    if (!SOCL_Running()) {
        return 0;
    }
    if (sAddresses.firstObtained == 0) {
        sAddresses.firstObtained = sAddresses.own;
    }
    // Blocks until every socket has been closed and its threads have ended, so it can take a while
    // with connections open.
    SOCL_Cleanup();
    sAddresses.own = 0;
    sAddresses.modeBits = 0;
    return 0;
}

// Family and protocol are ignored, and each type other than SOC_SOCK_STREAM makes a datagram
// socket.
s32 SOC_Socket(s32, s32 type, s32)
{
    return SOCL_CreateSocket(type == SOC_SOCK_STREAM ? SOCL_KIND_STREAM : SOCL_KIND_DATAGRAM);
}

// Only the port is used, and a null address means port 0. A stream merely remembers the port until
// it connects or accepts.
s32 SOC_Bind(s32 s, const SocAddress *address)
{
    return SOCL_Bind(s, address != nullptr ? ntohs(address->port) : 0);
}

s32 SOC_Connect(s32 s, const SocAddress *address)
{
    if (address == nullptr) {
        return SOC_EINVAL;
    }
    return SOCL_Connect(s, ntohs(address->port), ntohl(address->address));
}

s32 SOC_Listen(s32 s, s32)
{
    return SOCL_Listen(s);
}

s32 SOC_Accept(s32 s, SocAddress *peer)
{
    u16 port = 0;
    u32 address = 0;
    s32 result = SOCL_Accept(s, &port, &address);
    if (result > 0 && peer != nullptr) {
        peer->port = htons(port);
        peer->address = htonl(address);
    }
    return result;
}

s32 SOC_Shutdown(s32 s, s32)
{
    return SOCL_Shutdown(s);
}

s32 SOC_Close(s32 s)
{
    return SOCL_Close(s);
}

// Descriptor 0 has its own answer of -1. Commands other than the two handled here return 0 and
// change nothing, and of the flags only SOC_O_NONBLOCK is looked at.
s32 SOC_Fcntl(s32 descriptor, s32 command, s32 argument)
{
    if (descriptor == 0) {
        return -1;
    }
    std::lock_guard list(SOCLi_ListLock());
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    if (command == SOC_F_GETFL) {
        return s->blocking.load() != 0 ? 0 : SOC_O_NONBLOCK;
    }
    if (command == SOC_F_SETFL) {
        s->blocking.store((argument & SOC_O_NONBLOCK) != 0 ? 0 : 1);
    }
    return 0;
}

// Scans all entries, then sleeps and scans again until one reports something or the time is spent.
// A timeout of -1 waits without end, and 0 scans once.
s32 SOC_Poll(SocPollEntry *entries, u32 count, s64 timeout)
{
    if (entries == nullptr && count != 0) {
        return SOC_EINVAL;
    }
    s64 remaining = timeout;
    for (;;) {
        s32 ready = 0;
        for (u32 i = 0; i < count; i++) {
            u16 status = SOCL_GetStatus(entries[i].descriptor);
            // Bits within 0xE0 are reported even if the caller did not ask for them, so an entry
            // with events 0 can still count as ready.
            entries[i].reported = static_cast<u16>((entries[i].events | 0xE0) & status);
            if (entries[i].reported != 0) {
                ready++;
            }
        }
        if (ready > 0 || (timeout != -1 && remaining <= 0)) {
            return ready;
        }
        OS_Sleep(1);
        // Each sleep costs 523 of the timeout's units: a timeout of 1000 goes to 477 and then to
        // -46, which makes three scans and two sleeps before 0 is returned.
        remaining -= 523;
    }
}

s32 SOC_GetSockName(s32 descriptor, SocAddress *out)
{
    if (descriptor == 0) {
        return SOC_ENETRESET;
    }
    u16 port = 0;
    {
        std::lock_guard list(SOCLi_ListLock());
        SoclSocket *s = SOCLi_SocketFromId(descriptor);
        if (s == nullptr) {
            return SOC_EINVAL;
        }
        // For a socket bound or connected with port 0, this is the port the stack picked, stored
        // by ConnectCommand.
        port = s->localPort;
    }
    if (out == nullptr) {
        return SOC_EINVAL;
    }
    u32 own = sAddresses.own;
    out->length = 8;
    out->family = SOC_AF_INET;
    // Without an own address the port is reported as 0 too, even when the socket has one.
    out->port = own != 0 ? htons(port) : 0;
    out->address = htonl(own);
    return 0;
}

s32 SOC_Read(s32 s, void *buffer, s32 length)
{
    return Receive(s, buffer, length, 0, nullptr);
}

s32 SOC_Recv(s32 s, void *buffer, s32 length, s32 flags)
{
    return Receive(s, buffer, length, flags, nullptr);
}

s32 SOC_RecvFrom(s32 s, void *buffer, s32 length, s32 flags, SocAddress *from)
{
    return Receive(s, buffer, length, flags, from);
}

s32 SOC_Write(s32 s, const void *data, s32 length)
{
    return SOCL_WriteTo(s, data, length, 0, 0, false, 0);
}

s32 SOC_Send(s32 s, const void *data, s32 length, s32 flags)
{
    return SOCL_WriteTo(s, data, length, 0, 0, false, flags);
}

s32 SOC_SendTo(s32 s, const void *data, s32 length, s32 flags, const SocAddress *to)
{
    if (to == nullptr) {
        return SOCL_WriteTo(s, data, length, 0, 0, false, flags);
    }
    return SOCL_WriteTo(s, data, length, ntohs(to->port), ntohl(to->address), true, flags);
}

u32 SOC_GetHostId()
{
    return htonl(OwnAddress());
}

// Takes both servers in network order, the order the stack wants, and keeps a host-order copy. A
// later SOC_Startup can replace them.
void SOC_SetResolver(u32 first, u32 second)
{
    sAddresses.resolver1 = ntohl(first);
    sAddresses.resolver2 = ntohl(second);
    CPS_SetDnsServers(first, second);
}

// Resolves on the calling thread by lending it a temporary stack socket. It returns null while the
// library is stopped, because the work block then cannot be allocated. A failed lookup also
// empties the name in this thread's earlier result.
SocHostEntry *SOC_GetHostByName(const char *name)
{
    tByName.name[0] = '\0';
    if (name == nullptr) {
        return nullptr;
    }
    auto *work = static_cast<u8 *>(SOCLi_Allocate(4048));
    if (work == nullptr) {
        return nullptr;
    }
    CpsSocket temporary {};
    temporary.receiveBuffer = work;
    temporary.receiveCapacity = 2920;
    // One block serves both directions: 2920 bytes to receive and 1126 to send make 4046 of the
    // 4048.
    temporary.sendBuffer = work + 2920;
    temporary.sendCapacity = 1126;
    OsThread *self = OS_GetCurrentThread();
    void *saved = self->socket;
    CPS_SocAttach(&temporary);
    CPS_SocReset();
    u32 address = CPS_ResolveHost(name);
    CPS_SocUnbindHost();
    // The thread's former socket goes back before the work block is released and temporary leaves
    // scope, so the thread is not left pointing at either.
    OS_SetThreadSocket(self, saved);
    SOCLi_Release(work);
    if (address == 0) {
        return nullptr;
    }
    std::snprintf(tByName.name, sizeof tByName.name, "%s", name);
    return Fill(tByName, address, 2, 4);
}

SocHostEntry *SOC_GetHostByAddr(const void *address, s32 length, s32 type)
{
    if (address == nullptr) {
        return nullptr;
    }
    u32 value;
    std::memcpy(&value, address, 4);
    SOC_InetNtoP(SOC_AF_INET, &value, tByAddress.name, 16);
    return Fill(tByAddress, value, static_cast<u16>(type), static_cast<u16>(length));
}

s32 SOC_InetAtoN(const char *text, u32 *out)
{
    u32 address = 0;
    if (text == nullptr || CPSi_ParseDottedQuad(text, &address) == 0 || address == 0) {
        return 0;
    }
    if (out != nullptr) {
        *out = address;
    }
    return 1;
}

// The buffer is shared by the calls of one thread, so a second call changes the text an earlier
// one returned.
char *SOC_InetNtoA(u32 address)
{
    SOC_InetNtoP(SOC_AF_INET, &address, tNtoA, sizeof tNtoA);
    return tNtoA;
}

const char *SOC_InetNtoP(s32 family, const void *address, char *buffer, u32 size)
{
    // A buffer under 16 bytes is refused even if this address would fit, so the text is not cut.
    if (family != SOC_AF_INET || size < 16 || address == nullptr || buffer == nullptr) {
        return nullptr;
    }
    const u8 *b = static_cast<const u8 *>(address);
    std::snprintf(buffer, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return buffer;
}

// Returns 0 for success and 1 for refused text, the reverse of SOC_InetAtoN, so the two results
// must not be tested alike.
s32 SOC_InetPtoN(s32 family, const char *text, void *out)
{
    if (family != SOC_AF_INET) {
        return -5;
    }
    u32 address = 0;
    if (text == nullptr || CPSi_ParseDottedQuad(text, &address) == 0 || address == 0) {
        return 1;
    }
    if (out != nullptr) {
        std::memcpy(out, &address, 4);
    }
    return 0;
}

// The first match wins, so -6 gives "EWOULDBLOCK". A code outside the table gives an empty string,
// not null.
const char *SOC_GetErrorName(s32 code)
{
    static const struct {
        s32 code;
        const char *name;
    } kNames[] = {
        { -49, "ENOMEM" }, { -33, "EMFILE" }, { -15, "ECONNRESET" }, { -11, "ECANCELED" }, { -7, "EALREADY" },
        { -56, "ENOTCONN" }, { -39, "ENETRESET" }, { -28, "EINVAL" }, { -42, "ENOBUFS" }, { -76, "ETIMEDOUT" },
        { -6, "EWOULDBLOCK" }, { -6, "EAGAIN" }, { -26, "EINPROGRESS" }, { -30, "EISCONN" }, { -35, "EMSGSIZE" },
    };
    for (const auto &n : kNames) {
        if (n.code == code) {
            return n.name;
        }
    }
    return "";
}
