// The text tab's touch panel: the previous and next entry buttons and the
// row of language buttons, which restart runner 0 with the text tab or the
// language page.
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_text.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

// Turns keys and touches on the sub screen into steps between entries and changes of language. The
// logic step draws nothing: it sets a bit in the request word and writes transition, return
// position and language into the states of the text tab and the language page, which use them when
// they leave and enter. The display step reads button states, selected language and language mask
// from the logic work and updates the sprites. Buttons 0 and 1 are next and previous, and language
// k is button 2 + k in the touch rectangles, the button states and the callback alike.
constexpr u32 kButtonLanguages[6] = { 2, 3, 5, 4, 7, 1 };
// First of two neighbouring animations per language button: the base is the plain look and base +
// 1 the selected one. Button 2 has base 6, so it shows 6 or 7. The order must match the language
// codes above.
constexpr u32 kLanguageBase[6] = { 2, 4, 6, 8, 10, 0 };
// The backdrop's bit in the blend masks, combined with the layer bits when a fade is started.
constexpr u32 kBackdrop = 0x20;
constexpr u32 kAllBg = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
constexpr u32 kSubChars = 34;
constexpr s32 kLargeChars = 102, kLargeCells = 100, kLargeAnims = 101;
constexpr s32 kSmallChars = 99, kSmallCells = 97, kSmallAnims = 98;
constexpr s32 kTabPaletteId = 2111;
constexpr u32 kNextText = 33;
constexpr u32 kPreviousText = 34;

// Ties each request bit to the function that prepares the switch. A bit set by the logic below
// needs a row here.
const IndexRequestRow kPanelRows[] = {
    { INDEX_PANEL_TO_TEXT_PAIR, IndexRequest_InitToText },
    { INDEX_PANEL_TO_LANGUAGE, IndexRequest_InitToLanguages },
    { INDEX_PANEL_RESTART_TEXT, IndexRequest_InitRestartText },
};

// Touch rectangles: next, previous, then the six language buttons.
constexpr u8 kRects[INDEX_PANEL_BUTTONS][4] = {
    { 112, 152, 48, 208 },
    { 56, 96, 48, 208 },
    { 160, 192, 8, 48 },
    { 160, 192, 48, 88 },
    { 160, 192, 88, 128 },
    { 160, 192, 128, 168 },
    { 160, 192, 168, 208 },
    { 160, 192, 208, 248 },
};

// What the display side owns between its init and exit. Index 0 of the large buttons, marks,
// labels and looks belongs to next, index 1 to previous. The two loaded flags record which sprite
// sets must be unloaded again, and the mask is the one last applied to the language sprites.
struct PanelView {
    SpriteHandle *large[2];
    SpriteHandle *marks[2];
    SpriteHandle *languages[6];
    IndexTextSlot *labels[2];
    s32 largeLoaded;
    s32 smallLoaded;
    u32 maskShown;
    s32 looks[2];
};

// Moves from the selected language to button b, where 0 stands for the text tab and 1 to 5 for the
// language page. The first half prepares the page that enters, the second the page that leaves.
// Going from 2 to 4 uses the language page for both, so its one state serves the exit and the new
// entry. The caller has already ruled out b being the current selection.
void SwitchLanguage(IndexInfoPanelState *state, IndexInfoPanelWork *work, s32 b)
{
    // Read before the selection is overwritten, since the second half must know which page is
    // leaving.
    const s32 a = work->selectedLanguage;
    if (b == 0) {
        *state->requestWord |= INDEX_PANEL_RESTART_TEXT;
        work->selectedLanguage = 0;
        state->text->transition = INDEX_TRANSITION_IN_PLACE;
    } else {
        *state->requestWord |= INDEX_PANEL_TO_LANGUAGE;
        work->selectedLanguage = b;
        IndexLanguagePage_SetTransition(state->languagePage, INDEX_TRANSITION_IN_PLACE);
        // The new code can be stored while the old language is still on screen, because the page
        // reads it only when it builds.
        IndexLanguagePage_SetLanguage(state->languagePage, static_cast<s32>(kButtonLanguages[b]));
    }
    if (a == 0) {
        // The same point at which the pages place the picture, so the leaving page's move starts
        // and ends at 48, 72 and the picture stays put.
        state->text->pictureReturnX = 48;
        state->text->pictureReturnY = 72;
        state->text->transition = INDEX_TRANSITION_IN_PLACE;
    } else {
        IndexLanguagePage_SetReturnPosition(state->languagePage, 48, 72);
        IndexLanguagePage_SetTransition(state->languagePage, INDEX_TRANSITION_IN_PLACE);
    }
}

