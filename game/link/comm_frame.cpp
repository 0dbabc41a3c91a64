/*
 * Moves command bytes between send queues, fixed-size radio frames and receive rings. Frames are
 * built from the queues or, for a relay, from the children's rings; arriving frames are checked
 * and stored in rings, and the parse functions later take whole commands out and pass them to
 * CommCmd_Dispatch. In parent mode the parent broadcasts one stream of commands; in relay mode it
 * copies each child's frame into that player's slot. Frames may arrive on the radio's thread, so
 * the layout, first-frame marks and seen set are accessed atomically there.
 */
#include "game/link/comm_frame.h"

#include <cstring>

namespace {

// A size of 0xFFFF says the size is not known yet, and the filler as command says none has begun;
// CommSys_ParseRing tests for both to find where it left off.
void ClearState(CommRecvState *state)
{
    *state = { 0, nullptr, COMM_SIZE_VARIABLE, COMM_FILLER };
}

// Each player has two rings: playerRings takes command bytes without the frame header, childRings
// takes whole frames waiting to be relayed.
void SetUpPlayerRings(CommFrames *frames, u32 netId)
{
    CommRing_Init(&frames->playerRings[netId], frames->playerStorage[netId], frames->ringSize);
    CommRing_Init(&frames->childRings[netId], frames->childStorage[netId], frames->ringSize);
}

// The layout the main thread may change between frames; receipt reads it
// on the radio's thread.
u8 Layout(const u8 &field)
{
    return std::atomic_ref<u8>(const_cast<u8 &>(field)).load(std::memory_order_acquire);
}

u32 Clamp(u32 value, u32 low, u32 high)
{
    return value < low ? low : value > high ? high : value;
}

// Writes into a ring, or raises the command error when it would overflow.
void Store(CommRing *ring, const u8 *bytes, u32 length)
{
    if (length != 0) {
        CommRing_Write(ring, bytes, length);
    }
}

// A frame that continues a command whose start was thrown away.
bool ContinuesLostCommand(CommFrames *frames, u32 netId, u8 header)
{
    // firstFrame stays 1 from a reset until a frame is accepted, and header bit 0 marks a frame
    // that starts in the middle of a command. Storing such a frame first would make the parser
    // take data bytes for a command id.
    return frames->firstFrame[netId].load(std::memory_order_relaxed) == 1 && (header & 1) != 0;
}

void Dispatch(u32 netId, CommRecvState *state, const u8 *data)
{
    const u32 command = state->command;
    CommCmd_Dispatch(netId, command, state->size, state->buffer != nullptr ? state->buffer : data);
    ClearState(state);
}

} // namespace

void LinkRandom_Seed(LinkRandom *random, u64 seed)
{
    *random = { seed, 0x5D588B656C078965ULL, 2531011ULL };
}

// Steps a linear congruential generator that wraps at 64 bits and takes the upper half.
// Multiplying by n and keeping the high word gives 0 to n - 1 without a division: for n = 10, r =
// 0x80000000 yields 5. With n = 0 the raw 32 bits are returned.
u32 LinkRandom_Next(LinkRandom *random, u32 n)
{
    random->state = random->state * random->multiplier + random->increment;
    const u32 r = static_cast<u32>(random->state >> 32);
    return n > 0 ? static_cast<u32>((static_cast<u64>(r) * n) >> 32) : r;
}

void CommFrames_Init(CommFrames *frames, CommFrameMode mode, u32 players, u32 ringSize, u32 ownFrameSize, u32 sendNodes,
    u32 broadcastNodes)
{
    CommFrames_SetLayout(frames, mode, Clamp(players, 1, COMM_LINK_IDS),
        ownFrameSize == COMM_RELAY_FRAME_SIZE ? COMM_RELAY_FRAME_SIZE : COMM_OWN_FRAME_SIZE);
    // Must be set before CommSys_ResetBuffers, which sizes the rings by it.
    frames->ringSize = static_cast<u16>(Clamp(ringSize, 8, COMM_RING_SIZE_MAX));
    CommQueue_Init(&frames->send, frames->sendNodes, Clamp(sendNodes, 1, COMM_SEND_NODES_MAX), &frames->sendRing);
    CommQueue_Init(&frames->broadcast, frames->broadcastNodes, Clamp(broadcastNodes, 1, COMM_BROADCAST_NODES_MAX),
        &frames->broadcastDataRing);
    frames->keyWord = 0;
    frames->keyTag = 0;
    frames->keyCountdown = 0;
    frames->connected = 0;
    for (std::atomic<u8> &tag : frames->receivedTags) {
        tag.store(0, std::memory_order_relaxed);
    }
    LinkRandom_Seed(&frames->random, 0);
    CommSys_ResetBuffers(frames);
}

