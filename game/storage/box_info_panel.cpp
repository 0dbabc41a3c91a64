// The info panel on main BG2: the selected creature's kind name, index
// number, nickname with its sign and level, its six marks, and a ticker
// line that shows
// the held item, the types, the nature and the ability in turn, each for
// 81 frames before it scrolls up in four frames of 4 pixels. Everything is
// read from the application's info record. The panel does not exist in
// the compare mode.
#include "game/storage/box_display.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/storage/storage_box_app.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <initializer_list>

namespace {

constexpr u32 kLayer = 2;
constexpr u32 kMaleSign = 21;
constexpr u32 kFemaleSign = 22;
constexpr u32 kTickerFrames = 81;
constexpr u32 kTickerSteps = 4;
constexpr u32 kTickerLines = 4;
constexpr u32 kTickerPriority = 1;
constexpr u32 kTypeIconY = 176;
constexpr u32 kIndexSymbol = 2;
constexpr u32 kLevelSymbol = 1;
constexpr u32 kNumberFontMember = 4;
constexpr u32 kTypesLine = 1;
constexpr u32 kMarkings = 6;
constexpr u32 kMarkRow = 19;
constexpr u32 kMarkColumn = 4;
constexpr u16 kMarkSetTile = 152;
constexpr u16 kMarkClearTile = 132;
constexpr u16 kMarkPalette = 2;

// {left, top, width, height, palette, base tile}
struct PanelWindow {
    u8 left, top, width, height, palette;
    u16 baseTile;
};
// The base tiles run on without gaps: 288 + 10 * 2 = 308, 308 + 5 = 313, 313 + 10 * 3 = 343, and
// the last window takes 48 tiles, up to 390. Enlarging a window means moving the base of those
// after it, or their letters overwrite each other.
constexpr PanelWindow kWindows[BOX_INFO_WINDOWS] = {
    { 0, 1, 10, 2, 1, 288 },
    { 5, 3, 5, 1, 1, 308 },
    { 0, 16, 10, 3, 3, 313 },
    { 1, 21, 12, 4, 1, 343 },
};

// One byte for each colour: Colours(9, 6, 15) is 0x09060F. The ground should equal the colour
// FillWindows puts in the same window, or each letter stands in a box of its own.
constexpr u32 Colours(u32 letter, u32 shadow, u32 ground)
{
    return letter << 16 | shadow << 8 | ground;
}
constexpr u32 kNameColours = Colours(9, 6, 15);
constexpr u32 kNicknameColours = Colours(1, 2, 15);
constexpr u32 kTickerColours = Colours(9, 6, 0);

// A refresh sets WAIT, which leads to SHOW for the first line; after that the ticker goes round
// between HOLD and SCROLL. IDLE does nothing until the next refresh, and is used for an egg or for
// no creature.
enum TickerState : u8 {
    TICKER_WAIT,
    TICKER_SHOW,
    TICKER_HOLD,
    TICKER_SCROLL,
    TICKER_IDLE,
};

// A missing string or a window without pixels is skipped here, so callers pass names and signs on
// without testing them.
void Print(Window *window, u32 font, const String *text, u32 x, u32 y, u32 colours)
{
    if (text != nullptr && window->pixels != nullptr) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

// The digits pass through the one string panel.text, so a second number replaces the first one's
// digits there.
void PrintNumber(BoxInfoPanel &panel, Window *window, u32 value, u32 digits, u32 fill, u32 x, u32 y, u32 colours)
{
    if (panel.text == nullptr) {
        return;
    }
    String_FormatInt(panel.text, static_cast<s32>(value), digits, fill, 0);
    Print(window, 0, panel.text, x, y, colours);
}

// The ticker's line into window 3 at row 0 or 1; the types line is the
// type icons over the window.
void DrawLine(BoxDisplay *display, const StorageBoxInfoPanel *info, u32 line, u32 row)
{
    BoxInfoPanel &panel = display->info;
    const String *text = nullptr;
    switch (line) {
    case 1:
        // Row 0 puts the icons at y 176 and row 1 at 192, from where four scroll steps of 4 bring
        // them up to 176. The text stays null, so Print below adds nothing for this line.
        BoxSprites_ShowTypeIcons(display, info->type1, info->type2, static_cast<s32>(kTypeIconY + 16 * row));
        break;
    case 0:
        text = info->itemName;
        break;
    case 2:
        text = info->natureName;
        break;
    case 3:
        text = info->abilityName;
        break;
    default:
        break;
    }
    Print(&panel.windows[3], 0, text, 0, 16 * row, kTickerColours);
}

// Runs as a task, one state a call. Drawing changes just the window's pixels in memory;
// Window_LoadPixels is what makes them visible.
void RunTicker(SysTask *, void *data)
{
    auto *display = static_cast<BoxDisplay *>(data);
    BoxInfoPanel &panel = display->info;
    const StorageBoxInfoPanel *info = StorageBox_GetInfoPanel(display->view);
    Window *ticker = &panel.windows[3];
    switch (panel.tickerState) {
    case TICKER_WAIT:
        if (StorageBox_HasSelectedCreature(display->view) != 0) {
            panel.tickerLine = 0;
            panel.tickerState = TICKER_SHOW;
        }
        break;
    case TICKER_SHOW:
        // Starting from a cleared window matters, because a refresh may have cut a scroll short
        // and left the ticker anywhere in its cycle.
        Window_FillColor(ticker, 0);
        DrawLine(display, info, panel.tickerLine, 0);
        Window_LoadPixels(ticker);
        panel.tickerTimer = 0;
        panel.tickerState = TICKER_HOLD;
        break;
    case TICKER_HOLD:
        // The egg test comes first, so the timer stands still for an egg. Otherwise calls 1 to 80
        // leave here and the 81st goes on.
        if (info->egg != 0 || ++panel.tickerTimer < kTickerFrames) {
            break;
        }
        Window_FillColor(ticker, 0);
        DrawLine(display, info, panel.tickerLine, 0);
        DrawLine(display, info, (panel.tickerLine + 1) % kTickerLines, 1);
        panel.tickerScroll = 0;
        panel.tickerState = TICKER_SCROLL;
        break;
    case TICKER_SCROLL:
        Window_Scroll(ticker, WINDOW_SCROLL_UP, 4, 0);
        Window_LoadPixels(ticker);
        // The type icons are sprites and do not move with the window's pixels, so they need the
        // same 4 pixels separately.
        BoxSprites_MoveTypeIcons(display, -4);
        if (++panel.tickerScroll >= kTickerSteps) {
            if (panel.tickerLine == kTypesLine) {
                BoxSprites_HideTypeIcons(display);
            }
            // Four steps of 4 pixels make one line of 16, so the next line now fills row 0 and can
            // be held without being drawn again.
            panel.tickerLine = static_cast<u8>((panel.tickerLine + 1) % kTickerLines);
            panel.tickerTimer = 0;
            panel.tickerState = TICKER_HOLD;
        }
        break;
    default:
        break;
    }
}

// Six entries of BG2 row 19 from column 4: mark i set or clear.
void PutMarkingRow(BoxDisplay *display, bool shown, u32 markings)
{
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(display->bgConfig, kLayer));
    if (map == nullptr) {
        return;
    }
    for (u32 i = 0; i < kMarkings; i++) {
        // Bit i picks between two runs of six tiles. Markings 5 (bits 0 and 2) give tiles 152,
        // 133, 154, 135, 136, 137.
        const u16 tile = static_cast<u16>(((markings >> i) & 1) != 0 ? kMarkSetTile + i : kMarkClearTile + i);
        // The palette number goes in the top four bits of a map entry: tile 152 with palette 2 is
        // 0x2098.
        map[kMarkRow * 32 + kMarkColumn + i] = shown ? static_cast<u16>(tile | kMarkPalette << 12) : 0;
    }
    Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
}

void FillWindows(BoxInfoPanel &panel)
{
    for (u32 i = 0; i < BOX_INFO_WINDOWS; i++) {
        // The ticker window is filled with colour 0, which is transparent in a 16-colour
        // background, and the others with their letters' ground, 15.
        Window_FillColor(&panel.windows[i], i == 3 ? 0 : 15);
    }
}

void LoadWindows(BoxInfoPanel &panel)
{
    for (Window &window : panel.windows) {
        Window_LoadPixels(&window);
    }
}

// The digits file is read whole: a short or missing one leaves the numbers
// to the letter font.
NumberFont *NewNumberFont(u32 letter, u32 shadow, u32 ground)
{
    // The order counts: the archive must exist before its members are counted, and the member must
    // be in range before its size is asked.
    if (!Archive_Exists(ARCHIVE_ID_FONTS) || kNumberFontMember >= Archive_GetMemberCountById(ARCHIVE_ID_FONTS)
        || Archive_GetMemberSizeById(ARCHIVE_ID_FONTS, kNumberFontMember) < 16) {
        return nullptr;
    }
    return NumberFont_New(letter, shadow, ground, BOX_DISPLAY_HEAP);
}

// Draws into windows that are already filled and leaves loading to the caller, so
// BoxInfoPanel_Refresh shows the result in one go.
void DrawInfo(BoxDisplay *display)
{
    BoxInfoPanel &panel = display->info;
    const StorageBoxInfoPanel *info = StorageBox_GetInfoPanel(display->view);
    Print(&panel.windows[0], 0, info->kindName, 2, 0, kNameColours);
    Print(&panel.windows[2], 0, info->nickname, 2, 0, kNicknameColours);
    // A gender other than 0 and 1 gets no sign.
    if (info->gender == 0) {
        Print(&panel.windows[2], 0, panel.male, 70, 0, Colours(7, 8, 15));
    } else if (info->gender == 1) {
        Print(&panel.windows[2], 0, panel.female, 70, 0, Colours(3, 4, 15));
    }
    // An egg shows its names, sign and picture, but no item, index number or level.
    if (info->egg != 0) {
        return;
    }
    // The first ticker line is drawn at once, so the window is not blank until the ticker task
    // reaches SHOW and draws it again.
    Print(&panel.windows[3], 0, info->itemName, 0, 0, kTickerColours);
    // An index of 0 or below leaves the number window empty. Index 7 is shown as 007, while the
    // level below is filled with spaces.
    if (info->index > 0) {
        const u32 index = static_cast<u32>(info->index);
        if (panel.numbersA != nullptr) {
            NumberFont_DrawSymbolAndNumber(panel.numbersA, kIndexSymbol, index, 3, NUMBER_FILL_ZEROS,
                &panel.windows[1], 0, 0);
        } else {
            PrintNumber(panel, &panel.windows[1], index, 3, NUMBER_FILL_ZEROS, 16, 0, kNameColours);
        }
    }
    if (panel.numbersB != nullptr) {
        NumberFont_DrawSymbolAndNumber(panel.numbersB, kLevelSymbol, info->level, 3, NUMBER_FILL_SPACES,
            &panel.windows[2], 0, 16);
    } else {
        PrintNumber(panel, &panel.windows[2], info->level, 3, NUMBER_FILL_SPACES, 16, 16, kNicknameColours);
    }
}

void RestartTicker(BoxDisplay *display, const StorageBoxInfoPanel *info)
{
    display->info.tickerState = info->egg != 0 ? TICKER_IDLE : TICKER_WAIT;
    BoxSprites_HideTypeIcons(display);
}

void StopTicker(BoxDisplay *display)
{
    display->info.tickerState = TICKER_IDLE;
    BoxSprites_HideTypeIcons(display);
}

} // namespace

