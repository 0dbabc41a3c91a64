#pragma once
// The town map application, the field's child over a TownMapArgs: the
// region's blocks with a cursor kept to x 1-28 and y 6-28, stepping one
// block every 3 frames while a direction is held (6, 5 and 5 pixels of the
// bottom map's scroll); the place under the cursor with its name (the
// substitutes for map id 0), its marker highlight and, after the touch
// button, the information view of its block record. Mode 0 (the item) and
// 2 (the script command) leave on B; mode 1 (the flight) also leaves on A
// over a visited place, writing the destination into the arguments.
// Everything it allocates lives on heap 17 from init to exit.
//
// The world grid and the place names belong to the overworld: it
// registers them at start-up; without them every block reads map 0 and
// names stay empty.
//
// Drawing: the region map from archive 17 on both screens (the top at 7
// pixels a block, the bottom's magnified map scrolled with the cursor and
// clamped to x 8-248, y 80-304), the feature rectangles of the unlocked
// bits, the name line, the touch button's frames and the information view
// with its sign and texts. Without archive 17 nothing is drawn and the
// application runs as before.
//
// Sprites from "data/tmapn_*": the cursor, the player's mark, the place
// markers, the recent marks lit one at a time and the button's flash;
// without the lists the map runs without them.
//
// Sources: town_map.cpp (the application), town_map_draw.cpp (the
// screens), town_map_sprites.cpp (the sprites), town_map_data.h (tables).
#include "game/graphics/bg/window.h"
#include "game/menu_screens/town_map/town_map_data.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct ScreenBlock;
struct String;
struct TownMapArgs;
struct TownMapSprites;

inline constexpr u32 TOWN_MAP_HEAP = 17;
inline constexpr u32 TOWN_MAP_PLACE_NAME_BANK = 433;
inline constexpr u32 TOWN_MAP_TEXT_BANK = 615;
inline constexpr u32 TOWN_MAP_NAME_LENGTH = 22;
inline constexpr u32 TOWN_MAP_SOUND_SCENE = 55;
inline constexpr u32 TOWN_MAP_SIGN_KINDS = 4;
inline constexpr u32 TOWN_MAP_ARCHIVE = 17;
inline constexpr u32 TOWN_MAP_SCREEN_FILES = 8; // members 22-29
inline constexpr u32 TOWN_MAP_FIRST_SCREEN = 22;
inline constexpr u8 TOWN_MAP_NO_SIGN = 0xFF;

enum TownMapWindowId : u8 {
    TOWN_MAP_WINDOW_NAME_LINE = 0,
    TOWN_MAP_WINDOW_SIGN_PICTURE,
    TOWN_MAP_WINDOW_SIGN,
    TOWN_MAP_WINDOW_TEXTS,
    TOWN_MAP_WINDOW_TITLE,
    TOWN_MAP_WINDOWS,
};

struct TownMapFieldAccess {
    // Matrix 0's map ids, 900 values in rows of 30; null when there are none.
    u16 *(*loadGrid)(u32 heapId);
    void (*freeGrid)(u16 *grid);
    void (*loadPlaceName)(u32 mapId, u32 heapId, String *string);
};
void TownMap_RegisterFieldAccess(const TownMapFieldAccess *access);

enum TownMapStep : u8 {
    TOWN_MAP_STEP_LOAD = 0,
    TOWN_MAP_STEP_BUILD = 1,
    TOWN_MAP_STEP_FADE_IN = 3,
    TOWN_MAP_STEP_INPUT = 4,
    TOWN_MAP_STEP_FADE_OUT = 6,
    TOWN_MAP_STEP_DONE = 7,
    TOWN_MAP_STEP_END = 8,
};

enum TownMapStepDirection : u8 {
    TOWN_MAP_DIR_RIGHT = 1 << 0,
    TOWN_MAP_DIR_LEFT = 1 << 1,
    TOWN_MAP_DIR_DOWN = 1 << 2,
    TOWN_MAP_DIR_UP = 1 << 3,
    TOWN_MAP_DIR_RUNNING = 1 << 7,
};

// What the information view shows of the block under the cursor.
struct TownMapInfo {
    bool shown;
    u32 mapId;
    u16 signKind;
    u16 signPicture;
    bool textA;
    bool textB;
};

struct TownMapMarker {
    TownMapMarkerRow row;
    u8 visited;
    u8 palette;
    bool hidden;
};

struct TownMap {
    u8 mode;
    u16 features;
    u8 step;
    u8 loadStep;
    s32 playerX;
    s32 playerY;
    TownMapArgs *args;
    u16 *grid;
    TownMapBlockTable *blocks;
    MessageLoader *placeNames;
    MessageLoader *texts;
    String *name;
    // Asked of the next V-blank.
    bool infoRequested;
    u32 infoMapId;
    const TownMapBlock *infoBlock;
    TownMapInfo info;
    String *infoName;
    u32 infoRedraws;

    // The view.
    u8 viewChangeStep;
    u8 viewChangeCounter;
    u8 viewChangeToInfo;
    u8 infoView;
    u8 stepEnded;
    u8 stepFrames;
    u8 touchState;
    u8 releaseMark;
    u8 holdCount;
    u8 directions;
    s32 cursorX;
    s32 cursorY;
    s32 mapId;
    s32 previousMapId;
    s32 scrollX;
    s32 scrollY;
    const TownMapBlock *block;
    TownMapMarker markers[TOWN_MAP_MARKER_COUNT];
    s32 highlighted;
    u32 blinkCounter;
    u8 blinkPhase;
    TownMapRecentMarks trail;
    bool trailTask;
    u8 buttonFrame;
    u8 buildStep;
    bool touchSampling;

    // The screens; null config when archive 17 is missing.
    BgConfig *bgConfig;
    Window windows[TOWN_MAP_WINDOWS];
    void *screenFiles[TOWN_MAP_SCREEN_FILES];
    const ScreenBlock *screens[TOWN_MAP_SCREEN_FILES];
    u8 signWindow;
    u8 signKind;
    TownMapSprites *sprites;
};

// The screens, called by the application's steps (town_map_draw.cpp).
void TownMapDraw_Setup(TownMap *map);
void TownMapDraw_AddWindows(TownMap *map);
void TownMapDraw_BuildMaps(TownMap *map);
void TownMapDraw_NameLine(TownMap *map);
void TownMapDraw_Scroll(TownMap *map);
void TownMapDraw_Button(TownMap *map, u8 frame);
// Whether a touch at the sub screen's pixel lands on the button's face:
// its pixels of colours 1 and 4 do not count.
bool TownMapDraw_ButtonFaceAt(TownMap *map, s32 x, s32 y);
void TownMapDraw_ShowInfoView(TownMap *map);
void TownMapDraw_ShowMapView(TownMap *map);
// The information view's sign and texts for map->info; called in V-blank.
void TownMapDraw_Info(TownMap *map, const TownMapBlock *block);
void TownMapDraw_FadedIn(const TownMap *map);
void TownMapDraw_FadedOut();
void TownMapDraw_VBlank(TownMap *map);
void TownMapDraw_Teardown(TownMap *map);

// The sprites (town_map_sprites.cpp); each call does nothing without them.
void TownMapSprites_Init(TownMap *map);
void TownMapSprites_Build(TownMap *map);
void TownMapSprites_Update(TownMap *map);
void TownMapSprites_Transfer(TownMap *map);
void TownMapSprites_Free(TownMap *map);

extern const ProcessTemplate TownMap_ProcessTemplate;

// The running town map, for the screens' own tests; null when none runs.
const TownMap *TownMap_GetRunning();
