// The size tab's height view (the silhouette beside the trainer's figure)
// and its touch screen, the size switch between the height and weight
// views.
#include "game/creature_index/size/index_size_pages.h"

#include "fx/fx.h"
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_text.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// In these two groups the plain numbers are archive members, message entries and plane masks. The
// Id constants are the names that loaded sprite resources are registered under, so loading, adding
// a sprite and unloading must use the same Id.
constexpr u32 kBackgroundChars = 33;
constexpr u32 kHeightMap = 74;
constexpr u32 kTitle = 43;
constexpr u32 kHeightLabel = 9;
constexpr u32 kTrainerHeightMale = 95;
constexpr u32 kTrainerHeightFemale = 96;
// Three colour numbers packed a byte apart: 2 in bits 16 and up, 1 in bits 8 to 15, 0 in the low
// byte.
constexpr u32 kTextColours = 2u << 16 | 1u << 8 | 0u;
constexpr s32 kFigureChars = 93, kFigurePalette = 14, kFigureCells = 91, kFigureAnims = 92;
constexpr s32 kFigureCharsId = 7093, kFigurePaletteId = 7014, kFigureCellsId = 7091, kFigureAnimsId = 7092;
constexpr u8 kDoubleSizeAffine = 2;
// The y of a figure whose offset is 0; FigureY adds the signed offset to it.
constexpr s32 kBaseY = 88;
constexpr u32 kFirstPlanes = 42;
constexpr u32 kSecondPlanes = 47;
constexpr u32 kSubFirstPlanes = 44;

constexpr u32 kSubChars = 34;
constexpr u32 kSwitchMap = 61;
constexpr s32 kButtonChars = 102, kButtonCells = 100, kButtonAnims = 101;
constexpr s32 kButtonCharsId = 9102, kButtonCellsId = 9100, kButtonAnimsId = 9101;
// The switch's own sprite set is loaded with -1 for its palette, yet its buttons and labels name
// this one. It must therefore be loaded before BuildSwitch runs.
constexpr s32 kTabPaletteId = 2111;
constexpr u32 kButtonTexts[2] = { 45, 46 };
constexpr s32 kButtonX[2] = { 68, 188 };
constexpr s32 kButtonY = 120;
// The two pairs are the vertical and then the horizontal bounds. The sprites sit at their middles:
// (64 + 176) / 2 = 120 is kButtonY, (8 + 128) / 2 = 68 and (128 + 248) / 2 = 188 are kButtonX.
// Moving a button means changing both tables.
constexpr u8 kButtonRects[2][4] = { { 64, 176, 8, 128 }, { 64, 176, 128, 248 } };
// The beds' palette rows, one a button.
constexpr u32 kBedRows[2] = { 4, 5 };

// Pairs a request bit with its handler. SwitchCallback and SwitchLogicMain raise button + 1, so
// button 0 raises 1 and button 1 raises 2, two separate bits in the request word.
const IndexRequestRow kSwitchRows[] = {
    { INDEX_SIZE_TO_HEIGHT, IndexRequest_InitToHeight },
    { INDEX_SIZE_TO_WEIGHT, IndexRequest_InitToWeight },
};

// Lets callers hand back a message that failed to load without testing it first.
void FreeText(String *text)
{
    if (text != nullptr) {
        String_Free(text);
    }
}

// A null string is skipped, so one failed message leaves a gap and the rest of the page still
// prints. NO_COPY leaves the pixels in the window's buffer; the caller must schedule the copy to
// VRAM.
void Print(Window *window, const String *text, u32 x, u32 y)
{
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    }
}

void PrintRightAligned(Window *window, const String *text, s32 right, u32 y)
{
    if (text == nullptr) {
        return;
    }
    // With right = 110, a string 40 pixels wide starts at x = 70. One wider than 110 would give a
    // negative x, which would turn huge as a u32, so it starts at 0 and runs past the right edge.
    const s32 x = right - Font_GetStringWidth(0, text, 0);
    Print(window, text, static_cast<u32>(x > 0 ? x : 0), y);
}

} // namespace

