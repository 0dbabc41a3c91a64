/*
 * Runs the emulated socket stack on host sockets: a fixed poll table of registered sockets, one
 * receive thread that fills their buffers, and calls that mostly act on the socket attached to the
 * calling thread. CPS_Start comes first because it creates both locks; a socket is then attached,
 * reset, put in datagram mode if wanted, and bound. When bind, accept or unbind changes a
 * descriptor or a table slot, it holds threadLock, stops the receive thread, makes the change and
 * starts the thread again. Incoming bytes are appended behind those already held, and readers take
 * them from the front by peek and discard.
 */
#include "soc/cps_internal.h"
#include "soc/cps_ssl.h"

#include "os/os_thread.h"
#include "os/os_tick.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "sim/sim_socket.h"
#include "sim/sim_thread.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr u16 kFirstPort = 1024;
constexpr u16 kLastPort = 4999;
// Further ports tried after the first one is taken on the host, before the host is asked to
// choose.
constexpr u32 kHostBindTries = 64;
constexpr u32 kLoopback = 0x7F000001; // local form
constexpr u32 kMaxInterfaces = 64;

// One instance serves the whole program. Where both locks are needed, threadLock is taken first
// and tableLock inside it; the opposite order could deadlock.
struct Stack {
    CpsSocket *slots[CPS_POLL_SLOTS];
    // Number of non-null slots, changed together with them; the unbind calls restart the receive
    // thread only while it is not zero.
    u8 count;
    // The full-buffer warning of a slot was printed; cleared once it has room.
    bool warned[CPS_POLL_SLOTS];
    // Guards slot changes and the appending and discarding of buffered bytes. The receive thread
    // reads the slots without it when it collects descriptors, which works because slots change
    // only while that thread is stopped.
    SimMutex *tableLock;
    // Serialises starting and stopping the receive thread, and keeps a host descriptor from being
    // closed while a datagram is sent on it.
    SimMutex *threadLock;
    SimThread *thread;
    std::atomic<bool> stopRequest;
    // Becomes true only after the thread has gone through the table once, so it means the thread
    // is receiving, not merely created.
    std::atomic<bool> running;
    u64 random;
    void *(*allocate)(u32 size);
    void (*release)(void *pointer);
    int (*linkCheck)();
    // In host byte order, unlike the remote addresses kept in the sockets.
    u32 localAddress;
    u32 dns[2];
    // The port handed out last; the next pick starts one above it.
    u16 ephemeral;
    void *layerHook;
    u32 layerValue;
};

Stack sStack;

int AlwaysUp()
{
    return 1;
}

// Holds tableLock for a scope. Before CPS_Start there is no mutex and the guard does nothing, so
// calls such as CPSi_PollTableCount still work then.
struct TableLock {
    TableLock()
    {
        if (sStack.tableLock != nullptr) {
            SIM_LockMutex(sStack.tableLock);
        }
    }
    ~TableLock()
    {
        if (sStack.tableLock != nullptr) {
            SIM_UnlockMutex(sStack.tableLock);
        }
    }
};

bool Watched(CpsSocket *socket)
{
    // A stream is read only while connected: an unconnected or ended one
    // reports readable on every pass without anything to read.
    u8 state = CPSi_LoadState(socket);
    // Watched even with a full buffer, so that ReceiveInto gets to drop what does not fit.
    if (state == CPS_STATE_DATAGRAM) {
        return true;
    }
    // A full stream is left unwatched: its bytes wait in the host socket until a discard makes
    // room.
    return state == CPS_STATE_CONNECTED && CPSi_LoadLength(socket) < socket->receiveCapacity;
}

// Prints once per filling of the buffer. ReceiveInto clears the mark when it next finds room, and
// PollTableAdd clears it for a new occupant of the slot. The caller holds tableLock.
void WarnFull(u32 slot)
{
    if (!sStack.warned[slot]) {
        std::printf("network WARNING: no free space left in recvBuf\n");
        sStack.warned[slot] = true;
    }
}

