// The news board's three panels on layer 3: the time gauge, the member
// panel and the ticker.
#include "game/plaza_lobby/attractions/news_board.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "g2d_resource/g2d_records.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Every drawing helper below works on this layer's tile-map buffer in memory, so a change reaches
// the screen only once ScheduleCopy has asked for the copy.
constexpr u32 kLayer = NEWS_BOARD_PANEL_LAYER;

// ---- Drawing from the cell sheet ----

bool CanDraw(const NewsBoardCanvas *c)
{
    // The one test for whether anything can be drawn. The layer needs an allocated tile-map buffer
    // as well as a config, and callers may pass a null canvas.
    return c != nullptr && c->bg != nullptr && Bg_GetTilemapBuffer(c->bg, kLayer) != nullptr;
}

void ClearRect(const NewsBoardCanvas *c, u8 x, u8 y, u8 width, u8 height)
{
    if (CanDraw(c)) {
        Bg_FillTilemapRect(c->bg, kLayer, 0, x, y, width, height, 0);
    }
}

// A block of the sheet; a block outside the sheet copies nothing.
void CopyBlock(const NewsBoardCanvas *c, u8 x, u8 y, u32 column, u32 row, u8 width, u8 height)
{
    // The block must lie wholly inside the sheet, and the sheet may be at most 255 tiles each way
    // because the copy below takes its sizes and positions as u8. A larger sheet would have them
    // truncated by the casts.
    if (!CanDraw(c) || c->sheet == nullptr || column + width > c->sheetWidth || row + height > c->sheetHeight
        || c->sheetWidth > 255 || c->sheetHeight > 255) {
        return;
    }
    Bg_CopyTilemapRect(c->bg, kLayer, x, y, width, height, c->sheet, static_cast<u8>(column), static_cast<u8>(row),
        static_cast<u8>(c->sheetWidth), static_cast<u8>(c->sheetHeight));
}

void ScheduleCopy(const NewsBoardCanvas *c)
{
    if (CanDraw(c)) {
        Bg_ScheduleTilemapCopy(c->bg, kLayer);
    }
}

// ---- Gauge ----

constexpr u8 kGaugeLeft = 5;
constexpr u8 kGaugeTop = 4;
constexpr u8 kGaugeColumns = 10;
constexpr u8 kGaugeRows = 8;
// Columns 0 to 5 of the sheet hold the member icons, three styles of two tiles each, so the gauge
// cells start at column 6.
constexpr u32 kSheetCellColumn = 6;
constexpr u16 kIdleWrap = 16;

// The values are column offsets into the sheet, added to kSheetCellColumn: GAUGE_NEXT_2 is read
// from column 10. Renumbering them changes which picture is drawn.
enum GaugeStyle : u32 {
    GAUGE_FULL = 0,
    GAUGE_NEXT = 1,
    GAUGE_LATE = 2,
    GAUGE_BLINK = 3,
    GAUGE_NEXT_2 = 4,
    GAUGE_NEXT_3 = 5,
    GAUGE_NEXT_4 = 6,
};

void DrawGaugeCell(const NewsBoardCanvas *c, u32 k, u32 style)
{
    // Cells run left to right in four rows of ten, each cell one tile wide and two high. Cell 23
    // lands at x = 5 + 3 = 8, y = 4 + 2 * 2 = 8.
    const u8 x = static_cast<u8>(kGaugeLeft + k % kGaugeColumns);
    const u8 y = static_cast<u8>(kGaugeTop + 2 * (k / kGaugeColumns));
    CopyBlock(c, x, y, kSheetCellColumn + style, 0, 1, 2);
    ScheduleCopy(c);
}

void DrawGaugeCells(const NewsBoardCanvas *c, u32 gone)
{
    // Spent cells are the ones left blank by this clear; the loop goes from the last cell down and
    // stops at the first spent one. With 12 gone, cells 39 to 30 are late, 29 to 13 full, 12 is
    // next and 0 to 11 stay empty. With 40 or more gone nothing is drawn.
    ClearRect(c, kGaugeLeft, kGaugeTop, kGaugeColumns, kGaugeRows);
    for (u32 k = NEWS_BOARD_CELLS; k-- > 0;) {
        if (k < gone) {
            break;
        }
        DrawGaugeCell(c, k, k == gone ? GAUGE_NEXT : k >= 30 ? GAUGE_LATE : GAUGE_FULL);
    }
    ScheduleCopy(c);
}

