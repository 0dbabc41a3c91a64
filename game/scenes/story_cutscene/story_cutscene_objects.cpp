// The cutscene's scene objects (a model with up to four animations and
// flags saying how they advance), the walk scripts that pick poses, and
// the camera moves that spread an angle and target change over frames.
#include "g3/g3_commands.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"

#include <cstring>

namespace {

// Fifth column of each pose row. On reaching it SceneObject_SetWalkPose leaves the frame alone, so
// the last pose holds until poseCount is reset.
constexpr s32 kPoseEnd = 255;
constexpr u32 kWalkKinds = 13;
// 16-bit angle units in a degree: 65536 / 360 is 182.04, cut to 182, so 90 degrees become 16380.
constexpr s32 kDegreeUnits = 182;

// Row is walkKind - 1, column is poseCount. The entries are pose numbers, and a pose starts at
// four times its number in animation frames, so pose 5 is frame 20. A new kind needs a row here
// and a higher kWalkKinds.
const s32 kWalkPoseTable[kWalkKinds][5] = {
    { 1, 2, 3, 2, kPoseEnd },
    { 5, 6, 7, 6, kPoseEnd },
    { 9, 10, 11, 10, kPoseEnd },
    { 13, 14, 15, 14, kPoseEnd },
    { 0, 0, 0, 0, kPoseEnd },
    { 4, 4, 4, 4, kPoseEnd },
    { 10, 10, 10, 10, kPoseEnd },
    { 14, 14, 14, 14, kPoseEnd },
    { 0, 0, 0, 0, kPoseEnd },
    { 0, 1, 2, 3, kPoseEnd },
    { 4, 5, 6, 7, kPoseEnd },
    { 8, 9, 10, 11, kPoseEnd },
    { 12, 13, 14, 15, kPoseEnd },
};

// Sets enabled as well, so loading or sharing a model is enough for SceneObject_Update to draw the
// object.
void ResetObject(SceneObject *object)
{
    object->object.position = {};
    object->object.scale = { CUTSCENE_ONE, CUTSCENE_ONE, CUTSCENE_ONE };
    object->object.visible = 1;
    object->enabled = 1;
}

// Leaves walkKind and the position alone; the object stays where the walk ended.
void StopWalk(SceneObject *object)
{
    object->playing = 0;
    object->index = CUTSCENE_WALK_NONE;
    object->steps = CUTSCENE_WALK_NONE;
    object->remaining = CUTSCENE_WALK_NONE;
}

// Kinds 1, 2 and 9 walk along z, 3 and 4 along x.
void MoveByKind(SceneObject *object, s32 delta)
{
    switch (object->walkKind) {
    case 1:
    case 2:
    case 9:
        // A positive delta lowers z here but raises x in the other case. Kinds with no case change
        // pose on the spot.
        object->object.position.z -= delta;
        break;
    case 3:
    case 4:
        object->object.position.x += delta;
        break;
    default:
        break;
    }
}

// Compared before and after a step to see whether a frame boundary was crossed: 20.75 gives 0 and
// 21.0 gives 1. A speed of exactly four whole frames would give equal values and go unnoticed.
s32 WholeFrame(s32 frame)
{
    // The remainder keeps the dividend's sign.
    return (frame / CUTSCENE_ONE) % 4;
}

} // namespace

// Overwrites object->model without freeing it, so a loaded object has to go through
// SceneObject_Free first. With a null archive the model stays zeroed, and later animation loads
// for it load nothing.
void SceneObject_LoadModel(SceneObject *object, u32 member, ArchiveHandle *archive)
{
    std::memset(&object->model, 0, sizeof object->model);
    if (archive != nullptr) {
        Model3D_LoadModel(&object->model, archive, member, STORY_CUTSCENE_HEAP);
    }
    Model3D_InitObject(&object->object, &object->model);
    ResetObject(object);
}

// The object keeps no resource of its own. The source must be loaded before this call and stay
// loaded for as long as the object is drawn.
void SceneObject_ShareModel(const SceneObject *source, SceneObject *object)
{
    std::memset(&object->model, 0, sizeof object->model);
    Model3D_InitObject(&object->object, &source->model);
    ResetObject(object);
}

