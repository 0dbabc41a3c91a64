/*
 * Keeps the player's avatar: a record that points at the player's map object and at the saved
 * player state. Position, facing and visibility live on the map object, so those accessors go
 * through it, while speed, requests and state bits live on the record. The form is held in both
 * the record and the save, and the bike gear in the save alone. The field system either creates
 * the player at its location or restores it around a saved map object, and both paths first make
 * sure an object manager exists. Teardown frees the record first and then the objects with their
 * manager.
 */
#include "game/field/player/player_avatar.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/saved_map_objects.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

namespace {

constexpr u32 kNoAction = 255;
constexpr u32 kAvatarMapId = 1;
constexpr u32 kRemoteGraphics[2] = { 252, 253 };
// Marks a row that has no request bit. It is no valid shift count, so it has to be tested for
// before any shift.
constexpr u32 kNoRequestBit = 0xFFFFFFFF;

// One look of the player: graphicsId is indexed by gender, and requestBit is a bit number, not a
// mask.
struct AppearanceRow {
    u32 type;
    u32 graphicsId[2];
    u32 requestBit;
};

// Types jump from 2 to 16, so rows are found by searching for the type and never by index. The
// request bits in use are distinct, which lets several requests share one word.
const AppearanceRow kAppearances[] = {
    { 0, { 0, 97 }, 0 },
    { 1, { 21, 98 }, 1 },
    { 2, { 178, 179 }, 2 },
    { 16, { 176, 177 }, kNoRequestBit },
    { 17, { 180, 181 }, 4 },
    { 18, { 186, 187 }, kNoRequestBit },
    { 19, { 188, 189 }, 5 },
    { 20, { 196, 197 }, 6 },
    { 21, { 198, 199 }, 7 },
    { 22, { 200, 201 }, 8 },
    { 23, { 256, 257 }, kNoRequestBit },
    { 24, { 212, 263 }, kNoRequestBit },
    { 25, { 258, 259 }, kNoRequestBit },
    { 26, { 268, 269 }, kNoRequestBit },
    { 27, { 270, 271 }, kNoRequestBit },
    { 28, { 210, 211 }, kNoRequestBit },
    { 29, { 272, 273 }, kNoRequestBit },
    { 30, { 274, 275 }, kNoRequestBit },
};

const AppearanceRow *FindAppearance(u32 type)
{
    for (const AppearanceRow &row : kAppearances) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

// Builds the part of the record that both constructors share. The map object stays null here, so a
// caller must attach one before using any accessor that goes through it.
PlayerAvatar *AllocRecord(PlayerSaveState *saveState, u32 form, u32 gender)
{
    auto *avatar = static_cast<PlayerAvatar *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(PlayerAvatar)));
    if (avatar == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *avatar = PlayerAvatar {};
    avatar->saveState = saveState;
    // Runs after saveState is set because SetForm also writes the form through to the save.
    PlayerAvatar_SetForm(avatar, form);
    avatar->gender = gender;
    PlayerAvatar_ResetSpeed(avatar);
    // -1 stands for no held direction, since the zero left by the clearing above could be read as
    // a real one.
    avatar->heldHorizontal = -1;
    avatar->heldVertical = -1;
    avatar->lastAction = kNoAction;
    avatar->state |= PLAYER_STATE_FORCED_MOVE_SUPPRESSED | PLAYER_STATE_SINK_SUSPENDED;
    return avatar;
}

// Puts the status bits of a new or a restored object into the same condition, so both constructors
// end with a player that behaves alike.
void PrepareObject(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE | MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
    MapObject_ClearStatus(object, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_ANIMATION_PAUSED);
    MapObject_SetStatus(object, MAP_OBJECT_HEIGHT_LAYER_TWO);
}

// Short name for the checked lookup. A missing avatar or object asserts and gives null, and the
// accessors below then return zero or do nothing.
MapObject *ObjectOf(const PlayerAvatar *avatar)
{
    return PlayerAvatar_GetMapObject(avatar);
}

// The field's object manager, made (frozen) when there is none; null when
// it cannot be.
MapObjectManager *ObjectManagerOf(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager == nullptr) {
        // A failed creation leaves the field system's pointer null, so a later call tries again.
        manager = MapObjectManager_New(fieldSystem, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        if (manager == nullptr) {
            return nullptr;
        }
        fieldSystem->mapObjectManager = manager;
        MapObjectManager_SetFrozen(manager);
    }
    return manager;
}

} // namespace

