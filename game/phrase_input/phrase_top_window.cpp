// The upper screen's top part: the word slots or the sentence with its
// slot cursor and template arrows, the message window with the prompt,
// questions and notice, the yes/no menu (layer 0), and the done/quit
// button bar (layer 3).
#include "game/phrase_input/phrase_input_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/graphics_load.h"
#include "game/phrase_input/phrase_input.h"
#include "game/phrase_input/phrase_input_display.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/g2d_records.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kPaletteMember = 6;
constexpr u32 kTopTilemap = 0;
constexpr u32 kTopTiles = 1;
constexpr u32 kBarTilemap = 4;
constexpr u32 kBarTiles = 5;
// These 448 bytes are 14 rows of 16 two-byte colours; kKeptColours saves the first 10 rows for
// ApplyKindPalette.
constexpr u32 kPaletteBytes = 448;
constexpr u32 kKeptColours = 10 * 16;
constexpr u32 kPromptBank = 396;
constexpr u32 kWorkLength = 128;
constexpr u32 kPromptLength = 300;
constexpr u32 kTemplateSlotLength = 60;
constexpr u8 kStandardFramePalette = 14;
constexpr u8 kMessageFramePalette = 15;
constexpr u32 kSlotWidth = 96;
constexpr u32 kSlotHeight = 16;
constexpr u32 kSlotAdvance = 100;
constexpr u16 kPlaceholder = 0xFFFE;
constexpr u16 kLineBreak = 0xE000;
constexpr u16 kEnd = 0xFFFF;
constexpr s16 kWindowX = 24;
constexpr s16 kWindowY = 8;

// Packs three palette indexes into one number for the text printer, so Colours(1, 2, 9) gives
// 0x010209. Callers pass the same background index they filled the area with, so the text blends
// into the fill.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

enum TopAnimation : u16 {
    ANIM_SLOT_ACTIVE = 0,
    ANIM_SLOT_INACTIVE = 1,
    ANIM_RIGHT_ARROW = 12,
    ANIM_LEFT_ARROW = 13,
    ANIM_WHOLE_ACTIVE = 14,
    ANIM_WHOLE_INACTIVE = 15,
};
constexpr u16 kBarActive = 2;
constexpr u16 kBarInactive = 3;

u32 Heap(const PhraseTopWindow *w) { return PhraseInputDisplay_GetHeap(w->display); }

