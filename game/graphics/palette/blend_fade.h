#pragma once
// Blend fades: the colour-effect brightness of chosen layers of the main
// and/or sub screen moved from a start to an end level over a number of
// frames (positive brightens, negative darkens, up to 16). One fade per
// screen; the main loop steps both once per frame.
#include "zul/types.h"

// Screen bits of the fade calls.
enum BlendFadeScreens : u32 {
    BLEND_FADE_MAIN = 1,
    BLEND_FADE_SUB = 2,
    BLEND_FADE_BOTH = 3,
};

// Called at boot: neither fade runs.
void BlendFade_Init();
// Frames (low 8 bits) 0 changes nothing. Otherwise each screen of the mask
// gets the start level at once and its fade starts (a running one is
// reported and restarted).
void BlendFade_Start(u32 frames, s32 endLevel, s32 startLevel, u32 planes, u32 screens);
// The level at once, then the screens' fades stopped.
void BlendFade_SetLevel(s32 level, u32 planes, u32 screens);
// The screens' fades end; the effect registers keep their values.
void BlendFade_Stop(u32 screens);
// Once per game frame after the V-blank wait.
void BlendFade_Update();
// 1: the main fade has ended; 2: the sub fade; 3: both. Other values false.
bool BlendFade_IsDone(u32 which);