// Any nonzero gender picks the second column: type 2 with gender 1 gives 179. An unknown type
// asserts and falls back to 0, which is also the graphics id of type 0 with gender 0.
u32 PlayerAppearance_GetGraphicsId(u32 type, u32 gender)
{
    const AppearanceRow *row = FindAppearance(type);
    if (row == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return row->graphicsId[gender != 0 ? 1 : 0];
}

// Turns the row's bit number into a mask: type 17 has bit 4 and gives 0x10. An unknown type, or
// one without a bit, asserts and returns 1, the same mask as type 0.
u32 PlayerAppearance_GetRequestBit(u32 type)
{
    const AppearanceRow *row = FindAppearance(type);
    if (row == nullptr || row->requestBit == kNoRequestBit) {
        Debug_AssertFailed();
        return 1;
    }
    return 1u << row->requestBit;
}

// Creates both the record and its map object, or neither. A null saveState is accepted; the form
// is then kept in the record only.
PlayerAvatar *PlayerAvatar_New(MapObjectManager *manager, s32 tileX, s32 tileZ, s32 direction, u32 form, u32 gender,
    u32 remote, PlayerSaveState *saveState)
{
    PlayerAvatar *avatar = AllocRecord(saveState, form, gender);
    if (avatar == nullptr) {
        return nullptr;
    }
    // A remote player's graphics depend on gender alone; otherwise the form serves as the type
    // looked up in the appearance table.
    const u32 graphicsId = remote != 0 ? kRemoteGraphics[gender != 0 ? 1 : 0]
                                       : PlayerAppearance_GetGraphicsId(form, gender);
    MapObject *object = MapObjectManager_AddObject(manager, tileX, tileZ, direction, graphicsId,
        MAP_OBJECT_MOVEMENT_PLAYER, kAvatarMapId);
    if (object == nullptr) {
        Debug_AssertFailed();
        // The record is not yet attached to anything, so it must be released here or it would
        // leak.
        Heap_Free(avatar);
        return nullptr;
    }
    object->localId = MAP_OBJECT_LOCAL_ID_PLAYER;
    object->trainerType = 0;
    object->flag = 0;
    object->scriptId = 0;
    object->data[0] = object->data[1] = object->data[2] = 0;
    object->rangeX = object->rangeZ = -1;
    PrepareObject(object);
    avatar->mapObject = object;
    return avatar;
}

// Wraps a new record around the player object already in the manager, so tile and facing stay as
// restored. The object is looked up before anything is allocated, which leaves nothing to undo
// when it is absent.
PlayerAvatar *PlayerAvatar_NewFromSaved(MapObjectManager *manager, PlayerSaveState *saveState, u32 gender)
{
    MapObject *object = MapObjectManager_FindByMovementType(manager, MAP_OBJECT_MOVEMENT_PLAYER);
    if (object == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    const u32 form = PlayerSaveState_GetForm(saveState);
    PlayerAvatar *avatar = AllocRecord(saveState, form, gender);
    if (avatar == nullptr) {
        return nullptr;
    }
    // The graphics are worked out again from the saved form and the gender, replacing whatever id
    // the restored object carried.
    object->graphicsId = PlayerAppearance_GetGraphicsId(form, gender);
    PrepareObject(object);
    avatar->mapObject = object;
    return avatar;
}

// Takes the map object down along with the record. Use PlayerAvatar_FreeRecord when the object
// manager will delete the objects itself.
void PlayerAvatar_Delete(PlayerAvatar *avatar)
{
    if (avatar == nullptr) {
        return;
    }
    if (avatar->mapObject != nullptr) {
        MapObject_Delete(avatar->mapObject);
    }
    Heap_Free(avatar);
}

void PlayerAvatar_InitDrawState(PlayerAvatar *avatar, u32 mapGimmickKind)
{
    if (avatar == nullptr) {
        return;
    }
    FieldEffect_AddCurrentArrow(avatar);
    // A player who is already surfing when drawing starts needs the mount effect made here; it is
    // left out on alternate world maps.
    if (avatar->form == PLAYER_FORM_SURFING && mapGimmickKind != MAP_GIMMICK_ALTERNATE_WORLD) {
        avatar->surfBlob = FieldEffect_AddMount(PlayerAvatar_GetMapObject(avatar), PlayerAvatar_GetX(avatar),
            PlayerAvatar_GetZ(avatar), PlayerAvatar_GetDirection(avatar), 1);
    }
}

void PlayerAvatar_FreeRecord(PlayerAvatar *avatar)
{
    if (avatar != nullptr) {
        Heap_Free(avatar);
    }
}

PlayerAvatar *FieldSystem_GetPlayerAvatar(const FieldSystem *fieldSystem)
{
    return static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
}

// The one checked way to the map object. It asserts on a null avatar as well as on a record
// without an object, so callers must still handle null.
MapObject *PlayerAvatar_GetMapObject(const PlayerAvatar *avatar)
{
    if (avatar == nullptr || avatar->mapObject == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return avatar->mapObject;
}

s32 PlayerAvatar_GetDirection(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? object->facingDirection : 0;
}

void PlayerAvatar_SetDirection(PlayerAvatar *avatar, s32 direction)
{
    if (MapObject *object = ObjectOf(avatar)) {
        MapObject_SetDirection(object, direction);
    }
}

s32 PlayerAvatar_GetMovementDirection(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? object->movementDirection : 0;
}

// A result of 0 can mean tile 0 or a missing object; only the assertion tells them apart.
s32 PlayerAvatar_GetX(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? object->x : 0;
}

s32 PlayerAvatar_GetZ(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? object->z : 0;
}

s32 PlayerAvatar_GetPreviousX(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? object->previousX : 0;
}

s32 PlayerAvatar_GetPreviousZ(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? object->previousZ : 0;
}

void PlayerAvatar_GetPosition(const PlayerAvatar *avatar, FixedVec3 *out)
{
    const MapObject *object = ObjectOf(avatar);
    *out = object != nullptr ? object->position : FixedVec3 {};
}

// Points into the map object itself, so it follows later movement and must not be kept after the
// object is deleted. PlayerAvatar_GetPosition copies instead.
const FixedVec3 *PlayerAvatar_GetPositionRef(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? &object->position : nullptr;
}

void PlayerAvatar_SetHeight(PlayerAvatar *avatar, s32 y)
{
    if (MapObject *object = ObjectOf(avatar)) {
        object->position.y = y;
    }
}

// The status bit is the inverse of the argument: exactly 1 clears it, and any other value sets it.
void PlayerAvatar_SetFollowTerrainHeight(PlayerAvatar *avatar, u32 follow)
{
    if (MapObject *object = ObjectOf(avatar)) {
        if (follow == 1) {
            MapObject_ClearStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT);
        } else {
            MapObject_SetStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT);
        }
    }
}

void PlayerAvatar_SetVisible(PlayerAvatar *avatar, u32 visible)
{
    if (MapObject *object = ObjectOf(avatar)) {
        MapObject_SetHidden(object, visible == 1 ? 0 : 1);
    }
}

void PlayerAvatar_TeleportToPosition(PlayerAvatar *avatar, const FixedVec3 *position, s32 direction)
{
    if (MapObject *object = ObjectOf(avatar)) {
        MapObject_SetPositionAndDirection(object, position, direction);
        // Input and step phase belong to the movement being left behind; clearing them keeps a
        // half-finished step from carrying on at the new place.
        avatar->moveInput = 0;
        avatar->stepPhase = 0;
    }
}

void PlayerAvatar_TeleportToTile(PlayerAvatar *avatar, s32 tileX, s32 tileZ, s32 direction)
{
    if (MapObject *object = ObjectOf(avatar)) {
        MapObject_SetTilePositionAndDirection(object, tileX, 0, tileZ, direction);
        avatar->moveInput = 0;
        avatar->stepPhase = 0;
    }
}

void PlayerAvatar_SetForm(PlayerAvatar *avatar, u32 form)
{
    if (form > PLAYER_FORM_MAX) {
        Debug_AssertFailed();
    }
    avatar->form = form;
    // Keeps the save in step with the record, since PlayerAvatar_NewFromSaved reads the form back
    // from there.
    if (avatar->saveState != nullptr) {
        avatar->saveState->form = form;
    }
}

u32 PlayerAvatar_GetForm(const PlayerAvatar *avatar)
{
    if (avatar == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return avatar->form;
}

u32 PlayerAvatar_GetGender(const PlayerAvatar *avatar)
{
    return avatar->gender;
}

void PlayerAvatar_AddRequestBits(PlayerAvatar *avatar, u32 bits)
{
    avatar->requests |= bits;
}

void PlayerAvatar_SetRequests(PlayerAvatar *avatar, u32 requests)
{
    avatar->requests = requests;
}

u32 PlayerAvatar_GetRequests(const PlayerAvatar *avatar)
{
    return avatar->requests;
}

u32 PlayerAvatar_GetSpeed(const PlayerAvatar *avatar)
{
    return avatar->speed;
}

// Leaves the coasting bit as it was; PlayerAvatar_ResetSpeed is the call that clears both.
void PlayerAvatar_SetSpeed(PlayerAvatar *avatar, u32 speed)
{
    avatar->speed = speed;
}

void PlayerAvatar_ResetSpeed(PlayerAvatar *avatar)
{
    avatar->speed = 0;
    avatar->state &= ~PLAYER_STATE_COASTING;
}

void PlayerAvatar_ResetStepState(PlayerAvatar *avatar)
{
    PlayerAvatar_ResetSpeed(avatar);
}

// Adds and then limits, returning the stored result: speed 3 plus 2 with a cap of 4 gives 4. A
// speed already above the cap is pulled down to it, even when the amount is 0.
u32 PlayerAvatar_AddSpeed(PlayerAvatar *avatar, u32 amount, u32 cap)
{
    const u32 sum = avatar->speed + amount;
    avatar->speed = sum > cap ? cap : sum;
    return avatar->speed;
}

// The gear has no copy in the record. Without a save state it reads as 0 and setting it does
// nothing.
u32 PlayerAvatar_GetBikeGear(const PlayerAvatar *avatar)
{
    return avatar->saveState != nullptr ? avatar->saveState->bicycleGear : 0;
}

void PlayerAvatar_SetBikeGear(PlayerAvatar *avatar, u32 gear)
{
    if (avatar->saveState != nullptr) {
        avatar->saveState->bicycleGear = static_cast<u16>(gear);
    }
}

bool PlayerSaveState_HasRunningShoes(const PlayerSaveState *state)
{
    return state != nullptr && state->runningShoes == 1;
}

// Stores exactly 0 or 1, because the query compares with 1; an argument other than 1 counts as not
// owned.
void PlayerSaveState_SetRunningShoes(PlayerSaveState *state, u32 owned)
{
    if (state != nullptr) {
        state->runningShoes = owned == 1 ? 1 : 0;
    }
}

void PlayerSaveState_Init(PlayerSaveState *state)
{
    if (state != nullptr) {
        *state = PlayerSaveState {};
    }
}

u32 PlayerSaveState_GetForm(const PlayerSaveState *state)
{
    return state != nullptr ? state->form : 0;
}

// Orientations 1 to 5 are stored as one bit each from 0x100 upward, and 0 as no bit: 3 becomes
// 0x100 << 2, or 0x400. The old bits are cleared first so that two are never set together, which
// also means a value above 5 asserts and leaves orientation 0.
void PlayerAvatar_SetOrientation(PlayerAvatar *avatar, u32 orientation)
{
    avatar->state &= ~PLAYER_ORIENTATION_MASK;
    if (orientation > 5) {
        Debug_AssertFailed();
        return;
    }
    if (orientation != 0) {
        avatar->state |= 0x100u << (orientation - 1);
    }
}

// Undoes the encoding of PlayerAvatar_SetOrientation, so 0x400 reads as 3. No bit, or more than
// one, reads as 0.
u32 PlayerAvatar_GetOrientation(const PlayerAvatar *avatar)
{
    switch (avatar->state & PLAYER_ORIENTATION_MASK) {
    case 0x100:
        return 1;
    case 0x200:
        return 2;
    case 0x400:
        return 3;
    case 0x800:
        return 4;
    case 0x1000:
        return 5;
    default:
        return 0;
    }
}

bool PlayerAvatar_IsOrientationTurned(const PlayerAvatar *avatar)
{
    return PlayerAvatar_GetOrientation(avatar) >= 2;
}

// Overlaps with PlayerAvatar_IsOrientationTurned: orientation 2 satisfies both, so neither is the
// negation of the other.
bool PlayerAvatar_IsOrientationUpright(const PlayerAvatar *avatar)
{
    return PlayerAvatar_GetOrientation(avatar) <= 2;
}

// Orientation bits are masked out here and in PlayerAvatar_ClearStateBits, so only
// PlayerAvatar_SetOrientation can change them and its one-bit rule holds.
void PlayerAvatar_SetStateBits(PlayerAvatar *avatar, u32 bits)
{
    avatar->state |= bits & ~PLAYER_ORIENTATION_MASK;
}

void PlayerAvatar_ClearStateBits(PlayerAvatar *avatar, u32 bits)
{
    avatar->state &= ~(bits & ~PLAYER_ORIENTATION_MASK);
}

// True when at least one of the given bits is set, not only when all are. Orientation bits are not
// masked out here.
bool PlayerAvatar_HasStateBits(const PlayerAvatar *avatar, u32 bits)
{
    return (avatar->state & bits) != 0;
}

void *PlayerAvatar_GetSurfBlob(const PlayerAvatar *avatar)
{
    return avatar->surfBlob;
}

void PlayerAvatar_SetSurfBlob(PlayerAvatar *avatar, void *surfBlob)
{
    avatar->surfBlob = surfBlob;
}

void FieldSystem_CreatePlayerAndObjects(FieldSystem *fieldSystem)
{
    // An existing player makes this a no-op, so a repeated call cannot replace the record and lose
    // the old one.
    if (fieldSystem->playerAvatar != nullptr || fieldSystem->location == nullptr) {
        return;
    }
    MapObjectManager *manager = ObjectManagerOf(fieldSystem);
    if (manager == nullptr) {
        return;
    }
    // Without save data the player still appears, with form 0 and gender 0, and form changes are
    // not saved.
    PlayerSaveState *saveState = nullptr;
    u32 gender = 0;
    if (fieldSystem->saveData != nullptr) {
        saveState = FieldSaveState_GetPlayerAvatarState(SaveData_GetFieldSaveState(fieldSystem->saveData));
        gender = TrainerInfo_GetGender(SaveData_GetTrainerInfo(fieldSystem->saveData));
    }
    const Location *location = fieldSystem->location;
    fieldSystem->playerAvatar = PlayerAvatar_New(manager, location->x, location->z, location->direction,
        PlayerSaveState_GetForm(saveState), gender, 0, saveState);
    // Comes after the player has been added, and runs even if creating the player failed.
    MapEvents_CreateMapObjects(fieldSystem);
}

void FieldSystem_RestorePlayerAndObjects(FieldSystem *fieldSystem)
{
    if (fieldSystem->playerAvatar != nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    MapObjectManager *manager = ObjectManagerOf(fieldSystem);
    if (manager == nullptr) {
        return;
    }
    // Must come before the search for the player below, which looks among the objects this puts
    // back.
    FieldSystem_RestoreMapObjects(fieldSystem);
    PlayerSaveState *saveState = FieldSaveState_GetPlayerAvatarState(SaveData_GetFieldSaveState(fieldSystem->saveData));
    const u32 gender = TrainerInfo_GetGender(SaveData_GetTrainerInfo(fieldSystem->saveData));
    if (MapObjectManager_FindByMovementType(manager, MAP_OBJECT_MOVEMENT_PLAYER) == nullptr) {
        // No player among the saved objects: the map starts afresh at the
        // saved location rather than without a player.
        MapObjectManager_DeleteAll(manager);
        // Still allowed to create, because playerAvatar is null at this point; it reuses the
        // manager that was just emptied.
        FieldSystem_CreatePlayerAndObjects(fieldSystem);
        return;
    }
    fieldSystem->playerAvatar = PlayerAvatar_NewFromSaved(manager, saveState, gender);
}

// Frees only the record here, since the player's map object goes with all the others in
// MapObjectManager_DeleteAll. Both pointers are reset to null, so a later create or restore starts
// again and makes a new manager.
void FieldSystem_FreePlayerAndObjects(FieldSystem *fieldSystem)
{
    PlayerAvatar_FreeRecord(FieldSystem_GetPlayerAvatar(fieldSystem));
    fieldSystem->playerAvatar = nullptr;
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager != nullptr) {
        MapObjectManager_DeleteAll(manager);
        MapObjectManager_Free(manager);
        fieldSystem->mapObjectManager = nullptr;
    }
}
