#pragma once
// The cry tab of an entry: the page (logic module 7, runner 0) shows the
// picture, the cry's waveform scrolling from right to left and a meter of
// nine bands with falling peaks, and keeps the music faded out and paused
// while it is shown; the controls (display module 5, runner 1) play the cry,
// repeat it, bend it with a pad (chorus or pan, or two octaves down) and put
// a filter or a reverb on the whole sound output with a dial.
//
// Bounds: a missing wave draws a flat trace and an empty meter; samples are
// read only below the wave's length. The effects stop when the tab ends.
//
// Sources: index_cry_page.cpp, index_cry_controls.cpp.
#include "game/creature_index/index_widgets.h"
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct IndexApp;
struct IndexDrawing;
struct IndexModule;
struct IndexShared;
struct IndexTextSlot;
struct SoundCryWave;
struct SpriteHandle;
struct TouchButtons;

inline constexpr u32 INDEX_CRY_BANDS = 9;
inline constexpr u32 INDEX_CRY_CELLS = 9;
inline constexpr s32 INDEX_CRY_LOW_PITCH = -1536;
inline constexpr s32 INDEX_CRY_DIAL_POSITIONS = 88;
inline constexpr u32 INDEX_CRY_SWITCH_SOUND = 1527;

struct IndexCryState {
    IndexShared *shared;
    const IndexModule *tabController;
    const IndexModule *controls;
};

struct IndexCryExit {
    IndexDrawing *drawing;
    s32 returnX;
    s32 returnY;
    s32 slideBack;
    s32 slideFrames;
};

struct IndexCryTrace {
    const SoundCryWave *wave;
    u32 position;
    u32 length;
    u8 bands[INDEX_CRY_BANDS];
};

// One meter column: its cells from the bottom up and its peak marker.
struct IndexCryColumn {
    u8 shown[INDEX_CRY_CELLS];
    s32 timer[INDEX_CRY_CELLS];
    s32 peak;
    s32 hold;
    u8 peakShown;
};

struct IndexCryView {
    IndexLinearMove mover;
    IndexCryColumn columns[INDEX_CRY_BANDS];
    SpriteHandle *cells[INDEX_CRY_BANDS][INDEX_CRY_CELLS];
    SpriteHandle *peaks[INDEX_CRY_BANDS];
    s32 loaded;
    s32 scroll;
    s32 lastAmplitude;
    u32 lastPosition;
};

struct IndexCryControlsState {
    IndexShared *shared;
    IndexModule *tabBar;
    s32 pitch; // exported for the page
};

struct IndexCryControlsWork;
struct IndexCryControlsLink {
    IndexCryControlsState *state;
    IndexCryControlsWork *work;
};

struct IndexCryControlsWork {
    TouchButtons *controlButtons;
    TouchShape controlShapes[3];
    IndexCryControlsLink link;
    TouchShape keyShapes[2];
    TouchButtons *keyButtons;
    s32 playEvent;
    s32 repeatEvent;
    s32 padIgnore;
    s32 actionDone;
    s32 keyPhase;
    s32 playing;
    s32 switchDragging;
    s32 switchPosition; // 0 the pad sets the chorus, 1 the pan
    s32 switchDragX;
    s32 pitch;
    s32 pan;
    s32 chorusVolume;
    s32 padActive;
    s32 dialDragging;
    s32 effect; // 0 none, 1 reverb, 2 filter
    s32 lastTouchX;
    s32 lastTouchY;
    s32 dialPosition;
    s32 dialNotch;
    s32 repeat;
    s32 replayDelay;
    const SoundCryWave *wave;
};

struct IndexButtonAnim {
    s32 offSequence;
    s32 onSequence;
    s32 currentSequence;
    s32 shownOn;
    s32 frameBase;
    s32 holdFrame;
};

struct IndexCryControlsView {
    SpriteHandle *dialKnob;
    SpriteHandle *playButton;
    IndexButtonAnim playLook;
    SpriteHandle *repeatButton;
    IndexButtonAnim repeatLook;
    SpriteHandle *switchKnob;
    s32 shownSwitchPosition;
    s32 lastSample;
    s32 reelAngle;
    IndexTextSlot *leftLabel;
    IndexTextSlot *rightLabel;
    s32 loaded;
    void *padPaletteFile;
    const u16 *padPalette; // 32 colours, or null
    s32 shownPadActive;
};

void IndexCryPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexCryPage_Delete(IndexModule *module);
void IndexCryPage_SetReturnPosition(IndexModule *module, s32 x, s32 y);
void IndexCryPage_SetSlideBack(IndexModule *module, s32 flag);
void IndexCryPage_SetSlideFrames(IndexModule *module, s32 frames);
// A trace column's amplitude of a sample byte, -32 to 32.
s32 IndexCryPage_Amplitude(u8 sample);
// The sample column k (0-3) of a frame takes between two positions.
u32 IndexCryPage_TraceSample(u32 lastPosition, u32 position, u32 k);
// One frame of a meter column at a level (0-9).
void IndexCryPage_StepColumn(IndexCryColumn *column, s32 level);

void IndexCryControls_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexCryControls_Delete(IndexModule *module);
s32 IndexCryControls_GetPitch(const IndexModule *module);
// The dial's position after a drag of d positions (never 33-55).
s32 IndexCryControls_TurnDial(s32 position, s32 d);
