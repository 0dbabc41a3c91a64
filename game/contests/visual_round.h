#pragma once
// The visual round (ContestVisualRound in contest.h): the four dressed-up
// contestants shown one after another behind the curtain, in the order of
// slots 3, 2, 1, 0, each answered with hearts and bonus hearts. Its start
// writes each slot's condition and accessory points into the record's
// scores; hearts and bonus come from them (Contest_GetVisualHearts/Bonus)
// for the display, the practice placing and the results.
//
// The owner of the sequence (unlinked the player, linked the host) posts
// each step over the round's channel (contest_channel.h) to everyone; each
// participant's receive operation starts a display task that acknowledges
// when it is done. Without archive 45 or 46 (or the 3D state) the round
// runs undrawn: the same sequence, tasks and scores, logged.
//
// Sources: visual_round.cpp (application, sequence, rows), visual_display.cpp
// (the drawn screens), visual_judging.cpp.
#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/contest_round.h"
#include "zul/types.h"

struct BgConfig;
struct DressUpDisplay;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct Render3DState;
struct SysTask;

inline constexpr u32 CONTEST_VISUAL_HEAP = 22;
inline constexpr u32 CONTEST_VISUAL_HEAP_SIZE = 0x70000;
inline constexpr u32 CONTEST_VISUAL_ROWS = 17;
inline constexpr u32 CONTEST_VISUAL_PAYLOAD = 18;
inline constexpr u32 CONTEST_VISUAL_MESSAGE_BANK = 209;
inline constexpr u32 CONTEST_BG_ARCHIVE = 45;
inline constexpr u32 CONTEST_OBJ_ARCHIVE = 46;
inline constexpr u32 CONTEST_VISUAL_HEART_LOG = 16;

enum ContestVisualPayloadByte : u32 {
    VISUAL_SLOT = 0,
    VISUAL_HEARTS = 1,
    VISUAL_BONUS = 2,
    VISUAL_SUBJECT = 3,
    VISUAL_MESSAGE_KIND = 7,
    VISUAL_KEEP_FRAMES = 8,
    VISUAL_KEEP_OPEN = 9,
    VISUAL_DARK_FROM = 10,
    VISUAL_DARK_TO = 11,
    VISUAL_DARK_FRAMES = 12,
    VISUAL_SOUND = 16,
};

enum ContestVisualRow : u32 {
    VISUAL_ROW_SYNC = 0,
    VISUAL_ROW_END = 1,
    VISUAL_ROW_PRESENT = 2,
    VISUAL_ROW_HEARTS_FIRST = 4,
    VISUAL_ROW_HEARTS_BONUS = 5,
    VISUAL_ROW_HEARTS = 6,
    VISUAL_ROW_MESSAGE = 13,
    VISUAL_ROW_DARKEN = 14,
    VISUAL_ROW_CURTAIN = 15,
    VISUAL_ROW_WAIT_HEARTS = 16,
};

struct ContestVisualHeartMark {
    s16 x;
    s16 y;
    u8 kind;
};

// What the round shows, kept for its log and its tests.
struct ContestVisualShown {
    u8 presented;      // slot of the last silhouette, 0xFF none
    u8 silhouette;     // 1 from the presentation's frame 4 until the curtain is up
    u8 curtainGroup;   // the curtain's group (0-4), 5 once raised
    u8 curtainsRaised; // count
    u8 messageKind;    // last message shown, 0 none
    u8 messageOpen;    // the box is on screen
    u8 heartCount;     // hearts made by the last hearts row
    u16 heartsMade;    // all hearts made
    u8 darkened;       // a darkening ended
    ContestVisualHeartMark hearts[CONTEST_VISUAL_HEART_LOG];
};

struct ContestVisualStepState {
    u16 subState;
    u16 jump;
    u8 spare[4];
};

struct ContestVisualRoundWork {
    ContestManager *manager;
    SysTask *drawTask;
    Render3DState *render3d;
    u8 turnOrder[CONTEST_SLOTS];
    u8 turn;
    u8 payload[CONTEST_VISUAL_PAYLOAD];
    u16 step;
    u8 drawEnabled;
    u8 liveHearts;
    ContestChannel channel;
    ContestVisualStepState stepState;
    u8 ended;
    u8 window0[4];
    u8 window1[4];
    u8 mainState;
    u8 drawn; // 0: runs undrawn
    ContestVisualShown shown;
    BgConfig *bg;
    DressUpDisplay *displays[CONTEST_SLOTS];
    s32 displayX[CONTEST_SLOTS];
    s32 displayY[CONTEST_SLOTS];
    u16 curtainMap[32 * 32]; // the closed curtain, kept for each presentation
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    ContestStageSprites stage;
};

