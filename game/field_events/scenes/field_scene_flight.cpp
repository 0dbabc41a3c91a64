// The creature flight of scene action 4: three creatures from archive 172
// fly their paths one after another, each leaving in a flash of white.
#include "fx/fx.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/scenes/camera_shake.h"
#include "game/field_events/scenes/field_scenes.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "geom_buffer/geom_buffer.h"

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
constexpr s32 kAllocatorAlignment = 32;
constexpr s32 kPriority = 1024;
constexpr s32 kStartY = 99 * FX_ONE;
constexpr s32 kStartZ = 320 * FX_ONE;
constexpr s32 kWait = 30;
// The brightness limit in both directions; at +16 the model or the creature is swapped.
constexpr s16 kWhite = 16;
constexpr u32 kLeaveSound = 1750;
constexpr u32 kSpareMarker = 5;
constexpr u32 kCreatures = 3;
constexpr s32 kCryVolume = 100;

// One row per creature, flown in table order. The start position's x differs by row, while y and z
// are shared constants.
struct FlightCreature {
    u32 modelMember;
    u32 animMember;
    s32 startX;
    u32 crySpecies;
    // Flight frames before the screen begins to whiten: with 68, the first step comes on the 69th
    // counted frame. The last creature changes the brightness itself during motions 13 to 20, so
    // its value must stay above the count reached there, or both would drive the fade.
    u32 flashAfter;
};
constexpr FlightCreature kCreatureTable[kCreatures] = {
    { 12, 11, 504 * FX_ONE, 480, 68 },
    { 8, 7, 504 * FX_ONE, 482, 38 },
    { 10, 9, 435 * FX_ONE, 481, 390 },
};

struct SpareRecord {
    u32 marker;
};

// Zeroed by InitFlight, which makes zero the starting value of the phase, creature, approach and
// motion counters.
struct FlightWork {
    // 0 waits, fades in and places the creature, 1 flies it, 2 whitens the screen; after the last
    // creature come the ending and done phases.
    u32 phase;
    // Written at the start and checked at deletion; the flight itself does not use it.
    SpareRecord *spare;
    s16 brightness;
    u32 creature;
    u32 approach;
    u32 motion;
    // Zero means off. Motion 9 of the last creature sets it to 1, and StepTurning then counts it
    // up.
    s32 turning;
    u32 flashCounter;
    Model3DObject object;
    Model3DResource model;
    Model3DAnim anim;
    Allocator allocator;
    // Guards drawing and freeing, so FreeCreature can be called twice without harm.
    u32 modelLoaded;
    // One frame counter shared by the waits, both tweens and the cosine swings, so starting a
    // tween also resets the swing.
    s32 t;
    // Running coordinate of the axis that is not tweened: z in most motions, but x in motion 20 of
    // the last creature.
    s32 base;
    s32 offset;
    s32 extraOffset;
    LinearTween xTween;
    LinearTween zTween;
    FieldSystem *fieldSystem;
    MapObject *object1;
    MapObject *object0;
    MapObject *player;
};

s32 Cos(s32 degrees)
{
    return Math_CosDegrees(degrees);
}

void SetBrightness(FlightWork *w, s32 level)
{
    w->brightness = static_cast<s16>(level < -kWhite ? -kWhite : (level > kWhite ? kWhite : level));
    FieldScene_SetBrightness(w->brightness);
}

// Two levels a call, so going from 0 to 16 takes eight calls.
void Brighten(FlightWork *w)
{
    SetBrightness(w, w->brightness + 2);
}

void Cry(FlightWork *w)
{
    Sound_PlayCreatureCryEx(0, kCreatureTable[w->creature].crySpecies, 0, kCryVolume, kHeap, 0);
}

void Position(FlightWork *w, s32 *x, s32 *y, s32 *z)
{
    Model3D_GetObjectPosition(&w->object, x, y, z);
}

