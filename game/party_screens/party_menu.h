#pragma once
// The party screen's and the summary screen's argument records, with the
// values their launchers put in and read back. The screens themselves are
// not built yet: each application ends at once, writing into its record
// the result set with PartyMenu_SetStandInResult or
// SummaryScreen_SetStandInResult for its next run only (none set: no
// result, slot unchanged).
//
// Sources: party_menu.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Bag;
struct Mailbox;
struct Options;
struct Party;

enum PartyMenuMode : u8 {
    PARTY_MENU_MODE_FIELD = 0,
    PARTY_MENU_MODE_FOR_ITEM = 5,
    PARTY_MENU_MODE_LEARN_ITEM = 7,
    PARTY_MENU_MODE_LEARN_MOVE = 8,
    PARTY_MENU_MODE_GIVE_ITEM = 9,
    PARTY_MENU_MODE_GIVE_TO_SLOT = 10,
    PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG = 11,
    PARTY_MENU_MODE_MAIL_GIVEN = 12,
    PARTY_MENU_MODE_FACILITY_C = 22,
    PARTY_MENU_MODE_FACILITY_DE = 23,
};

inline constexpr u8 PARTY_MENU_NO_RESULT = 0;
inline constexpr u32 PARTY_MENU_SELECTION_LENGTH = 6;
// The slot byte on return past the six panels.
inline constexpr u8 PARTY_MENU_SLOT_CONFIRM = 6;
inline constexpr u8 PARTY_MENU_SLOT_CANCEL = 7;

struct PartyMenuArgs {
    Party *party;
    Bag *bag;
    Mailbox *mailbox;
    Options *options;
    void *tvData;
    void *callerData;
    void *fieldSystem;
    u16 item;
    u16 move;
    u8 byte;
    u8 mode;
    u8 slot; // the cursor on entry, the chosen slot on return
    u8 resultAction;
    u8 moveSlot;
    u8 ruleBytes[3];
    u8 pickedSlots[3]; // the facility receptions' picks so far
    u8 pickCounts;     // minimum and maximum picks, one in each 4-bit half
    u16 levelValue;
    u8 selection[PARTY_MENU_SELECTION_LENGTH]; // multi-choice order: slot + 1, 0 = empty
};

// Zero-filled with the party, bag, mailbox and options of the save data;
// null when the heap is full.
struct SaveData;
PartyMenuArgs *PartyMenuArgs_New(u32 heapId, SaveData *save, void *fieldSystem, u8 byte, u8 mode);

extern const ProcessTemplate PartyMenu_ProcessTemplate;
void PartyMenu_SetStandInResult(u8 action, u8 slot);
void PartyMenu_ClearStandInResult();
// The selection the next run leaves (with the result above); at most six.
void PartyMenu_SetStandInSelection(const u8 *selection, u32 count);

enum SummaryMode : u8 {
    SUMMARY_MODE_VIEW = 0,
    SUMMARY_MODE_LEARN_MOVE = 2,
};

inline constexpr u32 SUMMARY_PAGE_LIST_LENGTH = 9;
inline constexpr u8 SUMMARY_PAGE_END = 8;

struct SummaryArgs {
    void *creatures; // the party, or one creature
    Options *options;
    u8 kind;         // 1 the whole party, 0 one creature
    u8 cursor;
    u8 count;
    u8 mode;
    u16 moveToLearn;
    u16 item;
    u8 chosenMoveSlot;
    u8 nationalIndex;
    u8 contestPages;
    u8 pages[SUMMARY_PAGE_LIST_LENGTH];
    const u16 *playerName; // the player's profile
    u32 playerId;
    u8 playerGender;
};

struct TrainerInfo;
// Up to SUMMARY_PAGE_LIST_LENGTH - 1 pages, then SUMMARY_PAGE_END.
void SummaryScreen_SetPages(SummaryArgs *args, const u8 *pages, u32 count);
void SummaryScreen_SetPlayerInfo(SummaryArgs *args, const TrainerInfo *info);

extern const ProcessTemplate SummaryScreen_ProcessTemplate;
void SummaryScreen_SetStandInResult(u8 cursor, u8 chosenMoveSlot);
void SummaryScreen_ClearStandInResult();
