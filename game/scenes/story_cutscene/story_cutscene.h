#pragma once
// The story cutscene: three 3D scenes played without input on one shared
// frame (archive 172's models and pictures, a camera, sub-screen sprites,
// a one-window message box), started by the field as its child process
// with the 24-byte StoryCutsceneArgs. It ends after the third scene with
// the top-screen setting back at 0 and heap 111 gone.
//
// The first scene's motion blur is the display capture loop of the
// overworld's effects, reached through hooks the port registers at
// start-up; without them the scene plays with no trail.
//
// Sources: story_cutscene_frame.cpp (the application and frame),
// story_cutscene_objects.cpp, story_cutscene_effects.cpp,
// story_cutscene_scene1.cpp, story_cutscene_scene2.cpp, story_cutscene_scene3.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 STORY_CUTSCENE_HEAP = 111;
inline constexpr u32 STORY_CUTSCENE_HEAP_SIZE = 0xC0000;
inline constexpr u32 STORY_CUTSCENE_ARCHIVE = 172;
inline constexpr u32 STORY_CUTSCENE_SUB_ARCHIVE = 12;
inline constexpr u32 STORY_CUTSCENE_BANK = 234;

extern const ProcessTemplate StoryCutsceneApp;

// The eleven capture parameters, in order.
struct MotionBlurParams {
    s32 displayMode;
    s32 bgMode;
    s32 bg0Is3d;
    s32 size;
    s32 source;
    s32 sourceA;
    s32 sourceB;
    s32 destination;
    s32 weightA;
    s32 weightB;
    s32 heapId;
};

struct StoryCutsceneBlurHooks {
    void *(*start)(const MotionBlurParams *params);
    // Ends the blur, sets the graphics mode and clears *handle.
    void (*stop)(void **handle, u32 displayMode, u32 bgMode, u32 bg0Is3d);
};

// Null removes them.
void StoryCutscene_RegisterMotionBlur(const StoryCutsceneBlurHooks *hooks);

// For tests and tools: the sounds and messages the cutscene asked for
// since it began (the first 160), with the application's frame number (0 =
// the frame of its first main step).
enum StoryCutsceneSoundKind : u8 {
    CUTSCENE_SOUND_EFFECT,
    CUTSCENE_SOUND_CRY,
    CUTSCENE_SOUND_PITCH,
    CUTSCENE_SOUND_MUSIC,
    CUTSCENE_SOUND_MESSAGE, // id: the entry printed
};

struct StoryCutsceneSound {
    StoryCutsceneSoundKind kind;
    u32 id;      // effect, species or music
    s32 pan;
    s32 value;   // a cry's volume, a pitch
    s32 variant; // a cry's
    s32 frame;
};

inline constexpr u32 STORY_CUTSCENE_SOUND_LOG_SIZE = 160;

struct StoryCutsceneSoundLog {
    u32 count;
    StoryCutsceneSound sounds[STORY_CUTSCENE_SOUND_LOG_SIZE];
};

const StoryCutsceneSoundLog *StoryCutscene_GetSoundLog();
