/*
 * Keeps the characters of the grid world and moves them through timed statuses. A request goes to
 * GridObject_RunCommand, which checks it against the map and the other objects and only writes a
 * record; GridObjectList_ApplyCommand then starts the status from that record.
 * GridObjectList_UpdateAll counts the status down and puts the object back to standing when it
 * ends. During a move the position is already the target and the previous position is the start,
 * so both cells are occupied and the drawing position lies between them.
 */
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_world_internal.h"
#include "game/system/memory/heap.h"

#include <cstring>

// A fixed array that never grows or shifts, so a GridObject pointer stays valid until the list is
// deleted. Free records have active 0.
struct GridObjectList {
    GridObject *records;
    u32 count;
};

namespace {

struct StatusRule {
    u8 duration; // 0: untimed, never ends by itself
    // 1 when the status takes the object to the next cell.
    u8 moves;
};

const StatusRule kStatusRules[GRID_STATUS_COUNT] = {
    { 0, 0 }, { 2, 0 }, { 8, 1 }, { 4, 1 }, { 0, 0 }, { 16, 0 },
    { 16, 1 }, { 4, 1 }, { 2, 0 }, { 4, 0 }, { 8, 0 }, { 16, 0 },
};

// How long an object must have stood before walking into something gives a bump instead of a
// refusal.
constexpr u16 kFramesBeforeBump = 8;

// Begins from the position passed in, not the one the object holds, so applying a record also puts
// the object at the record's starting point.
void StartStatus(GridObject *object, u32 status, u32 position, u32 direction)
{
    const StatusRule &rule = kStatusRules[status];
    object->status = static_cast<u8>(status);
    object->direction = static_cast<u8>(direction);
    GridObject_SetPrevPosition(object, position);
    GridObject_SetPosition(object, rule.moves ? GridPos_Step(position, direction) : position);
    // An untimed status leaves the old elapsed and duration in place. That does not show, as no
    // untimed row moves and so both positions are equal.
    if (rule.duration != 0) {
        object->elapsed = 0;
        object->duration = rule.duration;
    }
}

// True on the step that ends the status.
bool RunStatusFrame(GridObject *object)
{
    const StatusRule &rule = kStatusRules[object->status];
    if (rule.duration == 0) {
        return false;
    }
    // With duration 8, elapsed runs from 0 to 8 and the eighth call ends the status. An object
    // spawned in a timed status with elapsed and duration still 0 ends on its first call.
    bool done = object->elapsed >= object->duration;
    if (!done) {
        object->elapsed++;
        done = object->elapsed >= object->duration;
    }
    // Gives up the cell the object came from, which until now counted as taken.
    if (done && rule.moves) {
        GridObject_SetPrevPosition(object, GridObject_GetPosition(object));
    }
    return done;
}

// The half is read as signed, so a step off the top or left edge gives cell -1, which the map
// treats as blocked.
s16 CellOf(u16 half)
{
    return static_cast<s16>(static_cast<s16>(half) / static_cast<s16>(GRID_CELL_SIZE));
}

// Checks both ends of another object's move, so nobody can enter a cell that is still being left.
// The object itself is skipped, as it would otherwise block its own move.
bool IsTaken(GridObjectList *list, const GridObject *self, u32 position)
{
    for (u32 i = 0; i < list->count; i++) {
        const GridObject *other = &list->records[i];
        if (other->active == 0 || other == self) {
            continue;
        }
        if (GridObject_GetPosition(other) == position || GridObject_GetPrevPosition(other) == position) {
            return true;
        }
    }
    return false;
}

// A status whose row sets moves has to be listed here, or Accept would let it through without
// checking the target cell.
bool IsMove(u32 command)
{
    return command == GRID_STATUS_WALK || command == GRID_STATUS_RUN || command == GRID_STATUS_SLOW_WALK
        || command == GRID_STATUS_FAST_WALK;
}

// The command to record for a request, or -1 when refused.
s32 Accept(const GridMap *map, GridObjectList *list, const GridObject *object, const GridCommandRequest *request)
{
    const bool standing = object->status == GRID_STATUS_STAND;
    const u32 command = request->command;
    if (command == GRID_STATUS_STAND) {
        // Ends a pose, and is harmless while standing. A timed status cannot be cut short this
        // way.
        return standing || object->status == GRID_STATUS_POSE ? static_cast<s32>(command) : -1;
    }
    if (!standing) {
        return -1;
    }
    if (command == GRID_STATUS_TURN) {
        // A turn to the direction already faced is refused.
        return request->direction != object->direction ? static_cast<s32>(command) : -1;
    }
    if (IsMove(command)) {
        const u32 target = GridPos_Step(GridObject_GetPosition(object), request->direction);
        const bool blocked = GridMap_IsBlocked(map, CellOf(GridPos_X(target)), CellOf(GridPos_Y(target))) != 0
            || IsTaken(list, object, target);
        if (!blocked) {
            return static_cast<s32>(command);
        }
        // The count starts again whenever a status begins, so after a bump the object has to stand
        // for another 8 updates before the next one.
        return object->framesInStatus >= kFramesBeforeBump ? GRID_STATUS_BUMP : -1;
    }
    return static_cast<s32>(command); // pose and the steps in place
}

} // namespace

