#pragma once
// The video-number keypad: a touch keypad on the main engine for the
// twelve-digit id of a battle video, in three groups of 2, 5 and 5 digits.
// One group is active at a time (its digits spread wide and large, the
// others packed small); typing fills the digit under the cursor and moves
// on, back clears it and moves back (cancelling on the first digit), OK
// fills empty digits with 0 and composes the id. Moving into another group
// slides and pops the digits into the new layout over 7 frames, during
// which touches are ignored.
//
// The pad keeps every position itself and the sprites only mirror it, so
// it walks the same states without archive 162 or a sprite system. Every
// index it takes from a touch or a counter is bounded by its tables.
// Heap 102 (the recorder's run heap).
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct Options;
struct PaletteData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct TouchButtons;

inline constexpr u32 VIDEO_NUMBER_DIGITS = 12;
inline constexpr u32 VIDEO_NUMBER_GROUPS = 3;
inline constexpr u32 VIDEO_NUMBER_RECTS = 24;
inline constexpr u32 VIDEO_NUMBER_KEY_RECT = 12; // digit key k is rectangle 12 + k
inline constexpr u32 VIDEO_NUMBER_BACK_RECT = 22;
inline constexpr u32 VIDEO_NUMBER_OK_RECT = 23;

// The request for an entry; the text receives the typed digits on OK.
struct VideoNumberEntry {
    s32 digitCount;
    s32 groupSizes[4]; // the last repeats the third
    String *text;
    Options *options;
};

// Null when the heap has no room or the sizes do not make 12 digits in
// three groups of 1-10.
VideoNumberEntry *VideoNumberEntry_New(u32 heapId, s32 digitCount, s32 first, s32 second, s32 third,
    Options *options);
void VideoNumberEntry_Free(VideoNumberEntry *entry);

enum VideoNumberPadState : s32 {
    VIDEO_NUMBER_PAD_BUILD = 0,
    VIDEO_NUMBER_PAD_INPUT = 1,
    VIDEO_NUMBER_PAD_GROUP_CHANGE = 2,
    VIDEO_NUMBER_PAD_FREE = 3,
    VIDEO_NUMBER_PAD_FINISHED = 4, // freed; Run answers 1 from now on
};

enum VideoNumberPadAction : s32 {
    VIDEO_NUMBER_ACTION_NONE = 0,
    VIDEO_NUMBER_ACTION_GROUP = 1,
    VIDEO_NUMBER_ACTION_CURSOR = 2,
};

struct VideoNumberCell {
    s32 value; // 0 empty, 1-10 digit 0-9; a separator: the last digit before it
    s32 group; // 1-3
    s32 inActiveGroup;
    SpriteHandle *sprite;
    TouchShape *rect; // digits only
    s16 slideX;
    s16 slideY;
    u8 slideFrames;
    u8 scaleStep;
    // What the sprite mirrors.
    s16 x;
    s16 y;
    s16 targetX;
    float scale;
    u8 affineMode;
};

struct VideoNumberRange {
    s32 first;
    s32 end;
};

struct VideoNumberPad {
    VideoNumberCell digits[VIDEO_NUMBER_DIGITS];
    VideoNumberCell separators[2];
    s32 cursorIndex;
    SpriteHandle *cursorSprite;
    s16 cursorX;
    s16 cursorY;
    bool cursorShown;
    SpriteHandle *flashSprites[2];
    s16 flashX;
    s16 flashY;
    bool flashShown;
    u32 flashAnimation;
    s16 layoutOrigin[4];
    u16 groupRanges[VIDEO_NUMBER_GROUPS][2];
    s32 state;
    s32 phase;
    s32 frame;
    s32 digitCount;
    s32 activeGroup; // 0 none (all typed), 1-3
    s32 previousGroup;
    VideoNumberRange activeRange;
    VideoNumberRange previousRange;
    ArchiveHandle *archive;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    TouchButtons *touchButtons;
    TouchShape rects[VIDEO_NUMBER_RECTS];
    s32 action;
    s32 actionTarget;
    s32 cursorToEnd;
    VideoNumberEntry entry; // the caller's copy
    s32 confirmed;
    u64 enteredId;
    void *app;
    bool resourcesLoaded;
};

// One frame of the keypad state's handler, then (while it goes on) the
// cursor and flash ticks; 1 once it has freed itself. The caller sets the
// graphics handles (each may be null), the entry copy and the application
// record before the first call (the rest zeroed), and reads confirmed and
// the entered id afterwards.
s32 VideoNumberPad_Run(VideoNumberPad *pad);
// The touch-button callback over the 24 rectangles (event 0, pressed, in
// the input state only).
void VideoNumberPad_OnKey(u32 button, u32 event, void *data);
