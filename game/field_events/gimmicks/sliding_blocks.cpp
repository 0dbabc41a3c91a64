/*
 * Runs a puzzle of blocks that slide until something stops them and obstacles that break when a
 * block stops against them. Set-up creates the map objects once, or finds them again on later
 * visits, and pairs each with a scene piece in the work block. When the player faces a block,
 * SlidingBlocks_CheckPush measures the slide and starts either a slide task or a short bump task.
 * The slide task moves the piece frame by frame, tests every tile entered with the same function
 * that measured the slide, and lets an unseen walker carry the camera on long slides. Block and
 * obstacle entries are shared by all of this, so the work block must outlive a running task.
 */
#include "game/field_events/gimmicks/sliding_blocks.h"

#include "game/field/map/land_data.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/kinds/scene_effects.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kKind = 4;
constexpr s32 kOne = 4096;
constexpr s32 kTile = 16 * kOne;
constexpr u32 kInvisible = 8192;
constexpr u32 kPushSound = 1367;
constexpr u32 kSlideSound = 1356;
constexpr u32 kStopSound = 1357;
constexpr u32 kBreakSound = 1578;
// Speed gained per frame in the first 30 frames of a slide, about 0.017.
constexpr s32 kAcceleration = 68;

struct TileXZ {
    u8 x, z;
};
// The z values here and in kBlocks are two more than the real tile, because CreateObject subtracts
// 2: { 3, 12 } is created on tile (3, 10).
constexpr TileXZ kObstacles[SLIDING_OBSTACLES] = { { 3, 12 }, { 4, 24 }, { 8, 9 }, { 8, 22 }, { 15, 28 }, { 16, 12 },
    { 20, 19 }, { 21, 26 }, { 23, 13 }, { 0, 0 }, { 0, 0 } };
constexpr TileXZ kBlocks[SLIDING_BLOCKS] = { { 3, 23 }, { 8, 12 }, { 8, 14 }, { 8, 16 }, { 12, 9 }, { 12, 12 },
    { 19, 12 }, { 20, 13 }, { 20, 28 } };

// Indexed as [z][x]. A '#' is a wall, '.' is free, and digits are tiles with a rule of their own,
// which SlidingBlocks_TestTile applies.
const char *const kSlideMap[32] = {
    "################################", "################################", "################################",
    "################################", "################################", "################################",
    "################################", "########...4..........##########", "################################",
    "################################", "###.#####....4..4..#############", "###.###################.########",
    "###35...############.##.########", "###3.###############.##.########", "###.....############.##.########",
    "####.###############.##.########", "####.###############3.#.########", "###......###########3.#.########",
    "###..###.############.#.########", "###..###.############.#.########", "###......############4#.########",
    "####.################.#.########", "####.################.#.########", "#####################.#.########",
    "#####################.#.########", "#######################.########", "###############.....###.########",
    "#######################.########", "################################", "################################",
    "################################", "################################",
};

// Up, down, left, right.
constexpr s32 kDx[4] = { 0, 0, -1, 1 };
// For each direction exactly one of kDx and kDz is not 0, which MoveBlock relies on.
constexpr s32 kDz[4] = { -1, 1, 0, 0 };
// The longest slide, by direction, that is shown without moving the camera.
constexpr u32 kLongSlide[4] = { 3, 4, 4, 4 };
constexpr s32 kOpposite[4] = { 1, 0, 3, 2 };

// An unseen map object that walks the length of the slide and back while the camera follows it. A
// null fieldSystem means it was never created.
struct CameraWalker {
    u32 step;
    s32 startX, startZ;
    s32 playerX, playerZ;
    s32 endX, endZ;
    s32 direction;
    u32 stepCount;
    u32 stepsTaken;
    u32 done;
    MapObject *object;
    FieldSystem *fieldSystem;
};

// Starts zeroed. SlidingBlocks_CheckPush fills in direction, start tile, block and work; the rest
// is set by the tasks. The bump task uses the same struct but just a few of its fields.
struct SlideEnv {
    u32 step;
    u32 counter;
    s32 direction;
    s32 startX, startZ;
    // Tiles entered so far; compared with distance to notice when the block has crossed into
    // another tile.
    u32 tilesPassed;
    u32 cameraFollows;
    u32 length;
    FixedVec3 position;
    s32 speed;
    s32 distance;
    // Block and obstacle point into the arrays of the work block and are not owned here.
    SlideEntry *block;
    SlideEntry *obstacle;
    SlidingBlocksWork *work;
    CameraWalker walker;
};

