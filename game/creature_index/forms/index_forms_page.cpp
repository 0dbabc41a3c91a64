// The forms tab's upper screen: the appearances seen of one species, a
// pair of pictures at a time, sliding on to the next when asked.
#include "game/creature_index/forms/index_forms_page.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_text.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

// The second pair is the first moved right by one screen width: 76 + 256 = 332 and 180 + 256 =
// 436. It waits there out of sight.
constexpr s32 kSlotX[INDEX_FORMS_SLOTS] = { 76, 180, 332, 436 };
constexpr s32 kSlotY = 88;
constexpr s32 kStandDrop = 8;
constexpr s32 kScreenWidth = 256;
// Logical slots 0 and 2 show the front, 1 and 3 the back.
constexpr u32 kFaces[INDEX_FORMS_SLOTS] = { 2, 0, 2, 0 };
constexpr s32 kChars = 122, kPalette = 22, kCells = 123, kAnims = 121;
constexpr s32 kCharsId = 14122, kPaletteId = 14022, kCellsId = 14123, kAnimsId = 14121;
constexpr u32 kBackgroundChars = 33;
constexpr u32 kBackgroundMap = 50;
constexpr u32 kBackdrop = 0x20;
constexpr u32 kFirstPlanes = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | kBackdrop;
constexpr u32 kSecondPlanes = DISPLAY_LAYER_BG3 | kBackdrop;

// Kinds 4-12: the species, its first label and its number of forms.
struct FormRow {
    u32 species;
    s32 kind;
    // Labels run on from here in form order: 386 starts at 111 and has 4, so it uses 111 to 114.
    u32 firstLabel;
    // How many labels there are, not how many appearances get shown; that number comes from
    // IndexShared_CountForms. With 1, as for 201, every form shares the first label.
    u32 forms;
};
constexpr FormRow kFormRows[] = {
    { 422, 4, 15, 2 },
    { 423, 5, 15, 2 },
    { 412, 6, 17, 3 },
    { 413, 7, 17, 3 },
    { 201, 8, 20, 1 },
    { 386, 9, 111, 4 },
    { 492, 10, 115, 2 },
    { 487, 11, 117, 2 },
    { 479, 12, 119, 6 },
};

constexpr u32 kMaleLabel = 13;
constexpr u32 kFemaleLabel = 14;
constexpr u32 kGenderlessLabel = 21;

const FormRow *RowOfSpecies(u32 species)
{
    for (const FormRow &row : kFormRows) {
        if (row.species == species) {
            return &row;
        }
    }
    return nullptr;
}

