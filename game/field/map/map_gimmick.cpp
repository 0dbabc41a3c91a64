/*
 * Sends the field's setup, teardown, terrain and event questions to the code of the one gimmick
 * kind stored in the save. The kind is read again on each call, so changing the stored kind
 * between setup and teardown also changes which teardown runs. HooksOf picks the table for setup,
 * teardown and terrain, and MapGimmick_GetEventHooks picks the one for events; both prefer a table
 * handed over through the setters to the kind's own. Map 67 is handled apart from this, by map id
 * instead of stored kind, with a test that can be replaced too.
 */
#include "game/field/map/map_gimmick.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/gimmicks/clock_room.h"
#include "game/field_events/gimmicks/daily_objects.h"
#include "game/field_events/gimmicks/level_switches.h"
#include "game/field_events/gimmicks/lift_gimmick.h"
#include "game/field_events/gimmicks/lift_platforms.h"
#include "game/field_events/gimmicks/prop_lift.h"
#include "game/field_events/gimmicks/random_exit.h"
#include "game/field_events/gimmicks/sliding_blocks.h"
#include "game/field_events/gimmicks/turning_props.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/field_events/torn_world/torn_world_hooks.h"
#include "game/system/records/misc_data.h"

namespace {

// HooksOf tests these bits before it looks at any table, so a handed-over table cannot add a hook
// to a kind whose bit is clear. Kind 6 has only kSetup, so a teardown handed over for it is not
// reached.
enum HookBits : u8 {
    kSetup = 0x1,
    kTeardown = 0x2,
    kTerrain = 0x4,
};

// Which kinds have which hook.
const u8 kHookTable[MAP_GIMMICK_KIND_COUNT] = {
    0,
    kSetup | kTerrain,
    kSetup | kTeardown,
    kSetup | kTeardown | kTerrain,
    kSetup | kTeardown | kTerrain,
    kSetup | kTeardown | kTerrain,
    kSetup,
    kSetup,
    kSetup | kTeardown | kTerrain,
    kSetup | kTeardown | kTerrain,
    kSetup | kTeardown | kTerrain,
};

void SetupStandIn(FieldSystem *)
{
}

void TeardownStandIn(FieldSystem *)
{
}

int TerrainStandIn(FieldSystem *, s32, s32, s32, int *)
{
    return 0;
}

const MapGimmickHooks kStandIns = { SetupStandIn, TeardownStandIn, TerrainStandIn };
const MapGimmickHooks kLevelSwitches = { LevelSwitches_Setup, nullptr, LevelSwitches_CheckCollision };
void SetUpTurningProps(FieldSystem *fieldSystem)
{
    TurningProps_Setup(fieldSystem);
}
const MapGimmickHooks kTurningProps = { SetUpTurningProps, TurningProps_Teardown, TurningProps_CheckCollision };
const MapGimmickHooks kRandomExit = { RandomExit_Setup, RandomExit_Teardown, nullptr };
// RandomExit_FilterWarp takes the direction by address, while the hook entry returns it by value.
// The parameter is this function's own copy, so the caller's variable stays as it was and the
// copy's final value is the answer.
s32 FilterRandomExitWarp(FieldSystem *fieldSystem, s32 doorX, s32 doorZ, s32 direction)
{
    RandomExit_FilterWarp(fieldSystem, doorX, doorZ, &direction);
    return direction;
}
// Entries are matched to MapGimmickEventHooks by position. Neighbours such as sight and step, or
// stepEnded and push, share a signature, so a swapped pair would still compile but be asked at the
// wrong event.
const MapGimmickEventHooks kRandomExitEvents = { RandomExit_CheckAmbush, nullptr, nullptr, nullptr, nullptr, nullptr,
    FilterRandomExitWarp };
const MapGimmickHooks kLiftPlatforms = { LiftPlatforms_Setup, LiftPlatforms_Teardown, LiftPlatforms_CheckCollision };
const MapGimmickEventHooks kLiftPlatformEvents = { nullptr, LiftPlatforms_CheckStep, nullptr, nullptr, nullptr,
    nullptr, nullptr };
const MapGimmickHooks kSlidingBlocks = { SlidingBlocks_Setup, SlidingBlocks_Teardown, SlidingBlocks_CheckCollision };
// The push entry passes a direction that SlidingBlocks_CheckPush does not take, so this adapter
// drops it.
int PushSlidingBlock(FieldSystem *fieldSystem, s32)
{
    return SlidingBlocks_CheckPush(fieldSystem);
}
const MapGimmickEventHooks kSlidingBlockEvents = { nullptr, nullptr, nullptr, PushSlidingBlock, nullptr, nullptr,
    nullptr };
const MapGimmickHooks kPropLift = { PropLift_Setup, nullptr, nullptr };
const MapGimmickHooks kClockRoom = { ClockRoom_Setup, ClockRoom_Teardown, ClockRoom_CheckCollision };
const MapGimmickHooks kTornWorld = { TornWorld_Init, TornWorld_Exit, TornWorld_CheckCollision };
// The held-direction check's answer is not used by the field.
const MapGimmickEventHooks kTornWorldEvents = { nullptr,
    [](FieldSystem *fieldSystem) { return static_cast<int>(TornWorld_CheckStepEvents(fieldSystem)); },
    [](FieldSystem *fieldSystem, s32 direction) {
        return static_cast<int>(TornWorld_CheckBumpEvents(fieldSystem, direction));
    },
    [](FieldSystem *fieldSystem, s32 direction) {
        return static_cast<int>(TornWorld_CheckHeldDirectionEvents(fieldSystem, direction));
    },
    nullptr, [](FieldSystem *fieldSystem) { return static_cast<int>(TornWorld_AllowsMoveEvents(fieldSystem)); },
    nullptr };
const MapGimmickHooks kLift = { LiftGimmick_Setup, nullptr, nullptr };
const MapGimmickHooks kDailyObjects = { DailyObjectGimmick_Setup, DailyObjectGimmick_Teardown,
    DailyObjectGimmick_IsBlocked };
const MapGimmickEventHooks kDailyObjectEvents = { nullptr, nullptr, nullptr, nullptr, DailyObjectGimmick_TryInteract,
    nullptr, nullptr };

// Each kind's own hooks; null rows are the kinds still standing in.
const MapGimmickHooks *const kOwnHooks[MAP_GIMMICK_KIND_COUNT] = {
    nullptr,
    &kLevelSwitches,
    &kRandomExit,
    &kLiftPlatforms,
    &kSlidingBlocks,
    &kTurningProps,
    &kPropLift,
    &kLift,
    &kClockRoom,
    &kTornWorld,
    &kDailyObjects,
};
// Indexed by kind, like kOwnHooks. No bit table stands in front of this one, so event hooks handed
// over for a kind with a null row, even kind 0, take effect.
const MapGimmickEventHooks *const kOwnEventHooks[MAP_GIMMICK_KIND_COUNT] = {
    nullptr,
    nullptr,
    &kRandomExitEvents,
    &kLiftPlatformEvents,
    &kSlidingBlockEvents,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &kTornWorldEvents,
    &kDailyObjectEvents,
};
// All entries are null. Handing out its address lets callers test single entries without testing
// the table pointer first.
const MapGimmickEventHooks kNoEventHooks {};

// Null until a setter is called, since statics start zeroed. Only pointers are kept, so a
// handed-over table must stay alive until it is replaced or cleared with null.
const MapGimmickHooks *sHooks[MAP_GIMMICK_KIND_COUNT];
const MapGimmickEventHooks *sEventHooks[MAP_GIMMICK_KIND_COUNT];
SpecialMapTest sSpecialMapTest;

// A handed-over table replaces the kind's own as a whole: a null entry in it does not fall back to
// the kind's own function. Kind 0 has no bits and gives null.
const MapGimmickHooks *HooksOf(u32 kind, u8 bit)
{
    // The range test must stay first, because the kind indexes kHookTable right after it.
    if (kind >= MAP_GIMMICK_KIND_COUNT || (kHookTable[kind] & bit) == 0) {
        return nullptr;
    }
    if (sHooks[kind] != nullptr) {
        return sHooks[kind];
    }
    return kOwnHooks[kind] != nullptr ? kOwnHooks[kind] : &kStandIns;
}

} // namespace

