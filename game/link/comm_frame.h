#pragma once
// The frames linked players exchange every frame, and the cutting of the
// bytes received from each sender back into commands.
//
// Own frame (every player): byte 0 the header (bit 0 continuation, bit 1
// empty; parent mode: bit 4 a direction key, bits 2-3 the direction, bits
// 5-7 the key tag; relay mode: bits 4-7 the own frame counter), then the
// command bytes: 12 bytes, or 38 in relay mode for at most four children.
// Parent frame (192 bytes), parent mode: 11, the continuation bit, the
// connected bitmap (high byte first), the count of command bytes (at most
// 187), the command bytes. Relay mode: one slot per player holding a copy
// of its last own frame, or 14 (nothing new) or 0xFF (not connected).
//
// Frames come from peers and are checked here, once: a frame shorter than
// its layout, a count above 187, a link id above 7 are dropped; an id
// outside the tables or bytes that would overflow a ring raise the command
// error, after which nothing more is parsed.
//
// Sources: comm_frame.cpp; the key bits are in comm_keys.cpp (comm_keys.h).
#include "game/link/comm_command.h"
#include "game/link/comm_queue.h"
#include "game/link/comm_ring.h"
#include "zul/types.h"

#include <atomic>

inline constexpr u32 COMM_PARENT_FRAME_SIZE = 192;
inline constexpr u32 COMM_OWN_FRAME_SIZE = 12;
inline constexpr u32 COMM_RELAY_FRAME_SIZE = 38;
inline constexpr u8 COMM_PARENT_MARKER = 11;
inline constexpr u8 COMM_SLOT_NOTHING_NEW = 14;
inline constexpr u8 COMM_SLOT_NOT_CONNECTED = 0xFF;
inline constexpr u32 COMM_PARENT_COMMAND_BYTES = 187;
inline constexpr u32 COMM_RING_SIZE_MAX = 1'088;
inline constexpr u32 COMM_SEND_DATA_SIZE = 264;
inline constexpr u32 COMM_BROADCAST_DATA_SIZE = 384;
inline constexpr u32 COMM_SEND_NODES_MAX = 100;
inline constexpr u32 COMM_BROADCAST_NODES_MAX = 800;

enum CommFrameMode : u8 {
    COMM_MODE_PARENT = 0,
    COMM_MODE_RELAY = 1,
};

struct CommRecvState {
    u32 gathered;
    u8 *buffer;
    u16 size;
    u8 command;
};

// The link random generator (draws 0 .. n - 1).
struct LinkRandom {
    u64 state;
    u64 multiplier;
    u64 increment;
};
void LinkRandom_Seed(LinkRandom *random, u64 seed);
u32 LinkRandom_Next(LinkRandom *random, u32 n);

// The frame side of the link system: queues, rings, parse states, split
// flags and direction keys. Fixed storage: nothing is allocated per frame.
struct CommFrames {
    u8 mode;
    u8 players;
    u8 ownFrameSize;
    u16 ringSize;

    CommSendNode sendNodes[COMM_SEND_NODES_MAX];
    CommSendNode broadcastNodes[COMM_BROADCAST_NODES_MAX];
    u8 sendData[COMM_SEND_DATA_SIZE];
    u8 broadcastData[COMM_BROADCAST_DATA_SIZE];
    CommRing sendRing;
    CommRing broadcastDataRing;
    CommSendQueue send;
    CommSendQueue broadcast;

    u8 playerStorage[COMM_LINK_IDS][COMM_RING_SIZE_MAX];
    u8 childStorage[COMM_LINK_IDS][COMM_RING_SIZE_MAX];
    u8 broadcastStorage[2 * COMM_RING_SIZE_MAX];
    u8 scratch[COMM_RING_SIZE_MAX];
    CommRing playerRings[COMM_LINK_IDS];
    CommRing childRings[COMM_LINK_IDS];
    CommRing broadcastRing;
    CommRecvState recv[COMM_LINK_IDS];
    CommRecvState broadcastRecv;

    std::atomic<u8> firstFrame[COMM_LINK_IDS];
    std::atomic<u16> seen;
    std::atomic<u8> waitingClean;
    u8 ownSplit;
    u8 broadcastSplit;
    u8 ownCounter;
    u16 connected;

    u16 keyWord;
    u8 keyTag;
    u8 keyCountdown;
    std::atomic<u16> receivedKeys[COMM_LINK_IDS];
    std::atomic<u8> receivedTags[COMM_LINK_IDS];
    u8 keyEffect;
    s8 effectCountdown;
    u16 effectDirection;
    LinkRandom random;
};

// Sets the frames up for players (2-8) and a ring size per player (at
// most COMM_RING_SIZE_MAX); sendNodes of the send queue's pool are used.
void CommFrames_Init(CommFrames *frames, CommFrameMode mode, u32 players, u32 ringSize, u32 ownFrameSize, u32 sendNodes = 20,
    u32 broadcastNodes = 280);
// The mode, player count and own frame size, as receipt on the radio's
// thread reads them.
void CommFrames_SetLayout(CommFrames *frames, u32 mode, u32 players, u32 ownFrameSize);
// Throws away every split command and received byte; receivers wait for
// frames that do not continue a command.
void CommSys_ResetBuffers(CommFrames *frames);
void CommSys_ResetPlayer(CommFrames *frames, u32 netId);

// 0 when the frame carries nothing (its header is exactly 2), else 1.
// An own frame that carries no commands (keys only), the queue left as is.
void CommSys_BuildEmptyOwnFrame(CommFrames *frames, u8 *frame);
u32 CommSys_BuildOwnFrame(CommFrames *frames, u8 *frame);
void CommSys_BuildBroadcastFrame(CommFrames *frames, u8 *frame);
// Relay mode, on the parent: one slot per player from its child ring (14
// when nothing new came, 0xFF when connected's bit is clear). 0 when every
// slot is 14 or 0xFF.
u32 CommSys_BuildRelayFrame(CommFrames *frames, u8 *frame);
void CommSys_OnParentFrame(CommFrames *frames, const u8 *data, u32 length);
void CommSys_OnChildFrame(CommFrames *frames, u32 netId, const u8 *data, u32 length);
void CommSys_OnPeerFrame(CommFrames *frames, u32 netId, const u8 *data, u32 length);
// Whether the rings a frame's receipt writes into have room for it now (a
// frame that receipt drops always fits).
bool CommSys_ParentFrameFits(const CommFrames *frames, const u8 *data, u32 length);
bool CommSys_ChildFrameFits(const CommFrames *frames, u32 netId, const u8 *data, u32 length);

void CommSys_ParseRing(CommRing *ring, u32 netId, u8 *scratch, u32 scratchSize, CommRecvState *state);
void CommSys_ParseBroadcast(CommFrames *frames);
void CommSys_ParsePlayers(CommFrames *frames);

// Direction keys of parent-mode own frames (comm_keys.cpp).
void CommSys_EncodeKeyHeader(CommFrames *frames, u8 *header);
void CommSys_DecodeKeyHeader(CommFrames *frames, u32 netId, u8 header);
void CommSys_ApplyKeyEffect(CommFrames *frames);
// The last direction key received from a link id (a key bit), cleared.
u16 CommSys_TakePlayerKey(CommFrames *frames, u32 netId);
