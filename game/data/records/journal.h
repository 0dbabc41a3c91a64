#pragma once
// The journal (save block 18): ten 112-byte pages, page 0 the newest, one
// per day of play. Today's page is begun when the newest is of another
// date: the pages move down by one and the oldest is dropped. Other parts
// of the game store entries onto it by page part:
//
//   0 place: the header's map of the day's first place (the first stays)
//   1 player action: one of 4 words, oldest first; a fifth drops the oldest
//   2 creature encounter word, 3 trainer battle word: the latest stays
//   4 interaction: one of 2 records of 42 bytes, as actions
//
// A kind above 4 stores nothing; the entry is freed either way.
//
// Sources: journal.cpp.
#include "rtc/rtc.h"
#include "zul/types.h"

#include <cstddef>

struct Journal;

inline constexpr u32 JOURNAL_ACTION_COUNT = 4;
inline constexpr u32 JOURNAL_INTERACTION_COUNT = 2;
inline constexpr u32 JOURNAL_INTERACTION_SIZE = 42;

enum JournalEntryKind : u32 {
    JOURNAL_ENTRY_PLACE = 0,
    JOURNAL_ENTRY_ACTION = 1,
    JOURNAL_ENTRY_ENCOUNTER = 2,
    JOURNAL_ENTRY_TRAINER_BATTLE = 3,
    JOURNAL_ENTRY_INTERACTION = 4,
};

// One page as it is stored (little-endian on every host this runs on).
struct JournalPage {
    u32 header; // bits 0-6 year, 7-10 month, 11-13 weekday, 14-18 day, 19-31 first map
    u32 actions[JOURNAL_ACTION_COUNT];
    u32 encounter;
    u32 trainerBattle;
    u8 interactions[JOURNAL_INTERACTION_COUNT][JOURNAL_INTERACTION_SIZE];
};
static_assert(sizeof(JournalPage) == 112);
static_assert(offsetof(JournalPage, actions) == 4);
static_assert(offsetof(JournalPage, encounter) == 20);
static_assert(offsetof(JournalPage, trainerBattle) == 24);
static_assert(offsetof(JournalPage, interactions) == 28);

// What one entry brings: a word (place: the map id) or an interaction record.
struct JournalEntry {
    u32 word;
    u8 interaction[JOURNAL_INTERACTION_SIZE];
};

JournalEntry *JournalEntry_New(u32 heapId);
JournalEntry *JournalEntry_NewPlace(u32 mapId, u32 heapId);
// An action word: bits 0-5 type, 6-15 the 10-bit value, 16-31 the 16-bit one.
JournalEntry *JournalEntry_NewAction(u32 type, u32 value10, u32 value16, u32 heapId);
JournalEntry *JournalEntry_NewTrainerBattle(u32 trainerId, u32 mapId, u32 heapId);

// A link battle's interaction record, as the journal screen reads it:
// byte 0 the kind, byte 1 bits 0-1 the genders (bit 0 the first opponent,
// bit 1 the second) and bits 2-5 the result (0 win, 1 lose, 2 draw; above
// 15 kept as 15), bytes 2-17 and 18-33 the opponents' names (8 characters
// each, up to the end code and 0xFFFF after it; a name without its
// terminator is kept cut at 8). Kinds 1, 2, 4 (by the link service) and 11
// (the link room) have one opponent, kind 3 (two a side) two.
inline constexpr u32 JOURNAL_LINK_NAME_LENGTH = 8;
enum JournalLinkBattleKind : u8 {
    JOURNAL_LINK_BATTLE_SINGLE = 1,
    JOURNAL_LINK_BATTLE_DOUBLE = 2,
    JOURNAL_LINK_BATTLE_MULTI = 3,
    JOURNAL_LINK_BATTLE_MIXED = 4,
    JOURNAL_LINK_BATTLE_LINK_ROOM = 11,
};
// Null for a kind other than 1, 2, 4 or 11, or out of memory.
JournalEntry *JournalEntry_NewLinkBattle(u32 kind, const u16 *name, u32 gender, u32 result, u32 heapId);
JournalEntry *JournalEntry_NewLinkMultiBattle(const u16 *nameA, const u16 *nameB, u32 genderA, u32 genderB,
    u32 result, u32 heapId);

