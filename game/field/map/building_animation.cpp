/*
 * Loads building model animations into a fixed set of slots, links them to render objects and
 * advances them frame by frame. BuildingAnimationSet_ReadList turns a building id into member
 * numbers; Create loads one of them into a free slot, and Bind later finds that slot by member
 * number and attaches its object. BuildingAnimationSet_Update steps the slots, stops those at
 * their loop limit and drops the links noted in the detach records. Groups point into the same
 * slots and show one at a time. An animation must be loaded before it is bound, and unlinked from
 * render objects still in use before it is freed.
 */
#include "game/field/map/building_animation.h"

#include "game/field/map/land_data.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/anim_file.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kStepTileTaskPriority = 2;
// The forward tile plays list index 0 of the building nearby, the back tile index 1.
constexpr u8 kStepTileForward = 0xDA;
constexpr u8 kStepTileBack = 0xD9;

// One message per building, however often its list is read.
void ReportList(BuildingAnimationSet *set, u32 buildingId, const char *why, s32 member)
{
    // The bitmap has one bit for each id from 0 to 767: building 303 uses byte 37, bit 7. A larger
    // id has no bit, so it is reported on every read.
    if (buildingId < BUILDING_ANIMATION_REPORTED_LISTS) {
        u8 &bits = set->reported[buildingId / 8];
        const u8 bit = static_cast<u8>(1u << (buildingId % 8));
        if ((bits & bit) != 0) {
            return;
        }
        bits |= bit;
    }
    std::printf("the animation list of building %u %s %d; it ends there\n", buildingId, why, member);
    Debug_AssertFailed();
}

s32 ReadS32(const u8 *bytes)
{
    // The lowest byte comes first. The top byte is widened to u32 before the shift because a value
    // of 0x80 or more shifted by 24 does not fit an int. FF FF FF FF gives -1, the end marker of a
    // list.
    return static_cast<s32>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24);
}

bool InList(AnimObject *head, const AnimObject *anim)
{
    for (AnimObject *a = head; a != nullptr; a = a->next) {
        if (a == anim) {
            return true;
        }
    }
    return false;
}

// Linking an object already in the list would close it into a ring.
void Attach(RenderObject *renderObject, AnimObject *anim)
{
    // All three lists are searched because the caller does not say which kind of animation it
    // passes. A null or already linked object is skipped silently, so binding twice does no harm.
    if (renderObject == nullptr || anim == nullptr || InList(renderObject->jointAnims, anim)
        || InList(renderObject->materialAnims, anim) || InList(renderObject->visibilityAnims, anim)) {
        return;
    }
    RenderObject_AddAnimObject(renderObject, anim);
}

void Detach(RenderObject *renderObject, AnimObject *anim)
{
    if (renderObject != nullptr && anim != nullptr) {
        RenderObject_RemoveAnimObject(renderObject, anim);
    }
}

// Slots are matched by archive member, not by building: two buildings that list the same member
// get the same slot, and with it one shared frame, pause state and loop count.
BuildingAnimation *FirstLoadedWithMember(BuildingAnimationSet *set, s32 member)
{
    for (BuildingAnimation &slot : set->slots) {
        if (slot.state == 1 && slot.member == member) {
            return &slot;
        }
    }
    return nullptr;
}

s32 FrameCount(const BuildingAnimation *slot)
{
    return Model3D_GetAnimFrameCount(&slot->anim);
}

void SetFrame(BuildingAnimation *slot, s32 frame)
{
    Model3D_SetAnimFrame(&slot->anim, frame);
}

