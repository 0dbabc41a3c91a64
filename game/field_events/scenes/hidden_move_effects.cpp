/*
 * Plays short model effects at the player or at a map object, each as a map task. Script effects
 * play once; a watcher task polls them, removes them when they have ended and sets the script's
 * result word to 1. The climb effect plays one model, then loops a second that follows the player,
 * and the trail effect keeps dropping instances behind a shared model; these two run until their
 * owner removes them. Two counters track the live watchers and the live climb and trail effects.
 * The model, animation and placement helpers at the end serve the script and climb effects.
 */
#include "game/field_events/scenes/hidden_move_effects.h"

#include "fx/fx.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
constexpr s32 kAllocatorAlignment = 32;
constexpr s32 kPriority = 1024;
constexpr s32 kTile = 16 * FX_ONE;
// As the countdown fires below zero, 4 means a new instance every 5 updates: on updates 1, 6, 11.
constexpr s32 kTrailInterval = 4;
constexpr u32 kTrailModel = 8;
constexpr u32 kTrailFirstAnim = 4;
// In archive members, the climb plays model 14 with animations 12 and 13, then model 11 with
// animations 9 and 10.
constexpr u32 kClimbFirstModel = 14;
constexpr u32 kClimbFirstAnim = 12;
constexpr u32 kClimbSecondModel = 11;
constexpr u32 kClimbSecondAnim = 9;
constexpr u32 kClimbAnims = 2;

// What one script effect loads, plays and stands in front of. Its animations are count consecutive
// members from firstAnim on.
struct ScriptEffectKind {
    u32 model;
    u32 firstAnim;
    u32 count;
    u32 sound;
    // True places the effect before the object with local id 0, false before the player.
    bool byObjectZero;
};
// The index is the effect kind, shared with kScriptEffectTemplates and the kAdd table. Kind 0
// loads model 3 with animations 0 to 2; kinds 1 and 2 load the same files and differ only in where
// they are placed.
constexpr ScriptEffectKind kKinds[HIDDEN_MOVE_EFFECT_KINDS] = {
    { 3, 0, 3, 1611, false },
    { 8, 4, 4, 1610, false },
    { 8, 4, 4, 1610, true },
};

// Raised when a script effect has been started with its watcher, lowered when WatchTask ends.
u32 sWatchers;
// Raised by the climb and trail inits and lowered by their deletes; script effects are not counted
// here.
u32 sLiveActionEffects;

FieldMapTasks *MapTasks(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks);
}

const PlayerAvatar *Player(FieldSystem *fieldSystem)
{
    // Reads fieldSystem without a check. AddEffect refuses a null field system or avatar before a
    // task can exist.
    return static_cast<const PlayerAvatar *>(fieldSystem->playerAvatar);
}

// The centre of the tile one step from (x, z) in the direction, at height y.
void PlaceInFront(s32 x, s32 z, s32 direction, s32 y, HiddenMoveEffect *effect)
{
    // Directions 0 to 3 step to -z, +z, -x and +x. Any other value is reported and leaves the
    // effect on the starting tile.
    switch (direction) {
    case 0:
        z--;
        break;
    case 1:
        z++;
        break;
    case 2:
        x--;
        break;
    case 3:
        x++;
        break;
    default:
        Debug_AssertFailed();
        break;
    }
    // From tile (3, 5) in direction 2 the target is tile (2, 5), so x = 2 * 16 + 8 = 40 and z = 5
    // * 16 + 8 = 88 units.
    Model3D_SetObjectPosition(&effect->object, x * kTile + kTile / 2, y, z * kTile + kTile / 2);
}

// --- Script effects ----------------------------------------------------


void InitScriptEffect(FieldSystem *fieldSystem, HiddenMoveScriptWork *work, u32 kind)
{
    std::memset(work, 0, sizeof(*work));
    // The effect's animations are loaded and freed through this allocator, so it comes after the
    // memset and before the load.
    Heap_InitAllocator(&work->allocator, kHeap, kAllocatorAlignment);
    const ScriptEffectKind &k = kKinds[kind];
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_HIDDEN_MOVE_EFFECTS, kHeap);
    HiddenMoveEffect_Load(&work->effect, archive, k.model, k.firstAnim, k.count, &work->allocator);
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    if (k.byObjectZero) {
        HiddenMoveEffect_PlaceInFrontOfObject(static_cast<MapObjectManager *>(fieldSystem->mapObjectManager), 0,
            &work->effect, Player(fieldSystem));
    } else {
        HiddenMoveEffect_PlaceInFrontOfPlayer(Player(fieldSystem), &work->effect);
    }
    // Played even if the archive could not be opened, so the effect may be heard without being
    // seen.
    FieldSound_PlayEffect(k.sound);
}