// The hearts' sprites (archive 46 members 67-69, palette 8, on the lower
// screen); false when they cannot be had (the hearts then fly unseen).
bool ContestVisualRound_SetUpSprites(ContestVisualRoundWork *round);
void ContestVisualRound_FreeSprites(ContestVisualRoundWork *round);
// Null without the sprites.
SpriteHandle *ContestVisualRound_NewHeartSprite(ContestVisualRoundWork *round, s32 x, s32 y, u32 kind);
void ContestVisualRound_MoveHeartSprite(SpriteHandle *sprite, s32 x, s32 y);
void ContestVisualRound_DeleteHeartSprite(SpriteHandle *sprite);

// The drawn screens (visual_display.cpp): the stage and curtain on the main
// screen over the 3D figures, the judges' screen below. False (nothing
// kept) when archive 45 cannot be read.
bool ContestVisualRound_SetUpScreens(ContestVisualRoundWork *round);
void ContestVisualRound_FreeScreens(ContestVisualRoundWork *round);
// Row 2's drawing: the slot's figure behind the closed curtain, its window.
void ContestVisualRound_ShowFigure(ContestVisualRoundWork *round, u32 slot);
// Frame 2 places the figure behind the curtain (the window keeps the 3D
// layer hidden until frame 4, when it shows darkened: the silhouette).
void ContestVisualRound_SetSilhouette(ContestVisualRoundWork *round, u32 frame);
// The raised curtain shows the figure in its colours.
void ContestVisualRound_RevealFigure(ContestVisualRoundWork *round);
// The curtain's animation frame f (0-11) of group g (0-4) into BG2.
void ContestVisualRound_DrawCurtain(ContestVisualRoundWork *round, u32 group, u32 frame);
void ContestVisualRound_DrawFrame(ContestVisualRoundWork *round);
void ContestVisualRound_VBlankUploads(ContestVisualRoundWork *round);

// The round's 17-row message table.
const ContestChannelRow *ContestVisualRound_GetRows();
// The round of the running contest, or null.
ContestVisualRoundWork *ContestVisualRound_GetRunning();
// The rows' receive operations (the round's channel calls them).
void ContestVisualRound_Receive(ContestChannel *channel, void *round, const ContestChannelHeader *header,
    const void *data);
// One heart of kind 0 or 1 on the lower screen at (x, y), sway phase in degrees.
void ContestVisualRound_AddHeart(ContestVisualRoundWork *round, s32 x, s32 y, s32 phase, u32 kind);
// The place of the next heart from r1-r4 and, when it falls in the last
// heart's quadrant, r5 (drawn only then).
void ContestVisual_PlaceHeart(u32 index, s32 lastX, s32 lastY, s32 *x, s32 *y);
// The 11 steps (0-10) of the owner's sequence; 1 next, 2 jump, 3 end.
s32 ContestVisualRound_RunStep(ContestVisualRoundWork *round);

// Judging (visual_judging.cpp).
// The sum over the photo's used accessory slots of table[id]; ids at or
// past the table's size add 0; a photo of bad magic has none.
s32 Contest_SumAccessoryPoints(const ContestPhoto *photo, const u8 *table, u32 size);
// condition = multiplier x (primary + (two neighbours + sheen) / 2) / 100.
s32 Contest_ComputeCondition(const CreatureRecord *creature, u32 type);
// Archive 90 member theme + 3 into the heap; null (size 0) when missing.
u8 *Contest_LoadThemeAccessoryTable(u32 theme, u32 heapId, u32 *size);
void Contest_ComputeAccessoryPoints(ContestManager *manager, u32 heapId);
void Contest_ComputeConditionPoints(ContestManager *manager);
s32 Contest_HeartsForCondition(s32 condition, u32 rank, u32 linked);
s32 Contest_BonusForPoints(s32 points, u32 rank, u32 linked);
