#pragma once
// The alternate world's story moments: command lists run one at a time by
// the event runner inside a field task, the trigger tiles that start them,
// the layer transitions that carry the player along the chain of maps, and
// the extra map objects that lists and scripts add and remove. Main thread
// only.
#include "game/field_events/torn_world/torn_world.h"
#include "zul/types.h"

struct FieldTask;

enum TornWorldEventCommandKind : u32 {
    TORN_WORLD_CMD_MOVE_ACTION = 0,
    TORN_WORLD_CMD_SLIDE_PLATFORM = 1,
    TORN_WORLD_CMD_ADD_EXTRA_OBJECT = 2,
    TORN_WORLD_CMD_REMOVE_EXTRA_OBJECT = 3,
    TORN_WORLD_CMD_SURF_RISE = 4,
    TORN_WORLD_CMD_RUN_SCRIPT = 5,
    TORN_WORLD_CMD_SET_STORY_VAR = 6,
    TORN_WORLD_CMD_SHOW_FLYBY = 7,
    TORN_WORLD_CMD_SET_EVENT_FLAG = 8,
    TORN_WORLD_CMD_SET_PROGRESS_FLAG = 9,
    TORN_WORLD_CMD_SURF_DROP = 10,
    TORN_WORLD_CMD_REVEAL_FIGURE = 11,
    TORN_WORLD_CMD_RISE_AND_DIVE_A = 12,
    TORN_WORLD_CMD_RISE_AND_DIVE_B = 13,
    TORN_WORLD_CMD_RISE_AND_DIVE_C = 14,
    TORN_WORLD_CMD_SHOW_LAYER_OBJECTS = 15,
    TORN_WORLD_CMD_HIDE_LAYER_OBJECTS = 16,
    TORN_WORLD_CMD_CLEAR_PROGRESS_FLAG = 17,
    TORN_WORLD_CMD_END = 18,
};

// 0 waits for the next frame, 1 calls the step now set at once, 2 ends the
// command.
enum TornWorldStepResult : u32 {
    TORN_WORLD_STEP_WAIT = 0,
    TORN_WORLD_STEP_AGAIN = 1,
    TORN_WORLD_STEP_DONE = 2,
};
using TornWorldEventStep = u32 (*)(TornWorldSystem *system, FieldTask *task, u16 *step, const void *args);

// A kind's step functions, indexed by the step number it writes.
struct TornWorldEventSteps {
    const TornWorldEventStep *steps;
    u32 count;
};

// The long commands' steps, each built beside the scene it plays.
extern const TornWorldEventSteps kTornWorldSurfRiseSteps;
extern const TornWorldEventSteps kTornWorldSurfDropSteps;
extern const TornWorldEventSteps kTornWorldRevealFigureSteps;
extern const TornWorldEventSteps kTornWorldRiseAndDiveASteps;
extern const TornWorldEventSteps kTornWorldRiseAndDiveBSteps;
extern const TornWorldEventSteps kTornWorldRiseAndDiveCSteps;
extern const TornWorldEventSteps kTornWorldShowLayerObjectsSteps;
extern const TornWorldEventSteps kTornWorldHideLayerObjectsSteps;

// The two lists the move check starts: a surf drop on map 577, a surf rise
// on map 579.
extern const TornWorldEventCommand kTornWorldSurfDropList[];
extern const TornWorldEventCommand kTornWorldSurfRiseList[];

// The runner.
// Null without a field system, save data or object manager.
u16 *TornWorld_GetVarAddress(const TornWorldSystem *system, u16 id);
MapObject *TornWorld_FindObjectByLocalId(TornWorldSystem *system, u32 localId);

void TornWorld_ClearEventRunner(TornWorldSystem *system);
void TornWorld_SetEventCommands(TornWorldSystem *system, const TornWorldEventCommand *list);
void TornWorld_StartEventCommands(TornWorldSystem *system, const TornWorldEventCommand *list);
s32 TornWorld_RunEventTask(FieldTask *task);
// 1 when the list has ended.
u32 TornWorld_StepEventRunner(TornWorldSystem *system, FieldTask *task);
void *TornWorld_GetEventWork(TornWorldSystem *system);
// The work with its first n bytes zeroed; n is at most the work's size.
void *TornWorld_ClearEventWork(TornWorldSystem *system, u32 n);
// 1 when a trigger of the current map at the tile started its list.
u32 TornWorld_CheckEventTriggers(TornWorldSystem *system, s32 x, s32 y, s32 z);