// Runs on the receive thread with tableLock held. New data goes behind the unread bytes: with 100
// held in a buffer of 1,000, up to 900 are read to offset 100, and if 40 arrive the length becomes
// 140.
void ReceiveInto(u32 slot, CpsSocket *socket)
{
    std::printf("received event on socket %d\n", socket->hostDescriptor);
    u32 held = CPSi_LoadLength(socket);
    s32 free = static_cast<s32>(socket->receiveCapacity - held);
    u8 state = CPSi_LoadState(socket);
    if (free <= 0) {
        WarnFull(slot);
        if (state == CPS_STATE_DATAGRAM) {
            u8 drop;
            // The datagram is given up with a zero-length read. Left in the host queue, it would
            // keep the socket readable and the wait would return at once on every pass.
            SIM_Socket_Receive(socket->hostDescriptor, &drop, 0);
        }
        return;
    }
    sStack.warned[slot] = false;
    s32 n = 0;
    if (state == CPS_STATE_DATAGRAM) {
        n = SIM_Socket_ReceiveFrom(socket->hostDescriptor, socket->receiveBuffer + held, static_cast<u32>(free),
            &socket->sourceAddress, &socket->sourcePort);
    } else {
        n = SIM_Socket_Receive(socket->hostDescriptor, socket->receiveBuffer + held, static_cast<u32>(free));
    }
    // Zero bytes end a stream, but for a datagram socket they are just an empty datagram. A stream
    // read that would block is no failure either; both fall through to the next check.
    if (state != CPS_STATE_DATAGRAM && (n == 0 || (n < 0 && !SIM_Socket_WouldBlock(n)))) {
        // The peer closed or the connection failed: readers see it ended.
        CPSi_StoreState(socket, CPS_STATE_CLOSED);
        return;
    }
    if (n <= 0) {
        return;
    }
    if (state == CPS_STATE_DATAGRAM && socket->datagramHandler != nullptr) {
        // The handler sees only the new bytes, before they count as held, and it runs on the
        // receive thread with tableLock held, so a slow handler delays every other socket.
        socket->datagramHandler(socket->receiveBuffer + held, static_cast<u32>(n), socket);
    }
    // Raised last, because readers poll the length without the lock and take a non-zero value as
    // bytes ready to read.
    CPSi_StoreLength(socket, CPSi_LoadLength(socket) + static_cast<u32>(n));
}

// Each pass collects descriptors, waits for one to become readable and then reads the ready ones
// under tableLock. The stop flag is checked once per pass, so a stop may have to sit out a whole
// wait.
int ReceiveThread(void *)
{
    s32 descriptors[CPS_POLL_SLOTS];
    u8 ready[CPS_POLL_SLOTS];
    for (;;) {
        if (sStack.stopRequest.load()) {
            sStack.running.store(false);
            return 0;
        }
        // The table changes only while no receive thread runs.
        for (u32 i = 0; i < CPS_POLL_SLOTS; i++) {
            CpsSocket *socket = sStack.slots[i];
            // Empty and unwatched slots keep this value, so that index i means the same socket in
            // descriptors, ready and slots.
            descriptors[i] = CPS_NO_DESCRIPTOR;
            if (socket == nullptr) {
                continue;
            }
            if (Watched(socket)) {
                descriptors[i] = socket->hostDescriptor;
            } else if (CPSi_LoadState(socket) == CPS_STATE_CONNECTED) {
                SIM_LockMutex(sStack.tableLock);
                WarnFull(i);
                SIM_UnlockMutex(sStack.tableLock);
            }
        }
        sStack.running.store(true);
        // A timeout or a failed wait leaves nothing to read; the new pass also picks up streams
        // that have gained room since.
        if (SIM_Socket_WaitReadable(descriptors, CPS_POLL_SLOTS, ready, 1000) <= 0) {
            continue;
        }
        SIM_LockMutex(sStack.tableLock);
        for (u32 i = 0; i < CPS_POLL_SLOTS; i++) {
            if (ready[i] && sStack.slots[i] != nullptr) {
                ReceiveInto(i, sStack.slots[i]);
            }
        }
        SIM_UnlockMutex(sStack.tableLock);
    }
}

