// People pinned at heights while a scene plays, the marked-tile steps of
// three maps, the record of met link players, and the small commands of
// this range that yield, do nothing or only report.
#include "game/data/blocks/block_access.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/link/comm_helpers.h"
#include "game/scripts/engine/script_commands.h"
#include "game/system/frame/debug_assert.h"

namespace {

// 65,536 is 16 times 4,096, and 4,096 stands for 1.0 in 20.12. Height 9 therefore becomes a
// position.y of 589,824.
constexpr s32 kHeightUnit = 65'536; // one height step: 16.0 in 20.12
constexpr u32 kTileStepSound = 1487;
// The seven low bits all set, one for each tile (2^7 - 1 = 127), so this has to change together
// with kTilesPerMap.
constexpr u16 kAllTiles = 127;
constexpr u16 kAllTilesDone = 260;
constexpr u32 kTilesPerMap = 7;
constexpr u32 kPinnedFirst = 32;
constexpr u32 kPinnedSecond = 2;
constexpr u32 kPinnedHeight = 9;
constexpr u32 kColumnObject = 15;

// Each pair is x, then z, and its index is the bit it sets in the script's variable. Reordering
// the pairs changes what a partly filled variable means.
struct TileStepMap {
    u16 map;
    u8 tiles[kTilesPerMap][2];
};
constexpr TileStepMap kTileStepMaps[] = {
    { 588, { { 4, 7 }, { 5, 5 }, { 5, 9 }, { 7, 7 }, { 9, 5 }, { 9, 9 }, { 10, 7 } } },
    { 590, { { 3, 7 }, { 5, 7 }, { 7, 5 }, { 7, 7 }, { 7, 9 }, { 9, 7 }, { 11, 7 } } },
    { 592, { { 5, 5 }, { 5, 7 }, { 5, 9 }, { 7, 7 }, { 9, 5 }, { 9, 7 }, { 9, 9 } } },
};

struct ColumnHeight {
    s32 tileX;
    u32 height;
};
// Keep the columns distinct: the search runs to the end of the table, so a later duplicate would
// win.
constexpr ColumnHeight kColumnHeights[] = { { 28, 6 }, { 38, 5 }, { 40, 3 }, { 48, 2 } };
constexpr u32 kOtherColumnHeight = 4;

MapObjectManager *Objects(ScriptContext *context)
{
    return ScriptContext_HasEnded(context) || context->fieldSystem == nullptr
        ? nullptr
        : static_cast<MapObjectManager *>(context->fieldSystem->mapObjectManager);
}

// Dereferences fieldSystem without a test, so callers go through Objects first and stop on null.
// Returns null when there is no avatar.
MapObject *Player(ScriptContext *context)
{
    PlayerAvatar *avatar = context->fieldSystem->playerAvatar != nullptr
        ? FieldSystem_GetPlayerAvatar(context->fieldSystem)
        : nullptr;
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

MapObject *FindObject(ScriptContext *context, u32 localId)
{
    MapObjectManager *objects = Objects(context);
    return objects == nullptr ? nullptr : MapObjectManager_FindByLocalId(objects, localId);
}

// Call this after position has been written, since the actor is updated from the object. An object
// without a draw actor is left as it is.
void ShowAtHeight(MapObject *object)
{
    if (Actor3D *actor = MapObject_GetDrawActor(object)) {
        MapObject_UpdateActorPosition(object, actor);
        Actor3D_SetDrawFlag(actor, 1);
    }
}

// Writes the height in both forms the object holds: height 9 gives position.y 589,824 and y 18,
// two y units to a step. A null object is accepted, so lookups can be passed straight in.
void PinAtHeight(MapObject *object, u32 height)
{
    if (object == nullptr) {
        return;
    }
    MapObject_SetStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
    object->position.y = static_cast<s32>(height) * kHeightUnit;
    object->y = static_cast<s32>(2 * height);
    ShowAtHeight(object);
}

// Clears the flag alone; position.y and y keep the values that pinning gave them.
void Release(MapObject *object)
{
    if (object != nullptr) {
        MapObject_ClearStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
    }
}

// Every active object but the player's.
template <typename Action>
void ForEachOther(ScriptContext *context, Action action)
{
    MapObjectManager *objects = Objects(context);
    if (objects == nullptr) {
        return;
    }
    // Fetched after the null test on the manager, which also proves fieldSystem is there. With no
    // player the comparison below excludes nothing.
    MapObject *player = Player(context);
    // The search resumes from this index, so it has to live outside the loop.
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(objects, &index, MAP_OBJECT_ACTIVE)) {
        if (object != player) {
            action(object);
        }
    }
}

} // namespace