// Shared with the weight view: the title, the two labels, the names and
// the creature's and the trainer's measure.
void IndexSizePage_PrintTexts(IndexDrawing *drawing, const IndexShared *shared, u32 title, u32 label, u32 bank,
    u32 maleEntry, u32 femaleEntry, u32 heapId)
{
    Window *window = &drawing->textWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    String *text = IndexText_NewMessage(title, heapId);
    if (text != nullptr) {
        Print(window, text, Font_GetCenteredX(0, text, 0, 256), 24);
        FreeText(text);
    }
    // One string is printed twice, once under each figure, and freed after the second print.
    text = IndexText_NewMessage(label, heapId);
    Print(window, text, 32, 168);
    Print(window, text, 152, 168);
    FreeText(text);
    const s32 species = IndexShared_GetCurrentSpecies(shared);
    // A species of 0 or below falls back to entry 0 for both the name and the measure, so a
    // negative number never becomes a huge index.
    const u32 n = species > 0 ? static_cast<u32>(species) : 0;
    text = MessageLoader_GetSpeciesName(n, heapId);
    Print(window, text, 26, 152);
    FreeText(text);
    text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, n, heapId);
    PrintRightAligned(window, text, 110, 168);
    FreeText(text);
    // The name is borrowed from the shared data, so unlike the other strings here it must not be
    // freed.
    Print(window, IndexShared_GetTrainerName(shared), 146, 152);
    text = IndexText_NewMessage(IndexShared_GetTrainerGender(shared) != 0 ? femaleEntry : maleEntry, heapId);
    PrintRightAligned(window, text, 230, 168);
    FreeText(text);
    // One copy at the end sends all the texts printed above to VRAM together.
    Window_ScheduleCopyToVram(window);
}

// Wipes the window's pixels and the text layer's tilemap. The two parts are tested separately, so
// either one can be missing and the other is still cleared.
void IndexSizePage_ClearTexts(IndexDrawing *drawing)
{
    Window *window = &drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_FillColor(window, 0);
        Window_ScheduleCopyToVram(window);
    }
    if (drawing->layers != nullptr) {
        Bg_ClearTilemap(drawing->layers, INDEX_LAYER_MAIN_TEXT);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_TEXT);
    }
}

// Puts the shared tiles and the given view's map on the main background layer. The tilemap is
// changed in memory first and then scheduled for copying.
void IndexSizePage_LoadBackground(IndexDrawing *drawing, u32 map, u32 heapId)
{
    if (drawing->layers == nullptr) {
        return;
    }
    IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, heapId);
    IndexDrawing_PutTilemap(drawing, map, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, heapId);
    Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
}

// The stored scale is a divisor in 1/256 units, while the picture wants a multiplier in the same
// units, hence 256 * 256 / scale. A stored 256 gives 256, full size; 512 gives 128, half size; 128
// gives 512, double size.
s32 IndexHeightPage_CreatureScale(u32 scale)
{
    // A scale of 0 would divide by zero: full size instead.
    return scale == 0 ? 256 : static_cast<s32>(65536 / scale);
}

// The same inversion as for the creature, but in fixed point, where FX_ONE is full size: a stored
// 256 gives FX_ONE and 512 gives half of it. A scale of 0 would divide by zero, so it gives full
// size too.
s32 IndexHeightPage_TrainerScale(u32 scale)
{
    if (scale == 0) {
        return FX_ONE;
    }
    // The 64-bit constant makes the whole division 64-bit, so the unsigned scale is widened before
    // it divides.
    return static_cast<s32>((256ll * FX_ONE) / scale);
}