// The caller holds the thread lock.
void StopReceiveThread()
{
    if (sStack.thread != nullptr) {
        sStack.stopRequest.store(true);
        // The flag is cleared only after the thread has ended. Cleared earlier, the thread could
        // miss it and this wait would not return; left set, the next thread would exit at once.
        SIM_WaitThread(sStack.thread);
        sStack.stopRequest.store(false);
        sStack.thread = nullptr;
        sStack.running.store(false);
    }
}

// Needs the thread lock and no thread left running, since the old pointer is overwritten without a
// check.
void StartReceiveThread(const char *name)
{
    sStack.thread = SIM_CreateThread(ReceiveThread, name, nullptr);
}

// Returns true for a socket that is already registered, leaving count alone, so a rebind does not
// use up a second slot. False means the table is full.
bool PollTableAdd(CpsSocket *socket)
{
    TableLock lock;
    for (CpsSocket *slot : sStack.slots) {
        if (slot == socket) {
            return true;
        }
    }
    for (u32 i = 0; i < CPS_POLL_SLOTS; i++) {
        if (sStack.slots[i] == nullptr) {
            sStack.slots[i] = socket;
            sStack.warned[i] = false;
            sStack.count++;
            return true;
        }
    }
    return false;
}

// Finds sockets through the threads they are attached to. A socket counts only once CPS_SocReset
// has given it an owner, and the caller's own socket counts too, so a new pick avoids the port it
// still holds.
bool PortInUse(u16 port)
{
    // Under the thread list's lock: other threads exit and detach meanwhile.
    auto holds = [](const OsThread *thread, void *context) {
        const CpsSocket *socket = static_cast<const CpsSocket *>(thread->socket);
        return socket != nullptr && __atomic_load_n(&socket->owner, __ATOMIC_RELAXED) != nullptr
            && __atomic_load_n(&socket->localPort, __ATOMIC_RELAXED) == *static_cast<u16 *>(context);
    };
    return OS_AnyThread(holds, &port);
}

// Sets the address from the option if it parses, otherwise from the first interface not named lo.
// With neither, the former value stays. The interfaces are printed up to that one even when the
// option wins.
void ReadLocalAddress()
{
    u32 option = 0;
    const char *text = SIM_GetOptions()->onlineLocalAddress;
    bool overridden = text[0] != '\0' && CPSi_ParseDottedQuad(text, &option);
    if (overridden) {
        sStack.localAddress = ntohl(option);
    }
    SimInterface interfaces[kMaxInterfaces];
    u32 count = SIM_Socket_ListInterfaces(interfaces, kMaxInterfaces);
    for (u32 i = 0; i < count; i++) {
        std::printf("Interface: %s\tAddress: %d\n", interfaces[i].name, static_cast<s32>(interfaces[i].address));
        if (std::strcmp(interfaces[i].name, "lo") != 0) {
            if (!overridden) {
                sStack.localAddress = ntohl(interfaces[i].address);
            }
            break;
        }
    }
}

} // namespace

CpsSocket *CPSi_CurrentSocket()
{
    return static_cast<CpsSocket *>(OS_GetCurrentThread()->socket);
}

int CPSi_LinkUp()
{
    return sStack.linkCheck != nullptr ? sStack.linkCheck() : 1;
}

// Sends to the peer of the last bind. The thread lock is held through the send so that a bind or
// unbind on another thread cannot close the descriptor in the middle of it.
bool CPSi_SendDatagram(CpsSocket *s, const u8 *data, u32 length)
{
    if (sStack.threadLock == nullptr) {
        return false;
    }
    SIM_LockMutex(sStack.threadLock);
    const bool sent = s->hostDescriptor != CPS_NO_DESCRIPTOR
        && SIM_Socket_Send(s->hostDescriptor, data, length, s->remoteAddress, s->boundRemotePort) >= 0;
    SIM_UnlockMutex(sStack.threadLock);
    return sent;
}

int CPSi_ReceiveThreadRunning()
{
    return sStack.running.load() ? 1 : 0;
}

u32 CPSi_PollTableCount()
{
    TableLock lock;
    return sStack.count;
}

