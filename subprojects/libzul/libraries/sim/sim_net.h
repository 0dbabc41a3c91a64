#pragma once
// The network transport of the emulated wireless link: every running copy
// of the program is one console; one hosts on a UDP port (2009 unless the
// ZUL_NET_PORT environment variable names another), the others
// connect to it over ENet. Channel 0 carries the replicated player table,
// channel 1 the emulated radio's joins and MP data frames.
//
// What a peer may cost a host is bounded: hand-shakes in progress have room
// of their own apart from the players' slots and last at most 2 s; a slot
// whose peer has not sent its join record 5 s after it was given is taken
// back; a peer sending more join records in a second than the table holds
// is dropped;
// a peer has at most 4 table packets unacknowledged (4 x 2,640 bytes, so
// 158,400 bytes for 15 peers), freed when it leaves, after which the
// process hands freed memory back to the system; lines about peers'
// packets are limited to so many a second.
//
// Sources: sim_net.cpp (transport), sim_net_admission.cpp (room for
// hand-shakes), sim_net_log.cpp (lines about peers' packets),
// sim_net_window.cpp (the debug UI's "Multiplayer" window).
#include "sim7/src/wm/wmsp.h"
#include "zul/types.h"

#include <cstddef>
#include <vector>

inline constexpr u16 SIM_NET_PORT = 2009;
inline constexpr int SIM_NET_MAX_PLAYERS = 16;
inline constexpr int SIM_NET_GAME_INFO_MAX = 112;
inline constexpr int SIM_NET_NAME_SIZE = 10;
inline constexpr int SIM_NET_MP_DATA_MAX = 512;
inline constexpr u32 SIM_NET_TIMEOUT_MS = 5000;
// A peer heard nothing from (not even an acknowledgement of the pings sent
// each SIM_NET_PING_MS) for this long is gone: the game's link must notice
// a lost console within 5 s, and ENet's own time-out only fires at its next
// resend, which backs off past that.
inline constexpr u32 SIM_NET_SILENCE_DROP_MS = 4500;
inline constexpr u32 SIM_NET_PING_MS = 250;

// The port hosts listen on and clients connect to: ZUL_NET_PORT when it
// holds a number from 1024 to 65535, else SIM_NET_PORT.
u16 SIM_Net_GetPort();

enum SimNetState : u32 {
    SIM_NET_STATE_NONE = 0,
    SIM_NET_STATE_IDLE = 1,
    SIM_NET_STATE_HOST = 2,
    SIM_NET_STATE_CLIENT = 3,
};

enum SimNetSlotStatus : u32 {
    SIM_NET_SLOT_FREE = 0,
    SIM_NET_SLOT_CLIENT = 1,
    SIM_NET_SLOT_HOST = 2,
    SIM_NET_SLOT_CONNECTED = 3,
    SIM_NET_SLOT_DISCONNECTED = 4,
};

enum SimNetPacketKind : u32 {
    SIM_NET_MGMT_SLOT = 0,
    SIM_NET_MGMT_JOIN_RECORD = 1,
    SIM_NET_MGMT_TABLE = 2,
    SIM_NET_MP_JOIN_REQUEST = 0,
    SIM_NET_MP_JOIN_RESPONSE = 1,
    SIM_NET_MP_DISCONNECT = 2,
    SIM_NET_MP_DATA = 3,
};

// The same bytes travel on the wire (little-endian host).
struct SimNetPlayerRecord {
    s32 slotIndex;
    u32 status;
    u32 address;                        // network byte order; 0 in the own record
    u8 name[SIM_NET_NAME_SIZE + 1];     // low bytes of the nickname, terminated
    u8 mac[6];
    u8 pad0[3];
    u32 mpState;                        // 0 off, 1 parent, 2 child
    u8 aid;
    u8 pad1[3];
    u32 groupId;
    u32 instanceId;
    u8 gameInfo[SIM_NET_GAME_INFO_MAX];
    u32 gameInfoLength;
};
static_assert(sizeof(SimNetPlayerRecord) == 164);
static_assert(offsetof(SimNetPlayerRecord, mac) == 23);
static_assert(offsetof(SimNetPlayerRecord, mpState) == 32);
static_assert(offsetof(SimNetPlayerRecord, groupId) == 40);
static_assert(offsetof(SimNetPlayerRecord, gameInfo) == 48);
static_assert(offsetof(SimNetPlayerRecord, gameInfoLength) == 160);

