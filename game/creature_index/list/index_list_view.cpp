// The list page's main screen: the plates on their track, labels, caught
// marks, thumb, the current creature's picture, the counts, and the page's
// entering and leaving transitions.
#include "game/creature_index/list/index_list_page.h"

#include "fx/fx.h"
#include "game/creature_index/index_app.h"
#include "game/creature_index/index_text.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Member numbers handed to the IndexDrawing loaders. The sprite members also serve as the ids by
// which IndexDrawing_AddSprite and IndexDrawing_UnloadSpriteSet find a loaded set, so all three
// uses must agree.
enum Member : u32 {
    kMainPalettes = 0,
    kSearchPalettes = 4,
    kBackgroundChars = 28,
    kBackgroundMap = 38,
    kBackgroundPanel = 39,
    kFrameRegional = 40,
    kFrameNational = 42,
    kPlateChars = 81,
    kPlatePalette = 3,
    kPlateCells = 79,
    kPlateAnims = 80,
    kMarkerChars = 111,
    kMarkerCells = 109,
    kMarkerAnims = 110,
};

enum Text : u32 {
    kSeenText = 0,
    kCaughtText = 1,
    kBlankName = 99,
    kResultsText = 109,
};

constexpr s32 kPlatePaletteCount = 12;
constexpr s32 kHeaderPriority = 2;
constexpr s32 kPictureX = 56;
constexpr s32 kPictureY = 80;
constexpr u32 kPictureFace = 2;
constexpr s32 kThumbX = 248;
constexpr s32 kMarkOffset = 54;
constexpr u32 kLabelWidth = 15;
constexpr u32 kLabelHeight = 2;
constexpr u32 kCountColours = 2u << 16 | 1u << 8 | 0u;
constexpr u32 kLabelColours = 3u << 16 | 2u << 8 | 1u;
constexpr s32 kSlideSteps = 4;
// The 0x20 is the backdrop's bit in the blend register, next to those of the four layers and the
// objects; all six together make the 63 of kAllPlanes.
constexpr u32 kFadePlanes = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ | 0x20;
constexpr u32 kAllPlanes = 63;
// Bits 13 to 15 of the display control register, which switch on window 0, window 1 and the object
// window.
constexpr u16 kWindowBits = 0xE000;

// Track points 0-10 in 20.12: the plates rest on 1-9.
constexpr s32 kTrackX[11] = { 189 * FX_ONE, 185 * FX_ONE, 181 * FX_ONE, 177 * FX_ONE, 175 * FX_ONE, 170 * FX_ONE,
    175 * FX_ONE, 177 * FX_ONE, 181 * FX_ONE, 185 * FX_ONE, 0xB4009 };
// Whole pixels, unlike kTrackX; IndexListView_GetTrackPoint scales them to 20.12.
constexpr s32 kTrackY[11] = { 12, 22, 26, 42, 58, 82, 106, 122, 138, 142, 152 };

// Borrowed pointers gathered afresh for each call; nothing here is owned. The view is null while
// context->work is, so the display steps check or set work before they call PartsOf.
struct Parts {
    IndexListDisplay *display;
    IndexListState *state;
    IndexListView *view;
    IndexDrawing *drawing;
    IndexShared *shared;
};

Parts PartsOf(void *display, IndexDisplayContext *context, void *logic)
{
    auto *d = static_cast<IndexListDisplay *>(display);
    return { d, static_cast<IndexListState *>(logic), static_cast<IndexListView *>(context->work), d->drawing,
        d->shared };
}

u32 HeapOf(const Parts &p)
{
    return static_cast<u32>(p.state->heapId);
}

// Position 4 is the middle and holds the current row. The result can lie outside the list: with
// row 2 current, position 0 gives -2, so check it with RowExists.
s32 RowAt(const Parts &p, s32 position)
{
    return IndexShared_GetRow(p.shared) - 4 + position;
}

// ringHead is the plate at position 0, and the rest follow round the ring. With ringHead 7,
// position 4 is plate 11 % 9 = 2.
s32 PlateAt(const IndexListView *view, s32 position)
{
    return (view->ringHead + position) % INDEX_LIST_PLATES;
}

bool RowExists(const Parts &p, s32 row)
{
    return row >= 0 && row < IndexShared_GetRowCount(p.shared);
}

