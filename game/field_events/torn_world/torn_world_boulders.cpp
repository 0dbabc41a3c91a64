/*
 * Finds the boulder holes of maps 579 and 580 and animates a boulder dropping into one.
 * TornWorld_StartBoulderDrop looks up the tile the boulder is on, picks one of three step lists
 * from the hole's value and the progress flags, and allocates the drop state.
 * TornWorld_RunBoulderDrop then runs one step function per call and frees that state once a step
 * returns 1. The steps share the state's frame counter, and CountFrame both resets it and moves on
 * to the next step. Progress flags carry the result between drops: a hole whose flag is set makes
 * the next boulder sink instead of filling it.
 */
#include "game/field_events/torn_world/torn_world_extra_objects.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// One whole unit of position. A tile is 16 of them, as 1840 units for 115 tiles shows.
constexpr s32 kUnit = 4096;
constexpr s32 kFallValue = 17;
// Hole values 6-8 double as the progress flag numbers set when those holes are filled, so they
// must stay equal to kFirstFilledFlag and the two after it.
constexpr s32 kFirstFillValue = 6;
constexpr s32 kLastFillValue = 8;
constexpr s32 kLandingY = 1840 * kUnit; // 115 tiles: the floor of map 580
constexpr u32 kLowerMap = 580;
constexpr u16 kDropSound = 1571;
constexpr u32 kStoryFlag = 2477;
constexpr u32 kBoulderCount = 3;
constexpr u32 kFirstBoulder = 128;
constexpr u32 kFirstFilledBoulder = 144;
constexpr u32 kFirstAboveFlag = 0; // progress flags 0-2: the boulder is on map 579
constexpr u32 kFirstBelowFlag = 3; // 3-5: on map 580
constexpr u32 kFirstFilledFlag = 6; // 6-8: in a hole of map 580

// The last number of each row selects the drop: 17 falls, 6-8 fill or sink depending on the flag,
// and -1 sinks every time.
const TornWorldBoulderHole kHoles[] = {
    { 579, 0, 76, 68, 17 },
    { 579, 0, 97, 67, 17 },
    { 579, 0, 86, 57, 17 },
    { 580, 0, 68, 67, 6 },
    { 580, 0, 96, 68, 7 },
    { 580, 0, 85, 60, 8 },
    { 580, 0, 75, 67, -1 },
    { 580, 0, 79, 67, -1 },
    { 580, 0, 100, 68, -1 },
    { 580, 0, 105, 68, -1 },
    { 580, 0, 85, 56, -1 },
    { 580, 0, 85, 57, -1 },
    { 580, 0, 85, 52, -1 },
    { 580, 0, 85, 53, -1 },
    { TORN_WORLD_NO_MAP, 0, 0, 0, 0 },
};

// The scripts the filled holes start and the figure flag each clears.
struct FillScene {
    u32 clearFlag;
    u16 scriptId;
};
// Indexed by hole value minus 6, so hole value 7 takes the second row: clear flag 14, start script
// 7.
constexpr FillScene kFillScenes[] = { { 15, 5 }, { 14, 7 }, { 13, 6 } };

using DropStep = u32 (*)(TornWorldBoulderDrop *drop);

// Reads the map from the field system's location, not from boulder->mapId. Without a manager,
// field system or location it gives TORN_WORLD_NO_MAP, which matches no hole.
u32 CurrentMapId(const MapObject *boulder)
{
    const FieldSystem *fieldSystem = boulder->manager != nullptr ? MapObject_GetFieldSystem(boulder) : nullptr;
    return fieldSystem != nullptr && fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId)
                                                                       : TORN_WORLD_NO_MAP;
}

// Which of the three boulders it is (0-2); another id is reported.
bool BoulderIndex(const MapObject *boulder, u32 first, u32 *index)
{
    // On failure index is left unwritten, so callers skip their flag changes but still finish the
    // animation.
    if (boulder->localId < first || boulder->localId >= first + kBoulderCount) {
        Debug_AssertFailed();
        return false;
    }
    *index = boulder->localId - first;
    return true;
}

// Moves only the drawn position; the tile coordinates x and z stay behind until FillDrop updates
// them.
void ShiftForward(MapObject *boulder, s32 amount)
{
    const s32 direction = boulder->movementDirection;
    boulder->position.x += Direction_GetDeltaX(direction) * amount;
    boulder->position.z += Direction_GetDeltaZ(direction) * amount;
}

// Counts the step's frames; 1 on its last.
bool CountFrame(TornWorldBoulderDrop *drop, s32 frames)
{
    if (++drop->frames < frames) {
        return false;
    }
    // The counter must restart at 0 because the next step counts with it too. With 8 frames, calls
    // one to seven return false and the eighth advances the step.
    drop->frames = 0;
    drop->step++;
    return true;
}

