// The text tab and the language page: the entry on the main screen, with
// the transitions that lead to and from the list, the other tabs and the
// restarts in place.
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_text.h"
#include "fx/fx.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/files/archive.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace {

// Shows one entry on the main screen, either in the player's own language or in another recorded
// one. Both pages share one set of display steps, a template that takes the function building the
// page, so transitions and clean-up are written once. Control runs from init, which builds and
// fades in, through an idle main step to the exit, which fades out and frees. The transition kind
// in the page's state decides what happens to picture and label on the way: the list moves them, a
// tab change fades the picture, an in-place restart keeps it standing.
enum Member : u32 {
    kBackgroundChars = 33,
    kTopMap = 50,
    kBandMap = 51,
    kTextMap = 52,
    kBottomMap = 54,
    kLanguageBottomMap = 55,
    kLanguageTextMap = 56,
    kIconChars = 90,
    kIconPalette = 13,
    kIconCells = 88,
    kIconAnims = 89,
};

constexpr s32 kIconCharsId = 4090;
constexpr s32 kIconPaletteId = 4013;
constexpr s32 kIconCellsId = 4088;
constexpr s32 kIconAnimsId = 4089;
// One number serves as the id of the footprint's characters, palette, cells and animations when
// they are unloaded.
constexpr s32 kFootprintId = 4000;
constexpr u32 kCategoryPlateAnimation = 17;
// Where both pages place the picture and where a leaving picture starts its move. The panel passes
// the same 48, 72 as return position to keep the picture still.
constexpr s32 kPictureX = 48;
constexpr s32 kPictureY = 72;
constexpr s32 kLabelX = 172;
constexpr s32 kLabelY = 32;
constexpr u32 kHeightText = 9;
constexpr u32 kWeightText = 10;
// Three colour numbers packed a byte apart: 2, 1 and 0 give 0x020100.
constexpr u32 kTextColours = 2u << 16 | 1u << 8 | 0u;
constexpr u32 kBackdrop = 0x20;
constexpr u32 kBg0 = DISPLAY_LAYER_BG0;
constexpr u32 kBg1 = DISPLAY_LAYER_BG1;
constexpr u32 kBg3 = DISPLAY_LAYER_BG3;
constexpr u32 kAllBg = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;

constexpr u8 kTypeIcons[18] = { 0, 6, 14, 10, 8, 5, 11, 7, 9, 7, 1, 3, 2, 4, 15, 13, 16, 12 };

// What the helpers below need for one call. It is filled afresh on each display call that uses it
// and not kept, while the lasting data sits in the view and the page's state.
struct Page {
    IndexDrawing *drawing;
    IndexShared *shared;
    IndexInfoView *view;
    // Points into the page's state, so the kind has to stay unchanged from the start of a
    // transition to its finish.
    s32 *transition;
    s32 returnX;
    s32 returnY;
    s32 tabFade;
    s32 listRampSteps; // the text tab ramps to and from the list in 4 steps, the language page in 1
    u32 heapId;
};

// The one ramp both pages use. It belongs to the drawing, so a page can also watch a ramp that it
// did not start.
IndexBrightnessFade *Ramp(IndexDrawing *drawing)
{
    return &drawing->fades[0];
}

// A value of 1 means the page starts and steps the ramp itself; with any other value it only waits
// for the ramp to be done.
s32 TabFadeOf(const IndexModule *controller)
{
    return IndexTabController_GetTabFade(controller);
}

// Covers the page's own sprites and the plate label, not the species label, which the transition
// code treats separately. The language page has no footprint or icons, hence the null tests.
void SetPageObjMode(const Page &p, s32 mode)
{
    for (SpriteHandle *sprite : { p.view->footprint, p.view->icons[0], p.view->icons[1], p.view->plate }) {
        if (sprite != nullptr) {
            SpriteHandle_SetObjMode(sprite, mode);
        }
    }
    if (p.view->plateLabel != nullptr) {
        TextSprite_SetObjMode(p.view->plateLabel->sprite, mode);
    }
}

