#pragma once
// The drawing board: two to five linked players draw on one picture. It
// runs as the field's child process while the link is up (the parent is
// link id 0, children 1-4). Every stroke goes through the parent, which
// relays all five players' latest strokes in one block, so every canvas
// draws the same strokes in the same order; a child that joins a running
// board announces itself (command 128) and gets the parent's picture in 15
// chunks; a child may ask to leave, the parent may end it for everyone.
// Link errors stay off while it runs: a lost player only shows as a
// smaller member count. At the end the link goes back to the union room's
// idle cycle.
//
// The lower screen shows the canvas, eight colour buttons, three brush
// buttons, the quit button and a message box; the upper one the members'
// names. Without archive 78 nothing is drawn and the board works the same
// by its touch rectangles.
//
// Peer input is checked where it enters (drawing_board_comm.cpp): member
// notices naming ids above 4 are dropped, commands 120, 123 and 127 are
// taken only from the parent, 119 only from a child.
//
// Sources: drawing_board.cpp (the process, states, supervisor),
// drawing_board_comm.cpp (the command set and its handlers),
// drawing_board_screen.cpp (layers, windows, sprites, texts, yes/no).
#include "game/graphics/bg/window.h"
#include "game/link/comm_members.h"
#include "game/link/drawing/drawing_canvas.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct DrawingBoardArgs;
struct MessageLoader;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct TouchSubWindow;
struct TrainerInfo;

inline constexpr u32 DRAWING_BOARD_HEAP = 39;
inline constexpr u32 DRAWING_BOARD_HEAP_SIZE = 262'144;
inline constexpr u32 DRAWING_BOARD_ARCHIVE = 78;
inline constexpr u32 DRAWING_BOARD_TEXT_BANK = 425;
inline constexpr u32 DRAWING_BOARD_PLAYERS = 5;
inline constexpr u32 DRAWING_BOARD_NO_PRINTER = 0xFF;

// The drawing set: commands 22-131.
inline constexpr u32 DRAWING_COMM_ENTRIES = 110;
enum DrawingCommand : u32 {
    DRAWING_CMD_CHUNK = 118,
    DRAWING_CMD_STROKE = 119,
    DRAWING_CMD_BLOCK = 120,
    DRAWING_CMD_JOINED = 123,
    DRAWING_CMD_PICTURE_SENT = 124,
    DRAWING_CMD_NOTICE = 126,
    DRAWING_CMD_END = 127,
    DRAWING_CMD_ANNOUNCE = 128,
    DRAWING_CMD_UNLOCK = 129,
};

// Bank 425.
enum DrawingMessage : u32 {
    DRAWING_MSG_JOINED = 0,
    DRAWING_MSG_QUIT = 1,
    DRAWING_MSG_LEFT = 2,
    DRAWING_MSG_ENDED = 3,
    DRAWING_MSG_END_ALL = 4,
    DRAWING_MSG_ALONE = 5,
    DRAWING_MSG_LEAVING = 6,
    DRAWING_MSG_QUIT_LABEL = 7,
    DRAWING_MSG_OWN_JOIN = 13,
};

enum DrawingSound : u32 {
    DRAWING_SE_BUTTON = 1500,
    DRAWING_SE_NOTICE = 1508,
    DRAWING_SE_BRUSH = 1509,
    DRAWING_SE_REFUSED = 1522,
};

enum DrawingBoardState : u32 {
    DRAWING_STATE_NONE = 0,
    DRAWING_STATE_JOINED = 1,
    DRAWING_STATE_WAIT_PICTURE = 2,
    DRAWING_STATE_RESUME = 3,
    DRAWING_STATE_DRAWING = 4,
    DRAWING_STATE_QUIT_PRINT = 5,
    DRAWING_STATE_QUIT_YES_NO = 6,
    DRAWING_STATE_LEAVE_ASKED = 7,
    DRAWING_STATE_LEAVE_ACCEPTED = 8,
    DRAWING_STATE_LEAVE_REFUSED = 9,
    DRAWING_STATE_LEAVING = 10,
    DRAWING_STATE_WAIT_NOTICE = 11,
    DRAWING_STATE_FADE_DELAY = 12,
    DRAWING_STATE_END_ALL_PRINT = 13,
    DRAWING_STATE_END_ALL_YES_NO = 14,
    DRAWING_STATE_ENDED = 15,
    DRAWING_STATE_ENDED_WAIT = 16,
    DRAWING_STATE_END_SYNC = 17,
    DRAWING_STATE_IDLE = 18,
    DRAWING_STATE_ALONE = 19,
    DRAWING_STATE_ALONE_WAIT = 20,
    DRAWING_STATE_MEMBER_LEFT = 21,
    DRAWING_STATE_MEMBER_LEFT_WAIT = 22,
    DRAWING_STATE_WAIT_DISCONNECT = 23,
    DRAWING_STATES = 24,
};