namespace {

// A figure's y from its 16-bit offset, held within the sprite's range.
s32 FigureY(u32 offset)
{
    // The low 16 bits are read as signed: 0xFFF0 is -16 and gives 88 - 16 = 72. The upper limit
    // matters because 32767 + 88 would no longer fit in 16 bits.
    return std::clamp(static_cast<s16>(offset) + kBaseY, -32768, 32767);
}

// ---- height view ----

void StartHeightFade(IndexDrawing *drawing, const IndexHeightState *state, IndexHeightView *view, bool entering)
{
    if (view->trainer != nullptr) {
        SpriteHandle_SetObjMode(view->trainer, 1);
    }
    IndexDrawing_StartTabFade(drawing, 0, IndexTabController_GetTabFade(state->tabController) == 1, 1, entering,
        kFirstPlanes, kSecondPlanes);
}

// Called once per display step until it returns true. It asks the tab controller the same question
// as StartHeightFade, so both describe the same kind of fade to the drawing.
bool StepHeightFade(IndexDrawing *drawing, const IndexHeightState *state, IndexHeightView *view)
{
    const bool done = IndexDrawing_StepTabFade(drawing, 0, IndexTabController_GetTabFade(state->tabController) == 1);
    if (done && view->trainer != nullptr) {
        SpriteHandle_SetObjMode(view->trainer, 0);
    }
    return done;
}

void BuildHeightView(IndexDrawing *drawing, const IndexHeightState *state, IndexHeightView *view, u32 heapId)
{
    IndexSizePage_LoadBackground(drawing, kHeightMap, heapId);
    IndexSizePage_PrintTexts(drawing, state->shared, kTitle, kHeightLabel, IndexData_GetBankB(),
        kTrainerHeightMale, kTrainerHeightFemale, heapId);
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    // With no species there are no figures, only the background and texts. The view's trainer and
    // loaded fields are then never written, so they must be zero from allocation for the fade and
    // teardown to skip them.
    if (species <= 0) {
        return;
    }
    const u32 s = static_cast<u32>(species);
    const IndexData *data = state->shared->data;
    const bool female = IndexShared_GetTrainerGender(state->shared) != 0;
    view->loaded = IndexDrawing_LoadSpriteSet(drawing, kFigureChars, kFigureCharsId, kFigurePalette,
                       kFigurePaletteId, 5, kFigureCells, kFigureCellsId, kFigureAnims, kFigureAnimsId,
                       SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    // If the sprite set fails to load, the trainer stays null and the page goes on with the
    // creature alone.
    if (view->loaded != 0) {
        view->trainer = IndexDrawing_AddSprite(drawing, kFigureCharsId, kFigurePaletteId, kFigureCellsId,
            kFigureAnimsId, 168, FigureY(IndexData_GetTrainerOffset(data, s)), female ? 6 : 5, 31,
            SPRITE_SCREEN_MAIN, 0);
        if (view->trainer != nullptr) {
            const float scale = static_cast<float>(IndexHeightPage_TrainerScale(IndexData_GetTrainerScale(data, s)))
                / FX_ONE;
            // Double-size mode gives the scaled sprite a drawing area twice as wide and high, so a
            // figure scaled above 1.0 is not cut off at its normal bounds.
            SpriteHandle_SetAffineMode(view->trainer, kDoubleSizeAffine);
            SpriteHandle_SetAffineScale(view->trainer, scale, scale);
        }
    }
    const s32 y = FigureY(IndexData_GetCreatureOffset(data, s));
    // The creature must be put in the slot before it can be fetched below for its fade and scale.
    IndexDrawing_ShowFirstForm(drawing, state->shared, s, 2, 88, y);
    IndexDrawing_ShowCreatureSlot(drawing, 0, 1);
    if (CreatureSprite *picture = IndexDrawing_GetCreature(drawing, 0)) {
        // Held at 15/16 toward black: a silhouette.
        CreatureSprite_StartFade(picture, 15, 15, 0, 0);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_Y, y);
        const s32 scale = IndexHeightPage_CreatureScale(IndexData_GetCreatureScale(data, s));
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_SCALE_X, scale);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_SCALE_Y, scale);
    }
}

