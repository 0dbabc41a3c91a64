// The entry pages' frame: the tab controller with the main screen's page
// frame and tab titles, the touch screen's tab bar, and the text tab's
// panel (previous and next entry, the languages recorded).
#include "game/creature_index/entry/index_entry_pages.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/area/index_area.h"
#include "game/creature_index/cry/index_cry.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/index_text.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

// The mask has bits 0 to 5 set: the four backgrounds, the sprites and the backdrop. The touch
// screen's fades use it whole, while the main screen's fades combine kAllBg and kBackdrop so that
// sprites can be left out.
constexpr u32 kAllPlanes = 63;
constexpr u32 kBackdrop = 0x20;
constexpr u32 kAllBg = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
constexpr u32 kPalettes = 6;
constexpr u32 kNationalPalette = 24;
constexpr u32 kMainChars = 33;
constexpr u32 kFrameMap = 57;
constexpr u32 kSubChars = 34;
constexpr u32 kTabMap = 59;
// This is the first of five consecutive messages. BuildController adds the tab number, so tab 3
// takes entry 105.
constexpr u32 kTitleEntry = 102;
constexpr u32 kTitleColours = 3u << 16 | 2u << 8 | 1u;

constexpr s32 kFrameChars = 87, kFramePalette = 12, kFrameCells = 85, kFrameAnims = 86;
// Each id is the number above it plus 2000, as in 87 and 2087; the tab bar's ids below add 2100,
// as in 96 and 2196. The two sets must not share ids, because both can be loaded at the same time
// and each is unloaded by id.
constexpr s32 kFrameCharsId = 2087, kFramePaletteId = 2012, kFrameCellsId = 2085, kFrameAnimsId = 2086;
constexpr s32 kTabChars = 96, kTabPalette = 11, kTabCells = 94, kTabAnims = 95;
constexpr s32 kTabCharsId = 2196, kTabPaletteId = 2111, kTabCellsId = 2194, kTabAnimsId = 2195;

// The first four fields are the touch rectangle in pixels, and x and y are its centre, used for
// both the sprite and the cursor cell. In the first row, left 8 and right 48 give x 28, and top 8
// and bottom 40 give y 24. Change them together, or the picture and the touch area drift apart.
// The edges are bytes, so none can pass 255.
struct TabRow {
    u8 top, bottom, left, right;
    s32 x, y;
    u32 request;
};
// The row's position is the tab number everywhere: the touch button's index, the cursor cell's id,
// the sprite's place in TabBarView and the value handed to TabPressed. Reordering rows would
// therefore also need the cases in IndexTabController_SwitchTab changed.
constexpr TabRow kTabs[INDEX_TAB_COUNT] = {
    { 8, 40, 8, 48, 28, 24, INDEX_TAB_TO_TEXT },
    { 8, 40, 48, 88, 68, 24, INDEX_TAB_TO_AREA },
    { 8, 40, 88, 128, 108, 24, INDEX_TAB_TO_CRY },
    { 8, 40, 128, 168, 148, 24, INDEX_TAB_TO_SIZE },
    { 8, 40, 168, 208, 188, 24, INDEX_TAB_TO_FORMS },
    { 8, 40, 208, 248, 228, 24, INDEX_TAB_TO_LIST },
};

// Post asks the controller's module about a request before raising it, so a tab switch depends on
// its request being known there.
const IndexRequestRow kControllerRows[] = {
    { INDEX_TAB_TO_TEXT, IndexRequest_InitToText },
    { INDEX_TAB_TO_AREA, IndexRequest_InitToArea },
    { INDEX_TAB_TO_CRY, IndexRequest_InitToCry },
    { INDEX_TAB_TO_SIZE, IndexRequest_InitToSize },
    { INDEX_TAB_TO_HEIGHT, IndexRequest_InitToHeight },
    { INDEX_TAB_TO_WEIGHT, IndexRequest_InitToWeight },
    { INDEX_TAB_TO_FORMS, IndexRequest_InitToForms },
    { INDEX_TAB_TO_LIST, IndexRequest_InitToList },
};