// Keeps the height the object already has, so a creature flies level at the height phase 0 gave
// it.
void Place(FlightWork *w, s32 x, s32 z)
{
    s32 px, py, pz;
    Position(w, &px, &py, &pz);
    Model3D_SetObjectPosition(&w->object, x, py, z);
}

// Starts from where the object is now, so legs join without a jump. The shared t goes back to 0.
void TweenX(FlightWork *w, s32 x, s32 frames)
{
    s32 px, py, pz;
    Position(w, &px, &py, &pz);
    LinearTween_Init(&w->xTween, px, x, frames);
    w->t = 0;
}

void TweenZ(FlightWork *w, s32 z, s32 frames)
{
    s32 px, py, pz;
    Position(w, &px, &py, &pz);
    LinearTween_Init(&w->zTween, pz, z, frames);
    w->t = 0;
}

void TweenTo(FlightWork *w, s32 x, s32 z, s32 frames)
{
    TweenX(w, x, frames);
    TweenZ(w, z, frames);
}

// Both tweens stepped with t; true when both are complete.
bool StepBoth(FlightWork *w)
{
    // Both steps run before the results are combined; joining the calls with && would leave z
    // unstepped whenever x was not finished.
    const u32 x = LinearTween_Step(&w->xTween, w->t);
    const u32 z = LinearTween_Step(&w->zTween, w->t);
    return x != 0 && z != 0;
}

s32 CurrentZ(FlightWork *w)
{
    s32 x, y, z;
    Position(w, &x, &y, &z);
    return z;
}

s32 CurrentX(FlightWork *w)
{
    s32 x, y, z;
    Position(w, &x, &y, &z);
    return x;
}

void LoadCreature(FlightWork *w)
{
    const FlightCreature &c = kCreatureTable[w->creature];
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_SCENE_GRAPHICS, kHeap);
    if (archive != nullptr) {
        // Order matters: the object is built on the model, and the animation needs the model
        // before it can be attached to the object.
        Model3D_LoadModel(&w->model, archive, c.modelMember, kHeap);
    }
    Model3D_InitObject(&w->object, &w->model);
    if (archive != nullptr) {
        Model3D_LoadAnim(&w->anim, &w->model, archive, c.animMember, kHeap, &w->allocator);
        Model3D_AddAnimToObject(&w->object, &w->anim);
        Archive_Close(archive);
    }
    Model3D_SetObjectPosition(&w->object, 0, 0, 0);
    Model3D_SetObjectScale(&w->object, FX_ONE, FX_ONE, FX_ONE);
    Model3D_SetObjectVisible(&w->object, 1);
    Model3D_SetAnimFrame(&w->anim, 0);
    // Set even if the archive did not open; DrawCreature therefore checks the model pointer as
    // well.
    w->modelLoaded = 1;
}

void FreeCreature(FlightWork *w)
{
    if (w->modelLoaded == 0) {
        return;
    }
    Model3D_FreeModel(&w->model);
    Model3D_FreeAnim(&w->anim, &w->allocator);
    w->modelLoaded = 0;
}

// The map objects and the player may not have been found at the start, so this helper and the two
// below accept null.
void Face(MapObject *object, s32 direction)
{
    if (object != nullptr) {
        MapObject_SetDirection(object, direction);
    }
}

void StartAction(MapObject *object, u32 action)
{
    if (object != nullptr) {
        MapObject_StartMovementAction(object, action);
    }
}

void Show(MapObject *object, u32 shown)
{
    if (object != nullptr) {
        MapObject_SetHidden(object, shown != 0 ? 0 : 1);
    }
}