// The string has room for three digits and its terminator, and 7 prints as 007. The caller must
// still copy the window to video memory. If the string cannot be allocated, nothing is printed.
void PrintNumber(Window *window, u32 font, s32 value, u32 x, u32 y, u32 colours, u32 heapId)
{
    String *text = String_New(4, heapId);
    if (text != nullptr) {
        String_FormatInt(text, value, 3, NUMBER_FILL_ZEROS, 1);
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
        String_Free(text);
    }
}

void PrintMessage(Window *window, u32 entry, u32 x, u32 y, u32 heapId)
{
    String *text = IndexText_NewMessage(entry, heapId);
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kCountColours, nullptr);
        String_Free(text);
    }
}

void RemoveLabel(const Parts &p, s32 plate)
{
    if (p.view->labels[plate] != nullptr) {
        IndexTextSprites_Remove(p.drawing->textSprites, p.view->labels[plate]);
        p.view->labels[plate] = nullptr;
    }
}

// The label of a ring plate for a row: number and name, or the blank
// row's number and dashes; nothing for a row outside the list.
void MakeLabel(const Parts &p, s32 plate, s32 row)
{
    // The old label goes first, so a plate whose new row lies outside the list ends up with none.
    RemoveLabel(p, plate);
    if (!RowExists(p, row) || p.drawing->textSprites == nullptr) {
        return;
    }
    Window window;
    IndexTextSprites_NewWindow(p.drawing->textSprites, &window, kLabelWidth, kLabelHeight);
    if (!IndexTextSprites_HasWindow(&window)) {
        return;
    }
    const u32 heapId = HeapOf(p);
    if (IndexShared_IsEntryRow(p.shared, row)) {
        const IndexListEntry *entry = IndexShared_GetEntry(p.shared, IndexShared_GetRowValue(p.shared, row));
        IndexText_PrintNumberAndName(&window,
            IndexDrawing_GetLabelNumber(static_cast<u32>(entry->species), IndexShared_GetMode(p.shared)),
            static_cast<u32>(entry->species), heapId);
    } else {
        // A blank row still shows its place, counted from one: row 0 prints 001.
        PrintNumber(&window, 2, row + 1, 22, 0, kLabelColours, heapId);
        String *dashes = IndexText_NewMessage(kBlankName, heapId);
        if (dashes != nullptr) {
            TextPrinter_AddWithColors(&window, 2, dashes, 49, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
                nullptr);
            String_Free(dashes);
        }
    }
    IndexTextSpriteTemplate t {};
    t.holder = p.drawing->textSprites;
    t.window = &window;
    // The label borrows the palette loaded with the plates, so MakeSprites has to run before the
    // first label is made.
    t.paletteProxy = SpriteSystem_GetPaletteProxy(p.drawing->sprites, kPlatePalette);
    t.oamPriority = kHeaderPriority;
    t.screen = SPRITE_SCREEN_MAIN;
    t.heapId = static_cast<s32>(heapId);
    p.view->labels[plate] = IndexTextSprites_AddSized(&t, p.view->labelCharSize);
    // The window served only to print the text and build the sprite. It is freed whether or not a
    // sprite came back, and users of labels check for null.
    IndexTextSprites_FreeWindow(&window);
}

// Exactly one of the creature and the placeholder is meant to show: a blank row or an empty list
// hides slot 0 and draws the placeholder. The placeholder is null if its sprite set failed to
// load.
void ShowPicture(const Parts &p)
{
    const s32 row = IndexShared_GetRow(p.shared);
    if (!IndexShared_IsEntryRow(p.shared, row)) {
        IndexDrawing_ShowCreatureSlot(p.drawing, 0, 0);
        if (p.view->placeholder != nullptr) {
            SpriteHandle_SetDrawFlag(p.view->placeholder, 1);
        }
        return;
    }
    IndexDrawing_ShowFirstForm(p.drawing, p.shared, static_cast<u32>(IndexShared_GetCurrentSpecies(p.shared)),
        kPictureFace, kPictureX, kPictureY);
    IndexDrawing_ShowCreatureSlot(p.drawing, 0, 1);
    if (p.view->placeholder != nullptr) {
        SpriteHandle_SetDrawFlag(p.view->placeholder, 0);
    }
}