void CommFrames_SetLayout(CommFrames *frames, u32 mode, u32 players, u32 ownFrameSize)
{
    std::atomic_ref<u8>(frames->mode).store(static_cast<u8>(mode), std::memory_order_release);
    // Every per-player ring and table holds COMM_LINK_IDS entries.
    std::atomic_ref<u8>(frames->players).store(static_cast<u8>(Clamp(players, 1, COMM_LINK_IDS)), std::memory_order_release);
    std::atomic_ref<u8>(frames->ownFrameSize).store(static_cast<u8>(ownFrameSize), std::memory_order_release);
}

void CommSys_ResetBuffers(CommFrames *frames)
{
    frames->keyEffect = 0;
    frames->effectCountdown = 0;
    frames->effectDirection = 0;
    // The storage keeps its old bytes: the positions make them unreadable,
    // and the radio's thread may be writing a frame.
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        SetUpPlayerRings(frames, id);
        frames->firstFrame[id].store(1, std::memory_order_relaxed);
        frames->receivedKeys[id].store(0, std::memory_order_relaxed);
        ClearState(&frames->recv[id]);
    }
    std::memset(frames->sendData, 0, sizeof frames->sendData);
    std::memset(frames->broadcastData, 0, sizeof frames->broadcastData);
    CommRing_Init(&frames->sendRing, frames->sendData, COMM_SEND_DATA_SIZE);
    CommRing_Init(&frames->broadcastDataRing, frames->broadcastData, COMM_BROADCAST_DATA_SIZE);
    CommRing_Init(&frames->broadcastRing, frames->broadcastStorage, static_cast<u16>(2 * frames->ringSize));
    ClearState(&frames->broadcastRecv);
    frames->ownSplit = 0;
    frames->broadcastSplit = 0;
    frames->ownCounter = 0;
    // Parent frames are refused until one arrives that does not continue a command.
    frames->waitingClean = 1;
    frames->seen.store(0, std::memory_order_relaxed);
    CommQueue_Reset(&frames->send);
    CommQueue_Reset(&frames->broadcast);
}

void CommSys_ResetPlayer(CommFrames *frames, u32 netId)
{
    if (netId >= COMM_LINK_IDS) {
        return;
    }
    // Raised before the rings are emptied, so that a continuation coming in meanwhile is refused.
    frames->firstFrame[netId].store(1, std::memory_order_release);
    SetUpPlayerRings(frames, netId);
    ClearState(&frames->recv[netId]);
}

void CommSys_BuildEmptyOwnFrame(CommFrames *frames, u8 *frame)
{
    u8 header = 0;
    if (frames->mode == COMM_MODE_PARENT) {
        CommSys_EncodeKeyHeader(frames, &header);
    }
    // Bit 1 says that no commands follow. ownSplit is left alone, so a command cut earlier still
    // gets its continuation bit from CommSys_BuildOwnFrame.
    frame[0] = static_cast<u8>(header | 2);
}

u32 CommSys_BuildOwnFrame(CommFrames *frames, u8 *frame)
{
    // Header bits: 0 continues a cut command, 1 means no commands, and in relay mode 4-7 hold a
    // running counter, so counter 17 adds 0x10.
    u8 header = frames->ownSplit != 0 ? 1 : 0;
    if (frames->mode == COMM_MODE_PARENT) {
        CommSys_EncodeKeyHeader(frames, &header);
    }
    frames->ownSplit = 0;
    if (CommQueue_IsEmpty(&frames->send)) {
        header |= 2;
        frame[0] = header;
        // A bare 2 has neither key bits nor commands, so 0 tells the caller that the frame holds
        // nothing new.
        return header == 2 ? 0 : 1;
    }
    u32 room = frames->ownFrameSize - 1u;
    if (CommQueue_Pack(&frames->send, frame + 1, &room, true) == 0) {
        // The packer ran out of room inside a command, so the next frame begins with its rest.
        frames->ownSplit = 1;
    }
    if (frames->mode == COMM_MODE_RELAY) {
        frames->ownCounter++;
        header |= static_cast<u8>((frames->ownCounter % 16) * 16);
    }
    frame[0] = header;
    return 1;
}

