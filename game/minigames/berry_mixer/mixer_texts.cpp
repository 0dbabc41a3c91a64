// The mixing game's texts and windows (bank 464, treat names of bank 465);
// declared in mixer_screen.h.
#include "game/minigames/berry_mixer/mixer_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

// The low part matches the window's fill: 15 for windows filled with colour 15, 0 in kLettersClear
// for those filled with 0. Changing one without the other leaves boxes around the letters.
constexpr u32 kLetters = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kLettersClear = 1u << 16 | 2u << 8 | 0u;
constexpr u8 kSubText = 4;
constexpr u8 kSubPicture = 5;
constexpr u8 kMainText = 2;
constexpr u16 kMessageBoxTile = 1;
// On the main screen the windows start at tile 40, behind the frame tiles. The result window takes
// 28 * 15 = 420 tiles, 40 to 459, so the treat window follows at 460. The message and question
// windows also start at 40 and therefore cannot be on screen together with the results or each
// other.
constexpr u16 kStandardTile = 31;
constexpr u32 kStringLength = 64;

// The plates' window starts after the berry window's tiles: both are on
// screen together while a linked game waits.
const WindowTemplate kWindows[MIXER_WINDOW_COUNT] = {
    { kSubText, 4, 19, 23, 4, 1, 31 },
    { kSubText, 6, 13, 20, 8, 1, 31 + 23 * 4 },
    { kMainText, 8, 11, 16, 4, 2, 40 },
    { kMainText, 2, 1, 28, 15, 3, 40 },
    { kMainText, 2, 18, 28, 5, 3, 460 },
    { kMainText, 2, 2, 27, 5, 2, 40 },
};

// Stirring messages by phase: burn or warning, spill.
constexpr u32 kBurnEntries[3] = { 3, 5, 7 };
// Phase 2 has no spill message, as top speed causes no spill there; 0xFFFF marks the gap.
constexpr u32 kSpillEntries[3] = { 4, 6, 0xFFFF };
// Indexed by the closing kind, so the order has to follow the MIXER_CLOSING values.
constexpr u32 kClosingEntries[7] = { 20, 21, 24, 23, 22, 25, 0 };

// Gives null when the array was never made, the index is out of range or the window is not in use.
// The printing methods go through here, so a screen without windows runs on without text.
Window *WindowOf(MixerScreen *screen, u32 window)
{
    if (screen->windows == nullptr || window >= MIXER_WINDOW_COUNT || !Window_IsInUse(&screen->windows[window])) {
        return nullptr;
    }
    return &screen->windows[window];
}

// Keeps the last 16 entries that were formatted, oldest first; when full, the oldest drops out.
void Note(MixerScreen *screen, u32 entry)
{
    if (screen->printed == 16) {
        std::memmove(screen->printedEntries, screen->printedEntries + 1, sizeof screen->printedEntries[0] * 15);
        screen->printed = 15;
    }
    screen->printedEntries[screen->printed++] = entry;
}

// Formats entry into the screen's text; false when the bank lacks it.
bool Format(MixerScreen *screen, u32 entry)
{
    if (screen->messages == nullptr || screen->text == nullptr || entry >= MessageLoader_GetCount(screen->messages)) {
        return false;
    }
    // The raw message goes into scratch and its expanded form into text. Slots must be set before
    // this call, and whatever scratch held is lost.
    MessageLoader_GetString(screen->messages, entry, screen->scratch);
    StringTemplate_Format(screen->strings, screen->text, screen->scratch);
    Note(screen, entry);
    return true;
}

// Prints what the last successful Format left in the screen's text.
void Print(MixerScreen *screen, Window *window, u32 font, u32 x, u32 y, u32 colours = kLetters)
{
    TextPrinter_AddWithColors(window, font, screen->text, x, y, TEXT_PRINTER_INSTANT, colours, nullptr);
}

// Measures the screen's text, so Format has to come first. Text 40 pixels wide around centre 128
// starts at 108; text too wide for its centre starts at 0 instead of a negative position.
u32 CentreX(MixerScreen *screen, u32 font, u32 width, u32 centre)
{
    const s32 x = static_cast<s32>(centre) - Font_GetStringWidth(font, screen->text, 0) / 2;
    return x > 0 && static_cast<u32>(x) < width ? static_cast<u32>(x) : 0;
}