// Binds the animation to the source's model but attaches it to the object, so objects sharing one
// model each play at their own pace. The source's model must be loaded first, and a slot above 3
// is ignored.
void SceneObject_LoadSharedAnim(u32 slot, const SceneObject *source, SceneObject *object, u32 member,
    ArchiveHandle *archive, Allocator *allocator)
{
    if (slot >= 4) {
        return;
    }
    Model3DAnim *anim = &object->anims[slot];
    std::memset(anim, 0, sizeof *anim);
    // Without a model there is nothing to bind the animation to.
    if (archive != nullptr && source->model.model != nullptr) {
        Model3D_LoadAnim(anim, &source->model, archive, member, STORY_CUTSCENE_HEAP, allocator);
    }
    Model3D_SetAnimFrame(anim, 0);
    // The slot was zeroed above, so this is null when nothing was loaded and an empty animation is
    // not attached.
    if (anim->object != nullptr) {
        Model3D_AddAnimToObject(&object->object, anim);
    }
    // Each load puts the speed back to 1.0 and cancels a walk, so callers set a speed or start a
    // walk only after their last load.
    object->speed = CUTSCENE_ONE;
    object->index = CUTSCENE_WALK_NONE;
    object->remaining = CUTSCENE_WALK_NONE;
}

void SceneObject_LoadAnim(u32 slot, SceneObject *object, u32 member, ArchiveHandle *archive, Allocator *allocator)
{
    SceneObject_LoadSharedAnim(slot, object, object, member, archive, allocator);
}

// anims has to cover the slots that were loaded; more than 4 is cut to 4. If SceneObject_Update
// can still reach the object, the caller must clear enabled.
void SceneObject_Free(SceneObject *object, Allocator *allocator, u32 anims)
{
    Model3D_FreeModel(&object->model);
    for (u32 i = 0; i < anims && i < 4; ++i) {
        Model3D_FreeAnim(&object->anims[i], allocator);
    }
}

// Needs loop to be set as well, or SceneObject_Update plays slot 0 straight through and ignores
// the script. The script is borrowed for the whole walk and read at once, so it must not be null.
void SceneObject_StartWalk(SceneObject *object, const WalkStep *script)
{
    object->playing = 1;
    object->script = script;
    object->index = 0;
    object->steps = static_cast<s32>(script[0].steps);
    object->remaining = object->steps;
    object->walkKind = static_cast<s32>(script[0].kind);
}

// Runs just before SceneObject_SetWalkPose in each update. That function counts pose changes; this
// one turns four of them into a finished cycle and moves the object in between. An entry with 2
// steps therefore lasts eight pose changes.
void SceneObject_StepWalk(SceneObject *object)
{
    if (object->remaining == static_cast<s32>(CUTSCENE_WALK_NONE)
        || object->index == static_cast<s32>(CUTSCENE_WALK_NONE) || object->script == nullptr) {
        return;
    }
    const WalkStep *entry = &object->script[object->index];
    if (entry->kind == 0) {
        StopWalk(object);
        return;
    }
    if (object->poseCount > 3) {
        object->remaining--;
        object->poseCount = 0;
        if (object->remaining <= 0) {
            object->index++;
            entry = &object->script[object->index];
            object->walkKind = static_cast<s32>(entry->kind);
            object->steps = static_cast<s32>(entry->steps);
            object->remaining = object->steps;
            if (entry->kind == 0) {
                // With walkKind at 0, the SceneObject_SetWalkPose call that follows in the same
                // update returns without touching the frame.
                object->walkKind = 0;
                StopWalk(object);
            }
        }
        return;
    }
    // The object waits for the entry's first pose change before it moves. In later cycles
    // remaining is below steps, so movement goes on while poseCount is 0.
    if (object->poseCount == 0 && object->remaining == object->steps) {
        return;
    }
    MoveByKind(object, entry->delta);
}

// With kind 2 and speed 1024, the first boundary crossed picks pose 5 and jumps to frame 20. Three
// calls then give 20.25, 20.5 and 20.75; the next would reach 21, so pose 6 at frame 24 replaces
// it.
void SceneObject_SetWalkPose(SceneObject *object)
{
    if (object->walkKind <= 0 || object->walkKind > static_cast<s32>(kWalkKinds)) {
        return;
    }
    Model3DAnim *anim = &object->anims[0];
    const s32 f = Model3D_GetAnimFrame(anim);
    const s32 g = f + object->speed;
    // Held to the last column so a larger count cannot index outside the row.
    const s32 pose = object->poseCount < 5 ? object->poseCount : 4;
    const s32 v = kWalkPoseTable[object->walkKind - 1][pose];
    if (v == kPoseEnd) {
        return;
    }
    if (WholeFrame(f) != WholeFrame(g)) {
        object->poseCount++;
        Model3D_SetAnimFrame(anim, 4 * v * CUTSCENE_ONE);
    } else {
        Model3D_SetAnimFrame(anim, g);
    }
}

