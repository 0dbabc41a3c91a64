// The sockets' data paths: direct stream reads with window updates, the
// datagram queue, and the send ring with its send commands (socl.h).
#include "socl.h"

#include "soc/cps_ssl.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace {

// Stream payload starts this many bytes into the send buffer. SOCLi_Write's limit and
// SOCLi_WriteCallback's copy both subtract or add the same offset, so they must stay in step.
constexpr u32 kStreamOffset = 54;
constexpr u32 kDatagramOffset = 42;

// Atomic because each socket's input runs under that socket's own lock, which does not protect a
// counter shared by all of them.
std::atomic<u32> sDroppedForSpace;
std::atomic<u32> sDroppedForMemory;

// The acquire load pairs with the release store in SOCLi_DatagramInput. The count is read afresh
// on each call, since it can change between two looks.
u32 ReceivedCount(SoclSocket *s)
{
    return std::atomic_ref<u32>(s->context.receivedLength).load(std::memory_order_acquire);
}

void ClearConnection(SoclSocket *s)
{
    s->flags.fetch_and(static_cast<u16>(~(SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED)));
}

u32 FreeRingSpace(SoclSocket *s)
{
    // One byte of the ring always stays unused, so equal positions mean empty and never full. With
    // a ring of 8, read 2 and write 5 leave (2 + 8 - 5 - 1) % 8 = 4 bytes; equal positions leave
    // 7. Adding ringSize first keeps the unsigned subtraction from wrapping.
    u32 read = s->readPosition.load();
    u32 write = s->writePosition.load();
    return (read + s->ringSize - write - 1) % s->ringSize;
}

// A secure stream's plaintext is the SSL client's buffered record, not the
// raw receive buffer; -1 once the connection has ended or failed.
s32 SecureAvailable(SoclSocket *s)
{
    return CPSi_SslAvailable(&s->context);
}

// How far the record being received has come.
u32 SecureProgress(SoclSocket *s)
{
    // The added one tells a record still at position 0 from no record at all, which gives 0.
    const SslConnection *ssl = s->context.ssl;
    return ssl != nullptr && ssl->record != nullptr ? ssl->recordPosition + 1 : 0;
}

// The caller must hold dataLock. A result of 0 reports the end of the stream, and the connection
// flags are cleared on the way; an open stream with nothing decoded gives SOC_EWOULDBLOCK instead.
s32 SecureRead(SoclSocket *s, void *buffer, u32 length)
{
    s32 available = SecureAvailable(s);
    if (available < 0) {
        ClearConnection(s);
        return 0;
    }
    if (available == 0) {
        return SOC_EWOULDBLOCK;
    }
    SslConnection *ssl = s->context.ssl;
    u32 n = std::min(u32(available), length);
    std::memcpy(buffer, ssl->record + ssl->recordPosition, n);
    // A peek leaves the record position alone, so the next read returns the same bytes.
    if (s->peek.load() == 0) {
        CPSi_SslConsume(n, &s->context);
    }
    return s32(n);
}

} // namespace

bool SOCLi_Established(SoclSocket *s)
{
    return std::atomic_ref<u8>(s->context.state).load(std::memory_order_acquire) == CPS_STATE_CONNECTED;
}

