#pragma once
// The players' bases while underground: one record per visit holding the
// 17 base entries (slots 0-7 the linked players' bases, 16 the own base
// alone or the one being dug), the occupancy grid of each region of the
// base strip, the door positions the host announces, the per-player visit
// marks and the news about bases. The host rules every entry, exit and
// dig (commands 53-61, 86, 87); each process shows its own answer and
// tells the host when it is done.
//
// Commands enter checked once: 53, 56, 59 and 86 only on the host from
// ids 0-7, 53 only as the sender's own base; 54, 55, 57, 58, 60, 61 and
// 87 only from link id 0; slots above 16 (54) or 7/16 (59) and modes
// above 3 (86) drop the command. A base record from a peer or a save is
// read through bounded accessors: goods ids outside the goods table have
// no footprint, no examine code and no trap; a door facing above 3 places
// no marker.
//
// Sources: underground_bases.cpp, underground_base_dialogs.cpp (the door,
// exit and dig dialogs).
#include "game/data/underground/base_layout.h"
#include "zul/types.h"

struct FieldSystem;
struct SaveData;
struct String;

inline constexpr u32 UNDERGROUND_CMD_PLAYER_BASE = 53;
inline constexpr u32 UNDERGROUND_CMD_BASE_ADMITTED = 54;
inline constexpr u32 UNDERGROUND_CMD_DOOR_POSITIONS = 55;
inline constexpr u32 UNDERGROUND_CMD_VISIT_ENDED = 56;
inline constexpr u32 UNDERGROUND_CMD_SEND_BACK = 57;
inline constexpr u32 UNDERGROUND_CMD_DOOR_REACHED = 58;
inline constexpr u32 UNDERGROUND_CMD_DOOR_ANSWER = 59;
inline constexpr u32 UNDERGROUND_CMD_EXAMINE = 60;
inline constexpr u32 UNDERGROUND_CMD_ENTRY_REFUSED = 61;
inline constexpr u32 UNDERGROUND_CMD_DIG_BASE = 86;
inline constexpr u32 UNDERGROUND_CMD_DIG_BASE_ANSWER = 87;

inline constexpr u32 UNDERGROUND_BASE_SLOTS = 17;
inline constexpr u32 UNDERGROUND_BASE_OWN_SLOT = 16;
inline constexpr u32 UNDERGROUND_BASE_REGIONS = 17;
inline constexpr u32 UNDERGROUND_BASE_ENTRY_SIZE = 150;
inline constexpr u16 UNDERGROUND_BASE_NO_POSITION = 4095;
inline constexpr u8 UNDERGROUND_BASE_NONE = 255;
inline constexpr u32 UNDERGROUND_BASE_MARKER_MODEL = 429;
inline constexpr u16 UNDERGROUND_BASE_RETURN_X = 72;
inline constexpr u16 UNDERGROUND_BASE_RETURN_Z = 437;
inline constexpr u8 UNDERGROUND_BASE_RETURN_FACING = 1;
inline constexpr u32 UNDERGROUND_BASE_FLAG_DUG = 2417;

// The messages of bank 634 the visits show.
inline constexpr u32 UNDERGROUND_MSG_OWN_DOOR = 41;
inline constexpr u32 UNDERGROUND_MSG_OTHER_DOOR = 45;
inline constexpr u32 UNDERGROUND_MSG_GO_SOLO = 37;
inline constexpr u32 UNDERGROUND_MSG_NOT_ALONE = 44;
inline constexpr u32 UNDERGROUND_MSG_SOLO_EXIT = 47;
inline constexpr u32 UNDERGROUND_MSG_SOLO_EXIT_AGAIN = 48;
inline constexpr u32 UNDERGROUND_MSG_EXIT = 50;
inline constexpr u32 UNDERGROUND_MSG_DIG_OPEN_SIDE = 54;
inline constexpr u32 UNDERGROUND_MSG_DIG_IN_STRIP = 74;
inline constexpr u32 UNDERGROUND_MSG_REFUSED = 88;

// Visit states (the own process's).
enum UndergroundVisitState : u8 {
    UNDERGROUND_VISIT_NONE = 0,
    UNDERGROUND_VISIT_ASKED = 1,
    UNDERGROUND_VISIT_PARENT_LOST = 2,
    UNDERGROUND_VISIT_ADMITTED_PAUSED = 4,
    UNDERGROUND_VISIT_ADMITTED = 5,
    UNDERGROUND_VISIT_INTRUDER = 6,
};

