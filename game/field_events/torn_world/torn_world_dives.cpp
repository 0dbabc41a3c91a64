// The three creatures of map 579 that rise out of the void, move about and
// dive away, to be found again on map 580. Each is one command of the event
// runner; a creature that cannot be placed skips its scene but still ends
// it, so that its trigger does not fire again.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/sound/sound.h"

namespace {

constexpr s32 kOne = 4096;
constexpr u32 kRiseMap = 579;
constexpr u32 kDiveMap = 580;
constexpr s32 kRiseFast = 4 * kOne;
constexpr s32 kRiseSlow = 2 * kOne;
constexpr s32 kDriftEnd = -32 * kOne;
constexpr s32 kApproachFrom = 16 * kOne;
constexpr s32 kApproachTo = 32 * kOne;
constexpr s32 kFallGrowth = 512;
constexpr s32 kFallMax = 2 * kOne;
constexpr s32 kGoneBelow = 16 * kOne;
constexpr s32 kBobPhaseMax = 14;
constexpr u32 kBobCycles = 3;
constexpr s32 kBobOffsets[8] = { 0, kOne / 2, kOne, 2 * kOne, 4 * kOne, 6 * kOne, 7 * kOne, 8 * kOne };
constexpr s32 kNearTileZ = 67;

// Lives in the runner's shared work bytes, so it holds whatever an earlier command left until
// Appear clears it. offset is the shift of the sprite from where the creature stands, 4096 to the
// unit; the rise, drift, bob and dive change nothing else to move it.
struct DiveWork {
    MapObject *creature;
    FixedVec3 offset;
    s32 fallSpeed;
    s32 bobPhase;
    s32 bobDirection;
    u32 cycles;
    // Height at the end of the drift. The bob is added to this and not to the running offset, so
    // the height cannot creep from cycle to cycle.
    s32 base;
    SysTask *scripts[2]; // the creature's, the player's
};
static_assert(sizeof(DiveWork) <= TORN_WORLD_EVENT_WORK_SIZE);

struct DiveScene {
    u32 localId;
    u32 species;
    s32 slowFrom; // the rise slows from this height
    s32 riseEnd;
    u32 progressFlags[2]; // its trigger's, map 580's
    u32 nextLocalId;      // on map 580
};

// Flags 10, 11 and 12 are the ones the map 579 triggers want clear, so they must stay in step with
// kTriggers579. Local ids belong to a map: the creature that is 131 on map 579 is 132 on map 580.
constexpr DiveScene kDiveA = { 131, 480, 256 * kOne, 272 * kOne, { 10, 13 }, 132 };
constexpr DiveScene kDiveB = { 132, 482, 192 * kOne, 208 * kOne, { 11, 14 }, 133 };
constexpr DiveScene kDiveC = { 133, 481, 128 * kOne, 144 * kOne, { 12, 15 }, 131 };

using Cmd = MovementScriptCommand;
constexpr u16 kEnd = MOVEMENT_ACTION_END;

constexpr Cmd kScriptB[] = { { 66, 1 }, { 7, 1 }, { 7, 1 }, { 10, 1 }, { 6, 1 }, { 65, 1 }, { kEnd, 0 } };
constexpr Cmd kScriptC1[] = { { 66, 1 }, { 15, 2 }, { 16, 2 }, { 19, 2 }, { 17, 2 }, { 18, 2 }, { 16, 2 }, { 19, 2 },
    { 17, 2 }, { 18, 2 }, { 18, 2 }, { 14, 1 }, { 10, 1 }, { 66, 1 }, { 11, 2 }, { 7, 1 }, { 65, 1 }, { kEnd, 0 } };
constexpr Cmd kScriptC2[] = { { 66, 1 }, { 15, 2 }, { 16, 1 }, { 19, 2 }, { 17, 2 }, { 18, 2 }, { 16, 2 }, { 19, 2 },
    { 17, 2 }, { 18, 2 }, { 16, 1 }, { 18, 2 }, { 14, 1 }, { 10, 1 }, { 66, 1 }, { 11, 2 }, { 7, 1 }, { 65, 1 },
    { kEnd, 0 } };
constexpr Cmd kScriptPlayer[] = { { 66, 1 }, { 63, 2 }, { 2, 1 }, { 60, 3 }, { 0, 1 }, { 60, 3 }, { 3, 1 }, { 60, 3 },
    { 1, 1 }, { 60, 3 }, { 2, 1 }, { 60, 3 }, { 0, 1 }, { 60, 3 }, { 3, 1 }, { 60, 3 }, { 1, 1 }, { 60, 3 }, { 2, 1 },
    { kEnd, 0 } };

DiveWork *WorkOf(TornWorldSystem *system)
{
    return static_cast<DiveWork *>(TornWorld_GetEventWork(system));
}

template <size_t N>
SysTask *StartScript(MapObject *object, const Cmd (&commands)[N])
{
    // The end pointer comes from the array length, so it follows any change to a table. With no
    // object the result is null, which WaitForScripts counts as finished and EndScripts skips.
    return object != nullptr ? MovementScript_Start(object, commands, commands + N) : nullptr;
}

void EndScripts(DiveWork *work)
{
    for (SysTask *&script : work->scripts) {
        if (script != nullptr) {
            MovementScript_End(script);
            script = nullptr;
        }
    }
}

// Its trigger fires no more and map 580 shows the creature.
void Finish(const DiveScene &scene, TornWorldSystem *system)
{
    TornWorld_SetProgressFlag(system, scene.progressFlags[0]);
    TornWorld_SetProgressFlag(system, scene.progressFlags[1]);
    TornWorld_AddExtraObject(system, kDiveMap, scene.nextLocalId);
}

// The creature gone (never placed, or removed meanwhile): the rest of the
// scene is skipped.
bool Lost(const DiveWork *work)
{
    return work->creature == nullptr || !MapObject_HasStatus(work->creature, MAP_OBJECT_ACTIVE);
}

// The way out of a step when the creature is gone. Scripts still held are ended first, then the
// flags are set just as after a full scene, and DONE lets the runner pass to the next command
// whatever the current step was.
u32 Abandon(const DiveScene &scene, TornWorldSystem *system)
{
    EndScripts(WorkOf(system));
    Finish(scene, system);
    return TORN_WORLD_STEP_DONE;
}

void ApplyOffset(DiveWork *work)
{
    MapObject_SetSpriteOffset(work->creature, &work->offset);
}

u32 Appear(const DiveScene &scene, TornWorldSystem *system, u16 *step)
{
    // Zeroing starts the offset, fall speed, bob phase, cycle count and script slots from nothing;
    // only bobDirection needs another starting value.
    auto *work = static_cast<DiveWork *>(TornWorld_ClearEventWork(system, sizeof(DiveWork)));
    work->creature = TornWorld_AddExtraObject(system, kRiseMap, scene.localId);
    Sound_PlayCreatureCry(scene.species, 0);
    work->bobDirection = 1;
    if (Lost(work)) {
        return Abandon(scene, system);
    }
    *step = 1;
    return TORN_WORLD_STEP_WAIT;
}

// 1 once risen.
bool Rise(const DiveScene &scene, DiveWork *work)
{
    // Adds 4 units a frame below slowFrom and 2 from there on. For kDiveA that is 64 frames to
    // reach 256 and 8 more to reach 272, 72 in all.
    work->offset.y += work->offset.y < scene.slowFrom ? kRiseFast : kRiseSlow;
    ApplyOffset(work);
    return work->offset.y >= scene.riseEnd;
}

u32 Dive(const DiveScene &scene, TornWorldSystem *system)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(scene, system);
    }
    // Speed grows by 512 a frame up to 8192, so full speed comes in the 16th frame, 17 units down.
    // Starting from 144 units, the creature is then at 127 and drops below 16 in the 72nd frame,
    // when it is removed.
    work->fallSpeed = work->fallSpeed + kFallGrowth > kFallMax ? kFallMax : work->fallSpeed + kFallGrowth;
    work->offset.y -= work->fallSpeed;
    ApplyOffset(work);
    if (work->offset.y >= kGoneBelow) {
        return TORN_WORLD_STEP_WAIT;
    }
    TornWorld_RemoveExtraObject(system, work->creature);
    Finish(scene, system);
    return TORN_WORLD_STEP_DONE;
}

