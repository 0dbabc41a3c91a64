#pragma once
// The entry pages of one species: the tab controller (logic module 5,
// runner 2) and the tab bar (display module 3, runner 3) frame them; the
// text tab (logic module 2, runner 0) and its panel (display module 2,
// runner 1) show the entry, the panel stepping to the previous or next
// entry and to the other languages recorded, which the language page
// (logic module 4, runner 0) shows in place of the text tab.
//
// Tabs whose pages are not built are refused as the size tab refuses a
// creature only seen: nothing changes, 1501 once a press.
//
// Sources: index_entry_pages.cpp, index_entry_text.cpp, index_entry_panel.cpp.
#include "game/creature_index/index_modules.h"
#include "game/creature_index/index_widgets.h"
#include "zul/types.h"

struct IndexDrawing;
struct IndexShared;
struct IndexListState;
struct SpriteHandle;
struct TouchButtons;
struct IndexTextSlot;

inline constexpr u32 INDEX_TAB_COUNT = 6;
inline constexpr s32 INDEX_TAB_BACK = 5;
inline constexpr u32 INDEX_CRY_KIND_PLAIN = 14;

enum IndexTabRequest : u32 {
    INDEX_TAB_TO_LIST = 2,
    INDEX_TAB_TO_TEXT = 4,
    INDEX_TAB_TO_AREA = 8,
    INDEX_TAB_TO_CRY = 16,
    INDEX_TAB_TO_SIZE = 32,
    INDEX_TAB_TO_HEIGHT = 64,
    INDEX_TAB_TO_WEIGHT = 128,
    INDEX_TAB_TO_FORMS = 256,
};

enum IndexPanelRequest : u32 {
    INDEX_PANEL_TO_TEXT_PAIR = 1,
    INDEX_PANEL_TO_LANGUAGE = 2,
    INDEX_PANEL_RESTART_TEXT = 4,
};

// Transition kinds of a tab page.
enum IndexTabTransition : s32 {
    INDEX_TRANSITION_LIST = 0,
    INDEX_TRANSITION_TAB = 1,
    INDEX_TRANSITION_IN_PLACE = 2,
};

struct IndexInfoState {
    u32 *requestWord;
    IndexShared *shared;
    s32 pictureReturnX;
    s32 pictureReturnY;
    const IndexModule *controller;
    s32 transition;
    s32 descriptionPage;
    s32 cryFlag;
};

// What the text tab and the language page draw (the display work): the
// plate and its label, the caught-only footprint and icons (the text tab
// only), the two movers.
struct IndexInfoView {
    SpriteHandle *footprint;
    SpriteHandle *icons[2];
    SpriteHandle *plate;
    IndexTextSlot *plateLabel;
    s32 iconsLoaded;
    s32 footprintLoaded;
    IndexLinearMove picture;
    IndexLinearMove label;
    s32 leaving;
};

struct IndexLanguageState {
    u32 *requestWord;
    IndexShared *shared;
    s32 pictureReturnX;
    s32 pictureReturnY;
    const IndexModule *controller;
    s32 transition;
    s32 language;
    s32 descriptionPage;
};

struct IndexTabControllerState {
    u32 *requestWord;
    IndexShared *shared;
    s32 currentTab;
    IndexListState *list;
    IndexInfoState *text;
    IndexModule *languagePage;
    IndexModule *areaPage;
    IndexModule *cryPage;
    s32 tabFade;
    s32 listSlide;
    s32 reloadSubPalettes;
    const IndexModule *self;
};

struct IndexTabBarState {
    u32 *requestWord;
    IndexTabControllerState *controller;
    IndexShared *shared;
    s32 tabStates[INDEX_TAB_COUNT];
    s32 running;
    s32 inputEnabled;
    s32 backPressed;
    s32 keyFocus;
};

struct IndexTabBarWork;
struct IndexTabBarLink {
    IndexTabBarState *state;
    IndexTabBarWork *work;
};
struct IndexTabBarWork {
    TouchButtons *buttons;
    TouchShape shapes[INDEX_TAB_COUNT];
    IndexTabBarLink link;
    s32 refused;
    IndexCursorGrid grid;
    IndexCursorCell cells[INDEX_TAB_COUNT];
};

inline constexpr u32 INDEX_PANEL_BUTTONS = 8;
inline constexpr u32 INDEX_PANEL_NO_SCROLL = 8;

struct IndexInfoPanelState {
    u32 *requestWord;
    IndexShared *shared;
    IndexInfoState *text;
    IndexModule *languagePage;
    IndexModule *tabBar;
};

struct IndexInfoPanelWork;
struct IndexInfoPanelLink {
    IndexInfoPanelState *state;
    IndexInfoPanelWork *work;
};
struct IndexInfoPanelWork {
    TouchButtons *buttons;
    TouchShape shapes[INDEX_PANEL_BUTTONS];
    IndexInfoPanelLink link;
    s32 selectedLanguage;
    s32 buttonStates[INDEX_PANEL_BUTTONS];
    s32 scrollRequest;
    u32 languageMask;
};

void IndexInfoPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexInfoPage_Delete(IndexModule *module);
s32 IndexInfoPage_SetDescriptionPage(IndexInfoState *state, s32 page);
s32 IndexInfoPage_RequestDescriptionPage(IndexInfoState *state, s32 page);

void IndexLanguagePage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexLanguagePage_Delete(IndexModule *module);
void IndexLanguagePage_SetReturnPosition(IndexModule *module, s32 x, s32 y);
void IndexLanguagePage_SetTransition(IndexModule *module, s32 kind);
void IndexLanguagePage_SetLanguage(IndexModule *module, s32 code);
s32 IndexLanguagePage_SetDescriptionPage(IndexModule *module, s32 page);
s32 IndexLanguagePage_RequestDescriptionPage(IndexModule *module);

void IndexInfoPanel_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexInfoPanel_Delete(IndexModule *module);
// The buttons shown for the current species: bit k for language button k.
u32 IndexInfoPanel_LanguageMask(const IndexShared *shared);
// The bank 697 entry naming a language code; 0 for a code not in the list.
u32 IndexLanguage_NameEntry(u32 code);
// The language code of panel button 0-5; 2 past them.
u32 IndexInfoPanel_ButtonLanguage(u32 button);

void IndexTabController_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexTabController_Delete(IndexModule *module);
s32 IndexTabController_GetTabFade(const IndexModule *module);
s32 IndexTabController_SwitchTab(IndexTabControllerState *state, s32 newTab, s32 oldTab);
void IndexTabController_BackToList(IndexTabControllerState *state);

void IndexTabBar_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexTabBar_Delete(IndexModule *module);
s32 IndexTabBar_IsRunning(const IndexModule *module);
s32 IndexTabBar_IsInputEnabled(const IndexModule *module);
s32 IndexTabBar_GetKeyFocus(const IndexModule *module);
void IndexTabBar_SetKeyFocus(IndexModule *module, s32 value);

// The icon animation of a type value (0 past the table).
u32 IndexTypeIcon_Animation(u32 type);
