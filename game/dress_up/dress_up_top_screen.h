#pragma once
// The dress-up studio's upper screen (the sub engine while the studio
// runs): its panel, the message window, the slot markers that count the
// accessories on the stage out of the stage's limit, and a title window.
// Everything the flags did not make is skipped by the calls that use it.
//
// Sources: dress_up_top_screen.cpp.
#include "game/dress_up/clip_graphics.h"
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
