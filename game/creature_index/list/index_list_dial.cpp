// The list page's touch panel: the wheel, three page buttons, the two
// jump buttons and the leave bar. It works only through the list page's
// state: it raises the page's action flags, drives its row steps while the
// page is idle, and for a jump restarts the page.
#include "game/creature_index/list/index_list_page.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/index_text.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "game/system/text/text_sprite.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The order is shared with kShapes and with the page's buttonStates. The sprites follow it only up
// to kLastButton: sprite 5 lies in the bar's area, while button 5 is the wheel.
enum Button : u32 {
    kSearchButton = 0,
    kModeButton = 1,
    kEntryButton = 2,
    kFirstButton = 3,
    kLastButton = 4,
    kWheel = 5,
    kBar = 6,
    kButtonCount = 7,
};

// The wheel's centre on the touch screen. It has to agree with the circle in kShapes and with the
// background offset and centre set in BuildScreen, or drags would be measured around a point other
// than the one the wheel turns on.
constexpr s32 kWheelX = 248;
constexpr s32 kWheelY = 104;
// A factor in 20.12, about 0.3: the share of the drag speed that the drawn wheel follows at rest.
constexpr s32 kRestFactor = 1229;
// At this speed or below the wheel no longer starts new rows; it is also the speed at which a row
// already begun is finished.
constexpr s32 kCoastLimit = 33;
constexpr s32 kWheelRadius = 524;
// The turn for one row moved by key, about 25 degrees where 65536 is a full turn.
constexpr s32 kRowAngle = 4551;

enum Member : u32 {
    kPanelPalettes = 0,
    kSearchPalette = 1,
    kNationalPalette = 25,
    kPanelChars = 29,
    kPanelMap = 41,
    kWheelChars = 27,
    kWheelMap = 37,
    kButtonChars = 84,
    kButtonPalette = 3,
    kButtonCells = 82,
    kButtonAnims = 83,
};

constexpr s32 kCharsId = 1084;
constexpr s32 kPaletteId = 1003;
constexpr s32 kCellsId = 1082;
constexpr s32 kAnimsId = 1083;
constexpr u32 kAllPlanes = 63;

struct ButtonPlace {
    s32 x;
    s32 y;
    u32 animation;
};
constexpr ButtonPlace kButtons[6] = {
    { 48, 40, 2 }, { 48, 88, 0 }, { 48, 152, 1 }, { 124, 64, 3 }, { 124, 146, 4 }, { 124, 8, 5 },
};

// The button is an index into the sprites, not a Button value. The position is relative to that
// sprite, and y is also the rest height from which DisplayMain raises the label.
struct LabelPlace {
    u32 button; // sprite index
    u32 width;
    u32 height;
    u32 entry;
    u32 searchEntry;
    s32 x;
    s32 y;
    u32 palette;
};
// Only the last label changes its text while a search result is shown.
constexpr LabelPlace kLabels[4] = {
    { 0, 10, 4, 7, 7, -40, -14, 3 },
    { 1, 10, 4, 5, 5, -40, -14, 3 },
    { 2, 10, 4, 29, 29, -40, -14, 2 },
    { 5, 14, 2, 107, 108, 10, -8, 1 },
};

// Indexed by Button. A rectangle is given as top, bottom, left, right, so the first covers y 16 to
// 64 and x 0 to 96. The wheel's circle reaches left to x 144 and stays clear of the two jump
// buttons, which end at 132.
const TouchShape kShapes[kButtonCount] = {
    { .rect = { 16, 64, 0, 96 } },
    { .rect = { 64, 112, 0, 96 } },
    { .rect = { 112, 192, 0, 96 } },
    { .rect = { 56, 72, 116, 132 } },
    { .rect = { 138, 154, 116, 132 } },
    { .circle = { TOUCH_SHAPE_CIRCLE, 248, 104, 104 } },
    { .rect = { 0, 16, 116, 180 } },
};