void LoadLayout(const Parts &p)
{
    IndexDrawing *drawing = p.drawing;
    const u32 heapId = HeapOf(p);
    const bool search = p.shared->searchResultShown != 0;
    // A search result recolours only the first 32 units of the palette; the main member fills the
    // other 480, starting at 32, which makes 512 in all.
    if (search) {
        IndexDrawing_LoadPalette(drawing, kSearchPalettes, INDEX_PALETTE_MAIN_BG, 0, 32, heapId);
        IndexDrawing_LoadPaletteFrom(drawing, kMainPalettes, INDEX_PALETTE_MAIN_BG, 32, 32, 480, heapId);
    } else {
        IndexDrawing_LoadPalette(drawing, kMainPalettes, INDEX_PALETTE_MAIN_BG, 0, 0, heapId);
    }
    IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, heapId);
    IndexDrawing_PutTilemap(drawing, kBackgroundMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, heapId);
    IndexDrawing_PutTilemap(drawing, kBackgroundPanel, INDEX_LAYER_MAIN_BACKGROUND, 1, 4, heapId);
    IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_FRAME, 0, 0, 1, heapId);
    if (drawing->layers != nullptr) {
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
    }
    // The frame is kept whole (32 x 32) for the slide; a short or missing
    // member leaves its missing part blank.
    std::memset(p.view->frameTilemap, 0, sizeof(p.view->frameTilemap));
    const u16 *entries = nullptr;
    u32 width = 0;
    u32 height = 0;
    const u32 frame = IndexShared_GetMode(p.shared) == static_cast<s32>(INDEX_MODE_NATIONAL) ? kFrameNational
                                                                                             : kFrameRegional;
    void *file = IndexDrawing_LoadScreenData(drawing, frame, 1, &entries, &width, &height, heapId);
    if (file != nullptr) {
        for (u32 y = 0; y < std::min<u32>(height, 32); y++) {
            for (u32 x = 0; x < std::min<u32>(width, 32); x++) {
                // The source is as wide as the member, the copy always 32. In a member 64 wide,
                // row 1 starts at entry 64 and lands at 32. The copy must be finished before the
                // file is freed.
                p.view->frameTilemap[y * 32 + x] = entries[y * width + x];
            }
        }
        Heap_Free(file);
    }
    Window *window = &drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_FillColor(window, 0);
        // A search result has a single count, the rows found, so the caught heading and number are
        // left out.
        if (search) {
            PrintMessage(window, kResultsText, 8, 152, heapId);
            PrintNumber(window, 0, IndexShared_GetShownCount(p.shared), 48, 170, kCountColours, heapId);
        } else {
            PrintMessage(window, kSeenText, 8, 152, heapId);
            PrintMessage(window, kCaughtText, 128, 152, heapId);
            PrintNumber(window, 0, IndexShared_GetShownCount(p.shared), 48, 170, kCountColours, heapId);
            PrintNumber(window, 0, IndexShared_GetCaughtCount(p.shared), 180, 170, kCountColours, heapId);
        }
        Window_ScheduleCopyToVram(window);
    }
}

void MakeSprites(const Parts &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexListView *view = p.view;
    const bool plates = IndexDrawing_LoadSpriteSet(drawing, kPlateChars, kPlateChars, kPlatePalette, kPlatePalette,
        kPlatePaletteCount, kPlateCells, kPlateCells, kPlateAnims, kPlateAnims, SPRITE_SCREEN_MAIN);
    const bool markers = IndexDrawing_LoadSpriteSet(drawing, kMarkerChars, kMarkerChars, -1, -1, 0, kMarkerCells,
        kMarkerCells, kMarkerAnims, kMarkerAnims, SPRITE_SCREEN_MAIN);
    // Set even if a load failed, so FreeView unloads both sets whatever became of them.
    view->resourcesLoaded = 1;
    constexpr s32 main = SPRITE_SCREEN_MAIN;
    if (plates) {
        for (s32 i = 0; i < INDEX_LIST_PLATES; i++) {
            view->plates[i] = IndexDrawing_AddSprite(drawing, kPlateChars, kPlatePalette, kPlateCells, kPlateAnims, 0,
                0, 0, 32, main, kHeaderPriority);
            // Marks start hidden; PlaceSprites shows one only where the row's entry is caught.
            view->marks[i] = IndexDrawing_AddSprite(drawing, kPlateChars, kPlatePalette, kPlateCells, kPlateAnims, 0,
                0, 1, 0, main, kHeaderPriority);
            if (view->marks[i] != nullptr) {
                SpriteHandle_SetDrawFlag(view->marks[i], 0);
            }
        }
        view->thumb = IndexDrawing_AddSprite(drawing, kPlateChars, kPlatePalette, kPlateCells, kPlateAnims, kThumbX,
            INDEX_THUMB_TOP, 2, 0, main, kHeaderPriority);
    }
    if (markers) {
        view->placeholder = IndexDrawing_AddSprite(drawing, kMarkerChars, kPlatePalette, kMarkerCells, kMarkerAnims,
            kPictureX, kPictureY, 0, 0, main, kHeaderPriority);
        if (view->placeholder != nullptr) {
            SpriteHandle_SetDrawFlag(view->placeholder, 0);
            // Object mode 1 is translucent: the hardware blends such a sprite with the current
            // weights, so the placeholder fades in with SetPictureBlend.
            SpriteHandle_SetObjMode(view->placeholder, 1);
        }
    }
    ShowPicture(p);
}

