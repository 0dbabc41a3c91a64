/*
 * Remembers a pose number for up to eight map objects and maps a player form to its request bit.
 * The setter and getter share one table keyed by object pointer. A null key marks a free slot, so
 * the same search finds an object's entry or an empty place.
 */
#include "game/field/objects/object_pose_stand_ins.h"

#include "game/field/player/player_avatar.h"

namespace {

struct PoseSlot {
    const MapObject *object;
    u32 pose;
};

constexpr u32 kSlots = 8;
PoseSlot sPoses[kSlots];

PoseSlot *Find(const MapObject *object)
{
    for (PoseSlot &slot : sPoses) {
        if (slot.object == object) {
            return &slot;
        }
    }
    return nullptr;
}

} // namespace

void MapObject_SetPoseValue(MapObject *object, u32 pose)
{
    if (object == nullptr) {
        return;
    }
    PoseSlot *slot = Find(object);
    if (slot == nullptr) {
        slot = Find(nullptr);
    }
    if (slot == nullptr) {
        // Full: the oldest is given up.
        for (u32 i = 1; i < kSlots; ++i) {
            // Setting an object already held keeps its place, so slot 0 is the earliest added.
            sPoses[i - 1] = sPoses[i];
        }
        slot = &sPoses[kSlots - 1];
    }
    *slot = { object, pose };
}

u32 MapObject_GetPoseValue(const MapObject *object)
{
    const PoseSlot *slot = object != nullptr ? Find(object) : nullptr;
    return slot != nullptr ? slot->pose : 0;
}

u32 PlayerAvatar_FormToRequest(u32 form)
{
    switch (form) {
    case PLAYER_FORM_CYCLING:
    case PLAYER_FORM_SURFING:
        return PlayerAppearance_GetRequestBit(form);
    default:
        return PlayerAppearance_GetRequestBit(PLAYER_FORM_WALKING);
    }
}