// Drops the text when the string is null or the font is not loaded, so the layout code can call it
// without tests of its own.
void Print(Window *window, u32 font, const String *text, u32 x, u32 y, u32 colours)
{
    if (text != nullptr && Font_IsLoaded(font)) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

// Goes through w->work, the scratch string that DrawSlot and ShowMessage also use, so whatever it
// held before is lost.
void PrintEntry(PhraseTopWindow *w, Window *window, u32 font, u32 entry, u32 x, u32 y, u32 colours)
{
    if (w->texts == nullptr) {
        return;
    }
    MessageLoader_GetString(w->texts, entry, w->work);
    Print(window, font, w->work, x, y, colours);
}

// Slots are stored by their centre, so half the box size comes off first: a slot at (48, 16) is
// filled from (0, 8). This changes the window's pixels; Redraw loads them once the whole layout is
// drawn.
void DrawSlot(PhraseTopWindow *w, u32 slot)
{
    const s32 left = w->slots[slot].x - static_cast<s32>(kSlotWidth / 2);
    const s32 top = w->slots[slot].y - static_cast<s32>(kSlotHeight / 2);
    if (left < 0 || top < 0) {
        return;
    }
    Window_FillRectWithColor(&w->top, 14, static_cast<u16>(left), static_cast<u16>(top), kSlotWidth, kSlotHeight);
    const u16 word = PhraseInput_GetSlotWord(w->app, slot);
    // The box is already filled here, so a slot with no word, or with a number past the word list,
    // shows as an empty box.
    if (word != PHRASE_WORD_NONE && word < PHRASE_WORD_COUNT) {
        PhraseWord_GetText(word, w->work);
        Print(&w->top, 1, w->work, static_cast<u32>(left), static_cast<u32>(top), Colours(5, 6, 14));
    }
}

// The template's text runs print at the pen; its first two placeholders
// become the slots, any further one is passed over.
void LayOutSentence(PhraseTopWindow *w)
{
    // Reset before the early return, so a template that cannot be made counts as a sentence
    // without slots and the cursor takes its whole-sentence look.
    w->slotCount = 0;
    String *raw = PhraseInput_NewTemplateString(w->app, Heap(w));
    if (raw == nullptr) {
        return;
    }
    String *run = String_New(kWorkLength, Heap(w));
    const u16 *p = String_GetChars(raw);
    const u16 *end = p + String_GetLength(raw);
    s32 x = 0;
    s32 y = 0;
    // Whichever branch a pass takes, p moves forward by at least one character, and that is what
    // ends the loop.
    while (p < end && *p != kEnd && run != nullptr) {
        if (*p == kLineBreak) {
            y += 16;
            x = 0;
            ++p;
            continue;
        }
        if (*p == kPlaceholder) {
            if (w->slotCount < static_cast<s32>(SENTENCE_WORD_COUNT)) {
                // The box is 96 pixels wide in an advance of 100, so a centre at x + 50 leaves 2
                // pixels free on both sides. With the pen at 0 the box covers 2 to 97 and the next
                // run starts at 100.
                w->slots[w->slotCount] = { static_cast<s16>(x + 50), static_cast<s16>(y + 8) };
                DrawSlot(w, static_cast<u32>(w->slotCount));
                ++w->slotCount;
                x += kSlotAdvance;
            }
            // A placeholder is a control code with data behind it, so it has to be skipped whole
            // or its arguments would print as text. If the skip does not move forward, or passes
            // the end, p goes to the end and the layout stops.
            const u16 *next = TextControl_Skip(p);
            p = next > p && next <= end ? next : end;
            continue;
        }
        String_Clear(run);
        // A run holds at most 127 characters. A longer stretch of text is not cut: the next pass
        // carries on from the same p with the pen already advanced.
        while (p < end && *p != kEnd && *p != kLineBreak && *p != kPlaceholder
            && String_GetLength(run) + 1 < kWorkLength) {
            String_AppendChar(run, *p++);
        }
        // 216 is the window's width, 27 tiles of 8 pixels. A run that starts beyond it is not
        // printed, but its width still moves the pen so that later slots keep their place.
        if (x >= 0 && x < 216) {
            Print(&w->top, 1, run, static_cast<u32>(x), static_cast<u32>(y), Colours(3, 4, 13));
        }
        x += Font_IsLoaded(1) ? Font_GetStringWidth(1, run, 0) : 0;
    }
    if (run != nullptr) {
        String_Free(run);
    }
    String_Free(raw);
}

void LayOutWordSlots(PhraseTopWindow *w)
{
    // Positions are box centres in window pixels. The two-word boxes cover 0 to 95 and 112 to 207,
    // inside the 216-pixel window, and y = 16 centres them in its 32 rows.
    if (PhraseInput_GetMode(w->app) == PHRASE_INPUT_ONE_WORD) {
        w->slotCount = 1;
        w->slots[0] = { 104, 16 };
    } else {
        w->slotCount = 2;
        w->slots[0] = { 48, 16 };
        w->slots[1] = { 160, 16 };
    }
    for (s32 slot = 0; slot < w->slotCount; ++slot) {
        DrawSlot(w, static_cast<u32>(slot));
    }
}

void ApplyKindPalette(PhraseTopWindow *w)
{
    const u32 kind = PhraseInput_GetSentenceKind(w->app);
    // Row 0 serves the word modes and any kind of 5 or more; kinds 0 to 4 take rows 1 to 5. Kind
    // 2, for example, picks row 3, which starts at colour 48. The 32 bytes loaded are one row of
    // 16 colours.
    const u32 kept = PhraseInput_GetMode(w->app) == PHRASE_INPUT_SENTENCE && kind < 5 ? kind + 1 : 0;
    Bg_LoadPalette(PHRASE_LAYER_TOP, &w->keptPalettes[kept * 16], 32, 0);
}

void CursorPlace(const PhraseTopWindow *w, u32 slot, s16 *x, s16 *y)
{
    // This test has to come first, because slotCount - 1 below would wrap to a huge number for an
    // empty layout. The fallback is the middle of the 256-pixel screen width.
    if (w->slotCount == 0) {
        *x = 128;
        *y = 24;
        return;
    }
    // A slot number left over from a template with more slots lands on the last one that exists:
    // slot 1 with a single slot gives n = 0. Adding the window's origin then turns window pixels
    // into screen pixels, so (48, 16) becomes (72, 24).
    const u32 n = std::min<u32>(slot, static_cast<u32>(w->slotCount) - 1);
    *x = static_cast<s16>(w->slots[n].x + kWindowX);
    *y = static_cast<s16>(w->slots[n].y + kWindowY);
}

void SetCursorLook(PhraseTopWindow *w, bool active)
{
    // The focus is remembered so that Redraw can apply it again when a new template moves the
    // cursor between the slot looks and the whole-sentence looks.
    w->cursorFocus = active ? 1 : 0;
    const u16 look = w->slotCount == 0 ? (active ? ANIM_WHOLE_ACTIVE : ANIM_WHOLE_INACTIVE)
                                       : (active ? ANIM_SLOT_ACTIVE : ANIM_SLOT_INACTIVE);
    PhraseSprite_SetAnimation(w->cursor, look);
}

void KeepPalettes(PhraseTopWindow *w)
{
    if (!PhraseGraphics_Readable(kPaletteMember)) {
        return;
    }
    // The member is read twice: once into palette memory, and once more to keep a copy from which
    // ApplyKindPalette can pick rows later.
    Graphics_LoadPalette(PHRASE_GRAPHICS_ARCHIVE, kPaletteMember, GRAPHICS_PALETTE_MAIN_BG, 0, kPaletteBytes, Heap(w));
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(PHRASE_GRAPHICS_ARCHIVE, kPaletteMember, &block, Heap(w));
    if (file == nullptr) {
        return;
    }
    if (block != nullptr && block->colors != nullptr) {
        // The size is in bytes, so it is halved to colours and then capped. A 448-byte block has
        // 224 colours, of which 160 are copied, 320 bytes. After a shorter block the remaining
        // rows keep the zeros from PhraseTopWindow_New. The copy must be done before the file is
        // freed below.
        std::memcpy(w->keptPalettes, block->colors, std::min<u32>(block->size / 2, kKeptColours) * 2);
    }
    Heap_Free(file);
}

} // namespace