// Both Delete functions end here. Clearing logicData matters because the getters test it and
// answer 0 once the state is gone.
void FreeLogic(IndexModule *module)
{
    if (module == nullptr) {
        return;
    }
    IndexModule_FreeRequests(module);
    if (module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
}

// ---- controller ----

struct ControllerView {
    // This is the tab whose title is visible now. It trails the logic's currentTab until
    // ControllerDisplayMain notices the difference.
    s32 shownTab;
    // There is one title for each of tabs 0 to 4; going back to the list has none. An entry stays
    // null when its window could not be made, so users test each one.
    IndexTextSlot *titles[5];
    s32 frameLoaded;
};

s32 ControllerLogicInit(IndexLogicContext *, void *data)
{
    auto *state = static_cast<IndexTabControllerState *>(data);
    // The cry plays as the entry page opens.
    if (state->text != nullptr) {
        state->text->cryFlag = 1;
    }
    return 1;
}

// On the first pass with no switch under way, this marks the entry as open. From then on tabFade
// is 1 and the text page uses the tab transition, until IndexTabController_BackToList sets both
// for the list. Moving subState to 1 keeps later passes from undoing that choice.
s32 ControllerLogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexTabControllerState *>(data);
    if (context->endRequested != 0) {
        return 1;
    }
    if (context->subState == 0 && context->switchBusy == 0) {
        context->subState = 1;
        state->tabFade = 1;
        if (state->text != nullptr) {
            state->text->transition = INDEX_TRANSITION_TAB;
        }
    }
    return 0;
}

s32 ControllerLogicExit(IndexLogicContext *, void *data)
{
    // The next opening starts on the text tab again. IndexTabController_BackToList has already
    // worked out the slide from the old value by then.
    static_cast<IndexTabControllerState *>(data)->currentTab = 0;
    return 1;
}

// The titles are in mode 1 while the main screen fades in or out, and in mode 0 in between.
void SetTitlesObjMode(ControllerView *view, s32 mode)
{
    for (IndexTextSlot *title : view->titles) {
        if (title != nullptr) {
            TextSprite_SetObjMode(title->sprite, mode);
        }
    }
}

void ShowTitle(ControllerView *view, s32 tab, u32 show)
{
    // The range check lets callers pass currentTab unchecked, and a title that could not be made
    // is skipped.
    if (tab >= 0 && tab < 5 && view->titles[tab] != nullptr) {
        TextSprite_SetDrawFlag(view->titles[tab]->sprite, show);
    }
}

// Runs once, in the second step of ControllerDisplayInit, and ends by starting the fade that the
// third step waits for. Everything is loaded before the fade begins, so no half-built screen is
// revealed.
void BuildController(IndexDrawing *drawing, IndexTabControllerState *state, ControllerView *view, u32 heapId)
{
    IndexDrawing_LoadPalette(drawing, kPalettes, INDEX_PALETTE_MAIN_BG, 0, 0, heapId);
    if (IndexShared_GetMode(state->shared) == INDEX_MODE_NATIONAL) {
        // This goes into the same palette as the load above and has to follow it, or the general
        // colours could replace the national ones.
        IndexDrawing_LoadPalette(drawing, kNationalPalette, INDEX_PALETTE_MAIN_BG, 0, 32, heapId);
    }
    // The layers may be absent; the sprites and titles are still built in that case.
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kMainChars, INDEX_LAYER_MAIN_FRAME, 0, 0, 1, heapId);
        IndexDrawing_PutTilemap(drawing, kFrameMap, INDEX_LAYER_MAIN_FRAME, 0, 0, heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_FRAME);
    }
    // The result is kept for two later decisions: which palette the titles use, and whether the
    // exit has a sprite set to unload.
    view->frameLoaded = IndexDrawing_LoadSpriteSet(drawing, kFrameChars, kFrameCharsId, kFramePalette,
                            kFramePaletteId, 1, kFrameCells, kFrameCellsId, kFrameAnims, kFrameAnimsId,
                            SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    for (u32 k = 0; k < 5 && drawing->textSprites != nullptr; k++) {
        Window window;
        IndexTextSprites_NewWindow(drawing->textSprites, &window, 8, 2);
        // A title without a window is left out, and the loop goes on with the remaining ones.
        if (!IndexTextSprites_HasWindow(&window)) {
            continue;
        }
        String *title = IndexText_NewMessage(kTitleEntry + k, heapId);
        if (title != nullptr) {
            IndexTextSprites_PrintString(drawing->textSprites, &window, title, 0, 0);
            // The string is only needed for printing into the window, so it is freed straight
            // after.
            String_Free(title);
        }
        IndexTextSpriteTemplate t {};
        t.holder = drawing->textSprites;
        t.window = &window;
        // If the frame's sprite set failed to load, its palette id has nothing behind it, so the
        // titles borrow the label palette instead.
        t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites,
            view->frameLoaded != 0 ? kFramePaletteId : INDEX_LABEL_RESOURCE_ID);
        t.x = 16;
        t.y = 0;
        t.screen = SPRITE_SCREEN_MAIN;
        t.heapId = static_cast<s32>(heapId);
        view->titles[k] = IndexTextSprites_Add(&t);
        // The window is released only after the slot has been added, because the template holds a
        // pointer to this local window.
        IndexTextSprites_FreeWindow(&window);
        // Each title starts hidden, so that after the loop only the one for shownTab is turned on.
        ShowTitle(view, static_cast<s32>(k), 0);
    }
    ShowTitle(view, view->shownTab, 1);
    SetTitlesObjMode(view, 1);
    // The brightness runs from -16 to 0 on the backgrounds and the backdrop. ControllerDisplayExit
    // swaps the two ends to run it backwards.
    IndexBrightnessFade_Init(&drawing->fades[0], 4, -16, 0, 0, 16, kAllBg | kBackdrop, kAllBg | kBackdrop, 0);
}