u32 TimeSeconds(LobbyTimeOfDay t)
{
    return LobbyTime_GetSecond(t) + 60 * LobbyTime_GetMinute(t) + 3600 * LobbyTime_GetHour(t);
}

// The next cell's style as its segment runs out.
u32 NextCellStyle(const NewsBoardGauge *g)
{
    // The segment is in seconds and frames are counted at 30 a second, so this is a quarter of the
    // segment in frames. A segment of 30 seconds gives 225: the style changes at frames 225, 450
    // and 675, and shows at the next redraw, a multiple of 32.
    const u32 quarter = g->segment * 30 / 4;
    if (g->frames < quarter) {
        return GAUGE_NEXT;
    }
    if (g->frames < 2 * quarter) {
        return GAUGE_NEXT_2;
    }
    return g->frames < 3 * quarter ? GAUGE_NEXT_3 : GAUGE_NEXT_4;
}

// ---- Member panel ----

constexpr u8 kPanelLeft = 21;
constexpr u8 kPanelTop = 4;
constexpr u8 kPanelColumns = 10;
constexpr u8 kPanelRows = 8;
constexpr u8 kVipPalette = 4;
constexpr u8 kOwnPalette = 3;
constexpr s16 kBlinkFrames = 32;

bool IsVip(const u8 *vipMarks, u32 slot)
{
    return vipMarks != nullptr && slot < NEWS_BOARD_MEMBERS && vipMarks[slot] != 0;
}

void DrawPlayerIcon(const NewsBoardCanvas *c, const LobbyNews *news, const u8 *vipMarks, u32 slot, u32 style)
{
    // The sheet has four icon rows: 0 and 1 for ordinary members, 2 and 3 for senior ones, the odd
    // row for gender 1. Each is two tiles high, hence the doubling in the copy.
    const u32 row = (LobbyNews_IsSeniorPlayer(news, slot) != 0 ? 2 : 0)
        + (LobbyNews_GetPlayerGender(news, slot) == 1 ? 1 : 0);
    // Four rows of five icons, two tiles square. Slot 13 goes to x = 21 + 2 * 3 = 27, y = 4 + 2 *
    // 2 = 8.
    const u8 x = static_cast<u8>(kPanelLeft + 2 * (slot % 5));
    const u8 y = static_cast<u8>(kPanelTop + 2 * (slot / 5));
    CopyBlock(c, x, y, (style % 3) * 2, row * 2, 2, 2);
    if (!CanDraw(c)) {
        return;
    }
    // The palette is part of each tile-map entry, so it has to be set after the block is copied or
    // the copy would overwrite it. A VIP mark wins over the player's own colour.
    if (IsVip(vipMarks, slot)) {
        Bg_SetTilemapRectPalette(c->bg, kLayer, x, y, 2, 2, kVipPalette);
    } else if (LobbyNews_IsOwnPlayer(news, slot) != 0) {
        Bg_SetTilemapRectPalette(c->bg, kLayer, x, y, 2, 2, kOwnPalette);
    }
}

void BlinkFrame(NewsBoardPlayerPanel *p, const LobbyNews *news, const u8 *vipMarks, const NewsBoardCanvas *c,
    u32 lit)
{
    // The panel is redrawn only every eighth frame: lit at counters 0 and 16, plain at 8 and 24.
    // The last redraw before the blink ends at 32 is therefore a plain one, and the panel needs no
    // restoring.
    if (p->counter % 8 == 0) {
        NewsBoard_DrawPlayerPanel(c, news, vipMarks, (p->counter & 8) != 0 ? 0 : lit);
    }
    p->counter++;
    if (p->counter >= kBlinkFrames) {
        p->state = NEWS_BOARD_PANEL_IDLE;
    }
}

