#pragma once
// What the plaza's ambience and procession call outside the timetable: the
// 3D map's lights, gates, show objects and rides, and the sound effects
// and cries. The table defaults to the real operations; tests put a
// recording table in its place (null restores the real one).
//
// Main thread. Sources: timetable_calls.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct PlazaMap3D;

struct TimetableCalls {
    void (*setRideBase)(PlazaMap3D *map, u32 ride, s32 x);
    void (*setRideOffset)(PlazaMap3D *map, u32 ride, const FixedVec3 *offset);
    void (*setRideTilt)(PlazaMap3D *map, u32 ride, u16 angle);
    void (*setRideVisible)(PlazaMap3D *map, u32 ride, u32 visible);
    void (*getRideSeatPos)(const PlazaMap3D *map, u32 ride, u32 seat, FixedVec3 *position);
    u32 (*startRideAnimA)(PlazaMap3D *map, u32 ride);
    u32 (*startRideAnimB)(PlazaMap3D *map, u32 ride);
    u32 (*isRideAnimAPlaying)(const PlazaMap3D *map, u32 ride);
    u32 (*isRideAnimBPlaying)(const PlazaMap3D *map, u32 ride);
    void (*startFinaleAnim)(PlazaMap3D *map);
    void (*stopFinaleAnim)(PlazaMap3D *map);
    void (*setKind15Active)(PlazaMap3D *map, u32 on);
    void (*lightKind1to4)(PlazaMap3D *map);
    void (*setGateState)(PlazaMap3D *map, u32 mode);
    u32 (*getGateState)(const PlazaMap3D *map);
    u32 (*startKind13)(PlazaMap3D *map, u32 index, u32 on, s32 speed);
    void (*startKind13All)(PlazaMap3D *map, u32 on, s32 speed);
    void (*startKind14All)(PlazaMap3D *map, s32 speed);
    void (*startKind16All)(PlazaMap3D *map, s32 speed);
    s32 (*playEffect)(u32 effect);
    s32 (*playEffectOnPlayer)(u32 effect, u32 player);
    void (*stopEffect)(u32 effect, s32 fadeFrames);
    s32 (*playCry)(u32 creature, u32 form);
};

const TimetableCalls *TimetableCalls_Get();
void TimetableCalls_SetForTests(const TimetableCalls *calls);
