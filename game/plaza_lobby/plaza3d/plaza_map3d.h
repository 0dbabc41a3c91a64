#pragma once
// The plaza's 3D map: the scene of the room's layout and variant (two
// animated map models, one 3D object for every marked cell of the plaza
// floor, nine rides parked off the floor) and the behaviour of its objects:
// touch objects that spin when checked, the three attraction booths and
// their counters, the gates, the show objects lit by the ambience and the
// reaction lists of kinds 13, 14 and 16.
//
// Bounds: at most 128 placed objects (a surplus marked cell gets none) and
// 24 entries per reaction list (a surplus entry is not listed); ride,
// seat, attraction and gate-mode arguments outside their range are
// reported and change nothing (getters give 0). Missing resources of the
// scene are simply not drawn. Positions, offsets and speeds are 20.12.
//
// Main thread. Sources: plaza_map3d.cpp, plaza_scene3d.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct PlazaMap;
struct PlazaMap3D;
struct PlazaObject3D;
struct PlazaScene3D;

inline constexpr u32 PLAZA_MAP3D_RIDE_COUNT = 9;
inline constexpr u32 PLAZA_MAP3D_SEAT_COUNT = 3;
inline constexpr u32 PLAZA_MAP3D_ATTRACTION_COUNT = 3;

enum PlazaGateMode : u32 {
    PLAZA_GATE_CLOSE = 0, // hold closed
    PLAZA_GATE_OPEN = 1, // play the opening, then loop open
    PLAZA_GATE_SHUT = 2, // play the opening backward, then hold closed
    PLAZA_GATE_OPENED = 3, // loop open at once
};

// layout and variant 0-4 (others are taken as 0); files go on the work heap.
PlazaMap3D *PlazaMap3D_Create(u32 layout, u32 variant, const PlazaMap *gridMap, u32 heapId, u32 workHeapId);
void PlazaMap3D_Delete(PlazaMap3D *map);
void PlazaMap3D_Update(PlazaMap3D *map);
void PlazaMap3D_Draw(PlazaMap3D *map);
void PlazaMap3D_VBlank(PlazaMap3D *map);

// Rides 0-8. The base is (x, 0, 40.0); the ride stands at base + offset.
void PlazaMap3D_SetRideBase(PlazaMap3D *map, u32 ride, s32 x);
void PlazaMap3D_SetRideOffset(PlazaMap3D *map, u32 ride, const FixedVec3 *offset);
// The ride's position plus the seat's (x, z) offset, y always 40.0.
void PlazaMap3D_GetRideSeatPos(const PlazaMap3D *map, u32 ride, u32 seat, FixedVec3 *position);
// 1 when started, 0 when already running.
u32 PlazaMap3D_StartRideAnimA(PlazaMap3D *map, u32 ride);
u32 PlazaMap3D_StartRideAnimB(PlazaMap3D *map, u32 ride);
u32 PlazaMap3D_IsRideAnimAPlaying(const PlazaMap3D *map, u32 ride);
u32 PlazaMap3D_IsRideAnimBPlaying(const PlazaMap3D *map, u32 ride);
void PlazaMap3D_SetRideVisible(PlazaMap3D *map, u32 ride, u32 visible);
void PlazaMap3D_SetRideTilt(PlazaMap3D *map, u32 ride, u16 angle);
u32 PlazaMap3D_GetRideCount(const PlazaMap3D *map);

// The finale's extra map animation (map animation 4), when present.
void PlazaMap3D_StartFinaleAnim(PlazaMap3D *map);
void PlazaMap3D_StopFinaleAnim(PlazaMap3D *map);

// The player checked the cell (column, row): the touch objects on the
// cells (column - 1, row - 1) and (column, row - 1) spin.
void PlazaMap3D_TouchObjectsAt(PlazaMap3D *map, u32 column, u32 row);

// The show objects (kind 15) and the lights of the touch objects.
void PlazaMap3D_SetKind15Active(PlazaMap3D *map, u32 on);
void PlazaMap3D_LightKind1to4(PlazaMap3D *map);

void PlazaMap3D_SetGateState(PlazaMap3D *map, u32 mode);
// 0 closed, 1 open.
u32 PlazaMap3D_GetGateState(const PlazaMap3D *map);

// 0 when index is beyond the kind-13 list, else 1.
u32 PlazaMap3D_StartKind13(PlazaMap3D *map, u32 index, u32 on, s32 speed);
void PlazaMap3D_StartKind13All(PlazaMap3D *map, u32 on, s32 speed);
void PlazaMap3D_StartKind14All(PlazaMap3D *map, s32 speed);
void PlazaMap3D_StartKind16All(PlazaMap3D *map, s32 speed);

// Each frame for attraction 0-2: the booth loops while its minigame is
// recruiting or closed, the counter shows the joined count (blinking while
// recruiting).
void PlazaMap3D_UpdateAttraction(PlazaMap3D *map, u32 attraction, u32 joined, u32 recruiting, u32 closed,
    u32 event15);

// Readers for the room's other parts and for checks: the placed objects in
// creation order, the scene, booth and counter n (null when the floor has
// none), the state (0-4) of entry index of the kind-13, 14 or 16 list and
// the fill of the lists of kinds 13-16.
u32 PlazaMap3D_GetObjectCount(const PlazaMap3D *map);
PlazaObject3D *PlazaMap3D_GetObject(PlazaMap3D *map, u32 index);
PlazaScene3D *PlazaMap3D_GetScene(PlazaMap3D *map);
PlazaObject3D *PlazaMap3D_GetBooth(PlazaMap3D *map, u32 attraction);
PlazaObject3D *PlazaMap3D_GetCounter(PlazaMap3D *map, u32 attraction);
u32 PlazaMap3D_GetReactionState(const PlazaMap3D *map, u32 kind, u32 index);
u32 PlazaMap3D_GetListCount(const PlazaMap3D *map, u32 kind);
