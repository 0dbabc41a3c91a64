// Scenes 1, 3 and 5 (picture pages on the lower screen) and scene 6 (the
// last screen).
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/ending/ending_internal.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

// Steps the ending through its picture pages and its closing message. A scene's init hook puts up
// the first picture or the message, its step function then runs frame after frame until it returns
// 1, and its exit hook hides the layers again. The steps are small state machines that start a
// fade, wait for it and bring in the next page. The page number is kept in the app, so scene 3
// goes on where scene 1 stopped. The work record is read before it is written, so it has to be
// zero at a scene's first step.
constexpr u32 kHeap = ENDING_HEAP;
constexpr u32 kPageLayer = 3;
constexpr u32 kBackLayer = 2;
constexpr u32 kMessageLayer = 7;
constexpr u32 kFirstSetLast = 9;
// The init hook has page 0 up already, so three fades bring pages 1 to 3, and 3 is also the limit
// DrawPage keeps for this set.
constexpr u32 kCrossFades = 3;
constexpr u32 kLastFrame = 10080;
constexpr u32 kCreditsOverFrame = 4814;

// The first three are member numbers in the ending's archive; x and y are the scroll position of
// the layer that shows the page.
struct EndingPage {
    u16 tiles;
    u16 tilemap;
    u16 palette;
    s16 x;
    s16 y;
};

struct PageOffset {
    s16 x;
    s16 y;
};

constexpr PageOffset kFirstOffsets[10] = { { 0, 0 }, { -32, -48 }, { -16, -30 }, { -42, -2 }, { -8, -20 },
    { -50, -16 }, { -40, -34 }, { -16, -1 }, { -44, -15 }, { -30, -30 } };

// The row of page n of a set for a gender variant (0 or 1).
EndingPage PageRow(u32 set, u32 variant, u32 page)
{
    // Tiles and palettes lie in runs of ten and share one tilemap: variant 1, page 3 gives tiles
    // 58 + 3 = 61 and palette 71.
    if (set == 0) {
        const u16 tiles = static_cast<u16>((variant == 0 ? 38 : 58) + page);
        return { tiles, 37, static_cast<u16>(tiles + 10), kFirstOffsets[page].x, kFirstOffsets[page].y };
    }
    // Here the runs are four long: variant 0, page 2 gives tiles 89 and palette 93, and the pages
    // are not scrolled.
    const u16 tiles = static_cast<u16>((variant == 0 ? 87 : 95) + page);
    return { tiles, 86, static_cast<u16>(tiles + 4), 0, 0 };
}

// Both kinds of page scene use state and frames; gap belongs to the first set, and the fields from
// crossFades on to scene 5's cross fades.
struct PageWork {
    u32 state;
    u16 gap;
    u32 frames;
    u8 crossFades;
    s8 first;
    s8 second;
    s32 mode;
};
static_assert(sizeof(PageWork) <= ENDING_WORK_SIZE);

struct LastWork {
    u32 state;
};