// Frames and counts are fixed-point, FX_ONE to a frame. With 4 frames, forward goes 0, 1, 2, 3 and
// wraps to 0; reverse goes 3, 2, 1, 0 and wraps to 3. Step knows nothing of loop limits;
// BuildingAnimationSet_Update applies them afterwards.
void Step(BuildingAnimation *slot)
{
    const s32 count = FrameCount(slot);
    s32 frame = Model3D_GetAnimFrame(&slot->anim);
    if (slot->reverse == 0) {
        frame += FX_ONE;
        if (frame >= count) {
            frame = 0;
        }
    } else {
        frame = frame > 0 ? frame - FX_ONE : count - FX_ONE;
    }
    SetFrame(slot, frame);
}

// Only render objects noted in a detach record are unlinked here. Whoever bound the animation to
// others must unlink them first, as BuildingAnimationGroup_Delete does, or they keep a pointer to
// a freed object.
void FreeSlot(BuildingAnimationSet *set, BuildingAnimation *slot)
{
    for (BuildingAnimationDetach &record : set->detach) {
        if (record.inUse != 0 && record.slot == slot) {
            Detach(record.renderObject, slot->anim.object);
            record = {};
        }
    }
    Model3D_FreeAnim(&slot->anim, &set->allocator);
    *slot = {};
}

bool LoadSlot(BuildingAnimation *slot, s32 member, Model *model, TextureBlock *textures, BuildingAnimationSet *set)
{
    Model3DResource resource {};
    resource.model = model;
    resource.textureBlock = textures;
    Model3D_LoadAnim(&slot->anim, &resource, set->animations, static_cast<u32>(member), HEAP_ID_FIELD_MAP,
        &set->allocator);
    // A missing object is the sign of a failed load. The slot's state is still 0 at this point, so
    // the slot stays available.
    if (slot->anim.object == nullptr) {
        Model3D_FreeAnim(&slot->anim, &set->allocator);
        return false;
    }
    return true;
}

BuildingAnimationGroup *GroupOf(BuildingAnimationGroups *groups, u8 key)
{
    // Key 0 marks a free group, so looking it up would return an unused entry.
    if (groups == nullptr || key == 0) {
        return nullptr;
    }
    for (BuildingAnimationGroup &group : groups->groups) {
        if (group.key == key) {
            return &group;
        }
    }
    return nullptr;
}

// Takes the current animation off each render object before attaching the next, so an object shows
// at most one animation of its group. On the first play there is no current one. Playing the same
// animation again unlinks and relinks it.
void SwitchGroup(BuildingAnimationGroup *group, BuildingAnimation *next)
{
    for (RenderObject *renderObject : group->renderObjects) {
        if (renderObject == nullptr) {
            continue;
        }
        if (group->current != nullptr) {
            Detach(renderObject, group->current->anim.object);
        }
        Attach(renderObject, next->anim.object);
    }
    group->current = next;
}

struct StepTileWork {
    s32 lastX;
    s32 lastZ;
};

// The remembered tile starts as 0, 0, so the first update treats any other starting tile as a step
// and checks its behaviour.
void StepTileTaskInit(FieldMapTask *, FieldSystem *, void *work)
{
    *static_cast<StepTileWork *>(work) = {};
}

void StepTileTaskDestroy(FieldMapTask *, FieldSystem *, void *)
{
}

void StepTileTaskUpdate(FieldMapTask *, FieldSystem *fieldSystem, void *data)
{
    auto *work = static_cast<StepTileWork *>(data);
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr || fieldSystem->landDataLoader == nullptr) {
        return;
    }
    const s32 x = PlayerAvatar_GetX(avatar);
    const s32 z = PlayerAvatar_GetZ(avatar);
    // Acts only when the tile changes. Without this test the animation would be rewound on every
    // update while the player stands on the tile.
    if (x == work->lastX && z == work->lastZ) {
        return;
    }
    work->lastX = x;
    work->lastZ = z;
    const u8 behavior = TileAttribute_GetBehavior(LandDataLoader_GetTileAttribute(fieldSystem->landDataLoader, x, z));
    if (behavior == kStepTileForward) {
        BuildingAnimation_PlayNearTile(x, z, 0, fieldSystem);
    } else if (behavior == kStepTileBack) {
        BuildingAnimation_PlayNearTile(x, z, 1, fieldSystem);
    }
}

