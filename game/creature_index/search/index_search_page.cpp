// The search page: the criteria, the search run with its shutter and
// spinner, and the main screen's row bar, header and values.
#include "game/creature_index/search/index_search.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/index_text.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Bits 0 to 5 all set (63 = 32+16+8+4+2+1), so both main-screen fades cover the backgrounds, the
// sprites and the backdrop alike.
constexpr u32 kAllPlanes = 63;
// Start value of the counter for closing and for reopening. DisplayMain sets up the slide on the
// frame it reads exactly this value, and the touch panel compares the counter with a literal 4 to
// start its own fade, so the two must change together.
constexpr s32 kClosingFrames = 4;
// Start value of the spinner's counter. Spin takes this value as its first frame and 0 as its
// last, so the logic must let the display see both.
constexpr s32 kSpinnerFrames = 32;
constexpr u32 kSearchingMessage = 94;

enum Member : u32 {
    kBackgroundPalette = 5,
    kBackgroundChars = 28,
    kShutterRegional = 40,
    kShutterNational = 42,
    kRowBar = 43,
    kRowOverlay = 44, // + row
    kSpriteChars = 81,
    kSpritePalette = 3,
    kSpriteCells = 79,
    kSpriteAnims = 80,
};

// The numbers the sprite set is registered under, as opposed to the members it is loaded from.
// Loading, adding a sprite and unloading must all pass the same four.
constexpr s32 kCharsId = 15081;
constexpr s32 kPaletteId = 15003;
constexpr s32 kCellsId = 15079;
constexpr s32 kAnimsId = 15080;
// Where each row's overlay goes. The step after row 2 is 5 rather than 3, as that row carries two
// values, drawn at y 102 and 120.
constexpr u8 kOverlayY[4] = { 6, 9, 12, 17 };

// Indexed by type number. Entries 1 to 9 and 10 to 17 repeat, in the same order, the labels on the
// touch panel's two type halves, so a change here needs the same change there.
constexpr u32 kTypeMessages[18] = { 53, 64, 70, 73, 71, 72, 76, 75, 77, 80, 65, 66, 68, 67, 74, 69, 78, 79 };
constexpr u32 kHeaders[4] = { 90, 87, 88, 89 };

// Packs three colour numbers into one word, a byte apart: Colours(2, 1, 0) gives 0x020100. A
// number above 255 would spill into its neighbour.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

// IndexSearchPage_New states the length of this table by hand as 1, so a second row needs that
// count raised too.
const IndexRequestRow kRequests[] = {
    { INDEX_SEARCH_TO_LIST, IndexRequest_InitToList },
};