PhraseTopWindow *PhraseTopWindow_New(PhraseInputDisplay *display, u32 heapId)
{
    auto *w = static_cast<PhraseTopWindow *>(Heap_AllocFromHead(heapId, sizeof(PhraseTopWindow)));
    if (w == nullptr) {
        return nullptr;
    }
    // Zeroing leaves the sprite pointers null and the slot count at 0, so PhraseTopWindow_Free can
    // take an object whose Setup has not run.
    std::memset(w, 0, sizeof(*w));
    w->display = display;
    w->app = display->app;
    Window_Init(&w->top);
    Window_Init(&w->message);
    Window_Init(&w->yesNo);
    w->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, PHRASE_MESSAGE_BANK, heapId);
    w->work = String_New(kWorkLength, heapId);
    w->menuCursor = MenuCursor_New(heapId);
    return w;
}

// Accepts null, and tests each resource before releasing it, so an object that was only partly set
// up can be passed too.
void PhraseTopWindow_Free(PhraseTopWindow *w)
{
    if (w == nullptr) {
        return;
    }
    for (SpriteHandle *sprite : { w->cursor, w->leftArrow, w->rightArrow }) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
    }
    if (w->texts != nullptr) {
        MessageLoader_Free(w->texts);
    }
    if (w->work != nullptr) {
        String_Free(w->work);
    }
    if (w->menuCursor != nullptr) {
        MenuCursor_Free(w->menuCursor);
    }
    for (Window *window : { &w->top, &w->message, &w->yesNo }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    // The three windows are embedded in this block, so it can go only after they have been
    // removed.
    Heap_Free(w);
}