// Undoes BuildHeightView, and copes with a view that was only partly built because each resource
// is tested first.
void TearDownHeightView(IndexDrawing *drawing, IndexHeightView *view)
{
    // The sprite goes before the set it draws from is unloaded.
    if (view->trainer != nullptr) {
        SpriteHandle_Delete(view->trainer);
        view->trainer = nullptr;
    }
    if (view->loaded != 0) {
        IndexDrawing_UnloadSpriteSet(drawing, kFigureCharsId, kFigurePaletteId, kFigureCellsId, kFigureAnimsId);
        view->loaded = 0;
    }
    IndexSizePage_ClearTexts(drawing);
    // The picture slot belongs to the drawing and outlives this view. The fade and scale are
    // reset, 256 being full size, so that its next user does not inherit a shrunken silhouette.
    if (CreatureSprite *picture = IndexDrawing_GetCreature(drawing, 0)) {
        CreatureSprite_StopFade(picture);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_SCALE_X, 256);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_SCALE_Y, 256);
    }
    IndexDrawing_ShowCreatureSlot(drawing, 0, 0);
}

// There is nothing to prepare or release on the logic side, so this reports done at once.
// IndexHeightPage_New installs it as the exit step too.
s32 HeightLogicInit(IndexLogicContext *, void *)
{
    return 1;
}

// The view takes no input of its own; it stays until its end is requested.
s32 HeightLogicMain(IndexLogicContext *context, void *)
{
    return context->endRequested != 0 ? 1 : 0;
}

// Runs one sub-state a call and returns 0 until finished: allocate, build and start the fade, step
// the fade, done. The view is kept in context->work between calls.
s32 HeightDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexHeightState *>(logic);
    auto *view = static_cast<IndexHeightView *>(context->work);
    switch (context->subState) {
    case 0:
        view = IndexModule_New<IndexHeightView>(static_cast<u32>(context->heapId));
        if (view == nullptr) {
            // Reports done with context->work still null, a case HeightDisplayExit accepts.
            return 1;
        }
        context->work = view;
        context->subState = 1;
        return 0;
    case 1:
        BuildHeightView(drawing, state, view, static_cast<u32>(context->heapId));
        StartHeightFade(drawing, state, view, true);
        context->subState = 2;
        return 0;
    case 2:
        if (StepHeightFade(drawing, state, view)) {
            context->subState = 3;
        }
        return 0;
    default:
        return 1;
    }
}

s32 HeightDisplayMain(void *, IndexDisplayContext *, void *, IndexLogicContext *)
{
    return 0;
}

// Mirrors the init: fade out, tear down, free, one sub-state a call. It expects subState to be
// back at 0 when the exit begins.
s32 HeightDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexHeightState *>(logic);
    auto *view = static_cast<IndexHeightView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        StartHeightFade(drawing, state, view, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepHeightFade(drawing, state, view)) {
            if (view->trainer != nullptr) {
                // StepHeightFade has just set the trainer to mode 0, but the sprite lives until
                // the next call. Mode 1 keeps it blended in between; otherwise it could reappear
                // solid after fading out.
                SpriteHandle_SetObjMode(view->trainer, 1);
            }
            context->subState = 2;
        }
        return 0;
    case 2:
        TearDownHeightView(drawing, view);
        context->subState = 3;
        return 0;
    default:
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

// ---- size switch ----

struct SwitchView {
    SpriteHandle *buttons[2];
    IndexTextSlot *labels[2];
    s32 loaded;
    // The look last shown for each button, handed by address to IndexDrawing_ShowButtonLook; -1
    // stands for none yet.
    s32 shownLook[2];
};

// Receives touch events for the two buttons. The event is stored before the early returns, so a
// press on the button already selected still animates, while a press on the other also selects it
// and raises its request.
void SwitchCallback(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexSizeSwitchLink *>(data);
    if (button >= 2) {
        return;
    }
    link->work->buttonState[button] = static_cast<s32>(event);
    if (event != TOUCH_BUTTON_HELD) {
        return;
    }
    IndexSizeSwitchState *state = link->state;
    // A touch also brings the key focus to this switch, so a following A press acts here.
    IndexTabBar_SetKeyFocus(state->tabBar, 1);
    // The view shown only changes the button's look.
    if (state->selectedView == static_cast<s32>(button)) {
        return;
    }
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    state->selectedView = static_cast<s32>(button);
    *state->requestWord |= button + 1;
}