void BoxInfoPanel_Create(BoxDisplay *display)
{
    BoxInfoPanel &panel = display->info;
    if (StorageBox_GetMode(display->view) == STORAGE_MODE_COMPARE || display->bgConfig == nullptr) {
        return;
    }
    for (u32 i = 0; i < BOX_INFO_WINDOWS; i++) {
        const PanelWindow &w = kWindows[i];
        Window_Init(&panel.windows[i]);
        Window_Add(display->bgConfig, &panel.windows[i], kLayer, w.left, w.top, w.width, w.height, w.palette,
            w.baseTile);
        // One window without pixels gives up the whole panel. BoxInfoPanel_Free also looks at the
        // windows not reached yet, so their pixels must be null in the record before this call.
        if (panel.windows[i].pixels == nullptr) {
            BoxInfoPanel_Free(display);
            return;
        }
    }
    panel.text = String_New(16, BOX_DISPLAY_HEAP);
    panel.numbersA = NewNumberFont(9, 6, 15);
    panel.numbersB = NewNumberFont(1, 2, 15);
    MessageLoader *messages = display->messages.messages;
    // If the message is not there the sign stays an empty string, and if the string could not be
    // made Print skips it.
    for (u32 sign : { kMaleSign, kFemaleSign }) {
        String *&string = sign == kMaleSign ? panel.male : panel.female;
        string = String_New(4, BOX_DISPLAY_HEAP);
        if (string != nullptr && messages != nullptr && sign < MessageLoader_GetCount(messages)) {
            MessageLoader_GetString(messages, sign, string);
        }
    }
    for (u32 i = 0; i < 3; i++) {
        Window_WriteTilemap(&panel.windows[i]);
    }
    // The ticker's second line lies below the visible rows.
    Window_WriteTilemapResized(&panel.windows[3], 12, 2);
    Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
    // The task has nothing to do until BoxInfoPanel_Refresh sets another state.
    panel.tickerState = TICKER_IDLE;
    panel.ticker = SysTask_Create(RunTicker, display, kTickerPriority);
    // Set last, because the refresh, the marks and the clearing all take this flag to mean that
    // the windows are ready.
    panel.exists = 1;
}