GridObjectList *GridObjectList_Create(u32 count, u32 heapId)
{
    auto *list = static_cast<GridObjectList *>(Heap_AllocFromHead(heapId, sizeof(GridObjectList)));
    auto *records = count != 0 ? static_cast<GridObject *>(Heap_AllocFromHead(heapId, count * sizeof(GridObject)))
                               : nullptr;
    if (list == nullptr || (count != 0 && records == nullptr)) {
        GridWorld_Report("no room for an object list");
        if (list != nullptr) {
            Heap_Free(list);
        }
        if (records != nullptr) {
            Heap_Free(records);
        }
        return nullptr;
    }
    if (records != nullptr) {
        std::memset(records, 0, count * sizeof(GridObject));
    }
    list->records = records;
    list->count = count;
    return list;
}

void GridObjectList_Delete(GridObjectList *list)
{
    if (list == nullptr) {
        return;
    }
    if (list->records != nullptr) {
        Heap_Free(list->records);
    }
    Heap_Free(list);
}

u32 GridObjectList_GetCount(const GridObjectList *list)
{
    return list != nullptr ? list->count : 0;
}

GridObject *GridObjectList_GetRecord(GridObjectList *list, u32 index)
{
    return list != nullptr && index < list->count ? &list->records[index] : nullptr;
}

// Uses the first free record and does not set elapsed, duration or framesInStatus, so it relies on
// these being zero from creation or GridObject_Clear. A status or direction out of range is
// reported and replaced by standing or facing down.
GridObject *GridObjectList_Add(GridObjectList *list, const GridSpawnRecord *spawn)
{
    if (list == nullptr || spawn == nullptr) {
        GridWorld_Report("null list or spawn record");
        return nullptr;
    }
    for (u32 i = 0; i < list->count; i++) {
        GridObject *object = &list->records[i];
        if (object->active != 0) {
            continue;
        }
        u8 status = static_cast<u8>(spawn->status);
        u8 direction = static_cast<u8>(spawn->direction);
        if (status >= GRID_STATUS_COUNT || direction > GRID_DIR_RIGHT) {
            GridWorld_Report("spawn status or direction out of range");
            if (status >= GRID_STATUS_COUNT) {
                status = GRID_STATUS_STAND;
            }
            if (direction > GRID_DIR_RIGHT) {
                direction = GRID_DIR_DOWN;
            }
        }
        object->x = object->prevX = spawn->x;
        object->y = object->prevY = spawn->y;
        object->id = spawn->id;
        object->status = status;
        object->direction = direction;
        object->appearance = spawn->appearance;
        object->active = 1;
        return object;
    }
    GridWorld_Report("object list full");
    return nullptr;
}

// Also the way to remove an object: active becomes 0 and GridObjectList_Add can use the record
// again.
void GridObject_Clear(GridObject *object)
{
    if (object != nullptr) {
        std::memset(object, 0, sizeof *object);
    }
}

