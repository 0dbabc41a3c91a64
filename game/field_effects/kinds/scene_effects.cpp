/*
 * Supplies three kinds of scene effect: a model that reaches ahead of a map object (kind 32, which
 * also lends its other models to still scenery), two rows of looping models (kind 30) and two
 * groups of placed pieces (kind 31). A kind's resource holds the loaded models and animations, and
 * effects in the manager's pool borrow from it, so it must outlive them. An add function fills a
 * context on its stack, the template's init copies what it needs from there, and update and draw
 * then work from the effect's own work block. Rows and pieces are also tracked in slot arrays
 * inside the resource, which their delete callbacks clear. Pieces can be added only after
 * FieldEffect_SetScenePieceCounts has made those arrays.
 */
#include "game/field_effects/kinds/scene_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"
#include "model_file/model_file.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr s32 kOne = FX_ONE;
// A tile is 16 units wide, which is 65536 in 20.12 fixed point.
constexpr s32 kTile = 16 * kOne;
constexpr u32 kFogBit = 15;

bool IsDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

// The tile's centre with the ground's height there (y kept when unknown).
FixedVec3 OnTile(FieldSystem *fieldSystem, s32 tileX, s32 tileZ)
{
    // Wraps as the 16-bit tile coordinates do (a block's helper above row 0).
    const auto centre = [](s32 tile) { return static_cast<s32>(static_cast<u32>(tile) * kTile + kTile / 2); };
    // Tile 1 gives 65536 + 32768 = 98304, which is 24 units, the middle of the span from 16 to 32.
    FixedVec3 at { centre(tileX), 0, centre(tileZ) };
    auto *objects = fieldSystem != nullptr ? static_cast<MapObjectManager *>(fieldSystem->mapObjectManager) : nullptr;
    s32 height = 0;
    u8 kind = 0;
    // Only a nonzero result makes the height usable; otherwise y stays 0 as set above.
    if (objects != nullptr && objects->heightQuery != nullptr
        && objects->heightQuery(fieldSystem, &at, &height, &kind) != 0) {
        at.y = height;
    }
    return at;
}

// Gives an effect's work block, or null for a null or no longer active effect, so the public
// functions can take stale handles from a finished effect. The type is not checked: the effect
// must come from the template built on the same Work.
template <typename Work> Work *WorkOf(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return nullptr;
    }
    return static_cast<Work *>(ObjectPool_GetObjectWork(effect));
}

void StartAnim(FieldEffectManager *manager, AnimResource *anim, RenderObject *renderObj, const ModelResource &model,
    const AnimResource &holder)
{
    // Clearing first drops any animation objects linked to the render object by an earlier start.
    std::memset(renderObj, 0, sizeof *renderObj);
    if (model.model == nullptr) {
        return;
    }
    RenderObject_Init(renderObj, model.model);
    if (holder.animation == nullptr) {
        return;
    }
    FieldEffectManager_BindRenderAnim(manager, anim, &model, &holder, 0);
    if (anim->animObject != nullptr) {
        RenderObject_AddAnimObject(renderObj, anim->animObject);
    }
}

// ---- reaching model (kind 32)

struct BeamRow {
    // One row per direction. The angles are in degrees and shared by the whole row; scale and
    // offset have one entry for each number of free tiles, so a reach used as an index must lie in
    // 0..5.
    u16 angles[3];
    s32 scale[6][3];
    s32 offset[6][3];
};

// Turns a number of units into 20.12 at compile time, cutting towards zero: 0.0625 becomes 256 and
// -15 becomes -61440.
constexpr s32 F(double v)
{
    return static_cast<s32>(v * 4096.0);
}

constexpr BeamRow kBeamRows[4] = {
    { { 270, 180, 0 },
        { { F(0.75), F(0.0625), kOne }, { kOne, F(0.3125), kOne }, { kOne, F(0.5), kOne }, { kOne, F(0.75), kOne },
            { kOne, kOne, kOne }, { kOne, F(1.25), kOne } },
        { { 0, F(-15), F(-15) }, { 0, F(-15), F(-31) }, { 0, F(-15), F(-47) }, { 0, F(-15), F(-63) },
            { 0, F(-15), F(-79) }, { 0, F(-15), F(-95) } } },
    { { 90, 180, 180 },
        { { F(0.75), F(0.0625), kOne }, { kOne, F(0.3125), kOne }, { kOne, F(0.5), kOne }, { kOne, F(0.75), kOne },
            { kOne, kOne, kOne }, { kOne, F(1.25), kOne } },
        { { 0, 0, F(13) }, { 0, 0, F(27) }, { 0, 0, F(44) }, { 0, 0, F(60) }, { 0, 0, F(78) }, { 0, 0, F(93) } } },
    { { 0, 270, 270 },
        { { kOne, F(0.125), kOne }, { kOne, F(0.375), kOne }, { kOne, F(0.625), kOne }, { kOne, F(0.875), kOne },
            { kOne, F(1.125), kOne }, { kOne, F(1.25), kOne } },
        { { F(-13), 0, F(6) }, { F(-29), 0, F(9) }, { F(-45), 0, F(10) }, { F(-61), 0, F(10) }, { F(-78), 0, F(10) },
            { F(-85), 0, F(10) } } },
    { { 0, 90, 90 },
        { { kOne, F(0.125), kOne }, { kOne, F(0.375), kOne }, { kOne, F(0.625), kOne }, { kOne, F(0.875), kOne },
            { kOne, F(1.125), kOne }, { kOne, F(1.25), kOne } },
        { { F(13), 0, F(6) }, { F(29), 0, F(9) }, { F(45), 0, F(10) }, { F(61), 0, F(10) }, { F(78), 0, F(10) },
            { F(85), 0, F(10) } } },
};

