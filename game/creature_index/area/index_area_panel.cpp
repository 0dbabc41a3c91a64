// The area map's touch screen: a knob on an arc choosing the time, the
// panel's palette stepping to the time's colours over three frames.
#include "game/creature_index/index_app.h"
#include "game/creature_index/area/index_area.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

// Lets the player choose one of three times by dragging a knob or pressing left and right. The
// logic callbacks keep the knob in the logic context's work and write the chosen time to the area
// page; the display callbacks read the time back from the page to place the sprite and step the
// palette. DisplayInit and DisplayExit advance by subState, returning 0 between stages and 1 when
// done. IndexAreaPanel_New has to come first, since it allocates the state the callbacks share and
// installs them.
constexpr u32 kSubChars = 34;
constexpr u32 kPanelScreen = 69;
constexpr u32 kKnobChars = 105, kKnobCells = 103, kKnobAnims = 104;
constexpr s32 kKnobCharsId = 6105, kKnobCellsId = 6103, kKnobAnimsId = 6104;
constexpr s32 kTabBarPaletteId = 2111;
constexpr u32 kFirstPaletteFile = 15;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kPanelPaletteOffset = 64;
constexpr u32 kBackdrop = 0x20;
constexpr u32 kAllBg = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
constexpr u8 kKnobRadius = 32;

struct Rest {
    s32 x;
    s32 y;
};
// Each rest x lies in the band IndexAreaPanel_TimeAt gives its time: 32 / 85 is 0, 128 / 85 is 1,
// 224 / 85 is 2. Keep the two in step, or a knob placed by the keys would change the time as soon
// as it is touched.
constexpr Rest kRest[INDEX_AREA_TIMES] = { { 32, 128 }, { 128, 96 }, { 224, 128 } };

s32 ClampTime(s32 time)
{
    return time < 0 ? 0 : time > 2 ? 2 : time;
}

// The shape's coordinates are bytes, so a position outside 0-255 is pinned to the edge instead of
// wrapping to the other side.
void PlaceShape(IndexAreaKnob *knob)
{
    knob->shape.circle.kind = TOUCH_SHAPE_CIRCLE;
    knob->shape.circle.x = static_cast<u8>(knob->x < 0 ? 0 : knob->x > 255 ? 255 : knob->x);
    knob->shape.circle.y = static_cast<u8>(knob->y < 0 ? 0 : knob->y > 255 ? 255 : knob->y);
    knob->shape.circle.radius = kKnobRadius;
}

// Only a press matters here; Drag itself notices when the touch ends. The offset is kept so that
// the knob does not jump to the touch: grabbed at x 135 with the knob at 128, grabDx is 7, and a
// touch at 150 then puts the knob at 143.
void KnobTouched(u32, u32 event, void *data)
{
    auto *link = static_cast<IndexAreaKnobLink *>(data);
    if (event != TOUCH_BUTTON_PRESSED) {
        return;
    }
    IndexTabBar_SetKeyFocus(link->state->tabBar, 1);
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    link->work->dragging = 1;
    u32 x = 0, y = 0;
    Touch_GetHeldPosition(&x, &y);
    link->work->grabDx = static_cast<s32>(x) - link->work->x;
    link->work->grabDy = static_cast<s32>(y) - link->work->y;
}

s32 LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexAreaPanelState *>(data);
    auto *knob = IndexModule_New<IndexAreaKnob>(static_cast<u32>(context->heapId));
    if (knob == nullptr) {
        return 1;
    }
    context->work = knob;
    IndexAreaPanel_RestPosition(IndexAreaPage_GetTime(state->areaPage), &knob->x, &knob->y);
    // The shape is filled before the button set is made from it. The set receives pointers into
    // the knob block, so LogicExit frees the set first.
    PlaceShape(knob);
    knob->link = { state, knob };
    knob->button = TouchButtons_New(&knob->shape, 1, KnobTouched, &knob->link, static_cast<u32>(context->heapId));
    return 1;
}

// When the touch has ended, the knob stays where it was left and does not return to a rest
// position. Otherwise x is held to 24-246, y to a band between 64 and the arc, and the time
// follows from x alone.
void Drag(IndexAreaPanelState *state, IndexAreaKnob *knob)
{
    u32 tx = 0, ty = 0;
    if (Touch_GetHeldPosition(&tx, &ty) == 0) {
        knob->dragging = 0;
        return;
    }
    s32 x = static_cast<s32>(tx) - knob->grabDx;
    s32 y = static_cast<s32>(ty) - knob->grabDy;
    x = x <= 23 ? 24 : x > 246 ? 246 : x;
    if (y <= 63) {
        y = 64;
    }
    // The lower limit bends with x: 180 at the sides, where the arc adds 48, and about 132 at x
    // 128. It is at least 132, so it cannot cross the upper limit of 64.
    const s32 lowest = 132 + IndexAreaPanel_Arc(x);
    if (y > lowest) {
        y = lowest;
    }
    knob->x = x;
    knob->y = y;
    IndexAreaPage_SetTime(state->areaPage, IndexAreaPanel_TimeAt(x));
}

