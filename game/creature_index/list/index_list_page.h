#pragma once
// The list page (logic module 0, runner 0, request word 0) and its touch
// panel, the dial (display module 0, runner 1, request word 1). The page
// shows nine name plates on a curved track with the current row in the
// middle, the current creature's picture, a scroll thumb and the seen and
// caught counts; Up and Down step rows faster the longer they are held,
// Left and Right jump five rows, A opens the entry pages, X the search, B
// leaves (or drops a search result), Select switches the numbering. The
// dial turns the list by drag and spins on after a flick.
//
// Bounds: every row read goes through IndexShared's checked readers; an
// empty list takes no action but B, and its thumb rests at y 58.
//
// Sources: index_list_page.cpp, index_list_view.cpp, index_list_dial.cpp.
#include "game/creature_index/index_modules.h"
#include "game/creature_index/index_widgets.h"
#include "zul/types.h"

struct IndexDrawing;
struct IndexShared;
struct SpriteHandle;
struct TouchButtons;

inline constexpr s32 INDEX_STEP_PROGRESS = 640;
inline constexpr s32 INDEX_LIST_PLATES = 9;
inline constexpr s32 INDEX_THUMB_TOP = 58;
inline constexpr s32 INDEX_THUMB_TRAVEL = 54;

enum IndexListRequest : u32 {
    INDEX_LIST_TO_SEARCH = 1,
    INDEX_LIST_TO_ENTRY = 2,
    INDEX_LIST_QUIT = 4,
    INDEX_LIST_RESTART = 8,
    INDEX_LIST_REBUILD = 16,
};

enum IndexScrollDirection : s32 {
    INDEX_SCROLL_NONE = 0,
    INDEX_SCROLL_NEXT = 1,
    INDEX_SCROLL_PREVIOUS = 2,
};

enum IndexListMode : s32 {
    INDEX_LIST_IDLE = 0,
    INDEX_LIST_KEY_SCROLL = 1,
    INDEX_LIST_LEAVING = 2,
};

struct IndexListState {
    u32 *requestWord;
    IndexShared *shared;
    s32 scrollDirection;
    s32 stepProgress;
    s32 quick;
    s32 slide;
    s32 quickRequest;
    s32 active;
    s32 mode;
    s32 dropSearch;
    s32 quit;
    s32 openEntry;
    s32 switchMode;
    s32 openSearch;
    // The page's own record: its table tells which pages exist to open.
    const IndexModule *self;
    s32 heapId;
};

struct IndexListScroll {
    s32 stepping;
    s32 speed;
    s32 stepsToSpeedUp;
    s32 speedUpsLeft;
    s32 pageJump;
    s32 pageJumpStepsLeft;
    s32 pageJumpDelta;
    s32 pageJumpDirection;
};

struct IndexListDisplay {
    IndexDrawing *drawing;
    IndexShared *shared;
};

struct IndexListView {
    SpriteHandle *plates[INDEX_LIST_PLATES];
    s32 ringHead;
    struct IndexTextSlot *labels[INDEX_LIST_PLATES];
    u32 labelCharSize;
    SpriteHandle *marks[INDEX_LIST_PLATES];
    SpriteHandle *thumb;
    s32 thumbStep; // 20.12 pixels a row
    SpriteHandle *placeholder;
    s32 resourcesLoaded;
    void *frameFile;
    u16 frameTilemap[32 * 32];
    IndexBgSlide frameSlide;
    IndexLinearMove pictureMove;
    IndexLinearMove labelMove;
    s32 lastRow;
    s32 fadeStarted;
    s32 transitionCount;
};

struct IndexDialState {
    u32 buttonStates[7];
    IndexListState *list;
    u32 *requestWord;
    s32 heapId;
};

struct IndexDialWork;

struct IndexDialWorkLink {
    IndexDialWork *work;
    IndexDialState *state;
};

struct IndexDialWork {
    TouchButtons *buttons;
    IndexDialWorkLink link;
    TouchShape shapes[7];
    s32 velocity;
    s32 appliedVelocity;
    s32 lastX;
    s32 lastY;
    s32 acted;
    s32 speedFactor; // 20.12
};

struct IndexDialView {
    SpriteHandle *buttons[6];
    struct IndexTextSlot *labels[4];
    u16 angle;
    u16 savedAngle;
    s32 resourcesLoaded;
};

struct IndexDialDisplay {
    IndexDrawing *drawing;
    IndexShared *shared;
};

void IndexListPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexListPage_Delete(IndexModule *module);
void IndexListDial_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexListDial_Delete(IndexModule *module);

// The logic steps, for the framework and for tests that drive the page.
s32 IndexListPage_LogicInit(IndexLogicContext *context, void *data);
s32 IndexListPage_LogicMain(IndexLogicContext *context, void *data);
s32 IndexListPage_LogicExit(IndexLogicContext *context, void *data);
void IndexListScroll_Reset(IndexListState *state, IndexListScroll *scroll);
// One step's timing: the progress falls by the speed; at 0 the step ends
// and the speed may rise.
void IndexListScroll_Advance(IndexListState *state, IndexListScroll *scroll);

// The display steps of the page (index_list_view.cpp).
s32 IndexListView_Init(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext);
s32 IndexListView_Main(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext);
s32 IndexListView_Exit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext);
// Track point n (0-10) in 20.12.
void IndexListView_GetTrackPoint(s32 n, s32 *x, s32 *y);
// The plate at position i (0-8) at step progress p.
void IndexListView_GetPlatePosition(s32 i, s32 direction, s32 progress, s32 *x, s32 *y);
// The thumb's y (pixels) for a row and a row count.
s32 IndexListView_GetThumbY(s32 row, s32 rowCount);

// The dial's steps and its wheel arithmetic (index_list_dial.cpp).
void IndexDial_Inertia(IndexDialWork *work, s32 progress, s32 direction);
void IndexDial_DriveList(IndexDialWork *work, IndexListState *list);
void IndexDial_UpdateSpeedFactor(IndexDialWork *work, s32 dragVelocity);
// The wheel angle after a frame in list mode 0 (by velocity) or the key
// scroll's angle in mode 1.
u16 IndexDial_SpinAngle(u16 angle, s32 velocity, s32 speedFactor);
u16 IndexDial_KeyAngle(u16 savedAngle, s32 direction, s32 progress);