void CPS_Start(const CpsStackConfig *config)
{
    // A null config behaves like an all-zero one: seed from the tick counter, no allocator, link
    // always up.
    CpsStackConfig none {};
    if (config == nullptr) {
        config = &none;
    }
    // Kept across a stop and a new start: registered sockets outlive both.
    if (sStack.tableLock == nullptr) {
        sStack.tableLock = SIM_CreateMutex();
    }
    if (sStack.threadLock == nullptr) {
        sStack.threadLock = SIM_CreateMutex();
    }
    sStack.random = config->seed != 0 ? config->seed : OS_GetTick();
    // The allocator is taken only as a pair; with one half missing both stay null, so no block is
    // handed out that could not be given back.
    bool both = config->allocate != nullptr && config->release != nullptr;
    sStack.allocate = both ? config->allocate : nullptr;
    sStack.release = both ? config->release : nullptr;
    sStack.linkCheck = config->linkCheck != nullptr ? config->linkCheck : AlwaysUp;
    // Needs the seed set above. CPSi_Rand(3976) gives 0 to 3975, so the counter starts between
    // 1024 and 4999.
    sStack.ephemeral = static_cast<u16>(kFirstPort + CPSi_Rand(kLastPort - kFirstPort + 1));
    ReadLocalAddress();
}

int CPS_RequestStop()
{
    return 1;
}

// Stops only the receive thread. Sockets keep their table slots and host descriptors, and incoming
// data waits in the host until a thread is started again.
void CPS_Stop()
{
    CPS_RequestStop();
    if (sStack.threadLock == nullptr) {
        return;
    }
    SIM_LockMutex(sStack.threadLock);
    StopReceiveThread();
    SIM_UnlockMutex(sStack.threadLock);
}

void CPS_StoreLayerHook(void *hook)
{
    sStack.layerHook = hook;
}

void CPS_StoreLayerValue(u32 value)
{
    sStack.layerValue = value;
}

void CPS_TakeWirelessFrame(const u8 *destination, const u8 *source, const u8 *data, u16 length)
{
}

u32 CPS_GetLocalAddress()
{
    return sStack.localAddress;
}

void CPS_SetDnsServers(u32 first, u32 second)
{
    sStack.dns[0] = first;
    sStack.dns[1] = second;
}

void CPS_GetDnsServers(u32 *first, u32 *second)
{
    *first = sStack.dns[0];
    *second = sStack.dns[1];
}

// Returns null when CPS_Start was given no complete allocator pair.
void *CPS_Allocate(u32 size)
{
    return sStack.allocate != nullptr ? sStack.allocate(size) : nullptr;
}

u32 CPSi_HasAllocator()
{
    return sStack.allocate != nullptr && sStack.release != nullptr ? 1 : 0;
}

void CPS_Release(void *pointer)
{
    if (sStack.release != nullptr) {
        sStack.release(pointer);
    }
}

// Resets the descriptor without closing it, so a socket that still has a host socket must be
// unbound or forgotten before it is attached again.
void CPS_SocAttach(CpsSocket *socket)
{
    OS_SetThreadSocket(OS_GetCurrentThread(), socket);
    if (socket != nullptr) {
        socket->hostDescriptor = CPS_NO_DESCRIPTOR;
    }
}

// Gives another thread the caller's socket. Unlike CPS_SocAttach it leaves the descriptor alone,
// so a bound socket can be shared while in use.
void CPS_SocShareWithThread(OsThread *thread)
{
    if (thread != nullptr) {
        OS_SetThreadSocket(thread, CPSi_CurrentSocket());
    }
}

// Only breaks the link to this thread; the table slot and the host socket stay. CPS_SocUnbindHost
// works on the current socket and so has to come before, while CPS_SocForget takes a pointer and
// works afterwards too.
void CPS_SocDetach()
{
    OS_SetThreadSocket(OS_GetCurrentThread(), nullptr);
}

// Returns the record to a closed stream with no port and no data. The host descriptor and the
// table slot are not touched.
void CPS_SocReset()
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return;
    }
    TableLock lock;
    // Read by other threads' port picks, which hold the thread list's lock.
    __atomic_store_n(&s->owner, OS_GetCurrentThread(), __ATOMIC_RELAXED);
    CPSi_StoreState(s, CPS_STATE_CLOSED);
    s->secure = 0;
    __atomic_store_n(&s->localPort, u16 { 0 }, __ATOMIC_RELAXED);
    CPSi_StoreLength(s, 0);
    s->datagramHandler = nullptr;
}