// Restarts on the text tab after the current species has changed, whatever language was selected.
// The leaving page gets the tab transition, which fades the old picture with the page and hides
// it, whereas an in-place switch would keep it on show.
void ToNewEntry(IndexInfoPanelState *state, IndexInfoPanelWork *work)
{
    const s32 was = work->selectedLanguage;
    // Makes the text tab play the cry of the new species once the switch is over.
    state->text->cryFlag = 1;
    *state->requestWord |= INDEX_PANEL_RESTART_TEXT;
    work->selectedLanguage = 0;
    // This kind stays when the language page is the one leaving: the text tab then enters in
    // place. If the text tab itself leaves, the branch below replaces it, as one state serves both
    // its exit and its return.
    state->text->transition = INDEX_TRANSITION_IN_PLACE;
    if (was == 0) {
        // The text tab leaves and comes back blending.
        state->text->pictureReturnX = 48;
        state->text->pictureReturnY = 72;
        state->text->transition = INDEX_TRANSITION_TAB;
    } else {
        IndexLanguagePage_SetReturnPosition(state->languagePage, 48, 72);
        IndexLanguagePage_SetTransition(state->languagePage, INDEX_TRANSITION_TAB);
    }
}

// Handles one touch event for one button. Next and previous only leave a scroll request, which the
// logic step carries out later in the same frame together with the keys; a language button
// switches at once.
void PanelCallback(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexInfoPanelLink *>(data);
    IndexInfoPanelWork *work = link->work;
    IndexInfoPanelState *state = link->state;
    if (button >= INDEX_PANEL_BUTTONS) {
        return;
    }
    // Stored for every event, not just a press, because the display animates the buttons from it.
    work->buttonStates[button] = static_cast<s32>(event);
    if (event != TOUCH_BUTTON_HELD) {
        return;
    }
    if (button < 2) {
        work->scrollRequest = static_cast<s32>(button);
        return;
    }
    // Language bits are counted from 0, so button 4 becomes k = 2 and is tested against mask bit
    // 4. A hidden language or the one already shown is ignored, with no sound and no restart.
    const s32 k = static_cast<s32>(button) - 2;
    if ((work->languageMask & (1u << k)) == 0 || k == work->selectedLanguage) {
        return;
    }
    if (k == 0) {
        IndexInfoPage_SetDescriptionPage(state->text, 0);
    } else {
        IndexLanguagePage_SetDescriptionPage(state->languagePage, 0);
    }
    SwitchLanguage(state, work, k);
    Sound_PlayEffect(INDEX_SOUND_ROW);
}

// Sets up the touch buttons and the first language mask. A failed allocation still reports the
// init as finished; the main step and the display then find no work and do nothing.
s32 PanelLogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexInfoPanelState *>(data);
    auto *work = IndexModule_New<IndexInfoPanelWork>(static_cast<u32>(context->heapId));
    if (work == nullptr) {
        return 1;
    }
    context->work = work;
    for (u32 i = 0; i < INDEX_PANEL_BUTTONS; i++) {
        work->buttonStates[i] = INDEX_BUTTON_NO_EVENT;
        IndexTouchRect_Init(&work->shapes[i], kRects[i][0], kRects[i][1], kRects[i][2], kRects[i][3]);
    }
    work->scrollRequest = INDEX_PANEL_NO_SCROLL;
    // The link lives inside the work it points to, so the pointer handed to the callback stays
    // good as long as the work does. The work must therefore outlive the touch buttons.
    work->link = { state, work };
    work->buttons = TouchButtons_New(work->shapes, INDEX_PANEL_BUTTONS, PanelCallback, &work->link,
        static_cast<u32>(context->heapId));
    work->languageMask = IndexInfoPanel_LanguageMask(state->shared);
    return 1;
}

