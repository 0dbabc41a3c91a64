/*
 * Moves bytes through a circular buffer with three positions: write advances as bytes are copied
 * in, committed catches up with it at a commit, and read advances as bytes are taken out. Room for
 * a write is measured between write and read, while reading sees only the stretch from read to
 * committed. A position is stored with release after the bytes are copied, and the other side
 * loads it with acquire, so it finds those bytes in place.
 */
#include "game/link/comm_ring.h"

#include "game/link/comm_command.h"

#include <cstring>

namespace {

// Equal positions give 0, which reads as empty. Past the wrap the capacity is added: with capacity
// 16, from 14 to 3 is 16 + 3 - 14 = 5.
u32 Distance(u32 from, u32 to, u32 capacity)
{
    return to >= from ? to - from : capacity + to - from;
}

} // namespace

void CommRing_Init(CommRing *ring, u8 *buffer, u16 capacity)
{
    // A reset over the same storage writes positions only: the radio's
    // thread may be reading the buffer and capacity.
    const u16 size = buffer != nullptr ? capacity : 0;
    if (ring->buffer != buffer) {
        ring->buffer = buffer;
    }
    if (ring->capacity != size) {
        ring->capacity = size;
    }
    ring->read.store(0, std::memory_order_relaxed);
    ring->committed = 0;
    ring->write.store(0, std::memory_order_release);
}

bool CommRing_HasRoom(const CommRing *ring, u32 length)
{
    const u32 capacity = ring->capacity;
    const u32 read = ring->read.load(std::memory_order_acquire);
    const u32 write = ring->write.load(std::memory_order_relaxed);
    // A length equal to the room would bring write round onto read, and a full ring would look
    // empty.
    const u32 room = write < read ? read - write : capacity + read - write;
    return capacity != 0 && length < room;
}

u32 CommRing_Write(CommRing *ring, const void *source, u32 length)
{
    const u32 capacity = ring->capacity;
    const u32 read = ring->read.load(std::memory_order_acquire);
    const u32 write = ring->write.load(std::memory_order_relaxed);
    const u32 room = write < read ? read - write : capacity + read - write;
    if (capacity == 0 || length >= room) {
        Comm_RaiseCommandError();
        return 0;
    }
    const auto *bytes = static_cast<const u8 *>(source);
    // Copies in two parts when the end is near: capacity 16, write 14 and length 5 put 2 bytes at
    // the end and 3 at the start.
    const u32 first = length < capacity - write ? length : capacity - write;
    if (bytes != nullptr) {
        std::memcpy(ring->buffer + write, bytes, first);
        std::memcpy(ring->buffer, bytes + first, length - first);
    } else {
        std::memset(ring->buffer + write, 0, first);
        std::memset(ring->buffer, 0, length - first);
    }
    ring->write.store(static_cast<u16>((write + length) % capacity), std::memory_order_release);
    return 1;
}

void CommRing_Commit(CommRing *ring)
{
    ring->committed = ring->write.load(std::memory_order_acquire);
}

u32 CommRing_GetReadable(const CommRing *ring)
{
    if (ring->capacity == 0) {
        return 0;
    }
    return Distance(ring->read.load(std::memory_order_relaxed), ring->committed, ring->capacity);
}

u32 CommRing_GetFree(const CommRing *ring)
{
    // Written but uncommitted bytes count as free here, so CommRing_HasRoom is the test for a
    // write.
    return ring->capacity - CommRing_GetReadable(ring);
}

u32 CommRing_Peek(const CommRing *ring, void *destination, u32 n)
{
    const u32 readable = CommRing_GetReadable(ring);
    const u32 count = n < readable ? n : readable;
    const u32 read = ring->read.load(std::memory_order_relaxed);
    auto *out = static_cast<u8 *>(destination);
    for (u32 i = 0; i < count; i++) {
        out[i] = ring->buffer[(read + i) % ring->capacity];
    }
    return count;
}

u32 CommRing_Read(CommRing *ring, void *destination, u32 n)
{
    const u32 count = CommRing_Peek(ring, destination, n);
    if (count != 0) {
        const u32 read = ring->read.load(std::memory_order_relaxed);
        ring->read.store(static_cast<u16>((read + count) % ring->capacity), std::memory_order_release);
    }
    return count;
}

u8 CommRing_ReadByte(CommRing *ring)
{
    // Read leaves this untouched when nothing is committed.
    u8 byte = COMM_FILLER;
    CommRing_Read(ring, &byte, 1);
    return byte;
}

u16 CommRing_GetReadPosition(const CommRing *ring)
{
    return ring->read.load(std::memory_order_relaxed);
}

void CommRing_SetReadPosition(CommRing *ring, u16 position)
{
    if (ring->capacity != 0) {
        ring->read.store(static_cast<u16>(position % ring->capacity), std::memory_order_release);
    }
}