s32 ScriptCmd_PinObjectsAtPlayerHeight(ScriptContext *context)
{
    if (Objects(context) == nullptr) {
        return 0;
    }
    MapObject *player = Player(context);
    ForEachOther(context, [player](MapObject *object) {
        MapObject_SetStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
        // The flag goes on all the others, but the height is replaced just for objects whose own
        // is unknown; the rest stay where they stand.
        if (player != nullptr && MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN)) {
            object->position.y = player->position.y;
            // Turns the fixed-point height back into y units: 589,824 >> 3 is 73,728, and dividing
            // by 4,096 gives 18, the same y that PinAtHeight stores for height 9.
            object->y = (player->position.y >> 3) / 4096;
            ShowAtHeight(object);
        }
    });
    return 0;
}

s32 ScriptCmd_ReleaseObjects(ScriptContext *context)
{
    ForEachOther(context, Release);
    return 0;
}

s32 ScriptCmd_PinObjects32And2(ScriptContext *context)
{
    // The two lookups are independent, so a missing object 32 does not keep object 2 from being
    // pinned.
    PinAtHeight(FindObject(context, kPinnedFirst), kPinnedHeight);
    PinAtHeight(FindObject(context, kPinnedSecond), kPinnedHeight);
    return 0;
}

s32 ScriptCmd_ReleaseObjects32And2(ScriptContext *context)
{
    Release(FindObject(context, kPinnedFirst));
    Release(FindObject(context, kPinnedSecond));
    return 0;
}

s32 ScriptCmd_PinObject15ByColumn(ScriptContext *context)
{
    MapObject *object = FindObject(context, kColumnObject);
    if (object == nullptr) {
        return 0;
    }
    // This default stands when no column matches. An object at x 38 gets height 5 (y 10), one at x
    // 39 gets 4 (y 8).
    u32 height = kOtherColumnHeight;
    for (const ColumnHeight &column : kColumnHeights) {
        if (object->x == column.tileX) {
            height = column.height;
        }
    }
    PinAtHeight(object, height);
    return 0;
}

s32 ScriptCmd_ReleaseObject15(ScriptContext *context)
{
    Release(FindObject(context, kColumnObject));
    return 0;
}

s32 ScriptCmd_RecordTileStep(ScriptContext *context)
{
    u16 *bits = ScriptContext_ReadVarPointer(context);
    const u16 map = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    // Tested after all four operands are read, so that an early return does not leave some of them
    // in the script stream.
    if (ScriptContext_HasEnded(context) || bits == nullptr) {
        return 0;
    }
    for (const TileStepMap &row : kTileStepMaps) {
        if (row.map != map) {
            continue;
        }
        for (u32 i = 0; i < kTilesPerMap; ++i) {
            // Stepping on a marked tile again plays the sound again but leaves the bits alone,
            // because the OR is idempotent. Tile { 5, 9 } of map 588 has index 2 and sets bit
            // value 4.
            if (row.tiles[i][0] == x && row.tiles[i][1] == z) {
                FieldSound_PlayEffect(kTileStepSound);
                *bits = static_cast<u16>(*bits | 1 << i);
                break;
            }
        }
        // With six tiles marked, say 63, the last one brings 127 and the variable becomes 260.
        // That value has bit 8 set and steps never clear bits, so this test cannot match again.
        if (*bits == kAllTiles) {
            *bits = kAllTilesDone;
        }
    }
    return 0;
}

s32 ScriptCmd_RecordMetLinkPlayers(ScriptContext *context)
{
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr || context->fieldSystem->saveData == nullptr) {
        return 0;
    }
    // Returns 1 after recording, which yields the run; without a field system or save the script
    // carries straight on with 0.
    Comm_RecordMetPlayers(SaveData_GetGlobeData(context->fieldSystem->saveData));
    return 1;
}

s32 ScriptCmd_Yield790(ScriptContext *)
{
    return 1;
}

s32 ScriptCmd_Disabled575(ScriptContext *)
{
    // Takes no operands and returns 0, so the script goes on with the next command if the report
    // returns.
    Debug_AssertFailed();
    return 0;
}

s32 ScriptCmd_Disabled576(ScriptContext *)
{
    Debug_AssertFailed();
    return 0;
}
