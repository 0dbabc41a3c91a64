#pragma once
// The record mixing corner: two to five linked players (the parent is link
// id 0, children 1-4) gather, anyone may leave before the mix, the parent
// decides when to mix; then every player sends its record block
// (record_mix.h), merges the others' blocks into its saved game and all
// save together. It runs as the field's child process, started by script
// 175 from the union room; its exit hands the link back to the idle cycle
// and clears the union room's visitors.
//
// Link errors stay off while players gather (a lost player only shows as a
// smaller count, announced by the parent as a departure) and are on from
// the start of the exchange: a player lost then is the link error screen,
// so the merge never runs with a block missing.
//
// Peer input is checked where it enters (record_mix_corner_comm.cpp):
// received blocks are stored only for senders 0-4, once each; commands
// naming ids above 4 are dropped; 110, 111, 113, 115 and 117 are taken
// only from the parent, 114 and a leave request only by the parent.
//
// Without archive 86 nothing is drawn and the corner works the same by its
// keys (the yes/no question then answers A for its cursor, B for no).
//
// Sources: record_mix_corner.cpp (the process, states, keys, monitor),
// record_mix_corner_comm.cpp (the command set), record_mix_corner_screen.cpp
// (layers, windows, texts, sprites, palette task).
#include "game/graphics/bg/window.h"
#include "game/link/comm_members.h"
#include "game/link/mixing/record_mix.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct MessageLoader;
struct SaveData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct SysTask;
struct TrainerInfo;
struct UnionRoomVisitors;

// Given by the script; the corner only reads it.
struct RecordMixArgs {
    SaveData *save;
    UnionRoomVisitors *visitors;
    void *options;
    void *gameRecords;
    void *journalPage;
};

inline constexpr u32 RECORD_MIX_CORNER_HEAP_SIZE = 0x41000;
inline constexpr u32 RECORD_MIX_ARCHIVE = 86;
inline constexpr u32 RECORD_MIX_SUB_ARCHIVE = 12;
inline constexpr u32 RECORD_MIX_TEXT_BANK = 533;
inline constexpr u32 RECORD_MIX_PLAYERS = 5;
inline constexpr u32 RECORD_MIX_NO_PRINTER = 255;
inline constexpr u32 RECORD_MIX_NAME_CHARS = 8;
inline constexpr u32 RECORD_MIX_SPRITES = 6;
inline constexpr u32 RECORD_MIX_FIGURES = 16;
inline constexpr u32 RECORD_MIX_FIGURE_CHARS = 1'536;
inline constexpr u32 RECORD_MIX_OBJ_PALETTES = 15;

// The mixing set: commands 22-131.
inline constexpr u32 RECORD_MIX_COMM_ENTRIES = 110;
enum RecordMixCommand : u32 {
    RECORD_MIX_CMD_JOINED = 110,
    RECORD_MIX_CMD_RESTART = 111,
    RECORD_MIX_CMD_NOTICE = 112,
    RECORD_MIX_CMD_END = 113,
    RECORD_MIX_CMD_ARRIVED = 114,
    RECORD_MIX_CMD_START = 115,
    RECORD_MIX_CMD_BLOCK = 116,
    RECORD_MIX_CMD_CLOSED = 117,
};

// Bank 533.
enum RecordMixMessage : u32 {
    RECORD_MIX_MSG_ROW = 1,
    RECORD_MIX_MSG_PARENT_HELLO = 2,
    RECORD_MIX_MSG_MIX_PROMPT = 3,
    RECORD_MIX_MSG_LEAVE_PROMPT = 4,
    RECORD_MIX_MSG_LEAVING = 5,
    RECORD_MIX_MSG_CHILD_HELLO = 8,
    RECORD_MIX_MSG_ALONE = 9,
    RECORD_MIX_MSG_EXCHANGE = 12,
    RECORD_MIX_MSG_SAVED = 13,
    RECORD_MIX_MSG_END_PROMPT = 14,
    RECORD_MIX_MSG_LEFT = 15,
    RECORD_MIX_MSG_PARENT_ENDS = 16,
    RECORD_MIX_MSG_TITLE = 17,
    RECORD_MIX_MSG_TITLE_EXCHANGE = 18,
};

enum RecordMixSound : u32 {
    RECORD_MIX_SE_REFUSED = 1522,
    RECORD_MIX_SE_APPEARED = 1615,
    RECORD_MIX_SE_EXCHANGE = 1624,
};