// Tile step in x and z for directions 0..3: -z, +z, -x, +x. kBeamRows and the signs in Interpolate
// follow the same order.
constexpr s32 kStep[4][2] = { { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };

struct BeamContext {
    s32 length;
    FieldEffectManager *manager;
    SceneBeamResource *resource;
    MapObject *object;
};

// State of one reaching model. offset is added to the object's position, and length is the limit
// asked for while reach is what the last walk found free. The render object and animation are the
// effect's own, so several can run from one resource.
struct BeamWork {
    u8 direction;
    u8 reach;
    u8 hidden;
    s32 offset[3];
    s32 scale[3];
    u16 angles[3];
    s32 length;
    FieldEffectManager *manager;
    SceneBeamResource *resource;
    MapObject *object;
    RenderObject renderObj;
    AnimResource anim;
};

// Copies the table entry for a whole number of tiles, with no blending. Both indexes must already
// be in range.
void TakeRow(BeamWork *work, s32 direction, s32 reach)
{
    const BeamRow &row = kBeamRows[direction];
    std::memcpy(work->offset, row.offset[reach], sizeof work->offset);
    std::memcpy(work->scale, row.scale[reach], sizeof work->scale);
    std::memcpy(work->angles, row.angles, sizeof work->angles);
}

int BeamInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<BeamWork *>(workData);
    const auto *context = static_cast<const BeamContext *>(ObjectPool_GetObjectContext(effect));
    work->length = context->length;
    work->manager = context->manager;
    work->resource = context->resource;
    work->object = context->object;
    const s32 facing = work->object->facingDirection;
    // An object facing no valid direction still gets row 0, so the table lookup below stays in
    // range; the first update then hides the model.
    work->direction = static_cast<u8>(IsDirection(facing) ? facing : 0);
    StartAnim(work->manager, &work->anim, &work->renderObj, work->resource->models[0], work->resource->anim);
    work->reach = static_cast<u8>(work->length);
    // Starts at full length. The first update measures the way and replaces this shape.
    TakeRow(work, work->direction, work->length);
    return 1;
}

void BeamDelete(PoolObject *, void *workData)
{
    AnimResource_Free(&static_cast<BeamWork *>(workData)->anim);
}

// Walks ahead at most length tiles; the free steps, and where the way ends.
s32 Walk(const MapObject *object, s32 direction, s32 length, FixedVec3 *target)
{
    // The walk runs on tile coordinates, while from carries the matching world position for the
    // collision check: the object's real position for the first step, tile centres after that.
    s32 x = object->x;
    s32 z = object->z;
    FixedVec3 from = object->position;
    for (s32 step = 0; step < length; step++) {
        // Say length is 3 and the second tile ahead is blocked: the first pass moves on, the
        // second returns 1, and target is the centre of that second tile or the position of the
        // object standing there. Using the other object's position lets the shape follow it
        // smoothly while it moves between tiles.
        const s32 nextX = x + kStep[direction][0];
        const s32 nextZ = z + kStep[direction][1];
        const u32 blocked = MapObject_CheckCollision(object, &from, nextX, object->y, nextZ, direction);
        if (blocked != MAP_OBJECT_COLLISION_NONE) {
            MapObject *other = (blocked & MAP_OBJECT_COLLISION_OBJECT) != 0
                ? MapObjectManager_FindAtTile(object->manager, nextX, nextZ, false)
                : nullptr;
            *target = other != nullptr
                ? other->position
                : FixedVec3 { nextX * kTile + kTile / 2, object->position.y, nextZ * kTile + kTile / 2 };
            return step;
        }
        x = nextX;
        z = nextZ;
        from = { x * kTile + kTile / 2, object->position.y, z * kTile + kTile / 2 };
    }
    *target = from;
    return length;
}