// Plain stream bytes are copied straight from the receive buffer, starting at consumed. With 1000
// received, 600 consumed and a 1500-byte request, it returns 400 and consumed becomes 1000. The
// buffer itself is not emptied here: that is left to SOCLi_MaybeUpdateWindow or
// SOCLi_ReadCallback.
s32 SOCLi_StreamRead(SoclSocket *s, void *buffer, u32 length, u16 *port, u32 *address)
{
    s32 result;
    if (s->kind == SOCL_KIND_SECURE_STREAM) {
        std::lock_guard data(s->dataLock);
        result = SecureRead(s, buffer, length);
        if (result == SOC_EWOULDBLOCK) {
            return result;
        }
    } else {
        std::lock_guard data(s->dataLock);
        u32 received = ReceivedCount(s);
        // Without this check the subtraction below would wrap to a huge count and the copy would
        // run past the received data.
        if (s->consumed > received) {
            ClearConnection(s);
            return SOC_EINVAL;
        }
        u32 available = received - s->consumed;
        if (available == 0) {
            // The connection state matters only when no bytes are left, so data that arrived
            // before the peer closed is still delivered before the 0 that marks the end.
            if (!SOCLi_Established(s)) {
                ClearConnection(s);
                result = 0;
            } else {
                return SOC_EWOULDBLOCK;
            }
        } else {
            u32 n = std::min(available, length);
            std::memcpy(buffer, s->context.receiveBuffer + s->consumed, n);
            if (s->peek.load() == 0) {
                s->consumed += n;
            }
            result = static_cast<s32>(n);
        }
    }
    if (port != nullptr && address != nullptr) {
        *port = s->context.remotePort;
        *address = ntohl(s->context.remoteAddress);
    }
    if (s->localPort == 0) {
        s->localPort = s->context.localPort;
    }
    return result;
}

// The lock is released before the command is issued, because SOCLi_ConsumeCallback takes it again.
// If no packet is to be had, consumed keeps its value and the next call finds the update still
// due.
void SOCLi_MaybeUpdateWindow(SoclSocket *s)
{
    bool due;
    {
        std::lock_guard data(s->dataLock);
        due = s->consumed >= s->threshold;
    }
    if (due) {
        if (SoclCommandPacket *packet = SOCLi_AllocCommandPacket(SOCLi_ConsumeCallback, s, SOCL_MODE_ASYNC_TRY)) {
            SOCLi_ExecuteCommand(s->receivePipe, packet);
        }
    }
}

s32 SOCLi_ConsumeCallback(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    std::lock_guard data(s->dataLock);
    // The count is taken now, not when the command was queued, so reads made in between are
    // included. If two commands were queued, the second finds 0 and discards nothing.
    u32 count = s->consumed;
    if (count != 0) {
        CPS_SocDiscard(count);
        s->windowUpdates++;
    }
    // Discarding and zeroing share one lock hold: consumed is an offset into the receive buffer,
    // and a reader between the two steps would start at the wrong byte.
    s->consumed = 0;
    return static_cast<s32>(count);
}

// The blocking read: it polls until there is data, the stream has ended, or the socket is reset or
// closing, then lets SOCLi_StreamRead do the copy. dataLock is never held across a sleep, so other
// users of the socket can go on.
s32 SOCLi_ReadCallback(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    for (;;) {
        u32 received = ReceivedCount(s);
        u32 consumed;
        {
            std::lock_guard data(s->dataLock);
            consumed = s->consumed;
        }
        // A close ends the wait too: its command queues behind this one, and a
        // silent peer would otherwise hold the close and the cleanup for ever.
        bool ready = received > consumed;
        bool moved = false;
        bool partial = false;
        if (s->kind == SOCL_KIND_SECURE_STREAM) {
            std::lock_guard data(s->dataLock);
            // Asking what is available can itself take in more of a record, so progress is
            // measured on both sides of the call.
            u32 before = SecureProgress(s);
            // Any nonzero value ends the wait, including -1, so that SecureRead can turn an ended
            // connection into a result of 0.
            ready = SecureAvailable(s) != 0;
            moved = SecureProgress(s) != before;
            partial = s->context.ssl != nullptr && s->context.ssl->record != nullptr;
        }
        if (ready || !SOCLi_Established(s)
            || (s->flags.load() & (SOCL_FLAG_RESET | SOCL_FLAG_CLOSING)) != 0) {
            break;
        }
        // A record arrives a receive buffer at a time: while one is coming
        // in, take the next bytes at once rather than after the idle wait.
        if (!moved) {
            OS_Sleep(partial ? 1 : 10);
        }
    }
    u16 flags = s->flags.load();
    // A reset wins over unread data, whereas a close below still hands over plain stream bytes
    // that have already arrived.
    if ((flags & SOCL_FLAG_RESET) != 0) {
        return SOC_ECONNRESET;
    }
    if ((flags & SOCL_FLAG_CLOSING) != 0 && SOCLi_Established(s)) {
        std::lock_guard data(s->dataLock);
        if (ReceivedCount(s) <= s->consumed) {
            return SOC_ENOTCONN;
        }
    }
    u16 port = 0;
    u32 address = 0;
    s32 result = SOCLi_StreamRead(s, packet->buffer, packet->length, &port, &address);
    if (result > 0) {
        std::lock_guard data(s->dataLock);
        // This already runs as a command, so it discards directly instead of queueing another.
        // With a threshold of 2000, a 600-byte read on top of 1500 consumed makes 2100: all 2100
        // are discarded and the offset restarts at 0.
        if (s->consumed >= s->threshold) {
            CPS_SocDiscard(s->consumed);
            s->windowUpdates++;
            s->consumed = 0;
        }
    }
    return result;
}