// Ids are compared in 16 bits, so 65537 finds id 1. If two objects share an id, the first in the
// array is returned.
GridObject *GridObjectList_FindById(GridObjectList *list, u32 id)
{
    if (list == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < list->count; i++) {
        if (list->records[i].active != 0 && list->records[i].id == static_cast<u16>(id)) {
            return &list->records[i];
        }
    }
    return nullptr;
}

// Compares exact pixel positions, not cells, and also finds an object that is still leaving the
// position.
GridObject *GridObjectList_FindAtPosition(GridObjectList *list, u32 position)
{
    if (list == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < list->count; i++) {
        GridObject *object = &list->records[i];
        if (object->active != 0
            && (GridObject_GetPosition(object) == position || GridObject_GetPrevPosition(object) == position)) {
            return object;
        }
    }
    return nullptr;
}

// Looks one cell from the object's position in the given direction, which need not be the one it
// faces. It leaves out records by id, not by pointer, so the object passed may be a copy.
GridObject *GridObjectList_FindInFront(const GridObject *object, GridObjectList *list, u32 direction)
{
    if (object == nullptr || list == nullptr) {
        GridWorld_Report("null object or list");
        return nullptr;
    }
    const u32 front = GridPos_Step(GridObject_GetPosition(object), direction);
    for (u32 i = 0; i < list->count; i++) {
        GridObject *other = &list->records[i];
        if (other->active == 0 || other->id == object->id) {
            continue;
        }
        if (GridObject_GetPosition(other) == front || GridObject_GetPrevPosition(other) == front) {
            return other;
        }
    }
    return nullptr;
}

u32 GridObject_GetParam(const GridObject *object, u32 index)
{
    if (object == nullptr || index >= GRID_PARAM_COUNT) {
        GridWorld_Report("bad parameter read");
        return 0;
    }
    switch (index) {
    case GRID_PARAM_X:
        return object->x;
    case GRID_PARAM_Y:
        return object->y;
    case GRID_PARAM_PREV_X:
        return object->prevX;
    case GRID_PARAM_PREV_Y:
        return object->prevY;
    case GRID_PARAM_ID:
        return object->id;
    case GRID_PARAM_STATUS:
        return object->status;
    case GRID_PARAM_DIRECTION:
        return object->direction;
    case GRID_PARAM_APPEARANCE:
        return object->appearance;
    case GRID_PARAM_ELAPSED:
        return object->elapsed;
    case GRID_PARAM_DURATION:
        return object->duration;
    default:
        return object->framesInStatus;
    }
}

// Writes one raw field, cut to its width. Unlike a command, setting the status here does not touch
// the positions or the timing.
void GridObject_SetParam(GridObject *object, u32 index, u32 value)
{
    if (object == nullptr || index >= GRID_PARAM_COUNT) {
        GridWorld_Report("bad parameter write");
        return;
    }
    const u16 half = static_cast<u16>(value);
    switch (index) {
    case GRID_PARAM_X:
        object->x = half;
        break;
    case GRID_PARAM_Y:
        object->y = half;
        break;
    case GRID_PARAM_PREV_X:
        object->prevX = half;
        break;
    case GRID_PARAM_PREV_Y:
        object->prevY = half;
        break;
    case GRID_PARAM_ID:
        object->id = half;
        break;
    case GRID_PARAM_STATUS:
        if (static_cast<u8>(value) >= GRID_STATUS_COUNT) {
            GridWorld_Report("status above 11");
            return;
        }
        object->status = static_cast<u8>(value);
        break;
    case GRID_PARAM_DIRECTION:
        if (static_cast<u8>(value) > GRID_DIR_RIGHT) {
            GridWorld_Report("direction above 3");
            return;
        }
        object->direction = static_cast<u8>(value);
        break;
    case GRID_PARAM_APPEARANCE:
        object->appearance = half;
        break;
    case GRID_PARAM_ELAPSED:
        object->elapsed = half;
        break;
    case GRID_PARAM_DURATION:
        object->duration = half;
        break;
    default:
        object->framesInStatus = half;
        break;
    }
}

u32 GridObject_GetPosition(const GridObject *object)
{
    return object != nullptr ? GridPos_Pack(object->x, object->y) : 0;
}