void PlaceSprites(const Parts &p);

// Runs after MakeSprites, as it sets draw flags on the plates. A throwaway window measures the
// characters a label needs, and every later MakeLabel relies on that size. The ring starts at 0,
// so plate i begins at position i.
void BuildLabels(const Parts &p)
{
    Window window;
    IndexTextSprites_NewWindow(p.drawing->textSprites, &window, kLabelWidth, kLabelHeight);
    if (IndexTextSprites_HasWindow(&window)) {
        p.view->labelCharSize = TextSprite_GetCharSize(&window, SPRITE_SCREEN_MAIN, HeapOf(p));
        IndexTextSprites_FreeWindow(&window);
    }
    p.view->ringHead = 0;
    for (s32 i = 0; i < INDEX_LIST_PLATES; i++) {
        MakeLabel(p, PlateAt(p.view, i), RowAt(p, i));
        if (p.view->plates[PlateAt(p.view, i)] != nullptr) {
            SpriteHandle_SetDrawFlag(p.view->plates[PlateAt(p.view, i)], RowExists(p, RowAt(p, i)) ? 1 : 0);
        }
    }
    // With 108 rows each row moves the thumb 54 / 108 = 0.5 pixels, so the last row stops at 58 +
    // 53.5 = 111.5, just short of the full travel.
    const s32 rows = IndexShared_GetRowCount(p.shared);
    // An empty list has no rows to divide the travel by.
    p.view->thumbStep = rows > 0 ? FX_Div(INDEX_THUMB_TRAVEL * FX_ONE, rows * FX_ONE) : 0;
    PlaceSprites(p);
}

// Mode 1 makes the list's sprites translucent for the sliding transition, and mode 0 makes them
// solid again. Plates, marks, labels and thumb can each be null after a failed load or past the
// ends of the list.
void SetListObjMode(const Parts &p, s32 mode)
{
    for (s32 i = 0; i < INDEX_LIST_PLATES; i++) {
        for (SpriteHandle *sprite : { p.view->plates[i], p.view->marks[i] }) {
            if (sprite != nullptr) {
                SpriteHandle_SetObjMode(sprite, mode);
            }
        }
        if (p.view->labels[i] != nullptr) {
            TextSprite_SetObjMode(p.view->labels[i]->sprite, mode);
        }
    }
    if (p.view->thumb != nullptr) {
        SpriteHandle_SetObjMode(p.view->thumb, mode);
    }
}

// The middle plate takes palette 0, its neighbours 7, the next pair 8 and the outer four 9.
s32 PaletteForDistance(s32 d)
{
    return d == 0 ? 0 : (d <= 2 ? d + 6 : 9);
}

