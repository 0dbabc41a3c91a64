#pragma once
// The dress-up studio's upper screen (the sub engine while the studio
// runs): its panel, the message window, the slot markers that count the
// accessories on the stage out of the stage's limit, and a title window.
// Everything the flags did not make is skipped by the calls that use it.
//
// Sources: dress_up_top_screen.cpp.
#include "game/dress_up/clip_graphics.h"
#include "game/dress_up/contest_studio.h"
#include "zul/types.h"

struct MessageLoader;
struct Options;
struct String;
struct Window;

enum DressUpTopFlags : u32 {
    DRESS_UP_TOP_CLEAR = 1,
    DRESS_UP_TOP_PANEL = 2,
    DRESS_UP_TOP_MESSAGE = 4,
    DRESS_UP_TOP_MARKERS = 8,
    DRESS_UP_TOP_TIMER = 16,
    DRESS_UP_TOP_TITLE = 32,
};

inline constexpr u32 DRESS_UP_MARKER_COUNT = 20;
inline constexpr u32 DRESS_UP_STUDIO_BANK = 385;
inline constexpr u32 DRESS_UP_ACCESSORY_BANK = 386;
inline constexpr u32 DRESS_UP_BACKDROP_BANK = 388;

// value = start + delta * step / steps (20.12); each evaluation advances
// step and reports the end once step has reached steps.
struct ContestInterpolator {
    s32 value;
    s32 start;
    s32 delta;
    s32 steps;
    s32 step;
};

// The contest's clock: two digit sprites (drawn by the studio's sprites
// from this record) under a label window.
struct ContestTimer {
    ContestDressUpLink *link; // the contest's, or localLink without one
    ContestDressUpLink localLink;
    u32 secondsShown;
    u32 frames;          // left; the port's frame rate a second
    u32 framesPerSecond;
    u32 digits[2];       // tens, units: the sprites' animations
    s32 baseX[2];
    s32 baseY;
    s32 x[2];            // where the digits stand now
    s32 y[2];
    s32 scale;           // 20.12, while the pulse runs
    s32 pulseActive;
    ContestInterpolator pulseScale;
    ContestInterpolator pulseX;
    ContestInterpolator pulseY;
    u32 warning;         // 1 once the digits took the warning palette
    u32 pulses;          // started so far, for tests and the trace
    Window *label;
};

struct DressUpTopScreen {
    BgPanel panel;
    Window *message;
    u32 limit;
    u32 shownCount;       // markers filled
    u8 markerFilled[DRESS_UP_MARKER_COUNT]; // what each marker shows
    u32 flags;
    u32 frameStyle;
    u32 textDelay;
    String *printing;     // the string of a letter-by-letter message
    u8 printer;
    s32 lastBank;         // the message shown last, -1 none
    s32 lastEntry;
    ContestTimer timer;   // with DRESS_UP_TOP_TIMER
    Window *title;        // with DRESS_UP_TOP_TITLE
    BgConfig *bg;
    u32 heapId;
};

void DressUpTop_Create(DressUpTopScreen *top, BgConfig *bg, u32 flags, u32 limit, const Options *options,
    u32 heapId);
void DressUpTop_Free(DressUpTopScreen *top);
void DressUpTop_ShowMessage(DressUpTopScreen *top, u32 bank, u32 entry);
// The printer id; the caller frees top->printing when it has finished.
u8 DressUpTop_PrintMessage(DressUpTopScreen *top, u32 bank, u32 entry);
void DressUpTop_ClearMessage(DressUpTopScreen *top);
void DressUpTop_ShowMarkers(DressUpTopScreen *top, u32 count);

// contest_timer.cpp: the clock at 60 seconds (link's seconds too) and its
// label; the title window (entry 6 and the given entry of the bank).
void DressUpTop_AddTimer(DressUpTopScreen *top, ContestDressUpLink *link, u32 framesPerSecond);
void DressUpTop_AddTitle(DressUpTopScreen *top, u32 bank, u32 entry);
// The per-frame update (the clock when it exists).
void DressUpTop_Update(DressUpTopScreen *top);
// Starts a 16-step interpolation; the first evaluation gives start.
void ContestInterpolator_Start(ContestInterpolator *interpolator, s32 start, s32 end, s32 steps);
// true once the end was reported.
bool ContestInterpolator_Step(ContestInterpolator *interpolator);