// Runs as steps kept in subState, one step a call: make the view, build the screen, wait for the
// fade, then put the titles back to mode 0. It returns 0 while steps remain and 1 when done. If
// the view cannot be allocated it finishes at once, and the main and exit functions cope with the
// null view.
s32 ControllerDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexTabControllerState *>(logic);
    auto *view = static_cast<ControllerView *>(context->work);
    switch (context->subState) {
    case 0:
        view = IndexModule_New<ControllerView>(static_cast<u32>(context->heapId));
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        view->shownTab = state->currentTab;
        context->subState = 1;
        return 0;
    case 1:
        BuildController(drawing, state, view, static_cast<u32>(context->heapId));
        context->subState = 2;
        return 0;
    case 2:
        if (IndexBrightnessFade_Step(&drawing->fades[0]) == 1) {
            context->subState = 3;
        }
        return 0;
    default:
        SetTitlesObjMode(view, 0);
        return 1;
    }
}

s32 ControllerDisplayMain(void *, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *view = static_cast<ControllerView *>(context->work);
    auto *state = static_cast<IndexTabControllerState *>(logic);
    // Comparing the tabs on each call means the logic never has to tell the display about a
    // switch; writing currentTab is enough.
    if (view != nullptr && view->shownTab != state->currentTab) {
        ShowTitle(view, view->shownTab, 0);
        ShowTitle(view, state->currentTab, 1);
        view->shownTab = state->currentTab;
    }
    return 0;
}

// Undoes the init in the order fade, unload, free. The graphics go only after the fade has
// finished, so their removal is not seen, and the view is freed last because each step before it
// reads from it.
s32 ControllerDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexTabControllerState *>(logic);
    auto *view = static_cast<ControllerView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        SetTitlesObjMode(view, 1);
        // With listSlide at 1 the sprite layer is in neither mask. IndexTabController_BackToList
        // sets that value for the tabs whose picture glides home. Otherwise the sprites join the
        // first mask and darken with the backgrounds.
        if (state->listSlide == 1) {
            IndexBrightnessFade_Init(&drawing->fades[0], 4, 0, -16, 16, 0, kAllBg | kBackdrop, kAllBg | kBackdrop,
                0);
        } else {
            IndexBrightnessFade_Init(&drawing->fades[0], 4, 0, -16, 16, 0, kAllBg | DISPLAY_LAYER_OBJ | kBackdrop,
                kBackdrop, 0);
        }
        context->subState = 1;
        return 0;
    case 1:
        if (IndexBrightnessFade_Step(&drawing->fades[0]) == 1) {
            context->subState = 2;
        }
        return 0;
    case 2:
        if (view->frameLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, kFrameCharsId, kFramePaletteId, kFrameCellsId, kFrameAnimsId);
        }
        // The loop variable is a reference to the pointer, so setting it to null clears the entry
        // in the view and not just a copy.
        for (IndexTextSlot *&title : view->titles) {
            if (title != nullptr) {
                IndexTextSprites_Remove(drawing->textSprites, title);
                title = nullptr;
            }
        }
        if (drawing->layers != nullptr) {
            Bg_ClearTilemap(drawing->layers, INDEX_LAYER_MAIN_FRAME);
            Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_FRAME);
        }
        context->subState = 3;
        return 0;
    default:
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

// The bit is added to the request word with OR, so requests already waiting there are kept. The
// caller must check the result: on false nothing was raised and the current tab has to stay.
bool Post(IndexTabControllerState *state, u32 mask)
{
    // A tab whose page is not built is refused.
    if (!IndexModule_HasRequest(state->self, mask)) {
        return false;
    }
    *state->requestWord |= mask;
    return true;
}

// ---- tab bar ----

