// The command layer's start and cleanup, socket records, pipes, commands and
// the close path (socl.h).
#include "socl.h"

#include "wcm.h"

#include <arpa/inet.h>
#include <cstring>
#include <new>

namespace {

constexpr u32 kDefaultWindow = 4288;
constexpr u32 kDefaultMtu = 576;
constexpr u32 kStreamSendBuffer = 1126;
// The rings keep one byte empty, so they hold 2144 and 1770 bytes.
constexpr u32 kStreamRing = 2145;
constexpr u32 kDatagramSendBuffer = 1514;
constexpr u32 kDatagramRing = 1771;
constexpr u32 kReceivePriority = 12;
constexpr u32 kSendPriority = 13;
// An accept looks for its peer in steps this long, so that a close ends it.
constexpr u32 kAcceptStepMs = 10;

// State of the one library instance. The live and closing lists both chain through
// SoclSocket::next, so a record can be on only one of them at a time; sListLock guards both, and
// nextDescriptor with them.
struct Library {
    bool running = false;
    SoclConfig config {};
    SoclCommandPacket *packets = nullptr;
    OsMessage poolSlots[SOCL_PACKET_COUNT] {};
    OsMessageQueue pool {};
    SoclSocket *live = nullptr;
    SoclSocket *closing = nullptr;
    s32 nextDescriptor = 0;
    s32 shared = 0; // the shared socket's descriptor, 0 for none
};

Library sLibrary;
// Recursive because its holders call each other: SOCL_CloseAllStep holds it across SOCL_Close,
// which takes it and then calls SOCLi_SocketFromId, which takes it again.
std::recursive_mutex sListLock;

// The stack's link test goes by the access point's BSSID, while SOCL_GetLinkStatus goes by the
// manager's phase.
int LinkCheck()
{
    return WCM_GetApBssid() != nullptr ? 1 : 0;
}

// Need not block: the pool has SOCL_PACKET_COUNT slots, one for each packet there is, so a packet
// coming back finds room as long as it is returned once.
void ReturnPacket(SoclCommandPacket *packet)
{
    OS_SendMessage(&sLibrary.pool, packet, OS_MESSAGE_NONBLOCKING);
}

// Serves one pipe: it runs commands in queue order until it meets a null message or a command sets
// stopping. Handlers rely on running here, because the CPS_Soc calls work on the socket attached
// to the current thread.
void PipeThread(void *argument)
{
    auto *pipe = static_cast<SoclCommandPipe *>(argument);
    pipe->running.store(true);
    for (;;) {
        OsMessage message = nullptr;
        // Reads without removing; the message is taken off only after its handler returns.
        OS_ReadMessage(&pipe->queue, &message, OS_MESSAGE_BLOCKING);
        if (message == nullptr) {
            OS_ReceiveMessage(&pipe->queue, nullptr, OS_MESSAGE_NONBLOCKING);
            break;
        }
        auto *packet = static_cast<SoclCommandPacket *>(message);
        s32 result = packet->handler(packet);
        // The message stays queued while it runs, so the slots bound queued
        // plus running commands.
        OS_ReceiveMessage(&pipe->queue, nullptr, OS_MESSAGE_NONBLOCKING);
        // The record is still valid here even after CloseCommand has put it on the closing list,
        // since FreeSocket joins this thread before it releases anything.
        if (packet->socket != nullptr) {
            packet->socket->lastResult.store(result);
        }
        if (packet->reply != nullptr) {
            OS_SendMessage(packet->reply, reinterpret_cast<OsMessage>(static_cast<intptr_t>(result)),
                OS_MESSAGE_NONBLOCKING);
        }
        // Returned only after the socket and reply fields have been read, because the next owner
        // clears the packet.
        ReturnPacket(packet);
        if (pipe->stopping.load()) {
            break;
        }
    }
    OS_SetThreadSocket(OS_GetCurrentThread(), nullptr);
    // Comes last: PipeEnded takes it as the sign that the thread is done with its socket.
    pipe->running.store(false);
}

// Returns a pipe whose thread is already serving, or null without memory. The caller owns it and
// ends it with StopPipe.
SoclCommandPipe *StartPipe(u32 priority)
{
    void *block = SOCLi_Allocate(sizeof(SoclCommandPipe));
    if (block == nullptr) {
        return nullptr;
    }
    auto *pipe = new (block) SoclCommandPipe();
    std::memset(&pipe->queue, 0, sizeof pipe->queue);
    std::memset(&pipe->thread, 0, sizeof pipe->thread);
    OS_InitMessageQueue(&pipe->queue, pipe->slots, SOCL_PIPE_SLOTS);
    pipe->running.store(false);
    pipe->stopping.store(false);
    // The thread gets the upper end of the stack array, since stacks grow downwards.
    OS_CreateNamedThread(&pipe->thread, PipeThread, pipe, pipe->stack + SOCL_STACK_SIZE, SOCL_STACK_SIZE, priority,
        "SOCLi_CommandPacketHandler", "subprojects/zorovareda/libraries/soc/src/socl_create", 222);
    // Without this wait, PipeEnded could take a pipe that has not started yet for one that has
    // ended. The second test leaves the loop if the thread is already over.
    while (!pipe->running.load() && OS_IsThreadTerminated(&pipe->thread) == 0) {
        OS_Sleep(1);
    }
    return pipe;
}

// Waits for the pipe's thread (a null message has been posted to it), then
// answers every packet left in its queue with -11.
void StopPipe(SoclCommandPipe *pipe)
{
    if (pipe == nullptr) {
        return;
    }
    // Joined before draining, so that the loop below is the queue's only reader.
    OS_JoinThread(&pipe->thread);
    OsMessage message = nullptr;
    while (OS_ReceiveMessage(&pipe->queue, &message, OS_MESSAGE_NONBLOCKING) != 0) {
        // A null here is an end message the thread did not get to, for example because stopping
        // ended it first.
        if (message == nullptr) {
            continue;
        }
        auto *packet = static_cast<SoclCommandPacket *>(message);
        if (packet->reply != nullptr) {
            // A caller in a synchronous command sleeps on this reply and would not wake without
            // it.
            OS_SendMessage(packet->reply, reinterpret_cast<OsMessage>(static_cast<intptr_t>(SOC_ECANCELED)),
                OS_MESSAGE_NONBLOCKING);
        }
        ReturnPacket(packet);
    }
    // The pipe was built with placement new, so its destructor is run by hand before the block
    // goes back.
    pipe->~SoclCommandPipe();
    SOCLi_Release(pipe);
}

// A missing pipe counts as ended, which covers the shared socket without a receive pipe.
bool PipeEnded(SoclCommandPipe *pipe)
{
    return pipe == nullptr || !pipe->running.load();
}

// Walks the links rather than the records, so the head needs no special case. A record that is not
// on the list changes nothing, which lets FreeSocket try both lists.
void Unlink(SoclSocket **head, SoclSocket *s)
{
    for (SoclSocket **at = head; *at != nullptr; at = &(*at)->next) {
        if (*at == s) {
            *at = s->next;
            s->next = nullptr;
            return;
        }
    }
}


// Ends both threads, then unhooks the record from the stack and the lists, and only then releases
// its memory; any other order would leave a thread or the stack using freed buffers.
void FreeSocket(SoclSocket *s)
{
    s->flags.store(0);
    if (s->kind == SOCL_KIND_DATAGRAM) {
        SOCLi_FreeDatagrams(s);
        // A datagram socket's send thread is still serving at this point. A stream's was sent its
        // null by SOCL_Close, and the shared socket's stops through CloseCommand.
        OS_SendMessage(&s->sendPipe->queue, nullptr, OS_MESSAGE_BLOCKING);
    }
    StopPipe(s->receivePipe);
    StopPipe(s->sendPipe);
    // The context is part of the record, so the stack has to drop it before the release.
    CPS_SocForget(&s->context);
    std::lock_guard lock(sListLock);
    Unlink(&sLibrary.live, s);
    Unlink(&sLibrary.closing, s);
    SOCLi_Release(s->context.receiveBuffer);
    SOCLi_Release(s->context.sendBuffer);
    SOCLi_Release(s->ring);
    s->~SoclSocket();
    SOCLi_Release(s);
}

// Frees closed records; only those whose threads have ended when asked, so
// that socket creation never waits for a close still running.
u32 FreeClosed(bool onlyEnded)
{
    std::lock_guard lock(sListLock);
    u32 freed = 0;
    SoclSocket *s = sLibrary.closing;
    while (s != nullptr) {
        // Taken first, since FreeSocket releases the record.
        SoclSocket *next = s->next;
        // The send pipe of a datagram socket is not asked, because it gets its end message only in
        // FreeSocket. Waiting for it here would keep such records on the list for good.
        bool ended = PipeEnded(s->receivePipe) && (s->kind == SOCL_KIND_DATAGRAM || PipeEnded(s->sendPipe));
        if (!onlyEnded || ended) {
            FreeSocket(s);
            freed++;
        }
        s = next;
    }
    return freed;
}

// First command of each socket. It runs on the pipe's thread so that the stack socket is attached
// there. The created flag is set last, and until then the public calls answer -39.
s32 CreateCommand(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    CPS_SocAttach(&s->context);
    CPS_SocReset();
    if (s->kind == SOCL_KIND_SHARED) {
        // Its only pipe runs this: nothing to share, nothing to receive.
        CPS_SocSetDatagramMode();
        s->flags.fetch_or(SOCL_FLAG_CREATED);
        return 0;
    }
    // Lets the send thread act on the same stack socket that was attached to this one.
    CPS_SocShareWithThread(&s->sendPipe->thread);
    if (s->kind == SOCL_KIND_DATAGRAM) {
        CPS_SocSetDatagramMode();
        CPS_SocSetDatagramHandler(SOCLi_DatagramInput);
    }
    s->flags.fetch_or(SOCL_FLAG_CREATED);
    return 0;
}

// Does two jobs: binding a datagram socket for SOCL_Bind, and binding plus connecting a stream for
// SOCL_Connect.
s32 ConnectCommand(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    int failed = 0;
    CpsBindResult bound = CPS_BIND_DONE;
    {
        // Keeps readers out until the connection stands and the consumed count starts at 0 again.
        // The count also needs the data lock, because SOCL_GetStatus reads it without the receive
        // lock.
        std::lock_guard lock(s->receivePipe->lock);
        bound = CPS_SocBindHost(packet->localPort, packet->remotePort, htonl(packet->remoteAddress));
        {
            std::lock_guard data(s->dataLock);
            s->consumed = 0;
        }
        if (s->kind != SOCL_KIND_DATAGRAM) {
            failed = CPS_SocConnect();
        }
    }
    if (s->kind == SOCL_KIND_DATAGRAM && bound != CPS_BIND_DONE) {
        // Unbound again: the caller may bind another port.
        s->localPort = 0;
        s->flags.fetch_and(static_cast<u16>(~SOCL_FLAG_CONNECT_STARTED));
        return bound == CPS_BIND_IN_USE ? SOC_EADDRINUSE : SOC_EINVAL;
    }
    // With port 0 the stack has chosen one; it is kept here for SOC_GetSockName.
    if (s->localPort == 0) {
        s->localPort = s->context.localPort;
    }
    if (failed != 0) {
        // The started flag stays set, so a later SOCL_Connect returns the stored -76 instead of
        // trying again.
        s->flags.fetch_or(SOCL_FLAG_CONNECT_FAILED);
        return SOC_ETIMEDOUT;
    }
    s->flags.fetch_or(SOCL_FLAG_CONNECTED);
    return 0;
}

// Whether the socket an accept waits for has been closed, or the socket it
// listens on: either ends the wait.
bool AcceptCancelled(SoclSocket *s, s32 listener)
{
    // The new socket's own flag is tested first, as it needs no lock.
    if ((s->flags.load() & SOCL_FLAG_CLOSING) != 0) {
        return true;
    }
    std::lock_guard lock(sListLock);
    // A closed listener shows in one of two ways: its closing flag is set, or CloseCommand has
    // already moved it off the live list.
    SoclSocket *l = SOCLi_SocketFromId(listener);
    return l == nullptr || (l->flags.load() & SOCL_FLAG_CLOSING) != 0;
}

s32 AcceptCommand(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    int outcome = 2;
    {
        std::lock_guard lock(s->receivePipe->lock);
        // Remote port and address 0 leave the peer open.
        CPS_SocBindHost(packet->localPort, 0, 0);
        // An outcome of 1 means a 10 ms step passed without a peer, and the loop goes on unless
        // cancelled. 0 means a peer is there, and other values are failures. A close is thus
        // noticed after about one step.
        while ((outcome = CPS_SocAcceptWithin(kAcceptStepMs)) == 1) {
            if (AcceptCancelled(s, packet->listener)) {
                break;
            }
        }
        std::lock_guard data(s->dataLock);
        s->consumed = 0;
    }
    if (outcome == 1) {
        return SOC_ECANCELED;
    }
    if (outcome != 0) {
        s->flags.fetch_or(SOCL_FLAG_CONNECT_FAILED);
        return SOC_ETIMEDOUT;
    }
    u16 port = 0;
    u32 address = CPS_SocGetPeer(&port);
    s->remotePort = port;
    s->remoteAddress = ntohl(address);
    // Set after the peer has been stored, so the connected flag does not show before the peer's
    // port and address.
    s->flags.fetch_or(SOCL_FLAG_CONNECTED);
    return 0;
}

// On the socket's command thread, whose stack socket this is.
s32 SslAttachCommand(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    std::lock_guard lock(s->receivePipe->lock);
    if (packet->ssl != nullptr) {
        // The record goes in before the flag is raised, and below the flag is lowered before the
        // record is taken out. The flag is thus not up without a record behind it.
        s->context.ssl = packet->ssl;
        CPS_SocSetSslFlag(1);
        s->kind = SOCL_KIND_SECURE_STREAM;
    } else {
        s->kind = SOCL_KIND_STREAM;
        CPS_SocSetSslFlag(0);
        s->context.ssl = nullptr;
    }
    return 0;
}

// Runs on the send pipe, so it takes its turn behind the commands queued there. For a datagram
// socket there is nothing to do.
s32 ShutdownCommand(SoclCommandPacket *packet)
{
    if (SOCLi_StreamLike(packet->socket)) {
        CPS_SocShutdown();
    }
    return 0;
}

// Last command of a socket, on its receive pipe, or on the send pipe for the shared socket. It
// closes the connection and moves the record to the closing list; memory and threads are left to
// FreeSocket, since a thread cannot join itself.
s32 CloseCommand(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    if (SOCLi_StreamLike(s)) {
        // SOCL_Close has posted a null to the send queue, so this waits until the commands ahead
        // of it have run. The stack connection is closed only after that.
        OS_JoinThread(&s->sendPipe->thread);
        CPS_SocClose();
        CPS_SocReset();
    }
    CPS_SocUnbindHost();
    s->flags.fetch_and(static_cast<u16>(~(SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED)));
    // Ends the thread after this command, ahead of anything queued behind it,
    // which the freeing answers with -11.
    (s->receivePipe != nullptr ? s->receivePipe : s->sendPipe)->stopping.store(true);
    {
        // From here on SOCLi_SocketFromId no longer finds the descriptor, while FreeClosed does
        // find the record.
        std::lock_guard lock(sListLock);
        Unlink(&sLibrary.live, s);
        s->next = sLibrary.closing;
        sLibrary.closing = s;
    }
    s->flags.fetch_or(SOCL_FLAG_CLOSED);
    return 0;
}

} // namespace