SlidingBlocksWork *WorkOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr
        ? static_cast<SlidingBlocksWork *>(fieldSystem->mapContext->gimmickData)
        : nullptr;
}

MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

MapObject *PlayerObject(FieldSystem *fieldSystem)
{
    return PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem));
}

// Tile 3 gives 3 * 16 + 8 = 56.0. A tile of -2, or 65534 in 16 bits, gives -24.0 either way,
// because the multiplication wraps.
FixedVec3 TileCentre(s32 x, s32 z, s32 y)
{
    // Wraps as the 16-bit tile coordinates do (a helper above row 0).
    const auto centre = [](s32 tile) { return static_cast<s32>(static_cast<u32>(tile) * kTile + 8 * kOne); };
    return { centre(x), y, centre(z) };
}

// The object's data[0] tells the two sorts apart: not 0 is a block with a piece of type B, 0 an
// obstacle with a piece of type A. The tile is read from the object, so a block pushed earlier is
// taken where it stopped.
void TakeEntry(FieldSystem *fieldSystem, SlideEntry *entry, MapObject *object)
{
    entry->inUse = 1;
    entry->x = object->x;
    entry->z = object->z;
    entry->object = object;
    entry->effect = object->data[0] != 0 ? FieldEffect_AddScenePieceB(fieldSystem, object->x, object->z, 0)
                                         : FieldEffect_AddScenePieceA(fieldSystem, object->x, object->z, 0);
}

// A piece that was never made (no kind 31, no room) must not hold a task
// waiting for it.
bool BlockMoveDone(PoolObject *piece)
{
    return piece == nullptr || FieldEffect_IsScenePieceBDone(piece) != 0;
}

bool BreakDone(PoolObject *piece)
{
    return piece == nullptr || FieldEffect_IsScenePieceADone(piece) != 0;
}

void SetPiecePosition(PoolObject *piece, const FixedVec3 *position)
{
    if (piece != nullptr) {
        ObjectPool_SetObjectPosition(piece, position);
    }
}

void StartBlockMove(PoolObject *piece, s32 direction, u32 push)
{
    if (piece != nullptr) {
        FieldEffect_PlayScenePieceB(piece, direction, push);
    }
}

void SetBlockSpeed(PoolObject *piece, s32 speed)
{
    if (piece != nullptr) {
        FieldEffect_SetScenePieceBSpeed(piece, speed);
    }
}

// Clears the pointer, so calling it again for the same entry does nothing.
void RemovePiece(SlideEntry *entry)
{
    if (entry->effect != nullptr) {
        FieldEffectManager_RemoveObject(entry->effect);
        entry->effect = nullptr;
    }
}

// The local id and data[0] are what a later set-up uses to find the object and sort it, so both
// must be set here.
MapObject *CreateObject(FieldSystem *fieldSystem, const TileXZ &tile, s32 kind)
{
    MapObject *object = MapObjectManager_AddObject(ManagerOf(fieldSystem), tile.x, tile.z - 2, 0, kInvisible, 0,
        static_cast<u32>(fieldSystem->location->mapId));
    if (object != nullptr) {
        object->localId = SLIDING_LOCAL_ID;
        object->data[0] = kind;
    }
    return object;
}

// Camera and land loading move together, so the land around the point in view is the land being
// loaded.
void Follow(FieldSystem *fieldSystem, const FixedVec3 *position)
{
    if (fieldSystem->camera != nullptr) {
        Camera_SetTrackTarget(position, fieldSystem->camera);
    }
    if (fieldSystem->landDataLoader != nullptr) {
        LandDataLoader_TrackPosition(fieldSystem->landDataLoader, position);
    }
}

