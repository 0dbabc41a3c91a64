#pragma once
// The index search: a page on the main screen (logic module 1) holding the
// criteria (sort, name group, two types, shape) and running the search,
// and its touch panel (display module 1) with back, four tabs, search and
// the open tab's buttons, reachable by touch or by a key cursor. The panel
// changes the criteria only through the page's accessors; the page always
// returns to the list with mask 2 on request word 0.
//
// Bounds: an accessor value above its range is a failed check with no
// effect; button and cursor ids outside the maps do nothing.
//
// Sources: index_search_page.cpp, index_search_panel.cpp.
#include "game/creature_index/index_modules.h"
#include "game/creature_index/index_widgets.h"
#include "zul/types.h"

struct IndexDrawing;
struct IndexListState;
struct IndexShared;
struct SpriteHandle;
struct TouchButtons;
struct IndexTextSlot;

inline constexpr u32 INDEX_SEARCH_TO_LIST = 2;
inline constexpr u32 INDEX_SOUND_SEARCH = 1535;
inline constexpr u32 INDEX_SEARCH_NO_RESULT_MESSAGE = 93;
inline constexpr s32 INDEX_SEARCH_MESSAGE_FRAMES = 64;

enum IndexSearchRow : s32 {
    INDEX_SEARCH_ROW_SORT = 0,
    INDEX_SEARCH_ROW_NAME = 1,
    INDEX_SEARCH_ROW_TYPES = 2,
    INDEX_SEARCH_ROW_SHAPE = 3,
};

enum IndexSearchViewState : s32 {
    INDEX_SEARCH_IDLE = 0,
    INDEX_SEARCH_CLOSING = 1,
    INDEX_SEARCH_SEARCHING = 2,
    INDEX_SEARCH_REOPENING = 3,
    INDEX_SEARCH_LEAVING = 4,
};

enum IndexSearchApplyKind : s32 {
    INDEX_SEARCH_BACK = 0,
    INDEX_SEARCH_RUN = 1,
};

struct IndexSearchState {
    u32 *requestWord;
    IndexShared *shared;
    IndexListState *list;
    s32 row;
    s32 sort;
    s32 nameGroup;
    s32 type1;
    s32 type2;
    s32 shape;
    s32 apply;
    s32 applyKind;
    s32 noResultPulse;
    s32 viewState;
    s32 counter;
};

struct IndexSearchDisplay {
    IndexDrawing *drawing;
};

struct IndexSearchView {
    s32 shownRow;
    s32 shownSort;
    s32 shownNameGroup;
    s32 shownType1;
    s32 shownType2;
    s32 shownShape;
    s32 shownPulse;
    s32 messageTimer;
    SpriteHandle *shapeIcon;
    s32 resourcesLoaded;
    IndexBgSlide shutter;
    SpriteHandle *spinner;
    void *shutterFile;
    const u16 *shutterScreen;
    u16 shutterTilemap[32 * 32];
};

void IndexSearchPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexSearchPage_Delete(IndexModule *module);

void IndexSearchPage_SetRow(IndexModule *page, s32 row);
s32 IndexSearchPage_GetRow(const IndexModule *page);
void IndexSearchPage_SetSort(IndexModule *page, s32 sort);
s32 IndexSearchPage_GetSort(const IndexModule *page);
void IndexSearchPage_SetNameGroup(IndexModule *page, s32 group);
s32 IndexSearchPage_GetNameGroup(const IndexModule *page);
// Slot nonzero: type 2, else type 1.
void IndexSearchPage_SetType(IndexModule *page, s32 type, s32 slot);
s32 IndexSearchPage_GetType(const IndexModule *page, s32 slot);
void IndexSearchPage_SetShape(IndexModule *page, s32 shape);
s32 IndexSearchPage_GetShape(const IndexModule *page);
void IndexSearchPage_Apply(IndexModule *page, s32 kind);
s32 IndexSearchPage_GetApplyKind(const IndexModule *page);
s32 IndexSearchPage_GetViewState(const IndexModule *page);
s32 IndexSearchPage_GetCounter(const IndexModule *page);

