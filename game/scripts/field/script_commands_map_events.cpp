// The current map under a script: its object events, warps and background
// events, the live objects' places, looks and solidity, the per-map puzzle
// state's kinds and starting values, and a few pieces of field state (the
// run's result, the player's place, the heal spot, the escape place, the
// saved objects). A local id no active object has, or an event index past
// the map's events, changes nothing.
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/saved_map_objects.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/map_gimmick_init.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/misc_data.h"

namespace {

constexpr u32 kGimmickNine = MAP_GIMMICK_ALTERNATE_WORLD;
constexpr u32 kGimmickTen = 10;

constexpr u16 kRandomExitMap = 270;
constexpr u16 kChanceExitMap = 268;
constexpr u16 kLuckyExitMap = 269;
// RandomExitMap picks the row from the script and the column by a draw. Its literals 3 and 6 are
// these dimensions and must change with them.
constexpr u16 kRandomExitMaps[3][6] = { { 271, 272, 273, 518, 519, 520 }, { 521, 522, 523, 524, 525, 526 },
    { 527, 528, 529, 530, 531, 532 } };
constexpr u32 kRoomWarps = 4;
// Lies outside the warp indices 0 to 3, so when EntryWarp returns it, the loop in
// ScriptCmd_SetRandomRoomWarps skips no warp.
constexpr u32 kNoWarp = 0xFF;

// A live object of the current map; null for a local id none has.
MapObject *LiveObject(ScriptContext *context, u16 localId)
{
    // Callers read their operands before this test, so a run that ended during those reads is
    // caught here.
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr
        || context->fieldSystem->mapObjectManager == nullptr) {
        return nullptr;
    }
    MapObject *object = MapObjectManager_FindByLocalId(
        static_cast<MapObjectManager *>(context->fieldSystem->mapObjectManager), localId);
    // An object that is found but lacks the active status counts as missing, so the commands built
    // on this leave it alone.
    return object != nullptr && MapObject_HasStatus(object, MAP_OBJECT_ACTIVE) ? object : nullptr;
}

// The gimmick record with the kind set and its data cleared; null without a save.
u8 *InitGimmick(ScriptContext *context, u32 kind)
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    return save == nullptr ? nullptr : static_cast<u8 *>(MapGimmickState_InitKind(SaveData_GetMapGimmickState(save), kind));
}

// For kinds that need no starting values beyond cleared data, which is why the returned record is
// ignored. Without a save this does nothing.
s32 InitPlain(ScriptContext *context, u32 kind)
{
    InitGimmick(context, kind);
    return 0;
}

// The guard for commands that edit the map's event data. Once it passes, fieldSystem and mapEvents
// can be used without further tests.
bool MapEventsReady(ScriptContext *context)
{
    return !ScriptContext_HasEnded(context) && context->fieldSystem != nullptr
        && context->fieldSystem->mapEvents != nullptr;
}

const Location *CurrentLocation(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? context->fieldSystem->location : nullptr;
}

// Finds which of the four room warps matches the location. At x 11, z 1 gives warp 0, z 20 gives
// warp 2 and other rows give none; x 20 gives warp 1, and any remaining x gives warp 3.
u32 EntryWarp(const Location *location)
{
    if (location->x == 11) {
        return location->z == 1 ? 0 : location->z == 20 ? 2 : kNoWarp;
    }
    return location->x == 20 ? 1 : 3;
}

// The order of the tests sets the priority: a row past the table wins over the chance, and a
// chance of 30 or more wins over the draws. No random number is used up in those two cases.
u16 RandomExitMap(u16 row, u16 chance)
{
    if (row >= 3) {
        return kRandomExitMap;
    }
    if (chance >= 30) {
        return kChanceExitMap;
    }
    // Remainders 0 to 24 are 25 of 100, so about a quarter of the draws end here. The other three
    // quarters are shared by six maps, about 12.5 percent each.
    if (Random_Next() % 100 <= 24) {
        return kLuckyExitMap;
    }
    // A second draw chooses the column. With row 1 and a draw of 8, 8 % 6 is 2 and the map is 523.
    return kRandomExitMaps[row][Random_Next() % 6];
}

} // namespace

// Reads no operands and returns 1, so its one effect is to yield the run.
s32 ScriptCmd_YieldFrame63(ScriptContext *)
{
    return 1;
}