void JoinBlinkFrame(NewsBoardPlayerPanel *p, const LobbyNews *news, const u8 *vipMarks, const NewsBoardCanvas *c)
{
    BlinkFrame(p, news, vipMarks, c, 2);
}

void LeaveBlinkFrame(NewsBoardPlayerPanel *p, const LobbyNews *news, const u8 *vipMarks, const NewsBoardCanvas *c)
{
    BlinkFrame(p, news, vipMarks, c, 1);
}

// ---- Ticker ----

constexpr u32 kTickerFont = 1;
constexpr u8 kLinePalettes[NEWS_BOARD_LINES] = { 7, 8, 9 };
// Each visible window uses 30 * 2 = 60 tiles, so the bases are 60 apart. Widening a window without
// moving them would make the lines share tiles.
constexpr u16 kLineTiles[NEWS_BOARD_LINES] = { 768, 828, 888 };
constexpr u8 kLineTops[NEWS_BOARD_LINES] = { 15, 18, 21 };
// Frames per line, shorter further down, so the same text scrolls faster on each line. The lower
// line must finish before the line above hands it the next item, since a start overwrites whatever
// is there.
constexpr u16 kLineDurations[NEWS_BOARD_LINES] = { 336, 288, 240 };
constexpr u8 kLineLeft = 1;
constexpr u8 kLineWidthTiles = 30;
constexpr u8 kCanvasWidthTiles = NEWS_BOARD_CANVAS_WIDTH / 8;
// The scroll adds 256 pixels to the text's width, so capping the text at 1440 - 256 = 1184 keeps
// the scroll width within 1440.
constexpr u32 kMaxTextWidth = NEWS_BOARD_CANVAS_WIDTH - NEWS_BOARD_VISIBLE_WIDTH;
constexpr u32 kIconRowByte = 224;
constexpr u8 kVipIcon = 9;
constexpr u8 kPlainIcon = 5;
// Letters in the colours the set-up copies to 13 and 14 of each line.
constexpr u32 kTextColours = (13u << 16) | (14u << 8) | 0u;

void InitTickerLine(NewsBoardTickerLine *line, BgConfig *bg, u32 n, u32 heapId)
{
    *line = NewsBoardTickerLine {};
    line->palette = kLinePalettes[n];
    line->text = String_New(NEWS_BOARD_LINE_CHARS, heapId);
    std::memset(line->icons, NEWS_BOARD_NO_ICON, sizeof line->icons);
    Window_Init(&line->canvas);
    Window_Init(&line->visible);
    // Without the layer both windows stay merely initialised, but the string already exists, so
    // the line can still take, age and hand down items.
    if (bg == nullptr || Bg_GetTilemapBuffer(bg, kLayer) == nullptr) {
        return;
    }
    Window_AddOffscreen(bg, &line->canvas, kCanvasWidthTiles, 2, 0, 0);
    Window_Add(bg, &line->visible, kLayer, kLineLeft, kLineTops[n], kLineWidthTiles, 2, line->palette,
        kLineTiles[n]);
    if (Window_IsInUse(&line->visible)) {
        Window_FillColor(&line->visible, 0);
        Window_PutAndCopy(&line->visible);
    }
}

// The canvas has pixels but no layer: Window_IsInUse does not count it.
bool HasCanvas(const NewsBoardTickerLine *line)
{
    return line->canvas.config != nullptr && line->canvas.pixels != nullptr;
}

void FreeTickerLine(NewsBoardTickerLine *line)
{
    for (Window *w : { &line->canvas, &line->visible }) {
        // Pixels are tested rather than Window_IsInUse, which would pass over the offscreen canvas
        // and leave it allocated.
        if (w->pixels != nullptr) {
            Window_Remove(w);
        }
    }
    if (line->text != nullptr) {
        String_Free(line->text);
        line->text = nullptr;
    }
}

