/*
 * Runs a set of platforms that carry the player between and across four floors, with one stored
 * bit per platform for the end it stands at. The set-up builds floors and platforms from those
 * bits and keeps prop slots, current tiles and floors in a work block in the map context. A step
 * check finds a platform standing at the player's tile, flips its bit and starts a vertical or
 * horizontal ride task that reads its kind and target from the work. Collision does not use the
 * props: it reads per-floor maps, searched for in the program files on first use and replaced by
 * simple borders if the search is not conclusive.
 */
#include "game/field_events/gimmicks/lift_platforms.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/program_files.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/field_events/gimmicks/level_switches.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr u32 kKind = 3;
constexpr s32 kOne = 4096;
constexpr s32 kTile = 16 * kOne;
// 8 units per run, half a tile: a rise of 10 tiles is 160 units and takes 20 runs.
constexpr s32 kVerticalStep = 0x8000;
constexpr u32 kFloorMap = 32 * 32;

// The two ends of a platform in tiles, and the floor it belongs to at each end.
struct PlatformRow {
    u16 model;
    u8 a[3]; // x, height in tiles, z
    u8 b[3];
    u8 floorA, floorB;
};
// The row index is also the bit number in the stored data and the index into the work's arrays, so
// the order must not change. In each row the ends differ on one axis only, and b has the larger
// value there; arrival tests depend on both.
constexpr PlatformRow kPlatforms[LIFT_PLATFORM_COUNT] = {
    { 297, { 16, 0, 9 }, { 16, 30, 9 }, 0, 3 }, { 296, { 11, 0, 13 }, { 11, 10, 13 }, 0, 1 },
    { 296, { 15, 0, 13 }, { 15, 10, 13 }, 0, 1 }, { 296, { 19, 0, 13 }, { 19, 10, 13 }, 0, 1 },
    { 296, { 24, 0, 13 }, { 24, 10, 13 }, 0, 1 }, { 296, { 21, 0, 22 }, { 21, 10, 22 }, 0, 1 },
    { 296, { 25, 0, 9 }, { 25, 10, 9 }, 0, 1 }, { 296, { 25, 0, 22 }, { 25, 10, 22 }, 0, 1 },
    { 296, { 29, 0, 22 }, { 29, 10, 22 }, 0, 1 }, { 296, { 5, 10, 26 }, { 5, 20, 26 }, 1, 2 },
    { 295, { 11, 10, 22 }, { 18, 10, 22 }, 1, 1 }, { 296, { 29, 10, 9 }, { 29, 20, 9 }, 1, 2 },
    { 295, { 10, 20, 4 }, { 14, 20, 4 }, 2, 2 }, { 295, { 19, 20, 4 }, { 22, 20, 4 }, 2, 2 },
    { 295, { 7, 20, 12 }, { 22, 20, 12 }, 2, 2 }, { 295, { 9, 20, 26 }, { 21, 20, 26 }, 2, 2 },
    { 294, { 2, 20, 19 }, { 2, 20, 22 }, 2, 2 }, { 294, { 26, 20, 16 }, { 26, 20, 22 }, 2, 2 },
    { 294, { 29, 20, 16 }, { 29, 20, 22 }, 2, 2 }, { 297, { 7, 0, 9 }, { 7, 30, 9 }, 0, 3 },
    { 295, { 19, 30, 4 }, { 26, 30, 4 }, 3, 3 }, { 295, { 5, 30, 26 }, { 26, 30, 26 }, 3, 3 },
    { 294, { 29, 30, 7 }, { 29, 30, 23 }, 3, 3 }, { 294, { 2, 30, 12 }, { 2, 30, 23 }, 3, 3 },
};
// Models 295 and 294 slide along x and z. Any other model in the table is a vertical lift.
constexpr u32 kAlongX = 295;
constexpr u32 kAlongZ = 294;
constexpr u32 kFloorModels[3] = { 300, 301, 302 };
// Floor k + 1 is hidden while the height is below its threshold.
constexpr s32 kHideBelow[3] = { 16 * kOne, 176 * kOne, 336 * kOne };