// Waits until neither held script is still running, then ends both. Step 3 is the dive in the two
// tables that use this function, and AGAIN starts it in the same frame.
u32 WaitForScripts(const DiveScene &scene, TornWorldSystem *system, u16 *step)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(scene, system);
    }
    for (SysTask *script : work->scripts) {
        if (script != nullptr && !MovementScript_IsDone(script)) {
            return TORN_WORLD_STEP_WAIT;
        }
    }
    EndScripts(work);
    *step = 3;
    return TORN_WORLD_STEP_AGAIN;
}

// The scene is a template argument because a step is a plain function pointer with a fixed
// signature, which has no place for it.
template <const DiveScene &scene>
u32 AppearStep(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    return Appear(scene, system, step);
}

template <const DiveScene &scene>
u32 DiveStep(TornWorldSystem *system, FieldTask *, u16 *, const void *)
{
    return Dive(scene, system);
}

template <const DiveScene &scene>
u32 WaitForScriptsStep(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    return WaitForScripts(scene, system, step);
}

u32 RiseA(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(kDiveA, system);
    }
    if (Rise(kDiveA, work)) {
        *step = 2;
    }
    return TORN_WORLD_STEP_WAIT;
}

u32 DriftA(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(kDiveA, system);
    }
    work->offset.z -= kOne;
    if (work->offset.z <= kDriftEnd) {
        work->base = work->offset.y;
        *step = 3;
    }
    ApplyOffset(work);
    return TORN_WORLD_STEP_WAIT;
}

