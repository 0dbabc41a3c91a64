#pragma once
// Facility B's screen inside the module: its data block, the per-frame
// state machine's helpers and the presentation objects they drive (balls,
// cursors, panel sprites, pictures and the ten windows' contents). The
// screen lives on heap 93 from its init to its exit; the summary screen
// runs inside it from state 2.
//
// Received link words are checked where they enter (entries 8 and 10):
// counts clamp to the mode's picks, picks past either side count as no
// swap, so the inner code indexes the two-entry arrays safely.
//
// Sources: facility_b_screen.cpp, facility_b_screen_graphics.cpp,
// facility_b_screen_draw.cpp, facility_b_screen_link.cpp.
#include "game/facilities/b/facility_b.h"
#include "game/party_screens/summary/summary_screen.h"
#include "zul/types.h"

struct ChoiceMenu;
struct Options;
struct Process;
struct StringList;

inline constexpr u32 FACILITY_B_SCREEN_HEAP = 93;
inline constexpr u32 FACILITY_B_SCREEN_HEAP_SIZE = 0x20000;
inline constexpr u32 FACILITY_B_BALLS = 6;
inline constexpr u32 FACILITY_B_WINDOWS = 10;
inline constexpr u32 FACILITY_B_PICTURES = 3;
inline constexpr u32 FACILITY_B_SEND_WORDS = 30;
inline constexpr u32 FACILITY_B_PARTNER_PICKS = 2;
inline constexpr s32 FACILITY_B_SLIDE_STEP = 8;
inline constexpr s32 FACILITY_B_SLIDE_START = 248;
inline constexpr u32 FACILITY_B_PANEL_FRAMES = 8;
inline constexpr u32 FACILITY_B_LOGGED_MISSING = 24;

enum FacilityBScreenFlag : u8 {
    FACILITY_B_FLAG_LEAVE = 0x01,
    FACILITY_B_FLAG_SUMMARY = 0x02,
    FACILITY_B_FLAG_OWN_CHOSEN = 0x04,
    FACILITY_B_FLAG_SWAP = 0x08,
    FACILITY_B_FLAG_DRAWN = 0x10,
    FACILITY_B_FLAG_BUSY = 0x20,
    FACILITY_B_FLAG_WIPE = 0x40,
};

enum FacilityBScreenState : u8 {
    FACILITY_B_STATE_INTRO,
    FACILITY_B_STATE_PAGE,
    FACILITY_B_STATE_SUMMARY,
    FACILITY_B_STATE_RENTAL,
    FACILITY_B_STATE_CONFIRM,
    FACILITY_B_STATE_CANCEL_CONFIRM,
    FACILITY_B_STATE_OWN_SIDE,
    FACILITY_B_STATE_QUIT_OWN,
    FACILITY_B_STATE_OPPONENT_SIDE,
    FACILITY_B_STATE_QUIT_OPPONENT,
    FACILITY_B_STATE_SWITCH_SIDE,
    FACILITY_B_STATE_SEND_DECISION,
    FACILITY_B_STATE_SYNC_END,
    FACILITY_B_STATE_FADE_OUT,
    FACILITY_B_STATE_PARTNER_SWAP,
    FACILITY_B_STATE_COUNT,
};

enum FacilityBCursorMode : u8 {
    FACILITY_B_CURSOR_HORIZONTAL,
    FACILITY_B_CURSOR_VERTICAL,
    FACILITY_B_CURSOR_MIXED,
};

enum FacilityBCursorTable : u8 {
    FACILITY_B_TABLE_RENTAL,
    FACILITY_B_TABLE_OWN,
    FACILITY_B_TABLE_OWN_LINKED,
    FACILITY_B_TABLE_OPPONENT,
    FACILITY_B_TABLE_OPPONENT_LINKED,
    FACILITY_B_TABLE_ACTION_MENU,
    FACILITY_B_TABLE_YES_NO,
};

