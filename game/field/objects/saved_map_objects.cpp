/*
 * Packs the field's active map objects into fixed-size save records and rebuilds them later.
 * Saving fills a local array, one record per object with the rest cleared, and then copies it
 * whole into the save block. Restoring copies the block out, takes a free manager slot for each
 * active record, fills the object and only then has the manager start it. Only the tile and a
 * height are stored, so the exact x and z within a tile are not kept.
 */
#include "game/field/objects/saved_map_objects.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_behaviour.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

// Positions are fixed point with 0x10000 to a tile, so the centre of tile 3 is 3 * 0x10000 +
// 0x8000 = 0x38000.
constexpr s32 kTile = 0x10000;
constexpr s32 kHalfTile = 0x8000;
constexpr u8 kHeightKindSecond = 2;
constexpr u32 kRestoreClearMask = 0xEF4248;
constexpr s32 kFallbackDirection = 1;

// The terrain height at the centre of the object's tile, or its own height.
s32 SavedHeight(const MapObject *object)
{
    const MapObjectManager *manager = object->manager;
    if (MapObject_HasStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT) || manager == nullptr
        || manager->heightQuery == nullptr) {
        return object->position.y;
    }
    const FixedVec3 centre = { object->x * kTile + kHalfTile, object->position.y, object->z * kTile + kHalfTile };
    s32 height = 0;
    u8 kind = 0;
    // The object's own height stays when the query finds nothing, or when it answers with kind 2
    // and the object lacks the layer-two status.
    if (manager->heightQuery(manager->fieldSystem, &centre, &height, &kind) == 0
        || (kind == kHeightKindSecond && !MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_LAYER_TWO))) {
        return object->position.y;
    }
    return height;
}

// Values must fit the narrower record fields: a local id of 0x101 would be stored as 1. The record
// is zeroed first, so its reserved byte is 0 as well.
void WriteRecord(const MapObject *object, SavedMapObject *record)
{
    *record = SavedMapObject {};
    record->status = object->status;
    record->flags2 = object->flags2;
    record->localId = static_cast<u8>(object->localId);
    record->movementType = static_cast<u8>(object->movementType);
    record->rangeX = static_cast<s8>(object->rangeX);
    record->rangeZ = static_cast<s8>(object->rangeZ);
    record->initialDirection = static_cast<s8>(object->initialDirection);
    record->facingDirection = static_cast<s8>(object->facingDirection);
    record->movementDirection = static_cast<s8>(object->movementDirection);
    record->mapId = static_cast<u16>(object->mapId);
    record->graphicsId = static_cast<u16>(object->graphicsId);
    record->trainerType = static_cast<u16>(object->trainerType);
    record->flag = static_cast<u16>(object->flag);
    record->scriptId = static_cast<u16>(object->scriptId);
    for (u32 n = 0; n < 3; n++) {
        record->data[n] = static_cast<s16>(object->data[n]);
    }
    record->initialX = static_cast<s16>(object->initialX);
    record->initialY = static_cast<s16>(object->initialY);
    record->initialZ = static_cast<s16>(object->initialZ);
    record->x = static_cast<s16>(object->x);
    record->y = static_cast<s16>(object->y);
    record->z = static_cast<s16>(object->z);
    record->positionY = SavedHeight(object);
    // The record's sizes set the copy length, here and on restore, so each work area of the object
    // must hold at least 16 bytes.
    std::memcpy(record->movementWork, object->movementWork, sizeof record->movementWork);
    std::memcpy(record->subMovementWork, object->subMovementWork, sizeof record->subMovementWork);
    // Works on the record's copy, so the live object keeps the references it is still using.
    MovementBehaviour_ClearSavedReferences(object->movementType, record->movementWork);
}

// Both -1 and 5 come back as 1, while 0 to 3 pass unchanged.
s32 CheckedDirection(s8 direction)
{
    return direction >= 0 && direction <= 3 ? direction : kFallbackDirection;
}

