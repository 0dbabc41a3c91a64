#pragma once
// The record ranking screen of command 437: the player's own records set
// among those received through record mixing (save block 28). Choosing a
// record shows up to six ranked lines; other players' lines may be marked
// for deletion, and the marks are written to the block when the screen
// closes. The argument picks type (argument mod 3) and page (argument / 3);
// an argument above 5 names no page and ends the screen at once.
//
// Sources: ranking_screen.cpp.
#include "game/data/records/rankings.h"
#include "zul/types.h"

struct FieldTask;
struct String;

inline constexpr u32 RANKING_SCREEN_RECORDS = 13;
inline constexpr u32 RANKING_SCREEN_MAX_LINES = RANKING_ENTRIES + 1;
inline constexpr u32 RANKING_SCREEN_SHOWN_LINES = 6;
inline constexpr u8 RANKING_SCREEN_OWN_LINE = 255;
inline constexpr u32 RANKING_SCREEN_MAX_ARGUMENT = 5;
inline constexpr u32 RANKING_SCREEN_BANK = 532;
inline constexpr u32 RANKING_SCREEN_SOUND = 1500;
inline constexpr u32 RANKING_SCREEN_REFUSE_SOUND = 1522;
inline constexpr u32 RANKING_SCREEN_MSG_REFUSE = 39;

struct RankingLine {
    u32 value;
    const String *name;
    u16 visible;
    // Position in the saved list (0-5), or RANKING_SCREEN_OWN_LINE.
    u8 source;
};

struct RankingRows {
    u32 count;
    RankingLine lines[RANKING_SCREEN_MAX_LINES];
};

struct RankingShownLine {
    u32 slot;
    u32 rank;
    u32 value;
};

// Cap, digits and unit message of a record; a record above 12 gives
// record 12's.
u32 RankingScreen_GetCap(u32 record);
u32 RankingScreen_GetDigits(u32 record);
u32 RankingScreen_GetUnitMessage(u32 record);

// The player's line goes before the first saved value not above its own
// (ties put the player first), or last. `positions` maps each saved entry
// to its place in the stored list (null: the same index).
void RankingScreen_BuildRows(RankingRows *rows, u32 ownValue, const String *ownName, const RankingEntryList *saved,
    const u8 *positions);
// The visible lines as printed: values capped, equal values sharing a
// dense rank, at most six. Gives the number of lines.
u32 RankingScreen_LayoutLines(const RankingRows *rows, u32 record, RankingShownLine *out);
// Removes every hidden saved line of the type's records from its list on
// the page; nothing is written when nothing is marked.
void RankingScreen_CommitDeletions(Rankings *block, u32 page, u32 type, const RankingRows *rows);

// Field task of command 437. False when the task cannot be pushed (no
// field screen or save); an
// argument above 5 pushes nothing and is reported as done.
bool RankingScreen_Start(FieldTask *task, u32 argument);
s32 RankingScreen_Task(FieldTask *task);
inline constexpr u32 RANKING_SCREEN_NO_MESSAGE = 0xFFFF;
// The message last printed in the screen's message window, or
// RANKING_SCREEN_NO_MESSAGE when the task is not the screen's.
u32 RankingScreen_GetShownMessage(FieldTask *task);
inline constexpr u32 RANKING_SCREEN_NO_PALETTE = 0xFF;
// The cursor sprite's palette (1, or 2 while a question or refusal shows),
// or RANKING_SCREEN_NO_PALETTE without the screen's cursor.
u32 RankingScreen_GetCursorPalette(FieldTask *task);
