#pragma once
// The tile-grid world: a map of cells 16 units square (one unit is a pixel
// on the 2D screens) with a collision bit and an attribute each, a list of
// walking objects with eleven parameters and twelve timed statuses, and the
// ring queues through which movement commands reach them. Positions pack x
// in the low and y in the high 16 bits. It draws nothing (grid_sprites.h
// does). The plaza, the club rooms and the complex's scenes each own one
// map, one list and their queues, and drive them from their frame:
// GridObjectList_UpdateAll, then the queued command records, then the
// requests.
//
// Violated preconditions (null arguments, a full list, an id without an
// object, a parameter index above 10, a status above 11 or a direction
// above 3, a request for command 5) are reported through
// Debug_AssertFailed, logged, and change nothing. Main thread only.
//
// Sources: grid_map.cpp, grid_object.cpp, grid_queue.cpp.
#include "zul/types.h"

inline constexpr u16 GRID_CELL_SIZE = 16;
inline constexpr u32 GRID_PARAM_COUNT = 11;
inline constexpr u8 GRID_STATUS_COUNT = 12;

enum GridDirection : u8 {
    GRID_DIR_UP = 0,
    GRID_DIR_DOWN = 1,
    GRID_DIR_LEFT = 2,
    GRID_DIR_RIGHT = 3,
};

enum GridStatus : u8 {
    GRID_STATUS_STAND = 0,
    GRID_STATUS_TURN = 1,
    GRID_STATUS_WALK = 2,
    GRID_STATUS_RUN = 3,
    GRID_STATUS_POSE = 4,
    GRID_STATUS_BUMP = 5,
    GRID_STATUS_SLOW_WALK = 6,
    GRID_STATUS_FAST_WALK = 7,
    GRID_STATUS_STEP_2 = 8,
    GRID_STATUS_STEP_4 = 9,
    GRID_STATUS_STEP_8 = 10,
    GRID_STATUS_STEP_16 = 11,
};

enum GridParam : u32 {
    GRID_PARAM_X = 0,
    GRID_PARAM_Y = 1,
    GRID_PARAM_PREV_X = 2,
    GRID_PARAM_PREV_Y = 3,
    GRID_PARAM_ID = 4,
    GRID_PARAM_STATUS = 5,
    GRID_PARAM_DIRECTION = 6,
    GRID_PARAM_APPEARANCE = 7,
    GRID_PARAM_ELAPSED = 8,
    GRID_PARAM_DURATION = 9,
    GRID_PARAM_FRAMES_IN_STATUS = 10,
};

struct GridMap;
struct GridObjectList;
struct GridRequestQueue;
struct GridCommandQueue;

struct GridObject {
    u32 active;
    u16 x;
    u16 y;
    u16 prevX;
    u16 prevY;
    u16 id;
    u16 appearance;
    u16 elapsed;
    u16 duration;
    u8 direction;
    u8 status;
    u16 framesInStatus;
};

struct GridSpawnRecord {
    u16 x;
    u16 y;
    u16 id;
    u16 status;
    u16 direction;
    u16 appearance;
};

struct GridCommandRequest {
    u16 command;
    u8 direction;
    u8 id;
};
static_assert(sizeof(GridCommandRequest) == 4);

struct GridCommandRecord {
    u32 position;
    u16 command;
    u8 direction;
    u8 id;
};
static_assert(sizeof(GridCommandRecord) == 8);

inline constexpr u32 GridPos_Pack(u16 x, u16 y)
{
    return static_cast<u32>(x) | (static_cast<u32>(y) << 16);
}
inline constexpr u16 GridPos_X(u32 position)
{
    return static_cast<u16>(position & 0xFFFF);
}
inline constexpr u16 GridPos_Y(u32 position)
{
    return static_cast<u16>(position >> 16);
}

u32 GridPos_Step(u32 position, u32 direction);
u32 GridDir_Opposite(u32 direction);

// Map. Null when nothing can be allocated (reported).
GridMap *GridMap_Create(u16 width, u16 height, u32 heapId);
void GridMap_Delete(GridMap *map);
// Copies width x height 32-bit cells; a shorter source fills what it holds
// and leaves the rest as it was (reported).
void GridMap_LoadCells(GridMap *map, const void *source, u32 sourceSize);
u16 GridMap_GetWidth(const GridMap *map);
u16 GridMap_GetHeight(const GridMap *map);
// Outside the map: blocked, attribute 0.
u32 GridMap_IsBlocked(const GridMap *map, s32 column, s32 row);
u32 GridMap_GetAttribute(const GridMap *map, s32 column, s32 row);

// Object list.
GridObjectList *GridObjectList_Create(u32 count, u32 heapId);
void GridObjectList_Delete(GridObjectList *list);
u32 GridObjectList_GetCount(const GridObjectList *list);
GridObject *GridObjectList_GetRecord(GridObjectList *list, u32 index);
// Null when the list is full (reported).
GridObject *GridObjectList_Add(GridObjectList *list, const GridSpawnRecord *spawn);
void GridObject_Clear(GridObject *object);
GridObject *GridObjectList_FindById(GridObjectList *list, u32 id);
GridObject *GridObjectList_FindAtPosition(GridObjectList *list, u32 position);
GridObject *GridObjectList_FindInFront(const GridObject *object, GridObjectList *list, u32 direction);
u32 GridObject_GetParam(const GridObject *object, u32 index);
void GridObject_SetParam(GridObject *object, u32 index, u32 value);
u32 GridObject_GetPosition(const GridObject *object);
u32 GridObject_GetPrevPosition(const GridObject *object);
void GridObject_SetPosition(GridObject *object, u32 position);
void GridObject_SetPrevPosition(GridObject *object, u32 position);
u32 GridObject_GetDrawPosition(const GridObject *object);

// Commands. RunCommand: 1 when accepted (the record filled), else 0.
u32 GridObject_RunCommand(const GridMap *map, GridObjectList *list, const GridCommandRequest *request,
    GridCommandRecord *record);
void GridObjectList_ApplyCommand(GridObjectList *list, const GridCommandRecord *record);
void GridObjectList_UpdateAll(GridObjectList *list);

// Rings of capacity N: a push into a full ring drops the oldest entry.
GridRequestQueue *GridRequestQueue_Create(u32 capacity, u32 heapId);
void GridRequestQueue_Delete(GridRequestQueue *queue);
void GridRequestQueue_Push(GridRequestQueue *queue, const GridCommandRequest *request);
u32 GridRequestQueue_Pop(GridRequestQueue *queue, GridCommandRequest *request);
GridCommandQueue *GridCommandQueue_Create(u32 capacity, u32 heapId);
void GridCommandQueue_Delete(GridCommandQueue *queue);
void GridCommandQueue_Push(GridCommandQueue *queue, const GridCommandRecord *record);
u32 GridCommandQueue_Pop(GridCommandQueue *queue, GridCommandRecord *record);
// Drops every pending entry.
void GridCommandQueue_Clear(GridCommandQueue *queue);
