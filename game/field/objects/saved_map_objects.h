#pragma once
// Saved map objects: the live objects of the field written into save block
// 11 as 64 records of 80 bytes, and recreated from them when a saved game
// continues, so that people stand where they stood and keep the state of
// their movement types (both work areas are copied byte for byte).
//
// Bounds: a live object beyond the last record is reported and not
// written; a record without a free slot is reported and skipped. Records
// are checked as they enter: a movement type above 67 becomes 0, a
// direction outside 0-3 becomes down; trainer types above 11 are kept (no
// walk hook serves them). References the work areas held are repaired by
// the movement types' restore callbacks.
//
// Sources: saved_map_objects.cpp.
#include "zul/types.h"

#include <cstddef>

struct FieldSystem;
struct MapObjectManager;

struct SavedMapObject {
    u32 status;
    u32 flags2;
    u8 localId;
    u8 movementType;
    s8 rangeX;
    s8 rangeZ;
    s8 initialDirection;
    s8 facingDirection;
    s8 movementDirection;
    u8 reserved;
    u16 mapId;
    u16 graphicsId;
    u16 trainerType;
    u16 flag;
    u16 scriptId;
    s16 data[3];
    s16 initialX, initialY, initialZ;
    s16 x, y, z;
    s32 positionY;
    u8 movementWork[16];
    u8 subMovementWork[16];
};
static_assert(sizeof(SavedMapObject) == 80);
static_assert(offsetof(SavedMapObject, localId) == 8);
static_assert(offsetof(SavedMapObject, reserved) == 15);
static_assert(offsetof(SavedMapObject, mapId) == 16);
static_assert(offsetof(SavedMapObject, scriptId) == 24);
static_assert(offsetof(SavedMapObject, data) == 26);
static_assert(offsetof(SavedMapObject, initialX) == 32);
static_assert(offsetof(SavedMapObject, x) == 38);
static_assert(offsetof(SavedMapObject, positionY) == 44);
static_assert(offsetof(SavedMapObject, movementWork) == 48);
static_assert(offsetof(SavedMapObject, subMovementWork) == 64);

// Every active object in array order into the next record; the rest zeroed.
void MapObjectManager_SaveObjects(MapObjectManager *manager, SavedMapObject *records, u32 count);
// An object from every record marked Active, in record order.
void MapObjectManager_RestoreObjects(MapObjectManager *manager, const SavedMapObject *records, u32 count);

// The field's objects into and out of block 11 (nothing without a manager
// or save data).
void FieldSystem_SaveMapObjects(FieldSystem *fieldSystem);
void FieldSystem_RestoreMapObjects(FieldSystem *fieldSystem);