// Works everything out from the ring, the current row and the step progress, so it can run every
// frame. TurnRing must have run first if the row changed, or the labels would be drawn one place
// off.
void PlaceSprites(const Parts &p)
{
    IndexListView *view = p.view;
    const s32 progress = p.state->stepProgress;
    for (s32 i = 0; i < INDEX_LIST_PLATES; i++) {
        const s32 plate = PlateAt(view, i);
        s32 x = 0;
        s32 y = 0;
        IndexListView_GetPlatePosition(i, p.state->scrollDirection, progress, &x, &y);
        const s32 d = i > 4 ? i - 4 : 4 - i;
        // Plates get 32, 34, 36, 38 and 40 from the middle outwards. Marks and labels take the odd
        // number just below, so each stays between its own plate and the next one nearer the
        // middle.
        const s32 priority = 32 + 2 * d;
        const s32 palette = PaletteForDistance(d);
        if (view->plates[plate] != nullptr) {
            SpriteHandle_SetPositionFx(view->plates[plate], x, y);
            SpriteHandle_SetPriority(view->plates[plate], static_cast<u16>(priority));
            SpriteHandle_SetPaletteOffset(view->plates[plate], static_cast<u32>(palette));
        }
        const s32 row = RowAt(p, i);
        SpriteHandle *mark = view->marks[plate];
        if (mark != nullptr) {
            // Blank rows and positions outside the list have no entry to ask for a status, so they
            // count as not caught.
            const IndexListEntry *entry = IndexShared_IsEntryRow(p.shared, row)
                ? IndexShared_GetEntry(p.shared, IndexShared_GetRowValue(p.shared, row))
                : nullptr;
            const bool caught = entry != nullptr && entry->status == INDEX_STATUS_CAUGHT;
            SpriteHandle_SetDrawFlag(mark, caught ? 1 : 0);
            if (caught) {
                SpriteHandle_SetPositionFx(mark, x - kMarkOffset * FX_ONE, y);
                SpriteHandle_SetPaletteOffset(mark, static_cast<u32>(palette));
                SpriteHandle_SetPriority(mark, static_cast<u16>(priority - 1));
            }
        }
        if (view->labels[plate] != nullptr) {
            TextSprite *label = view->labels[plate]->sprite;
            // Text sprites are placed in whole pixels, so the 20.12 fraction is dropped. The
            // offset puts the label's corner 64 left of and 8 above the plate's point.
            TextSprite_SetPosition(label, (x >> 12) - 64, (y >> 12) - 8);
            TextSprite_SetListPriority(label, static_cast<u16>(priority - 1));
            TextSprite_SetPaletteOffsetFromBase(label, static_cast<u32>(palette));
        }
    }
    if (view->thumb != nullptr) {
        SpriteHandle_SetPositionFx(view->thumb, kThumbX * FX_ONE,
            INDEX_THUMB_TOP * FX_ONE + view->thumbStep * IndexShared_GetRow(p.shared));
    }
    // The picture already shows the new row when a step starts, so it fades in as the step runs:
    // progress 640 gives alpha 0, 320 gives 15, and 0 gives the full 31.
    const s32 rest = INDEX_STEP_PROGRESS - progress;
    if (IndexDrawing_GetCreature(p.drawing, 0) != nullptr) {
        CreatureSprite_SetAttribute(IndexDrawing_GetCreature(p.drawing, 0), CREATURE_SPRITE_ALPHA,
            31 * rest / INDEX_STEP_PROGRESS);
    }
}

// The two weights always add up to 16. At progress 320 both are 8; at 0 the first target has 16
// and BG3 none.
void SetPictureBlend(s32 progress)
{
    const s32 eva = 16 * (INDEX_STEP_PROGRESS - progress) / INDEX_STEP_PROGRESS;
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG0, DISPLAY_LAYER_BG3, static_cast<u32>(eva),
        static_cast<u32>(16 - eva));
}

// In a step only the plate that drops off one end is reused at the other, so a single label is
// printed. This holds only if the row moved by exactly one since the last call; with no direction
// set, all nine are redone.
void TurnRing(const Parts &p)
{
    IndexListView *view = p.view;
    const s32 row = IndexShared_GetRow(p.shared);
    switch (p.state->scrollDirection) {
    case INDEX_SCROLL_NEXT: {
        // The plate that was at position 0 becomes position 8 and takes row + 4. With head 8 the
        // new head is 0, and position 8 is plate 8, the old head.
        view->ringHead = (view->ringHead + 1) % INDEX_LIST_PLATES;
        const s32 plate = PlateAt(view, 8);
        if (view->plates[plate] != nullptr) {
            SpriteHandle_SetDrawFlag(view->plates[plate], RowExists(p, row + 4) ? 1 : 0);
        }
        MakeLabel(p, plate, row + 4);
        break;
    }
    case INDEX_SCROLL_PREVIOUS: {
        // Adding 8 instead of subtracting 1 keeps the remainder from going negative: head 0
        // becomes 8.
        view->ringHead = (view->ringHead + INDEX_LIST_PLATES - 1) % INDEX_LIST_PLATES;
        const s32 plate = PlateAt(view, 0);
        if (view->plates[plate] != nullptr) {
            SpriteHandle_SetDrawFlag(view->plates[plate], RowExists(p, row - 4) ? 1 : 0);
        }
        MakeLabel(p, plate, row - 4);
        break;
    }
    default:
        for (s32 i = 0; i < INDEX_LIST_PLATES; i++) {
            const s32 plate = PlateAt(view, i);
            if (view->plates[plate] != nullptr) {
                SpriteHandle_SetDrawFlag(view->plates[plate], RowExists(p, RowAt(p, i)) ? 1 : 0);
            }
            MakeLabel(p, plate, RowAt(p, i));
        }
        break;
    }
    ShowPicture(p);
}