// The size given here must be that of the struct the callbacks cast their work pointer to.
const FieldMapTaskTemplate kStepTileTask = { kStepTileTaskPriority, sizeof(StepTileWork), StepTileTaskInit,
    StepTileTaskDestroy, StepTileTaskUpdate, nullptr };

const u32 kStepTileBuildings[] = { 303, 304 };

} // namespace

BuildingAnimationSet *BuildingAnimationSet_New(u32 heapId)
{
    auto *set = static_cast<BuildingAnimationSet *>(Heap_AllocFromHead(heapId, sizeof(BuildingAnimationSet)));
    if (set == nullptr) {
        return nullptr;
    }
    // Zero is the free state of slots and detach records and the unreported state of lists. The
    // clearing must come before the allocator is set up, or it would wipe it.
    std::memset(set, 0, sizeof *set);
    Heap_InitAllocator(&set->allocator, heapId, 4);
    set->animations = Archive_Open(ARCHIVE_ID_BUILDING_ANIMATIONS, heapId);
    set->lists = Archive_Open(ARCHIVE_ID_BUILDING_ANIMATION_LISTS, heapId);
    // An archive that did not open gets a count of 0, so every building id or member is then out
    // of range and the set simply has no animations.
    set->animationCount = set->animations != nullptr ? Archive_GetMemberCount(set->animations) : 0;
    set->listCount = set->lists != nullptr ? Archive_GetMemberCount(set->lists) : 0;
    return set;
}

// The archives stay open, so the same set can load animations again afterwards.
void BuildingAnimationSet_FreeAll(BuildingAnimationSet *set)
{
    if (set == nullptr) {
        return;
    }
    // At map exit the props' render objects are already gone: the records
    // are dropped without touching them.
    for (BuildingAnimationDetach &record : set->detach) {
        record = {};
    }
    for (BuildingAnimation &slot : set->slots) {
        if (slot.state != 0) {
            FreeSlot(set, &slot);
        }
    }
}

void BuildingAnimationSet_Free(BuildingAnimationSet *set)
{
    if (set == nullptr) {
        return;
    }
    // The animations go first because they are freed through the allocator stored inside the set,
    // which is itself released last.
    BuildingAnimationSet_FreeAll(set);
    if (set->animations != nullptr) {
        Archive_Close(set->animations);
    }
    if (set->lists != nullptr) {
        Archive_Close(set->lists);
    }
    Heap_Free(set);
}

BuildingAnimationGroups *BuildingAnimationGroups_New(u32 heapId)
{
    auto *groups = static_cast<BuildingAnimationGroups *>(Heap_AllocFromHead(heapId, sizeof(BuildingAnimationGroups)));
    if (groups != nullptr) {
        std::memset(groups, 0, sizeof *groups);
    }
    return groups;
}

// Frees only the table. The animations its groups point to belong to the set and are released
// there.
void BuildingAnimationGroups_Free(BuildingAnimationGroups *groups)
{
    if (groups != nullptr) {
        Heap_Free(groups);
    }
}