inline constexpr u8 FACILITY_B_ANIM_BALL = 6;
inline constexpr u8 FACILITY_B_ANIM_RENTED = 7;
inline constexpr u8 FACILITY_B_ANIM_ON_BALL = 8;
inline constexpr u8 FACILITY_B_ANIM_ON_BUTTON = 9;
inline constexpr u8 FACILITY_B_ANIM_ARRIVED = 10;
inline constexpr u8 FACILITY_B_ANIM_FROZEN = 13;

struct FacilityBSprite {
    s32 x; // 20.12 fixed point
    s32 y;
    u8 animation;
    u8 palette;
    u8 visible;
};

struct FacilityBBall {
    u16 chosen;
    s32 targetX;
    s32 targetY;
    FacilityBSprite sprite;
};

struct FacilityBCursor {
    u8 count;
    u8 mode;
    u8 position;
    u8 frozen;
    u8 table;
    u8 secondRow;
    bool strung; // an animation per position
    FacilityBSprite sprite;
};

struct FacilityBPanelSprite {
    s32 x;
    s32 y;
    u8 animation;
    u8 framesLeft;
};

struct FacilityBPicture {
    const Party *party;
    u8 slot;
    u8 used;
    u8 shown;
    u8 mirrored;
    u16 species;
    s16 x;
    s16 y;
};

// What one window holds: a message of bank 364, or a creature's name with
// its gender symbol (gender 2: none).
enum FacilityBWindowContent : u8 {
    FACILITY_B_WINDOW_EMPTY,
    FACILITY_B_WINDOW_MESSAGE,
    FACILITY_B_WINDOW_NAME,
    FACILITY_B_WINDOW_PLAYER,
    FACILITY_B_WINDOW_MENU, // the choice menu's rows, printed by the menu itself
};
struct FacilityBWindow {
    u8 content;
    u8 framed;
    u16 entry; // message entry, or the species of a name
    u8 gender; // 2: no symbol
    u16 slot0; // a number; for the partner's swap the shared party's creature
    u16 slot1; // for the partner's swap: the opponent creature taken
    u8 speed; // frames between letters; 0 at once
};

struct FacilityBDisplay;

struct FacilityBScreen {
    Process *summary;
    FacilityBDisplay *display; // null while the summary runs or when nothing could be drawn
    u8 state;
    u8 step;
    u8 mode;
    u8 level;
    u8 kind;
    s32 layer2X;
    u8 printerId;
    u8 picks;
    u8 ballCount;
    u8 flags;
    u32 paletteCounter;
    u8 partnerPickCount;
    u8 frames;
    u8 ownPositions;
    u8 opponentPositions;
    u8 layer1Palette; // the cover's palette while it cycles
    u8 layer3Tilemap;
    u8 panelPalette;
    u8 pictureFade; // 0 clear, 16 white
    u8 cover; // layer 1 shows the cover while balls slide
    bool loaded;
    bool menuOpen;
    u8 menuItems[3]; // the open menu's values, top row first
    ChoiceMenu *menu; // null when the menu could not be drawn: the menu cursor answers alone
    StringList *menuTexts;
    FacilityBWindow windows[FACILITY_B_WINDOWS];
    FacilityBPicture pictures[FACILITY_B_PICTURES];
    FacilityBBall balls[FACILITY_B_BALLS];
    bool cursorLive;
    bool menuCursorLive;
    FacilityBCursor cursor;
    FacilityBCursor menuCursor;
    FacilityBPanelSprite panel;
    FacilityBPanelSprite partnerPanel;
    bool panelLive;
    Options *options;
    SaveData *save;
    SummaryScreenArgs *summaryArgs;
    Party *playerParty;
    Party *opponentParty;
    u16 pickList[FACILITY_B_RENTALS];
    u16 *results;
    u32 summaryIndex;
    u16 sendBuffer[FACILITY_B_SEND_WORDS];
    u16 receivedDecision;
    u16 partnerSpecies[FACILITY_B_PARTNER_PICKS];
    u16 partnerGenders[FACILITY_B_PARTNER_PICKS];
    u8 decisionCount;
    u8 partnerRefresh;
    // What the display found missing, so that each is logged once, not at
    // each reload around the summary.
    u32 missingLogged[FACILITY_B_LOGGED_MISSING];
    u8 missingLoggedCount;
};