u32 FieldSystem_GetMapGimmickKind(const FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return MAP_GIMMICK_NONE;
    }
    return MapGimmickState_GetKind(SaveData_GetMapGimmickState(fieldSystem->saveData));
}

bool FieldSystem_HasSpecialState(const FieldSystem *fieldSystem, u32 kind)
{
    return FieldSystem_GetMapGimmickKind(fieldSystem) == kind;
}

u8 *FieldSystem_GetGimmickData(FieldSystem *fieldSystem, u32 kind)
{
    // The stored-kind test keeps one puzzle from reading another's bytes: asking for kind 3 while
    // kind 4 is stored gives null. It also covers a missing save, which reads as kind none and so
    // cannot equal the kind asked for; that is why saveData can be used below without its own
    // test.
    if (kind == MAP_GIMMICK_NONE || kind >= MAP_GIMMICK_KIND_COUNT
        || !FieldSystem_HasSpecialState(fieldSystem, kind)) {
        return nullptr;
    }
    return static_cast<u8 *>(MapGimmickState_GetData(SaveData_GetMapGimmickState(fieldSystem->saveData), kind));
}

int FieldSystem_IsGimmickMoveBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction)
{
    // The stored kind is not tested here. The signature fits SpecialMapTest, which lets this
    // function be the default for map 67 as well.
    return ClockRoom_IsMoveBlocked(fieldSystem, tileX, tileZ, direction);
}