// The end of the walk is the start tile plus direction times length, but the walker itself begins
// on the player's tile. It covers as many steps as the block, which keeps the player's distance to
// the block in view.
void Walker_Create(SlideEnv *env, FieldSystem *fieldSystem)
{
    CameraWalker &walker = env->walker;
    const MapObject *player = PlayerObject(fieldSystem);
    if (player == nullptr) {
        return;
    }
    walker = {};
    walker.fieldSystem = fieldSystem;
    walker.playerX = player->x;
    walker.playerZ = player->z;
    walker.startX = player->x;
    walker.startZ = player->z;
    walker.endX = env->startX + kDx[env->direction] * static_cast<s32>(env->length);
    walker.endZ = env->startZ + kDz[env->direction] * static_cast<s32>(env->length);
    walker.direction = env->direction;
    walker.stepCount = env->length;
    walker.object = MapObjectManager_AddObject(ManagerOf(fieldSystem), player->x, player->z, env->direction,
        kInvisible, 0, static_cast<u32>(fieldSystem->location->mapId));
    if (walker.object != nullptr) {
        // Hidden, able to pass through others and not tied to the terrain height, so that its walk
        // is not stopped and the camera does not bob.
        MapObject_SetStatus(walker.object, MAP_OBJECT_HIDDEN | MAP_OBJECT_PASS_THROUGH | MAP_OBJECT_NO_TERRAIN_HEIGHT);
        Follow(fieldSystem, &walker.object->position);
    }
}

// Called each frame; starts a step whenever the last has ended, until stepCount are taken, then
// sets done after the last one finishes. It does nothing while the speed is below 1.0, so the
// camera sets off once the block has picked up speed. A row other than 0 replaces the choice of
// walk made from the speed.
void Walker_Drive(CameraWalker *walker, s32 speed, u32 row)
{
    if (walker->object == nullptr || walker->done != 0 || speed / kOne == 0) {
        if (walker->object == nullptr) {
            // A walker without an object counts as finished, so the steps waiting for it still go
            // on.
            walker->done = 1;
        }
        return;
    }
    if (walker->stepsTaken < walker->stepCount && MapObject_CanStartMovementAction(walker->object)) {
        const u32 action = row != 0 ? row
            : speed / kOne <= 2         ? MOVEMENT_ACTION_WALK_NORMAL_UP
                                        : MOVEMENT_ACTION_WALK_FAST_UP;
        MapObject_StartMovementAction(walker->object, MovementAction_ForDirection(walker->direction, action));
        ++walker->stepsTaken;
    }
    if (walker->stepsTaken >= walker->stepCount && MapObject_CanStartMovementAction(walker->object)) {
        walker->done = 1;
    }
}

// Turns the camera back to the player before deleting the object it was following. May be called
// twice: the slide task calls it again at its end, when the object is already null.
void Walker_Delete(CameraWalker *walker)
{
    if (walker->fieldSystem == nullptr) {
        return;
    }
    if (PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(walker->fieldSystem)) {
        Follow(walker->fieldSystem, PlayerAvatar_GetPositionRef(avatar));
    }
    if (walker->object != nullptr) {
        MapObject_Delete(walker->object);
        walker->object = nullptr;
    }
}

SlideEntry *ObstacleAt(SlidingBlocksWork *work, s32 x, s32 z)
{
    for (SlideEntry &entry : work->obstacles) {
        if (entry.inUse != 0 && entry.x == x && entry.z == z) {
            return &entry;
        }
    }
    return nullptr;
}

// Moves along x or z by the current speed. The sum of the two direction entries is the sign, as
// one of them is 0: direction 2 gives -1 on x.
void MoveBlock(SlideEnv *env)
{
    s32 &axis = kDx[env->direction] != 0 ? env->position.x : env->position.z;
    axis += (kDx[env->direction] + kDz[env->direction]) * env->speed;
    SetPiecePosition(env->block->effect, &env->position);
}

bool PlayerCanAct(FieldSystem *fieldSystem)
{
    const MapObject *player = PlayerObject(fieldSystem);
    return player != nullptr && MapObject_CanStartMovementAction(player);
}

// Step 6 waits for the walker and sends it back; step 8 just waits for the block.
u32 AfterStop(const SlideEnv *env)
{
    return env->cameraFollows != 0 ? 6 : 8;
}