// Has to come after CPS_SocReset, which sets the closed state, and before CPS_SocBindHost, which
// chooses the kind of host socket from the state.
void CPS_SocSetDatagramMode()
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return;
    }
    TableLock lock;
    CPSi_StoreState(s, CPS_STATE_DATAGRAM);
    CPSi_StoreLength(s, 0);
}

void CPS_SocSetDatagramHandler(CpsDatagramHandler handler)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return;
    }
    // The receive thread calls the handler under this lock, so the handler cannot change between
    // its null check and its call.
    TableLock lock;
    s->datagramHandler = handler;
}

// A non-zero flag sends pending, peek and discard through the SSL calls instead of the raw buffer.
void CPS_SocSetSslFlag(u8 flag)
{
    if (CpsSocket *s = CPSi_CurrentSocket()) {
        s->secure = flag;
    }
}

// Binds the current socket to a local port (0 lets the stack choose) and records its peer;
// remoteAddress is in network order. An unchanged binding, or a new peer for a running datagram
// socket, keeps the host socket. Otherwise the old one is closed and a new one opened, registered
// and bound while the receive thread is stopped.
CpsBindResult CPS_SocBindHost(u16 localPort, u16 remotePort, u32 remoteAddress)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr || sStack.threadLock == nullptr) {
        return CPS_BIND_FAILED;
    }
    // Replaced before the comparison below, so that repeating a bind to loopback matches the
    // address stored the first time.
    if (remoteAddress == htonl(kLoopback)) {
        remoteAddress = htonl(sStack.localAddress);
    }
    const u16 chosenPort = localPort != 0 ? localPort : CPSi_PickLocalPort();
    // The socket's send and command threads both bind and unbind it.
    SIM_LockMutex(sStack.threadLock);
    if (s->boundRemotePort == remotePort && s->boundRemoteAddress == remoteAddress && localPort != 0
        && localPort == s->localPort && s->hostDescriptor != CPS_NO_DESCRIPTOR) {
        SIM_UnlockMutex(sStack.threadLock);
        return CPS_BIND_DONE;
    }
    // A bound datagram socket sends to each peer from the same host socket:
    // reopening it would drop what other peers sent meanwhile. After a stop
    // the bind below starts the receive thread again.
    const bool keep = CPSi_LoadState(s) == CPS_STATE_DATAGRAM && s->hostDescriptor != CPS_NO_DESCRIPTOR
        && localPort != 0 && localPort == s->localPort && remotePort != 0 && sStack.running.load();
    s->remotePort = remotePort;
    s->boundRemotePort = remotePort;
    s->remoteAddress = remoteAddress;
    s->boundRemoteAddress = remoteAddress;
    if (keep) {
        SIM_UnlockMutex(sStack.threadLock);
        return CPS_BIND_DONE;
    }
    // Another connection's thread may be picking a port and reading this one.
    __atomic_store_n(&s->localPort, chosenPort, __ATOMIC_RELAXED);
    // The thread may be waiting on the old descriptor, and the table must not change under it.
    StopReceiveThread();
    if (s->hostDescriptor != CPS_NO_DESCRIPTOR) {
        std::printf("Closing socket %d\n", s->hostDescriptor);
        SIM_Socket_Close(s->hostDescriptor);
        s->hostDescriptor = CPS_NO_DESCRIPTOR;
    }
    CpsBindResult result = CPS_BIND_FAILED;
    s32 fd = SIM_Socket_Open(CPSi_LoadState(s) == CPS_STATE_DATAGRAM);
    // A socket the readiness wait cannot watch, or one the full table
    // cannot hold, would never receive: it gets no host socket at all, so
    // its connect fails instead of its reader waiting for ever.
    if (fd >= SIM_SOCKET_WATCH_LIMIT || (fd >= 0 && !PollTableAdd(s))) {
        std::printf("network Socket Error: no room to watch socket %d\n", fd);
        SIM_Socket_Close(fd);
    } else if (fd >= 0) {
        s32 error = SIM_Socket_Bind(fd, s->localPort);
        // A port the stack chose itself may be held on the host, by another
        // program whose stack walks the same range: the next one does, and
        // after those the host picks one.
        for (u32 tries = 0; error == EADDRINUSE && localPort == 0 && tries < kHostBindTries; tries++) {
            __atomic_store_n(&s->localPort, CPSi_PickLocalPort(), __ATOMIC_RELAXED);
            error = SIM_Socket_Bind(fd, s->localPort);
        }
        if (error == EADDRINUSE && localPort == 0 && SIM_Socket_Bind(fd, 0) == 0) {
            error = 0;
            // Port 0 let the host choose, so the real number is read back for later listens and
            // port checks.
            __atomic_store_n(&s->localPort, SIM_Socket_LocalPort(fd), __ATOMIC_RELAXED);
        }
        if (error != 0) {
            std::printf("network Socket Error during bind() %d. LocalPort %d\n", error, s->localPort);
            result = error == EADDRINUSE ? CPS_BIND_IN_USE : CPS_BIND_FAILED;
        } else {
            result = CPS_BIND_DONE;
            std::printf("SOC: Socket %d bind. RemotePort %d\n", fd, remotePort);
        }
        // A stream keeps its host socket all the same: a listen binds the
        // port again with reuse (past its last connection's closing wait),
        // a connect from it takes a port of the host's.
        if (error == 0 || CPSi_LoadState(s) != CPS_STATE_DATAGRAM) {
            s->hostDescriptor = fd;
        } else {
            // The socket keeps its table slot, but its descriptor stays CPS_NO_DESCRIPTOR, so the
            // receive thread has nothing to wait on for it.
            SIM_Socket_Close(fd);
        }
    }
    // Started after a failed bind as well, because the other registered sockets still need it.
    StartReceiveThread("CPS_SocThreadFunc");
    SIM_UnlockMutex(sStack.threadLock);
    return result;
}

