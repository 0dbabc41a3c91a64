#pragma once
// The feeding scene that the treat case's flow runs between choosing the
// creature and showing the treat's effect: the treat is thrown up and
// shrinks, the creature leans in and steps forward, cries (the dislike
// variant 11 for a disliked treat), steps back and hops three times
// (liked), shakes (disliked) or stands (neither), and a message names the
// reaction; A or B ends its wait, else it closes 90 frames later. It reads
// the creature and the treat copy and changes neither.
//
// The scene's motions run on the record below, which tests read while it
// runs; treat_demo_screen.h draws it (after a 4-frame settle and a wipe in,
// before a wipe out).
//
// Sources: treat_demo.cpp.
#include "zul/types.h"

inline constexpr u32 TREAT_DEMO_HEAP = 46;
inline constexpr u32 TREAT_DEMO_HEAP_SIZE = 0x10000;
inline constexpr u32 TREAT_DEMO_MESSAGE_FRAMES = 90;
inline constexpr u32 TREAT_DEMO_CRY_DISLIKED = 11;

struct TreatDemoScene {
    u32 step;
    u32 reaction;
    u32 species;
    u32 form;
    s32 cryVariant; // -1 before the cry
    s32 frame; // frame of the running motion
    bool treatShown;
    s32 treatX;
    s32 treatY;
    s32 treatScale; // 20.12
    s32 creatureScale; // 256 = 1.0
    s32 creatureX;
    s32 creatureY;
    s32 offsetX;
    s32 offsetY;
    u32 hops; // hops completed after stepping back
    u32 shakeFrames;
    u32 messageEntry; // the reaction's text
    u32 messageWait;
};

// The running scene, or null.
const TreatDemoScene *TreatDemo_GetRunning();
struct TreatDemoScreen;
// The running scene's screens, or null.
const TreatDemoScreen *TreatDemo_GetRunningScreen();
