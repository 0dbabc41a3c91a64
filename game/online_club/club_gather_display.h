#pragma once
// What the gathering room shows on the main screen: the backdrop of
// archive 92 with its cycling colours, the title, hint, message box,
// player list and applicant windows, the yes/no question, the wait icon and
// the present players' characters standing at their four spots. The room's
// state machines keep their messages, list rows and characters as values
// in the work record; with a display attached (ClubRoomWork::display) the
// same calls also draw them. Without the graphics archive or message banks
// the parts they feed stay blank; nothing else changes.
//
// Main thread only. Sources: club_gather_display.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct ClubRoomWork;
struct GridObject;
struct GridObjectList;
struct GridSprite;
struct GridSpriteSet;
struct MessageLoader;
struct PaletteBlock;
struct ScreenBlock;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct WaitIcon;

inline constexpr u8 CLUB_DISPLAY_NO_PRINTER = 255;

enum ClubDisplayWindow : u32 {
    CLUB_WINDOW_MESSAGE = 0,
    CLUB_WINDOW_TITLE = 1,
    CLUB_WINDOW_HINT = 2,
    CLUB_WINDOW_LIST = 3,
    CLUB_WINDOW_APPLICANT = 4,
    CLUB_WINDOW_COUNT = 5,
};

struct ClubDisplayCharacter {
    GridObject *object;
    GridSprite *sprite;
    u8 phase; // 0 hidden, 1 entering, 2 standing
};

struct ClubRoomDisplay {
    u32 heapId;
    BgConfig *bg;
    StringTemplate *words;
    MessageLoader *messages;   // bank 674
    MessageLoader *titles;     // bank 651
    String *raw;
    String *text;
    u8 printerId;
    u8 textSpeed;
    u8 frameStyle;
    u8 yesNoPosition;
    Window windows[CLUB_WINDOW_COUNT];
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;
    void *iconFile;            // member 14: the voice icons
    const ScreenBlock *icons;
    void *paletteFile;         // member 44: the cycling rows
    const u16 *paletteRows;
    u32 paletteRowCount;
    u32 paletteTransfers;      // the work's count last applied
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    GridObjectList *objects;
    GridSpriteSet *sprites;
    ClubDisplayCharacter characters[4];
};

// Builds the graphics for the work's activity and attaches the display;
// null (nothing attached) when the heap has no room for it.
ClubRoomDisplay *ClubRoomDisplay_Create(ClubRoomWork *work, u32 heapId);
// Detaches and frees everything, an open question included.
void ClubRoomDisplay_Free(ClubRoomWork *work);
// The application's V-blank work: layers, queued transfers, OAM.
void ClubRoomDisplay_VBlank(void *display);

// The calls the room's own operations make when a display is attached.
// ShowMessage returns 1 while the printer runs.
u32 ClubRoomDisplay_ShowMessage(ClubRoomDisplay *display, u32 entry);
u32 ClubRoomDisplay_IsPrinting(ClubRoomDisplay *display);
void ClubRoomDisplay_ClearMessage(ClubRoomDisplay *display);
void ClubRoomDisplay_AddWaitIcon(ClubRoomDisplay *display);
void ClubRoomDisplay_RemoveWaitIcon(ClubRoomDisplay *display);
void ClubRoomDisplay_OpenYesNo(ClubRoomDisplay *display, u32 cursorOnNo);
void ClubRoomDisplay_FreeYesNo(ClubRoomDisplay *display);
void ClubRoomDisplay_ShowApplicant(ClubRoomDisplay *display, u32 netId);
void ClubRoomDisplay_ClearApplicant(ClubRoomDisplay *display);
// Row i of the player list drawn (voice icon on or off) or cleared.
void ClubRoomDisplay_DrawRow(ClubRoomDisplay *display, u32 row, u32 drawn, u32 voiceOn);
void ClubRoomDisplay_CopyList(ClubRoomDisplay *display);
// A character for net id n at its spot, hidden until its entrance.
void ClubRoomDisplay_AddCharacter(ClubRoomDisplay *display, u32 netId, u32 appearance);
// The characters as the work's records say, then the grid world's update.
void ClubRoomDisplay_UpdateCharacters(ClubRoomDisplay *display, const ClubRoomWork *work);
// The cycling colours' row queued when the work's step moved on.
void ClubRoomDisplay_Palette(ClubRoomDisplay *display, const ClubRoomWork *work);
// Template slot 0 := a player's name (the host's for the guests' texts).
void ClubRoomDisplay_SetNameSlot(ClubRoomDisplay *display, u32 netId);