// Gate for the public accessors. A missing module or state asserts and gives null, on which the
// getters answer 0 and the setters change nothing.
IndexSearchState *StateOf(const IndexModule *page)
{
    if (page == nullptr || page->logicData == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return static_cast<IndexSearchState *>(page->logicData);
}

// A value above its range is refused: the criterion keeps its value.
bool InRange(s32 value, s32 last)
{
    // Both ends are allowed: with last 17, the value 17 passes and 18 fails. Negative values are
    // refused as well.
    if (value < 0 || value > last) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Resets the criteria and the apply request but leaves the pointers alone, since
// IndexSearchPage_New has already filled those.
s32 LogicInit(IndexLogicContext *, void *data)
{
    auto *s = static_cast<IndexSearchState *>(data);
    s->row = 0;
    s->sort = 0;
    s->nameGroup = 0;
    s->type1 = 0;
    s->type2 = 0;
    s->shape = 0;
    s->apply = 0;
    // Back is the resting kind: DisplayExit reads it, and anything but a search run gets the
    // fade-out.
    s->applyKind = INDEX_SEARCH_BACK;
    s->viewState = INDEX_SEARCH_IDLE;
    return 1;
}

// The bits are added to the word, so requests already waiting there survive. Without a request
// word the post is dropped.
void Post(IndexSearchState *s, u32 mask)
{
    if (s->requestWord != nullptr) {
        *s->requestWord |= mask;
    }
}

// A small machine on subState: 0 waits for an apply, 1 closes the shutter, 2 spins, 3 searches, 4
// reopens. Each step also sets viewState, which is what DisplayMain and the touch panel follow. It
// answers 1 only once the end was requested.
s32 LogicMain(IndexLogicContext *context, void *data)
{
    if (context->endRequested != 0) {
        return 1;
    }
    // A running switch freezes the whole machine, the counters included.
    if (context->switchBusy != 0) {
        return 0;
    }
    auto *s = static_cast<IndexSearchState *>(data);
    switch (context->subState) {
    case 0:
        // The pulse stays 1 through the reopening and drops on the first run back here. Refresh
        // works only while the page is idle, so it has to catch the pulse between those two
        // moments.
        s->noResultPulse = 0;
        if (s->apply != 1) {
            break;
        }
        // Going back leaves apply at 1 and subState at 0, so the request is posted again on each
        // run until the page ends.
        if (s->applyKind == INDEX_SEARCH_BACK) {
            Post(s, INDEX_SEARCH_TO_LIST);
            s->viewState = INDEX_SEARCH_LEAVING;
        } else {
            s->viewState = INDEX_SEARCH_CLOSING;
            s->counter = kClosingFrames;
            context->subState = 1;
        }
        break;
    case 1:
        // The counter drops before the test, so a start of 4 passes through 3, 2, 1 and 0 and
        // moves on at the fifth run, when it reaches -1.
        if (--s->counter < 0) {
            context->subState = 2;
            s->viewState = INDEX_SEARCH_SEARCHING;
            s->counter = kSpinnerFrames;
            Sound_PlayEffect(INDEX_SOUND_SEARCH);
        }
        break;
    case 2:
        // Starting from 32 this takes 33 runs. The counter is left at -1 and viewState stays on
        // searching, so the display keeps calling Spin until the result is in.
        if (--s->counter < 0) {
            context->subState = 3;
        }
        break;
    case 3:
        if (s->viewState == INDEX_SEARCH_LEAVING) {
            // Found: ask again until the switch ends the page, without
            // building the list a second time.
            Post(s, INDEX_SEARCH_TO_LIST);
            break;
        }
        // The list is built inside this single call, after the spinner has been hidden. Any answer
        // other than 1 counts as no result.
        if (IndexShared_BuildList(s->shared, static_cast<u32>(s->sort), static_cast<u32>(s->nameGroup),
                static_cast<u32>(s->type1), static_cast<u32>(s->type2), static_cast<u32>(s->shape),
                static_cast<u32>(IndexShared_GetMode(s->shared)), static_cast<u32>(context->heapId), 1)
            == 1) {
            Post(s, INDEX_SEARCH_TO_LIST);
            // The old row belonged to the list that has just been replaced, so the list starts at
            // its top again.
            IndexShared_SetRow(s->shared, 0);
            s->shared->searchResultShown = 1;
            // The list page's state belongs to another module and may be absent, in which case the
            // search still completes.
            if (s->list != nullptr) {
                s->list->quickRequest = 1;
            }
            s->viewState = INDEX_SEARCH_LEAVING;
        } else {
            // Both are reset so that idle does not start the same search again at once, and so
            // that a later exit fades out as for going back.
            s->applyKind = INDEX_SEARCH_BACK;
            s->apply = 0;
            s->noResultPulse = 1;
            s->viewState = INDEX_SEARCH_REOPENING;
            // The display recognises the first reopening frame by this value and redraws the page
            // under the shutter then.
            s->counter = kClosingFrames;
            context->subState = 4;
        }
        break;
    case 4:
        if (--s->counter < 0) {
            s->viewState = INDEX_SEARCH_IDLE;
            s->counter = 0;
            context->subState = 0;
        }
        break;
    default:
        break;
    }
    return 0;
}

// Nothing is released here, since the logic holds no work of its own. The state lives until
// IndexSearchPage_Delete.
s32 LogicExit(IndexLogicContext *, void *)
{
    return 1;
}

// The pointers one display call needs, all borrowed. They are gathered afresh on each call because
// the view exists only between DisplayInit and the last step of DisplayExit.
struct Parts {
    IndexSearchState *state;
    IndexSearchView *view;
    IndexDrawing *drawing;
    u32 heapId;
};

Parts PartsOf(void *display, IndexDisplayContext *context, void *logic)
{
    return { static_cast<IndexSearchState *>(logic), static_cast<IndexSearchView *>(context->work),
        static_cast<IndexSearchDisplay *>(display)->drawing, static_cast<u32>(context->heapId) };
}

// Gives null when the window is not in use, so each drawing method can leave out its text and
// carry on.
Window *TextWindow(const Parts &p)
{
    Window *window = &p.drawing->textWindow;
    return Window_IsInUse(window) ? window : nullptr;
}

// Replaces the two-line heading: wipes its 208 by 32 box at (24, 8), then centres the message in
// it both ways.
void DrawHeader(const Parts &p, u32 entry)
{
    Window *window = TextWindow(p);
    if (window == nullptr) {
        return;
    }
    Window_FillRectWithColor(window, 0, 24, 8, 208, 32);
    String *text = IndexText_NewMessage(entry, p.heapId);
    if (text != nullptr) {
        // The caps keep the unsigned subtractions below from wrapping. A text 100 wide with one
        // line lands at x 24 + 54 = 78 and y 8 + 8 = 16, while two lines start at y 8.
        const u32 width = std::min<u32>(Font_GetMaxLineWidth(0, text, 0), 208);
        const u32 lines = std::min<u32>(String_CountLines(text), 2);
        TextPrinter_AddWithColors(window, 0, text, 24 + (208 - width) / 2, 8 + (32 - 16 * lines) / 2,
            TEXT_PRINTER_INSTANT_NO_COPY, Colours(2, 1, 0), nullptr);
        String_Free(text);
    }
    // Scheduled even when the message could not be made, so that the wiped box still reaches the
    // screen.
    Window_ScheduleCopyToVram(window);
}

// Writes one criterion centred in an 80 by 16 box at x 88. Wiping the box first keeps the ends of
// a longer old value from showing beside a shorter new one.
void DrawValue(const Parts &p, u32 y, u32 entry)
{
    Window *window = TextWindow(p);
    if (window == nullptr) {
        return;
    }
    Window_FillRectWithColor(window, 0, 88, static_cast<u16>(y), 80, 16);
    String *text = IndexText_NewMessage(entry, p.heapId);
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, 88 + Font_GetCenteredX(0, text, 0, 80), y,
            TEXT_PRINTER_INSTANT_NO_COPY, Colours(4, 3, 0), nullptr);
        String_Free(text);
    }
    Window_ScheduleCopyToVram(window);
}