template <u32 Kind>
void InitScriptEffectKind(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    InitScriptEffect(fieldSystem, static_cast<HiddenMoveScriptWork *>(work), Kind);
}

// Ties a running script effect to the script's result word. The effect's work area points back to
// it, and whichever side goes first clears the other's pointer.
struct Watcher {
    FieldMapTask *effect;
    // Belongs to the caller and has to stay valid until WatchTask writes it, which may be many
    // frames after the start.
    u16 *result;
    // 0 while the effect plays, 1 once it was seen to be done.
    u32 state;
    u32 kind;
};

void DeleteScriptEffect(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<HiddenMoveScriptWork *>(work);
    HiddenMoveEffect_Free(&w->effect, &w->allocator);
    // With its effect pointer cleared, the watcher finishes on its next run and does not touch the
    // removed task.
    if (w->watcher != nullptr) {
        static_cast<Watcher *>(w->watcher)->effect = nullptr;
    }
}

void UpdateScriptEffect(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<HiddenMoveScriptWork *>(work);
    if (w->done != 0) {
        return;
    }
    // The ended effect is hidden but its task stays, since the watcher still has to read done from
    // the work area.
    if (HiddenMoveEffect_AdvanceAnims(&w->effect)) {
        Model3D_SetObjectVisible(&w->effect.object, 0);
        w->done = 1;
    }
}

void DrawScriptEffect(FieldMapTask *, FieldSystem *, void *work)
{
    HiddenMoveEffect_Draw(&static_cast<HiddenMoveScriptWork *>(work)->effect);
}

// The init callback cannot be told its kind, so each kind has its own template whose init carries
// the number.
template <u32 Kind>
constexpr FieldMapTaskTemplate kScriptEffectTemplate = { kPriority, sizeof(HiddenMoveScriptWork),
    InitScriptEffectKind<Kind>, DeleteScriptEffect, UpdateScriptEffect, DrawScriptEffect };

constexpr const FieldMapTaskTemplate *kScriptEffectTemplates[HIDDEN_MOVE_EFFECT_KINDS] = {
    &kScriptEffectTemplate<0>, &kScriptEffectTemplate<1>, &kScriptEffectTemplate<2> };

void WatchTask(SysTask *task, void *data)
{
    auto *watcher = static_cast<Watcher *>(data);
    // An effect removed under the watcher (the map closed) counts as played.
    if (watcher->state == 0 && watcher->effect != nullptr) {
        // The run that sees the end only notes it; the result is written and everything freed on
        // the next run.
        if (HiddenMoveEffect_IsDone(watcher->effect)) {
            watcher->state = 1;
        }
        return;
    }
    if (watcher->effect != nullptr) {
        // Breaks the back link before removal, so DeleteScriptEffect does not write into the
        // watcher, which is freed just below.
        static_cast<HiddenMoveScriptWork *>(FieldMapTasks_GetWork(watcher->effect))->watcher = nullptr;
        HiddenMoveEffect_Remove(watcher->effect);
    }
    *watcher->result = 1;
    // The result has been written through the watcher by now, so it can go. The task is removed
    // last and does not run again with the freed data.
    Heap_Free(watcher);
    sWatchers--;
    SysTask_Remove(task);
}

// --- Climb effect ------------------------------------------------------



void LoadFromArchive(HiddenMoveEffect *effect, u32 model, u32 firstAnim, u32 count, Allocator *allocator)
{
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_HIDDEN_MOVE_EFFECTS, kHeap);
    // Called with a null archive as well: that clears the effect and leaves its model empty.
    HiddenMoveEffect_Load(effect, archive, model, firstAnim, count, allocator);
    if (archive != nullptr) {
        Archive_Close(archive);
    }
}