// Centres the text by its widest line on x = 128, the middle of the 256-pixel screen. A width of
// 200 starts at x = 28, and 239 still gives 9.
void PrintCentredLine(Window *window, const String *text, u32 y, u32 heapId)
{
    (void)heapId;
    if (text == nullptr) {
        return;
    }
    const u32 w = Font_GetMaxLineWidth(0, text, 0);
    // A line as wide as the screen's text area starts at the margin.
    const u32 x = w >= 240 ? 8 : 128 - w / 2;
    // Printed at once and without a copy to video memory. The callers can therefore free the
    // string straight after, but must schedule the window copy when they are done.
    TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
}

void PrintAt(Window *window, const String *text, u32 x, u32 y)
{
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    }
}

// The caller owns the returned string and releases it with the helper below, which accepts null.
String *ReadBank(u32 bank, u32 entry, u32 heapId)
{
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, heapId);
}

void FreeText(String *text)
{
    if (text != nullptr) {
        String_Free(text);
    }
}

// Loads the sprite set shared by the plate and the type icons, then makes the plate with the
// category on it. It has to run before the icons are made, because they check the flag set here.
void MakePlate(const Page &p, String *category)
{
    IndexDrawing *drawing = p.drawing;
    p.view->iconsLoaded = IndexDrawing_LoadSpriteSet(drawing, kIconChars, kIconCharsId, kIconPalette, kIconPaletteId,
                              5, kIconCells, kIconCellsId, kIconAnims, kIconAnimsId, SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    if (p.view->iconsLoaded == 0) {
        return;
    }
    p.view->plate = IndexDrawing_AddSprite(drawing, kIconCharsId, kIconPaletteId, kIconCellsId, kIconAnimsId, 192, 52,
        kCategoryPlateAnimation, 32, SPRITE_SCREEN_MAIN, 0);
    p.view->plateLabel = IndexDrawing_AddCategoryText(drawing, p.view->plate, category, 0, p.heapId);
}

// Adds what only a caught species shows. The footprint does not depend on the icon set and is made
// even if that set failed to load.
void MakeFootprintAndIcons(const Page &p, u32 species)
{
    IndexDrawing *drawing = p.drawing;
    const u32 form = IndexShared_GetFirstForm(p.shared, species);
    p.view->footprint = IndexDrawing_AddFootprint(drawing, IndexFootprint_GetMemberOfForm(species, form),
        kFootprintId, 120, 88, 0, p.heapId, &p.view->footprintLoaded);
    if (p.view->iconsLoaded == 0) {
        return;
    }
    const u32 first = IndexTypeIcon_Animation(Species_GetFormValue(species, form, SPECIES_VALUE_TYPE_1));
    // The second type is the value right after the first in the species data.
    const u32 second = IndexTypeIcon_Animation(Species_GetFormValue(species, form, SPECIES_VALUE_TYPE_1 + 1));
    p.view->icons[0] = IndexDrawing_AddSprite(drawing, kIconCharsId, kIconPaletteId, kIconCellsId, kIconAnimsId, 170,
        72, first, 32, SPRITE_SCREEN_MAIN, 0);
    // Compares animations, so a species with the same type twice gets a single icon, and so would
    // two types drawn with the same animation.
    if (second != first) {
        p.view->icons[1] = IndexDrawing_AddSprite(drawing, kIconCharsId, kIconPaletteId, kIconCellsId, kIconAnimsId,
            220, 72, second, 32, SPRITE_SCREEN_MAIN, 0);
    }
}

// Both pages share the tiles and the two upper maps, and differ in the text and bottom maps passed
// in. Positions are in tiles of 8 pixels: row 16 starts at y = 128, just above the description
// printed at 136.
void LoadBackground(const Page &p, u32 bottom, u32 text)
{
    IndexDrawing *drawing = p.drawing;
    if (drawing->layers == nullptr) {
        return;
    }
    IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, p.heapId);
    IndexDrawing_PutTilemap(drawing, kTopMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, p.heapId);
    IndexDrawing_PutTilemap(drawing, kBandMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 3, p.heapId);
    IndexDrawing_PutTilemap(drawing, text, INDEX_LAYER_MAIN_BACKGROUND, 12, 8, p.heapId);
    IndexDrawing_PutTilemap(drawing, bottom, INDEX_LAYER_MAIN_BACKGROUND, 0, 16, p.heapId);
    Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
}