// Gives null while the library is stopped, so SOCL_Startup sets running before its first
// allocation.
void *SOCLi_Allocate(u32 size)
{
    if (!sLibrary.running || sLibrary.config.allocate == nullptr) {
        return nullptr;
    }
    return sLibrary.config.allocate(size);
}

// Ignores null, which lets error paths release whatever they have. The size passed on is always 0,
// so the configured release function must not depend on it.
void SOCLi_Release(void *block)
{
    if (block != nullptr && sLibrary.config.release != nullptr) {
        sLibrary.config.release(block, 0);
    }
}

u32 SOCLi_Mtu()
{
    return sLibrary.config.mtu;
}

// Calls outside this file hold it from the descriptor lookup until they are done with the record.
std::recursive_mutex &SOCLi_ListLock()
{
    return sListLock;
}

bool SOCL_Running()
{
    return sLibrary.running;
}

const SoclConfig *SOCL_GetConfig()
{
    return sLibrary.running ? &sLibrary.config : nullptr;
}

// The configuration is copied, with defaults put in for a zero MTU or window. A second call while
// running returns 0 and changes nothing.
s32 SOCL_Startup(const SoclConfig *config)
{
    if (sLibrary.running) {
        return 0;
    }
    if (config == nullptr || config->allocate == nullptr || config->release == nullptr) {
        return -1;
    }
    OS_InitThread();
    sLibrary.config = *config;
    if (sLibrary.config.mtu == 0) {
        sLibrary.config.mtu = kDefaultMtu;
    }
    if (sLibrary.config.receiveWindow == 0) {
        sLibrary.config.receiveWindow = kDefaultWindow;
    }
    sLibrary.running = true;
    sLibrary.packets = static_cast<SoclCommandPacket *>(SOCLi_Allocate(sizeof(SoclCommandPacket) * SOCL_PACKET_COUNT));
    if (sLibrary.packets == nullptr) {
        sLibrary.running = false;
        return -1;
    }
    CpsStackConfig stack {};
    stack.allocate = config->allocate;
    // The stack's release function takes no size, so the call goes through SOCLi_Release.
    stack.release = [](void *block) { SOCLi_Release(block); };
    stack.linkCheck = LinkCheck;
    // Frames reach the stack through its own host sockets; the radio's are dropped.
    WCM_SetDataFrameHook([](const u8 *, const u8 *, const u8 *, u16) {});
    CPS_Start(&stack);
    OS_InitMessageQueue(&sLibrary.pool, sLibrary.poolSlots, SOCL_PACKET_COUNT);
    // The pool starts full by returning every packet once. This has to come before the shared
    // socket is made, as creating it takes a packet.
    for (u32 i = 0; i < SOCL_PACKET_COUNT; i++) {
        ReturnPacket(&sLibrary.packets[i]);
    }
    // Startup succeeds even if this fails; shared is then 0, a case SOCL_CloseAllStep allows for.
    s32 shared = SOCL_CreateSocket(SOCL_KIND_SHARED);
    sLibrary.shared = shared > 0 ? shared : 0;
    return 0;
}