// Motions: each returns true when the motion has completed. A set-up step
// runs into the step after it in the same frame.
bool FlyCreature0(FlightWork *w)
{
    switch (w->motion) {
    case 0:
        TweenTo(w, 573 * FX_ONE, 360 * FX_ONE, 20);
        w->motion = 1;
        [[fallthrough]];
    case 1: {
        // Counted before the step, so the creature already moves on the first frame; the last
        // creature's motions mostly step first.
        w->t++;
        const bool done = StepBoth(w);
        Place(w, w->xTween.current, w->zTween.current);
        if (done) {
            Cry(w);
            w->motion = 2;
        }
        return false;
    }
    case 2:
    case 4:
        // Motions 2 and 4 share this set-up: 2 heads for x 444 and runs on into 3, 4 heads for 507
        // and runs on into 5.
        TweenX(w, (w->motion == 2 ? 444 : 507) * FX_ONE, 20);
        w->base = 360 * FX_ONE;
        w->motion++;
        [[fallthrough]];
    case 3:
    case 5: {
        const u32 done = LinearTween_Step(&w->xTween, w->t);
        // Adds a cosine to z each frame. In motion 3, t from 0 to 20 sweeps 0 to 180 degrees, so z
        // swings out and back; in motion 5 the angle reaches just 80 degrees, so z keeps falling.
        w->base += w->motion == 3 ? 3 * Cos(9 * w->t) : -3 * Cos(4 * w->t);
        w->t++;
        Place(w, w->xTween.current, w->base);
        if (done) {
            w->motion++;
        }
        return false;
    }
    default:
        return true;
    }
}

bool FlyCreature1(FlightWork *w)
{
    struct Leg {
        s32 x, z;
    };
    static constexpr Leg kLegs[3] = { { 606, 370 }, { 438, 442 }, { 504, 337 } };
    // Even motions set a leg up and odd ones fly it: motions 2 and 3 both give leg 1, the flight
    // to (438, 442).
    const u32 leg = w->motion / 2;
    if (leg < 3) {
        if (w->motion % 2 == 0) {
            TweenTo(w, kLegs[leg].x * FX_ONE, kLegs[leg].z * FX_ONE, 8);
            w->motion++;
        }
        w->t++;
        const bool done = StepBoth(w);
        Place(w, w->xTween.current, w->zTween.current);
        if (done) {
            if (leg == 1) {
                Cry(w);
            }
            w->motion++;
        }
        return false;
    }
    // A short hover. t is not reset after the last leg, so the pause lasts fewer than 16 frames:
    // with t at 8 it takes 8 more.
    if (w->motion == 6) {
        w->t++;
        if (w->t > 15) {
            w->motion = 7;
        }
        return false;
    }
    return true;
}

void StepTurning(FlightWork *w)
{
    if (w->turning == 0) {
        return;
    }
    // Runs after the motion step, so the frame that sets 1 already counts on to 2, and the first
    // turn at 20 comes 18 frames later.
    w->turning++;
    switch (w->turning) {
    case 20:
        Face(w->object0, 1);
        StartAction(w->player, 1);
        break;
    case 40:
        Face(w->object0, 2);
        StartAction(w->player, 3);
        break;
    case 50:
        Face(w->object0, 0);
        StartAction(w->player, 0);
        break;
    default:
        break;
    }
}