// Feeds touches through to SwitchCallback, then settles the selected button's look: it counts as
// RELEASED except in a step where it is HELD.
void UpdateButtons(IndexSizeSwitchState *state, IndexSizeSwitchWork *work)
{
    if (work->buttons != nullptr) {
        TouchButtons_Update(work->buttons);
    }
    // Read after the update, since SwitchCallback may just have changed it. Touching button 1
    // while 0 is selected makes this 1, and its HELD state is left alone for this step.
    const s32 selected = state->selectedView;
    if (selected >= 0 && selected < 2 && work->buttonState[selected] != TOUCH_BUTTON_HELD) {
        work->buttonState[selected] = TOUCH_BUTTON_RELEASED;
    }
}

s32 SwitchLogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexSizeSwitchState *>(data);
    auto *work = IndexModule_New<IndexSizeSwitchWork>(static_cast<u32>(context->heapId));
    if (work == nullptr) {
        // Reports done without work; SwitchLogicMain and SwitchDisplayMain both test for that and
        // do nothing.
        return 1;
    }
    context->work = work;
    for (u32 i = 0; i < 2; i++) {
        work->buttonState[i] = INDEX_BUTTON_NO_EVENT;
        IndexTouchRect_Init(&work->shapes[i], kButtonRects[i][0], kButtonRects[i][1], kButtonRects[i][2],
            kButtonRects[i][3]);
    }
    // The switch starts on button 0, the height view, whatever was selected before.
    state->selectedView = 0;
    // The link is passed by address as the callback's data, so it is stored in the work, which
    // lives as long as the buttons, and not in a local.
    work->link = { state, work };
    work->buttons = TouchButtons_New(work->shapes, 2, SwitchCallback, &work->link,
        static_cast<u32>(context->heapId));
    // Gives the selected button its RELEASED look before the first main step.
    UpdateButtons(state, work);
    return 1;
}

s32 SwitchLogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexSizeSwitchState *>(data);
    auto *work = static_cast<IndexSizeSwitchWork *>(context->work);
    // Tested before the busy and input checks, so a switch in progress or a locked tab bar cannot
    // hold up the end.
    if (context->endRequested != 0) {
        return 1;
    }
    if (work == nullptr || context->switchBusy != 0 || IndexTabBar_IsInputEnabled(state->tabBar) != 1) {
        return 0;
    }
    // Both buttons start each step as SLID_OUT, and a state lasts only if a key or touch sets it
    // again below. This must come before the key test, or it would erase the HELD set there.
    work->buttonState[0] = work->buttonState[1] = TOUCH_BUTTON_SLID_OUT;
    if (IndexTabBar_GetKeyFocus(state->tabBar) == 1 && IndexShared_GetInputMode(state->shared) == INDEX_INPUT_KEYS
        && (Input_NewKeys() & INPUT_KEY_A) != 0) {
        // A always takes the other view.
        const s32 other = state->selectedView == 1 ? 0 : 1;
        // With view 0 shown, A selects 1 and raises 1 + 1 = 2, the same bit a touch on button 1
        // raises.
        state->selectedView = other;
        *state->requestWord |= static_cast<u32>(other + 1);
        // HELD gives the key press the same look as a touch; UpdateButtons leaves it in place
        // because this button is now the selected one.
        work->buttonState[other] = TOUCH_BUTTON_HELD;
        Sound_PlayEffect(INDEX_SOUND_ACTION);
    }
    UpdateButtons(state, work);
    return 0;
}