void PhraseTopWindow_Setup(PhraseTopWindow *w)
{
    BgConfig *config = PhraseInputDisplay_GetBgConfig(w->display);
    const u32 heap = Heap(w);
    // Must run before PhraseTopWindow_Redraw, which loads one of the kept rows.
    KeepPalettes(w);
    u32 tiles = 0;
    if (PhraseGraphics_Readable(kTopTiles) && PhraseGraphics_Readable(kTopTilemap)) {
        Graphics_LoadBgTilemap(PHRASE_GRAPHICS_ARCHIVE, kTopTilemap, config, PHRASE_LAYER_TOP, 0, 0,
            PhraseGraphics_Compressed(kTopTilemap), heap);
        tiles = Graphics_LoadBgTiles(PHRASE_GRAPHICS_ARCHIVE, kTopTiles, config, PHRASE_LAYER_TOP, 0, 0,
            PhraseGraphics_Compressed(kTopTiles), heap);
    }
    // Tile 0 stays the clear tile whatever the member holds.
    const u16 t = static_cast<u16>(std::clamp<u32>(tiles / 32, 1, 1024 - 220));
    // Kept because PhraseTopWindow_OpenYesNo draws its frame later from the tiles at firstTile +
    // 194.
    w->firstTile = t;
    Window_Add(config, &w->top, PHRASE_LAYER_TOP, 3, 1, 27, 4, 0, t);
    Window_Add(config, &w->message, PHRASE_LAYER_TOP, 2, 21, 27, 2, 11, static_cast<u16>(t + 108));
    Window_Add(config, &w->yesNo, PHRASE_LAYER_TOP, 23, 15, 8, 4, 11, static_cast<u16>(t + 162));
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(config, PHRASE_LAYER_TOP, static_cast<u16>(t + 194), kStandardFramePalette, 0, heap);
        WindowFrame_LoadMessageBoxGraphics(config, PHRASE_LAYER_TOP, static_cast<u16>(t + 203), kMessageFramePalette,
            static_cast<u8>(PhraseInput_GetFrameStyle(w->app)), heap);
        WindowFrame_PutMessageBoxAroundWindow(&w->message, static_cast<u16>(t + 203), kMessageFramePalette);
    }
    // The yes/no window is left out on purpose: it has its tiles reserved, but enters the tilemap
    // when PhraseTopWindow_OpenYesNo puts it there.
    Window_WriteTilemap(&w->top);
    Window_WriteTilemap(&w->message);
    // Fills in the slot positions that CursorPlace needs below. The cursor sprite does not exist
    // yet, so Redraw skips its cursor part this time.
    PhraseTopWindow_Redraw(w);
    PhraseTopWindow_ShowMessage(w, 0);
    s16 x = 0;
    s16 y = 0;
    CursorPlace(w, 0, &x, &y);
    w->cursor = PhraseInputDisplay_AddSprite(w->display, 0, x, y, 0, 0, ANIM_SLOT_ACTIVE);
    w->leftArrow = PhraseInputDisplay_AddSprite(w->display, 0, 6, 24, 1, 0, ANIM_LEFT_ARROW);
    w->rightArrow = PhraseInputDisplay_AddSprite(w->display, 0, 250, 24, 1, 0, ANIM_RIGHT_ARROW);
    // The sprite was made with the slot look; this changes it to the whole-sentence look if the
    // layout found no slots, and sets the focus flag.
    SetCursorLook(w, true);
    PhraseSprite_Show(w->cursor, true);
    PhraseTopWindow_ShowArrows(w);
    Bg_CopyTilemapToVram(config, PHRASE_LAYER_TOP);
}