// The rides towards B, and kUp, count upwards; the others count downwards.
enum RideKind : s32 { kUp = 0, kDown = 1, kZToA = 2, kZToB = 3, kXToB = 4, kXToA = 5 };

// One byte per tile, 32 rows of 32 for each floor, one floor after another. Once located is set,
// the maps are used without another search.
struct CollisionTable {
    bool located = false;
    LiftCollisionSource source = LIFT_COLLISION_BORDERS;
    u8 maps[LIFT_COLLISION_SIZE];
};
CollisionTable sTable;

bool IsBorder(u32 x, u32 z)
{
    return z < 8 || z >= 28 || x < 6;
}

// Only floor 0 gets its border; the maps of the upper floors are left open.
void UseBorders()
{
    std::memset(sTable.maps, 0, sizeof sTable.maps);
    for (u32 z = 0; z < 32; ++z) {
        for (u32 x = 0; x < 32; ++x) {
            sTable.maps[z * 32 + x] = IsBorder(x, z) ? 1 : 0;
        }
    }
    sTable.source = LIFT_COLLISION_BORDERS;
}

// Floor 0 must have a 1 on each border tile, and the whole table may hold only 0 and 1. The caller
// must provide LIFT_COLLISION_SIZE readable bytes.
bool MatchesAt(const u8 *bytes)
{
    for (u32 z = 0; z < 32; ++z) {
        for (u32 x = 0; x < 32; ++x) {
            const u8 value = bytes[z * 32 + x];
            if (value > 1 || (IsBorder(x, z) && value != 1)) {
                return false;
            }
        }
    }
    for (u32 i = kFloorMap; i < LIFT_COLLISION_SIZE; ++i) {
        if (bytes[i] > 1) {
            return false;
        }
    }
    return true;
}

// Access to the maps goes through here, so that the search runs before the first read.
const u8 *Maps()
{
    if (!sTable.located) {
        LiftPlatforms_LocateCollisionTable();
    }
    return sTable.maps;
}

// Null before the set-up and after the teardown; the ride tasks test for this on each run.
LiftPlatformsWork *WorkOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr
        ? static_cast<LiftPlatformsWork *>(fieldSystem->mapContext->gimmickData)
        : nullptr;
}

// Bit i is set while platform i stands at end B, or is on its way there.
u32 *StoredBits(FieldSystem *fieldSystem)
{
    return reinterpret_cast<u32 *>(FieldSystem_GetGimmickData(fieldSystem, kKind));
}

// The work keeps slot numbers, not prop pointers, and resolves them at each use.
MapProp *PropOf(LiftPlatformsWork *work, u32 slot)
{
    return MapProp_GetActiveSlot(static_cast<MapProp *>(work->fieldSystem->mapProps), slot);
}

PlayerAvatar *Avatar(LiftPlatformsWork *work)
{
    return FieldSystem_GetPlayerAvatar(work->fieldSystem);
}

// Holds only the step of the ride. Platform, kind and target are in the work, which therefore
// describes one ride at a time.
struct RideEnv {
    u32 state;
};

void WritePlatform(LiftPlatformsWork *work, const FixedVec3 &position)
{
    if (MapProp *prop = PropOf(work, work->prop[work->selected])) {
        MapProp_SetPosition(prop, &position);
    }
}

FixedVec3 PlatformPosition(LiftPlatformsWork *work)
{
    const MapProp *prop = PropOf(work, work->prop[work->selected]);
    return prop != nullptr ? *MapProp_GetPosition(prop) : FixedVec3 { 0, 0, 0 };
}

s32 FinishRide(FieldTask *task)
{
    Heap_Free(FieldTask_GetEnv(task));
    return 1;
}

