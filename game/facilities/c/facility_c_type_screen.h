#pragma once
// Facility C's type screen inside the module: the grid of 20 cells (17
// types, the two-cell summary button, the boss cell), its cursor, the
// confirmation, the boss step and, linked, the exchange of picks. The
// screen lives on heap 98 from its init to its exit; the summary screen
// runs inside it. Received cells of 20 or more are ignored where they
// enter, so the inner code indexes the grid's tables safely.
//
// The cursor and icon markers are records (place, animation, shown) that
// their sprites (archives 151 and 19) follow each frame; a missing or
// short member leaves its marker undrawn, logged. Ranks are drawn in the
// number font, or in font 0 when it cannot be had.
//
// Sources: facility_c_type_screen.cpp, facility_c_type_screen_link.cpp,
// facility_c_type_screen_sprites.cpp.
#include "game/facilities/c/facility_c.h"
#include "game/graphics/bg/window.h"
#include "game/party_screens/summary/summary_screen.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct FacilityCTypeScreenSprites;
struct MessageLoader;
struct NumberFont;
struct Options;
struct Process;
struct String;
struct StringTemplate;

inline constexpr u32 FACILITY_C_SCREEN_HEAP = 98;
inline constexpr u32 FACILITY_C_SCREEN_HEAP_SIZE = 0x20000;
inline constexpr u32 FACILITY_C_GRID_CELLS = 20;
inline constexpr u8 FACILITY_C_NO_CELL = 255;
inline constexpr u8 FACILITY_C_NO_REMEMBERED_CELL = 117;
inline constexpr u32 FACILITY_C_SCREEN_BANK = 549;
inline constexpr u32 FACILITY_C_TYPE_NAME_BANK = 624;

enum FacilityCScreenState : u8 {
    FACILITY_C_SCREEN_FADE_IN,
    FACILITY_C_SCREEN_RETURN_FROM_SUMMARY,
    FACILITY_C_SCREEN_SELECT,
    FACILITY_C_SCREEN_LINK_EXCHANGE,
    FACILITY_C_SCREEN_EXIT_SYNC,
    FACILITY_C_SCREEN_FADE_OUT,
    FACILITY_C_SCREEN_STATE_COUNT,
};

enum FacilityCCellStyle : u8 {
    FACILITY_C_STYLE_NORMAL,
    FACILITY_C_STYLE_OWN,
    FACILITY_C_STYLE_PARTNER,
    FACILITY_C_STYLE_GREY,
};

struct FacilityCMarker {
    s16 x;
    s16 y;
    u8 animation;
    u8 shown;
};

struct FacilityCTypeScreen {
    Process *summary;
    u8 state;
    u8 subState;
    u8 mode;
    u8 printerId;
    u8 summaryReturn;
    u8 previousCell;
    u8 cursorCell;
    u8 yesNoOpen;
    u16 summaryRunning;
    u8 linkStarted;
    u16 choiceDelay;
    u8 receiveCount;
    u8 linkPick;
    u8 decidedCell; // 255 none; below 20 the leader's pick, else the child's + 20
    u8 backToGrid;
    u8 ownPick;
    u8 waitCounter;
    u16 battleNumber;
    u8 bossMode;
    u8 rememberedCell;
    u8 cellStyles[FACILITY_C_GRID_CELLS];
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    String *text;
    String *raw;
    BgConfig *bgConfig;
    Window windows[4];
    ChoiceMenu *yesNo;
    Options *options;
    SaveData *save;
    SummaryScreenArgs *summaryArgs;
    FacilityCMarker cursorMarker;
    FacilityCMarker iconMarker;
    FacilityCTypeScreenSprites *sprites;
    NumberFont *numbers;
    u16 *resultCell;
    Party *party;
    u8 *rankRow;
    u16 *partnerLevel;
    u8 sendBlock[FACILITY_C_SEND_SIZE];
    u8 partnerCell;
    u8 partnerAnswer;
    bool loaded;
};

// The screen of a running process of the screen's template, else null.
FacilityCTypeScreen *FacilityCTypeScreen_Of(Process *process);
// The cell's tiles in the style's palette (style 0 also its left strip);
// cellStyles keeps what each cell was last painted.
void FacilityCTypeScreen_PaintCell(FacilityCTypeScreen *screen, u8 cell, u8 style);

// The markers' sprites: made with the screen's resources and freed with
// them; each frame they take the marker records' places, animations and
// visibility. The V-blank step hands the sprites to the hardware.
void FacilityCTypeScreen_LoadSprites(FacilityCTypeScreen *screen);
void FacilityCTypeScreen_UpdateSprites(FacilityCTypeScreen *screen);
void FacilityCTypeScreen_TransferSprites(FacilityCTypeScreen *screen);
void FacilityCTypeScreen_FreeSprites(FacilityCTypeScreen *screen);
// Markers whose sprites are drawn (0-2).
u32 FacilityCTypeScreen_CountDrawnMarkers(const FacilityCTypeScreen *screen);

// Kinds 4-6 (link ids 39-41); 1 when queued.
u32 FacilityCTypeScreen_SendLinkMessage(FacilityCTypeScreen *screen, u16 kind, u16 value);
void FacilityCTypeScreen_RegisterLinkEntries();
// The screen the messages reach (null: none).
void FacilityCTypeScreen_SetLive(FacilityCTypeScreen *screen);
