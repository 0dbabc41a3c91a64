#pragma once
// The party menu's argument record, with the values its launchers put in
// and read back.
//
// The party menu runs for modes 0, 1, 3, 4, 20 and 21: panels read from
// the party, the cursor over six panels and two buttons (keys and the lower
// screen's six ball buttons), switching two creatures, the command sub-menu
// by mode and creature, field moves handed back to the launcher (results
// 11-23, after the registered overworld check) and the two HP-sharing moves
// carried out in the menu. Every way out passes the closing fade and writes
// the cursor position into the slot field. Modes 5 and 16 use the item on
// the chosen creature (HP counted up, revive-all, PP lists, stat items, the
// evolution item's result 8, the form-change item with its sparkles);
// mode 6 teaches a machine, modes 7 and 8 go on after the summary chose the
// move to forget (results 4 and 5 ask for it; 9 hands an evolution after a
// level gain). A move slot above 4 counts as 4, a move above 467 as none.
// Modes 9 and 10 give the record's item (swapping with the held one; a
// mail ends with result 6 for the editor, the bag and creature untouched;
// result 10 after a give), 11 and 12 attach a written mail, 14 marks the
// creature for a stored mail (slot 7 when it holds an item), 15, 18 and 19
// mark a creature for a ball capsule or remove one; commands 4 and 7 take
// an item or a mail back to the bag or the mailbox. Item 112 changes the
// form of kind 487 (not on maps 573-583; refused on map 466).
//
// The selection modes 2, 17, 22 and 23 build an ordered selection (slot + 1
// each, packed) with add and remove and a confirm button (slot 6): by the
// mode the level byte is a highest or lowest level, restricted kinds are
// refused, the rules of mode 2 and the pairs of 17, 22 and 23 are checked.
// Mode 13 enters a creature with the contest category's ribbons, HP and
// two moves. Launch entries naming no creature or repeated are dropped,
// counts above 6 read as 6.
//
// Bounds: a mode above 23 ends at once with result 0; a slot outside 0-7 or
// on an empty panel starts on the first creature; a layout above 2 reads as
// 0; a creature of kind 0 or above 493 shows as an empty panel.
//
// Sources: party_menu.cpp (the record), party_menu_app.cpp,
// party_menu_panels.cpp, party_menu_screen.cpp, party_menu_cursor.cpp,
// party_menu_commands.cpp, party_menu_field_moves.cpp, party_menu_items.cpp,
// party_menu_learn.cpp, party_menu_form_change.cpp, party_menu_held.cpp,
// party_menu_select.cpp,
// party_menu_internal.h.
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <cstddef>

struct Bag;
struct EntryRules;
struct Mailbox;
struct Options;
struct Party;

enum PartyMenuMode : u8 {
    PARTY_MENU_MODE_FIELD = 0,
    PARTY_MENU_MODE_SUMMARY_ONLY = 1,
    PARTY_MENU_MODE_SELECT = 2,
    PARTY_MENU_MODE_CHOOSE = 3,
    PARTY_MENU_MODE_SUMMARY_NO_CANCEL = 4,
    PARTY_MENU_MODE_FOR_ITEM = 5,
    PARTY_MENU_MODE_TEACH_ITEM = 6,
    PARTY_MENU_MODE_LEARN_ITEM = 7,
    PARTY_MENU_MODE_LEARN_MOVE = 8,
    PARTY_MENU_MODE_GIVE_ITEM = 9,
    PARTY_MENU_MODE_GIVE_TO_SLOT = 10,
    PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG = 11,
    PARTY_MENU_MODE_MAIL_GIVEN = 12,
    PARTY_MENU_MODE_CONTEST = 13,
    PARTY_MENU_MODE_GIVE_STORED_MAIL = 14,
    PARTY_MENU_MODE_ATTACH_CAPSULE = 15,
    PARTY_MENU_MODE_EVOLUTION_ITEM = 16,
    PARTY_MENU_MODE_FACILITY = 17,
    PARTY_MENU_MODE_CAPSULE_MENU = 18,
    PARTY_MENU_MODE_REMOVE_CAPSULE = 19,
    PARTY_MENU_MODE_CHOOSE_NO_EGG = 20,
    PARTY_MENU_MODE_CHOOSE_EGG = 21,
    PARTY_MENU_MODE_FACILITY_C = 22,
    PARTY_MENU_MODE_FACILITY_DE = 23,
};