bool FlyCreature2Step(FlightWork *w)
{
    switch (w->motion) {
    case 0:
        TweenTo(w, 555 * FX_ONE, 347 * FX_ONE, 32);
        w->extraOffset = 0;
        w->motion = 1;
        [[fallthrough]];
    case 1: {
        const bool done = StepBoth(w);
        w->t++;
        Place(w, w->xTween.current, w->zTween.current + w->extraOffset);
        if (done) {
            w->motion = 2;
        }
        return false;
    }
    case 2:
        TweenX(w, 507 * FX_ONE, 32);
        // The same z that motion 1 ended on, so the swing starts without a jump.
        w->base = 347 * FX_ONE;
        w->motion = 3;
        [[fallthrough]];
    case 3: {
        const u32 done = LinearTween_Step(&w->xTween, w->t);
        w->base += 3 * Cos(5 * w->t);
        w->t++;
        Place(w, w->xTween.current, w->base);
        if (done) {
            w->motion = 4;
        }
        return false;
    }
    case 4:
        w->t = 0;
        w->base = CurrentZ(w);
        w->motion = 5;
        [[fallthrough]];
    case 5:
        // No tween here: x stands still while z bobs. 64 frames at 11 degrees each come to almost
        // two full turns, so the creature ends near where it began.
        w->base -= 2 * Cos(11 * w->t);
        w->t++;
        Place(w, CurrentX(w), w->base);
        if (w->t >= 64) {
            w->t = 0;
            w->motion = 6;
        }
        return false;
    case 6:
        TweenTo(w, 465 * FX_ONE, 498 * FX_ONE, 32);
        w->offset = 0;
        w->motion = 7;
        [[fallthrough]];
    case 7: {
        const bool done = StepBoth(w);
        // The sway is summed in offset and added to the tweened x, leaving the tween itself
        // untouched.
        w->offset -= 4 * Cos(5 * w->t + 10);
        w->t++;
        Place(w, w->xTween.current + w->offset, w->zTween.current);
        if (done) {
            w->motion = 8;
        }
        return false;
    }
    case 8:
        w->t = 0;
        Face(w->object0, 2);
        StartAction(w->player, 2);
        w->base = CurrentZ(w);
        w->motion = 9;
        [[fallthrough]];
    case 9:
        w->base += Cos(11 * w->t);
        w->t++;
        Place(w, CurrentX(w), w->base);
        if (w->t >= 32) {
            // Starts the timed turns of object0 and the player, which go on while the following
            // motions run.
            w->turning = 1;
            w->t = 0;
            w->motion = 10;
        }
        return false;
    case 10:
        TweenTo(w, 503 * FX_ONE, 505 * FX_ONE, 32);
        w->extraOffset = 0;
        w->motion = 11;
        [[fallthrough]];
    case 11: {
        const bool done = StepBoth(w);
        w->extraOffset += 2 * Cos(5 * w->t);
        w->t++;
        Place(w, w->xTween.current, w->zTween.current + w->extraOffset);
        if (done) {
            w->motion = 12;
        }
        return false;
    }
    case 12:
        TweenTo(w, 503 * FX_ONE, 484 * FX_ONE, 8);
        w->motion = 13;
        [[fallthrough]];
    case 13: {
        const bool done = StepBoth(w);
        w->t++;
        Place(w, w->xTween.current, w->zTween.current);
        // Whitening starts during the short tween, and motion 14 supplies whatever is still
        // missing.
        if (w->t >= 4 && w->brightness <= 15) {
            Brighten(w);
        }
        if (done) {
            w->motion = 14;
        }
        return false;
    }
    case 14:
    case 18:
        if (w->brightness <= 15) {
            Brighten(w);
        }
        // Checked after brightening, so the swap happens in the very frame full white is reached,
        // where it is hidden. Motion 14 shows object1 in place of the model, and 18 swaps them
        // back.
        if (w->brightness > 15) {
            Show(w->object1, w->motion == 14 ? 1 : 0);
            Model3D_SetObjectVisible(&w->object, w->motion == 14 ? 0 : 1);
            w->motion++;
        }
        return false;
    case 15:
        // Fades one level a frame, half the speed of brightening: 16 frames from full white to
        // clear.
        if (w->brightness >= 1) {
            SetBrightness(w, w->brightness - 1);
        }
        if (w->brightness == 0) {
            w->t = 0;
            Cry(w);
            w->motion = 16;
        }
        return false;
    case 16:
        w->t++;
        // Holds the view of object1 for 60 frames, then goes straight to 18 for the second
        // white-out.
        if (w->t >= 60) {
            w->motion = 18;
        }
        return false;
    case 19:
        w->t = 0;
        // Here base holds x, because z is the tweened axis and the wide sway goes sideways.
        w->base = CurrentX(w);
        TweenZ(w, 349 * FX_ONE, 32);
        w->offset = 0;
        w->motion = 20;
        [[fallthrough]];
    case 20: {
        const u32 done = LinearTween_Step(&w->zTween, w->t);
        w->t++;
        // The fade from white runs during the flight and uses up the first 16 frames of the
        // motion.
        if (w->brightness > 0) {
            SetBrightness(w, w->brightness - 1);
        }
        w->offset += 8 * Cos(5 * w->t + 5);
        Place(w, w->base + w->offset, w->zTween.current);
        if (done) {
            w->motion = 21;
        }
        return false;
    }
    case 21:
        TweenTo(w, 504 * FX_ONE, 330 * FX_ONE, 20);
        w->motion = 22;
        [[fallthrough]];
    case 22: {
        const bool done = StepBoth(w);
        w->t++;
        Place(w, w->xTween.current, w->zTween.current);
        if (done) {
            w->motion = 23;
        }
        return false;
    }
    default:
        return true;
    }
}

