#pragma once
// The treat case's work record, shared by its logic and its display.
#include "game/graphics/bg/window.h"
#include "game/system/menu/list_menu.h"
#include "game/treats/treat_case.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct MessageLoader;
struct Sprite;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct TreatPicture;
struct TreatPictures;

inline constexpr u32 TREAT_CASE_WINDOWS = 13;

enum TreatCaseWindow : u32 {
    TREAT_WINDOW_LIST = 0,
    TREAT_WINDOW_NUMBER = 1,
    TREAT_WINDOW_MESSAGE = 2,
    TREAT_WINDOW_ACTIONS = 3,
    TREAT_WINDOW_YES_NO = 4,
    TREAT_WINDOW_TITLE = 5,
    TREAT_WINDOW_FLAVOUR = 6,
    TREAT_WINDOW_FIRST_TAB = 7,
};

enum TreatTabLook : u32 {
    TREAT_TAB_NORMAL = 0,
    TREAT_TAB_PRESSED = 1,
    TREAT_TAB_RELEASED = 2,
    TREAT_TAB_PRESSED_AGAIN = 3,
    TREAT_TAB_SELECTED = 4,
};

struct TreatCaseWork {
    u32 heapId;
    u32 step;
    u32 loadStep;
    u32 result; // 1 use, 0 close
    s16 tabLook;
    u16 state;
    u8 chosen;
    u8 filter;
    u8 listCount;
    u8 listHead;
    u8 listTail;
    u8 printerId;
    s8 pressedTab; // pressed this frame, -1 none
    TreatCaseArgs *args;
    BgConfig *bg;
    String *names[TREAT_NAME_COUNT];
    MessageLoader *loader;
    StringTemplate *words;
    String *scratch;
    String *message; // read by the printer until it ends
    u32 textDelay;
    u16 scroll;
    u16 cursorRow;
    ListMenuTemplate listTemplate;
    ListMenuTemplate actionTemplate;
    ListMenu *list;
    ListMenu *actionMenu;
    StringList *listItems;
    StringList *actionItems;
    ChoiceMenu *yesNo;
    Window windows[TREAT_CASE_WINDOWS];
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    Sprite *cursor;
    Sprite *upArrow;
    Sprite *downArrow;
    Sprite *marks[TREAT_FLAVOURS];
    Sprite *tabs[TREAT_CASE_TABS];
    TreatPictures *pictures;
    TreatPicture *picture;
    // What the cursor callback last showed.
    u8 shownKind;
    u8 shownNumber;
    bool pictureShown;
    bool marksShown[TREAT_FLAVOURS];
    bool fontLoaded;
};

// Display (treat_case_draw.cpp). Each load step is one frame.
void TreatCaseDraw_SetUpDisplay(TreatCaseWork *work);
void TreatCaseDraw_LoadBackgrounds(TreatCaseWork *work);
void TreatCaseDraw_LoadTexts(TreatCaseWork *work);
void TreatCaseDraw_LoadSpriteSystem(TreatCaseWork *work);
void TreatCaseDraw_AddSprites(TreatCaseWork *work);
void TreatCaseDraw_StartVBlank(TreatCaseWork *work);
void TreatCaseDraw_FreeSprites(TreatCaseWork *work);
void TreatCaseDraw_FreeTexts(TreatCaseWork *work);
void TreatCaseDraw_FreeLayers(TreatCaseWork *work);
void TreatCaseDraw_UpdateSprites(TreatCaseWork *work);
void TreatCaseDraw_SetTabLook(TreatCaseWork *work, u32 tab, u32 look);
void TreatCaseDraw_ShowFlavourName(TreatCaseWork *work);
// The cursor sprite's palette (0 in the list, 9 under the action menu)
// and whether the arrows animate.
void TreatCaseDraw_SetListActive(TreatCaseWork *work, bool active);
void TreatCaseDraw_FollowCursor(TreatCaseWork *work, u16 scroll, u16 row, u32 value);
// Bank 463 entry with the template's slots, into window 2 at the player's
// text speed (with the message-box frame when frame is set).
void TreatCaseDraw_PrintMessage(TreatCaseWork *work, u32 entry, bool frame);
void TreatCaseDraw_ClearMessage(TreatCaseWork *work);
String *TreatCaseDraw_NewText(TreatCaseWork *work, u32 entry);
const String *TreatCaseDraw_GetName(const TreatCaseWork *work, u32 kind);