enum DrawingBoardPhase : u32 {
    DRAWING_PHASE_FADE_IN = 0,
    DRAWING_PHASE_SESSION = 1,
    DRAWING_PHASE_ENDING = 2,
    DRAWING_PHASE_FADE_OUT = 3,
};

enum DrawingBoardEvent : u32 {
    DRAWING_EVENT_JOINED = 1,
    DRAWING_EVENT_PICTURE_SENT = 3,
    DRAWING_EVENT_LEAVE_ACCEPTED = 8,
    DRAWING_EVENT_LEAVE_REFUSED = 9,
    DRAWING_EVENT_ENDED = 15,
    DRAWING_EVENT_MEMBER_LEAVES = 21,
};

inline constexpr u32 DRAWING_BLOCKS_QUEUED = 8;
inline constexpr u32 DRAWING_NAME_CHARS = 8;
inline constexpr u32 DRAWING_LOCK_OPEN = 1;
inline constexpr u32 DRAWING_LOCK_LOCKED = 2;
inline constexpr u32 DRAWING_END_SYNC = 200;
inline constexpr u32 DRAWING_LEAVE_STABLE_FRAMES = 30;
inline constexpr u32 DRAWING_NOTICE_FRAMES = 60;

// Link command 126: kind 0 asks to leave, 1 is leaving; accepted 1 yes.
struct DrawingMemberNotice {
    u8 netId;
    u8 members;
    u8 kind;
    u8 accepted;
};
static_assert(sizeof(DrawingMemberNotice) == 4);

enum DrawingButton : u32 {
    DRAWING_BUTTON_QUIT = 8,
    DRAWING_BUTTON_BRUSH = 9, // 9-11
    DRAWING_BUTTONS = 12,
};

// What is drawn; every pointer is null without archive 78.
struct DrawingBoardScreen {
    BgConfig *bgConfig;
    StringTemplate *stringTemplate;
    MessageLoader *texts;
    String *names[DRAWING_BOARD_PLAYERS];
    String *quitLabel;
    String *message; // read by the printer while it runs
    u8 printer;
    u8 lastMessage; // the entry last put in the box (0xFF none), drawn or not
    u8 ownsTransfers;
    u8 fontPalette;
    SpriteSystem *spriteSystem;
    SpriteManager *drawManager;
    SpriteManager *membersManager;
    SpriteHandle *cursors[DRAWING_BOARD_PLAYERS];
    SpriteHandle *plates[DRAWING_BOARD_PLAYERS];
    SpriteHandle *buttons[DRAWING_BUTTONS];
    Window nameWindows[DRAWING_BOARD_PLAYERS];
    Window canvasWindow;
    Window messageWindow;
    Window labelWindow;
    TouchSubWindow *yesNo;
};

