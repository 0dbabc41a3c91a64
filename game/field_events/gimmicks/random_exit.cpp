/*
 * Sets up two rooms where one door of a row leads on, and runs a separate lift task that moves a
 * prop and the player together. The first set-up draws a door and a marker tile into the gimmick
 * data; later ones read them back, redirect the other doors' warps and place the marker again.
 * RandomExit_FilterWarp reads the same data to decide which way the player faces on arrival. The
 * trainer functions make trainers challenge from ahead of the player and wander afterwards. Set-up
 * owns a work block hung on the map context, which teardown frees.
 */
#include "game/field_events/gimmicks/random_exit.h"

#include "game/field/battles/trainer_sight.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kKind = 2;
constexpr s32 kOne = 4096;
constexpr s32 kTile = 16 * kOne;
constexpr u32 kMarkerLocalId = 255;
constexpr u32 kWanderingType = 3;
constexpr u32 kLiftSound = 1553;
constexpr u32 kLiftArrived = 1562;
constexpr s32 kLiftTop = 0xA0000;

// Rows run along z and columns along x, counted from the room's origin. Row 2, column 3 of this
// map is free and stands for tile (4, 5), since the origin is (1, 3).
const char *const kArea89[] = { "###############", "###############", "###.#######.###", ".#...#####..#..",
    ".#...#####..#..", ".###.#.....###.", ".###..###..###.", "###############" };
const char *const kArea90[] = { ".#########################.", ".#########################.",
    ".#####...###.#.#...##....#.", ".#####.......#.......#####.", ".#####.......#.......#####.",
    "...#..###############..#...", "...#..####.##########..#...", "###.#####....#....#####....",
    "###.#####....#....#####....", ".....###..###.###..#####...", ".....###..###.###..#####...",
    ".......####.....####.######", ".......####..#..####.######", ".........#...#...#.....#...",
    ".........#########.....#...", "#######....######...#######", "#######.###..#..###.#######",
    "#######.###..#..###.#######", "#######..#..###..#..#######", "###########################" };

// Door numbers run on across the rooms: map 89 has 0 to 2 and map 90 has 3 to 7. A door's slot in
// doorX is its number less firstDoor, so door 5 is slot 2 at x 14. Width and depth must match the
// strings, which are indexed without a check.
const RandomExitRoom kRooms[] = {
    { 89, 0, 3, { 4, 8, 12, 0, 0 }, 2, 1, 3, 15, 8, kArea89 },
    { 90, 3, 5, { 4, 9, 14, 19, 24 }, 2, 1, 3, 27, 20, kArea90 },
};

// The layout of the stored gimmick bytes, copied whole by ReadData and WriteData; changing the
// order or size of a field changes the meaning of data already stored.
struct RandomExitData {
    u16 created;
    u16 door;
    u16 markerX;
    u16 markerZ;
};

struct MarkerEntry {
    u32 inUse;
    s32 direction;
    u32 style;
    void *effect;
    MapObject *object;
};

// Allocated by set-up and reached through mapContext->gimmickData.
struct RandomExitWork {
    FieldSystem *fieldSystem;
    MarkerEntry markers[RANDOM_EXIT_MARKERS];
};

RandomExitData ReadData(const u8 *data)
{
    RandomExitData stored;
    std::memcpy(&stored, data, sizeof stored);
    return stored;
}

void WriteData(u8 *data, const RandomExitData &stored)
{
    std::memcpy(data, &stored, sizeof stored);
}

MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

const RandomExitRoom *CurrentRoom(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? RandomExit_GetRoom(static_cast<u16>(fieldSystem->location->mapId))
                                            : nullptr;
}

// Gives a marker effect to every active object with local id 255, and to trainers of type 1 whose
// data[0] is not 0. The first kind gets style 2, while a trainer's data[0] is itself the style.
void AttachMarkers(FieldSystem *fieldSystem, RandomExitWork *work)
{
    MapObjectManager *manager = ManagerOf(fieldSystem);
    u32 index = 0;
    u32 count = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        const bool marked = object->localId == kMarkerLocalId || (object->trainerType == 1 && object->data[0] != 0);
        if (!marked) {
            continue;
        }
        if (count >= RANDOM_EXIT_MARKERS) {
            Debug_AssertFailed();
            break;
        }
        MarkerEntry &entry = work->markers[count++];
        entry.inUse = 1;
        entry.direction = object->facingDirection;
        entry.object = object;
        entry.style = object->localId == kMarkerLocalId ? 2 : static_cast<u32>(object->data[0]);
        entry.effect = MarkerEffect_AttachToObject(fieldSystem, object, entry.style, 3);
    }
}