void PhraseTopWindow_Redraw(PhraseTopWindow *w)
{
    if (!Window_IsInUse(&w->top)) {
        return;
    }
    ApplyKindPalette(w);
    // Clears the old runs and boxes first. Index 13 is also the background that LayOutSentence
    // gives its text.
    Window_FillColor(&w->top, 13);
    if (PhraseInput_GetMode(w->app) == PHRASE_INPUT_SENTENCE) {
        LayOutSentence(w);
    } else {
        LayOutWordSlots(w);
    }
    Window_LoadPixels(&w->top);
    // The cursor follows a template that has gained or lost its slots.
    if (w->cursor != nullptr) {
        s16 x = 0;
        s16 y = 0;
        CursorPlace(w, PhraseInput_GetSlot(w->app), &x, &y);
        SpriteHandle_SetPosition(w->cursor, x, y);
        SetCursorLook(w, w->cursorFocus != 0);
    }
}

// The count belongs to the last Redraw: it is 0 before the first one and for a sentence without
// slots, where the cursor stands for the whole sentence.
u32 PhraseTopWindow_GetSlotCount(const PhraseTopWindow *w)
{
    return static_cast<u32>(w->slotCount);
}

// Message 0 builds the prompt from a template; other numbers print a fixed entry. The window is
// cleared before either, so if a string cannot be made it stays blank instead of keeping the old
// text.
void PhraseTopWindow_ShowMessage(PhraseTopWindow *w, u32 message)
{
    if (!Window_IsInUse(&w->message)) {
        return;
    }
    Window_FillColor(&w->message, 9);
    const u32 colours = Colours(1, 2, 9);
    if (message == 0) {
        // Made and freed here, on the screen's own heap.
        StringTemplate *format = StringTemplate_NewEx(2, kTemplateSlotLength, Heap(w));
        String *prompt = String_New(kPromptLength, Heap(w));
        String *name = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kPromptBank, 0, Heap(w));
        if (format != nullptr && prompt != nullptr && w->texts != nullptr) {
            if (name != nullptr) {
                StringTemplate_SetSlot(format, 0, name, nullptr);
            }
            MessageLoader_GetString(w->texts, PhraseInput_GetPromptIndex(w->app), w->work);
            // Here w->work holds the pattern and prompt receives the expanded text, which is why
            // prompt is given more room.
            StringTemplate_Format(format, prompt, w->work);
            Print(&w->message, 1, prompt, 0, 0, colours);
        }
        // Any one of the three may have failed to allocate, so they are tested and freed
        // separately.
        if (name != nullptr) {
            String_Free(name);
        }
        if (prompt != nullptr) {
            String_Free(prompt);
        }
        if (format != nullptr) {
            StringTemplate_Free(format);
        }
    } else {
        // Message 1 prints entry 7, message 2 entry 6, and 3 or more entry 8. The first element
        // just keeps the indexes aligned, since message 0 took the branch above.
        constexpr u32 kEntries[4] = { 0, 7, 6, 8 };
        PrintEntry(w, &w->message, 1, kEntries[std::min<u32>(message, 3)], 0, 0, colours);
    }
    Window_LoadPixels(&w->message);
}

void PhraseTopWindow_MoveCursor(PhraseTopWindow *w, u32 slot)
{
    s16 x = 0;
    s16 y = 0;
    CursorPlace(w, slot, &x, &y);
    if (w->cursor != nullptr) {
        SpriteHandle_SetPosition(w->cursor, x, y);
    }
    SetCursorLook(w, true);
}

// Hiding resets the look as well as showing does, so a cursor that was inactive when hidden comes
// back active.
void PhraseTopWindow_ShowCursor(PhraseTopWindow *w, u32 shown)
{
    PhraseSprite_Show(w->cursor, shown != 0);
    SetCursorLook(w, true);
}

void PhraseTopWindow_SetCursorActive(PhraseTopWindow *w)
{
    SetCursorLook(w, true);
}

void PhraseTopWindow_SetCursorInactive(PhraseTopWindow *w)
{
    SetCursorLook(w, false);
}

void PhraseTopWindow_ShowArrows(PhraseTopWindow *w)
{
    if (PhraseInput_GetMode(w->app) != PHRASE_INPUT_SENTENCE) {
        return;
    }
    for (SpriteHandle *arrow : { w->leftArrow, w->rightArrow }) {
        if (arrow != nullptr) {
            PhraseSprite_Show(arrow, true);
            // Reusing the sprite's own animation number lets one loop serve both arrows without
            // swapping their left and right looks.
            SpriteHandle_SetAnimation(arrow, SpriteHandle_GetAnimation(arrow));
        }
    }
}

