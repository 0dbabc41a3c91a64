// The forms tab's touch screen: one wide button that asks the forms page
// for the next appearance on its press and on every frame it is held, by
// touch or by A.
#include "game/creature_index/forms/index_forms_page.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kSubChars = 34;
constexpr u32 kButtonMap = 58;
// These three sets are loaded under the ids on the next line, and the sprites are then made from
// the ids, so each pair has to change together.
constexpr s32 kButtonChars = 102, kButtonCells = 100, kButtonAnims = 101;
constexpr s32 kButtonCharsId = 13102, kButtonCellsId = 13100, kButtonAnimsId = 13101;
// This palette is neither loaded nor unloaded here, which is why both the load and the unload call
// pass -1 in its place. It has to be registered already when the button is built.
constexpr s32 kTabPaletteId = 2111;
constexpr u32 kButtonText = 101;
// The sprite's centre, also used for the selection frame. The touch rectangle in ButtonLogicInit
// is laid out around it by hand.
constexpr s32 kButtonX = 128, kButtonY = 144;
// The bed's palette row.
constexpr u32 kBedRow = 4;
constexpr u32 kBackdrop = 0x20;
constexpr u32 kFirstPlanes = DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | kBackdrop;
constexpr u32 kSecondPlanes = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | kBackdrop;

// Display-side record, kept in the display context's work from the first init step until the last
// exit step frees it.
struct ButtonView {
    SpriteHandle *button;
    IndexTextSlot *label;
    // 1 when the sprite set came in; it gates both the making of the sprites and the unloading of
    // the set.
    s32 loaded;
    // Passed by address to IndexDrawing_ShowButtonLook; -1 stands for no look drawn yet.
    s32 shownLook;
};

// Records the event and raises advance, leaving the forms page alone. ButtonLogicMain spends the
// flag once afterwards, so a touch and the A button in the same frame make one request.
void ButtonCallback(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexFormsButtonLink *>(data);
    if (button != 0) {
        return;
    }
    link->work->buttonState = static_cast<s32>(event);
    if (event == TOUCH_BUTTON_PRESSED) {
        // Focus 1 is the value under which ButtonLogicMain accepts A and ButtonDisplayMain moves
        // the selection frame, so a press by touch also brings the keys to this button.
        IndexTabBar_SetKeyFocus(link->state->tabBar, 1);
        link->work->advance = 1;
    } else if (event == TOUCH_BUTTON_HELD) {
        link->work->advance = 1;
    }
}

// Returns 1 even when the allocation fails. The work then stays unset, and both main steps test
// for that.
s32 ButtonLogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexFormsButtonState *>(data);
    auto *work = IndexModule_New<IndexFormsButtonWork>(static_cast<u32>(context->heapId));
    if (work == nullptr) {
        return 1;
    }
    context->work = work;
    work->buttonState = INDEX_BUTTON_NO_EVENT;
    // The midpoints of 104 to 184 and 8 to 248 are 144 and 128, the sprite's kButtonY and
    // kButtonX. Moving the sprite means moving this rectangle too.
    IndexTouchRect_Init(&work->shape, 104, 184, 8, 248);
    // The link lives inside the work because the callback gets its address on later updates, long
    // after this function has returned.
    work->link = { state, work };
    work->button = TouchButtons_New(&work->shape, 1, ButtonCallback, &work->link, static_cast<u32>(context->heapId));
    if (work->button != nullptr) {
        TouchButtons_Update(work->button);
    }
    // The set-up's update asks for nothing.
    work->advance = 0;
    return 1;
}

