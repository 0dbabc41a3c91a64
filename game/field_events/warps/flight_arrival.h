#pragma once
// The flight arrival: after a flight's warp the screens fade in from white
// while the flying creature swoops down with the player's figure, the
// figure hops off, the creature flies off upwards, comes back from the upper
// right and shrinks away, and the player's map object shows again. A task on
// the main list beside the field, drawn from archive 97 through a small
// sprite resource set of its own; the camera distance moves in and back.
//
// Bounds: the pool holds FLIGHT_ARRIVAL_POOL_SIZE arrivals; a full pool
// starts none (null, reported). IsDone and End take null; End before done
// releases everything at once. A missing archive or member loads nothing of
// it (reported) and the arrival still runs to its end.
//
// Sources: flight_arrival.cpp.
#include "game/field_effects/scenes/field_cut_in.h"
#include "zul/types.h"

struct FieldSystem;
struct ObjectPool;
struct PoolObject;
struct SysTask;
struct SpriteResourceSet;

inline constexpr u32 FLIGHT_ARRIVAL_POOL_SIZE = 2;
inline constexpr u32 FLIGHT_ARRIVAL_PRIORITY = 133;

struct FlightArrival {
    u32 step;
    u32 done;
    u32 gender;
    FieldSystem *fieldSystem;
    SpriteResourceSet *resources;
    u32 drawing;
    FieldCutInSprite figure;
    FieldCutInSprite flyer;
    ObjectPool *pool;
    PoolObject *flyerObject;
    SysTask *task;
    SysTask *drawTask;
    u32 live;
    u32 frameCount;
    u32 shownFrame; // frame the map object was shown again, 0 before
};

FlightArrival *FlightArrival_Start(FieldSystem *fieldSystem, u32 gender);
bool FlightArrival_IsDone(const FlightArrival *arrival);
void FlightArrival_End(FlightArrival *arrival);
// The flying creature's list step and phase (0 without one).
u32 FlightArrival_GetFlyerStep(const FlightArrival *arrival);
u32 FlightArrival_GetFlyerPhase(const FlightArrival *arrival);
// Forgets every arrival (their tasks and heaps are taken to be reset too).
void FlightArrival_ResetAll();