enum RecordMixState : u32 {
    RECORD_MIX_GREET = 0,
    RECORD_MIX_JOINED_WAIT = 1,
    RECORD_MIX_JOINED = 2,
    RECORD_MIX_IDLE = 3,
    RECORD_MIX_LEAVE_MENU = 4,
    RECORD_MIX_LEAVE_ANSWER = 5,
    RECORD_MIX_LEAVE_ASKED = 6,
    RECORD_MIX_LEAVE_ACCEPTED = 7,
    RECORD_MIX_LEAVE_REFUSED = 8,
    RECORD_MIX_LEAVING = 9,
    RECORD_MIX_FADE_DELAY = 10,
    RECORD_MIX_END_MENU = 11,
    RECORD_MIX_END_ANSWER = 12,
    RECORD_MIX_ENDING = 13,
    RECORD_MIX_ENDING_DELAY = 14,
    RECORD_MIX_END_SYNC = 15,
    RECORD_MIX_END_SYNC_WAIT = 16,
    RECORD_MIX_ALONE = 17,
    RECORD_MIX_ALONE_WAIT = 18,
    RECORD_MIX_MEMBER_LEFT = 19,
    RECORD_MIX_MEMBER_LEFT_WAIT = 20,
    RECORD_MIX_MEMBER_LEFT_HOLD = 21,
    RECORD_MIX_MIX_MENU = 22,
    RECORD_MIX_MIX_ANSWER = 23,
    RECORD_MIX_SEND_START = 24,
    RECORD_MIX_WAIT_BLOCKS = 25,
    RECORD_MIX_MERGE = 26,
    RECORD_MIX_RECORD = 27,
    RECORD_MIX_SAVE = 28,
    RECORD_MIX_SAVED_DELAY = 29,
    RECORD_MIX_PRINT_WAIT = 30,
    RECORD_MIX_STATES = 31,
};

// The process step ("sub-state").
enum RecordMixPhase : u32 {
    RECORD_MIX_PHASE_FADE_IN = 0,
    RECORD_MIX_PHASE_RUN = 1,
    RECORD_MIX_PHASE_ALONE = 2,
    RECORD_MIX_PHASE_FADE_OUT = 3,
};

enum RecordMixEvent : u32 {
    RECORD_MIX_EVENT_RESTART = 2,
    RECORD_MIX_EVENT_LEAVE_ACCEPTED = 7,
    RECORD_MIX_EVENT_LEAVE_REFUSED = 8,
    RECORD_MIX_EVENT_ENDED = 13,
    RECORD_MIX_EVENT_MEMBER_LEAVES = 19,
    RECORD_MIX_EVENT_EXCHANGE = 25,
};

enum RecordMixDisplay : u32 {
    RECORD_MIX_DISPLAY_NONE = 0,
    RECORD_MIX_DISPLAY_APPEARED = 1,
    RECORD_MIX_DISPLAY_SHOWN = 2,
    RECORD_MIX_DISPLAY_LEFT = 3,
};

enum RecordMixEntryMode : u8 {
    RECORD_MIX_ENTRY_OPEN = 0,
    RECORD_MIX_ENTRY_CLOSED = 1,
    RECORD_MIX_ENTRY_ALONE = 2,
};

inline constexpr u32 RECORD_MIX_END_SYNC_POINT = 201;
inline constexpr u32 RECORD_MIX_BEACON = 2;
inline constexpr u32 RECORD_MIX_BEACON_FULL = 9;
inline constexpr u32 RECORD_MIX_CENTRE_EXCHANGE = 37;
// The corner's own soft-reset bit (the save's, as the trade's).
inline constexpr u8 RECORD_MIX_SOFT_RESET_BIT = 2;

// Command 112: kind 0 asks to leave (result 1 accepted), kind 1 is leaving.
struct RecordMixNotice {
    u8 netId;
    u8 count;
    u8 kind;
    u8 result;
};
static_assert(sizeof(RecordMixNotice) == 4);

struct RecordMixPaletteCycle {
    u32 active;
    u32 step;
    u32 frames;
};

struct RecordMixTrainerMark {
    u32 trainerId;
    u32 present;
};