// Null for kinds 0 to 3, which is how callers recognise a species shown by gender.
const FormRow *RowOfKind(s32 kind)
{
    for (const FormRow &row : kFormRows) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

using ShowForm = s32 (*)(IndexDrawing *, const IndexShared *, u32, s32, s32, u32, u32);
// Null for the gender kinds, which sends DrawAppearance to IndexDrawing_ShowGender. A new row in
// kFormRows needs a case here, or it would be drawn by gender as well.
ShowForm FormDrawer(s32 kind)
{
    switch (kind) {
    case 4:
        return IndexDrawing_ShowForm422;
    case 5:
        return IndexDrawing_ShowForm423;
    case 6:
        return IndexDrawing_ShowForm412;
    case 7:
        return IndexDrawing_ShowForm413;
    case 8:
        return IndexDrawing_ShowForm201;
    case 9:
        return IndexDrawing_ShowForm386;
    case 10:
        return IndexDrawing_ShowForm492;
    case 11:
        return IndexDrawing_ShowForm487;
    case 12:
        return IndexDrawing_ShowForm479;
    default:
        return nullptr;
    }
}

// Turns a place on the page into the slot holding its picture and stand. With pairSwap at 1,
// places 0, 1, 2, 3 map to slots 2, 3, 0, 1. A switch flips this mapping, so nothing has to be
// copied between slots.
u32 PictureSlot(const IndexFormsView *view, u32 logical)
{
    if (view->pairSwap == 0) {
        return logical;
    }
    return logical < 2 ? logical + 2 : logical - 2;
}

// Pointers gathered afresh by PageOf for each display call; it owns none of them.
struct Page {
    IndexDrawing *drawing;
    IndexFormsState *state;
    IndexFormsStatus *status;
    IndexFormsView *view;
    u32 heapId;
};

// Turns a missing or negative current species into 0, so the callers can work with an unsigned
// number.
u32 Species(const Page &p)
{
    const s32 species = IndexShared_GetCurrentSpecies(p.state->shared);
    return species > 0 ? static_cast<u32>(species) : 0;
}

// Wraps at the end: with 3 appearances, 2 is followed by 0. With a count of 1 or 0 the result is
// 0, so the waiting pair repeats the shown one.
s32 NextOf(const IndexFormsState *state, s32 n)
{
    return n + 1 >= state->formCount ? 0 : n + 1;
}

// Appearance n's two pictures into logical slots first and first + 1.
void DrawAppearance(const Page &p, s32 n, u32 first)
{
    const u32 species = Species(p);
    for (u32 logical = first; logical < first + 2; logical++) {
        const u32 slot = PictureSlot(p.view, logical);
        const u32 face = kFaces[logical];
        const s32 x = kSlotX[logical];
        if (ShowForm draw = FormDrawer(p.state->formKind)) {
            draw(p.drawing, p.state->shared, face, x, kSlotY, static_cast<u32>(n), slot);
        } else {
            IndexDrawing_ShowGender(p.drawing, p.state->shared, species, face, x, kSlotY, static_cast<u32>(n), slot);
        }
        IndexDrawing_ShowCreatureSlot(p.drawing, slot, 1);
    }
}

// Prints the appearance's name into a temporary window and makes a text sprite of it, attached to
// the stand. Returns null without a stand, text sprites or a window, so callers must accept a
// missing label.
IndexTextSlot *MakeLabel(const Page &p, s32 n, SpriteHandle *stand)
{
    IndexDrawing *drawing = p.drawing;
    if (stand == nullptr || drawing->textSprites == nullptr) {
        return nullptr;
    }
    Window window;
    IndexTextSprites_NewWindow(drawing->textSprites, &window, 16, 2);
    if (!IndexTextSprites_HasWindow(&window)) {
        return nullptr;
    }
    const u32 entry = IndexFormsPage_GetLabel(p.state->shared, Species(p), p.state->formKind, static_cast<u32>(n));
    IndexTextSprites_PrintMessageCentered(drawing->textSprites, &window, INDEX_TEXT_BANK, entry);
    IndexTextSpriteTemplate t {};
    t.holder = drawing->textSprites;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, p.view->loaded != 0 ? kPaletteId
                                                                                        : INDEX_LABEL_RESOURCE_ID);
    t.parent = stand;
    // Relative to the stand: the window is 16 tiles, or 128 pixels, wide, so -64 centres the text
    // on it.
    t.x = -64;
    t.y = 40;
    t.oamPriority = 3;
    t.listPriority = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    t.heapId = static_cast<s32>(p.heapId);
    IndexTextSlot *label = IndexTextSprites_Add(&t);
    // The window was needed just for the printing and is released whether or not a label came
    // back.
    IndexTextSprites_FreeWindow(&window);
    return label;
}

// Clears the caller's pointer too, so a second call does nothing.
void RemoveLabel(const Page &p, IndexTextSlot **label)
{
    if (*label != nullptr) {
        IndexTextSprites_Remove(p.drawing->textSprites, *label);
        *label = nullptr;
    }
}

SpriteHandle *StandOf(const Page &p, u32 logical)
{
    return p.view->stands[PictureSlot(p.view, logical)];
}