struct SimNetPacketHeader {
    char magic[4];   // "ZUL0"
    u32 relay;       // 0 sent direct; else passed on by the host (sim_net.cpp)
    u32 kind;        // receivers look at the low byte only
};
static_assert(sizeof(SimNetPacketHeader) == 12);

inline constexpr size_t SIM_NET_SLOT_PACKET_SIZE = 16;
inline constexpr size_t SIM_NET_JOIN_RECORD_SIZE = 12 + sizeof(SimNetPlayerRecord);
inline constexpr size_t SIM_NET_TABLE_PACKET_SIZE = 16 + SIM_NET_MAX_PLAYERS * sizeof(SimNetPlayerRecord);
inline constexpr size_t SIM_NET_JOIN_REQUEST_SIZE = 40;
inline constexpr size_t SIM_NET_SHORT_MP_SIZE = 16;
inline constexpr size_t SIM_NET_MP_DATA_HEADER_SIZE = 20;
static_assert(SIM_NET_TABLE_PACKET_SIZE == 2640);

// The co-processor registers these at its start (start-up does so before
// the transport starts); until then what would have been delivered is
// dropped. The indication entry may wait for the game to consume an earlier
// result, so it is called without the table lock. The data of a kind-3
// indication stays valid until the entry returns.
using SimNetIndicationEntry = WmspIndicationEntry;
using SimNetBeaconEntry = WmspBeaconEntry;
void SIM_Net_SetIndicationEntry(SimNetIndicationEntry entry);
void SIM_Net_SetBeaconEntry(SimNetBeaconEntry entry);

// Start-up and frame.
void SIM_Net_Init();
void SIM_Net_StartThread();
bool SIM_Net_StartHost();
bool SIM_Net_ConnectToHost(const char *address);
// Every 10th host frame: the parent's beacon indication.
void SIM_Net_BeaconTick();
void SIM_Net_Poll();
// Ends the thread, then disconnects every peer at once (the shutdown's
// transport step, tests): each peer sees this copy leave.
void SIM_Net_Shutdown();
// The shutdown's wake and join of the "NET" thread; a join request waiting
// for its answer gives up.
void SIM_Net_Stop();
void SIM_Net_StopThread();

// For the co-processor's request handlers.
void SIM_Net_SetParentInfo(u32 groupId, u32 instanceId, const void *gameInfo, s32 length);
void SIM_Net_SetMPState(s32 state);
s32 SIM_Net_ListParents(u8 *out, s32 capacity);
bool SIM_Net_JoinParent(const u8 *mac, const u8 *identity);
s32 SIM_Net_Disconnect(u16 aidMask, u16 *reached);
s32 SIM_Net_SendMPData(u16 destinationMask, u8 port, const void *data, s32 length);
u8 SIM_Net_GetOwnAid();
// True while the calling thread holds the table lock: the co-processor
// refuses to take its result buffer then, since the game side may be
// waiting for the transport.
bool SIM_Net_HoldsTableLock();

// For the Multiplayer window. The table copy is taken under the lock.
u32 SIM_Net_GetState();
s32 SIM_Net_GetPlayerCount();
s32 SIM_Net_GetOwnIndex();
void SIM_Net_GetPlayerTable(SimNetPlayerRecord *out);
// What peers hold of the host right now: hand-shakes others began that
// have not completed (at most 64, each given up after 2 s), and table
// packets sent and not yet acknowledged (at most 4 a peer).
struct SimNetLoad {
    s32 pendingHandshakes;
    s32 tablesInFlight;
};
SimNetLoad SIM_Net_GetLoad();
// "[SEND]"/"[RECV]" dumps of MP frames (on by default; with the reports on
// peers' packets, limited to so many lines a second).
void SIM_Net_SetDumpFrames(bool on);

// The debug UI's "Multiplayer" window.
void SIM_MultiplayerWindow_Init(const char *serverIp);
void SIM_MultiplayerWindow_Draw(bool *open);
// The host address field as the window edits it.
const char *SIM_MultiplayerWindow_GetAddress();
