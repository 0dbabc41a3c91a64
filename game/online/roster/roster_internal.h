#pragma once
// Inside the friend roster application: the data block, the display that
// every screen shares, the context the screens hand each other and the
// screen records. Each screen is a step function from a table, returning
// 1 once it has set where the application goes next.
#include "game/graphics/bg/window.h"
#include "game/online/roster/friend_roster_app.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct GridCharSet;
struct GridCharSprite;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct CodeInputArgs;
struct FriendRoster;
struct MessageLoader;
struct NamingScreenArgs;
struct Process;
struct ScreenBlock;
struct StringTemplate;

inline constexpr u32 ROSTER_STRING_LENGTH = 128;
inline constexpr u32 ROSTER_SCREEN_PAUSE = 4;
inline constexpr u8 ROSTER_NO_PRINTER = 0xFF;

enum RosterScreen : u32 {
    ROSTER_SCREEN_MENU = 0,
    ROSTER_SCREEN_LIST = 1,
    ROSTER_SCREEN_ADD = 2,
    ROSTER_SCREEN_OWN_CODE = 3,
    ROSTER_SCREEN_DETAIL = 4,
    ROSTER_SCREEN_EXIT = 5,
};

enum RosterMessage : u32 {
    ROSTER_MSG_TITLE_MENU = 0,
    ROSTER_MSG_CONFIRM = 49,
    ROSTER_MSG_INVALID = 50,
    ROSTER_MSG_FULL = 53,
    ROSTER_MSG_KNOWN = 54,
};

// A screen-data member's tilemap, its size in tiles bounded by what the
// member holds; empty (null entries) when the member is missing.
struct RosterPiece {
    void *file;
    const u16 *entries;
    u32 width;
    u32 height;
};

struct FriendRosterContext {
    SaveData *save;
    u8 state;
    u8 nextScreen;
    u8 nextState;
    u8 selected;
    u32 validCount;
    u8 valid[32];
    String *enteredName;
    String *enteredCode;
    const u16 *prefillName;
    u32 prefill;
};

struct FriendRosterDisplay {
    bool built;
    BgConfig *bg;
    StringTemplate *words;
    MessageLoader *loader;
    Window title;
    u8 titlePrinter;
    String *format;
    String *text;
    RosterPiece pageBackground;
    RosterPiece pieces;
    // The page arrows' state; the list and detail screens show them.
    bool arrowsShown;
    bool arrowsAnimating;
    // The sprites: null when the data has no sprite graphics.
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *arrows[2];
};

struct RosterMenu {
    u32 cursor;
    Window items;
    RosterPiece background;
    Window message;
    ChoiceMenu *yesNo;
    u8 printer;
    u32 textSpeed;
    String *text;
    s32 lastMessage;
};

struct RosterAdd {
    Process *child;
    NamingScreenArgs *naming;
    CodeInputArgs *code;
};

struct RosterOwnCode {
    Window codeText;
    Window codeNumber;
    RosterPiece background;
};

struct ListMenu;
struct StringList;

inline constexpr u32 ROSTER_PAGES = 4;
inline constexpr u32 ROSTER_CELLS = 8;
inline constexpr u32 ROSTER_BACK_CELL = 8;
inline constexpr u32 ROSTER_NO_CELL = 10;
inline constexpr u32 ROSTER_SLIDE_STEPS = 12;

// A page drawn at a tile offset: slot 0 is the page shown, slots 1 and 2
// the next and previous page during a slide.
struct RosterPageSlot {
    s16 x;
    s16 y;
    Window window;
    // Which cells show a walking character (the others the empty piece).
    bool character[ROSTER_CELLS];
    GridCharSprite *characters[ROSTER_CELLS];
};

struct RosterList {
    u16 page;
    u16 previousPage;
    u16 cell;
    u16 previousCell;
    RosterPageSlot slots[3];
    u16 slideStep;
    u16 slideDirection;
    Window backLabel;
    Window message;
    String *text;
    u8 printer;
    u32 textSpeed;
    s32 lastMessage;
    Window actions;
    StringList *actionLists[2];
    ListMenu *list;
    ChoiceMenu *yesNo;
    s32 countdown;
    GridCharSet *charSet;
    SpriteHandle *effect;
    bool effectRunning;
    u16 effectFrame;
    // The x offset the last slide step gave the layers and the sprites.
    s32 slideOffset;
};

inline constexpr u32 ROSTER_DETAIL_PAGES = 7;
inline constexpr u32 ROSTER_PAGE_WINDOWS = 5;

struct RosterDetailSlot {
    s16 x;
    s16 y;
    u16 baseTile;
    // The windows of the page drawn into the slot (-1: none).
    s32 page;
    Window windows[ROSTER_PAGE_WINDOWS];
    u32 windowCount;
    bool picture;
};