// A random allowed tile with no object on it; false after the bounded tries.
bool ChooseMarkerTile(FieldSystem *fieldSystem, const RandomExitRoom &room, u16 *x, u16 *z)
{
    MapObjectManager *manager = ManagerOf(fieldSystem);
    for (u32 tries = 0; tries < RANDOM_EXIT_MARKER_TRIES; ++tries) {
        // The draws are made again for an excluded or occupied tile, so x and z stay untouched
        // until a tile passes both tests.
        const u32 dx = RandomMT_Next() % room.width;
        const u32 dz = RandomMT_Next() % room.depth;
        if (room.area[dz][dx] == '#') {
            continue;
        }
        const s32 tileX = static_cast<s32>(room.originX + dx);
        const s32 tileZ = static_cast<s32>(room.originZ + dz);
        if (manager != nullptr && MapObjectManager_FindAtTile(manager, tileX, tileZ, false) != nullptr) {
            continue;
        }
        // The letter map is expected to agree with the terrain. A disagreement asserts, but the
        // tile is still used.
        if (TerrainAttributes_IsBlocked(fieldSystem, tileX, tileZ)) {
            Debug_AssertFailed();
        }
        *x = static_cast<u16>(tileX);
        *z = static_cast<u16>(tileZ);
        return true;
    }
    return false;
}

// Changes the loaded warps, not the stored data, so it runs on each set-up that has a valid door
// and not just on the first. A door without a warp on its tile is passed over.
void RedirectWrongDoors(FieldSystem *fieldSystem, const RandomExitRoom &room, u16 door)
{
    for (u32 i = 0; i < room.doorCount; ++i) {
        if (room.firstDoor + i == door) {
            continue;
        }
        const s32 warp = MapEvents_FindWarpAt(fieldSystem, room.doorX[i], room.doorZ);
        if (warp >= 0) {
            MapEvents_SetWarpDestMap(fieldSystem, static_cast<u32>(warp), RANDOM_EXIT_WRONG_MAP);
            MapEvents_SetWarpDestWarp(fieldSystem, static_cast<u32>(warp), 1);
        }
    }
}

// State goes 0 start, 1 move, 2 arrive, 3 free. Rising is fixed when the ride starts and does not
// change on the way.
struct LiftEnv {
    u32 state;
    u32 rising;
};

// Moves 1.0 a frame between heights 0 and 160.0, so a full ride takes 160 frames of state 1. The
// prop and the player are given the same height each frame.
s32 RunLift(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LiftEnv *>(FieldTask_GetEnv(task));
    MapProp *prop = fieldSystem->mapProps != nullptr
        ? MapProp_FindByModelId(static_cast<MapProp *>(fieldSystem->mapProps), RANDOM_EXIT_LIFT_PROP)
        : nullptr;
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    // Goes straight to the state that frees env, before the prop or avatar is used.
    if (prop == nullptr || avatar == nullptr) {
        env->state = 3;
    }
    switch (env->state) {
    case 0:
        // Terrain following is turned off while the lift sets the player's height itself;
        // otherwise both would be setting it.
        PlayerAvatar_SetFollowTerrainHeight(avatar, 0);
        FieldSound_PlayEffect(kLiftSound);
        env->state = 1;
        return 0;
    case 1: {
        FixedVec3 position = *MapProp_GetPosition(prop);
        position.y += env->rising != 0 ? kOne : -kOne;
        // Lands exactly on the end height even if the start was not a whole number of steps away.
        if (env->rising != 0 ? position.y > kLiftTop - 1 : position.y < 1) {
            position.y = env->rising != 0 ? kLiftTop : 0;
            Sound_StopEffect(kLiftSound, 0);
            env->state = 2;
        }
        PlayerAvatar_SetHeight(avatar, position.y);
        MapProp_SetPosition(prop, &position);
        return 0;
    }
    case 2:
        // The height area must have its new height before the player follows the terrain again, or
        // the player would be put at the old floor's height.
        HeightAreas_SetHeight(0, env->rising != 0 ? kLiftTop : 0, static_cast<HeightAreas *>(fieldSystem->heightAreas));
        PlayerAvatar_SetFollowTerrainHeight(avatar, 1);
        FieldSound_PlayEffect(kLiftArrived);
        env->state = 3;
        return 0;
    default:
        Heap_Free(env);
        return 1;
    }
}