void CommSys_BuildBroadcastFrame(CommFrames *frames, u8 *frame)
{
    // Bytes: 0 marker, 1 continuation flag, 2 and 3 the connected set with the high byte first, 4
    // the number of command bytes, from 5 the commands. A set of 0x0103 is sent as 1, 3 and
    // rebuilt by CommSys_OnParentFrame.
    frame[0] = COMM_PARENT_MARKER;
    frame[1] = frames->broadcastSplit != 0 ? 1 : 0;
    frame[2] = static_cast<u8>(frames->connected >> 8);
    frame[3] = static_cast<u8>(frames->connected);
    u32 room = COMM_PARENT_COMMAND_BYTES;
    if (CommQueue_Pack(&frames->broadcast, frame + 5, &room, false) != 0) {
        frames->broadcastSplit = 0;
        frame[4] = static_cast<u8>(COMM_PARENT_COMMAND_BYTES - room);
    } else {
        frames->broadcastSplit = 1;
        frame[4] = COMM_PARENT_COMMAND_BYTES;
    }
}

u32 CommSys_BuildRelayFrame(CommFrames *frames, u8 *frame)
{
    const u32 slot = frames->ownFrameSize;
    u32 carried = 0;
    // The second condition ends the loop before a slot would pass the end of the frame, even with
    // more players set.
    for (u32 id = 0; id < Layout(frames->players) && (id + 1) * slot <= COMM_PARENT_FRAME_SIZE; id++) {
        u8 *bytes = frame + id * slot;
        CommRing_Commit(&frames->childRings[id]);
        if ((frames->connected & 1u << id) == 0) {
            bytes[0] = COMM_SLOT_NOT_CONNECTED;
            continue;
        }
        bytes[0] = COMM_SLOT_NOTHING_NEW;
        // Child rings hold whole frames, so a slot never gets half of one.
        if (CommRing_GetReadable(&frames->childRings[id]) >= slot) {
            CommRing_Read(&frames->childRings[id], bytes, slot);
            carried = 1;
        }
    }
    return carried;
}

void CommSys_OnParentFrame(CommFrames *frames, const u8 *data, u32 length)
{
    if (data == nullptr || length < COMM_PARENT_FRAME_SIZE) {
        return;
    }
    const bool marked = data[0] == COMM_PARENT_MARKER;
    // A marker that disagrees with the current mode means the other layout, and the frame is
    // dropped whole.
    if (marked != (Layout(frames->mode) == COMM_MODE_PARENT)) {
        return;
    }
    const u8 *rest = marked ? data + 1 : data;
    // rest[0] is the continuation flag at byte 1 of a broadcast, or the header of slot 0 in a
    // relay frame.
    if (frames->waitingClean != 0 && (rest[0] & 1) != 0) {
        return;
    }
    if (Layout(frames->mode) == COMM_MODE_PARENT) {
        const u32 count = data[4];
        // Checked before anything is changed, so a frame with a bad count leaves no trace.
        if (count > COMM_PARENT_COMMAND_BYTES) {
            return;
        }
        frames->waitingClean = 0;
        frames->seen.store(static_cast<u16>(data[2] << 8 | data[3]), std::memory_order_release);
        Store(&frames->broadcastRing, data + 5, count);
        return;
    }
    frames->waitingClean = 0;
    const u32 slot = Layout(frames->ownFrameSize);
    // Each relay frame names everybody connected: one gone leaves the count.
    u16 seen = 0;
    for (u32 id = 0; id < Layout(frames->players) && (id + 1) * slot <= COMM_PARENT_FRAME_SIZE; id++) {
        const u8 *bytes = data + id * slot;
        if (bytes[0] != COMM_SLOT_NOT_CONNECTED) {
            seen = static_cast<u16>(seen | 1u << id);
        }
        // The two markers are compared as whole bytes first; their bits are not header flags.
        if (bytes[0] == COMM_SLOT_NOT_CONNECTED || bytes[0] == COMM_SLOT_NOTHING_NEW || ContinuesLostCommand(frames, id, bytes[0])) {
            continue;
        }
        if ((bytes[0] & 2) == 0) {
            Store(&frames->playerRings[id], bytes + 1, slot - 1);
        }
        frames->firstFrame[id].store(0, std::memory_order_release);
    }
    // Stored once after the loop, so no other thread sees a half-built set.
    frames->seen.store(seen, std::memory_order_release);
}