// Queues a copy of one arriving datagram, or drops it whole and counts the drop. Either way the
// receive count is preset to minus the length: for 100 bytes it holds 4294967196, and adding 100
// wraps it to 0.
void SOCLi_DatagramInput(u8 *data, u32 length, CpsSocket *context)
{
    // The context is the record's first member.
    auto *s = reinterpret_cast<SoclSocket *>(context);
    {
        std::lock_guard lock(s->dataLock);
        // The limit counts payload bytes only, not the entry headers, and may be reached exactly:
        // with 3000 of 4000 queued, 1000 more fit and 1001 do not.
        if (s->queuedBytes + length > s->queueLimit) {
            sDroppedForSpace.fetch_add(1);
        } else if (auto *entry = static_cast<SoclDatagram *>(SOCLi_Allocate(sizeof(SoclDatagram) + length))) {
            entry->next = nullptr;
            entry->length = static_cast<u16>(length);
            entry->sourcePort = context->sourcePort;
            entry->sourceAddress = ntohl(context->sourceAddress);
            std::memcpy(entry->data, data, length);
            (s->newest != nullptr ? s->newest->next : s->oldest) = entry;
            s->newest = entry;
            s->queuedBytes += length;
        } else {
            sDroppedForMemory.fetch_add(1);
        }
        // The datagram now lives in the queue: empty the receive buffer. The
        // stack adds this datagram's length once the hook returns.
        std::atomic_ref<u32>(context->receivedLength).store(0u - length, std::memory_order_release);
    }
    if (s->localPort == 0) {
        s->localPort = context->localPort;
    }
}

// Returns the datagram's full length even when the buffer is shorter: a 500-byte datagram read
// into 200 bytes copies 200 and returns 500. Unless peeking, the uncopied rest is lost with the
// entry.
s32 SOCLi_DatagramRead(SoclSocket *s, void *buffer, u32 length, u16 *port, u32 *address, bool wait)
{
    for (;;) {
        {
            std::lock_guard lock(s->dataLock);
            if (SoclDatagram *entry = s->oldest) {
                u32 n = std::min<u32>(entry->length, length);
                std::memcpy(buffer, entry->data, n);
                if (port != nullptr) {
                    *port = entry->sourcePort;
                }
                if (address != nullptr) {
                    *address = entry->sourceAddress;
                }
                s32 result = entry->length;
                if (s->peek.load() == 0) {
                    s->oldest = entry->next;
                    // With the last entry gone, newest must be cleared too, or the next arrival
                    // would be linked onto released memory.
                    if (s->oldest == nullptr) {
                        s->newest = nullptr;
                    }
                    s->queuedBytes -= entry->length;
                    SOCLi_Release(entry);
                }
                return result;
            }
        }
        if (!wait) {
            return SOC_EWOULDBLOCK;
        }
        // Flags are looked at only when the queue is empty, so datagrams already queued can still
        // be read while the socket closes.
        u16 flags = s->flags.load();
        if ((flags & SOCL_FLAG_CREATED) == 0 || (flags & SOCL_FLAG_CLOSING) != 0) {
            return SOC_ENOTCONN;
        }
        OS_Sleep(1);
    }
}