// Both tasks run the same code; the direction comes from env->rising, not from which of the two
// was started.
s32 RandomExit_RiseTask(FieldTask *task)
{
    return RunLift(task);
}

s32 RandomExit_LowerTask(FieldTask *task)
{
    return RunLift(task);
}

// Pairs 0 with 1 and 2 with 3. A value outside 0 to 3 is returned unchanged.
s32 Opposite(s32 direction)
{
    static constexpr s32 kOpposite[4] = { 1, 0, 3, 2 };
    return direction >= 0 && direction < 4 ? kOpposite[direction] : direction;
}

} // namespace

const RandomExitRoom *RandomExit_GetRoom(u16 mapId)
{
    for (const RandomExitRoom &room : kRooms) {
        if (room.mapId == mapId) {
            return &room;
        }
    }
    return nullptr;
}

void RandomExit_Setup(FieldSystem *fieldSystem)
{
    u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr || fieldSystem->mapContext == nullptr) {
        return;
    }
    auto *work = static_cast<RandomExitWork *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(RandomExitWork)));
    if (work == nullptr) {
        return;
    }
    std::memset(work, 0, sizeof *work);
    work->fieldSystem = fieldSystem;
    fieldSystem->mapContext->gimmickData = work;
    // Loaded before AttachMarkers and the door marker make effects of this kind.
    FieldEffects_LoadKind(fieldSystem, FIELD_EFFECT_MARKER);
    if (MapObjectManager *manager = ManagerOf(fieldSystem)) {
        MapObjectManager_SetShadowsEnabled(manager, 0);
    }
    if (PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem)) {
        MapObject_SetGraphicsId(PlayerAvatar_GetMapObject(avatar), PlayerAvatar_GetGender(avatar) != 0 ? 211 : 210);
    }
    FieldEffects_SetKind20Option(fieldSystem, 6, 1);
    AttachMarkers(fieldSystem, work);

    const RandomExitRoom *room = CurrentRoom(fieldSystem);
    RandomExitData stored = ReadData(data);
    // On the first set-up the door is firstDoor plus a remainder: in map 90 a draw of 12 gives 3 +
    // 12 % 5 = 5. The values are written back at once so that coming back to the room keeps the
    // same door and marker. On a map without a room entry, door 8 is stored.
    if (stored.created == 0) {
        stored = { 1, RANDOM_EXIT_NO_DOOR, RANDOM_EXIT_NO_MARKER, RANDOM_EXIT_NO_MARKER };
        if (room != nullptr) {
            stored.door = static_cast<u16>(room->firstDoor + RandomMT_Next() % room->doorCount);
            if (!ChooseMarkerTile(fieldSystem, *room, &stored.markerX, &stored.markerZ)) {
                stored.markerX = RANDOM_EXIT_NO_MARKER;
                stored.markerZ = RANDOM_EXIT_NO_MARKER;
            }
        }
        WriteData(data, stored);
    }
    if (room == nullptr || stored.door >= RANDOM_EXIT_NO_DOOR) {
        return;
    }
    if (stored.door < room->firstDoor || stored.door >= room->firstDoor + room->doorCount) {
        Debug_AssertFailed();
    }
    RedirectWrongDoors(fieldSystem, *room, stored.door);
    if (stored.markerX == RANDOM_EXIT_NO_MARKER) {
        return;
    }
    // The centre of the tile in fixed point: tile 4 becomes 4 * 16 + 8 = 72.0. The marker is then
    // placed 3.0 below the terrain height and 4.0 towards smaller z.
    const s32 x = stored.markerX * kTile + 8 * kOne;
    const s32 z = stored.markerZ * kTile + 8 * kOne;
    u8 heightKind = 0;
    const s32 y = TerrainAttributes_GetHeight(fieldSystem, 0, x, z, &heightKind);
    MarkerEffect_PlaceDoorMarker(fieldSystem, x, y - 0x3000, z - 0x4000, stored.door);
}