// SOCL_MODE_ASYNC_TRY gives null when the pool is empty, while the other modes wait until a packet
// comes back. The caller fills in the rest and passes the packet to SOCLi_ExecuteCommand, which
// takes it over.
SoclCommandPacket *SOCLi_AllocCommandPacket(SoclHandler handler, SoclSocket *socket, u8 mode)
{
    OsMessage message = nullptr;
    s32 flags = mode == SOCL_MODE_ASYNC_TRY ? OS_MESSAGE_NONBLOCKING : OS_MESSAGE_BLOCKING;
    if (OS_ReceiveMessage(&sLibrary.pool, &message, flags) == 0 || message == nullptr) {
        return nullptr;
    }
    auto *packet = static_cast<SoclCommandPacket *>(message);
    // Clears what the last use left behind; a stale reply pointer would make the handler thread
    // answer the wrong queue.
    std::memset(packet, 0, sizeof *packet);
    packet->handler = handler;
    packet->socket = socket;
    packet->mode = mode;
    packet->kind = socket != nullptr ? socket->kind : 0;
    return packet;
}

// Hands the packet to the pipe, after which the caller must not touch it. Synchronous mode returns
// the handler's result. The others return 0 once the packet is queued, and the result is later
// found in lastResult. A synchronous command from the pipe's own thread would wait for itself.
s32 SOCLi_ExecuteCommand(SoclCommandPipe *pipe, SoclCommandPacket *packet)
{
    if (packet->mode == SOCL_MODE_SYNC) {
        // The handler thread still wakes the queue after its message is
        // taken: the queue outlives the call, one per calling thread.
        struct Reply {
            OsMessageQueue queue {};
            OsMessage slot = nullptr;
            Reply() { OS_InitMessageQueue(&queue, &slot, 1); }
        };
        thread_local Reply reply;
        packet->reply = &reply.queue;
        OS_SendMessage(&pipe->queue, packet, OS_MESSAGE_BLOCKING);
        OsMessage result = nullptr;
        // One slot is enough, as the calling thread has at most one synchronous command under way.
        // If the pipe ends first, StopPipe answers with -11.
        OS_ReceiveMessage(&reply.queue, &result, OS_MESSAGE_BLOCKING);
        return static_cast<s32>(reinterpret_cast<intptr_t>(result));
    }
    s32 flags = packet->mode == SOCL_MODE_ASYNC_WAIT ? OS_MESSAGE_BLOCKING : OS_MESSAGE_NONBLOCKING;
    // Fails when all 32 slots are taken and the mode does not wait. The packet then goes back to
    // the pool here, so the caller need not return it.
    if (OS_SendMessage(&pipe->queue, packet, flags) == 0) {
        ReturnPacket(packet);
        return SOC_ENOBUFS;
    }
    return 0;
}

