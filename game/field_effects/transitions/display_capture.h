#pragma once
// The display capture loop: the main screen shows a VRAM bank directly
// while every frame the composed picture is blended into that bank, so
// moving parts leave fading trails (the motion blur of two battle-start
// transitions and a field cutscene). The host stores the capture and
// display-mode images without composing them: it goes on showing the
// graphics it composes from the layers.
//
// Bounds: display modes 2, 6, 10 and 14 name banks A-D; others map and
// clear no bank. Without heap room Start returns null and nothing changes;
// End and MotionBlur_End take a null or empty holder as nothing. Main
// thread; the loop's task runs on the main list, its set-up at V-blank.
//
// Sources: display_capture.cpp.
#include "zul/types.h"

struct SysTask;

struct DisplayCaptureConfig {
    u32 displayMode;
    u32 bgMode;
    u32 bg0Mode;
    u32 size;
    u32 mode;
    u32 sourceA;
    u32 sourceB;
    u32 destination;
    u32 eva;
    u32 evb;
    u32 heapId;
};

struct DisplayCapture {
    u32 savedLcdcBanks;
    u32 displayMode;
    u32 bgMode;
    u32 bg0Mode;
    u32 size;
    u32 mode;
    u32 sourceA;
    u32 sourceB;
    u32 destination;
    u32 eva;
    u32 evb;
    u32 heapId;
    u32 started;
    SysTask *task;
    SysTask *setUpTask;  // until its V-blank has run
};

struct MotionBlur {
    DisplayCapture *capture;
};

inline constexpr u32 CAPTURE_TASK_PRIORITY = 5;
inline constexpr u32 CAPTURE_BANK_BYTES = 128 * 1024;

DisplayCapture *DisplayCapture_Start(const DisplayCaptureConfig *config);
// Sets the graphics mode, gives the banks back and clears *holder.
void DisplayCapture_End(DisplayCapture **holder, u32 displayMode, u32 bgMode, u32 bg0Mode);

// Hides main BG1-BG3 and blends into bank C with weights eva and evb;
// null (the layers still hidden) without heap 4 room.
MotionBlur *MotionBlur_Start(u32 eva, u32 evb);
// Graphics mode with BG0 in 3D, bank C back to the main BG, BG1-BG3 shown.
void MotionBlur_End(MotionBlur *holder);