void LoadIconColors(const NewsBoardTicker *t, const NewsBoardTickerLine *line)
{
    for (u32 k = 0; k < NEWS_BOARD_ICONS; k++) {
        const u32 colour = line->icons[k];
        // Two colours from palette row 7 from the icon's index on.
        const u32 at = kIconRowByte / 2 + colour;
        if (colour == NEWS_BOARD_NO_ICON || t->colours == nullptr || at + 2 > t->colourCount) {
            continue;
        }
        // Icon k takes two colours, four bytes, from colour 5 + 2k of the line's own palette row.
        // For palette 8 and k = 1 the byte offset is 256 + 4 + 10 = 270, colour 7 of row 8.
        VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, line->palette * 32u + 4 * k + 10, t->colours + at, 4);
    }
}

// Cut points between whole codes (a control sequence stays whole).
u32 FittingLength(const String *text, u32 heapId)
{
    // Returns how many codes fit, found by measuring ever longer prefixes in a scratch string and
    // keeping the last one within kMaxTextWidth. With no characters or no scratch string the
    // answer is 0, which cuts the text to nothing.
    const u16 *codes = String_GetChars(text);
    const u32 length = String_GetLength(text);
    if (codes == nullptr) {
        return 0;
    }
    u32 fits = 0;
    u32 at = 0;
    String *probe = String_New(NEWS_BOARD_LINE_CHARS, heapId);
    if (probe == nullptr) {
        return 0;
    }
    while (at < length) {
        const u32 span = codes[at] == CHAR_CONTROL ? TextControl_GetSpan(codes + at, codes + length) : 1;
        // A span of 0 still moves on by one code, otherwise the loop would never end.
        const u32 next = at + (span != 0 ? span : 1);
        String_CopyCharsN(probe, codes, next);
        if (static_cast<u32>(std::max(0, Font_GetStringWidth(kTickerFont, probe, 0))) > kMaxTextWidth) {
            break;
        }
        fits = next;
        at = next;
    }
    String_Free(probe);
    return fits;
}

void StartTickerLine(NewsBoardTicker *t, NewsBoardTickerLine *line, const String *text, u16 duration,
    const u8 *icons)
{
    if (line->text == nullptr || text == nullptr) {
        return;
    }
    // The line keeps its own copy, because the caller's string is soon reused: the line above gets
    // a new item and the newest string is formatted again.
    String_Copy(line->text, text);
    line->active = 1;
    line->counter = 0;
    line->duration = duration;
    u32 width = static_cast<u32>(std::max(0, Font_GetStringWidth(kTickerFont, line->text, 0)));
    if (width > kMaxTextWidth) {
        // Wider than the canvas holds: the text is cut so that it scrolls
        // out whole rather than stopping the board.
        String_CopyCharsN(line->text, String_GetChars(text), FittingLength(text, t->heapId));
        width = static_cast<u32>(std::max(0, Font_GetStringWidth(kTickerFont, line->text, 0)));
    }
    // The extra 256 pixels let the text come in from the right edge and leave completely at the
    // left. A text 200 pixels wide scrolls 456.
    line->scrollWidth = std::min(width, kMaxTextWidth) + NEWS_BOARD_VISIBLE_WIDTH;
    if (HasCanvas(line)) {
        Window_FillColor(&line->canvas, 0);
        TextPrinter_AddWithColors(&line->canvas, kTickerFont, line->text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY,
            kTextColours, nullptr);
    }
    std::memcpy(line->icons, icons, sizeof line->icons);
    LoadIconColors(t, line);
}

void StopTickerLine(NewsBoardTickerLine *line)
{
    line->active = 0;
    line->counter = 0;
    if (Window_IsInUse(&line->visible)) {
        Window_FillColor(&line->visible, 0);
        Window_ScheduleCopyToVram(&line->visible);
    }
}

// 1 when the line has run its duration.
bool AdvanceTickerLine(NewsBoardTickerLine *line)
{
    if (line->counter >= line->duration) {
        return true;
    }
    line->counter++;
    return false;
}

