#pragma once
// The plaza room's camera: a perspective camera orbiting its own target at
// a fixed distance and angle; following a person moves the target with the
// person's figure (8 units right of it and 32 ahead). It is the active
// camera from creation to deletion.
//
// Main thread. Sources: plaza_camera.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct PlazaCamera;
struct PlazaPerson;

inline constexpr s32 PLAZA_CAMERA_DISTANCE = 2'731'713;
inline constexpr u16 PLAZA_CAMERA_ANGLE_X = 0xD602;
inline constexpr u16 PLAZA_CAMERA_FOV = 1'473;
inline constexpr s32 PLAZA_CAMERA_NEAR = 614'400;
inline constexpr s32 PLAZA_CAMERA_FAR = 3'686'400;

// Null when the heap has no room.
PlazaCamera *PlazaCamera_Create(u32 heapId);
void PlazaCamera_Delete(PlazaCamera *camera);
void PlazaCamera_Update(PlazaCamera *camera);
void PlazaCamera_SetTarget(PlazaCamera *camera, s32 x, s32 y, s32 z);
void PlazaCamera_SetTargetFromModelPos(PlazaCamera *camera, s32 x, s32 y, s32 z);
void PlazaCamera_Follow(PlazaCamera *camera, PlazaPerson *person);
void PlazaCamera_StopFollow(PlazaCamera *camera);
FixedVec3 PlazaCamera_GetTarget(const PlazaCamera *camera);
