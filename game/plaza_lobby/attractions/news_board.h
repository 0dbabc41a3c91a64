#pragma once
// The plaza's news board (sub-application 2): the time left since the room
// locked as a gauge of 40 cells, the room's twenty members as icons, and a
// ticker of three lines through which each news item scrolls, line 0 to
// line 2. Three lamps light and chime when the gauge advances, a member
// arrives or leaves, and an item enters the ticker.
//
// The board reads the lobby's news store and clock and writes nothing back
// but the lobby's attraction and closing flags. Panels draw into BG layer 3
// of the main screen from the board's cell sheet (NewsBoardCanvas); without
// a layer or a sheet they keep their state and draw nothing.
//
// Bounds: a segment below one second counts as one; news items naming a
// slot of 20 or more name nobody; a formatted item wider than the canvas
// allows is cut to fit; items that fail to format are dropped.
//
// Main thread. Sources: news_board.cpp, news_board_panels.cpp.
#include "game/graphics/bg/window.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct String;

inline constexpr u32 NEWS_BOARD_HEAP_ID = 107;
inline constexpr u32 NEWS_BOARD_HEAP_SIZE = 0x50000;
inline constexpr u32 NEWS_BOARD_ARCHIVE = 169;
inline constexpr u32 NEWS_BOARD_CELLS = 40;
inline constexpr u32 NEWS_BOARD_MEMBERS = LOBBY_NEWS_SLOTS;
inline constexpr u32 NEWS_BOARD_LINES = 3;
inline constexpr u32 NEWS_BOARD_LINE_CHARS = 256;
inline constexpr u32 NEWS_BOARD_ICONS = LOBBY_NEWS_NAMES;
inline constexpr u8 NEWS_BOARD_NO_ICON = 0xFF;
inline constexpr u32 NEWS_BOARD_CANVAS_WIDTH = 1440;
inline constexpr u32 NEWS_BOARD_VISIBLE_WIDTH = 256;
inline constexpr u32 NEWS_BOARD_LAMPS = 4;
inline constexpr u32 NEWS_BOARD_PANEL_LAYER = 3;

// Layer 3 of the main screen and the cell sheet's tile-map entries.
struct NewsBoardCanvas {
    BgConfig *bg;
    const u16 *sheet;
    u32 sheetWidth, sheetHeight; // tiles
};

struct NewsBoardGauge {
    LobbyTimeOfDay stored; // elapsed at the last advance
    u8 waiting; // no lock time seen yet
    u8 redraw;
    u32 segment; // seconds
    u16 idle;
    u16 frames;
};
void NewsBoard_InitGauge(NewsBoardGauge *gauge, s64 totalSeconds);
// 1 when the gauge advanced (or first saw the lock).
u32 NewsBoard_CheckGauge(NewsBoardGauge *gauge, const LobbyNews *news, LobbyTimeOfDay clock);
void NewsBoard_DrawGauge(NewsBoardGauge *gauge, const NewsBoardCanvas *canvas);
u32 NewsBoard_GetSegmentsGone(const NewsBoardGauge *gauge);

enum NewsBoardPanelState : s16 {
    NEWS_BOARD_PANEL_IDLE = 0,
    NEWS_BOARD_PANEL_ARRIVAL_DUE = 1,
    NEWS_BOARD_PANEL_ARRIVAL = 2,
    NEWS_BOARD_PANEL_DEPARTURE_DUE = 3,
    NEWS_BOARD_PANEL_DEPARTURE = 4,
};
struct NewsBoardPlayerPanel {
    s16 counter;
    s16 state;
};
void NewsBoard_InitPlayerPanel(NewsBoardPlayerPanel *panel, const LobbyNews *news, const u8 *vipMarks,
    const NewsBoardCanvas *canvas);
// 1 when a member arrived or left this frame.
u32 NewsBoard_CheckPlayerPanel(NewsBoardPlayerPanel *panel, const LobbyNews *news);
void NewsBoard_AnimatePlayerPanel(NewsBoardPlayerPanel *panel, const LobbyNews *news, const u8 *vipMarks,
    const NewsBoardCanvas *canvas);
// Style 0-2: the icon column; style 2 shows the newest member in style 0.
void NewsBoard_DrawPlayerPanel(const NewsBoardCanvas *canvas, const LobbyNews *news, const u8 *vipMarks, u32 style);

struct NewsBoardTickerLine {
    u8 active;
    u8 palette;
    u16 counter, duration; // frames
    u32 scrollWidth; // pixels
    String *text;
    Window canvas; // the whole text, never shown
    Window visible;
    u8 icons[NEWS_BOARD_ICONS]; // colour indices, NEWS_BOARD_NO_ICON for none
};
struct NewsBoardTicker {
    NewsBoardTickerLine lines[NEWS_BOARD_LINES];
    String *newest;
    void *paletteFile;
    const u16 *colours; // palette member 0's colours
    u32 colourCount;
    u32 heapId;
};
// Windows need the layer; strings are made without it.
void NewsBoard_InitTicker(NewsBoardTicker *ticker, BgConfig *bg, u32 heapId);
// One frame: lines age and hand their items down; a free line 0 takes the
// next item that formats. 1 when an item entered line 0.
u32 NewsBoard_UpdateTicker(NewsBoardTicker *ticker, LobbyNews *news, const u8 *vipMarks, u32 heapId);
void NewsBoard_DrawTicker(NewsBoardTicker *ticker);
void NewsBoard_FreeTicker(NewsBoardTicker *ticker);
// The message's members' icon colours: 9 for a VIP, 5 for others, none for
// an absent member (20 or more).
void NewsBoard_GetMessageIcons(const LobbyNews *news, const u8 *vipMarks, u8 *icons);
// The canvas columns a line shows at its counter.
struct NewsBoardScroll {
    u32 sourceX, width, destinationX;
};
NewsBoardScroll NewsBoard_GetScroll(u32 scrollWidth, u32 counter, u32 duration);

struct NewsBoardLamp {
    u8 active;
    u16 counter;
    u16 colour; // RGB555
    u16 paletteOffset; // bytes in the main BG palette
    u32 sound;
};
// Lamps 1-3; another number is a failed check and lights nothing.
void NewsBoard_LightLamp(NewsBoardLamp *lamps, u32 lamp);
// One frame of a lamp: its chime at counter 0, then its colour.
void NewsBoard_StepLamp(NewsBoardLamp *lamp);
// The blend fraction 0-16 at a counter.
u32 NewsBoard_GetLampFraction(u32 counter);

// What the running board shows (tests, the golden walk).
struct NewsBoardView {
    u32 state;
    NewsBoardGauge gauge;
    NewsBoardPlayerPanel panel;
    u8 lineActive[NEWS_BOARD_LINES];
    u16 lineCounter[NEWS_BOARD_LINES];
    // The lines' own strings: valid until the board's next frame.
    const String *lineText[NEWS_BOARD_LINES];
    u8 lampActive[NEWS_BOARD_LAMPS];
    u16 lampCounter[NEWS_BOARD_LAMPS];
};
// 0 while no board runs.
u32 NewsBoard_GetView(NewsBoardView *view);

s32 NewsBoard_Init(Process *process, u32 *state);
s32 NewsBoard_Main(Process *process, u32 *state);
s32 NewsBoard_Exit(Process *process, u32 *state);
extern const ProcessTemplate NewsBoard_ProcessTemplate;