// The result is cleared to four -1 members before any check, so callers may walk the list even
// after a false return. A null set, an absent archive or an id past the end fails without a
// message.
bool BuildingAnimationSet_ReadList(BuildingAnimationSet *set, u32 buildingId, BuildingAnimList *list)
{
    *list = { 0, 0, 0, { -1, -1, -1, -1 } };
    if (set == nullptr || set->lists == nullptr || buildingId >= set->listCount) {
        return false;
    }
    u8 bytes[BUILDING_ANIMATION_LIST_SIZE];
    if (Archive_GetMemberSize(set->lists, buildingId) < sizeof bytes
        || Archive_ReadMemberPart(set->lists, buildingId, 0, sizeof bytes, bytes) != sizeof bytes) {
        ReportList(set, buildingId, "is shorter than", static_cast<s32>(sizeof bytes));
        return false;
    }
    list->automatic = bytes[0];
    list->flags = bytes[1];
    list->detach = bytes[2];
    for (u32 i = 0; i < BUILDING_ANIMATIONS_PER_LIST; ++i) {
        // Members begin at byte 4 and take 4 bytes each: member 2 is at bytes 12 to 15, and member
        // 3 ends at byte 19, the last one read.
        const s32 member = ReadS32(bytes + 4 + 4 * i);
        if (member == -1) {
            break;
        }
        if (member < 0 || static_cast<u32>(member) >= set->animationCount) {
            // A bad number ends the list but does not fail the read: members before it remain
            // usable and the result is still true.
            ReportList(set, buildingId, "names a member past the animations:", member);
            break;
        }
        list->members[i] = member;
    }
    return true;
}

BuildingAnimation *BuildingAnimation_Create(u32 buildingId, u32 index, s32 loopLimit, u32 key, u32 reverse,
    u32 paused, u32 requiredOnDemand, Model *model, TextureBlock *textures, BuildingAnimationSet *set)
{
    if (index >= BUILDING_ANIMATIONS_PER_LIST) {
        Debug_AssertFailed();
        return nullptr;
    }
    BuildingAnimList list;
    // The caller must say which kind of list it expects: groups pass 1 for on-demand lists, the
    // automatic path passes 0, and a mismatch yields null without an assertion. A null set also
    // ends here, since the read fails, so the code below can use it.
    if (!BuildingAnimationSet_ReadList(set, buildingId, &list) || list.members[index] == -1
        || (list.flags & BUILDING_ANIM_ON_DEMAND) != (requiredOnDemand != 0 ? BUILDING_ANIM_ON_DEMAND : 0)) {
        return nullptr;
    }
    // A non-zero key must be unique among loaded animations. Key 0 means no key and may be shared.
    if (key != 0) {
        for (const BuildingAnimation &slot : set->slots) {
            if (slot.state != 0 && slot.key == key) {
                Debug_AssertFailed();
                return nullptr;
            }
        }
    }
    for (BuildingAnimation &slot : set->slots) {
        if (slot.state != 0) {
            continue;
        }
        if (!LoadSlot(&slot, list.members[index], model, textures, set)) {
            Debug_AssertFailed();
            return nullptr;
        }
        slot.state = 1;
        slot.paused = paused;
        slot.reverse = reverse;
        slot.key = key;
        slot.loopsDone = 0;
        slot.member = list.members[index];
        slot.loopLimit = loopLimit;
        slot.playing = 1;
        // Rewinding comes after the reverse field is set, because the direction decides whether
        // the first frame is 0 or the last one.
        BuildingAnimation_Rewind(&slot);
        return &slot;
    }
    Debug_AssertFailed();
    return nullptr;
}

void BuildingAnimationSet_CreateAutoAnimations(u32 buildingId, Model *model, TextureBlock *textures,
    BuildingAnimationSet *set)
{
    BuildingAnimList list;
    if (!BuildingAnimationSet_ReadList(set, buildingId, &list) || list.automatic == 0
        || (list.flags & BUILDING_ANIM_ON_DEMAND) != 0) {
        return;
    }
    for (u32 i = 0; i < BUILDING_ANIMATIONS_PER_LIST && list.members[i] != -1; ++i) {
        // Animations of a detaching list are loaded paused with a limit of one pass, waiting for
        // something to trigger them. The others start at once and loop endlessly.
        if (list.detach != 0) {
            BuildingAnimation_Create(buildingId, i, 1, 0, 0, 1, 0, model, textures, set);
        } else {
            BuildingAnimation_Create(buildingId, i, -1, 0, 0, 0, 0, model, textures, set);
        }
    }
}