struct TabBarView {
    SpriteHandle *tabs[INDEX_TAB_COUNT];
    s32 loaded;
    // Tells whether the selection frame was visible at the last call. When it was hidden,
    // TabBarDisplayMain first sets it on the cursor's cell before moving it as usual.
    s32 frameShown;
};

IndexTabBarState *TabBarOf(const IndexModule *module)
{
    return module != nullptr ? static_cast<IndexTabBarState *>(module->logicData) : nullptr;
}

// Touch and keys both arrive here. The list tab is handled first because it has its own path and
// is not a case of IndexTabController_SwitchTab. Pressing the tab already open does nothing, not
// even a sound.
void TabPressed(IndexTabBarState *state, IndexTabBarWork *work, s32 k)
{
    IndexTabControllerState *controller = state->controller;
    if (k == INDEX_TAB_BACK) {
        IndexTabController_BackToList(controller);
        state->inputEnabled = 0;
        Sound_PlayEffect(INDEX_SOUND_ACTION);
        return;
    }
    if (k == controller->currentTab) {
        return;
    }
    if (IndexTabController_SwitchTab(controller, k, controller->currentTab) == 1) {
        state->inputEnabled = 0;
        state->keyFocus = 0;
        // IndexTabController_SwitchTab has already stored the new tab, so currentTab is now the
        // tab that was pressed, and the cursor lands on it.
        IndexCursorGrid_Apply(&work->grid, INDEX_CURSOR_SET_COLUMN, controller->currentTab);
        Sound_PlayEffect(INDEX_SOUND_ROW);
        return;
    }
    // The forms tab is hidden while refused; the size tab answers once a press.
    if (k == 4 || work->refused != 0) {
        return;
    }
    // A held touch can report many times, so this flag limits the refusal sound to one. With the
    // size tab held on a creature not yet caught, the first report plays the sound and sets the
    // flag, and the following ones return above. A new press clears it. On the cry tab, number 2,
    // the refusal is silent.
    work->refused = 1;
    if (controller->currentTab != 2) {
        Sound_PlayEffect(INDEX_SOUND_ACTION);
    }
}

// Called from TouchButtons_Update inside TabBarLogicMain. That function has reset the tab states
// just before, so the event stored here is what the display will see. The switch happens on the
// held event; the pressed event only clears the refusal.
void TabCallback(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexTabBarLink *>(data);
    if (button >= INDEX_TAB_COUNT) {
        return;
    }
    link->state->tabStates[button] = static_cast<s32>(event);
    if (event == TOUCH_BUTTON_PRESSED) {
        link->work->refused = 0;
    } else if (event == TOUCH_BUTTON_HELD) {
        IndexCursorGrid_Apply(&link->work->grid, INDEX_CURSOR_SET_COLUMN, static_cast<s32>(button));
        TabPressed(link->state, link->work, static_cast<s32>(button));
    }
}

// Sets up touch and key control from the same table, so both agree on positions and numbers. If
// the work block cannot be allocated it still reports done, and TabBarLogicMain then does nothing
// beyond answering an end request.
s32 TabBarLogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexTabBarState *>(data);
    auto *work = IndexModule_New<IndexTabBarWork>(static_cast<u32>(context->heapId));
    if (work == nullptr) {
        return 1;
    }
    context->work = work;
    for (u32 k = 0; k < INDEX_TAB_COUNT; k++) {
        IndexTouchRect_Init(&work->shapes[k], kTabs[k].top, kTabs[k].bottom, kTabs[k].left, kTabs[k].right);
        // Only the forms tab can get a non-zero stop value, and only while the forms viewer is not
        // enabled. TabBarDisplayInit hides that tab's sprite under the same condition, so keep the
        // two in step.
        const s32 stop = k == 4 && !IndexShared_IsFormsViewerEnabled(state->shared) ? 2 : 0;
        IndexCursorCell_Init(&work->cells[k], kTabs[k].x, kTabs[k].y, 24, 16, stop, 0, static_cast<s32>(k));
        state->tabStates[k] = INDEX_BUTTON_NO_EVENT;
    }
    // The link lives inside the work block because the buttons keep its address for the callback.
    // A local here would be gone by the time the first touch is reported.
    work->link = { state, work };
    work->buttons = TouchButtons_New(work->shapes, INDEX_TAB_COUNT, TabCallback, &work->link,
        static_cast<u32>(context->heapId));
    // The cells form a single row of INDEX_TAB_COUNT columns, which is why a column number and a
    // tab number are the same thing.
    IndexCursorGrid_Init(&work->grid, work->cells, INDEX_TAB_COUNT, 1);
    IndexCursorGrid_Apply(&work->grid, INDEX_CURSOR_SET_COLUMN, state->controller->currentTab);
    state->keyFocus = 0;
    return 1;
}