void RandomExit_Teardown(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapContext != nullptr && fieldSystem->mapContext->gimmickData != nullptr) {
        Heap_Free(fieldSystem->mapContext->gimmickData);
        // Cleared so that a second teardown finds nothing to free.
        fieldSystem->mapContext->gimmickData = nullptr;
    }
}

// Tests each trainer as if it faced against the player's direction, whatever way it really faces,
// so a player walking up meets trainers looking down. The first one in range whose trainer flag is
// not set starts the script, and the search stops there. Returns 1 when a script was started.
int RandomExit_CheckAmbush(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    MapObjectManager *manager = ManagerOf(fieldSystem);
    if (!FieldSystem_HasSpecialState(fieldSystem, kKind) || avatar == nullptr || manager == nullptr) {
        return 0;
    }
    const MapObject *player = PlayerAvatar_GetMapObject(avatar);
    const s32 direction = Opposite(PlayerAvatar_GetDirection(avatar));
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        if (object == player || (object->trainerType != 1 && object->trainerType != 2)) {
            continue;
        }
        const u16 trainerId = MapObject_GetTrainerId(object);
        if (FieldSystem_CheckTrainerFlag(fieldSystem, trainerId)) {
            continue;
        }
        // A negative distance means the player is not in sight.
        const s32 distance = MapObject_CheckSightInDirection(object, avatar, direction, 2);
        if (distance < 0) {
            continue;
        }
        ScriptManager_Start(fieldSystem, RANDOM_EXIT_AMBUSH_SCRIPT, object);
        // Follows the script start because it fills in the trainer of the script just started.
        ScriptManager_SetTrainerSlot(fieldSystem, object, distance, direction, object->scriptId,
            Script_GetTrainerIdFromScript(static_cast<u16>(object->scriptId)), 0, 0);
        return 1;
    }
    return 0;
}

// Acts on an arrival direction of 0 and leaves others alone. The chosen door returns 0 and keeps
// the direction; any other position turns it to 1. The room is looked up from the current
// location, so that must still be the room with the doors. The direction pointer must not be null.
int RandomExit_FilterWarp(FieldSystem *fieldSystem, s32 doorX, s32 doorZ, s32 *direction)
{
    const u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (*direction != 0 || data == nullptr) {
        return 0;
    }
    const RandomExitData stored = ReadData(data);
    if (stored.door >= RANDOM_EXIT_NO_DOOR) {
        return 0;
    }
    const RandomExitRoom *room = CurrentRoom(fieldSystem);
    if (room == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Unsigned on purpose of the range test: stored door 1 in map 90 gives 1 - 3, which wraps to a
    // huge slot and fails the comparison with doorCount.
    const u32 slot = stored.door - room->firstDoor;
    if (slot < room->doorCount && doorX == room->doorX[slot] && doorZ == room->doorZ) {
        return 0;
    }
    *direction = 1;
    return 1;
}

int RandomExit_ResetTrainerMovement(FieldSystem *fieldSystem, MapObject *object)
{
    if (!FieldSystem_HasSpecialState(fieldSystem, kKind) || object == nullptr) {
        return 0;
    }
    // The present tile becomes the centre of the wandering range; without this the trainer would
    // range around the place it first stood.
    object->initialX = object->x;
    object->initialY = object->y;
    object->initialZ = object->z;
    object->rangeX = 2;
    object->rangeZ = 2;
    MapObject_SetMovementType(object, kWanderingType);
    return 1;
}

// Needs a running task to call the lift from. A player height of exactly 0 means rise, and any
// other height means lower. The called task frees env; it is freed here when the call fails.
bool RandomExit_ToggleLift(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr || fieldSystem->task == nullptr) {
        return false;
    }
    auto *env = static_cast<LiftEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(LiftEnv)));
    if (env == nullptr) {
        return false;
    }
    FixedVec3 at;
    PlayerAvatar_GetPosition(avatar, &at);
    env->state = 0;
    env->rising = at.y == 0 ? 1 : 0;
    if (FieldTask_Call(fieldSystem->task, env->rising != 0 ? RandomExit_RiseTask : RandomExit_LowerTask, env)
        == nullptr) {
        Heap_Free(env);
        return false;
    }
    if (u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind)) {
        data[0] = static_cast<u8>(env->rising);
    }
    return true;
}