void SetTextOffset(const Parts &p, s32 y, bool scheduled)
{
    if (p.drawing->layers == nullptr) {
        return;
    }
    if (scheduled) {
        Bg_ScheduleSetOffset(p.drawing->layers, INDEX_LAYER_MAIN_TEXT, BG_OP_SET_Y, y);
    } else {
        Bg_SetOffset(p.drawing->layers, INDEX_LAYER_MAIN_TEXT, BG_OP_SET_Y, y);
    }
}

// Needs the frame tilemap from LoadLayout and, for a slide, the finished sprites and labels. There
// are three styles: quick moves the frame only, slide 1 adds a brightness fade and moves the
// picture and label, and the plain one adds a blend fade. A slide overrides quick.
void StartTransition(const Parts &p, bool entering)
{
    IndexListView *view = p.view;
    IndexListState *state = p.state;
    Sound_PlayEffect(INDEX_SOUND_SLIDE);
    const bool quick = state->quick == 1 && state->slide == 0;
    if (quick) {
        IndexBgSlide_Init(&view->frameSlide, p.drawing->layers, INDEX_LAYER_MAIN_FRAME, view->frameTilemap,
            entering ? 12 : 3, entering ? 3 : 12, entering ? 20 : 14, entering ? 14 : 20, kSlideSteps);
    } else {
        IndexBgSlide_Init(&view->frameSlide, p.drawing->layers, INDEX_LAYER_MAIN_FRAME, view->frameTilemap,
            entering ? 0 : 3, entering ? 3 : 0, entering ? 0 : 14, entering ? 14 : 0, kSlideSteps);
        if (entering) {
            // Pushes the text a full screen height away at once, so it does not flash up in its
            // final place before StepTransition starts to move it.
            SetTextOffset(p, 192, false);
        }
    }
    if (state->slide == 1) {
        SetListObjMode(p, 1);
        IndexBrightnessFade_Init(&p.drawing->fades[0], kSlideSteps, entering ? -16 : 0, entering ? 0 : -16,
            entering ? 0 : 16, entering ? 16 : 0, DISPLAY_LAYER_BG3, 0, 0);
        if (!entering) {
            IndexLinearMove_Init(&view->pictureMove, kPictureX, 48, kPictureY, 72, kSlideSteps);
            // The label starts at 170, 82, the middle plate's resting point, where
            // IndexListView_Exit has just put it.
            IndexLinearMove_Init(&view->labelMove, 170, 172, 82, 32, kSlideSteps);
        }
    } else if (!quick) {
        BlendFade_Start(kSlideSteps, entering ? 0 : -16, entering ? -16 : 0, kFadePlanes, BLEND_FADE_MAIN);
    }
}

// One frame of the transition; true once it has ended.
bool StepTransition(const Parts &p, bool entering)
{
    IndexListView *view = p.view;
    IndexListState *state = p.state;
    // The text window rides with the frame's bottom band.
    const s32 bottom = IndexBgSlide_GetBottom(&view->frameSlide);
    // The bottom edge is read before this step moves it on.
    bool done = IndexBgSlide_Step(&view->frameSlide) == 1;
    if (!done) {
        // At a bottom edge of 14, where the way in ends, the offset is 8 * 14 - 112 = 0 and the
        // text is at rest. An edge of 20 gives 48; an edge of 0 would give -112 and is held at
        // -48.
        SetTextOffset(p, std::max(8 * bottom - 112, -48), true);
    }
    if (state->slide == 1) {
        // The fade is stepped on the left of the &&, so it advances even while the frame is still
        // moving. With the operands swapped it would wait for the frame. The moves below are
        // stepped into their own variables for the same reason.
        done = (IndexBrightnessFade_Step(&p.drawing->fades[0]) == 1) && done;
        if (!entering) {
            const bool picture = IndexLinearMove_Step(&view->pictureMove) == 1;
            IndexDrawing_SetCreaturePosition(p.drawing, 0, view->pictureMove.x, view->pictureMove.y);
            const bool label = IndexLinearMove_Step(&view->labelMove) == 1;
            IndexDrawing_MoveSpeciesLabel(p.drawing, view->labelMove.x, view->labelMove.y);
            done = done && picture && label;
        }
    } else if (state->quick != 1) {
        done = done && BlendFade_IsDone(BLEND_FADE_MAIN);
    }
    return done;
}