void DrawPage(EndingApp *app, u32 page, u32 layer, u32 set)
{
    // Past the table the last page is drawn rather than a row read beyond it.
    const u32 last = set == 0 ? kFirstSetLast : 3;
    page = page > last ? last : page;
    const u32 variant = app->args->gender == 0 ? 0 : 1;
    const EndingPage row = PageRow(set, variant, page);
    if (app->archive != nullptr && app->bg != nullptr) {
        // Layers 2 and 3 load into extended palette slots of their own, 0x2000 bytes each, so two
        // pages can be on screen with different colours during a cross fade.
        Graphics_LoadPaletteFromOpenArchive(app->archive, row.palette, GRAPHICS_PALETTE_MAIN_BG_EXT,
            layer == kPageLayer ? 0x6000 : 0x4000, 0x2000, kHeap);
        Graphics_LoadBgTilesFromOpenArchive(app->archive, row.tiles, app->bg, layer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemapFromOpenArchive(app->archive, row.tilemap, app->bg, layer, 0, 0, 0, kHeap);
    }
    Bg_SetBackdropColor(0, 0);
    Bg_SetBackdropColor(4, 0);
    if (app->bg != nullptr) {
        Bg_SetOffset(app->bg, layer, BG_OP_SET_X, row.x);
        Bg_SetOffset(app->bg, layer, BG_OP_SET_Y, row.y);
    }
}

void ShowFirstSetPage(EndingApp *app)
{
    DrawPage(app, app->pageCounter, kPageLayer, 0);
    ++app->pageCounter;
    Bg_ToggleLayer(kPageLayer, 1);
}

void HidePageLayer(EndingApp *)
{
    Bg_ToggleLayer(kPageLayer, 0);
}

void StartSecondSet(EndingApp *app)
{
    Ending_SwitchTo2D(app);
    app->pageCounter = 0;
    DrawPage(app, 0, kBackLayer, 1);
    app->pageCounter = 1;
    Bg_ToggleLayer(kBackLayer, 1);
}

void HideSecondSet(EndingApp *)
{
    Bg_ToggleLayer(kBackLayer, 0);
    Bg_ToggleLayer(kPageLayer, 0);
}

// frames runs on through the fade out, the gap and the fade in, so hold is the time from one fade
// out to the next. With hold 400 that is 400 calls: about 32 out, 31 dark and 32 in leave some 305
// at full brightness.
s32 StepFirstSet(EndingApp *app, void *data, u32 hold, u32 lastPage)
{
    auto *w = static_cast<PageWork *>(data);
    switch (w->state) {
    case 0:
        Ending_StartFade(24, true);
        w->state = 1;
        break;
    case 1:
        if (w->frames > hold) {
            Ending_StartFade(32, false);
            w->frames = 0;
            w->state = 2;
        }
        break;
    case 2:
        if (Ending_FadeDone()) {
            // The counter already names the page after the one on view. With lastPage 6 the scene
            // stops at 7, once page 6 has been shown, which leaves page 7 for scene 3.
            w->state = app->pageCounter > lastPage ? 4 : 3;
        }
        break;
    case 3:
        if (++w->gap > 30) {
            w->gap = 0;
            // The planes are still faded out here, so overwriting the layer's tiles and palette is
            // not seen.
            DrawPage(app, app->pageCounter, kPageLayer, 0);
            ++app->pageCounter;
            Ending_StartFade(32, true);
            w->state = 1;
        }
        break;
    default:
        if (app->frameCounter > kCreditsOverFrame) {
            return 1;
        }
        break;
    }
    ++w->frames;
    return 0;
}

s32 StepScene1(EndingApp *app, void *work)
{
    return StepFirstSet(app, work, 400, 6);
}

s32 StepScene3(EndingApp *app, void *work)
{
    return StepFirstSet(app, work, 300, kFirstSetLast);
}

void WriteBlend(const PageWork *w)
{
    BlendRegisters &b = DisplayRegisters.main.blend;
    b.bldalpha = static_cast<u16>((w->first & 0x1F) | (w->second & 0x1F) << 8);
}

// Mode 4 goes from layer 2 to layer 3, and the other value passed, 8, goes back. The outgoing
// layer is the blend's first target, and the incoming one is turned on at weight 0.
void StartCrossFade(PageWork *w, s32 mode)
{
    w->first = 16;
    w->second = 0;
    w->mode = mode;
    if (mode == 4) {
        GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG2, 40, 16, 0);
        Bg_ToggleLayer(kPageLayer, 1);
    } else {
        GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG3, 36, 16, 0);
        Bg_ToggleLayer(kBackLayer, 1);
    }
}

// The weights add up to 16 throughout: the first call writes 15 and 1, the sixteenth 0 and 16 and
// returns true. Alpha blending needs the first target in front, so the priorities are swapped at
// the end, ready for the fade back.
bool StepCrossFade(PageWork *w)
{
    --w->first;
    if (w->first < 16) {
        ++w->second;
    }
    w->first = w->first < 0 ? 0 : w->first;
    w->second = w->second > 16 ? 16 : w->second;
    WriteBlend(w);
    if (w->first != 0 || w->second != 16) {
        return false;
    }
    // The page just shown becomes the front layer; the next goes behind it.
    if (w->mode == 4) {
        Bg_ToggleLayer(kBackLayer, 0);
        Bg_SetPriority(kBackLayer, 3);
        Bg_SetPriority(kPageLayer, 2);
    } else {
        Bg_ToggleLayer(kPageLayer, 0);
        Bg_SetPriority(kBackLayer, 2);
        Bg_SetPriority(kPageLayer, 3);
    }
    return true;
}