void InitClimb(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *w = static_cast<ClimbEffectWork *>(work);
    // Also clears the second effect, which is loaded only in the first update. Until then its null
    // model keeps it from being drawn, and its count of 0 means a delete finds no animations to
    // free.
    std::memset(w, 0, sizeof(*w));
    Heap_InitAllocator(&w->allocator, kHeap, kAllocatorAlignment);
    LoadFromArchive(&w->first, kClimbFirstModel, kClimbFirstAnim, kClimbAnims, &w->allocator);
    HiddenMoveEffect_PlaceAtPlayer(Player(fieldSystem), &w->first);
    FieldSound_PlayEffect(CLIMB_EFFECT_SOUND);
    w->stage = CLIMB_LOAD_SECOND;
    sLiveActionEffects++;
}

void DeleteClimb(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<ClimbEffectWork *>(work);
    HiddenMoveEffect_Free(&w->first, &w->allocator);
    HiddenMoveEffect_Free(&w->second, &w->allocator);
    sLiveActionEffects--;
}

void UpdateClimb(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *w = static_cast<ClimbEffectWork *>(work);
    const PlayerAvatar *player = Player(fieldSystem);
    // Not exclusive with the next stage: the update that loads the second model also plays the
    // first frame of the first one.
    if (w->stage == CLIMB_LOAD_SECOND) {
        LoadFromArchive(&w->second, kClimbSecondModel, kClimbSecondAnim, kClimbAnims, &w->allocator);
        HiddenMoveEffect_PlaceAtPlayer(player, &w->second);
        Model3D_SetObjectVisible(&w->second.object, 0);
        w->stage = CLIMB_FIRST;
    }
    if (w->stage == CLIMB_FIRST) {
        const u32 ended = HiddenMoveEffect_AdvanceAnims(&w->first);
        // Placed again on every update so that the effect moves with the player.
        HiddenMoveEffect_PlaceAtPlayer(player, &w->first);
        if (ended) {
            // Both flags change in the same update, so there is no frame without a model. The
            // second one starts looping on the next update.
            Model3D_SetObjectVisible(&w->second.object, 1);
            Model3D_SetObjectVisible(&w->first.object, 0);
            HiddenMoveEffect_PlaceAtPlayer(player, &w->second);
            w->stage = CLIMB_LOOP;
        }
        return;
    }
    // The last stage has no end of its own; it loops until ClimbEffect_Remove.
    HiddenMoveEffect_LoopAnims(&w->second);
    HiddenMoveEffect_PlaceAtPlayer(player, &w->second);
}

void DrawClimb(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<ClimbEffectWork *>(work);
    HiddenMoveEffect_Draw(&w->first);
    HiddenMoveEffect_Draw(&w->second);
}

constexpr FieldMapTaskTemplate kClimbTemplate = { kPriority, sizeof(ClimbEffectWork), InitClimb, DeleteClimb,
    UpdateClimb, DrawClimb };

// --- Trail effect ------------------------------------------------------



// A checked animation file (heap 4), or null.
void *LoadAnimData(ArchiveHandle *archive, u32 member)
{
    if (archive == nullptr) {
        return nullptr;
    }
    u32 size = 0;
    // The file is allocated here and the caller owns it. A file that fails the check is freed at
    // once, and the caller treats its null like a missing one.
    void *file = Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, kHeap, 0, &size);
    if (file != nullptr
        && !Render3D_CheckMemberFile(file, size, Archive_GetId(archive), member, 0, "the trail plays without it")) {
        Heap_Free(file);
        return nullptr;
    }
    return file;
}