const IndexRequestRow kRequests[] = {
    { 1, IndexRequest_InitRestartList },
};

bool AnyAction(const IndexListState *list)
{
    return list->dropSearch != 0 || list->quit != 0 || list->openEntry != 0 || list->switchMode != 0
        || list->openSearch != 0;
}

// Selects the entry and makes the list page leave at once, so that the restarted page opens on the
// new selection.
void Jump(IndexDialState *state, s32 entry)
{
    IndexListState *list = state->list;
    // An action already raised goes first. The empty list has to be refused too, since the last
    // button would otherwise ask for entry -1.
    if (AnyAction(list) || IndexShared_GetEntryCount(list->shared) == 0) {
        return;
    }
    IndexShared_SetEntry(list->shared, entry);
    if (state->requestWord != nullptr) {
        *state->requestWord |= 1;
    }
    // Any row step under way is dropped. Because the mode is no longer idle, IndexDial_DriveList
    // also clears the wheel's speed later in the same LogicMain call.
    list->stepProgress = 0;
    list->mode = INDEX_LIST_LEAVING;
    list->quick = 1;
    list->slide = 0;
    list->scrollDirection = INDEX_SCROLL_NONE;
    list->active = 0;
}

// Called back from TouchButtons_Update in LogicMain. A press only records where the touch began;
// the actions follow from the later events of the same touch, and a release or slide out makes the
// jump buttons ready again.
void OnButton(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexDialWorkLink *>(data);
    IndexDialWork *work = link->work;
    IndexDialState *state = link->state;
    IndexListState *list = state->list;
    if (button >= kButtonCount) {
        return;
    }
    state->buttonStates[button] = event;
    const SystemInput *input = Input_GetState();
    switch (event) {
    case TOUCH_BUTTON_PRESSED:
        // The first drag is measured from this point, so a new touch does not inherit the distance
        // from the previous one.
        work->lastX = input->touchX;
        work->lastY = input->touchY;
        return;
    case TOUCH_BUTTON_RELEASED:
    case TOUCH_BUTTON_SLID_OUT:
        work->acted = 0;
        return;
    default:
        break;
    }
    switch (button) {
    case kSearchButton:
        list->openSearch = 1;
        break;
    case kModeButton:
        list->switchMode = 1;
        break;
    case kEntryButton:
        list->openEntry = 1;
        break;
    case kBar:
        (list->shared->searchResultShown != 0 ? list->dropSearch : list->quit) = 1;
        break;
    case kFirstButton:
    case kLastButton:
        // The event repeats while the button is held, so acted limits the jump to one per touch.
        // The page buttons need no such guard, as they just set the same flag again.
        if (work->acted == 0) {
            Jump(state, button == kFirstButton ? 0 : IndexShared_GetEntryCount(list->shared) - 1);
        }
        break;
    case kWheel:
        if (list->mode == INDEX_LIST_IDLE) {
            // The speed is ten times the drag around the wheel's centre. A drag of 1 gives 10 and
            // counts as standing still, while 2 gives 20 and is kept.
            work->velocity = 10
                * Math_CircularDragDelta(work->lastX - kWheelX, work->lastY - kWheelY, input->touchX - kWheelX,
                    input->touchY - kWheelY);
            if (std::abs(work->velocity) <= 16) {
                work->velocity = 0;
            }
        }
        // Updated even while the page is not idle. Otherwise the first drag after a busy spell
        // would cover all the movement made in the meantime and throw the wheel.
        work->lastX = input->touchX;
        work->lastY = input->touchY;
        break;
    default:
        break;
    }
    work->acted = 1;
}