// The platform leads and the player's height is set to match it. Compare RunHorizontal, where the
// player leads.
s32 LiftPlatforms_VerticalTask(FieldTask *task)
{
    auto *env = static_cast<RideEnv *>(FieldTask_GetEnv(task));
    LiftPlatformsWork *work = WorkOf(FieldTask_GetFieldSystem(task));
    // The work may be gone between two runs; then only the environment is left to free.
    if (work == nullptr) {
        return FinishRide(task);
    }
    PlayerAvatar *avatar = Avatar(work);
    switch (env->state) {
    case 0:
        PlayerAvatar_SetFollowTerrainHeight(avatar, 0);
        FieldSound_PlayEffect(LIFT_RIDE_SOUND);
        env->state = 1;
        return 0;
    case 1: {
        FixedVec3 position = PlatformPosition(work);
        if (work->rideKind != kUp && work->rideKind != kDown) {
            Debug_AssertFailed();
            env->state = 2;
            return 0;
        }
        const bool up = work->rideKind == kUp;
        position.y += up ? kVerticalStep : -kVerticalStep;
        if (up ? position.y >= work->target : position.y <= work->target) {
            position.y = work->target;
            Sound_StopEffect(LIFT_RIDE_SOUND, 0);
            // A rising platform joins the upper floor only on arrival, and a sinking one is moved
            // to the lower floor in StartRide. So in both directions it counts as part of the
            // lower floor while moving, and is not hidden along with the upper one.
            if (up) {
                work->floor[work->selected] = kPlatforms[work->selected].floorB;
            }
            env->state = 2;
        }
        PlayerAvatar_SetHeight(avatar, position.y);
        WritePlatform(work, position);
        // Called on each moving run, since the height passes the floors' thresholds during the
        // ride. It comes after the floor change above so that it uses the new floor.
        LiftPlatforms_HideUpperFloors(work, position.y);
        return 0;
    }
    case 2:
        PlayerAvatar_SetFollowTerrainHeight(avatar, 1);
        FieldSound_PlayEffect(LIFT_ARRIVE_SOUND);
        env->state = 3;
        return 0;
    default:
        return FinishRide(task);
    }
}

// The four walk actions follow each other as up, down, left, right: larger x is right (+3) and
// larger z is down (+1).
u32 WalkAction(s32 rideKind)
{
    switch (rideKind) {
    case kXToB:
        return MOVEMENT_ACTION_WALK_FASTER_UP + 3;
    case kXToA:
        return MOVEMENT_ACTION_WALK_FASTER_UP + 2;
    case kZToB:
        return MOVEMENT_ACTION_WALK_FASTER_UP + 1;
    default:
        return MOVEMENT_ACTION_WALK_FASTER_UP;
    }
}

// The player walks with the animation paused, and the platform is put under the player on each
// run. States: pause, walk, resume, wait for the resume to finish, free.
s32 RunHorizontal(FieldTask *task, bool alongX)
{
    auto *env = static_cast<RideEnv *>(FieldTask_GetEnv(task));
    LiftPlatformsWork *work = WorkOf(FieldTask_GetFieldSystem(task));
    MapObject *player = work != nullptr ? PlayerAvatar_GetMapObject(Avatar(work)) : nullptr;
    if (player == nullptr) {
        return FinishRide(task);
    }
    switch (env->state) {
    case 0:
        // Stays in this state until the player can take a new action, so the pause is not lost.
        if (MapObject_CanStartMovementAction(player)) {
            MapObject_StartMovementAction(player, MOVEMENT_ACTION_PAUSE_ANIMATION);
            FieldSound_PlayEffect(LIFT_RIDE_SOUND);
            env->state = 1;
        }
        return 0;
    case 1: {
        const s32 kind = work->rideKind;
        const bool known = alongX ? kind == kXToA || kind == kXToB : kind == kZToA || kind == kZToB;
        FixedVec3 position = PlatformPosition(work);
        FixedVec3 at;
        PlayerAvatar_GetPosition(Avatar(work), &at);
        // A reference into position, so that setting it to the target below also changes what
        // WritePlatform gets.
        s32 &axis = alongX ? position.x : position.z;
        axis = alongX ? at.x : at.z;
        const bool increasing = kind == kXToB || kind == kZToB;
        if (!known) {
            Debug_AssertFailed();
            env->state = 2;
        } else if (increasing ? axis >= work->target : axis <= work->target) {
            axis = work->target;
            Sound_StopEffect(LIFT_RIDE_SOUND, 0);
            env->state = 2;
        } else if (MapObject_CanStartMovementAction(player)) {
            // Each action covers one stretch of the way; the next begins only when the player is
            // free again.
            MapObject_StartMovementAction(player, WalkAction(kind));
        }
        WritePlatform(work, position);
        return 0;
    }
    case 2:
        if (MapObject_CanStartMovementAction(player)) {
            MapObject_StartMovementAction(player, MOVEMENT_ACTION_RESUME_ANIMATION);
            env->state = 3;
        }
        return 0;
    case 3:
        // The action must be finished and ended before the task ends.
        if (MapObject_IsMovementActionDone(player)) {
            MapObject_EndMovementAction(player);
            FieldSound_PlayEffect(LIFT_ARRIVE_SOUND);
            env->state = 4;
        }
        return 0;
    default:
        return FinishRide(task);
    }
}

