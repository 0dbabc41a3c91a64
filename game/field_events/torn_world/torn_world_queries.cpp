/*
 * Answers tile and plane questions about the torn world, and holds small helpers for angles,
 * sounds and object positions. The tile tests fetch the system from the field system on each call
 * and treat a missing one as a place with no attribute and no plane. The plane switch builds on
 * the plane test, and the attribute getter first insists that the world is active. Reading a map
 * origin needs no system, because it decodes the directory straight from the archive.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"

namespace {

constexpr u32 kLedgeMap = 582;
// The ride code reads this same var as its stage, so a change to its values touches both.
constexpr u16 kLedgeVar = 0x4055;
constexpr u16 kLedgeValue = 14;

const TornWorldSystem *System(FieldSystem *fieldSystem)
{
    return TornWorld_Get(fieldSystem);
}

s32 AttributeAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z)
{
    const TornWorldSystem *system = System(fieldSystem);
    return system != nullptr ? TornWorld_GetAttributeAt(system, x, y, z) : TORN_WORLD_NO_ATTRIBUTE;
}

// Two sentinel values stand for no usable tile data. They must be ruled out before a caller looks
// at single bits of the value.
bool IsAttribute(s32 value)
{
    return value != TORN_WORLD_NO_ATTRIBUTE && value != TORN_WORLD_OUTSIDE_PLANE;
}

} // namespace

u32 TornWorld_IsActive(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    return MapGimmickState_GetKind(SaveData_GetMapGimmickState(fieldSystem->saveData)) == TORN_WORLD_GIMMICK_KIND;
}

// A tile without an attribute counts as blocked, so without a system every tile is. Otherwise bit
// 0x8000 decides: 0x8012 is blocked, 0x0012 is not.
u32 TornWorld_IsTileBlocked(FieldSystem *fieldSystem, s32 x, s32 y, s32 z)
{
    const s32 value = AttributeAt(fieldSystem, x, y, z);
    return !IsAttribute(value) || (value & 0x8000) != 0;
}

u32 TornWorld_HasAttributeAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z)
{
    return IsAttribute(AttributeAt(fieldSystem, x, y, z));
}

u32 TornWorld_HasPlaneAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z)
{
    const TornWorldSystem *system = System(fieldSystem);
    return system != nullptr ? TornWorld_TestPlaneAt(system, x, y, z, TornWorld_GetPlaneKind(system)) : 0;
}

// Precondition: a plane of the current kind exists at the position. Otherwise this asserts and
// leaves the selection as it was.
void TornWorld_SwitchPlaneAt(FieldSystem *fieldSystem, s32 x, s32 y, s32 z)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (system == nullptr || TornWorld_HasPlaneAt(fieldSystem, x, y, z) == 0) {
        Debug_AssertFailed();
        return;
    }
    TornWorld_SelectPlaneAt(system, x, y, z, TornWorld_GetPlaneKind(system));
}

u32 TornWorld_GetTileAttribute(FieldSystem *fieldSystem, s32 x, s32 y, s32 z, u8 *out)
{
    if (!TornWorld_IsActive(fieldSystem)) {
        Debug_AssertFailed();
        return 0;
    }
    const s32 value = AttributeAt(fieldSystem, x, y, z);
    // The filler 0xFF can also be a real low byte, so callers must go by the return value. The
    // inactive case above returns without writing to out.
    if (!IsAttribute(value)) {
        *out = 0xFF;
        return 0;
    }
    *out = static_cast<u8>(value & 0xFF);
    return 1;
}

u32 TornWorld_IsLedgeSuppressed(FieldSystem *fieldSystem, s32 x, s32 z, s32 direction)
{
    if (fieldSystem == nullptr || fieldSystem->location == nullptr || fieldSystem->saveData == nullptr
        || static_cast<u32>(fieldSystem->location->mapId) != kLedgeMap || x != 15 || z != 15 || direction != 1) {
        return 0;
    }
    // Reached only for the one tile and direction on this map. An absent var leaves the ledge
    // working as usual.
    const u16 *var = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), kLedgeVar);
    return var != nullptr && *var == kLedgeValue;
}

// Finds the first directory entry with this map id in member 0. On failure it asserts and leaves
// the three outputs untouched, so a caller that must survive that sets them beforehand.
void TornWorld_ReadMapOrigin(u32 mapId, s32 *x, s32 *y, s32 *z)
{
    ArchiveHandle *archive = Archive_Open(TORN_WORLD_LAYER_ARCHIVE, HEAP_ID_FIELD_MAP);
    if (archive == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Null and zero let a missing or unreadable member fall through the search to the assert and
    // the shared cleanup.
    TornWorldDirectoryEntry *entries = nullptr;
    s32 count = 0;
    if (Archive_GetMemberCount(archive) > 0) {
        const u32 size = Archive_GetMemberSize(archive, 0);
        auto *member = static_cast<u8 *>(Archive_LoadMember(archive, 0, HEAP_ID_FIELD_MAP));
        if (member != nullptr) {
            count = TornWorld_DecodeDirectory(member, size, &entries);
            Heap_Free(member);
        }
    }
    bool found = false;
    for (s32 i = 0; i < count && !found; ++i) {
        if (entries[i].mapId == mapId) {
            *x = entries[i].originX;
            *y = entries[i].originY;
            *z = entries[i].originZ;
            found = true;
        }
    }
    if (!found) {
        Debug_AssertFailed();
    }
    if (entries != nullptr) {
        Heap_Free(entries);
    }
    Archive_Close(archive);
}

// Signed way from a to b, taking the shorter side of a 65536-unit turn. From -30000 to 30000 the
// plain difference is 60000, which becomes -5536; the sum -35536 wraps to 30000 in 16 bits.
// Exactly half a turn keeps its sign.
s32 TornWorld_GetAngleDelta(s16 a, s16 b)
{
    s32 delta = static_cast<s32>(b) - a;
    // Past half a turn the other way round is shorter; the move still ends
    // on its target.
    if (delta > 32768) {
        delta -= 65536;
    } else if (delta < -32768) {
        delta += 65536;
    }
    return delta;
}

s16 TornWorld_AddAngle360(s16 angle, s32 delta)
{
    s32 sum = angle + delta;
    if (sum >= 0) {
        return static_cast<s16>(sum % 360);
    }
    // The remainder keeps the sign of a negative sum, so it is lifted into 0 to 359: 10 plus -30
    // gives -20, then 340. A sum of -360 gives 0, not 360.
    sum %= 360;
    return static_cast<s16>(sum < 0 ? sum + 360 : sum);
}

// Safe to call every frame: while the count is not zero the effect is not started again.
void TornWorld_PlaySoundOnce(u16 id)
{
    if (Sound_CountPlayingOnPlayerOf(id) == 0) {
        Sound_PlayEffect(id);
    }
}

void TornWorld_SetObjectPositionAndActor(MapObject *object, const FixedVec3 *position)
{
    object->position = *position;
    // An object may have no actor yet; then only its stored position changes.
    if (Actor3D *actor = MapObject_GetDrawActor(object)) {
        MapObject_UpdateActorPosition(object, actor);
    }
}