struct RosterDetail {
    u16 page;
    u16 previousPage;
    u16 slideStep;
    u32 direction;
    u16 holdCountdown;
    u16 holdFlag;
    u32 pageCountMode;
    bool pageCountRead;
    RosterDetailSlot slots[3];
    RosterPiece backgrounds[ROSTER_DETAIL_PAGES];
    String *text;
    s32 slideOffset;
    // The last trainer class drawn, for tests (-1: no picture).
    s32 pictureClass;
};

struct FriendRosterWork {
    u32 screen;
    u32 subState;
    FriendRosterDisplay display;
    FriendRosterContext context;
    RosterMenu menu;
    RosterAdd add;
    RosterOwnCode ownCode;
    RosterList list;
    RosterDetail detail;
    s32 pause;
};

FriendRoster *RosterContext_GetRoster(const FriendRosterContext *context);
void FriendRosterContext_BuildValidList(FriendRosterContext *context);
// The roster slot of valid-list position n; 32 (no slot) past the count.
u32 FriendRosterContext_GetSlot(const FriendRosterContext *context, u32 n);

// Display helpers shared by the screens.
void RosterDisplay_Build(FriendRosterDisplay *display, SaveData *save, u32 heapId);
void RosterDisplay_Free(FriendRosterDisplay *display);
void RosterDisplay_PrintTitle(FriendRosterDisplay *display, u32 message);
void RosterDisplay_ClearTitle(FriendRosterDisplay *display);
void RosterDisplay_ShowArrows(FriendRosterDisplay *display, bool shown);
void RosterDisplay_AnimateArrows(FriendRosterDisplay *display, bool on);
// A sprite of the display's resources (archive 89's cells), hidden when
// made; null without sprites.
SpriteHandle *RosterDisplay_AddSprite(FriendRosterDisplay *display, s16 x, s16 y, u32 sequence, u32 priority);
void RosterDisplay_UpdateSprites(FriendRosterDisplay *display);
void RosterDisplay_SetCodeSlots(FriendRosterDisplay *display, u64 code);
void RosterDisplay_SetNameSlot(FriendRosterDisplay *display, u32 slot, const u16 *chars);
void RosterDisplay_SetPlayerNameSlot(FriendRosterDisplay *display, SaveData *save);
// Message m of the bank formatted through the template into out.
void RosterDisplay_Format(FriendRosterDisplay *display, u32 message, String *out);
// A screen-data member of archive 89, null entries when it is unreadable.
void RosterPiece_Load(RosterPiece *piece, u32 member, u32 heapId);
void RosterPiece_Free(RosterPiece *piece);
// Copies a width x height rectangle of the piece from (sx, sy) to the
// layer at (x, y); the part outside the piece is left as it is.
void RosterPiece_Copy(const RosterPiece *piece, BgConfig *bg, u32 layer, u32 sx, u32 sy, u32 width, u32 height,
    u32 x, u32 y);
// The whole piece to the layer at (x, y).
void RosterPiece_Put(const RosterPiece *piece, BgConfig *bg, u32 layer, u32 x, u32 y);

void FriendRosterApp_FreeGraphics(FriendRosterWork *work);
void FriendRosterApp_RebuildGraphics(FriendRosterWork *work);

// The screens: 1 when the screen has ended and set nextScreen and
// nextState.
void RosterMenu_Build(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
void RosterMenu_Free(RosterMenu *menu);
s32 RosterMenu_Main(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
void RosterOwnCode_Build(RosterOwnCode *own, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
void RosterOwnCode_Free(RosterOwnCode *own);
s32 RosterOwnCode_Main(RosterOwnCode *own, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
// Ends a child still running and frees the children's records; the
// graphics' freeing leaves them, as the children outlive the graphics.
void RosterAdd_Free(RosterAdd *add);
void RosterList_Build(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
void RosterList_Free(RosterList *list);
s32 RosterList_Main(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
// The text colours of a gender: 0 and 1 their own, anything else 2's.
u32 RosterList_GenderColours(u32 gender);
// True when a friend shows as a walking character: met (gender 0 or 1)
// and of one of the sixteen player looks.
bool RosterList_ShowsCharacter(const FriendRoster *roster, u32 slot);
s32 RosterAdd_Main(FriendRosterWork *work);

void RosterDetail_Build(RosterDetail *detail, FriendRosterContext *context, FriendRosterDisplay *display,
    u32 heapId);
void RosterDetail_Free(RosterDetail *detail);
s32 RosterDetail_Main(RosterDetail *detail, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);
// Steps from selected through the valid list, forwards for direction 1
// and backwards for 0, to the next friend whose gender is not 2; 1 when
// one was found (selected moves to it), else 0.
u32 RosterDetail_FindNextMetFriend(FriendRosterContext *context, u32 direction);

// What the application needs of the overworld, handed in at start-up.
const FriendRosterFieldCalls *FriendRosterApp_GetFieldCalls();

// The running application's data block, for tests; null when none runs.
FriendRosterWork *FriendRosterApp_GetRunning();