s32 Clamp(s32 value, s32 low, s32 high)
{
    return value < low ? low : (value > high ? high : value);
}

// Blends between two table entries by the real distance to what blocks the way, so the model
// stretches and shrinks gradually when the object or its obstacle moves. The direction must be
// valid and the work's length within the table.
void Interpolate(BeamWork *work, s32 direction, const FixedVec3 &target)
{
    const FixedVec3 &at = work->object->position;
    // Distance along the facing axis, signed so that a target ahead is positive in all four
    // directions.
    const s32 d = direction == 0 ? at.z - target.z
        : direction == 1         ? target.z - at.z
        : direction == 2         ? at.x - target.x
                                 : target.x - at.x;
    const s32 tiles = Clamp(std::abs(d) / kTile, 0, work->length);
    // The obstacle fills the last tile, so the free tiles are one fewer. An obstacle two full
    // tiles away gives tiles 2 and entry 1, the same entry a reach of 1 stands for. One less than
    // a tile away stays at entry 0.
    const s32 i = tiles - 1 < 0 ? 0 : tiles - 1;
    const s32 f = d % kTile;
    // A remainder ahead leans towards the next longer entry, a negative one towards the shorter,
    // and no remainder blends an entry with itself. The clamp keeps the neighbour between 0 and
    // the allowed length.
    const s32 j = Clamp(f < 0 ? i - 1 : (f > 0 ? i + 1 : i), 0, work->length);
    // Tenths of a tile, as 6553 is about 65536 / 10; the result runs from 0 to 10.
    const s32 t = std::abs(f / 6553);
    const BeamRow &row = kBeamRows[direction];
    for (int n = 0; n < 3; n++) {
        // For direction 0 and a distance of 2.5 tiles (163840), i is 1, j is 2 and t is 5. The z
        // offset goes from -126976 towards -192512: -126976 + 5 * -6553 = -159741, about -39
        // units, midway between -31 and -47. Dividing before multiplying loses a little precision
        // but keeps the numbers small.
        work->offset[n] = row.offset[i][n] + t * ((row.offset[j][n] - row.offset[i][n]) / 10);
        work->scale[n] = row.scale[i][n] + t * ((row.scale[j][n] - row.scale[i][n]) / 10);
    }
    std::memcpy(work->angles, row.angles, sizeof work->angles);
}

// Measures the way again on each update, since both the object and what stands before it can move.
// An invalid facing hides the model and returns before the table is touched, which also pauses the
// animation until the facing is valid again.
void BeamUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<BeamWork *>(workData);
    const s32 direction = work->object->facingDirection;
    work->hidden = IsDirection(direction) ? 0 : 1;
    if (work->hidden != 0) {
        return;
    }
    work->direction = static_cast<u8>(direction);
    FixedVec3 target {};
    const s32 reach = Walk(work->object, direction, work->length, &target);
    work->reach = static_cast<u8>(reach);
    // With the whole way free there is no obstacle to measure against, so the plain entry is used
    // and target is ignored.
    if (reach == work->length) {
        TakeRow(work, direction, reach);
    } else {
        Interpolate(work, direction, target);
    }
    const FixedVec3 at { work->object->position.x + work->offset[0], work->object->position.y + work->offset[1],
        work->object->position.z + work->offset[2] };
    ObjectPool_SetObjectPosition(effect, &at);
    if (work->anim.animObject != nullptr) {
        AnimResource_Step(&work->anim, kOne, 1);
    }
}

// Draws with the shape the last update left, so the row, scale and angles always belong together.
void BeamDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<BeamWork *>(workData);
    if (work->hidden != 0 || work->renderObj.model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    // Raises the local copy only, by 16 units. The stored position is unchanged, so the lift does
    // not add up from frame to frame.
    at.y += 16 * kOne;
    const FixedVec3 scale { work->scale[0], work->scale[1], work->scale[2] };
    const u16 angles[3] = { static_cast<u16>(work->angles[0] % 360), static_cast<u16>(work->angles[1] % 360),
        static_cast<u16>(work->angles[2] % 360) };
    Model3D_DrawAtWithAngles(&work->renderObj, &at, &scale, angles);
}

constexpr ObjectPoolTemplate kBeamTemplate =
    ObjectPool_MakeTemplate<BeamWork>(BeamInit, BeamDelete, BeamUpdate, BeamDraw);

// Borrows a render object from the resource. It owns nothing, so its template has no delete
// callback, and with no animation it needs no update either.
struct StaticWork {
    RenderObject *renderObj;
};