// Waits for one peer and turns s itself from listener into the connection. Returns 0 when
// connected, 1 when the time ran out and 2 on failure. The socket must be a bound stream that is
// not connected yet; a datagram socket is refused by the state check.
int CPSi_TcpAcceptRaw(CpsSocket *s, u32 milliseconds)
{
    s32 listener = s->hostDescriptor;
    if (listener == CPS_NO_DESCRIPTOR || CPSi_LoadState(s) != CPS_STATE_CLOSED || sStack.threadLock == nullptr) {
        return 2;
    }
    if (s32 error = SIM_Socket_Listen(listener, s->localPort)) {
        std::printf("network Socket Error during listen() %d. LocalPort %d\n", error, s->localPort);
        return 2;
    }
    u32 address = 0;
    u16 port = 0;
    s32 fd;
    // Without a limit the wait goes in steps, each a fresh host wait.
    for (;;) {
        u32 step = milliseconds == CPS_WAIT_FOREVER ? 1000 : milliseconds;
        fd = SIM_Socket_Accept(listener, step, &address, &port);
        // With a time limit the first result is final. Without one, only a wait that ended with no
        // peer is repeated; a real error ends the loop.
        if (fd >= 0 || !SIM_Socket_WouldBlock(fd) || milliseconds != CPS_WAIT_FOREVER) {
            break;
        }
    }
    if (fd < 0) {
        if (!SIM_Socket_WouldBlock(fd)) {
            std::printf("network Socket Error during accept() %d\n", -fd);
            return 2;
        }
        return 1;
    }
    if (fd >= SIM_SOCKET_WATCH_LIMIT) {
        std::printf("network Socket Error: no room to watch socket %d\n", fd);
        SIM_Socket_Close(fd);
        return 2;
    }
    // The descriptor changes only while no receive thread reads the table.
    SIM_LockMutex(sStack.threadLock);
    StopReceiveThread();
    // The accepted descriptor takes the listener's place, so the port takes no further peers
    // through s. The table slot from the bind goes on serving the same record.
    SIM_Socket_Close(listener);
    s->hostDescriptor = fd;
    s->remotePort = port;
    s->boundRemotePort = port;
    s->remoteAddress = address;
    s->boundRemoteAddress = address;
    // Emptied before the state changes, so that a reader that sees the connection does not find
    // old bytes counted as its data.
    CPSi_StoreLength(s, 0);
    CPSi_StoreState(s, CPS_STATE_CONNECTED);
    StartReceiveThread("CPS_SocThreadFunc");
    SIM_UnlockMutex(sStack.threadLock);
    std::printf("SOC: Socket %d accepted. RemotePort %d\n", fd, port);
    return 0;
}