s32 LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexDialState *>(data);
    auto *work = static_cast<IndexDialWork *>(Heap_AllocFromHead(static_cast<u32>(context->heapId),
        sizeof(IndexDialWork)));
    // Stored even when the allocation failed; LogicMain and DisplayMain both check for a null
    // work.
    context->work = work;
    for (u32 &button : state->buttonStates) {
        button = INDEX_BUTTON_NO_EVENT;
    }
    if (work == nullptr) {
        return 1;
    }
    std::memset(work, 0, sizeof(IndexDialWork));
    work->speedFactor = kRestFactor;
    std::memcpy(work->shapes, kShapes, sizeof(kShapes));
    // The link and the shapes live inside the work record and their addresses are handed to the
    // touch buttons, so the record must not move or be freed while those exist.
    work->link = { work, state };
    work->buttons = TouchButtons_New(work->shapes, kButtonCount, OnButton, &work->link,
        static_cast<u32>(context->heapId));
    return 1;
}

s32 LogicMain(IndexLogicContext *context, void *data)
{
    if (context->endRequested != 0) {
        return 1;
    }
    auto *work = static_cast<IndexDialWork *>(context->work);
    if (context->switchBusy != 0 || work == nullptr) {
        return 0;
    }
    auto *state = static_cast<IndexDialState *>(data);
    IndexListState *list = state->list;
    // Runs before the touch update, so a drag in this call sets the velocity but reaches the list
    // only in the next call, when it has become the applied velocity.
    IndexDial_Inertia(work, list->stepProgress, list->scrollDirection);
    for (u32 &button : state->buttonStates) {
        button = INDEX_BUTTON_NO_EVENT;
    }
    // Shows the button of a raised action as held, whatever raised it. The touch update comes
    // afterwards and can overwrite the state with a real event.
    if (list->openEntry != 0) {
        state->buttonStates[kEntryButton] = TOUCH_BUTTON_HELD;
    } else if (list->openSearch != 0) {
        state->buttonStates[kSearchButton] = TOUCH_BUTTON_HELD;
    } else if (list->switchMode != 0) {
        state->buttonStates[kModeButton] = TOUCH_BUTTON_HELD;
    }
    if (work->buttons != nullptr) {
        TouchButtons_Update(work->buttons);
    }
    // A negative velocity moves to the next row and a positive one to the previous. With no row
    // left that way the wheel stops instead of spinning on.
    if (work->velocity != 0 && !IndexShared_CanMoveRow(list->shared, work->velocity < 0 ? 1 : -1)) {
        work->velocity = 0;
    }
    // A coasting wheel passes 0, so the factor grows only while the wheel is being touched.
    IndexDial_UpdateSpeedFactor(work,
        state->buttonStates[kWheel] != INDEX_BUTTON_NO_EVENT ? work->velocity : 0);
    IndexDial_DriveList(work, list);
    return 0;
}

s32 LogicExit(IndexLogicContext *context, void *)
{
    return IndexModule_ExitWithButtons(context, &IndexDialWork::buttons);
}

struct Parts {
    IndexDialDisplay *display;
    IndexDialState *state;
    IndexDialView *view;
    IndexDrawing *drawing;
    IndexShared *shared;
};

// The view comes from the context's work, so this is of use only once DisplayInit has stored it
// there.
Parts PartsOf(void *display, IndexDisplayContext *context, void *logic)
{
    auto *d = static_cast<IndexDialDisplay *>(display);
    return { d, static_cast<IndexDialState *>(logic), static_cast<IndexDialView *>(context->work), d->drawing,
        d->shared };
}

// The offset counts from the place where the button palette was loaded on the sub screen. A
// negative index leaves the label's palette as it is.
void SetLabelPalette(const Parts &p, IndexTextSlot *label, u32 offset)
{
    const s32 base = p.drawing->sprites != nullptr
        ? SpriteSystem_GetPaletteIndex(p.drawing->sprites, kPaletteId, SPRITE_SCREEN_SUB)
        : 0;
    if (label != nullptr && base >= 0) {
        TextSprite_SetPalette(label->sprite, static_cast<u32>(base) + offset);
    }
}