void DrawRowBar(const Parts &p, s32 row)
{
    if (p.drawing->layers == nullptr) {
        return;
    }
    // The complete bar goes down first because that erases the overlay of the row marked before.
    // Row 2 then adds member 46 at (6, 12), and a row outside 0 to 3 leaves the bar unmarked.
    IndexDrawing_PutTilemap(p.drawing, kRowBar, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, p.heapId);
    if (row >= 0 && row < 4) {
        IndexDrawing_PutTilemap(p.drawing, kRowOverlay + static_cast<u32>(row), INDEX_LAYER_MAIN_BACKGROUND, 6,
            kOverlayY[row], p.heapId);
    }
    Bg_ScheduleTilemapCopy(p.drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
}

void DrawShapeIcon(const Parts &p, s32 shape)
{
    if (p.view->shapeIcon == nullptr) {
        return;
    }
    // Shape 0 means no shape is chosen, so the icon is hidden, as it is for numbers out of range.
    if (shape <= 0 || shape > 14) {
        SpriteHandle_SetDrawFlag(p.view->shapeIcon, 0);
        return;
    }
    SpriteHandle_SetDrawFlag(p.view->shapeIcon, 1);
    // The shapes' animations begin at 3 in the set: shape 1 plays 3 and shape 14 plays 16. The
    // spinner uses 17, directly after them.
    SpriteHandle_SetAnimation(p.view->shapeIcon, static_cast<u32>(shape + 2));
}

// Groups 1 to 9 map to entries 54 to 62, and 0 or anything else to 126. The touch panel labels its
// name buttons with the same entries.
u32 NameGroupMessage(s32 group)
{
    return group <= 0 || group > 9 ? 126 : 53 + static_cast<u32>(group);
}

void DrawValues(const Parts &p, s32 sort, s32 group, s32 type1, s32 type2, s32 shape)
{
    // The clamp keeps the entry within 81 to 86 whatever the sort holds.
    DrawValue(p, 52, 81 + static_cast<u32>(std::clamp(sort, 0, 5)));
    DrawValue(p, 77, NameGroupMessage(group));
    DrawValue(p, 102, IndexSearch_TypeMessage(type1));
    DrawValue(p, 120, IndexSearch_TypeMessage(type2));
    DrawShapeIcon(p, shape);
}

// The lower priority number is drawn in front. True therefore puts the frame layer, where the
// shutter slides, over the text, and false brings the text forward so that the searching message
// shows on the closed shutter.
void SetLayerOrder(bool textOnTop)
{
    Bg_SetPriority(INDEX_LAYER_MAIN_TEXT, textOnTop ? 1 : 0);
    Bg_SetPriority(INDEX_LAYER_MAIN_FRAME, textOnTop ? 0 : 1);
}

// Everything again from the shown values (after the spinner's screen).
void RedrawAll(const Parts &p)
{
    const IndexSearchView *v = p.view;
    // Spin left the text in front. The order must be turned back before the shutter opens, or the
    // redrawn values would show through it.
    SetLayerOrder(true);
    if (Window *window = TextWindow(p)) {
        Window_FillColor(window, 0);
    }
    DrawRowBar(p, v->shownRow);
    DrawHeader(p, IndexSearch_HeaderMessage(v->shownRow));
    // These are the values last drawn, not the live ones. If the two differ, the next Refresh
    // finds and draws the difference.
    DrawValues(p, v->shownSort, v->shownNameGroup, v->shownType1, v->shownType2, v->shownShape);
}

// Builds the main screen in one go: layers and window emptied first, then tiles, palette, shutter
// and sprites loaded, then the current criteria drawn.
void SetUpScreen(const Parts &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexSearchView *view = p.view;
    const IndexSearchState *s = p.state;
    if (drawing->layers != nullptr) {
        Bg_ClearTilemap(drawing->layers, INDEX_LAYER_MAIN_FRAME);
        Bg_ClearTilemap(drawing->layers, INDEX_LAYER_MAIN_TEXT);
    }
    if (Window *window = TextWindow(p)) {
        Window_FillColor(window, 0);
        Window_SetPalette(window, 7);
    }
    // This picture belongs to the shared drawing and not to this page. It is hidden and its fade
    // stopped so that it does not appear on the search screen.
    if (CreatureSprite *picture = IndexDrawing_GetCreature(drawing, 0)) {
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_HIDDEN, 1);
        CreatureSprite_StopFade(picture);
    }
    IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, p.heapId);
    IndexDrawing_LoadPalette(drawing, kBackgroundPalette, INDEX_PALETTE_MAIN_BG, 0, 32, p.heapId);
    // The shutter is kept whole (32 x 32); a short member leaves the rest blank.
    std::memset(view->shutterTilemap, 0, sizeof(view->shutterTilemap));
    // The index mode picks which of the two shutter pictures is used.
    const bool national = IndexShared_GetMode(s->shared) == static_cast<s32>(INDEX_MODE_NATIONAL);
    u32 width = 0;
    u32 height = 0;
    view->shutterFile = IndexDrawing_LoadScreenData(drawing, national ? kShutterNational : kShutterRegional, 1,
        &view->shutterScreen, &width, &height, p.heapId);
    if (view->shutterFile != nullptr && view->shutterScreen != nullptr) {
        // Copies between different row lengths: the source steps by its own width and the copy by
        // 32. With a width of 40, the first cell of row 1 comes from index 40 and goes to 32.
        // Anything beyond 32 by 32 is cut off.
        for (u32 y = 0; y < std::min<u32>(height, 32); y++) {
            for (u32 x = 0; x < std::min<u32>(width, 32); x++) {
                view->shutterTilemap[y * 32 + x] = view->shutterScreen[y * width + x];
            }
        }
    }
    // Remembered so that DisplayExit unloads the set only if it was loaded. Without it both
    // sprites stay null, and each later use tests for that.
    view->resourcesLoaded = IndexDrawing_LoadSpriteSet(drawing, kSpriteChars, kCharsId, kSpritePalette, kPaletteId,
                                12, kSpriteCells, kCellsId, kSpriteAnims, kAnimsId, SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    if (view->resourcesLoaded != 0) {
        view->shapeIcon = IndexDrawing_AddSprite(drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, 128, 164, 3, 31,
            SPRITE_SCREEN_MAIN, 0);
        view->spinner = IndexDrawing_AddSprite(drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, 128, 96, 17, 31,
            SPRITE_SCREEN_MAIN, 0);
        // The spinner waits hidden until Spin's first frame. It is put in affine mode because Spin
        // turns it by setting a rotation.
        if (view->spinner != nullptr) {
            SpriteHandle_SetDrawFlag(view->spinner, 0);
            SpriteHandle_SetAffineMode(view->spinner, 1);
            SpriteHandle_SetOamPriority(view->spinner, 0);
        }
    }
    // The shown copies match what is drawn below, so the first Refresh has no criterion to redraw.
    // The message timer is still 0 from the cleared view, so that Refresh draws the header once
    // more and sets the timer to rest.
    view->shownRow = s->row;
    view->shownSort = s->sort;
    view->shownNameGroup = s->nameGroup;
    view->shownType1 = s->type1;
    view->shownType2 = s->type2;
    view->shownShape = s->shape;
    DrawRowBar(p, s->row);
    DrawHeader(p, IndexSearch_HeaderMessage(s->row));
    DrawValues(p, s->sort, s->nameGroup, s->type1, s->type2, s->shape);
    SetLayerOrder(true);
}