// Returns 1 when the member is loaded, even if the render object already had it, and 0 otherwise.
// It loads nothing itself, so Create must have run for this member.
int BuildingAnimation_Bind(u32 buildingId, u32 index, u32 requiredSingly, RenderObject *renderObject,
    BuildingAnimationSet *set)
{
    if (set == nullptr || buildingId >= set->listCount) {
        return 0;
    }
    if (index >= BUILDING_ANIMATIONS_PER_LIST) {
        Debug_AssertFailed();
        return 0;
    }
    BuildingAnimList list;
    // The list's bound-singly flag must agree with the caller's request. This keeps BindAll from
    // attaching animations that are meant to be bound one by one.
    if (!BuildingAnimationSet_ReadList(set, buildingId, &list) || list.members[index] == -1
        || ((list.flags & BUILDING_ANIM_BOUND_SINGLY) != 0) != (requiredSingly != 0)) {
        return 0;
    }
    const s32 member = list.members[index];
    BuildingAnimation *slot = FirstLoadedWithMember(set, member);
    if (slot == nullptr) {
        return 0;
    }
    if (list.detach != 0) {
        // An existing record means the object is already attached and waiting to be released at
        // the end of the pass. A second record for the same pair would take up one of the two
        // places for nothing.
        for (const BuildingAnimationDetach &record : set->detach) {
            if (record.inUse != 0 && record.renderObject == renderObject && record.member == static_cast<u8>(member)) {
                return 1;
            }
        }
        for (BuildingAnimationDetach &record : set->detach) {
            if (record.inUse == 0) {
                record = { 1, renderObject, slot, static_cast<u8>(member) };
                break;
            }
        }
    }
    Attach(renderObject, slot->anim.object);
    return 1;
}

int BuildingAnimation_BindAll(u32 buildingId, RenderObject *renderObject, BuildingAnimationSet *set)
{
    BuildingAnimList list;
    if (set == nullptr || buildingId >= set->listCount || !BuildingAnimationSet_ReadList(set, buildingId, &list)
        || (list.flags & BUILDING_ANIM_BOUND_SINGLY) != 0) {
        return 0;
    }
    int bound = 0;
    for (u32 i = 0; i < BUILDING_ANIMATIONS_PER_LIST && list.members[i] != -1; ++i) {
        // One member that is not loaded does not stop the rest; the result is 1 if at least one
        // was bound.
        bound |= BuildingAnimation_Bind(buildingId, i, 0, renderObject, set);
    }
    return bound;
}

// An index without an animation asserts, but a listed member that is not loaded is ignored. The
// slot itself stays loaded and goes on stepping.
void BuildingAnimation_Unbind(BuildingAnimationSet *set, RenderObject *renderObject, u32 buildingId, u32 index)
{
    BuildingAnimList list;
    if (index >= BUILDING_ANIMATIONS_PER_LIST || !BuildingAnimationSet_ReadList(set, buildingId, &list)
        || list.members[index] == -1) {
        Debug_AssertFailed();
        return;
    }
    if (BuildingAnimation *slot = FirstLoadedWithMember(set, list.members[index])) {
        Detach(renderObject, slot->anim.object);
    }
}

void BuildingAnimation_UnbindEverything(RenderObject *renderObject)
{
    for (AnimObject **head : { &renderObject->jointAnims, &renderObject->materialAnims, &renderObject->visibilityAnims }) {
        AnimObject *a = *head;
        while (a != nullptr) {
            // The successor is saved before the link is cleared, otherwise the walk would end
            // after the first object. Clearing leaves no object pointing into the old chain.
            AnimObject *next = a->next;
            a->next = nullptr;
            a = next;
        }
        *head = nullptr;
    }
    // The lists are emptied by hand here instead of through RenderObject_RemoveAnimObject, so the
    // flag has to be set here too.
    renderObject->flags |= RENDER_OBJECT_HINTS_STALE;
}