// Builds the record, its buffers and its pipes, lists it, then has the pipe's thread run
// CreateCommand. It returns a positive descriptor or -49, which is also the answer while the
// library is stopped.
s32 SOCL_CreateSocket(u8 kind)
{
    if (!sLibrary.running) {
        return SOC_ENOMEM;
    }
    // Each closed record holds its stacks and buffers: free those whose
    // threads have ended before taking more.
    FreeClosed(true);
    void *block = SOCLi_Allocate(sizeof(SoclSocket));
    if (block == nullptr) {
        return SOC_ENOMEM;
    }
    auto *s = new (block) SoclSocket();
    s->kind = kind;
    bool shared = kind == SOCL_KIND_SHARED;
    s->blocking.store(shared ? 0 : 1);
    bool stream = kind == SOCL_KIND_STREAM;
    // With the default window a stream receives into 4288 bytes and gets a threshold of 2144. A
    // datagram socket holds one payload of 1472, and the shared socket has no receive buffer.
    u32 receiveSize = shared ? 0 : stream ? sLibrary.config.receiveWindow : SOCL_DATAGRAM_PAYLOAD;
    s->threshold = sLibrary.config.receiveWindow / 2;
    s->queueLimit = SOCL_DATAGRAM_LIMIT;
    s->context.receiveCapacity = receiveSize;
    s->context.receiveBuffer = shared ? nullptr : static_cast<u8 *>(SOCLi_Allocate(receiveSize));
    s->context.sendCapacity = stream ? kStreamSendBuffer : kDatagramSendBuffer;
    s->context.sendBuffer = static_cast<u8 *>(SOCLi_Allocate(s->context.sendCapacity));
    s->ringSize = stream ? kStreamRing : kDatagramRing;
    s->ring = static_cast<u8 *>(SOCLi_Allocate(s->ringSize));
    if ((!shared && s->context.receiveBuffer == nullptr) || s->context.sendBuffer == nullptr || s->ring == nullptr) {
        SOCLi_Release(s->context.receiveBuffer);
        SOCLi_Release(s->context.sendBuffer);
        SOCLi_Release(s->ring);
        s->~SoclSocket();
        SOCLi_Release(s);
        return SOC_ENOMEM;
    }
    s->receivePipe = shared ? nullptr : StartPipe(kReceivePriority);
    s->sendPipe = StartPipe(kSendPriority);
    if ((!shared && s->receivePipe == nullptr) || s->sendPipe == nullptr) {
        // Only pipes that did start need the null message, which ends the thread StopPipe then
        // joins.
        for (SoclCommandPipe *pipe : { s->receivePipe, s->sendPipe }) {
            if (pipe != nullptr) {
                OS_SendMessage(&pipe->queue, nullptr, OS_MESSAGE_BLOCKING);
                StopPipe(pipe);
            }
        }
        SOCLi_Release(s->context.receiveBuffer);
        SOCLi_Release(s->context.sendBuffer);
        SOCLi_Release(s->ring);
        s->~SoclSocket();
        SOCLi_Release(s);
        return SOC_ENOMEM;
    }
    {
        std::lock_guard lock(sListLock);
        do {
            // Descriptors count up and wrap from 0x7FFFFFFE to 1, skipping those still live, so
            // they stay positive. The counter is not reset by cleanup. On the first start the
            // shared socket takes 1 and the next socket gets 2.
            sLibrary.nextDescriptor = sLibrary.nextDescriptor >= 0x7FFFFFFE ? 1 : sLibrary.nextDescriptor + 1;
        } while (SOCLi_SocketFromId(sLibrary.nextDescriptor) != nullptr);
        s->descriptor = sLibrary.nextDescriptor;
        s->next = sLibrary.live;
        // The record can be found from here on, before CreateCommand has run; other calls then see
        // the missing created flag.
        sLibrary.live = s;
    }
    if (SoclCommandPacket *packet = SOCLi_AllocCommandPacket(CreateCommand, s, SOCL_MODE_SYNC)) {
        SOCLi_ExecuteCommand(shared ? s->sendPipe : s->receivePipe, packet);
    }
    return s->descriptor;
}

