#pragma once
// The journal application, the field's child over the SaveData: the last
// ten days of the journal block, one page shown at a time on the upper
// screen, turned with a nine-step fold; Left and B turn back, A and Right
// forward (never past page 9 nor onto an empty page), B on page 0 and
// Start close. It writes nothing. Each page is composed into lines of
// message bank 366 (the entry and what fills its slots), drawn at rows
// 16 (n + 1) for the actions, 80 the encounter, 96 the battle and 16
// (n + 7) the interactions.
//
// Bounds: a weekday of 7 prints no weekday; kinds above 493 name nothing;
// names are read only within their stored length; types past the tables
// print nothing.
//
// Drawing: archive 80's page for the player's gender on BG2 and BG3, the
// text of sides 0 and 1 on BG0 and BG1 (title and body windows each), the
// fold redrawn on the tilemaps column by column from copies of the page
// and the text; without archive 80 nothing is drawn.
//
// Sources: journal_screen.cpp (the application), journal_page_text.cpp
// (composing a page), journal_draw.cpp (the screen).
#include "game/graphics/bg/window.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct JournalPage;
struct MessageLoader;
struct SaveData;
struct String;
struct StringTemplate;

inline constexpr u32 JOURNAL_SCREEN_HEAP = 42;
inline constexpr u32 JOURNAL_TEXT_BANK = 366;
inline constexpr u32 JOURNAL_SCREEN_PAGES = 10;
inline constexpr u32 JOURNAL_FOLD_STEPS = 9;
inline constexpr u32 JOURNAL_FOLD_COLUMNS = 32;
inline constexpr u8 JOURNAL_FOLD_BLANK = 255;
inline constexpr u32 JOURNAL_MAX_LINES = 12;
inline constexpr u32 JOURNAL_NAME_CHARS = 12;
inline constexpr u32 JOURNAL_MAX_KIND = 493;
inline constexpr u32 JOURNAL_ARCHIVE = 80;

enum JournalSlotKind : u8 {
    JOURNAL_SLOT_NONE = 0,
    JOURNAL_SLOT_NUMBER,      // value, digits
    JOURNAL_SLOT_MONTH,       // value 1-12
    JOURNAL_SLOT_PLACE_OF_MAP, // value a map id
    JOURNAL_SLOT_PLACE_ID,    // value a place-name id
    JOURNAL_SLOT_BANK_ENTRY,  // bank, value the entry
    JOURNAL_SLOT_ITEM,        // value an item
    JOURNAL_SLOT_KIND_NAME,   // value a creature kind
    JOURNAL_SLOT_RIVAL,
    JOURNAL_SLOT_CHARS,       // chars, terminated within 12
};

struct JournalSlot {
    u8 kind;
    u8 digits;
    u16 bank;
    u32 value;
    u16 chars[JOURNAL_NAME_CHARS + 1];
};

enum JournalWindow : u8 {
    JOURNAL_WINDOW_TITLE = 0,
    JOURNAL_WINDOW_BODY = 1,
};

struct JournalLine {
    u8 window;
    u8 slotCount;
    // 0xFFFF: the x follows the date's width (the weekday).
    u16 x;
    u16 y;
    u16 entry;
    JournalSlot slots[2];
};

// What composing needs from the rest of the game: lengths in characters
// of a map's place name, of a trainer's name and of the rival's line,
// and a trainer's class. Null members answer 0.
struct JournalTextSources {
    u32 (*placeNameLength)(u32 mapId, void *data);
    u32 (*trainerClass)(u32 trainerId, void *data);
    u32 (*trainerNameLength)(u32 trainerId, void *data);
    u32 (*rivalLineLength)(void *data);
    void *data;
};

// The lines of a page, in drawing order; 0 for an empty page.
u32 JournalPage_Compose(const JournalPage *page, const JournalTextSources *sources, JournalLine *lines, u32 room);
// The source column of a destination column at a fold step, or 255 blank.
u8 JournalFold_SourceColumn(u32 step, u32 column);

// Place names for the journal's lines; the overworld registers them.
struct JournalFieldAccess {
    void (*loadPlaceName)(u32 mapId, u32 heapId, String *string);
};
void JournalScreen_RegisterFieldAccess(const JournalFieldAccess *access);

// The screen of a running journal.
struct JournalDrawing {
    BgConfig *bgConfig;
    Window windows[4]; // side 0 title and body, side 1 title and body
    MessageLoader *texts;
    StringTemplate *strings;
    String *line;
    String *scratch;
    SaveData *save;
    void (*loadPlaceName)(u32 mapId, u32 heapId, String *string);
    u16 pageCopy[32 * 32];
    u16 textCopy[32 * 32];
};
void JournalDraw_Setup(JournalDrawing *draw, SaveData *save);
void JournalDraw_PrintPage(JournalDrawing *draw, u32 side, const JournalLine *lines, u32 count);
// A side's text and page through a fold step, the page in its palette.
void JournalDraw_Fold(JournalDrawing *draw, u32 side, u32 step, u32 palette);
// Puts a side's text and page above the other's.
void JournalDraw_Raise(JournalDrawing *draw, u32 side);
// Characters of bank 366's entry 61 with the rival's name; 0 without it.
u32 JournalDraw_RivalLineLength(JournalDrawing *draw);
void JournalDraw_VBlank(JournalDrawing *draw);
void JournalDraw_Teardown(JournalDrawing *draw);

enum JournalScreenState : u8 {
    JOURNAL_STATE_OPENING = 0,
    JOURNAL_STATE_INPUT = 1,
    JOURNAL_STATE_TURN_BACK = 2,
    JOURNAL_STATE_TURN_FORWARD = 3,
    JOURNAL_STATE_CLOSING = 4,
};

// What the running journal shows, for the screen's own tests.
struct JournalScreenView {
    u32 page;
    u32 side;
    u32 state;
    s32 foldStep; // -1 while no page turns
    u32 lineCount;
    JournalLine lines[JOURNAL_MAX_LINES];
    const BgConfig *bgConfig; // null without archive 80
};
// Null when no journal runs.
const JournalScreenView *JournalScreen_GetView();

extern const ProcessTemplate Journal_ProcessTemplate;