// One step; 1 runs the next in the same frame, 2 ends the task.
s32 RunSlideStep(FieldSystem *fieldSystem, SlideEnv *env)
{
    MapObject *player = PlayerObject(fieldSystem);
    switch (env->step) {
    case 0:
        // Measured again because the length found by SlidingBlocks_CheckPush was not kept in env.
        SlidingBlocks_MeasureSlide(env->work, env->startX, env->startZ, env->direction, &env->length);
        if (env->block->effect != nullptr) {
            ObjectPool_GetObjectPosition(env->block->effect, &env->position);
        } else {
            env->position = TileCentre(env->startX, env->startZ, 0);
        }
        env->speed = kAcceleration;
        env->step = 1;
        return 0;
    case 1:
        if (!PlayerCanAct(fieldSystem)) {
            return 0;
        }
        MapObject_StartMovementAction(player,
            MovementAction_ForDirection(env->direction, MOVEMENT_ACTION_WALK_IN_PLACE_SLOW_UP));
        StartBlockMove(env->block->effect, env->direction, 1);
        if (env->length > kLongSlide[env->direction]) {
            env->cameraFollows = 1;
            Walker_Create(env, fieldSystem);
        }
        FieldSound_PlayEffect(kPushSound);
        env->step = 2;
        // Runs step 2 in the same frame, so the block starts to move together with the player's
        // push.
        return 1;
    // Thirty frames of steady acceleration. The speed ends at 68 * 31 = 2108, about half a unit a
    // frame. Distance adds the speed after it was raised, so it runs slightly ahead of the drawn
    // position; the stop puts that right by setting the tile centre.
    case 2:
        MoveBlock(env);
        env->speed += kAcceleration;
        env->distance += env->speed;
        if (++env->counter == 30) {
            // The length cannot be 0 here, as the slide task is started just for slides of one
            // tile or more. A length of 5 gives 0xD000 / 40 = 1331.
            SetBlockSpeed(env->block->effect, 0xD000 / static_cast<s32>(env->length * 8));
            FieldSound_PlayEffect(kSlideSound);
            env->step = 3;
        }
        return 0;
    // The speed doubles once, from 2108 to 4216, holds until frame 36 and then becomes 0x2000, or
    // 2.0. Distance passes the first tile's 65536 on frame 38 with 73232, and each later tile
    // takes 8 frames.
    case 3: {
        MoveBlock(env);
        env->distance += env->speed;
        ++env->counter;
        if (env->counter <= 35 && env->speed <= 4095) {
            env->speed *= 2;
        }
        if (env->counter == 36 && env->speed <= 0x2000) {
            env->speed = 0x2000;
        }
        if (env->cameraFollows != 0) {
            Walker_Drive(&env->walker, env->speed, 0);
        }
        // At most one tile is entered per frame, since 2.0 is far less than a tile's 16.0; a speed
        // of a tile or more would skip tests.
        if (static_cast<u32>(env->distance / kTile) <= env->tilesPassed) {
            return 0;
        }
        ++env->tilesPassed;
        SlideEntry *block = env->block;
        // The entry moves tile by tile, while the map object stays on its old tile until the slide
        // stops.
        block->x += kDx[env->direction];
        block->z += kDz[env->direction];
        const u32 code = SlidingBlocks_TestTile(env->work, block->x, block->z, env->direction);
        if (code == 0) {
            return 0;
        }
        // Sets the exact tile centre, removing whatever the last frame's step overshot.
        env->position = TileCentre(block->x, block->z, env->position.y);
        SetPiecePosition(block->effect, &env->position);
        // The previous tile is set as well, so the object is left standing on its new tile and not
        // in the middle of a move. Its height is kept.
        if (MapObject *object = block->object) {
            object->x = block->x;
            object->z = block->z;
            object->previousX = block->x;
            object->previousZ = block->z;
            object->position.x = env->position.x;
            object->position.z = env->position.z;
        }
        SetBlockSpeed(block->effect, kOne);
        Sound_StopEffect(kSlideSound, 0);
        FieldSound_PlayEffect(kPushSound);
        FieldSound_PlayEffect(kStopSound);
        if ((code & SLIDE_STOP_OBSTACLE) != 0) {
            // The obstacle stands one tile beyond the block, not on the block's own tile.
            env->obstacle = ObstacleAt(env->work, block->x + kDx[env->direction], block->z + kDz[env->direction]);
            if (env->obstacle == nullptr) {
                Debug_AssertFailed();
                env->step = AfterStop(env);
                return 0;
            }
            // Reused as the four-frame wait of step 4 before the obstacle starts to break.
            env->counter = 0;
            env->step = 4;
        } else {
            env->step = AfterStop(env);
        }
        return 0;
    }
    case 4:
        // The walker is still driven while the obstacle breaks, because it may not have finished
        // its steps.
        if (env->cameraFollows != 0) {
            Walker_Drive(&env->walker, env->speed, 0);
        }
        if (++env->counter >= 4) {
            env->counter = 0;
            if (env->obstacle->effect != nullptr) {
                FieldEffect_StartScenePieceA(env->obstacle->effect);
            }
            FieldSound_PlayEffect(kBreakSound);
            env->step = 5;
        }
        return 0;
    case 5:
        if (env->cameraFollows != 0) {
            Walker_Drive(&env->walker, env->speed, 0);
        }
        if (!BreakDone(env->obstacle->effect)) {
            return 0;
        }
        // Done after the breaking has finished: the piece goes first, then the map object, then
        // the whole entry is cleared. With inUse at 0, SlidingBlocks_TestTile no longer stops
        // blocks there.
        RemovePiece(env->obstacle);
        if (env->obstacle->object != nullptr) {
            MapObject_Delete(env->obstacle->object);
        }
        *env->obstacle = {};
        env->step = AfterStop(env);
        return 0;
    case 6:
        Walker_Drive(&env->walker, env->speed, 0);
        if (env->walker.done != 0 && BlockMoveDone(env->block->effect)) {
            // Turned round with stepCount unchanged, the walker takes the same number of steps
            // back to where it began.
            env->walker.direction = kOpposite[env->walker.direction];
            env->walker.stepsTaken = 0;
            env->walker.done = 0;
            env->step = 7;
        }
        return 0;
    case 7:
        // The row given here sets the walk, so the speed of 3.0 serves to pass the check for a
        // minimum speed.
        Walker_Drive(&env->walker, 3 * kOne, MOVEMENT_ACTION_WALK_FAST_UP);
        if (env->walker.done != 0) {
            Walker_Delete(&env->walker);
            env->step = 9;
        }
        return 0;
    case 8:
        if (BlockMoveDone(env->block->effect)) {
            env->step = 9;
        }
        return 0;
    case 9:
        // The player's push is ended here and not sooner, which keeps the player in place until
        // the slide and the camera are finished.
        if (player == nullptr || MapObject_IsMovementActionDone(player)) {
            if (player != nullptr) {
                MapObject_EndMovementAction(player);
            }
            env->step = 10;
        }
        return 0;
    default:
        return 2;
    }
}

