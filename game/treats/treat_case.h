#pragma once
// The treat case: the player's treats as a list on the upper screen,
// filtered by six touch tabs on the lower screen (one per flavour, one for
// all), with the treat under the cursor shown by its picture, its flavour
// marks and its quality number. A treat is chosen for feeding (the
// application ends with result 1) or discarded; nothing in the save
// changes here: chosen and discarded treats are only marked in the
// argument record, and the feeding flow that runs the case removes the
// marked treats from the save when it ends.
//
// The feeding flow strings the case, the party menu (mode 20), the summary
// screen (mode 3 to confirm, mode 4 to apply and show the treat) and the
// feeding scene together, back to the case until the case is closed.
//
// Bounds: the save's treats are read once, in TreatCaseArgs_New: a kind
// past the 29 named ones (other than 30, empty) lists as kind 0, levels
// and the quality number show at most 99, flavour bytes of any value only
// set flags. A list position handed back in is clamped to the list.
// Missing graphics, texts and sprite lists are logged and left out; the
// case still runs on its keys.
//
// Sources: treat_case_app.cpp (the application and its states),
// treat_case_draw.cpp (layers, windows, sprites, tabs), treat_feeding_flow.cpp
// (the record and the flow), treat_case_internal.h.
#include "game/data/goods/treat_case.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Bag;
struct Options;
struct Party;
struct SaveData;
struct TrainerInfo;

inline constexpr u32 TREAT_FLOW_HEAP = 44;
inline constexpr u32 TREAT_FLOW_HEAP_SIZE = 4096;
inline constexpr u32 TREAT_CASE_HEAP = 45;
inline constexpr u32 TREAT_CASE_HEAP_SIZE = 0x20000;
inline constexpr u32 TREAT_CASE_ARCHIVE = 83;
inline constexpr u32 TREAT_CASE_TEXT_BANK = 463;
inline constexpr u32 TREAT_NAME_BANK = 465;
inline constexpr u32 TREAT_NAME_COUNT = 29;
inline constexpr u8 TREAT_CASE_NONE = 255;
inline constexpr u8 TREAT_CASE_ALL_FLAVOURS = 5;
inline constexpr u32 TREAT_CASE_TABS = 6;
inline constexpr u32 TREAT_CASE_ROWS = 6;

enum TreatEntryFlag : u8 {
    TREAT_ENTRY_FLAVOURS = 0x1F, // bit n: flavour n is not zero
    TREAT_ENTRY_LISTED = 0x20,
    TREAT_ENTRY_REMOVED = 0x40, // fed or discarded
    TREAT_ENTRY_PRESENT = 0x80,
};

struct TreatCaseEntry {
    u8 slot;
    u8 level;
    u8 kind;
    u8 quality;
    u8 flags;
    u8 index;
    u8 previous;
    u8 next;
};

struct TreatCaseArgs {
    u8 count;
    u8 chosen;  // out: the entry to feed, 255 none
    u8 changed; // in: entries were removed since the last list; out: 1 a treat was chosen
    u8 filter;  // tab 0-4 or 5 (all)
    u16 scroll;
    u16 cursorRow;
    TreatCase *treatCase;
    TrainerInfo *trainerInfo;
    Party *party;
    Bag *bag;
    Options *options;
    TreatCaseEntry entries[TREAT_CASE_SLOTS];
};

// Every present treat of the save's case in case order, filter 5; null
// without a save or heap room.
TreatCaseArgs *TreatCaseArgs_New(SaveData *save, u32 heapId);
void TreatCaseArgs_Free(TreatCaseArgs *args);

extern const ProcessTemplate TreatCaseApp;
extern const ProcessTemplate TreatFeedingFlowApp;

enum TreatCaseState : u16 {
    TREAT_CASE_STATE_LIST = 0,
    TREAT_CASE_STATE_OPEN_ACTIONS = 1,
    TREAT_CASE_STATE_ACTIONS = 2,
    TREAT_CASE_STATE_ASK_DISCARD = 3,
    TREAT_CASE_STATE_CONFIRM_DISCARD = 4,
    TREAT_CASE_STATE_FINISH_DISCARD = 5,
};

// What a running case shows, for tests: null when the process is not the
// treat case or has not made its work record.
struct TreatCaseView {
    u32 step;
    u16 state;
    u8 filter;
    u8 listCount; // listed treats + 1
    u16 scroll;
    u16 cursorRow;
    s16 tabLook;
    u8 tabAnimation[TREAT_CASE_TABS];
    u8 listed[TREAT_CASE_SLOTS]; // entry indexes in list order
    bool marksShown[TREAT_FLAVOURS];
    bool pictureShown;
    u8 pictureKind;
    u8 numberShown; // the quality number printed, 0 on the close item
    bool printing;  // a message is still being printed
};
bool TreatCase_GetView(const Process *process, TreatCaseView *view);
// The screen a running feeding flow steps, or null.
const Process *TreatFeedingFlow_GetChild(const Process *flow);