void BuildScreen(const Parts &p, u32 heapId)
{
    IndexDrawing *drawing = p.drawing;
    const bool search = p.shared->searchResultShown != 0;
    const bool national = IndexShared_GetMode(p.shared) == static_cast<s32>(INDEX_MODE_NATIONAL);
    IndexDrawing_LoadPalette(drawing, kPanelPalettes, INDEX_PALETTE_SUB_BG, 0, 0, heapId);
    // Loaded after the panel palette so that its colours replace part of it. A search result takes
    // precedence over the national mode, and in the remaining case the panel's own colours stay.
    if (search) {
        IndexDrawing_LoadPalette(drawing, kSearchPalette, INDEX_PALETTE_SUB_BG, 96, 32, heapId);
    } else if (national) {
        IndexDrawing_LoadPalette(drawing, kNationalPalette, INDEX_PALETTE_SUB_BG, 96, 32, heapId);
    }
    IndexDrawing_LoadBgTiles(drawing, kPanelChars, INDEX_LAYER_SUB_2, 0, 0, 1, heapId);
    IndexDrawing_PutTilemap(drawing, kPanelMap, INDEX_LAYER_SUB_2, 0, 0, heapId);
    IndexDrawing_LoadBgTiles(drawing, kWheelChars, INDEX_LAYER_SUB_WHEEL, 0, 0, 1, heapId);
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTilemap(drawing, kWheelMap, INDEX_LAYER_SUB_WHEEL, 1, heapId);
        // The offset of -120 shifts the layer 120 pixels to the right, so the rotation centre at x
        // 128 appears at screen x 248, which is kWheelX.
        Bg_SetOffset(drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_X, -120);
        Bg_SetOffset(drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_Y, 0);
        Bg_ScheduleSetAffineCentre(drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_X_CENTRE, 128);
        Bg_ScheduleSetAffineCentre(drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_Y_CENTRE, 104);
        Bg_SetPriority(INDEX_LAYER_SUB_WHEEL, 3);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_WHEEL);
    }
    // The result is kept for DisplayExit, which unloads the set only if it was loaded. Without it
    // the page has neither buttons nor labels, and DisplayMain skips them.
    p.view->resourcesLoaded = IndexDrawing_LoadSpriteSet(drawing, kButtonChars, kCharsId, kButtonPalette, kPaletteId,
                                  12, kButtonCells, kCellsId, kButtonAnims, kAnimsId, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    if (p.view->resourcesLoaded == 0) {
        return;
    }
    const bool hideSearch = search;
    // The mode button has a use only when there is a second mode to switch to and no search result
    // is shown.
    const bool hideMode = search || !IndexShared_IsNationalEnabled(p.shared);
    for (u32 i = 0; i < 6; i++) {
        p.view->buttons[i] = IndexDrawing_AddSprite(drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, kButtons[i].x,
            kButtons[i].y, kButtons[i].animation, 8, SPRITE_SCREEN_SUB, 0);
    }
    auto hidden = [&](u32 button) { return (button == 0 && hideSearch) || (button == 1 && hideMode); };
    for (u32 i = 0; i < 4; i++) {
        const LabelPlace &place = kLabels[i];
        SpriteHandle *parent = p.view->buttons[place.button];
        if (parent == nullptr || drawing->textSprites == nullptr) {
            continue;
        }
        // The window is only a means to an end: the text is printed into it, a text sprite is made
        // from it, and it is freed before the next label.
        Window window;
        IndexTextSprites_NewWindow(drawing->textSprites, &window, place.width, place.height);
        IndexTextSprites_PrintMessage(drawing->textSprites, &window, INDEX_TEXT_BANK,
            search ? place.searchEntry : place.entry, 0, 0);
        IndexTextSpriteTemplate t {};
        t.holder = drawing->textSprites;
        t.window = &window;
        t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, kPaletteId);
        t.parent = parent;
        t.x = place.x;
        t.y = place.y;
        t.screen = SPRITE_SCREEN_SUB;
        t.heapId = static_cast<s32>(heapId);
        p.view->labels[i] = IndexTextSprites_Add(&t);
        IndexTextSprites_FreeWindow(&window);
        SetLabelPalette(p, p.view->labels[i], place.palette);
        if (hidden(place.button) && p.view->labels[i] != nullptr) {
            TextSprite_SetDrawFlag(p.view->labels[i]->sprite, 0);
        }
    }
    // Hidden buttons are still created and just not drawn, so sprite and label indices stay the
    // same in every mode.
    for (u32 button : { 0u, 1u }) {
        if (hidden(button) && p.view->buttons[button] != nullptr) {
            SpriteHandle_SetDrawFlag(p.view->buttons[button], 0);
        }
    }
}

