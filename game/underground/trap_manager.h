#pragma once
// The underground's traps for one visit: 12 groups of 16 records (groups
// 0-7 the traps each linked player has set, kept on the host only; 8-11
// the 64 natural traps of save block 12), a 192-entry position index
// sorted by x + 960 z, and the player's own 16 traps mirrored from the
// save. The host decides everything: it places (command 32 -> 34), takes
// each player's list when a group forms (35 -> 36), disarms (51), catches
// a player who stops on a trap (37), ends (41 -> 42), releases (43) and
// frees (44) him. The caught player's own machine runs the trap's effect;
// every other machine turns his figure on the spot.
//
// Input enters checked once: kinds outside 1-35 are refused (result 3 on
// placement) or skipped (a list entry, a saved entry); tiles outside the
// underground map (x or z 960 and more) are refused; a list of another
// size than 96 is dropped; a player byte above 7 drops the command; the
// host's commands count only from link id 0, the players' only on the
// host. A push start that names another kind than the one the host holds
// (a rescue or release crossed it) is ignored. Every call answers 0,
// null or nothing without a visit.
//
// The trap radar: while its page is open the host feeds the player one
// point a frame (command 47) of his own and the natural traps, never
// another player's; the radar reads 16 of the last 80 at a time. The ping
// display: a ring at the touch and icons over the traps, dig sites and own
// buried spheres around the pinged tile for 21 frames, the own player
// held meanwhile; a ping while one runs is dropped.
//
// Sources: trap_manager.cpp (records, placement, lists, disarming),
// trap_catch.cpp (catching, ending, rescue, the effects, spin watches
// and ticker news), trap_radar.cpp (the radar and the ping display).
#include "zul/types.h"

struct FieldSystem;
struct SiteRandom;
struct String;
struct SysTask;

inline constexpr u32 TRAP_CMD_PLACE = 32;
inline constexpr u32 TRAP_CMD_PLACE_RESULT = 34;
inline constexpr u32 TRAP_CMD_LIST = 35;
inline constexpr u32 TRAP_CMD_LIST_ACK = 36;
inline constexpr u32 TRAP_CMD_CAUGHT = 37;
inline constexpr u32 TRAP_CMD_PUSH_START = 38;
inline constexpr u32 TRAP_CMD_SINK_ESCAPE = 40;
inline constexpr u32 TRAP_CMD_DONE = 41;
inline constexpr u32 TRAP_CMD_ENDED = 42;
inline constexpr u32 TRAP_CMD_RELEASE = 43;
inline constexpr u32 TRAP_CMD_RESCUED = 44;
inline constexpr u32 TRAP_CMD_CAUGHT_MASK = 45;
inline constexpr u32 TRAP_CMD_RADAR_REQUEST = 46;
inline constexpr u32 TRAP_CMD_RADAR_ENTRY = 47;
inline constexpr u32 TRAP_CMD_DISARMED = 51;

inline constexpr u32 TRAP_KINDS = 35;
inline constexpr u32 TRAP_GROUPS = 12;
inline constexpr u32 TRAP_GROUP_SIZE = 16;
inline constexpr u32 TRAP_RECORDS = TRAP_GROUPS * TRAP_GROUP_SIZE;
inline constexpr u32 TRAP_NATURAL_GROUP = 8;
inline constexpr u32 TRAP_MAP_SIDE = 960;
inline constexpr u8 TRAP_NO_RECORD_OWNER = 255;
inline constexpr u8 TRAP_NOBODY = 255;

// Placement results (command 34 byte 7).
inline constexpr u8 TRAP_PLACE_SET = 1;
inline constexpr u8 TRAP_PLACE_TAKEN = 3;
inline constexpr u8 TRAP_PLACE_OUTSIDE = 4;
inline constexpr u8 TRAP_PLACE_OCCUPIED = 5;
inline constexpr u8 TRAP_PLACE_BLOCKED = 6;
inline constexpr u8 TRAP_PLACE_NO_POSITION = 7;

// Box 0 messages (bank 634).
inline constexpr u32 TRAP_MSG_FOUND = 18;
inline constexpr u32 TRAP_MSG_OCCUPIED = 55;
inline constexpr u32 TRAP_MSG_TAKEN = 59;
inline constexpr u32 TRAP_MSG_BLOCKED = 60;
inline constexpr u32 TRAP_MSG_CAUGHT = 70;
inline constexpr u32 TRAP_MSG_FREED = 71;
inline constexpr u32 TRAP_MSG_OUTSIDE = 73;
inline constexpr u32 TRAP_MSG_BAG_FULL = 78;
inline constexpr u32 TRAP_MSG_SET = 131;
// Ticker messages.
inline constexpr u32 TRAP_NEWS_DISARMED = 90;
inline constexpr u32 TRAP_NEWS_ESCAPED = 98;
inline constexpr u32 TRAP_NEWS_CAUGHT = 99;
inline constexpr u32 TRAP_NEWS_CAUGHT_BY = 100;
inline constexpr u32 TRAP_NEWS_RESCUE = 116;
inline constexpr u32 TRAP_NEWS_ALERT = 117;