// Each frame first resets the button's state, then gathers requests from the keys and the touch
// screen, and last passes at most one on to the page. It returns 1 once the end is requested.
s32 ButtonLogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexFormsButtonState *>(data);
    auto *work = static_cast<IndexFormsButtonWork *>(context->work);
    if (context->endRequested != 0) {
        return 1;
    }
    // While tabs are switching or the tab bar has input turned off, nothing is polled and
    // buttonState keeps its last value.
    if (work == nullptr || context->switchBusy != 0 || IndexTabBar_IsInputEnabled(state->tabBar) != 1) {
        return 0;
    }
    // The default for a frame without any event. It has to be set before TouchButtons_Update,
    // whose callback writes the real event over it.
    work->buttonState = TOUCH_BUTTON_SLID_OUT;
    // A held asks on every frame, as a held touch does.
    if (IndexTabBar_GetKeyFocus(state->tabBar) == 1 && IndexShared_GetInputMode(state->shared) == INDEX_INPUT_KEYS
        && (Input_HeldKeys() & INPUT_KEY_A) != 0) {
        work->advance = 1;
    }
    if (work->button != nullptr) {
        TouchButtons_Update(work->button);
    }
    // Spends the request whether or not the page accepts it. While a slide is running
    // IndexFormsPage_Advance returns 0 and the request is dropped, not queued; a button still held
    // asks again next frame, so the following slide starts once the page is free.
    if (work->advance == 1) {
        // Replaces a fresh press as well, so the display sees the held state on every frame that
        // asks, including those where A did.
        work->buttonState = TOUCH_BUTTON_HELD;
        IndexFormsPage_Advance(state->formsPage, 1);
        work->advance = 0;
    }
    return 0;
}

s32 ButtonLogicExit(IndexLogicContext *context, void *)
{
    return IndexModule_ExitWithButtons(context, &IndexFormsButtonWork::button);
}

// Mode 1 is set for the length of a fade and mode 0 once the entering fade is over. Either sprite
// may be missing.
void SetButtonObjMode(ButtonView *view, s32 mode)
{
    if (view->button != nullptr) {
        SpriteHandle_SetObjMode(view->button, mode);
    }
    if (view->label != nullptr) {
        TextSprite_SetObjMode(view->label->sprite, mode);
    }
}

// Draws the background layer first, which needs a BG configuration, and then the sprites, which do
// not, so the button can still appear without layers.
void BuildButton(IndexDrawing *drawing, ButtonView *view, u32 heapId)
{
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kSubChars, INDEX_LAYER_SUB_2, 0, 0, 1, heapId);
        IndexDrawing_PutTilemap(drawing, kButtonMap, INDEX_LAYER_SUB_2, 0, 0, heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
    }
    view->shownLook = -1;
    view->loaded = IndexDrawing_LoadSpriteSet(drawing, kButtonChars, kButtonCharsId, -1, -1, 0, kButtonCells,
                       kButtonCellsId, kButtonAnims, kButtonAnimsId, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    // With no sprite set there is nothing to make the sprites from; the rest of the file tests
    // button and label for null.
    if (view->loaded == 0) {
        return;
    }
    view->button = IndexDrawing_AddSprite(drawing, kButtonCharsId, kTabPaletteId, kButtonCellsId, kButtonAnimsId,
        kButtonX, kButtonY, 2, 31, SPRITE_SCREEN_SUB, 0);
    // The label is built on the button's handle, so the button has to come first.
    view->label = IndexDrawing_AddButtonLabel(drawing, view->button, kButtonText, 16, kTabPaletteId, heapId);
}

void StartButtonFade(IndexDrawing *drawing, IndexFormsButtonState *state, ButtonView *view, bool entering)
{
    SetButtonObjMode(view, 1);
    IndexDrawing_StartTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1, 1, entering, kFirstPlanes,
        kSecondPlanes);
}

// Asks the tab bar again on each step, as StartButtonFade did at the start, to tell which kind of
// fade is running.
bool StepButtonFade(IndexDrawing *drawing, IndexFormsButtonState *state)
{
    return IndexDrawing_StepTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1);
}