s32 ScriptCmd_InitGimmickKind1(ScriptContext *context)
{
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitLevelSwitches(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_InitGimmickKind2(ScriptContext *context)
{
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitRandomExit(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_InitGimmickKind3(ScriptContext *context)
{
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitLiftPlatforms(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_InitGimmickKind4(ScriptContext *context)
{
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitSlidingBlocks(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_InitGimmickKind5(ScriptContext *context)
{
    // The variant byte is read before the test, so the test also covers a run that ended during
    // this read.
    const u8 variant = ScriptContext_ReadByte(context);
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitTurningProps(context->fieldSystem, variant);
    }
    return 0;
}

s32 ScriptCmd_InitGimmickKind8(ScriptContext *context)
{
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitClockRoom(context->fieldSystem);
    }
    return 0;
}

// Prepares the record that ScriptCmd_ClearGimmickKind9Values later looks for by its kind.
s32 ScriptCmd_InitGimmickKind9(ScriptContext *context)
{
    return InitPlain(context, kGimmickNine);
}

s32 ScriptCmd_InitGimmickKind10(ScriptContext *context)
{
    return InitPlain(context, kGimmickTen);
}

s32 ScriptCmd_ClearGimmickKind9Values(ScriptContext *context)
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    // Off the alternate world there are no angles to reset.
    if (context->fieldSystem == nullptr || context->fieldSystem->saveData != save
        || MapGimmickState_GetKind(SaveData_GetMapGimmickState(save)) != kGimmickNine) {
        return 0;
    }
    TornWorld_ResetSavedCameraAngles(context->fieldSystem);
    return 0;
}

// Edits the map's event data, not a live object. ScriptCmd_SetObjectPositionAndDirection is the
// one that moves an object already on the map.
s32 ScriptCmd_SetObjectEventPosition(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    if (MapEventsReady(context)) {
        MapEvents_SetObjectEventPosition(context->fieldSystem, localId, x, z);
    }
    return 0;
}

s32 ScriptCmd_SetObjectPositionAndDirection(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 y = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    const u16 direction = ScriptContext_ReadValue(context);
    if (MapObject *object = LiveObject(context, localId)) {
        // The new tile must be set before the snap, because the terrain height is looked up for
        // where the object now stands. The order of operands is x, y, z, with the height in the
        // middle.
        MapObject_SetTilePositionAndDirection(object, x, y, z, static_cast<s16>(direction));
        MapObject_SnapToTerrainHeight(object);
    }
    return 0;
}

s32 ScriptCmd_SetObjectEventMovementType(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 movementType = ScriptContext_ReadValue(context);
    if (MapEventsReady(context)) {
        MapEvents_SetObjectEventMovementType(context->fieldSystem, localId, movementType);
    }
    return 0;
}

s32 ScriptCmd_SetObjectEventDirection(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 direction = ScriptContext_ReadValue(context);
    if (MapEventsReady(context)) {
        // The cast makes the 16-bit operand signed, so 65,535 arrives as -1.
        MapEvents_SetObjectEventDirection(context->fieldSystem, localId, static_cast<s16>(direction));
    }
    return 0;
}

// Moves the warp itself; where it leads is left alone. ScriptCmd_SetRandomRoomWarps changes the
// destination instead.
s32 ScriptCmd_SetWarpPosition(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    if (MapEventsReady(context)) {
        MapEvents_SetWarpPosition(context->fieldSystem, n, x, z);
    }
    return 0;
}

s32 ScriptCmd_SetBgEventPosition(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    if (MapEventsReady(context)) {
        MapEvents_SetBgEventPosition(context->fieldSystem, n, x, z);
    }
    return 0;
}

// Makes one choice of map and gives it to all the room's warps except the one matching the current
// location, so the way back keeps its destination. At x 20 the entry is warp 1, and warps 0, 2 and
// 3 are changed.
s32 ScriptCmd_SetRandomRoomWarps(ScriptContext *context)
{
    const u16 row = ScriptContext_ReadValue(context);
    const u16 chance = ScriptContext_ReadValue(context);
    const Location *location = CurrentLocation(context);
    if (!MapEventsReady(context) || location == nullptr) {
        return 0;
    }
    // Drawn once, outside the loop: a draw for each warp would let the exits lead to different
    // maps.
    const u16 map = RandomExitMap(row, chance);
    const u32 entry = EntryWarp(location);
    for (u32 warp = 0; warp < kRoomWarps; ++warp) {
        // A map with fewer than four warps is allowed; the indices it lacks are skipped.
        if (warp != entry && MapEvents_GetWarp(context->fieldSystem, warp) != nullptr) {
            MapEvents_SetWarpDestMap(context->fieldSystem, warp, map);
        }
    }
    return 0;
}

s32 ScriptCmd_SetObjectDirection(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 direction = ScriptContext_ReadValue(context);
    if (MapObject *object = LiveObject(context, localId)) {
        // Goes through a redraw so that the new facing shows on the live object;
        // ScriptCmd_SetObjectEventDirection changes just the event data.
        MapObject_FaceAndRedraw(object, static_cast<s16>(direction));
    }
    return 0;
}

s32 ScriptCmd_SetResult(ScriptContext *context)
{
    const u16 value = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The manager's field holds a pointer to the result, so there are two levels, and either may
    // be null. In both cases the value is dropped and the script continues.
    auto **result = static_cast<void **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_RESULT_POINTER));
    if (result != nullptr && *result != nullptr) {
        *static_cast<u16 *>(*result) = value;
    }
    return 0;
}

s32 ScriptCmd_ShowObject(ScriptContext *context)
{
    // The operand is read while the arguments are evaluated, before the body of LiveObject tests
    // whether the run has ended.
    if (MapObject *object = LiveObject(context, ScriptContext_ReadValue(context))) {
        MapObject_SetHidden(object, 0);
    }
    return 0;
}

s32 ScriptCmd_HideObject(ScriptContext *context)
{
    if (MapObject *object = LiveObject(context, ScriptContext_ReadValue(context))) {
        MapObject_SetHidden(object, 1);
    }
    return 0;
}

s32 ScriptCmd_SetObjectSolid(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u8 solid = ScriptContext_ReadByte(context);
    if (MapObject *object = LiveObject(context, localId)) {
        // Just the value 1 makes the object solid. Any other byte, 2 included, makes it passable.
        MapObject_SetSolid(object, solid == 1 ? 1 : 0);
    }
    return 0;
}

// The three variables are taken in the order x, height, z, and the values array below must keep
// that order.
s32 ScriptCmd_GetPlayerPosition3D(ScriptContext *context)
{
    u16 *x = ScriptContext_ReadVarPointer(context);
    u16 *height = ScriptContext_ReadVarPointer(context);
    u16 *z = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr
        || context->fieldSystem->playerAvatar == nullptr) {
        return 0;
    }
    const MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(context->fieldSystem));
    if (player == nullptr) {
        return 0;
    }
    // y counts half steps, so it is halved to give the height: a y of 18 is reported as 9, and an
    // odd 19 also gives 9.
    const s32 values[] = { player->x, player->y / 2, player->z };
    u16 *vars[] = { x, height, z };
    for (u32 i = 0; i < 3; ++i) {
        // The variables are tested one by one, so a null pointer loses its own value and the other
        // two are still written.
        if (vars[i] != nullptr) {
            *vars[i] = static_cast<u16>(values[i]);
        }
    }
    return 0;
}

s32 ScriptCmd_SaveMapObjects(ScriptContext *context)
{
    // The test for live save data stands first, since the field system is dereferenced right after
    // it.
    if (ScriptContext_GetLiveSaveData(context) != nullptr && context->fieldSystem->mapObjectManager != nullptr) {
        FieldSystem_SaveMapObjects(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_SetHealSpot(ScriptContext *context)
{
    // Read before the save is looked up, so the operand is consumed even when there is no save to
    // write to.
    const u16 place = ScriptContext_ReadValue(context);
    if (SaveData *save = ScriptContext_GetLiveSaveData(context)) {
        FieldSaveState_SetHealSpot(SaveData_GetFieldSaveState(save), place);
    }
    return 0;
}

s32 ScriptCmd_SetEscapeLocation(ScriptContext *context)
{
    const u16 map = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    // Replaces the whole location, not just map and tile: -1 stands for no warp id, so x and z
    // count, and the direction is set to 1.
    if (Location *escape = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(save))) {
        *escape = Location { map, -1, x, z, 1 };
    }
    return 0;
}

s32 ScriptCmd_SetPlayerHeightLock(ScriptContext *context)
{
    const u8 lock = ScriptContext_ReadByte(context);
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr
        || context->fieldSystem->playerAvatar == nullptr) {
        return 0;
    }
    if (MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(context->fieldSystem))) {
        // The value 1 clears the no-terrain-height status and any other byte sets it, so 0 is what
        // detaches the player from the terrain height.
        if (lock == 1) {
            MapObject_ClearStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
        } else {
            MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
        }
    }
    // Yields after the change, and also when the avatar has no map object; the earlier exits
    // return 0 and do not yield.
    return 1;
}

// Has two halves that share sStored: mode 0 records the free sizes, any other mode compares
// against them. The values are static and outlive the script run, so a comparison refers to the
// latest recording and needs one to have been made.
s32 ScriptCmd_CheckHeapSizes(ScriptContext *context)
{
    // The sizes a scene starts with; a scene that ends with others leaked.
    static u32 sStored[3];
    constexpr u32 kHeaps[3] = { HEAP_ID_FIELD, 4, HEAP_ID_FIELD_TASKS };
    const u16 mode = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (mode == 0) {
        for (u32 i = 0; i < 3; ++i) {
            sStored[i] = Heap_GetFreeSize(kHeaps[i]);
        }
        return 0;
    }
    // Indexes 0 and 2 of kHeaps are compared, and for exact equality: a heap with more free space
    // than before is reported just like one with less. A recorded 5,000 against 4,936 now would
    // report.
    if (Heap_GetFreeSize(kHeaps[0]) != sStored[0] || Heap_GetFreeSize(kHeaps[2]) != sStored[2]) {
        Debug_AssertFailed();
    }
    return 0;
}