void ScrollTickerLine(NewsBoardTickerLine *line)
{
    if (!Window_IsInUse(&line->visible) || !HasCanvas(line)) {
        return;
    }
    const NewsBoardScroll s = NewsBoard_GetScroll(line->scrollWidth, line->counter, line->duration);
    // The whole window is cleared first, since the blit covers only the columns in view and would
    // leave last frame's pixels beside the moved text. Colour 15 is the blit's transparent key.
    Window_FillRectWithColor(&line->visible, 0, 0, 0, 255, 16);
    if (s.width != 0) {
        Window_BlitBitmapRectWithColorKey(&line->visible, line->canvas.pixels, static_cast<u16>(s.sourceX), 0,
            NEWS_BOARD_CANVAS_WIDTH, 16, static_cast<u16>(s.destinationX), 0, static_cast<u16>(s.width), 16, 15);
    }
    Window_ScheduleCopyToVram(&line->visible);
}

} // namespace

// ---- Gauge ----

void NewsBoard_InitGauge(NewsBoardGauge *gauge, s64 totalSeconds)
{
    *gauge = NewsBoardGauge {};
    // The total is kept within one day. 1,200 seconds give segments of 30; a total under 40 would
    // divide to 0 and is raised to 1, which also keeps the later division valid.
    const s64 total = std::clamp<s64>(totalSeconds, 0, 24 * 3600 - 1);
    // Beyond any elapsed time: the first check after the lock redraws.
    gauge->stored = LobbyTime_Make(0, static_cast<u32>(total / 60 + 1), 0);
    gauge->segment = std::max<u32>(1, static_cast<u32>(total / NEWS_BOARD_CELLS));
    gauge->waiting = 1;
}

u32 NewsBoard_CheckGauge(NewsBoardGauge *gauge, const LobbyNews *news, LobbyTimeOfDay clock)
{
    LobbyTimeOfDay lock = 0;
    if (LobbyNews_GetLockTime(news, &lock) == 0) {
        return 0;
    }
    u32 result = 0;
    // The first check after the lock reports an advance whatever the time difference, and clearing
    // the flag lets NewsBoard_DrawGauge start drawing.
    if (gauge->waiting != 0) {
        gauge->waiting = 0;
        gauge->redraw = 1;
        result = 1;
    }
    LobbyTimeOfDay elapsed = 0;
    LobbyTimeOfDay difference = 0;
    LobbyTime_Diff(&clock, &lock, &elapsed);
    LobbyTime_Diff(&elapsed, &gauge->stored, &difference);
    if (LobbyTime_GetHour(difference) == 0 && LobbyTime_GetMinute(difference) == 0
        && LobbyTime_GetSecond(difference) < gauge->segment) {
        return result;
    }
    gauge->redraw = 1;
    // The actual elapsed time is stored, not the segment's boundary. With 30-second segments, an
    // advance noticed at 95 seconds stores 95, shows 3 cells gone, and the next comes at 125.
    gauge->stored = elapsed;
    return 1;
}

u32 NewsBoard_GetSegmentsGone(const NewsBoardGauge *gauge)
{
    return TimeSeconds(gauge->stored) / std::max<u32>(1, gauge->segment);
}

void NewsBoard_DrawGauge(NewsBoardGauge *gauge, const NewsBoardCanvas *canvas)
{
    if (gauge->waiting != 0) {
        gauge->idle = static_cast<u16>(gauge->idle + 1 > kIdleWrap ? 0 : gauge->idle + 1);
        return;
    }
    const u32 gone = NewsBoard_GetSegmentsGone(gauge);
    if (gauge->redraw != 0) {
        // Each advance restarts the frame count, so the next cell's quarters and blinking are
        // timed from this repaint.
        gauge->frames = 0;
        gauge->redraw = 0;
        DrawGaugeCells(canvas, gone);
        return;
    }
    if (gone >= NEWS_BOARD_CELLS) {
        return;
    }
    gauge->frames++;
    // The cell at the front blinks with a period of 32 frames: blink style at 16, then at 32 the
    // style its remaining time calls for.
    if (gauge->frames % 32 == 16) {
        DrawGaugeCell(canvas, gone, GAUGE_BLINK);
    } else if (gauge->frames % 32 == 0) {
        DrawGaugeCell(canvas, gone, NextCellStyle(gauge));
    }
}

// ---- Member panel ----