// A turn is 28 calls of waiting, one to draw and start, and 16 of cross fade, 45 in all. Pages go
// to layers 3, 2 and 3 in turn, which after the first fade is the layer the last fade turned off.
s32 StepScene5(EndingApp *app, void *data)
{
    auto *w = static_cast<PageWork *>(data);
    switch (w->state) {
    case 0:
        Ending_StartFade(24, true);
        w->state = 1;
        break;
    case 1:
        if (++w->frames > 27) {
            w->frames = 0;
            w->state = 2;
        }
        break;
    case 2:
        if (w->crossFades < kCrossFades) {
            const bool even = w->crossFades % 2 == 0;
            DrawPage(app, app->pageCounter, even ? kPageLayer : kBackLayer, 1);
            StartCrossFade(w, even ? 4 : 8);
            ++app->pageCounter;
            ++w->crossFades;
            w->state = 3;
        } else {
            Ending_StartFade(32, false);
            w->state = 4;
        }
        break;
    case 3:
        if (StepCrossFade(w)) {
            w->state = 1;
        }
        break;
    default:
        return Ending_FadeDone() ? 1 : 0;
    }
    return 0;
}

void SetUpLastScreen(EndingApp *app)
{
    Display_SetTopEngine(1);
    Bg_SetBackdropColor(0, 0);
    app->lastWindow = Window_NewArray(kHeap, 1);
    if (app->lastWindow != nullptr && app->bg != nullptr) {
        Window_Add(app->bg, app->lastWindow, kMessageLayer, 0, 0, 32, 32, 15, 0);
        Window_FillColor(app->lastWindow, 15);
        Window_WriteTilemap(app->lastWindow);
        if (String *text = String_New(256, kHeap)) {
            MessageLoader_GetString(app->texts, ENDING_LAST_MESSAGE, text);
            const s32 width = Font_GetStringWidth(0, text, 0);
            // Centres the line: a width of 200 starts at 28. A text of 256 or more starts at 0, as
            // the difference would otherwise turn negative and wrap in the unsigned x.
            const u32 x = width >= 256 ? 0 : static_cast<u32>((256 - width) / 2);
            TextPrinter_AddWithSpacing(app->lastWindow, 0, text, x, 80, TEXT_PRINTER_INSTANT_NO_COPY, 0x1020F, 3, 0,
                nullptr);
            String_Free(text);
        }
        Window_LoadPixels(app->lastWindow);
        Bg_SetOffset(app->bg, kMessageLayer, BG_OP_SET_X, 0);
        Bg_SetOffset(app->bg, kMessageLayer, BG_OP_SET_Y, 0);
        Bg_ScheduleTilemapCopy(app->bg, kMessageLayer);
    }
    Bg_ToggleLayer(kMessageLayer, 1);
    // Bit 13 of the display control register is window 0; left on, it would go on masking parts of
    // the picture.
    DisplayRegisters.main.dispcnt &= ~(1u << 13);
    DisplayRegisters.sub.dispcnt &= ~(1u << 13);
    // Master brightness now holds both screens black, so the plane fade can go to level 0 without
    // showing the message before the step's wipe brings it in.
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, -16);
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_SUB, -16);
    BlendFade_SetLevel(0, ENDING_FADE_PLANES, BLEND_FADE_BOTH);
}

void RemoveLastScreen(EndingApp *app)
{
    Bg_ToggleLayer(kMessageLayer, 0);
    if (app->lastWindow != nullptr) {
        Window_Remove(app->lastWindow);
        Window_FreeArray(app->lastWindow, 1);
        app->lastWindow = nullptr;
    }
}

s32 StepLastScreen(EndingApp *app, void *data)
{
    auto *w = static_cast<LastWork *>(data);
    switch (w->state) {
    case 0:
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
            SCREEN_WIPE_BLACK, 30, 1, kHeap);
        w->state = 1;
        break;
    case 1:
        // Keys pressed during the wipe in are not looked at. The limit is compared with the app's
        // frame counter rather than with time spent in this scene.
        if (ScreenWipe_IsDone()
            && (app->frameCounter > kLastFrame || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_START)) != 0)) {
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_BLACK, 45, 1, kHeap);
            w->state = 2;
        }
        break;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
    return 0;
}

} // namespace

// The rows are scenes 1, 3, 5 and 6 in that order. Hook entries not given here are null.
const EndingScene kEndingPageScenes[4] = {
    { { ShowFirstSetPage }, { HidePageLayer }, StepScene1 },
    { { ShowFirstSetPage }, { HidePageLayer }, StepScene3 },
    { { StartSecondSet }, { HideSecondSet }, StepScene5 },
    { { SetUpLastScreen }, { RemoveLastScreen }, StepLastScreen },
};