void PhraseTopWindow_HideArrows(PhraseTopWindow *w)
{
    if (PhraseInput_GetMode(w->app) == PHRASE_INPUT_SENTENCE) {
        PhraseSprite_Show(w->leftArrow, false);
        PhraseSprite_Show(w->rightArrow, false);
    }
}

// The labels start at x = 14, which leaves a strip for the menu cursor, and stand 16 pixels apart.
// A position above 1 is treated as 1, the second row.
void PhraseTopWindow_OpenYesNo(PhraseTopWindow *w, u32 position)
{
    if (!Window_IsInUse(&w->yesNo)) {
        return;
    }
    Window_FillColor(&w->yesNo, 9);
    PrintEntry(w, &w->yesNo, 0, 9, 14, 0, Colours(1, 2, 9));
    PrintEntry(w, &w->yesNo, 0, 10, 14, 16, Colours(1, 2, 9));
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawStandard(&w->yesNo, 1, static_cast<u16>(w->firstTile + 194), kStandardFramePalette);
    }
    if (w->menuCursor != nullptr && Font_IsLoaded(0)) {
        MenuCursor_SetColors(w->menuCursor, Colours(1, 2, 9));
        MenuCursor_Draw(w->menuCursor, &w->yesNo, 0, 16 * std::min<u32>(position, 1));
    }
    w->yesNoOpen = 1;
    Window_PutAndCopy(&w->yesNo);
}

void PhraseTopWindow_MoveYesNoCursor(PhraseTopWindow *w, u32 position)
{
    if (!Window_IsInUse(&w->yesNo) || w->yesNoOpen == 0) {
        return;
    }
    // Wipes just the 14-pixel strip left of the labels, so the old cursor goes and the text stays
    // as PhraseTopWindow_OpenYesNo printed it.
    Window_FillRectWithColor(&w->yesNo, 9, 0, 0, 14, 32);
    if (w->menuCursor != nullptr && Font_IsLoaded(0)) {
        MenuCursor_Draw(w->menuCursor, &w->yesNo, 0, 16 * std::min<u32>(position, 1));
    }
    Window_LoadPixels(&w->yesNo);
}

void PhraseTopWindow_CloseYesNo(PhraseTopWindow *w)
{
    if (!Window_IsInUse(&w->yesNo)) {
        return;
    }
    // The frame and the window leave the tilemap, but the window itself is kept so the menu can be
    // opened again; PhraseTopWindow_Free removes it.
    WindowFrame_ClearStandard(&w->yesNo, 1);
    Window_ClearTilemap(&w->yesNo);
    w->yesNoOpen = 0;
    Bg_CopyTilemapToVram(PhraseInputDisplay_GetBgConfig(w->display), PHRASE_LAYER_TOP);
}

PhraseButtonBar *PhraseButtonBar_New(PhraseInputDisplay *display, u32 heapId)
{
    auto *bar = static_cast<PhraseButtonBar *>(Heap_AllocFromHead(heapId, sizeof(PhraseButtonBar)));
    if (bar != nullptr) {
        // The cursor stays null and cursorShown 0 until PhraseButtonBar_Setup and
        // PhraseButtonBar_ShowCursor change them.
        std::memset(bar, 0, sizeof(*bar));
        bar->display = display;
        bar->app = display->app;
    }
    return bar;
}

void PhraseButtonBar_Free(PhraseButtonBar *bar)
{
    if (bar == nullptr) {
        return;
    }
    if (bar->cursor != nullptr) {
        SpriteHandle_Delete(bar->cursor);
    }
    Heap_Free(bar);
}

