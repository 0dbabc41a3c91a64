#pragma once
// Facility E's board: the application command 195 starts as the complex's
// child before every battle. Sixteen panels flip over three times and show
// their events; a cursor runs over them at the challenge's board speed
// (or jumps at random); a touch inside the lower screen's round button
// stops it, or it stops by itself after 900 running frames. The event
// under it becomes the challenge's current event; the stop position goes
// back in the argument block, read by the finish callback.
//
// Linked (modes 2 and 3) both boards show the parent's panels and start
// position (link id 71), and the first stop the parent learns of decides
// for both (72); the child takes the parent's board random value. Words
// from the link are checked where they enter: panel events of 32 or more
// refuse the whole panel message, start positions, stop positions and
// decisions are taken modulo 16, so nothing indexes past the 16 panels.
// The board has no time-out of its own: a partner that is gone reaches the
// link layer's lost-partner screen.
//
// The panels, cursor, icons, markers and button are kept as places,
// animations and visibility; each frame the display follows them (the
// layers of archive 150, the sprites of archives 151, 20 and 19). A
// missing or short member leaves its part undrawn, logged, and the board
// runs.
//
// Sources: facility_e_board.cpp, facility_e_board_link.cpp,
// facility_e_board_draw.cpp.
#include "game/facilities/e/facility_e.h"
#include "zul/types.h"

struct FacilitySystem;
struct Party;
struct ProcessTemplate;
struct SaveData;

inline constexpr u32 FACILITY_E_BOARD_HEAP = 103;
inline constexpr u32 FACILITY_E_BOARD_TIMER = 900;
inline constexpr u8 FACILITY_E_BOARD_NO_DECISION = 255;
inline constexpr u8 FACILITY_E_BOARD_LINK_ENTRY = 49; // link ids 71-73
inline constexpr u8 FACILITY_E_BOARD_SEND_WORDS = 20;

struct FacilityEBoardArgs {
    SaveData *save;
    u8 mode;
    u8 battleScore;
    const u8 *boardSpeed;
    u8 *event;
    u16 *boardRandom;
    u16 partnerStreak;
    u16 streak;
    u16 rounds;
    Party *party;
    Party *opponentParty;
    u16 stopPosition;
    FacilityEChallenge *challenge;
    u8 randomCursor;
};

enum FacilityEBoardPhase : u8 {
    FACILITY_E_BOARD_OPEN,
    FACILITY_E_BOARD_RUN,
    FACILITY_E_BOARD_AGREE,
    FACILITY_E_BOARD_PAUSE,
    FACILITY_E_BOARD_CLOSE,
    FACILITY_E_BOARD_PHASES,
};

struct FacilityEBoardSprite {
    s16 x;
    s16 y; // on the sub screen 192 lower
    u8 subScreen;
    u8 animation;
    u8 shown;
    u8 exists;
};

struct FacilityEBoardDisplay;

struct FacilityEBoard {
    u8 phase;
    u8 step;
    u8 mode;
    u8 frames;
    u8 randomCursor;
    u8 cursor;
    u8 decision;
    u8 receiveCount;
    u8 stepCounter;
    u8 oddsRow;
    u8 battleScore;
    u8 stopPosition;
    u16 startPosition;
    s32 timer;
    const u8 *boardSpeed;
    u8 *event;
    u16 *boardRandom;
    u16 streak;
    u16 rounds;
    u16 partnerStreak;
    u8 size;
    u8 categories[4];
    u8 panels[FACILITY_E_PANELS];
    u8 eligible[FACILITY_E_EVENTS];
    u8 eligibleCount;
    u16 bg3Tilemap;
    FacilityEBoardSprite cursorSprite;
    FacilityEBoardSprite panelSprites[FACILITY_E_PANELS];
    FacilityEBoardSprite icons[2][FACILITY_E_SIDE]; // side 0 the player's
    FacilityEBoardSprite markers[2][FACILITY_E_SIDE];
    FacilityEBoardSprite button;
    u16 *argsStopPosition;
    Party *party;
    Party *opponentParty;
    FacilityEChallenge *challenge;
    u8 sendBlock[2 * FACILITY_E_BOARD_SEND_WORDS];
    u8 partnerCursor;
    u8 uncounted;
    FacilityEBoardDisplay *display;
};

extern const ProcessTemplate FacilityEBoard_ProcessTemplate;

// The board of a running process of the template, else null.
struct Process;
FacilityEBoard *FacilityEBoard_Of(Process *process);

void FacilityEBoardArgs_Fill(FacilityEBoardArgs *args, FacilityEChallenge *e);
// The six board results := the stop position (0-15); the args freed.
void FacilityEBoard_OnEnd(void *args);
// Command 195: the board as the complex's child. False (logged, the
// challenge unchanged) when it cannot start.
bool FacilityE_OpenBoard(FacilitySystem *system, FacilityEChallenge *e);

// Frames between the cursor's steps at a board speed level (past 7: 7's).
u8 FacilityEBoard_GetStepInterval(u8 level);
inline s16 FacilityEBoard_PanelX(u32 p)
{
    return static_cast<s16>(68 + 40 * (p % 4));
}
inline s16 FacilityEBoard_PanelY(u32 p)
{
    return static_cast<s16>(36 + 40 * (p / 4 % 4));
}

void FacilityEBoard_StepCursor(FacilityEBoard *board);
bool FacilityEBoard_IsStopPressed(FacilityEBoard *board);
// p of 16 or more counts modulo 16.
void FacilityEBoard_ShowEvent(FacilityEBoard *board, u32 p);

// Link ids 71-73 (entries 49-51); 1 when queued. Kinds other than 30-32
// send nothing.
void FacilityEBoard_RegisterLinkEntries();
void FacilityEBoard_SetLive(FacilityEBoard *board);
u32 FacilityEBoard_SendMessage(FacilityEBoard *board, u16 kind, u16 argument);
void FacilityEBoard_OnBoardMessage(void *context, u32 netId, const void *data, u32 size);
void FacilityEBoard_OnStopMessage(void *context, u32 netId, const void *data, u32 size);
void FacilityEBoard_OnCursorMessage(void *context, u32 netId, const void *data, u32 size);

// The board on the displays: loaded once its sprites are placed, brought in
// line with them each frame, freed at the exit.
void FacilityEBoardDisplay_Load(FacilityEBoard *board);
void FacilityEBoardDisplay_Frame(FacilityEBoard *board);
void FacilityEBoardDisplay_Free(FacilityEBoard *board);
// The tilemap BG3 shows (0: none loaded) and how many sprites are drawn.
u16 FacilityEBoardDisplay_GetShownTilemap(const FacilityEBoard *board);
u32 FacilityEBoardDisplay_CountDrawnSprites(const FacilityEBoard *board);