s32 LiftPlatforms_XTask(FieldTask *task)
{
    return RunHorizontal(task, true);
}

s32 LiftPlatforms_ZTask(FieldTask *task)
{
    return RunHorizontal(task, false);
}

} // namespace

// Gives the offset of the first match, or -1, and the number of all matches, overlapping ones
// included, so the caller can tell a unique find from an ambiguous one.
s64 LiftPlatforms_FindCollisionTable(const u8 *bytes, u32 size, u32 *matches)
{
    s64 found = -1;
    u32 count = 0;
    // The size test must come first: both values are unsigned, and a smaller size would wrap round
    // in the loop's limit.
    if (bytes != nullptr && size >= LIFT_COLLISION_SIZE) {
        for (u32 offset = 0; offset <= size - LIFT_COLLISION_SIZE; ++offset) {
            // Row 0 is 32 ones: a cheap first test.
            if (bytes[offset] != 1 || bytes[offset + 31] != 1 || !MatchesAt(bytes + offset)) {
                continue;
            }
            if (count == 0) {
                found = offset;
            }
            ++count;
        }
    }
    if (matches != nullptr) {
        *matches = count;
    }
    return found;
}

void LiftPlatforms_LocateCollisionTable()
{
    // Set before the search, so a failed one is not repeated on each collision check.
    sTable.located = true;
    u32 total = 0;
    for (const std::string &path : ProgramFiles_GetPaths()) {
        const std::vector<u8> bytes = ProgramFiles_Read(path);
        u32 matches = 0;
        const s64 at = LiftPlatforms_FindCollisionTable(bytes.data(), static_cast<u32>(bytes.size()), &matches);
        // Copied at once because the file's bytes live only for this pass of the loop. If more
        // matches turn up, UseBorders overwrites the copy.
        if (matches != 0 && total == 0) {
            std::memcpy(sTable.maps, bytes.data() + at, LIFT_COLLISION_SIZE);
        }
        total += matches;
    }
    // Only a single match over all files is accepted; with two or more there is no telling which
    // is the right one.
    if (total == 1) {
        sTable.source = LIFT_COLLISION_PROGRAM;
        return;
    }
    std::printf("The lift floors' collision maps were %s in the program files; only floor 0's borders block.\n",
        total == 0 ? "not found" : "found more than once");
    std::fflush(stdout);
    UseBorders();
}

// Null drops the current table, and the next access searches again. Otherwise the table must have
// LIFT_COLLISION_SIZE bytes, which are copied.
void LiftPlatforms_SetCollisionTable(const u8 *table)
{
    if (table == nullptr) {
        sTable.located = false;
        return;
    }
    sTable.located = true;
    sTable.source = LIFT_COLLISION_INJECTED;
    std::memcpy(sTable.maps, table, LIFT_COLLISION_SIZE);
}

LiftCollisionSource LiftPlatforms_GetCollisionSource()
{
    // Makes sure the search has run, as the source is settled only by it.
    Maps();
    return sTable.source;
}