// Each pass goes in a fixed order: keys, then a reset of the tab states, then cursor keys, then
// touch, then the highlight of the current tab. Later steps rely on what earlier ones stored, so
// moving the reset further down would wipe out the presses of this pass.
s32 TabBarLogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexTabBarState *>(data);
    auto *work = static_cast<IndexTabBarWork *>(context->work);
    if (context->endRequested != 0) {
        state->running = 0;
        return 1;
    }
    if (context->switchBusy != 0 || work == nullptr) {
        return 0;
    }
    // The first pass after the switch only marks the bar as running and reads no input. The
    // palette flag is cleared here because the display has loaded its palettes by now;
    // IndexTabController_BackToList raises it for the next opening.
    if (state->running == 0) {
        state->running = 1;
        state->controller->reloadSubPalettes = 0;
        state->inputEnabled = 1;
        return 0;
    }
    IndexTabControllerState *controller = state->controller;
    // Input is turned on again in each pass, so a 0 stored by a press lasts until the next pass
    // that finds no switch under way.
    state->inputEnabled = 1;
    const u32 pressed = Input_NewKeys();
    state->backPressed = 0;
    if ((pressed & INPUT_KEY_B) != 0) {
        IndexTabController_BackToList(controller);
        state->backPressed = 1;
        state->inputEnabled = 0;
        Sound_PlayEffect(INDEX_SOUND_ACTION);
    }
    const s32 inputMode = IndexShared_GetInputMode(state->shared);
    // In input mode 2, on tabs other than the text tab, Down hands the keys to the page below and
    // Up brings them back to the bar.
    if (controller->currentTab != 0 && inputMode == 2) {
        if (state->keyFocus == 0 && (pressed & INPUT_KEY_DOWN) != 0) {
            state->keyFocus = 1;
        } else if (state->keyFocus == 1 && (pressed & INPUT_KEY_UP) != 0) {
            state->keyFocus = 0;
        }
    }
    for (s32 &tabState : state->tabStates) {
        // This is the resting state. Further down, 2 marks a tab chosen with the A button and 1
        // marks the current tab.
        tabState = 3;
    }
    // The bar uses the cursor keys only while it has the focus, and not after B in the same pass,
    // since the way back to the list is already requested.
    if (inputMode == 2 && state->keyFocus == 0 && state->backPressed == 0) {
        if ((pressed & INPUT_KEY_RIGHT) != 0) {
            IndexCursorGrid_Apply(&work->grid, INDEX_CURSOR_MOVE_X, 1);
        } else if ((pressed & INPUT_KEY_LEFT) != 0) {
            IndexCursorGrid_Apply(&work->grid, INDEX_CURSOR_MOVE_X, -1);
        }
        if ((pressed & INPUT_KEY_A) != 0) {
            const s32 k = IndexCursorGrid_GetCurrentId(&work->grid);
            if (k >= 0 && k < static_cast<s32>(INDEX_TAB_COUNT)) {
                work->refused = 0;
                // The old tab is remembered because TabPressed reports nothing back. With tab 0
                // open and the cursor on 2, an accepted press leaves currentTab at 2, which
                // differs from 0, so tab 2 gets state 2. After a refusal both are equal and the
                // state stays at 3.
                const s32 before = controller->currentTab;
                TabPressed(state, work, k);
                if (k == INDEX_TAB_BACK) {
                    state->backPressed = 1;
                }
                if (controller->currentTab != before || k == INDEX_TAB_BACK) {
                    state->tabStates[k] = 2;
                }
            }
        }
    }
    // Touch is skipped once a key has asked for the list, so that one pass cannot request both the
    // list and another tab.
    if (state->backPressed == 0 && work->buttons != nullptr) {
        TouchButtons_Update(work->buttons);
    }
    // After the B button the list tab is lit with 1. After the A button it already has 2, which
    // must not be overwritten.
    if (state->backPressed == 1 && state->tabStates[INDEX_TAB_BACK] != 2) {
        state->tabStates[INDEX_TAB_BACK] = 1;
    }
    // The current tab is lit unless it was chosen in this very pass and holds 2. The range check
    // protects the array index.
    if (controller->currentTab >= 0 && controller->currentTab < 5 && state->tabStates[controller->currentTab] != 2) {
        state->tabStates[controller->currentTab] = 1;
    }
    return 0;
}

