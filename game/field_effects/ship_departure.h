#pragma once
// The ship leaving the harbour: its record and the per-frame movement of
// the ship prop and the camera target that follows it. Kinds: 0 sails
// towards +z, 1 towards -x, 2 towards +x, 3 towards -z. Distances and
// speeds are 20.12 fixed point; the speed starts at 0.25 and rises once,
// to 1.25 a frame, after 24 frames.
//
// Sources: ship_departure.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct MapProp;

inline constexpr u32 SHIP_SCENE_PARAMS_SIZE = 72;
inline constexpr s32 SHIP_START_SPEED = FX_ONE / 4;
inline constexpr s32 SHIP_NO_STOP_DISTANCE = -1;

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
    u8 sceneParams[SHIP_SCENE_PARAMS_SIZE];
    s32 speed;
};

// One frame of sailing; 1 once the travel distance is covered. A kind
// above 3 moves nothing and reports done (asserting).
u32 ShipDeparture_MoveShip(ShipDeparture *ship);
// One frame of the camera's sideways shift (kind 2: z by 0.5 up to 3.0;
// kind 3: x by 1.0 up to 2.0); other kinds assert and shift nothing.
void ShipDeparture_ShiftCamera(ShipDeparture *ship);