// 3, or 2 in the linked modes.
u8 FacilityBScreen_GetPickCount(u8 mode);
// 0 outside the linked modes; 1 when queued.
u32 FacilityBScreen_SendLinkMessage(FacilityBScreen *screen, u32 entry);
void FacilityBScreen_RegisterLinkEntries();
// The screen the messages reach (null: none).
void FacilityBScreen_SetLive(FacilityBScreen *screen);

// Graphics.
void FacilityBScreen_LoadResources(FacilityBScreen *screen);
void FacilityBScreen_FreeResources(FacilityBScreen *screen);
void FacilityBScreen_Reload(FacilityBScreen *screen);
void FacilityBScreen_CreateBalls(FacilityBScreen *screen, bool ownSideChosen);
void FacilityBScreen_FreeBalls(FacilityBScreen *screen);
void FacilityBScreen_ShiftBallsRight(FacilityBScreen *screen);
// True on arrival.
bool FacilityBScreen_SlideBallsIn(FacilityBScreen *screen);
// True when every ball is out.
bool FacilityBScreen_SlideBallsOut(FacilityBScreen *screen);
void FacilityBScreen_CyclePalette(FacilityBScreen *screen);
void FacilityBBall_SetLook(FacilityBBall *ball, bool chosen, u8 palette, u8 animation);

void FacilityBCursor_New(FacilityBCursor *cursor, u8 count, u8 secondRow, u8 mode, u8 first, u8 table);
void FacilityBCursor_Update(FacilityBCursor *cursor, u32 newKeys);
void FacilityBCursor_SetFrozen(FacilityBCursor *cursor, bool frozen);
void FacilityBCursor_SetPosition(FacilityBCursor *cursor, u8 position);

void FacilityBScreen_PlayPanelAnimation(FacilityBScreen *screen, u8 n);
bool FacilityBScreen_IsPanelAnimating(const FacilityBScreen *screen);
void FacilityBScreen_RemovePanel(FacilityBScreen *screen);

void FacilityBScreen_ShowPicture(FacilityBScreen *screen, u32 n, const Party *party, u32 slot, s16 x, s16 y,
    u8 facing);
void FacilityBScreen_DeletePicture(FacilityBScreen *screen, u32 n);
void FacilityBScreen_ShowCreature(FacilityBScreen *screen, u32 window, u8 position, u8 facing, const Party *party);

void FacilityBScreen_ClearWindow(FacilityBScreen *screen, u32 window);
void FacilityBScreen_PrintPrompt(FacilityBScreen *screen, u16 entry, u16 slot0);
void FacilityBScreen_PrintLabel(FacilityBScreen *screen, u16 entry);
void FacilityBScreen_PrintCreatureName(FacilityBScreen *screen, u32 window, const Party *party, u32 slot);
void FacilityBScreen_PrintSpeciesName(FacilityBScreen *screen, u32 window, u16 species, u8 gender);
void FacilityBScreen_PrintPlayerName(FacilityBScreen *screen, u32 window);
void FacilityBScreen_RefreshPartner(FacilityBScreen *screen);

// The displays: loaded with the screen's resources, freed with them, and
// brought in line with the model after each state step.
void FacilityBDisplay_Load(FacilityBScreen *screen);
void FacilityBDisplay_Free(FacilityBScreen *screen);
void FacilityBDisplay_Frame(FacilityBScreen *screen);
bool FacilityBDisplay_IsPictureDrawn(const FacilityBScreen *screen, u32 n);
// While the message window's letters still come one by one.
bool FacilityBDisplay_IsPrinting(const FacilityBScreen *screen);
// The text printer of the message window, 0xFF when none prints.
u8 FacilityBDisplay_GetPrinter(const FacilityBScreen *screen);
// The open menu (screen->menuItems, 2 or 3 rows) as a choice menu in window
// 7 with its frame; null without a display.
ChoiceMenu *FacilityBDisplay_NewMenu(FacilityBScreen *screen);
void FacilityBDisplay_FreeMenu(FacilityBScreen *screen);