// Starts from an empty object, so whatever the record does not carry has its default value until
// the manager starts the object.
void ReadRecord(const SavedMapObject *record, MapObject *object)
{
    *object = MapObject {};
    object->status = record->status;
    object->flags2 = record->flags2;
    object->localId = record->localId;
    object->movementType = record->movementType < MAP_OBJECT_MOVEMENT_TYPE_COUNT ? record->movementType : 0;
    object->rangeX = record->rangeX;
    object->rangeZ = record->rangeZ;
    object->initialDirection = CheckedDirection(record->initialDirection);
    object->facingDirection = CheckedDirection(record->facingDirection);
    object->movementDirection = CheckedDirection(record->movementDirection);
    object->mapId = record->mapId;
    object->graphicsId = record->graphicsId;
    object->trainerType = record->trainerType;
    object->flag = record->flag;
    object->scriptId = record->scriptId;
    for (u32 n = 0; n < 3; n++) {
        object->data[n] = record->data[n];
    }
    object->initialX = record->initialX;
    object->initialY = record->initialY;
    object->initialZ = record->initialZ;
    object->x = record->x;
    object->y = record->y;
    object->z = record->z;
    std::memcpy(object->movementWork, record->movementWork, sizeof record->movementWork);
    std::memcpy(object->subMovementWork, record->subMovementWork, sizeof record->subMovementWork);

    object->status |= MAP_OBJECT_ACTIVE | MAP_OBJECT_STEP_BEGUN;
    // Clearing comes after setting, so a bit present in both groups ends up clear.
    object->status &= ~(kRestoreClearMask | MAP_OBJECT_EFFECT_RESET_MASK);
    object->position = { object->x * kTile + kHalfTile, record->positionY, object->z * kTile + kHalfTile };
    // The previous tile is made equal to the current one, so the object does not appear to have
    // just moved.
    object->previousX = object->x;
    object->previousY = object->y;
    object->previousZ = object->z;
}

} // namespace

void MapObjectManager_SaveObjects(MapObjectManager *manager, SavedMapObject *records, u32 count)
{
    u32 written = 0;
    u32 index = 0;
    // The index is the walk's cursor and must be kept between calls; a null object ends the walk.
    while (const MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        // Tested after an object was fetched, so exactly count objects fit without a report and
        // only the next one raises it.
        if (written >= count) {
            Debug_AssertFailed();
            break;
        }
        WriteRecord(object, &records[written++]);
    }
    // The caller's array is not initialised, so without this leftover bytes could reach the save
    // with the active bit set and come back as objects.
    for (; written < count; written++) {
        records[written] = SavedMapObject {};
    }
}

void MapObjectManager_RestoreObjects(MapObjectManager *manager, const SavedMapObject *records, u32 count)
{
    for (u32 n = 0; n < count; n++) {
        // Cleared records fail this test, which is how unused ones are passed over.
        if ((records[n].status & MAP_OBJECT_ACTIVE) == 0) {
            continue;
        }
        MapObject *object = MapObjectManager_FindFreeSlot(manager);
        if (object == nullptr) {
            Debug_AssertFailed();
            continue;
        }
        ReadRecord(&records[n], object);
        MapObjectManager_StartRestoredObject(manager, object);
    }
}

void FieldSystem_SaveMapObjects(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    SavedMapObject records[SAVED_MAP_OBJECT_COUNT];
    // The block is copied in both directions by the array's size, so the two layouts must stay
    // equally large.
    static_assert(sizeof records == sizeof(SavedMapObjects));
    MapObjectManager_SaveObjects(manager, records, SAVED_MAP_OBJECT_COUNT);
    SavedMapObjects *block = SaveData_GetSavedMapObjects(fieldSystem->saveData);
    std::memcpy(block->slots, records, sizeof records);
}

void FieldSystem_RestoreMapObjects(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    SavedMapObject records[SAVED_MAP_OBJECT_COUNT];
    std::memcpy(records, SaveData_GetSavedMapObjects(fieldSystem->saveData)->slots, sizeof records);
    MapObjectManager_RestoreObjects(manager, records, SAVED_MAP_OBJECT_COUNT);
}
