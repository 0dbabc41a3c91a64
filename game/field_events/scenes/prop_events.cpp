/*
 * Stages prop animations on the field map as small state machines that a running field task calls
 * as children. A starter checks its prop or task, allocates an event from the tail of the field
 * map heap and passes it to FieldTask_Call; from then on the task owns the event and frees it in
 * its last step. The placing and door tasks build keyed animation groups through MakeGroup, play
 * them, poll GroupDone and free them, sharing the group object held by the field system. The lift
 * functions work without a task: one builds a group under the caller's key, the other plays it.
 * The sequence task and the rest state drive two animations of one prop directly in the animation
 * set, without a group.
 */
#include "game/field_events/scenes/prop_events.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

namespace {

constexpr u32 kAnchorLoud = 123;
constexpr u32 kAnchorQuiet = 507;
constexpr u32 kSecondProp = 124;
constexpr u32 kDoorProp = 498;
constexpr u32 kSequenceProp = 496;
constexpr u32 kLiftProps[] = { 119, 112, 115, 248 };
// Group keys share one group object per field system. The loud run has 16 and 32 live at the same
// time, so these two must differ.
constexpr u8 kPieceGroup = 16;
constexpr u8 kSecondGroup = 32;
constexpr u8 kDoorGroup = 1;
constexpr u32 kPieceSound = 1534;
constexpr u32 kDoorSound = 1554;
constexpr u32 kDoorEndSound = 1521;
constexpr u8 kPieceWait = 14;

// Offsets from the anchor's map position: two columns in x by three rows in z, all at one height,
// filled row by row. A count of 3 fills the first row and the left place of the middle row.
constexpr s32 kPieceOffsets[PROP_EVENT_PIECES][3] = { { -18432, 49152, -18432 }, { 18432, 49152, -18432 },
    { -18432, 49152, 0 }, { 18432, 49152, 0 }, { -18432, 49152, 18432 }, { 18432, 49152, 18432 } };

// State of one placing run. The position is the anchor's with its block origin already added;
// placed is both the number of finished pieces and the index of the next one; slots remembers the
// prop slots so that the end of the run can clear them.
struct PropPieceEvent {
    s32 x, y, z;
    u8 count;
    u8 placed;
    u8 timer;
    u8 state;
    u8 slots[PROP_EVENT_PIECES];
    bool quiet;
};

// For the door, plays goes to the group when it is created, while animation picks index 0 or 1
// when it is played.
struct PropDoorEvent {
    u16 plays;
    u16 animation;
    u32 state;
};

// May be null, so the callers here test the result or pass it on only beside a group object.
BuildingAnimationSet *SetOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

BuildingAnimationGroups *GroupsOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationGroups *>(fieldSystem->buildingAnimationGroups);
}

MapProp *Props(FieldSystem *fieldSystem)
{
    return static_cast<MapProp *>(fieldSystem->mapProps);
}

// Model 0 of the area's model file for the prop model, or null.
Model *AreaModel(FieldSystem *fieldSystem, u32 model)
{
    // Both the returned pointer and the file it points to are tested, so an absent model file
    // gives null instead of a bad read.
    void **file = fieldSystem->areaData != nullptr ? AreaData_GetBuildingModel(model, fieldSystem->areaData) : nullptr;
    return file != nullptr && *file != nullptr ? ModelSet_GetModel(ModelFile_GetModelSet(*file), 0) : nullptr;
}

// Creates nothing if the set, the groups or the model is absent. A null prop makes a group with no
// render object yet, as the pieces need, since their props are added later. The count covers the
// indexes played afterwards: 1 for the pieces, 2 for the door and the lift.
void MakeGroup(FieldSystem *fieldSystem, u8 key, u32 model, MapProp *prop, s32 count, s32 plays)
{
    Model *shape = AreaModel(fieldSystem, model);
    if (SetOf(fieldSystem) == nullptr || GroupsOf(fieldSystem) == nullptr || shape == nullptr) {
        return;
    }
    BuildingAnimationGroup_Create(SetOf(fieldSystem), GroupsOf(fieldSystem), key, model,
        prop != nullptr ? MapProp_GetRenderObject(prop) : nullptr, shape,
        AreaData_GetBuildingTextures(fieldSystem->areaData), count, plays, 0);
}