// A missing window or entry prints nothing. The copy to VRAM is left to the caller, which queues
// it once after its lines.
void PrintAt(MixerScreen *screen, u32 window, u32 entry, u32 font, u32 x, u32 y)
{
    Window *w = WindowOf(screen, window);
    if (w != nullptr && Format(screen, entry)) {
        Print(screen, w, font, x, y);
    }
}

// Uses slot 0, which the time line and the player and item names use too, so it has to be set
// right before the line that shows it.
void SetCount(MixerScreen *screen, u32 count)
{
    StringTemplate_SetNumber(screen->strings, 0, static_cast<s32>(count), 4, 0, 1);
}

// Without the frame archive the windows show without frames.
void DrawMessageBox(MixerScreen *screen, Window *window)
{
    if (screen->framesLoaded) {
        WindowFrame_DrawMessageBox(window, 0, kMessageBoxTile, 0);
    } else {
        Window_PutAndCopy(window);
    }
}

void DrawStandard(MixerScreen *screen, Window *window)
{
    if (screen->framesLoaded) {
        WindowFrame_DrawStandard(window, 0, kStandardTile, 1);
    } else {
        Window_PutAndCopy(window);
    }
}

// Clearing both flags lets a spill or burn message start again at the next event.
void HideMessage(MixerScreen *screen)
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 0);
    screen->messageTimer = 0;
    screen->messageShowing[0] = screen->messageShowing[1] = 0;
}

} // namespace

// One has an entry of its own; 0 and 2 or more share entry 15.
u32 MixerScreen_CountEntry(u32 count)
{
    return count == 1 ? 13 : 15;
}

void MixerScreen_LoadTexts(MixerScreen *screen, SaveData *save)
{
    const u32 heapId = screen->heapId;
    screen->frameStyle = save != nullptr ? Options_GetFrame(SaveData_GetOptions(save)) : 0;
    // A style from the save outside the known range falls back to 0 before it selects graphics.
    if (screen->frameStyle >= WINDOW_FRAME_MESSAGE_BOX_STYLES) {
        screen->frameStyle = 0;
    }
    // The bank is checked before a loader is made; without it messages stays null and Format
    // returns false.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, MIXER_TEXT_BANK) != 0) {
        screen->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, MIXER_TEXT_BANK, heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)
        && MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, MIXER_TREAT_NAME_BANK) != 0) {
        screen->treatNames
            = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, MIXER_TREAT_NAME_BANK, heapId);
    }
    // Made before the check for bg, because the result methods set numbers in the template even
    // when there are no windows.
    screen->strings = StringTemplate_NewEx(4, kStringLength, heapId);
    screen->text = String_New(kStringLength * 4, heapId);
    screen->scratch = String_New(kStringLength * 4, heapId);
    if (screen->bg == nullptr) {
        return;
    }
    screen->windows = Window_NewArray(heapId, MIXER_WINDOW_COUNT);
    // The loop condition also covers a failed array.
    for (u32 i = 0; screen->windows != nullptr && i < MIXER_WINDOW_COUNT; i++) {
        Window_AddFromTemplate(screen->bg, &screen->windows[i], &kWindows[i]);
    }
    if (Archive_Exists(TOUCH_SUB_WINDOW_ARCHIVE_ID)) {
        screen->yesNo = TouchSubWindow_New(heapId);
    }
    screen->framesLoaded = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES) ? 1 : 0;
    if (screen->framesLoaded) {
        const u8 style = static_cast<u8>(screen->frameStyle);
        // The frame graphics are loaded per layer: the message box for both text layers, the
        // standard frame just for the main one, where the result windows are.
        WindowFrame_LoadMessageBoxGraphics(screen->bg, kSubText, kMessageBoxTile, 0, style, heapId);
        WindowFrame_LoadMessageBoxGraphics(screen->bg, kMainText, kMessageBoxTile, 0, style, heapId);
        WindowFrame_LoadGraphics(screen->bg, kMainText, kStandardTile, 1, 0, heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Offsets in bytes, 32 to a palette of 16 colours: palette 1 on the sub screen, 2 and 3 on
        // the main screen, the ones kWindows names.
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 32, heapId);
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 64, heapId);
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 96, heapId);
    }
}

