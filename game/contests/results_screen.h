#pragma once
// The results screen (ContestResults in contest.h): it ranks the four
// contestants by the rounds' weighted points (results_ranking.cpp), then
// shows the stage with the creatures and the audience's flashes, the rows
// of nicknames and names whose bars grow round by round, the placing
// badges from fourth to first, and the winner sliding in under confetti.
//
// The owner of the sequence (unlinked the player, linked the host) computes
// the ranking and posts the 154-byte results block and the steps over the
// round's channel; every participant copies the block in and runs the
// rows' display tasks. A received block whose place list or row order is
// not a permutation of slots 0-3, or whose placings are above 3, is refused
// (logged; linked, the link's command error is raised): what the process
// had stays. Bar lengths below 0 draw nothing, above 192 at most 12
// segments. Without archive 45, 46 or 19 (or the 3D state) the screen runs
// undrawn: the same sequence, timing and placings, logged.
//
// Sources: results_screen.cpp (application, sequence, rows),
// results_display.cpp (the drawn screens).
#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/contest_round.h"
#include "zul/types.h"

struct BgConfig;
struct CreatureSprite;
struct CreatureSpriteManager;
struct MessageLoader;
struct Render3DState;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct SysTask;
struct Window;

inline constexpr u32 CONTEST_RESULTS_HEAP = 24;
inline constexpr u32 CONTEST_RESULTS_HEAP_SIZE = 0x70000;
inline constexpr u32 CONTEST_RESULTS_ROWS = 11;
inline constexpr u32 CONTEST_RESULTS_PAYLOAD = 18;
inline constexpr u32 CONTEST_RESULTS_BLOCK = 154;
inline constexpr u32 CONTEST_RESULTS_BANK = 218;
inline constexpr u32 CONTEST_RESULTS_BG_ARCHIVE = 45;
inline constexpr u32 CONTEST_RESULTS_OBJ_ARCHIVE = 46;
inline constexpr u32 CONTEST_ICON_ARCHIVE = 19;
inline constexpr u32 CONTEST_RESULTS_TASKS = 72;
inline constexpr u32 CONTEST_BAR_SEGMENTS = 12;
inline constexpr u32 CONTEST_CONFETTI_MAX = 48;

enum ContestResultsRow : u32 {
    RESULTS_ROW_SYNC = 0,
    RESULTS_ROW_BLOCK = 1,
    RESULTS_ROW_CURTAIN_UP = 2,
    RESULTS_ROW_CURTAIN_DOWN = 3,
    RESULTS_ROW_END = 4,
    RESULTS_ROW_MESSAGE = 5,
    RESULTS_ROW_LAYOUT = 6,
    RESULTS_ROW_PLACINGS = 7,
    RESULTS_ROW_WINNER = 8,
    RESULTS_ROW_BARS = 9,
    RESULTS_ROW_FADE_OUT = 10,
};

enum ContestResultsPayloadByte : u32 {
    RESULTS_WINNER = 2,
    RESULTS_PLACES = 3, // 3-6
    RESULTS_BAR_ROUND = 7,
    RESULTS_SUBJECT = 8,
    RESULTS_NUMBER = 12,
    RESULTS_MESSAGE_KIND = 14,
    RESULTS_KEEP_FRAMES = 15,
    RESULTS_KEEP_OPEN = 16,
    RESULTS_FRAME_DRAWN = 17,
};

// The results block as the process holds it; it travels as 154
// little-endian bytes (ContestResults_PackBlock).
struct ContestResultsBlock {
    ContestScore scores[CONTEST_SLOTS];
    u8 rowOrder[CONTEST_SLOTS];  // slot of display row i
    u8 places[CONTEST_SLOTS];    // slot of place p, 0 the first
    s16 points[CONTEST_RESULT_ROUNDS][CONTEST_SLOTS];
    u16 total[CONTEST_SLOTS];
    s16 percent[CONTEST_RESULT_ROUNDS][CONTEST_SLOTS];
    s16 totalBar[CONTEST_SLOTS];
    s16 bars[CONTEST_RESULT_ROUNDS][CONTEST_SLOTS];
};

void ContestResults_PackBlock(const ContestResultsBlock *block, u8 out[CONTEST_RESULTS_BLOCK]);
// False (out unchanged) for a short block or one that breaks the rules above.
bool ContestResults_UnpackBlock(const void *bytes, u32 size, ContestResultsBlock *out);
// The whole computation on the owner: points, percentages, bars, the
// ranking (one Contest_Random draw per slot breaks equal bar sums) and
// each slot's placing written into the manager's scores; the block takes
// the scores afterwards. rowOrder is left as it is.
void ContestResults_ComputeResults(ContestManager *manager, ContestResultsBlock *block);

