#pragma once
// The facility records board a script shows: one page of the player's
// records of one battle facility, chosen by kind, mode and (kind 5) a
// species, over fixed pictures until A or B. Page building is apart from
// drawing so the rows can be checked without a screen. Values outside a
// table read 0: a mode past a page's id table, a flag bit past the 32-bit
// record, a species outside the 495-entry tables (which prints no name).
// Archive 150 missing leaves the pictures out; the text still shows.
//
// Sources: records_board.cpp, records_board_page.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct FacilityData;
struct SaveData;

inline constexpr u32 RECORDS_BOARD_HEAP = 114;
inline constexpr u32 RECORDS_BOARD_HEAP_SIZE = 0x20000;
inline constexpr u32 RECORDS_BOARD_ARCHIVE = 150;
inline constexpr u32 RECORDS_BOARD_SUB_ARCHIVE = 12;
inline constexpr u32 RECORDS_BOARD_TEXT_BANK = 16;
inline constexpr u32 RECORDS_BOARD_SPECIES_BANK = 412;
inline constexpr u32 RECORDS_BOARD_WINDOWS = 9;
inline constexpr u32 RECORDS_BOARD_MAX_PRINTS = 32;
inline constexpr u32 RECORDS_BOARD_SPECIES_LAST = 493;

// Allocated by the starter, freed by the script command once the board
// has ended. Species stays 16 bits so page C can name every creature.
struct RecordsBoardArgs {
    SaveData *save;
    u8 mode;
    u8 kind;
    s16 species;
};
static_assert(sizeof(RecordsBoardArgs) == 16);

enum RecordsBoardAlign : u8 {
    RECORDS_BOARD_ALIGN_LEFT = 0,
    RECORDS_BOARD_ALIGN_CENTRE = 1,
    RECORDS_BOARD_ALIGN_RIGHT = 2,
};

// One print of a page: the entry of bank 16 into a window, with the number
// (when set) in template slot 0.
struct RecordsBoardPrint {
    u8 window;
    u8 entry;
    u8 align;
    bool clear;
    bool hasNumber;
    u16 number;
    s16 x;
};

struct RecordsBoardPage {
    u8 layout;
    u8 windowCount;
    u8 printCount;
    u16 speciesName; // bank 412 entry for slot 0 on page C; 0 for none
    RecordsBoardPrint prints[RECORDS_BOARD_MAX_PRINTS];
};

// What a page reads. speciesRecords is the loaded extra area (may be null);
// friendSlot is the slot friend records are read at.
struct RecordsBoardSource {
    const FacilityData *data;
    u32 playerFlags; // the facility player's 16 flags
    u32 flags1;
    u32 flags3;
    u32 flags4;
    SaveData *save;
    const void *speciesRecords;
    u32 friendSlot;
};

u32 RecordsBoard_GetLayout(u32 kind);
u32 RecordsBoard_GetWindowCount(u32 layout);
void RecordsBoard_BuildPage(const RecordsBoardSource *source, u32 mode, u32 kind, s32 species, RecordsBoardPage *page);

struct BgConfig;
struct MessageLoader;
struct StringTemplate;
struct String;
struct PaletteData;
struct Window;

enum RecordsBoardState : u32 {
    RECORDS_BOARD_FADE_IN = 0,
    RECORDS_BOARD_WAIT_FOR_KEY = 1,
    RECORDS_BOARD_FADE_OUT = 2,
};

// The process data, for tests.
struct RecordsBoard {
    Process *process;
    u8 step;
    u8 mode;
    u8 kind;
    s16 species;
    BgConfig *bgConfig;
    Window *windows;
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    String *text;
    String *source;
    SaveData *save;
    FacilityData *facilityData;
    RecordsBoardPage page;
};

s32 RecordsBoard_Init(Process *process, u32 *state);
s32 RecordsBoard_Main(Process *process, u32 *state);
s32 RecordsBoard_Exit(Process *process, u32 *state);
extern const ProcessTemplate RecordsBoard_ProcessTemplate;