// A trade's interaction record (type 7), as the journal screen reads it:
// byte 0 the type, byte 1 bit 0 the partner's gender and bits 6-7 the
// creature's (0-2), bytes 2-17 the partner's name (8 characters), bytes
// 18-41 the creature's nickname (12). A name is copied up to its end code
// and the rest filled with 0xFFFF; one without an end code is cut at its
// room; a null name stores none.
inline constexpr u8 JOURNAL_INTERACTION_TRADE = 7;
inline constexpr u32 JOURNAL_TRADE_NICKNAME_LENGTH = 12;
JournalEntry *JournalEntry_NewTrade(const u16 *partnerName, u32 partnerGender, const u16 *nickname,
    u32 creatureGender, u32 heapId);

// A trade over the online trade exchange (type 15): laid out as a trade's.
inline constexpr u8 JOURNAL_INTERACTION_ONLINE_TRADE = 15;
JournalEntry *JournalEntry_NewOnlineTrade(const u16 *partnerName, u32 partnerGender, const u16 *nickname,
    u32 creatureGender, u32 heapId);

// A meeting over the link (type 6; the union room's card swap): byte 0 the
// type, byte 1 bit 0 the other player's gender, bytes 2-17 the name (8
// characters, as a trade's partner name).
inline constexpr u8 JOURNAL_INTERACTION_LINK_MEETING = 6;
JournalEntry *JournalEntry_NewLinkMeeting(const u16 *name, u32 gender, u32 heapId);

// A linked contest's interaction record (type 13): byte 0 the type, byte 1
// the placing, 1-4 (another is kept as given, at most 255).
inline constexpr u8 JOURNAL_INTERACTION_LINK_CONTEST = 13;
JournalEntry *JournalEntry_NewLinkContest(u32 placing, u32 heapId);

// A linked berry mixing's interaction record (type 14): the type alone.
inline constexpr u8 JOURNAL_INTERACTION_BERRY_MIXING = 14;
JournalEntry *JournalEntry_NewBerryMixing(u32 heapId);

// A group exchange on the spinning plate (type 17): the type alone.
inline constexpr u8 JOURNAL_INTERACTION_GROUP_EXCHANGE = 17;
JournalEntry *JournalEntry_NewGroupExchange(u32 heapId);

// An online service's interaction record (the recorder's services, types
// 18-21; the plaza's visits and attractions, 25-28; the club's gathering
// for a group activity, 29): the type alone. Null for another type or out
// of memory.
inline constexpr u8 JOURNAL_INTERACTION_CLUB_GATHERING = 29;
JournalEntry *JournalEntry_NewInteraction(u32 type, u32 heapId);

// A plaza meeting (the lobby's types 22 and 23): byte 0 the type, byte 1
// bit 0 the other player's gender, bytes 2-17 the name (8 characters, as a
// trade's partner name).
inline constexpr u8 JOURNAL_INTERACTION_PLAZA_TALK_A = 22;
inline constexpr u8 JOURNAL_INTERACTION_PLAZA_TALK_B = 23;
JournalEntry *JournalEntry_NewWithName(const u16 *name, u32 gender, u32 heapId, u32 type);
// A plaza minigame (type 24): byte 0 the type, byte 1 bits 0-3 the kind
// (0-15; a larger kind keeps its low 4 bits).
inline constexpr u8 JOURNAL_INTERACTION_PLAZA_MINIGAME = 24;
JournalEntry *JournalEntry_NewWithKind(u32 kind, u32 heapId, u32 type);

JournalPage *Journal_GetPage(Journal *journal, u32 index);
bool JournalPage_IsEmpty(const JournalPage *page);
// The page's date; the century is the clock's (2000-2099).
void JournalPage_GetDate(const JournalPage *page, RtcDate *date);
u32 JournalPage_GetMapId(const JournalPage *page);

// Today's page by the game clock, begun when needed; null unless enabled is 1.
JournalPage *Journal_GetTodayPage(Journal *journal, u32 enabled);
inline constexpr auto Journal_OpenTodayPage = Journal_GetTodayPage;
// Enabled and the newest page more than a day from today (31 December and
// 1 January of the next year are one day apart). An empty newest page
// is never stale: there is nothing to read back.
bool Journal_IsStale(Journal *journal, u32 enabled);
// Stores the entry on the page by kind and frees it; a null page only frees.
void Journal_AddEntry(JournalPage *page, JournalEntry *entry, u32 kind);
// A player-action entry (JournalEntry_NewAction) stored on the page; a null
// page makes and stores nothing.
void Journal_AddAction(JournalPage *page, u32 type, u32 value10, u32 value16, u32 heapId);
// 1 for the place-name ids 80, 90, 92, 93, 95-98, 100, 102, 105 and 107.
u32 JournalPlace_IsFlagged(u32 placeNameId);
