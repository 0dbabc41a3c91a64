#pragma once
// Link commands: a one-byte id and a block whose size the receiver can
// work out. Ids 0-21 are the link's own, always present; ids from 22 up
// belong to the table the running feature installs (entry k is id 22 + k).
// `CommCmd_Dispatch` is the one place a received command meets a handler:
// an id outside the tables raises the command error and calls nothing.
//
// While the link system runs (comm_system.h) sending queues the command
// for its frames and the own id and connections are the link system's;
// while a link session runs (comm_session.h) the own id and sending are
// its. Without either nothing is sent and nobody is connected.
//
// Sources: comm_command.cpp.
#include "zul/types.h"

using CommCmdHandler = void (*)(u32 netId, u32 size, const void *data, void *context);
using CommCmdSizeFn = u32 (*)();
using CommCmdBufferFn = void *(*)(u32 netId, void *context, u32 size);

inline constexpr u32 COMM_SIZE_VARIABLE = 0xFFFF;
// The largest block a send may carry; 0xFFFF marks a size still to be read.
inline constexpr u32 COMM_SIZE_MAX = 0xFFFD;
inline constexpr u32 COMM_FIRST_TABLE_ID = 22;
inline constexpr u32 COMM_BUILT_IN_IDS = 22;
// Filler of unused frame bytes; never a command.
inline constexpr u8 COMM_FILLER = 0xEE;
inline constexpr u32 COMM_LINK_IDS = 8;

enum : u32 {
    COMM_CMD_END_REQUEST = 2,
    COMM_CMD_MODE_REQUEST = 10,
    COMM_CMD_MODE_ORDER = 11,
    COMM_CMD_MODE_CONFIRM = 12,
    COMM_CMD_TABLE_READY = 13,
    COMM_CMD_TABLE_DROP = 14,
    COMM_CMD_TABLE_DROPPED = 15,
    COMM_CMD_SYNC_REACHED = 17,
};

// A null handler accepts and drops the command; a null size function
// means size 0; a buffer function (null when left out) gathers the data
// where it says.
struct CommCmdEntry {
    CommCmdHandler handler;
    CommCmdSizeFn size;
    CommCmdBufferFn buffer;
};

u32 CommCmd_SizeZero();
u32 CommCmd_SizeOne();
u32 CommCmd_SizeTwo();
u32 CommCmd_SizeVariable();
// A fixed size for a feature's table.
template <u32 N> u32 CommCmd_Size() { return N; }

struct CommCmdTable {
    const CommCmdEntry *entries;
    u32 count;
    void *context;
    u8 ready[COMM_LINK_IDS];
};

// Entries describe ids 22 .. 22 + count - 1 (only 234 can be reached); a
// null table empties it. The record lives until `CommCmd_ClearTable`.
CommCmdTable *CommCmd_SetTable(const CommCmdEntry *entries, u32 count, void *context);
void CommCmd_ClearTable();
void *CommCmd_GetContext();
// The data size of a command (0xFFFF: carried in the command); an id
// outside the tables raises the command error and yields 0.
u32 CommCmd_GetSize(u32 command);
// 1 when the id is in the tables; raises nothing.
u32 CommCmd_IsKnown(u32 command);
u32 CommCmd_HasBuffer(u32 command);
void *CommCmd_GetBuffer(u32 command, u32 netId, u32 size);
void CommCmd_Dispatch(u32 netId, u32 command, u32 size, const void *data);

// The command error: a received id outside the tables or bytes that do
// not fit a ring. Parsing stops while it is set; a new link clears it.
// While the link system runs, Comm_HasError also answers its connection
// manager's failure, and 0 while standalone.
void Comm_RaiseCommandError();
u32 Comm_HasError();
void Comm_ClearCommandError();

// The link system's services the built-in commands use.
u32 Comm_IsPlayerConnected(u32 netId);
u32 Comm_SendServerCommand(u32 command, const void *data, u32 size);
u32 Comm_SendFixedSizeCommand(u32 command, const void *data);

// 1 when queued for the link system's frames (or the session's log).
u32 Comm_SendCommand(u32 command, const void *data, u32 size);
u32 Comm_GetCurrentNetId();

// Free bytes of the link system's send data ring (all of it without one).
inline constexpr u32 COMM_SEND_RING_SIZE = 264;
u32 Comm_GetSendRingFree();
// Sends a block the caller keeps unchanged until it was packed.
u32 Comm_SendCommandByRef(u32 command, const void *data, u32 size);

// The shared-data path of partners whose game version byte is 0. Without
// the link system no partner needs it.
bool Comm_PartnerNeedsSharedData();
void Comm_SetPartnerNeedsSharedData(bool needs);
inline constexpr u32 COMM_SHARED_BLOCK_SIZE = 70;
u32 CommTiming_SendSharedData(u32 ownNetId, const void *block);
// The partner's shared block, null until one came.
const void *CommTiming_GetSharedData(u32 netId);
void CommTiming_ReceiveSharedData(u32 netId, const void *block);
void CommTiming_ClearSharedData();
