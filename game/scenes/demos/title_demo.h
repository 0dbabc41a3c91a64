#pragma once
// The title-graphics demo script command 800 starts (TitleDemo_ProcessTemplate,
// declared in script_scene_apps.h): one animated model seen from straight
// above while the camera's field of view narrows, one sound, no input. It
// fades in over 16 frames, runs 86, fades out over 20 and ends. Its data
// block, for tests.
//
// Sources: title_demo.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct Camera;
struct Process;
struct Render3DState;
struct SysTask;

inline constexpr u32 TITLE_DEMO_HEAP = 30;
inline constexpr u32 TITLE_DEMO_HEAP_SIZE = 0x50000;
inline constexpr u32 TITLE_DEMO_ARCHIVE = 48;
inline constexpr u32 TITLE_DEMO_MODEL_MEMBER = 16;
inline constexpr u32 TITLE_DEMO_ANIM_A_MEMBER = 18;
inline constexpr u32 TITLE_DEMO_ANIM_B_MEMBER = 17;
inline constexpr u32 TITLE_DEMO_SOUND = 1491;
inline constexpr s32 TITLE_DEMO_ZOOM_START = 15360;
inline constexpr s32 TITLE_DEMO_ZOOM_FLOOR = 4096;
inline constexpr u32 TITLE_DEMO_RUN_FRAMES = 86;

struct TitleDemoApp {
    Render3DState *render3d;
    Camera *camera;
    SysTask *drawTask;
    u32 steps;  // frames of state 1
    u32 frames; // the sound's counter
    Model3DObject object;
    Model3DAnim animA;
    Model3DAnim animB;
    Model3DResource model;
    s32 zoomStep;
    Allocator allocator;
};

s32 TitleDemo_Init(Process *process, u32 *state);
s32 TitleDemo_Main(Process *process, u32 *state);
s32 TitleDemo_Exit(Process *process, u32 *state);
