#pragma once
// Building model animations: archive 111 lists, for each building id, up
// to four archive 110 members (20 bytes: automatic byte, flags, detach
// byte, a byte not read, four s32 members ending at the first -1). One set
// per map holds up to 16 loaded animations, each an animation object bound
// to the render objects of the props that show it, and steps every
// playing one once a frame. Groups (16) play the animations of one
// building one at a time: the doors and the scripts' door commands use
// them by an 8-bit key. A map task plays the animations of buildings 303
// and 304 when the player steps on tile behaviours 0xDA and 0xD9.
//
// Lists are read through one checked reader: a building id past archive
// 111, a list shorter than 20 bytes or a member past archive 110 counts as
// no animation (the last two with one message for each building, however
// often its list is read); an animation file that
// fails its check is not loaded. Consistency failures are reported and
// answered with the call's failure value (none, 0, nothing done). Main
// thread only; everything lives in the map's heap 4.
//
// Sources: building_animation.cpp, building_animation_group.cpp,
// door_animation.cpp (the door buildings and the scripts' door commands).
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct AnimObject;
struct ArchiveHandle;
struct FieldSystem;
struct FieldTask;
struct Model;
struct RenderObject;
struct TextureBlock;

inline constexpr u32 ARCHIVE_ID_BUILDING_ANIMATIONS = 110;
inline constexpr u32 ARCHIVE_ID_BUILDING_ANIMATION_LISTS = 111;
inline constexpr u32 BUILDING_ANIMATION_SLOTS = 16;
inline constexpr u32 BUILDING_ANIMATION_GROUPS = 16;
inline constexpr u32 BUILDING_ANIMATION_DETACH_RECORDS = 2;
inline constexpr u32 BUILDING_ANIMATIONS_PER_LIST = 4;
inline constexpr u32 BUILDING_ANIMATION_LIST_SIZE = 20;
inline constexpr u32 BUILDING_GROUP_RENDER_OBJECTS = 6;
inline constexpr u32 BUILDING_ANIMATION_REPORTED_LISTS = 768;

enum BuildingAnimListFlag : u8 {
    BUILDING_ANIM_ON_DEMAND = 1 << 0,
    BUILDING_ANIM_BOUND_SINGLY = 1 << 1,
};

struct BuildingAnimList {
    u8 automatic;
    u8 flags;
    u8 detach;
    s32 members[BUILDING_ANIMATIONS_PER_LIST];
};

struct BuildingAnimation {
    Model3DAnim anim; // its object bound to the building's model and textures
    u32 state;        // 0 free, 1 loaded
    s32 loopsDone;
    s32 member;
    u32 paused;
    s32 loopLimit; // -1 endless
    u32 playing;
    u32 reverse;
    u32 key;
};

struct BuildingAnimationDetach {
    u32 inUse;
    RenderObject *renderObject;
    BuildingAnimation *slot;
    u8 member;
};

struct BuildingAnimationSet {
    Allocator allocator;
    BuildingAnimation slots[BUILDING_ANIMATION_SLOTS];
    BuildingAnimationDetach detach[BUILDING_ANIMATION_DETACH_RECORDS];
    ArchiveHandle *animations;
    ArchiveHandle *lists;
    u32 listCount;
    u32 animationCount;
    u8 reported[(BUILDING_ANIMATION_REPORTED_LISTS + 7) / 8]; // lists already refused once
};

struct BuildingAnimationGroup {
    BuildingAnimation *slots[BUILDING_ANIMATIONS_PER_LIST];
    s32 count;
    RenderObject *renderObjects[BUILDING_GROUP_RENDER_OBJECTS];
    BuildingAnimation *current;
    u32 buildingId;
    u32 sound; // the effect the last play started, 0: none
    u8 key;    // 0: free
};

struct BuildingAnimationGroups {
    BuildingAnimationGroup groups[BUILDING_ANIMATION_GROUPS];
};

BuildingAnimationSet *BuildingAnimationSet_New(u32 heapId);
// Frees every animation; render objects are not touched (the props may be
// freed already), so nothing may draw them with their animations after it.
void BuildingAnimationSet_FreeAll(BuildingAnimationSet *set);
void BuildingAnimationSet_Free(BuildingAnimationSet *set);
BuildingAnimationGroups *BuildingAnimationGroups_New(u32 heapId);
void BuildingAnimationGroups_Free(BuildingAnimationGroups *groups);