// Places the species label and the picture, which both pages have in the same spot. With no
// current species the label is still set up but no picture is shown.
void ShowCommon(const Page &p)
{
    const s32 entry = IndexShared_GetEntryIndex(p.shared);
    IndexDrawing_ShowSpeciesLabel(p.drawing, p.shared, p.heapId, entry, kLabelX * FX_ONE, kLabelY * FX_ONE);
    IndexDrawing_SetLabelOamPriority(p.drawing, 0);
    const s32 species = IndexShared_GetCurrentSpecies(p.shared);
    if (species > 0) {
        IndexDrawing_ShowFirstForm(p.drawing, p.shared, static_cast<u32>(species), 2, kPictureX, kPictureY);
        // Needed after a tab transition, whose exit hides this picture slot.
        IndexDrawing_ShowCreatureSlot(p.drawing, 0, 1);
    }
}

// Builds the entry in the player's own language. A species not caught keeps its picture and label,
// but its texts come from entry 0 and it gets no footprint or type icons.
void BuildTextTab(const Page &p, s32 descriptionPage)
{
    ShowCommon(p);
    const s32 current = IndexShared_GetCurrentSpecies(p.shared);
    const bool caught = IndexShared_GetCurrentStatus(p.shared) == INDEX_STATUS_CAUGHT && current > 0;
    // Seen only: entry 0 of each bank stands in for the entry's texts.
    const u32 n = caught ? static_cast<u32>(current) : 0;
    String *category = IndexText_NewCategory(n, INDEX_TEXT_OWN_LANGUAGE, p.heapId);
    MakePlate(p, category);
    FreeText(category);
    LoadBackground(p, kBottomMap, kTextMap);
    Window *window = &p.drawing->textWindow;
    if (Window_IsInUse(window)) {
        String *label = IndexText_NewMessage(kHeightText, p.heapId);
        PrintAt(window, label, 152, 88);
        FreeText(label);
        label = IndexText_NewMessage(kWeightText, p.heapId);
        PrintAt(window, label, 152, 104);
        FreeText(label);
        // Bank B holds the heights and bank A the weights; the entry number is the species, or 0
        // if not caught.
        String *height = ReadBank(IndexData_GetBankB(), n, p.heapId);
        PrintAt(window, height, 184, 88);
        FreeText(height);
        String *weight = ReadBank(IndexData_GetBankA(), n, p.heapId);
        PrintAt(window, weight, 184, 104);
        FreeText(weight);
        String *description = IndexText_NewDescription(n, INDEX_TEXT_OWN_LANGUAGE,
            static_cast<u32>(descriptionPage), p.heapId);
        PrintCentredLine(window, description, 136, p.heapId);
        FreeText(description);
        // The prints above went only to the window's buffer, and this one copy brings them all to
        // the screen.
        Window_ScheduleCopyToVram(window);
    }
    // Comes after the plate, which loads the sprite set the icons need.
    if (caught) {
        MakeFootprintAndIcons(p, static_cast<u32>(current));
    }
}