u32 SOCLi_QueuedBytes(SoclSocket *s)
{
    std::lock_guard lock(s->dataLock);
    return s->queuedBytes;
}

void SOCLi_FreeDatagrams(SoclSocket *s)
{
    std::lock_guard lock(s->dataLock);
    // The next pointer is saved in oldest before the entry that holds it is released.
    while (SoclDatagram *entry = s->oldest) {
        s->oldest = entry->next;
        SOCLi_Release(entry);
    }
    s->newest = nullptr;
    s->queuedBytes = 0;
}

// Sends the ring bytes described by one packet, copying them through the send buffer because they
// may lie in two pieces. If a send fails, the result is the error, even if earlier chunks went
// out.
s32 SOCLi_WriteCallback(SoclCommandPacket *packet)
{
    SoclSocket *s = packet->socket;
    bool stream = SOCLi_StreamLike(s);
    s32 result = 0;
    if (stream && (s->flags.load() & SOCL_FLAG_CONNECTED) == 0) {
        result = SOC_ETIMEDOUT;
    } else {
        if (packet->hasAddress) {
            CPS_SocBindHost(packet->localPort, packet->remotePort, htonl(packet->remoteAddress));
        }
        u32 offset = stream ? kStreamOffset : kDatagramOffset;
        u32 room = s->context.sendCapacity - offset;
        if (stream) {
            u32 segment = SOCLi_Mtu() - 40;
            // Rounds the chunk down to whole pairs of segments. With an MTU of 1500 a segment is
            // 1460 and a pair 2920, so a room of 8000 becomes 5840. A room smaller than one pair
            // is left as it is.
            if (room >= 2 * segment) {
                room -= room % (2 * segment);
            }
        }
        const u8 *pieces[2] = { packet->first, packet->second };
        u32 lengths[2] = { packet->firstLength, packet->secondLength };
        u32 total = packet->firstLength + packet->secondLength;
        u32 piece = 0;
        u32 at = 0;
        u32 sent = 0;
        // A datagram goes whole; a stream in chunks of the room.
        while (sent < total) {
            u32 chunk = stream ? std::min(room, total - sent) : total;
            u8 *out = s->context.sendBuffer + offset;
            // The position within the pieces carries over between chunks. With pieces of 100 and
            // 50 bytes and a room of 120, the first chunk takes 100 + 20 and the second starts at
            // byte 20 of the second piece.
            for (u32 filled = 0; filled < chunk;) {
                u32 n = std::min(chunk - filled, lengths[piece] - at);
                std::memcpy(out + filled, pieces[piece] + at, n);
                filled += n;
                at += n;
                if (at == lengths[piece]) {
                    piece++;
                    at = 0;
                }
            }
            u32 accepted = CPS_SocSend(out, chunk);
            if (accepted == 0) {
                if (stream) {
                    s->flags.fetch_and(
                        static_cast<u16>(~(SOCL_FLAG_CONNECT_STARTED | SOCL_FLAG_CONNECTED | SOCL_FLAG_SHUT)));
                    s->flags.fetch_or(SOCL_FLAG_RESET);
                    CPS_SocReset();
                }
                result = SOC_ETIMEDOUT;
                break;
            }
            sent += chunk;
        }
        if (result == 0) {
            result = static_cast<s32>(sent);
        }
    }
    // Done last, since the space may be overwritten as soon as it is released, and done on failure
    // too, or the unsent bytes would fill the ring for good.
    s->readPosition.store(packet->newWrite);
    return result;
}