void InitTrail(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *w = static_cast<TrailEffectWork *>(work);
    std::memset(w, 0, sizeof(*w));
    Heap_InitAllocator(&w->allocator, kHeap, kAllocatorAlignment);
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_HIDDEN_MOVE_EFFECTS, kHeap);
    if (archive != nullptr) {
        Model3D_LoadModel(&w->model, archive, kTrailModel, kHeap);
    }
    for (u32 a = 0; a < HIDDEN_MOVE_EFFECT_MAX_ANIMS; a++) {
        // Each animation file is loaded once and shared; every instance below builds its own
        // animation on it, so the instances can be at different frames.
        w->animData[a] = LoadAnimData(archive, kTrailFirstAnim + a);
    }
    for (TrailEffectInstance &instance : w->instances) {
        Model3D_InitObject(&instance.object, &w->model);
        for (u32 a = 0; a < HIDDEN_MOVE_EFFECT_MAX_ANIMS; a++) {
            if (w->animData[a] != nullptr) {
                Model3D_InitAnimFromData(&instance.anims[a], &w->model, w->animData[a], &w->allocator);
                Model3D_AddAnimToObject(&instance.object, &instance.anims[a]);
            }
        }
        Model3D_SetObjectVisible(&instance.object, 0);
    }
    w->fieldSystem = fieldSystem;
    // SpawnTrail compares against this to find the direction of movement. If the player has not
    // moved before the first spawn, the ordinary offset is used.
    PlayerAvatar_GetPosition(Player(fieldSystem), &w->previous);
    w->countdown = 0;
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    sLiveActionEffects++;
}

void DeleteTrail(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<TrailEffectWork *>(work);
    // The animations were built on the model and on the shared files, so they are freed first,
    // then the model, then the files.
    for (TrailEffectInstance &instance : w->instances) {
        for (Model3DAnim &anim : instance.anims) {
            Model3D_FreeAnim(&anim, &w->allocator);
        }
    }
    Model3D_FreeModel(&w->model);
    for (void *&data : w->animData) {
        if (data != nullptr) {
            Heap_Free(data);
            data = nullptr;
        }
    }
    sLiveActionEffects--;
}

void SpawnTrail(TrailEffectWork *w)
{
    FixedVec3 now;
    PlayerAvatar_GetPosition(Player(w->fieldSystem), &now);
    // Moving down a slope towards +z: the trail lies two tiles further on, at the same height.
    if (now.x == w->previous.x && now.y < w->previous.y && now.z > w->previous.z) {
        w->offset = { 0, 0, 2 * kTile };
    } else {
        w->offset = { 0, 2 * kTile, kTile };
    }
    // Updated before the search for a free instance, so a spawn that finds none still moves the
    // reference point.
    w->previous = now;
    for (TrailEffectInstance &instance : w->instances) {
        if (instance.active != 0) {
            continue;
        }
        instance.active = 1;
        Model3D_SetObjectPosition(&instance.object, now.x + w->offset.x, now.y + w->offset.y,
            now.z + w->offset.z);
        // Instances are reused, and the animations of an earlier run would otherwise still stand
        // at their end.
        for (Model3DAnim &anim : instance.anims) {
            Model3D_SetAnimFrame(&anim, 0);
        }
        Model3D_SetObjectVisible(&instance.object, 1);
        FieldSound_PlayEffect(TRAIL_EFFECT_SOUND);
        return;
    }
    // Reached when all instances are still playing: the spawn is reported and dropped without a
    // sound. The spawn interval has to fit the animation length and the number of instances.
    Debug_AssertFailed();
}

void UpdateTrail(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<TrailEffectWork *>(work);
    if (--w->countdown < 0) {
        w->countdown = kTrailInterval;
        SpawnTrail(w);
    }
    for (TrailEffectInstance &instance : w->instances) {
        if (instance.active == 0) {
            continue;
        }
        // Starts at 1 and is cleared by an animation still running, so the instance becomes free
        // only when all of its animations report their end together.
        u32 ended = 1;
        for (Model3DAnim &anim : instance.anims) {
            ended &= Model3D_AdvanceAnimFrame(&anim, FX_ONE) != 0 ? 1 : 0;
        }
        if (ended) {
            instance.active = 0;
            Model3D_SetObjectVisible(&instance.object, 0);
        }
    }
}

void DrawTrail(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<TrailEffectWork *>(work);
    if (w->model.model == nullptr) {
        return;
    }
    // Free instances are passed on too; their visible flag was cleared when they ended or at init.
    for (TrailEffectInstance &instance : w->instances) {
        Model3D_DrawObject(&instance.object);
    }
}

constexpr FieldMapTaskTemplate kTrailTemplate = { kPriority, sizeof(TrailEffectWork), InitTrail, DeleteTrail,
    UpdateTrail, DrawTrail };

