#pragma once
// The contest record as the hall's script commands create, run, read and
// free it. Four entries: the players' from entry 0 (one unlinked), then the
// computer's. Scripts number entries from the other end: script number n
// is record entry 3 - n; a number above 3 is refused by every operation
// (0, an empty word, nothing changed). The rounds, the screens and the link
// exchange are not built yet: the contest flow places the entries by their
// condition for the category at once (no task is pushed) (ties to the lower entry), the
// presentation and link tasks end in their first frame, and a sync point
// is reached at once. The record and its names live on heap 20 (16,384
// bytes, carved from the field heap) until Contest_Free. The event flags
// and the TV are the overworld's: recording an outcome reaches them through
// the calls port/ registers (Contest_RegisterRecordCalls); without them the
// flag and the TV topic are left out.
// Sources: contest.cpp, contest_outcome.cpp.
#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/contest_studio.h"
#include "zul/types.h"

struct CreatureRecord;
struct FieldTask;
struct Options;
struct ProcessTemplate;
struct SaveData;
struct String;
struct StringTemplate;
struct SysTask;
struct TrainerInfo;

inline constexpr u32 HEAP_ID_CONTEST = 20;
inline constexpr u32 CONTEST_PARENT_HEAP = 11; // the field's
inline constexpr u32 CONTEST_HEAP_SIZE = 16'384;
inline constexpr u32 CONTEST_ENTRY_COUNT = 4;
inline constexpr u32 CONTEST_CATEGORY_COUNT = 5;
inline constexpr u32 CONTEST_RANK_COUNT = 4;
inline constexpr u32 CONTEST_MODE_COUNT = 9;
inline constexpr u32 CONTEST_NO_PRIZE = 0xFFFF;

struct ContestSetup {
    u32 rank;
    u32 category;
    u32 mode;
    u32 gameCleared;
    u32 nationalIndex;
    u32 partySlot;
    CreatureRecord *creature; // the party's, entered in place
    const TrainerInfo *player;
    void *dressUpData;
    Options *options;
    SaveData *save;
    void *voiceRecord;
};

struct ContestEntry {
    String *trainerName;
    String *nickname;
    CreatureRecord *creature; // the entry's copy
    u16 appearance;
    u16 condition;
    u8 place; // 0 the winner
};

struct Contest {
    ContestSetup setup;
    u8 linked;
    u8 linkedPlayers;
    u8 playerEntry;
    u8 theme;
    ContestEntry entries[CONTEST_ENTRY_COUNT];
    u16 slotWords[CONTEST_ENTRY_COUNT];
    SysTask *presentation;
    SysTask *linkExchange;
    ContestDressUpLink dressUpLink;
    ContestPhoto photo; // the player's, from the timed dressing
    ContestDressUpArgs *dressUpArgs; // while the dressing runs
};

// Null when the setup is out of range (rank, category, mode, no creature or
// save) or heap 20 cannot be made; nothing is left allocated then.
Contest *Contest_New(const ContestSetup *setup);
void Contest_Free(Contest *contest);

u32 Contest_GetConstantOne(const Contest *contest);
u32 Contest_GetEntryAppearance(const Contest *contest, u32 number);
u32 Contest_GetEntryCondition(const Contest *contest, u32 number);
u32 Contest_GetLinkKind(const Contest *contest);
u32 Contest_GetPlayerNumber(const Contest *contest);
u32 Contest_GetPlayerPlace(const Contest *contest);
u32 Contest_GetPrize(const Contest *contest);
void Contest_GetResultConditions(const Contest *contest, u32 *winner, u32 *linked, u32 *winnerNotLinked,
    u32 *modes357, u32 *modes468);
void Contest_GetSettings(const Contest *contest, u32 *rank, u32 *category, u32 *mode, u32 *partySlot);
u32 Contest_GetWinnerNumber(const Contest *contest);
u32 Contest_HasRibbon(const Contest *contest);
// The ribbon of the category and rank (row of the ribbon table).
u32 Contest_GetRibbon(const Contest *contest);
u32 Contest_IsLinkSetupDone(const Contest *contest);
u32 Contest_IsPresentationDone(const Contest *contest);
u32 Contest_IsSyncReached(const Contest *contest, u32 id);
void Contest_StartSync(Contest *contest, u32 id);
// 0 (nothing done) without an active link; 1 once the exchange started.
u32 Contest_StartLink(Contest *contest);
// False (nothing started) while one runs or for a number above 3.
bool Contest_StartPresentation(Contest *contest, u32 number);

void Contest_SetTextMode(const Contest *contest);
void Contest_ResetTextMode();

void Contest_SetWordCategoryName(const Contest *contest, StringTemplate *words, u32 slot);
void Contest_SetWordEntryName(const Contest *contest, u32 number, StringTemplate *words, u32 slot);
void Contest_SetWordEntryNickname(const Contest *contest, u32 number, StringTemplate *words, u32 slot);
void Contest_SetWordRibbonName(const Contest *contest, StringTemplate *words, u32 slot);
void Contest_SetWordSlotName(const Contest *contest, u32 n, StringTemplate *words, u32 slot);
void Contest_SetWordTypeName(const Contest *contest, StringTemplate *words, u32 slot);
void Contest_SetWordWinnerName(const Contest *contest, StringTemplate *words, u32 slot);
void Contest_SetWordWinnerNickname(const Contest *contest, StringTemplate *words, u32 slot);

// The contest flow as the task's child (false without a task); the
// caller yields until it ends. It closes the map, runs the timed dressing
// (modes 0-4) as the field's child, places the entries and opens the map.
// Without the field's calls (below), or when they cannot start the task,
// it only places the entries, at once.
bool FieldSystem_StartContestFlow(FieldTask *task, Contest *contest);

// The player's photo cleared and the dressing's arguments made on heap
// 20 (null without room); Free frees them.
ContestDressUpArgs *Contest_MakeDressUpArgs(Contest *contest);
void Contest_FreeDressUpArgs(Contest *contest);

// What the flow asks of the overworld's field tasks.
struct ContestFieldCalls {
    bool (*call)(FieldTask *task, s32 (*step)(FieldTask *task), void *env);
    void *(*getEnv)(FieldTask *task);
    u32 *(*getState)(FieldTask *task);
    void (*closeMap)(FieldTask *task); // when open
    void (*openMap)(FieldTask *task);  // when closed
    void (*runChild)(FieldTask *task, const ProcessTemplate *processTemplate, void *args);
};
// Null: none.
void Contest_RegisterFieldCalls(const ContestFieldCalls *calls);

// Writes the outcome into the save (modes 3-8 write nothing).
void Contest_RecordOutcome(Contest *contest, SaveData *save, u32 placeNameId, void *journalPage);

// What recording an outcome asks of the overworld: the save's event flags
// and the contest's TV topic (place counts from 1).
struct ContestRecordCalls {
    bool (*checkFlag)(SaveData *save, u32 flag);
    void (*setFlag)(SaveData *save, u32 flag);
    void (*recordTvTopic)(SaveData *save, const CreatureRecord *creature, u32 category, u32 rank, u32 place);
};
// Null: none.
void Contest_RegisterRecordCalls(const ContestRecordCalls *calls);