inline constexpr u8 PARTY_MENU_MODE_COUNT = 24;
inline constexpr u8 PARTY_MENU_MODE_NO_CANCEL = 0x80;

enum PartyMenuResult : u8 {
    PARTY_MENU_RESULT_NONE = 0,
    PARTY_MENU_RESULT_SUMMARY = 1,
    PARTY_MENU_RESULT_GIVE = 3,
    PARTY_MENU_RESULT_FORGET_FOR_MACHINE = 4,
    PARTY_MENU_RESULT_FORGET_FOR_LEVEL = 5,
    PARTY_MENU_RESULT_WRITE_MAIL = 6,
    PARTY_MENU_RESULT_READ_MAIL = 7,
    PARTY_MENU_RESULT_EVOLVE_ITEM = 8,
    PARTY_MENU_RESULT_EVOLVE_LEVEL = 9,
    PARTY_MENU_RESULT_GIVEN = 10,
    PARTY_MENU_RESULT_FIELD_MOVE_FIRST = 11,
    PARTY_MENU_RESULT_FIELD_MOVE_LAST = 23,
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
    EntryRules *rules;  // mode 2 only
    void *callerData;   // the field-move context, handed to the checks
    void *fieldSystem;
    u8 mode;            // bit 7: cancel disabled
    u8 byte;            // the panel layout, 0-2
    u8 slot;            // the cursor on entry, the cursor position on return
    u8 resultAction;
    u16 item;
    u16 move;
    u8 moveSlot;
    u8 ruleBytes[3];    // the launcher's byte, the contest type and rank
    u8 selection[PARTY_MENU_SELECTION_LENGTH]; // multi-choice order: slot + 1, 0 = empty
    u8 pickCounts;      // minimum and maximum picks, one in each 4-bit half
    u8 levelValue;      // the level limit of the selection modes
    u32 learnState;
    u16 evolutionTarget;
    u16 unused;
    u32 evolutionMethod;
};
static_assert(offsetof(PartyMenuArgs, mode) == 64);
static_assert(offsetof(PartyMenuArgs, selection) == 76);
static_assert(offsetof(PartyMenuArgs, learnState) == 84);
static_assert(sizeof(PartyMenuArgs) == 96);

// Zero-filled with the party, bag, mailbox and options of the save data;
// null when the heap is full. The launcher's byte goes into ruleBytes[0].
struct SaveData;
PartyMenuArgs *PartyMenuArgs_New(u32 heapId, SaveData *save, void *fieldSystem, u8 launcherByte, u8 mode);

extern const ProcessTemplate PartyMenu_ProcessTemplate;
// Rows 0-5, 6-11 and 12-17 of archive 20 member 22 (a 32-wide screen) into
// three 16 x 6 maps; zeros where the member is missing or short.
void PartyMenu_LoadPanelTilemaps(u32 heapId, u16 *panelA, u16 *panelB, u16 *emptyPanel);
// Archive 20 members of the menu's sprite resources.
u32 PartyMenu_GetSpriteCharMember();
u32 PartyMenu_GetSpritePaletteMember();
u32 PartyMenu_GetSpriteCellMember();
u32 PartyMenu_GetSpriteAnimMember();
s32 PartyMenu_Init(Process *process, u32 *subState);
s32 PartyMenu_Main(Process *process, u32 *subState);
s32 PartyMenu_Exit(Process *process, u32 *subState);

// What the menu asks of the overworld, registered at start-up; without it
// every field move is refused as "not here", no map is map 493 and no
// journal entry is written.
struct PartyMenuFieldAccess {
    // 0 usable, 1-4 the reason it is not.
    u32 (*checkFieldMove)(void *callerData, u32 position);
    bool (*isOnMap493)(void *fieldSystem);
    void *(*getJournalPage)(void *fieldSystem);
    // For item use and learning: the map's place name and evolution
    // location code, and the save's creature index (caught marks); without
    // them place 0, code 0 and no mark.
    u32 (*getPlaceNameId)(void *fieldSystem);
    u32 (*getEvolutionLocation)(void *fieldSystem);
    void *(*getIndexProgress)(void *fieldSystem);
    // The current map id for the held items' map rules; 0 without it.
    u32 (*getMapId)(void *fieldSystem);
    // The player's gender (1 female) for the index data of mode 2's size
    // checks; 0 without it.
    u32 (*getPlayerGender)(void *fieldSystem);
};
void PartyMenu_RegisterFieldAccess(const PartyMenuFieldAccess *access);