// Pass a non-zero key: 0 matches the first loaded animation that was created without one.
BuildingAnimation *BuildingAnimation_FindByKey(u32 key, BuildingAnimationSet *set)
{
    if (set != nullptr) {
        for (BuildingAnimation &slot : set->slots) {
            if (slot.state != 0 && slot.key == key) {
                return &slot;
            }
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// Unlike Bind, this asserts on every failure, so call it only when the animation is expected to be
// loaded.
BuildingAnimation *BuildingAnimation_Find(u32 buildingId, u32 index, BuildingAnimationSet *set)
{
    BuildingAnimList list;
    BuildingAnimation *slot = nullptr;
    if (index < BUILDING_ANIMATIONS_PER_LIST && BuildingAnimationSet_ReadList(set, buildingId, &list)
        && list.members[index] != -1) {
        slot = FirstLoadedWithMember(set, list.members[index]);
    }
    if (slot == nullptr) {
        Debug_AssertFailed();
    }
    return slot;
}

// Pausing is separate from playing: a slot moves only while paused is 0 and playing is not. Update
// clears playing at the loop limit but never changes paused.
void BuildingAnimation_SetPaused(BuildingAnimation *slot, u32 paused)
{
    slot->paused = paused;
}

// The frame and the count of finished loops are kept. A forward animation that stopped on its last
// frame wraps to frame 0 on its next step.
void BuildingAnimation_Start(BuildingAnimation *slot)
{
    slot->playing = 1;
}

// The current frame is kept, so the animation turns round where it is. The end that
// BuildingAnimation_IsAtEnd tests changes with it.
void BuildingAnimation_SetReverse(BuildingAnimation *slot, u32 reverse)
{
    slot->reverse = reverse;
}

void BuildingAnimation_SetLoopLimit(BuildingAnimation *slot, s32 loopLimit)
{
    slot->loopLimit = loopLimit;
}

// Uniqueness is checked only in Create, so the caller must make sure no other loaded animation has
// this key.
void BuildingAnimation_SetKey(BuildingAnimation *slot, u32 key)
{
    slot->key = key;
}

// The first frame depends on direction: with 4 frames it is 0 forward and 3 in reverse.
// BuildingAnimation_SetToEnd picks the opposite one.
void BuildingAnimation_Rewind(BuildingAnimation *slot)
{
    SetFrame(slot, slot->reverse == 0 ? 0 : FrameCount(slot) - FX_ONE);
}

void BuildingAnimation_SetToEnd(BuildingAnimation *slot)
{
    SetFrame(slot, slot->reverse == 0 ? FrameCount(slot) - FX_ONE : 0);
}

// The end is the last frame shown, not the frame count: with 4 frames, forward ends at 3 and
// reverse at 0.
bool BuildingAnimation_IsAtEnd(const BuildingAnimation *slot)
{
    const s32 frame = Model3D_GetAnimFrame(&slot->anim);
    return slot->reverse == 0 ? frame >= FrameCount(slot) - FX_ONE : frame == 0;
}

bool BuildingAnimation_IsStopped(const BuildingAnimation *slot)
{
    return slot->playing == 0;
}

s32 BuildingAnimation_GetFrame(const BuildingAnimation *slot)
{
    return Model3D_GetAnimFrame(&slot->anim);
}

void BuildingAnimationSet_Update(BuildingAnimationSet *set)
{
    if (set == nullptr) {
        return;
    }
    for (BuildingAnimation &slot : set->slots) {
        if (slot.state != 1 || slot.paused != 0 || slot.playing == 0) {
            continue;
        }
        Step(&slot);
        if (slot.loopLimit != -1 && BuildingAnimation_IsAtEnd(&slot)) {
            // With a limit of 3, the first two ends raise loopsDone to 1 and 2, and the third
            // stops the animation. With a limit of 1 it stops at the first end. Stopping happens
            // before the next wrap, so the slot rests on its end frame.
            if (slot.loopsDone + 1 < slot.loopLimit) {
                ++slot.loopsDone;
            } else {
                slot.playing = 0;
            }
        }
    }
    // Runs after all slots have stepped, so an animation that stopped in this update is unlinked
    // in the same update. The slot pointer is still valid because FreeSlot clears the records that
    // name a slot.
    for (BuildingAnimationDetach &record : set->detach) {
        if (record.inUse != 0 && record.slot->playing == 0) {
            Detach(record.renderObject, record.slot->anim.object);
            record = {};
        }
    }
}

u32 BuildingAnimationSet_CountAnimations(BuildingAnimationSet *set, u32 buildingId)
{
    BuildingAnimList list;
    // The result can be ignored because a failed read leaves all members at -1, which counts as 0.
    BuildingAnimationSet_ReadList(set, buildingId, &list);
    u32 count = 0;
    while (count < BUILDING_ANIMATIONS_PER_LIST && list.members[count] != -1) {
        ++count;
    }
    return count;
}

bool BuildingAnimationGroup_Create(BuildingAnimationSet *set, BuildingAnimationGroups *groups, u8 key,
    u32 buildingId, RenderObject *renderObject, Model *model, TextureBlock *textures, s32 count, s32 loopLimit,
    u32 reverse)
{
    // A key already in use is refused, so a group must be deleted before its key is created again.
    // A count of 0 is accepted and gives a group with nothing to play.
    if (set == nullptr || groups == nullptr || key == 0 || GroupOf(groups, key) != nullptr || count < 0
        || count > static_cast<s32>(BUILDING_ANIMATIONS_PER_LIST) || loopLimit == 0) {
        Debug_AssertFailed();
        return false;
    }
    BuildingAnimationGroup *group = nullptr;
    for (BuildingAnimationGroup &g : groups->groups) {
        if (g.key == 0) {
            group = &g;
            break;
        }
    }
    if (group == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    *group = {};
    group->renderObjects[0] = renderObject;
    group->count = count;
    // Only the low byte of the limit is kept, so -1 becomes 255 passes rather than endless
    // looping.
    const s32 limit = loopLimit & 0xFF;
    for (s32 i = 0; i < count; ++i) {
        // Each animation is loaded paused and without a key of its own; the group's key is the way
        // to reach it.
        group->slots[i] = BuildingAnimation_Create(buildingId, static_cast<u32>(i), limit, 0, reverse, 1, 1, model,
            textures, set);
        if (group->slots[i] == nullptr) {
            Debug_AssertFailed();
            // Undoes a partial load: if index 2 fails, slots 0 and 1 are freed. None has been
            // attached to a render object yet, so there is nothing to unlink.
            for (s32 j = 0; j < i; ++j) {
                FreeSlot(set, group->slots[j]);
            }
            *group = {};
            return false;
        }
    }
    group->buildingId = buildingId;
    // The key is written last, since a non-zero key is what makes the group visible to GroupOf.
    group->key = key;
    return true;
}

// Only stores the pointer: an object added after a play shows nothing until the next play. Index 0
// is the object given at creation, so adding at 0 replaces it.
void BuildingAnimationGroup_AddRenderObject(BuildingAnimationGroups *groups, u8 key, u32 index,
    RenderObject *renderObject)
{
    BuildingAnimationGroup *group = GroupOf(groups, key);
    if (group == nullptr || index >= BUILDING_GROUP_RENDER_OBJECTS) {
        Debug_AssertFailed();
        return;
    }
    group->renderObjects[index] = renderObject;
}

// The previous animation is unlinked but not paused, so it keeps stepping out of sight until its
// own limit.
void BuildingAnimationGroup_PlayWithSound(BuildingAnimationGroups *groups, u8 key, u32 index, u32 soundEffect)
{
    BuildingAnimationGroup *group = GroupOf(groups, key);
    if (group == nullptr) {
        return;
    }
    if (index >= static_cast<u32>(group->count)) {
        Debug_AssertFailed();
        return;
    }
    BuildingAnimation *next = group->slots[index];
    SwitchGroup(group, next);
    group->sound = soundEffect;
    if (soundEffect != 0) {
        FieldSound_PlayEffect(soundEffect);
    }
    // Only the pause is lifted; the frame, loop count and playing flag stay as they were.
    next->paused = 0;
}

void BuildingAnimationGroup_Play(BuildingAnimationGroups *groups, u8 key, u32 index)
{
    BuildingAnimationGroup_PlayWithSound(groups, key, index, 0);
}

void BuildingAnimationGroup_Delete(BuildingAnimationSet *set, BuildingAnimationGroups *groups, u8 key)
{
    if (key == 0) {
        Debug_AssertFailed();
        return;
    }
    BuildingAnimationGroup *group = GroupOf(groups, key);
    if (group == nullptr || set == nullptr) {
        return;
    }
    if (group->current != nullptr) {
        // SwitchGroup leaves only the current animation attached, so it is the one to unlink. This
        // must precede the freeing below, while its object still exists.
        for (RenderObject *renderObject : group->renderObjects) {
            Detach(renderObject, group->current->anim.object);
        }
    }
    for (s32 i = 0; i < group->count; ++i) {
        if (group->slots[i] != nullptr) {
            FreeSlot(set, group->slots[i]);
        }
    }
    *group = {};
}

BuildingAnimation *BuildingAnimationGroup_GetCurrent(BuildingAnimationGroups *groups, u8 key)
{
    BuildingAnimationGroup *group = GroupOf(groups, key);
    return group != nullptr ? group->current : nullptr;
}

// Meant to be polled after a play. Asking before the first play asserts and answers true, so a
// waiting caller does not hang.
bool BuildingAnimationGroup_IsDone(BuildingAnimationGroups *groups, u8 key)
{
    BuildingAnimationGroup *group = GroupOf(groups, key);
    if (group == nullptr) {
        return true;
    }
    if (group->current == nullptr) {
        Debug_AssertFailed();
        return true;
    }
    return group->current->playing == 0;
}

u32 BuildingAnimationGroup_GetBuildingId(BuildingAnimationGroups *groups, u8 key)
{
    BuildingAnimationGroup *group = GroupOf(groups, key);
    return group != nullptr ? group->buildingId : 0;
}

void BuildingAnimation_PlayNearTile(s32 tileX, s32 tileZ, u32 index, FieldSystem *fieldSystem)
{
    MapPropRect rect;
    MapProp_MakeSearchRect(tileX, tileZ, 0, -1, 1, 3, &rect);
    MapProp *prop = nullptr;
    u32 buildingId = 0;
    // The 2 is the length of kStepTileBuildings and must change along with it.
    if (!MapProp_FindAnyInRect(fieldSystem, kStepTileBuildings, 2, &rect, &prop, &buildingId)) {
        Debug_AssertFailed();
        return;
    }
    auto *set = static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
    // Both animations must come from a list flagged as bound singly, and must already be loaded.
    // If the animation is still running from an earlier step, Bind finds its record and the code
    // below just restarts it.
    if (BuildingAnimation_Bind(buildingId, index, 1, &prop->renderObject, set) == 0) {
        Debug_AssertFailed();
        return;
    }
    BuildingAnimation *slot = BuildingAnimation_Find(buildingId, index, set);
    if (slot == nullptr) {
        return;
    }
    // Playing must be set before the next BuildingAnimationSet_Update, which would otherwise find
    // the slot stopped and drop the record Bind has just made.
    BuildingAnimation_Rewind(slot);
    slot->paused = 0;
    slot->playing = 1;
}

void FieldSystem_AddStepTileAnimationTask(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapContext == nullptr) {
        return;
    }
    FieldMapTasks_Add(static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks), &kStepTileTask);
}