// Searches the live list only, so a record on the closing list is no longer reachable by its
// descriptor.
SoclSocket *SOCLi_SocketFromId(s32 descriptor)
{
    std::lock_guard lock(sListLock);
    if (descriptor <= 0) {
        return nullptr;
    }
    for (SoclSocket *s = sLibrary.live; s != nullptr; s = s->next) {
        if (s->descriptor == descriptor) {
            return s;
        }
    }
    return nullptr;
}

s32 SOCL_Bind(s32 descriptor, u16 port)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    // A bound datagram socket carries these flags too, so a second bind gets SOC_EALREADY.
    if ((flags & (SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED)) != 0) {
        return SOC_EALREADY;
    }
    if (s->kind == SOCL_KIND_SHARED) {
        return SOC_EINVAL;
    }
    s->localPort = port;
    // A stream only notes the port. The stack binds it later in ConnectCommand or AcceptCommand,
    // which is why an accepted socket can be given its listener's port.
    if (s->kind != SOCL_KIND_DATAGRAM) {
        return 0;
    }
    s->flags.fetch_or(SOCL_FLAG_CONNECT_STARTED);
    SoclCommandPacket *packet = SOCLi_AllocCommandPacket(ConnectCommand, s, SOCL_MODE_SYNC);
    if (packet == nullptr) {
        return SOC_EMFILE;
    }
    packet->localPort = port;
    // The peer of an earlier SOCL_Connect on this datagram socket, or zeros if there was none.
    packet->remotePort = s->remotePort;
    packet->remoteAddress = s->remoteAddress;
    return SOCLi_ExecuteCommand(s->receivePipe, packet);
}