int StaticInit(PoolObject *effect, void *workData)
{
    // The context is the address of a pointer local to FieldEffect_AddSceneModel. Copying the
    // pointer here matters, because that address is dead once the add function returns.
    static_cast<StaticWork *>(workData)->renderObj =
        *static_cast<RenderObject *const *>(ObjectPool_GetObjectContext(effect));
    return 1;
}

void StaticDraw(PoolObject *effect, void *workData)
{
    RenderObject *renderObj = static_cast<StaticWork *>(workData)->renderObj;
    if (renderObj->model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Model3D_DrawAt(renderObj, &at);
}

constexpr ObjectPoolTemplate kStaticTemplate =
    ObjectPool_MakeTemplate<StaticWork>(StaticInit, nullptr, nullptr, StaticDraw);

// ---- scene rows (kind 30)

struct RowContext {
    SceneRowResource *resource;
    u32 row;
    u32 column;
};

// One model of a row. row and column name its slot in the resource, and a nonzero finishing means
// the closing animation has replaced the loop.
struct RowWork {
    u32 finishing;
    u32 row;
    u32 column;
    SceneRowResource *resource;
    AnimResource anim;
    RenderObject renderObj;
};

// finishing is not set here, so the model relies on its work block starting zeroed to begin in the
// loop.
int RowInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<RowWork *>(workData);
    const auto *context = static_cast<const RowContext *>(ObjectPool_GetObjectContext(effect));
    work->resource = context->resource;
    work->row = context->row;
    work->column = context->column;
    StartAnim(work->resource->manager, &work->anim, &work->renderObj, work->resource->model, work->resource->loop);
    return 1;
}

void RowDelete(PoolObject *effect, void *workData)
{
    auto *work = static_cast<RowWork *>(workData);
    AnimResource_Free(&work->anim);
    PoolObject *&slot = work->resource->rows[work->row][work->column];
    // Clears the slot only while it still names this effect, so a newer model in the same place is
    // not forgotten. An empty slot is what lets PlaceRow fill the column again.
    if (slot == effect) {
        slot = nullptr;
    }
}

// The loop runs without being tested for an end. Once finishing is set, the animation plays
// through and the effect removes itself, in the update after the step that ended it.
void RowUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<RowWork *>(workData);
    if (work->finishing == 0) {
        if (work->anim.animObject != nullptr) {
            AnimResource_Step(&work->anim, kOne, 1);
        }
        return;
    }
    // A model without a closing animation has nothing to wait for and goes at once. The return
    // matters: the removal can run RowDelete, so the work must not be used afterwards.
    if (work->anim.animObject == nullptr || AnimResource_HasEnded(&work->anim)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    AnimResource_Step(&work->anim, kOne, 0);
}

void RowDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<RowWork *>(workData);
    if (work->renderObj.model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Model3D_DrawAt(&work->renderObj, &at);
}

constexpr ObjectPoolTemplate kRowTemplate = ObjectPool_MakeTemplate<RowWork>(RowInit, RowDelete, RowUpdate, RowDraw);

// First tile x of each row; the columns run on from there, so column 2 of the second row stands on
// tile 20. Both rows share one tile z.
constexpr s32 kRowFirstTile[2] = { 1, 18 };
constexpr s32 kRowTileZ = 19;

void PlaceRow(FieldSystem *fieldSystem, FieldEffectManager *manager, SceneRowResource *resource, u32 row)
{
    for (u32 column = 0; column < SCENE_ROW_SIZE; column++) {
        // Occupied columns are left alone, so asking for a row twice adds no second model. A model
        // still playing its closing animation counts as occupied too, and its column is empty once
        // it ends.
        if (resource->rows[row][column] != nullptr) {
            continue;
        }
        const FixedVec3 at = OnTile(fieldSystem, kRowFirstTile[row] + static_cast<s32>(column), kRowTileZ);
        RowContext context { resource, row, column };
        // A failed add stores null, which leaves the column free for a later call.
        resource->rows[row][column] = FieldEffectManager_AddObject(manager, &kRowTemplate, &at, 0, &context, 0);
    }
}

// ---- scene pieces (kind 31)

constexpr u32 kPieceAnimMembers[SCENE_PIECE_ANIMS] = { 182, 183, 184, 185, 186, 187, 188, 189, 190, 195, 196, 168 };
constexpr u32 kPieceModelMembers[3] = { 112, 114, 113 };
// Indexes into the resource's anims, not member numbers: entries 8..11 are the four that group 0
// plays together, loaded from members 190, 195, 196 and 168. Entries 0..7 serve group 1.
constexpr u32 kStartAnims[4] = { 8, 9, 10, 11 };
// Direction that faces each direction: 0 and 1 swap, as do 2 and 3.
constexpr s32 kOpposite[4] = { 1, 0, 3, 2 };