// Does one stage per call and returns 1 when finished. The screen is built completely before the
// fade starts, so it is not seen half drawn.
s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    switch (context->subState) {
    case 0: {
        auto *view = static_cast<IndexDialView *>(Heap_AllocFromHead(static_cast<u32>(context->heapId),
            sizeof(IndexDialView)));
        // Without a view the init ends at once, and DisplayMain and DisplayExit return early on
        // the null work.
        if (view == nullptr) {
            return 1;
        }
        std::memset(view, 0, sizeof(IndexDialView));
        context->work = view;
        context->subState = 1;
        return 0;
    }
    case 1:
        BuildScreen(PartsOf(display, context, logic), static_cast<u32>(context->heapId));
        context->subState = 2;
        return 0;
    case 2:
        BlendFade_Start(4, 0, -16, kAllPlanes, BLEND_FADE_SUB);
        context->subState = 3;
        return 0;
    case 3:
        if (BlendFade_IsDone(BLEND_FADE_SUB)) {
            context->subState = 4;
        }
        return 0;
    default:
        return 1;
    }
}

s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    if (context->work == nullptr) {
        return 0;
    }
    Parts p = PartsOf(display, context, logic);
    // Stops before sprite 5, because buttonStates[5] belongs to the wheel and not to the bar.
    for (u32 i = 0; i < 5; i++) {
        IndexButton_AnimateSprite(p.view->buttons[i], p.state->buttonStates[i]);
    }
    for (u32 i = 0; i < 3; i++) {
        SpriteHandle *button = p.view->buttons[i];
        IndexTextSlot *label = p.view->labels[i];
        if (button == nullptr || label == nullptr) {
            continue;
        }
        // Read after the animation above, so the label follows the frame just set and does not lag
        // behind its button.
        const u32 frame = SpriteHandle_GetAnimFrame(button);
        TextSprite_SetPosition(label->sprite, kLabels[i].x, IndexButton_LabelY(frame, kLabels[i].y));
        SetLabelPalette(p, label, frame > 1 ? 5 : kLabels[i].palette);
    }
    const IndexListState *list = p.state->list;
    const auto *work = static_cast<const IndexDialWork *>(logicContext->work);
    IndexDialView *view = p.view;
    if (list->mode == INDEX_LIST_IDLE) {
        // While idle the angle builds up from the wheel's speed. The saved angle follows it, so a
        // key scroll begins where the wheel came to rest.
        view->angle = IndexDial_SpinAngle(view->angle, work != nullptr ? work->velocity : 0,
            work != nullptr ? work->speedFactor : kRestFactor);
        view->savedAngle = view->angle;
    } else if (list->mode == INDEX_LIST_KEY_SCROLL) {
        // Worked out afresh from the saved angle and the progress, so rounding does not pile up.
        // At progress 0 the full row turn becomes the base for the next row.
        view->angle = IndexDial_KeyAngle(view->savedAngle, list->scrollDirection, list->stepProgress);
        if (list->stepProgress == 0) {
            view->savedAngle = view->angle;
        }
    }
    if (list->mode != INDEX_LIST_LEAVING && p.drawing->layers != nullptr) {
        // Dividing by 182 turns 65536 units per turn into about 360: one row's 4551 becomes 25.
        Bg_ScheduleSetRotation(p.drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_ROTATION,
            static_cast<u16>(view->angle / 182));
    }
    return 0;
}

