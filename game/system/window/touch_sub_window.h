#pragma once
// The touch button panel: two large buttons drawn as background tiles on
// one layer, one above the other, 6 x 4 tiles each with a tile row
// between them. A touch that begins on a button plays the press sound and
// a four-frame press animation; once it has played, the step reports the
// button. The panel stays on screen, showing the last frame, until it is
// stopped. Graphics come from archive 84: palettes (member 0), characters
// (1) and the screen data of each button's four frames (2-9). Screen data
// is drawn clipped to the layer's tilemap and to the entries the member
// holds.
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct BgConfig;
struct ScreenBlock;
struct TouchButtons;

inline constexpr u32 TOUCH_SUB_WINDOW_ARCHIVE_ID = 84;
inline constexpr u32 TOUCH_SUB_WINDOW_FRAME_COUNT = 4;
inline constexpr u8 TOUCH_SUB_WINDOW_NONE_CHOSEN = 3;
inline constexpr u8 TOUCH_SUB_WINDOW_NO_EVENT = 8;
inline constexpr u32 TOUCH_SUB_WINDOW_PRESS_SOUND = 1508;

enum TouchSubWindowResult : u32 {
    TOUCH_SUB_WINDOW_NOT_YET = 0,
    TOUCH_SUB_WINDOW_CHOSE_0 = 1,
    TOUCH_SUB_WINDOW_CHOSE_1 = 2,
    TOUCH_SUB_WINDOW_PRESSED_0 = 3,
    TOUCH_SUB_WINDOW_PRESSED_1 = 4,
};

struct TouchSubWindowTemplate {
    BgConfig *bgConfig;
    u32 layer;
    u32 charOffset;
    u32 paletteSlot;
    u8 tileX;
    u8 tileY;
};

// Frame ends in 20.12 fixed point and the time played so far.
struct FrameTimeline {
    const s32 *ends;
    u32 count;
    s32 elapsed;
};

struct TouchSubWindowButton {
    BgConfig *bgConfig;
    u32 layer;
    void *frameFiles[TOUCH_SUB_WINDOW_FRAME_COUNT];
    ScreenBlock *frames[TOUCH_SUB_WINDOW_FRAME_COUNT];
    FrameTimeline timeline;
    u8 tileX;
    u8 tileY;
    u8 drawnFrame;
};

struct TouchSubWindow {
    TouchButtons *buttons;
    TouchShape shapes[2];
    TouchSubWindowButton button[2];
    BgConfig *bgConfig;
    u32 layer;
    u32 heapId;
    s32 frameEnds[TOUCH_SUB_WINDOW_FRAME_COUNT];
    u8 tileX;
    u8 tileY;
    u8 chosenButton;
    u8 state : 4;
    u8 lastEvent : 4;
};

// Null when the heap has no room.
TouchSubWindow *TouchSubWindow_New(u32 heapId);
// Stops a shown panel first. Null does nothing.
void TouchSubWindow_Free(TouchSubWindow *panel);
TouchSubWindow *TouchSubWindow_Start(TouchSubWindow *panel, const TouchSubWindowTemplate *panelTemplate);
// One frame: 0 until the chosen button's animation has played, then 1 for
// button 0 or 2 for button 1. A panel not shown is reported and gives 0.
u32 TouchSubWindow_Process(TouchSubWindow *panel);
// As above, and 3 or 4 in the frame in which button 0 or 1 is touched.
u32 TouchSubWindow_ProcessWithPress(TouchSubWindow *panel);
// Clears both buttons from the tilemap; the panel is idle again.
void TouchSubWindow_Stop(TouchSubWindow *panel);

void FrameTimeline_Init(FrameTimeline *timeline, const s32 *ends, u32 count);
void FrameTimeline_Advance(FrameTimeline *timeline, s32 step);
// The first frame whose end is at or after the elapsed time, else the last.
u32 FrameTimeline_GetFrame(const FrameTimeline *timeline);