// Allocated when a group 0 piece starts. Bit n of doneMask is set once anims[n] is over, so 15
// means all four are.
struct StartBlock {
    u32 doneMask;
    AnimResource anims[4];
};

// One work type for both groups. Group 0 uses started and block; group 1 uses done, speed,
// animIndex and anim. Init leaves the state, the flags and block alone, so they must start at
// zero.
struct PieceWork {
    u32 state; // group 0: 0 standing, 1 playing its start; group 1: 1 playing
    u32 started;
    u32 done;
    s32 group;
    s32 slot;
    s32 speed;
    s32 animIndex;
    ScenePieceResource *resource;
    StartBlock *block;
    AnimResource anim;
    RenderObject renderObj;
};

int PieceInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PieceWork *>(workData);
    const auto *context = static_cast<const ScenePieceContext *>(ObjectPool_GetObjectContext(effect));
    work->resource = context->resource;
    work->group = context->group;
    work->slot = context->slot;
    work->speed = kOne;
    work->animIndex = -1;
    // Group 0 stands as models[1] until it is started, which switches it to models[0]; group 1
    // uses models[2] throughout.
    const ModelResource &model = work->resource->models[work->group == 0 ? 1 : 2];
    if (model.model != nullptr) {
        RenderObject_Init(&work->renderObj, model.model);
    }
    return 1;
}

void PieceDelete(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PieceWork *>(workData);
    AnimResource_Free(&work->anim);
    if (work->block != nullptr) {
        // The four animations live inside the block, so they are released before it.
        for (AnimResource &anim : work->block->anims) {
            AnimResource_Free(&anim);
        }
        FieldEffectManager_FreeBlock(work->block);
        work->block = nullptr;
    }
    PoolObject **slots = work->resource->slots[work->group];
    // The slot arrays may have been freed or remade with other sizes since this piece was added. A
    // piece from slot 5 must not write into a new array of 3, nor clear a slot that now holds
    // another piece.
    if (slots != nullptr && work->slot >= 0 && work->slot < work->resource->counts[work->group]
        && slots[work->slot] == effect) {
        slots[work->slot] = nullptr;
    }
}

void PieceUpdate(PoolObject *, void *workData)
{
    auto *work = static_cast<PieceWork *>(workData);
    if (work->state != 1) {
        return;
    }
    if (work->group == 0) {
        // The four animations may differ in length. One that is over is skipped so it holds its
        // last pose while the rest go on, and one that was never bound counts as over at once.
        for (u32 n = 0; n < 4; n++) {
            AnimResource &anim = work->block->anims[n];
            if ((work->block->doneMask & (1u << n)) != 0) {
                continue;
            }
            if (anim.animObject == nullptr || AnimResource_Step(&anim, kOne, 0) != 0 || AnimResource_HasEnded(&anim)) {
                work->block->doneMask |= 1u << n;
            }
        }
        if (work->block->doneMask == 15) {
            work->state = 0;
        }
        return;
    }
    // Tested before stepping, so done is reported in the update after the last step, when the
    // final pose has been reached.
    if (work->anim.animObject == nullptr || AnimResource_HasEnded(&work->anim)) {
        work->state = 0;
        work->done = 1;
        return;
    }
    AnimResource_Step(&work->anim, work->speed, 0);
}

void PieceDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PieceWork *>(workData);
    if (work->renderObj.model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Model3D_DrawAt(&work->renderObj, &at);
}

constexpr ObjectPoolTemplate kPieceTemplate =
    ObjectPool_MakeTemplate<PieceWork>(PieceInit, PieceDelete, PieceUpdate, PieceDraw);

// Returns null when the kind is not loaded, so callers need one check for the resource.
ScenePieceResource *PiecesOf(FieldEffectManager *manager)
{
    if (!FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_SCENE_PIECES)) {
        return nullptr;
    }
    return static_cast<ScenePieceResource *>(
        FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_SCENE_PIECES));
}

// Frees the arrays, not the pieces listed in them. The counts go to 0 together with the pointers
// so that no search reads a freed array.
void FreeSlots(ScenePieceResource *resource)
{
    for (int group = 0; group < 2; group++) {
        if (resource->slots[group] != nullptr) {
            FieldEffectManager_FreeBlock(resource->slots[group]);
            resource->slots[group] = nullptr;
        }
        resource->counts[group] = 0;
    }
}

// Finds a free slot, then adds the piece and records it there. The search does not reserve the
// slot, so the result must be stored before another search is made.
PoolObject *AddPiece(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset, s32 group)
{
    ScenePieceContext context {};
    const s32 slot = FieldEffect_FindScenePieceSlot(fieldSystem, tileX, tileZ, heightOffset, group, &context);
    if (slot < 0) {
        return nullptr;
    }
    FieldEffectManager *manager = context.resource->manager;
    FixedVec3 at = OnTile(fieldSystem, tileX, tileZ);
    // The piece stands 6 units above the ground plus the caller's offset: an offset of 4096 (1
    // unit) puts it 7 units up.
    at.y += heightOffset + 6 * kOne;
    PoolObject *piece = FieldEffectManager_AddObject(manager, &kPieceTemplate, &at, 0, &context, 0);
    context.resource->slots[group][slot] = piece;
    return piece;
}

} // namespace