s32 BobOffset(s32 phase)
{
    // Two phases share one table entry: phase 5 gives index 2, one unit up. The clamps keep the
    // index within 0 to 7 for any phase.
    const s32 index = phase < 0 ? 0 : (phase > 15 ? 7 : phase / 2);
    return kBobOffsets[index];
}

u32 BobA(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(kDiveA, system);
    }
    work->offset.y = work->base + BobOffset(work->bobPhase);
    work->bobPhase += work->bobDirection;
    // The phase climbs from 0 to 15 and comes back, 30 frames a cycle, so the three cycles take 90
    // frames.
    if (work->bobPhase > kBobPhaseMax) {
        work->bobDirection = -1;
    } else if (work->bobPhase <= 0) {
        work->bobDirection = 1;
        if (++work->cycles >= kBobCycles) {
            // Phase 0 adds nothing, so the creature leaves the bob at exactly the base height.
            work->offset.y = work->base + BobOffset(work->bobPhase);
            *step = 4;
        }
    }
    ApplyOffset(work);
    return TORN_WORLD_STEP_WAIT;
}

u32 ApproachA(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(kDiveA, system);
    }
    work->offset.z += kOne;
    // First true after 48 frames, when z has gone from -32 to 16 units. z then stays there while
    // the dive lowers y.
    if (work->offset.z >= kApproachFrom && work->offset.z < kApproachTo) {
        *step = 5;
    }
    ApplyOffset(work);
    return TORN_WORLD_STEP_WAIT;
}

u32 RiseB(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(kDiveB, system);
    }
    if (Rise(kDiveB, work)) {
        work->scripts[0] = StartScript(work->creature, kScriptB);
        *step = 2;
    }
    return TORN_WORLD_STEP_WAIT;
}

u32 RiseC(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    DiveWork *work = WorkOf(system);
    if (Lost(work)) {
        return Abandon(kDiveC, system);
    }
    if (Rise(kDiveC, work)) {
        s32 x, y, z;
        TornWorld_GetPlayerTile(system, &x, &y, &z);
        // The trigger of this scene covers the tiles at z 67 and 68, so the player may stand on
        // either, and the creature's script is picked to match. The player's script starts in the
        // same frame, and the next step waits for both.
        work->scripts[0] = z == kNearTileZ ? StartScript(work->creature, kScriptC1)
                                           : StartScript(work->creature, kScriptC2);
        work->scripts[1] = StartScript(TornWorld_GetPlayerObject(system), kScriptPlayer);
        *step = 2;
    }
    return TORN_WORLD_STEP_WAIT;
}

// The position in each array is the step number that the functions above write to *step, so
// inserting or moving an entry means changing those numbers too.
constexpr TornWorldEventStep kStepsA[] = { AppearStep<kDiveA>, RiseA, DriftA, BobA, ApproachA, DiveStep<kDiveA> };
constexpr TornWorldEventStep kStepsB[] = { AppearStep<kDiveB>, RiseB, WaitForScriptsStep<kDiveB>, DiveStep<kDiveB> };
constexpr TornWorldEventStep kStepsC[] = { AppearStep<kDiveC>, RiseC, WaitForScriptsStep<kDiveC>, DiveStep<kDiveC> };

} // namespace

// The count lets the runner finish the command instead of reading past the array when a step
// number is too high.
const TornWorldEventSteps kTornWorldRiseAndDiveASteps = { kStepsA, sizeof(kStepsA) / sizeof(kStepsA[0]) };
const TornWorldEventSteps kTornWorldRiseAndDiveBSteps = { kStepsB, sizeof(kStepsB) / sizeof(kStepsB[0]) };
const TornWorldEventSteps kTornWorldRiseAndDiveCSteps = { kStepsC, sizeof(kStepsC) / sizeof(kStepsC[0]) };