struct UndergroundBaseEntry {
    u8 slot;
    u8 admitted;
    UndergroundBaseRecord record;
};
static_assert(sizeof(UndergroundBaseEntry) == UNDERGROUND_BASE_ENTRY_SIZE);

struct UndergroundBaseDoor {
    u16 x;
    u16 z;
    u8 facing;
};

struct UndergroundBaseMarker {
    u8 prop;
    u16 x;
    u16 z;
    u8 kind;
};

// One warp the own process asked for (the field's warp task takes it).
struct UndergroundBaseWarp {
    u16 x;
    u16 z;
    u8 facing;
    u8 netId;
    u8 ownerLeft;
    u8 pending;
};

struct UndergroundBases {
    FieldSystem *fieldSystem;
    UndergroundBaseEntry entries[UNDERGROUND_BASE_SLOTS];
    UndergroundBaseEntry *visited;
    u32 bitmaps[UNDERGROUND_BASE_REGIONS][32];
    UndergroundBaseDoor received[8];
    UndergroundBaseDoor own[8];
    u8 visitState;
    UndergroundBaseMarker markers[UNDERGROUND_BASE_SLOTS];
    u8 newsFlagTaken[8];
    u8 newsFlagStolen[8];
    u8 newsFlagRetaken[8];
    u8 insideBaseOf[8];
    u8 enteringSlot[8];
    u8 entryGuard[8];
    u8 lastVisitedSlot[8];
    u8 goodsStepShown[8];
    u8 packing[32];
    UndergroundBaseDoor returns[8];
    UndergroundBaseDoor ownReturn;
    u8 doorPositionsReceived;
    u8 paused;
    u8 active;
    u8 insideBase;
    UndergroundBaseWarp warp;
    u32 warpsDone;
    u32 markerPlacements;
};

// Regions and door spots.
u32 UndergroundBases_GetRegion(u32 x, u32 z);
u32 UndergroundBases_GetRegionColumn(u32 region);
u32 UndergroundBases_GetRegionRow(u32 region);
UndergroundBaseDoor UndergroundBases_GetSpawn(u32 slot);
UndergroundBaseDoor UndergroundBases_GetSpawnForEntry(u32 slot);
u32 UndergroundBases_IsBaseSpawnSpot(u32 x, u32 z);
// 1 inside the strip north of the main area (and not a missing position).
u32 UndergroundBases_InStrip(u32 x, u32 z);
// The 128-byte grid of a record: bit x of row z set = free.
void UndergroundBases_BuildBitmap(const UndergroundBaseRecord *record, u32 *bitmap);

// Life of the record (the visit's).
void UndergroundBases_Init();
void UndergroundBases_Free();
void UndergroundBases_Pause();
void UndergroundBases_Resume();
void UndergroundBases_Reset();
UndergroundBases *UndergroundBases_Get();
void UndergroundBases_SetActive(u32 active);
u32 UndergroundBases_IsActive();
void UndergroundBases_LoadOwnBase();
void UndergroundBases_ClearPlayerBases();
void UndergroundBases_ClearAll();
void UndergroundBases_ForgetPlayer(u32 netId);
void UndergroundBases_RemoveEntrance(u32 netId);
// A new profile's marks forgotten; a player who left also loses its
// return position (back to the default).
void UndergroundBases_ResetPlayer(u32 netId);
void UndergroundBases_ClearPlayer(u32 netId);

// Exchange.
void UndergroundBases_SendOwnBase();
void UndergroundBases_BroadcastPositions();
u32 UndergroundBases_HavePositions();
void UndergroundBases_ClearPositionsMark();

// Queries.
u32 UndergroundBases_IsTileFree(u32 x, u32 z);
u32 UndergroundBases_FindBaseAt(u32 x, u32 z);
u32 UndergroundBases_HasDoorAt(u16 x, u16 z);
u32 UndergroundBases_CountPlayersInRegion(u32 region, u32 useTarget);
void UndergroundBases_SetSlotPosition(u16 x, u16 z, u32 facing, u32 slot);
const UndergroundBaseRecord *UndergroundBases_GetVisitedRecord();
u32 UndergroundBases_GetVisitedRegionX();
u32 UndergroundBases_GetVisitedRegionZ();
u16 UndergroundBases_GetOwnReturnX();
u16 UndergroundBases_GetOwnReturnZ();
u8 UndergroundBases_GetOwnReturnFacing();
void UndergroundBases_SetReturnSpot(u32 netId, u16 x, u16 z, u8 facing);
// Where the player goes back to when it leaves a base (72, 437, facing 1
// until it says); 0 without a record or for an id above 7.
u32 UndergroundBases_GetReturnSpot(u32 netId, u16 *x, u16 *z, u8 *facing);
u32 UndergroundBases_IsMarked(u32 netId);
// The own base's door (the radar's point); 0 when it has none.
u32 UndergroundBases_GetOwnDoor(u16 *x, u16 *z);
u32 UndergroundBases_IsEntering(u32 netId);