// Prepares two appearances, the shown one and the next one off screen, so that a switch has its
// pictures ready. FormsLogicInit must have set the kind and the count before this runs.
void BuildPage(const Page &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexFormsView *view = p.view;
    DrawAppearance(p, 0, 0);
    DrawAppearance(p, NextOf(p.state, 0), 2);
    view->loaded = IndexDrawing_LoadSpriteSet(drawing, kChars, kCharsId, kPalette, kPaletteId, 1, kCells, kCellsId,
                       kAnims, kAnimsId, SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, p.heapId);
        IndexDrawing_PutTilemap(drawing, kBackgroundMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, p.heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
    }
    // The stands and the arrow need the sprite set; without it the pictures and the background
    // still show.
    if (view->loaded != 0) {
        for (u32 i = 0; i < INDEX_FORMS_SLOTS; i++) {
            view->stands[i] = IndexDrawing_AddSprite(drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, kSlotX[i],
                kSlotY + kStandDrop, i % 2 == 0 ? 0 : 2, 32, SPRITE_SCREEN_MAIN, 3);
        }
        view->arrow = IndexDrawing_AddSprite(drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, 248,
            kSlotY + kStandDrop, 1, 0, SPRITE_SCREEN_MAIN, 0);
        if (view->arrow != nullptr) {
            SpriteHandle_SetAutoAnimate(view->arrow, 1);
            // With a single appearance there is nothing to move on to, so the arrow stays hidden.
            SpriteHandle_SetDrawFlag(view->arrow, p.state->formCount > 1 ? 1 : 0);
        }
    }
    // Labels come after the stands because MakeLabel gives null without one. Each pair has one
    // label, on its first stand.
    view->shownLabel = MakeLabel(p, 0, StandOf(p, 0));
    view->nextLabel = MakeLabel(p, NextOf(p.state, 0), StandOf(p, 2));
}

// Covers the stands, arrow and labels. The pictures are not included; StepTransition fades them
// through IndexDrawing_SyncCreatureFade.
void SetPageObjMode(const Page &p, s32 mode)
{
    for (SpriteHandle *sprite : p.view->stands) {
        if (sprite != nullptr) {
            SpriteHandle_SetObjMode(sprite, mode);
        }
    }
    if (p.view->arrow != nullptr) {
        SpriteHandle_SetObjMode(p.view->arrow, mode);
    }
    for (IndexTextSlot *label : { p.view->shownLabel, p.view->nextLabel }) {
        if (label != nullptr) {
            TextSprite_SetObjMode(label->sprite, mode);
        }
    }
}

IndexBrightnessFade *Ramp(IndexDrawing *drawing)
{
    return &drawing->fades[0];
}

// Decides which kind of fade runs; it is read at the start and again on each step.
bool HasOwnRamp(const Page &p)
{
    return IndexTabController_GetTabFade(p.state->tabController) == 1;
}

void StartTransition(const Page &p, bool entering)
{
    SetPageObjMode(p, 1);
    IndexDrawing_StartTabFade(p.drawing, 0, HasOwnRamp(p), 1, entering, kFirstPlanes, kSecondPlanes);
}

bool StepTransition(const Page &p, bool entering)
{
    const bool done = IndexDrawing_StepTabFade(p.drawing, 0, HasOwnRamp(p));
    // Runs before the test for the end, so the pictures also receive the fade's last step.
    for (u32 slot = 0; slot < INDEX_FORMS_SLOTS; slot++) {
        IndexDrawing_SyncCreatureFade(p.drawing, slot, Ramp(p.drawing));
    }
    if (!done) {
        return false;
    }
    if (entering) {
        SetPageObjMode(p, 0);
    } else {
        // The pictures belong to the drawing, not to this view. Leaving therefore stops their
        // fades and hides them, and the exit deletes just the view's own sprites.
        for (u32 slot = 0; slot < INDEX_FORMS_SLOTS; slot++) {
            if (CreatureSprite *picture = IndexDrawing_GetCreature(p.drawing, slot)) {
                CreatureSprite_StopFade(picture);
            }
            IndexDrawing_ShowCreatureSlot(p.drawing, slot, 0);
        }
    }
    return true;
}