// One frame of input. The order matters: keys set the scroll request, the button states are
// cleared, touches may then overwrite both, and only after that is the request carried out.
s32 PanelLogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexInfoPanelState *>(data);
    auto *work = static_cast<IndexInfoPanelWork *>(context->work);
    if (context->endRequested != 0) {
        return 1;
    }
    // Input is dropped while a page switch is under way or the tab bar has input turned off, so a
    // second request cannot start from here during a transition.
    if (work == nullptr || context->switchBusy != 0 || IndexTabBar_IsInputEnabled(state->tabBar) != 1) {
        return 0;
    }
    const u32 pressed = Input_NewKeys();
    // Up asks for 1, the previous entry, and down for 0, the next; up wins if both are new. The
    // no-scroll value 8 lies outside the two buttons, so it fails the range test below.
    work->scrollRequest = (pressed & INPUT_KEY_UP) != 0 ? 1 : (pressed & INPUT_KEY_DOWN) != 0 ? 0
                                                                                           : INDEX_PANEL_NO_SCROLL;
    // Clears last frame's events before the touch update, so what the callback stores survives
    // until the display reads it.
    for (s32 &button : work->buttonStates) {
        button = 3;
    }
    if (work->buttons != nullptr) {
        TouchButtons_Update(work->buttons);
    }
    // Forces the selected language to state 1, the value the display tests for the lit look. It
    // comes after the touch update, so a language just chosen lights up in the same frame.
    if (work->selectedLanguage >= 0 && work->selectedLanguage < 6) {
        work->buttonStates[2 + work->selectedLanguage] = 1;
    }
    if (work->scrollRequest == 0 || work->scrollRequest == 1) {
        // Gives the button the same state whether the request came from a key or from a touch, so
        // a key press also animates it.
        work->buttonStates[work->scrollRequest] = 2;
        const s32 before = IndexShared_GetEntryIndex(state->shared);
        IndexShared_MoveEntry(state->shared, work->scrollRequest == 1 ? -1 : 1);
        // At either end the entry stays and nothing happens.
        if (IndexShared_GetEntryIndex(state->shared) != before) {
            ToNewEntry(state, work);
            // The recorded languages belong to the species, so the mask is taken again after the
            // move; the display notices the difference and shows or hides buttons.
            work->languageMask = IndexInfoPanel_LanguageMask(state->shared);
            Sound_PlayEffect(INDEX_SOUND_ROW);
        }
    }
    return 0;
}

// The member pointer tells the shared exit routine which field of the work holds the touch
// buttons.
s32 PanelLogicExit(IndexLogicContext *context, void *)
{
    return IndexModule_ExitWithButtons(context, &IndexInfoPanelWork::buttons);
}

// Sets one object mode on all the panel's sprites and label texts. Mode 1 is kept for the length
// of a fade and mode 0 put back when the panel has faded in. Sprites that could not be made are
// null and skipped.
void SetPanelObjMode(PanelView *view, s32 mode)
{
    for (SpriteHandle *sprite : { view->large[0], view->large[1], view->marks[0], view->marks[1] }) {
        if (sprite != nullptr) {
            SpriteHandle_SetObjMode(sprite, mode);
        }
    }
    for (SpriteHandle *sprite : view->languages) {
        if (sprite != nullptr) {
            SpriteHandle_SetObjMode(sprite, mode);
        }
    }
    for (IndexTextSlot *label : view->labels) {
        if (label != nullptr) {
            TextSprite_SetObjMode(label->sprite, mode);
        }
    }
}