void CommSys_OnChildFrame(CommFrames *frames, u32 netId, const u8 *data, u32 length)
{
    if (data == nullptr || netId >= COMM_LINK_IDS || netId >= Layout(frames->players) || length < Layout(frames->ownFrameSize)) {
        return;
    }
    if (ContinuesLostCommand(frames, netId, data[0])) {
        return;
    }
    frames->firstFrame[netId].store(0, std::memory_order_release);
    const bool empty = (data[0] & 2) != 0;
    if (Layout(frames->mode) == COMM_MODE_RELAY) {
        if (!empty) {
            // Kept with its header, because CommSys_BuildRelayFrame forwards the frame as it came.
            Store(&frames->childRings[netId], data, Layout(frames->ownFrameSize));
        }
        return;
    }
    // Runs for empty frames as well, since the header can carry keys without any commands.
    CommSys_DecodeKeyHeader(frames, netId, data[0]);
    if (!empty) {
        Store(&frames->playerRings[netId], data + 1, COMM_OWN_FRAME_SIZE - 1);
    }
}

void CommSys_OnPeerFrame(CommFrames *frames, u32 netId, const u8 *data, u32 length)
{
    if (data == nullptr || netId >= COMM_LINK_IDS || netId >= Layout(frames->players) || length < Layout(frames->ownFrameSize)) {
        return;
    }
    if (ContinuesLostCommand(frames, netId, data[0]) || Layout(frames->mode) != COMM_MODE_RELAY) {
        return;
    }
    if (data[0] != COMM_SLOT_NOT_CONNECTED) {
        // Only adds the player; CommSys_OnParentFrame replaces the whole set and so removes those
        // gone.
        frames->seen.fetch_or(static_cast<u16>(1u << netId), std::memory_order_acq_rel);
    }
    if (data[0] == COMM_SLOT_NOT_CONNECTED || data[0] == 2 || data[0] == COMM_SLOT_NOTHING_NEW) {
        return;
    }
    Store(&frames->playerRings[netId], data + 1, Layout(frames->ownFrameSize) - 1u);
    frames->firstFrame[netId].store(0, std::memory_order_release);
}

// Answers whether CommSys_OnParentFrame could store the frame without overflowing a ring. Null,
// short and miscounted frames yield true because they would be dropped without storing.
bool CommSys_ParentFrameFits(const CommFrames *frames, const u8 *data, u32 length)
{
    if (data == nullptr || length < COMM_PARENT_FRAME_SIZE) {
        return true;
    }
    if (Layout(frames->mode) == COMM_MODE_PARENT) {
        const u32 count = data[4];
        return count == 0 || count > COMM_PARENT_COMMAND_BYTES || CommRing_HasRoom(&frames->broadcastRing, count);
    }
    const u32 slot = Layout(frames->ownFrameSize);
    for (u32 id = 0; id < Layout(frames->players) && (id + 1) * slot <= COMM_PARENT_FRAME_SIZE; id++) {
        const u8 header = data[id * slot];
        if (header == COMM_SLOT_NOT_CONNECTED || header == COMM_SLOT_NOTHING_NEW || (header & 2) != 0) {
            continue;
        }
        if (!CommRing_HasRoom(&frames->playerRings[id], slot - 1)) {
            return false;
        }
    }
    return true;
}

bool CommSys_ChildFrameFits(const CommFrames *frames, u32 netId, const u8 *data, u32 length)
{
    if (data == nullptr || netId >= COMM_LINK_IDS || netId >= Layout(frames->players)
        || length < Layout(frames->ownFrameSize) || (data[0] & 2) != 0) {
        return true;
    }
    if (Layout(frames->mode) == COMM_MODE_RELAY) {
        // A relayed frame is stored with its header byte, so the room asked for is the whole
        // frame.
        return CommRing_HasRoom(&frames->childRings[netId], Layout(frames->ownFrameSize));
    }
    return CommRing_HasRoom(&frames->playerRings[netId], COMM_OWN_FRAME_SIZE - 1);
}