s32 SwitchLogicExit(IndexLogicContext *context, void *)
{
    // The member pointer tells the shared exit helper where this work type keeps its touch
    // buttons.
    return IndexModule_ExitWithButtons(context, &IndexSizeSwitchWork::buttons);
}

// Sets the mode on buttons and labels together so they blend alike. Entries are null when the
// sprite set did not load.
void SetSwitchObjMode(SwitchView *view, s32 mode)
{
    for (u32 i = 0; i < 2; i++) {
        if (view->buttons[i] != nullptr) {
            SpriteHandle_SetObjMode(view->buttons[i], mode);
        }
        if (view->labels[i] != nullptr) {
            TextSprite_SetObjMode(view->labels[i]->sprite, mode);
        }
    }
}

void BuildSwitch(IndexDrawing *drawing, SwitchView *view, u32 heapId)
{
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kSubChars, INDEX_LAYER_SUB_2, 0, 0, 1, heapId);
        IndexDrawing_PutTilemap(drawing, kSwitchMap, INDEX_LAYER_SUB_2, 0, 0, heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
    }
    // The -1 values stand in for a palette, as the buttons use the tab palette; the unload in
    // SwitchDisplayExit passes -1 as well.
    view->loaded = IndexDrawing_LoadSpriteSet(drawing, kButtonChars, kButtonCharsId, -1, -1, 0, kButtonCells,
                       kButtonCellsId, kButtonAnims, kButtonAnimsId, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    for (u32 i = 0; i < 2 && view->loaded != 0; i++) {
        view->buttons[i] = IndexDrawing_AddSprite(drawing, kButtonCharsId, kTabPaletteId, kButtonCellsId,
            kButtonAnimsId, kButtonX[i], kButtonY, 1, 31, SPRITE_SCREEN_SUB, 0);
        // The label is built from the button's sprite, so the button has to be added first.
        view->labels[i] = IndexDrawing_AddButtonLabel(drawing, view->buttons[i], kButtonTexts[i], 12,
            kTabPaletteId, heapId);
    }
    view->shownLook[0] = view->shownLook[1] = -1;
}

void StartSwitchFade(IndexDrawing *drawing, IndexSizeSwitchState *state, SwitchView *view, bool entering)
{
    SetSwitchObjMode(view, 1);
    IndexDrawing_StartTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1, 1, entering, kSubFirstPlanes,
        kSecondPlanes);
}

// Unlike StepHeightFade, this leaves the sprite mode alone. The init sets mode 0 itself when done,
// and on exit the buttons stay blended until they are removed.
bool StepSwitchFade(IndexDrawing *drawing, IndexSizeSwitchState *state)
{
    return IndexDrawing_StepTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1);
}

// Follows the same sub-states as HeightDisplayInit, one a call: allocate, build and start the
// fade, step it, finish.
s32 SwitchDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexSizeSwitchState *>(logic);
    auto *view = static_cast<SwitchView *>(context->work);
    switch (context->subState) {
    case 0:
        view = IndexModule_New<SwitchView>(static_cast<u32>(context->heapId));
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        context->subState = 1;
        return 0;
    case 1:
        BuildSwitch(drawing, view, static_cast<u32>(context->heapId));
        StartSwitchFade(drawing, state, view, true);
        context->subState = 2;
        return 0;
    case 2:
        if (StepSwitchFade(drawing, state)) {
            SetSwitchObjMode(view, 0);
            context->subState = 3;
        }
        return 0;
    default:
        // The selection frame is let go only after the fade has ended; SwitchDisplayExit holds it
        // still again before fading out.
        IndexSelectionFrame_SetStill(drawing, 0);
        return 1;
    }
}

