/*
 * Passes battle messages through byte rings, each message a four-byte header (kind, battler, size
 * low byte first) and its payload. Append and Receive write at one position, Peek and Advance read
 * at another, and equal positions mean empty. A message is never split: when it does not fit
 * before the end, the writer notes the old position in end and starts again at 0, and the reader
 * follows when it reaches that mark. Two borrowed flag pointers for link sending are kept here
 * too.
 */
#include "game/battle/battle_system.h"

#include <cstring>

namespace {

// A message must end by byte 4,094: byte 4,095 is never written.
constexpr u32 kWrapSlack = 5;

} // namespace

BattleRing *BattleSystem_GetQueue0(BattleSystem *system)
{
    return &system->queue0;
}

BattleRing *BattleSystem_GetQueue1(BattleSystem *system)
{
    return &system->queue1;
}

bool BattleRing_Append(BattleRing *ring, u8 kind, u8 battler, const void *payload, u16 size)
{
    const u32 total = BATTLE_RING_HEADER_SIZE + size;
    // This cap means a message at position 0 always fits, so a wrap never happens there and an end
    // mark of 0 can stand for no mark.
    if (size + kWrapSlack > BATTLE_RING_SIZE) {
        return false;
    }
    const bool empty = ring->read == ring->write;
    u32 write = ring->write;
    const u32 read = ring->read;
    s16 endMark = ring->end;
    bool behind = !empty && write < read;
    // From write 4,000 a payload of 91 still fits and leaves write at 4,095; one of 92 sets the
    // mark to 4,000 and goes to position 0.
    if (write + size + kWrapSlack > BATTLE_RING_SIZE) {
        if (behind) {
            return false; // a second wrap would write over unread messages
        }
        endMark = static_cast<s16>(write);
        behind = true;
        write = 0;
    }
    // The writer behind the reader must stay short of it, or the ring would
    // read as empty or hand over overwritten messages.
    if (behind && write + total >= read) {
        return false;
    }
    // The ring is first changed here, so a refused message leaves it as it was.
    ring->end = endMark;
    u8 *at = ring->data + write;
    at[0] = kind;
    at[1] = battler;
    at[2] = static_cast<u8>(size);
    at[3] = static_cast<u8>(size >> 8);
    // An empty payload is not touched, so it may be null.
    if (size > 0) {
        std::memcpy(at + BATTLE_RING_HEADER_SIZE, payload, size);
    }
    ring->write = static_cast<u16>(write + total);
    return true;
}

// The block already carries its headers and is copied as it stands; if it has to wrap, it moves to
// position 0 as a whole.
bool BattleRing_Receive(BattleRing *ring, const u8 *block, u32 length)
{
    if (length < BATTLE_RING_HEADER_SIZE || length >= BATTLE_RING_SIZE) {
        return false;
    }
    const bool empty = ring->read == ring->write;
    u32 write = ring->write;
    const u32 read = ring->read;
    s16 endMark = ring->end;
    bool behind = !empty && write < read;
    // The receiving side's rule: a block must end by byte 4,095.
    if (write + length > BATTLE_RING_SIZE - 1) {
        if (behind) {
            return false;
        }
        endMark = static_cast<s16>(write);
        behind = true;
        write = 0;
    }
    if (behind && write + length >= read) {
        return false;
    }
    ring->end = endMark;
    std::memcpy(ring->data + write, block, length);
    ring->write = static_cast<u16>(write + length);
    return true;
}

// The pointer leads into the ring itself. Its bytes stay put until Advance moves read, because
// writers stop short of it.
const u8 *BattleRing_Peek(BattleRing *ring)
{
    if (ring->read == ring->write) {
        return nullptr;
    }
    if (ring->end != 0 && ring->read == static_cast<u16>(ring->end)) {
        ring->read = 0;
        ring->end = 0;
        if (ring->read == ring->write) {
            return nullptr;
        }
    }
    return ring->data + ring->read;
}

void BattleRing_Advance(BattleRing *ring)
{
    // Peek comes first so that a read position on the end mark wraps before the header is read.
    const u8 *at = BattleRing_Peek(ring);
    if (at == nullptr) {
        return;
    }
    // Size bytes 0x2C and 0x01 give 300, so read moves on by 304.
    const u32 size = at[2] | (at[3] << 8);
    ring->read = static_cast<u16>(ring->read + BATTLE_RING_HEADER_SIZE + size);
}

// Only the pointer is kept, so the flag must outlive its use here; null turns the matching write
// into a no-op.
void BattleSystem_SetLinkSendFlag0(BattleSystem *system, u8 *flag)
{
    system->linkSendFlag0 = flag;
}

void BattleSystem_SetLinkSendFlag1(BattleSystem *system, u8 *flag)
{
    system->linkSendFlag1 = flag;
}

void BattleSystem_WriteLinkSendFlag0(BattleSystem *system, u8 value)
{
    if (system->linkSendFlag0 != nullptr) {
        *system->linkSendFlag0 = value;
    }
}

void BattleSystem_WriteLinkSendFlag1(BattleSystem *system, u8 value)
{
    if (system->linkSendFlag1 != nullptr) {
        *system->linkSendFlag1 = value;
    }
}
