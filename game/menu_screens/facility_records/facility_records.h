#pragma once
// The battle facility's records screen, opened by a script on the top
// screen. Mode 0 shows the player's records of one of three kinds (kind 2
// with the facility rank); mode 1 shows the 30 downloaded trainers as a
// grid of names to browse, with the chosen trainer's home country and
// region, or its stored phrase, on the bottom line. A or B closes mode 0;
// in mode 1 B closes, A toggles the bottom line or, on the close entry,
// closes.
//
// Bounds: the downloaded list is read from the save as hostile data:
// names stop at 8 characters, a country or region outside the name
// tables prints as none, an invalid phrase prints nothing, a rank outside
// 1-10 prints 1. A mode above 1 shows mode 0, a kind above 2 kind 0.
//
// Sources: facility_records.cpp, facility_records_draw.cpp.
#include "game/graphics/bg/window.h"
#include "game/system/memory/process.h"
#include "game/system/text/phrase.h"
#include "zul/types.h"

struct BgConfig;
struct FacilityData;
struct FacilityPlayer;
struct MessageLoader;
struct Options;
struct SaveData;
struct Sprite;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct SysTask;

// The script's two values: first the mode, second the kind.
struct FacilityRecordsArgs {
    SaveData *save;
    u16 first;
    u16 second;
};

inline constexpr u32 FACILITY_RECORDS_HEAP = 74;
inline constexpr u32 FACILITY_RECORDS_ARCHIVE = 123;
inline constexpr u32 FACILITY_RECORDS_TEXT_BANK = 22;
inline constexpr u32 FACILITY_RECORDS_SOUND = 1500;
inline constexpr u32 FACILITY_LIST_ENTRIES = 30;
inline constexpr u32 FACILITY_LIST_RECORD_SIZE = 34;
// In the downloads record: the date, 256 bytes of marks, the opponents.
inline constexpr u32 FACILITY_LIST_OFFSET = 4 + 256 + 1'596;
inline constexpr u32 FACILITY_LIST_NUMBER_BYTES[2] = { 259, 258 };
inline constexpr u32 FACILITY_LIST_NAME_LENGTH = 8;
inline constexpr u32 FACILITY_RECORDS_CLOSE_ROW = 10;
inline constexpr u32 FACILITY_RECORDS_LAST_TOP = 8;
inline constexpr u32 FACILITY_RECORDS_SPRITES = 4;
inline constexpr u32 FACILITY_RECORDS_TEXTS = 15;

enum FacilityRecordsText : u32 {
    FACILITY_TEXT_LOCATION = 19,
    FACILITY_TEXT_COUNTRY_ONLY = 20,
    FACILITY_TEXT_NO_COUNTRY = 21,
    FACILITY_TEXT_DEFAULT_NAME_MALE = 22,
    FACILITY_TEXT_DEFAULT_NAME_FEMALE = 23,
};

enum FacilityRecordsSprite : u32 {
    FACILITY_SPRITE_CURSOR,
    FACILITY_SPRITE_CLOSE,
    FACILITY_SPRITE_UP,
    FACILITY_SPRITE_DOWN,
};

struct FacilityListEntry {
    u16 name[FACILITY_LIST_NAME_LENGTH + 1]; // the stored characters, 0xFFFF-terminated
    u8 gender;
    u8 country;
    u8 region;
    u8 defaultName;
    Sentence phrase;
};

struct FacilityRecordsCursor {
    u8 row; // 0-9 names, 10 the close entry
    u8 column;
    u8 top; // the page's top row, 0-8
    u8 pageRow; // 0-2
    u8 bottomMode; // 0 location, 1 phrase
};

struct FacilityRecordsSpriteView {
    bool shown[FACILITY_RECORDS_SPRITES];
    u8 closeFrame;
    s16 cursorX;
    s16 cursorY;
};

enum FacilityBrowseResult : u32 {
    FACILITY_BROWSE_NOTHING = 0,
    FACILITY_BROWSE_CHANGED = 1,
    FACILITY_BROWSE_END = 2,
};

struct FacilityRecordsScreen {
    u32 heapId;
    u16 mode;
    u16 kind;
    u8 state;
    u8 step;
    u8 done;
    Options *options;
    FacilityData *data;
    FacilityPlayer *player;
    const u8 *downloads;
    BgConfig *bgConfig;
    MessageLoader *loader;
    StringTemplate *words;
    String *work;
    String *texts[FACILITY_RECORDS_TEXTS]; // entries 9-23
    Window windows[5];
    u32 windowCount;
    FacilityListEntry entries[FACILITY_LIST_ENTRIES];
    String *names[FACILITY_LIST_ENTRIES];
    FacilityRecordsCursor cursor;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    Sprite *sprites[FACILITY_RECORDS_SPRITES];
    FacilityRecordsSpriteView view;
    u8 closeLook; // 1 while the cursor is on the close entry
    SysTask *vblankTask;
    // What the bottom line shows, for the checks: the text entry, or 0 for
    // a phrase, 0xFF for nothing.
    u8 bottomEntry;
};

extern const ProcessTemplate FacilityRecords_ProcessTemplate;

// The running screen, or null.
const FacilityRecordsScreen *FacilityRecords_GetRunning();

// One 34-byte downloaded record as a list entry.
void FacilityRecords_ReadEntry(const u8 *record, FacilityListEntry *entry);
// The bank 22 entry that names a trainer stored with the default-name bit.
u32 FacilityRecords_DefaultNameEntry(u32 gender);
// The bank 22 entry of the bottom line's location (19, 20 or 21); region
// out gets the region printed (0 for none). countryCount is the number of
// country names.
u32 FacilityRecords_LocationEntry(u32 country, u32 region, u32 countryCount, u32 *shownRegion);
// One frame's keys (new and repeated) on the cursor.
u32 FacilityRecords_Browse(FacilityRecordsCursor *cursor, u32 newKeys, u32 repeatKeys, bool *sound);
FacilityRecordsSpriteView FacilityRecords_GetSpriteView(const FacilityRecordsCursor *cursor);
// A rank outside 1-10 reads 1.
u32 FacilityRecords_ShownRank(u32 rank);

// Drawing (facility_records_draw.cpp).
void FacilityRecordsDraw_SetUpLayers(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_LoadGraphicsAndTexts(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_AddWindows(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_Records(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_Title(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_Grid(FacilityRecordsScreen *screen, u32 top);
void FacilityRecordsDraw_AddSprites(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_ShowSprites(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_UpdateSprites(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_BottomLine(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_VBlank(FacilityRecordsScreen *screen);
void FacilityRecordsDraw_TearDown(FacilityRecordsScreen *screen);