FieldMapTask *AddEffect(FieldSystem *fieldSystem, const FieldMapTaskTemplate *taskTemplate)
{
    FieldMapTasks *tasks = MapTasks(fieldSystem);
    // A null field system already gives a null task list, so the avatar is not read in that case.
    if (tasks == nullptr || fieldSystem->playerAvatar == nullptr) {
        return nullptr;
    }
    return FieldMapTasks_Add(tasks, taskTemplate);
}

} // namespace

void HiddenMoveEffect_Load(HiddenMoveEffect *effect, ArchiveHandle *archive, u32 modelMember, u32 firstAnim,
    u32 count, Allocator *allocator)
{
    std::memset(effect, 0, sizeof(*effect));
    if (archive != nullptr) {
        Model3D_LoadModel(&effect->model, archive, modelMember, kHeap);
    }
    Model3D_InitObject(&effect->object, &effect->model);
    // Clamped to the size of the anims array. The count is set even without an archive, so the
    // loops over it then walk animations that are merely zeroed.
    effect->count = count < HIDDEN_MOVE_EFFECT_MAX_ANIMS ? count : HIDDEN_MOVE_EFFECT_MAX_ANIMS;
    if (archive == nullptr) {
        return;
    }
    for (u32 a = 0; a < effect->count; a++) {
        // Member numbers run on from firstAnim: kind 1 with firstAnim 4 and count 4 loads members
        // 4 to 7. The object was bound to the model above, before animations are added.
        Model3D_LoadAnim(&effect->anims[a], &effect->model, archive, firstAnim + a, kHeap, allocator);
        Model3D_AddAnimToObject(&effect->object, &effect->anims[a]);
    }
}

// Frees what the effect holds but not the effect itself, which lies inside a task's work area. The
// allocator must be the one used for the load.
void HiddenMoveEffect_Free(HiddenMoveEffect *effect, Allocator *allocator)
{
    Model3D_FreeModel(&effect->model);
    for (u32 a = 0; a < effect->count; a++) {
        Model3D_FreeAnim(&effect->anims[a], allocator);
    }
}

u32 HiddenMoveEffect_AdvanceAnims(HiddenMoveEffect *effect)
{
    // The result is combined with &=, which has no short cut, so each animation moves on even
    // after one has reported that it is still running. With a count of 0 the effect has ended at
    // once.
    u32 ended = 1;
    for (u32 a = 0; a < effect->count; a++) {
        ended &= Model3D_AdvanceAnimFrame(&effect->anims[a], FX_ONE) != 0 ? 1 : 0;
    }
    return ended;
}

void HiddenMoveEffect_LoopAnims(HiddenMoveEffect *effect)
{
    for (u32 a = 0; a < effect->count; a++) {
        Model3D_LoopAnimFrame(&effect->anims[a], FX_ONE);
    }
}

void HiddenMoveEffect_Draw(HiddenMoveEffect *effect)
{
    if (effect->model.model != nullptr) {
        Model3D_DrawObject(&effect->object);
    }
}

void HiddenMoveEffect_PlaceInFrontOfPlayer(const PlayerAvatar *avatar, HiddenMoveEffect *effect)
{
    if (avatar == nullptr) {
        return;
    }
    FixedVec3 position;
    PlayerAvatar_GetPosition(avatar, &position);
    // The tile comes from the avatar's grid position and the height from its world position, so
    // the effect lies at the player's own level. A null avatar leaves the effect where it was.
    PlaceInFront(PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar), PlayerAvatar_GetDirection(avatar),
        position.y, effect);
}

void HiddenMoveEffect_PlaceInFrontOfObject(MapObjectManager *manager, u32 localId, HiddenMoveEffect *effect,
    const PlayerAvatar *fallback)
{
    const MapObject *object = manager != nullptr ? MapObjectManager_FindByLocalId(manager, localId) : nullptr;
    if (object == nullptr) {
        // Without the object the effect is shown in front of the player instead, or stays unplaced
        // if the fallback is null too.
        HiddenMoveEffect_PlaceInFrontOfPlayer(fallback, effect);
        return;
    }
    PlaceInFront(object->x, object->z, object->facingDirection, object->position.y, effect);
}

void HiddenMoveEffect_PlaceAtPlayer(const PlayerAvatar *avatar, HiddenMoveEffect *effect)
{
    if (avatar == nullptr) {
        return;
    }
    FixedVec3 position;
    PlayerAvatar_GetPosition(avatar, &position);
    Model3D_SetObjectPosition(&effect->object, position.x, position.y, position.z);
}

