/*
 * Opens and closes doors by running a building's animations as a group under a caller's tag.
 * Create searches around a tile for a known door building and loads its animations paused; Open
 * and Close then play index 0 or 1 with the sound of that building's kind. Delete frees the group
 * and must come before the tag is used again.
 */
#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/field/process/field_system.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kOpenSounds[3] = { 1541, 1544, 1492 };
// Indexed by sound kind like the table above: kinds 1 and 2 close silently.
constexpr u32 kCloseSounds[3] = { 1543, 0, 0 };

BuildingAnimationSet *SetOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

BuildingAnimationGroups *GroupsOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationGroups *>(fieldSystem->buildingAnimationGroups);
}

// The door must have two or four animations; index 0 opens, 1 closes.
void PlayDoor(FieldSystem *fieldSystem, u8 tag, u32 index)
{
    BuildingAnimationGroups *groups = GroupsOf(fieldSystem);
    // A tag without a group gives building 0. The count check then runs on that building's list,
    // but no animation or sound starts.
    const u32 building = BuildingAnimationGroup_GetBuildingId(groups, tag);
    const u32 count = BuildingAnimationSet_CountAnimations(SetOf(fieldSystem), building);
    if (count != 2 && count != 4) {
        Debug_AssertFailed();
        return;
    }
    const u32 kind = DoorModel_GetSoundKind(building);
    BuildingAnimationGroup_PlayWithSound(groups, tag, index,
        index == 0 ? DoorModel_GetOpenSound(kind) : DoorModel_GetCloseSound(kind));
}

} // namespace

// The table must hold DOOR_BUILDING_COUNT ids; with fewer, the rest would be 0 and building 0
// would count as a door.
const u32 kDoorBuildingIds[DOOR_BUILDING_COUNT] = { 66, 67, 68, 69, 246, 70, 427, 456, 260, 312, 313, 438, 444, 441,
    442, 298, 484, 128, 527, 75 };

u32 DoorModel_GetSoundKind(u32 buildingId)
{
    switch (buildingId) {
    case 70:
    case 75:
    case 298:
    case 427:
    case 456:
    case 484:
        return 1;
    case 442:
        return 2;
    default:
        return 0;
    }
}

u32 DoorModel_GetOpenSound(u32 kind)
{
    // A kind past the table falls back to kind 0, sound 1541.
    return kOpenSounds[kind < 3 ? kind : 0];
}

u32 DoorModel_GetCloseSound(u32 kind)
{
    return kCloseSounds[kind < 3 ? kind : 0];
}

void DoorAnimation_Create(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u8 tag)
{
    MapPropRect rect;
    MapProp_MakeSearchRect(tileX, tileZ, -1, 0, 3, 1, &rect);
    MapProp *prop = nullptr;
    u32 building = 0;
    if (!MapProp_FindAnyInRect(fieldSystem, kDoorBuildingIds, DOOR_BUILDING_COUNT, &rect, &prop, &building)) {
        Debug_AssertFailed();
        return;
    }
    BuildingAnimationSet *set = SetOf(fieldSystem);
    // All listed animations are loaded, each limited to one forward pass, so a door stops on its
    // last frame.
    BuildingAnimationGroup_Create(set, GroupsOf(fieldSystem), tag, building, MapProp_GetRenderObject(prop),
        MapProp_GetModel(prop), AreaData_GetBuildingTextures(fieldSystem->areaData),
        static_cast<s32>(BuildingAnimationSet_CountAnimations(set, building)), 1, 0);
}

void DoorAnimation_Open(FieldSystem *fieldSystem, u8 tag)
{
    PlayDoor(fieldSystem, tag, 0);
}

void DoorAnimation_Close(FieldSystem *fieldSystem, u8 tag)
{
    PlayDoor(fieldSystem, tag, 1);
}

void DoorAnimation_Delete(FieldSystem *fieldSystem, u8 tag)
{
    BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), tag);
}