// Goes one step per call: make the view, build the screen and start the fade, wait for the fade,
// then answer 1.
s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    switch (context->subState) {
    case 0: {
        auto *view = static_cast<IndexSearchView *>(Heap_AllocFromHead(static_cast<u32>(context->heapId),
            sizeof(IndexSearchView)));
        // Reports itself finished with work still null. DisplayMain and DisplayExit both test for
        // that and do nothing.
        if (view == nullptr) {
            return 1;
        }
        // DisplayExit relies on these zeros: a handle or file that was never made must read as
        // null.
        std::memset(view, 0, sizeof(IndexSearchView));
        context->work = view;
        context->subState = 1;
        return 0;
    }
    case 1:
        SetUpScreen(PartsOf(display, context, logic));
        BlendFade_Start(1, 0, -16, kAllPlanes, BLEND_FADE_MAIN);
        context->subState = 2;
        return 0;
    case 2:
        if (BlendFade_IsDone(BLEND_FADE_MAIN)) {
            context->subState = 3;
        }
        return 0;
    default:
        return 1;
    }
}

// Compares the live criteria with the copies of what is on screen and draws only what differs,
// updating the copy each time.
void Refresh(const Parts &p)
{
    IndexSearchView *v = p.view;
    const IndexSearchState *s = p.state;
    // Acts on the change and not on the level, so a pulse that stays 1 for several frames shows
    // the message once. The fall back to 0 is merely recorded.
    if (s->noResultPulse != v->shownPulse) {
        v->shownPulse = s->noResultPulse;
        if (v->shownPulse == 1) {
            v->messageTimer = INDEX_SEARCH_MESSAGE_FRAMES;
            DrawHeader(p, INDEX_SEARCH_NO_RESULT_MESSAGE);
        }
    }
    // Above 0 the no-result message is up, at 0 the row's normal header comes back, and -1 is
    // rest.
    if (v->messageTimer > 0) {
        v->messageTimer--;
    } else if (v->messageTimer == 0) {
        DrawHeader(p, IndexSearch_HeaderMessage(s->row));
        v->messageTimer = -1;
    }
    // A new row replaces the no-result message at once. The timer runs on and draws the same
    // header again when it ends.
    if (s->row != v->shownRow) {
        DrawRowBar(p, s->row);
        DrawHeader(p, IndexSearch_HeaderMessage(s->row));
        v->shownRow = s->row;
    }
    if (s->sort != v->shownSort) {
        v->shownSort = s->sort;
        DrawValue(p, 52, 81 + static_cast<u32>(std::clamp(s->sort, 0, 5)));
    }
    if (s->nameGroup != v->shownNameGroup) {
        v->shownNameGroup = s->nameGroup;
        DrawValue(p, 77, NameGroupMessage(s->nameGroup));
    }
    if (s->type1 != v->shownType1) {
        v->shownType1 = s->type1;
        DrawValue(p, 102, IndexSearch_TypeMessage(s->type1));
    }
    if (s->type2 != v->shownType2) {
        v->shownType2 = s->type2;
        DrawValue(p, 120, IndexSearch_TypeMessage(s->type2));
    }
    if (s->shape != v->shownShape) {
        v->shownShape = s->shape;
        DrawShapeIcon(p, s->shape);
    }
}