FieldMapTask *HiddenMoveEffect_AddKind0(FieldSystem *fieldSystem)
{
    return AddEffect(fieldSystem, kScriptEffectTemplates[0]);
}

FieldMapTask *HiddenMoveEffect_AddKind1(FieldSystem *fieldSystem)
{
    return AddEffect(fieldSystem, kScriptEffectTemplates[1]);
}

FieldMapTask *HiddenMoveEffect_AddKind2(FieldSystem *fieldSystem)
{
    return AddEffect(fieldSystem, kScriptEffectTemplates[2]);
}

bool HiddenMoveEffect_IsDone(FieldMapTask *task)
{
    // Valid only for script effects, as the work area is read as theirs. A null task counts as
    // done, so a caller can poll the result of a failed add.
    return task == nullptr || static_cast<HiddenMoveScriptWork *>(FieldMapTasks_GetWork(task))->done == 1;
}

void HiddenMoveEffect_Remove(FieldMapTask *task)
{
    if (task != nullptr) {
        FieldMapTasks_Remove(task);
    }
}

// Builds the watcher, the effect and the watching task in that order, and each failure undoes the
// earlier steps. Returns true only when the effect is running; the result word then stays 0 until
// WatchTask sets it. The watcher comes from the caller's heap, the effect's files from the field
// map heap.
bool HiddenMoveEffect_StartScriptEffect(FieldSystem *fieldSystem, u16 *result, u32 kind, u32 heapId)
{
    if (result == nullptr) {
        return false;
    }
    *result = 0;
    if (kind >= HIDDEN_MOVE_EFFECT_KINDS) {
        Debug_AssertFailed();
        return false;
    }
    // Whatever cannot be played counts as played, so a polling script ends.
    auto *watcher = static_cast<Watcher *>(Heap_AllocFromHead(heapId, sizeof(Watcher)));
    if (watcher == nullptr) {
        *result = 1;
        return false;
    }
    static constexpr FieldMapTask *(*kAdd[HIDDEN_MOVE_EFFECT_KINDS])(FieldSystem *) = { HiddenMoveEffect_AddKind0,
        HiddenMoveEffect_AddKind1, HiddenMoveEffect_AddKind2 };
    FieldMapTask *effect = kAdd[kind](fieldSystem);
    // Happens when the map has no task list or the player no avatar, or when the task could not be
    // added.
    if (effect == nullptr) {
        Heap_Free(watcher);
        *result = 1;
        return false;
    }
    *watcher = { effect, result, 0, kind };
    if (SysTask_Create(WatchTask, watcher, 0) == nullptr) {
        watcher->effect = nullptr;
        // The effect has no link to the watcher yet, so its delete does not touch the block freed
        // next.
        HiddenMoveEffect_Remove(effect);
        Heap_Free(watcher);
        *result = 1;
        return false;
    }
    // Has to follow the effect's init, whose memset would wipe the link. Without it, an effect
    // removed with the map would leave the watcher pointing at a task that is gone.
    static_cast<HiddenMoveScriptWork *>(FieldMapTasks_GetWork(effect))->watcher = watcher;
    sWatchers++;
    return true;
}

u32 HiddenMoveEffect_CountWatchers()
{
    return sWatchers;
}

// The returned task is the caller's to end through ClimbEffect_Remove; it is null when there is no
// map task list or no player.
FieldMapTask *ClimbEffect_Add(FieldSystem *fieldSystem)
{
    return AddEffect(fieldSystem, &kClimbTemplate);
}

void ClimbEffect_Remove(FieldMapTask *task)
{
    if (task != nullptr) {
        FieldMapTasks_Remove(task);
    }
}

// Spawns from its first update on and does not stop by itself; the caller keeps the task for
// TrailEffect_Remove.
FieldMapTask *TrailEffect_Add(FieldSystem *fieldSystem)
{
    return AddEffect(fieldSystem, &kTrailTemplate);
}

void TrailEffect_Remove(FieldMapTask *task)
{
    if (task != nullptr) {
        FieldMapTasks_Remove(task);
    }
}

u32 FieldActionEffects_CountLive()
{
    // Back at 0 once each climb and trail effect that was started has been through its delete.
    return sLiveActionEffects;
}
