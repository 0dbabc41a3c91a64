#pragma once
// The plaza's questionnaire board, one screen in two variants: the answer
// board (variant 0) asks the period's question and sends the player's
// choice; the results board (variant 1) shows how the players in the room
// answered the current question and, on request, the worldwide tally of
// the previous one as growing bars.
//
// The board's argument block is the manager's LobbyVariantArgs; a variant
// above 1 reads as the results board. Question texts come from the lobby
// client: either the service's own (ids of 1000 and more; copied up to
// their terminator and cut at the field's end) or message bank entries by
// id (see LobbyBoard_QuestionRef). A tally with no counted answer draws
// empty bars. The room tally is counted once per lobby visit and kept in
// the lobby system.
//
// Main thread. Sources: lobby_board.cpp, lobby_board_data.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct LobbySystem;
struct SaveData;
struct String;

inline constexpr u32 LOBBY_BOARD_HEAP_ID = 122;
inline constexpr u32 LOBBY_BOARD_HEAP_SIZE = 0x50000;
inline constexpr u32 LOBBY_BOARD_ANSWERS = 3;
inline constexpr u32 LOBBY_BOARD_TEXT_CHARS = 256;
inline constexpr s32 LOBBY_BOARD_NO_QUESTION = -1;
// Service texts: the question's and each answer's field, in characters.
inline constexpr u32 LOBBY_BOARD_SERVICE_QUESTION_CHARS = 110;
inline constexpr u32 LOBBY_BOARD_SERVICE_ANSWER_CHARS = 18;
inline constexpr u32 LOBBY_BOARD_BAR_PIXELS = 80;
inline constexpr u32 LOBBY_BOARD_BAR_FRAMES = 20;
inline constexpr u32 LOBBY_BOARD_BAR_STEP = 4;

// The nine message loaders, in load order; board messages are loader 0.
inline constexpr u32 LOBBY_BOARD_BANK_COUNT = 9;
inline constexpr u32 LOBBY_BOARD_BANKS[LOBBY_BOARD_BANK_COUNT] = { 673, 657, 661, 654, 655, 656, 658, 659, 660 };

enum LobbyBoardWhich : u32 {
    LOBBY_BOARD_CURRENT = 0,
    LOBBY_BOARD_PREVIOUS = 1,
};

struct LobbyQuestionnaireInfo {
    s32 id; // LOBBY_BOARD_NO_QUESTION when there is none
    s32 number;
    s32 special;
    u32 hasTexts;
    String *question;
    String *answers[LOBBY_BOARD_ANSWERS];
};

struct LobbyAnswerTally {
    u32 count[LOBBY_BOARD_ANSWERS];
    u64 total;
};

// A message by loader index and entry.
struct LobbyBoardTextRef {
    u32 loader;
    u32 entry;
};

// Ids 0-49 read bank 657 (answers 654-656) at the id, 50-59 bank 661
// (answers 658-660) at id - 50; any other id (negative, 60 and more) reads
// as 0.
LobbyBoardTextRef LobbyBoard_QuestionRef(s32 id);
// Answers above 2 read as answer 0.
LobbyBoardTextRef LobbyBoard_AnswerRef(s32 id, u32 answer);

// Reads the client's questionnaire values; with service texts fills the
// strings too (bank texts are formatted when shown). Strings are made on
// the heap; LobbyQuestionnaireInfo_Free releases them.
void LobbyQuestionnaireInfo_Load(LobbyQuestionnaireInfo *info, u32 which, u32 heapId);
void LobbyQuestionnaireInfo_Free(LobbyQuestionnaireInfo *info);

// Counted from the players present: a profile whose language the current
// questionnaire counts and whose answer is 0-2, whatever its number.
void LobbyBoard_CountRoomTally(LobbySystem *lobby, LobbyAnswerTally *tally);
// The stored room tally, or counted now and stored.
void LobbyBoard_GetRoomTally(LobbySystem *lobby, LobbyAnswerTally *tally);
// The previous questionnaire's worldwide counts (negative counts read 0).
void LobbyBoard_GetServiceTally(LobbyAnswerTally *tally);

// The three bars' growth.
struct LobbyBoardBars {
    s32 counter;
    s32 drawn[LOBBY_BOARD_ANSWERS];
    s32 target[LOBBY_BOARD_ANSWERS];
};
// Targets count x 80 / total; all 0 for a total of 0.
void LobbyBoardBars_Start(LobbyBoardBars *bars, const LobbyAnswerTally *tally);
// One frame: each bar's new length is min(target, 4 x counter). The pixel
// columns from old to new length of each bar go through the callback.
using LobbyBoardBarColumns = void (*)(void *context, u32 bar, s32 from, s32 to);
void LobbyBoardBars_Step(LobbyBoardBars *bars, LobbyBoardBarColumns draw, void *context);
bool LobbyBoardBars_IsDone(const LobbyBoardBars *bars);

// What the running board shows (tests, the golden walk).
struct LobbyBoardView {
    u32 variant;
    u32 frameState; // the frame step's state 0-4
    u32 state; // the variant's state
    s32 cursor;
    s32 cursorX, cursorY; // answer board: the cursor's place
    u32 cursorShown;
    u32 talkEntry; // bank 673 entry in the talk window, 0xFFFF for a question text, ~0 for none
    u32 yesNo;
    u32 waitIcon;
    u32 titleEntry;
    u32 ownLine; // results board: the own answer line is drawn
    LobbyAnswerTally tally; // results board: the bars' tally
    LobbyBoardBars bars;
    s32 currentId, previousId;
};
inline constexpr u32 LOBBY_BOARD_TALK_NONE = 0xFFFF'FFFF;
inline constexpr u32 LOBBY_BOARD_TALK_QUESTION = 0xFFFF;
// 0 while no board runs.
u32 LobbyBoard_GetView(LobbyBoardView *view);

s32 LobbyBoard_Init(Process *process, u32 *state);
s32 LobbyBoard_Main(Process *process, u32 *state);
s32 LobbyBoard_Exit(Process *process, u32 *state);
extern const ProcessTemplate LobbyBoard_ProcessTemplate;