// Begins the move to the appearance already waiting in the second pair. The caller has seen that
// current differs from shown.
void StartSwitch(const Page &p)
{
    IndexFormsView *view = p.view;
    // Recorded at once so that FormsDisplayMain does not see the same change again, and so that
    // FinishSwitch knows which appearance comes next.
    view->shown = p.state->current;
    // Flipped before the loop: from here on places 0 and 1 mean the pair coming in, and 2 and 3
    // the pair going out.
    view->pairSwap = 1 - view->pairSwap;
    // The next pair, waiting off screen, comes in from the left while the
    // shown one leaves to the right.
    for (u32 logical = 0; logical < INDEX_FORMS_SLOTS; logical++) {
        // Place 0 runs from 76 - 256 = -180 to 76, and place 2 from 332 - 256 = 76 to 332. The
        // incoming pair jumps from the right edge to the left unseen, since both spots are off
        // screen.
        IndexLinearMove_Init(&view->slides[logical], kSlotX[logical] - kScreenWidth, kSlotX[logical], kSlotY, kSlotY,
            INDEX_FORMS_SLIDE_STEPS);
        s32 x = 0, y = kSlotY;
        IndexDrawing_GetCreaturePosition(p.drawing, PictureSlot(view, logical), &x, &y);
        // Keeps each picture's own height above or below the common line. Without it the pictures
        // would snap to y 88 when the slide starts.
        view->yOffsets[logical] = y - kSlotY;
    }
    // The waiting label is already attached to the incoming stand, so swapping the pointers is
    // enough.
    IndexTextSlot *was = view->shownLabel;
    view->shownLabel = view->nextLabel;
    view->nextLabel = was;
    if (view->arrow != nullptr) {
        SpriteHandle_SetDrawFlag(view->arrow, 0);
    }
    view->arrowTimer = INDEX_FORMS_ARROW_FRAMES;
    view->arrowRunning = 1;
    // Makes IndexFormsPage_Advance refuse requests, so current cannot change again before
    // FinishSwitch clears it.
    p.status->busy = 1;
    Sound_PlayEffect(INDEX_SOUND_ROW);
    view->state = 1;
}

void StepSlides(const Page &p)
{
    IndexFormsView *view = p.view;
    bool done = true;
    for (u32 logical = 0; logical < INDEX_FORMS_SLOTS; logical++) {
        IndexLinearMove *slide = &view->slides[logical];
        // The step stands left of the && so that it runs for every slide; the other way round, one
        // unfinished slide would stop the rest from moving.
        done = IndexLinearMove_Step(slide) == 1 && done;
        const u32 slot = PictureSlot(view, logical);
        IndexDrawing_SetCreaturePosition(p.drawing, slot, slide->x, slide->y + view->yOffsets[logical]);
        if (view->stands[slot] != nullptr) {
            // The stands leave out the picture's height offset and stay on their own line, y 88 +
            // 8 = 96.
            SpriteHandle_SetPosition(view->stands[slot], static_cast<s16>(slide->x),
                static_cast<s16>(slide->y + kStandDrop));
        }
    }
    // After the loop, because the labels take their place from stands that must have moved first.
    for (IndexTextSlot *label : { view->shownLabel, view->nextLabel }) {
        if (label != nullptr) {
            TextSprite_FollowParent(label->sprite);
        }
    }
    if (done) {
        // Leaves the rest to the next call, where FormsDisplayMain finds state 2 and runs
        // FinishSwitch.
        p.status->slideFinished = 1;
        view->state = 2;
    }
}

// Refills the pair that has just left the screen with the appearance after the shown one. Out of 3
// with 1 now shown, it draws 2; with 2 shown, it draws 0.
void FinishSwitch(const Page &p)
{
    IndexFormsView *view = p.view;
    const s32 next = NextOf(p.state, view->shown);
    // Removed before the pointer is overwritten, or the old label could no longer be reached.
    RemoveLabel(p, &view->nextLabel);
    view->nextLabel = MakeLabel(p, next, StandOf(p, 2));
    DrawAppearance(p, next, 2);
    p.status->slideFinished = 0;
    // Cleared after the new pair is drawn, so the next request finds its pictures waiting.
    p.status->busy = 0;
    view->state = 0;
}

// Brings the arrow back after a switch. It also runs in the call that started the switch, so that
// frame counts as the first of INDEX_FORMS_ARROW_FRAMES.
void StepArrow(IndexFormsView *view)
{
    if (view->arrowRunning == 0) {
        return;
    }
    view->arrowTimer -= 1;
    if (view->arrowTimer <= 0) {
        view->arrowRunning = 0;
        if (view->arrow != nullptr) {
            SpriteHandle_SetDrawFlag(view->arrow, 1);
        }
    }
}