// Left wins if both keys are new in one frame. At either end the time stays the same, but the knob
// still goes to its rest position, which matters after a drag that left it elsewhere.
void Keys(IndexAreaPanelState *state, IndexAreaKnob *knob)
{
    if (Touch_IsHeld() != 0 || IndexTabBar_GetKeyFocus(state->tabBar) != 1
        || IndexShared_GetInputMode(state->shared) != INDEX_INPUT_KEYS) {
        return;
    }
    const u32 pressed = Input_NewKeys();
    s32 time = IndexAreaPage_GetTime(state->areaPage);
    if ((pressed & INPUT_KEY_LEFT) != 0) {
        time = time > 0 ? time - 1 : 0;
    } else if ((pressed & INPUT_KEY_RIGHT) != 0) {
        time = time < 2 ? time + 1 : 2;
    } else {
        return;
    }
    IndexAreaPage_SetTime(state->areaPage, time);
    IndexAreaPanel_RestPosition(time, &knob->x, &knob->y);
    knob->keyMoved = 1;
}

s32 LogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexAreaPanelState *>(data);
    auto *knob = static_cast<IndexAreaKnob *>(context->work);
    if (context->endRequested != 0) {
        return 1;
    }
    if (knob == nullptr || context->switchBusy != 0 || IndexTabBar_IsInputEnabled(state->tabBar) != 1) {
        return 0;
    }
    // The touch update comes first because KnobTouched may set dragging, which sends this same
    // pass into Drag rather than Keys.
    if (knob->button != nullptr) {
        TouchButtons_Update(knob->button);
    }
    // Cleared before Keys runs, so that Follow sets the selection frame for a new key step and
    // merely moves it otherwise.
    knob->keyMoved = 0;
    if (knob->dragging != 0) {
        Drag(state, knob);
    } else {
        Keys(state, knob);
    }
    PlaceShape(knob);
    return 0;
}

s32 LogicExit(IndexLogicContext *context, void *)
{
    auto *knob = static_cast<IndexAreaKnob *>(context->work);
    if (knob != nullptr) {
        if (knob->button != nullptr) {
            TouchButtons_Free(knob->button);
        }
        Heap_Free(knob);
        context->work = nullptr;
    }
    return 1;
}

// ---- display ----

const u16 *PaletteOf(IndexAreaPanelView *view, IndexDrawing *drawing, s32 time, u32 heapId)
{
    // One palette file is kept at a time. Asking for the same time again returns the stored
    // colours without loading, even when they are null because the file was too short; another
    // time frees the old file first.
    if (view->paletteFile != nullptr && view->paletteFileTime == time) {
        return view->colours;
    }
    if (view->paletteFile != nullptr) {
        Heap_Free(view->paletteFile);
        view->paletteFile = nullptr;
    }
    view->colours = nullptr;
    view->paletteFileTime = time;
    const u32 member = kFirstPaletteFile + static_cast<u32>(time);
    ArchiveHandle *archive = IndexDrawing_GetArchive(drawing);
    if (archive == nullptr || !IndexDrawing_HasMember(drawing, member)) {
        return nullptr;
    }
    PaletteBlock *block = nullptr;
    view->paletteFile = Graphics_GetPaletteDataFromOpenArchive(archive, member, &block, heapId);
    // A file shorter than its three palettes sends nothing.
    if (view->paletteFile != nullptr && block != nullptr && block->colors != nullptr
        && block->size >= 3 * kPaletteBytes) {
        view->colours = block->colors;
    }
    return view->colours;
}

// The pointer counts 16-bit colours, so palette 2 starts at entry 32, which is byte 64 of the
// file's colours. Without colours nothing is sent, but PaletteStep still moves on.
void Send(IndexAreaPanelView *view, IndexDrawing *drawing, s32 time, u32 palette, u32 heapId)
{
    const u16 *colours = PaletteOf(view, drawing, time, heapId);
    if (colours != nullptr) {
        VramTransfer_Request(VRAM_TRANSFER_SUB_BG_PALETTE, kPanelPaletteOffset, colours + palette * 16,
            kPaletteBytes);
    }
}