// Repeats while a step asks to go on in the same frame. Result 2 frees env and ends the task.
s32 SlidingBlocks_SlideTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<SlideEnv *>(FieldTask_GetEnv(task));
    s32 result = 0;
    do {
        result = RunSlideStep(fieldSystem, env);
    } while (result == 1);
    if (result != 2) {
        return 0;
    }
    Walker_Delete(&env->walker);
    Heap_Free(env);
    return 1;
}

// Used when the block cannot move: the player pushes in place, the piece plays its move with push
// 0, and no tile changes. Waits for both before ending the player's action.
s32 SlidingBlocks_BumpTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<SlideEnv *>(FieldTask_GetEnv(task));
    MapObject *player = PlayerObject(fieldSystem);
    if (player == nullptr) {
        Heap_Free(env);
        return 1;
    }
    if (env->step == 0) {
        if (MapObject_CanStartMovementAction(player)) {
            MapObject_StartMovementAction(player,
                MovementAction_ForDirection(env->direction, MOVEMENT_ACTION_WALK_IN_PLACE_FASTER_UP));
            StartBlockMove(env->block->effect, env->direction, 0);
            FieldSound_PlayEffect(kPushSound);
            env->step = 1;
        }
        return 0;
    }
    if (!MapObject_IsMovementActionDone(player) || !BlockMoveDone(env->block->effect)) {
        return 0;
    }
    MapObject_EndMovementAction(player);
    Heap_Free(env);
    return 1;
}

} // namespace