// A blocking stream waits for the result. A non-blocking one gets SOC_EINPROGRESS and calls again
// to learn more: still SOC_EINPROGRESS while pending, 0 once connected, or the stored error after
// a failure.
s32 SOCL_Connect(s32 descriptor, u16 port, u32 address)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_SHUT) != 0) {
        return SOC_EINVAL;
    }
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    if (s->kind == SOCL_KIND_SHARED) {
        return SOC_EINVAL;
    }
    // Nothing is sent for a datagram socket; the peer is only noted, for SOCL_Bind to pass on.
    if (s->kind == SOCL_KIND_DATAGRAM) {
        s->remotePort = port;
        s->remoteAddress = address;
        return 0;
    }
    bool blocking = s->blocking.load() != 0;
    if ((flags & SOCL_FLAG_CONNECTED) != 0) {
        return blocking ? SOC_EISCONN : 0;
    }
    if ((flags & SOCL_FLAG_CONNECT_STARTED) != 0) {
        return (flags & SOCL_FLAG_CONNECT_FAILED) != 0 ? s->lastResult.load() : SOC_EINPROGRESS;
    }
    s->remotePort = port;
    s->remoteAddress = address;
    s->flags.fetch_or(SOCL_FLAG_CONNECT_STARTED);
    SoclCommandPacket *packet
        = SOCLi_AllocCommandPacket(ConnectCommand, s, blocking ? SOCL_MODE_SYNC : SOCL_MODE_ASYNC_TRY);
    if (packet == nullptr) {
        // Taken back so that the next call starts the connect afresh instead of reporting one that
        // was not queued.
        s->flags.fetch_and(static_cast<u16>(~SOCL_FLAG_CONNECT_STARTED));
        return blocking ? SOC_EMFILE : SOC_EINPROGRESS;
    }
    packet->localPort = s->localPort;
    packet->remotePort = port;
    packet->remoteAddress = address;
    s32 result = SOCLi_ExecuteCommand(s->receivePipe, packet);
    return blocking ? result : SOC_EINPROGRESS;
}

// The pointer itself is kept in the socket's context, so the record must outlive its use there.
// The call waits for the command, so a connect made after it returns 0 already uses the new
// setting.
s32 SOCL_AttachSsl(s32 descriptor, SslConnection *ssl)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr || (s->kind != SOCL_KIND_STREAM && s->kind != SOCL_KIND_SECURE_STREAM)) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    if ((flags & SOCL_FLAG_CONNECT_STARTED) != 0) {
        return SOC_EINVAL;
    }
    SoclCommandPacket *packet = SOCLi_AllocCommandPacket(SslAttachCommand, s, SOCL_MODE_SYNC);
    if (packet == nullptr) {
        return SOC_EMFILE;
    }
    packet->ssl = ssl;
    return SOCLi_ExecuteCommand(s->receivePipe, packet);
}