// The module's display data is the status record and its logic data the state. The view is null
// until the first init step has allocated it.
Page PageOf(void *display, IndexDisplayContext *context, void *logic)
{
    auto *status = static_cast<IndexFormsStatus *>(display);
    return { status->drawing, static_cast<IndexFormsState *>(logic), status,
        static_cast<IndexFormsView *>(context->work), static_cast<u32>(context->heapId) };
}

// Takes one subState per call until the fade has ended. A failed allocation ends it at once with
// work null, which the main and exit steps both accept.
s32 FormsDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *status = static_cast<IndexFormsStatus *>(display);
    switch (context->subState) {
    case 0: {
        auto *view = IndexModule_New<IndexFormsView>(static_cast<u32>(context->heapId));
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        status->busy = 0;
        status->slideFinished = 0;
        context->subState = 1;
        return 0;
    }
    case 1: {
        const Page p = PageOf(display, context, logic);
        BuildPage(p);
        StartTransition(p, true);
        context->subState = 2;
        return 0;
    }
    case 2:
        if (StepTransition(PageOf(display, context, logic), true)) {
            context->subState = 3;
        }
        return 0;
    default:
        // Turns the main screen's blending off, so no effect of the fade stays behind on the page.
        DisplayRegisters.main.blend.bldcnt = 0;
        return 1;
    }
}

// Idle in state 0, sliding in 1, refilling the hidden pair in 2. A new appearance is noticed just
// in state 0, by comparing the logic side's current with the view's shown.
s32 FormsDisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 0;
    }
    const Page p = PageOf(display, context, logic);
    switch (p.view->state) {
    case 0:
        if (p.state->current != p.view->shown) {
            StartSwitch(p);
        }
        break;
    case 1:
        StepSlides(p);
        break;
    default:
        if (p.status->slideFinished == 1) {
            FinishSwitch(p);
        }
        break;
    }
    StepArrow(p.view);
    return 0;
}

// Expects subState back at 0. The fade comes first, then the sprites and their resources go, and
// the view itself is freed in a further call.
s32 FormsDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    if (context->work == nullptr) {
        return 1;
    }
    const Page p = PageOf(display, context, logic);
    switch (context->subState) {
    case 0:
        StartTransition(p, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepTransition(p, false)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        // Labels go before the stands they are attached to, and the stands before the sprite set
        // they draw from.
        RemoveLabel(p, &p.view->shownLabel);
        RemoveLabel(p, &p.view->nextLabel);
        for (SpriteHandle *&stand : p.view->stands) {
            if (stand != nullptr) {
                SpriteHandle_Delete(stand);
                stand = nullptr;
            }
        }
        if (p.view->arrow != nullptr) {
            SpriteHandle_Delete(p.view->arrow);
            p.view->arrow = nullptr;
        }
        if (p.view->loaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId);
        }
        // The exit can cut a slide short, which would otherwise leave the page marked as busy.
        p.status->busy = 0;
        context->subState = 3;
        return 0;
    default:
        Heap_Free(context->work);
        context->work = nullptr;
        return 1;
    }
}

// Runs again on every init of the tab, so the page starts at appearance 0, the one BuildPage
// draws. The kind must be found before the count, which depends on it.
s32 FormsLogicInit(IndexLogicContext *, void *data)
{
    auto *state = static_cast<IndexFormsState *>(data);
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    const u32 s = species > 0 ? static_cast<u32>(species) : 0;
    state->formKind = IndexFormsPage_GetKind(state->shared, s);
    state->formCount = IndexFormsPage_GetCount(state->shared, s, state->formKind);
    state->current = 0;
    return 1;
}

// Has nothing to step: current changes through IndexFormsPage_Advance, called from the button's
// module.
s32 FormsLogicMain(IndexLogicContext *context, void *)
{
    return context->endRequested != 0 ? 1 : 0;
}

s32 FormsLogicExit(IndexLogicContext *, void *)
{
    return 1;
}

} // namespace