// Bank 697 entries: the value of a type (0 none), the header of a row.
u32 IndexSearch_TypeMessage(s32 type);
u32 IndexSearch_HeaderMessage(s32 row);
// The spinner's angle at a counter of the searching step.
u16 IndexSearch_SpinnerAngle(s32 counter);

// ---- the panel ----

inline constexpr u32 INDEX_SEARCH_NONE_TAKEN = 0xFFFF;
inline constexpr u32 INDEX_SEARCH_MAIN_BUTTONS = 6;
inline constexpr u32 INDEX_SEARCH_PAGE_BUTTONS = 15;

enum IndexSearchPanelPage : s32 {
    INDEX_SEARCH_PAGE_SORT = 0,
    INDEX_SEARCH_PAGE_NAME = 1,
    INDEX_SEARCH_PAGE_TYPES = 2,
    INDEX_SEARCH_PAGE_SHAPE = 3,
};

enum IndexSearchButtonState : s32 {
    INDEX_SEARCH_BUTTON_TOUCHED = 0,
    INDEX_SEARCH_BUTTON_SELECTED = 1,
    INDEX_SEARCH_BUTTON_HELD = 2,
    INDEX_SEARCH_BUTTON_IDLE = 3,
    INDEX_SEARCH_BUTTON_NEW = 4,
};

struct IndexSearchPanelWork;

struct IndexSearchPanelState {
    u32 *requestWord;
    IndexShared *shared;
    IndexModule *page;
    IndexModule *panel;
};

struct IndexSearchPanelCommand {
    IndexDrawing *drawing;
    s32 command; // 0 none, 1 show the page, 2 hide it
    s32 *done;
};

struct IndexSearchPanelLink {
    IndexSearchPanelState *state;
    IndexSearchPanelWork *work;
};

struct IndexSearchPanelWork {
    TouchButtons *mainButtons;
    TouchShape mainShapes[INDEX_SEARCH_MAIN_BUTTONS];
    TouchButtons *pageButtons;
    TouchShape pageShapes[INDEX_SEARCH_PAGE_BUTTONS];
    u32 pageButtonCount;
    IndexSearchPanelLink link;
    IndexCursorGrid *cursor;
    IndexCursorCell cells[4 * 6];
    s32 wantedHalf;
    s32 pageShown;
    s32 halfShown;
    s32 mainStates[INDEX_SEARCH_MAIN_BUTTONS];
    s32 pageStates[INDEX_SEARCH_PAGE_BUTTONS];
    u32 mainTaken;
    u32 pageTaken;
    s32 nextTypeSlot;
    s32 aLock;
    s32 typeTouchTaken;
    s32 holdCount;
    s32 done;
};

struct IndexSearchPanelView {
    SpriteHandle *mainSprites[INDEX_SEARCH_MAIN_BUTTONS];
    IndexTextSlot *mainLabels[INDEX_SEARCH_MAIN_BUTTONS];
    SpriteHandle *pageSprites[INDEX_SEARCH_PAGE_BUTTONS];
    IndexTextSlot *pageLabels[INDEX_SEARCH_PAGE_BUTTONS];
    SpriteHandle *icons[INDEX_SEARCH_PAGE_BUTTONS];
    s32 resourcesLoaded;
    s32 iconsLoaded;
    s32 pageShown;
    s32 halfShown;
    IndexLinearMove fade;
    s32 commandTaken;
    s32 stage;
    s32 *done;
};

void IndexSearchPanel_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexSearchPanel_Delete(IndexModule *module);

// The id maps: a cursor id's page button on a page (half 0/1 for the types
// page), or INDEX_SEARCH_NONE_TAKEN; the shape of a shape button, and its
// icon's animation (-1 hidden).
u32 IndexSearchPanel_ButtonOfId(s32 page, s32 half, s32 id);
s32 IndexSearchPanel_ShapeOfButton(u32 button);
s32 IndexSearchPanel_IconOfButton(u32 button);