// Tiles off the map read as walls, so callers may ask for a neighbour without checking the edges
// first.
u8 SlidingBlocks_GetSlideTile(s32 x, s32 z)
{
    if (x < 0 || x >= 32 || z < 0 || z >= 32) {
        return 1;
    }
    const char c = kSlideMap[z][x];
    return c == '#' ? 1 : c == '.' ? 0 : static_cast<u8>(c - '0');
}

// Tells whether a block on this tile, moving this way, must stop, as flags that can be combined.
// The tile's own digit is tested first: 2 stops moves along z, 3 stops moves along x, 4 holds any
// block and 5 stops moves towards smaller x. Then the next tile is tested for a wall or an
// obstacle. A block's own tile being a wall does not matter.
u32 SlidingBlocks_TestTile(const SlidingBlocksWork *work, s32 x, s32 z, s32 direction)
{
    const bool vertical = direction == 0 || direction == 1;
    u32 code = 0;
    switch (SlidingBlocks_GetSlideTile(x, z)) {
    case 2:
        code = vertical ? SLIDE_STOP_WALL : 0;
        break;
    case 3:
        code = vertical ? 0 : SLIDE_STOP_WALL;
        break;
    case 4:
        code = SLIDE_STOP_HOLD;
        break;
    case 5:
        code = direction == 2 ? SLIDE_STOP_WALL : 0;
        break;
    default:
        break;
    }
    // Returns before kDx and kDz are indexed with a direction outside 0 to 3.
    if (direction < 0 || direction > 3) {
        return code | SLIDE_STOP_WALL;
    }
    const s32 nx = x + kDx[direction];
    const s32 nz = z + kDz[direction];
    if (SlidingBlocks_GetSlideTile(nx, nz) == 1) {
        code |= SLIDE_STOP_WALL;
    }
    for (const SlideEntry &entry : work->obstacles) {
        if (entry.inUse != 0 && entry.x == nx && entry.z == nz) {
            code |= SLIDE_STOP_OBSTACLE;
            break;
        }
    }
    return code;
}

// Counts the tiles to the first one that stops the block and returns the code found there. From
// (8, 10) in direction 3, tiles 9 to 12 are free and the 4 at x 13 holds the block, so the length
// is 5. Pushed again, it stops after 2 tiles at x 15 if the obstacle on x 16 still stands.
u32 SlidingBlocks_MeasureSlide(const SlidingBlocksWork *work, s32 x, s32 z, s32 direction, u32 *length)
{
    *length = 0;
    u32 code = SlidingBlocks_TestTile(work, x, z, direction);
    // A hold tile stops an arriving block but lets it be pushed off again. Any other code, or a
    // hold together with a wall, leaves the length at 0.
    if (code != 0 && code != SLIDE_STOP_HOLD) {
        return code;
    }
    // Off the map every tile is a wall, so 32 steps always meet one.
    for (u32 n = 1; n <= 32; ++n) {
        x += kDx[direction];
        z += kDz[direction];
        code = SlidingBlocks_TestTile(work, x, z, direction);
        if (code != 0) {
            *length = n;
            return code;
        }
    }
    *length = 32;
    return SLIDE_STOP_WALL;
}