s32 TabBarLogicExit(IndexLogicContext *context, void *)
{
    // The member pointer tells the shared exit helper which field of the work block holds the
    // touch buttons.
    return IndexModule_ExitWithButtons(context, &IndexTabBarWork::buttons);
}

// Works in steps like the controller's init: make the view, load, start the fade, wait for it. The
// logic's work block is read here to place the frame, so the logic init has to come first; a null
// block merely leaves the frame where it was.
s32 TabBarDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexTabBarState *>(logic);
    auto *view = static_cast<TabBarView *>(context->work);
    const u32 heapId = static_cast<u32>(context->heapId);
    switch (context->subState) {
    case 0:
        view = IndexModule_New<TabBarView>(heapId);
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        context->subState = 1;
        return 0;
    case 1:
        // The palettes are loaded only when flagged, which is the case for the first opening and
        // after each return to the list.
        if (state->controller->reloadSubPalettes == 1) {
            IndexDrawing_LoadPalette(drawing, kPalettes, INDEX_PALETTE_SUB_BG, 0, 0, heapId);
            if (IndexShared_GetMode(state->shared) == INDEX_MODE_NATIONAL) {
                IndexDrawing_LoadPalette(drawing, kNationalPalette, INDEX_PALETTE_SUB_BG, 0, 32, heapId);
            }
        }
        if (drawing->layers != nullptr) {
            IndexDrawing_LoadBgTiles(drawing, kSubChars, INDEX_LAYER_SUB_1, 0, 0, 1, heapId);
            IndexDrawing_PutTilemap(drawing, kTabMap, INDEX_LAYER_SUB_1, 0, 0, heapId);
            Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_1);
        }
        view->loaded = IndexDrawing_LoadSpriteSet(drawing, kTabChars, kTabCharsId, kTabPalette, kTabPaletteId, 6,
                           kTabCells, kTabCellsId, kTabAnims, kTabAnimsId, SPRITE_SCREEN_SUB)
            ? 1
            : 0;
        // Without a loaded sprite set there is nothing to build the tabs from, so the loop does
        // not run and no sprite is added.
        for (u32 k = 0; k < INDEX_TAB_COUNT && view->loaded != 0; k++) {
            view->tabs[k] = IndexDrawing_AddSprite(drawing, kTabCharsId, kTabPaletteId, kTabCellsId, kTabAnimsId,
                kTabs[k].x, kTabs[k].y, k, 32, SPRITE_SCREEN_SUB, 0);
        }
        if (view->tabs[4] != nullptr && !IndexShared_IsFormsViewerEnabled(state->shared)) {
            SpriteHandle_SetDrawFlag(view->tabs[4], 0);
        }
        context->subState = 2;
        return 0;
    case 2: {
        BlendFade_Start(4, 0, -16, kAllPlanes, BLEND_FADE_SUB);
        auto *work = static_cast<IndexTabBarWork *>(logicContext->work);
        if (work != nullptr) {
            IndexDrawing_SetFrameToCell(drawing, &work->grid);
        }
        // Any input mode other than 0 shows the selection frame, whereas the key handling in
        // TabBarLogicMain asks for mode 2 exactly.
        const bool keys = IndexShared_GetInputMode(state->shared) != 0;
        IndexSelectionFrame_Show(drawing, keys ? 1 : 0);
        view->frameShown = keys ? 1 : 0;
        context->subState = 3;
        return 0;
    }
    case 3:
        if (BlendFade_IsDone(BLEND_FADE_SUB)) {
            context->subState = 4;
        }
        return 0;
    default:
        return 1;
    }
}

s32 TabBarDisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexTabBarState *>(logic);
    auto *view = static_cast<TabBarView *>(context->work);
    auto *work = static_cast<IndexTabBarWork *>(logicContext->work);
    if (view == nullptr) {
        return 0;
    }
    for (u32 k = 0; k < INDEX_TAB_COUNT; k++) {
        IndexButton_AnimateSprite(view->tabs[k], static_cast<u32>(state->tabStates[k]));
    }
    // In mode 0 the frame is hidden and that fact is recorded, so that it starts on the right cell
    // when it comes back.
    if (IndexShared_GetInputMode(state->shared) == 0) {
        IndexSelectionFrame_Show(drawing, 0);
        view->frameShown = 0;
        return 0;
    }
    IndexSelectionFrame_Show(drawing, 1);
    // While the page below has the key focus, the bar keeps the frame visible but does not move
    // it, so the page can place it.
    if (state->keyFocus == 0 && work != nullptr) {
        if (view->frameShown == 0) {
            IndexDrawing_SetFrameToCell(drawing, &work->grid);
        }
        IndexDrawing_MoveFrameToCell(drawing, &work->grid);
    }
    view->frameShown = 1;
    return 0;
}