// Both stored and sent as these bytes.
struct TrapRecord {
    u16 x;
    u16 z;
    u8 kind;
    u8 slot;
};
static_assert(sizeof(TrapRecord) == 6);

struct TrapEventRecord {
    TrapRecord trap;
    u8 owner;
    u8 flags;
};
static_assert(sizeof(TrapEventRecord) == 8);

inline constexpr u8 TRAP_EVENT_PLAYER_MASK = 0x0F;
inline constexpr u8 TRAP_EVENT_BAG_FULL = 0x40;
inline constexpr u8 TRAP_EVENT_NEWS = 0x40;
inline constexpr u8 TRAP_EVENT_NO_RECORD = 0x80;

// The running own effect (one at a time).
struct TrapEffect {
    u8 state;
    u8 kind;
    u8 direction;
    u8 noRecord;
    u8 lastFacing;
    u8 jump;
    u16 counter;
    // The sink's model under the player (a field object), or null.
    void *marker;
};

struct TrapSpinWatch {
    u8 active;
    u8 kind;
    u16 counter;
};

inline constexpr u32 TRAP_RADAR_POINTS = 80;
inline constexpr u32 TRAP_RADAR_CYCLE = 160;
inline constexpr u32 TRAP_PING_LIST = 8;
inline constexpr u32 TRAP_PING_FRAMES = 21;
inline constexpr u32 TRAP_PING_SPRITES = 25;

// Command 47's payload as sent and kept.
struct TrapRadarPoint {
    u16 x;
    u16 z;
    u8 player;
    u8 reserved;
};
static_assert(sizeof(TrapRadarPoint) == 6);

struct TrapRadarList {
    TrapRadarPoint points[TRAP_RADAR_POINTS];
    u8 writeIndex;
    u16 frameCounter;
};

struct TrapSprites;

struct TrapPingDisplay {
    // The ring and icons (archive 50 members 15-18), null without them.
    TrapSprites *sprites;
    u8 state;
    u8 counts[3];
    const u8 *lists[3];
    u16 centreX;
    u16 centreZ;
    u16 ringX;
    u16 ringY;
    u32 frame;
    // Sprite 0 the ring (scale 20.12), 1-8 traps, 9-16 dig sites, 17-24
    // spheres; shown[n] 1 once placed.
    s32 ringScale;
    u32 blendEva;
    s16 spriteX[TRAP_PING_SPRITES];
    s16 spriteY[TRAP_PING_SPRITES];
    u8 shown[TRAP_PING_SPRITES];
};

struct TrapManager {
    FieldSystem *fieldSystem;
    SysTask *effectTask;
    TrapEffect effect;
    u8 effectRunning;
    TrapSpinWatch spin[8];
    TrapRecord ownTraps[TRAP_GROUP_SIZE];
    // The own traps' models on the map (field objects), or null.
    void *ownMarkers[TRAP_GROUP_SIZE];
    TrapRecord records[TRAP_RECORDS];
    TrapRecord *index[TRAP_RECORDS];
    TrapEventRecord lastCatch[8];
    u8 rescued[8];
    u8 escapedNews[8];
    u8 alertNews[8];
    u8 disarmNews[8];
    u16 collectCount;
    u8 firstCollectedKind;
    u8 ownKind;
    u8 caughtKind[8];
    u8 listAcked;
    u8 paused;
    // A box 0 message whose close gives the own input back.
    u8 unfreezeOnClose;
    TrapRadarList *radarList;
    SysTask *radarTask;
    u16 radarCursor[8];
    TrapPingDisplay *ping;
    SysTask *pingTask;
};

// Life cycle (the visit's and the connection cycle's).
void TrapManager_Init();
void TrapManager_Free();
void TrapManager_Pause();
void TrapManager_Resume();
// A group formed or changed: own list and natural traps again, the
// players' groups empty.
void TrapManager_Reset(u32 argument);
// The visit's frame step: on the host, the trap radars' feed.
void TrapManager_Update();
// The frame task of the effects and spin watches (from the visit's start
// to its end, whatever the connection does).
void TrapManager_StartTask();
void TrapManager_StopTask();
void TrapManager_Draw();
// Null without a visit.
TrapManager *TrapManager_Get();
// The host: a player left; his group goes and he is let go.
void TrapManager_DropPlayer(u32 netId);