// Draws the searching phase from the counter alone: the first frame sets up, frame 0 takes down,
// and each call in between turns the spinner.
void Spin(const Parts &p)
{
    IndexSearchView *v = p.view;
    const s32 counter = p.state->counter;
    if (counter == kSpinnerFrames) {
        if (v->spinner != nullptr) {
            SpriteHandle_SetDrawFlag(v->spinner, 1);
        }
        if (Window *window = TextWindow(p)) {
            // The whole window is wiped, values and all, because the text is about to stand in
            // front of the shutter. RedrawAll puts the values back if the search finds nothing.
            Window_FillColor(window, 0);
            String *text = IndexText_NewMessage(kSearchingMessage, p.heapId);
            if (text != nullptr) {
                TextPrinter_AddWithColors(window, 0, text, Font_GetCenteredX(0, text, 0, 256), 128,
                    TEXT_PRINTER_INSTANT_NO_COPY, Colours(2, 1, 0), nullptr);
                String_Free(text);
            }
            Window_ScheduleCopyToVram(window);
        }
        SetLayerOrder(false);
    }
    // Comes two logic runs before the list is built, so spinner and message are taken down before
    // that long call.
    if (counter == 0) {
        if (v->spinner != nullptr) {
            SpriteHandle_SetDrawFlag(v->spinner, 0);
        }
        if (Window *window = TextWindow(p)) {
            Window_FillColor(window, 0);
            Window_ScheduleCopyToVram(window);
        }
    }
    if (v->spinner != nullptr) {
        SpriteHandle_SetRotation(v->spinner, IndexSearch_SpinnerAngle(counter));
    }
}