// Copies data into the ring and queues a send command for each portion. The result counts bytes
// queued, not bytes sent; a later send failure shows up in the socket's flags for streams. Without
// wait there is a single pass, which may take only part of a stream's data.
s32 SOCLi_Write(SoclSocket *s, const u8 *data, u32 length, u16 port, u32 address, bool hasAddress, bool wait)
{
    bool stream = SOCLi_StreamLike(s);
    u32 limit = s->context.sendCapacity - (stream ? kStreamOffset : kDatagramOffset);
    if (!stream && length > limit) {
        return SOC_EMSGSIZE;
    }
    u32 queued = 0;
    do {
        u32 remaining = length - queued;
        // A stream waits only for one buffer's worth of space, while a datagram needs room for all
        // of it because it cannot be split.
        u32 needed = stream ? std::min(remaining, limit) : remaining;
        u32 space = FreeRingSpace(s);
        while (space < needed) {
            if (!wait) {
                // Once some bytes are queued, their count is returned rather than an error, so the
                // caller knows where to resume.
                return queued != 0 ? static_cast<s32>(queued) : SOC_EWOULDBLOCK;
            }
            if ((s->flags.load() & (SOCL_FLAG_CLOSING | SOCL_FLAG_RESET)) != 0) {
                return queued != 0 ? static_cast<s32>(queued) : SOC_ENOTCONN;
            }
            OS_Sleep(1);
            space = FreeRingSpace(s);
        }
        u32 n = stream ? std::min(space, remaining) : remaining;
        SoclCommandPacket *packet = SOCLi_AllocCommandPacket(SOCLi_WriteCallback, s,
            wait ? SOCL_MODE_SYNC : SOCL_MODE_ASYNC_TRY);
        if (packet == nullptr) {
            return queued != 0 ? static_cast<s32>(queued) : SOC_EWOULDBLOCK;
        }
        packet->mode = wait ? SOCL_MODE_ASYNC_WAIT : SOCL_MODE_ASYNC_TRY;
        u32 write = s->writePosition.load();
        // Splits the copy at the ring's end. With a ring of 1000, write at 900 and 250 bytes, 100
        // go at the end, 150 at the start, and the new write position is 150.
        u32 first = std::min(n, s->ringSize - write);
        std::memcpy(s->ring + write, data + queued, first);
        std::memcpy(s->ring, data + queued + first, n - first);
        packet->first = s->ring + write;
        packet->firstLength = first;
        packet->second = n > first ? s->ring : nullptr;
        packet->secondLength = n - first;
        packet->newWrite = (write + n) % s->ringSize;
        if (!stream) {
            if (s->localPort == 0) {
                s->localPort = CPSi_PickLocalPort();
            }
            packet->localPort = s->localPort;
            packet->hasAddress = true;
            // A remembered remote address is used only when the caller gives none.
            bool given = hasAddress || s->remoteAddress == 0;
            packet->remotePort = given ? port : s->remotePort;
            packet->remoteAddress = given ? address : s->remoteAddress;
        }
        // Advanced before the command is issued, because SOCLi_WriteCallback moves readPosition up
        // to this same value. If the command is refused, the old position is restored and the
        // copied bytes count as free again.
        s->writePosition.store(packet->newWrite);
        if (SOCLi_ExecuteCommand(s->sendPipe, packet) != 0) {
            s->writePosition.store(write);
            return queued != 0 ? static_cast<s32>(queued) : SOC_EWOULDBLOCK;
        }
        queued += n;
    } while (wait && queued < length);
    return static_cast<s32>(queued);
}

u32 SOC_GetDroppedForSpace()
{
    return sDroppedForSpace.load();
}

u32 SOC_GetDroppedForMemory()
{
    return sDroppedForMemory.load();
}