// Reads command id, size and data in turn and notes each finished step in `state`, so a command
// whose bytes are still on their way is resumed by a later call. Each ring therefore needs a state
// of its own.
void CommSys_ParseRing(CommRing *ring, u32 netId, u8 *scratch, u32 scratchSize, CommRecvState *state)
{
    while (Comm_HasError() == 0 && CommRing_GetReadable(ring) > 0) {
        // The place to go back to when data is short. It moves past the id and the size once they
        // are read, so they are not read twice.
        u16 mark = CommRing_GetReadPosition(ring);
        if (state->command == COMM_FILLER) {
            const u8 id = CommRing_ReadByte(ring);
            if (id == COMM_FILLER) {
                continue;
            }
            mark = CommRing_GetReadPosition(ring);
            state->command = id;
        }
        if (state->size == COMM_SIZE_VARIABLE) {
            u32 size = CommCmd_GetSize(state->command);
            // An id outside the tables raised the error in CommCmd_GetSize; its length is unknown,
            // so nothing after it can be read.
            if (Comm_HasError() != 0) {
                return;
            }
            if (size == COMM_SIZE_VARIABLE) {
                if (CommRing_GetReadable(ring) < 2) {
                    CommRing_SetReadPosition(ring, mark);
                    return;
                }
                // High byte first: 0x01 and 0x04 make 260.
                size = CommRing_ReadByte(ring) << 8;
                size |= CommRing_ReadByte(ring);
                mark = CommRing_GetReadPosition(ring);
                // No sender puts this much into one command.
                if (size > COMM_SIZE_MAX) {
                    Comm_RaiseCommandError();
                    return;
                }
            }
            state->size = static_cast<u16>(size);
        }
        if (CommCmd_HasBuffer(state->command) != 0) {
            if (state->buffer == nullptr) {
                state->buffer = static_cast<u8 *>(CommCmd_GetBuffer(state->command, netId, state->size));
            }
            while (state->gathered < state->size && CommRing_GetReadable(ring) > 0) {
                const u32 want = state->size - state->gathered;
                // Goes through the scratch in pieces: 600 bytes with a scratch of 264 take reads
                // of 264, 264 and 72. Without a buffer the bytes are read all the same, to reach
                // the next command.
                const u32 count = CommRing_Read(ring, scratch, want < scratchSize ? want : scratchSize);
                if (state->buffer != nullptr) {
                    std::memcpy(state->buffer + state->gathered, scratch, count);
                }
                state->gathered += count;
            }
            if (state->gathered < state->size) {
                return;
            }
            if (state->buffer == nullptr && state->size > scratchSize) {
                // Nobody gave room for it: the scratch holds only its end.
                ClearState(state);
                continue;
            }
        } else {
            // Without a buffer the whole command must fit the scratch; a
            // bigger one could never be read.
            if (state->size > scratchSize || state->size >= ring->capacity) {
                Comm_RaiseCommandError();
                return;
            }
            if (CommRing_GetReadable(ring) < state->size) {
                // No data is taken: with 50 of 104 bytes present, all 50 stay in the ring, and the
                // state keeps id and size.
                CommRing_SetReadPosition(ring, mark);
                return;
            }
            CommRing_Read(ring, scratch, state->size);
        }
        // What follows a sync point waits for the next update; what follows a
        // mode confirmation may already be of the new layout.
        const bool stop = state->command == COMM_CMD_SYNC_REACHED || state->command == COMM_CMD_MODE_CONFIRM;
        // `stop` is worked out before this call because Dispatch clears the command in the state.
        Dispatch(netId, state, scratch);
        if (stop) {
            return;
        }
    }
}

void CommSys_ParseBroadcast(CommFrames *frames)
{
    CommRing_Commit(&frames->broadcastRing);
    if (CommRing_GetReadable(&frames->broadcastRing) > 0) {
        CommSys_ParseRing(&frames->broadcastRing, 0, frames->scratch, frames->ringSize, &frames->broadcastRecv);
    }
}

void CommSys_ParsePlayers(CommFrames *frames)
{
    for (u32 id = 0; id < Layout(frames->players); id++) {
        CommRing_Commit(&frames->playerRings[id]);
        if (CommRing_GetReadable(&frames->playerRings[id]) > 0) {
            // Each ring has its own receive state, but the scratch is shared, so rings are parsed
            // one after another. After an error the remaining rings are left unread, since
            // CommSys_ParseRing tests for it first.
            CommSys_ParseRing(&frames->playerRings[id], id, frames->scratch, frames->ringSize, &frames->recv[id]);
        }
    }
}