void NewsBoard_DrawPlayerPanel(const NewsBoardCanvas *canvas, const LobbyNews *news, const u8 *vipMarks, u32 style)
{
    ClearRect(canvas, kPanelLeft, kPanelTop, kPanelColumns, kPanelRows);
    for (u32 slot = 0; slot < NEWS_BOARD_MEMBERS; slot++) {
        if (LobbyNews_IsPlayerPresent(news, slot) == 0) {
            continue;
        }
        // On an arrival the others flash in style 2 while the newest member stays plain, which
        // makes that icon stand out.
        const u32 h = style == 2 && LobbyNews_IsLastJoined(news, slot) != 0 ? 0 : style;
        DrawPlayerIcon(canvas, news, vipMarks, slot, h);
    }
    ScheduleCopy(canvas);
}

void NewsBoard_InitPlayerPanel(NewsBoardPlayerPanel *panel, const LobbyNews *news, const u8 *vipMarks,
    const NewsBoardCanvas *canvas)
{
    *panel = NewsBoardPlayerPanel {};
    NewsBoard_DrawPlayerPanel(canvas, news, vipMarks, 0);
}

u32 NewsBoard_CheckPlayerPanel(NewsBoardPlayerPanel *panel, const LobbyNews *news)
{
    // A new change replaces the state even during a blink, so the animation starts over; with no
    // change a running blink is left alone.
    switch (LobbyNews_GetChangeKind(news)) {
    case LOBBY_NEWS_CHANGE_JOINED:
        panel->state = NEWS_BOARD_PANEL_ARRIVAL_DUE;
        return 1;
    case LOBBY_NEWS_CHANGE_LEFT:
        panel->state = NEWS_BOARD_PANEL_DEPARTURE_DUE;
        return 1;
    default:
        return 0;
    }
}

void NewsBoard_AnimatePlayerPanel(NewsBoardPlayerPanel *panel, const LobbyNews *news, const u8 *vipMarks,
    const NewsBoardCanvas *canvas)
{
    switch (panel->state) {
    case NEWS_BOARD_PANEL_ARRIVAL_DUE:
    case NEWS_BOARD_PANEL_DEPARTURE_DUE:
        // Relies on each DUE state being directly followed by its running state in the enum: 1
        // becomes 2 and 3 becomes 4. Nothing is drawn on this frame; the blink starts with the
        // next call.
        panel->state = static_cast<s16>(panel->state + 1);
        panel->counter = 0;
        break;
    case NEWS_BOARD_PANEL_ARRIVAL:
        JoinBlinkFrame(panel, news, vipMarks, canvas);
        break;
    case NEWS_BOARD_PANEL_DEPARTURE:
        LeaveBlinkFrame(panel, news, vipMarks, canvas);
        break;
    default:
        break;
    }
}

// ---- Ticker ----

void NewsBoard_InitTicker(NewsBoardTicker *ticker, BgConfig *bg, u32 heapId)
{
    *ticker = NewsBoardTicker {};
    ticker->heapId = heapId;
    for (u32 n = 0; n < NEWS_BOARD_LINES; n++) {
        InitTickerLine(&ticker->lines[n], bg, n, heapId);
    }
    ticker->newest = String_New(NEWS_BOARD_LINE_CHARS, heapId);
    // The archive, its first member and a minimum size are checked before loading. When any is
    // missing the ticker runs on without its own colours.
    if (Archive_Exists(NEWS_BOARD_ARCHIVE) && Archive_GetMemberCountById(NEWS_BOARD_ARCHIVE) > 0
        && Archive_GetMemberSizeById(NEWS_BOARD_ARCHIVE, 0) >= 8) {
        PaletteBlock *block = nullptr;
        ticker->paletteFile = Graphics_GetPaletteData(NEWS_BOARD_ARCHIVE, 0, &block, heapId);
        if (ticker->paletteFile != nullptr && block != nullptr && block->colors != nullptr) {
            ticker->colours = block->colors;
            ticker->colourCount = block->size / 2;
        }
    }
    // Row 7's colours 7 and 8 become every line's text colours 13 and 14.
    constexpr u32 kTextColourAt = 7 * 16 + 7;
    if (ticker->colours != nullptr && ticker->colourCount >= kTextColourAt + 2) {
        // Byte offsets of colour 13 in rows 7, 8 and 9: 7 * 32 + 26 = 250, and 32 more for each
        // further row.
        for (const u32 offset : { 250u, 282u, 314u }) {
            Bg_LoadPalette(0, ticker->colours + kTextColourAt, 4, offset);
        }
    }
}