// The touch screen is faded to -16 before anything is removed. The sprites are deleted before the
// set they were made from is unloaded, and the view goes last.
s32 TabBarDisplayExit(void *display, IndexDisplayContext *context, void *, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *view = static_cast<TabBarView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        BlendFade_Start(4, -16, 0, kAllPlanes, BLEND_FADE_SUB);
        context->subState = 1;
        return 0;
    case 1:
        if (BlendFade_IsDone(BLEND_FADE_SUB)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        for (SpriteHandle *&tab : view->tabs) {
            if (tab != nullptr) {
                SpriteHandle_Delete(tab);
                tab = nullptr;
            }
        }
        if (view->loaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, kTabCharsId, kTabPaletteId, kTabCellsId, kTabAnimsId);
        }
        if (drawing->layers != nullptr) {
            Bg_ClearTilemap(drawing->layers, INDEX_LAYER_SUB_1);
            Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_1);
        }
        IndexSelectionFrame_Show(drawing, 0);
        context->subState = 3;
        return 0;
    default:
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

} // namespace

// Modules 0 and 2 must already have their logic data, because those pointers are copied once here
// and not looked up again. For 4, 6 and 7 the modules themselves are kept. If the state cannot be
// allocated the module is left unset.
void IndexTabController_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexTabControllerState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 2);
    state->shared = IndexApp_GetShared(app);
    state->list = static_cast<IndexListState *>(IndexApp_GetLogicModule(app, 0)->logicData);
    state->text = static_cast<IndexInfoState *>(IndexApp_GetLogicModule(app, 2)->logicData);
    state->languagePage = IndexApp_GetLogicModule(app, 4);
    state->areaPage = IndexApp_GetLogicModule(app, 6);
    state->cryPage = IndexApp_GetLogicModule(app, 7);
    state->listSlide = 1;
    // Starts at 1 so that the tab bar loads the touch screen's palettes the first time.
    state->reloadSubPalettes = 1;
    // Post needs the module itself to ask whether a request is known.
    state->self = module;
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = ControllerLogicInit;
    module->logicMain = ControllerLogicMain;
    module->logicExit = ControllerLogicExit;
    module->displayInit = ControllerDisplayInit;
    module->displayMain = ControllerDisplayMain;
    module->displayExit = ControllerDisplayExit;
    module->requestRows = kControllerRows;
    module->requestRowCount = sizeof(kControllerRows) / sizeof(kControllerRows[0]);
}

void IndexTabController_Delete(IndexModule *module)
{
    FreeLogic(module);
}

// Answers 1 from the controller's first free pass until the return to the list is requested, and 0
// when there is no state.
s32 IndexTabController_GetTabFade(const IndexModule *module)
{
    const auto *state = module != nullptr ? static_cast<const IndexTabControllerState *>(module->logicData) : nullptr;
    return state != nullptr ? state->tabFade : 0;
}