// Records.
u32 TrapManager_HasTrapAt(u16 x, u16 z);
TrapRecord *TrapManager_FindTrap(u16 x, u16 z);
// 0-11, or 0 for a pointer outside the table.
u32 TrapManager_GetGroup(const TrapRecord *record);
// Null on blocked land, outside the map or for a kind outside 1-35; a full
// group drops its oldest.
TrapRecord *TrapManager_AddRecord(u16 x, u16 z, u32 group, u32 kind);
void TrapManager_DeleteRecord(TrapRecord *record);
TrapRecord *TrapManager_FindFreeRecord(u32 group);
void TrapManager_ReindexGroup(u32 group);
u32 TrapManager_CountIndexed();

// Natural traps (the dig sites' generation and load).
u32 TrapManager_AddNaturalTrap(u16 x, u16 z, SiteRandom *generator, u32 n);
void TrapManager_LoadNaturalTraps();
// The natural groups emptied (a new generation).
void TrapManager_ClearNaturalTraps();

// Own traps.
void TrapManager_LoadOwnTraps();
void TrapManager_SaveOwnTraps();
void TrapManager_AddOwnTrap(const TrapRecord &record);
void TrapManager_RemoveOwnTrap(u16 x, u16 z);
// 1 while the own trap at n has its marker (only one's own traps have one).
u32 TrapManager_HasOwnMarker(u32 n);

// Setting and disarming.
void TrapManager_RequestPlace(u32 kind);
// The host's first tile action: 1 when a trap lay in front of the player.
u32 TrapManager_TryDisarm(u32 netId, u16 frontX, u16 frontZ, u32 flags);

// Trap lists.
void TrapManager_SendOwnTraps();
u32 TrapManager_IsTrapListAcked();
void TrapManager_ClearTrapListAck();

// Catching (host).
u32 TrapManager_CheckPlayer(u32 n);
u32 TrapManager_CatchOnTile(u32 n);
void TrapManager_CatchWithoutRecord(u32 n, u32 owner, u32 kind, u16 x, u16 z, u32 direction);
void TrapManager_MarkCaught(u32 n, u32 kind);
void TrapManager_UnmarkCaught(u32 n, u32 kind);
void TrapManager_Rescue(u32 rescuer, u32 caught);
u32 TrapManager_IsNoRescueCatch(u32 n);
void TrapManager_SendCaughtMask();
// The step countdown or the push ran out (the movement step's notices).
void TrapManager_OnCountEnded(u32 n, u32 value);

// The caught player's side.
// The common opening of every own effect, and the step back off a trap
// without a record.
void TrapManager_BeginEffect();
void TrapManager_RequestStepOff(u32 direction);
void TrapManager_StartOwnEffect(u32 n, u32 kind, u32 noRecord, u32 direction);
void TrapManager_AbortOwnEffect(u32 n, u32 stepOff);

// Every process.
void TrapManager_StartSpinWatch(u32 n, u32 kind);
void TrapManager_StopSpinWatch(u32 n);
void TrapManager_StopAllSpinWatches();
u32 TrapManager_PollCatchText(String *out);
u32 TrapManager_PollEventText(String *out);

// Link command handlers.
void TrapManager_HandlePlaceRequest(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandlePlaceResult(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleTrapList(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleTrapListAck(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleDisarmed(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleCaught(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandlePushStart(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleSinkEscape(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleTrapDone(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleTrapEnded(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleRelease(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleRescued(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleCaughtMask(u32 netId, u32 size, const void *data, void *context);
// The host's own end of player n's trap.
void TrapManager_EndTrap(u32 n);
// The trap radar page opens and closes; the radar's points 0-15 in mode
// 4, (0, 0) for none.
void TrapManager_StartRadar();
void TrapManager_StopRadar();
u16 TrapManager_GetRadarX(u32 n);
u16 TrapManager_GetRadarZ(u32 n);
// The host's feed, once a frame from TrapManager_Update.
void TrapManager_FeedRadars();
void TrapManager_HandleRadarRequest(u32 netId, u32 size, const void *data, void *context);
void TrapManager_HandleRadarEntry(u32 netId, u32 size, const void *data, void *context);
// The lists (at most 8 packed positions each) stay the caller's and must
// live while the display runs. 1 when a display runs (this one or one
// already running), 0 when none could.
u32 TrapManager_StartPingDisplay(FieldSystem *fieldSystem, u16 centreX, u16 centreZ, u16 ringX, u16 ringY,
    const u8 *traps, u32 trapCount, const u8 *sites, u32 siteCount, const u8 *spheres, u32 sphereCount);
void TrapManager_StopPingDisplay();
// Installs the handlers in the field set.
void TrapManager_Install();