void ClearText(const Parts &p)
{
    if (Window_IsInUse(&p.drawing->textWindow)) {
        Window_FillColor(&p.drawing->textWindow, 0);
        Window_ScheduleCopyToVram(&p.drawing->textWindow);
    }
    if (p.drawing->layers != nullptr) {
        Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
        Bg_ScheduleTilemapCopy(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
    }
}

// Leaves the display in a settled state. On the way in after a slide the sprites turn solid and
// the species label is hidden; on the way out the screen is held at full darkness, -16, while the
// text is cleared.
void FinishTransition(const Parts &p, bool entering)
{
    IndexListState *state = p.state;
    if (state->slide == 1) {
        if (entering) {
            SetListObjMode(p, 0);
            IndexDrawing_ShowLabel(p.drawing, 0);
            IndexDrawing_SetLabelObjMode(p.drawing, 0);
        } else {
            GX_SetBlendBrightnessExt(&DisplayRegisters.main.blend,
                DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | 0x20, DISPLAY_LAYER_BG3, 0, 0, -16);
            ClearText(p);
        }
    } else if (!entering && state->quick != 1) {
        BlendFade_SetLevel(-16, kAllPlanes, BLEND_FADE_MAIN);
        ClearText(p);
    }
    if (!entering && state->quick != 1) {
        // Puts the text layer back to 0, so the ride of the transition does not shift whatever is
        // printed there next.
        SetTextOffset(p, 0, false);
    }
    DisplayRegisters.main.dispcnt &= ~static_cast<u32>(kWindowBits);
}

// Sprites and labels go before the sets they draw from. Pointers are nulled as they go. The
// creature slot and the species label belong to the drawing and are not touched here.
void FreeView(const Parts &p)
{
    IndexListView *view = p.view;
    for (s32 i = 0; i < INDEX_LIST_PLATES; i++) {
        RemoveLabel(p, i);
        for (SpriteHandle **sprite : { &view->plates[i], &view->marks[i] }) {
            if (*sprite != nullptr) {
                SpriteHandle_Delete(*sprite);
                *sprite = nullptr;
            }
        }
    }
    for (SpriteHandle **sprite : { &view->thumb, &view->placeholder }) {
        if (*sprite != nullptr) {
            SpriteHandle_Delete(*sprite);
            *sprite = nullptr;
        }
    }
    if (view->resourcesLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(p.drawing, kPlateChars, kPlatePalette, kPlateCells, kPlateAnims);
        // The palette is -1, as in the load: this set brought none of its own.
        IndexDrawing_UnloadSpriteSet(p.drawing, kMarkerChars, -1, kMarkerCells, kMarkerAnims);
    }
}

} // namespace

void IndexListView_GetTrackPoint(s32 n, s32 *x, s32 *y)
{
    // Plates ask for points 0 to 10 only, since positions run 0 to 8 and the largest offset is 2;
    // the clamp keeps any other number inside the tables.
    n = std::clamp(n, 0, 10);
    *x = kTrackX[n];
    *y = kTrackY[n] * FX_ONE;
}

// A plate rests on point i + 1 and comes from the point beyond it for a step to the next row, or
// the one before it otherwise. Position 4 halfway through a next step lies between 175, 106 and
// 170, 82, at 172.5, 94. At progress 0 the direction no longer matters.
void IndexListView_GetPlatePosition(s32 i, s32 direction, s32 progress, s32 *x, s32 *y)
{
    s32 fromX = 0, fromY = 0, toX = 0, toY = 0;
    IndexListView_GetTrackPoint(direction == INDEX_SCROLL_NEXT ? i + 2 : i, &fromX, &fromY);
    IndexListView_GetTrackPoint(i + 1, &toX, &toY);
    const s32 fraction = FX_Div((INDEX_STEP_PROGRESS - progress) * FX_ONE, INDEX_STEP_PROGRESS * FX_ONE);
    *x = fromX + FX_Mul(toX - fromX, fraction);
    *y = fromY + FX_Mul(toY - fromY, fraction);
}