// Turns the logic side's button states into sprites each step. It waits until both sides have
// their work and the tab bar accepts input.
s32 SwitchDisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexSizeSwitchState *>(logic);
    auto *view = static_cast<SwitchView *>(context->work);
    auto *work = static_cast<IndexSizeSwitchWork *>(logicContext->work);
    if (view == nullptr || work == nullptr || IndexTabBar_IsInputEnabled(state->tabBar) != 1) {
        return 0;
    }
    for (u32 i = 0; i < 2; i++) {
        if (view->buttons[i] == nullptr) {
            continue;
        }
        // The button moves to its new animation first, so the label's offset and palette then
        // follow the current press state.
        IndexButton_AnimateSprite(view->buttons[i], static_cast<u32>(work->buttonState[i]));
        if (view->labels[i] != nullptr) {
            IndexButton_FollowPressWithPalette(view->buttons[i], view->labels[i]->sprite, -8, 4, 1);
        }
        IndexDrawing_ShowButtonLook(drawing, view->buttons[i], &view->shownLook[i], kBedRows[i],
            static_cast<u32>(context->heapId));
    }
    if (IndexTabBar_GetKeyFocus(state->tabBar) == 1) {
        // The frame marks the button A would choose.
        IndexDrawing_MoveFrame(drawing, state->selectedView == 0 ? kButtonX[1] : kButtonX[0], kButtonY, 104, 96);
    }
    return 0;
}

// Fades out, removes the graphics and frees the view over successive calls, returning 1 only at
// the end or when there is no view.
s32 SwitchDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexSizeSwitchState *>(logic);
    auto *view = static_cast<SwitchView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    const u32 heapId = static_cast<u32>(context->heapId);
    switch (context->subState) {
    case 0:
        IndexSelectionFrame_SetStill(drawing, 1);
        StartSwitchFade(drawing, state, view, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepSwitchFade(drawing, state)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        // Buttons and labels are removed before their sprite set is unloaded. The loop also runs
        // when the set never loaded, with null entries.
        for (u32 i = 0; i < 2; i++) {
            IndexDrawing_RemoveButton(drawing, &view->buttons[i], &view->labels[i], kBedRows[i], heapId);
        }
        if (view->loaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, kButtonCharsId, -1, kButtonCellsId, kButtonAnimsId);
        }
        IndexDrawing_ClearLayer(drawing, INDEX_LAYER_SUB_2);
        context->subState = 3;
        return 0;
    default:
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

// Shared by both delete functions. It frees the state made by the matching New function; clearing
// the pointer keeps a second call from freeing it twice.
void FreeLogicData(IndexModule *module)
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

} // namespace

// Fills in the module's data and step functions. If the state cannot be allocated, the module is
// left as it was passed in.
void IndexHeightPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexHeightState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 0);
    state->shared = IndexApp_GetShared(app);
    state->tabController = IndexApp_GetLogicModule(app, 5);
    module->logicData = state;
    // The drawing is borrowed from the app, which is why deleting the page frees logicData and not
    // this.
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = HeightLogicInit;
    module->logicMain = HeightLogicMain;
    // The init function doubles as the exit, since both merely report done.
    module->logicExit = HeightLogicInit;
    module->displayInit = HeightDisplayInit;
    module->displayMain = HeightDisplayMain;
    module->displayExit = HeightDisplayExit;
}

void IndexHeightPage_Delete(IndexModule *module)
{
    FreeLogicData(module);
}

// Set up like the height page, but with request word 1, the tab bar in place of the tab
// controller, and a table of requests.
void IndexSizeSwitch_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexSizeSwitchState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 1);
    state->shared = IndexApp_GetShared(app);
    state->tabBar = IndexApp_GetDisplayModule(app, 3);
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = SwitchLogicInit;
    module->logicMain = SwitchLogicMain;
    module->logicExit = SwitchLogicExit;
    module->displayInit = SwitchDisplayInit;
    module->displayMain = SwitchDisplayMain;
    module->displayExit = SwitchDisplayExit;
    // The table is a constant with static storage, so the module can keep pointing at it; the
    // count is worked out from the array and follows when a row is added.
    module->requestRows = kSwitchRows;
    module->requestRowCount = sizeof(kSwitchRows) / sizeof(kSwitchRows[0]);
}

void IndexSizeSwitch_Delete(IndexModule *module)
{
    FreeLogicData(module);
}