// Builds the entry in another language. The plate keeps the category in the player's own language,
// while name, category and description are printed in the chosen one. Unlike the text tab it does
// not look at the caught status, and uses the current species directly.
void BuildLanguagePage(const Page &p, u32 language, s32 descriptionPage)
{
    ShowCommon(p);
    const s32 current = IndexShared_GetCurrentSpecies(p.shared);
    const u32 species = current > 0 ? static_cast<u32>(current) : 0;
    String *category = IndexText_NewCategory(species, INDEX_TEXT_OWN_LANGUAGE, p.heapId);
    MakePlate(p, category);
    FreeText(category);
    LoadBackground(p, kLanguageBottomMap, kLanguageTextMap);
    Window *window = &p.drawing->textWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    String *name = IndexText_NewMessage(IndexLanguage_NameEntry(language), p.heapId);
    if (name != nullptr) {
        const s32 w = Font_GetStringWidth(0, name, 0);
        // Centres the language name on x = 176: a width of 60 starts at 146. The lower limit of 0
        // keeps a very wide name from turning negative and becoming a huge unsigned position.
        PrintAt(window, name, static_cast<u32>(176 - w / 2 > 0 ? 176 - w / 2 : 0), 72);
        FreeText(name);
    }
    String *description = IndexText_NewDescription(species, language, static_cast<u32>(descriptionPage), p.heapId);
    PrintCentredLine(window, description, 136, p.heapId);
    FreeText(description);
    String *species_name = IndexText_NewSpeciesName(species, language, p.heapId);
    PrintAt(window, species_name, 120, 96);
    FreeText(species_name);
    String *other = IndexText_NewCategory(species, language, p.heapId);
    if (other != nullptr) {
        const s32 w = Font_GetStringWidth(0, other, 0);
        // Right-aligned to x = 240, so a width of 80 starts at 160, with the same guard against a
        // negative start.
        PrintAt(window, other, static_cast<u32>(240 - w > 0 ? 240 - w : 0), 112);
        FreeText(other);
    }
    Window_ScheduleCopyToVram(window);
}

// Sets up the ramp and, for a page that leaves towards the list or restarts in place, the moves of
// picture and label. Stepping and finishing must follow with the same kind and direction.
void StartTransition(const Page &p, bool entering)
{
    const s32 kind = *p.transition;
    IndexInfoView *view = p.view;
    view->leaving = entering ? 0 : 1;
    // Brightness runs between -16, fully dark, and 0, while the second pair runs the opposite way
    // between 0 and 16.
    const s32 from = entering ? -16 : 0;
    const s32 to = entering ? 0 : -16;
    const s32 wFrom = entering ? 0 : 16;
    const s32 wTo = entering ? 16 : 0;
    SetPageObjMode(p, 1);
    // On the way to or from the list the species label stays solid, since it travels between the
    // two screens instead of fading.
    if (kind != INDEX_TRANSITION_LIST) {
        IndexDrawing_SetLabelObjMode(p.drawing, 1);
    }
    const s32 steps = kind == INDEX_TRANSITION_LIST ? p.listRampSteps : 1;
    // With any other value the ramp is started elsewhere, and starting it here too would reset it.
    if (p.tabFade == 1) {
        if (kind == INDEX_TRANSITION_TAB) {
            // The tab kind also names BG0 in the first blend mask, which the other kinds leave
            // out.
            IndexBrightnessFade_Init(Ramp(p.drawing), 1, from, to, wFrom, wTo, kBg0 | kBg1 | kBg3 | kBackdrop,
                kBg3 | kBackdrop, 0);
        } else {
            IndexBrightnessFade_Init(Ramp(p.drawing), kind == INDEX_TRANSITION_LIST ? steps : 1, from, to, wFrom, wTo,
                kBg1 | kBg3 | kBackdrop, kAllBg | kBackdrop, 0);
        }
    }
    // Only these exits move anything. An entering page puts picture and label straight at their
    // places, and a tab change fades them there.
    if (!entering && kind != INDEX_TRANSITION_TAB) {
        const s32 moveSteps = kind == INDEX_TRANSITION_LIST ? 4 : 1;
        // Towards the list the picture takes 4 steps to the return position and the label goes
        // from 172, 32 to 170, 82. In place it is one step, and the label's start and end are the
        // same.
        IndexLinearMove_Init(&view->picture, kPictureX, p.returnX, kPictureY, p.returnY, moveSteps);
        IndexLinearMove_Init(&view->label, kLabelX, kind == INDEX_TRANSITION_LIST ? 170 : kLabelX, kLabelY,
            kind == INDEX_TRANSITION_LIST ? 82 : kLabelY, moveSteps);
    }
}