// One frame of the three-frame change from the from time to the time.
void PaletteStep(IndexAreaPanelView *view, IndexDrawing *drawing, s32 time, u32 heapId)
{
    // Tested on every call, so a time that changes midway restarts at step 1 and drops the steps
    // that were left.
    if (time != view->toTime) {
        // A new change starts from the previous target.
        view->fromTime = view->toTime;
        view->toTime = time;
        view->paletteStep = 1;
    }
    const s32 t0 = view->fromTime;
    const s32 t1 = view->toTime;
    // Palette 0 of a file is the settled look, 1 is used towards an earlier time and 2 towards a
    // later one. From 0 to 2 this sends file 15 palette 2, file 17 palette 1, then file 17 palette
    // 0. With equal times, as when the panel opens at 0, steps 1 and 2 both send palette 2. Step 0
    // is idle.
    switch (view->paletteStep) {
    case 1:
        Send(view, drawing, t0, t1 < t0 ? 1 : 2, heapId);
        view->paletteStep = 2;
        break;
    case 2:
        Send(view, drawing, t1, t0 < t1 ? 1 : 2, heapId);
        view->paletteStep = 3;
        break;
    case 3:
        Send(view, drawing, t1, 0, heapId);
        view->fromTime = t1;
        view->paletteStep = 0;
        break;
    default:
        break;
    }
}

// The animation comes from the page's time and not from the knob's x, so the sprite shows the time
// the page holds.
void Follow(IndexAreaPanelView *view, IndexDrawing *drawing, const IndexAreaPanelState *state,
    const IndexAreaKnob *knob)
{
    if (knob == nullptr) {
        return;
    }
    if (view->knob != nullptr) {
        IndexDrawing_SetSubPosition(view->knob, knob->x, knob->y);
        SpriteHandle_SetAnimationIfChanged(view->knob,
            static_cast<u32>(ClampTime(IndexAreaPage_GetTime(state->areaPage))));
    }
    if (IndexTabBar_GetKeyFocus(state->tabBar) == 1) {
        if (knob->keyMoved == 1) {
            IndexDrawing_SetFrame(drawing, knob->x, knob->y, 32, 32);
        } else {
            IndexDrawing_MoveFrame(drawing, knob->x, knob->y, 32, 32);
        }
    }
}

bool FadeDone(IndexDrawing *drawing, const IndexAreaPanelState *state)
{
    return IndexDrawing_StepTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1);
}

s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexAreaPanelState *>(logic);
    auto *view = static_cast<IndexAreaPanelView *>(context->work);
    auto *knob = static_cast<IndexAreaKnob *>(logicContext->work);
    const u32 heapId = static_cast<u32>(context->heapId);
    const s32 time = ClampTime(IndexAreaPage_GetTime(state->areaPage));
    if (context->subState != 0 && view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        view = IndexModule_New<IndexAreaPanelView>(heapId);
        if (view == nullptr) {
            return 1;
        }
        view->paletteFileTime = -1;
        // Opening always runs a change from morning to the time.
        view->toTime = time;
        // toTime already equals the time, so PaletteStep would see no change; setting the step
        // here starts one anyway.
        view->paletteStep = 1;
        context->work = view;
        context->subState = 1;
        return 0;
    case 1:
        if (drawing->layers != nullptr) {
            IndexDrawing_LoadBgTiles(drawing, kSubChars, INDEX_LAYER_SUB_2, 0, 0, 1, heapId);
            IndexDrawing_PutTilemap(drawing, kPanelScreen, INDEX_LAYER_SUB_2, 0, 0, heapId);
            Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
        }
        view->loaded = IndexDrawing_LoadSpriteSet(drawing, kKnobChars, kKnobCharsId, -1, -1, 0, kKnobCells,
                           kKnobCellsId, kKnobAnims, kKnobAnimsId, SPRITE_SCREEN_SUB)
            ? 1
            : 0;
        if (view->loaded != 0) {
            view->knob = IndexDrawing_AddSprite(drawing, kKnobCharsId, kTabBarPaletteId, kKnobCellsId, kKnobAnimsId,
                knob != nullptr ? knob->x : 0, knob != nullptr ? knob->y : 0, 0, 31, SPRITE_SCREEN_SUB, 0);
        }
        Follow(view, drawing, state, knob);
        PaletteStep(view, drawing, time, heapId);
        if (view->knob != nullptr) {
            // Object mode 1 is held for the length of the fade, and stage 2 sets it back to 0.
            SpriteHandle_SetObjMode(view->knob, 1);
        }
        IndexDrawing_StartTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1, 1, true,
            DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | kBackdrop, kAllBg | kBackdrop);
        context->subState = 2;
        return 0;
    case 2:
        PaletteStep(view, drawing, time, heapId);
        if (FadeDone(drawing, state)) {
            if (view->knob != nullptr) {
                SpriteHandle_SetObjMode(view->knob, 0);
            }
            context->subState = 3;
        }
        return 0;
    default:
        PaletteStep(view, drawing, time, heapId);
        IndexSelectionFrame_SetStill(drawing, 0);
        return 1;
    }
}