// Without a group object this answers true, so a waiting task moves on instead of waiting forever.
bool GroupDone(FieldSystem *fieldSystem, u8 key)
{
    return GroupsOf(fieldSystem) == nullptr || BuildingAnimationGroup_IsDone(GroupsOf(fieldSystem), key);
}

void FreeGroup(FieldSystem *fieldSystem, u8 key)
{
    if (GroupsOf(fieldSystem) != nullptr) {
        BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), key);
    }
}

void PlayGroup(FieldSystem *fieldSystem, u8 key, u32 index)
{
    if (GroupsOf(fieldSystem) != nullptr) {
        BuildingAnimationGroup_Play(GroupsOf(fieldSystem), key, index);
    }
}

// Runs one step per call: 0 builds the groups, 1 and 2 alternate for each piece, 3 starts the
// animation, 4 waits and cleans up, 5 frees the event.
s32 PropEvent_PieceTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *event = static_cast<PropPieceEvent *>(FieldTask_GetEnv(task));
    switch (event->state) {
    case 0: {
        MakeGroup(fieldSystem, kPieceGroup, PROP_EVENT_PIECE_MODEL, nullptr, 1, 1);
        if (!event->quiet) {
            MapProp *second = nullptr;
            if (!FieldSystem_FindPropByModel(fieldSystem, kSecondProp, &second, nullptr)) {
                Debug_AssertFailed();
            }
            MakeGroup(fieldSystem, kSecondGroup, kSecondProp, second, 1, 1);
        }
        event->state = 1;
        return 0;
    }
    case 1: {
        // In range because the count is held between 1 and 6 and this state is entered again only
        // while placed is below it.
        const s32 *offset = kPieceOffsets[event->placed];
        const FixedVec3 position = { event->x + offset[0], event->y + offset[1], event->z + offset[2] };
        const u32 slot = MapProp_Add(Props(fieldSystem), fieldSystem->areaData, PROP_EVENT_PIECE_MODEL, &position,
            nullptr, SetOf(fieldSystem));
        event->slots[event->placed] = static_cast<u8>(slot);
        if (!event->quiet) {
            FieldSound_PlayEffect(kPieceSound);
        }
        // Joining the piece to the shared group lets the single play call in state 3 animate all
        // the pieces together.
        MapProp *piece = MapProp_GetActiveSlot(Props(fieldSystem), slot);
        if (piece != nullptr && GroupsOf(fieldSystem) != nullptr) {
            BuildingAnimationGroup_AddRenderObject(GroupsOf(fieldSystem), kPieceGroup, event->placed,
                MapProp_GetRenderObject(piece));
        }
        event->state = 2;
        return 0;
    }
    case 2:
        // The timer goes from 0 to 15 over fifteen calls and the sixteenth moves on. With the
        // placing call, a piece takes seventeen calls.
        if (event->timer <= kPieceWait) {
            ++event->timer;
            return 0;
        }
        event->timer = 0;
        ++event->placed;
        event->state = event->placed < event->count ? 1 : 3;
        return 0;
    case 3:
        PlayGroup(fieldSystem, kPieceGroup, 0);
        if (!event->quiet) {
            PlayGroup(fieldSystem, kSecondGroup, 0);
            Sound_PlayFanfare(PROP_EVENT_FANFARE);
        }
        event->state = 4;
        return 0;
    case 4:
        // The quiet run never made the second group nor started the fanfare, so it waits for the
        // piece group alone.
        if (!GroupDone(fieldSystem, kPieceGroup)
            || (!event->quiet && (!GroupDone(fieldSystem, kSecondGroup) || Sound_IsFanfarePlaying() != 0))) {
            return 0;
        }
        // The group holds the pieces' render objects, so it goes before the props that own them
        // are cleared.
        FreeGroup(fieldSystem, kPieceGroup);
        if (!event->quiet) {
            FreeGroup(fieldSystem, kSecondGroup);
        }
        for (u32 i = 0; i < event->count; ++i) {
            MapProp_Clear(event->slots[i], Props(fieldSystem));
        }
        event->state = 5;
        return 0;
    default:
        Heap_Free(event);
        return 1;
    }
}