// One laid-out bar: its segments' animation frames and places.
struct ContestResultsBar {
    u8 segments;
    u8 frames[CONTEST_BAR_SEGMENTS];
    s16 x[CONTEST_BAR_SEGMENTS];
    s16 y;
};

// What the screen shows, kept for its log and its tests.
struct ContestResultsShown {
    u8 messageKind; // last message, 0 none
    u8 messageSubject;
    u8 messageNumber;
    u8 messageOpen;
    u8 layoutShown;
    u8 badges;                     // revealed so far
    u8 badgeSlots[CONTEST_SLOTS];  // in reveal order
    u16 badgeFrames[CONTEST_SLOTS]; // the placings task's frame of each
    u8 roundsGrown;                // bit per round
    s16 grown[CONTEST_RESULT_ROUNDS][CONTEST_SLOTS];
    u8 bandTop;
    u8 bandBottom;
    s16 winnerX;
    u8 winnerArrived;
    u8 cried;
    u8 confettiPeak;
    u16 confettiMade;
    u8 white;
};

struct ContestResultsStepState {
    u16 subState;
    u16 jump;
    s32 counter;
    u8 phase;
};

struct ContestResultsWork {
    ContestManager *manager;
    SysTask *drawTask;
    SysTask *vblankTask;
    Render3DState *render3d;
    ContestChannel channel;
    ContestResultsBlock results;
    u8 payload[CONTEST_RESULTS_PAYLOAD];
    ContestFlashes *flashTask;
    u16 step;
    u8 drawEnabled;
    u8 window0[4];
    u8 window1[4];
    ContestResultsStepState stepState;
    u8 ended;
    u8 confettiStop;
    u8 confettiCount;
    u8 layoutShown;
    u8 mainState;
    u8 drawn; // 0: runs undrawn
    ContestResultsShown shown;
    ContestResultsBar bars[CONTEST_RESULT_ROUNDS][CONTEST_SLOTS];
    SysTask *tasks[CONTEST_RESULTS_TASKS];
    // The drawn parts (results_display.cpp).
    BgConfig *bg;
    Window *windows;
    MessageLoader *messages;
    StringTemplate *words;
    String *text;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    ContestStageSprites stage;
    u8 stageLoaded;
    u8 resultsSprites; // the results layout's sprite resources loaded
    CreatureSpriteManager *pictures;
    CreatureSprite *creaturePictures[CONTEST_SLOTS];
    u32 textureKey;
    u32 paletteKey;
    SpriteHandle *icons[CONTEST_SLOTS];
    SysTask *iconTask;
    SpriteHandle *badges[CONTEST_SLOTS];
    SpriteHandle *barSprites[CONTEST_RESULT_ROUNDS][CONTEST_SLOTS][CONTEST_BAR_SEGMENTS];
};

// The 11-row message table.
const ContestChannelRow *ContestResults_GetRows();
// The screen that runs, or null.
ContestResultsWork *ContestResults_GetRunning();
void ContestResults_Receive(ContestChannel *channel, void *work, const ContestChannelHeader *header,
    const void *data);
// Steps 0-10 of the owner's sequence; 1 next, 2 jump, 3 end.
s32 ContestResults_RunStep(ContestResultsWork *work);
// Lays out the slot's bar of the round at length n in display row j.
void ContestResults_DrawBar(ContestResultsWork *work, u32 slot, u32 round, s32 n, u32 row);
// H-blank: while the results layout is shown, BG1 goes in front on lines
// 144-152 (the message box over the band) and back to 2 above them.
void ContestResults_HBlankLine(const ContestResultsWork *work, u32 line);

// The drawn screens (results_display.cpp); each is skipped undrawn.
bool ContestResults_SetUpStage(ContestResultsWork *work);
void ContestResults_ShowResultsLayout(ContestResultsWork *work);
void ContestResults_FreeScreens(ContestResultsWork *work);
void ContestResults_DrawFrame(ContestResultsWork *work);
void ContestResults_VBlankUploads(ContestResultsWork *work);
void ContestResults_ShowBadge(ContestResultsWork *work, u32 slot, u32 place);
void ContestResults_PlaceBarSprites(ContestResultsWork *work, u32 slot, u32 round);
void ContestResults_MoveWinner(ContestResultsWork *work, u32 slot, s32 x, bool shown);
// The kind's bank-218 entry into the message window; the printer's id, or
// 0xFF when nothing prints.
u8 ContestResults_PrintMessage(ContestResultsWork *work, u32 kind, u32 subject, u32 number, bool drawFrame);
void ContestResults_ClearMessage(ContestResultsWork *work);
// Null undrawn or without room.
SpriteHandle *ContestResults_NewConfettiSprite(ContestResultsWork *work, u32 animation);
void ContestResults_MoveSprite(SpriteHandle *sprite, s32 x, s32 y);
void ContestResults_DeleteSprite(SpriteHandle *sprite);