// Advances one frame and tells whether all parts have arrived. The moves are stepped even while
// the page merely waits for a ramp run elsewhere.
bool StepTransition(const Page &p, bool entering)
{
    const s32 kind = *p.transition;
    // Without a ramp of its own the page waits for the shared one.
    bool done = p.tabFade == 1 ? IndexBrightnessFade_Step(Ramp(p.drawing)) == 1
                               : IndexBrightnessFade_IsDone(Ramp(p.drawing)) != 0;
    if (kind == INDEX_TRANSITION_TAB) {
        // The picture is faded through its own call, so it has to be matched to the ramp each
        // frame to darken or brighten with the page.
        IndexDrawing_SyncCreatureFade(p.drawing, 0, Ramp(p.drawing));
    }
    if (!entering && kind != INDEX_TRANSITION_TAB) {
        const bool picture = IndexLinearMove_Step(&p.view->picture) == 1;
        IndexDrawing_SetCreaturePosition(p.drawing, 0, p.view->picture.x, p.view->picture.y);
        bool label = true;
        if (kind == INDEX_TRANSITION_LIST) {
            label = IndexLinearMove_Step(&p.view->label) == 1;
            IndexDrawing_MoveSpeciesLabel(p.drawing, p.view->label.x, p.view->label.y);
        }
        // Both moves have been stepped before this test, so a ramp still running never holds them
        // back. The language page going to the list has a 1-step ramp but 4-step moves, and ends
        // only when the moves do.
        done = done && picture && label;
    }
    return done;
}

// Entering, it puts the sprites and label back in mode 0. Leaving, it settles what the next screen
// finds: the list keeps picture and label, a tab change hides both, and an in-place restart hides
// only the label.
void FinishTransition(const Page &p, bool entering)
{
    const s32 kind = *p.transition;
    if (entering) {
        SetPageObjMode(p, 0);
        IndexDrawing_SetLabelObjMode(p.drawing, 0);
        return;
    }
    if (kind == INDEX_TRANSITION_TAB) {
        CreatureSprite *picture = IndexDrawing_GetCreature(p.drawing, 0);
        if (picture != nullptr) {
            // Stops the fade before the slot is hidden, so that it does not carry on into the
            // picture's next use.
            CreatureSprite_StopFade(picture);
        }
        IndexDrawing_ShowCreatureSlot(p.drawing, 0, 0);
    }
    if (kind != INDEX_TRANSITION_LIST) {
        IndexDrawing_ShowLabel(p.drawing, 0);
        IndexDrawing_SetLabelObjMode(p.drawing, 0);
    }
}

