#pragma once
// The ship leaving the harbour: its record and the per-frame movement of
// the ship prop and the camera target that follows it. Kinds: 0 sails
// towards +z, 1 towards -x, 2 towards +x, 3 towards -z. Distances and
// speeds are 20.12 fixed point; the speed starts at 0.25 and rises once,
// to 1.25 a frame, after 24 frames.
//
// ShipDeparture_Start plays the whole departure as a child of the field's
// running task: kinds 2 and 3 sail a ship prop found near the player with
// the camera following it, other kinds go straight to the ship scene; then
// the map closes, the scene runs and the player arrives at the destination.
//
// Sources: ship_departure.cpp, ship_departure_task.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MapProp;

inline constexpr u32 SHIP_SCENE_PARAMS_SIZE = 72;
inline constexpr s32 SHIP_START_SPEED = FX_ONE / 4;
inline constexpr s32 SHIP_NO_STOP_DISTANCE = -1;
inline constexpr u32 SHIP_DEPARTURE_HEAP = 11;
inline constexpr u32 SHIP_KIND3_PROP = 34;
inline constexpr u32 SHIP_KIND2_PROP = 538;
inline constexpr u32 SHIP_ANIM_PROPS[2] = { 31, 32 };
inline constexpr u8 SHIP_ANIM_SLOTS[2] = { 1, 2 };
inline constexpr u32 SHIP_SOUND_SCENE = 64;
inline constexpr u32 SHIP_SOUND_HORN = 1757;
inline constexpr u32 SHIP_SOUND_STOP = 1758;

struct ShipDeparture {
    u8 state;
    u8 kind;
    u8 stopped;
    u8 counter;
    u8 direction;
    u8 zero;
    s32 cameraShift;
    s32 travelDistance;
    s32 stopDistance; // SHIP_NO_STOP_DISTANCE: none
    s32 travelled;
    s32 map;
    s32 x;
    s32 z;
    FixedVec3 cameraTarget;
    MapProp *ship;
    u8 sceneParams[SHIP_SCENE_PARAMS_SIZE]; // the map's lighting
    s32 speed;
};

// One frame of sailing; 1 once the travel distance is covered. A kind
// above 3 moves nothing and reports done (asserting).
u32 ShipDeparture_MoveShip(ShipDeparture *ship);
// One frame of the camera's sideways shift (kind 2: z by 0.5 up to 3.0;
// kind 3: x by 1.0 up to 2.0); other kinds assert and shift nothing.
void ShipDeparture_ShiftCamera(ShipDeparture *ship);

// False (nothing started) without a running field task,
// or when the
// ship prop of kind 2 or 3 is not near the player (asserting).
bool ShipDeparture_Start(FieldSystem *fieldSystem, u8 kind, u8 direction, s32 map, s32 x, s32 z);
s32 ShipDeparture_Task(FieldTask *task);
// The ship scene of the kind (scene number = kind) as a child of the
// running task, which ends once no process runs. The block is the map's
// lighting, taken as the map closes; it is copied.
void ShipDeparture_StartScene(FieldTask *task, u8 kind, const u8 *params);
// Kind 3's prop animations (props 31 and 32 in animation slots 1 and 2).
void ShipDeparture_StartPropAnims(FieldSystem *fieldSystem);