// Reports a missing anchor before looking at the count; a count of 0 then returns false without a
// report, because state 1 places a piece before it compares.
bool StartPieces(FieldTask *task, u32 anchor, u16 count, bool quiet)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    MapProp *prop = nullptr;
    u32 block = 0;
    if (fieldSystem == nullptr || fieldSystem->landDataLoader == nullptr
        || !FieldSystem_FindPropByModel(fieldSystem, anchor, &prop, &block)) {
        Debug_AssertFailed();
        return false;
    }
    if (count == 0) {
        return false;
    }
    auto *event = static_cast<PropPieceEvent *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(PropPieceEvent)));
    if (event == nullptr) {
        return false;
    }
    *event = {};
    FixedVec3 origin;
    FieldSystem_GetBlockOrigin(block, fieldSystem->landDataLoader->width, &origin);
    // The prop's position is relative to its block, so the block origin is added. With a prop x of
    // 1000 and an origin x of 50000 the anchor is at 51000, and the first piece goes to 51000 -
    // 18432 = 32568.
    event->x = prop->position.x + origin.x;
    event->y = prop->position.y + origin.y;
    event->z = prop->position.z + origin.z;
    // Limited before narrowing: a count of 256 becomes 6, where casting first would give 0.
    event->count = static_cast<u8>(count < PROP_EVENT_PIECES ? count : PROP_EVENT_PIECES);
    event->quiet = quiet;
    // If the call fails no task has taken the event, so it is freed here.
    if (FieldTask_Call(task, PropEvent_PieceTask, event) == nullptr) {
        Heap_Free(event);
        return false;
    }
    return true;
}

// Builds the group, plays it with a sound, waits for the group, then waits for the closing sound
// before ending.
s32 PropEvent_DoorTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *event = static_cast<PropDoorEvent *>(FieldTask_GetEnv(task));
    switch (event->state) {
    case 0: {
        MapProp *door = nullptr;
        FieldSystem_FindPropByModel(fieldSystem, kDoorProp, &door, nullptr);
        MakeGroup(fieldSystem, kDoorGroup, kDoorProp, door, 2, event->plays);
        event->state = 1;
        return 0;
    }
    case 1:
        if (event->animation > 1) {
            Debug_AssertFailed();
        } else {
            PlayGroup(fieldSystem, kDoorGroup, event->animation);
        }
        FieldSound_PlayEffect(kDoorSound);
        event->state = 2;
        return 0;
    case 2:
        if (!GroupDone(fieldSystem, kDoorGroup)) {
            return 0;
        }
        // The first sound is stopped by hand when the animation ends, so its length need not match
        // the number of plays.
        Sound_StopEffect(kDoorSound, 0);
        FieldSound_PlayEffect(kDoorEndSound);
        FreeGroup(fieldSystem, kDoorGroup);
        event->state = 3;
        return 0;
    case 3:
        // Holds the parent task back until the closing sound has finished.
        if (Sound_CountPlayingOnPlayerOf(kDoorEndSound) == 0) {
            event->state = 4;
        }
        return 0;
    default:
        Heap_Free(event);
        return 1;
    }
}

