#pragma once
// The area map tab of an entry: the page (logic module 6, runner 0) shows
// the region with the species' areas filled and outlined and its single
// places marked, taking turns in 32-frame blinks, for the chosen time
// (0 morning, 1 day, 2 night); the panel (display module 4, runner 1)
// chooses the time with a knob dragged along an arc or moved with Left and
// Right. Both start and end with a switch pair of the tab controller.
//
// Bounds: a time above 2 is a failed check and clamps to 2; the area data
// is clipped as index_area_data.h says; a missing archive 188 shows the
// plate of no areas.
//
// Sources: index_area_page.cpp, index_area_panel.cpp.
#include "game/creature_index/area/index_area_data.h"
#include "game/creature_index/index_widgets.h"
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct IndexApp;
struct IndexDrawing;
struct IndexModule;
struct IndexShared;
struct SpriteHandle;
struct TouchButtons;
struct IndexTextSlot;
struct CharacterData;

inline constexpr s32 INDEX_AREA_TIMES = 3;
inline constexpr u32 INDEX_AREA_HIDDEN_MAX = 4;

struct IndexAreaState {
    IndexShared *shared;
    s32 time;
    const IndexModule *controller;
};

struct IndexAreaTransition {
    IndexDrawing *drawing;
    s32 returnX;
    s32 returnY;
    s32 listReturn;
    s32 steps;
};

struct IndexAreaLists {
    s32 loadedTime;
    u32 hidden[INDEX_AREA_HIDDEN_MAX];
    s32 hiddenCount;
    IndexAreaList markersByTime; // A
    IndexAreaList areasByTime;   // B
    IndexAreaList markers;       // C
    IndexAreaList areas;         // D
};

struct IndexAreaView {
    s32 shownTime;
    SpriteHandle *markers[INDEX_AREA_MARKER_COUNT];
    s32 markersInUse;
    SpriteHandle *plate;
    IndexTextSlot *plateText;
    IndexTextSlot *timeLabels[INDEX_AREA_TIMES];
    s32 markersLoaded;
    s32 plateLoaded;
    u8 gridA[INDEX_AREA_GRID_SIZE * INDEX_AREA_GRID_SIZE];
    u8 gridB[INDEX_AREA_GRID_SIZE * INDEX_AREA_GRID_SIZE];
    void *artFileA;
    CharacterData *artA;
    void *artFileB;
    CharacterData *artB;
    IndexAreaMarker *markerTable;
    u32 markerCount;
    IndexAreaShape *shapeTable;
    u32 shapeCount;
    s32 blinkCounter;
    s32 blinkPhase; // 0 areas, 1 markers
    IndexLinearMove picture;
    s32 countMarkersA;
    s32 countAreasA;
    s32 countMarkersC;
    s32 countAreasB;
};

struct IndexAreaPanelState {
    IndexModule *areaPage;
    IndexShared *shared;
    IndexModule *tabBar;
};

struct IndexAreaKnob;
struct IndexAreaKnobLink {
    IndexAreaPanelState *state;
    IndexAreaKnob *work;
};
struct IndexAreaKnob {
    s32 x;
    s32 y;
    s32 grabDx;
    s32 grabDy;
    TouchButtons *button;
    TouchShape shape;
    IndexAreaKnobLink link;
    s32 dragging;
    s32 keyMoved;
};

struct IndexAreaPanelView {
    SpriteHandle *knob;
    s32 loaded;
    void *paletteFile;
    const u16 *colours; // three 16-colour palettes of the loaded file, or null
    s32 fromTime;
    s32 toTime;
    s32 paletteStep; // 0 idle, 1-3 the frames of a change
    s32 paletteFileTime;
};

void IndexAreaPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexAreaPage_Delete(IndexModule *module);
s32 IndexAreaPage_GetTime(const IndexModule *module);
void IndexAreaPage_SetTime(IndexModule *module, s32 time);
void IndexAreaPage_SetReturnPosition(IndexModule *module, s32 x, s32 y);
void IndexAreaPage_SetListReturn(IndexModule *module, s32 flag);
void IndexAreaPage_SetReturnSteps(IndexModule *module, s32 steps);
// The page's time of a time of day (0-4).
s32 IndexAreaPage_TimeOfDay(s32 timeOfDay);
// The hidden areas of the four unlock flags; the number written (at most
// INDEX_AREA_HIDDEN_MAX).
s32 IndexAreaPage_HiddenAreas(const s32 unlocks[4], u32 *out);
// The list kinds of lists A-D for a time and national mode.
void IndexAreaPage_ListKinds(s32 time, bool national, u32 kinds[4]);

void IndexAreaPanel_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexAreaPanel_Delete(IndexModule *module);
// The lowest y below 132 the knob may take at x: 48 at the ends, 0 at 128.
s32 IndexAreaPanel_Arc(s32 x);
// The knob's rest position of a time.
void IndexAreaPanel_RestPosition(s32 time, s32 *x, s32 *y);
// The time of a knob x: x / 85, at most 2.
s32 IndexAreaPanel_TimeAt(s32 x);