// Draws according to viewState. While the page is leaving it draws nothing, so a finished search
// keeps the shutter closed.
s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 0;
    }
    const Parts p = PartsOf(display, context, logic);
    switch (p.state->viewState) {
    case INDEX_SEARCH_IDLE:
        Refresh(p);
        break;
    case INDEX_SEARCH_CLOSING:
    case INDEX_SEARCH_REOPENING:
        // The slide is set up once per direction, on the frame the counter still has its start
        // value. When reopening, the page is redrawn first, while the shutter still covers it.
        if (p.state->counter == kClosingFrames) {
            const bool closing = p.state->viewState == INDEX_SEARCH_CLOSING;
            if (!closing) {
                RedrawAll(p);
            }
            // Closing moves the two values from 0 to 12 and from 0 to 20, and reopening runs the
            // same path backwards.
            IndexBgSlide_Init(&p.view->shutter, p.drawing->layers, INDEX_LAYER_MAIN_FRAME, p.view->shutterTilemap,
                closing ? 0 : 12, closing ? 12 : 0, closing ? 0 : 20, closing ? 20 : 0, 4);
        }
        IndexBgSlide_Step(&p.view->shutter);
        break;
    case INDEX_SEARCH_SEARCHING:
        Spin(p);
        break;
    default:
        break;
    }
    return 0;
}