// Has no frame count, since the length depends on the starting height.
u32 Fall(TornWorldBoulderDrop *drop)
{
    MapObject *boulder = drop->boulder;
    boulder->position.y -= 8 * kUnit;
    if (boulder->position.y > kLandingY) {
        return 0;
    }
    FieldSound_PlayEffect(kDropSound);
    // The 8-unit steps can overshoot, so the height is snapped: from 1845 units the next frame
    // gives 1837, which is put back to 1840.
    FixedVec3 position = boulder->position;
    position.y = kLandingY;
    MapObject_SetPositionAndDirection(boulder, &position, boulder->facingDirection);
    boulder->mapId = kLowerMap;
    u32 n = 0;
    if (BoulderIndex(boulder, kFirstBoulder, &n)) {
        // Boulder 129 has n = 1, so flag 4 is set and flag 1 cleared.
        TornWorld_SetProgressFlag(drop->system, kFirstBelowFlag + n);
        TornWorld_ClearProgressFlag(drop->system, kFirstAboveFlag + n);
    }
    return 1;
}

// Steps 0 and 1 of filling and sinking: into the hole's mouth.
u32 SlideIn(TornWorldBoulderDrop *drop)
{
    // Eight frames of 2 units move the boulder 16 units down and one whole tile forward.
    MapObject *boulder = drop->boulder;
    boulder->position.y -= 2 * kUnit;
    ShiftForward(boulder, 2 * kUnit);
    CountFrame(drop, 8);
    return 0;
}

// 1 on the step's last frame.
bool DropInFrame(TornWorldBoulderDrop *drop)
{
    drop->boulder->position.y -= 4 * kUnit;
    return CountFrame(drop, 4);
}

u32 DropIn(TornWorldBoulderDrop *drop)
{
    DropInFrame(drop);
    return 0;
}

u32 FillDrop(TornWorldBoulderDrop *drop)
{
    if (!DropInFrame(drop)) {
        return 0;
    }
    MapObject *boulder = drop->boulder;
    TornWorld_SetProgressFlag(drop->system, static_cast<u32>(drop->holeValue));
    u32 n = 0;
    if (BoulderIndex(boulder, kFirstBoulder, &n)) {
        // The index has to be taken before localId changes, since BoulderIndex would reject the
        // new 144-146 range here.
        TornWorld_ClearProgressFlag(drop->system, kFirstBelowFlag + n);
        boulder->localId = kFirstFilledBoulder + n;
    }
    const s32 direction = boulder->movementDirection;
    // Brings the tile coordinates in line with the tile SlideIn moved across and the 32 units
    // dropped over both steps.
    boulder->x += Direction_GetDeltaX(direction);
    boulder->z += Direction_GetDeltaZ(direction);
    boulder->y -= 4;
    boulder->previousX = boulder->x;
    boulder->previousY = boulder->y;
    boulder->previousZ = boulder->z;
    drop->baseOffsetY = boulder->spriteOffset.y;
    drop->amplitude = kUnit;
    FieldSound_PlayEffect(kDropSound);
    return 0;
}

u32 FillShake(TornWorldBoulderDrop *drop)
{
    MapObject *boulder = drop->boulder;
    FixedVec3 offset = boulder->spriteOffset;
    offset.y = drop->baseOffsetY + drop->amplitude;
    MapObject_SetSpriteOffset(boulder, &offset);
    drop->amplitude = -drop->amplitude;
    // The offset alternates +1, -1 for seven frames, then the zero amplitude holds it at
    // baseOffsetY for the other 25 before the script starts.
    if (drop->frames + 1 == 7) {
        drop->amplitude = 0;
    }
    if (!CountFrame(drop, 32)) {
        return 0;
    }
    const FillScene &scene = kFillScenes[drop->holeValue - kFirstFillValue];
    TornWorld_ClearProgressFlag(drop->system, scene.clearFlag);
    ScriptManager_StartAsChildTask(drop->pushTask, scene.scriptId, nullptr, nullptr);
    return 0;
}

u32 FillEnd(TornWorldBoulderDrop *drop)
{
    TornWorldSystem *system = drop->system;
    // FillDrop has already set this hole's flag, so the check passes on whichever hole is filled
    // last.
    if (TornWorld_CheckProgressFlag(system, kFirstFilledFlag) && TornWorld_CheckProgressFlag(system, kFirstFilledFlag + 1)
        && TornWorld_CheckProgressFlag(system, kFirstFilledFlag + 2)) {
        FieldSystem_SetFlag(drop->fieldSystem, kStoryFlag);
    }
    return 1;
}

