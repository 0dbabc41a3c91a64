#pragma once
// The summary screen: one creature of a list shown on eight pages
// (information, memo, skills, battle moves, condition, contest moves,
// ribbons, exit) with its animated picture and cry, pages stepped with Left
// and Right or the lower screen's tabs, the list stepped with Up and Down.
// The launcher fills a SummaryScreenArgs (its page mask through
// SummaryScreen_SetPages), runs the process and reads back the index, the
// chosen slot and the cancelled flag.
//
// Modes 0 and 1 view the creature (mode 1 without reordering moves).
// Mode 2 chooses a move to forget: the launcher passes the list with the
// creature's index, pages 3 and 5 (SummaryScreen_SetPages) and moveToLearn
// (0 when no move is being learned); the screen opens on page 3 with the
// move list open and the new move in row 4. On return chosenSlot is the
// slot 0-3 to forget, or SUMMARY_NO_MOVE_CHOSEN for the new move, and
// cancelled is 0 after a choice, 1 after B (chosenSlot then
// SUMMARY_NO_MOVE_CHOSEN too). Mode 3 (pages 4 and 7) chooses a creature
// for a treat: cancelled 0 with the index of the chosen creature, 1 when
// left or when the creature cannot eat more. Mode 4 (page 4, treat set)
// applies the treat to the creature shown and shows what it raised.
//
// Bounds: a kind other than 0-2, a null list or a list without any entry
// holding a creature closes at once with cancelled 1; a first index at or
// past the count, or on an empty entry, starts on the first entry with a
// creature; a ball above 16 is drawn as ball 0; moves past the move table
// (also a move to learn) show as no move; a contest effect past the 24 of
// the table shows no hearts and the text of effect 0. Missing graphics,
// sprite lists or texts are logged and left out; the screen still runs and
// closes on its keys.
//
// Sources: summary_screen.cpp (the record, the application and its keys),
// summary_pages.cpp (creature data, layers, windows, page texts),
// summary_sprites.cpp (the 77 sprites and their rules), summary_chart.cpp
// (the condition chart, the picture, the 3D frame), summary_tabs.cpp (the
// lower screen's tabs), summary_move_lists.cpp (the move lists, reordering
// and the move choice), summary_ribbon_browser.cpp, summary_treat.cpp (the
// treat modes), summary_screen_internal.h.
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <cstddef>

struct Options;
struct TrainerInfo;

enum SummaryMode : u8 {
    SUMMARY_MODE_VIEW = 0,
    SUMMARY_MODE_VIEW_NO_REORDER = 1,
    SUMMARY_MODE_LEARN_MOVE = 2,
    SUMMARY_MODE_CHOOSE_FOR_TREAT = 3,
    SUMMARY_MODE_SHOW_TREAT = 4,
};

enum SummaryKind : u8 {
    SUMMARY_KIND_CREATURES = 0,
    SUMMARY_KIND_PARTY = 1,
    SUMMARY_KIND_BOXED = 2,
};

enum SummaryPage : u8 {
    SUMMARY_PAGE_INFO = 0,
    SUMMARY_PAGE_MEMO = 1,
    SUMMARY_PAGE_SKILLS = 2,
    SUMMARY_PAGE_BATTLE_MOVES = 3,
    SUMMARY_PAGE_CONDITION = 4,
    SUMMARY_PAGE_CONTEST_MOVES = 5,
    SUMMARY_PAGE_RIBBONS = 6,
    SUMMARY_PAGE_EXIT = 7,
    SUMMARY_PAGE_END = 8,
};

inline constexpr u32 SUMMARY_PAGE_COUNT = 8;
// The chosen slot when the new move is not learned.
inline constexpr u8 SUMMARY_NO_MOVE_CHOSEN = 4;

struct SummaryScreenArgs {
    void *creatures;         // a Party (kind 1), 236-byte records (0) or 136-byte records (2)
    Options *options;
    const u16 *playerName;   // or null
    u32 playerId;
    u8 playerGender;
    u8 kind;
    u8 mode;
    u8 count;
    u8 index;                // entry shown first; the entry shown last on return
    u8 pageMask;             // bit n: page n may be shown
    u8 chosenSlot;           // mode 2: 0-3 the move to forget, 4 the new one
    u8 cancelled;            // 1 when left by B, the exit page or the exit tab
    u16 moveToLearn;
    u32 nationalIndex;
    const u8 *specialRibbons; // the 14-byte event-ribbon record
    void *treat;             // mode 4
    void *recordedCry;       // voice data for kind 441; null for the player's own
    u32 contestPages;        // 1 when pages 4-6 and the full tab row are open
};

// Clears the mask and sets bit (value & 31) for each of at most 8 list
// bytes, stopping at SUMMARY_PAGE_END.
void SummaryScreen_SetPages(SummaryScreenArgs *args, const u8 *pages, u32 count);
void SummaryScreen_SetPlayerInfo(SummaryScreenArgs *args, const TrainerInfo *info);

s32 SummaryScreen_Init(Process *process, u32 *state);
s32 SummaryScreen_Main(Process *process, u32 *state);
s32 SummaryScreen_Exit(Process *process, u32 *state);
extern const ProcessTemplate SummaryScreen_ProcessTemplate;

// The contest effects' appeal (tenths of a heart) and one-entry description
// of bank 210, which live in a module above this one: port/ registers them
// at start-up. Without them a contest move shows no hearts and entry 45.
struct SummaryContestEffects {
    u32 (*getAppeal)(u32 effect);
    u32 (*getDescriptionId)(u32 effect);
};
void SummaryScreen_RegisterContestEffects(const SummaryContestEffects *effects);