struct DrawingBoardApp {
    DrawingBoardArgs *args;
    DrawingBoardScreen screen;
    u32 phase;
    u32 state;
    u32 nextState;
    u32 frames;
    u32 previousMembers;
    u32 expectedMembers;
    u32 rememberedBitmap;
    u32 joinedId;
    // {current, previous}: member changes redraw the names.
    const TrainerInfo *profiles[DRAWING_BOARD_PLAYERS][2];
    // The canvas and strokes.
    u16 glowAngle;
    u8 colour;
    u8 brush;
    DrawingStroke ownStroke;
    DrawingStrokeBlock received; // the latest block: cursors and the parent's lock
    // Every block in the order it came, drawn at the next frame's draw.
    DrawingStrokeBlock arrived[DRAWING_BLOCKS_QUEUED];
    u32 arrivedCount;
    u32 blocksDrawn;
    DrawingLastPoint last[DRAWING_SLOTS];
    u32 chunkCounter;
    u32 chunksStored; // chunks of a picture taken, for the record
    u8 canvas[DRAWING_CANVAS_BYTES];
    u8 pictureIn[DRAWING_CANVAS_BYTES];
    DrawingPictureChunk sendChunk;
    DrawingPictureChunk chunkIn[DRAWING_SLOTS];
    // Leaving.
    u32 rememberedConnected;
    u32 pendingLeave;
    u16 leaveCount;
    u16 leaveCounter;
    u8 ownLeave;
    DrawingStrokeBlock relay;
    // The members.
    u32 memberLock;
    u8 yesNoShown;
    u32 firstJoin;
    u32 waitDisconnect;
    u8 joinerPending;
    u32 joinerBit;
    u8 quitPressed; // the quit button's question runs
    // The members' names as last known: a vanished player's name is still
    // shown in the notice of its going.
    u16 names[DRAWING_BOARD_PLAYERS][DRAWING_NAME_CHARS + 1];
    CommMembersWatch watch; // link ids 0-4 with player info; the parent's announced
    u32 leaverId;
    // The parent's notice said the leaver is off the link already: a child
    // whose view of the link still shows it need not wait for it.
    u8 leaverGone;
    u32 connectionLimit; // as last handed to the link
    // Sends the queue refused, tried again each frame (the transfer would
    // stall otherwise).
    u8 chunkUnsent;
    u8 pictureSentUnsent;
    u8 endUnsent;
    u8 noticeUnsent;
    DrawingMemberNotice ownNotice;
};

// Installs the drawing set with the board as context, or none (the union
// room before a direct join: every handler then does nothing).
void DrawingComm_SetTable(DrawingBoardApp *app);

// Events 1, 3, 8, 9, 15, 21; others are ignored.
void DrawingBoard_OnLinkEvent(DrawingBoardApp *app, u32 event, u32 netId);
// Link ids 0-4 whose player info has arrived.
u32 DrawingBoard_CountMembers();

// The canvas operations the states call.
void DrawingBoard_ReadTouch(DrawingBoardApp *app, const TouchFrameSamples *samples, bool sampled);
void DrawingBoard_SendStroke(DrawingBoardApp *app);
void DrawingBoard_DrawStrokes(DrawingBoardApp *app, u32 copy);
void DrawingBoard_PlaceCursors(DrawingBoardApp *app);
void DrawingBoard_SendPictureChunk(DrawingBoardApp *app, u32 index);

// The screen (drawing_board_screen.cpp).
void DrawingScreen_Setup(DrawingBoardApp *app);
void DrawingScreen_Teardown(DrawingBoardApp *app);
void DrawingScreen_CopyCanvas(DrawingBoardApp *app);
// Bank 425's entry into the message box, at once or at speed 1.
void DrawingScreen_Print(DrawingBoardApp *app, u32 entry, bool instant);
bool DrawingScreen_IsPrinted(const DrawingBoardApp *app);
void DrawingScreen_StopPrinter(DrawingBoardApp *app);
// The box's frame and text cleared; now: copied at once, else with the
// next copy.
void DrawingScreen_ClearMessage(DrawingBoardApp *app, bool now);
void DrawingScreen_ShowYesNo(DrawingBoardApp *app);
// 0 nothing yet, 1 yes, 2 no.
u32 DrawingScreen_StepYesNo(DrawingBoardApp *app);
void DrawingScreen_CloseYesNo(DrawingBoardApp *app);
void DrawingScreen_SetButton(DrawingBoardApp *app, u32 button, u32 animation);
void DrawingScreen_SetCursor(DrawingBoardApp *app, u32 netId, bool shown, s32 x, s32 y);
void DrawingScreen_DrawNames(DrawingBoardApp *app);
void DrawingScreen_SetGlow(DrawingBoardApp *app, u16 colour);
void DrawingScreen_SetDarkened(DrawingBoardApp *app, bool darkened);
void DrawingScreen_SetSlotName(DrawingBoardApp *app, u32 netId);
void DrawingScreen_Update(DrawingBoardApp *app);
void DrawingBoard_VBlank(void *app);

// Quit button animations.
inline constexpr u32 DRAWING_QUIT_NORMAL = 21;
inline constexpr u32 DRAWING_QUIT_ASKING = 22;