void MixerScreen_FreeTexts(MixerScreen *screen)
{
    TouchSubWindow_Free(screen->yesNo);
    screen->yesNo = nullptr;
    if (screen->windows != nullptr) {
        Window_FreeArray(screen->windows, MIXER_WINDOW_COUNT);
    }
    for (String *s : { screen->text, screen->scratch }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (screen->strings != nullptr) {
        StringTemplate_Free(screen->strings);
    }
    for (MessageLoader *loader : { screen->messages, screen->treatNames }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    // With the pointers cleared, WindowOf and Format find nothing, and another call does not free
    // these objects twice.
    screen->windows = nullptr;
    screen->text = screen->scratch = nullptr;
    screen->strings = nullptr;
    screen->messages = screen->treatNames = nullptr;
}

// Entry 1 names a berry, so its item goes into slot 0 before formatting; other entries ignore
// item. If the entry is missing, the box is still drawn, empty.
void MixerScreen_PrintUpper(MixerScreen *screen, u32 entry, u32 item)
{
    Window *window = WindowOf(screen, MIXER_WINDOW_BERRY);
    if (window == nullptr) {
        return;
    }
    if (entry == 1) {
        StringTemplate_SetItemName(screen->strings, 0, item);
    }
    Window_FillColor(window, 15);
    if (Format(screen, entry)) {
        Print(screen, window, 1, 0, 0);
    }
    DrawMessageBox(screen, window);
}

void MixerScreen_ClearUpper(MixerScreen *screen)
{
    Window *window = WindowOf(screen, MIXER_WINDOW_BERRY);
    if (window != nullptr) {
        if (screen->framesLoaded) {
            WindowFrame_ClearMessageBox(window, 1);
        }
        Window_ClearAndCopyToVram(window);
    }
    if (screen->bg != nullptr) {
        // Clears the whole layer, which takes the players' names along with the berry window, as
        // both windows lie on it.
        Bg_ClearTilemap(screen->bg, kSubText);
    }
}

// Lays the plates out in two columns, names on the text layer and pictures on the layer behind.
// Does nothing for fewer than two players.
void MixerScreen_DrawNamePlates(MixerScreen *screen, const TrainerInfo *const *names, u32 count)
{
    Window *window = WindowOf(screen, MIXER_WINDOW_PLATES);
    if (window == nullptr || count < 2 || count > MIXER_PLAYERS_MAX) {
        return;
    }
    Window_FillColor(window, 0);
    for (u32 k = 0; k < count; k++) {
        if (screen->plateMap != nullptr) {
            // Plates stand 12 columns and 5 rows apart and are 10 by 4 tiles: k = 3 goes to column
            // 17, row 18, taken from cell 10, 4 of the 20 by 8 map.
            Bg_CopyTilemapRect(screen->bg, kSubPicture, static_cast<u8>(5 + 12 * (k % 2)),
                static_cast<u8>(13 + 5 * (k / 2)), 10, 4, screen->plateMap, static_cast<u8>(10 * (k % 2)),
                static_cast<u8>(4 * (k / 2)), 20, 8);
            Bg_SetTilemapRectPalette(screen->bg, kSubPicture, static_cast<u8>(5 + 12 * (k % 2)),
                static_cast<u8>(13 + 5 * (k / 2)), 10, 4, 2);
        }
        // Without this, a player whose name is null would show the name of the player before.
        StringTemplate_ClearAllSlots(screen->strings);
        if (names[k] != nullptr) {
            StringTemplate_SetPlayerName(screen->strings, 0, names[k]);
        }
        if (Format(screen, 2)) {
            // Plate centres relative to the window, whose left edge is at pixel 48: the left plate
            // is centred at 80 on screen, giving 32, and the right one at 176, giving 128. The
            // rows' 40 pixels are the 5 tiles between plates.
            const u32 centre = k % 2 == 0 ? 32 : 128;
            Print(screen, window, 1, CentreX(screen, 1, 160, centre), 40 * (k / 2) + 8, kLettersClear);
        }
    }
    Bg_ScheduleTilemapCopy(screen->bg, kSubPicture);
    Window_PutAndCopy(window);
}

void MixerScreen_StopMessage(MixerScreen *screen)
{
    // The layers are switched off only while a message is up, since BG2 also carries the result
    // and question windows.
    if (screen->messageTimer > 0) {
        HideMessage(screen);
    }
    screen->messageShowing[0] = screen->messageShowing[1] = 0;
}

// Replaces a message still showing. The timer starts even without a window, so the timing does not
// depend on the graphics. The layers come on last, once the new text is in place.
void MixerScreen_StartMessage(MixerScreen *screen, u32 entry)
{
    MixerScreen_StopMessage(screen);
    Window *window = WindowOf(screen, MIXER_WINDOW_MESSAGE);
    screen->messageEntry = entry;
    screen->messageTimer = MIXER_MESSAGE_FRAMES;
    if (window == nullptr) {
        return;
    }
    Window_FillColor(window, 0);
    if (Format(screen, entry)) {
        Print(screen, window, 1, CentreX(screen, 1, 128, 64), 0, kLettersClear);
    }
    Window_PutAndCopy(window);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 1);
}

void MixerScreen_UpdateMessages(MixerScreen *screen, const MixerStirState *stir)
{
    // Counted down before new events are looked at, so a message that ends in this frame can be
    // followed by another at once.
    if (screen->messageTimer > 0 && --screen->messageTimer == 0) {
        HideMessage(screen);
    }
    // A prompt or the wrong-way sign takes the place of messages; events arriving meanwhile are
    // dropped, not kept for later.
    if (screen->prompt != 0 || screen->wrongWay != 0) {
        MixerScreen_StopMessage(screen);
        return;
    }
    const u32 phase = stir->phase < 3 ? stir->phase : 2;
    // A message of the same kind runs out before it can start again.
    if (stir->spillEvent && !screen->messageShowing[0] && kSpillEntries[phase] != 0xFFFF) {
        MixerScreen_StartMessage(screen, kSpillEntries[phase]);
        // Set after the start, because starting clears both flags. A spill message thus also ends
        // a burn message and frees its flag.
        screen->messageShowing[0] = 1;
    } else if (stir->burnEvent && !screen->messageShowing[1]) {
        // Reached also when a spill cannot be shown. A warning (2) and a burn (1) use the same
        // entry.
        MixerScreen_StartMessage(screen, kBurnEntries[phase]);
        screen->messageShowing[1] = 1;
    }
}

// Prints the headings of both windows, then leaves BG2 as the visible one of the three layers
// switched here. Lines follow from MixerScreen_PrintResultLines and MixerScreen_PrintTreatLine.
void MixerScreen_ShowResultScreen(MixerScreen *screen)
{
    if (screen->bg != nullptr) {
        Bg_ClearTilemap(screen->bg, kMainText);
    }
    if (Window *result = WindowOf(screen, MIXER_WINDOW_RESULT); result != nullptr) {
        Window_FillColor(result, 15);
        if (Format(screen, 9)) {
            Print(screen, result, 0, CentreX(screen, 0, 224, 112), 0);
        }
        DrawStandard(screen, result);
    }
    if (Window *treat = WindowOf(screen, MIXER_WINDOW_TREAT); treat != nullptr) {
        Window_FillColor(treat, 15);
        if (Format(screen, 16)) {
            Print(screen, treat, 0, 0, 0);
        }
        DrawStandard(screen, treat);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
}

void MixerScreen_PrintResultLines(MixerScreen *screen, const MixerResults *results)
{
    PrintAt(screen, MIXER_WINDOW_RESULT, 10, 0, 0, 24);
    // Slots 0 to 2 hold the time until entry 11 is printed; SetCount then reuses slot 0, so the
    // lines cannot be reordered freely.
    StringTemplate_SetNumber(screen->strings, 0, results->minutes, 2, 2, 1);
    StringTemplate_SetNumber(screen->strings, 1, results->seconds, 2, 2, 1);
    StringTemplate_SetNumber(screen->strings, 2, results->hundredths, 2, 2, 1);
    PrintAt(screen, MIXER_WINDOW_RESULT, 11, 0, 160, 24);
    PrintAt(screen, MIXER_WINDOW_RESULT, 12, 0, 0, 48);
    SetCount(screen, results->spills);
    PrintAt(screen, MIXER_WINDOW_RESULT, MixerScreen_CountEntry(results->spills), 0, 160, 48);
    PrintAt(screen, MIXER_WINDOW_RESULT, 14, 0, 0, 68);
    SetCount(screen, results->burns);
    PrintAt(screen, MIXER_WINDOW_RESULT, MixerScreen_CountEntry(results->burns), 0, 160, 68);
    // One copy for the lines above, which PrintAt does not copy itself.
    if (Window *w = WindowOf(screen, MIXER_WINDOW_RESULT); w != nullptr) {
        Window_ScheduleCopyToVram(w);
    }
}

void MixerScreen_PrintTreatLine(MixerScreen *screen, const MixerResults *results, u32 playerCount)
{
    StringTemplate_SetNumber(screen->strings, 1, results->level, 2, 2, 1);
    StringTemplate_SetNumber(screen->strings, 2, static_cast<s32>(playerCount), 2, 2, 1);
    // A kind past the last one shows the name of TREAT_KIND_FOUL.
    const u32 kind = results->kind <= TREAT_KIND_RICH ? results->kind : TREAT_KIND_FOUL;
    if (screen->treatNames != nullptr && kind < MessageLoader_GetCount(screen->treatNames)) {
        // The name passes through scratch, which formatting entry 17 overwrites, so slot 3 is
        // filled before PrintAt.
        MessageLoader_GetString(screen->treatNames, kind, screen->scratch);
        StringTemplate_SetSlot(screen->strings, 3, screen->scratch, nullptr);
    }
    PrintAt(screen, MIXER_WINDOW_TREAT, 17, 0, 16, 24);
    if (Window *w = WindowOf(screen, MIXER_WINDOW_TREAT); w != nullptr) {
        Window_ScheduleCopyToVram(w);
    }
}

// Has to run before the question window is drawn, which uses the same tiles from 40 on.
void MixerScreen_ClearResults(MixerScreen *screen)
{
    for (u32 window : { MIXER_WINDOW_RESULT, MIXER_WINDOW_TREAT }) {
        if (Window *w = WindowOf(screen, window); w != nullptr) {
            if (screen->framesLoaded) {
                WindowFrame_ClearStandard(w, 1);
            }
            Window_ClearAndCopyToVram(w);
        }
    }
}

void MixerScreen_PrintClosing(MixerScreen *screen, u32 kind, const TrainerInfo *own)
{
    Window *window = WindowOf(screen, MIXER_WINDOW_QUESTION);
    // kClosingEntries has seven values, so a kind of 7 or more would read past its end.
    if (window == nullptr || kind >= 7) {
        return;
    }
    // The stored message takes the own player's name in slot 0; the others are printed as they
    // are.
    if (kind == MIXER_CLOSING_STORED && own != nullptr) {
        StringTemplate_SetPlayerName(screen->strings, 0, own);
    }
    Window_FillColor(window, 15);
    if (Format(screen, kClosingEntries[kind])) {
        Print(screen, window, 1, 0, 0);
    }
    DrawMessageBox(screen, window);
}

void MixerScreen_StartYesNo(MixerScreen *screen)
{
    if (screen->yesNo == nullptr || screen->bg == nullptr) {
        return;
    }
    // Tile 175 is the first after the question window: 40 + 27 * 5. The question can therefore
    // stay on screen beside the choice; widening that window means moving this number.
    const TouchSubWindowTemplate place { screen->bg, kMainText, 175, 5, 24, 8 };
    TouchSubWindow_Start(screen->yesNo, &place);
}

// Returns 0 while there is no choice yet or no menu runs, 1 for the first choice and 2 for the
// second. It stops the menu itself once a choice is made.
u32 MixerScreen_StepYesNo(MixerScreen *screen)
{
    if (screen->yesNo == nullptr || screen->yesNo->state == 0) {
        return 0;
    }
    const u32 result = TouchSubWindow_Process(screen->yesNo);
    if (result != TOUCH_SUB_WINDOW_CHOSE_0 && result != TOUCH_SUB_WINDOW_CHOSE_1) {
        return 0;
    }
    TouchSubWindow_Stop(screen->yesNo);
    return result == TOUCH_SUB_WINDOW_CHOSE_0 ? 1 : 2;
}

// Ends a menu that got no answer; does nothing when none is running.
void MixerScreen_StopYesNo(MixerScreen *screen)
{
    if (screen->yesNo != nullptr && screen->yesNo->state != 0) {
        TouchSubWindow_Stop(screen->yesNo);
    }
}