// News.
void UndergroundBases_SetFlagTakenNews(u32 netId, u32 ownerId);
void UndergroundBases_SetFlagStolenNews(u32 netId, u32 victimId);
void UndergroundBases_SetFlagRetakenNews(u32 netId);
u32 UndergroundBases_PollTicker(String *out);

// Door markers: the task's frame (every marker placed again), a marker
// kept and one removed.
void UndergroundBases_UpdateMarkers();
void UndergroundBases_SetEntrance(u16 x, u16 z, u32 kind, u32 marker);
void UndergroundBases_RemoveEntranceProp(u32 marker);

// The host's movement step and arbitration.
u32 UndergroundBases_CheckDoor(u32 netId, u16 x, u16 z);
// 1 when goods at the player's tile sprang their trap; once per catch:
// the mark goes when the player is free again and off trap goods.
u32 UndergroundBases_CheckStep(u32 netId);
void UndergroundBases_ClearStepMark(u32 netId);
u32 UndergroundBases_CheckExamine(u32 netId, u16 x, u16 z);
u32 UndergroundBases_AdmitVisitor(u32 slot, u32 netId);
void UndergroundBases_SendBack(u32 slot, u32 netId, u32 ownerLeft);
void UndergroundBases_CheckIntruders();
void UndergroundBases_PlaceNewArrival(u32 netId);

// Every process.
void UndergroundBases_SendVisitEnded();
void UndergroundBases_RequestDig();
// Nothing while a field task runs or a warp is on its way; the field's
// warp task (wipes, the cycle paused, message 51 when the owner left, 68
// greeting a solo player in his base) ends it with FinishWarp (at once
// without a field): the own player moves again, the radar shows nothing
// when he is alone in a base and the dig hints otherwise; command 56 tells
// the host, from the cycle's resume when the task resumed it, else from
// here.
void UndergroundBases_StartWarp(u16 x, u16 z, u32 facing, u32 netId, u32 ownerLeft);
void UndergroundBases_FinishWarp(u32 cycleResumed);
// 1 when the own player was sent out.
u32 UndergroundBases_ReturnHome(u32 netId, u32 ownerLeft);
void UndergroundBases_OnParentLost();
void UndergroundBases_OnChildPaused();
// The own answer at a door or a dig (the dialogs' end): sends 59 or 86.
void UndergroundBases_AnswerDoor(u32 slot, u32 accepted, u32 enter);
// The new layout of the own base in front of the wall (alone, net id 0).
void UndergroundBases_CreateOwnBase(u64 seed);
// The seeded draw the new layout uses (bound n).
u32 UndergroundBases_Draw(u64 *state, u32 bound);

// The own dialogs (underground_base_dialogs.cpp), one at a time, each the
// visit's current interaction: the door (door 1) or exit (door 0) dialog
// of a slot, and the dig dialog. Their task steps them with the frame's
// new keys; without layers for a yes/no menu, A answers yes and B no.
inline constexpr u32 UNDERGROUND_BASE_NO_DIALOG = 0xFFFFFFFF;
void UndergroundBases_StartDoorDialog(u32 slot, u32 door);
void UndergroundBases_StartDigDialog();
void UndergroundBases_StepDialog(u32 newKeys);
// The state of the open dialog, UNDERGROUND_BASE_NO_DIALOG without one.
u32 UndergroundBases_GetDialogState();
void UndergroundBases_EndDialog();
// The warp's notices in the visit's box: read once printed and A or B is
// newly pressed (at once without a box).
void UndergroundBases_ShowWarpMessage(u32 message);
u32 UndergroundBases_IsWarpMessageRead(u32 newKeys);
void UndergroundBases_CloseWarpMessage();

// The command handlers and their buffers (put in the field set by the
// visit's install).
void UndergroundBases_Install();
void UndergroundBases_HandlePlayerBase(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleAdmitted(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandlePositions(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleVisitEnded(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleSendBack(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleDoorReached(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleDoorAnswer(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleExamine(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleEntryRefused(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleDigRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundBases_HandleDigAnswer(u32 netId, u32 size, const void *data, void *context);