void PhraseButtonBar_Setup(PhraseButtonBar *bar)
{
    BgConfig *config = PhraseInputDisplay_GetBgConfig(bar->display);
    const u32 heap = PhraseInputDisplay_GetHeap(bar->display);
    if (PhraseGraphics_Readable(kBarTilemap) && PhraseGraphics_Readable(kBarTiles)) {
        Graphics_LoadBgTilemap(PHRASE_GRAPHICS_ARCHIVE, kBarTilemap, config, PHRASE_LAYER_BAR, 0, 0,
            PhraseGraphics_Compressed(kBarTilemap), heap);
        Graphics_LoadBgTiles(PHRASE_GRAPHICS_ARCHIVE, kBarTiles, config, PHRASE_LAYER_BAR, 0, 0,
            PhraseGraphics_Compressed(kBarTiles), heap);
    }
    String *label = String_New(kWorkLength, heap);
    // Runs after the bar's tiles are loaded, since that load could otherwise overwrite the labels.
    for (u32 n = 0; n < 2 && label != nullptr; ++n) {
        Window window;
        Window_Init(&window);
        // A label takes 10 x 2 = 20 tiles, so the two start at tiles 64 and 84. No tilemap is
        // written for these windows: the labels show where the bar's own tilemap uses those tiles,
        // so the numbers must agree with it.
        Window_Add(config, &window, PHRASE_LAYER_BAR, n == 0 ? 3 : 19, 6, 10, 2, 13, static_cast<u16>(64 + 20 * n));
        Window_FillColor(&window, 14);
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, PHRASE_BAR_BANK, n, heap, label);
        if (Font_IsLoaded(0)) {
            const s32 width = Font_GetStringWidth(0, label, 0);
            // Centres the label in its 80 pixels: a width of 40 gives x = 20. A label of 80 or
            // more starts at the left edge, which also keeps the subtraction from wrapping.
            const u32 x = width < 80 ? static_cast<u32>(80 - width) / 2 : 0;
            TextPrinter_AddWithColors(&window, 0, label, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, Colours(1, 2, 14),
                nullptr);
        }
        Window_LoadPixels(&window);
        // The window served only to get the pixels into the layer's tiles, so it can go at once.
        Window_Remove(&window);
    }
    if (label != nullptr) {
        String_Free(label);
    }
    Bg_CopyTilemapToVram(config, PHRASE_LAYER_BAR);
    bar->cursor = PhraseInputDisplay_AddSprite(bar->display, 0, 64, 56, 5, 3, kBarActive);
}

void PhraseButtonBar_MoveCursor(PhraseButtonBar *bar, u32 position)
{
    // Position 1 is the right button and any other value the left one. Moving also brings back the
    // active look.
    PhraseSprite_Place(bar->cursor, position == 1 ? 192 : 64, 56, kBarActive);
}

void PhraseButtonBar_ShowCursor(PhraseButtonBar *bar, u32 shown)
{
    // The flag is what PhraseButtonBar_IsCursorShown reports, so the cursor should be shown and
    // hidden through here to keep the two in step.
    bar->cursorShown = shown != 0 ? 1 : 0;
    PhraseSprite_Show(bar->cursor, shown != 0);
}

u32 PhraseButtonBar_IsCursorShown(const PhraseButtonBar *bar)
{
    return bar->cursorShown;
}

void PhraseButtonBar_SetCursorActive(PhraseButtonBar *bar)
{
    PhraseSprite_SetAnimation(bar->cursor, kBarActive);
}

void PhraseButtonBar_SetCursorInactive(PhraseButtonBar *bar)
{
    PhraseSprite_SetAnimation(bar->cursor, kBarInactive);
}

void PhraseButtonBar_Show(PhraseButtonBar *bar)
{
    Bg_SetOffset(PhraseInputDisplay_GetBgConfig(bar->display), PHRASE_LAYER_BAR, BG_OP_SET_Y, 0);
}

void PhraseButtonBar_Hide(PhraseButtonBar *bar)
{
    // Hiding scrolls the layer by 64 pixels, 8 tile rows, and leaves its contents in place for
    // PhraseButtonBar_Show. The cursor is a sprite and does not scroll along, so it has to be
    // hidden separately.
    Bg_SetOffset(PhraseInputDisplay_GetBgConfig(bar->display), PHRASE_LAYER_BAR, BG_OP_SET_Y, 64);
}