// Releases what the builders made. Null sprites and unset flags are skipped, so it suits both
// pages and a build that got only part of its resources.
void FreeView(const Page &p)
{
    IndexInfoView *view = p.view;
    for (SpriteHandle **sprite : { &view->footprint, &view->icons[0], &view->icons[1], &view->plate }) {
        if (*sprite != nullptr) {
            SpriteHandle_Delete(*sprite);
            *sprite = nullptr;
        }
    }
    if (view->plateLabel != nullptr) {
        IndexTextSprites_Remove(p.drawing->textSprites, view->plateLabel);
        view->plateLabel = nullptr;
    }
    Window *window = &p.drawing->textWindow;
    if (Window_IsInUse(window)) {
        // The window belongs to the drawing and lives on, so it is emptied and not freed.
        Window_FillColor(window, 0);
        Window_ScheduleCopyToVram(window);
    }
    // The plate and icons use this set, which is why they are deleted first.
    if (view->iconsLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(p.drawing, kIconCharsId, kIconPaletteId, kIconCellsId, kIconAnimsId);
    }
    if (view->footprintLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(p.drawing, kFootprintId, kFootprintId, kFootprintId, kFootprintId);
    }
    if (p.drawing->layers != nullptr) {
        Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
        Bg_ScheduleTilemapCopy(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
    }
}

// The display steps of both pages differ only in what they build.
template <typename State, void (*Build)(const Page &, const State *)>
struct PageSteps {
    // Gathers the data for one call. The view must be allocated already, so init uses this only
    // from its second sub-state on, and the exit checks for the view first.
    static Page Of(void *display, IndexDisplayContext *context, State *state)
    {
        Page p {};
        p.drawing = static_cast<IndexDrawing *>(display);
        p.shared = state->shared;
        p.view = static_cast<IndexInfoView *>(context->work);
        p.transition = &state->transition;
        p.returnX = state->pictureReturnX;
        p.returnY = state->pictureReturnY;
        p.tabFade = TabFadeOf(state->controller);
        // Settled at compile time from the state type, the one point besides the build function
        // where the two pages differ.
        p.listRampSteps = std::is_same_v<State, IndexInfoState> ? 4 : 1;
        p.heapId = static_cast<u32>(context->heapId);
        return p;
    }

    // Allocates, builds, fades in and finishes in separate calls; 0 asks for another call and 1
    // ends the init. A failed allocation ends it with no view, and the exit then returns at once.
    static s32 Init(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
    {
        auto *state = static_cast<State *>(logic);
        switch (context->subState) {
        case 0: {
            auto *view = IndexModule_New<IndexInfoView>(static_cast<u32>(context->heapId));
            if (view == nullptr) {
                return 1;
            }
            context->work = view;
            context->subState = 1;
            return 0;
        }
        case 1: {
            Page p = Of(display, context, state);
            Build(p, state);
            // Follows the build because it switches the page's sprites to the fading mode, and
            // they must exist by then.
            StartTransition(p, true);
            context->subState = 2;
            return 0;
        }
        case 2: {
            Page p = Of(display, context, state);
            if (StepTransition(p, true)) {
                FinishTransition(p, true);
                context->subState = 3;
            }
            return 0;
        }
        default:
            // Turns blending off on the main screen once the fade in is over.
            DisplayRegisters.main.blend.bldcnt = 0;
            return 1;
        }
    }

    // Nothing changes while the page stands; another entry or language comes through a restart
    // that builds the page again.
    static s32 Main(void *, IndexDisplayContext *, void *, IndexLogicContext *) { return 0; }

    // Fades or moves out, releases the contents, then frees the view in a last call. The
    // transition kind and return position are read from the state here, so they must be set before
    // the exit starts.
    static s32 Exit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
    {
        auto *state = static_cast<State *>(logic);
        if (context->work == nullptr) {
            return 1;
        }
        Page p = Of(display, context, state);
        switch (context->subState) {
        case 0:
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
            Heap_Free(context->work);
            context->work = nullptr;
            return 1;
        }
    }
};

void BuildText(const Page &p, const IndexInfoState *state)
{
    BuildTextTab(p, state->descriptionPage);
}

void BuildLanguage(const Page &p, const IndexLanguageState *state)
{
    BuildLanguagePage(p, static_cast<u32>(state->language), state->descriptionPage);
}

using TextSteps = PageSteps<IndexInfoState, BuildText>;
using LanguageSteps = PageSteps<IndexLanguageState, BuildLanguage>;

// Runs at each start of the text tab, including the restarts from the panel, so the remembered
// species follows every step to another entry. With no current species 0 is stored.
s32 InfoLogicInit(IndexLogicContext *, void *data)
{
    auto *state = static_cast<IndexInfoState *>(data);
    // The resume record: the next opening starts on this entry.
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    IndexShared_SetRememberedSpecies(state->shared, species > 0 ? static_cast<u32>(species) : 0);
    IndexShared_SetRememberedMode(state->shared, static_cast<u32>(IndexShared_GetMode(state->shared)));
    return 1;
}

// Waits until the switch is over, then deals with the cry once per start of the page and idles
// until the end is requested.
s32 InfoLogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexInfoState *>(data);
    if (context->endRequested != 0) {
        return 1;
    }
    if (context->subState == 0 && context->switchBusy == 0) {
        context->subState = 1;
        const s32 species = IndexShared_GetCurrentSpecies(state->shared);
        if (state->cryFlag == 1 && species > 0) {
            Sound_PlayCreatureCryEx(INDEX_CRY_KIND_PLAIN, static_cast<u32>(species), 511, 511, 511, 0);
        }
        // Cleared whether or not a cry was played, so a restart that does not set the flag again,
        // such as a return from another language, stays silent.
        state->cryFlag = 0;
    }
    return 0;
}

s32 InfoLogicExit(IndexLogicContext *, void *)
{
    // Keeps a cry still sounding from running on after the tab has closed.
    Sound_StopCreatureCry(0);
    return 1;
}

// Also serves as the language page's logic exit: the page allocates no logic work, so there is
// nothing to set up or undo.
s32 LanguageLogicInit(IndexLogicContext *, void *)
{
    return 1;
}

s32 LanguageLogicMain(IndexLogicContext *context, void *)
{
    return context->endRequested != 0 ? 1 : 0;
}

// Makes the state of either page and links it to the module. It works for any state type with
// these three members. On failure it returns null before touching the module, and the callers then
// install no steps.
template <typename State>
State *NewState(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<State>(heapId);
    if (state == nullptr) {
        return nullptr;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 0);
    state->shared = IndexApp_GetShared(app);
    state->controller = IndexApp_GetLogicModule(app, 5);
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    return state;
}

// Null when the module is missing or its state could not be made; the setters below then do
// nothing.
IndexLanguageState *LanguageOf(IndexModule *module)
{
    return module != nullptr ? static_cast<IndexLanguageState *>(module->logicData) : nullptr;
}

} // namespace