void LiftPlatforms_Setup(FieldSystem *fieldSystem)
{
    const u32 *bits = StoredBits(fieldSystem);
    if (bits == nullptr || fieldSystem->mapContext == nullptr) {
        return;
    }
    auto *work = static_cast<LiftPlatformsWork *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(LiftPlatformsWork)));
    if (work == nullptr) {
        return;
    }
    std::memset(work, 0, sizeof *work);
    work->fieldSystem = fieldSystem;
    // The map context holds the work from here on, and the teardown frees it.
    fieldSystem->mapContext->gimmickData = work;
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    auto *animations = static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
    for (u32 k = 0; k < 3; ++k) {
        const FixedVec3 position = { 256 * kOne, static_cast<s32>(k + 1) * LIFT_FLOOR_HEIGHT, 256 * kOne };
        work->floorProps[k] =
            MapProp_Add(props, fieldSystem->areaData, kFloorModels[k], &position, nullptr, animations);
    }
    for (u32 i = 0; i < LIFT_PLATFORM_COUNT; ++i) {
        const PlatformRow &row = kPlatforms[i];
        // The stored bit chooses the end, and tile, floor and prop position all follow from it.
        const bool atB = BitSet_Test(i, *bits);
        const u8 *tile = atB ? row.b : row.a;
        std::memcpy(work->tile[i], tile, 3);
        work->floor[i] = atB ? row.floorB : row.floorA;
        work->model[i] = row.model;
        // Half a tile is added on x and z to reach the tile's centre: tile 16 becomes 16 * 16 + 8
        // = 264 units. The height gets no such half.
        const FixedVec3 position = { tile[0] * kTile + 8 * kOne, tile[1] * kTile, tile[2] * kTile + 8 * kOne };
        work->prop[i] = static_cast<u8>(MapProp_Add(props, fieldSystem->areaData, row.model, &position, nullptr,
            animations));
    }
    FixedVec3 player { 0, 0, 0 };
    if (PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem)) {
        PlayerAvatar_GetPosition(avatar, &player);
    }
    // Must follow both loops, because it goes through the slots and floors they fill in.
    LiftPlatforms_HideUpperFloors(work, player.y);
    if (fieldSystem->camera != nullptr) {
        Camera_SetClipPlanes(100 * kOne, 1700 * kOne, fieldSystem->camera);
    }
    if (auto *fog = static_cast<FieldFog *>(fieldSystem->fog)) {
        FieldFog_Set(fog, FIELD_FOG_ENABLE | FIELD_FOG_MODE | FIELD_FOG_SHIFT | FIELD_FOG_OFFSET, 1, 0, 6, 30368);
        FieldFog_SetColor(fog, FIELD_FOG_COLOR | FIELD_FOG_ALPHA, 0, 0);
        u8 table[32];
        // A straight ramp from 0 to 62 in steps of 2.
        for (u32 i = 0; i < 32; ++i) {
            table[i] = static_cast<u8>(2 * i);
        }
        FieldFog_SetTable(fog, table);
    }
}

void LiftPlatforms_Teardown(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapContext != nullptr && fieldSystem->mapContext->gimmickData != nullptr) {
        Heap_Free(fieldSystem->mapContext->gimmickData);
        // Cleared so that WorkOf gives null afterwards and a second teardown does nothing.
        fieldSystem->mapContext->gimmickData = nullptr;
    }
}

int LiftPlatforms_CheckCollision(FieldSystem *, s32 tileX, s32 tileZ, s32 height, int *blocked)
{
    // Negative heights are sorted out first, because integer division rounds towards zero and
    // would put small ones on floor 0.
    const s32 floor = height >= 0 ? height / LIFT_FLOOR_HEIGHT : -1;
    if (floor < 0 || floor >= static_cast<s32>(LIFT_FLOORS) || tileX < 0 || tileX >= 32 || tileZ < 0 || tileZ >= 32) {
        *blocked = 1;
        return 1;
    }
    *blocked = Maps()[floor * kFloorMap + tileZ * 32 + tileX] != 0 ? 1 : 0;
    return 1;
}