// Returns 1 when the switch is accepted and 0 when it is refused; currentTab changes only on
// acceptance. The page being entered is prepared before its request is raised, and the page being
// left afterwards. A null state or a tab outside 0 to 4 asserts and returns 1 without raising a
// request.
s32 IndexTabController_SwitchTab(IndexTabControllerState *state, s32 newTab, s32 oldTab)
{
    if (state == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    s32 result = 1;
    switch (newTab) {
    case 0:
        if (state->text != nullptr) {
            state->text->transition = INDEX_TRANSITION_TAB;
        }
        result = Post(state, INDEX_TAB_TO_TEXT) ? 1 : 0;
        break;
    case 1:
        IndexAreaPage_SetListReturn(state->areaPage, 0);
        result = Post(state, INDEX_TAB_TO_AREA) ? 1 : 0;
        break;
    case 2:
        IndexCryPage_SetSlideBack(state->cryPage, 0);
        result = Post(state, INDEX_TAB_TO_CRY) ? 1 : 0;
        break;
    case 3:
        // The status is tested first, so for a creature that is not caught the request is never
        // raised. The forms case below works the same way.
        result = IndexShared_GetCurrentStatus(state->shared) == INDEX_STATUS_CAUGHT && Post(state, INDEX_TAB_TO_SIZE)
            ? 1
            : 0;
        break;
    case 4:
        result = IndexShared_IsFormsViewerEnabled(state->shared) && Post(state, INDEX_TAB_TO_FORMS) ? 1 : 0;
        break;
    default:
        Debug_AssertFailed();
        return 1;
    }
    if (result == 0) {
        return 0;
    }
    state->currentTab = newTab;
    // oldTab is passed by value, so it still names the tab being left although currentTab was just
    // overwritten. Tabs 2, 3 and 4 need no preparation.
    if (oldTab == 0) {
        if (state->text != nullptr) {
            state->text->transition = INDEX_TRANSITION_TAB;
        }
        IndexLanguagePage_SetTransition(state->languagePage, INDEX_TRANSITION_TAB);
    } else if (oldTab == 1) {
        IndexAreaPage_SetListReturn(state->areaPage, 0);
    } else if (oldTab < 0 || oldTab > 4) {
        Debug_AssertFailed();
    }
    return 1;
}

// The list request is raised directly, without the check in Post. The slide must be decided here,
// while currentTab still names the open tab. From the cry tab, slide becomes 1 and the cry page
// gets 4 frames to reach 56, 80; from the size or forms tab it stays 0 and the sprites fade
// instead.
void IndexTabController_BackToList(IndexTabControllerState *state)
{
    if (state == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *state->requestWord |= INDEX_TAB_TO_LIST;
    state->tabFade = 0;
    if (state->text != nullptr) {
        state->text->transition = INDEX_TRANSITION_LIST;
    }
    IndexLanguagePage_SetTransition(state->languagePage, INDEX_TRANSITION_LIST);
    // The picture glides home from the text, area and cry tabs only.
    s32 slide = 0;
    if (state->currentTab == 0) {
        if (state->text != nullptr) {
            state->text->pictureReturnX = 56;
            state->text->pictureReturnY = 80;
        }
        IndexLanguagePage_SetReturnPosition(state->languagePage, 56, 80);
        slide = 1;
    } else if (state->currentTab == 1) {
        IndexAreaPage_SetListReturn(state->areaPage, 1);
        IndexAreaPage_SetReturnSteps(state->areaPage, 4);
        IndexAreaPage_SetReturnPosition(state->areaPage, 56, 80);
        slide = 1;
    } else if (state->currentTab == 2) {
        IndexCryPage_SetSlideBack(state->cryPage, 1);
        IndexCryPage_SetSlideFrames(state->cryPage, 4);
        IndexCryPage_SetReturnPosition(state->cryPage, 56, 80);
        slide = 1;
    }
    // The list and the controller get the same value, so the list's side of the slide and the
    // controller's fade agree.
    if (state->list != nullptr) {
        state->list->slide = slide;
    }
    state->listSlide = slide;
    state->reloadSubPalettes = 1;
}

// The controller, module 5, must have been created first, since its state is read here and used
// throughout the bar.
void IndexTabBar_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexTabBarState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 3);
    state->controller = static_cast<IndexTabControllerState *>(IndexApp_GetLogicModule(app, 5)->logicData);
    state->shared = IndexApp_GetShared(app);
    // Without a controller the bar cannot work, so its state is freed and the module stays unset.
    // The getters below then answer 0, provided logicData was null before.
    if (state->controller == nullptr) {
        Heap_Free(state);
        return;
    }
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = TabBarLogicInit;
    module->logicMain = TabBarLogicMain;
    module->logicExit = TabBarLogicExit;
    module->displayInit = TabBarDisplayInit;
    module->displayMain = TabBarDisplayMain;
    module->displayExit = TabBarDisplayExit;
}

void IndexTabBar_Delete(IndexModule *module)
{
    FreeLogic(module);
}

s32 IndexTabBar_IsRunning(const IndexModule *module)
{
    const IndexTabBarState *state = TabBarOf(module);
    return state != nullptr ? state->running : 0;
}

s32 IndexTabBar_IsInputEnabled(const IndexModule *module)
{
    const IndexTabBarState *state = TabBarOf(module);
    return state != nullptr ? state->inputEnabled : 0;
}

s32 IndexTabBar_GetKeyFocus(const IndexModule *module)
{
    const IndexTabBarState *state = TabBarOf(module);
    return state != nullptr ? state->keyFocus : 0;
}

// Lets another page move the key focus: with 0 the bar handles the cursor keys, with 1 it leaves
// them alone until Up is pressed. The value is stored unchecked, and without a state the call does
// nothing.
void IndexTabBar_SetKeyFocus(IndexModule *module, s32 value)
{
    if (IndexTabBarState *state = TabBarOf(module)) {
        state->keyFocus = value;
    }
}