// Only checks whether the socket could accept; the stack is not told to listen until AcceptCommand
// runs. A non-blocking socket gets SOC_EWOULDBLOCK, so SOCL_Accept, which starts with this call,
// works only on blocking ones.
s32 SOCL_Listen(s32 descriptor)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    if ((flags & (SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED)) != 0 || s->kind != SOCL_KIND_STREAM) {
        return SOC_EINVAL;
    }
    return s->blocking.load() != 0 ? 0 : SOC_EWOULDBLOCK;
}

s32 SOCL_Shutdown(s32 descriptor)
{
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    if ((flags & SOCL_FLAG_CONNECTED) == 0 || (flags & SOCL_FLAG_SHUT) != 0) {
        return SOC_ENOTCONN;
    }
    // Set before the command is queued, so that new stream reads and writes are refused at once.
    s->flags.fetch_or(SOCL_FLAG_SHUT);
    bool blocking = s->blocking.load() != 0;
    if (SoclCommandPacket *packet
        = SOCLi_AllocCommandPacket(ShutdownCommand, s, blocking ? SOCL_MODE_SYNC : SOCL_MODE_ASYNC_TRY)) {
        SOCLi_ExecuteCommand(s->sendPipe, packet);
    }
    return 0;
}

// Starts the close and returns without waiting for it. A second call gets SOC_EINPROGRESS until
// CloseCommand has taken the record off the live list, and SOC_EINVAL after that.
s32 SOCL_Close(s32 descriptor)
{
    // Held throughout: a cleanup on another thread frees closed records.
    std::lock_guard lock(sListLock);
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    if ((flags & SOCL_FLAG_CLOSING) != 0) {
        return SOC_EINPROGRESS;
    }
    s->flags.fetch_or(SOCL_FLAG_CLOSING | SOCL_FLAG_SHUT);
    if (SOCLi_StreamLike(s)) {
        // CloseCommand joins the send thread, and this null is what makes that thread end, once it
        // has run what was queued before.
        OS_SendMessage(&s->sendPipe->queue, nullptr, OS_MESSAGE_BLOCKING);
    }
    // Must not be synchronous: CloseCommand takes the list lock, which this thread holds, so
    // waiting for its reply would deadlock.
    SoclCommandPacket *packet = SOCLi_AllocCommandPacket(CloseCommand, s, SOCL_MODE_ASYNC_WAIT);
    if (packet != nullptr) {
        SOCLi_ExecuteCommand(s->receivePipe != nullptr ? s->receivePipe : s->sendPipe, packet);
    }
    return 0;
}

// The listening socket only lends its port. Each call makes a new stream socket, which itself
// listens for the peer and becomes the connection. The call blocks until a peer comes, the stack
// fails or one of the two sockets is closed.
s32 SOCL_Accept(s32 descriptor, u16 *port, u32 *address)
{
    if (s32 refused = SOCL_Listen(descriptor)) {
        return refused;
    }
    u16 localPort;
    {
        std::lock_guard lock(sListLock);
        SoclSocket *listening = SOCLi_SocketFromId(descriptor);
        if (listening == nullptr) {
            return SOC_EINVAL;
        }
        localPort = listening->localPort;
    }
    s32 fresh = SOCL_CreateSocket(SOCL_KIND_STREAM);
    if (fresh < 0) {
        return fresh;
    }
    // Every way out without a peer closes the new socket again.
    s32 result = SOCL_Bind(fresh, localPort);
    SoclSocket *s = SOCLi_SocketFromId(fresh);
    // A local port of 0 means the listener was not bound to a port, so there is nothing to listen
    // on.
    if (result == 0 && (s == nullptr || s->localPort == 0)) {
        result = SOC_EINVAL;
    }
    if (result == 0) {
        s->flags.fetch_or(SOCL_FLAG_CONNECT_STARTED);
        SoclCommandPacket *packet = SOCLi_AllocCommandPacket(AcceptCommand, s, SOCL_MODE_SYNC);
        if (packet == nullptr) {
            result = SOC_EMFILE;
        } else {
            packet->localPort = s->localPort;
            packet->listener = descriptor;
            result = SOCLi_ExecuteCommand(s->receivePipe, packet);
        }
    }
    if (result != 0) {
        SOCL_Close(fresh);
        return result;
    }
    std::lock_guard lock(sListLock);
    // Looked up again under the lock, because another thread may have closed the new socket since
    // the accept ended.
    s = SOCLi_SocketFromId(fresh);
    if (port != nullptr) {
        *port = s != nullptr ? s->remotePort : 0;
    }
    if (address != nullptr) {
        *address = s != nullptr ? s->remoteAddress : 0;
    }
    return fresh;
}