void SceneObject_Update(SceneObject *object)
{
    if (object->enabled == 0) {
        return;
    }
    if (object->playing != 0) {
        s32 ended = 0;
        // This branch leaves ended at 0, so a looping object keeps playing until a walk ends or
        // other code clears playing.
        if (object->loop != 0) {
            if (object->walkKind != 0) {
                SceneObject_StepWalk(object);
                SceneObject_SetWalkPose(object);
            } else {
                Model3D_LoopAnimFrame(&object->anims[0], object->speed);
            }
        } else if (object->allFour != 0) {
            for (u32 slot = 0; slot < 4; ++slot) {
                // ended keeps the result of the last slot, so slot 3 decides when the whole object
                // stops.
                ended = Model3D_AdvanceAnimFrame(&object->anims[slot], object->speed);
            }
        } else {
            ended = Model3D_AdvanceAnimFrame(&object->anims[0], object->speed);
        }
        if (object->loop1 != 0) {
            Model3D_LoopAnimFrame(&object->anims[1], object->speed);
        }
        if (object->advance1 != 0) {
            Model3D_AdvanceAnimFrame(&object->anims[1], object->speed);
        }
        if (ended == 1) {
            object->playing = 0;
        }
    }
    // Reached with playing at 0 too, so an object whose animation is over stays on screen. The
    // push and pop keep its transform from carrying over to the next object.
    GX_PushMatrix();
    Model3D_DrawObject(&object->object);
    GX_PopMatrix(1);
}

void SceneObject_SetVisible(SceneObject *object, s32 visible)
{
    Model3D_SetObjectVisible(&object->object, visible);
}

void SceneObject_SetPosition(SceneObject *object, s32 x, s32 y, s32 z)
{
    Model3D_SetObjectPosition(&object->object, x, y, z);
}

void SceneObject_SetScale(SceneObject *object, s32 x, s32 y, s32 z)
{
    Model3D_SetObjectScale(&object->object, x, y, z);
}

// Takes the camera's present angle as the starting point. Ten degrees over 60 frames is 1820 / 60,
// or 30 a frame; 59 steps add 1770 and the last frame writes the full 1820.
void CameraMove_Start(CameraMove *move)
{
    // A move of no frames lands at once.
    const s32 n = move->frames > 0 ? move->frames : 1;
    move->frames = n;
    move->remaining = n;
    CameraAngle current {};
    if (move->camera != nullptr) {
        current = Camera_GetAngle(move->camera);
    }
    const u16 angles[3] = { current.x, current.y, current.z };
    for (u32 i = 0; i < 3; ++i) {
        move->angleStep[i] = move->angleChange[i] * kDegreeUnits / n;
        move->targetStep[i] = move->targetChange[i] / n;
        // The cast wraps around a full turn: -10 degrees from angle 0 gives 63716.
        move->finalAngle[i] = static_cast<u16>(angles[i] + move->angleChange[i] * kDegreeUnits);
    }
}

s32 CameraMove_Step(CameraMove *move)
{
    if (move->remaining == 0) {
        return 1;
    }
    CameraAngle angles {};
    if (move->camera != nullptr) {
        angles = Camera_GetAngle(move->camera);
    }
    s32 result = 0;
    const s32 was = move->remaining--;
    // Frames before the last add one step to both angle and target; the last writes the angle
    // only. A target change of -46.0 over 60 frames is applied as 59 steps of -3140.
    if (was != 1) {
        angles.x = static_cast<u16>(angles.x + move->angleStep[0]);
        angles.y = static_cast<u16>(angles.y + move->angleStep[1]);
        angles.z = static_cast<u16>(angles.z + move->angleStep[2]);
        if (move->target != nullptr) {
            move->target->x += move->targetStep[0];
            move->target->y += move->targetStep[1];
            move->target->z += move->targetStep[2];
        }
    } else {
        angles.x = move->finalAngle[0];
        angles.y = move->finalAngle[1];
        angles.z = move->finalAngle[2];
        result = 1;
    }
    if (move->camera != nullptr) {
        Camera_SetAngle(&angles, move->camera);
    }
    return result;
}

// Takes over the frame's single move, replacing one still in progress. Angles are in degrees and
// target values in fixed point, and both are changes from the present state, not destinations.
void CameraMove_Begin(CutsceneFrame *frame, s32 frames, s32 ax, s32 ay, s32 az, s32 tx, s32 ty, s32 tz)
{
    CameraMove *move = &frame->move;
    move->camera = frame->camera;
    move->target = &frame->target;
    move->frames = frames;
    move->angleChange[0] = ax;
    move->angleChange[1] = ay;
    move->angleChange[2] = az;
    move->targetChange[0] = tx;
    move->targetChange[1] = ty;
    move->targetChange[2] = tz;
    CameraMove_Start(move);
}