void *SceneBeamResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<SceneBeamResource *>(FieldEffectManager_AllocFilled(manager, sizeof(SceneBeamResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    for (u32 n = 0; n < 9; n++) {
        // Members 115..123 in order. Entry 0 is the reaching model; the entries after it are the
        // still scene models. A failed load is not an error here, since the draw callbacks skip a
        // null model.
        FieldEffectManager_LoadRenderObject(manager, &resource->models[n], &resource->renderObjs[n], 115 + n, 0);
    }
    if (resource->models[0].model != nullptr) {
        // Switches flag 15 off on all materials of the reaching model, leaving the still models as
        // loaded.
        Model_SwitchAllMaterialsFlag(resource->models[0].model, kFogBit, 0);
    }
    FieldEffectManager_LoadRenderAnim(manager, &resource->anim, 0, 199, 0);
    return resource;
}

void SceneBeamResource_Free(void *data)
{
    auto *resource = static_cast<SceneBeamResource *>(data);
    if (resource == nullptr) {
        return;
    }
    AnimResource_Free(&resource->anim);
    for (ModelResource &model : resource->models) {
        ModelResource_Free(&model);
    }
    // The block goes last because it contains the animation and models released above.
    FieldEffectManager_FreeBlock(resource);
}

PoolObject *FieldEffect_AddSceneBeam(FieldEffectManager *manager, MapObject *object, s32 length, u32 priorityOffset)
{
    // The length becomes a table index in BeamInit, so it is checked before the effect exists.
    // Length 0 is allowed: the walk takes no step and entry 0 is used.
    if (object == nullptr || length < 0 || length > SCENE_BEAM_MAX_REACH
        || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_SCENE_BEAM)) {
        return nullptr;
    }
    BeamContext context { length, manager,
        static_cast<SceneBeamResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_SCENE_BEAM)),
        object };
    return FieldEffectManager_AddObject(manager, &kBeamTemplate, &object->position, 0, &context,
        MapObject_TaskPriority(object, priorityOffset));
}

PoolObject *FieldEffect_AddSceneModel(FieldEffectManager *manager, s32 tileX, s32 tileZ, u32 index)
{
    if (index >= SCENE_MODEL_COUNT || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_SCENE_BEAM)) {
        return nullptr;
    }
    auto *resource =
        static_cast<SceneBeamResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_SCENE_BEAM));
    // Tile 10 has its centre at 168 units, so the model stands at x 168 and z 164, and 3 units
    // below the ground height.
    FixedVec3 at = OnTile(FieldEffectManager_GetFieldSystem(manager), tileX, tileZ);
    at.y -= 3 * kOne;
    at.z -= 4 * kOne;
    // Skips entry 0, which belongs to the reaching model, so index 0 draws models[1].
    RenderObject *renderObj = &resource->renderObjs[index + 1];
    return FieldEffectManager_AddObject(manager, &kStaticTemplate, &at, 0, &renderObj, 0);
}

void *SceneRowResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<SceneRowResource *>(FieldEffectManager_AllocFilled(manager, sizeof(SceneRowResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    // No shared render object is made: each row model builds its own, since each one runs its own
    // animation.
    FieldEffectManager_LoadRenderObject(manager, &resource->model, nullptr, 111, 0);
    FieldEffectManager_LoadRenderAnim(manager, &resource->loop, 0, 166, 0);
    FieldEffectManager_LoadRenderAnim(manager, &resource->closing, 0, 167, 0);
    return resource;
}

void SceneRowResource_Free(void *data)
{
    auto *resource = static_cast<SceneRowResource *>(data);
    if (resource == nullptr) {
        return;
    }
    AnimResource_Free(&resource->loop);
    AnimResource_Free(&resource->closing);
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

// Loads the kind on first use, so the caller need not. SCENE_ROW_A or SCENE_ROW_B places that row
// alone; any other value places both.
void FieldEffect_AddSceneRows(FieldSystem *fieldSystem, u32 rows)
{
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    if (manager == nullptr) {
        return;
    }
    if (!FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_SCENE_ROW)) {
        FieldEffectManager_LoadKind(manager, FIELD_EFFECT_KIND_SCENE_ROW);
    }
    auto *resource =
        static_cast<SceneRowResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_SCENE_ROW));
    if (resource == nullptr) {
        return;
    }
    if (rows != SCENE_ROW_B) {
        PlaceRow(fieldSystem, manager, resource, SCENE_ROW_A);
    }
    if (rows != SCENE_ROW_A) {
        PlaceRow(fieldSystem, manager, resource, SCENE_ROW_B);
    }
}