u32 GridObject_GetPrevPosition(const GridObject *object)
{
    return object != nullptr ? GridPos_Pack(object->prevX, object->prevY) : 0;
}

void GridObject_SetPosition(GridObject *object, u32 position)
{
    if (object != nullptr) {
        object->x = GridPos_X(position);
        object->y = GridPos_Y(position);
    }
}

void GridObject_SetPrevPosition(GridObject *object, u32 position)
{
    if (object != nullptr) {
        object->prevX = GridPos_X(position);
        object->prevY = GridPos_Y(position);
    }
}

// Position between the start and the target of a move, by elapsed over duration. From x 16 to x 32
// with 3 of 8 elapsed it gives 16 + 16 * 3 / 8 = 22.
u32 GridObject_GetDrawPosition(const GridObject *object)
{
    if (object == nullptr) {
        return 0;
    }
    const auto interpolate = [object](u16 current, u16 previous) {
        // Taking the difference as signed 16 bits keeps it short across the wrap: from 65520 to 0
        // it is 16.
        s32 delta = static_cast<s16>(static_cast<u16>(current - previous));
        if (object->elapsed == 0) {
            delta = 0;
        } else if (object->duration != 0) {
            // Skipped for duration 0, which would divide by zero; the full distance is then used.
            delta = delta * object->elapsed / object->duration;
        }
        return static_cast<u16>(previous + delta);
    };
    return GridPos_Pack(interpolate(object->x, object->prevX), interpolate(object->y, object->prevY));
}

// Decides on a request and leaves the object unchanged; the record is written only when 1 is
// returned. Other objects' moves are seen once they are applied, so two requests for the same free
// cell can both pass if neither record has been applied yet.
u32 GridObject_RunCommand(const GridMap *map, GridObjectList *list, const GridCommandRequest *request,
    GridCommandRecord *record)
{
    if (map == nullptr || list == nullptr || request == nullptr || record == nullptr) {
        GridWorld_Report("null argument to a command");
        return 0;
    }
    // A bump cannot be asked for; Accept chooses it when a move is blocked.
    if (request->command == GRID_STATUS_BUMP || request->command >= GRID_STATUS_COUNT
        || request->direction > GRID_DIR_RIGHT) {
        GridWorld_Report("request out of range");
        return 0;
    }
    GridObject *object = GridObjectList_FindById(list, request->id);
    if (object == nullptr) {
        GridWorld_Report("request for an id without an object");
        return 0;
    }
    const s32 command = Accept(map, list, object, request);
    if (command < 0) {
        return 0;
    }
    record->position = GridObject_GetPosition(object);
    record->command = static_cast<u16>(command);
    record->direction = request->direction;
    record->id = request->id;
    return 1;
}

// Does not repeat the checks of Accept: a record within range replaces whatever the object is
// doing, even in the middle of a move.
void GridObjectList_ApplyCommand(GridObjectList *list, const GridCommandRecord *record)
{
    if (list == nullptr || record == nullptr) {
        GridWorld_Report("null list or record");
        return;
    }
    if (record->command >= GRID_STATUS_COUNT || record->direction > GRID_DIR_RIGHT) {
        GridWorld_Report("record out of range");
        return;
    }
    GridObject *object = GridObjectList_FindById(list, record->id);
    if (object == nullptr) {
        GridWorld_Report("record for an id without an object");
        return;
    }
    StartStatus(object, record->command, record->position, record->direction);
    object->framesInStatus = 0;
}

// To be called once per frame. A walk of 8 updates ends within the eighth, so the object is
// standing and can take a new request before the ninth.
void GridObjectList_UpdateAll(GridObjectList *list)
{
    if (list == nullptr) {
        return;
    }
    for (u32 i = 0; i < list->count; i++) {
        GridObject *object = &list->records[i];
        if (object->active == 0) {
            continue;
        }
        const bool done = RunStatusFrame(object);
        object->framesInStatus++;
        if (done) {
            StartStatus(object, GRID_STATUS_STAND, GridObject_GetPosition(object), object->direction);
            // Set to 0 after the increment above, so that the time spent standing is counted from
            // 0.
            object->framesInStatus = 0;
        }
    }
}