void BoxInfoPanel_Free(BoxDisplay *display)
{
    BoxInfoPanel &panel = display->info;
    BoxInfoPanel_DeletePicture(display);
    // The ticker task goes before the windows, since it draws into window 3.
    if (panel.ticker != nullptr) {
        SysTask_Remove(panel.ticker);
        panel.ticker = nullptr;
    }
    for (Window &window : panel.windows) {
        if (window.pixels != nullptr) {
            Window_Remove(&window);
        }
    }
    for (NumberFont **font : { &panel.numbersA, &panel.numbersB }) {
        NumberFont_Free(*font);
        *font = nullptr;
    }
    for (String **string : { &panel.text, &panel.male, &panel.female }) {
        if (*string != nullptr) {
            String_Free(*string);
            *string = nullptr;
        }
    }
    panel.exists = 0;
}

// The order is fill, draw, load: filling later would wipe the names, and loading earlier would
// show empty windows. The old picture is removed before a new one is added.
void BoxInfoPanel_Refresh(BoxDisplay *display)
{
    BoxInfoPanel &panel = display->info;
    if (panel.exists == 0) {
        return;
    }
    const StorageBoxInfoPanel *info = StorageBox_GetInfoPanel(display->view);
    BoxInfoPanel_DeletePicture(display);
    FillWindows(panel);
    if (StorageBox_HasSelectedCreature(display->view) != 0) {
        DrawInfo(display);
        BoxInfoPanel_AddPicture(display);
        PutMarkingRow(display, true, info->markings);
        RestartTicker(display, info);
    } else {
        PutMarkingRow(display, false, 0);
        StopTicker(display);
    }
    LoadWindows(panel);
}

// Redraws the marks alone, so changing a mark neither restarts the ticker nor makes the picture
// again.
void BoxInfoPanel_ShowMarkings(BoxDisplay *display)
{
    if (display->info.exists != 0 && StorageBox_HasSelectedCreature(display->view) != 0) {
        PutMarkingRow(display, true, StorageBox_GetInfoPanel(display->view)->markings);
    }
}

// Leaves the panel as a refresh without a selected creature does, but without asking the
// application, so it also works while one is still selected.
void BoxInfoPanel_Clear(BoxDisplay *display)
{
    BoxInfoPanel &panel = display->info;
    if (panel.exists == 0) {
        return;
    }
    FillWindows(panel);
    BoxInfoPanel_DeletePicture(display);
    LoadWindows(panel);
    PutMarkingRow(display, false, 0);
    StopTicker(display);
}