// Kinds from the table win over gender. Otherwise 1, 2 and 3 stand for male, female and
// genderless, and 0 for a species whose label is looked up for each appearance.
s32 IndexFormsPage_GetKind(const IndexShared *shared, u32 species)
{
    if (const FormRow *row = RowOfSpecies(species)) {
        return row->kind;
    }
    switch (Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO)) {
    case SPECIES_GENDER_RATIO_MALE:
        return 1;
    case SPECIES_GENDER_RATIO_FEMALE:
        return 2;
    case SPECIES_GENDER_RATIO_NONE:
        return 3;
    default:
        break;
    }
    // Only males seen are labelled as the always-male kind.
    if (IndexShared_CountGendersSeen(shared, species) == 1 && IndexShared_GetGenderSeen(shared, species, 0) == 0) {
        return 1;
    }
    // This includes a species of which just females were seen: IndexFormsPage_GetLabel then reads
    // gender 1 for appearance 0 and gives the female label.
    return 0;
}

s32 IndexFormsPage_GetCount(const IndexShared *shared, u32 species, s32 kind)
{
    if (RowOfKind(kind) != nullptr) {
        return static_cast<s32>(IndexShared_CountForms(shared, species));
    }
    return IndexShared_CountGendersSeen(shared, species);
}

// For table kinds n is a position in the list of seen forms, which IndexShared_GetForm turns into
// the form number. Species 479 in form 3 gets 119 + 3 = 122.
u32 IndexFormsPage_GetLabel(const IndexShared *shared, u32 species, s32 kind, u32 n)
{
    if (const FormRow *row = RowOfKind(kind)) {
        if (row->forms == 1) {
            return row->firstLabel;
        }
        const u32 form = IndexShared_GetForm(shared, species, n);
        // A form the species does not have is labelled as its first.
        return row->firstLabel + (form < row->forms ? form : 0);
    }
    switch (kind) {
    case 1:
        return kMaleLabel;
    case 2:
        return kFemaleLabel;
    case 3:
        return kGenderlessLabel;
    default:
        // There are two genders at most, so a larger n is read as the second.
        return IndexShared_GetGenderSeen(shared, species, n > 1 ? 1 : n) == 1 ? kFemaleLabel : kMaleLabel;
    }
}

void IndexFormsPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    // One call provides both records; if it fails the module keeps no callbacks from here.
    if (!IndexModule_AllocData(module, heapId, sizeof(IndexFormsState), sizeof(IndexFormsStatus))) {
        return;
    }
    auto *state = static_cast<IndexFormsState *>(module->logicData);
    auto *status = static_cast<IndexFormsStatus *>(module->displayData);
    state->requestWord = IndexApp_GetRequestWord(app, 0);
    state->shared = IndexApp_GetShared(app);
    state->tabController = IndexApp_GetLogicModule(app, 5);
    // Borrowed from the app; IndexFormsPage_Delete frees the status record but not the drawing it
    // points to.
    status->drawing = IndexApp_GetDrawing(app);
    module->logicInit = FormsLogicInit;
    module->logicMain = FormsLogicMain;
    module->logicExit = FormsLogicExit;
    module->displayInit = FormsDisplayInit;
    module->displayMain = FormsDisplayMain;
    module->displayExit = FormsDisplayExit;
}

void IndexFormsPage_Delete(IndexModule *module)
{
    if (module == nullptr) {
        return;
    }
    // Each record is tested on its own and cleared after freeing, so a half-filled module or a
    // second call does no harm.
    for (void **record : { &module->logicData, &module->displayData }) {
        if (*record != nullptr) {
            Heap_Free(*record);
            *record = nullptr;
        }
    }
}

// Moves current and returns 1 if it changed; the display notices on its next main step and starts
// the slide. The waiting pair holds the next appearance in order, so the display relies on steps
// of 1, which is what the button passes.
s32 IndexFormsPage_Advance(IndexModule *module, s32 delta)
{
    if (module == nullptr || module->logicData == nullptr || module->displayData == nullptr) {
        return 0;
    }
    auto *state = static_cast<IndexFormsState *>(module->logicData);
    const auto *status = static_cast<const IndexFormsStatus *>(module->displayData);
    if (status->busy == 1) {
        return 0;
    }
    const s32 was = state->current;
    const s32 next = state->current + delta;
    // Going past either end lands on 0: with 3 appearances, 2 + 1 gives 0 and the result is 1.
    // With a single one, 0 + 1 also gives 0, so nothing changed and nothing slides.
    state->current = next >= state->formCount || next < 0 ? 0 : next;
    return state->current != was ? 1 : 0;
}