// Takes the current socket out of the table and closes its host socket. The receive thread is
// stopped first, so it is neither reading the slot nor waiting on the descriptor, and it restarts
// only if other sockets remain.
void CPS_SocUnbindHost()
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr || sStack.threadLock == nullptr) {
        return;
    }
    SIM_LockMutex(sStack.threadLock);
    StopReceiveThread();
    s->boundRemotePort = 0;
    s->boundRemoteAddress = 0;
    {
        TableLock lock;
        for (CpsSocket *&slot : sStack.slots) {
            if (slot == s) {
                // Leaves a gap instead of moving the other entries; PollTableAdd fills the first
                // gap it finds.
                slot = nullptr;
                sStack.count--;
            }
        }
    }
    s32 fd = s->hostDescriptor;
    if (fd != CPS_NO_DESCRIPTOR) {
        SIM_Socket_Close(fd);
    }
    std::printf("SOC: Socket %d unbind.\n", fd != CPS_NO_DESCRIPTOR ? fd : 0);
    s->hostDescriptor = CPS_NO_DESCRIPTOR;
    if (sStack.count != 0 && sStack.thread == nullptr) {
        StartReceiveThread("CPS_SocThread");
    }
    SIM_UnlockMutex(sStack.threadLock);
}

// Does the work of an unbind for a socket given by pointer, so the caller need not be attached to
// it. Afterwards the table no longer points to the record, but threads attached to it still do.
void CPS_SocForget(CpsSocket *socket)
{
    if (socket == nullptr || sStack.threadLock == nullptr) {
        return;
    }
    SIM_LockMutex(sStack.threadLock);
    bool held = false;
    {
        TableLock lock;
        for (CpsSocket *slot : sStack.slots) {
            held = held || slot == socket;
        }
    }
    // The receive thread is interrupted only if the socket is in the table; otherwise the other
    // sockets go on receiving undisturbed.
    if (held) {
        StopReceiveThread();
        TableLock lock;
        for (CpsSocket *&slot : sStack.slots) {
            if (slot == socket) {
                slot = nullptr;
                sStack.count--;
            }
        }
    }
    if (socket->hostDescriptor != CPS_NO_DESCRIPTOR) {
        SIM_Socket_Close(socket->hostDescriptor);
        socket->hostDescriptor = CPS_NO_DESCRIPTOR;
    }
    if (held && sStack.count != 0 && sStack.thread == nullptr) {
        StartReceiveThread("CPS_SocThread");
    }
    SIM_UnlockMutex(sStack.threadLock);
}

// Bytes still held are reported even after the peer has closed: with 20 left the result is 20, and
// only when they are discarded does it become -1. Zero means open but empty.
s32 CPS_SocPending()
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return 0;
    }
    if (s->secure) {
        return CPSi_SslAvailable(s);
    }
    if (u32 held = CPSi_LoadLength(s)) {
        return static_cast<s32>(held);
    }
    u8 state = CPSi_LoadState(s);
    return state == CPS_STATE_CONNECTED || state == CPS_STATE_DATAGRAM ? 0 : -1;
}

// Sleeps while the stream is connected and empty, checking again after each wake. It returns the
// buffer itself, not a copy, and the bytes stay until discarded; null with a count of 0 means the
// stream has ended.
u8 *CPSi_TcpReceiveRaw(CpsSocket *socket, u32 *count)
{
    if (CPSi_LoadLength(socket) == 0 && CPSi_LoadState(socket) == CPS_STATE_CONNECTED) {
        while (CPSi_LoadLength(socket) == 0 && CPSi_LoadState(socket) == CPS_STATE_CONNECTED) {
            OS_SleepThread(nullptr);
        }
    } else {
        OS_YieldThread();
    }
    *count = CPSi_LoadLength(socket);
    return *count != 0 ? socket->receiveBuffer : nullptr;
}