// Draws just the languages in the mask and remembers it, so the main step calls this again only
// after a change.
void ShowLanguages(PanelView *view, u32 mask)
{
    for (u32 k = 0; k < 6; k++) {
        if (view->languages[k] != nullptr) {
            SpriteHandle_SetDrawFlag(view->languages[k], (mask & (1u << k)) != 0 ? 1 : 0);
        }
    }
    view->maskShown = mask;
}

// Builds the background, buttons, marks and labels of the sub screen. Each part depends on its own
// resource: without a sprite set its sprites stay unmade, and a label is tried only where its
// large button exists.
void BuildPanel(IndexDrawing *drawing, PanelView *view, u32 heapId)
{
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kSubChars, INDEX_LAYER_SUB_2, 0, 0, 1, heapId);
        IndexDrawing_PutTilemap(drawing, 62, INDEX_LAYER_SUB_2, 0, 0, heapId);
        IndexDrawing_PutTilemap(drawing, 60, INDEX_LAYER_SUB_2, 6, 14, heapId);
        IndexDrawing_PutTilemap(drawing, 63, INDEX_LAYER_SUB_2, 6, 7, heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
    }
    view->largeLoaded = IndexDrawing_LoadSpriteSet(drawing, kLargeChars, 5102, -1, -1, 0, kLargeCells, 5100,
                            kLargeAnims, 5101, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    view->smallLoaded = IndexDrawing_LoadSpriteSet(drawing, kSmallChars, 5099, -1, -1, 0, kSmallCells, 5097,
                            kSmallAnims, 5098, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    if (view->largeLoaded != 0) {
        // Next sits at y 132 and previous at y 76, the centres of touch rectangles 112 to 152 and
        // 56 to 96.
        view->large[0] = IndexDrawing_AddSprite(drawing, 5102, kTabPaletteId, 5100, 5101, 128, 132, 0, 31,
            SPRITE_SCREEN_SUB, 2);
        view->large[1] = IndexDrawing_AddSprite(drawing, 5102, kTabPaletteId, 5100, 5101, 128, 76, 0, 31,
            SPRITE_SCREEN_SUB, 2);
    }
    if (view->smallLoaded != 0) {
        for (u32 k = 0; k < 6; k++) {
            view->languages[k] = IndexDrawing_AddSprite(drawing, 5099, kTabPaletteId, 5097, 5098,
                28 + 40 * static_cast<s32>(k), 176, kLanguageBase[k], 31, SPRITE_SCREEN_SUB, 2);
        }
        view->marks[0] = IndexDrawing_AddSprite(drawing, 5099, kTabPaletteId, 5097, 5098, 160, 134, 13, 30,
            SPRITE_SCREEN_SUB, 2);
        view->marks[1] = IndexDrawing_AddSprite(drawing, 5099, kTabPaletteId, 5097, 5098, 96, 78, 12, 30,
            SPRITE_SCREEN_SUB, 2);
    }
    for (u32 i = 0; i < 2 && drawing->textSprites != nullptr; i++) {
        if (view->large[i] == nullptr) {
            continue;
        }
        Window window;
        IndexTextSprites_NewWindow(drawing->textSprites, &window, 8, 4);
        if (!IndexTextSprites_HasWindow(&window)) {
            continue;
        }
        const u32 entry = i == 0 ? kNextText : kPreviousText;
        IndexTextSprites_PrintMessage(drawing->textSprites, &window, INDEX_TEXT_BANK, entry, 0, 0);
        // The message is loaded a second time only to measure its width, and freed at once.
        String *text = IndexText_NewMessage(entry, heapId);
        const s32 w = text != nullptr ? Font_GetStringWidth(0, text, 0) : 0;
        if (text != nullptr) {
            String_Free(text);
        }
        IndexTextSpriteTemplate t {};
        t.holder = drawing->textSprites;
        t.window = &window;
        t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, kTabPaletteId);
        t.parent = view->large[i];
        // Offsets from the parent button: next starts at -32, while previous ends at +32. A
        // previous text 40 wide gets x = -8.
        t.x = i == 0 ? -32 : 32 - w;
        t.y = -6;
        t.oamPriority = 2;
        t.screen = SPRITE_SCREEN_SUB;
        t.heapId = static_cast<s32>(heapId);
        view->labels[i] = IndexTextSprites_Add(&t);
        // The window is needed only to make the text sprite, and is released once the sprite has
        // been added.
        IndexTextSprites_FreeWindow(&window);
    }
    view->looks[0] = view->looks[1] = -1;
}