// The motion goes first because it may start the turning count that StepTurning advances.
bool FlyCreature2(FlightWork *w)
{
    const bool done = FlyCreature2Step(w);
    StepTurning(w);
    return done;
}

bool RunMotion(FlightWork *w)
{
    switch (w->creature) {
    case 0:
        return FlyCreature0(w);
    case 1:
        return FlyCreature1(w);
    default:
        return FlyCreature2(w);
    }
}

enum Approach : u32 { APPROACH_MOTION, APPROACH_SET_UP, APPROACH_GLIDE, APPROACH_DONE };

// Joins a creature's own path to the glide that all three share, ending at (504, 439). Unlike the
// motions, the set-up takes a frame of its own.
bool RunApproach(FlightWork *w)
{
    switch (w->approach) {
    case APPROACH_MOTION:
        if (RunMotion(w)) {
            w->approach = APPROACH_SET_UP;
        }
        return false;
    case APPROACH_SET_UP:
        TweenTo(w, 504 * FX_ONE, 439 * FX_ONE, 6);
        w->approach = APPROACH_GLIDE;
        return false;
    case APPROACH_GLIDE: {
        const bool done = StepBoth(w);
        w->t++;
        Place(w, w->xTween.current, w->zTween.current);
        if (done) {
            w->approach = APPROACH_DONE;
        }
        // Returns true in the frame the glide completes, so the leaving sound is not a frame late.
        return done;
    }
    default:
        return true;
    }
}

// Reached at full white, which hides the change of model. The old creature is freed before the
// next is loaded because both use the same model and animation fields.
void NextCreature(FlightWork *w)
{
    w->creature++;
    w->approach = APPROACH_MOTION;
    w->motion = 0;
    w->turning = 0;
    // Reused by whichever phase follows, as the wait before the next fade-in or before the
    // ending's fade.
    w->t = kWait;
    FreeCreature(w);
    // The index is now 3, one past the table, so later code has to check it before using it.
    if (w->creature >= kCreatures) {
        w->phase = FIELD_SCENE_FLIGHT_ENDING;
    } else {
        LoadCreature(w);
        w->phase = 0;
    }
}

void RunLeave(FlightWork *w)
{
    // Full white is tested before brightening, so it stays up for a frame before the swap: from
    // 12, two calls reach 16 and the third moves on.
    if (w->brightness >= kWhite) {
        NextCreature(w);
    } else {
        Brighten(w);
    }
}

void InitFlight(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *w = static_cast<FlightWork *>(work);
    // LoadCreature and the phase switch depend on cleared counters, so this comes before
    // everything else.
    std::memset(w, 0, sizeof(*w));
    w->fieldSystem = fieldSystem;
    w->spare = static_cast<SpareRecord *>(Heap_AllocFromHead(kHeap, sizeof(SpareRecord)));
    if (w->spare != nullptr) {
        w->spare->marker = kSpareMarker;
    }
    // Has to be ready before LoadCreature, which loads the animation through it.
    Heap_InitAllocator(&w->allocator, kHeap, kAllocatorAlignment);
    SetBrightness(w, 0);
    w->t = kWait;
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager != nullptr) {
        w->object1 = MapObjectManager_FindByLocalId(manager, 1);
        w->object0 = MapObjectManager_FindByLocalId(manager, 0);
    }
    if (fieldSystem->playerAvatar != nullptr) {
        w->player = PlayerAvatar_GetMapObject(static_cast<PlayerAvatar *>(fieldSystem->playerAvatar));
    }
    LoadCreature(w);
}