// False (with the list cleared to no animation) when the building has none.
bool BuildingAnimationSet_ReadList(BuildingAnimationSet *set, u32 buildingId, BuildingAnimList *list);
void BuildingAnimationSet_CreateAutoAnimations(u32 buildingId, Model *model, TextureBlock *textures,
    BuildingAnimationSet *set);
BuildingAnimation *BuildingAnimation_Create(u32 buildingId, u32 index, s32 loopLimit, u32 key, u32 reverse,
    u32 paused, u32 requiredOnDemand, Model *model, TextureBlock *textures, BuildingAnimationSet *set);
int BuildingAnimation_Bind(u32 buildingId, u32 index, u32 requiredSingly, RenderObject *renderObject,
    BuildingAnimationSet *set);
int BuildingAnimation_BindAll(u32 buildingId, RenderObject *renderObject, BuildingAnimationSet *set);
void BuildingAnimation_Unbind(BuildingAnimationSet *set, RenderObject *renderObject, u32 buildingId, u32 index);
BuildingAnimation *BuildingAnimation_FindByKey(u32 key, BuildingAnimationSet *set);
BuildingAnimation *BuildingAnimation_Find(u32 buildingId, u32 index, BuildingAnimationSet *set);
// Unlinks every animation from a render object's lists (a prop slot about
// to be reused).
void BuildingAnimation_UnbindEverything(RenderObject *renderObject);

void BuildingAnimation_SetPaused(BuildingAnimation *slot, u32 paused);
void BuildingAnimation_Start(BuildingAnimation *slot);
void BuildingAnimation_SetReverse(BuildingAnimation *slot, u32 reverse);
void BuildingAnimation_SetLoopLimit(BuildingAnimation *slot, s32 loopLimit);
void BuildingAnimation_SetKey(BuildingAnimation *slot, u32 key);
void BuildingAnimation_Rewind(BuildingAnimation *slot);
void BuildingAnimation_SetToEnd(BuildingAnimation *slot);
bool BuildingAnimation_IsAtEnd(const BuildingAnimation *slot);
bool BuildingAnimation_IsStopped(const BuildingAnimation *slot);
s32 BuildingAnimation_GetFrame(const BuildingAnimation *slot);

void BuildingAnimationSet_Update(BuildingAnimationSet *set);
u32 BuildingAnimationSet_CountAnimations(BuildingAnimationSet *set, u32 buildingId);

// Groups. A key no group holds: play does nothing, IsDone answers true,
// GetCurrent null and GetBuildingId 0.
bool BuildingAnimationGroup_Create(BuildingAnimationSet *set, BuildingAnimationGroups *groups, u8 key,
    u32 buildingId, RenderObject *renderObject, Model *model, TextureBlock *textures, s32 count, s32 loopLimit,
    u32 reverse);
void BuildingAnimationGroup_AddRenderObject(BuildingAnimationGroups *groups, u8 key, u32 index,
    RenderObject *renderObject);
void BuildingAnimationGroup_Play(BuildingAnimationGroups *groups, u8 key, u32 index);
void BuildingAnimationGroup_PlayWithSound(BuildingAnimationGroups *groups, u8 key, u32 index, u32 soundEffect);
void BuildingAnimationGroup_Delete(BuildingAnimationSet *set, BuildingAnimationGroups *groups, u8 key);
BuildingAnimation *BuildingAnimationGroup_GetCurrent(BuildingAnimationGroups *groups, u8 key);
bool BuildingAnimationGroup_IsDone(BuildingAnimationGroups *groups, u8 key);
u32 BuildingAnimationGroup_GetBuildingId(BuildingAnimationGroups *groups, u8 key);

// The step-tile map task and what it plays.
void BuildingAnimation_PlayNearTile(s32 tileX, s32 tileZ, u32 index, FieldSystem *fieldSystem);
void FieldSystem_AddStepTileAnimationTask(FieldSystem *fieldSystem);

// Door buildings and the scripts' door commands.
inline constexpr u32 DOOR_BUILDING_COUNT = 20;
extern const u32 kDoorBuildingIds[DOOR_BUILDING_COUNT];
// 1 for 70, 75, 298, 427, 456 and 484; 2 for 442; 0 otherwise.
u32 DoorModel_GetSoundKind(u32 buildingId);
u32 DoorModel_GetOpenSound(u32 kind);
// 0: no sound.
u32 DoorModel_GetCloseSound(u32 kind);
void DoorAnimation_Create(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u8 tag);
void DoorAnimation_Open(FieldSystem *fieldSystem, u8 tag);
void DoorAnimation_Close(FieldSystem *fieldSystem, u8 tag);
void DoorAnimation_Delete(FieldSystem *fieldSystem, u8 tag);