// Lets the first animation reach its end and freezes it there, then starts the second and waits
// for it to stop. The state word is the task's whole environment.
s32 PropEvent_SequenceTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = static_cast<u32 *>(FieldTask_GetEnv(task));
    BuildingAnimationSet *set = SetOf(fieldSystem);
    // Looked up again on each call, so no pointer is kept between calls. If either is gone the
    // task frees its state and ends at once.
    BuildingAnimation *first = set != nullptr ? BuildingAnimation_Find(kSequenceProp, 0, set) : nullptr;
    BuildingAnimation *second = set != nullptr ? BuildingAnimation_Find(kSequenceProp, 1, set) : nullptr;
    if (first == nullptr || second == nullptr) {
        Heap_Free(state);
        return 1;
    }
    switch (*state) {
    case 0:
        if (BuildingAnimation_IsAtEnd(first)) {
            BuildingAnimation_SetPaused(first, 1);
            *state = 1;
        }
        return 0;
    case 1:
        // Undoes the pause that PropEvent_SetRestState puts on the second animation, before
        // starting it.
        BuildingAnimation_SetPaused(second, 0);
        BuildingAnimation_Start(second);
        *state = 2;
        return 0;
    default:
        if (!BuildingAnimation_IsStopped(second)) {
            return 0;
        }
        Heap_Free(state);
        return 1;
    }
}

} // namespace

bool PropEvent_PlacePieces(FieldTask *task, u16 count)
{
    return StartPieces(task, kAnchorLoud, count, false);
}

bool PropEvent_PlacePiecesQuiet(FieldTask *task, u16 count)
{
    return StartPieces(task, kAnchorQuiet, count, true);
}

bool PropEvent_PlayDoor(FieldTask *task, u16 animation, u16 plays)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    // Only tests that the prop exists; the task looks it up again for its render object when it
    // builds the group.
    if (fieldSystem == nullptr || !FieldSystem_FindPropByModel(fieldSystem, kDoorProp, nullptr, nullptr)) {
        Debug_AssertFailed();
        return false;
    }
    auto *event = static_cast<PropDoorEvent *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(PropDoorEvent)));
    if (event == nullptr) {
        return false;
    }
    *event = { plays, animation, 0 };
    if (FieldTask_Call(task, PropEvent_DoorTask, event) == nullptr) {
        Heap_Free(event);
        return false;
    }
    return true;
}

void PropEvent_LoadLiftAnims(FieldSystem *fieldSystem, u8 key)
{
    MapProp *prop = nullptr;
    u32 model = 0;
    // Accepts whichever of the four models is found and gets back which one it was, as the group
    // must be built from that same model. PropEvent_PlayLiftAnim needs the same key.
    if (!FieldSystem_FindPropByModels(fieldSystem, kLiftProps, 4, &prop, &model)) {
        Debug_AssertFailed();
        return;
    }
    MakeGroup(fieldSystem, key, model, prop, 2, 1);
}

void PropEvent_PlayLiftAnim(FieldSystem *fieldSystem, u8 key, u32 index)
{
    PlayGroup(fieldSystem, key, index);
}

void PropEvent_SetRestState(FieldSystem *fieldSystem)
{
    BuildingAnimationSet *set = SetOf(fieldSystem);
    if (set == nullptr) {
        return;
    }
    BuildingAnimation *first = BuildingAnimation_Find(kSequenceProp, 0, set);
    BuildingAnimation *second = BuildingAnimation_Find(kSequenceProp, 1, set);
    if (first == nullptr || second == nullptr) {
        return;
    }
    // Without save data the flag counts as clear.
    const bool rest = fieldSystem->saveData != nullptr
        && VarsFlags_CheckFlag(SaveData_GetVarsFlags(fieldSystem->saveData), PROP_EVENT_REST_FLAG);
    if (rest) {
        // Shows the state after the sequence: the first animation frozen and the second held at
        // its end.
        BuildingAnimation_SetPaused(first, 1);
        BuildingAnimation_SetToEnd(second);
        BuildingAnimation_SetPaused(second, 1);
    } else {
        // Before the sequence the second animation is held with a loop limit of 1, ready for the
        // task to start it, while the first is left as it is.
        BuildingAnimation_SetLoopLimit(second, 1);
        BuildingAnimation_SetPaused(second, 1);
    }
}

bool PropEvent_RunSequence(FieldTask *task)
{
    if (task == nullptr) {
        return false;
    }
    auto *state = static_cast<u32 *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(u32)));
    if (state == nullptr) {
        return false;
    }
    *state = 0;
    if (FieldTask_Call(task, PropEvent_SequenceTask, state) == nullptr) {
        Heap_Free(state);
        return false;
    }
    return true;
}