s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexAreaPanelState *>(logic);
    auto *view = static_cast<IndexAreaPanelView *>(context->work);
    if (view == nullptr) {
        return 0;
    }
    Follow(view, drawing, state, static_cast<IndexAreaKnob *>(logicContext->work));
    PaletteStep(view, drawing, ClampTime(IndexAreaPage_GetTime(state->areaPage)), static_cast<u32>(context->heapId));
    return 0;
}

// Expects subState to be 0 again, although DisplayInit leaves it at 3: starting at 3 would free
// the view while its sprite and resources are still in place.
s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *drawing = static_cast<IndexDrawing *>(display);
    auto *state = static_cast<IndexAreaPanelState *>(logic);
    auto *view = static_cast<IndexAreaPanelView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        IndexSelectionFrame_SetStill(drawing, 1);
        if (view->knob != nullptr) {
            SpriteHandle_SetObjMode(view->knob, 1);
        }
        IndexDrawing_StartTabFade(drawing, 1, IndexTabBar_IsRunning(state->tabBar) == 1, 1, false,
            DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | kBackdrop, kAllBg | kBackdrop);
        context->subState = 1;
        return 0;
    case 1:
        if (FadeDone(drawing, state)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        // The sprite goes before the set it draws from is unloaded.
        if (view->knob != nullptr) {
            SpriteHandle_Delete(view->knob);
            view->knob = nullptr;
        }
        if (view->loaded != 0) {
            IndexDrawing_UnloadSpriteSet(drawing, kKnobCharsId, -1, kKnobCellsId, kKnobAnimsId);
        }
        // The next panel draws on a clear layer.
        IndexDrawing_ClearLayer(drawing, INDEX_LAYER_SUB_2);
        context->subState = 3;
        return 0;
    case 3:
        if (view->paletteFile != nullptr) {
            Heap_Free(view->paletteFile);
        }
        Heap_Free(view);
        // With work cleared, the next call returns 1 at the null check above.
        context->work = nullptr;
        context->subState = 4;
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Maps x 40-216 onto half a turn, 0-32767, and takes 48 times the sine from 48. At x 40 the sine
// is 0 and the result 48; at 84 it is about 0.707, giving 48 - 33 = 15; at 128 it is about 1,
// giving about 0. Outside that range the result is 48 as at the ends, so the limit has no jump.
s32 IndexAreaPanel_Arc(s32 x)
{
    if (x < 40 || x > 216) {
        return 48;
    }
    const u16 angle = static_cast<u16>((x - 40) * 32767 / 176);
    return 48 - (FX_Mul(FX_SinAngle(angle), 48 * FX_ONE) >> 12);
}

void IndexAreaPanel_RestPosition(s32 time, s32 *x, s32 *y)
{
    const Rest &rest = kRest[ClampTime(time)];
    *x = rest.x;
    *y = rest.y;
}

// Each time covers 85 pixels: 0-84 gives 0, 85-169 gives 1, 170 and above gives 2. The clamp is
// needed at x 255, where the quotient is 3.
s32 IndexAreaPanel_TimeAt(s32 x)
{
    const s32 time = x / 85;
    return time < 0 ? 0 : time > 2 ? 2 : time;
}

// If the allocation fails, the module gets neither callbacks nor data. The state belongs to the
// module; displayData is the app's drawing, which IndexAreaPanel_Delete leaves alone.
void IndexAreaPanel_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = static_cast<IndexAreaPanelState *>(Heap_AllocFromHead(heapId, sizeof(IndexAreaPanelState)));
    if (state == nullptr) {
        Debug_AssertFailed();
        return;
    }
    state->areaPage = IndexApp_GetLogicModule(app, 6);
    state->shared = IndexApp_GetShared(app);
    state->tabBar = IndexApp_GetDisplayModule(app, 3);
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
}

// Call this only after DisplayExit has finished, because its fade still reads the tab bar from the
// state.
void IndexAreaPanel_Delete(IndexModule *module)
{
    if (module != nullptr && module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
}
