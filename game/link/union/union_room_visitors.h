#pragma once
// The union room's visitors display: the figures (map objects of local
// ids 1-50) that stand for the beacon owners of slots 0-9 (local id s + 1)
// and the up to four members of each group (local ids 11 + 4s to 14 + 4s),
// and the own player's entry (50) for effects. A task (priority 11) keeps
// the figures in step with the room's checked beacons every frame, one
// display step per frame in which a figure can act; nothing changes while
// a field task runs.
//
// The map objects live in the overworld: it gives the display their
// operations through `UnionRoomVisitors_SetMapOps`, registered at
// start-up. Without them the entries follow the beacons and no figure
// moves. Appearances are checked by the operations.
//
// Sources: union_room_visitors.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SysTask;
struct UnionRoom;
struct UnionRoomLog;

inline constexpr u32 UNION_VISITOR_ENTRIES = 51;
inline constexpr u32 UNION_VISITOR_OWN = 50;
inline constexpr u32 UNION_VISITOR_APPEAR_ACTION = 68;
inline constexpr u32 UNION_VISITOR_LEAVE_ACTION = 67;
inline constexpr u32 UNION_VISITOR_APPEAR_SOUND = 1615;
inline constexpr u32 UNION_VISITOR_HIDDEN_FLAG = 0x80000;
inline constexpr u32 UNION_VISITOR_BALLOON_FRAMES = 30;

enum VisitorRequest : u8 {
    VISITOR_REQUEST_NONE = 0,
    VISITOR_REQUEST_LONE = 1,
    VISITOR_REQUEST_SHOW = 2,
    VISITOR_REQUEST_REMOVE = 3,
};

enum VisitorDisplay : u8 {
    VISITOR_HIDDEN = 0,
    VISITOR_APPEARING = 1,
    VISITOR_SHOWN = 2,
    VISITOR_LEAVING = 3,
    VISITOR_LEFT = 4,
};

struct VisitorEntry {
    u8 request;
    u8 display;
    u8 acquaintance; // 0 never met, 1 met, k + 2 known through met trainer k
    u8 balloonRequest;
    u8 balloonShown;
    u16 balloonTimer;
    u8 graphics;
    u8 lone;
    u32 owner;
    void *balloon;
    void *mark;
};

// What the display asks of the overworld's map objects; the object is
// the map object of a local id (null when missing).
struct UnionVisitorMapOps {
    void *(*find)(FieldSystem *fieldSystem, u32 localId);
    bool (*canAct)(void *object);
    void (*startAction)(void *object, u32 action);
    void (*endAction)(void *object);
    // Visible and solid, or hidden and not solid.
    void (*show)(void *object, bool shown);
    void (*setHiddenFlag)(void *object, bool set);
    void (*setGraphics)(void *object, u32 appearance);
    // The object's initial tile, facing down.
    void (*placeAtStart)(void *object, s32 *x, s32 *z);
    void (*initialTile)(void *object, s32 *x, s32 *z);
    bool (*ownTile)(FieldSystem *fieldSystem, s32 *x, s32 *z);
    // Type 3 with both ranges 1 (lone), or type 0.
    void (*setWandering)(void *object, bool wandering);
    // kind 0 the balloon, 1 or 2 the acquaintance mark's variants.
    void *(*addEffect)(FieldSystem *fieldSystem, void *object, u32 kind);
    void (*removeEffect)(void *effect);
    void (*playSound)(u32 sound);
    bool (*isFieldTaskRunning)(FieldSystem *fieldSystem);
    // 1 met, k + 2 known through record k, 0 otherwise.
    u32 (*acquaintanceOf)(FieldSystem *fieldSystem, u32 trainerId);
};
void UnionRoomVisitors_SetMapOps(const UnionVisitorMapOps *ops);
const UnionVisitorMapOps *UnionRoomVisitors_GetMapOps();

struct UnionRoomVisitors {
    UnionRoom *unionRoom;
    SysTask *task;
    FieldSystem *fieldSystem;
    VisitorEntry entries[UNION_VISITOR_ENTRIES];
    UnionRoomLog *log;
    u32 flag;
};

// Null without a room or heap room; allocated on the room's heap, with
// its chat log.
UnionRoomVisitors *UnionRoomVisitors_New(UnionRoom *room);
void UnionRoomVisitors_Free(UnionRoomVisitors *visitors);
void UnionRoomVisitors_ClearEntries(UnionRoomVisitors *visitors);
// Every entry on view is asked to leave.
void UnionRoomVisitors_RemoveAll(UnionRoomVisitors *visitors);
// The room's script at map entry: owners that were appearing come back at
// once while a talk is linked; otherwise every figure is hidden.
void UnionRoomVisitors_Restore(void *mapObjectManager, UnionRoomVisitors *visitors);
// One frame of the task.
void UnionRoomVisitors_Step(UnionRoomVisitors *visitors);
// The beacon step alone (the figure step follows it in a frame).
void UnionRoomVisitors_SyncBeacons(UnionRoomVisitors *visitors);