// The same sum as in PlaceSprites, cut to whole pixels: row 54 of 108 gives 58 + 27 = 85. A row
// count of 0 leaves the thumb at the top.
s32 IndexListView_GetThumbY(s32 row, s32 rowCount)
{
    const s32 step = rowCount > 0 ? FX_Div(INDEX_THUMB_TRAVEL * FX_ONE, rowCount * FX_ONE) : 0;
    return (INDEX_THUMB_TOP * FX_ONE + step * row) >> 12;
}

// Spread over several calls: sprites, then layout, labels and the start of the transition, then
// one transition step a call. It returns 1 only when finished, or at once if the view cannot be
// allocated; work then stays null, which the other two steps check.
s32 IndexListView_Init(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    switch (context->subState) {
    case 0: {
        auto *view = static_cast<IndexListView *>(Heap_AllocFromHead(static_cast<u32>(context->heapId),
            sizeof(IndexListView)));
        if (view == nullptr) {
            // Nothing to draw: the page runs on without its view.
            return 1;
        }
        std::memset(view, 0, sizeof(IndexListView));
        context->work = view;
        Parts p = PartsOf(display, context, logic);
        view->lastRow = IndexShared_GetRow(p.shared);
        MakeSprites(p);
        context->subState = 1;
        return 0;
    }
    case 1: {
        Parts p = PartsOf(display, context, logic);
        // The order matters: LoadLayout fills the frame tilemap that StartTransition slides, and
        // BuildLabels makes the labels that it may turn translucent.
        LoadLayout(p);
        BuildLabels(p);
        StartTransition(p, true);
        context->subState = 2;
        return 0;
    }
    case 2: {
        Parts p = PartsOf(display, context, logic);
        if (StepTransition(p, true)) {
            FinishTransition(p, true);
            context->subState = 3;
        }
        return 0;
    }
    default:
        // The transition's fades used the same blend register, so alpha blending is set up again
        // here; IndexListView_Main then supplies the weights every frame.
        GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG0, DISPLAY_LAYER_BG3, 0, 16);
        return 1;
    }
}

s32 IndexListView_Main(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 0;
    }
    Parts p = PartsOf(display, context, logic);
    // The logic clears active once it has rebuilt the list for an exit; drawing on would show the
    // new rows on the plates that are leaving.
    if (p.state->active == 0) {
        return 0;
    }
    if (IndexShared_GetRow(p.shared) != p.view->lastRow) {
        p.view->lastRow = IndexShared_GetRow(p.shared);
        // Comes before PlaceSprites, which needs the ring turned to match the new row.
        TurnRing(p);
    }
    PlaceSprites(p);
    SetPictureBlend(p.state->stepProgress);
    return 0;
}

s32 IndexListView_Exit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 1;
    }
    Parts p = PartsOf(display, context, logic);
    switch (context->subState) {
    case 0:
        // Switches off the picture's alpha blend before a fade takes over the register.
        DisplayRegisters.main.blend.bldcnt = 0;
        if (p.state->slide == 1) {
            s32 x = 0, y = 0;
            // Position 4 at progress 0 is the middle plate at rest, so the species label starts
            // exactly over the chosen row.
            IndexListView_GetPlatePosition(4, INDEX_SCROLL_NONE, 0, &x, &y);
            IndexDrawing_ShowSpeciesLabel(p.drawing, p.shared, HeapOf(p), IndexShared_GetEntryIndex(p.shared), x, y);
            IndexDrawing_SetLabelOamPriority(p.drawing, 0);
            if (IndexDrawing_GetCreature(p.drawing, 0) != nullptr) {
                // A step cut short may have left the picture half faded; it must be opaque before
                // it starts to move.
                CreatureSprite_SetAttribute(IndexDrawing_GetCreature(p.drawing, 0), CREATURE_SPRITE_ALPHA, 31);
            }
        }
        StartTransition(p, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepTransition(p, false)) {
            FinishTransition(p, false);
            context->subState = 2;
        }
        return 0;
    case 2:
        FreeView(p);
        context->subState = 3;
        return 0;
    default:
        // Safe to release only now, as FreeView in the state before still needed the view's
        // pointers. With work null, another call returns at once.
        Heap_Free(context->work);
        context->work = nullptr;
        return 1;
    }
}