struct RecordMixWork {
    BgConfig *bgConfig;
    RecordMixArgs *args;
    RecordMixPaletteCycle cycle;
    // Member 1's fifteen OBJ palettes, 16 colours each (absent: not loaded).
    u16 objPalettes[RECORD_MIX_OBJ_PALETTES][16];
    u8 objPalettesLoaded;
    s32 lastCycledPalette; // the palette the task last copied (-1 none)
    SysTask *vblankTask;
    StringTemplate *stringTemplate;
    MessageLoader *texts;
    String *names[RECORD_MIX_PLAYERS];
    String *message;
    String *title;
    u32 printer;
    u8 lastMessage; // the entry last put in the box (0xFF none), drawn or not
    u8 titleMessage;
    u8 fontPalette;
    u8 ownsTransfers;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    // 0 the centre sprite, n + 1 link id n's figure.
    SpriteHandle *sprites[RECORD_MIX_SPRITES];
    u32 animations[RECORD_MIX_SPRITES]; // as last set, drawn or not
    Window listWindow;
    Window messageWindow;
    Window titleWindow;
    ChoiceMenu *yesNo;
    u8 yesNoOpen;   // the question is up (with or without its window)
    u8 yesNoCursor; // without a window: 0 yes, 1 no
    u8 *figureChars;    // 16 x 1,536 bytes (null: not loaded)
    u8 *figurePalettes; // 16 x 32 bytes
    u32 state;
    u32 afterWait;
    u32 frames;
    const TrainerInfo *profiles[RECORD_MIX_PLAYERS][2]; // {current, previous}
    u32 display[RECORD_MIX_PLAYERS];
    u32 saveProgress;
    u16 pulseAngle;
    u8 ownBlock[RECORD_MIX_BLOCK_SIZE];
    u8 received[RECORD_MIX_SLOTS][RECORD_MIX_BLOCK_SIZE];
    u32 receivedCount;
    SaveData *save;
    u32 closed;
    u8 exchange;
    u32 lastProfileCount;
    u32 expectedCount;
    u32 overCount;
    u32 leaveBitmap;
    u8 ownLeave;
    u8 entryMode;
    u8 mixCount;
    u8 startSent;
    u32 connectedSnapshot;
    u16 parentCount;
    u16 leaveFrames;
    s32 countdown;
    RecordMixTrainerMark marks[RECORD_MIX_PLAYERS][2]; // {current, previous}
    // Beyond the corner's own record.
    u32 phase;
    u32 receivedBits; // senders whose block came, once each
    u32 exchangeBits; // the players connected when the exchange started
    u32 entryLimit;   // as last handed to the link
    u8 blockUnsent;
    u8 noticeUnsent;
    RecordMixNotice ownNotice;
    // The players' names as last known: a vanished player's name is still
    // shown in the notice of its going.
    u16 knownNames[RECORD_MIX_PLAYERS][RECORD_MIX_NAME_CHARS + 1];
    CommMembersWatch watch; // parent: ids 1-4 with a profile, and those announced
    u8 merged;
    u8 saved;
};

extern const ProcessTemplate RecordMix_ProcessTemplate;

// The command set with the corner as context, or none (late commands then
// parse with their sizes and drop).
void RecordMixComm_SetTable(RecordMixWork *work);

void RecordMix_OnExchangeStart(RecordMixWork *work);
void RecordMix_OnLinkEvent(RecordMixWork *work, u32 kind, u32 netId);
void RecordMix_OnPlayerJoined(RecordMixWork *work, u32 kind, u32 netId);
// Link ids 0-4 with a received profile.
u32 RecordMix_CountProfiles();
// Parent only: -1 alone (limit 1), 0 closed at the connected count, 1 open
// by one (at most 5).
void RecordMix_SetEntryLimit(RecordMixWork *work, s32 n);
// The command 115 start at this console: blocks reset, the own block sealed
// and sent, the title and centre sprite changed, errors checked from now.
void RecordMix_StartExchange(RecordMixWork *work);
// The V-blank task: the OBJ palette cycle and the pulse colour.
void RecordMix_PaletteTask(SysTask *task, void *work);
// A received profile's figure appearance (the overworld registers the real
// lookup at start-up; without one the appearance's low four bits).
using RecordMixFigureIndex = u32 (*)(u32 gender, u32 appearance);
void RecordMix_SetFigureIndex(RecordMixFigureIndex lookup);
u32 RecordMix_FigureIndex(u32 gender, u32 appearance);

// The screen (record_mix_corner_screen.cpp).
void RecordMixScreen_Setup(RecordMixWork *work);
void RecordMixScreen_Teardown(RecordMixWork *work);
void RecordMix_ShowMessage(RecordMixWork *work, u32 entry, bool instant);
bool RecordMix_IsPrinted(const RecordMixWork *work);
void RecordMix_StopPrinter(RecordMixWork *work);
void RecordMix_ClearMessage(RecordMixWork *work);
void RecordMix_SetTitle(RecordMixWork *work, u32 entry);
void RecordMix_OpenYesNo(RecordMixWork *work);
// 0 nothing yet, 1 yes, 2 no; the question is closed once answered.
u32 RecordMix_StepYesNo(RecordMixWork *work);
void RecordMix_CloseYesNo(RecordMixWork *work);
void RecordMix_RedrawPlayerList(RecordMixWork *work);
void RecordMix_UpdatePlayerSprites(RecordMixWork *work);
void RecordMix_SetSpriteAnimation(RecordMixWork *work, u32 sprite, u32 animation);
void RecordMix_SetSpriteShown(RecordMixWork *work, u32 sprite, bool shown);
// Slot 0 of the template: a linked player's name, or the one it had.
void RecordMix_SetSlotName(RecordMixWork *work, u32 netId);
void RecordMixScreen_Update(RecordMixWork *work);