s32 SOCL_GetPeerName(s32 descriptor, u16 *port, u32 *address)
{
    std::lock_guard lock(sListLock);
    SoclSocket *s = SOCLi_SocketFromId(descriptor);
    if (s == nullptr) {
        return SOC_EINVAL;
    }
    u16 flags = s->flags.load();
    if ((flags & SOCL_FLAG_CREATED) == 0) {
        return SOC_ENETRESET;
    }
    // Datagram sockets skip this check and report whatever peer their context holds.
    if (SOCLi_StreamLike(s) && ((flags & SOCL_FLAG_CONNECTED) == 0 || (flags & SOCL_FLAG_SHUT) != 0)) {
        return SOC_ENOTCONN;
    }
    if (port != nullptr) {
        *port = s->context.remotePort;
    }
    if (address != nullptr) {
        *address = ntohl(s->context.remoteAddress);
    }
    return 0;
}

const SoclConfig *SOCL_SetStaticAddresses(u32 own, u32 netmask, u32 gateway)
{
    if (!sLibrary.running) {
        return nullptr;
    }
    sLibrary.config.ownAddress = own;
    sLibrary.config.netmask = netmask;
    sLibrary.config.gateway = gateway;
    return &sLibrary.config;
}

void SOCLi_WaitLinkCallback(void *, int *linked)
{
    if (WCM_GetPhase() == WCM_PHASE_CONNECTED) {
        *linked = 1;
        return;
    }
    *linked = 0;
    // Gives up the processor for a moment, so that a caller polling for the link does not spin.
    OS_Sleep(1);
}

// Unlike the clean-out in SOCL_CreateSocket, this waits for threads that have not ended yet. It
// returns how many records were freed.
s32 SOCL_FreeClosedSockets()
{
    return static_cast<s32>(FreeClosed(false));
}

// One round of the shutdown, to be called until it returns 0. With only the shared socket left,
// one round asks it to close, a later one frees it and sets shared to 0, and the one after that
// finds nothing left, stops the stack and returns 0.
s32 SOCL_CloseAllStep()
{
    // Without a shared socket (gone, or never made) the step ends only once
    // nothing is left either: cleanup must not free what a socket still uses.
    {
        std::lock_guard lock(sListLock);
        if (sLibrary.shared == 0 && sLibrary.live == nullptr && sLibrary.closing == nullptr) {
            CPS_RequestStop();
            WCM_SetDataFrameHook(nullptr);
            return 0;
        }
    }
    // Slept without the list lock, which the pipe threads need in CloseCommand to move their
    // records.
    OS_Sleep(5);
    std::lock_guard lock(sListLock);
    for (SoclSocket *s = sLibrary.live; s != nullptr;) {
        SoclSocket *next = s->next;
        if (s->descriptor != sLibrary.shared && (s->flags.load() & SOCL_FLAG_CLOSING) == 0) {
            SOCL_Close(s->descriptor);
        }
        s = next;
    }
    SoclSocket *live = sLibrary.live;
    s32 result = SOC_EINPROGRESS;
    // True once only the shared socket is still live. The closing records are then freed, waiting
    // for their threads.
    if (live == nullptr || (live->descriptor == sLibrary.shared && live->next == nullptr)) {
        FreeClosed(false);
        result = sLibrary.closing == nullptr ? 0 : SOC_EINPROGRESS;
    }
    if (result == 0) {
        // The others are gone: the shared socket goes last.
        if (sLibrary.shared != 0) {
            SOCL_Close(sLibrary.shared);
        }
        FreeClosed(false);
        bool listed = false;
        // In the round that first closes it, the shared socket is still on the live list, because
        // its CloseCommand needs the lock held here. Its descriptor is therefore forgotten only
        // when neither list has it.
        for (SoclSocket *list : { sLibrary.live, sLibrary.closing }) {
            for (SoclSocket *s = list; s != nullptr; s = s->next) {
                listed = listed || s->descriptor == sLibrary.shared;
            }
        }
        if (!listed) {
            sLibrary.shared = 0;
        }
        result = SOC_EINPROGRESS;
    }
    // While other sockets are still live, this frees the records whose threads have ended, without
    // waiting for the rest.
    FreeClosed(true);
    return result;
}

s32 SOCL_Cleanup()
{
    if (!sLibrary.running) {
        return 0;
    }
    while (SOCL_CloseAllStep() == SOC_EINPROGRESS) {
        OS_Sleep(100);
    }
    CPS_RequestStop();
    WCM_SetDataFrameHook(nullptr);
    CPS_Stop();
    // Has to come before the configuration is cleared, since SOCLi_Release finds the release
    // function there and does nothing without one.
    SOCLi_Release(sLibrary.packets);
    sLibrary.packets = nullptr;
    sLibrary.running = false;
    sLibrary.config = {};
    sLibrary.shared = 0;
    return 0;
}

u32 SOCLi_CountLive()
{
    std::lock_guard lock(sListLock);
    u32 n = 0;
    for (SoclSocket *s = sLibrary.live; s != nullptr; s = s->next) {
        n += s->descriptor != sLibrary.shared ? 1 : 0;
    }
    return n;
}

s32 SOCLi_SharedSocket()
{
    std::lock_guard lock(sListLock);
    return sLibrary.shared;
}

u32 SOCLi_CountClosing()
{
    std::lock_guard lock(sListLock);
    u32 n = 0;
    for (SoclSocket *s = sLibrary.closing; s != nullptr; s = s->next) {
        n++;
    }
    return n;
}
