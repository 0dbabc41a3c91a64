#pragma once
// The egg hatch application and the record it shares with the field's
// hatch flow. The hatching scene (the egg's wobble, the crack, the creature
// appearing) is not built yet: EggHatchScene_Step stands in for it with a
// fixed number of frames per sequence, then asks the nickname question of
// bank 357 (entry 1 in a message box, entries 2 and 3 as the choices, B
// choosing the second). Without that bank, the frames or the fonts the
// answer comes from EggHatchScene_SetStandInAnswer (no by default). The
// story-cutscene subsystem replaces the step with the scene.
//
// Sources: egg_hatch_scene.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct CreatureRecord;
struct NamingScreenArgs;
struct String;
struct Window;
struct Options;
struct TrainerInfo;

inline constexpr u32 EGG_HATCH_HEAP = 71;
inline constexpr u32 EGG_HATCH_SECOND_SEQUENCE_KIND = 490;
inline constexpr u32 EGG_HATCH_FRAMES = 60;
inline constexpr u32 EGG_HATCH_SECOND_FRAMES = 90;
inline constexpr u32 EGG_HATCH_TEXT_BANK = 357;

struct EggHatchTask {
    u32 state;
    u32 nicknameAnswer; // 1: the player chose to give a nickname
    NamingScreenArgs *namingArgs;
    CreatureRecord *creature;
    Options *options;
    TrainerInfo *trainerInfo;
    u16 mapMusic;
};

struct EggHatchApp {
    EggHatchTask *task;
    u32 state;
    u32 sequence;   // 1, or 2 for the kind that plays the second sequence
    u32 frames;     // of the sequence
    // The nickname question: 0 the frames, 1 printing, 2 asking.
    u32 question;
    BgConfig *bgConfig;
    Window *windows; // the message box and the choices
    ChoiceMenu *menu;
    String *text;    // read by the printer until it ends
    u8 printer;
};

// One step of the hatching sequence; 0 when it has ended (the answer is
// written then).
u32 EggHatchScene_Step(EggHatchApp *app);
void EggHatchScene_SetStandInAnswer(u32 answer);
// The last run's sequence (1 or 2), for tests.
u32 EggHatchScene_LastSequence();

s32 EggHatchApp_Init(Process *process, u32 *state);
s32 EggHatchApp_Main(Process *process, u32 *state);
s32 EggHatchApp_Exit(Process *process, u32 *state);
extern const ProcessTemplate EggHatchAppTemplate;