void MapGimmick_SetHooks(u32 kind, const MapGimmickHooks *hooks)
{
    if (kind < MAP_GIMMICK_KIND_COUNT) {
        sHooks[kind] = hooks;
    }
}

void MapGimmick_SetEventHooks(u32 kind, const MapGimmickEventHooks *hooks)
{
    if (kind < MAP_GIMMICK_KIND_COUNT) {
        sEventHooks[kind] = hooks;
    }
}

void MapGimmick_SetSpecialMapTest(SpecialMapTest test)
{
    sSpecialMapTest = test;
}

const MapGimmickEventHooks *MapGimmick_GetEventHooks(const FieldSystem *fieldSystem)
{
    const u32 kind = FieldSystem_GetMapGimmickKind(fieldSystem);
    if (kind >= MAP_GIMMICK_KIND_COUNT) {
        return &kNoEventHooks;
    }
    if (sEventHooks[kind] != nullptr) {
        return sEventHooks[kind];
    }
    return kOwnEventHooks[kind] != nullptr ? kOwnEventHooks[kind] : &kNoEventHooks;
}

void MapGimmick_RunSetupHook(FieldSystem *fieldSystem)
{
    const MapGimmickHooks *hooks = HooksOf(FieldSystem_GetMapGimmickKind(fieldSystem), kSetup);
    // Both tests are needed: HooksOf gives null when the kind lacks the bit, and a table that is
    // found may still hold a null entry.
    if (hooks != nullptr && hooks->setup != nullptr) {
        hooks->setup(fieldSystem);
    }
}

void MapGimmick_RunTeardownHook(FieldSystem *fieldSystem)
{
    const MapGimmickHooks *hooks = HooksOf(FieldSystem_GetMapGimmickKind(fieldSystem), kTeardown);
    if (hooks != nullptr && hooks->teardown != nullptr) {
        hooks->teardown(fieldSystem);
    }
}

int MapGimmick_RunHeightHook(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked)
{
    const MapGimmickHooks *hooks = HooksOf(FieldSystem_GetMapGimmickKind(fieldSystem), kTerrain);
    // Returning 0 leaves the step undecided and *blocked unwritten, so a caller may rely on
    // *blocked only after a non-zero result.
    if (hooks == nullptr || hooks->terrain == nullptr) {
        return 0;
    }
    return hooks->terrain(fieldSystem, tileX, tileZ, height, blocked);
}

bool FieldSystem_IsSpecialMapBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32, s32 direction)
{
    // A missing location counts as being on another map. The fieldSystem pointer itself must not
    // be null here.
    if (fieldSystem->location == nullptr || fieldSystem->location->mapId != static_cast<s32>(MAP_GIMMICK_SPECIAL_MAP)) {
        return false;
    }
    // Chosen on each call, so setting the test back to null restores the default at once.
    const SpecialMapTest test = sSpecialMapTest != nullptr ? sSpecialMapTest : FieldSystem_IsGimmickMoveBlocked;
    return test(fieldSystem, tileX, tileZ, direction) != 0;
}