u32 IndexTypeIcon_Animation(u32 type)
{
    // The table holds single bytes, so its size is also its number of entries.
    return type < sizeof(kTypeIcons) ? kTypeIcons[type] : 0;
}

void IndexInfoPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    if (NewState<IndexInfoState>(module, app, heapId) == nullptr) {
        return;
    }
    module->logicInit = InfoLogicInit;
    module->logicMain = InfoLogicMain;
    module->logicExit = InfoLogicExit;
    module->displayInit = TextSteps::Init;
    module->displayMain = TextSteps::Main;
    module->displayExit = TextSteps::Exit;
}

// Clears the pointer after freeing, so a second call does nothing. The drawing in the display data
// is not the module's to free.
void IndexInfoPage_Delete(IndexModule *module)
{
    if (module != nullptr && module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
}

// Stores page 0 when asked for page 1 and returns 0 to say there is no such page; other values are
// stored as given and return 1. It shows at the next build.
s32 IndexInfoPage_SetDescriptionPage(IndexInfoState *state, s32 page)
{
    // Only one description page exists.
    state->descriptionPage = page == 1 ? 0 : page;
    return page != 1 ? 1 : 0;
}

// Refuses any request to turn the page, leaving the state as it is.
s32 IndexInfoPage_RequestDescriptionPage(IndexInfoState *, s32)
{
    return 0;
}

void IndexLanguagePage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    if (NewState<IndexLanguageState>(module, app, heapId) == nullptr) {
        return;
    }
    module->logicInit = LanguageLogicInit;
    module->logicMain = LanguageLogicMain;
    module->logicExit = LanguageLogicInit;
    module->displayInit = LanguageSteps::Init;
    module->displayMain = LanguageSteps::Main;
    module->displayExit = LanguageSteps::Exit;
}

void IndexLanguagePage_Delete(IndexModule *module)
{
    // Can be shared because the state is freed through the module's untyped pointer, whichever
    // page made it.
    IndexInfoPage_Delete(module);
}

// Used when the language page is about to leave: this is where its picture moves to, unless the
// transition is a tab change.
void IndexLanguagePage_SetReturnPosition(IndexModule *module, s32 x, s32 y)
{
    if (IndexLanguageState *state = LanguageOf(module)) {
        state->pictureReturnX = x;
        state->pictureReturnY = y;
    }
}

void IndexLanguagePage_SetTransition(IndexModule *module, s32 kind)
{
    if (IndexLanguageState *state = LanguageOf(module)) {
        state->transition = kind;
    }
}

// Takes effect when the page is next built, so the caller must also request a start of the page.
// The description goes back to page 0 for the new language.
void IndexLanguagePage_SetLanguage(IndexModule *module, s32 code)
{
    if (IndexLanguageState *state = LanguageOf(module)) {
        state->language = code;
        state->descriptionPage = 0;
    }
}

// Follows the text tab's rule for page 1. The result depends on the page number alone, even if
// there is no state to store it in.
s32 IndexLanguagePage_SetDescriptionPage(IndexModule *module, s32 page)
{
    if (IndexLanguageState *state = LanguageOf(module)) {
        state->descriptionPage = page == 1 ? 0 : page;
    }
    return page != 1 ? 1 : 0;
}

s32 IndexLanguagePage_RequestDescriptionPage(IndexModule *)
{
    return 0;
}