void NewsBoard_GetMessageIcons(const LobbyNews *news, const u8 *vipMarks, u8 *icons)
{
    for (u32 k = 0; k < NEWS_BOARD_ICONS; k++) {
        const u32 slot = LobbyNews_GetFirstPlayer(news, k);
        // 65,535 marks a member who is not in the channel: no slot at all.
        if (slot >= NEWS_BOARD_MEMBERS) {
            icons[k] = NEWS_BOARD_NO_ICON;
            continue;
        }
        icons[k] = IsVip(vipMarks, slot) ? kVipIcon : kPlainIcon;
    }
}

u32 NewsBoard_UpdateTicker(NewsBoardTicker *ticker, LobbyNews *news, const u8 *vipMarks, u32 heapId)
{
    // The lines are taken from the bottom up, so a line receiving an item has already had its step
    // this frame and is not advanced twice. The item is handed down before StopTickerLine clears
    // its old line.
    for (u32 n = NEWS_BOARD_LINES; n-- > 0;) {
        NewsBoardTickerLine *line = &ticker->lines[n];
        if (line->active == 0 || !AdvanceTickerLine(line)) {
            continue;
        }
        if (n + 1 < NEWS_BOARD_LINES) {
            StartTickerLine(ticker, &ticker->lines[n + 1], line->text, kLineDurations[n + 1], line->icons);
        }
        StopTickerLine(line);
    }
    if (ticker->lines[0].active != 0 || ticker->newest == nullptr) {
        return 0;
    }
    while (LobbyNews_HasItems(news) != 0) {
        if (LobbyNews_FormatFirst(news, vipMarks, ticker->newest, heapId) != 0) {
            u8 icons[NEWS_BOARD_ICONS];
            // The icons are read from the store's first item, so this must come before
            // LobbyNews_RemoveFirst.
            NewsBoard_GetMessageIcons(news, vipMarks, icons);
            StartTickerLine(ticker, &ticker->lines[0], ticker->newest, kLineDurations[0], icons);
            LobbyNews_RemoveFirst(news);
            return 1;
        }
        LobbyNews_RemoveFirst(news);
    }
    return 0;
}

NewsBoardScroll NewsBoard_GetScroll(u32 scrollWidth, u32 counter, u32 duration)
{
    NewsBoardScroll s {};
    if (duration == 0) {
        return s;
    }
    // How far the text has moved, in pixels. With a scroll width of 456 over 336 frames, counter
    // 84 gives 114: the first 114 columns show from x = 141. Counter 252 gives 342: columns 86 to
    // 199 show from x = 0. At 336 the width is 0.
    const u32 p = static_cast<u32>(u64 { scrollWidth } * counter / duration);
    if (p > 255) {
        s.sourceX = p - 256;
        s.width = p < scrollWidth ? std::min<u32>(scrollWidth - p, 255) : 0;
        s.destinationX = 0;
    } else {
        s.width = p;
        s.destinationX = 255 - p;
    }
    return s;
}

void NewsBoard_DrawTicker(NewsBoardTicker *ticker)
{
    for (NewsBoardTickerLine &line : ticker->lines) {
        if (line.active != 0) {
            ScrollTickerLine(&line);
        }
    }
}

// Resetting the structure at the end clears all the pointers, so a second call finds nothing to
// free.
void NewsBoard_FreeTicker(NewsBoardTicker *ticker)
{
    for (NewsBoardTickerLine &line : ticker->lines) {
        FreeTickerLine(&line);
    }
    if (ticker->newest != nullptr) {
        String_Free(ticker->newest);
    }
    if (ticker->paletteFile != nullptr) {
        Heap_Free(ticker->paletteFile);
    }
    *ticker = NewsBoardTicker {};
}