void DeleteFlight(FieldMapTask *task, FieldSystem *, void *work)
{
    auto *w = static_cast<FlightWork *>(work);
    if (w->spare != nullptr) {
        // A changed marker is reported, but the block is freed all the same.
        if (w->spare->marker != kSpareMarker) {
            Debug_AssertFailed();
        }
        Heap_Free(w->spare);
        w->spare = nullptr;
    }
    // A creature still in flight when the scene is cut short goes with it.
    FreeCreature(w);
    FieldScene_ForgetTask(task);
}

void DrawCreature(FlightWork *w)
{
    if (w->creature >= kCreatures || w->modelLoaded == 0) {
        return;
    }
    FieldScene_LoadIdentity();
    // The animation advances here, so DrawCreature must run once per update to keep its speed.
    Model3D_LoopAnimFrame(&w->anim, FX_ONE);
    if (w->model.model == nullptr) {
        return;
    }
    // Paired with the pop below, so the matrix stack is back at its old depth after the draw.
    FieldScene_PushMatrix();
    Model3D_DrawObject(&w->object);
    FieldScene_PopMatrix(1);
}

void UpdateFlight(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<FlightWork *>(work);
    // Falls back to row 0 once the last creature is gone, just to keep the index in range; the
    // phases that follow do not read it.
    const FlightCreature &c = kCreatureTable[w->creature < kCreatures ? w->creature : 0];
    switch (w->phase) {
    case 0:
        // The first creature waits 30 frames and is placed on the 31st; the later ones also fade
        // from white for 16 frames, so they are placed on the 47th.
        if (w->t > 0) {
            w->t--;
        } else if (w->brightness > 0) {
            SetBrightness(w, w->brightness - 1);
        } else {
            Model3D_SetObjectPosition(&w->object, c.startX, kStartY, kStartZ);
            w->flashCounter = 0;
            w->phase = 1;
        }
        break;
    case 1:
        if (RunApproach(w)) {
            FieldSound_PlayEffect(kLeaveSound);
            w->flashCounter = 0;
            w->phase = 2;
            // Called at once, so whitening goes on in the frame the flight ends instead of
            // pausing.
            RunLeave(w);
            break;
        }
        w->flashCounter++;
        if (w->flashCounter > c.flashAfter && w->brightness < kWhite) {
            Brighten(w);
        }
        break;
    case 2:
        RunLeave(w);
        break;
    // Needs a case of its own, since the default branch would run the ending again.
    case FIELD_SCENE_FLIGHT_DONE:
        break;
    // The ending phase: waits 30 frames on white, fades back to the map, then marks the flight
    // done.
    default:
        if (w->t > 0) {
            w->t--;
        } else if (w->brightness > 0) {
            SetBrightness(w, w->brightness - 1);
        } else {
            w->phase = FIELD_SCENE_FLIGHT_DONE;
        }
        break;
    }
    DrawCreature(w);
}

// The template needs a draw function, but the creature is already drawn at the end of
// UpdateFlight.
void DrawNothing(FieldMapTask *, FieldSystem *, void *)
{
}

} // namespace

// The work size has to be that of FlightWork, because the functions listed here cast the work
// pointer to it.
const FieldMapTaskTemplate FieldScene_FlightTemplate = { kPriority, sizeof(FlightWork), InitFlight, DeleteFlight,
    UpdateFlight, DrawNothing };

void FieldScene_LoadIdentity()
{
    GeomBuffer_Identity();
}

void FieldScene_PushMatrix()
{
    GeomBuffer_AppendCommand(0x11, nullptr, 0);
}

// Takes one parameter word, the number of levels to pop; it has to match the pushes made before.
void FieldScene_PopMatrix(u32 count)
{
    GeomBuffer_AppendCommand(0x12, &count, 1);
}