u32 SinkAway(TornWorldBoulderDrop *drop)
{
    MapObject *boulder = drop->boulder;
    boulder->position.y -= 8 * kUnit;
    if (!CountFrame(drop, 40)) {
        return 0;
    }
    u32 n = 0;
    if (BoulderIndex(boulder, kFirstBoulder, &n)) {
        // Puts the boulder back on map 579 in the flags, so it can be dropped again.
        TornWorld_SetProgressFlag(drop->system, kFirstAboveFlag + n);
        TornWorld_ClearProgressFlag(drop->system, kFirstBelowFlag + n);
    }
    // Must come after BoulderIndex has read the boulder; returning 1 then ends the drop before
    // another step can use the pointer.
    TornWorld_RemoveExtraObject(drop->system, boulder);
    return 1;
}

constexpr DropStep kFallSteps[] = { Fall };
constexpr DropStep kFillSteps[] = { SlideIn, FillDrop, FillShake, FillEnd };
constexpr DropStep kSinkSteps[] = { SlideIn, DropIn, SinkAway };

struct DropKind {
    const DropStep *steps;
    u16 count;
};
// Indexed by drop->kind, so the rows must follow the TORN_WORLD_BOULDER_ values, and each count
// must match its step list.
constexpr DropKind kKinds[] = {
    { kFallSteps, 1 },
    { kFillSteps, 4 },
    { kSinkSteps, 3 },
};

u16 KindOf(const TornWorldSystem *system, s32 value)
{
    if (value == kFallValue) {
        return TORN_WORLD_BOULDER_FALL;
    }
    if (value >= kFirstFillValue && value <= kLastFillValue) {
        // Evaluated once, when the drop starts. FillDrop later sets this same flag, so working the
        // kind out again midway would turn a fill into a sink.
        return TornWorld_CheckProgressFlag(system, static_cast<u32>(value)) ? TORN_WORLD_BOULDER_SINK
                                                                           : TORN_WORLD_BOULDER_FILL;
    }
    return TORN_WORLD_BOULDER_SINK;
}

} // namespace

u32 TornWorld_FindBoulderHole(u32 mapId, s32 x, s32 z, s32 *value)
{
    for (const TornWorldBoulderHole &hole : kHoles) {
        // Stopping before the comparison keeps a TORN_WORLD_NO_MAP lookup at tile 0, 0 from
        // matching the end row.
        if (hole.mapId == TORN_WORLD_NO_MAP) {
            break;
        }
        if (hole.mapId == mapId && hole.x == x && hole.z == z) {
            if (value != nullptr) {
                *value = hole.value;
            }
            return 1;
        }
    }
    return 0;
}

u32 TornWorld_IsBoulderHoleAhead(MapObject *boulder, s32 direction)
{
    return TornWorld_FindBoulderHole(CurrentMapId(boulder), boulder->x + Direction_GetDeltaX(direction),
        boulder->z + Direction_GetDeltaZ(direction), nullptr);
}

u32 TornWorld_GetBoulderHoleAt(MapObject *boulder, s32 *value)
{
    return TornWorld_FindBoulderHole(CurrentMapId(boulder), boulder->x, boulder->z, value);
}

u32 TornWorld_IsOnBoulderHole(MapObject *boulder)
{
    return TornWorld_GetBoulderHoleAt(boulder, nullptr);
}

// The boulder's x and z must already be on the hole's tile. Returns null if there is no system,
// boulder, hole or memory.
TornWorldBoulderDrop *TornWorld_StartBoulderDrop(FieldSystem *fieldSystem, FieldTask *pushTask, MapObject *boulder)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    s32 value = 0;
    if (system == nullptr || boulder == nullptr || !TornWorld_GetBoulderHoleAt(boulder, &value)) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *drop = static_cast<TornWorldBoulderDrop *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(TornWorldBoulderDrop)));
    if (drop == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Zeroing also starts the drop at step 0 with no frames counted.
    std::memset(drop, 0, sizeof *drop);
    drop->system = system;
    drop->fieldSystem = fieldSystem;
    drop->pushTask = pushTask;
    drop->boulder = boulder;
    drop->holeValue = value;
    drop->kind = KindOf(system, value);
    return drop;
}

// Call once per frame until it returns 1; the drop is freed by then and must not be passed in
// again. A null drop counts as finished.
u32 TornWorld_RunBoulderDrop(TornWorldBoulderDrop *drop)
{
    if (drop == nullptr) {
        return 1;
    }
    const DropKind &kind = kKinds[drop->kind];
    // A step past the kind's last ends the drop rather than reading on.
    const u32 done = drop->step < kind.count ? kind.steps[drop->step](drop) : 1;
    if (done == 0) {
        return 0;
    }
    Heap_Free(drop);
    return 1;
}