// Comes up over several calls: allocate, build and start the fade, step the fade, finish. A return
// of 0 asks for another call and 1 ends the init. If the view cannot be allocated it ends at once,
// and the main and exit steps cope with the missing view.
s32 PanelDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexInfoPanelState *>(logic);
    auto *view = static_cast<PanelView *>(context->work);
    const u32 heapId = static_cast<u32>(context->heapId);
    switch (context->subState) {
    case 0:
        view = IndexModule_New<PanelView>(heapId);
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        context->subState = 1;
        return 0;
    case 1: {
        BuildPanel(drawing, view, heapId);
        auto *work = static_cast<IndexInfoPanelWork *>(logicContext->work);
        // The mask comes from the logic work; without that work no language button is shown.
        ShowLanguages(view, work != nullptr ? work->languageMask : 0);
        // Must follow the build, as it changes only sprites that already exist.
        SetPanelObjMode(view, 1);
        IndexDrawing_StartTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1, 1, true,
            DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | kBackdrop, kAllBg | kBackdrop);
        context->subState = 2;
        return 0;
    }
    case 2: {
        const bool done = IndexDrawing_StepTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1);
        if (done) {
            SetPanelObjMode(view, 0);
            context->subState = 3;
        }
        return 0;
    }
    default:
        IndexSelectionFrame_SetStill(drawing, 0);
        return 1;
    }
}

// Brings the sprites in line with this frame's logic. It writes nothing back to the logic work.
s32 PanelDisplayMain(void *display, IndexDisplayContext *context, void *, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *view = static_cast<PanelView *>(context->work);
    auto *work = static_cast<IndexInfoPanelWork *>(logicContext->work);
    if (view == nullptr || work == nullptr) {
        return 0;
    }
    if (work->languageMask != view->maskShown) {
        ShowLanguages(view, work->languageMask);
    }
    for (u32 i = 0; i < 2; i++) {
        const u32 event = static_cast<u32>(work->buttonStates[i]);
        IndexButton_AnimateSprite(view->large[i], event);
        if (view->labels[i] != nullptr) {
            // The label is a separate sprite, so it has to be moved along with its button; -6 is
            // the y offset it was created with.
            IndexButton_FollowPressWithPalette(view->large[i], view->labels[i]->sprite, -6, 4, 1);
        }
        IndexButton_AnimateSprite(view->marks[i], event);
        // Next passes 4 and previous 5, the numbers of the two background palettes that the exit
        // reloads.
        IndexDrawing_ShowButtonLook(drawing, view->large[i], &view->looks[i], 4 + i,
            static_cast<u32>(context->heapId));
    }
    for (u32 k = 0; k < 6; k++) {
        if (view->languages[k] != nullptr) {
            SpriteHandle_SetAnimation(view->languages[k],
                kLanguageBase[k] + (work->buttonStates[2 + k] == 1 ? 1 : 0));
        }
    }
    return 0;
}