// Expects subState to be 0 when the exit begins; the 4 left by DisplayInit would end it at once
// with nothing released.
s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 1;
    }
    Parts p = PartsOf(display, context, logic);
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
        // The labels have the button sprites as parents, so they go first, then the buttons, and
        // last the shared graphics they both draw from.
        for (IndexTextSlot *&label : p.view->labels) {
            IndexTextSprites_Remove(p.drawing->textSprites, label);
            label = nullptr;
        }
        for (SpriteHandle *&button : p.view->buttons) {
            if (button != nullptr) {
                SpriteHandle_Delete(button);
                button = nullptr;
            }
        }
        if (p.view->resourcesLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId);
        }
        if (p.drawing->layers != nullptr) {
            Bg_ClearTilesRange(INDEX_LAYER_SUB_WHEEL, 64, 0, static_cast<u32>(context->heapId));
            Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_SUB_WHEEL);
            Bg_SetPriority(INDEX_LAYER_SUB_WHEEL, 1);
        }
        context->subState = 3;
        return 0;
    case 3:
        // Freed in a stage of its own, since the earlier stages still read the view. With the
        // pointer cleared, the next call finds no work and returns 1.
        Heap_Free(context->work);
        context->work = nullptr;
        context->subState = 4;
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Slows the wheel by 2 a call and decides how much of its speed reaches the list. The velocity
// goes on turning the drawn wheel, while the applied velocity moves rows and can be 0 while the
// wheel still coasts.
void IndexDial_Inertia(IndexDialWork *work, s32 progress, s32 direction)
{
    s32 v = work->velocity;
    if (v < -5) {
        v += 2;
    } else if (v <= 0) {
        // A standing wheel passes through here as -4 too. The end of the function sets it back to
        // 0, or a row under way replaces it with the coast speed.
        v = -4;
    } else if (v <= 5) {
        v = 4;
    } else {
        v -= 2;
    }
    work->velocity = v;
    work->appliedVelocity = v;
    // Fast enough to drive rows directly. From 40 the calls give 38, 36 and 34; the next gives 32
    // and goes on to the coasting rules below.
    if (std::abs(v) > kCoastLimit) {
        return;
    }
    if (progress != 0) {
        // A started row always completes.
        work->velocity = direction == INDEX_SCROLL_NEXT ? -kCoastLimit : kCoastLimit;
        work->appliedVelocity = work->velocity;
        return;
    }
    // No row is open and the wheel is too slow to begin one, so the list stands still while the
    // velocity runs down. At 4 or less it stops and the factor returns to rest.
    work->appliedVelocity = 0;
    if (std::abs(v) <= 4) {
        work->velocity = 0;
        work->speedFactor = kRestFactor;
    }
}

// Lets the drawn wheel follow more closely during a fast drag: the factor rises by about 0.2 a
// call and falls by about 0.01. From rest it goes 1229, 2048, 2867, 3686 and then holds. It cannot
// pass 4096, which is 1.0, nor fall below 1229.
void IndexDial_UpdateSpeedFactor(IndexDialWork *work, s32 dragVelocity)
{
    const s32 a = std::abs(dragVelocity);
    if (a >= 64 && work->speedFactor <= 3277) {
        work->speedFactor += 819;
    } else if (a < 64 && work->speedFactor >= 1270) {
        work->speedFactor -= 41;
    }
}