// Spreads the set-up over several calls, counted by subState, and returns 1 when finished:
// allocate, build and start the fade, step the fade, release the frame.
s32 ButtonDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexFormsButtonState *>(logic);
    auto *view = static_cast<ButtonView *>(context->work);
    switch (context->subState) {
    case 0:
        view = IndexModule_New<ButtonView>(static_cast<u32>(context->heapId));
        // Ends the init with no view; ButtonDisplayMain then draws nothing and ButtonDisplayExit
        // finishes at once.
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        context->subState = 1;
        return 0;
    case 1:
        BuildButton(drawing, view, static_cast<u32>(context->heapId));
        StartButtonFade(drawing, state, view, true);
        context->subState = 2;
        return 0;
    case 2:
        if (StepButtonFade(drawing, state)) {
            SetButtonObjMode(view, 0);
            context->subState = 3;
        }
        return 0;
    default:
        IndexSelectionFrame_SetStill(drawing, 0);
        return 1;
    }
}

// Shows what the logic side left in buttonState; it decides nothing about the request itself.
// Either work may be null if its init found no memory.
s32 ButtonDisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexFormsButtonState *>(logic);
    auto *view = static_cast<ButtonView *>(context->work);
    auto *work = static_cast<IndexFormsButtonWork *>(logicContext->work);
    if (view == nullptr || work == nullptr || IndexTabBar_IsInputEnabled(state->tabBar) != 1) {
        return 0;
    }
    if (view->button != nullptr) {
        IndexButton_AnimateSprite(view->button, static_cast<u32>(work->buttonState));
        if (view->label != nullptr) {
            // Comes after the sprite's animation step, so the label follows the button as it
            // stands in this frame.
            IndexButton_FollowPressWithPalette(view->button, view->label->sprite, -8, 4, 1);
        }
        IndexDrawing_ShowButtonLook(drawing, view->button, &view->shownLook, kBedRow,
            static_cast<u32>(context->heapId));
    }
    if (IndexTabBar_GetKeyFocus(state->tabBar) == 1) {
        IndexDrawing_MoveFrame(drawing, kButtonX, kButtonY, 228, 64);
    }
    return 0;
}

// Counts subState from 0 again although the init ends at 3. Entered at 3, it would go straight to
// freeing the view and skip the fade and the clean-up.
s32 ButtonDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexFormsButtonState *>(logic);
    auto *view = static_cast<ButtonView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        IndexSelectionFrame_SetStill(drawing, 1);
        StartButtonFade(drawing, state, view, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepButtonFade(drawing, state)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        // The sprites go before the set they were drawn from is unloaded.
        IndexDrawing_RemoveButton(drawing, &view->button, &view->label, kBedRow, static_cast<u32>(context->heapId));
        if (view->loaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, kButtonCharsId, -1, kButtonCellsId, kButtonAnimsId);
        }
        IndexDrawing_ClearLayer(drawing, INDEX_LAYER_SUB_2);
        context->subState = 3;
        return 0;
    default:
        // Freed last because the earlier steps read the view. Clearing work makes a later main or
        // exit call return early.
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

} // namespace

// If the allocation fails the module is left without these callbacks and data.
void IndexFormsButton_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexFormsButtonState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 1);
    state->shared = IndexApp_GetShared(app);
    // Number 3 names different modules on the two sides: the display one serves as the tab bar,
    // the logic one as the forms page.
    state->tabBar = IndexApp_GetDisplayModule(app, 3);
    state->formsPage = IndexApp_GetLogicModule(app, 3);
    module->logicData = state;
    // Borrowed from the app, so IndexFormsButton_Delete frees logicData and leaves this alone.
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = ButtonLogicInit;
    module->logicMain = ButtonLogicMain;
    module->logicExit = ButtonLogicExit;
    module->displayInit = ButtonDisplayInit;
    module->displayMain = ButtonDisplayMain;
    module->displayExit = ButtonDisplayExit;
}

void IndexFormsButton_Delete(IndexModule *module)
{
    if (module != nullptr && module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
}