// Mirrors the init: start the fade out, step it, release the contents, free the view. The
// sub-state is expected to be back at 0 when the exit begins.
s32 PanelDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexInfoPanelState *>(logic);
    auto *view = static_cast<PanelView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        IndexSelectionFrame_SetStill(drawing, 1);
        SetPanelObjMode(view, 1);
        IndexDrawing_StartTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1, 1, false,
            DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | kBackdrop, kAllBg | kBackdrop);
        context->subState = 1;
        return 0;
    case 1: {
        const bool done = IndexDrawing_StepTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1);
        if (done) {
            context->subState = 2;
        }
        return 0;
    }
    case 2: {
        const u32 heapId = static_cast<u32>(context->heapId);
        // A palette of 16 colours takes 32 bytes, so these two loads put back background palettes
        // 4 and 5.
        IndexDrawing_LoadPalette(drawing, 9, INDEX_PALETTE_SUB_BG, 4 * 32, 32, heapId);
        IndexDrawing_LoadPalette(drawing, 9, INDEX_PALETTE_SUB_BG, 5 * 32, 32, heapId);
        for (SpriteHandle **sprite : { &view->large[0], &view->large[1], &view->marks[0], &view->marks[1] }) {
            if (*sprite != nullptr) {
                SpriteHandle_Delete(*sprite);
                *sprite = nullptr;
            }
        }
        for (SpriteHandle *&sprite : view->languages) {
            if (sprite != nullptr) {
                SpriteHandle_Delete(sprite);
                sprite = nullptr;
            }
        }
        for (IndexTextSlot *&label : view->labels) {
            if (label != nullptr) {
                IndexTextSprites_Remove(drawing->textSprites, label);
                label = nullptr;
            }
        }
        // Unloaded only after the sprites that use the set have been deleted, and only if the load
        // had succeeded.
        if (view->largeLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, 5102, -1, 5100, 5101);
        }
        if (view->smallLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, 5099, -1, 5097, 5098);
        }
        IndexDrawing_ClearLayer(drawing, INDEX_LAYER_SUB_2);
        context->subState = 3;
        return 0;
    }
    default:
        // Freed last, since the step before still reads the sprite pointers and loaded flags from
        // it.
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

} // namespace

// Following the button order of the codes, 2, 3, 5, 4, 7, 1, the entries run 22 to 26 and then
// 125. Code 6 has no entry and raises the assertion like any other unknown code.
u32 IndexLanguage_NameEntry(u32 code)
{
    switch (code) {
    case 1:
        return 125;
    case 2:
        return 22;
    case 3:
        return 23;
    case 4:
        return 25;
    case 5:
        return 24;
    case 7:
        return 26;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

u32 IndexInfoPanel_ButtonLanguage(u32 button)
{
    return button < 6 ? kButtonLanguages[button] : INDEX_TEXT_OWN_LANGUAGE;
}

// Starts at button 1, because button 0 is worth showing only beside another language. Codes 5 and
// 1 recorded give bits 0, 2 and 5, a mask of 37; with none of the five recorded the mask is 0 and
// the whole row stays hidden.
u32 IndexInfoPanel_LanguageMask(const IndexShared *shared)
{
    u32 mask = 0;
    for (u32 k = 1; k < 6; k++) {
        if (IndexShared_HasLanguage(shared, kButtonLanguages[k])) {
            mask |= 1u | 1u << k;
        }
    }
    return mask;
}

// Needs the text tab's state to exist already, so logic module 2 must be created before this
// panel. On failure the module's fields are left untouched.
void IndexInfoPanel_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexInfoPanelState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 1);
    state->shared = IndexApp_GetShared(app);
    state->text = static_cast<IndexInfoState *>(IndexApp_GetLogicModule(app, 2)->logicData);
    state->languagePage = IndexApp_GetLogicModule(app, 4);
    state->tabBar = IndexApp_GetDisplayModule(app, 3);
    if (state->text == nullptr) {
        Heap_Free(state);
        return;
    }
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = PanelLogicInit;
    module->logicMain = PanelLogicMain;
    module->logicExit = PanelLogicExit;
    module->displayInit = PanelDisplayInit;
    module->displayMain = PanelDisplayMain;
    module->displayExit = PanelDisplayExit;
    module->requestRows = kPanelRows;
    module->requestRowCount = sizeof(kPanelRows) / sizeof(kPanelRows[0]);
}

// Frees the requests and the panel's own state. The drawing in the display data came from the app
// and is not freed here.
void IndexInfoPanel_Delete(IndexModule *module)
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