// Switches the models of one row from the loop to the closing animation and returns; RowUpdate
// removes them when it ends. Empty columns and models already closing are skipped, so a second
// call does not restart them.
void FieldEffect_FinishSceneRow(FieldSystem *fieldSystem, u32 row)
{
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    if (row > SCENE_ROW_B || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_SCENE_ROW)) {
        Debug_AssertFailed();
        return;
    }
    auto *resource =
        static_cast<SceneRowResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_SCENE_ROW));
    for (PoolObject *model : resource->rows[row]) {
        RowWork *work = WorkOf<RowWork>(model);
        if (work == nullptr || work->finishing != 0) {
            continue;
        }
        work->finishing = 1;
        // The loop must be released before StartAnim binds the closing animation into the same
        // resource, as StartAnim would overwrite it.
        AnimResource_Free(&work->anim);
        StartAnim(manager, &work->anim, &work->renderObj, resource->model, resource->closing);
    }
}

void *ScenePieceResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<ScenePieceResource *>(FieldEffectManager_AllocFilled(manager, sizeof(ScenePieceResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    for (u32 n = 0; n < 3; n++) {
        FieldEffectManager_LoadRenderObject(manager, &resource->models[n], nullptr, kPieceModelMembers[n], 0);
    }
    for (u32 n = 0; n < SCENE_PIECE_ANIMS; n++) {
        FieldEffectManager_LoadRenderAnim(manager, &resource->anims[n], 0, kPieceAnimMembers[n], 0);
    }
    return resource;
}

void ScenePieceResource_Free(void *data)
{
    auto *resource = static_cast<ScenePieceResource *>(data);
    if (resource == nullptr) {
        return;
    }
    FreeSlots(resource);
    for (AnimResource &anim : resource->anims) {
        AnimResource_Free(&anim);
    }
    for (ModelResource &model : resource->models) {
        ModelResource_Free(&model);
    }
    FieldEffectManager_FreeBlock(resource);
}

// Sets how many pieces of each group can exist at once; negative counts become 0. Calling it again
// starts with empty slots: earlier pieces stay in the pool but are no longer counted against the
// new limits.
void FieldEffect_SetScenePieceCounts(FieldEffectManager *manager, s32 group0, s32 group1)
{
    ScenePieceResource *resource = PiecesOf(manager);
    if (resource == nullptr) {
        return;
    }
    FreeSlots(resource);
    const s32 counts[2] = { group0 > 0 ? group0 : 0, group1 > 0 ? group1 : 0 };
    for (int group = 0; group < 2; group++) {
        if (counts[group] == 0) {
            continue;
        }
        const u32 bytes = static_cast<u32>(sizeof(PoolObject *)) * static_cast<u32>(counts[group]);
        resource->slots[group] = static_cast<PoolObject **>(FieldEffectManager_AllocFilled(manager, bytes, 0, 0));
        // A failed allocation leaves the count at 0, so the group behaves as if it had no room.
        resource->counts[group] = resource->slots[group] != nullptr ? counts[group] : 0;
    }
}

// Returns the first empty slot of the group and fills the context for it. When the group is full,
// invalid or has no slots it reports an assertion, returns -1 and leaves the context untouched.
s32 FieldEffect_FindScenePieceSlot(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset, s32 group,
    ScenePieceContext *context)
{
    ScenePieceResource *resource =
        fieldSystem != nullptr ? PiecesOf(FieldSystem_GetFieldEffects(fieldSystem)) : nullptr;
    if (resource == nullptr || context == nullptr || group < 0 || group > 1 || resource->counts[group] == 0) {
        Debug_AssertFailed();
        return -1;
    }
    for (s32 slot = 0; slot < resource->counts[group]; slot++) {
        if (resource->slots[group][slot] == nullptr) {
            *context = ScenePieceContext { static_cast<u16>(tileX), static_cast<u16>(tileZ), heightOffset, resource,
                fieldSystem, group, slot };
            return slot;
        }
    }
    Debug_AssertFailed();
    return -1;
}

PoolObject *FieldEffect_AddScenePieceA(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset)
{
    return AddPiece(fieldSystem, tileX, tileZ, heightOffset, 0);
}

PoolObject *FieldEffect_AddScenePieceB(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset)
{
    return AddPiece(fieldSystem, tileX, tileZ, heightOffset, 1);
}

// Swaps a standing group 0 piece to its other model and plays four animations on it together. A
// piece can be started once; a second start, a group 1 piece or an ended one is reported and
// ignored.
void FieldEffect_StartScenePieceA(PoolObject *piece)
{
    PieceWork *work = WorkOf<PieceWork>(piece);
    if (work == nullptr || work->group != 0 || work->started != 0) {
        Debug_AssertFailed();
        return;
    }
    ScenePieceResource *resource = work->resource;
    work->started = 1;
    auto *block =
        static_cast<StartBlock *>(FieldEffectManager_AllocFilled(resource->manager, sizeof(StartBlock), 1, 0));
    if (block == nullptr) {
        return; // nothing to play: done at once
    }
    work->state = 1;
    work->block = block;
    std::memset(&work->renderObj, 0, sizeof work->renderObj);
    if (resource->models[0].model == nullptr) {
        // With no model there is nothing to animate, so the piece counts as done now and the next
        // update returns its state to 0.
        block->doneMask = 15;
        return;
    }
    RenderObject_Init(&work->renderObj, resource->models[0].model);
    for (u32 n = 0; n < 4; n++) {
        const AnimResource &holder = resource->anims[kStartAnims[n]];
        if (holder.animation == nullptr) {
            // The skipped entry keeps a null animObject, which PieceUpdate counts as over, so a
            // missing animation cannot hold up the others.
            continue;
        }
        FieldEffectManager_BindRenderAnim(resource->manager, &block->anims[n], &resource->models[0], &holder, 0);
        if (block->anims[n].animObject != nullptr) {
            RenderObject_AddAnimObject(&work->renderObj, block->anims[n].animObject);
        }
    }
}

// Gives 0 until the piece is started and while any animation runs. A started piece with no block,
// whose allocation failed, is done, so a caller waiting on it does not hang.
int FieldEffect_IsScenePieceADone(PoolObject *piece)
{
    const PieceWork *work = WorkOf<PieceWork>(piece);
    if (work == nullptr || work->started == 0) {
        return 0;
    }
    return work->block == nullptr || work->block->doneMask == 15 ? 1 : 0;
}

// Can be called again at any time: the running animation is dropped and the new one starts from
// its beginning, with done cleared.
void FieldEffect_PlayScenePieceB(PoolObject *piece, s32 direction, u32 alternate)
{
    PieceWork *work = WorkOf<PieceWork>(piece);
    if (work == nullptr || work->group != 1 || !IsDirection(direction)) {
        return;
    }
    ScenePieceResource *resource = work->resource;
    AnimResource_Free(&work->anim);
    // The animations are stored by the opposite direction, with the alternate set four entries
    // later: direction 2 with alternate gives 3 + 4 = 7, loaded from member 189.
    const s32 index = kOpposite[direction] + (alternate != 0 ? 4 : 0);
    work->animIndex = index;
    work->state = 1;
    work->done = 0;
    StartAnim(resource->manager, &work->anim, &work->renderObj, resource->models[2], resource->anims[index]);
}

// The speed is a 20.12 step per update, so 8192 plays at double rate. It stays in force for later
// plays; group 0 steps at a fixed rate and ignores it.
void FieldEffect_SetScenePieceBSpeed(PoolObject *piece, s32 speed)
{
    if (PieceWork *work = WorkOf<PieceWork>(piece)) {
        work->speed = speed;
    }
}

// Gives 0 before the first play, while playing and for an ended piece; after a play ends it stays
// 1 until the next one.
int FieldEffect_IsScenePieceBDone(PoolObject *piece)
{
    const PieceWork *work = WorkOf<PieceWork>(piece);
    return work != nullptr && work->done != 0 ? 1 : 0;
}

// Returns false for an ended or hidden model and then leaves all three outputs unwritten.
bool SceneBeam_GetShape(PoolObject *beam, s32 *reach, FixedVec3 *offset, FixedVec3 *scale)
{
    const BeamWork *work = WorkOf<BeamWork>(beam);
    if (work == nullptr || work->hidden != 0) {
        return false;
    }
    *reach = work->reach;
    *offset = { work->offset[0], work->offset[1], work->offset[2] };
    *scale = { work->scale[0], work->scale[1], work->scale[2] };
    return true;
}

// Gives -1 for an ended model, which tells it apart from one still looping (0) or closing (1).
s32 SceneRow_IsFinishing(PoolObject *model)
{
    const RowWork *work = WorkOf<RowWork>(model);
    return work != nullptr ? static_cast<s32>(work->finishing) : -1;
}

// -1 means either an ended piece or one that has not been played yet.
s32 ScenePiece_GetAnimIndex(PoolObject *piece)
{
    const PieceWork *work = WorkOf<PieceWork>(piece);
    return work != nullptr ? work->animIndex : -1;
}