// At height 0 floors 1 to 3 are hidden; at 176 units floor 2 has just appeared and only floor 3
// stays hidden. Platforms on floor 0 are not touched.
void LiftPlatforms_HideUpperFloors(LiftPlatformsWork *work, s32 height)
{
    for (u32 k = 0; k < 3; ++k) {
        const u32 hidden = height < kHideBelow[k] ? 1 : 0;
        if (MapProp *prop = PropOf(work, work->floorProps[k])) {
            MapProp_SetHidden(prop, hidden);
        }
        for (u32 i = 0; i < LIFT_PLATFORM_COUNT; ++i) {
            if (work->floor[i] != k + 1) {
                continue;
            }
            if (MapProp *prop = PropOf(work, work->prop[i])) {
                MapProp_SetHidden(prop, hidden);
            }
        }
    }
}

// Compares whole tiles in all three axes with the end where each platform now stands.
// LIFT_PLATFORM_COUNT means none.
u32 LiftPlatforms_FindUnderPlayer(LiftPlatformsWork *work)
{
    PlayerAvatar *avatar = Avatar(work);
    if (avatar == nullptr) {
        return LIFT_PLATFORM_COUNT;
    }
    FixedVec3 at;
    PlayerAvatar_GetPosition(avatar, &at);
    const s32 x = at.x / kTile;
    const s32 y = at.y / kTile;
    const s32 z = at.z / kTile;
    for (u32 i = 0; i < LIFT_PLATFORM_COUNT; ++i) {
        if (work->tile[i][0] == x && work->tile[i][1] == y && work->tile[i][2] == z) {
            return i;
        }
    }
    return LIFT_PLATFORM_COUNT;
}

void LiftPlatforms_StartRide(LiftPlatformsWork *work, u32 platform)
{
    u32 *bits = StoredBits(work->fieldSystem);
    if (platform >= LIFT_PLATFORM_COUNT || bits == nullptr) {
        return;
    }
    auto *env = static_cast<RideEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(RideEnv)));
    if (env == nullptr) {
        return;
    }
    env->state = 0;
    work->selected = static_cast<s32>(platform);
    // Read before the toggle below: a clear bit means the platform is at A and goes to B.
    const bool toB = !BitSet_Test(platform, *bits);
    BitSet_Toggle(platform, bits);
    const PlatformRow &row = kPlatforms[platform];
    const u8 *tile = toB ? row.b : row.a;
    // The tile becomes the destination as soon as the ride starts, so the next search finds the
    // platform at its new end.
    std::memcpy(work->tile[platform], tile, 3);
    FieldTaskFunc ride = LiftPlatforms_VerticalTask;
    if (row.model == kAlongX) {
        work->rideKind = toB ? kXToB : kXToA;
        // Horizontal targets are tile centres, matching the positions in the set-up; the vertical
        // target below is the plain tile height.
        work->target = tile[0] * kTile + 8 * kOne;
        ride = LiftPlatforms_XTask;
    } else if (row.model == kAlongZ) {
        work->rideKind = toB ? kZToB : kZToA;
        work->target = tile[2] * kTile + 8 * kOne;
        ride = LiftPlatforms_ZTask;
    } else {
        work->rideKind = toB ? kUp : kDown;
        work->target = tile[1] * kTile;
        // Going down, the platform leaves the upper floor now; going up, the ride task changes its
        // floor on arrival.
        if (!toB) {
            work->floor[platform] = row.floorA;
        }
    }
    // Once started, the task owns the environment and frees it in FinishRide.
    if (FieldTask_Start(work->fieldSystem, ride, env) == nullptr) {
        Heap_Free(env);
    }
}

// Returns 1 when a platform stands at the player's tile and 0 otherwise. Without the stored state
// or the work there is nothing to ride.
int LiftPlatforms_CheckStep(FieldSystem *fieldSystem)
{
    LiftPlatformsWork *work = WorkOf(fieldSystem);
    if (!FieldSystem_HasSpecialState(fieldSystem, kKind) || work == nullptr) {
        return 0;
    }
    const u32 platform = LiftPlatforms_FindUnderPlayer(work);
    if (platform == LIFT_PLATFORM_COUNT) {
        return 0;
    }
    LiftPlatforms_StartRide(work, platform);
    return 1;
}