// Layer transitions: kind 1 to the previous layer, 2 to the next; the
// platform (or null) is the one carrying the player.
void TornWorld_StartLayerTransition(TornWorldSystem *system, TornWorldPlatform *platform, u32 kind);
u32 TornWorld_IsLayerTransitionRunning(const TornWorldSystem *system);

// Extra map objects.
void TornWorld_CreateExtraObjects(TornWorldSystem *system);
void TornWorld_CreateExtraObjectsOfMap(TornWorldSystem *system, u32 mapId);
void TornWorld_RemoveExtraObjectsOfMap(TornWorldSystem *system, u32 mapId);
// The placed object, or null.
MapObject *TornWorld_AddExtraObject(TornWorldSystem *system, u32 mapId, u32 localId);
MapObject *TornWorld_AddExtraObjectById(FieldSystem *fieldSystem, u32 localId);
void TornWorld_RemoveExtraObjectById(FieldSystem *fieldSystem, u32 localId);
void TornWorld_RemoveExtraObject(TornWorldSystem *system, MapObject *object);
u32 TornWorld_IsExtraObject(const TornWorldSystem *system, const MapObject *object);

// The scenes' commands are built in torn_world_surf.cpp, torn_world_reveal.cpp
// (the figure and the pieces of map 582) and torn_world_dives.cpp.
//
// Surf crossings (torn_world_surf.cpp): the argument record of SurfDrop and
// SurfRise and the straight path the player, the mount and the camera
// follow. Each axis of the path stops when it reaches or passes its end
// (an axis that cannot get there counts as arrived), so a crossing always
// ends.
struct TornWorldJumpParams {
    u32 axis;           // of the end test: 0 x, 1 y, 2 z
    u16 layerDirection; // 1 the next layer, 0 the previous one
    s16 tileChange[3];  // tiles, applied at the end
    s16 endOffset[3];   // units
    s16 switchPoint[3]; // tiles
    s32 velocity[3];    // 20.12 units a frame
};
extern const TornWorldJumpParams kTornWorldSurfDropParams;
extern const TornWorldJumpParams kTornWorldSurfRiseParams;

enum TornWorldJumpFlag : u8 {
    TORN_WORLD_JUMP_SECOND_HALF = 0x01,
    TORN_WORLD_JUMP_NEXT_LAYER = 0x02,
    TORN_WORLD_JUMP_PULSING = 0x04,
    TORN_WORLD_JUMP_AXIS_SHIFT = 3, // bits 3-4
    TORN_WORLD_JUMP_ONE_TILE_GIVEN = 0x20,
};

// All values 20.12.
struct TornWorldJumpMotion {
    u8 flags;
    s32 velocity[3];
    s32 progress[3];
    s32 end[3];
    s32 switchPoint[3];
    s32 position[3]; // the start plus the progress
    s32 wobble[3];
    u32 pulseComponent;
    s32 pulseStep;
    s32 pulseMaximum;
};

enum TornWorldJumpResult : u32 {
    TORN_WORLD_JUMP_FIRST_HALF = 1,
    TORN_WORLD_JUMP_GLIDING = 0,
    TORN_WORLD_JUMP_ONE_TILE_LEFT = 2,
    TORN_WORLD_JUMP_ARRIVED = 3,
};

void TornWorld_InitJumpMotion(TornWorldJumpMotion *motion, const TornWorldJumpParams *params, const FixedVec3 *start);
// One frame: the first half answers 1 and starts the layer transition at the
// switch point; the second half answers 2 once, when the end is one tile or
// less away on the test axis, then 3 at the end, else 0. A null system only
// moves along the path.
u32 TornWorld_StepJumpMotion(TornWorldSystem *system, TornWorldJumpMotion *motion);
// The wobble component (0-2, another is refused) becomes 1.0 and swings
// between 1.0 and the maximum by the step.
void TornWorld_StartJumpPulse(TornWorldJumpMotion *motion, u32 component, s32 step, s32 maximum);

// The figure reveal (torn_world_reveal.cpp): the figure's 16 colours at a
// darkness (20.12, 16.0 black, 0 full colour; clamped to that range).
void TornWorld_ComputeRevealPalette(TornWorldSystem *system, s32 darkness);
// From the map process's draw step: while the reveal-transfer flag is set,
// queues the colours for the palette of the figure's texture (graphics 230).
void TornWorld_TransferRevealPalette(FieldSystem *fieldSystem);