void IndexDial_DriveList(IndexDialWork *work, IndexListState *list)
{
    // While the page scrolls by key or leaves, the wheel loses its speed, so it does not carry on
    // with an old spin when the page is idle again.
    if (list->mode != INDEX_LIST_IDLE) {
        work->velocity = 0;
        work->appliedVelocity = 0;
        return;
    }
    const s32 applied = work->appliedVelocity;
    // The previous row is finished, so this is the one place where the next may start. The row
    // moves at once, and the progress then counts down for its animation, beginning in this same
    // call.
    if (list->stepProgress < 1) {
        if (applied == 0) {
            list->scrollDirection = INDEX_SCROLL_NONE;
        } else if (IndexShared_MoveRow(list->shared, applied < 0 ? 1 : -1) != 0) {
            list->stepProgress = INDEX_STEP_PROGRESS;
            Sound_PlayEffect(INDEX_SOUND_ROW);
        } else {
            // The list would not move, so the wheel stops dead and does not try again on every
            // call.
            work->velocity = 0;
            work->appliedVelocity = 0;
            list->scrollDirection = INDEX_SCROLL_NONE;
            return;
        }
    }
    if (work->appliedVelocity < 0) {
        list->scrollDirection = INDEX_SCROLL_NEXT;
    } else if (work->appliedVelocity > 0) {
        list->scrollDirection = INDEX_SCROLL_PREVIOUS;
    }
    if (list->scrollDirection != INDEX_SCROLL_NONE) {
        list->stepProgress -= std::abs(work->appliedVelocity);
        // What goes beyond the end of a row is dropped and not carried over, so even a very fast
        // wheel starts at most one row per call.
        if (list->stepProgress < 0) {
            list->stepProgress = 0;
        }
    }
}

u16 IndexDial_SpinAngle(u16 angle, s32 velocity, s32 speedFactor)
{
    const s32 arc = Math_ArcLengthToAngle(kWheelRadius, velocity);
    // Multiplied in 64 bits so that a large arc cannot overflow. An arc of 1000 at the rest factor
    // of 1229 turns the wheel by 300. The cast to u16 below wraps at a full turn.
    const s64 turn = (static_cast<s64>(arc) * speedFactor) >> 12;
    return static_cast<u16>(angle + turn);
}

u16 IndexDial_KeyAngle(u16 savedAngle, s32 direction, s32 progress)
{
    // Progress counts down, so the turn grows from 0 to the full 4551. From a saved angle of 1000,
    // a finished move to the next row gives -3551, which wraps to 61985.
    const s32 d = (INDEX_STEP_PROGRESS - progress) * kRowAngle / INDEX_STEP_PROGRESS;
    return static_cast<u16>(direction == INDEX_SCROLL_NEXT ? savedAngle - d : savedAngle + d);
}

void IndexListDial_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    *module = {};
    auto *state = static_cast<IndexDialState *>(Heap_AllocFromHead(heapId, sizeof(IndexDialState)));
    auto *display = static_cast<IndexDialDisplay *>(Heap_AllocFromHead(heapId, sizeof(IndexDialDisplay)));
    // The list page has to exist already as logic module 0. Its state is kept by pointer, so it
    // also has to outlive the dial.
    IndexModule *list = IndexApp_GetLogicModule(app, 0);
    if (state == nullptr || display == nullptr || list == nullptr || list->logicData == nullptr) {
        // The dial drives the list page and has nothing to do without it.
        Debug_AssertFailed();
        // Either allocation may have succeeded when the other or the list failed, so both are
        // checked. The module stays all zero, which IndexListDial_Delete accepts for its two data
        // pointers.
        if (state != nullptr) {
            Heap_Free(state);
        }
        if (display != nullptr) {
            Heap_Free(display);
        }
        return;
    }
    std::memset(state, 0, sizeof(IndexDialState));
    // Needed after the memset, because 0 is a real event to IndexButton_AnimateSprite and would
    // show the buttons as touched.
    for (u32 &button : state->buttonStates) {
        button = INDEX_BUTTON_NO_EVENT;
    }
    state->list = static_cast<IndexListState *>(list->logicData);
    state->requestWord = IndexApp_GetRequestWord(app, 1);
    state->heapId = static_cast<s32>(heapId);
    display->drawing = IndexApp_GetDrawing(app);
    display->shared = IndexApp_GetShared(app);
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

// Frees the two records made by IndexListDial_New. The view is not among them: DisplayExit has to
// have run to its end first. Clearing the module leaves no stale pointers for a second call.
void IndexListDial_Delete(IndexModule *module)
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