void SlidingBlocks_Setup(FieldSystem *fieldSystem)
{
    u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr || fieldSystem->mapContext == nullptr || ManagerOf(fieldSystem) == nullptr) {
        return;
    }
    auto *work = static_cast<SlidingBlocksWork *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(SlidingBlocksWork)));
    if (work == nullptr) {
        return;
    }
    std::memset(work, 0, sizeof *work);
    work->fieldSystem = fieldSystem;
    fieldSystem->mapContext->gimmickData = work;
    FieldEffects_LoadKind(fieldSystem, FIELD_EFFECT_KIND_SCENE_PIECES);
    // The piece counts are set before the first TakeEntry, which adds the pieces.
    FieldEffect_SetScenePieceCounts(FieldSystem_GetFieldEffects(fieldSystem), SLIDING_OBSTACLES, SLIDING_BLOCKS);
    u32 created = 0;
    std::memcpy(&created, data, sizeof created);
    u32 blocks = 0;
    u32 obstacles = 0;
    // The stored flag decides between finding the objects again and creating them. Without it,
    // each visit would add a second set and put the blocks back at their first places.
    if (created != 0) {
        u32 index = 0;
        u32 seen = 0;
        while (MapObject *object = MapObjectManager_NextWithFlags(ManagerOf(fieldSystem), &index, MAP_OBJECT_ACTIVE)) {
            if (object->localId != SLIDING_LOCAL_ID) {
                continue;
            }
            if (++seen > SLIDING_OBSTACLES + SLIDING_BLOCKS) {
                Debug_AssertFailed();
                break;
            }
            // Both counts are checked before use, so surplus objects of one sort are passed over
            // and do not run past the array.
            if (object->data[0] != 0 && blocks < SLIDING_BLOCKS) {
                TakeEntry(fieldSystem, &work->blocks[blocks++], object);
            } else if (object->data[0] == 0 && obstacles < SLIDING_OBSTACLES) {
                TakeEntry(fieldSystem, &work->obstacles[obstacles++], object);
            }
        }
    } else {
        for (const TileXZ &tile : kObstacles) {
            // An object that could not be created takes no entry, so the used entries stay
            // together at the front.
            if (MapObject *object = CreateObject(fieldSystem, tile, 0)) {
                TakeEntry(fieldSystem, &work->obstacles[obstacles++], object);
            }
        }
        for (const TileXZ &tile : kBlocks) {
            if (MapObject *object = CreateObject(fieldSystem, tile, 1)) {
                TakeEntry(fieldSystem, &work->blocks[blocks++], object);
            }
        }
    }
    const u32 done = 1;
    std::memcpy(data, &done, sizeof done);
}

void SlidingBlocks_Teardown(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapContext != nullptr && fieldSystem->mapContext->gimmickData != nullptr) {
        // Before the effect manager goes: a later set-up makes its own pieces.
        SlidingBlocksWork *work = WorkOf(fieldSystem);
        for (SlideEntry &entry : work->obstacles) {
            RemovePiece(&entry);
        }
        for (SlideEntry &entry : work->blocks) {
            RemovePiece(&entry);
        }
        Heap_Free(fieldSystem->mapContext->gimmickData);
        fieldSystem->mapContext->gimmickData = nullptr;
    }
}

// Takes no part in collision: it returns 0 for every tile and leaves the result pointer untouched.
int SlidingBlocks_CheckCollision(FieldSystem *, s32, s32, s32, int *)
{
    return 0;
}

// Looks for a block on the tile in front of the player. Returns 1 when a task was started and 0
// when there is no block there or nothing could be started.
int SlidingBlocks_CheckPush(FieldSystem *fieldSystem)
{
    SlidingBlocksWork *work = WorkOf(fieldSystem);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (!FieldSystem_HasSpecialState(fieldSystem, kKind) || work == nullptr || avatar == nullptr) {
        return 0;
    }
    const s32 direction = PlayerAvatar_GetDirection(avatar);
    // Checked before the direction is used as an index into kDx and kDz.
    if (direction < 0 || direction > 3) {
        return 0;
    }
    const s32 x = PlayerAvatar_GetX(avatar) + kDx[direction];
    const s32 z = PlayerAvatar_GetZ(avatar) + kDz[direction];
    SlideEntry *block = nullptr;
    for (SlideEntry &entry : work->blocks) {
        if (entry.inUse != 0 && entry.x == x && entry.z == z) {
            block = &entry;
            break;
        }
    }
    if (block == nullptr) {
        return 0;
    }
    u32 length = 0;
    SlidingBlocks_MeasureSlide(work, x, z, direction, &length);
    auto *env = static_cast<SlideEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(SlideEnv)));
    if (env == nullptr) {
        return 0;
    }
    std::memset(env, 0, sizeof *env);
    env->direction = direction;
    env->startX = x;
    env->startZ = z;
    env->block = block;
    env->work = work;
    // A length of 0 picks the bump task. From here the started task owns env and frees it; when
    // the start fails it is freed here.
    if (FieldTask_Start(fieldSystem, length != 0 ? SlidingBlocks_SlideTask : SlidingBlocks_BumpTask, env) == nullptr) {
        Heap_Free(env);
        return 0;
    }
    return 1;
}