// Shows the held bytes without removing them. The caller must finish with the pointer before
// CPS_SocDiscard, which moves the remaining bytes to the front of the buffer.
u8 *CPS_SocPeek(u32 *count)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        *count = 0;
        return nullptr;
    }
    if (CPSi_LoadState(s) == CPS_STATE_DATAGRAM) {
        // Waits for a datagram; a reset by a thread sharing the socket ends it.
        while (CPSi_LoadLength(s) == 0 && CPSi_LoadState(s) == CPS_STATE_DATAGRAM) {
            OS_SleepThread(nullptr);
        }
        *count = CPSi_LoadLength(s);
        return *count != 0 ? s->receiveBuffer : nullptr;
    }
    if (s->secure) {
        return CPSi_SslReceive(s, count);
    }
    return CPSi_TcpReceiveRaw(s, count);
}

// Drops bytes from the front: with 100 held and a count of 30, the last 70 move to offset 0. A
// count of 100 or more empties the buffer. The lock keeps the receive thread from appending at an
// offset that is just changing.
void CPSi_TcpDiscardRaw(u32 count, CpsSocket *socket)
{
    TableLock lock;
    u32 held = CPSi_LoadLength(socket);
    if (count < held) {
        std::memmove(socket->receiveBuffer, socket->receiveBuffer + count, held - count);
        CPSi_StoreLength(socket, held - count);
    } else {
        CPSi_StoreLength(socket, 0);
    }
}

void CPS_SocDiscard(u32 count)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return;
    }
    if (s->secure) {
        CPSi_SslConsume(count, s);
    } else {
        CPSi_TcpDiscardRaw(count, s);
    }
}

// Gives the peer recorded by bind or accept, in network order, not the sender of the last
// datagram. Without a connection or datagram mode it returns 0 and leaves port unwritten.
u32 CPS_SocGetPeer(u16 *port)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s == nullptr) {
        return 0;
    }
    u8 state = CPSi_LoadState(s);
    if (state != CPS_STATE_CONNECTED && state != CPS_STATE_DATAGRAM) {
        return 0;
    }
    if (port != nullptr) {
        *port = s->remotePort;
    }
    return s->remoteAddress;
}

u16 CPSi_PickLocalPort()
{
    // Every socket's command thread binds on its own, so the walk over the
    // shared counter goes one at a time.
    static std::mutex walk;
    std::lock_guard<std::mutex> hold(walk);
    // 3,976 ports: at most that many steps find a free one; when every one
    // is held the walk gives the next port all the same.
    for (u32 tries = 0; tries <= kLastPort - kFirstPort; tries++) {
        sStack.ephemeral++;
        // The step past the end wraps: after 4999 the counter reaches 5000 and becomes 1024.
        if (sStack.ephemeral < kFirstPort || sStack.ephemeral > kLastPort) {
            sStack.ephemeral = kFirstPort;
        }
        if (!PortInUse(sStack.ephemeral)) {
            break;
        }
    }
    return sStack.ephemeral;
}

// Advances a 64-bit linear congruential state, which wraps on overflow, and uses its upper half.
// Multiplying by bound and keeping the top 32 bits scales the value to 0 up to bound - 1: a high
// of 0x80000000 with bound 3976 gives 1988. A bound of 0 returns the full 32 bits.
u32 CPSi_Rand(u32 bound)
{
    sStack.random = sStack.random * 0x5D588B656C078965ull + 0x269EC3ull;
    u32 high = static_cast<u32>(sStack.random >> 32);
    return bound == 0 ? high : static_cast<u32>((static_cast<u64>(high) * bound) >> 32);
}

// One unit is 65,536 ticks. The result is cut to 32 bits and can wrap, so compare two values by
// their unsigned difference.
u32 CPSi_CoarseTicks()
{
    return static_cast<u32>(OS_GetTick() >> 16);
}
