#pragma once
// Short scenes that script command 525 plays on the running map, each a map
// task: the flash scene (a model of archive 172 with a picture on main
// layer 2 pulsing over the 3D view), the ring emitter, the camera set-ups
// and the creature flight. The control keeps one handle, the scene last
// started; it is cleared when that scene goes, so actions on no scene do
// nothing (the polls 1 and 6 then answer 1 so a waiting script ends).
// Also the display helpers the scenes share.
//
// Bounds: actions above 9 are reported and answer 0. Archive members
// missing leave the model empty (nothing drawn, its animations ended).
// The flash scene ignores the direction pad.
//
// Sources: field_scenes.cpp, field_scene_rings.cpp, field_scene_flight.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct FieldMapTask;
struct FieldMapTaskTemplate;
struct FieldSystem;
struct MapObject;

inline constexpr u32 ARCHIVE_ID_SCENE_GRAPHICS = 172;
inline constexpr u32 FIELD_SCENE_FLASH_DONE = 11;
inline constexpr u32 FIELD_SCENE_FLIGHT_ENDING = 3;
inline constexpr u32 FIELD_SCENE_FLIGHT_DONE = 6;
inline constexpr u32 FIELD_SCENE_FLASH_BLEND_STEPS = 12;

enum FieldSceneAction : u32 {
    FIELD_SCENE_START_FLASH = 0,
    FIELD_SCENE_END_FLASH = 1,
    FIELD_SCENE_START_RINGS = 2,
    FIELD_SCENE_REMOVE = 3,
    FIELD_SCENE_START_FLIGHT = 4,
    FIELD_SCENE_END_FLIGHT_EARLY = 5,
    FIELD_SCENE_END_FLIGHT = 6,
    FIELD_SCENE_START_CAMERA_0 = 7,
    FIELD_SCENE_START_CAMERA_1 = 8,
    FIELD_SCENE_START_CAMERA_2 = 9,
};

// Script command 525's service: the action's result (see FieldSceneAction).
u16 FieldScene_Control(FieldSystem *fieldSystem, u32 action);
// The scene last started and still there, or null.
FieldMapTask *FieldScene_GetCurrent();
// The first word of a scene's work.
u32 FieldScene_GetPhase(FieldMapTask *task);

void FieldScene_SetBlendWeights(u32 a, u32 b);
void FieldScene_SetBlend(u32 firstPlanes, u32 secondPlanes, u32 a, u32 b);
void FieldScene_SetBrightness(s32 level);
void FieldScene_LoadIdentity();
void FieldScene_PushMatrix();
void FieldScene_PopMatrix(u32 count);

struct FlashObject {
    u32 state;
    FieldSystem *fieldSystem;
    MapObject *tracked;
    Model3DObject object;
    Model3DResource model;
    Model3DAnim anims[2];
    u32 weightA;
    u32 weightB;
    Allocator allocator;
};

struct FlashSceneWork {
    u32 phase;
    u32 blendStep;
    u32 counter;
    FlashObject *flash;
};

// One move of both weights towards step k's targets (the odd row when odd
// is set); 1 when neither had to move. Writes both to the register image.
u32 FieldScene_StepBlend(FlashObject *flash, u32 odd, u32 k);

// The other scenes, each as its map-task template.
extern const FieldMapTaskTemplate FieldScene_RingEmitterTemplate;
extern const FieldMapTaskTemplate FieldScene_FlightTemplate;
extern const FieldMapTaskTemplate FieldScene_CameraSetUpTemplates[3];
// Every scene's delete calls this, so the control's handle never dangles.
void FieldScene_ForgetTask(FieldMapTask *task);