// Takes the page down one step per call: an optional fade, release of the sprites and files, then
// the view itself.
s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 1;
    }
    const Parts p = PartsOf(display, context, logic);
    switch (context->subState) {
    case 0:
        // After a successful search the closed shutter already covers the screen, so the fade is
        // left out. A failed search has put the kind back to INDEX_SEARCH_BACK and fades.
        if (p.state->applyKind == INDEX_SEARCH_RUN) {
            context->subState = 2;
        } else {
            BlendFade_Start(6, -16, 0, kAllPlanes, BLEND_FADE_MAIN);
            context->subState = 1;
        }
        return 0;
    case 1:
        if (BlendFade_IsDone(BLEND_FADE_MAIN)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        // The sprites go before the set they were made from is unloaded below.
        for (SpriteHandle **sprite : { &p.view->shapeIcon, &p.view->spinner }) {
            if (*sprite != nullptr) {
                SpriteHandle_Delete(*sprite);
                *sprite = nullptr;
            }
        }
        if (p.view->resourcesLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId);
        }
        if (p.view->shutterFile != nullptr) {
            Heap_Free(p.view->shutterFile);
            p.view->shutterFile = nullptr;
        }
        if (p.drawing->layers != nullptr) {
            Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
        }
        // The window belongs to the shared drawing and outlives this page, so its contents, its
        // palette and the layer order are put back to neutral values.
        if (Window *window = TextWindow(p)) {
            Window_FillColor(window, 0);
            Window_SetPalette(window, 0);
        }
        SetLayerOrder(false);
        context->subState = 3;
        return 0;
    case 3:
        // Freed last, as the earlier steps still read it. With work null, the next call answers 1
        // at the top.
        Heap_Free(context->work);
        context->work = nullptr;
        context->subState = 4;
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Type 9 gives entry 80. A number outside 0 to 17 falls back to the entry of type 0.
u32 IndexSearch_TypeMessage(s32 type)
{
    return type >= 0 && type < 18 ? kTypeMessages[type] : kTypeMessages[0];
}

u32 IndexSearch_HeaderMessage(s32 row)
{
    // Row 1 gives entry 87, and any row outside 0 to 3 gets the header of row 0.
    return row >= 0 && row < 4 ? kHeaders[row] : kHeaders[0];
}

// Each frame down adds about an eighth of the 16-bit range: counter 4 gives 0, 3 gives 8191 and 0
// gives 32767. Counters above 4 give negative products, which the cast wraps round, so 5 gives
// 57345 and the turn stays even.
u16 IndexSearch_SpinnerAngle(s32 counter)
{
    return static_cast<u16>((4 - counter) * 32767 / 4);
}

// Like the other setters it only stores the value. Refresh notices the change and draws it, and
// the touch panel changes its page when the row differs from its own.
void IndexSearchPage_SetRow(IndexModule *page, s32 row)
{
    if (IndexSearchState *s = StateOf(page); s != nullptr && InRange(row, 3)) {
        s->row = row;
    }
}

s32 IndexSearchPage_GetRow(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->row : 0;
}

void IndexSearchPage_SetSort(IndexModule *page, s32 sort)
{
    if (IndexSearchState *s = StateOf(page); s != nullptr && InRange(sort, 5)) {
        s->sort = sort;
    }
}

s32 IndexSearchPage_GetSort(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->sort : 0;
}

// Groups run from 1 to 9, and 0 stands for no group.
void IndexSearchPage_SetNameGroup(IndexModule *page, s32 group)
{
    if (IndexSearchState *s = StateOf(page); s != nullptr && InRange(group, 9)) {
        s->nameGroup = group;
    }
}

s32 IndexSearchPage_GetNameGroup(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->nameGroup : 0;
}

// Any slot other than 0 means the second type. Equal types in both slots are not refused here; the
// touch panel's TypeRule sees to that.
void IndexSearchPage_SetType(IndexModule *page, s32 type, s32 slot)
{
    if (IndexSearchState *s = StateOf(page); s != nullptr && InRange(type, 17)) {
        (slot != 0 ? s->type2 : s->type1) = type;
    }
}

s32 IndexSearchPage_GetType(const IndexModule *page, s32 slot)
{
    const IndexSearchState *s = StateOf(page);
    return s == nullptr ? 0 : slot != 0 ? s->type2 : s->type1;
}

void IndexSearchPage_SetShape(IndexModule *page, s32 shape)
{
    if (IndexSearchState *s = StateOf(page); s != nullptr && InRange(shape, 14)) {
        s->shape = shape;
    }
}

s32 IndexSearchPage_GetShape(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->shape : 0;
}

// Only leaves the request, which LogicMain picks up on its next idle run. The range check relies
// on both kinds being 0 or 1.
void IndexSearchPage_Apply(IndexModule *page, s32 kind)
{
    if (IndexSearchState *s = StateOf(page); s != nullptr && InRange(kind, 1)) {
        s->apply = 1;
        s->applyKind = kind;
    }
}

s32 IndexSearchPage_GetApplyKind(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->applyKind : 0;
}

s32 IndexSearchPage_GetViewState(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->viewState : 0;
}

// The touch panel reads this to start its fade on the same count as the shutter.
s32 IndexSearchPage_GetCounter(const IndexModule *page)
{
    const IndexSearchState *s = StateOf(page);
    return s != nullptr ? s->counter : 0;
}

// Makes the module with its state and display data. If either allocation fails, the other is freed
// and the module stays empty, with no callbacks set.
void IndexSearchPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    *module = {};
    auto *state = static_cast<IndexSearchState *>(Heap_AllocFromHead(heapId, sizeof(IndexSearchState)));
    auto *display = static_cast<IndexSearchDisplay *>(Heap_AllocFromHead(heapId, sizeof(IndexSearchDisplay)));
    if (state == nullptr || display == nullptr) {
        Debug_AssertFailed();
        if (state != nullptr) {
            Heap_Free(state);
        }
        if (display != nullptr) {
            Heap_Free(display);
        }
        return;
    }
    std::memset(state, 0, sizeof(IndexSearchState));
    state->requestWord = IndexApp_GetRequestWord(app, 0);
    state->shared = IndexApp_GetShared(app);
    // Module 0 is the list page. Its state is borrowed and may be null, and LogicMain tests it
    // before use.
    IndexModule *list = IndexApp_GetLogicModule(app, 0);
    state->list = list != nullptr ? static_cast<IndexListState *>(list->logicData) : nullptr;
    display->drawing = IndexApp_GetDrawing(app);
    module->logicData = state;
    module->displayData = display;
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
    module->requestRows = kRequests;
    module->requestRowCount = 1;
}

// Frees what IndexSearchPage_New allocated. The module is then cleared, so no freed pointer stays
// in it.
void IndexSearchPage_Delete(IndexModule *module)
{
    IndexModule_FreeRequests(module);
    if (module->logicData != nullptr) {
        Heap_Free(module->logicData);
    }
    if (module->displayData != nullptr) {
        Heap_Free(module->displayData);
    }
    *module = {};
}
